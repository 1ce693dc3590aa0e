// The simple one-line text.
#pragma once

#include "entities/CEnte.h"

// Measures a text at a 96-pixel em height: width, descent and cell height in pixels.
using FunzioneMisuraTesto = bool (*)(const char* font, int stileFont, const char* testo, int* larghezza,
                                     int* discesa, int* altezzaCella);
// Replaces the measurer (tests); nullptr puts back the one on a screen device context.
void ImpostaMisuraTesto(FunzioneMisuraTesto f);
// The screen measures are kept per face, style and string (on unless turned off, for tests).
void ImpostaMisureTestoRicordate(bool ricorda);

class CTesto : public CEnte
{
    DECLARE_SERIAL(CTesto)

public:
    CTesto() = default;
    CTesto(double x, double y, const char* testo, const char* font, int peso, int stileFont, double altezza);
    CTesto(const CTesto& t) = default;
    CTesto& operator=(const CTesto& t) = default;
    ~CTesto() override = default;

    void Serialize(CArchive& ar) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    CEnte* Clona() override;
    bool Trasforma(Trasformazione t) override;
    double DistanzaDaEnte(CEnte* altro, CEnte** vicino = nullptr) override;

    // Weight of the face (400 regular, 700 bold).
    int peso = 400;
    CString testo;
    CString nomeFont;
    int stileFont = 0;
    int allineamento = 8;
    double altezza = 0;
};
