// The cycle wait against a stepped system clock: the player reads the wall
// clock an hour off from the moment of the step (see shim/clock_step.cpp),
// yet it neither ends early nor loses a cycle, and a silent server still
// ends it after the usual wait.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "peer/child_process.h"
#include "peer/messages.h"
#include "peer/scripted_peer.h"

namespace {

using peer::sense_body;
using peer::sleep_ms;

size_t body_commands(const ScriptedPeer& peer)
{
    size_t n = 0;
    const char* kinds[] = {"(turn ", "(dash ", "(kick ", "(move ", "(catch "};
    for (const ScriptedPeer::Datagram& d : peer.received())
        for (const char* k : kinds)
            if (d.text.rfind(k, 0) == 0) ++n;
    return n;
}

std::vector<std::string> stepped_clock(long long step_s, int after_ms)
{
    return {std::string("LD_PRELOAD=") + CLOCK_STEP_LIB, "CLOCK_STEP_S=" + std::to_string(step_s),
            "CLOCK_STEP_AFTER_MS=" + std::to_string(after_ms),
            // The sanitizer runtimes want to be loaded first; the shim has none.
            "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
}

TEST(ClockStep, PlayerKeepsEveryCycleAndEndsOnSilenceWhateverTheWallClockDoes)
{
    const int cycles = 25;
    for (long long step : {3600LL, -3600LL}) {
        ScriptedPeer peer;
        ChildProcess player;
        ASSERT_TRUE(player.start(PLAYER_BIN, player_args(peer.port()), stepped_clock(step, 1000)));
        ASSERT_TRUE(peer.answer_init("(init l 6 before_kick_off)"));
        sleep_ms(200);
        // The step comes about eight cycles in.
        for (int t = 1; t <= cycles; ++t) {
            peer.send(sense_body(t));
            sleep_ms(100);
        }
        sleep_ms(100);
        EXPECT_FALSE(player.ended) << "step " << step << ": " << player.err();
        EXPECT_EQ(body_commands(peer), static_cast<size_t>(cycles)) << "step " << step;

        // The server falls silent: the wait still lasts 2 to 3 seconds.
        long long last = peer.now_ms() - 200;
        ASSERT_TRUE(player.wait(6000)) << "step " << step;
        long long gone = peer.now_ms() - last;
        EXPECT_GE(gone, 1900) << "step " << step;
        EXPECT_LE(gone, 4200) << "step " << step;
        EXPECT_EQ(player.exit_code(), 0);
        EXPECT_NE(player.err().find("Bye ... player 6\n"), std::string::npos) << player.err();
    }
}

}  // namespace
