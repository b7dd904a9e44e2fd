#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by the dashing skills.
double MemPlayer::dash_power(double, double) { return 0; }
double MemPlayer::DPower(const Vector&, double) { return 0; }
bool MemPlayer::dash_to0(const Vector&, double) { return false; }
bool MemPlayer::dash_to(const Vector&, double) { return false; }
Vector MemPlayer::get_obstacle(const Vector&, const Vector&, const Player*, int) { return Vector(); }
bool MemPlayer::must_dodge(const Vector&, const Vector&) { return false; }
bool MemPlayer::dodge(const Vector&, const Vector&, double) { return false; }
