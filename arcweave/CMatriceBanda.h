// Square band matrix: row i holds the columns max(0, i - b) ... min(n - 1, i + b). Factored in
// place as LU without pivoting; the solve works on three coordinates of points at once.
#pragma once

#include <cstddef>

class CArrayPuntiBase;

// Row of a band matrix addressed by absolute column; only the columns of the band exist.
class CRigaBanda {
public:
    CRigaBanda(double* dati, std::ptrdiff_t scarto) : m_dati(dati), m_scarto(scarto) {}
    double& operator[](int j) const { return m_dati[m_scarto + j]; }

private:
    double* m_dati;
    std::ptrdiff_t m_scarto;
};

class CMatriceBanda {
public:
    CMatriceBanda() = default;
    CMatriceBanda(int n, int b, int* stato);
    CMatriceBanda(const CMatriceBanda&) = delete;
    CMatriceBanda& operator=(const CMatriceBanda&) = delete;
    ~CMatriceBanda();

    double& Elemento(int i, int j);
    // Row i by absolute column: Riga(i)[j] for |j - i| <= b, i within the rows.
    CRigaBanda Riga(int i) { return CRigaBanda(m_dati, m_inizioRiga[i]); }
    int Dimensione() const { return m_righe; }
    int SemiBanda() const { return m_semiBanda; }
    int Memorizzati() const { return m_memorizzati; }
    int Fattorizza();
    int Risolvi(CArrayPuntiBase& termini, int scarto) const;

private:
    double Valore(int i, int j) const { return m_dati[m_inizioRiga[i] + j]; }

    int m_semiBanda = 0;
    double m_zero = 0.0;
    int m_righe = 0;
    int m_colonne = 0;
    std::ptrdiff_t* m_inizioRiga = nullptr;
    double* m_dati = nullptr;
    int m_memorizzati = 0;
    int m_fattorizzata = 0;
};
