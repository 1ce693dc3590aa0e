// The cutting order of the profiles and the rapids between them.
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <utility>
#include <vector>

#include "cam/CRapidiAutomatici.h"
#include "cam/TabellaCianfrini.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "document/MessaggiDocumento.h"
#include "entities/CSegmento.h"
#include "geometry/ElementoGeometrico.h"
#include "integration/Traduzione.h"
#include "ui/DescrizioneFinestra.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/PompaMessaggi.h"
#include "platform/ui/VirtualKeys.h"
#include "profiles/Annidamento.h"
#include "profiles/edit/CatenaProfili.h"
#include "profiles/edit/IndiceSpaziale.h"

std::function<bool(double&)> CRapidiAutomatici::chiediKerf;
std::function<double(const CString&, const std::vector<double>&)> CRapidiAutomatici::chiediSpessore;
std::function<bool(double[3])> CRapidiAutomatici::chiediParametriAttacco;

namespace {

int IndiceRuoloRapidi(int ruolo) { return Visualizzazione().indiciAttacchi[ruolo]; }

bool InizioFine(CEnte* e, CPuntoXYZ& a, CPuntoXYZ& b) { return e->PuntoIniziale(a) && e->PuntoFinale(b); }

double Distanza(const CPuntoXYZ& a, const CPuntoXYZ& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The entity turned round inside the open undo step (a reversed copy in its place), or in place
// when no step records; the entity that now stands there.
CEnte* InvertiNelPasso(CVantrelDoc* doc, CEnte* e)
{
    if (!doc || !doc->annulla.IsOpen()) {
        e->Inverti();
        return e;
    }
    CEnte* copia = e->Clona();
    if (!copia) {
        e->Inverti();
        return e;
    }
    copia->Inverti();
    copia->marca = e->marca;
    if (!doc->AggiungiEnteNelSuoLivello(copia)) {
        e->Inverti();
        return e;
    }
    doc->EliminaEnte(e);
    return copia;
}

// A lead-in entity: of the lead-in colour, or carrying the lead-in count.
bool EntrataRapidi(const CEnte* e, int entrata)
{
    int conta = 0;
    return IndiceColoreCLF(e) == entrata || (e->LeggiAttributoIntero(-15, conta) >= 0 && conta > 0);
}

// The first member of a chain past its lead-in (its last when the lead-in is all of it).
CEnte* PrimoTaglioRapidi(const CProfilo& catena, int entrata)
{
    INT_PTR k = 0;
    while (k + 1 < catena.GetSize() && EntrataRapidi(catena.GetAt(k), entrata)) ++k;
    return catena.GetSize() > 0 ? catena.GetAt(k) : nullptr;
}

// A lead-out entity: of the lead-out colour, or carrying the lead-out count.
bool UscitaRapidi(const CEnte* e, int uscita)
{
    int conta = 0;
    return e && (IndiceColoreCLF(e) == uscita || (e->LeggiAttributoIntero(-16, conta) >= 0 && conta > 0));
}

// The end of a cut: a lead-out, or the entity that ends the cut with a lead-out of length 0.
bool FineTaglioRapidi(const CEnte* e, int uscita)
{
    int conta = 0;
    return UscitaRapidi(e, uscita) || (e && e->LeggiAttributoIntero(-16, conta) >= 0);
}

CPuntoXYZ FineEnte(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoFinale(p);
    return p;
}

// A chain whose contour closes back on the point where its lead-in meets it: complete with a
// lead-out of length 0, as drawings saved before that length was marked (-16) hold it.
bool ChiusaSullAttaccoRapidi(CProfilo& catena, int entrata, int uscita, double raggio)
{
    const INT_PTR n = catena.GetSize();
    INT_PTR k = 0;
    while (k < n && EntrataRapidi(catena[k], entrata)) ++k;
    if (k == 0 || k >= n) return false;
    CEnte* ultimo = catena[n - 1];
    if (EntrataRapidi(ultimo, entrata) || UscitaRapidi(ultimo, uscita)) return false;
    CPuntoXYZ giunto, a;
    return catena[k]->PuntoIniziale(giunto) && Distanza(giunto, FineEnte(ultimo)) <= raggio &&
           catena[k - 1]->PuntoFinale(a) && Distanza(a, giunto) <= raggio;
}

// The exchange sort "for i before j, exchange when j goes before i" (prima(j, i)), leaving ties in
// the order its exchanges leave them, without its n² comparisons: pass i carries the element at i
// along and drops it where one that goes before it stands, taking that one on; the next such place
// is found through a tree of the strongest element of each stretch.
template <class Prima>
void OrdinaPerScambio(std::vector<CProfilo*>& v, Prima prima)
{
    const size_t n = v.size();
    if (n < 2) return;
    size_t m = 1;
    while (m < n) m <<= 1;
    constexpr size_t NESSUNO = static_cast<size_t>(-1);
    // Each node holds the position of its stretch's strongest element still to be placed.
    std::vector<size_t> albero(2 * m, NESSUNO);
    auto forte = [&](size_t a, size_t b) {
        if (a == NESSUNO) return b;
        if (b == NESSUNO) return a;
        return prima(v[b], v[a]) ? b : a;
    };
    auto aggiorna = [&](size_t posizione, bool vivo) {
        size_t k = posizione + m;
        albero[k] = vivo ? posizione : NESSUNO;
        for (k /= 2; k >= 1; k /= 2) albero[k] = forte(albero[2 * k], albero[2 * k + 1]);
    };
    for (size_t i = 0; i < n; ++i) albero[i + m] = i;
    for (size_t k = m - 1; k >= 1; --k) albero[k] = forte(albero[2 * k], albero[2 * k + 1]);
    // The first position after p whose element goes before h, in the stretch of the node.
    auto cerca = [&](auto&& cerca, size_t nodo, size_t inizio, size_t ampiezza, size_t p, const CProfilo* h) -> size_t {
        if (inizio + ampiezza <= p + 1) return NESSUNO;
        const size_t migliore = albero[nodo];
        if (migliore == NESSUNO || !prima(v[migliore], h)) return NESSUNO;
        if (ampiezza == 1) return inizio;
        const size_t meta = ampiezza / 2;
        const size_t sinistra = cerca(cerca, 2 * nodo, inizio, meta, p, h);
        return sinistra != NESSUNO ? sinistra : cerca(cerca, 2 * nodo + 1, inizio + meta, meta, p, h);
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        aggiorna(i, false);
        CProfilo* portato = v[i];
        size_t p = i;
        for (;;) {
            const size_t q = cerca(cerca, 1, 0, m, p, portato);
            if (q == NESSUNO) break;
            std::swap(portato, v[q]);
            aggiorna(q, true);
            p = q;
        }
        v[i] = portato;
    }
}

// The end points of entities in a grid, for the tests of which entities touch where.
struct IndiceEstremi
{
    struct Estremo
    {
        CEnte* ente;
        bool inizio;
        CPuntoXYZ p;
    };
    explicit IndiceEstremi(double raggio) : griglia(std::max(raggio * 4, 1e-3)) {}
    void Aggiungi(CEnte* e)
    {
        CPuntoXYZ a, b;
        if (!InizioFine(e, a, b)) return;
        griglia.Aggiungi(a.x, a.y, static_cast<int>(estremi.size()));
        estremi.push_back({e, true, a});
        griglia.Aggiungi(b.x, b.y, static_cast<int>(estremi.size()));
        estremi.push_back({e, false, b});
    }
    // Every end within raggio of the point (and perhaps others near it).
    template <class Visita>
    void Cerca(const CPuntoXYZ& p, double raggio, Visita visita) const
    {
        griglia.Cerca(p.x, p.y, raggio, [&](int id) { visita(estremi[static_cast<size_t>(id)]); });
    }
    std::vector<Estremo> estremi;
    CGrigliaPunti griglia;
};

// Whether two entities are one line drawn twice: the same ends, either way round, and the same
// middle (an arc and the rest of its circle share their ends).
bool StessaLinea(CEnte* a, CEnte* b, double raggio)
{
    if (a->Tipo() == ENTE_CERCHIO && b->Tipo() == ENTE_CERCHIO)
        return std::hypot(a->geometria.xc - b->geometria.xc, a->geometria.yc - b->geometria.yc) <= raggio &&
               std::fabs(std::fabs(a->geometria.raggio) - std::fabs(b->geometria.raggio)) <= raggio;
    CPuntoXYZ a1, a2, b1, b2, am, bm;
    if (a->Tipo() != b->Tipo() || !InizioFine(a, a1, a2) || !InizioFine(b, b1, b2)) return false;
    const bool stessiEstremi = (Distanza(a1, b1) <= raggio && Distanza(a2, b2) <= raggio) ||
                               (Distanza(a1, b2) <= raggio && Distanza(a2, b1) <= raggio);
    return stessiEstremi && a->PuntoAParametro(0.5, am) && b->PuntoAParametro(0.5, bm) && Distanza(am, bm) <= raggio;
}

// The closed contours among the entities of the index that `rimasto` keeps: grouped by the ends
// they share on their layer, once every entity with a free end has been taken away, over and over
// (a line left hanging off a contour does not open it; an open line goes whole). A line drawn again
// over one kept before it, or over one `tagliato` says is cut, is that line: only the first counts,
// so that a line drawn twice is neither closed by its copy nor a contour twice. One look round each end.
template <class Rimasto, class Tagliato>
std::vector<std::vector<CEnte*>> ContorniChiusi(const IndiceEstremi& indice, double raggio, Rimasto rimasto,
                                                Tagliato tagliato)
{
    std::unordered_map<const CEnte*, size_t> posto;
    std::vector<CEnte*> enti;
    for (const IndiceEstremi::Estremo& x : indice.estremi)
        if (x.inizio && rimasto(x.ente) && posto.emplace(x.ente, enti.size()).second) enti.push_back(x.ente);
    std::vector<char> vivo(enti.size(), 1);
    for (const IndiceEstremi::Estremo& x : indice.estremi) {
        const auto qui = posto.find(x.ente);
        if (!x.inizio || qui == posto.end()) continue;
        const size_t i = qui->second;
        indice.Cerca(x.p, raggio, [&](const IndiceEstremi::Estremo& y) {
            if (!vivo[i] || y.ente == x.ente || Distanza(y.p, x.p) > raggio) return;
            const auto la = posto.find(y.ente);
            const bool prima = la != posto.end() ? la->second < i && vivo[la->second] : tagliato(y.ente);
            if (prima && StessaLinea(x.ente, y.ente, raggio)) vivo[i] = 0;
        });
    }
    // Each end (2 i, 2 i + 1) with the ends of the others it meets, and how many of those are left.
    std::vector<std::vector<size_t>> incontri(2 * enti.size());
    std::vector<int> rimasti(2 * enti.size(), 0);
    for (const IndiceEstremi::Estremo& x : indice.estremi) {
        const auto qui = posto.find(x.ente);
        if (qui == posto.end() || !vivo[qui->second]) continue;
        const size_t estremo = 2 * qui->second + (x.inizio ? 0 : 1);
        indice.Cerca(x.p, raggio, [&](const IndiceEstremi::Estremo& y) {
            if (Distanza(y.p, x.p) > raggio) return;
            if (y.ente == x.ente) {
                // An arc closing on itself is closed alone.
                if (y.inizio != x.inizio && x.ente->Tipo() == ENTE_ARCO) ++rimasti[estremo];
                return;
            }
            const auto la = posto.find(y.ente);
            if (la == posto.end() || !vivo[la->second] || y.ente->numeroLivello != x.ente->numeroLivello) return;
            incontri[estremo].push_back(2 * la->second + (y.inizio ? 0 : 1));
            ++rimasti[estremo];
        });
    }
    std::vector<size_t> liberi;
    for (size_t i = 0; i < enti.size(); ++i)
        if (vivo[i] && (rimasti[2 * i] == 0 || rimasti[2 * i + 1] == 0)) {
            vivo[i] = 0;
            liberi.push_back(i);
        }
    while (!liberi.empty()) {
        const size_t i = liberi.back();
        liberi.pop_back();
        for (size_t estremo : {2 * i, 2 * i + 1})
            for (size_t altro : incontri[estremo]) {
                const size_t k = altro / 2;
                if (vivo[k] && --rimasti[altro] == 0) {
                    vivo[k] = 0;
                    liberi.push_back(k);
                }
            }
    }
    std::vector<size_t> padre(enti.size());
    for (size_t i = 0; i < padre.size(); ++i) padre[i] = i;
    auto radice = [&](size_t i) {
        while (padre[i] != i) i = padre[i] = padre[padre[i]];
        return i;
    };
    for (size_t estremo = 0; estremo < incontri.size(); ++estremo)
        if (vivo[estremo / 2])
            for (size_t altro : incontri[estremo])
                if (vivo[altro / 2]) padre[radice(estremo / 2)] = radice(altro / 2);
    std::vector<std::vector<CEnte*>> chiusi;
    std::unordered_map<size_t, size_t> gruppo;
    for (size_t i = 0; i < enti.size(); ++i) {
        if (!vivo[i]) continue;
        const auto [g, nuovo] = gruppo.emplace(radice(i), chiusi.size());
        if (nuovo) chiusi.emplace_back();
        chiusi[g->second].push_back(enti[i]);
    }
    return chiusi;
}

// Each pair of a closed profile and one it holds (its extent within the holder's, the point where
// its lead-in meets its contour inside the holder) among the pairs puoTenere(holder, held) admits,
// through a grid of the extents sized by their mean side so that a profile tests only those near
// it. The contour's point, not the lead's start: an island's lead-in runs out into the gap and may
// start a hair from the hole round it, nearer than the holder's test polygon follows its arcs.
template <class PuoTenere, class Tenuto>
void VisitaProfiliTenuti(const std::vector<CProfilo*>& profili, PuoTenere puoTenere, Tenuto tenuto)
{
    double lato = 0;
    for (CProfilo* p : profili) lato += std::max(p->Ingombro.Larghezza(), p->Ingombro.Altezza());
    lato = profili.empty() ? 1 : std::max(lato / static_cast<double>(profili.size()), 1e-3);
    CGrigliaIngombri ingombri(lato);
    const int entrata = IndiceRuoloRapidi(RUOLO_ENTRATA);
    std::vector<CPuntoXYZ> partenze(profili.size());
    for (size_t i = 0; i < profili.size(); ++i) {
        CProfilo* p = profili[i];
        CEnte* primo = PrimoTaglioRapidi(*p, entrata);
        if (!primo || primo == p->GetAt(0) || !primo->PuntoIniziale(partenze[i])) p->PuntoIniziale(partenze[i]);
        ingombri.Aggiungi(p->Ingombro, static_cast<int>(i));
    }
    for (size_t i = 0; i < profili.size(); ++i) {
        CProfilo* p = profili[i];
        if (!p->Chiuso) continue;
        ingombri.Cerca(p->Ingombro, [&](int id) {
            const size_t j = static_cast<size_t>(id);
            if (j == i || !puoTenere(i, j)) return;
            if (p->Ingombro.ContieneQuadrotto(profili[j]->Ingombro, 0) && p->ContienePunto(partenze[j])) tenuto(i, j);
        });
    }
}

// The lines of the ordering: profiles of one depth and layer key, by their start points.
struct GruppoOrdineRapidi
{
    CAlberoPunti albero;
    int rimasti = 0;
};

} // namespace

void CRapidiAutomatici::AvanzaEsegui(CVantrelDoc* documento, int percento)
{
    if (!documento || !documento->avanzamento.Aperto()) return;
    if (avanzamentoEsegui) documento->avanzamento.Avanza(percento);
    // The window (and the view under it) painted every few hundredths of a second; input dropped.
    static DWORD ultimo = 0;
    const DWORD ora = GetTickCount();
    if (ora - ultimo < CDialogoAvanzamento::kIntervalloRidisegno) return;
    ultimo = ora;
    ElaboraMessaggiSenzaInput();
}

CRapidiAutomatici::CRapidiAutomatici() = default;

CRapidiAutomatici::~CRapidiAutomatici()
{
    EliminaProfili();
    delete tabellaCianfrini;
}

void CRapidiAutomatici::EliminaProfili()
{
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        if (profiliPropri && p) p->EliminaEnti();
        delete p;
    }
    profili.RemoveAll();
    profiliPropri = false;
}

