/*
 * Holds the server's parameters for the player: built-in defaults first, then the parameter file,
 * then what the server itself announces. Reading works on raw units (degrees, seconds, unscaled
 * steps), and derive then converts them in place and computes the dependent values. Because the
 * conversion is in place, learn has to undo it, read the message, check the results and convert
 * again. The body members can be overlaid with the values of the player's own type, while
 * base_type keeps the default body so that the overlay can be taken off.
 */
#include "param/serverparam.h"

#include "param/utility.h"

#include <cstdio>
#include <cstring>

// Null until a parameter set exists; default_player_type and learn_player_type test for that,
// top_speed does not.
ServerParam* sp = nullptr;

namespace {

// Room for every row of the parameter table.
constexpr int MAX_ROWS = 160;
// The body values a player type replaces, as server parameter and as type
// member.
struct BodyField {
    // Pointers to members let one table serve both directions: apply_type copies from a type into
    // the parameters, derive copies from the parameters into base_type.
    double ServerParam::*param;
    double PlayerType::*type;
};
// A body value missing here would keep the default body's number after a change of type.
// catchable_area_l_stretch has no server parameter to pair with, so derive sets it by hand.
const BodyField BODY_FIELDS[] = {
    {&ServerParam::player_speed_max, &PlayerType::player_speed_max},
    {&ServerParam::stamina_inc_max, &PlayerType::stamina_inc_max},
    {&ServerParam::player_decay, &PlayerType::player_decay},
    {&ServerParam::inertia_moment, &PlayerType::inertia_moment},
    {&ServerParam::dash_power_rate, &PlayerType::dash_power_rate},
    {&ServerParam::player_size, &PlayerType::player_size},
    {&ServerParam::kickable_margin, &PlayerType::kickable_margin},
    {&ServerParam::kick_rand, &PlayerType::kick_rand},
    {&ServerParam::extra_stamina, &PlayerType::extra_stamina},
    {&ServerParam::effort_max, &PlayerType::effort_max},
    {&ServerParam::effort_min, &PlayerType::effort_min},
    {&ServerParam::kick_power_rate, &PlayerType::kick_power_rate},
};

// Values the models divide by, decay with or count up to, as the server
// tells them: one outside [lo, below) keeps the value in force.
struct UsableRange {
    // Used only in the report; the value itself is reached through the member pointer.
    const char* name;
    double ServerParam::*member;
    // lo is allowed and below is not. A bound such as 1.000001 therefore lets exactly 1 pass, and
    // 1e-9 lets a limit of 0 pass.
    double lo, below;
};
// Ranges are in the units of the message, so visible_angle is in degrees here. The decays must
// stay under 1 because top_speed divides by 1 - player_decay; a lower bound of 1e-3 keeps a value
// away from zero.
const UsableRange USABLE[] = {
    {"ball_decay", &ServerParam::ball_decay, 0, 1},
    {"player_decay", &ServerParam::player_decay, 0, 1},
    {"kickable_margin", &ServerParam::kickable_margin, 1e-3, 100},
    {"ball_speed_max", &ServerParam::ball_speed_max, 1e-3, 1000},
    {"player_speed_max", &ServerParam::player_speed_max, 1e-3, 1000},
    {"ball_accel_max", &ServerParam::ball_accel_max, 1e-3, 1000},
    {"stamina_max", &ServerParam::stamina_max, 1, 1e9},
    {"stamina_inc_max", &ServerParam::stamina_inc_max, 0, 1e9},
    {"inertia_moment", &ServerParam::inertia_moment, 0, 1e6},
    {"dash_power_rate", &ServerParam::dash_power_rate, 0, 100},
    {"kick_power_rate", &ServerParam::kick_power_rate, 0, 100},
    {"ball_size", &ServerParam::ball_size, 0, 100},
    {"player_size", &ServerParam::player_size, 0, 100},
    {"maxpower", &ServerParam::maxpower, 0, 1e6},
    {"minpower", &ServerParam::minpower, -1e6, 1e-9},
    {"maxmoment", &ServerParam::maxmoment, 0, 360.000001},
    {"minmoment", &ServerParam::minmoment, -360, 1e-9},
    {"effort_min", &ServerParam::effort_min, 1e-3, 1.000001},
    {"visible_angle", &ServerParam::visible_angle, 1e-3, 360.000001},
    {"back_dash_rate", &ServerParam::back_dash_rate, 1e-3, 1.000001},
    {"side_dash_rate", &ServerParam::side_dash_rate, 0, 1.000001},
    {"tackle_dist", &ServerParam::tackle_dist, 0, 100},
    {"tackle_back_dist", &ServerParam::tackle_back_dist, 0, 100},
    {"tackle_width", &ServerParam::tackle_width, 1e-3, 100},
    {"tackle_exponent", &ServerParam::tackle_exponent, 1e-3, 1000},
    {"foul_exponent", &ServerParam::foul_exponent, 1e-3, 1000},
    {"tackle_power_rate", &ServerParam::tackle_power_rate, 0, 100},
    {"max_tackle_power", &ServerParam::max_tackle_power, 0, 1e6},
    {"max_back_tackle_power", &ServerParam::max_back_tackle_power, 0, 1e6},
    {"tackle_rand_factor", &ServerParam::tackle_rand_factor, 0, 1e6},
    {"foul_detect_probability", &ServerParam::foul_detect_probability, 0, 1.000001},
    {"red_card_probability", &ServerParam::red_card_probability, 0, 1.000001},
};

// Counts of cycles, as the server tells them: one outside [lo, hi] keeps
// the value in force.
struct UsableCount {
    // Unlike UsableRange, both ends are allowed: a tackle_cycles of 1000 passes and 1001 is put
    // back.
    const char* name;
    int ServerParam::*member;
    int lo, hi;
};
const UsableCount USABLE_COUNTS[] = {
    {"tackle_cycles", &ServerParam::tackle_cycles, 0, 1000},
    {"foul_cycles", &ServerParam::foul_cycles, 0, 1000},
};

// Bounds that keep the unit conversions and lcm within an int.
constexpr int MAX_STEP = 10000;       // milliseconds
// The largest scaled step is 10000 * 100 = 1000000.
constexpr int MAX_SLOW_DOWN = 100;
// derive multiplies by 1000 before it divides, and 1000000 * 1000 = 1000000000 still fits a 32-bit
// int.
constexpr int MAX_HALF_TIME = 1000000;  // seconds

// Replaces zero as well as negative values, since the callers' values end up as divisors. The
// fallback is the caller's to choose and is not checked.
void keep_positive(const char* name, int& value, int fallback)
{
    if (value > 0) return;
    std::fprintf(stderr, "Parameter %s must be positive, not %d: using %d\n", name, value, fallback);
    value = fallback;
}

// Steps and factors are multiplied together and fed to lcm, which counts
// up to their product: far beyond any real server they would overflow.
void keep_at_most(const char* name, int& value, int most, int fallback)
{
    // The bound itself is allowed. Negative values pass too, so keep_positive has to run on the
    // same value first.
    if (value <= most) return;
    std::fprintf(stderr, "Parameter %s too large, not %d: using %d\n", name, value, fallback);
    value = fallback;
}

} // namespace

