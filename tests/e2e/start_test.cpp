// The team start script against the scripted peer.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "peer/child_process.h"
#include "peer/scripted_peer.h"

namespace {

void start_team(ChildProcess& script, const ScriptedPeer& peer)
{
    ASSERT_TRUE(script.start(REPO_DIR "/start.sh", {"-h", "127.0.0.1", "-p", std::to_string(peer.port()), "-t", "e2e"},
                             {std::string("PLAYER_BIN=") + PLAYER_BIN}));
}

// Answers eleven inits in arrival order with uniform numbers 1 to 11.
void answer_eleven(ScriptedPeer& peer)
{
    for (int unum = 1; unum <= 11; ++unum) {
        std::string reply = "(init l " + std::to_string(unum) + " before_kick_off)";
        ASSERT_TRUE(peer.answer_init(reply.c_str(), 5000)) << "player " << unum;
    }
    std::vector<ScriptedPeer::Datagram> inits = peer.received("(init ");
    ASSERT_EQ(inits.size(), 11u);
    EXPECT_EQ(inits[0].text, "(init e2e (version 14.000000) (goalie))");
    for (size_t i = 1; i < inits.size(); ++i) EXPECT_EQ(inits[i].text, "(init e2e (version 14.000000))");
}

TEST(StartScript, StartsElevenPlayersAndReturnsWhenAllHaveEnded)
{
    ScriptedPeer peer;
    ChildProcess script;
    start_team(script, peer);
    answer_eleven(peer);
    // The server stays silent: every player ends after its wait.
    ASSERT_TRUE(script.wait(8000));
    EXPECT_EQ(script.exit_code(), 0);
    std::string err = script.err();
    for (int unum = 1; unum <= 11; ++unum)
        EXPECT_NE(err.find("Bye ... player " + std::to_string(unum) + "\n"), std::string::npos) << err;
}

TEST(StartScript, TerminatingTheScriptStopsEveryPlayer)
{
    ScriptedPeer peer;
    ChildProcess script;
    start_team(script, peer);
    answer_eleven(peer);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    script.signal(SIGTERM);
    ASSERT_TRUE(script.wait(2000));
    EXPECT_NE(script.exit_code(), 0);

    // No player is left to answer a body message.
    std::vector<ScriptedPeer::Datagram> inits = peer.received("(init ");
    for (const ScriptedPeer::Datagram& d : inits)
        peer.send_to(d.from, "(sense_body 1 (view_mode high normal) (stamina 8000 1) (speed 0 0))");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(peer.received("(turn").empty());
    EXPECT_EQ(script.err().find("Bye"), std::string::npos);
}

}  // namespace
