// The arrow placements of a dimension: position and direction of each arrow, with a cursor.
#pragma once

#include <vector>

#include "geometry/Trasformazione.h"
#include "platform/core/CObject.h"

class CPuntiQuota : public CObject
{
public:
    void Aggiungi(double px, double py, double pangolo);
    void AzzeraCursore() { cursore = -1; }
    // Advances and loads the point at the cursor; false past the end.
    bool Successivo();
    // Loads point i; false when out of range.
    bool Carica(int i);
    // The current point through the transform, written back at the cursor.
    void TrasformaCorrente(const Trasformazione& t);
    // The current point turned by pi, written back at the cursor.
    void InvertiCorrente();
    bool ImpostaPunto(int i, double px, double py);
    int Cursore() const { return cursore; }
    int Conta() const { return static_cast<int>(xs.size()); }
    // Removes the point at the cursor.
    void Rimuovi();
    void Svuota();

    // Copy of the point at the cursor.
    double x = 0;
    double y = 0;
    double angolo = 0;

private:
    bool CursoreValido() const { return cursore >= 0 && cursore < Conta(); }
    void Scrivi();

    int cursore = -1;
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> angoli;
};

