// Invariants over seeded random polygons with holes, and Boost.Polygon's Voronoi diagram as the
// oracle of the axis vertices on segment-only inputs.
#include <gtest/gtest.h>

#include <boost/polygon/polygon.hpp>
#include <boost/polygon/voronoi.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <vector>

#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/Forme.h"

namespace
{
// Distance from a point to a segment or an arc, computed here independently of the kernel.
double DistanzaEnte(const CEnte* e, double px, double py)
{
    const GeometriaEnte& g = e->geometria;
    if (e->Tipo() == ENTE_SEGMENTO) {
        const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((px - g.x1) * dx + (py - g.y1) * dy) / l2 : 0;
        t = std::max(0.0, std::min(1.0, t));
        return std::hypot(px - g.x1 - t * dx, py - g.y1 - t * dy);
    }
    if (e->Tipo() == ENTE_ARCO) {
        const double a = NormalizzaAngolo(std::atan2(py - g.yc, px - g.xc));
        if (AngoloInArco(a, g.angolo1, g.angolo2, 0)) return std::fabs(std::hypot(px - g.xc, py - g.yc) - std::fabs(g.raggio));
        return std::min(std::hypot(px - g.x1, py - g.y1), std::hypot(px - g.x2, py - g.y2));
    }
    if (e->Tipo() == ENTE_PUNTO) return std::hypot(px - g.xc, py - g.yc);
    return 1e300;
}

double DistanzaContorni(const Contorni& c, double x, double y)
{
    double m = 1e300;
    for (const CEnte* e : c.originali) m = std::min(m, DistanzaEnte(e, x, y));
    return m;
}

struct Caso
{
    unsigned seme;
    bool archi;
};

// Printed by its fields (printed as bytes, the padding would be read unset).
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << "seed " << c.seme << (c.archi ? " with arcs" : "");
}

class Casuali : public ::testing::TestWithParam<Caso>
{
};
} // namespace

TEST_P(Casuali, CerchioVuotoEOffsetADistanza)
{
    const Caso caso = GetParam();
    std::mt19937 caso_(caso.seme);
    Contorni c;
    PoligonoCasuale(c, caso_, caso.archi);
    CVoronoi v;
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
    ASSERT_TRUE(v.Propaga(nullptr));
    CArrayEnti asse;
    ASSERT_GE(v.TracciaOffset(0, 99999, asse, false), 0) << "seed " << caso.seme;
    EliminaTuttiEnti(asse);
    const double tol = 2e-3;
    // Every axis vertex lies at its distance from the contours and no contour is nearer.
    for (int i = 0; i <= v.ultima; ++i) {
        const Bisettrice& r = v.bisettrici[i];
        ASSERT_GE(r.distanzaFine, 0) << "open record " << i << " seed " << caso.seme;
        const double dInizio = DistanzaContorni(c, r.inizio[0], r.inizio[1]);
        const double dFine = DistanzaContorni(c, r.fine[0], r.fine[1]);
        EXPECT_NEAR(dInizio, r.distanzaInizio, tol) << "record " << i << " seed " << caso.seme;
        EXPECT_NEAR(dFine, r.distanzaFine, tol) << "record " << i << " seed " << caso.seme;
    }
    // Offset pieces at d lie at d and chain into closed loops.
    for (double d : {1.5, 4.0}) {
        CArrayEnti pezzi;
        v.EstraiAnelli(d, pezzi, 0, nullptr);
        ASSERT_GT(pezzi.GetSize(), 0);
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            CEnte* e = pezzi[i];
            for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                CPuntoXYZ p;
                ASSERT_TRUE(e->PuntoAParametro(t, p));
                EXPECT_NEAR(DistanzaContorni(c, p.x, p.y), d, tol) << "piece " << i << " d " << d << " seed " << caso.seme;
            }
            // Its end is the start of another piece.
            const GeometriaEnte& g = e->geometria;
            const bool archiInvertiti = e->Tipo() == ENTE_ARCO;
            int attaccati = 0;
            for (INT_PTR j = 0; j < pezzi.GetSize(); ++j) {
                if (j == i) continue;
                const GeometriaEnte& h = pezzi[j]->geometria;
                for (const auto& [x, y] : {std::pair{h.x1, h.y1}, std::pair{h.x2, h.y2}})
                    if (std::hypot(x - g.x2, y - g.y2) < 1e-6 || (archiInvertiti && std::hypot(x - g.x1, y - g.y1) < 1e-6))
                        ++attaccati;
            }
            EXPECT_GT(attaccati, 0) << "loose piece " << i << " d " << d << " seed " << caso.seme;
        }
        // No two pieces cross away from their shared ends.
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i)
            for (INT_PTR j = i + 1; j < pezzi.GetSize(); ++j) {
                double x = 0, y = 0;
                if (!pezzi[i]->geometria.tipo || !pezzi[j]->geometria.tipo) continue;
                if (IntersecaElementi(&x, &y, pezzi[i]->geometria, pezzi[j]->geometria, 1, 1e-7) == INTERSEZIONE_NESSUNA)
                    continue;
                const GeometriaEnte &a = pezzi[i]->geometria, &b = pezzi[j]->geometria;
                double estremo = 1e300;
                for (const GeometriaEnte* g : {&a, &b})
                    estremo = std::min({estremo, std::hypot(x - g->x1, y - g->y1), std::hypot(x - g->x2, y - g->y2)});
                EXPECT_LT(estremo, 1e-4) << "pieces " << i << " and " << j << " cross at (" << x << ", " << y << ") d " << d
                                         << " seed " << caso.seme;
            }
        EliminaTuttiEnti(pezzi);
    }
}