bool CRapidiAutomatici::Esegui(CVantrelDoc* documento, double tolleranzaRun, CLivello* livello, bool disegna)
{
    if (!documento) return false;
    tolleranza = tolleranzaRun;
    documentoCorrente = documento;
    rapidiNonAggiunti = 0;
    // The rapids drawn before (an earlier run, on whichever layer it drew them) are not drawn
    // again on top of themselves: looked for before the other layers are put aside.
    const int rapido = IndiceRuoloRapidi(RUOLO_RAPIDO);
    const double raggio = std::max(std::fabs(tolleranza), 1e-9);
    IndiceEstremi disegnati(raggio);
    for (INT_PTR i = 0; disegna && i < documento->livelli.GetSize(); ++i) {
        CLivello* l = documento->livelli[i];
        if (!l->Selezionabile(nullptr)) continue;
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            CEnte* e = l->enti[k];
            if (!e->Cancellato() && e->Tipo() == ENTE_SEGMENTO && IndiceColoreCLF(e) == rapido) disegnati.Aggiungi(e);
        }
    }
    std::vector<std::pair<CLivello*, WORD>> salvati;
    if (livello) {
        for (INT_PTR i = 0; i < documento->livelli.GetSize(); ++i) {
            CLivello* l = documento->livelli[i];
            if (l == livello) continue;
            salvati.emplace_back(l, l->flag);
            l->flag = LIVELLO_SOSPESO;
        }
    }
    EliminaProfili();
    if (disegna && primoTurno && LeggiProfiloIntero("Attacchi", "Automatici", 0) != 0) AttacchiAutomatici(documento);
    AvanzaEsegui(documento, 5);

    bool esito = false;
    if (RaccogliProfili(profili, documento, tolleranza)) {
        esito = true;
        CLivello* destinazione = livello ? livello : documento->livelloCorrente;
        const int numero = destinazione ? destinazione->numero : 0;
        const COLORREF colore = TabellaColori16[rapido];
        auto giaDisegnato = [&](const CPuntoXYZ& da, const CPuntoXYZ& a) {
            bool trovato = false;
            disegnati.Cerca(da, raggio, [&](const IndiceEstremi::Estremo& x) {
                CPuntoXYZ fineRapido;
                if (!trovato && x.inizio && Distanza(x.p, da) <= raggio && x.ente->PuntoFinale(fineRapido) &&
                    Distanza(fineRapido, a) <= raggio)
                    trovato = true;
            });
            return trovato;
        };
        // The views repaint the rapids' area once: a repaint per rapid copied the whole view to the
        // screen each time, seconds on a sheet of a few thousand parts.
        CQuadrotto area;
        for (INT_PTR j = 0; disegna && j + 1 < profili.GetSize(); ++j) {
            CPuntoXYZ fine, inizio;
            if (!profili[j]->PuntoFinale(fine) || !profili[j + 1]->PuntoIniziale(inizio)) continue;
            if (giaDisegnato(fine, inizio)) continue;
            auto* s = new CSegmento(fine, inizio);
            s->numeroLivello = numero;
            // The add deletes the segment when it fails: the run tells it by its result.
            if (!documento->AggiungiEnteNelSuoLivello(s)) {
                esito = false;
                ++rapidiNonAggiunti;
                continue;
            }
            s->colore = colore;
            area.Unisci(s->Estensione());
        }
        if (!area.Vuoto()) documento->UpdateAllViews(nullptr, 1, area);
    }
    AvanzaEsegui(documento, 95);
    if (primoTurno && RaccogliMarcature(profili)) esito = true;
    for (auto& [l, flag] : salvati) l->flag = flag;
    return esito;
}

