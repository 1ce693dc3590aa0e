// Construction, propagation, tracing and offsets on known shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"

namespace
{
struct Risultato
{
    CArrayEnti enti;
    ~Risultato() { EliminaTuttiEnti(enti); }
};

bool Costruisci(Contorni& c, CVoronoi& v)
{
    return v.Costruisci(c.profilo, nullptr) && v.Propaga(nullptr);
}

// Traced pieces as segments between end points, in a canonical order.
std::vector<std::vector<double>> Tratti(CArrayEnti& enti)
{
    std::vector<std::vector<double>> t;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        const GeometriaEnte& g = enti[i]->geometria;
        if (std::hypot(g.x2 - g.x1, g.y2 - g.y1) < 1e-6) continue;
        std::vector<double> s{g.x1, g.y1, g.x2, g.y2};
        if (std::make_pair(s[0], s[1]) > std::make_pair(s[2], s[3])) s = {s[2], s[3], s[0], s[1]};
        for (double& x : s) x = std::round(x * 1e6) / 1e6 + 0.0;
        t.push_back(s);
    }
    std::sort(t.begin(), t.end());
    return t;
}
} // namespace

TEST(Costruzione, PoligonoConvessoUnAnelloSenzaPunti)
{
    Contorni c;
    c.Aggiungi({{0, 0}, {10, 0}, {14, 6}, {5, 11}, {-3, 5}}, true);
    CVoronoi v;
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
    EXPECT_EQ(v.siti.GetSize(), 5);
    EXPECT_EQ(v.ultima, 4);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(v.bisettrici[i].tipo, CURVA_RETTA);
        EXPECT_EQ(v.bisettrici[i].avanti, (i + 1) % 5);
        EXPECT_EQ(v.bisettrici[i].indietro, (i + 4) % 5);
    }
    EXPECT_EQ(v.capacita, 50);
}

TEST(Costruzione, ForoQuadratoPuntiSoloAiSuoiSpigoli)
{
    Contorni c;
    c.Aggiungi(Rettangolo(0, 0, 30, 30), true);
    c.Aggiungi(Rettangolo(10, 10, 20, 20), false);
    CVoronoi v;
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
    int punti = 0;
    for (INT_PTR i = 0; i < v.siti.GetSize(); ++i) {
        CEnte* e = v.siti[i];
        if (e->Tipo() != ENTE_PUNTO) continue;
        ++punti;
        EXPECT_EQ(e->marca, 1);
        const double x = e->geometria.xc, y = e->geometria.yc;
        EXPECT_TRUE((x == 10 || x == 20) && (y == 10 || y == 20)) << x << "," << y;
    }
    EXPECT_EQ(punti, 4);
    // The rings are joined by contacts.
    int contatti = 0;
    for (int i = 0; i <= v.ultima; ++i) contatti += v.bisettrici[i].distanzaInizio > 0;
    EXPECT_GT(contatti, 0);
}

TEST(Costruzione, SegmentiAllineatiSenzaPunto)
{
    Contorni c;
    c.Aggiungi({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    CVoronoi v;
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
    // One side from (0, 0) to (10, 0): no corner point, no record at the joint.
    ASSERT_EQ(v.siti.GetSize(), 4);
    EXPECT_EQ(v.siti[0]->geometria.x1, 0);
    EXPECT_EQ(v.siti[0]->geometria.x2, 10);
    for (int k = 0; k <= v.ultima; ++k) EXPECT_NE(v.bisettrici[k].tipo, CURVA_PARALLELI);
}

// Only the middle contour has a straight joint: the contours before and after keep every side.
TEST(Costruzione, SegmentiAllineatiSoloNelContornoDiMezzo)
{
    Contorni c;
    c.Aggiungi(Rettangolo(0, 0, 60, 30), true);
    c.Aggiungi({{10, 10}, {15, 10}, {20, 10}, {20, 20}, {10, 20}}, false);
    c.Aggiungi(Rettangolo(40, 10, 50, 20), false);
    CVoronoi v;
    // Contacts searched to a depth no two contours meet at: no site is cut.
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr, 1));
    int lati[3] = {}, punti = 0;
    for (INT_PTR i = 0; i < v.siti.GetSize(); ++i) {
        const CEnte* e = v.siti[i];
        ASSERT_TRUE(e->marca >= 0 && e->marca < 3);
        if (e->Tipo() == ENTE_PUNTO) ++punti;
        else ++lati[e->marca];
        // The sites of one contour stand together, in the order of the contours.
        if (i > 0) {
            EXPECT_GE(e->marca, v.siti[i - 1]->marca);
        }
    }
    EXPECT_EQ(lati[0], 4);
    EXPECT_EQ(lati[1], 4);
    EXPECT_EQ(lati[2], 4);
    EXPECT_EQ(punti, 8);
}

