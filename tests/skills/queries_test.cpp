// The per-cycle copies, the offside line and the small queries of the skill
// layer: sight, reach, directions and field areas.
#include <cmath>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"

namespace {

using Queries = SkillTest;

// update_var treats the unknown marker differently by field: an unknown velocity becomes 0, so
// later motion sums don't run on the marker, while an unknown position is kept so that callers can
// still detect it.
TEST_F(Queries, UpdateVarCopiesTheWorldAndMarksTheChaseUncomputed)
{
    a.world.self.pos = Vector(-10, 5);
    a.world.self.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
    a.world.self.angle_body = 33;
    place_ball(Vector(UNKNOWN_POS, UNKNOWN_POS));
    // A stale count of 7, so that the 500 expected below can only come from update_var resetting
    // it.
    a.my_ball_steps = 7;
    a.update_var();
    EXPECT_EQ(a.my_pos.x, -10);
    EXPECT_EQ(a.my_pos.y, 5);
    EXPECT_EQ(a.my_vel.x, 0);  // unknown velocity reads as rest
    EXPECT_EQ(a.my_vel.y, 0);
    EXPECT_EQ(a.ball_pos.x, UNKNOWN_POS);  // copied as it is
    EXPECT_EQ(a.ball_vel.x, 0);
    EXPECT_EQ(a.my_dir, 33);
    EXPECT_EQ(a.my_ball_steps, 500);

    // Known velocities must come through unchanged: the zeroing applies to the marker alone.
    place_ball(Vector(3, 4), Vector(0.5, -0.25));
    a.world.self.vel = Vector(0.2, 0.1);
    a.update_var();
    EXPECT_EQ(a.ball_vel.y, -0.25);
    EXPECT_EQ(a.my_vel.x, 0.2);
}

TEST_F(Queries, OffsideLineFollowsTheSecondDeepestOpponentAndOnlyRises)
{
    EXPECT_EQ(a.offside_x, 30.0);
    place(a.world.opponents[0], Vector(40, 0));
    a.update_offside_line();
    EXPECT_EQ(a.offside_x, 30.0);  // a single opponent in their half: unchanged

    // Opponents now stand at x = 40, 35 and 10. The second largest is 35, which is above the old
    // line of 30, so the line moves up.
    place(a.world.opponents[1], Vector(35, 3));
    place(a.world.opponents[2], Vector(10, 3));
    a.update_offside_line();
    EXPECT_EQ(a.offside_x, 35.0);

    // The second largest x drops to 20, below the line already reached.
    a.world.opponents[1].pos.x = 20;  // the defenders retreat: the line stays
    a.update_offside_line();
    EXPECT_EQ(a.offside_x, 35.0);

    // is_offside compares the copy my_pos with offside_x, so the test sets the copy directly and
    // needs no update_var.
    a.my_pos = Vector(35, 0);
    EXPECT_TRUE(a.is_offside());  // level counts
    a.my_pos = Vector(34.99, 0);
    EXPECT_FALSE(a.is_offside());
}

TEST_F(Queries, SightAndViewConeLimitsAreStrict)
{
    // The margin narrows the limit: 120 passes for NORMAL, whose limit is 135, but with a margin
    // of 20 the limit becomes 115 and the same direction fails.
    struct Case {
        ViewWidth width;
        double dir, margin;
        bool in_sight;
    } sight[] = {
        {NORMAL, 120, 0, true}, {NARROW, 120, 0, false}, {NARROW, 112, 0, false}, {NARROW, 111.9, 0, true},
        {NORMAL, 120, 20, false}, {WIDE, -179, 0, true}, {NORMAL, -134.9, 0, true}, {NORMAL, 135, 0, false},
    };
    for (const Case& c : sight) {
        a.world.view_width = c.width;
        EXPECT_EQ(a.in_sight_dir(c.dir, c.margin), c.in_sight) << c.width << " " << c.dir << " " << c.margin;
    }

    // The face direction adds the neck angle to the copied my_dir. The world's body angle is still
    // 0, so 30 shows that the copy is used.
    a.my_pos = Vector(0, 0);
    a.my_dir = 10;
    a.world.self.angle_neck = 20;  // facing 30 degrees
    EXPECT_EQ(a.get_face_dir(), 30);
    struct Cone {
        ViewWidth width;
        double off;
        bool inside;
    } cone[] = {
        {NORMAL, 40.4, true}, {NORMAL, 40.5, false}, {NORMAL, -40.4, true},
        {NARROW, 19.7, true}, {NARROW, 19.9, false}, {WIDE, 80.9, true}, {WIDE, 81.1, false},
    };
    for (const Cone& c : cone) {
        a.world.view_width = c.width;
        // The point lies 10 m from my_pos, turned by off from the face direction, so off is the
        // angle from the middle of the cone.
        EXPECT_EQ(a.in_view_cone(polar2vector(10, 30 + c.off)), c.inside) << c.width << " " << c.off;
    }
}

TEST_F(Queries, ReachTestsAtTheirLimits)
{
    const double k = sp->kickable_area;
    place_ball(Vector(k - 1e-9, 0));
    EXPECT_TRUE(a.is_kickable());
    // Exactly at the limit the ball is not kickable. The ball moved without an update_var, so the
    // test must read the world and not the copies.
    place_ball(Vector(k, 0));
    EXPECT_FALSE(a.is_kickable());
    EXPECT_NEAR(a.pos_diff(), 0.1 * k, 1e-12);

    // Two conditions are needed: own position strictly inside the own penalty area, and the ball
    // closer than 1.2. The in_penalty_area test at the end differs, as it counts points on the
    // line as inside.
    struct Case {
        Vector self;
        Vector ball_off;
        bool catchable;
    } cases[] = {
        {{-40, 0}, {1.0, 0}, true},
        {{-36.0, 0}, {0.5, 0}, false},  // on the penalty line: outside
        {{-36.01, 0}, {0.5, 0}, true},
        {{-40, 20.16}, {0.5, 0}, false},
        {{-40, -20.15}, {0.5, 0}, true},
        {{-40, 0}, {1.2, 0}, false},  // catchable_area_l, strict
    };
    for (const Case& c : cases) {
        a.world.self.pos = c.self;
        place_ball(c.self + c.ball_off);
        EXPECT_EQ(a.is_catchable(), c.catchable) << c.self.x << "," << c.self.y;
    }
}

TEST_F(Queries, SpeedFromDistanceCountsBackFromTheEndSpeed)
{
    const double d = sp->ball_decay;
    EXPECT_EQ(a.speed_from_dist(-1, 1), 0);
    // The sum starts with the end speed, and each step back divides by the decay. Distance 0 is
    // covered at once, yet one division is still made, hence 1/d and not 1.
    EXPECT_DOUBLE_EQ(a.speed_from_dist(0, 1), 1 / d);
    // 1 + 1/d (2.064) covers 2.05 but not 2.07: one more decay in the second case.
    EXPECT_DOUBLE_EQ(a.speed_from_dist(2.05, 1), 1 / d / d);
    EXPECT_DOUBLE_EQ(a.speed_from_dist(2.07, 1), 1 / d / d / d);
    // An end speed of zero would never cover any distance: no endless loop.
    EXPECT_EQ(a.speed_from_dist(5, 0), 0);
}

TEST_F(Queries, DirectionsRelativeToTheBody)
{
    a.world.self.pos = Vector(1, 1);
    a.world.self.angle_body = 170;
    // -170 - 170 = -340, which wraps to 20.
    EXPECT_DOUBLE_EQ(a.rel_dir(-170), 20);
    EXPECT_NEAR(a.rel_dir(Vector(1, 11)), -80, 1e-9);
    // With two points the body angle drops out: the first lies at 90 degrees from the player and
    // the second at 0, so the result is first minus second.
    EXPECT_NEAR(a.rel_dir(Vector(1, 11), Vector(11, 1)), 90, 1e-9);

    // The moment grows with speed: at 0.1 a turn of 60 needs 60 * 1.5 = 90. At 0.5 the need for 90
    // degrees exceeds the range and is cut to 180. The velocity runs along x while the body faces
    // 170, so only its length counts.
    struct Case {
        double speed, angle, moment;
    } turns[] = {
        {0, 90, 90}, {0, -45, -45}, {0.5, 90, 180}, {0.5, -90, -180}, {0.1, 60, 90}, {0, 180, 180},
    };
    for (const Case& c : turns) {
        a.world.self.vel = Vector(c.speed, 0);
        EXPECT_NEAR(a.turn_dir0(c.angle), c.moment, 1e-9) << c.speed << " " << c.angle;
    }
    a.world.self.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);  // unknown: as at rest
    EXPECT_NEAR(a.turn_dir0(90), 90, 1e-9);
    EXPECT_NEAR(a.turn_dir(Vector(1, -9)), 100, 1e-9);  // -90 - 170 wraps to 100
}