ServerParam::ServerParam(const char* file)
{
    // getOptions is virtual, but a call from the constructor runs this class's version, even while
    // an object of a derived class is being built.
    getOptions(file);
}

// Gives the members their starting values in raw units: visible_angle in degrees, half_time in
// seconds, steps without slow_down_factor. They are not ready for use until derive has run. The
// fallbacks in derive repeat several of these numbers, so change both together.
void ServerParam::set_defaults()
{
    goal_width = 7.32;
    inertia_moment = 5.0;
    player_size = 1.0;
    player_decay = 0.5;
    player_rand = 0.1;
    player_weight = 60.0;
    player_speed_max = 32.0;
    player_accel_max = 0.6;
    stamina_max = 2500.0;
    stamina_inc_max = 50.0;
    recover_dec_thr = 0.3;
    recover_min = 0.1;
    recover_dec = 0.05;
    effort_dec_thr = 0.4;
    effort_min = 0.1;
    effort_dec = 0.05;
    effort_inc_thr = 0.9;
    effort_inc = 0.05;
    kick_rand = 0.0;
    team_actuator_noise = 0;
    prand_factor_l = 1.0;
    prand_factor_r = 1.0;
    kick_rand_factor_l = 1.0;
    kick_rand_factor_r = 1.0;
    ball_size = 0.15;
    ball_decay = 0.8;
    ball_rand = 0.2;
    ball_weight = 0.2;
    ball_speed_max = 32.0;
    ball_accel_max = 1.6;
    dash_power_rate = 0.1;
    kick_power_rate = 0.1;
    kickable_margin = 1.0;
    control_radius = 2.0;
    // Placeholder, as are kickable_area and lcm_step below: derive computes them from other
    // members, and the parameter table has no rows for them.
    control_radius_width = 0;
    maxpower = 100.0;
    minpower = -30.0;
    maxmoment = 180.0;
    minmoment = -180.0;
    maxneckmoment = 180.0;
    minneckmoment = -180.0;
    maxneckang = 90.0;
    minneckang = -90.0;
    visible_angle = 90.0;
    visible_distance = 3.0;
    wind_dir = 0.0;
    wind_force = 10.0;
    wind_rand = 0.3;
    kickable_area = 0;
    catchable_area_l = 2.0;
    catchable_area_w = 1.0;
    catch_probability = 1.0;
    goalie_max_moves = 2;
    ckick_margin = 1.0;
    offside_active_area_size = 9.15;
    wind_none = 0;
    wind_random = 0;
    port = 6000;
    coach_port = 6001;
    olcoach_port = 6002;
    say_coach_cnt_max = 128;
    say_coach_msg_size = 128;
    clang_win_size = 100;
    clang_define_win = 1;
    clang_meta_win = 1;
    clang_advice_win = 1;
    clang_info_win = 1;
    clang_mess_delay = 50;
    clang_mess_per_cycle = 1;
    half_time = 600;
    drop_ball_time = 0;
    simulator_step = 100;
    send_step = 150;
    recv_step = 20;
    sense_body_step = 100;
    lcm_step = 0;
    say_msg_size = 256;
    hear_max = 2;
    hear_inc = 1;
    hear_decay = 1;
    catch_ban_cycle = 5;
    slow_down_factor = 1;
    use_offside = 1;
    forbid_kick_off_offside = 0;
    offside_kick_margin = 9.15;
    audio_cut_dist = 50.0;
    quantize_step = 0.1;
    quantize_step_l = 0.01;
    verbose = 0;
    log_file[0] = '\0';
    record[0] = '\0';
    record_version = 2;
    record_log = 0;
    record_messages = 1;
    send_log = 1;
    log_times = 0;
    replay[0] = '\0';
    coach = 0;
    coach_w_referee = 0;
    old_coach_hear = 0;
    send_vi_step = 100;
    start_goal_l = 0;
    start_goal_r = 0;
    fullstate_l = 0;
    fullstate_r = 0;
    stamina_capacity = -1;
    extra_stamina = 0;
    effort_max = 1.0;
    back_dash_rate = 0.7;
    side_dash_rate = 0.4;
    tackle_dist = 2.0;
    tackle_back_dist = 0.0;
    tackle_width = 1.25;
    tackle_exponent = 6.0;
    tackle_cycles = 10;
    tackle_power_rate = 0.027;
    max_tackle_power = 100.0;
    max_back_tackle_power = 0.0;
    tackle_rand_factor = 2.0;
    foul_exponent = 10.0;
    foul_detect_probability = 0.5;
    foul_cycles = 5;
    red_card_probability = 0.0;
    // Zeroed only until derive copies the default body into it.
    base_type = PlayerType{};
    type_id = 0;
}

