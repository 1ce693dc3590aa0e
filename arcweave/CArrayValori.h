// Growable array of doubles. Operations that can fail return -1 and leave the array usable.
#pragma once

class CArrayValori {
public:
    CArrayValori();
    CArrayValori(int dimensione, int* stato);
    CArrayValori(const CArrayValori& altro);
    CArrayValori& operator=(const CArrayValori&) = delete;
    virtual ~CArrayValori();

    virtual int Rimuovi(int i, int n);
    virtual int Compatta();

    int Allarga(int i, int n);
    int Aggiungi(double v);
    int Inserisci(double v, int i);
    int RimuoviUno(int i);
    int Svuota();
    int AggiungiDa(const CArrayValori& altro, int da, int n);
    int InserisciOrdinato(double v, double tolleranza, int& posizione);
    int CercaIntervallo(double u, int lo, int hi) const;
    double Somma() const;
    void Inverti();
    int Conta() const { return m_conta; }
    int Avvolgi(int& i) const;

    double& operator[](int i) { return m_dati[i]; }
    double operator[](int i) const { return m_dati[i]; }
    const double* Dati() const { return m_dati; }

protected:
    double* m_dati = nullptr;
    int m_conta = 0;
    int m_capacita = 0;
    int m_passoCrescita = 10;
};
