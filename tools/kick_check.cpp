// kick_check: runs the player's kick planning against the real soccer server
// and compares where the ball really goes with where the plan sends it.
//
//   kick_check [--server PATH] [--tolerance M] [--quiet-noise] [--only NAME]
//              [--keep] [-v]
//
// It starts a private server (see server_link.h), joins one player of ours
// and, for every scenario, places the player and a resting ball at its feet
// through the trainer, waits until the player has seen both, then lets it
// kick while the ball stays in its reach: kick_to(target) for the planned
// kicks, kick_to_forward(shoot_target()) for the shot. Every cycle the
// trainer's global view gives the true ball.
//
// --quiet-noise sets the server's ball, player and kick noise (ball_rand,
// player_rand, kick_rand) to 0.
//
// A kick_to scenario passes when its plans are of the expected kinds and the
// true ball, the planned number of cycles after the last kick, lies within
// --tolerance metres of the target. The shot passes when the ball crosses
// the goal line between the posts. Exit status: 0 when every scenario
// passed, 1 when one did not, 2 when the check could not run.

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
#include "server_link.h"
#include "skills/MemPlayer.h"
#include "world/vector.h"

namespace {

const char TEAM[] = "Kick";
constexpr int MAX_KICKS = 3;       // kicks allowed in one scenario
constexpr int FOLLOW_TICKS = 40;   // cycles the ball is followed after arming
constexpr double GOAL_X = 52.5;
constexpr double POST_Y = 7.01;

// How the planner chose the booked kick.
enum Plan { PLAN_ONE, PLAN_TWO, PLAN_FALLBACK, PLAN_SHOT };

const char* plan_name(int p)
{
    switch (p) {
    case PLAN_ONE: return "one";
    case PLAN_TWO: return "two";
    case PLAN_FALLBACK: return "fallback";
    default: return "shot";
    }
}

struct KickRecord {
    int time;
    int plan;
    int n;           // planned cycles of a one-kick plan, else 0
    Vector target;
    double power;    // as booked (the effector clamps it when sending)
    double dir;
    double wanted;   // ball speed right after the kick the plan wants
    double model;    // ball speed right after the kick by the player's kick model
    Vector ball;     // what the player believed
    Vector ball_vel;
    Vector self;
    double body;
};

// ---------------------------------------------------------------------------
// The agent: a skill-layer player that kicks while armed and the ball is in
// reach.

class KickAgent : public MemPlayer {
public:
    bool armed = false;
    bool shoot = false;
    Vector target;
    KickRecord log[MAX_KICKS];
    int log_n = 0;

    void think() override
    {
        update_var();
        if (!armed || log_n >= MAX_KICKS || !is_kickable()) return;
        KickRecord r{world.time, PLAN_SHOT, 0, target, 0, 0, 0, 0, ball_pos, ball_vel, my_pos, my_dir};
        if (shoot) {
            r.target = shoot_target();
            kick_to_forward(r.target);
            r.wanted = std::fmin(sp->ball_speed_max, sp->ball_accel_max);
        } else {
            classify(think_kick(target), r);
            kick_to(target);
        }
        r.power = effector.first_arg;
        r.dir = effector.second_arg;
        if (effector.type == CMD_KICK) {
            // A kick planned above maxpower is sent at maxpower.
            r.model = speed_after(std::fmin(r.power, sp->maxpower), r.dir);
            if (!shoot) r.wanted = speed_after(r.power, r.dir);
        }
        log[log_n++] = r;
    }

private:
    // The ball speed right after a kick of `power` towards `dir` (relative
    // to the body) by the player's kick model.
    double speed_after(double power, double dir)
    {
        return vec_length(ball_vel + polar2vector(power * get_effective_kick_power_rate(), dir + my_dir));
    }

