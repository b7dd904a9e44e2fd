// A team that never takes its kick-off leaves the ball to the referee, who
// drops it where it lies once the restart has waited drop_ball_time cycles.
// Until then the referee keeps the other team in its own half and out of
// the circle round the ball. The two forwards use the wait: one stands
// behind the ball to take it, the other at the circle's edge, turned
// towards the spot ahead where it meets the taker's straight pass.
#include <algorithm>
#include <cmath>

#include "param/playertype.h"
#include "param/serverparam.h"
#include "team/myagent.h"
#include "world/utility.h"

namespace {

// The forwards: the faster one receives, the other takes the dropped ball.
constexpr int LEFT_FORWARD = 10;
constexpr int RIGHT_FORWARD = 11;
// Cycles before the drop at which the forwards set off: early, for a taker
// who scored the last goal has half the pitch to run back.
constexpr int DROP_SETUP = 90;
// A kick-off ball lies on the centre spot and is dropped there: the places
// and the run follow neither the noise of its sighting nor the pass.
constexpr Vector CENTRE_SPOT(0, 0);
// The radius of the circle the referee clears round the ball.
constexpr double CIRCLE_RADIUS = 9.15;
// The taker's distance behind the ball, just outside the circle: the
// nearest of the team, so that it is first at the ball.
constexpr double TAKER_BACK = 9.3;
// The receiver's place: at the circle's edge on its wing, in the own half.
constexpr double RECEIVER_SIDE = 9.6;
constexpr double OWN_HALF_MARGIN = 0.5;
// Where the receiver runs to meet the pass, this far ahead of the ball,
// from where a shot reaches the goal; a pass that does not know where the
// receiver is slows to PASS_END_SPEED there.
constexpr double RECEIVER_AHEAD = 28;
constexpr double PASS_END_SPEED = 0.7;
// The led pass counts on this share of the receiver's top speed, which its
// run falls a little short of: the ball gets to the target a cycle or two
// first, and the receiver takes it in its stride, in front of it and
// rolling goalwards, for a fast shot. A receiver waiting at the target
// would have to turn round to a ball coming from behind it.
constexpr double LEAD_RUN_SHARE = 1.0;
// The receiver's margin behind the offside line.
constexpr double ONSIDE_MARGIN = 2;
// How near to its place a forward stops.
constexpr double SPOT_REACHED = 0.5;
// Cycles before the drop in which the forwards dash off. The referee puts a
// player who steps into the circle, or over the halfway line, back on its
// edge but leaves it its speed: each starts the play running, not from rest.
constexpr int DROP_START = 3;
// A forward turned within this of its run (degrees) dashes off.
constexpr double DROP_START_AIM = 10;
// ... and this near its place. Its own model sees each dash carry it
// forward until the next sight shows it back at the edge: a tighter
// "reached" would send it back to its place, turned away from its run.
constexpr double DROP_START_NEAR = 2;
// Cycles after the drop within which the taker's pass is expected and the
// receiver gets to its target.
constexpr int DROP_PLAY = 45;
// The receiver leaves its run to the usual play with the ball this near.
constexpr double RECEIVER_MEETS = 3;
// A ball faster than this has been kicked.
constexpr double KICKED_SPEED = 1.0;
// Farther than this from the ball the taker runs for the centre spot, where
// the ball lies for certain, rather than for the noise of its sighting.
constexpr double SPOT_RUN = 3;
// A ball seen within this of the spot and slower than KICKED_SPEED is still there.
constexpr double BALL_ON_SPOT = 1.5;
// A run across the circle goes round it, in steps of this angle.
constexpr double DETOUR_RADIUS = 12.5;
constexpr double DETOUR_STEP = 45;

double dist_to_segment(const Vector& p, const Vector& a, const Vector& b)
{
    Vector ab = b - a;
    double len2 = ab.x * ab.x + ab.y * ab.y;
    double t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return vec_length(a + ab * t - p);
}

// The receiver's place before the drop, at the circle's edge on its wing.
Vector receiver_spot(int receiver_role)
{
    return CENTRE_SPOT + Vector(-OWN_HALF_MARGIN, receiver_role == LEFT_FORWARD ? -RECEIVER_SIDE : RECEIVER_SIDE);
}

// Where a runner that set off from `from` straight for `to` at `speed` is
// `cycles` later: at `to` once it has got there.
Vector run_position(const Vector& from, const Vector& to, double speed, int cycles)
{
    double len = vec_length(to - from);
    double run = std::max(0, cycles) * speed;
    if (len == 0 || run >= len) return to;
    return from + (to - from) * (run / len);
}

}  // namespace

double lead_pass_speed(const Vector& ball, const Vector& runner, const Vector& run_to, double run_speed)
{
    const double decay = sp->ball_decay;
    if (!(decay > 0 && decay < 1) || !(run_speed > 0)) return -1;
    // The runner's cycles to its target, at least one: the ball takes as many.
    const int n = std::max(1, static_cast<int>(std::ceil(vec_length(run_to - runner) / run_speed)));
    return vec_length(run_to - ball) * (1 - decay) / (1 - std::pow(decay, n));
}

int drop_receiver(const int mate_type[12])
{
    const PlayerType* l = player_types.find(mate_type[LEFT_FORWARD]);
    const PlayerType* r = player_types.find(mate_type[RIGHT_FORWARD]);
    if (l == nullptr || r == nullptr) return RIGHT_FORWARD;
    return top_speed(*l) > top_speed(*r) ? LEFT_FORWARD : RIGHT_FORWARD;
}

