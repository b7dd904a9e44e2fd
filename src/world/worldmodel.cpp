#include "world/worldmodel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "param/serverparam.h"
#include "skills/tackle.h"
#include "world/commandinfo.h"
#include "world/utility.h"

bool ball_held_by_referee(int mode)
{
    switch (mode) {
    case PM_BeforeKickOff:
    case PM_Goal_L:
    case PM_Goal_R:
    case PM_Offside_L:
    case PM_Offside_R: return true;
    default: return false;
    }
}

namespace {

// Widens the velocity box on each side by rand times the longer of the two
// corner vectors on that side (the server's noise grows with the speed).
void widen_by_noise(Vector& vel, Vector& vel_err, double rand)
{
    double vx = vel.x, vy = vel.y, ex = vel_err.x, ey = vel_err.y;
    double q1 = vec_length(Vector(vx + ex, vy + ey));
    double q2 = vec_length(Vector(vx + ex, vy - ey));
    double q3 = vec_length(Vector(vx - ex, vy + ey));
    double q4 = vec_length(Vector(vx - ex, vy - ey));

    double upper_x = std::fmax(vx + ex + rand * q1, vx + ex + rand * q2);
    double upper_y = std::fmax(vy + ey + rand * q1, vy + ey + rand * q3);
    double lower_x = std::fmin(vx - ex - rand * q3, vx - ex - rand * q4);
    double lower_y = std::fmin(vy - ey - rand * q2, vy - ey - rand * q4);

    vel = Vector((upper_x + lower_x) / 2, (upper_y + lower_y) / 2);
    vel_err = Vector((upper_x - lower_x) / 2, (upper_y - lower_y) / 2);
}

// Noise, move by the velocity, decay: one cycle of an object nobody touches.
void plain_advance(MovableObject& o, double rand, double decay)
{
    if (!o.known_vel()) return;
    widen_by_noise(o.vel, o.vel_err, rand);
    if (o.known_pos()) {
        o.pos = o.pos + o.vel;
        o.pos_err = o.pos_err + o.vel_err;
    }
    o.vel = o.vel * decay;
    o.vel_err = o.vel_err * decay;
}

Vector scaled_to_max(Vector v, double max)
{
    double len = vec_length(v);
    if (len > max) return v * (max / len);
    return v;
}

// Effective kick power: less for a ball off the body line and farther out.
double effective_kick_power(double power, Vector d, double angle_body)
{
    return power * kick_rate(d, angle_body, 180);
}

// One cycle of the ball after a what-if kick of acceleration a.
void test_kick_cycle(Ball& b, Vector a)
{
    b.vel = scaled_to_max(b.vel + a, sp->ball_speed_max);
    b.pos = b.pos + b.vel;
    b.vel = b.vel * b.decay;
}

}  // namespace

// ---------------------------------------------------------------- Ball

void Ball::init()
{
    accel = Vector(0, 0);
    accel_err = Vector(0, 0);
    decay = sp->ball_decay;
}

void Ball::noise() { widen_by_noise(vel, vel_err, sp->ball_rand); }

void Ball::normalize_speed()
{
    double vx = vel.x, vy = vel.y, ex = vel_err.x, ey = vel_err.y;
    Vector pts[8] = {
        Vector(vx + ex, vy + ey), Vector(vx + ex, vy - ey),
        Vector(vx - ex, vy + ey), Vector(vx - ex, vy - ey),
        vel, vel, vel, vel,
    };
    // Where the box crosses an axis the speed along the other axis alone
    // can reach the limit, so the crossing points bound the box as well.
    if (vx - ex < 0 && vx + ex > 0) {
        pts[4] = Vector(0, vy + ey);
        pts[5] = Vector(0, vy - ey);
    }
    if (vy - ey < 0 && vy + ey > 0) {
        pts[6] = Vector(vx + ex, 0);
        pts[7] = Vector(vx - ex, 0);
    }
    for (Vector& p : pts) p = scaled_to_max(p, sp->ball_speed_max);

    double lower_x = pts[0].x, upper_x = pts[0].x;
    double lower_y = pts[0].y, upper_y = pts[0].y;
    for (const Vector& p : pts) {
        lower_x = std::fmin(lower_x, p.x);
        upper_x = std::fmax(upper_x, p.x);
        lower_y = std::fmin(lower_y, p.y);
        upper_y = std::fmax(upper_y, p.y);
    }
    vel = Vector((upper_x + lower_x) / 2, (upper_y + lower_y) / 2);
    vel_err = Vector((upper_x - lower_x) / 2, (upper_y - lower_y) / 2);
}

