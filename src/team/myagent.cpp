#include "team/myagent.h"

#include <algorithm>
#include <cmath>

#include "param/serverparam.h"
#include "team/support.h"
#include "world/utility.h"

namespace {

bool is_before_kick_off(int mode) { return mode == PM_BeforeKickOff || mode == PM_Goal_L || mode == PM_Goal_R; }

// Whether a restart mode belongs to the left team (its name ends in _L).
bool left_restart(int mode)
{
    switch (mode) {
    case PM_KickOff_L:
    case PM_KickIn_L:
    case PM_FreeKick_L:
    case PM_CornerKick_L:
    case PM_GoalKick_L:
    case PM_Offside_L:
        return true;
    default:
        return false;
    }
}

// The furthest a rolling ball is followed, so that a decay of 1 or more
// cannot hold the decision up.
constexpr int MAX_ROLL = 300;
// Speed at which a kick-off's ball reaches its target.
constexpr double RESTART_END_SPEED = 0.3;
// The newer play's taker of an own restart waits this many cycles at most
// for a safe pass; its team-mates stand at their spots within this distance.
constexpr int RESTART_PATIENCE = 40;
constexpr double RESTART_AT_SPOT = 1.0;

}  // namespace

void MyAgent::think()
{
    update_var();
    opponent_memory.update(world);
    if (world.play_mode != mode_seen) {
        mode_seen = world.play_mode;
        mode_since = world.time;
        // The drop set-up lasts from the stalled kick-off into the play after the drop.
        if (mode_seen != PM_PlayOn && mode_seen != PM_DropBall) awaiting_drop = false;
    }
    update_restart_taker();
    update_role();
    aware_look = aware_free = false;
    // Spoken first: a say goes out at once, ahead of the body command.
    say();
    choose_by_play_mode();
}

void MyAgent::update_role()
{
    // The roles that get the pace, by play.
    if (play == Play::Modern)
        type_roles(world.mate_type, role_unum, PACE_ROLES, 4);
    else
        type_roles(world.mate_type, role_unum);
    for (int r = 0; r < 12; ++r) role_type[r] = world.mate_type[role_unum[r]];
    if (role_given || world.unum < 1 || world.unum > 11) return;
    for (int r = 1; r < 12; ++r)
        if (role_unum[r] == world.unum) role = r;
}

ModePlay mode_play(int play_mode, Side side, bool goalie)
{
    if (is_before_kick_off(play_mode)) return ModePlay::BeforeKickOff;
    bool own = left_restart(play_mode) == (side == LEFT);
    switch (play_mode) {
    case PM_KickOff_L:
    case PM_KickOff_R:
    case PM_FreeKick_L:
    case PM_FreeKick_R:
    case PM_Offside_L:
    case PM_Offside_R:
        return own ? ModePlay::OwnRestart : ModePlay::OpponentRestart;
    case PM_KickIn_L:
    case PM_KickIn_R:
    case PM_CornerKick_L:
    case PM_CornerKick_R:
        return own ? ModePlay::OwnRestart2 : ModePlay::OpponentRestart;
    case PM_GoalKick_L:
    case PM_GoalKick_R:
        return own && goalie ? ModePlay::OwnRestart : ModePlay::OpponentRestart;
    default:
        return ModePlay::PlayOn;
    }
}

bool MyAgent::choose_by_play_mode()
{
    switch (mode_play(world.play_mode, side, goalie)) {
    // The mode's name labels what no behaviour of its chain has named.
    case ModePlay::BeforeKickOff: return booked("before_kick_off", before_kick_off_play());
    case ModePlay::OwnRestart: return booked("own_restart", own_restart_play());
    case ModePlay::OwnRestart2: return booked("own_restart2", own_restart_play2());
    case ModePlay::OpponentRestart: return booked("opponent_restart", opponent_restart_play());
    // The one place the play chooses a decision layer: in play. Restarts,
    // kick-offs and the drop ball are the same in both plays.
    default: return booked("play_on", play == Play::Modern ? modern_play_on() : play_on_play());
    }
}

