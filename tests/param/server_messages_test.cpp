// The parameter messages of the newer protocol versions: the recorded
// messages of a stock server announced version 14, and scripted variants.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "param/playertype.h"
#include "param/serverparam.h"
#include "support/test_params.h"

namespace {

// The lines of the recording that start with "(" + head + " ".
std::vector<std::string> recorded(const char* head)
{
    std::ifstream in(REPO_DIR "/tests/param/data/init-v14.txt");
    std::vector<std::string> out;
    std::string line;
    // The closing blank keeps a longer message word that merely begins with head from matching.
    std::string prefix = std::string("(") + head + " ";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// sp and player_types are globals that the tests change in place. Each test therefore starts from
// the shipped parameter file and an empty type table, and the table is emptied again afterwards so
// that no type reaches a later test.
class ServerMessages : public testing::Test {
protected:
    void SetUp() override
    {
        use_shipped_params();
        player_types.clear();
    }
    void TearDown() override { player_types.clear(); }
};

TEST_F(ServerMessages, RecordedServerParamOverridesTheFileQuietly)
{
    std::vector<std::string> msg = recorded("server_param");
    ASSERT_EQ(msg.size(), 1u);
    // Values the shipped file does not give, or gives otherwise.
    sp->say_msg_size = 256;
    // Set away from 0.94, the value in both the file and the recording, so that only a learned
    // value can pass below.
    sp->ball_decay = 0.5;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sp->learn(msg[0].c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a hundred unknown names, no line

    EXPECT_EQ(sp->say_msg_size, 10);
    EXPECT_DOUBLE_EQ(sp->ball_decay, 0.94);
    EXPECT_DOUBLE_EQ(sp->stamina_capacity, 130600);
    EXPECT_DOUBLE_EQ(sp->extra_stamina, 50);
    EXPECT_EQ(sp->half_time, 3000);  // 300 s of 100 ms cycles
    EXPECT_DOUBLE_EQ(sp->visible_angle, 1.5707963267948966);
    // The dash limits, not the wider kick limits (minpower -100).
    EXPECT_DOUBLE_EQ(sp->minpower, 0);
    EXPECT_DOUBLE_EQ(sp->maxpower, 100);
    // A derived value: kickable margin, player size and ball size, here 1.085.
    EXPECT_DOUBLE_EQ(sp->kickable_area, 0.7 + 0.3 + 0.085);
    EXPECT_EQ(sp->coach, 0);  // a flag sent as 0 stays off
    EXPECT_EQ(sp->lcm_step, 300);
}

TEST_F(ServerMessages, BuiltInTackleValuesAreTheStockServers)
{
    use_default_params();
    // A copy, because learn() writes into *sp itself and the built-in values would be gone.
    const ServerParam built_in = *sp;
    std::vector<std::string> msg = recorded("server_param");
    ASSERT_EQ(msg.size(), 1u);
    ASSERT_TRUE(sp->learn(msg[0].c_str()));
    // Pointers to members let one loop compare the copy with the learned object. The comparison is
    // exact, so a built-in constant has to be the very double the recorded text parses to.
    const double ServerParam::*values[] = {
        &ServerParam::tackle_dist,           &ServerParam::tackle_back_dist,  &ServerParam::tackle_width,
        &ServerParam::tackle_exponent,       &ServerParam::tackle_power_rate, &ServerParam::max_tackle_power,
        &ServerParam::max_back_tackle_power, &ServerParam::tackle_rand_factor, &ServerParam::foul_exponent,
        &ServerParam::foul_detect_probability,
    };
    for (auto m : values) EXPECT_EQ(built_in.*m, sp->*m);
    EXPECT_EQ(built_in.tackle_cycles, sp->tackle_cycles);
    EXPECT_EQ(built_in.foul_cycles, sp->foul_cycles);
}

TEST_F(ServerMessages, TackleParametersAreLearnedAndKeptUsable)
{
    // The recording carries the stock values.
    std::vector<std::string> msg = recorded("server_param");
    ASSERT_EQ(msg.size(), 1u);
    // These are moved off the stock values first, so that the checks below see learning and not
    // what was there before.
    sp->tackle_dist = sp->tackle_width = sp->tackle_exponent = sp->foul_exponent = 0.5;
    sp->tackle_cycles = sp->foul_cycles = 1;
    ASSERT_TRUE(sp->learn(msg[0].c_str()));
    EXPECT_DOUBLE_EQ(sp->tackle_dist, 2);
    EXPECT_DOUBLE_EQ(sp->tackle_back_dist, 0);
    EXPECT_DOUBLE_EQ(sp->tackle_width, 1.25);
    EXPECT_DOUBLE_EQ(sp->tackle_exponent, 6);
    EXPECT_EQ(sp->tackle_cycles, 10);
    EXPECT_DOUBLE_EQ(sp->tackle_power_rate, 0.027);
    EXPECT_DOUBLE_EQ(sp->max_tackle_power, 100);
    EXPECT_DOUBLE_EQ(sp->max_back_tackle_power, 0);
    EXPECT_DOUBLE_EQ(sp->tackle_rand_factor, 2);
    EXPECT_DOUBLE_EQ(sp->foul_exponent, 10);
    EXPECT_DOUBLE_EQ(sp->foul_detect_probability, 0.5);
    EXPECT_EQ(sp->foul_cycles, 5);

    // Other values are taken; values that would divide by zero, raise to
    // nothing or count beyond reason keep the value in force.
    struct Case {
        const char* pair;
        double ServerParam::*member;
        double value;  // after learning
        const char* err;
    } cases[] = {
        {"(tackle_dist 2.5)", &ServerParam::tackle_dist, 2.5, ""},
        {"(tackle_back_dist 0.5)", &ServerParam::tackle_back_dist, 0.5, ""},
        {"(tackle_back_dist -0.5)", &ServerParam::tackle_back_dist, 0, "Bad server_param value: tackle_back_dist -0.5\n"},
        {"(tackle_width 0)", &ServerParam::tackle_width, 1.25, "Bad server_param value: tackle_width 0\n"},
        {"(tackle_exponent 0)", &ServerParam::tackle_exponent, 6, "Bad server_param value: tackle_exponent 0\n"},
        {"(foul_exponent -2)", &ServerParam::foul_exponent, 10, "Bad server_param value: foul_exponent -2\n"},
        {"(foul_detect_probability 1)", &ServerParam::foul_detect_probability, 1, ""},
        {"(foul_detect_probability 1.5)", &ServerParam::foul_detect_probability, 0.5,
         "Bad server_param value: foul_detect_probability 1.5\n"},
        {"(max_back_tackle_power 50)", &ServerParam::max_back_tackle_power, 50, ""},
        {"(tackle_power_rate -1)", &ServerParam::tackle_power_rate, 0.027,
         "Bad server_param value: tackle_power_rate -1\n"},
        {"(red_card_probability 0.25)", &ServerParam::red_card_probability, 0.25, ""},
    };
    for (const Case& c : cases) {
        // The recording is learned again before each case, so the value in force is the stock one.
        // Without it foul_detect_probability would still be 1 from the case before when 1.5 is
        // refused, where 0.5 is expected.
        ASSERT_TRUE(sp->learn(msg[0].c_str()));
        testing::internal::CaptureStderr();
        // learn() returns true even if it refuses the pair; the refusal shows only in the stderr
        // line and in the unchanged field.
        ASSERT_TRUE(sp->learn((std::string("(server_param ") + c.pair + ")").c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.pair;
        EXPECT_DOUBLE_EQ(sp->*c.member, c.value) << c.pair;
    }

    // A second table because these fields are int, and a pointer to an int member does not fit the
    // type above. The cases mark out the range: 0 is taken, -1 and 1001 are refused, and a refused
    // count leaves the recorded 10 or 5.
    struct Count {
        const char* pair;
        int ServerParam::*member;
        int value;
        const char* err;
    } counts[] = {
        {"(tackle_cycles 5)", &ServerParam::tackle_cycles, 5, ""},
        {"(tackle_cycles -1)", &ServerParam::tackle_cycles, 10, "Bad server_param value: tackle_cycles -1\n"},
        {"(tackle_cycles 2000000000)", &ServerParam::tackle_cycles, 10,
         "Bad server_param value: tackle_cycles 2000000000\n"},
        {"(foul_cycles 0)", &ServerParam::foul_cycles, 0, ""},
        {"(foul_cycles 1001)", &ServerParam::foul_cycles, 5, "Bad server_param value: foul_cycles 1001\n"},
    };
    for (const Count& c : counts) {
        ASSERT_TRUE(sp->learn(msg[0].c_str()));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(sp->learn((std::string("(server_param ") + c.pair + ")").c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.pair;
        EXPECT_EQ(sp->*c.member, c.value) << c.pair;
    }
}

TEST_F(ServerMessages, LearningTwiceGivesTheSameConvertedValues)
{
    // Three values are converted on the way in. 90 degrees become half of pi; the step of 100 ms
    // is stretched by the factor 2 to 200; the half of 300 s is counted in unstretched steps,
    // 300000 / 100 = 3000.
    const char msg[] = "(server_param (half_time 300)(visible_angle 90)(simulator_step 100)(slow_down_factor 2))";
    ASSERT_TRUE(sp->learn(msg));
    // The second pass must start from the sent numbers and not from the converted ones: doubling
    // the stored 200 again would give 400, and a half counted in steps of 200 would be 1500
    // cycles.
    ASSERT_TRUE(sp->learn(msg));
    EXPECT_EQ(sp->half_time, 3000);
    EXPECT_EQ(sp->simulator_step, 200);
    EXPECT_DOUBLE_EQ(sp->visible_angle, 1.5707963267948966);
}

TEST_F(ServerMessages, MalformedPairsAreSkippedWithALine)
{
    struct Case {
        const char* msg;
        double ball_decay;  // after learning, from 0.94 in the file
        const char* err;
    };
    // A known name's pair is refused when its value is missing, not a number, followed by a second
    // one, nested, or cut off before the closing parenthesis; the line repeats the name and the
    // first plain word behind it, if there is one. Unknown names, stray words and empty pairs pass
    // without a line, and reading goes on behind them. Parentheses inside quotes belong to the
    // text and do not end the pair.
    const Case cases[] = {
        {"(server_param (ball_decay 0.5))", 0.5, ""},
        {"(server_param (ball_decay))", 0.94, "Bad server_param value: ball_decay \n"},
        {"(server_param (ball_decay abc)(ball_size 0.1))", 0.94, "Bad server_param value: ball_decay abc\n"},
        {"(server_param (ball_decay 0.5 0.6))", 0.94, "Bad server_param value: ball_decay 0.5\n"},
        {"(server_param (ball_decay (0.5)))", 0.94, "Bad server_param value: ball_decay \n"},
        {"(server_param (ball_decay 0.5", 0.94, "Bad server_param value: ball_decay 0.5\n"},
        {"(server_param (ball_decay nan))", 0.94, "Bad server_param value: ball_decay nan\n"},
        {"(server_param (no_such_name 1)(no_such_word)(ball_decay 0.5))", 0.5, ""},
        // Values the models cannot use keep the value in force.
        {"(server_param (ball_decay 1.5))", 0.94, "Bad server_param value: ball_decay 1.5\n"},
        {"(server_param (ball_decay -0.1)(kickable_margin 0))", 0.94,
         "Bad server_param value: ball_decay -0.1\nBad server_param value: kickable_margin 0\n"},
        {"(server_param junk (ball_decay 0.5))", 0.5, ""},
        {"(server_param ()(ball_decay 0.5))", 0.5, ""},
        {"(server_param (landmark_file \"a (b) c\")(ball_decay 0.5))", 0.5, ""},
    };
    for (const Case& c : cases) {
        // Back to the file's 0.94 for each case; a 0.5 taken by an earlier one would otherwise
        // stay in force and break the next refusal.
        use_shipped_params();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(sp->learn(c.msg)) << c.msg;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.msg;
        EXPECT_DOUBLE_EQ(sp->ball_decay, c.ball_decay) << c.msg;
    }
    // A message with another head is turned down with false, unlike a bad value, which still gives
    // true.
    EXPECT_FALSE(sp->learn("(player_param (ball_decay 0.5))"));
    EXPECT_DOUBLE_EQ(sp->ball_decay, 0.5);
}

TEST_F(ServerMessages, TextValuesLoseTheirQuotesAndStayInTheirBuffer)
{
    // 400 characters do not fit: the first 255 are kept, which leaves room for the NUL. The second
    // value shows that a blank inside quotes is part of the text.
    std::string longer(400, 'x');
    ASSERT_TRUE(sp->learn(("(server_param (log_file \"" + longer + "\")(replay \"a b\"))").c_str()));
    EXPECT_EQ(std::string(sp->log_file), longer.substr(0, 255));
    EXPECT_EQ(std::string(sp->replay), "a b");
}

TEST_F(ServerMessages, RecordedPlayerParamAndTypes)
{
    std::vector<std::string> param = recorded("player_param");
    ASSERT_EQ(param.size(), 1u);
    EXPECT_TRUE(player_types.learn_player_param(param[0].c_str()));
    EXPECT_EQ(player_types.player_types, 18);
    EXPECT_EQ(player_types.pt_max, 1);
    EXPECT_EQ(player_types.subs_max, 3);
    EXPECT_EQ(player_types.allow_mult_default_type, 0);

    std::vector<std::string> types = recorded("player_type");
    ASSERT_EQ(types.size(), 18u);
    testing::internal::CaptureStderr();
    for (const std::string& t : types) EXPECT_TRUE(player_types.learn_player_type(t.c_str())) << t;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The recorded ids run from 0 to 17, so 18 is the first unknown one, and find() answers it
    // with a null pointer.
    for (int id = 0; id < 18; ++id) EXPECT_NE(player_types.find(id), nullptr) << id;
    EXPECT_EQ(player_types.find(18), nullptr);

    // The recording's type 1.
    const PlayerType* t = player_types.find(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, 1);
    EXPECT_DOUBLE_EQ(t->player_decay, 0.320581);
    EXPECT_DOUBLE_EQ(t->inertia_moment, 3.01453);
    EXPECT_DOUBLE_EQ(t->dash_power_rate, 0.00645762);
    EXPECT_DOUBLE_EQ(t->kickable_margin, 0.759787);
    EXPECT_DOUBLE_EQ(t->extra_stamina, 68.7761);
    EXPECT_DOUBLE_EQ(t->effort_max, 0.924896);
    EXPECT_DOUBLE_EQ(t->kick_power_rate, 0.027);
    EXPECT_DOUBLE_EQ(t->catchable_area_l_stretch, 1.27885);
    // Type 0 is the default body the server parameters describe.
    const PlayerType* zero = player_types.find(0);
    ASSERT_NE(zero, nullptr);
    // The recorded type 0 has to agree with the body taken from the shipped file, since no
    // server_param message is learned in this test.
    EXPECT_DOUBLE_EQ(zero->player_decay, sp->base_type.player_decay);
    EXPECT_DOUBLE_EQ(zero->dash_power_rate, sp->base_type.dash_power_rate);
}

TEST_F(ServerMessages, PlayerTypeTable)
{
    struct Case {
        const char* msg;
        bool taken;
        int id;
        double decay;  // of the stored type
        const char* err;
    };
    // A bad single value is reported and skipped, and the type is stored with the default body's
    // value, here a player_decay of 0.4. An id outside 0 to 31, or values that cannot be used,
    // such as effort_min 0.9 above effort_max 0.8, refuse the whole type. With id 2.5 both happen:
    // the value is skipped, the id stays at -1, and two lines come out.
    const Case cases[] = {
        {"(player_type (id 3)(player_decay 0.45)(kickable_margin 0.8))", true, 3, 0.45, ""},
        {"(player_type (id 4)(player_decay 0.45)(unum_far_length 20)(some_new_name 7))", true, 4, 0.45, ""},
        // A missing value keeps the default body's.
        {"(player_type (id 5)(player_decay))", true, 5, 0.4, "Bad player_type value: player_decay \n"},
        {"(player_type (id 6)(player_decay x))", true, 6, 0.4, "Bad player_type value: player_decay x\n"},
        {"(player_type (id 31)(player_decay 0.45))", true, 31, 0.45, ""},
        {"(player_type (id 32)(player_decay 0.45))", false, 32, 0, "Bad player_type id: 32\n"},
        {"(player_type (id -1)(player_decay 0.45))", false, -1, 0, "Bad player_type id: -1\n"},
        {"(player_type (player_decay 0.45))", false, -1, 0, "Bad player_type id: -1\n"},
        {"(player_type (id 2.5))", false, -1, 0, "Bad player_type value: id 2.5\nBad player_type id: -1\n"},
        // Values the models divide by or decay with must be usable.
        {"(player_type (id 7)(kickable_margin 0))", false, 7, 0, "Bad player_type values: id 7\n"},
        {"(player_type (id 8)(player_decay 1))", false, 8, 0, "Bad player_type values: id 8\n"},
        {"(player_type (id 9)(effort_min 0.9)(effort_max 0.8))", false, 9, 0, "Bad player_type values: id 9\n"},
    };
    for (const Case& c : cases) {
        player_types.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(player_types.learn_player_type(c.msg), c.taken) << c.msg;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.msg;
        // Also asked with -1 and 32, which find() has to answer with a null pointer instead of
        // reaching outside the table.
        const PlayerType* t = player_types.find(c.id);
        if (!c.taken) {
            EXPECT_EQ(t, nullptr) << c.msg;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.msg;
        EXPECT_DOUBLE_EQ(t->player_decay, c.decay) << c.msg;
        EXPECT_DOUBLE_EQ(t->stamina_inc_max, 45) << c.msg;  // not in any message: the default's
    }
}

TEST_F(ServerMessages, OwnTypeReplacesTheBodyAndServerParamKeepsIt)
{
    ASSERT_TRUE(player_types.learn_player_type(
        "(player_type (id 2)(player_speed_max 1.05)(stamina_inc_max 40)(player_decay 0.45)(inertia_moment 6)"
        "(dash_power_rate 0.0055)(player_size 0.3)(kickable_margin 0.8)(kick_rand 0.2)(extra_stamina 80)"
        "(effort_max 0.9)(effort_min 0.5)(kick_power_rate 0.027))"));
    // Makes a stored type the player's own body: type_id and the body values in *sp change, while
    // base_type keeps the default body. The pointer is used unchecked, which holds because the
    // type was asserted as taken just before.
    sp->apply_type(*player_types.find(2));
    EXPECT_EQ(sp->type_id, 2);
    EXPECT_DOUBLE_EQ(sp->player_decay, 0.45);
    // Worked out anew from the type's margin and size and the ball's size: 1.185.
    EXPECT_DOUBLE_EQ(sp->kickable_area, 0.8 + 0.3 + 0.085);
    EXPECT_DOUBLE_EQ(sp->effort_max, 0.9);
    EXPECT_DOUBLE_EQ(sp->base_type.player_decay, 0.4);  // the default body stays known

    // Server parameters told later change the default body, not the own.
    ASSERT_TRUE(sp->learn("(server_param (player_decay 0.42)(ball_size 0.1))"));
    EXPECT_DOUBLE_EQ(sp->base_type.player_decay, 0.42);
    EXPECT_DOUBLE_EQ(sp->player_decay, 0.45);
    // The ball size belongs to no body, so it does take effect and the reach grows from 1.185 to
    // 1.2, while the new player_decay of 0.42 went to base_type alone.
    EXPECT_DOUBLE_EQ(sp->kickable_area, 0.8 + 0.3 + 0.1);
}

}  // namespace
