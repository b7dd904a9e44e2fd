#include "agent/socceragent.h"

#include <errno.h>
#include <getopt.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "agent/datadir.h"
#include "param/serverparam.h"
#include "world/utility.h"

SoccerAgent* sagent = nullptr;
pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t m_cond = PTHREAD_COND_INITIALIZER;

namespace {

// The init wait: the command is resent after each interval without a reply,
// and the player gives up when the whole window has passed.
constexpr int INIT_WINDOW_MS = 3000;
constexpr int INIT_RESEND_MS = 1000;
// Pause before retrying an init command that could not be sent.
constexpr int INIT_SEND_RETRY_MS = 100;

// The longest wait for a body-sense message before the server is taken for
// silent: 2 to 3 seconds, as whole seconds counted from the last second.
constexpr int SILENCE_S = 3;

// Pause between the body-sense message and the decision, so that the visual
// message of the same cycle has normally been parsed.
constexpr useconds_t DECISION_DELAY_US = 60000;
// For this many cycles after a body command reached the server late, a
// shorter pause: a loaded machine leaves the decisions less time.
constexpr int HURRY_CYCLES = 100;
constexpr useconds_t HURRIED_DELAY_US = 25000;

// getopt letters: the player's options, plus -T (trace folder), -d
// (folder of the parameter and formation files) and -P (the play).
const char* const OPTIONS = "s:t:h:p:v:z:gT:d:P:";
const char DEFAULT_CONFIG[] = "server.conf";


// The referee's play-mode words.
struct PlayModeEntry {
    const char* word;
    int mode;
};

const PlayModeEntry pm_entry[] = {
    {"half_time", PM_BeforeKickOff},
    {"time_extended", PM_BeforeKickOff},
    {"before_kick_off", PM_BeforeKickOff},
    {"time_up_without_a_team", PM_TimeOver},
    {"time_up", PM_TimeOver},
    {"time_over", PM_TimeOver},
    {"play_on", PM_PlayOn},
    {"kick_off_l", PM_KickOff_L},
    {"kick_off_r", PM_KickOff_R},
    {"kick_in_l", PM_KickIn_L},
    {"kick_in_r", PM_KickIn_R},
    {"foul_l", PM_FreeKick_R},
    {"foul_r", PM_FreeKick_L},
    {"goalie_catch_ball_l", PM_FreeKick_L},
    {"goalie_catch_ball_r", PM_FreeKick_R},
    {"free_kick_l", PM_FreeKick_L},
    {"free_kick_r", PM_FreeKick_R},
    {"corner_kick_l", PM_CornerKick_L},
    {"corner_kick_r", PM_CornerKick_R},
    {"goal_kick_l", PM_GoalKick_L},
    {"goal_kick_r", PM_GoalKick_R},
    {"goal_l", PM_Goal_L},
    {"goal_r", PM_Goal_R},
    {"drop_ball", PM_DropBall},
    {"offside_l", PM_Offside_L},
    {"offside_r", PM_Offside_R},
    {"Error", PM_Unknown},
    // Restarts of newer servers: an indirect free kick is a free kick. A
    // fault of one side gives the other side a free kick, which the server
    // announces after a wait in which it holds the ball and refuses every
    // kick: to the play that wait is what the offside modes are, the
    // coming restart's side's mode with the ball held.
    {"indirect_free_kick_l", PM_FreeKick_L},
    {"indirect_free_kick_r", PM_FreeKick_R},
    {"foul_charge_l", PM_Offside_R},
    {"foul_push_l", PM_Offside_R},
    {"back_pass_l", PM_Offside_R},
    {"free_kick_fault_l", PM_Offside_R},
    {"catch_fault_l", PM_Offside_R},
    {"illegal_defense_l", PM_Offside_R},
    {"foul_charge_r", PM_Offside_L},
    {"foul_push_r", PM_Offside_L},
    {"back_pass_r", PM_Offside_L},
    {"free_kick_fault_r", PM_Offside_L},
    {"catch_fault_r", PM_Offside_L},
    {"illegal_defense_r", PM_Offside_L},
    {nullptr, 0},
};

// True when item is "(name ..." exactly; *values then points past the blank.
bool item_named(char* item, const char* name, char** values)
{
    if (item[0] != '(') return false;
    size_t n = std::strlen(name);
    if (std::strncmp(item + 1, name, n) != 0 || item[1 + n] != ' ') return false;
    *values = item + n + 2;
    return true;
}

// The largest count of cycles a body-sense counter is taken with.
constexpr long MAX_SENSED_COUNT = 1000000;

// Reads "(name N)" at *p (blanks before it skipped), N a whole number in
// [0, MAX_SENSED_COUNT], and moves *p past it.
bool read_counter(const char** p, const char* name, int* out)
{
    const char* s = *p;
    while (*s == ' ') ++s;
    size_t n = std::strlen(name);
    if (s[0] != '(' || std::strncmp(s + 1, name, n) != 0 || s[1 + n] != ' ') return false;
    s += n + 2;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || *end != ')' || errno == ERANGE || v < 0 || v > MAX_SENSED_COUNT) return false;
    *out = static_cast<int>(v);
    *p = end + 1;
    return true;
}

