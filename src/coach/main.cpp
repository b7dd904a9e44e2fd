#include <cstdio>
#include <new>

#include "agent/datadir.h"
#include "coach/coach.h"
#include "param/serverparam.h"

int main(int argc, char** argv)
{
    // The parameters the server does not tell keep the shipped file's values.
    enter_data_dir(argc, argv);
    static CoachAgent coach;
    if (!coach.configure(argc, argv)) return 2;
    sp = new (std::nothrow) ServerParam("server.conf");
    if (sp == nullptr) return 1;
    if (!coach.connect()) return 1;
    coach.run();
    printf("Coach: bye\n");
    return 0;
}
