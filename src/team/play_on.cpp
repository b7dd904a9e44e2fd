#include <cmath>

#include "param/serverparam.h"
#include "team/myagent.h"
#include "world/utility.h"

bool MyAgent::play_on_play()
{
    if (!world.self.known_pos() || !world.ball.known_pos()) return booked("look_ball", look_ball());
    // Straight after taking an own restart the ball is not this player's.
    if (restart_taker) return restart_taker_play();
    if (drop_play()) return true;
    if (goalie) return goalie_play();
    if (vec_length(world.ball.pos - world.self.pos) < sp->kickable_area && !mate_has_ball()) return kick_play();
    return no_ball_play();
}

bool MyAgent::restart_taker_play()
{
    if (goalie) return keep_place();
    // The team-mates leave the ball to the one nearest to it; while that is
    // the taker, which may not play it, nobody would, so it makes way: it
    // stands and watches while the others run past it towards the ball (its
    // place after a kick-off lies next to where the ball comes to rest).
    if (receiver(true)) return booked("make_way", look_ball());
    return no_ball_play();
}

// ---------------------------------------------------------------------------
// Goalkeeper

bool MyAgent::goalie_play()
{
    const Vector& self_pos = world.self.pos;
    const Vector& b = world.ball.pos;
    double d_ball = vec_length(b - self_pos);

    if (is_catchable()) {
        effector.set(CMD_CATCH, normalize_angle(vec_dir(b - self_pos) - world.self.angle_body), 0);
        return booked("goalie_catch", true);
    }
    if (d_ball < sp->kickable_area) return booked("goalie_clear", StrongClear(Vector(52.5, 0), 100));
    if ((nearest(false) || receiver(false)) && booked("goalie_chase", dash_to_ball(dash_power(35, 100)))) return true;

    Vector g = goalie_position();
    if (vec_length(g - self_pos) <= 0.1 * d_ball) return booked("face_ball", look_ball());
    if (b.x > 0) return booked("goalie_place", dash_to0(g, dash_power(0, 30)));
    if (b.x > -20) return booked("goalie_place", dash_to0(g, dash_power(35, 50)));
    if (b.x > -45) return booked("goalie_place", dash_to(g, dash_power(35, 70)));
    // Deep in the own half the keeper holds its ground: no command.
    return booked("goalie_hold", true);
}

// ---------------------------------------------------------------------------
// Field player with the ball

namespace {

// Distance from the opponent goal's centre within which the ball carrier shoots.
constexpr double SHOOTING_RANGE = 30.0;
// Two players whose distances to the ball differ by less than this are
// taken as equally near.
constexpr double MATE_TIE = 0.5;

}  // namespace

KickChoice kick_choice(const Vector& b, double own_y, int wing)
{
    // From near the corner, a cut-back in front of the goal on the own side.
    if (b.x > 45 && std::fabs(b.y) > 20) return {KickChoice::CutBack, Vector(36, own_y > 0 ? 8 : -8)};

    Vector t = wing == 0 ? Vector(52.5, 30) : wing == 2 ? Vector(52.5, -30) : Vector(52.5, 0);
    // Within shooting range the shot (or cross) is the quickest way to a
    // goal: a full kick from 30 m still reaches the goal line at 0.8 m a
    // cycle. Passing and dribbling on from there only loses time.
    if (vec_length(Vector(52.5, 0) - b) <= SHOOTING_RANGE) return {KickChoice::ShootOrCross, t};
    if (b.x < -20) return {KickChoice::Clear, b + Vector(30, b.y >= 0 ? 20 : -20)};
    if (b.x < 0) return {KickChoice::Forward, t};
    if (b.x < 30) return {KickChoice::Pass, t};
    if (std::fabs(b.y) > 20 && b.x < 45) return {KickChoice::Pass, t};
    return {KickChoice::ShootOrCross, t};
}

bool MyAgent::kick_play()
{
    KickChoice c = kick_choice(world.ball.pos, world.self.pos.y, w_side());
    switch (c.kind) {
    case KickChoice::CutBack: return booked("cut_back", kick_to_forward(c.target));
    case KickChoice::Clear: return booked("clear", StrongClear(c.target, 100));
    case KickChoice::Forward: return booked("kick_forward", StrongForward(c.target, 100));
    case KickChoice::Pass: return booked("pass", StrongPass2(c.target, 100));
    default: return booked("shoot_or_cross", shoot_or_centering());
    }
}

// ---------------------------------------------------------------------------
// Field player without the ball

