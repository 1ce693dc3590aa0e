#include "document/format/ScritturaParallela.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <typeinfo>

#include "document/CVantrelDoc.h"
#include "document/detail/VisitaLivello.h"
#include "document/format/RecordDocumento.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "platform/core/Parallelo.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
constexpr int MASSIMO_AIUTANTI = 4;
constexpr INT_PTR DISTANZA_PRECARICA_PARTE = 12;
// Room kept for a part's text per entity; the untouched rest costs nothing.
constexpr size_t BYTE_PER_ENTE = 96;

// Kinds whose records are plain fields and whose drawing only reads them: their records may be
// written while the picture is drawn. Exact classes: a derived class may do more.
class TipiSicuri
{
public:
    bool Sicuro(const CEnte* e)
    {
        const std::type_info* t = &typeid(*e);
        for (int i = 0; i < conti; ++i)
            if (visti[i] == t) return true;
        if (*t != typeid(CSegmento) && *t != typeid(CArco) && *t != typeid(CPunto) && *t != typeid(CCerchio) &&
            *t != typeid(CTesto) && *t != typeid(CRetta) && *t != typeid(CSemiRetta))
            return false;
        if (conti < 8) visti[conti++] = t;
        return true;
    }

private:
    const std::type_info* visti[8] = {};
    int conti = 0;
};
} // namespace

INT_PTR& SogliaScritturaParallela()
{
    static INT_PTR soglia = 20000;
    return soglia;
}

int& ThreadScritturaParallela()
{
    static int n = 0;
    return n;
}

// A run of one layer's entities; the layer's own records first when the run starts the layer.
struct ScritturaParallela::Pezzo
{
    CLivello* livello = nullptr;
    INT_PTR da = 0, a = 0;
    bool intestazione = false;
    bool conEnti = false;
    CQuadrotto ingombro; // of the run's entities not erased
};

struct ScritturaParallela::Parte
{
    std::vector<Pezzo> pezzi;
    size_t enti = 0;
    CScrittoreTesto testo;
    bool sicura = true;
    bool scritta = false;
};

namespace {
// What CLivello::Scrivi writes of a run, into any writer; false when told to stop (ferma).
bool ScriviPezzo(const CLivello& l, INT_PTR da, INT_PTR a, bool intestazione, bool conEnti, bool posizione,
                 bool soloSelezionati, CScrittoreTesto& file, const std::atomic<bool>* ferma)
{
    if (intestazione) ScriviRecordLivello(l, file, posizione);
    if (!conEnti) return true;
    for (INT_PTR i = da; i < a; ++i) {
        if (ferma && (i & 1023) == 0 && ferma->load(std::memory_order_acquire)) return false;
        if (i + DISTANZA_PRECARICA_PARTE < a) PrecaricaEnte(l.enti[i + DISTANZA_PRECARICA_PARTE]);
        CEnte* e = l.enti[i];
        if (e->Cancellato() || (soloSelezionati && !e->Evidenziato())) continue;
        e->ScriviRecord(&file, l.numero, -1);
    }
    return true;
}

void Segnala(std::atomic<int>& conto)
{
    conto.fetch_add(1, std::memory_order_acq_rel);
    conto.notify_all();
}

// Short waits spin on the processor, then give it away in turns: on a busy machine a thread put
// to sleep may run again only milliseconds later. Beyond a few milliseconds it sleeps.
void AttendiConteggio(const std::atomic<int>& conto, int atteso)
{
    const auto inizio = std::chrono::steady_clock::now();
    for (unsigned i = 1;; ++i) {
        if (conto.load(std::memory_order_acquire) >= atteso) return;
        if (i < 4096) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            continue;
        }
        std::this_thread::yield();
        if ((i & 63) == 0 && std::chrono::steady_clock::now() - inizio > std::chrono::milliseconds(4)) break;
    }
    for (int v = conto.load(std::memory_order_acquire); v < atteso; v = conto.load(std::memory_order_acquire))
        conto.wait(v, std::memory_order_acquire);
}
} // namespace

