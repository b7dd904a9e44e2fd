#include "world/utility.h"

#include <cmath>

double normalize_angle(double deg)
{
    // Far-out values (they can come from the network) are folded first so
    // that the loops below stay short; an infinite value becomes NaN, which
    // the loops leave alone.
    if (deg < -1e6 || deg > 1e6) deg = std::fmod(deg, 360.0);
    while (deg < -180) deg += 360;
    while (deg > 180) deg -= 360;
    return deg;
}

char* next_token(char* text)
{
    int depth = 0;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p == '(') {
            ++depth;
        } else if (*p == ')') {
            if (depth == 0) {
                *p = '\0';
                return nullptr;
            }
            --depth;
        } else if (*p == ' ' && depth == 0) {
            *p = '\0';
            return p + 1;
        }
    }
    return nullptr;
}