Vector drop_waypoint(const Vector& self, const Vector& spot, const Vector& ball)
{
    if (dist_to_segment(ball, self, spot) >= CIRCLE_RADIUS) return spot;
    double from = vec_dir(self - ball);
    double turn = normalize_angle(vec_dir(spot - ball) - from);
    turn = std::max(-DETOUR_STEP, std::min(DETOUR_STEP, turn));
    return ball + polar2vector(DETOUR_RADIUS, from + turn);
}

bool MyAgent::kick_off_stalled()
{
    bool theirs = (world.play_mode == PM_KickOff_L && side == RIGHT) ||
                  (world.play_mode == PM_KickOff_R && side == LEFT);
    // Without a known drop time (0: the referee never drops) there is nothing to wait for.
    return theirs && sp->drop_ball_time > 0 && world.time - mode_since >= sp->drop_ball_time - DROP_SETUP;
}

MyAgent::DropRole MyAgent::drop_role()
{
    if (goalie || (role != LEFT_FORWARD && role != RIGHT_FORWARD)) return DropRole::None;
    return role == drop_receiver(role_type) ? DropRole::Receiver : DropRole::Taker;
}

Vector MyAgent::drop_spot()
{
    if (drop_role() == DropRole::Taker) return CENTRE_SPOT - Vector(TAKER_BACK, 0);
    return receiver_spot(role);
}

Vector MyAgent::drop_run_target()
{
    const Vector& b = CENTRE_SPOT;
    return Vector(std::min(b.x + RECEIVER_AHEAD, offside_x - ONSIDE_MARGIN), b.y);
}

bool MyAgent::await_drop()
{
    if (goalie || !kick_off_stalled()) return false;
    awaiting_drop = true;
    DropRole part = drop_role();
    if (part == DropRole::None) return false;
    Vector s = drop_spot();
    double off_spot = vec_length(s - world.self.pos);
    Vector aim = part == DropRole::Taker ? CENTRE_SPOT : drop_run_target();
    if (off_spot <= DROP_START_NEAR && drop_start(aim)) return booked("drop_start", true);
    if (off_spot > SPOT_REACHED)
        return booked("to_drop_spot", dash_to(drop_waypoint(world.self.pos, s, CENTRE_SPOT), dash_power(17.5, 100)));
    // Turned the way it will run at the drop.
    if (part == DropRole::Taker) return booked("await_drop", look_ball());
    effector.set(CMD_TURN, turn_dir(aim), 0);
    return booked("await_drop", true);
}

bool MyAgent::drop_start(const Vector& aim)
{
    if (world.time - mode_since < sp->drop_ball_time - DROP_START) return false;
    // The receiver steps over the halfway line: only with the kick-off's
    // offside rule does the referee put it back at the line; without it, it
    // would put it anywhere in the own half.
    if (drop_role() == DropRole::Receiver && !sp->forbid_kick_off_offside) return false;
    if (std::fabs(rel_dir(aim)) > DROP_START_AIM) return false;
    effector.set(CMD_DASH, sp->maxpower, 0);
    return true;
}

bool MyAgent::drop_pass(const Vector& run_to)
{
    const int r = drop_receiver(role_type);
    const int receiver = role_unum[r];
    const PlayerType* type = player_types.find(world.mate_type[receiver]);
    if (type != nullptr) {
        const double run_speed = LEAD_RUN_SHARE * top_speed(*type);
        // The taker faces the ball, with the receiver out of sight: the place
        // it remembers is the receiver's spot, though it has been running
        // since the drop. Unless just seen, the receiver is where its run
        // has taken it by now.
        Vector runner = run_position(receiver_spot(r), run_to, run_speed, world.time - mode_since);
        for (const Player& m : world.teammates)
            if (m.unum == receiver && m.known_pos() && m.unseen_count == 0) runner = m.pos;
        double speed = lead_pass_speed(ball_pos, runner, run_to, run_speed);
        if (speed > 0 && speed <= max_kick_speed()) return multi_kick(run_to, speed);
    }
    return multi_kick(run_to, rest_speed(run_to, PASS_END_SPEED));
}

bool MyAgent::drop_chase(bool kicked)
{
    bool on_spot = !kicked && vec_length(world.ball.pos - CENTRE_SPOT) < BALL_ON_SPOT;
    if (on_spot && vec_length(CENTRE_SPOT - world.self.pos) > SPOT_RUN)
        return dash_to(CENTRE_SPOT, dash_power(80, 100));
    return dash_to_ball(dash_power(80, 100));
}

bool MyAgent::drop_play()
{
    if (!awaiting_drop) return false;
    const double ball_dist = vec_length(world.ball.pos - world.self.pos);
    bool in_reach = ball_dist < sp->kickable_area;
    bool kicked = world.ball.known_vel() && vec_length(world.ball.vel) > KICKED_SPEED && !in_reach;
    Vector t = drop_run_target();
    DropRole part = drop_role();
    // The pass is timed to the receiver's run: it runs on until the ball
    // comes near or it is there, for a chase would turn it back to meet the
    // ball short. Everybody else plays on once the pass is on its way.
    bool over = part == DropRole::Receiver ? ball_dist < RECEIVER_MEETS || vec_length(t - world.self.pos) < SPOT_REACHED
                                           : kicked;
    if (world.play_mode != PM_PlayOn || world.time - mode_since > DROP_PLAY || over) {
        awaiting_drop = false;
        return false;
    }
    switch (part) {
    case DropRole::Taker:
        if (!in_reach) return booked("drop_chase", drop_chase(kicked));
        return booked("drop_pass", drop_pass(t));
    case DropRole::Receiver:
        // It sets off at the drop, so that it is well ahead of the ball by
        // the time the taker kicks it, and gets to its target with the ball.
        return booked("drop_run", dash_to(t, dash_power(80, 100)));
    default:
        // The others leave the ball to the taker.
        return keep_place();
    }
}
