/*
 * Estimates who gets first to a moving object or a point, and answers simple questions about the
 * positions of players and ball. The searches by cycles run through fastest_to, which asks nStep
 * about each player with a known position; nStep in turn follows the target's decaying path in
 * reach_steps. Searches for a plain point compare straight distances instead. The searches return
 * a slot in the array they were given, or -1 for nobody, so test the result before indexing with
 * it.
 */
#include <cmath>
#include <cstdio>
#include <limits>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"

namespace {

// Cycle count that means "not within the horizon".
constexpr int NO_STEP = 35;

double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }

}  // namespace

// --- Interception -----------------------------------------------------------

int reach_steps(const Vector& from, double speed, double reach, const MovableObject& ball, int horizon)
{
    // The runner is taken to move at full speed from the first cycle, with no time spent on
    // turning or accelerating, so the count is optimistic.
    Vector p = ball.pos;
    Vector v = ball.vel;
    for (int i = 0; i < horizon; ++i) {
        double d = i * speed + reach;
        // Comparing squares spares a root but needs d not to be negative. The test is strict: at
        // speed 1 and reach 0, a still ball 2 away fails at cycle 2 (4 > 4), so the answer is 3.
        if (d * d > dist2(p, from)) return i;
        // The move comes before the decay, as in nStepPos, so both put the ball in the same place
        // after the same number of cycles.
        p = p + v;
        v = v * ball.decay;
    }
    return horizon;
}

int MemPlayer::nStep(const MovableObject& runner, const MovableObject& target)
{
    if (!runner.known_pos() || !target.known_pos()) return NO_STEP;
    double vmax = sp->player_speed_max;
    // Without a velocity the target counts as standing still. This result is not capped at
    // NO_STEP: a distance of 40 at speed 1 gives 40.
    if (!target.known_vel()) return static_cast<int>(std::ceil(std::sqrt(dist2(runner.pos, target.pos)) / vmax));

    if (target.decay == 0) printf("bad decay\n");
    return reach_steps(runner.pos, vmax, 0, target, NO_STEP);
}

Vector MemPlayer::nStepPos(const MovableObject& obj, int n)
{
    Vector p = obj.pos;
    Vector v = obj.known_vel() ? obj.vel : Vector(0, 0);
    for (int i = 0; i < n; ++i) {
        p = p + v;
        v = v * obj.decay;
    }
    return p;
}

// --- Player search ----------------------------------------------------------

namespace {

// The player that reaches t in the fewest cycles (below the horizon), ties
// to the lower slot; the count goes to steps.
int fastest_to(MemPlayer& me, const MovableObject& t, const Player* players, int count, int& steps)
{
    // Starting from the horizon drops anyone who needs 35 cycles or more, nStep's uncapped counts
    // included. If nobody is left, steps becomes 35 and the result -1.
    int best = NO_STEP;
    int result = -1;
    for (int i = 0; i < count; ++i) {
        if (!players[i].known_pos()) continue;
        int k = me.nStep(players[i], t);
        if (k < best) {
            best = k;
            result = i;
        }
    }
    steps = best;
    return result;
}

}  // namespace

int MemPlayer::ClosestPlayerTo(const MovableObject& t, const Player* players, int count)
{
    int steps;
    return fastest_to(*this, t, players, count, steps);
}

int MemPlayer::BallPlayerTo(const Ball& ball, const Player* players, int count, int& steps)
{
    return fastest_to(*this, ball, players, count, steps);
}

