// Ellipse builders: whole and partial chains, arcs per quarter clamped, the arc fit's refusals
// (flat, small, tolerance not above 0), circles when the axes are equal, and the hook the
// block reader and unequal scaling use.
#include <cmath>

#include "SupportoCostruzioni.h"
#include "blocks/CordeEllisse.h"
#include "construction/Ellissi.h"
#include "construction/Registra.h"

namespace {

// Degrees to radians: 20 * GRADO is about 0.349.
constexpr double GRADO = 3.14159265358979323846 / 180;

// Owns the entities a builder puts in the list and deletes them when it goes out of scope, because
// the array holds plain pointers. Declare one per case, so that a case starts empty and frees its
// own pieces.
struct ListaEllisse
{
    CArrayEnti enti;
    ~ListaEllisse()
    {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti[i];
    }
};

// Largest distance of the pieces' ends and middles from the ellipse (via its implicit form).
double ScartoDallEllisse(CArrayEnti& l, CPuntoXYZ c, double X, double Y, double theta)
{
    double peggiore = 0;
    for (INT_PTR i = 0; i < l.GetSize(); ++i) {
        CPuntoXYZ p[3];
        l[i]->PuntoIniziale(p[0]);
        l[i]->PuntoMedio(p[1]);
        l[i]->PuntoFinale(p[2]);
        for (const CPuntoXYZ& q : p) {
            const double dx = q.x - c.x, dy = q.y - c.y;
            // Turns the offset from the centre back by theta, so that u runs along the X axis of
            // the ellipse and v along the Y axis.
            const double u = dx * std::cos(theta) + dy * std::sin(theta), v = -dx * std::sin(theta) + dy * std::cos(theta);
            // X and Y are whole axes, hence the division by 4 of their squares. f is 1 on the
            // ellipse: with X = 100 and Y = 50, the point u = 0, v = 26 gives 26 / 25 = 1.04.
            const double f = std::sqrt(u * u / (X * X / 4) + v * v / (Y * Y / 4));
            // Turns the relative error into a length through the shorter half axis: 0.04 * 25 = 1,
            // exact for that point on the shorter axis and an estimate elsewhere.
            peggiore = std::max(peggiore, std::fabs(f - 1) * std::min(X, Y) / 2);
        }
    }
    return peggiore;
}

// Every piece starts where the one before ends.
bool Catena(CArrayEnti& l, bool chiusa)
{
    for (INT_PTR i = 1; i <= l.GetSize(); ++i) {
        // The step with i equal to the size compares the last piece with the first, which makes
        // sense just for a closed chain. An empty list passes, so callers check the size
        // themselves.
        if (i == l.GetSize() && !chiusa) break;
        CPuntoXYZ fine, inizio;
        l[i - 1]->PuntoFinale(fine);
        // The remainder brings the index back to 0 after the last piece: with 16 pieces, i = 16
        // reads piece 0.
        l[i % l.GetSize()]->PuntoIniziale(inizio);
        if (std::hypot(fine.x - inizio.x, fine.y - inizio.y) > 0.001) return false;
    }
    return true;
}

} // namespace

