// The straight segment, with a tool height at each end.
#pragma once

#include "entities/CEnte.h"

class CPunto;

class CSegmento : public CEnte
{
    DECLARE_SERIAL(CSegmento)

public:
    CSegmento() = default;
    CSegmento(const CPuntoXYZ& inizio, const CPuntoXYZ& fine);
    CSegmento(double x1, double y1, double z1, double x2, double y2, double z2);
    CSegmento(const CPunto* a, const CPunto* b);
    // From P tangent to the circle of C (a circle or an arc), the tangent nearer to Q.
    CSegmento(const CPuntoXYZ& p, const CEnte* c, const CPuntoXYZ& q);
    // Tangent to the circles of C1 and C2, the tangent chosen by the picks Q1 and Q2.
    CSegmento(const CEnte* c1, const CPuntoXYZ& q1, const CEnte* c2, const CPuntoXYZ& q2);
    // S moved sideways by d towards P.
    CSegmento(CSegmento* s, const CPuntoXYZ& p, double d);

    void Serialize(CArchive& ar) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    void DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t) override;
    bool HaPuntoIniziale() override { return true; }
    bool PuntoIniziale(CPuntoXYZ& p) override;
    bool HaPuntoMedio() override { return true; }
    bool PuntoMedio(CPuntoXYZ& p) override;
    bool HaPuntoFinale() override { return true; }
    bool PuntoFinale(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override { return PuntoMedio(p); }
    bool PuntoAParametro(double t, CPuntoXYZ& p) override;
    bool DividiInSegmenti(CArrayEnti& enti, int n) override;
    bool DividiInSegmentiPasso(CArrayEnti& enti, double passo) override;
    int AggiungiPuntiPoligono(POINT* punti, int* conta, double scalaX, double scalaY, double offsetX, double offsetY,
                              double tolleranza) override;
    bool AngoloTangente(double t, double& angolo) override;
    bool AngoloTangenteInPunto(double x, double y, double& angolo) override;
    bool Allunga(double lunghezza, int estremi) override;
    bool SpostaEstremo(int quale, double dx, double dy) override;
    bool Coincide(CEnte* altro, double tolleranza) override;
    int Sovrapposizione(CEnte* altro, double tolleranza) override;
    bool EstremoVicino(CPuntoXYZ& p, double distanza) override;
    double LunghezzaFinoA(CPuntoXYZ p) override;

    // a·x + b·y + c = 0 with (a, b) a unit vector; false for a segment without planar length.
    bool EquazioneRetta(double& a, double& b, double& c) const;
    int ConfrontaEstremi(int opzioni, CSegmento* altro, CEnte** copia);
    // The outline of a tool whose radius goes from z1 at the start to z2 at the end, with the current pen.
    void DisegnaUtensile(CDC* pDC, const CScala& scala);
    double Direzione() const;
};
