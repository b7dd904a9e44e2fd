#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by shooting and crossing.
Vector MemPlayer::shoot_target() { return Vector(); }
Vector MemPlayer::random_shoot_target() { return Vector(); }
bool MemPlayer::kick_to_forward(const Vector&) { return false; }
bool MemPlayer::shoot_or_centering() { return false; }
void MemPlayer::dribble_target(Vector&, double&) {}
