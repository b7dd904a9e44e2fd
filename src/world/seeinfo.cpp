#include "world/seeinfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "world/utility.h"

// The fixed flags in the server's absolute frame; row i has id i.
const Landmark Flags[NUM_FLAG_ROWS] = {
    {"UNKNOWN", 0, Vector(0, 0)},
    {"c", 1, Vector(0, 0)},
    {"c t", 2, Vector(0, -34)},
    {"c b", 3, Vector(0, 34)},
    {"l t", 4, Vector(-52.5, -34)},
    {"l b", 5, Vector(-52.5, 34)},
    {"r t", 6, Vector(52.5, -34)},
    {"r b", 7, Vector(52.5, 34)},
    {"p l t", 8, Vector(-36, -20.16)},
    {"p l c", 9, Vector(-36, 0)},
    {"p l b", 10, Vector(-36, 20.16)},
    {"p r t", 11, Vector(36, -20.16)},
    {"p r c", 12, Vector(36, 0)},
    {"p r b", 13, Vector(36, 20.16)},
    {"g l t", 14, Vector(-52.5, -7.01)},
    {"g l b", 15, Vector(-52.5, 7.01)},
    {"g r t", 16, Vector(52.5, -7.01)},
    {"g r b", 17, Vector(52.5, 7.01)},
    {"t l 50", 18, Vector(-50, -39)},
    {"t l 40", 19, Vector(-40, -39)},
    {"t l 30", 20, Vector(-30, -39)},
    {"t l 20", 21, Vector(-20, -39)},
    {"t l 10", 22, Vector(-10, -39)},
    {"t 0", 23, Vector(0, -39)},
    {"t r 10", 24, Vector(10, -39)},
    {"t r 20", 25, Vector(20, -39)},
    {"t r 30", 26, Vector(30, -39)},
    {"t r 40", 27, Vector(40, -39)},
    {"t r 50", 28, Vector(50, -39)},
    {"b l 50", 29, Vector(-50, 39)},
    {"b l 40", 30, Vector(-40, 39)},
    {"b l 30", 31, Vector(-30, 39)},
    {"b l 20", 32, Vector(-20, 39)},
    {"b l 10", 33, Vector(-10, 39)},
    {"b 0", 34, Vector(0, 39)},
    {"b r 10", 35, Vector(10, 39)},
    {"b r 20", 36, Vector(20, 39)},
    {"b r 30", 37, Vector(30, 39)},
    {"b r 40", 38, Vector(40, 39)},
    {"b r 50", 39, Vector(50, 39)},
    {"l t 30", 40, Vector(-57.5, -30)},
    {"l t 20", 41, Vector(-57.5, -20)},
    {"l t 10", 42, Vector(-57.5, -10)},
    {"l 0", 43, Vector(-57.5, 0)},
    {"l b 10", 44, Vector(-57.5, 10)},
    {"l b 20", 45, Vector(-57.5, 20)},
    {"l b 30", 46, Vector(-57.5, 30)},
    {"r t 30", 47, Vector(57.5, -30)},
    {"r t 20", 48, Vector(57.5, -20)},
    {"r t 10", 49, Vector(57.5, -10)},
    {"r 0", 50, Vector(57.5, 0)},
    {"r b 10", 51, Vector(57.5, 10)},
    {"r b 20", 52, Vector(57.5, 20)},
    {"r b 30", 53, Vector(57.5, 30)},
    {nullptr, 0, Vector(0, 0)},
};

int lookup_flag(const char* name, int len)
{
    if (name == nullptr || len < 0) return 0;
    for (int i = 0; i < NUM_FLAG_ROWS - 1; ++i) {
        // strncmp stops at the end of either text, so a caller's text shorter
        // than len is never read past its end.
        if (std::strlen(Flags[i].name) == static_cast<size_t>(len) &&
            std::strncmp(Flags[i].name, name, len) == 0) {
            return Flags[i].id;
        }
    }
    return 0;
}

