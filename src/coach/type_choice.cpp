// Which player type goes to which role. The forwards and the full-backs take
// the fastest types, in that order, so that the players' own rule (the
// fastest field players take the pace roles) finds nothing to swap; the wide
// midfielders need both pace and endurance, the central midfielders who run
// the whole match need endurance, the centre-backs need reach to block and
// clear and pace for the ball played behind them, and the keeper the surest
// catch (a stretched catch area makes catches in the nearer part of the
// default area uncertain, and the default type has none) and the pace to
// come out for a ball played behind the defence.
#include "coach/type_choice.h"

#include <algorithm>

#include "param/serverparam.h"

const int ROLE_CHOICE_ORDER[11] = {10, 11, 2, 5, 1, 6, 9, 3, 4, 7, 8};

namespace {

// The speed a midfielder runs at most of the time, metres a cycle.
constexpr double JOG_SPEED = 0.6;

struct Span {
    double lo = 0, hi = 0;
    double share(double v) const { return hi > lo ? (v - lo) / (hi - lo) : 0.5; }
};

// The spans of the pool's qualities, to weigh two qualities alike.
struct Spans {
    Span pace, endurance, reach, catch_sure;
};

// How good type q is for need.
double score(RoleNeed need, const TypeQualities& q, const Spans& s)
{
    switch (need) {
    case RoleNeed::Pace: return q.pace;
    case RoleNeed::PaceAndEndurance: return s.pace.share(q.pace) + s.endurance.share(q.endurance);
    case RoleNeed::Endurance: return q.endurance;
    case RoleNeed::ReachAndPace: return s.reach.share(q.reach) + s.pace.share(q.pace);
    case RoleNeed::Keeper: return s.catch_sure.share(q.catch_sure) + s.pace.share(q.pace);
    }
    return 0;
}

// Of two types as good, the one with more acceleration, then the lower id.
double tie_break(const TypeQualities& q) { return q.accel; }

bool free_type(const PlayerTypes& pool, int t, const int used[MAX_PLAYER_TYPES])
{
    return pool.find(t) != nullptr && used[t] < type_limit(pool, t);
}

void widen(Span& s, double v, bool first)
{
    if (first) s.lo = s.hi = v;
    s.lo = std::min(s.lo, v);
    s.hi = std::max(s.hi, v);
}

Spans spans(const PlayerTypes& pool)
{
    Spans s;
    bool first = true;
    for (int t = 0; t < MAX_PLAYER_TYPES; ++t) {
        const PlayerType* pt = pool.find(t);
        if (pt == nullptr) continue;
        TypeQualities q = type_qualities(*pt);
        widen(s.pace, q.pace, first);
        widen(s.endurance, q.endurance, first);
        widen(s.reach, q.reach, first);
        widen(s.catch_sure, q.catch_sure, first);
        first = false;
    }
    return s;
}

}  // namespace

TypeQualities type_qualities(const PlayerType& t)
{
    TypeQualities q;
    q.pace = top_speed(t);
    q.accel = std::min(t.dash_power_rate * sp->maxpower * t.effort_max, t.player_speed_max);
    // Holding a speed v takes a dash that makes up for what the body loses.
    double hold = t.dash_power_rate * t.effort_max > 0
                      ? JOG_SPEED * (1 - t.player_decay) / (t.dash_power_rate * t.effort_max)
                      : sp->maxpower;
    q.endurance = t.stamina_inc_max - std::min(hold, sp->maxpower);
    q.reach = t.kickable_margin + t.player_size;
    q.catch_sure = 2 - t.catchable_area_l_stretch;
    return q;
}

RoleNeed role_need(int role)
{
    switch (role) {
    case 1: return RoleNeed::Keeper;
    case 2:
    case 5:
    case 10:
    case 11: return RoleNeed::Pace;
    case 6:
    case 9: return RoleNeed::PaceAndEndurance;
    case 3:
    case 4: return RoleNeed::ReachAndPace;
    default: return RoleNeed::Endurance;
    }
}

int type_limit(const PlayerTypes& pool, int t)
{
    if (t == 0 && pool.allow_mult_default_type) return 11;
    return pool.pt_max > 0 ? pool.pt_max : 1;
}

int best_free_type(const PlayerTypes& pool, int role, const int used[MAX_PLAYER_TYPES], double pace_cap)
{
    Spans s = spans(pool);
    RoleNeed need = role_need(role);
    int best = -1;
    double best_score = 0, best_tie = 0;
    for (int t = 0; t < MAX_PLAYER_TYPES; ++t) {
        if (!free_type(pool, t, used)) continue;
        TypeQualities q = type_qualities(*pool.find(t));
        if (need != RoleNeed::Pace && q.pace > pace_cap) continue;
        double v = score(need, q, s);
        double tb = tie_break(q);
        if (best < 0 || v > best_score || (v == best_score && tb > best_tie)) {
            best = t;
            best_score = v;
            best_tie = tb;
        }
    }
    return best;
}

void choose_types(const PlayerTypes& pool, int out[12], int used[MAX_PLAYER_TYPES])
{
    for (int r = 0; r < 12; ++r) out[r] = -1;
    // The pace roles choose first, so every later role's type is no faster
    // than theirs: no cap needed.
    const double no_cap = 1e9;
    for (int role : ROLE_CHOICE_ORDER) {
        int t = best_free_type(pool, role, used, no_cap);
        out[role] = t;
        if (t >= 0) ++used[t];
    }
}
