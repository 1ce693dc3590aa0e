// Recognition of the inlay pieces. The drawing's segments and arcs form a planar graph whose
// vertices are their ends joined within the tolerance; each entity has two sides (two half-edges),
// and walking the half-edges with the region always on the left gives every region once: the
// bounded regions, counter-clockwise, are the pieces, the outer boundary of each connected group,
// clockwise, its contour. Entities that close no region (dead ends) are the open profiles.
#include "inlay/Riconoscimento.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "geometry/Percorsi.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "inlay/DialogoParametriIntarsio.h"
#include "inlay/Intarsio.h"
#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/IndiceSpaziale.h"
#include "profiles/edit/MakeUpDisegno.h"
#include "ui/DialogoAvanzamento.h"

namespace {
constexpr int MARCA_LATO_1 = 0x4;
constexpr int MARCA_LATO_2 = 0x8;
constexpr int MARCA_APERTO = 0x20;
constexpr double PI_RICONOSCIMENTO = 3.14159265358979323846;

std::function<bool(CVantrelDoc&, ParametriRiconoscimento&)>& DialogoRiconoscimentoHook()
{
    static std::function<bool(CVantrelDoc&, ParametriRiconoscimento&)> dialogo;
    return dialogo;
}

struct Lato
{
    CEnte* ente;
    int da;    // vertex the edge starts from (the entity's start)
    int a;     // vertex it ends at
    bool tolto = false;
};

struct GrafoIntarsio
{
    std::vector<CPuntoXYZ> vertici;
    std::vector<Lato> lati;
    // Half-edge 2k runs along edge k, 2k+1 against it.
    std::vector<std::vector<int>> uscenti;
    std::vector<int> posizione; // index of each half-edge in its start vertex's list
    std::vector<CEnte*> cerchi;
};

int OrigineMezzo(const GrafoIntarsio& g, int h) { return h % 2 ? g.lati[h / 2].a : g.lati[h / 2].da; }
int FineMezzo(const GrafoIntarsio& g, int h) { return h % 2 ? g.lati[h / 2].da : g.lati[h / 2].a; }

// Vertices joined within the tolerance through a grid of cells the tolerance wide.
class VerticiIntarsio
{
public:
    VerticiIntarsio(std::vector<CPuntoXYZ>& v, double t)
        : vertici(v), tolleranza(t > 0 ? t : 1e-9), celle(tolleranza)
    {
    }
    int Trova(const CPuntoXYZ& p)
    {
        int trovato = -1;
        celle.Cerca(p.x, p.y, tolleranza, [&](int i) {
            if (trovato < 0 &&
                std::hypot(vertici[static_cast<size_t>(i)].x - p.x, vertici[static_cast<size_t>(i)].y - p.y) <= tolleranza)
                trovato = i;
        });
        if (trovato >= 0) return trovato;
        const int nuovo = static_cast<int>(vertici.size());
        vertici.push_back(p);
        celle.Aggiungi(p.x, p.y, nuovo);
        return nuovo;
    }

private:
    std::vector<CPuntoXYZ>& vertici;
    double tolleranza;
    CGrigliaPunti celle;
};

// The direction leaving the vertex along the half-edge, measured a short way along it.
double DirezioneMezzo(const GrafoIntarsio& g, int h, double distanza)
{
    CEnte* e = g.lati[static_cast<size_t>(h / 2)].ente;
    const CPuntoXYZ& o = g.vertici[static_cast<size_t>(OrigineMezzo(g, h))];
    CPuntoXYZ p;
    if (e->Tipo() == ENTE_SEGMENTO) {
        const CPuntoXYZ& f = g.vertici[static_cast<size_t>(FineMezzo(g, h))];
        return std::atan2(f.y - o.y, f.x - o.x);
    }
    const double lunghezza = e->geometria.lunghezza > 0 ? e->geometria.lunghezza : 1;
    double t = std::min(0.5, distanza / lunghezza);
    if (h % 2) t = 1 - t;
    if (!e->PuntoAParametro(t, p)) return 0;
    return std::atan2(p.y - o.y, p.x - o.x);
}

bool EnteRiconoscibile(CEnte* e, bool soloSelezionati)
{
    if (!e || e->Cancellato()) return false;
    const int tipo = e->Tipo();
    if (tipo != ENTE_SEGMENTO && tipo != ENTE_ARCO && tipo != ENTE_CERCHIO) return false;
    return !soloSelezionati || e->Evidenziato();
}

// The selectable layers the search takes (numbers 0 or more, and the layer asked).
template <typename F>
void PerLivelliIntarsio(CVantrelDoc& doc, int livello, F f)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (!l || l->numero < 0 || !l->Selezionabile(doc.livelloCorrente)) continue;
        if (livello >= 0 && l->numero != livello) continue;
        f(*l);
    }
}

void CostruisciGrafo(CVantrelDoc& doc, int livello, bool soloSelezionati, double t, GrafoIntarsio& g)
{
    VerticiIntarsio vertici(g.vertici, t);
    PerLivelliIntarsio(doc, livello, [&](CLivello& l) {
        for (INT_PTR j = 0; j < l.enti.GetSize(); ++j) {
            CEnte* e = l.enti[j];
            if (!EnteRiconoscibile(e, soloSelezionati)) continue;
            if (e->Tipo() == ENTE_CERCHIO) {
                g.cerchi.push_back(e);
                continue;
            }
            CPuntoXYZ a, b;
            if (!e->PuntoIniziale(a) || !e->PuntoFinale(b)) continue;
            const int da = vertici.Trova(a);
            const int fine = vertici.Trova(b);
            // An entity whose ends meet closes nothing of the graph: left out (a segment shorter
            // than the tolerance), or walked as a loop of its own (an arc turned full circle).
            if (da == fine) {
                if (e->Tipo() == ENTE_ARCO && e->geometria.lunghezza > 2 * t) g.cerchi.push_back(e);
                continue;
            }
            g.lati.push_back({e, da, fine});
        }
    });
}

