#include "team/duty.h"

#include <algorithm>

#include "world/worldmodel.h"

namespace {

const Vector OWN_GOAL(-52.5, 0);
// Opponents nearer to our goal line than this are dangerous receivers.
constexpr double DANGER_X = -17.0;
// The team gets to a free ball this many cycles before any opponent: it has it.
constexpr int WITH_BALL_LEAD = 2;
// A runner to the ball keeps on until a team-mate gets there more than this
// many cycles sooner: the estimates of the others jump by a cycle or two
// from one visual message to the next.
constexpr int RUNNER_HOLD = 2;
// At most this many receivers are marked: the rest of the team holds the shape.
constexpr int MAX_MARKED = 6;

// Whether team-mate slot i beats the agent to the ball.
bool mate_first(const InterceptTable& t, const WorldModel& w, int i, int mine, int hold)
{
    int c = t.mate_cycle[i];
    if (c >= INTERCEPT_NEVER) return false;
    if (c + hold < mine) return true;
    // About as fast: the lower number goes.
    return c + hold == mine && hold == 0 && w.teammates[i].known_unum() && w.teammates[i].unum < w.unum;
}

}  // namespace

Duty choose_duty(const InterceptTable& t, const WorldModel& w, Duty prev)
{
    const int mine = t.self_cycle;
    if (mine >= INTERCEPT_NEVER || t.owner == InterceptTable::US) return Duty::None;
    const bool running = prev == Duty::Intercept || prev == Duty::Press;
    int ahead = 0;
    for (int i = 0; i < 10; ++i)
        if (mate_first(t, w, i, mine, running ? RUNNER_HOLD : 0)) ++ahead;
    if (ahead == 0) return t.owner == InterceptTable::THEM ? Duty::Press : Duty::Intercept;
    if (ahead == 1) return Duty::Cover;
    return Duty::None;
}

bool team_has_ball(const InterceptTable& t, bool before)
{
    if (t.owner == InterceptTable::US) return true;
    if (t.owner == InterceptTable::THEM) return false;
    if (t.our_best() + WITH_BALL_LEAD <= t.opp_best) return true;
    return before && t.our_best() <= t.opp_best;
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

namespace {

// The second-last known opponent's x, never behind the halfway line.
double second_last_x(const WorldModel& w)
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
    return second;
}

double with_ball(const WorldModel& w, double line)
{
    return w.ball.known_pos() && w.ball.pos.x > line ? w.ball.pos.x : line;
}

// How fast a remembered line may have come out towards us, metres a cycle:
// about a defender's run.
constexpr double LINE_STEP_UP = 0.5;

}  // namespace

double their_offside_line(const WorldModel& w) { return with_ball(w, second_last_x(w)); }

double OffsideLineMemory::update(const WorldModel& w)
{
    double now = second_last_x(w);
    double held = time >= 0 && w.time >= time ? line - LINE_STEP_UP * (w.time - time) : now;
    line = std::max(now, held);
    time = w.time;
    return with_ball(w, line);
}

double deepest_attacker_x(const WorldModel& w)
{
    double x = 0;
    for (const Player& o : w.opponents)
        if (o.known_pos() && !o.is_goalie && o.pos.x < x) x = o.pos.x;
    return x;
}
