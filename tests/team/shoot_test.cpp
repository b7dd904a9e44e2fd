// Shooting and crossing: the point in the goal, the shot lane, the cross and
// the one-on-one dribble.
#include <cmath>
#include <string>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"
#include "team/position.h"
#include "world/utility.h"

namespace {

class Shoot : public SkillTest {
protected:
    Vector saved_targets[Position::MAX_ROLES + 1];

    void SetUp() override
    {
        SkillTest::SetUp();
        for (int r = 0; r <= Position::MAX_ROLES; ++r) saved_targets[r] = Position::Pos[r];
    }
    void TearDown() override
    {
        for (int r = 0; r <= Position::MAX_ROLES; ++r) Position::Pos[r] = saved_targets[r];
    }

    // The agent at p facing +x with the ball resting 0.5 m ahead; nobody
    // else known.
    void at_feet(Vector p, Vector ball_vel = Vector(0, 0))
    {
        for (Player& o : a.world.opponents) o.lost();
        for (Player& t : a.world.teammates) t.lost();
        a.world.self.pos = p;
        a.world.self.angle_body = 0;
        place_ball(p + Vector(0.5, 0), ball_vel);
    }
    void standing(Player& p, Vector pos)
    {
        place(p, pos, Vector(0, 0));
        p.decay = sp->player_decay;
    }
    // An opponent 2 m ahead on the shot line: it never opens the lane, and
    // with it this close kick_to_forward kicks straight at its target.
    void blocker()
    {
        Vector s = a.world.self.pos;
        Vector g(52.5, s.y < 0 ? -7 : 7);
        standing(a.world.opponents[10], s + polar2vector(2, vec_dir(g - s)));
    }
    // Every formation target far from the cross zone.
    void targets_away()
    {
        for (int r = 0; r <= Position::MAX_ROLES; ++r) Position::Pos[r] = Vector(-40, 30);
    }

