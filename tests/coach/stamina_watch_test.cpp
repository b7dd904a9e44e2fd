// The coach's stamina estimate against the server: the dash read from a
// change of velocity, and whole runs of real players from a game log that
// holds their true stamina and capacity.
#include "coach/stamina_watch.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coach_fixture.h"

namespace {

TEST(DashCost, TheDashThatChangedTheVelocityAndWhatItCost)
{
    use_shipped_params();
    sp->player_rand = 0.1;
    sp->back_dash_rate = 0.7;
    sp->maxpower = 100;
    PlayerType t = sp->base_type;
    t.player_decay = 0.4;
    t.dash_power_rate = 0.006;
    struct Case {
        const char* what;
        Vector before;   // reported velocities, after the decay
        Vector after;
        double body;
        double effort;
        double cost;
    } cases[] = {
        {"a full dash from rest", {0, 0}, {0.24, 0}, 0, 1, 100},
        {"a half dash while running", {0.4, 0}, {(0.4 + 0.3) * 0.4, 0}, 0, 1, 50},
        {"along the body's direction", {0, 0}, {0, 0.24}, 90, 1, 100},
        {"low effort: the same speed costs more", {0, 0}, {0.12, 0}, 0, 0.5, 100},
        {"a full dash backwards: twice the power", {0, 0}, {-100 * 0.006 * 0.7 * 0.4, 0}, 0, 1, 200},
        {"coasting: the decay alone", {0.5, 0}, {0.5 * 0.4, 0}, 0, 1, 0},
        {"a change within the movement noise", {0.5, 0}, {(0.5 + 0.04) * 0.4, 0}, 0, 1, 0},
        {"a collision: more than any dash", {1.0, 0}, {-0.04, 0}, 0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(dash_cost(t, c.effort, c.before, c.after, c.body), c.cost, 0.5) << c.what;
}

// One step of the log: the player's velocity and body as the global view
// shows them, and its true stamina and capacity after the step.
struct Row {
    int step, time, unum, type;
    Vector vel;
    double body, stamina, capacity;
};

class StaminaRun : public testing::Test {
protected:
    std::vector<Row> rows;
    void SetUp() override
    {
        use_shipped_params();
        player_types.clear();
        std::ifstream params(test_data("coach/stamina-run-server.txt"));
        std::string line;
        while (std::getline(params, line)) {
            if (line.rfind("(server_param ", 0) == 0) sp->learn(line.c_str());
            if (line.rfind("(player_type ", 0) == 0) player_types.learn_player_type(line.c_str());
        }
        std::ifstream in(test_data("coach/stamina-run.txt"));
        ASSERT_TRUE(in.good());
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            Row r;
            s >> r.step >> r.time >> r.unum >> r.type >> r.vel.x >> r.vel.y >> r.body >> r.stamina >> r.capacity;
            ASSERT_FALSE(s.fail()) << line;
            rows.push_back(r);
        }
    }
    void TearDown() override { player_types.clear(); }
};

// Four field players of a real match of two 300-cycle halves against a team
// that plays, followed through both halves.
TEST_F(StaminaRun, TheEstimateFollowsTheTrueStaminaAndCapacity)
{
    ASSERT_GT(rows.size(), 2000u);
    std::map<int, StaminaEstimate> est;
    std::map<int, int> last_time;
    std::map<int, double> worst_stamina, worst_capacity, true_lowest;
    double total_error = 0;
    for (const Row& r : rows) {
        const PlayerType* t = player_types.find(r.type);
        ASSERT_NE(t, nullptr);
        StaminaEstimate& e = est[r.unum];
        // The server rests everyone at the kick-off of each half.
        if (last_time.count(r.unum) == 0 || (last_time[r.unum] < 300 && r.time >= 300)) {
            rest(e, *t);
            e.seen = false;
            true_lowest.erase(r.unum);
        }
        last_time[r.unum] = r.time;
        observe(e, *t, r.vel, r.body);
        worst_stamina[r.unum] = std::max(worst_stamina[r.unum], std::fabs(e.stamina - r.stamina));
        total_error += std::fabs(e.stamina - r.stamina);
        worst_capacity[r.unum] = std::max(worst_capacity[r.unum], std::fabs(e.capacity - r.capacity));
        true_lowest[r.unum] = true_lowest.count(r.unum) ? std::min(true_lowest[r.unum], r.stamina) : r.stamina;
    }
    // A full dash costs 100. The dashes of a player the referee keeps away
    // from the other team's set piece do not show in its velocity: those
    // of the two full-backs at a corner kick cost most of the worst errors.
    EXPECT_LT(total_error / rows.size(), 100);
    for (auto& [unum, e] : est) {
        EXPECT_LT(worst_stamina[unum], 1000) << "player " << unum;
        EXPECT_LT(worst_capacity[unum], 1500) << "player " << unum << ", of the 130600 a half";
        EXPECT_NEAR(e.lowest_stamina, true_lowest[unum] , 1000) << "player " << unum;
    }
}

}  // namespace
