// The UDP link against loopback sockets standing in for the server.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "agent/networkinterface.h"
#include "peer/loopback.h"

namespace {

// The server socket learns the player's address from the first datagram, and the second socket
// replies to it. From then on commands must go to that second port.
TEST(Link, SendsToTheServerPortThenToThePortItAnsweredFrom)
{
    LoopbackSocket server;
    LoopbackSocket player_port;  // the server's per-player port
    NetworkInterface net;
    ASSERT_TRUE(net.connect("localhost", server.port));
    ASSERT_NE(net.sock, -1);

    ASSERT_TRUE(net.send_message("(turn 0.0)"));
    char buf[64];
    sockaddr_in from{};
    // The ten characters of "(turn 0.0)" are counted without a terminator, since nul_terminated is
    // still off.
    EXPECT_EQ(server.receive(buf, sizeof buf, 500, &from), 10);  // no terminating NUL
    EXPECT_STREQ(buf, "(turn 0.0)");
    EXPECT_EQ(ntohl(from.sin_addr.s_addr), INADDR_LOOPBACK);

    ASSERT_TRUE(player_port.send_to(from, "(init l 1 before_kick_off)"));
    char in[4096];
    ASSERT_TRUE(net.receive_message(in, sizeof in));
    EXPECT_STREQ(in, "(init l 1 before_kick_off)");

    ASSERT_TRUE(net.send_message("(dash 10.000000)"));
    EXPECT_EQ(player_port.receive_text(500), "(dash 10.000000)");
    // An empty text after the shorter wait means nothing more reached the first port.
    EXPECT_EQ(server.receive_text(100), "");

    // Newer protocol versions want the terminating NUL on the wire.
    net.nul_terminated = true;
    ASSERT_TRUE(net.send_message("(turn 0.0)"));
    // The explicit length 11 keeps the literal's own NUL in the expected string; without it the
    // string would stop at ten characters.
    EXPECT_EQ(player_port.receive_text(500), std::string("(turn 0.0)", 11));
}

TEST(Link, UnknownHostAndClosedLinkAreReported)
{
    NetworkInterface net;
    testing::internal::CaptureStderr();
    // The .invalid top-level domain is reserved, so this lookup cannot find a host.
    EXPECT_FALSE(net.connect("no-such-host.invalid", 6000));
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 makes this a prefix test, so further text may follow the
    // message.
    EXPECT_EQ(err.rfind("Can't find the host.\n", 0), 0u);

    NetworkInterface closed;
    char buf[16] = "untouched";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(closed.send_message("(turn 0.0)"));
    EXPECT_FALSE(closed.receive_message(buf, sizeof buf));
    EXPECT_FALSE(closed.receive_message_timed(buf, sizeof buf, 10));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cant send message.\nCant receive message.\nCant receive message.\n");
    // A failed receive on a link that was never connected leaves the caller's buffer alone.
    EXPECT_STREQ(buf, "untouched");

    // The offline replay drops its commands silently.
    closed.dry_run = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(closed.send_message("(turn 0.0)"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Link, DatagramsAreCutToTheBufferAndAlwaysTerminated)
{
    LoopbackSocket server;
    NetworkInterface net;
    ASSERT_TRUE(net.connect("127.0.0.1", server.port));
    // The server needs one datagram first, to learn the address it sends to below.
    ASSERT_TRUE(net.send_message("x"));
    sockaddr_in player{};
    char tmp[8];
    ASSERT_EQ(server.receive(tmp, sizeof tmp, 500, &player), 1);

    struct Case {
        size_t length;
        size_t stored;
    } cases[] = {{15, 15}, {16, 15}, {5000, 15}, {1, 1}};
    // A 16-byte buffer holds at most 15 characters and the NUL, so 16 and 5000 both store 15. The
    // next round must read its own datagram, not the cut-off rest.
    for (const Case& c : cases) {
        std::string sent(c.length, 'a');
        for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(server.send_to(player, sent));
        char area[32];
        std::memset(area, 'Z', sizeof area);
        ASSERT_TRUE(net.receive_message(area, 16));
        EXPECT_EQ(std::string(area), sent.substr(0, c.stored));
        // Index c.stored holds the NUL. For length 1, bytes 2 to 31 must keep their 'Z', including
        // those inside the 16 bytes offered.
        for (size_t i = c.stored + 1; i < sizeof area; ++i) ASSERT_EQ(area[i], 'Z') << "byte " << i;
    }

    // An empty datagram: reported, and the buffer holds the empty text.
    ASSERT_TRUE(server.send_to(player, ""));
    char buf[16] = "old";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(net.receive_message(buf, sizeof buf));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Receive no message.\n");
    EXPECT_STREQ(buf, "");

    // Nothing pending: the timed receive gives up quietly.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(net.receive_message_timed(buf, sizeof buf, 30));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_TRUE(server.send_to(player, "(see 1)"));
    EXPECT_TRUE(net.receive_message_timed(buf, sizeof buf, 500));
    EXPECT_STREQ(buf, "(see 1)");
}

}  // namespace
