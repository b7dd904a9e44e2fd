// The short team talk of servers that take ten characters per say message.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "agent/compacttalk.h"
#include "param/playertype.h"
#include "param/serverparam.h"
#include "peer/test_agent.h"

namespace {

TEST(CompactTalk, RoundTripWithinTenCharactersAndTheGridsResolution)
{
    struct Case {
        Vector ball, vel;
        bool vel_known;
        Vector speaker;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, true, {-10, 5}},
        {{52.4, -33.9}, {-2.9, 2.7}, true, {51, -30}},
        {{-52.5, 34}, {0.013, -0.77}, true, {-50, 33}},
        {{17.31, 4.06}, {0, 0}, false, {0.2, -0.1}},
        {{-3.3, -7.7}, {3.05, -3.05}, true, {57.5, -40}},
    };
    for (const Case& c : cases) {
        char text[COMPACT_SIZE + 1];
        encode_compact({c.ball, c.vel, c.vel_known, c.speaker}, text);
        EXPECT_EQ(std::strlen(text), static_cast<size_t>(COMPACT_SIZE));
        // Only characters the server's say command takes without quotes.
        for (const char* t = text; *t != '\0'; ++t) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*t))) << text;
        CompactNews n;
        ASSERT_TRUE(decode_compact(text, &n)) << text;
        EXPECT_NEAR(n.ball.x, c.ball.x, 0.016) << text;
        EXPECT_NEAR(n.ball.y, c.ball.y, 0.011) << text;
        EXPECT_EQ(n.ball_vel_known, c.vel_known) << text;
        if (c.vel_known) {
            EXPECT_NEAR(n.ball_vel.x, c.vel.x, 0.0063) << text;
            EXPECT_NEAR(n.ball_vel.y, c.vel.y, 0.0063) << text;
        }
        EXPECT_NEAR(n.speaker.x, c.speaker.x, 0.1) << text;
        EXPECT_NEAR(n.speaker.y, c.speaker.y, 0.11) << text;
    }
}

TEST(CompactTalk, OutOfRangeValuesAreCutAndBadTextsRefused)
{
    char text[COMPACT_SIZE + 1];
    encode_compact({{90, -80}, {NAN, 9}, true, {-1e9, 1e9}}, text);
    CompactNews n;
    ASSERT_TRUE(decode_compact(text, &n));
    EXPECT_DOUBLE_EQ(n.ball.x, 57.5);
    EXPECT_DOUBLE_EQ(n.ball.y, -40);
    EXPECT_NEAR(n.ball_vel.x, -3.05, 1e-9);
    EXPECT_NEAR(n.ball_vel.y, 3.05, 1e-9);
    EXPECT_DOUBLE_EQ(n.speaker.x, -57.5);
    EXPECT_DOUBLE_EQ(n.speaker.y, 40);

    for (const char* bad : {"", "000000000", "00000000000", "0000 00000", "00000000-0", "0000000zzz", "0000zzy000"})
        EXPECT_FALSE(decode_compact(bad, &n)) << bad;
}

class CompactAgent : public testing::Test {
protected:
    peer::TestAgent a;

    void SetUp() override
    {
        player_types.clear();
        ASSERT_TRUE(a.start("(init l 3 play_on)", {"-s", REPO_DIR "/server.conf", "-v", "14"}));
        a.world.time = 100;
        a.world.see_time = 100;
        a.world.self.pos = Vector(-10, 0);
        a.world.ball.pos = Vector(-5, 0);
        a.world.ball.vel = Vector(0.5, 0);
        a.world.ball.unseen_count = 0;
    }
};

TEST_F(CompactAgent, OnlyTheNearestTeamMateThatSawTheBallSpeaks)
{
    EXPECT_TRUE(compact_turn(a.world));
    a.world.teammates[0].pos = Vector(-6, 0);  // nearer, and seen
    a.world.teammates[0].unseen_count = 0;
    EXPECT_FALSE(compact_turn(a.world));
    a.world.teammates[0].unseen_count = 5;  // long unseen: it may have left
    EXPECT_TRUE(compact_turn(a.world));
    a.world.ball.unseen_count = 1;  // not seen in this cycle
    EXPECT_FALSE(compact_turn(a.world));
    a.world.ball.accel = Vector(1, 0);  // but kicked now: it knows the ball
    EXPECT_TRUE(compact_turn(a.world));
    a.world.ball.unseen_count = 3;  // not after so long
    EXPECT_FALSE(compact_turn(a.world));
}

TEST_F(CompactAgent, TheNewsCarriesTheBallAsTheOwnKickLeavesIt)
{
    // No kick: the ball as seen.
    EXPECT_DOUBLE_EQ(compact_news(a.world).ball_vel.x, 0.5);
    a.world.ball.accel = Vector(1.5, 0.5);
    CompactNews n = compact_news(a.world);
    EXPECT_DOUBLE_EQ(n.ball.x, -5);
    EXPECT_DOUBLE_EQ(n.ball_vel.x, 2.0);
    EXPECT_DOUBLE_EQ(n.ball_vel.y, 0.5);
    // No faster than the server lets a ball move.
    a.world.ball.accel = Vector(2.7, 0);
    EXPECT_NEAR(vec_length(compact_news(a.world).ball_vel), sp->ball_speed_max, 1e-9);
}

