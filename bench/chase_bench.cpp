// The ball chase planner (dash_to_ball) on a few match-like states: a ball
// rolling near, at mid range, far away, and into the player's back.

#include <benchmark/benchmark.h>



#include "param/serverparam.h"
#include "bench_agent.h"

namespace {

struct ChaseState {
    const char* name;
    double body;
    Vector vel, ball, ball_vel;
};

const ChaseState states[] = {
    {"near, rolling slowly", 30, Vector(0.3, 0.1), Vector(2.5, 1.5), Vector(-0.3, 0.2)},
    {"mid range, rolling across", 0, Vector(0, 0), Vector(6, 10), Vector(1.0, -0.6)},
    {"far, rolling away", -30, Vector(0.3, -0.1), Vector(22, -20), Vector(1.2, 0.4)},
    {"behind, rolling into the back", 0, Vector(0.2, 0), Vector(-6, 0.5), Vector(0.9, 0)},
};

// One agent on the shipped parameters, built once; the formation files are
// read from the working directory, hence the repository root.
BenchPlayer& player()
{
    static BenchPlayer* p = make_bench_agent(7);
    return *p;
}

void BM_DashToBall(benchmark::State& state)
{
    const ChaseState& s = states[state.range(0)];
    BenchPlayer& a = player();
    a.world.self.pos = Vector(0, 0);
    a.world.self.vel = s.vel;
    a.world.self.angle_body = s.body;
    a.world.ball.pos = s.ball;
    a.world.ball.vel = s.ball_vel;
    a.update_var();
    for (auto _ : state) {
        a.effector.reset();
        benchmark::DoNotOptimize(a.dash_to_ball(100));
        benchmark::DoNotOptimize(a.my_ball_steps);
    }
    state.SetLabel(s.name);
    state.counters["cycles"] = a.my_ball_steps;
    state.counters["command"] = a.effector.type;
}
BENCHMARK(BM_DashToBall)->DenseRange(0, sizeof states / sizeof states[0] - 1);

}  // namespace
