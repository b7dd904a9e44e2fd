// The messages of the newer protocol versions: parameters, player types,
// type changes, and the newer aural, body-sense and visual forms. Each input
// is one datagram for an agent that announced version 14 and has taken a
// recorded set of parameters and types; every so often the parameters and
// types start afresh, so that a learned oddity does not hide the others.
#include <cstdio>

#include "fuzz_agent.h"
#include "param/playertype.h"
#include "param/serverparam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int runs = 0;
    FuzzAgent* agent = fuzz_agent();
    if (runs++ % 64 == 0) {
        sp->getOptions(REPO_DIR "/server.conf");
        player_types.clear();
        agent->version = 14;
        fuzz_restart(agent);
        char type[] = "(player_type (id 1)(player_decay 0.45)(kickable_margin 0.8)(effort_max 0.9))";
        agent->dispatch(type);
    }
    char buf[4096];
    fuzz_datagram(buf, data, size);
    agent->dispatch(buf);
    return 0;
}
