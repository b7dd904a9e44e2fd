#ifndef AGENT_COMMAND_H
#define AGENT_COMMAND_H

class NetworkInterface;
class WorldModel;

// CMD_TACKLE comes after CMD_NONE, so that the older values stay as they
// are (traces and tools print them as numbers).
enum CommandType {
    CMD_KICK = 0,
    CMD_DASH = 1,
    CMD_TURN = 2,
    CMD_MOVE = 3,
    CMD_CATCH = 4,
    CMD_NONE = 5,
    CMD_TACKLE = 6  // first_arg: direction relative to the body; second_arg: foul flag (non-zero: on)
};

// Neck behaviours.
enum LookType { LOOK_SCAN = 0, LOOK_BALL = 1, LOOK_FRONT = 2, LOOK_BALL_SWEEP = 6 };

// Collects the body command of the cycle and sends it, with the neck command
// that follows a visual message.
class Effector {
public:
    NetworkInterface* net = nullptr;
    WorldModel* wm = nullptr;
    CommandType type = CMD_NONE;
    double first_arg = 0;
    double second_arg = 0;
    LookType look = LOOK_SCAN;
    bool neck_pending = false;
    int scan_index = 0;

    void init(NetworkInterface* net, WorldModel* wm);
    void reset();
    void set(CommandType type, double first_arg, double second_arg = 0);
    void execute();
    bool send_message(const char* text);

    // Clamps the booked command, lets the world model predict it and formats
    // the command text into buf ("(turn 0.0)" when nothing is booked). While
    // the body is held by a tackle or a foul the server ignores body
    // commands, so nothing is predicted then. A tackle that the announced
    // protocol version cannot express is dropped with a line.
    void prepare_body(char* buf, int size);
    // Chooses the neck moment, stores it in the own-body model and returns it.
    double choose_neck();
    // choose_neck, then sends "(turn_neck %f)".
    void turn_neck();
};

#endif
