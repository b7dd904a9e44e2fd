#ifndef COACH_TYPE_CHOICE_H
#define COACH_TYPE_CHOICE_H

#include "param/playertype.h"

// What a player type is good at, measured on its body.
struct TypeQualities {
    double pace;       // top speed, metres a cycle
    double accel;      // speed a full dash adds from rest
    double endurance;  // stamina a cycle left over while running 0.6 m a cycle
    double reach;      // kickable margin plus body radius
    double catch_sure; // length of the catch area with a certain catch, as a share of the default one
};

TypeQualities type_qualities(const PlayerType& t);

// What each role needs from its type, as one of these: the keeper a sure
// catch and pace.
enum class RoleNeed { Pace, PaceAndEndurance, Endurance, ReachAndPace, Keeper };

// The need of role r (1 the keeper, 2-5 the back four, 6-9 the midfield,
// 10-11 the forwards), and the order in which the roles choose.
RoleNeed role_need(int role);
extern const int ROLE_CHOICE_ORDER[11];

// How many players may have type t on the field: pt_max, or any number for
// the default type where the server allows it.
int type_limit(const PlayerTypes& pool, int t);

// The types of the pool for roles 1-11 (by uniform number, out[1..11]);
// out[r] is -1 where no type is left for the role. Each role in turn takes
// the best type for its need that is still free; used[t] counts the players
// already holding type t and is updated.
void choose_types(const PlayerTypes& pool, int out[12], int used[MAX_PLAYER_TYPES]);

// The best free type of the pool for role r, or -1: for a substitute. A
// type faster than pace_cap is left out for a role that does not need pace,
// so that a substitute never takes the place of the fast roles.
int best_free_type(const PlayerTypes& pool, int role, const int used[MAX_PLAYER_TYPES], double pace_cap);

#endif
