/*
 * Runs an agent's choice of view width and neck behaviour over a loopback socket and checks the
 * exact text it sends. The fixture places body and ball, the agent sends its change_view command,
 * and the capture hands back the datagrams since the last read. The width in the world model
 * stands for the one last reported by the server, so the tests set it by hand or let call() play
 * that report. The counters behind the alternating patterns live in the agent and carry over
 * between calls, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/socceragent.h"
#include "agent/udp_capture.h"
#include "support/test_params.h"
#include "world/vector.h"

namespace {

class ViewAgent : public SoccerAgent {
public:
    void think() override {}
    void hear_say(const char*) override {}
};

class ViewControl : public ::testing::Test {
protected:
    ViewAgent agent;
    UdpCapture server;

    void SetUp() override
    {
        use_default_params();
        agent.world.init(LEFT, "alpha", 2);
        agent.effector.init(&agent.net, &agent.world);
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // working link.
        ASSERT_TRUE(server.attach(agent.net));
    }

    // Own body at the origin facing body_dir; ball at dist along body_dir + rel.
    void place(double body_dir, double dist, double rel)
    {
        agent.world.self.pos = Vector(0, 0);
        agent.world.self.angle_body = body_dir;
        agent.world.ball.pos = polar2vector(dist, body_dir + rel);
    }

    // One call with a new body message in between; the server then reports
    // the width asked for.
    std::string call()
    {
        // The alternating pattern counts body messages through sense_count; without this step
        // repeated calls would look like visual messages after the same body message, and the
        // pattern would stand still.
        ++agent.sense_count;
        agent.send_change_view_command();
        std::vector<std::string> sent = server.take(agent.net);
        if (sent.empty()) return "";
        EXPECT_EQ(sent.size(), 1u);
        // The width changes only after the command was read, so the next call compares its wish
        // with the new width and an unchanged wish sends nothing.
        if (sent[0] == "(change_view narrow high)") agent.world.view_width = NARROW;
        if (sent[0] == "(change_view normal high)") agent.world.view_width = NORMAL;
        if (sent[0] == "(change_view wide high)") agent.world.view_width = WIDE;
        return sent[0];
    }
};

struct ViewCase {
    const char* name;
    bool goalie;
    int play_mode;
    Side side;
    ViewWidth reported;
    bool ball_known;
    double dist;
    double rel;  // ball direction relative to the body
    const char* sent;
    LookType look;
};

const char* const N = "(change_view narrow high)";
const char* const M = "(change_view normal high)";
const char* const W = "(change_view wide high)";

const ViewCase kCases[] = {
    {"ball unknown", false, PM_PlayOn, LEFT, NORMAL, false, 0, 0, W, LOOK_FRONT},
    {"ball unknown, already wide", false, PM_PlayOn, LEFT, WIDE, false, 0, 0, "", LOOK_FRONT},
    {"goalie ball unknown", true, PM_FreeKick_L, LEFT, NARROW, false, 0, 0, W, LOOK_FRONT},
    {"before kick-off", false, PM_BeforeKickOff, LEFT, WIDE, true, 2, 0, M, LOOK_SCAN},
    {"goal right", true, PM_Goal_R, LEFT, NARROW, true, 1, 0, M, LOOK_SCAN},
    {"close ahead", false, PM_PlayOn, LEFT, NORMAL, true, 2, 0, N, LOOK_BALL_SWEEP},
    {"close behind within 3 m", false, PM_PlayOn, LEFT, WIDE, true, 2.9, 180, N, LOOK_BALL_SWEEP},
    {"15 m at 100 degrees is close", false, PM_PlayOn, LEFT, WIDE, true, 15, -100, N,
     LOOK_BALL_SWEEP},
    {"25 m at 30 degrees", false, PM_PlayOn, LEFT, NARROW, true, 25, 30, M, LOOK_BALL_SWEEP},
    {"25 m at 30 degrees, width unchanged", false, PM_PlayOn, LEFT, NORMAL, true, 25, 30, "",
     LOOK_BALL_SWEEP},
    {"25 m at 123 degrees", false, PM_PlayOn, LEFT, NORMAL, true, 25, 123, W, LOOK_BALL_SWEEP},
    {"25 m at 130 degrees", false, PM_PlayOn, LEFT, NORMAL, true, 25, 130, W, LOOK_BALL_SWEEP},
    {"45 m ahead", false, PM_PlayOn, LEFT, NORMAL, true, 45, 0, W, LOOK_BALL_SWEEP},
    {"12 m at 105 degrees is not close", false, PM_PlayOn, LEFT, WIDE, true, 12, 105, M,
     LOOK_BALL_SWEEP},
    {"10 m at 110 degrees", false, PM_PlayOn, LEFT, WIDE, true, 10, 110, M, LOOK_BALL_SWEEP},
    {"goalie close ball", true, PM_PlayOn, LEFT, NORMAL, true, 2, 0, N, LOOK_BALL},
    {"goalie far ball", true, PM_PlayOn, LEFT, WIDE, true, 30, 0, M, LOOK_BALL},
    {"goalie far ball behind", true, PM_PlayOn, LEFT, NORMAL, true, 30, 150, W, LOOK_BALL},
    {"goalie at any goal kick", true, PM_GoalKick_R, LEFT, NORMAL, true, 30, 0, N, LOOK_BALL_SWEEP},
    {"goalie own free kick, right side", true, PM_FreeKick_R, RIGHT, NORMAL, true, 1, 0, N,
     LOOK_BALL_SWEEP},
    {"goalie other side's free kick", true, PM_FreeKick_R, LEFT, NORMAL, true, 1, 0, N, LOOK_BALL},
    {"goalie own free kick, ball 2 m away", true, PM_FreeKick_L, LEFT, WIDE, true, 2, 0, N,
     LOOK_BALL},
    {"field player at goal kick", false, PM_GoalKick_L, LEFT, NORMAL, true, 30, 0, "",
     LOOK_BALL_SWEEP},
};

TEST_F(ViewControl, ChoosesWidthAndNeckBehaviour)
{
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The pattern counters would otherwise carry over from row to row; each row tests a first
        // call.
        agent.gk_cnt = agent.gk_prev_step = agent.gk_narrow_cnt = 0;
        agent.close_prev_step = agent.close_narrow_cnt = 0;
        agent.goalie = c.goalie;
        agent.world.side = c.side;
        agent.world.play_mode = c.play_mode;
        agent.world.view_width = c.reported;
        agent.effector.look = LOOK_SCAN;
        agent.sb_since_see = 0;
        // With the body at 40 degrees, relative and absolute directions differ: rel -100 puts the
        // ball at -60, so a choice based on the absolute direction would see 60 degrees where 100
        // is meant.
        place(40, c.dist, c.rel);
        // This comes after place(), which would overwrite the unknown position; the dist and rel
        // of such a row have no effect.
        if (!c.ball_known) agent.world.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);

        agent.send_change_view_command();
        std::vector<std::string> sent = server.take(agent.net);
        if (c.sent[0] == '\0') {
            // The streamed sent[0] is evaluated only when the check fails, that is, when an
            // element exists.
            EXPECT_TRUE(sent.empty()) << sent[0];
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], c.sent);
        }
        EXPECT_EQ(agent.effector.look, c.look);
        // The call raises this from 0 even in the rows where no command goes out.
        EXPECT_EQ(agent.sb_since_see, 5);
        // The reported width is left to the next body message.
        EXPECT_EQ(agent.world.view_width, c.reported);
    }
}

// The answers repeat every three counted calls: narrow is sent, narrow stays and sends nothing,
// then normal is sent.
TEST_F(ViewControl, CloseBallAlternatesNarrowAndNormal)
{
    agent.world.play_mode = PM_PlayOn;
    place(0, 2, 0);

    EXPECT_EQ(call(), N);
    EXPECT_EQ(call(), "");  // first body message with a narrow view
    // A second visual message without a new body message is not counted.
    agent.send_change_view_command();
    EXPECT_TRUE(server.take(agent.net).empty());
    EXPECT_EQ(call(), M);   // second body message: open for one visual message
    EXPECT_EQ(call(), N);
    EXPECT_EQ(call(), "");
    EXPECT_EQ(call(), M);
    EXPECT_EQ(agent.effector.look, LOOK_BALL_SWEEP);
}

TEST_F(ViewControl, GoalkeeperRestartPatternThenNarrowOnBall)
{
    agent.goalie = true;
    agent.world.play_mode = PM_FreeKick_L;
    place(0, 1, 0);

    // Three rounds of narrow, unchanged and normal make nine calls; the tenth asks for narrow once
    // more and is the last to sweep.
    const std::vector<std::string> pattern = {N, "", M, N, "", M, N, "", M, N};
    for (size_t i = 0; i < pattern.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(call(), pattern[i]);
        EXPECT_EQ(agent.effector.look, LOOK_BALL_SWEEP);
    }
    // From the eleventh call on: narrow (already in force) and the ball.
    for (int i = 0; i < 3; ++i) {
        // While narrow is reported nothing needs sending. The third round reports normal, to show
        // that narrow is still wanted and is sent again.
        agent.world.view_width = i == 2 ? NORMAL : NARROW;
        EXPECT_EQ(call(), i == 2 ? N : "");
        EXPECT_EQ(agent.effector.look, LOOK_BALL);
    }

    // Leaving the restart starts the count afresh.
    agent.world.play_mode = PM_PlayOn;
    agent.world.ball.pos = Vector(30, 0);
    call();
    EXPECT_EQ(agent.gk_cnt, 0);
    agent.world.play_mode = PM_FreeKick_L;
    agent.world.ball.pos = Vector(1, 0);
    call();
    EXPECT_EQ(agent.gk_cnt, 1);
    // A count that had survived the spell of play would already be past ten and give LOOK_BALL.
    EXPECT_EQ(agent.effector.look, LOOK_BALL_SWEEP);
}

TEST_F(ViewControl, ChangeViewSendsOnlyADifferentWidth)
{
    const struct {
        ViewWidth reported, wanted;
        const char* sent;
    } cases[] = {
        {NORMAL, NARROW, N}, {NARROW, NORMAL, M}, {NORMAL, WIDE, W},
        {NARROW, NARROW, ""}, {NORMAL, NORMAL, ""}, {WIDE, WIDE, ""},
    };
    for (const auto& c : cases) {
        agent.world.view_width = c.reported;
        agent.change_view(c.wanted);
        std::vector<std::string> sent = server.take(agent.net);
        if (c.sent[0] == '\0') {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], c.sent);
        }
        // change_view leaves the stored width alone, whether or not it sends a command.
        EXPECT_EQ(agent.world.view_width, c.reported);
    }
}

}  // namespace
