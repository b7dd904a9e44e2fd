// Second stage of self-localisation: the exact set of poses that agree with
// every landmark and line of one visual message.
//
// The server quantises a landmark's distance to a known interval and
// truncates its direction to whole degrees, so each observation confines the
// pose to a narrow set. For a fixed face direction the set a flag allows is
// an annular sector around the flag; over a small interval of face
// directions it stays inside a convex quadrilateral (the sector widened by
// the interval). A line gives a face interval of one degree and, for a
// face, a strip of positions. The search splits the face interval in halves,
// intersects the quadrilaterals and strips of every observation as a convex
// polygon for each half, drops the halves where the polygon is empty and
// collects the bounding box of what is left at the finest halves. Every
// step only ever over-approximates the set, so the box holds the truth
// whenever the observations do. The polygons themselves are pose_set's.

#include "world/refine.h"

#include <cmath>

#include "world/pose_set.h"
#include "world/seeinfo.h"
#include "world/seen.h"
#include "world/types.h"
#include "world/utility.h"
#include "world/vector.h"

namespace {

constexpr double HALF_LENGTH = 52.5;

// Where a player can be at all (the field and well beyond its margins).
constexpr double WORLD_X = 75.0;
constexpr double WORLD_Y = 55.0;

// The distance tables carry six decimals: widen their intervals by more.
constexpr double DIST_SLACK = 2e-6;

// Face intervals are split down to this width (degrees); a flag 50 m away
// moves the set by about 1.4 cm over it.
constexpr double LEAF_WIDTH = 1.0 / 64;
// The widest face interval tested at once: a flag's sector widened by it
// stays well below a half-turn, hence convex.
constexpr double COARSE_WIDTH = 8.0;
// Bound on the polygon tests of one message. Past it every tested interval
// is taken whole: coarser, never wrong.
constexpr int MAX_TESTS = 400;

constexpr int MAX_PIECES = 64;

enum Order { LEFT_FIRST, RIGHT_FIRST, PRUNED };

// What the search has found so far: the box of the positions, and per
// face piece the face range.
struct Search {
    const PoseProblem* pb = nullptr;
    int tests = 0;
    bool any = false;
    PoseBounds box{0, 0, 0, 0};
    bool piece_any = false;
    double t0 = 0, t1 = 0;
    Order order = PRUNED;
    bool done = false;
};

void add_leaf(Search& s, const PoseBounds& b, double ta, double tb)
{
    if (!s.any) {
        s.box = b;
        s.any = true;
    } else {
        s.box.x0 = b.x0 < s.box.x0 ? b.x0 : s.box.x0;
        s.box.x1 = b.x1 > s.box.x1 ? b.x1 : s.box.x1;
        s.box.y0 = b.y0 < s.box.y0 ? b.y0 : s.box.y0;
        s.box.y1 = b.y1 > s.box.y1 ? b.y1 : s.box.y1;
    }
    if (!s.piece_any) {
        s.t0 = ta;
        s.t1 = tb;
        s.piece_any = true;
    } else {
        s.t0 = ta < s.t0 ? ta : s.t0;
        s.t1 = tb > s.t1 ? tb : s.t1;
    }
}

// Splits [ta, tb] until its halves are LEAF_WIDTH wide. With the order
// LEFT_FIRST or RIGHT_FIRST it stops at the first leaf (an end of the face
// range); PRUNED skips an interval that can neither widen the box nor the
// face range found so far.
void explore(Search& s, double ta, double tb, const PosePolygon& parent)
{
    if (s.done)
        return;
    PosePolygon p;
    s.tests++;
    if (!pose_polygon(*s.pb, ta, tb, parent, p))
        return;
    const PoseBounds b = pose_bounds(p);
    const bool leaf = tb - ta <= LEAF_WIDTH || s.tests >= MAX_TESTS;
    if (leaf) {
        add_leaf(s, b, ta, tb);
        if (s.order != PRUNED)
            s.done = true;
        return;
    }
    if (s.order == PRUNED && s.any && s.piece_any && b.x0 >= s.box.x0 && b.x1 <= s.box.x1 &&
        b.y0 >= s.box.y0 && b.y1 <= s.box.y1 && ta >= s.t0 && tb <= s.t1)
        return;
    const double mid = (ta + tb) / 2;
    if (s.order == RIGHT_FIRST) {
        explore(s, mid, tb, p);
        explore(s, ta, mid, p);
    } else {
        explore(s, ta, mid, p);
        explore(s, mid, tb, p);
    }
}

struct Range {
    double lo, hi;
};

// The face ranges found, as one interval around the circle: the complement
// of the widest gap between them.
Range face_hull(Range* r, int n)
{
    for (int i = 0; i < n; i++) {
        const double w = r[i].hi - r[i].lo;
        r[i].lo = normalize_angle(r[i].lo);
        r[i].hi = r[i].lo + w;
    }
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0 && r[j].lo < r[j - 1].lo; j--) {
            const Range t = r[j];
            r[j] = r[j - 1];
            r[j - 1] = t;
        }
    // Walk the sorted ranges; the gap before range i is its start minus the
    // farthest end so far.
    double reach = r[0].hi;
    double best_gap = -1;
    int after = 0;  // the range that starts after the widest gap
    for (int i = 1; i < n; i++) {
        const double gap = r[i].lo - reach;
        if (gap > best_gap) {
            best_gap = gap;
            after = i;
        }
        reach = r[i].hi > reach ? r[i].hi : reach;
    }
    const double wrap_gap = r[0].lo + 360 - reach;
    if (wrap_gap >= best_gap)
        return Range{r[0].lo, reach};
    // The hull starts at range `after` and wraps round to the end before it.
    double end = r[0].hi;
    for (int i = 0; i < after; i++)
        end = r[i].hi > end ? r[i].hi : end;
    return Range{r[after].lo, end + 360};
}

