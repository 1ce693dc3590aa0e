// Curves from points: a cloud ordered by nearest neighbour, a profile's points, a conic.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/CString.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/AgganciModifica.h"

namespace {

// The engine's minimum angle and number of divisions, as it reads them.
double AlfaMinCurve()
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (!p) return 0.001;
    return LeggiDoubleC(static_cast<const char*>(p->GetProfileString("Tolleranze", "AlfaMin", "0.001")));
}

int NumDivisioniCurve()
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt("", "NumDivisioni", 5)) : 5;
}

double Distanza3DCurve(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

} // namespace

// Chains the points greedily: from the point at i the nearest remaining one is swapped into i + 1,
// so the caller's array comes back reordered. Gives null with fewer than two points, when nothing
// can be joined to the first, or when the document refuses the curve.
CCurva* CVantrelDoc::CurvaDaPunti(CArray<CPuntoXYZ, const CPuntoXYZ&>& punti, double distanzaMinima,
                                  double distanzaMassima, int tipoCurva, double tolleranza)
{
    int n = static_cast<int>(punti.GetSize());
    if (n < 2) return nullptr;
    CWaitCursor attesa;
    int ultimo = 0;
    for (int i = 0; i < n - 1; ++i) {
        // A maximum of zero or less lifts the limit. Otherwise a point exactly at the maximum
        // still qualifies, since only larger distances are skipped.
        double migliore = distanzaMassima > 0 ? distanzaMassima : 1e300;
        int prossimo = -1;
        for (int j = i + 1; j < n; ++j) {
            const double d = Distanza3DCurve(punti[i], punti[j]);
            if (d > migliore) continue;
            if (d >= distanzaMinima) {
                migliore = d;
                prossimo = j;
            } else {
                // Too near: dropped to the end, and the point now at j is examined.
                const CPuntoXYZ t = punti[j];
                // With a minimum of 0.1 and points at x = 0, 0.05, 3, 1, the second is swapped
                // with the last: 0, 1, 3, 0.05, and n falls to 3. Stepping j back lets the 1 be
                // measured too. prossimo stays valid because it lies below j.
                punti[j] = punti[n - 1];
                punti[n - 1] = t;
                --n;
                --j;
            }
        }
        // A gap wider than the maximum ends the chain here, and the points not yet reached stay
        // out of the curve.
        if (prossimo < 0) break;
        const CPuntoXYZ t = punti[i + 1];
        punti[i + 1] = punti[prossimo];
        punti[prossimo] = t;
        ultimo = i + 1;
    }
    if (ultimo <= 0) return nullptr;
    // Closure is judged in plan, without z, and strictly below the maximum. With a maximum of zero
    // or less the curve stays open.
    const bool chiusa = Ipotenusa(punti[0].x - punti[ultimo].x, punti[0].y - punti[ultimo].y) < distanzaMassima;
    CCurva* curva = new CCurva(punti.GetData(), ultimo + 1, tipoCurva, chiusa, tolleranza, AlfaMinCurve(),
                               NumDivisioniCurve(), true);
    if (!AggiungiEnte(curva)) return nullptr;
    UpdateAllViews(nullptr, -1, curva);
    return curva;
}