bool CRapidiAutomatici::RaccogliProfili(CArrayProfili& lista, CVantrelDoc* documento, double tolleranzaRun)
{
    CLivello* corrente = documento->livelloCorrente;
    documento->livelloCorrente = nullptr;
    struct RipristinaCorrente
    {
        CVantrelDoc* d;
        CLivello* l;
        ~RipristinaCorrente() { d->livelloCorrente = l; }
    } ripristina{documento, corrente};

    const int entrata = IndiceRuoloRapidi(RUOLO_ENTRATA), uscita = IndiceRuoloRapidi(RUOLO_USCITA),
              marcatura = IndiceRuoloRapidi(RUOLO_MARCATURA);

    // The ends of every segment and arc of the selectable layers, by layer, for the free-end test.
    const double raggio = std::max(std::fabs(tolleranzaRun), 1e-9);
    IndiceEstremi indice(raggio);
    std::vector<CEnte*> candidati;
    // The cut entities of the drawing's own layers, which a chain should take; circles are never
    // chained (a lead-in splits its circle).
    const int rapido = IndiceRuoloRapidi(RUOLO_RAPIDO);
    auto contorno = [=](const CEnte* e) {
        const int c = IndiceColoreCLF(e);
        return c != marcatura && c != rapido && !EntrataRapidi(e, entrata) && !UscitaRapidi(e, uscita);
    };
    std::unordered_set<const CEnte*> daTagliare;
    std::vector<CEnte*> cerchi;
    for (INT_PTR i = 0; i < documento->livelli.GetSize(); ++i) {
        CLivello* l = documento->livelli[i];
        if (!l->Selezionabile(nullptr)) continue;
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            CEnte* e = l->enti[k];
            if (e->Cancellato()) continue;
            if (e->Tipo() == ENTE_CERCHIO && l->numero >= 0 && contorno(e)) cerchi.push_back(e);
            if (!(e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO))) continue;
            CPuntoXYZ a, b;
            if (!InizioFine(e, a, b)) continue;
            indice.Aggiungi(e);
            if (EntrataRapidi(e, entrata)) candidati.push_back(e);
            else if (l->numero >= 0 && contorno(e)) daTagliare.insert(e);
        }
    }
    // An end touched by another entity of the layer (by a lead-in one, when only those count).
    auto toccato = [&](CEnte* e, const CPuntoXYZ& p, bool soloEntrate) {
        bool trovato = false;
        indice.Cerca(p, raggio, [&](const IndiceEstremi::Estremo& x) {
            if (trovato || x.ente == e || x.ente->numeroLivello != e->numeroLivello || Distanza(x.p, p) > raggio) return;
            if (soloEntrate && (!EntrataRapidi(x.ente, entrata) || Distanza(FineEnte(x.ente), p) > raggio)) return;
            trovato = true;
        });
        return trovato;
    };
    // A profile starts at its lead-in: the entity that carries the lead-in count, one with a free
    // end, or the first of a run of lead-in entities (no other one ends where it starts). The
    // lead-out of a straight lead-in may end on the lead-in's start, leaving no end free.
    std::vector<CEnte*> inizi;
    for (CEnte* e : candidati) {
        CPuntoXYZ a, b;
        InizioFine(e, a, b);
        int conta = 0;
        if ((e->LeggiAttributoIntero(-15, conta) >= 0 && conta > 0) || !toccato(e, a, false) || !toccato(e, b, false) ||
            !toccato(e, a, true))
            inizi.push_back(e);
    }
    senzaAttacchi = inizi.empty();
    // The closed contours of the drawing's layers that no chain took are not cut: kept to be named.
    std::unordered_set<const CEnte*> presi;
    auto contorniNonPresi = [&] {
        std::vector<std::vector<CEnte*>> chiusi =
            ContorniChiusi(indice, raggio, [&](CEnte* e) { return daTagliare.count(e) && !presi.count(e); },
                           [&](CEnte* e) { return presi.count(e) > 0; });
        for (CEnte* e : cerchi) chiusi.push_back({e});
        if (chiusi.empty()) return;
        // A contour copied onto the technology layer with its leads is cut from there.
        // (A circle is copied as arcs about its centre.)
        IndiceEstremi tecnologia(raggio);
        CGrigliaPunti centri(std::max(raggio * 4, 1e-3));
        std::vector<CEnte*> archi;
        if (CLivello* t = documento->livelloAttacchi)
            for (INT_PTR k = 0; k < t->enti.GetSize(); ++k) {
                CEnte* e = t->enti[k];
                if (e->Cancellato() || !(e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO))) continue;
                tecnologia.Aggiungi(e);
                if (e->Tipo() != ENTE_ARCO) continue;
                centri.Aggiungi(e->geometria.xc, e->geometria.yc, static_cast<int>(archi.size()));
                archi.push_back(e);
            }
        for (auto& c : chiusi) {
            const ElementoGeometrico& g = c.front()->geometria;
            CPuntoXYZ p;
            bool copiato = false;
            if (c.front()->Tipo() == ENTE_CERCHIO) {
                p = CPuntoXYZ(g.xc, g.yc);
                centri.Cerca(p.x, p.y, raggio, [&](int id) {
                    const ElementoGeometrico& a = archi[static_cast<size_t>(id)]->geometria;
                    copiato |= Distanza(CPuntoXYZ(a.xc, a.yc), p) <= raggio && std::fabs(a.raggio - g.raggio) <= raggio;
                });
            } else if (c.front()->PuntoIniziale(p)) {
                tecnologia.Cerca(p, raggio, [&](const IndiceEstremi::Estremo& x) { copiato |= Distanza(x.p, p) <= raggio; });
            }
            if (!copiato) contorniSenzaAttacco.push_back(std::move(c));
        }
    };
    if (inizi.empty()) {
        contorniNonPresi();
        return false;
    }

    for (INT_PTR i = 0; i < lista.GetSize(); ++i) delete lista[i];
    lista.RemoveAll();
    documento->MarcaEnti(0);
    // One index of the end points for every chain: the drawing does not change while they are built.
    // A cut chain takes no marking and no rapid, goes from a cut entity on to no lead-in, and once
    // in its lead-out only on through the lead-out: it ends in its lead-out (or on the entity
    // marked to end the cut without one) or is refused.
    CIndiceCatena indiceCatena(*documento, tolleranzaRun);
    const double raggioCatena = std::fabs(tolleranzaRun);
    std::vector<int> vicini;
    indiceCatena.ammesso = [&, marcatura, rapido, entrata, uscita](CEnte* da, CEnte* a) {
        const int ca = IndiceColoreCLF(a);
        if (ca == marcatura || ca == rapido) return false;
        // A lead-out goes on only through its own run: drawn on from where it ends, and never past
        // the entity that ends it (the one carrying the lead-out count). Another profile's
        // lead-out that touches it is not this cut's.
        if (UscitaRapidi(da, uscita)) {
            int conta = 0;
            if (!UscitaRapidi(a, uscita) || (da->LeggiAttributoIntero(-16, conta) >= 0 && conta > 0)) return false;
            CPuntoXYZ fine, inizio;
            return da->PuntoFinale(fine) && a->PuntoIniziale(inizio) && Distanza(inizio, fine) < raggioCatena;
        }
        if (!EntrataRapidi(da, entrata)) return !EntrataRapidi(a, entrata);
        // A lead-in goes on to the cut, never straight into a lead-out, and along the contour's
        // own way when it can: an entity that would be turned round is taken only when no cut
        // entity starts where the lead-in ends.
        if (EntrataRapidi(a, entrata)) return true;
        if (UscitaRapidi(a, uscita)) return false;
        CPuntoXYZ fine, inizio;
        if (!da->PuntoFinale(fine) || !a->PuntoIniziale(inizio) || Distanza(inizio, fine) < raggioCatena) return true;
        indiceCatena.Vicini(fine.x, fine.y, raggioCatena, vicini);
        for (int id : vicini) {
            CEnte* x = indiceCatena[id].ente;
            CPuntoXYZ s;
            if (x != a && x != da && !x->Cancellato() && x->marca == 0 && contorno(x) && x->PuntoIniziale(s) &&
                Distanza(s, fine) < raggioCatena)
                return false;
        }
        return true;
    };
    // The first cut member of each chain.
    std::vector<CEnte*> partenzeTagli;
    for (size_t k = 0; k < inizi.size(); ++k) {
        CEnte* e = inizi[k];
        AvanzaEsegui(documento, 10 + static_cast<int>(60 * k / inizi.size()));
        if (presi.count(e)) continue; // already in an earlier chain
        CProfilo catena;
        if (!documento->CostruisciProfilo(e, nullptr, nullptr, catena, tolleranzaRun, -1, false, false, 0, false,
                                          true) ||
            catena.GetSize() == 0)
            continue;
        for (INT_PTR m = 0; m < catena.GetSize(); ++m) presi.insert(catena[m]);
        partenzeTagli.push_back(PrimoTaglioRapidi(catena, entrata));
        // Closed on its lead-in with no lead-out: the writer marks its copy as the lead-in commands
        // mark it now; the drawing stays as it was saved.
        const bool senzaUscita = !FineTaglioRapidi(catena.UltimoEnte(), uscita) &&
                                 ChiusaSullAttaccoRapidi(catena, entrata, uscita, raggioCatena);
        if (senzaUscita) finiSenzaUscita.push_back(catena.UltimoEnte());
        if (!senzaUscita && !FineTaglioRapidi(catena.UltimoEnte(), uscita)) {
            if (!zitto) {
                catena.Evidenzia(true);
                ++cateneRifiutate;
                AvanzamentoDaParte messaggio(documento);
                MessaggioDaIdPredefinito(IDS_MANCA_USCITA, "Manca l'uscita dal profilo.", MB_OK | MB_ICONEXCLAMATION);
            }
            for (INT_PTR i = 0; i < lista.GetSize(); ++i) delete lista[i];
            lista.RemoveAll();
            return false;
        }
        // Another turn of the writer's cuts it.
        if (iniziEsclusi.count(catena[0]) || (!iniziSoli.empty() && !iniziSoli.count(catena[0]))) continue;
        auto* p = new CProfilo;
        for (INT_PTR m = 0; m < catena.GetSize(); ++m) p->Add(catena[m]);
        lista.Add(p);
    }
    AvanzaEsegui(documento, 70);
    contorniNonPresi();
    // A line of the cut's layer left uncut that ends where a cut starts: the cut went the short
    // way round its contour and left the rest of it on the sheet (led from the ends of one member,
    // the cut was that member alone). The rest, as far as it runs uncut, is named with the closed
    // contours no lead-in starts.
    for (CEnte* primo : partenzeTagli) {
        CPuntoXYZ p;
        if (!primo->PuntoIniziale(p)) continue;
        std::vector<CEnte*> resto;
        std::unordered_set<const CEnte*> visti;
        auto vicini = [&](const CPuntoXYZ& q) {
            indice.Cerca(q, raggio, [&](const IndiceEstremi::Estremo& x) {
                if (Distanza(x.p, q) > raggio || x.ente->numeroLivello != primo->numeroLivello ||
                    !daTagliare.count(x.ente) || presi.count(x.ente) || !visti.insert(x.ente).second)
                    return;
                resto.push_back(x.ente);
            });
        };
        vicini(p);
        for (size_t i = 0; i < resto.size(); ++i) {
            CPuntoXYZ a, b;
            if (!InizioFine(resto[i], a, b)) continue;
            vicini(a);
            vicini(b);
        }
        if (!resto.empty()) contorniInterrotti.push_back(std::move(resto));
    }
    AvanzaEsegui(documento, 75);
    for (INT_PTR i = 0; i < lista.GetSize(); ++i)
        for (INT_PTR m = 0; m < lista[i]->GetSize(); ++m) entiTagliati.push_back(lista[i]->GetAt(m));

    // Layer key, then a temporary closing segment for the geometry tests.
    std::vector<std::unique_ptr<CSegmento>> chiusure;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        CProfilo* p = lista[i];
        int chiave = -2;
        for (INT_PTR m = 0; m < p->GetSize(); ++m) {
            const int c = IndiceColoreCLF(p->GetAt(m));
            if (c == entrata || c == uscita || c == marcatura) continue;
            const int n = p->GetAt(m)->numeroLivello;
            if (chiave == -2) chiave = n;
            else if (chiave != n) {
                chiave = CHIAVE_LIVELLI_MISTI;
                break;
            }
        }
        p->CodiceProfilo = chiave;
        CPuntoXYZ inizio, fine;
        p->PuntoIniziale(inizio);
        p->PuntoFinale(fine);
        chiusure.push_back(std::make_unique<CSegmento>(fine, inizio));
        p->Add(chiusure.back().get());
        p->Ricalcola(tolleranzaRun);
    }

    // Largest area first, equal areas in the order the exchange sort leaves them.
    std::vector<CProfilo*> v(lista.GetData(), lista.GetData() + lista.GetSize());
    OrdinaPerScambio(v, [](const CProfilo* a, const CProfilo* b) { return a->Area > b->Area; });
    for (size_t i = 0; i < v.size(); ++i) lista[static_cast<INT_PTR>(i)] = v[i];

    // Nesting: a profile holds those after it (of no larger area).
    for (CProfilo* p : v) p->Profondita = 0;
    VisitaProfiliTenuti(v, [](size_t i, size_t j) { return j > i; }, [&](size_t, size_t j) { ++v[j]->Profondita; });
    for (CProfilo* p : v)
        if (IndiceColoreCLF(p->PrimoEnte()) == marcatura) p->Profondita += PROFONDITA_MARCATURA;

    AvanzaEsegui(documento, 85);
    Ordina();
    AvanzaEsegui(documento, 90);
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        CProfilo* p = lista[i];
        if (p->GetSize() > 0) p->RemoveAt(p->GetSize() - 1);
        p->Chiuso = false;
    }
    return true;
}

