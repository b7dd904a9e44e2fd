/*
 * Runs the replay tool as a separate process on player logs and checks the CSV it prints. The
 * expected rows come from the same log: the test collects the times of its see messages and wants
 * one row for each, in order, under a fixed header. Standard output and standard error are kept
 * apart, since diagnostics must not get in among the rows. The logs are a recorded session, a copy
 * of its start with faulty lines mixed in, and a few handwritten lines.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_params.h"

namespace {

// One line of 15 column names; parse_row counts 15 fields, so a change of columns has to be made
// in both places.
const char kHeader[] =
    "see_time,self_x,self_y,self_x_err,self_y_err,body,body_err,neck,"
    "ball_x,ball_y,ball_x_err,ball_y_err,ball_vx,ball_vy,ball_unseen";

struct ReplayRun {
    // Stays -1 when the command can't be started, and is set to -1 when it doesn't exit normally.
    int status = -1;
    std::vector<std::string> out;  // lines of standard output
    std::string err;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the replay tool with the given arguments (already quoted for the
// shell), keeping standard output and standard error apart.
ReplayRun run_replay(const std::string& args)
{
    // An array and not a pointer to a literal, because mkstemp writes the final name over the X's.
    // The descriptor is closed at once: the shell opens the file again by name.
    char err_path[] = "/tmp/replay_err_XXXXXX";
    int fd = mkstemp(err_path);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    // popen can read just one stream, so standard error is sent to the file and read back after
    // the tool has ended.
    std::string cmd = std::string("'") + REPLAY_BIN + "' " + args + " 2>'" + err_path + "'";
    ReplayRun r;
    FILE* p = popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return r;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    // pclose returns a wait status, from which the exit code must be taken out first.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) r.out.push_back(line);
    r.err = read_file(err_path);
    unlink(err_path);
    return r;
}

std::string replay_args(const std::string& log)
{
    return std::string("-t alpha -s '") + REPO_DIR + "/server.conf' '" + log + "'";
}

// Times of the see messages received in a log, in order.
std::vector<int> see_times(const std::string& log)
{
    std::vector<int> times;
    // Skips the five characters of "(see ", so "(see 42 ((b) 1 2))" gives 42.
    for (const std::string& msg : recorded_sees(log)) times.push_back(std::atoi(msg.c_str() + 5));
    return times;
}

// A CSV row of 15 numbers; returns its first field (the visual time).
bool parse_row(const std::string& row, int* see_time)
{
    std::istringstream fields(row);
    int count = 0;
    for (std::string f; std::getline(fields, f, ',');) {
        char* end = nullptr;
        double v = std::strtod(f.c_str(), &end);
        if (f.empty() || *end != '\0') return false;
        if (count == 0) *see_time = static_cast<int>(v);
        ++count;
    }
    // getline yields no empty field after a final comma, so 15 numbers followed by a comma would
    // still count as 15; the last character is checked for that. An empty row fails on the count
    // before back() is reached.
    return count == 15 && row.back() != ',';
}

// A failed ASSERT leaves just this function and the calling test goes on, so callers must check
// again before they use the rows.
void expect_rows_match(const ReplayRun& r, const std::vector<int>& times)
{
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out[0], kHeader);
    ASSERT_EQ(r.out.size(), times.size() + 1);
    for (size_t i = 1; i < r.out.size(); ++i) {
        int t = -1;
        ASSERT_TRUE(parse_row(r.out[i], &t)) << "line " << i + 1 << ": " << r.out[i];
        EXPECT_EQ(t, times[i - 1]) << "line " << i + 1;
    }
}

TEST(Replay, RecordedSessionGivesOneCsvRowPerVisualMessage)
{
    std::string log = std::string(TEST_DATA_DIR) + "/real-server/alpha-2.log";
    std::vector<int> times = see_times(log);
    // Guards against a log that couldn't be read: with no times expected, a header alone would
    // pass.
    ASSERT_GT(times.size(), 100u);

    ReplayRun r = run_replay(replay_args(log));
    EXPECT_EQ(r.status, 0) << r.err;
    expect_rows_match(r, times);
    // The player localises itself: the last row holds a known position.
    double x = 0;
    double y = 0;
    ASSERT_FALSE(r.out.empty());
    // The starred field is read but not stored or counted, hence 2 for three columns.
    ASSERT_EQ(sscanf(r.out.back().c_str(), "%*d,%lf,%lf", &x, &y), 2);
    EXPECT_LT(std::abs(x), 60);
    EXPECT_LT(std::abs(y), 40);
}

TEST(Replay, FaultyLinesAreReportedAndSkipped)
{
    char path[] = "/tmp/replay_log_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner block closes both streams, so the copy is complete on disk before it is read.
        std::ifstream in(std::string(TEST_DATA_DIR) + "/real-server/alpha-2.log");
        std::ofstream out(path);
        int n = 0;
        for (std::string line; std::getline(in, line) && n < 60; ++n) {
            out << line << "\n";
            if (n == 10) out << "not a log line\n";
            if (n == 20) out << "500 R (see 3 " << std::string(6000, 'x') << ")\n";
            if (n == 30) out << "\n";
        }
    }
    std::vector<int> times = see_times(path);
    ASSERT_GT(times.size(), 5u);
    // The overlong see message carries time 3 and gets no row. This also drops a genuine see of
    // time 3, so the copied lines must not hold one.
    times.erase(std::remove(times.begin(), times.end(), 3), times.end());

    ReplayRun r = run_replay(replay_args(path));
    unlink(path);
    EXPECT_EQ(r.status, 0) << r.err;
    expect_rows_match(r, times);
    EXPECT_NE(r.err.find(":12: not of the form"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":23: line longer than 4095 bytes"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":34: not of the form"), std::string::npos) << r.err;
}

TEST(Replay, PlayerDiagnosticsGoToStandardError)
{
    char path[] = "/tmp/replay_log_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream out(path);
        out << "10 R (init l 2 before_kick_off)\n"
            << "20 R (see 0 ((b) 1 2 3))\n"
            << "30 R (hear 5 referee penalty_kick_l)\n";
    }
    ReplayRun r = run_replay(replay_args(path));
    unlink(path);
    EXPECT_EQ(r.status, 0) << r.err;
    // The see message of time 0 still gets its row, though the player reports a parse error.
    expect_rows_match(r, {0});
    // The player writes these two on its standard output.
    EXPECT_NE(r.err.find("Agent::see(): parse error"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("penalty_kick_l"), std::string::npos) << r.err;
}

TEST(Replay, MissingFileOrArgumentFails)
{
    ReplayRun missing = run_replay(replay_args("/nonexistent/dir/no.log"));
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("no.log"), std::string::npos) << missing.err;
    // Either is accepted: nothing at all, or the header written before the log turned out to be
    // missing.
    EXPECT_TRUE(missing.out.empty() || missing.out == std::vector<std::string>{kHeader});

    ReplayRun usage = run_replay("-t alpha");
    EXPECT_NE(usage.status, 0);
    EXPECT_NE(usage.err.find("Usage: replay"), std::string::npos) << usage.err;
    EXPECT_TRUE(usage.out.empty());

    // Can be opened but holds no lines, which sets this case apart from the missing file.
    ReplayRun no_init = run_replay(replay_args("/dev/null"));
    EXPECT_NE(no_init.status, 0);
    EXPECT_NE(no_init.err.find("no init reply"), std::string::npos) << no_init.err;
}

}  // namespace
