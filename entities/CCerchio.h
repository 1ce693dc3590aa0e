// The full circle; the sign of the radius is its sense.
#pragma once

#include "entities/CEnte.h"

// The two entities, the pick point and the radius of the circle by offset carriers.
struct EntiCerchioOffset
{
    CEnte* ente1 = nullptr;
    CEnte* ente2 = nullptr;
    CPuntoXYZ punto;
    double raggio = 0;
};

class CCerchio : public CEnte
{
    DECLARE_SERIAL(CCerchio)

public:
    CCerchio() = default;
    CCerchio(const CPuntoXYZ& centro, double raggio);
    CCerchio(double x, double y, double z, double raggio);
    CCerchio(const CPuntoXYZ& centro, const CEnte* e);
    CCerchio(const CPuntoXYZ& centro, const CPuntoXYZ& p);
    CCerchio(const CPuntoXYZ& p, const CPuntoXYZ& q, const CPuntoXYZ& r);
    // Radius r touching E at T, on the side of S (without E: towards S).
    CCerchio(const CPuntoXYZ& t, CEnte* e, const CPuntoXYZ& s, double r);
    // Radius r tangent to both entities, the centre nearest the pick point.
    explicit CCerchio(const EntiCerchioOffset& dati);
    // Radius r through two points (no entities), touching the first entity and through the second
    // point, or tangent to two entities; the fillet flag chooses by the corner nearer the first pick.
    CCerchio(const CEnte* e1, const CPuntoXYZ& p1, const CEnte* e2, const CPuntoXYZ& p2, double r, bool raccordo);
    // Tangent to three picked entities.
    CCerchio(const CEnte* e1, const CPuntoXYZ& p1, const CEnte* e2, const CPuntoXYZ& p2, const CEnte* e3,
             const CPuntoXYZ& p3);

    void Serialize(CArchive& ar) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    void DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t) override;
    bool HaCentro() override { return true; }
    bool Centro(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override;
    bool PuntoAParametro(double t, CPuntoXYZ& p) override;
    bool DividiInSegmenti(CArrayEnti& enti, int n) override;
    bool DividiInSegmentiPasso(CArrayEnti& enti, double tolleranza) override;
    bool DividiInPartiPasso(CArrayEnti& enti, double passo, double angoloIniziale) override;
    bool DividiInParti(CArrayEnti& enti, int n, double angoloIniziale) override;
    int AggiungiPuntiPoligono(POINT* punti, int* conta, double scalaX, double scalaY, double offsetX, double offsetY,
                              double tolleranza) override;
    bool AngoloTangente(double t, double& angolo) override;
    bool AngoloTangenteInPunto(double x, double y, double& angolo) override;

private:
    void ImpostaCentroRaggio(double x, double y, double z, double raggio);
};

void ScambiaByte(BYTE& a, BYTE& b);
