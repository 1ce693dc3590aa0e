// Synchronising two contours, merging aligned runs, the leaning trapezoid, the order of parallel
// lines and the loop cut out of a chain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Costruzione.h"

namespace {

// Breaks of a profile as fractions of its perimeter.
std::vector<double> Frazioni(CProfilo& p)
{
    // Reads the stored lengths, so Perimetro must match the current members. A plain square gives
    // 0.25, 0.5, 0.75 and 1.
    std::vector<double> f;
    double s = 0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        s += p.GetAt(i)->geometria.lunghezza;
        f.push_back(s / p.Perimetro);
    }
    return f;
}

// Square of the given side whose side k is split at the fraction t.
void QuadratoSpezzato(CProfilo& p, double lato, int k, double t)
{
    // The first corner is repeated at the end, so side i runs from v[i] to v[i + 1] without
    // wrapping the index.
    const double v[5][2] = {{0, 0}, {lato, 0}, {lato, lato}, {0, lato}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        if (i == k) {
            // With side 10, k = 0 and t = 0.5 the split falls at (5, 0).
            const double mx = v[i][0] + t * (v[i + 1][0] - v[i][0]), my = v[i][1] + t * (v[i + 1][1] - v[i][1]);
            p.Add(new CSegmento(v[i][0], v[i][1], 0, mx, my, 0));
            p.Add(new CSegmento(mx, my, 0, v[i + 1][0], v[i + 1][1], 0));
        } else {
            p.Add(new CSegmento(v[i][0], v[i][1], 0, v[i + 1][0], v[i + 1][1], 0));
        }
    }
    p.Ricalcola(0.0002);
}

// Breaks are matched by fraction of the perimeter, not by length. The 20 square is split at (k +
// 0.5) / 4 of its way round, so the 10 square must be split in the middle of side k, into members
// k and k + 1 of length 5.
TEST(SincronizzaProfili, SpezzaIlLatoCorrispondente)
{
    for (int k = 0; k < 4; ++k) {
        ProfiloTest a, b;
        Quadrato(a);
        QuadratoSpezzato(b, 20, k, 0.5);
        ASSERT_TRUE(SincronizzaProfili(a, b, nullptr, 0.0002)) << k;
        ASSERT_EQ(a.GetSize(), 5) << k;
        ASSERT_EQ(b.GetSize(), 5) << k;
        EXPECT_TRUE(Concatenato(a));
        EXPECT_NEAR(a.GetAt(k)->geometria.lunghezza, 5, 1e-9) << k;
        EXPECT_NEAR(a.GetAt(k + 1)->geometria.lunghezza, 5, 1e-9) << k;
        // Frazioni divides by Perimetro, so the profile is recalculated after its members have
        // changed.
        a.Ricalcola(0.0002);
        EXPECT_NEAR(a.Perimetro, 40, 1e-9);
        auto fa = Frazioni(a), fb = Frazioni(b);
        for (size_t i = 0; i < fa.size(); ++i) EXPECT_NEAR(fa[i], fb[i], 1e-9) << k << " " << i;
    }
}

