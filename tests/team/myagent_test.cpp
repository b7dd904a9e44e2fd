// The decision by play mode: dispatch, before kick-off, restarts, the
// team-wide tests and the turns towards the ball.
#include <cmath>

#include "param/serverparam.h"
#include "team/agent_fixture.h"
#include "team/position.h"
#include "world/utility.h"

namespace {

TEST(ModePlay, DispatchTableForBothSides)
{
    using M = ModePlay;
    struct Case {
        int mode;
        M left, right, left_goalie;
    } cases[] = {
        {PM_BeforeKickOff, M::BeforeKickOff, M::BeforeKickOff, M::BeforeKickOff},
        {PM_Goal_L, M::BeforeKickOff, M::BeforeKickOff, M::BeforeKickOff},
        {PM_Goal_R, M::BeforeKickOff, M::BeforeKickOff, M::BeforeKickOff},
        {PM_KickOff_L, M::OwnRestart, M::OpponentRestart, M::OwnRestart},
        {PM_KickOff_R, M::OpponentRestart, M::OwnRestart, M::OpponentRestart},
        {PM_FreeKick_L, M::OwnRestart, M::OpponentRestart, M::OwnRestart},
        {PM_FreeKick_R, M::OpponentRestart, M::OwnRestart, M::OpponentRestart},
        {PM_Offside_L, M::OwnRestart, M::OpponentRestart, M::OwnRestart},
        {PM_Offside_R, M::OpponentRestart, M::OwnRestart, M::OpponentRestart},
        {PM_KickIn_L, M::OwnRestart2, M::OpponentRestart, M::OwnRestart2},
        {PM_KickIn_R, M::OpponentRestart, M::OwnRestart2, M::OpponentRestart},
        {PM_CornerKick_L, M::OwnRestart2, M::OpponentRestart, M::OwnRestart2},
        {PM_CornerKick_R, M::OpponentRestart, M::OwnRestart2, M::OpponentRestart},
        // Field players defend at every goal kick; the keeper takes its own.
        {PM_GoalKick_L, M::OpponentRestart, M::OpponentRestart, M::OwnRestart},
        {PM_GoalKick_R, M::OpponentRestart, M::OpponentRestart, M::OpponentRestart},
        {PM_PlayOn, M::PlayOn, M::PlayOn, M::PlayOn},
        {PM_TimeOver, M::PlayOn, M::PlayOn, M::PlayOn},
        {PM_DropBall, M::PlayOn, M::PlayOn, M::PlayOn},
        {PM_Unknown, M::PlayOn, M::PlayOn, M::PlayOn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mode_play(c.mode, LEFT, false), c.left) << c.mode;
        EXPECT_EQ(mode_play(c.mode, RIGHT, false), c.right) << c.mode;
        EXPECT_EQ(mode_play(c.mode, LEFT, true), c.left_goalie) << c.mode;
    }
    EXPECT_EQ(mode_play(PM_GoalKick_R, RIGHT, true), M::OwnRestart);
}

using Decision = AgentTest;

TEST_F(Decision, BeforeKickOffMovesToTheFormationPlaceOrFacesTheCentre)
{
    a.world.play_mode = PM_BeforeKickOff;
    a.world.self.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);  // not localised yet
    ASSERT_EQ(decide(), CMD_MOVE);
    Vector p = a.position(0);
    EXPECT_EQ(a.effector.first_arg, p.x);
    EXPECT_EQ(a.effector.second_arg, p.y);
    EXPECT_LE(p.x, -1);  // the own half

    // 0.9 m from the place, ball seen: turn to the centre spot, not the ball.
    a.world.self.pos = p + Vector(0.9, 0);
    a.world.self.angle_body = 90;
    place_ball(Vector(-20, -20));
    ASSERT_EQ(decide(), CMD_TURN);
    double to_centre = normalize_angle(vec_dir(Vector(0, 0) - a.world.self.pos) - 90);
    EXPECT_NEAR(a.effector.first_arg, a.turn_dir0(to_centre), 1e-9);

