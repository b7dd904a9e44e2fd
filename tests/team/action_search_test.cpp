// The action search with the ball at the feet: situations as a table, and
// the kicks it plans applied with the world model's own kick rule.
#include <cmath>
#include <string>

#include "param/serverparam.h"
#include "support/test_params.h"
#include "team/action_search.h"
#include "team/agent_fixture.h"
#include "world/utility.h"

namespace {

const Vector FAR(UNKNOWN_POS, UNKNOWN_POS);
// What a situation expects: one kind of action, any but a shot, or any.
struct Expect {
    enum Mode { KIND, NO_SHOT, ANY } mode;
    Action::Kind kind;
};
const Expect NO_SHOT = {Expect::NO_SHOT, Action::None};
const Expect ANY = {Expect::ANY, Action::None};
Expect is(Action::Kind kind) { return {Expect::KIND, kind}; }

class ActionSearch : public AgentTest {
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        a.world.time = 100;
        a.world.play_mode = PM_PlayOn;
        a.world.stamina = sp->stamina_max;
        a.world.effort = 1.0;
        a.world.recovery = 1.0;
    }
    void TearDown() override { use_shipped_params(); }

    // The agent at self facing body with the ball just in front of it, at
    // rest; team-mates and opponents where given (a zero x ends a list).
    void set(Vector self, double body, const Vector* mates, const Vector* opps, int keeper = -1)
    {
        a.world.self.pos = self;
        a.world.self.angle_body = body;
        place_ball(self + polar2vector(0.6, body));
        a.world.ball.pos_err = Vector(0, 0);
        for (Player& p : a.world.teammates) p.pos = FAR;
        for (Player& p : a.world.opponents) {
            p.pos = FAR;
            p.is_goalie = false;
        }
        for (int i = 0; mates != nullptr && mates[i].x != 0; ++i) place(a.world.teammates[i], mates[i]);
        for (int i = 0; opps != nullptr && opps[i].x != 0; ++i) {
            place(a.world.opponents[i], opps[i]);
            a.world.opponents[i].pos_err = Vector(0, 0);
        }
        if (keeper >= 0) a.world.opponents[keeper].is_goalie = true;
        a.update_var();
    }
    // Books the action's kick, lets the world model apply it (through the
    // effector, which clamps it) and advances one cycle.
    bool play_and_step(const Action& act, const AttackState& s)
    {
        a.effector.reset();
        if (!a.play_action(act, s)) return false;
        char buf[128];
        a.effector.prepare_body(buf, sizeof buf);
        a.effector.reset();
        a.step();
        a.world.reset();
        return true;
    }
    Action search(double offside_line, bool press_shot = false)
    {
        AttackState s;
        make_attack_state(a.world, offside_line, s);
        s.press_shot = press_shot;
        Action best;
        search_actions(s, best);
        return best;
    }
};