    struct Booking {
        CommandType type;
        double first, second;
    };
    template <class F>
    Booking run(F skill)
    {
        a.effector.reset();
        EXPECT_TRUE(skill());
        return {a.effector.type, a.effector.first_arg, a.effector.second_arg};
    }
    // shoot_or_centering books what kick_to_forward(t) books, and that is a
    // full kick at t.
    void expect_kick_to(Vector t, const std::string& what)
    {
        Booking got = run([&] { return a.shoot_or_centering(); });
        Booking want = run([&] { return a.kick_to_forward(t); });
        ASSERT_EQ(want.type, CMD_KICK) << what;
        ASSERT_NEAR(want.second, normalize_angle(vec_dir(t - a.ball_pos) - a.my_dir), 1e-9) << what;
        EXPECT_EQ(got.type, want.type) << what;
        EXPECT_NEAR(got.first, want.first, 1e-9) << what;
        EXPECT_NEAR(got.second, want.second, 1e-9) << what;
    }
    // What shoot_or_centering decides: a kick to `kick`, a shot at
    // shoot_target() (SHOT), the one-on-one dribble (DRIBBLE) or the push to
    // (35, 0) that leaves the ball there at 0.5 m a cycle (PUSH).
    void expect_decision(Vector kick, const std::string& what)
    {
        if (kick.x == SHOT.x) return expect_kick_to(a.shoot_target(), what);
        if (kick.x != DRIBBLE.x && kick.x != PUSH.x) return expect_kick_to(kick, what);
        Vector t = PUSH;
        double speed = a.speed_from_dist(vec_length(PUSH - a.ball_pos), 0.5);
        if (kick.x == DRIBBLE.x) a.dribble_target(t, speed);
        Booking want = run([&] { return a.multi_kick(t, speed); });
        Booking got = run([&] { return a.shoot_or_centering(); });
        EXPECT_EQ(got.type, want.type) << what;
        EXPECT_NEAR(got.first, want.first, 1e-9) << what;
        EXPECT_NEAR(got.second, want.second, 1e-9) << what;
    }
    static constexpr Vector SHOT{1000, 0};
    static constexpr Vector DRIBBLE{2000, 0};
    static constexpr Vector PUSH{35, 0};
};

TEST_F(Shoot, RandomShootTargetIsTheFarInnerPostWithAMarginGrowingWithDistance)
{
    // 1.5 m inside the post up to 15 m from the goal, then 0.1 m per metre,
    // at most 3 m.
    struct Case {
        Vector me;
        double target_y;
    } cases[] = {{{40, 0}, 5.51},   {{40, 0.1}, -5.51}, {{40, -3}, 5.51},
                 {{30, 0}, 4.76},   {{30, 10}, -4.5478}, {{10, 20}, -4.01}};
    for (const Case& c : cases) {
        a.my_pos = c.me;
        Vector t = a.random_shoot_target();
        EXPECT_DOUBLE_EQ(t.x, 52.5);
        EXPECT_NEAR(t.y, c.target_y, 1e-4) << c.me.x << ", " << c.me.y;
    }
}

TEST_F(Shoot, ShootTarget)
{
    const Vector no_keeper(UNKNOWN_POS, UNKNOWN_POS);
    const Vector resting(0, 0);
    const Vector unknown(UNKNOWN_POS, UNKNOWN_POS);
    // Straight at the far inner target from (30, 15), and 25 degrees off it.
    const double far_dir = vec_dir(Vector(52.5, -4.3058) - Vector(30, 15));
    struct Case {
        const char* name;
        Vector me;
        Vector keeper;
        int goalie_index;
        Vector ball_vel;
        double y;
    } cases[] = {
        {"on the goal line, between the posts", {48, 3}, no_keeper, 0, resting, 3},
        {"beside the goal: near post", {48, -10}, no_keeper, 0, resting, -6.01},
        {"beside the goal, + side", {48, 10}, no_keeper, 0, resting, 6.01},
        {"on the post's line", {47, 7.01}, no_keeper, 0, resting, 6.01},
        {"keeper nearer the + post", {30, 10}, {51, 5}, 0, resting, -4.5478},
        {"keeper nearer the - post", {30, 10}, {51, -5}, 0, unknown, 4.5478},
        {"keeper slot out of range", {30, 10}, {51, -5}, 11, unknown, -4.5478},
        {"keeper slot negative", {30, 10}, {51, -5}, -1, unknown, -4.5478},
        // 2.7 degrees between the keeper's angles to the posts: not enough.
        {"keeper in the middle", {30, 2}, {51, -0.2}, 0, resting, -4.7511},
        {"in front of the goal, no keeper", {30, 2}, no_keeper, 0, resting, -4.7511},
        {"ball motion unknown", {30, 15}, no_keeper, 0, unknown, -4.3058},
        {"ball rolling to the far post", {30, 15}, no_keeper, 0, polar2vector(1, far_dir), 4.3058},
        {"ball rolling 20 degrees off", {30, 15}, no_keeper, 0, polar2vector(1, far_dir + 19.9), 4.3058},
        {"ball rolling 25 degrees off", {30, 15}, no_keeper, 0, polar2vector(1, far_dir - 25), -4.3058},
        {"resting ball", {30, 15}, no_keeper, 0, resting, -4.3058},
        // The far target 15.8 degrees off +x: a resting ball's direction counts
        // as 0, so near; without a known motion, far.
        {"resting ball, far post nearly ahead", {10, 8}, no_keeper, 0, resting, 4.01},
        {"ball motion unknown, far post nearly ahead", {10, 8}, no_keeper, 0, unknown, -4.01},
    };
    for (const Case& c : cases) {
        at_feet(c.me, c.ball_vel);
        if (c.keeper.x != UNKNOWN_POS) standing(a.world.opponents[0], c.keeper);
        a.world.goalie_index = c.goalie_index;
        a.update_var();
        Vector t = a.shoot_target();
        EXPECT_DOUBLE_EQ(t.x, 52.5) << c.name;
        EXPECT_NEAR(t.y, c.y, 1e-4) << c.name;
    }
}

TEST_F(Shoot, ShotLane)
{
    // One opponent outside the cone around the shot line is enough to shoot,
    // whatever the others do; otherwise the later choices decide.
    struct Case {
        const char* name;
        Vector me;
        Vector other;  // one more opponent besides the blocker
        Vector decision;
    } cases[] = {
        {"far off the line", {30, 25}, {0, -30}, SHOT},
        {"close to the line", {30, 25}, {40, 15}, PUSH},
        // From y = 7 the line to (52.5, 7) is level: the slope form has no
        // inverse slope there, the foot is plainly (40, 7) or (25, 7).
        {"level lane, open", {30, 7}, {40, 20}, SHOT},
        {"level lane, close", {30, 7}, {25, 8}, DRIBBLE},
        // From y = 0 the lane runs to (52.5, 7): 57 degrees off it is open,
        // though only 23 off the lane to (52.5, -7).
        {"lane to the + post", {30, 0}, Vector(30, 0) + polar2vector(10, -40), SHOT},
        // On the goal line every foot is (42, 0).
        {"goal line, far from (42, 0)", {52.5, 16}, {10, -30}, SHOT},
        {"goal line, near (42, 0)", {52.5, 16}, {43, 1}, PUSH},
    };
    for (const Case& c : cases) {
        at_feet(c.me);
        blocker();
        standing(a.world.opponents[1], c.other);
        a.update_var();
        targets_away();
        expect_decision(c.decision, c.name);
    }
}

TEST_F(Shoot, CrossKickInAndOneOnOne)
{
    struct Case {
        const char* name;
        Vector me;
        int slot;           // the teammate's slot, -1 for none
        Vector mate;
        Vector mate_target; // formation target of the role that slot reads
        double offside_x;
        Vector decision;
    } cases[] = {
        {"teammate in front of the goal", {30, 25}, 3, {40, 2}, {-40, 30}, 40, {36, 9}},
        {"the - side", {30, -25}, 3, {40, 2}, {-40, 30}, 40, {36, -9}},
        {"level with the goal's centre", {30, 0}, 3, {40, 2}, {-40, 30}, 40, {36, -9}},
        {"teammate not beyond x 36", {30, 25}, 3, {36, 2}, {-40, 30}, 40, PUSH},
        {"teammate wide", {30, 25}, 3, {37, 20}, {-40, 30}, 40, PUSH},
        {"formation target in the zone", {30, 25}, 2, {0, 0}, {45, 5}, 40, {36, 9}},
        {"formation target outside the zone", {30, 25}, 2, {0, 0}, {45, 9}, 40, PUSH},
        {"unknown teammate, target in the zone", {30, 25}, 2, {UNKNOWN_POS, 0}, {45, 5}, 40, PUSH},
        {"the ball on the offside line", {30, 25}, 3, {40, 2}, {-40, 30}, 30.5, PUSH},
        {"in the area", {40, 5}, -1, {}, {}, 40, SHOT},
        {"the area's edge", {36, -15.16}, -1, {}, {}, 40, SHOT},
        {"one on one", {33, 5}, -1, {}, {}, 35, DRIBBLE},
        {"too far behind the line", {30, 5}, -1, {}, {}, 35, PUSH},
    };
    for (const Case& c : cases) {
        at_feet(c.me);
        blocker();
        if (c.slot >= 0 && c.mate.x != UNKNOWN_POS) standing(a.world.teammates[c.slot], c.mate);
        a.update_var();
        a.offside_x = c.offside_x;
        targets_away();
        if (c.slot >= 0) Position::Pos[c.slot] = c.mate_target;
        expect_decision(c.decision, c.name);
    }
}

TEST_F(Shoot, TheNewerPlayCarriesABallNearThePushPointOnTowardsTheGoal)
{
    // No shot, cross or one-on-one. Close to (35, 0) the push would only
    // turn the ball aside; the newer play dribbles on towards the goal there.
    struct Case {
        const char* name;
        Vector me;
        Vector v6, v14;
    } cases[] = {
        {"just short of the push point", {33, 2}, PUSH, DRIBBLE},
        {"just past it", {35.5, -3}, PUSH, DRIBBLE},
        {"farther out", {30, 5}, PUSH, PUSH},
    };
    for (const Case& c : cases) {
        for (int version : {6, 14}) {
            a.newer_kicks = version >= 8;
            at_feet(c.me);
            blocker();
            a.update_var();
            a.offside_x = 45;
            targets_away();
            expect_decision(version >= 8 ? c.v14 : c.v6, std::string(c.name) + ", version " + std::to_string(version));
        }
    }
}

TEST_F(Shoot, TheNewerPlayShootsABallRollingGoalwardsFasterThanAKickFromRest)
{
    // From (30, 0) at the goal's centre, with an open lane. A ball rolling
    // goalwards leaves the newer play's shot faster than max_kick_speed();
    // version 6, and any ball that no full kick speeds up beyond it, get
    // kick_to_forward's shot.
    const Vector goal(52.5, 0);
    struct Case {
        const char* name;
        Vector ball_vel;
        bool faster;
    } cases[] = {
        {"rolling goalwards", {0.3, 0}, true},
        {"rolling goalwards, fast: capped at the top speed", {1.5, 0}, true},
        {"rolling across", {0, 0.8}, false},
        {"rolling back", {-0.8, 0}, false},
        {"at rest", {0, 0}, false},
    };
    for (const Case& c : cases) {
        for (int version : {6, 14}) {
            std::string what = std::string(c.name) + ", version " + std::to_string(version);
            a.newer_kicks = version >= 8;
            at_feet(Vector(30, 0), c.ball_vel);
            a.world.ball.pos_err = a.world.ball.vel_err = Vector(0, 0);
            a.update_var();
            Booking got = run([&] { return a.shoot(goal); });
            Booking slow = run([&] { return a.kick_to_forward(goal); });
            ASSERT_EQ(got.type, CMD_KICK) << what;
            if (version < 8 || !c.faster) {
                EXPECT_NEAR(got.first, slow.first, 1e-9) << what;
                EXPECT_NEAR(got.second, slow.second, 1e-9) << what;
                continue;
            }
            // The server's kick, for the booked power and direction: the ball
            // leaves straight at the goal, faster than any kick from rest.
            Ball b = a.world.test_kick(std::fmin(got.first, sp->maxpower), got.second);
            Vector v = b.vel / sp->ball_decay;
            EXPECT_NEAR(v.y, 0, 1e-6) << what;
            EXPECT_GT(vec_length(v), a.max_kick_speed() + 0.1) << what;
            EXPECT_LE(vec_length(v), sp->ball_speed_max + 1e-9) << what;
            EXPECT_NEAR(vec_length(v), a.one_kick_speed(goal), 1e-6) << what;
        }
    }
    // Rolling at 1.5 a full kick would overshoot the top speed: the shot asks
    // for exactly the top speed, with less than full power.
    a.newer_kicks = true;
    at_feet(Vector(30, 0), Vector(1.5, 0));
    a.update_var();
    EXPECT_DOUBLE_EQ(a.one_kick_speed(goal), sp->ball_speed_max);
    Booking got = run([&] { return a.shoot(goal); });
    EXPECT_LT(got.first, sp->maxpower);
}

TEST_F(Shoot, OneOnOneDribbleTarget)
{
    // At rest, the point lies 1.44 + 0.735 m from the agent straight towards
    // the goal point; the speed brings the ball there in about three cycles.
    struct Case {
        Vector me;
        Vector goal;
    } cases[] = {
        {{30, 0}, {52.5, 0}},     {{30, -10}, {52.5, -7.01}}, {{30, -7.01}, {52.5, 0}},
        {{30, 7.01}, {52.5, 7.01}}, {{30, 7}, {52.5, 0}},
    };
    for (const Case& c : cases) {
        at_feet(c.me);
        a.update_var();
        Vector t;
        double speed;
        a.dribble_target(t, speed);
        Vector want = c.me + polar2vector(2.175, vec_dir(c.goal - c.me));
        EXPECT_NEAR(t.x, want.x, 1e-9) << c.me.y;
        EXPECT_NEAR(t.y, want.y, 1e-9) << c.me.y;
        EXPECT_NEAR(speed, vec_length(want - a.ball_pos) / 2.8816 * 0.884736, 1e-12) << c.me.y;
    }

    // Moving at 0.5 along +x: 1.56 cycles of it come first.
    at_feet(Vector(30, 0));
    a.world.self.vel = Vector(0.5, 0);
    a.update_var();
    Vector t;
    double speed;
    a.dribble_target(t, speed);
    EXPECT_NEAR(t.x, 30 + 0.78 + 1.44 + 0.735, 1e-9);
    EXPECT_NEAR(t.y, 0, 1e-9);
    EXPECT_NEAR(speed, (t.x - 30.5) / 2.8816 * 0.884736, 1e-12);
}

}  // namespace