TEST_F(CompactAgent, HeardNewsFillsTheMateAndAnUnseenBall)
{
    char text[COMPACT_SIZE + 1];
    encode_compact({{20, 10}, {1.0, 0}, true, {15, 8}}, text);
    a.world.ball.unseen_count = 3;
    // Said at 100, stamped by the server with the cycle after, and taken
    // after the next body sense: the ball has moved on two cycles.
    a.world.time = 102;
    a.feed(std::string("(hear 101 -30 our 7 \"") + text + "\")");
    EXPECT_TRUE(a.heard.empty());  // not handed to the long talk

    const Player* mate = nullptr;
    for (const Player& p : a.world.teammates)
        if (p.unum == 7) mate = &p;
    ASSERT_NE(mate, nullptr);
    EXPECT_NEAR(mate->pos.x, 15, 0.1);
    EXPECT_NEAR(mate->pos.y, 8, 0.11);
    EXPECT_NEAR(a.world.ball.pos.x, 21 + sp->ball_decay, 0.03);
    EXPECT_NEAR(a.world.ball.vel.x, sp->ball_decay * sp->ball_decay, 0.01);

    // A ball seen in this cycle stays as seen.
    a.world.ball.pos = Vector(-5, 0);
    a.world.ball.unseen_count = 0;
    a.world.see_time = 102;
    a.feed(std::string("(hear 102 -30 our 7 \"") + text + "\")");
    EXPECT_DOUBLE_EQ(a.world.ball.pos.x, -5);

    // Unless the news of the cycle before, moved on, tells of that ball as
    // the speaker's kick sent it: then its velocity is the kick's, and the
    // own sighting's position stays. News of the same ball unkicked, or of
    // an earlier cycle, changes nothing. The server passes the news on
    // before the cycle's visual message: a ball last seen a cycle before
    // is older than the news of a team-mate at it, who may have kicked it
    // since, which is taken whole; a team-mate away from the ball tells
    // only what the own sighting told, and none knows the agent's own kick
    // of that cycle.
    struct Case {
        const char* what;
        Vector vel, at;
        bool speaker_at_ball;
        int heard_at, seen_at, own_kick_at;
        double pos_x, vel_x;
    } cases[] = {
        {"kicked", {1.8, -0.6}, {-5.1, 0.1}, true, 102, 102, -1, -5, 1.8 * 0.94},
        {"as seen", {0.52, 0}, {-5.1, 0.1}, true, 102, 102, -1, -5, 0.5},
        {"old news", {1.8, -0.6}, {-5.1, 0.1}, true, 101, 102, -1, -5, 0.5},
        {"kicked, seen the cycle before", {1.8, -0.6}, {-5.1, 0.1}, true, 102, 101, -1, -5.1, 1.8 * 0.94},
        {"kicked elsewhere, seen the cycle before", {1.8, -0.6}, {-8, 2}, true, 102, 101, -1, -8, 1.8 * 0.94},
        {"elsewhere, from away from the ball", {1.8, -0.6}, {-8, 2}, false, 102, 101, -1, -5, 0.5},
        {"elsewhere, the agent's own kick since", {1.8, -0.6}, {-8, 2}, true, 102, 101, 101, -5, 0.5},
    };
    for (const Case& c : cases) {
        a.world.ball.pos = Vector(-5, 0);
        a.world.ball.pos_err = Vector(0.1, 0.1);
        a.world.ball.vel = Vector(0.5, 0);
        a.world.ball.vel_err = Vector(0.05, 0.05);
        a.world.ball.unseen_count = 0;
        a.world.see_time = c.seen_at;
        a.world.ball.touched_at = c.own_kick_at;
        // Where the speaker had the ball a cycle before the sighting.
        const Vector said = c.at - c.vel;
        encode_compact({said, c.vel, true, said + (c.speaker_at_ball ? Vector(0.5, 0.5) : Vector(8, 5))}, text);
        a.feed(std::string("(hear ") + std::to_string(c.heard_at) + " -30 our 7 \"" + text + "\")");
        EXPECT_NEAR(a.world.ball.pos.x, c.pos_x, 0.02) << c.what;
        EXPECT_NEAR(a.world.ball.vel.x, c.vel_x, 0.01) << c.what;
    }

    // The other team's news and a text of another length are not taken.
    a.world.ball.pos = Vector(-5, 0);
    a.world.ball.unseen_count = 3;
    a.feed(std::string("(hear 102 -30 opp \"") + text + "\")");
    EXPECT_DOUBLE_EQ(a.world.ball.pos.x, -5);
    a.feed("(hear 102 -30 our 7 \"0000000000z\")");
    EXPECT_DOUBLE_EQ(a.world.ball.pos.x, -5);
    EXPECT_EQ(a.heard.size(), 1u);  // the long talk gets that one
}

}  // namespace
