#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "Fixture.h"
#include "platform/core/Hooks.h"
#include "platform/resources/Risorse.h"
#include "platform/resources/UnitaDialogo.h"
#include "support/Messaggi.h"

namespace {

class RisorseProgrammaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TabellaRisorse t;
        t.AggiungiStringa(1, 0, "Dieci car.");
        t.AggiungiStringa(2, 0, "");
        t.AggiungiStringa(3, 0, "Messaggio %1");
        ImpostaRisorseProgramma(std::move(t));
    }
    void TearDown() override { ImpostaRisorseProgramma(TabellaRisorse()); }
};

} // namespace

TEST_F(RisorseProgrammaTest, LoadStringTroncaComeWin32)
{
    struct Caso
    {
        UINT id;
        int dimensione;
        int risultato;
        const char* testo;
    };
    const Caso casi[] = {
        {1, 64, 10, "Dieci car."},
        {1, 11, 10, "Dieci car."},
        {1, 10, 9, "Dieci car"},
        {1, 2, 1, "D"},
        {1, 1, 0, ""},
        {2, 64, 0, ""},  // an empty entry reads as none
        {99, 64, 0, ""}, // missing: buffer emptied
    };
    for (const Caso& c : casi) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(nullptr, c.id, buffer, c.dimensione), c.risultato) << c.id << "/" << c.dimensione;
        EXPECT_STREQ(buffer, c.testo) << c.id << "/" << c.dimensione;
        EXPECT_EQ(buffer[std::strlen(c.testo) + 1], 'x') << "wrote past the terminator";
    }
    char buffer[4] = "abc";
    EXPECT_EQ(LoadString(nullptr, 1, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(LoadString(nullptr, 1, nullptr, 10), 0);
    EXPECT_EQ(LoadStringA(nullptr, 99, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(RisorseProgrammaTest, CStringLoadStringEAfxMessageBoxUsanoLaTabella)
{
    CString s;
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_STREQ(s, "Dieci car.");
    EXPECT_FALSE(s.LoadString(2));
    EXPECT_FALSE(s.LoadString(99));
    EXPECT_STREQ(s, "Dieci car."); // unchanged on failure

    CString f;
    AfxFormatString1(f, 3, "uno");
    EXPECT_STREQ(f, "Messaggio uno");

    MessaggiRegistrati messaggi;
    AfxMessageBox(1u);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_STREQ(messaggi.Testi()[0], "Dieci car.");
}

TEST_F(RisorseProgrammaTest, AcceleratoriComeHandle)
{
    TabellaRisorse t = LeggiFixture();
    ImpostaRisorseProgramma(std::move(t));
    HACCEL h = LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(CopyAcceleratorTable(h, nullptr, 0), 7);
    ACCEL copia[3];
    EXPECT_EQ(CopyAcceleratorTable(h, copia, 3), 3);
    EXPECT_EQ(copia[2].key, 'a');
    EXPECT_EQ(TabellaDaAcceleratori(h), RisorseProgramma().TrovaAcceleratori(128u));
    EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(5)), nullptr);
    EXPECT_TRUE(DestroyAcceleratorTable(h));
}

// The build checked data/fixture.rc and embedded it, its header and its images in this program.
TEST(RisorseIncorporate, LoScriptIncorporatoEUgualeAlFileSuDisco)
{
    TabellaRisorse incorporata;
    ErroreRisorse e;
    ASSERT_TRUE(LeggiRisorseIncorporate(incorporata, &e)) << e.Testo().GetString();
    const TabellaRisorse disco = LeggiFixture();
    ASSERT_NE(incorporata.TrovaDialogo(100u), nullptr);
    EXPECT_EQ(incorporata.TrovaDialogo(100u)->controlli.size(), disco.TrovaDialogo(100u)->controlli.size());
    EXPECT_EQ(incorporata.NumeroStringhe(), disco.NumeroStringhe());

    const ImmagineRisorsa* im = incorporata.TrovaImmagine(TipoImmagine::Bitmap, 130u);
    ASSERT_NE(im, nullptr);
    EXPECT_TRUE(im->percorsoDisco.IsEmpty());
    std::ifstream f(CartellaDatiRisorse() + "/immagini/logo.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(im->dati, bytes);
    EXPECT_EQ(im->dati.substr(0, 4), std::string_view("\x89PNG", 4));
}

TEST(UnitaDialogo, ConversioneComeMapDialogRect)
{
    const UnitaBaseDialogo base; // "MS Sans Serif" 8: 6 x 13
    struct Caso
    {
        RECT unita;
        RECT pixel;
    };
    const Caso casi[] = {
        {{0, 0, 4, 8}, {0, 0, 6, 13}},
        {{7, 7, 47, 15}, {11, 11, 71, 24}},       // 10.5 -> 11, 11.375 -> 11, 70.5 -> 71, 24.375 -> 24
        {{-7, -3, 1, 1}, {-11, -5, 2, 2}},        // halves round away from zero
        {{300, 200, 300, 200}, {450, 325, 450, 325}},
    };
    for (const Caso& c : casi) {
        RECT r = c.unita;
        ConvertiUnitaDialogo(r, base);
        EXPECT_TRUE(EqualRect(&r, &c.pixel)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    const UnitaBaseDialogo grande{8, 16};
    RECT r{10, 10, 20, 20};
    ConvertiUnitaDialogo(r, grande);
    EXPECT_EQ(CRect(r), CRect(20, 20, 40, 40));

    EXPECT_EQ(UnitaBaseDaFont(52 * 6, 13).x, 6);
    EXPECT_EQ(UnitaBaseDaFont(52 * 7 - 10, 16).x, 7);
    EXPECT_EQ(UnitaBaseDaFont(52 * 7 - 10, 16).y, 16);

    ModelloControllo c;
    c.x = 7;
    c.y = 7;
    c.cx = 40;
    c.cy = 8;
    // Position and size are converted apart, as dialog creation does.
    EXPECT_EQ(RettangoloPixel(c, base), CRect(11, 11, 71, 24));
    c.x = 1;
    c.cx = 1;
    EXPECT_EQ(RettangoloPixel(c, base).Width(), 2);
    ModelloDialogo d;
    d.cx = 300;
    d.cy = 200;
    EXPECT_EQ(DimensionePixel(d, base), CSize(450, 325));
}
