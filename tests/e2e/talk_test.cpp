// The team talk through the whole player and the scripted peer: a heard
// world status fills the unknown ball, and the player's own world status
// goes out in its turn, ahead of the body command of the same cycle.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "comm/code.h"
#include "peer/child_process.h"
#include "peer/scripted_peer.h"
#include "support/see_generator.h"

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string sense_body_wide(int t)
{
    return "(sense_body " + std::to_string(t) +
           " (view_mode high wide) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) "
           "(say 0) (turn_neck 0))";
}

bool is_body(const std::string& s)
{
    for (const char* p : {"(move ", "(dash ", "(turn ", "(kick ", "(catch "})
        if (s.rfind(p, 0) == 0) return true;
    return false;
}

TEST(Talk, HeardBallFillsTheGapAndTheOwnStatusPrecedesTheBodyCommand)
{
    ScriptedPeer peer;
    ChildProcess player;
    ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port(), {"-t", "alpha"})));
    ASSERT_TRUE(peer.answer_init("(init l 4 play_on)"));
    sleep_ms(200);

    // Number 4 sees the field but no ball; a team-mate tells where the ball
    // is: behind it, out of its view, where no later sight can contradict.
    SeeScene scene;
    scene.pos = Vector(-20, 10);
    scene.body = 0;
    scene.view_half = 90;
    char see[4096];
    std::vector<long long> body_sent;
    for (int t = 1; t <= 16; ++t) {
        body_sent.push_back(peer.send(sense_body_wide(t)));
        if (t <= 2) {
            sleep_ms(10);
            scene.time = t;
            make_see(scene, see, sizeof see);
            peer.send(see);
        }
        if (t == 2) {
            sleep_ms(5);
            peer.send("(hear 2 -120 alpha ws . B-84+2Q x-OC-84 )");
        }
        sleep_ms(t <= 2 ? 85 : 100);
    }
    sleep_ms(150);

    const std::vector<ScriptedPeer::Datagram> all = peer.received();
    int says = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& text = all[i].text;
        if (text.rfind("(say ", 0) != 0) continue;
        ++says;
        ASSERT_EQ(0u, text.find("(say alpha ws . D")) << text;
        // Its ball record is the heard ball, within the code's resolution.
        const size_t at = text.find(" x");
        ASSERT_NE(std::string::npos, at) << text;
        const Code code;
        EXPECT_NEAR(-30, code.to_value(text.c_str() + at + 2), 0.02) << text;
        EXPECT_NEAR(-10, code.to_value(text.c_str() + at + 5), 0.02) << text;
        // The next datagram is the body command of the same cycle.
        ASSERT_LT(i + 1, all.size());
        EXPECT_TRUE(is_body(all[i + 1].text)) << all[i + 1].text;
        long long cycle_start = 0;
        for (long long s : body_sent)
            if (s <= all[i].ms) cycle_start = s;
        for (long long s : body_sent) EXPECT_FALSE(s > all[i].ms && s <= all[i + 1].ms) << "a cycle between";
        EXPECT_GT(all[i].ms, cycle_start);
    }
    // The fourth and the sixteenth counted decision are number 4's turns.
    EXPECT_GE(says, 1) << player.err();
    EXPECT_LE(says, 2);
}

}  // namespace