// Dead ends taken away until every vertex left has two edges or more.
void TogliRami(GrafoIntarsio& g)
{
    std::vector<std::vector<int>> incidenti(g.vertici.size());
    std::vector<int> grado(g.vertici.size(), 0);
    for (size_t k = 0; k < g.lati.size(); ++k) {
        if (g.lati[k].tolto) continue;
        incidenti[static_cast<size_t>(g.lati[k].da)].push_back(static_cast<int>(k));
        incidenti[static_cast<size_t>(g.lati[k].a)].push_back(static_cast<int>(k));
        ++grado[static_cast<size_t>(g.lati[k].da)];
        ++grado[static_cast<size_t>(g.lati[k].a)];
    }
    std::vector<int> coda;
    for (size_t v = 0; v < grado.size(); ++v)
        if (grado[v] == 1) coda.push_back(static_cast<int>(v));
    while (!coda.empty()) {
        const int v = coda.back();
        coda.pop_back();
        for (int k : incidenti[static_cast<size_t>(v)]) {
            Lato& l = g.lati[static_cast<size_t>(k)];
            if (l.tolto) continue;
            l.tolto = true;
            for (int w : {l.da, l.a}) {
                if (--grado[static_cast<size_t>(w)] == 1) coda.push_back(w);
            }
        }
    }
}

void OrdinaUscenti(GrafoIntarsio& g)
{
    g.uscenti.assign(g.vertici.size(), {});
    g.posizione.assign(g.lati.size() * 2, -1);
    std::vector<double> corto(g.vertici.size(), 1e300);
    for (const Lato& l : g.lati) {
        if (l.tolto) continue;
        const double lunghezza = l.ente->geometria.lunghezza;
        for (int w : {l.da, l.a}) corto[static_cast<size_t>(w)] = std::min(corto[static_cast<size_t>(w)], lunghezza);
    }
    for (size_t k = 0; k < g.lati.size(); ++k) {
        if (g.lati[k].tolto) continue;
        g.uscenti[static_cast<size_t>(g.lati[k].da)].push_back(static_cast<int>(2 * k));
        g.uscenti[static_cast<size_t>(g.lati[k].a)].push_back(static_cast<int>(2 * k + 1));
    }
    std::vector<double> angolo(g.lati.size() * 2, 0);
    for (size_t v = 0; v < g.uscenti.size(); ++v) {
        const double distanza = corto[v] / 4;
        for (int h : g.uscenti[v]) angolo[static_cast<size_t>(h)] = DirezioneMezzo(g, h, distanza);
        std::stable_sort(g.uscenti[v].begin(), g.uscenti[v].end(),
                         [&](int a, int b) { return angolo[static_cast<size_t>(a)] < angolo[static_cast<size_t>(b)]; });
        for (size_t i = 0; i < g.uscenti[v].size(); ++i)
            g.posizione[static_cast<size_t>(g.uscenti[v][i])] = static_cast<int>(i);
    }
}

// The half-edge after h with the region on the left: at h's end, the one just clockwise of the
// way back.
int ProssimoMezzo(const GrafoIntarsio& g, int h)
{
    const int ritorno = h ^ 1;
    const auto& lista = g.uscenti[static_cast<size_t>(FineMezzo(g, h))];
    const int n = static_cast<int>(lista.size());
    const int k = g.posizione[static_cast<size_t>(ritorno)];
    return lista[static_cast<size_t>((k - 1 + n) % n)];
}

// Bridges taken away: an entity with the same region on both sides bounds nothing (a line joining
// an island to its piece, or two groups). How many.
int TogliPonti(GrafoIntarsio& g)
{
    std::vector<int> faccia(g.lati.size() * 2, -1);
    int numero = 0, ponti = 0;
    for (size_t h0 = 0; h0 < faccia.size(); ++h0) {
        if (g.lati[h0 / 2].tolto || faccia[h0] >= 0) continue;
        for (int h = static_cast<int>(h0); faccia[static_cast<size_t>(h)] < 0; h = ProssimoMezzo(g, h))
            faccia[static_cast<size_t>(h)] = numero;
        ++numero;
    }
    for (size_t k = 0; k < g.lati.size(); ++k)
        if (!g.lati[k].tolto && faccia[2 * k] == faccia[2 * k + 1]) {
            g.lati[k].tolto = true;
            ++ponti;
        }
    return ponti;
}

// A profile of clones of the half-edges' entities, each turned the way it is walked.
CProfilo* ProfiloDaMezzi(const GrafoIntarsio& g, const std::vector<int>& mezzi, double t)
{
    auto* p = new CProfilo;
    for (int h : mezzi) {
        CEnte* c = g.lati[static_cast<size_t>(h / 2)].ente->Clona();
        if (!c) continue;
        c->Evidenzia(false);
        c->geometria.flag &= ~(MARCA_LATO_1 | MARCA_LATO_2 | MARCA_APERTO);
        if (h % 2) c->Inverti();
        p->Add(c);
    }
    p->Ricalcola(t);
    return p;
}

