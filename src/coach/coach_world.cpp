#include "coach/coach_world.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "agent/socceragent.h"
#include "param/playertype.h"
#include "param/serverparam.h"

namespace {

bool starts(const char* s, const char* head) { return std::strncmp(s, head, std::strlen(head)) == 0; }

const char* skip_blanks(const char* p)
{
    while (*p == ' ') ++p;
    return p;
}

// A finite number at *p (blanks before it skipped); moves *p past it.
bool read_number(const char** p, double* out)
{
    const char* s = skip_blanks(*p);
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    *out = v;
    *p = end;
    return true;
}

bool read_int(const char** p, int* out)
{
    const char* s = skip_blanks(*p);
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (end == s || v < -1000000 || v > 1000000) return false;
    *out = static_cast<int>(v);
    *p = end;
    return true;
}

// Moves *p to just past the ')' that closes the list it is in; false at
// the end of the text.
bool close_list(const char** p)
{
    int depth = 1;
    const char* s = *p;
    for (; *s != '\0'; ++s) {
        if (*s == '"') {
            const char* q = std::strchr(s + 1, '"');
            if (q == nullptr) return false;
            s = q;
        } else if (*s == '(') {
            ++depth;
        } else if (*s == ')' && --depth == 0) {
            *p = s + 1;
            return true;
        }
    }
    return false;
}

// A player's name "(p "TEAM" U [goalie])" at *p, just past "(p": whether
// the team is the own one, the number and the goalie mark.
bool read_player_name(const char** p, const char* own_team, bool* ours, int* unum, bool* goalie)
{
    const char* s = skip_blanks(*p);
    if (*s != '"') return false;
    const char* close = std::strchr(s + 1, '"');
    if (close == nullptr) return false;
    size_t len = static_cast<size_t>(close - (s + 1));
    *ours = len == std::strlen(own_team) && std::strncmp(s + 1, own_team, len) == 0;
    s = close + 1;
    if (!read_int(&s, unum) || *unum < 1 || *unum > 11) return false;
    s = skip_blanks(s);
    *goalie = starts(s, "goalie");
    if (*goalie) s = skip_blanks(s + 6);
    if (*s != ')') return false;
    *p = s + 1;
    return true;
}

}  // namespace

CoachWorld::CoachWorld()
{
    for (int u = 0; u < 12; ++u) our_type[u] = -1;
}

void CoachWorld::set_team(const char* name)
{
    std::snprintf(team, sizeof team, "%s", name);
}

int CoachWorld::ours_on_field() const
{
    int n = 0;
    for (int u = 1; u <= 11; ++u) n += ours[u].on_field ? 1 : 0;
    return n;
}

CoachWorld::Kind CoachWorld::take(const char* message)
{
    if (starts(message, "(see_global ")) return take_see(message) ? M_SEE : M_BAD;
    if (starts(message, "(hear ")) return take_referee(message);
    if (starts(message, "(change_player_type ") || starts(message, "(ok change_player_type "))
        return take_type_change(message);
    if (starts(message, "(server_param ")) return sp->learn(message) ? M_SERVER_PARAM : M_BAD;
    if (starts(message, "(player_param ")) return player_types.learn_player_param(message) ? M_PLAYER_PARAM : M_BAD;
    if (starts(message, "(player_type ")) return player_types.learn_player_type(message) ? M_PLAYER_TYPE : M_BAD;
    if (starts(message, "(init ")) {
        const char* p = message + 6;
        if ((p[0] == 'l' || p[0] == 'r') && starts(p + 1, " ok)")) {
            side = p[0] == 'l' ? LEFT : RIGHT;
            side_known = true;
            return M_INIT;
        }
        return M_BAD;
    }
    if (starts(message, "(error ")) return M_ERROR;
    if (starts(message, "(warning ")) return M_WARNING;
    return M_OTHER;
}

bool CoachWorld::take_see(const char* message)
{
    const char* p = message + std::strlen("(see_global ");
    int t = 0;
    if (!read_int(&p, &t) || t < 0) return false;
    // Read into a copy, so that a malformed view changes nothing.
    SeenPlayer now_ours[12], now_theirs[12];
    Vector b = ball, bv = ball_vel;
    for (;;) {
        p = skip_blanks(p);
        if (*p == ')') break;
        if (p[0] != '(' || p[1] != '(') return false;
        p += 2;
        if (p[0] == 'p' && p[1] == ' ') {
            p += 1;
            bool own = false, goalie = false;
            int unum = 0;
            if (!read_player_name(&p, team, &own, &unum, &goalie)) return false;
            SeenPlayer s;
            s.on_field = true;
            s.goalie = goalie;
            double neck = 0;
            if (!read_number(&p, &s.pos.x) || !read_number(&p, &s.pos.y) || !read_number(&p, &s.vel.x) ||
                !read_number(&p, &s.vel.y) || !read_number(&p, &s.body) || !read_number(&p, &neck))
                return false;
            (own ? now_ours : now_theirs)[unum] = s;
        } else if (p[0] == 'b' && p[1] == ')') {
            p += 2;
            if (!read_number(&p, &b.x) || !read_number(&p, &b.y) || !read_number(&p, &bv.x) ||
                !read_number(&p, &bv.y))
                return false;
        } else if (!close_list(&p)) {
            // A goal or another object: its name's list first.
            return false;
        }
        // The rest of the item: a pointing direction, the action and card marks.
        if (!close_list(&p)) return false;
    }
    time = t;
    ball = b;
    ball_vel = bv;
    for (int u = 0; u < 12; ++u) {
        ours[u] = now_ours[u];
        theirs[u] = now_theirs[u];
    }
    ++views;
    return true;
}

CoachWorld::Kind CoachWorld::take_referee(const char* message)
{
    // "(hear TIME referee WORD)"; players' talk and other senders are not used.
    const char* p = message + std::strlen("(hear ");
    int t = 0;
    if (!read_int(&p, &t)) return M_BAD;
    p = skip_blanks(p);
    if (!starts(p, "referee ")) return M_OTHER;
    p += std::strlen("referee ");
    char word[64];
    size_t n = 0;
    while (p[n] != '\0' && p[n] != ')' && p[n] != ' ' && n + 1 < sizeof word) {
        word[n] = p[n];
        ++n;
    }
    word[n] = '\0';
    if (n == 0 || p[n] != ')') return M_BAD;
    int mode = play_mode_of(word, &score_l, &score_r);
    // Cards and other calls that are not play modes leave the mode.
    if (mode != PM_Unknown) play_mode = mode;
    time = t;
    return M_REFEREE;
}

CoachWorld::Kind CoachWorld::take_type_change(const char* message)
{
    // "(change_player_type U T)" for one of ours, "(change_player_type U)"
    // for an opponent; "(ok change_player_type U T)" confirms a change.
    const char* p = std::strchr(message, '_');
    p = p != nullptr ? std::strchr(p, ' ') : nullptr;
    int unum = 0, type = -1;
    if (p == nullptr || !read_int(&p, &unum) || unum < 1 || unum > 11) return M_BAD;
    p = skip_blanks(p);
    if (*p == ')') return M_OTHER;
    if (!read_int(&p, &type) || type < 0 || type >= MAX_PLAYER_TYPES || *skip_blanks(p) != ')') return M_BAD;
    our_type[unum] = type;
    changed_unum = unum;
    changed_type = type;
    return M_TYPE_CHANGE;
}