void CRapidiAutomatici::TogliContorniRipetuti()
{
    if (contorniSenzaAttacco.empty() && contorniInterrotti.empty()) return;
    const double raggio = std::max(std::fabs(tolleranza), 1e-9);
    // The lines the run cut, each once.
    IndiceEstremi linee(raggio);
    std::unordered_set<const CEnte*> tagliate;
    for (CEnte* e : entiTagliati)
        if (tagliate.insert(e).second) linee.Aggiungi(e);
    // The rests of contours a cut went short round, each once, of lines no run cut.
    std::vector<std::vector<CEnte*>> interrotti;
    std::unordered_set<const CEnte*> nominate;
    for (auto& resto : contorniInterrotti) {
        const auto preso = [&](CEnte* e) { return tagliate.count(e) || nominate.count(e); };
        if (std::any_of(resto.begin(), resto.end(), preso)) continue;
        nominate.insert(resto.begin(), resto.end());
        interrotti.push_back(resto);
    }
    if (!contorniSenzaAttacco.empty()) {
        // Each layer's run found its own: the contours are taken again together, over the lines cut.
        std::unordered_set<const CEnte*> nostre;
        CGrigliaPunti centri(std::max(raggio * 4, 1e-3));
        std::vector<CEnte*> cerchi;
        for (const auto& c : contorniSenzaAttacco)
            for (CEnte* e : c) {
                if (e->Tipo() != ENTE_CERCHIO) {
                    if (!tagliate.count(e) && nostre.insert(e).second) linee.Aggiungi(e);
                    continue;
                }
                // A circle drawn twice is one contour.
                bool copia = false;
                centri.Cerca(e->geometria.xc, e->geometria.yc, raggio,
                             [&](int id) { copia |= StessaLinea(e, cerchi[static_cast<size_t>(id)], raggio); });
                if (copia) continue;
                centri.Aggiungi(e->geometria.xc, e->geometria.yc, static_cast<int>(cerchi.size()));
                cerchi.push_back(e);
            }
        contorniSenzaAttacco = ContorniChiusi(
            linee, raggio, [&](CEnte* e) { return nostre.count(e) > 0; },
            [&](CEnte* e) { return tagliate.count(e) > 0; });
        for (CEnte* e : cerchi) contorniSenzaAttacco.push_back({e});
    }
    contorniSenzaAttacco.insert(contorniSenzaAttacco.end(), interrotti.begin(), interrotti.end());
}

