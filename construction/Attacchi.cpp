// Lead-ins and lead-outs: the contour cut at a point, and the short paths onto and off it.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RifilaElementi.h"
#include "integration/Traduzione.h"
#include "ui/Attenzione.h"

namespace {

CPuntoXYZ PiuAttacchi(CPuntoXYZ p, double l, double angolo)
{
    return CPuntoXYZ(p.x + l * std::cos(angolo), p.y + l * std::sin(angolo), p.z);
}

COLORREF ColoreAttacchi(const char* chiave, int predefinito)
{
    const int indice = LeggiProfiloIntero("Attacchi", chiave, predefinito);
    return TabellaColori16[indice >= 0 && indice < 16 ? indice : predefinito];
}

void TorceAttacchi(CEnte* e, int torce, int maschera, double px, double py)
{
    if (!e || torce <= 0) return;
    e->ImpostaAttributoIntero(-10, torce, TraduciTesto("Multicannelli"));
    e->ImpostaAttributoIntero(-11, maschera);
    e->ImpostaAttributoReale(-12, px);
    e->ImpostaAttributoReale(-13, py);
}

// The cutting program knows a lead-in by its first entity: how many entities lead in (-15), the
// kind of lead-in (-18: the command's shape, 1 step and arc, 2 arc, 3 straight) and its length
// (-19), which the program's lead-in record carries.
void SegnaEntrataAttacchi(CEnte* e, int entita, int comando, double lunghezza)
{
    if (!e) return;
    e->ImpostaAttributoIntero(-15, entita);
    e->ImpostaAttributoIntero(-18, comando - 33390);
    e->ImpostaAttributoReale(-19, lunghezza);
}

// The last lead-out entity ends the cut (-16: how many entities lead out).
void SegnaUscitaAttacchi(CEnte* e, int entita)
{
    if (e) e->ImpostaAttributoIntero(-16, entita);
}

// A lead is cut with the profile it leads into, and the program is written layer by layer: while
// the leads are made, the profile's layer stands in for the current one.
struct LivelloDelProfilo
{
    LivelloDelProfilo(CVantrelDoc& d, const CEnte* e) : doc(d), corrente(d.livelloCorrente)
    {
        CLivello* l = e ? d.TrovaLivello(e->numeroLivello) : nullptr;
        if (l && l->numero >= 0) {
            d.livelloCorrente = l;
            d.numeroLivelloUltimoAttacco = l->numero;
        }
    }
    ~LivelloDelProfilo() { doc.livelloCorrente = corrente; }
    LivelloDelProfilo(const LivelloDelProfilo&) = delete;
    LivelloDelProfilo& operator=(const LivelloDelProfilo&) = delete;
    CVantrelDoc& doc;
    CLivello* corrente;
};

// The pieces of a trial placement: kept here, never added to the drawing.
using ProvaAttacchi = std::vector<std::unique_ptr<CEnte>>;

// A piece of the cut entity: a segment or an arc with the entity's attributes, on its layer (or
// kept by the trial).
CEnte* PezzoAttacchi(CVantrelDoc& doc, const ElementoGeometrico& g, const CEnte* da, bool evidenzia,
                     ProvaAttacchi* prova)
{
    std::unique_ptr<CEnte> e;
    if (g.tipo == ELEMENTO_SEGMENTO) e = std::make_unique<CSegmento>();
    else e = std::make_unique<CArco>();
    e->geometria = g;
    e->geometria.tipo = g.tipo == ELEMENTO_SEGMENTO ? ELEMENTO_SEGMENTO : ELEMENTO_ARCO;
    e->Ricalcola();
    e->CopiaAttributi(da);
    e->Evidenzia(evidenzia);
    if (prova) {
        prova->push_back(std::move(e));
        return prova->back().get();
    }
    CEnte* p = e.release();
    return doc.AggiungiEnteNelSuoLivello(p) ? p : nullptr;
}

// A clone lengthened at one end (1 start, 2 end) in place of the entity; the entity when it fails.
CEnte* AllungaAttacchi(CVantrelDoc& doc, CEnte* e, double d, int estremo, ProvaAttacchi* prova)
{
    if (!e) return e;
    std::unique_ptr<CEnte> copia(e->Clona());
    if (!copia || !copia->Allunga(d, estremo)) return e;
    if (prova) {
        prova->push_back(std::move(copia));
        return prova->back().get();
    }
    CEnte* c = copia.release();
    if (!doc.AggiungiEnteNelSuoLivello(c)) return e;
    doc.EliminaEnte(e);
    return c;
}

} // namespace

