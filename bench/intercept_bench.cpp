// The interception table, computed once a cycle for every known player: on
// the states a recorded real player went through, and on a crowded state
// with all 21 other players known around a rolling ball.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_agent.h"
#include "skills/intercept.h"
#include "team/myagent.h"

namespace {

void BM_InterceptTableOnRecordedStates(benchmark::State& state)
{
    MyAgent& a = shared_bench_agent<MyAgent>();
    static const std::vector<WorldModel> states = recorded_states(a, false);
    if (states.empty()) {
        state.SkipWithError("no recorded states");
        return;
    }
    InterceptTable t;
    size_t i = 0;
    for (auto _ : state) {
        compute_intercept_table(states[i], false, t);
        benchmark::DoNotOptimize(t.self_cycle);
        i = (i + 1) % states.size();
    }
    state.counters["states"] = static_cast<double>(states.size());
}
BENCHMARK(BM_InterceptTableOnRecordedStates);

// 22 players within 30 m of a ball rolling across midfield, every body
// direction known, so that every runner needs its turn count: the most a
// cycle's table costs.
void BM_InterceptTableCrowded(benchmark::State& state)
{
    WorldModel w = shared_bench_agent<MyAgent>().world;
    w.self.pos = Vector(-10, 5);
    w.self.vel = Vector(0.3, 0);
    w.self.angle_body = 30;
    w.ball.pos = Vector(0, 0);
    w.ball.vel = Vector(1.2, 0.8);
    for (int i = 0; i < 10; ++i) {
        Player& m = w.teammates[i];
        m.pos = Vector(-25 + 5 * i, -20 + 4 * (i % 9));
        m.vel = Vector(0.2, 0.1);
        m.angle_body = 20.0 * i;
        m.unum = i + 1;
    }
    for (int i = 0; i < 11; ++i) {
        Player& o = w.opponents[i];
        o.pos = Vector(-20 + 4.5 * i, 18 - 3.5 * (i % 10));
        o.vel = Vector(-0.2, 0);
        o.angle_body = 180 - 15.0 * i;
        o.unum = i + 1;
    }
    InterceptTable t;
    for (auto _ : state) {
        compute_intercept_table(w, false, t);
        benchmark::DoNotOptimize(t.self_cycle);
    }
}
BENCHMARK(BM_InterceptTableCrowded);

}  // namespace
