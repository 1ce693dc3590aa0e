// A profile seen as a shape: regular-figure classification, same-shape comparison, the angle
// of the smallest enclosing rectangle, alignment on the longest side and the dent-bridging outline.
#include "profiles/FiguraRegolare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/ElementoGeometrico.h"
#include "profiles/CProfilo.h"

namespace {

// True for an empty profile; a null member makes it false.
bool TuttiDiTipo(const CProfilo& p, int tipo)
{
    for (INT_PTR i = 0; i < p.GetSize(); ++i)
        if (!p.GetAt(i) || p.GetAt(i)->Tipo() != tipo) return false;
    return true;
}

double Lunghezza(CEnte* e) { return e->geometria.lunghezza; }

double DirezioneFigura(CEnte* e)
{
    double a = 0;
    e->AngoloTangente(0, a);
    return a;
}

// Sides of the rectangle on which a segment lies: the common sides of its two ends.
int LatiSegmento(const CQuadrotto& q, CEnte* e, double r)
{
    // A corner point carries the bits of two sides, but a segment along the bottom from corner to
    // corner keeps only the bottom bit. Zero means that it lies on no side.
    const GeometriaEnte& g = e->geometria;
    return q.LatiAttraversati(CPuntoXYZ(g.x1, g.y1), r) & q.LatiAttraversati(CPuntoXYZ(g.x2, g.y2), r);
}

// The rotation that brings the marked side to the bottom, and which of the two tile flags the
// marked sides clear.
void OrientaPiastrella(int maschera, double* p)
{
    // The bits are 1 left, 2 right, 4 bottom, 8 top. Two adjacent sides end up at the bottom and
    // left, three leave the top free: mask 10 (top and right) turned by half a turn becomes bottom
    // and left. Masks with no case of their own are not rotated.
    int bitSinistra = 1, bitBasso = 4;
    p[2] = 0;
    switch (maschera) {
    case 8:
    case 10:
    case 11:
        p[2] = PI_GRECO;
        bitSinistra = 2;
        bitBasso = 8;
        break;
    case 2:
    case 6:
    case 14:
        p[2] = -MEZZO_PI;
        bitSinistra = 4;
        bitBasso = 2;
        break;
    case 1:
    case 9:
    case 13:
        p[2] = MEZZO_PI;
        bitSinistra = 8;
        bitBasso = 1;
        break;
    default: break;
    }
    // The bits name the original sides that land on the left and at the bottom after the rotation.
    // The caller must have set both flags to 1 beforehand, as they are only cleared here.
    if (maschera & bitSinistra) p[3] = 0;
    if (maschera & bitBasso) p[4] = 0;
}

// Strict comparison: a difference of exactly t does not count as near.
bool Vicini(double a, double b, double t) { return std::fabs(a - b) < t; }

// Block members compare by the shape of their contents, their insertion point and rotation.
bool StessoBlocco(CEnte* a, CEnte* b, double tolleranza, bool invertito, bool colore, bool livello, bool marca)
{
    if (!b || b->Tipo() != ENTE_BLOCCO) return false;
    CArrayEnti* ea = a->SottoEnti();
    CArrayEnti* eb = b->SottoEnti();
    // Two blocks without contents are equal here; one with and one without are not.
    if (!ea || !eb) return ea == eb;
    CProfilo pa, pb;
    pa.Append(*ea);
    pb.Append(*eb);
    // StessaForma reads the closed state, area and perimeter, which a freshly filled profile does
    // not have yet.
    pa.Ricalcola(TOLLERANZA_GEOMETRICA);
    pb.Ricalcola(TOLLERANZA_GEOMETRICA);
    // The member profiles only borrow the block's entities.
    const bool stessa = pa.StessaForma(pb, tolleranza, 0.01, invertito, colore, livello, false, marca, nullptr);
    pa.RemoveAll();
    pb.RemoveAll();
    if (!stessa) return false;
    CPuntoXYZ ia, ib;
    a->Centro(ia);
    b->Centro(ib);
    return std::fabs(ia.x - ib.x) <= tolleranza && std::fabs(ia.y - ib.y) <= tolleranza &&
           std::fabs(a->geometria.angolo1 - b->geometria.angolo1) <= 0.01;
}

} // namespace

