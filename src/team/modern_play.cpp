// The modern play in play: every behaviour reads the cycle's interception
// table and the facts update_modern draws from it.
#include <algorithm>
#include <cmath>

#include "param/serverparam.h"
#include "skills/tackle.h"
#include "team/action_search.h"
#include "team/myagent.h"
#include "team/shape.h"
#include "team/support.h"
#include "world/utility.h"

namespace {

const Vector OWN_GOAL(-52.5, 0);

// Within this distance of its place a player only watches the ball.
constexpr double AT_PLACE = 1.0;
// The presser's guard point lies this far from the ball towards our goal.
constexpr double GUARD_DIST = 1.0;
// Goal-side by this much and this close, a presser goes for the ball itself.
constexpr double GOAL_SIDE_MARGIN = 0.5;
constexpr double PRESS_CLOSE = 4.0;
// A ball this near, with an opponent as near, is contested: the presser
// faces it (within CONTEST_FACING degrees) and closes to CONTEST_STOP.
constexpr double CONTEST_DIST = 2.5;
constexpr double CONTEST_FACING = 20.0;
constexpr double CONTEST_STOP = 0.7;
// Short of this x a player with the ball passes safely where it can.
constexpr double SAFE_PASS_BEFORE_X = 25.0;
// How fast a carrier dribbles, metres a cycle; a ball slower than
// DRIBBLE_SEEN shows no way; the presser looks this far along it.
constexpr double DRIBBLE_SPEED = 0.85;
constexpr double DRIBBLE_SEEN = 0.2;
constexpr double MAX_PRESS_AHEAD = 25.0;
// The coverer stays this far behind the interception point.
constexpr double COVER_BEHIND = 6.0;
// The receivers whose pass the coverer cuts: this near the ball, and no
// further up the field than this beyond it.
constexpr double PASS_REACH = 35.0;
constexpr double PASS_AHEAD = 5.0;
// The coverer stands this far from the receiver on the pass line.
constexpr double CUT_DIST = 3.0;
// A marker stands this far goal-side of its receiver.
constexpr double MARK_DIST = 1.5;
// A player holds the ball this many cycles in a row at the usual cost, then
// each further cycle costs this much more, so that a safe pass, even back,
// comes first.
constexpr int PATIENT_HOLDS = 5;
constexpr double HOLD_PENALTY_STEP = 1.0;
// In our half a ball held this long, with still nothing else safe, is
// played by the classic kick choice: the carrier is hemmed in, mostly at a
// touch line, and the team gets nowhere.
constexpr int PATIENT_HOLDS_OWN_HALF = 12;
// A carrier with one of ours this near counts as pressed.
constexpr double PRESSED_DIST = 2.5;
// The goalkeeper comes out for a ball it reaches this many cycles before
// any opponent, in its area or this far beyond its edge.
constexpr int KEEPER_LEAD = 1;
constexpr double KEEPER_BEYOND_AREA = 3.0;
constexpr int KEEPER_CONTEST = 1;
// Of its stamina capacity a body keeps this share to the end of each half:
// with it dry the stamina no longer recovers at all.
constexpr double CAPACITY_RESERVE = 0.03;
// A ball this fast at the keeper's feet is stopped before it is cleared.
constexpr double KEEPER_TRAP_SPEED = 0.8;
// A keeper's catch counts the ball's position uncertainty up to this much.
constexpr double CATCH_ERR_MAX = 0.3;
// A keeper going to its place keeps its body's direction while dashes off
// it get there within the time running at this share of its top speed.
constexpr double PLACE_SPEED_SHARE = 0.8;
// A deadline no run to the keeper's place misses: dashes off the body, no
// turn.
constexpr int KEEP_BODY_DEADLINE = 60;
// With the ball this near our goal a keeper on its way to its place, within
// KEEPER_NEAR_PLACE metres of it, whose body is more than
// KEEPER_WAIT_TOLERANCE degrees off its waiting direction turns first,
// while slower than KEEPER_TURN_SPEED.
constexpr double KEEPER_SHOT_RANGE = 35.0;
constexpr double KEEPER_NEAR_PLACE = 2.0;
constexpr double KEEPER_WAIT_TOLERANCE = 20.0;
constexpr double KEEPER_TURN_SPEED = 0.3;
// A ball crossing the goal line this far beside a post still counts as a
// shot; one this fast (metres a cycle) has left its kicker behind.
constexpr double SHOT_WIDE = 1.0;
constexpr double SHOT_MIN_SPEED = 1.5;
// A tackle holds the body for tackle_cycles, got or missed: only a likely
// one pays, a little less likely near our goal, where the carrier would
// shoot next.
constexpr double TACKLE_CHANCE = 0.8;
constexpr double TACKLE_CHANCE_NEAR_GOAL = 0.65;
constexpr double NEAR_GOAL = 25.0;
// The tackle's directions are tried this many degrees apart; one a
// team-mate gets first scores this much more, and every metre up the field
// a little.
constexpr double TACKLE_AIM_STEP = 15.0;
constexpr double TACKLE_KEEP_BONUS = 20.0;
constexpr double TACKLE_GAIN_WEIGHT = 0.1;
// How far a carrier moves in a cycle, as far as a tackle's guess of the
// ball goes.
constexpr double CARRIER_STEP = 0.5;
// No tackle leaves the ball to come to rest in front of our goal.
constexpr double OWN_GOAL_ZONE_X = -36.0;
constexpr double OWN_GOAL_ZONE_Y = 20.0;
// A presser goes on pressing until it gets to a free ball this many cycles
// before any opponent.
constexpr int RACE_SLACK = 1;

Vector unit(const Vector& v)
{
    double l = vec_length(v);
    return l > 0 ? v / l : Vector(1, 0);
}

// Whether p lies in our penalty area widened by margin (narrowed where it
// is negative), as far as the field's side of it goes.
bool in_our_area(const Vector& p, double margin)
{
    return p.x < -36.0 + margin && std::fabs(p.y) < 20.16 + margin;
}

}  // namespace

