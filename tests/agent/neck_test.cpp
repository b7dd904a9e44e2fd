#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "agent/command.h"
#include "agent/networkinterface.h"
#include "agent/udp_capture.h"
#include "support/test_params.h"
#include "world/vector.h"
#include "world/worldmodel.h"

namespace {

class NeckControl : public ::testing::Test {
protected:
    WorldModel wm;
    NetworkInterface net;
    Effector eff;

    void SetUp() override
    {
        use_default_params();
        wm.init(LEFT, "alpha", 2);
        eff.init(&net, &wm);
        net.dry_run = true;
        wm.self.pos = Vector(0, 0);
        wm.self.angle_body = 0;
        wm.self.angle_neck = 0;
        wm.ball.pos = Vector(10, 0);
        wm.ball.unseen_count = 0;
    }
    // Some cases change the parameters; later tests get the defaults back.
    void TearDown() override { use_default_params(); }

    // Neck angle (relative to the body) after each of n steps, the neck
    // following each chosen moment as the next body message would report.
    std::vector<double> sweep(int n)
    {
        std::vector<double> necks;
        for (int i = 0; i < n; ++i) {
            double m = eff.choose_neck();
            EXPECT_DOUBLE_EQ(wm.self.turn_neck, m);
            wm.self.angle_neck += m;
            necks.push_back(wm.self.angle_neck);
        }
        return necks;
    }
};

TEST_F(NeckControl, ScanSweepsTheTableOfTheViewWidth)
{
    const struct {
        ViewWidth width;
        std::vector<double> necks;
    } cases[] = {
        {NARROW, {0, 11.25, -11.25, 0, 11.25, -11.25}},
        {NORMAL, {0, 22.5, -22.5, 0, 22.5, -22.5}},
        {WIDE, {0, 45, -45, 0, 45, -45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        wm.self.angle_neck = 0;
        wm.view_width = c.width;
        eff.scan_index = 0;
        eff.look = LOOK_SCAN;
        EXPECT_EQ(sweep(6), c.necks);
    }
}

TEST_F(NeckControl, ScanMomentsFromAStraightNeck)
{
    wm.view_width = NORMAL;
    eff.look = LOOK_SCAN;
    std::vector<double> moments;
    for (int i = 0; i < 6; ++i) {
        moments.push_back(eff.choose_neck());
        wm.self.angle_neck += moments.back();
    }
    EXPECT_EQ(moments, (std::vector<double>{0, 22.5, -45, 22.5, 22.5, -45}));
}

TEST_F(NeckControl, SearchSweepsWhenTheBallIsLost)
{
    const struct {
        ViewWidth width;
        std::vector<double> necks;
    } cases[] = {
        {NARROW, {-22.5, 22.5, 67.5, -67.5, -22.5}},
        {NORMAL, {45, -45, 45, -45, 45}},
        {WIDE, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        wm.self.angle_neck = 0;
        wm.view_width = c.width;
        wm.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
        eff.scan_index = 0;
        eff.look = LOOK_BALL;
        EXPECT_EQ(sweep(5), c.necks);
        EXPECT_EQ(eff.look, LOOK_BALL);
    }
}

TEST_F(NeckControl, MomentByBehaviour)
{
    const struct {
        const char* name;
        LookType look;
        double neck;
        double turn_body;  // this cycle's predicted body turn
        double ball_dir;   // absolute; 1000 for a ball of unknown position
        int scan_index;
        double moment;
        int scan_index_after;
    } cases[] = {
        {"front", LOOK_FRONT, 30, 0, 0, 0, -30, 0},
        {"front ignores the ball", LOOK_FRONT, -50, 20, 90, 2, 50, 2},
        {"ball within reach", LOOK_BALL, 10, 0, 45, 0, 35, 0},
        {"ball beyond 90 from the turned body", LOOK_BALL, 0, 30, 150, 0, 90, 0},
        {"ball beyond -90, neck turned", LOOK_BALL, 20, 0, -170, 0, -110, 0},
        {"ball ahead after the turn", LOOK_BALL, 0, -60, -60, 0, 0, 0},
        {"sweep around the ball", LOOK_BALL_SWEEP, 0, 0, 30, 0, 30, 1},
        {"sweep, next entry", LOOK_BALL_SWEEP, 0, 0, 30, 1, 52.5, 2},
        {"sweep, entry behind", LOOK_BALL_SWEEP, 10, 0, 30, 2, -2.5, 0},
        {"sweep limited to 90", LOOK_BALL_SWEEP, 0, 0, 80, 1, 90, 2},
        {"sweep with the ball lost", LOOK_BALL_SWEEP, 40, 0, 1000, 1, -40, 1},
    };
    wm.view_width = NORMAL;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eff.look = c.look;
        eff.scan_index = c.scan_index;
        wm.self.angle_neck = c.neck;
        wm.self.turn_body = c.turn_body;
        wm.ball.pos = c.ball_dir == 1000 ? Vector(UNKNOWN_POS, UNKNOWN_POS)
                                         : polar2vector(10, c.ball_dir);
        EXPECT_NEAR(eff.choose_neck(), c.moment, 1e-9);
        EXPECT_NEAR(wm.self.turn_neck, c.moment, 1e-9);
        EXPECT_EQ(eff.scan_index, c.scan_index_after);
        EXPECT_EQ(eff.look, c.look);
    }
}

// The aware look keeps the ball 10 degrees inside the normal cone's edge and
// turns the rest of the cone to what it saw longest ago: look after look it
// covers both sides of the ball, within the neck's range.
TEST_F(NeckControl, TheAwareLookKeepsTheBallAndTurnsToWhatItSawLongestAgo)
{
    wm.view_width = NORMAL;
    for (double ball_dir : {0.0, 60.0, -100.0}) {
        SCOPED_TRACE(ball_dir);
        eff = Effector();
        eff.init(&net, &wm);
        eff.look = LOOK_BALL_AWARE;
        wm.time = 100;
        wm.self.angle_neck = 0;
        wm.ball.pos = polar2vector(10, ball_dir);
        double least = 1e9, most = -1e9;
        for (int i = 0; i < 6; ++i) {
            ++wm.time;
            wm.self.angle_neck += eff.choose_neck();
            EXPECT_LE(std::fabs(wm.self.angle_neck), 90 + 1e-9);
            double off = wm.self.angle_neck - ball_dir;
            EXPECT_LE(std::fabs(off), 35 + 1e-9);
            least = std::min(least, off);
            most = std::max(most, off);
        }
        EXPECT_EQ(eff.look, LOOK_BALL_AWARE);
        if (ball_dir == 0) {
            EXPECT_LE(least, -25);
            EXPECT_GE(most, 25);
        }
    }
    // One side of the ball just seen, the other long ago: the cone turns to the old one.
    for (double seen_side : {1.0, -1.0}) {
        eff = Effector();
        eff.init(&net, &wm);
        eff.look = LOOK_BALL_AWARE;
        wm.time = 200;
        wm.self.angle_neck = 0;
        wm.ball.pos = polar2vector(10, 0);
        for (int k = 0; k < VIEW_SECTORS; ++k) {
            double centre = -180.0 + (k + 0.5) * 360.0 / VIEW_SECTORS;
            eff.sector_seen[k] = centre * seen_side > 0 ? 199 : 150;
        }
        wm.self.angle_neck = 0;
        double neck = eff.choose_neck();
        EXPECT_LT(neck * seen_side, -20) << seen_side;
    }
    // Where it may, a far ball the last look saw stays out of the next one,
    // which turns to the side unseen longest; once unseen, or where it may
    // not, the ball is in the look. A ball at the feet, seen in every look
    // wherever the cone points, always may.
    const struct {
        bool may;
        int unseen;
        double dist;
        bool leaves;
    } far_cases[] = {
        {true, 0, 30, true}, {true, 1, 30, false}, {false, 0, 30, false},
        {false, 0, 0.7, true}, {false, 1, 0.7, false}, {false, 0, 2.5, false},
    };
    for (const auto& c : far_cases) {
        eff = Effector();
        eff.init(&net, &wm);
        eff.look = LOOK_BALL_AWARE;
        eff.look_free = c.may;
        wm.time = 200;
        wm.self.angle_neck = 0;
        wm.ball.pos = polar2vector(c.dist, 0);
        wm.ball.unseen_count = c.unseen;
        for (int k = 0; k < VIEW_SECTORS; ++k) eff.sector_seen[k] = k < VIEW_SECTORS / 4 ? 150 : 199;
        double neck = eff.choose_neck();
        if (c.leaves)
            EXPECT_LT(neck, -80) << c.may << c.unseen << " " << c.dist;
        else
            EXPECT_LE(std::fabs(neck), 35 + 1e-9) << c.may << c.unseen << " " << c.dist;
    }
    wm.ball.unseen_count = 0;
}

TEST_F(NeckControl, BallUnseenTooLongSwitchesToBall)
{
    const LookType looks[] = {LOOK_SCAN, LOOK_FRONT, LOOK_BALL_SWEEP};
    wm.ball.pos = polar2vector(10, 60);
    for (LookType look : looks) {
        SCOPED_TRACE(look);
        wm.self.angle_neck = 0;
        eff.look = look;
        wm.ball.unseen_count = 3;
        eff.choose_neck();
        EXPECT_EQ(eff.look, look);

        wm.ball.unseen_count = 4;
        wm.self.angle_neck = 0;
        EXPECT_NEAR(eff.choose_neck(), 60, 1e-9);
        EXPECT_EQ(eff.look, LOOK_BALL);
        // It stays so after the ball is seen again.
        wm.ball.unseen_count = 0;
        eff.choose_neck();
        EXPECT_EQ(eff.look, LOOK_BALL);
    }
}

TEST_F(NeckControl, MomentLimitedByTheParameters)
{
    sp->maxneckmoment = 30;
    sp->minneckmoment = -20;
    eff.look = LOOK_FRONT;
    const struct {
        double neck, moment;
    } cases[] = {{-60, 30}, {60, -20}, {-30, 30}, {10, -10}};
    for (const auto& c : cases) {
        wm.self.angle_neck = c.neck;
        EXPECT_DOUBLE_EQ(eff.choose_neck(), c.moment);
        EXPECT_DOUBLE_EQ(wm.self.turn_neck, c.moment);
    }
}

TEST_F(NeckControl, TurnNeckSendsTheChosenMoment)
{
    UdpCapture server;
    net.dry_run = false;
    ASSERT_TRUE(server.attach(net));
    eff.look = LOOK_FRONT;
    wm.self.angle_neck = 30;
    eff.turn_neck();
    EXPECT_EQ(server.take(net), std::vector<std::string>{"(turn_neck -30.000000)"});
    EXPECT_DOUBLE_EQ(wm.self.turn_neck, -30);

    // In the cycle: the body command, then the neck command after a visual
    // message only.
    eff.look = LOOK_BALL;
    wm.self.angle_neck = 0;
    wm.ball.pos = polar2vector(10, 120);
    eff.neck_pending = true;
    eff.execute();
    EXPECT_EQ(server.take(net), (std::vector<std::string>{"(turn 0.0)", "(turn_neck 90.000000)"}));
    EXPECT_FALSE(eff.neck_pending);
    eff.execute();
    EXPECT_EQ(server.take(net), std::vector<std::string>{"(turn 0.0)"});
}

}  // namespace
