// The cut sequence of the ordered profiles: rapids, definitions, leads, bevels, torches, kerf.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "cam/CRapidiAutomatici.h"
#include "cam/MaterialePezzi.h"
#include "cam/TabellaCianfrini.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "document/FlagCianfrino.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/Annidamento.h"
#include "profiles/OffsetProfilo.h"
#include "profiles/RecordTaglio.h"
#include "profiles/edit/IndiceSpaziale.h"
#include "ui/DescrizioneValore.h"
#include "ui/ListaPulsanti.h"

namespace {

constexpr int MARCA_RAPIDO = -99999;
constexpr int MARCA_MARCATURA = -1000;

bool HaIntero(const CEnte* e, int id, int* valore = nullptr)
{
    int v = 0;
    if (e->LeggiAttributoIntero(id, v) < 0) return false;
    if (valore) *valore = v;
    return true;
}

int IntOppure(const CEnte* e, int id, int predefinito)
{
    int v = predefinito;
    e->LeggiAttributoIntero(id, v);
    return v;
}

double RealeOppure(const CEnte* e, int id, double predefinito)
{
    double v = predefinito;
    e->LeggiAttributoReale(id, v);
    return v;
}

// The colour index of the member as the writer sees it first: its own colour's (0 outside the
// table), an explicit index attribute over it.
int ColoreMembroCLF(CEnte* e, bool* esplicito)
{
    int c = IndiceColore16(e->Colore());
    if (c < 0 || c > 15) c = 0;
    int x = 0;
    *esplicito = HaIntero(e, -17, &x) && x >= 0 && x < 16;
    if (*esplicito) c = x;
    return c;
}

bool Estremi(CEnte* e, CPuntoXYZ& a, CPuntoXYZ& b) { return e && e->PuntoIniziale(a) && e->PuntoFinale(b); }

// The lead-in members a piece starts with: the count the lead-in commands store, or, for a lead-in
// drawn by hand in the lead-in colour, the run of that colour.
int AttacchiPezzo(CProfilo* pezzo, INT_PTR da, int entrata)
{
    int n = 0;
    if (HaIntero(pezzo->GetAt(da), -15, &n)) return std::max(n, 0);
    bool esplicito = false;
    n = 0;
    while (da + n < pezzo->GetSize() && ColoreMembroCLF(pezzo->GetAt(da + n), &esplicito) == entrata &&
           !HaIntero(pezzo->GetAt(da + n), -16))
        ++n;
    return n;
}

// The length a path's members run, whatever their recomputed state.
double LunghezzaPercorso(CProfilo& p)
{
    double l = 0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (!e) continue;
        e->Ricalcola();
        if (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_ARCO) l += std::fabs(e->geometria.lunghezza);
    }
    return l;
}

// A pass's values for one bevel angle: offset, angle correction and definition value.
struct ValoriPassata
{
    double offset = 0, correzione = 0, definizione = 0;
    bool trovato = false;
};

ValoriPassata ValoriAngolo(const std::vector<const RigaCianfrino*>& passi, double angolo, double lato)
{
    ValoriPassata v;
    const double a = std::fabs(angolo);
    for (size_t p = 0; p < passi.size(); ++p) {
        const double basso = passi[p]->angolo - 0.01;
        const double alto = p + 1 < passi.size() ? passi[p + 1]->angolo - 0.01 : passi[p]->angolo + 0.01;
        if (a < basso || a >= alto) continue;
        v.trovato = true;
        const RigaCianfrino& r = *passi[p];
        if (p + 1 < passi.size() && a > basso + 0.01) {
            const RigaCianfrino& s = *passi[p + 1];
            const double k = (a - r.angolo) / (s.angolo - r.angolo);
            const bool positivo = lato * angolo >= -0.0002;
            const double o1 = positivo ? r.k2a1 : r.k2a2, o2 = positivo ? s.k2a1 : s.k2a2;
            const double c1 = positivo ? r.a1 : -r.a2, c2 = positivo ? s.a1 : -s.a2;
            v.offset = o1 + (o2 - o1) * k;
            v.correzione = c1 + (c2 - c1) * k;
            v.definizione = r.raggio + (s.raggio - r.raggio) * k;
        } else {
            const bool positivo = lato * angolo >= -0.01;
            v.offset = positivo ? r.k2a1 : r.k2a2;
            v.correzione = positivo ? r.a1 : -r.a2;
            v.definizione = r.raggio;
        }
        v.offset *= lato;
        v.correzione *= lato;
        return v;
    }
    return v;
}

// What a kerf path is checked against: the drawn cut's members, their boxes and, when it closes
// on its start, the ring it winds round as points.
struct TaglioDisegnato
{
    std::vector<CEnte*> membri;
    std::vector<CQuadrotto> scatole;
    std::vector<CPuntoXYZ> anello;
    double area = 0, lunghezza = 0;
    // The member of the cut that closes the ring, and the length the cut runs on past it.
    INT_PTR chiusura = -1;
    double oltre = 0;
    // The closing member cut where it passes the start, when the cut runs on within it (a lead's
    // overlap that lengthened it).
    std::shared_ptr<CEnte> fineAnello;
    // The cut's member j, or the closing one as far as the ring goes.
    CEnte* MembroAnello(CProfilo& parte, INT_PTR j) const
    {
        return j == chiusura && fineAnello ? fineAnello.get() : parte[j];
    }
};

// Points along the member, no farther apart than passo, its end included and its start not. An
// arc's points lie at whole steps of angle about its centre, so that a path run again over its
// start (an overrun) gives the same chords, which overlap and do not cross.
void PuntiMembro(CEnte* e, double passo, std::vector<CPuntoXYZ>& punti)
{
    const GeometriaEnte& g = e->geometria;
    CPuntoXYZ a, b;
    if (e->Tipo() == ENTE_ARCO && e->PuntoIniziale(a) && e->PuntoFinale(b) && std::fabs(g.raggio) > 1e-9) {
        const double r = std::fabs(g.raggio), giro = 2 * 3.14159265358979323846;
        const double passoAngolo = giro / std::clamp(std::ceil(giro * r / std::max(passo, 1e-6)), 16.0, 16384.0);
        const double a0 = std::atan2(a.y - g.yc, a.x - g.xc);
        double ampiezza = std::fabs(g.lunghezza) / r;
        if (g.raggio < 0) ampiezza = -ampiezza;
        const double a1 = a0 + ampiezza;
        if (ampiezza > 0)
            for (double k = std::floor(a0 / passoAngolo) + 1; k * passoAngolo < a1 - 1e-9; ++k)
                punti.emplace_back(g.xc + r * std::cos(k * passoAngolo), g.yc + r * std::sin(k * passoAngolo));
        else
            for (double k = std::ceil(a0 / passoAngolo) - 1; k * passoAngolo > a1 + 1e-9; --k)
                punti.emplace_back(g.xc + r * std::cos(k * passoAngolo), g.yc + r * std::sin(k * passoAngolo));
        punti.emplace_back(b.x, b.y);
        return;
    }
    const double l = std::fabs(g.lunghezza);
    const int n = std::clamp(static_cast<int>(std::ceil(l / std::max(passo, 1e-6))), 1, 4096);
    for (int k = 1; k <= n; ++k) {
        CPuntoXYZ p;
        if (e->PuntoAParametro(static_cast<double>(k) / n, p)) punti.emplace_back(p.x, p.y);
    }
}

TaglioDisegnato DescriviTaglio(CProfilo& parte, double passo)
{
    TaglioDisegnato t;
    for (INT_PTR j = 0; j < parte.GetSize(); ++j) {
        CEnte* e = parte[j];
        if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
        t.membri.push_back(e);
        t.scatole.push_back(e->Estensione());
    }
    // The ring: up to where the cut comes back to its start (a lead-in's overrun runs on past it).
    CPuntoXYZ inizio;
    if (t.membri.empty() || !t.membri.front()->PuntoIniziale(inizio)) return t;
    std::vector<CPuntoXYZ> punti{CPuntoXYZ(inizio.x, inizio.y)};
    double lunghezza = 0;
    for (INT_PTR j = 0; j < parte.GetSize(); ++j) {
        CEnte* e = parte[j];
        if (t.chiusura >= 0) {
            t.oltre += std::fabs(e->geometria.lunghezza);
            continue;
        }
        if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
        // A cut lengthened past its start runs over it within a member: the ring ends there, and
        // the rest of the member is run on past it.
        CPuntoXYZ fine;
        ElementoGeometrico v1, v2;
        if (lunghezza > 1e-3 && e->PuntoFinale(fine) && fine.DistanzaPiana(inizio) > 1e-3 &&
            std::fabs(DistanzaElementi(ElementoPunto(inizio.x, inizio.y), e->geometria, &v1, &v2, 0, 1e-9)) <= 1e-3) {
            std::shared_ptr<CEnte> parziale(e->Clona());
            if (parziale) {
                // Cut on the member itself, where it passes nearest the start.
                parziale->geometria.Modifica([&](auto& el) { return ImpostaFineElemento(el, v2.xc, v2.yc); });
                parziale->Ricalcola();
                t.oltre = std::max(0.0, std::fabs(e->geometria.lunghezza) - std::fabs(parziale->geometria.lunghezza));
                t.fineAnello = parziale;
                e = parziale.get();
            }
        }
        PuntiMembro(e, passo, punti);
        lunghezza += std::fabs(e->geometria.lunghezza);
        if (lunghezza > 1e-6 && e->PuntoFinale(fine) && fine.DistanzaPiana(inizio) <= 1e-3) {
            punti.pop_back();
            t.anello = std::move(punti);
            t.area = AreaPoligono(t.anello);
            t.lunghezza = lunghezza;
            t.chiusura = j;
        } else if (t.fineAnello) {
            t.fineAnello.reset();
            t.oltre = 0;
        }
    }
    if (std::fabs(t.area) < 1e-9) {
        t.anello.clear();
        t.chiusura = -1;
        t.oltre = 0;
        t.fineAnello.reset();
    }
    // The part's line is the ring: what runs on past it retraces it or lies in the scrap.
    if (t.chiusura >= 0) {
        t.membri.clear();
        t.scatole.clear();
        for (INT_PTR j = 0; j <= t.chiusura; ++j) {
            CEnte* e = t.MembroAnello(parte, j);
            if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
            t.membri.push_back(e);
            t.scatole.push_back(e->Estensione());
        }
    }
    return t;
}

