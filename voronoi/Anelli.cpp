// Offset pieces read off the finished records at a distance, and the deepest distance reached.
#include <cmath>
#include <vector>

#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "voronoi/CVoronoi.h"

// Walks the seguente links from k to the first record whose curve has a position at d. On return k
// is that record, with puntoCorrente moved to d, or -1 when the chain ends first. The step count
// ends the walk if the links close on themselves.
void CVoronoi::SeguiSuccessori(int& k, double d)
{
    for (int passi = 0; k >= 0 && k <= ultima && passi <= ultima + 1; ++passi) {
        if (AggiornaElemento(k, d)) return;
        k = bisettrici[k].seguente;
    }
    k = -1;
}

// Builds the piece that a site contributes between two points: a straight one for a segment, an
// arc about the centre for a point or an arc. The caller owns the result, which is null for a site
// out of range or of another type.
CEnte* CVoronoi::EntePerOffset(int sito, double x1, double y1, double x2, double y2, double z)
{
    if (sito < 0 || sito >= siti.GetSize()) return nullptr;
    const GeometriaEnte& e = Elemento(sito);
    CEnte* pezzo = nullptr;
    switch (TipoSito(e)) {
    case SITO_SEGMENTO: pezzo = new CSegmento(x1, y1, z, x2, y2, z); break;
    case SITO_PUNTO:
    case SITO_ARCO: {
        const double cx = e.xc, cy = e.yc;
        const double raggio = std::hypot(x1 - cx, y1 - cy);
        double a1 = NormalizzaAngolo(std::atan2(y1 - cy, x1 - cx));
        double a2 = NormalizzaAngolo(std::atan2(y2 - cy, x2 - cx));
        // The ends change places for a point and for an arc of negative radius, as CArco takes its
        // two angles in order.
        if (TipoSito(e) == SITO_PUNTO || Segno(e.raggio) == -1) ScambiaDouble(&a1, &a2);
        const double diff = std::fabs(a1 - a2);
        if (diff < VORONOI_TOLLERANZA || diff > 6.282185307179586)
            pezzo = new CSegmento(x1, y1, z, x2, y2, z);
        else
            pezzo = new CArco(cx, cy, z, z, raggio, a1, a2);
        break;
    }
    default: return nullptr;
    }
    if (bersaglio && pezzo) pezzo->ImpostaColoreRGB(0, 255, 0);
    return pezzo;
}

// Appends to lista one piece for each site that still has a front at d. A piece runs from the
// site's point on its B side to the one on its A side; a site lacking either gives none. Following
// the records moves their puntoCorrente, so extraction is not a pure read.
bool CVoronoi::EstraiAnelli(double d, CArrayEnti& lista, double z, CDC* destinazione)
{
    bersaglio = destinazione;
    // A propagation stopped short knows nothing deeper.
    if (propagataFino >= 0 && d > propagataFino + VORONOI_PARI) return false;
    const int n = static_cast<int>(siti.GetSize());
    // The bounding records of every site, found in one pass over the records.
    std::vector<int>&perB = anelliPerB, &perA = anelliPerA;
    perB.assign(static_cast<size_t>(n), -1);
    perA.assign(static_cast<size_t>(n), -1);
    for (int i = 0; i <= ultima; ++i) {
        const Bisettrice& r = bisettrici[i];
        // Open records of a stopped propagation end beyond its depth.
        const bool aperto = r.distanzaFine < 0 && propagataFino >= 0;
        // A record that ended before d cannot bound a piece there. A negative distanzaFine means
        // still open, which counts only after a stopped propagation.
        if (!aperto && (r.distanzaFine < d || r.distanzaFine < 0)) continue;
        auto migliore = [&](std::vector<int>& v, int s) {
            if (s < 0 || s >= n) return;
            // The record that starts earliest wins, the lower index on a tie; later ones are
            // reached from it through SeguiSuccessori.
            if (v[s] < 0 || r.distanzaInizio < bisettrici[v[s]].distanzaInizio) v[s] = i;
        };
        migliore(perB, r.sitoB);
        migliore(perA, r.sitoA);
    }
    for (int s = 0; s < n; ++s) {
        int rB = perB[s], rA = perA[s];
        if (rB < 0 || rA < 0) continue;
        double x1, y1, x2, y2;
        const Bisettrice& b = bisettrici[rB];
        // Before the record starts, the point is taken at length d on the straight line from the
        // site's own start to the record's first point. The A side does the same from the site's
        // end.
        if (d < b.distanzaInizio) {
            if (!PuntoADistanza(&x1, &y1, b.geometriaB[G_X1], b.geometriaB[G_Y1], b.inizio[0], b.inizio[1], d)) continue;
        } else {
            SeguiSuccessori(rB, d);
            if (rB < 0) continue;
            x1 = bisettrici[rB].puntoCorrente[0];
            y1 = bisettrici[rB].puntoCorrente[1];
        }
        const Bisettrice& a = bisettrici[rA];
        if (d < a.distanzaInizio) {
            if (!PuntoADistanza(&x2, &y2, a.geometriaA[G_X2], a.geometriaA[G_Y2], a.inizio[0], a.inizio[1], d)) continue;
        } else {
            SeguiSuccessori(rA, d);
            if (rA < 0) continue;
            x2 = bisettrici[rA].puntoCorrente[0];
            y2 = bisettrici[rA].puntoCorrente[1];
        }
        // Made at z at once; a z an arc refuses is set after the check, as it must not drop the piece.
        const bool zSubito = std::fabs(z) <= 1e9;
        CEnte* e = EntePerOffset(s, x1, y1, x2, y2, zSubito ? z : 0);
        if (!e) continue;
        if (e->Tipo() == 0) {
            delete e;
            continue;
        }
        if (!zSubito) {
            e->geometria.ImpostaZEstremi(z, z);
            e->Ricalcola();
        }
        // The indices are those of the records the two ends were found on, after any walk along
        // the successors.
        e->ImpostaAttributoIntero(-1, rB, "");
        e->ImpostaAttributoIntero(-2, rA, "");
        lista.Add(e);
    }
    return true;
}

// Finds the greatest distance held by the records and the point where it is reached; either
// pointer may be null.
double CVoronoi::DistanzaMassima(double* x, double* y, int gruppo)
{
    double migliore = 0, px = 0, py = 0;
    if (ultima == 0) {
        Bisettrice& r = bisettrici[0];
        if (r.tipo != CURVA_CONICA) return 0;
        migliore = r.distanzaApice;
        AggiornaElemento(0, migliore);
        px = r.fine[0];
        py = r.fine[1];
    } else {
        // A gruppo of -1 takes all groups. Because the search starts from 0, the negative end of
        // an open record never wins, and with no records the result is 0 at the origin.
        for (int i = 0; i <= ultima; ++i) {
            const Bisettrice& r = bisettrici[i];
            if (gruppo != -1 && r.gruppo != gruppo) continue;
            if (r.distanzaInizio > migliore) {
                migliore = r.distanzaInizio;
                px = r.inizio[0];
                py = r.inizio[1];
            }
            if (r.distanzaFine > migliore) {
                migliore = r.distanzaFine;
                px = r.fine[0];
                py = r.fine[1];
            }
        }
    }
    if (x) *x = px;
    if (y) *y = py;
    return migliore;
}