// Starts again from the defaults on each call, so nothing learned from the server or taken from a
// player type survives it. The order is fixed: the file overrides defaults, and derive needs the
// final raw values.
void ServerParam::getOptions(const char* file)
{
    set_defaults();
    option_t table[MAX_ROWS];
    // The rows hold addresses of this object's members, so reading through the table writes
    // straight into them.
    fill_table(table, MAX_ROWS, false);
    readParams(file, table);
    derive();
}

bool ServerParam::learn(const char* message)
{
    // The body members hold the own type's values: back to the defaults
    // first, so that what the server tells is the default body.
    int own = type_id;
    // Also sets type_id to 0, which is why the own type was saved first.
    apply_type(base_type);
    // Must come before reading: the steps were scaled with the old slow_down_factor, and the
    // message may bring a new one.
    underive();
    option_t table[MAX_ROWS];
    fill_table(table, MAX_ROWS, true);
    double before[sizeof USABLE / sizeof USABLE[0]];
    // Taken after the two undo steps, so a value put back later is the default body's, in raw
    // units.
    for (size_t i = 0; i < sizeof USABLE / sizeof USABLE[0]; ++i) before[i] = this->*USABLE[i].member;
    int counts_before[sizeof USABLE_COUNTS / sizeof USABLE_COUNTS[0]];
    for (size_t i = 0; i < sizeof USABLE_COUNTS / sizeof USABLE_COUNTS[0]; ++i)
        counts_before[i] = this->*USABLE_COUNTS[i].member;
    // A result of -1 must not end the method early: the members are in raw units now and still
    // need derive and the own type.
    int stored = readPairs(message, "server_param", table);
    for (size_t i = 0; i < sizeof USABLE / sizeof USABLE[0]; ++i) {
        const UsableRange& u = USABLE[i];
        double v = this->*u.member;
        // Written as a test for good values so that NaN, which fails both comparisons, is put back
        // as well.
        if (v >= u.lo && v < u.below) continue;
        std::fprintf(stderr, "Bad server_param value: %s %g\n", u.name, v);
        this->*u.member = before[i];
    }
    for (size_t i = 0; i < sizeof USABLE_COUNTS / sizeof USABLE_COUNTS[0]; ++i) {
        const UsableCount& u = USABLE_COUNTS[i];
        int v = this->*u.member;
        if (v >= u.lo && v <= u.hi) continue;
        std::fprintf(stderr, "Bad server_param value: %s %d\n", u.name, v);
        this->*u.member = counts_before[i];
    }
    // Runs while the default body is in the members, because it copies them into base_type.
    derive();
    const PlayerType* t = player_types.find(own);
    // For own type 0 the default body is already in force. If the own type is not in the table,
    // the default body and type_id 0 stay.
    if (own != 0 && t != nullptr) apply_type(*t);
    return stored >= 0;
}