void Ball::_turn()
{
    bounced = false;
    plain_advance(*this, sp->ball_rand, sp->ball_decay);
}

void Ball::_inc(Vector self_before, Vector self_after)
{
    Vector pos_before = pos;
    bool known_before = known_pos();
    bounced = false;

    // A push whose centre is zero may still have a width (a tackle's noise).
    if ((accel.x != 0 || accel.y != 0 || accel_err.x != 0 || accel_err.y != 0) && known_vel()) {
        vel = vel + accel;
        vel_err = vel_err + accel_err;
        normalize_speed();
    }
    plain_advance(*this, sp->ball_rand, sp->ball_decay);

    // A ball that has just entered the own body's circle is put back on its
    // path to the circle's edge and bounces back at a tenth of its speed.
    double r = sp->player_size + sp->ball_size;
    if (!known_pos() || !known_vel() || !known_before) return;
    if (vec_length(self_before - pos) > r) return;
    if (vec_length(self_after - pos) > r) return;
    if (!(vec_length(self_after - pos_before) > r)) return;

    double speed = std::fmax(vec_length(vel), 1e-10);
    double vel_dir = vec_dir(vel);
    const Vector centres[2] = {self_before, self_after};
    Vector correction(0, 0);
    for (const Vector& c : centres) {
        Vector d = pos - c;
        double len = vec_length(d);
        double theta = std::fabs(normalize_angle(vec_dir(d) - vel_dir)) * DEG2RAD;
        double s = len * std::sin(theta) / r;
        // len <= r, so s <= 1 but for rounding; never take a negative root.
        double root = std::sqrt(std::fmax(0.0, 1 - s * s));
        double k = -(r * root + len * std::cos(theta)) / speed;
        correction = correction + vel * k;
    }
    pos = pos + correction / 2;
    vel = vel * -0.1;
    bounced = true;
}

// ---------------------------------------------------------------- Self

void Self::init(Side side, int unum)
{
    if (side == LEFT) {
        pos = Vector(-3.0 * unum, -37);
        angle_body = 0;
    } else if (side == RIGHT) {
        pos = Vector(-3.0 * unum, 37);
        angle_body = 180;
    } else {
        std::fputs("Can't init self.\n", stderr);
        std::exit(0);
    }
    angle_neck = 0;
    pos_err = Vector(0, 0);
    vel = Vector(0, 0);
    vel_err = Vector(0, 0);
    angle_body_err = 0;
    angle_neck_err = 0;
    accel = Vector(0, 0);
    accel_err = Vector(0, 0);
    turn_body = 0;
    turn_body_err = 0;
    turn_neck = 0;
    decay = sp->player_decay;
}

void Self::_turn()
{
    angle_body = normalize_angle(angle_body + turn_body);
    angle_body_err = std::fmin(angle_body_err + turn_body_err, 180.0);
    angle_neck = angle_neck + turn_neck;
    if (angle_neck > sp->maxneckang) angle_neck = sp->maxneckang;
    if (angle_neck < sp->minneckang) angle_neck = sp->minneckang;
    // The velocity is replaced from the body sensor every cycle, so it is
    // neither decayed nor widened here. The sensed velocity is the one the
    // last cycle started with; the server moved the body by it plus the
    // acceleration of the own dash of that cycle, at most at the body's top
    // speed (a strong dash on a fast body would push it beyond).
    Vector moved = vel + accel;
    double speed = vec_length(moved);
    if (speed > sp->player_speed_max) moved = moved * (sp->player_speed_max / speed);
    pos = pos + moved;
    pos_err = pos_err + vel_err + accel_err;
}

