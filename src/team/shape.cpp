#include "team/shape.h"

#include <algorithm>
#include <cmath>

#include "param/serverparam.h"
#include "world/utility.h"
#include "world/worldmodel.h"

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
// The back four's width shrinks by this share from the halfway line to our
// goal line: a carrier through the middle meets a defender, and a ball cut
// back from our goal line finds one in front of the goal.
constexpr double NARROW_AT_GOAL = 0.4;

// A shot as fast as a full kick sends it, and the keeper's reaction: a
// cycle to see and turn before it runs across at its top speed.
constexpr double SHOT_SPEED = 2.7;
constexpr int REACTION_CYCLES = 1;
// The keeper's waiting direction is chosen every this many degrees; one
// whose worse post's margin is within WAIT_DIR_SLACK metres of the best
// counts as good as it.
constexpr double WAIT_DIR_STEP = 10.0;
constexpr double WAIT_DIR_SLACK = 0.1;
// How far out the keeper may stand, from the goal's centre.
constexpr double MAX_KEEPER_OUT = 14.0;
constexpr double MIN_KEEPER_OUT = 1.0;
constexpr double OUT_SHARE = 0.3;
constexpr double SWEEP_FROM = 20.0;
constexpr double SWEEP_SHARE = 0.25;
// Within this distance of the goal line the ball may be shot at once; the
// keeper then stays this far from it.
constexpr double COVER_RANGE = 25.0;
constexpr double OFF_BALL = 2.0;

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

// How far the keeper runs in n cycles from rest, dashing at `rate` of its
// power (1 along its body) with no turn first.
double keeper_run(int n, double rate)
{
    double accel = sp->maxpower * sp->dash_power_rate * sp->effort_max * rate;
    double s = 0, d = 0;
    for (int i = REACTION_CYCLES; i < n; ++i) {
        s = std::fmin(s + accel, sp->player_speed_max);
        d += s;
        s *= sp->player_decay;
    }
    return d;
}

// By how much a keeper at k reaches a shot from ball at post, in metres:
// negative when the shot passes out of its reach. With body (absolute, or
// NAN for a body facing the way it runs) its dash goes at its direction's
// rate; it starts `late` cycles late.
double post_margin(const Vector& k, const Vector& ball, const Vector& post, double body = NAN, int late = 0)
{
    Vector line = post - ball;
    double len = vec_length(line);
    if (len <= 0) return 0;
    Vector u = line / len;
    // The shot's point nearest the keeper, no further than the post itself.
    Vector rel = k - ball;
    double along = std::max(0.0, std::min(len, rel.x * u.x + rel.y * u.y));
    Vector to = ball + u * along - k;
    double off = vec_length(to);
    double rate = std::isnan(body) || off < 1e-6 ? 1.0 : dash_dir_rate(vec_dir(to) - body);
    return sp->catchable_area_l + keeper_run(shot_cycles(along) - late, rate) - off;
}

