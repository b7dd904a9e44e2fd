// The run planner: backward, forward and turning runs, the cycles the ball
// chase records, the bounds, dodging, the goalkeeper's reach, and a closed
// loop of chases against the world model's own physics.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"
#include "support/server_cycle.h"
#include "world/utility.h"

namespace {

// Shipped parameters: a full dash pushes 0.6 m, speeds of a run from rest
// are 0.6, 0.84, 0.936, ... towards 1.0 m per cycle; reach 1.085 m (1.2 m
// for the goalkeeper); the ball keeps 0.94 of its speed per cycle. Dashes
// may go backwards (minpower -100), as on a server that allows them.
class Chase : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        sp->minpower = -100;
    }
    // The body at the origin facing `dir` with velocity `vel`; the ball at
    // `ball` rolling with `vel_ball`; the copies refreshed.
    void set_up(double dir, Vector ball, Vector ball_vel = Vector(0, 0), Vector vel = Vector(0, 0))
    {
        a.world.self.pos = Vector(0, 0);
        a.world.self.vel = vel;
        a.world.self.angle_body = dir;
        place_ball(ball, ball_vel);
        a.update_var();
        a.effector.reset();
    }
    void expect_booked(CommandType type, double arg)
    {
        EXPECT_EQ(a.effector.type, type);
        EXPECT_NEAR(a.effector.first_arg, arg, 1e-6);
    }
};