// Overlays the body members and recomputes the two values that depend on them. base_type is left
// alone, so apply_type(base_type) takes the overlay off again. With the built-in defaults
// kickable_area is 1.0 + 1.0 + 0.15 = 2.15 and control_radius_width is 2.0 - 1.0 = 1.0.
void ServerParam::apply_type(const PlayerType& t)
{
    for (const BodyField& f : BODY_FIELDS) this->*f.param = t.*f.type;
    kickable_area = kickable_margin + player_size + ball_size;
    control_radius_width = control_radius - player_size;
    type_id = t.id;
}

// Writes at most size rows into out, which must have room for at least one. The kind in a row has
// to match the member's type, since the address is an untyped pointer: PK_DOUBLE for double,
// PK_TEXT for char[256], the others for int.
void ServerParam::fill_table(option_t* out, int size, bool from_server)
{
    const option_t table[] = {
        {"goal_width", &goal_width, PK_DOUBLE},
        {"inertia_moment", &inertia_moment, PK_DOUBLE},
        {"player_size", &player_size, PK_DOUBLE},
        {"player_decay", &player_decay, PK_DOUBLE},
        {"player_rand", &player_rand, PK_DOUBLE},
        {"player_weight", &player_weight, PK_DOUBLE},
        {"player_speed_max", &player_speed_max, PK_DOUBLE},
        {"player_accel_max", &player_accel_max, PK_DOUBLE},
        {"stamina_max", &stamina_max, PK_DOUBLE},
        {"stamina_inc_max", &stamina_inc_max, PK_DOUBLE},
        {"recover_dec_thr", &recover_dec_thr, PK_DOUBLE},
        {"recover_min", &recover_min, PK_DOUBLE},
        {"recover_dec", &recover_dec, PK_DOUBLE},
        {"effort_dec_thr", &effort_dec_thr, PK_DOUBLE},
        {"effort_min", &effort_min, PK_DOUBLE},
        {"effort_dec", &effort_dec, PK_DOUBLE},
        {"effort_inc_thr", &effort_inc_thr, PK_DOUBLE},
        {"effort_inc", &effort_inc, PK_DOUBLE},
        {"kick_rand", &kick_rand, PK_DOUBLE},
        {"team_actuator_noise", &team_actuator_noise, PK_ONOFF},
        {"prand_factor_l", &prand_factor_l, PK_DOUBLE},
        {"prand_factor_r", &prand_factor_r, PK_DOUBLE},
        {"kick_rand_factor_l", &kick_rand_factor_l, PK_DOUBLE},
        {"kick_rand_factor_r", &kick_rand_factor_r, PK_DOUBLE},
        {"ball_size", &ball_size, PK_DOUBLE},
        {"ball_decay", &ball_decay, PK_DOUBLE},
        {"ball_rand", &ball_rand, PK_DOUBLE},
        {"ball_weight", &ball_weight, PK_DOUBLE},
        {"ball_speed_max", &ball_speed_max, PK_DOUBLE},
        {"ball_accel_max", &ball_accel_max, PK_DOUBLE},
        {"dash_power_rate", &dash_power_rate, PK_DOUBLE},
        {"kick_power_rate", &kick_power_rate, PK_DOUBLE},
        {"kickable_margin", &kickable_margin, PK_DOUBLE},
        {"control_radius", &control_radius, PK_DOUBLE},
        {"maxpower", &maxpower, PK_DOUBLE},
        {"minpower", &minpower, PK_DOUBLE},
        {"maxmoment", &maxmoment, PK_DOUBLE},
        {"minmoment", &minmoment, PK_DOUBLE},
        {"maxneckmoment", &maxneckmoment, PK_DOUBLE},
        {"minneckmoment", &minneckmoment, PK_DOUBLE},
        {"maxneckang", &maxneckang, PK_DOUBLE},
        {"minneckang", &minneckang, PK_DOUBLE},
        {"visible_angle", &visible_angle, PK_DOUBLE},
        {"visible_distance", &visible_distance, PK_DOUBLE},
        {"wind_dir", &wind_dir, PK_DOUBLE},
        {"wind_force", &wind_force, PK_DOUBLE},
        {"wind_rand", &wind_rand, PK_DOUBLE},
        {"catchable_area_l", &catchable_area_l, PK_DOUBLE},
        {"catchable_area_w", &catchable_area_w, PK_DOUBLE},
        {"catch_probability", &catch_probability, PK_DOUBLE},
        {"goalie_max_moves", &goalie_max_moves, PK_INT},
        {"ckick_margin", &ckick_margin, PK_DOUBLE},
        {"offside_active_area_size", &offside_active_area_size, PK_DOUBLE},
        {"wind_none", &wind_none, PK_FLAG},
        {"wind_random", &wind_random, PK_FLAG},
        {"port", &port, PK_INT},
        {"coach_port", &coach_port, PK_INT},
        {"olcoach_port", &olcoach_port, PK_INT},
        {"say_coach_cnt_max", &say_coach_cnt_max, PK_INT},
        {"say_coach_msg_size", &say_coach_msg_size, PK_INT},
        {"clang_win_size", &clang_win_size, PK_INT},
        {"clang_define_win", &clang_define_win, PK_INT},
        {"clang_meta_win", &clang_meta_win, PK_INT},
        {"clang_advice_win", &clang_advice_win, PK_INT},
        {"clang_info_win", &clang_info_win, PK_INT},
        {"clang_mess_delay", &clang_mess_delay, PK_INT},
        {"clang_mess_per_cycle", &clang_mess_per_cycle, PK_INT},
        {"half_time", &half_time, PK_INT},
        {"drop_ball_time", &drop_ball_time, PK_INT},
        {"simulator_step", &simulator_step, PK_INT},
        {"send_step", &send_step, PK_INT},
        {"recv_step", &recv_step, PK_INT},
        {"sense_body_step", &sense_body_step, PK_INT},
        {"say_msg_size", &say_msg_size, PK_INT},
        {"hear_max", &hear_max, PK_INT},
        {"hear_inc", &hear_inc, PK_INT},
        {"hear_decay", &hear_decay, PK_INT},
        {"catch_ban_cycle", &catch_ban_cycle, PK_INT},
        {"slow_down_factor", &slow_down_factor, PK_INT},
        {"use_offside", &use_offside, PK_ONOFF},
        {"forbid_kick_off_offside", &forbid_kick_off_offside, PK_ONOFF},
        {"offside_kick_margin", &offside_kick_margin, PK_DOUBLE},
        {"audio_cut_dist", &audio_cut_dist, PK_DOUBLE},
        {"quantize_step", &quantize_step, PK_DOUBLE},
        {"quantize_step_l", &quantize_step_l, PK_DOUBLE},
        {"verbose", &verbose, PK_ONOFF},
        {"log_file", &log_file, PK_TEXT},
        {"record", &record, PK_TEXT},
        {"record_version", &record_version, PK_INT},
        {"record_log", &record_log, PK_ONOFF},
        {"record_messages", &record_messages, PK_ONOFF},
        {"send_log", &send_log, PK_ONOFF},
        {"log_times", &log_times, PK_ONOFF},
        {"replay", &replay, PK_TEXT},
        {"coach", &coach, PK_FLAG},
        {"coach_w_referee", &coach_w_referee, PK_FLAG},
        {"old_coach_hear", &old_coach_hear, PK_FLAG},
        {"send_vi_step", &send_vi_step, PK_INT},
        {"start_goal_l", &start_goal_l, PK_INT},
        {"start_goal_r", &start_goal_r, PK_INT},
        {"fullstate_l", &fullstate_l, PK_ONOFF},
        {"fullstate_r", &fullstate_r, PK_ONOFF},
        {"sfile", nullptr, PK_TEXT},
        {"pfile", nullptr, PK_TEXT},
        {"wind_dir", &wind_dir, PK_DOUBLE},
        {"stamina_capacity", &stamina_capacity, PK_DOUBLE},
        {"extra_stamina", &extra_stamina, PK_DOUBLE},
        {"back_dash_rate", &back_dash_rate, PK_DOUBLE},
        {"side_dash_rate", &side_dash_rate, PK_DOUBLE},
        {"tackle_dist", &tackle_dist, PK_DOUBLE},
        {"tackle_back_dist", &tackle_back_dist, PK_DOUBLE},
        {"tackle_width", &tackle_width, PK_DOUBLE},
        {"tackle_exponent", &tackle_exponent, PK_DOUBLE},
        {"tackle_cycles", &tackle_cycles, PK_INT},
        {"tackle_power_rate", &tackle_power_rate, PK_DOUBLE},
        {"max_tackle_power", &max_tackle_power, PK_DOUBLE},
        {"max_back_tackle_power", &max_back_tackle_power, PK_DOUBLE},
        {"tackle_rand_factor", &tackle_rand_factor, PK_DOUBLE},
        {"foul_exponent", &foul_exponent, PK_DOUBLE},
        {"foul_detect_probability", &foul_detect_probability, PK_DOUBLE},
        {"foul_cycles", &foul_cycles, PK_INT},
        {"red_card_probability", &red_card_probability, PK_DOUBLE},
        {"", nullptr, 0},
    };
    // Stops the build when rows are added beyond MAX_ROWS, which would otherwise be dropped from
    // the end.
    static_assert(sizeof table / sizeof table[0] <= MAX_ROWS, "MAX_ROWS must hold every row");
    int n = static_cast<int>(sizeof table / sizeof table[0]);
    if (n > size) n = size;  // MAX_ROWS holds them all; the last row ends the table
    for (int i = 0; i < n; ++i) out[i] = table[i];
    // Guarantees the empty name that ends the table even if the copy was cut to size.
    out[n - 1] = option_t{"", nullptr, 0};
    if (!from_server) return;
    // The server's minpower and maxpower are its kick limits; the player's
    // limits are the dash limits, which are narrower.
    for (int i = 0; i < n - 1; ++i) {
        // After renaming, min_dash_power writes the minpower member, while a pair called minpower
        // matches no row and is skipped. The file's table keeps the plain names.
        if (std::strcmp(out[i].name, "minpower") == 0) std::snprintf(out[i].name, sizeof out[i].name, "min_dash_power");
        if (std::strcmp(out[i].name, "maxpower") == 0) std::snprintf(out[i].name, sizeof out[i].name, "max_dash_power");
    }
}

