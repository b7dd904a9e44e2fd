// The debug trace of the real player: switched on by -T or the environment,
// one line per cycle in a file named by team and uniform number, matching
// the commands the peer received; nothing at all when it is off.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "agent/trace.h"
#include "peer/child_process.h"
#include "peer/messages.h"
#include "peer/scripted_peer.h"

namespace fs = std::filesystem;

namespace {

using peer::sense_body;
using peer::sleep_ms;

// Gives the lines without their line ends. A file that cannot be opened gives an empty list, so a
// missing trace shows up as a wrong line count in the test.
std::vector<std::string> lines_of(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The command word of a sent body command: "(dash 80)" -> "dash".
std::string kind_of(const std::string& command)
{
    // The copy starts at 1 to skip the parenthesis, hence end - 1 as its length: in "(dash 80)"
    // the blank is at 5 and four letters are taken.
    size_t end = command.find(' ');
    return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// Plays cycles 1..5 and a time_up with a fresh player; returns the body
// commands the peer received, in order.
std::vector<std::string> play_short_match(ChildProcess& player, const std::vector<std::string>& args,
                                          const std::vector<std::string>& env)
{
    ScriptedPeer peer;
    std::vector<std::string> body;
    if (!player.start(PLAYER_BIN, player_args(peer.port(), args), env)) return body;
    if (!peer.answer_init("(init r 3 before_kick_off)")) return body;
    sleep_ms(200);
    for (int t = 1; t <= 5; ++t) {
        peer.send(sense_body(t));
        if (t == 2) peer.send("(see 2 ((g l) 40.4 -10) ((f c) 12.2 -3) ((b) 5 20))");
        sleep_ms(100);
    }
    // The referee's word goes out ahead of the sixth body message, so the player takes that cycle
    // with the match already over. It still answers, which makes six commands for five cycles of
    // play.
    peer.send("(hear 6 referee time_up)");
    sleep_ms(20);
    peer.send(sense_body(6));
    player.wait(2000);
    // Read after the wait, so that the last command is in. All that passes the three prefixes
    // counts as a body command; a message of another kind would upset the pairing of commands with
    // trace lines.
    for (const ScriptedPeer::Datagram& d : peer.received())
        if (d.text.rfind("(init", 0) != 0 && d.text.rfind("(turn_neck", 0) != 0 &&
            d.text.rfind("(change_view", 0) != 0)
            body.push_back(d.text);
    return body;
}

TEST(Trace, OneLinePerCycleWithBeliefCommandAndBehaviour)
{
    // By option and by environment variable; the option names a folder
    // relative to where the player starts.
    for (bool by_option : {true, false}) {
        ChildProcess player;
        fs::create_directory(player.dir + "/tr");
        std::vector<std::string> args, env;
        if (by_option)
            args = {"-T", "tr"};
        else
            env = {std::string(TRACE_ENV) + "=" + player.dir + "/tr"};
        std::vector<std::string> body = play_short_match(player, args, env);
        ASSERT_EQ(player.exit_code(), 0) << player.err();
        ASSERT_EQ(body.size(), 6u);

        std::vector<std::string> lines = lines_of(player.dir + "/tr/brisel-3.trace");
        // Two head lines and one line for each of the six body messages.
        ASSERT_EQ(lines.size(), 8u) << "by option " << by_option;
        EXPECT_EQ(lines[0], "# team brisel unum 3 side r");
        EXPECT_EQ(lines[1] + "\n", trace_header());
        const std::string num = "(-?[0-9]+\\.[0-9]+)";
        std::string pattern = "([0-9]+) ([a-z_]+)";
        for (int i = 0; i < 14; ++i) pattern += " " + num;
        // Groups of the finished pattern: 1 is the cycle, 2 the play mode, 3 to 16 the fourteen
        // numbers, 17 the command word, 18 its optional arguments and 19 the behaviour. A new
        // column moves the indices used below.
        pattern += " ([a-z]+)(\\([-0-9.,]*\\))? ([a-z_0-9]+)";
        const std::regex line_re(pattern);
        for (int i = 0; i < 6; ++i) {
            std::smatch m;
            const std::string& line = lines[static_cast<size_t>(i) + 2];
            ASSERT_TRUE(std::regex_match(line, m, line_re)) << line;
            EXPECT_EQ(m[1].str(), std::to_string(i + 1)) << line;
            EXPECT_EQ(m[2].str(), i < 5 ? "before_kick_off" : "time_over") << line;
            std::string kind = m[17].str();
            // A cycle traced as none must still have sent a turn; any other word must equal the
            // one the peer received.
            EXPECT_EQ(kind == "none" ? "turn" : kind, kind_of(body[static_cast<size_t>(i)])) << line;
            EXPECT_NE(m[19].str(), "-") << line;
        }
    }
}

TEST(Trace, OffWritesNothingAndAnUnwritableFolderIsReported)
{
    {
        ChildProcess player;
        std::set<std::string> before;
        // Taken before the player starts, and flat, while the second listing goes into subfolders,
        // so a trace written deeper down shows up too.
        for (const fs::directory_entry& e : fs::directory_iterator(player.dir)) before.insert(e.path().filename());
        // The variable is set but empty, which has to count as off.
        play_short_match(player, {}, {std::string(TRACE_ENV) + "="});
        ASSERT_EQ(player.exit_code(), 0) << player.err();
        std::set<std::string> after;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(player.dir))
            after.insert(e.path().filename());
        before.insert("stdout");
        before.insert("stderr");
        EXPECT_EQ(after, before);
    }
    {
        ChildProcess player;
        // A trace that cannot be opened must not cost the match: the same six commands, exit code
        // 0 and a line with the full path.
        std::vector<std::string> body = play_short_match(player, {"-T", "/nonexistent-folder"}, {});
        EXPECT_EQ(player.exit_code(), 0);
        EXPECT_EQ(body.size(), 6u);
        EXPECT_NE(player.err().find("Cannot write the trace /nonexistent-folder/brisel-3.trace; playing without it\n"),
                  std::string::npos)
            << player.err();
    }
}

}  // namespace
