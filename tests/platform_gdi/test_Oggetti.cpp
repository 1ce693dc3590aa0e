#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Tela.h"
#include "support/SuperficieDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CRgn.h"

TEST(Selezione, SelectObjectRestituisceIlPrecedenteERipristina)
{
    Tela t;
    HDC h = t.dc.GetSafeHdc();
    const HGDIOBJ nera = GetStockObject(BLACK_PEN);
    EXPECT_EQ(GetCurrentObject(h, OBJ_PEN), nera);
    HPEN a = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HPEN b = CreatePen(PS_DOT, 1, RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(h, a), nera);
    EXPECT_EQ(SelectObject(h, b), a);
    EXPECT_EQ(GetCurrentObject(h, OBJ_PEN), b);
    EXPECT_EQ(SelectObject(h, a), b);
    EXPECT_EQ(SelectObject(h, nera), a);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(SelectObject(h, a), nullptr); // a deleted handle is unknown

    CBrush rosso(RGB(255, 0, 0));
    CBrush* vecchio = t.dc.SelectObject(&rosso);
    ASSERT_NE(vecchio, nullptr);
    EXPECT_EQ(vecchio->m_hObject, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(t.dc.GetCurrentBrush()->m_hObject, rosso.m_hObject);
    EXPECT_EQ(t.dc.SelectObject(vecchio)->m_hObject, rosso.m_hObject);
}

TEST(Selezione, UnaPennaEliminataMentreESelezionataNonRompeIlDisegno)
{
    Tela t;
    {
        CPen p(PS_SOLID, 1, RGB(0, 0, 255));
        t.dc.SelectObject(&p);
    } // deleted while selected
    t.dc.MoveTo(0, 0);
    t.dc.LineTo(10, 0);
    EXPECT_EQ(t.dc.GetPixel(5, 0), RGB(0, 0, 255));
    t.dc.SelectStockObject(BLACK_PEN);
}

TEST(Selezione, UnaBitmapStaInUnSoloDCAllaVolta)
{
    Tela t;
    CDC altro;
    altro.CreateCompatibleDC(&t.dc);
    EXPECT_EQ(altro.SelectObject(&t.bitmap), nullptr);
    t.dc.SelectObject(t.vecchia);
    EXPECT_NE(altro.SelectObject(&t.bitmap), nullptr);
    altro.DeleteDC();
    t.vecchia = t.dc.SelectObject(&t.bitmap);
    EXPECT_NE(t.vecchia, nullptr);
}

// Handles are reused as objects come and go (a pen per entity drawn): a deleted handle must
// stay unknown after its place went to another object.
TEST(Selezione, UnHandleEliminatoNonTrovaLOggettoCheNePrendeIlPosto)
{
    HPEN vecchia = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    ASSERT_NE(vecchia, nullptr);
    ASSERT_TRUE(DeleteObject(vecchia));
    for (int i = 0; i < 1000; ++i) {
        HPEN nuova = CreatePen(PS_DASH, 1, RGB(4, 5, 6));
        ASSERT_NE(nuova, nullptr);
        EXPECT_NE(nuova, vecchia);
        EXPECT_EQ(GetObjectType(vecchia), 0u);
        EXPECT_FALSE(DeleteObject(vecchia));
        EXPECT_EQ(GetObjectType(nuova), static_cast<DWORD>(OBJ_PEN));
        LOGPEN lp{};
        ASSERT_EQ(GetObject(nuova, sizeof lp, &lp), static_cast<int>(sizeof lp));
        EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
        ASSERT_TRUE(DeleteObject(nuova));
    }
}

TEST(GetObject, RilegeLaPennaGeometricaCorrente)
{
    Tela t;
    LOGBRUSH lb{BS_SOLID, RGB(200, 0, 0), 0};
    const DWORD stile[] = {30, 15, 5};
    CPen p(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 5, &lb, 3, stile);
    t.dc.SelectObject(&p);
    HGDIOBJ corrente = GetCurrentObject(t.dc, OBJ_PEN);
    EXPECT_EQ(GetObjectType(corrente), OBJ_EXTPEN);
    std::vector<DWORD> buffer(16);
    auto* e = reinterpret_cast<EXTLOGPEN*>(buffer.data());
    const int n = GetObject(corrente, static_cast<int>(buffer.size() * sizeof(DWORD)), e);
    EXPECT_EQ(n, static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + 3 * sizeof(DWORD)));
    EXPECT_EQ(e->elpPenStyle, PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER);
    EXPECT_EQ(e->elpWidth, 5u);
    EXPECT_EQ(e->elpColor, RGB(200, 0, 0));
    ASSERT_EQ(e->elpNumEntries, 3u);
    EXPECT_EQ(e->elpStyleEntry[2], 5u);
    // A buffer of one EXTLOGPEN gets the fixed part and the entries that fit.
    EXTLOGPEN corto{};
    EXPECT_EQ(GetObject(corrente, sizeof corto, &corto), static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD)));
    EXPECT_EQ(corto.elpWidth, 5u);

    CPen c(PS_DASH, 1, RGB(0, 0, 255));
    LOGPEN lp{};
    EXPECT_EQ(c.GetLogPen(&lp), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnStyle, PS_DASH);
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 255));
}

