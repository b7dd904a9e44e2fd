#include "team/action_search.h"

#include <algorithm>
#include <cmath>

#include "param/serverparam.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

const Vector GOAL(52.5, 0);
constexpr double FIELD_X = 52.5;
constexpr double FIELD_Y = 34.0;
// A pass is met, a dribble ends, this far inside the field's lines: the
// runs are predictions, and a ball met on a line rolls out.
constexpr double INSIDE_X = 50.0;
constexpr double INSIDE_Y = 32.0;
// A dribble may run along the touch line itself: the dribbler keeps the
// ball within reach.
constexpr double DRIBBLE_INSIDE_Y = 33.0;
// The search's budget: ball paths evaluated per cycle.
constexpr int MAX_PATHS = 360;
// A team-mate further than this is not passed to.
constexpr double PASS_RANGE = 38.0;
// Nor one this far behind the ball.
constexpr double PASS_BACK = 20.0;
// Where a pass to a team-mate goes: its feet, led ahead of it (towards
// their goal), beside it, and through behind their last defender.
constexpr double LEAD_AHEAD[] = {0, 4, 8};
constexpr double LEAD_SIDE = 4.0;
constexpr double THROUGH_BEHIND[] = {4, 9, 14};
// The speeds at which a pass arrives at its point, metres a cycle.
constexpr double ARRIVE_SPEEDS[] = {0.6, 1.2, 1.8};
// A pass is safe when the receiver has it this many cycles before any
// opponent could; longer passes need a cycle more, their runs being less
// certain.
constexpr int PASS_LEAD = 2;
constexpr int LONG_PASS_CYCLES = 15;
// A receiver sees the kick only in its next visual message: its run starts
// this many cycles late.
constexpr int RECEIVER_REACTION = 1;
// A team-mate more than this many cycles late to its estimate is not
// passed to.
constexpr int MAX_MATE_LATE = 3;
// In our third (x below this) a pass or dribble needs this many cycles of
// lead more.
constexpr double OWN_THIRD_X = -17.5;
constexpr int OWN_THIRD_LEAD = 1;
// Dribbles: directions off straight ahead and kick speeds; the dribbler
// must have the ball back this many cycles before any opponent.
constexpr double DRIBBLE_DIRS[] = {0, 20, -20, 45, -45, 70, -70, 100, -100};
constexpr double DRIBBLE_SPEEDS[] = {0.7, 1.0, 1.3, 1.7};
constexpr int DRIBBLE_LEAD = 3;
constexpr int MAX_DRIBBLE_CYCLES = 12;
// Holding: the ball set this far from the body's centre, out of the
// nearest opponent's way; nobody may get to it within HOLD_CYCLES.
constexpr double HOLD_SHARE = 0.6;
constexpr int HOLD_DIRS = 8;
constexpr int HOLD_CYCLES = 2;
// Shots: points across the mouth, this far inside the posts; only from
// this near; an opponent gets this much of the distance as slack for the
// kick's noise.
constexpr double SHOT_INSIDE_POST = 0.8;
constexpr int SHOT_POINTS = 7;
constexpr double SHOT_RANGE = 30.0;
constexpr double SHOT_NOISE_SHARE = 0.04;
constexpr double SHOT_NOISE_BASE = 0.3;
// A keeper set in its place moves for the shot only once it has seen the
// kick: its run starts this many cycles late.
constexpr int SHOT_REACTION = 1;
// Scores: a shot that gets through beats everything; holding costs a
// little, so that any safe move forward is taken first; each cycle of lead
// and each metre of room at the receiver counts, up to a cap.
constexpr double SHOT_SCORE = 200.0;
// Within this distance a shot that an opponent reaches only in the cycle
// the ball gets to the line is taken too, ahead of everything but a safe
// shot.
constexpr double CLOSE_SHOT = 20.0;
constexpr double CONTESTED_SHOT_SCORE = 100.0;
// A pressed shot scores a little above any hold, more the later the
// opponents get to it.
constexpr double PRESSED_SHOT_SCORE = 0.5;
constexpr double PRESSED_LEAD_WEIGHT = 0.02;
constexpr int PRESSED_LEADS = 20;
constexpr double HOLD_COST = 4.0;
constexpr int LEAD_CAP = 6;
constexpr double LEAD_WEIGHT = 0.8;
constexpr double ROOM_CAP = 8.0;
constexpr double ROOM_WEIGHT = 0.4;
// Beyond our third a lost ball leaves them a long way to our goal: lead
// and room count for less against the way forward there, so that a safe
// move forward beats a safer one sideways.
constexpr double ATTACK_LEAD_WEIGHT = 0.3;
constexpr double ATTACK_ROOM_WEIGHT = 0.2;
constexpr double CYCLE_COST = 0.1;
constexpr double DRIBBLE_COST = 2.0;
// No opponent may be this much nearer than a cycle's run to the spot where
// the first of two kicks puts the ball.
constexpr double TWO_KICK_GAP = 0.5;
// A shot takes two kicks only when one kick sends it slower than this
// share of what two send.
constexpr double TWO_KICK_GAIN = 0.85;
// A ghost counts this long after it was last seen, with this much slack a
// cycle (an opponent's run is about one metre a cycle, mostly not at us).
constexpr int GHOST_CYCLES = 30;
constexpr double GHOST_SLACK_PER_CYCLE = 0.4;
constexpr double GHOST_SLACK_MAX = 5.0;

