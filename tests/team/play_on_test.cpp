// The in-play chains of the goalkeeper and the field players.
#include <cmath>

#include "param/serverparam.h"
#include "team/agent_fixture.h"
#include "world/utility.h"

namespace {

TEST(KickChoice, ByWhereTheBallIs)
{
    using K = KickChoice;
    struct Case {
        Vector ball;
        double own_y;
        int wing;
        K::Kind kind;
        Vector target;
    } cases[] = {
        {{50, 25}, 3, 0, K::CutBack, {36, 8}},
        {{50, -25}, -3, 2, K::CutBack, {36, -8}},
        {{50, 25}, -0.5, 0, K::CutBack, {36, -8}},  // by the own y, not the ball's
        {{-25, -5}, -5, 1, K::Clear, {5, -25}},
        {{-25, 0}, 0, 1, K::Clear, {5, 20}},
        {{-20, 12}, 12, 0, K::Forward, {52.5, 30}},
        {{-0.1, 0}, 0, 1, K::Forward, {52.5, 0}},
        {{0, -12}, -12, 2, K::Pass, {52.5, -30}},
        {{22.6, 0}, 0, 1, K::ShootOrCross, {52.5, 0}},  // within 30 m of the goal
        {{22, 12}, 12, 0, K::Pass, {52.5, 30}},         // 32.7 m from it
        {{35, -25}, -25, 2, K::Pass, {52.5, -30}},
        {{35, 5}, 5, 1, K::ShootOrCross, {52.5, 0}},
        {{45, 25}, 25, 0, K::ShootOrCross, {52.5, 30}},  // 45 is not beyond 45
        {{30, 20}, 20, 0, K::ShootOrCross, {52.5, 30}},
    };
    for (const Case& c : cases) {
        K k = kick_choice(c.ball, c.own_y, c.wing);
        EXPECT_EQ(k.kind, c.kind) << c.ball.x << "," << c.ball.y;
        EXPECT_EQ(k.target.x, c.target.x) << c.ball.x << "," << c.ball.y;
        EXPECT_EQ(k.target.y, c.target.y) << c.ball.x << "," << c.ball.y;
    }
}

using PlayOn = AgentTest;

TEST_F(PlayOn, GoalkeeperCatchesFirstAndHoldsItsGroundDeep)
{
    start("(init l 1 play_on)", {"-g"});
    a.world.self.pos = Vector(-48, 2);
    a.world.self.angle_body = 30;
    place_ball(Vector(-47.2, 2.6), Vector(-1, 0));
    ASSERT_EQ(decide(), CMD_CATCH);
    EXPECT_NEAR(a.effector.first_arg, normalize_angle(vec_dir(Vector(0.8, 0.6)) - 30), 1e-9);

    // Off its spot, the ball at x = -50 is a team-mate's: no command at all.
    a.world.self.pos = Vector(-44, 12);
    place_ball(Vector(-50, 25), Vector(0, 0));
    place(a.world.teammates[1], Vector(-50, 24));
    EXPECT_EQ(decide(), CMD_NONE);
}

TEST_F(PlayOn, FieldPlayerFarFromTheBallRestsWhenTired)
{
    a.world.self.pos = Vector(0, 0);
    place_ball(Vector(30, 0));
    a.world.stamina = 0.4 * sp->stamina_max;
    a.chase_ball = false;
    ASSERT_EQ(decide(), CMD_TURN);
    EXPECT_NEAR(a.effector.first_arg, 0, 1e-9);  // already facing the ball
    EXPECT_TRUE(a.rest_play());

    a.world.stamina = 0.6 * sp->stamina_max;
    EXPECT_FALSE(a.rest_play());
    a.chase_ball = true;  // a chaser rests only below a third
    a.world.stamina = 0.34 * sp->stamina_max;
    EXPECT_FALSE(a.rest_play());
    a.world.stamina = 0.33 * sp->stamina_max;
    EXPECT_TRUE(a.rest_play());
}

TEST_F(PlayOn, ReceiverChasesUnlessATeamMateClaimedTheBall)
{
    a.world.self.pos = Vector(0, 0);
    a.world.time = 118;
    place_ball(Vector(5, 1), Vector(0, 0));
    a.update_var();
    EXPECT_TRUE(a.chase_play());
    EXPECT_TRUE(a.chase_ball || a.effector.type != CMD_NONE);
    EXPECT_LT(a.my_ball_steps, 500);

    a.effector.reset();
    a.update_var();
    a.mate_chase_until = 120;
    EXPECT_FALSE(a.chase_play());
    EXPECT_EQ(a.effector.type, CMD_NONE);
    EXPECT_EQ(a.my_ball_steps, 500);
}

TEST_F(PlayOn, AttackingRunsByUniformNumber)
{
    struct Case {
        int unum;
        Vector spot;
    } cases[] = {{8, {40, -10}}, {9, {40, 10}}, {10, {45, -20}}, {11, {45, 20}}};
    for (const Case& c : cases) {
        start(("(init l " + std::to_string(c.unum) + " play_on)").c_str());
        a.world.self.pos = Vector(0, 0);
        place_ball(Vector(20, 0));
        place(a.world.teammates[0], Vector(10, 0));  // someone further forward
        a.update_var();
        a.offside_x = 50;
        Vector spot;
        ASSERT_TRUE(a.attacking_spot(spot)) << c.unum;
        EXPECT_EQ(spot.x, c.spot.x);
        EXPECT_EQ(spot.y, c.spot.y);
        // Never beyond the offside line.
        a.offside_x = 38;
        ASSERT_TRUE(a.attacking_spot(spot)) << c.unum;
        EXPECT_EQ(spot.x, 37);
    }
    // No run: number 7, the forward-most player, or the ball short of x = 15.
    Vector spot;
    start("(init l 7 play_on)");
    place_ball(Vector(20, 0));
    place(a.world.teammates[0], Vector(10, 0));
    a.update_var();
    EXPECT_FALSE(a.attacking_spot(spot));
    start("(init l 9 play_on)");
    a.world.teammates[0].lost();
    place_ball(Vector(20, 0));
    a.update_var();
    EXPECT_FALSE(a.attacking_spot(spot));  // forward-most
    place(a.world.teammates[0], Vector(10, 0));
    place_ball(Vector(15, 0));
    EXPECT_FALSE(a.attacking_spot(spot));
}

TEST_F(PlayOn, AChaserKeepsOnUntilATeamMateIsNearerByACycleOfRun)
{
    // The ball rests at (10, 0); the agent is 10 m from it.
    const double v = sp->player_speed_max;
    a.world.time = 10;  // no team-mate's claim holds
    struct Case {
        double mate_nearer_by;
        bool chased_last_cycle;
        bool chases;
    } cases[] = {
        {0.5 * v, false, false},
        {0.5 * v, true, true},
        {1.5 * v, true, false},
    };
    for (const Case& c : cases) {
        a.effector.reset();
        a.world.self.pos = Vector(0, 0);
        place_ball(Vector(10, 0), Vector(0, 0));
        place(a.world.teammates[2], Vector(10, 10 - c.mate_nearer_by));
        a.chase_ball = c.chased_last_cycle;
        a.update_var();
        EXPECT_EQ(a.chase_play(), c.chases) << c.mate_nearer_by << " " << c.chased_last_cycle;
    }
}

TEST_F(PlayOn, TheRestartTakerLeavesTheBallToOthers)
{
    a.world.play_mode = PM_KickOff_L;
    a.world.self.pos = Vector(-0.3, 0);
    place_ball(Vector(0, 0), Vector(0, 0));
    ASSERT_EQ(decide(), CMD_KICK);
    EXPECT_TRUE(a.restart_taker);

    // In play the ball is still at its feet: it does not kick it again.
    a.world.play_mode = PM_PlayOn;
    place_ball(Vector(0.3, 0), Vector(0, 0));
    EXPECT_NE(decide(), CMD_KICK);
    EXPECT_TRUE(a.restart_taker);

    // Once a team-mate has had the ball within reach, it may play again.
    place(a.world.teammates[2], Vector(0.9, 0.5));
    ASSERT_EQ(decide(), CMD_KICK);
    EXPECT_FALSE(a.restart_taker);

    // The other team's restart ends it too.
    a.restart_taker = true;
    a.world.teammates[2].lost();
    a.world.play_mode = PM_FreeKick_R;
    decide();
    EXPECT_FALSE(a.restart_taker);
}

TEST_F(PlayOn, OfTwoTakersAtTheBallTheLowerNumberKicks)
{
    // Both forwards reach the kick-off ball in the same cycle.
    struct Case {
        int unum, mate_unum;
        bool kicks;
    } cases[] = {
        {11, 10, false},
        {10, 11, true},
        {11, 0, true},  // a team-mate seen without its number does not hold the kick back
    };
    for (const Case& c : cases) {
        start(("(init l " + std::to_string(c.unum) + " play_on)").c_str());
        a.world.play_mode = PM_KickOff_L;
        a.world.self.pos = Vector(-0.3, 0.4);
        place_ball(Vector(0, 0), Vector(0, 0));
        Player& mate = a.world.teammates[3];
        place(mate, Vector(-0.3, -0.5));
        mate.unum = c.mate_unum;
        EXPECT_EQ(decide() == CMD_KICK, c.kicks) << c.unum << " " << c.mate_unum;
        EXPECT_EQ(a.restart_taker, c.kicks) << c.unum << " " << c.mate_unum;
    }
    // A team-mate a cycle's run farther may already be there; one farther
    // still is not waited for.
    start("(init l 11 play_on)");
    a.world.play_mode = PM_KickOff_L;
    a.world.self.pos = Vector(-0.3, 0.4);
    place_ball(Vector(0, 0), Vector(0, 0));
    const double run = 0.5 + sp->player_speed_max;  // the agent is 0.5 m from the ball
    place(a.world.teammates[3], Vector(0, -(run - 0.2)));
    a.world.teammates[3].unum = 10;
    EXPECT_NE(decide(), CMD_KICK);
    a.world.teammates[3].pos = Vector(0, -(run + 0.2));
    EXPECT_EQ(decide(), CMD_KICK);
}

TEST_F(PlayOn, TheRestartTakerMakesWayWhereItWouldFetchTheBall)
{
    // The kick rolled on untouched; the taker, nearest to it, may not play
    // it, and its team-mates leave it to the nearest: it stands and watches
    // the ball (no run towards it) while the others run past it.
    start("(init l 10 play_on)");
    a.restart_taker = true;
    a.world.self.pos = Vector(25, -8);
    place_ball(Vector(46, 1.7), Vector(0, 0));
    place(a.world.teammates[2], Vector(20, 2));
    EXPECT_NE(decide(), CMD_NONE);
    EXPECT_STREQ(a.booked_by, "make_way");
    EXPECT_EQ(a.effector.type, CMD_TURN);
    EXPECT_TRUE(a.restart_taker);

    // With a team-mate nearer to the ball it plays on without the ball.
    place(a.world.teammates[2], Vector(44, 1));
    EXPECT_NE(decide(), CMD_NONE);
    EXPECT_STRNE(a.booked_by, "make_way");
    EXPECT_TRUE(a.restart_taker);
}

TEST_F(PlayOn, TheKickOffComesToRestNearItsTargetNotAtTheGoal)
{
    a.world.play_mode = PM_KickOff_L;
    a.world.self.pos = Vector(-0.3, 0);
    a.world.self.angle_body = 0;
    place_ball(Vector(0, 0), Vector(0, 0));
    ASSERT_EQ(decide(), CMD_KICK);
    Ball b = a.world.test_kick(a.effector.first_arg, a.effector.second_arg);
    double rolls = vec_length(b.vel) / (1 - sp->ball_decay);
    EXPECT_GT(b.pos.x + rolls, 30);
    EXPECT_LT(b.pos.x + rolls, 40);
    EXPECT_NEAR(vec_dir(b.vel), 0, 2);
}

TEST_F(PlayOn, TheRestartTakerRunsToTheBallAtFullPower)
{
    a.world.play_mode = PM_KickOff_L;
    a.world.stamina = sp->stamina_max;
    a.world.self.pos = Vector(-6, 0);
    place_ball(Vector(0, 0), Vector(0, 0));
    ASSERT_EQ(decide(), CMD_DASH);
    EXPECT_DOUBLE_EQ(100, a.effector.first_arg);
}

TEST_F(PlayOn, OfTwoPlayersWithTheBallInReachTheNearerPlaysIt)
{
    a.world.self.pos = Vector(10, 0);
    place_ball(Vector(10.8, 0), Vector(0, 0));
    place(a.world.teammates[4], Vector(11.2, 0.2));  // 0.45 m from the ball
    EXPECT_TRUE(a.mate_has_ball());
    EXPECT_NE(decide(), CMD_KICK);
    EXPECT_FALSE(a.chase_play());

    a.world.teammates[4].pos = Vector(11.8, 0.3);  // 1.04 m: farther than the agent
    EXPECT_FALSE(a.mate_has_ball());
    EXPECT_EQ(decide(), CMD_KICK);

    // About as near (0.24 m farther): the lower number plays it. The agent
    // is number 7.
    for (int unum : {5, 9}) {
        a.world.teammates[4].unum = unum;
        EXPECT_EQ(a.mate_has_ball(), unum < 7) << unum;
    }
}

TEST_F(PlayOn, SpacingStepsAwayFromACloseTeamMate)
{
    for (double d : {0.5, 3.0, 4.5, 4.9}) {
        a.effector.reset();
        for (Player& t : a.world.teammates) t.lost();
        a.world.self.pos = Vector(0, 0);
        a.world.self.angle_body = 180;  // facing away from the team-mate
        place_ball(Vector(-20, 0), Vector(0, 0));
        place(a.world.teammates[0], Vector(d, 0));
        a.update_var();
        ASSERT_TRUE(a.spacing_play()) << d;
        // Facing -x, a step away from a team-mate at +x is a forward dash.
        EXPECT_EQ(a.effector.type, CMD_DASH) << d;
        EXPECT_GT(a.effector.first_arg, 0) << d;
    }
    for (Player& t : a.world.teammates) t.lost();
    place(a.world.teammates[0], Vector(5, 0));
    EXPECT_FALSE(a.spacing_play());
}

}  // namespace

