/*
 * Plain value arithmetic on vectors, where angles go in and out in degrees and become radians only
 * around the trigonometric calls.
 */
#include "world/vector.h"

#include <cmath>

#include "world/utility.h"

Vector Vector::rotate(Vector center, double deg) const
{
    // Turning the offset keeps center itself fixed; (1, 0) turned by 90 about the origin gives
    // about (0, 1).
    Vector d = *this - center;
    double b = deg * DEG2RAD;
    double c = std::cos(b);
    double s = std::sin(b);
    return Vector(d.x * c - d.y * s, d.x * s + d.y * c) + center;
}

Vector operator+(const Vector& a, const Vector& b) { return Vector(a.x + b.x, a.y + b.y); }
Vector operator-(const Vector& a, const Vector& b) { return Vector(a.x - b.x, a.y - b.y); }
Vector operator*(const Vector& a, const double& k) { return Vector(a.x * k, a.y * k); }
Vector operator/(const Vector& a, const double& k) { return Vector(a.x / k, a.y / k); }

Vector polar2vector(double length, double dir)
{
    double r = dir * DEG2RAD;
    return Vector(length * std::cos(r), length * std::sin(r));
}

double vec_length(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Lies in [-180, 180]; Vector(0, 0) gives 0, the same as a vector along x.
double vec_dir(const Vector& v) { return std::atan2(v.y, v.x) * RAD2DEG; }

double dist2(const Vector& a, const Vector& b)
{
    // No root is taken, so compare with a squared radius: (0, 0) to (3, 4) gives 25.
    double dx = a.x - b.x;
    double dy = a.y - b.y;
    return dx * dx + dy * dy;
}