TEST(Ellissi, TabellaDeiCostruttori)
{
    const CPuntoXYZ c(10, 5, 0);
    // scarto is the limit for ScartoDallEllisse, while X, Y and theta describe the ellipse to
    // measure against. Rows with risultato false do not use them.
    struct Caso
    {
        const char* nome;
        std::function<bool(CArrayEnti&)> crea;
        bool risultato;
        int pezzi; // -1: any number
        double X, Y, theta;
        double scarto;
    };
    // Equal end angles 0, 0 ask for the whole ellipse, as 0 to 2π does. The mirrored builder gives
    // four times its arcs per quarter: 4 makes 16, 1 is raised to 3 and makes 12, 100 is lowered
    // to 32 and makes 128.
    const Caso casi[] = {
        {"archi specchiati, 4 per quarto", [&](CArrayEnti& l) { return CreaEllisse(c, 100, 50, 0.3, l, 0, 0, 4); }, true, 16, 100, 50, 0.3, 0.3},
        {"ArchiEllisse 1 come 3", [&](CArrayEnti& l) { return CreaEllisse(c, 100, 50, 0, l, 0, DUE_PI, 1); }, true, 12, 100, 50, 0, 0.6},
        {"ArchiEllisse 100 come 32", [&](CArrayEnti& l) { return CreaEllisse(c, 100, 50, 0, l, 0, 0, 100); }, true, 128, 100, 50, 0, 0.01},
        {"adattamento ad archi", [&](CArrayEnti& l) { return CreaEllisseArchi(c, 100, 50, 0.5, 0.5, l, 0, 0); }, true, -1, 100, 50, 0.5, 0.2},
        {"adattamento 100 x 2", [&](CArrayEnti& l) { return CreaEllisseArchi(c, 100, 2, 0, 1, l, 0, 0); }, true, -1, 100, 2, 0, 0.1},
        {"adattamento 100 x 1 rifiutato", [&](CArrayEnti& l) { return CreaEllisseArchi(c, 100, 1, 0, 1, l, 0, 0); }, false, 0, 100, 1, 0, 0},
        {"adattamento 0.5 x 40 rifiutato", [&](CArrayEnti& l) { return CreaEllisseArchi(c, 0.5, 40, 0, 1, l, 0, 0); }, false, 0, 0.5, 40, 0, 0},
        {"AlfaMin 0 rifiutato", [&](CArrayEnti& l) { return CreaEllisseArchi(c, 100, 50, 0, 0, l, 0, 0); }, false, 0, 100, 50, 0, 0},
        {"AlfaMin negativo rifiutato", [&](CArrayEnti& l) { return CreaEllisseArchi(c, 100, 50, 0, -1, l, 0, 0); }, false, 0, 100, 50, 0, 0},
        {"adattamento, assi uguali: cerchio", [&](CArrayEnti& l) { return CreaEllisseArchi(c, 40, 40, 0, 1, l, 0, 0); }, true, 1, 40, 40, 0, 1e-9},
        {"curva, assi uguali: arco", [&](CArrayEnti& l) { return CreaEllisseCurva(c, 40, 40, 0, 0.01, 1, 2, l, 0, PI_GRECO / 2, 5); }, true, 1, 40, 40, 0, 1e-9},
        {"archi specchiati, assi uguali", [&](CArrayEnti& l) { return CreaEllisse(c, 40, 40, 0, l, 0, 0, 4); }, true, 16, 40, 40, 0, 1e-6},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        ListaEllisse l;
        EXPECT_EQ(k.crea(l.enti), k.risultato);
        if (!k.risultato) {
            // A refusal must leave nothing behind in the caller's list.
            EXPECT_EQ(l.enti.GetSize(), 0);
            continue;
        }
        if (k.pezzi >= 0) {
            EXPECT_EQ(l.enti.GetSize(), k.pezzi);
        }
        EXPECT_GT(l.enti.GetSize(), 0);
        // Type 0 marks an entity without usable geometry, which a builder must not hand over.
        for (INT_PTR i = 0; i < l.enti.GetSize(); ++i) EXPECT_NE(l.enti[i]->Tipo(), 0);
        // The measure samples the ends and middles of a chain of pieces, so a result that is a
        // single full circle is passed over.
        if (l.enti[0]->Tipo() != ENTE_CERCHIO) {
            EXPECT_LT(ScartoDallEllisse(l.enti, c, k.X, k.Y, k.theta), k.scarto);
        }
    }
}

// Builds one quarter with both methods and checks the order of the pieces, their numbering, and
// where the chain starts and ends.
TEST(Ellissi, PrimoQuadranteNumerato)
{
    const CPuntoXYZ c(10, 5, 0);
    const double theta = 20 * GRADO;
    for (int tipo = 0; tipo < 2; ++tipo) {
        SCOPED_TRACE(tipo);
        ListaEllisse l;
        ASSERT_TRUE(tipo == 0 ? CreaEllisse(c, 100, 50, theta, l.enti, 0, PI_GRECO / 2, 4)
                              : CreaEllisseArchi(c, 100, 50, theta, 0.5, l.enti, 0, PI_GRECO / 2));
        ASSERT_GT(l.enti.GetSize(), 1);
        EXPECT_TRUE(Catena(l.enti, false));
        for (INT_PTR i = 0; i < l.enti.GetSize(); ++i) {
            // Attribute 10 holds the place of the piece in the chain, counted from 0. Starting
            // from -1 makes a missing attribute fail, even for the first piece.
            int posizione = -1;
            l.enti[i]->LeggiAttributoIntero(10, posizione);
            EXPECT_EQ(posizione, i);
        }
        CPuntoXYZ inizio, fine;
        l.enti[0]->PuntoIniziale(inizio);
        // Angle 0 is the end of the X half axis, turned by theta: (10 + 46.98, 5 + 17.10), about
        // (56.98, 22.10).
        EXPECT_NEAR(inizio.x, c.x + 50 * std::cos(theta), 1e-6);
        EXPECT_NEAR(inizio.y, c.y + 50 * std::sin(theta), 1e-6);
        l.enti[l.enti.GetSize() - 1]->PuntoFinale(fine);
        // A quarter on is the end of the Y half axis, at theta + 90 degrees: (10 - 8.55, 5 +
        // 23.49), about (1.45, 28.49). The limit is wider than at the start.
        EXPECT_NEAR(fine.x, c.x - 25 * std::sin(theta), 0.01);
        EXPECT_NEAR(fine.y, c.y + 25 * std::cos(theta), 0.01);
    }
    // Whole: a closed chain of 4n arcs, the arc fit's too.
    ListaEllisse intera;
    ASSERT_TRUE(CreaEllisseArchi(c, 100, 50, theta, 0.5, intera.enti, 0, 0));
    EXPECT_EQ(intera.enti.GetSize() % 4, 0);
    // End angles read from a file far beyond a turn: the trim ends (its turns once added one by one).
    RifilaEllisse(theta, 1e300, 0, c, intera.enti);
}

