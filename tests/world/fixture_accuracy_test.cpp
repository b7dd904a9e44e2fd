// Accuracy of the visual update on real server traffic: every recorded
// player's log runs through the replay, and after each visual message the
// own position, body direction and the ball are compared with the truth of
// the server's game log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "agent/logreplay.h"
#include "agent/socceragent.h"
#include "support/see_generator.h"
#include "support/test_params.h"
#include "support/truth.h"
#include "team/myagent.h"
#include "world/utility.h"

namespace {

double angle_diff(double a, double b)
{
    return std::fabs(normalize_angle(normalize_angle(a) - normalize_angle(b)));
}

// Nearest-rank percentile of a sample (p in (0, 1]); 0 for no sample.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    if (k < 1)
        k = 1;
    return v[k - 1];
}

struct PlayerFigures {
    std::string name;
    int sees = 0;              // visual messages compared with the truth
    int skipped = 0;           // in set-up modes or cycles logged more than once
    int localised = 0;         // own position written
    int in_box = 0;            // truth inside pos +- pos_err
    std::vector<double> pos_err;
    std::vector<double> body_err;
    std::vector<double> ball_err;
    int two_lines = 0;         // messages with two lines (outside the field)
    double two_lines_worst_face = 0;
    int known = 0;             // own position known after the message
    int known_in_box = 0;      // of those, truth inside pos +- pos_err
    int two_flags = 0;         // messages showing two flags or goals or more
    int two_flags_fixed = 0;   // of those, the pose fixed by the observations
    std::vector<double> ball_rel;  // ball error over its true distance
};

int count_items(const char* msg, const char* kind)
{
    int n = 0;
    for (const char* p = std::strstr(msg, kind); p; p = std::strstr(p + 1, kind))
        n++;
    return n;
}

int count_lines(const char* msg)
{
    return count_items(msg, "((l ");
}

// Named flags and goals (those with a distance: all named ones in these
// recordings).
int count_flags(const char* msg)
{
    return count_items(msg, "((f ") + count_items(msg, "((g ");
}

// Runs one recorded player through the replay.
PlayerFigures replay_player(const Truth& truth, const char* team, int unum)
{
    PlayerFigures fig;
    char name[32];
    std::snprintf(name, sizeof name, "%s-%d", team, unum);
    fig.name = name;

    MyAgent agent;
    SoccerAgent* saved = sagent;
    sagent = &agent;
    char a0[] = "player", a1[] = "-t", a3[] = "-s", a5[] = "-g";
    char a2[32], a4[512];
    std::snprintf(a2, sizeof a2, "%s", team);
    std::snprintf(a4, sizeof a4, "%s/server.conf", REPO_DIR);
    char* argv[] = {a0, a1, a2, a3, a4, a5, nullptr};
    int argc = (unum == 1) ? 6 : 5;
    EXPECT_TRUE(agent.configure(argc, argv));

    std::string path = test_data((std::string("real-server/") + name + ".log").c_str());
    FILE* f = std::fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr) << path;
    if (!f) {
        sagent = saved;
        return fig;
    }
    const char side = (std::strcmp(team, "alpha") == 0) ? 'l' : 'r';
    const double sgn = (side == 'r') ? -1 : 1;
    const double turn = (side == 'r') ? 180 : 0;

    LogReplay replay(&agent);
    static char line[8192];
    char copy[8192];
    // The world model prints its diagnostics on standard output; they are
    // not part of what is measured here.
    testing::internal::CaptureStdout();
    while (std::fgets(line, sizeof line, f)) {
        std::snprintf(copy, sizeof copy, "%s", line);
        const Vector pos_before = agent.world.self.pos;
        const Vector err_before = agent.world.self.pos_err;
        LogReplay::Event ev = replay.feed(line);
        if (ev != LogReplay::EV_SEE)
            continue;
        const char* msg = std::strstr(copy, "(see ");
        int t = 0;
        if (!msg || std::sscanf(msg, "(see %d", &t) != 1)
            continue;
        // A see in running play belongs to the step of its cycle. Cycles
        // logged more than once (stopped clock) and set-up modes, where a
        // move takes effect before the log shows it, are left out.
        const TruthStep* step = truth.find(t, 0);
        if (!step || truth.count(t) != 1 || std::strncmp(step->playmode, "kick_off", 8) == 0) {
            fig.skipped++;
            continue;
        }
        const TruthObject* me = step->player(side, unum);
        if (!me)
            continue;
        fig.sees++;
        const WorldModel& w = agent.world;
        const Vector truth_pos(sgn * me->x, sgn * me->y);
        const double truth_body = me->body + turn;

        if (count_lines(msg) == 2) {
            fig.two_lines++;
            double face = w.self.angle_body + w.self.angle_neck;
            double e = angle_diff(face, me->face() + turn);
            fig.two_lines_worst_face = std::max(fig.two_lines_worst_face, e);
        }

        bool written = w.self.pos.x != pos_before.x || w.self.pos.y != pos_before.y ||
                       w.self.pos_err.x != err_before.x || w.self.pos_err.y != err_before.y;
        if (written && w.self.known_pos()) {
            fig.localised++;
            double dx = w.self.pos.x - truth_pos.x, dy = w.self.pos.y - truth_pos.y;
            fig.pos_err.push_back(std::sqrt(dx * dx + dy * dy));
            fig.body_err.push_back(angle_diff(w.self.angle_body, truth_body));
            if (std::fabs(dx) <= w.self.pos_err.x && std::fabs(dy) <= w.self.pos_err.y)
                fig.in_box++;
        }
        if (w.self.known_pos()) {
            fig.known++;
            if (std::fabs(w.self.pos.x - truth_pos.x) <= w.self.pos_err.x &&
                std::fabs(w.self.pos.y - truth_pos.y) <= w.self.pos_err.y)
                fig.known_in_box++;
        }
        if (count_flags(msg) >= 2) {
            fig.two_flags++;
            fig.two_flags_fixed += w.track.fixed;
        }
        if (std::strstr(msg, "((b) ") && w.ball.known_pos() && step->ball.valid) {
            double dx = w.ball.pos.x - sgn * step->ball.x, dy = w.ball.pos.y - sgn * step->ball.y;
            fig.ball_err.push_back(std::sqrt(dx * dx + dy * dy));
            double bx = sgn * step->ball.x - truth_pos.x, by = sgn * step->ball.y - truth_pos.y;
            double bd = std::sqrt(bx * bx + by * by);
            if (bd > 0.1)
                fig.ball_rel.push_back(std::sqrt(dx * dx + dy * dy) / bd);
        }
    }
    testing::internal::GetCapturedStdout();
    std::fclose(f);
    sagent = saved;
    return fig;
}

