#ifndef SKILLS_MEMPLAYER_H
#define SKILLS_MEMPLAYER_H

#include "agent/socceragent.h"

// The decision layer's view of the agent; what team-mates say is heard here.
class MemPlayer : public SoccerAgent {
public:
    virtual ~MemPlayer() {}
    // Team-mates' messages are not decoded yet: they are ignored.
    void hear_say(const char* message) override;
};

#endif
