#ifndef WORLD_UTILITY_H
#define WORLD_UTILITY_H

constexpr double DEG2RAD = 0.017453292519943295;
constexpr double RAD2DEG = 57.29577951308232;

// The same direction in [-180, 180]; -180 and 180 are kept as they are.
double normalize_angle(double deg);

// Cuts text after its first top-level item (writing a NUL) and returns the
// start of the rest, or null when the text or the enclosing list has ended.
char* next_token(char* text);

#endif
