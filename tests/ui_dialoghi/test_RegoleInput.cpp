// The value rules of the input dialogs: formula to value-box text, integer reading, the scale
// dialog's fields, the form's geometry and the button list's height.
#include <gtest/gtest.h>

#include <climits>

#include "geometry/RegoleNumeriche.h"
#include "ui/RegoleInput.h"

namespace {

// Tests the input rules as plain functions, with no dialog open: formula text to shown value,
// integer reading, the linked fields of the scale calculator and the window measures. The decimal
// separator is shared state that these functions read, so tests that evaluate formulas hold this
// guard, which sets a separator and puts the earlier pair back when it goes out of scope. The
// calculator tests pass one structure from step to step, so each step starts from the fields left
// by the one before.
struct Separatori
{
    // The initialisers read the current pair before the body replaces it; the other order would
    // save the new values.
    explicit Separatori(char d) : prima(SeparatoreDecimale()), primaMigliaia(SeparatoreMigliaia()) { ImpostaSeparatori(d, d == ',' ? '.' : ','); }
    ~Separatori() { ImpostaSeparatori(prima, primaMigliaia); }
    char prima, primaMigliaia;
};

} // namespace

TEST(RegoleInput, TestoDelValoreDiUnaFormula)
{
    Separatori s('.');
    struct Caso
    {
        const char* formula;
        bool intero;
        const char* atteso;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. An empty formula counts as 0 and
    // is valid, while a division by zero is shown as an error.
    const Caso casi[] = {
        {"0.1234567", false, "0.123457"},
        {"10/3", false, "3.333333"},
        {"10/3", true, "3"},
        {"2.5", true, "3"},
        {"-2.5", true, "-3"},
        {"1+", false, "???"},
        {"(1+2", false, "???"},
        {"", false, "0"},
        {"1/0", false, "???"},
        {"4*(2+1)", false, "12"},
    };
    for (const Caso& c : casi) EXPECT_EQ(TestoValoreFormula(c.formula, c.intero), c.atteso) << c.formula;
    EXPECT_FALSE(ValoreMostratoValido("???"));
    EXPECT_TRUE(ValoreMostratoValido("0"));
}

// The comma is used both to read the formula and to write the result.
TEST(RegoleInput, FormulaConVirgolaDecimale)
{
    Separatori s(',');
    EXPECT_EQ(TestoValoreFormula("1,5*2", false), "3");
    EXPECT_EQ(TestoValoreFormula("0,25", false), "0,25");
    EXPECT_EQ(FormattaFattore(0.5), "0,5");
}

TEST(RegoleInput, LetturaIntero)
{
    struct Caso
    {
        const char* testo;
        int atteso;
    };
    // Reading skips leading blanks, takes a sign and stops at the first character that is not a
    // digit; numbers out of range stop at the int limits.
    const Caso casi[] = {{"  42abc", 42}, {"-7", -7}, {"+3", 3}, {"???", 0}, {"", 0}, {"x1", 0},
                         {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN}};
    for (const Caso& c : casi) EXPECT_EQ(LeggiInteroDecimale(c.testo), c.atteso) << c.testo;
    EXPECT_EQ(LeggiInteroDecimale(nullptr), 0);
}

TEST(RegoleInput, CalcolatriceSegueIlCampoModificato)
{
    Separatori s('.');
    CampiCalcolatrice c;
    c.larghezzaBase = 10;
    c.altezzaBase = 4;
    c.proporzionale = true;
    c.larghezza = "20";
    // The caller writes the edited field first, then names it, so that the others are worked out
    // from it: 20 / 10 = 2, and 4 * 2 = 8.
    CambiaCampoCalcolatrice(c, CampoCalcolatrice::Larghezza);
    EXPECT_EQ(c.fattoreX, "2");
    EXPECT_EQ(c.fattoreY, "2");
    EXPECT_EQ(c.altezza, "8");
    EXPECT_TRUE(c.ultimoX);
    EXPECT_EQ(c.mostraAltezza, "8");
    EXPECT_EQ(c.mostraFattoreY, "2");

    // Not proportional: the other axis stays.
    c.proporzionale = false;
    c.altezza = "2";
    CambiaCampoCalcolatrice(c, CampoCalcolatrice::Altezza);
    EXPECT_EQ(c.fattoreY, "0.5");
    EXPECT_EQ(c.fattoreX, "2");
    EXPECT_FALSE(c.ultimoX);

    c.fattoreX = "3/2";
    CambiaCampoCalcolatrice(c, CampoCalcolatrice::FattoreX);
    EXPECT_EQ(c.larghezza, "15");
    EXPECT_EQ(c.mostraFattoreX, "1.5");
    EXPECT_EQ(c.altezza, "2");

    // Turning proportional on copies the last edited axis's factor to the other.
    c.proporzionale = true;
    // The last edit was on X, so its text "3/2" goes to Y and 4 * 1.5 = 6; reading only the 3
    // would give 12.
    CambiaProporzionaleCalcolatrice(c);
    EXPECT_EQ(c.fattoreY, "3/2");
    EXPECT_EQ(c.altezza, "6"); // the copied formula is evaluated, not read up to the slash
}

TEST(RegoleInput, CalcolatriceFormulaNonValidaEBaseZero)
{
    Separatori s('.');
    CampiCalcolatrice c;
    c.larghezzaBase = 0;
    c.altezzaBase = 5;
    c.fattoreX = "1";
    c.fattoreY = "1";
    c.larghezza = "7";
    // Starts false, so the later check proves that the edit was recorded even with a zero base.
    c.ultimoX = false;
    // A zero base has no factor: nothing changes but the last axis, and nothing divides by zero.
    CambiaCampoCalcolatrice(c, CampoCalcolatrice::Larghezza);
    EXPECT_EQ(c.fattoreX, "1");
    EXPECT_EQ(c.fattoreY, "1");
    EXPECT_TRUE(c.ultimoX);
    c.altezza = "abc(";
    // A bad formula changes only its own shown value and the last axis; the factor keeps its
    // earlier text.
    CambiaCampoCalcolatrice(c, CampoCalcolatrice::Altezza);
    EXPECT_EQ(c.fattoreY, "1");
    EXPECT_FALSE(c.ultimoX);
    EXPECT_EQ(c.mostraAltezza, "???");
    EXPECT_EQ(c.mostraLarghezza, "7");
}

TEST(RegoleInput, GeometriaDelModuloDiValori)
{
    const int cornice = 141;
    struct Caso
    {
        int conta;
        bool immagine;
        int altezza, larghezza, righe;
    };
    const Caso casi[] = {
        {2, false, 200, cornice, cornice}, // four rows and the frame
        {2, true, 150, 0, 0},              // at most three rows with a picture
        {5, true, 50, 0, 0},
        {6, true, 0, 0, 0},
        {6, false, 0, cornice, cornice},
        {0, false, 300, cornice, cornice},
    };
    for (const Caso& c : casi) {
        // Heights are 50 per row dropped: with two values (6 - 2) * 50 = 200, held to 150 by a
        // picture. Without a picture, the width and the row shift both take the frame's 141.
        const GeometriaDescrizioneFinestra g = CalcolaGeometriaDescrizioneFinestra(c.conta, c.immagine, cornice);
        EXPECT_EQ(g.riduzioneAltezza, c.altezza) << c.conta << c.immagine;
        EXPECT_EQ(g.riduzioneLarghezza, c.larghezza) << c.conta << c.immagine;
        EXPECT_EQ(g.spostamentoRighe, c.righe) << c.conta << c.immagine;
    }
    // Narrowed only as far as the title allows: (narrowing, width, title, result).
    const int riduzioni[][4] = {{100, 400, 200, 100}, {100, 400, 350, 50}, {100, 400, 450, 0}, {0, 400, 100, 0}, {-5, 400, 100, 0}};
    // The limit is width less title, never below zero: 400 - 350 allows 50 of the 100 asked for.
    for (const auto& r : riduzioni) EXPECT_EQ(LimitaRiduzionePerTitolo(r[0], r[1], r[2]), r[3]) << r[0] << " " << r[2];
    EXPECT_EQ(CimaCorniceDescrizioneFinestra(300, 141), 79);
    // A frame taller than the space gives -1, not half of the negative difference; above, 159 / 2
    // is cut to 79.
    EXPECT_EQ(CimaCorniceDescrizioneFinestra(100, 141), -1);
}

// Each button short of eight takes off 38 pixels, so none at all gives -304; more than eight add
// nothing.
TEST(RegoleInput, AltezzaListaPulsanti)
{
    EXPECT_EQ(VariazioneAltezzaListaPulsanti(3), -190);
    EXPECT_EQ(VariazioneAltezzaListaPulsanti(8), 0);
    EXPECT_EQ(VariazioneAltezzaListaPulsanti(12), 0);
    EXPECT_EQ(VariazioneAltezzaListaPulsanti(0), -304);
}
