// The point entity: a point with a height, a label and the display modes other subsystems use.
#pragma once

#include "entities/CEnte.h"

// A point's label: most points have none, and then it costs a null pointer instead of a string.
class EtichettaPunto
{
public:
    EtichettaPunto() = default;
    EtichettaPunto(const EtichettaPunto& e) : testo(e.testo ? new CString(*e.testo) : nullptr) {}
    EtichettaPunto& operator=(const EtichettaPunto& e)
    {
        if (this != &e) *this = static_cast<const char*>(e);
        return *this;
    }
    EtichettaPunto& operator=(const char* t)
    {
        if (!t || !*t) testo.reset();
        else if (testo) *testo = t;
        else testo = std::make_unique<CString>(t);
        return *this;
    }
    operator const char*() const { return testo ? testo->GetString() : ""; }

private:
    std::unique_ptr<CString> testo;
};

class CPunto : public CEnte
{
    DECLARE_SERIAL(CPunto)

public:
    CPunto();
    explicit CPunto(const CPuntoXYZ& p);
    CPunto(double x, double y);
    CPunto(double x, double y, double z);
    // Labels with this many decimals instead of the setting's: for points made off the main
    // thread, with the setting read there once.
    CPunto(double x, double y, double z, int decimali);
    CPunto(const CPunto& p);
    CPunto& operator=(const CPunto& p);
    ~CPunto() override;

    void ImpostaPunto(CPuntoXYZ p);
    CPuntoXYZ Punto() const { return CPuntoXYZ(geometria.xc, geometria.yc, geometria.Zc()); }

    void Serialize(CArchive& ar) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    bool PuntoMedio(CPuntoXYZ& p) override;
    bool HaCentro() override { return true; }
    bool Centro(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override;
    bool PuntoAParametro(double t, CPuntoXYZ& p) override;
    CEnte* Clona() override;

    // The coordinates as the label shows them: made when asked, at the number of decimals the
    // last Ricalcola read (a million points keep 4 bytes each instead of two 20-byte texts).
    CString TestoX() const { return TestoCoordinata(geometria.xc); }
    CString TestoY() const { return TestoCoordinata(geometria.yc); }

    // The display mode's second word.
    int parolaPunto = 0;

private:
    // The decimals of the labels, beside the word above in one 8-byte slot.
    int decimaliTesti = 0;

public:
    EtichettaPunto etichetta;

private:
    CString TestoCoordinata(double v) const;
    void Imposta(double x, double y, double z);
    void Posiziona(double x, double y, double z);
    void RicalcolaCon(int decimali);
};
