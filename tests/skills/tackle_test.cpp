// The tackle: the server's success probability, push and foul rules, the
// skill that books a tackle, and what the world model makes of one.
#include <cmath>
#include <string>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"
#include "skills/tackle.h"
#include "support/test_params.h"
#include "world/utility.h"

namespace {

class Tackle : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        // The stock server's tackle values, whatever the built-in ones.
        sp->tackle_dist = 2.0;
        sp->tackle_back_dist = 0.0;
        sp->tackle_width = 1.25;
        sp->tackle_exponent = 6.0;
        sp->foul_exponent = 10.0;
        sp->tackle_cycles = 10;
        sp->tackle_power_rate = 0.027;
        sp->max_tackle_power = 100;
        sp->max_back_tackle_power = 0;
        sp->tackle_rand_factor = 2.0;
        sp->foul_detect_probability = 0.5;
        sp->red_card_probability = 0.0;
        a.world.version = 14;
    }
    void TearDown() override { use_shipped_params(); }

    // Own body at self facing body, a standing ball at ball.
    void set_state(Vector self, double body, Vector ball, Vector vel = Vector(0, 0))
    {
        a.world.self.pos = self;
        a.world.self.angle_body = body;
        place_ball(ball, vel);
        a.world.ball.pos_err = Vector(0, 0);
        a.world.ball.vel_err = Vector(0, 0);
        a.world.reset();  // no push left from an earlier case
        a.world.time = 100;
        a.update_var();
        a.effector.reset();
    }
};

// ----------------------------------------------------------- probability

TEST_F(Tackle, ProbabilityFollowsTheServerAtTheEdgesOfReach)
{
    struct Case {
        const char* what;
        Vector ball;  // in the frame of a body at the origin facing +x
        double back_dist;
        bool foul;
        double p;
    } cases[] = {
        {"in front", {1, 0}, 0, false, 0.984375},                  // 1 - 0.5^6
        {"touching", {0.3, 0.3}, 0, false, 0.999797506399},         // 1 - 0.15^6 - 0.24^6
        {"near the front edge", {1.9, 0}, 0, false, 0.264908109375},  // 1 - 0.95^6
        {"at the front edge", {2, 0}, 0, false, 0},
        {"beyond it", {10, 0}, 0, false, 0},
        {"to the left", {0.5, 1.0}, 0, false, 0.737611859375},  // 1 - 0.25^6 - 0.8^6
        {"to the right", {1.0, -1.0}, 0, false, 0.722231},       // 1 - 0.5^6 - 0.8^6
        {"at the width's edge", {0.5, 1.25}, 0, false, 0},
        {"level with the body", {0, 0.5}, 0, false, 0},  // x = 0 counts as behind
        {"behind, no back reach", {-0.25, 0}, 0, false, 0},
        {"behind within the back reach", {-0.25, 0}, 0.5, false, 0.984375},  // 1 - 0.5^6
        {"behind beyond the back reach", {-0.5, 0}, 0.5, false, 0},
        {"plain", {1.5, 0.5}, 0, false, 0.817925484375},  // 1 - 0.75^6 - 0.4^6
        // 1 - 0.75^10 - 0.4^10: the foul exponent widens the reach.
        {"foul", {1.5, 0.5}, 0, true, 0.9435816276905273},
        {"foul beyond reach", {2.0, 0}, 0, true, 0},
    };
    for (const Case& c : cases) {
        sp->tackle_back_dist = c.back_dist;
        EXPECT_NEAR(tackle_probability(Vector(0, 0), 0, c.ball, c.foul), c.p, 1e-12) << c.what;
        // The same ball about a moved and turned body; level with the body,
        // rounding decides between the front and the back reach.
        if (c.ball.x == 0) continue;
        const Vector self(-20, 7);
        const double body = 120;
        Vector ball = self + c.ball.rotate(Vector(0, 0), body);
        EXPECT_NEAR(tackle_probability(self, body, ball, c.foul), c.p, 1e-9) << c.what << ", turned";
    }
}

TEST_F(Tackle, ProbabilityOfNonsenseIsZero)
{
    EXPECT_EQ(tackle_probability(Vector(0, 0), NAN, Vector(1, 0), false), 0);
    EXPECT_EQ(tackle_probability(Vector(NAN, 0), 0, Vector(1, 0), false), 0);
    EXPECT_EQ(tackle_probability(Vector(0, 0), 0, Vector(INFINITY, 0), false), 0);
    sp->tackle_dist = 1e-6;  // the server takes this for no reach
    EXPECT_EQ(tackle_probability(Vector(0, 0), 0, Vector(1e-7, 0), false), 0);
}

// ------------------------------------------------------------------ push

