#include "skills/intercept.h"

#include <cmath>

#include "param/serverparam.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

constexpr double FIELD_X = 52.5;
constexpr double FIELD_Y = 34.0;
// Turns a runner makes at most before its dashes: more only at speeds no
// player keeps while turning.
constexpr int MAX_TURNS = 4;
// An opponent not seen for a while may have run towards the ball: this much
// of its top speed per unseen visual message, up to MAX_AGE_SLACK metres.
constexpr double AGE_SLACK_SHARE = 0.3;
constexpr double MAX_AGE_SLACK = 4.0;
// A seen position's uncertainty counts up to this much.
constexpr double MAX_ERR_SLACK = 3.0;
// Slower than this (metres a cycle), a ball an opponent has in reach is
// dribbled, not kicked.
constexpr double CARRIED_SPEED = 1.5;

bool in_own_area(const Vector& p, bool own_side)
{
    return (own_side ? p.x <= -36.0 : p.x >= 36.0) && std::fabs(p.y) <= 20.16;
}

// Cycles of turning before a runner moving at speed faces a point angle
// degrees off its body, tol of them left over.
int turns_needed(double angle, double tol, double speed, const RunnerBody& b)
{
    double left = angle - tol;
    int n = 0;
    while (left > 0 && n < MAX_TURNS) {
        left -= sp->maxmoment / (1 + b.inertia_moment * speed);
        speed *= b.decay;
        ++n;
    }
    return left > 0 ? INTERCEPT_NEVER : n;
}

// How far n full dashes from rest at `rate` of their power carry the body.
double dash_at_rate(const RunnerBody& b, double rate, int n)
{
    double s = 0, d = 0;
    for (int k = 0; k < n; ++k) {
        s = std::fmin(s + b.accel * rate, b.speed_max);
        d += s;
        s *= b.decay;
    }
    return d;
}

}  // namespace

RunnerBody RunnerBody::of(const PlayerType& type, double effort)
{
    RunnerBody b;
    b.speed_max = top_speed(type);
    b.accel = sp->maxpower * type.dash_power_rate * effort;
    b.decay = type.player_decay;
    b.inertia_moment = type.inertia_moment;
    b.reach = type.player_size + type.kickable_margin + sp->ball_size;
    return b;
}

int runner_reach_cycle(const Runner& r, const Vector* path, int len, double catch_reach)
{
    const RunnerBody& b = r.body_model;
    // How far full dashes from rest carry the runner: dash[k] after k dashes.
    double dash[INTERCEPT_HORIZON + 1];
    dash[0] = 0;
    double s = 0;
    for (int k = 1; k <= INTERCEPT_HORIZON; ++k) {
        s = std::fmin(s + b.accel, b.speed_max);
        dash[k] = dash[k - 1] + s;
        s *= b.decay;
    }
    if (len > INTERCEPT_HORIZON + 1) len = INTERCEPT_HORIZON + 1;

    Vector drift = r.pos;
    Vector v = r.vel;
    double speed = vec_length(v);
    for (int t = 0; t < len; ++t) {
        const Vector& ball = path[t];
        double reach = r.goalie && in_own_area(ball, r.own_side) ? catch_reach : b.reach;
        double d = vec_length(ball - drift);
        double gap = d - reach - r.slack;
        if (gap <= 0) return t;
        // No direction's rate beats a full dash along the body: only a gap
        // that one closes is worth the run at the direction's rate.
        if (r.any_way && r.body_known && t > 0 && dash[t] >= gap) {
            double rate = dash_dir_rate(vec_dir(ball - drift) - r.body);
            if (dash_at_rate(b, rate, t) >= gap) return t;
        }
        // Facing the point closely enough, the runner dashes along its body
        // line and has the ball where the line passes within reach of it;
        // else it turns to the point first and closes the gap straight.
        if (r.body_known) {
            double angle = std::fabs(normalize_angle(vec_dir(ball - drift) - r.body));
            double tol = std::asin(std::fmin(1.0, AIM_SHARE * reach / d)) * RAD2DEG;
            if (angle <= tol) {
                double along = d * std::cos(angle * DEG2RAD);
                double across = d * std::sin(angle * DEG2RAD);
                double need = along - std::sqrt(std::fmax(0.0, reach * reach - across * across));
                if (t > 0 && dash[t] >= need - r.slack) return t;
            } else {
                int dashes = t - turns_needed(angle, tol, speed, b);
                if (dashes > 0 && dash[dashes] >= gap) return t;
            }
        } else if (t > 0 && dash[t] >= gap) {
            return t;
        }
        drift = drift + v;
        v = v * b.decay;
    }
    return INTERCEPT_NEVER;
}

