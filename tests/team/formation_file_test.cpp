// The formation file reader: the row grammar, the counts, every fault's line,
// and the exiting loaders the agent runs at start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "param/temp_file.h"
#include "peer/test_agent.h"
#include "team/position.h"

namespace {

// Row n of a generated file: the five pairs carry n so that a row can be
// found again in the tables.
std::string row(int n)
{
    // Large enough for the small row numbers used here; snprintf cuts a longer row short instead
    // of overrunning the buffer.
    char buf[160];
    // Row 3 reads "3, -3; -50, -30; 50, 30; -3.5 , -1 ; 2 ,3;". The ".5" is glued to the printed
    // -n, so the fourth pair's x is -n - 0.5 for n from 1 up. The uneven blanks round commas and
    // semicolons are part of the grammar under test.
    snprintf(buf, sizeof buf, "%d, %d; -50, -30; 50, 30; %d.5 , -1 ; 2 ,%d;\n", n, -n, -n, n);
    return buf;
}

// Numbers the rows from first, so rows(10, 2) gives rows 2 to 11 and completes a hand-written row
// 1 to a set of eleven.
std::string rows(int count, int first = 1)
{
    std::string s;
    for (int n = first; n < first + count; ++n) s += row(n);
    return s;
}

// Reads text as a formation file named "test.conf"; the fault's line, if
// any, goes to error.
int read_text(const std::string& text, FormationRows& out, std::string& error)
{
    // Zeroed so that a read that writes no message hands back an empty error.
    char err[Position::ERROR_SIZE] = {0};
    FILE* in = tmpfile();
    // -2, not the reader's own -1, so that a failed temporary file cannot pass for an expected
    // fault.
    if (in == nullptr) return -2;
    // Written by length, since some cases hold a NUL byte at which fputs would stop. The rewind is
    // also what allows the stream to go from writing to reading.
    fwrite(text.data(), 1, text.size(), in);
    rewind(in);
    int n = Position::read(in, "test.conf", out, err, sizeof err);
    fclose(in);
    error = err;
    return n;
}

// The whole of a death test's standard error, compared as text.
testing::Matcher<const std::string&> exactly(const std::string& text)
{
    // A plain string given to EXPECT_EXIT would be a regular expression searched for anywhere in
    // the output; the dots and brackets of "(10/11)" would then be pattern characters. This
    // matcher asks for equality.
    return testing::Matcher<const std::string&>(text);
}

// The text goes in and error must come out whole, without a newline at its end; the exiting
// loaders print the same messages with one.
struct Fault {
    const char* what;
    std::string text;
    std::string error;
};

TEST(FormationFile, EveryFaultGivesItsLine)
{
    const std::string four_pairs = "1,2; 3,4; 5,6; 7,8;\n";
    const Fault faults[] = {
        {"empty file", "", "Too few positions(0/11) ... bye"},
        {"ten rows", rows(10), "Too few positions(10/11) ... bye"},
        {"only comments", "# a\n\n# b", "Too few positions(0/11) ... bye"},
        {"21 rows", rows(21), "Too many positions(21/20) ... bye"},
        {"21st row malformed too", rows(20) + "junk\n", "Too many positions(21/20) ... bye"},
        {"four pairs after a comment and an empty line", "# c\n\n" + four_pairs + rows(11),
         "Bad format: test.conf: line 3 ... bye"},
        {"comma missing", rows(2) + "1 2; 3,4; 5,6; 7,8; 9,10;\n", "Bad format: test.conf: line 3 ... bye"},
        {"semicolon missing", "1,2 3,4; 5,6; 7,8; 9,10;\n", "Bad format: test.conf: line 1 ... bye"},
        {"junk after the fifth pair", "1,2; 3,4; 5,6; 7,8; 9,10; x\n" + rows(11),
         "Bad format: test.conf: line 1 ... bye"},
        {"two rows on one line", rows(1).substr(0, rows(1).size() - 1) + " " + rows(11, 2),
         "Bad format: test.conf: line 1 ... bye"},
        {"a sixth pair", "1,2; 3,4; 5,6; 7,8; 9,10; 11,12;\n" + rows(11), "Bad format: test.conf: line 1 ... bye"},
        // A row ends at its newline: the next row does not lend it a pair.
        {"four pairs, then six", rows(2) + four_pairs + "1,2; 3,4; 5,6; 7,8; 9,10; 11,12;\n" + rows(9),
         "Bad format: test.conf: line 3 ... bye"},
        {"not a number", rows(1) + "1,2; 3,x; 5,6; 7,8; 9,10;\n", "Bad format: test.conf: line 2 ... bye"},
        {"nan", "nan,2; 3,4; 5,6; 7,8; 9,10;\n", "Bad format: test.conf: line 1 ... bye"},
        {"infinity", "1,2; 3,4; 5,-inf; 7,8; 9,10;\n", "Bad format: test.conf: line 1 ... bye"},
        {"cut off in the last row", rows(11) + "1,2; 3,4; 5", "Bad format: test.conf: line 12 ... bye"},
        {"binary junk", std::string("\x01\xff\x80\x7f", 4) + rows(11), "Bad format: test.conf: line 1 ... bye"},
        {"NUL inside a row", std::string("1,2; 3,\0 4; 5,6; 7,8; 9,10;\n", 28),
         "Bad format: test.conf: line 1 ... bye"},
        {"a 100000-character line", rows(1) + std::string(100000, '7') + "\n", "Bad format: test.conf: line 2 ... bye"},
        {"a row longer than 511 characters", rows(1) + "1," + std::string(600, ' ') + "2; 3,4; 5,6; 7,8; 9,10;\n",
         "Bad format: test.conf: line 2 ... bye"},
        {"an indented comment before any row", "  # note\n" + rows(11), "Bad format: test.conf: line 1 ... bye"},
        // The blank closing a row swallows the empty lines after it: they
        // are not counted; those after a comment are.
        {"empty lines after a row", rows(1) + "\n\n\n" + four_pairs, "Bad format: test.conf: line 2 ... bye"},
        {"empty lines after a comment", "#\n\n\n" + four_pairs, "Bad format: test.conf: line 4 ... bye"},
    };
    // Each case gets fresh tables, and EXPECT lets the remaining cases run after a failure.
    for (const Fault& f : faults) {
        FormationRows out;
        std::string error;
        EXPECT_EQ(read_text(f.text, out, error), -1) << f.what;
        EXPECT_EQ(error, f.error) << f.what;
    }
}

struct Good {
    const char* what;
    std::string text;
    int count;
};

TEST(FormationFile, CommentsEmptyLinesAndLayoutsAreAccepted)
{
    // 11 and 20 rows are the two ends of the accepted range. The long number is 1 followed by 300
    // zeros, 1e300, still finite in a double, and its row stays under the 511 characters that a
    // row may have; a comment has no such limit. An indented comment is accepted here because a
    // row stands before it.
    const Good good[] = {
        {"plain", rows(11), 11},
        {"twenty rows", rows(20), 20},
        {"comments and empty lines everywhere, a last comment without newline",
         "\n# head\n\n" + rows(5) + "# middle\n\n\n" + rows(6, 6) + "\n# tail", 11},
        {"last row without newline", rows(10) + "11,-11;-50,-30;50,30;-11.5,-1;2,11;", 11},
        {"indented rows, tabs and CRLF line ends", "  \t1 ,\t-1 ; -50,-30; 50,30; -1.5,-1; 2,1;\r\n" + rows(10, 2), 11},
        {"an indented comment after a row", rows(1) + "   # note\n" + rows(10, 2), 11},
        {"a comment at the end of a row", "1,-1; -50,-30; 50,30; -1.5,-1; 2,1;  # left back\n" + rows(10, 2), 11},
        {"lines of blanks", " \t \n# c\n   \r\n" + rows(11), 11},
        {"a number of 300 digits", "1" + std::string(300, '0') + ",2;-50,-30;50,30;-1,-1;2,1;\n" + rows(10, 2), 11},
        {"a 100000-character comment", "#" + std::string(100000, 'x') + "\n" + rows(11), 11},
        {"exponents and signs", "+1e1, -2E0; -5e1,-3e1; 5e1,3e1; -1.5,-1; 2,1;\n" + rows(10, 2), 11},
    };
    for (const Good& g : good) {
        FormationRows out;
        std::string error;
        EXPECT_EQ(read_text(g.text, out, error), g.count) << g.what << ": " << error;
        EXPECT_EQ(out.count, g.count) << g.what;
    }
}

TEST(FormationFile, RowNFillsEntryNOfTheFiveTables)
{
    FormationRows out;
    std::string error;
    // With the comment on top, row n stands on line n + 1, so the entries must follow the rows and
    // not the lines.
    ASSERT_EQ(read_text("# roles\n" + rows(12), out, error), 12);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(out.home[n].x, n);
        EXPECT_EQ(out.home[n].y, -n);
        EXPECT_EQ(out.min[n].x, -50);
        EXPECT_EQ(out.max[n].y, 30);
        // Halves are exact in binary, so plain equality holds.
        EXPECT_EQ(out.left[n].x, -n - 0.5);
        EXPECT_EQ(out.right[n].y, n);
    }
    EXPECT_EQ(out.home[13].x, 0);  // rows not in the file stay zero
}

