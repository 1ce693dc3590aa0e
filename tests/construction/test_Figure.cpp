// Macro figures as a table: pieces, validity, closed outlines, counter-clockwise corners.
#include <cmath>

#include "SupportoCostruzioni.h"
#include "construction/Figure.h"
#include "entities/CArco.h"

namespace {

// Holds what a figure builder makes: the builder fills enti and conta, and the destructor deletes
// the first conta entities. The array has 100 places. Use a new one for each figure, since a
// second build would overwrite the pointers of the first.
struct FiguraFatta
{
    CEnte* enti[100] = {};
    int conta = 0;
    ~FiguraFatta()
    {
        for (int i = 0; i < conta; ++i) delete enti[i];
    }
    // Counts the pieces with usable geometry. It can be less than conta: with fillet 0 the rounded
    // rectangle counts 8 pieces, of which the 4 sides are valid.
    int Validi() const
    {
        int n = 0;
        for (int i = 0; i < conta; ++i) n += enti[i]->Tipo() != 0;
        return n;
    }
    double Lunghezza() const
    {
        double l = 0;
        for (int i = 0; i < conta; ++i)
            if (enti[i]->Tipo() != 0) l += enti[i]->geometria.lunghezza;
        return l;
    }
    // Every valid piece ends where another starts.
    bool Chiusa() const
    {
        // For each valid piece, looks for another valid one that starts at its end, in whatever
        // order they are stored. Direction counts: two pieces that meet end to end do not match.
        for (int i = 0; i < conta; ++i) {
            if (enti[i]->Tipo() == 0) continue;
            CPuntoXYZ f;
            enti[i]->PuntoFinale(f);
            bool trovato = false;
            for (int j = 0; j < conta && !trovato; ++j) {
                CPuntoXYZ s;
                // A piece is not compared with itself, so a lone full circle would not pass as
                // closed. Ends match within 1e-6.
                if (j != i && enti[j]->Tipo() != 0 && enti[j]->PuntoIniziale(s)) trovato = std::hypot(s.x - f.x, s.y - f.y) < 1e-6;
            }
            if (!trovato) return false;
        }
        return true;
    }
};

} // namespace

