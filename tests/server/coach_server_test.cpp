// The coach on the stock server: in a short match of the team against
// itself, each side's coach gives its roles their types before the first
// kick-off, and the game log shows those types in play. Skipped when the
// server is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "peer/child_process.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The coach's "types: U:T ..." line in a team's output.
std::map<int, int> chosen_types(const std::string& out)
{
    std::map<int, int> types;
    std::smatch line;
    if (!std::regex_search(out, line, std::regex("types:((?: \\d+:\\d+)+)"))) return types;
    std::string pairs = line[1];
    std::regex pair("(\\d+):(\\d+)");
    for (std::sregex_iterator i(pairs.begin(), pairs.end(), pair), end; i != end; ++i)
        types[std::stoi((*i)[1])] = std::stoi((*i)[2]);
    return types;
}

// The types of one side's players in the game log's last step.
std::map<int, int> logged_types(const std::string& rcg, char side)
{
    std::map<int, int> types;
    size_t last = rcg.rfind("(show ");
    if (last == std::string::npos) return types;
    std::string show = rcg.substr(last, rcg.find('\n', last) - last);
    std::regex player(std::string("\\(\\(") + side + " (\\d+)\\) (\\d+) ");
    for (std::sregex_iterator i(show.begin(), show.end(), player), end; i != end; ++i)
        types[std::stoi((*i)[1])] = std::stoi((*i)[2]);
    return types;
}

TEST(CoachOnServer, TheTypesInPlayAreTheOnesEachCoachChose)
{
    if (std::system("command -v rcssserver >/dev/null 2>&1") != 0) GTEST_SKIP() << "rcssserver is not on PATH";
    ChildProcess demo;
    std::string logs = demo.dir + "/logs";
    ASSERT_TRUE(demo.start(REPO_DIR "/demo.sh", {"-H", "5", "-o", logs, "-l", "alpha", "-r", "beta"},
                           {std::string("PLAYER_BIN=") + PLAYER_BIN}));
    ASSERT_TRUE(demo.wait(120000)) << "the match did not end";
    EXPECT_EQ(demo.exit_code(), 0) << demo.err();

    std::string rcg;
    for (const fs::directory_entry& e : fs::directory_iterator(logs))
        if (e.path().extension() == ".rcg") rcg = read_file(e.path().string());
    ASSERT_FALSE(rcg.empty()) << "no game log in " << logs;
    for (char side : {'l', 'r'}) {
        std::string out = read_file(logs + "/" + side + ".out");
        std::string err = read_file(logs + "/" + side + ".err");
        EXPECT_EQ(err.find("Coach cannot connect"), std::string::npos) << err;
        std::map<int, int> chosen = chosen_types(out);
        ASSERT_EQ(chosen.size(), 11u) << side << ": " << out.substr(0, 2000);
        EXPECT_EQ(logged_types(rcg, side), chosen) << side;
    }
}

}  // namespace
