// Offsets of a profile, the joins of its offset members and the rounding of its corners.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/RegistriVettoriali.h"
#include "profiles/CProfilo.h"
#include "profiles/OffsetProfilo.h"
#include "profiles/Annidamento.h"

namespace {

// A segment of an offset whose start could not be brought to its corner; lives for one offset only.
constexpr int FLAG_COLLASSO = 0x100000;
constexpr double TRE_QUARTI_GIRO = 4.71238898038469;
// A sweep this close to three quarters of a turn is exactly that: rounding in the corner's directions,
// which differs with the sense and the start, must not move it across the threshold.
constexpr double SCARTO_TRE_QUARTI = 1e-9;

bool GeometricoOffset(const CEnte* e)
{
    const int t = e->geometria.tipo;
    return t == ENTE_SEGMENTO || t == ENTE_ARCO || t == ENTE_CERCHIO;
}

CPuntoXYZ InizioOffset(const CEnte* e) { return CPuntoXYZ(e->geometria.x1, e->geometria.y1, e->geometria.Z1()); }
CPuntoXYZ FineOffset(const CEnte* e) { return CPuntoXYZ(e->geometria.x2, e->geometria.y2, e->geometria.Z2()); }

double DirezioneOffset(double x0, double y0, double x, double y) { return NormalizzaAngolo(std::atan2(y - y0, x - x0)); }

double Tangente(CEnte* e, double t)
{
    double a = 0;
    e->AngoloTangente(t, a);
    return a;
}

// Angle between two directions folded into [0, π], so that rounding noise around 0 is no reversal.
double ScartoAngolo(double a, double b)
{
    double d = NormalizzaAngolo(a - b);
    if (d > PI_GRECO) d = DUE_PI - d;
    return d;
}

bool Invalido(const CEnte* e) { return e->geometria.tipo == 0; }

// A join arc from the height of its start to that of its end, as the members it joins lie.
void ImpostaQuoteGiunto(CArco& arco, double zInizio, double zFine)
{
    arco.geometria.ImpostaZEstremi(zInizio, zFine);
    arco.Ricalcola();
}

// A segment whose ends a collapse brought together, its recorded length not yet recomputed.
bool SenzaLunghezza(const CEnte* e)
{
    const GeometriaEnte& g = e->geometria;
    return g.tipo == ENTE_SEGMENTO && Ipotenusa(g.x2 - g.x1, g.y2 - g.y1) < 0.00001;
}

bool ConLunghezza(ElementoGeometrico g)
{
    RicalcolaElemento(&g);
    LunghezzaElemento(&g);
    return g.lunghezza >= 0.00001;
}

void EliminaInvalidi(CProfilo& p)
{
    for (INT_PTR i = p.GetSize() - 1; i >= 0; --i) {
        CEnte* e = p.GetAt(i);
        if (!e || Invalido(e)) {
            delete e;
            p.RemoveAt(i);
        }
    }
}

} // namespace

void ImpostaInizioElemento(ElementoGeometrico& g, double x, double y)
{
    if (g.tipo == ENTE_SEGMENTO) {
        g.x1 = x;
        g.y1 = y;
    } else if (g.tipo == ENTE_ARCO) {
        (g.raggio > 0 ? g.angolo1 : g.angolo2) = DirezioneOffset(g.xc, g.yc, x, y);
    }
}

void ImpostaFineElemento(ElementoGeometrico& g, double x, double y)
{
    if (g.tipo == ENTE_SEGMENTO) {
        g.x2 = x;
        g.y2 = y;
    } else if (g.tipo == ENTE_ARCO) {
        (g.raggio > 0 ? g.angolo2 : g.angolo1) = DirezioneOffset(g.xc, g.yc, x, y);
    }
}

void ReimpostaCentroArco(CArco* arco, double)
{
    if (!arco) return;
    GeometriaEnte& g = arco->geometria;
    const CPuntoXYZ S = InizioOffset(arco), E = FineOffset(arco);
    const double R = std::fabs(g.raggio);
    const ElementoGeometrico cs = ElementoCerchio(S.x, S.y, R), ce = ElementoCerchio(E.x, E.y, R);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool h1 = IntersecaElementi(&x1, &y1, cs, ce, 0, TOLLERANZA_GEOMETRICA) != 0;
    const bool h2 = IntersecaElementi(&x2, &y2, ce, cs, 0, TOLLERANZA_GEOMETRICA) != 0;
    if (h1 && h2) {
        if (Ipotenusa(x1 - g.xc, y1 - g.yc) < Ipotenusa(x2 - g.xc, y2 - g.yc)) {
            g.xc = x1;
            g.yc = y1;
        } else {
            g.xc = x2;
            g.yc = y2;
        }
    } else {
        const double corda = Distanza3D(S, E);
        if (R < corda) {
            g.xc = (S.x + E.x) / 2;
            g.yc = (S.y + E.y) / 2;
            g.raggio = g.raggio < 0 ? -corda / 2 : corda / 2;
        }
    }
    const double aS = DirezioneOffset(g.xc, g.yc, S.x, S.y), aE = DirezioneOffset(g.xc, g.yc, E.x, E.y);
    if (g.raggio > 0) {
        g.angolo1 = aS;
        g.angolo2 = aE;
    } else {
        g.angolo2 = aS;
        g.angolo1 = aE;
    }
}

MitraAmmessa MitraLontanaDaiContorni(CIndiceContorni& contorni, double distanza, double margine)
{
    const double d = std::fabs(distanza);
    return [&contorni, d, margine](const CPuntoXYZ& fine, const CPuntoXYZ& punta, const CPuntoXYZ& inizio) {
        // A corner that turns less than a right angle less a few degrees (a traced contour's noisy
        // steps turn up to about 80): its mitre reaches past the round join by less than a third
        // of the distance and is kept as it was; the check of the written cuts finds a neighbour
        // that close. Joined round, such a corner of steps shorter than the distance is worse: the
        // arc is drawn about that corner alone, while the steps beyond it vanish from the offset,
        // so it passes within the distance of their vertices (0.95 at 1 on the traced hole) and the
        // path is refused; the mitre runs out along the offset lines and keeps clear of them.
        const double sporge = std::max(std::hypot(punta.x - fine.x, punta.y - fine.y),
                                       std::hypot(punta.x - inizio.x, punta.y - inizio.y));
        if (std::hypot(d, sporge) - d < std::max(0.01, 0.35 * d)) return true;
        const double libero = d - margine;
        return contorni.DistanzaTratto(fine, punta, libero) >= libero &&
               contorni.DistanzaTratto(punta, inizio, libero) >= libero;
    };
}

