// The private server, its trainer link and the placing of one player; see
// server_link.h.
#include "server_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"

// Runs a private server process on loopback, speaks to it over UDP as its trainer, and parses the
// global views it sends into a Truth that the player's own world model is checked against. Opening
// a session makes a folder, picks ports, forks the server, shakes hands on the trainer port and
// then starts the player's loop on a second thread. Placing the player and changing its type send
// a command and then watch successive views until the effect shows in the player's state, which
// they read under m_mutex. Ending a session stops the server before its folder is touched.
double dist(const Vector& a, const Vector& b) { return vec_length(a - b); }

const PlayerTruth* Truth::player(bool ours, int unum) const
{
    for (int i = 0; i < players_n; ++i)
        if (players[i].ours == ours && players[i].unum == unum) return &players[i];
    return nullptr;
}

// The time is stored before the ball is checked, so a false return can still leave t changed. When
// player 1 is not in the view, self, self_vel and body keep their earlier values and only has_self
// tells.
bool parse_see_global(const char* msg, const char* team, Truth& t)
{
    if (sscanf(msg, "(see_global %d", &t.time) != 1) return false;
    // The pattern is five characters long, so b + 5 is the first character of the ball's x.
    const char* b = std::strstr(msg, "((b) ");
    if (b == nullptr || sscanf(b + 5, "%lf %lf %lf %lf", &t.ball.x, &t.ball.y, &t.ball_vel.x, &t.ball_vel.y) != 4)
        return false;
    // Callers reuse one Truth over many views, so the count must restart or old players would pile
    // up.
    t.players_n = 0;
    const size_t team_len = std::strlen(team);
    const int most = sizeof t.players / sizeof t.players[0];
    for (const char* p = std::strstr(msg, "((p \""); p != nullptr && t.players_n < most;
         p = std::strstr(p, "((p \"")) {
        p += 5;
        const char* quote = std::strchr(p, '"');
        if (quote == nullptr) break;
        PlayerTruth pl;
        // Comparing the length as well keeps a team "Red" from matching a player of "Red2".
        pl.ours = static_cast<size_t>(quote - p) == team_len && std::strncmp(p, team, team_len) == 0;
        int used = 0;
        // %n stores how many characters the number took, so the text after it can be tested for
        // the goalie mark. A player without a number is passed over and the search goes on from
        // here.
        if (sscanf(quote + 1, " %d%n", &pl.unum, &used) != 1) continue;
        pl.goalie = std::strncmp(quote + 1 + used, " goalie)", 8) == 0;
        // This parenthesis ends the name group with or without the goalie mark; the coordinates
        // follow it.
        const char* close = std::strchr(quote + 1 + used, ')');
        if (close == nullptr) break;
        if (sscanf(close + 1, "%lf %lf %lf %lf %lf", &pl.pos.x, &pl.pos.y, &pl.vel.x, &pl.vel.y, &pl.body) == 5)
            t.players[t.players_n++] = pl;
    }
    const PlayerTruth* self = t.player(true, 1);
    t.has_self = self != nullptr;
    if (t.has_self) {
        t.self = self->pos;
        t.self_vel = self->vel;
        t.body = self->body;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The server process.

namespace {

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose. The socket
// is closed again, so the number is only likely to be free afterwards; start_server retries for
// that reason. Returns -1 on failure.
int free_udp_port()
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

}  // namespace

// False means only that the fork failed. A child that can't set itself up or run bin exits with
// 127 while this still returns true, and the caller notices when the trainer handshake gets no
// answer.
bool ServerProcess::start(const std::string& bin, const std::string& dir, const std::vector<std::string>& args)
{
    std::string conf = "RCSS_CONF_DIR=" + dir + "/conf";
    std::string out = dir + "/server.out";
    std::string err = dir + "/server.err";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(bin.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken before the fork so the child can tell whether its parent is still the same process.
    pid_t parent = getpid();
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever come, so the
        // child leaves by itself.
        if (getppid() != parent) _exit(127);
        if (chdir(dir.c_str()) != 0) _exit(127);
        // putenv keeps the pointer instead of copying, which works because conf lives until the
        // exec.
        putenv(const_cast<char*>(conf.c_str()));
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0) _exit(127);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        // Runs after the chdir, so a relative bin containing a slash is resolved from dir; a bare
        // name is looked up in PATH.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return true;
}

// Asks with SIGINT, polls for up to 30 * 50 ms = 1.5 s, then kills and reaps. Resetting pid to -1
// makes a second call do nothing; without the guard, kill(-1) would signal every process it may
// reach.
void ServerProcess::stop()
{
    if (pid <= 0) return;
    kill(pid, SIGINT);
    for (int i = 0; i < 30; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// ---------------------------------------------------------------------------
// The trainer link.

bool Link::open_link(int port)
{
    // The local port stays 0 in the zeroed address, so the kernel assigns one at bind. On failure
    // sock may remain open, and start_server closes it before another try.
    sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<unsigned short>(port));
    return true;
}

void Link::send_text(const char* text) const
{
    // The + 1 sends the terminating NUL as part of the datagram.
    sendto(sock, text, std::strlen(text) + 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

bool Link::receive(char* buf, int size, int timeout_ms, sockaddr_in* from) const
{
    pollfd p{sock, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // One byte is held back for the NUL; a datagram longer than size - 1 is cut.
    ssize_t n = recvfrom(sock, buf, static_cast<size_t>(size - 1), 0, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0) return false;
    buf[n] = '\0';
    if (from != nullptr) *from = a;
    return true;
}

// Each round sends init once and reads at most one datagram. A wrong answer ends its round early
// but still counts as retry_ms, so the total wait can be shorter than timeout_ms. With 10000 and
// 200, init goes out at most 50 times.
bool Link::handshake(const char* init, const char* answer, char* buf, int size, int timeout_ms, int retry_ms)
{
    for (int waited = 0; waited < timeout_ms; waited += retry_ms) {
        send_text(init);
        sockaddr_in from{};
        if (receive(buf, size, retry_ms, &from) && std::strncmp(buf, answer, std::strlen(answer)) == 0) {
            to.sin_port = from.sin_port;
            return true;
        }
    }
    return false;
}

bool Trainer::connect(int timeout_ms)
{
    char buf[16384];
    return handshake("(init (version 8))", "(init ok", buf, sizeof buf, timeout_ms);
}

// Other messages and views that don't parse are dropped. The timeout applies to each datagram, not
// to the whole wait.
bool Trainer::next_tick(Truth& t) const
{
    char buf[16384];
    for (;;) {
        if (!receive(buf, sizeof buf, TICK_TIMEOUT_MS)) return false;
        if (std::strncmp(buf, "(see_global ", 12) == 0 && parse_see_global(buf, team, t)) return true;
    }
}

// Timeout and retry interval are equal, so the handshake loop runs one round, and the first
// datagram back must be the init answer.
bool Puppet::join(int port, const char* team, const char* version, bool goalie)
{
    if (!open_link(port)) return false;
    char init[128];
    snprintf(init, sizeof init, "(init %s (version %s)%s)", team, version, goalie ? " (goalie)" : "");
    // The answer names the side and the uniform number: "(init l 2 play_on)".
    char buf[16384];
    char side = 0;
    // Sent once: every init the server answers joins one more player.
    return handshake(init, "(init ", buf, sizeof buf, 5000, 5000) && sscanf(buf, "(init %c %d", &side, &unum) == 2 &&
           (side == 'l' || side == 'r');
}

void Puppet::drain() const
{
    char buf[16384];
    // A timeout of 0 makes receive return false as soon as the queue is empty, so this doesn't
    // block.
    while (receive(buf, sizeof buf, 0)) {
    }
}

// All five values are passed whatever fmt uses, and surplus ones are ignored. They are doubles, so
// fmt must use conversions such as %f, never %d.
void command(const Trainer& tr, const char* fmt, double a, double b, double c, double d, double e)
{
    char buf[256];
    snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
    tr.send_text(buf);
}

// Both start_server and print_options build their list here, so what is printed matches what the
// server was given, apart from the ports.
std::vector<std::string> server_args(const std::vector<std::string>& extra, int port, int coach, int olcoach)
{
    std::vector<std::string> a = {
        "server::port=" + std::to_string(port),
        "server::coach_port=" + std::to_string(coach),
        "server::olcoach_port=" + std::to_string(olcoach),
        "server::coach=true",
        "server::synch_mode=false",
        "server::auto_mode=false",
        "server::game_logging=false",
        "server::text_logging=false",
        "player::allow_mult_default_type=true",
    };
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

bool start_server(const std::string& bin, const std::vector<std::string>& extra, const std::string& dir,
                  ServerProcess& server, Trainer& tr, int& port)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        port = free_udp_port();
        int coach = free_udp_port();
        int olcoach = free_udp_port();
        // Each probe socket is closed before the next one opens, so the same number can come up
        // twice; a clash uses up one of the three attempts.
        if (port < 0 || coach < 0 || olcoach < 0 || port == coach || coach == olcoach || port == olcoach) continue;
        if (!server.start(bin, dir, server_args(extra, port, coach, olcoach))) return false;
        if (tr.open_link(coach) && tr.connect(10000)) return true;
        // The failed server is stopped and the socket closed and reset, so the next attempt starts
        // with no leftovers on its ports.
        server.stop();
        if (tr.sock >= 0) close(tr.sock);
        tr.sock = -1;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Placing the player.

bool agent_sees_setup(MemPlayer& agent, const Truth& t, int since)
{
    pthread_mutex_lock(&m_mutex);
    const WorldModel& w = agent.world;
    // The player must have seen something after cycle since, with the ball in its latest view. The
    // ball's tolerance grows with distance: at 20 units it may be off by less than 1.0 + 0.1 * 20
    // = 3.0, while the player's own position must be within 1.0.
    bool ok = w.see_time > since && w.self.known_pos() && w.ball.known_pos() && w.ball.unseen_count == 0 &&
              dist(w.self.pos, t.self) < 1.0 &&
              dist(w.ball.pos, t.ball) < 1.0 + 0.1 * dist(t.self, t.ball);
    pthread_mutex_unlock(&m_mutex);
    return ok;
}

// Returns true even if the player never got its bearings within SETUP_TICKS views, so callers must
// check localised as well.
bool place_and_see(const Trainer& tr, MemPlayer& agent, const Vector& self, double body, bool& localised)
{
    Truth t;
    if (!tr.next_tick(t)) return false;
    char move[128];
    snprintf(move, sizeof move, "(move (player %s 1) %f %f %f 0 0)", tr.team, self.x, self.y, body);
    tr.send_text(move);
    int placed = t.time;
    localised = false;
    for (int i = 0; i < SETUP_TICKS && !localised; ++i) {
        if (!tr.next_tick(t)) return false;
        // With the move sent during cycle 100, views before 102 don't count, since they may still
        // show the old position.
        localised = t.time >= placed + 2 && agent_sees_setup(agent, t, placed);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The session.

namespace {

void* run_main_loop(void* agent)
{
    static_cast<MemPlayer*>(agent)->main_loop();
    return nullptr;
}

}  // namespace

bool Session::open(const std::string& bin, const char* team, MemPlayer* agent)
{
    char dir_buf[128];
    // mkdtemp replaces the six X characters in place, so dir_buf holds the real folder name
    // afterwards.
    snprintf(dir_buf, sizeof dir_buf, "/tmp/%s-XXXXXX", tool);
    if (mkdtemp(dir_buf) == nullptr) {
        perror("mkdtemp");
        return false;
    }
    dir = dir_buf;
    tr.team = team;
    if (!start_server(bin, extra, dir, server, tr, port)) {
        fprintf(stderr, "%s: no server answered (see %s)\n", tool, dir.c_str());
        return false;
    }
    tr.send_text("(eye on)");
    tr.send_text("(ear off)");

    sagent = agent;
    std::string port_text = std::to_string(port);
    const char* agent_argv[] = {tool, "-h", "127.0.0.1", "-p", port_text.c_str(), "-t", team, "-s",
                                "server.conf", "-v", TYPES_VERSION, nullptr};
    // The array always holds the version option; a count of 9 stops just before "-v", while 11
    // includes it so that the player is told the types.
    agent->init(type >= 0 ? 11 : 9, const_cast<char**>(agent_argv));
    pthread_t loop;
    if (pthread_create(&loop, nullptr, run_main_loop, agent) != 0) {
        fprintf(stderr, "%s: can't start the player's loop\n", tool);
        server.stop();
        return false;
    }
    tr.send_text("(change_mode play_on)");
    // Must come after the loop's thread has started, because give_type waits for the running
    // player to take the type on.
    if (type >= 0 && !give_type(tr, type)) {
        fprintf(stderr, "%s: the player did not take type %d\n", tool, type);
        server.stop();
        return false;
    }
    return true;
}

bool give_type(const Trainer& tr, int type)
{
    char text[128];
    snprintf(text, sizeof text, "(change_player_type %s 1 %d)", tr.team, type);
    tr.send_text(text);
    Truth t;
    // The type is checked before each wait, so a player that already has it returns without
    // waiting for a view.
    for (int i = 0; i < SETUP_TICKS; ++i) {
        pthread_mutex_lock(&m_mutex);
        bool taken = sp->type_id == type;
        pthread_mutex_unlock(&m_mutex);
        if (taken) return true;
        if (!tr.next_tick(t)) return false;
    }
    return false;
}

void Session::print_options() const
{
    printf("server options:");
    // The ports are passed as 0 because the filter drops every option containing "port=", which
    // covers all three.
    for (const std::string& a : server_args(extra, port, 0, 0))
        if (a.find("port=") == std::string::npos) printf(" %s", a.c_str());
    printf("\n");
    if (type >= 0)
        printf("player type %d: decay %.4f, inertia %.3f, dash rate %.6f, kickable margin %.4f, effort %.3f\n", type,
               sp->player_decay, sp->inertia_moment, sp->dash_power_rate, sp->kickable_margin, sp->effort_max);
}

// The server goes first so that it no longer writes into the folder being removed. _exit runs no
// destructors and flushes no streams, hence the explicit flushes.
void Session::end(bool keep, int status)
{
    server.stop();
    if (keep || status == 2) {
        fprintf(stderr, "%s: server output kept in %s\n", tool, dir.c_str());
    } else {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, so the exit status stays
        // as given.
        std::filesystem::remove_all(dir, ec);
    }
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

// Leaves i on the value it took, so the caller's own increment moves to the next option. A value
// option at the very end, with nothing after it, is not taken and returns false.
bool take_common_option(int argc, char** argv, int& i, CommonOptions& o)
{
    const char* a = argv[i];
    bool has_value = i + 1 < argc;
    if (std::strcmp(a, "--server") == 0 && has_value) o.server = argv[++i];
    else if (std::strcmp(a, "--only") == 0 && has_value) o.only = argv[++i];
    else if (std::strcmp(a, "--quiet-noise") == 0) o.quiet_noise = true;
    else if (std::strcmp(a, "--keep") == 0) o.keep = true;
    else if (std::strcmp(a, "-v") == 0) o.verbose = true;
    else if (std::strcmp(a, "--type") == 0 && has_value) o.type = std::atoi(argv[++i]);
    else if (std::strcmp(a, "--seed") == 0 && has_value) o.seed = std::atoi(argv[++i]);
    else return false;
    return true;
}

std::vector<std::string> common_server_args(const CommonOptions& o)
{
    // A negative seed adds no option; 0 is a seed like any other.
    if (o.seed < 0) return {};
    return {"player::random_seed=" + std::to_string(o.seed)};
}

// Whole items are compared by length and text, so "pass" is not found in "passing,run". After a
// miss p is set to the comma, and the loop's ++p steps over it to the next item.
bool named_in(const char* list, const char* name)
{
    const size_t n = std::strlen(name);
    for (const char* p = list;; ++p) {
        const char* end = std::strchr(p, ',');
        size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len == n && std::strncmp(p, name, n) == 0) return true;
        if (end == nullptr) return false;
        p = end;
    }
}
