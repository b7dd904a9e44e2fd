// The ball-chasing run planner against the stock server: chase_check starts
// a private server, lets a real player chase rolling balls and compares the
// planned cycles with the cycles the true body needed.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include "peer/child_process.h"
#include "server/check_tool.h"

namespace {

// The server's movement noise is off, as the planner's body model assumes;
// what is left is the player's own perception. On an idle machine the true
// reach came from 3 cycles before to 3 cycles after the plan over six runs;
// on a loaded one the fast ball from 25 m came 7 cycles late once (its speed
// is misjudged by 4 % right after it starts and the plan grows on the way).
// The margins: 5 cycles early, 9 late.
TEST(ChaseOnServer, EveryChaseMeetsTheBallWithinItsPlanPlusTheMargin)
{
    std::string server = find_on_path("rcssserver");
    if (server.empty()) GTEST_SKIP() << "rcssserver is not on PATH";
    std::string bin = check_tool_bin("chase_check");
    ASSERT_EQ(access(bin.c_str(), X_OK), 0) << "missing " << bin;

    ChildProcess check;
    ASSERT_TRUE(check.start(bin, {"--server", server, "--quiet-noise", "--margin", "9", "--early-margin", "5"}));
    bool ended = check.wait(110000);
    if (!ended) check.kill_group(SIGKILL);
    ASSERT_TRUE(ended) << "chase_check did not end in time\n" << check.out() << check.err();
    std::string out = check.out();
    EXPECT_EQ(check.exit_code(), 0) << out << check.err();
    // Every scenario ran and was judged.
    EXPECT_NE(out.find("scenarios: 8 within the plan, 0 not"), std::string::npos) << out << check.err();
}

}  // namespace
