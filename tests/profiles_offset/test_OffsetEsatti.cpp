// Offsets whose area, length and extents are known exactly, run from every start member and in both
// directions: whatever the start and the sense, the geometry of the result is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "Fixture.h"

namespace {

constexpr double PI_ESATTI = 3.141592653589793;
constexpr double NESSUNO = std::numeric_limits<double>::quiet_NaN();

// Area, length and, where given, extents of an offset.
struct Atteso
{
    double area, perimetro;
    double xmin = NESSUNO, ymin = NESSUNO, xmax = NESSUNO, ymax = NESSUNO;
};

// A polygon offset outwards by t (inwards when negative) while no side vanishes: each corner of signed
// turn θ adds t²·tan(θ/2) to the area and 2t·tan(θ/2) to the length, or t²·θ/2 and t·θ where it is
// rounded (round joins, offset on the outside of the turn).
Atteso OffsetPoligono(const std::vector<Vertice>& v, double t, bool tondi)
{
    const size_t n = v.size();
    double a2 = 0, perimetro = 0, somma = 0, lunghezze = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vertice& p = v[(i + n - 1) % n];
        const Vertice& c = v[i];
        const Vertice& s = v[(i + 1) % n];
        a2 += c.x * s.y - s.x * c.y;
        perimetro += std::hypot(s.x - c.x, s.y - c.y);
        const double theta =
            std::remainder(std::atan2(s.y - c.y, s.x - c.x) - std::atan2(c.y - p.y, c.x - p.x), 2 * PI_ESATTI);
        if (tondi && t * theta > 0) {
            somma += theta / 2;
            lunghezze += theta;
        } else {
            somma += std::tan(theta / 2);
            lunghezze += 2 * std::tan(theta / 2);
        }
    }
    return {a2 / 2 + perimetro * t + t * t * somma, perimetro + t * lunghezze};
}

Atteso ConIngombro(Atteso a, double xmin, double ymin, double xmax, double ymax)
{
    a.xmin = xmin;
    a.ymin = ymin;
    a.xmax = xmax;
    a.ymax = ymax;
    return a;
}

// Counter-clockwise slot: two half circles of radius r around (0, 0) and (l, 0) joined by tangents.
CProfilo* Asola(double l, double r)
{
    CProfilo* p = new CProfilo;
    AggiungiSegmento(*p, 0, -r, l, -r);
    AggiungiArco(*p, l, 0, r, -PI_ESATTI / 2, PI_ESATTI / 2);
    AggiungiSegmento(*p, l, r, 0, r);
    AggiungiArco(*p, 0, 0, r, PI_ESATTI / 2, 3 * PI_ESATTI / 2);
    p->Ricalcola(0.0002);
    return p;
}

std::vector<Vertice> Rettangolo(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }

const std::vector<Vertice> ELLE = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
// 20 × 10 with a notch 4 wide and 3 deep down from the top edge.
const std::vector<Vertice> TACCA = {{0, 0}, {20, 0}, {20, 10}, {12, 10}, {12, 7}, {8, 7}, {8, 10}, {0, 10}};
// The same with a slot 1 wide and 5 deep.
const std::vector<Vertice> INTAGLIO = {{0, 0}, {20, 0}, {20, 10}, {10.5, 10}, {10.5, 5}, {9.5, 5}, {9.5, 10}, {0, 10}};

// A notch 1 wide beside a step 1 high: outwards by 1 with round joins the loops of the notch and of
// the step's inner corner touch the outline without crossing it.
const std::vector<Vertice> GRADINO = {{0, 0}, {7, 0}, {7, 4}, {4, 4}, {4, 3}, {3, 3}, {3, 4}, {2, 4}, {2, 5}, {0, 5}};
// A plus of arms 1 wide.
const std::vector<Vertice> CROCE = {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2},
                                    {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
// A block 4 × 3 with a bar 1 wide and 2 high beside it.
const std::vector<Vertice> SPALLA = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 3}, {0, 3}};