CEnte* CProfilo::RaccordaOffset(int indice, double x0, double y0, CEnte** precedentePrecedente, CEnte** precedente,
                                CEnte** corrente, double distanza, int modoRaccordo, const MitraAmmessa& mitra)
{
    if (!precedente || !corrente || !*precedente || !*corrente || *precedente == *corrente) return nullptr;
    CEnte* P = *precedente;
    CEnte* C = *corrente;
    const CPuntoXYZ E = FineOffset(P), S = InizioOffset(C);
    if (Distanza3D(E, S) < TOLLERANZA_GEOMETRICA) return nullptr;

    double ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
    const bool h1 = IntersecaElementi(&ix1, &iy1, C->geometria, P->geometria, 0, TOLLERANZA_GEOMETRICA) != 0;
    const bool h2 = IntersecaElementi(&ix2, &iy2, P->geometria, C->geometria, 0, TOLLERANZA_GEOMETRICA) != 0;
    double X = 0, Y = 0;
    if (h1 && h2) {
        const bool primo = Ipotenusa(ix2 - x0, iy2 - y0) > Ipotenusa(ix1 - x0, iy1 - y0);
        X = primo ? ix1 : ix2;
        Y = primo ? iy1 : iy2;
    } else if (h1) {
        X = ix1;
        Y = iy1;
    } else if (h2) {
        X = ix2;
        Y = iy2;
    }

    if (P->geometria.flag & FLAG_COLLASSO) {
        P->geometria.x1 = P->geometria.x2;
        P->geometria.y1 = P->geometria.y2;
        P->geometria.ImpostaZ1(P->geometria.Z2());
    }

    bool raccordoAdArco = !h1 && !h2;
    if (!raccordoAdArco && ((modoRaccordo & 0xFF) != 0 || mitra) &&
        PuntoSuElemento(X, Y, P->geometria, TOLLERANZA_GEOMETRICA) != POSIZIONE_DENTRO &&
        PuntoSuElemento(X, Y, C->geometria, TOLLERANZA_GEOMETRICA) != POSIZIONE_DENTRO)
        raccordoAdArco = (modoRaccordo & 0xFF) != 0 || !mitra(E, CPuntoXYZ(X, Y, E.z), S);

    if (!raccordoAdArco) {
        CEnte* P1 = P->Clona();
        if (!P1) return nullptr;
        P1->geometria.Modifica([&](auto& el) { return ImpostaFineElemento(el, X, Y); });
        P1->Ricalcola();
        // The offset shrank an arc so much that reaching the corner turns it round: skip it.
        CEnte* sorgente = indice >= 1 && indice - 1 < GetSize() ? GetAt(indice - 1) : nullptr;
        if (P1->geometria.tipo == ENTE_ARCO && sorgente && sorgente->geometria.tipo == ENTE_ARCO &&
            std::fabs(sorgente->geometria.raggio) > std::fabs(P->geometria.raggio) &&
            P1->geometria.lunghezza > 2 * P->geometria.lunghezza && indice > 1 && precedentePrecedente &&
            *precedentePrecedente && *precedentePrecedente != C) {
            delete P1;
            P->geometria.tipo = 0;
            return RaccordaOffset(indice, x0, y0, nullptr, precedentePrecedente, corrente, distanza, modoRaccordo,
                                  mitra);
        }
        // A member shrunk to a point, before or by this trim, has no direction that could turn round.
        const bool rovesciaP =
            !SenzaLunghezza(P) && !Invalido(P1) && ScartoAngolo(Tangente(P, 0), Tangente(P1, 0)) > MEZZO_PI;
        CEnte* C1 = C->Clona();
        if (!C1) {
            delete P1;
            return nullptr;
        }
        C1->geometria.Modifica([&](auto& el) { return ImpostaInizioElemento(el, X, Y); });
        C1->Ricalcola();
        bool collasso = false;
        if (Invalido(C1) && C->geometria.tipo == ENTE_SEGMENTO) {
            delete C1;
            C1 = C->Clona();
            collasso = true;
            if (!C1) {
                delete P1;
                return nullptr;
            }
        }
        const bool rovesciaC = ScartoAngolo(Tangente(C, 1), Tangente(C1, 1)) > MEZZO_PI;
        if (rovesciaP || rovesciaC) {
            delete P1;
            delete C1;
            // C stays whole and the bridge meets its start: a collapse would take that start away.
            C->geometria.flag &= ~FLAG_COLLASSO;
            CEnte* s = new CSegmento(E.x, E.y, E.z, S.x, S.y, S.z);
            s->CopiaAttributi(P);
            return s;
        }
        P->geometria = P1->geometria;
        C->geometria = C1->geometria;
        delete P1;
        delete C1;
        if (collasso) C->geometria.flag |= FLAG_COLLASSO;
        else C->geometria.flag &= ~FLAG_COLLASSO;
        P->Ricalcola();
        C->Ricalcola();
        return nullptr;
    }

    // Join by an arc around the corner of the source profile.
    P->Ricalcola();
    const CPuntoXYZ O = FineOffset(P), Q = InizioOffset(C);
    if (O.DistanzaPiana(Q) <= TOLLERANZA_GEOMETRICA) return nullptr;
    const double R = Ipotenusa(O.x - x0, O.y - y0);
    const double alfa = DirezioneOffset(x0, y0, O.x, O.y), beta = DirezioneOffset(x0, y0, Q.x, Q.y);
    const double ampiezza = distanza >= 0 ? DifferenzaAngoloAntiorario(beta, alfa) : DifferenzaAngoloAntiorario(alfa, beta);
    if (ampiezza > TRE_QUARTI_GIRO + SCARTO_TRE_QUARTI) {
        const double mx = (O.x + Q.x) / 2, my = (O.y + Q.y) / 2;
        P->geometria.Modifica([&](auto& el) { return ImpostaFineElemento(el, mx, my); });
        C->geometria.Modifica([&](auto& el) { return ImpostaInizioElemento(el, mx, my); });
        if (P->geometria.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(P), TOLLERANZA_GEOMETRICA);
        if (C->geometria.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(C), TOLLERANZA_GEOMETRICA);
        P->Ricalcola();
        C->Ricalcola();
        return nullptr;
    }
    CArco* arco = distanza < 0 ? new CArco(x0, y0, O.z, R, alfa, beta) : new CArco(x0, y0, O.z, -R, beta, alfa);
    // At the heights of the members it joins (a wire's upper contour lies below the plane).
    ImpostaQuoteGiunto(*arco, O.z, Q.z);
    if (arco->geometria.tipo != ENTE_ARCO) {
        delete arco;
        return nullptr;
    }
    arco->CopiaAttributi(P);
    return arco;
}

namespace {

// The member's box in the plane: its extents grow by its height for the oblique view, which would
// make every member of a raised ring (a wire's upper contour) meet every other.
CQuadrotto ScatolaPianaMembro(const CEnte* e)
{
    const GeometriaEnte& g = e->geometria;
    if (g.Z1() == 0 && g.Z2() == 0 && g.Zc() == 0) return e->ingombro;
    ElementoGeometrico piano = g;
    piano.z1 = piano.z2 = piano.zc = 0;
    RicalcolaElemento(&piano);
    return CQuadrotto(piano.xmin, piano.ymin, piano.xmax, piano.ymax);
}

// Grid of member extents in the plane, so that the crossings of a long offset are not looked for
// pair by pair. Boxes only shrink while loops are cut, so the boxes of the start stay a safe superset.
class GrigliaMembri
{
public:
    explicit GrigliaMembri(const CProfilo& r)
    {
        const INT_PTR n = r.GetSize();
        CQuadrotto tutto;
        std::vector<CQuadrotto> scatole(static_cast<size_t>(n));
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = r.GetAt(i);
            rango[e] = i;
            scatole[static_cast<size_t>(i)] = ScatolaPianaMembro(e);
            Unisci(tutto, scatole[static_cast<size_t>(i)], i == 0);
        }
        x0 = tutto.xmin;
        y0 = tutto.ymin;
        const double lato = Massimo(Massimo(tutto.xmax - x0, tutto.ymax - y0), 1e-6);
        const int m = static_cast<int>(Minimo(std::sqrt(static_cast<double>(n)) + 1, 2048.0));
        passo = lato / m;
        nx = ny = m + 1;
        celle.resize(static_cast<size_t>(nx) * ny);
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = r.GetAt(i);
            int ax, ay, bx, by;
            Celle(scatole[static_cast<size_t>(i)], ax, ay, bx, by);
            // A member across many cells is checked against everything instead.
            if (static_cast<double>(bx - ax + 1) * (by - ay + 1) > 64) {
                grandi.push_back(e);
                continue;
            }
            for (int y = ay; y <= by; ++y)
                for (int x = ax; x <= bx; ++x) celle[static_cast<size_t>(y) * nx + x].push_back(e);
        }
    }

    // Live members after L in chain order whose starting box may meet L's present one.
    void Candidati(CEnte* L, std::vector<CEnte*>& uscita)
    {
        uscita.clear();
        const auto it = rango.find(L);
        if (it == rango.end()) return;
        const INT_PTR dopo = it->second;
        int ax, ay, bx, by;
        Celle(ScatolaPianaMembro(L), ax, ay, bx, by);
        // Each rank looked up once, not in every comparison of the sort.
        ordinati.clear();
        auto prendi = [&](CEnte* e) {
            const auto j = rango.find(e);
            if (j != rango.end() && j->second > dopo) ordinati.emplace_back(j->second, e);
        };
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x)
                for (CEnte* e : celle[static_cast<size_t>(y) * nx + x]) prendi(e);
        for (CEnte* e : grandi) prendi(e);
        std::sort(ordinati.begin(), ordinati.end());
        ordinati.erase(std::unique(ordinati.begin(), ordinati.end()), ordinati.end());
        for (const auto& o : ordinati) uscita.push_back(o.second);
    }

    void Togli(CEnte* e) { rango.erase(e); }

private:
    static void Unisci(CQuadrotto& q, const CQuadrotto& e, bool primo)
    {
        if (primo) {
            q = e;
            return;
        }
        q.xmin = Minimo(q.xmin, e.xmin);
        q.ymin = Minimo(q.ymin, e.ymin);
        q.xmax = Massimo(q.xmax, e.xmax);
        q.ymax = Massimo(q.ymax, e.ymax);
    }

    int Cella(double v, double origine, int n) const
    {
        const double c = std::floor((v - origine) / passo);
        if (!(c > 0)) return 0;
        return c >= n - 1 ? n - 1 : static_cast<int>(c);
    }

    void Celle(const CQuadrotto& q, int& ax, int& ay, int& bx, int& by) const
    {
        ax = Cella(q.xmin - TOLLERANZA_GEOMETRICA, x0, nx);
        bx = Cella(q.xmax + TOLLERANZA_GEOMETRICA, x0, nx);
        ay = Cella(q.ymin - TOLLERANZA_GEOMETRICA, y0, ny);
        by = Cella(q.ymax + TOLLERANZA_GEOMETRICA, y0, ny);
    }

    std::unordered_map<CEnte*, INT_PTR> rango;
    std::vector<std::pair<INT_PTR, CEnte*>> ordinati;
    std::vector<std::vector<CEnte*>> celle;
    std::vector<CEnte*> grandi;
    double x0 = 0, y0 = 0, passo = 1;
    int nx = 1, ny = 1;
};

