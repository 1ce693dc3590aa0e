// The histogram dialog's measurements: means and their median, the offsets of "Allinea" and of
// the white reference, the column factors of a reference picture and the ".par" file they make,
// read back by the picture's compensation.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "imaging/calibration/Istogrammi.h"
#include "imaging/image/CxImageZev.h"
#include "support/Messaggi.h"

namespace {

CxImageZev TintaUnita(long w, long h, BYTE r, BYTE g, BYTE b)
{
    CxImageZev im;
    im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
    for (long x = 0; x < w; ++x)
        for (long y = 0; y < h; ++y) im.SetPixelColor(x, y, RGBQUAD{b, g, r, 0});
    return im;
}

std::vector<std::string> RigheFile(const CString& percorso)
{
    std::ifstream f(percorso.GetString(), std::ios::binary);
    std::vector<std::string> righe;
    std::string r;
    while (std::getline(f, r)) righe.push_back(r);
    return righe;
}

} // namespace

TEST(Istogrammi, MedieEMediana)
{
    IstogrammiImmagine h;
    ASSERT_TRUE(CalcolaIstogrammiImmagine(TintaUnita(8, 4, 100, 120, 140), h));
    EXPECT_EQ(h.pixel, 32);
    EXPECT_EQ(h.massimo, 32);
    EXPECT_EQ(MediaIstogramma(h.rosso, h.pixel), 100);
    EXPECT_EQ(MediaIstogramma(h.verde, h.pixel), 120);
    EXPECT_EQ(MediaIstogramma(h.blu, h.pixel), 140);
    // Black pixels have mean 0 (not one level high).
    ASSERT_TRUE(CalcolaIstogrammiImmagine(TintaUnita(4, 4, 0, 0, 0), h));
    EXPECT_EQ(MediaIstogramma(h.rosso, h.pixel), 0);
    EXPECT_FALSE(CalcolaIstogrammiImmagine(CxImageZev(), h));

    struct Caso
    {
        int medie[3];
        int offset[3];
    };
    const Caso casi[] = {
        {{100, 120, 140}, {20, 0, -20}},
        {{100, 100, 140}, {13, 13, -27}},
        {{90, 90, 90}, {0, 0, 0}},
    };
    for (const Caso& c : casi) {
        GuadagniOffset v;
        v.guadagno[0] = 7;
        AllineaMedie(c.medie, v);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v.offset[i], c.offset[i]) << c.medie[0] << "," << c.medie[1];
        EXPECT_EQ(v.guadagno[0], 7);
    }
}

// The brightest pixels (more than 10 at the level) are the white reference: half the
// differences from the median become the offsets; darker pixels do not count.
TEST(Istogrammi, CalibrazioneDalBianco)
{
    CxImageZev im = TintaUnita(20, 10, 30, 30, 30);
    for (long x = 0; x < 20; ++x)
        for (long y = 0; y < 2; ++y) im.SetPixelColor(x, y, RGBQUAD{230, 210, 200, 0});
    IstogrammiImmagine h;
    ASSERT_TRUE(CalcolaIstogrammiImmagine(im, h));
    GuadagniOffset v;
    int medie[3] = {};
    EXPECT_GT(CalibraBianco(im, h, v, medie), 100);
    EXPECT_EQ(medie[0], 200);
    EXPECT_EQ(medie[1], 210);
    EXPECT_EQ(medie[2], 230);
    EXPECT_EQ(v.offset[0], 5);
    EXPECT_EQ(v.offset[1], 0);
    EXPECT_EQ(v.offset[2], -10);
}

// A reference picture darker on its left half: the factors lift the dark columns to the common
// level; the ".par" file has one line per column after its two, and the picture's compensation
// reading it back makes the reference even.
TEST(Istogrammi, CompensazioneEFilePar)
{
    CxImageZev im = TintaUnita(640, 8, 200, 200, 200);
    for (long x = 0; x < 320; ++x)
        for (long y = 0; y < 8; ++y) im.SetPixelColor(x, y, RGBQUAD{100, 100, 100, 0});
    CompensazioneColonne c;
    ASSERT_TRUE(MisuraCompensazione(im, c));
    EXPECT_EQ(c.riferimento, 200);
    ASSERT_EQ(c.terne.size(), 640u * 3);
    EXPECT_FLOAT_EQ(c.terne[0], 2.0f);
    EXPECT_FLOAT_EQ(c.terne[3 * 639 + 2], 1.0f);

    const CString percorso = CartellaTest() + "/compensazione.par";
    GuadagniOffset v;
    v.guadagno[0] = 16;
    v.offset[2] = -3;
    ASSERT_TRUE(ScriviFileCompensazione(percorso, v, c.terne));
    const auto righe = RigheFile(percorso);
    ASSERT_EQ(righe.size(), 642u);
    EXPECT_EQ(righe[0], " 16 0 0 0 0 -3 \r");
    EXPECT_EQ(righe[1], " 640 \r");
    EXPECT_EQ(righe[2], " 2.000000 2.000000 2.000000 \r");

    // Without gains and offsets only the factors act.
    ASSERT_TRUE(ScriviFileCompensazione(percorso, GuadagniOffset(), c.terne));
    CxImageZev letta(im);
    ASSERT_TRUE(letta.CaricaCompensazione(percorso));
    EXPECT_NEAR(letta.GetPixelColor(10, 4).rgbRed, 200, 1);
    EXPECT_NEAR(letta.GetPixelColor(600, 4).rgbRed, 200, 1);

    // No compensation measured: two lines, the second " 0 ".
    ASSERT_TRUE(ScriviFileCompensazione(percorso, v, {}));
    const auto due = RigheFile(percorso);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[1], " 0 \r");
    // A folder that is not there: refused, nothing written.
    EXPECT_FALSE(ScriviFileCompensazione(CartellaTest() + "/manca/x.par", v, {}));
}
