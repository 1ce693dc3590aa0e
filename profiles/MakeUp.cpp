// The make-up of a profile: flat arcs, aligned members, split circles, overshoots, slivers, nearly
// horizontal or vertical lines, coordinate noise and nearly tangent arcs, cleaned in place.
#include <cmath>
#include <cstdint>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "profiles/CProfilo.h"
#include "profiles/OffsetProfilo.h"

namespace {

// Allinea sets these two bits in a member's marca and RicongiungiSpigoli reads them to choose
// which end may move. They are separate bits, so one member can carry both.
constexpr int MARCA_ORIZZONTALE = 4;
constexpr int MARCA_VERTICALE = 2;

// Half away from zero, with the small bias the grid has always had.
std::int64_t ArrotondaLungo(double v)
{
    // The cast below is undefined for a value that does not fit in 64 bits, so infinities, NaN and
    // anything beyond 9e18 give 0 instead.
    if (!std::isfinite(v) || std::fabs(v) > 9e18) return 0;
    // The cast cuts towards zero, so the half is added with the sign of v: 2.5 becomes
    // 3.0000000001 and gives 3, −2.5 gives −3, and 0 takes the second branch and stays 0.
    return static_cast<std::int64_t>(v > 0 ? v + 0.5000000001 : v - 0.50000000001);
}

// The step must not be zero. With a step of 0.1, 1.27 gives 12.7 steps, rounded to 13, so 1.3.
double SuGriglia(double v, double passo) { return static_cast<double>(ArrotondaLungo(v / passo)) * passo; }

CPuntoXYZ InizioMakeUp(const CEnte* e) { return CPuntoXYZ(e->geometria.x1, e->geometria.y1, e->geometria.Z1()); }
CPuntoXYZ FineMakeUp(const CEnte* e) { return CPuntoXYZ(e->geometria.x2, e->geometria.y2, e->geometria.Z2()); }

// Only segments and arcs have two ends that can be moved; the passes that trim or rejoin corners
// skip circles and points by this test.
bool Lineare(const CEnte* e) { return e->geometria.tipo == ENTE_SEGMENTO || e->geometria.tipo == ENTE_ARCO; }

// Equal also across the turn: for a = 0 and b = 1e-7 the normalised difference lies just below 2π,
// which the second test catches.
bool AngoliUguali(double a, double b)
{
    const double d = NormalizzaAngolo(a - b);
    return d < 1e-6 || DUE_PI - d < 1e-6;
}

double DirezioneMakeUp(double x0, double y0, double x, double y) { return NormalizzaAngolo(std::atan2(y - y0, x - x0)); }

// Moves the start and leaves the end where it is. An arc keeps its radius where it can and gets a
// new centre, unlike ImpostaInizioElemento, which keeps the centre and turns the angle. The ends
// must be written first, because ReimpostaCentroArco works from them. The member may come out
// void, so callers check its type afterwards.
void ImpostaInizio(CEnte* e, double x, double y)
{
    e->geometria.x1 = x;
    e->geometria.y1 = y;
    if (e->geometria.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(e), 0);
    e->Ricalcola();
}

void ImpostaFine(CEnte* e, double x, double y)
{
    e->geometria.x2 = x;
    e->geometria.y2 = y;
    if (e->geometria.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(e), 0);
    e->Ricalcola();
}

// Edits the profile's own member array by index, one pass after another. A member whose type is 0
// is void and has to be removed. Removing one shifts all later indices, so the passes step their
// index back, and the merging helpers take it by reference.
class MakeUpProfilo
{
public:
    explicit MakeUpProfilo(CProfilo& p) : p(p) {}

    INT_PTR N() const { return p.GetSize(); }
    CEnte* M(INT_PTR i) const { return p.GetAt(i); }
    // The member after i, the first after the last of a closed profile; −1 at the open end.
    INT_PTR Prossimo(INT_PTR i) const { return i + 1 < N() ? i + 1 : (p.Chiuso && N() > 1 ? 0 : -1); }

