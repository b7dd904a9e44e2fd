#include "agent/compacttalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "comm/code.h"
#include "param/serverparam.h"
#include "world/worldmodel.h"

namespace {

const char* const DIGITS = Code::ch;
constexpr int BASE = 62;
constexpr int TWO = BASE * BASE;           // values of two digits
constexpr int THREE = BASE * BASE * BASE;  // values of three digits

// Coded ranges: a little beyond the field, and the ball's top speed.
constexpr double X_RANGE = 57.5;
constexpr double Y_RANGE = 40.0;
constexpr double V_RANGE = 3.05;
// The velocity pair on a square grid in three digits; the value past the
// grid marks a velocity not known.
constexpr int V_STEPS = 488;
constexpr int V_UNKNOWN = THREE - 1;
// The speaker's position in three digits: a coarser grid.
constexpr int SX_STEPS = 600;
constexpr int SY_STEPS = 397;
// A heard ball is as sure as the coarsest grid and the speaker's own view.
constexpr double HEARD_BALL_ERR = 0.5;
constexpr double HEARD_VEL_ERR = 0.05;
// How far off the speaker's coded position may be.
constexpr double SPEAKER_GRID = 0.3;
// A kicker speaks in its kick's cycle though it saw the ball up to this many
// cycles before.
constexpr int KICKER_UNSEEN = 2;

int level(double v, double range, int steps)
{
    double t = (v + range) / (2 * range) * (steps - 1);
    if (!(t > 0)) return 0;  // also not a number
    if (t > steps - 1) return steps - 1;
    return static_cast<int>(std::lround(t));
}

double value(int level, double range, int steps) { return level * (2 * range) / (steps - 1) - range; }

void put(int v, int digits, char* out)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = DIGITS[v % BASE];
        v /= BASE;
    }
}

// The number of `digits` digits at text; -1 when one is not a digit.
int get(const char* text, int digits)
{
    int v = 0;
    for (int i = 0; i < digits; ++i) {
        const char* d = text[i] != '\0' ? std::strchr(DIGITS, text[i]) : nullptr;
        if (d == nullptr) return -1;
        v = v * BASE + static_cast<int>(d - DIGITS);
    }
    return v;
}

}  // namespace

void encode_compact(const CompactNews& n, char* buf)
{
    put(level(n.ball.x, X_RANGE, TWO), 2, buf);
    put(level(n.ball.y, Y_RANGE, TWO), 2, buf + 2);
    int vel = V_UNKNOWN;
    if (n.ball_vel_known)
        vel = level(n.ball_vel.x, V_RANGE, V_STEPS) * V_STEPS + level(n.ball_vel.y, V_RANGE, V_STEPS);
    put(vel, 3, buf + 4);
    put(level(n.speaker.x, X_RANGE, SX_STEPS) * SY_STEPS + level(n.speaker.y, Y_RANGE, SY_STEPS), 3, buf + 7);
    buf[COMPACT_SIZE] = '\0';
}

bool decode_compact(const char* text, CompactNews* n)
{
    if (std::strlen(text) != COMPACT_SIZE) return false;
    int bx = get(text, 2), by = get(text + 2, 2), vel = get(text + 4, 3), me = get(text + 7, 3);
    if (bx < 0 || by < 0 || vel < 0 || me < 0 || me >= SX_STEPS * SY_STEPS) return false;
    if (vel != V_UNKNOWN && vel >= V_STEPS * V_STEPS) return false;
    n->ball = Vector(value(bx, X_RANGE, TWO), value(by, Y_RANGE, TWO));
    n->ball_vel_known = vel != V_UNKNOWN;
    n->ball_vel = n->ball_vel_known ? Vector(value(vel / V_STEPS, V_RANGE, V_STEPS), value(vel % V_STEPS, V_RANGE, V_STEPS))
                                    : Vector(0, 0);
    n->speaker = Vector(value(me / SY_STEPS, X_RANGE, SX_STEPS), value(me % SY_STEPS, Y_RANGE, SY_STEPS));
    return true;
}