// A propagation stopped at the offset's depth gives the pieces and the axis below it of the whole
// one, and refuses anything deeper. A build whose contacts are searched only to that depth gives
// the same loops, its pieces not cut where deeper contacts touch the contours.
TEST_P(Casuali, OffsetDaPropagazioneFermataComeDallIntera)
{
    const Caso caso = GetParam();
    std::mt19937 casoIntero(caso.seme);
    Contorni c;
    PoligonoCasuale(c, casoIntero, caso.archi);
    CVoronoi intero;
    ASSERT_TRUE(intero.Costruisci(c.profilo, nullptr));
    ASSERT_TRUE(intero.Propaga(nullptr));
    const double D = intero.DistanzaMassima(nullptr, nullptr, -1);
    auto estremi = [](const CArrayEnti& a) {
        std::vector<std::pair<double, double>> p;
        for (INT_PTR i = 0; i < a.GetSize(); ++i) {
            p.emplace_back(a[i]->geometria.x1, a[i]->geometria.y1);
            p.emplace_back(a[i]->geometria.x2, a[i]->geometria.y2);
        }
        return p;
    };
    auto lunghezza = [](const CArrayEnti& a) {
        double l = 0;
        for (INT_PTR i = 0; i < a.GetSize(); ++i) l += a[i]->geometria.lunghezza;
        return l;
    };
    auto tra = [](const std::vector<std::pair<double, double>>& v, std::pair<double, double> q) {
        for (const auto& w : v)
            if (std::hypot(w.first - q.first, w.second - q.second) < 1e-9) return true;
        return false;
    };
    for (double d : {0.5, 1.5, 4.0, 0.3 * D, 0.7 * D, 0.95 * D}) {
        std::mt19937 casoFermo(caso.seme);
        Contorni f;
        PoligonoCasuale(f, casoFermo, caso.archi);
        CVoronoi fermo;
        ASSERT_TRUE(fermo.Costruisci(f.profilo, nullptr));
        ASSERT_TRUE(fermo.Propaga(nullptr, d));
        if (d <= 1.5) {
            EXPECT_LT(fermo.ultima, intero.ultima) << "nothing skipped, d " << d << " seed " << caso.seme;
        }
        CArrayEnti attesi, pezzi;
        intero.EstraiAnelli(d, attesi, 0, nullptr);
        ASSERT_TRUE(fermo.EstraiAnelli(d, pezzi, 0, nullptr));
        ASSERT_GT(attesi.GetSize(), 0);
        ASSERT_EQ(pezzi.GetSize(), attesi.GetSize()) << "d " << d << " seed " << caso.seme;
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            const GeometriaEnte &a = attesi[i]->geometria, &b = pezzi[i]->geometria;
            EXPECT_EQ(pezzi[i]->Tipo(), attesi[i]->Tipo());
            EXPECT_LT(std::max({std::fabs(a.x1 - b.x1), std::fabs(a.y1 - b.y1), std::fabs(a.x2 - b.x2), std::fabs(a.y2 - b.y2)}), 1e-9)
                << "piece " << i << " d " << d << " seed " << caso.seme;
        }
        // The axis traced below d, with its heights, as from the whole propagation.
        CArrayEnti asseAtteso, asse;
        const int nAtteso = intero.TracciaOffset(30, d, asseAtteso, true);
        ASSERT_EQ(fermo.TracciaOffset(30, d, asse, true), nAtteso) << "d " << d << " seed " << caso.seme;
        for (INT_PTR i = 0; i < asse.GetSize(); ++i) {
            const GeometriaEnte &a = asseAtteso[i]->geometria, &b = asse[i]->geometria;
            EXPECT_EQ(asse[i]->Tipo(), asseAtteso[i]->Tipo());
            EXPECT_LT(std::max({std::fabs(a.x1 - b.x1), std::fabs(a.y1 - b.y1), std::fabs(a.Z1() - b.Z1()), std::fabs(a.x2 - b.x2),
                                std::fabs(a.y2 - b.y2), std::fabs(a.Z2() - b.Z2())}),
                      1e-9)
                << "axis piece " << i << " d " << d << " seed " << caso.seme;
        }
        EliminaTuttiEnti(asseAtteso);
        EliminaTuttiEnti(asse);
        // Unless a record could still close below d (the propagation then went on to the end).
        if (fermo.propagataFino >= 0) {
            CArrayEnti oltre;
            EXPECT_LT(fermo.TracciaOffset(0, d + 1, oltre, false), 0);
            EXPECT_FALSE(fermo.EstraiAnelli(d + 1, oltre, 0, nullptr));
            EXPECT_EQ(oltre.GetSize(), 0);
        }
        EliminaTuttiEnti(pezzi);
        std::mt19937 casoLimitato(caso.seme);
        Contorni l;
        PoligonoCasuale(l, casoLimitato, caso.archi);
        CVoronoi limitato;
        ASSERT_TRUE(limitato.Costruisci(l.profilo, nullptr, d));
        // Where a meeting below d may depend on deeper ones the limited build refuses to answer.
        if (!limitato.Propaga(nullptr, d)) {
            EXPECT_TRUE(limitato.interaNecessaria) << "d " << d << " seed " << caso.seme;
            EliminaTuttiEnti(attesi);
            continue;
        }
        ASSERT_TRUE(limitato.EstraiAnelli(d, pezzi, 0, nullptr));
        EXPECT_LE(pezzi.GetSize(), attesi.GetSize());
        const auto ea = estremi(attesi), ep = estremi(pezzi);
        // Every end is one of the whole's; the whole's other ends lie inside a piece.
        for (const auto& q : ep) EXPECT_TRUE(tra(ea, q)) << q.first << ", " << q.second << " d " << d << " seed " << caso.seme;
        for (const auto& q : ea) {
            if (tra(ep, q)) continue;
            double vicino = 1e300;
            for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) vicino = std::min(vicino, DistanzaEnte(pezzi[i], q.first, q.second));
            EXPECT_LT(vicino, 1e-7) << q.first << ", " << q.second << " d " << d << " seed " << caso.seme;
        }
        EXPECT_NEAR(lunghezza(pezzi), lunghezza(attesi), 1e-7 * lunghezza(attesi)) << "d " << d << " seed " << caso.seme;
        EliminaTuttiEnti(attesi);
        EliminaTuttiEnti(pezzi);
    }
}

