/*
 * Exercises the shape code of CProfilo on small outlines with known answers: classification into
 * figure codes, comparison of two outlines, grouping by shape, the angle of the smallest box,
 * alignment of the long side and the convex hull. A test builds its outline from points, often
 * makes a moved, turned or re-started copy of it, and compares the result with values worked out
 * by hand. StessaForma may reorder or reverse the profile passed as its argument, so several tests
 * take an exact snapshot of that profile before the call and compare it afterwards. Table rows
 * carry a name that is printed on failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Supporto.h"
#include "profiles/FiguraRegolare.h"
#include "support/Messaggi.h"

namespace {

// Poligono gives its sides colour 0 unless told otherwise, so a side has this colour only when a
// test sets it.
constexpr COLORREF TESSERA = 0x00FF00;

// Four quarter arcs of one centre, the radii within the tolerance.
Profilo QuattroArchi()
{
    // Each arc covers 90 degrees, from k to k + 1 quarter turns about (3, 4), so the four close a
    // full circle.
    Profilo p = NuovoProfilo();
    // The radii differ by at most 0.0001, below the 0.001 passed to FiguraRegolare. The row
    // expects a radius of 5 to within 1e-6, so the mean, 5.0000375, would fail it.
    const double r[4] = {5, 5.0001, 5.00005, 5};
    for (int k = 0; k < 4; ++k) p->Add(new CArco(3, 4, 0, r[k], k * MEZZO_PI, (k + 1) * MEZZO_PI));
    p->Ricalcola(0.001);
    return p;
}

using Stato = std::vector<std::tuple<int, double, double, double, double, double>>;

// Takes an exact picture of a profile: type, end points and radius of its members in order. Two
// pictures are compared with ==, without tolerance, so a changed start, a reversed member or a
// coordinate rewritten with rounding all show up. The profile must not hold a null member.
Stato Fotografa(CProfilo& p)
{
    Stato s;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        const GeometriaEnte& g = p.GetAt(i)->geometria;
        s.emplace_back(g.tipo, g.x1, g.y1, g.x2, g.y2, g.raggio);
    }
    // The direction goes in as one more entry padded with zeros, so a change to Verso alone also
    // makes the pictures differ.
    s.emplace_back(p.Verso, 0, 0, 0, 0, 0);
    return s;
}

// Distance of an angle from the nearest multiple of π, between 0 and π/2. It compares directions
// of lines, for which a half turn makes no difference: 3.1 gives about 0.0416 and -0.1 gives 0.1.
double ModuloPi(double a)
{
    a = std::fmod(a, PI_GRECO);
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into the range
    // 0 to π before the minimum is taken.
    if (a < 0) a += PI_GRECO;
    return Minimo(a, PI_GRECO - a);
}

// One row: how to build the outline, the code expected for it and the first three parameters.
struct CasoFigura
{
    const char* nome;
    // A factory instead of a finished profile, so the rows stay copyable and the loop owns what it
    // builds.
    std::function<Profilo()> crea;
    int codice;
    double p0, p1, p2;
};

} // namespace

TEST(FiguraRegolare, ClassificazioneEInvarianti)
{
    // The parameters follow from the vertices. The rhombus side (6, 8) has length 10 and angle
    // atan2(8, 6); the parallelogram side (3, 4) has length 5; the right trapezium gives its
    // parallel sides 6 and 10, then its height 4. A square shares code 3 with the rectangle but
    // has π/2 as third parameter, where the rectangle has 0.
    const CasoFigura casi[] = {
        {"quattro archi", QuattroArchi, 2, 5, 0, 0},
        {"cerchio", [] {
             Profilo p = NuovoProfilo();
             // The radius is negative, yet the row expects 7: the parameter is the magnitude and
             // carries no direction.
             p->Add(new CCerchio(1, 1, 0, -7));
             p->Ricalcola(0.001);
             return p;
         }, 2, 7, 0, 0},
        {"rettangolo 30x20", [] { return Poligono({{0, 0}, {30, 0}, {30, 20}, {0, 20}}); }, 3, 30, 20, 0},
        {"quadrato", [] { return Poligono({{0, 0}, {20, 0}, {20, 20}, {0, 20}}); }, 3, 20, 20, MEZZO_PI},
        {"rombo", [] { return Poligono({{0, 0}, {10, 0}, {16, 8}, {6, 8}}); }, 8, 10, 10, std::atan2(8.0, 6.0)},
        {"parallelogramma", [] { return Poligono({{0, 0}, {20, 0}, {23, 4}, {3, 4}}); }, 8, 20, 5, std::atan2(4.0, 3.0)},
        {"equilatero", [] { return Poligono({{0, 0}, {10, 0}, {5, 5 * std::sqrt(3.0)}}); }, 5, 10, 0, 0},
        {"esagono", [] {
             std::vector<Vertice> v;
             // In a hexagon the side equals the radius, both 4 here. The equilateral row settles
             // which one is reported: its parameter 10 is the side, since its circumradius would
             // be about 5.77.
             for (int k = 0; k < 6; ++k) v.push_back({4 * std::cos(k * PI_GRECO / 3), 4 * std::sin(k * PI_GRECO / 3)});
             return Poligono(v);
         }, 5, 4, 0, 0},
        {"rettangolo isoscele", [] { return Poligono({{0, 0}, {10, 0}, {0, 10}}); }, 7, 10, 10, 0},
        {"rettangolo 3 4 5", [] { return Poligono({{0, 0}, {4, 0}, {4, 3}}); }, 7, 4, 3, 0},
        {"isoscele", [] { return Poligono({{0, 0}, {10, 0}, {5, 8}}); }, 6, 10, 8, 0},
        {"scaleno", [] { return Poligono({{0, 0}, {10, 0}, {3, 7}}); }, 13, 0, 0, 0},
        {"trapezio rettangolo", [] { return Poligono({{0, 0}, {10, 0}, {6, 4}, {0, 4}}); }, 10, 6, 10, 4},
        {"trapezio isoscele", [] { return Poligono({{0, 0}, {10, 0}, {7, 4}, {3, 4}}); }, 11, 0, 0, 0},
        {"quadrilatero qualsiasi", [] { return Poligono({{0, 0}, {10, 0}, {8, 5}, {1, 7}}); }, 1, 0, 0, 0},
        {"pentagono irregolare", [] { return Poligono({{0, 0}, {10, 0}, {12, 5}, {5, 9}, {-2, 4}}); }, 1, 0, 0, 0},
        {"aperto", [] { return Poligono({{0, 0}, {10, 0}, {10, 10}}, false); }, 0, 0, 0, 0},
    };
    for (const CasoFigura& c : casi) {
        Profilo p = c.crea();
        EXPECT_EQ(p->FiguraRegolare(0.001, 0, 0), c.codice) << c.nome;
        // The result is both returned and stored in the profile, and the two must agree.
        EXPECT_EQ(p->CodiceFigura, c.codice) << c.nome;
        EXPECT_NEAR(p->ParametriFigura[0], c.p0, 1e-6) << c.nome;
        EXPECT_NEAR(p->ParametriFigura[1], c.p1, 1e-6) << c.nome;
        EXPECT_NEAR(p->ParametriFigura[2], c.p2, 1e-6) << c.nome;

        // The code depends on the shape only: moved, turned, started elsewhere or reversed.
        const int n = p->Chiuso ? static_cast<int>(p->GetSize()) : 1;
        // A closed outline is tried from each of its members. An open one keeps start 0, because
        // beginning at a later member would put the chain's pieces out of order and break it.
        for (double angolo : {0.5235987755982988, 2.4, -1.1}) {
            for (int inizio = 0; inizio < n; ++inizio) {
                Profilo q = CopiaTrasformata(*p, Rotazione(angolo, 17.5, -3.25), inizio);
                EXPECT_EQ(q->FiguraRegolare(0.001, 0, 0), c.codice) << c.nome << " angle " << angolo << " start " << inizio;
                // The reversed run uses the same copy, so each start is tried in both directions.
                // Only the code is compared here; the parameters are checked on the outline as
                // built.
                q->Inverti(false);
                EXPECT_EQ(q->FiguraRegolare(0.001, 0, 0), c.codice) << c.nome << " reversed, start " << inizio;
            }
        }
    }
}

TEST(FiguraRegolare, ParametriAzzeratiEMembroMancanteSenzaMessaggio)
{
    // Set up before the first call, so that a message shown by either classification would be
    // recorded.
    MessaggiRegistrati messaggi;
    Profilo p = Poligono({{0, 0}, {30, 0}, {30, 20}, {0, 20}});
    // This first success leaves 30 and 20 in the parameters; without it the zeros expected below
    // would prove nothing.
    ASSERT_EQ(p->FiguraRegolare(0.001, 0, 0), 3);
    CEnte* tolto = p->GetAt(2);
    // From here on tolto is the only pointer to the member that was taken out.
    p->SetAt(2, nullptr);
    EXPECT_EQ(p->FiguraRegolare(0.001, 0, 0), 0);
    for (double v : p->ParametriFigura) EXPECT_EQ(v, 0);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    // The member goes back so that the profile's deleter releases it with the others.
    p->SetAt(2, tolto);
}

TEST(FiguraRegolare, ModoPiastrella)
{
    // The entries of marcati are member indices: index i is the side from vertex i to vertex i +
    // 1, and the last one closes the outline.
    struct Caso
    {
        const char* nome;
        std::vector<Vertice> vertici;
        std::vector<int> marcati;
        int codice;
        double p0, p1, p2, p3, p4;
    };
    // P2 is the turn that brings the deciding marked side to direction 0. The right side of the
    // rectangle runs at π/2 and gives -π/2; the left side of the trapezium runs down at -π/2 and
    // gives π/2. Marking also changes the code: the same trapezium is 10 without marks and 4 with
    // its left side marked.
    const Caso casi[] = {
        // Top side marked: turned by π, the bottom flag cleared.
        {"rettangolo lato alto", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, {2}, 3, 30, 20, PI_GRECO, 1, 0},
        {"rettangolo nessun lato", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, {}, 3, 30, 20, 0, 0, 0},
        {"rettangolo lato destro", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, {1}, 3, 30, 20, -MEZZO_PI, 1, 0},
        {"rettangolo basso e sinistro", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, {0, 3}, 3, 30, 20, 0, 0, 0},
        {"trapezio lato sinistro", {{0, 0}, {10, 0}, {6, 4}, {0, 4}}, {3}, 4, 4, 10, MEZZO_PI, 1, 0},
        // All four sides marked on a non-rectangle: the longest marked sides decide.
        {"trapezio tutti", {{0, 0}, {10, 0}, {10, 4}, {6, 8}, {0, 8}}, {0, 1, 3, 4}, 4, 8, 10, 0, 1, 0},
        {"trapezio nessun lato", {{0, 0}, {10, 0}, {6, 4}, {0, 4}}, {}, 10, 6, 10, 4, 0, 0},
    };
    for (const Caso& c : casi) {
        Profilo p = Poligono(c.vertici);
        // Colours are set after Poligono has already recalculated the profile, and no second
        // Ricalcola is made before classifying.
        for (int i : c.marcati) p->GetAt(i)->ImpostaColore(TESSERA);
        EXPECT_EQ(p->FiguraRegolare(0.001, 2, TESSERA), c.codice) << c.nome;
        // Points into the profile's own array, so it is valid only while p lives and shows
        // whatever the last classification wrote.
        const double* P = p->ParametriFigura;
        EXPECT_NEAR(P[0], c.p0, 1e-9) << c.nome;
        EXPECT_NEAR(P[1], c.p1, 1e-9) << c.nome;
        EXPECT_NEAR(P[2], c.p2, 1e-9) << c.nome;
        // These two entries hold plain 0 or 1 in the rows, so they are compared exactly.
        EXPECT_EQ(P[3], c.p3) << c.nome;
        EXPECT_EQ(P[4], c.p4) << c.nome;
    }
    // P5: the direction of the longest marked side.
    Profilo p = Poligono({{0, 0}, {30, 0}, {30, 20}, {0, 20}});
    // Side 1 has length 20 and direction π/2, side 2 has length 30 and direction π. The longer one
    // wins, hence the π expected below.
    p->GetAt(1)->ImpostaColore(TESSERA);
    p->GetAt(2)->ImpostaColore(TESSERA);
    p->FiguraRegolare(0.001, 2, TESSERA);
    EXPECT_NEAR(p->ParametriFigura[5], PI_GRECO, 1e-12);
}

TEST(StessaForma, CopiaRuotataConAltroInizio)
{
    // An irregular outline, so that only one start matches.
    Profilo p = Poligono({{0, 0}, {20, 0}, {20, 10}, {12, 14}, {0, 10}});
    // The turn is about the origin, which then lands on (40, 7); the first vertex of p is the
    // origin, so that is where a matched copy must begin.
    const Trasformazione t = Rotazione(PI_GRECO / 6, 40, 7);
    // The outline has five members, so these are all its possible starts.
    for (int inizio = 0; inizio < 5; ++inizio) {
        Profilo q = CopiaTrasformata(*p, t, inizio);
        // Starts at a value that cannot be the answer, so a call that leaves the angle unwritten
        // fails the next check.
        double angolo = -1;
        EXPECT_TRUE(p->StessaForma(*q, 0.001, 0.001, false, false, false, false, false, &angolo)) << inizio;
        EXPECT_NEAR(angolo, PI_GRECO / 6, 1e-9) << inizio;
        // The copy now starts at the member that matches this profile's first.
        double x = p->GetAt(0)->geometria.x1, y = p->GetAt(0)->geometria.y1;
        // Carries p's first point through the same transform to get the place where q must now
        // start, whichever member it began with.
        TrasformaXY(t, &x, &y);
        EXPECT_NEAR(q->GetAt(0)->geometria.x1, x, 1e-9) << inizio;
        EXPECT_NEAR(q->GetAt(0)->geometria.y1, y, 1e-9) << inizio;
        // Reversed copies match in their own direction.
        Profilo r = CopiaTrasformata(*p, t, inizio);
        r->Inverti(false);
        EXPECT_TRUE(p->StessaForma(*r, 0.001, 0.001, false, false, false, false, false, nullptr)) << inizio;
        // The direction was opposite before the call, so equality shows that the comparison
        // reversed the copy itself and left it that way.
        EXPECT_EQ(r->Verso, p->Verso);
        // Angle check only: the start is left alone.
        Profilo s = CopiaTrasformata(*p, Rotazione(PI_GRECO), inizio);
        // The copy s is p after a half turn, which the angle check accepts, while the π/6 copy
        // below is refused. Its start differs from p's for nonzero inizio and must still be there
        // afterwards.
        const Stato prima = Fotografa(*s);
        EXPECT_TRUE(p->StessaForma(*s, 0.001, 0.001, false, false, false, true, false, nullptr)) << inizio;
        EXPECT_EQ(Fotografa(*s), prima);
        Profilo u = CopiaTrasformata(*p, t, inizio);
        EXPECT_FALSE(p->StessaForma(*u, 0.001, 0.001, false, false, false, true, false, nullptr)) << inizio;
    }
}

TEST(StessaForma, ConfrontoFallitoLasciaLAltroComEra)
{
    // Owns its two profiles through unique pointers, so rows cannot be copied and the loop has to
    // take them by reference.
    struct Caso
    {
        const char* nome;
        Profilo p, q;
        // Passed as the first flag of StessaForma, the one that also allows the reversed attempt.
        bool prova;
    };
    // A square against a clockwise rhombus of the same side: areas within 1 %, same perimeter,
    // the comparison reverses the rhombus before it finds the angles differ.
    const double a = 89.5 * PI_GRECO / 180;
    // The rhombus area is 100 sin 89.5°, about 99.996 against 100, so the areas do not give it
    // away. The open chains agree in member lengths as well and differ only in how the second
    // member turns.
    Caso casi[] = {
        {"rombo", Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
         Poligono({{0, 0}, {10 * std::cos(a), 10 * std::sin(a)}, {10 + 10 * std::cos(a), 10 * std::sin(a)}, {10, 0}}),
         true},
        {"catene aperte", Poligono({{0, 0}, {10, 0}, {10, 5}}, false), Poligono({{0, 0}, {10, 0}, {15, 0}}, false),
         false},
        {"catene aperte specchiate", Poligono({{0, 0}, {10, 0}, {15, 3}}, false),
         Poligono({{0, 0}, {10, 0}, {15, -3}}, false), false},
    };
    for (Caso& c : casi) {
        // Equal member counts are a precondition: otherwise a refusal could come from the count
        // alone and the later steps would not be reached.
        ASSERT_EQ(c.p->GetSize(), c.q->GetSize());
        const Stato prima = Fotografa(*c.q);
        EXPECT_FALSE(c.p->StessaForma(*c.q, 0.001, 0.001, c.prova, false, false, false, false, nullptr)) << c.nome;
        EXPECT_EQ(Fotografa(*c.q), prima) << c.nome;
    }
    // An open chain given backwards matches, and is left in the matching direction.
    Profilo p = Poligono({{0, 0}, {10, 0}, {10, 5}, {14, 9}}, false);
    Profilo q = Poligono({{14, 9}, {10, 5}, {10, 0}, {0, 0}}, false);
    EXPECT_TRUE(p->StessaForma(*q, 0.001, 0.001, false, false, false, false, false, nullptr));
    // Before the call q started at x = 14; finding 0 there shows that the chain was reversed in
    // place.
    EXPECT_NEAR(q->GetAt(0)->geometria.x1, 0, 1e-12);
    // Mirror images need the reversed attempt.
    Profilo m = Poligono({{0, 0}, {20, 0}, {20, -10}, {12, -14}, {0, -10}});
    Profilo o = Poligono({{0, 0}, {20, 0}, {20, 10}, {12, 14}, {0, 10}});
    // m is o mirrored in the x axis, so it runs the other way round. With the flag off the pair is
    // refused, with it on the same pair matches.
    EXPECT_FALSE(o->StessaForma(*m, 0.001, 0.001, false, false, false, false, false, nullptr));
    EXPECT_TRUE(o->StessaForma(*m, 0.001, 0.001, true, false, false, false, false, nullptr));
}

TEST(StessaForma, RaggruppaSenzaConfrontareOgniCoppia)
{
    // Owns the profiles for the whole test; the array passed to the grouping holds plain pointers
    // to them.
    std::vector<Profilo> tenuti;
    tenuti.push_back(Poligono({{0, 0}, {30, 0}, {30, 20}, {0, 20}}));
    tenuti.push_back(Poligono({{0, 0}, {10, 0}, {5, 8}}));
    tenuti.push_back(CopiaTrasformata(*tenuti[0], Rotazione(0.7, 100, 100), 1));
    // One unit longer than the first rectangle, far beyond the tolerance, so it must open a group
    // of its own.
    tenuti.push_back(Poligono({{0, 0}, {31, 0}, {31, 20}, {0, 20}}));
    tenuti.push_back(CopiaTrasformata(*tenuti[1], Rotazione(-2, -50, 3), 2));
    tenuti.push_back(CopiaTrasformata(*tenuti[0], Rotazione(3, 0, 0), 3));
    CArrayProfili profili;
    for (Profilo& p : tenuti) profili.Add(p.get());
    std::vector<int> modelli;
    std::vector<double> angoli;
    EXPECT_EQ(RaggruppaPerForma(profili, 0.001, 0.001, false, modelli, &angoli), 3);
    // Each entry is the index of the first profile of its group. The distinct values 0, 1 and 3
    // are the three groups returned.
    const std::vector<int> attesi = {0, 1, 0, 3, 1, 0};
    EXPECT_EQ(modelli, attesi);
    // A rectangle also matches itself after a half turn, so the angle is determined only up to π.
    EXPECT_NEAR(ModuloPi(angoli[2] - 0.7), 0, 1e-9);
    EXPECT_NEAR(ModuloPi(angoli[5] - 3), 0, 1e-9);
}

TEST(AngoloMinimoIngombro, RettangoliEPoligoni)
{
    struct Caso
    {
        const char* nome;
        std::vector<Vertice> vertici;
        double latoCorto;
    };
    const Caso casi[] = {
        {"rettangolo", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, 20},
        // Long sides split in pieces and a pointed end: no figure, so the angle is searched.
        {"sagoma", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {48, 5}, {40, 10}, {30, 10}, {20, 10}, {10, 10}, {0, 10}},
         10},
    };
    for (const Caso& c : casi) {
        // The outline is turned before the call, so the expected answer is minus this angle, again
        // up to a half turn.
        for (double ruota : {0.0, 0.4363323129985824, 1.2, -0.8}) {
            Profilo base = Poligono(c.vertici);
            Profilo p = CopiaTrasformata(*base, Rotazione(ruota, 5, -7));
            double corto = 0;
            const double angolo = p->AngoloMinimoIngombro(false, 0.001, &corto);
            // Exact on purpose: the stored angle must be the very value returned.
            EXPECT_EQ(p->AngoloIngombroMinimo, angolo);
            // Turning by the result brings the long side back to the horizontal.
            EXPECT_NEAR(ModuloPi(angolo + ruota), 0, 2e-3) << c.nome << " " << ruota;
            EXPECT_NEAR(corto, c.latoCorto, 0.05) << c.nome << " " << ruota;
        }
    }
    Profilo vuoto = NuovoProfilo();
    // An empty profile gives 0, and the pointer for the short side may be null.
    EXPECT_EQ(vuoto->AngoloMinimoIngombro(false, 0.001, nullptr), 0);
    Profilo cerchio = NuovoProfilo();
    cerchio->Add(new CCerchio(0, 0, 0, 5));
    cerchio->Ricalcola(0.001);
    // A leftover value is planted, so the last check passes only if the circle's 0 is really
    // stored and not just returned.
    cerchio->AngoloIngombroMinimo = 1;
    EXPECT_EQ(cerchio->AngoloMinimoIngombro(false, 0.001, nullptr), 0);
    EXPECT_EQ(cerchio->AngoloIngombroMinimo, 0);
}

TEST(AllineaLatoLungo, LatoPiuLungoOrizzontaleVersoMenoX)
{
    Profilo base = Poligono({{0, 0}, {30, 0}, {30, 20}, {0, 20}});
    Profilo p = CopiaTrasformata(*base, Rotazione(0.4, 3, 4));
    Trasformazione t;
    // The method hands over a new profile as a plain pointer; wrapping it gives its members and
    // itself an owner.
    Profilo copia(p->AllineaLatoLungo(&t));
    ASSERT_TRUE(copia);
    EXPECT_NEAR(copia->GetAt(0)->geometria.y1, copia->GetAt(0)->geometria.y2, 1e-9);
    // The long side lay at 0.4, and the added turn of π - 0.4 brings it to π, so it points towards
    // minus x.
    EXPECT_LT(copia->GetAt(0)->geometria.x2, copia->GetAt(0)->geometria.x1);
    EXPECT_NEAR(copia->AngoloModello, PI_GRECO - 0.4, 1e-12);
    EXPECT_NEAR(t.angolo, PI_GRECO - 0.4, 1e-12);
    // The original stays where it was; the copy turns about its centre.
    EXPECT_NEAR(p->GetAt(0)->geometria.x1, 3, 1e-12);
    copia->Ricalcola(0.0002);
    // The boxes differ in size, since the original is still tilted, but a rectangle turned about
    // its centre keeps the centre of its box.
    EXPECT_NEAR(copia->Ingombro.CentroX(), p->Ingombro.CentroX(), 1e-9);
    EXPECT_NEAR(copia->Ingombro.CentroY(), p->Ingombro.CentroY(), 1e-9);
}

TEST(Inviluppo, ColmaLeRientranze)
{
    // A square with a V notch in its top side, in both orientations.
    const std::vector<Vertice> orario = {{0, 0}, {0, 10}, {4, 10}, {5, 6}, {6, 10}, {10, 10}, {10, 0}};
    for (bool inverti : {false, true}) {
        Profilo p = Poligono(orario);
        if (inverti) p->Inverti(false);
        // The hull is a new profile owned by the caller, as its separate wrapper shows.
        Profilo h(p->Inviluppo());
        ASSERT_TRUE(h);
        h->Ricalcola(0.001);
        EXPECT_TRUE(h->Chiuso);
        EXPECT_EQ(h->Verso, p->Verso);
        // The notch takes a triangle of base 2 and height 4 out of the square, so the outline has
        // area 96; 100 is reached only when the notch is closed.
        EXPECT_NEAR(h->Area, 100, 1e-9) << inverti;
        // Only the tip of the notch lies at y = 6, so no hull member may start there.
        for (INT_PTR i = 0; i < h->GetSize(); ++i) EXPECT_NE(h->GetAt(i)->geometria.y1, 6) << inverti;
    }
}

TEST(StessaForma, PoligonoGrandeSimmetricoInTempoLineare)
{
    // Every start passes the member tests of a regular polygon; only the direction tells a turned
    // copy apart, and it is checked before the whole-chain tests, or this would take minutes.
    const int n = 20000;
    std::vector<Vertice> v;
    for (int k = 0; k < n; ++k) v.push_back({1000 * std::cos(k * DUE_PI / n), 1000 * std::sin(k * DUE_PI / n)});
    Profilo p = Poligono(v);
    // Half of one vertex step, about 0.000157 rad: the sides have the right lengths, but no start
    // gives them the right direction within 1e-6.
    Profilo q = CopiaTrasformata(*p, Rotazione(DUE_PI / n / 2, 5, 5), 777);
    const Stato prima = Fotografa(*q);
    EXPECT_FALSE(p->StessaForma(*q, 0.001, 1e-6, true, false, false, true, false, nullptr));
    EXPECT_EQ(Fotografa(*q), prima);
    // Five whole steps carry the polygon onto itself apart from the shift, so one start does fit
    // and the copy is accepted.
    Profilo r = CopiaTrasformata(*p, Rotazione(DUE_PI / n * 5, 5, 5), 777);
    EXPECT_TRUE(p->StessaForma(*r, 0.001, 1e-6, false, false, false, true, false, nullptr));
    EXPECT_EQ(p->FiguraRegolare(0.001, 0, 0), 5);
    double corto = 0;
    p->AngoloMinimoIngombro(false, 0.001, &corto);
    EXPECT_NEAR(corto, 2000, 1.5); // one unit of 1 at this size
}
