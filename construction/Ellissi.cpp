/*
 * Approximates an ellipse by circular arcs, or by a curve broken into entities, and appends the
 * result to the caller's list. CreaEllisseScelta reads the settings and hands over to one of three
 * builders. The two arc builders work out one quarter in the ellipse's own frame, mirror it
 * through ArcoQuadrante, then let ParzialeEllisse cut the list to the asked sweep and number the
 * pieces; the curve builder samples just that sweep. Cutting and numbering act on the whole list,
 * so for a partial ellipse it must hold nothing else on entry.
 */
#include "construction/Ellissi.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "geometry/ArchiTangenti.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/RifilaElementi.h"
#include "platform/core/CString.h"

namespace {

constexpr double TOLLERANZA_ELLISSE = 0.0002;
constexpr double ANGOLO_ELLISSE = 1e-7;
constexpr double GIRO_INTERO_ELLISSE = 1.7453292519943296e-05;

struct FrameEllisse
{
    double tx, ty, c, s;
    CPuntoXYZ Applica(double x, double y) const { return CPuntoXYZ(tx + x * c - y * s, ty + x * s + y * c, 0); }
};

// Centre of the circle through three points; false when they are in line.
bool CentroTrePuntiEllisse(CPuntoXYZ p, CPuntoXYZ q, CPuntoXYZ r, CPuntoXYZ& centro)
{
    // Four times the signed area of the triangle, so it nears zero as the points line up. For (1,
    // 0), (0, 1), (-1, 0) it is 4 and the centre comes out at (0, 0).
    const double d = 2 * (p.x * (q.y - r.y) + q.x * (r.y - p.y) + r.x * (p.y - q.y));
    if (std::fabs(d) < 1e-15) return false;
    const double p2 = p.x * p.x + p.y * p.y, q2 = q.x * q.x + q.y * q.y, r2 = r.x * r.x + r.y * r.y;
    centro.x = (p2 * (q.y - r.y) + q2 * (r.y - p.y) + r2 * (p.y - q.y)) / d;
    centro.y = (p2 * (r.x - q.x) + q2 * (p.x - r.x) + r2 * (q.x - p.x)) / d;
    return true;
}

// A whole ellipse is asked when the two directions coincide within 0.001°.
bool InteraEllisse(double A, double B)
{
    const double d = NormalizzaAngolo(B - A);
    return d <= GIRO_INTERO_ELLISSE || d >= DUE_PI - GIRO_INTERO_ELLISSE;
}

// The pieces ordered along the sweep from theta + A, each numbered by attribute 10.
void NumeraEllisse(double theta, double A, CPuntoXYZ centro, CArrayEnti& lista)
{
    const double hA = NormalizzaAngolo(theta + A);
    std::vector<std::pair<double, CEnte*>> ordine;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        CPuntoXYZ p;
        if (!lista[i]->PuntoIniziale(p)) p = CPuntoXYZ(centro.x + 1, centro.y, 0);
        double a = NormalizzaAngolo(std::atan2(p.y - centro.y, p.x - centro.x) - hA);
        // Rounding can put the piece that starts at the first direction a hair before it, which
        // wraps to almost a full turn; without this it would be sorted last.
        if (a > DUE_PI - 1e-6) a = 0;
        ordine.emplace_back(a, lista[i]);
    }
    std::stable_sort(ordine.begin(), ordine.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i < ordine.size(); ++i) {
        lista[static_cast<INT_PTR>(i)] = ordine[i].second;
        ordine[i].second->ImpostaAttributoIntero(10, static_cast<int>(i), "");
    }
}

void ParzialeEllisse(CPuntoXYZ centro, double theta, CArrayEnti& lista, double A, double B)
{
    // A whole ellipse keeps the builder's order and gets no numbers.
    if (InteraEllisse(A, B)) return;
    RifilaEllisse(theta, A, B, centro, lista);
    NumeraEllisse(theta, A, centro, lista);
}

