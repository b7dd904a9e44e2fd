#ifndef TEAM_LAST_TOUCH_H
#define TEAM_LAST_TOUCH_H

#include "skills/intercept.h"

class WorldModel;

// Who played the ball last, as far as the agent can tell: the keeper may
// not catch a ball a team-mate kicked to it, and a ball an opponent kicked
// since is free to catch.
struct LastTouch {
    bool mate = false;
    // Set by the keeper's own kick: after it a catch is a back pass unless
    // the kick before was theirs, which the keeper cannot tell from both
    // sides kicking at once. It holds until another player's kick shows.
    bool own = false;
    // The cycle of the last kick of theirs the agent told: news of a
    // team-mate at the ball from before it is out of date.
    int their_kick = -1000;
    // Last cycle's estimate of the ball's velocity, by which a kick shows,
    // and whether the ball was seen then.
    int time = -1000;
    Vector vel{0, 0};
    Vector vel_err{0, 0};
    bool vel_known = false;
    bool seen_before = false;

    // Once a cycle, from what the agent sees and hears.
    void update(const WorldModel& w, const InterceptTable& t);
    // The agent kicks the ball itself.
    void own_kick()
    {
        mate = true;
        own = true;
    }
};

#endif