void Self::set_sensed_vel(double speed, double dir)
{
    vel = polar2vector(speed, dir + angle_body + angle_neck);
    vel_err = Vector(0.005, 0.005);
}

// ---------------------------------------------------------------- Player

void Player::init()
{
    decay = sp->player_decay;
    tackling = false;
    kicking = false;
}

void Player::see(int unum_, Vector pos_, Vector pos_err_, Vector vel_, Vector vel_err_,
                 double body, double body_err, double neck, double neck_err)
{
    if (unum_ != 0) unum = unum_;
    if (pos_.x != UNKNOWN_POS && pos_.y != UNKNOWN_POS) {
        pos = pos_;
        pos_err = pos_err_;
    }
    if (vel_.x != UNKNOWN_POS && vel_.y != UNKNOWN_POS) {
        vel = vel_;
        vel_err = vel_err_;
    }
    if (body != UNKNOWN_ANGLE) {
        angle_body = body;
        angle_body_err = body_err;
    }
    if (neck != UNKNOWN_ANGLE) {
        angle_neck = neck;
        angle_neck_err = neck_err;
    }
}

void Player::lost()
{
    pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
    angle_body = UNKNOWN_ANGLE;
    angle_neck = UNKNOWN_ANGLE;
}

void Player::noise() { widen_by_noise(vel, vel_err, sp->player_rand); }

void Player::_inc() { plain_advance(*this, sp->player_rand, decay); }

void Player::_turn() { plain_advance(*this, sp->player_rand, decay); }

// ---------------------------------------------------------------- WorldModel

void WorldModel::init(Side side_, const char* team_name_, int unum_)
{
    side = side_;
    time = 0;
    play_mode = PM_BeforeKickOff;
    our_score = 0;
    their_score = 0;
    // Visual messages name teams in double quotes; keep the own name so.
    std::snprintf(team_name, sizeof team_name, "\"%s\"", team_name_ ? team_name_ : "");
    unum = unum_;

    stamina = sp->stamina_max;
    effort = sp->effort_max;
    recovery = 1.0;
    view_width = NORMAL;

    ball.init();
    self.init(side_, unum_);
    for (Player& p : teammates) p.init();
    for (Player& p : opponents) p.init();

    offside_line = 0;
    goalie_index = 0;
    see_time = 0;
    stamina_capacity = -1;
    tackle_expires = 0;
    tackle_count = 0;
    foul_charged = 0;
    card = CARD_NONE;
    for (int& t : mate_type) t = -1;
    for (bool& c : opp_type_changed) c = false;
}

namespace {

// The decay of another player's body: its type's when known, else the
// default body's (the own body's when no types were told).
double other_decay(const PlayerType* type)
{
    if (type != nullptr) return type->player_decay;
    const PlayerType* zero = player_types.find(0);
    return zero != nullptr ? zero->player_decay : sp->player_decay;
}

}  // namespace

void WorldModel::set_player_decays()
{
    for (Player& p : teammates) {
        int t = p.unum >= 1 && p.unum <= 11 ? mate_type[p.unum] : -1;
        p.decay = other_decay(player_types.find(t));
    }
    for (Player& p : opponents) p.decay = other_decay(nullptr);
}

