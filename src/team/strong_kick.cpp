// Kicks with the ball at the feet that search for a direction: a forward kick
// away from the opponents, a through pass into space, a soft through pass
// that falls back to dribbling, and a clearance. Each books exactly one
// command: the kick its search found, or the kick or dribble of its fallback.
#include <cmath>
#include <cstdio>

#include "param/playertype.h"
#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/utility.h"

namespace {

// One ring of candidate directions: from, from + step, ... up to and
// including to, on each side of the base direction. The row whose values are
// all END closes a table.
struct Ring {
    double from, to, step;
};
constexpr double END = -360;
constexpr Ring RING_END = {END, END, END};
constexpr int SIGNS[] = {+1, -1};

constexpr Ring FORWARD_RINGS[] = {{0, 30, 10}, {30, 60, 10}, {60, 90, 10}, RING_END};
constexpr Ring PASS_RINGS[] = {{0, 15, 5}, {15, 45, 10}, {45, 65, 10}, RING_END};
constexpr Ring DRIBBLE_RINGS[] = {{0, 15, 3}, {15, 45, 5}, RING_END};
constexpr Ring CLEAR_RINGS[] = {{0, 30, 10}, {30, 60, 10}, {60, 90, 10}, {90, 180, 10}, RING_END};
// The fallback kick's own scan: every 5 degrees out from the body direction
// to both sides, as far as the neck can bring into view. Its tables once
// tried only straight behind, which is never in view, so the scan never ran;
// this range lets it pick the direction that keeps the ball longest away
// from the opponents before the blind switch to the far wing.
constexpr Ring SCAN_RINGS[] = {{0, 180, 5}, RING_END};
// The safe pass looks forward first, then square and a little back.
constexpr Ring SAFE_RINGS[] = {{0, 30, 10}, {30, 90, 10}, {90, 135, 15}, RING_END};

constexpr double FULL_POWER = 100;
constexpr double MIN_STRONG_POWER = 50;  // below it the searches give way to StrongKick
constexpr int NO_PASS = 35;              // cycle count meaning "no receiver"
constexpr int MIN_PASS_STEPS = 10;       // a through pass runs at least this long
// A through pass is met inside the field, 3 m from its lines: the receiver's
// run is a prediction, and a ball met on the line or beyond it rolls out for
// the other team's throw-in or goal kick.
constexpr double PASS_AREA_X = 49.5;
constexpr double PASS_AREA_Y = 31.0;
constexpr double SOFT_POWERS[] = {30, 25, 20, 15, 10, 5};
constexpr double DRIBBLE_DIST = 6.25;
// Longer dribbles, tried first, where no opponent gets near the ball before
// the dribbler: the short one makes about 0.6 m a cycle, these nearly a run.
constexpr double LONG_DRIBBLES[] = {14, 10};
constexpr int DRIBBLE_LEAD = 3;  // cycles the dribbler must be ahead of every opponent
// A safe pass: the receiver gets the ball this many cycles before the first
// opponent could (the reach model ignores turning), no more than SAFE_BACK
// behind the ball.
constexpr double SAFE_POWERS[] = {100, 75, 50};
constexpr int SAFE_LEAD = 3;
constexpr double SAFE_BACK = 5;

// Offers every candidate direction of the rings (relative to the body, around
// base) to judge: ring after ring, the + side then the - side, skipping the
// directions the neck cannot bring into view. judge.candidate(d) and, after
// both sides of a ring, judge.ring_done() end the search by returning true.
template <class Judge>
void ring_search(MemPlayer& me, double base, const Ring* rings, Judge& judge)
{
    for (const Ring* r = rings; r->from != END; ++r) {
        for (int s : SIGNS)
            for (double a = r->from; a <= r->to; a += r->step) {
                double d = normalize_angle(s * a + base);
                if (!me.in_sight_dir(d, 5)) continue;
                if (judge.candidate(d)) return;
            }
        if (judge.ring_done()) return;
    }
}

// The target's direction relative to the body.
double base_dir(MemPlayer& me, const Vector& target)
{
    return normalize_angle(vec_dir(target - me.world.self.pos) - me.world.self.angle_body);
}

// The what-if kick starts from the own position and the ball's position and
// motion; without all three its prediction means nothing, and the search is
// left to the fallback.
bool can_predict_kick(const MemPlayer& me)
{
    return me.world.self.known_pos() && me.world.ball.known_pos() && me.world.ball.known_vel();
}

// The kicked ball advances at least 1 m and stays clear of the field's ends
// and touch lines.
bool goes_forward(const Ball& r, const Vector& ball)
{
    return r.pos.x >= ball.x + 1 && std::fabs(r.pos.x) < 47.5 && std::fabs(r.pos.y) < 29;
}

// The kicked ball advances at least 1 m and does not move towards the middle.
bool goes_wide(const Ball& r, const Vector& ball)
{
    return r.pos.x >= ball.x + 1 && std::fabs(ball.y) <= std::fabs(r.pos.y);
}

// The direction whose kicked ball the opponents need the most cycles for.
// A candidate that no opponent reaches ends the search (free_ball) as the
// best direction.
struct KeepAway {
    MemPlayer& me;
    double power;
    bool (*accept)(const Ball&, const Vector&);
    double best_dir = 0;
    int best_o = -1;
    bool free_ball = false;