TEST(GetObject, PennelliFontEBitmap)
{
    CBrush h(HS_DIAGCROSS, RGB(1, 2, 3));
    LOGBRUSH lb{};
    ASSERT_EQ(h.GetLogBrush(&lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfEscapement = 900;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont f;
    f.CreateFontIndirect(&lf);
    LOGFONT letto{};
    ASSERT_EQ(f.GetLogFont(&letto), static_cast<int>(sizeof letto));
    EXPECT_EQ(std::memcmp(&lf, &letto, sizeof lf), 0);
    CBitmap b;
    b.CreateBitmap(17, 3, 1, 1, nullptr);
    BITMAP bm{};
    ASSERT_EQ(b.GetBitmap(&bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 17);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 4);
    EXPECT_EQ(CreateHatchBrush(9, 0), nullptr);
    EXPECT_EQ(CreatePen(PS_USERSTYLE, 1, 0), nullptr);
}

TEST(Stock, OggettiDiSistemaNonSiEliminano)
{
    HGDIOBJ b = GetStockObject(GRAY_BRUSH);
    EXPECT_TRUE(DeleteObject(b));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(b, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    HBRUSH s = GetSysColorBrush(COLOR_WINDOW);
    DeleteObject(s);
    ASSERT_EQ(GetObject(s, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_WINDOW));
}

TEST(Palette, GliIndiciPrendonoDallaPaletteSelezionata)
{
    Tela t(4, 4);
    t.dc.SetPixel(0, 0, PALETTEINDEX(12));
    EXPECT_EQ(t.dc.GetPixel(0, 0), RGB(0, 0, 255));
    std::vector<BYTE> memoria(sizeof(LOGPALETTE) + 15 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(memoria.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 16;
    for (int i = 0; i < 16; ++i) lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i * 10), 7, 9, 0};
    CPalette pal;
    ASSERT_TRUE(pal.CreatePalette(lp));
    CPalette* vecchia = t.dc.SelectPalette(&pal, FALSE);
    EXPECT_EQ(t.dc.RealizePalette(), 16u);
    t.dc.SetPixel(1, 1, PALETTEINDEX(12));
    EXPECT_EQ(t.dc.GetPixel(1, 1), RGB(120, 7, 9));
    // Beyond the palette: the VGA colour of the index.
    t.dc.SetPixel(2, 2, PALETTEINDEX(17));
    EXPECT_EQ(t.dc.GetPixel(2, 2), RGB(128, 0, 0));
    EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(118, 7, 9)), 12u);
    t.dc.SelectPalette(vecchia, FALSE);
}

// A pen of a palette index follows the selected palette's entries when they change in place, on the
// one-pixel pass as under a clip region; plain colours keep theirs.
TEST(Palette, LaPennaDiUnIndiceSegueLaVoceCambiata)
{
    std::vector<BYTE> memoria(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(memoria.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 4;
    for (int i = 0; i < 4; ++i) lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(50 * i), 20, 30, 0};
    std::vector<QRgb> righe[2];
    for (int conRegione = 0; conRegione < 2; ++conRegione) {
        Tela t(12, 6);
        CPalette pal;
        ASSERT_TRUE(pal.CreatePalette(lp));
        CPalette* vecchia = t.dc.SelectPalette(&pal, FALSE);
        CRgn tutto;
        tutto.CreateRectRgn(0, 0, 12, 6);
        if (conRegione) t.dc.SelectClipRgn(&tutto);
        CPen indice(PS_SOLID, 1, PALETTEINDEX(2)), piena(PS_SOLID, 1, RGB(9, 8, 7));
        CPen* prima = t.dc.SelectObject(&indice);
        t.dc.MoveTo(0, 1);
        t.dc.LineTo(12, 1);
        const PALETTEENTRY nuova{200, 100, 0, 0};
        ASSERT_EQ(pal.SetPaletteEntries(2, 1, &nuova), 1u);
        t.dc.MoveTo(0, 3);
        t.dc.LineTo(12, 3);
        const POINT spezzata[] = {{0, 4}, {5, 4}, {11, 4}};
        t.dc.Polyline(spezzata, 3);
        t.dc.SelectObject(&piena);
        t.dc.MoveTo(0, 5);
        t.dc.LineTo(12, 5);
        t.dc.SelectObject(prima);
        t.dc.SelectPalette(vecchia, FALSE);
        for (int y : {1, 3, 4, 5}) righe[conRegione].push_back(t.Immagine().pixel(6, y) & 0xFFFFFFu);
    }
    EXPECT_EQ(righe[0], righe[1]);
    EXPECT_EQ(righe[0], (std::vector<QRgb>{0x64141Eu, 0xC86400u, 0xC86400u, 0x090807u}));
}

TEST(Regioni, RiempimentoAlternatoOAvvoltoECombinazioni)
{
    // A five-pointed star: its centre is inside for WINDING, outside for ALTERNATE.
    const POINT stella[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    CRgn alterna, avvolta;
    alterna.CreatePolygonRgn(stella, 5, ALTERNATE);
    avvolta.CreatePolygonRgn(stella, 5, WINDING);
    EXPECT_FALSE(alterna.PtInRegion(50, 50));
    EXPECT_TRUE(avvolta.PtInRegion(50, 50));
    EXPECT_TRUE(alterna.PtInRegion(50, 10));

    CRgn a, b, r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 20, 20);
    r.CreateRectRgn(0, 0, 0, 0);
    struct Caso { int modo; CRect box; int tipo; };
    const Caso casi[] = {
        {RGN_AND, CRect(5, 5, 10, 10), SIMPLEREGION},
        {RGN_OR, CRect(0, 0, 20, 20), COMPLEXREGION},
        {RGN_XOR, CRect(0, 0, 20, 20), COMPLEXREGION},
        {RGN_DIFF, CRect(0, 0, 10, 10), COMPLEXREGION},
        {RGN_COPY, CRect(0, 0, 10, 10), SIMPLEREGION},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(r.CombineRgn(&a, &b, c.modo), c.tipo) << c.modo;
        CRect box;
        EXPECT_EQ(r.GetRgnBox(&box), c.tipo);
        EXPECT_EQ(box, c.box) << c.modo;
    }
    r.CombineRgn(&a, &b, RGN_XOR);
    EXPECT_FALSE(r.PtInRegion(7, 7));
    EXPECT_TRUE(r.PtInRegion(2, 2));
    EXPECT_TRUE(r.PtInRegion(15, 15));
    EXPECT_FALSE(r.PtInRegion(20, 20));
}

TEST(Bitmap, SezioneDibAOttoBitDalBassoConTavolozza)
{
    std::vector<BYTE> memoria(DimensioneBitmapInfo(256));
    auto* bi = reinterpret_cast<BITMAPINFO*>(memoria.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 10, 5, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    for (int i = 0; i < 256; ++i) bi->bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    void* bits = nullptr;
    CBitmap dib;
    ASSERT_TRUE(dib.Attach(CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0)));
    ASSERT_NE(bits, nullptr);
    auto* b = static_cast<BYTE*>(bits);
    std::memset(b, 200, 12 * 5); // rows padded to 12 bytes
    b[0] = 10;                   // first row in memory is the bottom row
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* vecchia = dc.SelectObject(&dib);
    EXPECT_EQ(dc.GetPixel(0, 4), RGB(10, 10, 10));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(200, 200, 200));
    // Drawing maps colours to the nearest palette index.
    CPen p(PS_SOLID, 1, RGB(51, 49, 50));
    dc.SelectObject(&p);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    EXPECT_EQ(b[4 * 12 + 3], 50);
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 2);
    dc.LineTo(10, 2);
    EXPECT_EQ(b[2 * 12 + 5], 55);
    CBrush nero(RGB(0, 0, 0));
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(&nero);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(0, 3, 5, 5); // fills rows 3 (one pixel less without a pen)
    EXPECT_EQ(b[1 * 12 + 0], 0);
    EXPECT_EQ(b[1 * 12 + 4], 200);
    BITMAP bm{};
    dib.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBits, bits);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    dc.SelectObject(vecchia);
}

