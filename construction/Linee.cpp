// The line constructions of the "Linee" submenu: each builds one segment or line for the factory.
#include <cmath>

#include "construction/Supporto.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"

namespace {

constexpr double GRADI_PER_RADIANTE = 57.29577951308232;

} // namespace

bool RettaSostegno(const CEnte* e, RettaInfinita& r)
{
    if (!e) return false;
    ElementoGeometrico g;
    if (e->Tipo() == ENTE_SEGMENTO) {
        CRetta sostegno(e);
        if (sostegno.Tipo() == 0) return false;
        g = sostegno.geometria;
    } else if (e->Tipo() == ENTE_RETTA) {
        g = e->geometria;
    } else {
        return false;
    }
    r.a = g.yc;
    r.b = g.xc;
    r.c = g.raggio;
    r.direzione = NormalizzaAngolo(std::atan2(-g.yc, g.xc));
    return true;
}

CEnte* CVantrelDoc::CreaSegmento(CPuntoXYZ inizio, CPuntoXYZ fine)
{
    return AggiungiEMostra(new CSegmento(inizio, fine));
}

CEnte* CVantrelDoc::CreaLineaTangenteArco(CPuntoXYZ punto, CEnte* arco, CPuntoXYZ scelto)
{
    if (!arco || (arco->Tipo() != ENTE_ARCO && arco->Tipo() != ENTE_CERCHIO)) return nullptr;
    const GeometriaEnte& g = arco->geometria;
    const double distanza = Ipotenusa(punto.x - g.xc, punto.y - g.yc);
    if (std::fabs(distanza - std::fabs(g.raggio)) < TOLLERANZA_GEOMETRICA) {
        double tangente = 0;
        if (!arco->AngoloTangenteInPunto(punto.x, punto.y, tangente)) return nullptr;
        return AggiungiEMostra(new CRetta(arco, tangente * GRADI_PER_RADIANTE));
    }
    return AggiungiEMostra(new CSegmento(punto, arco, scelto));
}

CEnte* CVantrelDoc::CreaLineaTangenteDueArchi(CEnte* arco1, CPuntoXYZ scelto1, CEnte* arco2, CPuntoXYZ scelto2)
{
    if (!arco1 || !arco2) return nullptr;
    return AggiungiEMostra(new CSegmento(arco1, scelto1, arco2, scelto2));
}

CEnte* CVantrelDoc::CreaParallela(CEnte* linea, CPuntoXYZ punto, double distanza)
{
    if (!linea) return nullptr;
    if (linea->Tipo() == ENTE_SEGMENTO)
        return AggiungiEMostra(new CSegmento(static_cast<CSegmento*>(linea), punto, distanza));
    return AggiungiEMostra(new CRetta(linea, punto, distanza));
}

void CVantrelDoc::CreaParallelaPerPunto(CEnte* linea, CPuntoXYZ punto)
{
    RettaInfinita r;
    if (!RettaSostegno(linea, r)) return;
    double distanza = std::fabs(r.a * punto.x + r.b * punto.y + r.c);
    if (distanza < TOLLERANZA_GEOMETRICA) distanza = 0;
    CreaParallela(linea, punto, distanza);
}

CEnte* CVantrelDoc::CreaPerpendicolare(CEnte* ente, CPuntoXYZ punto)
{
    if (!ente) return nullptr;
    return AggiungiEMostra(new CRetta(punto, ente));
}

CEnte* CVantrelDoc::CreaLineaOrizzontale(CPuntoXYZ punto)
{
    return AggiungiEMostra(new CRetta(CPuntoXYZ(-100, punto.y, punto.z), CPuntoXYZ(100, punto.y, punto.z)));
}

CEnte* CVantrelDoc::CreaLineaVerticale(CPuntoXYZ punto)
{
    return AggiungiEMostra(new CRetta(CPuntoXYZ(punto.x, -100, punto.z), CPuntoXYZ(punto.x, 100, punto.z)));
}

CEnte* CVantrelDoc::CreaLineaInclinata(CPuntoXYZ punto, CEnte* linea, double gradi)
{
    if (!linea) return nullptr;
    return AggiungiEMostra(new CRetta(punto, linea, gradi));
}

CEnte* CVantrelDoc::CreaLineaInclinataTangente(CEnte* arco, CEnte* linea, CPuntoXYZ scelto, double gradi)
{
    if (!arco || !linea) return nullptr;
    return AggiungiEMostra(new CRetta(arco, linea, scelto, gradi));
}

