#ifndef TEAM_MYAGENT_H
#define TEAM_MYAGENT_H

#include "skills/MemPlayer.h"
#include "team/action_search.h"
#include "team/duty.h"
#include "team/last_touch.h"

// What the player does in a play mode.
enum class ModePlay { BeforeKickOff, OwnRestart, OwnRestart2, OpponentRestart, PlayOn };

// The behaviour for a play mode, seen from the own side; only the
// goalkeeper takes the own goal kick.
ModePlay mode_play(int play_mode, Side side, bool goalie);

// What a field player does with the ball at its feet, by where the ball is.
struct KickChoice {
    enum Kind { CutBack, Clear, Forward, Pass, ShootOrCross } kind;
    Vector target;
};
KickChoice kick_choice(const Vector& ball, double own_y, int wing);

// Where a player at self heads for spot while the other team's kick-off
// keeps it out of the circle round the ball: spot itself when the straight
// run passes clear of the circle, else a point part of the way round it.
Vector drop_waypoint(const Vector& self, const Vector& spot, const Vector& ball);
// The speed of a pass from ball to run_to that gets there in the cycles a
// runner from runner needs at run_speed; negative for a runner that does
// not move or a ball that does not slow.
double lead_pass_speed(const Vector& ball, const Vector& runner, const Vector& run_to, double run_speed);
// The forward that receives the pass after a drop ball: the faster of the
// two by their known types, else the right forward; the other takes the ball.
int drop_receiver(const int mate_type[12]);
// Which uniform number plays each role (index 1 to 11) by the field players'
// known types: the count fastest play the roles fast_roles names, the players
// they displace take their roles, every other player keeps its own number's
// role. The classic play gives pace to the forwards, the modern play to the
// full-backs and the forwards.
extern const int FORWARD_ROLES[2];
extern const int PACE_ROLES[4];
void type_roles(const int mate_type[12], int role_unum[12], const int* fast_roles = FORWARD_ROLES, int count = 2);