int CRapidiAutomatici::ProfiloPiuVicino(double x, double y, int profondita, int chiaveLivello)
{
    int migliore = -1;
    double distanza = 1e37;
    bool rimasti = false;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        if (p->Profondita == -1) continue;
        rimasti = true;
        if (p->Profondita != profondita || p->CodiceProfilo != chiaveLivello) continue;
        CPuntoXYZ s;
        p->PuntoIniziale(s);
        const double d = std::hypot(s.x - x, s.y - y);
        if (d < distanza) {
            distanza = d;
            migliore = static_cast<int>(i);
        }
    }
    if (migliore >= 0) return migliore;
    return rimasti ? -1 : -2;
}

void CRapidiAutomatici::Ordina()
{
    const INT_PTR n = profili.GetSize();
    if (n == 0) return;
    std::vector<CProfilo*> v(profili.GetData(), profili.GetData() + n);
    // Deepest first; within a depth, lower layer keys first; ties as the exchange sort leaves them.
    OrdinaPerScambio(v, [](const CProfilo* a, const CProfilo* b) {
        if (a->Profondita != b->Profondita) return a->Profondita > b->Profondita;
        return a->CodiceProfilo < b->CodiceProfilo;
    });
    // The walk of ProfiloPiuVicino, group by group (depth down, key up), each group's starts in a
    // tree: the nearest start of the group, ties to the earlier profile.
    std::map<std::pair<int, int>, std::vector<int>> gruppi;
    std::vector<CPuntoXYZ> partenze(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        v[i]->PuntoIniziale(partenze[i]);
        gruppi[{-v[i]->Profondita, v[i]->CodiceProfilo}].push_back(static_cast<int>(i));
    }
    std::vector<CProfilo*> ordine;
    ordine.reserve(v.size());
    double x = 0, y = 0;
    for (auto& [chiave, indici] : gruppi) {
        CAlberoPunti albero;
        std::vector<CAlberoPunti::Punto> punti;
        punti.reserve(indici.size());
        for (int i : indici) punti.push_back({partenze[static_cast<size_t>(i)].x, partenze[static_cast<size_t>(i)].y, i, i});
        albero.Costruisci(std::move(punti));
        for (size_t k = 0; k < indici.size(); ++k) {
            const int scelto = albero.PiuVicino(
                x, y,
                [&](int id) {
                    const CPuntoXYZ& s = partenze[static_cast<size_t>(id)];
                    return std::hypot(s.x - x, s.y - y);
                },
                [](int id) { return id; }, nullptr);
            if (scelto < 0) break;
            albero.Rimuovi(scelto);
            CProfilo* p = v[static_cast<size_t>(scelto)];
            ordine.push_back(p);
            p->Profondita = -1;
            // The end of its last real member: the closing segment is the last one while ordering.
            const INT_PTR reali = p->GetSize() - 1;
            CPuntoXYZ fine = partenze[static_cast<size_t>(scelto)];
            if (reali >= 1) p->GetAt(reali - 1)->PuntoFinale(fine);
            x = fine.x;
            y = fine.y;
        }
    }
    for (size_t i = 0; i < ordine.size(); ++i) profili[static_cast<INT_PTR>(i)] = ordine[i];
}

