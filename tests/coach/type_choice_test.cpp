// The coach's choice of types: each role takes the type it needs, within
// the server's limits, and the players' own rule for the pace roles finds
// nothing to change.
#include "coach/type_choice.h"

#include <algorithm>
#include <vector>

#include "coach_fixture.h"
#include "team/myagent.h"

namespace {

class TypeChoice : public CoachTest {
protected:
    // A pool of hand-made types, each the default body but for what is set.
    static void only_types(std::vector<PlayerType> types, int pt_max = 1, int mult_default = 0)
    {
        player_types.clear();
        player_types.player_types = static_cast<int>(types.size());
        player_types.pt_max = pt_max;
        player_types.allow_mult_default_type = mult_default;
        for (size_t i = 0; i < types.size(); ++i) {
            types[i].id = static_cast<int>(i);
            player_types.types[i] = types[i];
            player_types.known[i] = true;
        }
    }
    static PlayerType body(double dash_power_rate, double stamina_inc, double kickable_margin = 0.7,
                           double catch_stretch = 1.0, double decay = 0.4)
    {
        PlayerType t = sp->base_type;
        t.dash_power_rate = dash_power_rate;
        t.stamina_inc_max = stamina_inc;
        t.kickable_margin = kickable_margin;
        t.catchable_area_l_stretch = catch_stretch;
        t.player_decay = decay;
        return t;
    }
    static double pace(int type) { return type_qualities(*player_types.find(type)).pace; }
};

TEST_F(TypeChoice, OnARealPoolTheFastestGoForwardAndToTheFullBacksAndEachTypeOnce)
{
    int chosen[12];
    int used[MAX_PLAYER_TYPES] = {};
    choose_types(player_types, chosen, used);

    std::vector<int> by_pace;
    for (int t = 0; t < player_types.player_types; ++t) by_pace.push_back(t);
    std::stable_sort(by_pace.begin(), by_pace.end(), [](int a, int b) { return pace(a) > pace(b); });
    EXPECT_EQ(chosen[10], by_pace[0]);
    EXPECT_EQ(chosen[11], by_pace[1]);
    EXPECT_EQ(chosen[2], by_pace[2]);
    EXPECT_EQ(chosen[5], by_pace[3]);
    for (int r = 1; r <= 11; ++r) {
        ASSERT_GE(chosen[r], 0) << "role " << r;
        if (r != 2 && r != 5 && r != 10 && r != 11) {
            EXPECT_LE(pace(chosen[r]), pace(by_pace[3])) << "role " << r;
        }
        for (int q = r + 1; q <= 11; ++q) EXPECT_NE(chosen[r], chosen[q]) << "roles " << r << " and " << q;
    }
    for (int t = 0; t < MAX_PLAYER_TYPES; ++t) EXPECT_LE(used[t], 1) << "type " << t;

    // The players hand the pace roles to the fastest: with these types they
    // keep every role where it is, in either play.
    int types[12] = {0};
    for (int r = 1; r <= 11; ++r) types[r] = chosen[r];
    int roles[12];
    type_roles(types, roles, PACE_ROLES, 4);
    for (int r = 1; r <= 11; ++r) EXPECT_EQ(roles[r], r) << "modern, role " << r;
    type_roles(types, roles);
    for (int r = 1; r <= 11; ++r) EXPECT_EQ(roles[r], r) << "classic, role " << r;
}

TEST_F(TypeChoice, EachRoleTakesWhatItNeeds)
{
    // Two of each type may play. Top speeds (the dash rate x 100 / (1 -
    // decay 0.4)) and what a run of 0.6 m a cycle leaves of the recovery:
    enum { SPRINTER, RUNNER, STAYER, REACH, ALLROUND, STRETCHED };
    std::vector<PlayerType> pool = {
        body(0.0065, 40),            // 1.08 m, -15: the fastest
        body(0.0060, 43),            // 1.00 m, -17
        body(0.0040, 65),            // 0.67 m, -25: the slowest, lasts longest
        body(0.0045, 44, 0.9),       // 0.75 m, -36: the longest reach
        body(0.0050, 45),            // 0.83 m, -27
        body(0.0048, 45, 0.7, 1.3),  // 0.80 m, -30: a stretched catch area
    };
    for (PlayerType& t : pool) t.player_speed_max = 1.5;
    only_types(pool, 2);
    int chosen[12];
    int used[MAX_PLAYER_TYPES] = {};
    choose_types(player_types, chosen, used);
    const int expected[12] = {
        -1,
        ALLROUND,          // 1: the surest catch and, of those left, the most pace
        RUNNER,            // 2: full-backs, the fastest after the forwards
        REACH, REACH,      // 3, 4: centre-backs, reach and pace
        RUNNER,            // 5
        ALLROUND,          // 6: wide midfielders, pace and endurance
        STAYER, STAYER,    // 7, 8: central midfielders, endurance
        STRETCHED,         // 9: the better of pace and endurance left
        SPRINTER, SPRINTER // 10, 11: forwards, the fastest
    };
    for (int r = 1; r <= 11; ++r) EXPECT_EQ(chosen[r], expected[r]) << "role " << r;
}

TEST_F(TypeChoice, TheServersLimitsAreKept)
{
    struct Case {
        const char* what;
        int pt_max, mult_default;
        int types;            // the pool's size
        int roles_with_type;  // how many roles get one
        int most_of_one;      // most roles of one type
    } cases[] = {
        {"one of each, 18 types", 1, 0, 18, 11, 1},
        {"one of each, 5 types: six roles left to the server", 1, 0, 5, 5, 1},
        {"two of each, 4 types", 2, 0, 4, 8, 2},
        {"the default type as often as needed", 1, 1, 3, 11, 9},
    };
    for (const Case& c : cases) {
        std::vector<PlayerType> pool;
        for (int i = 0; i < c.types; ++i) pool.push_back(body(0.0045 + 0.0001 * i, 45 - i));
        only_types(pool, c.pt_max, c.mult_default);
        int chosen[12];
        int used[MAX_PLAYER_TYPES] = {};
        choose_types(player_types, chosen, used);
        int with_type = 0, most = 0;
        for (int r = 1; r <= 11; ++r) with_type += chosen[r] >= 0;
        for (int t = 0; t < MAX_PLAYER_TYPES; ++t) most = std::max(most, used[t]);
        EXPECT_EQ(with_type, c.roles_with_type) << c.what;
        EXPECT_EQ(most, c.most_of_one) << c.what;
        EXPECT_GE(chosen[10], 0) << c.what << ": the forwards choose first";
    }
}

TEST_F(TypeChoice, ASubstituteTakesAFreeTypeNoFasterThanThePaceRolesUnlessItHasOne)
{
    int used[MAX_PLAYER_TYPES] = {};
    int chosen[12];
    choose_types(player_types, chosen, used);
    // Every type so far counts as used; the cap is the slowest pace role.
    double cap = std::min({pace(chosen[2]), pace(chosen[5]), pace(chosen[10]), pace(chosen[11])});
    for (int role : {7, 6, 3, 1}) {
        int t = best_free_type(player_types, role, used, cap);
        ASSERT_GE(t, 0) << "role " << role;
        EXPECT_EQ(used[t], 0) << "role " << role << " got a used type";
        EXPECT_LE(pace(t), cap) << "role " << role;
    }
    int forward = best_free_type(player_types, 10, used, 0.0);
    ASSERT_GE(forward, 0);
    for (int t = 0; t < player_types.player_types; ++t)
        if (used[t] == 0) {
            EXPECT_LE(pace(t), pace(forward)) << "type " << t;
        }
    // Nothing free: no substitute.
    for (int t = 0; t < MAX_PLAYER_TYPES; ++t) used[t] = 1;
    EXPECT_EQ(best_free_type(player_types, 7, used, cap), -1);
}

}  // namespace