// Goes through CostruisciEllisse, the entry used by the block reader, and checks that the
// TipoEllisse setting decides which builder answers.
TEST(Ellissi, AgganciodeiBlocchiScegliePerTipoEllisse)
{
    CProfiloApplicazione profilo{"Vantrel"};
    // Gives the settings written below a key of their own.
    profilo.SetRegistryKey("ProvaEllissi");
    // Must come before the calls to CostruisciEllisse, as it installs the builder they go through.
    RegistraCostruzioni();
    struct Caso
    {
        int tipo;
        bool risultato;
        int pezzi;
    };
    // 0 gives the mirrored arcs, 4 per quarter and so 16. 1 and 2 also build, with a number of
    // pieces left open, and 3 is a kind that is refused.
    const Caso casi[] = {{0, true, 16}, {1, true, -1}, {2, true, -1}, {3, false, 0}};
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.tipo);
        // Written after the registration, which happens once: the setting has to be read at the
        // time of the call, not when the hook is installed.
        profilo.WriteProfileInt("", "TipoEllisse", k.tipo);
        ListaEllisse l;
        EXPECT_EQ(CostruisciEllisse(CPuntoXYZ(0, 0, 0), 100, 50, 0, 0, 0, l.enti), k.risultato);
        if (k.pezzi >= 0) {
            EXPECT_EQ(l.enti.GetSize(), k.pezzi);
        }
        if (k.risultato) {
            EXPECT_LT(ScartoDallEllisse(l.enti, CPuntoXYZ(0, 0, 0), 100, 50, 0), 0.3);
        }
    }
    // An angular tolerance of 0 in the settings is refused, not a hang.
    profilo.WriteProfileInt("", "TipoEllisse", 1);
    profilo.WriteProfileString("Tolleranze", "AlfaMin", "0");
    ListaEllisse l;
    EXPECT_FALSE(CostruisciEllisse(CPuntoXYZ(0, 0, 0), 100, 50, 0, 0, 0, l.enti));
    // A null value removes the entry, so later readers get their default again.
    profilo.WriteProfileString("Tolleranze", "AlfaMin", nullptr);
    profilo.WriteProfileString("", "TipoEllisse", nullptr);
    // The hook outlives the test, so it is cleared here for the tests that follow.
    CostruttoreEllisse() = nullptr;
}

TEST(Ellissi, ArchiSpecchiatiTangenti)
{
    // The first quadrant's arcs meet with a common tangent, so the whole ring turns smoothly.
    for (int n : {3, 5, 8}) {
        SCOPED_TRACE(n);
        ListaEllisse l;
        ASSERT_TRUE(CreaEllisse(CPuntoXYZ(0, 0, 0), 100, 40, 0, l.enti, 0, 0, n));
        ASSERT_EQ(l.enti.GetSize(), 4 * n);
        // Visits the n - 1 joints inside the first quarter, between pieces 0 and n - 1; the other
        // three quarters are mirrored from it.
        for (int k = 1; k < n; ++k) {
            CEnte* a = l.enti[k - 1];
            CEnte* b = l.enti[k];
            CPuntoXYZ fine, inizio;
            a->PuntoFinale(fine);
            b->PuntoIniziale(inizio);
            EXPECT_LT(std::hypot(fine.x - inizio.x, fine.y - inizio.y), 1e-6);
            // Same tangent: the two centres lie on one line with the joint.
            const GeometriaEnte& ga = a->geometria;
            const GeometriaEnte& gb = b->geometria;
            // Cross product of the vectors from the joint to the two centres; it is 0 when centres
            // and joint lie on one line.
            const double croce = (ga.xc - fine.x) * (gb.yc - fine.y) - (ga.yc - fine.y) * (gb.xc - fine.x);
            // Dividing by both radii gives the sine of the angle between the vectors, so the limit
            // does not depend on the size of the arcs. The absolute values are there because a
            // radius may carry a sign.
            EXPECT_NEAR(croce / (std::fabs(ga.raggio) * std::fabs(gb.raggio)), 0, 1e-6);
        }
        // Three arcs per quarter follow the ellipse more loosely than five or eight, hence the
        // wider limit.
        EXPECT_LT(ScartoDallEllisse(l.enti, CPuntoXYZ(0, 0, 0), 100, 40, 0), n == 3 ? 1.0 : 0.2);
    }
}
