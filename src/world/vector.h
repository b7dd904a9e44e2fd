#ifndef WORLD_VECTOR_H
#define WORLD_VECTOR_H

// A two-dimensional vector: field metres, or metres per cycle for velocities.
struct Vector {
    double x;
    double y;

    constexpr Vector() : x(0), y(0) {}
    constexpr Vector(double x_, double y_) : x(x_), y(y_) {}

    // The point rotated by deg degrees about center; this vector is unchanged.
    Vector rotate(Vector center, double deg) const;
};

Vector operator+(const Vector& a, const Vector& b);
Vector operator-(const Vector& a, const Vector& b);
Vector operator*(const Vector& a, const double& k);
Vector operator/(const Vector& a, const double& k);

// (length cos dir, length sin dir), dir in degrees.
Vector polar2vector(double length, double dir);

// Length and direction (degrees, atan2) of a vector.
double vec_length(const Vector& v);
double vec_dir(const Vector& v);

// Squared distance between two points.
double dist2(const Vector& a, const Vector& b);

#endif
