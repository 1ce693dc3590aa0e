// The view's scroll bars: placed by the paint at the visible centre's fraction of the drawing,
// the user's arrow, page and thumb actions panning the view, command 33938 turning them on and off.
#include <gtest/gtest.h>

#include <QImage>

#include "AmbienteVista.h"
#include "commands/view/LogicaVista.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

constexpr int kBarraVista = 17;
// A pixel of the fitted drawing in thumb positions.
constexpr int kPixelBarreVista = 10;

// The world point at the middle of the client area.
CPuntoXYZ CentroVistaBarre(const CVantrelView& v)
{
    const CRect& c = v.ScalaVista().Client();
    return v.ScalaVista().SchermoAMondoInPunto(c.CenterPoint().x, c.CenterPoint().y);
}

CSize ClienteVistaBarre(const CVantrelView& v)
{
    CRect r;
    v.GetClientRect(&r);
    return r.Size();
}

// A 200 x 100 rectangle shown at four times its fit, centred.
struct VistaConBarre
{
    AmbienteVista a;
    CVantrelView* v = nullptr;
    VistaConBarre()
    {
        v = a.NuovoDisegno(400, 300);
        if (!v) return;
        CVantrelDoc* doc = v->GetDocument();
        const CPuntoXYZ q[] = {CPuntoXYZ(0, 0), CPuntoXYZ(200, 0), CPuntoXYZ(200, 100), CPuntoXYZ(0, 100)};
        for (int i = 0; i < 4; ++i) doc->AggiungiEnteAlLivello(new CSegmento(q[i], q[(i + 1) % 4]), 1);
        v->MostraScrollBar(true);
        v->Autoscala(0);
        Dipingi(*v);
    }
    ~VistaConBarre()
    {
        if (v) v->MostraScrollBar(false);
    }
};

} // namespace

