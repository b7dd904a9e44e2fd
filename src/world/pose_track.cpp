// The own pose between and at visual messages: the prediction handed to the
// refinement as its prior, and the refined pose written into self.

#include <cmath>

#include "param/serverparam.h"
#include "world/refine.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

// What the motion model leaves out of the own box, per cycle: the rounding
// of the sensed speed.
constexpr double SPEED_SLACK = 0.01;
// The sensed velocity's direction is truncated to a whole degree.
constexpr double SENSED_DIR_ERR = 1.0;
// The face direction's widening per cycle on top of the turn model's.
constexpr double FACE_SLACK = 0.05;

// A refined box wider than this says little; it is written only when what
// the agent held was wider still.
constexpr double MAX_FIX_ERR = 5.0;
constexpr double MAX_FACE_ERR = 10.0;

// The error of a predicted displacement, per metre of it, on each axis: the
// server's movement noise (up to player_rand of the speed on each axis,
// taken with a fifth more for the noise of the speed it scales with), and
// the chord by which the direction of the sensed velocity may be off (its
// own truncation and the face direction it was turned by).
double path_slack(double face_err)
{
    double dir_err = SENSED_DIR_ERR + (std::isfinite(face_err) && face_err >= 0 ? face_err : 180);
    dir_err = dir_err < 180 ? dir_err : 180;
    return sp->player_rand * 1.2 + 2 * std::sin(dir_err / 2 * DEG2RAD);
}

bool finite_box(const MovableObject& o)
{
    return std::isfinite(o.pos.x) && std::isfinite(o.pos.y) && std::isfinite(o.pos_err.x) &&
           std::isfinite(o.pos_err.y) && o.pos_err.x >= 0 && o.pos_err.y >= 0;
}

}  // namespace

PosePrior WorldModel::predict_pose()
{
    PosePrior prior;
    if (!track.valid || time < track.time || !self.known_pos() || !finite_box(self))
        return prior;

    // Dead reckoning since the last visual message: the box grows by the
    // noise of the path moved, so that it keeps holding the truth.
    // In wide arithmetic: the clock is the server's number, any int.
    const double cycles = static_cast<double>(time) - track.time;
    const double moved = vec_length(self.pos - track.pos);
    const double margin = moved * path_slack(self.angle_body_err + self.angle_neck_err) +
                          SPEED_SLACK * cycles;
    self.pos_err = self.pos_err + Vector(margin, margin);
    // A clock that did not advance (a stopped match) moves nobody: the
    // box then also covers the place the motion model moved from.
    if (cycles == 0) {
        const Vector d = self.pos - track.pos;
        self.pos_err = self.pos_err + Vector(std::fabs(d.x), std::fabs(d.y));
    }
    track.pos = self.pos;
    track.time = time;

    prior.valid = true;
    prior.x = side == RIGHT ? -self.pos.x : self.pos.x;
    prior.y = side == RIGHT ? -self.pos.y : self.pos.y;
    prior.x_err = self.pos_err.x;
    prior.y_err = self.pos_err.y;
    if (self.angle_body != UNKNOWN_ANGLE && std::isfinite(self.angle_body) &&
        std::isfinite(self.angle_neck)) {
        const double face = self.angle_body + self.angle_neck + (side == RIGHT ? 180 : 0);
        prior.face = normalize_angle(face);
        prior.face_err = self.angle_body_err + self.angle_neck_err + FACE_SLACK * (cycles + 1);
        prior.face_valid = std::isfinite(prior.face_err) && prior.face_err >= 0;
    }
    return prior;
}

void WorldModel::refine_localization(const SeenObjects& seen, const PosePrior& prior)
{
    PoseBox box;
    const RefineResult r = refine_pose(seen, prior, box);
    track.fixed = false;
    if (r == REFINE_FIXED) {
        if (side == RIGHT) {
            box.x = -box.x;
            box.y = -box.y;
            box.face = normalize_angle(box.face + 180);
        }
        const double held = self.pos_err.x > self.pos_err.y ? self.pos_err.x : self.pos_err.y;
        const double err = box.x_err > box.y_err ? box.x_err : box.y_err;
        if (err <= MAX_FIX_ERR || !self.known_pos() || err <= held) {
            self.pos = Vector(box.x, box.y);
            self.pos_err = Vector(box.x_err, box.y_err);
            track.fixed = err <= MAX_FIX_ERR;
        }
        if (box.face_err <= MAX_FACE_ERR || self.angle_body == UNKNOWN_ANGLE ||
            box.face_err <= self.angle_body_err) {
            self.angle_body = normalize_angle(box.face - self.angle_neck);
            const double body_err = box.face_err + self.angle_neck_err;
            self.angle_body_err = body_err < 180 ? body_err : 180;
        }
    }
    track.valid = self.known_pos();
    track.pos = self.pos;
    track.time = time;
}
