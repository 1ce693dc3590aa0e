// Formatted text: the inline-code parser and composer, replacement, copies and transforms, and
// record 16 through the document's reader and writer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Testi.h"
#include "blocks/CBlocco.h"
#include "geometry/Trasformazione.h"
#include "support/DisegniMutati.h"
#include "support/Mutazioni.h"
#include "support/RecordDueRighe.h"
#include "platform/core/LettoreTesto.h"

namespace {
// Text entities are built from inline codes, given heights and placement, and then either parsed
// with LeggiCodici, which fills the character lists, or passed to Ricalcola before being searched,
// transformed, outlined or added to a document. ComponiCodici goes the other way, from formats and
// edit characters to coded text. The record tests feed record 16 straight to LeggiRecord or write,
// damage and reread whole drawings. The font folder is state shared by the tests, so this
// environment prepares it before the first one runs, and a test that moves it has to put it back.
struct RegistrazioneTesti : ::testing::Environment
{
    void SetUp() override
    {
        RegistraTesti();
        CartellaFontProva();
    }
};
// The variable exists for its initialiser: googletest must be given the environment before
// RUN_ALL_TESTS, and static initialisation comes before main. The framework takes ownership of the
// object, so it is not deleted here.
const auto* registrazioneTesti = ::testing::AddGlobalTestEnvironment(new RegistrazioneTesti);

// Joins the formatted characters only. A paragraph break has no entry in that list, so the
// expected strings hold no line feed and the rows have to be checked separately through riga.
std::string Caratteri(const CTestoDWG& t)
{
    std::string s;
    for (const CCarattereTesto& c : t.caratteri) s += static_cast<char>(c.carattere);
    return s;
}
} // namespace

TEST(CodiciTesto, TabellaDelParser)
{
    struct Caso
    {
        const char* codificato;
        const char* caratteri;
        int righe;
    };
    // The first row gives A and B on row 0, then \P moves C to row 1, hence two rows. A stack code
    // leaves a space after each half, an unknown code loses only its backslash, and a font code
    // with no semicolon uses up the rest of the text. The literal with \xA0 is split in two
    // because a hex escape would otherwise take the following b as another digit.
    const Caso casi[] = {
        {"\\fArial|b1;AB\\PC", "ABC", 2},
        {"\\S1^2;", "1 2 ", 1},
        {"a\\\\b\\{c\\}", "a\\b{c}", 1},
        {"{x}\\~y", "x y", 1},
        {"\\Kz", "Kz", 1},
        {"a\xA0" "b", "a b", 1},
        {"\\H2x;a\\H3;b", "ab", 1},
        {"\\fArial", "", 1},
        {"x\\Py\\pz", "xyz", 3},
    };
    for (const Caso& c : casi) {
        CTestoDWG t(c.codificato);
        // The height has to be set before parsing, because a code such as \H2x; is resolved
        // against it while the characters are being built.
        t.altezzaTesto = 1.5;
        t.LeggiCodici();
        EXPECT_EQ(Caratteri(t), c.caratteri) << c.codificato;
        EXPECT_EQ(std::string(t.testoSemplice), c.caratteri) << c.codificato;
        // Row numbers start at zero, so the count is the highest riga plus one. Starting from 1
        // makes a text with no characters count as one row.
        int righe = 1;
        for (const CCarattereTesto& k : t.caratteri) righe = std::max(righe, k.riga + 1);
        EXPECT_EQ(righe, c.righe) << c.codificato;
    }
    // The eight characters A to H each follow a change of state. With a base height of 1.5, \H2x;
    // gives D 3.0, while \H2; gives E exactly 2.0; \C255; colours F, and underlining is on for G
    // and off again for H.
    CTestoDWG t("\\fArial|b1|i0|c0|p34;AB\\PC\\H2x;D\\H2;E\\C255;F\\LG\\lH");
    t.altezzaTesto = 1.5;
    t.LeggiCodici();
    // A fatal assertion, since the lines below index up to element 7.
    ASSERT_EQ(t.caratteri.size(), 8u);
    EXPECT_EQ(t.caratteri[0].nomeFont, "Arial");
    EXPECT_TRUE(t.caratteri[0].grassetto);
    EXPECT_FALSE(t.caratteri[0].corsivo);
    EXPECT_EQ(t.caratteri[2].riga, 1);
    EXPECT_EQ(t.caratteri[3].altezza, 3.0);
    EXPECT_EQ(t.caratteri[4].altezza, 2.0);
    EXPECT_EQ(t.caratteri[5].colore, 0x0000FFu);
    EXPECT_TRUE(t.caratteri[6].sottolineato);
    EXPECT_FALSE(t.caratteri[7].sottolineato);
    // The break has its edit character (a line feed) and no formatted character.
    EXPECT_EQ(t.caratteriEdit.size(), 9u);
    EXPECT_EQ(t.caratteriEdit[2].carattere, '\n');
}

