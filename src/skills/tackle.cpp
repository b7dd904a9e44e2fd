// The tackle: the server's rules for it, and the skill that books one.
//
// A tackle with argument A (degrees) from a body facing B, the ball at
// (x, y) in the body's frame (x ahead, y to the left):
//
//   d    = tackle_dist when x > 0, else tackle_back_dist; |d| <= 1e-5 misses
//   e    = foul_exponent for a tackle with the foul flag while an opponent
//          can kick the ball, else tackle_exponent
//   fail = (|x| / d)^e + (|y| / tackle_width)^e
//   P    = 1 - fail when fail < 1, else 0      (the chance to get the ball)
//
// Every tackle, got or missed, holds the body: the server ignores the body
// commands of the rest of that cycle and of the next tackle_cycles - 1
// cycles; the body sense counts "expires" down from tackle_cycles - 1 and
// commands work again in the cycle it reads 0. A foul tackle that gets the
// ball does not hold the body at all. In stopped play (before kick-off,
// after a goal or an offside, at the fault restarts, at time over) a tackle
// that gets the ball leaves it where it is.
//
// The push of a tackle that gets the ball (protocol version 12 on; a is A
// clamped to [minmoment, maxmoment], t the ball's direction in the body's
// frame, both in [-180, 180]):
//
//   power = (max_back_tackle_power + (max_tackle_power - max_back_tackle_power)
//            * (1 - |a| / 180)) * tackle_power_rate * (1 - 0.5 |t| / 180)
//   push  = power towards B + a, plus noise of a length uniform in [0, r]
//           towards a uniform direction, where
//   r     = kick_rand * tackle_rand_factor
//           * (0.5 + 0.5 P + 0.5 + 0.5 |ball vel| / (ball_speed_max * ball_decay))
//
// As with a kick, the step cuts the push to ball_accel_max and the new
// velocity to ball_speed_max.
//
// The referee judges only a tackle that gets the ball (outside penalty
// shoot-outs), once for every opponent who can kick the ball. With the foul
// flag that opponent is held for foul_cycles, and the foul is seen with the
// tackler's foul_detect_probability q: a free kick for the other team. An
// opponent in the way (he dashed in this or the last cycle, stands no
// farther from the tackler than the ball, ahead on the line from the tackler
// to the ball and within both players' sizes of it, and faces within 90
// degrees of that line) makes a seen foul a yellow card, or a red one with
// red_card_probability r; without the flag he draws a free kick with q, and
// then a yellow card with r. A missed tackle is never a foul.
#include "skills/tackle.h"

#include <cmath>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

// Below this the server takes a reach for none.
constexpr double NO_REACH = 1e-5;
// Steps of the search for the argument: a scan, then a narrowing.
constexpr double SCAN_STEP = 1.0;
constexpr int NARROWING_ROUNDS = 40;

double clamp(double v, double lo, double hi)
{
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// The ball in the frame of a body at player facing body_dir.
Vector body_frame(const Vector& player, double body_dir, const Vector& ball)
{
    Vector d = ball - player;
    double c = std::cos(body_dir * DEG2RAD);
    double s = std::sin(body_dir * DEG2RAD);
    return Vector(d.x * c + d.y * s, -d.x * s + d.y * c);
}

Vector scaled_to_max(const Vector& v, double max)
{
    double len = vec_length(v);
    return len > max ? v * (max / len) : v;
}

// How far the ball's velocity after a push with argument dir points from
// abs_dir; 180 when the ball would stand still.
double miss_of(const Vector& player, double body_dir, const Vector& ball, const Vector& ball_vel, double abs_dir,
               double dir)
{
    Vector v = tackle_ball_vel(player, body_dir, ball, ball_vel, dir);
    if (!(vec_length(v) > 1e-9)) return 180;
    return std::fabs(normalize_angle(vec_dir(v) - abs_dir));
}

}  // namespace

double tackle_probability(const Vector& player_pos, double body_dir, const Vector& ball_pos, bool foul)
{
    Vector rel = body_frame(player_pos, body_dir, ball_pos);
    double reach = rel.x > 0 ? sp->tackle_dist : sp->tackle_back_dist;
    if (!(std::fabs(reach) > NO_REACH)) return 0;
    double e = foul ? sp->foul_exponent : sp->tackle_exponent;
    double fail = std::pow(std::fabs(rel.x) / reach, e) + std::pow(std::fabs(rel.y) / sp->tackle_width, e);
    // Not-a-number inputs fail the comparison too.
    return fail < 1 ? 1 - fail : 0;
}

Vector tackle_accel(const Vector& player_pos, double body_dir, const Vector& ball_pos, double dir)
{
    double a = clamp(dir, sp->minmoment, sp->maxmoment);
    double t = vec_dir(body_frame(player_pos, body_dir, ball_pos));
    double power = (sp->max_back_tackle_power +
                    (sp->max_tackle_power - sp->max_back_tackle_power) * (1 - std::fabs(a) / 180)) *
                   sp->tackle_power_rate * (1 - 0.5 * std::fabs(t) / 180);
    return polar2vector(power, body_dir + a);
}

