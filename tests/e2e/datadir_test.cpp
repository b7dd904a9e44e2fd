// A player started outside the folder of its parameter and formation files:
// it finds them beside (or above) its executable or in the folder named by
// -d, takes -s from where it started, and says plainly when it plays with
// built-in parameters or cannot find its formation.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "peer/child_process.h"
#include "peer/messages.h"
#include "peer/scripted_peer.h"

namespace fs = std::filesystem;

namespace {

using peer::sense_body;
using peer::sleep_ms;

const char* const DATA_FILES[] = {"server.conf", "position.conf.0", "position.conf.1", "position.conf.2",
                                  "position.conf.3"};

// Leaves the child's folder empty of data files.
void empty_folder(const ChildProcess& p)
{
    for (const char* f : DATA_FILES) fs::remove(fs::path(p.dir) / f);
}

// Answers the init, one cycle and a time_up; true when the player played it
// and ended normally.
bool plays_a_cycle(ScriptedPeer& peer, ChildProcess& player)
{
    if (!peer.answer_init("(init l 4 before_kick_off)")) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    peer.send("(hear 1 referee time_up)");
    peer.send(sense_body(1));
    // The init and one body command.
    return player.wait(3000) && player.exit_code() == 0 && peer.received().size() == 2;
}

const char BUILT_IN[] = "No parameter file server.conf: playing with the built-in parameters of an older server\n";

TEST(DataFolder, FoundBesideTheBuildOrByOptionWithPlainLinesOtherwise)
{
    // Started in an empty folder: the repository root above the build
    // folder holds the files.
    {
        ScriptedPeer peer;
        ChildProcess player;
        empty_folder(player);
        ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port())));
        EXPECT_TRUE(plays_a_cycle(peer, player)) << player.err();
        EXPECT_EQ(player.err().find("No parameter file"), std::string::npos) << player.err();
    }
    // -d names a folder with a formation but no parameter file.
    {
        ScriptedPeer peer;
        ChildProcess player;
        fs::remove(fs::path(player.dir) / "server.conf");
        ChildProcess elsewhere;
        empty_folder(elsewhere);
        ASSERT_TRUE(elsewhere.start(PLAYER_BIN, player_args(peer.port(), {"-d", player.dir})));
        EXPECT_TRUE(plays_a_cycle(peer, elsewhere)) << elsewhere.err();
        EXPECT_NE(elsewhere.err().find(BUILT_IN), std::string::npos) << elsewhere.err();
    }
    // -s counts from the start folder even when -d moves the player.
    {
        ScriptedPeer peer;
        ChildProcess player;
        fs::rename(fs::path(player.dir) / "server.conf", fs::path(player.dir) / "mine.conf");
        ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port(), {"-d", REPO_DIR, "-s", "mine.conf"})));
        EXPECT_TRUE(plays_a_cycle(peer, player)) << player.err();
        EXPECT_EQ(player.err().find("No parameter file"), std::string::npos) << player.err();
    }
    // A copy of the player with no files near it and none where it starts.
    {
        ScriptedPeer peer;
        ChildProcess player;
        empty_folder(player);
        fs::create_directories(fs::path(player.dir) / "bin" / "sub");
        std::string copy = player.dir + "/bin/sub/player";
        fs::copy_file(PLAYER_BIN, copy);
        ASSERT_TRUE(player.start(copy, player_args(peer.port())));
        ASSERT_TRUE(player.wait(3000));
        EXPECT_EQ(player.exit_code(), 1);
        EXPECT_NE(player.err().find("No formation files (position.conf.0 to 3) here, beside the player or above it; "
                                    "name their folder with -d\n"),
                  std::string::npos)
            << player.err();
        EXPECT_NE(player.err().find("Cannot open position.conf.0"), std::string::npos) << player.err();
    }
}

}  // namespace
