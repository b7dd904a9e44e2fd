#ifndef WORLD_COMMANDINFO_H
#define WORLD_COMMANDINFO_H

// Bounds of sine and cosine over [x - a, x + a], degrees. Arguments outside
// x in [-180, 180], a in [0, 180] end the process after a message.
double min_sin(double x, double a);
double max_sin(double x, double a);
double min_cos(double x, double a);
double max_cos(double x, double a);

#endif
