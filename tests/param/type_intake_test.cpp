// What an agent that announced a newer protocol version takes from the
// server: parameters, its own and the others' player types, the newer
// aural and body-sense forms.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "param/playertype.h"
#include "param/serverparam.h"
#include "peer/test_agent.h"

namespace {

// Starts the agent as version 14 and as player 3 on the left side, so a change_player_type with 3
// and a type is about the agent itself.
class TypeIntake : public testing::Test {
protected:
    peer::TestAgent a;

    void SetUp() override
    {
        // player_types is shared and would carry one test's types into the next, so it is cleared
        // both before and after.
        player_types.clear();
        ASSERT_TRUE(a.start("(init l 3 before_kick_off)", {"-s", REPO_DIR "/server.conf", "-v", "14"}));
    }
    void TearDown() override { player_types.clear(); }

    // The recorded messages after the init reply, as the receiver hands them on.
    void feed_recording()
    {
        std::ifstream in(REPO_DIR "/tests/param/data/init-v14.txt");
        std::string line;
        // The agent already got its init reply in SetUp, so the recorded one is skipped.
        while (std::getline(in, line))
            if (line.compare(0, 6, "(init ") != 0) a.feed(line);
    }
};

TEST_F(TypeIntake, OwnTypeChangeRestsTheBodyOfThatType)
{
    feed_recording();
    EXPECT_EQ(a.world.version, 14);
    EXPECT_DOUBLE_EQ(a.world.stamina_capacity, 130600);  // from the recorded body sense
    // These are set away from their rested values so that the reset can be seen.
    a.world.stamina = 100;
    a.world.effort = 0.7;
    a.world.recovery = 0.6;

    a.feed("(change_player_type 3 1)");
    const PlayerType* t = player_types.find(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(sp->type_id, 1);
    EXPECT_DOUBLE_EQ(sp->player_decay, t->player_decay);
    EXPECT_DOUBLE_EQ(sp->dash_power_rate, t->dash_power_rate);
    // Margin and player size come from the new type but the ball size from the server parameters,
    // so the area has to be worked out again on a change.
    EXPECT_DOUBLE_EQ(sp->kickable_area, t->kickable_margin + t->player_size + sp->ball_size);
    EXPECT_DOUBLE_EQ(a.world.self.decay, t->player_decay);
    EXPECT_DOUBLE_EQ(a.world.stamina, sp->stamina_max);
    EXPECT_DOUBLE_EQ(a.world.effort, t->effort_max);
    EXPECT_DOUBLE_EQ(a.world.recovery, 1.0);
}

TEST_F(TypeIntake, MatesDecayByTheirTypeOpponentsByTheDefault)
{
    feed_recording();
    // A number with a type is a team mate's change; a number alone is an opponent's, which tells
    // that the type changed but not to which.
    a.feed("(change_player_type 5 2)");
    a.feed("(change_player_type 7)");
    EXPECT_EQ(a.world.mate_type[5], 2);
    EXPECT_TRUE(a.world.opp_type_changed[7]);
    EXPECT_EQ(sp->type_id, 0);  // somebody else's change

    a.world.teammates[0].unum = 5;
    a.world.teammates[1].unum = 6;
    a.world.opponents[0].unum = 7;
    // Decays go by unum, not by slot: slot 0 holds player 5 and gets type 2. Player 6 had no
    // change and opponent 7's new type is unknown, so both get type 0.
    a.world.set_player_decays();
    EXPECT_DOUBLE_EQ(a.world.teammates[0].decay, player_types.find(2)->player_decay);
    EXPECT_DOUBLE_EQ(a.world.teammates[1].decay, player_types.find(0)->player_decay);
    EXPECT_DOUBLE_EQ(a.world.opponents[0].decay, player_types.find(0)->player_decay);
}

TEST_F(TypeIntake, BadTypeChangesAreReportedAndChangeNothing)
{
    feed_recording();
    // The rows try player numbers and types just outside their ranges, a word, a fraction and an
    // extra field.
    const char* bad[] = {
        "(change_player_type 12 1)", "(change_player_type 0 1)", "(change_player_type 3 32)",
        "(change_player_type 3 -1)", "(change_player_type x)",  "(change_player_type 3 1.5)",
        "(change_player_type 3 2 9)",
    };
    for (const char* m : bad) {
        testing::internal::CaptureStderr();
        a.feed(m);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Bad change_player_type: ") + m + "\n");
    }
    EXPECT_EQ(sp->type_id, 0);
    // -1 means that no type was announced. Slot 0 is included because one of the messages names
    // player 0.
    for (int u = 0; u < 12; ++u) EXPECT_EQ(a.world.mate_type[u], -1) << u;

    // A type the server never described.
    player_types.clear();
    // This message is well formed, so it gets past the checks above and fails at the type lookup,
    // with a different report.
    testing::internal::CaptureStderr();
    a.feed("(change_player_type 3 4)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown player type: 4\n");
    EXPECT_EQ(sp->type_id, 0);
}

TEST_F(TypeIntake, NewerAuralFormsReachTheTalkInTheOlderForm)
{
    struct Case {
        const char* in;
        const char* heard;  // null: dropped
    };
    // A mate's message is handed on as time, direction and bare text, without team, number or
    // quotes. Opponents' messages, messages without text, an unclosed quote and a sender number
    // that is not numeric are dropped; the older form passes unchanged.
    const Case cases[] = {
        {"(hear 120 -30 our 5 \"abc def\")", "(hear 120 -30 abc def)"},
        {"(hear 120 12.5 our 11 \"x\")", "(hear 120 12.5 x)"},
        {"(hear 120 self \"abc\")", "(hear 120 self abc)"},
        {"(hear 120 -30 opp \"abc\")", nullptr},
        {"(hear 120 our 5)", nullptr},
        {"(hear 120 opp)", nullptr},
        {"(hear 120 -30 our 5 \"abc)", nullptr},
        {"(hear 120 -30 our x \"abc\")", nullptr},
        {"(hear 120 -30 abc)", "(hear 120 -30 abc)"},
    };
    for (const Case& c : cases) {
        a.heard.clear();
        a.feed(c.in);
        if (c.heard == nullptr) {
            EXPECT_TRUE(a.heard.empty()) << c.in;
        } else {
            ASSERT_EQ(a.heard.size(), 1u) << c.in;
            EXPECT_EQ(a.heard[0], c.heard) << c.in;
        }
    }
    // The referee keeps its form.
    a.feed("(hear 130 referee play_on)");
    EXPECT_EQ(a.world.play_mode, PM_PlayOn);
}

TEST(OlderVersion, TakesTheNewerFormsAsBefore)
{
    player_types.clear();
    peer::TestAgent a;
    // Without -v the agent runs as version 6 and hands the same kind of message on word for word,
    // quotes included.
    ASSERT_TRUE(a.start("(init l 3 before_kick_off)", {"-s", REPO_DIR "/server.conf"}));
    EXPECT_EQ(a.world.version, 6);
    a.feed("(hear 120 -30 our 5 \"abc\")");
    ASSERT_EQ(a.heard.size(), 1u);
    EXPECT_EQ(a.heard[0], "(hear 120 -30 our 5 \"abc\")");
}

}  // namespace
