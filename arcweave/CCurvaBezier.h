// Bezier curve of at most 25 control points, evaluated by de Casteljau without clamping.
#pragma once

#include "arcweave/CCurvaParametrica.h"

constexpr int kPuntiBezier = 25;

class CCurvaBezier : public CCurvaParametrica {
public:
    CCurvaBezier() = default;

    int PuntoInParametro(double u, double v, double* punto) override;

    // -1 and nothing changed when the degree needs more control points than the object holds.
    int ImpostaGrado(int grado);
    int Grado() const { return m_grado; }
    double* Controllo(int i) { return m_controlli[i]; }

private:
    int m_grado = 0;
    double m_controlli[kPuntiBezier][3] = {};
};
