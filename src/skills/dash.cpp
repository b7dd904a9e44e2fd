#include <cmath>
#include <cstdio>
#include <utility>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

// get_obstacle's answer when nothing blocks the path.
bool is_none(const Vector& o) { return o.x == UNKNOWN_POS && o.y == UNKNOWN_POS; }

// Largest angle (degrees) between the body and the path at which a dodge
// keeps the heading rather than turning to the passing line.
constexpr double MAX_KEPT_HEADING = 45.0;

// A runner whose drift alone brings it this share of its reach from its
// point waits there for the ball.
constexpr double WAIT_SHARE = 0.7;
// Beyond this distance a run dashes on while its heading is within
// FAR_TOLERANCE degrees of the point.
constexpr double FAR_POINT = 6.0;
constexpr double FAR_TOLERANCE = 12.0;

// How many times its velocity a body drifts in `cycles` cycles without
// dashing.
double drift_share(int cycles)
{
    double share = 0, k = 1;
    for (int i = 0; i < cycles && i < INTERCEPT_HORIZON; ++i) {
        share += k;
        k *= sp->player_decay;
    }
    return share;
}

}  // namespace

double MemPlayer::dash_power(double min_power, double max_power)
{
    if (max_power < min_power) {
        std::swap(min_power, max_power);
        fprintf(stderr, "dash_power(min_power <--> max_power)\n");
    }
    // Spend only the stamina above the level where effort starts to drop.
    double spare = world.stamina - sp->effort_dec_thr * sp->stamina_max;
    double r = spare < max_power ? spare : max_power;
    if (!(r > min_power)) r = min_power;
    if (r > world.stamina) return world.stamina * 0.5;
    return r;
}

double MemPlayer::DPower(const Vector& target, double power)
{
    double ep = paid_dash_power(power, world.stamina);
    double rate = world.effort * sp->dash_power_rate;
    Vector q1 = my_pos + my_vel;                       // drifting without a dash
    Vector q2 = q1 + polar2vector(ep * rate, my_dir);  // with the full dash
    Vector d = q2 - q1;
    double len2 = d.x * d.x + d.y * d.y;
    if (len2 == 0) return ep;  // a dash of no length

    double reach = goalie ? sp->catchable_area_l : sp->kickable_area;
    if (vec_length(target - q2) >= reach && vec_length(target - q1) >= reach) return ep;

    // The point of the dash nearest to the target, found along the dash
    // itself, so that dashes along the field's axes are trimmed too.
    Vector e = target - q1;
    double t = (e.x * d.x + e.y * d.y) / len2;
    if (t < 0 || t > 1) return ep;
    // Stop the dash where it passes nearest to the target.
    double p = std::sqrt(len2) * t / rate;
    return ep < 0 ? -p : p;
}

bool MemPlayer::dash_to0(const Vector& target, double power)
{
    if (dodge(my_pos, target, power)) return true;
    if (turn_diff(my_pos, target) < 0)
        effector.set(CMD_DASH, DPower(target, power), 0);
    else
        effector.set(CMD_TURN, turn_dir(target), 0);
    return true;
}

bool MemPlayer::dash_to(const Vector& target, double power)
{
    // Turning away from the ball by more than this would lose sight of it.
    double limit = world.view_width == NARROW ? 107.0 : world.view_width == WIDE ? 175.0 : 130.0;
    // Where dashes cannot go backwards, the player turns to its target instead.
    if (std::fabs(rel_dir(target) - rel_dir(ball_pos)) < limit || sp->minpower >= 0) return dash_to0(target, power);

    // Walk backwards: turn the back to the target, then dash in reverse.
    if (dodge(my_pos, target, power)) return true;
    double t = normalize_angle(turn_dir(target) + 180);
    if (std::fabs(t) < 10) {
        double p = -power < sp->minpower ? sp->minpower : -power;
        effector.set(CMD_DASH, DPower(target, p), 0);
    } else {
        effector.set(CMD_TURN, t, 0);
    }
    return true;
}