TEST_F(Tackle, PushShrinksWithTheArgumentAndTheBallsAngle)
{
    struct Case {
        double body;
        Vector ball_rel;  // in the body's frame
        double dir, back_power;
        double power;  // expected length
        double towards;  // expected direction relative to the body
    } cases[] = {
        {0, {1, 0}, 0, 0, 2.7, 0},            // 100 * 0.027
        {0, {1, 0}, 90, 0, 1.35, 90},         // half way round: half the power
        {0, {1, 0}, -90, 0, 1.35, -90},
        {30, {1, 1}, 0, 0, 2.3625, 0},        // ball 45 degrees off: * (1 - 0.125)
        {0, {1, 0}, 180, 0, 0, 180},          // no back power
        {0, {1, 0}, 250, 50, 1.35, 180},      // clamped to 180: the back power
        {0, {1, 0}, 90, 50, 2.025, 90},       // (50 + 50 * 0.5) * 0.027
        {-60, {-0.2, 0}, 0, 0, 1.35, 0},      // ball straight behind: * 0.5
    };
    for (const Case& c : cases) {
        sp->max_back_tackle_power = c.back_power;
        const Vector self(3, -4);
        Vector ball = self + c.ball_rel.rotate(Vector(0, 0), c.body);
        Vector push = tackle_accel(self, c.body, ball, c.dir);
        EXPECT_NEAR(vec_length(push), c.power, 1e-9) << c.dir;
        if (c.power > 0) {
            EXPECT_NEAR(normalize_angle(vec_dir(push) - c.body - c.towards), 0, 1e-9) << c.dir;
        }
    }
}

TEST_F(Tackle, BallVelocityAddsTheCutPushAndIsCutToTheTopSpeed)
{
    sp->ball_accel_max = 2.0;
    sp->ball_speed_max = 3.0;
    Vector v = tackle_ball_vel(Vector(0, 0), 0, Vector(1, 0), Vector(0, 0.5), 0);
    EXPECT_NEAR(v.x, 2.0, 1e-12);  // 2.7 cut to 2.0
    EXPECT_NEAR(v.y, 0.5, 1e-12);
    v = tackle_ball_vel(Vector(0, 0), 0, Vector(1, 0), Vector(2.5, 0), 0);
    EXPECT_NEAR(v.x, 3.0, 1e-12);
}

TEST_F(Tackle, NoiseGrowsWithTheChanceAndTheBallsSpeed)
{
    sp->kick_rand = 0.1;
    sp->ball_speed_max = 3.0;
    sp->ball_decay = 0.94;
    // 0.1 * 2 * ((0.5 + 0.5 p) + (0.5 + 0.5 v / 2.82))
    EXPECT_NEAR(tackle_noise_max(0, 0), 0.2, 1e-12);
    EXPECT_NEAR(tackle_noise_max(1, 0), 0.3, 1e-12);
    EXPECT_NEAR(tackle_noise_max(1, 2.82), 0.4, 1e-12);
    sp->ball_decay = 0;  // no division by zero
    EXPECT_NEAR(tackle_noise_max(1, 1), 0.4, 1e-12);
}

TEST_F(Tackle, ArgumentSendsTheBallTowardsTheDirection)
{
    struct Case {
        double body;
        Vector ball_vel;
        double abs_dir;
        double miss_at_most;
    } cases[] = {
        {0, {0, 0}, 30, 1e-9},    {90, {0, 0}, 30, 1e-9},    {-170, {0, 0}, 170, 1e-9},
        {0, {0, 1.0}, 0, 1e-6},   {45, {-0.8, 0.3}, 60, 1e-6}, {0, {1.5, 0}, -30, 1e-6},
    };
    for (const Case& c : cases) {
        const Vector self(0, 0);
        Vector ball = self + polar2vector(0.8, c.body);
        double miss = -1;
        double dir = tackle_dir_to(self, c.body, ball, c.ball_vel, c.abs_dir, &miss);
        EXPECT_LE(miss, c.miss_at_most) << c.abs_dir;
        Vector v = tackle_ball_vel(self, c.body, ball, c.ball_vel, dir);
        EXPECT_NEAR(normalize_angle(vec_dir(v) - c.abs_dir), 0, c.miss_at_most + 1e-9) << c.abs_dir;
    }
    // A ball rolling fast ahead cannot be turned back without back power:
    // the best miss is reported.
    double miss = 0;
    tackle_dir_to(Vector(0, 0), 0, Vector(0.8, 0), Vector(3, 0), 180, &miss);
    EXPECT_GT(miss, 90);
}

// ------------------------------------------------------------------ fouls

