// A large entities section is read in pieces on several threads and its calls made again in the
// file's order: the drawing written must be the one a reading in one go writes, byte for byte.
#include <random>

#include "Supporto.h"
#include "pathmorph/detail/Lettura.h"
#include "platform/core/InfoFile.h"
#include "support/Mutazioni.h"

namespace {

// Declared at the top of a test, it puts both process-wide settings back to 0 when the test ends,
// even when a failed ASSERT returns early, so a forced thread count does not reach the tests that
// run afterwards.
struct LetturaPredefinita
{
    ~LetturaPredefinita() { pathmorph::ImpostaLetturaAPezzi(0, 0); }
};

// Kinds whose calls span several groups or entities (vertices, sequences, text pieces, hatch
// edges, leader points), a plane seen from below followed by entities that take the plane
// from the one before, comments and a version before the section.
std::string DisegnoRicco()
{
    std::string enti;
    for (int i = 0; i < 12; ++i) {
        const std::string x = std::to_string(i * 3);
        enti += "0\nLINE\n8\nA\n62\n" + std::to_string(1 + i % 5) + "\n10\n" + x + "\n20\n0\n11\n" + x + ".5\n21\n2\n";
        // One polyline is spread over five records, the header, three VERTEX and SEQEND, so its
        // calls make sense only when kept together and in order.
        enti += "0\nPOLYLINE\n8\nB\n66\n1\n70\n1\n0\nVERTEX\n8\nB\n10\n" + x + "\n20\n5\n42\n0.4\n0\nVERTEX\n8\nB\n10\n" + x +
                ".5\n20\n6\n0\nVERTEX\n8\nB\n10\n" + x + "\n20\n7\n42\n-1\n0\nSEQEND\n";
        enti += "0\nLWPOLYLINE\n8\nA\n90\n3\n70\n0\n10\n" + x + "\n20\n9\n10\n" + x + ".7\n20\n9\n42\n0.3\n10\n" + x + "\n20\n10\n";
        // The LEADER and ARC after this circle give no 210 group of their own, so their place
        // right behind it matters.
        enti += "0\nCIRCLE\n8\n0\n10\n" + x + "\n20\n12\n40\n1\n210\n0\n220\n0\n230\n-1\n";
        enti += "0\nLEADER\n8\n0\n71\n1\n76\n3\n10\n" + x + "\n20\n14\n10\n5\n20\n5\n10\n9\n20\n5\n";
        enti += "0\nARC\n8\nA\n10\n" + x + "\n20\n16\n40\n2\n50\n10\n51\n170\n";
        enti += "0\nMTEXT\n8\n0\n10\n" + x + "\n20\n18\n40\n1\n50\n30\n71\n5\n3\n" + std::string(260, 'a') + "\n1\nfine{\\C1;x}\\P\n";
        enti += "0\nTEXT\n8\nB\n10\n" + x + "\n20\n20\n40\n2\n50\n15\n1\nT" + x + "\n";
        // Group 93 announces three vertices, and each one then brings its own 10, 20 and 42; the
        // count must follow any change to the list.
        enti += "0\nHATCH\n8\nA\n2\nSOLID\n70\n1\n91\n1\n92\n2\n72\n1\n73\n1\n93\n3\n10\n" + x + "\n20\n22\n42\n0\n10\n" + x +
                ".5\n20\n22\n42\n0\n10\n" + x + "\n20\n23\n42\n0\n";
        enti += "0\nINSERT\n8\nB\n2\nQ\n10\n" + x + "\n20\n25\n41\n-1\n42\n2\n50\n30\n";
        enti += "0\nSOLID\n8\n0\n10\n" + x + "\n20\n27\n11\n4\n21\n0\n12\n0\n22\n3\n13\n4\n23\n3\n";
        // The counts have to agree: 4 control points and degree 3 need 4 + 3 + 1 = 8 knots, here
        // four 0s and four 1s.
        enti += "0\nSPLINE\n8\nA\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n10\n" + x +
                "\n20\n30\n10\n1\n20\n31\n10\n3\n20\n31\n10\n4\n20\n30\n";
        enti += "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n1\n11\n1\n21\n0\n31\n2\n12\n1\n22\n1\n32\n0\n";
        enti += "0\nPOINT\n8\nB\n10\n" + x + "\n20\n33\n";
        // The extended data is added when i % 4 is 0, that is in rounds 0, 4 and 8; the other nine
        // dimensions go without it.
        enti += "0\nDIMENSION\n8\nA\n2\n*D1\n10\n" + x + "\n20\n50\n11\n" + x + "\n21\n51\n70\n32\n1\nL<>\n13\n0\n23\n0\n14\n" + x +
                "\n24\n40\n50\n0\n" + (i % 4 ? std::string() : "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n144\n1040\n2\n1002\n}\n");
        enti += "0\nDIMENSION\n8\nB\n2\n*D1\n10\n" + x + "\n20\n0\n11\n" + x + "\n21\n5\n70\n102\n13\n" + x + "\n23\n0\n14\n" + x +
                "\n24\n5\n";
    }
    // Layers A and B and blocks Q and *D1 are defined ahead of the entities that name them.
    // OBJECTS follows ENTITIES, so the section read in pieces is not the last one.
    return "999\ndxflib 3.26.4.0\n0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nA\n70\n0\n62\n3\n0\nLAYER\n2\nB\n70\n0\n62\n-4\n"
           "0\nENDTAB\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nQ\n70\n0\n10\n0\n20\n0\n0\nELLIPSE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n"
           "40\n0.5\n41\n1\n42\n5\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n8\n0\n"
           "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n50\n11\n30\n21\n50\n"
           "0\nMTEXT\n8\n0\n10\n15\n20\n51\n40\n2.5\n71\n8\n1\n30\n0\nPOINT\n8\nDefpoints\n10\n0\n20\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" + enti + "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n0\nENDSEC\n0\nEOF\n";
}

// The native file a conversion writes, empty when it writes none, with its result code.
std::pair<int, std::string> Converti(const std::string& testo, int fili, long perPezzo, int opzioni = 0)
{
    pathmorph::ImpostaLetturaAPezzi(fili, perPezzo);
    const CString dxf = PercorsoTest("pezzi.dxf"), qdx = PercorsoTest("pezzi.qdx");
    ScriviFile(dxf, testo);
    // Both kinds of reading write to the same path, so without this a conversion that writes
    // nothing would hand back the bytes of the one before.
    std::remove(qdx);
    const int codice = ImportaDXF(dxf, qdx, opzioni, nullptr, nullptr);
    FILE* f = std::fopen(qdx, "rb");
    if (!f) return {codice, std::string()};
    std::fclose(f);
    return {codice, LeggiFile(qdx)};
}

TEST(LetturaAPezzi, StessoDisegnoDiUnaLetturaSola)
{
    LetturaPredefinita ripristino;
    RegistraBlocchi();
    RegistraTesti();
    RegistraQuote();
    const std::string testo = DisegnoRicco();
    for (int opzioni : {0, PATHMORPH_ESPLODI_BLOCCHI, PATHMORPH_NO_TESTI | PATHMORPH_NO_CAMPITURE}) {
        const auto [codiceUno, uno] = Converti(testo, 1, 0, opzioni);
        ASSERT_FALSE(uno.empty());
        // This reads the file of the one-go conversion, so it must come before the loop below
        // overwrites it. The section holds 12 x 16 = 192 entities, and the bound of 100 keeps two
        // nearly empty drawings from passing as equal.
        std::unique_ptr<CVantrelDoc> doc = LeggiNativo(PercorsoTest("pezzi.qdx"));
        ASSERT_TRUE(doc);
        EXPECT_GT(Enti(*doc).size(), 100u);
        // The loop's element type is deduced from the first pair, which is why that one is spelled
        // out.
        for (auto [fili, perPezzo] : {std::pair{2, 1L}, {3, 2L}, {4, 7L}, {8, 1000L}}) {
            const long prima = pathmorph::LettureAPezzi();
            const auto [codice, pezzi] = Converti(testo, fili, perPezzo, opzioni);
            // The counter must grow by exactly one, otherwise a silent return to reading in one go
            // would pass the comparison.
            EXPECT_EQ(pathmorph::LettureAPezzi(), prima + 1);
            EXPECT_EQ(codice, codiceUno) << fili << " threads, " << perPezzo << " a piece";
            // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
            EXPECT_TRUE(pezzi == uno) << fili << " threads, " << perPezzo << " a piece, options " << opzioni;
        }
    }
}

// Mutated drawings: whatever a reading in one go makes of them, the pieces make the same.
TEST(LetturaAPezzi, FileMutatiLettiComeInUnaVolta)
{
    LetturaPredefinita ripristino;
    RegistraBlocchi();
    RegistraTesti();
    RegistraQuote();
    const std::string base = DisegnoRicco();
    RegoleMutazione regole;
    regole.pezzi = {"\n0\n", "\n2\n", "\n10\n", "\n42\n", "\nDIMENSION\n", "\n13\n", "\n70\n102\n", "\n70\n", "\nSEQEND\n", "\nVERTEX\n", "\nENDSEC\n",
                    "\nSECTION\n", "\nENTITIES\n", "\n999\n", "\n230\n-1\n", "\n8\n", "\nBLOCK\n", "\nEOF\n", "\n"};
    regole.massimoMutazioni = 4;
    regole.massimaSequenza = 10;
    std::mt19937 caso(SemeFuzz(20261215u));
    int scritti = 0;
    long aPezzi = 0;
    for (int i = 0; i < GiriFuzz(200); ++i) {
        const std::string mutato = MutaTesto(base, caso, regole);
        const auto [codiceUno, uno] = Converti(mutato, 1, 0);
        // Taken after the one-go conversion, so the difference counts the second conversion alone.
        const long prima = pathmorph::LettureAPezzi();
        // The piece size cycles from 1 to 5: round 0 uses 1, round 4 uses 5, round 5 uses 1 again.
        const auto [codice, pezzi] = Converti(mutato, 3, 1 + i % 5);
        // A mutant may have no section left to split, so the readings are summed here and not
        // required case by case.
        aPezzi += pathmorph::LettureAPezzi() - prima;
        ASSERT_EQ(codice, codiceUno) << "case " << i;
        ASSERT_TRUE(pezzi == uno) << "case " << i;
        scritti += !uno.empty();
    }
    // Two conversions that write no file compare equal as empty strings, so enough mutants must
    // still give a drawing.
    EXPECT_GT(scritti, 80);
    // Most mutants still split: the comparison is not vacuous.
    EXPECT_GT(aPezzi, 40);
}

// ESC while the pieces are made again: the run stops, its threads end, no file is left.
TEST(LetturaAPezzi, EscFermaLaLetturaAPezzi)
{
    LetturaPredefinita ripristino;
    std::string corpo;
    for (int i = 0; i < 5000; ++i) corpo += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n1\n21\n1\n";
    const CString dxf = PercorsoTest("pezzi-esc.dxf"), qdx = PercorsoTest("pezzi-esc.qdx");
    ScriviFile(dxf, "0\nSECTION\n2\nENTITIES\n" + corpo + "0\nENDSEC\n0\nEOF\n");
    struct Stato
    {
        int passi = 0;
    } stato;
    // Without captures the lambda can be passed as a plain function pointer, and the count travels
    // through the context pointer. Values of 0 or less are not counted; the third positive one
    // returns 0, which asks for the stop.
    auto progresso = [](int valore, void* contesto) {
        Stato* s = static_cast<Stato*>(contesto);
        if (valore > 0) ++s->passi;
        return s->passi >= 3 ? 0 : 1;
    };
    pathmorph::ImpostaLetturaAPezzi(4, 50);
    // With an old file already in place, the last check shows that it was removed, not just that
    // none was created.
    ScriviFile(qdx, "vecchio");
    EXPECT_EQ(ImportaDXF(dxf, qdx, 0, progresso, &stato), PATHMORPH_INTERROTTO);
    // Exactly 3 means that no further positive progress was reported once the callback had asked
    // to stop.
    EXPECT_EQ(stato.passi, 3);
    EXPECT_FALSE(PercorsoEsiste(qdx));
}

} // namespace
