#ifndef TESTS_AGENT_UDP_CAPTURE_H
#define TESTS_AGENT_UDP_CAPTURE_H

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "agent/networkinterface.h"

// A loopback UDP socket that stands in for the server: a NetworkInterface
// attached to it sends here, and take() returns what was sent.
class UdpCapture {
public:
    int fd = -1;
    int port = 0;

    UdpCapture()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~UdpCapture()
    {
        if (fd >= 0) close(fd);
    }
    UdpCapture(const UdpCapture&) = delete;
    UdpCapture& operator=(const UdpCapture&) = delete;

    bool attach(NetworkInterface& net) { return port != 0 && net.connect("127.0.0.1", port); }

    // Everything net sent since the last call, in order. A marker datagram
    // sent last through the same link tells where the sent datagrams end,
    // so no guessing at delays is needed.
    std::vector<std::string> take(NetworkInterface& net)
    {
        std::vector<std::string> got;
        const char* marker = "#end-of-capture";
        if (!net.send_message(marker)) return got;
        char buf[4096];
        for (;;) {
            pollfd p{};
            p.fd = fd;
            p.events = POLLIN;
            if (poll(&p, 1, 2000) <= 0) break;
            ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
            if (n < 0) break;
            buf[n] = '\0';
            if (std::strcmp(buf, marker) == 0) break;
            got.emplace_back(buf);
        }
        return got;
    }
};

#endif