Vector MemPlayer::get_obstacle(const Vector& from, const Vector& to, const Player* players, int count)
{
    // In a frame turned about `from` so that the path runs along +x.
    double g = vec_dir(to - from);
    Vector end = to.rotate(from, -g);
    double best = 25.0;  // only players within 5 metres count
    Vector result(UNKNOWN_POS, UNKNOWN_POS);
    for (int i = 0; i < count; ++i) {
        if (!players[i].known_pos()) continue;
        Vector p = players[i].pos.rotate(from, -g);
        double d2 = dist2(players[i].pos, from);
        bool on_path = std::fabs(p.y - from.y) <= 2 * sp->player_size && from.x <= p.x && p.x <= end.x;
        if (on_path && d2 < best) {
            best = d2;
            result = p;
        }
    }
    return result;
}

namespace {

// The nearer to `from` of the team-mate and the opponent blocking the path
// (the opponent on a tie), in get_obstacle's frame; none when neither.
Vector nearest_obstacle(MemPlayer& me, const Vector& from, const Vector& to)
{
    Vector mate = me.get_obstacle(from, to, me.world.teammates, 10);
    Vector opp = me.get_obstacle(from, to, me.world.opponents, 11);
    if (is_none(mate)) return opp;
    if (is_none(opp)) return mate;
    return dist2(mate, from) < dist2(opp, from) ? mate : opp;
}

}  // namespace

bool MemPlayer::must_dodge(const Vector& from, const Vector& to) { return !is_none(nearest_obstacle(*this, from, to)); }

bool MemPlayer::dodge(const Vector& from, const Vector& to, double power)
{
    double p = std::fabs(power);
    Vector o = nearest_obstacle(*this, from, to);
    if (is_none(o)) return false;

    // Aim past the blocker's body at two body radii, on the side away from it.
    double clear = 2 * sp->player_size;
    // A heading near the path that already passes the blocker that wide is
    // kept: the angle to pass at grows as the blocker comes nearer, and
    // turning after it every cycle costs more than the detour.
    double h = normalize_angle(world.self.angle_body - vec_dir(to - from)) * DEG2RAD;
    Vector d = o - from;
    if (std::fabs(h) <= MAX_KEPT_HEADING * DEG2RAD && std::fabs(d.y * std::cos(h) - d.x * std::sin(h)) >= clear) {
        effector.set(CMD_DASH, DPower(to, p), 0);
        return true;
    }
    double r = vec_length(d);
    if (r < clear) r = clear;
    // With no body size and the blocker on `from` there is no angle to pass
    // it at; go round at right angles.
    double a = r > 0 ? std::asin(clear / r) * RAD2DEG : 90.0;
    if (o.y > from.y) a = -a;
    Vector w = (from + polar2vector(50, a)).rotate(from, vec_dir(to - from));

    if (turn_diff(from, w) < 0)
        effector.set(CMD_DASH, DPower(w, p), 0);
    else
        effector.set(CMD_TURN, turn_dir0(normalize_angle(vec_dir(w - from) - world.self.angle_body)), 0);
    return true;
}

