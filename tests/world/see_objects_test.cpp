#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/test_params.h"
#include "world/seen.h"
#include "world/worldmodel.h"

namespace {

const double K = 0.017453292519943295;

// Where a ball or player seen at 10.0 straight ahead of an agent at the
// origin facing +x is estimated: the centre of the box spanned by the
// distance interval and the direction interval of +-1 degree.
const double AHEAD_X = 9.98593;

class SeeObjects : public ::testing::Test {
protected:
    WorldModel wm;

    void SetUp() override
    {
        use_default_params();
        fresh();
    }

    // A new world model with the agent at the origin facing +x.
    void fresh()
    {
        wm = WorldModel();
        wm.init(LEFT, "alpha", 2);
        pose(Vector(0, 0), 0, 0);
    }

    void pose(Vector pos, double body, double neck)
    {
        wm.self.pos = pos;
        wm.self.pos_err = Vector(0, 0);
        wm.self.vel = Vector(0, 0);
        wm.self.angle_body = body;
        wm.self.angle_body_err = 0;
        wm.self.angle_neck = neck;
        wm.self.angle_neck_err = 0;
    }

    // Parses the objects and runs phase 3 on them, with the own pose as the
    // test has set it.
    void see(const std::string& objects, int time = 1)
    {
        std::string msg = "(see " + std::to_string(time) + " " + objects + ")";
        char buf[4096];
        ASSERT_LT(msg.size(), sizeof buf);
        std::memcpy(buf, msg.c_str(), msg.size() + 1);
        SeenObjects seen;
        ASSERT_TRUE(wm.parse_see(buf, seen)) << objects;
        wm.update_seen_objects(seen);
    }
};

}  // namespace

// The ball lands at the seen distance in the face direction (body plus neck)
// from the own position; its box adds the own position's box.
TEST_F(SeeObjects, BallEstimateIsRelativeToOwnPoseAndFace)
{
    struct Case {
        Vector self_pos;
        double body, neck;
        const char* ball;
        double abs_dir;  // expected absolute direction of the ball
    } cases[] = {
        {Vector(0, 0), 0, 0, "((b) 10 0)", 0},
        {Vector(10, 5), 30, 60, "((b) 10 0)", 90},
        {Vector(-20, 7), -60, -30, "((b) 10 45)", -44.5},
        {Vector(3, -4), 170, 20, "((b) 10 -30)", 159.5},
    };
    for (const Case& c : cases) {
        pose(c.self_pos, c.body, c.neck);
        see(c.ball);
        EXPECT_NEAR(wm.ball.pos.x, c.self_pos.x + 9.986652 * std::cos(c.abs_dir * K), 0.02)
            << c.ball << " face " << c.body + c.neck;
        EXPECT_NEAR(wm.ball.pos.y, c.self_pos.y + 9.986652 * std::sin(c.abs_dir * K), 0.02)
            << c.ball << " face " << c.body + c.neck;
        EXPECT_EQ(wm.ball.unseen_count, 0);
    }

    // Facing +y, the +-1 degree direction spreads the ball along x, the
    // distance interval along y; each half-width grows by the own one.
    pose(Vector(10, 5), 30, 60);
    wm.self.pos_err = Vector(0.3, 0.4);
    see("((b) 10 0)");
    EXPECT_NEAR(wm.ball.pos_err.x, 0.18300 + 0.3, 1e-4);
    EXPECT_NEAR(wm.ball.pos_err.y, 0.49964 + 0.4, 1e-4);
}

// The changes give the velocity relative to the own one: the distance change
// along the line of sight, the direction change across it.
TEST_F(SeeObjects, BallVelocityFromChanges)
{
    // radial 0.5 * 9.986652 / 10 per cycle; across it 2 degrees at ~9.986 m
    const double radial = 0.5 * AHEAD_X * 9.986652 / 10 / 9.986652;
    const double across = AHEAD_X * 2 * K;

    wm.self.vel = Vector(0.2, 0);
    see("((b) 10 0 0.5 2)");
    EXPECT_NEAR(wm.ball.vel.x, 0.2 + radial, 1e-4);
    EXPECT_NEAR(wm.ball.vel.y, across, 1e-4);
    EXPECT_NEAR(wm.ball.vel_err.x, 0.22857, 1e-4);
    EXPECT_NEAR(wm.ball.vel_err.y, 0.03825, 1e-4);

    // The same sight with the face turned to +y.
    pose(Vector(0, 0), 90, 0);
    wm.self.vel = Vector(0.2, 0);
    see("((b) 10 0 0.5 2)");
    EXPECT_NEAR(wm.ball.vel.x, 0.2 - across, 1e-4);
    EXPECT_NEAR(wm.ball.vel.y, radial, 1e-4);
    EXPECT_NEAR(wm.ball.vel_err.x, 0.03825, 1e-4);
    EXPECT_NEAR(wm.ball.vel_err.y, 0.22857, 1e-4);
}