double runner_shortfall(const Runner& r, const Vector& point, int t, double reach)
{
    const RunnerBody& b = r.body_model;
    Vector drift = r.pos, v = r.vel;
    for (int i = 0; i < t; ++i) {
        drift = drift + v;
        v = v * b.decay;
    }
    double gap = vec_length(point - drift) - reach - r.slack;
    if (gap <= 0 || t <= 0) return gap;
    double run = dash_at_rate(b, 1.0, t);
    if (r.body_known) {
        double angle = std::fabs(normalize_angle(vec_dir(point - drift) - r.body));
        double tol = std::asin(std::fmin(1.0, AIM_SHARE * reach / std::fmax(reach, vec_length(point - drift)))) * RAD2DEG;
        int turns = angle <= tol ? 0 : turns_needed(angle, tol, vec_length(r.vel), b);
        run = turns >= t ? 0 : dash_at_rate(b, 1.0, t - turns);
        if (r.any_way) run = std::fmax(run, dash_at_rate(b, dash_dir_rate(angle), t));
    }
    return gap - run;
}

Vector InterceptTable::ball_at(int t) const
{
    if (path_len == 0) return Vector(UNKNOWN_POS, UNKNOWN_POS);
    if (t < 0) t = 0;
    if (t >= path_len) t = path_len - 1;
    return path[t];
}

double opponent_slack(const MovableObject& o, int unseen_count, double speed_max)
{
    double err = std::fmin(vec_length(o.pos_err), MAX_ERR_SLACK);
    double age = std::fmin(unseen_count * AGE_SLACK_SHARE * speed_max, MAX_AGE_SLACK);
    return err + age;
}

namespace {

// Who has the ball now: the nearest player with it in reach.
void find_owner(const WorldModel& w, InterceptTable& t)
{
    if (!w.ball.known_pos()) return;
    const Vector& b = w.ball.pos;
    double best = 1e9;
    if (w.self.known_pos() && vec_length(b - w.self.pos) < sp->kickable_area) {
        best = vec_length(b - w.self.pos);
        t.owner = InterceptTable::US;
    }
    const PlayerType base = default_player_type();
    const double reach = base.player_size + base.kickable_margin + sp->ball_size;
    auto nearer = [&](const Player* players, int count, InterceptTable::Owner team) {
        for (int i = 0; i < count; ++i) {
            double d = players[i].known_pos() ? vec_length(b - players[i].pos) : 1e9;
            if (d < reach && d < best) {
                best = d;
                t.owner = team;
                t.owner_slot = i;
            }
        }
    };
    nearer(w.teammates, 10, InterceptTable::US);
    nearer(w.opponents, 11, InterceptTable::THEM);
}

// The ball's free roll, until it leaves the field or the horizon ends. A
// slow ball at an opponent's feet is dribbled: the carrier keeps it in the
// field, so its path ends at the line rather than beyond it.
void fill_path(const WorldModel& w, InterceptTable& t)
{
    t.path_len = 0;
    if (!w.ball.known_pos()) return;
    Vector p = w.ball.pos;
    Vector v = w.ball.known_vel() ? w.ball.vel : Vector(0, 0);
    const bool carried = t.owner == InterceptTable::THEM && vec_length(v) < CARRIED_SPEED;
    for (int i = 0; i <= INTERCEPT_HORIZON; ++i) {
        if (std::fabs(p.x) > FIELD_X || std::fabs(p.y) > FIELD_Y) {
            if (!carried || t.path_len == 0) break;
            p = t.path[t.path_len - 1];
            v = Vector(0, 0);
        }
        t.path[t.path_len++] = p;
        p = p + v;
        v = v * sp->ball_decay;
    }
}

Runner runner_of(const Player& p, const RunnerBody& body, double slack, bool own_side)
{
    Runner r;
    r.pos = p.pos;
    r.vel = p.known_vel() ? p.vel : Vector(0, 0);
    r.body_known = p.known_angle_body();
    r.body = r.body_known ? p.angle_body : 0;
    r.slack = slack;
    r.body_model = body;
    r.goalie = p.is_goalie;
    r.own_side = own_side;
    return r;
}

// The opponents' body: the default type, with the top speed of the fastest
// announced type, since the server does not tell theirs.
RunnerBody opponent_body()
{
    PlayerType base = default_player_type();
    RunnerBody b = RunnerBody::of(base, base.effort_max);
    for (int i = 0; i < MAX_PLAYER_TYPES; ++i) {
        const PlayerType* t = player_types.find(i);
        if (t != nullptr) b.speed_max = std::fmax(b.speed_max, top_speed(*t));
    }
    // Dashes strong enough to keep that speed on the default body's decay.
    b.accel = std::fmax(b.accel, b.speed_max * (1 - b.decay));
    return b;
}

}  // namespace

