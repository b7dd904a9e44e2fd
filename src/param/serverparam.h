#ifndef PARAM_SERVERPARAM_H
#define PARAM_SERVERPARAM_H

#include "param/paramreader.h"
#include "param/playertype.h"

// The server's physical and rule parameters as the player assumes them:
// built-in defaults, overridden by the parameter file.
class ServerParam : public ParamReader {
public:
    explicit ServerParam(const char* file);
    virtual ~ServerParam() {}
    virtual void getOptions(const char* file);

    double goal_width;
    double inertia_moment;
    double player_size;
    double player_decay;
    double player_rand;
    double player_weight;
    double player_speed_max;
    double player_accel_max;
    double stamina_max;
    double stamina_inc_max;
    double recover_dec_thr;
    double recover_min;
    double recover_dec;
    double effort_dec_thr;
    double effort_min;
    double effort_dec;
    double effort_inc_thr;
    double effort_inc;
    double kick_rand;
    int team_actuator_noise;
    double prand_factor_l;
    double prand_factor_r;
    double kick_rand_factor_l;
    double kick_rand_factor_r;
    double ball_size;
    double ball_decay;
    double ball_rand;
    double ball_weight;
    double ball_speed_max;
    double ball_accel_max;
    double dash_power_rate;
    double kick_power_rate;
    double kickable_margin;
    double control_radius;
    double control_radius_width;
    double maxpower;
    double minpower;
    double maxmoment;
    double minmoment;
    double maxneckmoment;
    double minneckmoment;
    double maxneckang;
    double minneckang;
    double visible_angle;
    double visible_distance;
    double wind_dir;
    double wind_force;
    double wind_rand;
    double kickable_area;
    double catchable_area_l;
    double catchable_area_w;
    double catch_probability;
    int goalie_max_moves;
    double ckick_margin;
    double offside_active_area_size;
    int wind_none;
    int wind_random;
    int port;
    int coach_port;
    int olcoach_port;
    int say_coach_cnt_max;
    int say_coach_msg_size;
    int clang_win_size;
    int clang_define_win;
    int clang_meta_win;
    int clang_advice_win;
    int clang_info_win;
    int clang_mess_delay;
    int clang_mess_per_cycle;
    int half_time;
    int drop_ball_time;
    int simulator_step;
    int send_step;
    int recv_step;
    int sense_body_step;
    int lcm_step;
    int say_msg_size;
    int hear_max;
    int hear_inc;
    int hear_decay;
    int catch_ban_cycle;
    int slow_down_factor;
    int use_offside;
    int forbid_kick_off_offside;
    double offside_kick_margin;
    double audio_cut_dist;
    double quantize_step;
    double quantize_step_l;
    int verbose;
    char log_file[256];
    char record[256];
    int record_version;
    int record_log;
    int record_messages;
    int send_log;
    int log_times;
    char replay[256];
    int coach;
    int coach_w_referee;
    int old_coach_hear;
    int send_vi_step;
    int start_goal_l;
    int start_goal_r;
    int fullstate_l;
    int fullstate_r;

    // Only the server tells these; the defaults leave the models as they
    // are without it.
    double stamina_capacity;  // stamina a half can recover; negative: no limit
    double extra_stamina;     // stamina a dash may overdraw
    double effort_max;        // effort of a rested body
    double back_dash_rate;    // share of a backward dash's power that moves the body
    double side_dash_rate;    // share of a dash at right angles to the body that moves it

    // The tackle and its foul rules (skills/tackle.cpp has the formulas).
    double tackle_dist;             // reach in front of the body
    double tackle_back_dist;        // reach behind it; 0: no tackle backwards
    double tackle_width;            // reach to either side
    double tackle_exponent;         // shape of the reach's edge
    int tackle_cycles;              // cycles a tackle holds the body
    double tackle_power_rate;
    double max_tackle_power;        // push towards the body's front
    double max_back_tackle_power;   // push towards its back
    double tackle_rand_factor;      // push noise, in kick_rand units
    double foul_exponent;           // tackle_exponent of an intentional foul
    double foul_detect_probability; // chance the referee sees a foul
    int foul_cycles;                // cycles a fouled player is held
    double red_card_probability;    // chance a seen foul costs one card more

    // The default body as the parameters describe it, kept while the own
    // type's values replace the body members above.
    PlayerType base_type;
    int type_id;  // the own type whose values are in force, 0 for the default

    // Takes the named pairs of the server's "(server_param ...)" message
    // over the values in force: they override the file. The server's dash
    // limits become the power limits (its kick limits are wider). False when
    // the message is not one.
    bool learn(const char* message);
    // Puts the type's body values in force for every model of the own body.
    void apply_type(const PlayerType& type);

private:
    void set_defaults();
    // Fills the parameter table; from_server takes the server's names for
    // the power limits.
    void fill_table(option_t* table, int size, bool from_server);
    // Conversions and derived values after reading.
    void derive();
    // Undoes derive's conversions, so that new values can be read in.
    void underive();
};

// The one parameter set of the process.
extern ServerParam* sp;

#endif