// Stores the code in CodiceFigura and the measures in ParametriFigura, and returns the code. Codes
// used: 0 open, empty or broken, 1 no known figure, 2 circle, 3 rectangle, 4 tile with marked
// sides, 5 regular polygon, 6 isosceles and 7 right triangle, 8 parallelogram, 10 right and 11
// isosceles trapezium, 13 other triangle. The tests run in a fixed order and the first match wins,
// so Ricalcola must have set Chiuso, Verso and Ingombro before.
int CProfilo::FiguraRegolare(double t, int flag, COLORREF colorePiastrella)
{
    double* P = ParametriFigura;
    // Cleared first, so measures of an earlier classification cannot survive under a new code.
    std::fill(P, P + 6, 0.0);
    const int n = static_cast<int>(GetSize());
    const bool piastrella = (flag & 2) != 0;
    auto Esito = [this](int codice) { return CodiceFigura = codice; };

    if (!Chiuso || n == 0) return Esito(0);
    // A missing member is a broken profile, not a shape: no figure, and no modal box in the
    // middle of a batch classification.
    for (int i = 0; i < n; ++i)
        if (!GetAt(i)) return Esito(0);

    CEnte* m0 = GetAt(0);
    if (n == 1) {
        if (m0->Tipo() == ENTE_CERCHIO || m0->Tipo() == ENTE_ARCO) {
            P[0] = std::fabs(m0->geometria.raggio);
            return Esito(2);
        }
        return Esito(1);
    }

    if (m0->Tipo() == ENTE_ARCO) {
        const GeometriaEnte& g0 = m0->geometria;
        // A circle may be drawn as several arcs: two half circles of radius 5 about one centre
        // give code 2 and P[0] = 5. Radii are compared without their sign.
        bool cerchio = true;
        for (int i = 1; i < n && cerchio; ++i) {
            const GeometriaEnte& g = GetAt(i)->geometria;
            cerchio = GetAt(i)->Tipo() == ENTE_ARCO &&
                      std::fabs(std::fabs(g.raggio) - std::fabs(g0.raggio)) <= TOLLERANZA_GEOMETRICA &&
                      Ipotenusa(g.xc - g0.xc, g.yc - g0.yc) <= TOLLERANZA_GEOMETRICA;
        }
        if (cerchio) {
            P[0] = std::fabs(g0.raggio);
            return Esito(2);
        }
    }

    auto Marcato = [&](CEnte* e) { return e->Tipo() == ENTE_SEGMENTO && e->Colore() == colorePiastrella; };
    if (piastrella) {
        // P[5] gets the direction of the longest marked side; among equal lengths the first one
        // stays. It is set before the figure is known, so it is filled for the later codes as
        // well.
        double migliore = 0;
        for (int i = 0; i < n; ++i) {
            CEnte* e = GetAt(i);
            if (Marcato(e) && Lunghezza(e) > migliore) {
                migliore = Lunghezza(e);
                P[5] = DirezioneFigura(e);
            }
        }
    }

    // Only the first four lengths are kept; the tests that use them require three or four members.
    double L[4] = {};
    for (int i = 0; i < n && i < 4; ++i) L[i] = Lunghezza(GetAt(i));
    const bool segmenti = TuttiDiTipo(*this, ENTE_SEGMENTO);

    if (n == 4 && segmenti && Vicini(L[0], L[2], t) && Vicini(L[1], L[3], t)) {
        P[0] = L[0];
        P[1] = L[1];
        // Direction of the longer side; with equal sides that of the second member.
        P[2] = L[0] > L[1] ? DirezioneFigura(GetAt(0)) : DirezioneFigura(GetAt(1));
        const ElementoGeometrico &g0 = GetAt(0)->geometria, &g1 = GetAt(1)->geometria, &g3 = GetAt(3)->geometria;
        ElementoGeometrico b = ElementoPunto(g1.x1, g1.y1), d = ElementoPunto(g3.x1, g3.y1);
        // Right-angle test at the first corner: each neighbouring corner is projected on the other
        // side's line and must land on that corner. For a 100 x 50 rectangle at the origin (100,0)
        // falls on (0,0); if the fourth corner is shifted to (10,50), its foot is (10,0), 10 away,
        // and the figure is a parallelogram.
        const bool pb = ::ProiettaPunto(&b, g3, false) != 0;
        const bool pd = ::ProiettaPunto(&d, g0, false) != 0;
        if (pb && pd && Ipotenusa(b.xc - g0.x1, b.yc - g0.y1) < t && Ipotenusa(d.xc - g0.x1, d.yc - g0.y1) < t) {
            if (piastrella) {
                int maschera = 0;
                for (int i = 0; i < n; ++i)
                    if (Marcato(GetAt(i))) maschera |= LatiSegmento(Ingombro, GetAt(i), t);
                // Without marked sides P[2] keeps the longer side's direction; otherwise
                // OrientaPiastrella replaces it with the rotation.
                if (maschera) {
                    P[3] = P[4] = 1;
                    OrientaPiastrella(maschera, P);
                }
            }
            return Esito(3);
        }
        // The smaller of the two corner angles: a turn of 60 degrees gives 120 for a, and the
        // minimum stores 60. This overwrites the direction put in P[2] above.
        const double a = PI_GRECO - std::fabs(AngoloTraElementi(g0, GetAt(1)->geometria, 0));
        P[2] = Minimo(a, PI_GRECO - a);
        return Esito(8);
    }

    if (piastrella) {
        // piena collects the sides that carry a mark, lunga just those of the longest marked
        // segments. A longer segment restarts lunga, one of equal length within t adds to it.
        int lunga = 0, piena = 0;
        double migliore = 0;
        for (int i = 0; i < n; ++i) {
            CEnte* e = GetAt(i);
            if (!Marcato(e)) continue;
            const int s = LatiSegmento(Ingombro, e, t);
            if (!s) continue;
            if (Vicini(Lunghezza(e), migliore, t)) {
                lunga |= s;
            } else if (Lunghezza(e) > migliore) {
                lunga = s;
                migliore = Lunghezza(e);
            }
            piena |= s;
        }
        // With all four sides marked the mask 15 would choose no rotation, so the longest marked
        // sides decide. If only the top one is longest, lunga is 8 and the tile is turned by half
        // a turn.
        const int maschera = piena == 15 ? lunga : piena;
        if (maschera) {
            P[0] = Ingombro.Altezza();
            P[1] = Ingombro.Larghezza();
            P[3] = P[4] = 1;
            OrientaPiastrella(maschera, P);
            return Esito(4);
        }
    }

    {
        const double L0 = Lunghezza(m0);
        // The closing joint serves as the reference angle; the other joints take their members in
        // the same order, later before earlier, so the angles are comparable.
        const double a0 = AngoloTraElementi(m0->geometria, GetAt(n - 1)->geometria, 0);
        bool regolare = true;
        for (int i = 1; i < n && regolare; ++i) {
            const double ai = AngoloTraElementi(GetAt(i)->geometria, GetAt(i - 1)->geometria, 0);
            regolare = std::fabs(L0 - Lunghezza(GetAt(i))) <= TOLLERANZA_GEOMETRICA && std::fabs(a0 - ai) <= 0.0001;
        }
        // Reached before the triangle tests, so an equilateral triangle gets code 5 and not 6.
        if (regolare) {
            P[0] = L0;
            return Esito(5);
        }
    }

    // Verso tells which side of the chain is the inside, so a stale value would give the wrong
    // corner angles.
    auto Interno = [&](int i, int j) { return AngoloTraElementi(GetAt(i)->geometria, GetAt(j)->geometria, -Verso); };
    // Height of a triangle: distance from the start point of member apice to member lato. The
    // corner between members 0 and 1 is the start of 1, hence the call with 1 and 2 when sides 0
    // and 1 are equal.
    auto DistanzaApice = [&](int apice, int lato) {
        const GeometriaEnte& g = GetAt(apice)->geometria;
        ElementoGeometrico vicino1, vicino2;
        return std::fabs(DistanzaElementi(ElementoPunto(g.x1, g.y1), GetAt(lato)->geometria, &vicino1, &vicino2, 0,
                                          TOLLERANZA_GEOMETRICA));
    };

    if (n == 3 && segmenti) {
        const double A[3] = {Interno(0, 1), Interno(1, 2), Interno(2, 0)};
        // A[k] lies between sides k and k + 1, so those are the legs. The right angle is tested
        // before equal sides: a right isosceles triangle gets code 7.
        for (int k = 0; k < 3; ++k)
            if (std::fabs(A[k] - MEZZO_PI) < 0.01) {
                P[0] = L[k];
                P[1] = L[(k + 1) % 3];
                return Esito(7);
            }
        if (Vicini(L[0], L[1], t)) {
            P[0] = L[2];
            P[1] = DistanzaApice(1, 2);
            return Esito(6);
        }
        if (Vicini(L[1], L[2], t)) {
            P[0] = L[0];
            P[1] = DistanzaApice(2, 0);
            return Esito(6);
        }
        if (Vicini(L[2], L[0], t)) {
            P[0] = L[1];
            P[1] = DistanzaApice(0, 1);
            return Esito(6);
        }
        return Esito(13);
    }

    if (n == 4) {
        // B[k] is the corner between members k and k + 1, the last one closing the ring.
        const double B[4] = {Interno(0, 1), Interno(1, 2), Interno(2, 3), Interno(3, 0)};
        constexpr double ta = 0.001, tl = TOLLERANZA_GEOMETRICA;
        auto Retto = [&](double b) { return std::fabs(b - MEZZO_PI) < ta; };
        if (Vicini(L[0], L[2], tl) && Vicini(L[1], L[3], tl)) {
            if (Vicini(L[0], L[1], tl)) return Esito(9);
            if (Retto(B[0])) {
                P[0] = L[0];
                P[1] = L[1];
                return Esito(3);
            }
            return Esito(8);
        }
        // Two equal consecutive angles: the sides around them are the parallel pair's legs.
        struct Caso
        {
            // a and b are the corners at the two ends of one side, c and d the other two; p0 and
            // p1 are the parallel sides when a and b are right angles, p2 the side square to them.
            int a, b, c, d, p0, p1, p2;
        };
        static const Caso casi[4] = {
            {0, 1, 2, 3, 0, 2, 1}, {1, 2, 0, 3, 3, 1, 2}, {2, 3, 0, 1, 2, 0, 3}, {3, 0, 1, 2, 3, 1, 0}};
        for (const Caso& k : casi) {
            // The first pair of equal corners decides. For (0,0), (100,0), (60,40), (0,40) the
            // corners are 45, 135, 90 and 90 degrees; the third case matches and gives P = 60,
            // 100, 40.
            if (!Vicini(B[k.a], B[k.b], ta)) continue;
            if (Retto(B[k.a])) {
                P[0] = L[k.p0];
                P[1] = L[k.p1];
                P[2] = L[k.p2];
                return Esito(10);
            }
            // Equal but not right angles make an isosceles trapezium only if the other two corners
            // are equal as well.
            return Esito(Vicini(B[k.c], B[k.d], ta) ? 11 : 1);
        }
        return Esito(1);
    }
    return Esito(1);
}

