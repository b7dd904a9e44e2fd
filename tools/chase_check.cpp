// chase_check: runs the player's ball-chasing run planner against the real
// soccer server and compares the cycles it plans with the cycles the body
// really needs to bring the ball within kickable reach.
//
//   chase_check [--server PATH] [--power P] [--margin N] [--early-margin N]
//               [--quiet-noise] [--back-dash] [--only NAME] [--keep] [-v]
//
// It starts a private server in a temporary folder (free loopback ports,
// trainer allowed and so no referee, no logs, default player types), joins
// one player of ours through the normal start-up path and drives the
// scenarios through the trainer connection: place the player and the ball,
// let the player see both, set the ball rolling, let the player see it roll,
// then let it chase. Every cycle the trainer's global view gives the true
// positions. Run from a folder that holds server.conf and the formation files.
//
// --quiet-noise sets the server's movement noise (player_rand, ball_rand) to
// 0; --back-dash lets the server take negative dash powers (its default lowest
// dash power is 0, which turns every backward dash into a standstill).
//
// A scenario passes when the true reach comes at most --margin cycles after
// the plan and at most --early-margin cycles before it (a plan far too long
// is as wrong as one too short). Exit status: 0 when every scenario passed,
// 1 when one did not, 2 when the check could not run.

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/vector.h"

namespace {

const char TEAM[] = "Chase";
constexpr int MAX_LOG = 200;
constexpr int TICK_TIMEOUT_MS = 2000;  // a silent server for this long has died
constexpr int SETUP_TICKS = 15;        // cycles allowed for seeing player and ball
constexpr int MAX_CHASE_TICKS = 90;    // cycles allowed for one chase

// ---------------------------------------------------------------------------
// The agent: a skill-layer player that chases the ball while armed.

struct CycleRecord {
    int time;
    bool booked;
    int steps;
    int type;
    double arg;
    Vector ball_pos;
    Vector ball_vel;
    Vector self_pos;
};

class ChaseAgent : public MemPlayer {
public:
    bool armed = false;
    double power = 100;
    CycleRecord log[MAX_LOG];
    int log_n = 0;

    void think() override
    {
        update_var();
        if (!armed || log_n >= MAX_LOG) return;
        bool booked = dash_to_ball(power);
        log[log_n++] = {world.time, booked, my_ball_steps, effector.type, effector.first_arg,
                        ball_pos, ball_vel, my_pos};
    }
};

void* run_main_loop(void* agent)
{
    static_cast<ChaseAgent*>(agent)->main_loop();
    return nullptr;
}

// ---------------------------------------------------------------------------
// The server process.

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

struct ServerProcess {
    pid_t pid = -1;

    // Starts bin with args in dir, output to dir/server.out and server.err,
    // configuration in dir/conf. The server dies with this process.
    bool start(const std::string& bin, const std::string& dir, const std::vector<std::string>& args)
    {
        std::string conf = "RCSS_CONF_DIR=" + dir + "/conf";
        std::string out = dir + "/server.out";
        std::string err = dir + "/server.err";
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(bin.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t parent = getpid();
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            if (chdir(dir.c_str()) != 0) _exit(127);
            putenv(const_cast<char*>(conf.c_str()));
            int in = open("/dev/null", O_RDONLY);
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || o < 0 || e < 0) _exit(127);
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        return true;
    }

    void stop()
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
};

// ---------------------------------------------------------------------------
// The trainer link and its global view.

struct Truth {
    int time = -1;
    Vector ball;
    Vector ball_vel;
    Vector self;
    Vector self_vel;
    double body = 0;
    bool has_self = false;
};

// Reads "((b) x y vx vy)" and "((p "TEAM" 1) x y vx vy body neck)" from a
// global view. False when the ball is missing.
bool parse_see_global(const char* msg, Truth& t)
{
    if (sscanf(msg, "(see_global %d", &t.time) != 1) return false;
    const char* b = std::strstr(msg, "((b) ");
    if (b == nullptr || sscanf(b + 5, "%lf %lf %lf %lf", &t.ball.x, &t.ball.y, &t.ball_vel.x, &t.ball_vel.y) != 4)
        return false;
    char name[64];
    snprintf(name, sizeof name, "((p \"%s\" 1) ", TEAM);
    const char* p = std::strstr(msg, name);
    t.has_self = p != nullptr && sscanf(p + std::strlen(name), "%lf %lf %lf %lf %lf", &t.self.x, &t.self.y,
                                        &t.self_vel.x, &t.self_vel.y, &t.body) == 5;
    return true;
}

struct Trainer {
    int sock = -1;
    sockaddr_in to{};

