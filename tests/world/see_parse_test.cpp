#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/test_params.h"
#include "world/seeinfo.h"
#include "world/seen.h"
#include "world/worldmodel.h"

namespace {

// The text in a heap block of exactly its size, so that a read or write past
// its end is caught by the address sanitizer.
std::unique_ptr<char[]> exact_copy(const std::string& text)
{
    std::unique_ptr<char[]> buf(new char[text.size() + 1]);
    std::memcpy(buf.get(), text.c_str(), text.size() + 1);
    return buf;
}

class SeeParse : public ::testing::Test {
protected:
    WorldModel wm;
    SeenObjects seen;

    void SetUp() override
    {
        use_default_params();
        wm.init(LEFT, "alpha", 2);
    }

    // Parses text; returns what it printed, the result in *ok.
    std::string parse(const std::string& text, bool* ok = nullptr)
    {
        auto buf = exact_copy(text);
        testing::internal::CaptureStdout();
        bool r = wm.parse_see(buf.get(), seen);
        std::string out = testing::internal::GetCapturedStdout();
        if (ok) *ok = r;
        return out;
    }

    // Parses one object in a message of time 5; expects success, no output.
    void parse_one(const std::string& object)
    {
        bool ok = false;
        std::string out = parse("(see 5 " + object + ")", &ok);
        ASSERT_TRUE(ok) << object;
        ASSERT_EQ(out, "") << object;
    }
};

// Objects that would change the world model if the update ran to its end: a
// ball, a line and flags for localisation, a team-mate and an opponent.
const char* const GOOD_PREFIX =
    "((f r t) 30 -10) ((f r b) 40 20) ((b) 5 10 0.1 2) ((p \"alpha\" 4) 8 -20) "
    "((p \"beta\" 7) 12 30) ((l r) 20 -80)";

struct ErrorCase {
    const char* object;    // appended to GOOD_PREFIX
    const char* expected;  // stdout
};

const ErrorCase ERROR_CASES[] = {
    // number counts other than 1, 2, 4, 6
    {"((b) 1 2 3)", "Agent::see(): parse error\n"},
    {"((b) 1 2 3 4 5)", "Agent::see(): parse error\n"},
    {"((p \"beta\" 3) 1 2 3 4 5 6 7)", "Agent::see(): parse error\n"},
    {"((f c) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20)",
     "Agent::see(): parse error\n"},
    {"((b))", "Agent::see(): parse error\n"},
    {"((b) )", "Agent::see(): parse error\n"},
    // tokens that are not plain finite decimal numbers, or absurdly large
    {"((b) abc 3)", "Agent::see(): parse error\n"},
    {"((b) 1 2x)", "Agent::see(): parse error\n"},
    {"((b) nan 3)", "Agent::see(): parse error\n"},
    {"((b) 1 inf)", "Agent::see(): parse error\n"},
    {"((b) 0x10 3)", "Agent::see(): parse error\n"},
    {"((b) 1e999 3)", "Agent::see(): parse error\n"},
    {"((b) 5 10 1e308 2)", "Agent::see(): parse error\n"},
    {"((b) 5 10 0.1 -1e308)", "Agent::see(): parse error\n"},
    {"((b) 1 (2))", "Agent::see(): parse error\n"},
    // malformed objects: no inner name, unbalanced or cut-short parentheses
    {"(b 1 2)", "Agent::see(): parse error\n"},
    {"x", "Agent::see(): parse error\n"},
    {"((b 1 2)", "Agent::see(): parse error\n"},
    // a line side that is none of l, t, r, b
    {"((l x) 10 20)", "Agent::see() : wrong line\n"},
    {"((l ) 10 20)", "Agent::see() : wrong line\n"},
    // names outside the dispatch table (the count is checked first)
    {"((7 a) 10 20)", "see() : miss obj 7\n"},
    {"((q) 10)", "see() : miss obj q\n"},
    {"((X) 1 2)", "see() : miss obj X\n"},
    {"((\"beta\" 3) 1 2)", "see() : miss obj \"beta\"\n"},
    {"((x y) 1 2 3)", "Agent::see(): parse error\n"},
};

}  // namespace

