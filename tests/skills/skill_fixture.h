#ifndef TESTS_SKILLS_SKILL_FIXTURE_H
#define TESTS_SKILLS_SKILL_FIXTURE_H

#include <gtest/gtest.h>

#include "peer/test_agent.h"

// A started skill agent on the shipped parameters, own side left, with a
// known body at the centre spot facing +x and every other object unknown.
class SkillTest : public testing::Test {
protected:
    peer::SkillAgent a;

    void SetUp() override
    {
        // The stock server's values, from the shipped parameter file.
        ASSERT_TRUE(a.start("(init l 3 play_on)", {"-s", REPO_DIR "/server.conf"}));
        a.world.self.pos = Vector(0, 0);
        a.world.self.vel = Vector(0, 0);
        a.world.self.angle_body = 0;
        a.world.self.angle_neck = 0;
        a.world.stamina = 4000;
        a.world.effort = 1.0;
        a.world.recovery = 1.0;
    }

    // A player slot with a known position and, when given, velocity.
    static void place(Player& p, Vector pos, Vector vel = Vector(UNKNOWN_POS, UNKNOWN_POS))
    {
        p.pos = pos;
        p.vel = vel;
        p.decay = 0.4;
    }
    void place_ball(Vector pos, Vector vel = Vector(UNKNOWN_POS, UNKNOWN_POS))
    {
        a.world.ball.pos = pos;
        a.world.ball.vel = vel;
        a.world.ball.decay = 0.94;
    }
};

#endif