bool DentroAnello(const TaglioDisegnato& t, const CPuntoXYZ& p)
{
    return PuntoInPoligono(t.anello.data(), static_cast<int>(t.anello.size()), p) == -1;
}

// The nearest the drawn cut comes to the element (up to limite: farther members are not measured).
double DistanzaDalTaglio(const TaglioDisegnato& t, const ElementoGeometrico& g, const CQuadrotto& scatola,
                         double limite)
{
    double d = 1e300;
    ElementoGeometrico v1, v2;
    for (size_t i = 0; i < t.membri.size(); ++i) {
        if (t.scatole[i].DistanzaQuadrotto(scatola) > std::min(d, limite)) continue;
        d = std::min(d, std::fabs(DistanzaElementi(g, t.membri[i]->geometria, &v1, &v2, 0, 1e-9)));
    }
    return d;
}

// What no torch of the distance's radius can reach at the ring's point i: a pocket of the ring
// (a traced contour's noise, a corner, however its sides are split) between two points of it
// less than the torch's width apart, seen from the side the torch runs on, lets the torch in no
// deeper than the sag of its circle across the pocket's mouth; what lies deeper below the
// mouth is left.
double LasciatoNellaTasca(const TaglioDisegnato& t, size_t i, double distanza)
{
    const double d = std::fabs(distanza);
    const size_t n = t.anello.size();
    constexpr size_t vicini = 8;
    if (n < 3) return 0;
    const CPuntoXYZ& p = t.anello[i];
    double lasciato = 0;
    for (size_t a = 1; a <= vicini && a < n; ++a) {
        const CPuntoXYZ& pa = t.anello[(i + n - a) % n];
        if (std::hypot(pa.x - p.x, pa.y - p.y) > 2 * d) break;
        for (size_t b = 1; b <= vicini && a + b < n; ++b) {
            const CPuntoXYZ& pb = t.anello[(i + b) % n];
            const double c = std::hypot(pb.x - pa.x, pb.y - pa.y);
            if (c > 2 * d) break;
            if (c < 1e-12) continue;
            // Below the mouth on the part's side: the right of the ring's way when the torch runs left.
            const double lato = ((pb.x - pa.x) * (p.y - pa.y) - (pb.y - pa.y) * (p.x - pa.x)) / c;
            const double profondita = distanza > 0 ? -lato : lato;
            lasciato = std::max(lasciato, profondita - (d - std::sqrt(d * d - c * c / 4)));
        }
    }
    return lasciato;
}

// How an offset path cuts the drawn cut.
enum class EsitoPercorso {
    NonTaglia,
    Taglia,
    // Round the ring, but kept off some of it by the kerf (a notch narrower than the cut): what the
    // torch can cut of an outline.
    Limitato,
};

// Whether the offset path cuts the drawn cut at the distance: it comes no nearer the drawn line
// than the distance, it does not cross itself, it lies on the side the distance gives (inside the
// ring or round it, winding the same way), and it reaches the whole drawn ring but for what a
// torch of that size leaves in corners (less than the part's tolerance of the ring's length).
// Where it runs round the ring and leaves more, Limitato, and lasciato is where it leaves most.
EsitoPercorso PercorsoTaglia(const TaglioDisegnato& t, CProfilo& percorso, double distanza,
                             CPuntoXYZ* lasciatoDove = nullptr)
{
    const EsitoPercorso NonTaglia = EsitoPercorso::NonTaglia;
    const double d = std::fabs(distanza), margine = 0.01;
    const double passo = std::clamp(d / 4, 0.01, 1.0);
    std::vector<CPuntoXYZ> punti;
    CPuntoXYZ inizio;
    if (!percorso.PuntoIniziale(inizio)) return NonTaglia;
    punti.emplace_back(inizio.x, inizio.y);
    for (INT_PTR j = 0; j < percorso.GetSize(); ++j) {
        CEnte* e = percorso[j];
        if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
        e->Ricalcola();
        if (DistanzaDalTaglio(t, e->geometria, e->Estensione(), d) < d - margine) return NonTaglia;
        const size_t prima = punti.size();
        PuntiMembro(e, passo, punti);
        // A path run on past its start passes it inside a member, between two of its points,
        // where the first chord leaves from it: run on less than a chord, its last chord crosses
        // the first by a hair. The start is a point of it too.
        ElementoGeometrico v1, v2;
        if (j > 0 && punti.size() > prima &&
            std::fabs(DistanzaElementi(ElementoPunto(inizio.x, inizio.y), e->geometria, &v1, &v2, 0, 1e-9)) <= 1e-6) {
            size_t dopo = 0;
            double giro = 1e300;
            for (size_t i = prima - 1; i + 1 < punti.size(); ++i) {
                const double g = punti[i].DistanzaPiana(inizio) + inizio.DistanzaPiana(punti[i + 1]) -
                                 punti[i].DistanzaPiana(punti[i + 1]);
                if (g < giro) giro = g, dopo = i + 1;
            }
            if (dopo > 0 && punti[dopo - 1].DistanzaPiana(inizio) > 1e-9 && punti[dopo].DistanzaPiana(inizio) > 1e-9)
                punti.insert(punti.begin() + static_cast<std::ptrdiff_t>(dopo), CPuntoXYZ(inizio.x, inizio.y));
        }
    }
    // Crossings found by a sweep over the pieces' boxes along x.
    std::vector<size_t> ordine(punti.size() > 1 ? punti.size() - 1 : 0);
    for (size_t i = 0; i < ordine.size(); ++i) ordine[i] = i;
    auto xMin = [&](size_t i) { return std::min(punti[i].x, punti[i + 1].x); };
    auto xMax = [&](size_t i) { return std::max(punti[i].x, punti[i + 1].x); };
    std::sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return xMin(a) < xMin(b); });
    for (size_t a = 0; a < ordine.size(); ++a) {
        const size_t i = ordine[a];
        const double y0 = std::min(punti[i].y, punti[i + 1].y), y1 = std::max(punti[i].y, punti[i + 1].y);
        for (size_t b = a + 1; b < ordine.size() && xMin(ordine[b]) <= xMax(i); ++b) {
            const size_t j = ordine[b];
            if (j + 1 == i || i + 1 == j || std::max(punti[j].y, punti[j + 1].y) < y0 ||
                std::min(punti[j].y, punti[j + 1].y) > y1)
                continue;
            if (SegmentiSiIncrociano(punti[i], punti[i + 1], punti[j], punti[j + 1])) return NonTaglia;
        }
    }
    if (t.anello.empty()) return EsitoPercorso::Taglia;
    // Positive distances go left: inside a counter-clockwise ring.
    const bool dentro = (distanza > 0) == (t.area > 0);
    for (size_t i = 0; i < punti.size(); i += std::max<size_t>(1, punti.size() / 16))
        if (DentroAnello(t, punti[i]) != dentro) return NonTaglia;
    const double area = AreaPoligono(punti);
    if ((area > 0) != (t.area > 0) || (std::fabs(area) < std::fabs(t.area)) != dentro) return NonTaglia;
    // What the torch leaves of the drawn ring, as depth times length, beyond what it leaves in each
    // corner of the scrap it turns in (at u from the corner, hypot(d, g - u) - d, where g is how far
    // along each leg the torch leaves it): less than the part's tolerance of the ring's length.
    struct Angolo
    {
        CPuntoXYZ vertice;
        double gamba;
    };
    std::vector<Angolo> angoli;
    for (size_t i = 0; i < t.membri.size(); ++i) {
        CEnte* a = t.membri[i];
        CEnte* b = t.membri[(i + 1) % t.membri.size()];
        CPuntoXYZ a0, a1, b0, b1;
        if (!a->PuntoAParametro(0.999, a0) || !a->PuntoFinale(a1) || !b->PuntoIniziale(b0) ||
            !b->PuntoAParametro(0.001, b1))
            continue;
        const double ux = a1.x - a0.x, uy = a1.y - a0.y, vx = b1.x - b0.x, vy = b1.y - b0.y;
        const double giro = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        // A turn towards the path's side is a corner of the scrap the torch cannot fill.
        if ((giro > 0) != (distanza > 0)) continue;
        const double gamba = std::min({d * std::tan(std::min(std::fabs(giro), 3.0) / 2),
                                       std::fabs(a->geometria.lunghezza), std::fabs(b->geometria.lunghezza)});
        if (gamba > 0.01 * d) angoli.push_back({a1, gamba});
    }
    // Filed by place: a ring of many corners is not scanned whole at each of its points.
    double gambaMassima = 0;
    for (const Angolo& a : angoli) gambaMassima = std::max(gambaMassima, a.gamba);
    CGrigliaPunti griglia(std::max(gambaMassima, 1e-9));
    for (size_t k = 0; k < angoli.size(); ++k)
        griglia.Aggiungi(angoli[k].vertice.x, angoli[k].vertice.y, static_cast<int>(k));
    double resto = 0, mancaMassimo = 0;
    INT_PTR ultimo = 0;
    const double limite = 0.02 * t.lunghezza;
    for (size_t i = 0; i < t.anello.size(); ++i) {
        const double x = t.anello[i].x, y = t.anello[i].y;
        const CPuntoXYZ& precedente = t.anello[(i + t.anello.size() - 1) % t.anello.size()];
        const double xp = precedente.x, yp = precedente.y;
        double vicino = 1e300;
        ElementoGeometrico v1, v2;
        const ElementoGeometrico p = ElementoPunto(x, y);
        // From the member nearest the last point on: the next one is near it.
        for (INT_PTR k = 0; k < percorso.GetSize() && vicino > d; ++k) {
            const INT_PTR j = (ultimo + k) % percorso.GetSize();
            CEnte* e = percorso[j];
            if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
            const double dj = std::fabs(DistanzaElementi(p, e->geometria, &v1, &v2, 0, 1e-9));
            if (dj < vicino) {
                vicino = dj;
                ultimo = j;
            }
        }
        double lasciato = 0;
        if (!angoli.empty())
            griglia.Cerca(x, y, gambaMassima, [&](int k) {
                const Angolo& a = angoli[static_cast<size_t>(k)];
                const double u = std::hypot(x - a.vertice.x, y - a.vertice.y);
                if (u < a.gamba) lasciato = std::max(lasciato, std::hypot(d, a.gamba - u) - d);
            });
        if (vicino - d - lasciato - margine > 0) lasciato = std::max(lasciato, LasciatoNellaTasca(t, i, distanza));
        const double manca = vicino - d - lasciato - margine;
        resto += std::max(0.0, manca) * std::hypot(x - xp, y - yp);
        if (manca > mancaMassimo) {
            mancaMassimo = manca;
            if (lasciatoDove) *lasciatoDove = t.anello[i];
        }
        // Inside the ring the kerf leaves the hole uncut: that is no path for it.
        if (resto > limite && dentro) return NonTaglia;
    }
    return resto > limite ? EsitoPercorso::Limitato : EsitoPercorso::Taglia;
}

