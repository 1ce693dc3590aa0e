/*
 * Checks the view's calculations on plain numbers, strings, scales and documents built on the
 * stack, with no view or window made. They cover the scale bar, scrolling, the monitor scale, the
 * repaint rectangle, the shift of T layers and the box and margin of a fit. The document tests
 * change one document step by step, so the order of the steps within a test matters.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "commands/view/LogicaVista.h"
#include "document/CVantrelDoc.h"
#include "document/DialogoIngombri.h"
#include "geometry/CScala.h"

TEST(LogicaVista, BarraScalaPrimaPotenzaOltreQuarantaPixel)
{
    struct Caso { double scala; int lunghezza; const char* etichetta; };
    // The bar is the first power of ten strictly longer than 40 pixels. At 4.1 pixels per unit, 10
    // units make 41 and are enough; at 4 they make exactly 40, so the bar goes on to 100 units and
    // 400 pixels.
    const Caso casi[] = {{0.5, 50, "100"}, {0.3, 300, "1K"}, {1, 100, "100"}, {4.1, 41, "10"},
                         {4, 400, "100"}, {1e6, 100, "0.0001"}, {1e-6, 100, "100M"}};
    for (const Caso& c : casi) {
        const BarraScala b = CalcolaBarraScala(c.scala);
        EXPECT_EQ(b.lunghezza, c.lunghezza) << c.scala;
        EXPECT_STREQ(b.etichetta, c.etichetta) << c.scala;
    }
}

TEST(LogicaVista, PassiDiScorrimento)
{
    // Half the visible side, limited by half the world extent.
    EXPECT_DOUBLE_EQ(PassoScorrimento(400, 2, 1000), 100);
    EXPECT_DOUBLE_EQ(PassoScorrimento(400, 2, 50), 25);
    // Degenerate input has fixed answers: 1 for a window side of 0, -1 for a scale of 0, which
    // could not be divided by.
    EXPECT_DOUBLE_EQ(PassoScorrimento(0, 2, 1000), 1);
    EXPECT_DOUBLE_EQ(PassoScorrimento(400, 0, 1000), -1);
    struct Caso { UINT codice; int nuova; bool trascina; bool muove; double atteso; };
    // With a step of 100 a line moves a tenth of it and a page the whole. A thumb going from 1000
    // to 1500 crosses a quarter of a 0 to 2000 range, so an extent of 1000 moves by -250. Code 5
    // with the drag flag set moves nothing.
    const Caso casi[] = {{0, 0, false, true, 10},  {1, 0, false, true, -10},  {2, 0, false, true, 100},
                         {3, 0, false, true, -100}, {4, 1500, false, true, -250}, {5, 1500, false, true, -250},
                         {5, 1500, true, false, 0},  {8, 0, false, false, 0}};
    for (const Caso& c : casi) {
        double s = 0;
        EXPECT_EQ(SpostamentoScorrimento(c.codice, c.nuova, 1000, 100, 1000, c.trascina, &s), c.muove) << c.codice;
        if (c.muove) {
            EXPECT_DOUBLE_EQ(s, c.atteso) << c.codice;
        }
    }
}

TEST(LogicaVista, ScalaMonitor)
{
    double scala = 0;
    // The expected value is that of a 15 inch diagonal, 381 mm, at a width to height ratio of
    // 1.33: about 304.5 mm across, and 1024 / 304.5 is 3.363 pixels per mm.
    ASSERT_TRUE(ScalaMonitorDaChiavi("15", "1.33", 1024, &scala));
    EXPECT_NEAR(scala, 3.363, 0.001);
    // Keys that are zero, negative or not numbers keep the scale (no division by zero).
    const char* cattive[][2] = {{"0", "1.33"}, {"15", "0"}, {"-15", "1.33"}, {"15", "-1"}, {"abc", "1.33"},
                                {"15", "x"}, {"", "1.33"}, {"nan", "1.33"}, {"inf", "1.33"}};
    for (auto& c : cattive) {
        // The 7 is a sentinel: a refused key must leave the caller's value untouched, besides
        // returning false.
        double s = 7;
        EXPECT_FALSE(ScalaMonitorDaChiavi(c[0], c[1], 1024, &s)) << c[0] << " " << c[1];
        EXPECT_EQ(s, 7);
    }
    EXPECT_FALSE(ScalaMonitorDaChiavi("15", "1.33", 0, &scala));
}

namespace {

CScala ScalaProva()
{
    // Extent and window have the same size and there is no margin, so world units and pixels are
    // about one to one.
    CScala s;
    s.ImpostaEstensione(CQuadrotto(0, 0, 400, 300));
    s.ImpostaMargine(0);
    s.ImpostaFinestra(CRect(0, 0, 400, 300), TRUE);
    return s;
}

} // namespace

TEST(LogicaVista, RettangoloDellAggiornamento)
{
    const CScala s = ScalaProva();
    CRect r;
    CQuadrotto a;
    EXPECT_FALSE(RettangoloAggiornamento(s, CQuadrotto(), &r, &a));
    EXPECT_FALSE(RettangoloAggiornamento(s, CQuadrotto(5000, 5000, 6000, 6000), &r, &a));
    ASSERT_TRUE(RettangoloAggiornamento(s, CQuadrotto(1e38 * -1, -1e38, 1e38, 1e38), &r, &a));
    EXPECT_EQ(r, s.Client());
    ASSERT_TRUE(RettangoloAggiornamento(s, CQuadrotto(100, 100, 110, 110), &r, &a));
    EXPECT_TRUE(s.Client().PtInRect(r.TopLeft()));
    // The box is 10 units wide, about 10 pixels: the lower bound shows that the rectangle was
    // grown, the upper one that it stayed local.
    EXPECT_LT(r.Width(), 200);
    EXPECT_GT(r.Width(), 10);
    // The grown area is clipped to the window.
    ASSERT_TRUE(RettangoloAggiornamento(s, CQuadrotto(390, 290, 400, 300), &r, &a));
    EXPECT_LE(r.right, s.Client().right);
    EXPECT_GE(r.top, s.Client().top);
}

TEST(LogicaVista, PrimoAdattamento)
{
    CVantrelDoc doc;
    doc.CreaLivelliSistema();
    const CQuadrotto vuoto = BoxPrimoAdattamento(doc);
    EXPECT_EQ(vuoto.xmin, -500);
    EXPECT_EQ(vuoto.ymax, 500);
    // An extent index outside the list is no current area.
    doc.ingombroCorrente = 3;
    EXPECT_EQ(BoxPrimoAdattamento(doc).xmax, 500);
    CIngombro ingombro;
    ingombro.rettangolo = CQuadrotto(0, 0, 20, 10);
    doc.ingombri.Add(ingombro);
    doc.ingombroCorrente = 0;
    EXPECT_EQ(BoxPrimoAdattamento(doc).xmax, 20);
}

TEST(LogicaVista, SpostamentoDeiLivelliT)
{
    CVantrelDoc doc;
    doc.CreaLivelliSistema();
    auto* a = new CLivello(1, "uno [T100]", 0, 1, 0, 0);
    auto* b = new CLivello(2, "due [T]", 0, 1, 0, 0);
    auto* c = new CLivello(3, "tre [t50]", 0, 1, 0, 0);
    auto* d = new CLivello(4, "quattro [T7]", 0, 1, 0, 0);
    for (CLivello* l : {a, b, c, d}) doc.livelli.Add(l);
    doc.OrdinaLivelli();
    doc.livelloCorrente = c;
    // The numbers add up to the current layer, itself included, in either letter case: 100 + 50,
    // negated. The bare [T] adds nothing, and layer 4 comes after the current one, so its 7 is
    // left out.
    EXPECT_DOUBLE_EQ(SpostamentoLivelli(doc), -150);
    EXPECT_TRUE(LivelloSpostato(doc, *b));
    EXPECT_FALSE(LivelloSpostato(doc, *a));
    doc.livelloCorrente = a;
    EXPECT_FALSE(LivelloSpostato(doc, *b));
    doc.livelloCorrente = nullptr;
    EXPECT_EQ(SpostamentoLivelli(doc), 0);
}

TEST(LogicaVista, AutoscalaELimitiCampoLavoro)
{
    CVantrelDoc doc;
    doc.CreaLivelliSistema();
    CQuadrotto b = BoxAutoscala(doc, 0);
    EXPECT_EQ(b.xmin, -500);
    EXPECT_EQ(b.ymax, 500);
    // Mode 1 keeps the width only.
    b = BoxAutoscala(doc, 1);
    EXPECT_EQ(b.xmax, 500);
    EXPECT_EQ(b.ymin, b.ymax);

    CQuadrotto r;
    EXPECT_EQ(SceltaLimitiCampoLavoro(doc, &r), 0);
    CIngombro campo;
    campo.nome = NomeLimitiCampoLavoro();
    campo.rettangolo = CQuadrotto(0, 0, 100, 100);
    doc.ingombri.Add(campo);
    // The work field's own area does not count as a choice, so the answer is still 0.
    EXPECT_EQ(SceltaLimitiCampoLavoro(doc, &r), 0);
    CIngombro altro;
    altro.nome = "lastra";
    altro.rettangolo = CQuadrotto(10, 20, 30, 40);
    doc.ingombri.Add(altro);
    // Areas but none current: nothing, whatever the stale index.
    for (int indice : {-1, 2, 99}) {
        doc.ingombroCorrente = indice;
        EXPECT_EQ(SceltaLimitiCampoLavoro(doc, &r), 2) << indice;
        EXPECT_EQ(BoxAutoscala(doc, 0).xmin, -500) << indice;
    }
    doc.ingombroCorrente = 1;
    ASSERT_EQ(SceltaLimitiCampoLavoro(doc, &r), 1);
    EXPECT_EQ(r.xmin, 10);
    EXPECT_EQ(BoxAutoscala(doc, 0).ymax, 40);
}

TEST(LogicaVista, MargineAutoscala)
{
    EXPECT_DOUBLE_EQ(MargineAutoscala("10%"), 0.1);
    EXPECT_DOUBLE_EQ(MargineAutoscala("5"), 0.05);
    EXPECT_DOUBLE_EQ(MargineAutoscala("x"), 0);
    EXPECT_DOUBLE_EQ(MargineAutoscala(nullptr), 0);
}
