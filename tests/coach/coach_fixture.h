#ifndef TESTS_COACH_COACH_FIXTURE_H
#define TESTS_COACH_COACH_FIXTURE_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "param/playertype.h"
#include "param/serverparam.h"
#include "support/test_params.h"

// The parameters and the type pool one real server announced at its start
// (the server draws its types anew on every start).
class CoachTest : public testing::Test {
protected:
    void SetUp() override
    {
        use_shipped_params();
        player_types.clear();
        std::ifstream in(test_data("coach/server-start.txt"));
        ASSERT_TRUE(in.good());
        std::string line;
        while (std::getline(in, line)) {
            bool taken = line.rfind("(server_param ", 0) == 0   ? sp->learn(line.c_str())
                         : line.rfind("(player_param ", 0) == 0 ? player_types.learn_player_param(line.c_str())
                                                                  : player_types.learn_player_type(line.c_str());
            ASSERT_TRUE(taken) << line.substr(0, 40);
        }
        ASSERT_EQ(player_types.player_types, 18);
    }
    void TearDown() override { player_types.clear(); }
};

#endif
