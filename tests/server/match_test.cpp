// A short real match of the team against itself on the stock server, with
// say messages long enough for the team talk, judged from the server's own
// text log. Skipped when the server is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "peer/child_process.h"

namespace fs = std::filesystem;

namespace {

// Players with doubled commands in one step that mark a stall of the
// machine rather than a fault of a player.
constexpr int STALL_CLASHES = 4;

bool server_on_path()
{
    return std::system("command -v rcssserver >/dev/null 2>&1") == 0;
}

// Body commands among the top-level commands of one client message.
int body_commands(const std::string& msg)
{
    static const std::set<std::string> body = {"dash", "turn", "kick", "catch", "move", "tackle"};
    int n = 0;
    int depth = 0;
    for (size_t i = 0; i < msg.size(); ++i) {
        if (msg[i] == '(') {
            if (depth == 0) {
                size_t end = msg.find_first_of(" ()", i + 1);
                if (body.count(msg.substr(i + 1, end - i - 1))) ++n;
            }
            ++depth;
        } else if (msg[i] == ')' && depth > 0) {
            --depth;
        }
    }
    return n;
}

// What the text log says about every player in every step.
struct TextLog {
    using Step = std::pair<int, int>;  // cycle, stoppage step
    using PlayerId = std::pair<std::string, int>;
    std::set<PlayerId> connected;
    std::map<Step, std::map<PlayerId, int>> body;  // steps from the first kick-off on
    bool time_over = false;
    int world_status = 0;   // team talk heard by the server, by kind
    int pass_requests = 0;
};

TextLog read_text_log(const std::string& path)
{
    static const std::regex line_re(R"(^(\d+),(\d+)\t(.*)$)");
    static const std::regex recv_re(R"(^Recv (\S+)_(\d+): (.*)$)");
    TextLog log;
    std::ifstream in(path);
    std::string line;
    bool kicked_off = false;
    std::smatch m, r;
    while (std::getline(in, line)) {
        if (!std::regex_match(line, m, line_re)) continue;
        TextLog::Step step(std::stoi(m[1]), std::stoi(m[2]));
        std::string rest = m[3];
        if (rest.rfind("(referee ", 0) == 0) {
            if (rest.find("kick_off") != std::string::npos) kicked_off = true;
            if (rest.find("time_over") != std::string::npos) log.time_over = true;
            continue;
        }
        if (!std::regex_match(rest, r, recv_re)) continue;
        TextLog::PlayerId who(r[1], std::stoi(r[2]));
        std::string msg = r[3];
        if (msg.rfind("(init", 0) == 0) log.connected.insert(who);
        if (msg.rfind("(say " + who.first + " ws ", 0) == 0) ++log.world_status;
        if (msg.rfind("(say " + who.first + " ps ", 0) == 0) ++log.pass_requests;
        if (kicked_off && !log.time_over) log.body[step][who] += body_commands(msg);
    }
    return log;
}

TEST(RealMatch, TwoShortHalvesOnTheStockServerKeepOneBodyCommandPerStep)
{
    if (!server_on_path()) GTEST_SKIP() << "rcssserver is not on PATH";
    ChildProcess demo;
    std::string logs = demo.dir + "/logs";
    ASSERT_TRUE(demo.start(REPO_DIR "/demo.sh",
                           {"-H", "10", "-o", logs, "-l", "alpha", "-r", "beta", "--", "server::say_msg_size=512"},
                           {std::string("PLAYER_BIN=") + PLAYER_BIN}));
    ASSERT_TRUE(demo.wait(120000)) << "the match did not end";
    EXPECT_EQ(demo.exit_code(), 0) << demo.err();
    EXPECT_NE(demo.out().find("alpha "), std::string::npos) << demo.out();

    std::string rcl;
    for (const fs::directory_entry& e : fs::directory_iterator(logs))
        if (e.path().extension() == ".rcl") rcl = e.path().string();
    ASSERT_FALSE(rcl.empty()) << "no text log in " << logs;
    TextLog log = read_text_log(rcl);

    EXPECT_EQ(log.connected.size(), 22u);
    EXPECT_TRUE(log.time_over);
    ASSERT_GE(log.body.size(), 200u);  // two halves of 100 cycles, and stoppages
    EXPECT_GT(log.world_status, 0);
    EXPECT_GT(log.pass_requests, 0);

    // A step in which several players' commands came twice is a hiccup of
    // the loaded machine or of the server's clock (the commands of one cycle
    // landing in the next), not a fault of a player. Such steps and their
    // neighbours are set aside, and there may be very few of them; a
    // player's double or missed command anywhere else fails the test.
    std::vector<TextLog::Step> steps;
    std::set<TextLog::Step> stalls;
    for (const auto& [step, players] : log.body) {
        steps.push_back(step);
        int doubled = 0;
        for (const auto& [who, n] : players) doubled += n > 1;
        if (doubled >= STALL_CLASHES) stalls.insert(step);
    }
    EXPECT_LE(stalls.size(), 2u) << "steps with " << STALL_CLASHES << " or more players' commands doubled";

    int clashes = 0, holes = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        bool near_stall = stalls.count(steps[i]) || (i > 0 && stalls.count(steps[i - 1])) ||
                          (i + 1 < steps.size() && stalls.count(steps[i + 1]));
        if (near_stall) continue;
        const TextLog::Step& step = steps[i];
        int acting = 0;
        for (const auto& [who, n] : log.body.at(step)) {
            if (n > 1) {
                ++clashes;
                ADD_FAILURE() << who.first << " " << who.second << " sent " << n << " body commands in step "
                              << step.first << "," << step.second;
            }
            if (n > 0) ++acting;
        }
        // Everyone else acted: the silent one missed its command.
        if (acting == 21) {
            ++holes;
            ADD_FAILURE() << "a player sent no body command in step " << step.first << "," << step.second;
        }
    }
    EXPECT_EQ(clashes, 0);
    EXPECT_EQ(holes, 0);
}

TEST(RealMatch, DemoWithoutTheServerSaysSoAndFails)
{
    // A PATH with the shell tools but without the server.
    if (std::system("PATH=/usr/bin:/bin command -v rcssserver >/dev/null 2>&1") == 0)
        GTEST_SKIP() << "rcssserver is installed in /usr/bin or /bin";
    ChildProcess demo;
    ASSERT_TRUE(demo.start("/bin/bash", {REPO_DIR "/demo.sh", "-H", "10"}, {"PATH=/usr/bin:/bin"}));
    ASSERT_TRUE(demo.wait(10000));
    EXPECT_EQ(demo.exit_code(), 1);
    EXPECT_EQ(demo.err(), "demo.sh: rcssserver is not on PATH\n");
}

}  // namespace