// The observations of the message, with the side of each line taken from
// inside (a single line: inside the field; of two, the nearer one is where
// the face ray enters the field, so the player stands beyond it).
int build_problem(const SeenObjects& seen, PoseProblem& pb)
{
    pb.n_marks = 0;
    const int n_goals = seen.n_goals < MAX_SEEN_GOALS ? seen.n_goals : MAX_SEEN_GOALS;
    for (int i = 0; i < n_goals + MAX_SEEN_FLAGS && pb.n_marks < POSE_MAX_MARKS; i++) {
        Vector f;
        double dist, dist_err, dir, dir_err;
        if (i < n_goals) {
            const SeenGoal& g = seen.goals[i];
            if (g.side != 1 && g.side != 2)
                continue;
            f = Vector(g.side == 1 ? -HALF_LENGTH : HALF_LENGTH, 0);
            dist = g.dist, dist_err = g.dist_err, dir = g.dir, dir_err = g.dir_err;
        } else {
            const int k = i - n_goals;
            if (k >= seen.n_flags)
                break;
            const SeenFlag& fl = seen.flags[k];
            if (fl.id <= 0 || fl.id >= NUM_FLAG_ROWS - 1)
                continue;
            f = Flags[fl.id].pos;
            dist = fl.dist, dist_err = fl.dist_err, dir = fl.dir, dir_err = fl.dir_err;
        }
        if (dist == -1 || dir == UNKNOWN_ANGLE || !(dist_err >= 0) || !(dir_err >= 0) ||
            dir_err > 1)
            continue;
        PoseMark& m = pb.marks[pb.n_marks++];
        m.f = f;
        m.r_lo = dist - dist_err - DIST_SLACK;
        m.r_lo = m.r_lo > 0 ? m.r_lo : 0;
        m.r_hi = dist + dist_err + DIST_SLACK;
        const double lo = dir - dir_err, hi = dir + dir_err, mid = dir;
        m.u_lo = Vector(std::cos(lo * DEG2RAD), std::sin(lo * DEG2RAD));
        m.u_hi = Vector(std::cos(hi * DEG2RAD), std::sin(hi * DEG2RAD));
        m.u_mid = Vector(std::cos(mid * DEG2RAD), std::sin(mid * DEG2RAD));
        m.c_half = std::cos(dir_err * DEG2RAD);
        m.s_half = std::sin(dir_err * DEG2RAD);
    }

    // Lines: only one or two give a side; three or more (a corner) are left
    // to the landmarks.
    pb.n_lines = 0;
    const int n_lines = seen.n_lines;
    if (n_lines != 1 && n_lines != 2)
        return 1;
    for (int i = 0; i < n_lines; i++) {
        const SeenLine& l = seen.lines[i];
        if (l.side < 0 || l.side > 3 || l.dir == UNKNOWN_ANGLE || !(l.dir_err >= 0) ||
            l.dir_err > 1)
            continue;
        PoseLine& o = pb.lines[pb.n_lines++];
        o.side = l.side;
        o.inside = true;
        o.has_dist = l.dist != -1 && l.dist_err >= 0;
        o.d_lo = l.dist - l.dist_err - DIST_SLACK;
        o.d_lo = o.d_lo > 0 ? o.d_lo : 0;
        o.d_hi = l.dist + l.dist_err + DIST_SLACK;
        // The reported direction x is the angle s to the normal less 90
        // degrees when s > 0 and plus 90 otherwise, truncated: its negative
        // part belongs to s in (0, 90), its positive part to s in (-90, 0).
        const double x0 = l.dir - l.dir_err, x1 = l.dir + l.dir_err;
        o.n_s = 0;
        if (x0 < 0) {
            o.s_lo[o.n_s] = x0 + 90;
            o.s_hi[o.n_s++] = (x1 < 0 ? x1 : 0) + 90;
        }
        if (x1 > 0) {
            o.s_lo[o.n_s] = (x0 > 0 ? x0 : 0) - 90;
            o.s_hi[o.n_s++] = x1 - 90;
        }
        if (o.n_s == 0)
            pb.n_lines--;
    }
    if (pb.n_lines < 2)
        return 1;
    // Two lines: a distance not given lies beyond the table, hence farther.
    const double d0 = pb.lines[0].has_dist ? seen.lines[0].dist : HUGE_VAL;
    const double d1 = pb.lines[1].has_dist ? seen.lines[1].dist : HUGE_VAL;
    if (d0 != d1) {
        pb.lines[d0 < d1 ? 0 : 1].inside = false;
        return 1;
    }
    // Equal distances: near a corner either may be the nearer one; the
    // caller tries both (hypothesis 1 flips the sides).
    pb.lines[0].inside = false;
    return 2;
}