    bool open_link(int port)
    {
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

    void send_text(const char* text) const
    {
        sendto(sock, text, std::strlen(text) + 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    // One datagram within timeout_ms, NUL-terminated; false on timeout. The
    // sender's address goes to *from when given.
    bool receive(char* buf, int size, int timeout_ms, sockaddr_in* from = nullptr) const
    {
        pollfd p{sock, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        sockaddr_in a{};
        socklen_t len = sizeof a;
        ssize_t n = recvfrom(sock, buf, static_cast<size_t>(size - 1), 0, reinterpret_cast<sockaddr*>(&a), &len);
        if (n < 0) return false;
        buf[n] = '\0';
        if (from != nullptr) *from = a;
        return true;
    }

    // The trainer's init, repeated until the server answers (it may still be
    // starting up). Later commands go to the port the answer came from.
    bool connect(int timeout_ms)
    {
        char buf[16384];
        for (int waited = 0; waited < timeout_ms; waited += 200) {
            send_text("(init (version 8))");
            sockaddr_in from{};
            if (receive(buf, sizeof buf, 200, &from) && std::strncmp(buf, "(init ok", 8) == 0) {
                to.sin_port = from.sin_port;
                return true;
            }
        }
        return false;
    }

    // The next global view; false when none came in time.
    bool next_tick(Truth& t) const
    {
        char buf[16384];
        for (;;) {
            if (!receive(buf, sizeof buf, TICK_TIMEOUT_MS)) return false;
            if (std::strncmp(buf, "(see_global ", 12) == 0 && parse_see_global(buf, t)) return true;
        }
    }
};

// ---------------------------------------------------------------------------
// Scenarios.

struct Scenario {
    const char* name;
    Vector self;
    double body;
    Vector ball;
    Vector vel;
};

// The player stands near the centre facing along x unless said otherwise.
const Scenario SCENARIOS[] = {
    {"ahead_away", {-10, 0}, 0, {-5, 0}, {1.0, 0}},
    {"ahead_towards", {-10, 0}, 0, {10, 0}, {-2.0, 0}},
    {"ahead_across", {-10, 0}, 0, {5, -8}, {-0.5, 1.2}},
    {"side_slow", {-10, 0}, 0, {-8, 8}, {0.5, 0}},
    {"side_fast", {-10, 0}, 0, {0, 12}, {-1.5, -1.0}},
    {"behind_away", {-10, 0}, 0, {-14, 6}, {-1.0, 0.3}},
    {"behind_towards_back", {-10, 0}, 0, {-14, 7}, {0.0, -1.2}},
    {"far_fast", {-10, 0}, 90, {10, 15}, {-2.5, 0}},
};
constexpr int N_SCENARIOS = sizeof SCENARIOS / sizeof SCENARIOS[0];

struct Result {
    bool skipped = false;
    bool localised = false;
    bool planned = false;
    int start = -1;       // cycle of the first booked chase command
    int steps = -1;       // cycles planned then
    int reach = -1;       // first cycle with the true ball within reach
    int first_type = CMD_NONE;
    double first_arg = 0;
    Vector est_vel;       // the player's ball velocity at the start
    Vector true_vel;      // the true one
    int drift_lo = 0;     // range of (cycle + planned steps) over the chase,
    int drift_hi = 0;     // relative to the first plan
    std::string trail;    // planned steps of every chase cycle
};

double dist(const Vector& a, const Vector& b) { return vec_length(a - b); }

bool agent_sees_setup(ChaseAgent& agent, const Truth& t, int since)
{
    pthread_mutex_lock(&m_mutex);
    const WorldModel& w = agent.world;
    bool ok = w.see_time > since && w.self.known_pos() && w.ball.known_pos() && w.ball.unseen_count == 0 &&
              dist(w.self.pos, t.self) < 1.0 &&
              dist(w.ball.pos, t.ball) < 1.0 + 0.1 * dist(t.self, t.ball);
    pthread_mutex_unlock(&m_mutex);
    return ok;
}

bool agent_sees_roll(ChaseAgent& agent, int since)
{
    pthread_mutex_lock(&m_mutex);
    const WorldModel& w = agent.world;
    bool ok = w.see_time > since && w.ball.known_vel() && w.ball.unseen_count == 0;
    pthread_mutex_unlock(&m_mutex);
    return ok;
}

void set_armed(ChaseAgent& agent, bool armed)
{
    pthread_mutex_lock(&m_mutex);
    agent.armed = armed;
    if (armed) agent.log_n = 0;
    pthread_mutex_unlock(&m_mutex);
}

void command(const Trainer& tr, const char* fmt, double a, double b, double c = 0, double d = 0, double e = 0)
{
    char buf[256];
    snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
    tr.send_text(buf);
}

// Copies the agent's chase records into r (first plan, trail, drift).
void take_log(ChaseAgent& agent, Result& r)
{
    pthread_mutex_lock(&m_mutex);
    int n = agent.log_n;
    CycleRecord log[MAX_LOG];
    std::memcpy(log, agent.log, sizeof(CycleRecord) * static_cast<size_t>(n));
    pthread_mutex_unlock(&m_mutex);

    r.trail.clear();
    for (int i = 0; i < n; ++i) {
        const CycleRecord& c = log[i];
        char item[32];
        snprintf(item, sizeof item, "%s%s", r.trail.empty() ? "" : " ", c.booked ? "" : "-");
        r.trail += item;
        if (c.booked) r.trail += std::to_string(c.steps);
        if (!c.booked) continue;
        if (!r.planned) {
            r.planned = true;
            r.start = c.time;
            r.steps = c.steps;
            r.first_type = c.type;
            r.first_arg = c.arg;
            r.est_vel = c.ball_vel;
            r.drift_lo = r.drift_hi = 0;
        }
        if (r.reach >= 0 && c.time >= r.reach) continue;
        int drift = c.time + c.steps - (r.start + r.steps);
        if (drift < r.drift_lo) r.drift_lo = drift;
        if (drift > r.drift_hi) r.drift_hi = drift;
    }
}

// Places, lets the player see, rolls the ball, chases; false when the server
// went silent.
// Puts the player at the scenario's spot with the given body direction and
// no speed, then waits until it knows where it is and sees the ball there.
// False when the server went silent; r.localised tells whether it saw.
bool place_and_see(const Trainer& tr, ChaseAgent& agent, const Scenario& s, double body, Result& r)
{
    Truth t;
    if (!tr.next_tick(t)) return false;
    char move[128];
    snprintf(move, sizeof move, "(move (player %s 1) %f %f %f 0 0)", TEAM, s.self.x, s.self.y, body);
    tr.send_text(move);
    int placed = t.time;
    r.localised = false;
    for (int i = 0; i < SETUP_TICKS && !r.localised; ++i) {
        if (!tr.next_tick(t)) return false;
        r.localised = t.time >= placed + 2 && agent_sees_setup(agent, t, placed);
    }
    return true;
}

// Places, lets the player see, rolls the ball, chases; false when the server
// went silent.
bool run_scenario(const Trainer& tr, ChaseAgent& agent, const Scenario& s, Result& r, bool verbose)
{
    set_armed(agent, false);
    tr.send_text("(recover)");
    // The ball takes a direction before its velocity, which it ignores.
    command(tr, "(move (ball) %f %f 0 %f %f)", s.ball.x, s.ball.y, 0, 0);
    // First facing the ball, so that even a ball far behind the final body
    // direction has been seen once, as by a player who watched the play.
    if (!place_and_see(tr, agent, s, vec_dir(s.ball - s.self), r)) return false;
    if (!r.localised) return true;
    if (!place_and_see(tr, agent, s, s.body, r)) return false;
    if (!r.localised) return true;
    Truth t;

    // Roll from the placed spot; the player starts once it has seen it roll.
    command(tr, "(move (ball) %f %f 0 %f %f)", s.ball.x, s.ball.y, s.vel.x, s.vel.y);
    if (!tr.next_tick(t)) return false;
    int rolled = t.time;
    for (int i = 0; i < 4 && !agent_sees_roll(agent, rolled); ++i)
        if (!tr.next_tick(t)) return false;
    set_armed(agent, true);

    Truth at[MAX_CHASE_TICKS + 1];
    int armed_at = t.time;
    at[0] = t;
    for (int i = 0; i < MAX_CHASE_TICKS; ++i) {
        if (!tr.next_tick(t)) return false;
        if (t.time - armed_at <= MAX_CHASE_TICKS) at[t.time - armed_at] = t;
        if (verbose)
            fprintf(stderr, "  %d ball %.2f,%.2f vel %.2f,%.2f self %.2f,%.2f body %.0f\n", t.time, t.ball.x,
                    t.ball.y, t.ball_vel.x, t.ball_vel.y, t.self.x, t.self.y, t.body);
        if (t.has_self && dist(t.self, t.ball) <= sp->kickable_area) {
            r.reach = t.time;
            break;
        }
    }
    set_armed(agent, false);
    take_log(agent, r);
    if (r.planned && r.start >= armed_at && r.start - armed_at <= MAX_CHASE_TICKS)
        r.true_vel = at[r.start - armed_at].ball_vel;
    if (verbose) {
        fprintf(stderr, "%s: plans %s\n", s.name, r.trail.c_str());
        pthread_mutex_lock(&m_mutex);
        for (int i = 0; i < agent.log_n; ++i) {
            const CycleRecord& c = agent.log[i];
            fprintf(stderr, "  %d plan %d cmd %d %.1f  sees ball %.2f,%.2f vel %.2f,%.2f self %.2f,%.2f\n", c.time,
                    c.steps, c.type, c.arg, c.ball_pos.x, c.ball_pos.y, c.ball_vel.x, c.ball_vel.y, c.self_pos.x,
                    c.self_pos.y);
        }
        pthread_mutex_unlock(&m_mutex);
    }
    return true;
}

const char* command_name(int type, double arg)
{
    if (type == CMD_DASH) return arg < 0 ? "dash-" : "dash+";
    if (type == CMD_TURN) return "turn";
    if (type == CMD_NONE) return "none";
    return "other";
}

// Prints the table; returns the number of failed scenarios.
int report(const Result* results, int margin, int early_margin, int* run)
{
    int failed = 0;
    *run = 0;
    printf("%-20s %-6s %7s %7s %6s %5s  %-11s %-11s %s\n", "scenario", "first", "planned", "actual", "diff",
           "ok", "est_vel", "true_vel", "drift");
    for (int i = 0; i < N_SCENARIOS; ++i) {
        const Result& r = results[i];
        const char* name = SCENARIOS[i].name;
        if (r.skipped) continue;
        ++*run;
        if (!r.localised || !r.planned) {
            printf("%-20s %s\n", name, r.localised ? "no plan booked" : "player did not localise");
            ++failed;
            continue;
        }
        int actual = r.reach >= 0 ? r.reach - r.start : -1;
        bool ok = actual >= 0 && actual <= r.steps + margin && actual >= r.steps - early_margin;
        if (!ok) ++failed;
        char diff[16] = "-";
        if (actual >= 0) snprintf(diff, sizeof diff, "%+d", actual - r.steps);
        printf("%-20s %-6s %7d %7d %6s %5s  %5.2f,%-5.2f %5.2f,%-5.2f %+d..%+d\n", name,
               command_name(r.first_type, r.first_arg), r.steps, actual, diff, ok ? "yes" : "NO", r.est_vel.x,
               r.est_vel.y, r.true_vel.x, r.true_vel.y, r.drift_lo, r.drift_hi);
    }
    return failed;
}

// ---------------------------------------------------------------------------
// Start-up.

struct Options {
    std::string server = "rcssserver";
    double power = 100;
    int margin = 4;
    int early_margin = 5;
    bool quiet_noise = false;
    bool back_dash = false;
    bool keep = false;
    bool verbose = false;
    const char* only = nullptr;
};

bool parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool has_value = i + 1 < argc;
        if (std::strcmp(a, "--server") == 0 && has_value) {
            o.server = argv[++i];
        } else if (std::strcmp(a, "--power") == 0 && has_value) {
            o.power = std::atof(argv[++i]);
        } else if (std::strcmp(a, "--margin") == 0 && has_value) {
            o.margin = std::atoi(argv[++i]);
        } else if (std::strcmp(a, "--early-margin") == 0 && has_value) {
            o.early_margin = std::atoi(argv[++i]);
        } else if (std::strcmp(a, "--only") == 0 && has_value) {
            o.only = argv[++i];
        } else if (std::strcmp(a, "--quiet-noise") == 0) {
            o.quiet_noise = true;
        } else if (std::strcmp(a, "--back-dash") == 0) {
            o.back_dash = true;
        } else if (std::strcmp(a, "--keep") == 0) {
            o.keep = true;
        } else if (std::strcmp(a, "-v") == 0) {
            o.verbose = true;
        } else {
            fprintf(stderr,
                    "Usage: chase_check [--server PATH] [--power P] [--margin N] [--early-margin N] "
                    "[--quiet-noise] [--back-dash] [--only NAME] [--keep] [-v]\n");
            return false;
        }
    }
    return true;
}

std::vector<std::string> server_args(const Options& o, int port, int coach, int olcoach)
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
    if (o.quiet_noise) {
        a.push_back("server::player_rand=0");
        a.push_back("server::ball_rand=0");
    }
    if (o.back_dash) a.push_back("server::min_dash_power=-100");
    return a;
}

// A private server answering its trainer port: ports picked free, up to three
// tries in case a port was taken meanwhile.
bool start_server(const Options& o, const std::string& dir, ServerProcess& server, Trainer& tr, int& port)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        port = free_udp_port();
        int coach = free_udp_port();
        int olcoach = free_udp_port();
        if (port < 0 || coach < 0 || olcoach < 0 || port == coach || coach == olcoach || port == olcoach) continue;
        if (!server.start(o.server, dir, server_args(o, port, coach, olcoach))) return false;
        if (tr.open_link(coach) && tr.connect(10000)) return true;
        server.stop();
        if (tr.sock >= 0) close(tr.sock);
        tr.sock = -1;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse_options(argc, argv, o)) return 2;
    setvbuf(stdout, nullptr, _IOLBF, 0);

