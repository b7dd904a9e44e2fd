/*
 * Answers geometric questions about the player, the ball and the field from the current world
 * state, and books no command itself. Directions are in degrees, and differences between absolute
 * directions are normalised before use. The turn queries first make a direction relative to the
 * body, then scale it into a moment that allows for the player's speed. The heading queries share
 * one helper that compares the body line with a circle around a point, differing only in radius
 * and sign.
 */
#include <cmath>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/utility.h"

namespace {

// Half-angle (degrees) under which a circle of radius r is seen from a point
// at distance d; 90 when the point lies inside it.
double half_angle(double r, double d)
{
    // The clamp keeps the square root below real when the point is inside the circle. The atan2
    // form equals asin(r / d): r = 1 and d = 2 give 30 degrees.
    double y = d > 0 ? r / d : 1.0;
    if (y > 1.0) y = 1.0;
    return std::atan2(y, std::sqrt(1.0 - y * y)) * RAD2DEG;
}

}  // namespace

// --- Sight and view ---------------------------------------------------------

bool MemPlayer::in_sight_dir(double dir, double margin)
{
    double limit = world.view_width == NARROW ? 112.0 : world.view_width == WIDE ? 180.0 : 135.0;
    // The direction is not normalised here, so it must come in as a relative angle within -180 to
    // 180.
    return std::fabs(dir) < limit - margin;
}

bool MemPlayer::in_view_cone(const Vector& pos)
{
    double half = world.view_width == NARROW ? 22.0 : world.view_width == WIDE ? 90.0 : 45.0;
    double off = normalize_angle(vec_dir(pos - my_pos) - get_face_dir());
    // Only the inner nine tenths of the half-cone count: 40.5 of 45 degrees at the middle width.
    return std::fabs(off) < 0.9 * half;
}

double MemPlayer::get_face_dir() { return my_dir + world.self.angle_neck; }

// --- Reach ------------------------------------------------------------------

bool MemPlayer::is_kickable() { return vec_length(world.ball.pos - world.self.pos) < sp->kickable_area; }

bool MemPlayer::is_catchable()
{
    const Vector& p = world.self.pos;
    // Holds only in the area at negative x, with its border excluded, unlike in_penalty_area,
    // which takes both ends and the border.
    return p.x < -36.0 && -20.16 < p.y && p.y < 20.16 &&
           vec_length(world.ball.pos - p) < sp->catchable_area_l;
}

double MemPlayer::pos_diff() { return 0.1 * vec_length(world.ball.pos - world.self.pos); }

bool MemPlayer::is_near(const MovableObject& a, const MovableObject& b, const MovableObject& target)
{
    // A tie in steps gives false, so swapping a and b does not simply negate the answer.
    return nStep(a, target) < nStep(b, target);
}

double MemPlayer::speed_from_dist(double dist, double end_speed)
{
    if (dist < 0) return 0;
    // A ball that starts slower than end_speed never covers the distance;
    // the loop would not end for a non-positive start.
    if (end_speed <= 0 || sp->ball_decay <= 0) return 0;
    double r = end_speed;
    double sum = 0;
    // Runs the roll backwards, from the last speed to earlier, faster ones. With decay 0.5,
    // end_speed 1 and dist 2, the sum goes 1, 3 and the result is 4, one division past the last
    // speed added.
    do {
        sum += r;
        r = r / sp->ball_decay;
    } while (sum <= dist);
    return r;
}

double MemPlayer::max_kick_speed() { return std::fmin(sp->ball_speed_max, sp->ball_accel_max); }

double MemPlayer::rest_speed(const Vector& target, double end_speed)
{
    // The cap means a far target can get a speed that leaves the ball slower than end_speed there.
    return std::fmin(speed_from_dist(vec_length(target - ball_pos), end_speed), max_kick_speed());
}

// --- Directions -------------------------------------------------------------

double MemPlayer::rel_dir(double dir) { return normalize_angle(dir - world.self.angle_body); }

double MemPlayer::rel_dir(const Vector& p) { return normalize_angle(vec_dir(p - world.self.pos) - world.self.angle_body); }

double MemPlayer::rel_dir(const Vector& a, const Vector& b)
{
    return normalize_angle(vec_dir(a - world.self.pos) - vec_dir(b - world.self.pos));
}

double MemPlayer::turn_dir0(double angle)
{
    double v = world.self.known_vel() ? vec_length(world.self.vel) : 0.0;
    // Speed dampens a turn, so the moment is scaled up: 30 degrees at speed 0.4 with inertia 5
    // needs 90.
    double m = angle + angle * v * sp->inertia_moment;
    // The negated comparison also turns a NaN into maxmoment.
    if (!(m < sp->maxmoment)) m = sp->maxmoment;
    if (!(m > sp->minmoment)) m = sp->minmoment;
    return m;
}

double MemPlayer::turn_dir(double dir) { return turn_dir0(rel_dir(dir)); }

double MemPlayer::turn_dir(const Vector& p) { return turn_dir0(rel_dir(p)); }

namespace {

// How far the heading line from `from` is off the circle of radius r around
// `to`: |a| - h, or |a| + h when `minus`.
double heading_off_circle(double body, const Vector& from, const Vector& to, double r, bool minus)
{
    double a = std::fabs(normalize_angle(vec_dir(to - from) - body));
    double h = half_angle(r, vec_length(to - from));
    // Without minus, a result of zero or less means the heading line already meets the circle: 20
    // degrees off with a half-angle of 30 gives -10.
    return minus ? a + h : a - h;
}

}  // namespace

double MemPlayer::turn_diff(const Vector& from, const Vector& to)
{
    return heading_off_circle(world.self.angle_body, from, to, sp->kickable_area, false);
}

double MemPlayer::turn_diff_goalie(const Vector& from, const Vector& to)
{
    return heading_off_circle(world.self.angle_body, from, to, sp->catchable_area_l, false);
}

double MemPlayer::turn_diff_minus(const Vector& from, const Vector& to)
{
    return heading_off_circle(world.self.angle_body, from, to, sp->kickable_area, true);
}

double MemPlayer::turn_diff_goalie_minus(const Vector& from, const Vector& to)
{
    return heading_off_circle(world.self.angle_body, from, to, sp->catchable_area_l, true);
}

// --- Field areas ------------------------------------------------------------

bool MemPlayer::in_field(const Vector& p, double margin)
{
    // A positive margin shrinks the field on every side, a negative one widens it.
    return std::fabs(p.x) < 52.5 - margin && std::fabs(p.y) < 34.0 - margin;
}

bool MemPlayer::in_penalty_area(const Vector& p) { return std::fabs(p.x) >= 36.0 && std::fabs(p.y) <= 20.16; }

bool MemPlayer::in_goal_area(const Vector& p) { return std::fabs(p.x) >= 47.0 && std::fabs(p.y) <= 9.16; }