    // Deletes the entity as well as its slot, so pointers and references to it are dead
    // afterwards, and the member after it now stands at i.
    void Elimina(INT_PTR i)
    {
        delete M(i);
        p.RemoveAt(i);
    }

    // Both ends are included. An empty range is allowed: a merge that wraps round from the last
    // member asks for s + 1 to N() − 1.
    void EliminaTratto(INT_PTR da, INT_PTR a)
    {
        if (a < da) return;
        for (INT_PTR k = da; k <= a; ++k) delete M(k);
        p.RemoveAt(da, a - da + 1);
    }

    // The old member is deleted here, so whatever the new one needs from it must be copied before
    // the call.
    void Sostituisci(INT_PTR i, CEnte* nuovo)
    {
        delete M(i);
        p.SetAt(i, nuovo);
    }

    // A pair s, t (t after s) whose meeting was moved: a member that came out void goes, and s
    // steps back so that the pass goes on with the member after the ones kept.
    void EliminaCoppiaNulla(INT_PTR& s, INT_PTR t)
    {
        // Both types are read before anything is removed, since removing t can shift s. At the
        // closing corner t is 0: with five members and s = 4, removing t leaves the same member at
        // 3.
        const bool viaB = M(t)->geometria.tipo == 0, viaA = M(s)->geometria.tipo == 0;
        if (viaB) {
            Elimina(t);
            if (t < s) --s;
        }
        if (viaA) {
            Elimina(s);
            --s;
        }
    }

    // The passes are declared in the order MakeUp runs them, and later ones rely on earlier ones:
    // Allinea opens small gaps that RicongiungiSpigoli closes, and Tangenze leaves void members to
    // EliminaInvalidi.
    void ArchiPiatti(bool archiPiatti, double tol);
    void Compatta(bool uniscArchiInCerchi, double tol);
    void RifilaIncroci();
    void EliminaCorti(double tol);
    void Allinea(bool griglia, double tol);
    void RicongiungiSpigoli();
    void Tangenze(double tolleranzaTangenza);
    void EliminaInvalidi();

private:
    bool CompattaSegmenti(INT_PTR& s, double tol);
    // 0 nothing merged, 1 merged (look again at s), 2 stop the pass.
    int CompattaArchi(INT_PTR& s, bool uniscArchiInCerchi, double tol);