// Whatever the shapes, both contours must end with equally many members, breaks at the same
// fractions and unchanged lengths. In the last pair the second outline is 12 long with breaks at
// 1/12, 2/12, 3/12, 6/12 and 9/12, so the first side of the square is split twice and both end
// with six members.
TEST(SincronizzaProfili, InvarianteSuCoppieDiverse)
{
    struct
    {
        std::vector<std::pair<double, double>> a, b;
    } casi[] = {
        {{{0, 0}, {10, 0}, {0, 10}}, {{0, 0}, {30, 0}, {30, 30}, {0, 30}}},
        {{{0, 0}, {4, 0}, {4, 1}, {3, 7}, {0, 5}}, {{0, 0}, {50, 0}, {50, 50}}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}}},
    };
    for (const auto& c : casi) {
        // Runs each pair both ways round, since the result must not depend on which profile comes
        // first.
        for (bool scambia : {false, true}) {
            ProfiloTest a, b;
            for (size_t i = 0; i < c.a.size(); ++i) {
                const auto& p = c.a[i];
                // The remainder joins the last point back to the first.
                const auto& q = c.a[(i + 1) % c.a.size()];
                a.Add(new CSegmento(p.first, p.second, 0, q.first, q.second, 0));
            }
            for (size_t i = 0; i < c.b.size(); ++i) {
                const auto& p = c.b[i];
                const auto& q = c.b[(i + 1) % c.b.size()];
                b.Add(new CSegmento(p.first, p.second, 0, q.first, q.second, 0));
            }
            a.Ricalcola(0.0002);
            b.Ricalcola(0.0002);
            const double pa = a.Perimetro, pb = b.Perimetro;
            CProfilo& x = scambia ? b : a;
            CProfilo& y = scambia ? a : b;
            CArrayEnti sostituiti;
            EXPECT_TRUE(SincronizzaProfili(x, y, &sostituiti, 0.0002));
            EXPECT_EQ(a.GetSize(), b.GetSize());
            EXPECT_TRUE(Concatenato(a));
            EXPECT_TRUE(Concatenato(b));
            a.Ricalcola(0.0002);
            b.Ricalcola(0.0002);
            EXPECT_NEAR(a.Perimetro, pa, 1e-9);
            EXPECT_NEAR(b.Perimetro, pb, 1e-9);
            auto fa = Frazioni(a), fb = Frazioni(b);
            for (size_t i = 0; i < fa.size(); ++i) EXPECT_NEAR(fa[i], fb[i], 1e-6);
            // Each split leaves its two pieces and the replaced member, marked auxiliary.
            ASSERT_EQ(sostituiti.GetSize() % 3, 0);
            for (INT_PTR i = 2; i < sostituiti.GetSize(); i += 3) {
                EXPECT_NE(sostituiti.GetAt(i)->geometria.flag & FLAG_AUSILIARIO, 0);
                // Only the third entry of each group is freed here. The two pieces are now members
                // of the profiles, whose destructors delete them.
                delete sostituiti.GetAt(i);
            }
        }
    }
}

// The breaks lie at 5 and 5.0001 along perimeters of 40, so they differ by 0.0001, less than the
// 0.0002 allowed. Splitting there would leave a sliver; both must keep five members.
TEST(SincronizzaProfili, RotturaEntroTolleranzaNonSpezza)
{
    ProfiloTest a, b;
    QuadratoSpezzato(a, 10, 0, 0.5);
    QuadratoSpezzato(b, 10, 0, 0.50001);
    ASSERT_TRUE(SincronizzaProfili(a, b, nullptr, 0.0002));
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(b.GetSize(), 5);

    ProfiloTest vuoto, q;
    Quadrato(q);
    // An empty profile has no breaks to match, so the call fails and must leave the other one
    // alone.
    EXPECT_FALSE(SincronizzaProfili(vuoto, q, nullptr, 0.0002));
    EXPECT_EQ(q.GetSize(), 4);
}

TEST(CompattaAllineati, CorseAllineateInUnSegmento)
{
    ProfiloTest dieci;
    for (int i = 0; i < 10; ++i) dieci.Add(new CSegmento(i, 0, 0, i + 1, 0, 0));
    EXPECT_TRUE(dieci.CompattaAllineati(0.001));
    ASSERT_EQ(dieci.GetSize(), 1);
    EXPECT_NEAR(dieci.GetAt(0)->geometria.lunghezza, 10, 1e-9);

    // Each side of a square in three pieces, slightly off the line inside the tolerance.
    ProfiloTest q;
    const double v[5][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        CPuntoXYZ a(v[i][0], v[i][1]), b(v[i + 1][0], v[i + 1][1]);
        // The first inner point is 0.0001 off the side, within the tolerance of 0.001. The merge
        // must drop it, so that the twelve pieces become four sides and the area is exactly that
        // of the 9 × 9 square.
        CPuntoXYZ p1(a.x + (b.x - a.x) / 3 + 0.0001, a.y + (b.y - a.y) / 3 + 0.0001);
        CPuntoXYZ p2(a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3);
        q.Add(new CSegmento(a, p1));
        q.Add(new CSegmento(p1, p2));
        q.Add(new CSegmento(p2, b));
    }
    q.CompattaAllineati(0.001);
    EXPECT_EQ(q.GetSize(), 4);
    q.Ricalcola(0.0002);
    EXPECT_TRUE(q.Chiuso);
    EXPECT_NEAR(q.Area, 81, 1e-9);
}

