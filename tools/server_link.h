// The private server and its trainer link shared by the real-server checks:
// start a server on free loopback ports with the trainer allowed, send
// trainer commands, read the trainer's global view as the true state,
// place one player of ours until it has seen where it stands, and join
// further players that the check drives with raw commands.
#ifndef TOOLS_SERVER_LINK_H
#define TOOLS_SERVER_LINK_H

#include <netinet/in.h>
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "world/vector.h"

class MemPlayer;

constexpr int TICK_TIMEOUT_MS = 2000;  // a silent server for this long has died
constexpr int SETUP_TICKS = 15;        // cycles allowed for seeing player and ball

// One player of a global view.
struct PlayerTruth {
    Vector pos;
    Vector vel;
    double body = 0;
    int unum = 0;
    bool ours = false;  // of the checked team
    bool goalie = false;
};

// The true state of one cycle: the ball and player 1 of the checked team,
// and every player the view holds.
struct Truth {
    int time = -1;
    Vector ball;
    Vector ball_vel;
    Vector self;
    Vector self_vel;
    double body = 0;
    bool has_self = false;
    PlayerTruth players[22];
    int players_n = 0;

    // Player unum of the checked team (ours) or of the other; null when the
    // view does not hold it.
    const PlayerTruth* player(bool ours, int unum) const;
};

// Reads "((b) x y vx vy)" and every "((p "name" unum [goalie]) x y vx vy
// body neck ...)" from a global view, player 1 of team as the self. False
// when the ball is missing.
bool parse_see_global(const char* msg, const char* team, Truth& t);

struct ServerProcess {
    pid_t pid = -1;

    // Starts bin with args in dir, output to dir/server.out and server.err,
    // configuration in dir/conf. The server dies with this process.
    bool start(const std::string& bin, const std::string& dir, const std::vector<std::string>& args);
    void stop();
};

// A UDP link to one of the server's ports.
struct Link {
    int sock = -1;
    sockaddr_in to{};

    bool open_link(int port);
    void send_text(const char* text) const;
    // One datagram within timeout_ms, NUL-terminated; false on timeout. The
    // sender's address goes to *from when given.
    bool receive(char* buf, int size, int timeout_ms, sockaddr_in* from = nullptr) const;
    // Sends init, every retry_ms until the server answers with a message
    // that starts with `answer` (it may still be starting up), which is left
    // in buf. Later commands go to the port the answer came from.
    bool handshake(const char* init, const char* answer, char* buf, int size, int timeout_ms, int retry_ms = 200);
};

struct Trainer : Link {
    const char* team = "";

    // The trainer's init.
    bool connect(int timeout_ms);
    // The next global view; false when none came in time.
    bool next_tick(Truth& t) const;
};

// A player the check drives itself, one raw command at a time, from what
// the trainer's view tells: a team-mate that runs, a goalkeeper that stands.
// It keeps no world model; what the server sends it is read and dropped.
struct Puppet : Link {
    int unum = 0;

    // Joins team at the players' port with the protocol version `version`,
    // as its goalkeeper when `goalie`; false when the server refused or did
    // not answer.
    bool join(int port, const char* team, const char* version, bool goalie);
    // Reads and drops whatever the server has sent.
    void drain() const;
};

// Formats up to five numbers into a trainer command and sends it.
void command(const Trainer& tr, const char* fmt, double a, double b, double c = 0, double d = 0, double e = 0);

// The server's options: ports, trainer on, no referee by time, no logs,
// default player types, then `extra`.
std::vector<std::string> server_args(const std::vector<std::string>& extra, int port, int coach, int olcoach);

// A private server at `bin` answering its trainer port: ports picked free, up
// to three tries in case a port was taken meanwhile. `port` is the players'.
bool start_server(const std::string& bin, const std::vector<std::string>& extra, const std::string& dir,
                  ServerProcess& server, Trainer& tr, int& port);

// Whether the agent has seen, since cycle `since`, itself and the ball close
// to where the trainer's view puts them.
bool agent_sees_setup(MemPlayer& agent, const Truth& t, int since);

// Puts player 1 of tr.team at `self` facing `body` with no speed, then waits
// until it knows where it is and sees the ball there. False when the server
// went silent; `localised` tells whether it saw.
bool place_and_see(const Trainer& tr, MemPlayer& agent, const Vector& self, double body, bool& localised);

double dist(const Vector& a, const Vector& b);

// The protocol version a player announces to be told the player types.
constexpr char TYPES_VERSION[] = "14";

// Has the trainer make player 1 of tr.team the given type and waits until
// the player knows it; false when it did not within the set-up time.
bool give_type(const Trainer& tr, int type);

// The options every check takes: --server PATH, --only NAME[,NAME...],
// --quiet-noise, --keep, -v, --type N, --seed N.
struct CommonOptions {
    std::string server = "rcssserver";
    bool quiet_noise = false;
    bool keep = false;
    bool verbose = false;
    const char* only = nullptr;  // the scenarios to run, by name, comma-separated
    int type = -1;  // --type N: the player plays as that player type
    int seed = -1;  // --seed N: the server draws its player types from seed N
};

// The server options of the common options (the seed of the type pool).
std::vector<std::string> common_server_args(const CommonOptions& o);

// Takes argv[i] (and its value, advancing i) when it is a common option.
bool take_common_option(int argc, char** argv, int& i, CommonOptions& o);

// Whether name is one of the comma-separated names of list.
bool named_in(const char* list, const char* name);

// A private server in a fresh temporary folder, its trainer link and one
// player of ours playing on.
struct Session {
    const char* tool = "";  // for messages and the folder's name
    std::vector<std::string> extra;
    std::string dir;
    ServerProcess server;
    Trainer tr;
    int port = 0;
    // A player type for the player (-1 keeps the default body): the player
    // then announces a protocol version that is told the types, and the
    // trainer gives it this one before the scenarios start.
    int type = -1;

    // Starts the server at `bin` with the `extra` options, joins `agent` as
    // player 1 of `team` (run from a folder that holds server.conf and the
    // formation files) and turns the game to play_on. Says why and returns
    // false when something failed.
    bool open(const std::string& bin, const char* team, MemPlayer* agent);
    // Prints the server's options but the ports.
    void print_options() const;
    // Stops the server, removes the folder unless `keep` or the status is 2
    // (the check could not run), and leaves at once with `status`: the
    // player's threads are still blocked on their socket.
    [[noreturn]] void end(bool keep, int status);
};

// Runs run(scenario, result) for every scenario o.only names (all when it is
// null) and marks the others skipped. A run that returns false found the
// server silent: the session ends with status 2.
template <class Scenario, class Result, class Run>
void run_scenarios(Session& session, const CommonOptions& o, const Scenario* scenarios, Result* results, int n,
                   Run run)
{
    for (int i = 0; i < n; ++i) {
        if (o.only != nullptr && !named_in(o.only, scenarios[i].name)) {
            results[i].skipped = true;
            continue;
        }
        if (!run(scenarios[i], results[i])) {
            fprintf(stderr, "%s: the server went silent\n", session.tool);
            session.end(o.keep, 2);
        }
    }
}

#endif
