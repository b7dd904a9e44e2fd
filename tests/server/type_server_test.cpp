// The body and kick models with a heterogeneous player type against the
// stock server: the checks' player announces the newer protocol version,
// learns the types, and the trainer makes it a type other than the default
// before the scenarios. The server draws the types anew on every start, so
// each run meets another body.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "peer/child_process.h"
#include "server/check_tool.h"

namespace {

// Runs a check tool with `args`; returns what it wrote.
std::string run_check(const char* tool, const std::vector<std::string>& args, int timeout_ms)
{
    std::string bin = check_tool_bin(tool);
    EXPECT_EQ(access(bin.c_str(), X_OK), 0) << "missing " << bin;
    ChildProcess check;
    EXPECT_TRUE(check.start(bin, args));
    bool ended = check.wait(timeout_ms);
    if (!ended) check.kill_group(SIGKILL);
    EXPECT_TRUE(ended) << tool << " did not end in time\n" << check.out() << check.err();
    EXPECT_NE(check.exit_code(), 2) << "the check could not run\n" << check.out() << check.err();
    return check.out() + check.err();
}

// The margins of the default body's chase test hold for the type's body:
// with type 5 of one server the plans ended 3 cycles early to 6 late. The
// pool is drawn from a fixed seed, so that every run plays the same body.
TEST(TypeOnServer, ChasesWithTheTypesBodyMeetTheBallWithinTheirPlans)
{
    std::string server = find_on_path("rcssserver");
    if (server.empty()) GTEST_SKIP() << "rcssserver is not on PATH";
    std::string out = run_check("chase_check", {"--server", server, "--quiet-noise", "--margin", "9", "--early-margin",
                                                "5", "--type", "5", "--seed", "1"},
                                110000);
    EXPECT_NE(out.find("player type 5: "), std::string::npos) << out;
    EXPECT_NE(out.find("scenarios: 8 within the plan, 0 not"), std::string::npos) << out;
}

// The kick planner reads the type's kick reach and rate: the one-kick plans
// end within 1 m of their targets and the shot goes in, as for the default
// body (type 5 of one server: 0.12 to 0.62 m).
TEST(TypeOnServer, KicksWithTheTypesReachAndRateEndNearTheirTargets)
{
    std::string server = find_on_path("rcssserver");
    if (server.empty()) GTEST_SKIP() << "rcssserver is not on PATH";
    std::string out =
        run_check("kick_check", {"--server", server, "--quiet-noise", "--tolerance", "1.0", "--type", "9", "--seed", "1"},
                  90000);
    EXPECT_NE(out.find("player type 9: "), std::string::npos) << out;
    // The two-kick scenario is left out, as for the default body: its second
    // kick misses whenever the player has lost the ball's velocity.
    for (const char* name : {"front_15 ", "front_angled_12 ", "side_11 ", "front_20 ", "shot_22 "}) {
        size_t at = out.find(std::string("\n") + name);
        ASSERT_NE(at, std::string::npos) << name << "\n" << out;
        size_t end = out.find('\n', at + 1);
        EXPECT_EQ(out.compare(end - 3, 3, "yes"), 0) << name << "\n" << out;
    }
}

}  // namespace
