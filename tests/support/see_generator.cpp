/*
 * Turns a known scene into the text of one visual message. Objects in make_see share a path:
 * relative gives the true distance and the angle from the face, range and cone tests choose the
 * full form, the anonymous form or nothing, and values are rounded only when printed. lines_seen
 * works from the same pose and face. One Writer carries the text and its running length through
 * all sections, so their order in the code is their order in the message.
 */
#include "support/see_generator.h"

#include <cmath>
#include <cstdio>

#include "world/seeinfo.h"
#include "world/utility.h"

double quantize_dist(double d, double q)
{
    // The logarithm below needs a positive distance.
    if (d <= 0)
        return 0.0;
    // The steps are even in the logarithm, so they widen with distance: 20 with q 0.1 has
    // logarithm 2.996, goes to step 30, and e^3 = 20.09 prints as 20.1.
    double v = std::exp(std::rint(std::log(d) / q) * q);
    return std::rint(v * 10) / 10;
}

int truncate_dir(double deg)
{
    return static_cast<int>(deg);  // conversion truncates towards zero
}

namespace {

constexpr double HALF_LENGTH = 52.5;
constexpr double HALF_WIDTH = 34.0;

// Angle in (-180, 180].
double fold180(double a)
{
    while (a > 180)
        a -= 360;
    // Exactly -180 becomes 180, so straight behind has a single value.
    while (a <= -180)
        a += 360;
    return a;
}

// Appends formatted text while keeping track of the full length.
class Writer {
public:
    char* buf;
    size_t size;
    size_t len = 0;

    Writer(char* b, size_t s) : buf(b), size(s)
    {
        if (size > 0)
            buf[0] = '\0';
    }

    template <typename... Args>
    void put(const char* fmt, Args... args)
    {
        // Once the text has outgrown the buffer, snprintf gets a null pointer and size 0: it
        // writes nothing but still returns the length, so len keeps counting.
        char* at = (len < size) ? buf + len : nullptr;
        size_t room = (len < size) ? size - len : 0;
        int n = std::snprintf(at, room, fmt, args...);
        if (n > 0)
            len += static_cast<size_t>(n);
    }
};

// Distance as the server prints it: "%g" keeps "40" and "5.6" as it does.
void put_dist(Writer& w, double q)
{
    w.put(" %g", q);
}

struct Rel {
    double dist;
    double dir;  // relative to the face
};

Rel relative(const SeeScene& s, Vector target)
{
    // The difference of two angles can leave the half-open range, hence the fold: a target at 170
    // with the face at -170 gives 340, which is -20.
    Vector d = target - s.pos;
    double face = s.body + s.neck;
    return Rel{vec_length(d), fold180(vec_dir(d) - face)};
}

bool in_cone(const SeeScene& s, const Rel& r)
{
    return std::fabs(r.dir) <= s.view_half;
}

}  // namespace

int lines_seen(Vector pos, double face, GenLine out[4])
{
    const double fx = std::cos(face * DEG2RAD);
    const double fy = std::sin(face * DEG2RAD);
    struct Def {
        char name;
        bool vertical;  // a goal line, x = c
        double c;
        double dir;     // direction along the line
    };
    const Def defs[4] = {{'l', true, -HALF_LENGTH, 90},
                         {'r', true, HALF_LENGTH, 90},
                         {'t', false, -HALF_WIDTH, 0},
                         {'b', false, HALF_WIDTH, 0}};
    int n = 0;
    for (const Def& def : defs) {
        double t;
        if (def.vertical) {
            // A ray parallel to the line has no single crossing, and the division would blow up.
            if (std::fabs(fx) < 1e-12)
                continue;
            // The direction (fx, fy) has length 1, so t is the distance itself; a negative t lies
            // behind the observer.
            t = (def.c - pos.x) / fx;
            if (t < 0 || std::fabs(pos.y + t * fy) > HALF_WIDTH)
                continue;
        } else {
            if (std::fabs(fy) < 1e-12)
                continue;
            t = (def.c - pos.y) / fy;
            if (t < 0 || std::fabs(pos.x + t * fx) > HALF_LENGTH)
                continue;
        }
        // A line has no sense of direction, so angles 180 apart are equal: facing -30, a goal line
        // gives 120, which folds to -60.
        double rel = fold180(def.dir - face);
        if (rel > 90)
            rel -= 180;
        if (rel < -90)
            rel += 180;
        // From outside the field the ray can cross more than one line; each definition adds at
        // most one entry, so out cannot overflow.
        out[n++] = GenLine{def.name, t, rel};
    }
    return n;
}

