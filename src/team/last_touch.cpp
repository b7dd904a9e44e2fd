#include "team/last_touch.h"

#include "param/serverparam.h"
#include "world/worldmodel.h"

namespace {

// A player counts as the kicker if it stood this much beyond kicking reach
// from where the ball lay, besides both estimates' uncertainty.
constexpr double KICKER_SLACK = 0.5;
// A ball whose velocity changed by this much more than its estimates'
// uncertainty was kicked (a touch of a dribble changes it by more).
constexpr double KICK_CHANGE = 0.3;
// The agent's own kicks and its body's contact with the ball change it too:
// within this distance of the ball the agent tells nothing by it.
constexpr double OWN_REACH = 2.0;

// Where the ball lay a cycle ago, had it rolled freely since, and how
// uncertain that is: with its velocity unknown, anywhere a kick sends it from.
Vector ball_before(const WorldModel& w, double& err)
{
    err = vec_length(w.ball.pos_err);
    if (!w.ball.known_vel()) {
        err += sp->ball_speed_max;
        return w.ball.pos;
    }
    err += vec_length(w.ball.vel_err) / sp->ball_decay;
    return w.ball.pos - w.ball.vel / sp->ball_decay;
}

// Which players stood within reach of at: -1 when an opponent did (whoever
// else did too: where both sides kick at once the referee counts no back
// pass), 1 when only team-mates did, 0 when nobody known did. With `seen`
// only those the view shows kicking count: the server marks a player who
// kicked in the cycle before the view.
int kicker_at(const WorldModel& w, const Vector& at, double err, bool seen)
{
    auto near = [&](const Player& p) {
        return p.known_pos() && (!seen || (p.unseen_count == 0 && p.kicking)) &&
               vec_length(p.pos - at) < sp->kickable_area + KICKER_SLACK + err + vec_length(p.pos_err);
    };
    for (const Player& o : w.opponents)
        if (near(o)) return -1;
    for (const Player& m : w.teammates)
        if (near(m)) return 1;
    return 0;
}

}  // namespace

void LastTouch::update(const WorldModel& w, const InterceptTable& t)
{
    // A team-mate heard with the ball at its feet has played it; so has one
    // seen alone at it. A ball an opponent has in reach as well is theirs:
    // they kick it.
    if (w.mate_touch_heard >= w.time - 2) mate = true;
    if (t.owner == InterceptTable::THEM) mate = false;
    if (t.owner == InterceptTable::US && t.owner_slot >= 0) mate = t.opp_best > 0;

    // A kick, seen or told by the ball's velocity, settles it, even far
    // from the keeper, where it sees too little of who is at the ball to
    // tell who has it.
    double err = 0;
    const Vector at = ball_before(w, err);
    int kicker = kicker_at(w, at, err, true);
    const bool seen_now = w.ball.seen_time == w.time && w.ball.known_vel();
    if (kicker == 0 && seen_now && vel_known && time == w.time - 1 && w.self.known_pos() &&
        vec_length(w.ball.pos - w.self.pos) > OWN_REACH) {
        double change = vec_length(w.ball.vel - vel * sp->ball_decay);
        double noise = vec_length(w.ball.vel_err) + vec_length(vel_err) * sp->ball_decay;
        if (change > noise + KICK_CHANGE) kicker = kicker_at(w, at, err, false);
    }
    if (kicker != 0) mate = kicker > 0;

    time = w.time;
    vel_known = w.ball.known_vel();
    vel = w.ball.vel;
    vel_err = w.ball.vel_err;
}