// Whether b runs on from a's end along a's own line or circle, the same way.
bool ProsegueMembro(CEnte* a, CEnte* b)
{
    CPuntoXYZ a0, a1, b0, b1;
    if (!a || !b || a->Tipo() != b->Tipo() || !Estremi(a, a0, a1) || !Estremi(b, b0, b1) ||
        a1.DistanzaPiana(b0) > 1e-6)
        return false;
    const GeometriaEnte& ga = a->geometria;
    const GeometriaEnte& gb = b->geometria;
    if (a->Tipo() == ENTE_ARCO)
        return std::hypot(ga.xc - gb.xc, ga.yc - gb.yc) < 1e-6 && std::fabs(ga.raggio - gb.raggio) < 1e-6;
    const double ux = a1.x - a0.x, uy = a1.y - a0.y, vx = b1.x - b0.x, vy = b1.y - b0.y;
    const double la = std::hypot(ux, uy), lb = std::hypot(vx, vy);
    return la > 1e-9 && lb > 1e-9 && std::fabs(ux * vy - uy * vx) < 1e-9 * la * lb && ux * vx + uy * vy > 0;
}

// The offset path of a cut that closes on its start: the ring's own offset, its loops cut by
// winding, run again from its start for as long as the drawn cut runs on past its start. Offset
// as one open path instead, a cut started on a corner crosses itself there, and cutting that loop
// leaves a path that starts on the drawn line or is the overrun alone.
CProfilo* OffsetAnello(CProfilo& parte, const TaglioDisegnato& t, double distanza, double tolleranza,
                       const MitraAmmessa& mitra)
{
    CProfilo anello;
    for (INT_PTR j = 0; j <= t.chiusura; ++j) anello.Add(t.MembroAnello(parte, j));
    anello.Ricalcola(tolleranza);
    CProfilo* r = anello.Offset(distanza, 0, true, false, false, mitra);
    anello.RemoveAll();
    if (!r) return nullptr;
    double resto = t.oltre;
    const INT_PTR n = r->GetSize();
    for (INT_PTR j = 0; j < n && resto > 1e-9; ++j) {
        CEnte* e = r->GetAt(j);
        if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
        e->Ricalcola();
        const double l = std::fabs(e->geometria.lunghezza);
        CEnte* c = e->Clona();
        if (!c) break;
        CPuntoXYZ p;
        if (l > resto && c->PuntoAParametro(resto / l, p)) {
            // The path ends across from where the drawn cut ends (a length run along a circle of
            // another radius would not).
            ElementoGeometrico v1, v2;
            CPuntoXYZ fineDisegnata;
            if (t.fineAnello && parte.PuntoFinale(fineDisegnata) &&
                std::fabs(std::fabs(DistanzaElementi(ElementoPunto(fineDisegnata.x, fineDisegnata.y), e->geometria,
                                                     &v1, &v2, 0, 1e-9)) - std::fabs(distanza)) < 1e-3)
                p = CPuntoXYZ(v2.xc, v2.yc);
            c->geometria.Modifica([&](auto& el) { return ImpostaFineElemento(el, p.x, p.y); });
            c->Ricalcola();
        }
        resto -= l;
        // The drawn member ran on past the start: its path does too, in one piece.
        CEnte* ultimo = r->GetSize() > 0 ? r->GetAt(r->GetSize() - 1) : nullptr;
        if (j == 0 && t.fineAnello && ProsegueMembro(ultimo, c)) {
            CPuntoXYZ fine;
            c->PuntoFinale(fine);
            delete c;
            ultimo->geometria.Modifica([&](auto& el) { return ImpostaFineElemento(el, fine.x, fine.y); });
            ultimo->Ricalcola();
            continue;
        }
        r->Add(c);
    }
    return r;
}

// A line of no length at the point, in the member's place and with its looks and attributes: a
// lead member cut away, so that the piece keeps its count of lead members.
CEnte* SenzaLunghezza(CEnte* membro, const CPuntoXYZ& p)
{
    auto* s = new CSegmento(p, p);
    s->CopiaAttributi(membro);
    s->CopiaTabellaAttributi(membro, false);
    delete membro;
    return s;
}

// How far a point lies from the part's line (up to the limit given: farther is not measured).
using DistanzaDallaParte = std::function<double(double x, double y, double limite)>;

// A lead-in that leaves the scrap as soon as it leaves the path (an arc wider than the path it is
// tangent to) made straight: from the path's start away from the drawn cut, as long as it was and
// as far as the scrap goes, to the farthest point where it may pierce. False when there is none.
bool AttaccoDirittoNelloScarto(std::vector<CEnte*>& entrata, const TaglioDisegnato& t, double d, double margine,
                               double foratura, double passo, const DistanzaDallaParte& liberoDa)
{
    CPuntoXYZ s;
    if (!entrata.back()->PuntoFinale(s)) return false;
    // Away from the nearest point of the drawn cut.
    double vicino = 1e300, qx = 0, qy = 0, lunghezza = 0;
    ElementoGeometrico v1, v2;
    for (CEnte* m : t.membri) {
        const double dm = std::fabs(DistanzaElementi(ElementoPunto(s.x, s.y), m->geometria, &v1, &v2, 0, 1e-9));
        if (dm < vicino) {
            vicino = dm;
            qx = v2.xc;
            qy = v2.yc;
        }
    }
    for (CEnte* e : entrata) lunghezza += std::fabs(e->geometria.lunghezza);
    const double l = std::hypot(s.x - qx, s.y - qy);
    if (!(l > 1e-9) || vicino > 1e299) return false;
    const double nx = (s.x - qx) / l, ny = (s.y - qy) / l;
    const int n = std::clamp(static_cast<int>(std::ceil(lunghezza / passo)), 1, 4096);
    bool trovato = false;
    CPuntoXYZ foro;
    // Away from the nearest wall first; where another wall as near keeps the pierce within the
    // kerf (a path started in a corner), turned step by step towards the open scrap.
    for (int giro = 0; giro <= 12 && !trovato; ++giro) {
        const double angolo = (giro % 2 ? 1 : -1) * ((giro + 1) / 2) * 3.14159265358979323846 / 12;
        const double ux = nx * std::cos(angolo) - ny * std::sin(angolo), uy = nx * std::sin(angolo) + ny * std::cos(angolo);
        for (int k = 1; k <= n; ++k) {
            const CPuntoXYZ p(s.x + ux * lunghezza * k / n, s.y + uy * lunghezza * k / n);
            const double libero = liberoDa(p.x, p.y, d + foratura);
            if (libero < d - margine) break;
            if (libero >= d + foratura) {
                foro = p;
                trovato = true;
            }
        }
    }
    if (!trovato) return false;
    for (size_t j = 0; j + 1 < entrata.size(); ++j) entrata[j] = SenzaLunghezza(entrata[j], foro);
    auto* dritto = new CSegmento(foro, s);
    dritto->CopiaAttributi(entrata.back());
    dritto->CopiaTabellaAttributi(entrata.back(), false);
    delete entrata.back();
    entrata.back() = dritto;
    return true;
}

// Leads moved with the offset path must lie in the scrap it leaves: no nearer the drawn cut than
// the distance. The lead-in keeps what runs back from the path within that scrap, and starts at
// the farthest point of it where the pierce's crater, wider than the kerf, spares the part; the
// lead-out ends where it would leave it. False when no point is left to pierce from.
bool AttacchiNelloScarto(std::vector<CEnte*>& entrata, std::vector<CEnte*>& uscita, const TaglioDisegnato& t,
                         double distanza, const DistanzaDallaParte& liberoDa)
{
    const double d = std::fabs(distanza), margine = 0.01, foratura = 0.05;
    const double passo = std::clamp(d / 8, 0.005, 0.25);
    auto punti = [&](CEnte* e) {
        e->Ricalcola();
        return std::clamp(static_cast<int>(std::ceil(std::fabs(e->geometria.lunghezza) / passo)), 1, 4096);
    };
    if (!entrata.empty()) {
        INT_PTR membro = -1;
        double dove = 0;
        CPuntoXYZ foro;
        bool fuori = false;
        for (INT_PTR j = static_cast<INT_PTR>(entrata.size()) - 1; j >= 0 && !fuori; --j) {
            CEnte* e = entrata[static_cast<size_t>(j)];
            if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
            const int n = punti(e);
            for (int k = n; k >= 0; --k) {
                CPuntoXYZ p;
                if (!e->PuntoAParametro(static_cast<double>(k) / n, p)) continue;
                const double libero = liberoDa(p.x, p.y, d + foratura);
                if (libero < d - margine) {
                    fuori = true;
                    break;
                }
                if (libero >= d + foratura) {
                    membro = j;
                    dove = static_cast<double>(k) / n;
                    foro = p;
                }
            }
        }
        if (membro < 0) {
            if (!AttaccoDirittoNelloScarto(entrata, t, d, margine, foratura, passo, liberoDa)) return false;
        } else if (membro > 0 || dove > 0) {
            for (INT_PTR j = 0; j < membro; ++j)
                entrata[static_cast<size_t>(j)] = SenzaLunghezza(entrata[static_cast<size_t>(j)], foro);
            CEnte*& e = entrata[static_cast<size_t>(membro)];
            CPuntoXYZ fine;
            e->PuntoFinale(fine);
            if (fine.DistanzaPiana(foro) < 1e-4) e = SenzaLunghezza(e, foro);
            else {
                e->geometria.Modifica([&](auto& el) { return ImpostaInizioElemento(el, foro.x, foro.y); });
                e->Ricalcola();
            }
        }
    }
    for (size_t j = 0; j < uscita.size(); ++j) {
        CEnte* e = uscita[j];
        if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
        const int n = punti(e);
        CPuntoXYZ ultimo;
        if (!e->PuntoIniziale(ultimo)) continue;
        for (int k = 1; k <= n; ++k) {
            CPuntoXYZ p;
            if (!e->PuntoAParametro(static_cast<double>(k) / n, p)) continue;
            if (liberoDa(p.x, p.y, d) >= d - margine) {
                ultimo = p;
                continue;
            }
            // Out of the scrap here: the lead-out ends at the last point inside it.
            CPuntoXYZ inizio;
            e->PuntoIniziale(inizio);
            if (inizio.DistanzaPiana(ultimo) < 1e-4) uscita[j] = SenzaLunghezza(e, ultimo);
            else {
                e->geometria.Modifica([&](auto& el) { return ImpostaFineElemento(el, ultimo.x, ultimo.y); });
                e->Ricalcola();
            }
            for (size_t i = j + 1; i < uscita.size(); ++i) uscita[i] = SenzaLunghezza(uscita[i], ultimo);
            return true;
        }
    }
    return true;
}