// The first two members are in line, the last one turns at (2, 0). The run has to close before the
// turn; taking the last member in would give one slanting segment to (2, 5).
TEST(CompattaAllineati, UltimoMembroCheGiraNonVieneInglobato)
{
    ProfiloTest p;
    Poligonale(p, {{0, 0}, {1, 0}, {2, 0}, {2, 5}}, false);
    p.CompattaAllineati(0.001);
    ASSERT_EQ(p.GetSize(), 2);
    EXPECT_TRUE(Fine(p.GetAt(0)).Uguale(CPuntoXYZ(2, 0)));
    EXPECT_TRUE(Fine(p.GetAt(1)).Uguale(CPuntoXYZ(2, 5)));
}

// The second column limits the lean of the sides, in degrees from the vertical. The hypotenuse of
// the triangle leans 45 degrees: a limit of 60 lets the right side follow it to 0.0004 at the top,
// while 30 stops it at 10.0004 - 5.7735 = 4.2269. Each side lies 0.0004 outside the outline.
TEST(TrapezioDiIngombro, RettangoloETriangolo)
{
    struct
    {
        std::vector<std::pair<double, double>> punti;
        double massimo;
        double bs, as, bd, ad; // bottom-left, top-left, bottom-right, top-right x
    } casi[] = {
        {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 30, -0.0004, -0.0004, 20.0004, 20.0004},
        {{{0, 0}, {10, 0}, {0, 10}}, 60, -0.0004, -0.0004, 10.0004, 0.0004},
        {{{0, 0}, {10, 0}, {0, 10}}, 30, -0.0004, -0.0004, 10.0004, 10.0004 - 10 / std::tan(60 * PI_GRECO / 180)},
        {{{0, 0}, {10, 0}, {0, 10}}, 500, -0.0004, -0.0004, 10.0004, 0.0004},
        // Mirrored triangle: the right side is vertical, the left one leans in from the bottom.
        {{{0, 0}, {10, 0}, {10, 10}}, 60, -0.0004, 9.9996, 10.0004, 10.0004},
        // Standing on its tip: the sides lean out from the top.
        {{{0, 10}, {5, 0}, {10, 10}}, 0, -0.0004, -0.0004, 10.0004, 10.0004},
    };
    for (const auto& c : casi) {
        ProfiloTest p;
        for (size_t i = 0; i < c.punti.size(); ++i) {
            const auto& a = c.punti[i];
            const auto& b = c.punti[(i + 1) % c.punti.size()];
            p.Add(new CSegmento(a.first, a.second, 0, b.first, b.second, 0));
        }
        p.Ricalcola(0.0002);
        // The result is not a box here: its four fields carry x coordinates, bottom-left in xmin,
        // top-left in ymin, bottom-right in xmax and top-right in ymax.
        CQuadrotto t = p.TrapezioDiIngombro(c.massimo);
        EXPECT_NEAR(t.xmin, c.bs, 1e-9) << c.massimo;
        EXPECT_NEAR(t.ymin, c.as, 1e-9) << c.massimo;
        EXPECT_NEAR(t.xmax, c.bd, 1e-9) << c.massimo;
        EXPECT_NEAR(t.ymax, c.ad, 1e-9) << c.massimo;
    }
}