// Clears: directions across the way forward, and speeds as shares of the
// fastest the kicks give. A ball an opponent gets (or a throw-in for them)
// costs this much more than one of ours about as far up; one a team-mate
// gets to no later than they do counts half a loss.
constexpr double CLEAR_DIRS[] = {0, 15, -15, 30, -30, 45, -45, 60, -60, 75, -75, 90, -90};
constexpr double CLEAR_SHARES[] = {1.0, 0.7};
constexpr double LOST_COST = 30.0;
// A clear may pass no nearer our goal line than this in front of the mouth
// (posts included, by as much again).
constexpr double OWN_GOAL_MARGIN = 1.0;
constexpr double PENALTY_AREA_LENGTH = 16.5;
constexpr double PENALTY_AREA_HALF_WIDTH = 20.16;

bool inside(const Vector& p, double mx, double my) { return std::fabs(p.x) < mx && std::fabs(p.y) < my; }

// A ball path from pos at vel: path[t] after t cycles, until it leaves the
// field or the horizon ends (or, with past_goal, until it crosses their
// goal line, the last point beyond it).
int roll(const Vector& pos, const Vector& vel, Vector* path, bool past_goal)
{
    Vector p = pos, v = vel;
    int n = 0;
    for (int i = 0; i <= INTERCEPT_HORIZON; ++i) {
        if (past_goal && p.x > FIELD_X) {
            path[n++] = p;
            break;
        }
        if (std::fabs(p.x) > FIELD_X || std::fabs(p.y) > FIELD_Y) break;
        path[n++] = p;
        p = p + v;
        v = v * sp->ball_decay;
    }
    return n;
}

// Whether the runner cannot possibly reach any of the first len points of
// the path: it is further from all of them than a run at top speed for the
// whole time takes it, reach, slack and drift included, with a margin.
bool out_of_range(const Runner& r, const Vector* path, int len)
{
    double most = r.body_model.speed_max * len + r.body_model.reach + r.slack + vec_length(r.vel) * 2 + 2.5;
    Vector lo = path[0], hi = path[0];
    for (int t = 1; t < len; ++t) {
        lo = Vector(std::min(lo.x, path[t].x), std::min(lo.y, path[t].y));
        hi = Vector(std::max(hi.x, path[t].x), std::max(hi.y, path[t].y));
    }
    double dx = std::max({lo.x - r.pos.x, 0.0, r.pos.x - hi.x});
    double dy = std::max({lo.y - r.pos.y, 0.0, r.pos.y - hi.y});
    return dx * dx + dy * dy > most * most;
}

