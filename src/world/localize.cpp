// Phase 2 of the visual update: the own face direction, body direction and
// position from the seen lines, goals and flags.

#include "world/localize.h"

#include <cmath>
#include <cstdio>

#include "world/seeinfo.h"
#include "world/seen.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

constexpr double HALF_LENGTH = 52.5;
constexpr double HALF_WIDTH = 34.0;

enum LineSide { LINE_LEFT = 0, LINE_TOP = 1, LINE_RIGHT = 2, LINE_BOTTOM = 3 };

// Face direction from a line's side and its converted direction d. The
// server reports a line by the point where the face ray crosses it, and the
// direction as the angle from the face to the line folded into [-90, 90];
// which half-turn the face lies in depends on whether the player stands on
// the field side of the line ("inside") or beyond it.
double face_from_line(int line, double d, bool inside)
{
    double face = 0;
    switch (line) {
    case LINE_LEFT:
        face = (d < 0) ? 90 - d : -90 - d;
        break;
    case LINE_TOP:
        face = (d < 0) ? -180 - d : -d;
        break;
    case LINE_RIGHT:
        face = (d > 0) ? 90 - d : -90 - d;
        break;
    default:  // bottom
        face = (d > 0) ? 180 - d : -d;
        break;
    }
    if (inside)
        return face;
    // Beyond the line the face ray crosses it the other way round: the same
    // folded direction belongs to the opposite half-turn.
    return (face > 0) ? face - 180 : face + 180;
}

// Signed distance of an absolute position from a line, positive on the
// field side.
double depth_inside(int line, Vector p)
{
    switch (line) {
    case LINE_LEFT: return p.x + HALF_LENGTH;
    case LINE_TOP: return p.y + HALF_WIDTH;
    case LINE_RIGHT: return HALF_LENGTH - p.x;
    default: return HALF_WIDTH - p.y;
    }
}

bool valid_side(int side)
{
    return side >= LINE_LEFT && side <= LINE_BOTTOM;
}

}  // namespace

void merge_interval(double& v, double& e, double n, double m)
{
    if (v == UNKNOWN_POS) {
        v = n;
        e = m;
        return;
    }
    if (v + e < n - m || n + m < v - e) {
        if (m < e) {
            v = n;
            e = m;
        }
        return;
    }
    double lower = (v - e > n - m) ? v - e : n - m;
    double upper = (v + e < n + m) ? v + e : n + m;
    v = (lower + upper) / 2;
    e = (upper - lower) / 2;
}