TEST(Costruzione, CerchioEForoCircolare)
{
    Contorni c;
    c.Cerchio(0, 0, 10, true);
    CVoronoi v;
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
    EXPECT_EQ(v.siti.GetSize(), 4);
    ASSERT_TRUE(v.Propaga(nullptr));
    Risultato r;
    ASSERT_GE(v.TracciaOffset(0, 99999, r.enti, false), 0);
    Risultato anelli;
    v.EstraiAnelli(4, anelli.enti, 0, nullptr);
    ASSERT_EQ(anelli.enti.GetSize(), 4);
    for (INT_PTR i = 0; i < anelli.enti.GetSize(); ++i) {
        const GeometriaEnte& g = anelli.enti[i]->geometria;
        EXPECT_NEAR(std::hypot(g.x1, g.y1), 6, 1e-6);
        EXPECT_NEAR(std::hypot(g.x2, g.y2), 6, 1e-6);
    }
}

TEST(Costruzione, CoronaCircolareHaUnContatto)
{
    Contorni c;
    c.Cerchio(0, 0, 10, true);
    c.Cerchio(0, 0, 4, false);
    CVoronoi v;
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
    int contatti = 0;
    for (int i = 0; i <= v.ultima; ++i)
        if (v.bisettrici[i].distanzaInizio > 0) {
            ++contatti;
            EXPECT_NEAR(v.bisettrici[i].distanzaInizio, 3, 1e-6);
        }
    EXPECT_GT(contatti, 0);
    ASSERT_TRUE(v.Propaga(nullptr));
    Risultato anelli;
    v.EstraiAnelli(1, anelli.enti, 0, nullptr);
    double esterno = 0, interno = 0;
    for (INT_PTR i = 0; i < anelli.enti.GetSize(); ++i) {
        const GeometriaEnte& g = anelli.enti[i]->geometria;
        const double r = std::hypot(g.x1, g.y1);
        (r > 7 ? esterno : interno) += g.lunghezza;
        EXPECT_TRUE(std::fabs(r - 9) < 1e-6 || std::fabs(r - 5) < 1e-6) << r;
    }
    EXPECT_NEAR(esterno, 2 * M_PI * 9, 1e-3);
    EXPECT_NEAR(interno, 2 * M_PI * 5, 1e-3);
}

TEST(Asse, QuadratoERettangolo)
{
    {
        Contorni c;
        c.Aggiungi(Rettangolo(0, 0, 10, 10), true);
        CVoronoi v;
        ASSERT_TRUE(Costruisci(c, v));
        Risultato r;
        ASSERT_GE(v.TracciaOffset(0, 99999, r.enti, false), 0);
        const std::vector<std::vector<double>> atteso{{0, 0, 5, 5}, {0, 10, 5, 5}, {5, 5, 10, 0}, {5, 5, 10, 10}};
        EXPECT_EQ(Tratti(r.enti), atteso);
    }
    {
        Contorni c;
        c.Aggiungi(Rettangolo(0, 0, 20, 10), true);
        CVoronoi v;
        ASSERT_TRUE(Costruisci(c, v));
        Risultato r;
        ASSERT_GE(v.TracciaOffset(0, 99999, r.enti, false), 0);
        const std::vector<std::vector<double>> atteso{
            {0, 0, 5, 5}, {0, 10, 5, 5}, {5, 5, 15, 5}, {15, 5, 20, 0}, {15, 5, 20, 10}};
        EXPECT_EQ(Tratti(r.enti), atteso);
    }
}

// Each traced record's sides: the site itself, or for a point the first side of its contour before
// or after it (cyclically), as a plain scan finds it; outlines with many points between a
// contour's sides, near and far apart in the site list.
TEST(Asse, LatiDeiRecordComeLaScansione)
{
    int lontani = 0;
    for (int forma = 0; forma < 4; ++forma) {
        Contorni c;
        std::vector<Vertice> fuori;
        const int n = 40 + 30 * forma;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, r = i % 2 ? 100 : 70 + 5 * forma;
            fuori.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a)), 0});
        }
        c.Aggiungi(fuori, true);
        for (int h = 0; h < forma; ++h) c.Aggiungi(Rettangolo(-30 + 20 * h, -5, -24 + 20 * h, 5), false);
        CVoronoi v;
        ASSERT_TRUE(Costruisci(c, v));
        Risultato r;
        ASSERT_GE(v.TracciaOffset(0, 99999, r.enti, false), 0);
        const int siti = static_cast<int>(v.siti.GetSize());
        auto scansione = [&](int s, bool indietro, int& passi) {
            if (s < 0 || s >= siti) return -1;
            if (v.siti[s]->Tipo() != ENTE_PUNTO) return s;
            for (passi = 1; passi < siti; ++passi) {
                const int i = indietro ? (s - passi + siti) % siti : (s + passi) % siti;
                if (v.siti[i]->Tipo() != ENTE_PUNTO && v.siti[i]->marca == v.siti[s]->marca) return i;
            }
            return -1;
        };
        for (int k = 0; k <= v.ultima; ++k) {
            const Bisettrice& b = v.bisettrici[k];
            if (!b.tracciata) continue;
            int pa = 0, pb = 0;
            EXPECT_EQ(b.latoA, scansione(b.sitoA, true, pa)) << forma << " " << k;
            EXPECT_EQ(b.latoB, scansione(b.sitoB, false, pb)) << forma << " " << k;
            lontani += (pa > 16) + (pb > 16);
        }
    }
    // The far search is reached.
    EXPECT_GT(lontani, 10);
}

