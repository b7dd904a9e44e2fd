#ifndef COACH_STAMINA_WATCH_H
#define COACH_STAMINA_WATCH_H

#include "param/playertype.h"
#include "world/vector.h"

// The stamina of one of the own players as the coach works it out from the
// global view: the dash that changed its velocity, what that dash cost, and
// the server's recovery of stamina, effort and capacity after it.
struct StaminaEstimate {
    double stamina = 0;
    double effort = 1;
    double recovery = 1;
    double capacity = -1;  // negative: no limit
    double lowest_stamina = 0;
    double spent_capacity = 0;  // capacity used since the last full recovery
    int cycles = 0;             // cycles followed since then
    bool seen = false;          // a velocity of the last cycle is known
    Vector last_vel;
};

// A rested body of type t.
void rest(StaminaEstimate& e, const PlayerType& t);

// The dash power that turns vel_before into vel_after (both as the server
// reports them, after the decay) for a body facing body_dir (degrees), and
// the stamina it cost; 0 where the change is within the movement noise or
// no dash could make it (a collision).
double dash_cost(const PlayerType& t, double effort, const Vector& vel_before, const Vector& vel_after,
                 double body_dir);

// One cycle of the server: the dash cost, then the recovery.
void step(StaminaEstimate& e, const PlayerType& t, double cost);

// One cycle seen in the global view: the velocity after it and the body's
// direction. The first view after a gap only notes the velocity.
void observe(StaminaEstimate& e, const PlayerType& t, const Vector& vel, double body_dir);

#endif
