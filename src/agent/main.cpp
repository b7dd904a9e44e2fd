#include "agent/datadir.h"
#include "team/myagent.h"

int main(int argc, char** argv)
{
    // The formation files are read when the agent is made: find them first.
    enter_data_dir(argc, argv);
    sagent = new MyAgent();
    sagent->init(argc, argv);
    sagent->main_loop();
    return 0;
}
