#ifndef TESTS_AGENT_UDP_CAPTURE_H
#define TESTS_AGENT_UDP_CAPTURE_H

#include <cstring>
#include <string>
#include <vector>

#include "agent/networkinterface.h"
#include "peer/loopback.h"

// A loopback UDP socket that stands in for the server: a NetworkInterface
// attached to it sends here, and take() returns what was sent.
class UdpCapture {
public:
    LoopbackSocket sock;

    bool attach(NetworkInterface& net) { return sock.port != 0 && net.connect("127.0.0.1", sock.port); }

    // Everything net sent since the last call, in order. A marker datagram
    // sent last through the same link tells where the sent datagrams end,
    // so no guessing at delays is needed.
    std::vector<std::string> take(NetworkInterface& net)
    {
        std::vector<std::string> got;
        const char* marker = "#end-of-capture";
        if (!net.send_message(marker)) return got;
        char buf[4096];
        while (sock.receive(buf, sizeof buf, 2000) >= 0) {
            if (std::strcmp(buf, marker) == 0) break;
            got.emplace_back(buf);
        }
        return got;
    }
};

#endif
