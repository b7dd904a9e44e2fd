// The per-cycle update of the skill layer (update_var): the copies of the own
// and ball state, the offside line and the eleven formation targets, on a
// match-like state with the ball rolling and twenty players known.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"

namespace {

class UpdatePlayer : public MemPlayer {
public:
    void think() override {}
};

// The agent, built in the repository root, where the formation files are.
UpdatePlayer* make_player()
{
    if (chdir(REPO_DIR) != 0) {
        std::perror(REPO_DIR);
        std::exit(1);
    }
    sp = new ServerParam("server.conf");
    UpdatePlayer* p = new UpdatePlayer;
    p->world.init(LEFT, "bench", 4);
    p->role = 4;
    return p;
}

// Ten team-mates and ten opponents spread over the field, all known and
// moving a little; the ball rolling through midfield.
void fill(UpdatePlayer& a, int play_mode)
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
    static UpdatePlayer* a = make_player();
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