// Area and length of a counter-clockwise boundary of segments and counter-clockwise arcs, by Green.
struct Bordo
{
    double area2 = 0, lunghezza = 0;
    Bordo& Segmento(double x1, double y1, double x2, double y2)
    {
        area2 += x1 * y2 - x2 * y1;
        lunghezza += std::hypot(x2 - x1, y2 - y1);
        return *this;
    }
    Bordo& Arco(double xc, double yc, double r, double a1, double a2)
    {
        area2 += r * r * (a2 - a1) + r * xc * (std::sin(a2) - std::sin(a1)) - r * yc * (std::cos(a2) - std::cos(a1));
        lunghezza += r * (a2 - a1);
        return *this;
    }
    Atteso Misure() const { return {area2 / 2, lunghezza}; }
};

// GRADINO grown by 1: the arcs round the notch's two corners meet above it, and the arc round the
// step's corner starts where the notch's right arc ends.
Atteso GradinoFuori()
{
    Bordo b;
    b.Segmento(0, -1, 7, -1).Arco(7, 0, 1, -PI / 2, 0).Segmento(8, 0, 8, 4).Arco(7, 4, 1, 0, PI / 2);
    b.Segmento(7, 5, 4, 5).Arco(4, 4, 1, PI / 2, 2 * PI / 3).Arco(3, 4, 1, PI / 3, PI / 2).Arco(2, 5, 1, 0, PI / 2);
    b.Segmento(2, 6, 0, 6).Arco(0, 5, 1, PI / 2, PI).Segmento(-1, 5, -1, 0).Arco(0, 0, 1, PI, 3 * PI / 2);
    return ConIngombro(b.Misure(), -1, -1, 8, 6);
}

