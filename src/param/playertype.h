#ifndef PARAM_PLAYERTYPE_H
#define PARAM_PLAYERTYPE_H

#include "param/paramreader.h"

// Most player types a server may announce; more are ignored.
constexpr int MAX_PLAYER_TYPES = 32;

// The body of one player type: the values in which it differs from the
// server's defaults.
struct PlayerType {
    int id;
    double player_speed_max;
    double stamina_inc_max;
    double player_decay;
    double inertia_moment;
    double dash_power_rate;
    double player_size;
    double kickable_margin;
    double kick_rand;
    double extra_stamina;
    double effort_max;
    double effort_min;
    double kick_power_rate;
    double catchable_area_l_stretch;
};

// The player types the server announced and the rules of choosing them.
// Filled from the parameter messages that follow the init reply of the newer
// protocol versions; empty with the older ones.
class PlayerTypes : public ParamReader {
public:
    int player_types = 0;  // how many types the server has
    int subs_max = 0;
    int pt_max = 0;
    int allow_mult_default_type = 0;
    PlayerType types[MAX_PLAYER_TYPES] = {};
    bool known[MAX_PLAYER_TYPES] = {};

    // "(player_param (name value)...)": false when the message is not one.
    bool learn_player_param(const char* message);
    // "(player_type (id N)(name value)...)": false (reported) when the id is
    // missing or out of range; the type's values not in the message are
    // those of the default type.
    bool learn_player_type(const char* message);
    // The announced type with that id, or nullptr.
    const PlayerType* find(int id) const;
    void clear();
};

// The types of this process's match.
extern PlayerTypes player_types;

// The default type as the server parameters describe it: what every player
// is until told otherwise.
PlayerType default_player_type();

// A type's top speed: its speed limit, or where a full dash only makes up
// for the speed the body loses in a cycle.
double top_speed(const PlayerType& t);

#endif
