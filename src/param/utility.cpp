#include "param/utility.h"

#include <climits>

// Adds the larger number to a running sum until the sum is a multiple of
// both. Both arguments must be positive. A multiple beyond the int range
// gives INT_MAX.
int lcm(int a, int b)
{
    long long big = a > b ? a : b;
    long long sum = big;
    while (sum % a != 0 || sum % b != 0) {
        sum += big;
        if (sum > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(sum);
}
