/*
 * Checks the arithmetic that turns a seen distance, direction or flag name into an estimate with a
 * half-width, so that the true value lies in centre plus or minus half-width. The distance tests
 * first pin the shape of the lookup tables, then go through the lookup functions and compare what
 * comes back with the rows themselves. Later tests cover the flag table, direction and change
 * values, and the bounds of r sin and r cos over a box of distances and angles. Expected numbers
 * are literals or worked out in the test. The tests share nothing but constants, so they can run
 * in any order; those that check printed messages capture stdout around the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "world/seeinfo.h"
#include "world/utility.h"

namespace {

// One unit of the sixth decimal, with room for binary rounding.
const double SIX = 1.000001e-6;
// Tolerance for results computed from formulas; table values, stored to six decimals, are compared
// with SIX instead.
const double EPS = 1e-9;

// Pairs an estimate table with its half-width table, which are read with the same row index, and
// with the two functions that look them up. last is the seen value of the final row, the greatest
// distance the lookups accept.
struct TableKind {
    const char* name;
    const DistTableRow* est;
    const DistTableRow* err;
    int rows;
    double last;
    double (*dist)(double);
    double (*dist_error)(double);
};

// The order matters: tests refer to landmarks as kinds[0] and to ball and players as kinds[1].
const TableKind kinds[] = {
    {"landmark", static_obj_dist_table, static_obj_dist_error_table, STATIC_DIST_ROWS, 159.2,
     calc_static_dist, calc_static_dist_error},
    {"ball/player", dynamic_obj_dist_table, dynamic_obj_dist_error_table, DYNAMIC_DIST_ROWS, 148.4,
     calc_dynamic_dist, calc_dynamic_dist_error},
};

// Pins what the lookups rest on: equal seen columns in both tables, strictly ascending with no
// duplicates, from 0.0 up to the last value.
TEST(DistTables, ShapeAndSeenColumns)
{
    EXPECT_EQ(STATIC_DIST_ROWS, 378);
    EXPECT_EQ(DYNAMIC_DIST_ROWS, 61);
    for (const TableKind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.est[0].seen, 0.0);
        EXPECT_EQ(k.est[k.rows - 1].seen, k.last);
        for (int i = 0; i < k.rows; ++i) {
            EXPECT_EQ(k.est[i].seen, k.err[i].seen) << i;
            if (i > 0) {
                EXPECT_LT(k.est[i - 1].seen, k.est[i].seen) << i;
            }
            // Each seen value is the one a text parser gives for its decimal.
            char text[32];
            // Exact equality is the point here. A table value computed as 3 * 0.1 would be
            // 0.30000000000000004, which is not the double parsed from "0.3", and an exact match
            // on it would fail.
            std::snprintf(text, sizeof text, "%.1f", k.est[i].seen);
            EXPECT_EQ(std::strtod(text, nullptr), k.est[i].seen) << text;
        }
    }
}

TEST(DistTables, IntervalsTileTheDistanceAxis)
{
    // Row intervals start at 0 and each one ends where the next begins; each
    // holds its own seen value.
    for (const TableKind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The first row is centred on its own half-width, for landmarks 0.025019 - 0.025019 = 0,
        // so no distance is negative.
        EXPECT_NEAR(k.est[0].value - k.err[0].value, 0.0, SIX);
        for (int i = 0; i < k.rows; ++i) {
            double lo = k.est[i].value - k.err[i].value;
            double hi = k.est[i].value + k.err[i].value;
            EXPECT_GT(k.err[i].value, 0) << i;
            // Row 0 is left out because its lower end and its seen value are both 0, where a
            // rounding error could tip the comparison; the check before the loop covers it.
            if (i > 0) {
                EXPECT_LE(lo, k.est[i].seen) << i;
            }
            EXPECT_GE(hi, k.est[i].seen) << i;
            if (i + 1 < k.rows) {
                double next_lo = k.est[i + 1].value - k.err[i + 1].value;
                // Four rounded numbers meet here, each off by up to half a unit of the sixth
                // decimal, hence two units. Landmark rows 0.0 and 0.1 use that up: 0.025019 +
                // 0.025019 = 0.050038 against 0.100178 - 0.050142 = 0.050036.
                EXPECT_NEAR(hi, next_lo, 2 * SIX) << i;
            }
        }
    }
}

TEST(DistTables, ValuesNoServerStepCanReportAreAbsent)
{
    const TableKind& st = kinds[0];
    for (int i = 0; i < st.rows; ++i) EXPECT_NE(st.est[i].seen, 11.3);
    int i112 = -1;
    for (int i = 0; i < st.rows; ++i) {
        if (st.est[i].seen == 11.2) i112 = i;
    }
    // Stops the test when 11.2 is missing; otherwise i112 + 1 would be row 0 and the next check
    // would compare an unrelated row.
    ASSERT_GE(i112, 0);
    EXPECT_EQ(st.est[i112 + 1].seen, 11.4);

    const double dyn_from_13[] = {1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.5, 2.7, 3.0};
    const TableKind& dy = kinds[1];
    // Rows 0 to 12 run in steps of 0.1 up to 1.2. Gaps start after that: 1.4, 1.7 and 1.9 have no
    // row, so from row 13 on the index no longer follows from the value.
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(dy.est[i].seen, i / 10.0) << i;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dy.est[13 + i].seen, dyn_from_13[i]) << i;
}

// Compares selected rows with literal numbers, once in the tables and once through the lookup
// functions, so a failure shows whether the data or the search is at fault.
TEST(DistTables, TellingRows)
{
    struct Row {
        int kind;
        double seen, estimate, half_width;
    };
    const Row rows[] = {
        {0, 0.0, 0.025019, 0.025019},     {0, 0.1, 0.100178, 0.050142},
        {0, 1.0, 0.996257, 0.049771},     {0, 11.2, 11.246, 0.05623},
        {0, 11.4, 11.359024, 0.056795},   {0, 12.1, 12.061427, 0.060307},
        {0, 73.7, 73.700715, 0.368501},   {0, 159.2, 159.176317, 0.795875},
        {1, 0.0, 0.02617, 0.02617},       {1, 0.1, 0.104789, 0.05245},
        {1, 1.0, 1.001251, 0.050021},     {1, 10.0, 9.986652, 0.498917},
        {1, 54.6, 54.666412, 2.731046},   {1, 148.4, 148.598714, 7.42375},
    };
    for (const Row& r : rows) {
        const TableKind& k = kinds[r.kind];
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(r.seen));
        int found = -1;
        for (int i = 0; i < k.rows; ++i) {
            if (k.est[i].seen == r.seen) found = i;
        }
        ASSERT_GE(found, 0);
        EXPECT_NEAR(k.est[found].value, r.estimate, SIX);
        EXPECT_NEAR(k.err[found].value, r.half_width, SIX);
        EXPECT_NEAR(k.dist(r.seen), r.estimate, SIX);
        EXPECT_NEAR(k.dist_error(r.seen), r.half_width, SIX);
    }
}

// Exact comparison works because a seen value that is in the table must yield the stored number
// itself, without interpolation.
TEST(DistLookup, EverySeenValueIsFoundExactly)
{
    for (const TableKind& k : kinds) {
        for (int i = 0; i < k.rows; ++i) {
            EXPECT_EQ(k.dist(k.est[i].seen), k.est[i].value) << k.name << " " << i;
            EXPECT_EQ(k.dist_error(k.est[i].seen), k.err[i].value) << k.name << " " << i;
        }
    }
}

// A distance without a row gets the estimate of a nearby row, not a blend of two: 11.3 lies
// between 11.2 and 11.4 and yields the 11.246 of row 11.2. The estimate can be well off the
// argument, as 100.0 shows by yielding 101.495301.
TEST(DistLookup, AbsentValuesYieldANeighbour)
{
    EXPECT_NEAR(calc_static_dist(11.3), 11.246, SIX);
    EXPECT_NEAR(calc_static_dist(100.0), 101.495301, SIX);
    EXPECT_NEAR(calc_static_dist(0.05), 0.025019, SIX);
    EXPECT_NEAR(calc_static_dist_error(11.3), 0.05623, SIX);
    // Below the table (and for a NaN) the search stays within its rows.
    for (const TableKind& k : kinds) {
        // Uses -5 because -1 means "not given" and is answered with -1 instead of a row.
        double below = k.dist(-5);
        EXPECT_TRUE(below == k.est[0].value || below == k.est[1].value) << k.name << below;
        // Every ordered comparison with a NaN is false, so where the search ends depends on how it
        // branches; the test accepts any row of the table.
        double nan_result = k.dist(std::nan(""));
        bool in_table = false;
        for (int i = 0; i < k.rows; ++i) in_table = in_table || nan_result == k.est[i].value;
        EXPECT_TRUE(in_table) << k.name;
    }
}

// Both cases return -1, but a distance that was not given passes silently while one beyond the
// last row also prints a message.
TEST(DistLookup, NotGivenAndOutOfRange)
{
    struct Case {
        double (*f)(double);
        double in;
        const char* out;
    };
    const Case cases[] = {
        {calc_static_dist, -1, ""},
        {calc_static_dist_error, -1, ""},
        {calc_dynamic_dist, -1, ""},
        {calc_dynamic_dist_error, -1, ""},
        {calc_static_dist, 159.3, "illigal dist : 159.300000\n"},
        {calc_static_dist_error, 159.3, "illigal dist : 159.300000\n"},
        {calc_dynamic_dist, 148.5, "illigal dist : 148.500000\n"},
        {calc_dynamic_dist_error, 148.5, "illigal dist : 148.500000\n"},
        {calc_dynamic_dist, 1e300, "illigal dist : "},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        double r = c.f(c.in);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, -1) << c.in;
        // Compares the beginning only, since 1e300 printed in full has some 300 digits. An empty
        // expected text matches anything this way, which is why silence is checked separately
        // below.
        EXPECT_EQ(out.compare(0, std::strlen(c.out), c.out), 0) << out;
        if (c.out[0] == '\0') {
            EXPECT_EQ(out, "");
        }
    }
    // The last row of each table is still inside.
    EXPECT_GT(calc_dynamic_dist(148.4), 0);
    EXPECT_GT(calc_static_dist(159.2), 0);
}

TEST(Flags, RowsAreIndexedById)
{
    EXPECT_STREQ(Flags[0].name, "UNKNOWN");
    EXPECT_EQ(Flags[0].id, 0);
    EXPECT_EQ(Flags[NUM_FLAG_ROWS - 1].name, nullptr);
    EXPECT_EQ(Flags[NUM_FLAG_ROWS - 1].id, 0);
    // Skips both end rows: row 0 stands for an unknown flag, and the last row has a null name, on
    // which strlen must not be called.
    for (int i = 1; i < NUM_FLAG_ROWS - 1; ++i) {
        EXPECT_EQ(Flags[i].id, i);
        EXPECT_EQ(lookup_flag(Flags[i].name, static_cast<int>(std::strlen(Flags[i].name))), i)
            << Flags[i].name;
        // Every flag lies on or around the field.
        EXPECT_LE(std::fabs(Flags[i].pos.x), 57.5);
        EXPECT_LE(std::fabs(Flags[i].pos.y), 39);
    }
}

// The text need not end after the name, so the length decides what is compared: "c t) 12.2 -3"
// with length 3 finds "c t". A miss gives 0, and so does "UNKNOWN", the name of row 0.
TEST(Flags, Lookup)
{
    struct Case {
        const char* text;
        int len;  // -1: the whole text
        int id;
        double x, y;
    };
    const Case cases[] = {
        {"c t", -1, 2, 0, -34},
        {"r b 30", -1, 53, 57.5, 30},
        {"c", -1, 1, 0, 0},
        {"g l b", -1, 15, -52.5, 7.01},
        {"p r t", -1, 11, 36, -20.16},
        {"t 0", -1, 23, 0, -39},
        {"l b 10", -1, 44, -57.5, 10},
        {"c t) 12.2 -3", 3, 2, 0, -34},  // inside a see message
        {"c t 10", -1, 0, 0, 0},         // a stored name with more after it
        {"c  t", -1, 0, 0, 0},
        {"C t", -1, 0, 0, 0},            // case matters
        {"x y z", -1, 0, 0, 0},
        {"UNKNOWN", -1, 0, 0, 0},
        {"", -1, 0, 0, 0},
        {"c", 3, 0, 0, 0},               // a count beyond the text
        {"c t", -2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Only -1 is replaced by the text's length; -2 goes through unchanged to test a negative
        // count.
        int len = c.len == -1 ? static_cast<int>(std::strlen(c.text)) : c.len;
        int id = lookup_flag(c.text, len);
        EXPECT_EQ(id, c.id) << c.text;
        if (id > 0) {
            EXPECT_EQ(Flags[id].pos.x, c.x) << c.text;
            EXPECT_EQ(Flags[id].pos.y, c.y) << c.text;
        }
    }
}

// The interval reaches from the seen degree away from zero: 37 stands for 37 to 38, centre 37.5,
// and -37 for -38 to -37. Zero is reached from both sides, so it covers -1 to 1 with half-width 1.
// Centres wrap, so 180 gives 180.5 - 360 = -179.5.
TEST(Direction, EstimatesAndHalfWidths)
{
    struct Case {
        double seen, dir, err;
    };
    const Case cases[] = {
        {0, 0, 1},           {0.1, 0, 1},        {-0.1, 0, 1},     {-37, -37.5, 0.5},
        {37, 37.5, 0.5},     {180, -179.5, 0.5}, {-180, 179.5, 0.5}, {1, 1.5, 0.5},
        {-360, -360, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(calc_dir(c.seen), c.dir) << c.seen;
        EXPECT_DOUBLE_EQ(calc_dir_error(c.seen), c.err) << c.seen;
    }
}

// The result is the second argument unless both arguments are about zero, in which case it is
// 1024. A zero in one of them alone is a real reading.
TEST(Direction, Changes)
{
    EXPECT_EQ(calc_dir_chng(0, 0), 1024);
    EXPECT_EQ(calc_dir_chng(0.01, -0.01), 1024);
    EXPECT_EQ(calc_dir_chng(5.3, 0), 0);
    EXPECT_EQ(calc_dir_chng(0, 1.2), 1.2);
    EXPECT_EQ(calc_dir_chng(7, 1024), 1024);
    EXPECT_EQ(calc_dir_chng_error(), 0.05);
}

TEST(DistanceChange, ScaledBySeenOverTrueDistance)
{
    // 12 * 0.5 / 10 = 0.6; a negative first argument turns the sign.
    EXPECT_DOUBLE_EQ(calc_dist_chng(10, 0.5, 12), 0.6);
    EXPECT_DOUBLE_EQ(calc_dist_chng(-10, 0.5, 12), -0.6);
    // Divisors this close to zero give 1024 instead of a quotient, while 0.001 below is still
    // divided by.
    EXPECT_EQ(calc_dist_chng(0.0001, 0.5, 12), 1024);
    EXPECT_EQ(calc_dist_chng(0, 0.5, 12), 1024);
    EXPECT_DOUBLE_EQ(calc_dist_chng(0.001, 1, 1), 1000);

    // With a zero divisor the half-width is 0, although the estimate for the same input is 1024.
    EXPECT_EQ(calc_dist_chng_error(0, 0.5, 12, 0.3), 0);
    // (12 + 0.3) 0.01 + 0.3 |-0.5| / 10
    EXPECT_NEAR(calc_dist_chng_error(10, -0.5, 12, 0.3), 0.123 + 0.015, EPS);
}

// The extremes lie at a peak of the curve if the angle interval holds one, else at an end of the
// interval. A positive maximum takes the greater radius 11, a negative one the smaller radius 9;
// for minima it is the reverse. For angles 80 +- 20 the interval 60 to 100 holds 90, so the
// greatest r sin is 11 and the least is 9 sin 60.
TEST(IntervalBounds, SineAndCosine)
{
    const double s60 = std::sin(60 * DEG2RAD);
    const double s70 = std::sin(70 * DEG2RAD);
    const double c20 = std::cos(20 * DEG2RAD);
    struct Case {
        const char* what;
        double (*f)(double, double, double, double);
        double th, dl, want;
    };
    // r in 10 +- 1 throughout.
    const Case cases[] = {
        {"max sin holding 90", max_dist_by_sin, 80, 20, 11},
        {"min sin above 0", min_dist_by_sin, 80, 20, 9 * s60},
        {"max sin holding -270", max_dist_by_sin, -260, 20, 11},
        {"max sin below 0", max_dist_by_sin, -60, 10, 9 * -std::sin(50 * DEG2RAD)},
        {"min sin holding -90", min_dist_by_sin, -100, 15, -11},
        {"min sin holding 270", min_dist_by_sin, 260, 15, -11},
        {"min sin below 0", min_dist_by_sin, -60, 10, 11 * -s70},
        {"max cos holding 0", max_dist_by_cos, 10, 20, 11},
        {"max cos holding 360", max_dist_by_cos, 350, 10, 11},
        {"max cos holding -360", max_dist_by_cos, -350, 10, 11},
        {"max cos above 0", max_dist_by_cos, 40, 20, 11 * c20},
        {"max cos below 0", max_dist_by_cos, 130, 10, 9 * -std::cos(60 * DEG2RAD)},
        {"min cos above 0", min_dist_by_cos, 40, 10, 9 * std::cos(50 * DEG2RAD)},
        {"min cos holding 180", min_dist_by_cos, 170, 20, -11},
        {"min cos holding -180", min_dist_by_cos, -170, 20, -11},
        {"min cos below 0", min_dist_by_cos, 150, 10, 11 * -std::cos(20 * DEG2RAD)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.f(10, 1, c.th, c.dl), c.want, EPS) << c.what;
    }
}

// The centre is (max + min) / 2 and the half-width (max - min) / 2 of the bounds tested above. For
// angles 0 +- 360 the cosine term spans -11 to 11, so the half-width is 11.
TEST(IntervalBounds, CentresAndHalfWidths)
{
    const double s60 = std::sin(60 * DEG2RAD);
    const double c20 = std::cos(20 * DEG2RAD);
    const double c60 = std::cos(60 * DEG2RAD);
    // Captures the whole run of valid calls, so that the last check can show that none of them
    // printed anything.
    testing::internal::CaptureStdout();
    EXPECT_NEAR(ave_dist_by_sin(10, 1, 80, 20), (11 + 9 * s60) / 2, EPS);
    EXPECT_NEAR(error_dist_by_sin(10, 1, 80, 20), (11 - 9 * s60) / 2, EPS);
    EXPECT_NEAR(ave_dist_by_cos(10, 1, 40, 20), (11 * c20 + 9 * c60) / 2, EPS);
    EXPECT_NEAR(error_dist_by_cos(10, 1, 40, 20), (11 * c20 - 9 * c60) / 2, EPS);
    // An exactly known object straight ahead.
    EXPECT_NEAR(ave_dist_by_cos(5, 0, 0, 0), 5, EPS);
    EXPECT_NEAR(error_dist_by_sin(5, 0, 0, 0), 0, EPS);
    // The widest legal angle interval.
    EXPECT_NEAR(error_dist_by_cos(10, 1, 0, 360), 11, EPS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Bad input prints the arguments, then the function's message, and returns 0. An angle of exactly
// -360 is refused as an argument, so its line has no letter in front, unlike 350 + 20 = 370, which
// leaves the range by its interval.
TEST(IntervalBounds, InputErrorsPrintTwoLinesAndGiveZero)
{
    typedef double (*Fn)(double, double, double, double);
    struct Func {
        Fn f;
        char prefix;
        const char* error;
    };
    const Func funcs[] = {
        {ave_dist_by_sin, 'A', "SeeInfoSensor::ave_dist_by_sin() : input error\n"},
        {error_dist_by_sin, 'B', "SeeInfoSensor::error_dist_by_sin() : input error\n"},
        {ave_dist_by_cos, 'C', "SeeInfoSensor::ave_dist_by_cos() : input error\n"},
        {error_dist_by_cos, 'D', "SeeInfoSensor::error_dist_by_cos() : input error\n"},
    };
    struct Input {
        double d, e, th, dl;
        bool range;  // the angle interval leaves [-360, 360]
        const char* args;
    };
    const Input inputs[] = {
        {-1, 1, 30, 5, false, "-1.000000 1.000000 30.000000 5.000000\n"},
        {10, -0.5, 30, 5, false, "10.000000 -0.500000 30.000000 5.000000\n"},
        {10, 1, -360, 5, false, "10.000000 1.000000 -360.000000 5.000000\n"},
        {10, 1, 30, -1, false, "10.000000 1.000000 30.000000 -1.000000\n"},
        {10, 1, 350, 20, true, " 10.000000 1.000000 350.000000 20.000000\n"},
        {10, 1, -350, 20, true, " 10.000000 1.000000 -350.000000 20.000000\n"},
    };
    for (const Func& fn : funcs) {
        for (const Input& in : inputs) {
            testing::internal::CaptureStdout();
            double r = fn.f(in.d, in.e, in.th, in.dl);
            std::string out = testing::internal::GetCapturedStdout();
            // The letter tells which of the four functions printed the range line; args already
            // starts with the space that follows it.
            std::string want = in.range ? std::string(1, fn.prefix) + in.args : in.args;
            EXPECT_EQ(r, 0);
            EXPECT_EQ(out, want + fn.error);
        }
    }
}

TEST(IntervalArithmetic, ProductAndQuotientHalfWidths)
{
    // Signs drop out, as half-widths add up: 0.1 * 3 + 0.2 * 2 + 0.1 * 0.2 = 0.72.
    EXPECT_DOUBLE_EQ(multiplication_error(2, 0.1, -3, 0.2), 0.1 * 3 + 0.2 * 2 + 0.1 * 0.2);
    EXPECT_DOUBLE_EQ(multiplication_error(0, 0, 5, 1), 0);
    // (0.1 * 4 + 0.2 * 2) / (16 - 0.1 * 4)
    EXPECT_DOUBLE_EQ(division_error(2, 0.1, -4, 0.2), 0.8 / 15.6);
    // The dividend's half-width is what the denominator subtracts.
    EXPECT_DOUBLE_EQ(division_error(1, 1, 2, 0), 2.0 / 2.0);
    // ea |b| >= b^2: the result is returned as it comes out.
    EXPECT_TRUE(std::isinf(division_error(1, 2, 2, 0.5)));
    // (3 * 2 + 0) would be the share of the dividend; with the divisor's 0.5 * 1 the sum is 6.5,
    // over 4 - 6 = -2, giving -3.25. A caller that needs a finite, non-negative half-width has to
    // make sure that ea |b| < b^2.
    EXPECT_LT(division_error(1, 3, 2, 0.5), 0);
}

} // namespace
