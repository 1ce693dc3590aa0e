#include <gtest/gtest.h>

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"

namespace {

class TabellaStringhe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_precedente = ImpostaCaricatoreStringhe([](UINT id, CString& t) {
            switch (id) {
            case 10: t = "Citt{a} e caff{E}\\nPi{u} {o}{i}"; return true;
            case 11: t = "Disegna un segmento per due punti\nSegmento"; return true;
            case 12: t = "\nSolo suggerimento"; return true;
            case 13: t = "CTRL+{a}"; return true;
            default: return false;
            }
        });
    }
    void TearDown() override { ImpostaCaricatoreStringhe(m_precedente); }
    CaricatoreStringhe m_precedente;
};

TEST_F(TabellaStringhe, EscapesAndLineBreaksOfTheProgramsLanguage)
{
    EXPECT_EQ(TraduciStringa(10u), CString("Citt\xE0 e caff\xE9\nPi\xF9 \xF2\xEC"));
    CString t("prima");
    TraduciStringa(t, 99);
    EXPECT_TRUE(t.IsEmpty()) << "an id without an entry gives an empty text";
    EXPECT_EQ(TraduciStringa(13u), CString("CTRL+{a}")) << "shortcut texts are left alone";
}

TEST_F(TabellaStringhe, TipAndDescriptionOfACommand)
{
    EXPECT_EQ(CaricaSuggerimento(11), CString("Segmento"));
    EXPECT_EQ(CaricaDescrizione(11), CString("Disegna un segmento per due punti"));
    // A line feed in first place does not split the text.
    EXPECT_EQ(CaricaDescrizione(12), CString("\nSolo suggerimento"));
    EXPECT_EQ(CaricaSuggerimento(99), CString());
}

} // namespace
