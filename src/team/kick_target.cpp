// Pass-lane measures: whether an opponent stands between the agent and a
// point, how open the lane towards a point is, and how many cycles a hard
// kick needs to carry the ball there.

#include <cmath>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"
#include "world/utility.h"

namespace {

// Cycles beyond which ball_dist stops counting.
constexpr int MAX_TRAVEL = 20;
// pass_dir of a lane no opponent stands in.
constexpr double OPEN_LANE = 100.0;

// Quadrant of v, a zero component counting as not positive.
int quadrant(const Vector& v)
{
    if (v.x > 0) return v.y > 0 ? 1 : 4;
    return v.y > 0 ? 2 : 3;
}

}  // namespace

// Coarse: opp intervenes when its x or its y lies between the agent's and the
// target's, that is when it is not on the same side of both in x and in y.
bool MemPlayer::is_intervention(const Vector& target, const Vector& opp)
{
    return quadrant(opp - my_pos) != quadrant(opp - target);
}

double MemPlayer::pass_dir(const Vector& target)
{
    double best = OPEN_LANE;
    double lane = vec_dir(target - world.self.pos);
    for (const Player& o : world.opponents) {
        if (!o.known_pos() || !is_intervention(target, o.pos)) continue;
        double a = std::fabs(normalize_angle(vec_dir(o.pos - world.self.pos) - lane));
        if (a < best) best = a;
    }
    return best;
}

int MemPlayer::ball_dist(const Vector& target)
{
    double e = vec_length(target - my_pos);
    if (e <= 0) return 0;
    double c = sp->ball_speed_max;
    int n = 0;
    do {
        e -= c;
        c *= sp->ball_decay;
        ++n;
    } while (!(e <= 0 || n > MAX_TRAVEL));
    return n;
}