// Loop cutting of an offset: a crossing of two members cuts away the members between them. On a
// closed profile the loop is the shorter of the two ways round, which may run across the closing corner.
void TagliaAnelli(CProfilo& r, bool segnaTagli)
{
    const bool chiuso = r.Chiuso;
    GrigliaMembri griglia(r);
    std::vector<CEnte*> candidati;
    auto Elimina = [&](INT_PTR da, INT_PTR a) {
        if (a < da) return;
        for (INT_PTR k = da; k <= a; ++k) {
            griglia.Togli(r.GetAt(k));
            delete r.GetAt(k);
        }
        r.RemoveAt(da, a - da + 1);
    };
    for (INT_PTR l = 0; l < r.GetSize() - 1; ++l) {
        CEnte* L = r.GetAt(l);
        if (!GeometricoOffset(L)) continue;
        bool ancora = true;
        while (ancora) {
            ancora = false;
            griglia.Candidati(L, candidati);
            for (CEnte* O : candidati) {
                if (!GeometricoOffset(O) || O == r.GetAt(l + 1)) continue;
                if (!L->ingombro.Interseca(O->ingombro, TOLLERANZA_GEOMETRICA)) continue;
                double x = 0, y = 0;
                if (!IntersecaElementi(&x, &y, L->geometria, O->geometria, 1, TOLLERANZA_GEOMETRICA)) continue;
                INT_PTR o = l + 2;
                while (o < r.GetSize() && r.GetAt(o) != O) ++o;
                if (o >= r.GetSize()) continue;
                const CPuntoXYZ X(x, y);
                const bool suInizioL = X.DistanzaPiana(InizioOffset(L)) < TOLLERANZA_GEOMETRICA;
                const bool suFineO = X.DistanzaPiana(FineOffset(O)) < TOLLERANZA_GEOMETRICA;
                bool fuori = false;
                if (chiuso) {
                    // The closing corner itself is no crossing.
                    if (l == 0 && o == r.GetSize() - 1 && suInizioL && suFineO) continue;
                    double dentro = 0, totale = 0;
                    for (INT_PTR k = 0; k < r.GetSize(); ++k) {
                        const double lung = r.GetAt(k)->geometria.lunghezza;
                        totale += lung;
                        if (k > l && k < o) dentro += lung;
                    }
                    fuori = totale - dentro - L->geometria.lunghezza - O->geometria.lunghezza < dentro;
                }
                if (fuori) {
                    // Keep L from X on and O up to X; a member that keeps nothing goes with the loop.
                    const bool tieniL = X.DistanzaPiana(FineOffset(L)) >= TOLLERANZA_GEOMETRICA;
                    const bool tieniO = X.DistanzaPiana(InizioOffset(O)) >= TOLLERANZA_GEOMETRICA;
                    if (!suInizioL && tieniL) {
                        L->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 1); });
                        L->Ricalcola();
                    }
                    if (!suFineO && tieniO) {
                        O->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 2); });
                        O->Ricalcola();
                    }
                    Elimina(tieniO ? o + 1 : o, r.GetSize() - 1);
                    Elimina(0, tieniL ? l - 1 : l);
                    if (segnaTagli) r.InsertAt(0, new CPunto(x, y));
                    l = -1;
                    break;
                }
                INT_PTR da = l, a = o;
                if (!suInizioL) {
                    L->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 2); });
                    L->Ricalcola();
                    da = l + 1;
                }
                if (!suFineO) {
                    O->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 1); });
                    O->Ricalcola();
                    a = o - 1;
                }
                Elimina(da, a);
                if (segnaTagli) r.InsertAt(da, new CPunto(x, y));
                if (da == l) {
                    // Member l itself was part of the loop: look again from the same place.
                    --l;
                    break;
                }
                ancora = true;
                break;
            }
        }
    }
}

