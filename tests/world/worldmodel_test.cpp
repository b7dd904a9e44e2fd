#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/test_params.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

const double EPS = 1e-9;
const double NaN = std::numeric_limits<double>::quiet_NaN();

class World : public ::testing::Test {
protected:
    WorldModel wm;

    void SetUp() override
    {
        use_default_params();
        wm.init(LEFT, "brisel", 7);
        wm.self.pos = Vector(0, 0);
    }

    void place_ball(Vector pos, Vector vel)
    {
        wm.ball.pos = pos;
        wm.ball.vel = vel;
        wm.ball.vel_err = Vector(0, 0);
    }

    void place_opponents(const double* xs, int n)
    {
        for (int i = 0; i < n; ++i) wm.opponents[i].pos = Vector(xs[i], 0);
    }
};

}  // namespace

TEST_F(World, InitSetsTheStartingState)
{
    EXPECT_STREQ(wm.team_name, "\"brisel\"");
    EXPECT_EQ(wm.side, LEFT);
    EXPECT_EQ(wm.unum, 7);
    EXPECT_EQ(wm.play_mode, PM_BeforeKickOff);
    EXPECT_EQ(wm.stamina, 2500);
    EXPECT_EQ(wm.ball.decay, 0.8);
    EXPECT_EQ(wm.opponents[10].decay, 0.5);

    WorldModel right;
    right.init(RIGHT, "abcdefghijklmnopqrstuvwxyz0123456789", 2);
    EXPECT_EQ(right.self.pos.x, -6);
    EXPECT_EQ(right.self.pos.y, 37);
    EXPECT_EQ(right.self.angle_body, 180);
    // A name too long for the quoted form is cut, never overflowing.
    EXPECT_EQ(std::strlen(right.team_name), sizeof right.team_name - 1);
    EXPECT_EQ(std::strncmp(right.team_name, "\"abcdefghij", 11), 0);
}

// When the ball is placed by the server, the own kick and body contact are
// not applied; otherwise they are.
TEST_F(World, AdvanceSkipsKickAndContactWhenTheServerPlacesTheBall)
{
    struct Case {
        int play_mode, time;
        bool with_kick_and_contact;
    };
    const Case cases[] = {
        {PM_BeforeKickOff, 100, false}, {PM_PlayOn, 0, false},    {PM_PlayOn, 3000, false},
        {PM_PlayOn, 6000, false},       {PM_PlayOn, 100, true},   {PM_KickOff_L, 3001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.play_mode << " time " << c.time);

        // A ball rolling into the agent.
        SetUp();
        wm.play_mode = c.play_mode;
        wm.time = c.time;
        place_ball(Vector(2, 0), Vector(-1.5, 0));
        wm.step();
        EXPECT_NEAR(wm.ball.pos.x, c.with_kick_and_contact ? 1.15 : 0.5, EPS);
        EXPECT_NEAR(wm.ball.vel.x, c.with_kick_and_contact ? 0.12 : -1.2, EPS);

        // A kicked ball far from the agent.
        SetUp();
        wm.play_mode = c.play_mode;
        wm.time = c.time;
        place_ball(Vector(20, 0), Vector(0, 0));
        wm.ball.accel = Vector(1, 0);
        wm.step();
        EXPECT_NEAR(wm.ball.pos.x, c.with_kick_and_contact ? 21 : 20, EPS);
    }
}

