// chase_check: runs the player's ball-chasing run planner against the real
// soccer server and compares the cycles it plans with the cycles the body
// really needs to bring the ball within kickable reach.
//
//   chase_check [--server PATH] [--power P] [--margin N] [--early-margin N]
//               [--quiet-noise] [--back-dash] [--only NAME] [--keep] [-v]
//               [--type N] [--seed N]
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
// --type N plays the player as type N of the server's pool, which --seed N
// fixes (the server draws it at random otherwise).
//
// A scenario passes when the true reach comes at most --margin cycles after
// the plan and at most --early-margin cycles before it (a plan far too long
// is as wrong as one too short). Exit status: 0 when every scenario passed,
// 1 when one did not, 2 when the check could not run.

#include <pthread.h>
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
#include "server_link.h"
#include "world/vector.h"

namespace {

const char TEAM[] = "Chase";
constexpr int MAX_LOG = 200;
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
bool run_scenario(const Trainer& tr, ChaseAgent& agent, const Scenario& s, Result& r, bool verbose)
{
    set_armed(agent, false);
    tr.send_text("(recover)");
    // The ball takes a direction before its velocity, which it ignores.
    command(tr, "(move (ball) %f %f 0 %f %f)", s.ball.x, s.ball.y, 0, 0);
    // First facing the ball, so that even a ball far behind the final body
    // direction has been seen once, as by a player who watched the play.
    if (!place_and_see(tr, agent, s.self, vec_dir(s.ball - s.self), r.localised)) return false;
    if (!r.localised) return true;
    if (!place_and_see(tr, agent, s.self, s.body, r.localised)) return false;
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

struct Options : CommonOptions {
    double power = 100;
    int margin = 4;
    int early_margin = 5;
    bool back_dash = false;
};

bool parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool has_value = i + 1 < argc;
        if (take_common_option(argc, argv, i, o)) {
            continue;
        } else if (std::strcmp(a, "--power") == 0 && has_value) {
            o.power = std::atof(argv[++i]);
        } else if (std::strcmp(a, "--margin") == 0 && has_value) {
            o.margin = std::atoi(argv[++i]);
        } else if (std::strcmp(a, "--early-margin") == 0 && has_value) {
            o.early_margin = std::atoi(argv[++i]);
        } else if (std::strcmp(a, "--back-dash") == 0) {
            o.back_dash = true;
        } else {
            fprintf(stderr,
                    "Usage: chase_check [--server PATH] [--power P] [--margin N] [--early-margin N] "
                    "[--quiet-noise] [--back-dash] [--only NAME] [--keep] [-v] [--type N] [--seed N]\n");
            return false;
        }
    }
    return true;
}

// The options beyond the common ones.
std::vector<std::string> extra_args(const Options& o)
{
    std::vector<std::string> a = common_server_args(o);
    if (o.quiet_noise) {
        a.push_back("server::player_rand=0");
        a.push_back("server::ball_rand=0");
    }
    if (o.back_dash) a.push_back("server::min_dash_power=-100");
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse_options(argc, argv, o)) return 2;
    setvbuf(stdout, nullptr, _IOLBF, 0);

    // The formation files are read here: a faulty set ends the process
    // before any server is started.
    ChaseAgent* agent = new ChaseAgent();
    agent->power = o.power;
    Session session;
    session.tool = "chase_check";
    session.extra = extra_args(o);
    session.type = o.type;
    if (!session.open(o.server, TEAM, agent)) return 2;

    Result results[N_SCENARIOS];
    run_scenarios(session, o, SCENARIOS, results, N_SCENARIOS, [&](const Scenario& s, Result& r) {
        return run_scenario(session.tr, *agent, s, r, o.verbose);
    });

    session.print_options();
    printf("dash power %.0f, reach %.3f m, margin %d cycles late, %d early\n", o.power, sp->kickable_area,
           o.margin, o.early_margin);
    int run = 0;
    int failed = report(results, o.margin, o.early_margin, &run);
    printf("scenarios: %d within the plan, %d not\n", run - failed, failed);
    session.end(o.keep, failed == 0 ? 0 : 1);
}