// The first cycle any opponent (a ghost too) has a ball of path within
// reach, looking no further than len points; extra_slack widens every
// opponent's reach, and early starts them that many cycles sooner (the
// cycle of the first of two kicks), or later where it is negative.
int first_opponent(const AttackState& s, const Vector* path, int len, double extra_slack, int early)
{
    int best = INTERCEPT_NEVER;
    for (int i = 0; i < 11 + s.ghosts; ++i) {
        if (i < 11 && !s.runners.opp_known[i]) continue;
        Runner r = i < 11 ? s.runners.opp[i] : s.ghost[i - 11];
        r.slack += extra_slack;
        int l = std::min(len, best + early);
        if (l <= 0 || out_of_range(r, path, l)) continue;
        int c = runner_reach_cycle(r, path, l, sp->catchable_area_l);
        if (c < INTERCEPT_NEVER) best = std::min(best, std::max(0, c - early));
    }
    return best;
}

// The cycle the team-mate in slot has a ball of path within reach, looking
// no further than len points: it drifts until it reacts to the kick, then
// runs.
int mate_reach(const AttackState& s, int slot, const Vector* path, int len)
{
    Runner m = s.runners.mate[slot];
    const int react = std::min(RECEIVER_REACTION, len - 1);
    for (int i = 0; i < react; ++i) {
        m.pos = m.pos + m.vel;
        m.vel = m.vel * m.body_model.decay;
    }
    int run = runner_reach_cycle(m, path + react, len - react, sp->catchable_area_l);
    return run >= INTERCEPT_NEVER ? INTERCEPT_NEVER : run + react;
}

// A ball lost in our third is a chance for them: passes and dribbles from
// or into it need this much more lead.
int own_third_lead(const Vector& from, const Vector& to)
{
    return from.x < OWN_THIRD_X || to.x < OWN_THIRD_X ? OWN_THIRD_LEAD : 0;
}

// How far the nearest opponent is from p now.
double room_at(const AttackState& s, const Vector& p)
{
    double best = ROOM_CAP;
    for (int i = 0; i < 11; ++i)
        if (s.runners.opp_known[i]) best = std::min(best, vec_length(s.runners.opp[i].pos - p));
    for (int i = 0; i < s.ghosts; ++i) best = std::min(best, vec_length(s.ghost[i].pos - p) - s.ghost[i].slack);
    return std::max(0.0, best);
}

// Whether a kick from our penalty area heads across it rather than out of
// it: more than 60 degrees off straight up the field, unless it goes out
// towards the near touch line from beside the goal, and not back. Taken by
// an opponent, such a ball leaves our goal open.
bool across_own_area(const Vector& from, const Vector& vel)
{
    if (!(from.x < -FIELD_X + PENALTY_AREA_LENGTH && std::fabs(from.y) < PENALTY_AREA_HALF_WIDTH)) return false;
    double speed = vec_length(vel);
    if (speed <= 0 || vel.x >= 0.5 * speed) return false;
    bool outward = std::fabs(from.y) > sp->goal_width * 0.5 && vel.y * from.y > 0 && vel.x >= 0;
    return !outward;
}

// Whether a ball path runs along our goal line in front of the mouth, or
// into the goal: a kick's noise turns such a ball in; or heads across our
// penalty area. path[0] is where it lies now (a keeper's ball is often that
// close); vel is its first velocity.
bool near_own_goal(const Vector* path, int len, const Vector& vel)
{
    const double mouth = sp->goal_width * 0.5 + OWN_GOAL_MARGIN;
    auto in_front = [&](const Vector& p) { return p.x < -FIELD_X + OWN_GOAL_MARGIN && std::fabs(p.y) < mouth; };
    for (int t = 1; t < len; ++t)
        if (in_front(path[t])) return true;
    if (across_own_area(path[0], vel)) return true;
    // Where the roll leaves the field, one step beyond its last point.
    Vector last_vel = vel * std::pow(sp->ball_decay, len - 1);
    return in_front(path[len - 1] + last_vel);
}

// The gap kept between the ball and the kicker's body after a kick: a ball
// that touches the body bounces off it.
constexpr double BODY_GAP = 0.1;

}  // namespace

Vector two_kick_spot(const AttackState& s, const Vector& vel)
{
    // In front of where the body will be, turned towards the ball's way but
    // never behind the body's side, so that the second kick, at the best
    // rate, sends it away from the body.
    double body = s.self.body_known ? s.self.body : 0;
    double off = normalize_angle(vec_dir(vel) - body);
    off = std::max(-90.0, std::min(90.0, off));
    double r = sp->player_size + sp->ball_size + BODY_GAP + 0.05;
    return s.self.pos + s.self.vel + polar2vector(r, body + off);
}

