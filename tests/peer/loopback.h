#ifndef TESTS_PEER_LOOPBACK_H
#define TESTS_PEER_LOOPBACK_H

#include <netinet/in.h>

#include <string>

// A UDP socket bound to a free port of the loopback address.
class LoopbackSocket {
public:
    int fd = -1;
    int port = 0;

    LoopbackSocket();
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool send_to(const sockaddr_in& to, const void* data, size_t len) const;
    bool send_to(const sockaddr_in& to, const std::string& text) const;
    // One datagram (cut at size - 1 bytes, NUL-terminated); -1 when none came
    // within timeout_ms, else its length.
    int receive(char* buf, int size, int timeout_ms, sockaddr_in* from = nullptr) const;
    // Convenience: the next datagram as text, or "" after the timeout.
    std::string receive_text(int timeout_ms, sockaddr_in* from = nullptr) const;
};

// The loopback address with the given port.
sockaddr_in loopback_address(int port);
// The local port a socket is bound to.
int bound_port(int fd);

#endif