TEST(FormationFile, AFileThatCannotBeReadIsNamed)
{
    FormationRows out;
    char err[Position::ERROR_SIZE];
    EXPECT_EQ(Position::read_file("/nonexistent/position.conf.0", out, err, sizeof err), -1);
    EXPECT_STREQ(err, "Cannot open /nonexistent/position.conf.0 ... bye");
    // A directory opens but does not read.
    EXPECT_EQ(Position::read_file("/", out, err, sizeof err), -1);
    // The same message as for a missing file: a failed read must not pass for an empty file, which
    // would give "Too few positions(0/11)".
    EXPECT_STREQ(err, "Cannot open / ... bye");
}

// Restores the shipped formation after tests that load others.
class FormationSet : public testing::Test {
protected:
    void TearDown() override
    {
        // The tables are static and shared by all tests in the process, and FILES holds relative
        // names, so the working directory must still be the one with the shipped files.
        char err[Position::ERROR_SIZE];
        ASSERT_EQ(Position::read_set(Position::FILES, err, sizeof err), 11) << err;
    }
};

TEST_F(FormationSet, AFaultySetLeavesTheTablesAlone)
{
    std::string good = write_temp_file(rows(11));
    std::string longer = write_temp_file(rows(12));
    // The longer file is valid by itself and stands third, so two good files come before the
    // mismatch. Had they been stored as they were read, Home[1][2] would now be (2, -2).
    const char* paths[] = {good.c_str(), good.c_str(), longer.c_str(), good.c_str()};
    const Vector before = Position::Home[1][2];
    char err[Position::ERROR_SIZE];
    EXPECT_EQ(Position::read_set(paths, err, sizeof err), -1);
    EXPECT_EQ(std::string(err), "Mismatch role count; " + longer + " ... bye");
    EXPECT_EQ(Position::Home[1][2].x, before.x);
    EXPECT_EQ(Position::Home[1][2].y, before.y);

    // The four files need only agree with each other: twelve roles in each are as good as eleven.
    const char* same[] = {longer.c_str(), longer.c_str(), longer.c_str(), longer.c_str()};
    EXPECT_EQ(Position::read_set(same, err, sizeof err), 12);
    EXPECT_EQ(Position::Home[3][12].x, 12);
    EXPECT_EQ(Position::Right[0][12].y, 12);
}

