/*
 * Replaces the global parameter set and extracts see messages from recorded logs; pointers into
 * the old set dangle after a swap.
 */
#include "support/test_params.h"

#include <fstream>

void use_default_params()
{
    delete sp;
    sp = new ServerParam("/dev/null");
}

void use_shipped_params()
{
    delete sp;
    sp = new ServerParam(REPO_DIR "/server.conf");
}

std::string test_data(const char* name)
{
    return std::string(TEST_DATA_DIR) + "/" + name;
}

std::vector<std::string> recorded_sees(const std::string& log_path)
{
    std::vector<std::string> out;
    std::ifstream in(log_path);
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find(" R (see ");
        // Dropping three characters removes " R ", so the message starts at its bracket.
        if (at != std::string::npos && line.find_first_not_of("0123456789") == at)
            out.push_back(line.substr(at + 3));
    }
    return out;
}
