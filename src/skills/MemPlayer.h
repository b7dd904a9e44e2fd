#ifndef SKILLS_MEMPLAYER_H
#define SKILLS_MEMPLAYER_H

#include "agent/socceragent.h"
#include "comm/code.h"
#include "skills/intercept.h"
#include "world/vector.h"

class TokenStream;

// The first command of a run to a point, and how the run goes.
struct RunStep {
    bool turn = false;  // a turn by `dir` (the moment), else a dash
    double power = 0;   // the dash's power, negative backwards
    double dir = 0;     // the dash's direction off the body, or the moment
    int cycles = 1000;  // cycles until the body is at the point
    double miss = 0;    // how far from the point the body is after the deadline
};

// The quickest run of the body (own type's decay, top speed, inertia and
// dash rate) from pos with velocity vel, facing body, to within `arrive` of
// point: either dashes at once, each the one of every 5 degrees off the
// body (forwards or, where the server allows, backwards) that brings it
// nearest the point, or one or two turns to the point first and then such
// dashes. A run that gets there by the deadline, or no more than a cycle
// later than the other, keeps the body's direction; where neither gets there
// by the deadline, a turn has to end clearly nearer. Dashes are cut so as
// not to run past the point.
RunStep plan_any_way_run(const Vector& pos, const Vector& vel, double body, const Vector& point, int deadline,
                         double arrive, double power, double effort, double stamina);

// Kick modes of normal_kick: Normal refuses a kick far beyond full power,
// Force kicks at full power instead, Full always kicks at full power, Trap
// stops a moving ball first.
namespace KickType {
enum Type { Normal = 0, Force = 1, Full = 2, Trap = 3 };
}

// The agent's skill layer: the per-cycle copies of the world state, the
// offside line, the queries and predicates every behaviour reads, the moving
// skills, the formation and the defensive movements. None of the queries
// books a command; every skill returns whether it booked one.
class MemPlayer : public SoccerAgent {
public:
    // Per-cycle copies, refreshed by update_var.
    Vector my_pos{0, 0};
    Vector my_vel{0, 0};     // (0, 0) when the own velocity is unknown
    Vector ball_pos{0, 0};   // may hold the unknown marker
    Vector ball_vel{0, 0};   // (0, 0) when the ball's velocity is unknown
    int my_ball_steps = 500; // cycles the own ball chase needs; 500: not computed
    int mate_chase_until = 0; // cycle until which a team-mate has claimed the ball
    double my_dir = 0;
    double offside_x = 30.0; // only ever raised by update_offside_line
    // Who gets the ball first and when, for every known player: computed
    // once per cycle by update_var, read by every behaviour.
    InterceptTable intercept;

    // The team talk.
    static const int SAY_BUFFER_SIZE = 512;
    Code code;
    Player heard_mates[11]; // the last heard world status (unum and pos only)
    Player heard_opps[11];
    int n_heard_mates = 0;
    int n_heard_opps = 0;
    unsigned say_cycle = 0;             // calls of say() that sent no pass request
    char said[SAY_BUFFER_SIZE] = {0};   // what say() sent in this cycle; empty when nothing

    // Reads the formation files; ends the process when they are faulty.
    MemPlayer();
    virtual ~MemPlayer() {}

    // --- Team talk: saying (main thread) ------------------------------------
    void say();
    bool say_pass();
    void say_world_status();
    char* get_say_offside_line(char* buf);
    // --- Team talk: hearing (receiver thread, under the agent lock) ---------
    void hear_say(const char* message) override;
    void hear_pass(TokenStream& in);
    void hear_world_status(TokenStream& in);
    void hear_dash_to_ball(TokenStream& in);
    void set_hear_player(const char* token);
    void update_players();

    // --- Per-cycle update -------------------------------------------------
    void update_var();
    void update_offside_line();
    bool is_offside();

    // --- Sight and view ---------------------------------------------------
    bool in_sight_dir(double dir, double margin);
    bool in_view_cone(const Vector& pos);
    double get_face_dir();

