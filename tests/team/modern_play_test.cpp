// The modern play's choices without the ball, as tables of situations:
// who intercepts, presses and covers, when to tackle, who marks whom, the
// back four's line and the goalkeeper's place.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "agent/compacttalk.h"
#include "param/serverparam.h"
#include "skills/tackle.h"
#include "team/agent_fixture.h"
#include "team/shape.h"
#include "world/utility.h"

namespace {

class ModernPlay : public AgentTest {
protected:
    void SetUp() override { start("(init l 7 play_on)", {"-P", "modern", "-v", "14"}); }

    // The goalkeeper in play at pos, its body along the field, at cycle 100,
    // with nobody of ours having played the ball.
    void start_keeper(Vector pos)
    {
        start("(init l 1 play_on)", {"-g", "-P", "modern", "-v", "14"});
        a.world.play_mode = PM_PlayOn;
        a.world.time = 100;
        a.world.self.pos = pos;
        a.world.self.angle_body = 0;
        a.last_touch = LastTouch();
        a.world.mate_touch_heard = -1000;
    }

    // A table with the agent's and the team-mates' cycles as given, the
    // opponents' best, and who has the ball.
    InterceptTable table(int self, std::initializer_list<int> mates, int opp, InterceptTable::Owner owner)
    {
        InterceptTable t;
        compute_intercept_table(a.world, false, t);
        t.self_cycle = self;
        int i = 0;
        t.mate_best = INTERCEPT_NEVER;
        t.fastest_mate = -1;
        for (int& c : t.mate_cycle) c = INTERCEPT_NEVER;
        for (int c : mates) {
            t.mate_cycle[i] = c;
            if (c < t.mate_best) {
                t.mate_best = c;
                t.fastest_mate = i;
            }
            ++i;
        }
        t.opp_best = opp;
        t.owner = owner;
        return t;
    }
};

TEST_F(ModernPlay, ThePlayIsChosenOnceAtStartUp)
{
    struct Case {
        std::vector<std::string> options;
        Play play;
    } cases[] = {
        {{}, Play::Classic},
        {{"-v", "14"}, Play::Modern},
        {{"-v", "14", "-P", "classic"}, Play::Classic},
        {{"-P", "modern"}, Play::Modern},
    };
    for (const Case& c : cases) {
        start("(init l 7 play_on)", c.options);
        EXPECT_EQ(a.play, c.play) << c.options.size();
        EXPECT_EQ(a.newer_kicks, c.play == Play::Modern) << c.options.size();
        // In play, far from the ball, each play's own layer decides.
        a.world.play_mode = PM_PlayOn;
        place_ball(Vector(30, 20));
        decide();
        ASSERT_NE(a.booked_by, nullptr);
        const std::string by = a.booked_by;
        bool modern_name = by == "intercept" || by == "press" || by == "cover" || by == "shape" || by == "mark_goal_side";
        EXPECT_EQ(modern_name, c.play == Play::Modern) << a.booked_by;
    }
}

TEST_F(ModernPlay, DashPowerKeepsStaminaAndCapacityForTheWholeHalf)
{
    // Shipped parameters: stamina 8000, recovery cut below 0.3 of it (2400),
    // 45 recovered a cycle; halves of 3000 cycles, a capacity of 130600 a
    // half, of which 3918 (3 %) is kept to the end. The floor is 2400 plus a
    // dash: 2500. What the stamina lacks of 8000 is drawn from the capacity
    // already.
    struct Case {
        const char* what;
        double stamina, capacity;
        int time;
        bool urgent;
        double power;
    } cases[] = {
        {"no capacity told: only the stamina counts", 8000, -1, 100, false, 100},
        {"50 above the floor plus a dash, and 45 recovered", 2550, -1, 100, true, 95},
        {"at the floor: what a cycle recovers", 2400, -1, 100, true, 45},
        {"ahead of even spending: no limit", 8000, 130000, 100, false, 100},
        {"4000 lacking puts it behind: a walk at 1.5 times 40.72", 4000, 126000, 100, false, 61.08},
        {"and an urgent run in full", 4000, 126000, 100, true, 100},
        {"near the end, still ahead", 8000, 10000, 2900, false, 100},
        {"near the end, behind: 10.82 a cycle left, a walk", 8000, 5000, 2900, false, 16.23},
        {"and an urgent run at three times it", 8000, 5000, 2900, true, 32.46},
        {"the second half counts to its own end", 8000, 5000, 5900, false, 16.23},
        {"in the reserve: nothing", 8000, 3000, 2900, true, 0},
        {"the stamina lacking eats the rest", 3000, 8000, 2900, true, 0},
    };
    sp->stamina_capacity = 130600;
    for (const Case& c : cases) {
        a.world.stamina = c.stamina;
        a.world.recovery = 1;
        a.world.stamina_capacity = c.capacity;
        a.world.time = c.time;
        EXPECT_NEAR(a.afford(100, c.urgent), c.power, 0.01) << c.what;
    }
    sp->stamina_capacity = -1;
}

TEST_F(ModernPlay, DutyFromTheInterceptionTable)
{
    using O = InterceptTable;
    // Team-mate slot 0 is number 3, slot 1 number 9 (the agent is 7).
    a.world.teammates[0].unum = 3;
    a.world.teammates[1].unum = 9;
    struct Case {
        const char* what;
        int self;
        std::initializer_list<int> mates;
        O::Owner owner;
        Duty prev;
        Duty duty;
    } cases[] = {
        {"first to a free ball", 4, {6, 9}, O::NOBODY, Duty::None, Duty::Intercept},
        {"first to their carrier", 4, {6, 9}, O::THEM, Duty::None, Duty::Press},
        {"second", 6, {4, 9}, O::NOBODY, Duty::None, Duty::Cover},
        {"third", 9, {4, 6}, O::NOBODY, Duty::None, Duty::None},
        {"a tie goes to the lower number", 5, {5, 9}, O::NOBODY, Duty::None, Duty::Cover},
        {"a tie with a higher number", 5, {9, 5}, O::NOBODY, Duty::None, Duty::Intercept},
        {"a runner keeps on two cycles behind", 7, {5, 9}, O::NOBODY, Duty::Intercept, Duty::Intercept},
        {"but not three", 8, {5, 9}, O::NOBODY, Duty::Press, Duty::Cover},
        {"ours already", 4, {6, 9}, O::US, Duty::None, Duty::None},
        {"nobody of ours gets there", INTERCEPT_NEVER, {}, O::NOBODY, Duty::None, Duty::None},
    };
    for (const Case& c : cases) {
        InterceptTable t = table(c.self, c.mates, 3, c.owner);
        EXPECT_EQ(static_cast<int>(choose_duty(t, a.world, c.prev)), static_cast<int>(c.duty)) << c.what;
    }
}

TEST_F(ModernPlay, TheTeamKeepsTheBallUntilAnOpponentHasIt)
{
    using O = InterceptTable;
    struct Case {
        const char* what;
        int self, mate, opp;
        O::Owner owner;
        bool before, has;
    } cases[] = {
        {"at a team-mate's feet", 0, 0, 1, O::US, false, true},
        {"at an opponent's feet", 1, 0, 0, O::THEM, true, false},
        {"first by two cycles", 5, 3, 5, O::NOBODY, false, true},
        {"first by one: not yet", 4, 3, 4, O::NOBODY, false, false},
        {"first by one, and had it", 4, 3, 4, O::NOBODY, true, true},
        {"level, and had it", 6, 3, 3, O::NOBODY, true, true},
        {"they get there first", 6, 4, 3, O::NOBODY, true, false},
        {"nobody gets there, and had it", INTERCEPT_NEVER, INTERCEPT_NEVER, INTERCEPT_NEVER, O::NOBODY, true, true},
    };
    for (const Case& c : cases) {
        InterceptTable t = table(c.self, {c.mate}, c.opp, c.owner);
        EXPECT_EQ(team_has_ball(t, c.before), c.has) << c.what;
    }
}

TEST_F(ModernPlay, TackleWhereItWinsTheBallWithAHighChance)
{
    // The agent at (0, 0) facing +x; an opponent at the ball's far side.
    struct Case {
        const char* what;
        Vector self, ball;
        double body;
        bool frozen;
        bool tackles;
        Vector opp = Vector(0.7, 0);  // the carrier, off the ball
        bool seen = true;             // the ball seen this cycle
    } cases[] = {
        {"ball just ahead, theirs", {0, 0}, {0.8, 0}, 0, false, true},
        {"ball beside, at the width's edge", {0, 0}, {0.3, 1.1}, 0, false, false},
        {"ball behind", {0, 0}, {-0.6, 0}, 0, false, false},
        {"out of reach", {0, 0}, {2.2, 0}, 0, false, false},
        {"body still held by the last tackle", {0, 0}, {0.8, 0}, 0, true, false},
        {"a less likely one near our goal", {-40, 0}, {-38.38, 0}, 0, false, true},
        {"the same one in midfield", {0, 0}, {1.62, 0}, 0, false, false},
        {"the carrier in the way: a foul's free kick", {0, 0}, {1.0, 0}, 0, false, false, {-0.3, 0.1}},
        {"the carrier beyond the ball: no foul", {0, 0}, {1.0, 0}, 0, false, true, {0.5, 0.1}},
        {"unseen this cycle at the carrier's feet: maybe kicked away", {0, 0}, {0.8, 0}, 0, false, false,
         {0.7, 0}, false},
    };
    for (const Case& c : cases) {
        start("(init l 7 play_on)", {"-P", "modern", "-v", "14"});
        a.world.self.pos = c.self;
        a.world.self.angle_body = c.body;
        place_ball(c.ball);
        if (!c.seen) a.world.ball.seen_time = a.world.time - 1;
        place(a.world.opponents[0], c.ball + c.opp);
        a.world.tackle_expires = c.frozen ? 5 : 0;
        a.update_var();
        a.effector.reset();
        a.booked_by = nullptr;
        bool tackled = a.tackle_play();
        EXPECT_EQ(tackled, c.tackles) << c.what << " (chance "
                                      << tackle_probability(c.self, c.body, c.ball, false) << ")";
        if (tackled) {
            EXPECT_EQ(a.effector.type, CMD_TACKLE) << c.what;
        }
    }
    // A free ball the agent reaches first is no tackle's: it plays it.
    start("(init l 7 play_on)", {"-P", "modern", "-v", "14"});
    place_ball(Vector(0.8, 0));
    place(a.world.opponents[0], Vector(8, 0));
    a.update_var();
    EXPECT_FALSE(a.tackle_play());
}

TEST_F(ModernPlay, TheTackleSendsTheBallToATeamMateWhoGetsItFirst)
{
    auto aim_with = [&](bool mate) {
        start("(init l 7 play_on)", {"-P", "modern", "-v", "14"});
        a.world.self.pos = Vector(0, 0);
        a.world.self.angle_body = 0;
        place_ball(Vector(0.8, 0));
        // The carrier at the ball, two more ahead and to the right (-y).
        place(a.world.opponents[0], Vector(1.5, 0));
        place(a.world.opponents[1], Vector(15, 0));
        place(a.world.opponents[2], Vector(12, -8));
        if (mate) {
            place(a.world.teammates[0], Vector(6, 10));
            a.world.teammates[0].unum = 8;
        }
        a.update_var();
        return a.tackle_aim();
    };
    // To the team-mate up and to the left.
    double to_mate = aim_with(true);
    EXPECT_GT(to_mate, 30);
    EXPECT_LT(to_mate, 90);
    // Alone, away from the opponents ahead and to the right.
    double alone = aim_with(false);
    EXPECT_GT(alone, 20);
    EXPECT_LE(alone, 180);
}

TEST_F(ModernPlay, PresserComesFromTheSideOfOurGoal)
{
    // Their carrier at (-20, 0) with the ball: from close on the goal side
    // the presser goes at the ball; else it runs onto the carrier's way to
    // our goal, where it gets before a dribble (0.85 m a cycle) does; where
    // it gets nowhere first, to the guard point a metre goal-side.
    struct Case {
        Vector self;
        Vector point;
    } cases[] = {
        {{-23, 0}, {-20, 0}},
        {{-22, 2}, {-20, 0}},
        {{-30, 0}, {-25, 0}},  // goal-side but far: (10 - k) / 1.05 + 1 <= k / 0.85
        {{-15, 0}, {-21, 0}},  // up the field: nowhere within 25 m
        {{-15, 5}, {-21, 0}},
    };
    for (const Case& c : cases) {
        a.world.self.pos = c.self;
        place_ball(Vector(-20, 0));
        place(a.world.opponents[0], Vector(-19.4, 0));
        a.update_var();
        Vector p = a.press_point();
        EXPECT_NEAR(p.x, c.point.x, 1e-6) << c.self.x << "," << c.self.y;
        EXPECT_NEAR(p.y, c.point.y, 1e-6) << c.self.x << "," << c.self.y;
    }
    // A dribble down the touch line: onto the line ahead of it, where the
    // presser gets first: sqrt(k * k + 36) / 1.05 + 1 <= k / 0.85.
    a.world.self.pos = Vector(-20, 24);
    place_ball(Vector(-20, 30), Vector(-0.6, 0));
    place(a.world.opponents[0], Vector(-19.2, 30));
    a.update_var();
    Vector p = a.press_point();
    EXPECT_NEAR(p.x, -31, 1e-6);
    EXPECT_NEAR(p.y, 30, 1e-6);
}

TEST_F(ModernPlay, ReceiversInOurThirdAreMarkedNearestFirst)
{
    // Three opponents in our third, the ball with a fourth at (-10, 0).
    // The agent at (-30, 10) is nearest to the one at (-32, 12); a
    // team-mate at (-38, -5) takes the one at (-40, -4), nearest the goal.
    a.world.self.pos = Vector(-30, 10);
    place_ball(Vector(-10, 0));
    place(a.world.opponents[0], Vector(-10.5, 0));
    place(a.world.opponents[1], Vector(-40, -4));
    place(a.world.opponents[2], Vector(-32, 12));
    place(a.world.opponents[3], Vector(-12, 20));  // not in our third
    place(a.world.teammates[0], Vector(-38, -5));
    a.world.teammates[0].unum = 3;
    // The first of ours to the ball sees to it, not to a receiver.
    place(a.world.teammates[1], Vector(-12, 2));
    a.world.teammates[1].unum = 6;
    a.update_var();
    EXPECT_EQ(mark_slot(a.intercept, a.world), 2);
    // A pass on its way to that receiver: it stays marked, the first of
    // ours to the ball going for the ball.
    place_ball(Vector(-24, 8), Vector(-2.0, 1.0));
    a.world.teammates[1].pos = Vector(-25.5, 9);
    a.update_var();
    ASSERT_EQ(a.intercept.fastest_opp, 2);
    EXPECT_EQ(mark_slot(a.intercept, a.world), 2);
    place_ball(Vector(-10, 0));
    a.world.teammates[1].pos = Vector(-12, 2);
    // With the team-mate gone the agent takes the most dangerous one.
    a.world.teammates[0].lost();
    a.update_var();
    EXPECT_EQ(mark_slot(a.intercept, a.world), 1);
}

TEST_F(ModernPlay, GoalkeeperCatchesComesOutOrKeepsItsPlace)
{
    struct Case {
        const char* what;
        Vector ball, ball_vel, opp;
        const char* booked;
    } cases[] = {
        {"within its catch", {-49.2, 0.5}, {0, 0}, {-45, 0}, "goalie_catch"},
        {"as near behind it, beyond the catch angles: it turns to it", {-51.1, 0}, {0, 0}, {-45, 0}, "goalie_come_out"},
        {"a through ball it gets first", {-30, 5}, {-1.8, -0.3}, {-28, 5}, "goalie_come_out"},
        {"the same ball, a forward there first", {-30, 5}, {-1.8, -0.3}, {-38, 3.5}, "goalie_place"},
        {"a dribbler's touch in the area, about as near", {-46, 3}, {-0.6, -0.2}, {-42.5, 4.5}, "goalie_come_out"},
        {"a ball far up the field", {10, 0}, {0, 0}, {12, 0}, "goalie_place"},
    };
    for (const Case& c : cases) {
        start_keeper(Vector(-50, 0));
        place_ball(c.ball, c.ball_vel);
        place(a.world.opponents[0], c.opp);
        decide();
        ASSERT_NE(a.booked_by, nullptr) << c.what;
        EXPECT_STREQ(a.booked_by, c.booked) << c.what;
    }
    // The referee takes a catch only of a ball in the penalty area, where
    // the keeper's own place does not count.
    struct Edge {
        const char* what;
        Vector keeper, ball;
        bool catches;
    } edges[] = {
        {"the keeper in its area, the ball beyond its edge", {-36.6, 10}, {-35.8, 10}, false},
        {"the keeper beyond its edge, the ball in the area", {-35.6, 10}, {-36.6, 10.5}, true},
        {"the ball beside the area", {-40, 19.6}, {-39.6, 20.4}, false},
    };
    for (const Edge& c : edges) {
        start_keeper(c.keeper);
        a.world.self.angle_body = c.ball.x > c.keeper.x ? 0 : 180;
        place_ball(c.ball);
        place(a.world.opponents[0], Vector(-30, 0));
        decide();
        ASSERT_NE(a.booked_by, nullptr) << c.what;
        EXPECT_EQ(std::string(a.booked_by) == "goalie_catch", c.catches) << c.what << ": " << a.booked_by;
    }
    // A shot at the near post the keeper, caught at the far one, reaches
    // nowhere: it still gets across to the shot's way.
    start_keeper(Vector(-50, 5));
    place_ball(Vector(-44, -8), Vector(-2.45, 0.87));
    place(a.world.opponents[0], Vector(-43, -9));
    decide();
    EXPECT_STREQ(a.booked_by, "goalie_block");
    // A ball a team-mate played last is not caught, which the referee would
    // punish as a back pass: the keeper goes to kick it.
    start_keeper(Vector(-50, 0));
    place(a.world.teammates[0], Vector(-44, 1));
    a.world.teammates[0].unum = 4;
    place_ball(Vector(-43.5, 1));
    decide();
    a.world.teammates[0].pos = Vector(-42, 1);
    place_ball(Vector(-49.2, 0.5));  // within kicking reach: passed on to the free team-mate
    decide();
    EXPECT_STREQ(a.booked_by, "goalie_pass");
    EXPECT_EQ(a.effector.type, CMD_KICK);
    place(a.world.opponents[0], Vector(-45, 0.8));  // on the way to it: cleared
    place(a.world.opponents[1], Vector(-47, 3));
    place(a.world.opponents[2], Vector(-47, -2));
    decide();
    EXPECT_STREQ(a.booked_by, "goalie_clear");
    place_ball(Vector(-48.9, 0.3));  // within catching reach only
    decide();
    EXPECT_STREQ(a.booked_by, "goalie_to_kick");
    // Beyond the sure catch of an uncertain ball: caught at the catch's full
    // length only where the ball may be gone next cycle, as one whose
    // velocity is unknown may, one that will be behind the keeper's body,
    // or one at an opponent's feet, who may shoot it next.
    struct Late {
        const char* what;
        Vector vel;
        bool known;
        Vector opp;
        const char* booked;
    } late[] = {
        {"a slow ball", Vector(0, 0), true, Vector(-40, 5), "goalie_come_out"},
        {"its velocity unknown", Vector(0, 0), false, Vector(-40, 5), "goalie_catch"},
        {"passing the keeper's side next cycle", Vector(-1.7, -0.3), true, Vector(-40, 5), "goalie_catch"},
        {"a slow ball at an opponent's feet", Vector(0, 0), true, Vector(-48.1, 0.5), "goalie_catch"},
    };
    for (const Late& c : late) {
        start_keeper(Vector(-50, 0));
        place(a.world.opponents[0], c.opp);
        place_ball(Vector(-48.85, 0), c.vel);
        a.world.ball.pos_err = Vector(0.3, 0.3);
        if (!c.known) a.world.ball.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
        decide();
        ASSERT_NE(a.booked_by, nullptr) << c.what;
        EXPECT_STREQ(a.booked_by, c.booked) << c.what;
    }
}

// Who played the ball last, as the keeper tells it: a team-mate it does not
// see but hears with the ball at its feet has played it, and so has one it
// sees alone at the ball; one an opponent contested has not, the opponent
// kicking as well. The keeper does not catch what a team-mate played.
TEST_F(ModernPlay, TheKeeperCatchesNoBallAMatePlayedLast)
{
    struct Case {
        const char* what;
        bool heard, mate_seen;
        Vector opp, ball;
        const char* booked;
    } cases[] = {
        {"their ball", false, false, {-30, 5}, {-30.5, 5}, "goalie_catch"},
        {"their ball, then a team-mate heard at it", true, false, {-30, 5}, {-30.5, 5}, "goalie_to_kick"},
        {"a team-mate alone at it", false, true, {-35, 8}, {-40.6, 1}, "goalie_to_kick"},
        {"a team-mate and an opponent at it", false, true, {-41.2, 1}, {-40.6, 1}, "goalie_catch"},
    };
    for (const Case& c : cases) {
        start_keeper(Vector(-50, 0));
        if (c.mate_seen) {
            place(a.world.teammates[0], Vector(-40, 1));
            a.world.teammates[0].unum = 4;
        }
        place(a.world.opponents[0], c.opp);
        place_ball(c.ball);
        decide();
        if (c.heard) {
            CompactNews news{Vector(-31, 5), Vector(-2.5, -0.4), true, Vector(-30.4, 5.5)};
            take_compact(a.world, 4, news, a.world.time);
        }
        if (c.mate_seen) a.world.teammates[0].pos = Vector(-38, 3);
        a.world.opponents[0].pos = c.mate_seen ? Vector(-38, -3) : Vector(-35, 10);
        place_ball(Vector(-48.9, 0.3));  // within catching reach only
        decide();
        EXPECT_STREQ(a.booked_by, c.booked) << c.what;
    }
}

// A kick tells who played the ball, far from the keeper too, where it
// cannot tell who has the ball: the view marks a player who kicked, and the
// ball's velocity changes beyond its roll. An opponent's kick makes the
// ball theirs, a team-mate's alone ours.
TEST_F(ModernPlay, AKickTellsTheKeeperWhoPlayedTheBall)
{
    const Vector at(-30, 5);
    struct Case {
        const char* what;
        bool heard;
        Vector mate, opp;
        bool kicked, vel_seen, opp_marked, mate_tackles, mate_last;
    } cases[] = {
        {"a team-mate heard at it, the ball rolling on", true, {-29.5, 4.4}, {-29.5, 5.6}, false, true, false, false, true},
        {"then kicked with an opponent at it", true, {-29.5, 4.4}, {-29.5, 5.6}, true, true, false, false, false},
        {"then kicked with an opponent within a tackle's reach", true, {-29.5, 4.4}, {-30, 6.8}, true, true, false, false, false},
        {"then kicked with only the team-mate at it", true, {-29.5, 4.4}, {-26, 9}, true, true, false, false, true},
        {"then kicked with nobody known at it", true, {-20, 0}, {-26, 9}, true, true, false, false, true},
        {"nobody heard, a team-mate alone at the kick", false, {-29.5, 4.4}, {-26, 9}, true, true, false, false, true},
        {"its velocity unseen, an opponent marked kicking", true, {-29.5, 4.4}, {-29.5, 5.6}, true, false, true, false, false},
        {"nobody heard, kicked by a team-mate's tackle beside the carrier", false, {-28.5, 4}, {-29.5, 5.6}, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        start_keeper(Vector(-50, 0));
        place(a.world.teammates[0], c.mate);
        a.world.teammates[0].unum = 4;
        place(a.world.opponents[0], Vector(-26, 9));
        place_ball(at + Vector(0.5, 0), Vector(-0.5, 0));
        if (c.heard) {
            CompactNews news{c.mate, Vector(0, 0), true, at};
            take_compact(a.world, 4, news, a.world.time + 1);
        }
        a.last_touch.update(a.world, a.intercept);
        // A cycle on: the ball rolled on, or was kicked from where it lay.
        a.world.time += 1;
        a.world.opponents[0].pos = c.opp;
        a.world.opponents[0].kicking = c.opp_marked;
        a.world.teammates[0].tackling = c.mate_tackles;
        if (c.kicked) place_ball(at + Vector(-3, 0), Vector(-2.82, 0));
        else place_ball(at, Vector(-0.47, 0));
        if (!c.vel_seen) a.world.ball.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
        a.last_touch.update(a.world, a.intercept);
        EXPECT_EQ(a.last_touch.mate, c.mate_last) << c.what;
        // And a cycle later, the ball rolling on: the news heard before an
        // opponent's kick is out of date.
        a.world.time += 1;
        if (c.vel_seen) place_ball(a.world.ball.pos + a.world.ball.vel, a.world.ball.vel * 0.94);
        a.last_touch.update(a.world, a.intercept);
        EXPECT_EQ(a.last_touch.mate, c.mate_last) << c.what << ", a cycle on";
    }
    // The keeper's own kick of a ball an opponent played: no catch after it
    // (the referee calls a back pass unless the kick before was theirs, and
    // both sides kicking at once looks the same), even with an opponent at
    // the ball, until a kick of another player shows.
    start_keeper(Vector(-50, 0));
    a.last_touch.own_kick();
    place(a.world.opponents[0], Vector(-47.8, 0.9));
    place_ball(Vector(-48.4, 0.5));
    a.world.time += 1;
    a.update_var();
    a.last_touch.update(a.world, a.intercept);
    ASSERT_EQ(a.intercept.owner, InterceptTable::THEM);
    EXPECT_TRUE(a.last_touch.mate);
    a.world.time += 1;
    a.world.opponents[0].kicking = true;
    a.last_touch.update(a.world, a.intercept);
    EXPECT_FALSE(a.last_touch.mate);
}

// The keeper's own free kick went out slowly: the ball, still within its
// reach, is neither caught nor kicked again until another player has had it.
TEST_F(ModernPlay, TheKeeperLeavesTheBallOfItsOwnRestart)
{
    for (bool taker : {true, false}) {
        start_keeper(Vector(-47, 5));
        a.restart_taker = taker;
        place(a.world.opponents[0], Vector(-30, 5));
        place_ball(Vector(-46.2, 5.3), Vector(0.3, -0.6));
        CommandType cmd = decide();
        EXPECT_EQ(cmd == CMD_CATCH || cmd == CMD_KICK, !taker) << taker << " " << a.booked_by;
    }
}

TEST(Shape, TheBackLineFollowsTheBallAndCoversAnAttackerBehindIt)
{
    struct Case {
        double ball_x, attacker_x;
        bool cover;
        double line;
    } cases[] = {
        {45, -30, false, -3},     // their third: near the halfway line
        {0, -30, false, -20},     // the middle: holds, leaving the attacker offside
        {0, -30, true, -33},      // their ball free to play: goal-side of him
        {-20, -10, true, -31},    // an attacker in front changes nothing
        {-30, -45, true, -47},    // never deeper than the goal area's edge
        {-48, -40, false, -47},
        {-38, -30, false, -41},   // three metres goal-side of the ball
    };
    for (const Case& c : cases)
        EXPECT_NEAR(defence_line(Vector(c.ball_x, 0), c.attacker_x, c.cover), c.line, 1e-9)
            << c.ball_x << " " << c.attacker_x << " " << c.cover;
}

TEST(Shape, GoalkeeperStandsOnTheLineToTheBallAndCoversBothPosts)
{
    peer::SkillAgent a;  // the shipped parameters
    ASSERT_TRUE(a.start("(init l 1 play_on)", {"-s", REPO_DIR "/server.conf"}));
    const Vector goal(-52.5, 0);
    struct Case {
        Vector ball;
        double out_min, out_max;  // metres from the goal's centre
    } cases[] = {
        {{30, 0}, 12, 14},    // far: a sweeper at the penalty area's edge
        {{0, 0}, 6, 9},
        {{-10, 30}, 6, 9},
        {{-36, 0}, 1, 2},     // a shot from the area's edge: near the line
        {{-45, 0}, 4, 7},     // from close in front: out, to narrow the angle
        // From a tight angle: at the near post, where a shot at the far one
        // passes in front of the keeper.
        {{-45, 15}, 6, 7.1},
        {{-50, 14}, 6, 7.1},
        {{-52, 10}, 6, 7.1},  // beside the goal
    };
    for (const Case& c : cases) {
        Vector k = goalie_spot(c.ball);
        double out = vec_length(k - goal);
        EXPECT_GE(out, c.out_min) << c.ball.x << "," << c.ball.y;
        EXPECT_LE(out, c.out_max) << c.ball.x << "," << c.ball.y;
        // On the line halving the angle the mouth spans from the ball
        // (beside the goal, the line bends in front of the mouth).
        if (c.ball.x > -50) {
            double to_l = vec_dir(Vector(-52.5, -7.01) - c.ball), to_r = vec_dir(Vector(-52.5, 7.01) - c.ball);
            double half = normalize_angle(to_l + normalize_angle(to_r - to_l) * 0.5);
            double off = std::fabs(normalize_angle(vec_dir(k - c.ball) - half));
            EXPECT_LT(off, 1) << c.ball.x << "," << c.ball.y;
        }
    }
}

TEST(Shape, LinesStayCompactAndForwardsOnside)
{
    peer::SkillAgent a;
    ASSERT_TRUE(a.start("(init l 2 play_on)", {"-s", REPO_DIR "/server.conf"}));
    for (double bx : {-40.0, -10.0, 20.0}) {
        Vector ball(bx, 10);
        double line = defence_line(ball, -30, false);
        double their = 25;
        for (int role = 2; role <= 11; ++role) {
            Vector p = shape_target(role, ball, line, their);
            EXPECT_LT(p.x, their) << "role " << role << " ball " << bx;
            EXPECT_GE(p.x, line - 1e-9) << "role " << role << " ball " << bx;
            // Within 35 m of the ball across: the team shifts to its side.
            EXPECT_LT(std::fabs(p.y - ball.y), 35) << "role " << role;
        }
        EXPECT_LE(shape_target(6, ball, line, their).x - line, 11 + 1e-9);
    }
}

TEST(Shape, TheirLineOutOfViewIsRememberedAndComesOutAtARunnersPace)
{
    peer::SkillAgent a;
    ASSERT_TRUE(a.start("(init l 10 play_on)", {"-s", REPO_DIR "/server.conf"}));
    WorldModel& w = a.world;
    // The keeper, the last defender, who draws the line, and one in front.
    const Vector at[3] = {Vector(48, 0), Vector(20, 5), Vector(15, -5)};
    // A forward facing the ball loses the defenders behind it out of its
    // world model, and the line of the known opponents alone falls to the
    // ball; the remembered one holds.
    struct Step {
        int time;
        bool seen;
        double ball_x;
        double line;
    } steps[] = {
        {100, true, 0, 20},    // seen: the second-last opponent
        {101, false, 0, 19.5}, // out of view: half a metre nearer a cycle
        {110, false, 0, 15},
        {111, false, 16, 16},  // the ball beyond it
        {112, false, 0, 14},
        {113, true, -5, 20},   // seen again
        {114, true, 30, 30},   // the ball beyond the whole line
    };
    OffsideLineMemory memory;
    for (const Step& s : steps) {
        w.time = s.time;
        w.ball.pos = Vector(s.ball_x, 0);
        for (int i = 0; i < 3; ++i)
            w.opponents[i].pos = s.seen ? at[i] : Vector(UNKNOWN_POS, UNKNOWN_POS);
        EXPECT_NEAR(memory.update(w), s.line, 1e-9) << "cycle " << s.time;
        EXPECT_NEAR(their_offside_line(w), s.seen ? std::max(20.0, s.ball_x) : std::max(0.0, s.ball_x), 1e-9)
            << "cycle " << s.time;
    }
}

TEST(Shape, TheBackFourClosesInAsTheBallNearsOurGoal)
{
    peer::SkillAgent a;
    ASSERT_TRUE(a.start("(init l 2 play_on)", {"-s", REPO_DIR "/server.conf"}));
    // The full-backs' spread, and the gap between the centre-backs.
    struct Case {
        double ball_x;
        double spread, centre;
    } cases[] = {
        {20, 34, 12},  // their half: the whole width
        {0, 34, 12},
        {-26.25, 27.2, 9.6},
        {-52.5, 20.4, 7.2},  // at our goal line: six tenths of it
    };
    for (const Case& c : cases) {
        // Off-centre too: the width is the same wherever the line shifts.
        for (double by : {0.0, -14.0}) {
            Vector ball(c.ball_x, by);
            double line = defence_line(ball, -30, false);
            double y[4];
            for (int role = 2; role <= 5; ++role) y[role - 2] = shape_target(role, ball, line, 25).y;
            EXPECT_NEAR(y[3] - y[0], c.spread, 1e-9) << c.ball_x << "," << by;
            EXPECT_NEAR(y[2] - y[1], c.centre, 1e-9) << c.ball_x << "," << by;
        }
    }
}

}  // namespace

namespace {

// Hemmed in with only a hold safe: the ball is held, but in their half not
// for long, where the classic kick choice takes it forward.
TEST_F(ModernPlay, ABallHeldAWhileGoesForward)
{
    struct Case {
        const char* what;
        double x;
        int streak;
        bool held;
    } cases[] = {
        {"our half: held on", -10, 8, true},
        {"our half, held long: played", -10, 12, false},
        {"their half, just won: held", 10, 0, true},
        {"their half, held a while: forward", 10, 8, false},
    };
    const Vector around[] = {{3.6, 0}, {2.8, 2.8}, {2.8, -2.8}, {0, 3.8}, {0, -3.8}, {-3.6, 0}};
    for (const Case& c : cases) {
        start("(init l 7 play_on)", {"-P", "modern", "-v", "14"});
        a.world.play_mode = PM_PlayOn;
        a.world.time = 100;
        a.world.stamina = sp->stamina_max;
        a.world.self.pos = Vector(c.x, 0);
        place_ball(Vector(c.x + 0.6, 0));
        for (int i = 0; i < 6; ++i) place(a.world.opponents[i], Vector(c.x, 0) + around[i]);
        a.last_hold = c.streak > 0 ? a.world.time - 1 : -10;
        a.hold_streak = c.streak - 1;
        decide();
        ASSERT_NE(a.booked_by, nullptr) << c.what;
        EXPECT_EQ(std::string(a.booked_by) == "hold", c.held) << c.what << ": " << a.booked_by;
        EXPECT_EQ(a.effector.type, CMD_KICK) << c.what;
        // The next cycle, the ball still at the feet, the same choice: a
        // hold between the classic choice's kicks would undo them.
        a.world.time += 1;
        place_ball(Vector(c.x + 0.6, 0));
        decide();
        ASSERT_NE(a.booked_by, nullptr) << c.what;
        EXPECT_EQ(std::string(a.booked_by) == "hold", c.held) << c.what << ", next cycle: " << a.booked_by;
    }
}

TEST_F(ModernPlay, AMarkerFollowsItsReceiverWithoutTurning)
{
    // The agent faces up the field; its receiver, in our third, stands where
    // the mark lies behind the agent or beside it: it dashes there at once,
    // backwards or sideways, rather than turning first.
    struct Case {
        const char* what;
        Vector receiver;
    } cases[] = {
        {"mark behind", {-30.2, -0.3}},
        {"mark beside", {-29.2, 1.0}},
    };
    for (const Case& c : cases) {
        a.world.play_mode = PM_PlayOn;
        a.world.time = 100;
        a.world.stamina = sp->stamina_max;
        a.world.self.pos = Vector(-30, 0);
        a.world.self.angle_body = 0;
        place_ball(Vector(-10, 20), Vector(0, 0));
        place(a.world.opponents[0], c.receiver, Vector(0, 0));
        a.update_var();
        a.mark_target = 0;
        a.effector.reset();
        ASSERT_TRUE(a.mark_play()) << c.what;
        EXPECT_EQ(a.effector.type, CMD_DASH) << c.what;
        EXPECT_GT(std::fabs(a.effector.second_arg), 90) << c.what << ": a dash off the body";
    }
}

}  // namespace

namespace {

// A dribbler is the runner to its own ball: the next cycle's duty starts
// from a chase under way, which a team-mate about as fast does not take over.
TEST_F(ModernPlay, ADribblerRunsOnAfterItsBall)
{
    a.world.play_mode = PM_PlayOn;
    a.world.time = 100;
    a.world.stamina = sp->stamina_max;
    a.world.self.pos = Vector(0, 0);
    a.world.self.angle_body = 0;
    place_ball(Vector(0.6, 0));
    for (Player& t : a.world.teammates) t.lost();
    for (Player& o : a.world.opponents) o.lost();
    place(a.world.opponents[0], Vector(30, 10));
    decide();
    ASSERT_NE(a.booked_by, nullptr);
    ASSERT_STREQ(a.booked_by, "dribble");
    EXPECT_EQ(static_cast<int>(a.duty), static_cast<int>(Duty::Intercept));
}

}  // namespace

namespace {

// A back pass coming in fast at the keeper, an opponent on the way up the
// field: one kick would clear it at little speed, so the keeper stops it
// first; a ball already still is cleared, and so is one it stopped.
TEST_F(ModernPlay, TheKeeperStopsABackPassBeforeItClears)
{
    auto setup = [&](const Vector& vel) {
        start_keeper(Vector(-47, -1));
        a.world.self.angle_body = -16;
        for (Player& t : a.world.teammates) t.lost();
        for (Player& o : a.world.opponents) o.lost();
        a.last_touch.mate = true;
        place(a.world.opponents[0], Vector(-38.5, -3.7));
        place(a.world.opponents[1], Vector(-35, 5));
        place_ball(Vector(-46.6, -1), vel);
    };
    setup(Vector(-1.0, 0.5));
    ASSERT_EQ(decide(), CMD_KICK);
    ASSERT_STREQ(a.booked_by, "goalie_trap");
    Ball b = a.world.test_kick(a.effector.first_arg, a.effector.second_arg);
    EXPECT_LT(vec_length(b.vel), 0.8);
    EXPECT_LT(vec_length(b.pos - (a.world.self.pos + a.world.self.vel)), sp->kickable_area);

    setup(Vector(0, 0));
    ASSERT_EQ(decide(), CMD_KICK);
    EXPECT_STREQ(a.booked_by, "goalie_clear");

    // A back pass at the keeper among forwards, as a match had it: stepped
    // by its own kicks, the ball is stopped once and gone within three
    // kicks. A ball the keeper set moving itself, a stop or the first of a
    // clear's two kicks, is not stopped again, which undid the clear.
    start_keeper(Vector(-45.8, 4.5));
    a.world.self.angle_body = 36;
    for (Player& t : a.world.teammates) t.lost();
    for (Player& o : a.world.opponents) o.lost();
    a.last_touch.mate = true;
    const Vector theirs[] = {{-22.1, 6.1}, {-31.5, 12.5}, {-36.2, -2.1}, {-42.1, 17.2}, {-41.0, -6.3}, {-40.7, 8.2}};
    const Vector ours[] = {{-43.8, -6.8}, {-41.5, 7.9}, {-41.8, 11.8}, {-39.8, 18.9}, {-40.1, -11.6}, {-38.4, 1.5}};
    for (int i = 0; i < 6; ++i) {
        place(a.world.opponents[i], theirs[i]);
        place(a.world.teammates[i], ours[i]);
        a.world.teammates[i].unum = i + 2;
    }
    place_ball(Vector(-45.3, 4.66), Vector(-0.43, -0.68));
    int kicks = 0;
    while (vec_length(a.world.ball.pos - a.world.self.pos) < sp->kickable_area && kicks < 6) {
        ASSERT_EQ(decide(), CMD_KICK) << "kick " << kicks;
        if (kicks > 0) {
            EXPECT_STRNE(a.booked_by, "goalie_trap") << "kick " << kicks;
        }
        Ball b = a.world.test_kick(a.effector.first_arg, a.effector.second_arg);
        ++kicks;
        ++a.world.time;
        place_ball(b.pos, b.vel);
    }
    EXPECT_LE(kicks, 3);
}

}  // namespace
