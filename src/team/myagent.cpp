#include "team/myagent.h"

void MyAgent::think()
{
    update_var();
}
