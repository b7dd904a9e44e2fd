// The coach's reading of the server's messages: the global view, the
// referee, the type changes, and messages that must change nothing.
#include "coach/coach_world.h"

#include <string>

#include "coach_fixture.h"

namespace {

// Own players 1 to 11 are all present but only two opponents. Own player 2 moves and is turned,
// and opponent 9 has extra marks after the usual six numbers, so mixed-up fields or teams show in
// the checks.
const char* const VIEW =
    "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1.5 -2 0.3 -0.1) ((p \"Ours\" 1 goalie) -50 0 0 0 0 0) "
    "((p \"Ours\" 2) -36 -20 0.12 -0.05 45 10) ((p \"Ours\" 3) -38 -7 0 0 0 0) ((p \"Ours\" 4) -38 7 0 0 0 0) "
    "((p \"Ours\" 5) -36 20 0 0 0 0) ((p \"Ours\" 6) -22 -20 0 0 0 0) ((p \"Ours\" 7) -24 -7 0 0 0 0) "
    "((p \"Ours\" 8) -24 7 0 0 0 0) ((p \"Ours\" 9) -22 20 0 0 0 0) ((p \"Ours\" 10) -10 -8 0 0 0 0) "
    "((p \"Ours\" 11) -10 8 0 0 0 0) ((p \"Them\" 1 goalie) 50 0 0 0 180 0) "
    "((p \"Them\" 9) 10 3 -0.4 0.1 170 -20 35 k y))";

class CoachWorldTest : public CoachTest {
protected:
    CoachWorld w;
    void SetUp() override
    {
        CoachTest::SetUp();
        // The name decides which players go to ours and which to theirs, so it must be set before
        // the first view.
        w.set_team("Ours");
    }
};

TEST_F(CoachWorldTest, AGlobalViewGivesTheBallAndEveryPlayerOfBothTeams)
{
    ASSERT_EQ(w.take(VIEW), CoachWorld::M_SEE);
    EXPECT_EQ(w.time, 0);
    EXPECT_EQ(w.views, 1);
    EXPECT_EQ(w.ours_on_field(), 11);
    EXPECT_DOUBLE_EQ(w.ball.x, 1.5);
    EXPECT_DOUBLE_EQ(w.ball_vel.y, -0.1);
    EXPECT_TRUE(w.ours[1].goalie);
    EXPECT_FALSE(w.ours[2].goalie);
    EXPECT_DOUBLE_EQ(w.ours[2].vel.x, 0.12);
    EXPECT_DOUBLE_EQ(w.ours[2].body, 45);
    EXPECT_TRUE(w.theirs[1].goalie);
    // A pointing direction and the action and card marks follow the neck.
    EXPECT_TRUE(w.theirs[9].on_field);
    EXPECT_DOUBLE_EQ(w.theirs[9].body, 170);
    // An opponent the view does not name counts as off the field; the view is still accepted.
    EXPECT_FALSE(w.theirs[5].on_field);

    // A player who leaves the field is gone from the next view.
    ASSERT_EQ(w.take("(see_global 7 ((b) 0 0 0 0) ((p \"Ours\" 4) 1 1 0 0 0 0))"), CoachWorld::M_SEE);
    EXPECT_EQ(w.time, 7);
    EXPECT_EQ(w.ours_on_field(), 1);
    EXPECT_FALSE(w.theirs[9].on_field);
}

TEST_F(CoachWorldTest, TheRefereeTheInitReplyAndTheTypeChanges)
{
    EXPECT_EQ(w.take("(init r ok)"), CoachWorld::M_INIT);
    EXPECT_EQ(w.side, RIGHT);
    // The rows run in order on one world, so the mode of an earlier row can be seen to stay: the
    // card and the two messages that are not the referee's leave PM_Goal_L in place.
    // free_kick_fault_r gives PM_Offside_L, a mode with the opposite side's letter.
    struct Case {
        const char* message;
        CoachWorld::Kind kind;
        int mode;
    } referee[] = {
        {"(hear 0 referee kick_off_l)", CoachWorld::M_REFEREE, PM_KickOff_L},
        {"(hear 1 referee play_on)", CoachWorld::M_REFEREE, PM_PlayOn},
        {"(hear 90 referee goal_l_1)", CoachWorld::M_REFEREE, PM_Goal_L},
        {"(hear 95 referee yellow_card_r_4)", CoachWorld::M_REFEREE, PM_Goal_L},  // a card: the mode stays
        {"(hear 99 (p \"Ours\" 3) \"text\")", CoachWorld::M_OTHER, PM_Goal_L},
        {"(hear 99 online_coach_right (freeform \"x\"))", CoachWorld::M_OTHER, PM_Goal_L},
        {"(hear 100 referee free_kick_fault_r)", CoachWorld::M_REFEREE, PM_Offside_L},
        {"(hear 3000 referee half_time)", CoachWorld::M_REFEREE, PM_BeforeKickOff},
    };
    for (const Case& c : referee) {
        EXPECT_EQ(w.take(c.message), c.kind) << c.message;
        EXPECT_EQ(w.play_mode, c.mode) << c.message;
    }
    // goal_l_1 set the score as well as the mode, and the messages after it left the score alone.
    EXPECT_EQ(w.score_l, 1);

    EXPECT_EQ(w.take("(change_player_type 3 5)"), CoachWorld::M_TYPE_CHANGE);
    EXPECT_EQ(w.our_type[3], 5);
    // The form with ok, which answers the coach's own request, is read like the one without.
    EXPECT_EQ(w.take("(ok change_player_type 4 17)"), CoachWorld::M_TYPE_CHANGE);
    EXPECT_EQ(w.changed_unum, 4);
    EXPECT_EQ(w.changed_type, 17);
    // An opponent's change names no type.
    EXPECT_EQ(w.take("(change_player_type 9)"), CoachWorld::M_OTHER);
    EXPECT_EQ(w.our_type[9], -1);
}

TEST_F(CoachWorldTest, MalformedOrHostileMessagesChangeNothing)
{
    // The world first gets a view, a mode and a type, so that a message wrongly taken would change
    // a known value: several cases would move the ball from 1.5 to 1.
    ASSERT_EQ(w.take(VIEW), CoachWorld::M_SEE);
    w.take("(hear 0 referee before_kick_off)");
    w.take("(change_player_type 2 3)");
    // A copy by value, so it keeps this state whatever the cases do to w.
    const CoachWorld before = w;
    std::string long_name = "(see_global 5 ((p \"" + std::string(5000, 'x') + "\" 3) 1 1))";
    std::string parens(4095, '(');
    // The player numbers 0 and 12 lie just outside 1 to 11, and 99999999999 does not fit a 32-bit
    // integer. The case that ends in garbage has a well-formed ball and player before it, so
    // nothing may be stored until the whole message has been read.
    const std::string cases[] = {
        "(see_global 5 ((p \"Ours\" 0) 1 1 0 0 0 0))",
        "(see_global 5 ((p \"Ours\" 12) 1 1 0 0 0 0))",
        "(see_global 5 ((p \"Ours\" 99999999999) 1 1 0 0 0 0))",
        "(see_global 5 ((p \"Ours\" 3) 1 1 0 0))",
        "(see_global 5 ((p \"Ours\" 3) nan 1 0 0 0 0))",
        "(see_global 5 ((p \"Ours\" 3) 1e308 1 0 0 0 0))",
        "(see_global 5 ((p \"Ours 3) 1 1 0 0 0 0))",
        "(see_global 5 ((b) 1 1 0 0)",
        "(see_global 5 ((b) 1 1 0 0) ((p \"Ours\" 3) 1 1 0 0 0 0) garbage)",
        "(see_global -5 ((b) 1 1 0 0))",
        "(see_global )",
        "(see_global",
        long_name,
        parens,
        "(change_player_type 3 99)",
        "(change_player_type 3 -1)",
        "(change_player_type 30 1)",
        "(change_player_type 3 1 2)",
        "(ok change_player_type)",
        "(hear 5 referee )",
        "(hear 5 referee play_on",
        "(hear x referee play_on)",
        "(init x ok)",
        "(init l bad)",
        "",
    };
    for (const std::string& m : cases) {
        CoachWorld::Kind k = w.take(m.c_str());
        // Either kind will do: the message must not pass for a valid one, but which of the two it
        // gets is left open.
        EXPECT_TRUE(k == CoachWorld::M_BAD || k == CoachWorld::M_OTHER) << m.substr(0, 80);
        EXPECT_EQ(w.time, before.time) << m.substr(0, 80);
        EXPECT_EQ(w.views, before.views) << m.substr(0, 80);
        EXPECT_EQ(w.play_mode, before.play_mode) << m.substr(0, 80);
        // Nothing is reset between the cases, so one that changed the world could make later ones
        // fail too; look at the first failure.
        EXPECT_EQ(w.ours_on_field(), 11) << m.substr(0, 80);
        EXPECT_DOUBLE_EQ(w.ours[3].pos.x, -38) << m.substr(0, 80);
        EXPECT_DOUBLE_EQ(w.ball.x, 1.5) << m.substr(0, 80);
        EXPECT_EQ(w.side, before.side) << m.substr(0, 80);
        // Player 2 holds type 3 from the setup, while the malformed changes aim at player 3 or 30,
        // so both a lost type and a wrongly added one would show.
        for (int u = 1; u <= 11; ++u) EXPECT_EQ(w.our_type[u], before.our_type[u]) << m.substr(0, 80);
    }
}

}  // namespace
