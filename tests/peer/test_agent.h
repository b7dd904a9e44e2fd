#ifndef TESTS_PEER_TEST_AGENT_H
#define TESTS_PEER_TEST_AGENT_H

#include <string>
#include <vector>

#include "agent/socceragent.h"
#include "skills/MemPlayer.h"

namespace peer {

// Configures agent with the built-in parameters plus the given options (args
// keeps their text, which the agent points into). False when it failed.
bool configure_agent(SoccerAgent& agent, std::vector<std::string>& args, const std::vector<std::string>& options);
// configure_agent, then takes the init reply. False when either step failed.
bool start_agent(SoccerAgent& agent, std::vector<std::string>& args, const char* init_reply,
                 const std::vector<std::string>& options);
// Feeds one datagram (copied, as the receiver does) to the agent's dispatch.
void feed_agent(SoccerAgent& agent, const std::string& datagram);

// An agent without strategy for in-process tests: it books nothing, keeps
// what reaches hear_say, and sends nothing unless a test connects it.
class TestAgent : public SoccerAgent {
public:
    std::vector<std::string> heard;
    std::vector<std::string> args;

    TestAgent() { net.dry_run = true; }
    void think() override {}
    void hear_say(const char* message) override { heard.push_back(message); }

    bool start(const char* init_reply = "(init l 3 before_kick_off)", std::vector<std::string> options = {})
    {
        return start_agent(*this, args, init_reply, options);
    }
    void feed(const std::string& datagram) { feed_agent(*this, datagram); }
};

// The skill layer without strategy, for tests of skills and formation. It
// reads the formation files of the working directory (the repository root
// for the unit tests) when built.
class SkillAgent : public MemPlayer {
public:
    std::vector<std::string> args;

    SkillAgent() { net.dry_run = true; }
    void think() override {}

    bool start(const char* init_reply = "(init l 3 before_kick_off)", std::vector<std::string> options = {})
    {
        return start_agent(*this, args, init_reply, options);
    }
    void feed(const std::string& datagram) { feed_agent(*this, datagram); }
};

}  // namespace peer

#endif
