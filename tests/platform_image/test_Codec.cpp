// Every codec: write then read back; damaged and cut-short files fail cleanly; files and memory.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QFile>
#include <cstring>

#include "support/Mutazioni.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/image/CxImage.h"
#include "platform_image/Campioni.h"
#include "support/Messaggi.h"

namespace {

struct Formato
{
    DWORD codice;
    const char* nome;
    bool senzaPerdita;   // pixels come back exactly
    bool alfa;           // keeps an alpha plane
    bool profondita;     // keeps 1/4/8 bits and the palette
};

const Formato formati[] = {
    {CXIMAGE_FORMAT_BMP, "BMP", true, true, true},    {CXIMAGE_FORMAT_PNG, "PNG", true, true, true},
    {CXIMAGE_FORMAT_TIF, "TIF", true, true, true},    {CXIMAGE_FORMAT_TGA, "TGA", true, true, false},
    {CXIMAGE_FORMAT_PCX, "PCX", true, true, true},    {CXIMAGE_FORMAT_GIF, "GIF", true, false, true},
    {CXIMAGE_FORMAT_JPG, "JPG", false, false, false}, {CXIMAGE_FORMAT_JP2, "JP2", true, true, false},
    {CXIMAGE_FORMAT_JPC, "J2K", true, true, false},   {CXIMAGE_FORMAT_MNG, "MNG", true, true, false},
};

std::vector<BYTE> Codifica(CxImage& im, DWORD formato)
{
    std::vector<BYTE> dati;
    EXPECT_TRUE(im.Encode(dati, formato)) << formato << ": " << im.GetLastError();
    return dati;
}

} // namespace

TEST(CxImageCodec, AndataERitornoPerOgniFormatoEProfondita)
{
    for (const Formato& f : formati) {
        for (DWORD bpp : {1u, 4u, 8u, 24u}) {
            CxImage im = Campioni::Immagine(19, 7, bpp);
            im.SetXDPI(300);
            im.SetYDPI(300);
            const std::vector<BYTE> dati = Codifica(im, f.codice);
            ASSERT_FALSE(dati.empty());
            EXPECT_EQ(CxImage::RiconosciFormato(dati.data(), dati.size()), f.codice == CXIMAGE_FORMAT_TGA ? CXIMAGE_FORMAT_UNKNOWN : f.codice) << f.nome;
            CxImage letta;
            ASSERT_TRUE(letta.Decode(dati.data(), static_cast<DWORD>(dati.size()), f.codice)) << f.nome << " " << bpp << ": " << letta.GetLastError();
            EXPECT_EQ(letta.GetType(), f.codice);
            EXPECT_EQ(letta.GetWidth(), 19u);
            EXPECT_EQ(letta.GetHeight(), 7u);
                        if (f.senzaPerdita) {
                EXPECT_TRUE(Campioni::StessiPixel(letta, im)) << f.nome << " " << bpp;
            }
            const bool gifDiColori = f.codice == CXIMAGE_FORMAT_GIF && bpp == 24;  // read back as 8 bits
            if (f.profondita && !gifDiColori) {
                EXPECT_EQ(letta.GetBpp(), bpp) << f.nome;
                if (bpp <= 8) {
                    for (DWORD i = 0; i < (1u << bpp); ++i)
                        EXPECT_EQ(RGBQuadInColorref(letta.GetPaletteColor(static_cast<BYTE>(i))), RGBQuadInColorref(im.GetPaletteColor(static_cast<BYTE>(i))))
                            << f.nome << " " << bpp << " entry " << i;
                }
            }
            if (f.codice == CXIMAGE_FORMAT_BMP || f.codice == CXIMAGE_FORMAT_PNG || f.codice == CXIMAGE_FORMAT_TIF) {
                EXPECT_EQ(letta.GetXDPI(), 300) << f.nome;
            }
            // Encoding what was read gives the same bytes again.
            if (f.senzaPerdita && f.profondita) {
                EXPECT_EQ(Codifica(letta, f.codice), dati) << f.nome << " " << bpp;
            }
        }
    }
}

TEST(CxImageCodec, AlfaEIndiceTrasparente)
{
    CxImage im = Campioni::Immagine(8, 5, 24);
    im.AlphaCreate();
    for (long x = 0; x < 8; ++x) im.AlphaSet(x, 2, static_cast<BYTE>(x * 30 + 30));
    for (const Formato& f : formati) {
        if (!f.alfa) continue;
        CxImage letta;
        const std::vector<BYTE> dati = Codifica(im, f.codice);
        ASSERT_TRUE(letta.Decode(dati.data(), static_cast<DWORD>(dati.size()), f.codice)) << f.nome;
        EXPECT_TRUE(letta.AlphaIsValid()) << f.nome;
        EXPECT_TRUE(Campioni::StessiPixel(letta, im)) << f.nome;
    }
    // GIF keeps a palette with its transparent index; an alpha image becomes one.
    CxImage pal = Campioni::Immagine(6, 6, 4);
    pal.SetTransIndex(3);
    for (DWORD formato : {CXIMAGE_FORMAT_GIF, CXIMAGE_FORMAT_PNG}) {
        CxImage letta;
        const std::vector<BYTE> dati = Codifica(pal, formato);
        ASSERT_TRUE(letta.Decode(dati.data(), static_cast<DWORD>(dati.size()), formato));
        EXPECT_EQ(letta.GetTransIndex(), 3) << formato;
    }
    CxImage gif;
    const std::vector<BYTE> dati = Codifica(im, CXIMAGE_FORMAT_GIF);
    ASSERT_TRUE(gif.Decode(dati.data(), static_cast<DWORD>(dati.size()), CXIMAGE_FORMAT_GIF));
    ASSERT_GE(gif.GetTransIndex(), 0);
    EXPECT_EQ(gif.GetPixelIndex(2, 2), gif.GetTransIndex());   // alpha 90
    EXPECT_NE(gif.GetPixelIndex(4, 2), gif.GetTransIndex());   // alpha 150
}

