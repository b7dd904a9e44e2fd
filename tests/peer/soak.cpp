/*
 * Turns a recorded log into steps and replays them to a player through the peer, while a seeded
 * generator drops, repeats, swaps and cuts datagrams. load_steps groups the log by body-sense
 * message; run loops over those steps, renumbers their messages with retimed, mixes in referee
 * calls and garbage, and counts the faults it made. The memory and CPU figures come from /proc, so
 * the player process must still exist when they are read.
 */
#include "peer/soak.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace soak {

namespace {

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

bool ends_match(const std::string& text)
{
    const char* words[] = {" referee time_up)", " referee time_over)", " referee time_up_without_a_team)"};
    for (const char* w : words)
        if (text.find(w) != std::string::npos) return true;
    return false;
}

// A datagram of random bytes; some begin like a message the player parses.
std::string garbage(std::mt19937& rng)
{
    const char* prefixes[] = {"", "", "(see ", "(hear ", "(init ", "(see 1 ((b) ", "(hear 1 referee "};
    std::string s = prefixes[rng() % (sizeof prefixes / sizeof prefixes[0])];
    // The length aimed at is 1 to 4000 bytes; a prefix that is already as long goes out as it is.
    size_t n = 1 + rng() % 4000;
    while (s.size() < n) {
        char c = static_cast<char>(rng() % 256);
        // A garbage body-sense message would be a real one to the player.
        if (s.empty() && c == '(') c = ')';
        s += c;
    }
    return s;
}

}  // namespace

std::vector<Step> load_steps(const std::string& log_path)
{
    std::vector<Step> steps;
    std::ifstream in(log_path);
    bool started = false;
    long long step_ms = 0;
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find(" R ");
        if (at == std::string::npos) continue;
        long long ms = std::atoll(line.c_str());
        std::string text = line.substr(at + 3);
        if (starts_with(text, "(init ")) {
            started = true;
            continue;
        }
        if (!started || ends_match(text)) continue;
        if (starts_with(text, "(sense_body ")) {
            steps.push_back(Step{});
            step_ms = ms;
        }
        // Messages between the init and the first body-sense message belong to no step and are
        // left out.
        if (steps.empty()) continue;
        long long offset = ms - step_ms;
        // The cap keeps a message inside its own 100 ms step: a body-sense at 1200 and a visual
        // message at 1310 give 110, which becomes 95.
        int capped = static_cast<int>(offset < 0 ? 0 : offset > 95 ? 95 : offset);
        steps.back().messages.push_back(Message{capped, text});
    }
    return steps;
}

std::string retimed(const std::string& text, int t)
{
    // The time is what stands between the first two blanks: "(see 12 ((b) 5 0))" with t 40 becomes
    // "(see 40 ((b) 5 0))". Text with fewer than two blanks comes back unchanged.
    size_t blank = text.find(' ');
    if (blank == std::string::npos) return text;
    size_t end = text.find(' ', blank + 1);
    if (end == std::string::npos) return text;
    return text.substr(0, blank + 1) + std::to_string(t) + text.substr(end);
}

long status_kb(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string name = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (starts_with(line, name.c_str())) return std::atol(line.c_str() + name.size());
    return -1;
}

