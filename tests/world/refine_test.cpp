// Pose refinement: the exact set of poses that agree with one visual
// message, its fusion with the prediction, the dead reckoning between fixes
// and the fall-back when the observations contradict each other.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "support/see_generator.h"
#include "support/test_params.h"
#include "world/refine.h"
#include "world/seen.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

double angle_diff(double a, double b)
{
    return std::fabs(normalize_angle(normalize_angle(a) - normalize_angle(b)));
}

// Slack for the comparisons: the box is exact up to rounding.
constexpr double EPS = 1e-9;

bool holds(const PoseBox& b, Vector pos, double face)
{
    return std::fabs(b.x - pos.x) <= b.x_err + EPS && std::fabs(b.y - pos.y) <= b.y_err + EPS &&
           angle_diff(b.face, face) <= b.face_err + EPS;
}

// The parsed message the server would send from the given pose (absolute
// frame, neck straight ahead).
SeenObjects seen_from(WorldModel& wm, Vector pos, double face, double view_half, int time = 1)
{
    SeeScene scene;
    scene.time = time;
    scene.pos = pos;
    scene.body = face;
    scene.neck = 0;
    scene.view_half = view_half;
    char buf[4096];
    make_see(scene, buf, sizeof buf);
    SeenObjects seen;
    EXPECT_TRUE(wm.parse_see(buf, seen)) << buf;
    return seen;
}

int named_landmarks(const SeenObjects& s)
{
    int n = 0;
    for (int i = 0; i < s.n_flags; i++)
        n += s.flags[i].id > 0 && s.flags[i].dist != -1;
    for (int i = 0; i < s.n_goals; i++)
        n += s.goals[i].side != 0 && s.goals[i].dist != -1;
    return n;
}

class RefineTest : public ::testing::Test {
protected:
    WorldModel wm;

    void SetUp() override
    {
        use_default_params();
        wm.init(LEFT, "alpha", 2);
    }

    // A whole visual update from the given true pose, with the world
    // model's clock at `time`.
    void see(Vector pos, double face, int time)
    {
        wm.time = time;
        SeeScene scene;
        scene.time = time;
        scene.pos = pos;
        scene.body = face;
        scene.neck = 0;
        char buf[4096];
        make_see(scene, buf, sizeof buf);
        wm.add_seeinfo(buf);
    }
};

}  // namespace

// Random poses inside and outside the field, every view width, with and
// without lines in sight: whatever the set, it holds the true pose; with
// two named landmarks or more it is a fix of a few centimetres.
TEST(RefinePose, RandomPosesHoldTheTruth)
{
    use_default_params();
    WorldModel wm;
    wm.init(LEFT, "alpha", 2);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(-62, 62), uy(-42, 42), uf(-180, 180);
    const double views[3] = {22.5, 45, 90};

    int fixed = 0, held = 0, with_lines = 0, without_lines = 0, outside = 0;
    int two_marks = 0, two_marks_tight = 0;
    for (int i = 0; i < 3000; i++) {
        const Vector pos(ux(rng), uy(rng));
        const double face = uf(rng);
        const SeenObjects seen = seen_from(wm, pos, face, views[i % 3]);
        PoseBox box;
        const RefineResult r = refine_pose(seen, PosePrior(), box);
        if (r != REFINE_FIXED)
            continue;
        fixed++;
        const bool ok = holds(box, pos, face);
        held += ok;
        EXPECT_TRUE(ok) << "pose (" << pos.x << ", " << pos.y << ") face " << face << ": box ("
                        << box.x << ", " << box.y << ") +- (" << box.x_err << ", " << box.y_err
                        << "), face " << box.face << " +- " << box.face_err;
        (seen.n_lines > 0 ? with_lines : without_lines)++;
        outside += std::fabs(pos.x) > 52.5 || std::fabs(pos.y) > 34;
        if (named_landmarks(seen) >= 2) {
            two_marks++;
            two_marks_tight += box.x_err < 0.5 && box.y_err < 0.5 && box.face_err < 1;
        }
    }
    EXPECT_EQ(held, fixed);
    EXPECT_GT(with_lines, 500);
    EXPECT_GT(without_lines, 250);
    EXPECT_GT(outside, 300);
    EXPECT_GE(two_marks_tight * 100, two_marks * 95);
}

