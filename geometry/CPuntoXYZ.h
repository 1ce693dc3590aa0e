// The point value passed around by every subsystem.
#pragma once

#include "geometry/RegoleNumeriche.h"
#include "platform/core/CObject.h"

class CArchive;
struct Trasformazione;

// Answers the library's CObject record: it has no run-time class of its own.
class CPuntoXYZ : public CObject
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
    ~CPuntoXYZ() override { x = y = z = 0; }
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

// Three doubles x, y, z.
CArchive& operator<<(CArchive& ar, const CPuntoXYZ& p);
CArchive& operator>>(CArchive& ar, CPuntoXYZ& p);
