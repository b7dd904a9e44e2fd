// The kick chooser think_kick(target) on a crowded match state: all 21 other
// players known, the ball at the player's feet, targets at pass, long-pass
// and clearing range, and a ball lying behind the body.

#include <benchmark/benchmark.h>



#include "param/serverparam.h"
#include "bench_agent.h"

namespace {

struct KickState {
    const char* name;
    Vector ball, ball_vel, target;
};

// Own body at (10, -5) facing +x, moving slowly.
const KickState states[] = {
    {"short pass, ball ahead", Vector(10.5, -4.9), Vector(0.05, 0), Vector(22, 2)},
    {"long pass, ball ahead", Vector(10.5, -4.9), Vector(0.05, 0), Vector(38, 14)},
    {"beyond reach of a kick", Vector(10.5, -4.9), Vector(0.05, 0), Vector(52, 30)},
    {"ball behind, rolling in", Vector(9.1, -5.2), Vector(0.2, 0.05), Vector(30, -10)},
};

// One agent on the shipped parameters, built once; the formation files are
// read from the working directory, hence the repository root.
BenchPlayer& player()
{
    static BenchPlayer* p = [] {
        BenchPlayer* k = make_bench_agent(7);
        // A crowded midfield: ten team-mates and eleven opponents around.
        for (int i = 0; i < 10; ++i) {
            Player& t = k->world.teammates[i];
            t.pos = Vector(-40 + 8 * i, -25 + 5 * (i % 6));
            t.vel = Vector(0.1, 0);
            t.unum = i + 1;
        }
        for (int i = 0; i < 11; ++i) {
            Player& o = k->world.opponents[i];
            o.pos = Vector(-30 + 7 * i, 20 - 4 * (i % 7));
            o.vel = Vector(-0.1, 0.05);
            o.unum = i + 1;
        }
        return k;
    }();
    return *p;
}

void BM_ThinkKick(benchmark::State& state)
{
    const KickState& s = states[state.range(0)];
    BenchPlayer& a = player();
    a.world.self.pos = Vector(10, -5);
    a.world.self.vel = Vector(0.1, 0);
    a.world.self.angle_body = 0;
    a.world.ball.pos = s.ball;
    a.world.ball.vel = s.ball_vel;
    a.update_var();
    Vector k;
    for (auto _ : state) {
        k = a.think_kick(s.target);
        benchmark::DoNotOptimize(k);
    }
    state.SetLabel(s.name);
    state.counters["power"] = vec_length(k);
    state.counters["cycles"] = a.ball_dist(s.target);
}
BENCHMARK(BM_ThinkKick)->DenseRange(0, sizeof states / sizeof states[0] - 1);

}  // namespace
