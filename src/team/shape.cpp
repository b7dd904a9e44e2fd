#include "team/shape.h"

#include <algorithm>
#include <cmath>

#include "param/serverparam.h"
#include "world/utility.h"

namespace {

constexpr double GOAL_X = -52.5;
const Vector OWN_GOAL(GOAL_X, 0);

double clamp(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// The line follows the ball at a little over half its pace: near the
// halfway line with the ball in their third, at the penalty area's edge
// with the ball at ours.
constexpr double LINE_SLOPE = 0.55;
constexpr double LINE_AT_CENTRE = -20.0;
constexpr double LINE_DEEPEST = -47.0;
constexpr double LINE_HIGHEST = -3.0;
// The line stays this far goal-side of the ball and of a covered attacker.
constexpr double BEHIND_BALL = 3.0;
constexpr double BEHIND_ATTACKER = 3.0;

// Distance between the lines, and how far the forwards stay short of the
// offside line.
constexpr double MIDFIELD_GAP = 11.0;
constexpr double FORWARD_GAP = 13.0;
constexpr double ONSIDE_MARGIN = 1.0;

// Across the field: each line's places and how far they follow the ball.
const double BACK_Y[4] = {-17, -6, 6, 17};
const double MID_Y[4] = {-20, -7, 7, 20};
const double FORWARD_Y[2] = {-8, 8};
constexpr double BACK_SHIFT = 0.45;
constexpr double MID_SHIFT = 0.55;
constexpr double FORWARD_SHIFT = 0.4;
constexpr double MAX_Y = 31.0;

// A shot as fast as a full kick sends it, and the keeper's reaction: a
// cycle to see and turn before it runs across at its top speed.
constexpr double SHOT_SPEED = 2.7;
constexpr int REACTION_CYCLES = 1;
// How far out the keeper may stand, from the goal's centre.
constexpr double MAX_KEEPER_OUT = 14.0;
constexpr double MIN_KEEPER_OUT = 1.0;
constexpr double OUT_SHARE = 0.3;
constexpr double SWEEP_FROM = 20.0;
constexpr double SWEEP_SHARE = 0.25;

// Cycles a shot needs to cover dist.
int shot_cycles(double dist)
{
    double v = SHOT_SPEED, covered = 0;
    int n = 0;
    while (covered < dist && n < 100) {
        covered += v;
        v *= sp->ball_decay;
        ++n;
    }
    return n;
}

// How far the keeper runs across in n cycles from rest.
double keeper_run(int n)
{
    double s = 0, d = 0;
    for (int i = REACTION_CYCLES; i < n; ++i) {
        s = std::fmin(s + sp->maxpower * sp->dash_power_rate, sp->player_speed_max);
        d += s;
        s *= sp->player_decay;
    }
    return d;
}

// By how much a keeper at k reaches a shot from ball at post, in metres:
// negative when the shot passes out of its reach.
double post_margin(const Vector& k, const Vector& ball, const Vector& post)
{
    Vector line = post - ball;
    double len = vec_length(line);
    if (len <= 0) return 0;
    Vector u = line / len;
    // The shot's point nearest the keeper, no further than the post itself.
    Vector rel = k - ball;
    double along = std::max(0.0, std::min(len, rel.x * u.x + rel.y * u.y));
    double off = vec_length(k - (ball + u * along));
    return sp->catchable_area_l + keeper_run(shot_cycles(along)) - off;
}

}  // namespace

double defence_line(const Vector& ball, double deepest_attacker_x, bool cover)
{
    double line = clamp(LINE_SLOPE * ball.x + LINE_AT_CENTRE, LINE_DEEPEST, LINE_HIGHEST);
    if (cover) line = std::min(line, deepest_attacker_x - BEHIND_ATTACKER);
    line = std::min(line, ball.x - BEHIND_BALL);
    return std::max(line, LINE_DEEPEST);
}

Vector shape_target(int role, const Vector& ball, double line, double their_line)
{
    double x, y;
    if (role >= 2 && role <= 5) {
        x = line;
        y = BACK_Y[role - 2] + BACK_SHIFT * ball.y;
    } else if (role >= 6 && role <= 9) {
        // The midfield stays level with the ball or behind it, never far
        // from the back four.
        x = std::min(line + MIDFIELD_GAP, std::max(ball.x, line + 4));
        y = MID_Y[role - 6] + MID_SHIFT * ball.y;
    } else if (role >= 10 && role <= 11) {
        x = std::min(line + MIDFIELD_GAP + FORWARD_GAP, their_line - ONSIDE_MARGIN);
        x = std::max(x, line + MIDFIELD_GAP);
        y = FORWARD_Y[role - 10] + FORWARD_SHIFT * ball.y;
    } else {
        return goalie_spot(ball);
    }
    return Vector(clamp(x, -50, 50), clamp(y, -MAX_Y, MAX_Y));
}

Vector goalie_spot(const Vector& ball)
{
    Vector d = ball - OWN_GOAL;
    double dist = vec_length(d);
    if (dist < 1e-6) return OWN_GOAL + Vector(MIN_KEEPER_OUT, 0);
    Vector u = d / dist;
    // A ball beside the goal, or behind the goal line, leaves the keeper
    // at the near post's side of the mouth.
    if (u.x < 0.1) u = Vector(0.1, u.y > 0 ? 1 : -1) / vec_length(Vector(0.1, 1));
    const Vector post_l(GOAL_X, -sp->goal_width * 0.5), post_r(GOAL_X, sp->goal_width * 0.5);
    // Never so far out that a dribble goes round it: a share of the way to
    // the ball, or half the goal's width, where the near post lies for a
    // ball out wide. A far ball lets the keeper stand out as a sweeper, for
    // the through ball behind the back four.
    double most_out = std::max(sp->goal_width * 0.5, std::min(MAX_KEEPER_OUT, dist * OUT_SHARE));
    double sweep = std::max(MIN_KEEPER_OUT, std::min(MAX_KEEPER_OUT, (dist - SWEEP_FROM) * SWEEP_SHARE));
    // Of the places out from the goal where a shot at either post is within
    // reach, the nearest to the sweeper's depth; where none is, the place
    // that misses the worse post by the least.
    double best_k = MIN_KEEPER_OUT, best = -1e9, cover_k = -1;
    for (double k = MIN_KEEPER_OUT; k <= most_out + 1e-9; k += 0.25) {
        Vector at = OWN_GOAL + u * k;
        double m = std::min(post_margin(at, ball, post_l), post_margin(at, ball, post_r));
        if (m >= 0 && (cover_k < 0 || std::fabs(k - sweep) < std::fabs(cover_k - sweep))) cover_k = k;
        if (m > best + 1e-9) {
            best = m;
            best_k = k;
        }
    }
    if (cover_k >= 0) best_k = cover_k;
    return OWN_GOAL + u * best_k;
}