int MemPlayer::ClosestPlayerTo(const Vector& p, const Player* players, int count)
{
    double best = std::numeric_limits<double>::max();
    int result = -1;
    for (int i = 0; i < count; ++i) {
        if (!players[i].known_pos()) continue;
        double d = dist2(p, players[i].pos);
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

int MemPlayer::ClosestTeammateTo(const MovableObject& t) { return ClosestPlayerTo(t, world.teammates, 10); }
int MemPlayer::ClosestTeammateTo(const Vector& p) { return ClosestPlayerTo(p, world.teammates, 10); }
int MemPlayer::ClosestOpponentTo(const MovableObject& t) { return ClosestPlayerTo(t, world.opponents, 11); }
int MemPlayer::ClosestOpponentTo(const Vector& p) { return ClosestPlayerTo(p, world.opponents, 11); }
int MemPlayer::BallTeammateTo(const Ball& ball, int& steps) { return BallPlayerTo(ball, world.teammates, 10, steps); }
int MemPlayer::BallOpponentTo(const Ball& ball, int& steps) { return BallPlayerTo(ball, world.opponents, 11, steps); }

// --- Team shape -------------------------------------------------------------

int MemPlayer::bottom_opponent()
{
    // Finds the second-largest x among known opponents beyond the halfway line. For x values 30,
    // 45, 40, the 45 pushes 30 down to second and 40 then replaces it. Fewer than two such
    // opponents give -1.
    double first = 0, second = 0;
    int first_i = -1, second_i = -1;
    for (int i = 0; i < 11; ++i) {
        const Player& o = world.opponents[i];
        if (!o.known_pos() || o.pos.x <= 0) continue;
        if (o.pos.x > first) {
            second = first;
            second_i = first_i;
            first = o.pos.x;
            first_i = i;
        } else if (o.pos.x > second) {
            second = o.pos.x;
            second_i = i;
        }
    }
    return second_i;
}

// Takes the second-smallest x, over the whole field this time, so both values start at the maximum
// rather than zero.
int MemPlayer::bottom_teammate()
{
    double first = std::numeric_limits<double>::max();
    double second = first;
    int first_i = -1, second_i = -1;
    for (int i = 0; i < 10; ++i) {
        const Player& t = world.teammates[i];
        if (!t.known_pos()) continue;
        if (t.pos.x < first) {
            second = first;
            second_i = first_i;
            first = t.pos.x;
            first_i = i;
        } else if (t.pos.x < second) {
            second = t.pos.x;
            second_i = i;
        }
    }
    return second_i;
}

bool MemPlayer::is_bottom_teammate(const Vector& p)
{
    int i = bottom_teammate();
    return i != -1 && world.teammates[i].pos.x > p.x;
}

// --- Areas and situations ---------------------------------------------------

bool includeSquare(const Vector& p, const Vector& a, const Vector& b, const Vector& c)
{
    double s1 = dot(a - p, b - a);
    double s2 = dot(b - p, c - b);
    double s3 = dot(c - p, a - c);
    return (s1 < 0 && s2 < 0 && s3 < 0) || (s1 > 0 && s2 > 0 && s3 > 0);
}

int MemPlayer::get_included_opponent_num(const Vector& a, const Vector& b, const Vector& c)
{
    int n = 0;
    for (const Player& o : world.opponents)
        if (o.known_pos() && includeSquare(o.pos, a, b, c)) ++n;
    return n;
}

// A ball at exactly 10 or -10 still counts as the middle, 1.
int MemPlayer::w_side()
{
    if (ball_pos.y > 10) return 0;
    if (ball_pos.y < -10) return 2;
    return 1;
}

bool MemPlayer::one_on_one()
{
    // The negated form makes a not-a-number coordinate return false.
    if (!(std::fabs(my_pos.y) < 15.16)) return false;
    if (!(std::fabs(my_pos.x - offside_x) <= 3 || std::fabs(ball_pos.x - offside_x) <= 3)) return false;
    return get_included_opponent_num(my_pos, my_pos + polar2vector(10, 30), my_pos + polar2vector(10, -30)) <= 1;
}

// A point with y of 0 is on neither side.
bool MemPlayer::is_leftside(const Vector& p) { return p.y < 0; }
bool MemPlayer::is_rightside(const Vector& p) { return p.y > 0; }
bool MemPlayer::is_rightside() { return is_rightside(world.self.pos); }
