// Dashing and movement: the stamina budget, the trimmed dash, one step of a
// run to a point, the backward walk, and steering around a blocking player.
#include <cmath>

#include "param/serverparam.h"
#include "skills/skill_fixture.h"
#include "world/utility.h"

namespace {

const double EPS = 1e-9;

// Shipped parameters: a full dash pushes 0.6 m, the reach is 1.085 m
// (1.2 m for the goalkeeper), player_size 0.3; dash power in [-100, 100], as
// on a server that lets players dash backwards (the shipped file says 0).
class Dash : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        sp->minpower = -100;
    }
    // A still body at `pos` facing `dir`, copies refreshed.
    void stand(Vector pos, double dir)
    {
        a.world.self.pos = pos;
        a.world.self.vel = Vector(0, 0);
        a.world.self.angle_body = dir;
        a.update_var();
    }
    void expect_booked(CommandType type, double arg)
    {
        EXPECT_EQ(a.effector.type, type);
        EXPECT_NEAR(a.effector.first_arg, arg, 1e-6);
    }
    double asin_deg(double x) { return std::asin(x) * RAD2DEG; }
    void clear_players()
    {
        a.effector.reset();
        for (Player& p : a.world.teammates) p.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
        for (Player& p : a.world.opponents) p.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    }
};

TEST_F(Dash, DashPowerSpendsOnlyTheStaminaAboveTheEffortThreshold)
{
    sp->stamina_max = 3500;
    sp->effort_dec_thr = 0.3;  // keeps 1050
    struct Case {
        double min_power, max_power, stamina, power;
    };
    const Case cases[] = {
        {35, 100, 3000, 100}, {35, 100, 1100, 50}, {35, 100, 1000, 35}, {35, 100, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        a.world.stamina = c.stamina;
        testing::internal::CaptureStderr();
        EXPECT_NEAR(a.dash_power(c.min_power, c.max_power), c.power, EPS);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Swapped bounds: reported once, same result.
        testing::internal::CaptureStderr();
        EXPECT_NEAR(a.dash_power(c.max_power, c.min_power), c.power, EPS);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "dash_power(min_power <--> max_power)\n");
    }
}

