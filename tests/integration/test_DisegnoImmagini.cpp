#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "imaging/image/CxImageZev.h"
#include "integration/DisegnoImmagini.h"
#include "integration/Frecce.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CWnd.h"
#include "support/Messaggi.h"

namespace {

TEST(InterpolaColore, ClampsTruncatesAndDropsTheHighByte)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        COLORREF a, b;
        double t;
        COLORREF atteso;
    } casi[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 0.5, RGB(127, 127, 127)}, // truncation, not rounding
        {RGB(0, 0, 0), RGB(255, 255, 255), 2, RGB(255, 255, 255)},
        {RGB(0, 0, 0), RGB(255, 255, 255), -1, RGB(0, 0, 0)},
        {RGB(12, 34, 56), RGB(200, 100, 0), nan, RGB(12, 34, 56)},
        {RGB(10, 200, 30), RGB(110, 100, 230), 0.25, RGB(35, 175, 80)},
        {RGB(200, 100, 0), RGB(0, 0, 0), 0.999, RGB(0, 0, 0)}, // a falling channel truncates toward zero
        {0x01000005u, 0x02000007u, 1, RGB(7, 0, 0)},
    };
    for (const auto& c : casi)
        EXPECT_EQ(InterpolaColore(c.a, c.b, c.t), c.atteso) << std::hex << c.a << " " << c.b << " " << c.t;
}

// A placeable header, then a Windows metafile holding only its end record.
std::vector<BYTE> MetafilePiazzabile(SHORT l, SHORT t, SHORT r, SHORT b, WORD upi)
{
    std::vector<BYTE> v;
    auto parola = [&v](unsigned x) { v.push_back(static_cast<BYTE>(x)); v.push_back(static_cast<BYTE>(x >> 8)); };
    auto doppia = [&](unsigned long x) { parola(x & 0xFFFF); parola(x >> 16); };
    doppia(0x9AC6CDD7);
    parola(0);
    parola(static_cast<WORD>(l));
    parola(static_cast<WORD>(t));
    parola(static_cast<WORD>(r));
    parola(static_cast<WORD>(b));
    parola(upi);
    doppia(0);
    parola(0); // checksum
    // METAHEADER: type, header words, version, size in words, objects, largest record, unused.
    parola(1);
    parola(9);
    parola(0x300);
    doppia(12);
    parola(0);
    doppia(3);
    parola(0);
    // End record: 3 words, function 0.
    doppia(3);
    parola(0);
    return v;
}

CString ScriviFile(const char* nome, const std::vector<BYTE>& dati)
{
    const CString percorso = CartellaTest() + nome;
    std::FILE* f = std::fopen(percorso, "wb");
    if (f) {
        if (!dati.empty()) std::fwrite(dati.data(), 1, dati.size(), f);
        std::fclose(f);
    }
    return percorso;
}

TEST(MetafilePiazzabile, HeaderGivesThePictureSizeAndTheBitsRoundTrip)
{
    const std::vector<BYTE> dati = MetafilePiazzabile(100, 50, 1100, 550, 1000);
    const CString percorso = ScriviFile("buono.wmf", dati);
    EXPECT_TRUE(EMetafilePiazzabile(percorso));

    const HENHMETAFILE emf = CaricaMetafilePiazzabile(percorso);
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h;
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
    EXPECT_EQ(h.rclFrame.left, 0);
    EXPECT_EQ(h.rclFrame.top, 0);
    EXPECT_EQ(h.rclFrame.right, 2540) << "1000 units at 1000 per inch: one inch in hundredths of a millimetre";
    EXPECT_EQ(h.rclFrame.bottom, 1270);
    EXPECT_EQ(h.nRecords, 1u);
    // The metafile after the 22-byte header comes back byte for byte.
    const UINT n = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_EQ(n, dati.size() - 22);
    std::vector<BYTE> bits(n);
    EXPECT_EQ(GetWinMetaFileBits(emf, n, bits.data(), MM_ANISOTROPIC, nullptr), n);
    EXPECT_TRUE(std::equal(bits.begin(), bits.end(), dati.begin() + 22));
    EXPECT_TRUE(DeleteEnhMetaFile(emf));
    EXPECT_FALSE(DeleteEnhMetaFile(emf)) << "a deleted handle is no longer live";
}