// Cheap rejections come first, then the direct comparison, then the mirrored one if asked for.
// Both profiles need current values from Ricalcola. A match may leave altro reversed or with
// another start member.
bool CProfilo::StessaForma(CProfilo& altro, double tolleranzaLunghezza, double tolleranzaAngolo, bool provaInvertito,
                           bool stessoColore, bool stessoLivello, bool soloAngoli, bool stessaMarca, double* angolo)
{
    const int n = static_cast<int>(GetSize());
    if (Chiuso != altro.Chiuso || n != altro.GetSize()) return false;
    // The limit is 1% of the sum of the areas: 100 and 101 pass (1 against 2.01), 100 and 103 do
    // not (3 against 2.03).
    if (Chiuso && std::fabs(Area - altro.Area) > 0.01 * (Area + altro.Area)) return false;
    // Each member may differ by the length tolerance, so the allowance for the whole chain grows
    // with the count.
    if (std::fabs(Perimetro - altro.Perimetro) > n * tolleranzaLunghezza) return false;
    bool esito = ConfrontaForma(altro, tolleranzaLunghezza, tolleranzaAngolo, false, stessoColore, stessoLivello,
                                soloAngoli, stessaMarca, angolo);
    if (!esito && provaInvertito)
        esito = ConfrontaForma(altro, tolleranzaLunghezza, tolleranzaAngolo, true, stessoColore, stessoLivello,
                               soloAngoli, stessaMarca, angolo);
    return esito;
}

