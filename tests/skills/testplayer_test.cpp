// The planning model of the own body: what one dash spends and gives, how a
// run builds up speed, how turning depends on speed, and the end-of-cycle
// stamina, effort and recovery rules.
#include <gtest/gtest.h>

#include "param/serverparam.h"
#include "skills/testplayer.h"
#include "support/test_params.h"

namespace {

const double EPS = 1e-9;

// Built-in parameters: stamina_max 2500, stamina_inc_max 50, recovery
// threshold 0.3, effort thresholds 0.4 (down) and 0.9 (up), steps 0.05,
// floors 0.1, power in [-30, 100], moment in [-180, 180], inertia 5.
class Body : public testing::Test {
protected:
    void SetUp() override { use_default_params(); }

    static TestPlayer at_rest(double stamina, double effort = 1.0, double recovery = 1.0)
    {
        return TestPlayer{0, 0, 0, stamina, effort, recovery};
    }
};

TEST_F(Body, AccelPaysWhatTheStaminaAllowsAndBackwardDashesPayDouble)
{
    struct Case {
        const char* name;
        double minpower, power, stamina, effort;
        double stamina_after, acceleration;  // dash_power_rate 0.01
    };
    const Case cases[] = {
        {"short of stamina", -30, 100, 40, 1.0, 0, 0.4},
        {"above maxpower pays only maxpower", -30, 150, 1000, 1.0, 900, 1.0},
        {"effort scales the push", -30, 100, 1000, 0.5, 900, 0.5},
        {"backward costs twice its magnitude", -100, -50, 1000, 0.8, 900, -50 * 0.8 * 0.01},
        {"backward clamped to minpower, short of stamina", -30, -50, 30, 1.0, 0, -0.15},
        {"backward clamped to minpower", -30, -50, 1000, 1.0, 940, -0.3},
        {"no power", -30, 0, 1000, 1.0, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sp->dash_power_rate = 0.01;
        sp->minpower = c.minpower;
        TestPlayer b = at_rest(c.stamina, c.effort);
        EXPECT_NEAR(b.accel(c.power), c.acceleration, EPS);
        EXPECT_NEAR(b.stamina, c.stamina_after, EPS);
        EXPECT_EQ(b.speed, 0);  // accel only spends
        EXPECT_EQ(b.effort, c.effort);
    }
}

// Each cycle the body first reaches its new speed, moves by it, and only
// then slows down; the speed limit holds forwards only.
TEST_F(Body, DashesBuildUpSpeedUpToTheLimitThenMoveThenDecay)
{
    sp->dash_power_rate = 0.01;  // a push of 1.0 per full dash
    sp->player_speed_max = 1.05;
    sp->player_decay = 0.4;
    TestPlayer b = at_rest(2500);
    const double reached[] = {1.0, 1.05, 1.05, 1.05};
    double dist = 0;
    for (double v : reached) {
        b.dash(100);
        dist += v;
        EXPECT_NEAR(b.dist, dist, EPS);
        EXPECT_NEAR(b.speed, v * 0.4, EPS);
    }

    sp->minpower = -100;
    sp->player_speed_max = 0.5;
    TestPlayer back = at_rest(2500);
    back.dash(-100);
    EXPECT_NEAR(back.dist, -1.0, EPS);  // beyond the limit: not capped backwards
    EXPECT_NEAR(back.speed, -0.4, EPS);
    EXPECT_NEAR(back.stamina, 2500 - 200 + 50, EPS);  // paid double, then recovered
}

TEST_F(Body, TurnsSlowWithSpeedAndKeepTheBodyDrifting)
{
    struct Case {
        const char* name;
        double speed, moment, turned;
    };
    const Case cases[] = {
        {"at rest", 0, 180, 180},
        {"moving", 0.5, 180, 180 / 3.5},
        {"beyond maxmoment", 0, 250, 180},
        {"beyond minmoment", 0, -250, -180},
        {"drifting backwards turns like forwards", -0.5, 180, 180 / 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer b = at_rest(1000);
        b.speed = c.speed;
        b.turn(c.moment);
        EXPECT_NEAR(b.dir, c.turned, EPS);
        EXPECT_NEAR(b.dist, c.speed, EPS);
        EXPECT_NEAR(b.speed, c.speed * sp->player_decay, EPS);
        EXPECT_NEAR(b.stamina, 1000 + 50, EPS);  // free, and recovered
    }
    TestPlayer b = at_rest(1000);
    b.turn(90);
    b.turn(90);
    EXPECT_NEAR(b.dir, 180, EPS);  // accumulated, not normalised
}

TEST_F(Body, RecoverAppliesTheThresholdsInclusivelyAndCapsStamina)
{
    struct Case {
        const char* name;
        double stamina, effort, recovery;
        double stamina_after, effort_after, recovery_after;
    };
    const Case cases[] = {
        {"recovery drops at its threshold", 750, 0.5, 1.0, 750 + 0.95 * 50, 0.45, 0.95},
        {"just above the recovery threshold", 751, 0.5, 1.0, 801, 0.45, 1.0},
        {"recovery is not raised back to its floor", 100, 0.5, 0.12, 100 + 0.07 * 50, 0.45, 0.07},
        {"recovery at its floor stays", 100, 0.5, 0.1, 105, 0.45, 0.1},
        {"effort drops at its threshold, down to its floor", 1000, 0.12, 1.0, 1050, 0.1, 1.0},
        {"effort rises at its threshold, up to exactly 1", 2250, 0.99, 1.0, 2300, 1.0, 1.0},
        {"full effort stays", 2400, 1.0, 1.0, 2450, 1.0, 1.0},
        {"between the thresholds nothing changes", 1500, 0.7, 0.8, 1540, 0.7, 0.8},
        {"stamina is capped", 2490, 1.0, 1.0, 2500, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer b = at_rest(c.stamina, c.effort, c.recovery);
        b.recover();
        EXPECT_NEAR(b.stamina, c.stamina_after, EPS);
        EXPECT_NEAR(b.effort, c.effort_after, EPS);
        EXPECT_NEAR(b.recovery, c.recovery_after, EPS);
    }

    // Overlapping effort thresholds: both steps apply in one cycle.
    sp->effort_inc_thr = 0.3;
    TestPlayer b = at_rest(875, 0.5);
    b.recover();
    EXPECT_NEAR(b.effort, 0.5, EPS);
}

// A whole dash cycle recovers after paying, with the effort of before.
TEST_F(Body, DashRecoversAfterPaying)
{
    TestPlayer b = at_rest(1030, 0.5);
    b.dash(100);  // pays 100: 930 is below the effort threshold of 1000
    EXPECT_NEAR(b.dist, 100 * 0.5 * 0.1, EPS);
    EXPECT_NEAR(b.effort, 0.45, EPS);
    EXPECT_NEAR(b.stamina, 980, EPS);
}

}  // namespace
