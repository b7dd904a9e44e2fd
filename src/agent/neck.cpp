// Neck control: after each visual message the head is turned according to
// the neck behaviour selected in the effector's `look`.

#include <cmath>
#include <cstdio>

#include "agent/command.h"
#include "agent/networkinterface.h"
#include "param/serverparam.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

// Sweep angles relative to the body, by view width (NARROW, NORMAL, WIDE).
const double SCAN_TABLE[3][3] = {
    {-11.25, 0.0, 11.25},
    {-22.5, 0.0, 22.5},
    {-45.0, 0.0, 45.0},
};
const double SEARCH_TABLE[3][4] = {
    {-67.5, -22.5, 22.5, 67.5},
    {-45.0, 45.0, -45.0, 45.0},
    {0.0, 0.0, 0.0, 0.0},
};

// Column of the sweep tables; an unexpected width uses the normal one.
int width_column(ViewWidth width)
{
    switch (width) {
    case NARROW:
        return 0;
    case WIDE:
        return 2;
    case NORMAL:
        break;
    }
    return 1;
}

// The scan step's next index: 0 -> 1 -> 2 -> 0 ...
int next_scan_index(int index)
{
    return index > 2 ? 1 : (index + 1) % 3;
}

// The search step's next index: 0 -> 1 -> 2 -> 3 -> 0 ...
int next_search_index(int index)
{
    return index > 3 ? 0 : (index + 1) % 4;
}

// The wanted neck angle for facing the ball is kept within a fixed range.
double limit_to_neck_range(double rel)
{
    if (rel > 90.0) rel = 90.0;
    if (rel < -90.0) rel = -90.0;
    return rel;
}

// Half the view cone's angle in degrees, by width column: the normal cone
// spans visible_angle (kept in radians), the narrow half and the wide twice
// that.
double half_cone(int col)
{
    const double normal = sp->visible_angle * RAD2DEG * 0.5;
    return col == 0 ? normal * 0.5 : col == 2 ? normal * 2 : normal;
}

// The aware look keeps the ball this far inside the cone's edge (it moves
// before the next look), and counts a sector's age up to AGE_CAP cycles.
// Where it may, it leaves a ball further than FREE_LOOK_DIST that the last
// look saw out of the next one.
constexpr double BALL_INSIDE = 10.0;
constexpr double FREE_LOOK_DIST = 10.0;
constexpr int AGE_CAP = 20;
constexpr double SECTOR = 360.0 / VIEW_SECTORS;
constexpr double AWARE_STEP = 5.0;
// A ball the last look saw nearer than the server's visible distance, by
// this margin for its move until the next look, is seen in every visual
// message wherever the cone points.
constexpr double FELT_MARGIN = 1.0;

int sector_of(double dir)
{
    int k = (int)std::floor((normalize_angle(dir) + 180.0) / SECTOR);
    return k < 0 ? 0 : k >= VIEW_SECTORS ? VIEW_SECTORS - 1 : k;
}

}  // namespace

void Effector::note_view(int col)
{
    const Self& self = wm->self;
    if (self.angle_body == UNKNOWN_ANGLE || self.angle_neck == UNKNOWN_ANGLE) return;
    const double face = self.angle_body + self.angle_neck, half = half_cone(col);
    for (int k = 0; k < VIEW_SECTORS; ++k) {
        double centre = -180.0 + (k + 0.5) * SECTOR;
        if (std::fabs(normalize_angle(centre - face)) <= half) sector_seen[k] = wm->time;
    }
}

double Effector::aware_neck(double body, int col) const
{
    // Of the neck angles that keep the ball inside the cone, the one whose
    // cone covers the sectors longest out of view; of equal ones, the one
    // nearest the ball. Where it may, a far ball just seen stays out of one
    // look: the player sees behind itself too, and the ball the look after.
    // A ball at the feet never needs the cone.
    const Self& self = wm->self;
    const double half = half_cone(col);
    const double ball_rel = normalize_angle(vec_dir(wm->ball.pos - self.pos) - body);
    const double ball_dist = vec_length(wm->ball.pos - self.pos);
    const bool seen = wm->ball.unseen_count == 0;
    const bool felt = seen && ball_dist < sp->visible_distance - FELT_MARGIN;
    const bool free = felt || (look_free && seen && ball_dist > FREE_LOOK_DIST);
    const double slack = free ? 180.0 : std::fmax(0.0, half - BALL_INSIDE);
    double best = limit_to_neck_range(ball_rel), best_score = -1;
    for (double off = -slack; off <= slack + 1e-9; off += AWARE_STEP) {
        double rel = ball_rel + off;
        if (rel < -90.0 || rel > 90.0) continue;
        double score = 0;
        for (double a = -half; a <= half + 1e-9; a += SECTOR) {
            int age = wm->time - sector_seen[sector_of(body + rel + a)];
            score += age < AGE_CAP ? age : AGE_CAP;
        }
        bool nearer = std::fabs(off) < std::fabs(best - ball_rel);
        if (score > best_score + 1e-9 || (std::fabs(score - best_score) <= 1e-9 && nearer)) {
            best_score = score;
            best = rel;
        }
    }
    return best;
}

double Effector::choose_neck()
{
    Self& self = wm->self;
    const Ball& ball = wm->ball;
    const double neck = self.angle_neck;
    // Body direction after this cycle's turn, which has already been predicted.
    const double body = self.angle_body + self.turn_body;
    const int col = width_column(wm->view_width);

    // The visual message just taken covered the cone it was taken with.
    note_view(col);
    // A ball out of sight for too long is searched for from now on.
    if (ball.unseen_count > 3) look = LOOK_BALL;

    double m = 0;
    switch (look) {
    case LOOK_SCAN:
        scan_index = next_scan_index(scan_index);
        m = normalize_angle(SCAN_TABLE[col][scan_index] - neck);
        break;
    case LOOK_BALL:
        if (!ball.known_pos()) {
            scan_index = next_search_index(scan_index);
            m = normalize_angle(SEARCH_TABLE[col][scan_index] - neck);
        } else {
            double rel = normalize_angle(vec_dir(ball.pos - self.pos) - body);
            m = limit_to_neck_range(rel) - neck;
        }
        break;
    case LOOK_FRONT:
        m = -neck;
        break;
    case LOOK_BALL_AWARE:
        m = ball.known_pos() ? aware_neck(body, col) - neck : -neck;
        break;
    case LOOK_BALL_SWEEP:
        if (!ball.known_pos()) {
            m = -neck;
        } else {
            scan_index = next_scan_index(scan_index);
            double rel =
                normalize_angle(vec_dir(ball.pos - self.pos) + SCAN_TABLE[col][scan_index] - body);
            m = limit_to_neck_range(rel) - neck;
        }
        break;
    }

    if (m > sp->maxneckmoment) m = sp->maxneckmoment;
    if (m < sp->minneckmoment) m = sp->minneckmoment;
    self.turn_neck = m;
    return m;
}

void Effector::turn_neck()
{
    double m = choose_neck();
    char buf[4096];
    snprintf(buf, sizeof buf, "(turn_neck %f)", m);
    net->send_message(buf);
}
