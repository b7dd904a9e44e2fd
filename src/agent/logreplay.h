#ifndef AGENT_LOGREPLAY_H
#define AGENT_LOGREPLAY_H

class SoccerAgent;

// Runs a recorded session through the player's own intake and command
// prediction, without network or threads. A log holds one event a line:
// "<ms> R <datagram>" for a datagram received, "<ms> S <command>" for a
// command sent. The agent must have been configured (SoccerAgent::configure).
class LogReplay {
public:
    enum Event { EV_NONE, EV_INIT, EV_SEE, EV_SENSE_BODY, EV_HEAR, EV_SENT };

    SoccerAgent* agent;
    bool initialised = false;  // an init reply has been taken
    bool malformed = false;    // the last line fed was not of the log's form
    // When set, the agent decides for itself: every body-sense message runs
    // one decision cycle (sent nowhere), and the recorded commands are skipped.
    bool decide = false;
    int decisions = 0;

    explicit LogReplay(SoccerAgent* agent);
    // Feeds one line (cut in place; no trailing newline needed). Received
    // datagrams go to the same intake as in the live player; a sent body
    // command or neck turn goes through the effector's prediction path.
    // Returns what the line was; EV_NONE for lines it skips.
    Event feed(char* line);
};

#endif
