#ifndef TEAM_SUPPORT_H
#define TEAM_SUPPORT_H

#include "world/vector.h"

// The modern play's shape with the ball: the team spreads out and the
// players near the ball offer themselves for a pass.

// The back four's line while the team has the ball: pushed up behind it,
// never behind the line without the ball.
double attack_line(const Vector& ball, double defence_line);

// Where a team-mate without the ball offers itself near its place: of the
// points around it (onside, in the field), the one from which a pass from
// the ball passes the opponents (opps, count of them) widest and finds the
// most room, a little forward counting for more.
Vector support_spot(const Vector& place, const Vector& ball, const Vector* opps, int count, double their_line);

#endif
