// The shared images of image fills: one entry per file whatever the letter case, counted
// references, and images that stay valid while a caller holds them.
#include <gtest/gtest.h>

#include "Campiture.h"
#include "imaging/image/CxImageZev.h"

namespace {

// A 2 × 1 pixel 24-bit BMP.
std::string Bitmap()
{
    std::string b = "BM";
    auto metti32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto metti16 = [&](uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    metti32(62);
    metti32(0);
    metti32(54);
    metti32(40);
    metti32(2);
    metti32(1);
    metti16(1);
    metti16(24);
    metti32(0);
    metti32(8);
    metti32(2835);
    metti32(2835);
    metti32(0);
    metti32(0);
    b += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    return b;
}

TEST(ImmaginiCampitura, UnaVocePerFileContataDagliStili)
{
    const CString percorso = CartellaTest() + "/Foto.bmp";
    ScriviFile(percorso, Bitmap());
    const CString minuscolo = CartellaTest() + "/foto.BMP";

    EXPECT_EQ(OttieniImmagineCampitura(CartellaTest() + "/manca.bmp"), nullptr);
    EXPECT_EQ(RiferimentiImmagineCampitura(CartellaTest() + "/manca.bmp"), 0);

    std::shared_ptr<CxImageZev> prima = OttieniImmagineCampitura(percorso);
    ASSERT_NE(prima, nullptr);
    EXPECT_EQ(OttieniImmagineCampitura(minuscolo), prima);
    EXPECT_EQ(RiferimentiImmagineCampitura(minuscolo), 1);
    {
        // The styles take and drop the name; another case is the same entry.
        CStileCampitura a;
        a.tipoCampitura = CAMPITURA_IMMAGINE;
        CStileCampitura conImmagine;
        conImmagine.fileImmagine = minuscolo;
        a.Applica(conImmagine); // counts: the field above was set without a reference
        EXPECT_EQ(RiferimentiImmagineCampitura(percorso), 2);
        CStileCampitura b(a);
        EXPECT_EQ(RiferimentiImmagineCampitura(percorso), 3);
        CStileCampitura diverso;
        b.AnnullaDiversi(diverso);
        EXPECT_TRUE(b.fileImmagine.IsEmpty());
        EXPECT_EQ(RiferimentiImmagineCampitura(percorso), 2);
        conImmagine.fileImmagine.Empty();
    }
    EXPECT_EQ(RiferimentiImmagineCampitura(percorso), 1);
    RilasciaImmagineCampitura(percorso);
    EXPECT_EQ(RiferimentiImmagineCampitura(percorso), 0);
    // Released, but the image held here is still whole.
    EXPECT_TRUE(prima->IsValid());
    EXPECT_EQ(prima->GetWidth(), 2u);

    // The next draw loads it again.
    std::shared_ptr<CxImageZev> dopo = OttieniImmagineCampitura(percorso);
    ASSERT_NE(dopo, nullptr);
    EXPECT_NE(dopo, prima);
    EXPECT_EQ(RiferimentiImmagineCampitura(percorso), 1);
    RilasciaImmagineCampitura(minuscolo);
    RilasciaImmagineCampitura(minuscolo); // past zero: nothing
    RiferisciImmagineCampitura("");
    EXPECT_EQ(RiferimentiImmagineCampitura(percorso), 0);
}

} // namespace