bool WorldModel::localize(const SeenObjects& seen)
{
    // 1. The line that gives the face direction: the only one, or the first
    // of two unless its distance is not given. More lines than two (or none)
    // give no localisation.
    const int n_lines = seen.n_lines;
    if (n_lines != 1 && n_lines != 2)
        return true;
    const int chosen = (n_lines == 2 && seen.lines[0].dist == -1) ? 1 : 0;
    const SeenLine* line = &seen.lines[chosen];

    // 2. A line seen straight along (direction 0) or without a direction
    // gives no face direction.
    if (line->dir == UNKNOWN_ANGLE || line->dir == 0)
        return true;
    // 3.
    if (!valid_side(line->side)) {
        printf("see() : can't calc\n");
        return false;
    }

    // On which side of the line the agent stands. The server reports the
    // lines the face ray crosses. From inside the field the ray leaves it
    // once: one line, and the agent is on its field side. Two lines mean the
    // agent is outside: the ray enters the field through the nearer line,
    // beyond which the agent stands, and leaves it through the farther one,
    // on whose field side it stands. The order of the message (l, r, t, b)
    // says nothing about this.
    bool inside = true;
    if (n_lines == 2) {
        // A distance not given lies beyond the distance table, hence it
        // belongs to the farther line.
        const double d0 = (seen.lines[0].dist == -1) ? HUGE_VAL : seen.lines[0].dist;
        const double d1 = (seen.lines[1].dist == -1) ? HUGE_VAL : seen.lines[1].dist;
        if (d0 != d1) {
            const int nearer = (d0 < d1) ? 0 : 1;
            inside = (chosen != nearer);
        } else {
            // The ray crosses both lines at about the same point, near a
            // corner: only the predicted position can tell the side, and
            // without one nothing is localised.
            if (!self.known_pos())
                return true;
            Vector p = self.pos;
            if (side == RIGHT)
                p = Vector(-p.x, -p.y);
            inside = depth_inside(line->side, p) >= 0;
        }
    }

    // 4. Face direction.
    double d = line->dir;
    double face = face_from_line(line->side, d, inside);
    double face_err = line->dir_err;

    double x = UNKNOWN_POS, y = UNKNOWN_POS;
    double x_err = 0, y_err = 0;

    // 5. One coordinate from the perpendicular distance to the line.
    if (line->dist != -1) {
        double a = std::fabs(ave_dist_by_sin(line->dist, line->dist_err, d, line->dir_err));
        double e = error_dist_by_sin(line->dist, line->dist_err, d, line->dir_err);
        double s = inside ? 1 : -1;
        switch (line->side) {
        case LINE_LEFT: x = -HALF_LENGTH + s * a; x_err = e; break;
        case LINE_TOP: y = -HALF_WIDTH + s * a; y_err = e; break;
        case LINE_RIGHT: x = HALF_LENGTH - s * a; x_err = e; break;
        default: y = HALF_WIDTH - s * a; y_err = e; break;
        }
    }

    // 6. Goals, then 7. flags: each candidate position is intersected with
    // the running estimate, axis by axis.
    auto merge_landmark = [&](Vector l, double dist, double dist_err, double dir, double dir_err) {
        double a = dir + face;
        double h = dir_err + face_err;
        merge_interval(x, x_err, l.x - ave_dist_by_cos(dist, dist_err, a, h),
                       error_dist_by_cos(dist, dist_err, a, h));
        merge_interval(y, y_err, l.y - ave_dist_by_sin(dist, dist_err, a, h),
                       error_dist_by_sin(dist, dist_err, a, h));
    };
    int n_goals = seen.n_goals < MAX_SEEN_GOALS ? seen.n_goals : MAX_SEEN_GOALS;
    for (int i = 0; i < n_goals; i++) {
        const SeenGoal& g = seen.goals[i];
        if ((g.side != 1 && g.side != 2) || g.dist == -1 || g.dir == UNKNOWN_ANGLE)
            continue;
        merge_landmark(Vector(g.side == 1 ? -HALF_LENGTH : HALF_LENGTH, 0), g.dist, g.dist_err, g.dir,
                       g.dir_err);
    }
    int n_flags = seen.n_flags < MAX_SEEN_FLAGS ? seen.n_flags : MAX_SEEN_FLAGS;
    for (int i = 0; i < n_flags; i++) {
        const SeenFlag& f = seen.flags[i];
        if (f.id <= 0 || f.id >= NUM_FLAG_ROWS - 1 || f.dist == -1 || f.dir == UNKNOWN_ANGLE)
            continue;
        merge_landmark(Flags[f.id].pos, f.dist, f.dist_err, f.dir, f.dir_err);
    }

    // 8. Into the own frame: a right-side team sees the field turned by 180
    // degrees.
    if (side == RIGHT) {
        face = (face > 0) ? face - 180 : face + 180;
        face = normalize_angle(face);
        if (x != UNKNOWN_POS)
            x = -x;
        if (y != UNKNOWN_POS)
            y = -y;
    }

    // 9. and 10.
    if (x != UNKNOWN_POS && y != UNKNOWN_POS) {
        self.pos = Vector(x, y);
        self.pos_err = Vector(x_err, y_err);
    }
    self.angle_body = normalize_angle(face - self.angle_neck);
    double body_err = face_err + self.angle_neck_err;
    self.angle_body_err = body_err < 180 ? body_err : 180;
    return true;
}
