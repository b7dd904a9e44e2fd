#include "param/utility.h"

// Adds the larger number to a running sum until the sum is a multiple of
// both. Both arguments must be positive.
int lcm(int a, int b)
{
    int big = a > b ? a : b;
    int sum = big;
    while (sum % a != 0 || sum % b != 0) sum += big;
    return sum;
}
