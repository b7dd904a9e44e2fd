// Intake of what the newer protocol versions add: the parameter messages
// after the init reply, the type changes and the newer aural form.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agent/compacttalk.h"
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

namespace {

// The parts of a newer aural message: "(hear T D our U "text")",
// "(hear T D opp "text")", "(hear T self "text")", and the short forms
// "(hear T our U)" and "(hear T opp)" without text.
struct NewerHear {
    int time = 0;
    const char* sender = nullptr;  // the direction, "self" or a word
    int sender_len = 0;
    int unum = 0;                  // a team-mate's number, 0 otherwise
    const char* text = nullptr;    // inside the quotes, null without quotes
    int text_len = 0;
    bool drop = false;             // the other team's talk or no text
};

// False when the message is not of the newer form (a referee or coach
// message, or already the older form).
bool parse_newer_hear(const char* message, NewerHear* h)
{
    const char* p = message + std::strlen("(hear");
    if (!read_int(&p, &h->time)) return false;
    p = skip_blanks(p);
    h->sender = p;
    while (*p != '\0' && *p != ' ' && *p != ')') ++p;
    h->sender_len = static_cast<int>(p - h->sender);
    bool self = h->sender_len == 4 && std::strncmp(h->sender, "self", 4) == 0;
    if (!self) {
        char* end = nullptr;
        std::strtod(h->sender, &end);
        if (end == h->sender) {
            // A word sender: "our" or "opp" without text, or the referee.
            h->drop = h->sender_len == 3 &&
                      (std::strncmp(h->sender, "our", 3) == 0 || std::strncmp(h->sender, "opp", 3) == 0);
            return h->drop;
        }
        p = skip_blanks(p);
        if (std::strncmp(p, "opp", 3) == 0) {
            h->drop = true;
            return true;
        }
        if (std::strncmp(p, "our ", 4) == 0) {
            p += 4;
            if (!read_int(&p, &h->unum)) {
                h->drop = true;
                return true;
            }
        }
    }
    p = skip_blanks(p);
    if (*p != '"') return false;  // already in the older form
    h->text = p + 1;
    const char* close = std::strchr(h->text, '"');
    if (close == nullptr) {
        h->drop = true;
        return true;
    }
    h->text_len = static_cast<int>(close - h->text);
    return true;
}

}  // namespace

bool SoccerAgent::older_hear_form(char* message)
{
    NewerHear h;
    if (!parse_newer_hear(message, &h)) return true;
    if (h.drop) return false;

    char out[4096];
    int n = std::snprintf(out, sizeof out, "(hear %d %.*s %.*s)", h.time, h.sender_len, h.sender, h.text_len,
                          h.text);
    // The older form is never longer than the newer one, so it fits where
    // the message was.
    if (n < 0 || n > static_cast<int>(std::strlen(message))) return false;
    std::memcpy(message, out, n + 1);
    return true;
}

bool SoccerAgent::hear_compact(const char* message)
{
    NewerHear h;
    if (!parse_newer_hear(message, &h) || h.drop || h.unum < 1 || h.unum > 11 || h.text_len != COMPACT_SIZE)
        return false;
    char text[COMPACT_SIZE + 1];
    std::memcpy(text, h.text, COMPACT_SIZE);
    text[COMPACT_SIZE] = '\0';
    CompactNews news;
    if (!decode_compact(text, &news)) return false;
    take_compact(world, h.unum, news, h.time);
    return true;
}

void SoccerAgent::say_compact()
{
    if (!short_talk() || compact_said_at == world.time || !compact_turn(world)) return;
    char text[COMPACT_SIZE + 1];
    encode_compact(compact_news(world), text);
    char command[32];
    std::snprintf(command, sizeof command, "(say %s)", text);
    if (net.send_message(command)) compact_said_at = world.time;
}
