/*
 * Checks the text form of drawing entities by writing them as comma-separated records and reading
 * them back. An entity goes through ScriviRecord into a test file, LeggiTuttiIRecord loads that
 * file into a fresh CVantrelDoc prepared by PreparaLivelli, and the entity it returns is compared
 * or written again. The other tests feed the reader hand-made lines, send a whole level out and
 * back, and look for negative zeros in the output. Tests that may meet text records first install
 * a fixed text measure, a shared setting they clear at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <memory>

#include "Supporto.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"

namespace {
// Stands in for real font metrics, so the expected text records do not depend on the fonts of the
// machine. Each character counts 48 units, so "ab" measures 96.
bool MisuraFissaRecord(const char*, int, const char* testo, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 48 * static_cast<int>(std::strlen(testo));
    *discesa = 20;
    *cella = 110;
    return true;
}

// One row of the writing test. crea returns a new entity that the caller must own, and livello
// comes out as the record's level field. A segno of -1 keeps the sign of a radius, while 0 writes
// its absolute value.
struct CasoRecord
{
    const char* nome;
    std::function<CEnte*()> crea;
    int livello;
    int segno;
    const char* atteso;
};

// Flat at the first end and raised to z2 at the second, so z2 alone decides whether the record
// carries heights. The default colour is the one the expected records show as 15.
CSegmento* Segmento(double z2, int flag, COLORREF c = 0x800000)
{
    auto* s = new CSegmento(0, 0, 0, 10, 0, z2);
    s->colore = c;
    s->geometria.flag = flag;
    return s;
}
} // namespace

TEST(RecordNativi, TestoEsattoERiletturaDalDocumento)
{
    ImpostaMisuraTesto(MisuraFissaRecord);
    // Small heights count as flat: a point at 0.0001 still gives the short record 1, and one at
    // 0.001 gives record 10, with the colour as a plain number (0x000080 becomes 128). A segment
    // goes flat at 0.00005 and gains its two heights at 0.0002.
    const CasoRecord casi[] = {
        {"punto", [] { auto* p = new CPunto(1, 2); p->colore = 0x000080; return p; }, 3, -1, "1,1,2,12,3\r\n"},
        {"punto basso", [] { auto* p = new CPunto(1, 2, 0.0001); p->colore = 0x000080; return p; }, 3, -1,
         "1,1,2,12,3\r\n"},
        {"punto alto", [] { auto* p = new CPunto(1, 2, 0.001); p->colore = 0x000080; return p; }, 3, -1,
         "10,1,2,0.001,0,128,3\r\n"},
        {"segmento", [] { return Segmento(0, 0); }, 3, -1, "2,0,0,10,0,15,1,1,3\r\n"},
        {"segmento quasi piano", [] { return Segmento(0.00005, 0); }, 3, -1, "2,0,0,10,0,15,1,1,3\r\n"},
        {"segmento con quote", [] { return Segmento(0.0002, 0); }, 3, -1, "2,0,0,10,0,0,0.0002,15,1,1,3\r\n"},
        {"segmento ausiliario", [] { return Segmento(0.5, FLAG_AUSILIARIO); }, 3, -1,
         "2,0,0,10,0,0,0.5,15,5,1,3\r\n"},
        {"segmento in gruppo", [] { auto* s = Segmento(0, FLAG_GRUPPO); s->ImpostaAttributoIntero(-17, 7); return s; },
         3, -1, "(7),2,0,0,10,0,15,1,1,3\r\n"},
        {"arco", [] { auto* a = new CArco(1, 2, 0, -3, 0, MEZZO_PI); a->colore = 0x0000FF; a->stile = 2; return a; }, 4,
         -1, "3,1,2,-3,0,90,4,3,1,4\r\n"},
        {"arco senza segno", [] { return new CArco(1, 2, 0, -3, 0, MEZZO_PI); }, 4, 0, "3,1,2,3,0,90,16,1,1,4\r\n"},
        {"arco con quote", [] { auto* a = new CArco(1, 2, 0.5, 0, 3, 0, PI_GRECO); a->colore = 255; a->stile = 2; return a; },
         4, -1, "5,1,2,3,0,180,0.5,0,255,2,1,4\r\n"},
        {"segmento dai campi larghi",
         [] {
             // In record 2 the style is written one higher than it is stored, so 999 comes out as
             // 1000. The thickness goes out unchanged, and neither wide value is cut.
             auto* s = Segmento(0, 0);
             s->stile = 999;
             s->spessore = 300;
             return s;
         },
         3, -1, "2,0,0,10,0,15,1000,300,3\r\n"},
        {"cerchio", [] { return new CCerchio(1, 2, 0, -3); }, 5, -1, "4,1,2,-3,16,1,1,5\r\n"},
        {"cerchio senza segno", [] { return new CCerchio(1, 2, 0, -3); }, 5, 0, "4,1,2,3,16,1,1,5\r\n"},
        {"retta", [] { auto* r = new CRetta(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)); r->colore = 99; r->stile = 3; return r; }, 6,
         -1, "6,0,1,0,99,3,1,6\r\n"},
        {"semiretta", [] { return new CSemiRetta(CPuntoXYZ(1, 2), 0.0); }, 7, -1, "9,1,2,0,1,-2,0,0,1,7\r\n"},
        {"testo", [] { return new CTesto(0, 0, "ab", "Courier", 400, 3, 10); }, 13, -1,
         "14,0,0.75,7.5,0,0,1,7,16,16,13,2\r\nab\r\n"},
        {"con attributi", [] { auto* p = new CPunto(1, 2); p->ImpostaAttributoReale(4, 2.5, "peso"); return p; }, 3, -1,
         "98,1\r\n1,1,2,16,3\r\n97,4,2,\"peso\",2.5\r\n"},
    };
    for (const CasoRecord& c : casi) {
        std::unique_ptr<CEnte> e(c.crea());
        ASSERT_NE(e->Tipo(), 0) << c.nome;
        // The default file name is record.qdx, which the reader opens below. The second writing
        // uses another name.
        CString testo = ScriviInFile([&](CScrittoreTesto* w) { e->ScriviRecord(w, c.livello, c.segno); });
        EXPECT_EQ(testo, CString(c.atteso)) << c.nome;

        CVantrelDoc doc;
        PreparaLivelli(doc);
        RisultatoLettura r = LeggiTuttiIRecord(doc, PercorsoTest("record.qdx"));
        // A public group member has its text compared and its record read, but the checks on what
        // was read back are skipped.
        if (e->MembroGruppoPubblico()) continue;
        ASSERT_EQ(r.errori, 0) << c.nome;
        // This has to stop the test on failure, since the next line indexes the vector.
        ASSERT_EQ(r.enti.size(), 1u) << c.nome;
        CEnte* letto = r.enti[0];
        EXPECT_EQ(letto->Tipo(), e->Tipo()) << c.nome;
        EXPECT_EQ(letto->numeroLivello, c.livello) << c.nome;
        // Written again, the record is the same text.
        CString ancora = ScriviInFile([&](CScrittoreTesto* w) { letto->ScriviRecord(w, c.livello, c.segno); },
                                      "ancora.qdx");
        EXPECT_EQ(ancora, testo) << c.nome;
    }
    // The measure is global, so it is taken out again before other tests run in the same process.
    ImpostaMisuraTesto(nullptr);
}

TEST(RecordNativi, RegoleDelLettore)
{
    struct Caso
    {
        const char* righe;
        int errori;
        int enti;
        std::function<void(CEnte*)> verifica;
    };
    // Each row gives raw lines, the expected counts of errors and entities, and an optional check
    // on the first entity. The two counts are separate because a record can yield neither, as the
    // row with record 5 shows. Broken attribute blocks cost the entity too: 98 announces how many
    // attribute lines follow, and a count that does not fit gives one error and no point.
    const Caso casi[] = {
        {"2,0,0,10,0,255,1,1,3\n", 0, 1, [](CEnte* e) { EXPECT_EQ(e->Colore(), 255u); }},
        {"2,0,0,10,0,12,1,1,3\n", 0, 1, [](CEnte* e) { EXPECT_EQ(e->Colore(), TabellaColori16[4]); }},
        {"2,0,0,10,0,0,0.5,15,5,1,3\n", 0, 1, [](CEnte* e) {
             // A style field of 5 is not style 4: it sets the auxiliary flag and leaves the style
             // at 0.
             EXPECT_EQ(e->geometria.flag, FLAG_AUSILIARIO);
             EXPECT_EQ(e->Stile(), 0);
         }},
        {"2,0,0,10,0,0.00015,0,15,3,1,3\n", 0, 1, [](CEnte* e) {
             // Heights below the writer's flat limit are still kept when the record states them.
             EXPECT_NEAR(e->geometria.Z1(), 0.00015, 1e-12);
             EXPECT_EQ(e->Stile(), 2);
         }},
        {"3,0,0,2,0,90,40,1,1,3\n", 0, 1, [](CEnte* e) { EXPECT_EQ(e->Colore(), 0u); }},
        // Record 10 holds the colour itself, even one that looks like a palette index.
        {"10,1,2,0.5,0,5,3\n", 0, 1, [](CEnte* e) { EXPECT_EQ(e->Colore(), RGB(5, 0, 0)); }},
        {"3,0,0,2,0,40000,1,1,1,3\n", 1, 0, nullptr},
        {"1,1.5D+2,2,16,3\n", 0, 1, [](CEnte* e) { EXPECT_NEAR(e->geometria.xc, 150, 1e-9); }},
        {"1, 1 , 2 ,16,3\n", 0, 1, nullptr},
        {"14,5,5.75,7.5,0,0,1,7,16,16,3,3\nabcdef\n", 0, 1, [](CEnte* e) {
             // The record names level 3, yet the text lands on level 13. Its last field is the
             // length, so 3 keeps "abc" out of "abcdef".
             EXPECT_EQ(e->numeroLivello, 13);
             EXPECT_EQ(static_cast<CTesto*>(e)->testo, CString("abc"));
         }},
        {"6,0,0,5,0,0,1,6\n", 1, 0, nullptr},
        {"6,0,2,5,0,0,1,6\n", 0, 1, [](CEnte* e) {
             // The reader scales the line's coefficients to a unit normal: 0, 2 and 5 are divided
             // by 2, giving 1 in xc and 2.5 in raggio. A normal of 0, 0 cannot be scaled, and the
             // row before expects an error.
             EXPECT_NEAR(e->geometria.xc, 1, 1e-12);
             EXPECT_NEAR(e->geometria.raggio, 2.5, 1e-12);
         }},
        {"5,0,0,2,0,90,1,0,255,0,1\n", 0, 0, nullptr},
        {"2,0,0,10\n", 1, 0, nullptr},
        {"8,1,2\n", 1, 0, nullptr},
        {"1,1,2,16,99\n", 1, 0, nullptr},
        {"98,2\n1,1,2,16,3\n99,1,1,5\n96,2,1,6\n", 1, 0, nullptr},
        {"98,999999999\n1,1,2,16,3\n", 1, 0, nullptr},
        {"98,1\n1,1,2,16,3\n99,-97,1,12345\n", 0, 1,
         [](CEnte* e) { EXPECT_EQ(e->TipoAttributo(ATTRIBUTO_RIFERIMENTO_ENTE), 0); }},
        {"98,1\n1,1,2,16,3\n99,-43,1,9\n", 0, 1, [](CEnte* e) { EXPECT_EQ(e->Colore(), TabellaColori16[9]); }},
        {"98,1\n1,1,2,16,3\n99,-43,1,77\n", 0, 1, [](CEnte* e) { EXPECT_EQ(e->Colore(), 0u); }},
    };
    ImpostaMisuraTesto(MisuraFissaRecord);
    for (const Caso& c : casi) {
        ScriviFile(PercorsoTest("lettura.qdx"), c.righe);
        CVantrelDoc doc;
        PreparaLivelli(doc);
        RisultatoLettura r = LeggiTuttiIRecord(doc, PercorsoTest("lettura.qdx"));
        EXPECT_EQ(r.errori, c.errori) << c.righe;
        ASSERT_EQ(static_cast<int>(r.enti.size()), c.enti) << c.righe;
        // Rows with nullptr hold an empty function, and calling one would throw.
        if (c.verifica && !r.enti.empty()) c.verifica(r.enti[0]);
    }
    ImpostaMisuraTesto(nullptr);
}

TEST(RecordNativi, LivelloScriveERilegge)
{
    CVantrelDoc doc;
    PreparaLivelli(doc);
    CLivello* l = doc.TrovaLivello(2);
    ASSERT_TRUE(l->Aggiungi(new CSegmento(0, 0, 0, 1, 1, 0), true));
    ASSERT_TRUE(l->Aggiungi(new CArco(0, 0, 0, -1, 0, 1), true));
    ASSERT_TRUE(l->Aggiungi(new CRetta(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)), true));
    // A segment whose ends coincide is refused by the level, so it must not show up in the text
    // below.
    EXPECT_FALSE(l->Aggiungi(new CSegmento(0, 0, 0, 0, 0, 0), true));
    CEnte* cancellato = new CPunto(5, 5);
    l->Aggiungi(cancellato, true);
    cancellato->Cancella(true);
    CString completo = ScriviInFile([&](CScrittoreTesto* w) { l->ScriviEnti(w, false, -1); });
    // The deleted point is left out. The arc's end angle of 1 radian is written in degrees,
    // 57.2957795130823.
    EXPECT_EQ(completo, CString("2,0,0,1,1,16,1,1,2\r\n3,0,0,-1,0,57.2957795130823,16,1,1,2\r\n"
                                "6,-0.707106781186547,0.707106781186547,0,0,0,1,2\r\n"));
    // With 0 in place of -1 the infinite line is dropped and the arc's radius loses its sign. The
    // separate file name keeps the full text in record.qdx for the reading below.
    CString ridotto = ScriviInFile([&](CScrittoreTesto* w) { l->ScriviEnti(w, false, 0); }, "ridotto.qdx");
    EXPECT_EQ(ridotto, CString("2,0,0,1,1,16,1,1,2\r\n3,0,0,1,0,57.2957795130823,16,1,1,2\r\n"));
    CVantrelDoc altro;
    PreparaLivelli(altro);
    RisultatoLettura r = LeggiTuttiIRecord(altro, PercorsoTest("record.qdx"));
    EXPECT_EQ(r.errori, 0);
    EXPECT_EQ(altro.TrovaLivello(2)->enti.GetSize(), 3);
    EXPECT_EQ(altro.livelloCorrente, altro.TrovaLivello(2));
}

// Lines and half-lines in every direction through the axes and the origin write no "-0": a zero
// is a zero whatever the sign its arithmetic left.
TEST(RecordNativi, RetteSenzaZeriNegativi)
{
    // Eight steps of 45 degrees. Cosine and sine leave tiny remainders or signed zeros on the
    // axes, which is where a "-0" could arise.
    for (int passo = 0; passo < 8; ++passo) {
        const double angolo = passo * MEZZO_PI / 2;
        for (const CPuntoXYZ& p : {CPuntoXYZ(0, 0), CPuntoXYZ(-0.0, -0.0), CPuntoXYZ(3, 0), CPuntoXYZ(0, -2)}) {
            const CPuntoXYZ q(p.x + std::cos(angolo), p.y + std::sin(angolo));
            CRetta retta(p, q);
            CSemiRetta semiretta(p, angolo);
            for (CEnte* e : {static_cast<CEnte*>(&retta), static_cast<CEnte*>(&semiretta)}) {
                const CString testo = ScriviInFile([&](CScrittoreTesto* w) { e->ScriviRecord(w, 1, -1); });
                // The added comma gives the first field a separator on its left too, so the search
                // matches a whole "-0" field and not the start of "-0.5".
                const std::string t = ("," + testo).GetString();
                EXPECT_EQ(t.find(",-0,"), std::string::npos) << passo << ": " << t;
            }
        }
    }
}
