/*
 * Feeds single log lines to a LogReplay and checks the event it returns, its malformed flag and
 * the state of the agent it drives. A line carries a time, then S for a sent command or R for a
 * received message, then the text. An accepted init reply has to come first, followed by a body
 * message, before sent commands are predicted. Sent commands change the world model partly at once
 * and partly with the next body message, so several tests feed a second one before they look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "agent/logreplay.h"
#include "agent/socceragent.h"
#include "support/test_params.h"

namespace {

// Smallest agent that can be replayed: it decides nothing and counts the calls to hear_say.
class ReplayAgent : public SoccerAgent {
public:
    void think() override {}
    void hear_say(const char*) override { ++heard; }
    int heard = 0;
};

const char* const kSenseBody0 =
    "110 R (sense_body 0 (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) "
    "(kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0))";
// Differs from kSenseBody0 only in the line's time and in the turn count, now 1, which reports one
// turn as carried out.
const char* const kSenseBody1 =
    "210 R (sense_body 0 (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) "
    "(kick 0) (dash 0) (turn 1) (say 0) (turn_neck 0))";

class LogReplayTest : public ::testing::Test {
protected:
    ReplayAgent agent;
    // Declared after agent, so the agent is built before its address is passed and is destroyed
    // after the replay.
    LogReplay replay{&agent};

    void SetUp() override
    {
        use_default_params();
        agent.team_name = "alpha";
    }

    LogReplay::Event feed(const std::string& line)
    {
        // LogReplay::feed takes a writable char pointer, so the text is copied with a NUL added;
        // an empty line becomes a buffer holding just the NUL.
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        return replay.feed(buf.data());
    }

    void start()
    {
        ASSERT_EQ(feed("0 S (init alpha (version 6.070000))"), LogReplay::EV_NONE);
        ASSERT_EQ(feed("10 R (init l 2 before_kick_off)"), LogReplay::EV_INIT);
        ASSERT_EQ(feed(kSenseBody0), LogReplay::EV_SENSE_BODY);
    }
};

TEST_F(LogReplayTest, SentCommandsArePredictedAtTheirPlace)
{
    start();
    // Before kick-off the player stands at its starting place facing along +x.
    ASSERT_DOUBLE_EQ(agent.world.self.angle_body, 0);

    ASSERT_EQ(feed("110 S (move -10.000000 5.000000)"), LogReplay::EV_SENT);
    // Unlike the turn below, a move shows in the position at once, without waiting for a body
    // message.
    EXPECT_DOUBLE_EQ(agent.world.self.pos.x, -10);
    EXPECT_DOUBLE_EQ(agent.world.self.pos.y, 5);

    ASSERT_EQ(feed("110 S (turn 60.000000)"), LogReplay::EV_SENT);
    // The booking is not left behind: a further command is no double booking.
    EXPECT_EQ(agent.effector.type, CMD_NONE);
    ASSERT_EQ(feed("110 S (turn_neck 30.000000)"), LogReplay::EV_SENT);
    // The prediction takes effect with the next body message.
    EXPECT_DOUBLE_EQ(agent.world.self.angle_body, 0);
    ASSERT_EQ(feed(kSenseBody1), LogReplay::EV_SENSE_BODY);
    // The turned body angle is an estimate, accepted from 54 to 66 degrees with a positive error,
    // while the neck angle must be exactly 30.
    EXPECT_NEAR(agent.world.self.angle_body, 60, 6);
    EXPECT_GT(agent.world.self.angle_body_err, 0);
    EXPECT_DOUBLE_EQ(agent.world.self.angle_neck, 30);
    EXPECT_DOUBLE_EQ(agent.world.self.pos.x, -10);
}

TEST_F(LogReplayTest, CommandsWithoutBodyEffectChangeNothing)
{
    // Each line fails to move the body for its own reason: a zero turn, a command of another kind,
    // a missing or surplus argument, a value that is not finite, or a name that merely begins like
    // a command. 1e400 is beyond the range of a double.
    const char* const lines[] = {
        "110 S (turn 0.0)",           "110 S (say alpha ps 2 -3.1956 4.0378)",
        "110 S (change_view narrow high)", "110 S (dash)",
        "110 S (turn nan)",           "110 S (turn 30.000000 5)",
        "110 S (turn_neck inf)",      "110 S (turnaround 30)",
        "110 S (move 1e400 0)",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // A new agent for each line keeps the effect of one command from being hidden or carried
        // over by another.
        ReplayAgent fresh;
        fresh.team_name = "alpha";
        LogReplay r(&fresh);
        char init[] = "10 R (init l 2 before_kick_off)";
        char sb[512];
        snprintf(sb, sizeof sb, "%s", kSenseBody0);
        r.feed(init);
        r.feed(sb);
        char buf[256];
        snprintf(buf, sizeof buf, "%s", line);
        r.feed(buf);
        // A command that cannot be used is still a well-formed log line.
        EXPECT_FALSE(r.malformed);
        snprintf(sb, sizeof sb, "%s", kSenseBody1);
        // A wrongly predicted turn would show only after this second body message.
        r.feed(sb);
        EXPECT_DOUBLE_EQ(fresh.world.self.angle_body, 0);
        EXPECT_DOUBLE_EQ(fresh.world.self.angle_body_err, 0);
        EXPECT_DOUBLE_EQ(fresh.world.self.angle_neck, 0);
        // The starting place of player 2, so the refused move left the position as it was.
        EXPECT_DOUBLE_EQ(fresh.world.self.pos.x, -6);
        EXPECT_DOUBLE_EQ(fresh.world.self.pos.y, -37);
    }
}

TEST_F(LogReplayTest, LinesGoToTheIntakeByKind)
{
    // The rows share one replay, so their order matters. The init replies with side x and number
    // 12 are refused, number 2 is taken, and the later reply with number 3 is ignored. The last
    // rows break the layout of the line itself: a doubled space, a missing one, a negative time or
    // another letter. "153 R " with its trailing space is well formed, but "10 R" is not.
    const struct {
        const char* line;
        LogReplay::Event event;
        bool malformed;
    } lines[] = {
        // Before the init reply only an acceptable reply is taken.
        {"0 S (init alpha (version 6.070000))", LogReplay::EV_NONE, false},
        {"5 S (turn 30.000000)", LogReplay::EV_NONE, false},
        {"5 R (error no_more_team)", LogReplay::EV_NONE, false},
        {"5 R (sense_body 0 (view_mode high narrow))", LogReplay::EV_NONE, false},
        {"5 R (init x 3 play_on)", LogReplay::EV_NONE, false},
        {"5 R (init l 12 play_on)", LogReplay::EV_NONE, false},
        {"10 R (init l 2 before_kick_off)", LogReplay::EV_INIT, false},
        {"11 R (init l 3 play_on)", LogReplay::EV_NONE, false},
        {kSenseBody0, LogReplay::EV_SENSE_BODY, false},
        {"141 R (see 0 ((g r) 55.7 -4) ((f r t) 67.4 -34) ((b) 10 0))", LogReplay::EV_SEE, false},
        {"150 R (hear 0 referee play_on)", LogReplay::EV_HEAR, false},
        {"151 R (hear 0 -20 alpha ws . A-du-64 )", LogReplay::EV_HEAR, false},
        {"152 R (warning moving_to_opponent_field)", LogReplay::EV_NONE, false},
        {"153 R ", LogReplay::EV_NONE, false},
        {"160 S (dash 100.000000)", LogReplay::EV_SENT, false},
        {"160 S (dash 100.000000 -90.000000)", LogReplay::EV_SENT, false},
        {"160 S (kick 50.000000 -30.000000)", LogReplay::EV_SENT, false},
        {"160 S (catch 10.000000)", LogReplay::EV_SENT, false},
        {"", LogReplay::EV_NONE, true},
        {"garbage", LogReplay::EV_NONE, true},
        {"10 X (see 0)", LogReplay::EV_NONE, true},
        {"10 R(see 0)", LogReplay::EV_NONE, true},
        {"10  R (see 0)", LogReplay::EV_NONE, true},
        {"-5 R (see 0)", LogReplay::EV_NONE, true},
        {"10 R", LogReplay::EV_NONE, true},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line);
        EXPECT_EQ(feed(l.line), l.event);
        EXPECT_EQ(replay.malformed, l.malformed);
    }
    EXPECT_TRUE(replay.initialised);
    EXPECT_EQ(agent.unum, 2);
    // The time comes from inside the see message, which says 0, not from the 141 at the start of
    // the line.
    EXPECT_EQ(agent.world.see_time, 0);
    EXPECT_EQ(agent.world.play_mode, PM_PlayOn);
    // Of the two hear lines just one reaches hear_say; the referee's play_on shows in play_mode.
    EXPECT_EQ(agent.heard, 1);
    // The dash was predicted: it cost stamina.
    EXPECT_LT(agent.world.stamina, 8000);
}

TEST_F(LogReplayTest, LineEndsAreNotPartOfTheEvent)
{
    ASSERT_EQ(feed("10 R (init l 2 before_kick_off)\r\n"), LogReplay::EV_INIT);
    ASSERT_EQ(feed(kSenseBody0), LogReplay::EV_SENSE_BODY);
    EXPECT_EQ(feed("20 S (turn 90.000000)\n"), LogReplay::EV_SENT);
    // The turn is booked as soon as the sent line is fed, so no further body message is needed to
    // see that the newline did no harm.
    EXPECT_NE(agent.world.self.turn_body, 0);
}

}  // namespace
