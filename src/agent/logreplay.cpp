// Offline replay of a recorded session through the player's own intake and
// command prediction.

#include "agent/logreplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "agent/socceragent.h"
#include "param/serverparam.h"

namespace {

bool starts_with(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Splits "<ms> R|S <text>" into the kind letter and the text; false when the
// line is not of that form.
bool split_line(char* line, char* kind, char** text)
{
    char* p = line;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p != ' ') return false;
    ++p;
    if (*p != 'R' && *p != 'S') return false;
    *kind = *p;
    ++p;
    if (*p != ' ') return false;
    *text = p + 1;
    return true;
}

// After sscanf with a trailing %n: the whole text was read and the numbers
// are finite.
bool complete(const char* text, int end, double a, double b)
{
    return end > 0 && text[end] == '\0' && std::isfinite(a) && std::isfinite(b);
}

}  // namespace

LogReplay::LogReplay(SoccerAgent* agent_) : agent(agent_)
{
    // Nothing goes out: view changes the intake would send are dropped.
    agent->net.dry_run = true;
}

LogReplay::Event LogReplay::feed(char* line)
{
    malformed = false;
    // Line ends are not part of the event.
    size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';

    char kind = 0;
    char* text = nullptr;
    if (!split_line(line, &kind, &text)) {
        malformed = true;
        return EV_NONE;
    }
    // An empty datagram is dropped by the link; an empty command means nothing.
    if (*text == '\0') return EV_NONE;

    if (kind == 'R') {
        if (!initialised) {
            // Until the init reply everything else is skipped, as in the
            // handshake.
            if (!starts_with(text, "(init ")) return EV_NONE;
            // The live player ends on a reply it cannot accept; a replay
            // reports it (take_init writes the line) and reads on.
            if (!agent->take_init(text)) return EV_NONE;
            initialised = true;
            return EV_INIT;
        }
        Event ev = EV_NONE;
        if (starts_with(text, "(see ")) {
            ev = EV_SEE;
        } else if (starts_with(text, "(sense_body ")) {
            ev = EV_SENSE_BODY;
        } else if (starts_with(text, "(hear ")) {
            ev = EV_HEAR;
        }
        agent->dispatch(text);
        if (decide && ev == EV_SENSE_BODY) {
            agent->sigalrm_handler();
            ++decisions;
        }
        return ev;
    }
    if (decide) return EV_NONE;

    // A command this player sent. Before the init reply the effector is not
    // connected to the world model, so nothing can be predicted.
    if (!initialised) return EV_NONE;
    Effector& eff = agent->effector;
    double a = 0;
    double b = 0;
    int end = 0;

    if (starts_with(text, "(turn_neck ")) {
        if (!(std::sscanf(text, "(turn_neck %lf)%n", &a, &end) == 1 && complete(text, end, a, b))) {
            fprintf(stderr, "replay: sent command not understood: %.200s\n", text);
            return EV_NONE;
        }
        // Stored as the neck control would store its own choice.
        if (a > sp->maxneckmoment) a = sp->maxneckmoment;
        if (a < sp->minneckmoment) a = sp->minneckmoment;
        agent->world.self.turn_neck = a;
        eff.neck_pending = false;
        return EV_SENT;
    }

    CommandType type = CMD_NONE;
    bool ok = true;
    if (std::strcmp(text, "(turn 0.0)") == 0) {
        // What the effector sends when nothing was booked.
        type = CMD_NONE;
    } else if (starts_with(text, "(kick ")) {
        type = CMD_KICK;
        ok = std::sscanf(text, "(kick %lf %lf)%n", &a, &b, &end) == 2 && complete(text, end, a, b);
    } else if (starts_with(text, "(dash ")) {
        type = CMD_DASH;
        // A dash with a direction off the body, or along it.
        ok = (std::sscanf(text, "(dash %lf %lf)%n", &a, &b, &end) == 2 ||
              std::sscanf(text, "(dash %lf)%n", &a, &end) == 1) &&
             complete(text, end, a, b);
    } else if (starts_with(text, "(turn ")) {
        type = CMD_TURN;
        ok = std::sscanf(text, "(turn %lf)%n", &a, &end) == 1 && complete(text, end, a, b);
    } else if (starts_with(text, "(move ")) {
        type = CMD_MOVE;
        ok = std::sscanf(text, "(move %lf %lf)%n", &a, &b, &end) == 2 && complete(text, end, a, b);
    } else if (starts_with(text, "(catch ")) {
        type = CMD_CATCH;
        ok = std::sscanf(text, "(catch %lf)%n", &a, &end) == 1 && complete(text, end, a, b);
    } else if (starts_with(text, "(kick") || starts_with(text, "(dash") ||
               starts_with(text, "(turn") || starts_with(text, "(move") ||
               starts_with(text, "(catch")) {
        ok = false;
    } else {
        // say, change_view, init and anything else have no predicted effect.
        return EV_NONE;
    }
    if (!ok) {
        fprintf(stderr, "replay: sent command not understood: %.200s\n", text);
        return EV_NONE;
    }

    // Book and predict exactly as the cycle would; the booking is cleared
    // afterwards so that a second command before the next body message is
    // not taken for a double booking.
    eff.type = CMD_NONE;
    if (type != CMD_NONE) eff.set(type, a, b);
    char scratch[4096];
    eff.prepare_body(scratch, sizeof scratch);
    eff.type = CMD_NONE;
    eff.first_arg = 0;
    eff.second_arg = 0;
    return EV_SENT;
}