double two_kick_speed(const AttackState& s, const Vector& u)
{
    // The first kick sends the ball to the spot in one cycle, where it
    // arrives with what is left of that kick's velocity; the second kick
    // changes that by as much as its rate at the spot allows.
    Vector spot = two_kick_spot(s, u);
    Vector left = (spot - s.ball) * sp->ball_decay;
    double body = s.self.body_known ? s.self.body : 0;
    double reach = std::min(sp->maxpower * kick_rate(spot - (s.self.pos + s.self.vel), body, sp->maxmoment),
                            sp->ball_accel_max);
    return std::min(sp->ball_speed_max, speed_along(u, left, reach));
}

int plan_kicks(const AttackState& s, const Vector& vel)
{
    double speed = vec_length(vel);
    if (speed > sp->ball_speed_max + 1e-9) return 0;
    const Vector self_next = s.self.pos + s.self.vel;
    const double touch = sp->player_size + sp->ball_size + BODY_GAP;
    if (vec_length(vel - s.ball_vel) <= s.max_change && vec_length(s.ball + vel - self_next) > touch) return 1;
    if (s.single_kick || speed <= 0 || speed > two_kick_speed(s, vel / speed)) return 0;
    // Two: the first puts the ball at the spot, which no opponent may get
    // to in that cycle.
    Vector spot = two_kick_spot(s, vel);
    if (vec_length(spot - s.ball - s.ball_vel) > s.max_change) return 0;
    for (int i = 0; i < 11; ++i) {
        if (!s.runners.opp_known[i]) continue;
        const Runner& o = s.runners.opp[i];
        if (vec_length(o.pos - spot) < o.body_model.reach + o.slack + o.body_model.speed_max + TWO_KICK_GAP) return 0;
    }
    return 2;
}

namespace {

// The kicks that send the ball along u at share of the most they can, and
// that speed: one, or two where they send it a good deal faster (from the
// spot the first left, one kick must do, or the kicker prepares anew); 0
// where neither does. A hair under the limits, so that rounding keeps the
// plan.
int fastest_kicks(const AttackState& s, const Vector& u, double share, double& speed)
{
    double one = std::min(sp->ball_speed_max, speed_along(u, s.ball_vel, s.max_change)) * (1 - 1e-6);
    double two = two_kick_speed(s, u) * (1 - 1e-6);
    speed = one * share;
    int kicks = one > 0 && plan_kicks(s, u * speed) == 1 ? 1 : 0;
    if ((kicks == 0 || one < TWO_KICK_GAIN * two) && plan_kicks(s, u * (two * share)) == 2) {
        speed = two * share;
        kicks = 2;
    }
    return kicks;
}

Action make_action(Action::Kind kind, const Vector& vel, const Vector& target, int kicks, int cycle, int lead)
{
    Action a;
    a.kind = kind;
    a.vel = vel;
    a.target = target;
    a.kicks = kicks;
    a.cycle = cycle;
    a.lead = lead;
    return a;
}

struct Search {
    const AttackState& s;
    Action best;
    int paths = 0;
    Vector path[INTERCEPT_HORIZON + 2];
    double lead_weight = s.ball.x > OWN_THIRD_X ? ATTACK_LEAD_WEIGHT : LEAD_WEIGHT;
    double room_weight = s.ball.x > OWN_THIRD_X ? ATTACK_ROOM_WEIGHT : ROOM_WEIGHT;

    bool budget() { return paths++ < MAX_PATHS; }

    void offer(const Action& a)
    {
        if (a.score > best.score) best = a;
    }

