#include "agent/networkinterface.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

bool NetworkInterface::connect(const char* host, int port)
{
    // The server's address as dotted text: from the resolver, else the
    // name itself must be a dotted address.
    char dotted[INET_ADDRSTRLEN] = {0};
    hostent* he = gethostbyname(host);
    if (he != nullptr && he->h_addrtype == AF_INET && he->h_length == 4 &&
        he->h_addr_list[0] != nullptr) {
        in_addr a;
        std::memcpy(&a, he->h_addr_list[0], sizeof a);
        snprintf(dotted, sizeof dotted, "%s", inet_ntoa(a));
    } else if (inet_addr(host) != INADDR_NONE) {
        snprintf(dotted, sizeof dotted, "%s", host);
    } else {
        fprintf(stderr, "Can't find the host.\n");
        return false;
    }

    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        fprintf(stderr, "Can't open socket.\n");
        return false;
    }

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(0);
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
        fprintf(stderr, "Can't bind local address.\n");
        close(s);
        return false;
    }

    sock = s;
    server = sockaddr_in{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = inet_addr(dotted);
    server.sin_port = htons(static_cast<unsigned short>(port));
    server_port.store(server.sin_port);
    return true;
}

bool NetworkInterface::send_message(const char* text)
{
    if (dry_run) return true;
    if (sock == -1) {
        fprintf(stderr, "Cant send message.\n");
        return false;
    }
    // The port follows the server's last datagram; the receiver thread
    // writes it, so it is read once, atomically, into a private copy.
    sockaddr_in to = server;
    to.sin_port = server_port.load();
    size_t len = std::strlen(text) + (nul_terminated ? 1 : 0);
    ssize_t n = sendto(sock, text, len, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n < 0 || static_cast<size_t>(n) != len) {
        fprintf(stderr, "Cant send message.\n");
        return false;
    }
    return true;
}

bool NetworkInterface::receive_message(char* buf, int size)
{
    if (sock == -1) {
        fprintf(stderr, "Cant receive message.\n");
        return false;
    }
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    // At most size - 1 bytes: a longer datagram is cut by the receive and
    // there is always room for the terminating NUL.
    ssize_t n = recvfrom(sock, buf, static_cast<size_t>(size - 1), 0,
                         reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n < 0) {
        int e = errno;
        if (e != 0 && e != EAGAIN && e != ENOTSOCK) fprintf(stderr, "Warning: recvfrom Error.[%d]\n", e);
        return false;
    }
    // The server answers each player from a port of its own; later commands
    // go there. The address stays as configured.
    server_port.store(from.sin_port);
    buf[n] = '\0';
    if (n == 0) {
        fprintf(stderr, "Receive no message.\n");
        return false;
    }
    return true;
}

bool NetworkInterface::receive_message_timed(char* buf, int size, int timeout_ms)
{
    if (sock == -1) {
        fprintf(stderr, "Cant receive message.\n");
        return false;
    }
    pollfd p{};
    p.fd = sock;
    p.events = POLLIN;
    int r;
    do {
        r = poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return false;
    return receive_message(buf, size);
}