CProfilo* ProfiloDaCerchio(CEnte* e, double t)
{
    auto* p = new CProfilo;
    if (CEnte* c = e->Clona()) {
        c->Evidenzia(false);
        c->geometria.flag &= ~(MARCA_LATO_1 | MARCA_LATO_2 | MARCA_APERTO);
        p->Add(c);
    }
    p->Ricalcola(t);
    return p;
}

struct Radice
{
    std::vector<int> padre;
    explicit Radice(size_t n) : padre(n)
    {
        for (size_t i = 0; i < n; ++i) padre[i] = static_cast<int>(i);
    }
    int Trova(int x)
    {
        while (padre[static_cast<size_t>(x)] != x) x = padre[static_cast<size_t>(x)] = padre[static_cast<size_t>(padre[static_cast<size_t>(x)])];
        return x;
    }
    void Unisci(int a, int b) { padre[static_cast<size_t>(Trova(a))] = Trova(b); }
};

struct FacciaIntarsio
{
    CProfilo* profilo;
    std::vector<int> giro;
    int radice;    // the group (connected entities) it belongs to
    bool contorno; // the group's outer boundary
};

// The order of a walk from the outside, whatever the order of the entities in the drawing: the
// groups by their entity nearest the reference point (the top-left corner of everything raised by
// 10), each group's contour, then its regions from the one beside that entity on, each next region
// reached across the side nearest the reference point; each profile starts at the side it was
// reached by. Loose circles are groups of their own (a contour and a piece).
void OrdinaFacceIntarsio(GrafoIntarsio& g, const std::vector<int>& faccia, std::vector<FacciaIntarsio>& facce,
                         CArray<CProfilo*, CProfilo*>& contorni, std::vector<std::pair<CProfilo*, int>>& pezzi, double t)
{
    CQuadrotto tutto;
    bool vuoto = true;
    auto unisci = [&](CEnte* e) {
        const CQuadrotto q = e->Estensione();
        if (vuoto) tutto = q;
        else tutto.Unisci(q);
        vuoto = false;
    };
    for (const Lato& l : g.lati)
        if (!l.tolto) unisci(l.ente);
    for (CEnte* e : g.cerchi) unisci(e);
    if (vuoto) return;
    const CPuntoXYZ riferimento(tutto.xmin, tutto.ymax + 10, 0);
    // Distance from the reference point, then the middle of the extents (left first, then higher),
    // on a fine grid so that equal values compare equal.
    using Chiave = std::tuple<long long, long long, long long>;
    auto griglia = [](double v) { return std::llround(v * 1e8); };
    auto chiave = [&](CEnte* e) {
        const CQuadrotto q = e->Estensione();
        return Chiave{griglia(e->DistanzaDaPunto(riferimento)), griglia(q.CentroX()), -griglia(q.CentroY())};
    };
    std::vector<Chiave> chiaveLato(g.lati.size());
    for (size_t k = 0; k < g.lati.size(); ++k)
        if (!g.lati[k].tolto) chiaveLato[k] = chiave(g.lati[k].ente);

    // The groups: the nearest side of each, or a loose circle (negative: -1 - its index).
    std::unordered_map<int, int> migliore;
    for (size_t k = 0; k < g.lati.size(); ++k) {
        if (g.lati[k].tolto || faccia[2 * k] < 0) continue;
        const int radice = facce[static_cast<size_t>(faccia[2 * k])].radice;
        auto it = migliore.find(radice);
        if (it == migliore.end() || chiaveLato[k] < chiaveLato[static_cast<size_t>(it->second)])
            migliore[radice] = static_cast<int>(k);
    }
    std::vector<std::pair<Chiave, int>> gruppi;
    for (const auto& [radice, k] : migliore) gruppi.push_back({chiaveLato[static_cast<size_t>(k)], k});
    for (size_t c = 0; c < g.cerchi.size(); ++c) gruppi.push_back({chiave(g.cerchi[c]), -1 - static_cast<int>(c)});
    std::sort(gruppi.begin(), gruppi.end());

    std::vector<bool> fatta(facce.size(), false);
    // The profile turned to start at the member of side k.
    auto daLato = [&](FacciaIntarsio& f, int k) {
        for (size_t i = 0; i < f.giro.size(); ++i)
            if (f.giro[i] / 2 == k) {
                if (i > 0 && f.profilo->Chiuso && f.profilo->GetSize() == static_cast<INT_PTR>(f.giro.size())) {
                    f.profilo->RuotaInizio(static_cast<int>(i));
                    f.profilo->Ricalcola(t);
                }
                return;
            }
    };
    for (const auto& gruppo : gruppi) {
        if (gruppo.second < 0) {
            CEnte* e = g.cerchi[static_cast<size_t>(-1 - gruppo.second)];
            e->geometria.flag |= MARCA_LATO_1 | MARCA_LATO_2;
            CProfilo* c = ProfiloDaCerchio(e, t);
            CProfilo* p = ProfiloDaCerchio(e, t);
            contorni.Add(c);
            pezzi.push_back({p, -1});
            p->Contenitore = c;
            continue;
        }
        const int kb = gruppo.second;
        int inizio = -1;
        for (int lato : {2 * kb, 2 * kb + 1}) {
            const int id = faccia[static_cast<size_t>(lato)];
            FacciaIntarsio& f = facce[static_cast<size_t>(id)];
            if (f.contorno) {
                if (!fatta[static_cast<size_t>(id)]) {
                    daLato(f, kb);
                    contorni.Add(f.profilo);
                    fatta[static_cast<size_t>(id)] = true;
                }
            } else if (inizio < 0) {
                inizio = id;
            }
        }
        std::priority_queue<std::pair<Chiave, int>, std::vector<std::pair<Chiave, int>>, std::greater<>> fronte;
        auto emetti = [&](int id, int k) {
            FacciaIntarsio& f = facce[static_cast<size_t>(id)];
            fatta[static_cast<size_t>(id)] = true;
            daLato(f, k);
            pezzi.push_back({f.profilo, f.radice});
            for (int h : f.giro) fronte.push({chiaveLato[static_cast<size_t>(h / 2)], h / 2});
        };
        if (inizio >= 0) emetti(inizio, kb);
        while (!fronte.empty()) {
            const int k = fronte.top().second;
            fronte.pop();
            for (int lato : {2 * k, 2 * k + 1}) {
                const int id = faccia[static_cast<size_t>(lato)];
                if (id < 0 || fatta[static_cast<size_t>(id)] || facce[static_cast<size_t>(id)].contorno) continue;
                emetti(id, k);
            }
        }
    }
    // A region no side leads to (none in a connected group) keeps the walk's order.
    for (size_t id = 0; id < facce.size(); ++id)
        if (!fatta[id]) {
            if (facce[id].contorno) contorni.Add(facce[id].profilo);
            else pezzi.push_back({facce[id].profilo, facce[id].radice});
        }
}