// The share of its width the back four keeps for a ball at ball.
double back_width(const Vector& ball)
{
    return 1.0 - NARROW_AT_GOAL * clamp(ball.x / GOAL_X, 0, 1);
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
        y = BACK_Y[role - 2] * back_width(ball) + BACK_SHIFT * ball.y;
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
    const Vector post_l(GOAL_X, -sp->goal_width * 0.5), post_r(GOAL_X, sp->goal_width * 0.5);
    // The keeper stands on the line that halves the angle the goal's mouth
    // spans from the ball: it meets the goal line where it divides the
    // mouth as the ball's distances to the posts, nearer the near post.
    double dl = vec_length(ball - post_l), dr = vec_length(ball - post_r);
    const Vector foot = dl + dr > 1e-6 ? post_l + (post_r - post_l) * (dl / (dl + dr)) : OWN_GOAL;
    Vector d = ball - foot;
    double dist = vec_length(d);
    if (dist < 1e-6) return foot + Vector(MIN_KEEPER_OUT, 0);
    Vector u = d / dist;
    // A ball beside the goal, or behind the goal line, leaves the keeper
    // at the near post's side of the mouth.
    if (u.x < 0.1) u = Vector(0.1, u.y > 0 ? 1 : -1) / vec_length(Vector(0.1, 1));
    // Never so far out that a dribble goes round it: a share of the way to
    // the ball, or half the goal's width, where the near post lies for a
    // ball out wide. A far ball lets the keeper stand out as a sweeper, for
    // the through ball behind the back four.
    double most_out = std::max(sp->goal_width * 0.5, std::min(MAX_KEEPER_OUT, dist * OUT_SHARE));
    double sweep = std::max(MIN_KEEPER_OUT, std::min(MAX_KEEPER_OUT, (dist - SWEEP_FROM) * SWEEP_SHARE));
    // With the ball in shooting range, the place that reaches a shot at
    // the worse post by the most: at a tight angle that is the near post,
    // where a shot at the far one passes in front of the keeper. Farther
    // off, of the places where a shot at either post is within reach, the
    // nearest to the sweeper's depth; where none is, the place that misses
    // the worse post by the least.
    double best_k = MIN_KEEPER_OUT, best = -1e9, cover_k = -1;
    const bool in_range = dist <= COVER_RANGE;
    for (double k = MIN_KEEPER_OUT; k <= most_out + 1e-9; k += 0.25) {
        Vector at = foot + u * k;
        // In shooting range it keeps between the posts, and off the ball,
        // which a dribble would take round it.
        if (in_range && k > MIN_KEEPER_OUT && (std::fabs(at.y) > post_r.y || vec_length(ball - at) < OFF_BALL))
            continue;
        double m = std::min(post_margin(at, ball, post_l), post_margin(at, ball, post_r));
        if (m >= 0 && (cover_k < 0 || std::fabs(k - sweep) < std::fabs(cover_k - sweep))) cover_k = k;
        if (m > best + 1e-9) {
            best = m;
            best_k = k;
        }
    }
    if (cover_k >= 0 && !in_range) best_k = cover_k;
    return foot + u * best_k;
}

double keeper_wait_dir(const Vector& keeper, const Vector& ball, double body)
{
    // The body direction in which dashes reach a shot at the worse post by
    // the most, every WAIT_DIR_STEP degrees; any but the body's own costs
    // the cycle of the turn to it. Of nearly as good ones, the nearest the
    // body's.
    const Vector post_l(GOAL_X, -sp->goal_width * 0.5), post_r(GOAL_X, sp->goal_width * 0.5);
    auto worse = [&](double dir, int late) {
        return std::min(post_margin(keeper, ball, post_l, dir, late), post_margin(keeper, ball, post_r, dir, late));
    };
    // Only bodies from which the neck keeps the ball in a normal view: a
    // ball further round is seen only in a wide one, every other cycle or
    // less, and a shot is missed between two looks.
    const double ball_dir = vec_dir(ball - keeper);
    auto in_view = [&](double dir) { return std::fabs(normalize_angle(ball_dir - dir)) <= KEEPER_VIEW_REACH; };
    double best_dir = body, best = in_view(body) ? worse(body, 0) : -1e9;
    for (double dir = -180; dir < 180; dir += WAIT_DIR_STEP) {
        if (!in_view(dir)) continue;
        double m = worse(dir, 1);
        bool nearer = std::fabs(normalize_angle(dir - body)) < std::fabs(normalize_angle(best_dir - body));
        if (m > best + WAIT_DIR_SLACK || (m > best - WAIT_DIR_SLACK && nearer)) {
            best = std::max(best, m);
            best_dir = dir;
        }
    }
    return best_dir;
}

bool sure_catch_dir(const Vector& rel, double length, double width, double& dir)
{
    // The server turns the catch area by the direction, bounded to the
    // catch angles, and takes the ball where it lies in the rectangle
    // [0, length] x [-width/2, width/2]. Aiming at the ball or beside it by
    // up to half the width, whichever fits.
    const double max_dir = 90.0;
    double d = vec_length(rel);
    if (d <= 1e-9) {
        dir = 0;
        return true;
    }
    double at = vec_dir(rel);
    double half = width * 0.5;
    double side = std::asin(std::fmin(1.0, half * 0.95 / d)) * RAD2DEG;
    const double offsets[5] = {0, side, -side, side * 0.5, -side * 0.5};
    for (double off : offsets) {
        double c = std::fmax(-max_dir, std::fmin(max_dir, normalize_angle(at - off)));
        Vector r = rel.rotate(Vector(0, 0), -c);
        if (r.x >= 0 && r.x <= length && std::fabs(r.y) <= half) {
            dir = c;
            return true;
        }
    }
    return false;
}
