#include "skills/testplayer.h"
// PLACEHOLDER: replaced by the body-model implementation.
double TestPlayer::accel(double) { return 0; }
void TestPlayer::dash(double) {}
void TestPlayer::turn(double) {}
void TestPlayer::step() {}
void TestPlayer::recover() {}