// Loop cutting of a closed offset by winding: the ring is split where its members cross or touch,
// and only the pieces with the offset region on their inner side and nothing on their outer side are
// kept. Unlike cutting crossing by crossing in ring order, what is kept depends on the geometry alone,
// not on the member the ring starts on or its sense.
namespace anello {

struct Punto2
{
    double x, y;
};

// A member as a curve with its length as parameter.
struct Curva
{
    bool arco = false;
    double lunghezza = 0;
    double xa = 0, ya = 0, xb = 0, yb = 0; // ends
    double xc = 0, yc = 0, R = 0, a0 = 0, senso = 1; // arc: centre, radius, start angle, +1 counter-clockwise
};

Curva Descrivi(const ElementoGeometrico& g)
{
    Curva c;
    c.xa = g.x1;
    c.ya = g.y1;
    c.xb = g.x2;
    c.yb = g.y2;
    if (g.tipo == ENTE_ARCO) {
        c.arco = true;
        c.xc = g.xc;
        c.yc = g.yc;
        c.R = std::fabs(g.raggio);
        c.senso = g.raggio > 0 ? 1 : -1;
        c.a0 = g.raggio > 0 ? g.angolo1 : g.angolo2;
        c.lunghezza = g.lunghezza;
    } else {
        c.lunghezza = Ipotenusa(g.x2 - g.x1, g.y2 - g.y1);
    }
    return c;
}

Punto2 PuntoA(const Curva& c, double s)
{
    if (s <= 0) return {c.xa, c.ya};
    if (s >= c.lunghezza) return {c.xb, c.yb};
    if (c.arco) {
        const double a = c.a0 + c.senso * s / c.R;
        return {c.xc + c.R * std::cos(a), c.yc + c.R * std::sin(a)};
    }
    const double t = s / c.lunghezza;
    return {c.xa + t * (c.xb - c.xa), c.ya + t * (c.yb - c.ya)};
}

// Unit direction of travel at s.
Punto2 TangenteA(const Curva& c, double s)
{
    if (c.arco) {
        const double a = c.a0 + c.senso * s / c.R;
        return {-c.senso * std::sin(a), c.senso * std::cos(a)};
    }
    return {(c.xb - c.xa) / c.lunghezza, (c.yb - c.ya) / c.lunghezza};
}

// Parameter of the point of the curve nearest (x, y), and its distance.
double Parametro(const Curva& c, double x, double y, double& distanza)
{
    if (c.arco) {
        double t = NormalizzaAngolo(c.senso * (std::atan2(y - c.yc, x - c.xc) - c.a0));
        const double ampiezza = c.lunghezza / c.R;
        // Past the end: whichever end is nearer in angle.
        if (t > ampiezza) t = t - ampiezza < DUE_PI - t ? ampiezza : 0;
        const Punto2 p = PuntoA(c, t * c.R);
        distanza = Ipotenusa(x - p.x, y - p.y);
        return t * c.R;
    }
    const double dx = c.xb - c.xa, dy = c.yb - c.ya;
    double s = ((x - c.xa) * dx + (y - c.ya) * dy) / c.lunghezza;
    s = s < 0 ? 0 : (s > c.lunghezza ? c.lunghezza : s);
    const Punto2 p = PuntoA(c, s);
    distanza = Ipotenusa(x - p.x, y - p.y);
    return s;
}

// Every point where the carriers of two curves meet or touch within the tolerance (tangency and
// overlap included: an overlap gives the ends of each curve that lie on the other).
void PuntiPortanti(const Curva& a, const Curva& b, double tol, std::vector<Punto2>& punti)
{
    auto estremi = [&] {
        punti.push_back({a.xa, a.ya});
        punti.push_back({a.xb, a.yb});
        punti.push_back({b.xa, b.ya});
        punti.push_back({b.xb, b.yb});
    };
    if (!a.arco && !b.arco) {
        const double d1x = a.xb - a.xa, d1y = a.yb - a.ya, d2x = b.xb - b.xa, d2y = b.yb - b.ya;
        const double den = d1x * d2y - d1y * d2x;
        const double qx = b.xa - a.xa, qy = b.ya - a.ya;
        if (std::fabs(den) <= 1e-12 * a.lunghezza * b.lunghezza) {
            if (std::fabs(qx * d1y - qy * d1x) / a.lunghezza <= tol) estremi();
            return;
        }
        const double u = (qx * d2y - qy * d2x) / den;
        punti.push_back({a.xa + u * d1x, a.ya + u * d1y});
        return;
    }
    if (a.arco != b.arco) {
        const Curva& l = a.arco ? b : a;
        const Curva& c = a.arco ? a : b;
        const double ux = (l.xb - l.xa) / l.lunghezza, uy = (l.yb - l.ya) / l.lunghezza;
        const double s = (c.xc - l.xa) * ux + (c.yc - l.ya) * uy;
        const double fx = l.xa + s * ux, fy = l.ya + s * uy;
        const double h = Ipotenusa(c.xc - fx, c.yc - fy);
        if (h > c.R + tol) return;
        if (std::fabs(h - c.R) <= tol) {
            punti.push_back({fx, fy});
            return;
        }
        const double m = std::sqrt(c.R * c.R - h * h);
        punti.push_back({fx + m * ux, fy + m * uy});
        punti.push_back({fx - m * ux, fy - m * uy});
        return;
    }
    const double dx = b.xc - a.xc, dy = b.yc - a.yc, d = Ipotenusa(dx, dy);
    if (d <= tol) {
        if (std::fabs(a.R - b.R) <= tol) estremi();
        return;
    }
    if (d > a.R + b.R + tol || d < std::fabs(a.R - b.R) - tol) return;
    const double ux = dx / d, uy = dy / d;
    if (std::fabs(d - (a.R + b.R)) <= tol || std::fabs(d - std::fabs(a.R - b.R)) <= tol) {
        const double k = std::fabs(d - (a.R + b.R)) <= tol || a.R >= b.R ? a.R : -a.R;
        punti.push_back({a.xc + k * ux, a.yc + k * uy});
        return;
    }
    const double m = (d * d + a.R * a.R - b.R * b.R) / (2 * d);
    const double h = std::sqrt(Massimo(a.R * a.R - m * m, 0.0));
    punti.push_back({a.xc + m * ux - h * uy, a.yc + m * uy + h * ux});
    punti.push_back({a.xc + m * ux + h * uy, a.yc + m * uy - h * ux});
}

// Winding numbers of a ring by counting where a ray from the point crosses it. The ray runs at an odd
// angle to the axes, so that it does not pass through the grid corners offsets are full of, and each
// member is cut into pieces monotone along the ray's normal; members are bucketed in strips across
// the ray, so that a count looks only at the members its ray can meet.
class Avvolgimenti
{
public:
    explicit Avvolgimenti(const std::vector<Curva>& curve)
    {
        for (const Curva& c : curve) {
            if (!c.arco) {
                Aggiungi(Ruota({c.xa, c.ya}), Ruota({c.xb, c.yb}), {0, 0}, 0, 0);
                continue;
            }
            // Pieces between the points where the arc's tangent runs along the ray.
            const Punto2 centro = Ruota({c.xc, c.yc});
            const double inizio = c.a0 + RHO, ampiezza = c.lunghezza / c.R;
            double fatto = 0;
            Punto2 da = Ruota({c.xa, c.ya});
            while (fatto < ampiezza) {
                const double a = inizio + c.senso * fatto;
                // Next angle π/2 + kπ along the sense of travel.
                double f = std::fmod(a - MEZZO_PI, PI_GRECO);
                if (f < 0) f += PI_GRECO;
                double passo = c.senso > 0 ? PI_GRECO - f : f;
                if (passo <= 1e-12) passo = PI_GRECO;
                const double prossimo = Minimo(fatto + passo, ampiezza);
                const double am = inizio + c.senso * (fatto + prossimo) / 2;
                const Punto2 a2 = prossimo >= ampiezza
                                      ? Ruota({c.xb, c.yb})
                                      : Punto2{centro.x + c.R * std::cos(inizio + c.senso * prossimo),
                                               centro.y + c.R * std::sin(inizio + c.senso * prossimo)};
                Aggiungi(da, a2, centro, c.R, std::cos(am) >= 0 ? 1 : -1);
                da = a2;
                fatto = prossimo;
            }
        }
        if (pezzi.empty()) return;
        y0 = pezzi[0].ymin;
        double y1 = pezzi[0].ymax;
        for (const Pezzo& p : pezzi) {
            y0 = Minimo(y0, p.ymin);
            y1 = Massimo(y1, p.ymax);
        }
        strisce = static_cast<int>(Minimo(static_cast<double>(pezzi.size()), 4096.0));
        passo = Massimo((y1 - y0) / strisce, 1e-12);
        striscia.resize(static_cast<size_t>(strisce));
        for (size_t k = 0; k < pezzi.size(); ++k) {
            const int a = Striscia(pezzi[k].ymin), b = Striscia(pezzi[k].ymax);
            if (b - a > 64) {
                lunghi.push_back(k);
                continue;
            }
            for (int h = a; h <= b; ++h) striscia[static_cast<size_t>(h)].push_back(k);
        }
    }

    int In(double x, double y) const
    {
        if (pezzi.empty()) return 0;
        const Punto2 p = Ruota({x, y});
        int w = 0;
        auto conta = [&](size_t k) {
            const Pezzo& q = pezzi[k];
            // Half-open in y, so that a ray through a shared end counts it once.
            if ((q.ya <= p.y) == (q.yb <= p.y)) return;
            double xi;
            if (q.R > 0) {
                const double dy = p.y - q.centro.y;
                xi = q.centro.x + q.lato * std::sqrt(Massimo(q.R * q.R - dy * dy, 0.0));
            } else {
                xi = q.xa + (p.y - q.ya) * (q.xb - q.xa) / (q.yb - q.ya);
            }
            if (xi > p.x) w += q.yb > q.ya ? 1 : -1;
        };
        const int h = Striscia(p.y);
        if (p.y >= y0 && p.y <= y0 + passo * strisce)
            for (size_t k : striscia[static_cast<size_t>(h)]) conta(k);
        for (size_t k : lunghi) conta(k);
        return w;
    }

private:
    static constexpr double RHO = 0.7390851332151607;

    struct Pezzo
    {
        double xa, ya, xb, yb, ymin, ymax;
        Punto2 centro;
        double R;
        int lato;
    };

    static Punto2 Ruota(Punto2 p)
    {
        static const double c = std::cos(RHO), s = std::sin(RHO);
        return {p.x * c - p.y * s, p.x * s + p.y * c};
    }

    void Aggiungi(Punto2 a, Punto2 b, Punto2 centro, double R, int lato)
    {
        pezzi.push_back({a.x, a.y, b.x, b.y, Minimo(a.y, b.y), Massimo(a.y, b.y), centro, R, lato});
    }

    int Striscia(double y) const
    {
        const double c = std::floor((y - y0) / passo);
        if (!(c > 0)) return 0;
        return c >= strisce - 1 ? strisce - 1 : static_cast<int>(c);
    }

    std::vector<Pezzo> pezzi;
    std::vector<std::vector<size_t>> striscia;
    std::vector<size_t> lunghi;
    double y0 = 0, passo = 1;
    int strisce = 1;
};

// Piece of member `membro` from s0 to s1, its ends as the crossings gave them.
struct Pezzo
{
    INT_PTR membro;
    double s0, s1;
    Punto2 p0, p1;
    bool vertice; // starts where the ring meets itself
    // At a plain crossing (one member crossing this one inside both), how the winding numbers on both
    // sides change there: +1 or −1; 0 where they must be counted again.
    int segno = 0;
    bool tenuto = false;
    INT_PTR seguente = -1;
};

struct Taglio
{
    double s;
    Punto2 p;
    INT_PTR altro; // the member met there
    double sAltro;
};

// Signed area under a curve (counter-clockwise positive), for the area of a closed chain.
double AreaSotto(const Curva& c, double s0, double s1)
{
    const Punto2 a = PuntoA(c, s0), b = PuntoA(c, s1);
    double area = (a.x * b.y - b.x * a.y) / 2;
    if (c.arco) {
        const double phi = (s1 - s0) / c.R;
        area += c.senso * c.R * c.R * (phi - std::sin(phi)) / 2;
    }
    return area;
}

enum class Regione { Indecisa, Vuota, Piena };

// The region a closed ring of segments and arcs winds round: sigma is +1 when it lies to the left of a
// counter-clockwise ring, −1 for a clockwise one. A region of no area (within the tolerance) is none.
// With `taglia` the ring is replaced by the boundary of the region's largest part, its loops cut.
// Indecisa when the ring holds other members or its pieces do not close up.
Regione TagliaPerAvvolgimento(CProfilo& r, int sigma, bool taglia, bool segnaTagli)
{
    const INT_PTR n = r.GetSize();
    if (n < 2) return Regione::Indecisa;
    std::vector<Curva> curve;
    curve.reserve(static_cast<size_t>(n));
    double lato = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        const CEnte* e = r.GetAt(i);
        if (!e || (e->geometria.tipo != ENTE_SEGMENTO && e->geometria.tipo != ENTE_ARCO)) return Regione::Indecisa;
        curve.push_back(Descrivi(e->geometria));
        if (!(curve.back().lunghezza > 0) || (curve.back().arco && !(curve.back().R > 0))) return Regione::Indecisa;
        lato = Massimo(lato, Massimo(e->ingombro.xmax - e->ingombro.xmin, e->ingombro.ymax - e->ingombro.ymin));
    }
    const double tol = TOLLERANZA_GEOMETRICA;