// Without changes the position is renewed and the velocity left as
// predicted where the ball lies where the model moved it; with the direction
// only nothing is estimated, but the ball counts as seen.
TEST_F(SeeObjects, BallSeenWithoutChangesOrByDirectionOnly)
{
    wm.ball.pos = Vector(AHEAD_X + 0.3, 0.1);
    wm.ball.pos_err = Vector(0.2, 0.2);
    wm.ball.vel = Vector(1, 0);
    wm.ball.vel_err = Vector(0.1, 0.1);
    wm.ball.unseen_count = 3;
    see("((b) 10 0)");
    EXPECT_NEAR(wm.ball.pos.x, AHEAD_X, 1e-4);
    EXPECT_EQ(wm.ball.vel.x, 1);
    EXPECT_EQ(wm.ball.vel.y, 0);
    EXPECT_EQ(wm.ball.vel_err.x, 0.1);
    EXPECT_EQ(wm.ball.unseen_count, 0);

    wm.ball.pos = Vector(30, 30);
    wm.ball.pos_err = Vector(2, 2);
    wm.ball.unseen_count = 3;
    see("((b) 40)");
    EXPECT_EQ(wm.ball.pos.x, 30);
    EXPECT_EQ(wm.ball.pos.y, 30);
    EXPECT_EQ(wm.ball.pos_err.x, 2);
    EXPECT_EQ(wm.ball.vel.x, 1);
    EXPECT_EQ(wm.ball.unseen_count, 0);
}

// A ball seen without changes far from where the model moved it was kicked
// or placed by something the model did not know of: its velocity is worked
// out from the last sighting, or unknown where that is too old or too far.
// Seen close, where the distances are fine, the velocity's box holds the
// true one.
TEST_F(SeeObjects, BallSeenWithoutChangesAwayFromThePredictionTakesItsVelocityFromTheSightings)
{
    use_shipped_params();
    const double d = sp->ball_decay;
    struct Case {
        const char* before;  // the previous sighting, "" none
        int before_time;
        bool known;
        double vel_x;  // the true velocity now
    } cases[] = {
        {"((b) 1 0)", 9, true, 0.5 * d},
        {"((b) 0.5 0)", 8, true, 1 / (1 + d) * d * d},
        {"((b) 1.5 0)", 9, true, 0},
        {"((b) 21.5 0)", 9, false, 0},  // too far for one cycle's flight
        {"((b) 1 0)", 5, false, 0},     // too old
        {"", 0, false, 0},
    };
    for (const Case& c : cases) {
        fresh();
        if (c.before[0] != '\0') see(c.before, c.before_time);
        // The model still believes in an old flight elsewhere.
        wm.ball.pos = Vector(30, 30);
        wm.ball.pos_err = Vector(0.1, 0.1);
        wm.ball.vel = Vector(1, 0);
        wm.ball.vel_err = Vector(0, 0);
        see("((b) 1.5 0)", 10);
        EXPECT_NEAR(wm.ball.pos.x, 1.5, 0.1) << c.before;
        ASSERT_EQ(wm.ball.known_vel(), c.known) << c.before;
        if (!c.known) continue;
        EXPECT_NEAR(wm.ball.vel.x, c.vel_x, wm.ball.vel_err.x) << c.before;
        EXPECT_NEAR(wm.ball.vel.y, 0, wm.ball.vel_err.y + 1e-9) << c.before;
        EXPECT_LT(wm.ball.vel_err.x, 0.2) << c.before;
    }
}

