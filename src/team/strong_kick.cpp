#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by the strong kicks, dribbles and clears.
bool MemPlayer::StrongForward(const Vector&, double) { return false; }
bool MemPlayer::StrongPass2(const Vector&, double) { return false; }
bool MemPlayer::ZelvaroDribble(const Vector&, double) { return false; }
bool MemPlayer::StrongClear(const Vector&, double) { return false; }
bool MemPlayer::StrongKick() { return false; }
bool MemPlayer::dribble_to(const Vector&) { return false; }
void MemPlayer::dribble_to_forward(Vector&, double&, double) {}
