// The visual fields of the newer protocol versions: a player's pointing
// direction and its tackle or kick mark.
#include <gtest/gtest.h>

#include <string>

#include "support/test_params.h"
#include "world/seen.h"
#include "world/worldmodel.h"

namespace {

struct Parsed {
    bool ok;
    SeenObjects seen;
};

// Each call builds a fresh model, so no state carries over from one message to the next. The
// message is copied into a string because parse_see takes a writable buffer, and whatever it
// prints is captured and thrown away.
Parsed parse(int version, const char* msg)
{
    WorldModel w;
    w.init(LEFT, "us", 3);
    w.version = version;
    std::string text = msg;
    Parsed r;
    testing::internal::CaptureStdout();
    r.ok = w.parse_see(&text[0], r.seen);
    testing::internal::GetCapturedStdout();
    return r;
}

TEST(SeeExtras, PointingAndMarksOfTheNewerVersions)
{
    use_shipped_params();
    struct Case {
        const char* msg;
        bool ok;
        double dist, body, point;
        bool tackling, kicking;
    };
    const double U = UNKNOWN_ANGLE;
    // The count of numbers decides what the last one means: in "10 20 45" the third is the
    // pointing direction, while in "3 20 0.1 2 30 10 -60" it is the seventh, after body 30 and
    // neck 10.
    const Case cases[] = {
        {"(see 5 ((p \"us\" 2) 10 20))", true, 10, U, U, false, false},
        {"(see 5 ((p \"us\" 2) 10 20 45))", true, 10, U, 45, false, false},
        {"(see 5 ((p \"us\" 2) 10 20 t))", true, 10, U, U, true, false},
        {"(see 5 ((p \"us\" 2) 10 20 45 k))", true, 10, U, 45, false, true},
        {"(see 5 ((p \"us\" 2) 3 20 0.1 2 30 10))", true, 3, 30, U, false, false},
        {"(see 5 ((p \"us\" 2) 3 20 0.1 2 30 10 -60 t))", true, 3, 30, -60, true, false},
        // A mark that is not last, two marks, a mark on a flag, eight numbers.
        {"(see 5 ((p \"us\" 2) 10 t 20))", false, 0, U, U, false, false},
        {"(see 5 ((p \"us\" 2) 10 20 t k))", false, 0, U, U, false, false},
        {"(see 5 ((f c) 10 20 t))", false, 0, U, U, false, false},
        {"(see 5 ((p \"us\" 2) 3 20 0.1 2 30 10 -60 5))", false, 0, U, U, false, false},
        {"(see 5 ((p \"us\" 2) 10 20 x))", false, 0, U, U, false, false},
    };
    for (const Case& c : cases) {
        Parsed r = parse(14, c.msg);
        EXPECT_EQ(r.ok, c.ok) << c.msg;
        // Rows that must be rejected stop here, so their remaining columns are only fillers.
        if (!c.ok || !r.ok) continue;
        ASSERT_EQ(r.seen.n_players, 1) << c.msg;
        const SeenPlayer& p = r.seen.players[0];
        EXPECT_NEAR(p.dist, c.dist, 0.5) << c.msg;
        // The unknown marker must match exactly; a real body direction gets one degree of slack,
        // whereas the pointing direction below must equal the written number.
        if (c.body == U) EXPECT_EQ(p.body_dir, U) << c.msg;
        else EXPECT_NEAR(p.body_dir, c.body, 1) << c.msg;
        EXPECT_EQ(p.point_dir, c.point) << c.msg;
        EXPECT_EQ(p.tackling, c.tackling) << c.msg;
        EXPECT_EQ(p.kicking, c.kicking) << c.msg;
    }
}

TEST(SeeExtras, TheOlderVersionRejectsThemAsBefore)
{
    use_shipped_params();
    for (const char* m : {"(see 5 ((p \"us\" 2) 10 20 45))", "(see 5 ((p \"us\" 2) 10 20 t))",
                          "(see 5 ((p \"us\" 2) 3 20 0.1 2 30 10 -60))"})
        EXPECT_FALSE(parse(6, m).ok) << m;
    // The control: the same six numbers without the trailing -60 do parse in version 6, so the
    // added field alone causes the rejection above.
    EXPECT_TRUE(parse(6, "(see 5 ((p \"us\" 2) 3 20 0.1 2 30 10))").ok);
}

}  // namespace
