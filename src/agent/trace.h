#ifndef AGENT_TRACE_H
#define AGENT_TRACE_H

#include <cstdio>

class Effector;
class WorldModel;

// Environment variable that switches the debug trace on, naming its folder.
constexpr const char* TRACE_ENV = "BRISEL_TRACE";

// The opt-in debug trace: one line per decision cycle with what the player
// believed (own place and body direction, ball place and velocity, each with
// its error bound) and what it did (the command sent and the behaviour that
// booked it). Nothing is opened or written unless a folder was given.
class Trace {
public:
    FILE* file = nullptr;
    // The belief part of the current line, taken before the command's
    // predicted effect changes the world model.
    char belief[512] = {0};

    // Opens DIR/TEAM-UNUM.trace and writes the header lines; reports and
    // leaves the trace off when the file cannot be made.
    bool open(const char* dir, const char* team, int unum, int side);
    // Before the command is sent: what the player believes now.
    void note_belief(const WorldModel& world);
    // After it was sent: the line with the command and its behaviour.
    void write(const Effector& effector, const char* behaviour);
    void close();
};

// The trace file name for a team and uniform number in dir.
void trace_path(char* buf, int size, const char* dir, const char* team, int unum);
// The header line (with its newline).
const char* trace_header();
// The belief fields of a line: cycle, play mode, own place and body
// direction, ball place and velocity, with their error bounds.
void format_belief(char* buf, int size, const WorldModel& world);
// The command as sent, without blanks ("dash(80.00)", "none").
void format_command(char* buf, int size, const Effector& effector);
// The referee's name of a play mode value, "unknown" outside the table.
const char* play_mode_name(int mode);

#endif
