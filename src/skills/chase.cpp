#include <cmath>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "skills/testplayer.h"
#include "world/utility.h"

namespace {

// A run is simulated cycle by cycle until it meets the object. A body that
// hardly moves (a power near 0) or has no position estimate (1024, over a
// kilometre away) would keep it going for ever or nearly, so a run that has
// not met the object after this many cycles is given up like one whose
// object leaves the field: a hundred seconds is beyond any chase.
constexpr int MAX_RUN_CYCLES = 1000;

// The field plus a margin of 15 metres.
bool in_bounds(const Vector& t) { return std::fabs(t.x) < 67.5 && std::fabs(t.y) < 49.0; }

// The drifting body and the object, one cycle at a time.
struct Sim {
    Vector p;  // where the body drifts without dashing
    Vector w;  // its velocity
    Vector t;  // the object
    Vector v;  // its velocity
    int cycles;

    void advance(double body_decay, double object_decay)
    {
        p = p + w;
        w = w * body_decay;
        t = t + v;
        v = v * object_decay;
        ++cycles;
    }
    // The object has left the field, or the run has gone on too long.
    bool lost() const { return !in_bounds(t) || cycles >= MAX_RUN_CYCLES; }
};

// One chase: the inputs every run starts from, and the runs.
struct Chase {
    MemPlayer& me;
    Vector p0, w0, t0, v0;
    double body_decay, object_decay;
    Vector heading;  // unit vector along the body
    double reach;
    double power;

    Sim start() const { return Sim{p0, w0, t0, v0, 0}; }

    TestPlayer body(double speed) const
    {
        return TestPlayer{0, 0, speed, me.world.stamina, me.world.effort, me.world.recovery};
    }

    double turn_off(const Vector& from, const Vector& to) const
    {
        return me.goalie ? me.turn_diff_goalie(from, to) : me.turn_diff(from, to);
    }
    double turn_off_back(const Vector& from, const Vector& to) const
    {
        return me.goalie ? me.turn_diff_goalie_minus(from, to) : me.turn_diff_minus(from, to);
    }

    // Dashes with `dash` along the current heading until the object is within
    // reach or the run has covered the distance to it; false when the object
    // is lost first.
    bool straight(double dash, Sim& s) const
    {
        TestPlayer b = body(0);
        for (;;) {
            Vector q = s.p + heading * b.dist;
            bool short_of = dist2(s.t, q) > reach * reach && b.dist * b.dist < dist2(s.t, s.p);
            if (!short_of) return true;
            if (s.lost()) return false;
            s.advance(body_decay, object_decay);
            b.dash(dash);
        }
    }

    // Turns k cycles as far as possible, then dashes from rest until the run
    // has covered the distance to the object; the turn achieved in dir, or
    // false when the object is lost first.
    bool turning(int k, Sim& s, double& dir) const
    {
        TestPlayer g = body(vec_length(w0));
        for (int i = 0; i < k; ++i) {
            s.advance(body_decay, object_decay);
            g.turn(sp->maxmoment);
        }
        g.speed = 0;
        g.dist = 0;
        while (g.dist * g.dist < dist2(s.t, s.p)) {
            if (s.lost()) return false;
            s.advance(body_decay, object_decay);
            g.dash(power);
        }
        dir = g.dir;
        return true;
    }

    // The dash towards the ball's next position, cut when the ball itself
    // comes within reach.
    void book_dash(double dash) const { me.effector.set(CMD_DASH, me.DPower(me.ball_pos + me.ball_vel, dash), 0); }

    // Books the command of the run that meets the object at s in `cycles`
    // cycles, unless a dodge or a faster backward run (`back_cycles`, -1 when
    // there is none) comes first; returns the cycles booked for.
    int decide(const Sim& s, int back_cycles, bool turn_first) const
    {
        if (me.dodge(s.p, s.t, power)) return s.cycles + 5;
        if (back_cycles >= 0 && back_cycles < s.cycles) {
            book_dash(-power);
            return back_cycles;
        }
        if (turn_first)
            me.effector.set(CMD_TURN, me.turn_dir0(normalize_angle(vec_dir(s.t - s.p) - me.world.self.angle_body)), 0);
        else
            book_dash(power);
        return s.cycles;
    }

    // Books the first feasible run and returns its cycles; -1 with nothing
    // booked when none meets the object. A backward run decides when it is
    // faster than the forward or turning run, or when neither of them works.
    int run() const
    {
        Sim back = start();
        int back_cycles = -1;
        // A server that clamps dashes at zero power has no backward run.
        if (sp->minpower < 0 && straight(-power, back) && turn_off_back(back.p, back.t) > 180 &&
            !me.must_dodge(back.p, back.t))
            back_cycles = back.cycles;

        Sim ahead = start();
        if (straight(power, ahead) && turn_off(ahead.p, ahead.t) < 0) return decide(ahead, back_cycles, false);

        // Without backward dashes a third turn brings a fast-moving body
        // round, where otherwise the backward run would take over.
        int max_turns = sp->minpower < 0 ? 2 : 3;
        for (int k = 1; k <= max_turns; ++k) {
            Sim s = start();
            double dir = 0;
            if (turning(k, s, dir) && turn_off(s.p, s.t) < dir) return decide(s, back_cycles, true);
        }
        // Moving fast, two turns may not bring the body round; a backward run
        // that meets the object is then still the way to it, not a refusal.
        if (back_cycles >= 0) {
            book_dash(-power);
            return back_cycles;
        }
        return -1;
    }
};

Chase chase_of(MemPlayer& me, const Vector& pos, const Vector& vel, double decay, double power)
{
    const Self& self = me.world.self;
    return Chase{me,
                 self.pos,
                 self.known_vel() ? self.vel : Vector(0, 0),
                 pos,
                 vel,
                 self.decay,
                 decay,
                 polar2vector(1, self.angle_body),
                 me.goalie ? sp->catchable_area_l : sp->kickable_area,
                 power};
}

}  // namespace

bool MemPlayer::dash_to(const Vector& pos, const Vector& vel, double power)
{
    return chase_of(*this, pos, vel, sp->ball_decay, power).run() >= 0;
}

bool MemPlayer::dash_to_ball(double power)
{
    Vector vel = world.ball.known_vel() ? world.ball.vel : Vector(0, 0);
    int steps = chase_of(*this, world.ball.pos, vel, world.ball.decay, power).run();
    if (steps < 0) return false;
    my_ball_steps = steps;
    return true;
}
