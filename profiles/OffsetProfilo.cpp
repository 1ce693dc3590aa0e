// Offsets of a profile, the joins of its offset members and the rounding of its corners.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"
#include "profiles/OffsetProfilo.h"

namespace {

// A segment of an offset whose start could not be brought to its corner; lives for one offset only.
constexpr int FLAG_COLLASSO = 0x100000;
constexpr double TRE_QUARTI_GIRO = 4.71238898038469;

bool GeometricoOffset(const CEnte* e)
{
    const int t = e->geometria.tipo;
    return t == ENTE_SEGMENTO || t == ENTE_ARCO || t == ENTE_CERCHIO;
}

CPuntoXYZ InizioOffset(const CEnte* e) { return CPuntoXYZ(e->geometria.x1, e->geometria.y1, e->geometria.z1); }
CPuntoXYZ FineOffset(const CEnte* e) { return CPuntoXYZ(e->geometria.x2, e->geometria.y2, e->geometria.z2); }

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

// A segment whose ends a collapse brought together, its recorded length not yet recomputed.
bool SenzaLunghezza(const CEnte* e)
{
    const ElementoGeometrico& g = e->geometria;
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
    ElementoGeometrico& g = arco->geometria;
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

CEnte* CProfilo::RaccordaOffset(int indice, double x0, double y0, CEnte** precedentePrecedente, CEnte** precedente,
                                CEnte** corrente, double distanza, int modoRaccordo)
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
        P->geometria.z1 = P->geometria.z2;
    }

    bool raccordoAdArco = !h1 && !h2;
    if (!raccordoAdArco && (modoRaccordo & 0xFF) != 0 &&
        PuntoSuElemento(X, Y, P->geometria, TOLLERANZA_GEOMETRICA) != POSIZIONE_DENTRO &&
        PuntoSuElemento(X, Y, C->geometria, TOLLERANZA_GEOMETRICA) != POSIZIONE_DENTRO)
        raccordoAdArco = true;

    if (!raccordoAdArco) {
        CEnte* P1 = P->Clona();
        if (!P1) return nullptr;
        ImpostaFineElemento(P1->geometria, X, Y);
        P1->Ricalcola();
        // The offset shrank an arc so much that reaching the corner turns it round: skip it.
        CEnte* sorgente = indice >= 1 && indice - 1 < GetSize() ? GetAt(indice - 1) : nullptr;
        if (P1->geometria.tipo == ENTE_ARCO && sorgente && sorgente->geometria.tipo == ENTE_ARCO &&
            std::fabs(sorgente->geometria.raggio) > std::fabs(P->geometria.raggio) &&
            P1->geometria.lunghezza > 2 * P->geometria.lunghezza && indice > 1 && precedentePrecedente &&
            *precedentePrecedente && *precedentePrecedente != C) {
            delete P1;
            P->geometria.tipo = 0;
            return RaccordaOffset(indice, x0, y0, nullptr, precedentePrecedente, corrente, distanza, modoRaccordo);
        }
        // A member shrunk to a point, before or by this trim, has no direction that could turn round.
        const bool rovesciaP =
            !SenzaLunghezza(P) && !Invalido(P1) && ScartoAngolo(Tangente(P, 0), Tangente(P1, 0)) > MEZZO_PI;
        CEnte* C1 = C->Clona();
        if (!C1) {
            delete P1;
            return nullptr;
        }
        ImpostaInizioElemento(C1->geometria, X, Y);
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
            CEnte* s = new CSegmento(E.x, E.y, 0, S.x, S.y, 0);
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
    if (ampiezza > TRE_QUARTI_GIRO) {
        const double mx = (O.x + Q.x) / 2, my = (O.y + Q.y) / 2;
        ImpostaFineElemento(P->geometria, mx, my);
        ImpostaInizioElemento(C->geometria, mx, my);
        if (P->geometria.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(P), TOLLERANZA_GEOMETRICA);
        if (C->geometria.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(C), TOLLERANZA_GEOMETRICA);
        P->Ricalcola();
        C->Ricalcola();
        return nullptr;
    }
    CArco* arco = distanza < 0 ? new CArco(x0, y0, 0, R, alfa, beta) : new CArco(x0, y0, 0, -R, beta, alfa);
    arco->Ricalcola();
    if (arco->geometria.tipo != ENTE_ARCO) {
        delete arco;
        return nullptr;
    }
    arco->CopiaAttributi(P);
    return arco;
}

namespace {

// Grid of member extents, so that the crossings of a long offset are not looked for pair by pair.
// Boxes only shrink while loops are cut, so the boxes of the start stay a safe superset.
class GrigliaMembri
{
public:
    explicit GrigliaMembri(const CProfilo& r)
    {
        const INT_PTR n = r.GetSize();
        CQuadrotto tutto;
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = r.GetAt(i);
            rango[e] = i;
            Unisci(tutto, e->ingombro, i == 0);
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
            Celle(e->ingombro, ax, ay, bx, by);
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
        Celle(L->ingombro, ax, ay, bx, by);
        auto prendi = [&](CEnte* e) {
            const auto j = rango.find(e);
            if (j != rango.end() && j->second > dopo) uscita.push_back(e);
        };
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x)
                for (CEnte* e : celle[static_cast<size_t>(y) * nx + x]) prendi(e);
        for (CEnte* e : grandi) prendi(e);
        std::sort(uscita.begin(), uscita.end(), [&](CEnte* a, CEnte* b) { return rango[a] < rango[b]; });
        uscita.erase(std::unique(uscita.begin(), uscita.end()), uscita.end());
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
                        ImpostaEstremoElemento(&L->geometria, x, y, 1);
                        L->Ricalcola();
                    }
                    if (!suFineO && tieniO) {
                        ImpostaEstremoElemento(&O->geometria, x, y, 2);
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
                    ImpostaEstremoElemento(&L->geometria, x, y, 2);
                    L->Ricalcola();
                    da = l + 1;
                }
                if (!suFineO) {
                    ImpostaEstremoElemento(&O->geometria, x, y, 1);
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

} // namespace

CProfilo* CProfilo::Offset(double distanza, int modoRaccordo, bool tagliaAnelli, bool perMarchePositive,
                           bool perMarcheNegative)
{
    bool segnaTagli = false;
    if (tagliaAnelli) {
        tagliaAnelli = LeggiProfiloIntero("", "OffsetTagliato", 1) != 0;
        segnaTagli = LeggiProfiloIntero("", "SegnalaOffsetTagliato", 0) != 0;
    }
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

    CProfilo* r = new CProfilo;
    r->CopiaCampi(*this);

    // Place of each result member in this profile's own order: member i at 2i + 1, the join at its
    // start corner at 2i (the closing corner of member 0 last), so that the ring can be turned back.
    std::unordered_map<const CEnte*, INT_PTR> posto;
    auto Posto = [&](INT_PTR j, bool giunto) {
        const INT_PTR i = (inizio + j) % n;
        return giunto ? (i == 0 ? 2 * n : 2 * i) : 2 * i + 1;
    };

    CEnte* primo = nullptr;
    CPuntoXYZ inizioPrimo;
    CEnte* prec = nullptr;
    CEnte* precPrec = nullptr;
    INT_PTR inAttesa = -1;
    bool puntiPresenti = false;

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
        J->marca = 1;
        posto[J] = Posto(j, true);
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
        if (OffsetElemento(&copia->geometria, d)) {
            copia->Ricalcola();
            if (copia->geometria.tipo != tipo) {
                delete copia;
                continue;
            }
            if (!primo) {
                primo = copia;
                inizioPrimo = CPuntoXYZ(x0, y0);
            } else {
                CEnte** pp = precPrec ? &precPrec : nullptr;
                CEnte* J =
                    sorgente.RaccordaOffset(static_cast<int>(j), x0, y0, pp, &prec, &copia, distanza, modoRaccordo);
                const bool precValido = prec && !Invalido(prec);
                ConsegnaPrecedente(copia, CPuntoXYZ(x0, y0));
                AggiungiGiunto(J, j, true);
                // An invalidated prev is gone: the member before it, already in the result, precedes the clone.
                if (!precValido) prec = precPrec;
            }
            precPrec = prec;
            prec = copia;
        } else if (tipo == ENTE_PUNTO) {
            r->Add(copia);
            puntiPresenti = true;
            if (j > 0 && inAttesa < 0 && prec) inAttesa = r->GetSize() - 1;
        } else {
            delete copia;
        }
    }

