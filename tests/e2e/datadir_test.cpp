// A player started outside the folder of its parameter and formation files:
// it finds them in the folder named by -d, beside (or above) its executable,
// or in the data folder fixed when the build was configured (wherever the
// build folder is, and for a copy of the player anywhere), takes -s from
// where it started, and says plainly when it plays with built-in parameters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "agent/datadir.h"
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

TEST(DataFolder, FoundWhereverTheBuildIsOrByOptionWithPlainLinesOtherwise)
{
    // Started in an empty folder: the repository root above the build
    // folder, or the data folder fixed by the build, holds the files.
    {
        ScriptedPeer peer;
        ChildProcess player;
        empty_folder(player);
        ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port())));
        EXPECT_TRUE(plays_a_cycle(peer, player)) << player.err();
        EXPECT_EQ(player.err().find("No parameter file"), std::string::npos) << player.err();
        EXPECT_EQ(player.err().find("No formation files"), std::string::npos) << player.err();
    }
    // -d names a folder with a formation but no parameter file: it comes
    // first, before any folder that holds both.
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
    // A copy of the player with no files near it and none where it starts
    // plays with the data folder fixed by the build.
    {
        ScriptedPeer peer;
        ChildProcess player;
        empty_folder(player);
        fs::create_directories(fs::path(player.dir) / "bin" / "sub");
        std::string copy = player.dir + "/bin/sub/player";
        fs::copy_file(PLAYER_BIN, copy);
        ASSERT_TRUE(player.start(copy, player_args(peer.port())));
        EXPECT_TRUE(plays_a_cycle(peer, player)) << player.err();
        EXPECT_EQ(player.err().find("No parameter file"), std::string::npos) << player.err();
    }
}

// The order of the search, on folders of its own: each folder that holds a
// formation wins over every later one, -d is taken even when empty, and a
// search that finds nothing says so.
TEST(DataFolder, SearchOrderIsOptionWorkingFolderBesideAboveThenFixed)
{
    ChildProcess scratch;  // only for its fresh temporary folder
    empty_folder(scratch);
    const fs::path root = scratch.dir;
    const fs::path work = root / "work", exe = root / "top" / "bin", above = root / "top", fixed = root / "fixed";
    for (const fs::path& d : {work, exe, fixed}) fs::create_directories(d);
    auto formation = [](const fs::path& d, bool present) {
        if (present) {
            std::ofstream(d / "position.conf.0") << "# a formation\n";
        } else {
            fs::remove(d / "position.conf.0");
        }
    };

    struct Case {
        const char* what;
        bool given, in_work, in_exe, in_above, in_fixed;
        const char* expect;  // "given", "work", "exe", "above", "fixed" or "" (none)
    };
    const Case cases[] = {
        {"-d first, even without files", true, true, true, true, true, "given"},
        {"the working folder", false, true, true, true, true, "work"},
        {"beside the executable", false, false, true, true, true, "exe"},
        {"above the executable", false, false, false, true, true, "above"},
        {"the fixed folder", false, false, false, false, true, "fixed"},
        {"nowhere", false, false, false, false, false, ""},
    };
    char start[4096];
    ASSERT_NE(getcwd(start, sizeof start), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);
    for (const Case& c : cases) {
        formation(work, c.in_work);
        formation(exe, c.in_exe);
        formation(above, c.in_above);
        formation(fixed, c.in_fixed);
        const std::string given = (root / "empty").string();
        char out[4096] = "unchanged";
        bool found = find_data_dir(c.given ? given.c_str() : nullptr, exe.c_str(), fixed.c_str(), out, sizeof out);
        std::string want = std::string(c.expect) == "given"   ? given
                           : std::string(c.expect) == "work"  ? "."
                           : std::string(c.expect) == "exe"   ? exe.string()
                           : std::string(c.expect) == "above" ? exe.string() + "/.."
                           : std::string(c.expect) == "fixed" ? fixed.string()
                                                              : "";
        EXPECT_EQ(found, !want.empty()) << c.what;
        if (!want.empty()) {
            EXPECT_EQ(std::string(out), want) << c.what;
        }
    }
    // No fixed folder at all (a build without one) ends the search above
    // the executable.
    formation(work, false);
    formation(exe, false);
    formation(above, false);
    char out[4096];
    EXPECT_FALSE(find_data_dir(nullptr, exe.c_str(), "", out, sizeof out));
    ASSERT_EQ(chdir(start), 0);
}

}  // namespace
