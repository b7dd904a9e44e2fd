#ifndef TESTS_SUPPORT_SERVER_CYCLE_H
#define TESTS_SUPPORT_SERVER_CYCLE_H

#include <cmath>

#include "agent/socceragent.h"

// A noiseless server cycle: the booked command takes effect as the world
// model predicts it (the effector clamps and predicts), then the body and
// the ball move one cycle as on a body-sense message. The body sensor's
// part (the new velocity, stamina) is what the server would report.
inline void server_cycle(SoccerAgent& a)
{
    a.effector.execute();
    WorldModel& w = a.world;
    Self& s = w.self;
    // The world model's advance moves the body by the velocity the cycle
    // started with plus the dash; the sensor then reports it decayed.
    Vector moved = s.vel + s.accel;
    double speed = vec_length(moved);
    if (speed > sp->player_speed_max) moved = moved * (sp->player_speed_max / speed);
    ++w.time;
    a.step();
    s.vel = moved * s.decay;
    // Stamina stays far above the effort and recovery thresholds in these
    // chases, so only its recovery is reported.
    w.stamina = std::fmin(sp->stamina_max, w.stamina + w.recovery * sp->stamina_inc_max);
    // The noise terms widen the error boxes; a noiseless server keeps exact
    // centres, and boxes left wide would shift the next predictions.
    s.pos_err = s.vel_err = w.ball.pos_err = w.ball.vel_err = Vector(0, 0);
    s.angle_body_err = 0;
    w.reset();
    a.effector.reset();
}

#endif
