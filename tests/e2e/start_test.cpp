// The team start script against the scripted peer.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "peer/child_process.h"
#include "peer/scripted_peer.h"

namespace {

// The team against peer, its coach against coach_peer (when given).
void start_team(ChildProcess& script, const ScriptedPeer& peer, const ScriptedPeer* coach_peer = nullptr)
{
    std::vector<std::string> args = {"-h", "127.0.0.1", "-p", std::to_string(peer.port()), "-t", "e2e"};
    if (coach_peer != nullptr) args.insert(args.end(), {"-c", std::to_string(coach_peer->port())});
    ASSERT_TRUE(script.start(REPO_DIR "/start.sh", args, {std::string("PLAYER_BIN=") + PLAYER_BIN}));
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
    // The server stays silent: every player ends after its wait, and the
    // coach, whom no server answers on the port above, gives up.
    ASSERT_TRUE(script.wait(8000));
    EXPECT_EQ(script.exit_code(), 0);
    std::string err = script.err();
    for (int unum = 1; unum <= 11; ++unum)
        EXPECT_NE(err.find("Bye ... player " + std::to_string(unum) + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Coach cannot connect: no reply\n"), std::string::npos) << err;
}

TEST(StartScript, TerminatingTheScriptStopsEveryPlayerAndTheCoach)
{
    ScriptedPeer peer;
    ScriptedPeer coach_peer;
    ChildProcess script;
    start_team(script, peer, &coach_peer);
    answer_eleven(peer);
    // The coach comes after the players, to the port it was given.
    ASSERT_TRUE(coach_peer.answer_init("(init l ok)", 3000));
    EXPECT_EQ(coach_peer.received("(init ")[0].text, "(init e2e (version 14))");
    ASSERT_TRUE(coach_peer.wait_for("(eye on)", 1, 2000));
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
    // Nor a coach to ask for its view.
    size_t before = coach_peer.received().size();
    coach_peer.send("(see_global 0 ((b) 0 0 0 0))");
    coach_peer.send("(hear 0 referee time_over)");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(coach_peer.received().size(), before) << "the coach still answers";
}

}  // namespace
