// One whole decision cycle (world comm, think, execute with the link in
// dry-run) of the team's player: on the states a recorded real player went
// through, and with the ball at the feet in a crowded midfield, where the
// kick searches run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_agent.h"
#include "team/myagent.h"

namespace {

MyAgent& agent() { return shared_bench_agent<MyAgent>(); }

// The play the benchmark's argument names: 0 the classic, 1 the modern.
void choose_play(MyAgent& a, int64_t which)
{
    a.play = which == 0 ? Play::Classic : Play::Modern;
    a.newer_kicks = a.play == Play::Modern;
}

double decide_us(MyAgent& a, const WorldModel& w)
{
    using clock = std::chrono::steady_clock;
    a.world = w;
    a.effector.reset();
    auto t0 = clock::now();
    a.sigalrm_handler();
    return std::chrono::duration<double, std::micro>(clock::now() - t0).count();
}

void BM_DecisionOnRecordedStates(benchmark::State& state)
{
    MyAgent& a = agent();
    static const std::vector<WorldModel> states = recorded_states(a, true);
    choose_play(a, state.range(0));
    if (states.empty()) {
        state.SkipWithError("no recorded states");
        return;
    }
    // Median and worst over the states, each the fastest of five runs.
    std::vector<double> per_state;
    for (const WorldModel& w : states) {
        double best = 1e18;
        for (int r = 0; r < 5; ++r) best = std::min(best, decide_us(a, w));
        per_state.push_back(best);
    }
    std::sort(per_state.begin(), per_state.end());
    size_t i = 0;
    for (auto _ : state) {
        a.world = states[i];
        a.effector.reset();
        a.sigalrm_handler();
        i = (i + 1) % states.size();
    }
    state.counters["states"] = static_cast<double>(states.size());
    state.counters["median_us"] = per_state[per_state.size() / 2];
    state.counters["worst_us"] = per_state.back();
}
BENCHMARK(BM_DecisionOnRecordedStates)->Arg(0)->Arg(1);

// The ball at the feet in a crowded midfield: 21 players known, the kick
// searches decide (a forward kick in the own half, a through pass beyond).
void BM_DecisionWithTheBallAtTheFeet(benchmark::State& state)
{
    MyAgent& a = agent();
    const double x = static_cast<double>(state.range(0));
    choose_play(a, state.range(1));
    WorldModel w = a.world;
    w.play_mode = PM_PlayOn;
    w.time = 500;
    w.self.pos = Vector(x, 0);
    w.self.vel = Vector(0, 0);
    w.self.angle_body = 0;
    w.self.angle_neck = 0;
    w.ball.pos = Vector(x + 0.5, 0.1);
    w.ball.vel = Vector(0, 0);
    w.ball.decay = sp->ball_decay;
    for (int i = 0; i < 10; ++i) {
        Player& t = w.teammates[i];
        t.pos = Vector(x - 30 + 6 * i, -25 + 5 * (i % 6));
        t.vel = Vector(0, 0);
        t.decay = sp->player_decay;
        t.unum = i + 1;
    }
    for (int i = 0; i < 11; ++i) {
        Player& o = w.opponents[i];
        o.pos = Vector(x + 4 + 4 * i, -20 + 4 * (i % 8));
        o.vel = Vector(0, 0);
        o.decay = sp->player_decay;
        o.unum = i + 1;
    }
    for (auto _ : state) {
        a.world = w;
        a.effector.reset();
        a.sigalrm_handler();
    }
}
BENCHMARK(BM_DecisionWithTheBallAtTheFeet)->Args({-10, 0})->Args({10, 0})->Args({-10, 1})->Args({10, 1});

}  // namespace