// A vertex in the middle of a straight side changes no offset: the same loops as without it,
// wherever the joint stands between the side's ends (nearer a reflex corner or the other end).
TEST(GiuntiAllineati, OffsetComeSenzaIlGiunto)
{
    for (double giunto : {13.0, 22.0, 25.0, 28.0, 37.0})
        for (double d : {1.0, 4.0, 8.0}) {
            auto forma = [&](Contorni& c, bool conGiunto) {
                std::vector<Vertice> v = {{0, 0}, {40, 0}, {40, 20}, {giunto, 20}, {10, 20}, {10, 30}, {0, 30}};
                if (!conGiunto) v.erase(v.begin() + 3);
                c.Aggiungi(v, true);
            };
            Contorni a, b;
            forma(a, true);
            forma(b, false);
            CVoronoi va, vb;
            ASSERT_TRUE(va.Costruisci(a.profilo, nullptr));
            ASSERT_TRUE(va.Propaga(nullptr));
            ASSERT_TRUE(vb.Costruisci(b.profilo, nullptr));
            ASSERT_TRUE(vb.Propaga(nullptr));
            CArrayEnti pa, pb;
            ASSERT_TRUE(va.EstraiAnelli(d, pa, 0, nullptr));
            ASSERT_TRUE(vb.EstraiAnelli(d, pb, 0, nullptr));
            double la = 0, lb = 0;
            for (INT_PTR i = 0; i < pa.GetSize(); ++i) {
                la += pa[i]->geometria.lunghezza;
                for (int k = 0; k <= 4; ++k) {
                    CPuntoXYZ p;
                    ASSERT_TRUE(pa[i]->PuntoAParametro(k / 4.0, p));
                    EXPECT_NEAR(DistanzaContorni(a, p.x, p.y), d, 1e-9) << "joint " << giunto << " d " << d << " piece " << i;
                }
            }
            for (INT_PTR i = 0; i < pb.GetSize(); ++i) lb += pb[i]->geometria.lunghezza;
            EXPECT_NEAR(la, lb, 1e-9 * lb) << "joint " << giunto << " d " << d;
            EliminaTuttiEnti(pa);
            EliminaTuttiEnti(pb);
        }
}