bool CProfilo::ConfrontaForma(CProfilo& altro, double tolleranzaLunghezza, double tolleranzaAngolo, bool invertito,
                              bool stessoColore, bool stessoLivello, bool soloAngoli, bool stessaMarca, double* angolo)
{
    const int n = static_cast<int>(GetSize());
    if (n == 0 || n != altro.GetSize() || !GetAt(0)) return false;
    for (int i = 0; i < n; ++i)
        if (!GetAt(i) || !altro.GetAt(i)) return false;

    // An open chain can start only at its two ends, so it is tried as it runs and then reversed; n
    // members have n - 1 joints. After a match in the second try altro stays reversed, and *angolo
    // is not written for open chains.
    if (!Chiuso) {
        if (ConfrontaSequenza(altro, 0, 0, n, tolleranzaLunghezza, invertito, stessoColore, stessoLivello,
                              stessaMarca) &&
            ConfrontaAngoli(altro, 0, 0, n - 1, invertito, tolleranzaAngolo))
            return true;
        altro.Inverti(false);
        if (ConfrontaSequenza(altro, 0, 0, n, tolleranzaLunghezza, invertito, stessoColore, stessoLivello,
                              stessaMarca) &&
            ConfrontaAngoli(altro, 0, 0, n - 1, invertito, tolleranzaAngolo))
            return true;
        // A failed comparison gives the caller's profile back as it was.
        altro.Inverti(false);
        return false;
    }

    // Equal figures must run the same way round to be compared member by member. A mirror image
    // shows the same lengths in the same order only when it runs the opposite way, so the
    // condition is turned round.
    const bool inverti = invertito ? Verso == altro.Verso : Verso != altro.Verso;
    if (inverti) altro.Inverti(false);
    CEnte* m0 = GetAt(0);
    const double a = DirezioneFigura(m0);
    // The closed chain of altro may start anywhere, so each of its members is tried as the
    // counterpart of member 0.
    for (int i = 0; i < n; ++i) {
        CEnte* q = altro.GetAt(i);
        const double b = DirezioneFigura(q);
        // The cheap direction test first: a symmetric profile passes the member tests at every
        // start, and running the whole-chain tests for each would make the search quadratic.
        const bool direzioneValida = m0->Tipo() == ENTE_CERCHIO || std::fabs(a - b) < tolleranzaAngolo ||
                                     std::fabs(std::fabs(a - b) - PI_GRECO) < tolleranzaAngolo;
        if (soloAngoli && !direzioneValida) continue;
        if (!m0->ConfrontaAttributi(q, tolleranzaLunghezza, invertito, stessoColore, stessoLivello, stessaMarca))
            continue;
        if (!ConfrontaSequenza(altro, 0, i, n, tolleranzaLunghezza, invertito, stessoColore, stessoLivello,
                               stessaMarca))
            continue;
        if (!ConfrontaAngoli(altro, 0, i, n, invertito, tolleranzaAngolo)) continue;
        // With soloAngoli the start of altro is not moved and *angolo is not written.
        if (soloAngoli) return true;
        // Moves the start so that the members of both chains then correspond index by index.
        altro.RuotaInizio(i);
        // Uses the direction read before the start was moved. With a = 0 and b = 90 degrees the
        // result is 90, or -90 for a mirrored match.
        if (angolo) *angolo = invertito ? -NormalizzaAngolo(b - a) : NormalizzaAngolo(b - a);
        return true;
    }
    if (inverti) altro.Inverti(false);
    return false;
}