TEST(CodiciTesto, ComponiPoiLeggi)
{
    CTestoDWG a("\\fArial|b1;AB\\PC\\H2.5;D\\C255;E\\LF\\lG\\fTimes|i1;H\\\\");
    a.altezzaTesto = 1.25;
    a.LeggiCodici();
    // The second text gets the formats and the edit characters but no coded text, so what it
    // parses afterwards can only come from what ComponiCodici wrote. The trailing backslash of the
    // source must be escaped again on the way out, or it would be read as the start of a code.
    CTestoDWG b;
    b.formati = a.formati;
    b.caratteriEdit = a.caratteriEdit;
    b.ComponiCodici();
    b.LeggiCodici();
    ASSERT_EQ(b.caratteri.size(), a.caratteri.size()) << b.testoCodificato;
    for (size_t i = 0; i < a.caratteri.size(); ++i) {
        const CCarattereTesto &x = a.caratteri[i], &y = b.caratteri[i];
        EXPECT_EQ(x.carattere, y.carattere) << i;
        EXPECT_EQ(x.riga, y.riga) << i;
        EXPECT_EQ(x.altezza, y.altezza) << i;
        EXPECT_EQ(x.nomeFont, y.nomeFont) << i;
        EXPECT_EQ(x.grassetto, y.grassetto) << i;
        EXPECT_EQ(x.corsivo, y.corsivo) << i;
        EXPECT_EQ(x.sottolineato, y.sottolineato) << i;
        EXPECT_EQ(x.colore, y.colore) << i;
    }
    // Heights keep their fraction.
    EXPECT_NE(std::string(b.testoCodificato).find("\\H2.5;"), std::string::npos) << b.testoCodificato;
}

TEST(CodiciTesto, SostituisciCambiaAncheIlTestoCodificato)
{
    CTestoDWG t("\\fTXT;ab\\C255;cab");
    // The search works on parsed characters, so the codes must be read before the first
    // replacement. The match "ab" is found twice, once before the colour change and once after the
    // c.
    t.Ricalcola();
    EXPECT_EQ(t.SostituisciTesto("ab", "xyz"), 2);
    EXPECT_EQ(std::string(t.testoSemplice), "xyzcxyz");
    // Recalculating after the replacement shows that the change is still there once the text has
    // been rebuilt, and not only in the plain text. The characters are now x y z c x y z, so index
    // 4 is the x that took the place of the coloured a.
    t.Ricalcola();
    EXPECT_EQ(std::string(t.testoSemplice), "xyzcxyz");
    // The new characters keep the colour of those they replace.
    EXPECT_EQ(t.caratteri[4].colore, 0x0000FFu);
    EXPECT_EQ(t.caratteri[0].colore, t.caratteri[1].colore);
    EXPECT_EQ(t.SostituisciTesto("xyz", "1"), 2);
    EXPECT_EQ(std::string(t.testoSemplice), "1c1");
    // An empty replacement deletes the match and still counts it, taking "1c1" to "11"; a string
    // that is not found returns 0.
    EXPECT_EQ(t.SostituisciTesto("c", ""), 1);
    EXPECT_EQ(std::string(t.testoSemplice), "11");
    EXPECT_EQ(t.SostituisciTesto("q", "r"), 0);
}