// The first arc from the member on that would be written off its circle: not starting where the
// member before it ended (its record starts there) or not ending on it; -1 when none.
INT_PTR ArcoFuoriCerchio(CProfilo* pezzo, INT_PTR da)
{
    CPuntoXYZ ultimo;
    bool conUltimo = false;
    for (INT_PTR j = da; j < pezzo->GetSize(); ++j) {
        CEnte* e = pezzo->GetAt(j);
        CPuntoXYZ a, b;
        if (!Estremi(e, a, b)) continue;
        if (e->Tipo() == ENTE_ARCO) {
            const GeometriaEnte& g = e->geometria;
            const double r = std::fabs(g.raggio), tolleranza = 1e-3;
            const CPuntoXYZ& s = conUltimo ? ultimo : a;
            if (!(std::fabs(std::hypot(s.x - g.xc, s.y - g.yc) - r) <= tolleranza &&
                  std::fabs(std::hypot(b.x - g.xc, b.y - g.yc) - r) <= tolleranza))
                return j;
        }
        ultimo = b;
        conUltimo = true;
    }
    return -1;
}

} // namespace

namespace {

// The members shown highlighted over the drawing, on copies, while a message is up.
void EvidenziaProfili(CVantrelDoc* documento, const std::vector<CEnte*>& membri)
{
    if (!documento) return;
    for (CEnte* e : membri) {
        CEnte* copia = e && !e->Cancellato() ? e->Clona() : nullptr;
        if (!copia) continue;
        // Marked, so that the next run takes its own run's away.
        copia->geometria.flag = static_cast<int>((static_cast<unsigned>(copia->geometria.flag) & 0x0FFFFFFFu) |
                                                 MARCATORE_NON_TAGLIATO);
        if (documento->AggiungiProvvisorio(copia, nullptr)) copia->Evidenzia(true);
    }
    // Seen over the drawing while the message is up.
    documento->UpdateAllViews(nullptr);
}

} // namespace

bool SegnalaProfiliNonTagliati(CVantrelDoc* documento, const std::vector<CEnte*>& membri, const CString& motivo,
                               int quanti)
{
    EvidenziaProfili(documento, membri);
    CString testo;
    testo.Format("%s\n\n%s", motivo.GetString(),
                 TraduciTesto(quanti == 1 ? "Il profilo evidenziato non sar{a} tagliato."
                                          : "I profili evidenziati non saranno tagliati.")
                     .GetString());
    CRapidiAutomatici::AvanzamentoDaParte domanda(documento);
    return AfxMessageBox(testo, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL;
}

CRapidiAutomatici::AvanzamentoDaParte::AvanzamentoDaParte(CVantrelDoc* documento)
    : DaParte(documento ? &documento->avanzamento : nullptr)
{
}

// The writer's state over one call: the roles' colours, what is being cut and what waits to be
// written.
struct CRapidiAutomatici::TorceMembro
{
    int torce = 0, maschera = 0;
    double passo1 = 0, passo2 = 0;
};

CRapidiAutomatici::TorceMembro CRapidiAutomatici::LeggiTorce(CEnte* e)
{
    TorceMembro t;
    if (!HaIntero(e, -10, &t.torce)) t.torce = 0;
    t.maschera = IntOppure(e, -11, 0);
    t.passo1 = RealeOppure(e, -12, 0);
    t.passo2 = RealeOppure(e, -13, 0);
    return t;
}

struct CRapidiAutomatici::ScritturaProfili
{
    CScrittoreTesto* file = nullptr;
    CVantrelDoc* documento = nullptr;
    bool icone = false;
    int entrata = 0, uscita = 0, rapido = 0, marcatura = 0;
    // The drawing's contours, indexed the first time a profile's side has to be read from them.
    std::unique_ptr<CIndiceContorni> contorni;
    // Whether each piece is the first of its profile.
    std::vector<char> inizioProfilo;
    int stato = 0;
    bool taglioAttivo = false, primoRapido = false, cuttingPendente = true, drawPendente = false;
    CString ultimoCianfrino;
    std::vector<const RigaCianfrino*> passi;
    int modoConnessione = 0;
    double raggioConnessione = 0;
    double correzioneAngolo = 0, offsetCianfrino = 0, definizione = 0;
    bool cianfrinoAttivo = false;
    // The rapid to a piece's start waits for its first element: a piece offset by the kerf or a
    // bevel starts where its offset path does, not where it was drawn.
    bool rapidoPendente = false;

    // The parts the drawing gives, read the first time a piece is checked against them.
    std::unique_ptr<CMaterialePezzi> materiale;
    // The closed cuts written so far: nothing is cut inside one after it. The run's, when it
    // keeps them over its turns (an icon pass writes the same cuts again and keeps its own).
    CTagliChiusi tagliChiusiPropri;
    CTagliChiusi* tagliChiusi = &tagliChiusiPropri;

    CIndiceContorni& Contorni()
    {
        if (!contorni) contorni = std::make_unique<CIndiceContorni>(*documento, ContornoTaglio);
        return *contorni;
    }
    CMaterialePezzi& Materiale(double tolleranza)
    {
        if (!materiale) materiale = std::make_unique<CMaterialePezzi>(MembriContorniTaglio(*documento), tolleranza);
        return *materiale;
    }
};

bool CRapidiAutomatici::ScriviCLFProfili(CScrittoreTesto* file, CVantrelDoc* documento, bool icone)
{
    if (!file || !documento) return false;
    offsetAttivo = false;
    ScritturaProfili s;
    s.file = file;
    s.documento = documento;
    s.icone = icone;
    if (!icone && tagliChiusiRun) s.tagliChiusi = tagliChiusiRun;
    const int* ruoli = Visualizzazione().indiciAttacchi;
    s.entrata = ruoli[RUOLO_ENTRATA];
    s.uscita = ruoli[RUOLO_USCITA];
    s.rapido = ruoli[RUOLO_RAPIDO];
    s.marcatura = ruoli[RUOLO_MARCATURA];

    DividiProfiliInPezzi(s);
    CaricaCianfriniNominati();
    if (profili.GetSize() > 0 && !icone && chiediKerfAncora && !ChiediKerfScrittura(documento)) return false;

    for (INT_PTR k = 0; k < profili.GetSize(); ++k)
        if (!ScriviPezzo(s, k)) return false;
    FineTaglio(s);
    ScriviFineMacro(file);
    return !file->Fallito();
}

// Split by marks, on copies: the drawing's entities are never touched. The first piece of each
// profile is remembered, so that the torch never cuts from one profile into the next.
void CRapidiAutomatici::DividiProfiliInPezzi(ScritturaProfili& s)
{
    CArrayProfili pezzi;
    const std::unordered_set<const CEnte*> senzaUscita(finiSenzaUscita.begin(), finiSenzaUscita.end());
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo copia;
        for (INT_PTR m = 0; m < profili[i]->GetSize(); ++m) {
            CEnte* c = profili[i]->GetAt(m)->Clona();
            if (!c) continue;
            // The cut that closes on its lead-in without a lead-out ends with one of length 0.
            if (senzaUscita.count(profili[i]->GetAt(m))) c->ImpostaAttributoIntero(-16, 0);
            copia.Add(c);
        }
        int ultimoLato = 0;
        bool latoLetto = false;
        for (INT_PTR m = 0; m < copia.GetSize(); ++m) {
            CEnte* e = copia[m];
            int gruppo = 0;
            const bool conGruppo = HaIntero(e, -57, &gruppo);
            int v = 0;
            if (HaIntero(e, -14, &v)) {
                ultimoLato = v;
                latoLetto = true;
            } else if (!conGruppo && m > 0 && HaIntero(copia[m - 1], -57) && latoLetto) {
                e->ImpostaAttributoIntero(-14, ultimoLato);
            }
            bool esplicito = false;
            const int c = ColoreMembroCLF(e, &esplicito);
            e->marca = std::abs(gruppo);
            if (c == s.rapido) e->marca = MARCA_RAPIDO;
            else if (c == s.marcatura) {
                if (m == 0) e->marca = MARCA_MARCATURA;
                else {
                    CPuntoXYZ a, b, fine;
                    const bool staccati = !copia[m - 1]->PuntoFinale(fine) || !Estremi(e, a, b) ||
                                          std::hypot(a.x - fine.x, a.y - fine.y) > tolleranza;
                    e->marca = copia[m - 1]->marca + (staccati ? 1 : 0);
                }
            }
        }
        copia.Chiuso = false;
        const INT_PTR prima = pezzi.GetSize();
        copia.DividiPerMarca(pezzi, false);
        for (INT_PTR k = prima; k < pezzi.GetSize(); ++k) s.inizioProfilo.push_back(k == prima ? 1 : 0);
        copia.EliminaEnti();
    }
    EliminaProfili();
    for (INT_PTR k = 0; k < pezzi.GetSize(); ++k) profili.Add(pezzi[k]);
    profiliPropri = true;
}

// A bevel named anywhere loads the table; its kerf then comes from the table alone.
void CRapidiAutomatici::CaricaCianfriniNominati()
{
    for (INT_PTR k = 0; k < profili.GetSize() && !tabellaCianfrini; ++k) {
        CString chiave;
        CEnte* primo = profili[k]->PrimoEnte();
        if (primo && primo->LeggiAttributoStringa(-60, chiave) >= 0 && !chiave.IsEmpty()) {
            tabellaCianfrini = new CTabellaCianfrini;
            tabellaCianfrini->LeggiTabellaCianfrini(0);
            chiediKerfAncora = false;
            kerf = 0;
        }
    }
}

