// The direction searches of the strong kicks on a crowded match state: all
// 21 other players known and standing, the ball resting at the player's
// feet. Each iteration is one whole call, search and fallback, as the
// in-play decision makes it; the label names the command it booked.

#include <benchmark/benchmark.h>



#include "param/serverparam.h"
#include "bench_agent.h"

namespace {

// Both teams in a 4-4-2 with the ball near the middle: the opponents
// defend their half, the team-mates push up behind the ball.
const Vector mates[10] = {{-35, -15}, {-35, 15}, {-30, -5}, {-30, 5}, {-10, -20},
                          {-12, 20},  {-5, -5},  {8, 18},   {20, -8}, {22, 6}};
const Vector opps[11] = {{50, 0},  {35, -18}, {33, -6}, {34, 6}, {36, 18}, {18, -20},
                         {15, -6}, {14, 7},   {17, 19}, {6, -2}, {8, 10}};

// One agent on the shipped parameters, built once; the formation files are
// read from the working directory, hence the repository root.
BenchPlayer& agent()
{
    static BenchPlayer* p = [] {
        BenchPlayer* a = make_bench_agent(6);
        for (int i = 0; i < 10; ++i) {
            a->world.teammates[i].pos = mates[i];
            a->world.teammates[i].vel = Vector(0, 0);
            a->world.teammates[i].decay = sp->player_decay;
        }
        for (int i = 0; i < 11; ++i) {
            a->world.opponents[i].pos = opps[i];
            a->world.opponents[i].vel = Vector(0, 0);
            a->world.opponents[i].decay = sp->player_decay;
        }
        return a;
    }();
    return *p;
}

// The agent at `at` facing +x with the ball resting 0.5 m ahead.
BenchPlayer& ready(Vector at)
{
    BenchPlayer& a = agent();
    a.world.self.pos = at;
    a.world.self.vel = Vector(0, 0);
    a.world.self.angle_body = 0;
    a.world.self.angle_neck = 0;
    a.world.ball.pos = at + Vector(0.5, 0);
    a.world.ball.vel = Vector(0, 0);
    a.world.ball.decay = sp->ball_decay;
    a.update_var();
    return a;
}

void label(benchmark::State& state, const BenchPlayer& a)
{
    char text[64];
    snprintf(text, sizeof text, "booked %d %.1f %.1f", a.effector.type, a.effector.first_arg, a.effector.second_arg);
    state.SetLabel(text);
}

template <class Call>
void run(benchmark::State& state, Vector at, Call call)
{
    BenchPlayer& a = ready(at);
    for (auto _ : state) {
        a.effector.reset();
        benchmark::DoNotOptimize(call(a));
    }
    label(state, a);
}

const Vector MIDFIELD(2, 3);
// Out on the wing the cone ahead of the ball is free, so the pass searches
// run in full.
const Vector WING(0, -30);
const Vector DEFENCE(-28, -12);
const Vector T(52.5, 0);

void BM_StrongForward(benchmark::State& s) { run(s, MIDFIELD, [](BenchPlayer& a) { return a.StrongForward(T, 100); }); }
void BM_StrongPass2(benchmark::State& s) { run(s, WING, [](BenchPlayer& a) { return a.StrongPass2(T, 100); }); }
void BM_ZelvaroDribble(benchmark::State& s) { run(s, WING, [](BenchPlayer& a) { return a.ZelvaroDribble(T, 100); }); }
void BM_StrongKick(benchmark::State& s) { run(s, MIDFIELD, [](BenchPlayer& a) { return a.StrongKick(); }); }
void BM_StrongClear(benchmark::State& s)
{
    run(s, DEFENCE, [](BenchPlayer& a) { return a.StrongClear(a.ball_pos + Vector(30, -20), 100); });
}

}  // namespace

BENCHMARK(BM_StrongForward);
BENCHMARK(BM_StrongPass2);
BENCHMARK(BM_ZelvaroDribble);
BENCHMARK(BM_StrongKick);
BENCHMARK(BM_StrongClear);