// Solid lines on 32-bit DIB sections, as the file pictures are drawn: blue, green, red, zero,
// in rows bottom-up or top-down as the header says, clipped to the section.
TEST(Bitmap, LineeSuSezioniDibATrentadueBit)
{
    for (const LONG altezza : {5L, -5L}) {
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 6, altezza, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        CBitmap dib;
        ASSERT_TRUE(dib.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0)));
        auto* b = static_cast<BYTE*>(bits);
        std::memset(b, 0xEE, 6 * 4 * 5);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* vecchia = dc.SelectObject(&dib);
        CPen p(PS_SOLID, 1, RGB(10, 20, 30));
        CPen* vecchiaPenna = dc.SelectObject(&p);
        dc.MoveTo(-3, 1);
        dc.LineTo(40, 1); // beyond both sides
        const int riga = altezza > 0 ? 5 - 1 - 1 : 1;
        for (int x = 0; x < 6; ++x) {
            const BYTE* px = b + (riga * 6 + x) * 4;
            EXPECT_EQ(px[0], 30);
            EXPECT_EQ(px[1], 20);
            EXPECT_EQ(px[2], 10);
            EXPECT_EQ(px[3], 0);
        }
        EXPECT_EQ(dc.GetPixel(2, 1), RGB(10, 20, 30));
        EXPECT_EQ(dc.GetPixel(2, 2), RGB(0xEE, 0xEE, 0xEE));
        dc.SelectObject(vecchiaPenna);
        dc.SelectObject(vecchia);
    }
}