    // The goalkeeper takes its place in the goal.
    start("(init l 1 goal_r_1)", {"-g"});
    a.world.self.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    ASSERT_EQ(decide(), CMD_MOVE);
    EXPECT_LT(a.effector.first_arg, -45);
}

TEST_F(Decision, UnknownBallTurnsHalfRoundOncePerVisualMessage)
{
    a.world.play_mode = PM_PlayOn;
    a.world.see_time = 5;
    ASSERT_EQ(decide(), CMD_TURN);
    EXPECT_NEAR(a.effector.first_arg, a.turn_dir0(180), 1e-9);
    EXPECT_EQ(decide(), CMD_NONE);  // same view: nothing
    EXPECT_EQ(decide(), CMD_NONE);
    a.world.see_time = 6;
    EXPECT_EQ(decide(), CMD_TURN);
}

TEST_F(Decision, NearestGivesItselfOneCycleOfAdvantage)
{
    place_ball(Vector(10, 0));
    const double v = sp->player_speed_max;
    struct Case {
        double mate_closer_by;
        bool skip_goalie;
        bool mate_is_goalie;
        bool nearest;
    } cases[] = {
        {0.5 * v, false, false, true},
        {1.5 * v, false, false, false},
        {1.5 * v, true, true, true},   // the keeper is left out when asked
        {1.5 * v, false, true, false},
    };
    for (const Case& c : cases) {
        for (Player& t : a.world.teammates) t.lost();
        place(a.world.teammates[3], Vector(10, 10 - c.mate_closer_by));  // the agent is 10 m away
        a.world.teammates[3].is_goalie = c.mate_is_goalie;
        EXPECT_EQ(a.nearest(c.skip_goalie), c.nearest) << c.mate_closer_by;
    }
    a.world.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    EXPECT_FALSE(a.nearest(false));
}

TEST_F(Decision, ForefrontAndReceiver)
{
    place_ball(Vector(10, 0));
    place(a.world.teammates[0], Vector(-5, 0));
    place(a.world.teammates[1], Vector(0, 30));  // level: ties count as forward-most
    EXPECT_TRUE(a.forefront(false));
    a.world.teammates[1].pos.x = 0.1;
    EXPECT_FALSE(a.forefront(false));
    a.world.teammates[1].is_goalie = true;
    EXPECT_TRUE(a.forefront(true));

    // A resting ball: only the distances to it count.
    for (Player& t : a.world.teammates) t.lost();
    place_ball(Vector(10, 0), Vector(0, 0));
    place(a.world.teammates[2], Vector(10, 10.5));  // the agent is 10 m away
    EXPECT_TRUE(a.receiver(true));
    a.world.teammates[2].pos = Vector(10, 8);
    a.world.teammates[2].unum = 1;  // the keeper is skipped by uniform number
    EXPECT_TRUE(a.receiver(true));
    EXPECT_FALSE(a.receiver(false));

    // A rolling ball: the team-mate by the point where it slows to 0.8 wins.
    for (Player& t : a.world.teammates) t.lost();
    place_ball(Vector(0, 0), Vector(2, 0));
    Vector q(0, 0), v(2, 0);
    while (vec_length(v) > 0.8) {
        q = q + v;
        v = v * sp->ball_decay;
    }
    place(a.world.teammates[4], q + Vector(0, 1));
    EXPECT_FALSE(a.receiver(true));
    a.world.teammates[4].pos = q + Vector(0, 25);  // the agent is about 20 m from q
    EXPECT_TRUE(a.receiver(true));

    a.world.ball.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
    EXPECT_FALSE(a.receiver(true));
}

TEST_F(Decision, RollingBallWithoutDecayEndsTheReceiverTest)
{
    sp->ball_decay = 1.0;
    place_ball(Vector(0, 0), Vector(1, 0));
    place(a.world.teammates[0], Vector(-30, 0));
    EXPECT_TRUE(a.receiver(true));  // returns at all
}

}  // namespace
