// Drawing of solid and line fills into a memory device context.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "Supporto.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

struct Tela
{
    // World origin at the bottom left, 2 pixels per unit (or as given), on a white 400 × 300 bitmap.
    CScala scala{0, 300, 2};
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
    explicit Tela(double zoom = 2) : scala(0, 300, zoom)
    {
        scala.ImpostaFinestra(CRect(0, 0, 400, 300), FALSE);
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 400, 300);
        vecchia = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 400, 300, RGB(255, 255, 255));
    }
    ~Tela() { dc.SelectObject(vecchia); }
    COLORREF Pixel(double x, double y)
    {
        int dx = 0, dy = 0;
        scala.MondoASchermoIntero(x, y, &dx, &dy);
        return dc.GetPixel(dx, dy);
    }
};

} // namespace

TEST(DisegnoCampitura, PienoConForoELineeNonNellaAnteprima)
{
    {
        Tela t;
        auto* h = new CCampitura;
        std::unique_ptr<CCampitura> tieni(h);
        h->contorni.Add(Quadrato(10, 10, 100));
        h->contorni.Add(Quadrato(40, 40, 40));
        h->stileCampitura.tipoCampitura = CAMPITURA_PIENA;
        h->AnnidaProfili();
        ASSERT_TRUE(h->Calcola());
        h->ImpostaColore(RGB(0, 0, 255));
        h->Disegna(&t.dc, t.scala);
        EXPECT_EQ(t.Pixel(25, 25), RGB(0, 0, 255));
        EXPECT_EQ(t.Pixel(60, 60), RGB(255, 255, 255)); // the hole stays empty
        EXPECT_EQ(t.Pixel(150, 60), RGB(255, 255, 255));
    }
    {
        std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(10, 10, 100)}, 0, 10, 0, 0));
        h->ImpostaColore(RGB(255, 0, 0));
        {
            Tela t;
            AnteprimaFileInCorso = 1;
            h->Disegna(&t.dc, t.scala);
            AnteprimaFileInCorso = 0;
            EXPECT_EQ(t.Pixel(50, 50), RGB(255, 255, 255));
        }
        Tela t;
        h->Disegna(&t.dc, t.scala);
        EXPECT_EQ(t.Pixel(50, 50), RGB(255, 0, 0));
        EXPECT_EQ(t.Pixel(50, 55), RGB(255, 255, 255));
    }
}

// Small round holes (whole circles or two arcs) and discs of a solid fill keep their shape: a hole of radius 0.8 stays empty,
// a disc of that radius is painted, whatever chord length the larger circles use.
TEST(DisegnoCampitura, PienoConForiETondiPiccoli)
{
    const double raggi[] = {0.5, 0.8, 1.2, 1.6, 2.5};
    Tela t(20); // 20 × 15 units
    auto* h = new CCampitura;
    std::unique_ptr<CCampitura> tieni(h);
    h->contorni.Add(Quadrato(0.5, 0.5, 19));
    for (int i = 0; i < 5; ++i) h->contorni.Add(Cerchio(2 + 4 * i, 10, raggi[i]));
    // The same holes in two half turns, as splitting at crossings leaves them.
    for (int i = 0; i < 5; ++i) {
        auto* p = new CProfilo;
        p->Add(new CArco(2 + 4 * i, 4, 0, raggi[i], 0, PI_GRECO));
        p->Add(new CArco(2 + 4 * i, 4, 0, raggi[i], PI_GRECO, 0));
        p->Ricalcola(0.0002);
        h->contorni.Add(p);
    }
    h->stileCampitura.tipoCampitura = CAMPITURA_PIENA;
    h->AnnidaProfili();
    ASSERT_TRUE(h->Calcola());
    h->ImpostaColore(RGB(0, 0, 255));
    h->Disegna(&t.dc, t.scala);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(raggi[i]);
        EXPECT_EQ(t.Pixel(2 + 4 * i, 10), RGB(255, 255, 255));                   // the hole's centre
        EXPECT_EQ(t.Pixel(2 + 4 * i, 10 + raggi[i] * 0.6), RGB(255, 255, 255));  // near its edge
        EXPECT_EQ(t.Pixel(2 + 4 * i, 10 + raggi[i] + 0.3), RGB(0, 0, 255));      // just outside it
        EXPECT_EQ(t.Pixel(2 + 4 * i, 4), RGB(255, 255, 255));
        EXPECT_EQ(t.Pixel(2 + 4 * i, 4 - raggi[i] * 0.6), RGB(255, 255, 255));
        EXPECT_EQ(t.Pixel(2 + 4 * i, 4 - raggi[i] - 0.3), RGB(0, 0, 255));
    }
    // A small disc alone is painted.
    Tela u(20);
    std::unique_ptr<CCampitura> disco(new CCampitura);
    disco->contorni.Add(Cerchio(5, 5, 0.8));
    disco->stileCampitura.tipoCampitura = CAMPITURA_PIENA;
    disco->AnnidaProfili();
    ASSERT_TRUE(disco->Calcola());
    disco->ImpostaColore(RGB(0, 0, 255));
    disco->Disegna(&u.dc, u.scala);
    EXPECT_EQ(u.Pixel(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(u.Pixel(5.5, 5), RGB(0, 0, 255));
    EXPECT_EQ(u.Pixel(5, 6.2), RGB(255, 255, 255));
}