    // Where each member meets another, away from the corner it shares with its neighbour.
    std::vector<std::vector<Taglio>> tagli(static_cast<size_t>(n));
    GrigliaMembri griglia(r);
    std::vector<CEnte*> candidati;
    std::vector<Punto2> punti;
    std::unordered_map<const CEnte*, INT_PTR> indice;
    for (INT_PTR i = 0; i < n; ++i) indice[r.GetAt(i)] = i;
    size_t incontri = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* A = r.GetAt(i);
        griglia.Candidati(A, candidati);
        for (CEnte* B : candidati) {
            if (!A->ingombro.Interseca(B->ingombro, tol)) continue;
            const INT_PTR j = indice[B];
            const Curva &a = curve[static_cast<size_t>(i)], &b = curve[static_cast<size_t>(j)];
            punti.clear();
            PuntiPortanti(a, b, tol, punti);
            for (const Punto2& p : punti) {
                double da = 0, db = 0;
                const double sa = Parametro(a, p.x, p.y, da), sb = Parametro(b, p.x, p.y, db);
                if (da > tol || db > tol) continue;
                if (j == i + 1 && Ipotenusa(p.x - a.xb, p.y - a.yb) <= tol) continue;
                if (i == 0 && j == n - 1 && Ipotenusa(p.x - a.xa, p.y - a.ya) <= tol) continue;
                tagli[static_cast<size_t>(i)].push_back({sa, p, j, sb});
                tagli[static_cast<size_t>(j)].push_back({sb, p, i, sa});
                ++incontri;
            }
        }
    }
    if (incontri == 0) {
        // A simple ring: its own region, unless it runs the other way round or encloses nothing.
        double area = 0, perimetro = 0;
        for (const Curva& c : curve) {
            area += AreaSotto(c, 0, c.lunghezza);
            perimetro += c.lunghezza;
        }
        return sigma * area > tol * perimetro ? Regione::Piena : Regione::Vuota;
    }

    // The pieces between the cuts, in ring order; a cut on a member's end starts the next member.
    std::vector<Pezzo> pezzi;
    pezzi.reserve(static_cast<size_t>(n) + 2 * incontri);
    std::vector<bool> verticeInizio(static_cast<size_t>(n), false);
    for (INT_PTR i = 0; i < n; ++i) {
        const Curva& c = curve[static_cast<size_t>(i)];
        for (const Taglio& t : tagli[static_cast<size_t>(i)]) {
            if (t.s <= tol) verticeInizio[static_cast<size_t>(i)] = true;
            if (t.s >= c.lunghezza - tol) verticeInizio[static_cast<size_t>((i + 1) % n)] = true;
        }
    }
    for (INT_PTR i = 0; i < n; ++i) {
        const Curva& c = curve[static_cast<size_t>(i)];
        std::vector<Taglio>& t = tagli[static_cast<size_t>(i)];
        std::sort(t.begin(), t.end(), [](const Taglio& u, const Taglio& v) { return u.s < v.s; });
        Pezzo p{i, 0, 0, {c.xa, c.ya}, {c.xa, c.ya}, verticeInizio[static_cast<size_t>(i)]};
        for (size_t u = 0; u < t.size(); ++u) {
            const Taglio& k = t[u];
            if (k.s <= p.s0 + tol || k.s >= c.lunghezza - tol) continue;
            p.s1 = k.s;
            p.p1 = k.p;
            pezzi.push_back(p);
            p = Pezzo{i, k.s, 0, k.p, k.p, true};
            // A plain crossing: alone on this member and inside the other, at an angle.
            const Curva& b = curve[static_cast<size_t>(k.altro)];
            const bool solo = (u + 1 == t.size() || t[u + 1].s > k.s + tol) && (u == 0 || t[u - 1].s < k.s - tol);
            if (solo && k.sAltro > tol && k.sAltro < b.lunghezza - tol) {
                const Punto2 ta = TangenteA(c, k.s), tb = TangenteA(b, k.sAltro);
                const double x = tb.x * ta.y - tb.y * ta.x;
                if (std::fabs(x) > 1e-3) p.segno = x > 0 ? 1 : -1;
            }
        }
        p.s1 = c.lunghezza;
        p.p1 = {c.xb, c.yb};
        pezzi.push_back(p);
    }
    const size_t m = pezzi.size();

    // One side test per run between two vertices, on its longest piece: no run crosses the ring.
    size_t primoVertice = m;
    for (size_t k = 0; k < m && primoVertice == m; ++k)
        if (pezzi[k].vertice) primoVertice = k;
    if (primoVertice == m) return Regione::Indecisa;
    const double delta = tol / 8;
    const Avvolgimenti avvolgimenti(curve);
    std::vector<size_t> corsa;
    bool conta = false;
    int sinistra = 0, destra = 0;
    for (size_t k0 = primoVertice, fatti = 0; fatti < m;) {
        corsa.clear();
        size_t k = k0, migliore = k0;
        do {
            corsa.push_back(k);
            if (pezzi[k].s1 - pezzi[k].s0 > pezzi[migliore].s1 - pezzi[migliore].s0) migliore = k;
            k = (k + 1) % m;
            ++fatti;
        } while (fatti < m && !pezzi[k].vertice);
        if (conta && pezzi[k0].segno != 0) {
            // Across a plain crossing both sides change alike.
            sinistra += pezzi[k0].segno;
            destra += pezzi[k0].segno;
        } else {
            const Pezzo& p = pezzi[migliore];
            const Curva& c = curve[static_cast<size_t>(p.membro)];
            const double s = (p.s0 + p.s1) / 2;
            const Punto2 q = PuntoA(c, s), t = TangenteA(c, s);
            const double d = Minimo(delta, (p.s1 - p.s0) / 4);
            sinistra = avvolgimenti.In(q.x - d * t.y, q.y + d * t.x);
            destra = avvolgimenti.In(q.x + d * t.y, q.y - d * t.x);
            conta = true;
        }
        const int dentro = sigma * (sigma > 0 ? sinistra : destra), fuori = sigma * (sigma > 0 ? destra : sinistra);
        for (size_t h : corsa) pezzi[h].tenuto = dentro >= 1 && fuori <= 0;
        k0 = k;
    }

    // Each kept piece followed by the kept piece that starts where it ends: its own next one if kept,
    // else, at a crossing, the one turning most towards the region (touching loops stay apart).
    std::vector<size_t> tenuti;
    for (size_t k = 0; k < m; ++k)
        if (pezzi[k].tenuto) tenuti.push_back(k);
    // Starts by x, so that a cut finds its way on without looking at every piece.
    std::vector<std::pair<double, size_t>> partenze;
    for (size_t k : tenuti) partenze.emplace_back(pezzi[k].p0.x, k);
    std::sort(partenze.begin(), partenze.end());
    for (size_t k : tenuti) {
        Pezzo& p = pezzi[k];
        const size_t dopo = (k + 1) % m;
        if (pezzi[dopo].tenuto && Ipotenusa(pezzi[dopo].p0.x - p.p1.x, pezzi[dopo].p0.y - p.p1.y) <= 2 * tol) {
            p.seguente = static_cast<INT_PTR>(dopo);
            continue;
        }
        const Punto2 arrivo = TangenteA(curve[static_cast<size_t>(p.membro)], p.s1);
        double svoltaMigliore = -10;
        auto it = std::lower_bound(partenze.begin(), partenze.end(), std::make_pair(p.p1.x - 2 * tol, size_t{0}));
        for (; it != partenze.end() && it->first <= p.p1.x + 2 * tol; ++it) {
            const size_t h = it->second;
            const Pezzo& q = pezzi[h];
            if (h == dopo || Ipotenusa(q.p0.x - p.p1.x, q.p0.y - p.p1.y) > 2 * tol) continue;
            const Punto2 partenza = TangenteA(curve[static_cast<size_t>(q.membro)], q.s0);
            const double svolta = sigma * std::atan2(arrivo.x * partenza.y - arrivo.y * partenza.x,
                                                     arrivo.x * partenza.x + arrivo.y * partenza.y);
            if (svolta > svoltaMigliore) {
                svoltaMigliore = svolta;
                p.seguente = static_cast<INT_PTR>(h);
            }
        }
        if (p.seguente < 0) return Regione::Indecisa;
    }

    // The closed chains; the one bounding the largest area is the offset. A chain of no area is none.
    std::vector<bool> visto(m, false);
    double areaMigliore = 0;
    std::vector<size_t> migliore;
    double yMigliore = 0, xMigliore = 0;
    for (size_t k : tenuti) {
        if (visto[k]) continue;
        std::vector<size_t> catena;
        size_t h = k;
        while (!visto[h]) {
            visto[h] = true;
            catena.push_back(h);
            h = static_cast<size_t>(pezzi[h].seguente);
        }
        if (h != k) return Regione::Indecisa;
        double area = 0, perimetro = 0, ymin = 0, xmin = 0;
        for (size_t u = 0; u < catena.size(); ++u) {
            const Pezzo& p = pezzi[catena[u]];
            area += AreaSotto(curve[static_cast<size_t>(p.membro)], p.s0, p.s1);
            perimetro += p.s1 - p.s0;
            if (u == 0 || p.p0.y < ymin || (p.p0.y == ymin && p.p0.x < xmin)) {
                ymin = p.p0.y;
                xmin = p.p0.x;
            }
        }
        area *= sigma;
        if (area <= tol * perimetro) continue;
        const bool pari = std::fabs(area - areaMigliore) <= 1e-9 * area;
        if ((!pari && area > areaMigliore) ||
            (pari && (ymin < yMigliore - tol || (std::fabs(ymin - yMigliore) <= tol && xmin < xMigliore)))) {
            areaMigliore = area;
            migliore = catena;
            yMigliore = ymin;
            xMigliore = xmin;
        }
    }

    if (migliore.empty()) return Regione::Vuota;
    if (!taglia) return Regione::Piena;

    // The new ring from its earliest piece, runs of one member joined again, a point at each cut.
    std::vector<CEnte*> anello;
    {
        const auto primo = std::min_element(migliore.begin(), migliore.end());
        std::rotate(migliore.begin(), primo, migliore.end());
        for (size_t u = 0; u < migliore.size();) {
            const Pezzo& a = pezzi[migliore[u]];
            size_t v = u;
            while (v + 1 < migliore.size() && migliore[v + 1] == migliore[v] + 1 &&
                   pezzi[migliore[v + 1]].membro == a.membro)
                ++v;
            const Pezzo& b = pezzi[migliore[v]];
            CEnte* e = r.GetAt(a.membro)->Clona();
            if (!e) break;
            const Curva& c = curve[static_cast<size_t>(a.membro)];
            if (a.s0 > 0) e->geometria.Modifica([&](auto& el) { return ImpostaInizioElemento(el, a.p0.x, a.p0.y); });
            if (b.s1 < c.lunghezza) e->geometria.Modifica([&](auto& el) { return ImpostaFineElemento(el, b.p1.x, b.p1.y); });
            e->Ricalcola();
            const bool salto = u > 0 && (migliore[u - 1] + 1) % m != migliore[u];
            if (segnaTagli && salto) anello.push_back(new CPunto(a.p0.x, a.p0.y));
            anello.push_back(e);
            u = v + 1;
        }
        if (segnaTagli && migliore.size() > 1 && (migliore.back() + 1) % m != migliore.front())
            anello.push_back(new CPunto(pezzi[migliore.front()].p0.x, pezzi[migliore.front()].p0.y));
    }
    for (INT_PTR i = 0; i < n; ++i) delete r.GetAt(i);
    r.RemoveAll();
    for (CEnte* e : anello) r.Add(e);
    return Regione::Piena;
}

} // namespace anello