TEST_F(PlayOn, AFreeKickInTheOwnPenaltyAreaIsTheKeepers)
{
    // After the keeper's catch, a defender at the ball keeps to its place
    // rather than kick the held ball with the keeper; outside the area the
    // nearest field player takes the free kick as before.
    struct Case {
        Vector ball;
        bool kicks;
    } cases[] = {{{-45, 8}, false}, {{-37, -19}, false}, {{-30, 8}, true}, {{-45, 25}, true}};
    for (int version : {6, 14}) {
        for (const Case& c : cases) {
            start("(init l 3 play_on)");
            a.newer_kicks = version >= 8;
            a.world.play_mode = PM_FreeKick_L;
            a.world.self.pos = c.ball - Vector(0.5, 0);
            place_ball(c.ball);
            EXPECT_EQ(decide() == CMD_KICK, c.kicks) << c.ball.x << "," << c.ball.y << " version " << version;
        }
        // The keeper goes to such a free kick even with a field player nearer.
        start("(init l 1 play_on)", {"-g"});
        a.newer_kicks = version >= 8;
        a.world.play_mode = PM_FreeKick_L;
        a.world.self.pos = Vector(-50, 0);
        place_ball(Vector(-38, 15));
        place(a.world.teammates[2], Vector(-37, 14));
        EXPECT_NE(decide(), CMD_NONE) << "version " << version;
        EXPECT_STREQ(a.booked_by, "go_to_restart");
    }
}