// The body at the origin facing 30 degrees: a full dash ends at 0.6 m along
// the heading. `along` and `beside` place the target relative to that line.
TEST_F(Dash, DPowerStopsTheDashLevelWithANearTarget)
{
    struct Case {
        const char* name;
        double along, beside, power, stamina;
        bool goalie;
        double expected;
    };
    const double h = std::sqrt(1.15 * 1.15 - 0.09);  // 1.15 m from both ends
    const Case cases[] = {
        {"far target: full power", 20, 0, 100, 4000, false, 100},
        {"power above the limit", 20, 0, 150, 4000, false, 100},
        {"power cut by the stamina", 20, 0, 100, 40, false, 40},
        {"backward power clamped", -20, 0, -150, 4000, false, -100},
        {"backward power cut by the stamina", -20, 0, -100, 60, false, -30},
        {"target beside the dash", 0.3, 0.2, 100, 4000, false, 50},
        {"target beside the other side", 0.45, -0.5, 100, 4000, false, 75},
        {"target behind a backward dash", -0.3, 0.2, -100, 4000, false, -50},
        {"nearest point beyond the dash end", 0.9, 0.1, 100, 4000, false, 100},
        {"nearest point behind the start", -0.2, 0.1, 100, 4000, false, 100},
        {"out of a field player's reach", 0.3, h, 100, 4000, false, 100},
        {"within the goalkeeper's reach", 0.3, h, 100, 4000, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand(Vector(0, 0), 30);
        a.goalie = c.goalie;
        a.world.stamina = c.stamina;
        Vector target = polar2vector(c.along, 30) + polar2vector(c.beside, 120);
        EXPECT_NEAR(a.DPower(target, c.power), c.expected, 1e-6);
    }
}

TEST_F(Dash, DPowerStartsFromTheDriftedPosition)
{
    stand(Vector(0, 0), 30);
    a.my_vel = polar2vector(0.2, 30);
    // Level with the target after 0.3 m, of which the drift gives 0.2.
    EXPECT_NEAR(a.DPower(polar2vector(0.3, 30) + polar2vector(0.2, 120), 100), 0.1 / 0.006, 1e-6);
}

// Dashes along the field's axes are trimmed like any other: a player facing
// exactly +x (as after a move) stops level with a near target.
TEST_F(Dash, DPowerTrimsAlongTheAxesToo)
{
    stand(Vector(0, 0), 0);
    EXPECT_NEAR(a.DPower(Vector(0.3, 0.2), 100), 50, 1e-6);
    stand(Vector(10, 0), 90);
    EXPECT_NEAR(a.DPower(Vector(10.2, 0.3), 100), 50, 1e-6);
    stand(Vector(0, 0), 180);
    EXPECT_NEAR(a.DPower(Vector(-0.3, 0.2), -100), -100, 1e-6);  // behind the start: untouched
    EXPECT_NEAR(a.DPower(Vector(0.3, 0.2), -100), -50, 1e-6);
}

TEST_F(Dash, DashTo0DashesAlongTheHeadingAndTurnsOtherwise)
{
    stand(Vector(0, 0), 0);
    EXPECT_TRUE(a.dash_to0(Vector(10, 0.5), 80));
    expect_booked(CMD_DASH, 80);

    a.effector.reset();
    EXPECT_TRUE(a.dash_to0(Vector(0, 10), 80));
    expect_booked(CMD_TURN, 90);

    // A near target is within reach off the heading already.
    a.effector.reset();
    EXPECT_TRUE(a.dash_to0(Vector(0.5, 0.5), 80));
    EXPECT_EQ(a.effector.type, CMD_DASH);
}

// The ball straight ahead; the target at `target_dir`, the ball at
// `ball_dir` (relative to the body facing 0); a wide angle between them
// makes the player walk backwards.
TEST_F(Dash, DashToWalksBackwardsWhenTurningWouldLoseTheBall)
{
    struct Case {
        const char* name;
        ViewWidth view;
        double target_dir, ball_dir, power;
        CommandType type;
        double arg;
    };
    const Case cases[] = {
        {"normal view, target behind: dash backwards", NORMAL, 180, 0, 80, CMD_DASH, -80},
        {"power beyond minpower", NORMAL, 180, 0, 150, CMD_DASH, -100},
        {"normal view, back not yet towards the target", NORMAL, 150, 0, 80, CMD_TURN, -30},
        {"normal view, within the limit: turn to face", NORMAL, 120, 0, 80, CMD_TURN, 120},
        {"narrow view, beyond its limit", NARROW, 120, 0, 80, CMD_TURN, -60},
        {"narrow view, within its limit", NARROW, 100, 0, 80, CMD_TURN, 100},
        {"wide view, within its limit", WIDE, 170, 0, 80, CMD_TURN, 170},
        {"back within 10 degrees of the target", WIDE, -175, 5, 80, CMD_DASH, -80},
        // The angle between target and ball is taken without normalising.
        {"across the back line", NORMAL, 176, -176, 80, CMD_DASH, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.effector.reset();
        a.world.view_width = c.view;
        stand(Vector(0, 0), 0);
        a.ball_pos = polar2vector(10, c.ball_dir);
        EXPECT_TRUE(a.dash_to(polar2vector(20, c.target_dir), c.power));
        expect_booked(c.type, c.arg);
    }

    // Where dashes stop at zero power, the player turns to the target instead.
    sp->minpower = 0;
    a.effector.reset();
    stand(Vector(0, 0), 0);
    a.ball_pos = polar2vector(10, 0);
    EXPECT_TRUE(a.dash_to(polar2vector(20, 180), 80));
    expect_booked(CMD_TURN, 180);
}

TEST_F(Dash, GetObstacleFindsTheNearestPlayerOnThePath)
{
    struct Case {
        const char* name;
        Vector to, p1, p2;
        Vector expected;
    };
    const Vector none(UNKNOWN_POS, UNKNOWN_POS);
    const Case cases[] = {
        {"on the path", Vector(10, 0), Vector(3, 0.5), none, Vector(3, 0.5)},
        {"at the path's width", Vector(10, 0), Vector(3, -0.6), none, Vector(3, -0.6)},
        {"off the path", Vector(10, 0), Vector(3, 0.7), none, none},
        {"5 metres away", Vector(10, 0), Vector(5, 0), none, none},
        {"behind the start", Vector(10, 0), Vector(-1, 0), none, none},
        {"beyond the end", Vector(2, 0), Vector(3, 0), none, none},
        {"the nearer of two", Vector(10, 0), Vector(4, 0), Vector(2, 0.3), Vector(2, 0.3)},
        {"unknown positions", Vector(10, 0), none, none, none},
        // Reported in the frame turned about the start so that the path runs
        // along +x: here a path northwards from the origin.
        {"turned path", Vector(0, 10), Vector(0.3, 4), none, Vector(4, -0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player players[3];
        players[0].pos = c.p1;
        players[2].pos = c.p2;
        Vector o = a.get_obstacle(Vector(0, 0), c.to, players, 3);
        EXPECT_NEAR(o.x, c.expected.x, 1e-9);
        EXPECT_NEAR(o.y, c.expected.y, 1e-9);
    }
    // Only the first `count` slots are searched.
    Player players[2];
    players[1].pos = Vector(2, 0);
    EXPECT_EQ(a.get_obstacle(Vector(0, 0), Vector(10, 0), players, 1).x, UNKNOWN_POS);
}

TEST_F(Dash, MustDodgeSeesTeamMatesAndOpponents)
{
    stand(Vector(0, 0), 0);
    EXPECT_FALSE(a.must_dodge(Vector(0, 0), Vector(10, 0)));
    place(a.world.teammates[9], Vector(3, 0));
    EXPECT_TRUE(a.must_dodge(Vector(0, 0), Vector(10, 0)));
    a.world.teammates[9].pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    place(a.world.opponents[10], Vector(3, 0));
    EXPECT_TRUE(a.must_dodge(Vector(0, 0), Vector(10, 0)));
}

// The body at the origin facing +x, running to (10, 0).
TEST_F(Dash, DodgePassesTheBlockerOnTheFarSide)
{
    struct Case {
        const char* name;
        Vector mate, opponent;
        double body;
        CommandType type;
        double arg;
    };
    const Vector none(UNKNOWN_POS, UNKNOWN_POS);
    const double pass3 = std::asin(0.6 / 3) * RAD2DEG;  // two body radii at 3 m
    const double pass2 = std::asin(0.6 / std::sqrt(4.09)) * RAD2DEG;
    const Case cases[] = {
        {"on the path: passed on the positive side", none, Vector(3, 0), 0, CMD_TURN, pass3},
        {"on the positive side: passed below", none, Vector(2, 0.3), 0, CMD_TURN, -pass2},
        {"on the negative side: passed above", Vector(2, -0.3), none, 0, CMD_TURN, pass2},
        {"the nearer of a team-mate and an opponent", Vector(2, 0.3), Vector(3, -0.3), 0, CMD_TURN,
         -pass2},
        {"touching: passed at right angles", none, Vector(0.2, 0), 0, CMD_TURN, 90},
        {"already heading past it: dash", none, Vector(3, 0), pass3, CMD_DASH, 80},
        {"heading wider past it: dash on", none, Vector(3, 0), 20, CMD_DASH, 80},
        {"heading past it too far off the path: turn", none, Vector(3, 0), 60, CMD_TURN, pass3 - 60},
        {"heading near the path but into it: turn", none, Vector(3, 0.5), 2, CMD_TURN,
         -std::asin(0.6 / std::sqrt(9.25)) * RAD2DEG - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_players();
        stand(Vector(0, 0), c.body);
        if (c.mate.x != UNKNOWN_POS) place(a.world.teammates[0], c.mate);
        if (c.opponent.x != UNKNOWN_POS) place(a.world.opponents[0], c.opponent);
        EXPECT_TRUE(a.dodge(Vector(0, 0), Vector(10, 0), -80));  // the power's size counts
        expect_booked(c.type, c.arg);
    }

    clear_players();
    stand(Vector(0, 0), 0);
    EXPECT_FALSE(a.dodge(Vector(0, 0), Vector(10, 0), 80));
    EXPECT_EQ(a.effector.type, CMD_NONE);
}

TEST_F(Dash, RunningToAPointStepsAroundABlocker)
{
    stand(Vector(0, 0), 0);
    place(a.world.opponents[4], Vector(3, 0));
    EXPECT_TRUE(a.dash_to0(Vector(10, 0), 80));
    expect_booked(CMD_TURN, asin_deg(0.2));

    // The same on the backward walk.
    a.effector.reset();
    a.ball_pos = Vector(-10, 0);
    EXPECT_TRUE(a.dash_to(Vector(10, 0), 80));
    expect_booked(CMD_TURN, asin_deg(0.2));
}

}  // namespace