    // --- Reach ------------------------------------------------------------
    bool is_kickable();
    bool is_catchable();
    double pos_diff();
    bool is_near(const MovableObject& a, const MovableObject& b, const MovableObject& target);
    double speed_from_dist(double dist, double end_speed);
    // The fastest ball one kick can give: the server allows a ball speed
    // (3.0) that no kick reaches, since one kick adds at most ball_accel_max.
    double max_kick_speed();
    // The start speed that brings the ball to target at end_speed, at most
    // max_kick_speed().
    double rest_speed(const Vector& target, double end_speed);
    // The fastest ball one full kick sends straight at target from where the
    // ball is, with its motion: a ball already rolling that way leaves faster
    // than max_kick_speed(), up to ball_speed_max. 0 when no kick reaches the line.
    double one_kick_speed(const Vector& target);

    // --- Directions, relative to the body ---------------------------------
    double rel_dir(double dir);
    double rel_dir(const Vector& p);
    double rel_dir(const Vector& a, const Vector& b);
    double turn_dir0(double angle);
    double turn_dir(double dir);
    double turn_dir(const Vector& p);
    double turn_diff(const Vector& from, const Vector& to);
    double turn_diff_goalie(const Vector& from, const Vector& to);
    double turn_diff_minus(const Vector& from, const Vector& to);
    double turn_diff_goalie_minus(const Vector& from, const Vector& to);

    // --- Field areas (symmetric, both ends) -------------------------------
    static bool in_field(const Vector& p, double margin);
    static bool in_penalty_area(const Vector& p);
    static bool in_goal_area(const Vector& p);

    // --- Player search and interception -----------------------------------
    int nStep(const MovableObject& runner, const MovableObject& target);
    Vector nStepPos(const MovableObject& obj, int n);
    int ClosestPlayerTo(const MovableObject& t, const Player* players, int count);
    int ClosestPlayerTo(const Vector& p, const Player* players, int count);
    int BallPlayerTo(const Ball& ball, const Player* players, int count, int& steps);
    int ClosestTeammateTo(const MovableObject& t);
    int ClosestTeammateTo(const Vector& p);
    int ClosestOpponentTo(const MovableObject& t);
    int ClosestOpponentTo(const Vector& p);
    int BallTeammateTo(const Ball& ball, int& steps);
    int BallOpponentTo(const Ball& ball, int& steps);
    int bottom_opponent();
    int bottom_teammate();
    bool is_bottom_teammate(const Vector& p);
    int get_included_opponent_num(const Vector& a, const Vector& b, const Vector& c);
    int w_side();
    bool one_on_one();
    bool is_leftside(const Vector& p);
    bool is_rightside(const Vector& p);
    bool is_rightside();

    // --- Dashing and movement ---------------------------------------------
    double dash_power(double min_power, double max_power);
    double DPower(const Vector& target, double power);
    bool dash_to0(const Vector& target, double power);
    bool dash_to(const Vector& target, double power);
    Vector get_obstacle(const Vector& from, const Vector& to, const Player* players, int count);
    bool must_dodge(const Vector& from, const Vector& to);
    bool dodge(const Vector& from, const Vector& to, double power);

    // A run to a point, to be there in cycles, as the interception table
    // counts it: a turn while the body line passes the point by more than
    // AIM_SHARE of the reach, else a dash of at most power, cut so as not to
    // run past the point. Where its drift takes the body near the point
    // already, the player turns to the ball and waits.
    bool run_to(const Vector& point, double power, int cycles);
    // A run to a point that dashes in any direction off the body where that
    // gets there sooner than turning first (plan_any_way_run), and turns to
    // the ball to wait where the drift takes the body near it already.
    bool run_any_way(const Vector& point, double power, int cycles);
    // Books the first command of plan_any_way_run to within arrive of point
    // by the deadline (a run along the body on older protocol versions).
    bool go_any_way(const Vector& point, double power, int deadline, double arrive);
    // Books a run's first command.
    bool take_run_step(const RunStep& s);

