// Image records 1200/1201: exact text, round trip, and records that lie or are cut short.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "imaging/image/CxImageZev.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/Messaggi.h"

namespace {

CxImageZev Piccola()
{
    CxImageZev im;
    im.Create(2, 2, 24);
    im.SetPixelColor(0, 0, RGBQuad(255, 0, 0));
    im.SetPixelColor(1, 0, RGBQuad(0, 255, 0));
    im.SetPixelColor(0, 1, RGBQuad(0, 0, 255));
    im.SetPixelColor(1, 1, RGBQuad(10, 20, 30));
    im.Posizionamento.Imposta(1, 2, 3, 4);
    im.Angolo = 0.5;
    return im;
}

std::string LeggiTutto(const CString& percorso)
{
    std::ifstream f(static_cast<const char*>(percorso), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void ScriviTutto(const CString& percorso, const std::string& testo)
{
    std::ofstream f(static_cast<const char*>(percorso), std::ios::binary);
    f << testo;
}

std::string Esadecimale(const std::vector<BYTE>& b)
{
    static const char* cifre = "0123456789ABCDEF";
    std::string s;
    for (BYTE c : b) {
        s += cifre[c >> 4];
        s += cifre[c & 15];
    }
    return s;
}

struct Letto
{
    bool ok = false;
    CxImageZev immagine;
    std::string resto; // what follows the record in the file
};

// Reads the 1200 line as the drawing reader does, then the data lines.
Letto LeggiRecord(const std::string& testo, int tipo = 0, bool decodifica = true)
{
    const CString percorso = CartellaTest() + "record.txt";
    ScriviTutto(percorso, testo);
    Letto l;
    std::FILE* f = std::fopen(percorso, "rb");
    int righe = 0, cifre = 0, dimensione = 0;
    if (std::fscanf(f, "1200,%i,%i,%i", &righe, &cifre, &dimensione) == 3) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {}
        l.ok = l.immagine.LeggiRecordImmagine(f, righe, cifre, dimensione, decodifica, tipo);
    }
    char resto[256] = {};
    if (std::fgets(resto, sizeof resto, f)) l.resto = resto;
    std::fclose(f);
    return l;
}

} // namespace

TEST(RecordImmagine, TestoEsattoDiUnaPiccolaImmagine)
{
    CxImageZev im = Piccola();
    std::vector<BYTE> bmp;
    ASSERT_TRUE(CxImageZev(im).Encode(bmp, CXIMAGE_FORMAT_BMP));
    ASSERT_EQ(bmp.size(), 70u); // 14 + 40 + two rows of 8 bytes

    const CString percorso = CartellaTest() + "r.qdx";
    CScrittoreTesto w;
    ASSERT_TRUE(w.Apri(percorso));
    ASSERT_TRUE(im.ScriviRecordImmagine(w, 0, 0));
    ASSERT_TRUE(w.Chiudi());
    const std::string atteso = "1200,1,140,70,1.000000,2.000000,3.000000,4.000000,0.500000,0\r\n1201," + Esadecimale(bmp) + "\r\n";
    EXPECT_EQ(LeggiTutto(percorso), atteso);
    EXPECT_EQ(atteso.substr(atteso.find("1201,") + 5, 12), "424D46000000"); // "BM", 70 bytes

    // An empty image: the code and three zeros.
    CxImageZev vuota;
    CScrittoreTesto w2;
    ASSERT_TRUE(w2.Apri(percorso));
    EXPECT_TRUE(vuota.ScriviRecordImmagine(w2, 2, 100));
    ASSERT_TRUE(w2.Chiudi());
    EXPECT_EQ(LeggiTutto(percorso), "1200,0,0,0\r\n");
}

TEST(RecordImmagine, IndiceDiTipoEQualita)
{
    CxImageZev im = Piccola();
    const CString percorso = CartellaTest() + "t.qdx";
    // Index 7 is no type of its own: written as JPEG, 7 kept in the record.
    CScrittoreTesto w;
    ASSERT_TRUE(w.Apri(percorso));
    ASSERT_TRUE(im.ScriviRecordImmagine(w, 7, -5));
    ASSERT_TRUE(w.Chiudi());
    const std::string testo = LeggiTutto(percorso);
    EXPECT_NE(testo.find(",0.500000,7\r\n1201,FFD8FF"), std::string::npos);
    EXPECT_EQ(im.GetJpegQuality(), 90);
    Letto l = LeggiRecord(testo, 7);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.immagine.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(l.immagine.GetWidth(), 2u);
}

TEST(RecordImmagine, AndataERitornoPerOgniTipo)
{
    CxImageZev im = Piccola();
    for (int tipo : {0, 2, 3, 4}) {
        const CString percorso = CartellaTest() + "a.qdx";
        CScrittoreTesto w;
        ASSERT_TRUE(w.Apri(percorso));
        ASSERT_TRUE(im.ScriviRecordImmagine(w, tipo, 100));
        w.Scrivi("DOPO\n");
        ASSERT_TRUE(w.Chiudi());
        const std::string primo = LeggiTutto(percorso);
        Letto l = LeggiRecord(primo, tipo);
        ASSERT_TRUE(l.ok) << tipo;
        EXPECT_EQ(l.resto, "DOPO\r\n") << tipo;
        for (long y = 0; y < 2; ++y)
            for (long x = 0; x < 2; ++x) {
                const RGBQUAD a = im.GetPixelColor(x, y, false), b = l.immagine.GetPixelColor(x, y, false);
                EXPECT_TRUE(a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue) << tipo;
            }
        // Written again from what was read (placement copied): the same bytes.
        l.immagine.CopiaPosizionamento(im);
        CScrittoreTesto w2;
        ASSERT_TRUE(w2.Apri(percorso));
        ASSERT_TRUE(l.immagine.ScriviRecordImmagine(w2, tipo, 100));
        w2.Scrivi("DOPO\n");
        ASSERT_TRUE(w2.Chiudi());
        EXPECT_EQ(LeggiTutto(percorso), primo) << tipo;
    }
}

TEST(RecordImmagine, RecordSuPiuRighe)
{
    CxImageZev im = Piccola();
    std::vector<BYTE> bmp;
    ASSERT_TRUE(CxImageZev(im).Encode(bmp, CXIMAGE_FORMAT_BMP));
    const std::string hex = Esadecimale(bmp);
    // Three lines carry the digits after their comma; a line without a comma is skipped.
    const std::string testo = "1200,4,140,70\r\n1201," + hex.substr(0, 50) + "\r\nNOTE\r\n1201," + hex.substr(50, 50) +
                              "\r\n1201," + hex.substr(100) + "\r\nDOPO\r\n";
    Letto l = LeggiRecord(testo);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.resto, "DOPO\r\n");
    EXPECT_EQ(l.immagine.GetPixelColor(1, 1).rgbGreen, 20);
}

