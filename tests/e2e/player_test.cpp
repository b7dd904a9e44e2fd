// The player binary against the scripted server peer: handshake, options,
// the cycle rhythm, the end of a match and bad datagrams.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "peer/child_process.h"
#include "peer/scripted_peer.h"

namespace {

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Just the cycle number varies. The counters stay at zero in every message, however many commands
// the player has sent by then.
std::string sense_body(int t)
{
    return "(sense_body " + std::to_string(t) +
           " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) "
           "(say 0) (turn_neck 0))";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The blank that ends each prefix matters: "(turn " matches "(turn 30.0)" but not "(turn_neck
// 30)", where an underscore stands in its place. Text shorter than a prefix compares unequal and
// so counts as no command.
bool is_body_command(const std::string& text)
{
    const char* kinds[] = {"(turn ", "(dash ", "(kick ", "(move ", "(catch "};
    for (const char* k : kinds)
        if (text.compare(0, std::string(k).size(), k) == 0) return true;
    return false;
}

// A player started against a fresh peer.
struct Match {
    // The order of these two members counts. The peer must exist before the constructor body asks
    // for its port, and since members are destroyed in reverse order, the player goes before the
    // peer it talks to.
    ScriptedPeer peer;
    ChildProcess player;

    explicit Match(std::vector<std::string> more = {})
    {
        player.start(PLAYER_BIN, player_args(peer.port(), more));
    }

    // Answers the init and gives the player time to reach its cycle loop.
    bool join(const char* reply = "(init l 3 before_kick_off)", const char* before = nullptr)
    {
        if (!peer.answer_init(reply, 5000, before)) return false;
        sleep_ms(200);
        return true;
    }

    // Waits until at least count body commands have come.
    bool wait_for_body(size_t count, int timeout_ms) const
    {
        // The timeout adds up the nominal sleeps and not a clock, so on a loaded machine the real
        // wait can last longer than timeout_ms.
        for (int waited = 0; waited < timeout_ms; waited += 10) {
            // With -1 as the mark the commands of the whole run count. So count is a running total
            // since the start, not a number of new commands.
            if (body_commands_after(-1).size() >= count) return true;
            sleep_ms(10);
        }
        // One more look, for a command that came in during the last sleep.
        return body_commands_after(-1).size() >= count;
    }

    // Filters by arrival time first and by kind second, and keeps the order of arrival. The mark
    // is on the peer's clock, the one that now_ms() and send() report, so their results can be
    // passed in or subtracted from ms directly.
    std::vector<ScriptedPeer::Datagram> body_commands_after(long long ms) const
    {
        std::vector<ScriptedPeer::Datagram> out;
        for (const ScriptedPeer::Datagram& d : peer.received_after(ms))
            if (is_body_command(d.text)) out.push_back(d);
        return out;
    }
};

TEST(PlayerRun, AnswersEveryBodyMessageOnceAfterSixtyMsAndEndsAfterTimeUp)
{
    Match m;
    ASSERT_TRUE(m.join("(init l 3 before_kick_off)", "(warning no_such_thing)"));
    std::vector<ScriptedPeer::Datagram> inits = m.peer.received("(init ");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].text, "(init brisel (version 6.070000))");
    EXPECT_EQ(inits[0].at_port, m.peer.port());

    // Send times on the peer's clock. Entry i belongs to the i-th body command as long as each
    // message gets exactly one, which is why the count is asserted before the delays are compared.
    std::vector<long long> sent;
    for (int t = 1; t <= 5; ++t) {
        sent.push_back(m.peer.send(sense_body(t)));
        // Longer than the decision delay of about 60 ms, so the player is waiting again when the
        // next message comes. A shorter gap would let messages fall into the delay, where they
        // wake nothing, and fewer than five commands would come.
        sleep_ms(100);
    }
    ASSERT_TRUE(m.wait_for_body(5, 1000));
    std::vector<ScriptedPeer::Datagram> turns = m.body_commands_after(-1);
    ASSERT_EQ(turns.size(), 5u);
    for (size_t i = 0; i < turns.size(); ++i) {
        long long delay = turns[i].ms - sent[i];
        // The bound lies 5 ms under the 60 ms of the test's name to allow for timer and clock
        // rounding; the upper one leaves room for a busy machine.
        EXPECT_GE(delay, 55) << "cycle " << i + 1;
        EXPECT_LE(delay, 200) << "cycle " << i + 1;
        // Commands go to the port the peer answered from.
        EXPECT_EQ(turns[i].at_port, m.peer.reply_port());
        EXPECT_TRUE(is_body_command(turns[i].text)) << turns[i].text;
    }