// The ends of the marking strokes of the selectable layers, reversed copies added as they come.
struct CRapidiAutomatici::IndiceMarcature : IndiceEstremi
{
    using IndiceEstremi::IndiceEstremi;
};

bool CRapidiAutomatici::RaccogliMarcature(CArrayProfili& lista)
{
    CVantrelDoc* doc = documentoCorrente;
    marcatureInterrotte = false;
    if (!doc) return false;
    const int marcatura = IndiceRuoloRapidi(RUOLO_MARCATURA);
    // One index of the strokes' ends for the whole collection, not one per chain.
    IndiceMarcature indice(std::max(std::fabs(tolleranza), 1e-9));
    std::vector<CLivello*> livelli, selezionabili;
    int totale = 0;
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        if (!l->Selezionabile(nullptr)) continue;
        selezionabili.push_back(l);
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            CEnte* e = l->enti[k];
            if (e->Cancellato() || IndiceColoreCLF(e) != marcatura) continue;
            indice.Aggiungi(e);
            ++totale;
        }
        if (l->numero >= 0 && l->HaEnti(false)) livelli.push_back(l);
    }
    if (totale == 0) return false;
    indiceMarcature = &indice;
    const bool avanzamento = totale > 1000 && CVantrelDoc::avanzamentoProfili;
    if (avanzamento) CVantrelDoc::avanzamentoProfili(0, totale);
    if (!interrompiCLF) GetAsyncKeyState(VK_ESCAPE); // an earlier press does not count
    auto esc = [&] {
        const bool premuto = interrompiCLF ? interrompiCLF() : (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0;
        if (!premuto) return false;
        AvanzamentoDaParte domanda(doc);
        return AfxMessageBox(TraduciTesto("Annulla l'operazione in corso"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    std::vector<CProfilo*> trovati;
    int visti = 0;
    for (CLivello* l : livelli) {
        // Reversed copies join the layer's end as the chains take them; they come up already taken.
        for (INT_PTR k = 0; k < l->enti.GetSize() && !marcatureInterrotte; ++k) {
            CEnte* e = l->enti[k];
            if (e->marca != 0 || e->Cancellato() || IndiceColoreCLF(e) != marcatura) continue;
            if ((++visti & 255) == 0) {
                if (avanzamento) CVantrelDoc::avanzamentoProfili(1, std::min(visti, totale));
                if (esc()) marcatureInterrotte = true;
            }
            auto* p = new CProfilo;
            p->Add(e);
            e->marca = 1;
            CatenaMarcatura(e, p);
            p->MarcaEnti(1);
            trovati.push_back(p);
        }
    }
    indiceMarcature = nullptr;
    if (avanzamento) CVantrelDoc::avanzamentoProfili(2, 0);
    // The marks stay until every chain is found, so that no stroke goes into two chains.
    for (CLivello* l : selezionabili)
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) l->enti[k]->marca = 0;
    if (marcatureInterrotte) {
        for (CProfilo* p : trovati) delete p;
        return false;
    }
    // Marking chains are cut first, the last found at the front.
    for (CProfilo* p : trovati) lista.InsertAt(0, p);
    return !trovati.empty();
}

void CRapidiAutomatici::CatenaMarcatura(CEnte* ente, CProfilo* profilo)
{
    CVantrelDoc* doc = documentoCorrente;
    if (!doc || !ente || !profilo) return;
    const int marcatura = IndiceRuoloRapidi(RUOLO_MARCATURA);
    const double raggio = std::max(std::fabs(tolleranza), 1e-9);
    // Called alone, the chain builds its own index and clears the marks when done.
    std::unique_ptr<IndiceMarcature> proprio;
    IndiceMarcature* indice = indiceMarcature;
    if (!indice) {
        proprio = std::make_unique<IndiceMarcature>(raggio);
        indice = proprio.get();
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            if (!l->Selezionabile(nullptr)) continue;
            for (INT_PTR k = 0; k < l->enti.GetSize(); ++k)
                if (!l->enti[k]->Cancellato() && IndiceColoreCLF(l->enti[k]) == marcatura) indice->Aggiungi(l->enti[k]);
        }
    }
    CEnte* corrente = ente;
    for (;;) {
        CPuntoXYZ fine;
        if (!corrente->PuntoFinale(fine)) break;
        CEnte* migliore = nullptr;
        CEnte* rovescio = nullptr;
        double angolo = 1e37;
        // Only marking strokes carry a marking chain on.
        indice->Cerca(fine, raggio, [&](const IndiceEstremi::Estremo& x) {
            CEnte* e = x.ente;
            if (e->marca != 0 || e->Cancellato() || e == corrente) return;
            if (Distanza(x.p, fine) > raggio) return;
            if (!x.inizio) {
                if (!rovescio) rovescio = e;
                return;
            }
            const double a = std::fabs(AngoloTraElementi(corrente->geometria, e->geometria, 0));
            if (a < angolo) {
                angolo = a;
                migliore = e;
            }
        });
        if (!migliore && rovescio) {
            migliore = InvertiNelPasso(doc, rovescio);
            // The reversed copy takes the place of the entity in the index.
            if (migliore != rovescio) indice->Aggiungi(migliore);
        }
        if (!migliore) break;
        profilo->Add(migliore);
        migliore->marca = 1;
        corrente = migliore;
    }
    if (proprio)
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            if (!l->Selezionabile(nullptr)) continue;
            for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) l->enti[k]->marca = 0;
        }
}

