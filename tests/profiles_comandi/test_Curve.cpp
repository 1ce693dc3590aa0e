// Curves from points and from a profile; the section points dialog.
#include <algorithm>
#include <cmath>

#include "SupportoComandiProfili.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "platform/ui/ProvaDialoghi.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/DialoghiProfili.h"

namespace {

// Builds curves from loose points, from a profile and from a conic, and plays the user in the
// dialog that turns section points into a curve. Each test dumps the drawing, runs the command and
// checks the nodes, the closing or the extents of the curve it gets. In the first three tests one
// undo must then bring the dump back; the dialog test checks instead that cancelling leaves the
// drawing as it was.
struct Curve : DisegnoComandi
{
    using Punti = CArray<CPuntoXYZ, const CPuntoXYZ&>;
    static Punti Da(std::initializer_list<CPuntoXYZ> l)
    {
        Punti p;
        for (const CPuntoXYZ& q : l) p.Add(q);
        return p;
    }
};

TEST_F(Curve, CurvaDaPuntiTabella)
{
    struct Caso
    {
        const char* nome;
        Punti punti;
        double minima, massima;
        int nodi; // -1: no curve
        bool chiusa;
    };
    // Traced by row: 0, 20, 10, 30 must be sorted, or the first step of 20 would pass the maximum
    // of 15. 10.05 is 0.05 from its neighbour, under the minimum of 0.1, and drops out. From 20 to
    // 100 is a step of 80, so the chain ends with three nodes. In the square the last point is 10
    // from the first, within 15, so the curve closes.
    const Caso casi[] = {
        {"un punto", Da({{0, 0, 0}}), 0.1, 100, -1, false},
        {"in ordine sparso", Da({{0, 0, 0}, {20, 0, 0}, {10, 0, 0}, {30, 0, 0}}), 0.1, 15, 4, false},
        {"punto troppo vicino tolto", Da({{0, 0, 0}, {10, 0, 0}, {10.05, 0, 0}, {20, 0, 0}}), 0.1, 15, 3, false},
        {"salto oltre il massimo", Da({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {100, 0, 0}}), 0.1, 15, 3, false},
        {"chiusa", Da({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 0.1, 15, 4, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        Punti p;
        // The command sorts the array it is given, and the order is read from it afterwards, so it
        // works on a copy and the constant row stays as written.
        p.Copy(c.punti);
        const std::string prima = Dump();
        CCurva* curva = Comando([&] { return doc.CurvaDaPunti(p, c.minima, c.massima, 0, 0.01); });
        if (c.nodi < 0) {
            EXPECT_EQ(curva, nullptr);
            continue;
        }
        ASSERT_NE(curva, nullptr);
        EXPECT_EQ(curva->NumeroPoli(), c.nodi + (c.chiusa ? 1 : 0)) << "a closed curve repeats its first node";
        EXPECT_EQ(curva->Chiusa(), c.chiusa);
        // On an open curve x may not fall from one point to the next. The closed square goes back
        // from x = 10 to x = 0, which the extra 10 allows.
        for (int i = 1; i < c.nodi; ++i) EXPECT_LE(p[i - 1].x, p[i].x + 10.0 * c.chiusa) << "ordered by nearness";
        AnnullaInUnPasso(prima);
    }
}

TEST_F(Curve, CurvaDaProfiloEPuntiDiDivisione)
{
    Segmento(0, 0, 10, 0);
    Segmento(10, 0, 10, 10);
    Segmento(10, 10, 0, 10);
    Segmento(0, 10, 0, 0);
    CProfilo profilo;
    ASSERT_TRUE(doc.CostruisciProfilo(Vivi()[0], nullptr, nullptr, profilo, 0.01, -1, false, false, 0, false, false));
    // With the last argument false the curve stays out of the drawing and belongs to the caller,
    // hence the unique_ptr; with true, further down, the curves are found among the live entities.
    std::unique_ptr<CCurva> curva(doc.CurvaDaProfilo(profilo, 0, 0.01, 0, false));
    ASSERT_NE(curva, nullptr);
    EXPECT_EQ(curva->NumeroPoli(), 5) << "the four corners, the first repeated to close";
    EXPECT_TRUE(curva->Chiusa());
    profilo.RemoveAll();

    // A point entity on an open profile splits it into two curves.
    SetUp();
    Segmento(0, 0, 10, 0);
    Segmento(10, 0, 20, 0);
    Segmento(20, 0, 30, 0);
    // The point lies on the joint at x = 10, so one curve is due for 0 to 10 and another for 10 to
    // 30.
    Aggiungi(new CPunto(10, 0));
    CProfilo aperto;
    ASSERT_TRUE(doc.CostruisciProfilo(Vivi()[0], nullptr, nullptr, aperto, 0.01, -1, false, false, 0, false, true));
    const std::string prima = Dump();
    Comando([&] { return doc.CurvaDaProfilo(aperto, 0, 0.01, 0, true); });
    EXPECT_EQ(Vivi(ENTE_CURVA).size(), 2u);
    aperto.RemoveAll();
    AnnullaInUnPasso(prima);
}

// A conic from the start A, the end B, a point W it passes through and the apex V where the end
// tangents meet (given as W, V, B, A): from A to B through W, added in one step.
TEST_F(Curve, ConicaPerTrePuntiEVertice)
{
    const CPuntoXYZ punti[4] = {{5, 3.5, 0}, {5, 10, 0}, {10, 0, 0}, {0, 0, 0}};
    const std::string prima = Dump();
    CCurva* curva = Comando([&] { return doc.Conica(punti, 0, false, 0.001, 100); });
    ASSERT_NE(curva, nullptr);
    EXPECT_EQ(curva->Tipo(), ENTE_CURVA);
    EXPECT_FALSE(curva->Chiusa());
    // From one end to the other (the constructor orders them by their tangents), a node on W.
    CPuntoXYZ a, b;
    ASSERT_TRUE(curva->PuntoIniziale(a));
    ASSERT_TRUE(curva->PuntoFinale(b));
    EXPECT_NEAR(std::fabs(a.x - b.x), 10, 1e-6);
    EXPECT_NEAR(a.y, 0, 1e-6);
    EXPECT_NEAR(b.y, 0, 1e-6);
    bool suW = false;
    double piuAlto = 0;
    for (int i = 0; i < curva->NumeroPoli(); ++i) {
        const NodoCurva& n = curva->Nodo(i);
        // The tolerance of 1e-9 asks for W itself as a node, not just a curve passing close to it.
        suW = suW || (std::fabs(n.x - 5) < 1e-9 && std::fabs(n.y - 3.5) < 1e-9);
        piuAlto = std::max(piuAlto, n.y);
    }
    EXPECT_TRUE(suW);
    EXPECT_LT(piuAlto, 10) << "the apex stays outside the curve";
    EXPECT_EQ(Vivi(ENTE_CURVA).size(), 1u);
    AnnullaInUnPasso(prima);
    // W outside the corner of the two tangents: no conic, nothing added.
    const CPuntoXYZ storti[4] = {{-5, 3, 0}, {5, 10, 0}, {10, 0, 0}, {0, 0, 0}};
    // At y = 3 the side from A to V is at x = 1.5, so a W at x = -5 lies outside the triangle.
    const std::string ancora = Dump();
    EXPECT_EQ(Comando([&] { return doc.Conica(storti, 0, false, 0.001, 100); }), nullptr);
    EXPECT_EQ(Dump(), ancora);
}

TEST_F(Curve, DialogoPuntiSezione)
{
    DialoghiRegistrati dialoghi;
    doc.raggioTastatore = 1;
    // The handler runs while ElaboraPuntiSezione has its dialog open, so it must be registered
    // before that call.
    dialoghi.Registra(IDD_PUNTI_SEZIONE, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_PS_RAGGIO_VALORE), "1");
        ImpostaTestoControllo(w, IDC_PS_MASSIMA, "2*");
        EXPECT_EQ(TestoControllo(w, IDC_PS_MASSIMA_VALORE), "???") << "a formula that cannot be read";
        // The formula gives 15, which is above the spacing of 10 between the points, so they can
        // link into a single curve.
        ImpostaTestoControllo(w, IDC_PS_MASSIMA, "5*3");
        EXPECT_EQ(TestoControllo(w, IDC_PS_MASSIMA_VALORE), "15");
        CliccaControllo(w, IDC_PS_SEGMENTI);
        SalvaImmagineFinestra(w, "dialogo_punti_sezione.png");
        CliccaControllo(w, IDOK);
    });
    CArray<CPuntoXYZ, const CPuntoXYZ&> punti;
    // The points lie at y = 5 and the probe radius is 1, so the curve is due at y = 4.
    for (double x : {0.0, 10.0, 20.0}) punti.Add(CPuntoXYZ(x, 5, 0));
    doc.ElaboraPuntiSezione(punti);
    std::vector<CEnte*> curve = Vivi(ENTE_CURVA);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_NEAR(curve[0]->Estensione().ymin, 4, 1e-9) << "less the probe radius";

    dialoghi.Registra(IDD_PUNTI_SEZIONE, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    const std::string prima = Dump();
    doc.ElaboraPuntiSezione(punti);
    EXPECT_EQ(Dump(), prima);
}

} // namespace
