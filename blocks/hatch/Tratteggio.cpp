/*
 * Fills a region bounded by profiles with parallel line pieces. CalcolaLineeTratteggio numbers the
 * lines by their height over a base line, finds the range that meets the extents and gives each
 * boundary member the span of lines it can reach. It then sweeps the line numbers upwards with a
 * list of active members, gathers their crossings through IncrociMembro, sorts and merges them,
 * and emits the stretches where the running sum of crossing directions is odd. The sweep relies on
 * members sorted by first line, and the merge on crossings sorted by position.
 */
#include "blocks/hatch/Tratteggio.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "entities/CEnte.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/RegistriVettoriali.h"

namespace {

constexpr double SOGLIA_DIREZIONE = 1e-7;

// For a line element (yc, xc) is a unit normal and raggio the constant term, not a centre and a
// radius, so this sum is a signed distance with no division.
double DistanzaDaRetta(const ElementoGeometrico& r, double x, double y) { return r.yc * x + r.xc * y + r.raggio; }

struct Incrocio
{
    CPuntoXYZ punto;
    double posizione;
    int direzione;
    size_t ordine; // order of discovery, which settles ties
};

// A member with the range of lines it can reach.
struct MembroScansione
{
    // Both ends are included and already clipped to the scanned range. The last may be below the
    // first when the member fits between two lines; the sweep then drops it before use.
    long long primaLinea, ultimaLinea;
    CEnte* ente;
    size_t ordine;
};

// Takes the angle from the line to the member's tangent: between 0 and pi gives 1, between pi and
// 2 pi gives -1. For a line at 0, a segment drawn upwards (pi/2) gives 1 and one drawn downwards
// (3 pi/2) gives -1. Parallel or without a tangent, the answer is 0.
int DirezioneIncrocio(CEnte* membro, double x, double y, double angolo)
{
    double theta = 0;
    if (!membro->AngoloTangenteInPunto(x, y, theta)) return 0;
    double phi = NormalizzaAngolo(theta - angolo);
    auto parallela = [](double f) {
        return std::fabs(f) < SOGLIA_DIREZIONE || std::fabs(f - PI_GRECO) < SOGLIA_DIREZIONE ||
               std::fabs(f - 2 * PI_GRECO) < SOGLIA_DIREZIONE;
    };
    if (membro->Tipo() == ENTE_ARCO && parallela(phi)) {
        // At an end of an arc the line may run along its tangent: the sense of the arc just inside decides.
        CPuntoXYZ inizio, fine;
        // Stays negative when the point is at neither end, so a tangent touch in the middle of an
        // arc keeps its parallel angle and ends as 0.
        double t = -1;
        if (membro->PuntoIniziale(inizio) && Ipotenusa(x - inizio.x, y - inizio.y) < TOLLERANZA_TRATTEGGIO)
            t = 0.01;
        else if (membro->PuntoFinale(fine) && Ipotenusa(x - fine.x, y - fine.y) < TOLLERANZA_TRATTEGGIO)
            t = 0.99;
        if (t >= 0 && membro->AngoloTangente(t, theta)) phi = NormalizzaAngolo(theta - angolo);
    }
    if (phi > SOGLIA_DIREZIONE && phi < PI_GRECO - SOGLIA_DIREZIONE) return 1;
    if (phi > PI_GRECO + SOGLIA_DIREZIONE && phi < 2 * PI_GRECO - SOGLIA_DIREZIONE) return -1;
    return 0;
}

// Signed distances of a member's points from the base line along its normal: the band it spans.
void FasciaMembro(CEnte* membro, double px, double py, double nx, double ny, double& basso, double& alto)
{
    const GeometriaEnte& g = membro->geometria;
    auto proietta = [&](double x, double y) { return (x - px) * nx + (y - py) * ny; };
    switch (membro->Tipo()) {
    case ENTE_SEGMENTO: {
        const double a = proietta(g.x1, g.y1), b = proietta(g.x2, g.y2);
        basso = std::min(a, b);
        alto = std::max(a, b);
        return;
    }
    case ENTE_ARCO:
    case ENTE_CERCHIO: {
        // An arc gets the band of its whole circle. That can only add lines to look at, as
        // IncrociMembro drops the crossings that are off the arc.
        const double c = proietta(g.xc, g.yc), r = std::fabs(g.raggio);
        basso = c - r;
        alto = c + r;
        return;
    }
    default: {
        const CQuadrotto q = membro->Estensione();
        const double v[4] = {proietta(q.xmin, q.ymin), proietta(q.xmax, q.ymin), proietta(q.xmin, q.ymax),
                             proietta(q.xmax, q.ymax)};
        basso = *std::min_element(v, v + 4);
        alto = *std::max_element(v, v + 4);
        return;
    }
    }
}

// The crossings of the hatch line through q (unit direction u, normal n) with one member.
template <typename F>
void IncrociMembro(CEnte* membro, const ElementoGeometrico& linea, double qx, double qy, double ux, double uy,
                   double nx, double ny, double angolo, F&& aggiungi)
{
    const GeometriaEnte& g = membro->geometria;
    switch (membro->Tipo()) {
    case ENTE_SEGMENTO: {
        const double ha = (g.x1 - qx) * nx + (g.y1 - qy) * ny;
        const double hb = (g.x2 - qx) * nx + (g.y2 - qy) * ny;
        if (std::fabs(ha - hb) < 1e-12) return; // along the line: its ends are the neighbours' crossings
        // Fraction of the way from the first end to the line: heights 2 and -6 give 2 / 8 = 0.25.
        // The test above keeps the divisor away from zero.
        const double lambda = ha / (ha - hb);
        const double lunghezza = Ipotenusa(g.x2 - g.x1, g.y2 - g.y1);
        // Scaled by the length so that the tolerance is a distance and not a fraction. A line
        // through a vertex is thus found on both adjoining segments, and the caller merges the
        // pair when the senses agree.
        if (lambda * lunghezza < -TOLLERANZA_TRATTEGGIO || lambda * lunghezza > lunghezza + TOLLERANZA_TRATTEGGIO)
            return;
        const double x = g.x1 + lambda * (g.x2 - g.x1), y = g.y1 + lambda * (g.y2 - g.y1);
        aggiungi(x, y, DirezioneIncrocio(membro, x, y, angolo));
        return;
    }
    case ENTE_ARCO:
    case ENTE_CERCHIO: {
        const double r = std::fabs(g.raggio);
        const double h = (g.xc - qx) * nx + (g.yc - qy) * ny;
        if (std::fabs(h) > r + TOLLERANZA_TRATTEGGIO) return;
        // Half the chord: radius 5 at height 3 gives 4. Within the tolerance h may slightly exceed
        // r, and the clamp to zero keeps the root from being NaN.
        const double s = std::sqrt(std::max(0.0, r * r - h * h));
        const double fx = g.xc - h * nx, fy = g.yc - h * ny;
        const bool arco = membro->Tipo() == ENTE_ARCO;
        auto prova = [&](double x, double y, bool tangente) {
            if (arco && !PuntoSuElemento(x, y, g, TOLLERANZA_TRATTEGGIO)) return;
            // A line that only touches the curve neither enters nor leaves the region.
            aggiungi(x, y, tangente ? 0 : DirezioneIncrocio(membro, x, y, angolo));
        };
        if (2 * s < TOLLERANZA_TRATTEGGIO) {
            prova(fx, fy, true);
        } else {
            prova(fx - s * ux, fy - s * uy, false);
            prova(fx + s * ux, fy + s * uy, false);
        }
        return;
    }
    default: {
        double x = 0, y = 0;
        if (IntersecaElementi(&x, &y, linea, g, 1, TOLLERANZA_TRATTEGGIO) == INTERSEZIONE_NESSUNA) return;
        aggiungi(x, y, DirezioneIncrocio(membro, x, y, angolo));
        return;
    }
    }
}

bool Coincidono(const CPuntoXYZ& a, double x, double y)
{
    return Ipotenusa(a.x - x, a.y - y) < TOLLERANZA_TRATTEGGIO;
}

} // namespace

