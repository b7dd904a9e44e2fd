// Self-localisation: interval merging, line choice and face table, the
// right-side mirror, and random poses rendered by the synthetic see source.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "support/see_generator.h"
#include "support/test_params.h"
#include "world/localize.h"
#include "world/seeinfo.h"
#include "world/seen.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

double angle_diff(double a, double b)
{
    return std::fabs(normalize_angle(normalize_angle(a) - normalize_angle(b)));
}

// A seen landmark record from the numbers as the server would print them.
SeenLine line_of(int side, double seen_dist, double seen_dir)
{
    SeenLine l;
    l.side = side;
    l.dist = calc_static_dist(seen_dist);
    l.dist_err = calc_static_dist_error(seen_dist);
    l.dir = calc_dir(seen_dir);
    l.dir_err = calc_dir_error(seen_dir);
    return l;
}

SeenFlag flag_of(int id, double seen_dist, double seen_dir)
{
    SeenFlag f;
    f.id = id;
    f.dist = calc_static_dist(seen_dist);
    f.dist_err = calc_static_dist_error(seen_dist);
    f.dir = calc_dir(seen_dir);
    f.dir_err = calc_dir_error(seen_dir);
    return f;
}

// A world model whose own body has a known predicted state, so that a test
// can tell whether the localisation wrote it.
class LocalizeTest : public ::testing::Test {
protected:
    WorldModel wm;

    void SetUp() override
    {
        use_default_params();
        wm.side = LEFT;
        std::snprintf(wm.team_name, sizeof wm.team_name, "\"alpha\"");
        wm.self.pos = Vector(1, 2);
        wm.self.pos_err = Vector(3, 3);
        wm.self.angle_body = 77;
        wm.self.angle_body_err = 5;
        wm.self.angle_neck = 0;
        wm.self.angle_neck_err = 0;
    }

    bool untouched() const
    {
        return wm.self.pos.x == 1 && wm.self.pos.y == 2 && wm.self.pos_err.x == 3 &&
               wm.self.angle_body == 77 && wm.self.angle_body_err == 5;
    }
};

}  // namespace

TEST(MergeInterval, Cases)
{
    struct Case {
        const char* what;
        double v, e, n, m;
        double want_v, want_e;
    } cases[] = {
        {"first candidate taken", UNKNOWN_POS, 0, 7, 2, 7, 2},
        {"overlap cut to common part", 11, 1, 13, 2, 11.5, 0.5},
        {"candidate inside estimate", 0, 10, 2, 1, 2, 1},
        {"touching intervals", 0, 1, 2, 1, 1, 0},
        {"disjoint, as wide: kept", 11.5, 0.5, 20.5, 0.5, 11.5, 0.5},
        {"disjoint, wider: kept", 11.5, 0.5, 30, 3, 11.5, 0.5},
        {"disjoint, narrower: replaces", 11.5, 0.5, 20.1, 0.1, 20.1, 0.1},
    };
    for (const Case& c : cases) {
        double v = c.v, e = c.e;
        merge_interval(v, e, c.n, c.m);
        EXPECT_NEAR(v, c.want_v, 1e-12) << c.what;
        EXPECT_NEAR(e, c.want_e, 1e-12) << c.what;
    }
    // The chain of the flag example: [10, 12], [11, 15], then [20, 21] and
    // [20, 20.2].
    double v = UNKNOWN_POS, e = 0;
    merge_interval(v, e, 11, 1);
    merge_interval(v, e, 13, 2);
    EXPECT_DOUBLE_EQ(v, 11.5);
    EXPECT_DOUBLE_EQ(e, 0.5);
    merge_interval(v, e, 20.5, 0.5);
    EXPECT_DOUBLE_EQ(v, 11.5);
    merge_interval(v, e, 20.1, 0.1);
    EXPECT_DOUBLE_EQ(v, 20.1);
    EXPECT_DOUBLE_EQ(e, 0.1);
}