// The landmarks and the ball of a see message: name and the two numbers.
struct SeenItem {
    char name[16];
    double dist;
    int dir;
};

// Collects "((f ...) d dir", "((g .) d dir", "((l .) d dir" and "((b) d dir"
// items in message order; returns their number.
int collect_items(const char* msg, SeenItem* out, int max)
{
    int n = 0;
    for (const char* p = std::strstr(msg, "(("); p && n < max; p = std::strstr(p + 2, "((")) {
        char kind = p[2];
        if (kind != 'f' && kind != 'g' && kind != 'l' && kind != 'b')
            continue;
        const char* close = std::strchr(p, ')');
        if (!close || close - (p + 2) >= static_cast<long>(sizeof out[n].name))
            continue;
        SeenItem& it = out[n];
        std::snprintf(it.name, sizeof it.name, "%.*s", static_cast<int>(close - (p + 2)), p + 2);
        if (std::sscanf(close + 1, " %lf %d", &it.dist, &it.dir) == 2)
            n++;
    }
    return n;
}

}  // namespace

// The synthetic see source renders the recorded players' true poses as the
// server did: the same lines with the same numbers, the same flags, goals
// and ball. Directions may differ by one where the true angle lies within
// the log's rounding of a whole degree.
TEST(FixtureAccuracy, SeeSourceMatchesServer)
{
    Truth truth;
    ASSERT_TRUE(truth.load(test_data("real-server/truth.csv").c_str()));
    int compared = 0, differing = 0, lines = 0;
    for (const char* team : {"alpha", "beta"}) {
        for (int unum = 1; unum <= 5; unum++) {
            char name[64];
            std::snprintf(name, sizeof name, "real-server/%s-%d.log", team, unum);
            FILE* f = std::fopen(test_data(name).c_str(), "r");
            ASSERT_NE(f, nullptr) << name;
            const char side = (team[0] == 'a') ? 'l' : 'r';
            double view_half = 45;
            static char line[8192];
            while (std::fgets(line, sizeof line, f)) {
                // The view width as the body sense reports it, or as the
                // player changed it since.
                const char* vw = std::strstr(line, " R (sense_body ");
                if (!vw)
                    vw = std::strstr(line, " S (change_view ");
                if (vw) {
                    view_half = std::strstr(vw, "narrow") ? 22.5 : std::strstr(vw, "wide") ? 90 : 45;
                    continue;
                }
                const char* msg = std::strstr(line, " R (see ");
                int t = 0;
                if (!msg || std::sscanf(msg, " R (see %d", &t) != 1)
                    continue;
                const TruthStep* step = truth.find(t, 0);
                if (!step || truth.count(t) != 1 || std::strcmp(step->playmode, "play_on") != 0)
                    continue;
                const TruthObject* me = step->player(side, unum);
                ASSERT_NE(me, nullptr);
                SeeScene scene;
                scene.time = t;
                scene.pos = Vector(me->x, me->y);
                scene.body = me->body;
                scene.neck = me->neck;
                scene.view_half = view_half;
                scene.ball_in_game = step->ball.valid;
                scene.ball = Vector(step->ball.x, step->ball.y);
                char made[4096];
                make_see(scene, made, sizeof made);

                SeenItem want[64], got[64];
                int nw = collect_items(msg, want, 64);
                int ng = collect_items(made, got, 64);
                bool same = nw == ng;
                for (int i = 0; same && i < nw; i++)
                    same = std::strcmp(want[i].name, got[i].name) == 0 &&
                           want[i].dist == got[i].dist && std::abs(want[i].dir - got[i].dir) <= 1;
                // Names compared as sets: the server's flag order is its own.
                if (!same && nw == ng) {
                    same = true;
                    for (int i = 0; same && i < nw; i++) {
                        bool found = false;
                        for (int j = 0; j < ng && !found; j++)
                            found = std::strcmp(want[i].name, got[j].name) == 0 &&
                                    want[i].dist == got[j].dist &&
                                    std::abs(want[i].dir - got[j].dir) <= 1;
                        same = found;
                    }
                }
                compared++;
                for (int i = 0; i < nw; i++)
                    lines += want[i].name[0] == 'l';
                if (!same) {
                    differing++;
                    if (differing <= 5)
                        std::printf("differs: %s %s\nmade:%s\n", name, msg, made);
                }
            }
            std::fclose(f);
        }
    }
    std::printf("see source: %d of %d recorded messages differ (%d lines)\n", differing, compared, lines);
    EXPECT_GT(compared, 1500);
    EXPECT_GT(lines, 1500);
    // Measured: 2 messages, with a flag at the edge of the view cone.
    EXPECT_LE(differing, 10);
}

