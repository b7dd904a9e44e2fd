// Strong kicks, through passes, dribbles and clears: which direction the
// ring searches choose and which fallback books the kick otherwise.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"
#include "world/utility.h"

namespace {

struct Booking {
    CommandType type;
    double first;
    double second;
};

struct Spot {
    double x, y;
};

class StrongKicks : public SkillTest {
protected:
    // The agent at p facing body, the ball 0.5 m straight ahead with the
    // given motion.
    void at_feet(Vector p, double body, Vector ball_vel = Vector(0, 0))
    {
        a.world.self.pos = p;
        a.world.self.angle_body = body;
        place_ball(p + polar2vector(0.5, body), ball_vel);
    }
    // Exactly these players known, standing.
    void players(const std::vector<Spot>& opps, const std::vector<Spot>& mates)
    {
        for (Player& p : a.world.opponents) p.lost();
        for (Player& p : a.world.teammates) p.lost();
        for (size_t i = 0; i < opps.size(); ++i) standing(a.world.opponents[i], opps[i]);
        for (size_t i = 0; i < mates.size(); ++i) standing(a.world.teammates[i], mates[i]);
    }
    static void standing(Player& p, Spot s)
    {
        place(p, Vector(s.x, s.y), Vector(0, 0));
        p.decay = sp->player_decay;
    }
    Booking run(const std::function<bool()>& skill)
    {
        a.effector.reset();
        EXPECT_TRUE(skill());
        return {a.effector.type, a.effector.first_arg, a.effector.second_arg};
    }
    // The full-power kick normal_kick books towards t from a resting ball.
    Booking full_kick_towards(Vector t)
    {
        return {CMD_KICK, sp->maxpower, normalize_angle(vec_dir(t - a.ball_pos) - a.my_dir)};
    }
    // Cycles of the first opponent / teammate to the ball kicked with
    // (power, dir); 35 when nobody gets there.
    int opp_steps(double power, double dir)
    {
        int o;
        a.BallPlayerTo(a.world.test_kick(power, dir), a.world.opponents, 11, o);
        return o;
    }
    int mate_steps(double power, double dir)
    {
        int m;
        a.BallPlayerTo(a.world.test_kick(power, dir), a.world.teammates, 10, m);
        return m;
    }
};

void expect_same(const Booking& got, const Booking& want, const std::string& what)
{
    EXPECT_EQ(got.type, want.type) << what;
    EXPECT_NEAR(got.first, want.first, 1e-9) << what;
    EXPECT_NEAR(got.second, want.second, 1e-9) << what;
}

Booking kick(double power, double dir) { return {CMD_KICK, power, dir}; }

// --- StrongKick -------------------------------------------------------------

TEST_F(StrongKicks, StrongKickSwitchesToTheFarWingWhenSomeDirectionIsFree)
{
    // No opponent known: the scan's first direction is free, so the wing
    // switch decides.
    struct Case {
        Vector ball;
        Vector target;
    } cases[] = {
        {{10, 15}, {52.5, -32}}, {{10, -15}, {52.5, 32}}, {{0, 10}, {52.5, 0}},
        {{10, -10}, {52.5, 0}},  {{30, 0}, {36, 0}},      {{25, 20}, {36, 0}},
    };
    for (const Case& c : cases) {
        at_feet(c.ball - Vector(0.5, 0), 0);
        a.update_var();
        expect_same(run([&] { return a.StrongKick(); }), full_kick_towards(c.target),
                    std::to_string(c.ball.x) + "," + std::to_string(c.ball.y));
    }
}

TEST_F(StrongKicks, StrongKickScanStaysInSight)
{
    // Facing the own goal: only the directions 115 to 125 degrees off the
    // body move the ball forward, and the opponents ahead reach every ball.
    // The two sides tie at 115; the + side comes first.
    at_feet(Vector(0, 0), 180);
    players({{15, -10}, {15, 10}, {25, 0}}, {});
    a.update_var();
    ASSERT_EQ(opp_steps(100, 115), 13);
    ASSERT_EQ(opp_steps(100, -115), 13);

    struct Case {
        ViewWidth view;
        bool scan;
        double dir;
    } cases[] = {
        {NORMAL, true, 115},  // sight limit 130 with the margin
        {WIDE, true, 115},    // up to 175: the same best
        {NARROW, false, 0},   // up to 107: none of them, so the wing switch
    };
    for (const Case& c : cases) {
        a.world.view_width = c.view;
        Booking want = c.scan ? kick(100, c.dir) : full_kick_towards(Vector(52.5, 0));
        expect_same(run([&] { return a.StrongKick(); }), want, "view " + std::to_string(c.view));
    }

    // An opponent on the + side's way makes the - side the best.
    players({{15, -10}, {15, 10}, {25, 0}, {10, -16}}, {});
    a.world.view_width = NORMAL;
    ASSERT_LT(opp_steps(100, 115), opp_steps(100, -115));
    expect_same(run([&] { return a.StrongKick(); }), kick(100, -115), "- side");
}

TEST_F(StrongKicks, WeakKicksAreStrongKicks)
{
    // Below power 50 the searches give way at once; the pass that would be
    // found at 50 is not tried.
    at_feet(Vector(0, 0), 0);
    players({}, {{25, 10}});
    a.update_var();
    Booking fallback = run([&] { return a.StrongKick(); });
    struct Case {
        const char* name;
        std::function<bool()> call;
        const char* line;
    } cases[] = {
        {"forward", [&] { return a.StrongForward(Vector(52.5, 0), 40); }, "0:3:strong forward miss\n"},
        {"pass", [&] { return a.StrongPass2(Vector(52.5, 0), 49.9); }, "0:3:strong pass miss\n"},
        {"clear", [&] { return a.StrongClear(Vector(52.5, 0), 49); }, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        Booking got = run(c.call);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.name;
        expect_same(got, fallback, c.name);
    }
    // At 50 the search runs and passes, at that power.
    Booking at50 = run([&] { return a.StrongPass2(Vector(52.5, 0), 50); });
    EXPECT_EQ(at50.type, CMD_KICK);
    EXPECT_EQ(at50.first, 50);
}

// --- StrongForward ----------------------------------------------------------

TEST_F(StrongKicks, StrongForwardKicksAtTheEndOfTheFirstRingThatHasATeammateAhead)
{
    // Ring 1 (0 to 30 degrees off the target direction, both ends) is tried
    // first; its best direction is kicked only when a teammate gets that ball
    // at least two cycles before the first opponent. Ring 2 holds a
    // direction the opponents need far longer for.
    struct Case {
        std::vector<Spot> opps;
        Spot mate;
        double best;      // best of ring 1
        int best_steps;   // the opponents' cycles to it
        int mate_steps;   // the teammate's
        double kicked;
    } cases[] = {
        {{{5, -8}, {22, -3}, {14, -3}, {12, 9}}, {9, 5}, 10, 6, 4, 10},
        // One cycle later: not enough, so ring 2's better direction.
        {{{5, -8}, {22, -3}, {14, -3}, {12, 9}}, {10, 6}, 10, 6, 5, -40},
        // The ring's outer boundary belongs to it.
        {{{15, 2}, {13, -2}, {15, 12}}, {7, 8}, 30, 6, 4, 30},
    };
    for (const Case& c : cases) {
        at_feet(Vector(0, 0), 0);
        players(c.opps, {c.mate, {4, -4}});
        a.update_var();
        ASSERT_EQ(opp_steps(100, c.best), c.best_steps);
        ASSERT_EQ(mate_steps(100, c.best), c.mate_steps);
        for (double d : {0, 10, 20, 30, -10, -20, -30}) ASSERT_LE(opp_steps(100, d), c.best_steps) << d;
        expect_same(run([&] { return a.StrongForward(Vector(52.5, 0), 100); }), kick(100, c.kicked),
                    "teammate " + std::to_string(c.mate_steps));
    }
}

TEST_F(StrongKicks, StrongForwardGivesWayToStrongKick)
{
    const std::vector<Spot> crowd = {{5, -8}, {22, -3}, {14, -3}, {12, 9}};
    struct Case {
        const char* name;
        Vector me;
        std::vector<Spot> opps;
        std::vector<Spot> mates;
        double power;
        bool ball_motion_known;
        const char* line;
    } cases[] = {
        {"nobody known", {0, 0}, {}, {}, 100, true, ""},
        // The fourth candidate (30 degrees) is out of every opponent's reach:
        // the search ends there, although 20 degrees would pass by then.
        {"free ball", {0, 0}, {{25, -16}}, {{12, -5}}, 100, true, ""},
        // Every candidate is reached, none with a teammate two cycles ahead.
        {"no teammate", {0, 0}, crowd, {}, 100, true, ""},
        // Nothing to predict from: no search (it would see the same ball for
        // every direction, one the teammate gets first), and no scan either.
        {"ball motion unknown", {0, 15}, {{20, 35}}, {{6, 21}}, 100, false, ""},
    };
    for (const Case& c : cases) {
        at_feet(c.me, 0);
        players(c.opps, c.mates);
        if (!c.ball_motion_known) a.world.ball.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
        a.update_var();
        if (c.name == std::string("free ball")) {
            ASSERT_EQ(opp_steps(100, 30), 35);
            ASSERT_EQ(opp_steps(100, 20), 29);
            ASSERT_GT(opp_steps(100, 20) - 1, mate_steps(100, 20));
        }
        Booking fallback = run([&] { return a.StrongKick(); });
        if (!c.ball_motion_known) expect_same(fallback, full_kick_towards(Vector(52.5, -32)), "no scan");
        testing::internal::CaptureStdout();
        Booking got = run([&] { return a.StrongForward(c.me + Vector(52.5, 0), c.power); });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.name;
        expect_same(got, fallback, c.name);
    }
}

TEST_F(StrongKicks, InTheNewerPlayStrongForwardKeepsTheBallBeforeItKicksBlind)
{
    // With nobody ahead the older play kicks blind; the newer one first
    // carries the ball on while nobody gets near it, then passes safely.
    enum Keep { DRIBBLE, SAFE_PASS };
    struct Case {
        const char* what;
        std::vector<Spot> opps;
        std::vector<Spot> mates;
        Keep keep;
    } cases[] = {
        {"nobody near", {{30, 20}}, {}, DRIBBLE},
        {"a crowd and a team-mate free a little back", {{5, -8}, {22, -3}, {14, -3}, {12, 9}}, {{-3, -14}}, SAFE_PASS},
    };
    for (const Case& c : cases) {
        for (int version : {6, 14}) {
            a.newer_kicks = version >= 8;
            at_feet(Vector(0, 0), 0);
            players(c.opps, c.mates);
            a.offside_x = 30;
            a.update_var();
            Booking blind = run([&] { return a.StrongKick(); });
            Booking keep = run([&] {
                return c.keep == DRIBBLE ? a.long_dribble() : a.SafePass(Vector(52.5, 0));
            });
            ASSERT_FALSE(keep.first == blind.first && keep.second == blind.second) << c.what;
            Booking got = run([&] { return a.StrongForward(Vector(52.5, 0), 100); });
            expect_same(got, version >= 8 ? keep : blind, std::string(c.what) + ", version " + std::to_string(version));
        }
    }
}

// --- StrongPass2 and ZelvaroDribble -----------------------------------------

TEST_F(StrongKicks, StrongPass2ChoosesTheQuickestLongPassNoOpponentReaches)
{
    struct Case {
        const char* name;
        std::vector<Spot> mates;
        std::vector<Spot> opps;
        Vector target;
        double offside_x;
        bool pass;
        double dir;
    } cases[] = {
        // 25 degrees would reach it in 8 cycles: too soon for a through pass.
        {"ten cycles or more", {{25, 10}}, {}, {52.5, 0}, 30, true, 0},
        {"tie to the + side", {{25, 11}, {25, -11}}, {}, {52.5, 0}, 30, true, 5},
        {"- side", {{25, -11}}, {}, {52.5, 0}, 30, true, -5},
        {"onside on the line", {{25, 10}}, {}, {52.5, 0}, 25, true, 0},
        {"offside", {{25, 10}}, {}, {52.5, 0}, 24.9, false, 0},
        // The opponent gets every quicker pass (10 cycles at 0 and 5 degrees).
        {"an opponent gets it", {{25, 10}}, {{40, -20}}, {52.5, 0}, 30, true, 45},
        // The opponent stands where no pass goes: outside the cone ahead it
        // does not matter, inside it stops every pass.
        {"cone clear", {{14, -26}}, {{28, 12}}, {0, -40}, 30, true, -55},
        {"cone occupied", {{14, -26}}, {{28, 7}}, {0, -40}, 30, false, 0},
    };
    for (const Case& c : cases) {
        at_feet(Vector(0, 0), 0);
        players(c.opps, c.mates);
        a.update_var();
        a.offside_x = c.offside_x;
        Booking want = c.pass ? kick(100, c.dir) : run([&] { return a.ZelvaroDribble(c.target, 100); });
        expect_same(run([&] { return a.StrongPass2(c.target, 100); }), want, c.name);
    }
}

TEST_F(StrongKicks, StrongPass2GivesWay)
{
    // An opponent in the cone: neither pass nor soft pass, a dribble.
    at_feet(Vector(0, 0), 0);
    players({{28, 7}}, {{14, -26}});
    a.update_var();
    Booking dribble = run([&] { return a.dribble_to(Vector(0, -40)); });
    EXPECT_NE(dribble.type, CMD_NONE);
    expect_same(run([&] { return a.StrongPass2(Vector(0, -40), 100); }), dribble, "cone");
}

TEST_F(StrongKicks, ZelvaroDribbleSearchesASoftPass)
{
    // A ball rolling forward at 0.6: power 30 reaches the teammate in 9
    // cycles, too soon; 25 in 10.
    struct Case {
        const char* name;
        Vector ball_vel;
        std::vector<Spot> opps;
        bool pass;
        double power, dir;
    } cases[] = {
        {"rolling ball", {0.6, 0}, {}, true, 25, 0},
        // At rest even power 30 moves the ball less than 1 m: no soft pass.
        {"resting ball", {0, 0}, {}, false, 0, 0},
        {"opponent ahead", {0.6, 0}, {{12, 2}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        at_feet(Vector(0, 0), 0, c.ball_vel);
        players(c.opps, {{20, 3}});
        a.update_var();
        Booking want = c.pass ? kick(c.power, c.dir) : run([&] { return a.dribble_to(Vector(52.5, 0)); });
        expect_same(run([&] { return a.ZelvaroDribble(Vector(52.5, 0), 100); }), want, c.name);
        // The power asked for does not enter the search.
        expect_same(run([&] { return a.ZelvaroDribble(Vector(52.5, 0), 7); }), want, c.name);
    }
}

// --- StrongClear ------------------------------------------------------------

TEST_F(StrongKicks, StrongClearKicksWhenTheOpponentsNeedMoreThanTenCycles)
{
    // Ball at (-30, -15). Straight ahead (0 degrees) keeps the ball on its
    // line, which counts as not towards the middle; the opponents need 16
    // cycles for it. Every direction towards the middle is rejected however
    // long the opponents need for it.
    struct Case {
        const char* name;
        double target_dir;
        bool search;
        double kicked;
    } cases[] = {
        {"ring 1", -30, true, 0},
        // Ring 1's best needs 10 cycles: not enough, ring 2 reaches 0.
        {"ring 2", -40, true, 0},
        // Ring 1 towards the middle would give 27 cycles at 60 degrees, but
        // only 0 is allowed there, and nothing beats 10 after it.
        {"middle", 30, false, 0},
    };
    for (const Case& c : cases) {
        at_feet(Vector(-30.5, -15), 0);
        if (c.target_dir == 30)
            players({{-12, -28}, {-10, -12}}, {});
        else
            players({{-12, -28}, {-18, -8}}, {});
        a.update_var();
        Vector target = a.world.self.pos + polar2vector(40, c.target_dir);
        Booking want = c.search ? kick(100, c.kicked) : full_kick_towards(Vector(52.5, -35));
        expect_same(run([&] { return a.StrongClear(target, 100); }), want, c.name);
    }
    ASSERT_EQ(opp_steps(100, 60), 27);
    ASSERT_EQ(opp_steps(100, 0), 6);
}

TEST_F(StrongKicks, StrongClearFallbackTargets)
{
    // Facing the own goal with a narrow view, no direction in sight moves the
    // ball forward: the fallback decides. An opponent close to the lane of
    // its first choice makes it change its mind.
    struct Case {
        Vector ball;
        std::vector<Spot> opps;
        Vector target;
    } cases[] = {
        {{-40, 25}, {}, {-52.5, 34}},       // out over the own goal line
        {{-40, -25}, {}, {-52.5, -34}},
        {{-40, 25}, {{-46, 29.3}}, {52.5, 45}},
        {{-40, 20}, {}, {52.5, 40}},        // not wider than 20: the middle rule
        {{-30, 10}, {}, {52.5, 30}},
        {{-30, 0}, {}, {52.5, 20}},         // y = 0 counts as the + side
        {{-30, -10}, {}, {52.5, -30}},
        {{-30, 10}, {{-15, 16}}, {20, 12.5}},
        {{-30, 28}, {}, {20, 30.5}},        // out wide: straight up the wing
        {{-30, 28}, {{-10, 29.5}}, {52.5, 48}},
        {{-30, 28}, {{-10, 31}}, {20, 30.5}},  // 5.8 degrees off the lane: kept
    };
    for (const Case& c : cases) {
        at_feet(c.ball + Vector(0.5, 0), 180);
        a.world.ball.pos = c.ball;  // exactly: the sign of y matters
        a.world.view_width = NARROW;
        players(c.opps, {});
        a.update_var();
        double s = c.ball.y >= 0 ? 1 : -1;
        Vector target = c.ball + Vector(30, s * 20);
        expect_same(run([&] { return a.StrongClear(target, 100); }), full_kick_towards(c.target),
                    std::to_string(c.ball.x) + "," + std::to_string(c.ball.y));
    }
}

// --- Dribbling --------------------------------------------------------------

TEST_F(StrongKicks, DribbleToForward)
{
    struct Case {
        Vector pos;
        double body;
        double dist;
        double len;   // expected push length
        double dir;   // expected absolute direction
    } cases[] = {
        {{0, 0}, 0, 6.25, 6.25, 0},
        {{0, 0}, 44.9, 6.25, 6.25, 0},
        {{0, 0}, -45, 6.25, 2, 0},       // not facing forward: a short push
        {{0, -34}, 60, 6.25, 2, 10},     // along a touch line: back into the field
        {{10, 33}, 0, 6.25, 6.25, -10},
        {{10, -33}, 0, 6.25, 6.25, 10},
        {{-10, 32.9}, 0, 6.25, 6.25, 0},  // own half: straight ahead
        {{10, 32.9}, 0, 6.25, 6.25, -30}, // other half: towards the goal, 30 degrees at most
        {{40, 5}, 0, 6.25, 6.25, vec_dir(Vector(12.5, -5))},
        {{0, 0}, 0, 40, 40, 0},          // the speed is capped
    };
    for (const Case& c : cases) {
        at_feet(c.pos, c.body);
        a.update_var();
        Vector point;
        double speed;
        a.dribble_to_forward(point, speed, c.dist);
        Vector want = c.pos + polar2vector(c.len, c.dir);
        EXPECT_NEAR(point.x, want.x, 1e-9) << c.pos.y << " " << c.body;
        EXPECT_NEAR(point.y, want.y, 1e-9) << c.pos.y << " " << c.body;
        EXPECT_DOUBLE_EQ(speed, std::fmin(a.speed_from_dist(c.len, 0.5), sp->ball_speed_max));
    }
    ASSERT_GT(a.speed_from_dist(40, 0.5), sp->ball_speed_max);
}

TEST_F(StrongKicks, DribbleGoesAsFarAsItStaysTheDribblers)
{
    // dribble_to pushes the ball along the line of dribble_to_forward (its
    // argument only aims the safe pass, and no team-mate is known here):
    // 14 m, else 10 m where the ball stays well ahead of the opponents, else
    // 6.25 m; 6.25 m too when the long one would leave the field.
    struct Case {
        const char* what;
        Vector me;
        std::vector<Spot> opps;
        double dist;
    } cases[] = {
        {"no opponent", {0, 0}, {}, 14},
        {"opponents far off the line", {0, 0}, {{10, 20}, {20, -25}}, 14},
        {"an opponent where the 14 m push rolls to", {0, 0}, {{26, 2}}, 10},
        {"an opponent close ahead", {0, 0}, {{7, 1}}, 6.25},
        {"near the goal line", {40, 0}, {}, 6.25},
    };
    for (const Case& c : cases) {
        players(c.opps, {});
        at_feet(c.me, 0);
        a.update_var();
        Vector point;
        double speed;
        a.dribble_to_forward(point, speed, c.dist);
        Booking push = run([&] { return a.multi_kick(point, speed); });
        expect_same(run([&] { return a.dribble_to(Vector(-50, 30)); }), push, c.what);
    }
}

}  // namespace

namespace {

TEST_F(StrongKicks, SafePassFindsTheTeammateWhoMeetsTheBallFurthestForward)
{
    // The carrier at (10, 0) facing the goal. A pass is safe when the
    // receiver gets the ball three cycles before any opponent could have it
    // in reach, onside, no more than 5 m back; of the safe ones, the
    // furthest forward meeting wins.
    const std::vector<Spot> wall = {{14, 0}, {14, 4}, {14, -4}};
    struct Case {
        const char* what;
        std::vector<Spot> opps;
        std::vector<Spot> mates;
        int receiver;  // index into mates, -1: no safe pass
    } cases[] = {
        {"a free team-mate square", wall, {{10, 14}}, 0},
        {"the further forward of two free team-mates", wall, {{10, 14}, {20, -16}}, 1},
        {"the only team-mate marked closely", {{19.5, 0}}, {{20, 0}}, -1},
        {"the only team-mate offside", wall, {{31, 16}}, -1},
        {"the only team-mate far back", wall, {{-4, 0}}, -1},
        {"nobody", wall, {}, -1},
    };
    for (const Case& c : cases) {
        players(c.opps, c.mates);
        at_feet(Vector(10, 0), 0);
        a.offside_x = 30;
        a.update_var();
        a.effector.reset();
        bool kicked = a.SafePass(Vector(52.5, 0));
        ASSERT_EQ(kicked, c.receiver >= 0) << c.what;
        if (!kicked) {
            EXPECT_EQ(a.effector.type, CMD_NONE) << c.what;
            continue;
        }
        ASSERT_EQ(a.effector.type, CMD_KICK) << c.what;
        double power = a.effector.first_arg, dir = a.effector.second_arg;
        int m;
        EXPECT_EQ(a.BallPlayerTo(a.world.test_kick(power, dir), a.world.teammates, 10, m), c.receiver) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(StrongKicks, InTheNewerPlayASafePassSendsTheBallAwayFromTheKicker)
{
    // A ball rolling past the carrier, a team-mate behind it, opponents
    // close in front. The older play's safe pass may be a kick that leaves
    // the ball at the kicker's own feet, to be played again next cycle; the
    // newer play's never is.
    struct Case {
        Vector ball_vel;
        Spot mate;
    } cases[] = {
        {{-1.2, 0.6}, {-4, -3}},
        {{-0.6, 1.2}, {-4, 3}},
        {{0.6, -1.2}, {0, 3}},
    };
    for (const Case& c : cases) {
        for (int version : {6, 14}) {
            a.newer_kicks = version >= 8;
            players({{2.5, 1.5}, {3, -3}, {6, 0}}, {c.mate});
            at_feet(Vector(0, 0), 0, c.ball_vel);
            a.offside_x = 30;
            a.update_var();
            a.effector.reset();
            bool kicked = a.SafePass(Vector(52.5, 0));
            std::string what = "ball velocity " + std::to_string(c.ball_vel.x) + " " + std::to_string(c.ball_vel.y) +
                               ", version " + std::to_string(version);
            if (version < 8) {
                ASSERT_TRUE(kicked) << what;
            }
            if (!kicked) continue;
            Ball r = a.world.test_kick(a.effector.first_arg, a.effector.second_arg);
            bool at_feet_still = vec_length(r.pos - a.world.self.pos) <= sp->kickable_area;
            EXPECT_EQ(at_feet_still, version < 8) << what;
        }
    }
}

}  // namespace
