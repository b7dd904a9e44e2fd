#ifndef TEAM_POSITION_H
#define TEAM_POSITION_H

#include "world/vector.h"

// The formation tables: read once from the four formation files, shared by
// the whole process. Roles are numbered 1 to MAX_ROLES; index 0 is unused.
class Position {
public:
    static constexpr int SITUATIONS = 4;
    static constexpr int MAX_ROLES = 20;
    static constexpr int PLAYING_ROLES = 11;

    // Offset of the target from the ball (before kick-off and after a goal,
    // the absolute target itself).
    static Vector Home[SITUATIONS][MAX_ROLES + 1];
    // Corners of the box the target must stay in (absolute).
    static Vector Min[SITUATIONS][MAX_ROLES + 1];
    static Vector Max[SITUATIONS][MAX_ROLES + 1];
    // Corners of the marking zone, as offsets from the own target.
    static Vector Left[SITUATIONS][MAX_ROLES + 1];
    static Vector Right[SITUATIONS][MAX_ROLES + 1];
    // This cycle's target of every role.
    static Vector Pos[MAX_ROLES + 1];
};

#endif