bool MemPlayer::run_to(const Vector& point, double power, int cycles)
{
    const double reach = goalie ? sp->catchable_area_l : sp->kickable_area;
    // Where the body drifts in those cycles without dashing: the
    // interception table aims from there.
    Vector rest = my_pos + my_vel * drift_share(cycles);
    Vector d = point - rest;
    double dist = vec_length(d);
    if (dist < reach * WAIT_SHARE) {
        double to_ball = normalize_angle(vec_dir(ball_pos - my_pos) - my_dir);
        effector.set(CMD_TURN, turn_dir0(to_ball), 0);
        return true;
    }
    double angle = normalize_angle(vec_dir(d) - my_dir);
    // A far point moves with the play: heading roughly for it costs less
    // than a turn every time it shifts, and the run corrects on the way.
    double tol = std::asin(std::fmin(1.0, AIM_SHARE * reach / dist)) * RAD2DEG;
    if (dist > FAR_POINT) tol = std::fmax(tol, FAR_TOLERANCE);
    if (std::fabs(angle) > tol) {
        effector.set(CMD_TURN, turn_dir0(angle), 0);
        return true;
    }
    // This cycle's push takes the body no further than the point.
    Vector next = point - (my_pos + my_vel);
    double along = next.x * std::cos(my_dir * DEG2RAD) + next.y * std::sin(my_dir * DEG2RAD);
    double rate = sp->dash_power_rate * world.effort;
    double p = rate > 0 ? std::fmin(power, along / rate) : power;
    effector.set(CMD_DASH, std::fmax(0.0, p), 0);
    return true;
}

namespace {

// Directions off the body a run's dash is chosen from, this many degrees
// apart; turns a run makes at most before its dashes; how far ahead a run
// is followed.
constexpr double DASH_DIR_STEP = 5.0;
constexpr int MAX_RUN_TURNS = 2;
constexpr int RUN_HORIZON = 30;
constexpr int DASH_LOOK_AHEAD = 3;
// A run turns first only where that gets it there this many cycles sooner,
// or, where it gets there in neither way, this much nearer.
constexpr int TURN_GAIN_CYCLES = 2;
constexpr double TURN_GAIN_METRES = 0.3;

struct RunBody {
    Vector pos, vel;
    double body;
};

// The server cuts a body's velocity to its speed limit before it moves.
Vector speed_capped(const Vector& v)
{
    double speed = vec_length(v);
    return speed > sp->player_speed_max ? v * (sp->player_speed_max / speed) : v;
}

// The dash of full power `fwd` (as paid) or `back` (as paid, negative; 0
// where the server has no backward dash) that brings the body nearest the
// point next cycle, cut so as not to pass it; returns its power and
// direction and moves the body.
void best_dash(RunBody& b, const Vector& point, double fwd, double back, double effort, double& power, double& dir)
{
    const Vector q = b.pos + b.vel;
    const double rate = sp->dash_power_rate * effort;
    double best = 1e18;
    Vector best_vel = b.vel;
    power = 0;
    dir = 0;
    for (int side = 0; side < 2; ++side) {
        double full = side == 0 ? fwd : back;
        if (full == 0) continue;
        for (double d = -180; d < 180; d += DASH_DIR_STEP) {
            // A backward dash pushes opposite to its direction.
            double push_dir = b.body + d + (full < 0 ? 180 : 0);
            Vector u = polar2vector(1, push_dir);
            double acc = std::fabs(full) * rate * dash_dir_rate(d);
            double along = (point.x - q.x) * u.x + (point.y - q.y) * u.y;
            if (along <= 0) continue;
            double a = std::fmin(acc, along);
            Vector v = speed_capped(b.vel + u * a);
            // Judged by where the same dash, repeated, takes the body in a
            // few cycles: a dash that gains most now may drift wide.
            Vector p = b.pos + v, w = v;
            for (int k = 1; k < DASH_LOOK_AHEAD && dist2(point, p) > a * a; ++k) {
                w = speed_capped(w * sp->player_decay + u * a);
                p = p + w;
            }
            double miss = dist2(point, p);
            if (miss < best - 1e-12) {
                best = miss;
                best_vel = v;
                power = (full < 0 ? -1 : 1) * (acc > 0 ? std::fabs(full) * a / acc : 0);
                dir = d;
            }
        }
    }
    b.pos = b.pos + best_vel;
    b.vel = best_vel * sp->player_decay;
}

// Cycles the run from b needs to be within arrive of the point after
// `turns` turns to it, the first command in step, the distance left after
// the deadline in step.miss.
void follow_run(RunBody b, const Vector& point, int turns, int deadline, double arrive, double fwd, double back,
                double effort, RunStep& step)
{
    step.cycles = INTERCEPT_NEVER;
    step.miss = vec_length(point - b.pos);
    if (step.miss <= arrive) step.cycles = 0;
    int end = std::max(deadline, RUN_HORIZON);
    for (int t = 1; t <= end && step.cycles == INTERCEPT_NEVER; ++t) {
        if (t <= turns) {
            double want = normalize_angle(vec_dir(point - (b.pos + b.vel)) - b.body);
            double slow = 1 + sp->inertia_moment * vec_length(b.vel);
            double moment = std::fmax(sp->minmoment, std::fmin(sp->maxmoment, want * slow));
            b.body = normalize_angle(b.body + moment / slow);
            b.pos = b.pos + b.vel;
            b.vel = b.vel * sp->player_decay;
            if (t == 1) {
                step.turn = true;
                step.dir = moment;
            }
        } else {
            double power = 0, dir = 0;
            best_dash(b, point, fwd, back, effort, power, dir);
            if (t == 1) {
                step.turn = false;
                step.power = power;
                step.dir = dir;
            }
        }
        double d = vec_length(point - b.pos);
        if (t <= deadline || t == 1) step.miss = d;
        if (d <= arrive) step.cycles = t;
    }
}

}  // namespace

