// The infinite line and the half-line (construction lines).
#pragma once

#include "entities/CEnte.h"

class CRetta : public CEnte
{
    DECLARE_SERIAL(CRetta)

public:
    CRetta() = default;
    CRetta(const CPuntoXYZ& a, const CPuntoXYZ& b);
    CRetta(double x1, double y1, double z1, double x2, double y2, double z2);
    // Through P normal to E (towards the centre of an arc or circle).
    CRetta(const CPuntoXYZ& p, const CEnte* e);
    // The terms in the order of record 6: −sin θ, cos θ, constant.
    CRetta(double t1, double t2, double t3);
    // Direction a degrees at signed distance E's radius from E's centre.
    CRetta(const CEnte* e, double gradi);
    // Parallel to L at distance d on P's side.
    CRetta(const CEnte* l, const CPuntoXYZ& p, double d);
    // Through P inclined by a degrees to E's direction.
    CRetta(const CPuntoXYZ& p, const CEnte* e, double gradi);
    // Tangent to the circle or arc C, inclined by a degrees to E's direction, touching nearer Q.
    CRetta(const CEnte* c, const CEnte* e, const CPuntoXYZ& q, double gradi);
    // Bisector of the angle swept counter-clockwise from A's picked side to B's (midway when parallel).
    CRetta(const CEnte* a, const CPuntoXYZ& qa, const CEnte* b, const CPuntoXYZ& qb);
    // The supporting line of a segment.
    explicit CRetta(const CEnte* s);

    void Serialize(CArchive& ar) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    bool AngoloTangente(double t, double& angolo) override;
    bool AngoloTangenteInPunto(double x, double y, double& angolo) override;

private:
    void PerDuePunti(double x1, double y1, double z1, double x2, double y2, double z2);
};

class CSemiRetta : public CEnte
{
    DECLARE_SERIAL(CSemiRetta)

public:
    CSemiRetta() = default;
    CSemiRetta(const CPuntoXYZ& p, double theta);
    CSemiRetta(double x, double y, double z, double coseno, double menoSeno, double costante);
    CSemiRetta(const CPuntoXYZ& p, double coseno, double menoSeno, double costante);

    void Serialize(CArchive& ar) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    bool HaPuntoIniziale() override { return true; }
    bool PuntoIniziale(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override { return PuntoIniziale(p); }
    bool AngoloTangente(double t, double& angolo) override;
    bool AngoloTangenteInPunto(double x, double y, double& angolo) override;
};