TEST(MetafilePiazzabile, BadFilesGiveFalseOrNullNeverACrash)
{
    const std::vector<BYTE> buono = MetafilePiazzabile(0, 0, 1440, 720, 1440);
    std::vector<BYTE> chiaveErrata = buono;
    chiaveErrata[0] ^= 1;
    std::vector<BYTE> senzaUnita = MetafilePiazzabile(0, 0, 1440, 720, 0);
    std::vector<BYTE> soloIntestazione(buono.begin(), buono.begin() + 22);
    std::vector<BYTE> corto(buono.begin(), buono.begin() + 21);
    std::vector<BYTE> recordTroncato = buono;
    recordTroncato[buono.size() - 6] = 200; // the end record claims 200 words

    EXPECT_FALSE(EMetafilePiazzabile(ScriviFile("corto.wmf", corto)));
    EXPECT_TRUE(EMetafilePiazzabile(ScriviFile("solo.wmf", soloIntestazione)));
    EXPECT_FALSE(EMetafilePiazzabile(ScriviFile("chiave.wmf", chiaveErrata)));
    EXPECT_FALSE(EMetafilePiazzabile(CartellaTest() + "manca.wmf"));

    for (const auto* d : {&chiaveErrata, &senzaUnita, &soloIntestazione, &corto, &recordTroncato})
        EXPECT_EQ(CaricaMetafilePiazzabile(ScriviFile("cattivo.wmf", *d)), nullptr) << d->size();
    EXPECT_EQ(CaricaMetafilePiazzabile(CartellaTest() + "manca.wmf"), nullptr);

    // Every truncation of a good file, and every single-byte change in its header, is refused or read.
    for (std::size_t n = 0; n <= buono.size(); ++n) {
        std::vector<BYTE> parte(buono.begin(), buono.begin() + static_cast<std::ptrdiff_t>(n));
        const HENHMETAFILE h = CaricaMetafilePiazzabile(ScriviFile("parte.wmf", parte));
        EXPECT_EQ(h != nullptr, n == buono.size()) << n;
        if (h) DeleteEnhMetaFile(h);
    }
    for (std::size_t i = 0; i < buono.size(); ++i) {
        std::vector<BYTE> cambiato = buono;
        cambiato[i] = 0xFF;
        if (const HENHMETAFILE h = CaricaMetafilePiazzabile(ScriviFile("cambiato.wmf", cambiato))) DeleteEnhMetaFile(h);
    }
}

TEST(MetafilePiazzabile, HeaderFieldsAreSignedAndUnitsMustNotBeZero)
{
    const std::vector<BYTE> d = MetafilePiazzabile(-100, -200, 100, 200, 254);
    IntestazionePiazzabile h;
    ASSERT_TRUE(LeggiIntestazionePiazzabile(d.data(), d.size(), &h));
    EXPECT_EQ(h.sinistra, -100);
    EXPECT_EQ(h.basso, 200);
    const METAFILEPICT mfp = ImmagineMetafilePiazzabile(h);
    EXPECT_EQ(mfp.mm, MM_ANISOTROPIC);
    EXPECT_EQ(mfp.xExt, 2000);
    EXPECT_EQ(mfp.yExt, 4000);
    EXPECT_EQ(mfp.hMF, nullptr);
    const std::vector<BYTE> zero = MetafilePiazzabile(0, 0, 10, 10, 0);
    EXPECT_FALSE(LeggiIntestazionePiazzabile(zero.data(), zero.size(), &h));
    EXPECT_FALSE(LeggiIntestazionePiazzabile(d.data(), 21, &h));
}

