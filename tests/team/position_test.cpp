// Formation targets: the situation, the per-cycle targets with their
// restart shifts, the goalkeeper's place, and the shipped formation files.
#include <gtest/gtest.h>

#include <cmath>

#include "team/formation_fixture.h"

namespace {

// Slack for targets built from a few sums and one scaling, as in the step back from the ball; the
// expected places are otherwise exact.
const double EPS = 1e-9;

double dist(Vector a, Vector b) { return vec_length(a - b); }

// One world state and the row index n that position_n() must give for it. Rows 0 to 2 are the own,
// middle and attacking thirds by ball x; row 3 is for the other team's restarts, wherever the ball
// lies.
struct SituationCase {
    const char* what;
    int mode;
    Side side;
    double ball_x;
    int n;
};

// The mode is judged with the side: PM_FreeKick_R at x = -40 gives row 3 to the left side but row
// 0 to the right side, whose own free kick it is. The thirds are half-open, so -15 belongs to the
// middle and 15 to the attack. An unseen ball is expected to use the attacking row.
TEST_F(FormationTest, SituationFollowsTheBallAndTheOtherTeamsRestarts)
{
    const SituationCase cases[] = {
        {"own third", PM_PlayOn, LEFT, -15.01, 0},
        {"x = -15 is the middle", PM_PlayOn, LEFT, -15, 1},
        {"just below 15", PM_PlayOn, LEFT, 14.99, 1},
        {"x = 15 is the attacking third", PM_PlayOn, LEFT, 15, 2},
        {"unknown ball", PM_PlayOn, LEFT, UNKNOWN_POS, 2},
        {"their free kick", PM_FreeKick_R, LEFT, -40, 3},
        {"own free kick", PM_FreeKick_R, RIGHT, -40, 0},
        {"their kick-off, right side", PM_KickOff_L, RIGHT, 0, 3},
        {"their goal kick", PM_GoalKick_L, RIGHT, 47, 3},
        {"their corner", PM_CornerKick_R, LEFT, -52.5, 3},
        {"their kick-in", PM_KickIn_R, LEFT, 20, 3},
        {"their offside free kick", PM_Offside_R, LEFT, 0, 3},
        {"own kick-in", PM_KickIn_L, LEFT, 20, 2},
        {"after a goal", PM_Goal_L, RIGHT, -52.5, 0},
        {"drop ball", PM_DropBall, LEFT, 0, 1},
        {"before kick-off", PM_BeforeKickOff, LEFT, 0, 1},
    };
    for (const SituationCase& c : cases) {
        // The ball's y stays at 3 in every case, so only mode, side and x can change the result.
        cycle(c.mode, c.side, Vector(c.ball_x, 3));
        EXPECT_EQ(a.position_n(), c.n) << c.what;
    }
}

// The target is the final place, after the box, the offside cap and any restart shift, not the raw
// ball position plus offset.
struct TargetCase {
    const char* what;
    int mode;
    Side side;
    Vector ball;
    double offside_x;
    int role;
    Vector target;
};

TEST_F(FormationTest, TargetsByModeFromTheBallTheBoxAndTheRestartShifts)
{
    // Role 3 has a row of its own in every situation, with the same box.
    const Vector lo(-40, -20), hi(20, 20);
    // The offsets differ from row to row, so a target read from the wrong row shows up as a wrong
    // number. The shared box keeps the clamping the same in all four.
    set_role(0, 3, Vector(-10, 5), lo, hi);
    set_role(1, 3, Vector(-12, 6), lo, hi);
    set_role(2, 3, Vector(-14, 7), lo, hi);
    set_role(3, 3, Vector(-16, 8), lo, hi);
    // Role 4: a kick-off place in the other half, and a box that disagrees.
    set_role(1, 4, Vector(5, -3), Vector(10, 10), Vector(20, 20));
    // Roles 5 to 7 at the other team's restarts: 5 m from the ball, on it
    // (the fixture's row) and 10 m from it; role 8 near it at an own one.
    set_role(3, 5, Vector(-3, 4), Vector(-52.5, -34), Vector(52.5, 34));
    // An offset of (6, 8) is exactly 10 m long, the distance from which a player is no longer
    // moved back. Role 5 at (-3, 4) is 5 m away and goes 10 m farther along the same line, to (-9,
    // 12).
    set_role(3, 7, Vector(6, 8), Vector(-52.5, -34), Vector(52.5, 34));
    set_role(0, 8, Vector(-3, 4), Vector(-52.5, -34), Vector(52.5, 34));

    // In play the offset is added to the ball, the sum is clamped to the box, and x is then capped
    // at offside_x - 10: (40, 30) + (-14, 7) = (26, 37) becomes (20, 20), and with the line at 25
    // it becomes (15, 20). Restart shifts come after the box and may leave it: (-35, 0) + (-10, 5)
    // is clamped to (-40, 5), then steps back to (-50, 5). At the own corner role 9 is expected at
    // x = 52.5 with the line at 30, so the cap does not hold there.
    const TargetCase cases[] = {
        {"middle", PM_PlayOn, LEFT, Vector(0, 0), 30, 3, Vector(-12, 6)},
        {"own third", PM_PlayOn, LEFT, Vector(-20, 0), 30, 3, Vector(-30, 5)},
        {"clamped to the box", PM_PlayOn, LEFT, Vector(-35, -30), 30, 3, Vector(-40, -20)},
        {"box before the offside cap", PM_PlayOn, LEFT, Vector(40, 30), 40, 3, Vector(20, 20)},
        {"offside cap", PM_PlayOn, LEFT, Vector(40, 30), 25, 3, Vector(15, 20)},
        {"cap at a goal kick", PM_GoalKick_L, LEFT, Vector(-47, -9), 30, 3, Vector(-40, 5 - 9)},
        {"cap at their goal kick", PM_GoalKick_R, LEFT, Vector(47, 9), 25, 3, Vector(15, 17)},
        {"own kick-in steps up", PM_KickIn_L, LEFT, Vector(0, 34), 30, 3, Vector(-2, 20)},
        {"own free kick deep steps back", PM_FreeKick_L, LEFT, Vector(-35, 0), 30, 3, Vector(-50, 5)},
        {"own free kick as the right side", PM_FreeKick_R, RIGHT, Vector(-10, 0), 30, 3, Vector(-12, 6)},
        {"their free kick deep: only the step back", PM_FreeKick_R, LEFT, Vector(-35, 0), 30, 3, Vector(-50, 8)},
        {"their free kick in the middle: no shift", PM_FreeKick_R, LEFT, Vector(10, 0), 30, 3, Vector(-6, 8)},
        {"own corner", PM_CornerKick_L, LEFT, Vector(52.5, 34), 30, 3, Vector(35, 20)},
        {"their corner", PM_CornerKick_R, LEFT, Vector(-52.5, -34), 30, 3, Vector(-50, -20)},
        {"kick-off place", PM_BeforeKickOff, LEFT, Vector(0, 0), 30, 3, Vector(-12, 6)},
        {"kick-off place ignores the box, x at most -1", PM_BeforeKickOff, LEFT, Vector(0, 0), 30, 4,
         Vector(-1, -3)},
        {"kick-off place with the ball unseen", PM_BeforeKickOff, LEFT, Vector(UNKNOWN_POS, UNKNOWN_POS), 30, 3,
         Vector(-12, 6)},
        {"kick-off place after a goal", PM_Goal_L, LEFT, Vector(53, 0), 30, 3, Vector(-12, 6)},
        {"their kick-off: 5 m from the ball becomes 15 m", PM_KickOff_R, LEFT, Vector(0, 0), 30, 5,
         Vector(-9, 12)},
        {"their kick-off: on the ball steps back to the goal", PM_KickOff_R, LEFT, Vector(0, 0), 30, 6,
         Vector(-10, 0)},
        {"their kick-off: 10 m away stays", PM_KickOff_R, LEFT, Vector(0, 0), 30, 7, Vector(6, 8)},
        {"own kick-in keeps its place near the ball", PM_KickIn_L, LEFT, Vector(-25, 0), 30, 8, Vector(-28, 4)},
        {"their deep kick-in: the step back stays on the field", PM_KickIn_R, LEFT, Vector(-50, -34), 30, 6,
         Vector(-52.5, -34)},
        {"own corner past the goal line comes back", PM_CornerKick_L, LEFT, Vector(52.5, 34), 30, 9,
         Vector(52.5, 34)},
    };
    for (const TargetCase& c : cases) {
        cycle(c.mode, c.side, c.ball, c.offside_x);
        Vector t = a.position(c.role);
        EXPECT_NEAR(t.x, c.target.x, EPS) << c.what;
        EXPECT_NEAR(t.y, c.target.y, EPS) << c.what;
    }
}

TEST_F(FormationTest, PositionOfARoleOutsideThePlayingOnesIsTheCentreSpot)
{
    // With the ball at the origin the target's y equals the role, so it tells which row was read.
    // Rows 12 to 20 are filled too, so the zeros expected for them below must come from a range
    // check and not from empty rows.
    for (int r = 1; r <= 20; ++r) set_role(1, r, Vector(-5, r), Vector(-52.5, -34), Vector(52.5, 34));
    cycle(PM_PlayOn, LEFT, Vector(0, 0));
    EXPECT_EQ(a.position(0).y, 3);   // own role
    EXPECT_EQ(a.position(-7).y, 3);  // any role <= 0
    EXPECT_EQ(a.position(11).y, 11);
    for (int r : {12, 20, 21, 1000}) {
        EXPECT_EQ(a.position(r).x, 0) << r;
        EXPECT_EQ(a.position(r).y, 0) << r;
    }
    // Role 0 stands for the own role, so the range check has to come after that replacement.
    a.role = 25;  // a role the tables do not hold
    EXPECT_EQ(a.position(0).x, 0);
    EXPECT_EQ(a.position(0).y, 0);
}

struct GoalieCase {
    Vector ball;
    Vector place;
};

// The place lies on a half circle of radius 7.01 m around the goal centre (-52.5, 0), in the
// direction of the ball. A ball at (-42.5, -10) is at 45 degrees from there, which gives about
// (-47.54, -4.96). With the ball unseen the keeper stands straight in front of the goal.
TEST_F(FormationTest, GoalkeeperStandsOnTheGoalMouthTowardsTheBall)
{
    const double r = 14.02 * 0.5;  // half the shipped goal width
    const GoalieCase cases[] = {
        {Vector(-40, 0), Vector(-52.5 + r, 0)},
        {Vector(-52.5, 20), Vector(-52.5, r)},
        {Vector(-42.5, -10), Vector(-52.5 + r / std::sqrt(2.0), -r / std::sqrt(2.0))},
        {Vector(UNKNOWN_POS, UNKNOWN_POS), Vector(-52.5 + r, 0)},
    };
    for (const GoalieCase& c : cases) {
        // No cycle() follows, so goalie_position() has to use the ball as it stands in the world
        // and not a target kept from an earlier cycle.
        a.world.ball.pos = c.ball;
        Vector g = a.goalie_position();
        EXPECT_NEAR(g.x, c.place.x, 1e-9) << c.ball.x << "," << c.ball.y;
        EXPECT_NEAR(g.y, c.place.y, 1e-9) << c.ball.x << "," << c.ball.y;
    }
}

// --- The shipped formation ---------------------------------------------------

class ShippedFormation : public SkillTest {
protected:
    // Left and Right are opposite corners of the zone, given as offsets from the target, so the
    // product is its area wherever the target lies.
    static double zone_area(int n, int r)
    {
        Vector d = Position::Right[n][r] - Position::Left[n][r];
        return d.x * d.y;
    }
    // Every field player's target at this cycle.
    void targets(Vector (&t)[12]) { for (int r = 1; r <= 11; ++r) t[r] = a.position(r); }
    // The mode, ball and offside line go in before update_var(), since the targets are worked out
    // from them once per cycle.
    void cycle(int mode, Vector ball, double offside_x)
    {
        a.world.play_mode = mode;
        place_ball(ball, Vector(0, 0));
        a.offside_x = offside_x;
        a.update_var();
    }
};

TEST_F(ShippedFormation, TablesAreSound)
{
    for (int n = 0; n < Position::SITUATIONS; ++n) {
        for (int r = 1; r <= 11; ++r) {
            const Vector &lo = Position::Min[n][r], &hi = Position::Max[n][r];
            // The comparison is strict, because a box without width or depth would pin the player
            // to one line whatever the ball does.
            EXPECT_LT(lo.x, hi.x) << n << ":" << r;
            EXPECT_LT(lo.y, hi.y) << n << ":" << r;
            EXPECT_TRUE(std::fabs(lo.x) <= 52.5 && std::fabs(hi.x) <= 52.5) << n << ":" << r;
            EXPECT_TRUE(std::fabs(lo.y) <= 34 && std::fabs(hi.y) <= 34) << n << ":" << r;
            // The zone holds the own target, and defenders and midfielders
            // watch more room than the goalkeeper and the forwards.
            const Vector &zl = Position::Left[n][r], &zr = Position::Right[n][r];
            // The corners are relative to the target, so the zone holds it when zero lies strictly
            // between them on both axes.
            EXPECT_TRUE(zl.x < 0 && 0 < zr.x && zl.y < 0 && 0 < zr.y) << n << ":" << r;
            if (r >= 2 && r <= 9) {
                EXPECT_GT(zone_area(n, r), zone_area(n, 1)) << n << ":" << r;
                EXPECT_GT(zone_area(n, r), zone_area(n, 10)) << n << ":" << r;
            }
        }
    }
}

TEST_F(ShippedFormation, KickOffPlacesAreInTheOwnHalfAndOutsideTheCircle)
{
    // Seen and unseen ball must both give valid places, as players may have to line up before they
    // have seen it.
    for (Vector ball : {Vector(0, 0), Vector(UNKNOWN_POS, UNKNOWN_POS)}) {
        cycle(PM_BeforeKickOff, ball, 30);
        for (int r = 1; r <= 11; ++r) {
            Vector t = a.position(r);
            EXPECT_LE(t.x, -1) << r;
            EXPECT_TRUE(std::fabs(t.x) < 52.5 && std::fabs(t.y) < 34) << r;
            // Only the two forwards take the kick-off from the circle.
            if (r < 10) {
                // The centre spot is the origin, so the length of the target is its distance from
                // the spot; 9.15 m is the circle's radius.
                EXPECT_GT(vec_length(t), 9.15) << r;
            } else {
                EXPECT_LT(vec_length(t), 9.15) << r;
            }
        }
    }
}

TEST_F(ShippedFormation, InPlayTargetsStayApartOnsideAndOnTheField)
{
    // Lines at 30 and 52.5 cap the targets at x = 20 and 42.5. The lower cap squeezes the forward
    // roles together, which is where the spacing is most at risk.
    for (double offside_x : {30.0, 52.5}) {
        for (double bx = -52; bx <= 52; bx += 2) {
            for (double by = -34; by <= 34; by += 2) {
                cycle(PM_PlayOn, Vector(bx, by), offside_x);
                Vector t[12];
                targets(t);
                for (int i = 1; i <= 11; ++i) {
                    // ASSERT ends the test at the first bad ball position; the sweep covers 3710
                    // cycles and would otherwise flood the output.
                    ASSERT_LE(t[i].x, offside_x - 10) << bx << "," << by << " role " << i;
                    ASSERT_TRUE(std::fabs(t[i].x) <= 52.5 && std::fabs(t[i].y) <= 34) << i;
                    // The condition i > 1 leaves role 1 out of the spacing check, so only the
                    // pairs among roles 2 to 11 must keep 8 m apart.
                    for (int j = i + 1; j <= 11 && i > 1; ++j)
                        ASSERT_GE(dist(t[i], t[j]), 8) << bx << "," << by << ": " << i << " " << j;
                }
            }
        }
    }
}

TEST_F(ShippedFormation, OffsideCapHoldsEveryTargetTenMetresOnside)
{
    // The ball at 45 is far beyond the line at 20, so its pull forward must still end at x = 10.
    for (double bx : {-40.0, 0.0, 20.0, 45.0}) {
        cycle(PM_PlayOn, Vector(bx, 10), 20);
        for (int r = 1; r <= 11; ++r) EXPECT_LE(a.position(r).x, 10) << bx << " role " << r;
    }
}

TEST_F(ShippedFormation, AtTheirRestartsNobodyWaitsNearTheBall)
{
    const struct {
        int mode;
        Vector ball;
    } restarts[] = {
        {PM_KickOff_R, Vector(0, 0)},      {PM_KickIn_R, Vector(10, 34)},    {PM_KickIn_R, Vector(-30, -34)},
        {PM_FreeKick_R, Vector(-20, 5)},   {PM_FreeKick_R, Vector(-36, 0)},  {PM_Offside_R, Vector(20, -10)},
        {PM_GoalKick_R, Vector(47, -9)},   {PM_CornerKick_R, Vector(-52.5, 34)},
    };
    for (const auto& s : restarts) {
        cycle(s.mode, s.ball, 30);
        // Checked first, because the distances below mean something only if the row for the other
        // team's restarts is in use.
        ASSERT_EQ(a.position_n(), 3);
        for (int r = 1; r <= 11; ++r)
            EXPECT_GE(dist(a.position(r), s.ball), 9.15) << s.mode << " at " << s.ball.x << "," << s.ball.y
                                                         << " role " << r;
    }
}

}  // namespace
