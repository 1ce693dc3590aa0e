// The sample of a style in its 70 × 70 window: a red cross for a style that cannot fill,
// otherwise the hatched square.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "Campiture.h"
#include "platform/gdi/CDC.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

constexpr COLORREF FONDO = RGB(0x12, 0x34, 0x56);

struct Tela
{
    QImage immagine{70, 70, QImage::Format_RGB32};
    CDC dc;
    Tela()
    {
        immagine.fill(qRgb(0x12, 0x34, 0x56));
        dc.CreaSuImmagine(&immagine);
    }
    ~Tela() { dc.DeleteDC(); }
    int Conta(COLORREF c, int margine) const
    {
        int n = 0;
        for (int y = margine; y < 70 - margine; ++y)
            for (int x = margine; x < 70 - margine; ++x) n += dc.GetPixel(x, y) == c ? 1 : 0;
        return n;
    }
};

TEST(AnteprimaCampitura, CroceRossaPerUnoStileIncompleto)
{
    CStileCampitura s;
    s.origineX = STILE_CAMPITURA_REALE_NON_IMPOSTATO;
    Tela t;
    s.DisegnaAnteprima(&t.dc, CRect(0, 0, 70, 70));
    EXPECT_EQ(t.dc.GetPixel(35, 35), RGB(255, 0, 0));
    EXPECT_EQ(t.dc.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(t.dc.GetPixel(59, 10), RGB(255, 0, 0));
    EXPECT_EQ(t.dc.GetPixel(35, 10), FONDO);
    // Nothing in the 6-pixel margin but the pen's own width at the cross ends.
    EXPECT_EQ(t.Conta(RGB(255, 0, 0), 0), t.Conta(RGB(255, 0, 0), 4));
}

TEST(AnteprimaCampitura, QuadratoTratteggiato)
{
    CStileCampitura s;
    s.colore1 = RGB(0, 255, 0);
    Tela t;
    s.DisegnaAnteprima(&t.dc, CRect(0, 0, 70, 70));
    EXPECT_EQ(t.Conta(RGB(255, 0, 0), 0), 0);
    EXPECT_GT(t.Conta(RGB(0, 255, 0), 0), 20);
}

} // namespace