    // time_up: the cycle that follows still runs, then the player says bye.
    m.peer.send("(hear 6 referee time_up)");
    // Gives the player time to take in the referee call before the body message that wakes it for
    // its last cycle.
    sleep_ms(20);
    m.peer.send(sense_body(6));
    ASSERT_TRUE(m.player.wait(1500));
    EXPECT_EQ(m.player.exit_code(), 0);
    EXPECT_EQ(m.body_commands_after(-1).size(), 6u);
    EXPECT_EQ(m.peer.received().size(), 7u);  // init and six body commands, nothing else
    EXPECT_TRUE(contains(m.player.err(), "Bye ... player 3\n")) << m.player.err();
}

// Timeline: message 1 goes out at 0 ms, message 2 at 20 ms, inside the delay of about 60 ms, and
// message 3 at about 300 ms. Were message 2 kept for later, it would wake the player a second time
// and three commands would come in place of two.
TEST(PlayerRun, BodyMessageDuringTheDecisionDelayWakesNothing)
{
    Match m;
    ASSERT_TRUE(m.join());
    long long t0 = m.peer.send(sense_body(1));
    sleep_ms(20);
    m.peer.send(sense_body(2));  // arrives while the player sleeps
    sleep_ms(280);
    long long t2 = m.peer.send(sense_body(3));
    ASSERT_TRUE(m.wait_for_body(2, 1000));
    // wait_for_body returns as soon as two commands are there, so this pause gives a surplus third
    // one time to show up before the exact count.
    sleep_ms(200);
    std::vector<ScriptedPeer::Datagram> turns = m.body_commands_after(-1);
    ASSERT_EQ(turns.size(), 2u);
    // The delay is measured from message 1: the second message must neither restart nor shorten
    // the wait.
    EXPECT_GE(turns[0].ms - t0, 55);
    EXPECT_LE(turns[0].ms - t0, 200);
    EXPECT_GE(turns[1].ms - t2, 55);
    EXPECT_LE(turns[1].ms - t2, 200);
}

TEST(PlayerRun, SilentServerEndsThePlayerTwoToThreeSecondsAfterTheLastBodyMessage)
{
    Match m;
    ASSERT_TRUE(m.join("(init r 7 before_kick_off)"));
    m.peer.send(sense_body(1));
    sleep_ms(100);
    // The silence is timed from this message, not from the start of the player. The wait below
    // allows 6000 ms, more than the upper bound of 4200, so an exit that is somewhat late fails on
    // the bound with its figure shown.
    long long last = m.peer.send(sense_body(2));
    ASSERT_TRUE(m.player.wait(6000));
    long long gone = m.peer.now_ms() - last;
    // The wait itself lasts 2 to 3 s; the upper bound leaves room for a slow
    // process exit under the sanitizers on a loaded machine.
    EXPECT_GE(gone, 1900);
    EXPECT_LE(gone, 4200);
    EXPECT_EQ(m.player.exit_code(), 0);
    EXPECT_TRUE(contains(m.player.err(), "Bye ... player 7\n")) << m.player.err();
    // One command for each of the two messages: the silence itself must not bring forth another.
    EXPECT_EQ(m.body_commands_after(-1).size(), 2u);
}

TEST(PlayerStart, OptionsShapeTheInitCommand)
{
    // The expected text is compared whole, so the number format counts too. A version given with
    // -v loses its fraction (6.5 becomes 6.000000) while the default keeps 6.070000. Of two -t
    // options the last wins, -z leaves the init unchanged, and the last name has 26 + 3 = 29
    // characters, the longest one accepted.
    struct Case {
        std::vector<std::string> args;
        const char* init;
    } cases[] = {
        {{}, "(init brisel (version 6.070000))"},
        {{"-g", "-t", "abc", "-v", "5"}, "(init abc (version 5.000000) (goalie))"},
        {{"-v", "6.5"}, "(init brisel (version 6.000000))"},
        {{"-t", "first", "-t", "second", "-z", "7"}, "(init second (version 6.070000))"},
        {{"-t", "abcdefghijklmnopqrstuvwxyz123"}, "(init abcdefghijklmnopqrstuvwxyz123 (version 6.070000))"},
    };
    for (const Case& c : cases) {
        // Each case has its own peer and process, so the single init expected below can't be mixed
        // up with that of another case.
        Match m(c.args);
        // A reply in the match-over mode ends the player at once.
        ASSERT_TRUE(m.peer.answer_init("(init l 1 time_over)"));
        ASSERT_TRUE(m.player.wait(3000));
        EXPECT_EQ(m.player.exit_code(), 0);
        std::vector<ScriptedPeer::Datagram> inits = m.peer.received("(init ");
        ASSERT_EQ(inits.size(), 1u);
        EXPECT_EQ(inits[0].text, c.init);
        EXPECT_TRUE(contains(m.player.err(), "Bye ... player 1\n")) << m.player.err();
    }
}