    // A pass from the ball at speed towards point, for the team-mate in slot.
    void pass(int slot, const Vector& point, double arrive, Action::Kind kind)
    {
        if (!inside(point, INSIDE_X, INSIDE_Y)) return;
        Vector to = point - s.ball;
        double d = vec_length(to);
        if (d < 2) return;
        double speed = std::min(sp->ball_speed_max, d * (1 - sp->ball_decay) + arrive);
        Vector vel = to / d * speed;
        int kicks = plan_kicks(s, vel);
        if (kicks == 0 || !budget()) return;
        int len = roll(s.ball, vel, path, false);
        // The ball must leave the kicker, or it is only played again; nor
        // may it roll on across our goal mouth, where a miss turns it in.
        if (len < 2 || vec_length(path[1] - (s.self.pos + s.self.vel)) < s.self.body_model.reach) return;
        if (near_own_goal(path, len, vel)) return;
        int reach = mate_reach(s, slot, path, len);
        if (reach >= INTERCEPT_NEVER) return;
        Vector at = path[reach];
        int mine = reach + kicks - 1 + s.mate_late[slot];
        if (!inside(at, INSIDE_X, INSIDE_Y)) return;
        int need = PASS_LEAD + (mine > LONG_PASS_CYCLES ? 1 : 0) + own_third_lead(s.ball, at);
        int theirs = first_opponent(s, path, std::min(len, mine + need + LEAD_CAP), 0, kicks - 1);
        int lead = std::min(theirs - mine, LEAD_CAP);
        if (lead < need) return;
        Action a = make_action(kind, vel, at, kicks, mine, lead);
        a.receiver = slot;
        a.score = ball_value(at) + lead_weight * lead + room_weight * room_at(s, at) - CYCLE_COST * mine;
        offer(a);
    }

    void passes()
    {
        for (int i = 0; i < 10; ++i) {
            if (!s.runners.mate_known[i] || s.mate_late[i] > MAX_MATE_LATE) continue;
            const Runner& m = s.runners.mate[i];
            if (m.goalie) continue;
            Vector p = m.pos + m.vel;
            if (vec_length(p - s.ball) > PASS_RANGE || p.x < s.ball.x - PASS_BACK) continue;
            // Only an onside receiver, or one in our half, may play it.
            if (p.x > s.offside_line && p.x > 0) continue;
            for (double arrive : ARRIVE_SPEEDS) {
                for (double ahead : LEAD_AHEAD) pass(i, p + Vector(ahead, 0), arrive, Action::Pass);
                pass(i, p + Vector(0, LEAD_SIDE), arrive, Action::Pass);
                pass(i, p + Vector(0, -LEAD_SIDE), arrive, Action::Pass);
            }
            // Through: behind their line, for a runner near it.
            if (p.x > s.offside_line - 12 && s.offside_line < INSIDE_X)
                for (double behind : THROUGH_BEHIND)
                    for (double arrive : ARRIVE_SPEEDS)
                        pass(i, Vector(s.offside_line + behind, p.y * 0.85), arrive, Action::Through);
        }
    }

    void dribbles()
    {
        // The dribbler starts its chase after the kick's cycle, from where
        // its drift takes it.
        Runner me = s.self;
        me.pos = s.self.pos + s.self.vel;
        me.vel = s.self.vel * s.self.body_model.decay;
        // Off straight ahead, and off the body where it faces elsewhere.
        const double bases[2] = {0.0, s.self.body_known ? normalize_angle(s.self.body) : 0.0};
        const int n_bases = std::fabs(bases[1]) > 1e-6 ? 2 : 1;
        for (double off : DRIBBLE_DIRS)
            for (int b = 0; b < n_bases; ++b) {
                double dir = normalize_angle(bases[b] + off);
                for (double speed : DRIBBLE_SPEEDS) {
                    Vector vel = polar2vector(speed, dir);
                    if (plan_kicks(s, vel) != 1 || !budget()) continue;
                    int len = roll(s.ball, vel, path, false);
                    if (len < 3 || near_own_goal(path, len, vel)) continue;
                    int mine = runner_reach_cycle(me, path + 1, std::min(len - 1, MAX_DRIBBLE_CYCLES), s.self.body_model.reach);
                    // Still within reach after the kick, it is a hold, not a dribble.
                    if (mine >= INTERCEPT_NEVER || mine == 0) continue;
                    mine += 1;
                    Vector at = path[mine];
                    if (!inside(at, INSIDE_X, DRIBBLE_INSIDE_Y)) continue;
                    int need = DRIBBLE_LEAD + own_third_lead(s.ball, at);
                    int theirs = first_opponent(s, path, std::min(len, mine + need + LEAD_CAP), 0, 0);
                    int lead = std::min(theirs - mine, LEAD_CAP);
                    if (lead < need) continue;
                    Action a = make_action(Action::Dribble, vel, at, 1, mine, lead);
                    a.score = ball_value(at) + lead_weight * lead + room_weight * room_at(s, at) - DRIBBLE_COST -
                              CYCLE_COST * mine;
                    offer(a);
                }
            }
    }

