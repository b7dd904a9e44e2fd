// Kicking skills: the model of the server's kick, the planner that finds the
// kick sending the ball to a target in a given number of cycles, and the
// skills that book one kick (or a turn) for the current cycle.
//
// A kick is a Vector in polar form relative to the body: its length is the
// power, its direction the kick direction. The zero vector means no kick.

#include <cmath>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

// The planner accepts powers up to 5 % above the limit; the effector clamps
// them to maxpower when sending.
constexpr double PLAN_POWER_LIMIT = 105.0;
// Plans look at most this many cycles ahead.
constexpr int PLAN_HORIZON = 20;
// Power of the kick chosen when no plan reaches the target.
constexpr double FALLBACK_POWER = 100.0;
// Stages of trap_ball and normal_kick accept this much more than maxpower
// and then kick at maxpower.
constexpr double OVER_POWER = 1.1;
// Distance in front of the body surface at which the ball is placed before a
// second kick.
constexpr double FRONT_GAP = 0.1;

bool is_zero(const Vector& v) { return v.x == 0 && v.y == 0; }

// Sum of ball_decay^i for i < n: how far a ball rolls in n cycles per unit
// of starting speed. 1 for n <= 1.
double roll_factor(int n)
{
    double s = 1;
    double d = 1;
    for (int i = 1; i < n; ++i) {
        d *= sp->ball_decay;
        s += d;
    }
    return s;
}

// A kick towards `dir` (absolute) of power `power`, relative to the body.
Vector kick_vector(double power, double dir, double body_dir)
{
    return polar2vector(power, normalize_angle(dir - body_dir));
}

}  // namespace

double MemPlayer::get_effective_kick_power_rate()
{
    return kick_rate(ball_pos - my_pos, my_dir, sp->maxmoment);
}

Vector MemPlayer::think_kick(const Vector& self_pos, const double& body_dir, const Vector& ball, const Vector& ball_v,
                             const Vector& target, int n)
{
    if (vec_length(ball - self_pos) > sp->kickable_area) return Vector();
    Vector wanted = (target - ball) / roll_factor(n);
    Vector change = wanted - ball_v;
    double rate = kick_rate(ball - self_pos, body_dir, 180.0);
    // Within reach the rate stays positive unless the parameters make it
    // degenerate (a zero kickable_margin): then no kick moves the ball.
    if (!(rate > 0)) return Vector();
    Vector k = change / rate;
    double power = vec_length(k);
    if (power > PLAN_POWER_LIMIT) return Vector();
    return kick_vector(power, vec_dir(k), body_dir);
}

Vector MemPlayer::think_kick(const Vector& target, int n)
{
    return think_kick(my_pos, my_dir, ball_pos, ball_vel, target, n);
}

Vector MemPlayer::think_kick(const Vector& target)
{
    if (!(vec_length(world.ball.pos - world.self.pos) < sp->kickable_area)) return Vector();
    int start = ball_dist(target);

    // One kick straight to the target, in as few cycles as possible. A plan
    // whose kick is exactly zero (the ball already rolls there) is no kick.
    Vector direct_kick;
    int direct = PLAN_HORIZON;
    for (int n = start; n <= PLAN_HORIZON; ++n) {
        direct_kick = think_kick(target, n);
        if (!is_zero(direct_kick)) {
            direct = n;
            break;
        }
    }

    // Two kicks: first put the ball just in front of the body, then kick it
    // from there next cycle, from where the body will be by then.
    Vector next_self = my_pos + my_vel;
    Vector front = my_pos + polar2vector(sp->player_size + sp->ball_size + FRONT_GAP, my_dir);
    Vector first_kick = think_kick(my_pos, my_dir, ball_pos, ball_vel, front, 1);
    if (direct >= 1 && !is_zero(first_kick)) {
        Vector front_vel = (front - ball_pos) * sp->ball_decay;
        int second = PLAN_HORIZON;
        for (int m = start; m <= PLAN_HORIZON; ++m) {
            if (!is_zero(think_kick(next_self, my_dir, front, front_vel, target, m))) {
                second = m;
                break;
            }
        }
        if (second + 1 < direct) return first_kick;
    }
    if (!is_zero(direct_kick)) return direct_kick;

    // No plan: a full kick towards the target that also cancels the ball's
    // current motion.
    return kick_vector(FALLBACK_POWER, vec_dir(target - ball_pos - ball_vel), my_dir);
}

bool MemPlayer::kick_to(const Vector& target)
{
    Vector k = think_kick(target);
    effector.set(CMD_KICK, vec_length(k), vec_dir(k));
    return true;
}

namespace {

// A full kick changes the ball's velocity by `reach`, whatever was wanted.
// Scaling the wanted change to that length sends a moving ball off the
// wanted line; this is the change that keeps it on the line, as fast as the
// kick allows. `fallback` when no full kick reaches the line.
Vector full_kick_along(const Vector& wanted, const Vector& vel, double reach, const Vector& fallback)
{
    double len = vec_length(wanted);
    if (len == 0) return fallback;
    Vector d = wanted / len;
    double t = speed_along(d, vel, reach);
    if (t <= 0) return fallback;
    return d * t - vel;
}

}  // namespace