// Compares conta pairs of members, each index wrapping at its own chain's end: with four members
// and inizioAltro 2 the pairs are 0-2, 1-3, 2-0, 3-1. A count of zero or less passes, a null
// member fails.
bool CProfilo::ConfrontaSequenza(CProfilo& altro, int inizioQui, int inizioAltro, int conta, double tolleranza,
                                 bool invertito, bool stessoColore, bool stessoLivello, bool stessaMarca)
{
    const int n = static_cast<int>(GetSize()), m = static_cast<int>(altro.GetSize());
    if (conta <= 0) return true;
    if (n == 0 || m == 0 || inizioQui < 0 || inizioAltro < 0) return false;
    int i = inizioQui % n, j = inizioAltro % m;
    for (int k = 0; k < conta; ++k) {
        CEnte* a = GetAt(i);
        CEnte* b = altro.GetAt(j);
        if (!a || !b) return false;
        if (a->Tipo() == ENTE_BLOCCO) {
            if (!StessoBlocco(a, b, tolleranza, invertito, stessoColore, stessoLivello, stessaMarca)) return false;
        } else if (!a->ConfrontaAttributi(b, tolleranza, invertito, stessoColore, stessoLivello, stessaMarca)) {
            return false;
        }
        if (++i == n) i = 0;
        if (++j == m) j = 0;
    }
    return true;
}

// The lengths alone do not fix a shape: a square and a rhombus of equal sides differ only in their
// joints, which are compared here.
bool CProfilo::ConfrontaAngoli(CProfilo& altro, int inizioQui, int inizioAltro, int giunti, bool invertito,
                               double tolleranzaAngolo)
{
    const int n = static_cast<int>(GetSize()), m = static_cast<int>(altro.GetSize());
    if (giunti <= 0) return true;
    if (n == 0 || m == 0 || inizioQui < 0 || inizioAltro < 0) return false;
    // The turning angle at the joint after member i; an open chain has no joint after its last.
    auto Giunto = [](CProfilo& p, int i, int conta, double& angolo) {
        int j = i + 1;
        if (j >= conta) {
            if (!p.Chiuso) return false;
            j = 0;
        }
        if (!p.GetAt(i) || !p.GetAt(j)) return false;
        angolo = AngoloTraElementi(p.GetAt(i)->geometria, p.GetAt(j)->geometria, 0);
        return true;
    };
    int i = inizioQui % n, j = inizioAltro % m;
    for (int k = 0; k < giunti; ++k) {
        double a = 0, b = 0;
        const bool ga = Giunto(*this, i, n, a), gb = Giunto(altro, j, m, b);
        // A joint present in one chain and absent in the other is a difference; if both lack it,
        // the comparison ends as passed.
        if (ga != gb) return false;
        if (!ga) break;
        // A mirror image turns the other way by the same amount, so the angles must cancel: 1.57
        // and -1.57 add up to 0.
        if (invertito ? std::fabs(a + b) > tolleranzaAngolo : std::fabs(a - b) > tolleranzaAngolo) return false;
        if (++i == n) i = 0;
        if (++j == m) j = 0;
    }
    return true;
}

