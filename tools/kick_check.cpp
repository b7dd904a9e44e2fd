// kick_check: runs the player's kick planning against the real soccer server
// and compares where the ball really goes with where the plan sends it.
//
//   kick_check [--server PATH] [--tolerance M] [--margin N] [--quiet-noise]
//              [--only NAME[,NAME...]] [--keep] [-v]
//
// It starts a private server (see server_link.h), joins one player of ours
// and, for every scenario, places the player and a resting ball at its feet
// through the trainer, waits until the player has seen both, then lets it
// kick while the ball stays in its reach: kick_to(target) for the planned
// kicks, kick_to_forward(shoot_target()) for the shot, and for the action
// scenarios the modern play's own choice: make_attack_state and
// search_actions on the player's world model, played with play_action.
// Every cycle the trainer's global view gives the true ball and players.
//
// The action scenarios need two more players, joined at the first of them
// as puppets the check drives with raw commands: a team-mate of the kicker
// and the other team's goalkeeper. In the pass scenario the team-mate runs
// across the kicker's view until the ball has left the kicker, then runs
// for it as the search's receiver model does (a turn when the ball's point
// is off its body line, else full dashes), from the true state; the keeper
// stands still. In the shot scenario both stand.
//
// --quiet-noise sets the server's ball, player and kick noise (ball_rand,
// player_rand, kick_rand) to 0.
//
// A kick_to scenario passes when its plans are of the expected kinds and the
// true ball, the planned number of cycles after the last kick, lies within
// --tolerance metres of the target. The shot passes when the ball crosses
// the goal line between the posts. The pass passes when every kick was a
// pass (or through pass) to the team-mate and the true ball came within
// the team-mate's kickable area no more than --margin cycles after the
// plan's count; the action shot when every kick was a shot and the ball
// crossed the goal line between the posts, never within the keeper's
// catchable reach at any cycle before. An action scenario's kick booked
// while the true ball was out of the kicker's reach (its world model had
// missed the kick before) is void: the server does nothing with it, and
// it is not judged. Exit status: 0 when every scenario passed, 1 when one
// did not, 2 when the check could not run.

#include <pthread.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "param/playertype.h"
#include "param/serverparam.h"
#include "server_link.h"
#include "skills/intercept.h"
#include "team/action_search.h"
#include "team/duty.h"
#include "team/myagent.h"
#include "world/utility.h"
#include "world/vector.h"