// The contours' sides as the engine takes them: consecutive segments going straight on are one
// side (given apart, Boost.Polygon puts a vertex where their joint's perpendicular meets the axis,
// a point inside one of the engine's edges).
static std::vector<std::array<double, 4>> LatiComeIlMotore(const Contorni& c)
{
    std::vector<std::array<double, 4>> lati;
    const std::vector<CEnte*>& o = c.originali;
    for (size_t a = 0, b; a < o.size(); a = b + 1) {
        for (b = a; b + 1 < o.size() && o[b + 1]->marca == o[a]->marca;) ++b;
        const size_t m = b - a + 1;
        auto g = [&](size_t k) -> const GeometriaEnte& { return o[a + k % m]->geometria; };
        // The joint after side k.
        auto dritto = [&](size_t k) {
            const ElementoGeometrico &p = g(k), &q = g(k + 1);
            const double ax = p.x2 - p.x1, ay = p.y2 - p.y1, bx = q.x2 - q.x1, by = q.y2 - q.y1;
            return ax * by - ay * bx == 0 && ax * bx + ay * by > 0;
        };
        size_t inizio = 0;
        while (inizio < m && dritto(inizio + m - 1)) ++inizio;
        if (inizio == m) inizio = 0;
        for (size_t k = 0; k < m;) {
            size_t fine = k;
            while (fine + 1 < m && dritto(inizio + fine)) ++fine;
            const ElementoGeometrico &p = g(inizio + k), &q = g(inizio + fine);
            lati.push_back({p.x1, p.y1, q.x2, q.y2});
            k = fine + 1;
        }
    }
    return lati;
}