// Distance of a member: the given one, or scaled by the member's mark when marks are asked for.
double DistanzaMembro(const CEnte* e, double distanza, bool perMarchePositive, bool perMarcheNegative)
{
    if (!perMarchePositive && !perMarcheNegative) return distanza;
    const int m = e->marca;
    return (m >= 0 && perMarchePositive) || (m < 0 && perMarcheNegative) ? m * distanza : 0;
}

// Where a ring is best started: the member with the longest offset, whose two joins cannot meet on
// it, so that the closing join finds the first member as the first join left it. Among equal ones the
// lowest, then leftmost midpoint: the same member whatever member the ring starts on, in either sense.
INT_PTR InizioAnello(const CProfilo& p, double distanza, bool perMarchePositive, bool perMarcheNegative)
{
    INT_PTR migliore = 0;
    double massima = -1, ym = 0, xm = 0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        const CEnte* e = p.GetAt(i);
        if (!e || (e->geometria.tipo != ENTE_SEGMENTO && e->geometria.tipo != ENTE_ARCO)) continue;
        ElementoGeometrico g = e->geometria;
        if (!OffsetElemento(&g, DistanzaMembro(e, distanza, perMarchePositive, perMarcheNegative))) continue;
        RicalcolaElemento(&g);
        LunghezzaElemento(&g);
        const double x = (g.xmin + g.xmax) / 2, y = (g.ymin + g.ymax) / 2;
        const bool pari = std::fabs(g.lunghezza - massima) <= 1e-9 * massima;
        if ((!pari && g.lunghezza > massima) ||
            (pari && (y < ym - TOLLERANZA_GEOMETRICA || (std::fabs(y - ym) <= TOLLERANZA_GEOMETRICA && x < xm)))) {
            massima = g.lunghezza;
            migliore = i;
            xm = x;
            ym = y;
        }
    }
    return migliore;
}

// The join of two offset members across source members whose offset vanished (a concave arc
// smaller than the distance): the source ran on from A, where P's source ends, to B, where C's
// starts. When P and C do not meet, what lies at the distance from the source there is the two
// circles round A and round B: an arc round each, meeting where the circles cross on the offset's
// side. False when P and C meet or the circles do not cross: the ordinary join takes them.
bool RaccordaSopraSvanito(CEnte* P, CEnte* C, const CPuntoXYZ& A, const CPuntoXYZ& B, double distanza,
                          int modoRaccordo, CEnte*& arcoA, CEnte*& arcoB)
{
    arcoA = arcoB = nullptr;
    if (A.DistanzaPiana(B) <= TOLLERANZA_GEOMETRICA) return false;
    const CPuntoXYZ O = FineOffset(P), Q = InizioOffset(C);
    if (O.DistanzaPiana(Q) <= TOLLERANZA_GEOMETRICA) return false;
    double ix = 0, iy = 0;
    if (IntersecaElementi(&ix, &iy, C->geometria, P->geometria, 0, TOLLERANZA_GEOMETRICA) ||
        IntersecaElementi(&ix, &iy, P->geometria, C->geometria, 0, TOLLERANZA_GEOMETRICA)) {
        // Members that meet are joined there, unless the join asks for arcs where they would meet
        // off both members.
        const bool suUno = PuntoSuElemento(ix, iy, P->geometria, TOLLERANZA_GEOMETRICA) == POSIZIONE_DENTRO ||
                           PuntoSuElemento(ix, iy, C->geometria, TOLLERANZA_GEOMETRICA) == POSIZIONE_DENTRO;
        if ((modoRaccordo & 0xFF) == 0 || suUno) return false;
    }
    const double ra = Ipotenusa(O.x - A.x, O.y - A.y), rb = Ipotenusa(Q.x - B.x, Q.y - B.y);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const ElementoGeometrico ca = ElementoCerchio(A.x, A.y, ra), cb = ElementoCerchio(B.x, B.y, rb);
    const bool h1 = IntersecaElementi(&x1, &y1, ca, cb, 0, TOLLERANZA_GEOMETRICA) != 0;
    const bool h2 = IntersecaElementi(&x2, &y2, cb, ca, 0, TOLLERANZA_GEOMETRICA) != 0;
    if (!h1 && !h2) return false;
    // The crossing on the offset's side: the one nearer the two members' ends.
    if (!h1 || (h2 && Ipotenusa(x2 - O.x, y2 - O.y) + Ipotenusa(x2 - Q.x, y2 - Q.y) <
                          Ipotenusa(x1 - O.x, y1 - O.y) + Ipotenusa(x1 - Q.x, y1 - Q.y))) {
        x1 = x2;
        y1 = y2;
    }
    const double z = (O.z + Q.z) / 2;
    auto arcoIntorno = [&](const CPuntoXYZ& centro, double r, double xa, double ya, double za, double xb, double yb,
                           double zb) -> CEnte* {
        const double alfa = DirezioneOffset(centro.x, centro.y, xa, ya), beta = DirezioneOffset(centro.x, centro.y, xb, yb);
        const double ampiezza =
            distanza >= 0 ? DifferenzaAngoloAntiorario(beta, alfa) : DifferenzaAngoloAntiorario(alfa, beta);
        if (ampiezza >= PI_GRECO) return nullptr;
        if (Ipotenusa(xa - xb, ya - yb) <= TOLLERANZA_GEOMETRICA) return nullptr;
        CArco* arco = distanza < 0 ? new CArco(centro.x, centro.y, za, r, alfa, beta)
                                   : new CArco(centro.x, centro.y, za, -r, beta, alfa);
        ImpostaQuoteGiunto(*arco, za, zb);
        if (arco->geometria.tipo != ENTE_ARCO) {
            delete arco;
            return nullptr;
        }
        arco->CopiaAttributi(P);
        return arco;
    };
    // Each arc turns the short way, as a join round a corner does; anything else is no such join.
    const bool primoVuoto = Ipotenusa(x1 - O.x, y1 - O.y) <= TOLLERANZA_GEOMETRICA;
    const bool secondoVuoto = Ipotenusa(x1 - Q.x, y1 - Q.y) <= TOLLERANZA_GEOMETRICA;
    arcoA = primoVuoto ? nullptr : arcoIntorno(A, ra, O.x, O.y, O.z, x1, y1, z);
    arcoB = secondoVuoto ? nullptr : arcoIntorno(B, rb, x1, y1, z, Q.x, Q.y, Q.z);
    if ((!primoVuoto && !arcoA) || (!secondoVuoto && !arcoB)) {
        delete arcoA;
        delete arcoB;
        arcoA = arcoB = nullptr;
        return false;
    }
    return true;
}

} // namespace

