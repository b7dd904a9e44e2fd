// Interception counts and the player searches built on them.
#include <cmath>
#include <vector>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"

namespace {

using Search = SkillTest;

MovableObject object(Vector pos, Vector vel = Vector(UNKNOWN_POS, UNKNOWN_POS), double decay = 0.94)
{
    MovableObject o;
    o.pos = pos;
    o.vel = vel;
    o.decay = decay;
    return o;
}

TEST_F(Search, StepCountsForStandingAndMovingTargets)
{
    sp->player_speed_max = 1.0;
    MovableObject runner = object(Vector(0, 0));
    struct Case {
        MovableObject target;
        int steps;
    } cases[] = {
        {object(Vector(2.5, 0)), 3},
        {object(Vector(100, 0)), 100},              // a standing target is not capped
        {object(Vector(0, 0)), 0},                  // at the runner's feet
        {object(Vector(0, 0), Vector(0, 0)), 1},    // moving form: at least one
        {object(Vector(5, 0), Vector(0, 0)), 6},    // 5^2 is not beyond 5^2: one more
        {object(Vector(5, 0), Vector(3, 0)), 35},   // runs away faster than the runner
        {object(Vector(10, 0), Vector(-1, 0), 1.0), 6},
        {object(Vector(UNKNOWN_POS, 0)), 35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.nStep(runner, c.target), c.steps) << c.target.pos.x << " " << c.target.vel.x;
    EXPECT_EQ(a.nStep(object(Vector(UNKNOWN_POS, UNKNOWN_POS)), object(Vector(1, 0))), 35);

    testing::internal::CaptureStdout();
    EXPECT_EQ(a.nStep(runner, object(Vector(3, 0), Vector(1, 0), 0.0)), 5);  // stops after one cycle
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad decay\n");
}

TEST_F(Search, ReachStepsWithAHeadStartAndTheRunnersOwnSpeed)
{
    struct Case {
        const char* what;
        MovableObject ball;
        double speed, reach;
        int steps;
    } cases[] = {
        {"ball at rest 5 m off", object(Vector(5, 1), Vector(0, 0)), 1.0, 0, 6},
        {"a head start of the kickable area", object(Vector(5, 1), Vector(0, 0)), 1.0, 1.085, 4},
        {"a slow runner", object(Vector(5, 1), Vector(0, 0)), 0.5, 0, 11},
        {"a fast ball passing 1 m off, out of reach", object(Vector(0, 0), Vector(3, 0)), 1.0, 0, 35},
        {"the same ball within the kickable area", object(Vector(0, 0), Vector(3, 0)), 1.0, 1.085, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reach_steps(Vector(0, 1), c.speed, c.reach, c.ball, 35), c.steps) << c.what;
}

TEST_F(Search, FreeMotionPrediction)
{
    MovableObject b = object(Vector(1, 2), Vector(1, 0), 0.5);
    EXPECT_DOUBLE_EQ(a.nStepPos(b, 0).x, 1);
    EXPECT_DOUBLE_EQ(a.nStepPos(b, -3).x, 1);
    EXPECT_DOUBLE_EQ(a.nStepPos(b, 3).x, 1 + 1 + 0.5 + 0.25);
    EXPECT_DOUBLE_EQ(a.nStepPos(object(Vector(1, 2)), 5).y, 2);  // unknown velocity: standing
}

TEST_F(Search, SearchesRankByStepsOrDistanceWithTiesToTheLowerSlot)
{
    Player* t = a.world.teammates;
    Ball ball;
    ball.pos = Vector(10, 0);
    ball.vel = Vector(0, 0);
    ball.decay = 0.94;

    int steps = -1;
    EXPECT_EQ(a.BallTeammateTo(ball, steps), -1);  // nobody known
    EXPECT_EQ(steps, 35);

    place(t[4], Vector(10, 5));
    place(t[2], Vector(10, -5));  // same count as slot 4
    place(t[7], Vector(60, 0));   // beyond the horizon: never chosen
    EXPECT_EQ(a.BallTeammateTo(ball, steps), 2);
    EXPECT_EQ(steps, a.nStep(t[2], ball));
    EXPECT_EQ(a.ClosestTeammateTo(ball), 2);

    EXPECT_EQ(a.ClosestTeammateTo(Vector(59, 0)), 7);  // by distance: any range
    EXPECT_EQ(a.ClosestTeammateTo(Vector(10, 0)), 2);

    Ball far;
    far.pos = Vector(-60, 30);
    far.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
    EXPECT_EQ(a.ClosestPlayerTo(far, t, 10), -1);  // standing, but 35 cycles or more from everyone
}

TEST_F(Search, DeepestPlayers)
{
    struct Case {
        std::vector<double> xs;
        int bottom;
    } opp[] = {
        {{50, 20, -5}, 1},
        {{40, -5}, -1},     // one opponent in their half
        {{30, 30, 10}, 1},  // equal to the largest: becomes the second
        {{10, 45, 44}, 2},
        {{}, -1},
    };
    for (const Case& c : opp) {
        for (Player& o : a.world.opponents) o.lost();
        for (size_t i = 0; i < c.xs.size(); ++i) place(a.world.opponents[i], Vector(c.xs[i], 0));
        EXPECT_EQ(a.bottom_opponent(), c.bottom) << c.xs.size();
    }

    for (size_t i = 0; i < 3; ++i) place(a.world.teammates[i], Vector(std::vector<double>{-40, -45, -10}[i], 0));
    EXPECT_EQ(a.bottom_teammate(), 0);  // -40: second smallest
    EXPECT_TRUE(a.is_bottom_teammate(Vector(-41, 0)));
    EXPECT_FALSE(a.is_bottom_teammate(Vector(-40, 0)));
    for (Player& p : a.world.teammates) p.lost();
    place(a.world.teammates[5], Vector(-40, 0));
    EXPECT_EQ(a.bottom_teammate(), -1);
    EXPECT_FALSE(a.is_bottom_teammate(Vector(-50, 0)));
}

TEST(IncludeSquare, SignsOfThreeDotProducts)
{
    Vector a(0, 0), b(10, 5), c(10, -5);
    struct Case {
        Vector p;
        bool in;
    } cases[] = {
        {{5, 0}, true}, {{0, 0}, false},  // a vertex: a zero product
        {{-1, 0}, false}, {{8, 1}, true}, {{20, 0}, false},
        {{12, 0}, true},  // beyond the tip, yet all three products are negative
    };
    for (const Case& k : cases) EXPECT_EQ(includeSquare(k.p, a, b, c), k.in) << k.p.x << "," << k.p.y;
    // The reversed order flips every sign: the same answer for the inside.
    EXPECT_TRUE(includeSquare(Vector(5, 0), a, c, b));
}

TEST_F(Search, WingAndOneOnOne)
{
    struct Case {
        double y;
        int side;
    } wings[] = {{10, 1}, {-10, 1}, {10.5, 0}, {-10.5, 2}, {0, 1}};
    for (const Case& c : wings) {
        a.ball_pos = Vector(0, c.y);
        EXPECT_EQ(a.w_side(), c.side) << c.y;
    }

    a.offside_x = 35;
    a.my_pos = Vector(33, 5);
    a.ball_pos = Vector(33, 5);
    EXPECT_TRUE(a.one_on_one());
    place(a.world.opponents[0], Vector(40, 6));  // the goalkeeper ahead: one is allowed
    EXPECT_TRUE(a.one_on_one());
    EXPECT_EQ(a.get_included_opponent_num(a.my_pos, a.my_pos + polar2vector(10, 30), a.my_pos + polar2vector(10, -30)), 1);
    place(a.world.opponents[1], Vector(38, 4));
    EXPECT_FALSE(a.one_on_one());
    a.world.opponents[1].lost();
    a.my_pos = Vector(33, 15.16);  // too wide
    EXPECT_FALSE(a.one_on_one());
    a.my_pos = Vector(31.9, 5);    // more than 3 m from the line, and so is the ball
    a.ball_pos = Vector(31.9, 5);
    EXPECT_FALSE(a.one_on_one());
    a.ball_pos = Vector(32, 5);
    EXPECT_TRUE(a.one_on_one());

    EXPECT_TRUE(a.is_leftside(Vector(0, -1)));
    EXPECT_FALSE(a.is_rightside(Vector(0, 0)));
    a.world.self.pos = Vector(0, 2);
    EXPECT_TRUE(a.is_rightside());
}

}  // namespace
