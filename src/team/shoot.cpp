// In the attacking third with the ball at the feet: shoot, cross into the
// goal area, dribble past the last defender or kick forward.
#include <cmath>
#include <initializer_list>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/utility.h"

namespace {

constexpr double GOAL_X = 52.5;
constexpr double POST_Y = 7.01;
constexpr Vector P1(GOAL_X, -POST_Y);
constexpr Vector P2(GOAL_X, POST_Y);
constexpr double INNER_POST_Y = 5.51;
// The ball's and the kick's noise spread a shot wider with its length: past
// 15 m the inner target keeps 0.1 m from the post per metre to the goal, up to 3 m.
constexpr double POST_MARGIN_PER_M = 0.1;
constexpr double POST_MARGIN_MAX = 3.0;
constexpr double NEAR_POST_Y = 6.01;
constexpr double CROSS_X = 36;
constexpr double CROSS_Y = 9;
constexpr Vector CROSS_ZONE(41.5, 0);
constexpr double CROSS_ZONE_R2 = 83.9056;  // 9.16 m
constexpr Vector FORWARD_KICK(35, 0);
constexpr double PUSH_END_SPEED = 0.5;  // of the ball reaching FORWARD_KICK
// Within this of FORWARD_KICK the push only turns the ball aside, and the
// carrier spends cycles running after it.
constexpr double SHORT_PUSH = 5;
constexpr double LANE_CONE = 1.5;  // tan² of the half-angle around the shot line

double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }

// Cycles beyond which a shot is taken as stopping short of the line.
constexpr int SHOT_HORIZON = 40;

// Whether a shot at target, at speed, crosses the goal line before any
// known opponent could reach it: the goalkeeper within its catch reach,
// the others within their kickable area. The opponents are taken to run at
// once at top speed; the cycles they need to see the shot and turn stand
// for those the shooter may need to set the ball up.
bool shot_gets_through(MemPlayer& me, const Vector& target, double speed)
{
    Ball b = me.world.ball;
    b.pos = me.ball_pos;
    b.vel = polar2vector(speed, vec_dir(target - b.pos));
    b.decay = sp->ball_decay;
    int n = 0;
    for (Vector p = b.pos, v = b.vel; p.x < GOAL_X; p = p + v, v = v * b.decay)
        if (++n > SHOT_HORIZON) return false;
    const double catch_reach = std::hypot(sp->catchable_area_l, sp->catchable_area_w / 2);
    for (int i = 0; i < 11; ++i) {
        const Player& o = me.world.opponents[i];
        if (!o.known_pos()) continue;
        double reach = i == me.world.goalie_index ? catch_reach : sp->kickable_area;
        if (reach_steps(o.pos, sp->player_speed_max, reach, b, n) < n) return false;
    }
    return true;
}

// Foot of the perpendicular from o onto the line from s through g, by
// projection: unlike the slope form it needs no special case for a level
// line (s.y == g.y), where the inverse slope is infinite. s.x != g.x here.
Vector foot_on_line(const Vector& s, const Vector& g, const Vector& o)
{
    Vector u = g - s;
    return s + u * (dot(o - s, u) / dot(u, u));
}

// Whether some known opponent lies outside the double cone around the shot
// line from the own position to the goal post on the own side. One such
// opponent is enough.
bool open_shot_lane(MemPlayer& me)
{
    const Vector& s = me.world.self.pos;
    Vector g(GOAL_X, me.my_pos.y < 0 ? -7 : 7);
    for (const Player& o : me.world.opponents) {
        if (!o.known_pos()) continue;
        // On the goal line itself the lane has no direction; a fixed point
        // in front of the goal stands in for the foot.
        Vector f = s.x == GOAL_X ? Vector(42, 0) : foot_on_line(s, g, o.pos);
        if (LANE_CONE * dist2(f, s) <= dist2(f, o.pos)) return true;
    }
    return false;
}

// Whether a teammate waits in front of the goal for a cross: seen there, or
// with its formation target in the cross zone (the slot index is read as a
// role number, so slot 0 reads the agent's own target).
bool cross_receiver(MemPlayer& me)
{
    for (int i = 0; i < 10; ++i) {
        const Player& t = me.world.teammates[i];
        if (!t.known_pos()) continue;
        if (t.pos.x > CROSS_X && std::fabs(t.pos.y) < 20) return true;
        if (dist2(me.position(i), CROSS_ZONE) <= CROSS_ZONE_R2) return true;
    }
    return false;
}

// The one-on-one dribble: a short kick ahead of the carrier towards the goal.
bool dribble_on(MemPlayer& me)
{
    Vector t;
    double speed;
    me.dribble_target(t, speed);
    return me.multi_kick(t, speed);
}

// Direction (degrees) from p to `to`.
double dir_from(const Vector& p, const Vector& to) { return vec_dir(to - p); }

}  // namespace