double MemPlayer::one_kick_speed(const Vector& target)
{
    double rate = get_effective_kick_power_rate();
    Vector to = target - ball_pos;
    double len = vec_length(to);
    if (!(rate > 0) || len == 0) return 0;
    double reach = std::fmin(sp->maxpower * rate, sp->ball_accel_max);
    double t = speed_along(to / len, ball_vel, reach);
    return std::fmax(0.0, std::fmin(t, sp->ball_speed_max));
}

bool MemPlayer::normal_kick(const Vector& target, double speed, KickType::Type type)
{
    if (type == KickType::Trap && vec_length(ball_vel) >= 0.1) return trap_ball();

    Vector wanted = polar2vector(speed, vec_dir(target - ball_pos));
    Vector change = wanted - ball_vel;
    double rate = get_effective_kick_power_rate();
    // A ball so far out or so far behind that no kick moves it.
    if (!(rate > 0)) return false;
    double p = vec_length(change) / rate;

    bool forced = type == KickType::Force || type == KickType::Full;
    if (p > OVER_POWER * sp->maxpower && !forced) return false;
    double power = (p > sp->maxpower || type == KickType::Full) ? sp->maxpower : p;
    if (power != p) change = full_kick_along(wanted, ball_vel, sp->maxpower * rate, change);
    effector.set(CMD_KICK, power, normalize_angle(vec_dir(change) - my_dir));
    return true;
}

bool MemPlayer::turn_ball(const Vector& point)
{
    if (!world.ball.known_vel()) return false;
    double rate = get_effective_kick_power_rate();
    if (!(rate > 0)) return false;
    Vector change = (point - ball_pos) - ball_vel;
    if (vec_length(change) > rate * sp->maxpower) return false;
    effector.set(CMD_KICK, vec_length(change) / rate, normalize_angle(vec_dir(change) - my_dir));
    return true;
}

namespace {

// One stage of trap_ball: books the kick that changes the ball's velocity by
// `change` when it is within reach (at maxpower when it needs up to a tenth
// more); false when it is not.
bool trap_stage(Effector& effector, const Vector& change, double rate, double body_dir)
{
    double need = vec_length(change);
    double power;
    if (need <= sp->maxpower * rate) power = need / rate;
    else if (need <= OVER_POWER * sp->maxpower * rate) power = sp->maxpower;
    else return false;
    effector.set(CMD_KICK, power, normalize_angle(vec_dir(change) - body_dir));
    return true;
}

}  // namespace

bool MemPlayer::trap_ball()
{
    double rate = get_effective_kick_power_rate();
    Vector stop = Vector(0, 0) - ball_vel;
    // No kick moves a ball this far out or behind: book a null kick so that
    // the skill still books exactly one command.
    if (!(rate > 0)) {
        effector.set(CMD_KICK, 0, normalize_angle(vec_dir(stop) - my_dir));
        return true;
    }

    if (trap_stage(effector, stop, rate, my_dir)) return true;
    // The player's next position is only known with its velocity. Without
    // it, my_vel reads as rest and this stage would aim at my_pos, which the
    // next stage does anyway; a stale my_vel must not pick the point.
    if (world.self.known_vel() && trap_stage(effector, (my_pos + my_vel - ball_pos) - ball_vel, rate, my_dir))
        return true;
    if (trap_stage(effector, (my_pos - ball_pos) - ball_vel, rate, my_dir)) return true;

    double power = std::fmin(vec_length(stop) / rate, sp->maxpower);
    effector.set(CMD_KICK, power, normalize_angle(vec_dir(stop) - my_dir));
    return true;
}

bool MemPlayer::multi_kick(const Vector& target, double speed)
{
    // A ball that one kick already sends at the wanted speed is kicked at
    // once, rolling or not: stopping it first costs a cycle, and a moving
    // ball often needs less of the kick than one at rest.
    if (normal_kick(target, speed, KickType::Normal)) return true;
    // The newer play puts a rolling ball in front of the body in one kick
    // where it can, rather than stopping it first: the kick after next is
    // a cycle sooner.
    if (!newer_kicks && normal_kick(target, speed, KickType::Trap)) return true;

    // An opponent within 3 m leaves no time for preparing: kick at full power.
    int i = ClosestPlayerTo(my_pos, world.opponents, 11);
    if (i != -1) {
        Vector d = world.opponents[i].pos - my_pos;
        if (d.x * d.x + d.y * d.y <= 9 && normal_kick(target, speed, KickType::Full)) return true;
    }

    // Put the ball just in front of where the body will be.
    Vector front = my_pos + my_vel + polar2vector(sp->player_size + sp->ball_size + FRONT_GAP, my_dir);
    if (turn_ball(front)) return true;

    // A slow ball that stays in reach: face it, for a better kick next cycle.
    Vector next_ball = ball_pos + ball_vel;
    if (vec_length(next_ball - my_pos) <= sp->kickable_area && vec_length(ball_vel) <= 0.25 * sp->kickable_area) {
        double a = normalize_angle(vec_dir(next_ball - my_pos) - my_dir);
        effector.set(CMD_TURN, a * (1 + sp->inertia_moment * vec_length(my_vel)), 0);
        return true;
    }
    return trap_ball();
}
