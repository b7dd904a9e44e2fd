#ifndef COACH_COACH_H
#define COACH_COACH_H

#include "agent/networkinterface.h"
#include "coach/coach_world.h"
#include "coach/stamina_watch.h"
#include "param/playertype.h"

// The team's online coach: before the first kick-off it gives every role
// the type it needs from the server's pool; in play it watches each
// player's stamina in the global view and, at a stoppage, replaces a player
// whose capacity would not last the half at its spending by a fresh type.
class CoachAgent {
public:
    const char* host = "localhost";
    int port = 6002;
    int version = 14;
    const char* team_name = "brisel";
    NetworkInterface net;
    CoachWorld world;
    StaminaEstimate stamina[12];

    int chosen[12];                  // the types given before kick-off, -1 none
    bool types_sent = false;
    int used[MAX_PLAYER_TYPES] = {}; // own players that had each type since the first kick-off
    int subs_done = 0;
    int pending_unum = 0;            // a substitution sent and not yet answered
    int pending_type = -1;
    int last_count = 0;              // own players seen, and for how many views unchanged
    int stable_views = 0;

    CoachAgent();
    // The options; false (reported) when one is wrong.
    bool configure(int argc, char** argv);
    // The init handshake: false, with one line saying why, when the server
    // does not take the coach.
    bool connect();
    // Reads the server until the match is over or the server falls silent.
    void run();

    // One message from the server, and what the coach does about it.
    void take(const char* message);
    // Sends the type of every role once all own players are on the field
    // before the first kick-off; whether it acted.
    bool assign_types();
    // Replaces the most tired player at a stoppage; whether it acted.
    bool substitute_tired();
    // The player who needs a substitute most, 0 for none.
    int most_tired() const;

private:
    void type_changed(int unum, int type);
    void half_begins();
    void report_half() const;
    const PlayerType& type_of(int unum) const;
    bool send_change(int unum, int type);
};

#endif