// A directory of its own holding the four formation files.
std::string formation_dir(const std::string files[Position::SITUATIONS])
{
    // A writable array, because mkdtemp puts the final name in place of the X's.
    char templ[] = "/tmp/formation-XXXXXX";
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(mkdtemp(templ), nullptr);
    for (int k = 0; k < Position::SITUATIONS; ++k) {
        // An empty text leaves its file out of the directory altogether.
        if (files[k].empty()) continue;
        std::string path = std::string(templ) + "/" + Position::FILES[k];
        FILE* f = fopen(path.c_str(), "w");
        if (f == nullptr) continue;
        fputs(files[k].c_str(), f);
        fclose(f);
    }
    return templ;
}

struct SetFault {
    const char* what;
    std::string files[Position::SITUATIONS];
    std::string line;
};

TEST(FormationLoad, AFaultySetEndsTheProcessWithStatus1)
{
    peer::SkillAgent a;  // built in the repository root, on the shipped files
    const SetFault faults[] = {
        {"file 2 missing", {rows(11), rows(11), "", rows(11)}, "Cannot open position.conf.2 ... bye\n"},
        {"file 3 longer", {rows(11), rows(11), rows(11), rows(12)}, "Mismatch role count; position.conf.3 ... bye\n"},
        {"file 1 short", {rows(11), rows(10), rows(11), rows(11)}, "Too few positions(10/11) ... bye\n"},
        {"file 0 malformed", {"1,2;\n", rows(11), rows(11), rows(11)}, "Bad format: position.conf.0: line 1 ... bye\n"},
    };
    for (const SetFault& f : faults) {
        std::string dir = formation_dir(f.files);
        // The statement runs in a child process, so neither the change of directory nor the exit
        // touches the test itself. If chdir fails, the load is skipped, the child does not exit
        // with status 1 and the case fails.
        EXPECT_EXIT((void)(chdir(dir.c_str()) == 0 && a.load_position() > 0), testing::ExitedWithCode(1),
                    exactly(f.line))
            << f.what;
        std::filesystem::remove_all(dir);
    }
}

TEST(FormationLoad, OneFaultyFileEndsTheProcessWithStatus1)
{
    peer::SkillAgent a;
    std::string bad = write_temp_file(rows(3) + "1,2; 3,4;\n");
    EXPECT_EXIT(a.load_position(2, bad.c_str()), testing::ExitedWithCode(1),
                exactly("Bad format: " + bad + ": line 4 ... bye\n"));
    // Situations run from 0 to 3, so 4 is the first one out of range.
    EXPECT_EXIT(a.load_position(4, "position.conf.0"), testing::ExitedWithCode(1),
                exactly("Bad formation situation 4 for position.conf.0 ... bye\n"));
}

// This load happens in the test process itself, not in a death test's child, hence the fixture
// that puts the tables back.
TEST_F(FormationSet, OneFileLoadsIntoItsSituation)
{
    peer::SkillAgent a;
    std::string path = write_temp_file(rows(11));
    EXPECT_EQ(a.load_position(2, path.c_str()), 11);
    EXPECT_EQ(Position::Home[2][7].x, 7);
    // Row 7 of the generated file has x = 7; situation 1 must not have received it.
    EXPECT_NE(Position::Home[1][7].x, 7);
    EXPECT_EQ(a.load_position(), 11);  // the shipped set, from the working directory
}

}  // namespace