TEST_F(PlayOn, TheNewerKeeperCarriesTheCaughtBallOnceToAFreeSpot)
{
    start("(init l 1 play_on)", {"-g"});
    a.newer_kicks = true;
    a.world.time = 200;
    a.world.play_mode = PM_FreeKick_L;
    a.world.self.pos = Vector(-47, 0);
    a.world.self.angle_body = 0;
    place_ball(Vector(-46.615, 0));
    // Forwards close in front of the keeper and on its left.
    const Vector opps[] = {{-43, 2}, {-44, -4}, {-40, 12}};
    for (int i = 0; i < 3; ++i) place(a.world.opponents[i], opps[i]);
    ASSERT_EQ(decide(), CMD_MOVE);
    EXPECT_STREQ(a.booked_by, "keeper_carry");
    const Vector to(a.effector.first_arg, a.effector.second_arg);
    EXPECT_LT(to.x, -37);
    EXPECT_LT(std::fabs(to.y), 19);
    for (const Vector& o : opps) EXPECT_GT(vec_length(o - to), 12) << to.x << "," << to.y;
    // The ball goes along, where it lay from the body.
    a.world.move(to);
    EXPECT_NEAR(a.world.ball.pos.x, to.x + 0.385, 1e-9);
    EXPECT_NEAR(a.world.ball.pos.y, to.y, 1e-9);
    // Once in a free kick: then, with nobody free, the wait for a pass,
    // and the kick when it is over.
    a.world.time = 201;
    EXPECT_NE(decide(), CMD_MOVE);
    EXPECT_STREQ(a.booked_by, "wait_for_pass");
    a.world.time = 240;
    EXPECT_EQ(decide(), CMD_KICK);
    EXPECT_STRNE(a.booked_by, "keeper_carry");

    // With room where it stands the keeper does not carry the ball.
    start("(init l 1 play_on)", {"-g"});
    a.newer_kicks = true;
    a.world.play_mode = PM_FreeKick_L;
    a.world.self.pos = Vector(-47, 0);
    a.world.self.angle_body = 0;
    place_ball(Vector(-46.615, 0));
    place(a.world.opponents[0], Vector(-30, 0));
    EXPECT_NE(decide(), CMD_MOVE);
    EXPECT_STRNE(a.booked_by, "keeper_carry");
}

