#include "team/duty.h"

#include <cmath>

#include "param/serverparam.h"
#include "world/worldmodel.h"

namespace {

const Vector OWN_GOAL(-52.5, 0);
// Opponents nearer to our goal line than this are dangerous receivers.
constexpr double DANGER_X = -17.0;
// A runner to the ball keeps on until a team-mate gets there more than this
// many cycles sooner: the estimates of the others jump by a cycle or two
// from one visual message to the next.
constexpr int RUNNER_HOLD = 2;
// At most this many receivers are marked: the rest of the team holds the shape.
constexpr int MAX_MARKED = 6;
// The presser's guard point lies this far from the ball towards our goal.
constexpr double GUARD_DIST = 1.0;
// How fast a carrier dribbles, metres a cycle; a ball slower than
// DRIBBLE_SEEN shows no way; the carrier's way is looked along this far.
constexpr double DRIBBLE_SPEED = 0.85;
constexpr double DRIBBLE_SEEN = 0.2;
constexpr double MAX_PRESS_AHEAD = 25.0;
// An opponent this near a ball it gets to first is dribbling it.
constexpr double CARRIER_NEAR = 2.5;

Vector unit(const Vector& v)
{
    double l = vec_length(v);
    return l > 0 ? v / l : Vector(1, 0);
}

bool in_field(const Vector& p) { return std::fabs(p.x) < 52.5 && std::fabs(p.y) < 34.0; }

// Whether team-mate slot i beats the agent to the ball.
bool mate_first(const InterceptTable& t, const WorldModel& w, int i, int mine, int hold)
{
    int c = t.mate_cycle[i];
    if (c >= INTERCEPT_NEVER) return false;
    if (c + hold < mine) return true;
    // About as fast: the lower number goes.
    return c + hold == mine && hold == 0 && w.teammates[i].known_unum() && w.teammates[i].unum < w.unum;
}

// Whether an opponent has the ball at its feet, or dribbles it: it gets
// to it first, from near.
bool carried(const InterceptTable& t, const WorldModel& w)
{
    if (t.owner == InterceptTable::THEM) return true;
    if (t.fastest_opp < 0 || t.opp_best >= t.our_best()) return false;
    const Player& o = w.opponents[t.fastest_opp];
    return o.known_pos() && w.ball.known_pos() && vec_length(o.pos - w.ball.pos) < CARRIER_NEAR;
}

// How many field players of ours get between the carrier and our goal
// before the agent, -1 where none does; a presser keeps on as a runner
// does. The way to our goal, not the ball's: a carrier pulls the ball to
// and fro at its feet.
int ahead_on_way(const WorldModel& w, bool running)
{
    const Vector way = unit(OWN_GOAL - w.ball.pos);
    Vector p;
    double mine = 0;
    const bool me = carrier_way_point(w.self.pos, w.ball.pos, way, p, mine);
    const double hold = running ? RUNNER_HOLD : 0;
    int ahead = 0;
    bool any = me;
    for (const Player& m : w.teammates) {
        double c = 0;
        if (!m.known_pos() || m.is_goalie || !carrier_way_point(m.pos, w.ball.pos, way, p, c)) continue;
        any = true;
        bool tie = std::fabs(c + hold - mine) < 1e-9 && hold == 0 && m.known_unum() && m.unum < w.unum;
        if (!me || c + hold < mine - 1e-9 || tie) ++ahead;
    }
    return any ? ahead : -1;
}

}  // namespace

Vector carrier_way(const Vector& ball, const Vector& ball_vel)
{
    return vec_length(ball_vel) > DRIBBLE_SEEN ? unit(ball_vel) : unit(OWN_GOAL - ball);
}