    CProfilo& p;
};

// Also run with archiPiatti false when tangents are to be recomputed; it then only clears the
// marks.
void MakeUpProfilo::ArchiPiatti(bool archiPiatti, double tol)
{
    for (INT_PTR i = 0; i < N(); ++i) {
        CEnte* e = M(i);
        e->marca = 0;
        if (!archiPiatti || e->geometria.tipo != ENTE_ARCO) continue;
        CPuntoXYZ S = InizioMakeUp(e), E = FineMakeUp(e), Mm;
        e->PuntoMedio(Mm);
        const double ms = Distanza3D(Mm, S), corda = Distanza3D(E, S) / 2;
        // The middle of the arc, the middle of the chord and the start form a right triangle, so
        // the arc's height over its chord follows from Pythagoras: ms = 5 and half chord 4 give 3.
        // The clamp keeps rounding on a nearly flat arc from giving a negative root.
        const double freccia = std::sqrt(Massimo(ms * ms - corda * corda, 0.0));
        if (!(freccia < tol)) continue;
        CSegmento* s = new CSegmento(S, E);
        s->CopiaAttributi(e);
        s->marca = e->marca;
        s->geometria.flag = e->geometria.flag;
        s->Ricalcola();
        if (s->geometria.tipo == ENTE_SEGMENTO) {
            Sostituisci(i, s);
        } else {
            delete s;
            // The chord did not survive as a segment, so the arc goes too; the step back makes the
            // loop visit the member that moved into its place.
            Elimina(i--);
        }
    }
}

// Merges member s with the segments after it for as long as every end passed over stays within tol
// of the straight line from S to the newest end. The first end that fails stops the run, and A
// then takes the end of the last accepted member.
bool MakeUpProfilo::CompattaSegmenti(INT_PTR& s, double tol)
{
    CEnte* A = M(s);
    const INT_PTR n = N();
    const CPuntoXYZ S = InizioMakeUp(A);
    // Directions from S that keep every end seen so far within the tolerance: one interval,
    // relative to the direction of the first far end, narrowed end by end.
    bool riferimento = false;
    double phi0 = 0, lo = -PI_GRECO, hi = PI_GRECO, rhoMassimo = 0;
    auto Relativo = [&](double a) {
        double d = NormalizzaAngolo(a - phi0);
        return d > PI_GRECO ? d - DUE_PI : d;
    };
    INT_PTR f = -1;
    INT_PTR conta = 0;
    INT_PTR prec = s;
    // On a closed profile the run may pass the last member and go on from 0; it stops before
    // reaching s again.
    for (INT_PTR i = s + 1;; ++i) {
        if (i == n) {
            if (!p.Chiuso) break;
            i = 0;
        }
        if (i == s || ++conta >= n) break;
        CEnte* B = M(i);
        if (B->geometria.tipo != ENTE_SEGMENTO) break;
        const CPuntoXYZ q = FineMakeUp(M(prec));
        const double rho = Ipotenusa(q.x - S.x, q.y - S.y);
        rhoMassimo = Massimo(rhoMassimo, rho);
        // An end within tol of S is within tol of any chord from S, so it limits no direction.
        // Skipping it also keeps the argument of asin below 1.
        if (rho > tol) {
            const double phi = std::atan2(q.y - S.y, q.x - S.x);
            if (!riferimento) {
                riferimento = true;
                phi0 = phi;
            }
            // A line from S passes within tol of this end if its direction differs by at most w.
            // With tol 0.1, a first end at distance 2 allows about ±0.05 rad; a second at distance
            // 10 and direction 0.02 allows ±0.01, leaving 0.01 to 0.03.
            const double d = Relativo(phi), w = std::asin(tol / rho);
            lo = Massimo(lo, d - w);
            hi = Minimo(hi, d + w);
        }
        prec = i;
        const CPuntoXYZ E = FineMakeUp(B);
        const double L = Ipotenusa(E.x - S.x, E.y - S.y);
        // A run that has come back to S has no chord direction, so a ring cannot be swallowed into
        // a single member.
        if (L < TOLLERANZA_GEOMETRICA) break;
        bool allineati;
        const double theta = Relativo(std::atan2(E.y - S.y, E.x - S.x));
        if (riferimento && !(lo <= hi && theta >= lo && theta <= hi)) {
            allineati = false;
        } else if (rhoMassimo <= L) {
            // Every end projects inside the chord: the direction test is the whole test.
            allineati = true;
        } else {
            // Some earlier end lies farther from S than the new one, so the path may have doubled
            // back beyond the chord. The direction test cannot see that, so each end is measured
            // against the chord as a segment.
            const ElementoGeometrico corda = ElementoSegmento(S.x, S.y, E.x, E.y);
            allineati = true;
            for (INT_PTR k = s;; k = k + 1 < n ? k + 1 : 0) {
                if (k == i) break;
                const CPuntoXYZ e = FineMakeUp(M(k));
                ElementoGeometrico v1, v2;
                const double dist = DistanzaElementi(ElementoPunto(e.x, e.y), corda, &v1, &v2, TOLLERANZA_GEOMETRICA,
                                                     TOLLERANZA_GEOMETRICA);
                if (std::fabs(dist) > tol) {
                    allineati = false;
                    break;
                }
            }
        }
        if (!allineati) break;
        f = i;
    }
    if (f < 0) return false;
    CEnte* F = M(f);
    A->geometria.x2 = F->geometria.x2;
    A->geometria.y2 = F->geometria.y2;
    A->geometria.ImpostaZ2(F->geometria.Z2());
    // Mark and flag come from the last member absorbed, while the other attributes stay those of
    // A.
    A->marca = F->marca;
    A->geometria.flag = F->geometria.flag;
    A->Ricalcola();
    if (f > s) {
        EliminaTratto(s + 1, f);
    } else {
        // The run wrapped: the tail goes first, while the low indices still hold, then the members
        // at the front. With six members, s = 4 and f = 1, member 5 goes, then 0 and 1, and A ends
        // at 2.
        EliminaTratto(s + 1, N() - 1);
        EliminaTratto(0, f);
        s -= f + 1;
    }
    if (A->geometria.tipo == 0) {
        Elimina(s);
        --s;
    }
    return true;
}

// Lets arc s absorb the next arc when that one lies on the same circle and runs the same way. A's
// centre and radius are kept; only its end angle changes.
int MakeUpProfilo::CompattaArchi(INT_PTR& s, bool uniscArchiInCerchi, double tol)
{
    CEnte* A = M(s);
    const INT_PTR b = Prossimo(s);
    if (b < 0 || b == s) return 0;
    CEnte* B = M(b);
    if (B->geometria.tipo != ENTE_ARCO) return 0;
    GeometriaEnte& a = A->geometria;
    const GeometriaEnte& g = B->geometria;
    // An arc running back along the same circle is no continuation.
    if ((a.raggio > 0) != (g.raggio > 0)) return 0;
    CPuntoXYZ mB;
    B->PuntoMedio(mB);
    const double R = std::fabs(a.raggio);
    if (!(std::fabs(Ipotenusa(g.x2 - a.xc, g.y2 - a.yc) - R) < tol)) return 0;
    // The end alone is not enough: an arc can end on A's circle and still bulge away from it, so
    // its middle is tested as well.
    if (!(std::fabs(Ipotenusa(mB.x - a.xc, mB.y - a.yc) - R) < tol)) return 0;
    // A positive radius runs counter-clockwise from angolo1 to angolo2, a negative one from
    // angolo2 to angolo1. This compares the direction of A's start with that of B's end.
    const bool chiude = a.raggio > 0 ? AngoliUguali(a.angolo1, g.angolo2) : AngoliUguali(a.angolo2, g.angolo1);
    // Two arcs that would close a circle stay as they are when circles are not wanted, and the
    // result 2 ends the whole pass, not just this run.
    if (chiude && !uniscArchiInCerchi) return 2;
    // A circle closed from arcs at one height stays at it (the passes of a pocket).
    const double zComune = a.Z1() == a.Z2() && g.Z1() == g.Z2() && a.Z1() == g.Z1() && a.Z1() != 0 ? a.Z1() : a.Zc() == g.Zc() ? a.Zc() : 0;
    (a.raggio > 0 ? a.angolo2 : a.angolo1) = DirezioneMakeUp(a.xc, a.yc, g.x2, g.y2);
    A->marca = B->marca;
    a.flag = g.flag;
    A->Ricalcola();
    const bool valido = A->geometria.tipo == ENTE_ARCO;
    if (valido && Ipotenusa(a.x2 - a.x1, a.y2 - a.y1) < tol) {
        CCerchio* c = new CCerchio(a.xc, a.yc, zComune, a.raggio);
        c->CopiaAttributi(A);
        // A is deleted here, so A and the reference a must not be used below; that is why valido
        // was taken beforehand.
        Sostituisci(s, c);
    }
    Elimina(b);
    // At the closing corner b is 0, so the merged member has moved down one place.
    if (b < s) --s;
    if (!valido) {
        // The next member now stands at s: the caller's step brings it back there.
        Elimina(s);
        --s;
        return 0;
    }
    return 1;
}

void MakeUpProfilo::Compatta(bool uniscArchiInCerchi, double tol)
{
    for (INT_PTR s = 0; s < N() && N() > 1; ++s) {
        const int tipo = M(s)->geometria.tipo;
        if (tipo == ENTE_SEGMENTO) {
            CompattaSegmenti(s, tol);
        } else if (tipo == ENTE_ARCO) {
            // A run of arcs of one circle collapses into one arc or one circle.
            for (;;) {
                if (s < 0 || s >= N() || M(s)->geometria.tipo != ENTE_ARCO) break;
                const int r = CompattaArchi(s, uniscArchiInCerchi, tol);
                if (r == 2) return;
                if (r == 0) break;
            }
        }
    }
}

// Trims neighbours that run past each other: A's end and B's start are both brought to their
// crossing. A pair without a crossing is left for RicongiungiSpigoli.
void MakeUpProfilo::RifilaIncroci()
{
    for (INT_PTR s = 0; s < N() && N() > 1; ++s) {
        const INT_PTR t = Prossimo(s);
        if (t < 0 || t == s) break;
        CEnte* A = M(s);
        CEnte* B = M(t);
        if (!Lineare(A) || !Lineare(B)) continue;
        // Members that already meet are left alone: a second crossing elsewhere is no overshoot.
        if (FineMakeUp(A).DistanzaPiana(InizioMakeUp(B)) < TOLLERANZA_GEOMETRICA) continue;
        double x = 0, y = 0;
        if (!IntersecaElementi(&x, &y, A->geometria, B->geometria, 1, TOLLERANZA_GEOMETRICA)) continue;
        A->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 2); });
        B->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 1); });
        // Both must be recomputed before the next call, which tells a void member by its type.
        A->Ricalcola();
        B->Ricalcola();
        EliminaCoppiaNulla(s, t);
    }
}