// The face pieces to test: the first line's intervals; without a line the
// prior's face interval, or else the whole circle. The predicted face only
// stands in for a missing line: the turn model cannot tell a turn that
// reached the server too late, and a wrong face interval that still overlaps
// the line's would bias the set without emptying it.
int face_pieces(const PoseProblem& pb, const PosePrior* prior, Range* out)
{
    Range base[2];
    int nb = 0;
    if (pb.n_lines > 0) {
        const PoseLine& l = pb.lines[0];
        const double n = line_normal(l.side, l.inside);
        for (int k = 0; k < l.n_s; k++)
            base[nb++] = Range{n - l.s_hi[k], n - l.s_lo[k]};
    } else if (prior && prior->face_valid && prior->face_err < 180) {
        base[nb++] = Range{prior->face - prior->face_err, prior->face + prior->face_err};
    } else {
        base[nb++] = Range{-180, 180};
    }
    int n = 0;
    for (int i = 0; i < nb; i++) {
        const Range r = base[i];
        const int parts = static_cast<int>(std::ceil((r.hi - r.lo) / COARSE_WIDTH - 1e-9));
        const int k = parts < 1 ? 1 : parts;
        for (int j = 0; j < k && n < MAX_PIECES; j++)
            out[n++] = Range{r.lo + (r.hi - r.lo) * j / k, r.lo + (r.hi - r.lo) * (j + 1) / k};
    }
    return n;
}

