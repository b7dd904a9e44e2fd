/*
 * Turns one decision cycle into one line of blank-separated text and appends it to a per-player
 * file. Each line is built in two steps: note_belief renders the world model into the belief
 * buffer, and write later joins that text with the command and behaviour. So note_belief has to
 * run first in every cycle, or write repeats the previous belief. A null file means tracing is
 * off, and both steps then return at once.
 */
#include "agent/trace.h"

#include "agent/command.h"
#include "world/worldmodel.h"

namespace {

// Indexed by play mode value (1 to 19).
const char* const MODE_NAMES[] = {
    "unknown",       "before_kick_off", "time_over",      "play_on",       "kick_off_l",
    "kick_off_r",    "kick_in_l",       "kick_in_r",      "free_kick_l",   "free_kick_r",
    "corner_kick_l", "corner_kick_r",   "goal_kick_l",    "goal_kick_r",   "goal_l",
    "goal_r",        "drop_ball",       "offside_l",      "offside_r",     "unknown",
};
constexpr int MODE_COUNT = sizeof MODE_NAMES / sizeof MODE_NAMES[0];

}  // namespace

void format_command(char* buf, int size, const Effector& e)
{
    switch (e.type) {
    case CMD_KICK: snprintf(buf, size, "kick(%.2f,%.2f)", e.first_arg, e.second_arg); break;
    case CMD_DASH:
        // A zero second argument is left out: 80 and 45 give "dash(80.00,45)", 80 and 0 give
        // "dash(80.00)".
        if (e.second_arg != 0)
            snprintf(buf, size, "dash(%.2f,%.0f)", e.first_arg, e.second_arg);
        else
            snprintf(buf, size, "dash(%.2f)", e.first_arg);
        break;
    case CMD_TURN: snprintf(buf, size, "turn(%.2f)", e.first_arg); break;
    case CMD_MOVE: snprintf(buf, size, "move(%.2f,%.2f)", e.first_arg, e.second_arg); break;
    case CMD_CATCH: snprintf(buf, size, "catch(%.2f)", e.first_arg); break;
    case CMD_TACKLE: snprintf(buf, size, "tackle(%.2f,%s)", e.first_arg, e.second_arg != 0 ? "on" : "off"); break;
    default: snprintf(buf, size, "none"); break;
    }
}

const char* play_mode_name(int mode)
{
    // The table has 20 entries, so 1 to 19 index it; 0, negatives and 20 upwards give "unknown".
    return mode > 0 && mode < MODE_COUNT ? MODE_NAMES[mode] : "unknown";
}

void trace_path(char* buf, int size, const char* dir, const char* team, int unum)
{
    snprintf(buf, size, "%s/%s-%d.trace", dir, team, unum);
}

const char* trace_header()
{
    return "# cycle mode x y x_err y_err body body_err ball_x ball_y ball_x_err ball_y_err"
           " ball_vx ball_vy ball_vx_err ball_vy_err command behaviour\n";
}

void format_belief(char* buf, int size, const WorldModel& w)
{
    const Self& s = w.self;
    const Ball& b = w.ball;
    // These 16 fields must keep the order of the columns in trace_header, which adds command and
    // behaviour as the last two.
    snprintf(buf, size, "%d %s %.2f %.2f %.2f %.2f %.1f %.1f %.2f %.2f %.2f %.2f %.3f %.3f %.3f %.3f", w.time,
             play_mode_name(w.play_mode), s.pos.x, s.pos.y, s.pos_err.x, s.pos_err.y, s.angle_body,
             s.angle_body_err, b.pos.x, b.pos.y, b.pos_err.x, b.pos_err.y, b.vel.x, b.vel.y, b.vel_err.x,
             b.vel_err.y);
}

bool Trace::open(const char* dir, const char* team, int unum, int side)
{
    char path[4096];
    trace_path(path, sizeof path, dir, team, unum);
    // Mode "w" empties an earlier trace of the same team and number.
    file = fopen(path, "w");
    if (file == nullptr) {
        fprintf(stderr, "Cannot write the trace %s; playing without it\n", path);
        return false;
    }
    // Positions are in the own side's frame: the side tells how to turn
    // them into the server's frame.
    fprintf(file, "# team %s unum %d side %c\n", team, unum, side > 0 ? 'l' : 'r');
    fputs(trace_header(), file);
    return true;
}

void Trace::note_belief(const WorldModel& world)
{
    if (file == nullptr) return;
    format_belief(belief, sizeof belief, world);
}

void Trace::write(const Effector& effector, const char* behaviour)
{
    if (file == nullptr) return;
    char command[128];
    format_command(command, sizeof command, effector);
    // The "-" for a null behaviour keeps the line at 18 columns.
    fprintf(file, "%s %s %s\n", belief, command, behaviour != nullptr ? behaviour : "-");
    // A player that is killed still leaves whole lines.
    fflush(file);
}

void Trace::close()
{
    if (file != nullptr) fclose(file);
    // Clearing the pointer makes a second close harmless and turns later note_belief and write
    // calls into no-ops.
    file = nullptr;
}