void MakeUpProfilo::EliminaCorti(double tol)
{
    // Runs backwards so that a removal does not shift the members still to be visited.
    for (INT_PTR i = N() - 1; i >= 0; --i) {
        CEnte* e = M(i);
        const bool corto =
            e->geometria.lunghezza <= tol || (e->geometria.tipo == ENTE_ARCO && std::fabs(e->geometria.raggio) <= tol);
        if (!corto || e->geometria.tipo == ENTE_PUNTO) continue;
        const INT_PTR prec = i > 0 ? i - 1 : (p.Chiuso && N() > 1 ? N() - 1 : -1);
        // The mark of a removed member passes to the one before it, which on a closed profile is
        // the last one for member 0.
        if (prec >= 0 && prec != i) M(prec)->marca = e->marca;
        Elimina(i);
    }
}

void MakeUpProfilo::Allinea(bool griglia, double tol)
{
    for (INT_PTR i = 0; i < N(); ++i) {
        CEnte* e = M(i);
        GeometriaEnte& g = e->geometria;
        if (Lineare(e)) {
            if (std::fabs(g.y1 - g.y2) < tol) {
                e->marca |= MARCA_ORIZZONTALE;
                // Only the end moves, so the next member may no longer start there: with tol 0.01,
                // y1 = 10 and y2 = 10.004 give y2 = 10 while the neighbour still starts at 10.004.
                g.y2 = g.y1;
            }
            if (std::fabs(g.x1 - g.x2) < tol) {
                e->marca |= MARCA_VERTICALE;
                g.x2 = g.x1;
            }
            if (griglia) {
                g.x1 = SuGriglia(g.x1, tol);
                g.y1 = SuGriglia(g.y1, tol);
                g.x2 = SuGriglia(g.x2, tol);
                g.y2 = SuGriglia(g.y2, tol);
                // EliminaCorti has already removed arcs with a radius up to tol, so this rounds to
                // at least one step and never to 0.
                if (g.tipo == ENTE_ARCO) g.raggio = SuGriglia(g.raggio, tol);
            }
            if (g.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(e), tol);
        } else if (griglia) {
            g.xc = SuGriglia(g.xc, tol);
            g.yc = SuGriglia(g.yc, tol);
            // A point's radius field is its label.
            if (g.tipo != ENTE_PUNTO) g.raggio = SuGriglia(g.raggio, tol);
        }
        e->Ricalcola();
        if (g.tipo == 0) Elimina(i--);
    }
}

