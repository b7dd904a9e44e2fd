/*
 * Runs the parameter file reader over small temporary files and checks both what lands in the
 * bound variables and the exact text on stderr. The fixture binds a table of names, addresses and
 * kinds to its own members; read() writes the content to a file, lets a new reader go through it
 * and hands back the captured stderr. The members keep their values between reads within one test,
 * so the tests that loop over cases set them back first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "param/paramreader.h"
#include "param/temp_file.h"

namespace {

// A parameter table of every kind, over members with recognisable starting
// values.
class ParamReaderTest : public testing::Test {
protected:
    int port = 6000;
    double decay = 0.5;
    int flag = 0;
    char text[256] = "unchanged";
    // Neither 0 nor 1, so a stored off can be told from a member that was not touched.
    int onoff = 7;
    int first = 0;
    int second = 0;
    int via_alias = 0;

    // The row with the empty name ends the table. No row carries a size: text is stored as up to
    // 255 characters and a NUL, which is why the buffer above has 256.
    option_t table[9] = {
        {"port", &port, PK_INT},
        {"player_decay", &decay, PK_DOUBLE},
        {"wind_none", &flag, PK_FLAG},
        {"log_file", &text, PK_TEXT},
        {"use_offside", &onoff, PK_ONOFF},
        {"sfile", nullptr, PK_TEXT},
        {"twice", &first, PK_INT},
        {"twice", &second, PK_INT},
        {"", nullptr, 0},
    };

    std::string path;

    // Reads content as a parameter file and returns what went to stderr.
    std::string read(const std::string& content)
    {
        path = write_temp_file(content);
        return read_path(path.c_str());
    }

    std::string read_path(const char* p)
    {
        ParamReader reader;
        testing::internal::CaptureStderr();
        reader.readParams(p, table);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(ParamReaderTest, MissingFileChangesNothing)
{
    std::string err = read_path("/nonexistent/dir/server.conf");
    EXPECT_EQ(err, "cat't open config file /nonexistent/dir/server.conf\n");
    EXPECT_EQ(port, 6000);
    EXPECT_EQ(decay, 0.5);
    EXPECT_STREQ(text, "unchanged");
}

TEST_F(ParamReaderTest, StoresEveryKind)
{
    // A colon after the name is accepted, a flag is set by its name even with off behind it, text
    // ends at the first blank, and sfile, whose address is null, is known but stored nowhere.
    std::string err = read("port 6123\n"
                           "player_decay: 0.4\n"
                           "wind_none off\n"
                           "log_file /tmp/game.log and a comment\n"
                           "use_offside on\n"
                           "sfile anything\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(port, 6123);
    EXPECT_DOUBLE_EQ(decay, 0.4);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(text, "/tmp/game.log");
    EXPECT_EQ(onoff, 1);
}

TEST_F(ParamReaderTest, OnOffNeedsExactlyOn)
{
    struct Case {
        const char* line;
        int want;
    };
    // Only the whole lower-case word on gives 1; the other words, and a missing value, store 0. A
    // carriage return ends the word as a blank does.
    const Case cases[] = {
        {"use_offside on\n", 1},     {"use_offside On\n", 0},   {"use_offside 1\n", 0},
        {"use_offside off\n", 0},    {"use_offside onn\n", 0},  {"use_offside\n", 0},
        {"use_offside:on\n", 1},     {"use_offside on\r\n", 1}, {"use_offside   on  off\n", 1},
        {"use_offside onononononononononon\n", 0},
    };
    for (const Case& c : cases) {
        onoff = 7;
        EXPECT_EQ(read(c.line), "") << c.line;
        EXPECT_EQ(onoff, c.want) << c.line;
    }
}

TEST_F(ParamReaderTest, BadNumbersLeaveMembersAlone)
{
    struct Case {
        const char* line;
        int port;
        double decay;
    };
    // Leading digits are enough, so 12abc gives 12. Without a number, or with one too large for an
    // int, the member keeps its value, and no line is reported.
    const Case cases[] = {
        {"port abc\n", 6000, 0.5},
        {"port\n", 6000, 0.5},
        {"port 99999999999\n", 6000, 0.5},
        {"port 12abc\n", 12, 0.5},
        {"port -7\n", -7, 0.5},
        {"player_decay x0.3\n", 6000, 0.5},
        {"player_decay 3e-1 metres\n", 6000, 0.3},
        {"player_decay: \n", 6000, 0.5},
    };
    for (const Case& c : cases) {
        port = 6000;
        decay = 0.5;
        EXPECT_EQ(read(c.line), "") << c.line;
        EXPECT_EQ(port, c.port) << c.line;
        EXPECT_DOUBLE_EQ(decay, c.decay) << c.line;
    }
}

TEST_F(ParamReaderTest, CommentsBlankLinesAndUnknownNames)
{
    // A # makes a comment only in the first column; after a blank it is read as a name. An empty
    // line passes, a line of blanks does not, and skipped lines still count towards the reported
    // line numbers.
    std::string err = read("# player_decay 0.9\n"
                           "\n"
                           "   \n"
                           " # player_decay 0.9\n"
                           "Port 1\n"
                           "port 6100\n"
                           ":\n");
    EXPECT_EQ(err, "Illegal line ( " + path + " line 3 ) :    \n"
                   "Unrecognized parameter in file '" + path + "': #\n"
                   "Unrecognized parameter in file '" + path + "': Port\n"
                   "Illegal line ( " + path + " line 7 ) : :\n");
    EXPECT_DOUBLE_EQ(decay, 0.5);
    EXPECT_EQ(port, 6100);
}

TEST_F(ParamReaderTest, RowsAreSearchedInOrder)
{
    // The first row with an address takes the value; a row without address
    // only makes the name known.
    option_t alias_table[] = {
        {"alias", nullptr, PK_INT},
        {"alias", &via_alias, PK_INT},
        {"", nullptr, 0},
    };
    EXPECT_EQ(read("twice 5\n"), "");
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 0);

    path = write_temp_file("alias 9\n");
    // read() is tied to the fixture's table, so the reader is run by hand here.
    ParamReader reader;
    testing::internal::CaptureStderr();
    reader.readParams(path.c_str(), alias_table);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(via_alias, 9);
}

TEST_F(ParamReaderTest, OverlongTextAndLinesStayInTheirBuffers)
{
    std::string word(300, 'w');
    EXPECT_EQ(read("log_file " + word + "\n"), "");
    EXPECT_EQ(std::string(text), std::string(255, 'w'));

    // A line longer than one read is taken in pieces; the piece after the
    // first is a name of its own and reading goes on after it.
    std::string tail(2400, 'a');
    std::string err = read("log_file " + tail + "\nport 6200\n");
    EXPECT_EQ(std::string(text), std::string(255, 'a'));
    EXPECT_EQ(err, "Unrecognized parameter in file '" + path + "': " + std::string(255, 'a') + "\n");
    EXPECT_EQ(port, 6200);
}

TEST_F(ParamReaderTest, LastLineWithoutLineEnd)
{
    EXPECT_EQ(read("player_decay 0.25"), "");
    EXPECT_DOUBLE_EQ(decay, 0.25);
}

} // namespace