// A circle, or an arc when a partial one is asked.
bool CerchioEllisse(CPuntoXYZ centro, double X, double theta, CArrayEnti& lista, double A, double B)
{
    const double d = std::fabs(A - B);
    if (d > ANGOLO_ELLISSE && std::fabs(d - DUE_PI) > ANGOLO_ELLISSE)
        AggiungiAllaLista(lista, std::make_unique<CArco>(centro, X / 2, NormalizzaAngolo(theta + A), NormalizzaAngolo(theta + B)));
    else
        AggiungiAllaLista(lista, std::make_unique<CCerchio>(centro, X / 2));
    return true;
}

} // namespace

// The caller owns the returned arc. A single mirroring reverses the sense of travel, so modes 2
// and 4 swap the ends to stay counter-clockwise; mode 3 amounts to a half turn. In mode 2 an arc
// from (10, 0) to (7, 3.5) becomes one from (-7, 3.5) to (-10, 0).
CEnte* ArcoQuadrante(double tx, double ty, double cosT, double sinT, int modo, CPuntoXYZ centro, CPuntoXYZ inizio,
                     CPuntoXYZ fine)
{
    auto specchia = [modo](CPuntoXYZ& p) {
        if (modo == 2 || modo == 3) p.x = -p.x;
        if (modo == 3 || modo == 4) p.y = -p.y;
    };
    specchia(centro);
    specchia(inizio);
    specchia(fine);
    if (modo == 2 || modo == 4) std::swap(inizio, fine);
    const FrameEllisse f{tx, ty, cosT, sinT};
    const CPuntoXYZ c = f.Applica(centro.x, centro.y), i = f.Applica(inizio.x, inizio.y), e = f.Applica(fine.x, fine.y);
    // The radius comes from the start alone; the end gives just its direction.
    const double r = std::hypot(i.x - c.x, i.y - c.y);
    return new CArco(c.x, c.y, 0, r, NormalizzaAngolo(std::atan2(i.y - c.y, i.x - c.x)),
                     NormalizzaAngolo(std::atan2(e.y - c.y, e.x - c.x)));
}

bool CentroArcoTangente(CPuntoXYZ& centro, CPuntoXYZ J, double phi, CPuntoXYZ P)
{
    centro = CPuntoXYZ(0, 0, 0);
    // Normal at J: J + u·(−sin φ, cos φ); bisector: points equidistant from J and P.
    const double nx = -std::sin(phi), ny = std::cos(phi);
    const double dx = P.x - J.x, dy = P.y - J.y;
    const double den = 2 * (nx * dx + ny * dy);
    // P lies on the tangent line itself, so no circle fits.
    if (std::fabs(den) < 1e-15) return false;
    // From J = (10, 0) heading at 90° to P = (0, 10), den is 20 and u is 200 / 20 = 10, so the
    // centre is (0, 0). Reversing phi flips both the normal and the sign of u, which leaves the
    // centre where it was.
    const double u = (dx * dx + dy * dy) / den;
    centro = CPuntoXYZ(J.x + u * nx, J.y + u * ny, 0);
    return true;
}

void RifilaEllisse(double theta, double A, double B, CPuntoXYZ centro, CArrayEnti& lista)
{
    const double d = std::fabs(A - B);
    if (d <= ANGOLO_ELLISSE || std::fabs(d - DUE_PI) <= ANGOLO_ELLISSE) return;
    double hA = theta + A, hB = AngoloDopo(hA, theta + B);
    hA = NormalizzaAngolo(hA);
    hB = NormalizzaAngolo(hB);
    const ElementoGeometrico semirette[2] = {ElementoSemiRetta(centro.x, centro.y, hA),
                                             ElementoSemiRetta(centro.x, centro.y, hB)};
    // The size is read again on each pass, because the second halves appended below must be cut
    // and tested too.
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        for (const ElementoGeometrico& semiretta : semirette) {
            CEnte* pezzo = lista[i];
            CPuntoXYZ medio;
            if (!pezzo->PuntoMedio(medio)) continue;
            ElementoGeometrico primo = pezzo->geometria, secondo;
            if (DividiAIntersezione(&primo, &secondo, semiretta, ElementoPunto(medio.x, medio.y), TOLLERANZA_ELLISSE) != 2)
                continue;
            CEnte* altro = pezzo->Clona();
            if (!altro) continue;
            // The first half stays in slot i, so the second ray can still cut it.
            pezzo->geometria = primo;
            pezzo->Ricalcola();
            altro->geometria = secondo;
            altro->Ricalcola();
            AggiungiAllaLista(lista, std::unique_ptr<CEnte>(altro));
        }
        CEnte* pezzo = lista[i];
        CPuntoXYZ medio;
        // Once cut at both rays a piece lies wholly inside or outside the sweep, so its midpoint
        // decides. A piece without a midpoint is deleted.
        const bool dentro = pezzo->PuntoMedio(medio) &&
                            AngoloInArco(NormalizzaAngolo(std::atan2(medio.y - centro.y, medio.x - centro.x)), hA, hB,
                                         ANGOLO_ELLISSE);
        if (!dentro) {
            delete pezzo;
            lista.RemoveAt(i);
            // The next entity has slid into this slot and must not be skipped.
            --i;
        }
    }
}