// Every ending error prints its line and applies nothing but the time, not even
// the objects parsed before the faulty one.
TEST_F(SeeParse, ErrorsPrintTheirLineAndApplyOnlyTheTime)
{
    for (const ErrorCase& c : ERROR_CASES) {
        WorldModel before = wm;
        std::string msg = std::string("(see 42 ") + GOOD_PREFIX + " " + c.object + ")";
        auto buf = exact_copy(msg);
        testing::internal::CaptureStdout();
        wm.add_seeinfo(buf.get());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << c.object;
        EXPECT_EQ(wm.see_time, 42) << c.object;

        EXPECT_EQ(wm.ball.pos.x, before.ball.pos.x) << c.object;
        EXPECT_EQ(wm.ball.unseen_count, before.ball.unseen_count) << c.object;
        EXPECT_EQ(wm.self.pos.x, before.self.pos.x) << c.object;
        EXPECT_EQ(wm.self.pos.y, before.self.pos.y) << c.object;
        EXPECT_EQ(wm.self.angle_body, before.self.angle_body) << c.object;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(wm.teammates[i].unum, 0) << c.object;
            EXPECT_EQ(wm.teammates[i].unseen_count, 0) << c.object;
        }
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(wm.opponents[i].unum, 0) << c.object;
            EXPECT_EQ(wm.opponents[i].unseen_count, 0) << c.object;
        }
        wm.see_time = 0;
    }

    // The same prefix alone is a good message and does change the model.
    auto buf = exact_copy(std::string("(see 43 ") + GOOD_PREFIX + ")");
    testing::internal::CaptureStdout();
    wm.add_seeinfo(buf.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(wm.see_time, 43);
    EXPECT_EQ(wm.ball.unseen_count, 0);
    EXPECT_TRUE(wm.ball.known_pos());
    EXPECT_EQ(wm.teammates[0].unum, 4);
    EXPECT_EQ(wm.opponents[0].unum, 7);
}

