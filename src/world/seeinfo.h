#ifndef WORLD_SEEINFO_H
#define WORLD_SEEINFO_H

#include "world/vector.h"

// A fixed flag of the field, in the server's absolute frame.
struct Landmark {
    const char* name;  // as the server spells it after "f "; null in the last row
    int id;
    Vector pos;
};

constexpr int NUM_FLAG_ROWS = 55;
extern const Landmark Flags[NUM_FLAG_ROWS];

// Id of the flag whose name is the first len characters of name, 0 if none.
int lookup_flag(const char* name, int len);

struct DistTableRow {
    double seen;
    double value;
};

constexpr int STATIC_DIST_ROWS = 378;
constexpr int DYNAMIC_DIST_ROWS = 61;
extern const DistTableRow* const static_obj_dist_table;
extern const DistTableRow* const static_obj_dist_error_table;
extern const DistTableRow* const dynamic_obj_dist_table;
extern const DistTableRow* const dynamic_obj_dist_error_table;

double calc_static_dist(double d);
double calc_static_dist_error(double d);
double calc_dynamic_dist(double d);
double calc_dynamic_dist_error(double d);
double calc_static_dist2(double d, int lo, int hi);
double calc_static_dist_error2(double d, int lo, int hi);
double calc_dynamic_dist2(double d, int lo, int hi);
double calc_dynamic_dist_error2(double d, int lo, int hi);

// A reported direction as the centre and half-width of what it stands for:
// truncated towards zero by version-6 servers, rounded from version 7 on.
double calc_dir(double x, bool rounded = false);
double calc_dir_error(double x, bool rounded = false);
double calc_dist_chng(double dseen, double dchng, double dist);
double calc_dist_chng_error(double dseen, double dchng, double dist, double derr);
double calc_dir_chng(double dseen, double dirchng);
double calc_dir_chng_error();

// Bounds of r sin(a), r cos(a) for r in d +- e and a in th +- dl (degrees).
double max_dist_by_sin(double d, double e, double th, double dl);
double min_dist_by_sin(double d, double e, double th, double dl);
double max_dist_by_cos(double d, double e, double th, double dl);
double min_dist_by_cos(double d, double e, double th, double dl);
double ave_dist_by_sin(double d, double e, double th, double dl);
double error_dist_by_sin(double d, double e, double th, double dl);
double ave_dist_by_cos(double d, double e, double th, double dl);
double error_dist_by_cos(double d, double e, double th, double dl);

double multiplication_error(double a, double ea, double b, double eb);
double division_error(double a, double ea, double b, double eb);

#endif