double MyAgent::afford(double power, bool urgent)
{
    // Below recover_dec_thr of its stamina the body's recovery drops for
    // the rest of the half: stay above it, spending no more than a cycle
    // recovers once there.
    double floor = sp->recover_dec_thr * sp->stamina_max + sp->maxpower;
    double spare = std::fmax(0.0, world.stamina - floor);
    double p = std::fmin(power, spare + world.recovery * sp->stamina_inc_max);
    if (world.stamina_capacity < 0 || sp->half_time <= 0 || sp->stamina_capacity <= 0) return p;
    int half = sp->half_time;
    int end = world.time < half ? half : world.time < 2 * half ? 2 * half : world.time + half;
    double left = std::fmax(1.0, end - world.time);
    // The server refills the stamina from the capacity, as much as the body
    // lacks, a cycle's recovery at a time: what the stamina lacks now is
    // drawn already. The rest, less a reserve, is what the half's remaining
    // cycles may spend.
    double reserve = CAPACITY_RESERVE * sp->stamina_capacity;
    double usable = world.stamina_capacity - (sp->stamina_max - world.stamina) - reserve;
    double per = std::fmax(0.0, usable) / left;
    // Ahead of an even spending over the half the body runs as it likes.
    if (usable >= (sp->stamina_capacity - reserve) * left / half) return p;
    // Behind it, a walk spends at most 1.5 times what the rest pays for per
    // cycle; urgent runs are few, and may spend three times that.
    return std::fmin(p, (urgent ? 3.0 : 1.5) * per);
}

