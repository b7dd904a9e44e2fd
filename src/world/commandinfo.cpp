#include "world/commandinfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "world/utility.h"

namespace {

// Ends the process when the interval is not one the bounds are made for:
// a centre in [-180, 180] and a half-width in [0, 180]. The test is written
// as "not inside" so that NaN arguments are refused as well.
void check_args(double x, double a, const char* line)
{
    if (!(x >= -180 && x <= 180) || !(a >= 0 && a <= 180)) {
        std::fputs(line, stdout);
        std::fflush(stdout);
        std::exit(0);
    }
}

bool contains(double lo, double hi, double v) { return lo <= v && v <= hi; }

double sin_deg(double deg) { return std::sin(deg * DEG2RAD); }
double cos_deg(double deg) { return std::cos(deg * DEG2RAD); }

}  // namespace

double min_sin(double x, double a)
{
    check_args(x, a, "min_sin() : input error\n");
    double lo = x - a;
    double hi = x + a;
    if (contains(lo, hi, -90) || contains(lo, hi, 270)) return -1;
    return std::fmin(sin_deg(lo), sin_deg(hi));
}

double max_sin(double x, double a)
{
    check_args(x, a, "max_sin() : input error\n");
    double lo = x - a;
    double hi = x + a;
    if (contains(lo, hi, -270) || contains(lo, hi, 90)) return 1;
    return std::fmax(sin_deg(lo), sin_deg(hi));
}

double min_cos(double x, double a)
{
    check_args(x, a, "min_cos() : input error\n");
    double lo = x - a;
    double hi = x + a;
    if (contains(lo, hi, -180) || contains(lo, hi, 180)) return -1;
    return std::fmin(cos_deg(lo), cos_deg(hi));
}

double max_cos(double x, double a)
{
    check_args(x, a, "max_cos() : input error\n");
    double lo = x - a;
    double hi = x + a;
    if (contains(lo, hi, -360) || contains(lo, hi, 0) || contains(lo, hi, 360)) return 1;
    return std::fmax(cos_deg(lo), cos_deg(hi));
}
