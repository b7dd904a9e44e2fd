// The aural message (referee words, team-mates' messages), fed to its
// intake after a regular init reply.
#include "fuzz_agent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzAgent* agent = fuzz_agent();
    fuzz_restart(agent);
    char buf[4096];
    fuzz_datagram(buf, data, size);
    agent->receive_hear(buf);
    return 0;
}