// From the end of a line the walk goes to the nearest free end. After the line at height 0 that is
// the right end of the line at 1, which is reversed, and so on up to 5. Joints therefore keep the
// same x and step by one in height.
TEST(OrdinaParalleli, LineeImpilateAZigZag)
{
    const double quote[] = {0, 3, 1, 5, 2, 4};
    ProfiloTest p;
    for (double y : quote) p.Add(new CSegmento(0, y, 0, 10, y, 0));
    p.OrdinaParalleli(0);
    ASSERT_EQ(p.GetSize(), 6);
    for (INT_PTR i = 1; i < p.GetSize(); ++i) {
        CPuntoXYZ f = Fine(p.GetAt(i - 1)), s = Inizio(p.GetAt(i));
        EXPECT_NEAR(f.x, s.x, 1e-9) << i;
        EXPECT_NEAR(std::fabs(f.y - s.y), 1, 1e-9) << i;
        // Every second line is reversed.
        EXPECT_NE(Inizio(p.GetAt(i)).x, Inizio(p.GetAt(i - 1)).x) << i;
    }

    // Nearly parallel lines just below a full turn of difference are parallel too.
    ProfiloTest quasi;
    // Leans by 0.0001 radians, so the level lines differ from it by almost a full turn once the
    // angle is normalised; a plain test for a small difference would reject them.
    quasi.Add(new CSegmento(0, 0, 0, 10, 0.001, 0));
    quasi.Add(new CSegmento(0, 9, 0, 10, 9, 0));
    quasi.Add(new CSegmento(0, 1, 0, 10, 1, 0));
    quasi.OrdinaParalleli(0);
    EXPECT_NEAR(Inizio(quasi.GetAt(1)).y, 1, 1e-9);

    // With a gap limit the gaps are bridged and the walk still ends.
    ProfiloTest ponte;
    for (double y : quote) ponte.Add(new CSegmento(0, y, 0, 10, y, 0));
    ponte.OrdinaParalleli(2);
    // Six lines and five bridges between them. A bridge has marca 1, which tells it from a line.
    EXPECT_EQ(ponte.GetSize(), 11);
    EXPECT_TRUE(Concatenato(ponte));
    EXPECT_EQ(ponte.GetAt(1)->marca, 1);
}

// A tail of two segments leads into a square. The loop stays in the profile, the tail leaves it,
// and attacco returns the tail member that touched the loop.
TEST(EstraiAnello, CodaPiuQuadrato)
{
    ProfiloTest p;
    p.Add(new CSegmento(-20, 0, 0, -10, 0, 0));
    p.Add(new CSegmento(-10, 0, 0, 0, 0, 0));
    // A plain CProfilo does not delete its members, so they can be handed to p, which does.
    CProfilo quadrato;
    Quadrato(quadrato);
    for (INT_PTR i = 0; i < 4; ++i) p.Add(quadrato.GetAt(i));
    // The tail has to be remembered now: once it leaves the chain no profile deletes it, and the
    // test frees it at the end.
    CEnte* coda0 = p.GetAt(0);
    CEnte* coda1 = p.GetAt(1);
    CEnte* attacco = nullptr;
    EXPECT_TRUE(p.EstraiAnello(0.0002, attacco));
    EXPECT_EQ(attacco, coda1);
    ASSERT_EQ(p.GetSize(), 4);
    for (INT_PTR i = 0; i < 4; ++i) EXPECT_EQ(p.GetAt(i), quadrato.GetAt(i));
    EXPECT_TRUE(p.Chiuso);
    EXPECT_NEAR(p.Area, 100, 1e-9);
    delete coda0;
    delete coda1;
}