std::vector<Vertice> Stella(int punte, double esterno, double interno)
{
    std::vector<Vertice> v;
    for (int i = 0; i < 2 * punte; ++i) {
        const double a = PI_ESATTI / 2 + i * PI_ESATTI / punte;
        const double r = i % 2 ? interno : esterno;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

struct Caso
{
    const char* nome;
    std::function<CProfilo*()> forma;
    double fuori; // distance outwards; negative goes inwards
    int modo;
    bool taglia;
    bool nullo;
    Atteso atteso;
};

// Area and length of a counter-clockwise w × h rectangle with corners of radius r (r 0: sharp).
Atteso Arrotondato(double w, double h, double r, double x0, double y0)
{
    return ConIngombro({w * h - (4 - PI_ESATTI) * r * r, 2 * (w + h) - 8 * r + 2 * PI_ESATTI * r}, x0, y0, x0 + w, y0 + h);
}

// A gap 2a wide between two corners that an offset by t > a closes with round joins: the arcs round the
// two corners meet below the straight edge, which loses a dip of this area and gains this length.
Atteso Avvallamento(Atteso a, double meta, double t)
{
    const double settore = meta * t - (meta / 2 * std::sqrt(t * t - meta * meta) + t * t / 2 * std::asin(meta / t));
    a.area -= 2 * settore;
    a.perimetro += 2 * (t * std::asin(meta / t) - meta);
    return a;
}

std::vector<Caso> Casi()
{
    const auto rett = [] { return DaVertici(Rettangolo(20, 10)); };
    const auto tondo = [] { return RettangoloArrotondato(20, 10, 2); };
    const auto asola = [] { return Asola(20, 3); };
    const auto cerchio = [] { return Cerchio(10); };
    const auto elle = [] { return DaVertici(ELLE); };
    const auto tacca = [] { return DaVertici(TACCA); };
    const auto intaglio = [] { return DaVertici(INTAGLIO); };
    const auto barra = [] { return DaVertici(Rettangolo(100, 4)); };
    const auto stella = [] { return DaVertici(Stella(5, 10, 4)); };
    const auto gradino = [] { return DaVertici(GRADINO); };
    const auto croce = [] { return DaVertici(CROCE); };
    const auto spalla = [] { return DaVertici(SPALLA); };
    const Atteso vuoto{0, 0};
    std::vector<Caso> c = {
        {"rectangle out, round", rett, 1, 1, false, false, Arrotondato(22, 12, 1, -1, -1)},
        {"rectangle out, sharp", rett, 1, 0, false, false, Arrotondato(22, 12, 0, -1, -1)},
        {"rectangle out, round, cut", rett, 2.5, 1, true, false, Arrotondato(25, 15, 2.5, -2.5, -2.5)},
        {"rectangle in", rett, -2, 0, false, false, Arrotondato(16, 6, 0, 2, 2)},
        {"rectangle in, round", rett, -2, 1, true, false, Arrotondato(16, 6, 0, 2, 2)},
        {"rectangle in past its half height", rett, -6, 0, false, true, vuoto},
        {"rectangle in to its half height", rett, -5, 1, true, true, vuoto},
        {"rounded rectangle out", tondo, 1, 0, false, false, Arrotondato(22, 12, 3, -1, -1)},
        {"rounded rectangle out, round", tondo, 2, 1, true, false, Arrotondato(24, 14, 4, -2, -2)},
        {"rounded rectangle in", tondo, -1, 1, true, false, Arrotondato(18, 8, 1, 1, 1)},
        {"rounded rectangle in past its radius", tondo, -3, 0, false, false, Arrotondato(14, 4, 0, 3, 3)},
        {"rounded rectangle in past its radius, round", tondo, -3, 1, true, false, Arrotondato(14, 4, 0, 3, 3)},
        {"rounded rectangle in to nothing", tondo, -5.5, 0, true, true, vuoto},
        {"circle out", cerchio, 2, 0, false, false, ConIngombro({144 * PI_ESATTI, 24 * PI_ESATTI}, -12, -12, 12, 12)},
        {"circle in", cerchio, -2, 0, true, false, ConIngombro({64 * PI_ESATTI, 16 * PI_ESATTI}, -8, -8, 8, 8)},
        {"circle in to nothing", cerchio, -10, 0, false, true, vuoto},
        {"slot out", asola, 2, 0, false, false, ConIngombro({20 * 10 + 25 * PI_ESATTI, 40 + 10 * PI_ESATTI}, -5, -5, 25, 5)},
        {"slot in", asola, -2, 1, true, false, ConIngombro({20 * 2 + PI_ESATTI, 40 + 2 * PI_ESATTI}, -1, -1, 21, 1)},
        {"slot in to its half width", asola, -3, 0, false, true, vuoto},
        {"slot in past its half width", asola, -4, 1, true, true, vuoto},
        {"L out, sharp", elle, 1, 0, false, false, ConIngombro(OffsetPoligono(ELLE, 1, false), -1, -1, 11, 11)},
        {"L out, round", elle, 1, 1, true, false, ConIngombro(OffsetPoligono(ELLE, 1, true), -1, -1, 11, 11)},
        {"L in, sharp", elle, -1, 0, true, false, ConIngombro(OffsetPoligono(ELLE, -1, false), 1, 1, 9, 9)},
        {"L in, round", elle, -1, 1, false, false, ConIngombro(OffsetPoligono(ELLE, -1, true), 1, 1, 9, 9)},
        {"L in past its arms", elle, -2.5, 0, false, true, vuoto},
        {"notch out", tacca, 1, 0, false, false, ConIngombro(OffsetPoligono(TACCA, 1, false), -1, -1, 21, 11)},
        {"notch out, round", tacca, 1, 1, true, false, ConIngombro(OffsetPoligono(TACCA, 1, true), -1, -1, 21, 11)},
        {"notch in", tacca, -1, 0, true, false, ConIngombro(OffsetPoligono(TACCA, -1, false), 1, 1, 19, 9)},
        {"notch closed by the offset", tacca, 3, 0, true, false, Arrotondato(26, 16, 0, -3, -3)},
        {"notch closed by the offset, round", tacca, 3, 1, true, false,
         Avvallamento(Arrotondato(26, 16, 3, -3, -3), 2, 3)},
        {"slotted rectangle out", intaglio, 1, 0, true, false, Arrotondato(22, 12, 0, -1, -1)},
        {"slotted rectangle out, round", intaglio, 1, 1, true, false,
         Avvallamento(Arrotondato(22, 12, 1, -1, -1), 0.5, 1)},
        {"slotted rectangle out, loop kept", intaglio, 1, 0, false, false, ConIngombro({269, 80}, -1, -1, 21, 11)},
        {"slotted rectangle in", intaglio, -1, 0, false, false,
         ConIngombro(OffsetPoligono(INTAGLIO, -1, false), 1, 1, 19, 9)},
        {"thin bar in", barra, -1, 0, false, false, Arrotondato(98, 2, 0, 1, 1)},
        {"thin bar out", barra, 1, 1, false, false, Arrotondato(102, 6, 1, -1, -1)},
        {"thin bar in past its half width", barra, -2.5, 0, false, true, vuoto},
        {"thin bar in past its half width, cut", barra, -2.5, 0, true, true, vuoto},
        {"thin bar in past its half width, round", barra, -2.5, 1, false, true, vuoto},
        {"thin bar in to its half width", barra, -2, 0, true, true, vuoto},
        {"star in", stella, -0.5, 0, false, false, OffsetPoligono(Stella(5, 10, 4), -0.5, false)},
        {"star in, round", stella, -0.5, 1, true, false, OffsetPoligono(Stella(5, 10, 4), -0.5, true)},
        {"star out, sharp", stella, 0.5, 0, true, false, OffsetPoligono(Stella(5, 10, 4), 0.5, false)},
        {"star out, round", stella, 1, 1, true, false, OffsetPoligono(Stella(5, 10, 4), 1, true)},
        {"notch and step out, round, touching loops cut", gradino, 1, 1, true, false, GradinoFuori()},
        // Only the middle of the plus keeps an area: four quarter arcs round its inner corners.
        {"plus in to its half width, round", croce, -0.5, 1, true, false,
         ConIngombro({1 - PI / 4, PI}, 1, 1, 2, 2)},
        {"plus in to its half width", croce, -0.5, 0, true, true, vuoto},
        {"plus in to its half width, loops kept", croce, -0.5, 0, false, true, vuoto},
        // The bar vanishes; the block keeps 3 × 1 less a quarter disc round the bar's inner corner.
        {"block with a bar in to the bar's width, round", spalla, -1, 1, true, false,
         ConIngombro({3 - PI / 4, 6 + PI / 2}, 1, 1, 4, 2)},
        // Sharp, the corner is extended instead: 2 × 1.
        {"block with a bar in to the bar's width", spalla, -1, 0, true, false, Arrotondato(2, 1, 0, 1, 1)},
    };
    return c;
}

std::string Descrizione(const Caso& c, bool invertito, int inizio)
{
    std::ostringstream s;
    s << c.nome << (invertito ? ", clockwise" : ", counter-clockwise") << ", from member " << inizio;
    return s.str();
}

} // namespace

TEST(OffsetEsatti, EveryShapeFromEveryStartInBothDirections)
{
    for (const Caso& c : Casi()) {
        CQuadrotto primo;
        bool conPrimo = false;
        for (bool invertito : {false, true}) {
            ProfiloPosseduto p(c.forma());
            if (invertito) p->Inverti(false);
            // Outwards is to the right of a counter-clockwise profile, to the left of a clockwise one.
            const double d = invertito ? c.fuori : -c.fuori;
            const INT_PTR n = p->GetSize();
            for (INT_PTR inizio = 0; inizio < n; ++inizio) {
                const std::string nome = Descrizione(c, invertito, static_cast<int>(inizio));
                ProfiloPosseduto r(p->Offset(d, c.modo, c.taglia, false, false));
                p->RuotaInizio(1);
                if (c.nullo) {
                    EXPECT_EQ(r.p, nullptr) << nome;
                    continue;
                }
                if (!r.p) {
                    ADD_FAILURE() << "no offset: " << nome;
                    continue;
                }
                // The lengths the offset leaves in its members are their true lengths.
                double somma = 0;
                for (INT_PTR i = 0; i < r->GetSize(); ++i) {
                    CEnte* e = r->GetAt(i);
                    EXPECT_NE(e->Tipo(), 0) << nome;
                    const double lunghezza = e->geometria.lunghezza;
                    e->Ricalcola();
                    EXPECT_NEAR(lunghezza, e->geometria.lunghezza, 1e-9) << nome << ", member " << i;
                    EXPECT_GT(e->geometria.lunghezza, 1e-6) << nome << ", member " << i;
                    somma += lunghezza;
                }
                r->Ricalcola(0.0002);
                EXPECT_TRUE(r->Chiuso) << nome;
                EXPECT_TRUE(Continuo(*r)) << nome;
                EXPECT_EQ(r->Verso, p->Verso) << nome;
                EXPECT_NEAR(somma, r->Perimetro, 1e-9) << nome;
                // Arcs count in the area as chords within 0.001.
                EXPECT_NEAR(r->Area, c.atteso.area, 1e-3 * c.atteso.perimetro) << nome;
                EXPECT_NEAR(r->Perimetro, c.atteso.perimetro, 1e-6) << nome;
                // Extents as given, or else as from the first start.
                if (!std::isnan(c.atteso.xmin)) {
                    primo.Imposta(c.atteso.xmin, c.atteso.ymin, c.atteso.xmax, c.atteso.ymax);
                } else if (!conPrimo) {
                    primo = r->Ingombro;
                }
                conPrimo = true;
                EXPECT_NEAR(r->Ingombro.xmin, primo.xmin, 1e-6) << nome;
                EXPECT_NEAR(r->Ingombro.ymin, primo.ymin, 1e-6) << nome;
                EXPECT_NEAR(r->Ingombro.xmax, primo.xmax, 1e-6) << nome;
                EXPECT_NEAR(r->Ingombro.ymax, primo.ymax, 1e-6) << nome;
            }
        }
    }
}

namespace {

struct Misure
{
    bool nullo;
    double area = 0, perimetro = 0;
    CQuadrotto ingombro;
    std::vector<std::vector<double>> membri;
    int verso = 0; // 1 as the source's, -1 against it, 0 no net area
};

// The members as a set, whatever their order round the ring and their direction: kind, ends as an
// unordered pair, centre and size of the radius, rounded so that sorting does not meet rounding noise.
std::vector<std::vector<double>> MembriComeInsieme(const CProfilo& p)
{
    auto Arrotonda = [](double x) { return std::round(x * 1e5) / 1e5 + 0.0; };
    std::vector<std::vector<double>> membri;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        const GeometriaEnte& g = p.GetAt(i)->geometria;
        std::vector<double> a = {Arrotonda(g.x1), Arrotonda(g.y1)}, b = {Arrotonda(g.x2), Arrotonda(g.y2)};
        if (b < a) std::swap(a, b);
        const bool arco = g.tipo == ENTE_ARCO;
        membri.push_back({double(g.tipo), a[0], a[1], b[0], b[1], arco ? Arrotonda(g.xc) : 0.0,
                          arco ? Arrotonda(g.yc) : 0.0, arco ? Arrotonda(std::fabs(g.raggio)) : 0.0});
    }
    std::sort(membri.begin(), membri.end());
    return membri;
}

// The outline offset from every start member and in both senses: one result, or none every time.
// With `soloNullo` only whether there is an offset must agree. The path with its loops kept is the
// joins' path itself: its members must agree too, as a set; with `versoLibero` it need not wind as
// its source, only alike every time.
void UnSoloRisultato(const std::vector<Vertice>& v, double fuori, int modo, bool taglia, const std::string& nome,
                     bool soloNullo = false, bool versoLibero = false)
{
    std::vector<Misure> misure;
    for (bool invertito : {false, true}) {
        ProfiloPosseduto p(DaVertici(v));
        if (invertito) p->Inverti(false);
        for (size_t inizio = 0; inizio < v.size(); ++inizio) {
            ProfiloPosseduto r(p->Offset(invertito ? fuori : -fuori, modo, taglia, false, false));
            p->RuotaInizio(1);
            Misure m{r.p == nullptr};
            if (r.p && !soloNullo) {
                r->Ricalcola(0.0002);
                EXPECT_TRUE(r->Chiuso) << nome;
                EXPECT_TRUE(Continuo(*r)) << nome;
                // A path with its loops kept may wind mostly against its source where parts vanish, or
                // enclose no net area; then it does so from every start and in both senses.
                if (!versoLibero) {
                    EXPECT_EQ(r->Verso, p->Verso) << nome;
                }
                m.verso = r->Area == 0 ? 0 : r->Verso == p->Verso ? 1 : -1;
                m.area = r->Area;
                m.perimetro = r->Perimetro;
                m.ingombro = r->Ingombro;
                m.membri = MembriComeInsieme(*r);
            }
            misure.push_back(m);
        }
    }
    for (const Misure& m : misure) {
        const Misure& a = misure[0];
        ASSERT_EQ(m.nullo, a.nullo) << nome;
        if (a.nullo || soloNullo) continue;
        // Ends closer than the join tolerance stay apart: where that gap falls moves the area a little.
        EXPECT_NEAR(m.area, a.area, 1e-4 * a.perimetro) << nome;
        EXPECT_NEAR(m.perimetro, a.perimetro, 1e-6) << nome;
        EXPECT_NEAR(m.ingombro.xmin, a.ingombro.xmin, 1e-6) << nome;
        EXPECT_NEAR(m.ingombro.ymin, a.ingombro.ymin, 1e-6) << nome;
        EXPECT_NEAR(m.ingombro.xmax, a.ingombro.xmax, 1e-6) << nome;
        EXPECT_NEAR(m.ingombro.ymax, a.ingombro.ymax, 1e-6) << nome;
        EXPECT_EQ(m.verso, a.verso) << nome;
        if (!taglia) {
            EXPECT_EQ(m.membri, a.membri) << nome;
        }
    }
}

std::string Prova(const char* forma, int indice, double fuori, int modo, bool taglia)
{
    std::ostringstream s;
    s << forma << " " << indice << ", out by " << fuori << ", join " << modo << ", cut " << taglia;
    return s.str();
}

} // namespace

