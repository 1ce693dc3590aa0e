// The layer's profile search: its segments and arcs chained end to start into profiles.
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "document/CLivello.h"
#include "platform/core/CException.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

constexpr int MARCA_LIBERO = 0;
constexpr int MARCA_ESCLUSO = 1;
constexpr int MARCA_PRESO = 2;

// The nearer of the entity's two end points to p; 1e300 when it has neither.
double DistanzaEstremi(CEnte* e, const CPuntoXYZ& p)
{
    double d = DISTANZA_NESSUNA;
    CPuntoXYZ q;
    if (e->PuntoIniziale(q)) d = Distanza3D(p, q);
    if (e->PuntoFinale(q)) d = Minimo(d, Distanza3D(p, q));
    return d;
}

// One candidate of the scan: start point first, then end point, each against the best so far.
// An end point that wins turns the entity round at once, as the scan always did.
void EsaminaCandidato(CEnte* x, const CPuntoXYZ& p, double& migliore, CEnte*& trovato)
{
    CPuntoXYZ q;
    if (x->PuntoIniziale(q)) {
        const double d = Distanza3D(p, q);
        if (d < migliore) {
            migliore = d;
            trovato = x;
        }
    }
    if (x->PuntoFinale(q)) {
        const double d = Distanza3D(p, q);
        if (d < migliore) {
            migliore = d;
            trovato = x;
            x->Inverti();
        }
    }
}

bool PuntoCatena(CProfilo* profilo, bool avanti, CPuntoXYZ& p)
{
    if (profilo->GetSize() == 0) return false;
    return avanti ? profilo->UltimoEnte()->PuntoFinale(p) : profilo->PrimoEnte()->PuntoIniziale(p);
}

// Appends the entity found, or turns it to meet the chain's start and puts it in front.
void AttaccaTrovato(CProfilo* profilo, CEnte* trovato, bool avanti)
{
    if (avanti) {
        profilo->Add(trovato);
    } else {
        trovato->Inverti();
        profilo->InsertAt(0, trovato);
    }
}

// The same search as CLivello::EstendiProfilo, with the candidates taken from the tree of the free
// end points. The scan's result depends only on the entities that lower the running best (the
// rest change nothing): the prefix minima of the distance in index order. Taken from the far end
// they are the nearest entity (the first one on ties), then the nearest among those before it, and
// so on; the tree answers each of these directly.
void EstendiConIndice(CArrayEnti& enti, CProfilo* profilo, INT_PTR seme, bool avanti, double tolleranza,
                      CAlberoPunti& albero, std::vector<int>& record)
{
    for (;;) {
        CPuntoXYZ p;
        if (!PuntoCatena(profilo, avanti, p)) return;
        record.clear();
        int limite = INT32_MAX;
        for (;;) {
            double d = DISTANZA_NESSUNA;
            const int k = albero.PiuVicinoPrimaDi(p.x, p.y, limite,
                                                  [&](int id) { return DistanzaEstremi(enti[id], p); }, &d);
            if (k <= seme || !(d < DISTANZA_NESSUNA)) break;
            record.push_back(k);
            limite = k;
        }
        double migliore = DISTANZA_NESSUNA;
        CEnte* trovato = nullptr;
        INT_PTR indiceTrovato = -1;
        for (auto it = record.rbegin(); it != record.rend(); ++it) {
            CEnte* prima = trovato;
            EsaminaCandidato(enti[*it], p, migliore, trovato);
            if (trovato != prima) indiceTrovato = *it;
        }
        if (!trovato || !(migliore < tolleranza)) return;
        trovato->marca = MARCA_PRESO;
        albero.Rimuovi(static_cast<int>(indiceTrovato));
        AttaccaTrovato(profilo, trovato, avanti);
    }
}

} // namespace

void CLivello::EstendiProfilo(CProfilo* profilo, INT_PTR seme, bool avanti, double tolleranza)
{
    for (;;) {
        CPuntoXYZ p;
        if (!PuntoCatena(profilo, avanti, p)) return;
        double migliore = DISTANZA_NESSUNA;
        CEnte* trovato = nullptr;
        for (INT_PTR i = seme + 1; i < enti.GetSize(); ++i) {
            CEnte* x = enti[i];
            if (x->marca != MARCA_LIBERO) continue;
            EsaminaCandidato(x, p, migliore, trovato);
        }
        if (!trovato || !(migliore < tolleranza)) return;
        trovato->marca = MARCA_PRESO;
        AttaccaTrovato(profilo, trovato, avanti);
    }
}

int CLivello::TrovaProfili(CArray<CProfilo*, CProfilo*>& profili, double tolleranza)
{
    const INT_PTR n = enti.GetSize();
    try {
        std::vector<CAlberoPunti::Punto> estremi;
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = enti[i];
            const int tipo = e->Tipo();
            e->marca =
                (e->Cancellato() || (tipo != ENTE_SEGMENTO && tipo != ENTE_ARCO)) ? MARCA_ESCLUSO : MARCA_LIBERO;
            if (e->marca != MARCA_LIBERO) continue;
            CPuntoXYZ q;
            if (e->PuntoIniziale(q)) estremi.push_back({q.x, q.y, static_cast<int>(i), static_cast<int>(i)});
            if (e->PuntoFinale(q)) estremi.push_back({q.x, q.y, static_cast<int>(i), static_cast<int>(i)});
        }
        CAlberoPunti albero;
        albero.Costruisci(std::move(estremi));
        std::vector<int> record;

        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* seme = enti[i];
            if (seme->marca != MARCA_LIBERO) continue;
            auto profilo = std::make_unique<CProfilo>();
            profili.Add(profilo.get());
            CProfilo* corrente = profilo.release(); // the array holds it now
            seme->marca = MARCA_PRESO;
            albero.Rimuovi(static_cast<int>(i));
            corrente->Add(seme);
            EstendiConIndice(enti, corrente, i, true, tolleranza, albero, record);
            EstendiConIndice(enti, corrente, i, false, tolleranza, albero, record);
            corrente->Ricalcola(0.001);
        }
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox("Out of memory (CLivello::TrovaProfili)", MB_ICONERROR);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory (CLivello::TrovaProfili)", MB_ICONERROR);
    }
    // The mark word is shared scratch space: leave it free for whoever uses it next.
    for (INT_PTR i = 0; i < n; ++i) enti[i]->marca = MARCA_LIBERO;
    return static_cast<int>(profili.GetSize());
}
