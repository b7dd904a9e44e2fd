#ifndef TESTS_PEER_TEST_AGENT_H
#define TESTS_PEER_TEST_AGENT_H

#include <string>
#include <vector>

#include "agent/socceragent.h"

namespace peer {

// An agent without strategy for in-process tests: it books nothing, keeps
// what reaches hear_say, and sends nothing unless a test connects it.
class TestAgent : public SoccerAgent {
public:
    std::vector<std::string> heard;
    std::vector<std::string> args;  // the options' text, which the agent points into

    TestAgent() { net.dry_run = true; }
    void think() override {}
    void hear_say(const char* message) override { heard.push_back(message); }

    // Configures with the built-in parameters plus the given options, then
    // takes the init reply. False when either step failed.
    bool start(const char* init_reply = "(init l 3 before_kick_off)", std::vector<std::string> options = {});
    // Feeds one datagram (copied, as the receiver does) to dispatch.
    void feed(const std::string& datagram);
};

}  // namespace peer

#endif
