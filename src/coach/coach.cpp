#include "coach/coach.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agent/socceragent.h"
#include "coach/type_choice.h"
#include "param/serverparam.h"

namespace {

// The handshake: the players may not have reached the server yet, so a
// server that knows no such team is asked again, for this long; one that
// does not answer at all is given up sooner, as the players do.
constexpr long long INIT_WINDOW_MS = 10000;
constexpr long long INIT_SILENCE_MS = 3000;
constexpr long long INIT_RESEND_MS = 500;
// A server silent for this long has ended the match.
constexpr int SILENCE_MS = 10000;
// Views with the same own players on the field after which the types are
// given to those there, in case the team is not full.
constexpr int VIEWS_TO_WAIT = 30;
// A substitute is sent for a player whose capacity left would pay, over the
// rest of the half, less than this share of what it spent a cycle so far
// (at most its full recovery), once it has been watched long enough to
// tell, and only with enough of the half left for a fresh body to matter.
constexpr double SHORT_SHARE = 0.8;
constexpr int MIN_CYCLES_LEFT = 300;
constexpr int MIN_CYCLES_SEEN = 300;
// Substitutes left over late in the match would go to waste: then a player
// who cannot recover fully for the rest of the match gets one.
constexpr int LATE_CYCLES = 1000;

bool is_pace_role(int r) { return role_need(r) == RoleNeed::Pace; }

}  // namespace

CoachAgent::CoachAgent()
{
    for (int u = 0; u < 12; ++u) chosen[u] = -1;
}

bool CoachAgent::configure(int argc, char** argv)
{
    optind = 0;
    int c;
    while ((c = getopt(argc, argv, "h:p:t:v:d:")) != -1) {
        switch (c) {
        case 'h': host = optarg; break;
        case 't': team_name = optarg; break;
        case 'p':
            if (!whole_number(optarg, 1, 65535, &port)) {
                fprintf(stderr, "Bad port: %s (a number from 1 to 65535)\n", optarg);
                return false;
            }
            break;
        case 'v':
            if (!whole_number(optarg, 7, 1000, &version)) {
                fprintf(stderr, "Bad version: %s (a whole number from 7)\n", optarg);
                return false;
            }
            break;
        case 'd': break;  // the data folder, taken before
        default:
            fprintf(stderr, "usage: coach [-h HOST] [-p PORT] [-t TEAM] [-v VERSION] [-d DATA_DIR]\n");
            return false;
        }
    }
    if (team_name[0] == '\0' || std::strlen(team_name) >= sizeof world.team) {
        fprintf(stderr, "Bad team name: %s\n", team_name);
        return false;
    }
    world.set_team(team_name);
    return true;
}

bool CoachAgent::connect()
{
    if (!net.connect(host, port)) return false;
    net.nul_terminated = true;
    char command[64];
    std::snprintf(command, sizeof command, "(init %s (version %d))", team_name, version);
    char buf[4096];
    char reason[128] = "no reply";
    long long start = now_ms();
    long long next_send = start;
    bool answered = false;
    for (long long now = start; now < start + INIT_WINDOW_MS; now = now_ms()) {
        if (!answered && now >= start + INIT_SILENCE_MS) break;
        if (now >= next_send) {
            net.send_message(command);
            next_send = now + INIT_RESEND_MS;
        }
        if (!net.receive_message_timed(buf, sizeof buf, static_cast<int>(next_send - now))) continue;
        answered = true;
        CoachWorld::Kind k = world.take(buf);
        if (k == CoachWorld::M_INIT) {
            net.send_message("(eye on)");
            return true;
        }
        if (k == CoachWorld::M_ERROR) {
            std::snprintf(reason, sizeof reason, "%.100s", buf);
            // The team may still be on its way; anything else is final.
            if (std::strstr(buf, "no_such_team") == nullptr) break;
        }
    }
    fprintf(stderr, "Coach cannot connect: %s\n", reason);
    return false;
}

void CoachAgent::run()
{
    char buf[4096];
    for (;;) {
        if (!net.receive_message_timed(buf, sizeof buf, SILENCE_MS)) {
            fprintf(stderr, "Coach: the server is silent\n");
            return;
        }
        take(buf);
        if (world.play_mode == PM_TimeOver) {
            report_half();
            net.send_message("(bye)");
            return;
        }
    }
}

const PlayerType& CoachAgent::type_of(int unum) const
{
    static PlayerType fallback;
    const PlayerType* t = player_types.find(world.our_type[unum] < 0 ? 0 : world.our_type[unum]);
    if (t != nullptr) return *t;
    fallback = default_player_type();
    return fallback;
}

void CoachAgent::take(const char* message)
{
    int mode_before = world.play_mode;
    CoachWorld::Kind k = world.take(message);
    switch (k) {
    case CoachWorld::M_SEE:
        for (int u = 1; u <= 11; ++u) {
            if (!world.ours[u].on_field) {
                stamina[u].seen = false;
                continue;
            }
            observe(stamina[u], type_of(u), world.ours[u].vel, world.ours[u].body);
        }
        if (!assign_types()) substitute_tired();
        break;
    case CoachWorld::M_REFEREE:
        if ((world.play_mode == PM_KickOff_L || world.play_mode == PM_KickOff_R) && mode_before != world.play_mode &&
            sp->half_time > 0 && world.time % sp->half_time == 0 && world.time < 2 * sp->half_time)
            half_begins();
        if (world.play_mode == PM_BeforeKickOff && world.time > 0 && mode_before != PM_BeforeKickOff) report_half();
        break;
    case CoachWorld::M_SERVER_PARAM:
        // Rested bodies of the server's kind, until the kick-off rests them again.
        for (int u = 1; u <= 11; ++u) rest(stamina[u], type_of(u));
        break;
    case CoachWorld::M_TYPE_CHANGE: type_changed(world.changed_unum, world.changed_type); break;
    case CoachWorld::M_WARNING:
    case CoachWorld::M_ERROR:
        fprintf(stderr, "Coach: %s\n", message);
        if (pending_unum != 0) pending_unum = 0, pending_type = -1;
        break;
    default: break;
    }
}

