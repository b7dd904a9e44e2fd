#ifndef TEAM_POSITION_H
#define TEAM_POSITION_H

#include <cstdio>

#include "world/vector.h"

struct FormationRows;

// The formation tables: read once from the four formation files, shared by
// the whole process. Roles are numbered 1 to MAX_ROLES; index 0 is unused.
class Position {
public:
    static constexpr int SITUATIONS = 4;
    static constexpr int MAX_ROLES = 20;
    static constexpr int PLAYING_ROLES = 11;
    // Room for one diagnostic line of the readers (longer paths are cut).
    static constexpr int ERROR_SIZE = 1024;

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

    // The formation files of the working directory, one per situation.
    static const char* const FILES[SITUATIONS];

    // The readers below never end the process: on a fault they return -1
    // with the fault's diagnostic line (without newline) in error.

    // One formation file from in; path only names it in the diagnostic.
    // Returns the number of rows (11 to MAX_ROLES).
    static int read(FILE* in, const char* path, FormationRows& rows, char* error, int size);
    // read on the file at path.
    static int read_file(const char* path, FormationRows& rows, char* error, int size);
    // The four files of paths, in order; all must hold the same number of
    // rows. Only a sound set reaches the tables; returns its row count.
    static int read_set(const char* const paths[SITUATIONS], char* error, int size);
    // Copies rows into the tables' entries [situation][1..MAX_ROLES].
    static void store(int situation, const FormationRows& rows);
};

// The side (LEFT or RIGHT) whose restart the play mode is: kick-off,
// kick-in, free kick, corner kick, goal kick or offside free kick. 0 for
// every other mode.
int restart_side(int play_mode);

// One formation file as read: row n of the file in entry n.
struct FormationRows {
    Vector home[Position::MAX_ROLES + 1];
    Vector min[Position::MAX_ROLES + 1];
    Vector max[Position::MAX_ROLES + 1];
    Vector left[Position::MAX_ROLES + 1];
    Vector right[Position::MAX_ROLES + 1];
    int count = 0;
};

#endif