    bool candidate(double d)
    {
        Ball r = me.world.test_kick(power, d);
        if (!accept(r, me.ball_pos)) return false;
        int o;
        if (me.BallPlayerTo(r, me.world.opponents, 11, o) == -1) {
            free_ball = true;
            best_dir = d;
            return true;
        }
        if (o > best_o) {
            best_o = o;
            best_dir = d;
        }
        return false;
    }
    bool found() const { return best_o >= 0; }
};

// StrongForward: after each ring, kick the best direction so far when a
// teammate gets that ball at least two cycles before the first opponent.
struct ForwardSearch {
    KeepAway k;
    bool kick = false;

    bool candidate(double d) { return k.candidate(d); }
    bool ring_done()
    {
        if (!k.found()) return false;
        Ball r = k.me.world.test_kick(k.power, k.best_dir);
        int m;
        if (k.me.BallPlayerTo(r, k.me.world.teammates, 10, m) != -1 && k.best_o - 1 > m) kick = true;
        return kick;
    }
};

// StrongClear: after each ring, kick the best direction so far when the
// opponents need more than 10 cycles for it.
struct ClearSearch {
    KeepAway k;
    bool kick = false;

    bool candidate(double d) { return k.candidate(d); }
    bool ring_done()
    {
        kick = k.found() && k.best_o > 10;
        return kick;
    }
};

// StrongKick's scan: the best direction after the whole scan.
struct ScanSearch {
    KeepAway k;

    bool candidate(double d) { return k.candidate(d); }
    bool ring_done() { return false; }
};

// Cycles the teammate who first reaches the kicked ball r needs, when r makes
// a through pass: it advances and stays in play, that teammate needs at least
// MIN_PASS_STEPS (and is onside when asked), the ball is then well inside the
// field, and no opponent reaches it at all. NO_PASS otherwise.
int through_pass_steps(MemPlayer& me, const Ball& r, bool offside_test)
{
    if (!goes_forward(r, me.ball_pos)) return NO_PASS;
    int m;
    int k = me.BallPlayerTo(r, me.world.teammates, 10, m);
    if (k == -1 || m < MIN_PASS_STEPS) return NO_PASS;
    if (offside_test && !(me.offside_x >= me.world.teammates[k].pos.x)) return NO_PASS;
    Vector at = me.nStepPos(r, m);
    if (!(std::fabs(at.x) < PASS_AREA_X && std::fabs(at.y) < PASS_AREA_Y)) return NO_PASS;
    int o;
    if (me.BallPlayerTo(r, me.world.opponents, 11, o) != -1) return NO_PASS;
    if (!(m < o)) return NO_PASS;  // o is the horizon here
    return m;
}

// StrongPass2 and ZelvaroDribble: the (power, direction) whose pass the
// receiving teammate gets in the fewest cycles; earlier candidates win ties.
struct PassSearch {
    MemPlayer& me;
    const double* powers;
    int n_powers;
    bool offside_test;
    int min = NO_PASS;
    double best_power = 0;
    double best_dir = 0;

