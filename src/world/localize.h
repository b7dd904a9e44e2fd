#ifndef WORLD_LOCALIZE_H
#define WORLD_LOCALIZE_H

// Intersects the running estimate v +- e with the candidate n +- m. A first
// candidate (v == 1024) is taken as it is; a disjoint candidate replaces the
// estimate only when it is narrower; overlapping intervals are cut to their
// common part.
void merge_interval(double& v, double& e, double n, double m);

#endif
