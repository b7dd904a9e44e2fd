// The roles by type: the two fastest field players take the forward roles.
#include "param/playertype.h"
#include "team/agent_fixture.h"

namespace {

// The ids index player_types, so a type array in a case names bodies by these numbers. The speeds
// follow the dash rate: 0.0045 is three quarters of FAST's 0.006, hence 0.75 m against 1.0 m.
constexpr int SLOW = 1;   // tops out at 0.75 m a cycle
constexpr int FAST = 2;   // the default body's 1.0 m, with a higher limit
constexpr int SLOWER = 3;  // 0.6 m
// No entry is ever added under this id, so a player with it must be ranked as the default body,
// level with FAST.
constexpr int UNKNOWN = -1;

class TypeRoles : public AgentTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the table is cleared after it, so a test sees just the
        // three types added here.
        AgentTest::SetUp();
        player_types.clear();
        add_type(SLOW, 0.0045);
        add_type(FAST, 0.006, 1.2);
        add_type(SLOWER, 0.0036);
    }
    // The table is reached from a static method, so it outlives the fixture object and would carry
    // these types into later tests.
    void TearDown() override { player_types.clear(); }

    static void add_type(int id, double dash_power_rate, double speed_max = 1.05)
    {
        // Starting from the default body leaves the dash rate and the speed limit as the
        // differences that can decide a ranking.
        PlayerType t = default_player_type();
        t.id = id;
        t.dash_power_rate = dash_power_rate;
        t.player_speed_max = speed_max;
        player_types.types[id] = t;
        // The entry counts as announced only with this flag; the id must be a valid index into
        // both arrays.
        player_types.known[id] = true;
    }
};

TEST_F(TypeRoles, TheTwoFastestFieldPlayersTakeTheForwardRoles)
{
    struct Case {
        const char* what;
        int types[12];      // by uniform number; 0 and 1 unused and the goalkeeper
        // Indexed the other way round from types: the index is a role, the value a uniform number.
        // When 5 and 8 are the fastest, role 10 holds 5 and role 11 holds 8, while 10 and 11 drop
        // into roles 5 and 8.
        int role_unum[12];  // the number in each role
    } cases[] = {
        {"nothing announced: every role its own number",
         {0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"all of one type",
         {0, 0, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"the forwards already the fastest",
         {0, 0, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW, SLOW, FAST, FAST},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"two others faster: the lower number to the left forward's role",
         {0, 0, SLOW, SLOW, SLOW, FAST, SLOW, SLOW, FAST, SLOW, SLOWER, SLOW},
         {0, 1, 2, 3, 4, 10, 6, 7, 11, 9, 5, 8}},
        {"one forward among the fastest keeps its role",
         {0, 0, SLOW, SLOW, SLOW, SLOW, SLOW, FAST, SLOW, SLOW, SLOWER, FAST},
         {0, 1, 2, 3, 4, 5, 6, 10, 8, 9, 7, 11}},
        {"as fast as a forward: the forward stays",
         {0, 0, SLOW, SLOW, FAST, SLOW, SLOW, SLOW, SLOW, SLOW, FAST, SLOWER},
         {0, 1, 2, 3, 11, 5, 6, 7, 8, 9, 10, 4}},
        {"a type not announced is the default body",
         {0, 0, SLOW, SLOW, SLOW, SLOW, UNKNOWN, SLOW, SLOW, SLOW, FAST, SLOW},
         {0, 1, 2, 3, 4, 5, 11, 7, 8, 9, 10, 6}},
    };
    for (const Case& c : cases) {
        int roles[12];
        type_roles(c.types, roles);
        for (int r = 1; r < 12; ++r) EXPECT_EQ(roles[r], c.role_unum[r]) << c.what << ", role " << r;
    }
}

TEST_F(TypeRoles, TheModernPlayGivesPaceToTheFullBacksAndTheForwards)
{
    struct Case {
        const char* what;
        int types[12];
        int role_unum[12];
    } cases[] = {
        {"the four fastest in those roles already",
         {0, 0, FAST, SLOW, SLOW, FAST, SLOW, SLOW, SLOW, SLOW, FAST, FAST},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        // 6, 7, 8 and 9 are the fastest: lower numbers to the roles in the
        // table's order (2, 5, 10, 11); the displaced take their roles.
        {"four midfielders the fastest",
         {0, 0, SLOW, SLOW, SLOW, SLOW, FAST, FAST, FAST, FAST, SLOWER, SLOWER},
         {0, 1, 6, 3, 4, 7, 2, 5, 10, 11, 8, 9}},
        {"a full-back among them keeps its role",
         {0, 0, SLOWER, SLOW, SLOW, FAST, FAST, SLOW, FAST, SLOW, FAST, SLOWER},
         {0, 1, 6, 3, 4, 5, 2, 7, 11, 9, 10, 8}},
    };
    for (const Case& c : cases) {
        int roles[12];
        // The role list and its length replace the forward pair used by the two-argument call. A
        // fast player already in a listed role stays: with 5, 6, 8 and 10 fastest, 6 takes role 2
        // and 8 takes role 11.
        type_roles(c.types, roles, PACE_ROLES, 4);
        for (int r = 1; r < 12; ++r) EXPECT_EQ(roles[r], c.role_unum[r]) << c.what << ", role " << r;
    }
}

TEST_F(TypeRoles, APlayerTakesItsRoleUnlessOneWasChosenAtStartUp)
{
    const int types[12] = {0, 0, SLOW, SLOW, SLOW, FAST, SLOW, SLOW, FAST, SLOW, SLOWER, SLOW};
    start("(init l 5 play_on)");
    // The team's types go in after start and before update_role, which reads them to assign the
    // roles.
    for (int u = 0; u < 12; ++u) a.world.mate_type[u] = types[u];
    a.update_role();
    EXPECT_EQ(a.role, 10);
    // role_type is indexed by role, not by number: role 5 now belongs to number 10, whose type is
    // SLOWER.
    EXPECT_EQ(a.role_type[10], FAST);
    EXPECT_EQ(a.role_type[5], SLOWER);

    // Same number and same types, but the role given with -z wins over the 10 that speed would
    // assign.
    start("(init l 5 play_on)", {"-z", "3"});
    for (int u = 0; u < 12; ++u) a.world.mate_type[u] = types[u];
    a.update_role();
    EXPECT_EQ(a.role, 3);
}

}  // namespace
