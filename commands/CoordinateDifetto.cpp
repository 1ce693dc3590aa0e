// The slab defect readout of the snap mode "Coordinate difetto": distances from a point to the
// slab outline along X and Y, and the placement of a defect at typed distances from its sides.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "commands/VistaComandi.h"
#include "entities/CSegmento.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/Trasformazione.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneFinestra.h"

namespace {

// The four segments from the point towards the sides of the extents: -X, +X, -Y, +Y.
void SegmentiVersoIlBordo(const CQuadrotto& q, const CPuntoXYZ& r, CPuntoXYZ fine[4])
{
    // ChiediCoordinateDifetto picks the side by this index, so the order must stay.
    fine[0] = CPuntoXYZ(q.xmin, r.y);
    fine[1] = CPuntoXYZ(q.xmax, r.y);
    fine[2] = CPuntoXYZ(r.x, q.ymin);
    fine[3] = CPuntoXYZ(r.x, q.ymax);
}

// Every crossing of the segment with the members of the profile.
std::vector<CPuntoXYZ> Incroci(CProfilo& profilo, const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    std::vector<CPuntoXYZ> punti;
    const ElementoGeometrico s = ElementoSegmento(a.x, a.y, b.x, b.y);
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        // Both ends of the segment serve as starting points, so a member crossed twice can give
        // both crossings. The same crossing may also come twice, which does no harm as the callers
        // take only a nearest or an extreme value.
        for (const CPuntoXYZ& seme : {a, b}) {
            double x = seme.x, y = seme.y;
            if (IntersecaElementi(&x, &y, s, profilo.GetAt(i)->geometria, 1, 0.0002) != INTERSEZIONE_NESSUNA)
                punti.emplace_back(x, y);
        }
    }
    return punti;
}

} // namespace

void CGestoreComandi::DisegnaCoordinateDifetto(CVistaComandi* vista)
{
    if (!vista || !ProfiloLastra || ProfiloLastra->GetSize() == 0 || IndicePasso < 0) return;
    CPuntoXYZ r;
    const bool piazzato = (Comando == 34020 && IndicePasso == 0) ||
                          ((Comando == 34017 || Comando == 34019) && (IndicePasso == 2 || IndicePasso == 0));
    // Steps are filled from PassoIniziale downwards, so the point just placed sits one above
    // IndicePasso. Otherwise the point of the current step is used, and nothing is drawn when it
    // lies outside the outline.
    if (piazzato && IndicePasso + 1 <= PassoIniziale) r = PuntiPasso[IndicePasso + 1];
    else {
        r = PuntiPasso[IndicePasso];
        if (!ProfiloLastra->ContienePunto(r)) return;
    }
    CPuntoXYZ fine[4];
    SegmentiVersoIlBordo(ProfiloLastra->Ingombro, r, fine);
    // Each end starts on the extents and is drawn in to the nearest crossing: with r.x at 50, xmax
    // at 300 and the outline crossed at 220, the label shows 170 and not 250. Incroci runs once,
    // before f moves, so changing f in the loop does not disturb the search.
    for (CPuntoXYZ& f : fine) {
        double migliore = r.DistanzaPiana(f);
        for (const CPuntoXYZ& q : Incroci(*ProfiloLastra, r, f)) {
            const double d = r.DistanzaPiana(q);
            if (d < migliore) {
                migliore = d;
                f = q;
            }
        }
        CSegmento s(r, f);
        s.ImpostaSpessore(2);
        vista->EvidenziaEnte(&s, 0);
        vista->DisegnaCroce(f);
        const CPuntoXYZ medio((r.x + f.x) / 2, (r.y + f.y) / 2);
        vista->DisegnaTestoXor(FormattaNumeroDecimali(r.DistanzaPiana(f), 3, true, false), medio);
    }
}

// Answers false for a step out of range or a cancelled dialog. Otherwise it answers true, even
// when no crossing is found and PuntiPasso[a] keeps its value.
bool CGestoreComandi::ChiediCoordinateDifetto(int a)
{
    if (a < 1 || a > PassoIniziale) return false;
    // Without a slab outline there are no sides to measure from: the point stays as given.
    if (!ProfiloLastra || ProfiloLastra->GetSize() == 0) return true;
    // This has to be a copy: the last loop overwrites PuntiPasso[a] while r still serves as a
    // starting point.
    const CPuntoXYZ r = PuntiPasso[a];
    const CPuntoXYZ p = PuntiPasso[a - 1];
    CPuntoXYZ fine[4];
    SegmentiVersoIlBordo(ProfiloLastra->Ingombro, r, fine);
    // The limits start at r and move out to the furthest crossing, so a side without one gives a
    // distance of 0.
    double sinistra = r.x, destra = r.x, basso = r.y, alto = r.y;
    for (int k = 0; k < 4; ++k)
        for (const CPuntoXYZ& q : Incroci(*ProfiloLastra, r, fine[k])) {
            if (k == 0) sinistra = std::min(sinistra, q.x);
            if (k == 1) destra = std::max(destra, q.x);
            if (k == 2) basso = std::min(basso, q.y);
            if (k == 3) alto = std::max(alto, q.y);
        }
    // The point of the step below shows which sides are meant: to the right of r, or level with
    // it, means the right side.
    const bool versoDestra = p.x >= r.x, versoAlto = p.y >= r.y;
    double valori[2] = {versoDestra ? destra - r.x : r.x - sinistra, versoAlto ? alto - r.y : r.y - basso};
    const UINT etichette[] = {61615, 61616};
    CDescrizioneFinestra dialogo;
    if (!dialogo.ChiediConId(62950, 0, 0, etichette, valori, 2)) return false;
    // The side decides the sign, not the user: with destra at 300 and 50 typed, dx is -50 and the
    // wanted x is 250.
    const double dx = versoDestra ? -std::fabs(valori[0]) : std::fabs(valori[0]);
    const double dy = versoAlto ? -std::fabs(valori[1]) : std::fabs(valori[1]);
    // The point the user typed: at those distances from the sides pointed at.
    const CPuntoXYZ voluto(versoDestra ? destra + dx : sinistra + dx, versoAlto ? alto + dy : basso + dy);
    // Builds a shifted clone of the outline and leaves the slab itself alone. Members that cannot
    // be cloned or transformed are left out.
    auto copia = [&](double sx, double sy) {
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaDestinazioneTrasformazione(&t, sx, sy);
        std::vector<std::unique_ptr<CEnte>> membri;
        for (INT_PTR i = 0; i < ProfiloLastra->GetSize(); ++i) {
            std::unique_ptr<CEnte> e(ProfiloLastra->GetAt(i)->Clona());
            if (e && e->Trasforma(t)) membri.push_back(std::move(e));
        }
        return membri;
    };
    // The outline shifted along X and the one shifted along Y cross where both distances hold, on
    // slanted sides too. They may cross in several places, so the crossing nearest to voluto wins.
    const auto lungoX = copia(dx, 0);
    const auto lungoY = copia(0, dy);
    double migliore = std::numeric_limits<double>::max();
    for (const auto& m1 : lungoX)
        for (const auto& m2 : lungoY) {
            for (const CPuntoXYZ& seme : {voluto, r}) {
                double x = seme.x, y = seme.y;
                if (IntersecaElementi(&x, &y, m1->geometria, m2->geometria, 1, 0.0002) == INTERSEZIONE_NESSUNA) continue;
                const double d = voluto.DistanzaPiana(CPuntoXYZ(x, y));
                if (d < migliore) {
                    migliore = d;
                    PuntiPasso[a] = CPuntoXYZ(x, y);
                }
            }
        }
    return true;
}
