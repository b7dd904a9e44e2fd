#include "skills/testplayer.h"

#include <cmath>

#include "param/serverparam.h"
#include "world/worldmodel.h"

double TestPlayer::accel(double power)
{
    double used = 0;
    double effective = paid_dash_power(power, stamina, &used);
    stamina -= used;
    return effective * effort * sp->dash_power_rate;
}

void TestPlayer::dash(double power)
{
    speed += accel(power);
    // Forward speed only: a backward speed is not capped.
    if (speed > sp->player_speed_max) speed = sp->player_speed_max;
    step();
    recover();
}

void TestPlayer::turn(double moment)
{
    double m = moment > sp->maxmoment ? sp->maxmoment : moment;
    if (sp->minmoment > m) m = sp->minmoment;
    // The inertia grows with how fast the body moves, whichever way: with a
    // signed speed a backward drift would shrink the divisor to zero.
    dir += m / (sp->inertia_moment * std::fabs(speed) + 1);
    step();
    recover();
}

void TestPlayer::step()
{
    dist += speed;
    speed *= sp->player_decay;
}

void TestPlayer::recover()
{
    double max = sp->stamina_max;
    if (stamina <= sp->recover_dec_thr * max && recovery > sp->recover_min) recovery -= sp->recover_dec;

    if (stamina <= sp->effort_dec_thr * max && effort > sp->effort_min) {
        effort -= sp->effort_dec;
        if (effort < sp->effort_min) effort = sp->effort_min;
    }
    // A rested body's effort is its type's highest (1 for the default).
    if (stamina >= sp->effort_inc_thr * max && effort < sp->effort_max) {
        effort += sp->effort_inc;
        if (effort > sp->effort_max) effort = sp->effort_max;
    }

    stamina += recovery * sp->stamina_inc_max;
    if (stamina > max) stamina = max;
}