// The kerf of the run, asked once; false when the user cancels.
bool CRapidiAutomatici::ChiediKerfScrittura(CVantrelDoc* documento)
{
    double valore = kerf;
    bool ok;
    AvanzamentoDaParte domanda(documento);
    if (chiediKerf) ok = chiediKerf(valore);
    else {
        CString etichetta;
        etichetta.Format("%s %s", TraduciTesto("Kerf").GetString(), TraduciTesto("Raggio").GetString());
        CDescrizioneValore dialogo;
        ok = dialogo.ChiediReale(etichetta, 0, &valore, "Scrittura CLF");
    }
    if (!ok) return false;
    kerf = valore;
    chiediKerfAncora = false;
    return true;
}

void CRapidiAutomatici::ScriviRapidoPendente(ScritturaProfili& s, const CPuntoXYZ& verso)
{
    if (!s.rapidoPendente) return;
    ScriviRapido(s.file, verso.x, verso.y);
    s.rapidoPendente = false;
}

void CRapidiAutomatici::FineTaglio(ScritturaProfili& s)
{
    if (!s.taglioAttivo) return;
    if (s.stato == 4) ScriviFineDefinizione(s.file);
    else {
        ScriviFineLavorazione(s.file);
        s.correzioneAngolo = 0;
        s.offsetCianfrino = 0;
        s.cianfrinoAttivo = false;
    }
    s.taglioAttivo = false;
}

// The piece named where it starts, highlighted, and left out: never written on its drawn line as
// if compensated, nor wider than drawn. False when the user stops.
bool CRapidiAutomatici::PezzoNonTagliato(CVantrelDoc* documento, CProfilo* pezzo, const CPuntoXYZ& punto,
                                         const CString& motivo)
{
    CString testo;
    testo.Format("%s (X %s Y %s)", motivo.GetString(), FormattaNumeroDecimali(punto.x, 3, true, false).GetString(),
                 FormattaNumeroDecimali(punto.y, 3, true, false).GetString());
    const std::vector<CEnte*> membri(pezzo->GetData(), pezzo->GetData() + pezzo->GetSize());
    return SegnalaProfiliNonTagliati(documentoVisualizzazione ? documentoVisualizzazione : documento, membri, testo, 1);
}

// One piece: its rapid, then member by member. False when the user stops the run.
bool CRapidiAutomatici::ScriviPezzo(ScritturaProfili& s, INT_PTR k)
{
    CProfilo* pezzo = profili[k];
    if (pezzo->GetSize() == 0) return true;
    s.correzioneAngolo = 0;
    // A drawn arc off its circle is never written (the machine would refuse the program).
    if (ArcoFuoriCerchio(pezzo, 0) >= 0) {
        CPuntoXYZ a, b;
        Estremi(pezzo->PrimoEnte(), a, b);
        return PezzoNonTagliato(s.documento, pezzo, a,
                                TraduciTesto("Un arco di questo profilo non ha gli estremi sul suo cerchio."));
    }

    // A piece that starts away from where the last one ended is reached by a rapid, whatever the
    // drawing holds between them.
    {
        CPuntoXYZ a, b;
        CEnte* primo = pezzo->PrimoEnte();
        bool esplicito = false;
        const bool perRapido = ColoreMembroCLF(primo, &esplicito) == s.rapido;
        if (s.primoRapido && !perRapido && Estremi(primo, a, b) &&
            (s.inizioProfilo[static_cast<size_t>(k)] ||
             std::hypot(a.x - ultimoX, a.y - ultimoY) > std::max(tolleranza, 1e-6))) {
            if (s.taglioAttivo) {
                FineTaglio(s);
                s.rapidoPendente = true;
                s.stato = 3;
            } else if (std::hypot(a.x - ultimoX, a.y - ultimoY) > std::max(tolleranza, 1e-6)) {
                s.rapidoPendente = true;
                s.stato = 3;
            }
        }
    }

    if (tabellaCianfrini && pezzo->GetSize() == 1) {
        CEnte* e = pezzo->PrimoEnte();
        bool esplicito = false;
        if (ColoreMembroCLF(e, &esplicito) == s.rapido) {
            FineTaglio(s);
            s.primoRapido = false;
            s.rapidoPendente = false;
            return true;
        }
        int gruppo = 0;
        // A mark that is not cut: a rapid waiting goes on to the next piece's start.
        if (HaIntero(e, -57, &gruppo) && gruppo != 0) {
            s.modoConnessione = gruppo;
            if (gruppo == 1 || gruppo == -1) s.raggioConnessione = e->geometria.raggio;
            return true;
        }
    }

    for (INT_PTR m = 0; m < pezzo->GetSize(); ++m) {
        const EsitoMembro esito = ScriviMembro(s, pezzo, m);
        if (esito == EsitoMembro::Interrotto) return false;
        if (esito == EsitoMembro::FinePezzo) break;
    }
    return true;
}

// One member of a piece: its role, the records it opens or closes, then its geometry.
CRapidiAutomatici::EsitoMembro CRapidiAutomatici::ScriviMembro(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m)
{
    CEnte* e = pezzo->GetAt(m);
    CPuntoXYZ inizio, fine;
    if (!Estremi(e, inizio, fine)) return EsitoMembro::Scritto;

    // Bevel lookup, once per bevel name.
    CString nomeCianfrino;
    if (tabellaCianfrini && e->LeggiAttributoStringa(-60, nomeCianfrino) >= 0 && !nomeCianfrino.IsEmpty() &&
        nomeCianfrino != s.ultimoCianfrino && s.documento->spessoreMateriale > 0.0002) {
        s.ultimoCianfrino = nomeCianfrino;
        if (!CercaPassiCianfrino(nomeCianfrino, s.documento->spessoreMateriale, s.passi))
            return EsitoMembro::Interrotto;
    }

    bool esplicito = false;
    int c = ColoreMembroCLF(e, &esplicito);
    int tipoAttacco = esplicito ? 1 : 0;
    double lunghezzaAttacco = 0;
    bool uscitaPendente = false;
    int valoreUscita = 0;
    if (c != s.marcatura) {
        if (HaIntero(e, -15)) {
            c = s.entrata;
            tipoAttacco = IntOppure(e, -18, tipoAttacco);
            lunghezzaAttacco = RealeOppure(e, -19, 0);
        } else if (HaIntero(e, -16, &valoreUscita)) {
            uscitaPendente = true;
            if (valoreUscita > 0) c = s.uscita;
        } else if (c == s.entrata) {
            // Drawn by hand in the lead-in colour: a lead-in all the same, its side written.
            tipoAttacco = 1;
        }
    }
    const int gruppo = IntOppure(e, -57, 0);
    const bool apreDefinizione =
        c != s.marcatura && (c == s.entrata || (m == 0 && c != s.rapido && gruppo == 0 && HaIntero(e, -14))) &&
        s.stato != 1;
    if (!apreDefinizione) ScriviRapidoPendente(s, inizio);

    if (c == s.marcatura) {
        if (s.stato != 4) {
            s.stato = 4;
            s.taglioAttivo = true;
            // The start away in either direction needs the move.
            if (!s.primoRapido && (std::fabs(inizio.x - ultimoX) > 0.1 || std::fabs(inizio.y - ultimoY) > 0.001)) {
                ScriviRapido(s.file, inizio.x, inizio.y);
                s.primoRapido = true;
            }
            ScriviInizioTracciatura(s.file, s.drawPendente);
            s.drawPendente = false;
            s.cuttingPendente = true;
        }
    } else if (c == s.entrata || (m == 0 && c != s.rapido && gruppo == 0 && HaIntero(e, -14))) {
        s.drawPendente = true;
        if (s.stato != 1) {
            const EsitoMembro esito = ApriDefinizione(s, pezzo, m, c, tipoAttacco, lunghezzaAttacco);
            if (esito != EsitoMembro::Geometria) return esito;
            e = pezzo->GetAt(m);
        }
    } else if (c == s.uscita) {
        if (s.stato != 2) {
            s.stato = 2;
            int n = 0;
            for (INT_PTR j = m; j < pezzo->GetSize(); ++j) {
                bool x = false;
                CEnte* f = pezzo->GetAt(j);
                int v = 0;
                const bool uscitaJ = ColoreMembroCLF(f, &x) == s.uscita || (HaIntero(f, -16, &v) && v > 0);
                if (!uscitaJ) break;
                ++n;
            }
            ScriviAttaccoUscita(s.file, n);
        }
    } else if (c == s.rapido) {
        FineTaglio(s);
        ScriviRapido(s.file, fine.x, fine.y);
        s.stato = 3;
        return EsitoMembro::Scritto;
    } else {
        s.stato = 0;
    }

    ScriviGeometriaMembro(s, e, c, gruppo);
    if (uscitaPendente && valoreUscita <= 0 && s.stato != 2) {
        ScriviAttaccoUscita(s.file, 0);
        s.stato = 2;
    }
    int rotazione = 0;
    if (HaIntero(e, -63, &rotazione)) s.file->Scrivi("50,ROTATION,%i\n", rotazione);
    return EsitoMembro::Scritto;
}

// The element's own record: its cut value, its colour codes (a lead-out's its own).
void CRapidiAutomatici::ScriviGeometriaMembro(ScritturaProfili& s, CEnte* e, int c, int gruppo)
{
    double valore = 0;
    if (e->LeggiAttributoReale(-59, valore) < 0) {
        valore = s.stato == 0 ? ValoreNumericoIniziale(s.documento->testiDocumento[c]) : 0;
    }
    if (s.cianfrinoAttivo && s.stato != 2) valore += s.correzioneAngolo;
    const int cc = s.stato == 2 ? 14 : c;
    const int c1 = CProfilo::PrimaClasseColore(cc), c2 = CProfilo::SecondaClasseColore(cc);
    const GeometriaEnte& g = e->geometria;
    if (e->Tipo() == ENTE_SEGMENTO) {
        ScriviSegmento(s.file, g.x2, g.y2, c1, c2, valore, gruppo);
    } else if (e->Tipo() == ENTE_ARCO) {
        if (std::fabs(g.angolo1 - g.angolo2) < 1e-12 ||
            (std::hypot(g.x1 - g.x2, g.y1 - g.y2) < 1e-9 && std::fabs(g.lunghezza) > 1e-9)) {
            // A full turn: two records, through the point opposite the start.
            ScriviArco(s.file, 2 * g.xc - g.x1, 2 * g.yc - g.y1, g.xc, g.yc, g.raggio, c1, c2, valore, gruppo);
        }
        ScriviArco(s.file, g.x2, g.y2, g.xc, g.yc, g.raggio, c1, c2, valore, gruppo);
    }
}

