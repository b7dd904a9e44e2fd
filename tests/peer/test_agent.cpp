#include "peer/test_agent.h"

#include <cstdio>

namespace peer {

bool TestAgent::start(const char* init_reply, std::vector<std::string> options)
{
    args = {"player", "-s", "/dev/null"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : args) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    if (!configure(static_cast<int>(argv.size()) - 1, argv.data())) return false;
    char buf[4096];
    snprintf(buf, sizeof buf, "%s", init_reply);
    return take_init(buf);
}

void TestAgent::feed(const std::string& datagram)
{
    char buf[4096];
    snprintf(buf, sizeof buf, "%s", datagram.c_str());
    dispatch(buf);
}

}  // namespace peer