RunStep plan_any_way_run(const Vector& pos, const Vector& vel, double body, const Vector& point, int deadline,
                         double arrive, double power, double effort, double stamina)
{
    const double fwd = paid_dash_power(std::fabs(power), stamina);
    const double back = sp->minpower < 0 ? paid_dash_power(-std::fabs(power), stamina) : 0;
    const RunBody start{pos, vel, body};
    RunStep best;
    follow_run(start, point, 0, deadline, arrive, fwd, back, effort, best);
    for (int k = 1; k <= MAX_RUN_TURNS; ++k) {
        if (best.cycles <= deadline && best.cycles < INTERCEPT_NEVER) break;
        RunStep s;
        follow_run(start, point, k, deadline, arrive, fwd, back, effort, s);
        // A turn commits the body to a point the next view may move: it
        // has to pay clearly.
        bool sooner = s.cycles + TURN_GAIN_CYCLES <= best.cycles;
        bool nearer = s.cycles == INTERCEPT_NEVER && best.cycles == INTERCEPT_NEVER && s.miss < best.miss - TURN_GAIN_METRES;
        if (sooner || nearer) best = s;
    }
    return best;
}

bool MemPlayer::run_any_way(const Vector& point, double power, int cycles)
{
    const double reach = goalie ? sp->catchable_area_l : sp->kickable_area;
    // Where its drift alone takes the body in time, it waits facing the ball.
    if (vec_length(point - (my_pos + my_vel * drift_share(cycles))) < reach * WAIT_SHARE) {
        effector.set(CMD_TURN, turn_dir0(normalize_angle(vec_dir(ball_pos - my_pos) - my_dir)), 0);
        return true;
    }
    // Older protocol versions dash along the body only.
    if (world.version < DASH_DIR_VERSION) return run_to(point, power, cycles);
    return go_any_way(point, power, cycles, reach * WAIT_SHARE);
}

bool MemPlayer::go_any_way(const Vector& point, double power, int deadline, double arrive)
{
    if (world.version < DASH_DIR_VERSION) return dash_to(point, power);
    return take_run_step(plan_any_way_run(my_pos, my_vel, my_dir, point, std::max(deadline, 1), arrive, power,
                                          world.effort, world.stamina));
}

bool MemPlayer::take_run_step(const RunStep& s)
{
    if (s.turn)
        effector.set(CMD_TURN, s.dir, 0);
    else
        effector.set(CMD_DASH, s.power, s.dir);
    return true;
}