TEST(OffsetEsatti, RandomSkylinesGiveOneResultWhateverTheStartAndSense)
{
    // Skylines on a unit grid: slots and steps whose widths are whole multiples of the distance, so
    // that members collapse exactly and notches close exactly. No exact values, but one result.
    std::mt19937 caso(16);
    for (int forma = 0; forma < 12; ++forma) {
        const std::vector<Vertice> w = Skyline(caso, 4, 3, 2, 6);
        for (double fuori : {0.5, 1.0})
            for (bool taglia : {false, true})
                UnSoloRisultato(w, fuori, 0, taglia, Prova("skyline", forma, fuori, 0, taglia));
    }
}

TEST(OffsetEsatti, RandomOutlinesGiveOneResultWhateverTheStartAndSense)
{
    // Star-shaped outlines with corners at random radii, at distances that make sides vanish.
    std::mt19937 caso(16);
    std::uniform_real_distribution<double> raggio(4, 10);
    for (int forma = 0; forma < 7; ++forma) {
        const int lati = 5 + forma;
        std::vector<Vertice> v;
        for (int i = 0; i < lati; ++i) {
            const double a = 2 * PI_ESATTI * i / lati, r = raggio(caso);
            v.push_back({r * std::cos(a), r * std::sin(a)});
        }
        for (double fuori : {-1.5, 0.8, 2.0})
            for (int modo : {0, 1})
                for (bool taglia : {false, true})
                    UnSoloRisultato(v, fuori, modo, taglia, Prova("outline", forma, fuori, modo, taglia));
    }
}

