/*
 * Checks four functions that bound sine and cosine over the interval from x - a to x + a, in
 * degrees. A table compares their results with known extremes or with the better end of the
 * interval. Death tests then feed them out-of-range and NaN arguments, expecting one line on
 * standard output and an exit with status 0.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "world/commandinfo.h"

namespace {

double sind(double deg) { return std::sin(deg * 0.017453292519943295); }
double cosd(double deg) { return std::cos(deg * 0.017453292519943295); }

typedef double (*Bound)(double, double);

// The whole of a death test's standard error, compared as text.
::testing::Matcher<const std::string&> exactly(const char* text)
{
    // A plain string would be taken as a regular expression that may match anywhere, with the
    // parentheses as a group; the matcher demands the whole text.
    return ::testing::Matcher<const std::string&>(std::string(text));
}

struct Case {
    const char* name;
    Bound f;
    double x, a, want;
};

// Runs f with standard output sent to standard error, where the death test
// can read it.
void call_with_stdout_on_stderr(Bound f, double x, double a)
{
    // Text still buffered would otherwise come out on standard error after the switch and spoil
    // the exact comparison.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    f(x, a);
}

}  // namespace

TEST(CommandInfo, BoundsOverAnInterval)
{
    // For example, 170 with half-width 20 covers 150 to 190 and passes 180, so the least cosine is
    // -1; 180 with 170 covers 10 to 350 and misses 0, so the greatest is cos 10.
    const Case cases[] = {
        // The full circle.
        {"min_sin full", min_sin, 0, 180, -1},
        {"max_sin full", max_sin, 0, 180, 1},
        {"min_cos full", min_cos, 0, 180, -1},
        {"max_cos full", max_cos, 0, 180, 1},
        // A single direction.
        {"min_sin point", min_sin, 30, 0, 0.5},
        {"max_cos point", max_cos, 60, 0, cosd(60)},
        // Extremes inside the interval.
        {"min_sin at 270", min_sin, 180, 100, -1},
        {"max_sin at -270", max_sin, -180, 100, 1},
        {"min_cos at 180", min_cos, 170, 20, -1},
        {"min_cos at -180", min_cos, -170, 20, -1},
        {"max_cos at 0", max_cos, 5, 10, 1},
        {"max_cos up to 360", max_cos, 180, 180, 1},
        {"max_cos down to -360", max_cos, -180, 180, 1},
        // Extremes at an end of the interval.
        {"min_sin at -90", min_sin, -80, 10, -1},
        {"max_sin at 90", max_sin, 100, 10, 1},
        // No extreme inside: the better end.
        {"min_sin ends", min_sin, 100, 10, sind(110)},
        {"max_sin ends", max_sin, -100, 10, sind(-110)},
        {"min_cos ends", min_cos, 45, 30, cosd(75)},
        {"max_cos ends", max_cos, 180, 170, cosd(10)},
        {"max_cos ends, negative", max_cos, -90, 20, cosd(-70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(c.x, c.a), c.want, 1e-12);
    }
}

TEST(CommandInfoDeathTest, InputErrorsEndTheProcess)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad {
        Bound f;
        double x, a;
        const char* line;
    };
    // Centres must lie in -180 to 180 and half-widths in 0 to 180; the table above shows the
    // limits themselves are accepted. NaN fails every ordered comparison, so it needs its own
    // cases.
    const Bad cases[] = {
        {min_sin, 190, 10, "min_sin() : input error\n"},
        {max_sin, -181, 0, "max_sin() : input error\n"},
        {min_cos, 0, -1, "min_cos() : input error\n"},
        {max_cos, 0, 181, "max_cos() : input error\n"},
        {min_sin, nan, 0, "min_sin() : input error\n"},
        {max_cos, 0, nan, "max_cos() : input error\n"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        // The call runs in a child process, so the redirected output does not affect the test
        // program itself.
        EXPECT_EXIT(call_with_stdout_on_stderr(c.f, c.x, c.a), ::testing::ExitedWithCode(0),
                    exactly(c.line));
    }
}