// Closes the gap at each corner while keeping levelled members level: an unmarked member gives way
// to a marked one, and two marked ones share a corner built from both.
void MakeUpProfilo::RicongiungiSpigoli()
{
    for (INT_PTR s = 0; s < N() && N() > 1; ++s) {
        const INT_PTR t = Prossimo(s);
        if (t < 0 || t == s) break;
        CEnte* A = M(s);
        CEnte* B = M(t);
        if (!Lineare(A) || !Lineare(B)) continue;
        const bool chiusura = t == 0;
        const int mA = A->marca & (MARCA_ORIZZONTALE | MARCA_VERTICALE);
        const int mB = B->marca & (MARCA_ORIZZONTALE | MARCA_VERTICALE);
        const CPuntoXYZ E = FineMakeUp(A), S = InizioMakeUp(B);
        // An unmarked B can tilt, so its start takes A's end. At the closing corner B is member 0,
        // and its start moves whatever its mark.
        if (!mB || chiusura) {
            ImpostaInizio(B, E.x, E.y);
        } else if (!mA) {
            ImpostaFine(A, S.x, S.y);
        } else if (A->marca == B->marca) {
            // Two members with the same mark: B is shifted whole, so it stays level, and any gap
            // passes on to the next corner. With A ending at y = 10 and B lying at 10.004, B comes
            // down to 10.
            GeometriaEnte& g = B->geometria;
            const double dx = E.x - S.x, dy = E.y - S.y;
            g.x1 += dx;
            g.x2 += dx;
            g.xc += dx;
            g.y1 += dy;
            g.y2 += dy;
            g.yc += dy;
            if (g.tipo == ENTE_ARCO) ReimpostaCentroArco(static_cast<CArco*>(B), 0);
            B->Ricalcola();
        } else if (mA & MARCA_ORIZZONTALE) {
            // A keeps its height and B its x: ends at (50, 10) and (50.003, 10.002) meet at
            // (50.003, 10). The branch below does the same with the axes exchanged.
            ImpostaFine(A, S.x, E.y);
            ImpostaInizio(B, S.x, A->geometria.y2);
        } else {
            ImpostaFine(A, E.x, S.y);
            ImpostaInizio(B, A->geometria.x2, S.y);
        }
        EliminaCoppiaNulla(s, t);
    }
}

