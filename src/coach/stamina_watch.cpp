// The server takes a dash's power from stamina (twice the power of a dash
// backwards), then recovers stamina by recovery x stamina_inc_max, no more
// than the capacity left, which it spends; effort and recovery fall when
// stamina is low. The coach sees neither stamina nor the commands, only each
// player's velocity every cycle: the change of velocity tells the dash.
#include "coach/stamina_watch.h"

#include <algorithm>
#include <cmath>

#include "param/serverparam.h"

void rest(StaminaEstimate& e, const PlayerType& t)
{
    e.stamina = sp->stamina_max;
    e.effort = t.effort_max;
    e.recovery = 1;
    e.capacity = sp->stamina_capacity;
    e.lowest_stamina = e.stamina;
    e.spent_capacity = 0;
    e.cycles = 0;
}

double dash_cost(const PlayerType& t, double effort, const Vector& vel_before, const Vector& vel_after,
                 double body_dir)
{
    if (t.player_decay <= 0 || t.dash_power_rate <= 0 || effort <= 0) return 0;
    // The body moved by the velocity before the decay.
    Vector moved = vel_after / t.player_decay;
    Vector accel = moved - vel_before;
    double along = accel.x * std::cos(body_dir * M_PI / 180) + accel.y * std::sin(body_dir * M_PI / 180);
    // The server's movement noise is at most player_rand of the speed.
    double noise = sp->player_rand * vec_length(moved);
    if (std::fabs(along) <= noise) return 0;
    double power = along > 0 ? along / (t.dash_power_rate * effort)
                             : -along / (t.dash_power_rate * effort * sp->back_dash_rate);
    // More than a full dash gives: a collision, not a dash.
    if (power > sp->maxpower * 1.2) return 0;
    power = std::min(power, sp->maxpower);
    return along > 0 ? power : 2 * power;
}

void step(StaminaEstimate& e, const PlayerType& t, double cost)
{
    e.stamina = std::max(0.0, e.stamina - std::min(cost, e.stamina + t.extra_stamina));
    if (e.stamina <= sp->recover_dec_thr * sp->stamina_max)
        e.recovery = std::max(sp->recover_min, e.recovery - sp->recover_dec);
    if (e.stamina <= sp->effort_dec_thr * sp->stamina_max)
        e.effort = std::max(t.effort_min, e.effort - sp->effort_dec);
    if (e.stamina >= sp->effort_inc_thr * sp->stamina_max)
        e.effort = std::min(t.effort_max, e.effort + sp->effort_inc);
    double inc = std::min(e.recovery * t.stamina_inc_max, sp->stamina_max - e.stamina);
    if (e.capacity >= 0) inc = std::min(inc, e.capacity);
    e.stamina = std::min(sp->stamina_max, e.stamina + inc);
    if (e.capacity >= 0) e.capacity = std::max(0.0, e.capacity - inc);
    e.spent_capacity += inc;
    ++e.cycles;
    e.lowest_stamina = std::min(e.lowest_stamina, e.stamina);
}

void observe(StaminaEstimate& e, const PlayerType& t, const Vector& vel, double body_dir)
{
    double cost = e.seen ? dash_cost(t, e.effort, e.last_vel, vel, body_dir) : 0;
    step(e, t, cost);
    e.last_vel = vel;
    e.seen = true;
}