CEnte* CVantrelDoc::CreaLineaTangenteConAngolo(CEnte* ente, double gradi)
{
    if (!ente) return nullptr;
    return AggiungiEMostra(new CRetta(ente, gradi));
}

CEnte* CVantrelDoc::CreaLineaTangenteDaEstremita(CEnte* ente, CPuntoXYZ scelto, double distanza)
{
    if (!ente) return nullptr;
    CPuntoXYZ inizio, fine;
    double angoloInizio = 0, angoloFine = 0;
    const bool haInizio = ente->HaPuntoIniziale() && ente->PuntoIniziale(inizio) && ente->AngoloTangente(0, angoloInizio);
    const bool haFine = ente->HaPuntoFinale() && ente->PuntoFinale(fine) && ente->AngoloTangente(1, angoloFine);
    if (!haInizio && !haFine) return nullptr;
    bool dallInizio = haInizio;
    if (haInizio && haFine)
        dallInizio = Ipotenusa(scelto.x - inizio.x, scelto.y - inizio.y) < Ipotenusa(scelto.x - fine.x, scelto.y - fine.y);
    if (dallInizio) {
        const CPuntoXYZ lontano(inizio.x - distanza * std::cos(angoloInizio), inizio.y - distanza * std::sin(angoloInizio), 0);
        return AggiungiEMostra(new CSegmento(inizio, lontano));
    }
    const CPuntoXYZ lontano(fine.x + distanza * std::cos(angoloFine), fine.y + distanza * std::sin(angoloFine), 0);
    return AggiungiEMostra(new CSegmento(fine, lontano));
}

CEnte* CVantrelDoc::CreaMediana(CEnte* linea1, CPuntoXYZ scelto1, CEnte* linea2, CPuntoXYZ scelto2, int quante)
{
    if (!linea1 || !linea2) return nullptr;
    if (quante < 2) {
        AggiungiEMostra(new CRetta(linea1, scelto1, linea2, scelto2));
        return nullptr;
    }
    RettaInfinita r1, r2;
    if (!RettaSostegno(linea1, r1) || !RettaSostegno(linea2, r2)) return nullptr;
    const double determinante = r1.a * r2.b - r2.a * r1.b;
    if (std::fabs(determinante) > 1e-12) {
        // Crossing lines: the angle from L1 to L2 on the picked side, divided into n + 1 parts.
        const double x = (r1.b * r2.c - r2.b * r1.c) / determinante;
        const double y = (r2.a * r1.c - r1.a * r2.c) / determinante;
        double a1 = 0, a2 = 0;
        linea1->AngoloTangente(0, a1);
        linea2->AngoloTangente(0, a2);
        a1 = NormalizzaAngolo(a1);
        a2 = NormalizzaAngolo(a2);
        double delta = NormalizzaAngolo(a2 - a1);
        const double d1 = r1.a * scelto1.x + r1.b * scelto1.y + r1.c;
        double d2 = r2.a * scelto1.x + r2.b * scelto1.y + r2.c;
        if (delta > PI_GRECO) {
            a2 = NormalizzaAngolo(a2 + PI_GRECO);
            delta = NormalizzaAngolo(a2 - a1);
            d2 = -d2;
        }
        if (Segno(d1) == Segno(d2)) delta = -(PI_GRECO - delta);
        for (int i = 1; i <= quante; ++i) {
            const double direzione = a1 + i * delta / (quante + 1);
            CRetta* retta = new (std::nothrow) CRetta(CPuntoXYZ(x, y, 0), CPuntoXYZ(x + std::cos(direzione), y + std::sin(direzione), 0));
            if (!retta) break;
            AggiungiEMostra(retta);
        }
        return nullptr;
    }
    // Parallel lines: n parallels evenly between them, the second taken in the first's sense.
    if (std::fabs(NormalizzaAngolo(r2.direzione - r1.direzione + MEZZO_PI) - MEZZO_PI) > MEZZO_PI) {
        r2.a = -r2.a;
        r2.b = -r2.b;
        r2.c = -r2.c;
    }
    const double cMin = std::fmin(r1.c, r2.c), cMax = std::fmax(r1.c, r2.c);
    for (int j = 1; j <= quante; ++j) {
        CRetta* retta = new (std::nothrow) CRetta(r1.a, r1.b, cMin + j * (cMax - cMin) / (quante + 1));
        if (!retta) break;
        AggiungiEMostra(retta);
    }
    return nullptr;
}