TEST(Bitmap, GetDIBitsESetDIBitsFannoIlGiroCompleto)
{
    Tela t(7, 3);
    t.Sfondo();
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 7, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<BYTE> righe(24 * 3, 0xEE);
    EXPECT_EQ(GetDIBits(t.dc, t.bitmap, 0, 3, righe.data(), &bi, DIB_RGB_COLORS), 3);
    // Bottom row first, blue green red.
    const COLORREF basso = t.dc.GetPixel(2, 2);
    EXPECT_EQ(RGB(righe[8], righe[7], righe[6]), basso);
    EXPECT_EQ(righe[21], 0); // padding
    Tela copia(7, 3);
    EXPECT_EQ(SetDIBits(copia.dc, copia.bitmap, 0, 3, righe.data(), &bi, DIB_RGB_COLORS), 3);
    EXPECT_EQ(copia.Immagine(), t.Immagine());
    std::vector<BYTE> ancora(24 * 3, 0xEE);
    GetDIBits(copia.dc, copia.bitmap, 0, 3, ancora.data(), &bi, DIB_RGB_COLORS);
    EXPECT_EQ(ancora, righe);
    // A header we do not accept is refused, not read.
    BITMAPINFO cattivo = bi;
    cattivo.bmiHeader.biWidth = -4;
    EXPECT_EQ(SetDIBits(copia.dc, copia.bitmap, 0, 3, righe.data(), &cattivo, DIB_RGB_COLORS), 0);
    cattivo.bmiHeader = bi.bmiHeader;
    cattivo.bmiHeader.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(nullptr, &cattivo, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(Pennelli, TratteggioEMotivo)
{
    Tela t(16, 16);
    CBrush h(HS_CROSS, RGB(0, 0, 0));
    RECT r{0, 0, 16, 16};
    t.dc.SetBkMode(TRANSPARENT);
    t.dc.FillRect(&r, &h);
    const int neri = 16 * 16 - [&] { int n = 0; for (int y = 0; y < 16; ++y) for (int x = 0; x < 16; ++x) n += t.Bianco(x, y); return n; }();
    EXPECT_EQ(neri, 2 * 2 * 8 + 2 * 2 * 8 - 4);

    // A monochrome pattern paints its black pixels with the text colour and white with the background.
    const WORD motivo[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    CBitmap m;
    m.CreateBitmap(8, 8, 1, 1, motivo);
    CBrush pm(&m);
    Tela u(8, 8);
    u.dc.SetTextColor(RGB(255, 0, 0));
    u.dc.SetBkColor(RGB(0, 0, 255));
    RECT q{0, 0, 8, 8};
    u.dc.FillRect(&q, &pm);
    EXPECT_EQ(u.dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(u.dc.GetPixel(1, 0), RGB(0, 0, 255));
}

// Handles selected a moment ago are found again quickly; once deleted, selecting them fails.
TEST(Selezione, UnHandleAppenaUsatoEPoiEliminatoNonSiSelezionaPiu)
{
    Tela t(8, 8);
    HDC dc = t.dc.GetSafeHdc();
    for (int i = 0; i < 50; ++i) {
        HPEN penna = CreatePen(PS_SOLID, 1, RGB(i, 2, 3));
        HFONT font = CreateFont(-12 - i, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        for (int k = 0; k < 3; ++k) {
            HGDIOBJ p = SelectObject(dc, penna);
            HGDIOBJ f = SelectObject(dc, font);
            ASSERT_NE(p, nullptr);
            ASSERT_NE(f, nullptr);
            SelectObject(dc, p);
            SelectObject(dc, f);
        }
        ASSERT_TRUE(DeleteObject(penna));
        ASSERT_TRUE(DeleteObject(font));
        EXPECT_EQ(SelectObject(dc, penna), nullptr);
        EXPECT_EQ(SelectObject(dc, font), nullptr);
    }
    // Deleted while the DC still holds it: the object lives on there, its handle is gone.
    HPEN penna = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    HGDIOBJ prima = SelectObject(dc, penna);
    ASSERT_NE(SelectObject(dc, prima), nullptr);
    ASSERT_NE(SelectObject(dc, penna), nullptr);
    ASSERT_TRUE(DeleteObject(penna));
    EXPECT_EQ(SelectObject(dc, penna), nullptr);
    SelectObject(dc, prima);
}

// A pen or font put back after an entity drew is swapped in without a lookup: the swap must
// still refuse one deleted meanwhile, give the right previous object and draw with the one selected.
TEST(Selezione, LoScambioRifiutaUnaPennaOUnFontEliminati)
{
    Tela t(8, 8);
    HDC dc = t.dc.GetSafeHdc();
    struct Tipo
    {
        const char* nome;
        UINT oggetto;
        HGDIOBJ stock;
        HGDIOBJ (*crea)(int);
    };
    const Tipo tipi[] = {
        {"penne", OBJ_PEN, GetStockObject(BLACK_PEN), [](int i) -> HGDIOBJ { return CreatePen(PS_SOLID, 1, RGB(i, 2, 3)); }},
        {"font", OBJ_FONT, GetCurrentObject(dc, OBJ_FONT),
         [](int i) -> HGDIOBJ { return CreateFont(-10 - i, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"); }},
    };
    struct Caso
    {
        const char* nome;
        bool eliminaMentreSelezionata;
    };
    for (const Tipo& tipo : tipi) {
        const HGDIOBJ nera = tipo.stock;
        ASSERT_EQ(GetCurrentObject(dc, tipo.oggetto), nera);
        for (const Caso& caso : {Caso{"eliminata fuori dal DC", false}, Caso{"eliminata mentre selezionata", true}}) {
            SCOPED_TRACE(std::string(tipo.nome) + ": " + caso.nome);
            HGDIOBJ p = tipo.crea(1);
            HGDIOBJ q = tipo.crea(4);
            ASSERT_EQ(SelectObject(dc, p), nera);
            ASSERT_EQ(SelectObject(dc, nera), p); // swapped back
            ASSERT_EQ(SelectObject(dc, p), nera); // and in again
            if (caso.eliminaMentreSelezionata) {
                ASSERT_TRUE(DeleteObject(p));
            }
            ASSERT_EQ(SelectObject(dc, q), p);
            if (!caso.eliminaMentreSelezionata) {
                ASSERT_TRUE(DeleteObject(p));
            }
            EXPECT_EQ(SelectObject(dc, p), nullptr);
            EXPECT_EQ(GetCurrentObject(dc, tipo.oggetto), q);
            EXPECT_EQ(SelectObject(dc, nera), q);
            EXPECT_EQ(SelectObject(dc, q), nera);
            EXPECT_EQ(SelectObject(dc, nera), q);
            ASSERT_TRUE(DeleteObject(q));
            EXPECT_EQ(SelectObject(dc, q), nullptr);
            EXPECT_EQ(GetCurrentObject(dc, tipo.oggetto), nera);
        }
    }
}

// Labels written with kept fonts swapped in and out, and with fonts deleted and made again
// (a new font may take a deleted one's handle), equal labels written with a new font each.
TEST(Selezione, FontScambiatiScrivonoComeFontNuovi)
{
    Tela scambiati(160, 120), nuovi(160, 120);
    auto crea = [](int k) {
        return CreateFont(k % 2 ? -9 : -14, 0, 0, 0, k % 3 ? FW_NORMAL : FW_BOLD, k % 2, 0, 0, 0, 0, 0, 0, 0,
                          k % 3 ? "Arial" : "Times New Roman");
    };
    struct Scritta
    {
        LOGFONT lf;
        int x, y;
        std::string testo;
    };
    std::vector<Scritta> scritte;
    auto logico = [](HGDIOBJ f) {
        LOGFONT lf{};
        EXPECT_EQ(GetObject(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
        return lf;
    };
    HGDIOBJ tenuti[3] = {crea(0), crea(1), crea(2)};
    for (int i = 0; i < 60; ++i) {
        const int k = (i * 7) % 3;
        const std::string testo = "P" + std::to_string(i % 4);
        const int x = (i % 6) * 26, y = (i / 6) * 12;
        if (i % 10 == 9) {
            // One kept font deleted and made again, possibly under the same handle.
            ASSERT_TRUE(DeleteObject(tenuti[(i / 10) % 3]));
            tenuti[(i / 10) % 3] = crea((i / 10) % 3 + 1);
        }
        for (int volta = 0; volta < 2; ++volta) { // twice: the second selection is a swap
            HGDIOBJ prima = SelectObject(scambiati.dc.GetSafeHdc(), tenuti[k]);
            scambiati.dc.TextOut(x, y, testo.c_str(), static_cast<int>(testo.size()));
            SelectObject(scambiati.dc.GetSafeHdc(), prima);
            scambiati.dc.TextOut(x + 12, y + 4, "Wg", 2); // in the font put back
            if (volta == 0) {
                scritte.push_back({logico(tenuti[k]), x, y, testo});
                scritte.push_back({logico(prima), x + 12, y + 4, "Wg"});
            }
        }
    }
    for (HGDIOBJ f : tenuti) DeleteObject(f);
    // Each label in a font just made: the text follows a full selection, never a swap.
    for (const Scritta& s : scritte) {
        CFont nuovo;
        nuovo.CreateFontIndirect(&s.lf);
        CFont* vecchio = nuovi.dc.SelectObject(&nuovo);
        nuovi.dc.TextOut(s.x, s.y, s.testo.c_str(), static_cast<int>(s.testo.size()));
        nuovi.dc.SelectObject(vecchio);
    }
    EXPECT_EQ(scambiati.Immagine(), nuovi.Immagine());
    EXPECT_GT(scambiati.ContaNonBianchi(), 600);
}

// Rows drawn with two kept pens swapped in and out equal rows drawn with a new pen each.
TEST(Selezione, PenneScambiateDisegnanoComePenneNuove)
{
    Tela scambiate(64, 40), nuove(64, 40);
    CPen punti(PS_DOT, 1, RGB(0, 0, 255)), piena(PS_SOLID, 1, RGB(255, 0, 0));
    for (int y = 0; y < 40; ++y) {
        CPen* kept = y % 3 ? &punti : &piena;
        CPen* prima = scambiate.dc.SelectObject(kept);
        scambiate.dc.MoveTo(y % 5, y);
        scambiate.dc.LineTo(60, y);
        scambiate.dc.SelectObject(prima);

        CPen nuova(y % 3 ? PS_DOT : PS_SOLID, 1, y % 3 ? RGB(0, 0, 255) : RGB(255, 0, 0));
        prima = nuove.dc.SelectObject(&nuova);
        nuove.dc.MoveTo(y % 5, y);
        nuove.dc.LineTo(60, y);
        nuove.dc.SelectObject(prima);
    }
    EXPECT_EQ(scambiate.Immagine(), nuove.Immagine());
    EXPECT_GT(scambiate.ContaNonBianchi(), 40 * 20);
}

// Lines and polylines on 32-bit DIB sections take the one-pass walk; under a clip region (the
// whole picture) they go pixel by pixel through Bitmap::Scrivi. Both leave the same bytes.
TEST(Bitmap, LineeSuDibATrentadueBitComeConRegione)
{
    constexpr int L = 37, A = 23;
    for (const LONG altezza : {LONG(A), -LONG(A)}) {
        SCOPED_TRACE(altezza);
        std::vector<BYTE> risultati[2];
        for (int conRegione = 0; conRegione < 2; ++conRegione) {
            BITMAPINFO bi{};
            bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), L, altezza, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            CBitmap dib;
            ASSERT_TRUE(dib.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0)));
            std::memset(bits, 0x5A, L * A * 4);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap* vecchia = dc.SelectObject(&dib);
            CRgn regione;
            regione.CreateRectRgn(0, 0, L, A);
            if (conRegione) dc.SelectClipRgn(&regione);
            CPen p(PS_SOLID, 1, RGB(10, 200, 30));
            CPen* vecchiaPenna = dc.SelectObject(&p);
            unsigned seme = 12345;
            auto caso = [&seme](int n) {
                seme = seme * 1103515245u + 12345u;
                return static_cast<int>((seme >> 8) % static_cast<unsigned>(n)) - n / 4;
            };
            for (int i = 0; i < 200; ++i) {
                dc.MoveTo(caso(2 * L), caso(2 * A));
                dc.LineTo(caso(2 * L), caso(2 * A));
                const POINT punti[] = {{caso(2 * L), caso(2 * A)}, {caso(2 * L), caso(2 * A)}, {caso(2 * L), caso(2 * A)}};
                dc.Polyline(punti, 3);
            }
            dc.SelectObject(vecchiaPenna);
            dc.SelectObject(vecchia);
            const auto* b = static_cast<const BYTE*>(bits);
            risultati[conRegione].assign(b, b + L * A * 4);
        }
        EXPECT_EQ(risultati[0], risultati[1]);
        EXPECT_NE(std::count(risultati[0].begin(), risultati[0].end(), BYTE(200)), 0);
    }
}

// Pixels stored straight into a 32-bit picture or DIB section (plain colours, no clip) leave the
// bytes, answers and drawn part of the general path (here under a clip region of the whole picture),
// on and off the picture, for plain, palette-index and palette-relative colours.
TEST(Bitmap, PixelDirettiComeConRegione)
{
    constexpr int L = 29, A = 17;
    for (int superficie = 0; superficie < 3; ++superficie) {
        SCOPED_TRACE(superficie);
        std::vector<BYTE> byte[2];
        std::vector<COLORREF> risposte[2];
        for (int conRegione = 0; conRegione < 2; ++conRegione) {
            SuperficieDC sup;
            ASSERT_TRUE(sup.Crea(superficie, L, A, QImage::Format_ARGB32, 0x80112233u, 0x5A));
            CDC& dc = sup.dc;
            CRgn regione;
            regione.CreateRectRgn(0, 0, L, A);
            if (conRegione) dc.SelectClipRgn(&regione);
            unsigned seme = 777;
            auto caso = [&seme](int n) {
                seme = seme * 1103515245u + 12345u;
                return static_cast<int>((seme >> 8) % static_cast<unsigned>(n));
            };
            for (int i = 0; i < 400; ++i) {
                COLORREF colore = RGB(caso(256), caso(256), caso(256));
                if (i % 5 == 1) colore = PALETTEINDEX(caso(20));
                if (i % 5 == 2) colore |= 0x02000000;
                risposte[conRegione].push_back(dc.SetPixel(caso(L + 6) - 3, caso(A + 6) - 3, colore));
            }
            byte[conRegione] = sup.Byte();
        }
        EXPECT_EQ(byte[0], byte[1]);
        EXPECT_EQ(risposte[0], risposte[1]);
        EXPECT_NE(std::count(risposte[0].begin(), risposte[0].end(), CLR_INVALID), 0);
    }
}

// A pixel on a 32-bit DIB section is blue, green, red, 0 at its row (bottom-up or top-down), and
// SetPixel gives back the colour set; outside it gives CLR_INVALID and writes nothing.
TEST(Bitmap, PixelSuDibATrentadueBit)
{
    for (const LONG altezza : {4L, -4L}) {
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, altezza, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        CBitmap dib;
        ASSERT_TRUE(dib.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0)));
        auto* b = static_cast<BYTE*>(bits);
        std::memset(b, 0xEE, 3 * 4 * 4);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* vecchia = dc.SelectObject(&dib);
        EXPECT_EQ(dc.SetPixel(2, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
        EXPECT_EQ(dc.SetPixel(0, 3, PALETTEINDEX(12)), RGB(0, 0, 255));
        EXPECT_EQ(dc.SetPixel(3, 0, RGB(1, 1, 1)), CLR_INVALID);
        auto pixel = [&](int x, int y) { return b + ((altezza > 0 ? 4 - 1 - y : y) * 3 + x) * 4; };
        EXPECT_EQ(std::vector<BYTE>(pixel(2, 1), pixel(2, 1) + 4), (std::vector<BYTE>{30, 20, 10, 0}));
        EXPECT_EQ(std::vector<BYTE>(pixel(0, 3), pixel(0, 3) + 4), (std::vector<BYTE>{255, 0, 0, 0}));
        EXPECT_EQ(std::count(b, b + 48, BYTE(0xEE)), 40);
        dc.SelectObject(vecchia);
    }
}