    if (primo) {
        CEnte* J = nullptr;
        if (Chiuso && n > 1 && prec != primo) {
            CEnte** pp = precPrec ? &precPrec : nullptr;
            J = sorgente.RaccordaOffset(static_cast<int>(n), inizioPrimo.x, inizioPrimo.y, pp, &prec, &primo,
                                        distanza, modoRaccordo);
        }
        ConsegnaPrecedente(nullptr, CPuntoXYZ());
        AggiungiGiunto(J, n, false);
    }
    sorgente.RemoveAll();

    // A member a collapse left without length is no part of the path, and no length of it may count.
    for (INT_PTR i = 0; i < r->GetSize(); ++i) {
        CEnte* e = r->GetAt(i);
        if (!e || Invalido(e)) continue;
        e->geometria.flag &= ~FLAG_COLLASSO;
        if (e->geometria.tipo == ENTE_SEGMENTO || e->geometria.tipo == ENTE_ARCO) e->Ricalcola();
    }
    EliminaInvalidi(*r);

    // The ring again from the offset of this profile's first member.
    if (anello && inizio > 0 && r->GetSize() > 1) {
        INT_PTR primoPosto = 0;
        for (INT_PTR i = 1; i < r->GetSize(); ++i)
            if (posto[r->GetAt(i)] < posto[r->GetAt(primoPosto)]) primoPosto = i;
        CEnte** dati = r->GetData();
        std::rotate(dati, dati + primoPosto, dati + r->GetSize());
    }

    if (puntiPresenti) {
        CEnte* ultimoGeometrico = nullptr;
        std::vector<CEnte*> iniziali;
        for (INT_PTR i = 0; i < r->GetSize(); ++i) {
            CEnte* e = r->GetAt(i);
            if (e->geometria.tipo != ENTE_PUNTO) {
                if (!ultimoGeometrico) {
                    for (CEnte* p : iniziali) static_cast<CPunto*>(p)->ImpostaPunto(InizioOffset(e));
                }
                ultimoGeometrico = e;
            } else if (ultimoGeometrico) {
                static_cast<CPunto*>(e)->ImpostaPunto(FineOffset(ultimoGeometrico));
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
    if (tagliaAnelli) {
        TagliaAnelli(*r, segnaTagli);
        EliminaInvalidi(*r);
        if (r->GetSize() > 0) r->Ricalcola(TOLLERANZA_GEOMETRICA);
    }
    // A ring that broke open, vanished or turned inside out is no path at all.
    const bool fallito = conVerso && (!r->Chiuso || r->Area <= 0 || r->Verso != versoSorgente);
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
                    CArco* arco = d > 0 ? new CArco(cx, cy, 0, d, d1, d2) : new CArco(cx, cy, 0, d, d2, d1);
                    arco->Ricalcola();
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