    // --- Ball chasing -----------------------------------------------------
    bool dash_to(const Vector& pos, const Vector& vel, double power);
    bool dash_to_ball(double power);

    // --- Kicking ----------------------------------------------------------
    double get_effective_kick_power_rate();
    Vector think_kick(const Vector& self_pos, const double& body_dir, const Vector& ball, const Vector& ball_v,
                      const Vector& target, int n);
    Vector think_kick(const Vector& target);
    Vector think_kick(const Vector& target, int n);
    bool kick_to(const Vector& target);
    bool normal_kick(const Vector& target, double speed, KickType::Type type);
    bool multi_kick(const Vector& target, double speed);
    bool turn_ball(const Vector& point);
    bool trap_ball();

    // --- Tackling (skills/tackle.h) ---------------------------------------
    // Books the tackle that sends the ball towards the absolute direction
    // abs_dir, with the foul flag when foul. False (nothing booked) when the
    // announced protocol version cannot tackle so, the own pose or the ball
    // is unknown, the body is held, or the ball is out of reach.
    bool tackle_to(double abs_dir, bool foul = false);

    // --- Pass lanes and ball travel ---------------------------------------
    bool is_intervention(const Vector& target, const Vector& opp);
    double pass_dir(const Vector& target);
    int ball_dist(const Vector& target);

    // --- Strong kicks, dribbles and clears --------------------------------
    bool StrongForward(const Vector& target, double power);
    bool StrongPass2(const Vector& target, double power);
    bool ZelvaroDribble(const Vector& target, double power);
    bool StrongClear(const Vector& target, double power);
    // One kick that advances the ball, in the direction (around target) the
    // opponents need the most cycles for; false (nothing booked) when no
    // direction advances it.
    bool keep_away_kick(const Vector& target, double power);
    bool StrongKick();
    // A dribble towards the goal, as far as it stays the dribbler's; where
    // only a short push is left, a safe pass (around target) comes first.
    bool dribble_to(const Vector& target);
    // A dribble of 14 or 10 m towards the goal where no opponent gets near
    // the ball first; false (nothing booked) when neither is clear.
    bool long_dribble();
    // A pass to the team-mate who meets it furthest forward, well before any
    // opponent; false (nothing booked) when there is none.
    bool SafePass(const Vector& target);
    // Whether a dribble to point at speed stays the dribbler's: in the field
    // and reached by it well before any opponent.
    bool clear_dribble(const Vector& point, double speed);
    void dribble_to_forward(Vector& point, double& speed, double dist);

    // --- Shooting and crossing --------------------------------------------
    Vector shoot_target();
    Vector random_shoot_target();
    double inner_post_y();  // how far from the middle a shot from here aims
    bool kick_to_forward(const Vector& target);
    // A shot: in the newer play as fast as one kick sends it when that beats
    // kick_to_forward's speed, otherwise kick_to_forward.
    bool shoot(const Vector& target);
    bool shoot_or_centering();
    // The newer play's first choice within shooting range: a shot at
    // either side of the goal that crosses the line before any opponent can
    // reach it, else a long dribble towards the goal; false (nothing booked)
    // when neither.
    bool clear_shot();
    void dribble_target(Vector& target, double& speed);

    // --- Formation and positioning ----------------------------------------
    int load_position();
    int load_position(int situation, const char* path);
    int position_n();
    void update_position();
    Vector position(int role);
    Vector goalie_position();
    bool mark(const Vector& base);
    bool is_mark_on_restart(int opponent);
    bool mark_to(const Player& opponent, double power);
    bool delay();
};

// Whether p lies inside the triangle a, b, c by the signs of three dot
// products; a zero product gives false and the order of the corners matters.
bool includeSquare(const Vector& p, const Vector& a, const Vector& b, const Vector& c);

// Cycles until a runner at from, at speed metres a cycle with a head start
// of reach metres, can be where the ball rolling from ball is: the first
// cycle whose run covers the distance; horizon when none below it does.
int reach_steps(const Vector& from, double speed, double reach, const MovableObject& ball, int horizon);

#endif