TEST_F(ActionSearch, SituationsAsATable)
{
    struct Case {
        const char* what;
        Vector self;
        double body;
        Vector mates[4];
        Vector opps[6];
        int keeper;
        double line;
        // What must come out: the kind (None: nothing safe), and for a pass
        // the receiver's slot; a receiver that must not get it.
        Expect expect;
        int receiver;
        int not_receiver;
    } cases[] = {
        {"a free team-mate ahead is found", {0, 0}, 0, {{15, 5}}, {{40, -20}, {48, 0}}, 1, 40, is(Action::Pass), 0, -1},
        {"a covered team-mate is not; the free one is",
         {0, 0},
         0,
         {{15, 5}, {6, -14}},
         {{15.8, 5}, {40, -20}, {48, 0}},
         2,
         40,
         is(Action::Pass),
         1,
         0},
        {"a pass an opponent cuts is refused",
         {0, 0},
         0,
         {{16, 0}},
         {{8, 0}, {8, 3}, {8, -3}, {48, 0}},
         3,
         40,
         ANY,
         -1,
         0},
        {"in midfield a pass forward with a little lead beats a safer one wide",
         {-5, 0},
         0,
         {{1, 4}, {-6, -12}},
         {{3, 7}, {15, 20}, {50, 0}},
         2,
         40,
         is(Action::Pass),
         0,
         1},
        {"a through ball goes to the onside runner, never the offside one",
         {0, 0},
         0,
         {{20, 7}, {24, -10}},
         {{21, -9}, {21, 18}, {21, 25}, {50, 0}},
         3,
         21,
         is(Action::Through),
         0,
         1},
        {"an open goal mouth is shot at", {38, 0}, 0, {}, {{51, -6}, {30, 10}}, 0, 51, is(Action::Shot), -1, -1},
        {"a keeper who covers the mouth is not shot past from afar",
         {30, 0},
         0,
         {},
         {{50.5, 0}, {33, 6}, {33, -6}},
         0,
         50.5,
         NO_SHOT,
         -1,
         -1},
        {"hemmed in with nobody to pass to: the ball is held",
         {0, 0},
         0,
         {},
         {{3.6, 0}, {2.8, 2.8}, {2.8, -2.8}, {0, 3.8}, {0, -3.8}, {-3.6, 0}},
         -1,
         40,
         is(Action::Hold),
         -1,
         -1},
        {"an opponent at the ball: nothing is safe, the caller clears",
         {0, 0},
         0,
         {{-10, 10}},
         {{1.3, 0.3}, {2.5, 2.5}, {2.5, -2.5}, {-0.5, 2}, {-0.5, -2}},
         -1,
         40,
         is(Action::None),
         -1,
         -1},
    };
    for (const Case& c : cases) {
        set(c.self, c.body, c.mates, c.opps, c.keeper);
        Action best = search(c.line);
        if (c.expect.mode == Expect::NO_SHOT) {
            EXPECT_NE(best.kind, Action::Shot) << c.what;
        } else if (c.expect.mode == Expect::KIND) {
            EXPECT_EQ(best.kind, c.expect.kind) << c.what << ": got " << action_name(best.kind) << " to " << best.target.x
                                         << "," << best.target.y << " at " << best.vel.x << "," << best.vel.y
                                         << " cycle " << best.cycle << " lead " << best.lead;
        }
        if (c.receiver >= 0) {
            EXPECT_EQ(best.receiver, c.receiver) << c.what;
        }
        if (c.not_receiver >= 0 && (best.kind == Action::Pass || best.kind == Action::Through)) {
            EXPECT_NE(best.receiver, c.not_receiver) << c.what;
        }
        if (best.kind != Action::None) {
            EXPECT_GE(best.lead, 1) << c.what;
        }
    }
}

TEST_F(ActionSearch, TheShotGoesWhereTheKeeperIsNot)
{
    // A keeper nearer one post: the shot goes to the other side.
    for (double ky : {-4.0, 4.0}) {
        const Vector opps[] = {{51, ky}, {}};
        set({38, 0}, 0, nullptr, opps, 0);
        Action best = search(51);
        ASSERT_EQ(best.kind, Action::Shot) << ky;
        EXPECT_LT(best.target.y * ky, 0) << ky;
    }
}

TEST_F(ActionSearch, AShotTheKeeperGetsToIsTakenOnlyAfterALongHold)
{
    // A keeper a little to one side, defenders beside the carrier: the shot
    // is his, and the ball is held. Held long, the carrier shoots from close
    // in, to the side the keeper reaches last; from afar it does not.
    const Vector opps[] = {{50, 1}, {38, 7}, {38, -7}, {}};
    struct Case {
        Vector self;
        bool press_shot;
        bool shot;
    } cases[] = {
        {{40, 0}, false, false},
        {{40, 0}, true, true},
        {{30, 0}, true, false},
    };
    for (const Case& c : cases) {
        set(c.self, 0, nullptr, opps, 0);
        Action best = search(38, c.press_shot);
        EXPECT_EQ(best.kind == Action::Shot, c.shot) << c.self.x << " " << c.press_shot << ": " << action_name(best.kind);
        if (c.shot) {
            EXPECT_LT(best.target.y, 0) << c.self.x;
            EXPECT_LT(best.lead, -1) << "a shot he gets to is taken only when pressed";
        }
    }
}

// A ball behind the kicker, with the goal ahead: a one-kick shot would go
// through its body and bounce off it.
TEST_F(ActionSearch, NoShotThroughTheKickersBody)
{
    const Vector opps[] = {{51, -6}, {}};
    set({38, 0}, 0, nullptr, opps, 0);
    place_ball(Vector(37.4, 0.05));
    a.world.ball.pos_err = Vector(0, 0);
    a.update_var();
    Action best = search(51);
    ASSERT_EQ(best.kind, Action::Shot);
    EXPECT_EQ(best.kicks, 2);
    AttackState s;
    make_attack_state(a.world, 51, s);
    EXPECT_EQ(plan_kicks(s, Vector(2.5, 0)), 2);
    // After the first kick, from the spot it left the ball at, the shot
    // takes one kick: the kicker does not prepare again and again.
    sp->ball_rand = 0;
    ASSERT_TRUE(play_and_step(best, s));
    a.update_var();
    best = search(51);
    EXPECT_EQ(best.kind, Action::Shot);
    EXPECT_EQ(best.kicks, 1);
}

