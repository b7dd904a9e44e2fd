/*
 * A background thread polls the listening socket and, when there is one, the separate reply
 * socket, and appends what it reads to a log under a mutex. The test thread waits on that log and
 * copies matching entries out of it. take_init stores the sender of the next untaken init as the
 * client, which send and send_bytes then address, so an init has to be taken before either is
 * used.
 */
#include "peer/scripted_peer.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

namespace {

long long steady_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool starts_with(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

ScriptedPeer::ScriptedPeer(bool separate_reply_port) : start_ms(steady_ms())
{
    if (separate_reply_port) extra_sock = new LoopbackSocket();
    // Started last, because read_loop reads extra_sock without a lock.
    reader = std::thread([this] { read_loop(); });
}

ScriptedPeer::~ScriptedPeer()
{
    stopping = true;
    // The join comes before the delete, as the loop may still be polling that socket.
    reader.join();
    delete extra_sock;
}

long long ScriptedPeer::now_ms() const
{
    return steady_ms() - start_ms;
}

void ScriptedPeer::read_loop()
{
    pollfd fds[2];
    int nfds = 1;
    fds[0].fd = listen_sock.fd;
    fds[0].events = POLLIN;
    if (extra_sock != nullptr) {
        fds[1].fd = extra_sock->fd;
        fds[1].events = POLLIN;
        nfds = 2;
    }
    char buf[65536];
    while (!stopping) {
        for (int i = 0; i < nfds; ++i) fds[i].revents = 0;
        // The 20 ms limit lets the loop notice stopping on a quiet link, so the destructor's join
        // is not held up.
        if (poll(fds, static_cast<nfds_t>(nfds), 20) <= 0) continue;
        for (int i = 0; i < nfds; ++i) {
            if ((fds[i].revents & POLLIN) == 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(fds[i].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            // Like the server, take a final NUL as the end of the text.
            if (n > 0 && buf[n - 1] == '\0') --n;
            Datagram d{std::string(buf, static_cast<size_t>(n)), now_ms(), i == 0 ? listen_sock.port : extra_sock->port,
                       from};
            std::lock_guard<std::mutex> lock(mutex);
            log.push_back(d);
            arrived.notify_all();
        }
    }
}

bool ScriptedPeer::wait_for(const char* prefix, size_t count, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The whole log is recounted at each wake-up, so datagrams that came before the call count
    // too.
    return arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        size_t n = 0;
        for (const Datagram& d : log)
            if (starts_with(d.text, prefix)) ++n;
        return n >= count;
    });
}

std::vector<ScriptedPeer::Datagram> ScriptedPeer::received(const char* prefix) const
{
    return received_after(-1, prefix);
}

std::vector<ScriptedPeer::Datagram> ScriptedPeer::received_after(long long ms, const char* prefix) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Datagram> out;
    for (const Datagram& d : log)
        if (d.ms > ms && starts_with(d.text, prefix)) out.push_back(d);
    return out;
}

bool ScriptedPeer::take_init(int timeout_ms)
{
    // With one init already taken, this waits for two in the log and uses inits[1]. An init
    // repeated by the same player counts as another one.
    if (!wait_for("(init ", inits_answered + 1, timeout_ms)) return false;
    std::vector<Datagram> inits = received("(init ");
    client = inits[inits_answered].from;
    ++inits_answered;
    return true;
}

bool ScriptedPeer::answer_init(const char* reply, int timeout_ms, const char* before)
{
    if (!take_init(timeout_ms)) return false;
    if (before != nullptr) send(before);
    send(reply);
    return true;
}

long long ScriptedPeer::send(const std::string& text)
{
    return send_to(client, text);
}

long long ScriptedPeer::send_bytes(const void* data, size_t len)
{
    // Read before the send, so an answer to this datagram cannot carry an earlier time.
    long long t = now_ms();
    reply_sock().send_to(client, data, len);
    return t;
}

long long ScriptedPeer::send_to(const sockaddr_in& to, const std::string& text)
{
    long long t = now_ms();
    reply_sock().send_to(to, text);
    return t;
}