    void holds()
    {
        // The ball set beside the body where it will be, away from the
        // opponents, staying within reach.
        Vector next = s.self.pos + s.self.vel;
        double r = HOLD_SHARE * s.self.body_model.reach;
        for (int k = 0; k < HOLD_DIRS; ++k) {
            Vector point = next + polar2vector(r, k * 360.0 / HOLD_DIRS);
            Vector vel = point - s.ball;
            if (plan_kicks(s, vel) != 1 || !budget()) continue;
            path[0] = s.ball;
            path[1] = point;
            path[2] = point + vel * sp->ball_decay;
            int theirs = first_opponent(s, path, HOLD_CYCLES + 1, 0, 0);
            if (theirs <= HOLD_CYCLES) continue;
            Action a = make_action(Action::Hold, vel, point, 1, 1, std::min(theirs, LEAD_CAP));
            a.score = ball_value(s.ball) - HOLD_COST - s.hold_penalty + room_weight * room_at(s, point);
            offer(a);
        }
    }

    void shots()
    {
        if (vec_length(GOAL - s.ball) > SHOT_RANGE) return;
        double half = sp->goal_width * 0.5 - SHOT_INSIDE_POST;
        // The most a hold scores here, which every shot taken beats.
        const double held = ball_value(s.ball) - HOLD_COST + room_weight * ROOM_CAP;
        for (int k = 0; k < SHOT_POINTS; ++k) {
            Vector point(FIELD_X, -half + 2 * half * k / (SHOT_POINTS - 1));
            Vector to = point - s.ball;
            double d = vec_length(to);
            // As fast as one kick sends it, or two with time for them.
            Vector u = to / d;
            double speed;
            int kicks = fastest_kicks(s, u, 1.0, speed);
            if (kicks == 0 || !budget()) continue;
            Vector vel = u * speed;
            int len = roll(s.ball, vel, path, true);
            if (len < 2 || path[len - 1].x <= FIELD_X) continue;
            int cycle = len - 1;
            int theirs =
                first_opponent(s, path, len, SHOT_NOISE_BASE + SHOT_NOISE_SHARE * d, kicks - 1 - SHOT_REACTION);
            int lead = std::min(theirs - cycle, LEAD_CAP);
            // From close in, a shot the keeper only just gets to is still
            // worth more than keeping the ball, its catch being no certainty
            // at the edge of its reach: one it reaches in the cycle the ball
            // gets to the line comes second only to a safe shot, one it
            // reaches a cycle before only beats holding the ball there.
            int need = d < CLOSE_SHOT ? -1 : 1;
            bool pressed = s.press_shot && d < CLOSE_SHOT;
            if (theirs < INTERCEPT_NEVER && lead < need && !pressed) continue;
            Action a = make_action(Action::Shot, vel, point, kicks, cycle, lead);
            if (lead >= 1) a.score = SHOT_SCORE + LEAD_WEIGHT * lead - CYCLE_COST * cycle;
            else if (lead == 0) a.score = CONTESTED_SHOT_SCORE - CYCLE_COST * cycle;
            else if (lead >= need) a.score = held + 1 - CYCLE_COST * cycle;
            else a.score = held + PRESSED_SHOT_SCORE + PRESSED_LEAD_WEIGHT * std::max(lead, -PRESSED_LEADS);
            offer(a);
        }
    }
};

}  // namespace

const char* action_name(Action::Kind kind)
{
    switch (kind) {
    case Action::Pass: return "pass";
    case Action::Through: return "through_pass";
    case Action::Dribble: return "dribble";
    case Action::Hold: return "hold";
    case Action::Shot: return "shot";
    case Action::Clear: return "clear";
    default: return "none";
    }
}

