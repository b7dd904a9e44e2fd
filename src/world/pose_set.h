#ifndef WORLD_POSE_SET_H
#define WORLD_POSE_SET_H

// The positions one visual message allows while the face direction lies in
// a small interval: each flag or goal confines the position to a sector
// around it, each line to a strip, and over the interval of faces both stay
// inside convex polygons, whose intersection is computed here. Everything
// in the server's absolute frame, angles in degrees.

#include "world/seen.h"
#include "world/vector.h"

constexpr int POSE_MAX_MARKS = MAX_SEEN_FLAGS + MAX_SEEN_GOALS;
constexpr int POSE_MAX_VERTS = 48;

// A flag or goal: its position, the true-distance interval and the
// direction interval relative to the face, the latter as unit vectors of
// its ends and middle and the cosine and sine of its half-width.
struct PoseMark {
    Vector f;
    double r_lo, r_hi;
    Vector u_lo, u_hi, u_mid;
    double c_half, s_half;
};

// A line: which one, on which side of it the player stands, the interval of
// the distance along the face ray, and the angle from the face to the
// line's normal as one or two intervals within (-90, 90).
struct PoseLine {
    int side;
    bool inside;
    bool has_dist;
    double d_lo, d_hi;
    int n_s;
    double s_lo[2], s_hi[2];
};

struct PoseProblem {
    PoseMark marks[POSE_MAX_MARKS];
    int n_marks = 0;
    PoseLine lines[2];
    int n_lines = 0;
};

struct PosePolygon {
    int n = 0;
    Vector v[POSE_MAX_VERTS];
};

struct PoseBounds {
    double x0, x1, y0, y1;
};

// Angle from the face to the normal of a line, towards the line from the
// player's side of it (side as in SeenLine).
double line_normal(int side, bool inside);

// The polygon of positions over the face interval [ta, tb], cut from
// parent; false when it is empty. The interval must stay well below a
// half-turn.
bool pose_polygon(const PoseProblem& pb, double ta, double tb, const PosePolygon& parent,
                  PosePolygon& out);

// The bounding box of a polygon with at least one vertex.
PoseBounds pose_bounds(const PosePolygon& p);

#endif