// The bevel's passes at the piece's two angles: its offset, angle correction and definition value
// (the user told of an angle no pass covers). False when the user stops.
bool CRapidiAutomatici::ValoriCianfrinoPezzo(ScritturaProfili& s, int latoPezzo, double angolo58, double angolo59)
{
    const ValoriPassata v1 = ValoriAngolo(s.passi, angolo58, latoPezzo);
    const ValoriPassata v2 = ValoriAngolo(s.passi, angolo59, latoPezzo);
    const bool manca1 = std::fabs(angolo58) > 0.0002 && !v1.trovato;
    const bool manca2 = std::fabs(angolo59) > 0.0002 && !v2.trovato;
    if (manca1 || manca2) {
        CString righe;
        CString r;
        if (manca1) {
            r.Format("--> %s = %s\xB0 <--\n", TraduciTesto("Angolo di partenza").GetString(),
                     FormattaNumero(angolo58, true).GetString());
            righe += r;
        }
        if (manca2) {
            r.Format("--> %s = %s\xB0 <--\n", TraduciTesto("Angolo di arrivo").GetString(),
                     FormattaNumero(angolo59, true).GetString());
            righe += r;
        }
        CString testo;
        testo.Format("%s\n\n%s = %s\n\n%s\n%s",
                     TraduciTesto("Non trovata corrispondenza nella tabella Regimi/Spessori").GetString(),
                     TraduciTesto("Intensit{a}").GetString(), s.ultimoCianfrino.GetString(), "", righe.GetString());
        AvanzamentoDaParte domanda(documentoVisualizzazione);
        if (AfxMessageBox(testo, MB_OKCANCEL | MB_ICONSTOP) == IDCANCEL) return false;
    }
    s.offsetCianfrino = (v1.offset + v2.offset) / 2;
    s.correzioneAngolo = (v1.correzione + v2.correzione) / 2;
    s.definizione = v1.definizione;
    s.cianfrinoAttivo = !s.passi.empty();
    return true;
}

// The compensation side from the geometry: where the lead-in runs against the first cut, or, for
// a lead-in along the cut's own line, the contour's scrap side.
int CRapidiAutomatici::LatoCamDaGeometria(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m, INT_PTR primoTaglio)
{
    int latoCam = 0;
    CEnte* taglio = pezzo->GetAt(primoTaglio);
    CEnte* ultimoAttacco = pezzo->GetAt(std::max<INT_PTR>(primoTaglio - 1, m));
    CPuntoXYZ p, giunto;
    if (ultimoAttacco->PuntoAParametro(0.9, p) || ultimoAttacco->PuntoIniziale(p)) {
        const double soglia = std::fabs(tolleranza) / 100;
        double d = 0, angolo = 0;
        // A round first cut is read against its tangent at the join: a lead lies all on one side
        // of it, while against the arc's circle an arc lead wider than the arc (a hole's small
        // fillet) lies outside it from whichever side it comes.
        const bool tondo = taglio != ultimoAttacco && (taglio->Tipo() & (ENTE_ARCO | ENTE_CERCHIO)) &&
                           taglio->PuntoIniziale(giunto);
        if (tondo && taglio->AngoloTangente(0, angolo))
            d = std::cos(angolo) * (p.y - giunto.y) - std::sin(angolo) * (p.x - giunto.x);
        if (std::fabs(d) < soglia) {
            // A lead along the tangent: the point is read against the circle within half its
            // radius of the join (farther off, a lead from the centre side passes the centre).
            const double mezzoRaggio = std::fabs(taglio->geometria.raggio) / 2;
            if (tondo)
                for (double t = 0.99; p.DistanzaPiana(giunto) > mezzoRaggio && t > 0.9 && t < 1; t = 1 - (1 - t) / 10)
                    ultimoAttacco->PuntoAParametro(t, p);
            ElementoGeometrico vicino1, vicino2;
            if (taglio != ultimoAttacco && !DistanzaLatoTaglio(taglio->geometria, p.x, p.y, d))
                d = DistanzaElementi(ElementoPunto(p.x, p.y), taglio->geometria, &vicino1, &vicino2, 0, 1e-9);
        }
        latoCam = d >= soglia && d < 1e299 ? 1 : d <= -soglia ? -1 : 0;
    }
    CPuntoXYZ q;
    if (latoCam == 0 && taglio != ultimoAttacco && taglio->PuntoAParametro(0.5, q))
        latoCam = LatoScartoTaglio(s.Contorni(), taglio, q, 0.01);
    return latoCam;
}

// A lead-in outside its closed contour and within a part (a slot too narrow for the lead, led
// from the plate) would have the part cut as scrap, wider than drawn. A contour alone, or an
// island, is what its lead makes it.
bool CRapidiAutomatici::AttaccoNelPezzo(ScritturaProfili& s, CProfilo* pezzo, INT_PTR primoTaglio, int latoCam)
{
    CProfilo parte;
    for (INT_PTR j = primoTaglio; j < pezzo->GetSize(); ++j) {
        CEnte* f = pezzo->GetAt(j);
        bool x = false;
        int v = 0;
        if (ColoreMembroCLF(f, &x) == s.uscita || (HaIntero(f, -16, &v) && v > 0)) break;
        f->Ricalcola();
        parte.Add(f);
    }
    const TaglioDisegnato disegnato = DescriviTaglio(parte, 0.5);
    // The side is read beside the middle of the first stretch past the overlap: where the cut's end
    // runs over its start the contour is drawn twice, and a ray from beside it crosses it twice.
    CEnte* taglio = nullptr;
    double da = 0, percorso = 0;
    for (INT_PTR j = 0; j < parte.GetSize() && !taglio; ++j) {
        const double l = std::fabs(parte[j]->geometria.lunghezza);
        if (percorso + l > disegnato.oltre + 1e-6 || j + 1 == parte.GetSize()) {
            taglio = parte[j];
            da = l > 0 ? std::clamp((disegnato.oltre - percorso) / l, 0.0, 0.98) : 0;
        }
        percorso += l;
    }
    parte.RemoveAll();
    const double t = (da + 1) / 2;
    CPuntoXYZ q, q1, q2;
    if (!taglio || !taglio->PuntoAParametro(t, q) || !taglio->PuntoAParametro(t - 0.01, q1) ||
        !taglio->PuntoAParametro(t + 0.01, q2) || !(q1.DistanzaPiana(q2) > 1e-9))
        return false;
    const double l = q1.DistanzaPiana(q2) / 0.01 * latoCam;
    const CPuntoXYZ lato(q.x - (q2.y - q1.y) / l, q.y + (q2.x - q1.x) / l);
    if (disegnato.anello.empty() || DentroAnello(disegnato, lato)) return false;
    return s.Contorni().Attraversamenti(lato) % 2 != 0;
}

// The torches as the drawn member names them, written once the start is known.
void CRapidiAutomatici::ScriviTorce(ScritturaProfili& s, const TorceMembro& t, const CPuntoXYZ& inizio)
{
    const int torce = t.torce, maschera = t.maschera;
    const double passo1 = t.passo1, passo2 = t.passo2;
    if (torce <= 0) return;
    if (!s.primoRapido) {
        ScriviRapido(s.file, inizio.x, inizio.y);
        s.primoRapido = true;
    }
    s.file->Scrivi("33,NPASSOCANNELLI,%i,%i\n", torce, maschera & 1);
    for (int k = 1; k < torce && k < 31; ++k)
        s.file->Scrivi("34,NPASSOCANNELLI,%g,%g,%g,%i\n", std::max(passo1, passo2), k * passo2, k * passo1,
                       (maschera >> k) & 1);
}

// How deep the kerf's sweep of what the piece writes from its lead-in on (lead-in, cut, lead-out,
// as they will be written) reaches into the parts the drawing gives, and where; 0 when it keeps
// out of them.
double CRapidiAutomatici::IncursionePezzo(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m, double raggio,
                                          CPuntoXYZ& dove, std::vector<CPuntoXYZ>& taglio)
{
    std::vector<CPuntoXYZ> percorso;
    CPuntoXYZ inizio;
    if (!pezzo->GetAt(m)->PuntoIniziale(inizio)) return 0;
    percorso.push_back(inizio);
    const INT_PTR primoTaglio = m + AttacchiPezzo(pezzo, m, s.entrata);
    for (INT_PTR j = m; j < pezzo->GetSize(); ++j) {
        CEnte* f = pezzo->GetAt(j);
        bool esplicito = false;
        int v = 0;
        const int c = ColoreMembroCLF(f, &esplicito);
        if (c == s.rapido || c == s.marcatura) break;
        if (f->Tipo() != ENTE_SEGMENTO && f->Tipo() != ENTE_ARCO) continue;
        f->Ricalcola();
        const size_t prima = percorso.size();
        CMaterialePezzi::Corde(f, percorso);
        const bool diUscita = c == s.uscita || (HaIntero(f, -16, &v) && v > 0);
        if (j < primoTaglio || diUscita) continue;
        if (taglio.empty()) taglio.push_back(percorso[prima - 1]);
        taglio.insert(taglio.end(), percorso.begin() + static_cast<std::ptrdiff_t>(prima), percorso.end());
    }
    return s.Materiale(tolleranza).Incursione(percorso, raggio, &dove);
}