CProfilo* CProfilo::Offset(double distanza, int modoRaccordo, bool tagliaAnelli, bool perMarchePositive,
                           bool perMarcheNegative, const MitraAmmessa& mitra)
{
    bool segnaTagli = false;
    if (tagliaAnelli) {
        tagliaAnelli = LeggiProfiloIntero("", "OffsetTagliato", 1) != 0;
        segnaTagli = LeggiProfiloIntero("", "SegnalaOffsetTagliato", 0) != 0;
    }
    // The members' offsets, crossings and arcs call the math library, several times slower while
    // GUI code run before (the command, a repaint, the settings' store) leaves the vector
    // registers' upper halves in use.
    PulisciRegistriVettoriali();
    const INT_PTR n = GetSize();
    const bool anello = Chiuso && n > 1;

    // The members in the order they are joined: a ring from its best start, on a view of the same
    // pointers that owns nothing. Its own orientation is what the result must keep.
    CProfilo sorgente;
    sorgente.CopiaCampi(*this);
    const INT_PTR inizio = anello ? InizioAnello(*this, distanza, perMarchePositive, perMarcheNegative) : 0;
    for (INT_PTR j = 0; j < n; ++j) sorgente.Add(GetAt((inizio + j) % n));
    bool conVerso = false;
    int versoSorgente = Verso;
    if (anello) {
        sorgente.Ricalcola(TOLLERANZA_GEOMETRICA);
        conVerso = sorgente.Chiuso && sorgente.Area > 0;
        versoSorgente = sorgente.Verso;
        sorgente.CopiaCampi(*this);
    }

    // Where members vanish, the joins depend on the order they are made in. A clockwise ring is joined
    // as its counter-clockwise reverse, from the same member, and the result turned back: both senses
    // then give one path. The reverse is made of copies, which this function deletes.
    bool rovescia = false;
    if (conVerso && versoSorgente == VERSO_ORARIO) {
        rovescia = true;
        for (INT_PTR j = 0; j < n && rovescia; ++j) {
            const CEnte* e = GetAt(j);
            rovescia = e && (e->geometria.tipo == ENTE_SEGMENTO || e->geometria.tipo == ENTE_ARCO);
        }
    }
    if (rovescia) {
        sorgente.RemoveAll();
        for (INT_PTR j = 0; j < n; ++j) {
            CEnte* c = GetAt((inizio - j + n) % n)->Clona();
            if (c) c->Inverti();
            sorgente.Add(c);
        }
        distanza = -distanza;
    }

    CProfilo* r = new CProfilo;
    r->CopiaCampi(*this);

    // Place of each result member in this profile's own order: member i at 2i + 1, the join at its
    // start corner at 2i (the closing corner of member 0 last), so that the ring can be turned back.
    std::unordered_map<const CEnte*, INT_PTR> posto;
    auto Posto = [&](INT_PTR j, bool giunto) {
        INT_PTR i = rovescia ? (inizio - j % n + n) % n : (inizio + j) % n;
        // Reversed, a member's start corner is the end of this profile's member i.
        if (giunto && rovescia) i = (i + 1) % n;
        return giunto ? (i == 0 ? 2 * n : 2 * i) : 2 * i + 1;
    };

    CEnte* primo = nullptr;
    CPuntoXYZ inizioPrimo;
    CEnte* prec = nullptr;
    CEnte* precPrec = nullptr;
    INT_PTR inAttesa = -1;
    bool puntiPresenti = false;
    // Where the sources of prev and prevprev end, and whether a member vanished after prev (or
    // before the first): the join then reaches across the vanished members' place.
    CPuntoXYZ fineSorgentePrec, fineSorgentePrecPrec;
    bool svanito = false, svanitoPrimaDelPrimo = false;

    // prev enters the result; an invalidated one is deleted here, as nothing else holds it.
    auto ConsegnaPrecedente = [&](CEnte* sostituto, const CPuntoXYZ& inizioSostituto) {
        if (!prec) return;
        if (!Invalido(prec)) {
            if (inAttesa >= 0) {
                r->InsertAt(inAttesa, prec);
                inAttesa = -1;
            } else {
                r->Add(prec);
            }
            return;
        }
        if (prec == primo) {
            primo = sostituto;
            inizioPrimo = inizioSostituto;
        }
        delete prec;
        prec = nullptr;
    };
    auto AggiungiGiunto = [&](CEnte* J, INT_PTR j, bool controllaTipo) {
        if (!J) return;
        J->Ricalcola();
        if (controllaTipo && J->geometria.tipo != ENTE_ARCO && J->geometria.tipo != ENTE_SEGMENTO) {
            delete J;
            return;
        }
        r->Add(J);
        posto[J] = Posto(j, true);
        // A join takes its looks from the member before its corner, in this profile's own sense.
        if (rovescia) {
            const INT_PTR angolo = (posto[J] / 2) % n;
            if (const CEnte* prima = GetAt((angolo + n - 1) % n)) J->CopiaAttributi(prima);
        }
        J->marca = 1;
    };

    for (INT_PTR j = 0; j < n; ++j) {
        CEnte* membro = sorgente.GetAt(j);
        if (!membro) continue;
        CEnte* copia = membro->Clona();
        if (!copia) continue;
        posto[copia] = Posto(j, false);
        const int tipo = copia->geometria.tipo;
        const double x0 = copia->geometria.x1, y0 = copia->geometria.y1;
        const double d = DistanzaMembro(copia, distanza, perMarchePositive, perMarcheNegative);
        if (copia->geometria.Modifica([&](auto& el) { return OffsetElemento(&el, d); })) {
            copia->Ricalcola();
            // An arc left a few microns round (drawn about as round as the distance) is a point
            // that a machine refuses as an arc: gone, as one turned inside out is.
            if (copia->geometria.tipo != tipo || (tipo == ENTE_ARCO && std::fabs(copia->geometria.raggio) < 1e-3)) {
                delete copia;
                svanito = true;
                continue;
            }
            if (!primo) {
                primo = copia;
                inizioPrimo = CPuntoXYZ(x0, y0);
                svanitoPrimaDelPrimo = svanito;
            } else {
                CEnte* arcoA = nullptr;
                CEnte* arcoB = nullptr;
                if (svanito && prec && RaccordaSopraSvanito(prec, copia, fineSorgentePrec, CPuntoXYZ(x0, y0, membro->geometria.Z1()),
                                                            distanza, modoRaccordo, arcoA, arcoB)) {
                    ConsegnaPrecedente(copia, CPuntoXYZ(x0, y0));
                    AggiungiGiunto(arcoA, j, true);
                    AggiungiGiunto(arcoB, j, true);
                } else {
                    CEnte** pp = precPrec ? &precPrec : nullptr;
                    CEnte* J = sorgente.RaccordaOffset(static_cast<int>(j), x0, y0, pp, &prec, &copia, distanza,
                                                       modoRaccordo, mitra);
                    const bool precValido = prec && !Invalido(prec);
                    ConsegnaPrecedente(copia, CPuntoXYZ(x0, y0));
                    AggiungiGiunto(J, j, true);
                    // An invalidated prev is gone: the member before it, already in the result, precedes the clone.
                    if (!precValido) {
                        prec = precPrec;
                        fineSorgentePrec = fineSorgentePrecPrec;
                    }
                }
            }
            precPrec = prec;
            prec = copia;
            fineSorgentePrecPrec = fineSorgentePrec;
            fineSorgentePrec = CPuntoXYZ(membro->geometria.x2, membro->geometria.y2, membro->geometria.Z2());
            svanito = false;
        } else if (tipo == ENTE_PUNTO) {
            r->Add(copia);
            puntiPresenti = true;
            if (j > 0 && inAttesa < 0 && prec) inAttesa = r->GetSize() - 1;
        } else {
            delete copia;
            svanito = true;
        }
    }

    if (primo) {
        CEnte* J = nullptr;
        CEnte* arcoA = nullptr;
        CEnte* arcoB = nullptr;
        bool sopraSvanito = false;
        if (Chiuso && n > 1 && prec != primo && (svanito || svanitoPrimaDelPrimo))
            sopraSvanito = RaccordaSopraSvanito(prec, primo, fineSorgentePrec, inizioPrimo, distanza, modoRaccordo,
                                                arcoA, arcoB);
        if (!sopraSvanito && Chiuso && n > 1 && prec != primo) {
            CEnte** pp = precPrec ? &precPrec : nullptr;
            J = sorgente.RaccordaOffset(static_cast<int>(n), inizioPrimo.x, inizioPrimo.y, pp, &prec, &primo,
                                        distanza, modoRaccordo, mitra);
            // The first member's start could not reach the closing corner, and no later join will take it
            // there: the member shrinks to its end, where the next one already starts.
            if (primo->geometria.flag & FLAG_COLLASSO) {
                primo->geometria.x1 = primo->geometria.x2;
                primo->geometria.y1 = primo->geometria.y2;
                primo->geometria.ImpostaZ1(primo->geometria.Z2());
            }
        }
        ConsegnaPrecedente(nullptr, CPuntoXYZ());
        AggiungiGiunto(J, n, false);
        AggiungiGiunto(arcoA, n, true);
        AggiungiGiunto(arcoB, n, true);
    }
    if (rovescia) {
        for (INT_PTR j = 0; j < sorgente.GetSize(); ++j) delete sorgente.GetAt(j);
        distanza = -distanza;
    }
    sorgente.RemoveAll();

    // A member a collapse left without length is no part of the path, and no length of it may count.
    for (INT_PTR i = 0; i < r->GetSize(); ++i) {
        CEnte* e = r->GetAt(i);
        // A point never collapses: its flags word is its own (a wire pause is a negative one).
        if (!e || Invalido(e) || e->geometria.tipo == ENTE_PUNTO) continue;
        e->geometria.flag &= ~FLAG_COLLASSO;
        if (e->geometria.tipo == ENTE_SEGMENTO || e->geometria.tipo == ENTE_ARCO) e->Ricalcola();
    }
    EliminaInvalidi(*r);

    if (rovescia) r->Inverti(false);
    // The ring again from the offset of this profile's first member.
    if (anello && (inizio > 0 || rovescia) && r->GetSize() > 1) {
        INT_PTR primoPosto = 0;
        for (INT_PTR i = 1; i < r->GetSize(); ++i)
            if (posto[r->GetAt(i)] < posto[r->GetAt(primoPosto)]) primoPosto = i;
        CEnte** dati = r->GetData();
        std::rotate(dati, dati + primoPosto, dati + r->GetSize());
    }

    if (puntiPresenti) {
        // A point moves with the path but keeps its flags word: a wire stop or pause is told by it.
        auto sposta = [](CEnte* punto, const CPuntoXYZ& dove) {
            const int flag = punto->geometria.flag;
            static_cast<CPunto*>(punto)->ImpostaPunto(dove);
            punto->geometria.flag = flag;
        };
        CEnte* ultimoGeometrico = nullptr;
        std::vector<CEnte*> iniziali;
        for (INT_PTR i = 0; i < r->GetSize(); ++i) {
            CEnte* e = r->GetAt(i);
            if (e->geometria.tipo != ENTE_PUNTO) {
                if (!ultimoGeometrico) {
                    for (CEnte* p : iniziali) sposta(p, InizioOffset(e));
                }
                ultimoGeometrico = e;
            } else if (ultimoGeometrico) {
                sposta(e, FineOffset(ultimoGeometrico));
            } else {
                iniziali.push_back(e);
            }
        }
    }

    if (r->GetSize() == 0) {
        delete r;
        return nullptr;
    }
    r->Ricalcola(TOLLERANZA_GEOMETRICA);
    // A closed ring: what it winds round decides whether there is an offset at all and, with cutting,
    // what the offset is. An open one, or one the winding cannot decide, is cut crossing by crossing.
    anello::Regione regione = anello::Regione::Indecisa;
    if (conVerso && r->Chiuso)
        regione = anello::TagliaPerAvvolgimento(*r, versoSorgente == VERSO_ORARIO ? -1 : 1, tagliaAnelli, segnaTagli);
    if (tagliaAnelli && regione == anello::Regione::Indecisa) TagliaAnelli(*r, segnaTagli);
    EliminaInvalidi(*r);
    if (r->GetSize() > 0) r->Ricalcola(TOLLERANZA_GEOMETRICA);
    // A ring that broke open, vanished or turned inside out is no path at all; one whose loops are
    // kept may wind either way in places, as long as it winds round a region.
    bool fallito = regione == anello::Regione::Vuota;
    if (conVerso && !fallito)
        fallito = !r->Chiuso || (regione == anello::Regione::Indecisa && (r->Area <= 0 || r->Verso != versoSorgente)) ||
                  (tagliaAnelli && r->Verso != versoSorgente);
    if (r->GetSize() == 0 || fallito) {
        r->EliminaEnti();
        delete r;
        return nullptr;
    }
    return r;
}