Runner self_runner(const WorldModel& w, bool self_goalie)
{
    Runner me;
    me.pos = w.self.pos;
    me.vel = w.self.known_vel() ? w.self.vel : Vector(0, 0);
    me.body_known = w.self.angle_body != UNKNOWN_ANGLE;
    me.body = me.body_known ? w.self.angle_body : 0;
    me.body_model.speed_max = sp->player_speed_max;
    me.body_model.accel = paid_dash_power(sp->maxpower, w.stamina) * sp->dash_power_rate * w.effort;
    me.body_model.decay = sp->player_decay;
    me.body_model.inertia_moment = sp->inertia_moment;
    me.body_model.reach = sp->kickable_area;
    me.goalie = self_goalie;
    // A run dashes off its body where that is quicker than turning first.
    me.any_way = w.version >= DASH_DIR_VERSION;
    return me;
}

void make_runners(const WorldModel& w, Runners& out)
{
    PlayerType base = default_player_type();
    const RunnerBody mate_default = RunnerBody::of(base, base.effort_max);
    for (int i = 0; i < 10; ++i) {
        const Player& p = w.teammates[i];
        out.mate_known[i] = p.known_pos();
        if (!out.mate_known[i]) continue;
        const PlayerType* type = p.unum >= 1 && p.unum <= 11 ? player_types.find(w.mate_type[p.unum]) : nullptr;
        RunnerBody body = type != nullptr ? RunnerBody::of(*type, type->effort_max) : mate_default;
        out.mate[i] = runner_of(p, body, 0, true);
        // Team-mates run as the agent does, so that all agree who is first.
        out.mate[i].any_way = w.version >= DASH_DIR_VERSION;
    }
    const RunnerBody opp = opponent_body();
    for (int i = 0; i < 11; ++i) {
        const Player& p = w.opponents[i];
        out.opp_known[i] = p.known_pos();
        if (out.opp_known[i]) out.opp[i] = runner_of(p, opp, opponent_slack(p, p.unseen_count, opp.speed_max), false);
    }
}

void compute_intercept_table(const WorldModel& w, bool self_goalie, InterceptTable& t)
{
    t.time = w.time;
    t.fastest_mate = t.fastest_opp = t.owner_slot = -1;
    t.mate_best = t.opp_best = t.self_cycle = INTERCEPT_NEVER;
    t.owner = InterceptTable::NOBODY;
    for (int& c : t.mate_cycle) c = INTERCEPT_NEVER;
    for (int& c : t.opp_cycle) c = INTERCEPT_NEVER;
    find_owner(w, t);
    fill_path(w, t);
    if (t.path_len == 0) return;
    const double catch_reach = sp->catchable_area_l;

    if (w.self.known_pos()) t.self_cycle = runner_reach_cycle(self_runner(w, self_goalie), t.path, t.path_len, catch_reach);

    Runners runners;
    make_runners(w, runners);
    for (int i = 0; i < 10; ++i) {
        if (!runners.mate_known[i]) continue;
        t.mate_cycle[i] = runner_reach_cycle(runners.mate[i], t.path, t.path_len, catch_reach);
        if (t.mate_cycle[i] < t.mate_best) {
            t.mate_best = t.mate_cycle[i];
            t.fastest_mate = i;
        }
    }
    for (int i = 0; i < 11; ++i) {
        if (!runners.opp_known[i]) continue;
        t.opp_cycle[i] = runner_reach_cycle(runners.opp[i], t.path, t.path_len, catch_reach);
        if (t.opp_cycle[i] < t.opp_best) {
            t.opp_best = t.opp_cycle[i];
            t.fastest_opp = i;
        }
    }

}
