#ifndef TEAM_SHAPE_H
#define TEAM_SHAPE_H

#include "world/vector.h"

// The modern play's shape without the ball: a 4-4-2 whose lines follow the
// ball. Roles as in the formation files: 1 the goalkeeper, 2-5 the back four
// (from -y to +y), 6-9 the midfield four, 10-11 the forwards.

// The back four's line (x, own frame) for a ball at ball. deepest_attacker_x
// is the x of their field player nearest to our goal line. With cover the
// line drops goal-side of that attacker, so that a pass cannot find it
// behind the line; without, the line holds and leaves it offside.
double defence_line(const Vector& ball, double deepest_attacker_x, bool cover);

// Where a field role stands: the back four on the line, the midfield 9-12 m
// ahead of it, the forwards ahead of the midfield but onside (short of
// their_line, the other team's offside line), all drawn across towards the
// ball's side so that the team stays compact around it.
Vector shape_target(int role, const Vector& ball, double line, double their_line);

// The goalkeeper's place for a ball at ball: on the line that halves the
// angle the goal's mouth spans from the ball, as far out as still lets it
// reach a shot at either post, and within its goal area's depth plus a few
// metres.
Vector goalie_spot(const Vector& ball);

// The body direction a keeper at keeper waits in for a ball at ball: the
// one in which its dashes, at their direction's rate and with no turn first,
// reach a shot at the worse post by the most (across the ball's line for a
// ball in front, towards it for one beside the goal); of nearly as good
// ones, the nearest body. Only bodies from which the neck keeps the ball in
// a normal view count.
double keeper_wait_dir(const Vector& keeper, const Vector& ball, double body);

// The most degrees the ball may lie off a keeper's body for its neck to
// keep it in a normal view cone.
constexpr double KEEPER_VIEW_REACH = 120.0;

// The direction off a keeper's body (within the server's catch angles) in
// which its catch takes a ball at rel (relative to the keeper, in the body's
// frame) surely, where the whole catch area of `length` and `width` holds it
// at certain catch; false where none does.
bool sure_catch_dir(const Vector& rel, double length, double width, double& dir);

#endif
