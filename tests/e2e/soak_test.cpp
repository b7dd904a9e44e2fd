// A whole match's worth of recorded real traffic against the player, with
// dropped, duplicated, reordered and truncated datagrams, garbage bursts, a
// referee call amid the visual messages and a 1.5 s pause of the server. The
// player must decide exactly once for every body-sense message that reached
// it, keep running, and not grow once every kind of step has been met: its
// memory at the end is no larger than after the tenth of the run, or after
// the first pass through the recording in a short run. CI runs 600 cycles;
// SOAK_CYCLES=6000 (see tools/soak.sh) runs a full match.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "peer/child_process.h"
#include "peer/messages.h"
#include "peer/scripted_peer.h"
#include "peer/soak.h"

namespace {

int soak_cycles()
{
    const char* env = std::getenv("SOAK_CYCLES");
    int n = env != nullptr ? std::atoi(env) : 0;
    return n >= 100 ? n : 600;
}

// Decisions per cycle, from the player's trace.
std::map<int, int> decisions(const std::string& trace_path)
{
    std::map<int, int> out;
    std::ifstream in(trace_path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') ++out[std::atoi(line.c_str())];
    return out;
}

size_t body_commands(const ScriptedPeer& peer)
{
    size_t n = 0;
    for (const char* k : {"(turn ", "(dash ", "(kick ", "(move ", "(catch "}) n += peer.received(k).size();
    return n;
}

TEST(Soak, OneDecisionPerBodySenseThroughFaultsAndNoGrowth)
{
    const int cycles = soak_cycles();
    std::vector<soak::Step> steps = soak::load_steps(TEST_DATA_DIR "/real-server/alpha-3.log");
    ASSERT_GT(steps.size(), 400u);

    ScriptedPeer peer;
    ChildProcess player;
    std::filesystem::create_directory(player.dir + "/tr");
    ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port(), {"-t", "alpha", "-T", "tr"})));
    ASSERT_TRUE(peer.answer_init("(init l 3 before_kick_off)"));
    peer::sleep_ms(200);

    soak::Faults faults;
    faults.referee_cycle = cycles * 2 / 5;
    faults.pause_cycle = cycles * 3 / 5;
    // One-time costs (first use of a code path or of a diagnostic's buffer)
    // are paid in the first pass through the recording.
    int first_pass = static_cast<int>(steps.size()) + 20;
    int baseline = cycles / 10 > first_pass ? cycles / 10 : first_pass;
    soak::Figures fig = soak::run(peer, player.pid, steps, cycles, baseline, faults);
    peer::sleep_ms(200);
    EXPECT_FALSE(player.wait(0)) << player.err();

    std::map<int, int> per_cycle = decisions(player.dir + "/tr/alpha-3.trace");
    int holes = 0, clashes = 0, decided = 0;
    for (int t : fig.sent_cycles) {
        auto it = per_cycle.find(t);
        if (it == per_cycle.end()) {
            ++holes;
            printf("soak: no decision in cycle %d\n", t);
        }
        else if (it->second > 1) ++clashes;
    }
    for (const auto& c : per_cycle) decided += c.second;
    printf("soak: cycles %d, body-sense sent %d, decisions %d, body commands %zu, holes %d, clashes %d\n", cycles,
           fig.body_sense, decided, body_commands(peer), holes, clashes);
    printf("soak: dropped %d, duplicated %d, reordered %d, truncated %d, garbage %d\n", fig.dropped,
           fig.duplicated, fig.reordered, fig.truncated, fig.garbage);
    printf("soak: RSS %ld kB (anonymous %ld kB) after cycle %d, %ld kB (anonymous %ld kB) after cycle %d\n",
           fig.rss_early_kb, fig.anon_early_kb, baseline, fig.rss_end_kb, fig.anon_end_kb, cycles);
    printf("soak: CPU %.3f ms per cycle\n", fig.cpu_ms_per_cycle);
    printf("soak: anonymous kB after each tenth:");
    for (long kb : fig.anon_tenths_kb) printf(" %ld", kb);
    printf("\n");

    EXPECT_GT(fig.dropped, 0);
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(clashes, 0);
    // No decision for a cycle whose body-sense message never came.
    EXPECT_EQ(decided, fig.body_sense);
    EXPECT_EQ(body_commands(peer), static_cast<size_t>(decided));
    EXPECT_GT(fig.anon_early_kb, 0);
    EXPECT_LE(fig.anon_end_kb, fig.anon_early_kb);

    peer.send("(hear " + std::to_string(cycles + 1) + " referee time_up)");
    peer.send(peer::sense_body(cycles + 1));
    ASSERT_TRUE(player.wait(2000));
    EXPECT_EQ(player.exit_code(), 0);
    EXPECT_NE(player.err().find("Bye ... player 3\n"), std::string::npos);
}

}  // namespace