TEST_F(Queries, TurnDiffMeasuresTheHeadingAgainstTheReachCircle)
{
    a.world.self.angle_body = 0;
    const double k = sp->kickable_area;
    const double c = sp->catchable_area_l;
    Vector from(0, 0);
    Vector to(0, 10);  // 90 degrees off the heading
    // Half the angle under which the reach circle is seen from 10 m. With a kickable area of 1.085
    // it is about 6.2 degrees, so the plain form gives about 83.8 and the minus form about 96.2.
    double hk = std::asin(k / 10) * 180 / M_PI;
    double hc = std::asin(c / 10) * 180 / M_PI;
    EXPECT_NEAR(a.turn_diff(from, to), 90 - hk, 1e-9);
    EXPECT_NEAR(a.turn_diff_minus(from, to), 90 + hk, 1e-9);
    EXPECT_NEAR(a.turn_diff_goalie(from, to), 90 - hc, 1e-9);
    EXPECT_NEAR(a.turn_diff_goalie_minus(from, to), 90 + hc, 1e-9);

    // Inside the circle (and at its centre) the half-angle is 90.
    EXPECT_NEAR(a.turn_diff(from, Vector(0, -0.5)), 0, 1e-9);
    EXPECT_NEAR(a.turn_diff_minus(from, from), 90, 1e-9);
    // Straight behind: the minus form passes 180, the backward-run test.
    EXPECT_GT(a.turn_diff_minus(from, Vector(-5, 0)), 180);
    // The target is about 5.7 degrees off and the half-angle about 12.5, so the result is
    // negative: the present heading already crosses the circle.
    EXPECT_LT(a.turn_diff(from, Vector(5, 0.5)), 0);
}

TEST(FieldAreas, StrictFieldAndInclusiveBoxes)
{
    // The field test is strict, so with a margin of 1 the point y = 33 (34 - 1) is outside. The
    // boxes include their lines: 36 and 20.16 for the penalty area, 47 and 9.16 for the goal area,
    // at both ends of the field.
    struct Case {
        Vector p;
        bool field1, penalty, goal;
    } cases[] = {
        {{51.5, 0}, false, true, true},      // 52.5 - 1: outside the 1 m margin
        {{51.49, 0}, true, true, true},
        {{36, 20.16}, true, true, false},
        {{-36, -20.16}, true, true, false},
        {{35.99, 0}, true, false, false},
        {{-47, -9.16}, true, true, true},
        {{-47, -9.17}, true, true, false},
        {{0, 33}, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MemPlayer::in_field(c.p, 1), c.field1) << c.p.x << "," << c.p.y;
        EXPECT_EQ(MemPlayer::in_penalty_area(c.p), c.penalty) << c.p.x << "," << c.p.y;
        EXPECT_EQ(MemPlayer::in_goal_area(c.p), c.goal) << c.p.x << "," << c.p.y;
    }
}

}  // namespace
