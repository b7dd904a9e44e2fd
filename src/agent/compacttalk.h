#ifndef AGENT_COMPACTTALK_H
#define AGENT_COMPACTTALK_H

#include "world/vector.h"

class WorldModel;

// The team talk for servers whose say messages hold only a few characters:
// ten base-62 digits carry the ball's position and velocity as the speaker
// sees them and the speaker's own position (its number comes with the
// aural message of the newer protocol versions).
constexpr int COMPACT_SIZE = 10;

struct CompactNews {
    Vector ball;
    Vector ball_vel;
    bool ball_vel_known;
    Vector speaker;
};

// The ten digits and a NUL into buf (COMPACT_SIZE + 1 bytes at least).
// Positions beyond the coded range are cut to its edge.
void encode_compact(const CompactNews& news, char* buf);
// False when text is not exactly ten digits.
bool decode_compact(const char* text, CompactNews* news);

// Whether this player should tell the team this cycle: it saw the ball just
// now, or kicked it a cycle or two after it saw it, and no team-mate it
// knows of stands nearer to it, so the freshest view of the ball goes out
// and, with one message heard a cycle, is the one heard.
bool compact_turn(const WorldModel& world);
// The news of the world model (only meaningful when compact_turn holds).
CompactNews compact_news(const WorldModel& world);
// Files what team-mate `unum` said, heard at cycle `heard_at`: its position,
// and the ball when this player has not seen it in this cycle, moved on to
// the world model's time.
void take_compact(WorldModel& world, int unum, const CompactNews& news, int heard_at);

#endif