TEST_F(PlayOn, TheNewerTakerOfAnOwnRestartWaitsForASafePass)
{
    // A kick-in in the own half: the one team-mate near is marked, so the
    // taker waits, while its team-mates offer themselves, until the pass is
    // safe or the wait is over. The older play kicks at once.
    auto setup = [&](bool newer, int waited) {
        start("(init l 3 play_on)");
        a.newer_kicks = newer;
        a.world.play_mode = PM_KickIn_L;
        a.mode_seen = PM_KickIn_L;
        a.world.time = 300 + waited;
        a.mode_since = 300;
        a.restart_taker = false;
        for (Player& t : a.world.teammates) t.lost();
        for (Player& o : a.world.opponents) o.lost();
        a.world.self.pos = Vector(-20, -33.5);
        a.world.self.angle_body = 90;
        place_ball(Vector(-20, -34));
        place(a.world.teammates[0], Vector(-12, -26));
        a.world.teammates[0].unum = 7;
        place(a.world.opponents[0], Vector(-11, -25));
    };
    setup(false, 0);
    EXPECT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "restart_kick");
    EXPECT_TRUE(a.restart_taker);

    setup(true, 0);
    EXPECT_NE(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "wait_for_pass");
    EXPECT_FALSE(a.restart_taker);

    // The mate got free: the pass goes at once.
    setup(true, 10);
    place(a.world.opponents[0], Vector(-2, -20));
    EXPECT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "restart_pass");
    EXPECT_TRUE(a.restart_taker);

    // Still marked when the wait is over: the one kick that leaves the
    // ball best, rather than the classic fixed point.
    setup(true, 40);
    EXPECT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "restart_clear");
    EXPECT_TRUE(a.restart_taker);

    // A kick-off is never held up.
    setup(true, 0);
    a.world.play_mode = PM_KickOff_L;
    a.mode_seen = PM_KickOff_L;
    a.world.self.pos = Vector(-0.5, 0);
    place_ball(Vector(0, 0));
    EXPECT_EQ(decide(), CMD_KICK);

    // A team-mate away from the ball offers itself where the pass passes
    // the opponents, a move the older play does not make.
    for (bool newer : {false, true}) {
        setup(newer, 0);
        a.world.self.pos = Vector(-15, -20);
        EXPECT_NE(decide(), CMD_NONE);
        EXPECT_STREQ(a.booked_by, newer ? "offer" : "keep_place");
    }
    // The keeper keeps its place in front of the goal.
    start("(init l 1 play_on)", {"-g"});
    a.newer_kicks = true;
    a.world.play_mode = PM_KickIn_L;
    a.world.self.pos = Vector(-40, 5);
    place_ball(Vector(-20, -34));
    EXPECT_NE(decide(), CMD_NONE);
    EXPECT_STREQ(a.booked_by, "keep_place");
}

