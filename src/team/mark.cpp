// The two defensive movements built on the formation: marking the nearest
// opponent and the last defender's delaying run.
#include <cmath>
#include <cstdio>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "team/position.h"
#include "world/utility.h"

namespace {

const Vector OWN_GOAL(-52.5, 0);

// Whether a team-mate stands nearer to p than the agent: p is that one's to
// cover. (Any team-mate seen at all would make the agent give up marking
// whenever it sees a team-mate, that is almost always.)
bool covered(MemPlayer& me, const Vector& p)
{
    int k = me.ClosestPlayerTo(p, me.world.teammates, 10);
    return k != -1 && dist2(me.world.teammates[k].pos, p) < dist2(me.my_pos, p);
}

// The distance test of marking: the opponent must be nearer to the agent
// than to the ball. One nearer to the ball is the ball's business, for the
// chasers; marking is for those the marker reaches first, the receivers of
// the next pass. An unknown ball lies at the far marker and always passes.
bool nearer_than_ball(const MemPlayer& me, const Vector& opp)
{
    return dist2(opp, me.my_pos) < dist2(opp, me.ball_pos);
}

enum class Deep { GoOn, GiveUp, Mark };

// Deep in the own half the danger is an opponent at least as near the own
// goal as the agent: a team-mate nearer to it takes it (and the agent keeps
// its place); an uncovered one makes the agent mark its nearest opponent t.
Deep deep_defence(MemPlayer& me, const Vector& t)
{
    double own = dist2(OWN_GOAL, me.my_pos);
    for (const Player& o : me.world.opponents) {
        if (!o.known_pos() || own < dist2(OWN_GOAL, o.pos)) continue;
        if (covered(me, o.pos)) return Deep::GiveUp;
        if (nearer_than_ball(me, t)) {
            printf("%d:%d:best mark\n", me.world.time, me.world.unum);
            return Deep::Mark;
        }
    }
    return Deep::GoOn;
}

// Strictly inside the box spanned by the corners a (lower left) and b.
bool inside(const Vector& p, const Vector& a, const Vector& b)
{
    return a.x < p.x && p.x < b.x && a.y < p.y && p.y < b.y;
}

}  // namespace

bool MemPlayer::is_mark_on_restart(int k)
{
    if (k < 0 || k >= 11) return false;
    switch (world.play_mode) {
    case PM_BeforeKickOff:
    case PM_Goal_L:
    case PM_Goal_R: return false;
    case PM_GoalKick_L:
    case PM_GoalKick_R: return true;
    default: break;
    }
    int s = restart_side(world.play_mode);
    if (s == 0 || s == side) return true;
    // The kicker of the other team's restart is left alone; without a ball
    // estimate there is no telling who it is.
    if (!world.ball.known_pos()) return true;
    return k != ClosestPlayerTo(world.ball.pos, world.opponents, 11);
}

bool MemPlayer::mark(const Vector& base)
{
    const int u = role;
    if (u < 1 || u > Position::MAX_ROLES) return false;
    int t = ClosestPlayerTo(my_pos, world.opponents, 11);
    if (t == -1 || !is_mark_on_restart(t)) return false;
    const Vector& tp = world.opponents[t].pos;
    const int n = position_n();

    Deep deep = my_pos.x < -30 ? deep_defence(*this, tp) : Deep::GoOn;
    if (deep == Deep::GiveUp) return false;
    if (deep == Deep::GoOn) {
        bool in_zone = inside(tp, base + Position::Left[n][u], base + Position::Right[n][u]);
        if (!in_zone && !(tp.x < -35)) return false;
        if (covered(*this, tp) || !nearer_than_ball(*this, tp)) return false;
    }
    return mark_to(world.opponents[t], dash_power(40, my_pos.x < -30 ? 100 : 85));
}

bool MemPlayer::mark_to(const Player& o, double power)
{
    Vector v = o.known_vel() ? o.vel : Vector(0, 0);
    Vector next = o.pos + v;
    double heading = o.known_angle_body() ? o.angle_body : vec_dir(v);
    Vector full_dash = polar2vector(sp->maxpower * sp->dash_power_rate, heading);

    if (vec_length(o.pos - my_pos) < sp->visible_distance) {
        // Close to the opponent: a fine view of the play around it.
        change_view(NARROW);
        effector.look = LOOK_BALL;
    }

    // The marking point lies between the opponent and where the ball will
    // be; without a ball estimate, between the opponent and the own goal.
    Vector ball_next = world.ball.known_pos() ? ball_pos + ball_vel : OWN_GOAL;
    Vector m = next + polar2vector(sp->visible_distance * 0.5, vec_dir(ball_next - next));
    if (m.x < -10) {
        // Towards the own goal and the middle of the field.
        double k = (sp->visible_distance - sp->player_speed_max) / std::sqrt(2.0);
        m.x -= k;
        m.y += m.y < 0 ? k : -k;
    }

    if (vec_length(m - my_pos) < sp->visible_distance * 0.25) {
        // At the point: face where the opponent would be after a full dash.
        effector.set(CMD_TURN, turn_dir0(normalize_angle(vec_dir(m + full_dash - my_pos) - my_dir)));
    } else {
        dash_to(m, power);
    }
    return true;
}

bool MemPlayer::delay()
{
    if (!is_bottom_teammate(my_pos)) return false;
    int steps = 0;
    int k = BallPlayerTo(world.ball, world.opponents, 11, steps);
    if (k == -1) return false;
    const Vector& attacker = world.opponents[k].pos;
    if (dist2(OWN_GOAL, my_pos) < dist2(OWN_GOAL, attacker)) return false;
    if (nStep(world.self, world.ball) <= steps) return false;

    Vector target;
    if (std::fabs(my_pos.y) < std::fabs(attacker.y) && ball_pos.x - sp->ball_speed_max < my_pos.x)
        target = my_pos - Vector(10, 0);  // fall back towards the own goal line
    else
        target = ball_pos + polar2vector(3, vec_dir(OWN_GOAL - ball_pos));  // between ball and goal
    return dash_to(target, ball_vel, dash_power(35, 100));
}
