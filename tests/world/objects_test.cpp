#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_params.h"
#include "world/worldmodel.h"

namespace {

const double EPS = 1e-9;

// The whole of a death test's standard error, compared as text.
::testing::Matcher<const std::string&> exactly(const char* text)
{
    return ::testing::Matcher<const std::string&>(std::string(text));
}

class Objects : public ::testing::Test {
protected:
    void SetUp() override { use_default_params(); }
};

void expect_box(const Vector& centre, const Vector& err, double lo_x, double hi_x, double lo_y,
                double hi_y, double eps = EPS)
{
    EXPECT_NEAR(centre.x - err.x, lo_x, eps);
    EXPECT_NEAR(centre.x + err.x, hi_x, eps);
    EXPECT_NEAR(centre.y - err.y, lo_y, eps);
    EXPECT_NEAR(centre.y + err.y, hi_y, eps);
}

Ball moving_ball(Vector pos, Vector vel, Vector vel_err = Vector(0, 0))
{
    Ball b;
    b.init();
    b.pos = pos;
    b.vel = vel;
    b.vel_err = vel_err;
    return b;
}

}  // namespace

// The box grows on each side by rand times the longest corner on that side.
TEST_F(Objects, NoiseWidensEachSideByItsLongestCorner)
{
    Ball b = moving_ball(Vector(0, 0), Vector(1, 0));
    b.noise();
    expect_box(b.vel, b.vel_err, 0.8, 1.2, -0.2, 0.2);

    // An uneven box: corners (2, 2.5), (2, 1.5), (0, 2.5), (0, 1.5).
    b = moving_ball(Vector(0, 0), Vector(1, 2), Vector(1, 0.5));
    b.noise();
    double q1 = std::sqrt(2 * 2 + 2.5 * 2.5), q2 = 2.5, q3 = 2.5, q4 = 1.5;
    expect_box(b.vel, b.vel_err, 0 - 0.2 * std::fmax(q3, q4), 2 + 0.2 * std::fmax(q1, q2),
               1.5 - 0.2 * std::fmax(q2, q4), 2.5 + 0.2 * std::fmax(q1, q3));

    // Players use player_rand (0.1).
    Player p;
    p.init();
    p.vel = Vector(3, 4);
    p.noise();
    expect_box(p.vel, p.vel_err, 2.5, 3.5, 3.5, 4.5);
}