double LatoMinimoRegistro()
{
    CString t = LeggiProfiloStringa("Intarsio", "LatoMinimo", "5");
    t.Replace(',', '.');
    return LeggiNumeroC(t);
}

// The probe point of a contour: the middle of its first member, else its start.
CPuntoXYZ SondaContorno(CProfilo& c)
{
    CPuntoXYZ p;
    if (CEnte* e = c.PrimoEnte(); e && e->PuntoMedio(p)) return p;
    c.PuntoIniziale(p);
    return p;
}

// A selection of segments, arcs, circles, blocks or hatches exists.
bool SelezioneRiconoscibile(CVantrelDoc& doc)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        for (INT_PTR j = 0; l && j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            const int tipo = e ? e->Tipo() : 0;
            if (e && e->Evidenziato() && (tipo == ENTE_SEGMENTO || tipo == ENTE_ARCO || tipo == ENTE_CERCHIO ||
                                          tipo == ENTE_BLOCCO || tipo == ENTE_CAMPITURA))
                return true;
        }
    }
    return false;
}

// The repair of a selection works on copies: the selected segments, arcs and circles are
// repaired in a temporary document with layers of the same names, the originals deleted and
// the repaired entities added back, selected, to the layers of those names.
void RiparaSelezioneSuCopie(CVantrelDoc& doc, double minimo, double massimo, bool mostra)
{
    constexpr int tipi = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;
    CVantrelDoc copie(false, false, false, false, false, false);
    copie.annulla.SetEnabled(false);
    std::vector<CEnte*> originali;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (!l) continue;
        CLivello* copia = nullptr;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || e->Cancellato() || !e->Evidenziato() || !(e->Tipo() & tipi)) continue;
            std::unique_ptr<CEnte> clone(e->Clona());
            if (!clone) continue;
            if (!copia) {
                copia = new CLivello(l->numero, l->nome, l->colore, l->spessore, l->stile, l->flag);
                copie.livelli.Add(copia);
                if (!copie.livelloCorrente) copie.livelloCorrente = copia;
            }
            clone->Evidenzia(false);
            clone->numeroLivello = l->numero;
            if (copie.AggiungiEnteAlLivello(clone.release(), l->numero)) originali.push_back(e);
        }
    }
    if (originali.empty()) return;
    {
        CMakeUp riparazione(&copie, tipi);
        riparazione.Esegui(minimo, massimo, mostra);
    }
    for (CEnte* e : originali) doc.EliminaEnte(e);
    for (INT_PTR i = 0; i < copie.livelli.GetSize(); ++i) {
        CLivello* sorgente = copie.livelli[i];
        CLivello* destinazione = nullptr;
        for (INT_PTR k = 0; k < doc.livelli.GetSize() && !destinazione; ++k)
            if (doc.livelli[k] && doc.livelli[k]->nome == sorgente->nome) destinazione = doc.livelli[k];
        if (!destinazione) continue;
        for (INT_PTR j = 0; j < sorgente->enti.GetSize(); ++j) {
            CEnte* e = sorgente->enti[j];
            if (!e || e->Cancellato()) continue;
            CEnte* riparato = e->Clona();
            if (!riparato) continue;
            riparato->numeroLivello = destinazione->numero;
            riparato->Evidenzia(true);
            CArrayEnti uno;
            uno.Add(riparato);
            doc.AggiungiEnti(&uno, destinazione);
        }
    }
    doc.AggiornaSelezione(false);
}

void EliminaArrayProfili(CArray<CProfilo*, CProfilo*>& lista)
{
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        lista[i]->EliminaEnti();
        delete lista[i];
    }
    lista.RemoveAll();
}
} // namespace

std::function<bool(CVantrelDoc&, ParametriRiconoscimento&)>& DialogoRiconoscimento() { return DialogoRiconoscimentoHook(); }

int OpzioniRiconoscimentoRegistro(bool selezione)
{
    ImpostazioniRiconoscimento s;
    s.Leggi();
    return s.Opzioni(selezione);
}

