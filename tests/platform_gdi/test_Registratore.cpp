#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/DCRegistratore.h"

TEST(Registratore, OgniPrimitivaConICoordinateDelDispositivoEGliAttributi)
{
    CDCRegistratore dc;
    CPen tratteggiata(PS_DASH, 1, RGB(255, 0, 0));
    dc.SelectObject(&tratteggiata);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 40);
    const POINT p[] = {{0, 0}, {10, 0}, {10, 10}};
    CBrush h(HS_DIAGCROSS, RGB(0, 0, 255));
    dc.SelectObject(&h);
    dc.Polygon(p, 3);
    dc.SetMapMode(MM_LOMETRIC);
    dc.Rectangle(0, 0, 254, -254);
    ASSERT_EQ(dc.Record().size(), 3u);
    const RecordDC& linea = dc.Record()[0];
    EXPECT_EQ(linea.tipo, TipoRecordDC::Linea);
    EXPECT_EQ(linea.punti, (std::vector<CPoint>{CPoint(1, 2), CPoint(30, 40)}));
    EXPECT_EQ(linea.StilePenna(), static_cast<int>(PS_DASH));
    EXPECT_EQ(linea.colorePenna, RGB(255, 0, 0));
    EXPECT_EQ(linea.rop2, R2_XORPEN);
    const RecordDC& poli = dc.Record()[1];
    EXPECT_EQ(poli.tipo, TipoRecordDC::Poligono);
    EXPECT_EQ(poli.punti.size(), 3u);
    EXPECT_EQ(poli.stilePennello, BS_HATCHED);
    EXPECT_EQ(poli.tratteggio, static_cast<ULONG_PTR>(HS_DIAGCROSS));
    EXPECT_EQ(dc.Record()[2].rettangolo, CRect(0, 0, 96, 96));
    EXPECT_EQ(dc.Conta(TipoRecordDC::Rettangolo), 1);
}

TEST(Registratore, TestoConCarattereAllineamentoEColori)
{
    CDCRegistratore dc;
    LOGFONT lf{};
    lf.lfHeight = -18;
    lf.lfEscapement = 900;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont f;
    f.CreateFontIndirect(&lf);
    dc.SelectObject(&f);
    dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(TRANSPARENT);
    dc.ImpostaStampa(true);
    EXPECT_TRUE(dc.IsPrinting());
    dc.TextOut(50, 60, CString("Quota \xe8"));
    ASSERT_EQ(dc.Conta(TipoRecordDC::Testo), 1);
    const RecordDC& t = *dc.DiTipo(TipoRecordDC::Testo)[0];
    EXPECT_EQ(t.testo, "Quota \xe8");
    EXPECT_EQ(t.punti[0], CPoint(50, 60));
    EXPECT_EQ(t.allineamento, TA_BASELINE | TA_CENTER);
    EXPECT_EQ(t.inclinazione, 900);
    EXPECT_EQ(t.altezzaFont, -18);
    EXPECT_EQ(t.faccia, "Arial");
    EXPECT_EQ(t.coloreTesto, RGB(1, 2, 3));
    EXPECT_EQ(t.modoSfondo, TRANSPARENT);
    EXPECT_TRUE(t.stampa);
    dc.SetPixel(3, 4, PALETTEINDEX(5));
    EXPECT_EQ(dc.Record().back().colore, PALETTEINDEX(5));
    dc.Svuota();
    EXPECT_TRUE(dc.Record().empty());
}

TEST(Registratore, PuoAncheDisegnareEFunzionaConLeChiamateSuHDC)
{
    CDCRegistratore dc(32, 32, true);
    HDC h = dc.GetSafeHdc();
    MoveToEx(h, 0, 5, nullptr);
    LineTo(h, 10, 5);
    SelectObject(h, GetStockObject(NULL_BRUSH));
    Ellipse(h, 2, 2, 20, 20);
    EXPECT_EQ(dc.Conta(TipoRecordDC::Linea), 1);
    EXPECT_EQ(dc.DiTipo(TipoRecordDC::Ellisse)[0]->stilePennello, BS_NULL);
    ASSERT_NE(dc.Immagine(), nullptr);
    EXPECT_EQ(dc.GetPixel(4, 5), RGB(0, 0, 0));
}