namespace {

// An object not seen, at (x, y) from an agent at the origin.
struct LossCase {
    double x, y;
    double body, neck;
    ViewWidth view;
    int unseen_before;
    bool ball_lost, player_lost;
};

const double T30 = std::tan(30 * K), T50 = std::tan(50 * K), T17 = std::tan(17 * K);

const LossCase LOSS_CASES[] = {
    // close enough to be shown whatever the direction
    {-2.7, 0, 0, 0, NORMAL, 0, true, false},
    {-2.5, 0, 0, 0, NORMAL, 0, true, false},
    {0, -2.4, 0, 0, NORMAL, 0, true, true},
    {-2.8, 0, 0, 0, NORMAL, 0, false, false},
    // in the view cone: narrow 18, normal 36, wide 72 degrees off the face
    {2.8, 0, 0, 0, NORMAL, 0, true, true},
    {10, 10 * T17, 0, 0, NARROW, 0, true, true},
    {10, 10 * T30, 0, 0, NARROW, 0, false, false},
    {10, 10 * T30, 0, 0, NORMAL, 0, true, true},
    {10, -10 * T50, 0, 0, NORMAL, 0, false, false},
    {10, -10 * T50, 0, 0, WIDE, 0, true, true},
    {-10, 0, 0, 0, WIDE, 0, false, false},
    // the face is body plus neck
    {0, 10, 90, 0, NORMAL, 0, true, true},
    {0, 10, 60, 30, NORMAL, 0, true, true},
    {10, 0, 60, 30, NORMAL, 0, false, false},
    {-10, 1, 170, 20, NORMAL, 0, true, true},
    // an unknown view width never loses by direction
    {10, 0, 0, 0, static_cast<ViewWidth>(3), 0, false, false},
    // the sixth message in a row without it loses it anywhere
    {-30, 0, 0, 0, NORMAL, 4, false, false},
    {-30, 0, 0, 0, NORMAL, 5, true, true},
};

}  // namespace

TEST_F(SeeObjects, UnseenObjectsAreLostWhenTheyShouldHaveBeenSeen)
{
    for (const LossCase& c : LOSS_CASES) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ") face "
                                        << c.body + c.neck << " view " << c.view << " unseen "
                                        << c.unseen_before);
        fresh();
        pose(Vector(0, 0), c.body, c.neck);
        wm.view_width = c.view;
        wm.ball.pos = Vector(c.x, c.y);
        wm.ball.pos_err = Vector(0.5, 0.5);
        wm.ball.vel = Vector(0.1, 0);
        wm.ball.unseen_count = c.unseen_before;
        Player& mate = wm.teammates[3];
        mate.unum = 6;
        mate.is_goalie = true;
        mate.pos = Vector(c.x, c.y);
        mate.pos_err = Vector(0.5, 0.5);
        mate.vel = Vector(0.1, 0);
        mate.angle_body = 45;
        mate.angle_neck = 50;
        mate.unseen_count = c.unseen_before;

        see("");

        EXPECT_EQ(wm.ball.unseen_count, c.unseen_before + 1);
        EXPECT_EQ(!wm.ball.known_pos(), c.ball_lost);
        EXPECT_EQ(!wm.ball.known_vel(), c.ball_lost);
        EXPECT_EQ(wm.ball.pos_err.x, 0.5);

        EXPECT_EQ(mate.unseen_count, c.unseen_before + 1);
        EXPECT_EQ(!mate.known_pos(), c.player_lost);
        EXPECT_EQ(!mate.known_vel(), c.player_lost);
        EXPECT_EQ(mate.angle_body, c.player_lost ? -360 : 45);
        EXPECT_EQ(mate.angle_neck, c.player_lost ? -360 : 50);
        EXPECT_EQ(mate.unum, 6);
        EXPECT_TRUE(mate.is_goalie);
        EXPECT_EQ(mate.pos_err.x, 0.5);
    }
}