double MemPlayer::inner_post_y()
{
    double margin = POST_MARGIN_PER_M * std::sqrt(dist2(my_pos, Vector(GOAL_X, 0)));
    return POST_Y - std::fmin(std::fmax(margin, POST_Y - INNER_POST_Y), POST_MARGIN_MAX);
}

Vector MemPlayer::random_shoot_target()
{
    return Vector(GOAL_X, my_pos.y > 0 ? -inner_post_y() : inner_post_y());
}

Vector MemPlayer::shoot_target()
{
    if (my_pos.x >= 47) {
        if (std::fabs(my_pos.y) < POST_Y) return Vector(GOAL_X, my_pos.y);
        return Vector(GOAL_X, dist2(P1, my_pos) < dist2(P2, my_pos) ? -NEAR_POST_Y : NEAR_POST_Y);
    }
    Vector far_side = random_shoot_target();
    const double inner = inner_post_y();
    Vector near_side(GOAL_X, my_pos.y > 0 ? inner : -inner);

    int gi = world.goalie_index;
    if (gi >= 0 && gi < 11 && world.opponents[gi].known_pos()) {
        double a_k = dir_from(my_pos, world.opponents[gi].pos);
        double g1 = std::fabs(normalize_angle(a_k - dir_from(my_pos, P1)));
        double g2 = std::fabs(normalize_angle(a_k - dir_from(my_pos, P2)));
        // Away from the goalkeeper: to the post it is angularly farther from.
        if (std::fabs(g1 - g2) >= 5) return Vector(GOAL_X, g2 < g1 ? -inner : inner);
    }
    if (std::fabs(my_pos.y) < POST_Y) return far_side;
    if (!world.ball.known_vel()) return far_side;
    // The target lies ahead (x < 47 here), within 90 degrees of +x, so the
    // plain difference is at most 20 exactly when the normalised one is.
    bool rolling_far = std::fabs(vec_dir(ball_vel) - dir_from(my_pos, far_side)) <= 20;
    return rolling_far ? near_side : far_side;
}

bool MemPlayer::kick_to_forward(const Vector& target)
{
    // As fast as one kick can send the ball: asking for more makes every kick
    // fail and the player only turns the ball round its feet.
    return multi_kick(target, max_kick_speed());
}

bool MemPlayer::shoot(const Vector& target)
{
    // A ball rolling towards the goal gives a shot faster than a kick from
    // rest: two cycles sooner over the 25 m of a typical shot.
    if (newer_kicks) {
        double s = one_kick_speed(target);
        if (s > max_kick_speed() && normal_kick(target, s, KickType::Normal)) return true;
    }
    return kick_to_forward(target);
}

bool MemPlayer::clear_shot()
{
    Vector first = shoot_target();
    Vector other(GOAL_X, first.y > 0 ? -inner_post_y() : inner_post_y());
    for (const Vector& t : {first, other})
        if (shot_gets_through(*this, t, max_kick_speed())) return shoot(t);
    // No shot gets through from here: nearer the goal one may.
    return long_dribble();
}

bool MemPlayer::shoot_or_centering()
{
    if (newer_kicks && clear_shot()) return true;
    if (open_shot_lane(*this)) return shoot(shoot_target());
    if (offside_x > world.ball.pos.x && cross_receiver(*this))
        return kick_to_forward(Vector(CROSS_X, my_pos.y > 0 ? CROSS_Y : -CROSS_Y));
    if (my_pos.x >= CROSS_X && std::fabs(my_pos.y) <= 15.16) return shoot(shoot_target());
    if (one_on_one()) return dribble_on(*this);
    // Nothing better: a push towards the penalty spot, where the ball comes
    // to rest for the next touch; at full speed it would roll on over the
    // goal line and give a goal kick away. In the newer play a ball already
    // there is carried on towards the goal, into the area where it is shot.
    if (newer_kicks && dist2(ball_pos, FORWARD_KICK) < SHORT_PUSH * SHORT_PUSH) return dribble_on(*this);
    return multi_kick(FORWARD_KICK, rest_speed(FORWARD_KICK, PUSH_END_SPEED));
}

void MemPlayer::dribble_target(Vector& target, double& speed)
{
    double y = world.self.pos.y;
    Vector g(GOAL_X, y < -POST_Y ? -POST_Y : y >= POST_Y ? POST_Y : 0);
    // Where the agent will be in about two cycles, pushed towards the goal.
    Vector q = my_pos + my_vel * 1.56 + polar2vector(1.44, dir_from(my_pos, g));
    target = q + polar2vector(0.735, dir_from(my_pos, q));
    // The start speed that covers the distance in three cycles of a 0.96
    // decay, slowed by three more such cycles.
    speed = std::sqrt(dist2(target, ball_pos)) / 2.8816 * 0.884736;
}
