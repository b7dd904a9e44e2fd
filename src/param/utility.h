#ifndef PARAM_UTILITY_H
#define PARAM_UTILITY_H

// Least common multiple of two positive integers.
int lcm(int a, int b);

#endif
