// Helpers of the real-server tests: finding the stock server and the check
// tools built next to the player.
#ifndef TESTS_SERVER_CHECK_TOOL_H
#define TESTS_SERVER_CHECK_TOOL_H

#include <unistd.h>

#include <cstdlib>
#include <string>

// The full path of name in a folder of PATH; empty when it is not there.
inline std::string find_on_path(const char* name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) return "";
    std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

// The path of the tool `name` built in the player's folder.
inline std::string check_tool_bin(const char* name)
{
    std::string player = PLAYER_BIN;
    return player.substr(0, player.rfind('/') + 1) + name;
}

#endif