double cpu_ms(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold blanks or a ')', so the fields
    // are counted from the last one.
    size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string f;
    long long ticks = 0;
    // Fields 14 and 15 of proc(5), counted from field 3 after the name.
    for (int i = 3; i <= 15 && (fields >> f); ++i)
        if (i >= 14) ticks += std::atoll(f.c_str());
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Figures run(ScriptedPeer& peer, pid_t pid, const std::vector<Step>& steps, int cycles, int baseline_cycle,
            const Faults& faults)
{
    using clock = std::chrono::steady_clock;
    // The draws do not depend on timing, so the same seed and steps repeat the same faults.
    std::mt19937 rng(faults.seed);
    std::uniform_real_distribution<double> chance(0, 1);
    Figures fig;
    fig.cycles = cycles;
    if (steps.empty()) return fig;

    clock::time_point start = clock::now();
    long long pause = 0;
    for (int t = 1; t <= cycles; ++t) {
        // The pause stays in the sum and shifts this and all later cycles. Times are reckoned from
        // start, so a late step does not delay the ones after it: cycle 5 after a 1500 ms pause is
        // due at 400 + 1500 = 1900 ms.
        if (t == faults.pause_cycle) pause += faults.pause_ms;
        clock::time_point step_at = start + std::chrono::milliseconds((t - 1) * 100LL + pause);
        const Step& step = steps[static_cast<size_t>(t - 1) % steps.size()];

        std::vector<Message> out;
        for (const Message& m : step.messages) out.push_back(Message{m.offset_ms, retimed(m.text, t)});
        if (t == faults.referee_cycle && out.size() > 1) {
            // Amid the visual messages: before the last message of the step.
            Message call{out.back().offset_ms, "(hear " + std::to_string(t) + " referee drop_ball)"};
            out.insert(out.end() - 1, call);
        }
        if (t == faults.referee_cycle + 1) out.push_back(Message{1, "(hear " + std::to_string(t) + " referee play_on)"});
        // The burst falls in the middle of each period: with 250, at cycles 125, 375, 625.
        if (faults.garbage_every > 0 && t % faults.garbage_every == faults.garbage_every / 2)
            for (int g = 0; g < faults.garbage_count; ++g, ++fig.garbage) out.push_back(Message{50, garbage(rng)});

        bool body_sent = false;
        long long body_ms = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            // The list is sent in its own order, not by offset. An entry whose time has passed
            // goes out right after the one before it.
            std::this_thread::sleep_until(step_at + std::chrono::milliseconds(out[i].offset_ms));
            std::string text = out[i].text;
            if (chance(rng) < faults.drop) {
                ++fig.dropped;
                continue;
            }
            if (i + 1 < out.size() && chance(rng) < faults.reorder) {
                // The next datagram overtakes this one; both arrive now.
                ++fig.reordered;
                int now = out[i].offset_ms;
                // The overtaken message moves to the next slot and takes its own draws there, so
                // it can still be dropped or swapped again.
                std::swap(out[i], out[i + 1]);
                out[i + 1].offset_ms = now;
                text = out[i].text;
            }
            if (text.size() > 30 && chance(rng) < faults.truncate) {
                ++fig.truncated;
                // Keeps 20 to size - 1 bytes, so at least one is lost. A cut body-sense message
                // still has its whole "(sense_body " start and is counted as sent below.
                text.resize(20 + rng() % (text.size() - 20));
            }
            int copies = chance(rng) < faults.duplicate ? 2 : 1;
            if (copies == 2) ++fig.duplicated;
            long long at = peer.send(text);
            if (copies == 2) peer.send(text);
            if (starts_with(text, "(sense_body ") && !body_sent) {
                body_sent = true;
                body_ms = at;
            }
        }
        if (body_sent) {
            ++fig.body_sense;
            fig.sent_cycles.push_back(t);
            fig.sent_ms.push_back(body_ms);
        }
        // With 1000 cycles this reads after 100, 200 and so on up to 1000. cycles must be at least
        // 10, or the divisor is zero.
        if (t % (cycles / 10) == 0) fig.anon_tenths_kb.push_back(status_kb(pid, "RssAnon"));
        if (t == baseline_cycle) {
            fig.rss_early_kb = status_kb(pid, "VmRSS");
            fig.anon_early_kb = status_kb(pid, "RssAnon");
        }
    }
    // The last decision comes 60 ms after its body-sense message.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(cycles * 100LL + pause + 50));
    fig.rss_end_kb = status_kb(pid, "VmRSS");
    fig.anon_end_kb = status_kb(pid, "RssAnon");
    // The CPU time runs from the start of the process, so its start-up is spread over the cycles
    // as well.
    fig.cpu_ms_per_cycle = cpu_ms(pid) / cycles;
    return fig;
}

}  // namespace soak
