#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by marking and delaying.
bool MemPlayer::mark(const Vector&) { return false; }
bool MemPlayer::is_mark_on_restart(int) { return false; }
bool MemPlayer::mark_to(const Player&, double) { return false; }
bool MemPlayer::delay() { return false; }