TEST(OffsetEsatti, GridOutlinesShrunkToTheirWidthsGiveOneAnswerWhateverTheStartAndSense)
{
    // Inwards by half a width or a whole one, parts vanish exactly: an offset of no area is none, and
    // that is decided alike from every start and in both senses.
    std::vector<std::vector<Vertice>> forme = {GRADINO, CROCE, SPALLA, ELLE, INTAGLIO};
    std::mt19937 caso(17);
    for (int forma = 0; forma < 8; ++forma) forme.push_back(Skyline(caso, 3, 2, 2, 5));
    for (size_t f = 0; f < forme.size(); ++f)
        for (double fuori : {-0.5, -1.0, -1.5})
            for (int modo : {0, 1}) {
                const int i = static_cast<int>(f);
                UnSoloRisultato(forme[f], fuori, modo, true, Prova("grid outline", i, fuori, modo, true));
                UnSoloRisultato(forme[f], fuori, modo, false, Prova("grid outline", i, fuori, modo, false), false,
                                true);
            }
}

TEST(OffsetEsatti, ThreeQuarterTurnJoinsAlikeAtEveryAngleAndInBothSenses)
{
    // Outwards by 1 with round joins, each inner right-angled corner of GRADINO next to members 1 long
    // is joined by an arc of exactly three quarters of a turn. Turned to any angle and run either way,
    // rounding in the corner's directions must not move it across the threshold of the midpoint rule:
    // the path with its loops kept is the same, and so is the offset with them cut.
    double senzaTagli = 0;
    const Atteso tagliato = GradinoFuori();
    for (int passo = 0; passo < 48; ++passo) {
        const double a = passo * 0.1309, ca = std::cos(a), sa = std::sin(a);
        std::vector<Vertice> v;
        for (const Vertice& p : GRADINO) v.push_back({p.x * ca - p.y * sa + 0.37 * passo, p.x * sa + p.y * ca});
        for (bool invertito : {false, true}) {
            std::ostringstream nome;
            nome << "turned by " << a << (invertito ? ", clockwise" : ", counter-clockwise");
            ProfiloPosseduto p(DaVertici(v));
            if (invertito) p->Inverti(false);
            const double d = invertito ? 1 : -1;
            ProfiloPosseduto intero(p->Offset(d, 1, false, false, false));
            ProfiloPosseduto r(p->Offset(d, 1, true, false, false));
            ASSERT_NE(intero.p, nullptr) << nome.str();
            ASSERT_NE(r.p, nullptr) << nome.str();
            intero->Ricalcola(0.0002);
            r->Ricalcola(0.0002);
            if (senzaTagli == 0) senzaTagli = intero->Perimetro;
            EXPECT_NEAR(intero->Perimetro, senzaTagli, 1e-6) << nome.str();
            EXPECT_EQ(ContaTipo(*intero, ENTE_ARCO), 10) << nome.str();
            EXPECT_NEAR(r->Perimetro, tagliato.perimetro, 1e-6) << nome.str();
            EXPECT_NEAR(r->Area, tagliato.area, 1e-3 * tagliato.perimetro) << nome.str();
        }
    }
}

