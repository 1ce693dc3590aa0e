#include <gtest/gtest.h>

#include "paramset/Misure.h"
#include "platform/core/Hooks.h"

namespace {

// Translations marked so that a missing T() shows in the expected texts.
CString T(const char* testo) { return CString("<") + testo + ">"; }

TEST(EsempiMisure, DefaultLinesOfEachSystem)
{
    const auto metrico = EsempiPredefiniti(0, T);
    EXPECT_EQ(metrico[0], "<Digitazione misure>  --> <millimetri>");
    EXPECT_EQ(metrico[1], "    3.200 mm  ==>     3.200/1.000     = 3,20 m  ");
    EXPECT_EQ(metrico[2], "6.500.000 mm\xB2 ==> 6.500.000/1.000.000 = 6,50 m\xB2 ");
    EXPECT_EQ(metrico[3], "2.000.000 mm\xB3 ==> 2.000.000/1.000.000 = 2,00 dm\xB3 * <Peso Specifico> = <kg>");
    for (int indice : {1, 2, 7}) {
        const auto pollici = EsempiPredefiniti(indice, T);
        EXPECT_EQ(pollici[0], "<Digitazione misure>  --> <pollici>");
        EXPECT_EQ(pollici[1], "   180 <pollici>   ==>      180/12      = 15  ft");
        EXPECT_EQ(pollici[2], " 1,440 <pollici>\xB2  ==>    1,440/144     = 10  ft\xB2");
        EXPECT_EQ(pollici[3], " 9,504 <pollici>\xB3  ==>    9,504/1,728   = 5.5 <piedi>\xB3 * <Peso Specifico> = <peso>");
    }

    std::vector<CString> voci = {"$   = USD", "\x80   = EURO"};
    EXPECT_EQ(SelezionaValutaPredefinita(0, voci), 1);
    EXPECT_EQ(SelezionaValutaPredefinita(5, voci), 0);
    EXPECT_EQ(voci.size(), 2u);
    EXPECT_EQ(SelezionaValutaPredefinita(1, voci), 0);
    EXPECT_EQ(voci, (std::vector<CString>{"\xA3   = POUND", "$   = USD", "\x80   = EURO"}));
}

TEST(EsempiMisure, RecomputedLinesFollowTheFieldsAndTheRegionalSeparator)
{
    ImpostaSeparatoriUtente(',', '.');
    std::array<CString, 4> righe = EsempiPredefiniti(0, T);
    const CString simboli[3] = {" m ", "m\xB2", "kg"};
    const CString fattori[3] = {"1000", "1000000 ", "2,5"};
    ASSERT_TRUE(Ricalcola(0, simboli, fattori, T, righe));
    EXPECT_EQ(righe[0], "<Digitazione misure>  --> <millimetri>");
    EXPECT_EQ(righe[1], "    3.200 mm  ==>     3.200/1000    = 3,200 m");
    EXPECT_EQ(righe[2], "6.500.000 mm\xB2 ==> 6.500.000/1000000 = 6,500 m\xB2");
    EXPECT_EQ(righe[3], "2.000.000 mm\xB3 ==> 2.000.000/2,5 = 800.000,000 (<volume>) * <Peso Specifico>= kg");

    const CString piedi[3] = {"ft", "ft\xB2", "lb"};
    const CString dodici[3] = {"12", "144", "1728"};
    ASSERT_TRUE(Ricalcola(2, piedi, dodici, T, righe));
    EXPECT_EQ(righe[1], "   180 <pollici>   ==>       180/12     = 15,000 ft");
    EXPECT_EQ(righe[2], " 1,440 <pollici>\xB2  ==>     1,440/144    = 10,000 ft\xB2");
    EXPECT_EQ(righe[3], " 9,504 <pollici>\xB3  ==>     9,504/1728   = 5,500 (<volume>) * <Peso Specifico>= lb");

    // Factors the regional reading refuses, or that read as 0, leave every line as it was.
    const std::array<CString, 4> prima = righe;
    for (const char* cattivo : {"0", "0,0", "1.5", "1 000", "1,2,3", "", "x", "12a"}) {
        const CString f[3] = {"12", cattivo, "1728"};
        EXPECT_FALSE(Ricalcola(1, piedi, f, T, righe)) << cattivo;
        EXPECT_EQ(righe, prima);
    }
    ImpostaSeparatoriUtente('.', ',');
    const CString punto[3] = {"12", "1.5", "1728"};
    EXPECT_TRUE(Ricalcola(1, piedi, punto, T, righe));
    EXPECT_EQ(righe[2], " 1,440 <pollici>\xB2  ==>     1,440/1.5    = 960.000 ft\xB2");
    RipristinaSeparatoriUtente();
}

} // namespace
