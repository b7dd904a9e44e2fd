// Marking and delaying: who may be marked, when marking goes ahead, the
// marking point, and the last defender's delaying run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "team/formation_fixture.h"
#include "world/utility.h"

namespace {

// Role 3 watches a zone of 20 by 20 metres around its target in every
// situation.
class MarkTest : public FormationTest {
protected:
    // The base set-up has to run first: it gives every role, 3 included, default Left and Right
    // corners, so calling it afterwards would wipe the zone set here. The inherited TearDown
    // reloads the shipped rows.
    void SetUp() override
    {
        FormationTest::SetUp();
        // Every situation gets the same row, so the zone does not depend on which situation the
        // agent works out from the ball and the mode.
        for (int n = 0; n < Position::SITUATIONS; ++n)
            set_role(n, 3, Vector(0, 0), Vector(-52.5, -34), Vector(52.5, 34), Vector(-10, -10), Vector(10, 10));
    }
    // Writes the world model only. The agent keeps per-cycle copies, so call this before cycle()
    // or update_var(), or the skill decides from the old place.
    void me_at(Vector p, double body = 0)
    {
        a.world.self.pos = p;
        a.world.self.angle_body = body;
    }
    // Whatever the skill booked.
    Effector booked() const { return a.effector; }
    // The booking now equals the earlier one (up to rounding).
    void expect_booked(const Effector& earlier, const char* what) const
    {
        EXPECT_EQ(earlier.type, a.effector.type) << what;
        EXPECT_NEAR(earlier.first_arg, a.effector.first_arg, 1e-9) << what;
        EXPECT_NEAR(earlier.second_arg, a.effector.second_arg, 1e-9) << what;
    }
};

// The two flags are the answers expected of is_mark_on_restart(): kicker for opponent slot 4,
// beside the ball, and other for slot 7, farther away.
struct RestartCase {
    int mode;
    Side side;
    bool kicker;
    bool other;
};

TEST_F(MarkTest, TheKickerOfTheirRestartIsLeftAlone)
{
    // Slot 4 ends up 1 m from the ball and slot 7 about 10.3 m, so which of them is the kicker is
    // never in doubt.
    place_ball(Vector(11, 0), Vector(0, 0));
    place(a.world.opponents[4], Vector(10, 0));  // nearest to the ball: the kicker
    place(a.world.opponents[7], Vector(20, 5));
    // Before a kick-off and after a goal nobody may be marked. The other side's goal kick differs
    // from its free kick: there even the player nearest to the ball may be marked.
    const RestartCase cases[] = {
        {PM_BeforeKickOff, LEFT, false, false}, {PM_Goal_L, LEFT, false, false},
        {PM_Goal_R, RIGHT, false, false},       {PM_FreeKick_R, LEFT, false, true},
        {PM_FreeKick_R, RIGHT, true, true},     {PM_KickOff_L, RIGHT, false, true},
        {PM_KickIn_L, RIGHT, false, true},      {PM_CornerKick_R, LEFT, false, true},
        {PM_Offside_L, RIGHT, false, true},     {PM_CornerKick_L, LEFT, true, true},
        {PM_GoalKick_R, LEFT, true, true},      {PM_GoalKick_L, RIGHT, true, true},
        {PM_PlayOn, LEFT, true, true},          {PM_DropBall, RIGHT, true, true},
    };
    for (const RestartCase& c : cases) {
        a.world.play_mode = c.mode;
        a.side = c.side;
        EXPECT_EQ(a.is_mark_on_restart(4), c.kicker) << c.mode << " side " << c.side;
        EXPECT_EQ(a.is_mark_on_restart(7), c.other) << c.mode << " side " << c.side;
        // Slots -1 and 11 lie just outside 0 to 10 and must be refused in every mode, play-on
        // included, where both real slots are accepted.
        EXPECT_FALSE(a.is_mark_on_restart(-1));
        EXPECT_FALSE(a.is_mark_on_restart(11));
    }
    // Without a ball there is no telling who kicks.
    a.world.play_mode = PM_FreeKick_R;
    // The last row left the side at RIGHT, for which this free kick is the agent's own and slot 4
    // is accepted anyway. Only with LEFT does the unknown ball make the difference.
    a.side = LEFT;
    a.world.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    EXPECT_TRUE(a.is_mark_on_restart(4));
}

// base is the target handed to mark(), and role 3's zone reaches 10 m from it each way. Opponents
// and mates fill their slots from 0.
struct MarkCase {
    const char* what;
    int mode;
    Vector me;
    Vector base;
    Vector ball;
    std::vector<Vector> opponents;
    std::vector<Vector> mates;
    bool marks;
};

TEST_F(MarkTest, MarkingGoesAheadOnlyForAFreeOpponentInTheZone)
{
    // Far enough off that each opponent in the rows using it is nearer to the agent than to the
    // ball, so the rule tested with the ball at (7, 7) cannot decide them.
    const Vector far_ball(30, 30);
    // The zone moves with base: around (-10, 0) it spans x from -20 to 0, which leaves out an
    // opponent at x = 5. When the nearest opponent is the kicker, mark() does not turn to the next
    // one, although (8, -8) is in the zone. In the deep rows the danger at (-50, -8) is 8.4 m from
    // the goal's centre and the agent 12.5 m; an opponent at (-34, 5), 19.2 m away, is no danger.
    const MarkCase cases[] = {
        {"in the zone", PM_PlayOn, Vector(0, 0), Vector(0, 0), far_ball, {Vector(5, 5)}, {}, true},
        {"zone edges are outside", PM_PlayOn, Vector(0, 0), Vector(0, 0), far_ball, {Vector(10, 0)}, {}, false},
        {"outside the zone", PM_PlayOn, Vector(0, 0), Vector(-10, 0), far_ball, {Vector(5, 5)}, {}, false},
        {"outside the zone but near the goal", PM_PlayOn, Vector(-28, 0), Vector(0, 0), far_ball,
         {Vector(-36, 0)}, {}, true},
        {"nobody seen", PM_PlayOn, Vector(0, 0), Vector(0, 0), far_ball, {}, {}, false},
        {"a team-mate is nearer to it", PM_PlayOn, Vector(0, 0), Vector(0, 0), far_ball, {Vector(5, 5)},
         {Vector(6, 6)}, false},
        {"a team-mate farther from it", PM_PlayOn, Vector(0, 0), Vector(0, 0), far_ball, {Vector(5, 5)},
         {Vector(-20, 0)}, true},
        {"it is nearer to the ball than to me", PM_PlayOn, Vector(0, 0), Vector(0, 0), Vector(7, 7),
         {Vector(5, 5)}, {}, false},
        {"the nearest is the kicker of their free kick", PM_FreeKick_R, Vector(0, 0), Vector(0, 0), Vector(6, 5),
         {Vector(5, 5), Vector(8, -8)}, {}, false},
        {"their free kick, a receiver", PM_FreeKick_R, Vector(0, 0), Vector(0, 0), Vector(20, 5),
         {Vector(5, 5), Vector(19, 5)}, {}, true},
        {"before kick-off", PM_BeforeKickOff, Vector(0, 0), Vector(0, 0), far_ball, {Vector(5, 5)}, {}, false},
        // Deep: an opponent as near the own goal as the agent decides alone.
        {"deep, the danger uncovered: mark even a covered one outside the zone", PM_PlayOn, Vector(-40, 0),
         Vector(-20, 20), far_ball, {Vector(-38, 10), Vector(-50, -8)}, {Vector(-37, 12)}, true},
        {"deep, the danger covered by a team-mate", PM_PlayOn, Vector(-40, 0), Vector(-40, 0), far_ball,
         {Vector(-38, 5), Vector(-50, -8)}, {Vector(-49, -7)}, false},
        {"deep, no danger: the zone test decides", PM_PlayOn, Vector(-40, 0), Vector(-40, 0), far_ball,
         {Vector(-34, 5)}, {}, true},
        {"deep, no danger, covered", PM_PlayOn, Vector(-40, 0), Vector(-40, 0), far_ball, {Vector(-34, 5)},
         {Vector(-33, 6)}, false},
    };
    for (const MarkCase& c : cases) {
        // Rows differ in how many players they place, so without clearing all slots a row with one
        // opponent would inherit the second of the row before.
        for (Player& p : a.world.opponents) p = Player();
        for (Player& p : a.world.teammates) p = Player();
        for (size_t i = 0; i < c.opponents.size(); ++i) place(a.world.opponents[i], c.opponents[i], Vector(0, 0));
        for (size_t i = 0; i < c.mates.size(); ++i) place(a.world.teammates[i], c.mates[i], Vector(0, 0));
        me_at(c.me);
        cycle(c.mode, LEFT, c.ball);
        // Emptied so that the type checked below can only come from mark(): a refusal must book
        // nothing, and a success must have booked a command.
        a.effector.reset();
        EXPECT_EQ(a.mark(c.base), c.marks) << c.what;
        EXPECT_EQ(a.effector.type != CMD_NONE, c.marks) << c.what;
    }
}

// heading serves only to work out the expected turn; the skill itself sees opponent_body and the
// velocity. point is worked out by hand, and turns tells whether the agent is close enough to it
// to turn instead of dashing.
struct MarkToCase {
    const char* what;
    Vector opponent, opponent_vel;
    double opponent_body;  // UNKNOWN_ANGLE: unknown
    double heading;        // where its full dash goes
    Vector ball;
    Vector me;
    Vector point;  // the marking point
    bool turns;
};

TEST_F(MarkTest, MarkToTurnsAtTheMarkingPointAndDashesToItOtherwise)
{
    // The deep point lies 1.95 m from the plain one, split evenly between the axes: about 1.379 m
    // towards our goal line and as much towards the middle.
    const double k = (3.0 - 1.05) / std::sqrt(2.0);  // visible_distance and player_speed_max
    const Vector unknown(UNKNOWN_POS, UNKNOWN_POS);
    // The plain point is 1.5 m from the opponent's next position towards the ball: from (0, 0)
    // moving at 0.5 it is 0.5 + 1.5 = 2. Rows up to 0.5 m from the point turn; the one standing on
    // the plain point, 1.95 m from the deep one, dashes.
    const MarkToCase cases[] = {
        {"between the opponent and the ball", Vector(5, 0), Vector(0, 0), 90, 90, Vector(10, 0), Vector(6.5, 0.3),
         Vector(6.5, 0), true},
        {"far from the point", Vector(5, 0), Vector(0, 0), 90, 90, Vector(10, 0), Vector(0, 0), Vector(6.5, 0),
         false},
        {"where the opponent will be, heading its way", Vector(0, 0), Vector(0.5, 0), UNKNOWN_ANGLE, 0,
         Vector(10, 0), Vector(2, 0.2), Vector(2, 0), true},
        {"deep: goal-side and inwards", Vector(-30, 10), Vector(0, 0), -90, -90, Vector(-30, 20),
         Vector(-30 - k + 0.5, 11.5 - k), Vector(-30 - k, 11.5 - k), true},
        {"deep: the plain point is too far", Vector(-30, 10), Vector(0, 0), -90, -90, Vector(-30, 20),
         Vector(-30, 11.5), Vector(-30 - k, 11.5 - k), false},
        {"ball unknown: goal-side", Vector(0, 0), Vector(0, 0), 45, 45, unknown, Vector(-1.5, 0.2), Vector(-1.5, 0),
         true},
    };
    for (const MarkToCase& c : cases) {
        Player o;
        place(o, c.opponent, c.opponent_vel);
        o.angle_body = c.opponent_body;
        me_at(c.me, 0);
        a.world.ball.pos = c.ball;
        a.world.ball.vel = Vector(0, 0);
        cycle(PM_PlayOn, LEFT, c.ball);
        a.effector.reset();
        // Set after the reset and to something other than LOOK_BALL, so that the check below can
        // tell a narrowed view from an untouched one.
        a.effector.look = LOOK_SCAN;
        EXPECT_TRUE(a.mark_to(o, 70)) << c.what;
        Effector got = booked();

        // The skill's command is already copied, so the same effector can take the expected one.
        // The look is checked after this, which relies on neither the reset nor the expected
        // command changing it.
        a.effector.reset();
        if (c.turns) {
            // Facing where the opponent would be after a full dash.
            Vector s = polar2vector(100 * 0.006, c.heading);
            // The body is at 0, so the direction to face is also the angle to turn. In the first
            // row s is (0, 0.6), and (6.5, 0) + s - (6.5, 0.3) = (0, 0.3) gives 90 degrees.
            a.effector.set(CMD_TURN, a.turn_dir0(normalize_angle(vec_dir(c.point + s - c.me))));
        } else {
            a.dash_to(c.point, 70);
        }
        expect_booked(got, c.what);
        // Within sight distance of the opponent the view narrows on the ball.
        EXPECT_EQ(a.effector.look, vec_length(c.opponent - c.me) < 3 ? LOOK_BALL : LOOK_SCAN) << c.what;
    }
}

// target is read only where delays is true; the other rows fill it with the unknown position.
struct DelayCase {
    const char* what;
    Vector me;
    Vector ball, ball_vel;
    std::vector<Vector> opponents;
    std::vector<Vector> mates;
    bool delays;
    Vector target;
};

TEST_F(MarkTest, DelayRunsOnlyForTheLastDefenderBeatenByTheBall)
{
    // One team-mate deeper than the agent at x = -30, here the one at -50, still leaves it the
    // last defender; a second one at -40 does not.
    const std::vector<Vector> behind = {Vector(-50, 0), Vector(-20, 5), Vector(-10, -5)};
    const Vector none(UNKNOWN_POS, UNKNOWN_POS);
    // The first two rows differ only in the agent's y. At 0 the attacker at y = 5 is wider, and
    // the agent drops 10 m straight back; at 8 the agent is the wider one and makes for about
    // (-36.93, 3.37).
    const DelayCase cases[] = {
        {"falls back: the attacker is wider and the ball near", Vector(-30, 0), Vector(-34, 4), Vector(-0.5, 0),
         {Vector(-35, 5)}, behind, true, Vector(-40, 0)},
        {"steps in 3 m goal-side of the ball", Vector(-30, 8), Vector(-34, 4), Vector(-0.5, 0), {Vector(-35, 5)},
         behind, true, Vector(-34, 4) + polar2vector(3, vec_dir(Vector(-52.5, 0) - Vector(-34, 4)))},
        {"not the last defender", Vector(-30, 0), Vector(-34, 4), Vector(-0.5, 0), {Vector(-35, 5)},
         {Vector(-50, 0), Vector(-40, 0)}, false, none},
        {"no opponent seen", Vector(-30, 0), Vector(-34, 4), Vector(-0.5, 0), {}, behind, false, none},
        {"the attacker is not past me", Vector(-30, 0), Vector(-20, 4), Vector(-0.5, 0), {Vector(-21, 5)}, behind,
         false, none},
        {"I reach the ball first", Vector(-30, 0), Vector(-31, 1), Vector(0, 0), {Vector(-40, 10)}, behind, false,
         none},
    };
    for (const DelayCase& c : cases) {
        for (Player& p : a.world.opponents) p = Player();
        for (Player& p : a.world.teammates) p = Player();
        for (size_t i = 0; i < c.opponents.size(); ++i) place(a.world.opponents[i], c.opponents[i], Vector(0, 0));
        for (size_t i = 0; i < c.mates.size(); ++i) place(a.world.teammates[i], c.mates[i], Vector(0, 0));
        me_at(c.me, 180);
        // Done by hand rather than through cycle(), which would put the ball down at rest and lose
        // the velocity these rows need.
        place_ball(c.ball, c.ball_vel);
        a.world.play_mode = PM_PlayOn;
        a.update_var();
        a.effector.reset();
        bool got = a.delay();
        Effector cmd = booked();
        EXPECT_EQ(got, c.delays) << c.what;
        if (!c.delays) {
            EXPECT_EQ(a.effector.type, CMD_NONE) << c.what;
            continue;
        }
        // Nothing in the world has changed since update_var(), so dash_to() and dash_power() work
        // from the same state as delay() did and the two bookings can be compared.
        a.effector.reset();
        a.dash_to(c.target, a.ball_vel, a.dash_power(35, 100));
        expect_booked(cmd, c.what);
    }
}

}  // namespace
