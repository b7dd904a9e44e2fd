// The per-cycle update of the skill layer (update_var): the copies of the own
// and ball state, the offside line and the eleven formation targets, on a
// match-like state with the ball rolling and twenty players known.

#include <benchmark/benchmark.h>



#include "param/serverparam.h"
#include "bench_agent.h"

namespace {

// Ten team-mates and ten opponents spread over the field, all known and
// moving a little; the ball rolling through midfield.
void fill(BenchPlayer& a, int play_mode)
{
    a.world.play_mode = play_mode;
    a.world.self.pos = Vector(-20, 6);
    a.world.self.vel = Vector(0.2, 0.1);
    a.world.self.angle_body = 30;
    a.world.ball.pos = Vector(5, -8);
    a.world.ball.vel = Vector(1.2, 0.4);
    for (int i = 0; i < 10; ++i) {
        a.world.teammates[i].pos = Vector(-45 + 8 * i, -30 + 6.5 * i);
        a.world.teammates[i].vel = Vector(0.1, -0.1);
        a.world.opponents[i].pos = Vector(45 - 8.5 * i, 28 - 6 * i);
        a.world.opponents[i].vel = Vector(-0.2, 0.05);
    }
}

void BM_UpdateVar(benchmark::State& state)
{
    static BenchPlayer* a = make_bench_agent(4);
    fill(*a, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        a->offside_x = 30;  // each cycle raises it from the same start
        a->update_var();
        benchmark::DoNotOptimize(a->position(0));
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == PM_PlayOn ? "play on" : "their free kick");
    state.counters["offside_x"] = a->offside_x;
}
BENCHMARK(BM_UpdateVar)->Arg(PM_PlayOn)->Arg(PM_FreeKick_R);

}  // namespace
