// Splitting the drawing at the crossings of its entities, or only marking them.
#include <cmath>
#include <cstdint>
#include <utility>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "construction/GrigliaEstensioni.h"
#include "construction/Supporto.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RifilaElementi.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CView.h"
#include "platform/ui/VirtualKeys.h"

namespace {

constexpr unsigned MARCATORE_INCROCIO = 0x70000000u;
constexpr unsigned MARCATORE_PUNTO = 0x60000000u;
constexpr int TIPI_DIVISIBILI = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_RETTA | ENTE_SEMIRETTA;

bool EscIntersezioni() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0; }

bool StessoPuntoIntersezioni(double x1, double y1, double x2, double y2)
{
    return std::fabs(x1 - x2) <= 0.0001 && std::fabs(y1 - y2) <= 0.0001;
}

// A piece as a new entity of its kind, or none.
CEnte* EnteDaPezzo(const ElementoGeometrico& g)
{
    CEnte* e = nullptr;
    switch (g.tipo) {
    case ELEMENTO_SEGMENTO: e = new (std::nothrow) CSegmento(); break;
    case ELEMENTO_ARCO: e = new (std::nothrow) CArco(); break;
    case ELEMENTO_SEMIRETTA: e = new (std::nothrow) CSemiRetta(); break;
    default: return nullptr;
    }
    if (!e) return nullptr;
    e->geometria = g;
    e->geometria.flag = 0;
    e->Ricalcola();
    if (e->Tipo() == 0) {
        delete e;
        return nullptr;
    }
    return e;
}

struct PuntoIncrocio
{
    double x = 0, y = 0;
};

// The points where an end of one lies on an end of the other (at most two).
int EstremiComuni(CEnte* a, CEnte* b, double tolleranza, PuntoIncrocio* punti)
{
    CPuntoXYZ ea[2], eb[2];
    int na = 0, nb = 0;
    if (a->PuntoIniziale(ea[na])) ++na;
    if (a->PuntoFinale(ea[na])) ++na;
    if (b->PuntoIniziale(eb[nb])) ++nb;
    if (b->PuntoFinale(eb[nb])) ++nb;
    int n = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb && n < 2; ++j) {
            if (std::hypot(ea[i].x - eb[j].x, ea[i].y - eb[j].y) > tolleranza) continue;
            if (n == 1 && StessoPuntoIntersezioni(punti[0].x, punti[0].y, ea[i].x, ea[i].y)) continue;
            punti[n++] = {ea[i].x, ea[i].y};
        }
    return n;
}

// Whether the two only touch at the point, each running on through it along the other (a circle
// touching a side): neither ends there and their directions agree. Cut there, the two drawn loops
// would meet at one node of four ends, and a chain through it could turn from one loop into the
// other.
bool SoloToccoIntersezioni(CEnte* a, CEnte* b, const PuntoIncrocio& p, double vicino)
{
    for (CEnte* e : {a, b}) {
        CPuntoXYZ q;
        if ((e->PuntoIniziale(q) && std::hypot(q.x - p.x, q.y - p.y) <= vicino) ||
            (e->PuntoFinale(q) && std::hypot(q.x - p.x, q.y - p.y) <= vicino))
            return false;
    }
    double ta = 0, tb = 0;
    if (!a->AngoloTangenteInPunto(p.x, p.y, ta) || !b->AngoloTangenteInPunto(p.x, p.y, tb)) return false;
    return std::fabs(std::sin(ta - tb)) < 1e-3;
}

// One run's state: the work list, its grid, and for every piece the points it was cut at.
struct CorsaIntersezioni
{
    CVantrelDoc& doc;
    double tolleranza;
    double lunghezzaMinima;
    bool soloSelezionati;
    std::vector<CEnte*> lista;
    GrigliaEstensioni griglia;
    // Each entity's original (pieces inherit it), and the crossings counted for each pair of
    // originals: a crossing is counted once however its entities were cut since.
    std::unordered_map<const CEnte*, int> radice;
    std::unordered_map<uint64_t, std::vector<PuntoIncrocio>> contati;

    int Radice(const CEnte* e) const
    {
        auto it = radice.find(e);
        return it == radice.end() ? -1 : it->second;
    }

    static uint64_t Chiave(int a, int b)
    {
        if (a > b) std::swap(a, b);
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }

    // Records the crossing of the two originals at the point; false when it was counted already.
    bool Nuovo(int ra, int rb, double x, double y)
    {
        std::vector<PuntoIncrocio>& punti = contati[Chiave(ra, rb)];
        for (const PuntoIncrocio& p : punti)
            if (StessoPuntoIntersezioni(p.x, p.y, x, y)) return false;
        punti.push_back({x, y});
        return true;
    }

    void Accoda(CEnte* pezzo)
    {
        lista.push_back(pezzo);
        CQuadrotto q = pezzo->Estensione();
        griglia.Inserisci(static_cast<int>(lista.size() - 1), q);
    }