TEST_F(Objects, SpeedCapShrinksTheBoxToTheLimit)
{
    struct Case {
        const char* name;
        Vector vel, err;
        double lo_x, hi_x, lo_y, hi_y;
    };
    const Case cases[] = {
        {"too fast", Vector(40, 0), Vector(0, 0), 32, 32, 0, 0},
        {"within the limit", Vector(3, 4), Vector(1, 1), 2, 4, 3, 5},
        // Straddles the y axis: (0, 34) joins the corners and caps y at 32.
        {"straddles y axis", Vector(0, 32), Vector(1, 2), -1, 1, 30, 32},
        {"straddles x axis", Vector(32, 0), Vector(2, 1), 30, 32, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball b = moving_ball(Vector(0, 0), c.vel, c.err);
        b.normalize_speed();
        expect_box(b.vel, b.vel_err, c.lo_x, c.hi_x, c.lo_y, c.hi_y);
    }
}

TEST_F(Objects, PlainAdvanceMovesNoiseAndDecays)
{
    Ball b = moving_ball(Vector(0, 0), Vector(1, 0));
    b._turn();
    EXPECT_NEAR(b.pos.x, 1, EPS);
    EXPECT_NEAR(b.pos.y, 0, EPS);
    EXPECT_NEAR(b.pos_err.x, 0.2, EPS);
    EXPECT_NEAR(b.pos_err.y, 0.2, EPS);
    EXPECT_NEAR(b.vel.x, 0.8, EPS);
    EXPECT_NEAR(b.vel_err.x, 0.16, EPS);

    Player p;
    p.init();
    p.pos = Vector(5, 5);
    p.vel = Vector(0, 2);
    p._inc();
    EXPECT_NEAR(p.pos.y, 7, EPS);
    EXPECT_NEAR(p.pos_err.x, 0.2, EPS);
    EXPECT_NEAR(p.vel.y, 1, EPS);
    EXPECT_NEAR(p.vel_err.y, 0.1, EPS);
}

TEST_F(Objects, UnknownValuesStayUnknownThroughEveryAdvance)
{
    const Vector unknown(UNKNOWN_POS, UNKNOWN_POS);

    // Unknown velocity: nothing moves, not even with a kick acceleration.
    Ball b = moving_ball(Vector(3, 4), unknown);
    b.accel = Vector(1, 1);
    b._inc(Vector(50, 50), Vector(50, 50));
    EXPECT_FALSE(b.known_vel());
    EXPECT_EQ(b.pos.x, 3);
    EXPECT_EQ(b.pos.y, 4);
    b._turn();
    EXPECT_FALSE(b.known_vel());
    EXPECT_EQ(b.pos.x, 3);

    // Unknown position with a known velocity: the marker is not shifted.
    b = moving_ball(unknown, Vector(1, 0));
    b._turn();
    EXPECT_FALSE(b.known_pos());
    EXPECT_EQ(b.pos.x, UNKNOWN_POS);
    EXPECT_NEAR(b.vel.x, 0.8, EPS);

    Player p;
    p.init();
    p._inc();
    p._turn();
    EXPECT_FALSE(p.known_pos());
    EXPECT_FALSE(p.known_vel());
    EXPECT_EQ(p.vel.x, UNKNOWN_POS);
}

TEST_F(Objects, KickAccelerationIsAddedAndCapped)
{
    Ball b = moving_ball(Vector(10, 10), Vector(0, 0));
    b.accel = Vector(40, 0);
    b._inc(Vector(-20, -20), Vector(-20, -20));
    // Capped to 32 before the move, then decayed by 0.8.
    EXPECT_NEAR(b.pos.x, 42, EPS);
    EXPECT_NEAR(b.vel.x, 25.6, EPS);
    EXPECT_NEAR(b.vel_err.x, 32 * 0.2 * 0.8, EPS);
}

TEST_F(Objects, BallBouncesOffTheOwnBody)
{
    const double r = 1.15;
    struct Case {
        const char* name;
        Vector self_before, self_after, ball;
        double x, y;  // ball position after the advance
    };
    const Case cases[] = {
        // Advances to (0.5, 0), then goes back to the circle's edge.
        {"head-on, still", Vector(0, 0), Vector(0, 0), Vector(2, 0), 1.15, 0},
        // Mean of the two corrections: 0.15 from (0, 0) and 0.65 from (0.5, 0).
        {"head-on, moving self", Vector(0, 0), Vector(0.5, 0), Vector(2.5, 0), 1.4, 0},
        // Off-centre: put back along its path onto the circle.
        {"off-centre", Vector(0, 0), Vector(0, 0), Vector(2, 0.5),
         std::sqrt(r * r - 0.25), 0.5},
        // Was already inside the circle: no contact, plain advance.
        {"already inside", Vector(0, 0), Vector(0, 0), Vector(1.1, 0), -0.4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball b = moving_ball(c.ball, Vector(-1.5, 0));
        b._inc(c.self_before, c.self_after);
        EXPECT_NEAR(b.pos.x, c.x, 1e-9);
        EXPECT_NEAR(b.pos.y, c.y, 1e-9);
        bool bounced = c.x > 0;
        EXPECT_NEAR(b.vel.x, bounced ? 0.12 : -1.2, 1e-9);
        EXPECT_NEAR(b.vel.y, 0, 1e-9);
        // The boxes come from the advance and are not touched by the bounce.
        EXPECT_NEAR(b.vel_err.x, 0.24, 1e-9);
        EXPECT_NEAR(b.pos_err.x, 0.3, 1e-9);
    }
}

TEST_F(Objects, SelfTurnAppliesTurnNeckAndVelocity)
{
    struct Case {
        double body, body_err, turn, turn_err, neck, turn_neck;
        double want_body, want_body_err, want_neck;
    };
    const Case cases[] = {
        {0, 0, 30, 3, 80, 30, 30, 3, 90},        // neck capped at maxneckang
        {0, 0, -30, 3, -80, -30, -30, 3, -90},   // and raised to minneckang
        {170, 170, 20, 20, 10, 20, -170, 180, 30},  // body wraps, error at most 180
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want_body);
        Self s;
        s.init(LEFT, 1);
        s.angle_body = c.body;
        s.angle_body_err = c.body_err;
        s.turn_body = c.turn;
        s.turn_body_err = c.turn_err;
        s.angle_neck = c.neck;
        s.turn_neck = c.turn_neck;
        s.pos = Vector(1, 2);
        s.pos_err = Vector(0.5, 0.5);
        s.vel = Vector(0.4, -0.2);
        s.vel_err = Vector(0.005, 0.005);
        s._turn();
        EXPECT_NEAR(s.angle_body, c.want_body, EPS);
        EXPECT_NEAR(s.angle_body_err, c.want_body_err, EPS);
        EXPECT_NEAR(s.angle_neck, c.want_neck, EPS);
        // Moved by the velocity, which itself is neither decayed nor widened.
        EXPECT_NEAR(s.pos.x, 1.4, EPS);
        EXPECT_NEAR(s.pos.y, 1.8, EPS);
        EXPECT_NEAR(s.pos_err.x, 0.505, EPS);
        EXPECT_NEAR(s.vel.x, 0.4, EPS);
        EXPECT_NEAR(s.vel_err.x, 0.005, EPS);
    }
}

TEST_F(Objects, SelfInitAndSensedVelocity)
{
    Self s;
    s.init(RIGHT, 4);
    EXPECT_EQ(s.pos.x, -12);
    EXPECT_EQ(s.pos.y, 37);
    EXPECT_EQ(s.angle_body, 180);
    EXPECT_EQ(s.angle_neck, 0);
    EXPECT_EQ(s.vel.x, 0);
    EXPECT_EQ(s.decay, 0.5);
    s.init(LEFT, 4);
    EXPECT_EQ(s.pos.y, -37);
    EXPECT_EQ(s.angle_body, 0);

    // The sensor's direction is relative to the face.
    s.angle_body = 90;
    s.angle_neck = -30;
    s.set_sensed_vel(2, 30);
    EXPECT_NEAR(s.vel.x, 0, EPS);
    EXPECT_NEAR(s.vel.y, 2, EPS);
    EXPECT_EQ(s.vel_err.x, 0.005);
    EXPECT_EQ(s.vel_err.y, 0.005);
}

TEST_F(Objects, SelfInitWithABadSideEnds)
{
    Self s;
    EXPECT_EXIT(s.init(static_cast<Side>(0), 1), ::testing::ExitedWithCode(0),
                exactly("Can't init self.\n"));
}

TEST_F(Objects, PlayerSeeKeepsWhatTheObservationLacks)
{
    const Vector unknown(UNKNOWN_POS, UNKNOWN_POS);
    Player p;
    p.init();
    p.see(7, Vector(1, 2), Vector(0.1, 0.1), Vector(0.3, 0), Vector(0.05, 0.05), 45, 2, 10, 1);
    EXPECT_EQ(p.unum, 7);
    EXPECT_EQ(p.pos.x, 1);
    EXPECT_EQ(p.vel.x, 0.3);
    EXPECT_EQ(p.angle_body, 45);
    EXPECT_EQ(p.angle_neck, 10);

    // Nothing carried: everything stays, errors included.
    p.see(0, unknown, Vector(9, 9), unknown, Vector(9, 9), UNKNOWN_ANGLE, 9, UNKNOWN_ANGLE, 9);
    EXPECT_EQ(p.unum, 7);
    EXPECT_EQ(p.pos.x, 1);
    EXPECT_EQ(p.pos_err.x, 0.1);
    EXPECT_EQ(p.vel.x, 0.3);
    EXPECT_EQ(p.vel_err.x, 0.05);
    EXPECT_EQ(p.angle_body, 45);
    EXPECT_EQ(p.angle_body_err, 2);
    EXPECT_EQ(p.angle_neck, 10);
    EXPECT_EQ(p.angle_neck_err, 1);

    // Only a position: the rest stays.
    p.see(0, Vector(4, 5), Vector(0.2, 0.3), unknown, Vector(9, 9), UNKNOWN_ANGLE, 9, 20, 3);
    EXPECT_EQ(p.pos.y, 5);
    EXPECT_EQ(p.pos_err.y, 0.3);
    EXPECT_EQ(p.vel.x, 0.3);
    EXPECT_EQ(p.angle_neck, 20);
    EXPECT_EQ(p.angle_neck_err, 3);

    p.is_goalie = true;
    p.lost();
    EXPECT_FALSE(p.known_pos());
    EXPECT_FALSE(p.known_vel());
    EXPECT_FALSE(p.known_angle_body());
    EXPECT_EQ(p.angle_neck, UNKNOWN_ANGLE);
    EXPECT_EQ(p.unum, 7);
    EXPECT_TRUE(p.is_goalie);
    EXPECT_EQ(p.pos_err.x, 0.2);
}
