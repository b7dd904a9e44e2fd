// The whole player deciding against the scripted peer: its place before
// kick-off, running after it, and the goalkeeper's catch.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "peer/child_process.h"
#include "peer/scripted_peer.h"
#include "support/see_generator.h"

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The received datagrams of a recorded player after its init reply, in order.
std::vector<std::string> recorded_received(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    bool started = false;
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find(" R ");
        if (at == std::string::npos) continue;
        std::string text = line.substr(at + 3);
        if (text.rfind("(init ", 0) == 0) {
            started = true;
            continue;
        }
        if (started) out.push_back(text);
    }
    return out;
}

// The Home pair of a role in a formation file: its place before kick-off.
bool home_of(const std::string& path, int role, double* x, double* y)
{
    std::ifstream in(path);
    int row = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (++row == role) return std::sscanf(line.c_str(), " %lf , %lf", x, y) == 2;
    }
    return false;
}

std::string sense_body(int t)
{
    return "(sense_body " + std::to_string(t) +
           " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) "
           "(say 0) (turn_neck 0))";
}

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

TEST(Decision, NumberSevenOnTheRightTakesItsPlaceThenRunsAfterKickOff)
{
    ScriptedPeer peer;
    ChildProcess player;
    ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port(), {"-t", "beta"})));
    ASSERT_TRUE(peer.answer_init("(init r 7 before_kick_off)"));
    sleep_ms(200);

    // A real kick-off as player 3 of the right team saw it, at the server's pace.
    std::vector<std::string> script = recorded_received(TEST_DATA_DIR "/real-server/beta-3.log");
    int bodies = 0;
    for (const std::string& d : script) {
        peer.send(d);
        if (starts_with(d, "(sense_body ")) {
            sleep_ms(100);
            if (++bodies == 60) break;
        } else {
            sleep_ms(2);
        }
    }
    sleep_ms(200);

    std::vector<std::string> body;
    for (const ScriptedPeer::Datagram& d : peer.received())
        if (starts_with(d.text, "(move ") || starts_with(d.text, "(dash ") || starts_with(d.text, "(turn ") ||
            starts_with(d.text, "(kick ") || starts_with(d.text, "(catch "))
            body.push_back(d.text);
    ASSERT_FALSE(body.empty());

    // The first command: the move to the formation place of role 7, in the
    // own frame and in the own half.
    double hx = 0, hy = 0;
    ASSERT_TRUE(home_of(REPO_DIR "/position.conf.1", 7, &hx, &hy));
    if (hx > -1) hx = -1;
    double mx = 0, my = 0;
    ASSERT_EQ(std::sscanf(body[0].c_str(), "(move %lf %lf)", &mx, &my), 2) << body[0];
    EXPECT_NEAR(mx, hx, 1e-6);
    EXPECT_NEAR(my, hy, 1e-6);

    // After the kick-off it runs and turns.
    int dashes = 0, turns = 0;
    for (const std::string& c : body) {
        dashes += starts_with(c, "(dash ") && !starts_with(c, "(dash 0.0");
        turns += starts_with(c, "(turn ") && c != "(turn 0.0)";
    }
    EXPECT_GT(dashes, 0);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(player.err().find("already booking"), std::string::npos) << player.err();
}

TEST(Decision, GoalkeeperCatchesABallWithinReach)
{
    ScriptedPeer peer;
    ChildProcess player;
    ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port(), {"-t", "alpha", "-g"})));
    ASSERT_TRUE(peer.answer_init("(init l 1 play_on)"));
    sleep_ms(200);

    // The keeper in its penalty area facing the field, the ball 0.8 m ahead.
    SeeScene scene;
    scene.pos = Vector(-48, 1);
    scene.body = 0;
    scene.ball_in_game = true;
    scene.ball = Vector(-47.2, 1.2);
    char see[4096];
    for (int t = 1; t <= 4; ++t) {
        scene.time = t;
        make_see(scene, see, sizeof see);
        peer.send(sense_body(t));
        sleep_ms(10);
        peer.send(see);
        sleep_ms(90);
    }
    sleep_ms(100);
    EXPECT_FALSE(peer.received("(catch ").empty()) << player.err();
}

}  // namespace