TEST(TestoDWG, CopiaETrasformazioni)
{
    CTestoDWG t("\\fTXT;AB");
    t.passoContorno = 0.02;
    t.interlinea = 2.0;
    // 70000 does not fit in 16 bits, so a copy that narrowed the field would not compare equal.
    t.riportatoA = 70000;
    t.ImpostaInserimento(5, 6);
    t.Ricalcola();
    // The clone belongs to the caller, hence the unique_ptr; the cast is needed because Clona is
    // not declared to return this class.
    std::unique_ptr<CTestoDWG> c(static_cast<CTestoDWG*>(t.Clona()));
    EXPECT_EQ(c->passoContorno, 0.02);
    EXPECT_EQ(c->interlinea, 2.0);
    EXPECT_EQ(c->riportatoA, 70000);
    EXPECT_EQ(c->testoCodificato, t.testoCodificato);

    Trasformazione m;
    // The transform is initialised before the mirror is set, so that its other fields hold defined
    // values.
    InizializzaTrasformazione(&m);
    ImpostaSpecchioTrasformazione(&m, 1, -1);
    ASSERT_TRUE(c->Trasforma(m));
    // Mirroring Y on a text at angle 0 is stored as a half turn together with a reversed direction
    // sign, and the insertion goes from (5, 6) to Y -6. Neither the angle nor the sign describes
    // the mirror alone.
    EXPECT_DOUBLE_EQ(c->AngoloGradi(), 180.0);
    EXPECT_EQ(c->segnoDirezione, -1);
    EXPECT_DOUBLE_EQ(c->InserimentoY(), -6.0);

    // An insertion at 2e9 is too far out: after Ricalcola the entity reports type 0 instead of
    // ENTE_TESTODWG, which is how callers can tell that it is not usable.
    CTestoDWG lontano("\\fTXT;A");
    lontano.ImpostaInserimento(2e9, 0);
    lontano.Ricalcola();
    EXPECT_EQ(lontano.Tipo(), 0);
}

TEST(RecordTesto, ScriviLeggiScriviIdentico)
{
    DisegnoTesti d;
    const char* testi[] = {"\\fArial|b1|i0|c0|p34;AB\\PC", "\\fTXT;\\H2x;a\\C255;b\\Lc\\ld\\Oe\\of\\W0.5;g\\Q30;h",
                           "\\fROMANS;\\S1^2;\\~\\\\x\\{y\\}z\\A2;w\\T1;v", "\\fromans;,comma, text  spaced"};
    int livello = 1;
    for (const char* s : testi) {
        auto* t = new CTestoDWG(s);
        t->ImpostaInserimento(livello * 10.5, -3.25);
        t->ImpostaAngoloGradi(30);
        t->altezzaTesto = 2.5;
        t->allineamento = 5;
        t->scalaOrizzontale = 1.5;
        t->riportatoA = 70000;
        t->riportatoD = -3;
        t->preferisci3D = livello == 2;
        t->colore = 0x0000FF;
        t->Ricalcola();
        ASSERT_TRUE(d.doc.AggiungiEnteAlLivello(t, livello));
        // Alternates between layers 1 and 2, so the four texts are split between them and
        // preferisci3D is set on the second and fourth only.
        livello = 3 - livello;
    }
    const std::string primo = ScriviDisegnoTesti(d.doc, "testi.qdx");
    // The first text is on layer 1, so its X is 1 * 10.5; the line then carries Y, the angle 30, a
    // zero and the height 2.5.
    ASSERT_NE(primo.find("16,10.5,-3.25,30,0,2.5,"), std::string::npos);
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("testi.qdx")));
    const auto t = TestiDi(letto);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0]->riportatoA, 70000);
    EXPECT_EQ(t[0]->allineamento, 5);
    EXPECT_EQ(t[0]->colore, 0x0000FFu);
    // The records from the first layer on (the system layers' order is the document's own).
    const std::string secondo = ScriviDisegnoTesti(letto, "testi2.qdx");
    // If the marker were absent, find would give npos and substr would throw std::out_of_range,
    // failing the test instead of comparing two empty strings.
    const auto dalPrimoLivello = [](const std::string& s) { return SenzaCR(s.substr(s.find("200,0,"))); };
    EXPECT_EQ(dalPrimoLivello(secondo), dalPrimoLivello(primo));
}

