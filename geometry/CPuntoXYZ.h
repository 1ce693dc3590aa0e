// The point value passed around by every subsystem.
#pragma once

#include "geometry/RegoleNumeriche.h"

struct Trasformazione;

class CPuntoXYZ
{
public:
    double x = 0;
    double y = 0;
    double z = 0;

    CPuntoXYZ() = default;
    CPuntoXYZ(double px, double py) : x(px), y(py) {}
    CPuntoXYZ(double px, double py, double pz) : x(px), y(py), z(pz) {}
    CPuntoXYZ(const CPuntoXYZ&) = default;
    CPuntoXYZ& operator=(const CPuntoXYZ&) = default;
    CPuntoXYZ& operator=(const POINT& p)
    {
        x = p.x;
        y = p.y;
        z = 0;
        return *this;
    }

    bool Uguale(CPuntoXYZ p) const;
    bool Diverso(CPuntoXYZ p) const { return !Uguale(p); }
    double DistanzaPiana(const CPuntoXYZ& p) const { return Ipotenusa(x - p.x, y - p.y); }
    void Scambia(CPuntoXYZ& p);
    // Rotated, mirrored, scaled and moved as a point element; the height follows the x scale.
    void Trasforma(const Trasformazione& t);
};
