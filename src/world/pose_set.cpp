// The convex polygons of the positions a message's landmarks and lines
// allow over an interval of face directions.

#include "world/pose_set.h"

#include <cmath>

#include "world/utility.h"

namespace {

constexpr double HALF_LENGTH = 52.5;
constexpr double HALF_WIDTH = 34.0;

// Keeps the part of *poly with a*x + b*y <= c, using *spare for the result
// and swapping the two when the cut changed anything. A cut that would
// overflow the buffer is skipped: the polygon stays a superset. False when
// nothing is left.
bool clip(PosePolygon*& poly, PosePolygon*& spare, double a, double b, double c)
{
    const PosePolygon& in = *poly;
    double d[POSE_MAX_VERTS];
    bool any_in = false, any_out = false;
    for (int i = 0; i < in.n; i++) {
        d[i] = a * in.v[i].x + b * in.v[i].y - c;
        if (d[i] <= 0)
            any_in = true;
        else
            any_out = true;
    }
    if (!any_out)
        return true;
    if (!any_in)
        return false;
    if (in.n + 1 > POSE_MAX_VERTS)
        return true;
    PosePolygon& out = *spare;
    out.n = 0;
    int prev = in.n - 1;
    for (int i = 0; i < in.n; prev = i, i++) {
        const bool in_prev = d[prev] <= 0, in_cur = d[i] <= 0;
        if (in_prev != in_cur) {
            const Vector& p = in.v[prev];
            const Vector& q = in.v[i];
            const double t = d[prev] / (d[prev] - d[i]);
            out.v[out.n++] = Vector(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
        }
        if (in_cur)
            out.v[out.n++] = in.v[i];
    }
    PosePolygon* t = poly;
    poly = spare;
    spare = t;
    return true;
}

Vector rotated(Vector u, double c, double s)
{
    return Vector(c * u.x - s * u.y, s * u.x + c * u.y);
}

// The range of the angle s from the face to a line's normal over the face
// interval [ta, tb]: false when no s of the observation lies in it.
bool line_s_range(const PoseLine& l, double ta, double tb, double& s0, double& s1)
{
    const double lo = normalize_angle(line_normal(l.side, l.inside) - tb);
    const double hi = lo + (tb - ta);
    bool any = false;
    for (int k = 0; k < l.n_s; k++) {
        const double a = lo > l.s_lo[k] ? lo : l.s_lo[k];
        const double b = hi < l.s_hi[k] ? hi : l.s_hi[k];
        if (a > b)
            continue;
        s0 = any && s0 < a ? s0 : a;
        s1 = any && s1 > b ? s1 : b;
        any = true;
    }
    return any;
}

// The strip of positions a line allows over the face interval, clipped into
// poly. The perpendicular distance is the distance along the ray times the
// cosine of s.
bool clip_line(const PoseLine& l, double ta, double tb, PosePolygon*& poly, PosePolygon*& spare)
{
    double s0 = 0, s1 = 0;
    if (!line_s_range(l, ta, tb, s0, s1))
        return false;
    if (!l.has_dist)
        return true;
    const double a0 = std::fabs(s0), a1 = std::fabs(s1);
    const double c_min = std::cos((a0 > a1 ? a0 : a1) * DEG2RAD);
    const double c_max = (s0 <= 0 && s1 >= 0) ? 1.0 : std::cos((a0 < a1 ? a0 : a1) * DEG2RAD);
    const double e_lo = l.d_lo * c_min, e_hi = l.d_hi * c_max;

    // The line's coordinate and the sign towards the field.
    const bool vertical = l.side == 0 || l.side == 2;
    const double c0 = l.side == 0 ? -HALF_LENGTH : l.side == 2 ? HALF_LENGTH
                    : l.side == 1 ? -HALF_WIDTH : HALF_WIDTH;
    const double g = (l.side == 0 || l.side == 1) ? 1 : -1;
    const double k = l.inside ? g : -g;
    double lo = c0 + k * e_lo, hi = c0 + k * e_hi;
    if (lo > hi) {
        const double t = lo;
        lo = hi;
        hi = t;
    }
    const double a = vertical ? 1 : 0, b = vertical ? 0 : 1;
    return clip(poly, spare, a, b, hi) && clip(poly, spare, -a, -b, -lo);
}

// The sector of a flag widened over the face interval, as four half-planes
// of the position p: between the two extreme bearings, beyond the inner
// chord and within the outer tangent.
bool clip_mark(const PoseMark& m, double ca, double sa, double cb, double sb, double cm, double sm,
               double ch, double sh, PosePolygon*& poly, PosePolygon*& spare)
{
    const Vector lo = rotated(m.u_lo, ca, sa);
    const Vector hi = rotated(m.u_hi, cb, sb);
    const Vector mid = rotated(m.u_mid, cm, sm);
    const double cos_half = ch * m.c_half - sh * m.s_half;
    const Vector& f = m.f;
    // perp(u) = (-u.y, u.x): the bearing of f - p lies counter-clockwise of
    // lo and clockwise of hi.
    if (!clip(poly, spare, -lo.y, lo.x, -lo.y * f.x + lo.x * f.y))
        return false;
    if (!clip(poly, spare, hi.y, -hi.x, hi.y * f.x - hi.x * f.y))
        return false;
    const double mf = mid.x * f.x + mid.y * f.y;
    if (!clip(poly, spare, mid.x, mid.y, mf - m.r_lo * cos_half))
        return false;
    return clip(poly, spare, -mid.x, -mid.y, m.r_hi - mf);
}

}  // namespace

double line_normal(int side, bool inside)
{
    switch (side) {
    case 0: return inside ? 180 : 0;   // left goal line
    case 1: return inside ? -90 : 90;  // top touch line
    case 2: return inside ? 0 : 180;   // right goal line
    default: return inside ? 90 : -90; // bottom touch line
    }
}


// The polygon of positions over the face interval [ta, tb], cut from the
// parent's; false when it is empty.
bool pose_polygon(const PoseProblem& pb, double ta, double tb, const PosePolygon& parent,
                  PosePolygon& out)
{
    PosePolygon tmp;
    out.n = parent.n;
    for (int i = 0; i < parent.n; i++)
        out.v[i] = parent.v[i];
    PosePolygon* poly = &out;
    PosePolygon* spare = &tmp;
    bool ok = true;
    for (int i = 0; ok && i < pb.n_lines; i++)
        ok = clip_line(pb.lines[i], ta, tb, poly, spare);
    if (!ok)
        return false;
    const double ca = std::cos(ta * DEG2RAD), sa = std::sin(ta * DEG2RAD);
    const double cb = std::cos(tb * DEG2RAD), sb = std::sin(tb * DEG2RAD);
    // The middle direction bisects the two ends (the interval is well below
    // a half-turn); the half-width's cosine and sine are the half-lengths
    // of the sum and the difference of the two unit vectors.
    const double mx = ca + cb, my = sa + sb;
    const double len = std::sqrt(mx * mx + my * my);
    const double cm = mx / len, sm = my / len;
    const double ch = len / 2;
    const double sh = std::sqrt((cb - ca) * (cb - ca) + (sb - sa) * (sb - sa)) / 2;
    for (int i = 0; ok && i < pb.n_marks; i++)
        ok = clip_mark(pb.marks[i], ca, sa, cb, sb, cm, sm, ch, sh, poly, spare);
    if (ok && poly != &out) {
        out.n = poly->n;
        for (int i = 0; i < poly->n; i++)
            out.v[i] = poly->v[i];
    }
    return ok;
}

PoseBounds pose_bounds(const PosePolygon& p)
{
    PoseBounds b{p.v[0].x, p.v[0].x, p.v[0].y, p.v[0].y};
    for (int i = 1; i < p.n; i++) {
        b.x0 = p.v[i].x < b.x0 ? p.v[i].x : b.x0;
        b.x1 = p.v[i].x > b.x1 ? p.v[i].x : b.x1;
        b.y0 = p.v[i].y < b.y0 ? p.v[i].y : b.y0;
        b.y1 = p.v[i].y > b.y1 ? p.v[i].y : b.y1;
    }
    return b;
}

