// Pass-lane measures: who stands in the lane, how open it is, and how many
// cycles a hard kick needs to carry the ball.
#include <cmath>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"
#include "support/test_params.h"
#include "world/utility.h"

namespace {

class KickTarget : public SkillTest {
protected:
    void TearDown() override { use_shipped_params(); }

    void set_self(Vector p)
    {
        a.world.self.pos = p;
        a.my_pos = p;
    }
};

TEST_F(KickTarget, InterventionByQuadrants)
{
    set_self(Vector(0, 0));
    const Vector target(10, 10);
    struct Case {
        Vector opp;
        bool intervenes;
    } cases[] = {
        {Vector(5, 5), true},     // between in x and y
        {Vector(5, 20), true},    // between in x only
        {Vector(-3, 5), true},    // between in y only
        {Vector(-3, -2), false},  // behind the agent
        {Vector(12, 11), false},  // beyond the target
        {Vector(0, -5), false},   // level with the agent: zero is not positive
        {Vector(0.001, -5), true},
        {Vector(10, 5), true},    // level with the target in x
        {Vector(5, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.is_intervention(target, c.opp), c.intervenes) << c.opp.x << " " << c.opp.y;
}

TEST_F(KickTarget, PassDirIsTheSmallestAngleToAnInterveningOpponent)
{
    set_self(Vector(-10, 4));
    const Vector target(10, 4);
    EXPECT_EQ(a.pass_dir(target), 100);  // nobody known

    place(a.world.opponents[2], Vector(-12, 4.1));  // behind: tiny angle, ignored
    EXPECT_EQ(a.pass_dir(target), 100);

    place(a.world.opponents[7], Vector(0, 14));  // 45 degrees off the lane
    EXPECT_NEAR(a.pass_dir(target), 45, 1e-9);
    place(a.world.opponents[9], Vector(5, -1));
    EXPECT_NEAR(a.pass_dir(target), 18.43494882, 1e-8);  // atan(5 / 15)

    place(a.world.opponents[0], Vector(3, 4));  // on the line
    EXPECT_EQ(a.pass_dir(target), 0);

    // The angle is taken from the world model's own position.
    a.world.self.pos = Vector(-10, 9);
    a.world.opponents[0].pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    EXPECT_NEAR(a.pass_dir(target), std::fabs(normalize_angle(vec_dir(Vector(15, -10)) - vec_dir(Vector(20, -5)))),
                1e-9);
}

TEST_F(KickTarget, BallDistCountsCyclesOfAFullSpeedKick)
{
    sp->ball_speed_max = 2.7;
    sp->ball_decay = 0.94;
    set_self(Vector(3, -2));
    struct Case {
        double dist;
        int cycles;
    } cases[] = {
        {0, 0}, {2.7, 1}, {2.71, 2}, {5, 2}, {31.0, 19}, {31.5, 20}, {32.5, 21}, {50, 21}, {1000, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.ball_dist(Vector(3 + c.dist, -2)), c.cycles) << c.dist;
}

}  // namespace
