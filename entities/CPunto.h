// The point entity: a point with a height, a label and the display modes other subsystems use.
#pragma once

#include "entities/CEnte.h"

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
    CPuntoXYZ Punto() const { return CPuntoXYZ(geometria.xc, geometria.yc, geometria.zc); }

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

    // The display mode's second word.
    int parolaPunto = 0;
    // The coordinates as the label shows them, kept by Ricalcola.
    char testoX[20] = {};
    char testoY[20] = {};
    CString etichetta;

private:
    void Imposta(double x, double y, double z);
    void Posiziona(double x, double y, double z);
    void RicalcolaCon(int decimali);
};
