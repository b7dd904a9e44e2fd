// The coach binary against the scripted server peer: the handshake, the
// types it sends before the first kick-off and nothing during play,
// messages that change nothing, the end of the match, and a server that
// will not have it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "coach/type_choice.h"
#include "param/playertype.h"
#include "peer/child_process.h"
#include "peer/scripted_peer.h"
#include "support/test_params.h"

namespace {

// Runs the real coach program as a child process against a scripted server on the local host and
// judges it by the messages it sends, its output and its exit code. The main test goes through a
// match in order: init, start parameters, views before the kick-off, play and time over. It then
// works out the type table again in this process from the same parameter lines and compares it
// with what the coach sent. That second calculation uses the global sp and player_types, so it
// resets them before learning. The other test refuses the coach at init and expects it to stop.
void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::string> server_start()
{
    std::vector<std::string> lines;
    std::ifstream in(test_data("coach/server-start.txt"));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Builds a full sight of both teams for cycle t: our players at x = -3 * u and theirs at 3 * u, so
// number 4 stands at -12 or 12. Only our number 1 is marked as goalie.
std::string view(int t)
{
    std::string m = "(see_global " + std::to_string(t) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";
    for (int u = 1; u <= 11; ++u)
        m += " ((p \"Ours\" " + std::to_string(u) + (u == 1 ? " goalie" : "") + ") " + std::to_string(-3 * u) +
             " 5 0 0 0 0)";
    for (int u = 1; u <= 11; ++u) m += " ((p \"Them\" " + std::to_string(u) + ") " + std::to_string(3 * u) + " -5 0 0 180 0)";
    return m + ")";
}

TEST(CoachRun, JoinsGivesEveryRoleItsTypeBeforeKickOffAndNothingInPlay)
{
    ScriptedPeer peer;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH_BIN, {"-h", "127.0.0.1", "-p", std::to_string(peer.port()), "-t", "Ours"}));
    ASSERT_TRUE(peer.answer_init("(init l ok)"));
    // Indexing the first init message is sound here because answer_init has just succeeded.
    EXPECT_NE(peer.received("(init ")[0].text.find("(init Ours (version 14))"), std::string::npos);
    ASSERT_TRUE(peer.wait_for("(eye on)", 1, 2000));
    for (const std::string& line : server_start()) peer.send(line);

    // What a hostile or broken server might send: nothing of it may count.
    const std::string hostile[] = {
        "(see_global 0 ((p \"Ours\" 12) 1 1 0 0 0 0))",
        "(see_global 0 ((p \"Ours\" 3) nan nan 0 0 0 0))",
        "(change_player_type 99 3)",
        "(player_type (id 40)(player_decay 0.5))",
        "(hear 0 referee " + std::string(3000, 'x') + ")",
        std::string(4000, '('),
        "\x01\x02\xff garbage",
    };
    for (const std::string& m : hostile) peer.send(m);
    peer.send("(hear 0 referee before_kick_off)");
    for (int i = 0; i < 3; ++i) {
        peer.send(view(0));
        sleep_ms(100);
    }
    ASSERT_TRUE(peer.wait_for("(change_player_type ", 11, 3000));
    // Waiting for eleven messages would also succeed if more followed. The pause gives a second
    // batch time to arrive before the exact count is checked.
    sleep_ms(300);
    std::vector<ScriptedPeer::Datagram> changes = peer.received("(change_player_type ");
    ASSERT_EQ(changes.size(), 11u) << "the types go out once";

    // The same pool in this process: the table the coach must have sent.
    use_shipped_params();
    // The table must start empty and the lines be learned in the order the coach received them, so
    // that both sides choose from the same pool.
    player_types.clear();
    for (const std::string& line : server_start()) {
        if (line.rfind("(server_param ", 0) == 0) sp->learn(line.c_str());
        if (line.rfind("(player_param ", 0) == 0) player_types.learn_player_param(line.c_str());
        if (line.rfind("(player_type ", 0) == 0) player_types.learn_player_type(line.c_str());
    }
    // Indexed by player number from 1 to 11, which is why it has twelve entries.
    int expected[12];
    int used[MAX_PLAYER_TYPES] = {};
    choose_types(player_types, expected, used);
    std::map<int, int> sent;
    for (const ScriptedPeer::Datagram& d : changes) {
        int unum = 0, type = -1;
        ASSERT_EQ(std::sscanf(d.text.c_str(), "(change_player_type %d %d)", &unum, &type), 2) << d.text;
        sent[unum] = type;
    }
    for (int u = 1; u <= 11; ++u) EXPECT_EQ(sent[u], expected[u]) << "player " << u;
    player_types.clear();

    // The kick-off and play: no change of type without a tired player.
    peer.send("(hear 0 referee kick_off_l)");
    peer.send("(hear 1 referee play_on)");
    for (int t = 1; t <= 5; ++t) {
        peer.send(view(t));
        sleep_ms(20);
    }
    peer.send("(hear 6000 referee time_over)");
    ASSERT_TRUE(coach.wait(3000)) << "the coach did not end after the match";
    EXPECT_EQ(coach.exit_code(), 0) << coach.err();
    // Still the eleven from before the kick-off, now counted over the whole run, so play added
    // none.
    EXPECT_EQ(peer.received("(change_player_type ").size(), 11u);
    EXPECT_EQ(peer.received("(bye)").size(), 1u);
    EXPECT_NE(coach.out().find("types: 1:"), std::string::npos) << coach.out();
}

TEST(CoachRun, ACoachTheServerRefusesSaysSoInOneLineAndEnds)
{
    ScriptedPeer peer;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH_BIN, {"-h", "127.0.0.1", "-p", std::to_string(peer.port()), "-t", "Ours"}));
    ASSERT_TRUE(peer.answer_init("(error already_have_coach)"));
    ASSERT_TRUE(coach.wait(3000));
    EXPECT_EQ(coach.exit_code(), 1);
    // The whole error output is compared, so any further line would fail the test, and the
    // server's reply must appear in it word for word.
    EXPECT_EQ(coach.err(), "Coach cannot connect: (error already_have_coach)\n");
}

}  // namespace
