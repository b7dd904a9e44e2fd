#include "team/position.h"
#include "skills/MemPlayer.h"
// PLACEHOLDER: replaced by the formation loader and targets.
Vector Position::Home[SITUATIONS][MAX_ROLES + 1];
Vector Position::Min[SITUATIONS][MAX_ROLES + 1];
Vector Position::Max[SITUATIONS][MAX_ROLES + 1];
Vector Position::Left[SITUATIONS][MAX_ROLES + 1];
Vector Position::Right[SITUATIONS][MAX_ROLES + 1];
Vector Position::Pos[MAX_ROLES + 1];
int MemPlayer::load_position() { return 11; }
int MemPlayer::load_position(int, const char*) { return 11; }
int MemPlayer::position_n() { return 1; }
void MemPlayer::update_position() {}
Vector MemPlayer::position(int) { return Vector(); }
Vector MemPlayer::goalie_position() { return Vector(); }
