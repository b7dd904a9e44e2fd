#ifndef TESTS_SUPPORT_SEE_GENERATOR_H
#define TESTS_SUPPORT_SEE_GENERATOR_H

#include <cstddef>

#include "world/vector.h"

// A synthetic source of visual messages: the "(see T ...)" text a version-6
// player receives from a given true pose, ball and players, with the
// server's quantisation. Everything is in the server's absolute frame.

// Quantised distance as the server reports it: exp(round(ln(d)/q)*q),
// rounded to 0.1 (q = 0.01 for flags, goals and lines, 0.1 for the ball and
// players).
double quantize_dist(double d, double q);
// Direction in degrees truncated towards zero, as sent to version-6 clients.
int truncate_dir(double deg);

struct GenPlayer {
    Vector pos;
    double body = 0;  // absolute body direction
    double neck = 0;  // relative to the body
    const char* team = "";  // name without quotes
    int unum = 0;
    bool goalie = false;
};

constexpr int GEN_MAX_PLAYERS = 22;

struct SeeScene {
    int time = 0;
    Vector pos;         // the observer
    double body = 0;    // absolute body direction
    double neck = 0;    // relative to the body
    double view_half = 45;  // half the view cone: 22.5 narrow, 45 normal, 90 wide
    bool ball_in_game = false;
    Vector ball;
    GenPlayer players[GEN_MAX_PLAYERS];
    int n_players = 0;
    // Objects outside the cone but this close come as (F), (G), (B), (P).
    double visible_distance = 3.0;
    // Landmarks farther than this are left out, as by the server.
    double landmark_range = 125.0;
    // A player's uniform number is given up to this distance, its team up
    // to the next one.
    double unum_far = 20.0;
    double team_far = 40.0;
};

// A field line as the server reports it: the face ray's crossing with the
// boundary segment of the field, the distance along the ray and the angle
// from the face to the line folded into [-90, 90].
struct GenLine {
    char name;  // 'l', 'r', 't' or 'b'
    double dist;  // true distance along the face ray
    double dir;   // true folded direction, degrees
};

// The lines the face ray from pos in direction face crosses, in the server's
// order l, r, t, b; returns their number (at most 4).
int lines_seen(Vector pos, double face, GenLine out[4]);

// Writes the message into buf (NUL-terminated, truncated to size); returns
// the length the full text has.
int make_see(const SeeScene& scene, char* buf, size_t size);

#endif
