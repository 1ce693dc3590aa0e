// Plane transforms, the DXF colour table and the small geometric pieces both directions share.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/WinTypes.h"

namespace pathmorph {

constexpr double kPi = 3.14159265358979323846;

// x' = a·x + b·y + tx, y' = c·x + d·y + ty.
struct Affine
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    void Applica(double x, double y, double& xo, double& yo) const
    {
        xo = a * x + b * y + tx;
        yo = c * x + d * y + ty;
    }
    // this ∘ altro: altro first.
    Affine Dopo(const Affine& o) const
    {
        Affine r;
        r.a = a * o.a + b * o.c;
        r.b = a * o.b + b * o.d;
        r.c = c * o.a + d * o.c;
        r.d = c * o.b + d * o.d;
        r.tx = a * o.tx + b * o.ty + tx;
        r.ty = c * o.tx + d * o.ty + ty;
        return r;
    }
    double Determinante() const { return a * d - b * c; }
    // A rotation or reflection times one scale: circles stay circles.
    bool Similitudine() const
    {
        const double n1 = a * a + c * c, n2 = b * b + d * d;
        const double m = std::max(n1, n2);
        return m > 0 && std::fabs(n1 - n2) <= 1e-12 * m && std::fabs(a * b + c * d) <= 1e-12 * m;
    }
    double Scala() const { return std::sqrt(std::fabs(Determinante())); }
    double ScalaMassima() const { return std::sqrt(std::max(a * a + c * c, b * b + d * d)); }
};

// ACI index (1..255) to RGB and the nearest ACI of an RGB.
COLORREF ColoreDaAci(int aci);
int AciDaColore(COLORREF colore);

// A DXF line type's pattern (dash lengths, negative for gaps, 0 for dots) to the program's line
// style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; -1 when none fits. A dash under a
// third of the longest counts as a dot, as centre and phantom lines are drawn.
int StileDaTratteggio(const double* trattini, int numero);

// Whether texts can be measured here: fonts answer, which they do only inside a graphical
// application.
bool GraficaPresente();
void ImpostaVerifica(bool (*verifica)());

// Chords of a full turn that keep a circle of this radius within the tolerance.
int CordePerGiro(double raggio, double tolleranza);

} // namespace pathmorph
