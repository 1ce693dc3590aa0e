// Point or vector of three doubles.
#pragma once

#include <cmath>

class CVettore3D {
public:
    double x = 0.0, y = 0.0, z = 0.0;

    CVettore3D() = default;
    CVettore3D(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    CVettore3D operator-(const CVettore3D& b) const { return {x - b.x, y - b.y, z - b.z}; }
    CVettore3D operator+(const CVettore3D& b) const { return {x + b.x, y + b.y, z + b.z}; }
    CVettore3D& operator-=(const CVettore3D& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    CVettore3D& operator+=(const CVettore3D& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    double operator*(const CVettore3D& b) const { return x * b.x + y * b.y + z * b.z; }
    CVettore3D operator^(const CVettore3D& b) const
    {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    CVettore3D operator*(double s) const { return {x * s, y * s, z * s}; }
    friend CVettore3D operator*(double s, const CVettore3D& v) { return v * s; }
    CVettore3D& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    CVettore3D operator/(double s) const { return *this * (1.0 / s); }
    CVettore3D& operator/=(double s) { return *this *= (1.0 / s); }
    CVettore3D operator-() const { return {-x, -y, -z}; }

    double Lunghezza() const { return std::sqrt(x * x + y * y + z * z); }
    static double Distanza(const CVettore3D& a, const CVettore3D& b) { return (a - b).Lunghezza(); }

    // Points closer than a thousandth in every coordinate count as the same point.
    bool operator==(const CVettore3D& b) const
    {
        return std::fabs(x - b.x) < 0.001 && std::fabs(y - b.y) < 0.001 && std::fabs(z - b.z) < 0.001;
    }
    bool operator!=(const CVettore3D& b) const { return !(*this == b); }

    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
    void CopiaIn(double* v) const
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    void CopiaDa(const double* v)
    {
        x = v[0];
        y = v[1];
        z = v[2];
    }
};