    // Which plan think_kick(target) chose: the first one-kick plan equal to
    // k, the first of two kicks, or the fallback.
    void classify(const Vector& k, KickRecord& r)
    {
        for (int n = ball_dist(target); n <= 20; ++n) {
            Vector one = think_kick(target, n);
            if (one.x == k.x && one.y == k.y && !(k.x == 0 && k.y == 0)) {
                r.plan = PLAN_ONE;
                r.n = n;
                return;
            }
        }
        Vector front = my_pos + polar2vector(sp->player_size + sp->ball_size + 0.1, my_dir);
        Vector first = think_kick(my_pos, my_dir, ball_pos, ball_vel, front, 1);
        r.plan = first.x == k.x && first.y == k.y ? PLAN_TWO : PLAN_FALLBACK;
    }
};

void set_armed(KickAgent& agent, bool armed, bool shoot = false, const Vector& target = Vector())
{
    pthread_mutex_lock(&m_mutex);
    agent.armed = armed;
    if (armed) {
        agent.log_n = 0;
        agent.shoot = shoot;
        agent.target = target;
    }
    pthread_mutex_unlock(&m_mutex);
}

// ---------------------------------------------------------------------------
// Scenarios.

struct Scenario {
    const char* name;
    Vector self;
    double body;
    Vector ball;      // at rest
    Vector target;    // unused by the shot
    bool shoot;
    int plans;        // expected plans: "1" one kick, "21" two kicks
};

const Scenario SCENARIOS[] = {
    {"front_15", {-10, 0}, 0, {-9.4, 0}, {5, 0}, false, 1},
    {"front_angled_12", {-10, 0}, 0, {-9.45, 0.2}, {0, 7}, false, 1},
    {"side_11", {-10, 0}, 0, {-10.05, 0.62}, {-5, 9.5}, false, 1},
    {"front_20", {-10, 5}, 30, {-9.4, 5.3}, {8, 13}, false, 1},
    {"behind_two", {-10, 0}, 0, {-10.55, 0.25}, {12, 0}, false, 21},
    {"shot_22", {30, 3}, 0, {30.6, 3}, {0, 0}, true, 0},
};
constexpr int N_SCENARIOS = sizeof SCENARIOS / sizeof SCENARIOS[0];

struct Result {
    bool skipped = false;
    bool localised = false;
    KickRecord kicks[MAX_KICKS];
    int kicks_n = 0;
    Truth at[FOLLOW_TICKS + 1];
    int at_n = 0;
    int armed_at = 0;
    // Derived.
    double error = -1;       // true ball to target, the planned cycles after the last kick
    double closest = -1;     // nearest the true ball came to the target
    int closest_at = -1;     // cycles after the last kick
    double true_speed = -1;  // right after the last kick
    int cross_at = -1;       // shot: cycles after the kick to the goal line
    double cross_y = 0;
};

// The true state of cycle `time`, or null when it was not followed.
const Truth* truth_at(const Result& r, int time)
{
    int i = time - r.armed_at;
    if (i < 0 || i >= r.at_n || r.at[i].time != time) return nullptr;
    return &r.at[i];
}

void judge(Result& r)
{
    if (r.kicks_n == 0) return;
    const KickRecord& k = r.kicks[r.kicks_n - 1];
    if (const Truth* after = truth_at(r, k.time + 1)) r.true_speed = vec_length(after->ball_vel) / sp->ball_decay;
    if (k.plan == PLAN_ONE)
        if (const Truth* end = truth_at(r, k.time + k.n)) r.error = dist(end->ball, k.target);
    for (int t = k.time + 1; truth_at(r, t) != nullptr; ++t) {
        double d = dist(truth_at(r, t)->ball, k.target);
        if (r.closest < 0 || d < r.closest) {
            r.closest = d;
            r.closest_at = t - k.time;
        }
        const Truth* prev = truth_at(r, t - 1);
        const Truth* now = truth_at(r, t);
        if (k.plan == PLAN_SHOT && r.cross_at < 0 && prev != nullptr && now->ball.x >= GOAL_X && prev->ball.x < GOAL_X) {
            double f = (GOAL_X - prev->ball.x) / (now->ball.x - prev->ball.x);
            r.cross_at = t - k.time;
            r.cross_y = prev->ball.y + f * (now->ball.y - prev->ball.y);
        }
    }
}

// Whether the player sees the ball where it truly lies relative to its body,
// within 0.1 m: a wrong side of the body would make a good plan kick the
// ball into the player.
bool agent_sees_ball_at_feet(KickAgent& agent, const Truth& t)
{
    pthread_mutex_lock(&m_mutex);
    const WorldModel& w = agent.world;
    bool ok = w.ball.known_pos() && w.ball.unseen_count == 0 &&
              dist(w.ball.pos - w.self.pos, t.ball - t.self) < 0.1;
    pthread_mutex_unlock(&m_mutex);
    return ok;
}

// Places player and ball, lets the player see them, arms it and follows the
// ball; false when the server went silent.
bool run_scenario(const Trainer& tr, KickAgent& agent, const Scenario& s, Result& r, bool verbose)
{
    set_armed(agent, false);
    tr.send_text("(recover)");
    command(tr, "(move (ball) %f %f 0 0 0)", s.ball.x, s.ball.y);
    if (!place_and_see(tr, agent, s.self, s.body, r.localised)) return false;
    if (!r.localised) return true;

    Truth t;
    if (!tr.next_tick(t)) return false;
    r.localised = false;
    for (int i = 0; i < SETUP_TICKS && !r.localised; ++i) {
        if (!tr.next_tick(t)) return false;
        r.localised = agent_sees_ball_at_feet(agent, t);
    }
    if (!r.localised) return true;
    set_armed(agent, true, s.shoot, s.target);
    r.armed_at = t.time;
    r.at[0] = t;
    r.at_n = 1;
    while (r.at_n <= FOLLOW_TICKS) {
        if (!tr.next_tick(t)) return false;
        if (t.time - r.armed_at != r.at_n) break;  // a cycle went missing
        r.at[r.at_n++] = t;
        if (verbose)
            fprintf(stderr, "  %d ball %.2f,%.2f vel %.2f,%.2f\n", t.time, t.ball.x, t.ball.y, t.ball_vel.x,
                    t.ball_vel.y);
    }
    pthread_mutex_lock(&m_mutex);
    agent.armed = false;
    r.kicks_n = agent.log_n;
    std::memcpy(r.kicks, agent.log, sizeof(KickRecord) * static_cast<size_t>(r.kicks_n));
    pthread_mutex_unlock(&m_mutex);
    judge(r);
    if (verbose)
        for (int i = 0; i < r.kicks_n; ++i)
            fprintf(stderr, "%s: %d kick %.1f %.1f plan %s n %d sees ball %.2f,%.2f vel %.2f,%.2f self %.2f,%.2f body %.1f\n",
                    s.name, r.kicks[i].time, r.kicks[i].power, r.kicks[i].dir, plan_name(r.kicks[i].plan),
                    r.kicks[i].n, r.kicks[i].ball.x, r.kicks[i].ball.y, r.kicks[i].ball_vel.x, r.kicks[i].ball_vel.y,
                    r.kicks[i].self.x, r.kicks[i].self.y, r.kicks[i].body);
    return true;
}

// The plan kinds in order, as digits: "21" for a first of two kicks, then a
// one-kick plan.
int plan_code(const Result& r)
{
    int code = 0;
    for (int i = 0; i < r.kicks_n; ++i) code = code * 10 + (r.kicks[i].plan == PLAN_TWO ? 2 : 1);
    return code;
}

bool passed(const Scenario& s, const Result& r, double tolerance)
{
    if (!r.localised || r.kicks_n == 0) return false;
    if (s.shoot) return r.cross_at > 0 && std::fabs(r.cross_y) < POST_Y;
    return plan_code(r) == s.plans && r.kicks[r.kicks_n - 1].plan == PLAN_ONE && r.error >= 0 &&
           r.error <= tolerance;
}

// Prints the table; returns the number of failed scenarios.
int report(const Result* results, double tolerance, int* run)
{
    int failed = 0;
    *run = 0;
    printf("%-16s %-9s %3s %-13s %7s %14s %6s %6s %6s  %-14s %s\n", "scenario", "plans", "n", "target", "error",
           "closest", "wanted", "model", "true", "goal line", "ok");
    for (int i = 0; i < N_SCENARIOS; ++i) {
        const Result& r = results[i];
        const Scenario& s = SCENARIOS[i];
        if (r.skipped) continue;
        ++*run;
        bool ok = passed(s, r, tolerance);
        if (!ok) ++failed;
        if (!r.localised || r.kicks_n == 0) {
            printf("%-16s %s\n", s.name, r.localised ? "no kick booked" : "player did not localise");
            continue;
        }
        std::string plans;
        for (int k = 0; k < r.kicks_n; ++k) plans += std::string(k ? "+" : "") + plan_name(r.kicks[k].plan);
        const KickRecord& k = r.kicks[r.kicks_n - 1];
        char target[32];
        snprintf(target, sizeof target, "%.1f,%.1f", k.target.x, k.target.y);
        char error[16] = "-";
        if (r.error >= 0) snprintf(error, sizeof error, "%.2f", r.error);
        char cross[32] = "-";
        if (s.shoot && r.cross_at > 0) snprintf(cross, sizeof cross, "+%d y %.2f", r.cross_at, r.cross_y);
        if (s.shoot && r.cross_at <= 0) snprintf(cross, sizeof cross, "not crossed");
        printf("%-16s %-9s %3d %-13s %7s %6.2f at +%-4d %6.2f %6.2f %6.2f  %-14s %s\n", s.name, plans.c_str(), k.n,
               target, error, r.closest, r.closest_at, k.wanted, k.model, r.true_speed, cross, ok ? "yes" : "NO");
    }
    return failed;
}

// ---------------------------------------------------------------------------
// Start-up.

struct Options : CommonOptions {
    double tolerance = 1.0;
};

bool parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        if (take_common_option(argc, argv, i, o)) {
            continue;
        } else if (std::strcmp(argv[i], "--tolerance") == 0 && i + 1 < argc) {
            o.tolerance = std::atof(argv[++i]);
        } else {
            fprintf(stderr, "Usage: kick_check [--server PATH] [--tolerance M] [--quiet-noise] [--only NAME] "
                            "[--keep] [-v] [--type N]\n");
            return false;
        }
    }
    return true;
}

std::vector<std::string> extra_args(const Options& o)
{
    if (!o.quiet_noise) return {};
    return {"server::ball_rand=0", "server::player_rand=0", "server::kick_rand=0"};
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse_options(argc, argv, o)) return 2;
    setvbuf(stdout, nullptr, _IOLBF, 0);

    // The formation files are read here: a faulty set ends the process
    // before any server is started.
    KickAgent* agent = new KickAgent();
    Session session;
    session.tool = "kick_check";
    session.extra = extra_args(o);
    session.type = o.type;
    if (!session.open(o.server, TEAM, agent)) return 2;

    static Result results[N_SCENARIOS];
    run_scenarios(session, o, SCENARIOS, results, N_SCENARIOS, [&](const Scenario& s, Result& r) {
        return run_scenario(session.tr, *agent, s, r, o.verbose);
    });

    session.print_options();
    printf("tolerance %.2f m; speeds right after the last kick\n", o.tolerance);
    int run = 0;
    int failed = report(results, o.tolerance, &run);
    printf("scenarios: %d passed, %d not\n", run - failed, failed);
    session.end(o.keep, failed == 0 ? 0 : 1);
}
