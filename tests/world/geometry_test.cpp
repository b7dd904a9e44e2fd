/*
 * Checks the geometry and text helpers on fixed inputs: vector arithmetic, rotation and polar
 * conversion, angle folding, and the in-place splitting of parenthesised messages. The angle cases
 * work in degrees and compare within a small tolerance where trigonometry is involved. The
 * splitting cases share one protocol: a call terminates the current item inside the caller's
 * buffer and returns the start of the next one, or null after the last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "world/utility.h"
#include "world/vector.h"

namespace {

const double EPS = 1e-9;

TEST(Vector, ArithmeticIsComponentWise)
{
    Vector a(3, -2);
    Vector b(0.5, 4);
    Vector s = a + b;
    Vector d = a - b;
    Vector m = a * 2.5;
    Vector q = a / -4.0;
    EXPECT_DOUBLE_EQ(s.x, 3.5);
    EXPECT_DOUBLE_EQ(s.y, 2);
    EXPECT_DOUBLE_EQ(d.x, 2.5);
    EXPECT_DOUBLE_EQ(d.y, -6);
    EXPECT_DOUBLE_EQ(m.x, 7.5);
    EXPECT_DOUBLE_EQ(m.y, -5);
    EXPECT_DOUBLE_EQ(q.x, -0.75);
    EXPECT_DOUBLE_EQ(q.y, 0.5);
}

TEST(Vector, RotateAboutCentreLeavesOriginalAlone)
{
    struct Case {
        Vector p, centre;
        double deg;
        Vector want;
    };
    const Case cases[] = {
        {Vector(2, 1), Vector(1, 1), 180, Vector(0, 1)},
        {Vector(2, 1), Vector(1, 1), 90, Vector(1, 2)},    // +x turns towards +y
        {Vector(2, 1), Vector(1, 1), -90, Vector(1, 0)},
        {Vector(3, 4), Vector(0, 0), 360, Vector(3, 4)},
        {Vector(5, 5), Vector(5, 5), 37, Vector(5, 5)},    // the centre is fixed
    };
    for (const Case& c : cases) {
        // Compared exactly below, since rotation must return a new vector and leave its operand
        // untouched.
        Vector before = c.p;
        Vector r = c.p.rotate(c.centre, c.deg);
        EXPECT_NEAR(r.x, c.want.x, EPS) << c.deg;
        EXPECT_NEAR(r.y, c.want.y, EPS) << c.deg;
        EXPECT_EQ(c.p.x, before.x);
        EXPECT_EQ(c.p.y, before.y);
    }
}

TEST(Vector, PolarConversionAndBack)
{
    struct Case {
        double len, dir, x, y;
    };
    const Case cases[] = {
        {2, 90, 0, 2},
        {2, 0, 2, 0},
        {1, 180, -1, 0},
        {1, -90, 0, -1},
        {std::sqrt(2.0), 45, 1, 1},
        {0, 123, 0, 0},
    };
    for (const Case& c : cases) {
        Vector v = polar2vector(c.len, c.dir);
        EXPECT_NEAR(v.x, c.x, EPS) << c.dir;
        EXPECT_NEAR(v.y, c.y, EPS) << c.dir;
    }
    // The direction lies in the third quadrant, where a plain arctangent of y/x would give 60
    // instead of -120.
    Vector v = polar2vector(3, -120);
    EXPECT_NEAR(vec_length(v), 3, EPS);
    EXPECT_NEAR(vec_dir(v), -120, EPS);
}

TEST(NormalizeAngle, FoldsIntoHalfOpenCircle)
{
    struct Case {
        double in, out;
    };
    // Both ends of the range are kept: 540 folds to 180 but -540 to -180. In the threshold row
    // 2778 turns are 1000080, so 1000090 becomes 10.
    const Case cases[] = {
        {540, 180},  {-190, 170}, {-180, -180}, {180, 180},   {0, 0},
        {181, -179}, {-181, 179}, {720, 0},     {-540, -180}, {359.5, -0.5},
        {1e6 + 90, 1e6 + 90 - 2778 * 360.0},  // just above the folding threshold
        {-1e6 - 10, -1e6 - 10 + 2778 * 360.0},
        {36000000 + 45.0, 45}, {-3.6e9 - 45, -45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(normalize_angle(c.in), c.out, 1e-9) << c.in;
    }
}

TEST(NormalizeAngle, ReturnsForHugeInfiniteAndNan)
{
    // Directions come from the network; none of these may loop for long.
    const double huge[] = {1e300, -1e300, 1.7e308, -4.5e15, 9.007199254740993e15};
    // Subtracting 360 from 1e300 leaves it unchanged, so folding by repeated subtraction would
    // never end. Only the range is checked, as doubles this large are too coarse for an exact
    // angle.
    for (double h : huge) {
        double r = normalize_angle(h);
        EXPECT_GE(r, -180) << h;
        EXPECT_LE(r, 180) << h;
    }
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(normalize_angle(inf)));
    EXPECT_TRUE(std::isnan(normalize_angle(-inf)));
    EXPECT_TRUE(std::isnan(normalize_angle(std::nan(""))));
}

TEST(NextToken, CutsTopLevelItems)
{
    char text[] = "a (b c) d";
    char* rest = next_token(text);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(text, "a");
    EXPECT_STREQ(rest, "(b c) d");

    char* item = rest;
    rest = next_token(item);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(item, "(b c)");
    EXPECT_STREQ(rest, "d");

    EXPECT_EQ(next_token(rest), nullptr);
    EXPECT_STREQ(rest, "d");
}

TEST(NextToken, ClosingParenthesisEndsTheList)
{
    char text[] = "x) y";
    EXPECT_EQ(next_token(text), nullptr);
    EXPECT_STREQ(text, "x");

    // Depth decides where the list ends: the parenthesis after "c)" is the first without a
    // partner, so the cut falls there and "z" is dropped.
    char nested[] = "((a b) c)) z";
    EXPECT_EQ(next_token(nested), nullptr);
    EXPECT_STREQ(nested, "((a b) c)");

    char empty[] = "";
    EXPECT_EQ(next_token(empty), nullptr);
}

TEST(NextToken, WalksASenseMessage)
{
    char msg[] = "(sense_body 12 (view_mode high normal) (stamina 2000 1) (speed 0.5))";
    const char* want[] = {"12", "(view_mode high normal)", "(stamina 2000 1)", "(speed 0.5)"};
    // Skipping the opening parenthesis leaves the message's last one unmatched, which ends the
    // walk. This first call steps over "sense_body".
    char* item = next_token(msg + 1);
    for (const char* w : want) {
        ASSERT_NE(item, nullptr);
        // Must run before the comparison, because the item is terminated only by this call.
        char* rest = next_token(item);
        EXPECT_STREQ(item, w);
        item = rest;
    }
    EXPECT_EQ(item, nullptr);
}

TEST(NextToken, UnbalancedInputStaysInsideTheText)
{
    // Unclosed groups run to the end of the text and report no rest.
    char open[] = "(a (b c";
    EXPECT_EQ(next_token(open), nullptr);
    // The full length shows that no terminator was written before the end.
    EXPECT_EQ(std::strlen(open), 7u);
}

} // namespace