TEST(RecordImmagine, EscFermaLaLettura)
{
    const std::string testo = "1200,2,4,2\r\n1201,AB\r\n1201,CD\r\n";
    ImpostaStatoTasto(0x1B, true);
    Letto l = LeggiRecord(testo);
    ImpostaStatoTasto(0x1B, false);
    AzzeraStatoTasti();
    EXPECT_FALSE(l.ok);
}

TEST(RecordImmagine, RecordCheMentonoOTroncatiSonoRifiutati)
{
    CxImageZev im = Piccola();
    std::vector<BYTE> bmp;
    ASSERT_TRUE(CxImageZev(im).Encode(bmp, CXIMAGE_FORMAT_BMP));
    const std::string hex = Esadecimale(bmp);
    struct Caso
    {
        const char* nome;
        std::string testo;
        const char* resto; // the next line must still be where the record ends
    };
    const Caso casi[] = {
        {"digit count larger than the line", "1200,1,200,100\r\n1201," + hex + "\r\nDOPO\r\n", "DOPO\r\n"},
        {"digit count smaller than the line", "1200,1,20,10\r\n1201," + hex + "\r\nDOPO\r\n", "DOPO\r\n"},
        {"digits and size disagree", "1200,1,140,60\r\n1201," + hex + "\r\nDOPO\r\n", "DOPO\r\n"},
        {"negative counts", "1200,1,-140,-70\r\n1201," + hex + "\r\nDOPO\r\n", "DOPO\r\n"},
        {"huge counts", "1200,1,2147483646,1073741823\r\n1201," + hex + "\r\nDOPO\r\n", "DOPO\r\n"},
        {"cut short", "1200,1,140,70\r\n1201," + hex.substr(0, 61), ""},
        {"multi-line, more digits than declared", "1200,2,140,70\r\n1201," + hex + "\r\n1201," + hex + "\r\nDOPO\r\n", "DOPO\r\n"},
        {"multi-line, lines missing", "1200,5,140,70\r\n1201," + hex.substr(0, 70) + "\r\n1201," + hex.substr(70), ""},
        {"not hexadecimal", "1200,1,140,70\r\n1201," + std::string(140, 'Z') + "\r\nDOPO\r\n", "DOPO\r\n"},
        {"odd digit count", "1200,1,139,70\r\n1201," + hex.substr(0, 139) + "\r\nDOPO\r\n", "DOPO\r\n"},
    };
    for (const Caso& c : casi) {
        Letto l = LeggiRecord(c.testo);
        EXPECT_FALSE(l.ok) << c.nome;
        EXPECT_FALSE(l.immagine.IsValid()) << c.nome;
        EXPECT_EQ(l.resto, c.resto) << c.nome;
    }
    // Well-formed but not to be decoded.
    EXPECT_FALSE(LeggiRecord("1200,1,140,70\r\n1201," + hex + "\r\n", 0, false).ok);
}

TEST(RecordImmagine, ByteSbagliatiSonoRifiutatiDalCodec)
{
    // Truncated or flipped bytes of a real file, correctly counted: the decoder refuses, nothing crashes.
    CxImageZev im = Piccola();
    std::vector<BYTE> png;
    ASSERT_TRUE(CxImageZev(im).Encode(png, CXIMAGE_FORMAT_PNG));
    for (std::size_t taglio : {std::size_t(8), png.size() / 2, png.size() - 1}) {
        std::vector<BYTE> parte(png.begin(), png.begin() + static_cast<long>(taglio));
        const std::string hex = Esadecimale(parte);
        const std::string testo = "1200,1," + std::to_string(hex.size()) + "," + std::to_string(parte.size()) + "\r\n1201," + hex + "\r\n";
        EXPECT_FALSE(LeggiRecord(testo, 3).ok) << taglio;
    }
}