// Three members meet at (5, 0), yet no run comes back to its start. The call must fail and leave
// members, order and perimeter as they were, so a trial run may not alter the chain.
TEST(EstraiAnello, CorsaApertaLasciaLaCatenaIntatta)
{
    ProfiloTest p;
    p.Add(new CSegmento(-5, 0, 0, 0, 0, 0));
    p.Add(new CSegmento(0, 0, 0, 5, 0, 0));
    p.Add(new CSegmento(5, 0, 0, 5, 5, 0));
    p.Add(new CSegmento(5, 0, 0, 7, 7, 0));
    p.Ricalcola(0.0002);
    std::vector<CEnte*> prima;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) prima.push_back(p.GetAt(i));
    const double perimetro = p.Perimetro;
    CEnte* attacco = p.GetAt(0);
    EXPECT_FALSE(p.EstraiAnello(0.0002, attacco));
    ASSERT_EQ(p.GetSize(), 4);
    for (INT_PTR i = 0; i < 4; ++i) EXPECT_EQ(p.GetAt(i), prima[i]);
    EXPECT_EQ(p.Perimetro, perimetro);

    ProfiloTest senza;
    Poligonale(senza, {{0, 0}, {1, 0}, {2, 1}, {3, 3}}, false);
    EXPECT_FALSE(senza.EstraiAnello(0.0002, attacco));
    EXPECT_EQ(senza.GetSize(), 3);
}

// The three inner corners of the square give only 3π/2, so the full turn shows that the closing
// corner is counted. In the open chain the arc leaves the line without a corner, and its own half
// turn is the whole result.
TEST(RotazioneTotale, GiroCompletoNeiDueSensi)
{
    ProfiloTest antiorario;
    Quadrato(antiorario);
    EXPECT_NEAR(antiorario.RotazioneTotale(), DUE_PI, 1e-9);
    antiorario.Inverti(false);
    EXPECT_NEAR(antiorario.RotazioneTotale(), -DUE_PI, 1e-9);

    ProfiloTest elle;
    elle.Add(new CSegmento(0, 0, 0, 10, 0, 0));
    elle.Add(new CArco(10, 5, 0, 5, -MEZZO_PI, MEZZO_PI));
    elle.Ricalcola(0.0002);
    EXPECT_NEAR(elle.RotazioneTotale(), PI_GRECO, 1e-9);
}

// The lines cross at (5, 0) and (25, 0). After two swaps each chain is back at its own end, but
// the middle parts have changed places: the first goes over the top in five members, the second
// straight along in three. Their lengths together stay 70.
TEST(ScambiaCodeAlleIntersezioni, DueIncrociScambianoLeCode)
{
    ProfiloTest a, b;
    Poligonale(a, {{0, 0}, {30, 0}}, false);
    Poligonale(b, {{5, -5}, {5, 5}, {25, 5}, {25, -5}}, false);
    const double totale = a.Perimetro + b.Perimetro;
    EXPECT_TRUE(a.ScambiaCodeAlleIntersezioni(b));
    EXPECT_TRUE(Concatenato(a));
    EXPECT_TRUE(Concatenato(b));
    EXPECT_TRUE(Fine(a.UltimoEnte()).Uguale(CPuntoXYZ(30, 0)));
    EXPECT_TRUE(Fine(b.UltimoEnte()).Uguale(CPuntoXYZ(25, -5)));
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(b.GetSize(), 3);
    a.Ricalcola(0.0002);
    b.Ricalcola(0.0002);
    EXPECT_NEAR(a.Perimetro + b.Perimetro, totale, 1e-9);

    ProfiloTest c, d;
    Poligonale(c, {{0, 0}, {10, 0}}, false);
    Poligonale(d, {{0, 5}, {10, 5}}, false);
    EXPECT_FALSE(c.ScambiaCodeAlleIntersezioni(d));
    EXPECT_EQ(c.GetSize(), 1);
}