TEST(PlayerStart, FaultsAtStartUpEndThePlayerWithALine)
{
    // Two groups with different exit codes: a bad init reply ends the player with status 0, a bad
    // option with status 1 and no reply needed. A missing number, as in "(init l)", is reported
    // like the number 0. The lines must match the player's output letter by letter, its spelling
    // included.
    struct Case {
        std::vector<std::string> args;
        const char* reply;  // null: no init reply is sent
        int status;
        std::string line;
    } cases[] = {
        {{}, "(init x 3 play_on)", 0, "illigal side : x\n"},
        {{}, "(init l 12 play_on)", 0, "illigal unum : 12\n"},
        {{}, "(init l 0 play_on)", 0, "illigal unum : 0\n"},
        {{}, "(init l)", 0, "illigal unum : 0\n"},
        {{"-t", "abcdefghijklmnopqrstuvwxyz1234"}, nullptr, 1,
         "Team name too long (at most 29 characters): abcdefghijklmnopqrstuvwxyz1234\n"},
        {{"-z", "99"}, nullptr, 1, "Bad role: 99 (a number from 1 to 11)\n"},
        {{"-p", "abc"}, nullptr, 1, "Bad port: abc (a number from 1 to 65535)\n"},
        {{"-p", "99999"}, nullptr, 1, "Bad port: 99999 (a number from 1 to 65535)\n"},
        {{"-t", ""}, nullptr, 1, "Empty team name\n"},
        {{"-v", "six"}, nullptr, 1, "Bad version: six (a number)\n"},
        {{"-P", "total"}, nullptr, 1, "Bad play: total (classic or modern)\n"},
    };
    for (const Case& c : cases) {
        Match m(c.args);
        if (c.reply != nullptr) {
            ASSERT_TRUE(m.peer.answer_init(c.reply));
        }
        ASSERT_TRUE(m.player.wait(3000));
        EXPECT_EQ(m.player.exit_code(), c.status) << c.line;
        EXPECT_TRUE(contains(m.player.err(), c.line)) << m.player.err();
        // The farewell belongs to a player that joined; one stopped by a fault at start-up must
        // end without it.
        EXPECT_FALSE(contains(m.player.err(), "Bye")) << m.player.err();
    }
}

TEST(PlayerStart, AnythingButAnInitReplyIsSkippedDuringTheHandshake)
{
    Match m;
    // Takes the init without answering, so that the junk below arrives while the player is still
    // waiting for its reply.
    ASSERT_TRUE(m.peer.take_init());
    // The text starts with a zero byte, so it has to be sent with an explicit length; sizeof less
    // 1 leaves out the terminator. It holds an init reply for player 2, while the proper reply
    // further down names player 5, so the farewell shows which one was taken.
    const char binary[] = "\x00\xff(init l 2 play_on)\x01";
    m.peer.send_bytes(binary, sizeof binary - 1);
    m.peer.send("");
    m.peer.send("(ini");
    m.peer.send("(init");
    m.peer.send("(error no_more_team)");
    m.peer.send(std::string(6000, '('));
    m.peer.send("(init l 5 before_kick_off)");
    sleep_ms(200);
    m.peer.send(sense_body(1));
    ASSERT_TRUE(m.wait_for_body(1, 1000));
    // Still a single init: the junk must not make the player send its request again.
    EXPECT_EQ(m.peer.received("(init ").size(), 1u);
    m.peer.send("(hear 1 referee time_up)");
    sleep_ms(20);
    m.peer.send(sense_body(2));
    ASSERT_TRUE(m.player.wait(1500));
    EXPECT_EQ(m.player.exit_code(), 0);
    EXPECT_TRUE(contains(m.player.err(), "Receive no message.\n")) << m.player.err();
    EXPECT_TRUE(contains(m.player.err(), "Bye ... player 5\n")) << m.player.err();
}

