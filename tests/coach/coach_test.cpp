// The coach's decisions, fed the server's messages in the process: when it
// gives the types, and when and whom it substitutes.
#include "coach/coach.h"

#include <string>
#include <vector>

#include "coach/type_choice.h"
#include "coach_fixture.h"

namespace {

class CoachDecisions : public CoachTest {
protected:
    CoachAgent coach;
    void SetUp() override
    {
        CoachTest::SetUp();
        // Set after the base SetUp, which learns the announced server parameters and could replace
        // it. The times used in the tests rely on halves of 3000 cycles.
        sp->half_time = 3000;
        coach.net.dry_run = true;
        coach.world.set_team("Ours");
        coach.take("(init l ok)");
    }
    // A global view at time t of `count` own players standing, but player
    // `runner`, who moves along +x at the velocity vx.
    void view(int t, int count = 11, int runner = 0, double vx = 0)
    {
        std::string m = "(see_global " + std::to_string(t) + " ((b) 0 0 0 0)";
        for (int u = 1; u <= count; ++u)
            m += " ((p \"Ours\" " + std::to_string(u) + (u == 1 ? " goalie" : "") + ") " + std::to_string(-u) +
                 " 0 " + std::to_string(u == runner ? vx : 0.0) + " 0 0 0)";
        coach.take((m + ")").c_str());
    }
    void referee(int t, const char* word) { coach.take(("(hear " + std::to_string(t) + " referee " + word + ")").c_str()); }
};

TEST_F(CoachDecisions, TheTypesGoOutOnceTheWholeTeamIsThereBeforeTheFirstKickOff)
{
    referee(0, "before_kick_off");
    view(0, 10);
    EXPECT_FALSE(coach.types_sent) << "a player is missing";
    view(0, 11);
    ASSERT_TRUE(coach.types_sent);
    // Index 0 stands for no player. The coach's own choice must equal one made here from the same
    // pool, starting with no type used.
    int expected[12];
    int used[MAX_PLAYER_TYPES] = {};
    choose_types(player_types, expected, used);
    for (int u = 1; u <= 11; ++u) EXPECT_EQ(coach.chosen[u], expected[u]) << "player " << u;
}

TEST_F(CoachDecisions, AnIncompleteTeamGetsItsTypesAfterAWaitAndALateCoachSendsNone)
{
    referee(0, "before_kick_off");
    // The time stays at 0, so the wait shows in the number of views and not in the server's clock:
    // 20 are too few, 40 are enough.
    for (int i = 0; i < 20; ++i) view(0, 7);
    EXPECT_FALSE(coach.types_sent);
    for (int i = 0; i < 20; ++i) view(0, 7);
    ASSERT_TRUE(coach.types_sent);
    EXPECT_GE(coach.chosen[1], 0);

    CoachAgent late;
    late.net.dry_run = true;
    late.world.set_team("Ours");
    late.take("(init l ok)");
    late.take("(hear 120 referee free_kick_l)");
    // As many views as were enough above, so the types are held back by the late start and not by
    // too short a wait.
    for (int i = 0; i < 40; ++i) {
        std::string m = "(see_global 120 ((p \"Ours\" 2) 1 1 0 0 0 0))";
        late.take(m.c_str());
    }
    EXPECT_FALSE(late.types_sent) << "after the first kick-off the types cost substitutions";
}

TEST_F(CoachDecisions, APlayerAboutToRunItsCapacityDryIsReplacedAtAStoppageOnly)
{
    // A small capacity, so that a player who sprints all the time spends
    // most of it within the cycles the coach wants to have watched.
    sp->stamina_capacity = 15000;
    referee(0, "before_kick_off");
    view(0);
    ASSERT_TRUE(coach.types_sent);
    for (int u = 1; u <= 11; ++u) coach.take(("(ok change_player_type " + std::to_string(u) + " " +
                                              std::to_string(coach.chosen[u]) + ")").c_str());
    referee(0, "kick_off_l");
    // Player 7 sprints: the velocity its type's full dash keeps.
    const PlayerType& t = *player_types.find(coach.chosen[7]);
    double accel = t.dash_power_rate * 100 * t.effort_max;
    // Each cycle the velocity becomes (v + accel) * decay, and the v that then stays the same is
    // accel / (1 - decay) * decay. With accel 0.6 and decay 0.4 that is 0.4, and (0.4 + 0.6) * 0.4
    // gives 0.4 again. Seen in view after view, it reads as one full dash a cycle.
    double vx = accel / (1 - t.player_decay) * t.player_decay;
    referee(1, "play_on");
    for (int c = 1; c <= 400; ++c) view(c, 11, 7, vx);
    // The limit is 2250. The player needs a substitute while play is still on, so the zero
    // pending_unum below comes from the play mode and not from a lack of need.
    EXPECT_LT(coach.stamina[7].capacity, 0.15 * 15000);
    EXPECT_EQ(coach.most_tired(), 7);
    EXPECT_EQ(coach.pending_unum, 0) << "no substitution in play";

    referee(401, "kick_in_r");
    view(401, 11, 7, 0);
    ASSERT_EQ(coach.pending_unum, 7);
    int fresh = coach.pending_type;
    EXPECT_NE(fresh, coach.chosen[7]);
    // A pending type is not yet counted as used; the count goes up when the server confirms the
    // change.
    EXPECT_EQ(coach.used[fresh], 0);
    view(402);
    EXPECT_EQ(coach.pending_type, fresh) << "one substitution at a time";

    // The server's answer: the player is rested with its new type.
    coach.take(("(change_player_type 7 " + std::to_string(fresh) + ")").c_str());
    EXPECT_EQ(coach.pending_unum, 0);
    EXPECT_EQ(coach.subs_done, 1);
    EXPECT_EQ(coach.used[fresh], 1);
    EXPECT_DOUBLE_EQ(coach.stamina[7].capacity, 15000);
    // Zero means that nobody needs a substitute, as player numbers start at 1.
    EXPECT_EQ(coach.most_tired(), 0);
}

TEST_F(CoachDecisions, NoSubstitutionWithoutSubstitutesLeftTooLateInTheHalfOrWhenRefused)
{
    sp->stamina_capacity = 15000;
    referee(0, "before_kick_off");
    view(0);
    referee(0, "kick_off_l");
    const PlayerType& t = *player_types.find(coach.chosen[7] < 0 ? 0 : coach.chosen[7]);
    double vx = t.dash_power_rate * 100 * t.effort_max / (1 - t.player_decay) * t.player_decay;
    referee(1, "play_on");
    for (int c = 1; c <= 400; ++c) view(c, 11, 7, vx);
    ASSERT_EQ(coach.most_tired(), 7);
    ASSERT_EQ(coach.pending_unum, 0);

    struct Case {
        const char* what;
        int subs_done;
        int time;
        const char* call;
        const char* answer;  // the server's answer to the command, or null
        int pending_after;
    } cases[] = {
        {"none left", 3, 401, "free_kick_l", nullptr, 0},
        {"the half ends within 300 cycles", 0, 2800, "free_kick_l", nullptr, 0},
        {"the break between the halves restores every capacity", 0, 3000, "half_time", nullptr, 0},
        {"refused by the server", 0, 401, "free_kick_l", "(warning cannot_sub_while_playon)", 0},
        {"sent", 0, 401, "free_kick_l", nullptr, 7},
    };
    // The same tired player is on the field in each row. The last row does lead to a substitution,
    // which shows that the zeros before it come from their own conditions. At 2800, for example,
    // only 200 of the half's 3000 cycles are left.
    for (const Case& c : cases) {
        coach.subs_done = c.subs_done;
        // A request left open would block the next row, since one substitution runs at a time.
        coach.pending_unum = 0;
        referee(c.time, c.call);
        view(c.time, 11, 7, vx);
        if (c.answer != nullptr) coach.take(c.answer);
        EXPECT_EQ(coach.pending_unum, c.pending_after) << c.what;
    }
}

TEST_F(CoachDecisions, TheOneWhoseCapacityWouldNotLastTheHalfAtItsSpendingNeedsASubstitute)
{
    // 2000 cycles of the half left at 1000 and 4000, 1000 at 5000; the
    // recovery of the default type, 45 a cycle, bounds what a player can
    // spend.
    struct Player {
        int unum;
        double capacity, spent_a_cycle;
    };
    // At time 1000, 2000 cycles at 40 need 80000; 64500 is just over four fifths of that and
    // passes, 50000 does not. A spending of 60 counts as 45 and needs 90000, so 80000 is within
    // the same margin; uncapped it would need 120000 and fail. With three players short by 30000,
    // 30000 and 48000, the last is picked. At 5000, full recovery for 1000 cycles takes 45000, so
    // 46000 passes and 40000 does not, though it covers a spending of 40.
    struct Case {
        const char* what;
        int time;
        std::vector<Player> players;
        int needs;
    } cases[] = {
        {"spending evenly: lasts", 1000, {{7, 80000, 40}}, 0},
        {"a fifth short: lasts", 1000, {{7, 64500, 40}}, 0},
        {"behind: short", 1000, {{7, 50000, 40}}, 7},
        {"spending more than it can recover counts as recovering", 1000, {{7, 80000, 60}}, 0},
        {"the one short by most", 1000, {{7, 50000, 40}, {4, 30000, 30}, {9, 40000, 44}}, 9},
        {"spending evenly in the second half: lasts", 4000, {{7, 80000, 40}}, 0},
        {"late in the match, one who cannot recover fully to the end", 5000, {{7, 40000, 40}, {9, 44000, 40}}, 7},
        {"late in the match, enough to recover fully", 5000, {{7, 46000, 40}}, 0},
    };
    for (const Case& c : cases) {
        view(c.time);
        // The estimates are set after the view, which updates them itself. 40000 spent in 1000
        // cycles is 40 a cycle, and 90000 covers even 2000 cycles at 45, so players not named in
        // the row are not short.
        for (int u = 1; u <= 11; ++u) {
            rest(coach.stamina[u], *player_types.find(0));
            coach.stamina[u].cycles = 1000;
            coach.stamina[u].spent_capacity = 40000;
            coach.stamina[u].capacity = 90000;
        }
        for (const Player& p : c.players) {
            coach.stamina[p.unum].capacity = p.capacity;
            coach.stamina[p.unum].spent_capacity = p.spent_a_cycle * 1000;
        }
        EXPECT_EQ(coach.most_tired(), c.needs) << c.what;
    }
}

}  // namespace