TEST(CxImageCodec, JpegQualitaEGrigi)
{
    CxImage im = Campioni::Immagine(64, 64, 24);
    im.SetJpegQuality(95);
    const std::size_t alta = Codifica(im, CXIMAGE_FORMAT_JPG).size();
    im.SetJpegQuality(10);
    const std::size_t bassa = Codifica(im, CXIMAGE_FORMAT_JPG).size();
    EXPECT_LT(bassa, alta);
    // A smooth picture comes back close at quality 90.
    CxImage liscia;
    liscia.Create(40, 30, 24);
    for (long y = 0; y < 30; ++y)
        for (long x = 0; x < 40; ++x) liscia.SetPixelColor(x, y, RGBQuad(static_cast<BYTE>(x * 6), static_cast<BYTE>(y * 8), 128));
    const std::vector<BYTE> jpeg = Codifica(liscia, CXIMAGE_FORMAT_JPG);
    CxImage riletta;
    ASSERT_TRUE(riletta.Decode(jpeg.data(), static_cast<DWORD>(jpeg.size()), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(riletta.GetBpp(), 24);
    EXPECT_LT(Campioni::ErroreMedio(riletta, liscia), 2.0);
    CxImage g = Campioni::Immagine(16, 16, 24);
    g.GrayScale();
    const std::vector<BYTE> dati = Codifica(g, CXIMAGE_FORMAT_JPG);
    CxImage letta;
    ASSERT_TRUE(letta.Decode(dati.data(), static_cast<DWORD>(dati.size()), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(letta.GetBpp(), 8);
    EXPECT_TRUE(letta.IsGrayScale());
    EXPECT_LT(Campioni::ErroreMedio(letta, g), 4.0);
}

TEST(CxImageCodec, FileEMemoriaDelKit)
{
    CxImage im = Campioni::Immagine(10, 4, 8);
    const CString percorso = CartellaTest() + "/prova.png";
    ASSERT_TRUE(im.Save(percorso, CXIMAGE_FORMAT_PNG));
    CxImage letta;
    ASSERT_TRUE(letta.Load(percorso, CXIMAGE_FORMAT_PNG));
    EXPECT_TRUE(Campioni::StessiPixel(letta, im));
    EXPECT_TRUE(letta.Load(percorso));  // recognised from its bytes
    // The content must match the format asked for.
    EXPECT_FALSE(letta.Load(percorso, CXIMAGE_FORMAT_JPG));
    EXPECT_FALSE(letta.IsValid());
    EXPECT_FALSE(letta.Load(CartellaTest() + "/manca.png", CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(im.Save(CartellaTest() + "/manca/x.png", CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(im.Save(percorso, CXIMAGE_FORMAT_RAW));

    BYTE* buffer = nullptr;
    long dimensione = 0;
    ASSERT_TRUE(im.Encode(buffer, dimensione, CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(dimensione, 14 + 40 + 1024 + 12 * 4);
    ASSERT_TRUE(letta.Decode(buffer, static_cast<DWORD>(dimensione), CXIMAGE_FORMAT_BMP));
    CxImage::FreeMemory(buffer);
    EXPECT_TRUE(Campioni::StessiPixel(letta, im));
    CxImage vuota;
    EXPECT_FALSE(vuota.Encode(buffer, dimensione, CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(buffer, nullptr);
}

TEST(CxImageCodec, MetafileERawNonLeggibili)
{
    // A placeable metafile header: refused with the documented text until a metafile reader exists.
    const BYTE wmf[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x10, 0, 0x10, 0, 0x60, 0, 0, 0, 0, 0, 0, 0};
    CxImage im = Campioni::Immagine(2, 2, 24);
    EXPECT_EQ(CxImage::RiconosciFormato(wmf, sizeof wmf), CXIMAGE_FORMAT_WMF);
    EXPECT_FALSE(im.Decode(wmf, sizeof wmf, CXIMAGE_FORMAT_WMF));
    EXPECT_FALSE(im.IsValid());
    EXPECT_STREQ(im.GetLastError(), "WMF: metafiles are not read as images");
    EXPECT_FALSE(im.Decode(wmf, sizeof wmf, CXIMAGE_FORMAT_RAW));
    EXPECT_FALSE(im.Decode(wmf, sizeof wmf, CXIMAGE_FORMAT_UNKNOWN + 99));
}

TEST(CxImageCodec, PagineTiff)
{
    // One page: the count is 1 and asking for a second page fails.
    CxImage im = Campioni::Immagine(5, 5, 24);
    const std::vector<BYTE> dati = Codifica(im, CXIMAGE_FORMAT_TIF);
    CxImage letta;
    ASSERT_TRUE(letta.Decode(dati.data(), static_cast<DWORD>(dati.size()), CXIMAGE_FORMAT_TIF));
    EXPECT_EQ(letta.GetNumFrames(), 1);
    letta.SetFrame(1);
    EXPECT_FALSE(letta.Decode(dati.data(), static_cast<DWORD>(dati.size()), CXIMAGE_FORMAT_TIF));
}

TEST(CxImageCodec, DimensioniAssurdeRifiutatePrimaDiAllocare)
{
    // BMP header announcing 100000 × 100000 pixels.
    std::vector<BYTE> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0xA0, 0x86, 0x01, 0, 0xA0, 0x86, 0x01, 0,
                             1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0};
    CxImage im;
    EXPECT_FALSE(im.Decode(bmp.data(), static_cast<DWORD>(bmp.size()), CXIMAGE_FORMAT_BMP));
    EXPECT_STREQ(im.GetLastError(), "DIB: image too large");
    // TGA of 65535 × 65535 and a PNG whose header (with a good checksum) claims 40000 × 1.
    const BYTE tga[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 24, 0};
    EXPECT_FALSE(im.Decode(tga, sizeof tga, CXIMAGE_FORMAT_TGA));
    CxImage piccola = Campioni::Immagine(1, 1, 24);
    std::vector<BYTE> png = Codifica(piccola, CXIMAGE_FORMAT_PNG);
    png[16] = 0;
    png[17] = 0;
    png[18] = 0x9C;
    png[19] = 0x40;
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<BYTE>(crc >> (24 - 8 * i));
    EXPECT_FALSE(im.Decode(png.data(), static_cast<DWORD>(png.size()), CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(im.IsValid());
}

// Every cut and a set of byte changes of each encoded test image either decode or fail cleanly.
TEST(CxImageCodec, FileTroncatiEAlterati)
{
    struct Caso { DWORD formato; DWORD bpp; bool alfa; };
    const Caso casi[] = {
        {CXIMAGE_FORMAT_BMP, 8, false}, {CXIMAGE_FORMAT_BMP, 24, true}, {CXIMAGE_FORMAT_PNG, 4, false}, {CXIMAGE_FORMAT_PNG, 24, true},
        {CXIMAGE_FORMAT_TIF, 1, false}, {CXIMAGE_FORMAT_TIF, 24, true}, {CXIMAGE_FORMAT_TGA, 8, false}, {CXIMAGE_FORMAT_TGA, 24, true},
        {CXIMAGE_FORMAT_PCX, 4, false}, {CXIMAGE_FORMAT_PCX, 24, false}, {CXIMAGE_FORMAT_GIF, 8, false}, {CXIMAGE_FORMAT_JPG, 24, false},
        {CXIMAGE_FORMAT_JP2, 24, false}, {CXIMAGE_FORMAT_JPC, 8, false}, {CXIMAGE_FORMAT_MNG, 24, true},
    };
    unsigned seme = SemeFuzz(12345);
    auto caso = [&seme]() {
        seme = seme * 1103515245u + 12345u;
        return seme >> 8;
    };
    for (const Caso& c : casi) {
        CxImage im = Campioni::Immagine(23, 11, c.bpp);
        if (c.alfa) im.AlphaCreate();
        const std::vector<BYTE> dati = Codifica(im, c.formato);
        const std::size_t n = dati.size();
        for (std::size_t lunghezza = 0; lunghezza < n; lunghezza += (lunghezza < 64 ? 1 : 1 + n / 97)) {
            std::vector<BYTE> corto(dati.begin(), dati.begin() + static_cast<std::ptrdiff_t>(lunghezza));
            CxImage letta;
            if (!letta.Decode(corto.data(), static_cast<DWORD>(corto.size()), c.formato)) {
                EXPECT_FALSE(letta.IsValid());
                EXPECT_STRNE(letta.GetLastError(), "");
            }
        }
        for (int prova = 0; prova < GiriFuzz(150); ++prova) {
            std::vector<BYTE> alterato = dati;
            const int cambi = 1 + static_cast<int>(caso() % 4);
            for (int k = 0; k < cambi; ++k) alterato[caso() % n] ^= static_cast<BYTE>(1 + caso() % 255);
            CxImage letta;
            if (letta.Decode(alterato.data(), static_cast<DWORD>(alterato.size()), c.formato)) {
                EXPECT_TRUE(letta.IsValid());
            }
        }
    }
    CxImage raw;
    std::vector<BYTE> spazzatura(4096);
    for (BYTE& b : spazzatura) b = static_cast<BYTE>(caso());
    EXPECT_FALSE(raw.Decode(spazzatura.data(), static_cast<DWORD>(spazzatura.size()), CXIMAGE_FORMAT_RAW));
}
