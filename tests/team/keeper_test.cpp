// The modern play's goalkeeper against shots, stepped under the server's
// rules: the keeper decides on the true state every cycle, its command moves
// it as the server would (turns slowed by speed, dashes in any direction off
// the body at their direction's rate), and the ball rolls on until it is
// caught, kicked away or crosses the goal line. The shots are ones that beat
// the keeper in a real match against the sparring partner. Then the keeper's
// run, catch and waiting direction on their own.
#include <cmath>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "team/agent_fixture.h"
#include "team/shape.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

struct Body {
    Vector pos, vel;
    double dir;
};

// The server's catch: the ball within the catch area turned by the body and
// the command's direction (bounded to the catch angles), at its sure length.
bool server_catches(const Body& k, const Vector& ball, double dir)
{
    double c = k.dir + std::fmax(-90.0, std::fmin(90.0, dir));
    Vector r = (ball - k.pos).rotate(Vector(0, 0), -c);
    return r.x >= 0 && r.x <= sp->catchable_area_l && std::fabs(r.y) <= sp->catchable_area_w * 0.5;
}

// The booked body command applied to the keeper's true body, then one step.
void server_step(const Effector& e, double effort, Body& k)
{
    if (e.type == CMD_TURN) {
        double m = std::fmax(sp->minmoment, std::fmin(sp->maxmoment, e.first_arg));
        k.dir = normalize_angle(k.dir + m / (1 + sp->inertia_moment * vec_length(k.vel)));
    } else if (e.type == CMD_DASH) {
        double power = std::fmax(sp->minpower, std::fmin(sp->maxpower, e.first_arg));
        double dir = std::round(normalize_angle(e.second_arg));
        double mag = std::fabs(power) * effort * sp->dash_power_rate * dash_dir_rate(dir);
        Vector acc = polar2vector(mag, k.dir + dir);
        if (power < 0) acc = Vector(0, 0) - acc;
        k.vel = k.vel + acc;
        double s = vec_length(k.vel);
        if (s > sp->player_speed_max) k.vel = k.vel * (sp->player_speed_max / s);
    }
    k.pos = k.pos + k.vel;
    k.vel = k.vel * sp->player_decay;
}

// The skills under the shipped parameters.
class KeeperSkill : public testing::Test {
protected:
    peer::SkillAgent a;
    void SetUp() override { ASSERT_TRUE(a.start("(init l 1 play_on)", {"-s", REPO_DIR "/server.conf"})); }
};

class Keeper : public AgentTest {
protected:
    void SetUp() override { start("(init l 1 play_on)", {"-g", "-P", "modern", "-v", "14"}); }

    // Plays a shot out: the cycle of the catch, or -1 when the ball gets
    // past the keeper. The shooter stays where it kicked.
    int play_shot(Body k, Vector ball, Vector ball_vel)
    {
        Vector shooter = ball;
        for (int t = 0; t < 40; ++t) {
            a.world.play_mode = PM_PlayOn;
            a.world.time = 100 + t;
            a.world.see_time = a.world.time;
            a.world.self.pos = k.pos;
            a.world.self.vel = k.vel;
            a.world.self.angle_body = k.dir;
            place_ball(ball, ball_vel);
            place(a.world.opponents[0], shooter);
            CommandType c = decide();
            if (c == CMD_CATCH) return server_catches(k, ball, a.effector.first_arg) ? t : -1;
            // A kick of a ball within reach clears it.
            if (c == CMD_KICK) return vec_length(ball - k.pos) < sp->kickable_area ? t : -1;
            server_step(a.effector, a.world.effort, k);
            ball = ball + ball_vel;
            ball_vel = ball_vel * sp->ball_decay;
            if (ball.x < -52.5 || std::fabs(ball.y) > 34) return -1;
        }
        return -1;
    }
};

TEST_F(Keeper, StopsTheShotsItCanReachFromItsPlace)
{
    // Shots that beat the keeper in a real match, as the game log had them
    // when the ball left the shooter's foot. The keeper waits at its place
    // for the ball where it was, its body in its waiting direction.
    struct Case {
        const char* what;
        Vector ball, ball_vel;
    } cases[] = {
        {"low to the left from 15 m", {-37.62, -4.01}, {-2.648, -0.318}},
        {"from the left wing across", {-42.80, -15.47}, {-2.045, 1.981}},
        {"from the left across", {-41.42, -12.29}, {-2.234, 1.743}},
        {"from the right across", {-43.22, 13.18}, {-2.004, -1.906}},
        {"from the right, close", {-46.79, 8.09}, {-1.672, -0.631}},
        {"from the right wing across", {-44.81, 15.09}, {-1.717, -2.201}},
        {"to the left, close", {-46.80, -9.55}, {-1.932, 1.413}},
    };
    for (const Case& c : cases) {
        SetUp();
        Vector spot = goalie_spot(c.ball);
        double body = keeper_wait_dir(spot, c.ball, 0);
        EXPECT_GE(play_shot(Body{spot, Vector(0, 0), body}, c.ball, c.ball_vel), 0) << c.what;
    }
}