// The slot is 1 wide, under the limit of 2. Its two sides and its bottom give way to one segment
// across the mouth, so eight members become 8 - 3 + 1 = 6 and the area grows from 385 to 400.
TEST(ChiudiStrozzature, FessuraStrettaChiusaDaUnSegmento)
{
    ProfiloTest p;
    Poligonale(p, {{0, 0}, {20, 0}, {20, 20}, {10.5, 20}, {10.5, 5}, {9.5, 5}, {9.5, 20}, {0, 20}}, true);
    ASSERT_TRUE(p.Chiuso);
    EXPECT_TRUE(p.ChiudiStrozzature(2));
    EXPECT_EQ(p.GetSize(), 6);
    EXPECT_TRUE(Concatenato(p));
    p.Ricalcola(0.0002);
    EXPECT_TRUE(p.Chiuso);
    EXPECT_NEAR(p.Area, 400, 1e-9);
    // Nothing narrow left.
    EXPECT_FALSE(p.ChiudiStrozzature(2));

    ProfiloTest aperto;
    // The ends are only about 0.7 apart, under the limit, but an open chain must be left as it is.
    Poligonale(aperto, {{0, 0}, {10, 0}, {10, 10}, {0.5, 0.5}}, false);
    EXPECT_FALSE(aperto.ChiudiStrozzature(2));
    EXPECT_EQ(aperto.GetSize(), 3);
}

// Long chains must cost about one pass: a walk over every pair would not end in time here.
TEST(CateneLunghe, OperazioniInTempoLineare)
{
    constexpr int N = 100000;
    ProfiloTest a, b;
    for (int i = 0; i < N; ++i) a.Add(new CSegmento(i, 0, 0, i + 1, 0, 0));
    // Segments twice as long over the same total length: every second break of the first chain
    // falls in the middle of one, so N / 2 members must become N.
    for (int i = 0; i < N / 2; ++i) b.Add(new CSegmento(2 * i, 1, 0, 2 * i + 2, 1, 0));
    a.Ricalcola(0.0002);
    b.Ricalcola(0.0002);
    EXPECT_TRUE(SincronizzaProfili(a, b, nullptr, 0.0002));
    EXPECT_EQ(b.GetSize(), N);
    EXPECT_TRUE(Concatenato(b));

    EXPECT_TRUE(a.CompattaAllineati(0.001));
    EXPECT_EQ(a.GetSize(), 1);

    ProfiloTest catena;
    // The tail ends at the origin, where the square starts, so the loop is found only after N
    // members.
    for (int i = 0; i < N; ++i) catena.Add(new CSegmento(-N + i, 0, 0, -N + i + 1, 0, 0));
    CProfilo quadrato;
    Quadrato(quadrato);
    for (INT_PTR i = 0; i < 4; ++i) catena.Add(quadrato.GetAt(i));
    std::vector<CEnte*> coda;
    for (int i = 0; i < N; ++i) coda.push_back(catena.GetAt(i));
    CEnte* attacco = nullptr;
    EXPECT_TRUE(catena.EstraiAnello(0.0002, attacco));
    EXPECT_EQ(catena.GetSize(), 4);
    EXPECT_EQ(attacco, coda.back());
    // The tail has left the chain, so its members are freed here.
    for (CEnte* e : coda) delete e;

    ProfiloTest archi;
    for (int i = 0; i < N / 10; ++i) archi.Add(new CArco(2 * i + 1, 0, 0, -1, 0, PI_GRECO));
    EXPECT_EQ(archi.Discretizza(ENTE_ARCO, 0, 4), N / 10);
    EXPECT_EQ(archi.GetSize(), 4 * (N / 10));
}