TEST(BarreVista, IlComandoLeMostraELeNascondeConLAreaCliente)
{
    VistaConBarre f;
    ASSERT_NE(f.v, nullptr);
    CVantrelView& v = *f.v;
    EXPECT_EQ(LeggiProfiloIntero("", "VisualizzaScrollBar", 0), 1);
    EXPECT_EQ(ClienteVistaBarre(v), CSize(400 - kBarraVista, 300 - kBarraVista));
    // The buffer follows the smaller client area.
    EXPECT_EQ(v.RettangoloBuffer().Size(), CSize(400 - kBarraVista, 300 - kBarraVista));
    // The picture: the child frame made large enough to show the whole view.
    if (CWnd* figlio = v.GetParent()) {
        AfxGetMainWnd()->MoveWindow(0, 0, 900, 700);
        figlio->MoveWindow(0, 0, 600, 500);
        v.MoveWindow(0, 0, 400, 300);
        Dipingi(v);
        v.Invalidate();
        const std::string percorso = std::string(VANTREL_CARTELLA_BUILD) + "/vista_barre.png";
        EXPECT_TRUE(SalvaImmagineFinestra(v, percorso.c_str()));
        EXPECT_EQ(ClienteVistaBarre(v), CSize(400 - kBarraVista, 300 - kBarraVista));
    }

    // Off: hidden, the whole window is client again, and the user can do nothing with them.
    v.MostraScrollBar(false);
    EXPECT_EQ(LeggiProfiloIntero("", "VisualizzaScrollBar", 1), 0);
    EXPECT_FALSE(v.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(ClienteVistaBarre(v), CSize(400, 300));
    EXPECT_EQ(v.RettangoloBuffer().Size(), CSize(400, 300));
    Dipingi(v);
    EXPECT_FALSE(v.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    const CPuntoXYZ prima = CentroVistaBarre(v);
    for (UINT codice : {SB_LINEUP, SB_PAGEDOWN, SB_THUMBPOSITION})
        EXPECT_FALSE(AzioneBarraScorrimento(v, SB_HORZ, codice, 1500));
    EXPECT_EQ(CentroVistaBarre(v).x, prima.x);
    // On again: both bars back, kept up to date by the paint.
    v.MostraScrollBar(true);
    EXPECT_EQ(v.GetStyle() & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
    EXPECT_EQ(ClienteVistaBarre(v), CSize(400 - kBarraVista, 300 - kBarraVista));
}

TEST(BarreVista, IlDisegnoLePosizionaSulCentroVisibile)
{
    VistaConBarre f;
    ASSERT_NE(f.v, nullptr);
    CVantrelView& v = *f.v;
    for (int barra : {SB_HORZ, SB_VERT}) {
        int minimo = -1, massimo = -1;
        v.GetScrollRange(barra, &minimo, &massimo);
        EXPECT_EQ(std::pair(minimo, massimo), std::pair(0, 2000));
        // The fit centres the drawing (the client's middle pixel is half a pixel off).
        EXPECT_NEAR(v.GetScrollPos(barra), 1000, kPixelBarreVista);
    }
    // The centre a quarter of the width to the right, an eighth of the height up (the top is 0).
    v.ScalaDaModificare()->TraslaMondo(-50, 12.5);
    Dipingi(v);
    EXPECT_NEAR(v.GetScrollPos(SB_HORZ), 1500, kPixelBarreVista);
    EXPECT_NEAR(v.GetScrollPos(SB_VERT), 750, kPixelBarreVista);
    // Beyond the drawing the bars stay at their ends.
    v.ScalaDaModificare()->TraslaMondo(-1000, -1000);
    Dipingi(v);
    EXPECT_EQ(v.GetScrollPos(SB_HORZ), 2000);
    EXPECT_EQ(v.GetScrollPos(SB_VERT), 2000);
}

TEST(BarreVista, LeAzioniDellUtenteSpostanoLaVista)
{
    VistaConBarre f;
    ASSERT_NE(f.v, nullptr);
    CVantrelView& v = *f.v;
    // Zoomed in, the half window is the step; the drawing is 200 x 100.
    v.ScalaDaModificare()->Zoom(4);
    Dipingi(v);
    const CScala& s = v.ScalaVista();
    const double mezzaLarghezza = s.Client().Width() / (2 * s.Scala());
    const double mezzaAltezza = s.Client().Height() / (2 * s.Scala());
    ASSERT_LT(mezzaLarghezza, 100);
    struct Caso
    {
        int barra;
        UINT codice;
        double dx, dy; // how far the world under the centre moves
    } casi[] = {
        {SB_HORZ, SB_LINEUP, -mezzaLarghezza / 10, 0},
        {SB_HORZ, SB_LINEDOWN, mezzaLarghezza / 10, 0},
        {SB_HORZ, SB_PAGEUP, -mezzaLarghezza, 0},
        {SB_HORZ, SB_PAGEDOWN, mezzaLarghezza, 0},
        // Up the vertical bar the drawing moves down: the centre goes up in the world.
        {SB_VERT, SB_LINEUP, 0, mezzaAltezza / 10},
        {SB_VERT, SB_PAGEDOWN, 0, -mezzaAltezza},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "barra " << c.barra << " codice " << c.codice);
        const CPuntoXYZ prima = CentroVistaBarre(v);
        ASSERT_TRUE(AzioneBarraScorrimento(v, c.barra, c.codice));
        EXPECT_NEAR(CentroVistaBarre(v).x - prima.x, c.dx, 1e-6);
        EXPECT_NEAR(CentroVistaBarre(v).y - prima.y, c.dy, 1e-6);
        Dipingi(v);
    }
    // Back to the middle; the thumb dragged from 1000 to 1500 moves a quarter of the drawing's
    // width, and the paint puts the thumb there, so letting it go moves nothing more.
    v.Autoscala(0);
    Dipingi(v);
    ASSERT_NEAR(v.GetScrollPos(SB_HORZ), 1000, kPixelBarreVista);
    const int partenza = v.GetScrollPos(SB_HORZ);
    const CPuntoXYZ prima = CentroVistaBarre(v);
    ASSERT_TRUE(AzioneBarraScorrimento(v, SB_HORZ, SB_THUMBTRACK, partenza + 500));
    EXPECT_NEAR(CentroVistaBarre(v).x - prima.x, 50, 1e-6);
    Dipingi(v);
    EXPECT_NEAR(v.GetScrollPos(SB_HORZ), partenza + 500, kPixelBarreVista);
    const CPuntoXYZ trascinato = CentroVistaBarre(v);
    ASSERT_TRUE(AzioneBarraScorrimento(v, SB_HORZ, SB_THUMBPOSITION, v.GetScrollPos(SB_HORZ)));
    EXPECT_NEAR(CentroVistaBarre(v).x, trascinato.x, 1e-6);
    Dipingi(v);
    EXPECT_EQ(v.GetScrollPos(SB_HORZ), partenza + 500);
}

// Right after the fit the window is taller than the drawing: a page is half the drawing's
// height (with its margin), not half the window's.
TEST(BarreVista, PaginaSuUnDisegnoPiuBassoDellaFinestra)
{
    VistaConBarre f;
    ASSERT_NE(f.v, nullptr);
    CVantrelView& v = *f.v;
    const CScala& s = v.ScalaVista();
    const double mezzaFinestra = s.Client().Height() / (2 * s.Scala());
    const double mezzoDisegno = s.FinestraMondo().Altezza() / 2;
    ASSERT_GT(mezzaFinestra, mezzoDisegno + 10);
    EXPECT_NEAR(mezzoDisegno, 55, 1e-9);
    const CPuntoXYZ prima = CentroVistaBarre(v);
    ASSERT_TRUE(AzioneBarraScorrimento(v, SB_VERT, SB_PAGEDOWN));
    EXPECT_NEAR(CentroVistaBarre(v).y - prima.y, -mezzoDisegno, 1e-6);
}