// "(expires N) (count N))": the tackle item's values.
bool read_tackle(const char* values, int* expires, int* count)
{
    const char* p = values;
    return read_counter(&p, "expires", expires) && read_counter(&p, "count", count) && std::strcmp(p, ")") == 0;
}

// "(charged N) (card none|yellow|red))": the foul item's values.
bool read_foul(const char* values, int* charged, Card* card)
{
    const char* p = values;
    if (!read_counter(&p, "charged", charged)) return false;
    const struct {
        const char* text;
        Card card;
    } cards[] = {{" (card none))", CARD_NONE}, {" (card yellow))", CARD_YELLOW}, {" (card red))", CARD_RED}};
    for (const auto& c : cards) {
        if (std::strcmp(p, c.text) == 0) {
            *card = c.card;
            return true;
        }
    }
    return false;
}

}  // namespace

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A whole decimal number within [lo, hi] that is all of text.
bool whole_number(const char* text, long lo, long hi, int* out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

int play_mode_of(const char* word, int* score_l, int* score_r)
{
    int mode = PM_Unknown;
    if (std::strncmp(word, "goal_l", 6) == 0) {
        mode = PM_Goal_L;
        sscanf(word, "goal_l_%d", score_l);
    } else if (std::strncmp(word, "goal_r", 6) == 0) {
        mode = PM_Goal_R;
        sscanf(word, "goal_r_%d", score_r);
    } else {
        for (const PlayModeEntry* e = pm_entry; e->word != nullptr; ++e) {
            if (std::strcmp(word, e->word) == 0) {
                mode = e->mode;
                break;
            }
        }
    }
    if (mode == PM_Unknown) printf("%s\n", word);
    return mode;
}

// ---------------------------------------------------------------------------
// Start-up

bool SoccerAgent::configure(int argc, char** argv)
{
    host = "localhost";
    port = 6000;
    version = 6.07;
    team_name = "brisel";
    goalie = false;
    role = 0;
    role_given = false;
    config_file = DEFAULT_CONFIG;
    sense_count = 0;
    trace_dir = getenv(TRACE_ENV);
    if (trace_dir != nullptr && trace_dir[0] == '\0') trace_dir = nullptr;
    data_dir = nullptr;

    if (!option_parse(argc, argv)) return false;

    // The world model keeps the name in double quotes in a 32-byte array.
    if (std::strlen(team_name) > static_cast<size_t>(MAX_TEAM_NAME)) {
        fprintf(stderr, "Team name too long (at most %d characters): %s\n", MAX_TEAM_NAME, team_name);
        return false;
    }

    take_paths_from_start_dir();
    if (access(config_file, R_OK) != 0)
        fprintf(stderr, "No parameter file %s: playing with the built-in parameters of an older server\n",
                config_file);

    delete sp;
    sp = new (std::nothrow) ServerParam(config_file);
    if (sp == nullptr) {
        perror("Can not create server parameters");
        return false;
    }
    return true;
}

void SoccerAgent::take_paths_from_start_dir()
{
    // The default parameter file lies in the data folder, which is now the
    // working directory; a named one counts from where the player started.
    if (config_file != DEFAULT_CONFIG) {
        start_relative(config_file, config_path, sizeof config_path);
        config_file = config_path;
    }
    if (trace_dir != nullptr) {
        start_relative(trace_dir, trace_folder, sizeof trace_folder);
        trace_dir = trace_folder;
    }
}

bool SoccerAgent::option_parse(int argc, char** argv)
{
    optind = 0;  // a full rescan, also when options were parsed before
    int c;
    const char* play_name = nullptr;
    while ((c = getopt(argc, argv, OPTIONS)) != -1) {
        switch (c) {
        case 's': config_file = optarg; break;
        case 'T': trace_dir = optarg; break;
        case 'd': data_dir = optarg; break;
        case 't': team_name = optarg; break;
        case 'h': host = optarg; break;
        case 'p':
            if (!whole_number(optarg, 1, 65535, &port)) {
                fprintf(stderr, "Bad port: %s (a number from 1 to 65535)\n", optarg);
                return false;
            }
            break;
        case 'v': {
            // Only the whole part of the version is announced.
            char* end = nullptr;
            double v = std::strtod(optarg, &end);
            if (end == optarg || *end != '\0' || !std::isfinite(v) || v < 1 || v > 1000) {
                fprintf(stderr, "Bad version: %s (a number)\n", optarg);
                return false;
            }
            version = static_cast<int>(v);
            break;
        }
        case 'z':
            // 0 stands for the uniform number the server gives.
            if (!whole_number(optarg, 0, 11, &role)) {
                fprintf(stderr, "Bad role: %s (a number from 1 to 11)\n", optarg);
                return false;
            }
            role_given = role != 0;
            break;
        case 'g': goalie = true; break;
        case 'P': play_name = optarg; break;
        default: break;
        }
    }
    if (play_name == nullptr) {
        play = version >= 8 ? Play::Modern : Play::Classic;
    } else if (std::strcmp(play_name, "classic") == 0) {
        play = Play::Classic;
    } else if (std::strcmp(play_name, "modern") == 0) {
        play = Play::Modern;
    } else {
        fprintf(stderr, "Bad play: %s (classic or modern)\n", play_name);
        return false;
    }
    newer_kicks = play == Play::Modern;
    if (team_name[0] == '\0') {
        fprintf(stderr, "Empty team name\n");
        return false;
    }
    return true;
}

void SoccerAgent::init_command(char* buf, int size) const
{
    if (goalie)
        snprintf(buf, size, "(init %s (version %f) (goalie))", team_name, version);
    else
        snprintf(buf, size, "(init %s (version %f))", team_name, version);
}

bool SoccerAgent::handshake()
{
    char command[4096];
    char buf[4096];
    init_command(command, sizeof command);

    long long start = now_ms();
    long long end = start + INIT_WINDOW_MS;
    long long next_send = start;
    for (long long now = start; now < end; now = now_ms()) {
        if (now >= next_send)
            next_send = now + (net.send_message(command) ? INIT_RESEND_MS : INIT_SEND_RETRY_MS);
        long long until = next_send < end ? next_send : end;
        int wait = static_cast<int>(until - now);
        if (wait <= 0) continue;
        // Error replies and anything else before the init reply are skipped.
        if (net.receive_message_timed(buf, sizeof buf, wait) && std::strncmp(buf, "(init ", 6) == 0) {
            receive_init(buf);
            return true;
        }
    }
    return false;
}

void SoccerAgent::init(int argc, char** argv)
{
    if (!configure(argc, argv)) exit(1);
    // From version 8 on the server warns about every command that does not
    // end in a NUL byte, doubling the traffic the player must read.
    net.nul_terminated = version >= 8;
    if (!net.connect(host, port)) exit(1);
    if (!handshake()) {
        fprintf(stderr, "No init reply from %s:%d.\n", host, port);
        exit(1);
    }
    // The file is named by the uniform number, known from the init reply.
    if (trace_dir != nullptr) trace.open(trace_dir, team_name, unum, side);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ::sigio_handler, nullptr) != 0) {
        fprintf(stderr, "Can't start the receiver thread.\n");
        exit(1);
    }
}