bool CreaEllisse(CPuntoXYZ C, double X, double Y, double theta, CArrayEnti& lista, double A, double B, int n)
{
    const double a = X / 2, b = Y / 2;
    n = std::clamp(n, 3, 32);
    // With n = 4 there are 7 sample points 15° apart and arcs around 0°, 30°, 60° and 90°, hence
    // 16 arcs for the whole ellipse.
    const int m = 2 * n - 1;
    const double s = (PI_GRECO / 2) / (m - 1);
    auto punto = [&](double t) { return CPuntoXYZ(a * std::cos(t), b * std::sin(t), 0); };
    struct ArcoProprio
    {
        CPuntoXYZ centro, inizio, fine;
    };
    std::vector<ArcoProprio> quarto;
    for (int k = 0; k < m; k += 2) {
        ArcoProprio q;
        q.inizio = punto((k - 1) * s);
        q.fine = punto((k + 1) * s);
        if (!CentroTrePuntiEllisse(q.inizio, punto(k * s), q.fine, q.centro)) q.centro = CPuntoXYZ(0, 0, 0);
        // The first and last arcs are fitted through points on both sides of an axis, such as
        // -15°, 0° and 15°. That puts their centre on the axis, so after this cut they meet their
        // mirror images smoothly.
        if (k == 0) q.inizio = punto(0);
        if (k == m - 1) q.fine = punto(PI_GRECO / 2);
        quarto.push_back(q);
    }
    // Neighbouring arcs rewritten to meet with a common tangent, each keeping its far end; a pair
    // that cannot be joined stays as it is.
    auto elemento = [](const ArcoProprio& q) {
        return ElementoArco(q.centro.x, q.centro.y, std::hypot(q.inizio.x - q.centro.x, q.inizio.y - q.centro.y),
                            std::atan2(q.inizio.y - q.centro.y, q.inizio.x - q.centro.x),
                            std::atan2(q.fine.y - q.centro.y, q.fine.x - q.centro.x));
    };
    auto proprio = [](const ElementoGeometrico& g) {
        const double r = std::fabs(g.raggio);
        const double ai = g.raggio > 0 ? g.angolo1 : g.angolo2, af = g.raggio > 0 ? g.angolo2 : g.angolo1;
        ArcoProprio q;
        q.centro = CPuntoXYZ(g.xc, g.yc, 0);
        q.inizio = CPuntoXYZ(g.xc + r * std::cos(ai), g.yc + r * std::sin(ai), 0);
        q.fine = CPuntoXYZ(g.xc + r * std::cos(af), g.yc + r * std::sin(af), 0);
        return q;
    };
    // Goes in order, since the second arc of one pair is the first of the next. Inside the loop a
    // and b are arcs and hide the half axes of the same names.
    for (size_t k = 1; k < quarto.size(); ++k) {
        const ElementoGeometrico a = elemento(quarto[k - 1]), b = elemento(quarto[k]);
        ElementoGeometrico na, nb;
        if (!(a.raggio > 0) || !(b.raggio > 0) || !RendiArchiTangenti(&a, &b, &na, &nb)) continue;
        if (!(na.raggio > 0) || !(nb.raggio > 0)) continue;
        quarto[k - 1] = proprio(na);
        quarto[k] = proprio(nb);
    }
    const double c = std::cos(theta), si = std::sin(theta);
    const INT_PTR primo = lista.GetSize();
    for (const ArcoProprio& q : quarto)
        AggiungiAllaLista(lista, std::unique_ptr<CEnte>(ArcoQuadrante(C.x, C.y, c, si, 1, q.centro, q.inizio, q.fine)));
    // A whole ellipse is therefore not listed in contour order: the first quarter comes first,
    // then the three mirror images of each arc in turn.
    for (const ArcoProprio& q : quarto)
        for (int modo : {2, 3, 4})
            AggiungiAllaLista(lista, std::unique_ptr<CEnte>(ArcoQuadrante(C.x, C.y, c, si, modo, q.centro, q.inizio, q.fine)));
    (void)primo;
    ParzialeEllisse(C, theta, lista, A, B);
    return true;
}