TEST_F(KeeperSkill, RunDashesOffTheBodyWhereATurnWouldCostTheTime)
{
    struct Case {
        const char* what;
        Vector vel;
        double body;
        Vector point;
        int deadline;
        bool turn;   // a turn first; else a dash this many degrees off the body
        double dir;
        int within;  // cycles the run takes at most
    } cases[] = {
        {"ahead: straight on", {0, 0}, 0, {5, 0}, 8, false, 0, 8},
        {"across, near, little time: a side dash", {0, 0}, 0, {0, 1.5}, 4, false, 90, 5},
        {"across, the other side", {0, 0}, 0, {0, -1.5}, 4, false, -90, 5},
        {"behind, near: backwards, still facing", {0, 0}, 0, {-2, 0}, 4, false, 180, 5},
        {"far across with time: a turn first pays", {0, 0}, 0, {0, 12}, 20, true, 0, 20},
        {"back and aside, near: a turn would gain a cycle only", {0, 0}, 0, {-1.5, 1.5}, 3, false, 135, 4},
        {"running fast away from it: no turn at speed", {-0.9, 0}, 180, {0, 3}, 5, false, -120, 7},
    };
    for (const Case& c : cases) {
        RunStep s = plan_any_way_run(Vector(0, 0), c.vel, c.body, c.point, c.deadline, 0.8, 100, 1.0, 8000);
        EXPECT_EQ(s.turn, c.turn) << c.what;
        EXPECT_LE(s.cycles, c.within) << c.what;
        if (c.turn || s.turn) continue;
        // Greedy towards the point: within 35 degrees of the case's direction.
        EXPECT_LE(std::fabs(normalize_angle(s.dir - c.dir)), 35) << c.what << " dir " << s.dir;
        EXPECT_GT(s.power, 0) << c.what;
    }
}

TEST_F(KeeperSkill, CatchOnlyWhereTheCatchAreaSurelyHoldsTheBall)
{
    const double l = 1.2, w = 1.0;
    struct Case {
        Vector rel;  // the ball in the body's frame
        bool sure;
    } cases[] = {
        {{1.0, 0}, true},     // ahead
        {{0, 1.1}, true},     // at right angles, within the length
        {{0, -1.1}, true},
        {{-0.3, 1.0}, true},  // a little behind the side: beside the area's edge
        {{-0.8, 0.6}, false}, // well behind: beyond the catch angles
        {{1.25, 0.3}, true},  // beyond the length straight on, but within the corner
        {{1.35, 0}, false},   // beyond the corner
        {{0, 0.05}, true},
    };
    for (const Case& c : cases) {
        double dir = 0;
        bool sure = sure_catch_dir(c.rel, l, w, dir);
        EXPECT_EQ(sure, c.sure) << c.rel.x << "," << c.rel.y;
        if (!sure) continue;
        // The server's rectangle holds the ball at that direction.
        Body k{Vector(0, 0), Vector(0, 0), 0};
        EXPECT_TRUE(server_catches(k, c.rel, dir)) << c.rel.x << "," << c.rel.y;
    }
}

TEST_F(KeeperSkill, WaitDirTurnsAcrossTheBallsLineWhereTheTurnPaysAndThenStays)
{
    struct Case {
        const char* what;
        Vector ball;
        double body;
        bool turns;
        double off_min, off_max;  // degrees between the new body and the ball's direction
    } cases[] = {
        {"a far ball, facing it: across", {0, 0}, 0, true, 80, 120},
        {"a far ball, facing our goal: across", {0, 0}, 180, true, 80, 120},
        {"from the left, facing the field: across", {-40, -15}, 0, true, 90, 120},
        {"from the right, facing the field: across", {-30, 10}, 0, true, 90, 120},
        {"from the right, already across", {-30, 10}, -90, false, 90, 120},
        {"beside the goal: no body reaches the near post sooner", {-50, 14}, 0, false, 60, 90},
        {"close in front, facing our goal: turns to keep the ball in view", {-46, 2}, 180, true, 0, 120},
        {"beside the goal, facing the far side: turns to see it", {-50, -10}, 90, true, 0, 120},
    };
    for (const Case& c : cases) {
        Vector k = goalie_spot(c.ball);
        double w = keeper_wait_dir(k, c.ball, c.body);
        EXPECT_EQ(std::fabs(normalize_angle(w - c.body)) > 1, c.turns) << c.what;
        double off = std::fabs(normalize_angle(w - vec_dir(c.ball - k)));
        EXPECT_GE(off, c.off_min) << c.what;
        EXPECT_LE(off, c.off_max) << c.what;
        // Once there it stays: a turn back would not pay either.
        EXPECT_NEAR(normalize_angle(keeper_wait_dir(k, c.ball, w) - w), 0, 1e-9) << c.what;
    }
}

}  // namespace
