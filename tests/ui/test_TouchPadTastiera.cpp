// The touch pad's keys without a window: pad choice, key geometry, the key state machine on a
// model of the display field, and what is evaluated and transferred.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/RegoleNumeriche.h"
#include "ui/TouchPadTastiera.h"

namespace {

// The display field as text with a selection at its end, and what the keys asked of the window.
class TastieraProva : public CTastieraTouchPad
{
public:
    CString testo;
    std::vector<int> tastiInviati;
    int conferme = 0, annullamenti = 0, ridisegni = 0;

    TastieraProva()
    {
        m_rcTasti = CRect(0, 24, 900, 347);
    }
    void Premi(int colonna, int riga)
    {
        m_ptPremuto = CPoint(colonna, riga);
        PremiTasto();
    }

protected:
    void InviaTastoCampo(int vk) override { tastiInviati.push_back(vk); }
    void SostituisciSelezioneCampo(const CString& t) override { testo += t; }
    void Conferma() override { ++conferme; }
    void Annulla() override { ++annullamenti; }
    void RidisegnaTasti() override { ++ridisegni; }
};

class SeparatoreVirgola
{
public:
    SeparatoreVirgola() : m_decimale(SeparatoreDecimale()), m_migliaia(SeparatoreMigliaia()) { ImpostaSeparatori(',', '.'); }
    ~SeparatoreVirgola() { ImpostaSeparatori(m_decimale, m_migliaia); }

private:
    char m_decimale, m_migliaia;
};

} // namespace

TEST(TastieraTouchPad, SceltaDelTipo)
{
    struct Caso { const char* testo; char separatore; bool numerico; };
    const Caso casi[] = {{"12,5", ',', true}, {"12.5", ',', false}, {"12.5", '.', true}, {"", ',', false},
                         {"-3", '.', true},   {"1e3", '.', false},  {"2*3", '.', false}, {" 1", '.', false}};
    for (const Caso& c : casi) EXPECT_EQ(CTastieraTouchPad::TestoNumerico(c.testo, c.separatore), c.numerico) << c.testo;
}

TEST(TastieraTouchPad, RettangoliDeiTasti)
{
    TastieraProva pad;
    struct Caso { bool alfa; bool finestra; int c, r; CRect atteso; };
    const Caso casi[] = {
        {true, false, 6, 4, CRect(3 * 64 + 6, 4 * 64 + 4, 9 * 64 - 12, 5 * 64 - 12)},  // space bar
        {true, false, 4, 4, CRect(3 * 64 + 6, 4 * 64 + 4, 9 * 64 - 12, 5 * 64 - 12)},
        {true, false, 3, 4, CRect(3 * 64 + 6, 4 * 64 + 4, 4 * 64 - 12, 5 * 64 - 12)},  // cursor left stays
        {true, true, 13, 2, CRect(13 * 64, 64 + 24, 14 * 64 - 5, 3 * 64 - 5 + 24)},   // tall Enter
        {false, true, 3, 1, CRect(3 * 64, 64 + 24, 4 * 64 - 5, 3 * 64 - 5 + 24)},
        {false, true, 3, 4, CRect(3 * 64, 3 * 64 + 24, 4 * 64 - 5, 5 * 64 - 5 + 24)},
        {false, true, 3, 0, CRect(3 * 64, 24, 4 * 64 - 5, 64 - 5 + 24)},
        {false, true, 13, 2, CRect(13 * 64, 2 * 64 + 24, 14 * 64 - 5, 3 * 64 - 5 + 24)}, // no tall Enter here
    };
    for (const Caso& c : casi) {
        pad.m_bAlfabetico = c.alfa;
        EXPECT_EQ(pad.RettangoloTasto(c.finestra, c.c, c.r), c.atteso) << c.alfa << " " << c.c << "," << c.r;
    }
}

TEST(TastieraTouchPad, TastoSulPunto)
{
    TastieraProva pad;
    pad.m_bAlfabetico = false;
    pad.m_rcTasti = CRect(0, 24, 450, 347);
    int c = -1, r = -1;
    EXPECT_TRUE(pad.TastoSulPunto(CPoint(70, 24 + 70), c, r));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(pad.TastoSulPunto(CPoint(64 + 61, 24 + 70), c, r)); // gap at the right of a key
    EXPECT_FALSE(pad.TastoSulPunto(CPoint(70, 10), c, r));           // upper display strip
    EXPECT_FALSE(pad.TastoSulPunto(CPoint(449, 24 + 70), c, r));      // past the seventh column
    pad.m_rcTasti = CRect(0, 24, 900, 347);
    pad.m_bAlfabetico = true;
    EXPECT_FALSE(pad.TastoSulPunto(CPoint(898, 24 + 10), c, r));      // area wider than 14 keys
    EXPECT_FALSE(pad.TastoSulPunto(CPoint(10, 346), c, r));           // a sixth row's pixels
    EXPECT_TRUE(pad.TastoSulPunto(CPoint(13 * 64 + 10, 24 + 64 + 62), c, r)); // inside the tall Enter's gap row
    EXPECT_EQ(c, 13);
}

