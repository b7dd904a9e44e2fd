#ifndef WORLD_SEEN_H
#define WORLD_SEEN_H

// What one visual message holds, every number already converted into an
// estimate and its half-width. Distances in metres, directions in degrees
// relative to the face, changes per cycle. -1 marks a distance not given,
// -360 a direction not given, 1024 a change not given.

struct SeenGoal {
    int side;  // 1 left goal, 2 right goal, 0 not given
    double dist, dist_err;
    double dir, dir_err;
};

struct SeenFlag {
    int id;  // landmark id, 0 unknown flag
    double dist, dist_err;
    double dir, dir_err;
};

constexpr int LINE_NO_SIDE = -1;

struct SeenLine {
    int side;  // 0 left goal line, 1 top, 2 right goal line, 3 bottom, LINE_NO_SIDE
    double dist, dist_err;
    double dir, dir_err;
};

struct SeenBall {
    double dist, dist_err;
    double dir, dir_err;
    double dist_chng, dist_chng_err;
    double dir_chng, dir_chng_err;
};

struct SeenPlayer {
    int team;  // 1 own team, 2 other team, 0 not given
    int unum;  // 0 not given
    bool is_goalie;
    double dist, dist_err;
    double dir, dir_err;
    double dist_chng, dist_chng_err;
    double dir_chng, dir_chng_err;
    double body_dir, body_dir_err;
    double head_dir, head_dir_err;
    // Newer protocol versions: the direction the player points to (-360
    // when it does not point) and whether it tackles or kicks.
    double point_dir;
    bool tackling, kicking;
};

constexpr int MAX_SEEN_GOALS = 2;
constexpr int MAX_SEEN_FLAGS = 53;
constexpr int MAX_SEEN_BALLS = 1;
constexpr int MAX_SEEN_PLAYERS = 22;
constexpr int MAX_SEEN_LINES = 4;

struct SeenObjects {
    SeenGoal goals[MAX_SEEN_GOALS];
    int n_goals = 0;
    SeenFlag flags[MAX_SEEN_FLAGS];
    int n_flags = 0;
    SeenBall balls[MAX_SEEN_BALLS];
    int n_balls = 0;
    SeenPlayer players[MAX_SEEN_PLAYERS];
    int n_players = 0;
    SeenLine lines[MAX_SEEN_LINES];
    int n_lines = 0;
};

#endif