    char dir_buf[] = "/tmp/chase_check-XXXXXX";
    if (mkdtemp(dir_buf) == nullptr) {
        perror("mkdtemp");
        return 2;
    }
    std::string dir = dir_buf;

    // The formation files are read here: a faulty set ends the process
    // before any server is started.
    ChaseAgent* agent = new ChaseAgent();
    agent->power = o.power;
    sagent = agent;

    ServerProcess server;
    Trainer tr;
    int port = 0;
    if (!start_server(o, dir, server, tr, port)) {
        fprintf(stderr, "chase_check: no server answered (see %s)\n", dir.c_str());
        return 2;
    }
    tr.send_text("(eye on)");
    tr.send_text("(ear off)");

    std::string port_text = std::to_string(port);
    const char* agent_argv[] = {"chase_check", "-h", "127.0.0.1", "-p", port_text.c_str(), "-t", TEAM, "-s",
                                "server.conf", nullptr};
    agent->init(9, const_cast<char**>(agent_argv));
    pthread_t loop;
    if (pthread_create(&loop, nullptr, run_main_loop, agent) != 0) {
        fprintf(stderr, "chase_check: can't start the player's loop\n");
        server.stop();
        return 2;
    }
    tr.send_text("(change_mode play_on)");

    Result results[N_SCENARIOS];
    bool alive = true;
    for (int i = 0; i < N_SCENARIOS && alive; ++i) {
        if (o.only != nullptr && std::strcmp(o.only, SCENARIOS[i].name) != 0) {
            results[i].skipped = true;
            continue;
        }
        alive = run_scenario(tr, *agent, SCENARIOS[i], results[i], o.verbose);
    }
    server.stop();
    if (!alive) {
        fprintf(stderr, "chase_check: the server went silent (see %s)\n", dir.c_str());
        fflush(stdout);
        _exit(2);
    }

    printf("server options:");
    for (const std::string& a : server_args(o, port, 0, 0))
        if (a.find("port=") == std::string::npos) printf(" %s", a.c_str());
    printf("\ndash power %.0f, reach %.3f m, margin %d cycles late, %d early\n", o.power, sp->kickable_area,
           o.margin, o.early_margin);
    int run = 0;
    int failed = report(results, o.margin, o.early_margin, &run);
    printf("scenarios: %d within the plan, %d not\n", run - failed, failed);
    if (!o.keep) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    } else {
        fprintf(stderr, "chase_check: server output kept in %s\n", dir.c_str());
    }
    fflush(stdout);
    fflush(stderr);
    // The player's threads are still blocked on their socket: leave at once.
    _exit(failed == 0 ? 0 : 1);
}