    bool candidate(double d)
    {
        for (int i = 0; i < n_powers; ++i) {
            int m = through_pass_steps(me, me.world.test_kick2(powers[i], d, 1), offside_test);
            if (m < min) {
                min = m;
                best_power = powers[i];
                best_dir = d;
            }
        }
        return false;
    }
    bool ring_done() { return false; }
    bool found() const { return min < NO_PASS; }
};

// A player's top speed: the known type's for a team-mate whose number and
// type are known, else the speed limit.
double runner_speed(const MemPlayer& me, const Player& p, bool mate)
{
    if (mate && p.known_unum() && p.unum >= 1 && p.unum <= 11) {
        const PlayerType* t = player_types.find(me.world.mate_type[p.unum]);
        if (t != nullptr) return top_speed(*t);
    }
    return sp->player_speed_max;
}

// Cycles until the first of players can have the ball r, each with a head
// start of `reach` metres; who is its slot, -1 when nobody gets it below
// the horizon (which is returned then). The cycle-by-cycle reach test alone
// lets a player who misses a fast ball by a few centimetres fall behind it
// until it slows down.
int first_reach(const MemPlayer& me, const Ball& r, bool mates, double reach, int horizon, int& who)
{
    const Player* players = mates ? me.world.teammates : me.world.opponents;
    int count = mates ? 10 : 11;
    who = -1;
    int best = horizon;
    for (int k = 0; k < count; ++k) {
        const Player& p = players[k];
        if (!p.known_pos()) continue;
        int n = reach_steps(p.pos, runner_speed(me, p, mates), reach, r, best);
        if (n < best) {
            best = n;
            who = k;
        }
    }
    return best;
}

// Whether the kicked ball r is still within the kicker's reach after the
// kick's cycle, the kicker drifting on with its own motion.
bool stays_with_kicker(const MemPlayer& me, const Ball& r)
{
    return vec_length(r.pos - (me.my_pos + me.my_vel)) <= sp->kickable_area;
}

// SafePass: the (power, direction) whose ball a team-mate meets furthest
// forward, well before any opponent, onside and inside the field. An
// opponent counts as at the ball once it is within its kickable area.
struct SafeSearch {
    MemPlayer& me;
    double best_x = -1e9;
    double best_power = 0;
    double best_dir = 0;

