#include "team/last_touch.h"

#include <algorithm>

#include "param/serverparam.h"
#include "world/worldmodel.h"

namespace {

// A player counts as the kicker if it stood this much beyond its reach
// from where the ball lay, besides both estimates' uncertainty.
constexpr double KICKER_SLACK = 0.5;
// A ball whose velocity changed by this much more than its estimates'
// uncertainty was kicked (a touch of a dribble changes it by more).
constexpr double KICK_CHANGE = 0.3;
// The agent's own kicks and its body's contact with the ball change it too:
// within this distance of the ball the agent tells nothing by it.
constexpr double OWN_REACH = 2.0;

bool near(const Player& p, const Vector& at, double err, double reach)
{
    return p.known_pos() && vec_length(p.pos - at) < reach + KICKER_SLACK + err + vec_length(p.pos_err);
}

double tackle_reach() { return std::max(sp->kickable_area, sp->tackle_dist); }

// Who the view marks as kicking within reach of at (err its uncertainty):
// the server marks a player who kicked in the cycle before the view. -1
// when an opponent (whoever else too: where both sides kick at once the
// referee counts no back pass), 1 when only team-mates, 0 when nobody.
int marked_kicker(const WorldModel& w, const Vector& at, double err)
{
    auto kicked = [&](const Player& p) {
        return p.unseen_count == 0 && p.kicking && near(p, at, err, sp->kickable_area);
    };
    for (const Player& o : w.opponents)
        if (kicked(o)) return -1;
    for (const Player& m : w.teammates)
        if (kicked(m)) return 1;
    return 0;
}

// Who kicked a ball whose roll changed, from where it lay: a team-mate the
// view shows in its tackle's hold within a tackle's reach first (a tackle
// is a kick for the referee, and the carrier it took the ball from stands
// beside it), then an opponent within a tackle's reach, then a team-mate
// within kicking reach; 0 when nobody known stood there.
int kicker_near(const WorldModel& w, const Vector& at, double err)
{
    for (const Player& m : w.teammates)
        if (m.unseen_count == 0 && m.tackling && near(m, at, err, tackle_reach())) return 1;
    for (const Player& o : w.opponents)
        if (near(o, at, err, tackle_reach())) return -1;
    for (const Player& m : w.teammates)
        if (near(m, at, err, sp->kickable_area)) return 1;
    return 0;
}

}  // namespace

void LastTouch::update(const WorldModel& w, const InterceptTable& t)
{
    // A team-mate heard with the ball at its feet has played it, unless an
    // opponent's kick came since; so has one seen alone at it. A ball an
    // opponent has in reach as well is theirs: they kick it (but for the
    // agent's own ball, whoever is at it, until a kick shows).
    if (w.mate_touch_heard >= w.time - 2 && w.mate_touch_heard > their_kick) mate = true;
    if (!own && t.owner == InterceptTable::THEM) mate = false;
    if (!own && t.owner == InterceptTable::US && t.owner_slot >= 0) mate = t.opp_best > 0;

    // A kick, marked in the view or told by the ball's velocity, settles
    // it, even far from the keeper, where it sees too little of who is at
    // the ball to tell who has it. The ball lay where its roll came from;
    // with its velocity unknown, anywhere a kick sends it from.
    Vector at = w.ball.pos;
    double err = vec_length(w.ball.pos_err);
    if (w.ball.known_vel()) {
        at = at - w.ball.vel / sp->ball_decay;
        err += vec_length(w.ball.vel_err) / sp->ball_decay;
    } else {
        err += sp->ball_speed_max;
    }
    int kicker = marked_kicker(w, at, err);
    const bool seen_now = w.ball.seen_time == w.time && w.ball.known_vel();
    if (kicker == 0 && seen_now && vel_known && time == w.time - 1 && w.self.known_pos() &&
        vec_length(w.ball.pos - w.self.pos) > OWN_REACH) {
        double change = vec_length(w.ball.vel - vel * sp->ball_decay);
        double noise = vec_length(w.ball.vel_err) + vec_length(vel_err) * sp->ball_decay;
        if (change > noise + KICK_CHANGE) {
            kicker = kicker_near(w, at, err);
            // Unseen last cycle, the ball may have been kicked a cycle
            // earlier, from a cycle further back.
            const Vector earlier = at - w.ball.vel / (sp->ball_decay * sp->ball_decay);
            if (kicker == 0 && !seen_before) kicker = kicker_near(w, earlier, err);
        }
    }
    if (kicker < 0) their_kick = w.time - 1;
    if (kicker != 0) {
        mate = kicker > 0;
        own = false;
    }

    time = w.time;
    vel_known = w.ball.known_vel();
    seen_before = w.ball.seen_time == w.time;
    vel = w.ball.vel;
    vel_err = w.ball.vel_err;
}
