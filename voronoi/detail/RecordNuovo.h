// A new record's own parts (AggiungiBisettrice's, used also where records are filled in blocks):
// inline, so that the one-at-a-time path pays no call.
#pragma once

#include <cstring>

#include "voronoi/CVoronoi.h"

// Prepares record k of bisettrici, which must already exist, in three steps. Blanking comes first,
// since it wipes the whole record. Filling then loads both sites, computes the curve and stores
// the starting vertex, and ring linking joins the record to its neighbours.
[[gnu::always_inline]] inline void CVoronoi::ApriRecord(int k, int sitoA, int sitoB, double d0)
{
    Bisettrice& r = bisettrici[k];
    std::memset(&r, 0, sizeof r);
    r.sitoA = sitoA;
    r.sitoB = sitoB;
    r.distanzaInizio = d0;
    // Negative means no end yet: PosizioneBisettrice checks this limit only when positive.
    r.distanzaFine = -1.0;
    // Zero would name record 0, so absent links need -1.
    r.seguente = r.indietro = r.avanti = r.precedenteA = r.precedenteB = r.gruppo = -1;
    r.latoA = r.latoB = -1;
}

// Returns 2 when filled, 1 on failure, leaving the record partly written.
[[gnu::always_inline]] inline int CVoronoi::RiempiRecord(int k, const ElementoGeometrico& a,
                                                         const ElementoGeometrico& b, double x, double y, double d0)
{
    Bisettrice& r = bisettrici[k];
    if (TipoSito(a) < 0 || TipoSito(b) < 0) return 1;
    CaricaGeometria(k, true, a);
    CaricaGeometria(k, false, b);
    // Records whose vertex never moves start at the joint, site A's end.
    r.puntoCorrente[0] = r.geometriaA[G_X2];
    r.puntoCorrente[1] = r.geometriaA[G_Y2];
    r.puntoCorrente[2] = d0;
    if (!CalcolaCurva(k)) return 1;
    // Here x and y are ignored; the start is what AggiornaElemento leaves in puntoCorrente.
    if (d0 <= 0) {
        AggiornaElemento(k, d0);
        r.inizio[0] = r.puntoCorrente[0];
        r.inizio[1] = r.puntoCorrente[1];
    } else {
        r.puntoCorrente[0] = x;
        r.puntoCorrente[1] = y;
        r.puntoCorrente[2] = d0;
        r.inizio[0] = x;
        r.inizio[1] = y;
    }
    std::memcpy(r.puntoPrecedente, r.puntoCorrente, sizeof r.puntoCorrente);
    return 2;
}

// The ring is closed after every call, provided a contour's records are consecutive: after 4, 5,
// 6, record 6 leads to 4.
[[gnu::always_inline]] inline void CVoronoi::LegaAnello(int k, int contorno, int& primoAnello, int& contornoPrecedente)
{
    Bisettrice& r = bisettrici[k];
    if (contorno != contornoPrecedente || k == 0) {
        primoAnello = k;
        r.avanti = r.indietro = k;
    } else {
        bisettrici[k - 1].avanti = k;
        bisettrici[primoAnello].indietro = k;
        r.indietro = k - 1;
        r.avanti = primoAnello;
    }
    contornoPrecedente = contorno;
}