// The lead-in that opens a cut: the side and the offset of the piece, the leads moved with its
// path, then its start (icon, rapid, torches, connection) and definition records. Its members from
// m on may be replaced by their offset.
CRapidiAutomatici::EsitoMembro CRapidiAutomatici::ApriDefinizione(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m,
                                                                  int c, int tipoAttacco, double lunghezzaAttacco)
{
    CEnte* e = pezzo->GetAt(m);
    CPuntoXYZ inizio, fine;
    Estremi(e, inizio, fine);
    // As they were, for a piece left out.
    const int statoPrima = s.stato;
    const bool taglioPrima = s.taglioAttivo, drawPrima = s.drawPendente;
    auto nonTagliato = [&, punto = inizio](const CString& motivo, const CPuntoXYZ* qui = nullptr) {
        if (!PezzoNonTagliato(s.documento, pezzo, qui ? *qui : punto, motivo)) return EsitoMembro::Interrotto;
        s.stato = statoPrima;
        s.taglioAttivo = taglioPrima;
        s.drawPendente = drawPrima;
        return EsitoMembro::FinePezzo;
    };
    s.stato = 1;
    s.taglioAttivo = true;
    const bool conColoreEntrata = c == s.entrata;
    const TorceMembro torce = LeggiTorce(e);
    const int attacchi = AttacchiPezzo(pezzo, m, s.entrata);
    int latoPezzo = 0;
    const bool conLato = HaIntero(e, -14, &latoPezzo);
    int latoCam = 0;
    double angolo58 = 0, angolo59 = 0;
    const INT_PTR primoTaglio = std::min<INT_PTR>(m + attacchi, pezzo->GetSize() - 1);
    CEnte* taglio = pezzo->GetAt(primoTaglio);
    s.cianfrinoAttivo = false;
    s.definizione = 0;
    if (conLato && tabellaCianfrini) {
        latoCam = latoPezzo > 0 ? 1 : latoPezzo < 0 ? -1 : 0;
        angolo58 = RealeOppure(taglio, -58, 0);
        angolo59 = RealeOppure(taglio, -59, 0);
        if (!ValoriCianfrinoPezzo(s, latoPezzo, angolo58, angolo59)) return EsitoMembro::Interrotto;
    } else {
        latoCam = LatoCamDaGeometria(s, pezzo, m, primoTaglio);
        angolo58 = RealeOppure(taglio, -58, 0);
        angolo59 = RealeOppure(taglio, -59, 0);
    }
    const double distanzaOffset = s.cianfrinoAttivo ? s.offsetCianfrino : latoCam * kerf;
    // At any kerf: at 0 the machine's compensation keeps the torch on the lead's side too, and the
    // lead itself runs through the part.
    const bool nelPezzo = !s.cianfrinoAttivo && latoCam != 0 && AttaccoNelPezzo(s, pezzo, primoTaglio, latoCam);
    int flag = IntOppure(e, -51, 0);
    if (std::fabs(angolo58) > 0.01 || std::fabs(angolo59) > 0.01)
        flag ^= static_cast<int>(FlagCianfrino::TangenzialeVerticali);

    // The path offset by the kerf; the size decides, whichever side.
    if (nelPezzo) return nonTagliato(TraduciTesto("L'attacco di questo profilo non sta nello sfrido."));
    if (std::fabs(distanzaOffset) > std::fabs(tolleranza)) {
        const int r = ApplicaOffsetPezzo(pezzo, m, distanzaOffset,
                                         (flag & static_cast<int>(FlagCianfrino::SenzaCompensazione)) != 0,
                                         &s.Contorni());
        // No path at the kerf cuts the piece as drawn (a hole narrower than it).
        if (r == OFFSET_SVANITO) return nonTagliato(TraduciTesto("Il kerf \xE8 troppo grande per questo profilo."));
        e = pezzo->GetAt(m);
        Estremi(e, inizio, fine);
    }
    // No arc is written off its circle (the machine would refuse the program).
    if (ArcoFuoriCerchio(pezzo, m) >= 0)
        return nonTagliato(TraduciTesto("Un arco di questo profilo non ha gli estremi sul suo cerchio."));
    // What the piece writes, however it was made, keeps out of every part (a bevel's tilted cut
    // is the table's to size); a program the machine compensates is checked on its drawn path.
    if (!tabellaCianfrini) {
        CPuntoXYZ dove;
        std::vector<CPuntoXYZ> taglio;
        const bool allaMacchina = (flag & static_cast<int>(FlagCianfrino::SenzaCompensazione)) != 0;
        const double profondita = IncursionePezzo(s, pezzo, m, allaMacchina ? 0 : std::fabs(kerf), dove, taglio);
        if (profondita > 0) {
            CString motivo;
            motivo.Format(TraduciTesto("Il taglio di questo profilo entrerebbe nel pezzo di %s mm.").GetString(),
                          FormattaNumeroDecimali(profondita, 3, true, false).GetString());
            return nonTagliato(motivo, &dove);
        }
        if (s.tagliChiusi->Dentro(inizio))
            return nonTagliato(TraduciTesto("Questo profilo sarebbe tagliato dopo il profilo che lo contiene."));
        s.tagliChiusi->Aggiungi(taglio);
    }
    ScriviRapidoPendente(s, inizio);
    ScriviTorce(s, torce, inizio);

    if (!s.primoRapido) {
        if (s.icone) ScriviIconaPezzo(s.file, s.documento, pezzo, inizio);
        ScriviRapido(s.file, inizio.x, inizio.y);
        s.primoRapido = true;
    }
    const double angoloScritto = angolo58 != 0 ? angolo58 + s.correzioneAngolo : angolo58;
    // A rapid that has just reached the start leaves nothing to connect.
    const bool daCollegare = std::hypot(inizio.x - ultimoX, inizio.y - ultimoY) > 1e-9;
    if (daCollegare && s.modoConnessione == 2) {
        ScriviSegmento(s.file, inizio.x, inizio.y, CProfilo::PrimaClasseColore(c), CProfilo::SecondaClasseColore(c),
                       angoloScritto, 2);
    } else if (daCollegare && (s.modoConnessione == 1 || s.modoConnessione == -1)) {
        ScriviConnessioneArco(s.file, inizio, s.modoConnessione, s.raggioConnessione, c, angoloScritto);
    }
    const int tipoCianfrino = IntOppure(e, -50, 0);
    const bool automatico = (flag & static_cast<int>(FlagCianfrino::AttaccoAutomatico)) && tipoAttacco == -3 &&
                            std::fabs(angolo58) > 0.001 &&
                            (tipoCianfrino == 5 || tipoCianfrino == 6 || tipoCianfrino == 10 || tipoCianfrino == 11 ||
                             tipoCianfrino == 12);
    ScriviDefinizionePezzo(s.file, inizio.x, inizio.y, latoCam, attacchi, s.cuttingPendente, conLato ? latoPezzo : 0,
                           flag, angoloScritto, conColoreEntrata ? tipoAttacco : 0, lunghezzaAttacco,
                           conColoreEntrata && automatico ? 1 : 0, tipoCianfrino, IntOppure(e, -54, 0),
                           RealeOppure(e, -61, 0), RealeOppure(e, -55, 0), RealeOppure(e, -56, 0), s.definizione);
    s.cuttingPendente = false;
    return EsitoMembro::Geometria;
}

bool CRapidiAutomatici::CercaPassiCianfrino(const CString& chiave, double spessoreDocumento,
                                            std::vector<const RigaCianfrino*>& passi)
{
    passi.clear();
    const CTabellaCianfrini& t = *tabellaCianfrini;
    const CString nonTrovata = TraduciTesto("Non trovata corrispondenza nella tabella Regimi/Spessori");
    double cercato = spessoreDocumento;
    // An earlier answer for this key and thickness within the run.
    CString maiuscola = chiave;
    maiuscola.MakeUpper();
    SpessoreScelto& risposta = spessoriScelti[maiuscola.GetString()];
    if (risposta.mancante >= 0 && std::fabs(risposta.mancante - spessoreDocumento) < 1e-9 && risposta.scelto >= 0)
        cercato = risposta.scelto;
    for (int giro = 0; giro < 2; ++giro) {
        bool conChiave = false;
        double sotto = -1, sopra = -1;
        for (int i = 1; i < t.Conta(); ++i) {
            // Keys are chosen case-blind in the dialog, so they are matched the same way here.
            if (t.ChiaveCianfrino(i).CompareNoCase(chiave) != 0) continue;
            conChiave = true;
            const double s = t.righe[static_cast<size_t>(i)].spessore;
            if (std::fabs(s - cercato) <= std::fabs(tolleranza)) passi.push_back(&t.righe[static_cast<size_t>(i)]);
            else if (s < cercato && (sotto < 0 || s > sotto)) sotto = s;
            else if (s > cercato && (sopra < 0 || s < sopra)) sopra = s;
        }
        if (!conChiave) {
            CString testo;
            testo.Format("%s\n\n--> %s = %s <--", nonTrovata.GetString(), TraduciTesto("Intensit{a}").GetString(),
                         chiave.GetString());
            AvanzamentoDaParte domanda(documentoVisualizzazione);
            return AfxMessageBox(testo, MB_OKCANCEL | MB_ICONSTOP) != IDCANCEL;
        }
        if (!passi.empty()) return true;
        if (giro == 1) break;
        std::vector<double> vicini;
        if (sotto >= 0) vicini.push_back(sotto);
        if (sopra >= 0) vicini.push_back(sopra);
        CString testo;
        testo.Format("%s\n%s = %s", nonTrovata.GetString(), TraduciTesto("spessore").GetString(),
                     FormattaNumero(cercato, true).GetString());
        double scelto = -1;
        AvanzamentoDaParte domanda(documentoVisualizzazione);
        if (chiediSpessore) scelto = chiediSpessore(testo, vicini);
        else {
            CListaPulsanti lista;
            lista.m_strTitolo = "Cianfrino";
            lista.m_strMessaggio = testo;
            for (double s : vicini) lista.AggiungiPulsante(FormattaNumero(s, true), 0);
            lista.AggiungiPulsante(TraduciTesto("Annulla"), 0);
            if (lista.DoModal() == IDOK && lista.m_nScelto >= 0 && lista.m_nScelto < static_cast<int>(vicini.size()))
                scelto = vicini[static_cast<size_t>(lista.m_nScelto)];
        }
        if (scelto < 0) return false;
        risposta = {spessoreDocumento, scelto};
        cercato = scelto;
    }
    CString testo;
    testo.Format("%s\n\n%s = %s\n\n--> %s = %s <--", nonTrovata.GetString(), TraduciTesto("Spessore").GetString(),
                 FormattaNumero(cercato, true).GetString(), TraduciTesto("Intensit{a}").GetString(),
                 chiave.GetString());
    AvanzamentoDaParte domanda(documentoVisualizzazione);
    return AfxMessageBox(testo, MB_OKCANCEL | MB_ICONSTOP) != IDCANCEL;
}

