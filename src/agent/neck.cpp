// Neck control: after each visual message the head is turned according to
// the neck behaviour selected in the effector's `look`.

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

}  // namespace

double Effector::choose_neck()
{
    Self& self = wm->self;
    const Ball& ball = wm->ball;
    const double neck = self.angle_neck;
    // Body direction after this cycle's turn, which has already been predicted.
    const double body = self.angle_body + self.turn_body;
    const int col = width_column(wm->view_width);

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
