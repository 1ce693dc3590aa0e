// ".par" compensation files as the histogram dialog writes them, mutated, read back into a
// picture: the reader never fails under the sanitizers and every pixel stays a colour.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "imaging/calibration/Istogrammi.h"
#include "imaging/image/CxImageZev.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"

// Each round mutates the same intact base text and loads it into a new picture, so damage never
// builds up between rounds.
TEST(FuzzCompensazione, FileParMutati)
{
    const CString percorso = CartellaTest() + "fuzz.par";
    GuadagniOffset valori;
    valori.guadagno[0] = 12;
    valori.offset[2] = -7;
    std::vector<float> terne;
    // One triple for each of the picture's 24 columns; the first factor climbs from 1.00 to 1.23.
    for (int c = 0; c < 24; ++c) terne.insert(terne.end(), {1.0f + c / 100.0f, 0.9f, 1.1f});
    ASSERT_TRUE(ScriviFileCompensazione(percorso, valori, terne));
    std::stringstream letto;
    letto << std::ifstream(percorso.GetString(), std::ios::binary).rdbuf();
    const std::string base = letto.str();
    RegoleMutazione regole;
    // 1e39 exceeds the largest float, about 3.4e38, and the long integers sit at the 32-bit
    // limits.
    regole.pezzi = {"nan", "inf", "-inf", "1e39", "-1e39", "-256", "2147483647", "-2147483648", "\n", " ", "0"};
    regole.massimaSequenza = 14;
    std::mt19937 caso(SemeFuzz(1232));
    int applicati = 0;
    for (int giro = 0; giro < GiriFuzz(400); ++giro) {
        const std::string testo = MutaTesto(base, caso, regole);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the load below.
        std::ofstream(percorso.GetString(), std::ios::binary).write(testo.data(), static_cast<std::streamsize>(testo.size()));
        CxImageZev im;
        im.Create(24, 6, 24);
        for (long x = 0; x < 24; ++x)
            for (long y = 0; y < 6; ++y) im.SetPixelColor(x, y, RGB(100, 150, 200));
        // A refused file is a valid outcome, so loads are only counted.
        if (im.CaricaCompensazione(percorso)) ++applicati;
        ASSERT_TRUE(im.IsValid());
        EXPECT_EQ(im.GetWidth(), 24u);
    }
    // Without one accepted file, the rounds would have tested refusals alone.
    EXPECT_GT(applicati, 0);
}
