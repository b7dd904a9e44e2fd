// The interception table: one runner's reach cycle against hand-counted
// runs, and the table's fastest players, owner and ball path.
#include <cmath>
#include <string>

#include "param/serverparam.h"
#include "skills/intercept.h"
#include "skills/skill_fixture.h"
#include "world/utility.h"

namespace {

class Intercept : public SkillTest {
protected:
    // A standing ball at b, rolling with v.
    int path(Vector b, Vector v, Vector* out)
    {
        int n = 0;
        for (; n <= INTERCEPT_HORIZON; ++n) {
            out[n] = b;
            b = b + v;
            v = v * sp->ball_decay;
        }
        return n;
    }
    Runner runner(Vector pos, double body, bool body_known = true)
    {
        Runner r;
        r.pos = pos;
        r.body = body;
        r.body_known = body_known;
        r.body_model = RunnerBody::of(default_player_type(), 1.0);
        return r;
    }
};

TEST_F(Intercept, RunnerReachCycleCountsTurnsAndDashes)
{
    // Shipped parameters: a full dash adds 0.6 m a cycle, speeds from rest
    // 0.6, 0.84, 0.936, 0.974, ...; reach 1.085 m, 1.2 m to catch.
    // Dashes from rest cover 0.6, 1.44, 2.376, 3.35, 4.34, 5.33, ... m.
    struct Case {
        const char* what;
        Vector runner;
        double body;
        bool body_known;
        Vector ball, ball_vel;
        bool goalie;
        double slack;
        int cycles;
    } cases[] = {
        {"within reach", {0, 0}, 0, true, {1, 0}, {}, false, 0, 0},
        {"2 dashes cover 1.44 m of a 2.5 m gap", {0, 0}, 0, true, {2.5, 0}, {}, false, 0, 2},
        {"10 m ahead: 9 dashes cover 8.3 m of 8.9", {0, 0}, 0, true, {10, 0}, {}, false, 0, 10},
        {"10 m behind: a turn first", {0, 0}, 180, true, {10, 0}, {}, false, 0, 11},
        {"10 m behind, body unknown: counted as facing it", {0, 0}, 180, false, {10, 0}, {}, false, 0, 10},
        {"slack of 2 m: two cycles fewer", {0, 0}, 0, true, {10, 0}, {}, false, 2, 8},
        {"rolling towards the runner", {0, 0}, 0, true, {20, 0}, {-1.5, 0}, false, 0, 9},
        {"rolling over the goal line first", {0, 0}, 0, true, {30, 0}, {2.5, 0}, false, 0, INTERCEPT_NEVER},
        {"goalie's catch reach inside its area", {-50, 0}, 0, true, {-48.9, 0}, {}, true, 0, 0},
        {"goalie's kick reach outside it", {-30, 0}, 0, true, {-28.9, 0}, {}, true, 0, 1},
        {"out of the horizon", {-50, 0}, 0, true, {50, 0}, {}, false, 0, INTERCEPT_NEVER},
    };
    for (const Case& c : cases) {
        Vector p[INTERCEPT_HORIZON + 1];
        int n = path(c.ball, c.ball_vel, p);
        Runner r = runner(c.runner, c.body, c.body_known);
        r.goalie = c.goalie;
        r.slack = c.slack;
        EXPECT_EQ(runner_reach_cycle(r, p, n, sp->catchable_area_l), c.cycles) << c.what;
    }
}

TEST_F(Intercept, AKeeperDashingOffItsBodyNeedsNoTurn)
{
    // A back dash moves the body at 0.7 of its power: 0.42, 1.008, 1.663 m
    // from rest; a side dash at 0.4: 0.24, 0.576, 0.95 m. A keeper in its
    // area, catching at 1.2 m, facing +x; a turn at rest and a full dash
    // cover 0.6 m in two cycles.
    struct Case {
        const char* what;
        Vector ball;
        int turning, any_way;  // cycles counted without and with dashes off the body
        double short_at_1, short_at_2;  // runner_shortfall with them after 1 and 2 cycles
    } cases[] = {
        {"2.2 m behind: backwards beats a turn", {-47.2, 0}, 3, 2, 0.58, -0.008},
        {"1.7 m beside: a turn and a dash as soon as side dashes", {-45, 1.7}, 2, 2, 0.26, -0.1},
        {"2 m ahead: straight on either way", {-43, 0}, 2, 2, 0.2, -0.64},
    };
    for (const Case& c : cases) {
        Vector p[INTERCEPT_HORIZON + 1];
        int n = path(c.ball, Vector(0, 0), p);
        Runner r = runner(Vector(-45, 0), 0);
        r.goalie = true;
        EXPECT_EQ(runner_reach_cycle(r, p, n, sp->catchable_area_l), c.turning) << c.what;
        r.any_way = true;
        EXPECT_EQ(runner_reach_cycle(r, p, n, sp->catchable_area_l), c.any_way) << c.what;
        EXPECT_NEAR(runner_shortfall(r, c.ball, 1, sp->catchable_area_l), c.short_at_1, 1e-3) << c.what;
        EXPECT_NEAR(runner_shortfall(r, c.ball, 2, sp->catchable_area_l), c.short_at_2, 1e-3) << c.what;
    }
}

TEST_F(Intercept, FieldPlayersDashOffTheBodyWhereTheProtocolLetsThem)
{
    // The agent at (12, 0) and a team-mate at (8.2, 0) face away from a
    // standing ball 1.9 m behind each: backwards 0.42 + 0.588 m cover the
    // 0.815 m gap in two cycles, a turn and a dash from rest in three. Both
    // count alike, so that they agree on who is first.
    WorldModel& w = a.world;
    place_ball(Vector(10.1, 0), Vector(0, 0));
    w.self.pos = Vector(12, 0);
    place(w.teammates[0], Vector(8.2, 0), Vector(0, 0));
    w.teammates[0].angle_body = 180;
    struct Case {
        int version, cycles;
    } cases[] = {{DASH_DIR_VERSION, 2}, {DASH_DIR_VERSION - 1, 3}};
    for (const Case& c : cases) {
        w.version = c.version;
        InterceptTable t;
        compute_intercept_table(w, false, t);
        EXPECT_EQ(t.self_cycle, c.cycles) << "version " << c.version;
        EXPECT_EQ(t.mate_cycle[0], c.cycles) << "version " << c.version;
    }
}

TEST_F(Intercept, TableNamesTheFastestOfEachTeamAndWhoHasTheBall)
{
    WorldModel& w = a.world;
    place_ball(Vector(10, 0), Vector(0, 0));
    place(w.teammates[0], Vector(14, 0), Vector(0, 0));     // a 2.9 m gap: 4 dashes
    place(w.teammates[1], Vector(30, 0), Vector(0, 0));
    place(w.opponents[3], Vector(10, 6), Vector(0, 0));     // a 4.9 m gap: 6 dashes
    place(w.opponents[4], Vector(10, -2.5), Vector(0, 0));  // a 1.4 m gap: 2 dashes
    w.opponents[4].pos_err = Vector(0, 0);
    InterceptTable t;
    compute_intercept_table(w, false, t);
    EXPECT_EQ(t.self_cycle, 10);  // 10 m ahead, facing it
    EXPECT_EQ(t.fastest_mate, 0);
    EXPECT_EQ(t.mate_best, 4);
    EXPECT_EQ(t.fastest_opp, 4);
    EXPECT_EQ(t.opp_best, 2);
    EXPECT_EQ(t.opp_cycle[3], 6);
    EXPECT_EQ(t.owner, InterceptTable::NOBODY);
    EXPECT_EQ(t.our_best(), 4);

    // An opponent unseen for a few visual messages, or seen vaguely, may be
    // nearer than its estimate: it gets there sooner.
    w.opponents[3].unseen_count = 4;
    compute_intercept_table(w, false, t);
    EXPECT_EQ(t.opp_cycle[3], 5);
    w.opponents[3].pos_err = Vector(1.5, 1.5);
    compute_intercept_table(w, false, t);
    EXPECT_EQ(t.opp_cycle[3], 3);

    // Within reach now: the nearest such player has the ball.
    place(w.opponents[4], Vector(10, -0.8), Vector(0, 0));
    compute_intercept_table(w, false, t);
    EXPECT_EQ(t.owner, InterceptTable::THEM);
    EXPECT_EQ(t.owner_slot, 4);
    w.self.pos = Vector(10.5, 0);
    compute_intercept_table(w, false, t);
    EXPECT_EQ(t.owner, InterceptTable::US);
    EXPECT_EQ(t.owner_slot, -1);
}

TEST_F(Intercept, PathEndsWhereTheBallLeavesTheField)
{
    WorldModel& w = a.world;
    InterceptTable t;
    compute_intercept_table(w, false, t);
    EXPECT_EQ(t.path_len, 0) << "unknown ball";
    EXPECT_EQ(t.self_cycle, INTERCEPT_NEVER);

    place_ball(Vector(45, 0), Vector(2, 0));
    compute_intercept_table(w, false, t);
    ASSERT_GT(t.path_len, 0);
    EXPECT_LT(t.path_len, 6);  // 45, 47, 48.9, 50.6, 52.3, then over the line
    EXPECT_LE(t.path[t.path_len - 1].x, 52.5);
    EXPECT_EQ(t.ball_at(100).x, t.path[t.path_len - 1].x);
}

TEST_F(Intercept, ADribbledBallStaysInTheFieldAtTheLine)
{
    // A ball rolling over the goal line 2.5 m ahead, with the agent 8 m
    // away: free or kicked hard it is out before the agent gets there; at
    // a dribbler's feet it is kept in, and the agent gets to it at the line.
    WorldModel& w = a.world;
    w.self.pos = Vector(-42, -20);
    w.self.angle_body = 180;
    struct Case {
        const char* what;
        Vector vel;
        bool carrier;
        bool reached;
    } cases[] = {
        {"rolling free", {-0.5, 0}, false, false},
        {"dribbled", {-0.5, 0}, true, true},
        {"kicked by the carrier", {-2.0, 0}, true, false},
    };
    for (const Case& c : cases) {
        place_ball(Vector(-50, -20), c.vel);
        for (Player& o : w.opponents) o.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
        if (c.carrier) place(w.opponents[0], Vector(-49.5, -20.3), Vector(0, 0));
        InterceptTable t;
        compute_intercept_table(w, false, t);
        EXPECT_EQ(t.owner, c.carrier ? InterceptTable::THEM : InterceptTable::NOBODY) << c.what;
        EXPECT_EQ(t.self_cycle < INTERCEPT_NEVER, c.reached) << c.what;
        for (int i = 0; i < t.path_len; ++i) EXPECT_GE(t.path[i].x, -52.5) << c.what;
    }
}

TEST_F(Intercept, KnownTypesChangeTheCount)
{
    // A team-mate of a type with a higher top speed and a stronger dash
    // gets to a far ball sooner than one of the default type.
    WorldModel& w = a.world;
    place_ball(Vector(0, 20), Vector(0, 0));
    place(w.teammates[0], Vector(-25, 20), Vector(0, 0));
    w.teammates[0].unum = 5;
    InterceptTable t;
    compute_intercept_table(w, false, t);
    int slow = t.mate_cycle[0];

    PlayerType fast = default_player_type();
    fast.id = 3;
    fast.player_speed_max = 1.2;
    fast.dash_power_rate = 0.0075;
    fast.player_decay = 0.45;
    player_types.clear();
    player_types.types[3] = fast;
    player_types.known[3] = true;
    player_types.player_types = 4;
    w.mate_type[5] = 3;
    compute_intercept_table(w, false, t);
    EXPECT_LT(t.mate_cycle[0], slow);
    w.mate_type[5] = -1;
    // The opponents, whose types are not told, run at the fastest type's
    // top speed: sooner than without the types.
    place(w.opponents[0], Vector(-25, 20), Vector(0, 0));
    compute_intercept_table(w, false, t);
    int typed = t.opp_cycle[0];
    player_types.clear();
    compute_intercept_table(w, false, t);
    EXPECT_LT(typed, t.opp_cycle[0]);
}

}  // namespace