// A prior that holds the truth narrows the set and never loses the truth;
// one that contradicts the observations is dropped for them alone.
TEST(RefinePose, PriorNarrowsOrIsDropped)
{
    use_default_params();
    WorldModel wm;
    wm.init(LEFT, "alpha", 2);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(-50, 50), uy(-32, 32), uf(-180, 180), u01(0, 1);
    int narrowed = 0, compared = 0;
    for (int i = 0; i < 500; i++) {
        const Vector pos(ux(rng), uy(rng));
        const double face = uf(rng);
        const SeenObjects seen = seen_from(wm, pos, face, 45);
        PoseBox alone, fused, dropped;
        if (refine_pose(seen, PosePrior(), alone) != REFINE_FIXED)
            continue;
        PosePrior prior;
        prior.valid = true;
        prior.x_err = 0.02 + 0.3 * u01(rng);
        prior.y_err = 0.02 + 0.3 * u01(rng);
        prior.x = pos.x + prior.x_err * (2 * u01(rng) - 1);
        prior.y = pos.y + prior.y_err * (2 * u01(rng) - 1);
        prior.face_valid = true;
        prior.face_err = 0.2 + u01(rng);
        prior.face = face + prior.face_err * (2 * u01(rng) - 1);
        ASSERT_EQ(refine_pose(seen, prior, fused), REFINE_FIXED);
        EXPECT_TRUE(holds(fused, pos, face)) << i;
        EXPECT_LE(fused.x_err, prior.x_err + EPS);
        EXPECT_LE(fused.y_err, prior.y_err + EPS);
        compared++;
        narrowed += fused.x_err * fused.y_err < alone.x_err * alone.y_err * 0.9;

        // A prior 3 m off: the observations alone.
        prior.x += 3;
        ASSERT_EQ(refine_pose(seen, prior, dropped), REFINE_FIXED);
        EXPECT_NEAR(dropped.x, alone.x, 1e-9);
        EXPECT_NEAR(dropped.y_err, alone.y_err, 1e-9);
    }
    EXPECT_GT(compared, 400);
    EXPECT_GT(narrowed, compared / 4);
}

TEST(RefinePose, NothingToRefineWith)
{
    use_default_params();
    WorldModel wm;
    wm.init(LEFT, "alpha", 2);
    char msg[] = "(see 5 ((b) 10 3) ((F) 2.1 140) ((G) 2.5 -120) ((p \"beta\" 3) 12.2 -4))";
    SeenObjects seen;
    ASSERT_TRUE(wm.parse_see(msg, seen));
    PoseBox box;
    PosePrior prior;
    prior.valid = true;
    EXPECT_EQ(refine_pose(seen, prior, box), REFINE_NOTHING);
}

// Beyond a corner, looking away from the field: no line in view, only
// flags. They fix the pose; one of them alone does not, but narrows a
// trusted prediction (also one whose face interval wraps round 180).
TEST(RefinePose, FlagsWithoutLine)
{
    use_default_params();
    WorldModel wm;
    wm.init(LEFT, "alpha", 2);
    struct Scene {
        Vector pos;
        double face;
    } scenes[] = {{Vector(55, -37), 3}, {Vector(-55, 37), 179.6}};
    for (const Scene& sc : scenes) {
        SCOPED_TRACE(sc.face);
        const SeenObjects seen = seen_from(wm, sc.pos, sc.face, 90);
        ASSERT_EQ(seen.n_lines, 0);
        ASSERT_GE(named_landmarks(seen), 2);

        PoseBox box;
        ASSERT_EQ(refine_pose(seen, PosePrior(), box), REFINE_FIXED);
        EXPECT_TRUE(holds(box, sc.pos, sc.face));
        EXPECT_LT(box.x_err, 0.5);
        EXPECT_LT(box.y_err, 0.5);
        EXPECT_LT(box.face_err, 1.5);

        SeenObjects one = seen;
        one.n_goals = 0;
        one.n_flags = 1;
        PoseBox alone;
        ASSERT_EQ(refine_pose(one, PosePrior(), alone), REFINE_FIXED);
        EXPECT_GT(alone.x_err, 5);  // an arc round the flag

        PosePrior prior;
        prior.valid = true;
        prior.x = sc.pos.x + 0.2;
        prior.y = sc.pos.y - 0.1;
        prior.x_err = prior.y_err = 0.5;
        prior.face_valid = true;
        prior.face = normalize_angle(sc.face + 1);
        prior.face_err = 2;
        PoseBox narrowed;
        ASSERT_EQ(refine_pose(one, prior, narrowed), REFINE_FIXED);
        EXPECT_TRUE(holds(narrowed, sc.pos, sc.face));
        EXPECT_LT(narrowed.x_err * narrowed.y_err, prior.x_err * prior.y_err * 0.8);
    }
}

