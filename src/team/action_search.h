#ifndef TEAM_ACTION_SEARCH_H
#define TEAM_ACTION_SEARCH_H

#include "skills/intercept.h"

class WorldModel;

// The modern play's choice with the ball at the feet: a bounded search over
// passes (to the feet, led ahead or beside, through behind the last
// defender), dribbles, holding the ball and shots, each ball path checked
// against every opponent's interception as the interception table counts
// it, the safe ones scored by how much better the ball stands afterwards.

// What the search knows: the ball at the kicker's feet, the kicker, every
// known player as a runner, and what a kick can do now.
struct AttackState {
    Vector ball;
    Vector ball_vel;
    // The kicker, and where it will be next cycle (its drift).
    Runner self;
    Runners runners;
    // Cycles a team-mate may be later than its estimate says: it was seen
    // a while ago, or not at all lately.
    int mate_late[10] = {};
    // The most one kick changes the ball's velocity now (the kick rate at
    // the ball's place, capped by the server's acceleration limit).
    double max_change = 0;
    // The other team's offside line (x, own frame).
    double offside_line = 0;
    // A restart's taker may touch the ball once only: one kick, passes and
    // shots, no dribble or hold.
    bool single_kick = false;
    // Only holds: the keeper stops a ball that comes in before it clears.
    bool holds_only = false;
    // What holding the ball costs more than usual: a player who has held it
    // a while passes it on, back if need be, where a pass is safe.
    double hold_penalty = 0;
    // The carrier has held the ball long enough: from close in, a shot an
    // opponent gets to first still beats holding on, at the point the
    // opponents reach last.
    bool press_shot = false;
    // Opponents the world model no longer holds but the agent saw lately,
    // where it last saw them, with the slack of what they may have run
    // since: the kicker faces the ball, and those behind it drop out of
    // its view first.
    Runner ghost[11];
    int ghosts = 0;
};

// Where the agent last saw each opponent slot, and when: the ghosts' source.
struct OpponentMemory {
    Vector pos[11];
    int time[11] = {-1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000};

    // Notes the opponents the world model holds this cycle.
    void update(const WorldModel& w);
};

struct Action {
    enum Kind { None, Pass, Through, Dribble, Hold, Shot, Clear } kind = None;
    Vector vel;          // the ball's velocity after the (last) kick
    Vector target;       // where the ball is to be had next: receiver, dribbler or goal
    int receiver = -1;   // team-mate slot of a pass
    int kicks = 1;       // 1, or 2 when the ball is first put in front of the body
    int cycle = 0;       // cycles until the receiver, the dribbler or the goal line has it
    int lead = 0;        // cycles before any opponent could (capped)
    double score = -1e9;
};

// The action's name, for the trace.
const char* action_name(Action::Kind kind);

// How much the ball is worth at p for the attacking side (own frame: the
// other goal at x = 52.5): forward, central and near the goal is better.
double ball_value(const Vector& p);

// How many kicks send the ball at vel: 1 when one kick can, and the ball
// then clears the kicker's body; 2 when the first can put the ball at
// two_kick_spot, out of every opponent's way, and the second gives the
// speed; 0 when neither.
int plan_kicks(const AttackState& s, const Vector& vel);
// Where the first of two kicks puts the ball for the second to send it at vel.
Vector two_kick_spot(const AttackState& s, const Vector& vel);
// The fastest ball two kicks send along the unit direction u: the second
// from the spot, at its kick rate there.
double two_kick_speed(const AttackState& s, const Vector& u);

// The best safe action, or false when no candidate is safe (the caller
// clears then). Bounded: at most a fixed number of ball paths, no
// allocation.
bool search_actions(const AttackState& s, Action& best);

// With nothing safe: of one-kick balls (full and slower) across the way
// forward, the one that leaves the ball best, by who gets to it first and
// where: a team-mate's ball counts as its place; an opponent's, or a ball
// that rolls out for their throw-in, the worse the nearer it is to our
// goal. False when no kick is possible.
bool clear_ball(const AttackState& s, Action& best);

// The state from the agent's world model, with its offside line and, when
// given, the ghosts of its memory.
void make_attack_state(const WorldModel& w, double offside_line, AttackState& s, const OpponentMemory* memory = nullptr);

#endif
