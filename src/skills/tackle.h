#ifndef SKILLS_TACKLE_H
#define SKILLS_TACKLE_H

#include "world/vector.h"

// The tackle as the server carries it out: whether it gets the ball, where
// and how hard the ball goes, and what the referee makes of it. Directions
// are in degrees; the formulas are written out in tackle.cpp.

// From this protocol version on the tackle's argument is a direction
// relative to the body; before it, a power that pushes the ball along the
// body, which the tackle command of this player does not express.
constexpr int TACKLE_DIR_VERSION = 12;
// From this protocol version on the tackle command takes the foul flag.
constexpr int FOUL_TACKLE_VERSION = 14;

// The chance that a tackle from player_pos, the body facing body_dir, gets
// the ball at ball_pos: 0 out of reach (and behind the body while
// tackle_back_dist is 0). foul: an intentional foul while some opponent can
// kick the ball, which the server reckons with foul_exponent; with nobody
// able to kick the ball the flag changes nothing, so pass false then.
double tackle_probability(const Vector& player_pos, double body_dir, const Vector& ball_pos, bool foul);

// The push a tackle that gets the ball gives it, for the argument dir
// (relative to the body, clamped to the moment limits as the server does):
// without its noise and before the ball_accel_max limit.
Vector tackle_accel(const Vector& player_pos, double body_dir, const Vector& ball_pos, double dir);

// The ball's velocity after that push, noise left out: the push cut to
// ball_accel_max, added to ball_vel, the sum cut to ball_speed_max.
Vector tackle_ball_vel(const Vector& player_pos, double body_dir, const Vector& ball_pos, const Vector& ball_vel,
                       double dir);

// The longest noise vector the server adds to the push of a tackle that
// gets the ball with the given probability while the ball rolls at
// ball_speed (the noise's direction is uniform).
double tackle_noise_max(double probability, double ball_speed);

// The argument (relative to the body, within the moment limits) whose push
// sends the ball, rolling at ball_vel, closest to the absolute direction
// abs_dir; *miss, when given, gets the angle by which it misses (180 when no
// argument moves the ball).
double tackle_dir_to(const Vector& player_pos, double body_dir, const Vector& ball_pos, const Vector& ball_vel,
                     double abs_dir, double* miss = nullptr);

// What the referee makes of a tackle that gets the ball while the opponent
// at opp_pos, its body facing opp_body (UNKNOWN_ANGLE counts as facing the
// worst way), can kick the ball. opp_dashed: it dashed in this or the last
// cycle. foul: the tackle carries the foul flag.
struct FoulRisk {
    double charge = 0;            // chance of a free kick for the other team
    double yellow = 0;            // chance of a yellow card (with the free kick)
    double red = 0;               // chance of a red card (with the free kick)
    bool holds_opponent = false;  // the opponent is held for foul_cycles
};
FoulRisk tackle_foul_risk(const Vector& tackler_pos, const Vector& ball_pos, const Vector& opp_pos, double opp_body,
                          bool opp_dashed, bool foul);

#endif
