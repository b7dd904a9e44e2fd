// The coder of the team talk: number codes, player letters, round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "comm/code.h"

namespace {

// Checks how field coordinates turn into three characters and player numbers into one letter, and
// how both are read back. A coordinate becomes a sign and two base-62 digits that count steps of
// 0.02, so the tests pin known texts, the limit of 75 and the rounding error. Each test builds its
// own Code and shares no state with the others.
TEST(Code, NumberCodesOfKnownValues)
{
    const Code code;
    // For example, 52.5 is 2625 steps of 0.02, and 2625 = 42 * 62 + 21 gives the digits g and L.
    // Zero is written with the minus sign.
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {1.0, "+0o"},   {-52.5, "-gL"}, {0.0, "-00"},  {75.0, "+yU"},
        {-75.0, "-yU"}, {20.0, "+G8"},  {0.02, "+01"}, {-0.04, "-02"},
    };
    for (const auto& c : cases) {
        char buf[4];
        EXPECT_STREQ(c.text, code.to_str(c.x, buf)) << c.x;
        EXPECT_DOUBLE_EQ(c.x == 0 ? 0.0 : c.x, code.to_value(c.text)) << c.text;
    }
    // Any first character but '-' reads as a positive value.
    EXPECT_DOUBLE_EQ(1.0, code.to_value("?0o"));
}

TEST(Code, BeyondTheRangeGivesAnEmptyTextAndALine)
{
    const Code code;
    char buf[4] = {'k', 'e', 'p', 0};
    testing::internal::CaptureStderr();
    const char* s = code.to_str(75.01, buf);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ("", s);
    // The empty text is not written into the buffer, which keeps its old content, so a caller must
    // use the returned pointer.
    EXPECT_STREQ("kep", buf);
    EXPECT_EQ("bad position 75.01\n", err);
    testing::internal::CaptureStderr();
    EXPECT_STREQ("", code.to_str(-80, buf));
    EXPECT_STREQ("", code.to_str(NAN, buf));
    testing::internal::GetCapturedStderr();
}

TEST(Code, RoundTripOverTheWholeRangeWithinHalfAStep)
{
    const Code code;
    for (double x = -75.0; x <= 75.0; x += 0.0037) {
        char buf[4];
        const char* s = code.to_str(x, buf);
        ASSERT_EQ(3u, std::string(s).size()) << x;
        ASSERT_LE(std::fabs(code.to_value(s) - x), 0.01 + 1e-9) << x;
    }
}

TEST(Code, LettersAndDigitsAreInverse)
{
    const Code code;
    for (int k = 0; k < 62; ++k) EXPECT_EQ(k, code.digit_value[static_cast<unsigned char>(Code::ch[k])]);
    for (int u = 1; u <= 11; ++u) {
        EXPECT_EQ(u, code.to_unum(code.to_mate_unum(u)));
        EXPECT_EQ(-u, code.to_unum(code.to_opp_unum(u)));
    }
    EXPECT_EQ('E', code.to_mate_unum(5));
    EXPECT_EQ('k', code.to_opp_unum(11));
    EXPECT_EQ('Z', code.to_mate_unum(0));
    EXPECT_EQ('Z', code.to_mate_unum(12));
    EXPECT_EQ('z', code.to_opp_unum(0));
    EXPECT_EQ(12, code.to_unum('Z'));
    EXPECT_EQ(-12, code.to_unum('z'));
    // L comes right after K, the letter of number 11, and so already stands for nobody.
    for (char c : std::string("+-.x0L ()\x7f")) EXPECT_EQ(0, code.to_unum(c)) << c;
    EXPECT_EQ(0, code.to_unum(static_cast<char>(0xE9)));
}

}  // namespace