    // Cuts e at the pair's points (altro the other entity); answers the piece that takes e's place,
    // or e itself when it stays whole.
    CEnte* Taglia(CEnte* e, const ElementoGeometrico& altro, const PuntoIncrocio* punti, int quanti)
    {
        if (!(e->Tipo() & TIPI_DIVISIBILI)) return e;
        ElementoGeometrico pezzi[4];
        int n = 1;
        pezzi[0] = e->geometria;
        ElementoGeometrico q = ElementoPunto(punti[0].x, punti[0].y);
        if (PuntoSuElemento(punti[0].x, punti[0].y, pezzi[0], tolleranza)) {
            const int r = DividiAIntersezione(&pezzi[0], &pezzi[1], altro, q, tolleranza);
            if (r == 2) n = 2;
        }
        if (quanti > 1) {
            ElementoGeometrico q2 = ElementoPunto(punti[1].x, punti[1].y);
            const int primi = n;
            if (PuntoSuElemento(punti[1].x, punti[1].y, pezzi[0], tolleranza)) {
                const int r = DividiAIntersezione(&pezzi[0], &pezzi[n], altro, q2, tolleranza);
                if (r == 2) ++n;
            }
            if (n == primi && primi == 2 && PuntoSuElemento(punti[1].x, punti[1].y, pezzi[1], tolleranza)) {
                const int r = DividiAIntersezione(&pezzi[1], &pezzi[n], altro, q2, tolleranza);
                if (r == 2) ++n;
            }
        }
        const bool diviso = n > 1 || pezzi[0].tipo != e->geometria.tipo;
        if (!diviso) return e;
        // With two pieces and the first too short, the entity stays whole; otherwise the short
        // pieces are dropped and the entity goes once at least one piece is kept.
        if (n == 2 && pezzi[0].lunghezza < lunghezzaMinima) return e;
        std::vector<CEnte*> nuovi;
        for (int k = 0; k < n; ++k) {
            if (pezzi[k].lunghezza < lunghezzaMinima) continue;
            CEnte* nuovo = EnteDaPezzo(pezzi[k]);
            if (!nuovo) continue;
            nuovi.push_back(nuovo);
        }
        // The pieces go in before the entity goes, so that a refused piece never loses it.
        CEnte* alPosto = nullptr;
        for (CEnte* nuovo : nuovi) {
            nuovo->CopiaAttributi(e);
            if (!doc.AggiungiEnteNelSuoLivello(nuovo)) continue;
            nuovo->Evidenzia(soloSelezionati);
            radice[nuovo] = Radice(e);
            Accoda(nuovo);
            if (!alPosto) alPosto = nuovo;
        }
        if (!alPosto) return e;
        doc.EliminaEnte(e);
        return alPosto;
    }
};

} // namespace

