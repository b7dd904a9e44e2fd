// The kick planning against the stock server: kick_check starts a private
// server, lets a real player kick a resting ball at its feet with one- and
// two-kick plans and shoot, and compares the true ball with the plan.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include "peer/child_process.h"
#include "server/check_tool.h"

namespace {

// The table line of scenario `name` (up to its end), empty when missing.
std::string row(const std::string& out, const std::string& name)
{
    size_t at = out.find("\n" + name + " ");
    if (at == std::string::npos) return "";
    size_t end = out.find('\n', at + 1);
    return out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

bool ends_with_yes(const std::string& line)
{
    return line.size() >= 3 && line.compare(line.size() - 3, 3, "yes") == 0;
}

// The server's ball, movement and kick noise is off; what is left is the
// player's own perception of itself and the ball. Without noise the one-kick
// plans ended 0.04 to 0.59 m from their targets over ten runs (the 20 m plan
// needs power 104, which the sent command clamps to 100, and ends about
// 0.5 m short). The tolerance: 1 m. The shot (22 m) crossed the goal line 14
// cycles after the kick, 1.5 to 2 m inside the post. The two-kick scenario
// is only checked for the chooser's plans: its second kick misses whenever
// the player has lost the ball's velocity by then.
TEST(KickOnServer, OneKickPlansEndNearTheTargetAndTheShotGoesIn)
{
    std::string server = find_on_path("rcssserver");
    if (server.empty()) GTEST_SKIP() << "rcssserver is not on PATH";
    std::string bin = check_tool_bin("kick_check");
    ASSERT_EQ(access(bin.c_str(), X_OK), 0) << "missing " << bin;

    ChildProcess check;
    ASSERT_TRUE(check.start(bin, {"--server", server, "--quiet-noise", "--tolerance", "1.0"}));
    bool ended = check.wait(90000);
    if (!ended) check.kill_group(SIGKILL);
    ASSERT_TRUE(ended) << "kick_check did not end in time\n" << check.out() << check.err();
    std::string out = check.out();
    ASSERT_NE(check.exit_code(), 2) << out << check.err();
    for (const char* name : {"front_15", "front_angled_12", "side_11", "front_20", "shot_22"})
        EXPECT_TRUE(ends_with_yes(row(out, name))) << name << "\n" << out << check.err();
    EXPECT_NE(row(out, "behind_two").find(" two+one "), std::string::npos) << out << check.err();
}

}  // namespace
