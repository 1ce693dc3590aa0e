/*
 * Renders profiles into an in-memory bitmap and checks the result by reading pixels back. Each
 * test builds its own white 200 by 100 canvas, draws a square on it and counts pixels of one
 * colour. The pair of functions at the top creates and destroys the QGuiApplication for the test
 * program.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "geometry/CScala.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "tests/profiles_annida/SupportoProfili.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

struct Tela
{
    Tela()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 200, 100);
        vecchia = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    }
    // Puts the earlier bitmap back first, since members are destroyed in reverse order and bitmap
    // goes before dc.
    ~Tela() { dc.SelectObject(vecchia); }
    int Conta(COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (dc.GetPixel(x, y) == c) ++n;
        return n;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
};

TEST(DisegnoProfilo, AnteprimaAdattataEPuntoSottoIlCursore)
{
    Tela t;
    ProfiloPtr q = Quadrato(0, 0, 10, true);
    const COLORREF sfondo = RGB(0, 0, 255);
    q->DisegnaAnteprima(&t.dc, sfondo);
    EXPECT_EQ(t.dc.GetPixel(100, 50), sfondo) << "the inside of the square is background";
    // Fitted to the canvas, the square is at most 100 pixels a side, so the fill must cover over
    // half of 10000.
    EXPECT_GT(t.Conta(sfondo), 100 * 100 / 2);
    EXPECT_GT(200 * 100 - t.Conta(sfondo), 40) << "the outline is drawn";

    CPuntoXYZ centro;
    POINT p{100, 50};
    ASSERT_TRUE(q->PuntoAnteprima(&t.dc, p, centro));
    EXPECT_NEAR(centro.x, 5, 0.2);
    EXPECT_NEAR(centro.y, 5, 0.2);
}

TEST(DisegnoProfilo, AttributiTemporaneiRipristinati)
{
    Tela t;
    ProfiloPtr q = Quadrato(10, 10, 20, true);
    CScala scala(0, 100, 2);
    scala.ImpostaFinestra(CRect(0, 0, 200, 100), FALSE);
    q->GetAt(0)->evidenziato = true;
    const COLORREF rosso = RGB(255, 0, 0);
    q->DisegnaColoreSpessore(&t.dc, scala, rosso, 3);
    // Side 20 at scale 2 is 40 pixels, so a one-pixel outline has about 160; width 3 must exceed
    // that.
    EXPECT_GT(t.Conta(rosso), 4 * 40);
    q->Disegna(&t.dc, scala, false);
    for (INT_PTR i = 0; i < q->GetSize(); ++i) {
        EXPECT_EQ(q->GetAt(i)->colore, COLORREF(0));
        EXPECT_EQ(q->GetAt(i)->spessore, 1);
        EXPECT_EQ(q->GetAt(i)->evidenziato, i == 0);
    }
}

} // namespace
