#ifndef BENCH_BENCH_AGENT_H
#define BENCH_BENCH_AGENT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"

// The skill layer without strategy, for the benchmarks.
class BenchPlayer : public MemPlayer {
public:
    void think() override {}
};

// A new agent of type Agent on the shipped parameters, left side, in play.
// It is built in the repository root, where the formation files and the
// parameter file lie; the process stays there.
template <class Agent = BenchPlayer>
Agent* make_bench_agent(int unum)
{
    if (chdir(REPO_DIR) != 0) {
        std::perror(REPO_DIR);
        std::exit(1);
    }
    if (sp == nullptr) sp = new ServerParam("server.conf");
    Agent* a = new Agent;
    a->world.init(LEFT, "bench", unum);
    a->world.play_mode = PM_PlayOn;
    a->role = unum;
    return a;
}

#endif