TEST(FixtureAccuracy, TruthTable)
{
    Truth truth;
    ASSERT_TRUE(truth.load(test_data("real-server/truth.csv").c_str()));
    EXPECT_EQ(truth.steps.size(), 349u);  // logged simulation steps
    EXPECT_EQ(truth.steps.back().cycle, 300);
    EXPECT_EQ(truth.count(92), 51);  // the clock stopped after the goal
    const TruthStep* s = truth.find(1, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->playmode, "play_on");
    ASSERT_NE(s->player('l', 2), nullptr);
    EXPECT_DOUBLE_EQ(s->player('l', 2)->x, -3);
    EXPECT_DOUBLE_EQ(s->player('l', 2)->neck, 90);
    EXPECT_NEAR(s->ball.x, 1.0907, 1e-12);
    EXPECT_EQ(s->player('l', 6), nullptr);  // five players a team
}

TEST(FixtureAccuracy, RecordedPlayers)
{
    Truth truth;
    ASSERT_TRUE(truth.load(test_data("real-server/truth.csv").c_str()));

    std::vector<PlayerFigures> all;
    for (const char* team : {"alpha", "beta"})
        for (int unum = 1; unum <= 5; unum++)
            all.push_back(replay_player(truth, team, unum));
    use_default_params();

    std::printf("\n%-8s %5s %5s %5s | %6s %6s | %6s %6s | %5s %6s %6s %5s | %6s %6s | %5s | %3s "
                "%5s\n",
                "player", "sees", "skip", "loc", "pos50", "pos90", "body50", "body90", "balls",
                "ball50", "ball90", "rel50", "inbox", "known", "2flag", "2ln", "face");
    PlayerFigures total;
    total.name = "all";
    for (const PlayerFigures& f : all) {
        total.sees += f.sees;
        total.skipped += f.skipped;
        total.localised += f.localised;
        total.in_box += f.in_box;
        total.known += f.known;
        total.known_in_box += f.known_in_box;
        total.two_flags += f.two_flags;
        total.two_flags_fixed += f.two_flags_fixed;
        total.pos_err.insert(total.pos_err.end(), f.pos_err.begin(), f.pos_err.end());
        total.body_err.insert(total.body_err.end(), f.body_err.begin(), f.body_err.end());
        total.ball_err.insert(total.ball_err.end(), f.ball_err.begin(), f.ball_err.end());
        total.ball_rel.insert(total.ball_rel.end(), f.ball_rel.begin(), f.ball_rel.end());
        total.two_lines += f.two_lines;
        total.two_lines_worst_face = std::max(total.two_lines_worst_face, f.two_lines_worst_face);
    }
    all.push_back(total);
    for (const PlayerFigures& f : all) {
        std::printf("%-8s %5d %5d %5d | %6.3f %6.3f | %6.3f %6.3f | %5zu %6.2f %6.2f %4.1f%% | "
                    "%5.1f%% %5.1f%% | %4.1f%% | %3d %5.2f\n",
                    f.name.c_str(), f.sees, f.skipped, f.localised, percentile(f.pos_err, 0.5),
                    percentile(f.pos_err, 0.9), percentile(f.body_err, 0.5),
                    percentile(f.body_err, 0.9), f.ball_err.size(), percentile(f.ball_err, 0.5),
                    percentile(f.ball_err, 0.9), 100 * percentile(f.ball_rel, 0.5),
                    f.localised ? 100.0 * f.in_box / f.localised : 0.0,
                    f.known ? 100.0 * f.known_in_box / f.known : 0.0,
                    f.two_flags ? 100.0 * f.two_flags_fixed / f.two_flags : 0.0, f.two_lines,
                    f.two_lines_worst_face);
    }
    all.pop_back();
    const PlayerFigures& t = total;
    std::fflush(stdout);

    // Bounds from the figures of the first stage alone, with headroom
    // (measured: position
    // median 0.04-0.14 m, 90th percentile 0.10-0.32 m; body median
    // 0.21-0.33 deg, 90th percentile 0.39-0.48 deg; ball median 0.18-1.21 m,
    // 90th percentile 0.41-2.60 m, but 5.21 m for beta-3; truth in the box
    // every time). beta-3 ends beyond the goal line without a line in view;
    // the first stage dead-reckons for its last nine visual messages: its
    // own position is within 1.1 m of the truth there, but the ball, 65-70 m
    // away and seen from a drifted face direction, lands 5-7 m off. The
    // refinement fixes those messages from the flags.
    for (const PlayerFigures& f : all) {
        SCOPED_TRACE(f.name);
        EXPECT_GT(f.sees, 100);
        EXPECT_GE(f.localised, f.sees * 7 / 10);
        EXPECT_LE(percentile(f.pos_err, 0.5), 0.25);
        EXPECT_LE(percentile(f.pos_err, 0.9), 0.5);
        EXPECT_LE(percentile(f.body_err, 0.5), 0.5);
        EXPECT_LE(percentile(f.body_err, 0.9), 0.8);
        EXPECT_GE(f.ball_err.size(), 40u);
        EXPECT_LE(percentile(f.ball_err, 0.5), 2.0);
        EXPECT_LE(percentile(f.ball_err, 0.9), 6.0);
        EXPECT_GE(f.in_box, f.localised * 98 / 100);
        // Outside the field (two lines seen) the face is right too.
        EXPECT_LE(f.two_lines_worst_face, 1.0);
    }
    EXPECT_GE(t.two_lines, 80);
    EXPECT_LE(percentile(t.pos_err, 0.9), 0.4);
    EXPECT_LE(percentile(t.body_err, 0.9), 0.6);
    EXPECT_LE(percentile(t.ball_err, 0.9), 2.5);

    // With the refinement: the pose from the exact sets of all seen
    // landmarks, fused with the prediction (measured: position median
    // 0.029 m, 90th percentile 0.085 m; truth in the box in every message
    // with a known position; a pose in every message with two flags or
    // more; body median 0.040 deg; ball median 2.5 % of its distance. The
    // first stage alone: 0.085 m, 0.249 m, 99.1 %, 91.1 %, 0.256 deg,
    // 2.8 %).
    EXPECT_LE(percentile(t.pos_err, 0.5), 0.03);
    EXPECT_LE(percentile(t.pos_err, 0.9), 0.12);
    EXPECT_GE(t.known_in_box * 1000, t.known * 995);
    EXPECT_GE(t.two_flags_fixed * 100, t.two_flags * 99);
    EXPECT_LE(percentile(t.body_err, 0.5), 0.1);
    EXPECT_LE(percentile(t.ball_rel, 0.5), 0.026);
}
