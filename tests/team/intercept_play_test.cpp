// The modern play's interception against the physics: the cycle the table
// predicts for the agent is the cycle its own run, stepped by the world
// model, has the ball within reach.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "param/serverparam.h"
#include "support/server_cycle.h"
#include "team/agent_fixture.h"
#include "world/utility.h"

namespace {

struct Start {
    double body;
    Vector self_vel;
    Vector ball, ball_vel;
};

// Cycles until the ball is within reach, running intercept_play every
// cycle; -1 when the run stopped or took too long.
int run_closed_loop(MyAgent& a, const Start& st)
{
    WorldModel& w = a.world;
    w.play_mode = PM_PlayOn;
    w.time = 100;
    w.self.pos = Vector(0, 0);
    w.self.vel = st.self_vel;
    w.self.angle_body = st.body;
    w.stamina = sp->stamina_max;
    w.ball.pos = st.ball;
    w.ball.vel = st.ball_vel;
    w.ball.decay = sp->ball_decay;
    for (int cycle = 0; cycle < 80; ++cycle) {
        if (vec_length(w.ball.pos - w.self.pos) <= sp->kickable_area) return cycle;
        a.update_var();
        a.effector.reset();
        if (!a.intercept_play()) return -1;
        server_cycle(a);
    }
    return -1;
}

class InterceptPlay : public AgentTest {
protected:
    void SetUp() override { start("(init l 7 play_on)", {"-P", "modern"}); }
};

TEST_F(InterceptPlay, TablePredictsTheCycleTheRunReachesTheBall)
{
    // Balls 2 to 30 m off in 8 directions, standing or rolling in 8
    // directions at 0.8 to 2.4 m a cycle; the body facing three ways, at
    // rest or running; two body types.
    std::vector<Start> grid;
    for (double body : {0.0, 100.0, -150.0})
        for (Vector vel : {Vector(0, 0), Vector(0.6, 0)})
            for (double d : {2.0, 6.0, 15.0, 30.0})
                for (int at = 0; at < 360; at += 45) {
                    Vector ball = polar2vector(d, at);
                    grid.push_back(Start{body, vel, ball, Vector(0, 0)});
                    for (double speed : {0.8, 1.6, 2.4})
                        for (int heading = 0; heading < 360; heading += 45)
                            grid.push_back(Start{body, vel, ball, polar2vector(speed, heading)});
                }

    PlayerType fast = sp->base_type;
    fast.player_speed_max = 1.15;
    fast.dash_power_rate = 0.0068;
    fast.player_decay = 0.48;
    fast.inertia_moment = 7;
    for (int type = 0; type < 2; ++type) {
        sp->apply_type(type == 0 ? sp->base_type : fast);
        a.world.self.decay = sp->player_decay;
        int runs = 0, exact = 0, within1 = 0, late = 0, worst = 0, never = 0;
        for (const Start& st : grid) {
            a.world.self.pos = Vector(0, 0);
            a.world.self.vel = st.self_vel;
            a.world.self.angle_body = st.body;
            a.world.stamina = sp->stamina_max;
            place_ball(st.ball, st.ball_vel);
            a.world.ball.decay = sp->ball_decay;
            a.update_var();
            int predicted = a.intercept.self_cycle;
            if (predicted >= INTERCEPT_NEVER) {
                ++never;
                continue;
            }
            int got = run_closed_loop(a, st);
            std::ostringstream what;
            what << "type " << type << ", body " << st.body << ", vel " << st.self_vel.x << ", ball " << st.ball.x
                 << "," << st.ball.y << " rolling " << st.ball_vel.x << "," << st.ball_vel.y;
            ASSERT_GE(got, 0) << "run gave up: " << what.str();
            ++runs;
            int off = got - predicted;
            exact += off == 0;
            within1 += std::abs(off) <= 1;
            late += off > 1;
            if (std::abs(off) > std::abs(worst)) worst = off;
            if (off > 2) std::printf("late by %d: %s\n", off, what.str().c_str());
        }
        std::printf("type %d: %d runs, %d exact, %d within a cycle, %d late by more, worst %+d, %d beyond the horizon\n",
                    type, runs, exact, within1, late, worst, never);
        // The margin stated: 99 runs in 100 within a cycle of the table, and
        // at most one in 200 later by more than two cycles (a fast ball
        // passing at the edge of the reach, missed by a few centimetres).
        EXPECT_GE(within1 * 100, runs * 99) << "type " << type;
        EXPECT_LE(late * 200, runs) << "type " << type;
    }
    sp->apply_type(sp->base_type);
    a.world.self.decay = sp->player_decay;
}

}  // namespace