double ball_value(const Vector& p)
{
    // The way to their goal, not only its length along the field: a ball
    // carried down the touch line to the corner flag gains little.
    double g = vec_length(GOAL - p);
    double v = FIELD_X - g;
    // Within shooting range every metre nearer the goal counts more.
    return v + 0.8 * std::max(0.0, 25.0 - g);
}

bool search_actions(const AttackState& s, Action& best)
{
    Search search{s, Action(), 0, {}};
    // The few shots and holds first, so that the budget never leaves a
    // hemmed-in player without them.
    if (s.holds_only) {
        search.holds();
    } else {
        search.shots();
        if (!s.single_kick) search.holds();
        search.passes();
        if (!s.single_kick) search.dribbles();
    }
    best = search.best;
    return best.kind != Action::None;
}

bool clear_ball(const AttackState& s, Action& best)
{
    Vector path[INTERCEPT_HORIZON + 2];
    best = Action();
    for (double dir : CLEAR_DIRS) {
        Vector u = polar2vector(1.0, dir);
        for (double share : CLEAR_SHARES) {
            // A ball beside the body leaves one kick little, and a slow
            // clear only passes to them near our goal: two kicks there.
            double speed;
            int kicks = fastest_kicks(s, u, share, speed);
            if (kicks == 0) continue;
            Vector vel = u * speed;
            int len = roll(s.ball, vel, path, false);
            if (len < 2 || near_own_goal(path, len, vel)) continue;
            // The second kick comes a cycle later, which the opponents have
            // for their run.
            int theirs = first_opponent(s, path, len, 0, kicks - 1);
            int mine = INTERCEPT_NEVER;
            for (int i = 0; i < 10; ++i) {
                if (!s.runners.mate_known[i] || s.mate_late[i] > MAX_MATE_LATE || s.runners.mate[i].goalie) continue;
                int c = mate_reach(s, i, path, std::min(len, theirs + 1));
                if (c < INTERCEPT_NEVER) mine = std::min(mine, c + kicks - 1 + s.mate_late[i]);
            }
            // Where the ball is had next: by a team-mate, an opponent, or
            // where it leaves the field.
            int at = std::min({mine, theirs, len - 1});
            Vector p = path[std::max(0, std::min(len - 1, at - (kicks - 1)))];
            double score;
            if (mine < theirs) score = ball_value(p);
            else if (mine == theirs && mine < INTERCEPT_NEVER) score = ball_value(p) - LOST_COST * 0.5;
            else score = -ball_value(Vector(-p.x, -p.y)) - LOST_COST;
            if (score <= best.score) continue;
            best = make_action(Action::Clear, vel, p, kicks, at, theirs - mine);
            best.score = score;
        }
    }
    return best.kind != Action::None;
}

void OpponentMemory::update(const WorldModel& w)
{
    for (int i = 0; i < 11; ++i)
        if (w.opponents[i].known_pos()) {
            pos[i] = w.opponents[i].pos;
            time[i] = w.time;
        }
}

void make_attack_state(const WorldModel& w, double offside_line, AttackState& s, const OpponentMemory* memory)
{
    s.ball = w.ball.pos;
    s.ball_vel = w.ball.known_vel() ? w.ball.vel : Vector(0, 0);
    s.self = self_runner(w, false);
    make_runners(w, s.runners);
    for (int i = 0; i < 10; ++i) s.mate_late[i] = s.runners.mate_known[i] ? w.teammates[i].unseen_count : 0;
    double body = w.self.angle_body != UNKNOWN_ANGLE ? w.self.angle_body : 0;
    double rate = kick_rate(w.ball.pos - w.self.pos, body, sp->maxmoment);
    s.max_change = std::min(sp->maxpower * rate, sp->ball_accel_max);
    s.offside_line = offside_line;
    s.ghosts = 0;
    if (memory == nullptr) return;
    for (int i = 0; i < 11; ++i) {
        int age = w.time - memory->time[i];
        if (s.runners.opp_known[i] || age <= 0 || age > GHOST_CYCLES) continue;
        Runner g;
        g.pos = memory->pos[i];
        g.body_model = RunnerBody::of(default_player_type(), 1.0);
        g.slack = std::min(GHOST_SLACK_MAX, age * GHOST_SLACK_PER_CYCLE);
        s.ghost[s.ghosts++] = g;
    }
}