bool MyAgent::no_ball_play()
{
    if (rest_play()) return true;
    if (chase_play()) return true;
    chase_ball = false;

    if (is_offside()) return run_back_onside(35, 100);

    Vector p = position(0);
    const Vector& self_pos = world.self.pos;
    const Vector& b = world.ball.pos;

    if (booked("attacking_run", attacking_run())) return true;
    if (booked("mark", mark(p))) return true;
    // Defensive recovery and attacking support: hurry back to the place.
    if (b.x <= -20 && p.x <= -10 && dist2(p, self_pos) > 36 &&
        booked("recover", dash_to(p, ball_vel, dash_power(60, 100))))
        return true;
    if (b.x >= 20 && p.x >= 10 && dist2(p, self_pos) > 36 &&
        booked("support", dash_to(p, ball_vel, dash_power(70, 100))))
        return true;
    if (vec_length(p - self_pos) <= 0.1 * vec_length(b - self_pos)) return booked("face_ball", look_ball());

    // A free place: nobody of the team within 10 m of it.
    if (in_view_cone(p)) {
        int k = ClosestTeammateTo(p);
        if (k != -1 && vec_length(world.teammates[k].pos - p) > 10 &&
            booked("free_place", dash_to(p, ball_vel, dash_power(35, 80))))
            return true;
    }
    if (booked("spacing", spacing_play())) return true;
    if (booked("to_place", dash_to(p, ball_vel, dash_power(17.5, 45)))) return true;
    // The run planner found no run (the place drifts off the field with the
    // ball): walk there directly.
    return booked("to_place", dash_to(p, dash_power(17.5, 45)));
}

bool MyAgent::rest_play()
{
    if (chase_ball) {
        if (world.stamina < sp->stamina_max / 3) return booked("rest", look_ball());
    } else if (dist2(ball_pos, my_pos) > 625 && world.stamina < sp->stamina_max * 0.5) {
        return booked("rest", look_ball());
    }
    return false;
}

bool MyAgent::mate_has_ball()
{
    // Two team-mates with the ball in reach kick it against each other: the
    // one nearer to it plays it, the other keeps away.
    double mine = vec_length(world.ball.pos - world.self.pos);
    for (const Player& t : world.teammates) {
        if (!t.known_pos()) continue;
        double d = vec_length(world.ball.pos - t.pos);
        if (d >= sp->kickable_area) continue;
        if (d < mine) return true;
        // A team-mate's place is a cycle or two old: of two players about
        // as near, the lower number plays the ball, so that both do not kick it
        // in the same cycle.
        if (t.known_unum() && t.unum < world.unum && d < mine + MATE_TIE) return true;
    }
    return false;
}

bool MyAgent::chase_play()
{
    if (restart_taker || mate_has_ball()) return false;
    // Of two team-mates at about the same distance each sees the other
    // nearer every other cycle, and both turn to and fro between chasing
    // and their places: a chaser keeps on until a team-mate is nearer by a
    // cycle's run.
    double margin = chase_ball ? sp->player_speed_max : 0;
    if (!receiver(true, margin)) return false;
    if (booked("delay", delay())) return true;
    if (world.time > mate_chase_until) {
        if (booked("chase", dash_to_ball(dash_power(80, 100)))) {
            chase_ball = true;
            return true;
        }
        my_ball_steps = 500;
    }
    return false;
}

bool MyAgent::attacking_spot(Vector& spot)
{
    const Vector& self_pos = world.self.pos;
    if (!(self_pos.x >= -10 && self_pos.x < 30 && world.ball.pos.x > 15)) return false;
    if (role <= 7 || forefront(false) || is_offside()) return false;
    switch (role) {
    case 8: spot = Vector(40, -10); break;
    case 9: spot = Vector(40, 10); break;
    case 10: spot = Vector(45, -20); break;
    default: spot = Vector(45, 20); break;
    }
    // A run beyond the offside line only earns the other team a free kick.
    if (spot.x > offside_x - 1) spot.x = offside_x - 1;
    return true;
}

bool MyAgent::attacking_run()
{
    Vector spot;
    return attacking_spot(spot) && dash_to(spot, ball_vel, dash_power(75, 100));
}

bool MyAgent::spacing_play()
{
    int k = ClosestTeammateTo(world.self);
    if (k == -1) return false;
    const Vector& self_pos = world.self.pos;
    Vector mate = world.teammates[k].pos;
    double d = vec_length(mate - self_pos);
    if (d >= 5) return false;
    // A long step away from a team-mate on the own spot, a short one from a
    // team-mate almost 5 m off: 20 - d*d, but at least 2 m, since the plain
    // formula turns negative beyond 4.47 m and would lead back to it.
    double r = 20 - d * d;
    if (r < 2) r = 2;
    Vector e = self_pos - polar2vector(r, vec_dir(mate - self_pos));
    return dash_to(e, ball_vel, dash_power(40, 80));
}
