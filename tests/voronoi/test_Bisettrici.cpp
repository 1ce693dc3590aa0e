// Records, pair matrix and bisector curves of the engine.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/CPunto.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"

namespace
{
// An engine with records allocated: a 10-square built, its records then set aside.
struct Motore
{
    // Declared before v, so it is destroyed after it and the profile outlives the engine built
    // from it.
    Contorni c;
    CVoronoi v;
    Motore()
    {
        c.Aggiungi(Rettangolo(0, 0, 10, 10), true);
        EXPECT_TRUE(v.Costruisci(c.profilo, nullptr));
    }
    // Sites 0 and 2 (not neighbours, so their pair starts unmarked).
    int Nuova(const ElementoGeometrico& a, const ElementoGeometrico& b, double d0, double x = 0, double y = 0)
    {
        // The count before the call tells the two failures apart: -2 when the call did not return
        // 2 although ultima grew, -1 when no record was added. On success the result is the index
        // of the new record.
        const int prima = v.ultima;
        const int r = v.AggiungiBisettrice(0, a, 2, b, x, y, d0, -1);
        return r == 2 ? v.ultima : (v.ultima > prima ? -2 : -1);
    }
};

// Distance from the infinite line through the two points, not from the segment: the cross product
// over the length. For (0, -3) and the line from (-5, -4) to (5, -4) it is 10 / 10 = 1. The two
// points must differ, and the side is lost with the sign.
double DistanzaRetta(double px, double py, double x1, double y1, double x2, double y2)
{
    return std::fabs((x2 - x1) * (py - y1) - (y2 - y1) * (px - x1)) / std::hypot(x2 - x1, y2 - y1);
}
} // namespace

TEST(Coppie, SimmetricheEFuoriMatrice)
{
    Motore m;
    ASSERT_EQ(m.v.siti.GetSize(), 4);
    // The build marks each pair of adjacent sides; the modulo brings in the closing pair 3 and 0.
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        EXPECT_TRUE(m.v.CoppiaSegnata(i, j));
        EXPECT_TRUE(m.v.CoppiaSegnata(j, i));
    }
    EXPECT_FALSE(m.v.CoppiaSegnata(0, 2));
    // Marked as (2, 0) and read as (0, 2), so both orders must reach the same mark.
    m.v.SegnaCoppia(2, 0);
    EXPECT_TRUE(m.v.CoppiaSegnata(0, 2));
    const int fuori = m.v.byteCoppie; // row far beyond the matrix
    // A mark outside the matrix is dropped, and both orders then read as unmarked.
    m.v.SegnaCoppia(fuori, 1);
    EXPECT_FALSE(m.v.CoppiaSegnata(fuori, 1));
    EXPECT_FALSE(m.v.CoppiaSegnata(1, fuori));
}

TEST(Record, SalvaMuoviRipristinaEsatto)
{
    Motore m;
    // A reference to the live record, while prima below is a copy: the checks after the restore
    // compare the two.
    Bisettrice& r = m.v.bisettrici[0];
    const Bisettrice prima = r;
    m.v.SalvaBisettrice(0);
    ASSERT_TRUE(m.v.AggiornaElemento(0, 2.5));
    // Changed by hand, so the restore has to bring back the end distance as well as the points
    // moved by the update.
    r.distanzaFine = 7;
    m.v.RipristinaBisettrice(0);
    EXPECT_EQ(r.distanzaInizio, prima.distanzaInizio);
    EXPECT_EQ(r.distanzaFine, prima.distanzaFine);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.puntoCorrente[i], prima.puntoCorrente[i]);
        EXPECT_EQ(r.puntoPrecedente[i], prima.puntoPrecedente[i]);
    }
}

TEST(Record, ChiudiSuSitoAChiudeIlPrimo)
{
    Motore m;
    const int k = m.Nuova(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(10, 0, 10, 10), 0);
    ASSERT_GE(k, 0);
    // Records 1 and k now share the same sitoA; the close must take the one with the lower index
    // and leave k open, its distanzaFine still -1.
    m.v.bisettrici[k].sitoA = m.v.bisettrici[1].sitoA;
    const int r = m.Nuova(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(10, 0, 10, 10), 0);
    ASSERT_TRUE(m.v.ChiudiSuSitoA(m.v.bisettrici[1].sitoA, 3, 4, 2, r));
    EXPECT_EQ(m.v.bisettrici[1].distanzaFine, 2);
    EXPECT_EQ(m.v.bisettrici[1].seguente, r);
    EXPECT_EQ(m.v.bisettrici[r].precedenteA, 1);
    EXPECT_EQ(m.v.bisettrici[k].distanzaFine, -1.0);
    EXPECT_FALSE(m.v.ChiudiSuSitoB(999, 0, 0, 1, r));
    CVoronoi vuoto;
    // Freeing an engine that was never built must leave it in the empty state.
    vuoto.LiberaBisettrici();
    EXPECT_EQ(vuoto.ultima, -1);
    EXPECT_EQ(vuoto.capacita, 0);
}

