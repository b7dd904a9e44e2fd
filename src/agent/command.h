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

// Neck behaviours. LOOK_BALL_AWARE keeps the ball in the view cone and
// turns the rest of the cone to the directions longest out of view.
enum LookType { LOOK_SCAN = 0, LOOK_BALL = 1, LOOK_FRONT = 2, LOOK_BALL_SWEEP = 6, LOOK_BALL_AWARE = 7 };

// Absolute directions in VIEW_SECTORS equal steps, for what the view cone
// covered when.
constexpr int VIEW_SECTORS = 36;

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
    // The aware look may leave a far ball it saw last time out of one look.
    bool look_free = false;
    // The cycle of the last visual message whose view cone covered each
    // sector (sector k spans k * 360 / VIEW_SECTORS degrees up from -180).
    int sector_seen[VIEW_SECTORS] = {};

    // The server's count of turns and dashes done, and the cycle of the
    // body sense that told it (-1: none has).
    int done_turns_dashes = -1;
    int done_told_at = -1;
    // That count when the last body command, a turn or a dash, went out,
    // and the cycle; -1 when it was another or the body was held.
    int sent_done = -1;
    int sent_at = -1;
    // Whether a body sense has shown such a command done.
    bool counting = false;
    // The last cycle whose body command was held back: the server does the
    // late one of the cycle before in its step.
    int held_back_at = -1;

    void init(NetworkInterface* net, WorldModel* wm);
    void reset();
    void set(CommandType type, double first_arg, double second_arg = 0);
    // Sends the body command, or holds it back where the one of the cycle
    // before reached the server late: a second body command in a step is
    // ignored, and the world model would predict it wrongly.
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
    // Notes the sectors the current view cone (width column col) covers as
    // seen in this cycle.
    void note_view(int col);
    // The aware look's neck angle relative to body.
    double aware_neck(double body, int col) const;
    // choose_neck, then sends "(turn_neck %f)".
    void turn_neck();
};

#endif
