/*
 * Turns the server's player_param and player_type messages into a table of body types indexed by
 * id, and answers lookups from it. A type is read into a scratch copy and stored only when its
 * values pass the checks; known marks the slots that were filled. A new type starts from the
 * default body in sp, so server parameters learned later do not reach types already stored.
 */
#include "param/playertype.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "param/serverparam.h"

PlayerTypes player_types;

PlayerType default_player_type()
{
    // An announced type 0 wins over the body built from the server parameters; a zeroed type is
    // the last resort.
    const PlayerType* zero = player_types.find(0);
    if (zero != nullptr) return *zero;
    if (sp != nullptr) return sp->base_type;
    PlayerType none = {};
    return none;
}

double top_speed(const PlayerType& t)
{
    // At steady speed v = v * player_decay + thrust, so v = thrust / (1 - player_decay). The
    // built-in defaults give 0.1 * 100 * 1.0 / 0.5 = 20, below the limit of 32. Needs sp set and a
    // decay below 1.
    double terminal = t.dash_power_rate * sp->maxpower * t.effort_max / (1 - t.player_decay);
    return std::min(t.player_speed_max, terminal);
}

void PlayerTypes::clear()
{
    player_types = 0;
    subs_max = 0;
    pt_max = 0;
    allow_mult_default_type = 0;
    // Clearing the flags is enough, since find hides entries that are not known.
    for (int i = 0; i < MAX_PLAYER_TYPES; ++i) known[i] = false;
}

bool PlayerTypes::learn_player_param(const char* message)
{
    const option_t table[] = {
        {"player_types", &player_types, PK_INT},
        {"subs_max", &subs_max, PK_INT},
        {"pt_max", &pt_max, PK_INT},
        {"allow_mult_default_type", &allow_mult_default_type, PK_ONOFF},
        {"", nullptr, 0},
    };
    return readPairs(message, "player_param", table) >= 0;
}

bool PlayerTypes::learn_player_type(const char* message)
{
    PlayerType t = sp != nullptr ? sp->base_type : PlayerType{};
    // A message without an id leaves -1, which fails the range check below.
    t.id = -1;
    const option_t table[] = {
        {"id", &t.id, PK_INT},
        {"player_speed_max", &t.player_speed_max, PK_DOUBLE},
        {"stamina_inc_max", &t.stamina_inc_max, PK_DOUBLE},
        {"player_decay", &t.player_decay, PK_DOUBLE},
        {"inertia_moment", &t.inertia_moment, PK_DOUBLE},
        {"dash_power_rate", &t.dash_power_rate, PK_DOUBLE},
        {"player_size", &t.player_size, PK_DOUBLE},
        {"kickable_margin", &t.kickable_margin, PK_DOUBLE},
        {"kick_rand", &t.kick_rand, PK_DOUBLE},
        {"extra_stamina", &t.extra_stamina, PK_DOUBLE},
        {"effort_max", &t.effort_max, PK_DOUBLE},
        {"effort_min", &t.effort_min, PK_DOUBLE},
        {"kick_power_rate", &t.kick_power_rate, PK_DOUBLE},
        {"catchable_area_l_stretch", &t.catchable_area_l_stretch, PK_DOUBLE},
        {"", nullptr, 0},
    };
    if (readPairs(message, "player_type", table) < 0) return false;
    if (t.id < 0 || t.id >= MAX_PLAYER_TYPES) {
        std::fprintf(stderr, "Bad player_type id: %d\n", t.id);
        return false;
    }
    // The models divide by some of these and decay by others.
    bool usable = t.kickable_margin > 0 && t.player_decay >= 0 && t.player_decay < 1 && t.player_speed_max > 0 &&
                  t.inertia_moment >= 0 && t.dash_power_rate >= 0 && t.player_size >= 0 && t.effort_min > 0 &&
                  t.effort_min <= t.effort_max && t.stamina_inc_max >= 0 && t.extra_stamina >= 0;
    if (!usable) {
        std::fprintf(stderr, "Bad player_type values: id %d\n", t.id);
        return false;
    }
    // Announcing an id again replaces the earlier entry.
    types[t.id] = t;
    known[t.id] = true;
    return true;
}

const PlayerType* PlayerTypes::find(int id) const
{
    if (id < 0 || id >= MAX_PLAYER_TYPES || !known[id]) return nullptr;
    return &types[id];
}
