#ifndef WORLD_WORLDMODEL_H
#define WORLD_WORLDMODEL_H

#include "world/refine.h"
#include "world/types.h"
#include "world/vector.h"

struct SeenObjects;

// The cards the referee has shown the own player (a second yellow is red).
enum Card { CARD_NONE = 0, CARD_YELLOW = 1, CARD_RED = 2 };

// An object with a position and a velocity estimate, each the centre of an
// axis-aligned box of half-widths *_err. 1024 marks an unknown coordinate.
class MovableObject {
public:
    Vector pos{UNKNOWN_POS, UNKNOWN_POS};
    Vector pos_err{0, 0};
    Vector vel{UNKNOWN_POS, UNKNOWN_POS};
    Vector vel_err{0, 0};
    double decay = 0;
    int unseen_count = 0;

    bool known_pos() const { return pos.x != UNKNOWN_POS && pos.y != UNKNOWN_POS; }
    bool known_vel() const { return vel.x != UNKNOWN_POS && vel.y != UNKNOWN_POS; }
};

class Ball : public MovableObject {
public:
    Vector accel{0, 0};      // velocity change by the own kick of this cycle
    Vector accel_err{0, 0};
    // The cycle of the own last kick or tackle.
    int touched_at = -1000;
    // The last visual message that showed the ball, and where.
    int seen_time = -1;
    Vector seen_pos{0, 0};
    Vector seen_pos_err{0, 0};

    void init();
    void noise();
    void normalize_speed();
    // One cycle without own-body contact.
    void _turn();
    // One cycle with the own kick and the contact with the own body, given
    // the own position before and after its advance.
    void _inc(Vector self_before, Vector self_after);
    // The last step put it back off the own body.
    bool bounced = false;
};

// The agent's own body.
class Self : public MovableObject {
public:
    double angle_body = UNKNOWN_ANGLE;
    double angle_body_err = 0;
    double angle_neck = UNKNOWN_ANGLE;  // relative to the body
    double angle_neck_err = 0;
    Vector accel{0, 0};
    Vector accel_err{0, 0};
    double turn_body = 0;
    double turn_body_err = 0;
    double turn_neck = 0;

    void init(Side side, int unum);
    void _turn();
    // Velocity from the body sensor; dir is relative to the face.
    void set_sensed_vel(double speed, double dir);
};

// Any other player, team-mate or opponent.
class Player : public MovableObject {
public:
    int unum = 0;
    double angle_body = UNKNOWN_ANGLE;
    double angle_body_err = 0;
    double angle_neck = UNKNOWN_ANGLE;
    double angle_neck_err = 0;
    bool is_goalie = false;
    bool tackling = false;  // seen tackling (newer protocol versions)
    bool kicking = false;   // seen kicking (newer protocol versions)

    void init();
    bool known_unum() const { return unum != 0; }
    bool known_angle_body() const { return angle_body != UNKNOWN_ANGLE; }
    void see(int unum, Vector pos, Vector pos_err, Vector vel, Vector vel_err, double body,
             double body_err, double neck, double neck_err);
    void lost();
    void noise();
    void _inc();
    void _turn();
};

// The server's kick power rate for a ball at rel from a body facing
// body_dir: less for a ball off the body line and farther out; the angle
// term reaches a quarter at angle_scale degrees.
double kick_rate(const Vector& rel, double body_dir, double angle_scale);

// The speed t along the unit direction d with |t d - vel| = reach: the
// fastest a kick that changes the velocity by reach sends a ball moving at
// vel along d. Not positive when no such kick reaches the line.
double speed_along(const Vector& d, const Vector& vel, double reach);

// The power a dash of `power` really delivers with `stamina` left: clamped,
// then cut to what the stamina pays for (a backward dash pays twice its
// magnitude for half the push). The stamina spent goes to *used.
double paid_dash_power(double power, double stamina, double* used = nullptr);

// The protocol version from which a dash takes a direction relative to the body.
constexpr int DASH_DIR_VERSION = 13;

// The share of a dash's power that moves the body when the dash goes dir
// degrees off the body: all of it straight ahead, side_dash_rate at right
// angles, back_dash_rate straight back, linear in between.
double dash_dir_rate(double dir);

