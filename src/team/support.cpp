#include "team/support.h"

#include <algorithm>
#include <cmath>

#include "world/utility.h"

namespace {

// With the ball the back four stand this far behind it, never higher than
// ATTACK_LINE_MAX.
constexpr double BEHIND_BALL = 16.0;
constexpr double ATTACK_LINE_MAX = 0.0;
// The points tried around the place: rings of these radii, every 45°.
constexpr double RINGS[] = {3.0, 6.0};
constexpr int DIRS = 8;
// A pass travels at about this many metres a cycle, in which an opponent
// runs about one: its lane must pass each opponent by more than that.
constexpr double PASS_SPEED = 2.0;
constexpr double RUN_SPEED = 1.0;
// Caps and weights of the point's score.
constexpr double LANE_CAP = 4.0;
constexpr double ROOM_CAP = 8.0;
constexpr double ROOM_WEIGHT = 0.5;
constexpr double FORWARD_WEIGHT = 0.1;
constexpr double MOVE_COST = 0.15;
// A pass shorter than this is no use, longer ones than this are seldom safe.
constexpr double MIN_PASS = 5.0;
constexpr double MAX_PASS = 30.0;
constexpr double ONSIDE_MARGIN = 1.0;
constexpr double FIELD_X = 50.0;
constexpr double FIELD_Y = 32.0;

// By how much the pass from ball to p passes opponent o, less what it can
// run while the ball gets there.
double lane_margin(const Vector& ball, const Vector& p, const Vector& o)
{
    Vector d = p - ball;
    double len = vec_length(d);
    if (len <= 0) return vec_length(o - ball);
    Vector u = d / len;
    double along = std::max(0.0, std::min(len, (o.x - ball.x) * u.x + (o.y - ball.y) * u.y));
    Vector foot = ball + u * along;
    return vec_length(o - foot) - RUN_SPEED * along / PASS_SPEED;
}

double spot_score(const Vector& p, const Vector& place, const Vector& ball, const Vector* opps, int count)
{
    double lane = LANE_CAP, room = ROOM_CAP;
    for (int i = 0; i < count; ++i) {
        lane = std::min(lane, lane_margin(ball, p, opps[i]));
        room = std::min(room, vec_length(opps[i] - p));
    }
    double pass = vec_length(p - ball);
    double short_of = std::max(0.0, MIN_PASS - pass) + std::max(0.0, pass - MAX_PASS);
    return lane + ROOM_WEIGHT * room + FORWARD_WEIGHT * (p.x - place.x) - MOVE_COST * vec_length(p - place) -
           short_of;
}

}  // namespace

double attack_line(const Vector& ball, double defence_line)
{
    return std::max(defence_line, std::min(ball.x - BEHIND_BALL, ATTACK_LINE_MAX));
}

Vector support_spot(const Vector& place, const Vector& ball, const Vector* opps, int count, double their_line)
{
    auto ok = [&](const Vector& p) {
        bool onside = p.x < their_line - ONSIDE_MARGIN || p.x < 0;
        return onside && std::fabs(p.x) < FIELD_X && std::fabs(p.y) < FIELD_Y;
    };
    Vector best = place;
    double best_score = ok(place) ? spot_score(place, place, ball, opps, count) : -1e9;
    for (double r : RINGS)
        for (int k = 0; k < DIRS; ++k) {
            Vector p = place + polar2vector(r, k * 360.0 / DIRS);
            if (!ok(p)) continue;
            double s = spot_score(p, place, ball, opps, count);
            if (s > best_score) {
                best_score = s;
                best = p;
            }
        }
    return best;
}