bool EstremiQuadrottoSuRetta(const CQuadrotto& q, const ElementoGeometrico& a, const ElementoGeometrico& b,
                             double& minimo, double& massimo, CPuntoXYZ* piedeMinimo)
{
    const double angoli[4][2] = {{q.xmin, q.ymin}, {q.xmax, q.ymin}, {q.xmin, q.ymax}, {q.xmax, q.ymax}};
    for (int i = 0; i < 4; ++i) {
        const double da = DistanzaDaRetta(a, angoli[i][0], angoli[i][1]);
        // The foot of the perpendicular onto a: (a.yc, a.xc) is its unit normal.
        const double fx = angoli[i][0] - da * a.yc, fy = angoli[i][1] - da * a.xc;
        const double d = DistanzaDaRetta(b, fx, fy);
        if (i == 0 || d < minimo) {
            minimo = d;
            if (piedeMinimo) *piedeMinimo = CPuntoXYZ(fx, fy, 0);
        }
        if (i == 0 || d > massimo) massimo = d;
    }
    return true;
}

// Pieces are appended and uscita is never cleared here. The result counts lines, not pieces, so a
// line that meets no member is counted too.
long long CalcolaLineeTratteggio(CArrayProfili& profili, const CQuadrotto& estensione, double px, double py,
                                 double angoloGradi, double distanza, double offset,
                                 std::vector<LineaTratteggio>& uscita)
{
    // The negated comparison also turns away a NaN spacing, which a plain less-than would let
    // through.
    if (profili.GetSize() == 0 || !(std::fabs(distanza) >= TOLLERANZA_TRATTEGGIO)) return 0;
    // One family of lines: its crossings run at their speed only with the vector registers'
    // upper halves clear (see CCampitura::Calcola).
    PulisciRegistriVettoriali();
    const double d = std::fabs(distanza);
    const double a = angoloGradi * PI_GRECO / 180.0;
    const double ux = std::cos(a), uy = std::sin(a);
    const double nx = std::cos(a + PI_GRECO / 2), ny = std::sin(a + PI_GRECO / 2);
    const ElementoGeometrico l1 = ElementoRetta(px, py, a);
    const ElementoGeometrico l2 = ElementoRetta(px, py, a + PI_GRECO / 2);

    // The range of lines that meet the extents, none through a bare corner. The offset is taken
    // into the range so that a shifted family keeps its lines near the lower side.
    double dmin = 0, dmax = 0;
    EstremiQuadrottoSuRetta(estensione, l2, l1, dmin, dmax);
    if (!std::isfinite(dmin) || !std::isfinite(dmax)) return 0;
    const double limite = static_cast<double>(MASSIMO_LINEE_TRATTEGGIO);
    if ((dmax - dmin) / d > limite) return -1;
    // Far from the origin at a fine spacing the line numbers pass what a line index holds.
    if (std::fabs((dmin - offset) / d) > 2e9 || std::fabs((dmax - offset) / d) > 2e9) return -1;
    long long kmin = Arrotonda((dmin - offset) / d), kmax = Arrotonda((dmax - offset) / d);
    if (std::fabs(kmin * d + offset - dmin) < TOLLERANZA_TRATTEGGIO) ++kmin;
    if (std::fabs(kmax * d + offset - dmax) < TOLLERANZA_TRATTEGGIO) --kmax;
    if (kmax < kmin) return 0;
    // A width that passed the first test can still hold one line more than the limit, so the whole
    // numbers are counted again.
    if (kmax - kmin + 1 > MASSIMO_LINEE_TRATTEGGIO) return -1;

    CPuntoXYZ zero;
    double nonUsato1 = 0, nonUsato2 = 0;
    // Only the foot of the lowest corner along the lines matters here. Positions measured from l3,
    // drawn through it, start at about zero for the extents.
    EstremiQuadrottoSuRetta(estensione, l1, l2, nonUsato1, nonUsato2, &zero);
    const ElementoGeometrico l3 = ElementoRetta(zero.x, zero.y, a + PI_GRECO / 2);

    // Members sorted by the first line they reach: each line looks only at the members that span it.
    std::vector<MembroScansione> membri;
    size_t ordine = 0;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* profilo = profili[i];
        if (!profilo) continue;
        for (INT_PTR j = 0; j < profilo->GetSize(); ++j, ++ordine) {
            CEnte* membro = profilo->GetAt(j);
            if (!membro) continue;
            double basso = 0, alto = 0;
            FasciaMembro(membro, px, py, nx, ny, basso, alto);
            if (!std::isfinite(basso) || !std::isfinite(alto)) continue;
            // Line numbers inside the band: from height 3 to 7 with spacing 2 and no offset they
            // are 2 and 3, at heights 4 and 6. The tolerance widens the band so that a line just
            // touching a vertex is still tried.
            const double k0 = std::ceil((basso - TOLLERANZA_TRATTEGGIO - offset) / d);
            const double k1 = std::floor((alto + TOLLERANZA_TRATTEGGIO - offset) / d);
            if (k1 < static_cast<double>(kmin) || k0 > static_cast<double>(kmax)) continue;
            membri.push_back({std::max(kmin, static_cast<long long>(k0)), std::min(kmax, static_cast<long long>(k1)),
                              membro, ordine});
        }
    }
    std::sort(membri.begin(), membri.end(), [](const MembroScansione& x, const MembroScansione& y) {
        return x.primaLinea < y.primaLinea || (x.primaLinea == y.primaLinea && x.ordine < y.ordine);
    });

    // Segments of the first profile that lie along a hatch line, by that line.
    std::unordered_map<long long, std::vector<const GeometriaEnte*>> lungoLinea;
    if (CProfilo* primo = profili[0]) {
        for (INT_PTR j = 0; j < primo->GetSize(); ++j) {
            CEnte* membro = primo->GetAt(j);
            if (!membro || membro->Tipo() != ENTE_SEGMENTO) continue;
            const GeometriaEnte& g = membro->geometria;
            const double ha = (g.x1 - px) * nx + (g.y1 - py) * ny - offset;
            const double hb = (g.x2 - px) * nx + (g.y2 - py) * ny - offset;
            const double k = std::round(ha / d);
            if (!(std::fabs(k) < limite * 4) || std::fabs(k * d - ha) >= TOLLERANZA_TRATTEGGIO ||
                std::fabs(k * d - hb) >= TOLLERANZA_TRATTEGGIO)
                continue;
            // The pointer leads into the member itself, so the profiles must stay unchanged until
            // the scan ends.
            lungoLinea[static_cast<long long>(k)].push_back(&g);
        }
    }

    std::vector<MembroScansione> attivi;
    std::vector<Incrocio> incroci, tenuti;
    size_t prossimo = 0;
    for (long long k = kmin; k <= kmax; ++k) {
        while (prossimo < membri.size() && membri[prossimo].primaLinea <= k) attivi.push_back(membri[prossimo++]);
        attivi.erase(std::remove_if(attivi.begin(), attivi.end(),
                                    [k](const MembroScansione& m) { return m.ultimaLinea < k; }),
                     attivi.end());
        if (attivi.empty()) continue;

        const double h = static_cast<double>(k) * d + offset;
        const double qx = px + h * nx, qy = py + h * ny;
        const ElementoGeometrico linea = ElementoRetta(qx, qy, a);
        incroci.clear();
        for (const MembroScansione& m : attivi) {
            IncrociMembro(m.ente, linea, qx, qy, ux, uy, nx, ny, a, [&](double x, double y, int direzione) {
                incroci.push_back({CPuntoXYZ(x, y, 0), DistanzaDaRetta(l3, x, y), direzione, m.ordine});
            });
        }
        std::sort(incroci.begin(), incroci.end(), [](const Incrocio& x, const Incrocio& y) {
            return x.posizione < y.posizione || (x.posizione == y.posizione && x.ordine < y.ordine);
        });
        // A vertex between two members crossed in the same sense counts once.
        tenuti.clear();
        for (const Incrocio& c : incroci) {
            bool doppio = false;
            // Looks back past the last kept crossing, because several of different sense may share
            // one place. Senses 1 and 1 at 10.0000 and 10.0001 leave one crossing; 1 and -1, as at
            // the tip of a spike, leave both and cancel in the sum.
            for (size_t i = tenuti.size(); i-- > 0 && c.posizione - tenuti[i].posizione < TOLLERANZA_TRATTEGGIO;) {
                if (tenuti[i].direzione == c.direzione) {
                    doppio = true;
                    break;
                }
            }
            if (!doppio) tenuti.push_back(c);
        }

        if (tenuti.size() > 2) {
            auto trovati = lungoLinea.find(k);
            if (trovati != lungoLinea.end()) {
                bool toltoPrimo = false, toltoUltimo = false;
                for (const GeometriaEnte* g : trovati->second) {
                    auto coppia = [&](const CPuntoXYZ& p, const CPuntoXYZ& q) {
                        return (Coincidono(p, g->x1, g->y1) && Coincidono(q, g->x2, g->y2)) ||
                               (Coincidono(p, g->x2, g->y2) && Coincidono(q, g->x1, g->y1));
                    };
                    // When the outermost two crossings are the ends of an edge lying on the line,
                    // the outer one goes, so that stretch gives no piece and its sense is not
                    // summed. Each side loses at most one.
                    if (!toltoPrimo && tenuti.size() >= 2 && coppia(tenuti[0].punto, tenuti[1].punto)) {
                        tenuti.erase(tenuti.begin());
                        toltoPrimo = true;
                    }
                    // Taken anew after a possible removal: three crossings can shrink to one here,
                    // and a pair may be read only while two remain.
                    const size_t n = tenuti.size();
                    if (!toltoUltimo && n >= 2 && coppia(tenuti[n - 2].punto, tenuti[n - 1].punto)) {
                        tenuti.pop_back();
                        toltoUltimo = true;
                    }
                }
            }
        }
        if (tenuti.size() < 2) continue;

        const size_t n = tenuti.size();
        int somma = 0;
        if (k & 1) {
            for (size_t i = 0; i + 1 < n; ++i) {
                // Odd sums are inside. For an outline with a hole, the senses 1, 1, -1, -1 give 1,
                // 2, 1: the first and third gaps are drawn and the hole between them stays empty.
                // A touch adds 0, so it splits a piece in two without ending it.
                somma += tenuti[i].direzione;
                if (std::abs(somma) & 1) uscita.push_back({tenuti[i].punto, tenuti[i + 1].punto});
            }
        } else {
            // The same sum taken from the far end. The loop stops at 1 because i names the upper
            // end of a gap and i - 1 must exist.
            for (size_t i = n - 1; i >= 1; --i) {
                somma += tenuti[i].direzione;
                if (std::abs(somma) & 1) uscita.push_back({tenuti[i - 1].punto, tenuti[i].punto});
            }
        }
    }
    return kmax - kmin + 1;
}
