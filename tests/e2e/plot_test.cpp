// The plotting tool on a small committed trace and game log of one match:
// a valid PNG of the asked size. Skipped where matplotlib is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "peer/child_process.h"

namespace {

unsigned big_endian(const unsigned char* p)
{
    return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | unsigned{p[3]};
}

TEST(PlotTool, DrawsThePictureOfATraceAndItsGameLog)
{
    ChildProcess tool;
    std::string png = tool.dir + "/picture.png";
    ASSERT_TRUE(tool.start(REPO_DIR "/tools/plot_trace.py",
                           {TEST_DATA_DIR "/plot/brisel-7.trace", TEST_DATA_DIR "/plot/match.rcg", "--from", "20",
                            "--to", "80", "--out", png, "--width", "640", "--height", "400"}));
    ASSERT_TRUE(tool.wait(60000));
    if (tool.err().find("matplotlib is missing") != std::string::npos) GTEST_SKIP() << tool.err();
    ASSERT_EQ(tool.exit_code(), 0) << tool.err();

    std::ifstream in(png, std::ios::binary);
    unsigned char head[24] = {0};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_TRUE(in.good());
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(head[i], signature[i]) << i;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 12), 4), "IHDR");
    EXPECT_EQ(big_endian(head + 16), 640u);
    EXPECT_EQ(big_endian(head + 20), 400u);

    // A range without trace lines is refused with a line, and no picture.
    ChildProcess empty;
    ASSERT_TRUE(empty.start(REPO_DIR "/tools/plot_trace.py",
                            {TEST_DATA_DIR "/plot/brisel-7.trace", TEST_DATA_DIR "/plot/match.rcg", "--from",
                             "90000", "--out", empty.dir + "/none.png"}));
    ASSERT_TRUE(empty.wait(60000));
    EXPECT_NE(empty.exit_code(), 0);
    EXPECT_NE(empty.err().find("no trace line between cycles 90000"), std::string::npos) << empty.err();
}

}  // namespace