bool CRapidiAutomatici::VerificaLivelliAttacchi(CVantrelDoc* documento)
{
    if (!documento) return true;
    const int entrata = IndiceRuoloRapidi(RUOLO_ENTRATA), uscita = IndiceRuoloRapidi(RUOLO_USCITA),
              rapido = IndiceRuoloRapidi(RUOLO_RAPIDO), marcatura = IndiceRuoloRapidi(RUOLO_MARCATURA);
    const double raggio = std::max(std::fabs(tolleranza), 1e-9);
    // The ends of the cut entities of the layers the program is written from.
    IndiceEstremi indice(raggio);
    std::vector<CEnte*> entrate;
    for (INT_PTR i = 0; i < documento->livelli.GetSize(); ++i) {
        CLivello* l = documento->livelli[i];
        if (!l->Selezionabile(nullptr) || l->numero < 0) continue;
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            CEnte* e = l->enti[k];
            if (e->Cancellato() || !(e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO))) continue;
            if (EntrataRapidi(e, entrata)) {
                entrate.push_back(e);
                continue;
            }
            const int c = IndiceColoreCLF(e);
            if (c == uscita || c == rapido || c == marcatura) continue;
            indice.Aggiungi(e);
        }
    }
    // A lead-in end on a cut entity of another layer and on none of its own.
    std::vector<CEnte*> fuori;
    int livelloAttacchi = 0, livelloProfilo = 0;
    for (CEnte* e : entrate) {
        CPuntoXYZ a, b;
        if (!InizioFine(e, a, b)) continue;
        bool proprio = false;
        int altro = -1;
        for (const CPuntoXYZ& p : {a, b})
            indice.Cerca(p, raggio, [&](const IndiceEstremi::Estremo& x) {
                if (Distanza(x.p, p) > raggio) return;
                if (x.ente->numeroLivello == e->numeroLivello) proprio = true;
                else altro = x.ente->numeroLivello;
            });
        if (proprio || altro < 0) continue;
        if (fuori.empty()) {
            livelloAttacchi = e->numeroLivello;
            livelloProfilo = altro;
        }
        fuori.push_back(e);
    }
    if (fuori.empty()) return true;
    for (CEnte* e : fuori) e->Evidenzia(true);
    documento->UpdateAllViews(nullptr);
    auto nome = [&](int numero) {
        CString testo;
        CLivello* l = documento->TrovaLivello(numero);
        testo.Format("%i (%s)", numero, l ? l->nome.GetString() : "");
        return testo;
    };
    CString testo;
    testo.Format(TraduciTesto("Gli attacchi del livello %s toccano profili del livello %s: il programma di taglio "
                              "lavora un livello alla volta e taglierebbe solo gli attacchi. Spostare gli attacchi "
                              "sul livello dei profili.")
                     .GetString(),
                 nome(livelloAttacchi).GetString(), nome(livelloProfilo).GetString());
    AvanzamentoDaParte messaggio(documento);
    AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
    return false;
}

void CRapidiAutomatici::AttacchiAutomatici(CVantrelDoc* documento)
{
    if (!documento) return;
    CArrayProfili chiusi;
    if (!CVantrelDoc::trovaProfiliChiusi) {
        // The closed-profile search belongs to a layer not built in: say so rather than do nothing.
        AfxMessageBox(TestoDaId(IDS_PARAMETRI_ATTACCO, "Parametri dell'attacco") + "\n\n" +
                          TraduciTesto("Ricerca dei profili chiusi non disponibile"),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    CVantrelDoc::trovaProfiliChiusi(documento, 0, chiusi, 0.001, 0.0015);
    struct EliminaChiusi
    {
        CArrayProfili& p;
        ~EliminaChiusi()
        {
            for (INT_PTR i = 0; i < p.GetSize(); ++i) {
                p[i]->EliminaEnti();
                delete p[i];
            }
        }
    } elimina{chiusi};
    if (chiusi.GetSize() == 0) return;

    // The values stay for the program's run and are offered again.
    static double valori[3] = {5, 5, 0};
    double chiesti[3] = {valori[0], valori[1], valori[2]};
    bool ok;
    if (chiediParametriAttacco) ok = chiediParametriAttacco(chiesti);
    else {
        const UINT etichette[3] = {61693, 61694, 61695};
        CDescrizioneFinestra dialogo;
        ok = dialogo.ChiediConId(IDS_PARAMETRI_ATTACCO, 33397, 0, etichette, chiesti, 3);
    }
    if (!ok) return;
    for (int i = 0; i < 3; ++i) valori[i] = chiesti[i];

    // The contours' index is made once for the run and takes in each lead's pieces as they come.
    CIndiceContorni contorni(*documento, ContornoTaglio);
    CIndiceContorni posati(*documento, AttaccoTaglio);
    for (INT_PTR i = 0; i < chiusi.GetSize(); ++i) {
        CProfilo* p = chiusi[i];
        if (p->Contenitore || p->GetSize() == 0) continue;
        CEnte* lungo = nullptr;
        for (INT_PTR m = 0; m < p->GetSize(); ++m)
            if (!lungo || p->GetAt(m)->geometria.lunghezza > lungo->geometria.lunghezza) lungo = p->GetAt(m);
        CPuntoXYZ medio;
        if (!lungo->PuntoAParametro(0.5, medio) && !lungo->PuntoMedio(medio)) continue;
        CPuntoXYZ cerca = medio;
        CEnte* trovato = documento->CercaEnte(cerca, nullptr, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO, 1, false, -1,
                                              false, false, 0, 0, -1);
        if (!trovato) continue;
        double a1 = 0, a2 = 0;
        if (lungo->AngoloTangente(0.5, a1) && trovato->AngoloTangente(0.5, a2) &&
            std::fabs(NormalizzaAngolo(a1 - a2 + M_PI) - M_PI) > 0.0015)
            trovato = InvertiNelPasso(documento, trovato);
        // On the scrap side, as the lead-in commands take it: outside an outline, inside a hole.
        const int scarto = LatoScartoTaglio(contorni, trovato, medio, 0.01);
        const int lato = scarto != 0 ? LatoCostruzioneTaglio(trovato, scarto) : p->Verso == VERSO_ANTIORARIO ? -1 : 1;
        // Placed as the lead-in commands place them: not across the part nor out of a hole.
        ValoriAttaccoTaglio v{valori[0], 50, valori[1], valori[2]};
        v.posati = &posati;
        PosaAttaccoNelloScarto(contorni, trovato, nullptr, medio, 33393, v, lato, 0.001,
                               [&] { return MembriProfiloTaglio(*documento, trovato, medio, 0.001); }, nullptr);
    }
}

std::vector<CEnte*> MembriContorniTaglio(CVantrelDoc& documento)
{
    std::vector<CEnte*> membri;
    for (INT_PTR i = 0; i < documento.livelli.GetSize(); ++i) {
        CLivello* l = documento.livelli[i];
        if (!l->Selezionabile(nullptr) || l->numero < 0) continue;
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            CEnte* e = l->enti[k];
            if (!e->Cancellato() && (e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO)) && ContornoTaglio(e))
                membri.push_back(e);
        }
    }
    return membri;
}

namespace {

// The drawing's lines as they run now, given back when it goes (chaining turns members round),
// with the marks cleared.
class VersiDelDisegno
{
public:
    VersiDelDisegno(CVantrelDoc& d, double tolleranza) : documento(d), raggio(std::max(std::fabs(tolleranza), 1e-9))
    {
        for (INT_PTR i = 0; i < documento.livelli.GetSize(); ++i) {
            CLivello* l = documento.livelli[i];
            for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
                CEnte* e = l->enti[k];
                CPuntoXYZ p;
                if (!e->Cancellato() && (e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO)) && e->PuntoIniziale(p))
                    partenze.emplace_back(e, p);
            }
        }
    }
    ~VersiDelDisegno()
    {
        for (auto& [e, p] : partenze) {
            CPuntoXYZ ora;
            if (e->PuntoIniziale(ora) && Distanza(ora, p) > raggio) e->Inverti();
        }
        documento.MarcaEnti(0);
    }
    VersiDelDisegno(const VersiDelDisegno&) = delete;
    VersiDelDisegno& operator=(const VersiDelDisegno&) = delete;

