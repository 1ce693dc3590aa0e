// One period of an infinite periodic knot sequence, with its span search and B-spline basis.
// The knot at any index i is k * period + data[i - k * count], k the whole counts by which i
// lies outside [0, count). A clamped vector is stored without its last degree + 1 knots.
#pragma once

#include "arcweave/CArrayValori.h"

constexpr int kMassimoNodi = 1640;
constexpr int kGradoMassimoNodi = 9;

class CVettoreNodi : public CArrayValori {
public:
    CVettoreNodi(int grado, int dimensione, int* stato);
    CVettoreNodi(const CArrayValori& valori, int grado, int* stato);
    CVettoreNodi(const CVettoreNodi& altro);

    int Rimuovi(int i, int n) override;

    double Nodo(int i) const;
    int Imposta(int i, double v);
    void ImpostaPeriodo(double periodo) { m_periodo = periodo; }
    double UltimoValore() const { return m_conta > 0 ? m_dati[m_conta - 1] : 0.0; }
    int Grado() const { return m_grado; }
    void Intervallo(double& inizio, double& fine) const;
    double Periodo() const;
    int InserisciRipetuto(double v, int i, int n);
    int Molteplicita(double& u, int& primo, int& ultimo, int& m);
    int InserisciNodo(double u, int r, int& indice, int& aggiunti);
    int CercaSpan(double u, int& span);
    int RiportaNelPeriodo(double& u, int& spostamento) const;
    int FunzioniBase(int span, double u, double* valori) const;
    int Verifica();

private:
    int m_grado = 3;
    int m_ultimoIndice = 0;
    double m_periodo = 0.0;
};