TEST_F(World, AdvanceMovesSelfAndPlayers)
{
    wm.play_mode = PM_PlayOn;
    wm.time = 50;
    wm.self.vel = Vector(0.5, 0);
    wm.turn(90);
    wm.opponents[3].pos = Vector(10, 10);
    wm.opponents[3].vel = Vector(1, 0);
    wm.teammates[0].pos = Vector(-10, 0);
    wm.teammates[0].vel = Vector(0, 1);
    wm.step();
    EXPECT_NEAR(wm.self.pos.x, 0.5, EPS);
    EXPECT_NEAR(wm.self.angle_body, wm.self.turn_body, EPS);
    EXPECT_NEAR(wm.opponents[3].pos.x, 11, EPS);
    EXPECT_NEAR(wm.opponents[3].vel.x, 0.5, EPS);
    EXPECT_NEAR(wm.teammates[0].pos.y, 1, EPS);
    EXPECT_FALSE(wm.opponents[4].known_pos());

    // reset clears the applied predictions: the next advance turns no more.
    double body = wm.self.angle_body;
    wm.reset();
    EXPECT_EQ(wm.self.turn_body, 0);
    EXPECT_EQ(wm.self.turn_body_err, 0);
    wm.step();
    EXPECT_NEAR(wm.self.angle_body, body, EPS);
}

TEST_F(World, RecoveryDropsBelowTheThreshold)
{
    struct Case {
        double stamina, recovery, want;
    };
    const Case cases[] = {
        {2500 * 0.3, 1.0, 0.95},  // at the threshold stamina_max x recover_dec_thr
        {800, 1.0, 1.0},    // above it
        {100, 0.1, 0.1},    // already at recover_min
        {100, 0.12, 0.07},  // no lower clamp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        wm.stamina = c.stamina;
        wm.recovery = c.recovery;
        wm.step();
        EXPECT_NEAR(wm.recovery, c.want, EPS);
    }
}

TEST_F(World, DashPowerAndStamina)
{
    struct Case {
        double stamina, power, want_power, want_stamina;
    };
    const Case cases[] = {
        {30, 100, 30, 0},      // forward, limited by the stamina
        {1000, -20, -20, 960}, // backward costs twice
        {1000, -50, -30, 940}, // clamped to minpower first
        {40, -50, -20, 0},     // backward, limited by the stamina
        {3000, 150, 100, 2900},// clamped to maxpower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        wm.stamina = c.stamina;
        EXPECT_NEAR(wm.dash(c.power), c.want_power, EPS);
        EXPECT_NEAR(wm.stamina, c.want_stamina, EPS);
        // Body straight along +x, exactly known: only an x acceleration.
        EXPECT_NEAR(wm.self.accel.x, c.want_power * 0.1, EPS);
        EXPECT_NEAR(wm.self.accel.y, 0, EPS);
        EXPECT_NEAR(wm.self.accel_err.x, 0, EPS);
        EXPECT_NEAR(wm.self.accel_err.y, 0, EPS);
    }
}

