// Rational B-spline curve. Control points are homogeneous (x*w, y*w, z*w, w); the arrays are
// filled and released by whoever builds the object.
#pragma once

#include "arcweave/CCurvaParametrica.h"

constexpr int kGradoMassimoBSpline = 24;

class CCurvaBSpline : public CCurvaParametrica {
public:
    CCurvaBSpline() = default;

    int PuntoInParametro(double u, double v, double* punto) override;
    void Trasforma(double** m) override;

    // False when the fields do not make an evaluable curve: the degree, the knot count against
    // the control count, a knot vector that decreases or is not finite.
    bool Valida() const;

    int m_grado = 0;
    int m_numeroNodi = 0;
    double* m_nodi = nullptr;
    int m_numeroRotture = 0;
    double* m_rotture = nullptr;
    int m_numeroControlli = 0;
    double** m_controlli = nullptr;

protected:
    int GradoTabulazione() const override { return m_grado; }
    int PuntiRottura(const double*& rotture) const override
    {
        rotture = m_rotture;
        return m_rotture ? m_numeroRotture : 0;
    }
};

// count pointers, each to 4 * dimension doubles set to zero; none when memory runs out.
double** CreaPuntiControllo(int conta, int dimensione);
void LiberaPuntiControllo(double** controlli, int conta);