// Makes two nearly tangent arcs truly tangent. Tangent circles touch on the line through their
// centres, so A's end moves there, and B gets a new centre on that line and a new radius. B's end
// stays put, so the next corner is not disturbed.
void MakeUpProfilo::Tangenze(double tolleranzaTangenza)
{
    for (INT_PTR s = 0; s < N() && N() > 1; ++s) {
        const INT_PTR t = Prossimo(s);
        if (t < 0 || t == s) break;
        CEnte* A = M(s);
        CEnte* B = M(t);
        if (A->geometria.tipo != ENTE_ARCO || B->geometria.tipo != ENTE_ARCO) continue;
        if (!(std::fabs(AngoloTraElementi(A->geometria, B->geometria, 0)) < tolleranzaTangenza)) continue;
        GeometriaEnte& a = A->geometria;
        GeometriaEnte& b = B->geometria;
        // Arcs about one centre have no line of centres.
        if (Ipotenusa(b.xc - a.xc, b.yc - a.yc) < TOLLERANZA_GEOMETRICA) continue;
        const ElementoGeometrico L = ElementoRetta(a.xc, a.yc, std::atan2(b.yc - a.yc, b.xc - a.xc));
        // The crossing of A's circle with the line of centres nearer A's present end.
        double x = a.x2, y = a.y2;
        if (!IntersecaElementi(&x, &y, ElementoCerchio(a.xc, a.yc, a.raggio), L, 1, TOLLERANZA_GEOMETRICA)) continue;
        const double ex = b.x2, ey = b.y2;
        const double mx = (x + ex) / 2, my = (y + ey) / 2;
        if (Ipotenusa(ex - x, ey - y) < TOLLERANZA_GEOMETRICA) continue;
        // B's centre must be equally far from the touching point and from B's end, hence on the
        // perpendicular bisector of the two. With A about (0, 0), touching at (5, 0) and B ending
        // at (8, 3), the centre is (8, 0) and the radius 3.
        const ElementoGeometrico asse = ElementoRetta(mx, my, std::atan2(ey - y, ex - x) + MEZZO_PI);
        double cx = 0, cy = 0;
        if (!IntersecaElementi(&cx, &cy, L, asse, 0, TOLLERANZA_GEOMETRICA)) continue;
        // The first write to either arc: all tests that can skip the pair come before it, so a
        // skipped pair is unchanged.
        a.Modifica([&](ElementoGeometrico& m) { return ImpostaFineElemento(m, x, y); });
        const double r = Ipotenusa(x - cx, y - cy);
        b.xc = cx;
        b.yc = cy;
        // The sign carries the sense of travel, so it is kept; the angles below are placed to
        // match it.
        b.raggio = b.raggio < 0 ? -r : r;
        const double aS = DirezioneMakeUp(cx, cy, x, y), aE = DirezioneMakeUp(cx, cy, ex, ey);
        if (b.raggio > 0) {
            b.angolo1 = aS;
            b.angolo2 = aE;
        } else {
            b.angolo2 = aS;
            b.angolo1 = aE;
        }
        A->Ricalcola();
        B->Ricalcola();
    }
}