void WorldModel::step()
{
    set_player_decays();
    // Once more at the step, when the referee has called the catch: whatever
    // a late visual message of the catch's cycle put back, the catch holds.
    // Applying it twice changes nothing; a catch that failed is left to the
    // next visual message.
    if (catch_pending && play_mode == (side == LEFT ? PM_FreeKick_L : PM_FreeKick_R)) apply_catch();
    catch_pending = false;
    // The holds count down at the step; the body sense then tells the truth.
    if (tackle_expires > 0) --tackle_expires;
    if (foul_charged > 0) --foul_charged;
    Vector before = self.pos;
    self._turn();
    Vector after = self.pos;

    // Before kick-off and at the kick-offs of the periods the server places
    // the ball itself: neither the own kick nor body contact applies.
    bool placed = play_mode == PM_BeforeKickOff || time == 0 || time == 3000 || time == 6000;
    if (placed) {
        ball._turn();
        for (Player& p : teammates) p._turn();
        for (Player& p : opponents) p._turn();
    } else {
        ball._inc(before, after);
        for (Player& p : teammates) p._inc();
        for (Player& p : opponents) p._inc();
    }

    if (stamina <= sp->stamina_max * sp->recover_dec_thr && recovery > sp->recover_min)
        recovery -= sp->recover_dec;
}

void WorldModel::ball_touched_body()
{
    if (ball.bounced || !ball.known_pos() || !self.known_pos()) return;
    // In play the two are pushed apart to touching; at a stoppage only the
    // player moves. Either way the ball's speed turns back to a tenth.
    if (play_mode == PM_PlayOn) {
        Vector d = ball.pos - self.pos;
        double len = vec_length(d);
        if (len > 1e-6) ball.pos = self.pos + d * ((sp->player_size + sp->ball_size) / len);
    }
    if (ball.known_vel()) {
        ball.vel = ball.vel * -0.1;
        ball.vel_err = ball.vel_err * 0.1;
    }
    ball.bounced = true;
}

void WorldModel::reset()
{
    self.accel = Vector(0, 0);
    self.accel_err = Vector(0, 0);
    self.turn_body = 0;
    self.turn_body_err = 0;
    self.turn_neck = 0;
    ball.init();
}

void WorldModel::comm()
{
    const int n = sizeof opponents / sizeof opponents[0];
    double first = 0, second = 0;
    int known = 0;
    while (known < n && opponents[known].known_pos()) {
        double x = opponents[known].pos.x;
        if (x > first) {
            second = first;
            first = x;
        } else if (x > second) {
            second = x;
        }
        ++known;
    }
    bool all_known = known == n;
    if (all_known) offside_line = second;
    if (ball.pos.x != UNKNOWN_POS && ball.pos.x > offside_line) offside_line = ball.pos.x;

    for (int i = 0; i < n; ++i) {
        if (opponents[i].is_goalie) {
            goalie_index = i;
            return;
        }
    }
    if (all_known) {
        double best = -52.5;
        for (int i = 0; i < n; ++i) {
            if (opponents[i].pos.x > best) {
                best = opponents[i].pos.x;
                goalie_index = i;
            }
        }
    }
}

void WorldModel::kick(double power, double dir)
{
    if (ball_held_by_referee(play_mode)) return;
    if (!ball.known_pos()) return;
    Vector d = ball.pos - self.pos;
    if (vec_length(d) > sp->kickable_area) return;

    double effective = effective_kick_power(power, d, self.angle_body);
    ball.accel = polar2vector(1, normalize_angle(dir + self.angle_body)) * effective;
    ball.accel_err = Vector(0, 0);
    ball.touched_at = time;
}

double WorldModel::dash(double power, double dir)
{
    double cost = 0;
    double e = paid_dash_power(power, stamina, &cost);

    // The sine and cosine bounds end the process outside a centre in
    // [-180, 180] and a half-width in [0, 180]. A body direction that is
    // unknown or not a number says nothing about where the dash goes, so it
    // counts as the whole circle.
    double centre = 0, half = 180;
    if (std::isfinite(self.angle_body) && self.angle_body != UNKNOWN_ANGLE &&
        self.angle_body_err >= 0) {
        centre = normalize_angle(self.angle_body + dir);
        half = std::fmin(self.angle_body_err, 180.0);
    }
    double cmax = max_cos(centre, half), cmin = min_cos(centre, half);
    double smax = max_sin(centre, half), smin = min_sin(centre, half);
    double k = e * effort * sp->dash_power_rate * dash_dir_rate(dir);
    self.accel = Vector((cmax + cmin) / 2, (smax + smin) / 2) * k;
    // A half-width stays non-negative for a backward dash too.
    self.accel_err = Vector((cmax - cmin) / 2, (smax - smin) / 2) * std::fabs(k);

    stamina -= cost;
    return e;
}

