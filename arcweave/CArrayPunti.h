// Growable arrays of 3-D points; CArrayPunti reads every index modulo the count.
#pragma once

#include "arcweave/CVettore3D.h"

class CArrayPuntiBase {
public:
    CArrayPuntiBase();
    CArrayPuntiBase(int n, int* stato);
    CArrayPuntiBase(const CArrayPuntiBase& altro);
    CArrayPuntiBase& operator=(const CArrayPuntiBase&) = delete;
    virtual ~CArrayPuntiBase();
    virtual int Compatta();

    int Allarga(int i, int n);
    int Inserisci(const CVettore3D& p, int i);
    int Aggiungi(const CVettore3D& p);
    int AggiungiDa(const CArrayPuntiBase& altro, int da, int n);
    int Rimuovi(int i, int n);
    int Svuota();
    void Inverti();
    int Conta() const { return m_conta; }
    CVettore3D& Punto(int i) { return m_dati[i]; }
    const CVettore3D& Punto(int i) const { return m_dati[i]; }

protected:
    CVettore3D* m_dati = nullptr;
    int m_conta = 0;
    int m_capacita = 0;
    int m_passoCrescita = 4;
};

class CArrayPunti : public CArrayPuntiBase {
public:
    CArrayPunti() = default;
    CArrayPunti(int n, int* stato) : CArrayPuntiBase(n, stato) {}
    CArrayPunti(const CArrayPunti& altro) = default;

    // Index reduced modulo the count; -1 when the array is empty.
    int Riduci(int i) const;
    CVettore3D& PuntoCiclico(int i);
    int InserisciCiclico(const CVettore3D& p, int i);
    int AllargaCiclico(int i, int n);
    int ImpostaCiclico(int i, const CVettore3D& p);
    int RimuoviCiclico(int i, int n);
    void Ruota(int k);

private:
    CVettore3D m_vuoto;
};
