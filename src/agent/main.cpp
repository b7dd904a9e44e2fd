#include "team/myagent.h"

int main(int argc, char** argv)
{
    sagent = new MyAgent();
    sagent->init(argc, argv);
    sagent->main_loop();
    return 0;
}