TEST(Offset, QuadratoDiDieciAUno)
{
    Contorni c;
    c.Aggiungi(Rettangolo(0, 0, 10, 10), true);
    CVoronoi v;
    ASSERT_TRUE(Costruisci(c, v));
    Risultato r;
    ASSERT_TRUE(v.EstraiAnelli(1, r.enti, 0.5, nullptr));
    const std::vector<std::vector<double>> atteso{{1, 1, 1, 9}, {1, 1, 9, 1}, {1, 9, 9, 9}, {9, 1, 9, 9}};
    EXPECT_EQ(Tratti(r.enti), atteso);
    for (INT_PTR i = 0; i < r.enti.GetSize(); ++i) {
        CEnte* e = r.enti[i];
        EXPECT_EQ(e->geometria.Z1(), 0.5);
        EXPECT_EQ(e->geometria.Z2(), 0.5);
        int a = -9, b = -9;
        EXPECT_GE(e->LeggiAttributoIntero(-1, a), 0);
        EXPECT_GE(e->LeggiAttributoIntero(-2, b), 0);
        EXPECT_GE(a, 0);
        EXPECT_GE(b, 0);
        EXPECT_NE(a, b);
    }
    // Beyond the deepest point no front is left.
    EXPECT_NEAR(v.DistanzaMassima(nullptr, nullptr, -1), 5, 1e-9);
    Risultato vuoto;
    v.EstraiAnelli(5.5, vuoto.enti, 0, nullptr);
    EXPECT_EQ(vuoto.enti.GetSize(), 0);
}

TEST(Tracciamento, TaglioADistanzaEQuote)
{
    Contorni c;
    c.Aggiungi(Rettangolo(0, 0, 10, 10), true);
    CVoronoi v;
    ASSERT_TRUE(Costruisci(c, v));
    Risultato r;
    ASSERT_EQ(v.TracciaOffset(0, 2, r.enti, true), 4);
    for (INT_PTR i = 0; i < r.enti.GetSize(); ++i) {
        const GeometriaEnte& g = r.enti[i]->geometria;
        EXPECT_EQ(g.Z1(), 0);
        EXPECT_NEAR(g.Z2(), 2, 1e-12);
        EXPECT_NEAR(std::fabs(g.x2 - g.x1), 2, 1e-9);
        EXPECT_EQ(r.enti[i]->Colore(), RGB(255, 0, 0));
    }
    // A record left open makes the tracing fail, deleting only what it appended.
    CSegmento* prima = new CSegmento(0, 0, 0, 1, 1, 0);
    Risultato r2;
    r2.enti.Add(prima);
    v.bisettrici[0].distanzaFine = -1;
    EXPECT_EQ(v.TracciaOffset(0, 99999, r2.enti, false), -1);
    ASSERT_EQ(r2.enti.GetSize(), 1);
    EXPECT_EQ(r2.enti[0], prima);
}

// A large star whose every third side bulges outward: where a corner point's front eats a
// shrinking arc's front edge long before the region's depth, the meeting lies between two samples
// of the whole depth and before the apex where the curve turns back. Missed, the arc's front ran
// on past its own centre and the tracing failed.
TEST(Propagazione, ArcoCheSiRestringeIncontraIlVicinoPrimaDellApice)
{
    std::mt19937 caso(2);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    const int m = 300;
    std::vector<Vertice> v;
    for (int i = 0; i < m; ++i) {
        const double a = 2 * M_PI * (i + u(caso)) / m;
        const double r = 9000 + 1000 * (u(caso) + 0.3) / 0.6;
        v.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a)), i % 3 == 0 ? 0.02 : 0.0});
    }
    Contorni c;
    c.Aggiungi(v, true);
    CVoronoi motore;
    ASSERT_TRUE(Costruisci(c, motore));
    for (int i = 0; i <= motore.ultima; ++i) {
        const Bisettrice& r = motore.bisettrici[i];
        ASSERT_GE(r.distanzaFine, 0) << "record " << i << " never met its neighbour";
        ASSERT_LE(r.distanzaFine, motore.distanzaMassima) << "record " << i;
        // A shrinking arc has no front beyond its radius.
        for (int lato = 0; lato < 2; ++lato) {
            const double* g = lato ? r.geometriaB : r.geometriaA;
            if ((lato ? r.tipoB : r.tipoA) == SITO_ARCO && g[G_RAGGIO] > 0) {
                EXPECT_LE(r.distanzaInizio, g[G_RAGGIO] + VORONOI_TOLLERANZA) << "record " << i;
            }
        }
    }
    Risultato asse;
    EXPECT_GT(motore.TracciaOffset(0, 1e9, asse.enti, false), 0);
}