// The flat centre-line (the font's) near a reflex corner: the arcs fitted through its samples
// join on the axis, where the corner and the nearest side not meeting it are equally far (at
// samples kept 1 apart the joins fell up to 0.1 off it, as the V-bit's trace did).
TEST(AsseCentrale, SpigoloRientranteGiunzioniSullAsse)
{
    for (const double alto : {20.0, 5.0, 1.0}) {
        SCOPED_TRACE(alto);
        const std::vector<Vertice> forma = {{0, 0}, {60, 0}, {60, 40}, {30, 40}, {30, alto}, {0, alto}};
        Contorni c;
        c.Aggiungi(forma, true);
        CVoronoi v;
        ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
        ASSERT_TRUE(v.Propaga(nullptr));
        CArrayEnti asse;
        ASSERT_GT(v.TracciaOffset(0, 99999, asse, false), 0);
        const double ax = 30, ay = alto;
        auto lato = [&](size_t i, double x, double y) {
            const Vertice &a = forma[i], &b = forma[(i + 1) % forma.size()];
            CSegmento s(a.x, a.y, 0, b.x, b.y, 0);
            return DistanzaEnte(&s, x, y);
        };
        int vicinoAllAngolo = 0, curvi = 0;
        for (INT_PTR q = 0; q < asse.GetSize(); ++q) {
            const GeometriaEnte& g = asse[q]->geometria;
            if (asse[q]->Tipo() == ENTE_ARCO) ++curvi;
            for (const auto& [x, y] : {std::pair{g.x1, g.y1}, std::pair{g.x2, g.y2}}) {
                EXPECT_EQ(g.Z1(), 0);
                const double daAngolo = std::hypot(x - ax, y - ay);
                double daTutti = 1e300, daAltri = 1e300;
                for (size_t i = 0; i < forma.size(); ++i) {
                    const double di = lato(i, x, y);
                    daTutti = std::min(daTutti, di);
                    if (i != 3 && i != 4) daAltri = std::min(daAltri, di);
                }
                // Only where the corner alone is nearest among the sides' lines: inside its
                // wedge, off the lines normal to its sides (those records are straight).
                const double daLati = std::max(std::fabs(x - ax), std::fabs(y - ay));
                if (daAngolo > daTutti + 1e-3 || daLati > daAngolo - 1e-3) continue;
                ++vicinoAllAngolo;
                EXPECT_NEAR(daAltri, daAngolo, 4e-4) << x << " " << y;
            }
        }
        EXPECT_GT(curvi, 2);
        EXPECT_GT(vicinoAllAngolo, 3);
        EliminaTuttiEnti(asse);
    }
}

TEST_P(Casuali, VerticiDiBoostSulNostroAsse)
{
    const Caso caso = GetParam();
    if (caso.archi) GTEST_SKIP() << "Boost.Polygon takes segments only";
    std::mt19937 caso_(caso.seme);
    Contorni c;
    PoligonoCasuale(c, caso_, false);
    using Segmento = boost::polygon::segment_data<int>;
    std::vector<Segmento> segmenti;
    for (const auto& [x1, y1, x2, y2] : LatiComeIlMotore(c))
        segmenti.emplace_back(boost::polygon::point_data<int>(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))),
                              boost::polygon::point_data<int>(static_cast<int>(std::lround(x2)), static_cast<int>(std::lround(y2))));
    boost::polygon::voronoi_diagram<double> vd;
    boost::polygon::construct_voronoi(segmenti.begin(), segmenti.end(), &vd);

    CVoronoi v;
    ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
    ASSERT_TRUE(v.Propaga(nullptr));
    std::vector<std::pair<double, double>> nostri;
    for (int i = 0; i <= v.ultima; ++i) {
        nostri.emplace_back(v.bisettrici[i].inizio[0], v.bisettrici[i].inizio[1]);
        nostri.emplace_back(v.bisettrici[i].fine[0], v.bisettrici[i].fine[1]);
    }
    int confrontati = 0;
    for (const auto& vertice : vd.vertices()) {
        const double x = vertice.x(), y = vertice.y();
        if (!DentroRegione(c, x, y) || DistanzaContorni(c, x, y) < 1e-3) continue;
        double migliore = 1e300;
        for (const auto& [a, b] : nostri) migliore = std::min(migliore, std::hypot(a - x, b - y));
        EXPECT_LT(migliore, 2e-3) << "Boost vertex (" << x << ", " << y << ") seed " << caso.seme;
        ++confrontati;
    }
    EXPECT_GT(confrontati, 0);
    if (std::getenv("VORONOI_DIAG")) printf("seed %u: %d boost vertices, %d records, %d sites\n", caso.seme, confrontati, v.ultima + 1, (int)v.siti.GetSize());
}

static std::vector<Caso> Casi()
{
    std::vector<Caso> casi;
    for (unsigned s = 1; s <= 80; ++s) casi.push_back({s, (s % 3) == 0});
    return casi;
}

INSTANTIATE_TEST_SUITE_P(Semi, Casuali, ::testing::ValuesIn(Casi()),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return std::string(i.param.archi ? "archi" : "segmenti") + std::to_string(i.param.seme);
                         });
