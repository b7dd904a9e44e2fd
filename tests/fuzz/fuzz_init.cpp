// The init reply. The intake ends the process on a wrong side or uniform
// number; take_init is the same intake without that exit, so every input
// runs through the parser and, when valid, the set-up of the world model.
#include "fuzz_agent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzAgent* agent = fuzz_agent();
    char buf[4096];
    fuzz_datagram(buf, data, size);
    agent->take_init(buf);
    return 0;
}