// Works on a clone, so the given profile keeps its entities. With dividiEAggiungi the clone is cut
// at the selected points, the curves go into the drawing and the last one added is returned.
// Without it the single curve is only returned, not added.
CCurva* CVantrelDoc::CurvaDaProfilo(CProfilo& profilo, int tipoCurva, double tolleranza, int numeroPunti,
                                    bool dividiEAggiungi)
{
    CWaitCursor attesa;
    // A piece owns its cloned entities, and the deleter frees them before the profile object
    // itself.
    std::vector<std::unique_ptr<CProfilo, void (*)(CProfilo*)>> pezzi;
    auto elimina = [](CProfilo* p) {
        p->EliminaEnti();
        delete p;
    };
    if (CProfilo* copia = profilo.Clona()) pezzi.emplace_back(copia, elimina);
    if (dividiEAggiungi) {
        for (CEnte* e = EnteSelezionato(true, ENTE_PUNTO, false, -1); e; e = EnteSelezionato(false, ENTE_PUNTO, false, -1)) {
            const CPuntoXYZ q(e->geometria.xc, e->geometria.yc, e->geometria.Zc());
            for (size_t k = 0; k < pezzi.size(); ++k) {
                CProfilo& p = *pezzi[k];
                int m = -1;
                if (!(p.Distanza(q, &m) < tolleranza) || m < 0 || m >= p.GetSize()) continue;
                CPuntoXYZ a, b;
                // The empty branch keeps m: the cut falls before the touched entity. A match at
                // its end moves the cut after it, and a point touching neither end makes no cut.
                if (p[m]->PuntoIniziale(a) && Ipotenusa(a.x - q.x, a.y - q.y) < tolleranza) {
                } else if (p[m]->PuntoFinale(b) && Ipotenusa(b.x - q.x, b.y - q.y) < tolleranza) {
                    ++m;
                } else {
                    break;
                }
                // The first cut of a closed piece only opens it at that joint, without making a
                // second piece. When m equals the size, the cut is at the existing start and no
                // rotation is needed.
                if (p.Chiuso) {
                    if (m < p.GetSize()) p.RuotaInizio(m);
                    p.Chiuso = false;
                } else if (m > 0 && m < p.GetSize()) {
                    CProfilo* nuovo = new CProfilo;
                    // The entities from m on pass to the new piece and SetSize then drops them
                    // from the old one, so no entity is freed twice. With five entities and m = 2,
                    // the pieces hold two and three.
                    for (INT_PTR i = m; i < p.GetSize(); ++i) nuovo->Add(p[i]);
                    p.SetSize(m);
                    p.Ricalcola(0.001);
                    p.Chiuso = false;
                    nuovo->Ricalcola(0.001);
                    pezzi.emplace_back(nuovo, elimina);
                }
                break;
            }
        }
    }
    CCurva* ultima = nullptr;
    for (auto& pezzo : pezzi) {
        CProfilo& p = *pezzo;
        CArray<CPuntoXYZ, const CPuntoXYZ&> punti;
        if (numeroPunti > 0) {
            p.TabulaPunti(punti, numeroPunti);
        } else {
            // Without a requested count the points are the entity starts, plus a midpoint for arcs
            // so that their bulge is kept. An open segment followed by an arc gives four: two
            // starts, the arc's middle and the final end.
            for (INT_PTR i = 0; i < p.GetSize(); ++i) {
                CPuntoXYZ a;
                if (p[i]->PuntoIniziale(a)) punti.Add(a);
                if (p[i]->Tipo() == ENTE_ARCO && p[i]->PuntoMedio(a)) punti.Add(a);
            }
            CPuntoXYZ f;
            if (!p.Chiuso && p.GetSize() > 0 && p[p.GetSize() - 1]->PuntoFinale(f)) punti.Add(f);
        }
        if (punti.GetSize() < 2) continue;
        CCurva* curva = new CCurva(punti.GetData(), static_cast<int>(punti.GetSize()), tipoCurva, p.Chiuso, tolleranza,
                                   AlfaMinCurve(), NumDivisioniCurve(), true);
        if (dividiEAggiungi) {
            if (!AggiungiEnte(curva)) continue;
            UpdateAllViews(nullptr, -1, curva);
        } else if (ultima) {
            delete ultima;
        }
        ultima = curva;
    }
    return ultima;
}

// Needs at least four points, in the order W, V, B, A. A null array gives null.
CCurva* CVantrelDoc::Conica(const CPuntoXYZ* punti, int tipoCurva, bool chiusa, double tolleranza, int divisioni)
{
    if (!punti) return nullptr;
    CCurva* curva;
    {
        // The inner block ends the wait cursor before the check and the warning beep.
        CWaitCursor attesa;
        ParametriConica c;
        c.A = punti[3];
        c.B = punti[2];
        c.W = punti[0];
        c.V = punti[1];
        c.tipoCurva = tipoCurva;
        c.chiusa = chiusa;
        c.tolleranza = tolleranza;
        c.tolleranzaAngolare = 1.0;
        c.campioni = divisioni;
        c.numeroNodi = -1;
        curva = new CCurva(c);
    }
    // W outside the corner of the two tangents leaves the constructor without nodes: nothing to add.
    if (curva->NumeroPoli() < 3) {
        delete curva;
        ::MessageBeep(MB_ICONEXCLAMATION);
        return nullptr;
    }
    // When the hook is set it takes over both adding and showing the curve, and its result is
    // returned as it comes.
    if (AgganciModifica().aggiungiEMostra) return static_cast<CCurva*>(AgganciModifica().aggiungiEMostra(this, curva));
    if (!AggiungiEnte(curva)) return nullptr;
    UpdateAllViews(nullptr, -1, curva);
    return curva;
}
