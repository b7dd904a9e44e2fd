// Kicking skills: the kick power rate, the kick planner and its choice of
// plan, the kick skills and their order, and the planned kicks applied
// through the world model's prediction of the server's kick.
#include <cmath>
#include <cstdio>
#include <string>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"
#include "support/test_params.h"
#include "world/utility.h"

namespace {

// A measured figure for the test report.
std::string figure(double v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

class Kick : public SkillTest {
protected:
    // Parameters changed by a test must not reach tests of other fixtures.
    void TearDown() override { use_shipped_params(); }

    // Own body at self facing body, ball at ball with velocity vel (unknown
    // when not given), then the per-cycle copies.
    void set_state(Vector self, double body, Vector ball, Vector vel = Vector(UNKNOWN_POS, UNKNOWN_POS))
    {
        a.world.self.pos = self;
        a.world.self.angle_body = body;
        place_ball(ball, vel);
        a.world.ball.pos_err = Vector(0, 0);
        a.world.ball.vel_err = Vector(0, 0);
        a.update_var();
        a.effector.reset();
    }

    // Distance from the body at which the ball touches it.
    static double touch() { return sp->player_size + sp->ball_size; }

    // The planner's rate for the current copies: angle term over 180.
    double plan_rate(Vector self, double body, Vector ball)
    {
        Vector rel = ball - self;
        double gap = vec_length(rel) - touch();
        double dd = std::fabs(normalize_angle(vec_dir(rel) - body));
        return sp->kick_power_rate * (1 - 0.25 * dd / 180 - 0.25 * gap / sp->kickable_margin);
    }

    static double roll(int n)
    {
        double s = 0;
        for (int i = 0; i < n; ++i) s += std::pow(sp->ball_decay, i);
        return s < 1 ? 1 : s;
    }

    void expect_kick(double power, double dir, const char* what)
    {
        EXPECT_EQ(a.effector.type, CMD_KICK) << what;
        EXPECT_NEAR(a.effector.first_arg, power, 1e-9) << what;
        EXPECT_NEAR(normalize_angle(a.effector.second_arg - dir), 0, 1e-9) << what;
    }
};

// ------------------------------------------------------------ power rate

TEST_F(Kick, PowerRateDividesTheAngleByMaxmomentAndThePlannerBy180)
{
    struct Case {
        double dist, rel_angle, maxmoment;
        double factor;  // of kick_power_rate
    } cases[] = {
        {0, 0, 180, 1.0},       // touching, straight ahead
        {1.085, 0, 180, 0.75},  // at the edge of reach
        {0, 90, 180, 0.875},    {0, 90, 90, 0.75},  {0, -180, 180, 0.75},
        {0, 180, 360, 0.875},   {1.085, -90, 180, 0.625},
    };
    for (const Case& c : cases) {
        sp->maxmoment = c.maxmoment;
        const double body = 30;
        Vector ball = polar2vector(c.dist == 0 ? touch() : c.dist, body + c.rel_angle);
        set_state(Vector(0, 0), body, ball, Vector(0, 0));
        EXPECT_NEAR(a.get_effective_kick_power_rate(), sp->kick_power_rate * c.factor, 1e-12)
            << c.dist << " " << c.rel_angle << " " << c.maxmoment;

        // The planner keeps 180 whatever maxmoment says: a one-cycle plan of
        // 1 m needs 1 / rate180.
        double rate180 = plan_rate(Vector(0, 0), body, ball);
        Vector k = a.think_kick(ball + Vector(1, 0), 1);
        EXPECT_NEAR(vec_length(k), 1 / rate180, 1e-9) << c.rel_angle << " " << c.maxmoment;
    }
}

// ---------------------------------------------------------------- planner

TEST_F(Kick, PlannerReachIsInclusiveTheChooserStrict)
{
    const double ka = sp->kickable_area;
    const Vector far_target(5, 0);
    struct Case {
        double ball_dist;
        bool plans, chooses;
    } cases[] = {
        {ka - 1e-9, true, true},
        {ka, true, false},
        {ka + 1e-9, false, false},
    };
    for (const Case& c : cases) {
        Vector ball(c.ball_dist, 0);
        set_state(Vector(0, 0), 0, ball, Vector(0, 0));
        Vector planned = a.think_kick(Vector(0, 0), 0.0, ball, Vector(0, 0), far_target, 5);
        EXPECT_EQ(vec_length(planned) > 0, c.plans) << c.ball_dist;
        Vector chosen = a.think_kick(far_target);
        EXPECT_EQ(vec_length(chosen) > 0, c.chooses) << c.ball_dist;
    }
}

TEST_F(Kick, PlannerAcceptsPowersUpTo105)
{
    const Vector self(10, -5);
    const double body = 30;
    const Vector ball = self + polar2vector(touch() + 0.2, body + 20);
    const double rate = plan_rate(self, body, ball);
    struct Case {
        double power;
        int n;
        Vector ball_v;
        bool found;
    } cases[] = {
        {104, 1, Vector(0, 0), true},       {106, 1, Vector(0, 0), false},
        {104.99, 3, Vector(0, 0), true},    {105.01, 3, Vector(0, 0), false},
        {50, 7, Vector(0.4, -0.3), true},   {104, 20, Vector(-0.5, 0.2), true},
        {106, 20, Vector(-0.5, 0.2), false}, {30, 0, Vector(0, 0), true},  // n 0 rolls one cycle
    };
    for (const Case& c : cases) {
        // The kick changes the ball's velocity by power * rate towards 70
        // degrees (40 off the body).
        Vector change = polar2vector(c.power * rate, 70);
        Vector target = ball + (c.ball_v + change) * roll(c.n);
        Vector k = a.think_kick(self, body, ball, c.ball_v, target, c.n);
        if (!c.found) {
            EXPECT_EQ(k.x, 0) << c.power << " " << c.n;
            EXPECT_EQ(k.y, 0) << c.power << " " << c.n;
            continue;
        }
        EXPECT_NEAR(vec_length(k), c.power, 1e-9) << c.power << " " << c.n;
        EXPECT_NEAR(vec_dir(k), 40, 1e-9) << c.power << " " << c.n;
    }
}

TEST_F(Kick, APlanWithAZeroKickIsNotFound)
{
    // The ball already rolls to the target in one cycle: that plan's kick is
    // exactly zero, so the two-cycle plan is chosen instead.
    const Vector target(1.25, 0);
    set_state(Vector(0, 0), 0, Vector(0.5, 0), Vector(0.75, 0));
    ASSERT_EQ(a.ball_dist(target), 1);
    Vector one = a.think_kick(target, 1);
    EXPECT_EQ(one.x, 0);
    EXPECT_EQ(one.y, 0);
    Vector chosen = a.think_kick(target);
    Vector two = a.think_kick(target, 2);
    ASSERT_GT(vec_length(two), 0);
    EXPECT_EQ(chosen.x, two.x);
    EXPECT_EQ(chosen.y, two.y);
}

TEST_F(Kick, ChoosesOneKickTwoKicksOrTheFallback)
{
    const double ka = sp->kickable_area;
    // Ball ahead, target 10 m on: one kick in 4 cycles (ball_dist 4).
    set_state(Vector(0, 0), 0, Vector(0.5, 0), Vector(0, 0));
    Vector target(10, 0);
    ASSERT_EQ(a.ball_dist(target), 4);
    Vector k = a.think_kick(target);
    double rate = plan_rate(Vector(0, 0), 0, Vector(0.5, 0));
    EXPECT_NEAR(vec_length(k), 9.5 / roll(4) / rate, 1e-9);
    EXPECT_NEAR(vec_dir(k), 0, 1e-12);

    // Ball at the edge behind, target 20 m ahead: no single kick gets there
    // within 20 cycles, but after putting the ball in front one does.
    Vector behind(-1.0, 0);
    set_state(Vector(0, 0), 0, behind, Vector(0, 0));
    target = Vector(20, 0);
    for (int n = a.ball_dist(target); n <= 20; ++n) ASSERT_EQ(vec_length(a.think_kick(target, n)), 0) << n;
    Vector front = Vector(touch() + 0.1, 0);
    k = a.think_kick(target);
    EXPECT_NEAR(vec_length(k), (front.x - behind.x) / plan_rate(Vector(0, 0), 0, behind), 1e-9);
    EXPECT_NEAR(vec_dir(k), 0, 1e-12);

    // The same ball rolling away fast cannot even be put in front: the
    // fallback kicks at power 100 towards the target minus the ball's motion,
    // relative to the body.
    set_state(Vector(0, 0), 40, polar2vector(ka - 1e-6, 220), polar2vector(1.0, 220));
    target = Vector(25, 6);
    k = a.think_kick(target);
    EXPECT_NEAR(vec_length(k), 100, 1e-9);
    EXPECT_NEAR(vec_dir(k), normalize_angle(vec_dir(target - a.ball_pos - a.ball_vel) - 40), 1e-9);

    // Beyond 20 cycles of roll nothing is even tried: the fallback again.
    set_state(Vector(0, 0), 0, Vector(0.5, 0), Vector(0, 0));
    target = Vector(60, 0);
    ASSERT_EQ(a.ball_dist(target), 21);
    k = a.think_kick(target);
    EXPECT_NEAR(vec_length(k), 100, 1e-9);
}

TEST_F(Kick, KickToBooksThePlanOrANullKickOutOfReach)
{
    set_state(Vector(0, 0), 10, polar2vector(0.6, 30), Vector(0.1, 0.1));
    Vector target(-8, 12);
    Vector k = a.think_kick(target);
    ASSERT_GT(vec_length(k), 0);
    EXPECT_TRUE(a.kick_to(target));
    expect_kick(vec_length(k), vec_dir(k), "in reach");

    set_state(Vector(0, 0), 10, Vector(3, 0), Vector(0, 0));
    EXPECT_TRUE(a.kick_to(target));
    expect_kick(0, 0, "out of reach");
}

// ------------------------------------------------------------- the skills

TEST_F(Kick, NormalKickModesAcrossThePowerBands)
{
    const double body = -20;
    const Vector ball = polar2vector(touch() + 0.1, body + 30);
    set_state(Vector(0, 0), body, ball, Vector(0, 0));
    const double rate = a.get_effective_kick_power_rate();
    const Vector target = ball + polar2vector(10, 75);
    const double dir = normalize_angle(75 - body);
    const double p_of = -1;  // kick with the needed power
    struct Case {
        KickType::Type type;
        double needed;  // power the wanted speed needs
        bool booked;
        double power;
    } cases[] = {
        {KickType::Normal, 60, true, p_of}, {KickType::Normal, 105, true, 100}, {KickType::Normal, 120, false, 0},
        {KickType::Force, 60, true, p_of},  {KickType::Force, 105, true, 100},  {KickType::Force, 120, true, 100},
        {KickType::Full, 60, true, 100},    {KickType::Full, 105, true, 100},   {KickType::Full, 120, true, 100},
        {KickType::Trap, 60, true, p_of},   {KickType::Trap, 105, true, 100},   {KickType::Trap, 120, false, 0},
        {KickType::Normal, 110 - 1e-9, true, 100}, {KickType::Normal, 110 + 1e-9, false, 0},
    };
    for (const Case& c : cases) {
        a.effector.reset();
        bool booked = a.normal_kick(target, c.needed * rate, c.type);
        EXPECT_EQ(booked, c.booked) << c.type << " " << c.needed;
        if (!c.booked) {
            EXPECT_EQ(a.effector.type, CMD_NONE) << c.type << " " << c.needed;
            continue;
        }
        expect_kick(c.power == p_of ? c.needed : c.power, dir, "normal_kick");
    }

    // The kick also cancels the ball's own motion.
    set_state(Vector(0, 0), body, ball, Vector(0.05, -0.05));
    ASSERT_TRUE(a.normal_kick(target, 1.5, KickType::Normal));
    Vector change = polar2vector(1.5, 75) - Vector(0.05, -0.05);
    expect_kick(vec_length(change) / rate, normalize_angle(vec_dir(change) - body), "moving ball");
}

TEST_F(Kick, NormalKickInTrapModeTrapsABallOfSpeedPointOne)
{
    const Vector ball(touch(), 0);
    struct Case {
        Vector vel;
        bool traps;
    } cases[] = {{Vector(0.1, 0), true}, {Vector(0, -0.1), true}, {Vector(0.0999, 0), false}};
    for (const Case& c : cases) {
        set_state(Vector(0, 0), 0, ball, c.vel);
        double rate = a.get_effective_kick_power_rate();
        ASSERT_TRUE(a.normal_kick(ball + Vector(0, 10), 2.0, KickType::Trap));
        if (c.traps) expect_kick(vec_length(c.vel) / rate, vec_dir(Vector(0, 0) - c.vel), "trap");
        else expect_kick(vec_length(Vector(0, 2.0) - c.vel) / rate, vec_dir(Vector(0, 2.0) - c.vel), "kick");
    }
}

TEST_F(Kick, TurnBallNeedsAKnownVelocityAndPowerInRange)
{
    const Vector ball(0.3, 0.4);
    set_state(Vector(0, 0), 15, ball);  // velocity unknown
    EXPECT_FALSE(a.turn_ball(Vector(-0.5, 0)));
    EXPECT_EQ(a.effector.type, CMD_NONE);

    set_state(Vector(0, 0), 15, ball, Vector(0.1, 0));
    double rate = a.get_effective_kick_power_rate();
    Vector point(-0.5, 0);
    Vector change = point - ball - Vector(0.1, 0);
    EXPECT_TRUE(a.turn_ball(point));
    expect_kick(vec_length(change) / rate, normalize_angle(vec_dir(change) - 15), "turn_ball");

    // A point needing more than maxpower is refused (no over-power band).
    a.effector.reset();
    Vector too_far = ball + Vector(0.1, 0) + polar2vector(sp->maxpower * rate * 1.01, 100);
    EXPECT_FALSE(a.turn_ball(too_far));
    EXPECT_EQ(a.effector.type, CMD_NONE);
}

TEST_F(Kick, TrapBallStages)
{
    const Vector ahead(0.6, 0);
    set_state(Vector(0, 0), 0, ahead, Vector(0, 0));
    const double rate = a.get_effective_kick_power_rate();
    const double full = sp->maxpower * rate;
    struct Case {
        const char* what;
        Vector vel;
        Vector self_vel;  // unknown marker: not known
        Vector stale_my_vel;
        double power, dir;
    } cases[] = {
        {"resting ball", Vector(0, 0), Vector(0, 0), Vector(0, 0), 0, 0},
        {"stop", Vector(0.5, 0.5), Vector(0, 0), Vector(0, 0), vec_length(Vector(0.5, 0.5)) / rate, -135},
        {"stop at maxpower", Vector(-1.05 * full, 0), Vector(0, 0), Vector(0, 0), 100, 0},
        // Too fast to stop; meeting the body's next position works.
        {"next position", Vector(-1.2 * full, 0), Vector(-0.5, 0), Vector(-0.5, 0),
         (1.2 * full - 1.1) / rate, 0},
        // Own velocity unknown: the stale copy is not used, the current
        // position is the point.
        {"own velocity unknown", Vector(-1.2 * full, 0), Vector(UNKNOWN_POS, UNKNOWN_POS), Vector(-0.5, 0),
         (1.2 * full - 0.6) / rate, 0},
        {"last resort", Vector(1.2 * full, 0), Vector(0, 0), Vector(0, 0), 100, 180},
    };
    for (const Case& c : cases) {
        set_state(Vector(0, 0), 0, ahead, c.vel);
        a.world.self.vel = c.self_vel;
        a.my_vel = c.stale_my_vel;
        EXPECT_TRUE(a.trap_ball()) << c.what;
        expect_kick(c.power, c.dir, c.what);
    }
    a.world.self.vel = Vector(0, 0);

    // So far behind that no kick moves the ball: still one (null) kick.
    set_state(Vector(0, 0), 0, Vector(-5, 0), Vector(0.2, 0));
    ASSERT_LE(a.get_effective_kick_power_rate(), 0);
    EXPECT_TRUE(a.trap_ball());
    EXPECT_EQ(a.effector.type, CMD_KICK);
    EXPECT_EQ(a.effector.first_arg, 0);
}

TEST_F(Kick, MultiKickOrder)
{
    const double ka = sp->kickable_area;
    const Vector target(20, 5);
    const Vector behind(-(ka - 0.01), 0);
    const Vector side(0, 0.9);  // kicks at 2.5 need more than 1.1 maxpower here
    const Vector none(UNKNOWN_POS, UNKNOWN_POS);
    const Vector front(touch() + 0.1, 0);
    const double by_rate = -1;  // arg is a velocity change over the rate
    struct Case {
        const char* what;
        Vector ball, vel;  // vel none: velocity not known
        Vector opponent;   // none: no opponent known
        double speed;
        CommandType type;
        double arg;     // power or moment, or by_rate
        Vector change;  // with by_rate: the velocity change kicked
    } cases[] = {
        {"normal kick", Vector(0.5, 0), Vector(0, 0), none, 1.0, CMD_KICK, by_rate,
         polar2vector(1.0, vec_dir(target - Vector(0.5, 0)))},
        // A rolling ball that one kick sends on at the wanted speed is not stopped first.
        {"rolling ball kicked at once", Vector(0.5, 0), Vector(0.3, 0), none, 1.0, CMD_KICK, by_rate,
         polar2vector(1.0, vec_dir(target - Vector(0.5, 0))) - Vector(0.3, 0)},
        {"rolling ball beyond one kick: trapped", side, Vector(0.3, 0), none, 2.5, CMD_KICK, by_rate, Vector(-0.3, 0)},
        {"opponent at 3 m: full kick", side, Vector(0, 0), Vector(3, 0), 2.5, CMD_KICK, 100, Vector()},
        {"opponent beyond 3 m: ball turned", side, Vector(0, 0), Vector(3.01, 0), 2.5, CMD_KICK, by_rate,
         front - side},
        {"velocity unknown: face the ball", side, none, none, 2.5, CMD_TURN, 90, Vector()},
        {"ball leaving: trap", behind, Vector(-0.06, 0), none, 2.5, CMD_KICK, by_rate, Vector(0.06, 0)},
    };
    for (const Case& c : cases) {
        set_state(Vector(0, 0), 0, c.ball, c.vel);
        place(a.world.opponents[4], c.opponent);
        double rate = a.get_effective_kick_power_rate();

        testing::internal::CaptureStderr();
        EXPECT_TRUE(a.multi_kick(target, c.speed)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;  // one booking only
        EXPECT_EQ(a.effector.type, c.type) << c.what;
        if (c.arg == by_rate) expect_kick(vec_length(c.change) / rate, vec_dir(c.change), c.what);
        else EXPECT_NEAR(a.effector.first_arg, c.arg, 1e-9) << c.what;
    }

    // The newer play puts a rolling ball it cannot kick on at once in front
    // of the body, without stopping it first.
    a.newer_kicks = true;
    set_state(Vector(0, 0), 0, side, Vector(0.3, 0));
    place(a.world.opponents[4], none);
    EXPECT_TRUE(a.multi_kick(target, 2.5));
    Vector placing = front - side - Vector(0.3, 0);
    expect_kick(vec_length(placing) / a.get_effective_kick_power_rate(), vec_dir(placing), "rolling ball placed");
    a.newer_kicks = false;

    // The turn towards the ball is scaled by the own speed and left for the
    // effector to clamp.
    set_state(Vector(0, 0), 0, Vector(0, touch() + 0.2));
    a.my_vel = Vector(0.2, 0);
    a.world.self.vel = Vector(0.2, 0);
    EXPECT_TRUE(a.multi_kick(Vector(-20, 5), 3.0));
    EXPECT_EQ(a.effector.type, CMD_TURN);
    EXPECT_NEAR(a.effector.first_arg, 90 * (1 + sp->inertia_moment * 0.2), 1e-9);
    a.world.self.vel = Vector(0, 0);
}

// ------------------------------------------------ against the world model

// Applies the booked command through the effector (which clamps it and lets
// the world model predict it) and advances the world model n cycles.
class KickPhysics : public Kick {
protected:
    void SetUp() override
    {
        Kick::SetUp();
        a.world.time = 100;  // not a kick-off cycle: the kick applies
        a.world.play_mode = PM_PlayOn;
        // The model widens the ball's velocity box by the noise each cycle,
        // which also moves the box's centre off the mean motion; without the
        // noise the centre follows the server's noise-free motion.
        sp->ball_rand = 0;
    }

    void apply_and_roll(int n)
    {
        char buf[128];
        a.effector.prepare_body(buf, sizeof buf);
        a.effector.reset();
        for (int i = 0; i < n; ++i) {
            a.step();
            a.world.reset();
        }
    }
};

TEST_F(KickPhysics, PlannedKicksReachTheirTargetInTheirCycles)
{
    const Vector self(10, -5);
    const double offsets[] = {0.39, 0.6, 0.9, 1.085};
    const double angles[] = {0, 45, 100, 180, -60};
    const double bodies[] = {0, 90, -150};
    const Vector targets[] = {Vector(5, 0), Vector(8, 6), Vector(-3, 4), Vector(0, -12), Vector(20, 3)};
    const Vector vels[] = {Vector(0, 0), Vector(0.3, -0.2)};
    const double r = touch();

    int exact = 0, clamped = 0;
    double worst_exact = 0, worst_clamped_share = 0;
    for (double off : offsets)
        for (double ang : angles)
            for (double body : bodies)
                for (Vector t : targets)
                    for (Vector v : vels)
                        for (int n = 1; n <= 20; ++n) {
                            Vector ball = self + polar2vector(off, body + ang);
                            Vector target = self + t;
                            Vector k = a.think_kick(self, body, ball, v, target, n);
                            if (vec_length(k) == 0) continue;

                            // The limits the planner does not model: the
                            // power clamp, the acceleration and speed caps,
                            // and the body in the ball's way.
                            Vector start = (target - ball) / roll(n);
                            Vector accel = start - v;
                            bool capped = vec_length(accel) > sp->ball_accel_max ||
                                          vec_length(start) > sp->ball_speed_max;
                            bool contact = false;
                            Vector p = ball, w = start;
                            for (int i = 0; i < n; ++i) {
                                p = p + w;
                                w = w * sp->ball_decay;
                                if (vec_length(p - self) <= r) contact = true;
                            }
                            if (capped || contact) continue;

                            set_state(self, body, ball, v);
                            a.effector.set(CMD_KICK, vec_length(k), vec_dir(k));
                            apply_and_roll(n);
                            double miss = vec_length(a.world.ball.pos - target);
                            if (vec_length(k) <= sp->maxpower) {
                                ++exact;
                                worst_exact = std::fmax(worst_exact, miss);
                                EXPECT_LT(miss, 1e-9) << off << " " << ang << " " << body << " " << n;
                            } else {
                                // Clamped to maxpower: the kick's velocity
                                // change falls short by at most 5 / 105.
                                ++clamped;
                                double share = miss / (vec_length(accel) * roll(n));
                                worst_clamped_share = std::fmax(worst_clamped_share, share);
                                EXPECT_LE(share, 0.05 / 1.05 + 1e-9) << off << " " << ang << " " << n;
                            }
                        }
    EXPECT_GT(exact, 500);
    EXPECT_GT(clamped, 10);
    RecordProperty("exact_plans", exact);
    RecordProperty("worst_exact_miss_m", figure(worst_exact));
    RecordProperty("clamped_plans", clamped);
    RecordProperty("worst_clamped_share", figure(worst_clamped_share));
}

TEST_F(KickPhysics, NormalKickGivesTheWantedBallSpeed)
{
    const double offsets[] = {0.39, 0.7, 1.08};
    const double angles[] = {0, 60, -120, 180};
    const double speeds[] = {0.3, 1.0, 1.8, 2.4};
    const Vector vels[] = {Vector(0, 0), Vector(0.05, 0.04)};
    const double body = 25;
    double worst = 0;
    int kicks = 0;
    for (double off : offsets)
        for (double ang : angles)
            for (double speed : speeds)
                for (Vector v : vels) {
                    Vector ball = polar2vector(off, body + ang);
                    set_state(Vector(0, 0), body, ball, v);
                    Vector target = ball + polar2vector(10, -50);
                    // The body in the ball's way bounces it back.
                    if (vec_length(ball + polar2vector(speed, -50)) <= touch()) continue;
                    // Kicks clamped to maxpower cannot give the speed.
                    if (!a.normal_kick(target, speed, KickType::Normal) || a.effector.first_arg >= sp->maxpower) {
                        a.effector.reset();
                        continue;
                    }
                    ++kicks;
                    apply_and_roll(1);
                    // The velocity right after the kick, before the decay.
                    Vector got = a.world.ball.vel / sp->ball_decay;
                    double err = vec_length(got - polar2vector(speed, -50));
                    worst = std::fmax(worst, err);
                    EXPECT_LT(err, 1e-9) << off << " " << ang << " " << speed << " " << v.x;
                }
    EXPECT_GT(kicks, 40);
    RecordProperty("kicks", kicks);
    RecordProperty("worst_speed_error", figure(worst));
}

// A full-power kick of a ball rolling across the wanted line still sends it
// along that line, as fast as the kick allows.
TEST_F(KickPhysics, FullKicksOfAMovingBallStayOnTheWantedLine)
{
    const Vector vels[] = {Vector(0, 0.6), Vector(0, -0.6), Vector(0.5, 0.5), Vector(-0.4, 0.2)};
    for (KickType::Type type : {KickType::Force, KickType::Full})
        for (Vector v : vels) {
            set_state(Vector(0, 0), 0, Vector(0.6, 0), v);
            Vector target(30, 10);
            ASSERT_TRUE(a.normal_kick(target, type == KickType::Full ? 1.0 : 4.0, type));
            ASSERT_EQ(a.effector.first_arg, sp->maxpower);
            apply_and_roll(1);
            Vector got = a.world.ball.vel;
            EXPECT_NEAR(normalize_angle(vec_dir(got) - vec_dir(target - Vector(0.6, 0))), 0, 1e-6)
                << type << " " << v.x << "," << v.y;
            EXPECT_GT(vec_length(got), 1.5);
        }
}

}  // namespace