TEST_F(World, DashAccelerationOverTheBodyInterval)
{
    struct Case {
        const char* name;
        double body, body_err, effort, power;
        double ax, ay, ex, ey;
    };
    const Case cases[] = {
        {"facing +y", 90, 0, 1, 100, 0, 10, 0, 0},
        {"with effort", 180, 0, 0.5, 100, -5, 0, 0, 0},
        // cos over [-90, 90] is [0, 1], sin [-1, 1].
        {"uncertain body", 0, 90, 1, 100, 5, 0, 5, 10},
        // Backwards the centre turns round; the half-widths stay positive.
        {"uncertain body, backwards", 0, 90, 1, -20, -1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wm.stamina = 2500;
        wm.effort = c.effort;
        wm.self.angle_body = c.body;
        wm.self.angle_body_err = c.body_err;
        wm.dash(c.power);
        EXPECT_NEAR(wm.self.accel.x, c.ax, EPS);
        EXPECT_NEAR(wm.self.accel.y, c.ay, EPS);
        EXPECT_NEAR(wm.self.accel_err.x, c.ex, EPS);
        EXPECT_NEAR(wm.self.accel_err.y, c.ey, EPS);
    }
}

// The sine and cosine bounds end the process on arguments outside their
// range; a body direction without estimate counts as the whole circle.
TEST_F(World, DashWithoutABodyDirectionDoesNotEndThePlayer)
{
    struct Case {
        const char* name;
        double body, body_err;
    };
    const Case cases[] = {
        {"unknown", UNKNOWN_ANGLE, 0},
        {"not a number", NaN, 0},
        {"error not a number", 30, NaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wm.stamina = 2500;
        wm.self.angle_body = c.body;
        wm.self.angle_body_err = c.body_err;
        EXPECT_EQ(wm.dash(100), 100);
        EXPECT_NEAR(wm.self.accel.x, 0, EPS);
        EXPECT_NEAR(wm.self.accel.y, 0, EPS);
        EXPECT_NEAR(wm.self.accel_err.x, 10, EPS);
        EXPECT_NEAR(wm.self.accel_err.y, 10, EPS);
    }

    // The way a real match gets there: a body sensor speed that reads "nan"
    // makes the turn prediction, and so the body direction, not a number.
    wm.play_mode = PM_PlayOn;
    wm.time = 10;
    wm.self.set_sensed_vel(NaN, 0);
    wm.turn(30);
    wm.step();
    wm.reset();
    EXPECT_EQ(wm.dash(50), 50);
    EXPECT_NEAR(wm.self.accel_err.x, 5, EPS);
}

TEST_F(World, TurnIntervalFromTheVelocityBox)
{
    struct Case {
        const char* name;
        Vector vel, vel_err;
        double moment, want, want_err;
    };
    const double up = 90 / 3.5 * 1.1, low = 90 / 8.5 * 0.9;  // speeds 0.5 to 1.5
    const Case cases[] = {
        {"still", Vector(0, 0), Vector(0, 0), 90, 90, 9},
        {"still, negative", Vector(0, 0), Vector(0, 0), -90, -90, 9},
        {"moving", Vector(1, 0), Vector(0, 0), 90, 15, 1.5},
        {"uncertain speed", Vector(1, 0), Vector(0.5, 0), 90, (up + low) / 2, (up - low) / 2},
        {"uncertain, negative", Vector(1, 0), Vector(0.5, 0), -90, -(up + low) / 2,
         (up - low) / 2},
        {"full moment", Vector(0, 0), Vector(0, 0), 180, 180, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wm.self.vel = c.vel;
        wm.self.vel_err = c.vel_err;
        wm.turn(c.moment);
        EXPECT_NEAR(wm.self.turn_body, c.want, 1e-9);
        EXPECT_NEAR(wm.self.turn_body_err, c.want_err, 1e-9);
    }
}

TEST_F(World, KickEffectivePower)
{
    struct Case {
        const char* name;
        int play_mode;
        double body;
        Vector ball;
        double dir;
        double ax, ay;  // predicted acceleration of the ball
    };
    const Case cases[] = {
        {"touching, straight ahead", PM_PlayOn, 0, Vector(1.15, 0), 0, 10, 0},
        {"edge of reach", PM_PlayOn, 0, Vector(2.15, 0), 0, 7.5, 0},
        {"touching, at the side", PM_PlayOn, 0, Vector(0, 1.15), 0, 8.75, 0},
        {"direction relative to the body", PM_FreeKick_L, 90, Vector(0, 1.15), 90, -10, 0},
        {"out of reach", PM_PlayOn, 0, Vector(2.2, 0), 0, 0, 0},
        {"before kick-off", PM_BeforeKickOff, 0, Vector(1.15, 0), 0, 0, 0},
        {"goal", PM_Goal_L, 0, Vector(1.15, 0), 0, 0, 0},
        {"offside", PM_Offside_R, 0, Vector(1.15, 0), 0, 0, 0},
        {"ball unknown", PM_PlayOn, 0, Vector(UNKNOWN_POS, UNKNOWN_POS), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wm.reset();
        wm.play_mode = c.play_mode;
        wm.self.angle_body = c.body;
        wm.ball.pos = c.ball;
        wm.kick(100, c.dir);
        EXPECT_NEAR(wm.ball.accel.x, c.ax, 1e-9);
        EXPECT_NEAR(wm.ball.accel.y, c.ay, 1e-9);
        EXPECT_EQ(wm.ball.accel_err.x, 0);
    }
}

TEST_F(World, CommOffsideLine)
{
    const double xs[11] = {10, -5, 30, 20, 25, 0, 5, 3, 2, 1, 40};
    place_opponents(xs, 11);
    wm.comm();
    EXPECT_EQ(wm.offside_line, 30);

    // Negative positions never count: the line stays at 0.
    const double back[11] = {-10, -5, -30, -20, -25, -1, -5, -3, -2, -1, -40};
    place_opponents(back, 11);
    wm.comm();
    EXPECT_EQ(wm.offside_line, 0);

    // The ball further forward sets the line.
    place_opponents(xs, 11);
    wm.ball.pos = Vector(35, 0);
    wm.comm();
    EXPECT_EQ(wm.offside_line, 35);

    // Ten known: the old line stays, but the ball still raises it.
    wm.offside_line = 12;
    wm.opponents[6].pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    wm.ball.pos = Vector(8, 0);
    wm.comm();
    EXPECT_EQ(wm.offside_line, 12);
    wm.ball.pos = Vector(14, 0);
    wm.comm();
    EXPECT_EQ(wm.offside_line, 14);
    wm.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    wm.comm();
    EXPECT_EQ(wm.offside_line, 14);
}

TEST_F(World, CommGoalkeeperChoice)
{
    const double xs[11] = {10, -5, 30, 20, 25, 0, 5, 48, 2, 48, 40};

    // Marked goalkeepers win, the lower index first, known or not.
    wm.opponents[9].is_goalie = true;
    wm.opponents[4].is_goalie = true;
    wm.comm();
    EXPECT_EQ(wm.goalie_index, 4);

    // None marked and all known: the first of the greatest x.
    wm.opponents[9].is_goalie = false;
    wm.opponents[4].is_goalie = false;
    place_opponents(xs, 11);
    wm.comm();
    EXPECT_EQ(wm.goalie_index, 7);

    // None marked and one unknown: the choice stays.
    wm.goalie_index = 2;
    wm.opponents[0].pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    wm.comm();
    EXPECT_EQ(wm.goalie_index, 2);
}

TEST_F(World, TestKickLeavesTheModelAlone)
{
    place_ball(Vector(1.15, 0), Vector(0, 0));

    // Power 10 gives an acceleration of 1, added in every cycle.
    struct Case {
        int cycles;
        double x, vx;
    };
    const Case cases[] = {
        {0, 1.15, 0},
        {1, 2.15, 0.8},
        {3, 1.15 + 1 + 1.8 + 2.44, 2.44 * 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycles);
        Ball b = wm.test_kick2(10, 0, c.cycles);
        EXPECT_NEAR(b.pos.x, c.x, EPS);
        EXPECT_NEAR(b.vel.x, c.vx, EPS);
    }

    // Power 100 would give 10: capped at ball_accel_max.
    Ball b = wm.test_kick(100, 0);
    EXPECT_NEAR(b.pos.x, 1.15 + 1.6, EPS);
    EXPECT_NEAR(b.vel.x, 1.6 * 0.8, EPS);

    // The resulting speed is capped at ball_speed_max.
    wm.ball.vel = Vector(31.5, 0);
    b = wm.test_kick(100, 0);
    EXPECT_NEAR(b.pos.x, 1.15 + 32, EPS);

    EXPECT_EQ(wm.ball.pos.x, 1.15);
    EXPECT_EQ(wm.ball.vel.x, 31.5);
}

TEST_F(World, MoveAndCatch)
{
    wm.self.pos_err = Vector(1, 1);
    wm.move(Vector(-10, 5));
    EXPECT_EQ(wm.self.pos.x, -10);
    EXPECT_EQ(wm.self.pos.y, 5);
    EXPECT_EQ(wm.self.pos_err.x, 0);

    place_ball(Vector(1, 1), Vector(2, 2));
    wm.ball.vel_err = Vector(0.3, 0.3);
    wm.catch_();
    EXPECT_EQ(wm.ball.vel.x, 0);
    EXPECT_EQ(wm.ball.vel_err.y, 0);
}

TEST_F(World, ACatchTurnsTheGoalkeeperToTheBallAndDrawsItUp)
{
    // As the server does it: the body turns to the ball, and the keeper
    // steps towards it until the two touch, with no motion left.
    wm.self.pos = Vector(-48, 2);
    wm.self.vel = Vector(0.3, -0.1);
    wm.self.angle_body = 30;
    place_ball(Vector(-47.2, 0.5), Vector(-1, 0));
    Vector ball = wm.ball.pos;
    wm.catch_();
    double dir = vec_dir(ball - Vector(-48, 2));
    EXPECT_NEAR(wm.self.angle_body, dir, 1e-9);
    EXPECT_NEAR(vec_length(ball - wm.self.pos), sp->ball_size + sp->player_size, 1e-9);
    EXPECT_NEAR(vec_dir(ball - wm.self.pos), dir, 1e-9);
    EXPECT_EQ(wm.self.vel.x, 0);
    EXPECT_EQ(wm.self.vel.y, 0);
    EXPECT_EQ(wm.ball.pos.x, ball.x);

    // A kick aimed right after the catch leaves in the aimed direction.
    Ball kicked = wm.test_kick(100, normalize_angle(45 - wm.self.angle_body));
    EXPECT_NEAR(vec_dir(kicked.vel), 45, 1e-6);

    // A ball caught nearer than touching: the keeper steps back from it and
    // faces along the step, away from the ball.
    wm.self.pos = Vector(-48, 2);
    wm.self.angle_body = 30;
    place_ball(Vector(-47.8, 2), Vector(-1, 0));
    wm.catch_();
    EXPECT_NEAR(wm.self.pos.x, -47.8 - sp->ball_size - sp->player_size, 1e-9);
    EXPECT_NEAR(wm.self.pos.y, 2, 1e-9);
    EXPECT_NEAR(std::fabs(wm.self.angle_body), 180, 1e-9);
}

TEST_F(World, ACatchOutlastsALateVisualMessageOfItsCycle)
{
    // The catch was sent; then the cycle's visual message, made before the
    // server carried the catch out, puts back the old pose and the rolling
    // ball. The next step restores the catch's pose and the resting ball.
    auto catch_and_late_visual = [&](int called_mode) {
        wm.play_mode = PM_PlayOn;
        wm.self.pos = Vector(-51.5, 5);
        wm.self.angle_body = 143;
        place_ball(Vector(-50.5, 7), Vector(0.3, -0.6));
        wm.catch_();
        wm.self.pos = Vector(-51.5, 5);
        wm.self.angle_body = 143;
        wm.self.vel = Vector(0, 0);
        wm.ball.vel = Vector(0.3, -0.6);
        wm.play_mode = called_mode;
        wm.step();
    };
    // Without the referee's call the catch failed: the step is an ordinary one.
    catch_and_late_visual(PM_PlayOn);
    EXPECT_EQ(wm.self.angle_body, 143);
    EXPECT_NEAR(wm.ball.pos.x, -50.2, 1e-6);
    EXPECT_FALSE(wm.catch_pending);

    catch_and_late_visual(PM_FreeKick_L);
    EXPECT_NEAR(wm.self.angle_body, vec_dir(Vector(1, 2)), 1e-6);
    EXPECT_NEAR(vec_length(wm.ball.pos - wm.self.pos), sp->ball_size + sp->player_size, 1e-6);
    EXPECT_NEAR(wm.ball.pos.x, -50.5, 1e-6);
    EXPECT_NEAR(wm.ball.pos.y, 7, 1e-6);
    EXPECT_FALSE(wm.catch_pending);

    // The step after that is an ordinary one.
    wm.self.angle_body = 10;
    wm.step();
    EXPECT_EQ(wm.self.angle_body, 10);
}