// Through the world model: a right-side player's own frame, then dead
// reckoning without landmarks, whose box grows with the path moved and
// keeps holding the truth.
TEST_F(RefineTest, DeadReckoningGrowsTheBox)
{
    wm.side = RIGHT;
    const Vector start(20, -10);  // absolute
    see(start, 150, 10);
    ASSERT_TRUE(wm.track.fixed);
    EXPECT_NEAR(wm.self.pos.x, -20, wm.self.pos_err.x + EPS);
    EXPECT_NEAR(wm.self.pos.y, 10, wm.self.pos_err.y + EPS);
    EXPECT_LT(wm.self.pos_err.x, 0.2);
    EXPECT_NEAR(angle_diff(wm.self.angle_body, -30), 0, wm.self.angle_body_err + EPS);

    // Running along the own x axis at 0.6 m a cycle, nothing in view, while
    // the server's noise pushes the body aside by the most it can (a tenth
    // of the speed on each axis, every cycle).
    wm.self.vel = Vector(0.6, 0);
    wm.self.vel_err = Vector(0.005, 0.005);
    Vector truth(-20, 10);
    double before = wm.self.pos_err.x;
    for (int t = 11; t <= 18; t++) {
        wm.time = t;
        wm.step();
        truth = truth + Vector(0.6 + 0.06, 0.06);
        char empty[32];
        std::snprintf(empty, sizeof empty, "(see %d)", t);
        wm.add_seeinfo(empty);
        EXPECT_FALSE(wm.track.fixed);
        EXPECT_GE(wm.self.pos_err.x, before + sp->player_rand * 0.6) << t;
        EXPECT_LE(std::fabs(wm.self.pos.x - truth.x), wm.self.pos_err.x) << t;
        EXPECT_LE(std::fabs(wm.self.pos.y - truth.y), wm.self.pos_err.y) << t;
        before = wm.self.pos_err.x;
    }
}

// A message whose landmarks contradict each other (a flag far from where
// the others put it) leaves the first stage's estimate, without a word.
TEST_F(RefineTest, ContradictionFallsBackSilently)
{
    char msg[] = "(see 20 ((f c) 10 0) ((f c t) 30 5) ((f r t) 20.1 40) ((l r) 52.5 -89))";
    char copy[sizeof msg];
    std::memcpy(copy, msg, sizeof msg);

    WorldModel first = wm;
    SeenObjects seen;
    ASSERT_TRUE(first.parse_see(copy, seen));
    ASSERT_TRUE(first.localize(seen));

    wm.time = 20;
    testing::internal::CaptureStdout();
    wm.add_seeinfo(msg);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(wm.track.fixed);
    EXPECT_EQ(wm.self.pos.x, first.self.pos.x);
    EXPECT_EQ(wm.self.pos.y, first.self.pos.y);
    EXPECT_EQ(wm.self.pos_err.x, first.self.pos_err.x);
    EXPECT_EQ(wm.self.angle_body, first.self.angle_body);
}

// The prediction carried from the last message narrows the next fix below
// what the message alone allows, and a stopped clock does not let the
// motion model carry the box away from the truth.
TEST_F(RefineTest, PredictionNarrowsTheNextFix)
{
    const Vector pos(-12, 7);
    see(pos, 40, 30);
    ASSERT_TRUE(wm.track.fixed);

    WorldModel alone = wm;
    alone.track.valid = false;
    const double err_before = wm.self.pos_err.x * wm.self.pos_err.y;

    see(pos, 40, 31);
    alone.time = 31;
    {
        SeeScene scene;
        scene.time = 31;
        scene.pos = pos;
        scene.body = 40;
        char buf[4096];
        make_see(scene, buf, sizeof buf);
        alone.add_seeinfo(buf);
    }
    ASSERT_TRUE(wm.track.fixed);
    EXPECT_LE(wm.self.pos_err.x * wm.self.pos_err.y, err_before + EPS);
    EXPECT_LE(wm.self.pos_err.x * wm.self.pos_err.y,
              alone.self.pos_err.x * alone.self.pos_err.y + EPS);
    EXPECT_LE(std::fabs(wm.self.pos.x - pos.x), wm.self.pos_err.x + EPS);
    EXPECT_LE(std::fabs(wm.self.pos.y - pos.y), wm.self.pos_err.y + EPS);

    // The match stands still at cycle 31, but the model believes in a
    // velocity: the truth stays in the box.
    wm.self.vel = Vector(0.5, 0.2);
    for (int k = 0; k < 6; k++) {
        wm.step();
        see(pos, 40, 31);
        EXPECT_LE(std::fabs(wm.self.pos.x - pos.x), wm.self.pos_err.x + EPS) << k;
        EXPECT_LE(std::fabs(wm.self.pos.y - pos.y), wm.self.pos_err.y + EPS) << k;
    }
}
