#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by the pass-lane measures.
bool MemPlayer::is_intervention(const Vector&, const Vector&) { return false; }
double MemPlayer::pass_dir(const Vector&) { return 100; }
int MemPlayer::ball_dist(const Vector&) { return 0; }
