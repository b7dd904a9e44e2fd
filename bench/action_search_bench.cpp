// The action search with the ball at the feet on crowded states: 21 other
// players known around the ball, every body direction known, in the own
// half, in midfield and in shooting range, with and without ghosts of
// opponents seen lately.

#include <benchmark/benchmark.h>

#include "bench_agent.h"
#include "team/action_search.h"
#include "team/myagent.h"

namespace {

void BM_ActionSearchCrowded(benchmark::State& state)
{
    WorldModel w = shared_bench_agent<MyAgent>().world;
    const double x = static_cast<double>(state.range(0));
    w.time = 500;
    w.self.pos = Vector(x, 0);
    w.self.vel = Vector(0.2, 0);
    w.self.angle_body = 10;
    w.ball.pos = Vector(x + 0.6, 0.1);
    w.ball.vel = Vector(0, 0);
    for (int i = 0; i < 10; ++i) {
        Player& m = w.teammates[i];
        m.pos = Vector(x - 20 + 5 * i, -24 + 5 * (i % 9));
        m.vel = Vector(0.2, 0.1);
        m.angle_body = 20.0 * i;
        m.unum = i + 2;
    }
    for (int i = 0; i < 11; ++i) {
        Player& o = w.opponents[i];
        o.pos = Vector(std::min(51.0, x + 3 + 4.5 * i), 18 - 4 * (i % 10));
        o.vel = Vector(-0.2, 0);
        o.angle_body = 180 - 15.0 * i;
        o.unum = i + 1;
    }
    OpponentMemory memory;
    if (state.range(1) != 0)
        for (int i = 0; i < 11; ++i) {
            memory.pos[i] = Vector(x - 6 + i, 8 - 1.5 * i);
            memory.time[i] = w.time - 5;
        }
    // Ghosts count only for slots the world model has dropped.
    if (state.range(1) != 0)
        for (int i = 6; i < 11; ++i) w.opponents[i].pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    AttackState s;
    Action best;
    for (auto _ : state) {
        make_attack_state(w, x + 20, s, &memory);
        search_actions(s, best);
        benchmark::DoNotOptimize(best.score);
    }
}
BENCHMARK(BM_ActionSearchCrowded)->Args({-30, 0})->Args({0, 0})->Args({30, 0})->Args({0, 1})->Args({30, 1});

}  // namespace
