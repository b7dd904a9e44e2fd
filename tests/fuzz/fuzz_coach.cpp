// The coach's intake: each input is one datagram from the server for a
// coach that joined as the left team and took a recorded set of parameters
// and types; every so often it starts afresh, before the kick-off, so that
// the type choice and the substitution run on what the inputs left behind.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "coach/coach.h"
#include "fuzz_agent.h"
#include "param/playertype.h"
#include "param/serverparam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int runs = 0;
    static CoachAgent* coach = nullptr;
    static std::vector<std::string> start;
    if (start.empty()) {
        std::ifstream in(REPO_DIR "/tests/data/coach/server-start.txt");
        std::string line;
        while (std::getline(in, line)) start.push_back(line);
        start.push_back("(init l ok)");
        start.push_back("(hear 0 referee before_kick_off)");
    }
    if (runs++ % 64 == 0) {
        if (sp == nullptr) sp = new ServerParam("/dev/null");
        sp->getOptions(REPO_DIR "/server.conf");
        player_types.clear();
        delete coach;
        coach = new CoachAgent();
        coach->net.dry_run = true;
        coach->world.set_team("Ours");
        for (const std::string& m : start) coach->take(m.c_str());
    }
    char buf[4096];
    fuzz_datagram(buf, data, size);
    coach->take(buf);
    return 0;
}
