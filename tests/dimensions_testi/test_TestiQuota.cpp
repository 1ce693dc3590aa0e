/*
 * Checks how a dimension's measured value becomes text and how that text becomes drawn entities.
 * The first tests cover the pure string steps: trimming zeros, formatting lengths and angles, and
 * splitting a string with %n% symbol marks into characters. The later ones set text, position and
 * style on a CQuota, call ImpaginaTesti with mode flags and inspect the label entities, the text
 * size and the text records. Separators, the font opener and the text measurer are set through
 * free functions and outlive a test, so the order of setting and restoring them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Supporto.h"
#include "entities/CTesto.h"
#include "geometry/RegoleNumeriche.h"

// Zeros go only after a decimal point: "120" keeps its zero, while "12.000" loses the point as
// well. The string is edited in place, and the "R12.50" row shows that a prefix does not disturb
// the trimming.
TEST(TogliZeriFinali, Tabella)
{
    const struct
    {
        const char* prima;
        const char* dopo;
    } casi[] = {{"12.500", "12.5"}, {"12.000", "12"}, {"120", "120"}, {"0.0", "0"},
                {"R12.50", "R12.5"}, {"7", "7"},       {"100.010", "100.01"}, {"0", "0"}};
    for (const auto& c : casi) {
        CString t = c.prima;
        TogliZeriFinali(t);
        EXPECT_STREQ(static_cast<const char*>(t), c.dopo) << c.prima;
    }
}

// The kind is the part of the type that decides the prefix. With usaDiametro 0, a radius loses its
// R and a diameter its %33% mark, but the circle row still keeps the mark. The scale multiplies
// the value before formatting, so 12.5 at scale 2 gives "25".
TEST(TestiQuota, NumeriPerGenere)
{
    CStileQuota s;
    const struct
    {
        int tipo;
        double valore;
        int decimali;
        double scala;
        int usaDiametro;
        const char* atteso;
    } casi[] = {
        {QUOTA_LINEARE | 3, 12.3456, 3, 1.0, 1, "12.346"},
        {QUOTA_LINEARE | 4, 12.3456, 1, 1.0, 1, "12.3"},
        {QUOTA_LINEARE | 4, 12.5, 3, 2.0, 1, "25"},
        {QUOTA_CURVA_CHIUSA | 4, 40.0, 2, 1.0, 1, "40"},
        {QUOTA_CERCHIO | 4, 10.25, 3, 1.0, 0, "%33%10.25"},
        {QUOTA_RAGGIO | 3, 12.5, 3, 1.0, 1, "R12.5"},
        {QUOTA_RAGGIO | 3, 12.5, 3, 1.0, 0, "12.5"},
        {QUOTA_DIAMETRO | 3, 25.0, 3, 1.0, 1, "%33%25"},
        {QUOTA_DIAMETRO | 3, 25.0, 3, 1.0, 0, "25"},
        {QUOTA_SERIE | 4, 0.0, 3, 1.0, 1, "0"},
        {QUOTA_LINEARE | 4, 3.14159, 0, 1.0, 1, "3"},
    };
    for (const auto& c : casi) {
        s.decimali = c.decimali;
        s.scalaMisure = c.scala;
        s.usaDiametro = c.usaDiametro;
        EXPECT_STREQ(static_cast<const char*>(TestoMisuraQuota(c.tipo, c.valore, s)), c.atteso)
            << c.tipo << " " << c.valore;
    }
    // The user's decimal separator replaces the point.
    ImpostaSeparatori(',', '.');
    // The last table row left zero decimals in the shared style; with that value 7.25 could not
    // show its fraction.
    s.decimali = 2;
    s.scalaMisure = 1.0;
    EXPECT_STREQ(static_cast<const char*>(TestoMisuraQuota(QUOTA_RAGGIO, 7.25, s)), "R7,25");
    // The separators are not part of the style, so the point has to come back here: the angle test
    // expects "45.5%34%".
    ImpostaSeparatori('.', ',');
}

TEST(TestiQuota, TestiAngolari)
{
    CStileQuota s;
    s.decimali = 2;
    s.codiceGradi = 34;
    s.codicePrimi = 35;
    s.codiceSecondi = 36;
    s.usaGradi = 1;
    s.primiSecondi = 1;
    // 30.5125 degrees leave 0.5125 * 60 = 30.75 minutes, and 0.75 * 60 = 45 seconds.
    EXPECT_STREQ(static_cast<const char*>(TestoGradiQuota(30.5125, s)), "30%34% 30%35% 45%36%");
    // 89.99999 degrees come to 89° 59' 59.96". Rounding the seconds gives 60, which must carry
    // through the minutes into the degrees rather than print as 60.
    EXPECT_STREQ(static_cast<const char*>(TestoGradiQuota(89.99999, s)), "90%34% 0%35% 0%36%");
    s.primiSecondi = 0;
    EXPECT_STREQ(static_cast<const char*>(TestoGradiQuota(45.5, s)), "45.5%34%");
    s.usaGradi = 0;
    EXPECT_STREQ(static_cast<const char*>(TestoGradiQuota(45.0, s)), "45");
}

TEST(TestiQuota, MarcatureSimboli)
{
    // A mark between two percent signs collapses into one entry holding its number, so six
    // characters give three entries.
    auto v = LeggiCaratteriQuota("45%34%");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FALSE(v[0].simbolo);
    EXPECT_EQ(v[0].codice, '4');
    EXPECT_EQ(v[1].codice, '5');
    EXPECT_TRUE(v[2].simbolo);
    EXPECT_EQ(v[2].codice, 34);

    // A mark still open at the end of the string counts as a symbol.
    v = LeggiCaratteriQuota("R%3");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v[1].simbolo);
    EXPECT_EQ(v[1].codice, 3);

    // Non-digits end the number; no digit gives 0; a huge run of digits stays bounded.
    v = LeggiCaratteriQuota("%12ab%%%%99999999999999999999%x");
    // The four entries are the mark 12 with its letters dropped, the empty mark %%, the oversized
    // number and the plain x. The closing percent sign of one mark must not open the next, or the
    // count would differ.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].codice, 12);
    EXPECT_EQ(v[1].codice, 0);
    EXPECT_TRUE(v[2].simbolo);
    EXPECT_GT(v[2].codice, 0);
    EXPECT_EQ(v[3].codice, 'x');
    EXPECT_FALSE(v[3].simbolo);
}

TEST(ImpaginaTesti, CaratteriDaiDueFont)
{
    FontDiProva f;
    CQuota q;
    PreparaStile(q.stile, f);
    q.testo = "45%34%";
    q.ImpaginaTesti(0);
    const std::vector<std::pair<bool, int>> attesi = {{false, '4'}, {false, '5'}, {true, 34}};
    // The flag in each pair tells a symbol from an ordinary character, so this also checks that
    // code 34 was requested as a symbol and not as a quotation mark.
    EXPECT_EQ(FontDiProva::Letti(), attesi);
    EXPECT_EQ(q.etichetta.GetSize(), 3);
    // Three advances of 1, the last stroke ending at 2.5, one unit high, scaled by 2.
    EXPECT_NEAR(q.larghezzaTesto, 5.0, 1e-9);
    EXPECT_NEAR(q.altezzaTesto, 2.0, 1e-9);
    // Mode 0 draws the glyphs but leaves no text record; that takes IMPAGINA_REGISTRA.
    EXPECT_EQ(q.testi.Conta(), 0);
}

TEST(ImpaginaTesti, GiustificazioneEAllineamentoVerticale)
{
    FontDiProva f;
    const struct
    {
        int giustifica;
        int verticale;
        double xmin, xmax, ymin, ymax;
    } casi[] = {
        // Position (10, 20), text "12": strokes to x 1.5 → width 3, height 2, gap 1.
        {0, 1, 8.5, 11.5, 21, 23},
        {1, 1, 10, 13, 21, 23},
        {2, 1, 7, 10, 21, 23},
        {0, 2, 8.5, 11.5, 17, 19},
        {0, 3, 8.5, 11.5, 19, 21},
    };
    for (const auto& c : casi) {
        CQuota q;
        PreparaStile(q.stile, f);
        q.stile.allineamentoVerticale = c.verticale;
        // Justification 0 centres the text on x 10, 1 starts it there and 2 ends it there.
        // Vertical 1 puts it one gap above y 20, 2 one gap below, and 3 centres it on y 20.
        q.allineamento = static_cast<BYTE>(c.giustifica | 0x30); // the high bits mean nothing here
        q.ImpostaPosizione(10, 20);
        q.testo = "12";
        q.ImpaginaTesti(0);
        CQuadrotto e = Estremi(q.etichetta);
        EXPECT_NEAR(e.xmin, c.xmin, 1e-9) << c.giustifica << "/" << c.verticale;
        EXPECT_NEAR(e.xmax, c.xmax, 1e-9) << c.giustifica << "/" << c.verticale;
        EXPECT_NEAR(e.ymin, c.ymin, 1e-9) << c.giustifica << "/" << c.verticale;
        EXPECT_NEAR(e.ymax, c.ymax, 1e-9) << c.giustifica << "/" << c.verticale;
    }
}

TEST(ImpaginaTesti, TestoMaiCapovolto)
{
    FontDiProva f;
    // Direction of the first stroke (0,0)-(0.5,1) after the layout, for a text direction.
    auto direzione = [&](double angolo) {
        CQuota q;
        PreparaStile(q.stile, f);
        q.angoloTesto = angolo;
        q.testo = "1";
        q.ImpaginaTesti(0);
        const GeometriaEnte& g = q.etichetta[0]->geometria;
        // The stroke's own direction is atan2(1, 0.5) from the baseline.
        return NormalizzaAngolo(std::atan2(g.y2 - g.y1, g.x2 - g.x1) - std::atan2(1.0, 0.5));
    };
    // A text pointing left is turned by half a turn, so pi reads as 0. The next four checks pin
    // the limits: the switch lies slightly past the vertical, between 0.0005 and 0.002 radians, so
    // a text that is vertical up to rounding always reads upwards.
    EXPECT_NEAR(direzione(PI_GRECO), 0, 1e-9);
    EXPECT_NEAR(direzione(1.5 * PI_GRECO + 0.0005), MEZZO_PI + 0.0005, 1e-9);
    EXPECT_NEAR(direzione(1.5 * PI_GRECO + 0.002), 1.5 * PI_GRECO + 0.002, 1e-9);
    EXPECT_NEAR(direzione(MEZZO_PI + 0.0005), MEZZO_PI + 0.0005, 1e-9);
    EXPECT_NEAR(direzione(MEZZO_PI + 0.002), 1.5 * PI_GRECO + 0.002, 1e-9);
}

TEST(ImpaginaTesti, ModiMisuraERegistra)
{
    FontDiProva f;
    CQuota q;
    PreparaStile(q.stile, f);
    q.ImpostaPunto1(1, 2);
    q.ImpostaPunto2(3, 4);
    q.ImpostaPosizione(5, 6);
    q.misura = 7.5;
    q.testo = "7.5";
    // Measuring sets only the text size: three characters give (3 - 0.5) * 2 = 5, with no entities
    // and no record.
    q.ImpaginaTesti(IMPAGINA_SOLO_MISURA);
    EXPECT_EQ(q.etichetta.GetSize(), 0);
    EXPECT_EQ(q.testi.Conta(), 0);
    EXPECT_NEAR(q.larghezzaTesto, 5.0, 1e-9);

    // Clearing the size proves that the record's 5 by 2 comes from the next layout and not from
    // the measurement above.
    q.larghezzaTesto = q.altezzaTesto = 0;
    q.ImpaginaTesti(IMPAGINA_SENZA_CARATTERI | IMPAGINA_REGISTRA);
    EXPECT_EQ(q.etichetta.GetSize(), 0);
    ASSERT_EQ(q.testi.Conta(), 1);
    // Carica copies the record into the cursor fields, so it must succeed before corrente and the
    // two strings are read.
    ASSERT_TRUE(q.testi.Carica(0));
    EXPECT_EQ(q.testi.corrente.x, 5);
    EXPECT_EQ(q.testi.corrente.y, 6);
    EXPECT_EQ(q.testi.corrente.x1, 1);
    EXPECT_EQ(q.testi.corrente.y2, 4);
    EXPECT_NEAR(q.testi.corrente.larghezza, 5.0, 1e-9);
    EXPECT_NEAR(q.testi.corrente.altezza, 2.0, 1e-9);
    EXPECT_EQ(q.testi.corrente.valore, 7.5);
    EXPECT_STREQ(static_cast<const char*>(q.testi.automaticoCorrente), "7.5");
    EXPECT_STREQ(static_cast<const char*>(q.testi.visibileCorrente), "7.5");
}

TEST(ImpaginaTesti, TestoVuotoDisegnaLaCornice)
{
    FontDiProva f;
    CQuota q;
    PreparaStile(q.stile, f);
    q.allineamento = 1;
    q.ImpostaPosizione(10, 20);
    q.larghezzaTesto = 8;
    q.altezzaTesto = 3;
    // With no text, the preset width and height are input: they size a four-sided frame placed
    // like a text. Justification 1 gives x 10 to 18, and the gap of 1 gives y 21 to 24. No record
    // is made even though one is requested.
    q.ImpaginaTesti(IMPAGINA_REGISTRA);
    EXPECT_EQ(q.testi.Conta(), 0);
    ASSERT_EQ(q.etichetta.GetSize(), 4);
    CQuadrotto e = Estremi(q.etichetta);
    EXPECT_NEAR(e.xmin, 10, 1e-9);
    EXPECT_NEAR(e.xmax, 18, 1e-9);
    EXPECT_NEAR(e.ymin, 21, 1e-9);
    EXPECT_NEAR(e.ymax, 24, 1e-9);
    EXPECT_EQ(q.larghezzaTesto, 8);
    // Measuring an empty text creates nothing.
    q.ImpaginaTesti(IMPAGINA_SOLO_MISURA);
    EXPECT_EQ(q.etichetta.GetSize(), 4);
}

TEST(ImpaginaTesti, FontMancantiLascianoIlTesto)
{
    FontDiProva f;
    CQuota q;
    PreparaStile(q.stile, f);
    // The text "12" needs no symbol, yet one missing font is enough to stop the layout before any
    // glyph is read. The earlier width then stays as it was.
    q.stile.fileSimboli = CartellaTest() + "/Assente.f2d";
    q.testo = "12";
    q.larghezzaTesto = 4;
    q.ImpaginaTesti(IMPAGINA_REGISTRA);
    EXPECT_EQ(q.etichetta.GetSize(), 0);
    EXPECT_EQ(q.testi.Conta(), 0);
    EXPECT_EQ(q.larghezzaTesto, 4);
    EXPECT_TRUE(FontDiProva::Letti().empty());
}

TEST(ImpaginaTesti, SoloSpaziRestaValida)
{
    FontDiProva f;
    CQuota q;
    PreparaStile(q.stile, f);
    q.ImpostaPosizione(100, 100);
    q.testo = "   ";
    q.ImpaginaTesti(IMPAGINA_REGISTRA);
    // Blanks have no strokes to end the text early, so the full advances count: 3 * 2 = 6, where
    // drawn glyphs would give 5. The height stays 0, and the recalculation below must still accept
    // the dimension.
    EXPECT_NEAR(q.larghezzaTesto, 6.0, 1e-9);
    EXPECT_EQ(q.altezzaTesto, 0);
    q.AggiungiMembro(new CSegmento(0, 0, 0, 10, 0, 0), MEMBRO_PRINCIPALE);
    q.Ricalcola();
    EXPECT_EQ(q.Tipo(), ENTE_QUOTA);
}

TEST(ImpaginaTesti, TestoSempliceSenzaFontATratti)
{
    // Without a stroke-font reader each character is a plain text entity, symbols mapped to
    // the look-alike characters.
    ImpostaApriFontQuota(nullptr);
    ImpostaMisuraTesto([](const char*, int, const char* t, int* l, int* d, int* c) {
        *l = 48 * static_cast<int>(std::strlen(t));
        *d = 0;
        *c = 96;
        return true;
    });
    CQuota q;
    q.stile.fileFont = "/nessuna/Quote.f2d";
    q.stile.fileSimboli = "/nessuna/Simboli.f2d";
    q.stile.altezzaCaratteri = 2;
    q.ImpostaPosizione(0, 0);
    q.allineamento = 1;
    q.testo = "%33%5";
    q.ImpaginaTesti(IMPAGINA_REGISTRA);
    // The measurer is removed before the ASSERT lines, because a failing ASSERT leaves the test at
    // once and would keep it installed for later tests.
    ImpostaMisuraTesto(nullptr);
    ASSERT_EQ(q.etichetta.GetSize(), 2);
    // The type is checked first because the casts to CTesto below are unchecked.
    ASSERT_EQ(q.etichetta[0]->Tipo(), ENTE_TESTO);
    EXPECT_STREQ(static_cast<const char*>(static_cast<CTesto*>(q.etichetta[0])->testo), "\xD8");
    EXPECT_STREQ(static_cast<const char*>(static_cast<CTesto*>(q.etichetta[1])->testo), "5");
    EXPECT_NEAR(q.larghezzaTesto, 2.0, 1e-9);
    EXPECT_EQ(q.testi.Conta(), 1);
}