private:
    CVantrelDoc& documento;
    double raggio;
    std::vector<std::pair<CEnte*, CPuntoXYZ>> partenze;
};

// The layers the writer writes, in its order.
std::vector<CLivello*> LivelliDelProgramma(CVantrelDoc& documento)
{
    std::vector<CLivello*> livelli;
    for (INT_PTR i = 0; i < documento.livelli.GetSize(); ++i) {
        CLivello* l = documento.livelli[i];
        if (l->Selezionabile(nullptr) && l->numero >= 0 && l->HaEnti(false)) livelli.push_back(l);
    }
    return livelli;
}

} // namespace

std::vector<TurnoTaglio> TurniTaglio(CVantrelDoc& documento, double tolleranza)
{
    const std::vector<CLivello*> livelli = LivelliDelProgramma(documento);
    std::vector<TurnoTaglio> turni;
    for (CLivello* l : livelli) turni.push_back({l, true, {}, {}});
    if (livelli.size() < 2) return turni;

    // Each layer's profiles as its own run orders them, closed for the geometry tests.
    struct Voce
    {
        size_t livello;
        const CEnte* primo;
        double area;
    };
    std::vector<Voce> voci;
    // Who holds whom: a larger closed profile around another's start (a contour copied onto
    // another layer holds nothing).
    std::vector<std::vector<size_t>> tenuti;
    bool traLivelli = false;
    {
        VersiDelDisegno versi(documento, tolleranza);
        const int marcatura = IndiceRuoloRapidi(RUOLO_MARCATURA);
        std::vector<std::unique_ptr<CProfilo>> anelli;
        std::vector<std::unique_ptr<CSegmento>> chiusure;
        for (size_t k = 0; k < livelli.size(); ++k) {
            CRapidiAutomatici run;
            run.zitto = true;
            run.primoTurno = false;
            if (!run.Esegui(&documento, tolleranza, livelli[k], false)) continue;
            for (INT_PTR i = 0; i < run.profili.GetSize(); ++i) {
                CProfilo* p = run.profili[i];
                CPuntoXYZ inizio, fine;
                if (p->GetSize() == 0 || IndiceColoreCLF(p->PrimoEnte()) == marcatura || !p->PuntoIniziale(inizio) ||
                    !p->PuntoFinale(fine))
                    continue;
                auto anello = std::make_unique<CProfilo>();
                for (INT_PTR m = 0; m < p->GetSize(); ++m) anello->Add(p->GetAt(m));
                chiusure.push_back(std::make_unique<CSegmento>(fine, inizio));
                anello->Add(chiusure.back().get());
                anello->Ricalcola(tolleranza);
                voci.push_back({k, p->GetAt(0), std::fabs(anello->Area)});
                anelli.push_back(std::move(anello));
            }
        }
        std::vector<CProfilo*> chiusi;
        for (const auto& a : anelli) chiusi.push_back(a.get());
        tenuti.resize(voci.size());
        VisitaProfiliTenuti(
            chiusi, [&](size_t i, size_t j) { return voci[j].area < voci[i].area; },
            [&](size_t i, size_t j) {
                tenuti[i].push_back(j);
                traLivelli |= voci[j].livello != voci[i].livello;
            });
        for (auto& a : anelli) a->RemoveAll();
    }
    if (!traLivelli) return turni;

    // Turn after turn over the layers: a profile waits while it holds one not cut yet that this
    // turn does not cut before it (of another layer, or of its own layer and waiting too). Each
    // layer's profiles smallest first, so that what a profile holds on its layer is decided first.
    std::vector<std::vector<size_t>> perLivello(livelli.size());
    for (size_t i = 0; i < voci.size(); ++i) perLivello[voci[i].livello].push_back(i);
    for (auto& v : perLivello)
        std::stable_sort(v.begin(), v.end(), [&](size_t a, size_t b) { return voci[a].area < voci[b].area; });
    std::vector<char> tagliato(voci.size(), 0), attende(voci.size(), 0);
    size_t rimasti = voci.size();
    turni.clear();
    for (int giro = 0; giro == 0 || rimasti > 0; ++giro) {
        size_t presi = 0;
        std::fill(attende.begin(), attende.end(), 0);
        for (size_t k = 0; k < livelli.size(); ++k) {
            TurnoTaglio t{livelli[k], giro == 0, {}, {}};
            std::vector<size_t> oggi;
            for (size_t i : perLivello[k]) {
                if (tagliato[i]) continue;
                for (size_t j : tenuti[i])
                    if (!tagliato[j] && (voci[j].livello != k || attende[j])) attende[i] = 1;
                if (attende[i]) t.esclusi.insert(voci[i].primo);
                else oggi.push_back(i);
            }
            for (size_t i : perLivello[k])
                if (tagliato[i]) t.esclusi.insert(voci[i].primo);
            for (size_t i : oggi) {
                tagliato[i] = 1;
                t.soli.insert(voci[i].primo);
            }
            presi += oggi.size();
            rimasti -= oggi.size();
            if (giro == 0) t.soli.clear();
            else t.esclusi.clear();
            if (giro == 0 || !oggi.empty()) turni.push_back(std::move(t));
        }
        if (presi > 0) continue;
        // Only a hold round in a circle waits now (never between areas that shrink): what is left
        // is cut in its layer's turn.
        for (size_t k = 0; k < livelli.size(); ++k) {
            TurnoTaglio t{livelli[k], false, {}, {}};
            for (size_t i : perLivello[k])
                if (!tagliato[i]) t.soli.insert(voci[i].primo);
            if (!t.soli.empty()) turni.push_back(std::move(t));
        }
        break;
    }
    return turni;
}

void ProfiliDelProgramma(CVantrelDoc& documento, double tolleranza, CArrayProfili& lista)
{
    const COLORREF colore = TabellaColori16[IndiceRuoloRapidi(RUOLO_RAPIDO)];
    bool conFine = false;
    CPuntoXYZ fine;
    const std::vector<TurnoTaglio> turni = TurniTaglio(documento, tolleranza);
    VersiDelDisegno versi(documento, tolleranza);
    // The turns the writer writes, in its order, each ordered as its run orders it.
    for (const TurnoTaglio& t : turni) {
        CRapidiAutomatici run;
        run.primoTurno = t.primo;
        run.iniziEsclusi = t.esclusi;
        run.iniziSoli = t.soli;
        run.Esegui(&documento, tolleranza, t.livello, false);
        for (INT_PTR i = 0; i < run.profili.GetSize(); ++i) {
            CProfilo* p = run.profili[i];
            if (p->GetSize() == 0) continue;
            CPuntoXYZ inizio;
            if (conFine && p->PuntoIniziale(inizio) && Distanza(inizio, fine) > std::fabs(tolleranza)) {
                auto* rapido = new CProfilo;
                auto* s = new CSegmento(fine, inizio);
                s->colore = colore;
                rapido->Add(s);
                rapido->Ricalcola(tolleranza);
                lista.Add(rapido);
            }
            auto* copia = new CProfilo;
            for (INT_PTR m = 0; m < p->GetSize(); ++m)
                if (CEnte* c = p->GetAt(m)->Clona()) copia->Add(c);
            copia->Ricalcola(tolleranza);
            lista.Add(copia);
            conFine = p->PuntoFinale(fine);
        }
    }
}