// The two sides meet at (10, 0), so the vertex moves along the diagonal into the square: at
// distance 2.5 it is at (7.5, 2.5).
TEST(Curve, SegmentiAdAngoloRetto)
{
    Motore m;
    const int k = m.Nuova(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(10, 0, 10, 10), 0);
    ASSERT_GE(k, 0);
    EXPECT_EQ(m.v.bisettrici[k].tipo, CURVA_RETTA);
    for (double d : {0.0, 1.0, 2.5, 4.0}) {
        ASSERT_TRUE(m.v.AggiornaElemento(k, d));
        const double* p = m.v.bisettrici[k].puntoCorrente;
        EXPECT_NEAR(p[0], 10 - d, 1e-12);
        EXPECT_NEAR(p[1], d, 1e-12);
    }
}

TEST(Curve, PuntoASinistraDiUnSegmento)
{
    Motore m;
    // The point 3 to the left of the segment's line.
    const int k = m.Nuova(ElementoPunto(5, 3), ElementoSegmento(0, 0, 10, 0), 1.6, 5, 1.5);
    ASSERT_GE(k, 0);
    Bisettrice& r = m.v.bisettrici[k];
    EXPECT_EQ(r.tipo, CURVA_PARABOLA);
    // The record was started at 1.6. With the start moved to 0, the refusal at 1.4 comes from the
    // curve itself, whose lowest point is halfway between point and line, at 1.5.
    r.distanzaInizio = 0;
    EXPECT_FALSE(m.v.AggiornaElemento(k, 1.4));
    EXPECT_TRUE(m.v.AggiornaElemento(k, 1.5));
    EXPECT_NEAR(r.puntoCorrente[0], 5, 1e-9);
    EXPECT_NEAR(r.puntoCorrente[1], 1.5, 1e-9);
    for (double d : {2.0, 3.0, 8.0}) {
        ASSERT_TRUE(m.v.AggiornaElemento(k, d));
        const double* p = r.puntoCorrente;
        EXPECT_NEAR(std::hypot(p[0] - 5, p[1] - 3), d, 1e-9);
        EXPECT_NEAR(p[1], d, 1e-9);
    }
}

TEST(Curve, ArcoAntiorarioDiFronteAUnSegmento)
{
    Motore m;
    // Counter-clockwise arc of radius 10 about (0, 0) over the chord y = -4 running west to east.
    const int k = m.Nuova(ElementoSegmento(-5, -4, 5, -4), ElementoArco(0, 0, 10, M_PI / 4, 3 * M_PI / 4), 1, 0, -3);
    ASSERT_GE(k, 0);
    Bisettrice& r = m.v.bisettrici[k];
    EXPECT_EQ(r.tipo, CURVA_PARABOLA);
    // The vertex has height d - 4 and lies 10 - d from the centre, which is possible up to d = 7;
    // at 5.5 that is height 1.5 and radius 4.5.
    for (double d : {1.0, 2.0, 4.0, 5.5}) {
        ASSERT_TRUE(m.v.AggiornaElemento(k, d));
        const double* p = r.puntoCorrente;
        EXPECT_NEAR(std::hypot(p[0], p[1]), 10 - d, 1e-9) << d;
        EXPECT_NEAR(DistanzaRetta(p[0], p[1], -5, -4, 5, -4), d, 1e-9) << d;
        // DistanzaRetta is unsigned, so this rules out a vertex on the far side of the chord.
        EXPECT_GT(p[1], -4);
    }
}

TEST(Curve, ConicaEAssePunti)
{
    Motore m;
    // Two clockwise arcs (holes) facing each other: every vertex at |d + R| from both centres.
    const int k = m.Nuova(ElementoArco(0, 0, -2, 0, M_PI / 2), ElementoArco(10, 0, -3, M_PI / 2, M_PI), 1, 4, 0);
    ASSERT_GE(k, 0);
    Bisettrice& r = m.v.bisettrici[k];
    EXPECT_EQ(r.tipo, CURVA_CONICA);
    // The centres are 10 apart and the radii at d are d + 2 and d + 3, so the circles first touch
    // at 2.5 (4.5 + 5.5). A distance the curve refuses is skipped.
    for (double d : {2.5, 3.0, 5.0}) {
        if (!m.v.AggiornaElemento(k, d)) continue;
        const double* p = r.puntoCorrente;
        EXPECT_NEAR(std::hypot(p[0], p[1]), d + 2, 1e-9);
        EXPECT_NEAR(std::hypot(p[0] - 10, p[1]), d + 3, 1e-9);
    }
    const int q = m.Nuova(ElementoPunto(0, 0), ElementoPunto(4, 0), 3, 2, 2.2);
    ASSERT_GE(q, 0);
    EXPECT_EQ(m.v.bisettrici[q].tipo, CURVA_ASSE_PUNTI);
    ASSERT_TRUE(m.v.AggiornaElemento(q, 5));
    EXPECT_NEAR(m.v.bisettrici[q].puntoCorrente[0], 2, 1e-12);
    // At distance 5 the height is the root of 25 - 4; either branch of the axis is accepted.
    EXPECT_NEAR(std::fabs(m.v.bisettrici[q].puntoCorrente[1]), std::sqrt(21.0), 1e-12);
}