TEST(TastieraTouchPad, ShiftBloccaMaiuscoleAltGr)
{
    TastieraProva pad;
    pad.m_bAlfabetico = true;
    pad.Premi(2, 4);          // Shift
    pad.Premi(1, 2);          // a
    pad.Premi(1, 2);
    EXPECT_EQ(pad.testo, "Aa");
    EXPECT_FALSE(pad.m_bShift);

    pad.Premi(0, 3);          // Caps Lock
    pad.Premi(2, 2);
    pad.Premi(3, 2);
    EXPECT_EQ(pad.testo, "AaSD");
    pad.Premi(0, 3);
    pad.Premi(2, 2);
    EXPECT_EQ(pad.testo, "AaSDs");

    pad.Premi(12, 4);         // AltGr latched at its key
    EXPECT_TRUE(pad.m_bAltGr);
    EXPECT_EQ(pad.m_ptAltGr, CPoint(12, 4));
    pad.Premi(13, 0);         // backspace: a code key, AltGr stays
    EXPECT_TRUE(pad.m_bAltGr);
    pad.Premi(4, 1);          // euro
    EXPECT_EQ(pad.testo, "AaSDs\x80");
    EXPECT_FALSE(pad.m_bAltGr);
    EXPECT_EQ(pad.m_ptAltGr, CPoint(-1, -1));

    pad.Premi(2, 4);          // Shift then a code key: the key goes, Shift is released
    pad.Premi(3, 4);
    EXPECT_FALSE(pad.m_bShift);
    EXPECT_EQ(pad.tastiInviati, (std::vector<int>{8, 37}));
    pad.Premi(0, 4);          // no caption, no code: nothing
    EXPECT_EQ(pad.testo, "AaSDs\x80");
    EXPECT_GT(pad.ridisegni, 0);
}

TEST(TastieraTouchPad, TastiDiAzione)
{
    TastieraProva pad;
    pad.m_bAlfabetico = false;
    pad.Premi(0, 0);
    EXPECT_EQ(pad.annullamenti, 1);
    pad.Premi(3, 4);
    EXPECT_EQ(pad.conferme, 1);
    pad.Premi(2, 4);
    EXPECT_EQ(pad.testo, CString(SeparatoreDecimale()));
    pad.m_bValido = false;
    pad.Premi(4, 4);          // switch: confirmed as valid, whatever the text
    EXPECT_TRUE(pad.m_bCambio);
    EXPECT_TRUE(pad.m_bValido);
    EXPECT_EQ(pad.conferme, 2);
    pad.m_ptPremuto = CPoint(-1, -1);
    pad.PremiTasto();
    EXPECT_EQ(pad.conferme, 2);
}

TEST(TastieraTouchPad, ValutazioneETrasferimento)
{
    TastieraProva pad;
    pad.m_bAlfabetico = false;
    CString trasferito;
    EXPECT_EQ(pad.ValutaTesto("2*(3+4)"), "14");
    ASSERT_TRUE(pad.TestoDaConfermare("2*(3+4)", trasferito));
    EXPECT_EQ(trasferito, "14");

    EXPECT_EQ(pad.ValutaTesto("2*("), "???");
    EXPECT_FALSE(pad.m_bValido);
    EXPECT_FALSE(pad.TestoDaConfermare("2*(", trasferito));

    // The value box shows six decimals; the field gets the value itself.
    EXPECT_EQ(pad.ValutaTesto("1/3"), "0.333333");
    ASSERT_TRUE(pad.TestoDaConfermare("1/3", trasferito));
    EXPECT_EQ(trasferito, "0.333333333333333");
    EXPECT_EQ(pad.ValutaTesto("0.1234567"), "0.123457");
    ASSERT_TRUE(pad.TestoDaConfermare("0.1234567", trasferito));
    EXPECT_EQ(trasferito, "0.1234567");

    // Switching carries the raw text.
    pad.ValutaTesto("2*(");
    pad.m_bCambio = true;
    pad.m_bValido = true;
    ASSERT_TRUE(pad.TestoDaConfermare("2*(", trasferito));
    EXPECT_EQ(trasferito, "2*(");

    TastieraProva alfa;
    alfa.m_bAlfabetico = true;
    EXPECT_EQ(alfa.ValutaTesto("2*("), "");
    ASSERT_TRUE(alfa.TestoDaConfermare("2*(", trasferito));
    EXPECT_EQ(trasferito, "2*(");
}

TEST(TastieraTouchPad, ValoreConLaVirgola)
{
    SeparatoreVirgola virgola;
    TastieraProva pad;
    pad.m_bAlfabetico = false;
    EXPECT_EQ(pad.ValutaTesto("12,5*2"), "25");
    EXPECT_EQ(pad.ValutaTesto("12,25"), "12,25");
    CString trasferito;
    ASSERT_TRUE(pad.TestoDaConfermare("12,25", trasferito));
    EXPECT_EQ(trasferito, "12,25");
}

TEST(TastieraTouchPad, DidascalieAlfabetiche)
{
    TastieraProva pad;
    pad.m_bAlfabetico = true;
    struct Caso { bool shift, caps, altGr, anteprima; int c, r; const char* atteso; };
    const Caso casi[] = {
        {false, false, false, false, 1, 2, "a\n    "},        // same letter either case: normal, AltGr
        {false, false, false, false, 11, 1, "\xE9\n\xE8  ["}, // shifted, normal and AltGr
        {false, false, false, false, 0, 0, "ESC"},            // all three equal
        {true, false, false, false, 1, 2, "A"},
        {false, true, false, false, 11, 1, "\xE9"},
        {false, false, true, false, 11, 1, "\n    ["},
        {false, false, true, true, 11, 1, "\xE8"},            // the preview shows the normal level
    };
    for (const Caso& c : casi) {
        pad.m_bShift = c.shift;
        pad.m_bBloccaMaiuscole = c.caps;
        pad.m_bAltGr = c.altGr;
        EXPECT_EQ(pad.TestoTastoAlfa(c.c, c.r, c.anteprima), c.atteso) << c.c << "," << c.r;
    }
}