TEST_F(Tackle, FoulRiskFollowsTheRefereesRules)
{
    sp->foul_detect_probability = 0.5;
    sp->red_card_probability = 0.2;
    sp->player_size = 0.3;  // in the way: within 0.6 m of the line to the ball
    const Vector tackler(0, 0), ball(1, 0);
    struct Case {
        const char* what;
        Vector opp;
        double body;
        bool dashed, foul;
        double charge, yellow, red;
        bool edge;  // on a boundary, where turning the frame may round either way
    } cases[] = {
        {"plain, in the way", {0.8, 0.2}, 0, true, false, 0.5, 0.1, 0, false},
        {"plain, standing", {0.8, 0.2}, 0, false, false, 0, 0, 0, false},
        {"plain, facing the tackler", {0.8, 0.2}, 180, true, false, 0, 0, 0, false},
        {"plain, facing across", {0.8, 0.2}, 90, true, false, 0.5, 0.1, 0, true},
        {"plain, facing just past across", {0.8, 0.2}, -90.01, true, false, 0, 0, 0, false},
        {"plain, beyond the ball", {1.5, 0}, 0, true, false, 0, 0, 0, false},
        {"plain, behind the tackler", {-0.5, 0}, 0, true, false, 0, 0, 0, false},
        {"plain, off the line", {0.5, 0.61}, 0, true, false, 0, 0, 0, false},
        {"plain, just on it", {0.5, -0.59}, 0, true, false, 0.5, 0.1, 0, false},
        {"plain, body unknown", {0.8, 0.2}, UNKNOWN_ANGLE, true, false, 0.5, 0.1, 0, false},
        {"foul, in the way", {0.8, 0.2}, 0, true, true, 0.5, 0.4, 0.1, false},
        {"foul, standing", {0.8, 0.2}, 0, false, true, 0.5, 0, 0, false},
    };
    for (const Case& c : cases) {
        FoulRisk r = tackle_foul_risk(tackler, ball, c.opp, c.body, c.dashed, c.foul);
        EXPECT_NEAR(r.charge, c.charge, 1e-12) << c.what;
        EXPECT_NEAR(r.yellow, c.yellow, 1e-12) << c.what;
        EXPECT_NEAR(r.red, c.red, 1e-12) << c.what;
        EXPECT_EQ(r.holds_opponent, c.foul) << c.what;
        if (c.edge) continue;
        // Turned and moved, the same.
        const double turn = -75;
        const Vector at(10, 20);
        FoulRisk t = tackle_foul_risk(at + tackler.rotate(Vector(0, 0), turn), at + ball.rotate(Vector(0, 0), turn),
                                      at + c.opp.rotate(Vector(0, 0), turn),
                                      c.body == UNKNOWN_ANGLE ? c.body : c.body + turn, c.dashed, c.foul);
        EXPECT_NEAR(t.charge, c.charge, 1e-12) << c.what << ", turned";
        EXPECT_NEAR(t.yellow, c.yellow, 1e-12) << c.what << ", turned";
    }
}

// ------------------------------------------------------------------ skill

TEST_F(Tackle, SkillBooksOnlyWhatTheServerWillDo)
{
    struct Case {
        const char* what;
        int version;
        bool foul;
        Vector ball;
        bool known;    // own pose and ball known
        int held;      // tackle_expires from the body sense
        bool booked;
    } cases[] = {
        {"newer", 14, false, {1, 0}, true, 0, true},
        {"first with a direction", 12, false, {1, 0}, true, 0, true},
        {"power only", 11, false, {1, 0}, true, 0, false},
        {"older play", 6, false, {1, 0}, true, 0, false},
        {"foul", 14, true, {1, 0}, true, 0, true},
        {"foul without the flag", 13, true, {1, 0}, true, 0, false},
        {"unknown", 14, false, {1, 0}, false, 0, false},
        {"held", 14, false, {1, 0}, true, 3, false},
        {"out of reach", 14, false, {2.0, 0}, true, 0, false},
        {"behind", 14, false, {-0.5, 0}, true, 0, false},
        // 2 * 0.91^10 < 1 <= 2 * 0.91^6: only the foul exponent reaches it.
        {"foul reaches further", 14, true, {1.82, 1.1375}, true, 0, true},
        {"plain does not", 14, false, {1.82, 1.1375}, true, 0, false},
    };
    for (const Case& c : cases) {
        set_state(Vector(5, 5), 0, Vector(5, 5) + c.ball);
        a.world.version = c.version;
        a.world.tackle_expires = c.held;
        if (!c.known) a.world.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
        EXPECT_EQ(a.tackle_to(40, c.foul), c.booked) << c.what;
        EXPECT_EQ(a.effector.type, c.booked ? CMD_TACKLE : CMD_NONE) << c.what;
        if (c.booked) {
            EXPECT_NEAR(a.effector.first_arg, 40, 1e-9) << c.what;
            EXPECT_EQ(a.effector.second_arg, c.foul ? 1 : 0) << c.what;
        }
    }
    set_state(Vector(0, 0), UNKNOWN_ANGLE, Vector(1, 0));
    EXPECT_FALSE(a.tackle_to(0));
    set_state(Vector(UNKNOWN_POS, UNKNOWN_POS), 0, Vector(1, 0));
    EXPECT_FALSE(a.tackle_to(0));
    set_state(Vector(0, 0), 0, Vector(1, 0));
    EXPECT_FALSE(a.tackle_to(NAN));
}

