#ifndef BENCH_BENCH_AGENT_H
#define BENCH_BENCH_AGENT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "agent/logreplay.h"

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

// The world of every body-sense message of a recorded real player, as the
// agent's own intake built it (deciding for itself when decide is set).
template <class Agent>
std::vector<WorldModel> recorded_states(Agent& a, bool decide)
{
    std::vector<WorldModel> out;
    LogReplay replay(&a);
    replay.decide = decide;
    FILE* f = std::fopen(TEST_DATA_DIR "/real-server/alpha-3.log", "r");
    if (f == nullptr) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (replay.feed(line) == LogReplay::EV_SENSE_BODY) out.push_back(a.world);
    std::fclose(f);
    return out;
}

// One agent of type Agent for a whole benchmark binary: left side, number 3,
// its link in dry-run.
template <class Agent>
Agent& shared_bench_agent()
{
    static Agent* a = [] {
        Agent* m = make_bench_agent<Agent>(3);
        m->net.dry_run = true;
        m->effector.init(&m->net, &m->world);
        return m;
    }();
    return *a;
}

#endif