bool CProfilo::RaccordaSpigoli(double raggio, double sogliaAngolo, bool marcaSpigoli, bool soloInterni)
{
    bool fatto = false;
    const INT_PTR n0 = GetSize();
    if (n0 < 1) return false;
    for (INT_PTR i = 1;; ++i) {
        const INT_PTR n = GetSize();
        const bool chiusura = i == n;
        if (i > n || (chiusura && (!Chiuso || n < 2))) break;
        CEnte* prec = GetAt(i - 1);
        CEnte* corr = GetAt(chiusura ? 0 : i);
        if (!prec || !corr) continue;
        const double svolta = AngoloTraElementi(prec->geometria, corr->geometria, 0);
        bool scelto;
        if (!soloInterni) scelto = std::fabs(svolta) >= sogliaAngolo;
        else if (Profondita % 2 == 0) scelto = Verso * svolta >= sogliaAngolo;
        else scelto = Verso * svolta <= -sogliaAngolo;
        // A tangent join has no corner to round, whatever the threshold.
        if (!scelto || std::fabs(svolta) < 1e-6 || !GeometricoOffset(prec) || !GeometricoOffset(corr)) continue;

        const double d = svolta > 0 ? raggio : -raggio;
        bool riuscito = false;
        ElementoGeometrico a = prec->geometria, b = corr->geometria;
        if (OffsetElemento(&a, d) && OffsetElemento(&b, d)) {
            double cx = 0, cy = 0;
            if (IntersecaElementi(&cx, &cy, a, b, 1, TOLLERANZA_GEOMETRICA)) {
                ElementoGeometrico p1 = ElementoPunto(cx, cy), p2 = ElementoPunto(cx, cy);
                if (::ProiettaPunto(&p1, prec->geometria, false) == POSIZIONE_DENTRO &&
                    ::ProiettaPunto(&p2, corr->geometria, false) == POSIZIONE_DENTRO) {
                    const double d1 = DirezioneOffset(cx, cy, p1.xc, p1.yc), d2 = DirezioneOffset(cx, cy, p2.xc, p2.yc);
                    const double z = prec->geometria.Z2();
                    CArco* arco = d > 0 ? new CArco(cx, cy, z, d, d1, d2) : new CArco(cx, cy, z, d, d2, d1);
                    ImpostaQuoteGiunto(*arco, z, corr->geometria.Z1());
                    ElementoGeometrico gp = prec->geometria, gc = corr->geometria;
                    ImpostaFineElemento(gp, p1.xc, p1.yc);
                    ImpostaInizioElemento(gc, p2.xc, p2.yc);
                    // A member the rounding would eat whole keeps its corner sharp.
                    if (arco->geometria.tipo == ENTE_ARCO && ConLunghezza(gp) && ConLunghezza(gc)) {
                        prec->geometria = gp;
                        corr->geometria = gc;
                        prec->Ricalcola();
                        corr->Ricalcola();
                        arco->CopiaAttributi(corr);
                        if (chiusura) Add(arco);
                        else InsertAt(i, arco);
                        riuscito = true;
                        fatto = true;
                        ++i;
                    } else {
                        delete arco;
                    }
                }
            }
        }
        if (!riuscito && marcaSpigoli) {
            CPunto* punto = new CPunto(FineOffset(prec));
            punto->CopiaAttributi(corr);
            if (chiusura) Add(punto);
            else InsertAt(i, punto);
            ++i;
        }
    }
    Ricalcola(TOLLERANZA_GEOMETRICA);
    return fatto;
}
