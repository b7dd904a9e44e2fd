// replay: runs a recorded session through the player's own intake and
// command prediction, without a server, and prints what the world model
// holds after every visual message as CSV on standard output.
//
//   replay [player options] LOGFILE
//
// Everything else the player writes (its diagnostics on standard output
// included) goes to standard error, so standard output is pure CSV.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "agent/logreplay.h"
#include "team/myagent.h"

namespace {

const char USAGE[] =
    "Usage: replay [-s server.conf] [-t team] [-g] [-z role] [-h host] [-p port] [-v version] "
    "LOGFILE\n";

// Options of the player that take an argument (as in its option string).
bool takes_argument(char c)
{
    return std::strchr("sthpvz", c) != nullptr;
}

// The one argument that is neither an option nor an option's argument;
// null when there is none or more than one.
const char* find_logfile(int argc, char** argv)
{
    const char* found = nullptr;
    int count = 0;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!options_done && arg[0] == '-' && arg[1] != '\0') {
            if (std::strcmp(arg, "--") == 0) {
                options_done = true;
                continue;
            }
            for (const char* p = arg + 1; *p != '\0'; ++p) {
                if (takes_argument(*p)) {
                    // The rest of this word, or else the next word, is the value.
                    if (p[1] == '\0') ++i;
                    break;
                }
            }
            continue;
        }
        found = arg;
        ++count;
    }
    return count == 1 ? found : nullptr;
}

void write_header(FILE* out)
{
    fputs("see_time,self_x,self_y,self_x_err,self_y_err,body,body_err,neck,"
          "ball_x,ball_y,ball_x_err,ball_y_err,ball_vx,ball_vy,ball_unseen\n",
          out);
}

void write_row(FILE* out, const WorldModel& wm)
{
    const Self& s = wm.self;
    const Ball& b = wm.ball;
    fprintf(out, "%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%d\n",
            wm.see_time, s.pos.x, s.pos.y, s.pos_err.x, s.pos_err.y, s.angle_body,
            s.angle_body_err, s.angle_neck, b.pos.x, b.pos.y, b.pos_err.x, b.pos_err.y, b.vel.x,
            b.vel.y, b.unseen_count);
}

// Reads one line into buf (without its line end). Returns 1 for a line,
// 0 at the end of the file, -1 for a line too long for buf (the rest of it is
// skipped) and -2 for a read error.
int read_line(FILE* in, char* buf, int size)
{
    if (fgets(buf, size, in) == nullptr) return ferror(in) ? -2 : 0;
    size_t len = std::strlen(buf);
    if (len > 0 && buf[len - 1] == '\n') {
        buf[len - 1] = '\0';
        return 1;
    }
    int c = getc(in);
    if (c == EOF) return ferror(in) ? -2 : 1;
    if (c == '\n') return 1;
    // Skip to the end of the over-long line.
    while (c != '\n' && c != EOF) c = getc(in);
    return ferror(in) ? -2 : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* logfile = find_logfile(argc, argv);
    if (logfile == nullptr) {
        fputs(USAGE, stderr);
        return 2;
    }

    // Keep the real standard output for the CSV and send everything else
    // written there to standard error.
    fflush(stdout);
    int csv_fd = dup(STDOUT_FILENO);
    FILE* csv = csv_fd >= 0 ? fdopen(csv_fd, "w") : nullptr;
    if (csv == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        fprintf(stderr, "replay: can't set up the output: %s\n", std::strerror(errno));
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);

    MyAgent* agent = new MyAgent();
    sagent = agent;
    if (!agent->configure(argc, argv)) return 1;

    FILE* in = fopen(logfile, "r");
    if (in == nullptr) {
        fprintf(stderr, "replay: can't open %s: %s\n", logfile, std::strerror(errno));
        return 1;
    }

    write_header(csv);
    LogReplay replay(agent);
    char line[4096];
    int line_no = 0;
    bool read_error = false;
    for (;;) {
        int got = read_line(in, line, sizeof line);
        if (got == 0) break;
        if (got == -2) {
            read_error = true;
            break;
        }
        ++line_no;
        if (got == -1) {
            fprintf(stderr, "replay: %s:%d: line longer than %d bytes, skipped\n", logfile, line_no,
                    (int)sizeof line - 1);
            continue;
        }
        LogReplay::Event ev = replay.feed(line);
        if (replay.malformed) {
            fprintf(stderr, "replay: %s:%d: not of the form \"<ms> R|S <text>\", skipped\n",
                    logfile, line_no);
        } else if (ev == LogReplay::EV_SEE) {
            write_row(csv, agent->world);
        }
    }

    int status = 0;
    if (read_error) {
        fprintf(stderr, "replay: can't read %s: %s\n", logfile, std::strerror(errno));
        status = 1;
    } else if (!replay.initialised) {
        fprintf(stderr, "replay: %s holds no init reply the player accepts\n", logfile);
        status = 1;
    }
    fclose(in);
    fflush(stdout);
    if (fflush(csv) != 0) {
        fprintf(stderr, "replay: can't write the output: %s\n", std::strerror(errno));
        status = 1;
    }
    return status;
}