// The planned kick, booked by play_action and applied with the world
// model's kick rule, sends the ball at the planned velocity, clear of the
// kicker's body; a plan of two kicks keeps the ball within the kicker's
// reach and out of the opponent's after its first, and from there one
// kick finishes it. A ball that would go through the body, or needs more
// than two kicks, is planned with none.
TEST_F(ActionSearch, PlannedKicksAgainstThePhysics)
{
    sp->ball_rand = 0;
    const Vector rels[] = {polar2vector(0.5, 0), polar2vector(0.8, 60), polar2vector(0.7, -120), polar2vector(1.0, 170)};
    const Vector vels[] = {Vector(0, 0), Vector(0.4, 0.3), Vector(-0.8, 0)};
    const Vector wanted[] = {polar2vector(1.0, 10), polar2vector(2.0, 90), polar2vector(2.6, -30),
                             polar2vector(2.4, 180), polar2vector(0.5, -100)};
    const Vector opp(3, 3);
    int one = 0, two = 0, none = 0;
    double worst = 0;
    for (Vector rel : rels)
        for (Vector v : vels)
            for (Vector want : wanted) {
                const Vector opps[] = {opp, {}};
                set({0, 0}, 0, nullptr, opps);
                place_ball(rel, v);
                a.world.ball.pos_err = Vector(0, 0);
                a.world.ball.vel_err = Vector(0, 0);
                a.update_var();
                AttackState s;
                make_attack_state(a.world, 40, s);
                Action act;
                act.vel = want;
                act.kicks = plan_kicks(s, want);
                if (act.kicks == 0) {
                    ++none;
                    continue;
                }
                ASSERT_TRUE(play_and_step(act, s));
                Vector got = a.world.ball.vel / sp->ball_decay;
                if (act.kicks == 1) {
                    ++one;
                    worst = std::fmax(worst, vec_length(got - want));
                    EXPECT_LT(vec_length(got - want), 1e-6) << rel.x << " " << v.x << " " << want.x;
                } else {
                    ++two;
                    double kicker = vec_length(a.world.ball.pos - (a.world.self.pos + a.world.self.vel));
                    EXPECT_LE(kicker, sp->kickable_area) << rel.x << " " << v.x << " " << want.x;
                    EXPECT_GT(vec_length(a.world.ball.pos - opp), sp->kickable_area) << rel.x;
                    // And from where the first put it, one kick finishes the plan.
                    a.update_var();
                    AttackState next;
                    make_attack_state(a.world, 40, next);
                    EXPECT_EQ(plan_kicks(next, want), 1) << rel.x << " " << v.x << " " << want.x << "," << want.y;
                }
            }
    EXPECT_GT(one, 10);
    EXPECT_GT(two, 5);
    EXPECT_GT(none, 0);
    RecordProperty("one_kick_plans", one);
    RecordProperty("two_kick_plans", two);
}

}  // namespace

namespace {

// An opponent the world model has dropped from view still counts, with the
// slack of what it may have run since the agent last saw it.
TEST_F(ActionSearch, AnOpponentSeenLatelyStillCutsAPass)
{
    const Vector mates[] = {{16, 0}, {}};
    const Vector opps[] = {{48, 0}, {}};
    set({0, 0}, 0, mates, opps, 0);
    OpponentMemory memory;
    memory.pos[5] = Vector(8, 0.5);
    memory.time[5] = a.world.time - 3;
    struct Case {
        const char* what;
        const OpponentMemory* memory;
        bool pass_to_mate;
    } cases[] = {
        {"without the memory the lane looks open", nullptr, true},
        {"the opponent seen three cycles ago on the lane cuts it", &memory, false},
    };
    for (const Case& c : cases) {
        AttackState s;
        make_attack_state(a.world, 40, s, c.memory);
        Action best;
        search_actions(s, best);
        bool to_mate = (best.kind == Action::Pass || best.kind == Action::Through) && best.receiver == 0 &&
                       std::fabs(vec_dir(best.vel)) < 10;
        EXPECT_EQ(to_mate, c.pass_to_mate) << c.what << ": " << action_name(best.kind) << " dir " << vec_dir(best.vel);
    }
    // A memory older than the ghost's span is forgotten.
    memory.time[5] = a.world.time - 100;
    AttackState s;
    make_attack_state(a.world, 40, s, &memory);
    EXPECT_EQ(s.ghosts, 0);
}

}  // namespace

