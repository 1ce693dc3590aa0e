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

// A face name: a drawing's texts use a few, kept once each in a table that lasts as long as the
// program; a text holds 8 bytes instead of a 32-byte string of its own.
class NomeFontCondiviso
{
public:
    NomeFontCondiviso();
    NomeFontCondiviso(const char* nome) : nome(Condiviso(nome)) {}
    NomeFontCondiviso(const CString& nome) : nome(Condiviso(nome.GetString())) {}
    NomeFontCondiviso& operator=(const char* n)
    {
        nome = Condiviso(n);
        return *this;
    }
    NomeFontCondiviso& operator=(const CString& n) { return *this = n.GetString(); }
    operator const CString&() const { return *nome; }
    const char* GetString() const { return nome->GetString(); }
    int GetLength() const { return nome->GetLength(); }
    bool IsEmpty() const { return nome->IsEmpty(); }
    void Empty() { *this = ""; }
    // Equal names are one entry.
    bool operator==(const NomeFontCondiviso& altro) const { return nome == altro.nome; }

private:
    // May throw std::bad_alloc.
    static const CString* Condiviso(const char* nome);
    const CString* nome;
};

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
    NomeFontCondiviso nomeFont;
    int stileFont = 0;
    int allineamento = 8;
    double altezza = 0;
    // Below the base line, from the font: a field of its own, not an element height, as every text
    // has one.
    double discesa = 0;
};
