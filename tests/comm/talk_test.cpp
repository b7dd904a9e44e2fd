// Saying and hearing the team talk: the schedule and fields of the world
// status, the pass request, and how heard messages fill the world model.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "comm/code.h"
#include "param/serverparam.h"
#include "peer/test_agent.h"

namespace {

// Drives one agent, player 4 of the left side, through its talk without a server. The fixture sets
// up a world in which the player may speak; a test then changes world fields directly and either
// runs update_var and say and reads the text in said, or passes a message to hear_say and looks at
// what changed in the world model and the agent. Texts are compared literally and positions
// exactly, so both follow the coordinate code with its steps of 0.02. The server parameters behind
// sp are shared between tests, while the agent is new for each.
bool same(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y; }
// Prints the actual position on failure. There is no tolerance, so expected coordinates must be
// whole steps of 0.02, the values that a heard text can carry.
#define EXPECT_AT(expected, actual) EXPECT_TRUE(same(expected, actual)) << (actual).x << ", " << (actual).y

class TalkTest : public testing::Test {
protected:
    peer::SkillAgent a;

    // A failed ASSERT leaves only this function, but the fatal failure recorded during SetUp keeps
    // the test body from running on an agent that did not start.
    void start(const char* init_reply)
    {
        ASSERT_TRUE(a.start(init_reply));
        WorldModel& w = a.world;
        w.self.pos = Vector(0, 0);
        w.self.vel = Vector(0, 0);
        w.self.angle_body = 0;
        w.self.angle_neck = 0;
        // Wide view and a known ball are both conditions for the regular talk. A test that expects
        // silence takes one of them away.
        w.view_width = WIDE;
        w.time = 100;
        w.ball.pos = Vector(3, 0);
        w.ball.vel = Vector(0, 0);
    }
    void SetUp() override { start("(init l 4 play_on)"); }