Vector tackle_ball_vel(const Vector& player_pos, double body_dir, const Vector& ball_pos, const Vector& ball_vel,
                       double dir)
{
    Vector push = scaled_to_max(tackle_accel(player_pos, body_dir, ball_pos, dir), sp->ball_accel_max);
    return scaled_to_max(ball_vel + push, sp->ball_speed_max);
}

double tackle_noise_max(double probability, double ball_speed)
{
    double top = sp->ball_speed_max * sp->ball_decay;
    double speed_rate = top > 0 ? 0.5 + 0.5 * ball_speed / top : 1.0;
    double pos_rate = 0.5 + 0.5 * probability;
    return std::fabs(sp->kick_rand) * sp->tackle_rand_factor * (pos_rate + speed_rate);
}

double tackle_dir_to(const Vector& player_pos, double body_dir, const Vector& ball_pos, const Vector& ball_vel,
                     double abs_dir, double* miss)
{
    double lo = sp->minmoment;
    double hi = sp->maxmoment;
    // A standing ball goes where the push goes: the direction itself is
    // best. A rolling one bends the push's direction, so the others are
    // searched too.
    double best = clamp(normalize_angle(abs_dir - body_dir), lo, hi);
    double best_miss = miss_of(player_pos, body_dir, ball_pos, ball_vel, abs_dir, best);
    if (best_miss > 0) {
        for (double d = lo; d <= hi; d += SCAN_STEP) {
            double m = miss_of(player_pos, body_dir, ball_pos, ball_vel, abs_dir, d);
            if (m < best_miss) {
                best = d;
                best_miss = m;
            }
        }
        double a = std::fmax(lo, best - SCAN_STEP);
        double b = std::fmin(hi, best + SCAN_STEP);
        for (int i = 0; i < NARROWING_ROUNDS; ++i) {
            double m1 = a + (b - a) / 3;
            double m2 = b - (b - a) / 3;
            if (miss_of(player_pos, body_dir, ball_pos, ball_vel, abs_dir, m1) <
                miss_of(player_pos, body_dir, ball_pos, ball_vel, abs_dir, m2))
                b = m2;
            else
                a = m1;
        }
        double mid = (a + b) / 2;
        double m = miss_of(player_pos, body_dir, ball_pos, ball_vel, abs_dir, mid);
        if (m < best_miss) {
            best = mid;
            best_miss = m;
        }
    }
    if (miss != nullptr) *miss = best_miss;
    return best;
}

FoulRisk tackle_foul_risk(const Vector& tackler_pos, const Vector& ball_pos, const Vector& opp_pos, double opp_body,
                          bool opp_dashed, bool foul)
{
    double ball_angle = vec_dir(ball_pos - tackler_pos);
    Vector rel = body_frame(tackler_pos, ball_angle, opp_pos);
    bool facing = !(std::fabs(normalize_angle(opp_body - ball_angle)) > 90);
    if (opp_body == UNKNOWN_ANGLE || !std::isfinite(opp_body)) facing = true;
    bool in_way = opp_dashed && !(dist2(opp_pos, tackler_pos) > dist2(ball_pos, tackler_pos)) && rel.x >= 0 &&
                  !(std::fabs(rel.y) > 2 * sp->player_size) && facing;

    double q = sp->foul_detect_probability;
    double r = sp->red_card_probability;
    FoulRisk risk;
    if (foul) {
        risk.holds_opponent = true;
        risk.charge = q;
        if (in_way) {
            risk.yellow = q * (1 - r);
            risk.red = q * r;
        }
    } else if (in_way) {
        risk.charge = q;
        risk.yellow = q * r;
    }
    return risk;
}

bool MemPlayer::tackle_to(double abs_dir, bool foul)
{
    if (world.version < TACKLE_DIR_VERSION || (foul && world.version < FOUL_TACKLE_VERSION)) return false;
    const Self& s = world.self;
    if (!s.known_pos() || s.angle_body == UNKNOWN_ANGLE || !world.ball.known_pos() || !std::isfinite(abs_dir))
        return false;
    // The server would ignore it, and a tackle that cannot get the ball
    // only holds the body.
    if (world.body_frozen()) return false;
    if (tackle_probability(s.pos, s.angle_body, world.ball.pos, false) <= 0 &&
        !(foul && tackle_probability(s.pos, s.angle_body, world.ball.pos, true) > 0))
        return false;
    Vector vel = world.ball.known_vel() ? world.ball.vel : Vector(0, 0);
    effector.set(CMD_TACKLE, tackle_dir_to(s.pos, s.angle_body, world.ball.pos, vel, abs_dir), foul ? 1 : 0);
    return true;
}