// ---------------------------------------------------------------------------
// Before kick-off and restarts

bool MyAgent::before_kick_off_play()
{
    Vector p = home();
    if (vec_length(p - world.self.pos) <= 1) return booked("face_centre", look_ball());
    return booked("move_home", move(p));
}

bool MyAgent::own_restart_play()
{
    // The kick-off goes forward through the middle, where the forwards
    // follow it; sent to (10, 30) it ends at the touch line, far from a shot.
    bool kick_off = world.play_mode == PM_KickOff_L || world.play_mode == PM_KickOff_R;
    return kick_off ? restart_play(Vector(30, 0), true) : restart_play(Vector(10, 30));
}

bool MyAgent::own_restart_play2() { return restart_play(Vector(50, 5)); }

bool MyAgent::restart_play(const Vector& kick_target, bool to_rest)
{
    if (!world.self.known_pos() || !world.ball.known_pos()) return booked("look_ball", look_ball());
    // A free kick in the own penalty area follows the goalkeeper's catch:
    // it is the keeper's, as a goal kick is. A field player who took it too
    // would kick the held ball in the same cycle as the keeper.
    const Vector& b = world.ball.pos;
    bool keepers = b.x < 0 && in_penalty_area(b);
    if (!goalie && keepers) return newer_kicks ? restart_offer() : keep_place();
    if (restarter() || (goalie && keepers)) {
        if (vec_length(world.ball.pos - world.self.pos) < sp->kickable_area) {
            if (mate_takes_restart()) return booked("leave_restart", look_ball());
            bool free_kick = world.play_mode == PM_FreeKick_L || world.play_mode == PM_FreeKick_R;
            if (goalie && newer_kicks && free_kick && booked("keeper_carry", keeper_carry())) return true;
            if (newer_kicks && booked("restart_pass", one_kick_pass())) {
                restart_taker = true;
                return true;
            }
            if (waits_for_pass()) return booked("wait_for_pass", look_ball());
            restart_taker = true;
            if (goalie && newer_kicks && free_kick && keeper_free_kick())
                return booked("keeper_free_kick", true);
            if (newer_kicks && !to_rest && booked("restart_clear", restart_clear())) return true;
            return booked("restart_kick", to_rest ? kick_to_rest(kick_target) : restart_kick(kick_target));
        }
        // The taker hurries: every cycle it walks is a cycle the other
        // team has to set up, and a restart rarely finds it short of stamina.
        return booked("go_to_restart", dash_to(ball_pos, dash_power(17.5, 100)));
    }
    if (is_offside()) return run_back_onside(17.5, 50);
    // The keeper keeps its place in front of the goal.
    return newer_kicks && !goalie ? restart_offer() : keep_place();
}

bool MyAgent::waits_for_pass() const
{
    // The referee drops the ball only after drop_ball_time, and the other
    // team keeps its distance until the kick. A kick-off is not held up.
    bool kick_off = world.play_mode == PM_KickOff_L || world.play_mode == PM_KickOff_R;
    int patience = sp->drop_ball_time > 0 ? std::min(RESTART_PATIENCE, sp->drop_ball_time / 2) : RESTART_PATIENCE;
    return newer_kicks && !kick_off && world.time - mode_since < patience;
}

bool MyAgent::restart_offer()
{
    Vector opps[11];
    int n = 0;
    for (const Player& o : world.opponents)
        if (o.known_pos()) opps[n++] = o.pos;
    Vector p = support_spot(home(), world.ball.pos, opps, n, their_offside_line(world));
    double d = vec_length(p - world.self.pos);
    if (d < RESTART_AT_SPOT) return booked("face_ball", look_ball());
    return booked("offer", dash_to(p, dash_power(17.5, d > 6 ? 60 : 35)));
}