// The team's player: every cycle it chooses by play mode what to do and
// books at most one body command. A behaviour returns true when it booked
// (or deliberately chose to book nothing); false lets the next choice run.
class MyAgent : public MemPlayer {
public:
    // The visual message for which look_for_ball last turned.
    int look_stamp = 0;
    // Set after a cycle in which this player chased the ball in play.
    bool chase_ball = false;
    // Set when this player kicked an own restart: it may not touch the ball
    // again before another player has, or the referee calls a free-kick
    // fault and gives the ball away.
    bool restart_taker = false;
    // The play mode of the last cycle and the cycle it began.
    int mode_seen = -1;
    int mode_since = 0;
    // Set while the team is set up for the referee's drop ball after a
    // kick-off the other team left untaken: until the first pass is on its
    // way, for the receiver until the ball comes near or it is at its target.
    bool awaiting_drop = false;
    // This cycle's type of the player in each role, and its uniform number.
    int role_type[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int role_unum[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

    virtual ~MyAgent() {}
    void think() override;
    // Takes the role the types give this player, unless one was chosen at start-up.
    void update_role();

    // Dispatch by play mode.
    bool choose_by_play_mode();
    bool before_kick_off_play();
    bool own_restart_play();
    bool own_restart_play2();
    bool opponent_restart_play();
    bool play_on_play();

    // Team-wide tests.
    bool nearest(bool skip_goalie);
    bool forefront(bool skip_goalie);
    // With a margin, team-mates count as nearer only by more than it.
    bool receiver(bool skip_goalie, double margin = 0);
    bool restarter();
    // Whether a team-mate with a lower number is at the restart ball too
    // (within a cycle's run of the own distance), and so takes the kick.
    bool mate_takes_restart();
    // The own place: the goal mouth for the goalkeeper, else the formation target.
    Vector home();
    // Clears restart_taker once another player has (very likely) touched
    // the ball or the play has stopped for another reason.
    void update_restart_taker();

    // Simple commands.
    bool move(Vector p);
    bool look_ball();
    bool look_for_ball();

    // The in-play chains.
    bool goalie_play();
    bool kick_play();
    bool no_ball_play();
    // Parts of the chain without the ball.
    bool rest_play();
    // Whether a team-mate nearer to the ball, or about as near with a lower
    // number, has it within reach.
    bool mate_has_ball();
    bool chase_play();
    // The spot of the attacking run by uniform number; false when no run.
    bool attacking_spot(Vector& spot);
    bool attacking_run();
    bool spacing_play();

    // Towards the own target when far from it, else face the ball.
    bool keep_place();
    bool restart_taker_play();  // in play, before a team-mate has touched its restart kick

    // The drop ball after an untaken kick-off of the other team.
    enum class DropRole { None, Taker, Receiver };
    // The forwards' parts: the faster receives, the other takes the ball.
    DropRole drop_role();
    // Whether that kick-off has waited so long that the referee will soon drop the ball.
    bool kick_off_stalled();
    // The forward's place before the drop: the taker behind the ball, the
    // receiver at the circle's edge on its wing, in the own half.
    Vector drop_spot();
    // Where the receiver runs to meet the pass: ahead of the ball, short of
    // the offside line.
    Vector drop_run_target();
    // Before the drop: the two forwards take their places; false for the others.
    bool await_drop();
    // In the last cycles before the drop a forward at its place, turned to
    // aim, dashes off; false when it is not yet time or it is not turned.
    bool drop_start(const Vector& aim);
    // After the drop: the taker passes ahead, the receiver runs on to where
    // the pass goes, the others keep their places.
    bool drop_play();
    // The taker's pass to run_to: timed to the receiver's run when its type
    // is known, else slowing there to a fixed speed.
    bool drop_pass(const Vector& run_to);
    // The taker's run to the dropped ball.
    bool drop_chase(bool kicked);

    // --- The modern play in play ------------------------------------------
    // This cycle's facts, from the interception table: the agent's duty,
    // the back four's line, the other team's offside line and the opponent
    // the agent marks (-1: none).
    Duty duty = Duty::None;
    double back_line = -20;
    double their_line = 0;
    OffsideLineMemory their_line_memory;
    int mark_target = -1;
    // Set while the first of ours to a free ball presses the opponent who
    // gets there as soon, rather than racing it.
    bool blocking = false;
    // The cycle of the agent's last hold of the ball, and how many cycles in
    // a row before it it held the ball.
    int last_hold = -10;
    int hold_streak = 0;
    // The cycle of the keeper's last kick in play: the ball it sets moving
    // is its own, not one coming in.
    int keeper_kick_time = -10;
    // Where the agent last saw each opponent, for the action search.
    OpponentMemory opponent_memory;
    // Set while the team has the ball, or gets to it clearly first, and the
    // cycle it was last worked out.
    bool with_ball = false;
    int with_ball_time = -10;
    // Whether a team-mate played the ball last.
    LastTouch last_touch;

    // Fills the facts above once a cycle, before the chain reads them.
    void update_modern();
    bool modern_play_on();
    bool modern_goalie();
    // With the ball: the best safe action of the action search; with none,
    // a safe pass short of shooting range, else the classic kick choice.
    bool modern_kick_play();
    // The kick (or the first of two) that sends the ball as the action plans.
    bool play_action(const Action& a, const AttackState& state);
    // The goalkeeper's run to a ball it reaches first in or near its area.
    bool keeper_come_out();
    // A shot heading into the goal: to the earliest point of its way the
    // keeper reaches, or, reaching none, across to the point it falls least
    // short of.
    bool keeper_block();
    // The keeper to its place: a run in any direction off the body, and at
    // the place (or first, near a shot) the body turned to keeper_wait_dir.
    bool keeper_place();
    // The keeper's catch in its area: where it surely holds the ball, or
    // where the ball would be out of its reach next cycle.
    bool keeper_catch();
    // A ball at the keeper's feet that it may not catch and cannot pass in
    // one kick, coming in fast: stopped where that is safe; false when it
    // is slow or no hold is safe.
    bool keeper_trap();
    // Such a ball not stopped: cleared where it leaves the ball best.
    bool keeper_clear();
    // The ball relative to the keeper in its body's frame, and how far its
    // catch holds the ball surely, or at all.
    Vector keeper_catch_rel() const;
    double keeper_catch_length(bool sure) const;
    // A tackle where it wins the ball from an opponent who has it, or is
    // about to, with a high chance.
    bool tackle_play();
    // The absolute direction a tackle sends the ball: to a team-mate who
    // gets it first, as far up the field as may be; else where the
    // opponents need longest.
    double tackle_aim();
    // The first of ours to the ball runs to the earliest point it can have it.
    bool intercept_play();
    // The first of ours to an opponent with the ball closes it down from the
    // side of our goal.
    bool press_play();
    // The ball near, an opponent at it too: face it and close in, for the
    // tackle; false when the ball is not so contested.
    bool contest_play();
    // Where the presser runs: the ball, from close on the goal side, else
    // the guard point between the ball and our goal.
    Vector press_point();
    // The second of ours: behind the interception, or across the most
    // dangerous pass from the opponent with the ball.
    bool cover_play();
    // Goal-side of the receiver mark_target.
    bool mark_play();
    // The place in the shape.
    bool shape_play();
    // With the ball: near the place in the shape, where a pass reaches the
    // agent past the opponents.
    bool support_play();
    // The dash power the agent can afford for power: never so much that its
    // stamina falls below where the server cuts its recovery, and no more
    // on average than its capacity, less a reserve, lasts the half at
    // (urgent runs may spend a few times that).
    double afford(double power, bool urgent);

private:
    // Own restarts: take the kick towards kick_target, or take the place;
    // with to_rest the ball comes to rest near the target rather than roll on.
    bool restart_play(const Vector& kick_target, bool to_rest = false);
    // The newer play's goalkeeper free kick: a safe pass, else the kick
    // the opponents need longest for; false (nothing booked) when neither.
    bool keeper_free_kick();
    // The newer play's goalkeeper, holding the ball after its catch, carries
    // it once (a move the server allows) to the spot of its area farthest
    // from the opponents; false (nothing booked) when it has carried it in
    // this free kick already or no spot is much freer than its own.
    bool keeper_carry();
    int carried_at = -1;
    // The newer play's taker of an own restart with no safe pass yet waits
    // while the restart is young, for its team-mates to get free.
    bool waits_for_pass() const;
    // The newer play's team-mates of an own restart's taker: near their
    // places, where a pass reaches them past the opponents.
    bool restart_offer();
    // The newer play's kick for a taker who may touch the ball once (a
    // restart) or should (the keeper with a ball it may not catch): the
    // action search's best pass or shot of one kick; false (nothing
    // booked) when it finds none.
    bool one_kick_pass();
    // A restart taker whose wait for a safe pass is over: the one-kick clear
    // that leaves the ball best.
    bool restart_clear();
    // The action `choose` picks for a player who may touch the ball once.
    bool one_kick(bool (*choose)(const AttackState&, Action&));
    // One kick whose ball slows to a walk at target: the kick-off, which the
    // forwards follow, so that it does not end at the goalkeeper's feet.
    bool kick_to_rest(const Vector& target);
    // The restart kick: one kick towards target, no two-kick plans.
    bool restart_kick(const Vector& target);
    // Back towards the own goal line until onside.
    bool run_back_onside(double min_power, double max_power);
};

#endif