// Walks one quarter in 100 steps of 0.9° of the parameter. From the junction J it stretches a
// tangent arc to point i for as long as the arc's end direction stays within alfa of the
// ellipse's, then emits the last arc that passed and goes on from its end.
bool CreaEllisseArchi(CPuntoXYZ C, double X, double Y, double theta, double alfa, CArrayEnti& lista, double A, double B)
{
    // A tolerance of 0 or below (or not a number) would never be met: the fit could not end.
    if (!(alfa > 0) || !std::isfinite(alfa)) return false;
    // Tested before the size limits, so X = Y = 0.5 yields a circle of radius 0.25 and not a
    // refusal.
    if (std::fabs(X - Y) < TOLLERANZA_ELLISSE) return CerchioEllisse(C, X, theta, lista, A, B);
    if (X < 1 || Y < 1 || std::min(X, Y) / std::max(X, Y) < 0.02) return false;
    const double a = X / 2, b = Y / 2;
    const double passo = (PI_GRECO / 2) / 100;
    auto punto = [&](double indice) { return CPuntoXYZ(a * std::cos(indice * passo), b * std::sin(indice * passo), 0); };
    auto direzione = [&](double indice) {
        const double t = indice * passo;
        // Points against the walk: 270° at index 0, where the quarter heads upwards. The 90°
        // subtracted in scarto turns the radius at P to the same sense.
        return NormalizzaAngolo(std::atan2(-b * std::cos(t), a * std::sin(t)));
    };
    auto scarto = [](CPuntoXYZ M, CPuntoXYZ P, double e) {
        double d = std::fabs(NormalizzaAngolo(std::atan2(P.y - M.y, P.x - M.x) - PI_GRECO / 2) - e);
        // Near index 100 the direction is about 0 and may come out as almost a full turn; 359.9°
        // against 0.1° must count as 0.2°.
        if (d > PI_GRECO) d = DUE_PI - d;
        return d * 57.29577951308232;
    };
    const double c = std::cos(theta), si = std::sin(theta);
    auto emetti = [&](CPuntoXYZ M, CPuntoXYZ J, CPuntoXYZ P) {
        for (int modo = 1; modo <= 4; ++modo)
            AggiungiAllaLista(lista, std::unique_ptr<CEnte>(ArcoQuadrante(C.x, C.y, c, si, modo, M, J, P)));
    };
    double j = 0;
    CPuntoXYZ J = punto(0);
    double dirJ = direzione(0);
    double ultimo = -1;
    CPuntoXYZ ultimoP, ultimoM;
    double ultimaDir = 0;
    int i = 1;
    // Each pass either advances i or moves the junction forward, so the loop ends; the guard
    // only bounds a pathological curve.
    for (int guardia = 0; i <= 100 && guardia < 100000; ++guardia) {
        CPuntoXYZ P = punto(i), M;
        CentroArcoTangente(M, J, dirJ, P);
        const double d = scarto(M, P, direzione(i));
        if (d <= alfa) {
            ultimo = i;
            ultimoP = P;
            ultimoM = M;
            ultimaDir = direzione(i);
            if (i == 100) {
                int fine = 100;
                // A deviation at the axis doubles where the arc meets its mirror image, so above
                // alfa / 2 the rest is split. From j = 60 this arc ends at 80 and the walk resumes
                // at 81; from j = 99 there is no whole index in between and the arc runs to 100.
                if (d > alfa / 2) {
                    const int medio = static_cast<int>(j + (100 - j) / 2);
                    if (medio > j) fine = medio;
                }
                P = punto(fine);
                CentroArcoTangente(M, J, dirJ, P);
                emetti(M, J, P);
                J = P;
                j = fine;
                dirJ = direzione(fine);
                ultimo = -1;
                if (fine == 100) break;
                i = fine + 1;
                continue;
            }
            ++i;
            continue;
        }
        // Holds when nothing fitted (ultimo is -1) and when the last fit is under one step ahead,
        // as with j = 0.5 and ultimo = 1. The distance to i is then halved until an arc fits,
        // which can leave j fractional. In both branches i stays, so the point that failed is
        // tried again from the new junction.
        if (ultimo < j + 1) {
            double h = i - j;
            CPuntoXYZ Q = P, N = M;
            double e = direzione(i);
            for (int dimezza = 0; dimezza < 60; ++dimezza) {
                h /= 2;
                Q = punto(j + h);
                e = direzione(j + h);
                CentroArcoTangente(N, J, dirJ, Q);
                if (scarto(N, Q, e) <= alfa) break;
            }
            emetti(N, J, Q);
            J = Q;
            j += h;
            dirJ = e;
        } else {
            emetti(ultimoM, J, ultimoP);
            J = ultimoP;
            j = ultimo;
            dirJ = ultimaDir;
        }
        ultimo = -1;
    }
    ParzialeEllisse(C, theta, lista, A, B);
    return true;
}