int CVantrelDoc::DivideIntersezioni(double tolleranza, double lunghezzaMinima, bool soloSelezionati, bool modifica,
                                    CView* vista, const CQuadrotto* finestra, CArrayEnti* extra, bool passoProprio,
                                    bool lasciaTocchi)
{
    const bool apertoQui = modifica && passoProprio && !annulla.IsOpen() && annulla.New(this, nullptr);
    CorsaIntersezioni corsa{*this, tolleranza, lunghezzaMinima, soloSelezionati, {}, {}, {}};
    const bool controllaFinestra = !modifica && finestra != nullptr;
    auto nellaFinestra = [&](CEnte* e) {
        return !controllaFinestra || EstensioniVicine(e->Estensione(), *finestra, 0.0002);
    };
    CQuadrotto limiti;
    bool primo = true;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (!livello->Modificabile(livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Cancellato() || (soloSelezionati && !e->Evidenziato()) || !nellaFinestra(e)) continue;
            corsa.lista.push_back(e);
            const CQuadrotto q = e->Estensione();
            if (q.Infinito()) continue;
            if (primo) limiti = q;
            else {
                limiti.xmin = std::min(limiti.xmin, q.xmin);
                limiti.ymin = std::min(limiti.ymin, q.ymin);
                limiti.xmax = std::max(limiti.xmax, q.xmax);
                limiti.ymax = std::max(limiti.ymax, q.ymax);
            }
            primo = false;
        }
    }
    const int quantiExtra = extra ? static_cast<int>(extra->GetSize()) : 0;
    // Extra entities take numbers far above any piece, so they come after the work list.
    constexpr int BASE_EXTRA = 1 << 30;
    corsa.griglia.Prepara(limiti, corsa.lista.size() + static_cast<size_t>(quantiExtra), 2 * tolleranza);
    for (size_t i = 0; i < corsa.lista.size(); ++i) {
        corsa.griglia.Inserisci(static_cast<int>(i), corsa.lista[i]->Estensione());
        corsa.radice[corsa.lista[i]] = static_cast<int>(i);
    }
    for (int k = 0; k < quantiExtra; ++k)
        if (extra->GetAt(k)) corsa.griglia.Inserisci(BASE_EXTRA + k, extra->GetAt(k)->Estensione());

    const bool avanzamento = vista && avanzamentoProfili;
    if (avanzamento) avanzamentoProfili(0, static_cast<int>(corsa.lista.size()));
    GetAsyncKeyState(VK_ESCAPE); // an earlier press does not count
    auto chiudi = [&]() {
        if (apertoQui) annulla.Close();
        AggiornaSelezione(false);
        if (avanzamento) avanzamentoProfili(2, 0);
    };

    int totale = 0;
    std::vector<int> candidati;
    for (size_t i = 0; i < corsa.lista.size(); ++i) {
        if (avanzamento) avanzamentoProfili(1, static_cast<int>(i + 1));
        CEnte* a = corsa.lista[i];
        if (a->Cancellato() || !nellaFinestra(a)) continue;
        const int limite = static_cast<int>(corsa.lista.size());
        CQuadrotto cerca = a->Estensione();
        cerca.xmin -= 2 * tolleranza;
        cerca.ymin -= 2 * tolleranza;
        cerca.xmax += 2 * tolleranza;
        cerca.ymax += 2 * tolleranza;
        const bool conGriglia = corsa.griglia.Candidati(cerca, static_cast<int>(i), candidati);
        if (!conGriglia) {
            for (int j = static_cast<int>(i) + 1; j < limite; ++j) candidati.push_back(j);
            for (int k = 0; k < quantiExtra; ++k) candidati.push_back(BASE_EXTRA + k);
        }
        for (int id : candidati) {
            const bool daExtra = id >= BASE_EXTRA;
            if (!daExtra && id >= limite) continue;
            if (EscIntersezioni()) {
                chiudi();
                return -totale;
            }
            CEnte* b = daExtra ? extra->GetAt(id - BASE_EXTRA) : corsa.lista[static_cast<size_t>(id)];
            if (!b || b == a || b->Cancellato()) continue;
            if (!EstensioniVicine(a->Estensione(), b->Estensione(), tolleranza)) continue;
            PuntoIncrocio punti[2];
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!IntersecaElementi(&x1, &y1, a->geometria, b->geometria, 1, tolleranza) ||
                !IntersecaElementi(&x2, &y2, b->geometria, a->geometria, 1, tolleranza)) {
                // The solver leaves out points at the ends of both: entities meeting end to end.
                PuntoIncrocio comuni[2];
                const int n = EstremiComuni(a, b, tolleranza, comuni);
                if (n == 0) continue;
                x1 = comuni[0].x;
                y1 = comuni[0].y;
                x2 = comuni[n - 1].x;
                y2 = comuni[n - 1].y;
            }
            const int ra = corsa.Radice(a);
            const int rb = daExtra ? id : corsa.Radice(b);
            // Pieces of one entity meet only where it was cut.
            if (ra == rb) continue;
            int quanti = 0;
            if (corsa.Nuovo(ra, rb, x1, y1)) punti[quanti++] = {x1, y1};
            if (!StessoPuntoIntersezioni(x1, y1, x2, y2) && corsa.Nuovo(ra, rb, x2, y2)) punti[quanti++] = {x2, y2};
            if (lasciaTocchi && !daExtra) {
                const double vicino = std::max(lunghezzaMinima, 0.0001);
                int restano = 0;
                for (int k = 0; k < quanti; ++k)
                    if (!SoloToccoIntersezioni(a, b, punti[k], vicino)) punti[restano++] = punti[k];
                quanti = restano;
            }
            if (quanti == 0) continue;
            if (vista) {
                for (int k = 0; k < quanti; ++k) {
                    auto* marcatore = new (std::nothrow) CPunto(punti[k].x, punti[k].y);
                    if (!marcatore) break;
                    marcatore->geometria.flag =
                        static_cast<int>((static_cast<unsigned>(marcatore->geometria.flag) & 0x0FFFFFFFu) |
                                         MARCATORE_INCROCIO);
                    AggiungiProvvisorio(marcatore, vista);
                    if (daExtra) {
                        auto* punto = new (std::nothrow) CPunto(punti[k].x, punti[k].y);
                        if (!punto) break;
                        punto->geometria.flag = static_cast<int>(
                            (static_cast<unsigned>(punto->geometria.flag) & 0x0FFFFFFFu) | MARCATORE_PUNTO);
                        AggiungiProvvisorio(punto, vista);
                    }
                }
            }
            totale += quanti;
            if (!modifica) continue;
            // The other entity is cut against A as it was, not against A's first piece.
            const ElementoGeometrico primaDelTaglio = a->geometria;
            a = corsa.Taglia(a, b->geometria, punti, quanti);
            if (!daExtra) corsa.Taglia(b, primaDelTaglio, punti, quanti);
        }
    }
    const bool passoVuoto = apertoQui && annulla.PassoVuoto();
    chiudi();
    return passoVuoto ? 0 : totale;
}
