// The circular arc: counter-clockwise sweep from angolo1 to angolo2, the sign of the radius its sense.
#pragma once

#include "entities/CEnte.h"

class CPunto;

class CArco : public CEnte
{
    DECLARE_SERIAL(CArco)

public:
    CArco() = default;
    CArco(const CPuntoXYZ& centro, double raggio, double a, double b);
    CArco(double x, double y, double z, double raggio, double a, double b);
    // The values of a native record: centre, start and end heights, radius, angles.
    CArco(double x, double y, double z1, double z2, double raggio, double a, double b);
    CArco(const CPuntoXYZ& centro, const CPuntoXYZ& p, double a, double b);
    CArco(const CPuntoXYZ& centro, const CEnte* e, double a, double b);
    // Flag clear: through P, Q and R; set: centre P from Q to R, the shorter way.
    CArco(const CPuntoXYZ& p, const CPuntoXYZ& q, const CPuntoXYZ& r, bool centroEstremi);
    // Through three point elements made by ElementoPunto (heights 0): the same arc without
    // making them again.
    CArco(const ElementoGeometrico& p, const ElementoGeometrico& q, const ElementoGeometrico& r);
    // The same from the three points' coordinates x1, y1, x2, y2, x3, y3.
    explicit CArco(const double (&punti)[6]);
    // The complementary arc of S.
    explicit CArco(const CArco* s);
    // Starting at P with tangent direction theta, ending at Q.
    CArco(double theta, const CPuntoXYZ& p, const CPuntoXYZ& q);
    // The loop of radius d around the corner of A and B, away from C; C's point moves onto the corner.
    CArco(const CEnte* a, const CEnte* b, CPunto* c, double d);
    // Continuing the segment or arc S tangentially from its end nearer P (s > 0) or farther (s < 0) to Q.
    CArco(const CEnte* s, const CPuntoXYZ& p, const CPuntoXYZ& q, bool tieniQuota, int segno);
    // Radius r through two points (no entities) or tangent to two picked entities; angles a, b
    // both 0 run the arc from the first contact to the second.
    CArco(const CEnte* e1, const CPuntoXYZ& p1, const CEnte* e2, const CPuntoXYZ& p2, double r, double a, double b);
    // Tangent to three picked entities, from the first contact through the second to the third.
    CArco(const CEnte* e1, const CPuntoXYZ& p1, const CEnte* e2, const CPuntoXYZ& p2, const CEnte* e3,
          const CPuntoXYZ& p3);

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
    bool HaCentro() override { return true; }
    bool Centro(CPuntoXYZ& p) override;
    bool HaPuntoFinale() override { return true; }
    bool PuntoFinale(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override { return PuntoMedio(p); }
    bool PuntoAParametro(double t, CPuntoXYZ& p) override;
    bool DividiInSegmenti(CArrayEnti& enti, int n) override;
    bool DividiInSegmentiPasso(CArrayEnti& enti, double tolleranza) override;
    bool DividiInPartiPasso(CArrayEnti& enti, double passo, double angoloIniziale) override;
    bool DividiInParti(CArrayEnti& enti, int n, double angoloIniziale) override;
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

    // The sweep; equal angles are a whole turn, as the arc's length counts them (a circle written
    // as one arc).
    double Ampiezza() const
    {
        const double d = DifferenzaAngoloAntiorario(geometria.angolo1, geometria.angolo2);
        return d > 0 ? d : DUE_PI;
    }
    // The chords DividiInSegmentiPasso makes, without making them: their count, and where chord
    // i starts (0 < i < count; the first starts at the arc's start, the last ends at its end).
    int PezziCordePasso(double tolleranza) const;
    CPuntoXYZ InizioCorda(int i, int pezzi) const
    {
        return PuntoAdAngolo(AngoloAParametro(static_cast<double>(i) / pezzi),
                             geometria.Z1() + (geometria.Z2() - geometria.Z1()) * i / pezzi);
    }

private:
    void ImpostaCentroRaggio(double x, double y, double z, double raggio, double a, double b);
    void DaTrePunti(const ElementoGeometrico& p, const ElementoGeometrico& q, const ElementoGeometrico& r,
                    bool centroEstremi, double z1, double z2);
    // The arc found by DaTrePunti taken on.
    void ImpostaDaTrePunti(const ElementoGeometrico& e, double z1, double z2);
    void ContinuaTangente(double xj, double yj, double theta, const CPuntoXYZ& q, double zInizio);
    // Angle at parameter t along the arc from its start.
    double AngoloAParametro(double t) const;
    CPuntoXYZ PuntoAdAngolo(double a, double z) const;
};

// Most pieces a division makes; beyond this the step is widened.
constexpr int MAX_PEZZI_DIVISIONE = 100000;
// Pieces of the chords of an arc of radius r and sweep s within the tolerance e (the single chord gives 0).
int PezziCorda(double r, double s, double e);
// Chords of a whole circle of radius r none of which leaves it by more than e: the first count
// above pi over the half angle a chord may span, so at least 3; 0 when none fits (e above a radius
// of at most 1).
int PezziCordaCerchio(double r, double e);