int make_see(const SeeScene& s, char* buf, size_t size)
{
    Writer w(buf, size);
    w.put("(see %d", s.time);

    // Goals and flags.
    const Vector goals[2] = {Vector(-HALF_LENGTH, 0), Vector(HALF_LENGTH, 0)};
    for (int i = 0; i < 2; i++) {
        Rel r = relative(s, goals[i]);
        // The range test comes before the cone test, so a far landmark is dropped even when faced.
        if (r.dist > s.landmark_range)
            continue;
        if (in_cone(s, r))
            w.put(" ((g %c)", i == 0 ? 'l' : 'r');
        else if (r.dist <= s.visible_distance)
            w.put(" ((G)");
        else
            continue;
        put_dist(w, quantize_dist(r.dist, 0.01));
        w.put(" %d)", truncate_dir(r.dir));
    }
    for (int id = 1; id < NUM_FLAG_ROWS - 1; id++) {
        Rel r = relative(s, Flags[id].pos);
        if (r.dist > s.landmark_range)
            continue;
        if (in_cone(s, r))
            w.put(" ((f %s)", Flags[id].name);
        else if (r.dist <= s.visible_distance)
            w.put(" ((F)");
        else
            continue;
        put_dist(w, quantize_dist(r.dist, 0.01));
        w.put(" %d)", truncate_dir(r.dir));
    }

    // Ball.
    if (s.ball_in_game) {
        Rel r = relative(s, s.ball);
        bool show = true;
        if (in_cone(s, r))
            w.put(" ((b)");
        else if (r.dist <= s.visible_distance)
            w.put(" ((B)");
        else
            show = false;
        if (show) {
            put_dist(w, quantize_dist(r.dist, 0.1));
            w.put(" %d)", truncate_dir(r.dir));
        }
    }

    // Players: near ones with name, number and the directions of body and
    // head relative to the observer's face.
    const double face = s.body + s.neck;
    int n_players = s.n_players < GEN_MAX_PLAYERS ? s.n_players : GEN_MAX_PLAYERS;
    for (int i = 0; i < n_players; i++) {
        const GenPlayer& p = s.players[i];
        Rel r = relative(s, p.pos);
        double q = quantize_dist(r.dist, 0.1);
        if (in_cone(s, r)) {
            // The near form has extra fields and ends its own entry, so it must skip the shared
            // distance and direction below. The two zeros are constant, as the scene holds no
            // velocities.
            if (r.dist <= s.unum_far) {
                w.put(" ((p \"%s\" %d%s)", p.team, p.unum, p.goalie ? " goalie" : "");
                put_dist(w, q);
                w.put(" %d 0 0 %d %d)", truncate_dir(r.dir), truncate_dir(fold180(p.body - face)),
                      truncate_dir(fold180(p.body + p.neck - face)));
                continue;
            }
            if (r.dist <= s.team_far)
                w.put(" ((p \"%s\")", p.team);
            else
                w.put(" ((p)");
        } else if (r.dist <= s.visible_distance) {
            w.put(" ((P)");
        } else {
            continue;
        }
        put_dist(w, q);
        w.put(" %d)", truncate_dir(r.dir));
    }

    // Lines.
    GenLine lines[4];
    int n = lines_seen(s.pos, face, lines);
    for (int i = 0; i < n; i++) {
        w.put(" ((l %c)", lines[i].name);
        put_dist(w, quantize_dist(lines[i].dist, 0.01));
        w.put(" %d)", truncate_dir(lines[i].dir));
    }
    w.put(")");
    // The count leaves out the final NUL, so a result of size or more means the text was cut.
    return static_cast<int>(w.len);
}