TEST_F(Chase, BookedCommandAndRecordedCycles)
{
    struct Case {
        const char* name;
        double body;
        Vector ball, ball_vel, vel;
        CommandType type;
        double arg;
        int steps;
    };
    const Case cases[] = {
        // Within reach: no cycle needed; the dash stops level with the ball.
        {"within reach ahead", 30, polar2vector(0.5, 30), {}, {}, CMD_DASH, 0.5 / 0.006, 0},
        {"within reach behind", 30, polar2vector(-0.5, 30), {}, {}, CMD_DASH, -0.5 / 0.006, 0},
        // 10 dashes cover 9.33 m: within 1.085 m of the ball.
        {"standing ahead", 0, Vector(10, 0), {}, {}, CMD_DASH, 100, 10},
        // 3 backward dashes beat turning and 4 dashes.
        {"standing behind", 0, Vector(-3, 0), {}, {}, CMD_DASH, -100, 3},
        {"rolling into the back", 0, Vector(-6, 0), Vector(0.8, 0), {}, CMD_DASH, -100, 4},
        // One turn, then 11 dashes to cover the 10 m.
        {"standing to the side", 0, Vector(0, 10), {}, {}, CMD_TURN, 90, 12},
        // Drifting at 0.5: one turn reaches 51 degrees, two reach 141.
        {"to the side while moving", 0, Vector(0, 10), {}, Vector(0.5, 0), CMD_TURN, 180, 13},
        // Drifting backwards at 0.4, two turns reach only 160 degrees: the
        // backward run goes on, 9 dashes with the drift.
        {"running backwards, too fast to turn", 0, Vector(-10, 0), {}, Vector(-0.4, 0), CMD_DASH, -100, 9},
        // Two dashes meet a ball rolling across the heading.
        {"meets a ball rolling across", 0, Vector(1.8, -0.9), Vector(0, 0.6), {}, CMD_DASH, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(c.body, c.ball, c.ball_vel, c.vel);
        EXPECT_TRUE(a.dash_to_ball(100));
        expect_booked(c.type, c.arg);
        EXPECT_EQ(a.my_ball_steps, c.steps);
    }

    // Where dashes stop at zero power there is no backward run: the player
    // turns round first.
    sp->minpower = 0;
    set_up(0, Vector(-3, 0));
    EXPECT_TRUE(a.dash_to_ball(100));
    EXPECT_EQ(a.effector.type, CMD_TURN);
    EXPECT_GT(a.my_ball_steps, 3);
}

TEST_F(Chase, GoalkeeperReachesSooner)
{
    set_up(0, Vector(9.5, 0));
    ASSERT_TRUE(a.dash_to_ball(100));
    EXPECT_EQ(a.my_ball_steps, 10);  // 9 dashes leave it 1.17 m away

    a.goalie = true;
    set_up(0, Vector(9.5, 0));
    ASSERT_TRUE(a.dash_to_ball(100));
    EXPECT_EQ(a.my_ball_steps, 9);
}

TEST_F(Chase, BlockedRunStepsAroundAndCountsFiveMore)
{
    place(a.world.opponents[3], Vector(3, 0));
    set_up(0, Vector(10, 0));
    ASSERT_TRUE(a.dash_to_ball(100));
    expect_booked(CMD_TURN, std::asin(0.6 / 3) * RAD2DEG);
    EXPECT_EQ(a.my_ball_steps, 15);
}

TEST_F(Chase, NothingBookedWhenTheBallIsLost)
{
    struct Case {
        const char* name;
        Vector ball, ball_vel;
    };
    const Case cases[] = {
        {"rolling out over the goal line", Vector(60, 0), Vector(3, 0)},
        {"rolling out over the touch line", Vector(0, 45), Vector(0, 2)},
        {"unknown", Vector(UNKNOWN_POS, UNKNOWN_POS), Vector(UNKNOWN_POS, UNKNOWN_POS)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(0, c.ball, c.ball_vel);
        EXPECT_FALSE(a.dash_to_ball(100));
        EXPECT_EQ(a.effector.type, CMD_NONE);
        EXPECT_EQ(a.my_ball_steps, 500);
        EXPECT_FALSE(a.dash_to(c.ball, c.ball_vel, 100));
        EXPECT_EQ(a.effector.type, CMD_NONE);
    }
}

// A chase that cannot end (no power, the ball out of reach) gives up.
TEST_F(Chase, RunWithoutPowerEnds)
{
    set_up(0, Vector(10, 0));
    EXPECT_FALSE(a.dash_to_ball(0));
    EXPECT_EQ(a.effector.type, CMD_NONE);
}

// A moving point is chased like the ball, but the dash is trimmed for the
// ball, and nothing is recorded.
TEST_F(Chase, DashToAPointAimsTheDashAtTheBall)
{
    set_up(30, polar2vector(0.3, 30) + polar2vector(0.2, 120));
    EXPECT_TRUE(a.dash_to(polar2vector(10, 30), Vector(0, 0), 100));
    expect_booked(CMD_DASH, 0.3 / 0.006);
    EXPECT_EQ(a.my_ball_steps, 500);

    a.effector.reset();
    EXPECT_TRUE(a.dash_to(Vector(0, 10), Vector(0.1, 0), 100));
    EXPECT_EQ(a.effector.type, CMD_TURN);
}

// ---------------------------------------------------------------------------
// Closed loop: the chase is run cycle after cycle against the world model's
// physics until the ball is within reach.

struct Start {
    double body;
    Vector ball, ball_vel;
};

struct Outcome {
    int recorded;  // my_ball_steps of the first call; -1 when it booked nothing
    int cycles;    // until the ball was within reach; -1 when the chase stopped
};

// The body still at the origin.
Outcome chase_closed_loop(peer::SkillAgent& a, const Start& st)
{
    WorldModel& w = a.world;
    w.play_mode = PM_PlayOn;
    w.time = 100;
    w.self.pos = Vector(0, 0);
    w.self.vel = Vector(0, 0);
    w.self.angle_body = st.body;
    w.stamina = sp->stamina_max;
    w.ball.pos = st.ball;
    w.ball.vel = st.ball_vel;
    w.ball.decay = sp->ball_decay;
    double reach = a.goalie ? sp->catchable_area_l : sp->kickable_area;

    Outcome out{-1, -1};
    for (int cycle = 0; cycle < 200; ++cycle) {
        if (vec_length(w.ball.pos - w.self.pos) <= reach) {
            out.cycles = cycle;
            return out;
        }
        a.update_var();
        if (!a.dash_to_ball(100)) return out;
        if (cycle == 0) out.recorded = a.my_ball_steps;
        server_cycle(a);
    }
    return out;
}

// Balls around the player at 1.5 to 40 m, standing or rolling in 8
// directions at 0.6 to 2 m per cycle; the body facing three ways.
std::vector<Start> chase_grid()
{
    std::vector<Start> grid;
    for (double body : {0.0, 100.0, -135.0})
        for (double d : {1.5, 3.0, 8.0, 15.0, 25.0, 40.0})
            for (int at = 0; at < 360; at += 45) {
                Vector ball = polar2vector(d, at);
                grid.push_back(Start{body, ball, Vector(0, 0)});
                for (double speed : {0.6, 1.2, 2.0})
                    for (int heading = 0; heading < 360; heading += 45)
                        grid.push_back(Start{body, ball, polar2vector(speed, heading)});
            }
    return grid;
}

TEST_F(Chase, ClosedLoopReachesTheBallWithinTheRecordedCycles)
{
    const std::vector<Start> grid = chase_grid();
    // With backward dashes, and without them as on today's server.
    for (double minpower : {-100.0, 0.0}) {
    sp->minpower = minpower;
    int chases = 0, refused = 0, on_time = 0, early = 0, most_early = 0, late = 0, most_late = 0, very_late = 0;
    for (bool goalie : {false, true}) {
        a.goalie = goalie;
        for (const Start& st : grid) {
            Outcome o = chase_closed_loop(a, st);
            ++chases;
            std::ostringstream what;
            what << "minpower " << minpower << ", " << (goalie ? "goalkeeper" : "field player") << " facing " << st.body << ", ball at " << st.ball.x
                 << "," << st.ball.y << " rolling " << st.ball_vel.x << "," << st.ball_vel.y;
            if (o.recorded < 0) {
                // Only a ball that comes to rest beyond the bounds is refused.
                Vector rest = st.ball + st.ball_vel / (1 - sp->ball_decay);
                EXPECT_FALSE(std::fabs(rest.x) < 67.5 && std::fabs(rest.y) < 49.0) << what.str();
                ++refused;
                continue;
            }
            ASSERT_GE(o.cycles, 0) << "chase given up: " << what.str();
            // What the runs leave out (reaching the ball during the turns, or
            // before the run has covered the distance) only adds cycles. A fast
            // ball passing at the edge of the reach can cost two more: the dash
            // aims at the ball's next position and overshoots.
            int over = o.cycles - o.recorded;
            if (over > 2) {
                std::printf("late by %d: %s\n", over, what.str().c_str());
                ++very_late;
            }
            on_time += over == 0;
            early += over < 0;
            late += over > 0;
            if (-over > most_early) most_early = -over;
            if (over > most_late) most_late = over;
        }
    }
    std::printf("closed loop, minpower %g: %d chases, %d refused (ball out of bounds), %d on time, %d early "
                "(by up to %d), %d late (by up to %d)\n",
                minpower, chases, refused, on_time, early, most_early, late, most_late);
    // Without backward dashes, a fast ball shot straight at a player that
    // faces across its path can slip by: the forward run steps away from
    // where it passes, and the chase after it is long (one such case in the
    // grid). With them, no chase is more than 2 cycles late.
    EXPECT_LE(very_late, minpower < 0 ? 0 : chases / 1000);
    }
}

}  // namespace