bool carrier_way_point(const Vector& from, const Vector& ball, const Vector& u, Vector& point, double& cycles)
{
    for (double k = GUARD_DIST; k < MAX_PRESS_AHEAD; k += 1.0) {
        Vector p = ball + u * k;
        if (!in_field(p)) break;
        double c = vec_length(p - from) / sp->player_speed_max + 1;
        if (c <= k / DRIBBLE_SPEED) {
            point = p;
            cycles = c;
            return true;
        }
    }
    point = ball + unit(OWN_GOAL - ball) * GUARD_DIST;
    return false;
}

Duty choose_duty(const InterceptTable& t, const WorldModel& w, Duty prev)
{
    const int mine = t.self_cycle;
    if (mine >= INTERCEPT_NEVER || t.owner == InterceptTable::US) return Duty::None;
    const bool running = prev == Duty::Intercept || prev == Duty::Press;
    if (carried(t, w)) {
        int way = ahead_on_way(w, prev == Duty::Press);
        if (way >= 0) return way == 0 ? Duty::Press : way == 1 ? Duty::Cover : Duty::None;
    }
    int ahead = 0;
    for (int i = 0; i < 10; ++i)
        if (mate_first(t, w, i, mine, running ? RUNNER_HOLD : 0)) ++ahead;
    if (ahead == 0) return t.owner == InterceptTable::THEM ? Duty::Press : Duty::Intercept;
    if (ahead == 1) return Duty::Cover;
    return Duty::None;
}

int mark_slot(const InterceptTable& t, const WorldModel& w)
{
    if (!w.self.known_pos()) return -1;
    // The receivers, most dangerous (nearest our goal) first.
    int order[11];
    int n = 0;
    for (int i = 0; i < 11; ++i) {
        const Player& o = w.opponents[i];
        if (!o.known_pos() || o.is_goalie || o.pos.x > DANGER_X) continue;
        // The one with the ball is the presser's; the receiver of a pass
        // on its way stays marked, the first of ours going for the ball.
        if (t.owner == InterceptTable::THEM && i == t.owner_slot) continue;
        order[n++] = i;
    }
    // At most eleven: an insertion sort by distance to our goal.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && dist2(w.opponents[order[j]].pos, OWN_GOAL) < dist2(w.opponents[order[j - 1]].pos, OWN_GOAL); --j) {
            int k = order[j];
            order[j] = order[j - 1];
            order[j - 1] = k;
        }
    if (n > MAX_MARKED) n = MAX_MARKED;

    // The markers: the agent and the known field players, but for the first
    // of ours to the ball, who has the ball to see to.
    bool taken[10] = {};
    bool agent_free = !(t.self_cycle < INTERCEPT_NEVER && t.self_cycle <= t.mate_best);
    int first_mate = t.mate_best < t.self_cycle ? t.fastest_mate : -1;
    for (int k = 0; k < n; ++k) {
        const Vector& o = w.opponents[order[k]].pos;
        int who = -1;  // 10 for the agent
        double near = 1e18;
        if (agent_free) {
            near = dist2(w.self.pos, o);
            who = 10;
        }
        for (int i = 0; i < 10; ++i) {
            const Player& m = w.teammates[i];
            if (taken[i] || i == first_mate || !m.known_pos() || m.is_goalie) continue;
            double d = dist2(m.pos, o);
            if (d < near) {
                near = d;
                who = i;
            }
        }
        if (who == -1) break;
        if (who == 10) return order[k];
        taken[who] = true;
    }
    return -1;
}

double their_offside_line(const WorldModel& w)
{
    double first = 0, second = 0;
    for (const Player& o : w.opponents) {
        if (!o.known_pos()) continue;
        if (o.pos.x > first) {
            second = first;
            first = o.pos.x;
        } else if (o.pos.x > second) {
            second = o.pos.x;
        }
    }
    double line = second;
    if (w.ball.known_pos() && w.ball.pos.x > line) line = w.ball.pos.x;
    return line;
}

double deepest_attacker_x(const WorldModel& w)
{
    double x = 0;
    for (const Player& o : w.opponents)
        if (o.known_pos() && !o.is_goalie && o.pos.x < x) x = o.pos.x;
    return x;
}