TEST_F(SeeParse, TimeWithoutObjectsParses)
{
    bool ok = false;
    EXPECT_EQ(parse("(see 17)", &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(wm.see_time, 17);
    EXPECT_EQ(seen.n_goals + seen.n_flags + seen.n_balls + seen.n_players + seen.n_lines, 0);

    // Blanks doubled or before the closing parenthesis are passed over.
    EXPECT_EQ(parse("(see 19 )", &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(parse("(see 19  ((b) 1 2)  ((f c) 3 4) )", &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen.n_balls, 1);
    EXPECT_EQ(seen.n_flags, 1);

    // A message without objects still runs phase 3: the ball goes unseen.
    auto buf = exact_copy("(see 18)");
    wm.add_seeinfo(buf.get());
    EXPECT_EQ(wm.see_time, 18);
    EXPECT_EQ(wm.ball.unseen_count, 1);
    EXPECT_EQ(wm.teammates[9].unseen_count, 1);
}

namespace {

enum Kind { GOAL, FLAG, BALL, PLAYER, LINE };

struct DispatchCase {
    const char* object;
    Kind kind;
    int detail;  // goal or line side, flag id; unused otherwise
};

const DispatchCase DISPATCH_CASES[] = {
    {"((g l) 30 5)", GOAL, 1},
    {"((g r) 30 5)", GOAL, 2},
    {"((g) 30 5)", GOAL, 0},
    {"((g x) 30 5)", GOAL, 0},
    {"((G) 30 5)", GOAL, 0},
    {"((f c t) 30 5)", FLAG, 2},
    {"((f r b 30) 30 5)", FLAG, 53},
    {"((f p l c) 30 5)", FLAG, 9},
    {"((f c x) 30 5)", FLAG, 0},
    {"((f r b 30 1) 30 5)", FLAG, 0},
    {"((f) 30 5)", FLAG, 0},
    {"((F) 30 5)", FLAG, 0},
    {"((b) 30 5)", BALL, 0},
    {"((B) 30 5)", BALL, 0},
    {"((p) 30 5)", PLAYER, 0},
    {"((P) 30 5)", PLAYER, 0},
    {"((l l) 30 5)", LINE, 0},
    {"((l t) 30 5)", LINE, 1},
    {"((l r) 30 5)", LINE, 2},
    {"((l b) 30 5)", LINE, 3},
    {"((l) 30 5)", LINE, LINE_NO_SIDE},
};

}  // namespace

TEST_F(SeeParse, DispatchesOnTheFirstCharacterOfTheName)
{
    for (const DispatchCase& c : DISPATCH_CASES) {
        parse_one(c.object);
        EXPECT_EQ(seen.n_goals, c.kind == GOAL ? 1 : 0) << c.object;
        EXPECT_EQ(seen.n_flags, c.kind == FLAG ? 1 : 0) << c.object;
        EXPECT_EQ(seen.n_balls, c.kind == BALL ? 1 : 0) << c.object;
        EXPECT_EQ(seen.n_players, c.kind == PLAYER ? 1 : 0) << c.object;
        EXPECT_EQ(seen.n_lines, c.kind == LINE ? 1 : 0) << c.object;
        if (c.kind == GOAL) {
            EXPECT_EQ(seen.goals[0].side, c.detail) << c.object;
        } else if (c.kind == FLAG) {
            EXPECT_EQ(seen.flags[0].id, c.detail) << c.object;
        } else if (c.kind == LINE) {
            EXPECT_EQ(seen.lines[0].side, c.detail) << c.object;
        }
        if (c.kind == PLAYER) {
            EXPECT_EQ(seen.players[0].team, 0) << c.object;
            EXPECT_EQ(seen.players[0].unum, 0) << c.object;
        }
    }
}

namespace {

struct PlayerNameCase {
    const char* name;
    int team, unum;
    bool goalie;
};

const PlayerNameCase PLAYER_NAME_CASES[] = {
    {"p \"alpha\"", 1, 0, false},
    {"p \"beta\"", 2, 0, false},
    {"p \"beta\" 5", 2, 5, false},
    {"p \"alpha\" 11", 1, 11, false},
    {"p \"alpha\" 1 goalie", 1, 1, true},
    {"p \"beta\" 1 goali", 2, 1, false},
    {"p \"beta\" 1 goalies", 2, 1, false},
    {"p \"beta\" 1 Goalie", 2, 1, false},
    {"p \"beta\" 1 goalie extra", 2, 1, true},
    // the whole token, quotes included, must equal the quoted own name
    {"p alpha 3", 2, 3, false},
    {"p \"alph\" 3", 2, 3, false},
    {"p \"alphab\" 3", 2, 3, false},
    {"p \"Alpha\" 3", 2, 3, false},
    // numbers that are no uniform number are taken as not given
    {"p \"alpha\" 0", 1, 0, false},
    {"p \"alpha\" 12", 1, 0, false},
    {"p \"alpha\" 99", 1, 0, false},
    {"p \"alpha\" -3", 1, 0, false},
    {"p \"alpha\" 3x", 1, 0, false},
    {"p \"alpha\" x", 1, 0, false},
    {"p \"alpha\" 99999999999999999999", 1, 0, false},
};

}  // namespace

TEST_F(SeeParse, PlayerNamesGiveTeamNumberAndGoalie)
{
    for (const PlayerNameCase& c : PLAYER_NAME_CASES) {
        parse_one(std::string("((") + c.name + ") 20 10)");
        ASSERT_EQ(seen.n_players, 1) << c.name;
        EXPECT_EQ(seen.players[0].team, c.team) << c.name;
        EXPECT_EQ(seen.players[0].unum, c.unum) << c.name;
        EXPECT_EQ(seen.players[0].is_goalie, c.goalie) << c.name;
    }
}

// One to six numbers: direction only, distance and direction, the two
// changes, then body and head direction; what is not given keeps its mark.
TEST_F(SeeParse, NumbersFillTheRecordByCount)
{
    parse_one("((b) -37)");
    EXPECT_EQ(seen.balls[0].dist, -1);
    EXPECT_EQ(seen.balls[0].dir, -37.5);
    EXPECT_EQ(seen.balls[0].dir_err, 0.5);
    EXPECT_EQ(seen.balls[0].dir_chng, 1024);

    parse_one("((b) 10 0)");
    EXPECT_NEAR(seen.balls[0].dist, 9.986652, 2e-6);
    EXPECT_NEAR(seen.balls[0].dist_err, 0.498917, 1e-6);
    EXPECT_EQ(seen.balls[0].dir, 0);
    EXPECT_EQ(seen.balls[0].dir_err, 1.0);
    EXPECT_EQ(seen.balls[0].dir_chng, 1024);

    parse_one("((b) 10 -37 0.5 3)");
    EXPECT_NEAR(seen.balls[0].dist_chng, 0.5 * 9.986652 / 10, 1e-6);
    EXPECT_NEAR(seen.balls[0].dist_chng_err, (9.986652 + 0.498917) * 0.01 + 0.498917 * 0.05,
                1e-6);
    EXPECT_EQ(seen.balls[0].dir_chng, 3);
    EXPECT_EQ(seen.balls[0].dir_chng_err, 0.05);

    parse_one("((p \"beta\" 5) 10 -37 0.5 3)");
    EXPECT_EQ(seen.players[0].dir, -37.5);
    EXPECT_EQ(seen.players[0].dir_chng, 3);
    EXPECT_EQ(seen.players[0].body_dir, -360);
    EXPECT_EQ(seen.players[0].head_dir, -360);

    parse_one("((p \"beta\" 5) 10 -37 0.5 3 -30 0)");
    EXPECT_NEAR(seen.players[0].dist, 9.986652, 2e-6);
    EXPECT_EQ(seen.players[0].body_dir, -30.5);
    EXPECT_EQ(seen.players[0].body_dir_err, 0.5);
    EXPECT_EQ(seen.players[0].head_dir, 0);
    EXPECT_EQ(seen.players[0].head_dir_err, 1.0);

    // Landmarks use the landmark table; spaces before numbers are skipped.
    parse_one("((f c t)   12.1  -0 )");
    EXPECT_NEAR(seen.flags[0].dist, 12.061427, 1e-6);
    EXPECT_NEAR(seen.flags[0].dist_err, 0.060307, 1e-6);
    EXPECT_EQ(seen.flags[0].dir, 0);
    parse_one("((l b) 12.1 -89)");
    EXPECT_NEAR(seen.lines[0].dist, 12.061427, 1e-6);
    EXPECT_EQ(seen.lines[0].dir, -89.5);
    parse_one("((g r) 12.1 89)");
    EXPECT_NEAR(seen.goals[0].dist_err, 0.060307, 1e-6);
    EXPECT_EQ(seen.goals[0].dir, 89.5);
}

// From version 7 on the server rounds directions: n stands for n +- 0.5, for
// every kind of object and for a seen player's body and head.
TEST_F(SeeParse, NewerVersionsRoundDirections)
{
    wm.version = 14;
    parse_one("((p \"beta\" 5) 10 -37 0.5 3 -30 0)");
    EXPECT_EQ(seen.players[0].dir, -37);
    EXPECT_EQ(seen.players[0].dir_err, 0.5);
    EXPECT_EQ(seen.players[0].body_dir, -30);
    EXPECT_EQ(seen.players[0].head_dir, 0);
    EXPECT_EQ(seen.players[0].head_dir_err, 0.5);
    parse_one("((b) 10 0)");
    EXPECT_EQ(seen.balls[0].dir, 0);
    EXPECT_EQ(seen.balls[0].dir_err, 0.5);
    parse_one("((l b) 12.1 -89)");
    EXPECT_EQ(seen.lines[0].dir, -89);
    parse_one("((f c t) 12.1 180)");
    EXPECT_EQ(seen.flags[0].dir, 180);
    EXPECT_EQ(seen.flags[0].dir_err, 0.5);
}

// A distance beyond the table is reported, becomes "not given", and the
// message goes on.
TEST_F(SeeParse, DistanceBeyondTheTableIsNotGiven)
{
    bool ok = false;
    std::string out = parse("(see 5 ((f c) 170 5) ((b) 150 5) ((g l) 1e6 1))", &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(out.find("illigal dist : 170.000000\n"), std::string::npos);
    EXPECT_NE(out.find("illigal dist : 150.000000\n"), std::string::npos);
    EXPECT_NE(out.find("illigal dist : 1000000.000000\n"), std::string::npos);
    ASSERT_EQ(seen.n_flags, 1);
    EXPECT_EQ(seen.flags[0].dist, -1);
    EXPECT_EQ(seen.flags[0].dir, 5.5);
    ASSERT_EQ(seen.n_balls, 1);
    EXPECT_EQ(seen.balls[0].dist, -1);
    ASSERT_EQ(seen.n_goals, 1);
    EXPECT_EQ(seen.goals[0].dist, -1);
}

// Objects beyond a kind's storage are ignored; any ball count other than one
// leaves the ball unseen.
TEST_F(SeeParse, SurplusObjectsAreIgnored)
{
    std::string msg = "(see 5";
    for (int i = 0; i < 3; ++i) msg += " ((g l) 30 5)";
    for (int i = 0; i < 60; ++i) msg += " ((f c) 30 " + std::to_string(i) + ")";
    for (int i = 0; i < 30; ++i) msg += " ((p \"beta\" 3) 30 5)";
    for (int i = 0; i < 6; ++i) msg += " ((l r) 30 5)";
    msg += " ((b) 3 4) ((b) 5 6))";
    bool ok = false;
    EXPECT_EQ(parse(msg, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen.n_goals, MAX_SEEN_GOALS);
    EXPECT_EQ(seen.n_flags, MAX_SEEN_FLAGS);
    EXPECT_EQ(seen.flags[MAX_SEEN_FLAGS - 1].dir, MAX_SEEN_FLAGS - 1 + 0.5);
    EXPECT_EQ(seen.n_players, MAX_SEEN_PLAYERS);
    EXPECT_EQ(seen.n_lines, MAX_SEEN_LINES);
    EXPECT_EQ(seen.n_balls, 0);

    parse_one("((b) 3 4) ((b) 5 6) ((b) 7 8)");
    EXPECT_EQ(seen.n_balls, 0);

    // Through the whole update, two balls count as a ball not seen.
    wm.ball.unseen_count = 2;
    auto buf = exact_copy("(see 6 ((b) 3 4) ((b) 5 6))");
    wm.add_seeinfo(buf.get());
    EXPECT_EQ(wm.ball.unseen_count, 3);
}

// Malformed texts never read or write outside the message and never end in
// anything worse than a refused message.
TEST_F(SeeParse, MalformedTextsAreSafe)
{
    const char* const texts[] = {
        "",
        "(",
        "(see",
        "(see)",
        "(see ",
        "(see 1",
        "(see 1 (",
        "(see 1 ((",
        "(see 1 (()",
        "(see 1 (() 1 2)",
        "(see 1 ((b",
        "(see 1 ((b)",
        "(see 1 ((b) 1 2",
        "(see 1 ((b) 1 2 ",
        "(see 1 ((p \"alpha\" 3 goalie",
        "(see 1 ((p \"alpha\" 3 goalie) 1 2",
        "(see 1 ((f r t 10)",
        "(see 1 (((b)) 1 2))",
        "(see 1 ((b)1 2))",
        "(see 1 ((b) 1 2)))))",
        "(see 1 x y z)",
        "(see 1 ((l",
        "(see 1 ((g",
        "(see 1 ((p",
        "(see 99999999999999999999 ((b) 1 2))",
        "(see -2147483649 ((b) 1 2))",
        "(sense_body 1 (view_mode high normal))",
        "(see 1 ((p \"alpha\" 3 goalie) 1e308 1e308 1e308 1e308 1e308 1e308))",
        "(see 1 ((p \"alpha\" 3 goalie) -1e6 -1e6 -1e6 -1e6 -1e6 -1e6))",
        "(see 1 ((b) 0 0 1e6 1e6))",
        "(see 1 ((b) 0.0001 0 1e6 1e6))",
    };
    for (const char* t : texts) {
        auto buf = exact_copy(t);
        testing::internal::CaptureStdout();
        wm.add_seeinfo(buf.get());
        testing::internal::GetCapturedStdout();
    }
    // An unterminated object is refused as a whole.
    bool ok = true;
    EXPECT_EQ(parse("(see 9 ((b) 5 10) ((f c) 1 2", &ok), "Agent::see(): parse error\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(wm.see_time, 9);
    // A time too large for an int is not recorded.
    parse("(see 99999999999999999999)");
    EXPECT_EQ(wm.see_time, 9);
}

// Every see message of the recordings parses without a line of output, and
// its objects are all taken up.
TEST_F(SeeParse, RecordedMessagesParseCleanly)
{
    const char* const logs[] = {"alpha-1.log", "alpha-2.log", "alpha-3.log", "alpha-4.log",
                                "alpha-5.log", "beta-1.log",  "beta-2.log",  "beta-3.log",
                                "beta-4.log",  "beta-5.log"};
    int messages = 0, players = 0, numbered = 0, goalies = 0, mates = 0;
    for (const char* log : logs) {
        wm.init(log[0] == 'a' ? LEFT : RIGHT, log[0] == 'a' ? "alpha" : "beta", 1);
        for (const std::string& msg : recorded_sees(test_data((std::string("real-server/") + log).c_str()))) {
            // Objects in the text: each starts with "((".
            int objects = 0;
            for (size_t at = msg.find("(("); at != std::string::npos; at = msg.find("((", at + 2))
                ++objects;
            bool ok = false;
            ASSERT_EQ(parse(msg, &ok), "") << log << ": " << msg;
            ASSERT_TRUE(ok) << msg;
            EXPECT_EQ(seen.n_goals + seen.n_flags + seen.n_balls + seen.n_players + seen.n_lines,
                      objects)
                << msg;
            // Only the flags named "F" (too close to tell) are unknown.
            int unnamed = 0, unknown = 0;
            for (size_t at = msg.find("((F)"); at != std::string::npos; at = msg.find("((F)", at + 4))
                ++unnamed;
            for (int i = 0; i < seen.n_flags; ++i)
                if (seen.flags[i].id == 0) ++unknown;
            EXPECT_EQ(unknown, unnamed) << msg;
            for (int i = 0; i < seen.n_players; ++i) {
                const SeenPlayer& p = seen.players[i];
                ++players;
                if (p.unum != 0) ++numbered;
                if (p.is_goalie) ++goalies;
                if (p.team == 1) ++mates;
            }
            ++messages;
        }
    }
    EXPECT_GT(messages, 2500);
    EXPECT_GT(numbered, 0);
    EXPECT_GT(goalies, 0);
    EXPECT_GT(mates, 0);
    EXPECT_LT(mates, players);
}
