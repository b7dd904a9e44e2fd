#ifndef WORLD_TYPES_H
#define WORLD_TYPES_H

// The own team's side of the match.
enum Side { LEFT = 1, RIGHT = -1 };

// Play modes; the values say which side (left or right) a restart belongs to.
enum PlayMode {
    PM_BeforeKickOff = 1,
    PM_TimeOver = 2,
    PM_PlayOn = 3,
    PM_KickOff_L = 4,
    PM_KickOff_R = 5,
    PM_KickIn_L = 6,
    PM_KickIn_R = 7,
    PM_FreeKick_L = 8,
    PM_FreeKick_R = 9,
    PM_CornerKick_L = 10,
    PM_CornerKick_R = 11,
    PM_GoalKick_L = 12,
    PM_GoalKick_R = 13,
    PM_Goal_L = 14,
    PM_Goal_R = 15,
    PM_DropBall = 16,
    PM_Offside_L = 17,
    PM_Offside_R = 18,
    PM_Unknown = 19
};

// Width of the view cone; the quality is always high.
enum ViewWidth { NARROW = 0, NORMAL = 1, WIDE = 2 };

// Marks of values without estimate.
constexpr double UNKNOWN_POS = 1024.0;
constexpr double UNKNOWN_ANGLE = -360.0;

#endif