void MyAgent::update_modern()
{
    duty = choose_duty(intercept, world, duty);
    if (duty != Duty::Intercept) blocking = false;
    // Only the keeper's catch asks who played the ball last.
    if (goalie) last_touch.update(world, intercept);
    // The taker of an own restart may not play the ball again yet.
    if (restart_taker && (duty == Duty::Intercept || duty == Duty::Press)) duty = Duty::None;
    their_line = their_line_memory.update(world);

    // The line stands off an attacker behind it only while the ball is free
    // for them to play: with the ball ours, or their carrier closed down, it
    // holds and leaves them offside.
    bool safe = intercept.our_best() < intercept.opp_best;
    if (intercept.owner == InterceptTable::THEM) {
        const Vector& b = world.ball.pos;
        safe = vec_length(my_pos - b) < PRESSED_DIST;
        for (const Player& m : world.teammates)
            if (m.known_pos() && vec_length(m.pos - b) < PRESSED_DIST) safe = true;
    }
    back_line = defence_line(ball_pos, deepest_attacker_x(world), !safe);
    // The team has the ball, or gets it first: it spreads out and pushes up.
    with_ball = team_has_ball(intercept, with_ball && with_ball_time == world.time - 1);
    with_ball_time = world.time;
    if (with_ball) back_line = attack_line(ball_pos, back_line);
    mark_target = role >= 2 && role <= 9 ? mark_slot(intercept, world) : -1;
}

bool MyAgent::modern_play_on()
{
    if (!world.self.known_pos() || !world.ball.known_pos()) return booked("look_ball", look_ball());
    update_modern();
    // Away from the ball the player needs to see who is about it, most of
    // all the receivers behind and beside a defender facing the ball; with
    // the ball ours a receiver keeps it in every look, a pass being on its way
    // any moment. The player with the ball at its feet sees it whatever it
    // looks at, and looks for whom to pass to.
    aware_look = !goalie && duty != Duty::Intercept && duty != Duty::Press;
    aware_free = aware_look && !with_ball;
    if (drop_play()) return true;
    if (goalie) return modern_goalie();
    // Straight after its restart kick the taker leaves the ball to the others.
    if (restart_taker && receiver(true)) return booked("make_way", look_ball());
    if (!restart_taker && is_kickable() && !mate_has_ball()) return modern_kick_play();
    if (booked("tackle", tackle_play())) return true;
    switch (duty) {
    case Duty::Intercept: return booked("intercept", intercept_play());
    case Duty::Press: return booked("press", press_play());
    case Duty::Cover:
        if (booked("cover", cover_play())) return true;
        break;
    default: break;
    }
    if (with_ball && role >= 6 && booked("support", support_play())) return true;
    if (booked("mark_goal_side", mark_play())) return true;
    return booked("shape", shape_play());
}

bool MyAgent::modern_kick_play()
{
    AttackState state;
    make_attack_state(world, their_line, state, &opponent_memory);
    hold_streak = last_hold == world.time - 1 ? hold_streak + 1 : 0;
    state.hold_penalty = std::max(0, hold_streak - PATIENT_HOLDS) * HOLD_PENALTY_STEP;
    // In their half a ball held a while, with nothing better safe, is shot
    // from close in, else goes forward by the classic kick choice: holding
    // there only gives their defence time. In our half it waits longer, a
    // lost ball costing more. The streak goes on while the classic choice
    // plays: its kicks come in sequences, which a hold in between would undo.
    const int patience = world.ball.pos.x > 0 ? PATIENT_HOLDS : PATIENT_HOLDS_OWN_HALF;
    state.press_shot = hold_streak >= patience;
    Action a;
    bool found = search_actions(state, a);
    // So does it through the first of a pressed shot's two kicks.
    if (found && (a.kind == Action::Hold || (state.press_shot && a.kind == Action::Shot && a.kicks == 2)))
        last_hold = world.time;
    if (found && a.kind == Action::Hold && hold_streak >= patience) return kick_play();
    // A dribbler chases its own ball next cycle as a runner already on its
    // way: a team-mate about as fast does not take the chase over.
    if (found && a.kind == Action::Dribble) duty = Duty::Intercept;
    if (found) return booked(action_name(a.kind), play_action(a, state));
    // Nothing is safe: in our penalty area the keeper's clear, which never
    // sends the ball across the area; short of shooting range a safe pass
    // by the older search, else the classic kick choice, which clears.
    if (in_our_area(world.ball.pos, 0) && clear_ball(state, a)) return booked("clear", play_action(a, state));
    if (world.ball.pos.x < SAFE_PASS_BEFORE_X && booked("safe_pass", SafePass(Vector(52.5, 0)))) return true;
    return kick_play();
}

