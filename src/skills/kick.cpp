#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by the kicking skills.
double MemPlayer::get_effective_kick_power_rate() { return 0; }
Vector MemPlayer::think_kick(const Vector&, const double&, const Vector&, const Vector&, const Vector&, int) { return Vector(); }
Vector MemPlayer::think_kick(const Vector&) { return Vector(); }
Vector MemPlayer::think_kick(const Vector&, int) { return Vector(); }
bool MemPlayer::kick_to(const Vector&) { return false; }
bool MemPlayer::normal_kick(const Vector&, double, KickType::Type) { return false; }
bool MemPlayer::multi_kick(const Vector&, double) { return false; }
bool MemPlayer::turn_ball(const Vector&) { return false; }
bool MemPlayer::trap_ball() { return false; }
