#ifndef TESTS_SUPPORT_TRUTH_H
#define TESTS_SUPPORT_TRUTH_H

#include <vector>

// Reader of the recordings' ground truth (truth.csv): one row per object
// per logged simulation step, in the server's absolute frame.

struct TruthObject {
    bool valid = false;
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double body = 0;  // absolute body direction (players)
    double neck = 0;  // relative to the body (players)

    double face() const { return body + neck; }
};

struct TruthStep {
    int cycle = 0;
    int stopped = 0;
    char playmode[32] = {0};
    int score_l = 0, score_r = 0;
    TruthObject ball;
    TruthObject left[11];   // by uniform number - 1
    TruthObject right[11];

    // The player of side 'l' or 'r' with uniform number 1..11, or null.
    const TruthObject* player(char side, int unum) const;
};

class Truth {
public:
    std::vector<TruthStep> steps;  // in file order

    // Reads the file; false (with a line on stderr) when it cannot be read
    // or a row is malformed.
    bool load(const char* path);
    // The step (cycle, stopped), or null.
    const TruthStep* find(int cycle, int stopped) const;
    // Number of logged steps with this cycle number.
    int count(int cycle) const;
};

#endif