bool MyAgent::play_action(const Action& a, const AttackState& state)
{
    double speed = vec_length(a.vel);
    Vector toward = ball_pos + a.vel * 10;
    if (a.kicks == 1 && normal_kick(toward, speed, KickType::Normal)) return true;
    // The first of two: the ball to the spot from which the second sends it.
    if (a.kicks == 2 && turn_ball(two_kick_spot(state, a.vel))) return true;
    return multi_kick(toward, speed);
}

bool MyAgent::intercept_play()
{
    if (contest_play()) return true;
    // Only a ball the agent gets strictly first is raced for; one an
    // opponent gets as soon is theirs: be on the carrier's way, ready to
    // press, rather than a step behind the ball. Once pressing, the agent
    // keeps on while it is no more than RACE_SLACK cycles sooner.
    blocking = !goalie && intercept.opp_best < INTERCEPT_NEVER &&
               intercept.opp_best <= intercept.self_cycle + (blocking ? RACE_SLACK : 0);
    if (blocking) return press_play();
    return run_any_way(intercept.self_point(), afford(sp->maxpower, true), intercept.self_cycle);
}

Vector MyAgent::press_point()
{
    const Vector& b = world.ball.pos;
    bool goal_side = vec_length(OWN_GOAL - my_pos) + GOAL_SIDE_MARGIN < vec_length(OWN_GOAL - b);
    // Goal-side and close: at the ball, to tackle or take it.
    if (goal_side && vec_length(b - my_pos) < PRESS_CLOSE) return b + ball_vel;
    // Otherwise onto the carrier's way, at the first point the presser
    // reaches before the dribble does: from there the carrier can neither
    // go on nor turn towards our goal. The way is where the ball is going,
    // or, for a ball at rest, our goal.
    Vector u = vec_length(ball_vel) > DRIBBLE_SEEN ? unit(ball_vel) : unit(OWN_GOAL - b);
    for (double k = GUARD_DIST; k < MAX_PRESS_AHEAD; k += 1.0) {
        Vector p = b + u * k;
        if (!in_field(p, 0)) break;
        double mine = vec_length(p - my_pos) / sp->player_speed_max + 1;
        if (mine <= k / DRIBBLE_SPEED) return p;
    }
    return b + unit(OWN_GOAL - b) * GUARD_DIST;
}

bool MyAgent::press_play()
{
    if (contest_play()) return true;
    return run_any_way(press_point(), afford(sp->maxpower, true), 1);
}

bool MyAgent::contest_play()
{
    // At an opponent's feet the ball moves with every touch, and the points
    // computed from its estimate jump: face the ball and close in, so that
    // a tackle (or a kick) becomes likely.
    double d = vec_length(ball_pos - my_pos);
    if (d > CONTEST_DIST) return false;
    bool contested = false;
    for (const Player& o : world.opponents)
        if (o.known_pos() && vec_length(o.pos - ball_pos) < CONTEST_DIST) contested = true;
    if (!contested) return false;
    double angle = normalize_angle(vec_dir(ball_pos + ball_vel - my_pos) - my_dir);
    if (std::fabs(angle) > CONTEST_FACING) {
        effector.set(CMD_TURN, turn_dir0(angle), 0);
        return true;
    }
    // Up to the ball's side, no further: a tackle reaches it from there.
    double gap = d - CONTEST_STOP;
    double rate = sp->dash_power_rate * world.effort;
    effector.set(CMD_DASH, gap > 0 && rate > 0 ? afford(std::fmin(sp->maxpower, gap / rate), true) : 0, 0);
    return true;
}