namespace {

const char TEAM[] = "Kick";
const char OTHER_TEAM[] = "Keep";  // the goalkeeper's team
constexpr int MAX_KICKS = 3;       // kicks allowed in one scenario
constexpr int FOLLOW_TICKS = 40;   // cycles the ball is followed after arming
constexpr double GOAL_X = 52.5;
constexpr double POST_Y = 7.01;

// How the planner chose the booked kick.
enum Plan { PLAN_ONE, PLAN_TWO, PLAN_FALLBACK, PLAN_SHOT, PLAN_SEARCH };

// What a scenario lets the player do: kick_to a target, shoot, or the
// action search's choice with a team-mate to pass to or a keeper to beat.
enum Kind { KICK_TO, SHOOT, SEARCH_PASS, SEARCH_SHOT };

bool searches(Kind k) { return k == SEARCH_PASS || k == SEARCH_SHOT; }

const char* plan_name(int p)
{
    switch (p) {
    case PLAN_ONE: return "one";
    case PLAN_TWO: return "two";
    case PLAN_FALLBACK: return "fallback";
    case PLAN_SEARCH: return "search";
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
    // The action search's choice (PLAN_SEARCH): its kind, the receiver's
    // uniform number, its kicks and its lead; n holds its cycle count and
    // target its target.
    int action = Action::None;
    int receiver = 0;
    int kicks = 0;
    int lead = 0;
    Vector receiver_pos{};  // where the player believed the receiver, and its velocity
    Vector receiver_vel{};
    int command = CMD_NONE;  // what the effector booked
    // An action scenario's kick booked while the true ball was out of the
    // kicker's reach, on a world model that had missed the kick before: the
    // server did nothing with it.
    bool void_kick = false;
};

// ---------------------------------------------------------------------------
// The agent: the team's player, for its kick skills and its play with the
// ball (the action search and play_action); its own chain never runs. It
// kicks while armed and the ball is in reach.

class KickAgent : public MyAgent {
public:
    bool armed = false;
    Kind kind = KICK_TO;
    Vector target;
    KickRecord log[MAX_KICKS];
    int log_n = 0;

    void think() override
    {
        update_var();
        opponent_memory.update(world);
        if (!armed || log_n >= MAX_KICKS || !is_kickable()) return;
        KickRecord r{world.time, PLAN_SHOT, 0, target, 0, 0, 0, 0, ball_pos, ball_vel, my_pos, my_dir};
        if (searches(kind)) {
            search_and_play(r);
        } else if (kind == SHOOT) {
            r.target = shoot_target();
            kick_to_forward(r.target);
            r.wanted = std::fmin(sp->ball_speed_max, sp->ball_accel_max);
        } else {
            classify(think_kick(target), r);
            kick_to(target);
        }
        r.command = effector.type;
        r.power = effector.first_arg;
        r.dir = effector.second_arg;
        if (effector.type == CMD_KICK) {
            // A kick planned above maxpower is sent at maxpower.
            r.model = speed_after(std::fmin(r.power, sp->maxpower), r.dir);
            if (kind == KICK_TO) r.wanted = speed_after(r.power, r.dir);
        }
        log[log_n++] = r;
    }

private:
    // The modern play's choice with the ball at the feet, as
    // modern_kick_play makes it; nothing is booked when the search finds no
    // safe action.
    void search_and_play(KickRecord& r)
    {
        r.plan = PLAN_SEARCH;
        AttackState state;
        make_attack_state(world, their_offside_line(world), state, &opponent_memory);
        Action a;
        if (!search_actions(state, a)) return;
        r.action = a.kind;
        if (a.receiver >= 0) {
            const Player& m = world.teammates[a.receiver];
            r.receiver = m.unum;
            r.receiver_pos = m.pos;
            r.receiver_vel = m.known_vel() ? m.vel : Vector(0, 0);
        }
        r.kicks = a.kicks;
        r.lead = a.lead;
        r.n = a.cycle;
        r.target = a.target;
        // The first of two kicks puts the ball at the spot for the second.
        r.wanted = a.kicks == 2 ? vec_length(two_kick_spot(state, a.vel) - ball_pos - ball_vel) : vec_length(a.vel);
        play_action(a, state);
    }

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

void set_armed(KickAgent& agent, bool armed, Kind kind = KICK_TO, const Vector& target = Vector())
{
    pthread_mutex_lock(&m_mutex);
    agent.armed = armed;
    if (armed) {
        agent.log_n = 0;
        agent.kind = kind;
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
    Vector target;    // kick_to's only
    Kind kind;
    int plans;        // kick_to's expected plans: "1" one kick, "21" two kicks
    // The action scenarios' team-mate (where it stands and the way it
    // faces, and runs in the pass) and the keeper (facing the field).
    Vector mate{};
    double mate_body = 0;
    Vector keeper{};
};

// The pass: the team-mate, 15 m ahead and 10 m to the side of the kicker,
// runs across its view towards the middle and is some 16 m away at the
// kick; the keeper in its goal is the only opponent, beyond the kicker's
// sight. Both stay in our half, where no pass is offside. The shot: 17 m
// from the goal, the keeper a step inside the near post, the ball close in
// front of the kicker, where one kick gives it the shot's full speed (from
// further out the search plans the shot in two kicks).
const Scenario SCENARIOS[] = {
    {"front_15", {-10, 0}, 0, {-9.4, 0}, {5, 0}, KICK_TO, 1},
    {"front_angled_12", {-10, 0}, 0, {-9.45, 0.2}, {0, 7}, KICK_TO, 1},
    {"side_11", {-10, 0}, 0, {-10.05, 0.62}, {-5, 9.5}, KICK_TO, 1},
    {"front_20", {-10, 5}, 30, {-9.4, 5.3}, {8, 13}, KICK_TO, 1},
    {"behind_two", {-10, 0}, 0, {-10.55, 0.25}, {12, 0}, KICK_TO, 21},
    {"shot_22", {30, 3}, 0, {30.6, 3}, {0, 0}, SHOOT, 0},
    {"pass_runner_16", {-17, -4}, 0, {-16.4, -4}, {0, 0}, SEARCH_PASS, 0, {-2, 6}, -90, {51, 0}},
    {"shot_keeper_17", {35, -4}, 0, {35.45, -4}, {0, 0}, SEARCH_SHOT, 0, {-20, 20}, 0, {51.5, -6}},
};
constexpr int N_SCENARIOS = sizeof SCENARIOS / sizeof SCENARIOS[0];

// Full dashes from rest take the team-mate to its top speed in this many
// cycles; the kicker kicks once it has seen it run so far.
constexpr int RUN_UP = 3;

// The team-mate's run for the passed ball, as the action search's receiver
// model runs: to the first point of the ball's true roll its body has
// within reach, turning first where that point is off its body line, else
// a full dash. False (no command) once it has the ball within reach.
bool chase_command(const PlayerTruth& m, const Truth& t, char* cmd, size_t size)
{
    Vector path[INTERCEPT_HORIZON + 1];
    Vector p = t.ball, v = t.ball_vel;
    for (Vector& point : path) {
        point = p;
        p = p + v;
        v = v * sp->ball_decay;
    }
    const PlayerType type = default_player_type();
    Runner r;
    r.pos = m.pos;
    r.vel = m.vel;
    r.body = m.body;
    r.body_known = true;
    r.body_model = RunnerBody::of(type, type.effort_max);
    int c = runner_reach_cycle(r, path, INTERCEPT_HORIZON + 1, sp->catchable_area_l);
    if (c == 0) return false;
    Vector aim = path[c < INTERCEPT_NEVER ? c : INTERCEPT_HORIZON];
    Vector to = aim - (m.pos + m.vel);
    double d = std::fmax(vec_length(to), r.body_model.reach);
    double angle = normalize_angle(vec_dir(to) - m.body);
    double tol = std::asin(std::fmin(1.0, AIM_SHARE * r.body_model.reach / d)) * RAD2DEG;
    if (std::fabs(angle) > tol) {
        double moment = angle * (1 + type.inertia_moment * vec_length(m.vel));
        snprintf(cmd, size, "(turn %.2f)", std::fmax(-sp->maxmoment, std::fmin(sp->maxmoment, moment)));
    } else {
        snprintf(cmd, size, "(dash %.0f)", sp->maxpower);
    }
    return true;
}

// The action scenarios' puppets, joined at the first of them: the kick
// scenarios before have the field to the kicker alone.
struct Cast {
    Puppet mate;
    Puppet keeper;
    bool joined = false;
    bool chasing = false;  // the team-mate runs for the passed ball
    bool reached = false;  // and has had it within reach: it stays

    bool join(int port)
    {
        joined = mate.join(port, TEAM, TYPES_VERSION, false) && keeper.join(port, OTHER_TEAM, TYPES_VERSION, true);
        return joined;
    }

    void place(const Trainer& tr, const Scenario& s)
    {
        chasing = reached = false;
        char move[128];
        snprintf(move, sizeof move, "(move (player %s %d) %f %f %f 0 0)", TEAM, mate.unum, s.mate.x, s.mate.y,
                 s.mate_body);
        tr.send_text(move);
        snprintf(move, sizeof move, "(move (player %s %d) %f %f 180 0 0)", OTHER_TEAM, keeper.unum, s.keeper.x,
                 s.keeper.y);
        tr.send_text(move);
    }

    // This cycle's commands, sent as soon as its global view is in: in the
    // pass the team-mate dashes along its body until the ball has left the
    // kicker's reach, then runs for it until it has it within reach;
    // everyone else stands.
    void steer(const Scenario& s, const Truth& t)
    {
        mate.drain();
        keeper.drain();
        if (s.kind != SEARCH_PASS || reached) return;
        const PlayerTruth* m = t.player(true, mate.unum);
        if (m == nullptr) return;
        if (t.has_self && dist(t.ball, t.self) > sp->kickable_area) chasing = true;
        char cmd[64];
        if (!chasing) mate.send_text("(dash 100)");
        else if (chase_command(*m, t, cmd, sizeof cmd)) mate.send_text(cmd);
        else reached = true;
    }
};

struct Result {
    bool skipped = false;
    bool localised = false;
    bool cast_joined = true;
    KickRecord kicks[MAX_KICKS];
    int kicks_n = 0;
    int last = -1;  // the kick judged: the last one, or the last not void
    Truth at[FOLLOW_TICKS + 1];
    int at_n = 0;
    int armed_at = 0;
    int mate_unum = 0;
    int keeper_unum = 0;
    // Derived.
    // The pass measures both from the team-mate where it is then.
    double error = -1;       // true ball to target, the planned cycles after the last kick
    double closest = -1;     // nearest the true ball came to the target
    int closest_at = -1;     // cycles after the last kick
    double true_speed = -1;  // right after the last kick
    int cross_at = -1;       // shot: cycles after the kick to the goal line
    double cross_y = 0;
    int reach_at = -1;       // pass: cycles after the kick until the team-mate has the ball in reach
    double keeper_gap = -1;  // action shot: nearest the ball came to the keeper short of the line
};

// The true state of cycle `time`, or null when it was not followed.
const Truth* truth_at(const Result& r, int time)
{
    int i = time - r.armed_at;
    if (i < 0 || i >= r.at_n || r.at[i].time != time) return nullptr;
    return &r.at[i];
}

// Marks the action scenarios' void kicks and picks the kick to judge.
void take_kicks(const Scenario& s, Result& r)
{
    r.last = -1;
    for (int i = 0; i < r.kicks_n; ++i) {
        KickRecord& k = r.kicks[i];
        const Truth* then = truth_at(r, k.time);
        k.void_kick = searches(s.kind) && then != nullptr && then->has_self &&
                      dist(then->ball, then->self) > sp->kickable_area;
        if (!k.void_kick) r.last = i;
    }
}

void judge(const Scenario& s, Result& r)
{
    take_kicks(s, r);
    if (r.last < 0) return;
    const KickRecord& k = r.kicks[r.last];
    if (const Truth* after = truth_at(r, k.time + 1)) r.true_speed = vec_length(after->ball_vel) / sp->ball_decay;
    if (k.plan == PLAN_ONE)
        if (const Truth* end = truth_at(r, k.time + k.n)) r.error = dist(end->ball, k.target);
    const bool shot = s.kind == SHOOT || s.kind == SEARCH_SHOT;
    for (int t = k.time + 1; truth_at(r, t) != nullptr; ++t) {
        const Truth* prev = truth_at(r, t - 1);
        const Truth* now = truth_at(r, t);
        Vector to = k.target;
        if (s.kind == SEARCH_PASS) {
            const PlayerTruth* mate = now->player(true, r.mate_unum);
            if (mate == nullptr) continue;
            to = mate->pos;
        }
        double d = dist(now->ball, to);
        if (r.closest < 0 || d < r.closest) {
            r.closest = d;
            r.closest_at = t - k.time;
        }
        if (s.kind == SEARCH_PASS) {
            if (t - k.time == k.n) r.error = d;
            if (r.reach_at < 0 && d <= sp->kickable_area) r.reach_at = t - k.time;
        }
        // The keeper can catch the ball at any cycle's end short of the line.
        if (s.kind == SEARCH_SHOT && r.cross_at < 0 && now->ball.x < GOAL_X)
            if (const PlayerTruth* keeper = now->player(false, r.keeper_unum)) {
                double gap = dist(now->ball, keeper->pos);
                if (r.keeper_gap < 0 || gap < r.keeper_gap) r.keeper_gap = gap;
            }
        if (shot && r.cross_at < 0 && prev != nullptr && now->ball.x >= GOAL_X && prev->ball.x < GOAL_X) {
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

// Whether the player's last visual message showed what its action
// scenario is about: the team-mate (with a velocity, when `running`) for
// the pass, the keeper for the shot.
bool agent_sees_cast(KickAgent& agent, const Scenario& s, int mate_unum, bool running)
{
    pthread_mutex_lock(&m_mutex);
    const WorldModel& w = agent.world;
    bool ok = false;
    if (s.kind == SEARCH_PASS) {
        for (const Player& m : w.teammates)
            if (m.unum == mate_unum && m.known_pos() && m.unseen_count == 0)
                ok = !running || m.known_vel();
    } else {
        for (const Player& o : w.opponents)
            if (o.is_goalie && o.known_pos() && o.unseen_count == 0) ok = true;
    }
    pthread_mutex_unlock(&m_mutex);
    return ok;
}

// Places the players and the ball, lets the player see them, arms it and
// follows the ball; false when the server went silent.
bool run_scenario(const Trainer& tr, KickAgent& agent, Cast& cast, int port, const Scenario& s, Result& r,
                  bool verbose)
{
    set_armed(agent, false);
    const bool search = searches(s.kind);
    if (search) {
        if (!cast.joined && !cast.join(port)) {
            r.cast_joined = false;
            return true;
        }
        // A goal in an earlier scenario has stopped the play.
        tr.send_text("(change_mode play_on)");
        cast.place(tr, s);
        r.mate_unum = cast.mate.unum;
        r.keeper_unum = cast.keeper.unum;
    }
    tr.send_text("(recover)");
    command(tr, "(move (ball) %f %f 0 0 0)", s.ball.x, s.ball.y);
    if (!place_and_see(tr, agent, s.self, s.body, r.localised)) return false;
    if (!r.localised) return true;

    Truth t;
    if (!tr.next_tick(t)) return false;
    r.localised = false;
    for (int i = 0; i < SETUP_TICKS && !r.localised; ++i) {
        if (!tr.next_tick(t)) return false;
        r.localised = agent_sees_ball_at_feet(agent, t) && (!search || agent_sees_cast(agent, s, r.mate_unum, false));
    }
    if (!r.localised) return true;
    if (s.kind == SEARCH_PASS) {
        // The team-mate sets off; the kicker waits until it has seen it run.
        r.localised = false;
        for (int i = 0; i < SETUP_TICKS && !r.localised; ++i) {
            cast.steer(s, t);
            if (!tr.next_tick(t)) return false;
            r.localised = i + 1 >= RUN_UP && agent_sees_ball_at_feet(agent, t) &&
                          agent_sees_cast(agent, s, r.mate_unum, true);
        }
        if (!r.localised) return true;
    }
    set_armed(agent, true, s.kind, s.target);
    if (search) cast.steer(s, t);
    r.armed_at = t.time;
    r.at[0] = t;
    r.at_n = 1;
    while (r.at_n <= FOLLOW_TICKS) {
        if (!tr.next_tick(t)) return false;
        if (search) cast.steer(s, t);
        if (t.time - r.armed_at != r.at_n) break;  // a cycle went missing
        r.at[r.at_n++] = t;
        if (verbose) {
            fprintf(stderr, "  %d ball %.2f,%.2f vel %.2f,%.2f", t.time, t.ball.x, t.ball.y, t.ball_vel.x,
                    t.ball_vel.y);
            if (const PlayerTruth* m = search ? t.player(true, r.mate_unum) : nullptr)
                fprintf(stderr, " mate %.2f,%.2f body %.0f", m->pos.x, m->pos.y, m->body);
            if (const PlayerTruth* g = search ? t.player(false, r.keeper_unum) : nullptr)
                fprintf(stderr, " keeper %.2f,%.2f", g->pos.x, g->pos.y);
            fprintf(stderr, "\n");
        }
    }
    pthread_mutex_lock(&m_mutex);
    agent.armed = false;
    r.kicks_n = agent.log_n;
    std::memcpy(r.kicks, agent.log, sizeof(KickRecord) * static_cast<size_t>(r.kicks_n));
    pthread_mutex_unlock(&m_mutex);
    judge(s, r);
    if (verbose)
        for (int i = 0; i < r.kicks_n; ++i) {
            const KickRecord& k = r.kicks[i];
            fprintf(stderr, "%s: %d kick %.1f %.1f plan %s n %d sees ball %.2f,%.2f vel %.2f,%.2f self %.2f,%.2f body %.1f",
                    s.name, k.time, k.power, k.dir, plan_name(k.plan), k.n, k.ball.x, k.ball.y, k.ball_vel.x,
                    k.ball_vel.y, k.self.x, k.self.y, k.body);
            if (k.plan == PLAN_SEARCH)
                fprintf(stderr, " action %s to %d kicks %d lead %d target %.2f,%.2f",
                        action_name(static_cast<Action::Kind>(k.action)), k.receiver, k.kicks, k.lead, k.target.x,
                        k.target.y);
            const Truth* now = truth_at(r, k.time);
            const PlayerTruth* m = now != nullptr && k.receiver > 0 ? now->player(true, k.receiver) : nullptr;
            if (m != nullptr)
                fprintf(stderr, " receiver seen %.2f,%.2f vel %.2f,%.2f, true %.2f,%.2f vel %.2f,%.2f",
                        k.receiver_pos.x, k.receiver_pos.y, k.receiver_vel.x, k.receiver_vel.y, m->pos.x, m->pos.y,
                        m->vel.x, m->vel.y);
            fprintf(stderr, "\n");
        }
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

// Whether every kick of an action scenario the server carried out was its
// kind of action (a pass to the team-mate, or a shot), the last a single
// kick that was booked.
bool actions_as_expected(const Scenario& s, const Result& r)
{
    for (int i = 0; i <= r.last; ++i) {
        const KickRecord& k = r.kicks[i];
        bool pass = (k.action == Action::Pass || k.action == Action::Through) && k.receiver == r.mate_unum;
        if (!k.void_kick && !(s.kind == SEARCH_PASS ? pass : k.action == Action::Shot)) return false;
    }
    const KickRecord& last = r.kicks[r.last];
    return last.kicks == 1 && last.command == CMD_KICK;
}

// The farthest from its centre a player of the default type catches: the
// corner of its catch area.
double catch_reach()
{
    return std::hypot(sp->catchable_area_l * default_player_type().catchable_area_l_stretch,
                      sp->catchable_area_w * 0.5);
}

bool passed(const Scenario& s, const Result& r, double tolerance, int margin)
{
    if (!r.localised || r.last < 0) return false;
    switch (s.kind) {
    case SHOOT: return r.cross_at > 0 && std::fabs(r.cross_y) < POST_Y;
    case SEARCH_PASS:
        return actions_as_expected(s, r) && r.reach_at > 0 && r.reach_at <= r.kicks[r.last].n + margin;
    case SEARCH_SHOT:
        return actions_as_expected(s, r) && r.cross_at > 0 && std::fabs(r.cross_y) < POST_Y &&
               r.keeper_gap > catch_reach();
    default:
        return plan_code(r) == s.plans && r.kicks[r.last].plan == PLAN_ONE && r.error >= 0 &&
               r.error <= tolerance;
    }
}

// A kick's name in the plans column: the plan, or the action with "/2" for
// the first of two kicks and ">N" for the receiver; "void" for a void kick.
std::string kick_label(const KickRecord& k)
{
    if (k.plan != PLAN_SEARCH) return plan_name(k.plan);
    if (k.void_kick) return "void";
    std::string label = action_name(static_cast<Action::Kind>(k.action));
    if (k.kicks == 2) label += "/2";
    if (k.receiver > 0) label += ">" + std::to_string(k.receiver);
    return label;
}

// Prints the table; returns the number of failed scenarios.
int report(const Result* results, double tolerance, int margin, int* run)
{
    int failed = 0;
    *run = 0;
    printf("%-16s %-16s %3s %-13s %7s %14s %6s %6s %6s  %-14s %6s %s\n", "scenario", "plans", "n", "target",
           "error", "closest", "wanted", "model", "true", "outcome", "keeper", "ok");
    for (int i = 0; i < N_SCENARIOS; ++i) {
        const Result& r = results[i];
        const Scenario& s = SCENARIOS[i];
        if (r.skipped) continue;
        ++*run;
        bool ok = passed(s, r, tolerance, margin);
        if (!ok) ++failed;
        if (!r.cast_joined || !r.localised || r.last < 0) {
            printf("%-16s %s\n", s.name,
                   !r.cast_joined ? "team-mate or keeper did not join"
                   : r.localised  ? "no kick booked"
                                  : "player did not localise");
            continue;
        }
        std::string plans;
        for (int k = 0; k < r.kicks_n; ++k) plans += std::string(k ? "+" : "") + kick_label(r.kicks[k]);
        const KickRecord& k = r.kicks[r.last];
        char target[32];
        snprintf(target, sizeof target, "%.1f,%.1f", k.target.x, k.target.y);
        char error[16] = "-";
        if (r.error >= 0) snprintf(error, sizeof error, "%.2f", r.error);
        char outcome[32] = "-";
        bool shot = s.kind == SHOOT || s.kind == SEARCH_SHOT;
        if (shot && r.cross_at > 0) snprintf(outcome, sizeof outcome, "+%d y %.2f", r.cross_at, r.cross_y);
        if (shot && r.cross_at <= 0) snprintf(outcome, sizeof outcome, "not crossed");
        if (s.kind == SEARCH_PASS && r.reach_at > 0) snprintf(outcome, sizeof outcome, "reached +%d", r.reach_at);
        if (s.kind == SEARCH_PASS && r.reach_at <= 0) snprintf(outcome, sizeof outcome, "not reached");
        char keeper[16] = "-";
        if (r.keeper_gap >= 0) snprintf(keeper, sizeof keeper, "%.2f", r.keeper_gap);
        printf("%-16s %-16s %3d %-13s %7s %6.2f at +%-4d %6.2f %6.2f %6.2f  %-14s %6s %s\n", s.name, plans.c_str(),
               k.n, target, error, r.closest, r.closest_at, k.wanted, k.model, r.true_speed, outcome, keeper,
               ok ? "yes" : "NO");
    }
    return failed;
}

// ---------------------------------------------------------------------------
// Start-up.

struct Options : CommonOptions {
    double tolerance = 1.0;
    int margin = 2;  // cycles the pass may reach its receiver after the plan's count
};

bool parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        if (take_common_option(argc, argv, i, o)) {
            continue;
        } else if (std::strcmp(argv[i], "--tolerance") == 0 && i + 1 < argc) {
            o.tolerance = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--margin") == 0 && i + 1 < argc) {
            o.margin = std::atoi(argv[++i]);
        } else {
            fprintf(stderr, "Usage: kick_check [--server PATH] [--tolerance M] [--margin N] [--quiet-noise] "
                            "[--only NAME[,NAME...]] [--keep] [-v] [--type N] [--seed N]\n");
            return false;
        }
    }
    return true;
}

std::vector<std::string> extra_args(const Options& o)
{
    std::vector<std::string> a = common_server_args(o);
    if (o.quiet_noise) a.insert(a.end(), {"server::ball_rand=0", "server::player_rand=0", "server::kick_rand=0"});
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
    KickAgent* agent = new KickAgent();
    Session session;
    session.tool = "kick_check";
    session.extra = extra_args(o);
    session.type = o.type;
    if (!session.open(o.server, TEAM, agent)) return 2;

    static Result results[N_SCENARIOS];
    Cast cast;
    run_scenarios(session, o, SCENARIOS, results, N_SCENARIOS, [&](const Scenario& s, Result& r) {
        return run_scenario(session.tr, *agent, cast, session.port, s, r, o.verbose);
    });

    session.print_options();
    printf("tolerance %.2f m, pass margin %d cycles; speeds right after the last kick\n", o.tolerance, o.margin);
    int run = 0;
    int failed = report(results, o.tolerance, o.margin, &run);
    printf("scenarios: %d passed, %d not\n", run - failed, failed);
    session.end(o.keep, failed == 0 ? 0 : 1);
}
