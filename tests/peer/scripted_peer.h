#ifndef TESTS_PEER_SCRIPTED_PEER_H
#define TESTS_PEER_SCRIPTED_PEER_H

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "peer/loopback.h"

// Plays the server's side of the link for tests. It listens on one loopback
// port (where players send their init command) and, like the real server,
// answers each player from a second port of its own, where the player's
// later commands should arrive. A thread records every datagram with its
// arrival time; the test thread sends the script.
class ScriptedPeer {
public:
    struct Datagram {
        std::string text;
        long long ms;        // arrival, milliseconds since the peer started
        int at_port;         // the peer port it arrived at
        sockaddr_in from;    // the sender
    };

    // With separate_reply_port false the peer answers from its listening port.
    explicit ScriptedPeer(bool separate_reply_port = true);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return listen_sock.port; }
    int reply_port() const { return reply_sock().port; }
    long long now_ms() const;

    // Waits until at least count datagrams beginning with prefix have come.
    bool wait_for(const char* prefix, size_t count, int timeout_ms);
    // The datagrams so far that begin with prefix, in arrival order.
    std::vector<Datagram> received(const char* prefix = "") const;
    // Datagrams that arrived after the given time (ms since start).
    std::vector<Datagram> received_after(long long ms, const char* prefix = "") const;

    // Waits for the next init command and answers it with reply, first
    // sending the optional non-init datagram before. The player that sent it
    // becomes the client of send(). False when no init came in time.
    bool answer_init(const char* reply, int timeout_ms = 5000, const char* before = nullptr);
    // Waits for the next init command and makes its sender the client,
    // without answering.
    bool take_init(int timeout_ms = 5000);

    // Sends to the client from the reply port; returns the send time (ms).
    long long send(const std::string& text);
    long long send_bytes(const void* data, size_t len);
    long long send_to(const sockaddr_in& to, const std::string& text);

    sockaddr_in client{};
    size_t inits_answered = 0;

private:
    LoopbackSocket listen_sock;
    LoopbackSocket* extra_sock = nullptr;  // the reply port, when separate
    const LoopbackSocket& reply_sock() const { return extra_sock != nullptr ? *extra_sock : listen_sock; }

    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Datagram> log;
    std::atomic<bool> stopping{false};
    long long start_ms;
    std::thread reader;

    void read_loop();
};

#endif