void MakeUpProfilo::EliminaInvalidi()
{
    for (INT_PTR i = N() - 1; i >= 0; --i)
        if (M(i)->geometria.tipo == 0) Elimina(i);
}

} // namespace

// Runs the passes on this profile in place. False means a curve or half-line was found and no pass
// was run; true says only that the passes ran, not that anything changed or that members are left.
bool CProfilo::MakeUp(bool archiPiatti, bool compattaAllineati, bool uniscArchiInCerchi, double tolleranza,
                      bool ricalcolaTangenze, double tolleranzaTangenza, bool arrotondaAGriglia)
{
    MakeUpProfilo m(*this);
    for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
        CEnte* e = GetAt(i);
        if (!e) {
            RemoveAt(i);
            continue;
        }
        const int tipo = e->geometria.tipo;
        // The scan runs from the end, so null and void members behind this one are already gone
        // when it gives up.
        if (tipo == ENTE_CURVA || tipo == ENTE_SEMIRETTA) return false;
        if (tipo == 0) m.Elimina(i);
    }
    // A non-positive tolerance would divide the grid by zero and compare nothing.
    if (!(tolleranza > 0)) tolleranza = TOLLERANZA_GEOMETRICA;

    // A lone arc whose ends meet is closed here, because Compatta needs at least two members.
    if (uniscArchiInCerchi && GetSize() == 1 && GetAt(0)->geometria.tipo == ENTE_ARCO) {
        CEnte* a = GetAt(0);
        const GeometriaEnte& g = a->geometria;
        if (Ipotenusa(g.x2 - g.x1, g.y2 - g.y1) < tolleranza) {
            CCerchio* c = new CCerchio(g.xc, g.yc, g.Z1() == g.Z2() && g.Z1() != 0 ? g.Z1() : g.Zc(), g.raggio);
            c->CopiaAttributi(a);
            // Copied before Sostituisci deletes the arc they come from.
            c->CopiaTabellaAttributi(a, false);
            m.Sostituisci(0, c);
        }
    }
    if (archiPiatti || ricalcolaTangenze) m.ArchiPiatti(archiPiatti, tolleranza);
    if (compattaAllineati && GetSize() > 1) m.Compatta(uniscArchiInCerchi, tolleranza);
    if (GetSize() > 1) m.RifilaIncroci();
    m.EliminaCorti(tolleranza);
    m.Allinea(arrotondaAGriglia, tolleranza);
    // With fewer than two members there are no corners to rejoin.
    if (GetSize() < 2) return true;
    m.RicongiungiSpigoli();
    if (ricalcolaTangenze) m.Tangenze(tolleranzaTangenza);
    m.EliminaInvalidi();
    // The box is built anew, because members have been moved and removed since it was last taken.
    Ingombro = CQuadrotto();
    for (INT_PTR i = 0; i < GetSize(); ++i) Ingombro.Unisci(GetAt(i)->Estensione());
    return true;
}