TEST_F(Tackle, SkillAimsARollingBall)
{
    set_state(Vector(0, 0), 90, Vector(0, 0.8), Vector(0.6, 0));
    ASSERT_TRUE(a.tackle_to(90));
    Vector v = tackle_ball_vel(Vector(0, 0), 90, Vector(0, 0.8), Vector(0.6, 0), a.effector.first_arg);
    EXPECT_NEAR(normalize_angle(vec_dir(v) - 90), 0, 1e-6);
    EXPECT_GT(a.effector.first_arg, 0);  // turned left of the target against the roll
}

// -------------------------------------------------------------- the model

TEST_F(Tackle, ModelHoldsTheBodyAndKeepsBothOutcomesOfTheBall)
{
    set_state(Vector(0, 0), 0, Vector(1, 0));
    a.world.self.angle_body_err = 0;
    ASSERT_TRUE(a.tackle_to(0));
    char buf[64];
    a.effector.prepare_body(buf, sizeof buf);
    EXPECT_STREQ(buf, "(tackle 0.000000)");
    EXPECT_EQ(a.world.tackle_expires, 10);
    EXPECT_TRUE(a.world.body_frozen());

    // The push box holds no push at all and the full push with its noise.
    const Ball& b = a.world.ball;
    double noise = tackle_noise_max(1, 0);
    EXPECT_LE(b.accel.x - b.accel_err.x, 0);
    EXPECT_GE(b.accel.x + b.accel_err.x, 2.7 + noise - 1e-9);
    EXPECT_LE(b.accel.y - b.accel_err.y, -noise + 1e-9);
    EXPECT_GE(b.accel.y + b.accel_err.y, noise - 1e-9);

    // The step counts the hold down and carries both outcomes into the ball.
    a.world.step();
    EXPECT_EQ(a.world.tackle_expires, 9);
    EXPECT_LE(b.pos.x - b.pos_err.x, 1.0);
    EXPECT_GE(b.pos.x + b.pos_err.x, 1.0 + sp->ball_accel_max - 1e-9);

    // While held, body commands are sent but change nothing in the model.
    a.effector.reset();
    double stamina = a.world.stamina;
    a.effector.set(CMD_DASH, 100);
    a.effector.prepare_body(buf, sizeof buf);
    EXPECT_STREQ(buf, "(dash 100.000000)");
    EXPECT_EQ(a.world.stamina, stamina);
    EXPECT_EQ(a.world.self.accel.x, 0);
    a.effector.reset();
    a.effector.set(CMD_TACKLE, 0, 0);
    a.world.ball.accel = Vector(0, 0);
    a.world.ball.accel_err = Vector(0, 0);
    a.effector.prepare_body(buf, sizeof buf);
    EXPECT_EQ(a.world.tackle_expires, 9);
    EXPECT_EQ(a.world.ball.accel_err.x, 0);
}

TEST_F(Tackle, ModelLeavesTheBallAloneOutOfReachAndInStoppedPlay)
{
    struct Case {
        int mode;
        Vector ball;
        bool pushed;
    } cases[] = {
        {PM_PlayOn, {1, 0}, true},
        {PM_PlayOn, {5, 0}, false},
        {PM_BeforeKickOff, {1, 0}, false},
        {PM_Goal_L, {1, 0}, false},
        {PM_FreeKick_R, {1, 0}, true},  // a fault restart looks like a free kick: the box stays wide
    };
    for (const Case& c : cases) {
        set_state(Vector(0, 0), 0, c.ball);
        a.world.play_mode = c.mode;
        a.world.tackle_expires = 0;
        a.world.tackle(0, false);
        bool pushed = a.world.ball.accel_err.x > 0;
        EXPECT_EQ(pushed, c.pushed) << c.mode << " " << c.ball.x;
        EXPECT_EQ(a.world.tackle_expires, 10) << c.mode;  // held either way
    }
}

}  // namespace
