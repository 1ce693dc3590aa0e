// The nested view commands: zoom window, zoom out, pan and centre give back the interrupted
// command; "Zoom precedente" returns to the view before the last zoom.
#include "SupportoCatalogo.h"

namespace {

// Drives the zoom and pan commands with simulated clicks and drags, then reads the result back
// from the view's scale, from the world point under a chosen pixel and from the state of the
// interrupted command. SetUp gives each test the same window rectangle, so the expected scales
// follow from the size of the dragged area.
class Vista : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        v->scala.ImpostaFinestra(CRect(0, 0, LARGHEZZA_VISTA, ALTEZZA_VISTA), FALSE);
    }
};

TEST_F(Vista, ZoomPanERiduzioneAnnidatiIlDestroRendeLaLineaColSuoPunto)
{
    Avvia(32857);
    Clic(CPuntoXYZ(10, 10));
    Avvia(ID_ZOOM_AVANTI);
    a.Trascina(v, CPuntoXYZ(100, 100), CPuntoXYZ(200, 175));
    EXPECT_NEAR(v->scala.Scala(), 4, 1e-9);
    EXPECT_EQ(G().Comando, ID_ZOOM_AVANTI);
    Avvia(ID_PAN);
    // Pixel (200, 150) is a fixed probe: dragging the drawing 10 units right brings a point 10
    // units further left under it.
    const CPuntoXYZ prima = v->Mondo(CPoint(200, 150));
    Clic(CPuntoXYZ(150, 140));
    Clic(CPuntoXYZ(160, 140));
    EXPECT_NEAR(v->Mondo(CPoint(200, 150)).x, prima.x - 10, 1e-9);
    Avvia(ID_ZOOM_INDIETRO);
    Clic(v->Mondo(CPoint(200, 150)));
    EXPECT_NEAR(v->scala.Scala(), 2, 1e-9);
    // Zoom, pan and zoom out replaced one another, so a single right click gets back to 32857.
    a.Destro(v);
    EXPECT_EQ(G().Comando, 32857);
    EXPECT_EQ(G().PassiDati(), 1);
    EXPECT_DOUBLE_EQ(G().PuntiPasso[1].x, 10);
    EXPECT_TRUE(G().Salvataggi[0].Libero);
}

TEST_F(Vista, DueZoomEZoomPrecedenteTornaAllaVistaDiPrimaDelSecondo)
{
    Avvia(ID_ZOOM_AVANTI);
    a.Trascina(v, CPuntoXYZ(0, 0), CPuntoXYZ(200, 150));
    const double scalaPrima = v->scala.Scala();
    const CPuntoXYZ origine = v->Mondo(CPoint(0, 0));
    a.Trascina(v, v->Mondo(CPoint(0, 0)), v->Mondo(CPoint(200, 150)));
    EXPECT_NEAR(v->scala.Scala(), 2 * scalaPrima, 1e-9);
    v->scala.ScambiaVista();
    EXPECT_NEAR(v->scala.Scala(), scalaPrima, 1e-9);
    EXPECT_NEAR(v->Mondo(CPoint(0, 0)).x, origine.x, 1e-9);
}

TEST_F(Vista, UnaFinestraDiUnClicRaddoppiaLaScala)
{
    Avvia(ID_ZOOM_AVANTI);
    // Half a unit at scale 1 is less than a pixel, so the drag counts as a click.
    a.Trascina(v, CPuntoXYZ(100, 100), CPuntoXYZ(100.5, 100.5));
    EXPECT_NEAR(v->scala.Scala(), 2, 1e-9);
    // The same command again ends it.
    Avvia(ID_ZOOM_AVANTI);
    EXPECT_EQ(G().Comando, ID_SELEZIONE_SINGOLA);
}

TEST_F(Vista, RidurreSottoIlLimiteSuonaENonCambiaLaVista)
{
    // Zooming out halves the scale; from 1.5e-6 it would give 7.5e-7, which is refused.
    v->scala.ImpostaScala(1.5e-6);
    Avvia(ID_ZOOM_INDIETRO);
    const double prima = v->scala.Scala();
    const size_t suoni = a.suoni.size();
    Clic(v->Mondo(CPoint(200, 150)));
    EXPECT_DOUBLE_EQ(v->scala.Scala(), prima);
    EXPECT_GT(a.suoni.size(), suoni);
}

} // namespace
