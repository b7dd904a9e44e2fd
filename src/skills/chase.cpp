#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by the run planner.
bool MemPlayer::dash_to(const Vector&, const Vector&, double) { return false; }
bool MemPlayer::dash_to_ball(double) { return false; }
