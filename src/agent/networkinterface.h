#ifndef AGENT_NETWORKINTERFACE_H
#define AGENT_NETWORKINTERFACE_H

#include <netinet/in.h>

#include <atomic>

// The UDP link to the server: one socket and the server's endpoint for this
// player. Commands go to the port the server last sent from.
class NetworkInterface {
public:
    int sock = -1;
    sockaddr_in server{};
    // The server's port (network byte order). The receiver thread writes it
    // on every datagram while the main thread sends, so it is atomic.
    std::atomic<unsigned short> server_port{0};
    // When set, sends are dropped silently and report success (offline replay).
    bool dry_run = false;
    // Whether each command goes out with its terminating NUL byte.
    bool nul_terminated = false;

    bool connect(const char* host, int port);
    bool send_message(const char* text);
    bool receive_message(char* buf, int size);
    // Like receive_message, but gives up after timeout_ms without a datagram
    // (returning false silently); used for the bounded init wait.
    bool receive_message_timed(char* buf, int size, int timeout_ms);
};

#endif