void CoachAgent::type_changed(int unum, int type)
{
    // The server rests a player whose type changes.
    rest(stamina[unum], type_of(unum));
    if (unum != pending_unum || type != pending_type) return;
    ++subs_done;
    ++used[type];
    pending_unum = 0;
    pending_type = -1;
}

void CoachAgent::half_begins()
{
    // The server rests every player at the kick-off of a half; at the first
    // one the types in force are what counts against the limits.
    if (world.time == 0) {
        for (int t = 0; t < MAX_PLAYER_TYPES; ++t) used[t] = 0;
        for (int u = 1; u <= 11; ++u)
            if (world.ours[u].on_field) ++used[world.our_type[u] < 0 ? 0 : world.our_type[u]];
    }
    for (int u = 1; u <= 11; ++u) rest(stamina[u], type_of(u));
}

void CoachAgent::report_half() const
{
    char line[512];
    int n = std::snprintf(line, sizeof line, "%d: stamina lowest/capacity", world.time);
    for (int u = 1; u <= 11 && n > 0 && n < static_cast<int>(sizeof line); ++u)
        n += std::snprintf(line + n, sizeof line - n, " %d:%.0f/%.0f", u, stamina[u].lowest_stamina,
                           stamina[u].capacity);
    printf("%s\n", line);
    fflush(stdout);
}

bool CoachAgent::send_change(int unum, int type)
{
    char command[64];
    std::snprintf(command, sizeof command, "(change_player_type %d %d)", unum, type);
    return net.send_message(command);
}

bool CoachAgent::assign_types()
{
    if (types_sent || world.time != 0 || world.play_mode == PM_PlayOn || player_types.player_types <= 0) return false;
    for (int t = 0; t < player_types.player_types && t < MAX_PLAYER_TYPES; ++t)
        if (player_types.find(t) == nullptr) return false;
    int count = world.ours_on_field();
    stable_views = count == last_count ? stable_views + 1 : 0;
    last_count = count;
    if (count == 0 || (count < 11 && stable_views < VIEWS_TO_WAIT)) return false;

    int taken[MAX_PLAYER_TYPES] = {};
    choose_types(player_types, chosen, taken);
    char line[256];
    int n = std::snprintf(line, sizeof line, "types:");
    for (int u = 1; u <= 11; ++u) {
        if (!world.ours[u].on_field || chosen[u] < 0) continue;
        send_change(u, chosen[u]);
        if (n > 0 && n < static_cast<int>(sizeof line)) n += std::snprintf(line + n, sizeof line - n, " %d:%d", u, chosen[u]);
    }
    printf("%s\n", line);
    fflush(stdout);
    types_sent = true;
    return true;
}

int CoachAgent::most_tired() const
{
    // At the break between the halves every capacity is about to be
    // restored: nobody needs a substitute.
    if (sp->stamina_capacity <= 0 || sp->half_time <= 0 || world.time % sp->half_time == 0) return 0;
    int half_end = world.time < sp->half_time ? sp->half_time : 2 * sp->half_time;
    int left = half_end - world.time;
    if (left < MIN_CYCLES_LEFT) return 0;
    bool late = world.time >= 2 * sp->half_time - LATE_CYCLES;
    int worst = 0;
    double worst_short = 0;
    for (int u = 1; u <= 11; ++u) {
        const StaminaEstimate& e = stamina[u];
        if (!world.ours[u].on_field || e.capacity < 0 || e.cycles < MIN_CYCLES_SEEN) continue;
        double full = type_of(u).stamina_inc_max;
        double need = late ? full : std::min(e.spent_capacity / e.cycles, full);
        if (e.capacity >= (late ? 1.0 : SHORT_SHARE) * need * left) continue;
        double shortfall = need * left - e.capacity;
        if (shortfall > worst_short) worst = u, worst_short = shortfall;
    }
    return worst;
}

bool CoachAgent::substitute_tired()
{
    if (!types_sent || world.time == 0 || world.time >= 2 * sp->half_time || world.play_mode == PM_PlayOn ||
        world.play_mode == PM_TimeOver || world.play_mode == PM_Unknown || pending_unum != 0 ||
        subs_done >= player_types.subs_max)
        return false;
    int u = most_tired();
    if (u == 0) return false;
    // A role without the need for pace takes no type faster than the pace
    // roles' slowest, or the players would hand it a pace role.
    double pace_cap = 1e9;
    for (int r = 2; r <= 11; ++r)
        if (is_pace_role(r) && world.ours[r].on_field) pace_cap = std::min(pace_cap, type_qualities(type_of(r)).pace);
    int t = best_free_type(player_types, u, used, pace_cap);
    if (t < 0) return false;
    if (!send_change(u, t)) return false;
    printf("%d: substitute %d: type %d -> %d (capacity %.0f)\n", world.time, u,
           world.our_type[u] < 0 ? 0 : world.our_type[u], t, stamina[u].capacity);
    fflush(stdout);
    pending_unum = u;
    pending_type = t;
    return true;
}