TEST(PlayerStart, NoServerOrUnknownHostStopsThePlayerWithALine)
{
    {
        // Nobody answers: the init is resent a few times, then the player gives up.
        ScriptedPeer peer;
        ChildProcess player;
        ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port())));
        ASSERT_TRUE(player.wait(6000));
        EXPECT_EQ(player.exit_code(), 1);
        EXPECT_TRUE(contains(player.err(), "No init reply from 127.0.0.1:" + std::to_string(peer.port()) + ".\n"))
            << player.err();
        size_t inits = peer.received("(init ").size();
        // Both ends are bounded: at least one init must have gone out, and the resending has to
        // stop after a few.
        EXPECT_GE(inits, 1u);
        EXPECT_LE(inits, 5u);
    }
    {
        ChildProcess player;
        // The top-level domain "invalid" is reserved and has no hosts, so the lookup fails on any
        // properly set up network.
        ASSERT_TRUE(player.start(PLAYER_BIN, {"-h", "no-such-host.invalid", "-p", "6000"}));
        ASSERT_TRUE(player.wait(6000));
        EXPECT_EQ(player.exit_code(), 1);
        EXPECT_TRUE(contains(player.err(), "Can't find the host.\n")) << player.err();
    }
}

TEST(PlayerRun, BadDatagramsNeitherCrashNorStopThePlayer)
{
    Match m;
    // An oversized init reply: cut to 4095 bytes, its play-mode item unknown.
    std::string long_init = "(init l 4 " + std::string(6000, 'k') + ")";
    ASSERT_TRUE(m.join(long_init.c_str()));

    const std::string big(5000, '(');
    const std::string big_see = "(see 3 " + std::string(5000, 'x');
    const std::string big_body = "(sense_body 4 (view_mode high " + std::string(5000, 'w') + "))";
    const std::string big_hear = "(hear 4 referee " + std::string(5000, 'g') + ")";
    const std::string bad[] = {
        "",
        big,
        big_see,
        big_body,
        big_hear,
        "(sense_body",
        "(sense_body ",
        "(sense_body x (stamina",
        "(sense_body 2 (stamina nan inf) (speed inf -inf) (view_mode) (view_mode high) ((((",
        "(sense_body 3 (speed 1e308 1e308) (stamina -1e308 1e308)))))",
        "(hear ",
        "(hear 5 referee",
        "(hear 5 referee goal_l_99999999999999999999)",
        "(hear 5 referee goal_r_)",
        "(hear 5 referee (((( ))))",
        "(hear 5 say hello)",
        "(hear 5 12 brisel ws . ?\?\?\?)",
        "(see ",
        "(see 5 ((b) ",
        "(see x ((f c) 1 2) ((b",
        "(init l 3 play_on)",
        "(init x 99 play_on)",
    };
    for (const std::string& d : bad) {
        m.peer.send(d);
        sleep_ms(5);
    }
    const char binary[] = "\x00\xff(see \x01\x02\n\r\x7f(sense_body \x00 9";
    m.peer.send_bytes(binary, sizeof binary - 1);
    // The zero byte sits in the middle: code that treats the datagram as a C string sees
    // "(sense_body 7 " and nothing after it.
    const char nul_body[] = "(sense_body 7 \x00 (stamina 1 1))";
    m.peer.send_bytes(nul_body, sizeof nul_body - 1);
    // Some of the bad body messages may wake the player. Their commands have to be out before the
    // mark is taken, or they would be counted with the three below.
    sleep_ms(300);

    long long mark = m.peer.now_ms();
    // The cycles 10 to 12 lie above the numbers used in the bad body messages, so time still moves
    // forward for the player.
    for (int t = 10; t < 13; ++t) {
        m.peer.send(sense_body(t));
        sleep_ms(100);
    }
    sleep_ms(100);
    std::vector<ScriptedPeer::Datagram> body = m.body_commands_after(mark);
    ASSERT_EQ(body.size(), 3u);
    for (const ScriptedPeer::Datagram& d : body) EXPECT_TRUE(is_body_command(d.text)) << d.text;

    m.peer.send("(hear 13 referee time_over)");
    sleep_ms(20);
    m.peer.send(sense_body(13));
    ASSERT_TRUE(m.player.wait(1500));
    EXPECT_EQ(m.player.exit_code(), 0) << m.player.err();
    // Number 4 comes from the oversized reply, so its start was read in spite of the cut, and the
    // later init replies for 3 and 99 had no effect.
    EXPECT_TRUE(contains(m.player.err(), "Bye ... player 4\n")) << m.player.err();
    EXPECT_TRUE(contains(m.player.err(), "Receive no message.\n"));
}

}  // namespace
