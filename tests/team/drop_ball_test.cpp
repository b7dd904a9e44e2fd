// The set-up for the referee's drop ball after a kick-off the other team
// leaves untaken: who waits where, the run round the circle, and the pass.
#include <cmath>
#include <string>

#include "param/playertype.h"
#include "param/serverparam.h"
#include "team/agent_fixture.h"
#include "world/utility.h"

namespace {

TEST(DropWaypoint, StraightWhenClearOfTheCircleElseRoundIt)
{
    const Vector ball(0, 0);
    // Clear of the circle: straight to the spot.
    Vector w = drop_waypoint(Vector(-0.5, 9.6), Vector(-0.5, 12), ball);
    EXPECT_NEAR(w.x, -0.5, 1e-9);
    EXPECT_NEAR(w.y, 12, 1e-9);
    w = drop_waypoint(Vector(-20, 5), Vector(-9.3, 0), ball);
    EXPECT_NEAR(w.x, -9.3, 1e-9);

    // From the left forward's place to behind the ball the straight run
    // crosses the circle: 45 degrees round it, on the near side.
    w = drop_waypoint(Vector(0, -9.7), Vector(-9.3, 0), ball);
    EXPECT_NEAR(vec_length(w - ball), 12.5, 1e-9);
    EXPECT_NEAR(vec_dir(w - ball), -135, 1e-9);
    // Less than 45 degrees round: straight round to the spot's direction.
    w = drop_waypoint(Vector(8, 5), Vector(9.5, -2), ball);
    EXPECT_NEAR(vec_length(w - ball), 12.5, 1e-9);
    EXPECT_NEAR(vec_dir(w - ball), vec_dir(Vector(9.5, -2)), 1e-9);
}

class DropBall : public AgentTest {
protected:
    int saved_drop_time = 0;

    void SetUp() override
    {
        AgentTest::SetUp();
        saved_drop_time = sp->drop_ball_time;
    }
    void TearDown() override { sp->drop_ball_time = saved_drop_time; }

