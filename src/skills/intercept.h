#ifndef SKILLS_INTERCEPT_H
#define SKILLS_INTERCEPT_H

#include "param/playertype.h"
#include "world/vector.h"

class WorldModel;
class MovableObject;

// The longest look ahead of the interception table, in cycles: a ball that
// nobody reaches within it is nobody's.
constexpr int INTERCEPT_HORIZON = 50;
// The cycle count of a player that does not reach the ball within the horizon.
constexpr int INTERCEPT_NEVER = 1000;
// The share of its reach by which a runner may pass beside a point and
// still have the ball there: dashing along a line that misses by more
// needs a turn first. The table counts so, and the run to a point turns so.
constexpr double AIM_SHARE = 0.8;

// What a runner's body can do, from its type: how far dashes carry it and
// how fast it turns.
struct RunnerBody {
    double speed_max = 1;
    double accel = 0.6;  // speed a full dash adds, effort included
    double decay = 0.4;
    double inertia_moment = 5;
    double reach = 1.085;  // kickable (or catchable) distance

    // The body of a type with the server's power limits and an effort.
    static RunnerBody of(const PlayerType& type, double effort);
};

// A runner as the table sees it: where it is, how it moves and faces, how
// sure that is.
struct Runner {
    Vector pos;
    Vector vel;          // (0, 0) when not known
    double body = 0;     // absolute body direction
    bool body_known = false;
    double slack = 0;    // metres it may be nearer than its estimate
    RunnerBody body_model;
    bool goalie = false;  // catches within catchable reach inside its own penalty area
    // Dashes in any direction off the body as well, at that direction's
    // rate (dash_dir_rate), with no turn first.
    bool any_way = false;
    bool own_side = true; // a goalie of our team (its area at x < 0)
};

// Cycles the runner needs to have the ball of path (path[t] is the ball
// after t cycles, valid for t < len) within reach: turns first when the
// ball's point is off the body line, then full dashes. INTERCEPT_NEVER when
// no t < len works.
int runner_reach_cycle(const Runner& r, const Vector* path, int len, double catch_reach);

// How far short the runner falls, after t cycles, of having point within
// reach: turning first or (with any_way) dashing off the body, whichever
// gets nearer; negative where it gets there.
double runner_shortfall(const Runner& r, const Vector& point, int t, double reach);

// Who gets the ball first, computed once per cycle from the world model and
// read by every behaviour of the modern play.
struct InterceptTable {
    enum Owner { NOBODY, US, THEM };

    int time = -1;
    // The ball's free roll: path[t] after t cycles, until it leaves the
    // field or the horizon ends; a ball an opponent dribbles stays at the
    // line where its roll would leave the field.
    Vector path[INTERCEPT_HORIZON + 1];
    int path_len = 0;

    int self_cycle = INTERCEPT_NEVER;
    int mate_cycle[10];
    int opp_cycle[11];

    // Our fastest besides the agent (team-mate slot, -1 when none) and
    // theirs (opponent slot), with their cycles.
    int fastest_mate = -1;
    int mate_best = INTERCEPT_NEVER;
    int fastest_opp = -1;
    int opp_best = INTERCEPT_NEVER;

    // Who has the ball within kicking reach now, and which player (-1 for
    // the agent itself with US).
    Owner owner = NOBODY;
    int owner_slot = -1;

    // Our best cycle, the agent included.
    int our_best() const { return self_cycle < mate_best ? self_cycle : mate_best; }
    // Where the ball is after t cycles of its roll (its last point beyond the path).
    Vector ball_at(int t) const;
    // The agent's interception point.
    Vector self_point() const { return ball_at(self_cycle); }
};

// The margin an opponent gets over its estimate: its seen position's
// uncertainty and what it may have run since it was last seen.
double opponent_slack(const MovableObject& o, int unseen_count, double speed_max);

// The agent itself as a runner: its own type, effort and stamina.
Runner self_runner(const WorldModel& w, bool self_goalie);

// Every known player as the table sees it, built once from the world model
// so that other searches over ball paths (the action search with the ball)
// can ask the same runners.
struct Runners {
    Runner mate[10];
    bool mate_known[10] = {};
    Runner opp[11];
    bool opp_known[11] = {};
};
void make_runners(const WorldModel& w, Runners& out);

// Fills the table from the world model: team-mates by their known types,
// opponents as the default type (the fastest announced type's top speed
// when types are known) with their slack.
void compute_intercept_table(const WorldModel& w, bool self_goalie, InterceptTable& table);

#endif