namespace {

// With nobody near, the forward kick still leaves at once at the fastest
// speed one kick gives, on today's parameters, and does not merely turn
// the ball round the feet.
TEST_F(SkillTest, KickToForwardKicksAtOnceWithNobodyNear)
{
    for (Player& o : a.world.opponents) o.lost();
    a.world.self.pos = Vector(30, 0);
    a.world.self.angle_body = 0;
    place_ball(Vector(30.5, 0), Vector(0, 0));
    a.world.ball.pos_err = a.world.ball.vel_err = Vector(0, 0);
    a.update_var();
    a.effector.reset();
    ASSERT_TRUE(a.kick_to_forward(Vector(52.5, 0)));
    ASSERT_EQ(a.effector.type, CMD_KICK);
    EXPECT_NEAR(a.effector.second_arg, 0, 1e-9);
    Ball b = a.world.test_kick(a.effector.first_arg > sp->maxpower ? sp->maxpower : a.effector.first_arg, 0);
    EXPECT_NEAR(vec_length(b.vel), std::fmin(sp->ball_speed_max, sp->ball_accel_max) * sp->ball_decay, 0.15);
}

}  // namespace

TEST_F(Shoot, TheNewerPlayShootsWhereTheBallGetsThroughElseDribblesNearer)
{
    a.newer_kicks = true;
    auto keeper_at = [&](Vector p) {
        standing(a.world.opponents[0], p);
        a.world.goalie_index = 0;
    };
    // The keeper off to the +y post: the shot goes to the other side.
    at_feet(Vector(36, 0));
    keeper_at(Vector(51, 6.5));
    a.update_var();
    Booking got = run([&] { return a.shoot_or_centering(); });
    Booking want = run([&] { return a.kick_to_forward(Vector(52.5, -a.inner_post_y())); });
    EXPECT_EQ(got.type, CMD_KICK);
    EXPECT_NEAR(got.first, want.first, 1e-9);
    EXPECT_NEAR(got.second, want.second, 1e-9);

    // From 27.5 m the keeper in the middle of its goal reaches either side
    // in time; nobody reaches a dribble of 10 m first, so it carries the ball on.
    at_feet(Vector(25, 0));
    keeper_at(Vector(52, 0));
    a.update_var();
    got = run([&] { return a.shoot_or_centering(); });
    ASSERT_EQ(got.type, CMD_KICK);
    Ball b = a.world.test_kick(got.first, got.second);
    EXPECT_LT(vec_length(b.vel), 2.0);
    EXPECT_NEAR(vec_dir(b.vel), 0, 5);
    Booking dribble = run([&] { return a.long_dribble(); });
    EXPECT_NEAR(got.first, dribble.first, 1e-9);
    EXPECT_NEAR(got.second, dribble.second, 1e-9);
}
