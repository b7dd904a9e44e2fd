// The shape with the ball: the line pushed up, and the spot a team-mate
// offers itself at.
#include <gtest/gtest.h>

#include <cmath>

#include "team/support.h"
#include "world/utility.h"

namespace {

// Distance of p from the segment a-b.
double off_lane(const Vector& a, const Vector& b, const Vector& p)
{
    Vector d = b - a;
    double len = vec_length(d);
    double t = std::fmax(0.0, std::fmin(len, ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len));
    return vec_length(a + d / len * t - p);
}

TEST(Support, TheLinePushesUpBehindTheBallButNeverDrops)
{
    struct Case {
        double ball_x, defence, line;
    } cases[] = {
        {-30, -40, -40},  // near our goal the defence line stands
        {0, -20, -16},    // 16 m behind the ball
        {30, -3, 0},      // never beyond the halfway line
        {10, -3, -3},     // nor behind the line without the ball
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(attack_line(Vector(c.ball_x, 0), c.defence), c.line) << c.ball_x;
}

TEST(Support, TheSpotLeavesALaneAnOpponentCuts)
{
    const Vector ball(0, 0);
    struct Case {
        const char* what;
        Vector place;
        Vector opps[3];
        int count;
        double their_line;
    } cases[] = {
        {"an opponent on the lane", {15, 0}, {{7.5, 0}}, 1, 40},
        {"two on the lane", {12, 8}, {{6, 4}, {9, 6}}, 2, 40},
        {"one beside the place", {15, 0}, {{15, 1.5}}, 1, 40},
    };
    for (const Case& c : cases) {
        Vector p = support_spot(c.place, ball, c.opps, c.count, c.their_line);
        double before = 1e9, after = 1e9;
        for (int i = 0; i < c.count; ++i) {
            before = std::fmin(before, off_lane(ball, c.place, c.opps[i]));
            after = std::fmin(after, off_lane(ball, p, c.opps[i]));
        }
        EXPECT_GT(after, before + 1.5) << c.what;
        EXPECT_LE(vec_length(p - c.place), 6.0 + 1e-9) << c.what;
    }
}

TEST(Support, TheSpotStaysOnsideAndInTheField)
{
    const Vector ball(20, 0);
    const Vector opps[] = {{30, 0}};
    struct Case {
        Vector place;
        double their_line;
    } cases[] = {{{30, 2}, 31}, {{45, 30}, 50}, {{49, -31}, 52}};
    for (const Case& c : cases) {
        Vector p = support_spot(c.place, ball, opps, 1, c.their_line);
        EXPECT_LT(p.x, c.their_line - 1 + 1e-9) << c.place.x;
        EXPECT_LT(std::fabs(p.x), 50.0) << c.place.x;
        EXPECT_LT(std::fabs(p.y), 32.0) << c.place.y;
    }
    // A free place with no opponent near stays where it is, or moves forward.
    Vector p = support_spot(Vector(10, 10), Vector(0, 0), opps, 0, 40);
    EXPECT_GE(p.x, 10.0);
}

}  // namespace