bool compact_turn(const WorldModel& w)
{
    if (!w.self.known_pos() || !w.ball.known_pos()) return false;
    // A kicker knows where its kick sends the ball without seeing it again.
    bool kicked = (w.ball.accel.x != 0 || w.ball.accel.y != 0) && w.ball.unseen_count <= KICKER_UNSEEN;
    if (!kicked && (w.ball.unseen_count != 0 || w.see_time != w.time)) return false;
    double mine = dist2(w.self.pos, w.ball.pos);
    for (const Player& p : w.teammates)
        if (p.known_pos() && p.unseen_count <= 1 && dist2(p.pos, w.ball.pos) < mine) return false;
    return true;
}

CompactNews compact_news(const WorldModel& w)
{
    CompactNews n;
    n.ball = w.ball.pos;
    n.ball_vel_known = w.ball.known_vel();
    n.ball_vel = n.ball_vel_known ? w.ball.vel : Vector(0, 0);
    // The own kick (or tackle) of this cycle: team-mates hear the ball as it
    // leaves, not as it lay, which tells a receiver of a pass a cycle sooner.
    if (n.ball_vel_known) {
        Vector v = n.ball_vel + w.ball.accel;
        double speed = vec_length(v);
        n.ball_vel = speed > sp->ball_speed_max ? v * (sp->ball_speed_max / speed) : v;
    }
    n.speaker = w.self.pos;
    return n;
}

void take_compact(WorldModel& w, int unum, const CompactNews& n, int heard_at)
{
    if (unum >= 1 && unum <= 11 && unum != w.unum) {
        Player* slot = nullptr;
        for (Player& p : w.teammates)
            if (slot == nullptr && p.unum == unum) slot = &p;
        for (Player& p : w.teammates)
            if (slot == nullptr && !p.known_pos()) slot = &p;
        if (slot != nullptr) {
            slot->unum = unum;
            slot->pos = n.speaker;
        }
    }
    // The server stamps what it passes on with the cycle after the one the
    // speaker said it in: the news is of that cycle, moved on from there.
    const int said_at = heard_at - 1;
    const bool at_ball = unum != w.unum && vec_length(n.speaker - n.ball) < sp->kickable_area + SPEAKER_GRID;
    if (at_ball) w.mate_touch_heard = std::max(w.mate_touch_heard, said_at);
    Vector p = n.ball;
    Vector v = n.ball_vel;
    for (int t = said_at; t < w.time && t < said_at + 10; ++t) {
        p = p + v;
        v = v * sp->ball_decay;
    }
    // The server passes the news on straight after the body sense, ahead of
    // the cycle's visual message: the news of a team-mate at the ball, who
    // may have kicked it, is newer than a ball last seen in an earlier
    // cycle, unless the agent itself kicked it in the news' cycle.
    const bool newer = at_ball && w.see_time != w.time && w.ball.touched_at != said_at;
    if (w.ball.known_pos() && w.ball.unseen_count == 0 && !newer) {
        // The own sighting holds, the news of the cycle before reaching it
        // only moved on. Where it tells of the ball where it was seen, its
        // velocity outside the own box is that of the speaker's kick, which
        // one sighting after it does not show.
        if (!n.ball_vel_known || said_at != w.time - 1) return;
        if (vec_length(p - w.ball.pos) > HEARD_BALL_ERR + vec_length(w.ball.pos_err)) return;
        if (w.ball.known_vel() && vec_length(v - w.ball.vel) <= vec_length(w.ball.vel_err) + HEARD_VEL_ERR) return;
        w.ball.vel = v;
        w.ball.vel_err = Vector(HEARD_VEL_ERR, HEARD_VEL_ERR);
        return;
    }
    w.ball.pos = p;
    w.ball.pos_err = Vector(HEARD_BALL_ERR, HEARD_BALL_ERR);
    if (n.ball_vel_known) {
        w.ball.vel = v;
        w.ball.vel_err = Vector(HEARD_VEL_ERR, HEARD_VEL_ERR);
    }
}