bool CreaEllisseCurva(CPuntoXYZ C, double X, double Y, double theta, double tolleranza, double alfa, int tipo,
                      CArrayEnti& lista, double A, double B, int divisioni)
{
    if (std::fabs(X - Y) < TOLLERANZA_ELLISSE) return CerchioEllisse(C, X, theta, lista, A, B);
    // Turns the direction A into the ellipse's parameter. X = 20, Y = 10 and A = 45° give 63.43°,
    // whose point (4.47, 4.47) does lie at 45°. Equal directions end up a full turn apart, which
    // makes the whole ellipse.
    const double tA = NormalizzaAngolo(std::atan2(X * std::sin(A), Y * std::cos(A)));
    double tB = NormalizzaAngolo(std::atan2(X * std::sin(B), Y * std::cos(B)));
    while (tB <= tA) tB += DUE_PI;
    const FrameEllisse f{C.x, C.y, std::cos(theta), std::sin(theta)};
    CPuntoXYZ punti[36];
    for (int i = 0; i < 36; ++i) {
        const double t = tA + (tB - tA) * i / 35;
        punti[i] = f.Applica(X / 2 * std::cos(t), Y / 2 * std::sin(t));
    }
    int conta = 36;
    // After a full turn the last point repeats the first, so it is dropped and the closed flag
    // stands in for it.
    const bool chiusa = std::hypot(punti[35].x - punti[0].x, punti[35].y - punti[0].y) < TOLLERANZA_ELLISSE;
    if (chiusa) conta = 35;
    CCurva curva(punti, conta, tipo, chiusa, tolleranza, alfa, divisioni, true);
    curva.EsplodiInEnti(lista);
    return true;
}

bool CreaEllisseScelta(CPuntoXYZ centro, double X, double Y, double theta, double A, double B, CArrayEnti& lista)
{
    const double alfa = LeggiNumeroC(LeggiProfiloStringa("Tolleranze", "AlfaMin", "0.001"));
    // An unknown type, such as 3, returns false and leaves the list untouched.
    switch (LeggiProfiloIntero("", "TipoEllisse", 0)) {
    case 0: return CreaEllisse(centro, X, Y, theta, lista, A, B, LeggiProfiloIntero("", "ArchiEllisse", 4));
    case 1: return CreaEllisseArchi(centro, X, Y, theta, alfa, lista, A, B);
    case 2:
        return CreaEllisseCurva(centro, X, Y, theta, 0.01, alfa, 2, lista, A, B, LeggiProfiloIntero("", "NumDivisioni", 5));
    default: return false;
    }
}