ScritturaParallela::ScritturaParallela() = default;

ScritturaParallela::~ScritturaParallela() { Attendi(); }

void ScritturaParallela::Attendi()
{
    for (std::thread& t : lavoratori)
        if (t.joinable()) t.join();
    lavoratori.clear();
}

bool ScritturaParallela::Avvia(CVantrelDoc& doc, WORD maschera, bool soloSelezionatiChiesti, bool conPosizione,
                               bool conAnteprima)
{
    // Out of memory while the parts are planned: the helpers stop and the save goes the usual way.
    try {
        return Prepara(doc, maschera, soloSelezionatiChiesti, conPosizione, conAnteprima);
    } catch (const std::bad_alloc&) {
        insicuro.store(true, std::memory_order_release);
        Attendi();
        parti.clear();
        return false;
    }
}

bool ScritturaParallela::Prepara(CVantrelDoc& doc, WORD maschera, bool soloSelezionatiChiesti, bool conPosizione,
                                 bool conAnteprima)
{
    posizione = conPosizione;
    soloSelezionati = soloSelezionatiChiesti;
    // The layers written and how many entities they hold.
    size_t totale = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        const CLivello* l = doc.livelli[i];
        const bool scritto = l->numero == -1 || maschera == 0 || (l->flag & maschera);
        if (scritto && !l->Sospeso() && !(l->flag & LIVELLO_NON_SCRITTO)) totale += static_cast<size_t>(l->enti.GetSize());
    }
    if (totale < static_cast<size_t>(std::max<INT_PTR>(SogliaScritturaParallela(), 1))) return false;
    int aiutanti = ThreadScritturaParallela();
    if (aiutanti <= 0) {
        const int processori = parallelo::ProcessoriDisponibili();
        if (processori < 2) return false;
        // With a picture to draw, the caller's thread has its own work.
        aiutanti = std::min(MASSIMO_AIUTANTI, conAnteprima ? processori - 1 : processori);
    }
    aiutanti = static_cast<int>(std::min<size_t>(static_cast<size_t>(aiutanti), totale));

    // Parts of about equal counts of entities, in the file's order.
    const size_t quota = (totale + static_cast<size_t>(aiutanti) - 1) / static_cast<size_t>(aiutanti);
    parti.clear();
    parti.push_back(std::make_unique<Parte>());
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        const bool scritto = l->numero == -1 || maschera == 0 || (l->flag & maschera);
        if (!scritto || l->Sospeso()) continue;
        const bool conEnti = !(l->flag & LIVELLO_NON_SCRITTO);
        const INT_PTR n = conEnti ? l->enti.GetSize() : 0;
        INT_PTR da = 0;
        bool intestazione = true;
        do {
            if (parti.back()->enti >= quota && static_cast<int>(parti.size()) < aiutanti)
                parti.push_back(std::make_unique<Parte>());
            Parte& p = *parti.back();
            // The last part takes what is left.
            const bool ultima = static_cast<int>(parti.size()) == aiutanti;
            const INT_PTR spazio = ultima ? n - da : std::min<INT_PTR>(n - da, static_cast<INT_PTR>(quota - p.enti));
            Pezzo pezzo;
            pezzo.livello = l;
            pezzo.da = da;
            pezzo.a = da + spazio;
            pezzo.intestazione = intestazione;
            pezzo.conEnti = conEnti;
            p.pezzi.push_back(pezzo);
            p.enti += static_cast<size_t>(spazio);
            da += spazio;
            intestazione = false;
        } while (da < n);
    }

    for (const auto& p : parti)
        if (!p->testo.ApriInMemoria(p->enti * BYTE_PER_ENTE + 4096, '\n')) return false;

    // Each helper checks its entities and gathers their extents, then writes them unless some
    // part holds a kind that cannot be written beside the picture: then all stop.
    const size_t nParti = parti.size();
    const bool pos = posizione, sel = soloSelezionati;
    auto lavora = [this, pos, sel](Parte& p) {
        try {
            TipiSicuri tipi;
            for (Pezzo& z : p.pezzi) {
                if (!z.conEnti) continue;
                for (INT_PTR i = z.da; i < z.a && p.sicura; ++i) {
                    if (i + DISTANZA_PRECARICA_PARTE < z.a) PrecaricaIngombroEnte(z.livello->enti[i + DISTANZA_PRECARICA_PARTE]);
                    CEnte* e = z.livello->enti[i];
                    if (e->Cancellato()) continue;
                    if (!tipi.Sicuro(e)) p.sicura = false;
                    else UnisciIngombroEnte(z.ingombro, e);
                }
            }
        } catch (...) {
            p.sicura = false;
        }
        if (!p.sicura) insicuro.store(true, std::memory_order_release);
        Segnala(controllate);
        if (p.sicura) {
            try {
                bool completa = true;
                for (const Pezzo& z : p.pezzi)
                    if (!(completa = ScriviPezzo(*z.livello, z.da, z.a, z.intestazione, z.conEnti, pos, sel, p.testo, &insicuro)))
                        break;
                p.scritta = completa && !p.testo.Fallito();
            } catch (...) {
                p.scritta = false;
            }
        }
        Segnala(finite);
    };
    size_t avviati = 0;
    try {
        lavoratori.reserve(nParti);
        for (; avviati < nParti; ++avviati) lavoratori.emplace_back(lavora, std::ref(*parti[avviati]));
    } catch (...) {
        // The parts without a helper count as done and unsafe: the others stop.
        insicuro.store(true, std::memory_order_release);
        for (size_t k = avviati; k < nParti; ++k) {
            parti[k]->sicura = false;
            Segnala(controllate);
            Segnala(finite);
        }
    }

    // Meanwhile the extents of the layers no part walks: not written, suspended or without records.
    std::vector<CQuadrotto> perLivello(static_cast<size_t>(doc.livelli.GetSize()));
    std::vector<char> coperto(perLivello.size(), 0);
    for (const auto& p : parti)
        for (const Pezzo& z : p->pezzi)
            if (z.conEnti)
                for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
                    if (doc.livelli[i] == z.livello) coperto[static_cast<size_t>(i)] = 1;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (!coperto[static_cast<size_t>(i)] && (doc.LivelloNellIngombro(l, false) || doc.LivelloNellIngombro(l, true)))
            l->CalcolaIngombro(perLivello[static_cast<size_t>(i)], false, false);
    }
    AttendiConteggio(controllate, static_cast<int>(nParti));
    for (const auto& p : parti)
        if (!p->sicura) {
            Attendi();
            parti.clear();
            return false;
        }
    // A layer's runs joined in order as one walk would have grown them, then the layers as
    // CVantrelDoc::CalcolaIngombro joins them.
    for (const auto& p : parti)
        for (const Pezzo& z : p->pezzi)
            if (z.conEnti)
                for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
                    if (doc.livelli[i] == z.livello) perLivello[static_cast<size_t>(i)].Unisci(z.ingombro, true);
    disegno.Azzera();
    anteprima.Azzera();
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        const CLivello* l = doc.livelli[i];
        if (doc.LivelloNellIngombro(l, false)) disegno.Unisci(perLivello[static_cast<size_t>(i)], false);
        if (doc.LivelloNellIngombro(l, true)) anteprima.Unisci(perLivello[static_cast<size_t>(i)], false);
    }
    return true;
}

bool ScritturaParallela::Accoda(CScrittoreTesto& file)
{
    AttendiConteggio(finite, static_cast<int>(parti.size()));
    Attendi();
    for (const auto& p : parti) {
        if (p->scritta && file.Accoda(p->testo)) continue;
        if (file.Fallito()) return false;
        p->testo.Annulla();
        for (const Pezzo& z : p->pezzi)
            ScriviPezzo(*z.livello, z.da, z.a, z.intestazione, z.conEnti, posizione, soloSelezionati, file, nullptr);
    }
    parti.clear();
    return !file.Fallito();
}