TEST(RettangoloDC, SelectedBitmapOrEmpty)
{
    CDC memoria;
    ASSERT_TRUE(memoria.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memoria, 120, 45));
    CBitmap* precedente = memoria.SelectObject(&bitmap);
    EXPECT_EQ(RettangoloDC(&memoria), CRect(0, 0, 120, 45));
    memoria.SelectObject(precedente);
    EXPECT_EQ(RettangoloDC(nullptr), CRect(0, 0, 0, 0));

    // A window's DC: its client area, wherever the window stands.
    CWnd finestra;
    ASSERT_TRUE(finestra.CreateEx(0, "VantrelProvaRettangoloDC", "R", WS_POPUP, CRect(30, 40, 230, 140), nullptr, 0));
    {
        CClientDC dc(&finestra);
        EXPECT_EQ(RettangoloDC(&dc), CRect(0, 0, 200, 100));
    }
    finestra.DestroyWindow();
}

// A memory DC on a bitmap of the given size, filled with a colour.
struct Tela
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* precedente = nullptr;
    Tela(int l, int a, COLORREF colore)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, l, a);
        precedente = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, l, a, colore);
    }
    ~Tela() { dc.SelectObject(precedente); }
};

TEST(DisegnaImmagineAdattata, SquareImageInAWideRectangleLeavesEqualBands)
{
    CxImageZev immagine;
    ASSERT_NE(immagine.Create(10, 10, 24), nullptr);
    for (long y = 0; y < 10; ++y)
        for (long x = 0; x < 10; ++x) immagine.SetPixelColor(x, y, RGBQuad(255, 0, 0));

    Tela tela(120, 60, RGB(1, 2, 3));
    DisegnaImmagineAdattata(&tela.dc, &immagine, CRect(10, 5, 110, 55));
    // 100 x 50 rectangle: the image becomes 50 x 50, bands of 25 on each side.
    const COLORREF sfondo = tela.dc.GetPixel(12, 30);
    EXPECT_NE(sfondo, RGB(1, 2, 3)) << "the rectangle is painted with the background";
    EXPECT_NE(sfondo, RGB(255, 0, 0));
    for (int x : {10, 20, 34, 85, 95, 109}) EXPECT_EQ(tela.dc.GetPixel(x, 30), sfondo) << x;
    for (int x : {35, 60, 84}) EXPECT_EQ(tela.dc.GetPixel(x, 30), RGB(255, 0, 0)) << x;
    EXPECT_EQ(tela.dc.GetPixel(60, 5), RGB(255, 0, 0));
    EXPECT_EQ(tela.dc.GetPixel(60, 54), RGB(255, 0, 0));
    EXPECT_EQ(tela.dc.GetPixel(5, 30), RGB(1, 2, 3)) << "nothing outside the rectangle";
}

TEST(AnteprimaImmagine, AFileThatIsNotAnImageGetsACross)
{
    const CString percorso = ScriviFile("non_immagine.png", {'n', 'o', 'p', 'e'});
    CDCRegistratore dc;
    const HGDIOBJ penna = dc.GetCurrentObject(OBJ_PEN);
    AnteprimaImmagine(&dc, percorso, CRect(0, 0, 40, 30));
    const auto linee = dc.DiTipo(TipoRecordDC::Linea);
    ASSERT_EQ(linee.size(), 2u);
    EXPECT_EQ(linee[0]->punti[0], CPoint(0, 0));
    EXPECT_EQ(linee[0]->punti[1], CPoint(40, 30));
    EXPECT_EQ(linee[1]->punti[0], CPoint(0, 30));
    EXPECT_EQ(linee[1]->punti[1], CPoint(40, 0));
    EXPECT_EQ(linee[0]->colorePenna, RGB(0, 0, 0));
    EXPECT_EQ(linee[0]->larghezzaPenna, 1);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), penna);
}

