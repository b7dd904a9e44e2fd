#include "skills/MemPlayer.h"

void MemPlayer::hear_say(const char*) {}
