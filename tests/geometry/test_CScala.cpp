#include <gtest/gtest.h>

#include "geometry/CScala.h"

#include <cmath>
#include "support/Messaggi.h"

namespace {

TEST(CScala, WorldAndDeviceConversions)
{
    const CScala s;
    double x, y;
    s.MondoASchermo(10, 20, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -20);
    s.SchermoAMondo(10, 20, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -20);
    int ix, iy;
    s.MondoASchermoIntero(2.5, 2.5, &ix, &iy);
    EXPECT_EQ(ix, 3);
    EXPECT_EQ(iy, -3);
    s.MondoASchermoIntero(0.49999, 0, &ix, &iy);
    EXPECT_EQ(ix, 0);
    const CScala z(0, 0, 1e9);
    z.MondoASchermoIntero(1e6, -1e6, &ix, &iy);
    EXPECT_EQ(ix, 2147483647) << "far points clamp instead of overflowing";
    EXPECT_EQ(iy, 2147483647);
}

TEST(CScala, ExtentsFittedIntoTheClient)
{
    CScala s;
    s.ImpostaEstensione(CQuadrotto(0, 0, 100, 50));
    EXPECT_DOUBLE_EQ(s.FinestraMondo().xmin, -2.5);
    EXPECT_DOUBLE_EQ(s.FinestraMondo().ymax, 51.25);
    s.ImpostaFinestra(CRect(0, 0, 420, 210), TRUE);
    EXPECT_DOUBLE_EQ(s.Scala(), 4);
    double x, y;
    s.MondoASchermo(50, 25, &x, &y);
    EXPECT_DOUBLE_EQ(x, 210);
    EXPECT_DOUBLE_EQ(y, 105);
    const double ox = s.OrigineX(), scala = s.Scala();
    s.ImpostaFinestra(CRect(0, 0, 420, 210), TRUE);
    EXPECT_EQ(s.OrigineX(), ox) << "the same client changes nothing";
    EXPECT_EQ(s.Scala(), scala);
    s.ImpostaFinestra(CRect(0, 0, 840, 420), TRUE);
    EXPECT_DOUBLE_EQ(s.Scala(), 8) << "a resize keeps fitting the same world window";
    EXPECT_NEAR(s.AreaVisibile().CentroX(), 50, 1e-9);
}

TEST(CScala, DegenerateWindows)
{
    CScala s;
    s.ImpostaEstensione(CQuadrotto(0, 0, 0, 10));
    s.ImpostaFinestra(CRect(0, 0, 100, 100), TRUE);
    EXPECT_NEAR(s.Scala(), 100 / 10.5, 1e-12) << "zero width: the height alone";
    CScala p(0, 0, 3);
    p.ImpostaEstensione(CQuadrotto(5, 5, 5, 5));
    p.ImpostaFinestra(CRect(0, 0, 100, 100), TRUE);
    EXPECT_EQ(p.Scala(), 3) << "a single point keeps the scale";
    double x, y;
    p.MondoASchermo(5, 5, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
}

TEST(CScala, ZoomLimitsBeep)
{
    MessaggiRegistrati messaggi;
    CScala s(0, 0, 200000);
    s.ImpostaFinestra(CRect(0, 0, 100, 100), FALSE);
    EXPECT_EQ(s.Zoom(2), FALSE);
    EXPECT_EQ(s.Scala(), 200000);
    ASSERT_EQ(messaggi.Suoni().size(), 1u);
    EXPECT_EQ(messaggi.Suoni()[0].frequenza, 1500u);
    CScala t(0, 0, 1.5e-6);
    EXPECT_EQ(t.Zoom(0.5), FALSE);
    EXPECT_EQ(t.RiduciSuPunto(CPuntoXYZ(0, 0)), FALSE);
    CScala u(0, 0, 1);
    u.ImpostaFinestra(CRect(0, 0, 100, 100), FALSE);
    EXPECT_EQ(u.Zoom(2), TRUE);
    EXPECT_EQ(u.OrigineX(), -50) << "about the client centre";
    u.ZoomFinestraSchermo(10, 10, 10, 10);
    EXPECT_TRUE(std::isfinite(u.Scala())) << "a degenerate window never leaves the range";
    EXPECT_LE(u.Scala(), SCALA_MASSIMA);
}

TEST(CScala, ZoomWindowAndHalving)
{
    CScala s;
    s.ImpostaFinestra(CRect(0, 0, 100, 100), FALSE);
    s.ZoomFinestra(CPuntoXYZ(30, 30), CPuntoXYZ(31, 31));
    EXPECT_EQ(s.Scala(), 2) << "a tiny rectangle zooms by 2 about its centre";
    EXPECT_EQ(s.OrigineX(), 50 + (0 - 30.5) * 2);
    s.ZoomFinestraSchermo(0, 0, 50, 25);
    EXPECT_EQ(s.Scala(), 4);
    EXPECT_EQ(s.RiduciSuPuntoIntero(10, 10), TRUE);
    EXPECT_EQ(s.Scala(), 2);
}

TEST(CScala, MarkerPanAndSavedViews)
{
    CScala s;
    s.CalcolaMarcatore(CRect(0, 0, 100, 100));
    EXPECT_EQ(s.Marcatore(), 2);
    s.CalcolaMarcatore(CRect(0, 0, 2000, 1000));
    EXPECT_EQ(s.Marcatore(), 10);
    s.CalcolaMarcatore(CRect(0, 0, 600, 800));
    EXPECT_EQ(s.Marcatore(), 6);
    s.ImpostaFinestra(CRect(0, 0, 200, 100), FALSE);
    s.Trasla(CPuntoXYZ(1, 1), CPuntoXYZ(3, 4));
    double x, y;
    s.MondoASchermo(1, 1, &x, &y);
    double ax, ay;
    CScala(0, 0, 1).MondoASchermo(3, 4, &ax, &ay);
    EXPECT_EQ(x, ax);
    EXPECT_EQ(y, ay);
    s.SalvaVista();
    s.Zoom(3);
    s.CalcolaMarcatore(CRect(0, 0, 900, 900));
    const double o = s.OrigineX();
    s.ScambiaVista();
    EXPECT_EQ(s.Scala(), 1);
    s.ScambiaVista();
    EXPECT_EQ(s.Scala(), 3);
    EXPECT_EQ(s.OrigineX(), o);
    EXPECT_EQ(s.Marcatore(), 10);
    const CScala copia(s);
    EXPECT_EQ(copia.Marcatore(), 5) << "a copy starts with its own marker";
    EXPECT_EQ(copia.Scala(), 3);
}

} // namespace