// Works only on members that derive has converted, and only once per derive; a second call would
// divide again. kickable_area, control_radius_width and lcm_step need no undoing because derive
// computes them afresh. The divisor is nonzero because derive leaves slow_down_factor at 1 or
// more.
void ServerParam::underive()
{
    visible_angle /= 0.017453292519943295;
    simulator_step /= slow_down_factor;
    sense_body_step /= slow_down_factor;
    send_vi_step /= slow_down_factor;
    send_step /= slow_down_factor;
    // Needs the unscaled step, so it follows the division above. With a factor of 2, a step of 200
    // becomes 100 again, and 6000 cycles * 100 / 1000 gives back 600 seconds.
    half_time = half_time * simulator_step / 1000;
}

// Checks the raw values, converts them in place and fills base_type. Call it once after reading,
// with the default body in the members: a second call without underive would scale the steps and
// the angle twice, and an own type in force would be copied over the default body.
void ServerParam::derive()
{

    // The steps are divided by (half_time conversion, lcm) and multiplied
    // together; a non-positive value from the file keeps its default.
    keep_positive("simulator_step", simulator_step, 100);
    keep_positive("send_step", send_step, 150);
    keep_positive("recv_step", recv_step, 20);
    keep_positive("sense_body_step", sense_body_step, 100);
    keep_positive("send_vi_step", send_vi_step, 100);
    keep_positive("slow_down_factor", slow_down_factor, 1);
    // Upper bounds come after the positive checks, so each of these values ends between 1 and its
    // limit before it is multiplied.
    keep_at_most("simulator_step", simulator_step, MAX_STEP, 100);
    keep_at_most("send_step", send_step, MAX_STEP, 150);
    keep_at_most("recv_step", recv_step, MAX_STEP, 20);
    keep_at_most("sense_body_step", sense_body_step, MAX_STEP, 100);
    keep_at_most("send_vi_step", send_vi_step, MAX_STEP, 100);
    keep_at_most("slow_down_factor", slow_down_factor, MAX_SLOW_DOWN, 1);
    // Negative half times are let through within the same bound, so only the size is limited here.
    if (half_time > MAX_HALF_TIME || half_time < -MAX_HALF_TIME) {
        std::fprintf(stderr, "Parameter half_time out of range, not %d: using 600\n", half_time);
        half_time = 600;
    }

    // Degrees to radians: the default 90 becomes about 1.5708.
    visible_angle *= 0.017453292519943295;
    // Seconds to cycles: 600 * 1000 / 100 = 6000. It has to use the step before slow_down_factor
    // is applied; with a factor of 2 the scaled step would give 3000 cycles instead.
    half_time = half_time * 1000 / simulator_step;
    kickable_area = kickable_margin + player_size + ball_size;
    control_radius_width = control_radius - player_size;
    // Slowing down stretches these four steps; recv_step is not scaled, and underive leaves it out
    // too.
    simulator_step *= slow_down_factor;
    sense_body_step *= slow_down_factor;
    send_vi_step *= slow_down_factor;
    send_step *= slow_down_factor;
    // The shortest time after which the five steps coincide again. The defaults 100, 150, 20, 100
    // and 100 give 300. It uses the scaled steps, so it must follow the multiplications.
    lcm_step = lcm(simulator_step, lcm(send_step, lcm(recv_step, lcm(sense_body_step, send_vi_step))));

    // Id 0 marks the default body; apply_type copies it into type_id, where learn reads 0 as no
    // own type to restore.
    base_type.id = 0;
    for (const BodyField& f : BODY_FIELDS) base_type.*f.type = this->*f.param;
    // The neutral factor, set here because the parameters have no such value; learn_player_type
    // passes it on to types whose message does not name it.
    base_type.catchable_area_l_stretch = 1.0;
}