bool CVantrelDoc::CreaAttacco(CEnte* a, CEnte* b, CPuntoXYZ punto, int comando, double H, double p, double U, double V,
                              int torce, int mascheraTorce, double passoX, double passoY, bool spigolo, int s,
                              bool evidenzia, CPuntoXYZ* inizioEntrata, CPuntoXYZ* fineUscita,
                              CArrayEnti* anteprima, CPuntoXYZ* giunti)
{
    if (!a) return false;
    std::optional<LivelloDelProfilo> livello;
    if (!anteprima) livello.emplace(*this, a);
    // A trial changes nothing: the pieces stay here, the leads go to the caller's list.
    ProvaAttacchi pezzi;
    ProvaAttacchi* prova = anteprima ? &pezzi : nullptr;
    auto posa = [&](CEnte* e) -> CEnte* {
        if (!anteprima || !e) return e ? AggiungiEMostra(e) : nullptr;
        // What a layer refuses (a lead of length 0) is no lead in the trial either.
        if (e->Tipo() == 0) {
            delete e;
            return nullptr;
        }
        anteprima->Add(e);
        return e;
    };
    auto segmento = [&](CPuntoXYZ da, CPuntoXYZ a) { return posa(new CSegmento(da, a)); };
    auto arcoRaggio = [&](CPuntoXYZ centro, double raggio, double da, double a) {
        return posa(new CArco(centro, raggio, da, a));
    };
    auto arcoEstremi = [&](CPuntoXYZ centro, CPuntoXYZ da, CPuntoXYZ a) {
        return posa(new CArco(centro, da, std::atan2(da.y - centro.y, da.x - centro.x),
                              std::atan2(a.y - centro.y, a.x - centro.x)));
    };
    if (a->Tipo() == ENTE_CERCHIO && a->geometria.raggio < 0) s = -s;
    CQuadrotto area = a->Estensione();
    if (b) area.Unisci(b->Estensione());
    if (!(spigolo && b)) {
        spigolo = false;
        CEnte* pezzo1 = nullptr;
        CEnte* pezzo2 = nullptr;
        if (b) {
            // The point is the join where a ends and b starts, no corner: nothing to split.
            pezzo1 = a;
            pezzo2 = b;
        } else if (a->Tipo() == ENTE_CERCHIO) {
            // A full circle is opened at the point into two half arcs: the first ends there, the
            // second starts there.
            if (!anteprima) {
                CAttenzione avviso;
                avviso.Mostra(62914, MB_OK);
            }
            const GeometriaEnte& c = a->geometria;
            const double phi = NormalizzaAngolo(std::atan2(punto.y - c.yc, punto.x - c.xc));
            const double opposto = NormalizzaAngolo(phi + PI_GRECO);
            ElementoGeometrico g1 = c, g2 = c;
            g1.tipo = g2.tipo = ELEMENTO_ARCO;
            if (c.raggio > 0) {
                g1.angolo1 = opposto;
                g1.angolo2 = phi;
                g2.angolo1 = phi;
                g2.angolo2 = opposto;
            } else {
                g1.angolo1 = phi;
                g1.angolo2 = opposto;
                g2.angolo1 = opposto;
                g2.angolo2 = phi;
            }
            pezzo1 = PezzoAttacchi(*this, g1, a, evidenzia, prova);
            pezzo2 = PezzoAttacchi(*this, g2, a, evidenzia, prova);
        } else {
            ElementoGeometrico primo = a->geometria, secondo;
            const int r = DividiAIntersezione(&primo, &secondo, ElementoPunto(punto.x, punto.y),
                                              ElementoPunto(punto.x, punto.y), 0.0002);
            pezzo1 = PezzoAttacchi(*this, primo, a, evidenzia, prova);
            if (r == 2) pezzo2 = PezzoAttacchi(*this, secondo, a, evidenzia, prova);
        }
        if (pezzo1 && pezzo1 != a && !anteprima) EliminaEnte(a);
        a = pezzo1 ? pezzo1 : a;
        b = pezzo2;
        if (std::fabs(V) > 0.0002) {
            // Each piece runs on over the other, never past the member's end: lengthened beyond it
            // a piece leaves the contour straight (a traced contour's step of a tenth by a
            // millimetre, across its noise into the part) and the cut no longer closes on its start.
            auto sopra = [&](CEnte* altro) {
                const double l = altro ? std::fabs(altro->geometria.lunghezza) : 1e300;
                return V / 2 > l ? l / 2 : V / 2;
            };
            const double suB = sopra(b), suA = sopra(a);
            a = AllungaAttacchi(*this, a, suB, 2, prova);
            b = AllungaAttacchi(*this, b, suA, 1, prova);
        }
    } else if (std::fabs(V) > 0.0002) {
        a = AllungaAttacchi(*this, a, V, 2, prova);
        b = AllungaAttacchi(*this, b, V, 1, prova);
    }
    if (a) area.Unisci(a->Estensione());
    if (b) area.Unisci(b->Estensione());
    if (!anteprima) UpdateAllViews(nullptr, 1, area);

    const COLORREF coloreLivello = livelloCorrente ? livelloCorrente->colore : 0;
    auto colore = [&](COLORREF c) {
        if (livelloCorrente && !anteprima) livelloCorrente->colore = c;
    };
    const double giro = PI_GRECO / 2;
    // Lead-in onto the start of B (A's rest when only one piece).
    CEnte* dopo = b ? b : a;
    CPuntoXYZ P;
    double C = 0;
    if (dopo && dopo->PuntoIniziale(P) && dopo->AngoloTangente(0, C)) {
        if (giunti) giunti[0] = P;
        colore(ColoreAttacchi("iColoreEntrata", 10));
        const CPuntoXYZ n = PiuAttacchi(CPuntoXYZ(0, 0, 0), 1, C + s * giro), t = PiuAttacchi(CPuntoXYZ(0, 0, 0), 1, C);
        auto piu = [](CPuntoXYZ q, double k, CPuntoXYZ d) { return CPuntoXYZ(q.x + k * d.x, q.y + k * d.y, q.z); };
        CPuntoXYZ inizio = P;
        if (comando == 33391) {
            const double aa = (100 - p) / 100 * H, bb = p / 100 * H;
            const CPuntoXYZ I = piu(P, H, n), J = piu(I, -aa, t), K = piu(J, -bb, n), L = piu(P, aa, n);
            CEnte* primo = segmento(I, J);
            TorceAttacchi(primo, torce, mascheraTorce, passoX, passoY);
            SegnaEntrataAttacchi(primo, 3, comando, H);
            segmento(J, K);
            CEnte* arco = s > 0 ? arcoEstremi(L, K, P) : arcoRaggio(L, -aa, C + giro, C + PI_GRECO);
            if (arco) arco->Evidenzia(evidenzia);
            inizio = I;
        } else if (comando == 33392) {
            const CPuntoXYZ M = piu(P, H / 2, n), S = piu(M, -H / 2, t);
            CEnte* arco = s > 0 ? arcoEstremi(M, S, P) : arcoRaggio(M, -H / 2, C + giro, C + PI_GRECO);
            TorceAttacchi(arco, torce, mascheraTorce, passoX, passoY);
            SegnaEntrataAttacchi(arco, 1, comando, H);
            if (arco) arco->Evidenzia(evidenzia);
            inizio = S;
        } else if (comando == 33393) {
            const CPuntoXYZ d = spigolo ? CPuntoXYZ(-t.x, -t.y, 0) : n;
            const CPuntoXYZ I = piu(P, H, d);
            CEnte* seg = segmento(I, P);
            TorceAttacchi(seg, torce, mascheraTorce, passoX, passoY);
            SegnaEntrataAttacchi(seg, 1, comando, H);
            if (seg) seg->Evidenzia(evidenzia);
            inizio = I;
        }
        if (inizioEntrata) *inizioEntrata = inizio;
    }
    // Lead-out from the end of A.
    CPuntoXYZ Q;
    double D = 0;
    if (a && a->PuntoFinale(Q) && a->AngoloTangente(1, D)) {
        if (giunti) giunti[1] = Q;
        colore(ColoreAttacchi("iColoreUscita", 4));
        const CPuntoXYZ n = PiuAttacchi(CPuntoXYZ(0, 0, 0), 1, D + s * giro), t = PiuAttacchi(CPuntoXYZ(0, 0, 0), 1, D);
        auto piu = [](CPuntoXYZ q, double k, CPuntoXYZ d) { return CPuntoXYZ(q.x + k * d.x, q.y + k * d.y, q.z); };
        CPuntoXYZ fine = Q;
        bool uscita = false;
        if (comando == 33391) {
            const double aa = (100 - p) / 100 * U;
            const CPuntoXYZ Z = piu(Q, aa, n), G = piu(Z, aa, t), F = piu(piu(Q, U, n), aa, t);
            CEnte* coda = segmento(G, F);
            SegnaUscitaAttacchi(coda, 2);
            CEnte* arco = s > 0 ? arcoEstremi(Z, Q, G) : arcoRaggio(Z, -aa, D, D + giro);
            if (arco) arco->Evidenzia(evidenzia);
            uscita = coda || arco;
            fine = F;
        } else if (comando == 33392) {
            const CPuntoXYZ Z = piu(Q, U / 2, n), F = piu(Z, U / 2, t);
            CEnte* arco = s > 0 ? arcoEstremi(Z, Q, F) : arcoRaggio(Z, -U / 2, D, D + giro);
            SegnaUscitaAttacchi(arco, 1);
            if (arco) arco->Evidenzia(evidenzia);
            uscita = arco != nullptr;
            fine = F;
        } else if (comando == 33393) {
            const CPuntoXYZ F = piu(Q, U, spigolo ? t : n);
            CEnte* seg = segmento(Q, F);
            SegnaUscitaAttacchi(seg, 1);
            if (seg) seg->Evidenzia(evidenzia);
            uscita = seg != nullptr;
            fine = F;
        }
        // No lead-out (its length 0): the last cut entity ends the cut with a lead-out of length 0.
        if (!uscita && !anteprima) SegnaUscitaAttacchi(a, 0);
        if (fineUscita) *fineUscita = fine;
    }
    colore(coloreLivello);
    return true;
}

