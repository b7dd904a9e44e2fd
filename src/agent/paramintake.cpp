// Intake of what the newer protocol versions add: the parameter messages
// after the init reply, the type changes and the newer aural form.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agent/socceragent.h"
#include "param/playertype.h"
#include "param/serverparam.h"

namespace {

// Skips blanks; returns the start of the next word and cuts nothing.
const char* skip_blanks(const char* p)
{
    while (*p == ' ') ++p;
    return p;
}

// Reads a whole decimal number at *p that ends at a blank or a closing
// parenthesis, and moves *p past it.
bool read_int(const char** p, int* out)
{
    const char* s = skip_blanks(*p);
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (end == s || (*end != ' ' && *end != ')') || v < -1000000 || v > 1000000) return false;
    *out = static_cast<int>(v);
    *p = end;
    return true;
}

}  // namespace

void SoccerAgent::receive_server_param(char* message)
{
    if (!sp->learn(message)) return;
    // A rested body of the learned kind.
    world.stamina = sp->stamina_max;
    world.effort = sp->effort_max;
    world.self.decay = sp->player_decay;
}

void SoccerAgent::receive_player_param(char* message)
{
    player_types.learn_player_param(message);
}

void SoccerAgent::receive_player_type(char* message)
{
    if (!player_types.learn_player_type(message)) return;
    // A type told again (after a reconnection) may be the own one.
    if (sp->type_id != 0 && player_types.find(sp->type_id) != nullptr) take_own_type(sp->type_id);
}

void SoccerAgent::receive_change_player_type(char* message)
{
    // "(change_player_type U T)" for a team-mate or this player,
    // "(change_player_type U)" for an opponent.
    const char* p = message + std::strlen("(change_player_type");
    int who = 0;
    int type = -1;
    if (!read_int(&p, &who) || who < 1 || who > 11) {
        fprintf(stderr, "Bad change_player_type: %s\n", message);
        return;
    }
    p = skip_blanks(p);
    if (*p == ')') {
        world.opp_type_changed[who] = true;
        return;
    }
    if (!read_int(&p, &type) || type < 0 || type >= MAX_PLAYER_TYPES || *skip_blanks(p) != ')') {
        fprintf(stderr, "Bad change_player_type: %s\n", message);
        return;
    }
    world.mate_type[who] = type;
    if (who == world.unum) take_own_type(type);
}

void SoccerAgent::take_own_type(int id)
{
    const PlayerType* t = player_types.find(id);
    if (t == nullptr) {
        fprintf(stderr, "Unknown player type: %d\n", id);
        return;
    }
    sp->apply_type(*t);
    world.self.decay = sp->player_decay;
    // The server rests a player whose type changes.
    world.stamina = sp->stamina_max;
    world.effort = sp->effort_max;
    world.recovery = 1.0;
}

bool SoccerAgent::older_hear_form(char* message)
{
    // "(hear T D our U "text")", "(hear T D opp "text")", "(hear T self
    // "text")"; the short forms "(hear T our U)" and "(hear T opp)" carry
    // no text. Referee and coach messages keep their form.
    const char* p = message + std::strlen("(hear");
    int t = 0;
    if (!read_int(&p, &t)) return true;
    p = skip_blanks(p);
    const char* sender = p;
    while (*p != '\0' && *p != ' ' && *p != ')') ++p;
    int sender_len = static_cast<int>(p - sender);
    bool self = sender_len == 4 && std::strncmp(sender, "self", 4) == 0;
    if (!self) {
        char* end = nullptr;
        std::strtod(sender, &end);
        if (end == sender) {
            // A word sender: "our" or "opp" without text, or the referee.
            return !(sender_len == 3 && (std::strncmp(sender, "our", 3) == 0 || std::strncmp(sender, "opp", 3) == 0));
        }
        p = skip_blanks(p);
        if (std::strncmp(p, "opp", 3) == 0) return false;  // the other team's talk
        if (std::strncmp(p, "our ", 4) == 0) {
            p += 4;
            int u = 0;
            if (!read_int(&p, &u)) return false;
        }
    }
    p = skip_blanks(p);
    if (*p != '"') return true;  // already in the older form
    const char* text = p + 1;
    const char* close = std::strchr(text, '"');
    if (close == nullptr) return false;

    char out[4096];
    int n = std::snprintf(out, sizeof out, "(hear %d %.*s %.*s)", t, sender_len, sender,
                          static_cast<int>(close - text), text);
    // The older form is never longer than the newer one, so it fits where
    // the message was.
    if (n < 0 || n > static_cast<int>(std::strlen(message))) return false;
    std::memcpy(message, out, n + 1);
    return true;
}