    bool candidate(double d)
    {
        for (double power : SAFE_POWERS) {
            Ball r = me.world.test_kick2(power, d, 1);
            // A kick that leaves the ball at the kicker's feet passes to
            // nobody: the kicker would only play it again next cycle.
            if (me.newer_kicks && stays_with_kicker(me, r)) continue;
            int k, o;
            int m = first_reach(me, r, true, 0, NO_PASS, k);
            if (k == -1 || me.world.teammates[k].pos.x > me.offside_x) continue;
            Vector at = me.nStepPos(r, m);
            if (!(std::fabs(at.x) < PASS_AREA_X && std::fabs(at.y) < PASS_AREA_Y)) continue;
            if (at.x < me.ball_pos.x - SAFE_BACK || at.x <= best_x) continue;
            // Only whether some opponent is there within the lead matters.
            int lead = m + SAFE_LEAD;
            if (first_reach(me, r, false, sp->kickable_area, lead, o) < lead) continue;
            best_x = at.x;
            best_power = power;
            best_dir = d;
        }
        return false;
    }
    bool ring_done() { return false; }
    bool found() const { return best_x > -1e9; }
};

// No opponent in the 30 m long, 30 degree wide cone in front of the ball
// towards the opponent goal. The same for every candidate, so it is asked
// once before a pass search.
bool forward_cone_empty(MemPlayer& me)
{
    const Vector& b = me.ball_pos;
    return me.get_included_opponent_num(b, b + polar2vector(30, 15), b + polar2vector(30, -15)) == 0;
}

// Runs a pass search over the rings; false when no pass can be found.
bool find_pass(MemPlayer& me, const Vector& target, const Ring* rings, PassSearch& s)
{
    if (!can_predict_kick(me) || !forward_cone_empty(me)) return false;
    ring_search(me, base_dir(me, target), rings, s);
    return s.found();
}

// Where a clearance goes when its search found nothing: near the own goal
// and wide, out over the own goal line on the ball's side; in the middle,
// far forward on the ball's side; out wide, straight up the wing. Each first
// choice gives way when an opponent stands close to its lane.
Vector clear_target(MemPlayer& me)
{
    const Vector& b = me.ball_pos;
    double s = b.y >= 0 ? 1 : -1;
    Vector far_forward(52.5, b.y + s * 20);
    Vector up_the_wing(b.x + 50, b.y + s * 2.5);
    if (std::fabs(b.y) > 20 && b.x < -35) {
        Vector corner(-52.5, s * 34);
        return me.pass_dir(corner) < 10 ? far_forward : corner;
    }
    if (std::fabs(b.y) < 26.6) return me.pass_dir(far_forward) < 10 ? up_the_wing : far_forward;
    return me.pass_dir(up_the_wing) < 5 ? far_forward : up_the_wing;
}

// Where StrongKick sends the ball without a scan result: in front of the
// goal from the attacking third, else to the far wing.
Vector switch_target(MemPlayer& me)
{
    if (me.ball_pos.x >= 25) return Vector(36, 0);
    switch (me.w_side()) {
    case 0: return Vector(52.5, -32);
    case 2: return Vector(52.5, 32);
    default: return Vector(52.5, 0);
    }
}

void say_miss(const MemPlayer& me, const char* what)
{
    printf("%d:%d:%s\n", me.world.time, me.world.unum, what);
}

}  // namespace

bool MemPlayer::StrongForward(const Vector& target, double power)
{
    if (power < MIN_STRONG_POWER) {
        say_miss(*this, "strong forward miss");
        return StrongKick();
    }
    if (!can_predict_kick(*this)) return StrongKick();
    // The newer play carries the ball on while nobody can get near it.
    if (newer_kicks && long_dribble()) return true;
    ForwardSearch s{{*this, power, goes_forward}};
    ring_search(*this, base_dir(*this, target), FORWARD_RINGS, s);
    // The newer play keeps the ball with a safe pass rather than kick it
    // blindly away.
    if (!s.kick) return (newer_kicks && SafePass(target)) || StrongKick();
    effector.set(CMD_KICK, power, s.k.best_dir);
    return true;
}

bool MemPlayer::StrongPass2(const Vector& target, double power)
{
    if (power < MIN_STRONG_POWER) {
        say_miss(*this, "strong pass miss");
        return StrongKick();
    }
    PassSearch s{*this, &power, 1, true};
    if (!find_pass(*this, target, PASS_RINGS, s)) return ZelvaroDribble(target, FULL_POWER);
    effector.set(CMD_KICK, s.best_power, s.best_dir);
    return true;
}

bool MemPlayer::ZelvaroDribble(const Vector& target, double)
{
    // The pass is soft and its power is searched; the power asked for does
    // not enter.
    PassSearch s{*this, SOFT_POWERS, static_cast<int>(sizeof SOFT_POWERS / sizeof SOFT_POWERS[0]), false};
    if (!find_pass(*this, target, DRIBBLE_RINGS, s)) return dribble_to(target);
    effector.set(CMD_KICK, s.best_power, s.best_dir);
    return true;
}