bool CVantrelDoc::CreaAttacchiEstremi(CEnte* primo, CEnte* ultimo, double H, double U, int torce, int mascheraTorce,
                                      double passoX, double passoY, int angolo, CPuntoXYZ* inizioEntrata,
                                      CPuntoXYZ* fineUscita)
{
    if (!primo || !ultimo) return false;
    const LivelloDelProfilo livello(*this, primo);
    CPuntoXYZ P, Q;
    double C = 0, D = 0;
    primo->PuntoIniziale(P);
    primo->AngoloTangente(0, C);
    if (primo->Tipo() == ENTE_ARCO) {
        // Along the chord from P to where the circle of radius H crosses the arc, so that the
        // lead-in comes from outside the arc's run; the tangent when they do not cross.
        double x = P.x, y = P.y;
        if (IntersecaElementi(&x, &y, ElementoCerchio(P.x, P.y, H), primo->geometria, 1, 0.0002) &&
            std::hypot(x - P.x, y - P.y) > 0.0002)
            C = std::atan2(y - P.y, x - P.x);
    }
    const COLORREF coloreLivello = livelloCorrente ? livelloCorrente->colore : 0;
    const double direzione = C - angolo * PI_GRECO / 180;
    const CPuntoXYZ S(P.x - H * std::cos(direzione), P.y - H * std::sin(direzione), P.z);
    if (livelloCorrente) livelloCorrente->colore = ColoreAttacchi("iColoreEntrata", 10);
    TorceAttacchi(CreaSegmento(S, P), torce, mascheraTorce, passoX, passoY);
    if (inizioEntrata) *inizioEntrata = S;
    ultimo->PuntoFinale(Q);
    ultimo->AngoloTangente(1, D);
    const CPuntoXYZ F(Q.x + U * std::cos(D), Q.y + U * std::sin(D), Q.z);
    if (livelloCorrente) livelloCorrente->colore = ColoreAttacchi("iColoreUscita", 4);
    CreaSegmento(Q, F);
    if (livelloCorrente) livelloCorrente->colore = coloreLivello;
    if (fineUscita) *fineUscita = F;
    return true;
}
