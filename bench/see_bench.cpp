// The whole visual update (parse, self-localisation, ball and players) on the
// see messages the real server sent to the recorded players. The clock never
// advances here, so the pose refinement's prediction is the box of the
// player's previous message, often without the new pose: the set is then
// searched a second time from the observations alone, the dearer path.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "param/serverparam.h"
#include "world/worldmodel.h"

namespace {

struct Recording {
    WorldModel wm;
    std::vector<std::string> sees;
};

std::vector<Recording> load_recordings()
{
    const char* const logs[] = {"alpha-1", "alpha-2", "alpha-3", "alpha-4", "alpha-5",
                                "beta-1",  "beta-2",  "beta-3",  "beta-4",  "beta-5"};
    std::vector<Recording> out;
    for (const char* log : logs) {
        Recording r;
        const bool alpha = log[0] == 'a';
        r.wm.init(alpha ? LEFT : RIGHT, alpha ? "alpha" : "beta", log[std::strlen(log) - 1] - '0');
        std::ifstream in(std::string(TEST_DATA_DIR "/real-server/") + log + ".log");
        std::string line;
        while (std::getline(in, line)) {
            size_t at = line.find(" R (see ");
            if (at != std::string::npos) r.sees.push_back(line.substr(at + 3));
        }
        if (!r.sees.empty()) out.push_back(std::move(r));
    }
    return out;
}

// One iteration is one message; the messages of all recordings in turn, each
// applied to the world model of its own player.
void BM_VisualUpdate(benchmark::State& state)
{
    if (!sp) sp = new ServerParam("/dev/null");
    std::vector<Recording> recs = load_recordings();
    if (recs.empty()) {
        state.SkipWithError("no recorded see messages");
        return;
    }
    char buf[4096];
    size_t rec = 0, msg = 0;
    for (auto _ : state) {
        const std::string& text = recs[rec].sees[msg];
        // The update cuts the text in place, so each run gets a fresh copy.
        std::memcpy(buf, text.c_str(), text.size() + 1);
        recs[rec].wm.add_seeinfo(buf);
        benchmark::DoNotOptimize(recs[rec].wm.ball.pos);
        if (++msg == recs[rec].sees.size()) {
            msg = 0;
            if (++rec == recs.size()) rec = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VisualUpdate);

}  // namespace