bool MemPlayer::StrongClear(const Vector& target, double power)
{
    if (power < MIN_STRONG_POWER) return StrongKick();
    if (can_predict_kick(*this)) {
        ClearSearch s{{*this, power, goes_wide}};
        ring_search(*this, base_dir(*this, target), CLEAR_RINGS, s);
        if (s.kick) {
            effector.set(CMD_KICK, power, s.k.best_dir);
            return true;
        }
    }
    return normal_kick(clear_target(*this), sp->ball_speed_max, KickType::Full);
}

bool MemPlayer::keep_away_kick(const Vector& target, double power)
{
    if (!can_predict_kick(*this)) return false;
    ScanSearch s{{*this, power, goes_forward}};
    ring_search(*this, base_dir(*this, target), CLEAR_RINGS, s);
    if (!s.k.free_ball && !s.k.found()) return false;
    effector.set(CMD_KICK, power, s.k.best_dir);
    return true;
}

bool MemPlayer::StrongKick()
{
    if (can_predict_kick(*this)) {
        ScanSearch s{{*this, FULL_POWER, goes_forward}};
        ring_search(*this, 0, SCAN_RINGS, s);
        if (!s.k.free_ball && s.k.found()) {
            effector.set(CMD_KICK, FULL_POWER, s.k.best_dir);
            return true;
        }
    }
    return normal_kick(switch_target(*this), sp->ball_speed_max, KickType::Full);
}

bool MemPlayer::long_dribble()
{
    Vector point;
    double speed;
    for (double d : LONG_DRIBBLES) {
        dribble_to_forward(point, speed, d);
        if (clear_dribble(point, speed)) return multi_kick(point, speed);
    }
    return false;
}

bool MemPlayer::dribble_to(const Vector& target)
{
    if (long_dribble()) return true;
    // Hemmed in: a safe pass keeps the ball where a short dribble would run
    // into the opponents.
    if (SafePass(target)) return true;
    Vector point;
    double speed;
    dribble_to_forward(point, speed, DRIBBLE_DIST);
    return multi_kick(point, speed);
}

bool MemPlayer::SafePass(const Vector& target)
{
    if (!can_predict_kick(*this)) return false;
    SafeSearch s{*this};
    ring_search(*this, base_dir(*this, target), SAFE_RINGS, s);
    if (!s.found()) return false;
    effector.set(CMD_KICK, s.best_power, s.best_dir);
    return true;
}

bool MemPlayer::clear_dribble(const Vector& point, double speed)
{
    if (!world.self.known_pos() || vec_length(point - world.self.pos) < DRIBBLE_DIST) return false;
    if (std::fabs(point.x) > 47.5 || std::fabs(point.y) > 32) return false;
    Ball b = world.ball;
    b.pos = ball_pos;
    b.vel = polar2vector(speed, vec_dir(point - ball_pos));
    int o = 0;
    if (BallPlayerTo(b, world.opponents, 11, o) == -1) return true;
    return nStep(world.self, b) + DRIBBLE_LEAD < o;
}

void MemPlayer::dribble_to_forward(Vector& point, double& speed, double dist)
{
    // Facing away from the opponent goal, only a short push: the body must
    // turn before it can follow a long one.
    double d = std::fabs(my_dir) >= 45 ? 2 : dist;
    // Along a touch line, turn 10 degrees back into the field.
    double a = 0;
    if (std::fabs(world.self.pos.y) >= 33) {
        a = is_rightside() ? -10 : 10;
    } else if (world.self.pos.x > 0) {
        // In the other half, head for the goal (up to 30 degrees off the
        // straight line): along the wing the dribble never gets within
        // shooting range before the corner.
        a = vec_dir(Vector(52.5, 0) - world.self.pos);
        if (a > 30) a = 30;
        if (a < -30) a = -30;
    }
    point = world.self.pos + polar2vector(d, a);
    speed = std::fmin(speed_from_dist(d, 0.5), sp->ball_speed_max);
}
