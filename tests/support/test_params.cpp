#include "support/test_params.h"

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