bool MyAgent::one_kick(bool (*choose)(const AttackState&, Action&))
{
    AttackState state;
    make_attack_state(world, their_offside_line(world), state, &opponent_memory);
    state.single_kick = true;
    Action a;
    return choose(state, a) && play_action(a, state);
}

// The newer play keeps the ball: the best safe pass of one kick, or a shot,
// where the action search finds one.
bool MyAgent::one_kick_pass() { return one_kick(search_actions); }

// After the wait, no safe pass yet: the one kick that leaves the ball best,
// rather than a fixed point up the wing.
bool MyAgent::restart_clear() { return one_kick(clear_ball); }

bool MyAgent::keeper_free_kick()
{
    // The opponents stand 9 m off, around the area the keeper caught the
    // ball in, and one kick must do: a pass to a team-mate well clear of
    // them, else the direction they need longest for. The fixed kick up the
    // wing is left for a ball no kick can be predicted for.
    const Vector up_field(0, ball_pos.y >= 0 ? 20 : -20);
    return SafePass(up_field) || keep_away_kick(up_field, 100);
}

bool MyAgent::keeper_carry()
{
    if (carried_at >= mode_since) return false;
    // Spots well inside the area (the ball sits in front of the body), and
    // their room: the nearest opponent's distance, capped.
    constexpr double XS[] = {-48.0, -44.0, -40.0};
    constexpr double YS[] = {-16.0, -11.0, -5.0, 5.0, 11.0, 16.0};
    constexpr double ROOM_CAP = 20.0;
    constexpr double CARRY_GAIN = 4.0;  // metres of room a move must win
    auto room = [&](const Vector& p) {
        double r = ROOM_CAP;
        for (const Player& o : world.opponents)
            if (o.known_pos()) r = std::fmin(r, vec_length(o.pos - p));
        return r;
    };
    Vector best;
    bool found = false;
    double most = room(world.self.pos) + CARRY_GAIN;
    for (double x : XS)
        for (double y : YS) {
            Vector p(x, y);
            double r = room(p);
            if (r > most) {
                most = r;
                best = p;
                found = true;
            }
        }
    if (!found) return false;
    carried_at = world.time;
    return move(best);
}

bool MyAgent::kick_to_rest(const Vector& target)
{
    return normal_kick(target, rest_speed(target, RESTART_END_SPEED), KickType::Force);
}

bool MyAgent::restart_kick(const Vector& target)
{
    // One kick only: the taker may not touch the ball again, so the kick
    // that first moves the ball in front of the body is no use here.
    for (int n = ball_dist(target); n <= 20; ++n) {
        Vector k = think_kick(target, n);
        if (k.x != 0 || k.y != 0) {
            effector.set(CMD_KICK, vec_length(k), vec_dir(k));
            return true;
        }
    }
    return normal_kick(target, max_kick_speed(), KickType::Force);
}

bool MyAgent::opponent_restart_play()
{
    if (!world.self.known_pos() || !world.ball.known_pos()) return booked("look_ball", look_ball());
    if (is_offside()) return run_back_onside(17.5, 50);
    if (await_drop()) return true;
    Vector p = home();
    if (booked("mark", mark(p))) return true;
    return keep_place();
}

bool MyAgent::run_back_onside(double min_power, double max_power)
{
    return booked("run_back_onside", dash_to(Vector(-52.5, world.self.pos.y), dash_power(min_power, max_power)));
}

bool MyAgent::keep_place()
{
    Vector p = home();
    double to_ball = vec_length(world.ball.pos - world.self.pos);
    if (vec_length(p - world.self.pos) > 0.1 * to_ball) return booked("keep_place", dash_to(p, dash_power(17.5, 35)));
    return booked("face_ball", look_ball());
}

Vector MyAgent::home() { return goalie ? goalie_position() : position(0); }

bool MyAgent::restarter() { return nearest(true) || receiver(true); }