// One full search under the given prior (or none): the box of positions and
// the face hull. False when the set is empty.
bool search_set(PoseProblem& pb, int hypotheses, const PosePrior* prior, Search& s, Range* found,
                int& n_found)
{
    PosePolygon start;
    double x0 = -WORLD_X, x1 = WORLD_X, y0 = -WORLD_Y, y1 = WORLD_Y;
    if (prior && prior->valid) {
        x0 = prior->x - prior->x_err > x0 ? prior->x - prior->x_err : x0;
        x1 = prior->x + prior->x_err < x1 ? prior->x + prior->x_err : x1;
        y0 = prior->y - prior->y_err > y0 ? prior->y - prior->y_err : y0;
        y1 = prior->y + prior->y_err < y1 ? prior->y + prior->y_err : y1;
        if (x0 > x1 || y0 > y1)
            return false;
    }
    start.n = 4;
    start.v[0] = Vector(x0, y0);
    start.v[1] = Vector(x1, y0);
    start.v[2] = Vector(x1, y1);
    start.v[3] = Vector(x0, y1);

    s.pb = &pb;
    s.any = false;
    n_found = 0;
    for (int h = 0; h < hypotheses; h++) {
        if (h == 1) {
            pb.lines[0].inside = !pb.lines[0].inside;
            pb.lines[1].inside = !pb.lines[1].inside;
        }
        Range pieces[MAX_PIECES];
        const int n = face_pieces(pb, prior, pieces);
        for (int i = 0; i < n && n_found < MAX_PIECES; i++) {
            s.piece_any = false;
            // The two ends of the piece's face range first; then the range
            // between them, where whatever cannot widen the box is skipped.
            s.done = false;
            s.order = LEFT_FIRST;
            explore(s, pieces[i].lo, pieces[i].hi, start);
            if (!s.piece_any)
                continue;
            s.done = false;
            s.order = RIGHT_FIRST;
            explore(s, pieces[i].lo, pieces[i].hi, start);
            s.done = false;
            s.order = PRUNED;
            explore(s, s.t0, s.t1, start);
            found[n_found++] = Range{s.t0, s.t1};
        }
    }
    if (hypotheses == 2) {
        pb.lines[0].inside = !pb.lines[0].inside;
        pb.lines[1].inside = !pb.lines[1].inside;
    }
    return s.any;
}

}  // namespace

RefineResult refine_pose(const SeenObjects& seen, const PosePrior& prior, PoseBox& out)
{
    PoseProblem pb;
    const int hypotheses = build_problem(seen, pb);
    if (pb.n_marks == 0 && pb.n_lines == 0)
        return REFINE_NOTHING;

    Search s;
    Range found[MAX_PIECES];
    int n_found = 0;
    bool ok = false;
    if (prior.valid || prior.face_valid)
        ok = search_set(pb, hypotheses, &prior, s, found, n_found);
    if (!ok) {
        // The observations alone, within what is left of the test budget.
        Search fresh;
        fresh.tests = s.tests;
        s = fresh;
        ok = search_set(pb, hypotheses, nullptr, s, found, n_found);
    }
    if (!ok || n_found == 0)
        return REFINE_EMPTY;

    const Range face = face_hull(found, n_found);
    out.x = (s.box.x0 + s.box.x1) / 2;
    out.y = (s.box.y0 + s.box.y1) / 2;
    out.x_err = (s.box.x1 - s.box.x0) / 2;
    out.y_err = (s.box.y1 - s.box.y0) / 2;
    out.face = normalize_angle((face.lo + face.hi) / 2);
    out.face_err = (face.hi - face.lo) / 2;
    return REFINE_FIXED;
}
