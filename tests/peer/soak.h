#ifndef TESTS_PEER_SOAK_H
#define TESTS_PEER_SOAK_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "peer/scripted_peer.h"

// A long run of recorded server traffic against one player, with the faults
// of a real network mixed in. The recording's server steps are replayed in a
// loop, every step renumbered as the next cycle, one step per 100 ms.
namespace soak {

struct Message {
    int offset_ms;  // after the step's body-sense message
    std::string text;
};

// One server step: its body-sense message first, then what followed it.
struct Step {
    std::vector<Message> messages;
};

// The steps a recorded player received after its init reply (a log of
// "<ms> R <datagram>" lines). The referee words that end a match are left
// out, so that the loop can go on.
std::vector<Step> load_steps(const std::string& log_path);

// text with the time of its message ("(see 12 ...", "(sense_body 12 ...",
// "(hear 12 ...") replaced by t.
std::string retimed(const std::string& text, int t);

struct Faults {
    double drop = 0.05;
    double duplicate = 0.01;
    double reorder = 0.01;
    double truncate = 0.01;
    int garbage_every = 250;   // a burst of garbage every so many cycles
    int garbage_count = 20;    // datagrams in a burst
    int referee_cycle = 0;     // a referee call between two visual messages
    int pause_cycle = 0;       // the server stops before this cycle ...
    int pause_ms = 1500;       // ... for so long
    unsigned seed = 12345;
};

struct Figures {
    int cycles = 0;
    int body_sense = 0;       // cycles whose body-sense message was sent
    int dropped = 0;
    int duplicated = 0;
    int reordered = 0;
    int truncated = 0;
    int garbage = 0;
    // Resident memory after the baseline cycle and after the last cycle:
    // all of it, and the anonymous part (heap, stacks, data) that a leak
    // would grow; the rest is program text first touched late in a run.
    long rss_early_kb = 0;
    long rss_end_kb = 0;
    long anon_early_kb = 0;
    long anon_end_kb = 0;
    std::vector<long> anon_tenths_kb;  // the anonymous part after each tenth
    double cpu_ms_per_cycle = 0;
    std::vector<int> sent_cycles;      // cycles whose body-sense was sent ...
    std::vector<long long> sent_ms;    // ... and when (peer time) it first went
};

// Plays cycles 1..cycles against the player process pid, which peer serves;
// the early memory figures are read after baseline_cycle.
Figures run(ScriptedPeer& peer, pid_t pid, const std::vector<Step>& steps, int cycles, int baseline_cycle,
            const Faults& faults);

// A "Name:   N kB" field of /proc/PID/status (VmRSS, RssAnon), -1 if none.
long status_kb(pid_t pid, const char* field);
// CPU time (user + system) of a process.
double cpu_ms(pid_t pid);

}  // namespace soak

#endif