TEST(BitmapDaDIB, PackedDIBBecomesABitmapAndGarbageIsRefused)
{
    // 2 x 2, 24 bits, rows padded to 8 bytes.
    const std::size_t dimensione = 40 + 16;
    HGLOBAL blocco = GlobalAlloc(GHND, dimensione);
    ASSERT_NE(blocco, nullptr);
    auto* p = static_cast<BYTE*>(GlobalLock(blocco));
    const BYTE intestazione[40] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    std::copy(std::begin(intestazione), std::end(intestazione), p);
    p[40] = 0xFF; // blue of the bottom-left pixel
    GlobalUnlock(blocco);
    const HBITMAP bitmap = BitmapDaDIB(blocco);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ASSERT_NE(GetObject(bitmap, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmHeight, 2);
    DeleteObject(bitmap);

    p = static_cast<BYTE*>(GlobalLock(blocco));
    p[0] = 7; // not a header size
    GlobalUnlock(blocco);
    EXPECT_EQ(BitmapDaDIB(blocco), nullptr);
    GlobalFree(blocco);
    EXPECT_EQ(BitmapDaDIB(nullptr), nullptr);
}

TEST(DisegnaSimboloFreccia, BlockArrowTurnedScaledAndFilledOnlyWhenColoursDiffer)
{
    CDCRegistratore dc;
    const HGDIOBJ penna = dc.GetCurrentObject(OBJ_PEN);
    const HGDIOBJ pennello = dc.GetCurrentObject(OBJ_BRUSH);
    DisegnaSimboloFreccia(&dc, 100, 50, 0, 10, RGB(255, 0, 0), RGB(0, 255, 0), 3);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Poligono), 1);
    const RecordDC& r = dc.Record()[0];
    const std::vector<CPoint> attesi = {{110, 50}, {100, 55}, {100, 52}, {90, 52},
                                        {90, 48},  {100, 48}, {100, 45}, {110, 50}};
    EXPECT_EQ(r.punti, attesi);
    EXPECT_EQ(r.colorePenna, RGB(255, 0, 0));
    EXPECT_EQ(r.larghezzaPenna, 3);
    EXPECT_EQ(r.colorePennello, RGB(0, 255, 0));
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), penna);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), pennello);

    // Pointing up on the screen, equal colours: an outline whose tip lies above the centre.
    dc.Svuota();
    DisegnaSimboloFreccia(&dc, 100, 50, std::acos(-1.0) / 2, 10, RGB(9, 9, 9), RGB(9, 9, 9), 1);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Poligono), 0);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Polilinea), 1);
    const auto& punti = dc.Record()[0].punti;
    ASSERT_EQ(punti.size(), 8u);
    EXPECT_EQ(punti[0], CPoint(100, 40));
    EXPECT_EQ(punti[3].y, 60) << "the shaft ends below the centre";
}

TEST(DisegnaFreccia, ShaftAndBlackHeadThenPenAndBrushRestored)
{
    CDCRegistratore dc;
    const HGDIOBJ penna = dc.GetCurrentObject(OBJ_PEN);
    const HGDIOBJ pennello = dc.GetCurrentObject(OBJ_BRUSH);
    DisegnaFreccia(&dc, 10, 100, 0, 30);
    ASSERT_EQ(dc.Record().size(), 2u);
    const RecordDC& linea = dc.Record()[0];
    ASSERT_EQ(linea.tipo, TipoRecordDC::Linea);
    EXPECT_EQ(linea.punti[0], CPoint(10, 100));
    EXPECT_EQ(linea.punti[1], CPoint(40, 100));
    EXPECT_EQ(linea.larghezzaPenna, 2);
    EXPECT_EQ(linea.colorePenna, RGB(0, 0, 0));
    const RecordDC& testa = dc.Record()[1];
    ASSERT_EQ(testa.tipo, TipoRecordDC::Poligono);
    ASSERT_EQ(testa.punti.size(), 4u);
    EXPECT_EQ(testa.punti[0], CPoint(40, 100));
    EXPECT_EQ(testa.punti[1], CPoint(static_cast<int>(40 + 20 * std::cos(2.5)), static_cast<int>(100 - 20 * std::sin(2.5))));
    EXPECT_EQ(testa.punti[2], CPoint(static_cast<int>(40 + 20 * std::cos(-2.5)), static_cast<int>(100 - 20 * std::sin(-2.5))));
    EXPECT_EQ(testa.colorePennello, RGB(0, 0, 0));
    EXPECT_EQ(testa.stilePennello, BS_SOLID);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), penna);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), pennello);
}

} // namespace
