// Offsets with round joins and loop cutting against Boost.Geometry's buffer, an independent
// construction of the same region: the offset is the outer boundary of its largest part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include <boost/geometry.hpp>

#include "Fixture.h"

namespace {

namespace bg = boost::geometry;
using PuntoB = bg::model::d2::point_xy<double>;
using PoligonoB = bg::model::polygon<PuntoB, false>;
using PoligoniB = bg::model::multi_polygon<PoligonoB>;

struct Parte
{
    double area = 0, perimetro = 0;
    bool pari = false; // another part as large: which one is kept is not the oracle's to say
};

// The largest part of the counter-clockwise outline grown by `fuori`, or shrunk when negative: the
// outline less the band its boundary sweeps (the buffer's own shrinking misses where parts vanish).
Parte Oracolo(const std::vector<Vertice>& v, double fuori)
{
    PoligonoB p;
    for (const Vertice& q : v) bg::append(p.outer(), PuntoB(q.x, q.y));
    bg::append(p.outer(), PuntoB(v[0].x, v[0].y));
    const int punti = 360;
    const bg::strategy::buffer::distance_symmetric<double> distanza(std::fabs(fuori));
    const bg::strategy::buffer::side_straight lato;
    const bg::strategy::buffer::join_round giunto(punti);
    const bg::strategy::buffer::end_round fine(punti);
    const bg::strategy::buffer::point_circle cerchio(punti);
    PoligoniB uscita;
    if (fuori > 0) {
        bg::buffer(p, uscita, distanza, lato, giunto, fine, cerchio);
    } else {
        bg::model::linestring<PuntoB> bordo(p.outer().begin(), p.outer().end());
        PoligoniB fascia;
        bg::buffer(bordo, fascia, distanza, lato, giunto, fine, cerchio);
        bg::difference(p, fascia, uscita);
    }
    std::vector<Parte> parti;
    for (const PoligonoB& q : uscita) parti.push_back({std::fabs(bg::area(q.outer())), static_cast<double>(bg::perimeter(q.outer()))});
    std::sort(parti.begin(), parti.end(), [](const Parte& a, const Parte& b) { return a.area > b.area; });
    if (parti.empty()) return {};
    Parte r = parti[0];
    r.pari = parti.size() > 1 && parti[1].area > r.area - 1e-6;
    return r;
}

void ConfrontaConOracolo(const std::vector<Vertice>& v, double fuori, const std::string& nome)
{
    const Parte atteso = Oracolo(v, fuori);
    for (bool invertito : {false, true}) {
        ProfiloPosseduto p(DaVertici(v));
        if (invertito) p->Inverti(false);
        ProfiloPosseduto r(p->Offset(invertito ? fuori : -fuori, 1, true, false, false));
        const std::string caso = nome + (invertito ? ", clockwise" : ", counter-clockwise");
        if (atteso.area < 1e-3) {
            EXPECT_EQ(r.p, nullptr) << caso;
            continue;
        }
        if (!r.p) {
            ADD_FAILURE() << "no offset: " << caso;
            continue;
        }
        r->Ricalcola(0.0002);
        EXPECT_TRUE(r->Chiuso) << caso;
        EXPECT_TRUE(Continuo(*r)) << caso;
        EXPECT_EQ(r->Verso, p->Verso) << caso;
        // Arcs count in the profile's area as chords within 0.001.
        EXPECT_NEAR(r->Area, atteso.area, 1e-3 * atteso.perimetro) << caso;
        if (!atteso.pari) {
            EXPECT_NEAR(r->Perimetro, atteso.perimetro, 1e-4 * atteso.perimetro) << caso;
        }
    }
}

} // namespace

TEST(OffsetBoost, RoundOffsetsOfGridOutlinesAreTheBufferOfBoostGeometry)
{
    std::mt19937 caso(1616);
    const std::vector<std::vector<Vertice>> fisse = {
        // A notch 1 wide beside a step 1 high: outwards by 1 their loops touch without crossing.
        {{0, 0}, {7, 0}, {7, 4}, {4, 4}, {4, 3}, {3, 3}, {3, 4}, {2, 4}, {2, 5}, {0, 5}},
        // A plus of arms 1 wide: inwards by 0.5 only the middle keeps an area.
        {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}},
        // A bar 1 wide on a block: inwards by 1 the bar leaves nothing.
        {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 3}, {0, 3}},
    };
    for (size_t f = 0; f < fisse.size(); ++f)
        for (double fuori : {-1.0, -0.5, 0.5, 1.0, 1.5}) {
            std::ostringstream nome;
            nome << "outline " << f << ", out by " << fuori;
            ConfrontaConOracolo(fisse[f], fuori, nome.str());
        }
    for (int forma = 0; forma < 16; ++forma) {
        const std::vector<Vertice> v = Skyline(caso, 2 + forma % 4, 3, 2, 6);
        for (double fuori : {-1.5, -1.0, -0.5, 0.5, 1.0, 1.5}) {
            std::ostringstream nome;
            nome << "skyline " << forma << ", out by " << fuori;
            ConfrontaConOracolo(v, fuori, nome.str());
        }
    }
}
