#ifndef TESTS_PEER_MESSAGES_H
#define TESTS_PEER_MESSAGES_H

#include <chrono>
#include <string>
#include <thread>

namespace peer {

// A regular body-sense message of cycle t, as the server sends it.
inline std::string sense_body(int t)
{
    return "(sense_body " + std::to_string(t) +
           " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) "
           "(say 0) (turn_neck 0))";
}

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace peer

#endif