namespace {

constexpr double UNKNOWN = -1;  // slot without a position

struct SlotSpec {
    int unum;
    double off;  // distance from the seen player's estimate, UNKNOWN for none
};

struct MatchCase {
    const char* name;
    const char* seen;      // one team-mate, seen at 10.0 straight ahead
    SlotSpec slots[10];    // team-mate slots; unlisted ones are empty
    int expected_slot;     // -1 when the player is dropped
    int expected_unum;     // the chosen slot's number afterwards
};

const MatchCase MATCH_CASES[] = {
    {"unnumbered: nearest within 5 m",
     "((p \"alpha\") 10 0)",
     {{0, UNKNOWN}, {0, 4}, {0, 3}},
     2, 0},
    {"unnumbered: empty slot before nearest beyond 5 m",
     "((p \"alpha\") 10 0)",
     {{0, 6}, {0, UNKNOWN}, {0, 7}},
     1, 0},
    {"unnumbered: nearest at any distance when no slot is empty",
     "((p \"alpha\") 10 0)",
     {{0, 8}, {0, 9}, {0, 8}, {0, 7}, {0, 6}, {0, 8}, {0, 9}, {0, 20}, {0, 30}, {0, 40}},
     4, 0},
    {"unnumbered: slot numbers do not matter",
     "((p \"alpha\") 10 0)",
     {{0, UNKNOWN}, {5, 1}, {0, 3}},
     1, 5},
    {"numbered: exact number before a nearer slot",
     "((p \"alpha\" 9) 10 0)",
     {{0, 1}, {9, 40}},
     1, 9},
    {"numbered: exact number on a slot without position",
     "((p \"alpha\" 9) 10 0)",
     {{0, 1}, {0, UNKNOWN}, {9, UNKNOWN}},
     2, 9},
    {"numbered: nearby numberless slot before the empty one",
     "((p \"alpha\" 9) 10 0)",
     {{0, UNKNOWN}, {0, 3}},
     1, 9},
    {"numbered: slots of other numbers are passed over",
     "((p \"alpha\" 9) 10 0)",
     {{3, 1}, {4, UNKNOWN}, {0, UNKNOWN}},
     2, 9},
    {"numbered: numberless slot far away when nothing else is left",
     "((p \"alpha\" 9) 10 0)",
     {{1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {10, 1}, {11, 1}, {0, 50}},
     9, 9},
    {"numbered: dropped when every slot has another number",
     "((p \"alpha\" 9) 10 0)",
     {{1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {10, 1}, {11, 1}, {2, UNKNOWN}},
     -1, 0},
};

}  // namespace

TEST_F(SeeObjects, SeenPlayersAreMatchedToSlots)
{
    for (const MatchCase& c : MATCH_CASES) {
        SCOPED_TRACE(c.name);
        fresh();
        for (int i = 0; i < 10; ++i) {
            Player& s = wm.teammates[i];
            s.unum = c.slots[i].unum;
            // Known slots lie off the estimate across the line of sight;
            // an offset of 0 (an unlisted slot) means empty, as UNKNOWN does.
            if (c.slots[i].off != UNKNOWN && c.slots[i].off != 0)
                s.pos = Vector(AHEAD_X, (i % 2 ? 1 : -1) * c.slots[i].off);
        }
        see(c.seen);
        for (int i = 0; i < 10; ++i) {
            const Player& s = wm.teammates[i];
            if (i == c.expected_slot) {
                EXPECT_EQ(s.unseen_count, 0) << "slot " << i;
                EXPECT_NEAR(s.pos.x, AHEAD_X, 1e-4) << "slot " << i;
                EXPECT_NEAR(s.pos.y, 0, 1e-4) << "slot " << i;
                EXPECT_EQ(s.unum, c.expected_unum) << "slot " << i;
            } else {
                EXPECT_EQ(s.unseen_count, 1) << "slot " << i;
                EXPECT_EQ(s.unum, c.slots[i].unum) << "slot " << i;
            }
        }
        for (int i = 0; i < 11; ++i) EXPECT_EQ(wm.opponents[i].unseen_count, 1);
    }
}

// A first sighting takes the first empty slot and binds it to the number;
// later sightings find it by the number wherever it is.
TEST_F(SeeObjects, NumberedOpponentKeepsItsSlot)
{
    see("((p \"beta\" 7) 10 0)");
    EXPECT_EQ(wm.opponents[0].unum, 7);
    EXPECT_NEAR(wm.opponents[0].pos.x, AHEAD_X, 1e-4);
    EXPECT_EQ(wm.opponents[0].unseen_count, 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(wm.teammates[i].unum, 0);

    wm.opponents[4].pos = Vector(AHEAD_X, 0.5);  // numberless and nearer
    see("((p \"beta\" 7) 10 0)");
    EXPECT_EQ(wm.opponents[0].unseen_count, 0);
    EXPECT_NEAR(wm.opponents[0].pos.y, 0, 1e-4);
    EXPECT_EQ(wm.opponents[4].unseen_count, 2);
    EXPECT_EQ(wm.opponents[4].unum, 0);
}

// A second player with the same number cannot take the slot the first one
// took; it falls back to numberless slots, or is dropped without one.
TEST_F(SeeObjects, SameNumberTwiceInOneMessage)
{
    wm.opponents[2].unum = 7;
    wm.opponents[2].pos = Vector(30, 0);
    see("((p \"beta\" 7) 10 0) ((p \"beta\" 7) 20 0)");
    EXPECT_EQ(wm.opponents[2].unseen_count, 0);
    EXPECT_NEAR(wm.opponents[2].pos.x, AHEAD_X, 1e-4);
    EXPECT_EQ(wm.opponents[0].unseen_count, 0);  // first empty slot
    EXPECT_EQ(wm.opponents[0].unum, 7);
    EXPECT_GT(wm.opponents[0].pos.x, 19);

    fresh();
    for (int i = 0; i < 11; ++i) wm.opponents[i].unum = i + 1;
    see("((p \"beta\" 7) 10 0) ((p \"beta\" 7) 20 0)");
    EXPECT_NEAR(wm.opponents[6].pos.x, AHEAD_X, 1e-4);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(wm.opponents[i].unum, i + 1);
        EXPECT_EQ(wm.opponents[i].unseen_count, i == 6 ? 0 : 1);
    }
}

// Numbered players are matched before unnumbered ones, whatever the order in
// the message, so a slot nearby but bound to a number goes to that number.
TEST_F(SeeObjects, NumberedPlayersAreMatchedFirst)
{
    wm.teammates[0].pos = Vector(AHEAD_X, 0.5);
    wm.teammates[0].unum = 0;
    // The unnumbered one comes first in the text and is as near to slot 0.
    see("((p \"alpha\") 10 0) ((p \"alpha\" 5) 10 0)");
    EXPECT_EQ(wm.teammates[0].unum, 5);
    EXPECT_EQ(wm.teammates[0].unseen_count, 0);
    EXPECT_EQ(wm.teammates[1].unseen_count, 0);  // the unnumbered one, first empty
    EXPECT_EQ(wm.teammates[1].unum, 0);
}

// Body and neck directions become absolute; is_goalie follows only exact
// number matches.
TEST_F(SeeObjects, BodyNeckAndGoalie)
{
    pose(Vector(0, 0), 60, 30);
    wm.self.angle_body_err = 2;
    wm.self.angle_neck_err = 1;
    see("((p \"beta\" 1 goalie) 10 0 0 0 -30 20)");
    const Player& g = wm.opponents[0];
    EXPECT_EQ(g.unum, 1);
    EXPECT_NEAR(g.angle_body, 59.5, 1e-9);
    EXPECT_NEAR(g.angle_body_err, 0.5 + 3, 1e-9);
    EXPECT_NEAR(g.angle_neck, 110.5, 1e-9);
    EXPECT_NEAR(g.angle_neck_err, 0.5 + 3, 1e-9);
    EXPECT_TRUE(g.known_vel());
    EXPECT_FALSE(g.is_goalie);  // bound by this sighting, not an exact match

    see("((p \"beta\" 1 goalie) 10 0)");
    EXPECT_TRUE(g.is_goalie);
    EXPECT_NEAR(g.angle_body, 59.5, 1e-9);  // not given: kept

    // Seen without number: matched by distance, number and is_goalie kept.
    see("((p \"beta\") 10 0 0 0 10 10)");
    EXPECT_EQ(g.unseen_count, 0);
    EXPECT_EQ(g.unum, 1);
    EXPECT_TRUE(g.is_goalie);
    EXPECT_NEAR(g.angle_body, 100.5, 1e-9);

    // Body and neck are results of angles, so they are normalised; the face
    // half-width is capped at 180.
    pose(Vector(0, 0), 170, 90);
    wm.self.angle_body_err = 150;
    wm.self.angle_neck_err = 50;
    see("((p \"beta\" 1 goalie) 10 0 0 0 -30 20)");
    EXPECT_NEAR(g.angle_body, -130.5, 1e-9);
    EXPECT_NEAR(g.angle_body_err, 180.5, 1e-9);
    EXPECT_NEAR(g.angle_neck, -79.5, 1e-9);
}

// Players without team, or without distance, change no slot.
TEST_F(SeeObjects, PlayersWithoutTeamOrDistanceAreIgnored)
{
    see("((P) 3 0) ((p) 3 0) ((p \"beta\" 7) 40) ((p \"alpha\") 20)");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(wm.teammates[i].unseen_count, 1);
        EXPECT_FALSE(wm.teammates[i].known_pos());
    }
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(wm.opponents[i].unseen_count, 1);
        EXPECT_EQ(wm.opponents[i].unum, 0);
    }
}

// A full message through all three phases: the agent localises, then sees
// the ball and a team-mate where they are.
TEST_F(SeeObjects, WholeUpdateUsesTheLocalisedPose)
{
    // An agent at (0, 0) facing the right goal sees its line straight ahead
    // (perpendicular) and the ball 10 m ahead of it.
    char msg[] = "(see 3 ((l r) 52.5 -89) ((g r) 52.5 0) ((b) 10 0) ((p \"alpha\" 4) 20 0))";
    wm.self.pos = Vector(-30, 20);
    wm.self.angle_body = 120;
    wm.add_seeinfo(msg);
    EXPECT_EQ(wm.see_time, 3);
    EXPECT_NEAR(wm.self.angle_body, -0.5, 1e-9);
    EXPECT_NEAR(wm.ball.pos.x, 10, 0.6);
    EXPECT_NEAR(wm.ball.pos.y, 0, 0.6);
    EXPECT_NEAR(wm.teammates[0].pos.x, 20, 1.2);
    EXPECT_EQ(wm.teammates[0].unum, 4);
}