    // Our player number unum, left side, in the other team's kick-off that
    // began `waited` cycles ago, with the ball on the centre spot.
    void kick_off_waited(int unum, int waited, int drop_time = 100)
    {
        start(("(init l " + std::to_string(unum) + " play_on)").c_str());
        sp->drop_ball_time = drop_time;
        a.world.time = 200;
        a.world.play_mode = PM_KickOff_R;
        a.mode_seen = PM_KickOff_R;
        a.mode_since = 200 - waited;
        a.awaiting_drop = false;
        place_ball(Vector(0, 0));
    }
};

TEST_F(DropBall, TheLedPassReachesTheRunTargetWhenTheRunnerDoes)
{
    struct Case {
        const char* what;
        Vector runner;
        double run_speed;
        int cycles;  // the runner's to (28, 0), rounded up
    } cases[] = {
        {"the receiver on its way after the drop", {10, 6}, 0.9, 22},
        {"a faster receiver", {10, 6}, 1.2, 16},
        {"a receiver at its target", {28, 0}, 1.0, 1},
    };
    const Vector ball(0, 0), target(28, 0);
    for (const Case& c : cases) {
        double speed = lead_pass_speed(ball, c.runner, target, c.run_speed);
        // Roll the ball: it covers the 28 m in exactly the runner's cycles.
        double rolled = 0, v = speed;
        int n = 0;
        while (rolled < 28 - 1e-9 && n < 100) {
            rolled += v;
            v *= sp->ball_decay;
            ++n;
        }
        EXPECT_EQ(n, c.cycles) << c.what;
        EXPECT_NEAR(rolled, 28, 1e-9) << c.what;
    }
    EXPECT_LT(lead_pass_speed(ball, Vector(10, 6), target, 0), 0);
}

TEST_F(DropBall, TheFasterForwardReceivesByKnownTypesElseTheRightOne)
{
    player_types.clear();
    int types[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(drop_receiver(types), 11);

    PlayerType slow = default_player_type();
    slow.id = 1;
    slow.dash_power_rate = 0.0045;  // tops out at 0.75 m a cycle
    PlayerType fast = default_player_type();
    fast.id = 2;
    fast.player_speed_max = 1.2;
    player_types.types[1] = slow;
    player_types.types[2] = fast;
    player_types.known[1] = player_types.known[2] = true;
    struct Case {
        int left, right, receiver;
    } cases[] = {
        {2, 1, 10}, {1, 2, 11}, {2, 2, 11}, {2, -1, 11}, {2, 5, 11},  // 5: never announced
    };
    for (const Case& c : cases) {
        types[10] = c.left;
        types[11] = c.right;
        EXPECT_EQ(drop_receiver(types), c.receiver) << c.left << " " << c.right;
    }
    // The faster left forward waits on its own wing, the right one behind
    // the ball; every other team-mate is as slow as the right forward, so
    // that the types leave the forwards where they are.
    auto left_forward_fast = [&]() {
        for (int u = 2; u <= 11; ++u) a.world.mate_type[u] = 1;
        a.world.mate_type[10] = 2;
        a.update_role();
    };
    kick_off_waited(10, 60);
    left_forward_fast();
    EXPECT_NEAR(a.drop_spot().x, -0.5, 1e-9);
    EXPECT_NEAR(a.drop_spot().y, -9.6, 1e-9);
    kick_off_waited(11, 60);
    left_forward_fast();
    EXPECT_NEAR(a.drop_spot().x, -9.3, 1e-9);
    player_types.clear();
}

TEST_F(DropBall, TheForwardsSetOffOnlyInAStalledKickOff)
{
    struct Case {
        int mode, waited, drop_time;
        bool stalled;
    } cases[] = {
        {PM_KickOff_R, 10, 100, true},   // 90 cycles before the drop
        {PM_KickOff_R, 9, 100, false},
        {PM_KickOff_R, 100, 0, false},   // a referee that never drops
        {PM_KickOff_L, 80, 100, false},  // the own kick-off
        {PM_FreeKick_R, 80, 100, false},
    };
    for (const Case& c : cases) {
        kick_off_waited(10, c.waited, c.drop_time);
        a.world.play_mode = c.mode;
        a.mode_seen = c.mode;
        a.world.self.pos = Vector(-0.3, -9.7);
        EXPECT_EQ(a.kick_off_stalled(), c.stalled) << c.mode << " " << c.waited;
        decide();
        EXPECT_EQ(std::string(a.booked_by) == "to_drop_spot", c.stalled) << c.mode << " " << c.waited;
        EXPECT_EQ(a.awaiting_drop, c.stalled) << c.mode << " " << c.waited;
    }
}

TEST_F(DropBall, TheTakerWaitsBehindTheBallTheReceiverTurnsToItsRun)
{
    kick_off_waited(10, 60);
    a.world.self.pos = Vector(-9.3, 0.2);
    EXPECT_EQ(decide(), CMD_TURN);
    EXPECT_STREQ(a.booked_by, "await_drop");

    kick_off_waited(11, 60);
    a.world.self.pos = Vector(-0.6, 9.5);
    EXPECT_EQ(decide(), CMD_TURN);
    EXPECT_STREQ(a.booked_by, "await_drop");
    // Towards (28, 0), about 19 degrees to the right of +x.
    EXPECT_LT(a.effector.first_arg, -10);

    EXPECT_NEAR(a.drop_spot().y, 9.6, 1e-9);

    // The run ahead stops short of the offside line.
    a.offside_x = 20;
    EXPECT_NEAR(a.drop_run_target().x, 18, 1e-9);

    // Every other field player keeps its place and the ball for the taker.
    kick_off_waited(7, 60);
    a.world.self.pos = Vector(-9.6, 5.8);
    decide();
    EXPECT_STRNE(a.booked_by, "await_drop");
    EXPECT_TRUE(a.awaiting_drop);
}

TEST_F(DropBall, InTheLastCyclesBeforeTheDropTheForwardsDashOff)
{
    // The taker (10) behind the ball facing it, the receiver (11) at its
    // place turned to its run, 19 degrees to the right of +x.
    struct Case {
        const char* what;
        int unum, waited;
        double body;
        int forbid_offside;
        bool dash;
    } cases[] = {
        {"taker, three cycles before", 10, 97, 0, 1, true},
        {"taker, four cycles before", 10, 96, 0, 1, false},
        {"taker, turned away", 10, 98, 30, 1, false},
        {"taker, no kick-off offside", 10, 99, 0, 0, true},
        {"receiver, three cycles before", 11, 97, -18.9, 1, true},
        {"receiver, four cycles before", 11, 96, -18.9, 1, false},
        {"receiver, not yet turned", 11, 98, 0, 1, false},
        // Over the halfway line the referee would put it anywhere in the own half.
        {"receiver, no kick-off offside", 11, 99, -18.9, 0, false},
    };
    // Its own model carries it forward with each dash until the next sight
    // shows it back at the edge: 1.5 m off its place it still dashes on.
    kick_off_waited(10, 98);
    a.world.self.pos = Vector(-7.8, 0);
    a.world.self.angle_body = 0;
    EXPECT_EQ(decide(), CMD_DASH);
    EXPECT_STREQ(a.booked_by, "drop_start");
    const int saved_forbid = sp->forbid_kick_off_offside;
    for (const Case& c : cases) {
        kick_off_waited(c.unum, c.waited);
        sp->forbid_kick_off_offside = c.forbid_offside;
        a.world.self.pos = c.unum == 10 ? Vector(-9.3, 0) : Vector(-0.5, 9.6);
        a.world.self.angle_body = c.body;
        CommandType got = decide();
        if (c.dash) {
            EXPECT_EQ(got, CMD_DASH) << c.what;
            EXPECT_EQ(a.effector.first_arg, sp->maxpower) << c.what;
            EXPECT_STREQ(a.booked_by, "drop_start") << c.what;
        } else {
            EXPECT_STREQ(a.booked_by, "await_drop") << c.what;
        }
    }
    sp->forbid_kick_off_offside = saved_forbid;
}

TEST_F(DropBall, AfterTheDropTheTakerPassesAheadAndTheReceiverRuns)
{
    // In play, straight after the drop.
    auto dropped = [&](int unum, Vector self) {
        kick_off_waited(unum, 60);
        a.world.self.pos = self;
        decide();
        a.world.play_mode = PM_PlayOn;
        a.world.time = 201;
    };

    dropped(10, Vector(-9.3, 0));
    EXPECT_EQ(decide(), CMD_DASH);
    EXPECT_STREQ(a.booked_by, "drop_chase");
    // Far from it, the taker runs for the spot, where the ball lies, not for
    // the noise of its sighting, which would turn it aside.
    a.world.self.pos = Vector(-8.97, 0.52);
    a.world.self.angle_body = -3.3;
    place_ball(Vector(-0.4, -1.2));
    EXPECT_EQ(decide(), CMD_DASH);
    EXPECT_STREQ(a.booked_by, "drop_chase");
    place_ball(Vector(0, 0));
    a.world.self.pos = Vector(-0.6, 0);
    EXPECT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "drop_pass");
    EXPECT_LT(std::fabs(a.effector.second_arg), 10);

    dropped(11, Vector(-0.6, 9.5));
    a.world.self.angle_body = -19;
    EXPECT_EQ(decide(), CMD_DASH);
    EXPECT_STREQ(a.booked_by, "drop_run");
    // The receiver runs on while the pass is on its way, and leaves its run
    // to the usual play once the ball is near or it is at its target.
    a.world.self.pos = Vector(10, 6);
    place_ball(Vector(3, 0), Vector(2.2, 0));
    EXPECT_EQ(decide(), CMD_DASH);
    EXPECT_STREQ(a.booked_by, "drop_run");
    // Its target stays where the drop put it, not ahead of the rolling ball.
    EXPECT_NEAR(a.drop_run_target().x, 28, 1e-9);
    EXPECT_NEAR(a.drop_run_target().y, 0, 1e-9);
    place_ball(Vector(8, 5), Vector(1.2, 0));
    decide();
    EXPECT_FALSE(a.awaiting_drop);
    EXPECT_STRNE(a.booked_by, "drop_run");
    dropped(11, Vector(-0.6, 9.5));
    a.world.self.pos = Vector(27.8, 0.3);
    decide();
    EXPECT_FALSE(a.awaiting_drop);
    // The taker plays on as soon as its pass is on its way.
    dropped(10, Vector(-9.3, 0));
    a.world.self.pos = Vector(0, 0);
    place_ball(Vector(3, 0), Vector(2.2, 0));
    decide();
    EXPECT_FALSE(a.awaiting_drop);

    // A receiver the taker sees, of a known type: the pass is timed to its run.
    dropped(10, Vector(-9.3, 0));
    player_types.clear();
    player_types.types[0] = default_player_type();
    player_types.known[0] = true;
    for (int u = 2; u <= 11; ++u) a.world.mate_type[u] = 0;
    a.update_role();
    Player& receiver = a.world.teammates[3];
    place(receiver, Vector(8, 7));
    receiver.unum = 11;
    a.world.self.pos = Vector(-0.6, 0);
    a.update_var();
    double speed = lead_pass_speed(a.ball_pos, receiver.pos, a.drop_run_target(), top_speed(default_player_type()));
    a.effector.reset();
    ASSERT_TRUE(a.multi_kick(a.drop_run_target(), speed));
    const double want_power = a.effector.first_arg, want_dir = a.effector.second_arg;
    EXPECT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "drop_pass");
    EXPECT_NEAR(a.effector.first_arg, want_power, 1e-9);
    EXPECT_NEAR(a.effector.second_arg, want_dir, 1e-9);