// ---------------------------------------------------------------------------
// Threads

void* sigio_handler(void*)
{
    pthread_detach(pthread_self());
    sagent->sigio_handler();
    return nullptr;
}

void SoccerAgent::sigio_handler()
{
    char buf[4096];
    for (;;) {
        if (!net.receive_message(buf, sizeof buf)) continue;
        pthread_mutex_lock(&m_mutex);
        dispatch(buf);
        pthread_mutex_unlock(&m_mutex);
    }
}

void SoccerAgent::dispatch(char* message)
{
    if (std::strncmp(message, "(see ", 5) == 0) {
        receive_see(message);
    } else if (std::strncmp(message, "(sense_body ", 12) == 0) {
        receive_sensebody(message);
        pthread_cond_signal(&m_cond);
    } else if (std::strncmp(message, "(hear ", 6) == 0) {
        receive_hear(message);
    } else if (std::strncmp(message, "(change_player_type ", 20) == 0) {
        receive_change_player_type(message);
    } else if (std::strncmp(message, "(player_type ", 13) == 0) {
        receive_player_type(message);
    } else if (std::strncmp(message, "(player_param ", 14) == 0) {
        receive_player_param(message);
    } else if (std::strncmp(message, "(server_param ", 14) == 0) {
        receive_server_param(message);
    }
}

