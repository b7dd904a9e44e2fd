// The recorded real traffic of whole fixture players through the decision
// layer: every body-sense message gets one decision and never a second
// booking.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "agent/logreplay.h"
#include "param/serverparam.h"
#include "peer/test_agent.h"
#include "support/test_params.h"
#include "team/myagent.h"

namespace {

// Each log drives its own agent and replay. The loop counts body messages itself and tallies the
// command booked after each, so the replay's own decision counter is checked against an
// independent count.
TEST(ReplayDecision, OneDecisionPerBodyMessageAndNoDoubleBooking)
{
    const char* logs[] = {"alpha-1", "alpha-2", "alpha-3", "alpha-4", "alpha-5",
                          "beta-1",  "beta-2",  "beta-3",  "beta-4",  "beta-5"};
    for (const char* name : logs) {
        MyAgent agent;
        std::vector<std::string> args;
        std::vector<std::string> opts = {"-s", REPO_DIR "/server.conf", "-t", std::string(name).substr(0, 5)};
        if (std::string(name).find("-1") != std::string::npos) opts.push_back("-g");  // the keepers
        ASSERT_TRUE(peer::configure_agent(agent, args, opts));

        LogReplay replay(&agent);
        replay.decide = true;
        FILE* f = std::fopen(test_data((std::string("real-server/") + name + ".log").c_str()).c_str(), "r");
        ASSERT_NE(f, nullptr) << name;
        char line[4096];
        int bodies = 0;
        std::map<CommandType, int> booked;
        // Capture starts only after the file is known to be open: a failed ASSERT returns from the
        // test, and would otherwise leave both streams captured.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (replay.feed(line) == LogReplay::EV_SENSE_BODY) {
                ++bodies;
                // Read straight after feed, before the next line can change the booking; a type
                // not seen before starts at 0.
                ++booked[agent.effector.type];
            }
        }
        std::fclose(f);
        std::string err = testing::internal::GetCapturedStderr();
        // The text is dropped, but fetching it ends the capture, which must happen before the next
        // log starts another.
        testing::internal::GetCapturedStdout();

        // Without this an empty log would pass the next check as 0 == 0.
        EXPECT_GT(bodies, 100) << name;
        EXPECT_EQ(replay.decisions, bodies) << name;
        EXPECT_EQ(err.find("already booking"), std::string::npos) << name << ": " << err;
        // The player acts: it moves before kick-off and runs in play.
        EXPECT_GT(booked[CMD_DASH] + booked[CMD_KICK], 0) << name;
        EXPECT_GT(booked[CMD_MOVE], 0) << name;
    }
}

}  // namespace