    // Out of sight, the receiver's remembered place is its spot from before
    // the drop; 10 cycles after the drop its run has taken it 10 cycles'
    // way towards the target, and the pass is timed from there: quicker
    // than one timed from the spot.
    const double run_speed = top_speed(default_player_type());
    place(receiver, Vector(-0.5, 9.6));
    receiver.unseen_count = 3;
    a.world.time = 211;
    const Vector spot(-0.5, 9.6), target = a.drop_run_target();
    const Vector ran = spot + (target - spot) * (10 * run_speed / vec_length(target - spot));
    speed = lead_pass_speed(a.ball_pos, ran, target, run_speed);
    EXPECT_GT(speed, lead_pass_speed(a.ball_pos, spot, target, run_speed) + 0.2);
    a.effector.reset();
    ASSERT_TRUE(a.multi_kick(target, speed));
    const double ran_power = a.effector.first_arg;
    EXPECT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "drop_pass");
    EXPECT_NEAR(a.effector.first_arg, ran_power, 1e-9);
    for (int u = 2; u <= 11; ++u) a.world.mate_type[u] = -1;
    player_types.clear();

    // A team-mate nearer to the ball than the taker leaves it to the taker.
    dropped(8, Vector(-8, 2));
    decide();
    EXPECT_STRNE(a.booked_by, "chase");
    EXPECT_TRUE(a.awaiting_drop);
    // ... but not for long: the set-up ends 45 cycles after the drop.
    a.world.time = 201 + 46;
    decide();
    EXPECT_FALSE(a.awaiting_drop);
}

}  // namespace