bool SoccerAgent::wait_for_body_sense()
{
    // Whole seconds, as the silence rule counts them, but on the monotonic
    // clock: a system clock stepped forward or back does not move it.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += SILENCE_S;
    deadline.tv_nsec = 0;
    // Only a body-sense message that comes during the wait starts a cycle;
    // one that came during the last sleep or decision does not.
    int seen = sense_count;
    int rc = 0;
    while (sense_count == seen && rc != ETIMEDOUT)
        rc = pthread_cond_clockwait(&m_cond, &m_mutex, CLOCK_MONOTONIC, &deadline);
    return sense_count != seen;
}

void SoccerAgent::main_loop()
{
    pthread_mutex_lock(&m_mutex);
    bool over = world.play_mode == PM_TimeOver;
    while (!over) {
        if (!wait_for_body_sense()) break;  // the server fell silent

        // After a body command that came late the decisions hurry a while.
        bool hurry = effector.held_back_at >= 0 && world.time - effector.held_back_at < HURRY_CYCLES;
        pthread_mutex_unlock(&m_mutex);
        usleep(hurry ? HURRIED_DELAY_US : DECISION_DELAY_US);
        pthread_mutex_lock(&m_mutex);
        sigalrm_handler();
        over = world.play_mode == PM_TimeOver;
    }
    int u = world.unum;
    trace.close();
    pthread_mutex_unlock(&m_mutex);
    fprintf(stderr, "Bye ... player %d\n", u);
}

void SoccerAgent::sigalrm_handler()
{
    // A half that ends on the step after a restart gives two steps the same
    // time and stoppage count: a command in the second would share the
    // first one's label. That second step is the break's stopped time, so
    // it is let go. (A foul called during a step also repeats its time, in
    // the wait's first step, which has a label of its own and is played.)
    bool repeated_step =
        world.time == thought_at && !ball_held_by_referee(thought_mode) && world.play_mode == PM_BeforeKickOff;
    thought_mode = world.play_mode;
    if (repeated_step) return;
    world.comm();
    booked_by = nullptr;
    think();
    trace.note_belief(world);
    effector.execute();
    if (effector.held_back_at == world.time) booked_by = "held_back";
    trace.write(effector, booked_by);
    thought_at = world.time;
    if (version >= 8) say_compact();
}

bool SoccerAgent::booked(const char* behaviour, bool result)
{
    if (result && booked_by == nullptr) booked_by = behaviour;
    return result;
}

// ---------------------------------------------------------------------------
// Intake

bool SoccerAgent::take_init(char* message)
{
    char side_letter = '?';
    int number = 0;
    char word[64] = {0};
    sscanf(message, "(init %c %d %63s", &side_letter, &number, word);

    Side s;
    if (side_letter == 'l') {
        s = LEFT;
    } else if (side_letter == 'r') {
        s = RIGHT;
    } else {
        fprintf(stderr, "illigal side : %c\n", side_letter);
        return false;
    }
    if (number < 1 || number > 11) {
        fprintf(stderr, "illigal unum : %d\n", number);
        return false;
    }
    side = s;
    unum = number;

    next_token(word);  // cut the item at its end (the reply's closing parenthesis)
    int score_l = 0;
    int score_r = 0;
    int mode = play_mode_of(word, &score_l, &score_r);

    world.init(side, team_name, unum);
    world.version = static_cast<int>(version);
    world.play_mode = mode;
    world.our_score = side == LEFT ? score_l : score_r;
    world.their_score = side == LEFT ? score_r : score_l;

    effector.init(&net, &world);

    sb_since_see = 5;
    prev_sb_since_see = 5;
    synced = false;
    if (role == 0) role = unum;
    return true;
}

void SoccerAgent::receive_init(char* message)
{
    if (!take_init(message)) exit(0);
}

void SoccerAgent::receive_sensebody(char* message)
{
    ++sb_since_see;
    ++sense_count;
    sscanf(message, "(sense_body %d ", &world.time);

    // The first cycle of each period starts with a rested body.
    if (world.time == 1 || world.time == 3001 || world.time == 6001) {
        world.stamina = sp->stamina_max;
        world.effort = sp->effort_max;
        world.recovery = 1.0;
    }

    step();
    world.reset();
    effector.reset();
    sensebody(message);
}

void SoccerAgent::step()
{
    world.step();
}

