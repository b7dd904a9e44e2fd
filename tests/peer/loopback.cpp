/*
 * Gives tests a UDP socket on the loopback interface. The constructor binds it and records the
 * chosen number in port, which the other side needs to reach it. receive() waits for one datagram
 * and can report its sender, an address that send_to() takes for a reply.
 */
#include "peer/loopback.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

sockaddr_in loopback_address(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<unsigned short>(port));
    return a;
}

int bound_port(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

LoopbackSocket::LoopbackSocket()
{
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return;
    // Port 0 lets the system pick a free port, so tests running side by side do not collide;
    // bound_port() reads the choice back.
    sockaddr_in a = loopback_address(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        fd = -1;
        return;
    }
    port = bound_port(fd);
}

LoopbackSocket::~LoopbackSocket()
{
    if (fd >= 0) close(fd);
}

bool LoopbackSocket::send_to(const sockaddr_in& to, const void* data, size_t len) const
{
    ssize_t n = sendto(fd, data, len, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return n >= 0 && static_cast<size_t>(n) == len;
}

bool LoopbackSocket::send_to(const sockaddr_in& to, const std::string& text) const
{
    return send_to(to, text.data(), text.size());
}

int LoopbackSocket::receive(char* buf, int size, int timeout_ms, sockaddr_in* from) const
{
    pollfd p{};
    p.fd = fd;
    p.events = POLLIN;
    if (poll(&p, 1, timeout_ms) <= 0) return -1;
    sockaddr_in src{};
    socklen_t len = sizeof src;
    // One byte is kept for the terminator, so a datagram longer than size - 1 is cut.
    ssize_t n = recvfrom(fd, buf, static_cast<size_t>(size - 1), 0, reinterpret_cast<sockaddr*>(&src), &len);
    if (n < 0) return -1;
    buf[n] = '\0';
    if (from != nullptr) *from = src;
    return static_cast<int>(n);
}

std::string LoopbackSocket::receive_text(int timeout_ms, sockaddr_in* from) const
{
    char buf[8192];
    int n = receive(buf, sizeof buf, timeout_ms, from);
    // A timeout, an error and an empty datagram all give an empty string.
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}