void WorldModel::turn(double moment)
{
    const Vector& v = self.vel;
    const Vector& er = self.vel_err;
    double q[4] = {
        vec_length(Vector(v.x + er.x, v.y + er.y)), vec_length(Vector(v.x + er.x, v.y - er.y)),
        vec_length(Vector(v.x - er.x, v.y + er.y)), vec_length(Vector(v.x - er.x, v.y - er.y)),
    };
    double vmax = q[0], vmin = q[0];
    for (double l : q) {
        vmax = std::fmax(vmax, l);
        vmin = std::fmin(vmin, l);
    }

    double upper, lower;
    if (moment >= 0) {
        upper = moment / (1 + sp->inertia_moment * vmin) * 1.1;
        lower = moment / (1 + sp->inertia_moment * vmax) * 0.9;
    } else {
        upper = moment / (1 + sp->inertia_moment * vmax) * 0.9;
        lower = moment / (1 + sp->inertia_moment * vmin) * 1.1;
    }
    self.turn_body = normalize_angle((upper + lower) / 2);
    self.turn_body_err = (upper - lower) / 2;
}

void WorldModel::move(Vector p)
{
    // A keeper that moves with the ball it caught carries it along, where it
    // lay from the body.
    bool own_free_kick = play_mode == (side == LEFT ? PM_FreeKick_L : PM_FreeKick_R);
    if (own_free_kick && self.known_pos() && ball.known_pos() && vec_length(ball.pos - self.pos) < sp->kickable_area) {
        ball.pos = p + (ball.pos - self.pos);
        ball.vel = Vector(0, 0);
    }
    self.pos = p;
    self.pos_err = Vector(0, 0);
}

void WorldModel::catch_()
{
    apply_catch();
    catch_pending = true;
}

void WorldModel::apply_catch()
{
    ball.vel = Vector(0, 0);
    ball.vel_err = Vector(0, 0);
    // The catch turns the goalkeeper to the ball and draws it up until they
    // touch, at a standstill. The free kick that follows is aimed from
    // there, before any visual message can tell the new body direction.
    if (!self.known_pos() || !ball.known_pos()) return;
    Vector to_ball = ball.pos - self.pos;
    double d = vec_length(to_ball);
    if (!(d > 0)) return;
    // A ball nearer than touching makes the server step the keeper back
    // from it, and the body then faces along that step, away from the ball.
    double gap = d - sp->ball_size - sp->player_size;
    self.angle_body = vec_dir(gap < 0 ? to_ball * -1 : to_ball);
    self.pos = self.pos + to_ball * (gap / d);
    self.vel = Vector(0, 0);
}