// Covers ordinary figures and the limits at which a builder drops pieces or refuses.
TEST(Figure, Tabella)
{
    const double PI = PI_GRECO;
    CSegmento base(0, 0, 0, 10, 0, 0);
    // conta is the number of entities stored and validi the number with geometry. chiusa set to
    // false means that closure is not checked, not that the figure is open.
    struct Caso
    {
        const char* nome;
        std::function<bool(FiguraFatta&)> crea;
        bool risultato;
        int conta;
        int validi;
        double lunghezza; // < 0: not checked
        bool chiusa;
    };
    const CPuntoXYZ o(0, 0, 0);
    // Expected lengths are worked out by hand. The 10 x 6 rectangle measures 32; fillets of radius
    // 1 take 2 off at each corner and add a quarter circle, giving 32 - 8 + 2π, while chamfers of
    // 1 give 24 + 4√2. The quarter ring between radii 10 and 20 has arcs 5π and 10π and two sides
    // of 10, giving 15π + 20.
    const Caso casi[] = {
        {"rettangolo", [&](FiguraFatta& f) { return CreaRettangolo(o, CPuntoXYZ(10, 5, 0), f.conta, f.enti); }, true, 4, 4, 30, false},
        {"rettangolo, punti uguali", [&](FiguraFatta& f) { return CreaRettangolo(o, CPuntoXYZ(0.0001, 0, 0), f.conta, f.enti); }, false, 0, 0, -1, false},
        {"rettangolo piatto", [&](FiguraFatta& f) { return CreaRettangolo(o, CPuntoXYZ(10, 0, 0), f.conta, f.enti); }, true, 2, 2, 20, false},
        {"raccordato 2r esatto", [&](FiguraFatta& f) { return CreaRettangoloRaccordato(o, CPuntoXYZ(4, 4, 0), 2, f.conta, f.enti); }, true, 4, 4, 4 * PI, true},
        {"raccordato troppo piccolo", [&](FiguraFatta& f) { return CreaRettangoloRaccordato(o, CPuntoXYZ(3.9999, 4, 0), 2, f.conta, f.enti); }, false, 0, 0, -1, false},
        {"raccordato da destra in alto", [&](FiguraFatta& f) { return CreaRettangoloRaccordato(CPuntoXYZ(10, 6, 0), o, 1, f.conta, f.enti); }, true, 8, 8, 32 - 8 + 2 * PI, false},
        {"raccordo 0: rettangolo", [&](FiguraFatta& f) { return CreaRettangoloRaccordato(o, CPuntoXYZ(10, 6, 0), 0, f.conta, f.enti); }, true, 8, 4, 32, false},
        {"smussato", [&](FiguraFatta& f) { return CreaRettangoloSmussato(o, CPuntoXYZ(10, 6, 0), 1, f.conta, f.enti); }, true, 8, 8, 24 + 4 * std::sqrt(2.0), false},
        {"triangolo", [&](FiguraFatta& f) { return CreaTriangolo(&base, CPuntoXYZ(3, 5, 0), 6, 8, f.conta, f.enti); }, true, 2, 2, 14, false},
        {"triangolo senza apice", [&](FiguraFatta& f) { return CreaTriangolo(&base, CPuntoXYZ(3, 5, 0), 3, 4, f.conta, f.enti); }, false, 0, 0, -1, false},
        {"cappello da prete", [&](FiguraFatta& f) { return CreaCappelloDaPrete(o, 10, 0, 10, CPuntoXYZ(40, 0, 0), 10, 0, f.conta, f.enti); }, true, 3, 3, 20 * PI, false},
        {"cappello senza arco centrale", [&](FiguraFatta& f) { return CreaCappelloDaPrete(o, 10, 0, 5, CPuntoXYZ(40, 0, 0), 10, 0, f.conta, f.enti); }, false, 0, 0, -1, false},
        {"poligono 3", [&](FiguraFatta& f) { return CreaPoligonoRegolare(o, 10, 3, 0, f.conta, f.enti); }, true, 3, 3, 30, true},
        {"poligono 99", [&](FiguraFatta& f) { return CreaPoligonoRegolare(o, 1, 99, 0, f.conta, f.enti); }, true, 99, 99, 99, true},
        {"poligono 100", [&](FiguraFatta& f) { return CreaPoligonoRegolare(o, 1, 100, 0, f.conta, f.enti); }, false, 0, 0, -1, false},
        {"ellissoide", [&](FiguraFatta& f) { return CreaEllissoide(o, 40, 20, 3, 0.4, f.conta, f.enti); }, true, 4, 4, -1, true},
        {"ellissoide Y = X", [&](FiguraFatta& f) { return CreaEllissoide(o, 20, 20, 3, 0, f.conta, f.enti); }, true, 4, 2, 20 * PI, true},
        {"ellissoide piu' alto", [&](FiguraFatta& f) { return CreaEllissoide(o, 20, 20.001, 3, 0, f.conta, f.enti); }, false, 0, 0, -1, false},
        {"ellissoide r = Y/2", [&](FiguraFatta& f) { return CreaEllissoide(o, 40, 20, 10, 0, f.conta, f.enti); }, false, 0, 0, -1, false},
        {"asola", [&](FiguraFatta& f) { return CreaAsola(o, 20, 6, 0.7, f.conta, f.enti); }, true, 4, 4, 40 + 6 * PI, true},
        {"asola X = 0", [&](FiguraFatta& f) { return CreaAsola(o, 0, 6, 0, f.conta, f.enti); }, true, 2, 2, 6 * PI, true},
        {"asola Y = 0", [&](FiguraFatta& f) { return CreaAsola(o, 20, 0, 0, f.conta, f.enti); }, true, 4, 2, 40, false},
        {"asola circolare", [&](FiguraFatta& f) { return CreaAsolaCircolare(o, 20, 4, 0, PI / 2, f.conta, f.enti); }, true, 4, 4, 18 * PI / 2 + 22 * PI / 2 + 4 * PI, false},
        {"asola circolare indietro", [&](FiguraFatta& f) { return CreaAsolaCircolare(o, 20, 4, PI / 2, -PI / 2, f.conta, f.enti); }, true, 4, 4, 18 * PI / 2 + 22 * PI / 2 + 4 * PI, false},
        {"corona", [&](FiguraFatta& f) { return CreaCoronaCircolare(o, 10, 20, 0, PI / 2, f.conta, f.enti); }, true, 4, 4, 15 * PI + 20, true},
        {"corona scambiata", [&](FiguraFatta& f) { return CreaCoronaCircolare(o, 20, 10, PI / 2, 0, f.conta, f.enti); }, true, 4, 4, 15 * PI + 20, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new holder per row, so the counts start at 0, which is also what a refused figure must
        // leave.
        FiguraFatta f;
        EXPECT_EQ(c.crea(f), c.risultato);
        EXPECT_EQ(f.conta, c.conta);
        EXPECT_EQ(f.Validi(), c.validi);
        if (c.lunghezza >= 0) {
            // Adds up valid pieces only. For the circular slot of radius 20 and width 4 over a
            // quarter turn, that is arcs of radius 18 and 22 plus two half circles of radius 2,
            // which together make 4π.
            EXPECT_NEAR(f.Lunghezza(), c.lunghezza, 1e-6);
        }
        if (c.chiusa) {
            EXPECT_TRUE(f.Chiusa());
        }
    }
}

TEST(Figure, AngoliAntiorariNeiLoroAngoli)
{
    // Whichever corner P1 is, each quarter arc lies in its corner and runs counter-clockwise.
    const CPuntoXYZ angoli[4] = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}};
    for (int k = 0; k < 4; ++k) {
        FiguraFatta f;
        // (k + 2) % 4 is the opposite corner: k = 3 pairs (0, 6) with (10, 0). Thus each corner
        // serves once as the first point.
        ASSERT_TRUE(CreaRettangoloRaccordato(angoli[k], angoli[(k + 2) % 4], 1, f.conta, f.enti));
        int archi = 0;
        for (int i = 0; i < f.conta; ++i) {
            if (f.enti[i]->Tipo() != ENTE_ARCO) continue;
            ++archi;
            const GeometriaEnte& g = f.enti[i]->geometria;
            // A positive radius stands for an arc run counter-clockwise.
            EXPECT_GT(g.raggio, 0);
            CPuntoXYZ m;
            f.enti[i]->PuntoMedio(m);
            // The middle of the arc points away from the rectangle's centre, towards its corner.
            EXPECT_GT((m.x - g.xc) * (g.xc - 5) + (m.y - g.yc) * (g.yc - 3), 0);
        }
        // Without this count the checks in the loop would also pass if there were no arcs.
        EXPECT_EQ(archi, 4);
    }
    // The three arcs of the hat follow each other from P1 to P2.
    FiguraFatta cappello;
    ASSERT_TRUE(CreaCappelloDaPrete(CPuntoXYZ(0, 0, 0), 10, 0, 10, CPuntoXYZ(40, 0, 0), 10, 0, cappello.conta, cappello.enti));
    CPuntoXYZ inizio, fine;
    cappello.enti[0]->PuntoIniziale(inizio);
    cappello.enti[2]->PuntoFinale(fine);
    EXPECT_NEAR(inizio.x, 0, 1e-6);
    EXPECT_NEAR(fine.x, 40, 1e-6);
    // Two joints for three arcs: the end of one must be the start of the next, in the order in
    // which they are stored.
    for (int i = 0; i < 2; ++i) {
        CPuntoXYZ a, b;
        cappello.enti[i]->PuntoFinale(a);
        cappello.enti[i + 1]->PuntoIniziale(b);
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
    }
    // A triangle of 3 sides has its bottom side horizontal, run right to left.
    FiguraFatta p;
    ASSERT_TRUE(CreaPoligonoRegolare(CPuntoXYZ(0, 0, 0), 10, 3, 0, p.conta, p.enti));
    EXPECT_NEAR(p.enti[0]->geometria.y1, p.enti[0]->geometria.y2, 1e-9);
    // The first side runs from right to left along the bottom.
    EXPECT_GT(p.enti[0]->geometria.x1, p.enti[0]->geometria.x2);
    // The triangle's apex above the base nearest the click, side A at the base's start.
    CSegmento base(0, 0, 0, 10, 0, 0);
    FiguraFatta t;
    // With base 10 and sides 6 and 8 the apex is at x = (36 + 100 - 64) / 20 = 3.6 and y = 4.8 or
    // -4.8. The click at (2, 9) is above the base and selects the positive one.
    ASSERT_TRUE(CreaTriangolo(&base, CPuntoXYZ(2, 9, 0), 6, 8, t.conta, t.enti));
    // The first piece is side A, which ends at the apex; its length of 6 tells it apart from the
    // other side of 8.
    EXPECT_GT(t.enti[0]->geometria.y2, 0);
    EXPECT_NEAR(t.enti[0]->geometria.lunghezza, 6, 1e-9);
}