// The plain walk over every later member, as a reference for small sets.
void OrdinaParalleliRiferimento(std::vector<CEnte*>& v)
{
    // Fills position s + 1 with the nearest parallel member among those not yet placed, measured
    // from the end of member s.
    for (size_t s = 0; s + 1 < v.size(); ++s) {
        CPuntoXYZ r = Fine(v[s]);
        double a0 = 0;
        v[s]->AngoloTangente(0, a0);
        double migliore = 1e300;
        size_t scelto = 0;
        bool fine = false;
        for (size_t j = s + 1; j < v.size(); ++j) {
            double a = 0;
            v[j]->AngoloTangente(0, a);
            const double h = NormalizzaAngolo(a - a0);
            // Accepts the same direction, the opposite one, and angles just below a full turn,
            // each within 0.01 radians.
            if (!(h < 0.01 || std::fabs(h - PI_GRECO) < 0.01 || DUE_PI - h < 0.01)) continue;
            // The strict comparison settles ties: the lower index wins, and the start of a member
            // wins over its end.
            if (Inizio(v[j]).DistanzaPiana(r) < migliore) {
                migliore = Inizio(v[j]).DistanzaPiana(r);
                scelto = j;
                fine = false;
            }
            if (Fine(v[j]).DistanzaPiana(r) < migliore) {
                migliore = Fine(v[j]).DistanzaPiana(r);
                scelto = j;
                fine = true;
            }
        }
        // 0 can stand for nothing found, because candidates begin at s + 1. The next member then
        // stays where it is and starts a new run.
        if (!scelto) continue;
        // Reversed so that its nearer end comes first; the next round measures from the other end.
        if (fine) v[scelto]->Inverti();
        // A swap and not an insertion: the displaced member moves to the back, which changes the
        // order in which later ties are met.
        std::swap(v[scelto], v[s + 1]);
    }
}

TEST(OrdinaParalleli, UgualeAlConfrontoDiOgniCoppia)
{
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same drawings on
    // each run.
    unsigned seme = 12345;
    auto caso = [&seme]() {
        // Gives values from 0 to 99.99 in steps of 0.01.
        seme = seme * 1103515245u + 12345u;
        return static_cast<double>((seme >> 8) % 10000) / 100.0;
    };
    for (int prova = 0; prova < 5; ++prova) {
        ProfiloTest p;
        std::vector<CEnte*> riferimento;
        for (int i = 0; i < 150; ++i) {
            const double x = caso(), y = caso(), l = 1 + caso() / 10;
            // The kinds point right, left and up. The first two are parallel in opposite
            // directions, the third is not, so the walk also has to cope with a family that has
            // run out.
            const int tipo = i % 3;
            CSegmento* e = tipo == 0   ? new CSegmento(x, y, 0, x + l, y, 0)
                           : tipo == 1 ? new CSegmento(x, y, 0, x - l, y, 0)
                                       : new CSegmento(x, y, 0, x, y + l, 0);
            p.Add(e);
            // The reference needs clones, because both orderings reverse members in place.
            riferimento.push_back(static_cast<CEnte*>(e->Clona()));
        }
        p.OrdinaParalleli(0);
        OrdinaParalleliRiferimento(riferimento);
        ASSERT_EQ(p.GetSize(), static_cast<INT_PTR>(riferimento.size()));
        for (size_t i = 0; i < riferimento.size(); ++i) {
            EXPECT_TRUE(Inizio(p.GetAt(i)).Uguale(Inizio(riferimento[i]))) << prova << " " << i;
            EXPECT_TRUE(Fine(p.GetAt(i)).Uguale(Fine(riferimento[i]))) << prova << " " << i;
        }
        for (CEnte* e : riferimento) delete e;
    }
}

TEST(CateneLunghe, TratteggioDiCentomilaLinee)
{
    constexpr int N = 100000;
    ProfiloTest p;
    for (int i = 0; i < N; ++i) {
        // 7919 shares no factor with 100,000, so each height occurs once. The largest product,
        // 791,892,081, still fits an int.
        const int y = (i * 7919) % N; // every height once, shuffled
        p.Add(new CSegmento(0, y, 0, 10, y, 0));
    }
    p.OrdinaParalleli(0);
    ASSERT_EQ(p.GetSize(), N);
    int salti = 0;
    // The first line is at height 0, so neighbours one apart can be followed all the way up. Each
    // longer step counts as a jump, and at most one is allowed.
    for (INT_PTR i = 1; i < N; ++i)
        if (Fine(p.GetAt(i - 1)).DistanzaPiana(Inizio(p.GetAt(i))) > 1 + 1e-9) ++salti;
    EXPECT_LE(salti, 1);
}

} // namespace