void WorldModel::tackle(double dir, bool foul)
{
    // Held from now on, whether the ball is got or not (a foul that gets it
    // is not held; the next body sense says so).
    tackle_expires = sp->tackle_cycles;
    if (ball_held_by_referee(play_mode) || play_mode == PM_TimeOver) return;
    if (!ball.known_pos() || !self.known_pos() || self.angle_body == UNKNOWN_ANGLE) return;
    // Where the estimates leave any chance to get the ball, the push may
    // come or not: the box takes in no push and the whole push with its
    // noise. The push shrinks with the ball's angle off the body, so its
    // largest length goes into the margin, and the body direction's error
    // turns it.
    Vector rel = ball.pos - self.pos;
    double err = vec_length(self.pos_err) + vec_length(ball.pos_err);
    double reach = std::fmax(std::fmax(sp->tackle_dist, sp->tackle_back_dist), sp->tackle_width);
    bool chance = tackle_probability(self.pos, self.angle_body, ball.pos, foul) > 0 ||
                  tackle_probability(self.pos, self.angle_body, ball.pos, false) > 0;
    if (!chance && !(vec_length(rel) <= reach + err)) return;

    Vector push = tackle_accel(self.pos, self.angle_body, ball.pos, dir);
    Vector ahead = self.pos + polar2vector(1, self.angle_body);
    double longest = vec_length(tackle_accel(self.pos, self.angle_body, ahead, dir));
    double speed = ball.known_vel() ? vec_length(ball.vel) + vec_length(ball.vel_err) : sp->ball_speed_max;
    speed = std::fmin(speed, sp->ball_speed_max);
    double turn = std::fmin(std::fabs(self.angle_body_err), 180.0) * DEG2RAD;
    double r = tackle_noise_max(1.0, speed) + (longest - vec_length(push)) + longest * turn;

    double lower_x = std::fmin(0.0, push.x - r), upper_x = std::fmax(0.0, push.x + r);
    double lower_y = std::fmin(0.0, push.y - r), upper_y = std::fmax(0.0, push.y + r);
    ball.accel = Vector((upper_x + lower_x) / 2, (upper_y + lower_y) / 2);
    ball.accel_err = Vector((upper_x - lower_x) / 2, (upper_y - lower_y) / 2);
    ball.touched_at = time;
}

Ball WorldModel::test_kick(double power, double dir) const { return test_kick2(power, dir, 1); }

Ball WorldModel::test_kick2(double power, double dir, int cycles) const
{
    Ball copy = ball;
    if (cycles <= 0) return copy;
    Vector d = copy.pos - self.pos;
    Vector a = polar2vector(effective_kick_power(power, d, self.angle_body), dir + self.angle_body);
    a = scaled_to_max(a, sp->ball_accel_max);
    for (int i = 0; i < cycles; ++i) test_kick_cycle(copy, a);
    return copy;
}

double speed_along(const Vector& d, const Vector& vel, double reach)
{
    double along = d.x * vel.x + d.y * vel.y;
    double disc = along * along - (vel.x * vel.x + vel.y * vel.y) + reach * reach;
    if (disc < 0) return -1;
    return along + std::sqrt(disc);
}

double kick_rate(const Vector& rel, double body_dir, double angle_scale)
{
    double gap = vec_length(rel) - sp->player_size - sp->ball_size;
    double dd = std::fabs(normalize_angle(vec_dir(rel) - body_dir));
    return sp->kick_power_rate * (1 - 0.25 * dd / angle_scale - 0.25 * gap / sp->kickable_margin);
}

double dash_dir_rate(double dir)
{
    double a = std::fabs(normalize_angle(dir));
    double r = a > 90 ? sp->back_dash_rate - (sp->back_dash_rate - sp->side_dash_rate) * (1 - (a - 90) / 90)
                      : sp->side_dash_rate + (1 - sp->side_dash_rate) * (1 - a / 90);
    return r < 0 ? 0 : r > 1 ? 1 : r;
}

double paid_dash_power(double power, double stamina, double* used)
{
    double c = power > sp->maxpower ? sp->maxpower : power;
    if (sp->minpower > c) c = sp->minpower;
    // A backward dash costs twice its magnitude and gives half of what it
    // paid for; the sign is that of the power asked for.
    bool forward = power >= 0;
    double cost = forward ? c : -2 * c;
    // A tired body may overdraw by its extra stamina; the stamina itself
    // does not go below zero.
    double paid = cost > stamina + sp->extra_stamina ? stamina + sp->extra_stamina : cost;
    if (used != nullptr) *used = paid > stamina ? stamina : paid;
    return forward ? paid : -0.5 * paid;
}
