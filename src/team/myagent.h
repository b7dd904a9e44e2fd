#ifndef TEAM_MYAGENT_H
#define TEAM_MYAGENT_H

#include "skills/MemPlayer.h"

// The team's player.
class MyAgent : public MemPlayer {
public:
    virtual ~MyAgent() {}
    // Refreshes the per-cycle facts; no strategy yet, so nothing is booked
    // and every cycle sends "(turn 0.0)".
    void think() override;
};

#endif
