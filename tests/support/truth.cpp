/*
 * Reads a CSV recording into a list of steps and looks them up. load gathers the rows, one per
 * object, into steps: a row with a new cycle or stopped value opens a step, and the following rows
 * fill in its objects. Objects without a row stay invalid, which player reports as null. find and
 * count scan the whole list in order.
 */
#include "support/truth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const TruthObject* TruthStep::player(char side, int unum) const
{
    if (unum < 1 || unum > 11)
        return nullptr;
    const TruthObject* o = (side == 'l') ? &left[unum - 1] : (side == 'r') ? &right[unum - 1] : nullptr;
    return (o && o->valid) ? o : nullptr;
}

namespace {

// Splits a CSV line in place into at most max fields; returns their number.
int split(char* line, char** fields, int max)
{
    int n = 0;
    char* p = line;
    while (n < max) {
        fields[n++] = p;
        // Adjacent commas give an empty field, so later columns keep their index.
        char* comma = std::strchr(p, ',');
        if (!comma)
            break;
        *comma = '\0';
        p = comma + 1;
    }
    return n;
}

double num(const char* s)
{
    return (s && *s) ? std::strtod(s, nullptr) : 0.0;
}

}  // namespace

bool Truth::load(const char* path)
{
    // Cleared before opening, so a failed load leaves no steps of an earlier file.
    steps.clear();
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::fprintf(stderr, "truth: cannot open %s\n", path);
        return false;
    }
    char line[512];
    bool header = true;
    bool ok = true;
    while (std::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (header) {
            header = false;
            continue;
        }
        if (!line[0])
            continue;
        char* v[14];
        if (split(line, v, 14) != 14) {
            std::fprintf(stderr, "truth: malformed row\n");
            ok = false;
            break;
        }
        int cycle = std::atoi(v[0]);
        int stopped = std::atoi(v[1]);
        // Only the last step is compared, so the rows of one step must be adjacent. Cycle 100 with
        // stopped 0 and then 1 makes two steps, which count(100) reports as 2.
        if (steps.empty() || steps.back().cycle != cycle || steps.back().stopped != stopped) {
            steps.emplace_back();
            TruthStep& s = steps.back();
            s.cycle = cycle;
            s.stopped = stopped;
            std::snprintf(s.playmode, sizeof s.playmode, "%s", v[2]);
            s.score_l = std::atoi(v[3]);
            s.score_r = std::atoi(v[4]);
        }
        TruthStep& s = steps.back();
        TruthObject* o = nullptr;
        if (std::strcmp(v[5], "ball") == 0) {
            o = &s.ball;
        } else if (std::strcmp(v[5], "player") == 0) {
            int unum = std::atoi(v[7]);
            if (unum >= 1 && unum <= 11) {
                if (v[6][0] == 'l')
                    o = &s.left[unum - 1];
                else if (v[6][0] == 'r')
                    o = &s.right[unum - 1];
            }
        }
        if (!o)
            continue;
        o->valid = true;
        o->x = num(v[8]);
        o->y = num(v[9]);
        o->vx = num(v[10]);
        o->vy = num(v[11]);
        o->body = num(v[12]);
        o->neck = num(v[13]);
    }
    std::fclose(f);
    // A file with only a header also counts as a failure.
    return ok && !steps.empty();
}

const TruthStep* Truth::find(int cycle, int stopped) const
{
    for (const TruthStep& s : steps)
        if (s.cycle == cycle && s.stopped == stopped)
            return &s;
    return nullptr;
}

int Truth::count(int cycle) const
{
    int n = 0;
    for (const TruthStep& s : steps)
        if (s.cycle == cycle)
            n++;
    return n;
}
