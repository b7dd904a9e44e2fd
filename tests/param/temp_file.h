#ifndef TESTS_PARAM_TEMP_FILE_H
#define TESTS_PARAM_TEMP_FILE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

// Writes content to a fresh file in the test temp directory and returns its
// path. The file is left for the test runner's temp directory cleanup.
inline std::string write_temp_file(const std::string& content)
{
    static int counter = 0;
    char name[64];
    std::snprintf(name, sizeof name, "param_%d_%d.conf", static_cast<int>(getpid()), ++counter);
    std::string path = testing::TempDir() + name;
    std::FILE* fp = std::fopen(path.c_str(), "w");
    EXPECT_NE(fp, nullptr) << path;
    if (fp != nullptr) {
        std::fwrite(content.data(), 1, content.size(), fp);
        std::fclose(fp);
    }
    return path;
}

#endif
