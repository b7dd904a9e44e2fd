// The own pose between and at visual messages: the prediction handed to the
// refinement as its prior, and the refined pose written into self.

#include <cmath>

#include "param/serverparam.h"
#include "world/refine.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

// What the motion model leaves out of the own box, per metre moved: the
// server's movement noise (up to player_rand of the speed on each axis,
// taken with a fifth more for the noise of the speed it scales with) and the
// sensed velocity's direction (truncated to a degree, turned by a face
// direction known to about as much).
constexpr double DIRECTION_SLACK = 3 * DEG2RAD;
// and per cycle: the sensed speed's rounding.
constexpr double SPEED_SLACK = 0.01;
// The face direction's widening per cycle on top of the turn model's.
constexpr double FACE_SLACK = 0.05;

// A refined box wider than this says little; it is written only when what
// the agent held was wider still.
constexpr double MAX_FIX_ERR = 5.0;
constexpr double MAX_FACE_ERR = 10.0;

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
    const int cycles = time - track.time;
    const double moved = vec_length(self.pos - track.pos);
    const double margin =
        moved * (sp->player_rand * 1.2 + DIRECTION_SLACK) + SPEED_SLACK * cycles;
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