namespace {

// The distance tables, generated once from the server's quantisation: a true
// distance d is reported as exp(k q) rounded to one decimal, with k the
// nearest integer to ln(d) / q. Each reportable value v gets the union of the
// intervals [exp((k - 0.5) q), exp((k + 0.5) q)] of all k that report it
// (from 0 for v = 0.0); the tables hold its centre and half-width, rounded
// to six decimals. The exported pointers are constant; the rows they point
// to are filled before main runs, and on first use if that comes earlier.
DistTableRow static_est[STATIC_DIST_ROWS];
DistTableRow static_err[STATIC_DIST_ROWS];
DistTableRow dynamic_est[DYNAMIC_DIST_ROWS];
DistTableRow dynamic_err[DYNAMIC_DIST_ROWS];

double round6(double x)
{
    return std::floor(x * 1e6 + 0.5) / 1e6;
}

void emit(long tenths, double lo, double hi, DistTableRow* est, DistTableRow* err, int rows, int& n)
{
    if (n >= rows) return;
    double seen = tenths / 10.0;
    est[n].seen = seen;
    est[n].value = round6((lo + hi) / 2);
    err[n].seen = seen;
    err[n].value = round6((hi - lo) / 2);
    ++n;
}

// Fills the rows of every reportable value up to last_tenths / 10.
void generate(double q, long last_tenths, DistTableRow* est, DistTableRow* err, int rows)
{
    int n = 0;
    long cur = 0;           // reported value, in tenths, of the row being gathered
    double lo = 0, hi = 0;  // its true-distance interval
    bool open = false;
    // Start where exp(k q) is far below 0.05, so that the first k reports 0.0.
    for (long k = static_cast<long>(std::floor(std::log(0.01) / q));; ++k) {
        long tenths = static_cast<long>(std::floor(std::exp(k * q) * 10 + 0.5));
        if (tenths > last_tenths) break;
        double khi = std::exp((k + 0.5) * q);
        if (open && tenths == cur) {
            hi = khi;
            continue;
        }
        if (open) emit(cur, lo, hi, est, err, rows, n);
        cur = tenths;
        lo = tenths == 0 ? 0.0 : std::exp((k - 0.5) * q);
        hi = khi;
        open = true;
    }
    if (open) emit(cur, lo, hi, est, err, rows, n);
}

bool build_tables()
{
    generate(0.01, 1592, static_est, static_err, STATIC_DIST_ROWS);
    generate(0.1, 1484, dynamic_est, dynamic_err, DYNAMIC_DIST_ROWS);
    return true;
}

// Builds the tables exactly once, whoever asks first.
bool tables_ready()
{
    static const bool ready = build_tables();
    return ready;
}

const bool tables_built_at_start = tables_ready();

// Binary search of a seen distance over rows lo..hi of t. Every seen value
// of the table is found exactly; any other value yields a neighbouring row.
double search(const DistTableRow* t, double x, int lo, int hi)
{
    while (lo != hi) {
        if (hi - lo == 1) {
            if (x == t[lo].seen) break;
            return t[hi].value;
        }
        int mid = (lo + hi) / 2;
        if (x == t[mid].seen) return t[mid].value;
        if (x < t[mid].seen) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return t[lo].value;
}

const double STATIC_DIST_MAX = 159.2;
const double DYNAMIC_DIST_MAX = 148.4;

// -1 when the distance was not given or lies beyond the table.
bool dist_out_of_table(double d, double max)
{
    if (d == -1) return true;
    if (d > max) {
        std::printf("illigal dist : %f\n", d);
        return true;
    }
    return false;
}

} // namespace

const DistTableRow* const static_obj_dist_table = static_est;
const DistTableRow* const static_obj_dist_error_table = static_err;
const DistTableRow* const dynamic_obj_dist_table = dynamic_est;
const DistTableRow* const dynamic_obj_dist_error_table = dynamic_err;

double calc_static_dist2(double d, int lo, int hi)
{
    tables_ready();
    return search(static_est, d, lo, hi);
}

double calc_static_dist_error2(double d, int lo, int hi)
{
    tables_ready();
    return search(static_err, d, lo, hi);
}

double calc_dynamic_dist2(double d, int lo, int hi)
{
    tables_ready();
    return search(dynamic_est, d, lo, hi);
}

double calc_dynamic_dist_error2(double d, int lo, int hi)
{
    tables_ready();
    return search(dynamic_err, d, lo, hi);
}

double calc_static_dist(double d)
{
    if (dist_out_of_table(d, STATIC_DIST_MAX)) return -1;
    return calc_static_dist2(d, 0, STATIC_DIST_ROWS - 1);
}

double calc_static_dist_error(double d)
{
    if (dist_out_of_table(d, STATIC_DIST_MAX)) return -1;
    return calc_static_dist_error2(d, 0, STATIC_DIST_ROWS - 1);
}

double calc_dynamic_dist(double d)
{
    if (dist_out_of_table(d, DYNAMIC_DIST_MAX)) return -1;
    return calc_dynamic_dist2(d, 0, DYNAMIC_DIST_ROWS - 1);
}

double calc_dynamic_dist_error(double d)
{
    if (dist_out_of_table(d, DYNAMIC_DIST_MAX)) return -1;
    return calc_dynamic_dist_error2(d, 0, DYNAMIC_DIST_ROWS - 1);
}

// Truncated directions: n stands for the interval between n and n +- 1, and
// 0 for (-1, 1). Rounded ones: n stands for (n - 0.5, n + 0.5).
double calc_dir(double x, bool rounded)
{
    if (x == -360) return -360;
    if (rounded) return normalize_angle(x);
    if (std::fabs(x) <= 0.1) return 0;
    if (x > 0) return normalize_angle(x + 0.5);
    return normalize_angle(x - 0.5);
}

double calc_dir_error(double x, bool rounded)
{
    if (rounded) return 0.5;
    return std::fabs(x) <= 0.1 ? 1.0 : 0.5;
}

// The reported change is the radial speed scaled by seen / true distance.
double calc_dist_chng(double dseen, double dchng, double dist)
{
    if (std::fabs(dseen) > 0.0001) return dchng * dist / dseen;
    return 1024;
}

double calc_dist_chng_error(double dseen, double dchng, double dist, double derr)
{
    if (dseen == 0) return 0;
    return (dist + derr) * 0.01 + derr * std::fabs(dchng) / dseen;
}

double calc_dir_chng(double dseen, double dirchng)
{
    if (std::fabs(dseen) <= 0.01 && std::fabs(dirchng) <= 0.01) return 1024;
    return dirchng;
}

double calc_dir_chng_error()
{
    return 0.05;
}

namespace {

bool contains(double lo, double hi, double a)
{
    return lo <= a && a <= hi;
}

// r in d +- e, bound factor f: the end of r that maximises (or minimises) r f.
double scale_max(double d, double e, double f)
{
    return f > 0 ? (d + e) * f : (d - e) * f;
}

double scale_min(double d, double e, double f)
{
    return f > 0 ? (d - e) * f : (d + e) * f;
}

} // namespace

double max_dist_by_sin(double d, double e, double th, double dl)
{
    double lo = th - dl;
    double hi = th + dl;
    if (contains(lo, hi, 90) || contains(lo, hi, -270)) return d + e;
    double s = std::fmax(std::sin(lo * DEG2RAD), std::sin(hi * DEG2RAD));
    return scale_max(d, e, s);
}

double min_dist_by_sin(double d, double e, double th, double dl)
{
    double lo = th - dl;
    double hi = th + dl;
    if (contains(lo, hi, -90) || contains(lo, hi, 270)) return -(d + e);
    double s = std::fmin(std::sin(lo * DEG2RAD), std::sin(hi * DEG2RAD));
    return scale_min(d, e, s);
}

double max_dist_by_cos(double d, double e, double th, double dl)
{
    double lo = th - dl;
    double hi = th + dl;
    if (contains(lo, hi, -360) || contains(lo, hi, 0) || contains(lo, hi, 360)) return d + e;
    double c = std::fmax(std::cos(lo * DEG2RAD), std::cos(hi * DEG2RAD));
    return scale_max(d, e, c);
}

double min_dist_by_cos(double d, double e, double th, double dl)
{
    double lo = th - dl;
    double hi = th + dl;
    if (contains(lo, hi, -180) || contains(lo, hi, 180)) return -(d + e);
    double c = std::fmin(std::cos(lo * DEG2RAD), std::cos(hi * DEG2RAD));
    return scale_min(d, e, c);
}

namespace {

// Checks the input of the centre and half-width functions; prints the
// arguments and the function's error line when it is unusable.
bool interval_input_ok(double d, double e, double th, double dl, char prefix, const char* error)
{
    if (d == -1 || e < 0 || th == -360 || dl < 0) {
        std::printf("%f %f %f %f\n", d, e, th, dl);
        std::printf("%s", error);
        return false;
    }
    if (th - dl < -360 || th + dl > 360) {
        std::printf("%c %f %f %f %f\n", prefix, d, e, th, dl);
        std::printf("%s", error);
        return false;
    }
    return true;
}

} // namespace

double ave_dist_by_sin(double d, double e, double th, double dl)
{
    if (!interval_input_ok(d, e, th, dl, 'A', "SeeInfoSensor::ave_dist_by_sin() : input error\n"))
        return 0;
    return (max_dist_by_sin(d, e, th, dl) + min_dist_by_sin(d, e, th, dl)) * 0.5;
}

double error_dist_by_sin(double d, double e, double th, double dl)
{
    if (!interval_input_ok(d, e, th, dl, 'B', "SeeInfoSensor::error_dist_by_sin() : input error\n"))
        return 0;
    return (max_dist_by_sin(d, e, th, dl) - min_dist_by_sin(d, e, th, dl)) * 0.5;
}

double ave_dist_by_cos(double d, double e, double th, double dl)
{
    if (!interval_input_ok(d, e, th, dl, 'C', "SeeInfoSensor::ave_dist_by_cos() : input error\n"))
        return 0;
    return (max_dist_by_cos(d, e, th, dl) + min_dist_by_cos(d, e, th, dl)) * 0.5;
}

double error_dist_by_cos(double d, double e, double th, double dl)
{
    if (!interval_input_ok(d, e, th, dl, 'D', "SeeInfoSensor::error_dist_by_cos() : input error\n"))
        return 0;
    return (max_dist_by_cos(d, e, th, dl) - min_dist_by_cos(d, e, th, dl)) * 0.5;
}

double multiplication_error(double a, double ea, double b, double eb)
{
    return ea * std::fabs(b) + eb * std::fabs(a) + ea * eb;
}

// The denominator subtracts the dividend's half-width times |b|; with
// ea |b| >= b^2 the result is infinite or negative and is returned as it is.
double division_error(double a, double ea, double b, double eb)
{
    return (ea * std::fabs(b) + eb * std::fabs(a)) / (b * b - ea * std::fabs(b));
}
