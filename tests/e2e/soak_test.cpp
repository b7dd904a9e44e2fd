// A whole match's worth of recorded real traffic against the player, with
// dropped, duplicated, reordered and truncated datagrams, garbage bursts, a
// referee call amid the visual messages and a 1.5 s pause of the server. The
// player must decide exactly once for every body-sense message that reached
// it and never without one, sending a body command each time unless the
// body sense shows the server still owing the one before, keep running,
// and not grow once every kind of step has been met: its memory at the end
// is no larger than after the tenth of the run, or after the first pass
// through the recording in a short run. A body-sense message that comes
// while the previous decision is still under way wakes nothing, by design;
// such stalls of a loaded machine are counted apart and must stay rare.
// CI runs 600 cycles; SOAK_CYCLES=6000 (see tools/soak.sh) runs a full match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// The cycles the player decided, in the order of its trace, and whether it
// held the decision's body command back (the recorded counters told it
// that the command before had not been done yet).
struct Decision {
    int cycle;
    bool held;
};

std::vector<Decision> decided_cycles(const std::string& trace_path)
{
    std::vector<Decision> out;
    std::ifstream in(trace_path);
    const std::string held = " held_back";
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            out.push_back({std::atoi(line.c_str()), line.size() >= held.size() &&
                                                        line.compare(line.size() - held.size(), held.size(), held) == 0});
    return out;
}

// Arrival times of the body commands, in order.
std::vector<long long> body_command_ms(const ScriptedPeer& peer)
{
    std::vector<long long> out;
    for (const ScriptedPeer::Datagram& d : peer.received())
        for (const char* k : {"(turn ", "(dash ", "(kick ", "(move ", "(catch "})
            if (d.text.rfind(k, 0) == 0) out.push_back(d.ms);
    return out;
}

// How the decisions fall on the cycles whose body-sense message was sent.
struct Tally {
    int holes = 0;    // no decision, though the player was free to decide
    int stalls = 0;   // no decision of its own because a decision was still
                      // under way when a body-sense came: a stall of the machine
    int clashes = 0;  // more than one decision
    int strays = 0;   // decisions for cycles without a body-sense message
};

Tally tally(const soak::Figures& fig, const std::vector<Decision>& decided, const std::vector<long long>& sent_at)
{
    Tally out;
    std::map<int, int> count;
    std::map<int, long long> command_at;  // the last decision's command per cycle
    size_t next_command = 0;
    for (const Decision& d : decided) {
        ++count[d.cycle];
        if (!d.held && next_command < sent_at.size()) command_at[d.cycle] = sent_at[next_command++];
    }
    for (size_t i = 0; i < fig.sent_cycles.size(); ++i) {
        int t = fig.sent_cycles[i];
        auto it = count.find(t);
        if (it != count.end()) {
            if (it->second > 1) ++out.clashes;
            continue;
        }
        // Busy: the previous decision went out only after this body-sense
        // message came, or the decision it woke went out only after the
        // next one came (and so took that cycle's time).
        auto before = command_at.lower_bound(t);
        bool busy = before != command_at.begin() && std::prev(before)->second > fig.sent_ms[i];
        if (i + 1 < fig.sent_ms.size()) {
            auto next = std::upper_bound(sent_at.begin(), sent_at.end(), fig.sent_ms[i]);
            busy = busy || (next != sent_at.end() && *next > fig.sent_ms[i + 1]);
        }
        if (busy) ++out.stalls;
        else ++out.holes;
        printf("soak: no decision in cycle %d (%s)\n", t, busy ? "a decision still under way" : "hole");
    }
    std::set<int> sent(fig.sent_cycles.begin(), fig.sent_cycles.end());
    for (const auto& c : count)
        if (sent.count(c.first) == 0) out.strays += c.second;
    return out;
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

    std::vector<Decision> decided = decided_cycles(player.dir + "/tr/alpha-3.trace");
    size_t held = std::count_if(decided.begin(), decided.end(), [](const Decision& d) { return d.held; });
    std::vector<long long> commands = body_command_ms(peer);
    Tally tl = tally(fig, decided, commands);
    printf("soak: cycles %d, body-sense sent %d, decisions %zu, body commands %zu (%zu held back), holes %d, "
           "stalls %d, clashes %d, decisions without body-sense %d\n",
           cycles, fig.body_sense, decided.size(), commands.size(), held, tl.holes, tl.stalls, tl.clashes,
           tl.strays);
    printf("soak: dropped %d, duplicated %d, reordered %d, truncated %d, garbage %d\n", fig.dropped,
           fig.duplicated, fig.reordered, fig.truncated, fig.garbage);
    printf("soak: RSS %ld kB (anonymous %ld kB) after cycle %d, %ld kB (anonymous %ld kB) after cycle %d\n",
           fig.rss_early_kb, fig.anon_early_kb, baseline, fig.rss_end_kb, fig.anon_end_kb, cycles);
    printf("soak: CPU %.3f ms per cycle\n", fig.cpu_ms_per_cycle);
    printf("soak: anonymous kB after each tenth:");
    for (long kb : fig.anon_tenths_kb) printf(" %ld", kb);
    printf("\n");

    EXPECT_GT(fig.dropped, 0);
    EXPECT_EQ(tl.holes, 0);
    EXPECT_EQ(tl.clashes, 0);
    EXPECT_EQ(tl.strays, 0);
    // A loaded machine may hold a decision past the next body-sense message,
    // which then wakes nothing (by design); that must stay rare.
    EXPECT_LE(tl.stalls, cycles / 100);
    // Every decision sends its body command, but for one the recording's
    // counters show the server still owing the command before.
    EXPECT_EQ(commands.size() + held, decided.size());
    EXPECT_LE(held, decided.size() / 20);
    EXPECT_GT(fig.anon_early_kb, 0);
    EXPECT_LE(fig.anon_end_kb, fig.anon_early_kb);

    peer.send("(hear " + std::to_string(cycles + 1) + " referee time_up)");
    peer.send(peer::sense_body(cycles + 1));
    ASSERT_TRUE(player.wait(2000));
    EXPECT_EQ(player.exit_code(), 0);
    EXPECT_NE(player.err().find("Bye ... player 3\n"), std::string::npos);
}

}  // namespace
