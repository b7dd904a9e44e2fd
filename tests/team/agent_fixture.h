#ifndef TESTS_TEAM_AGENT_FIXTURE_H
#define TESTS_TEAM_AGENT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer/test_agent.h"
#include "team/myagent.h"

// The team's player, started on the shipped parameters without a link, with
// a known body facing +x and every other object unknown.
class AgentTest : public testing::Test {
protected:
    MyAgent a;
    std::vector<std::string> args;

    void start(const char* init_reply = "(init l 7 play_on)", std::vector<std::string> options = {})
    {
        a.net.dry_run = true;
        options.insert(options.begin(), {"-s", REPO_DIR "/server.conf"});
        ASSERT_TRUE(peer::start_agent(a, args, init_reply, options));
        a.world.self.pos = Vector(0, 0);
        a.world.self.vel = Vector(0, 0);
        a.world.self.angle_body = 0;
        a.world.self.angle_neck = 0;
        a.world.see_time = 1;
    }

    void SetUp() override { start(); }

    static void place(Player& p, Vector pos, Vector vel = Vector(0, 0))
    {
        p.pos = pos;
        p.vel = vel;
        p.decay = 0.4;
    }
    void place_ball(Vector pos, Vector vel = Vector(0, 0))
    {
        a.world.ball.pos = pos;
        a.world.ball.vel = vel;
        a.world.ball.decay = 0.94;
        a.world.ball.seen_time = a.world.time;
        a.world.see_time = a.world.time;
    }
    // One decision from a clean booking; the booked command type.
    CommandType decide()
    {
        a.effector.reset();
        a.booked_by = nullptr;
        a.think();
        return a.effector.type;
    }
};

#endif