namespace {

// Integer coordinates keep the turn test in Prodotto exact, without a tolerance, as long as the
// products fit in 64 bits.
struct PuntoInteroFigura
{
    int64_t x, y;
};

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a with y upwards, zero when the three are in line.
int64_t Prodotto(const PuntoInteroFigura& o, const PuntoInteroFigura& a, const PuntoInteroFigura& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The extreme points of a rotated box always lie on the convex hull, and rounding is monotonic,
// so the hull gives the same boxes as every point at a fraction of the work.
std::vector<PuntoInteroFigura> InviluppoConvesso(std::vector<PuntoInteroFigura> p)
{
    // Monotone chain: the points are sorted by x and then y, and the hull is built in two passes.
    // Duplicates go first, and fewer than three points are returned as they are.
    std::sort(p.begin(), p.end(), [](const PuntoInteroFigura& a, const PuntoInteroFigura& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    p.erase(std::unique(p.begin(), p.end(), [](const PuntoInteroFigura& a, const PuntoInteroFigura& b) {
                return a.x == b.x && a.y == b.y;
            }),
            p.end());
    if (p.size() < 3) return p;
    std::vector<PuntoInteroFigura> h(2 * p.size());
    size_t k = 0;
    // First half of the hull, left to right. A point that makes no strict left turn is dropped,
    // which also removes points in the middle of a side.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Prodotto(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Second half, right to left. t stops the removal from eating into the first half.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Prodotto(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is a repeat.
    h.resize(k - 1);
    return h;
}

struct Scatola
{
    // w and h are in grid units; k measures how far the box is from a square, 0 being a square.
    double area = 0, k = 0;
    int64_t w = 0, h = 0;
};

Scatola ScatolaRuotata(const std::vector<PuntoInteroFigura>& punti, double gradi)
{
    // With y running downwards, turning by the direction of a side lays that side flat. The
    // direction D measured in the drawing can therefore be passed in directly.
    const double a = gradi * PI_GRECO / 180.0, c = std::cos(a), s = std::sin(a);
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool primo = true;
    for (const PuntoInteroFigura& p : punti) {
        const double px = static_cast<double>(p.x), py = static_cast<double>(p.y);
        const int64_t x = Arrotonda(px * c - py * s), y = Arrotonda(px * s + py * c);
        if (primo) {
            x0 = x1 = x;
            y0 = y1 = y;
            primo = false;
        } else {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    Scatola b;
    b.w = x1 - x0;
    b.h = y1 - y0;
    b.area = static_cast<double>(b.w) * static_cast<double>(b.h);
    // A box without height would divide by zero, so it gets a huge value and loses ties.
    b.k = b.h != 0 ? std::fabs(1.0 - static_cast<double>(b.w) / static_cast<double>(b.h)) : 1e300;
    return b;
}

} // namespace

// Returns the rotation in radians that lays the smallest box flat with its long side horizontal,
// and stores it in AngoloIngombroMinimo. perAltezza seeks the lowest height instead of the
// smallest area. If there is no segment or arc to measure, the result is 0 and *latoCorto is not
// written.
double CProfilo::AngoloMinimoIngombro(bool perAltezza, double tolleranza, double* latoCorto)
{
    AngoloIngombroMinimo = 0;
    if (GetSize() == 0) return 0;

    // A scratch profile holding borrowed members, so that the classification below does not touch
    // this profile's own figure code and parameters.
    CProfilo lavoro;
    auto Raccogli = [&lavoro](const CArrayEnti& enti) {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti.GetAt(i);
            if (e && (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_ARCO)) lavoro.Add(e);
        }
    };
    if (GetSize() == 1 && GetAt(0) && GetAt(0)->Tipo() == ENTE_BLOCCO && GetAt(0)->SottoEnti())
        Raccogli(*GetAt(0)->SottoEnti());
    else Raccogli(*this);
    if (lavoro.GetSize() == 0) return 0;
    lavoro.Ricalcola(tolleranza);

    const double lato = lavoro.Ingombro.LatoMaggiore();
    // The unit follows the size, so that a longest side of up to 500000 spans at most 50000 units
    // and the hull's products stay far from overflow.
    const double u = lato > 500000 ? 1000 : lato > 10000 ? 10 : lato > 1000 ? 1 : lato > 100 ? 0.1 : lato > 10 ? 0.01
                   : lato > 1 ? 0.001 : 0.0001;

    // Integer polygon in units of u, device y downwards; arcs as chords within one unit.
    const double x0 = lavoro.Ingombro.xmin, y1 = lavoro.Ingombro.ymax;
    std::vector<PuntoInteroFigura> punti;
    auto Aggiungi = [&](double x, double y) {
        punti.push_back({Arrotonda((x - x0) / u), Arrotonda((y1 - y) / u)});
    };
    double piuLungo = 0, direzione = 0;
    for (INT_PTR i = 0; i < lavoro.GetSize(); ++i) {
        const GeometriaEnte& g = lavoro.GetAt(i)->geometria;
        Aggiungi(g.x1, g.y1);
        Aggiungi(g.x2, g.y2);
        const double corda = Ipotenusa(g.x2 - g.x1, g.y2 - g.y1);
        // The longest chord gives the starting angle, as the best box often lies along it; an arc
        // takes part with its chord.
        if (corda > piuLungo) {
            piuLungo = corda;
            direzione = std::atan2(g.y2 - g.y1, g.x2 - g.x1) * 180.0 / PI_GRECO;
        }
        if (g.tipo == ELEMENTO_ARCO) {
            const double r = std::fabs(g.raggio), ampiezza = DifferenzaAngoloAntiorario(g.angolo1, g.angolo2);
            double pezzi = 1;
            // A chord over the angle w leaves the arc by r(1 - cos(w/2)); set equal to u this
            // gives the step. With r = 100 and u = 0.1 the step is about 0.0894, so a half circle
            // gets 36 pieces. A radius not above u is not split.
            if (r > u) pezzi = std::ceil(ampiezza / (2 * std::acos(1 - u / r)));
            const int np = static_cast<int>(std::clamp(pezzi, 1.0, 4096.0));
            // Only the inner points, since the ends were added above.
            for (int k = 1; k < np; ++k) {
                const double a = g.angolo1 + ampiezza * k / np;
                Aggiungi(g.xc + r * std::cos(a), g.yc + r * std::sin(a));
            }
        }
    }
    punti = InviluppoConvesso(std::move(punti));

    double D = direzione;
    Scatola migliore = ScatolaRuotata(punti, D);

    const int codice = lavoro.FiguraRegolare(tolleranza, 0, 0);
    // For these figures the direction of the longest chord is kept and the search is skipped.
    const bool cerca = !(codice == 3 || codice == 5 || codice == 6 || codice == 7 || codice == 10 || codice == 11);
    if (cerca) {
        // Half range and step in degrees, from coarse to fine: each pass searches around the best
        // angle of the one before, ending at steps of 0.001.
        static const double passate[5][2] = {{170, 10}, {9, 1}, {0.9, 0.1}, {0.09, 0.01}, {0.009, 0.001}};
        for (const auto& passata : passate) {
            const double meta = passata[0], passo = passata[1];
            const double inizio = D - meta;
            // D moves with every better angle, and the end with it; the cap only guards the loop.
            for (int k = 0; k < 100000; ++k) {
                const double prova = inizio + k * passo;
                if (prova > D + meta + 1e-9) break;
                const Scatola s = ScatolaRuotata(punti, prova);
                // Equal areas are common because the sizes are whole units; the box closer to a
                // square then wins.
                const bool meglio = perAltezza ? s.h < migliore.h
                                               : s.area < migliore.area || (s.area == migliore.area && s.k < migliore.k);
                if (meglio) {
                    D = prova;
                    migliore = s;
                }
            }
        }
    }
    // Puts the long side horizontal: a box higher than wide at 30 degrees becomes 120. The sizes
    // need no swap, as only their minimum is used below.
    if (migliore.w < migliore.h) D += 90;
    if (latoCorto) *latoCorto = static_cast<double>(std::min(migliore.w, migliore.h)) * u;
    // The members belong to this profile or its block, so the scratch profile lets go of them.
    lavoro.RemoveAll();
    // The sign changes because the search turned points with y downwards, while the drawing has y
    // upwards.
    AngoloIngombroMinimo = -D * PI_GRECO / 180.0;
    return AngoloIngombroMinimo;
}

// Turns a copy so that its longest segment points along 180 degrees: one at 90 is turned by
// another 90. The first of equally long segments counts; with no segment alfa stays 0 and the copy
// makes half a turn. The caller owns the copy and its members.
CProfilo* CProfilo::AllineaLatoLungo(Trasformazione* trasformazione)
{
    CProfilo* copia = Clona();
    if (!copia) return nullptr;
    double migliore = 0, alfa = 0;
    for (INT_PTR i = 0; i < copia->GetSize(); ++i) {
        CEnte* e = copia->GetAt(i);
        if (e && e->Tipo() == ENTE_SEGMENTO && Lunghezza(e) > migliore) {
            migliore = Lunghezza(e);
            alfa = DirezioneFigura(e);
        }
    }
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, Ingombro.CentroX(), Ingombro.CentroY());
    ImpostaAngoloTrasformazione(&t, PI_GRECO - alfa);
    copia->Trasforma(t);
    copia->AngoloModello = PI_GRECO - alfa;
    if (trasformazione) *trasformazione = t;
    return copia;
}

namespace {

bool Estremi(CEnte* e, CPuntoXYZ& a, CPuntoXYZ& b) { return e && e->PuntoIniziale(a) && e->PuntoFinale(b); }

// The new object's type is checked before use; if it is not a segment it is deleted and null
// returned, and the callers then leave that piece out.
CSegmento* NuovoSegmento(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    auto* s = new CSegmento(a, b);
    if (s->Tipo() == ENTE_SEGMENTO) return s;
    delete s;
    return nullptr;
}

} // namespace

// Replaces dents by straight segments in a new profile, which the caller owns with its members. A
// first pass runs over the ends of the source members, then the result is chained and bridged
// again until nothing changes.
CProfilo* CProfilo::Inviluppo()
{
    const int o = Verso;
    auto* risultato = new CProfilo;

    // Members by their ends: an arc counts as its chord.
    std::vector<CPuntoXYZ> inizi, fini;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CPuntoXYZ a, b;
        if (!Estremi(GetAt(i), a, b)) continue;
        inizi.push_back(a);
        fini.push_back(b);
    }
    const int n = static_cast<int>(inizi.size());

    for (int j = 0; j < n; ++j) {
        // Copied before j moves on: after a jump the loop goes on with the member behind the last
        // one bridged.
        const CPuntoXYZ base = inizi[j];
        double f = std::atan2(fini[j].y - base.y, fini[j].x - base.x);
        bool salto = false;
        for (int g = j + 1; g < n; ++g) {
            // An end back on the base (the closing member of a ring) has no direction.
            if (std::hypot(fini[g].x - base.x, fini[g].y - base.y) < 1e-9) continue;
            const double h = std::atan2(fini[g].y - base.y, fini[g].x - base.x);
            // A turn of more than a right angle from the current direction ends the search, so the
            // bridge does not reach round to the far side of the outline.
            if (std::fabs(h - f) > MEZZO_PI) break;
            // Outwards is to the left of a clockwise chain. On a top side with the notch (4,10),
            // (4,8), (6,8), (6,10) the direction from (4,10) rises from -90 to -45 to 0 degrees,
            // and one segment to (6,10) replaces three members.
            if (o == VERSO_ORARIO ? h > f : h < f) {
                f = h;
                j = g;
                salto = true;
            } else if (salto) {
                break;
            }
        }
        if (CSegmento* s = NuovoSegmento(base, fini[j])) risultato->Add(s);
    }

    const CPuntoXYZ origine(0, 0);
    // Starts the chain at the segment nearest the origin and joins the pieces end to end, as the
    // second pass relies on their order.
    risultato->Concatena(&origine, 0.001);
    risultato->Ricalcola(0.001);
    // Chaining may have turned the ring round, and the outward test below depends on its
    // direction.
    if (risultato->Verso != o) risultato->Inverti(false);

    // One bridge can expose another dent, hence the repetition. It ends because each change puts
    // at most one segment in place of two or more.
    for (bool cambiato = true; cambiato;) {
        cambiato = false;
        // m is the member where the bridge starts, p the last one it covers.
        int m = 0, p = 0;
        while (p < risultato->GetSize()) {
            const int conta = static_cast<int>(risultato->GetSize());
            CPuntoXYZ base, fine;
            if (!Estremi(risultato->GetAt(p), base, fine)) {
                p = ++m;
                continue;
            }
            double f = NormalizzaAngolo(std::atan2(fine.y - base.y, fine.x - base.x));
            bool salto = false;
            for (int g = p + 1; g < conta; ++g) {
                CPuntoXYZ a, b;
                if (!Estremi(risultato->GetAt(g), a, b)) break;
                if (std::hypot(b.x - base.x, b.y - base.y) < 1e-9) continue;
                const double h = NormalizzaAngolo(std::atan2(b.y - base.y, b.x - base.x));
                const double v = DifferenzaAngoli(f, h, 0);
                if (std::fabs(v) > MEZZO_PI) break;
                if (o == VERSO_ORARIO ? v > 0 : v < 0) {
                    f = h;
                    p = g;
                    salto = true;
                } else if (salto) {
                    break;
                }
            }
            if (p > m) {
                for (int k = m; k <= p; ++k) delete risultato->GetAt(k);
                risultato->RemoveAt(m, p - m + 1);
                CPuntoXYZ arrivo;
                // After the removal index m holds the member that followed the run, or the run was
                // at the end and the chain's first member follows. With m = 1 and p = 3 the former
                // member 4 is now at 1.
                CEnte* seguente = m < risultato->GetSize() ? risultato->GetAt(m)
                                                             : (risultato->GetSize() ? risultato->GetAt(0) : nullptr);
                if (seguente && seguente->PuntoIniziale(arrivo)) {
                    // Drawn to the start of the following member, which keeps the chain connected.
                    if (CSegmento* s = NuovoSegmento(base, arrivo)) risultato->InsertAt(m, s);
                }
                cambiato = true;
            }
            p = ++m;
        }
        if (cambiato) risultato->Ricalcola(0.001);
    }
    return risultato;
}

// Gives each profile the index of the first-found model of its shape, its own index if it is a
// model itself, and returns the number of shapes. angoli, when given, receives the rotation from
// the model, 0 for models. Perimeters must be current, and a matched closed profile may come out
// reversed or with a moved start.
int RaggruppaPerForma(CArrayProfili& profili, double tolleranzaLunghezza, double tolleranzaAngolo,
                      bool provaInvertito, std::vector<int>& modelli, std::vector<double>* angoli)
{
    const int n = static_cast<int>(profili.GetSize());
    modelli.assign(static_cast<size_t>(n), -1);
    if (angoli) angoli->assign(static_cast<size_t>(n), 0.0);

    // Same shape needs the same closed state and member count, and perimeters within
    // count × tolerance: each profile meets only the models in that window, found by key.
    std::map<std::pair<bool, INT_PTR>, std::multimap<double, int>> modelliPerGruppo;
    int forme = 0;
    for (int i = 0; i < n; ++i) {
        CProfilo* p = profili[i];
        modelli[static_cast<size_t>(i)] = i;
        // A null entry counts as a shape of its own and is not offered as a model.
        if (!p) {
            ++forme;
            continue;
        }
        std::multimap<double, int>& gruppo = modelliPerGruppo[{p->Chiuso, p->GetSize()}];
        // The same bound as in StessaForma, so no match is lost: four members with tolerance 0.5
        // and perimeter 100 meet the models from 98 to 102.
        const double finestra = static_cast<double>(p->GetSize()) * tolleranzaLunghezza;
        const auto fine = gruppo.upper_bound(p->Perimetro + finestra);
        bool trovato = false;
        // Models are tried by increasing perimeter and the first match is taken, not the closest.
        for (auto it = gruppo.lower_bound(p->Perimetro - finestra); it != fine && !trovato; ++it) {
            double angolo = 0;
            if (profili[it->second]->StessaForma(*p, tolleranzaLunghezza, tolleranzaAngolo, provaInvertito, false,
                                                 false, false, false, &angolo)) {
                modelli[static_cast<size_t>(i)] = it->second;
                if (angoli) (*angoli)[static_cast<size_t>(i)] = angolo;
                trovato = true;
            }
        }
        if (!trovato) {
            // Only unmatched profiles become models, so later ones are compared once per shape and
            // not with each copy.
            gruppo.emplace(p->Perimetro, i);
            ++forme;
        }
    }
    return forme;
}