    // Sets all the fields a test relies on, so a slot can be placed again without keeping old
    // velocity or age. An unseen count of 0 means seen in the latest sight.
    static void place(Player& p, int unum, Vector pos, int unseen = 0)
    {
        p.unum = unum;
        p.pos = pos;
        p.vel = Vector(0, 0);
        p.unseen_count = unseen;
    }
    std::string say_once()
    {
        // The values derived from the world must be renewed first, because the tests write world
        // fields directly between calls.
        a.update_var();
        a.say();
        return a.said;
    }
    void hear(const std::string& text)
    {
        std::string msg = text;
        a.hear_say(msg.c_str());
    }
};

TEST_F(TalkTest, EachPlayerSpeaksInItsTurnOfTwelveAndOnlyInWideView)
{
    std::set<unsigned> spoke;
    for (int i = 0; i < 30; ++i)
        if (!say_once().empty()) spoke.insert(a.say_cycle);
    // The turn comes when the count of talk cycles leaves the player's number as remainder by
    // twelve: 4, 4 + 12 = 16 and 16 + 12 = 28.
    EXPECT_EQ((std::set<unsigned>{4, 16, 28}), spoke);

    a.world.view_width = NORMAL;
    // Any 24 counted cycles in a row hold two turns, so silence here cannot come from merely
    // missing the turn.
    for (int i = 0; i < 24; ++i) EXPECT_EQ("", say_once());
    a.world.view_width = WIDE;
    a.world.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    for (int i = 0; i < 24; ++i) EXPECT_EQ("", say_once());
}

TEST_F(TalkTest, NewerServerWithAShortSayLimitGetsNoLongTalk)
{
    // The parameter object outlives this test, so its limit is kept here and put back at the end.
    // The checks in between are EXPECTs, which do not return early and so cannot skip that step.
    const int limit = sp->say_msg_size;
    a.version = 14;
    sp->say_msg_size = 10;
    for (int i = 0; i < 24; ++i) EXPECT_EQ("", say_once());
    sp->say_msg_size = 512;
    int spoke = 0;
    for (int i = 0; i < 24; ++i) spoke += !say_once().empty();
    EXPECT_EQ(2, spoke);
    sp->say_msg_size = limit;
}

TEST_F(TalkTest, WorldStatusListsSelfBallFreshMatesAndSeenOpponentsInTableOrder)
{
    WorldModel& w = a.world;
    w.self.pos = Vector(10, -5);
    w.ball.pos = Vector(1, 0);
    place(w.teammates[0], 5, Vector(1, 0), 0);
    place(w.teammates[1], 0, Vector(-10, 3), 2);  // number unknown: 'Z'
    place(w.teammates[2], 7, Vector(5, 5), 3);    // too long unseen
    place(w.opponents[0], 11, Vector(-52.5, 0), 0);
    place(w.opponents[1], 3, Vector(20, 20), 1);  // not in the latest sight
    place(w.opponents[2], 0, Vector(-0.02, -0.02), 0);
    a.say_cycle = 3;  // the next counted cycle is number 4's turn
    // After the offside field, here a dot, each record is a letter and two coordinates on the
    // field, not relative to the speaker. D+84-42 is number 4 at (10, -5): 8 * 62 + 4 = 500 steps
    // and 4 * 62 + 2 = 250 steps. The ball goes under x. Team-mate 7, unseen for three cycles, and
    // opponent 3, unseen for one, are left out, though a team-mate unseen for two still goes in.
    EXPECT_EQ("(say brisel ws . D+84-42 x+0o-00 E+0o-00 Z-84+2Q k-gL-00 z-01-01 )", say_once());
}

TEST_F(TalkTest, OffsideFieldOnlyForALineSeenTowardsTheOpponentsGoal)
{
    WorldModel& w = a.world;
    place(w.opponents[0], 1, Vector(50, 0));
    place(w.opponents[1], 6, Vector(20, 3));
    w.opponents[1].vel = Vector(0.5, 0);
    char buf[4];
    a.update_var();
    EXPECT_STREQ(Code().to_str(20.5, buf), a.get_say_offside_line(buf));

    // Each row spoils one condition of the setup above and sets the other values back to good
    // ones, so a dot can be traced to that condition. The last row keeps the second opponent but
    // moves it to x = -5, into the player's own half.
    const struct {
        const char* what;
        Vector self;
        double body;
        ViewWidth view;
        double second_x;
    } dots[] = {
        {"own x below -20", Vector(-21, 0), 0, WIDE, 20},
        {"narrow view", Vector(0, 0), 0, NARROW, 20},
        {"goal behind", Vector(0, 0), 180, WIDE, 20},
        {"one opponent only", Vector(0, 0), 0, WIDE, -5},
    };
    for (const auto& d : dots) {
        w.self.pos = d.self;
        w.self.angle_body = d.body;
        w.view_width = d.view;
        w.opponents[1].pos.x = d.second_x;
        a.update_var();
        EXPECT_STREQ(".", a.get_say_offside_line(buf)) << d.what;
    }
}

TEST_F(TalkTest, PassRequestWhenFreeAndFarFromAMateWithTheBall)
{
    WorldModel& w = a.world;
    w.self.pos = Vector(-10, 5);
    w.ball.pos = Vector(15, 5);
    place(w.teammates[0], 9, Vector(16, 6));
    const unsigned counted = a.say_cycle;
    // The request goes out on the first call, although the first regular turn would be cycle 4. It
    // carries the number and position as plain decimals, not in the three-character code.
    EXPECT_EQ("(say brisel ps 4 -10 5)", say_once());
    EXPECT_EQ(counted, a.say_cycle);  // a pass request is not a counted cycle

    // In the accepted case the ball is 25 m away and the mate about 1.4 m from it. The rows change
    // one thing each: the ball at 19 m with the mate still beside it, the view, an opponent half a
    // metre off the straight line to the ball, and a mate 3 m from the ball.
    const struct {
        const char* what;
        Vector ball;
        Vector mate;
        Vector opp;
        ViewWidth view;
    } silent[] = {
        {"ball nearer than 20 m", Vector(9, 5), Vector(10, 6), Vector(UNKNOWN_POS, UNKNOWN_POS), WIDE},
        {"narrow view", Vector(15, 5), Vector(16, 6), Vector(UNKNOWN_POS, UNKNOWN_POS), NARROW},
        {"opponent in the lane", Vector(15, 5), Vector(16, 6), Vector(2, 5.5), WIDE},
        {"no mate at the ball", Vector(15, 5), Vector(18, 5), Vector(UNKNOWN_POS, UNKNOWN_POS), WIDE},
    };
    for (const auto& s : silent) {
        w.ball.pos = s.ball;
        w.teammates[0].pos = s.mate;
        w.opponents[0].pos = s.opp;
        w.view_width = s.view;
        a.update_var();
        EXPECT_FALSE(a.say_pass()) << s.what;
    }
}

TEST_F(TalkTest, HeardWorldStatusFillsTheGaps)
{
    WorldModel& w = a.world;
    w.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    place(w.teammates[0], 2, Vector(-30, 0));
    place(w.teammates[1], 5, Vector(8, 8));
    a.offside_x = 30;
    hear("(hear 100 -30 brisel ws +G8 B-84+2Q E+0o-00 x+0o+0o k+0o-0o K+84+84 )");
    EXPECT_DOUBLE_EQ(20.0, a.offside_x);
    EXPECT_AT(Vector(1, 1), w.ball.pos);
    EXPECT_AT(Vector(-10, 3), w.teammates[0].pos);
    // A heard position replaces that of a team-mate already known, here (8, 8), whereas a known
    // ball is kept, as the second message shows.
    EXPECT_AT(Vector(1, 0), w.teammates[1].pos);
    // Number 11 has no slot yet: it takes the first unknown one.
    EXPECT_EQ(11, w.teammates[2].unum);
    EXPECT_AT(Vector(10, 10), w.teammates[2].pos);
    EXPECT_EQ(11, w.opponents[0].unum);
    EXPECT_AT(Vector(1, -1), w.opponents[0].pos);
    EXPECT_EQ(3, a.n_heard_mates);
    EXPECT_EQ(1, a.n_heard_opps);

    // A known ball stays; "." leaves the offside line alone.
    hear("(hear 101 -30 brisel ws . x-50-50 )");
    EXPECT_AT(Vector(1, 1), w.ball.pos);
    EXPECT_DOUBLE_EQ(20.0, a.offside_x);
}

TEST_F(TalkTest, HeardRecordsMergeByNumberElseIntoAFreeSlot)
{
    WorldModel& w = a.world;
    const struct {
        const char* what;
        const char* record;
        int known_slots;   // slots 0.. hold numbers 1, 2, 3 ... at (-20, k)
        int slot;          // the slot expected to change; -1 none
        int unum;          // its number afterwards
        // Far from the heard point (1, 0) by default. The row that overrides it puts the listener
        // about 1.1 m from that point, near enough for a record without a number to be taken as
        // the listener itself.
        Vector self = Vector(-30, 30);
    } cases[] = {
        {"known number moves its slot", "C+0o-00", 5, 2, 3},
        {"new number takes the first free slot", "H+0o-00", 5, 5, 8},
        {"unknown number takes a free slot", "Z+0o-00", 5, 5, 0},
        {"unknown number, all slots known: dropped", "Z+0o-00", 10, -1, 0},
        {"the listener itself is no team-mate", "D+0o-00", 5, -1, 0},
        {"nor when its number was not seen", "Z+0o-00", 5, -1, 0, Vector(1.5, 1)},
        {"not a letter: dropped", "++0o-00", 5, -1, 0},
        {"short record: dropped", "H+0o-0", 5, -1, 0},
    };
    for (const auto& c : cases) {
        w.self.pos = c.self;
        for (int k = 0; k < 10; ++k) {
            w.teammates[k].init();
            w.teammates[k].unum = 0;
            w.teammates[k].pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
            // The numbers run 1, 2, 3, 5, 6 and so on, leaving out the listener's own 4. Five
            // known slots therefore end at number 6, and 8 counts as new.
            if (k < c.known_slots) place(w.teammates[k], k < 3 ? k + 1 : k + 2, Vector(-20, k));
        }
        testing::internal::CaptureStdout();
        hear(std::string("(hear 100 12 brisel ws . ") + c.record + " )");
        const std::string out = testing::internal::GetCapturedStdout();
        for (int k = 0; k < 10; ++k) {
            // No slot starts at (1, 0), so finding one there shows that the record was stored in
            // it.
            const bool moved = same(w.teammates[k].pos, Vector(1, 0));
            EXPECT_EQ(k == c.slot, moved) << c.what << " slot " << k;
            if (k == c.slot) {
                EXPECT_EQ(c.unum, w.teammates[k].unum) << c.what;
            }
        }
        EXPECT_EQ(c.record[0] == '+' ? "100:4:unum error = +\n" : "", out) << c.what;
    }
    // Opponents by their lower-case letter, number 11 included.
    hear("(hear 100 12 brisel ws . k+0o-00 )");
    EXPECT_EQ(11, w.opponents[0].unum);
    EXPECT_AT(Vector(1, 0), w.opponents[0].pos);
}

TEST_F(TalkTest, BallClaimHoldsThisPlayerBackUnlessItIsClearlyFaster)
{
    WorldModel& w = a.world;
    // With 4 steps of its own, the player ignores a mate's claim of 8 steps but yields to one of
    // 7, until cycle 100 + 7.
    a.my_ball_steps = 4;
    a.mate_chase_until = 0;
    hear("(hear 100 12 brisel db 7 8 +0o+0o)");
    EXPECT_EQ(0, a.mate_chase_until);
    hear("(hear 100 12 brisel db 7 7 +0o+0o)");
    EXPECT_EQ(107, a.mate_chase_until);
    EXPECT_AT(Vector(3, 0), w.ball.pos);  // a ball just seen is kept

    w.ball.unseen_count = 2;
    testing::internal::CaptureStdout();
    hear("(hear 100 12 brisel db 7 5 +0o-0o)");
    EXPECT_EQ("100:4:update boll = 1, -1\n", testing::internal::GetCapturedStdout());
    EXPECT_AT(Vector(1, -1), w.ball.pos);
    // The later claim replaces the earlier one even though it ends sooner: 107 becomes 105.
    EXPECT_EQ(105, a.mate_chase_until);
}

TEST_F(TalkTest, MessagesNotForUsOrMalformedChangeNothing)
{
    WorldModel& w = a.world;
    w.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    // These start values make a wrongly accepted message visible: a claim of 7 steps would easily
    // beat 500, +G8 would move the offside line from 30 to 20, and a ball record would make the
    // unknown ball known.
    a.my_ball_steps = 500;
    a.offside_x = 30;
    std::string flood = "(hear 100 12 brisel ws +G8";
    for (int i = 0; i < 2000; ++i) flood += " e+0o-00 E+0o-00";
    const std::string ignored[] = {
        "(hear 100 self brisel ws +G8 x+0o+0o )",
        "(hear 100 12 rival ws +G8 x+0o+0o )",
        "(hear 100 12 brisel zz +G8 x+0o+0o )",
        "(hear 100 12 brisel ws",
        "(hear 100 12 brisel ws .. x+0o )",
        "(hear 100 12 brisel db",
        "(hear 100 12 brisel db 7",
        "(hear 100 12 brisel db x 7 +0o+0o)",
        "(hear 100 12 brisel db 99999999999 7 +0o+0o)",
        "(hear 100 12 brisel ps 7 1e999 2)",
        "(hear 100 12 brisel ps",
        "(hear x",
        "(hear",
        "",
        "(hear 100 12 brisel ws . xx" + std::string(300, '+') + " )",
        "(hear 100 12 brisel\t\tws\n. \x7f\xff\x01 )",
    };
    for (const std::string& m : ignored) {
        hear(m);
        EXPECT_FALSE(w.ball.known_pos()) << m;
        EXPECT_DOUBLE_EQ(30, a.offside_x) << m;
        EXPECT_EQ(0, a.mate_chase_until) << m;
    }
    // An endless stream of records fills at most eleven of each.
    hear(flood);
    // The flood repeats the same two numbers, so these counters count records, not different
    // players.
    EXPECT_EQ(11, a.n_heard_mates);
    EXPECT_EQ(11, a.n_heard_opps);
    EXPECT_DOUBLE_EQ(20, a.offside_x);
}

}  // namespace
