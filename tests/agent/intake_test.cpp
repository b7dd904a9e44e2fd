// Start-up options and the intake of init, body-sense, aural and visual
// messages, on an agent fed in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "param/serverparam.h"
#include "peer/test_agent.h"

using peer::TestAgent;

namespace {

// The agent lives on the heap because its effector keeps pointers to the agent's own link and
// world; moving the object itself would leave them pointing at the old place. EXPECT is used since
// ASSERT needs a function that returns void.
std::unique_ptr<TestAgent> started(const char* init = "(init l 3 before_kick_off)", std::vector<std::string> opts = {})
{
    auto a = std::make_unique<TestAgent>();
    EXPECT_TRUE(a->start(init, opts));
    return a;
}

// ---------------------------------------------------------------------------
// Options

TEST(Options, DefaultsAndEachOption)
{
    TestAgent a;
    ASSERT_TRUE(a.start());
    EXPECT_STREQ(a.host, "localhost");
    EXPECT_EQ(a.port, 6000);
    EXPECT_DOUBLE_EQ(a.version, 6.07);
    EXPECT_STREQ(a.team_name, "brisel");
    EXPECT_FALSE(a.goalie);
    EXPECT_EQ(a.role, 3);  // no -z: the uniform number

    TestAgent b;
    // -v 6.5 is cut to 6.0 while the default 6.07 stays as it is, "-q" and "extra" are passed
    // over, and the role given with -z outranks the uniform number 4.
    ASSERT_TRUE(b.start("(init r 4 play_on)",
                        {"-h", "10.0.0.7", "-p", "6123", "-v", "6.5", "-t", "x", "-t", "abc", "-g", "-z", "7", "-q",
                         "extra"}));
    EXPECT_STREQ(b.host, "10.0.0.7");
    EXPECT_EQ(b.port, 6123);
    EXPECT_DOUBLE_EQ(b.version, 6.0);  // a whole number
    EXPECT_STREQ(b.team_name, "abc");  // the last one wins
    EXPECT_TRUE(b.goalie);
    EXPECT_EQ(b.role, 7);  // kept whatever the uniform number
    EXPECT_STREQ(b.config_file, "/dev/null");

    TestAgent c;
    // Zero counts as no role given, so the uniform number 9 is used; 12 and -1 are refused further
    // down.
    ASSERT_TRUE(c.start("(init l 9 play_on)", {"-z", "0"}));
    EXPECT_EQ(c.role, 9);
}

TEST(Options, InitCommandText)
{
    struct Case {
        std::vector<std::string> opts;
        const char* text;
    } cases[] = {
        {{}, "(init brisel (version 6.070000))"},
        {{"-g", "-t", "abc", "-v", "5"}, "(init abc (version 5.000000) (goalie))"},
        {{"-v", "6.5"}, "(init brisel (version 6.000000))"},
    };
    for (const Case& c : cases) {
        TestAgent a;
        ASSERT_TRUE(a.start("(init l 2 play_on)", c.opts));
        char buf[4096];
        // The version is printed with six decimals, and the goalie mark follows it wherever -g
        // stood among the options.
        a.init_command(buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(Options, TeamNameMustFitTheWorldModel)
{
    std::string longest(MAX_TEAM_NAME, 'n');
    TestAgent a;
    ASSERT_TRUE(a.start("(init l 2 play_on)", {"-t", longest}));
    // The world model keeps the name within quotes, so a name of 29 characters takes 31 there, and
    // its end mark one more.
    EXPECT_EQ(std::string(a.world.team_name), "\"" + longest + "\"");

    std::string too_long(MAX_TEAM_NAME + 1, 'n');
    TestAgent b;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(b.start("(init l 2 play_on)", {"-t", too_long}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Team name too long (at most 29 characters): " + too_long + "\n");
}

TEST(Options, ValuesThatCannotBeUsedAreRefusedWithOneLine)
{
    struct Case {
        std::vector<std::string> opts;
        const char* line;
    } cases[] = {
        {{"-z", "12"}, "Bad role: 12 (a number from 1 to 11)\n"},
        {{"-z", "-1"}, "Bad role: -1 (a number from 1 to 11)\n"},
        {{"-z", "3x"}, "Bad role: 3x (a number from 1 to 11)\n"},
        {{"-p", "0"}, "Bad port: 0 (a number from 1 to 65535)\n"},
        {{"-p", "65536"}, "Bad port: 65536 (a number from 1 to 65535)\n"},
        {{"-p", ""}, "Bad port:  (a number from 1 to 65535)\n"},
        {{"-p", "99999999999999999999"}, "Bad port: 99999999999999999999 (a number from 1 to 65535)\n"},
        {{"-v", "abc"}, "Bad version: abc (a number)\n"},
        {{"-v", "nan"}, "Bad version: nan (a number)\n"},
        {{"-t", ""}, "Empty team name\n"},
    };
    // Each list gets a fresh agent, and the captured text must be exactly the one line. Some of
    // the values are ones a number parser takes in part or whole: "3x" has text left over, "nan"
    // is a floating-point value to strtod, and twenty nines do not fit in 64 bits.
    for (const Case& c : cases) {
        TestAgent a;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(a.start("(init l 2 play_on)", c.opts)) << c.line;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
    // The limits themselves are taken.
    TestAgent b;
    ASSERT_TRUE(b.start("(init l 2 play_on)", {"-p", "65535", "-z", "11", "-v", "19"}));
    EXPECT_EQ(b.port, 65535);
    EXPECT_EQ(b.role, 11);
    EXPECT_DOUBLE_EQ(b.version, 19.0);
}

// ---------------------------------------------------------------------------
// Init reply

TEST(InitReply, SetsSideNumberModeAndScores)
{
    struct Case {
        const char* reply;
        Side side;
        int unum;
        int mode;
        // The number at the end of a goal word is the total of the side it names, and our own side
        // decides whose score that is: goal_r_2 is 0 : 2 for a left team and 2 : 0 for a right
        // one. The other score starts at 0.
        int our, their;
    } cases[] = {
        {"(init r 7 before_kick_off)", RIGHT, 7, PM_BeforeKickOff, 0, 0},
        {"(init l 3 goal_r_2)", LEFT, 3, PM_Goal_R, 0, 2},
        {"(init r 3 goal_r_2)", RIGHT, 3, PM_Goal_R, 2, 0},
        {"(init l 11 goal_l_4)", LEFT, 11, PM_Goal_L, 4, 0},
        {"(init l 1 play_on)", LEFT, 1, PM_PlayOn, 0, 0},
        {"(init r 5 time_over)", RIGHT, 5, PM_TimeOver, 0, 0},
    };
    for (const Case& c : cases) {
        auto a = started(c.reply);
        EXPECT_EQ(a->side, c.side) << c.reply;
        EXPECT_EQ(a->unum, c.unum) << c.reply;
        EXPECT_EQ(a->world.side, c.side) << c.reply;
        EXPECT_EQ(a->world.unum, c.unum) << c.reply;
        EXPECT_EQ(a->world.play_mode, c.mode) << c.reply;
        EXPECT_EQ(a->world.our_score, c.our) << c.reply;
        EXPECT_EQ(a->world.their_score, c.their) << c.reply;
        EXPECT_STREQ(a->world.team_name, "\"brisel\"");
        EXPECT_EQ(a->effector.net, &a->net);
        EXPECT_EQ(a->effector.wm, &a->world);
        EXPECT_EQ(a->effector.type, CMD_NONE);
        EXPECT_EQ(a->sb_since_see, 5);
        EXPECT_EQ(a->prev_sb_since_see, 5);
        EXPECT_FALSE(a->synced);
    }
}

TEST(InitReply, WrongSideOrNumberEndsTheProcess)
{
    struct Case {
        const char* reply;
        const char* line;
    } cases[] = {
        {"(init x 3 play_on)", "illigal side : x\n"},
        {"(init l 12 play_on)", "illigal unum : 12\n"},
        {"(init r 0 play_on)", "illigal unum : 0\n"},
        {"(init l -3 play_on)", "illigal unum : -3\n"},
        {"(init l)", "illigal unum : 0\n"},
    };
    for (const Case& c : cases) {
        TestAgent a;
        testing::internal::CaptureStderr();
        // start() reports a bad reply by returning false, which lets the cases run in this
        // process; receive_init() is tried on its own at the end, because it ends the process.
        EXPECT_FALSE(a.start(c.reply));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(a.effector.net, nullptr);  // nothing was set up
    }
    char side[] = "(init x 3 play_on)";
    char number[] = "(init l 12 play_on)";
    TestAgent a;
    // EXPECT_EXIT runs the call in a child process, so its exit does not end the test program, and
    // matches the pattern against the child's stderr. The exit code is 0 even for a refused reply.
    EXPECT_EXIT(a.receive_init(side), testing::ExitedWithCode(0), "illigal side : x");
    EXPECT_EXIT(a.receive_init(number), testing::ExitedWithCode(0), "illigal unum : 12");
}

TEST(InitReply, OversizedPlayModeItemIsCutAndUnknown)
{
    std::string reply = "(init l 2 " + std::string(3000, 'z') + ")";
    // The capture must begin before started(), since the unknown word is echoed while the reply is
    // read. Of the 3000 letters 63 are kept, and the number before them is still taken.
    testing::internal::CaptureStdout();
    auto a = started(reply.c_str());
    std::string echoed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->unum, 2);
    EXPECT_EQ(a->world.play_mode, PM_Unknown);
    EXPECT_EQ(echoed, std::string(63, 'z') + "\n");
}

// ---------------------------------------------------------------------------
// Referee

TEST(Referee, EveryWordGivesItsPlayMode)
{
    struct Case {
        const char* word;
        // The modes are written as plain numbers, so a change in the order of the enum shows here
        // as well. A foul by one side gives the free kick to the other: foul_l leads to 9, the
        // same as free_kick_r.
        int mode;
    } cases[] = {
        {"half_time", 1}, {"time_extended", 1}, {"before_kick_off", 1}, {"time_up_without_a_team", 2},
        {"time_up", 2}, {"time_over", 2}, {"play_on", 3}, {"kick_off_l", 4}, {"kick_off_r", 5},
        {"kick_in_l", 6}, {"kick_in_r", 7}, {"foul_l", 9}, {"foul_r", 8}, {"goalie_catch_ball_l", 8},
        {"goalie_catch_ball_r", 9}, {"free_kick_l", 8}, {"free_kick_r", 9}, {"corner_kick_l", 10},
        {"corner_kick_r", 11}, {"goal_kick_l", 12}, {"goal_kick_r", 13}, {"drop_ball", 16},
        {"offside_l", 17}, {"offside_r", 18},
        // Restarts of newer servers.
        {"indirect_free_kick_l", 8}, {"indirect_free_kick_r", 9},
        // A fault waits, the ball held, for the other side's free kick.
        {"foul_charge_l", 18}, {"foul_push_l", 18}, {"back_pass_l", 18}, {"free_kick_fault_l", 18},
        {"catch_fault_l", 18}, {"illegal_defense_l", 18},
        {"foul_charge_r", 17}, {"foul_push_r", 17}, {"back_pass_r", 17}, {"free_kick_fault_r", 17},
        {"catch_fault_r", 17}, {"illegal_defense_r", 17},
    };
    auto a = started();
    for (const Case& c : cases) {
        // Cleared first, because neighbours in the table share a mode: if time_up were ignored,
        // the 2 left by the word before it would pass the check.
        a->world.play_mode = PM_Unknown;
        testing::internal::CaptureStdout();
        a->feed(std::string("(hear 120 referee ") + c.word + ")");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.word;
        EXPECT_EQ(a->world.play_mode, c.mode) << c.word;
    }
    EXPECT_TRUE(a->heard.empty());
    EXPECT_EQ(a->world.our_score, 0);
    EXPECT_EQ(a->world.their_score, 0);
}

TEST(Referee, UnknownWordsAreEchoedAndGiveUnknown)
{
    // Words must match as a whole: play_on with a letter missing or a character more is unknown. A
    // card without side and number is unknown too, while yellow_card_r_11 in the next test is
    // recognised.
    const char* words[] = {"Error", "play_o", "play_on_", "penalty_kick_l", "yellow_card"};
    auto a = started();
    for (const char* w : words) {
        a->world.play_mode = PM_PlayOn;
        testing::internal::CaptureStdout();
        a->feed(std::string("(hear 3000 referee ") + w + ")");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(a->world.play_mode, PM_Unknown) << w;
        EXPECT_EQ(out, std::string(w) + "\n");
    }
}

TEST(Referee, ACardLeavesTheFoulsWait)
{
    // The server calls the foul, then shows the card: the wait for the free
    // kick goes on, and the players act in it.
    struct Case {
        const char* foul;
        const char* card;
        int mode;
    } cases[] = {
        {"foul_charge_r", "yellow_card_r_11", PM_Offside_L},
        {"foul_push_l", "red_card_l_4", PM_Offside_R},
        {"foul_charge_l", "yellow_card_l_2", PM_Offside_R},
    };
    auto a = started();
    for (const Case& c : cases) {
        a->world.play_mode = PM_PlayOn;
        testing::internal::CaptureStdout();
        a->feed(std::string("(hear 144 referee ") + c.foul + ")");
        // The card comes in the same cycle as the foul and must neither change the mode nor be
        // echoed. Treated as an unknown word, it would replace the foul's mode by PM_Unknown and
        // the wait would be lost.
        a->feed(std::string("(hear 144 referee ") + c.card + ")");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.card;
        EXPECT_EQ(a->world.play_mode, c.mode) << c.card;
    }
}

TEST(Referee, GoalsSetOnlyTheScorersScoreOnEitherSide)
{
    struct Case {
        const char* init;
        const char* msg;
        int mode;
        int our, their;  // starting from 3 : 5
    } cases[] = {
        {"(init l 3 play_on)", "(hear 120 referee goal_l_4)", PM_Goal_L, 4, 5},
        {"(init l 3 play_on)", "(hear 120 referee goal_r_6)", PM_Goal_R, 3, 6},
        {"(init r 3 play_on)", "(hear 120 referee goal_l_6)", PM_Goal_L, 3, 6},
        {"(init r 3 play_on)", "(hear 120 referee goal_r_4)", PM_Goal_R, 4, 5},
        {"(init l 3 play_on)", "(hear 120 referee goal_l)", PM_Goal_L, 3, 5},
        {"(init l 3 play_on)", "(hear 120 referee goal_l_x)", PM_Goal_L, 3, 5},
    };
    for (const Case& c : cases) {
        auto a = started(c.init);
        // Starting from 3 : 5 shows that the number in the word is a total, not something to add:
        // goal_l_4 gives a left team 4 : 5. Without a number, or with one that does not read, the
        // mode changes but both scores stand.
        a->world.our_score = 3;
        a->world.their_score = 5;
        a->feed(c.msg);
        EXPECT_EQ(a->world.play_mode, c.mode) << c.msg;
        EXPECT_EQ(a->world.our_score, c.our) << c.msg;
        EXPECT_EQ(a->world.their_score, c.their) << c.msg;
    }
}

TEST(Hear, SendersGoWhereTheyBelong)
{
    auto a = started();
    a->world.play_mode = PM_PlayOn;
    a->feed("(hear 5 say hello)");
    a->feed("(hear 5 -30 brisel ws . A-du-64 )");
    a->feed("(hear 6 self brisel ps 2 -3.1 4.0)");
    a->feed("(hear 7 referee kick_in_l)");
    a->feed("(hear x referee kick_off_r)");  // no time: not a message
    // The two messages kept are stored whole, brackets included: one has a direction as its
    // sender, the other "self". The sender "say" is dropped, and the referee's word goes to the
    // play mode instead.
    ASSERT_EQ(a->heard.size(), 2u);
    EXPECT_EQ(a->heard[0], "(hear 5 -30 brisel ws . A-du-64 )");
    EXPECT_EQ(a->heard[1], "(hear 6 self brisel ps 2 -3.1 4.0)");
    EXPECT_EQ(a->world.play_mode, PM_KickIn_L);
}

// ---------------------------------------------------------------------------
// Body sense

TEST(SenseBody, FirstCycleOfAPeriodRestsTheBodyThenTakesTheValues)
{
    auto a = started();
    // Values well below full make the rest visible. Recovery has no number in the message, so its
    // 1.0 comes from the rest, while stamina 1000 and effort 0.8 must be written after the rest or
    // it would overwrite them.
    a->world.stamina = 5;
    a->world.effort = 0.5;
    a->world.recovery = 0.5;
    a->feed("(sense_body 3001 (view_mode high wide) (stamina 1000 0.8) (speed 0.5 10))");
    EXPECT_EQ(a->world.time, 3001);
    EXPECT_DOUBLE_EQ(a->world.stamina, 1000);
    EXPECT_DOUBLE_EQ(a->world.effort, 0.8);
    EXPECT_DOUBLE_EQ(a->world.recovery, 1.0);
    EXPECT_EQ(a->world.view_width, WIDE);
    EXPECT_EQ(a->sense_count, 1);
    EXPECT_EQ(a->sb_since_see, 6);

    // The velocity is what the body model makes of the sensed speed.
    auto b = started();
    b->feed("(sense_body 3001 (view_mode high wide) (stamina 1000 0.8))");
    // b goes through the same step without a speed item, so setting the speed by hand afterwards
    // must give the velocity that a's message gave.
    b->world.self.set_sensed_vel(0.5, 10);
    EXPECT_DOUBLE_EQ(a->world.self.vel.x, b->world.self.vel.x);
    EXPECT_DOUBLE_EQ(a->world.self.vel.y, b->world.self.vel.y);
}

TEST(SenseBody, RestOnlyAtPeriodStarts)
{
    struct Case {
        int time;
        // Periods last 3000 cycles and begin at 1, so the rest falls on times that leave 1 when
        // divided by 3000: 3001 and 6001 do, while 3000 leaves 0 and 6002 leaves 2.
        bool rested;
    } cases[] = {{1, true}, {3001, true}, {6001, true}, {2, false}, {3000, false}, {6002, false}};
    for (const Case& c : cases) {
        auto a = started();
        a->world.recovery = 0.5;
        a->feed("(sense_body " + std::to_string(c.time) + " (view_mode high normal))");
        EXPECT_EQ(a->world.time, c.time);
        EXPECT_DOUBLE_EQ(a->world.recovery, c.rested ? 1.0 : 0.5) << c.time;
        if (c.rested) {
            EXPECT_DOUBLE_EQ(a->world.stamina, sp->stamina_max);
        }
    }
}

TEST(SenseBody, ViewModesAndBadItemsLeaveValuesAlone)
{
    auto a = started();
    struct Case {
        const char* item;
        ViewWidth width;
    } modes[] = {
        {"(view_mode high narrow)", NARROW}, {"(view_mode high normal)", NORMAL}, {"(view_mode high wide)", WIDE}};
    for (const Case& c : modes) {
        a->feed(std::string("(sense_body 5 ") + c.item + ")");
        EXPECT_EQ(a->world.view_width, c.width);
    }

    a->world.stamina = 1234;
    a->world.effort = 0.7;
    testing::internal::CaptureStderr();
    // The quality "low" makes the view item unknown, so the width stays WIDE from the loop before.
    // The stamina items fail for text, for nan and for a missing second number, and stamina_x is
    // another word. They are passed over silently: the captured text holds just the view_mode
    // complaint.
    a->feed("(sense_body 5 (view_mode low normal) (stamina abc 1) (stamina nan 1) (stamina 5) (speed 1) "
            "(stamina_x 9 9) (neck 1))");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown view_mode - low normal)");
    EXPECT_EQ(a->world.view_width, WIDE);
    EXPECT_DOUBLE_EQ(a->world.stamina, 1234);
    EXPECT_DOUBLE_EQ(a->world.effort, 0.7);
}

TEST(SenseBody, TackleAndFoulCountersOfTheNewerForm)
{
    auto a = started("(init l 3 play_on)", {"-v", "14"});
    // As a stock server sends it to a player of version 14.
    a->feed("(sense_body 7 (view_mode high normal) (stamina 8000 1 130600) (speed 0 0) (head_angle 0) (kick 0) "
            "(dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0) (arm (movable 0) "
            "(expires 5) (target 0 0) (count 0)) (focus (target none) (count 0)) (tackle (expires 9) (count 2)) "
            "(collision none) (foul (charged 4) (card yellow)))");
    // The arm item, which comes before the tackle, has an expires 5 and a count 0 of its own.
    // Taking the first "(expires" in the message would give 5 instead of 9.
    EXPECT_EQ(a->world.tackle_expires, 9);
    EXPECT_EQ(a->world.tackle_count, 2);
    EXPECT_EQ(a->world.foul_charged, 4);
    EXPECT_EQ(a->world.card, CARD_YELLOW);
    EXPECT_TRUE(a->world.body_frozen());

    // Items that do not read leave the counts as the step left them (one
    // less); none of them is taken in part.
    const char* bad[] = {
        "(tackle (expires -1) (count 3))",
        "(tackle (expires 99999999999999999999) (count 3))",
        "(tackle (expires 1000001) (count 3))",
        "(tackle (expires 3x) (count 3))",
        "(tackle (expires 3) (count 3) (extra 1))",
        "(tackle (count 3) (expires 3))",
        "(tackle (expires 3))",
        "(tackle (expires) (count 3))",
        "(tackle)",
        "(foul (charged 3) (card blue))",
        "(foul (charged 3))",
        "(foul (charged -3) (card red))",
        "(foul (card red) (charged 3))",
    };
    int t = 7;
    for (const char* item : bad) {
        a->world.tackle_expires = 9;
        a->world.tackle_count = 2;
        a->world.foul_charged = 4;
        a->world.card = CARD_YELLOW;
        // The time goes up with each item because the two waits lose one per step: 9 becomes 8 and
        // 4 becomes 3. The tackle count and the card have no countdown, so they must come out as
        // they were set.
        a->feed("(sense_body " + std::to_string(++t) + " (view_mode high normal) " + item + ")");
        EXPECT_EQ(a->world.tackle_expires, 8) << item;
        EXPECT_EQ(a->world.tackle_count, 2) << item;
        EXPECT_EQ(a->world.foul_charged, 3) << item;
        EXPECT_EQ(a->world.card, CARD_YELLOW) << item;
    }

    // Zero is a valid count, unlike the -1 refused above. With both waits at zero the body is free
    // again, even with a red card.
    a->feed("(sense_body 30 (view_mode high normal) (tackle (expires 0) (count 3)) (foul (charged 0) (card red)))");
    EXPECT_EQ(a->world.tackle_expires, 0);
    EXPECT_EQ(a->world.tackle_count, 3);
    EXPECT_EQ(a->world.card, CARD_RED);
    EXPECT_FALSE(a->world.body_frozen());
}

// The ball touched the body in the step (the body sense says so) while the
// step's prediction had it pass by: it is put at the body's edge, turned
// back at a tenth of its speed. Without the word the prediction stands.
TEST(SenseBody, ABallThatTouchedTheBodyBouncesBack)
{
    // Builds the same scene for each run, so that the runs differ just in the collision item. The
    // ball moves along y = 2 past a body at the origin.
    auto fed = [](const char* collision) {
        auto a = started("(init l 3 play_on)", {"-v", "14"});
        a->world.self.pos = Vector(0, 0);
        a->world.self.vel = Vector(0, 0);
        a->world.self.angle_body = 0;
        // Passing the body by, well beside it.
        a->world.ball.pos = Vector(-1.0, 2.0);
        a->world.ball.pos_err = Vector(0.1, 0.1);
        a->world.ball.vel = Vector(1.0, 0);
        a->world.ball.vel_err = Vector(0.1, 0.1);
        a->feed(std::string("(sense_body 7 (view_mode high normal) (speed 0 0) ") + collision + ")");
        return a;
    };
    auto predicted = fed("(collision none)");
    const Ball& p = predicted->world.ball;
    // Makes sure that the predicted ball is clear of the body; otherwise the distance checked
    // below could come from the prediction rather than from the bounce.
    ASSERT_GT(vec_length(p.pos - predicted->world.self.pos), sp->player_size + sp->ball_size);
    struct Case {
        const char* collision;
        bool bounced;
    } cases[] = {{"(collision (ball))", true}, {"(collision (player) (ball))", true}, {"(collision (player))", false}};
    for (const Case& c : cases) {
        auto a = fed(c.collision);
        const Ball& b = a->world.ball;
        if (c.bounced) {
            EXPECT_NEAR(vec_length(b.pos - a->world.self.pos), sp->player_size + sp->ball_size, 1e-9) << c.collision;
            // p is read after the step, so the tenth is taken of the velocity the step leaves: a
            // predicted 0.94 comes back as -0.094.
            EXPECT_NEAR(b.vel.x, -0.1 * p.vel.x, 1e-9) << c.collision;
            EXPECT_NEAR(b.vel.y, -0.1 * p.vel.y, 1e-9) << c.collision;
        } else {
            EXPECT_NEAR(vec_length(b.pos - p.pos), 0, 1e-9) << c.collision;
            EXPECT_NEAR(vec_length(b.vel - p.vel), 0, 1e-9) << c.collision;
        }
    }
}

TEST(SenseBody, ResetsTheBookingButNotTheNeck)
{
    auto a = started();
    a->effector.set(CMD_KICK, 50, 10);
    a->effector.neck_pending = true;
    a->effector.look = LOOK_BALL;
    // A body sense starts a new cycle and drops the kick that was booked but not executed. The
    // neck flag and the look outlast it, as a pending neck turn still waits for execute() to send
    // it.
    a->feed("(sense_body 5 (view_mode high normal))");
    EXPECT_EQ(a->effector.type, CMD_NONE);
    EXPECT_EQ(a->effector.first_arg, 0);
    EXPECT_TRUE(a->effector.neck_pending);
    EXPECT_EQ(a->effector.look, LOOK_BALL);
}

TEST(Dispatch, ByPrefixOnly)
{
    auto a = started();
    // The first four resemble known messages but have another character where the space after the
    // word belongs. The init reply is no longer taken once the agent has started, so unum stays 3.
    a->feed("(sense_body)");
    a->feed("(sense_body2 4)");
    a->feed("(seen 4)");
    a->feed("(hearing 4 -30 x)");
    a->feed("(init l 5 play_on)");
    a->feed("");
    EXPECT_EQ(a->sense_count, 0);
    EXPECT_FALSE(a->effector.neck_pending);
    EXPECT_TRUE(a->heard.empty());
    EXPECT_EQ(a->unum, 3);

    a->feed("(sense_body 1 (view_mode high normal))");
    a->feed("(see 1)");
    a->feed("(hear 1 40 brisel x)");
    EXPECT_EQ(a->sense_count, 1);
    EXPECT_TRUE(a->effector.neck_pending);
    EXPECT_EQ(a->heard.size(), 1u);
}

// ---------------------------------------------------------------------------
// Visual stream synchronisation

TEST(SeeSync, AlternatingCountsSync)
{
    struct Case {
        // Counts of 2 and 1 in either order sync, two equal ones do not. In the last case the
        // visual messages find the counts 5, 2, 2 and 1, and the final pair of 2 and 1 does it.
        std::vector<int> bodies_before_each_see;
        std::vector<bool> synced_after;
    } cases[] = {
        // The counts start at 5: the first visual message never completes a pair.
        {{0, 2, 1}, {false, false, true}},
        {{0, 1, 2}, {false, false, true}},
        {{0, 1, 1, 1}, {false, false, false, false}},
        {{0, 2, 2, 1}, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        auto a = started();
        int t = 0;
        for (size_t i = 0; i < c.bodies_before_each_see.size(); ++i) {
            for (int k = 0; k < c.bodies_before_each_see[i]; ++k)
                a->feed("(sense_body " + std::to_string(++t) + " (view_mode high normal))");
            // Stamped with the time of the last body sense, because a later visual time would sync
            // at once and hide what the counts do.
            a->feed("(see " + std::to_string(t) + ")");
            EXPECT_EQ(a->synced, c.synced_after[i]) << "see " << i;
            EXPECT_TRUE(a->effector.neck_pending);
        }
    }
}

TEST(SeeSync, LaterVisualTimeSyncsAtOnceAndReportsWhileSynced)
{
    auto a = started();
    a->feed("(sense_body 4 (view_mode high normal))");
    testing::internal::CaptureStderr();
    a->feed("(see 5)");  // later than the last body message
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(a->synced);
    // The view control has run: it leaves the count at 5.
    EXPECT_EQ(a->sb_since_see, 5);

    a->feed("(sense_body 5 (view_mode high normal))");
    testing::internal::CaptureStderr();
    a->feed("(see 5)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(a->synced);

    testing::internal::CaptureStderr();
    // No body sense came in between, so time 6 is again later than the body's 5. As the agent is
    // in sync already, this is now reported as a missed message.
    a->feed("(see 6)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "In sync... Can't receive message from the soccersever\n");
    EXPECT_EQ(a->prev_sb_since_see, 5);
}

}  // namespace

// ---------------------------------------------------------------------------
// Decision steps

// The body sense tells how many turns and dashes the server has done: one
// of the cycle before that it has not done reached it after that cycle's
// step, and is done in this one, where a second body command would be
// ignored. That cycle's command is held back, once.
TEST(DecisionStep, NoSecondBodyCommandInTheStepOfALateOne)
{
    struct Step {
        int time;
        // A dash or turn sent in one cycle should show in the next body sense. After the dash of
        // cycle 11 the count is still 4 at 12, so that dash is late and the turn booked at 12 is
        // held; at 13 the count is 5 and a turn goes out again.
        const char* counts;  // the body sense's counters
        // CMD_NONE books nothing, and execute() then sends its filler turn, which is why the turn
        // count goes from 6 at 15 to 7 at 16. The 6 at 15 is the turn of cycle 13, done late.
        CommandType booked;
        bool held;
    } steps[] = {
        {10, "(kick 0) (dash 3) (turn 5)", CMD_DASH, false},
        {11, "(kick 0) (dash 4) (turn 5)", CMD_DASH, false},  // done in its step
        {12, "(kick 0) (dash 4) (turn 5)", CMD_TURN, true},   // not yet: held back
        {13, "(kick 0) (dash 5) (turn 5)", CMD_TURN, false},  // the late dash done
        {14, "(kick 0) (dash 5) (turn 5)", CMD_KICK, true},   // the turn came late too
        {15, "(kick 0) (dash 5) (turn 6)", CMD_NONE, false},  // held only once
        {16, "(kick 0) (dash 5) (turn 7)", CMD_KICK, false},
        {17, "(kick 0) (dash 5) (turn 7)", CMD_DASH, false},  // a kick may go uncounted
        {18, "", CMD_DASH, false},                           // nothing told
        {19, "(kick 0) (dash 6) (turn 7)", CMD_DASH, false},  // nothing told when it went out
    };
    // One agent runs through the rows, which cannot be reordered or tried alone: a row is judged
    // against the counters and the command of the one before.
    TestAgent a;
    ASSERT_TRUE(a.start("(init l 3 play_on)"));
    char msg[160];
    for (const Step& s : steps) {
        snprintf(msg, sizeof msg, "(sense_body %d (view_mode high normal) (stamina 8000 1 130600) %s)", s.time,
                 s.counts);
        a.feed(msg);
        if (s.booked != CMD_NONE) a.effector.set(s.booked, 10, 0);
        a.effector.execute();
        // held_back_at keeps the cycle of the last hold, so it is compared with the current time;
        // a mere check for a set value would be true from 12 on.
        EXPECT_EQ(a.effector.held_back_at == s.time, s.held) << "cycle " << s.time;
    }
    // A peer whose counters stand still is not taken for a late server.
    TestAgent b;
    ASSERT_TRUE(b.start("(init l 3 play_on)"));
    for (int t = 10; t < 15; ++t) {
        snprintf(msg, sizeof msg, "(sense_body %d (view_mode high normal) (kick 0) (dash 0) (turn 0))", t);
        b.feed(msg);
        b.effector.set(CMD_DASH, 10, 0);
        b.effector.execute();
        // The dash of the cycle before is missing from the count here as in cycle 12 above, but
        // these counters have not moved once, so they are no sign of a late step and held_back_at
        // keeps its starting -1.
        EXPECT_EQ(b.effector.held_back_at, -1) << "cycle " << t;
    }
}

TEST(DecisionStep, TheSecondStepUnderOneLabelAtHalfTimeIsLetGo)
{
    struct Counting : TestAgent {
        int thoughts = 0;
        // Counts the decisions in place of making them, so the test sees whether a step was played
        // or let go.
        void think() override { ++thoughts; }
    };
    struct Step {
        const char* heard;  // a referee word before the body sense, or none
        int time;
        // A running total: an unchanged number means that the step was let go. A repeated label
        // alone is not enough for that: both steps at 298 are played, and so is the foul at 301,
        // while the half_time step at 299 leaves the 3 as it was.
        int thoughts;  // decisions after this step
    } steps[] = {
        {"goal_l_1", 298, 1},        // stopped: the time stands
        {nullptr, 298, 2},
        {"kick_off_r", 299, 3},      // the restart's step, clock running
        {"half_time", 299, 3},       // the half ends: the same label again
        {nullptr, 299, 4},           // stopped time after it is played
        {nullptr, 299, 5},
        {"kick_off_l", 300, 6},      // the second half
        {"play_on", 301, 7},
        {"foul_charge_l", 301, 8},   // a foul called during the step: its wait is played
        {nullptr, 301, 9},
    };
    Counting a;
    ASSERT_TRUE(a.start("(init l 3 play_on)"));
    char msg[80];
    for (const Step& s : steps) {
        if (s.heard) {
            snprintf(msg, sizeof msg, "(hear %d referee %s)", s.time, s.heard);
            a.feed(msg);
        }
        snprintf(msg, sizeof msg, "(sense_body %d (view_mode high normal))", s.time);
        a.feed(msg);
        // Calls the handler directly in place of the timer's signal, so a body sense is followed
        // by exactly one chance to decide.
        a.sigalrm_handler();
        EXPECT_EQ(a.thoughts, s.thoughts) << s.time << " " << (s.heard ? s.heard : "");
    }
}