int CRapidiAutomatici::ApplicaOffsetPezzo(CProfilo* pezzo, INT_PTR da, double distanza, bool soloCopia,
                                          CIndiceContorni* contorni)
{
    const int uscita = Visualizzazione().indiciAttacchi[RUOLO_USCITA];
    auto diUscita = [&](CEnte* e) {
        bool x = false;
        int v = 0;
        return ColoreMembroCLF(e, &x) == uscita || (HaIntero(e, -16, &v) && v > 0);
    };
    // The cut members lie between the lead-in and the lead-out.
    const int attacchi = AttacchiPezzo(pezzo, da, Visualizzazione().indiciAttacchi[RUOLO_ENTRATA]);
    const INT_PTR inizioTaglio = std::min<INT_PTR>(da + attacchi, pezzo->GetSize());
    INT_PTR fineTaglio = inizioTaglio;
    while (fineTaglio < pezzo->GetSize() && !diUscita(pezzo->GetAt(fineTaglio))) ++fineTaglio;
    if (fineTaglio <= inizioTaglio) return 0;
    INT_PTR fineUscita = fineTaglio;
    while (fineUscita < pezzo->GetSize() && diUscita(pezzo->GetAt(fineUscita))) ++fineUscita;
    CProfilo parte;
    for (INT_PTR j = inizioTaglio; j < fineTaglio; ++j) parte.Add(pezzo->GetAt(j));
    parte.Ricalcola(std::max(std::fabs(tolleranza), 1e-6));
    const TaglioDisegnato disegnato = DescriviTaglio(parte, std::clamp(std::fabs(distanza) / 4, 0.01, 1.0));

    // An offset path is simple and cuts the drawn cut, or there is none: of the path with its loops
    // cut and the whole one (a cut that runs over its own start, a corner lead-in's overrun, crosses
    // itself, and cutting its loop may leave the overrun alone), the first that does.
    std::unique_ptr<CProfilo> nuovo;
    // A cut that does not close on its start (an open one, or one whose overrun crosses its start)
    // has no part's line to check the path against: it is taken as the offset gives it.
    const bool anello = disegnato.chiusura >= 0;
    // A path the kerf keeps off part of an outline is kept aside: taken when none cuts it all.
    std::unique_ptr<CProfilo> limitato;
    CPuntoXYZ lasciato;
    auto buono = [&](std::unique_ptr<CProfilo>& p) {
        CPuntoXYZ dove;
        const EsitoPercorso esito = !p || p->GetSize() == 0 ? EsitoPercorso::NonTaglia
                                    : !anello               ? EsitoPercorso::Taglia
                                                            : PercorsoTaglia(disegnato, *p, distanza, &dove);
        if (esito == EsitoPercorso::Taglia) return true;
        if (esito == EsitoPercorso::Limitato && !limitato) {
            limitato = std::move(p);
            lasciato = dove;
        }
        if (p) p->EliminaEnti();
        p.reset();
        return false;
    };
    // A convex corner whose mitre would reach a contour (a neighbour part, another stretch of its
    // own) is joined round about the drawn corner.
    const MitraAmmessa mitra =
        contorni ? MitraLontanaDaiContorni(*contorni, distanza, std::max(std::fabs(tolleranza), 1e-6)) : MitraAmmessa();
    if (soloCopia) nuovo.reset(parte.Clona());
    else {
        if (disegnato.chiusura >= 0) {
            nuovo.reset(OffsetAnello(parte, disegnato, distanza, std::max(std::fabs(tolleranza), 1e-6), mitra));
            buono(nuovo);
        }
        if (!nuovo) {
            std::unique_ptr<CProfilo> tagliato(parte.Offset(distanza, 0, true, false, false, mitra));
            const bool corto = tagliato && LunghezzaPercorso(*tagliato) < 0.5 * LunghezzaPercorso(parte);
            if (!corto && buono(tagliato)) nuovo = std::move(tagliato);
            else {
                std::unique_ptr<CProfilo> intero(parte.Offset(distanza, 0, false, false, false, mitra));
                if (buono(intero)) nuovo = std::move(intero);
                else if (corto && buono(tagliato)) nuovo = std::move(tagliato);
                if (tagliato) tagliato->EliminaEnti();
            }
        }
    }
    const bool conLimite = !nuovo && limitato;
    if (conLimite) nuovo = std::move(limitato);
    if (limitato) limitato->EliminaEnti();
    if (!nuovo || nuovo->GetSize() == 0) {
        if (nuovo) nuovo->EliminaEnti();
        return soloCopia ? 0 : OFFSET_SVANITO;
    }
    CPuntoXYZ inizio, fine, inizioDisegnato, fineDisegnata;
    if (!nuovo->PuntoIniziale(inizio) || !nuovo->PuntoFinale(fine) || !parte.PuntoIniziale(inizioDisegnato) ||
        !parte.PuntoFinale(fineDisegnata)) {
        nuovo->EliminaEnti();
        return 0;
    }

    // The leads go with the path, each whole, so that it meets the offset path where the drawn
    // lead met the drawn contour: its shape and its tangency are kept, and it stays as far from
    // the contour as the path. Offset sideways and trimmed instead, a lead square to the contour
    // slides along it, and a lead-out after a closed cut can only be joined back across the part.
    // Moved, a lead may reach past the scrap the path leaves (a narrow hole): it is shortened to it.
    const Trasformazione entrataSpostata =
        TraslazioneTrasformazione(inizioDisegnato.x, inizioDisegnato.y, inizio.x, inizio.y);
    const Trasformazione uscitaSpostata = TraslazioneTrasformazione(fineDisegnata.x, fineDisegnata.y, fine.x, fine.y);
    std::vector<CEnte*> entrata, usciteSpostate;
    for (INT_PTR j = da; j < inizioTaglio; ++j) {
        entrata.push_back(pezzo->GetAt(j)->Clona());
        entrata.back()->Trasforma(entrataSpostata);
    }
    for (INT_PTR j = fineTaglio; j < fineUscita; ++j) {
        usciteSpostate.push_back(pezzo->GetAt(j)->Clona());
        usciteSpostate.back()->Trasforma(uscitaSpostata);
    }
    // Moved, the leads keep clear of every contour of the drawing too (an island's lead of the
    // hole round it), not only of their own.
    const DistanzaDallaParte liberoDa = [&](double x, double y, double limite) {
        const double propria = DistanzaDalTaglio(disegnato, ElementoPunto(x, y), CQuadrotto(x, y, x, y), limite);
        return contorni ? std::min(propria, contorni->Distanza(CPuntoXYZ(x, y), limite)) : propria;
    };
    if (!soloCopia && anello && !AttacchiNelloScarto(entrata, usciteSpostate, disegnato, distanza, liberoDa)) {
        for (CEnte* e : entrata) delete e;
        for (CEnte* e : usciteSpostate) delete e;
        nuovo->EliminaEnti();
        return OFFSET_SVANITO;
    }
    if (conLimite) {
        // Cut where the torch fits, and said where it leaves the part as it is not drawn.
        const std::vector<CEnte*> membri(parte.GetData(), parte.GetData() + parte.GetSize());
        EvidenziaProfili(documentoVisualizzazione, membri);
        CString testo;
        testo.Format("%s (X %s Y %s)\n\n%s", TraduciTesto("Il kerf \xE8 troppo grande per questo profilo.").GetString(),
                     FormattaNumeroDecimali(lasciato.x, 3, true, false).GetString(),
                     FormattaNumeroDecimali(lasciato.y, 3, true, false).GetString(),
                     TraduciTesto("Il profilo evidenziato sar{a} tagliato dove il kerf lo permette.").GetString());
        AvanzamentoDaParte avviso(documentoVisualizzazione);
        AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    }
    for (INT_PTR j = fineUscita - 1; j >= da; --j) delete pezzo->GetAt(j);
    pezzo->RemoveAt(da, fineUscita - da);
    INT_PTR dove = da;
    for (CEnte* e : entrata) pezzo->InsertAt(dove++, e);
    for (INT_PTR j = 0; j < nuovo->GetSize(); ++j) pezzo->InsertAt(dove++, nuovo->GetAt(j));
    nuovo->RemoveAll();
    for (CEnte* e : usciteSpostate) pezzo->InsertAt(dove++, e);
    return 1;
}

void CRapidiAutomatici::ScriviConnessioneArco(CScrittoreTesto* file, const CPuntoXYZ& verso, int modo, double raggio,
                                              int colore, double valore)
{
    const double r = std::fabs(raggio);
    const double dx = verso.x - ultimoX, dy = verso.y - ultimoY;
    const double corda = std::hypot(dx, dy);
    if (corda < 1e-12 || r < corda / 2) {
        ScriviSegmento(file, verso.x, verso.y, CProfilo::PrimaClasseColore(colore),
                       CProfilo::SecondaClasseColore(colore), valore, 2);
        return;
    }
    // The centre on the side the mode and the radius's sign choose; a negative radius runs clockwise.
    const double h = std::sqrt(std::max(r * r - corda * corda / 4, 0.0));
    const double mx = (ultimoX + verso.x) / 2, my = (ultimoY + verso.y) / 2;
    const double nx = -dy / corda, ny = dx / corda;
    const double segno = (modo > 0 ? 1 : -1) * (raggio < 0 ? -1 : 1);
    const double cx = mx + segno * h * nx, cy = my + segno * h * ny;
    ScriviArco(file, verso.x, verso.y, cx, cy, raggio < 0 ? -r : r, CProfilo::PrimaClasseColore(colore),
               CProfilo::SecondaClasseColore(colore), valore, modo);
}

void CRapidiAutomatici::ScriviIconaPezzo(CScrittoreTesto* file, CVantrelDoc* documento, CProfilo* pezzo,
                                         const CPuntoXYZ& inizio)
{
    CString nome = documento->GetPathName();
    const int barra = std::max(nome.ReverseFind('/'), nome.ReverseFind('\\'));
    CString conEstensione = barra >= 0 ? nome.Mid(barra + 1) : nome;
    if (conEstensione.IsEmpty()) conEstensione = documento->GetTitle();
    CString breve = conEstensione;
    const int punto = breve.ReverseFind('.');
    if (punto >= 0) breve = breve.Left(punto);
    if (breve.GetLength() > 8) breve = breve.Left(4) + breve.Right(4);
    const int* ruoli = Visualizzazione().indiciAttacchi;
    CQuadrotto q;
    bool primo = true;
    for (INT_PTR j = 0; j < pezzo->GetSize(); ++j) {
        bool x = false;
        const int c = ColoreMembroCLF(pezzo->GetAt(j), &x);
        if (c == ruoli[RUOLO_ENTRATA] || c == ruoli[RUOLO_USCITA] || c == ruoli[RUOLO_MARCATURA]) continue;
        if (primo) q = pezzo->GetAt(j)->Estensione();
        else q.Unisci(pezzo->GetAt(j)->Estensione());
        primo = false;
    }
    const CQuadrotto tutto = documento->IngombroTotale(false);
    ScriviIcona(file, breve, conEstensione, conEstensione, contatoreSottoprogrammi + 1, tutto.CentroX(),
                tutto.CentroY(), inizio.x, inizio.y, q.Larghezza(), q.Altezza());
}