void ClassificaFiguraIntarsio(CProfilo& profilo, int parametri, double angoloPiastrella, int colorePiastrella,
                              double tolleranza)
{
    if (!(parametri & INTARSIO_PIASTRELLE)) {
        profilo.FiguraRegolare(tolleranza, 0, 0);
        return;
    }
    const double angolo = angoloPiastrella * 0.017453292519943295;
    CProfilo copia(profilo);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaAngoloTrasformazione(&t, -angolo);
    copia.Trasforma(t);
    copia.Ricalcola(tolleranza);
    copia.FiguraRegolare(tolleranza, 2, static_cast<COLORREF>(colorePiastrella));
    if (copia.CodiceFigura == 4) {
        profilo.CodiceFigura = 4;
        for (int k = 0; k < 6; ++k) profilo.ParametriFigura[k] = copia.ParametriFigura[k];
        profilo.ParametriFigura[2] -= angolo;
    }
    copia.EliminaEnti();
}

void ClassificaFiguraIntarsio(CProfilo& profilo, const CDatiIntarsio& d, double tolleranza)
{
    ClassificaFiguraIntarsio(profilo, d.Parametri, d.AngoloPiastrella, d.ColorePiastrella, tolleranza);
}

int CVantrelDoc::TrovaProfiliChiusi(int opzioni, CArray<CProfilo*, CProfilo*>* risultati, double tolleranza,
                                    double tolleranzaAngolo, bool chiedi, bool controllaBianchi, bool silenzioso,
                                    int livello)
{
    CDatiIntarsio& d = datiIntarsio;
    double t = GestoreComandi() ? TolleranzaDisegnoIntarsio() : tolleranza;
    if (!(t > 0)) t = 0.0002;
    double t10 = std::min(t * 10, 1.0);
    const bool interattivo = chiedi && !risultati;

    // Only the side marks are cleared: the other flag bits belong to the entities.
    AzzeraFlagEnti(MARCA_LATO_1 | MARCA_LATO_2 | MARCA_APERTO);
    bool qualcosa = false;
    PerLivelliIntarsio(*this, livello, [&](CLivello& l) {
        for (INT_PTR j = 0; j < l.enti.GetSize() && !qualcosa; ++j) {
            CEnte* e = l.enti[j];
            if (!e || e->Cancellato()) continue;
            const int tipo = e->Tipo();
            qualcosa = tipo == ENTE_SEGMENTO || tipo == ENTE_ARCO || tipo == ENTE_CERCHIO || tipo == ENTE_BLOCCO ||
                       tipo == ENTE_CAMPITURA;
        }
    });
    if (!qualcosa) {
        if (interattivo) MessaggioDaIdPredefinito(62812, "Non ci sono profili!", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    bool riporta = false;
    double modificaMassima = t10;
    // An Esc pressed before the run does not stop it.
    if (interattivo) CDialogoAvanzamento::EscPremuto();
    if (interattivo && !DialogoRiconoscimento()) opzioni = OpzioniRiconoscimentoRegistro(SelezioneRiconoscibile(*this));
    if (interattivo && DialogoRiconoscimento()) {
        ParametriRiconoscimento p;
        p.opzioni = opzioni;
        p.aggiornaAmmesso = d.Pezzi.GetSize() > 0;
        p.selezioneEsiste = SelezioneRiconoscibile(*this);
        p.spessore = spessoreMateriale;
        p.piastrellaX = d.PiastrellaX;
        p.piastrellaY = d.PiastrellaY;
        p.profiliPiastrella = d.ProfiliPiastrella;
        p.livelloDisegno = d.LivelloDisegno;
        if (!DialogoRiconoscimento()(*this, p)) return 0;
        opzioni = p.opzioni;
        riporta = p.aggiorna;
        if (p.valoriDialogo) {
            d.ColorePiastrella = p.colorePiastrella;
            d.OriginePiastrella = p.originePiastrella;
            d.FugaPiastrella = p.fugaPiastrella;
            d.BiselloPiastrella = p.biselloPiastrella;
            spessoreMateriale = p.spessore;
            d.PiastrellaX = p.piastrellaX;
            d.PiastrellaY = p.piastrellaY;
            d.ProfiliPiastrella = p.profiliPiastrella;
            d.LarghezzaListelli = p.larghezzaListelli;
            d.LivelloDisegno = p.livelloDisegno;
        }
        if (p.distanzaMinima > 0) {
            t = p.distanzaMinima;
            t10 = std::min(t * 10, 1.0);
        }
        if (p.modificaMassima > 0) modificaMassima = p.modificaMassima;
    }

    double latoMinimo = 0;
    if (opzioni & INTARSIO_LATO_MINIMO) {
        // The application object here is its profile, which holds the setting.
        if (ProfiloApplicazione()) latoMinimo = LatoMinimoRegistro();
        else opzioni &= ~INTARSIO_LATO_MINIMO;
    }
    // The results-array callers leave the document's inlay alone and are asked nothing.
    if (!risultati) {
        if (!riporta && !d.Vuoto() && interattivo &&
            MessaggioDaIdPredefinito(62825, "Volete eliminare l'intarsio corrente ed eventuali render?",
                                     MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
        d.Parametri = opzioni;
    }
    // Tile colours: a silent first pass on the unchanged drawing finds the design's regions.
    struct ProfiliPrimoPasso
    {
        CArray<CProfilo*, CProfilo*> lista;
        ~ProfiliPrimoPasso() { EliminaArrayProfili(lista); }
    } primoPasso;
    constexpr int opzioniPrimoPasso =
        INTARSIO_PIASTRELLE | INTARSIO_ESPLODE_CAMPITURE | INTARSIO_DISCONTINUITA | INTARSIO_COLORI_AUTOMATICI;
    if (interattivo && (opzioni & opzioniPrimoPasso) == opzioniPrimoPasso)
        TrovaProfiliChiusi(opzioni & ~(INTARSIO_COLORI_AUTOMATICI | INTARSIO_ESPLODE_CAMPITURE), &primoPasso.lista, t,
                           tolleranzaAngolo, false, false, true, livello);
    const bool soloSelezionati = (opzioni & INTARSIO_ENTI_SELEZIONATI) != 0;

    // The clean-up is this run's own step, undone at the end and not left to be redone.
    const bool conPasso = annulla.Abilitato() && !annulla.IsOpen();
    if (conPasso) annulla.New(this, nullptr);
    auto chiudiPasso = [&] {
        if (!conPasso) return;
        annulla.Close();
        if (annulla.PassoVuoto()) return;
        Annulla();
        annulla.ScartaRipeti();
    };
    bool fermato = false;
    if (opzioni & INTARSIO_PULIZIA) {
        EsplodiBlocchi(nullptr, soloSelezionati, false, true);
        EsplodiCampiture(nullptr, false, !soloSelezionati);
        EsplodiCurve(nullptr, soloSelezionati, false);
        if (DivideIntersezioni(t, t, soloSelezionati, true, nullptr, nullptr, nullptr, false) < 0) fermato = true;
        // Overlaps removed without joining what lines up: a joint would lose the vertex between.
        if (!fermato && EliminaSovrapposizioni(nullptr, false, soloSelezionati, false, t, false, false) < 0)
            fermato = true;
        if (!fermato) EliminaCorti(t);
    } else {
        if (opzioni & INTARSIO_ESPLODE_BLOCCHI) EsplodiBlocchi(nullptr, soloSelezionati, false, true);
        if (opzioni & INTARSIO_ESPLODE_CAMPITURE) EsplodiCampiture(nullptr, false, !soloSelezionati);
        if ((opzioni & INTARSIO_DISCONTINUITA) && soloSelezionati) {
            RiparaSelezioneSuCopie(*this, t, modificaMassima, interattivo);
        } else if (opzioni & INTARSIO_DISCONTINUITA) {
            CMakeUp riparazione(this, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO);
            riparazione.Esegui(t, modificaMassima, interattivo);
        }
    }
    if (fermato) {
        chiudiPasso();
        return 0;
    }

    // Tile mode: the design layer's entities numbered for the pieces to keep.
    if ((opzioni & INTARSIO_PIASTRELLE) && d.LivelloDisegno >= 0) {
        int numero = 0;
        for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
            CLivello* l = livelli[i];
            if (l->numero != d.LivelloDisegno) continue;
            for (INT_PTR j = 0; j < l->enti.GetSize(); ++j)
                if (EnteRiconoscibile(l->enti[j], false))
                    l->enti[j]->ImpostaAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, ++numero, "");
        }
    }

    GrafoIntarsio g;
    CostruisciGrafo(*this, livello, soloSelezionati, t, g);
    do {
        TogliRami(g);
        OrdinaUscenti(g);
    } while (TogliPonti(g) > 0);

    CArray<CProfilo*, CProfilo*> contorni, pezzi;
    // Interactive runs show their progress and stop on Esc; the window closes with the run.
    std::unique_ptr<CDialogoAvanzamento> avanzamento;
    if (interattivo) avanzamento = std::make_unique<CDialogoAvanzamento>();
    auto esc = [&] { return avanzamento && CDialogoAvanzamento::EscPremuto(); };
    auto ferma = [&] {
        if (avanzamento) avanzamento->Chiudi();
        EliminaArrayProfili(contorni);
        EliminaArrayProfili(pezzi);
        chiudiPasso();
        // Only a run that may replace the inlay clears it; an update keeps the old one.
        if (!risultati && !riporta) AzzeraIntarsio();
        return 0;
    };

    // Dead ends: open profiles, kept only when asked.
    std::vector<int> rami;
    for (size_t k = 0; k < g.lati.size(); ++k)
        if (g.lati[k].tolto) rami.push_back(static_cast<int>(k));
    if (!rami.empty() && !(opzioni & INTARSIO_PROFILI_APERTI)) {
        if (!silenzioso) {
            // A dead end hanging from a region is an open inner profile, a loose line an outer one.
            bool interno = false;
            for (int k : rami)
                for (int w : {g.lati[static_cast<size_t>(k)].da, g.lati[static_cast<size_t>(k)].a})
                    if (!g.uscenti[static_cast<size_t>(w)].empty()) interno = true;
            if (interno)
                MessaggioDaIdPredefinito(62810, "Ho trovato un profilo interno aperto.\nNon posso continuare...",
                                         MB_OK | MB_ICONSTOP);
            else
                MessaggioDaIdPredefinito(62811, "Ho trovato un profilo esterno aperto.\nNon posso continuare...",
                                         MB_OK | MB_ICONSTOP);
            if (interattivo) {
                for (int k : rami) g.lati[static_cast<size_t>(k)].ente->Evidenzia(true);
            }
            return ferma();
        }
        for (int k : rami) g.lati[static_cast<size_t>(k)].ente->geometria.flag |= MARCA_LATO_1 | MARCA_LATO_2;
    }

    // The regions.
    std::vector<int> faccia(g.lati.size() * 2, -1);
    Radice componenti(g.vertici.size());
    for (const Lato& l : g.lati)
        if (!l.tolto) componenti.Unisci(l.da, l.a);
    std::unordered_map<int, CProfilo*> contornoDi;
    std::vector<std::pair<CProfilo*, int>> pezziComponente;
    std::vector<FacciaIntarsio> facce;
    int numeroFaccia = 0;
    if (avanzamento) avanzamento->ApriConId(static_cast<int>(std::min<size_t>(faccia.size(), INT_MAX)), 62817);
    for (size_t h0 = 0; h0 < faccia.size(); ++h0) {
        if (g.lati[h0 / 2].tolto || faccia[h0] >= 0) continue;
        if (avanzamento) avanzamento->Avanza(static_cast<int>(std::min<size_t>(h0, INT_MAX)));
        if (esc()) {
            for (FacciaIntarsio& f : facce) {
                f.profilo->EliminaEnti();
                delete f.profilo;
            }
            return ferma();
        }
        std::vector<int> giro;
        int h = static_cast<int>(h0);
        while (faccia[static_cast<size_t>(h)] < 0) {
            faccia[static_cast<size_t>(h)] = numeroFaccia;
            giro.push_back(h);
            h = ProssimoMezzo(g, h);
        }
        ++numeroFaccia;
        for (int m : giro) g.lati[static_cast<size_t>(m / 2)].ente->geometria.flag |= m % 2 ? MARCA_LATO_2 : MARCA_LATO_1;
        CProfilo* p = ProfiloDaMezzi(g, giro, t);
        const int radice = componenti.Trova(OrigineMezzo(g, giro[0]));
        facce.push_back({p, std::move(giro), radice, false});
        FacciaIntarsio& f = facce.back();
        if (p->Verso == VERSO_ORARIO || !p->Chiuso) {
            // The group's outer boundary (walked with the outside on the left). A second clockwise
            // walk of one group only comes from entities crossing without a vertex: taken as a
            // piece all the same.
            if (!contornoDi.count(f.radice)) {
                contornoDi[f.radice] = p;
                f.contorno = true;
            }
        }
    }
    OrdinaFacceIntarsio(g, faccia, facce, contorni, pezziComponente, t);
    // The minimum side (closed and open pieces alike): 0 keeps the piece, 1 drops it, -1 stops
    // (No to the question).
    auto latoTroppoPiccolo = [&](CProfilo* p) {
        if (!(opzioni & INTARSIO_LATO_MINIMO)) return 0;
        double lato = 0;
        const int codice = p->CodiceFigura;
        p->AngoloMinimoIngombro(false, t, &lato);
        p->CodiceFigura = codice;
        if (!(lato < latoMinimo)) return 0;
        if (interattivo) {
            CString domanda;
            domanda.Format("%s: %s. %s", TraduciTesto("ATTENZIONE").GetString(),
                           TraduciTesto("Ho trovato un profilo troppo piccolo").GetString(),
                           TraduciTesto("Continuo?").GetString());
            if (AfxMessageBox(domanda, MB_YESNO | MB_ICONSTOP) != IDYES) return -1;
        }
        return 1;
    };
    for (size_t indice = 0; indice < pezziComponente.size(); ++indice) {
        CProfilo*& p = pezziComponente[indice].first;
        const int radice = pezziComponente[indice].second;
        if (radice >= 0) {
            auto it = contornoDi.find(radice);
            p->Contenitore = it != contornoDi.end() ? it->second : nullptr;
        }
        const int piccolo = latoTroppoPiccolo(p);
        if (piccolo < 0) {
            // The pieces not yet taken into the list go here, the others with it.
            for (size_t k = indice; k < pezziComponente.size(); ++k)
                if (CProfilo* q = pezziComponente[k].first) {
                    q->EliminaEnti();
                    delete q;
                }
            return ferma();
        }
        if (piccolo > 0) {
            p->EliminaEnti();
            delete p;
            p = nullptr;
            continue;
        }
        pezzi.Add(p);
    }

    // Open profiles, each a contour and a piece.
    if (opzioni & INTARSIO_PROFILI_APERTI) {
        std::vector<std::vector<int>> incidenti(g.vertici.size());
        for (int k : rami) {
            incidenti[static_cast<size_t>(g.lati[static_cast<size_t>(k)].da)].push_back(k);
            incidenti[static_cast<size_t>(g.lati[static_cast<size_t>(k)].a)].push_back(k);
        }
        std::vector<bool> preso(g.lati.size(), false);
        auto catena = [&](int v) {
            std::vector<int> mezzi;
            for (;;) {
                int prossimo = -1;
                for (int k : incidenti[static_cast<size_t>(v)])
                    if (!preso[static_cast<size_t>(k)]) {
                        prossimo = k;
                        break;
                    }
                if (prossimo < 0) break;
                preso[static_cast<size_t>(prossimo)] = true;
                const Lato& l = g.lati[static_cast<size_t>(prossimo)];
                mezzi.push_back(l.da == v ? 2 * prossimo : 2 * prossimo + 1);
                v = l.da == v ? l.a : l.da;
            }
            return mezzi;
        };
        // False when the run stops.
        auto aggiungiAperto = [&](const std::vector<int>& mezzi) {
            if (mezzi.empty()) return true;
            for (int m : mezzi) g.lati[static_cast<size_t>(m / 2)].ente->geometria.flag |= MARCA_LATO_1 | MARCA_LATO_2;
            CProfilo* c = ProfiloDaMezzi(g, mezzi, t);
            const int piccolo = latoTroppoPiccolo(c);
            if (piccolo != 0) {
                c->EliminaEnti();
                delete c;
                return piccolo > 0;
            }
            CProfilo* p = ProfiloDaMezzi(g, mezzi, t);
            p->Contenitore = c;
            contorni.Add(c);
            pezzi.Add(p);
            return true;
        };
        // From the loose ends first, so that a line is one profile end to end.
        for (size_t v = 0; v < incidenti.size(); ++v)
            if (incidenti[v].size() == 1 && g.uscenti[v].empty() && !aggiungiAperto(catena(static_cast<int>(v))))
                return ferma();
        for (int k : rami)
            if (!preso[static_cast<size_t>(k)] && !aggiungiAperto(catena(g.lati[static_cast<size_t>(k)].da)))
                return ferma();
    }

    // Finishing.
    const int colore = d.ColorePiastrella;
    const double angoloPiastrella = d.AngoloPiastrella;
    for (CArray<CProfilo*, CProfilo*>* lista : {&contorni, &pezzi})
        for (INT_PTR i = 0; i < lista->GetSize(); ++i) {
            CProfilo* p = (*lista)[i];
            if (interattivo && controllaBianchi)
                for (INT_PTR k = 0; k < p->GetSize(); ++k)
                    if (p->GetAt(k)->Colore() == 0xFFFFFF) {
                        AfxMessageBox(TraduciTesto("ERRORE : ho trovato uno o pi\xF9 profili con gli enti bianchi.\n"
                                                   "Il bianco \xE8 usato da Larkwheel per identificare i profili di "
                                                   "marcatura.\nNon posso proseguire, bisogna cambiare colore ai "
                                                   "profili.\n"),
                                      MB_OK | MB_ICONSTOP);
                        return ferma();
                    }
            if (p->Verso == VERSO_ANTIORARIO) p->Inverti(false);
            if (opzioni & INTARSIO_NORMALIZZA) {
                p->MakeUp(false, true, true, t, false, 2e-6, false);
                p->Ricalcola(t);
            }
            ClassificaFiguraIntarsio(*p, opzioni, angoloPiastrella, colore, t10);
        }

    if (opzioni & INTARSIO_ORDINA) {
        std::stable_sort(contorni.GetData(), contorni.GetData() + contorni.GetSize(),
                         [](const CProfilo* a, const CProfilo* b) { return std::fabs(a->Area) < std::fabs(b->Area); });
        // Pieces by their contour, so that each island looks only at the pieces of larger groups.
        std::unordered_map<const CProfilo*, std::vector<CProfilo*>> pezziDi;
        if (avanzamento) avanzamento->ApriConId(static_cast<int>(contorni.GetSize()), 62818);
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) pezziDi[pezzi[i]->Contenitore].push_back(pezzi[i]);
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
            if (avanzamento) avanzamento->Avanza(static_cast<int>(i + 1));
            if (esc()) return ferma();
            CProfilo* c = contorni[i];
            if (!c->Chiuso || c->GetSize() == 0) continue;
            const CPuntoXYZ sonda = SondaContorno(*c);
            bool trovato = false;
            for (INT_PTR j = i + 1; j < contorni.GetSize() && !trovato; ++j) {
                if (!contorni[j]->Chiuso) continue;
                auto it = pezziDi.find(contorni[j]);
                if (it == pezziDi.end()) continue;
                for (CProfilo* p : it->second) {
                    const CQuadrotto& q = p->Ingombro;
                    if (c->Ingombro.xmin < q.xmin - 0.0002 || c->Ingombro.xmax > q.xmax + 0.0002 ||
                        c->Ingombro.ymin < q.ymin - 0.0002 || c->Ingombro.ymax > q.ymax + 0.0002)
                        continue;
                    if (!p->Chiuso || !p->ContienePunto(sonda)) continue;
                    c->Contenitore = p;
                    trovato = true;
                    break;
                }
            }
        }
    }

    // Colours are compared only once the joint colours are final.
    const int opzioniRicerca =
        (opzioni & INTARSIO_MASCHIO_FEMMINA) ? opzioni & ~INTARSIO_DISTINGUE_COLORE : opzioni;
    if ((opzioni & INTARSIO_RIPETIZIONI) && !CercaRipetizioni(pezzi, contorni, opzioniRicerca, t10, tolleranzaAngolo, avanzamento.get()))
        return ferma();
    if (opzioni & INTARSIO_MASCHIO_FEMMINA)
        IncastriParquet(pezzi, contorni, opzioni, d.LarghezzaListelli, t10, tolleranzaAngolo);

    if (riporta) RiportaMateriali(d.Pezzi, pezzi);
    // Texts fill only the pieces the carry-over left without a material.
    if ((opzioni & INTARSIO_COLORI_AUTOMATICI) && primoPasso.lista.IsEmpty()) MaterialiDaTesti(*this, pezzi, contorni);
    const CString nome = NomeDelFile(GetPathName());
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i)
        if (pezzi[i]->NomeProfilo.IsEmpty()) pezzi[i]->NomeProfilo = nome;

    const int trovati = static_cast<int>(contorni.GetSize() + pezzi.GetSize());
    if (trovati == 0 && interattivo) {
        MessaggioDaIdPredefinito(62812, "Non ci sono profili!", MB_OK | MB_ICONEXCLAMATION);
        return ferma();
    }
    if (risultati) {
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
            contorni[i]->Profondita = 0;
            risultati->Add(contorni[i]);
        }
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            pezzi[i]->Profondita = 1;
            risultati->Add(pezzi[i]);
        }
    } else {
        // The new inlay takes the old one's place only now that it is whole.
        AzzeraIntarsio();
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i) d.Contorni.Add(contorni[i]);
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) d.Pezzi.Add(pezzi[i]);
        NumeraPezzi(d, false, true);
        // The regions hold the label points the numbering placed; the groups follow the colours.
        if (!primoPasso.lista.IsEmpty()) {
            MaterialiDaRegioni(pezzi, primoPasso.lista);
            NumeraPezzi(d, false, true);
        }
        SetModifiedFlag(TRUE);
    }
    if (avanzamento) avanzamento->Chiudi();
    chiudiPasso();
    return trovati;
}