// Pairs without a curve are refused, never left with NaN or without a kind.
TEST(Curve, CoppieSenzaCurvaRifiutate)
{
    Motore m;
    // In turn: coincident points, concentric arcs and a segment only 0.0005 long. The -2 shows
    // that ultima had already grown when the pair was refused.
    EXPECT_EQ(m.Nuova(ElementoPunto(1, 1), ElementoPunto(1, 1), 2, 1, 1), -2);
    EXPECT_EQ(m.Nuova(ElementoArco(0, 0, 5, 0, 1), ElementoArco(0, 0, 3, 1, 2), 2, 1, 1), -2);
    EXPECT_EQ(m.Nuova(ElementoSegmento(0, 0, 0.0005, 0), ElementoSegmento(0.0005, 0, 1, 1), 0), -2);
    // Collinear segments: no moving vertex, started at the joint.
    const int k = m.Nuova(ElementoSegmento(0, 0, 5, 0), ElementoSegmento(5, 0, 10, 0), 0);
    ASSERT_GE(k, 0);
    EXPECT_EQ(m.v.bisettrici[k].tipo, CURVA_PARALLELI);
    // Nuova passed (0, 0) as the start, so this 5 can only come from the joint of the two
    // segments.
    EXPECT_EQ(m.v.bisettrici[k].inizio[0], 5);
    EXPECT_EQ(m.v.bisettrici[k].inizio[1], 0);
}

TEST(Curve, SpanConMarginiEsatti)
{
    Motore m;
    const int k = m.Nuova(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(10, 0, 10, 10), 0);
    m.v.bisettrici[k].distanzaFine = 3;
    // The end of the span has a small tolerance: 1e-9 past it is accepted, 1e-8 is not.
    EXPECT_TRUE(m.v.AggiornaElemento(k, 3 + 1e-9));
    EXPECT_FALSE(m.v.AggiornaElemento(k, 3 + 1e-8));
}

TEST(Curve, CoppiaInversaChiusaSenzaAggiunta)
{
    Motore m;
    const int k = m.Nuova(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(10, 10, 0, 10), 2, 5, 5);
    ASSERT_GE(k, 0);
    // The sites are swapped by hand, so the call below for 0 and 2 meets an open record of the
    // same pair in reverse order. It closes that record at its own distance, 3, and returns the
    // negated index instead of appending.
    m.v.bisettrici[k].sitoA = 2;
    m.v.bisettrici[k].sitoB = 0;
    const int prima = m.v.ultima;
    EXPECT_EQ(m.v.AggiungiBisettrice(0, ElementoSegmento(10, 10, 0, 10), 2, ElementoSegmento(0, 0, 10, 0), 5, 5, 3, -1),
              -k);
    EXPECT_EQ(m.v.ultima, prima);
    EXPECT_EQ(m.v.bisettrici[k].distanzaFine, 3);
}

TEST(Funzioni, ParteFrazionariaEPuntoADistanza)
{
    // The sign is dropped: -2.25 gives 0.25, not -0.25 or 0.75.
    EXPECT_DOUBLE_EQ(ParteFrazionaria(-2.25), 0.25);
    EXPECT_DOUBLE_EQ(ParteFrazionaria(3.5), 0.5);
    double x, y;
    // The distance is measured from the first point towards the second and may go past it: 10
    // along a direction of length 5 doubles (3, 4).
    EXPECT_TRUE(PuntoADistanza(&x, &y, 0, 0, 3, 4, 10));
    EXPECT_DOUBLE_EQ(x, 6);
    EXPECT_DOUBLE_EQ(y, 8);
    // Coincident points give no direction, so the call reports failure.
    EXPECT_FALSE(PuntoADistanza(&x, &y, 1, 1, 1, 1, 2));
    int32_t a = 1, b = 2;
    Scambia(&a, &b);
    EXPECT_EQ(a, 2);
}
