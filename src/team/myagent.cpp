#include "team/myagent.h"

void MyAgent::think() {}