TEST(RecordTesto, CampiELunghezze)
{
    struct Caso
    {
        const char* righe;
        int testi;
        bool errore;
    };
    const char* coda = "\\fTXT;AB\n";
    // After the code 16 the full line has 18 fields. The last may be left out, giving 17, but 16
    // or 19 are errors. Field 17 is the length of the text on the following line, and "\fTXT;AB"
    // is exactly 8 characters long.
    const Caso casi[] = {
        {"16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,8,1\n", 1, false},
        {"16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,8\n", 1, false},
        {"16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1\n", 0, true},
        {"16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,8,1,5\n", 0, true},
        {"16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,99999999999,1\n", 0, true},
        {"16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,-5,1\n", 0, true},
        {"16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,4,1\n", 1, false},
    };
    for (const Caso& c : casi) {
        CVantrelDoc doc;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        CString riga = c.righe;
        // The record code is passed to LeggiRecord as its own argument, so the leading "16," is
        // cut off. The file holds only the second line, which the reader fetches by itself.
        riga.Delete(0, 3);
        CLettoreTesto file;
        const CString p = PercorsoTest("riga16.txt");
        ScriviFile(p, coda);
        ASSERT_TRUE(file.Apri(p));
        int contatore = 0;
        bool errore = false;
        CEnte* e = doc.LeggiRecord(&file, 16, riga, contatore, errore, false, true, false, nullptr);
        EXPECT_EQ(errore, c.errore) << c.righe;
        EXPECT_EQ(TestiDi(doc).size(), static_cast<size_t>(c.testi)) << c.righe;
        if (c.testi == 1 && e) {
            auto* t = static_cast<CTestoDWG*>(e);
            // The optional last field sets preferisci3D: a line ending in ",1" turns it on, and
            // the line that stops at the length leaves it off.
            EXPECT_EQ(t->preferisci3D, std::string(c.righe).find(",1\n") != std::string::npos);
            // Only the last case has length 4. It is accepted although the line is longer, and the
            // text is cut to its first four characters, "\fTX".
            if (std::string(c.righe).find(",4,1") != std::string::npos) {
                EXPECT_EQ(t->testoCodificato, "\\fTX");
            }
        }
    }
}

TEST(RecordTesto, FontMancanteTieneIlTesto)
{
    // Pointing the folder at a missing directory before Ricalcola means that both the saving and
    // the reading happen without the font; the entity must survive all the same.
    ImpostaCartellaFont(PercorsoTest("nessuna-cartella"));
    DisegnoTesti d;
    auto* t = new CTestoDWG("\\fTXT;abc");
    t->altezzaTesto = 2;
    t->Ricalcola();
    ASSERT_TRUE(d.doc.AggiungiEnteAlLivello(t, 1));
    ScriviDisegnoTesti(d.doc, "senzafont.qdx");
    CVantrelDoc letto;
    EXPECT_TRUE(letto.LeggiDisegno(PercorsoTest("senzafont.qdx")));
    EXPECT_EQ(TestiDi(letto).size(), 1u);
    // Later tests need the fonts, so the test folder is set again.
    ImpostaCartellaFont(CartellaFontProva());
}

// The formatted text record's two lines are taken together: a damaged field loses that text alone
// and the drawing after it is read.
TEST(RecordTesto, DanneggiatoPerdeSoloSeStesso)
{
    const struct
    {
        const char* nome;
        std::string prima;
        int testi, domande;
    } casi[] = {
        {"sound", "16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,8,1", 1, 0},
        {"a field not a number", "16,1,2,0,0,1,1,1,1,1,0,0,x,0,0,1,1,8,1", 0, 1},
        {"fields missing", "16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,8,1", 0, 1},
        {"a length beyond the bound", "16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,99999999999,1", 0, 1},
        {"a negative length", "16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,-5,1", 0, 1},
    };
    // Each damaged line is tried with and without an attribute, as the reader must find the start
    // of the next record in both situations.
    for (const bool attributi : {false, true}) {
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (attributi ? " (with an attribute)" : ""));
            const LetturaDueRighe r = LeggiRecordDueRighe(c.prima, "\\fTXT;AB", attributi);
            EXPECT_TRUE(r.letto);
            // The counts of 1 and 2 are the same for sound and damaged lines; only the number of
            // texts and of questions asked depends on the case.
            EXPECT_EQ(r.puntiPrima, 1);
            EXPECT_EQ(r.puntiDopo, 2);
            EXPECT_EQ(r.altri, c.testi);
            EXPECT_EQ(r.domande, c.domande);
        }
    }
}

TEST(RecordTesto, CampoMutatoPerdeSoloSeStesso)
{
    VerificaRecordDueRighe("16,1,2,0,0,1,1,1,1,1,0,0,1,0,0,1,1,8,1", "\\fTXT;AB", 6122, 300);
}