bool MyAgent::mate_takes_restart()
{
    // Two takers that reach the ball together would kick it in the same
    // cycle, far harder than either planned: the lower number kicks. A
    // team-mate's place is a cycle or two old, so one that is up to a
    // cycle's run farther may be at the ball by now.
    double mine = vec_length(world.ball.pos - world.self.pos);
    for (const Player& t : world.teammates) {
        if (!t.known_pos() || !t.known_unum() || t.unum >= world.unum) continue;
        if (vec_length(world.ball.pos - t.pos) < mine + sp->player_speed_max) return true;
    }
    return false;
}

void MyAgent::update_restart_taker()
{
    if (!restart_taker) return;
    ModePlay m = mode_play(world.play_mode, side, goalie);
    if (m == ModePlay::BeforeKickOff || m == ModePlay::OpponentRestart) {
        restart_taker = false;
        return;
    }
    if (!world.ball.known_pos()) return;
    // Another player with the ball in reach has most likely played it.
    double reach = sp->kickable_area + 0.3;
    for (const Player& p : world.teammates)
        if (p.known_pos() && vec_length(p.pos - world.ball.pos) < reach) restart_taker = false;
    for (const Player& p : world.opponents)
        if (p.known_pos() && vec_length(p.pos - world.ball.pos) < reach) restart_taker = false;
}

// ---------------------------------------------------------------------------
// Team-wide tests

bool MyAgent::nearest(bool skip_goalie)
{
    if (!world.ball.known_pos()) return false;
    // One cycle's run of advantage for the agent itself.
    double d = vec_length(world.ball.pos - world.self.pos) - sp->player_speed_max;
    for (const Player& t : world.teammates) {
        if (!t.known_pos() || (skip_goalie && t.is_goalie)) continue;
        if (vec_length(world.ball.pos - t.pos) < d) return false;
    }
    return true;
}

bool MyAgent::forefront(bool skip_goalie)
{
    if (!world.ball.known_pos()) return false;
    for (const Player& t : world.teammates) {
        if (!t.known_pos() || (skip_goalie && t.is_goalie)) continue;
        if (world.self.pos.x < t.pos.x) return false;
    }
    return true;
}

bool MyAgent::receiver(bool skip_goalie, double margin)
{
    if (!world.ball.known_pos() || !world.ball.known_vel()) return false;
    Vector q = world.ball.pos;
    Vector v = world.ball.vel;

    // Nearest where the ball has slowed to 0.8 m a cycle, or else where it
    // comes to rest.
    auto nobody_nearer = [&]() {
        double mine = vec_length(q - world.self.pos);
        for (const Player& t : world.teammates) {
            if (!t.known_pos() || (skip_goalie && t.unum == 1)) continue;
            if (vec_length(q - t.pos) < mine - margin) return false;
        }
        return true;
    };
    for (int i = 0; i < MAX_ROLL && vec_length(v) > 0.8; ++i) {
        q = q + v;
        v = v * sp->ball_decay;
    }
    if (nobody_nearer()) return true;
    for (int i = 0; i < MAX_ROLL && vec_length(v) > 0.001; ++i) {
        q = q + v;
        v = v * sp->ball_decay;
    }
    return nobody_nearer();
}

// ---------------------------------------------------------------------------
// Simple commands

bool MyAgent::move(Vector p)
{
    effector.set(CMD_MOVE, p.x, p.y);
    return true;
}

bool MyAgent::look_ball()
{
    // Without an own position the ball's direction means nothing either.
    if (!world.ball.known_pos() || !world.self.known_pos()) return look_for_ball();
    Vector t = is_before_kick_off(world.play_mode) ? Vector(0, 0) : world.ball.pos;
    double angle = normalize_angle(vec_dir(t - world.self.pos) - world.self.angle_body);
    effector.set(CMD_TURN, turn_dir0(angle), 0);
    return true;
}

bool MyAgent::look_for_ball()
{
    // One half turn per new visual message; in between, wait for the view.
    if (look_stamp >= world.see_time) return true;
    look_stamp = world.see_time;
    effector.set(CMD_TURN, turn_dir0(180), 0);
    return true;
}