bool MyAgent::cover_play()
{
    const Vector& b = world.ball.pos;
    double power = afford(sp->maxpower * 0.8, true);
    // The cover's points move with the play: dashes off the body follow
    // them without a turn each time.
    if (intercept.owner != InterceptTable::THEM && intercept.our_best() < intercept.opp_best) {
        // Ours to win: stand behind where the first of ours takes it.
        Vector p = intercept.ball_at(intercept.mate_best);
        Vector c = p + unit(OWN_GOAL - p) * COVER_BEHIND;
        if (vec_length(c - my_pos) < AT_PLACE) return look_ball();
        return go_any_way(c, power, 1, AT_PLACE * 0.5);
    }
    // Theirs: across the most dangerous pass, to the receiver nearest our goal.
    int best = -1;
    double best_d = 1e18;
    for (int i = 0; i < 11; ++i) {
        const Player& o = world.opponents[i];
        if (!o.known_pos() || o.is_goalie || i == intercept.owner_slot || i == intercept.fastest_opp) continue;
        if (vec_length(o.pos - b) > PASS_REACH || o.pos.x > b.x + PASS_AHEAD) continue;
        double d = dist2(o.pos, OWN_GOAL);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    if (best == -1) return false;
    const Vector& r = world.opponents[best].pos;
    double along = vec_length(b - r);
    Vector c = r + unit(b - r) * std::fmin(CUT_DIST, along * 0.5);
    if (vec_length(c - my_pos) < AT_PLACE) return look_ball();
    return go_any_way(c, power, 1, AT_PLACE * 0.5);
}

bool MyAgent::mark_play()
{
    if (mark_target < 0 || mark_target >= 11) return false;
    const Player& o = world.opponents[mark_target];
    if (!o.known_pos()) return false;
    Vector next = o.pos + (o.known_vel() ? o.vel : Vector(0, 0));
    // Goal-side, a little towards the ball, so that a pass to it passes us first.
    Vector side = unit(unit(OWN_GOAL - next) * 2 + unit(ball_pos - next));
    Vector m = next + side * MARK_DIST;
    if (vec_length(m - my_pos) < AT_PLACE * 0.5) return look_ball();
    // The mark moves with its receiver: followed off the body, as the cover.
    return go_any_way(m, afford(sp->maxpower * 0.8, vec_length(m - my_pos) > 5), 1, AT_PLACE * 0.25);
}

bool MyAgent::support_play()
{
    Vector opps[11];
    int n = 0;
    for (const Player& o : world.opponents)
        if (o.known_pos()) opps[n++] = o.pos;
    Vector place = shape_target(role, ball_pos, back_line, their_line);
    Vector p = support_spot(place, ball_pos, opps, n, their_line);
    double d = vec_length(p - my_pos);
    if (d < AT_PLACE) return look_ball();
    return dash_to(p, afford(d > 6 ? 90 : 60, false));
}

bool MyAgent::shape_play()
{
    Vector p = shape_target(role, ball_pos, back_line, their_line);
    double d = vec_length(p - my_pos);
    if (d < AT_PLACE) return look_ball();
    // Behind the ball and far from the place: hurry back.
    bool behind = my_pos.x > ball_pos.x && p.x < my_pos.x && d > 10;
    double power = d > 10 ? 80 : d > 4 ? 55 : 30;
    return dash_to(p, afford(power, behind));
}

// ---------------------------------------------------------------------------
// Goalkeeper

bool MyAgent::modern_goalie()
{
    const Vector& b = world.ball.pos;
    // Straight after the kick of its own restart the keeper may neither
    // play the ball again nor catch it until another player has touched it:
    // the referee gives a free kick for the one and a back pass for the other.
    if (restart_taker) return booked("goalie_place", keeper_place());
    if (!last_touch.mate && keeper_catch()) return booked("goalie_catch", true);
    if (is_kickable()) {
        // A ball it may not catch: passed on where a pass is safe, else
        // cleared; after its own kick it catches no more until another
        // player's kick shows.
        last_touch.own_kick();
        bool own_ball = keeper_kick_time == world.time - 1;
        keeper_kick_time = world.time;
        if (booked("goalie_pass", one_kick_pass())) return true;
        if (!own_ball && booked("goalie_trap", keeper_trap())) return true;
        if (booked("goalie_clear", keeper_clear())) return true;
        return booked("goalie_clear", StrongClear(Vector(52.5, 0), 100));
    }
    // A team-mate's ball: kicked, not caught, which takes kicking reach.
    if (last_touch.mate && is_catchable())
        return booked("goalie_to_kick", run_any_way(b + ball_vel, afford(sp->maxpower, true), 1));
    if (booked("goalie_come_out", keeper_come_out())) return true;
    if (booked("goalie_block", keeper_block())) return true;
    return booked("goalie_place", keeper_place());
}

bool MyAgent::keeper_trap()
{
    // A ball coming in takes much of a clear's speed away: where no
    // opponent gets to it meanwhile, it is first stopped at the feet, and
    // passed or cleared at full speed next cycle. A ball already still is
    // cleared while the opponents are as far as they are. A ball the keeper
    // set moving itself, the first of a clear's two kicks or a stop, is
    // never stopped again: stopping it undid the clear, cycle after cycle.
    if (vec_length(ball_vel) < KEEPER_TRAP_SPEED) return false;
    AttackState state;
    make_attack_state(world, their_line, state, &opponent_memory);
    state.holds_only = true;
    Action a;
    return search_actions(state, a) && play_action(a, state);
}

bool MyAgent::keeper_clear()
{
    AttackState state;
    make_attack_state(world, their_line, state, &opponent_memory);
    Action a;
    return clear_ball(state, a) && play_action(a, state);
}

bool MyAgent::keeper_catch()
{
    // The referee takes a catch only of a ball in our penalty area, where
    // it lies, not where the keeper stands: surely in it, by its error.
    double err = std::fmin(CATCH_ERR_MAX, vec_length(world.ball.pos_err));
    const Vector& b = world.ball.pos;
    if (!in_our_area(b, -err) || b.x <= -52.5) return false;
    // A catch that surely holds the ball: every attempt bars the next for
    // catch_ban_cycle cycles, and one aimed beyond the catch angles misses.
    // Short of it the keeper runs on, turning to the ball; but where the
    // ball will be out of its reach next cycle, or in the goal, a catch at
    // the whole stretched length is its last chance.
    double dir = 0;
    if (sure_catch_dir(keeper_catch_rel(), keeper_catch_length(true), std::fmax(0.0, sp->catchable_area_w - 2 * err),
                       dir)) {
        effector.set(CMD_CATCH, dir, 0);
        return true;
    }
    Vector ball_next = world.ball.pos + ball_vel, self_next = my_pos + my_vel;
    double reach = std::hypot(keeper_catch_length(false), sp->catchable_area_w * 0.5);
    double one_dash = sp->maxpower * sp->dash_power_rate * world.effort;
    // A ball whose velocity is unknown, mostly one kicked a moment ago, may
    // be gone next cycle; so is one that will be behind the body's line,
    // beyond the catch angles, a turn taking the cycle, and one at an
    // opponent's feet, who may shoot it next.
    Vector rel_next = (ball_next - self_next).rotate(Vector(0, 0), -world.self.angle_body);
    bool last = !world.ball.known_vel() || ball_next.x < -52.5 ||
                vec_length(ball_next - self_next) > reach + one_dash || rel_next.x < 0 ||
                intercept.owner == InterceptTable::THEM;
    if (last && sure_catch_dir(keeper_catch_rel(), keeper_catch_length(false), sp->catchable_area_w, dir)) {
        effector.set(CMD_CATCH, dir, 0);
        return true;
    }
    return false;
}

Vector MyAgent::keeper_catch_rel() const
{
    return (world.ball.pos - world.self.pos).rotate(Vector(0, 0), -world.self.angle_body);
}

double MyAgent::keeper_catch_length(bool sure) const
{
    // A stretched catch area holds the ball surely only over its shorter
    // length, (2 - stretch) times the server's, less the ball's position
    // uncertainty (which the sure catch takes off its width too); beyond
    // it the chance falls to nothing at stretch times.
    const PlayerType* t = player_types.find(sp->type_id);
    double stretch = t != nullptr ? t->catchable_area_l_stretch : 1.0;
    if (!sure) return sp->catchable_area_l * stretch;
    double err = std::fmin(CATCH_ERR_MAX, vec_length(world.ball.pos_err));
    return std::fmax(0.0, sp->catchable_area_l * (2 - stretch) - err);
}

bool MyAgent::keeper_place()
{
    const Vector& b = world.ball.pos;
    Vector g = goalie_spot(b);
    double d = vec_length(g - my_pos);
    double off = normalize_angle(keeper_wait_dir(g, b, my_dir) - my_dir);
    // At its place the keeper waits with its body where dashes reach a shot
    // at either post soonest; the neck keeps the ball in view. Near its place
    // with the ball in shooting range it turns so before it moves on, while
    // its speed still lets a turn go round.
    bool in_range = vec_length(b - OWN_GOAL) < KEEPER_SHOT_RANGE;
    bool near = d < KEEPER_NEAR_PLACE && vec_length(my_vel) < KEEPER_TURN_SPEED;
    // So does a keeper with the ball in range out of its view, at rest.
    bool out_of_view = std::fabs(normalize_angle(vec_dir(b - my_pos) - my_dir)) > KEEPER_VIEW_REACH &&
                       vec_length(my_vel) < KEEPER_TURN_SPEED;
    if (d < AT_PLACE * 0.5 || (in_range && (near || out_of_view) && std::fabs(off) > KEEPER_WAIT_TOLERANCE)) {
        effector.set(CMD_TURN, turn_dir0(off), 0);
        return true;
    }
    double power = afford(b.x < -25 ? sp->maxpower : d > 3 ? 70 : 40, b.x < -25);
    // Dashes off the body take it there with the body kept unless a turn
    // first gets there a good deal sooner; with the ball in shooting range
    // no turn that takes the ball out of its view.
    int deadline = (int)std::ceil(d / (PLACE_SPEED_SHARE * sp->player_speed_max)) + 1;
    RunStep s = plan_any_way_run(my_pos, my_vel, my_dir, g, deadline, AT_PLACE * 0.25, power, world.effort,
                                 world.stamina);
    if (in_range && s.turn && std::fabs(normalize_angle(vec_dir(b - my_pos) - my_dir - s.dir)) > KEEPER_VIEW_REACH)
        s = plan_any_way_run(my_pos, my_vel, my_dir, g, KEEP_BODY_DEADLINE, AT_PLACE * 0.25, power, world.effort,
                             world.stamina);
    return take_run_step(s);
}

bool MyAgent::keeper_come_out()
{
    if (intercept.self_cycle >= INTERCEPT_NEVER || intercept.owner == InterceptTable::US) return false;
    Vector p = intercept.self_point();
    bool in_area = in_our_area(p, 0);
    // A ball the keeper gets first, in its area or just outside; in its
    // area also one it gets to about as soon as a dribbler: its catch
    // reaches further than their kick, and takes the ball off their feet.
    bool first = intercept.self_cycle + KEEPER_LEAD <= intercept.opp_best && in_our_area(p, KEEPER_BEYOND_AREA);
    bool contest = in_area && intercept.self_cycle <= intercept.opp_best + KEEPER_CONTEST;
    if (!first && !contest) return false;
    return run_any_way(p, afford(sp->maxpower, true), intercept.self_cycle);
}

bool MyAgent::keeper_block()
{
    // A shot: the ball's roll crosses the goal line in the mouth, fast
    // enough that the kicker, if it still has the ball in reach, is left
    // behind, and no other opponent gets to it before the keeper does.
    const InterceptTable& t = intercept;
    if (t.path_len < 2) return false;
    Vector last = t.path[t.path_len - 1], next = last + (last - t.path[t.path_len - 2]);
    if (!(next.x < -52.5 && last.x - next.x > 0)) return false;
    double y = last.y + (next.y - last.y) * (last.x + 52.5) / (last.x - next.x);
    if (std::fabs(y) > sp->goal_width * 0.5 + SHOT_WIDE) return false;
    bool kicked = t.opp_best == 0 && vec_length(ball_vel) >= SHOT_MIN_SPEED;
    if (t.self_cycle < INTERCEPT_NEVER) {
        if (!kicked && t.self_cycle > t.opp_best) return false;
        return run_any_way(t.self_point(), afford(sp->maxpower, true), t.self_cycle);
    }
    // Reached nowhere on its way: still the best the keeper can do is to
    // get across to the point of the way it falls least short of in the
    // ball's time there, where a slower or deflected ball, or the catch's
    // reach, may yet stop it.
    const Runner me = self_runner(world, true);
    int best = 1;
    double least = 1e9;
    for (int i = 1; i < t.path_len; ++i) {
        double s = runner_shortfall(me, t.path[i], i, sp->catchable_area_l);
        if (s < least - 1e-9) {
            least = s;
            best = i;
        }
    }
    return run_any_way(t.path[best], afford(sp->maxpower, true), best);
}

bool MyAgent::tackle_play()
{
    // Only a ball an opponent can kick now, or before any of ours next cycle.
    bool theirs = intercept.owner == InterceptTable::THEM ||
                  (intercept.opp_best <= 1 && intercept.self_cycle > intercept.opp_best);
    if (!theirs || world.body_frozen()) return false;
    double chance = tackle_probability(my_pos, my_dir, ball_pos, false);
    bool near_goal = vec_length(ball_pos - OWN_GOAL) < NEAR_GOAL;
    if (chance < (near_goal ? TACKLE_CHANCE_NEAR_GOAL : TACKLE_CHANCE)) return false;
    // Through an opponent in the way the referee may call a foul: a free
    // kick for them, often in reach of our goal. Whether it dashed lately
    // is not seen; it counts as having done so.
    for (const Player& o : world.opponents) {
        if (!o.known_pos() || vec_length(o.pos - ball_pos) > sp->kickable_area) continue;
        if (tackle_foul_risk(my_pos, ball_pos, o.pos, o.angle_body, true, false).charge > 0) return false;
    }
    // A ball not seen this cycle, that an opponent could kick last cycle,
    // may be anywhere within a kick of where it was: a miss holds the body
    // for tackle_cycles beside a carrier who is free to go.
    if (world.ball.seen_time < world.time) {
        Vector last = ball_pos - ball_vel / sp->ball_decay;
        for (const Player& o : world.opponents)
            if (o.known_pos() && vec_length(o.pos - last) < sp->kickable_area + CARRIER_STEP) return false;
    }
    return tackle_to(tackle_aim(), false);
}

double MyAgent::tackle_aim()
{
    // The tackler is held afterwards: the ball should go where a team-mate
    // gets it before any opponent, the carrier included, and the further
    // up the field the better; with no such direction, up the field where
    // the opponents need longest. Never across the front of our own goal.
    WorldModel w = world;
    InterceptTable t;
    const double forward = vec_dir(Vector(52.5, ball_pos.y * 0.5) - ball_pos);
    double best_dir = forward, best = -1e9;
    for (double off = -180; off < 180; off += TACKLE_AIM_STEP) {
        double dir = normalize_angle(forward + off);
        double arg = tackle_dir_to(my_pos, my_dir, ball_pos, ball_vel, dir);
        Vector v = tackle_ball_vel(my_pos, my_dir, ball_pos, ball_vel, arg);
        Vector rest = ball_pos + v / (1 - sp->ball_decay);
        if (rest.x < OWN_GOAL_ZONE_X && std::fabs(rest.y) < OWN_GOAL_ZONE_Y) continue;
        w.ball.pos = ball_pos;
        w.ball.vel = v;
        compute_intercept_table(w, false, t);
        int lead = std::min(t.opp_best, INTERCEPT_HORIZON) - std::min(t.mate_best, INTERCEPT_HORIZON);
        double score = (lead > 0 ? TACKLE_KEEP_BONUS + lead : lead) + TACKLE_GAIN_WEIGHT * t.ball_at(t.mate_best).x -
                       std::fabs(off) * 1e-3;
        if (score > best) {
            best = score;
            best_dir = dir;
        }
    }
    return best_dir;
}
