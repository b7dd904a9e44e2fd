#ifndef COACH_COACH_WORLD_H
#define COACH_COACH_WORLD_H

#include "world/types.h"
#include "world/vector.h"

// One player in the global view, in the server's frame.
struct SeenPlayer {
    bool on_field = false;
    bool goalie = false;
    Vector pos, vel;
    double body = 0;  // degrees
};

// What the online coach knows of the match, from the server's messages:
// its side, the time and play mode, the ball and every player on the field,
// and the types of its own players.
class CoachWorld {
public:
    enum Kind {
        M_OTHER,         // nothing the coach uses
        M_INIT,          // "(init l ok)": the side is known
        M_ERROR,         // "(error ...)"
        M_WARNING,       // "(warning ...)"
        M_SERVER_PARAM,  // parameters and types
        M_PLAYER_PARAM,
        M_PLAYER_TYPE,
        M_SEE,           // a global view, taken
        M_REFEREE,       // a play-mode word, taken
        M_TYPE_CHANGE,   // one of ours changed its type (told or confirmed)
        M_BAD            // malformed, nothing taken
    };

    char team[32] = "";   // the own team's name
    Side side = LEFT;
    bool side_known = false;
    int time = 0;
    int play_mode = PM_Unknown;
    int score_l = 0, score_r = 0;
    int views = 0;        // global views taken
    Vector ball, ball_vel;
    SeenPlayer ours[12], theirs[12];  // by uniform number, 1-11
    int our_type[12];     // -1 until the server tells it
    int changed_unum = 0; // of the last M_TYPE_CHANGE
    int changed_type = -1;

    CoachWorld();
    void set_team(const char* name);
    // Reads one message from the server and keeps what it tells. Messages
    // of the parameter kinds go to the process's parameter set and pool.
    Kind take(const char* message);
    // How many of the own players the last view showed.
    int ours_on_field() const;

private:
    bool take_see(const char* message);
    Kind take_referee(const char* message);
    Kind take_type_change(const char* message);
};

#endif
