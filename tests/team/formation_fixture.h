#ifndef TESTS_TEAM_FORMATION_FIXTURE_H
#define TESTS_TEAM_FORMATION_FIXTURE_H

#include "skills/skill_fixture.h"
#include "team/position.h"

// The skill agent (own side left, role 3) on a plain test formation: every
// role of every situation at the ball, free to go anywhere on the field,
// with no marking zone. Tests set the rows they need; the shipped formation
// comes back afterwards.
class FormationTest : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        for (int n = 0; n < Position::SITUATIONS; ++n)
            for (int r = 1; r <= Position::MAX_ROLES; ++r)
                set_role(n, r, Vector(0, 0), Vector(-52.5, -34), Vector(52.5, 34));
    }
    void TearDown() override
    {
        char err[Position::ERROR_SIZE];
        ASSERT_GT(Position::read_set(Position::FILES, err, sizeof err), 0) << err;
    }

    static void set_role(int n, int r, Vector home, Vector min, Vector max, Vector left = Vector(),
                         Vector right = Vector())
    {
        Position::Home[n][r] = home;
        Position::Min[n][r] = min;
        Position::Max[n][r] = max;
        Position::Left[n][r] = left;
        Position::Right[n][r] = right;
    }
    // The agent's cycle start: mode, side, ball and offside line, then the
    // per-cycle copies and targets.
    void cycle(int mode, Side side, Vector ball, double offside_x = 30)
    {
        a.world.play_mode = mode;
        a.side = side;
        place_ball(ball, Vector(0, 0));
        a.offside_x = offside_x;
        a.update_var();
    }
};

#endif