// Face direction from one line (inside the field) and from the chosen one
// of two lines (outside): the side of each line comes from which of them
// the face ray crosses first.
TEST_F(LocalizeTest, FaceTable)
{
    struct Case {
        const char* what;
        int n;
        SeenLine lines[2];
        double face;
    } cases[] = {
        // One line: the inside rows.
        {"left, d<0", 1, {line_of(0, 10, -30)}, 120.5},
        {"left, d>0", 1, {line_of(0, 10, 30)}, -120.5},
        {"top, d<0", 1, {line_of(1, 10, -30)}, -149.5},
        {"top, d>0", 1, {line_of(1, 10, 30)}, -30.5},
        {"right, d>0", 1, {line_of(2, 10, 30)}, 59.5},
        {"right, d<0", 1, {line_of(2, 10, -30)}, -59.5},
        {"bottom, d>0", 1, {line_of(3, 10, 30)}, 149.5},
        {"bottom, d<0", 1, {line_of(3, 10, -30)}, 30.5},
        // Two lines, the first one nearer: the agent stands beyond it.
        {"beyond left, d>0", 2, {line_of(0, 5, 30), line_of(3, 50, -59)}, 59.5},
        {"beyond left, d<0", 2, {line_of(0, 5, -30), line_of(1, 50, 59)}, -59.5},
        {"beyond top, d<0", 2, {line_of(1, 3.3, -86), line_of(3, 71.5, -86)}, 86.5},
        {"beyond top, d>0", 2, {line_of(1, 3.3, 86), line_of(3, 71.5, 86)}, 93.5},
        {"beyond right, d>0", 2, {line_of(2, 4.9, 81), line_of(0, 111.1, 81)}, -171.5},
        {"beyond right, d<0", 2, {line_of(2, 4.9, -81), line_of(0, 111.1, -81)}, 171.5},
        {"beyond bottom, d<0", 2, {line_of(3, 3.7, -87), line_of(1, 71.5, -87)}, -92.5},
        {"beyond bottom, d>0", 2, {line_of(3, 5.6, 7), line_of(2, 77.5, -82)}, -7.5},
        // Two lines, the first one farther: the agent is on its field side
        // (below the bottom line the server lists the right line first).
        {"field side of right", 2, {line_of(2, 77.5, -82), line_of(3, 5.6, 7)}, -7.5},
        {"field side of left, d>0", 2, {line_of(0, 111.1, 81), line_of(2, 4.9, 81)}, -171.5},
        {"field side of left, d<0", 2, {line_of(0, 73, -80), line_of(1, 16.1, 9)}, 170.5},
        {"field side of top", 2, {line_of(1, 71.5, -87), line_of(3, 3.7, -87)}, -92.5},
        {"field side of bottom", 2, {line_of(3, 71.5, 86), line_of(1, 3.3, 86)}, 93.5},
        // A first line without distance: the second one is used; the other
        // line is then taken to be the farther one.
        {"first without distance", 2, {line_of(2, -1, 40), line_of(3, 5.6, 7)}, -7.5},
    };
    for (const Case& c : cases) {
        SetUp();
        SeenObjects seen;
        seen.n_lines = c.n;
        for (int i = 0; i < c.n; i++)
            seen.lines[i] = c.lines[i];
        ASSERT_TRUE(wm.localize(seen)) << c.what;
        EXPECT_NEAR(angle_diff(wm.self.angle_body, c.face), 0, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(wm.self.angle_body_err, 0.5) << c.what;
    }
}

// The coordinate given by the line: the perpendicular distance, measured on
// the side of the line the agent stands on.
TEST_F(LocalizeTest, CoordinateFromLine)
{
    const double a = 10 * std::sin(30.5 * DEG2RAD);  // every line seen at 10.0, |d| = 30.5
    struct Case {
        const char* what;
        int n;
        SeenLine lines[2];
        bool x_from_line;
        double coordinate;
    } cases[] = {
        {"inside left", 1, {line_of(0, 10, -30)}, true, -52.5 + a},
        {"inside top", 1, {line_of(1, 10, 30)}, false, -34 + a},
        {"inside right", 1, {line_of(2, 10, 30)}, true, 52.5 - a},
        {"inside bottom", 1, {line_of(3, 10, -30)}, false, 34 - a},
        {"beyond left", 2, {line_of(0, 10, 30), line_of(3, 50, -59)}, true, -52.5 - a},
        {"beyond top", 2, {line_of(1, 10, 30), line_of(3, 80, 30)}, false, -34 - a},
        {"beyond right", 2, {line_of(2, 10, 30), line_of(0, 110, 30)}, true, 52.5 + a},
        {"beyond bottom", 2, {line_of(3, 10, -30), line_of(1, 80, -30)}, false, 34 + a},
        {"field side of bottom", 2, {line_of(3, 10, -30), line_of(1, 5, -30)}, false, 34 - a},
        {"field side of right", 2, {line_of(2, 10, 30), line_of(3, 5, -59)}, true, 52.5 - a},
    };
    for (const Case& c : cases) {
        SetUp();
        SeenObjects seen;
        seen.n_lines = c.n;
        for (int i = 0; i < c.n; i++)
            seen.lines[i] = c.lines[i];
        ASSERT_TRUE(wm.localize(seen)) << c.what;
        // Without a second coordinate the position is not written.
        EXPECT_EQ(wm.self.pos.x, 1) << c.what;
        EXPECT_EQ(wm.self.pos.y, 2) << c.what;

        // A goal with a very wide interval supplies the other coordinate
        // and leaves the line's one as it is.
        SetUp();
        seen.goals[0] = SeenGoal{1, 200, 1000, 0, 0};
        seen.n_goals = 1;
        ASSERT_TRUE(wm.localize(seen)) << c.what;
        double got = c.x_from_line ? wm.self.pos.x : wm.self.pos.y;
        double err = c.x_from_line ? wm.self.pos_err.x : wm.self.pos_err.y;
        EXPECT_NEAR(got, c.coordinate, 0.1) << c.what;
        EXPECT_LE(std::fabs(got - c.coordinate), err) << c.what;
        EXPECT_LT(err, 0.15) << c.what;
    }
}

// One line, left goal line, seen at -89 and 10.0: face 179.5 and x from the
// perpendicular distance; without goal or flag y is unknown, so the position
// stays while the body direction is written.
TEST_F(LocalizeTest, OneLineWithoutFlags)
{
    SeenObjects seen;
    seen.lines[0] = line_of(0, 10.0, -89);
    seen.n_lines = 1;
    wm.self.angle_neck = 20;
    wm.self.angle_neck_err = 1;
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_NEAR(wm.self.angle_body, 179.5 - 20, 1e-9);
    EXPECT_DOUBLE_EQ(wm.self.angle_body_err, 1.5);
    EXPECT_EQ(wm.self.pos.x, 1);
    EXPECT_EQ(wm.self.pos.y, 2);

    // With a flag in view the x coordinate is the line's one, intersected.
    SetUp();
    seen.flags[0] = flag_of(43, 15.0, 0);  // (f l 0) at (-57.5, 0), straight ahead
    seen.n_flags = 1;
    ASSERT_TRUE(wm.localize(seen));
    double a = std::fabs(ave_dist_by_sin(calc_static_dist(10.0), calc_static_dist_error(10.0),
                                         -89.5, 0.5));
    EXPECT_NEAR(wm.self.pos.x, -52.5 + a, 0.1);
}

TEST_F(LocalizeTest, NoLocalisation)
{
    struct Case {
        const char* what;
        int n;
        SeenLine lines[4];
    } cases[] = {
        {"no line", 0, {}},
        {"one line seen along (direction 0)", 1, {line_of(3, 20, 0)}},
        {"one line, direction not given", 1, {line_of(3, 20, -360)}},
        {"three lines", 3, {line_of(0, 5, 30), line_of(1, 8, 40), line_of(3, 60, 40)}},
        {"four lines", 4, {line_of(0, 5, 30), line_of(2, 8, 40), line_of(1, 8, 40), line_of(3, 60, 40)}},
        {"two lines, tie, no prediction", 2, {line_of(2, 20, 40), line_of(3, 20, -50)}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (std::strstr(c.what, "no prediction"))
            wm.self.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
        const Vector before = wm.self.pos;
        SeenObjects seen;
        seen.n_lines = c.n;
        for (int i = 0; i < c.n; i++)
            seen.lines[i] = c.lines[i];
        // Many flags in view do not help without a usable line.
        seen.flags[0] = flag_of(1, 20, 10);
        seen.flags[1] = flag_of(12, 30, -10);
        seen.n_flags = 2;
        EXPECT_TRUE(wm.localize(seen)) << c.what;
        EXPECT_EQ(wm.self.angle_body, 77) << c.what;
        EXPECT_EQ(wm.self.angle_body_err, 5) << c.what;
        EXPECT_EQ(wm.self.pos.x, before.x) << c.what;
        EXPECT_EQ(wm.self.pos.y, before.y) << c.what;
    }
}

// The ray crosses both lines at about the same point (the reported distances
// are equal): the predicted position decides on which side of each line the
// agent stands.
TEST_F(LocalizeTest, TieBrokenByPrediction)
{
    SeenObjects seen;
    seen.lines[0] = line_of(2, 20, -40);
    seen.lines[1] = line_of(3, 20, 49);
    seen.n_lines = 2;
    // Below the bottom line, left of the corner: on the field side of the
    // right goal line, face -90 - (-40.5) = -49.5.
    wm.self.pos = Vector(40, 40);
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_NEAR(angle_diff(wm.self.angle_body, -49.5), 0, 1e-9);
    // Beyond the right goal line, above the bottom line: face 90 - (-40.5).
    SetUp();
    wm.self.pos = Vector(60, 20);
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_NEAR(angle_diff(wm.self.angle_body, 130.5), 0, 1e-9);
    // A right-side agent's prediction is in its own frame.
    SetUp();
    wm.side = RIGHT;
    wm.self.pos = Vector(-40, -40);
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_NEAR(angle_diff(wm.self.angle_body, -49.5 + 180), 0, 1e-9);
}

TEST_F(LocalizeTest, LineWithoutSideEndsUpdate)
{
    SeenObjects seen;
    seen.lines[0] = line_of(LINE_NO_SIDE, 20, 30);
    seen.n_lines = 1;
    testing::internal::CaptureStdout();
    bool ok = wm.localize(seen);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "see() : can't calc\n");
    EXPECT_TRUE(untouched());
}

// A goal named G (side 0) and an F flag (id 0), or landmarks without a
// distance or direction, never move the position.
TEST_F(LocalizeTest, UnnamedLandmarksIgnored)
{
    SeenObjects seen;
    seen.lines[0] = line_of(3, 10, -30);  // y = 29, face 30.5
    seen.n_lines = 1;
    seen.goals[0] = SeenGoal{0, 1.0, 0.05, 0.5, 0.5};
    seen.goals[1] = SeenGoal{2, -1, 0, 10, 0.5};
    seen.n_goals = 2;
    seen.flags[0] = flag_of(0, 1.0, 0);
    seen.flags[1] = flag_of(12, -1, 0);
    seen.flags[2] = flag_of(12, 20, -360);
    seen.n_flags = 3;
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_EQ(wm.self.pos.x, 1);  // no x: position not written
    EXPECT_NEAR(wm.self.angle_body, 30.5, 1e-9);

    // The same with one real flag: only that flag gives x.
    seen.flags[3] = flag_of(12, 20.0, 0);  // (f p r c) at (36, 0), straight ahead
    seen.n_flags = 4;
    SetUp();
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_NEAR(wm.self.pos.x, 36 - 20 * std::cos(30.5 * DEG2RAD), 0.5);
}

// A right-side agent: the field is turned by 180 degrees.
TEST_F(LocalizeTest, RightSideMirror)
{
    // One bottom line at -30 gives an absolute face of 30.5 and y = 29; the
    // goal line flag (f r 0) straight ahead gives x.
    SeenObjects seen;
    seen.lines[0] = line_of(3, 10, -30);
    seen.n_lines = 1;
    seen.flags[0] = flag_of(50, 20.0, 0);
    seen.n_flags = 1;
    ASSERT_TRUE(wm.localize(seen));
    Vector left_pos = wm.self.pos;
    double left_face = wm.self.angle_body;

    SetUp();
    wm.side = RIGHT;
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_NEAR(wm.self.pos.x, -left_pos.x, 1e-9);
    EXPECT_NEAR(wm.self.pos.y, -left_pos.y, 1e-9);
    EXPECT_NEAR(wm.self.angle_body, left_face - 180, 1e-9);

    // A face of 30 becomes -150, and of -30 becomes 150.
    SetUp();
    wm.side = RIGHT;
    seen.lines[0] = line_of(3, 10, -29.5);  // calc_dir(-29.5) = -30: face 30
    seen.n_flags = 0;
    ASSERT_TRUE(wm.localize(seen));
    EXPECT_NEAR(wm.self.angle_body, -150, 1e-9);
}

// ---------------------------------------------------------------------------
// Random poses rendered by the synthetic see source: the truth lies inside
// the estimated box and the face within its error.

namespace {

struct PoseStats {
    int messages = 0;
    int localised = 0;      // face determined
    int positioned = 0;     // position written
    int box_misses = 0;     // truth outside the box (plus tolerance)
    int face_misses = 0;    // face off by more than its error (plus tolerance)
    double worst_face = 0;
};

// Renders the pose, parses and localises it; pos/face in the absolute frame.
void check_pose(WorldModel& wm, Side side, Vector pos, double body, double neck,
                double view_half, Vector predicted, PoseStats& st)
{
    SeeScene scene;
    scene.view_half = view_half;
    scene.time = 10;
    scene.pos = pos;
    scene.body = body;
    scene.neck = neck;
    char msg[4096];
    int len = make_see(scene, msg, sizeof msg);
    ASSERT_LT(len, static_cast<int>(sizeof msg));

    wm.side = side;
    const double turn = (side == RIGHT) ? 180 : 0;
    const double sgn = (side == RIGHT) ? -1 : 1;
    const Vector before = (predicted.x == UNKNOWN_POS) ? predicted : predicted * sgn;
    wm.self.pos = before;
    wm.self.pos_err = Vector(0, 0);
    wm.self.angle_body = UNKNOWN_ANGLE;
    wm.self.angle_body_err = 0;
    wm.self.angle_neck = neck;
    wm.self.angle_neck_err = 0;

    SeenObjects seen;
    ASSERT_TRUE(wm.parse_see(msg, seen)) << msg;
    ASSERT_TRUE(wm.localize(seen)) << msg;
    st.messages++;
    if (wm.self.angle_body == UNKNOWN_ANGLE)
        return;
    st.localised++;
    double face_err = angle_diff(wm.self.angle_body + neck, body + neck + turn);
    if (face_err > st.worst_face)
        st.worst_face = face_err;
    if (face_err > wm.self.angle_body_err + 1e-6)
        st.face_misses++;
    if (wm.self.pos.x == before.x && wm.self.pos.y == before.y)
        return;
    st.positioned++;
    const double tol = 0.01;
    Vector own(sgn * pos.x, sgn * pos.y);
    if (std::fabs(own.x - wm.self.pos.x) > wm.self.pos_err.x + tol ||
        std::fabs(own.y - wm.self.pos.y) > wm.self.pos_err.y + tol) {
        st.box_misses++;
        if (st.box_misses <= 3)
            ADD_FAILURE() << "truth (" << own.x << ", " << own.y << ") outside box ("
                          << wm.self.pos.x << " +- " << wm.self.pos_err.x << ", "
                          << wm.self.pos.y << " +- " << wm.self.pos_err.y << ")\n"
                          << msg;
    }
}

}  // namespace

TEST(LocalizeRandomPoses, InsideTheField)
{
    use_default_params();
    WorldModel wm;
    std::snprintf(wm.team_name, sizeof wm.team_name, "\"alpha\"");
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(-52, 52), uy(-33.5, 33.5), ua(-180, 180),
        un(-90, 90), noise(-2, 2);
    const double views[3] = {22.5, 45, 90};
    for (Side side : {LEFT, RIGHT}) {
        PoseStats st;
        for (int i = 0; i < 2000; i++) {
            Vector pos(ux(rng), uy(rng));
            Vector predicted(pos.x + noise(rng), pos.y + noise(rng));
            check_pose(wm, side, pos, ua(rng), un(rng), views[i % 3], predicted, st);
        }
        EXPECT_EQ(st.localised, st.messages) << "inside the field one line is always seen";
        EXPECT_GT(st.positioned, st.messages * 9 / 10);
        EXPECT_EQ(st.face_misses, 0);
        EXPECT_EQ(st.box_misses, 0);
    }
}

TEST(LocalizeRandomPoses, OutsideTheField)
{
    use_default_params();
    WorldModel wm;
    std::snprintf(wm.team_name, sizeof wm.team_name, "\"alpha\"");
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(-57, 57), uy(-39, 39), ua(-180, 180),
        un(-90, 90), noise(-2, 2);
    const double views[3] = {22.5, 45, 90};
    for (Side side : {LEFT, RIGHT}) {
        for (bool prediction : {true, false}) {
            PoseStats st;
            while (st.messages < 1000) {
                Vector pos(ux(rng), uy(rng));
                if (std::fabs(pos.x) < 52.6 && std::fabs(pos.y) < 34.1)
                    continue;
                double body = ua(rng), neck = un(rng);
                // Outside the field the face ray crosses two lines or none;
                // with none there is nothing to localise from.
                GenLine lines[4];
                if (lines_seen(pos, body + neck, lines) != 2)
                    continue;
                Vector predicted = prediction ? Vector(pos.x + noise(rng), pos.y + noise(rng))
                                              : Vector(UNKNOWN_POS, UNKNOWN_POS);
                check_pose(wm, side, pos, body, neck, views[st.messages % 3], predicted, st);
            }
            EXPECT_GE(st.localised, 990) << "prediction " << prediction;
            EXPECT_EQ(st.face_misses, 0) << "worst " << st.worst_face;
            EXPECT_EQ(st.box_misses, 0);
        }
    }
}
