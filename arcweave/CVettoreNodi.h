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
    // Reads what Serializza wrote; disponibili is the number of doubles the cursor may read.
    // The cursor moves past the record only on success.
    CVettoreNodi(const double*& cursore, int disponibili, int* stato);
    // The knots a (degree + 1 times) and those of sorgente inside (a, b), period b - a; status -2
    // for a bad degree, -1 when the result does not validate.
    static CVettoreNodi* Estrai(const CVettoreNodi& sorgente, double a, double b, int grado, int* stato);
    // Each distinct knot of sorgente with its multiplicity raised or lowered by the change of degree.
    static CVettoreNodi* Adatta(const CVettoreNodi& sorgente, int grado, int* stato);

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

    // Count and degree as two 32-bit integers in one slot, the period, then the values.
    void Serializza(double*& cursore) const;
    int DimensioneSerializzata() const { return m_conta * 8 + 16; }
    void Rifletti();
    int Trasla(int k);
    int AggiungiEstendendo(double v);
    // The breakpoints inside [a, b] where the continuity is below r: a and b when they cut the range,
    // and the knots whose run is longer than degree - r. out is none on failure.
    int NodiInterni(double a, double b, int r, CArrayValori*& out);

private:
    CVettoreNodi(int grado, double periodo);
    // Replaces the values by Nodo(primo + i); -1 when memory runs out.
    int SostituisciConNodi(int primo);

    int m_grado = 3;
    int m_ultimoIndice = 0;
    double m_periodo = 0.0;
};
