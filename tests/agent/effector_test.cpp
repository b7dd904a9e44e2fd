// The effector: clamping, prediction, formatting and what goes on the wire.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "param/serverparam.h"
#include "peer/loopback.h"
#include "peer/test_agent.h"
#include "world/utility.h"

using peer::TestAgent;

namespace {

// An agent whose link points at a loopback socket standing in for the server.
class EffectorTest : public testing::Test {
protected:
    TestAgent agent;
    LoopbackSocket server;

    void SetUp() override
    {
        ASSERT_TRUE(agent.start("(init l 3 play_on)"));
        // The tests compare the text that reaches the loopback socket, so the link must really
        // send and must be connected to that socket's port before execute() runs.
        agent.net.dry_run = false;
        ASSERT_TRUE(agent.net.connect("127.0.0.1", server.port));
    }

    // An empty string stands for nothing received in time. Checks for silence pass 100 ms, since
    // they wait out the whole timeout when they succeed.
    std::string next(int timeout_ms = 500) { return server.receive_text(timeout_ms); }
};

std::string formatted(const char* fmt, double a, double b = 0)
{
    char buf[128];
    snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// The parts of the world model a command prediction touches.
void expect_same_prediction(const WorldModel& a, const WorldModel& b)
{
    // Exact equality is meant: both models start alike and get the same calls, so a value
    // predicted before it was clamped would show here.
    EXPECT_EQ(a.self.pos.x, b.self.pos.x);
    EXPECT_EQ(a.self.pos.y, b.self.pos.y);
    EXPECT_EQ(a.self.accel.x, b.self.accel.x);
    EXPECT_EQ(a.self.accel.y, b.self.accel.y);
    EXPECT_EQ(a.self.turn_body, b.self.turn_body);
    EXPECT_EQ(a.ball.accel.x, b.ball.accel.x);
    EXPECT_EQ(a.ball.accel.y, b.ball.accel.y);
    EXPECT_EQ(a.ball.pos.x, b.ball.pos.x);
    EXPECT_EQ(a.ball.vel.x, b.ball.vel.x);
    EXPECT_EQ(a.stamina, b.stamina);
}

TEST_F(EffectorTest, NothingBookedSendsTurnZero)
{
    agent.effector.execute();
    // The filler turn has one decimal where booked turns print six, which tells the two apart.
    EXPECT_EQ(next(), "(turn 0.0)");
    EXPECT_EQ(next(100), "");
}

TEST_F(EffectorTest, CommandsAreClampedPredictedAndFormatted)
{
    struct Case {
        CommandType type;
        double first, second;
        const char* text;
        double sent_first, sent_second;  // what the prediction is told
    } cases[] = {
        {CMD_KICK, 150, 200, "(kick 100.000000 180.000000)", 100, 180},
        {CMD_KICK, -50, -200, "(kick -30.000000 -180.000000)", -30, -180},
        {CMD_KICK, 100, -30, "(kick 100.000000 -30.000000)", 100, -30},
        {CMD_TURN, -250, 0, "(turn -180.000000)", -180, 0},
        {CMD_TURN, 180, 0, "(turn 180.000000)", 180, 0},
        {CMD_TURN, 12.5, 0, "(turn 12.500000)", 12.5, 0},
        {CMD_MOVE, -60, 40, "(move -60.000000 40.000000)", -60, 40},
        {CMD_CATCH, 250, 0, "(catch 250.000000)", 250, 0},
    };
    for (const Case& c : cases) {
        agent.effector.reset();
        // The copy must be taken before execute(), which applies the prediction to the agent's own
        // world; a later copy would get the command twice.
        WorldModel expected = agent.world;
        // The copy is told the clamped values: kick 150 at 200 degrees is predicted as kick(100,
        // 180), the numbers that go on the wire.
        switch (c.type) {
        case CMD_KICK: expected.kick(c.sent_first, c.sent_second); break;
        case CMD_TURN: expected.turn(c.sent_first); break;
        case CMD_MOVE: expected.move(Vector(c.sent_first, c.sent_second)); break;
        default: expected.catch_(); break;
        }
        agent.effector.set(c.type, c.first, c.second);
        agent.effector.execute();
        EXPECT_EQ(next(), c.text);
        EXPECT_EQ(agent.effector.first_arg, c.sent_first) << c.text;
        if (c.type == CMD_KICK) {
            EXPECT_EQ(agent.effector.second_arg, c.sent_second) << c.text;
        }
        expect_same_prediction(agent.world, expected);
        agent.world = expected;
    }
}

TEST_F(EffectorTest, DashSendsThePowerTheModelAllows)
{
    const double powers[] = {50, 250, -100};
    for (double p : powers) {
        agent.effector.reset();
        WorldModel expected = agent.world;
        // dash() returns the power it allows and also applies the dash, so it is asked on the
        // copy; asking agent.world would count the dash twice.
        double allowed = expected.dash(p);
        agent.effector.set(CMD_DASH, p);
        agent.effector.execute();
        EXPECT_EQ(next(), formatted("(dash %f)", allowed));
        EXPECT_EQ(agent.effector.first_arg, allowed);
        expect_same_prediction(agent.world, expected);
    }
    EXPECT_LE(agent.effector.first_arg, sp->maxpower);
}

TEST_F(EffectorTest, DashOffTheBodyFromTheVersionThatHasIt)
{
    // The body known exactly, facing +y.
    agent.world.self.angle_body = 90;
    agent.world.self.angle_body_err = 0;
    struct Case {
        int version;
        double dir;
        const char* text;
        // The rate runs straight between 1.0 ahead, 0.4 sideways and 0.7 backwards: 45 degrees
        // gives (1.0 + 0.4) / 2 = 0.7, and 135 gives (0.4 + 0.7) / 2 = 0.55.
        double rate;   // of the power that moves the body
        // Body angle plus the direction sent, brought into -180 to 180: 90 + 135 = 225 becomes
        // -135. The direction -90.4 goes out as -90, so that push points to 0.
        double heading;  // the push's absolute direction
    } cases[] = {
        {14, 0, "(dash 100.000000)", 1.0, 90},
        {14, 90, "(dash 100.000000 90.000000)", 0.4, 180},
        {14, -90.4, "(dash 100.000000 -90.000000)", 0.4, 0},
        {14, 180, "(dash 100.000000 180.000000)", 0.7, -90},
        {14, 45, "(dash 100.000000 45.000000)", 0.7, 135},
        {14, 135, "(dash 100.000000 135.000000)", 0.55, -135},
        {12, 90, "(dash 100.000000)", 1.0, 90},  // no direction before 13
    };
    for (const Case& c : cases) {
        agent.world.version = c.version;
        // Refilled per case, so that the cost of earlier dashes cannot cut the 100 asked for.
        agent.world.stamina = 8000;
        agent.effector.reset();
        agent.effector.set(CMD_DASH, 100, c.dir);
        agent.effector.execute();
        EXPECT_EQ(next(), c.text);
        const Vector& acc = agent.world.self.accel;
        double full = 100 * agent.world.effort * sp->dash_power_rate;
        EXPECT_NEAR(vec_length(acc), full * c.rate, 1e-9) << c.text;
        // The difference is normalized because 180 and -180 are the same heading, and a plain
        // subtraction could give 360.
        EXPECT_NEAR(normalize_angle(vec_dir(acc) - c.heading), 0, 1e-6) << c.text;
    }
}

// What the server reads from a tackle command: its own two formats, the
// argument, and the foul flag when there is one.
bool server_reads_tackle(const std::string& text, double* arg, std::string* flag)
{
    char word[16] = {0};
    int n = 0;
    // %n stores the number of characters read and is not counted in the result, so 2 means number
    // and word. Comparing n with the size makes sure that the closing bracket matched and nothing
    // follows it. "(tackle 30.000000)" fails here, as %15[^)] needs at least one character, and
    // goes on to the second format.
    if (sscanf(text.c_str(), " ( tackle %lf %15[^)] ) %n", arg, word, &n) == 2 && n == static_cast<int>(text.size())) {
        *flag = word;
        return true;
    }
    // The first attempt may have written n before it was turned down.
    n = 0;
    flag->clear();
    return sscanf(text.c_str(), " ( tackle %lf ) %n", arg, &n) == 1 && n == static_cast<int>(text.size());
}

TEST_F(EffectorTest, TackleIsClampedPredictedAndReadByTheServer)
{
    agent.world.version = 14;
    agent.world.play_mode = PM_PlayOn;
    struct Case {
        double dir, foul;
        const char* text;
        double sent_dir;
        const char* flag;
    } cases[] = {
        {30, 0, "(tackle 30.000000)", 30, ""},
        {-250, 0, "(tackle -180.000000)", -180, ""},
        {181, 1, "(tackle 180.000000 on)", 180, "on"},
        {-12.5, 7, "(tackle -12.500000 on)", -12.5, "on"},
    };
    for (const Case& c : cases) {
        agent.effector.reset();
        // The case before leaves this at tackle_cycles; it is cleared before the copy is made, so
        // that both worlds start a fresh tackle.
        agent.world.tackle_expires = 0;
        WorldModel expected = agent.world;
        expected.tackle(c.sent_dir, c.foul != 0);
        agent.effector.set(CMD_TACKLE, c.dir, c.foul);
        agent.effector.execute();
        std::string sent = next();
        EXPECT_EQ(sent, c.text);
        double arg = 0;
        std::string flag;
        ASSERT_TRUE(server_reads_tackle(sent, &arg, &flag)) << sent;
        EXPECT_EQ(arg, c.sent_dir) << sent;
        EXPECT_EQ(flag, c.flag) << sent;
        EXPECT_EQ(agent.world.tackle_expires, sp->tackle_cycles) << sent;
        expect_same_prediction(agent.world, expected);
    }
}

TEST_F(EffectorTest, TackleTheVersionCannotExpressIsNotSent)
{
    struct Case {
        int version;
        double foul;
    } cases[] = {{6, 0}, {11, 0}, {13, 1}};
    // Version 11 is refused even a plain tackle, and 13 the one with the foul flag, which version
    // 14 sends in the test above.
    for (const Case& c : cases) {
        agent.world.version = c.version;
        agent.world.tackle_expires = 0;
        agent.effector.reset();
        agent.effector.set(CMD_TACKLE, 10, c.foul);
        testing::internal::CaptureStderr();
        agent.effector.execute();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Tackle not sent: protocol version " + std::to_string(c.version) + "\n");
        // A refused tackle still ends in the filler turn. The booking is cleared and the model is
        // not told of a tackle, so the prediction stays in line with what was sent.
        EXPECT_EQ(next(), "(turn 0.0)");
        EXPECT_EQ(agent.effector.type, CMD_NONE);
        EXPECT_EQ(agent.world.tackle_expires, 0);
    }
}

TEST_F(EffectorTest, SecondBookingIsReportedAndWins)
{
    agent.effector.set(CMD_TURN, 10);
    testing::internal::CaptureStderr();
    agent.effector.set(CMD_KICK, 40, 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Effector::set already booking\n");
    agent.effector.execute();
    EXPECT_EQ(next(), "(kick 40.000000 5.000000)");
    EXPECT_EQ(next(100), "");
}

TEST_F(EffectorTest, NeckCommandFollowsTheBodyCommandOnlyAfterAVisualMessage)
{
    agent.effector.neck_pending = true;
    agent.effector.set(CMD_TURN, 30);
    agent.effector.execute();
    EXPECT_EQ(next(), "(turn 30.000000)");
    // Just the start is compared, as the test does not fix the neck angle; rfind with position 0
    // tests for a prefix.
    EXPECT_EQ(next().rfind("(turn_neck ", 0), 0u);
    EXPECT_FALSE(agent.effector.neck_pending);

    // reset() keeps neck_pending, so it is execute() that cleared the flag, and no second neck
    // command follows.
    agent.effector.reset();
    agent.effector.execute();
    EXPECT_EQ(next(), "(turn 0.0)");
    EXPECT_EQ(next(100), "");
}

TEST_F(EffectorTest, SayMessagesGoStraightOut)
{
    EXPECT_TRUE(agent.effector.send_message("(say brisel ws . )"));
    EXPECT_EQ(next(), "(say brisel ws . )");
}

TEST(Effector, ResetClearsTheBookingOnly)
{
    Effector e;
    e.look = LOOK_BALL;
    e.neck_pending = true;
    e.set(CMD_MOVE, 1, 2);
    e.reset();
    EXPECT_EQ(e.type, CMD_NONE);
    EXPECT_EQ(e.first_arg, 0);
    EXPECT_EQ(e.second_arg, 0);
    EXPECT_EQ(e.look, LOOK_BALL);
    EXPECT_TRUE(e.neck_pending);
    testing::internal::CaptureStderr();
    e.set(CMD_DASH, 3);
    // Silence shows that reset() freed the booking: a second set() without it would print the
    // complaint.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
