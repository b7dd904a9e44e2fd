#ifndef TEAM_DUTY_H
#define TEAM_DUTY_H

#include "skills/intercept.h"

class WorldModel;

// The agent's part without the ball in the modern play, read off the
// interception table once a cycle: the first of ours to the ball intercepts
// it, or presses the opponent who has it; the second covers.
enum class Duty { None, Intercept, Press, Cover };

// prev is last cycle's duty: a runner keeps its duty until a team-mate gets
// there clearly sooner, so that two players about as fast do not swap to
// and fro. The lower uniform number goes on a tie.
Duty choose_duty(const InterceptTable& t, const WorldModel& w, Duty prev);

// Whether the team has the ball, for the shape with the ball: one of ours
// has it in reach, or gets to a free ball clearly first. Once it has, it
// keeps it (before, last cycle's answer) until an opponent has the ball in
// reach or gets to it first: a far team-mate's estimate of who is nearer a
// contested ball swings from one look to the next, and a team that changed
// its shape with it would only run to and fro.
bool team_has_ball(const InterceptTable& t, bool before);

// The opponent the agent marks goal-side: the dangerous receivers (in our
// third, but for the one with the ball at its feet; the receiver of a pass
// on its way included) go in order of danger each to the nearest free field
// player of ours, the first to the ball left out. -1 when the agent marks
// nobody.
int mark_slot(const InterceptTable& t, const WorldModel& w);

// The other team's offside line in the own frame: its second-last player's
// x, or the ball's when that is further forward, and never behind the
// halfway line.
double their_offside_line(const WorldModel& w);

// The same line as the agent remembers it: defenders out of its view (a
// forward faces the ball, the line behind it) drop out of the world model
// within a few cycles, and the line of the known ones alone falls to the
// ball. The line last known holds, coming out towards us no faster than a
// defender runs, until the known opponents show it further back.
struct OffsideLineMemory {
    double line = 0;
    int time = -1;

    // This cycle's line, remembered for the next.
    double update(const WorldModel& w);
};

// Their field player nearest to our goal line (its x), for the back line;
// the halfway line when none is known.
double deepest_attacker_x(const WorldModel& w);

#endif
