#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocation hooks (its header is not installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#define CACHEFONT_CONTA_MALLOC 1
#endif

#include "Tela.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/detail/CacheFont.h"

namespace {

struct Carattere
{
    const char* faccia;
    LONG altezza, inclinazione, peso;
    BYTE corsivo, sottolineato, barrato;
};

// Faces, sizes (character and cell heights), weights, slants, lines and angles.
const Carattere CARATTERI[] = {
    {"Arial", -11, 0, FW_NORMAL, 0, 0, 0},        {"Arial", -17, 0, FW_BOLD, 0, 0, 0},
    {"Times New Roman", -14, 0, FW_NORMAL, 1, 0, 0}, {"Times New Roman", 23, 0, FW_NORMAL, 0, 0, 0},
    {"Courier New", -13, 0, FW_NORMAL, 0, 0, 0},  {"Courier New", -9, 0, FW_BOLD, 1, 0, 0},
    {"Arial", -15, 0, FW_NORMAL, 0, 1, 0},        {"Arial", -15, 0, FW_NORMAL, 0, 0, 1},
    {"Arial", -16, 450, FW_NORMAL, 0, 0, 0},      {"Times New Roman", -19, 900, FW_NORMAL, 0, 0, 0},
    {"Courier New", -12, 1800, FW_NORMAL, 0, 0, 0}, {"", 0, 0, 0, 0, 0, 0},
};

const UINT ALLINEAMENTI[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_TOP,
                             TA_LEFT | TA_BASELINE};

// Every printable Windows-1252 character, in lines of 32.
std::string Tabella(int riga)
{
    std::string s;
    for (int c = 0x20 + 32 * riga; c < 0x20 + 32 * (riga + 1) && c < 0x100; ++c) s += static_cast<char>(c);
    return s;
}

// A page of texts through every text call, in device units and in a scaled map mode.
void DisegnaPagina(CDC& dc)
{
    dc.SetBkColor(RGB(255, 255, 160));
    for (int passata = 0; passata < 2; ++passata) {
        if (passata == 1) {
            // Fractional device positions: text placed between pixels.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(1000, 1000);
            dc.SetViewportExt(1337, 1291);
            dc.SetViewportOrg(3, 400);
            dc.SetTextCharacterExtra(1);
        }
        int y = 20;
        for (size_t i = 0; i < std::size(CARATTERI); ++i) {
            const Carattere& k = CARATTERI[i];
            LOGFONT lf{};
            lf.lfHeight = k.altezza;
            lf.lfEscapement = k.inclinazione;
            lf.lfWeight = k.peso;
            lf.lfItalic = k.corsivo;
            lf.lfUnderline = k.sottolineato;
            lf.lfStrikeOut = k.barrato;
            std::strcpy(lf.lfFaceName, k.faccia);
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* vecchio = dc.SelectObject(&f);
            dc.SetTextColor(RGB(40 * i % 256, 90 * i % 256, 200 - 15 * static_cast<int>(i)));
            dc.SetBkMode(i % 3 == 0 ? OPAQUE : TRANSPARENT);
            for (size_t a = 0; a < std::size(ALLINEAMENTI); ++a) {
                dc.SetTextAlign(ALLINEAMENTI[a]);
                const std::string t = i % 2 ? Tabella(static_cast<int>((i + a) % 7)) : "Pezzo " + std::to_string(i * 7 + a);
                dc.TextOut(30 + 140 * static_cast<int>(a), y, t.c_str(), static_cast<int>(t.size()));
            }
            // The same text drawn again, where the layout comes from the cache.
            dc.TextOut(760, y + 3, "Pezzo 12", 8);
            dc.TextOut(900, y + 3, "Pezzo 12", 8);
            const INT passi[] = {9, 11, 7, 13, 10};
            CRect r(1000, y - 5, 1100, y + 12);
            dc.ExtTextOut(1000, y, ETO_CLIPPED | ETO_OPAQUE, &r, "ABCDE", 5, passi);
            CRect riquadro(1110, y - 8, 1270, y + 28);
            dc.DrawText("Testo a capo & centrato\nseconda riga", -1, &riquadro, DT_CENTER | DT_WORDBREAK);
            dc.SelectObject(vecchio);
            y += 32;
        }
    }
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.SetTextCharacterExtra(0);
}

// Pixels that are not white: the ink a picture holds.
int InchiostroCacheFont(const QImage& figura)
{
    int n = 0;
    for (int y = 0; y < figura.height(); ++y)
        for (int x = 0; x < figura.width(); ++x) n += (figura.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    return n;
}

// A picture drawn from kept pixels against Qt's, pixel by pixel (the first five named); both saved
// as "CacheFont_<nome>_qt.png" and "..._cache.png" when they differ.
void ComeQtCacheFont(const QImage& qt, const QImage& altra, const char* nome)
{
    int diversi = 0;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            if (qt.pixel(x, y) != altra.pixel(x, y) && ++diversi <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " " << qt.pixel(x, y) << " " << altra.pixel(x, y);
    EXPECT_EQ(diversi, 0);
    if (diversi) {
        qt.save(QDir::current().filePath(QString("CacheFont_%1_qt.png").arg(nome)));
        altra.save(QDir::current().filePath(QString("CacheFont_%1_cache.png").arg(nome)));
    }
}

// Labels "<iniziale><k>-<n % ripetute>" in the selected font at random points of a w × h area
// moved back by the margin, in random colours, background modes and alignments.
void EtichetteACasoCacheFont(CDC& dc, std::mt19937& caso, int quante, char iniziale, int varianti, int ripetute, int w,
                             int h, int margine)
{
    for (int n = 0; n < quante; ++n) {
        dc.SetTextColor(RGB(caso() % 200, caso() % 200, caso() % 200));
        dc.SetBkMode(caso() % 2 ? OPAQUE : TRANSPARENT);
        dc.SetTextAlign(ALLINEAMENTI[caso() % std::size(ALLINEAMENTI)]);
        const int x = static_cast<int>(caso() % w) - margine, y = static_cast<int>(caso() % h) - margine;
        const std::string testo = iniziale + std::to_string(caso() % varianti) + "-" + std::to_string(n % ripetute);
        dc.TextOut(x, y, testo.c_str(), static_cast<int>(testo.size()));
    }
}

QImage Pagina(bool cache, bool dib)
{
    gdi::ImpostaCacheFont(cache);
    QImage immagine;
    if (!dib) {
        Tela t(1280, 800);
        DisegnaPagina(t.dc);
        immagine = t.Immagine().convertToFormat(QImage::Format_RGB32);
    } else {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 1280;
        info.bmiHeader.biHeight = 800;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP b = CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ vecchia = SelectObject(dc.GetSafeHdc(), b);
        dc.PatBlt(0, 0, 1280, 800, WHITENESS);
        DisegnaPagina(dc);
        immagine = QImage(static_cast<const uchar*>(bits), 1280, 800, QImage::Format_RGB32).mirrored().copy();
        SelectObject(dc.GetSafeHdc(), vecchia);
        DeleteObject(b);
    }
    gdi::ImpostaCacheFont(true);
    return immagine;
}

} // namespace

TEST(CacheFont, UnaPaginaDiTestiHaGliStessiPixelConESenzaCache)
{
    for (bool dib : {false, true}) {
        SCOPED_TRACE(dib ? "DIB section" : "compatible bitmap");
        const QImage senza = Pagina(false, dib);
        const QImage prima = Pagina(true, dib);  // cache filled while drawing
        const QImage dopo = Pagina(true, dib);   // every font and string from the cache
        int inchiostro = 0;
        for (int y = 0; y < senza.height(); ++y) {
            const QRgb* riga = reinterpret_cast<const QRgb*>(senza.constScanLine(y));
            for (int x = 0; x < senza.width(); ++x) inchiostro += (riga[x] & 0xFFFFFFu) != 0xFFFFFFu;
        }
        EXPECT_GT(inchiostro, 40000);
        int diversi = 0;
        for (const QImage* altra : {&prima, &dopo}) {
            ASSERT_EQ(altra->size(), senza.size());
            for (int y = 0; y < senza.height(); ++y)
                if (std::memcmp(senza.constScanLine(y), altra->constScanLine(y), static_cast<size_t>(senza.width()) * 4)) ++diversi;
        }
        EXPECT_EQ(diversi, 0) << "rows that differ";
        if (!dib) {
            senza.save(QDir::current().filePath("CacheFont_pagina.png"));
            if (diversi) prima.save(QDir::current().filePath("CacheFont_pagina_cache.png"));
        }
    }
}

TEST(CacheFont, LeMisureNonCambianoConLaCache)
{
    for (const Carattere& k : CARATTERI) {
        LOGFONT lf{};
        lf.lfHeight = k.altezza;
        lf.lfWeight = k.peso;
        lf.lfItalic = k.corsivo;
        std::strcpy(lf.lfFaceName, k.faccia);
        // Plain, measured twice (the second from the kept layout), cut at a NUL, with spacing.
        CSize misure[2][4];
        TEXTMETRIC tm[2]{};
        for (int cache = 0; cache < 2; ++cache) {
            gdi::ImpostaCacheFont(cache != 0);
            Tela t(16, 16);
            CFont f;
            f.CreateFontIndirect(&lf);
            t.dc.SelectObject(&f);
            misure[cache][0] = t.dc.GetTextExtent("Pezzo 12 W", 10);
            misure[cache][1] = t.dc.GetTextExtent("Pezzo 12 W", 10);
            misure[cache][2] = t.dc.GetTextExtent("Pe\0zzo", 6);
            t.dc.SetTextCharacterExtra(3);
            misure[cache][3] = t.dc.GetTextExtent("Pezzo 12 W", 10);
            t.dc.SetTextCharacterExtra(0);
            t.dc.GetTextMetrics(&tm[cache]);
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(misure[0][i], misure[1][i]) << k.faccia << " " << k.altezza << " " << i;
        EXPECT_EQ(misure[1][0], misure[1][1]);
        EXPECT_LT(misure[1][2].cx, misure[1][0].cx);
        EXPECT_GT(misure[1][3].cx, misure[1][0].cx);
        EXPECT_EQ(std::memcmp(&tm[0], &tm[1], sizeof(TEXTMETRIC)), 0) << k.faccia << " " << k.altezza;
    }
    gdi::ImpostaCacheFont(true);
}

// A measure without a DC equals what a new memory DC measures, for every font of the page (and
// the text entity's 96-pixel ones), strings short and long, empty and beyond ASCII, cache on and off.
TEST(CacheFont, UnaMisuraSenzaDCEQuellaDiUnDCNuovo)
{
    std::vector<LOGFONT> fonts;
    for (const Carattere& k : CARATTERI) {
        LOGFONT lf{};
        lf.lfHeight = k.altezza;
        lf.lfEscapement = k.inclinazione;
        lf.lfWeight = k.peso;
        lf.lfItalic = k.corsivo;
        lf.lfUnderline = k.sottolineato;
        lf.lfStrikeOut = k.barrato;
        std::strcpy(lf.lfFaceName, k.faccia);
        fonts.push_back(lf);
        lf.lfHeight = -96;
        fonts.push_back(lf);
    }
    const char* const testi[] = {"", "P1-0", "Pezzo 12 W", "Una riga ben pi\xF9 lunga di ventiquattro byte", "\xE0\xE9\x80 \x96 \xAB\xBB"};
    for (bool cache : {false, true}) {
        gdi::ImpostaCacheFont(cache);
        for (const LOGFONT& lf : fonts)
            for (const char* testo : testi) {
                SCOPED_TRACE(std::string(lf.lfFaceName) + " " + std::to_string(lf.lfHeight) + " \"" + testo + "\"");
                CDC dc;
                ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
                CFont f;
                ASSERT_TRUE(f.CreateFontIndirect(&lf));
                CFont* vecchio = dc.SelectObject(&f);
                const CSize s = dc.GetTextExtent(testo, static_cast<int>(std::strlen(testo)));
                TEXTMETRIC tm{};
                dc.GetTextMetrics(&tm);
                dc.SelectObject(vecchio);
                int larghezza = -1, discesa = -1, altezza = -1;
                for (int volta = 0; volta < 2; ++volta) { // the second from the kept layout
                    MisuraTestoSenzaDC(lf, testo, &larghezza, &discesa, &altezza);
                    EXPECT_EQ(larghezza, s.cx);
                    EXPECT_EQ(discesa, tm.tmDescent);
                    EXPECT_EQ(altezza, tm.tmHeight);
                }
            }
    }
    gdi::ImpostaCacheFont(true);
}

namespace {

// Labels scattered over a small picture, many of them across its edges, drawn again from the
// kept pixels: fonts of every kind and angle, both background modes, every alignment, with and
// without a clip region.
QImage Sparsi(bool cache, bool ritaglio)
{
    gdi::ImpostaCacheFont(cache);
    Tela t(300, 200);
    if (ritaglio) {
        CRgn a, b;
        a.CreateRectRgn(10, 10, 170, 120);
        b.CreateRectRgn(150, 90, 290, 190);
        a.CombineRgn(&a, &b, RGN_OR);
        t.dc.SelectClipRgn(&a);
    }
    t.dc.SetBkColor(RGB(255, 240, 100));
    std::mt19937 caso(7);
    for (int giro = 0; giro < 3; ++giro) {
        for (size_t i = 0; i < std::size(CARATTERI); ++i) {
            const Carattere& k = CARATTERI[i];
            LOGFONT lf{};
            lf.lfHeight = k.altezza;
            lf.lfEscapement = k.inclinazione;
            lf.lfWeight = k.peso;
            lf.lfItalic = k.corsivo;
            lf.lfUnderline = k.sottolineato;
            lf.lfStrikeOut = k.barrato;
            std::strcpy(lf.lfFaceName, k.faccia);
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* vecchio = t.dc.SelectObject(&f);
            EtichetteACasoCacheFont(t.dc, caso, 12, 'P', 4, 3, 360, 260, 30);
            t.dc.SelectObject(vecchio);
        }
    }
    gdi::ImpostaCacheFont(true);
    return t.Immagine().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(CacheFont, ITestiRidisegnatiDaiPixelTenutiSonoQuelliDiQt)
{
    for (bool ritaglio : {false, true}) {
        SCOPED_TRACE(ritaglio ? "clip region" : "no clip");
        const QImage senza = Sparsi(false, ritaglio);
        const QImage prima = Sparsi(true, ritaglio);
        const QImage dopo = Sparsi(true, ritaglio);
        for (const QImage* altra : {&prima, &dopo}) ComeQtCacheFont(senza, *altra, "sparsi");
        if (!ritaglio) senza.save(QDir::current().filePath("CacheFont_sparsi.png"));
    }
}

namespace {

// Turned labels at many integral points of a picture, inside it and across its edges, in both
// background modes and every alignment; a clip region in part of the rounds.
QImage Ruotati(bool cache, bool ritaglio)
{
    gdi::ImpostaCacheFont(cache);
    Tela t(360, 280);
    if (ritaglio) {
        CRgn a;
        a.CreateEllipticRgn(20, 10, 340, 260);
        t.dc.SelectClipRgn(&a);
    }
    t.dc.SetBkColor(RGB(200, 240, 255));
    std::mt19937 caso(11);
    const LONG angoli[] = {150, 300, 450, 900, 1350, 1800, 2250, 2700, 3330};
    for (int giro = 0; giro < 2; ++giro) {
        for (LONG angolo : angoli) {
            LOGFONT lf{};
            lf.lfHeight = angolo % 900 ? -13 : -17;
            lf.lfEscapement = angolo;
            lf.lfItalic = angolo == 3330;
            lf.lfWeight = angolo == 1350 ? FW_BOLD : FW_NORMAL;
            std::strcpy(lf.lfFaceName, angolo % 300 ? "Arial" : "Times New Roman");
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* vecchio = t.dc.SelectObject(&f);
            EtichetteACasoCacheFont(t.dc, caso, 16, 'Q', 3, 2, 400, 320, 20);
            t.dc.SelectObject(vecchio);
        }
    }
    gdi::ImpostaCacheFont(true);
    return t.Immagine().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A turned label drawn again is filled from its kept pixels where it lies wholly on the picture:
// the pixels are Qt's, at every angle, point, alignment and mode.
TEST(CacheFont, ITestiRuotatiRidisegnatiSonoQuelliDiQt)
{
    for (bool ritaglio : {false, true}) {
        SCOPED_TRACE(ritaglio ? "clip region" : "no clip");
        const QImage senza = Ruotati(false, ritaglio);
        const QImage prima = Ruotati(true, ritaglio);
        const QImage dopo = Ruotati(true, ritaglio);
        EXPECT_GT(InchiostroCacheFont(senza), 8000);
        for (const QImage* altra : {&prima, &dopo}) ComeQtCacheFont(senza, *altra, "ruotati");
        if (!ritaglio) senza.save(QDir::current().filePath("CacheFont_ruotati.png"));
    }
}

namespace {

// Labels through DrawText and ExtTextOut, cut by their rectangles (which cross the labels) or
// not, over the picture's edges, in both modes, with a clip region in part of the rounds; turned
// fonts too (DrawText writes them level).
// The heights DrawText gave, summed.
int g_altezzeRitagliati = 0;

QImage Ritagliati(bool cache, bool ritaglio)
{
    gdi::ImpostaCacheFont(cache);
    g_altezzeRitagliati = 0;
    Tela t(320, 240);
    if (ritaglio) {
        CRgn a;
        a.CreateEllipticRgn(10, 10, 310, 230);
        t.dc.SelectClipRgn(&a);
    }
    t.dc.SetBkColor(RGB(255, 230, 200));
    std::mt19937 caso(5);
    const UINT formati[] = {DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_LEFT | DT_SINGLELINE | DT_BOTTOM,
                            DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX,
                            DT_RIGHT | DT_WORDBREAK, DT_CENTER | DT_WORDBREAK | DT_NOCLIP};
    for (int giro = 0; giro < 3; ++giro) {
        if (giro == 2) {
            // A scaled map mode: logical heights, character spacing.
            t.dc.SetMapMode(MM_ANISOTROPIC);
            t.dc.SetWindowExt(1000, 1000);
            t.dc.SetViewportExt(1337, 1291);
            t.dc.SetTextCharacterExtra(1);
        }
        for (size_t i = 0; i < std::size(CARATTERI); ++i) {
            const Carattere& k = CARATTERI[i];
            LOGFONT lf{};
            lf.lfHeight = k.altezza;
            lf.lfEscapement = k.inclinazione;
            lf.lfWeight = k.peso;
            lf.lfItalic = k.corsivo;
            lf.lfUnderline = k.sottolineato;
            lf.lfStrikeOut = k.barrato;
            std::strcpy(lf.lfFaceName, k.faccia);
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* vecchio = t.dc.SelectObject(&f);
            for (int n = 0; n < 10; ++n) {
                t.dc.SetTextColor(RGB(caso() % 200, caso() % 200, caso() % 200));
                t.dc.SetBkMode(caso() % 2 ? OPAQUE : TRANSPARENT);
                const int x = static_cast<int>(caso() % 360) - 30, y = static_cast<int>(caso() % 280) - 30;
                const int l = static_cast<int>(caso() % 70) + 6, a = static_cast<int>(caso() % 30) + 4;
                CRect r(x, y, x + l, y + a);
                const std::string testo = n % 4 == 3   ? "B" + std::to_string(caso() % 3) + " e C"
                                          : n % 4 == 1 ? "&B" + std::to_string(caso() % 3)
                                                       : "B" + std::to_string(caso() % 3);
                if (n % 3 == 2) {
                    t.dc.SetTextAlign(ALLINEAMENTI[caso() % std::size(ALLINEAMENTI)]);
                    const UINT opzioni = caso() % 2 ? ETO_CLIPPED : ETO_CLIPPED | ETO_OPAQUE;
                    t.dc.ExtTextOut(x + l / 3, y + a / 2, opzioni, &r, testo.c_str(), static_cast<UINT>(testo.size()), nullptr);
                } else {
                    g_altezzeRitagliati += t.dc.DrawText(testo.c_str(), -1, &r, formati[caso() % std::size(formati)]);
                }
            }
            t.dc.SelectObject(vecchio);
        }
    }
    gdi::ImpostaCacheFont(true);
    return t.Immagine().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Lines of DrawText and ExtTextOut drawn again are filled from their kept pixels, cut by their
// rectangles: the pixels are Qt's.
TEST(CacheFont, ITestiRitagliatiDaiPixelTenutiSonoQuelliDiQt)
{
    for (bool ritaglio : {false, true}) {
        SCOPED_TRACE(ritaglio ? "clip region" : "no clip");
        const QImage senza = Ritagliati(false, ritaglio);
        const int altezze = g_altezzeRitagliati;
        const QImage prima = Ritagliati(true, ritaglio);
        EXPECT_EQ(g_altezzeRitagliati, altezze);
        const QImage dopo = Ritagliati(true, ritaglio);
        EXPECT_EQ(g_altezzeRitagliati, altezze);
        EXPECT_GT(InchiostroCacheFont(senza), 4000);
        for (const QImage* altra : {&prima, &dopo}) ComeQtCacheFont(senza, *altra, "ritagliati");
        if (!ritaglio) senza.save(QDir::current().filePath("CacheFont_ritagliati.png"));
    }
}

namespace {

// Labels in more fonts than the font cache keeps (it starts again empty past its bound, and the
// fonts made again get new layouts): each label drawn, then drawn again in a later round.
QImage MoltiFont(bool cache)
{
    gdi::ImpostaCacheFont(cache);
    Tela t(400, 300);
    const char* const facce[] = {"Arial", "Times New Roman", "Courier New"};
    std::mt19937 caso(3);
    for (int giro = 0; giro < 3; ++giro) {
        for (int k = 0; k < 84; ++k) {
            LOGFONT lf{};
            lf.lfHeight = -8 - k % 7;
            lf.lfWeight = (k / 7) % 2 ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = (k / 14) % 2;
            std::strcpy(lf.lfFaceName, facce[(k / 28) % 3]);
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* vecchio = t.dc.SelectObject(&f);
            for (int n = 0; n < 6; ++n) {
                t.dc.SetTextColor(RGB(caso() % 200, caso() % 200, caso() % 200));
                t.dc.SetBkMode(n % 2 ? OPAQUE : TRANSPARENT);
                const std::string testo = "F-" + std::to_string(n); // the same bytes in every font
                t.dc.TextOut(static_cast<int>(caso() % 420) - 10, static_cast<int>(caso() % 320) - 10, testo.c_str(),
                             static_cast<int>(testo.size()));
            }
            t.dc.SelectObject(vecchio);
        }
    }
    gdi::ImpostaCacheFont(true);
    return t.Immagine().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(CacheFont, PiuFontDiQuantiNeTieneLaCacheDisegnanoComeQt)
{
    const QImage senza = MoltiFont(false);
    const QImage prima = MoltiFont(true);
    const QImage dopo = MoltiFont(true);
    for (const QImage* altra : {&prima, &dopo}) {
        int diversi = 0;
        for (int y = 0; y < senza.height(); ++y)
            if (std::memcmp(senza.constScanLine(y), altra->constScanLine(y), static_cast<size_t>(senza.width()) * 4)) ++diversi;
        EXPECT_EQ(diversi, 0) << "rows that differ";
    }
}

#ifdef CACHEFONT_CONTA_MALLOC
namespace {
thread_local bool g_contaMalloc = false;
thread_local long long g_malloc = 0;
void ContaMalloc(const volatile void*, size_t)
{
    if (g_contaMalloc) ++g_malloc;
}
void NienteFree(const volatile void*) {}
} // namespace

TEST(CacheFont, UnTestoGiaDisegnatoNonAllocaNulla)
{
    __sanitizer_install_malloc_and_free_hooks(ContaMalloc, NienteFree);
    Tela t(400, 300);
    LOGFONT lf{};
    lf.lfHeight = -15;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont f[2];
    f[0].CreateFontIndirect(&lf);
    lf.lfHeight = -22;
    lf.lfItalic = 1;
    f[1].CreateFontIndirect(&lf);
    const char* const etichette[] = {"P1-0", "P22-3", "Pezzo 12"};
    auto disegna = [&](int volte) {
        for (int i = 0; i < volte; ++i) {
            CFont* vecchio = t.dc.SelectObject(&f[(i / 3) % 2]);
            t.dc.SetBkMode(i % 2 ? OPAQUE : TRANSPARENT);
            const char* e = etichette[i % 3];
            t.dc.TextOut(20 + i % 300, 30 + i % 200, e, static_cast<int>(std::strlen(e)));
            // A block's label: one line centred in its box.
            CRect r(10 + i % 200, 150 + i % 100, 90 + i % 200, 170 + i % 100);
            t.dc.DrawText(e, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
            t.dc.SelectObject(vecchio);
        }
    };
    g_contaMalloc = true;
    disegna(100); // fonts, layouts and pixels made
    EXPECT_GT(g_malloc, 0) << "the hook counts";
    g_malloc = 0;
    disegna(2000);
    g_contaMalloc = false;
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    EXPECT_EQ(g_malloc, 0);
}

// The same for turned labels lying wholly on the picture (Qt drew them with a string per character).
TEST(CacheFont, UnTestoRuotatoGiaDisegnatoNonAllocaNulla)
{
    __sanitizer_install_malloc_and_free_hooks(ContaMalloc, NienteFree);
    Tela t(400, 300);
    CFont f[3];
    const LONG angoli[] = {450, 900, 2700};
    for (int k = 0; k < 3; ++k) {
        LOGFONT lf{};
        lf.lfHeight = -14;
        lf.lfEscapement = angoli[k];
        std::strcpy(lf.lfFaceName, k == 1 ? "Times New Roman" : "Arial");
        f[k].CreateFontIndirect(&lf);
    }
    const char* const etichette[] = {"P1-0", "P22-3", "Pezzo 12"};
    auto disegna = [&](int volte) {
        for (int i = 0; i < volte; ++i) {
            CFont* vecchio = t.dc.SelectObject(&f[(i / 3) % 3]);
            t.dc.SetBkMode(i % 2 ? OPAQUE : TRANSPARENT);
            const char* e = etichette[i % 3];
            t.dc.TextOut(120 + i % 160, 100 + i % 100, e, static_cast<int>(std::strlen(e)));
            t.dc.SelectObject(vecchio);
        }
    };
    g_contaMalloc = true;
    disegna(100);
    EXPECT_GT(g_malloc, 0) << "the hook counts";
    g_malloc = 0;
    disegna(2000);
    g_contaMalloc = false;
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    EXPECT_EQ(g_malloc, 0);
}
#endif