void SoccerAgent::sensebody(char* message)
{
    sscanf(message, "(sense_body %d ", &world.time);

    char* p = next_token(message + 1);  // past the message's own word
    if (p != nullptr) p = next_token(p);  // past the time
    int turns = -1, dashes = -1;
    while (p != nullptr) {
        char* item = p;
        p = next_token(p);
        char* values;
        if (item_named(item, "stamina", &values)) {
            double stamina, effort, capacity;
            int n = sscanf(values, "%lf %lf %lf", &stamina, &effort, &capacity);
            if (n >= 2 && std::isfinite(stamina) && std::isfinite(effort)) {
                world.stamina = stamina;
                world.effort = effort;
            }
            // Newer versions add the stamina the body can still recover.
            if (n == 3 && std::isfinite(capacity)) world.stamina_capacity = capacity;
        } else if (item_named(item, "speed", &values)) {
            double speed, dir;
            if (sscanf(values, "%lf %lf", &speed, &dir) == 2 && std::isfinite(speed) && std::isfinite(dir))
                world.self.set_sensed_vel(speed, dir);
        } else if (item_named(item, "view_mode", &values)) {
            if (std::strcmp(values, "high narrow)") == 0)
                world.view_width = NARROW;
            else if (std::strcmp(values, "high normal)") == 0)
                world.view_width = NORMAL;
            else if (std::strcmp(values, "high wide)") == 0)
                world.view_width = WIDE;
            else
                fprintf(stderr, "unknown view_mode - %s", values);
        } else if (item_named(item, "turn", &values) || item_named(item, "dash", &values)) {
            const char* q = item;
            int n = 0;
            if (read_counter(&q, "turn", &n)) turns = n;
            else if (read_counter(&q, "dash", &n)) dashes = n;
        } else if (item_named(item, "tackle", &values)) {
            // An item that does not read leaves the counts predicted.
            int expires = 0, count = 0;
            if (read_tackle(values, &expires, &count)) {
                world.tackle_expires = expires;
                world.tackle_count = count;
            }
        } else if (item_named(item, "collision", &values)) {
            // "(collision none)", or the things touched: "(ball)", "(player)", "(post)".
            if (std::strstr(values, "(ball)") != nullptr) world.ball_touched_body();
        } else if (item_named(item, "foul", &values)) {
            int charged = 0;
            Card card = CARD_NONE;
            if (read_foul(values, &charged, &card)) {
                world.foul_charged = charged;
                world.card = card;
            }
        }
    }
    if (turns >= 0 && dashes >= 0) {
        effector.done_turns_dashes = turns + dashes;
        effector.done_told_at = world.time;
    }
}

void SoccerAgent::receive_see(char* message)
{
    int t = world.time;
    sscanf(message, "(see %d ", &t);

    if (synced && world.time < t) {
        synced = false;
        fprintf(stderr, "In sync... Can't receive message from the soccersever\n");
    }
    if (!synced) {
        if ((sb_since_see == 1 && prev_sb_since_see == 2) || (sb_since_see == 2 && prev_sb_since_see == 1) ||
            world.time < t)
            synced = true;
    }
    prev_sb_since_see = sb_since_see;
    sb_since_see = 0;

    if (synced) send_change_view_command();
    see(message);
    // Before the decision the talk would miss the cycle's own kick.
    if (version >= 8 && thought_at == world.time) say_compact();
    effector.neck_pending = true;
}

void SoccerAgent::see(char* message)
{
    world.add_seeinfo(message);
}

void SoccerAgent::receive_hear(char* message)
{
    int t;
    char sender[32];
    if (version >= 8 && (hear_compact(message) || !older_hear_form(message))) return;
    if (sscanf(message, "(hear %d %31s", &t, sender) != 2) return;
    if (std::strcmp(sender, "referee") == 0)
        hear_referee(message);
    else if (std::strcmp(sender, "say") == 0)
        return;
    else
        hear_say(message);
}

// A card names the player it is shown to; the call of the foul, which
// comes just before it, gives the play mode and still holds.
static bool card_call(const char* word)
{
    return std::strncmp(word, "yellow_card_", 12) == 0 || std::strncmp(word, "red_card_", 9) == 0;
}

void SoccerAgent::hear_referee(char* message)
{
    // The fourth top-level item: after "hear", the time and "referee".
    char* word = next_token(message + 1);
    if (word != nullptr) word = next_token(word);
    if (word != nullptr) word = next_token(word);
    if (word == nullptr) return;
    next_token(word);
    if (card_call(word)) return;

    int score_l = side == LEFT ? world.our_score : world.their_score;
    int score_r = side == LEFT ? world.their_score : world.our_score;
    world.play_mode = play_mode_of(word, &score_l, &score_r);
    world.our_score = side == LEFT ? score_l : score_r;
    world.their_score = side == LEFT ? score_r : score_l;
}
