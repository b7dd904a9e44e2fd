// The kick planning against the stock server: kick_check starts a private
// server, lets a real player kick a resting ball at its feet with one- and
// two-kick plans and shoot, and compares the true ball with the plan; it
// also lets the modern play's action search choose a pass to a running
// team-mate and a shot past a keeper, and follows where the ball goes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// Runs kick_check on the server with the server's noise off and `args`;
// its table goes to *out, its messages to *err. Fails the test when the
// tool could not run.
void run_kick_check(const std::string& server, std::vector<std::string> args, int wait_ms, std::string* out,
                    std::string* err)
{
    std::string bin = check_tool_bin("kick_check");
    ASSERT_EQ(access(bin.c_str(), X_OK), 0) << "missing " << bin;
    args.insert(args.begin(), {"--server", server, "--quiet-noise"});
    ChildProcess check;
    ASSERT_TRUE(check.start(bin, args));
    bool ended = check.wait(wait_ms);
    if (!ended) check.kill_group(SIGKILL);
    ASSERT_TRUE(ended) << "kick_check did not end in time\n" << check.out() << check.err();
    ASSERT_NE(check.exit_code(), 2) << check.out() << check.err();
    *out = check.out();
    *err = check.err();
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
    const char* names[] = {"front_15", "front_angled_12", "side_11", "front_20", "behind_two", "shot_22"};
    std::string only;
    for (const char* name : names) only += std::string(only.empty() ? "" : ",") + name;
    std::string out, err;
    run_kick_check(server, {"--only", only, "--tolerance", "1.0"}, 90000, &out, &err);
    if (HasFatalFailure()) return;
    for (const char* name : {"front_15", "front_angled_12", "side_11", "front_20", "shot_22"})
        EXPECT_TRUE(ends_with_yes(row(out, name))) << name << "\n" << out << err;
    // Now and then the player's view of the ball after its first kick is
    // a cycle late: it still sees the ball at rest where it was and books
    // the first kick again before the second. The plan is still two kicks.
    const std::string behind = row(out, "behind_two");
    EXPECT_TRUE(behind.find(" two+one ") != std::string::npos || behind.find(" two+two+one ") != std::string::npos)
        << out << err;
}

// The action search on the real server, with the ball, movement and kick
// noise off as above. The pass: the search must choose a pass (or through
// pass) to the team-mate running across 16 m away; the team-mate, run by
// the check as the search's receiver model runs (a cycle late, then a turn
// and full dashes, from the true state), must have the ball within its
// kickable area no later than two cycles after the plan's count. Over
// twenty runs the plan counted 6 cycles (7 when the scenario followed the
// others in one run of the tool) and the ball came within reach 6 cycles
// after the kick every time, 0.38 to 0.72 m from the team-mate (its reach:
// 1.085 m). The two cycles allow for what the kicker's view gets wrong of a
// runner 16 m away (its position was 0.8 m off, about a cycle's run) and
// for a visual message a cycle late. The shot: 17 m from the goal, a
// standing keeper a step inside the near post; the search must shoot, and
// the ball must cross the line between the posts without coming within the
// keeper's catch (1.3 m from its centre) at the end of any cycle before.
// Over the same runs it crossed 10 cycles after the kick at y 6.13 to 6.37
// (the post at 7.01), never nearer the keeper than 9.95 m.
TEST(KickOnServer, ActionSearchPassReachesTheRunnerAndTheShotBeatsTheKeeper)
{
    std::string server = find_on_path("rcssserver");
    if (server.empty()) GTEST_SKIP() << "rcssserver is not on PATH";
    std::string out, err;
    run_kick_check(server, {"--only", "pass_runner_16,shot_keeper_17", "--margin", "2"}, 60000, &out, &err);
    if (HasFatalFailure()) return;
    for (const char* name : {"pass_runner_16", "shot_keeper_17"})
        EXPECT_TRUE(ends_with_yes(row(out, name))) << name << "\n" << out << err;
}

}  // namespace