namespace {

// A restart's taker touches the ball once: a pass of one kick, never a
// dribble, a hold or a first kick of two.
TEST_F(ActionSearch, ARestartTakerKicksOnce)
{
    const Vector free_mate[] = {{-12, 14}, {}};
    const Vector hemmed[] = {{3.6, 0}, {2.8, 2.8}, {2.8, -2.8}, {0, 3.8}, {0, -3.8}, {-3.6, 0}, {}};
    const Vector far[] = {{20, 0}, {}};
    struct Case {
        const char* what;
        const Vector* mates;
        const Vector* opps;
        Action::Kind kind;
    } cases[] = {
        {"a free team-mate gets the pass", free_mate, far, Action::Pass},
        {"hemmed in: no hold, nothing", nullptr, hemmed, Action::None},
    };
    for (const Case& c : cases) {
        set({0, 0}, 0, c.mates, c.opps);
        AttackState s;
        make_attack_state(a.world, 40, s);
        s.single_kick = true;
        Action best;
        search_actions(s, best);
        EXPECT_EQ(best.kind, c.kind) << c.what << ": " << action_name(best.kind);
        if (best.kind != Action::None) {
            EXPECT_EQ(best.kicks, 1) << c.what;
        }
    }
}

TEST_F(ActionSearch, TheClearLeavesTheBallBest)
{
    const Vector wall[] = {{-34, -3}, {-34, 0}, {-34, 3}, {-31, -10}, {}};
    const Vector wide_mate[] = {{-28, 24}, {}};
    const Vector centre[] = {{-30, 0}, {-24, 6}, {-24, -6}, {}};
    struct Case {
        const char* what;
        const Vector* mates;
        const Vector* opps;
        bool ours;  // a team-mate gets the ball first
    } cases[] = {
        {"a wall in front, a team-mate out wide: the clear finds him", wide_mate, wall, true},
        {"nobody of ours near: far from our goal, not through their middle", nullptr, centre, false},
    };
    for (const Case& c : cases) {
        set({-40, 0}, 0, c.mates, c.opps);
        AttackState s;
        make_attack_state(a.world, 0, s);
        Action best;
        ASSERT_TRUE(clear_ball(s, best)) << c.what;
        EXPECT_EQ(best.kind, Action::Clear);
        EXPECT_EQ(best.kicks, 1) << c.what;
        EXPECT_GE(best.vel.x, -1e-9) << c.what;
        if (c.ours) {
            EXPECT_GE(best.lead, 1) << c.what;
            EXPECT_GT(best.target.y, 15) << c.what << ": " << best.target.x << "," << best.target.y;
        } else {
            EXPECT_GT(std::fabs(vec_dir(best.vel)), 25) << c.what;
            EXPECT_GT(vec_length(best.target - Vector(-52.5, 0)), 30) << c.what << ": " << best.target.x << ","
                                                                      << best.target.y;
        }
    }
}


// A ball behind the body leaves one kick little speed: the clear takes two,
// the first turning the ball in front of the body, and goes much faster;
// a restart's taker, who kicks once, still clears with one.
TEST_F(ActionSearch, ABallBehindTheBodyIsClearedByTwoKicks)
{
    const Vector opps[] = {{-25, 10}, {-25, -10}, {}};
    set({-45, 0}, 0, nullptr, opps);
    place_ball(Vector(-45, 0) + polar2vector(0.6, 160));
    a.world.ball.pos_err = Vector(0, 0);
    a.update_var();
    for (bool single : {false, true}) {
        AttackState s;
        make_attack_state(a.world, 0, s);
        s.single_kick = single;
        Action best;
        ASSERT_TRUE(clear_ball(s, best)) << single;
        Vector u = best.vel / vec_length(best.vel);
        double one = std::min(sp->ball_speed_max, speed_along(u, s.ball_vel, s.max_change));
        if (single) {
            EXPECT_EQ(best.kicks, 1);
        } else {
            EXPECT_EQ(best.kicks, 2);
            EXPECT_GT(vec_length(best.vel), one * 1.5) << vec_length(best.vel) << " against " << one;
        }
    }
}


// Nothing played near our goal rolls on across the goal mouth, where a
// kick's noise or a miss turns it in: neither a keeper's clear from its goal
// line, opponents in front, nor a defender's dribble or pass.
TEST_F(ActionSearch, NothingRollsAcrossOurGoalMouth)
{
    auto expect_clear_of_mouth = [](const AttackState& s, const Action& best, const char* what, double y) {
        Vector p = s.ball, v = best.vel;
        for (int t = 0; t < 50 && p.x > -52.5 && std::fabs(p.y) < 34; ++t) {
            p = p + v;
            v = v * sp->ball_decay;
            bool in_front = p.x < -51.5 && std::fabs(p.y) < sp->goal_width * 0.5 + 1;
            EXPECT_FALSE(in_front) << what << " from y " << y << ": the " << action_name(best.kind) << " at "
                                   << vec_dir(best.vel) << " passes " << p.x << "," << p.y;
            if (in_front) break;
        }
    };
    const Vector opps[] = {{-44, -8}, {-44, -3}, {-44, 2}, {-44, 7}, {-49, 9}, {-40, -14}, {}};
    for (double y : {3.0, 0.0, -3.0}) {
        set({-51.6, y}, -90, nullptr, opps);
        AttackState s;
        make_attack_state(a.world, 0, s);
        Action best;
        ASSERT_TRUE(clear_ball(s, best)) << y;
        expect_clear_of_mouth(s, best, "clear", y);
    }
    // A defender facing our goal in the penalty area, pressed from the
    // field: no dribble or pass back past the keeper's place.
    const Vector press[] = {{-41.5, 3}, {-42, -0.5}, {-42, 6.5}, {-44, -3.5}, {-44, 9.5}, {}};
    for (double y : {3.0, 0.0}) {
        set({-45, y}, 180, nullptr, press);
        AttackState s;
        make_attack_state(a.world, 0, s);
        Action best;
        if (search_actions(s, best)) expect_clear_of_mouth(s, best, "search", y);
    }
}

// From our penalty area the ball goes up the field or out to the near
// touch line, never across the area in front of the goal, where an
// opponent who takes it has the goal before him: not the keeper's pass
// along its line, nor a defender's back across the mouth, nor a clear.
TEST_F(ActionSearch, NothingFromOurAreaHeadsAcrossIt)
{
    struct Case {
        const char* what;
        Vector self;
        double body;
        Vector mates[3];
        Vector opps[4];
        // A pass to this team-mate must come out (-1: any action).
        int receiver;
    } cases[] = {
        {"the keeper's team-mate along its goal line", {-48, -2}, 90, {{-47, 14}}, {{-41, -4}, {-41, 3}}, -1},
        {"a defender facing our goal, a team-mate across the mouth",
         {-44, 6},
         180,
         {{-45, -10}},
         {{-40, 6}, {-41, 2.5}},
         -1},
        {"beside the goal, out to a team-mate by the touch line",
         {-46, -13},
         -90,
         {{-44, -29}},
         {{-40, -10}, {-42, -8.5}},
         0},
    };
    auto heads_across = [](const Vector& from, const Vector& vel) {
        double dir = vec_dir(vel);
        bool outward = std::fabs(from.y) > sp->goal_width * 0.5 && vel.y * from.y > 0 && vel.x >= 0;
        return std::fabs(dir) > 60 + 1e-6 && !outward;
    };
    for (const Case& c : cases) {
        set(c.self, c.body, c.mates, c.opps);
        AttackState s;
        make_attack_state(a.world, 0, s);
        Action best;
        bool found = search_actions(s, best);
        if (c.receiver >= 0) {
            ASSERT_TRUE(found) << c.what;
            EXPECT_EQ(best.receiver, c.receiver) << c.what;
        }
        if (found && best.kind != Action::Hold) {
            EXPECT_FALSE(heads_across(s.ball, best.vel))
                << c.what << ": the " << action_name(best.kind) << " at " << vec_dir(best.vel);
        }
        if (clear_ball(s, best)) {
            EXPECT_FALSE(heads_across(s.ball, best.vel)) << c.what << ": the clear at " << vec_dir(best.vel);
        }
    }
}

}  // namespace