TEST(RecordTesto, MutantiDelLettore)
{
    DisegnoTesti d;
    for (const char* s : {"\\fTXT;\\H2x;a\\C255;b\\PC", "\\fROMANS.SHX;\\S1^2;x", "\\fTXT;plain"}) {
        auto* t = new CTestoDWG(s);
        t->Ricalcola();
        ASSERT_TRUE(d.doc.AggiungiEnteAlLivello(t, 1));
    }
    const std::string base = ScriviDisegnoTesti(d.doc, "base.qdx");
    // The random choices come only from the generator passed in, so the same base and generator
    // state give the same mutant.
    auto muta = [](const std::string& b, std::mt19937& caso) {
        RegoleMutazione r;
        // The pieces are code openers, the semicolon that closes a code, the start of a text
        // record, a lone backslash and numbers that are out of range as lengths.
        r.pezzi = {"\\P", "\\f", ";", "\\S", "16,", "\\H", "99999999", "-1", "\\"};
        r.massimaSequenza = 12;
        return MutaTesto(b, caso, r);
    };
    LeggiDisegniMutati(base, muta, 16, 150);
}

// A text turned, mirrored or scaled and then turned into its outline blocks gives the outline of
// the text before, carried by the same transform: the lettering cut or engraved is the lettering
// drawn, whichever way it was placed.
TEST(TestoDWG, ContornoDelTestoTrasformatoComeIlContornoTrasformato)
{
    struct Caso
    {
        const char* nome;
        double angolo, scala;
        short specchioX, specchioY;
    } casi[] = {
        {"turned", 0.7, 1, 1, 1},
        {"scaled", 0, 2, 1, 1},
        {"mirrored across the vertical", 0, 1, -1, 1},
        {"mirrored across the horizontal", 0, 1, 1, -1},
        {"turned and mirrored", 1.3, 1, -1, 1},
    };
    // Collects both end points of each entity in the outline blocks. The blocks belong to the
    // caller and are deleted once their coordinates have been copied.
    auto punti = [](CTestoDWG& t) {
        CArrayEnti blocchi;
        EXPECT_TRUE(t.DividiInSegmentiPasso(blocchi, 0.1));
        std::vector<CPuntoXYZ> v;
        for (INT_PTR i = 0; i < blocchi.GetSize(); ++i) {
            auto* b = static_cast<CBlocco*>(blocchi[i]);
            for (INT_PTR k = 0; k < b->enti.GetSize(); ++k) {
                const GeometriaEnte& g = b->enti[k]->geometria;
                v.push_back(CPuntoXYZ(g.x1, g.y1));
                v.push_back(CPuntoXYZ(g.x2, g.y2));
            }
            delete b;
        }
        return v;
    };
    for (const Caso& c : casi) {
        for (double rotazione : {0.0, 30.0}) {
            CTestoDWG t("\\fTXT;AB\\PC");
            t.ImpostaInserimento(5, 6);
            t.ImpostaAngoloGradi(rotazione);
            t.altezzaTesto = 2;
            t.Ricalcola();
            // Checked first because a text that could not be laid out has type 0, and its outline
            // would prove nothing.
            ASSERT_EQ(t.Tipo(), ENTE_TESTODWG);
            std::vector<CPuntoXYZ> prima = punti(t);
            ASSERT_FALSE(prima.empty());
            Trasformazione m;
            InizializzaTrasformazione(&m);
            ImpostaPernoTrasformazione(&m, 1, 2);
            ImpostaDestinazioneTrasformazione(&m, 30, -4);
            ImpostaAngoloTrasformazione(&m, c.angolo);
            ImpostaScalaTrasformazione(&m, c.scala, c.scala);
            ImpostaSpecchioTrasformazione(&m, c.specchioX, c.specchioY);
            ASSERT_TRUE(t.Trasforma(m));
            const std::vector<CPuntoXYZ> dopo = punti(t);
            // The sizes must agree even at scale 2, where the step passed to the division is still
            // 0.1.
            ASSERT_EQ(dopo.size(), prima.size()) << c.nome;
            int mancanti = 0;
            // The point is taken by value because TrasformaXY overwrites it. The whole new outline
            // is searched, since the order of the points is not part of what is checked, and 1e-6
            // absorbs rounding.
            for (CPuntoXYZ p : prima) {
                TrasformaXY(m, &p.x, &p.y);
                bool trovato = false;
                for (const CPuntoXYZ& q : dopo) trovato |= q.DistanzaPiana(p) < 1e-6;
                mancanti += trovato ? 0 : 1;
            }
            EXPECT_EQ(mancanti, 0) << c.nome << " at " << rotazione << " degrees";
        }
    }
}
