// The copy steps: a start step holding the points at which the block of steps up to its end step
// is repeated, and the end step.
#pragma once

#include "wire/CFiloStep.h"

class CFiloStepCopia : public CFiloStep
{
public:
    CFiloStepCopia(bool inizio, const CArrayEnti* enti = nullptr);

    bool Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda) override;
    CFiloStep* Clona(bool profondo) override;
    bool SostituisciEnte(CEnte* vecchio, CEnte* nuovo) override;
    void Trasforma(Trasformazione t) override;
    void RaccogliEnti(CArrayEnti& xy, CArrayEnti* uv) override;
    void Ricalcola() override;
    bool ScriviStep(CScrittoreTesto& file, int livello, int n) override;
    bool Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                 double spessore) override;
    void EliminaEnti() override;

    CArrayEnti enti;
    bool inizio = true;
    // A clone's points belong to the step it was cloned from.
    bool condivisi = false;
};