TEST(OffsetEsatti, RingOffsetStartsAtTheOffsetOfItsSourcesFirstMemberInEitherSense)
{
    // The ring is joined from the member it is best started on, and in one sense only; the result is
    // turned back so that it runs as its source and starts with the offset of the source's first
    // member, its last member the join round that member's start corner.
    const std::vector<Vertice> rett = Rettangolo(20, 10);
    for (bool invertito : {false, true}) {
        ProfiloPosseduto p(DaVertici(rett));
        for (INT_PTR i = 0; i < p->GetSize(); ++i) p->GetAt(i)->colore = 10 + static_cast<int>(i);
        if (invertito) p->Inverti(false);
        for (size_t inizio = 0; inizio < rett.size(); ++inizio) {
            std::ostringstream nome;
            nome << (invertito ? "clockwise" : "counter-clockwise") << ", start " << inizio;
            const ElementoGeometrico s = p->GetAt(0)->geometria;
            ProfiloPosseduto r(p->Offset(invertito ? 1 : -1, 1, false, false, false));
            ASSERT_NE(r.p, nullptr) << nome.str();
            ASSERT_EQ(r->GetSize(), 8) << nome.str();
            // Each member keeps its source's looks, and each join those of the member before its corner.
            for (INT_PTR k = 0; k < 4; ++k) {
                EXPECT_EQ(r->GetAt(2 * k)->colore, p->GetAt(k)->colore) << nome.str() << ", member " << k;
                EXPECT_EQ(r->GetAt(2 * k + 1)->colore, p->GetAt(k)->colore) << nome.str() << ", join " << k;
            }
            p->RuotaInizio(1);
            const ElementoGeometrico a = r->GetAt(0)->geometria, z = r->GetAt(7)->geometria;
            ASSERT_EQ(a.tipo, ENTE_SEGMENTO) << nome.str();
            EXPECT_NEAR((a.x2 - a.x1) * (s.y2 - s.y1) - (a.y2 - a.y1) * (s.x2 - s.x1), 0, 1e-9) << nome.str();
            EXPECT_GT((a.x2 - a.x1) * (s.x2 - s.x1) + (a.y2 - a.y1) * (s.y2 - s.y1), 0) << nome.str();
            ASSERT_EQ(z.tipo, ENTE_ARCO) << nome.str();
            EXPECT_NEAR(z.xc, s.x1, 1e-9) << nome.str();
            EXPECT_NEAR(z.yc, s.y1, 1e-9) << nome.str();
            EXPECT_NEAR(z.x2, a.x1, 1e-9) << nome.str();
            EXPECT_NEAR(z.y2, a.y1, 1e-9) << nome.str();
        }
    }
}
