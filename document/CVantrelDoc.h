// The drawing document: its layers, the settings entities draw with, and the reading of the
// entity records of the native file.
#pragma once

#include "document/CLivello.h"

class CVantrelDoc : public CObject
{
public:
    CVantrelDoc();
    ~CVantrelDoc() override;
    CVantrelDoc(const CVantrelDoc&) = delete;
    CVantrelDoc& operator=(const CVantrelDoc&) = delete;

    // Loads the drawing settings from the profile and remakes the shared label font.
    void LeggiImpostazioni();

    // The first layer with that number that is not suspended, or none.
    CLivello* TrovaLivello(int numero) const;
    // The entity goes to the layer with that number with the layer's attributes; false (and the
    // entity deleted) when there is no such layer or its geometry is invalid.
    bool AggiungiEnteAlNumero(CEnte* ente, int numero, bool rendiCorrente);
    // The last non-suspended layer with that number, else the last non-suspended layer; the entity
    // keeps its own attributes.
    bool AggiungiEnteAlLivello(CEnte* ente, int numero);

    // Parses one record whose code and first line have been read; further lines come from the file.
    // With aggiungi the entity goes into the document, otherwise it is returned with its layer set.
    CEnte* LeggiRecord(CLettoreTesto* file, int codice, const char* resto, int& contatore, bool& errore,
                       bool vecchiaVersione, bool aggiungi, bool prefissato);

    CArrayLivelli livelli;
    CLivello* livelloCorrente = nullptr;
};
