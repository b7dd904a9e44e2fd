/*
 * Sets up an agent in-process from a made-up command line and hands it messages directly as text.
 */
#include "peer/test_agent.h"

#include <cstdio>

namespace peer {

bool configure_agent(SoccerAgent& agent, std::vector<std::string>& args, const std::vector<std::string>& options)
{
    args = {"player", "-s", "/dev/null"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged while the agent
    // uses them.
    for (std::string& w : args) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return agent.configure(static_cast<int>(argv.size()) - 1, argv.data());
}

bool start_agent(SoccerAgent& agent, std::vector<std::string>& args, const char* init_reply,
                 const std::vector<std::string>& options)
{
    if (!configure_agent(agent, args, options)) return false;
    char buf[4096];
    // Copied because the reply is const and the agent gets a writable buffer; text beyond 4095
    // bytes is cut.
    snprintf(buf, sizeof buf, "%s", init_reply);
    return agent.take_init(buf);
}

void feed_agent(SoccerAgent& agent, const std::string& datagram)
{
    char buf[4096];
    snprintf(buf, sizeof buf, "%s", datagram.c_str());
    agent.dispatch(buf);
}

}  // namespace peer