// Modes in which the server leaves the ball where it is, whatever touches
// it, and its clock stands.
bool ball_held_by_referee(int mode);

// What the pose refinement carries from one visual message to the next.
struct PoseTrack {
    bool valid = false;
    Vector pos;          // the own position as it stood after the last visual message
    int time = 0;        // that message's cycle
    bool fixed = false;  // whether the last message's observations fixed the pose
};

// Everything the agent believes about the match.
class WorldModel {
public:
    Ball ball;
    Self self;
    Player teammates[10];
    Player opponents[11];
    int time = 0;
    int play_mode = PM_BeforeKickOff;
    int our_score = 0;
    int their_score = 0;
    Side side = LEFT;
    char team_name[32] = {0};  // the own name in double quotes
    int unum = 0;
    double stamina = 0;
    double effort = 1.0;
    double recovery = 1.0;
    ViewWidth view_width = NORMAL;
    double offside_line = 0;
    int goalie_index = 0;
    int see_time = 0;
    PoseTrack track;
    int version = 6;  // the protocol version announced to the server
    // The stamina the body can still recover, when the server tells it;
    // negative while it does not.
    double stamina_capacity = -1;
    // Team-mates' player types by uniform number (-1: not told); opponents
    // whose type changed (the server does not tell which).
    int mate_type[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool opp_type_changed[12] = {};
    // Set by a catch until the next step: the server carries the catch out
    // at once, so a visual message of the same cycle that comes after the
    // command can still show the pose before it.
    bool catch_pending = false;
    // The last cycle in which a team-mate, as heard, had the ball within its
    // own kicking reach: it had just played the ball, or had it at its feet.
    int mate_touch_heard = -1000;
    // The body-sense counters of the newer protocol versions. While
    // tackle_expires (after the own tackle) or foul_charged (after an
    // opponent's intentional foul) is above zero the server ignores every
    // body command; both count down by one a cycle.
    int tackle_expires = 0;
    int tackle_count = 0;
    int foul_charged = 0;
    Card card = CARD_NONE;

    void init(Side side, const char* team_name, int unum);
    // Every other player's velocity decay from its type, when known.
    void set_player_decays();
    // Advance every object by one cycle (at each body-sense message, after
    // time has been set and before the message's values are read).
    void step();
    // The body sense says the ball touched the own body in the step: where
    // the step did not foresee it, the ball is put back at the body's edge
    // and turned back at a tenth of its speed, as the server does.
    void ball_touched_body();
    void reset();
    void comm();

    // Predictions of the own commands, with arguments already clamped.
    void kick(double power, double dir);
    double dash(double power, double dir = 0);
    void turn(double moment);
    void move(Vector pos);
    void catch_();
    // A tackle towards dir (relative to the body, clamped), with the foul
    // flag: the body is held, and a ball within reach may be pushed or not,
    // so its velocity box takes in both outcomes and the push's noise.
    void tackle(double dir, bool foul);
    bool body_frozen() const { return tackle_expires > 0 || foul_charged > 0; }
    // The catch's effect on the model: the ball stops, the goalkeeper faces
    // it and stands touching it, at a standstill.
    void apply_catch();

    Ball test_kick(double power, double dir) const;
    Ball test_kick2(double power, double dir, int cycles) const;

    // The visual update: parse, localise, ball and players. msg starts with
    // "(see " and is cut in place.
    void add_seeinfo(char* msg);
    // Phase 1: false when the message is malformed (reported; nothing applied).
    bool parse_see(char* msg, SeenObjects& seen);
    // Phase 2: false when the update must end ("can't calc").
    bool localize(const SeenObjects& seen);
    // Phase 2, second stage: the predicted pose, widened by what the motion
    // model leaves out since the last visual message (self.pos_err grows by
    // it), in the server's frame.
    PosePrior predict_pose();
    // The pose from the exact observation sets, fused with the prediction;
    // the first stage's estimate stays where they contradict each other.
    void refine_localization(const SeenObjects& seen, const PosePrior& prior);
    // Phase 3.
    void update_seen_objects(const SeenObjects& seen);
};

#endif