TEST_F(PlayOn, TheNewerKeepersFreeKickGoesWhereNoOpponentGetsFirst)
{
    // The fixed free kick towards (10, 30) runs into a forward 12 m up its
    // line; the newer play's keeper passes to a free team-mate instead.
    auto setup = [&](int version) {
        start("(init l 1 play_on)", {"-g"});
        a.newer_kicks = version >= 8;
        a.world.play_mode = PM_FreeKick_L;
        // Long in the free kick: the wait for a pass is over.
        a.mode_seen = PM_FreeKick_L;
        a.world.time = 100;
        a.mode_since = 0;
        a.world.self.pos = Vector(-47, 0);
        a.world.self.angle_body = 0;
        place_ball(Vector(-46.615, 0));
        const Vector lane = Vector(10, 30) - Vector(-46.6, 0);
        place(a.world.opponents[0], Vector(-46.6, 0) + lane * (12 / vec_length(lane)));
        place(a.world.opponents[1], Vector(-36, -6));
        place(a.world.teammates[4], Vector(-30, -22));
        a.world.teammates[4].unum = 6;
    };
    auto opponent_steps = [&]() {
        Ball b = a.world.test_kick(a.effector.first_arg, a.effector.second_arg);
        int o;
        a.BallOpponentTo(b, o);
        return o;
    };
    setup(6);
    ASSERT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "restart_kick");
    int fixed = opponent_steps();

    // With no team-mate free, the kick goes where the opponents need longest.
    setup(14);
    a.world.teammates[4].lost();
    ASSERT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "keeper_free_kick");
    EXPECT_GT(opponent_steps(), fixed + 5);

    setup(14);
    ASSERT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "keeper_free_kick");
    Ball b = a.world.test_kick(a.effector.first_arg, a.effector.second_arg);
    int m, o;
    EXPECT_EQ(a.BallTeammateTo(b, m), 4);
    a.BallOpponentTo(b, o);
    EXPECT_LT(m + 2, o);
}
