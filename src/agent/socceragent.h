#ifndef AGENT_SOCCERAGENT_H
#define AGENT_SOCCERAGENT_H

#include <pthread.h>

#include "agent/command.h"
#include "agent/networkinterface.h"
#include "agent/trace.h"
#include "param/serverparam.h"
#include "world/worldmodel.h"

// Say messages shorter than this cannot carry the long team talk: the
// short form of the newer protocol versions takes its place.
constexpr int LONG_TALK_SIZE = 64;

// Longest team name whose quoted form fits the world model's team_name.
constexpr int MAX_TEAM_NAME = 29;

// The team's play, chosen once at start-up: the classic play, or the modern
// play that reads one interception table to intercept, press, tackle and
// hold a defensive shape.
enum class Play { Classic, Modern };

// One player process: options, handshake, receiver thread, cycle loop and
// the intake of the server's messages.
class SoccerAgent {
public:
    const char* host = "localhost";
    int port = 6000;
    double version = 6.07;
    const char* team_name = "brisel";
    bool goalie = false;
    // Option -P; without it a newer protocol version plays the modern play
    // and an older one the classic play.
    Play play = Play::Classic;
    // The kick refinements of the modern play (a safe pass before a blind
    // kick, the long dribble, the shot that gets through, ...): set with the
    // play, so that the kick skills never ask which play runs.
    bool newer_kicks = false;
    int unum = 0;
    Side side = LEFT;
    const char* config_file = "server.conf";
    NetworkInterface net;
    int sense_count = 0;
    bool synced = false;
    int sb_since_see = 5;
    int prev_sb_since_see = 5;
    WorldModel world;
    Effector effector;
    int role = 0;
    // Whether the role was chosen at start-up rather than left to the uniform number.
    bool role_given = false;

    // Folder of the debug trace (option -T or the environment variable
    // TRACE_ENV); null leaves the trace off.
    const char* trace_dir = nullptr;
    // Folder holding server.conf and the formation files (option -d); null
    // when they are looked up from the working directory.
    const char* data_dir = nullptr;
    Trace trace;
    // Room for the -s and -T paths once taken from the start folder.
    char config_path[4096] = {0};
    char trace_folder[4096] = {0};
    // The behaviour that booked this cycle's command, for the trace; the
    // first (innermost) behaviour that reports a booking names it.
    const char* booked_by = nullptr;

    // View-control counters, kept for the whole run.
    int gk_cnt = 0;
    int gk_prev_step = 0;
    int gk_narrow_cnt = 0;
    int close_prev_step = 0;
    int close_narrow_cnt = 0;
    // Set by the decision: a player away from the ball keeps it in a normal
    // view and turns the rest of the view to what it saw longest ago; with
    // aware_free a far ball may stay out of one look in two.
    bool aware_look = false;
    bool aware_free = false;

    virtual ~SoccerAgent() {}
    virtual void think() = 0;
    virtual void hear_say(const char* message) = 0;

    // Options, parameters, link, handshake, receiver thread. Ends the
    // process with a line and a non-zero status when play is impossible.
    void init(int argc, char** argv);
    // Defaults, options, team-name check and the parameter set; false after
    // reporting a fault. The first part of init, also used offline.
    bool configure(int argc, char** argv);
    // Fills the option members; false after reporting an option value that
    // cannot be used (a port, version or role that is not a number in range,
    // an empty team name).
    bool option_parse(int argc, char** argv);
    // Makes a -s file and a -T folder count from the folder the player was
    // started in, when it has changed into its data folder since.
    void take_paths_from_start_dir();
    // The init command for the configured team, version and goalie flag.
    void init_command(char* buf, int size) const;
    // Sends the init command and waits a few seconds for the server's init
    // reply, resending now and then; false when none came.
    bool handshake();
    void main_loop();
    void sigio_handler();
    void sigalrm_handler();
    // Waits for the next body-sense message on the monotonic clock, so that
    // a step of the system clock neither ends the match nor costs a cycle;
    // false when none came within the wait. Called with m_mutex held.
    bool wait_for_body_sense();
    // Names the behaviour that booked, when none is named yet this cycle;
    // returns booked, so a chain can wrap its calls.
    bool booked(const char* behaviour, bool booked);
    // Hands one datagram to its handler by prefix (see, sense_body, hear).
    void dispatch(char* message);

    // Intake of the server's messages.
    // The init reply; ends the process (status 0) when it names a wrong side
    // or uniform number.
    void receive_init(char* message);
    // receive_init without the exit: false after reporting a wrong side or
    // uniform number (nothing is set up then).
    bool take_init(char* message);
    void receive_see(char* message);
    void see(char* message);
    void receive_sensebody(char* message);
    void sensebody(char* message);
    void receive_hear(char* message);
    void hear_referee(char* message);
    // The parameter messages of the newer protocol versions.
    void receive_server_param(char* message);
    void receive_player_param(char* message);
    void receive_player_type(char* message);
    // A type change of this player, a team-mate or (without the type) an
    // opponent.
    void receive_change_player_type(char* message);
    // Puts the own type's body in force and rests the body, as the server
    // does.
    void take_own_type(int id);
    // Rewrites a newer aural message into the older form the talk reads,
    // "(hear T D text)"; false for messages to drop (the other team's talk
    // and the forms without text).
    bool older_hear_form(char* message);
    // The short team talk of servers that take only a few characters per
    // say message: once it has both seen the ball and chosen its command in
    // a cycle, the player that saw the ball nearest tells the ball, as its
    // own kick leaves it, and where it stands; a heard one fills the world
    // model. hear_compact is false for any other message.
    void say_compact();
    // Whether the team talks in the short form: a newer version on a server
    // whose say limit is too small for the long talk.
    bool short_talk() const { return version >= 8 && sp->say_msg_size < LONG_TALK_SIZE; }
    bool hear_compact(const char* message);
    int compact_said_at = -1;
    int thought_at = -1;  // the cycle of the last decision
    int thought_mode = PM_BeforeKickOff;  // the play mode of the last body sense acted on
    void step();

    // View-width control.
    void change_view(ViewWidth width);
    void send_change_view_command();
};

// Maps a referee play-mode word to its value; a goal word sets *score_l or
// *score_r. Unknown words are echoed on standard output.
int play_mode_of(const char* word, int* score_l, int* score_r);
// Milliseconds of a steady clock.
long long now_ms();
// A whole decimal number within [lo, hi] that is all of text.
bool whole_number(const char* text, long lo, long hi, int* out);

extern SoccerAgent* sagent;
extern pthread_mutex_t m_mutex;
extern pthread_cond_t m_cond;

void* sigio_handler(void* arg);

#endif
