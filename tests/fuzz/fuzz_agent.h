#ifndef TESTS_FUZZ_FUZZ_AGENT_H
#define TESTS_FUZZ_FUZZ_AGENT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "agent/socceragent.h"

// An agent without strategy, configured with the built-in parameters, whose
// commands go nowhere.
class FuzzAgent : public SoccerAgent {
public:
    void think() override {}
    void hear_say(const char*) override {}
};

// The one agent of a fuzz run, set up on first use.
inline FuzzAgent* fuzz_agent()
{
    static FuzzAgent* agent = nullptr;
    if (agent == nullptr) {
        agent = new FuzzAgent();
        static char arg0[] = "fuzz";
        static char arg1[] = "-s";
        static char arg2[] = "/dev/null";
        char* argv[] = {arg0, arg1, arg2, nullptr};
        agent->configure(3, argv);
        agent->net.dry_run = true;
    }
    return agent;
}

// A fresh match state, as after a regular init reply.
inline void fuzz_restart(FuzzAgent* agent)
{
    char reply[] = "(init l 3 play_on)";
    agent->take_init(reply);
}

// The input as the receiver stores a datagram: at most 4095 bytes and a
// terminating NUL, in a 4096-byte buffer.
inline void fuzz_datagram(char (&buf)[4096], const uint8_t* data, size_t size)
{
    size_t n = size < sizeof buf - 1 ? size : sizeof buf - 1;
    std::memcpy(buf, data, n);
    buf[n] = '\0';
}

#endif
