// Mutated DXF files fed to the converter with fixed seeds: every run ends with one of its codes,
// and whenever it writes a native file the program's reader reads it.
#include <random>
#include <set>

#include "Supporto.h"
#include "support/Mutazioni.h"

namespace {

// Builds five DXF texts and feeds mutated copies of them to the converter. One base comes from
// dxflib's writer and the rest are literals, each leaning on different entities. The test takes
// each base in turn, mutates a fresh copy for every case, converts it and checks the returned
// code. If a native file appeared, it is loaded into a new document. All cases share one input
// path and one output path, so the output must be cleared before every conversion.
std::vector<std::string> Basi()
{
    std::vector<std::string> basi;
    const CString dxf = PercorsoTest("base-fuzz.dxf");
    ScriviDxf(
        dxf, DL_Codes::AC1015, {{"Uno", 1}},
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("B", 0, 0, 0, 0));
            d.writeArc(w, DL_ArcData(0, 0, 0, 1, 0, 90), Attributi("0"));
            // B inserts itself from inside its own definition, turned by 10° and stretched twofold
            // in y, so even the unmutated base takes the converter through its recursion check.
            d.writeInsert(w, DL_InsertData("B", 1, 1, 0, 1, 2, 1, 10, 1, 1, 0, 0), Attributi("0"));
            d.writeEndBlock(w, "B");
        },
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeLine(w, DL_LineData(0, 0, 0, 10, 5, 0), Attributi("Uno"));
            d.writePolyline(w, DL_PolylineData(3, 0, 0, 1), Attributi("Uno"));
            // The bulge belongs to the side that starts at its vertex: 0.5 bends (0,0)-(4,0) into
            // an arc of 4·atan(0.5), about 106°.
            d.writeVertex(w, DL_VertexData(0, 0, 0, 0.5));
            d.writeVertex(w, DL_VertexData(4, 0, 0, 0));
            // The polyline is closed, so this last bulge shapes the side back to (0,0): a chord of
            // length 5, hence a clockwise half circle of radius 2.5.
            d.writeVertex(w, DL_VertexData(4, 3, 0, -1));
            d.writePolylineEnd(w);
            // The counts must agree with the loops below: 4 control points + degree 3 + 1 = 8
            // knots.
            d.writeSpline(w, DL_SplineData(3, 8, 4, 0, 8), Attributi("Uno"));
            for (double x : {0.0, 1.0, 3.0, 4.0}) d.writeControlPoint(w, DL_ControlPointData(x, x * x, 0, 1));
            // Each end knot is repeated degree + 1 = 4 times, which makes the curve start at the
            // first control point and end at the last.
            for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) d.writeKnot(w, DL_KnotData(k));
            d.writeEllipse(w, DL_EllipseData(0, 0, 0, 5, 0, 0, 0.5, 0, 6.283185307179586), Attributi("0"));
            d.writeText(w, DL_TextData(1, 1, 0, 1, 1, 0, 2, 1, 0, 0, 0, "abc", "STANDARD", 0), Attributi("0"));
            // A 2×2 array spaced 3 apart: B is placed at (5,5), (8,5), (5,8) and (8,8), and each
            // placement meets B's insert of itself again.
            d.writeInsert(w, DL_InsertData("B", 5, 5, 0, 1, 1, 1, 0, 2, 2, 3, 3), Attributi("Uno"));
        },
        {"B"});
    basi.push_back(LeggiFile(dxf));
    // Entities alone, with no header, tables or blocks. The circle's extrusion is 0,0,-1, so its
    // plane is seen from below.
    basi.push_back("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n42\n1\n"
                   "0\nVERTEX\n8\n0\n10\n2\n20\n0\n0\nSEQEND\n0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n{\\fA;x}\\P\n"
                   "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n2\n210\n0\n220\n0\n230\n-1\n0\nENDSEC\n0\nEOF\n");
    // Line types by table and by name, aligned, turned and stretched texts.
    basi.push_back("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nTRATTO\n70\n0\n3\nx\n72\n65\n"
                   "73\n4\n40\n2.0\n49\n1.0\n74\n0\n49\n-0.5\n74\n0\n49\n0.0\n74\n0\n49\n-0.5\n74\n0\n0\nENDTAB\n"
                   "0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nL\n70\n0\n62\n3\n6\nTRATTO\n0\nENDTAB\n0\nENDSEC\n"
                   "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nL\n6\nTRATTO\n10\n1\n20\n2\n40\n2\n41\n0.5\n50\n30\n1\nabc\n"
                   "72\n2\n73\n3\n11\n5\n21\n6\n0\nTEXT\n8\nL\n10\n0\n20\n0\n11\n10\n21\n0\n40\n1\n1\nfit\n72\n5\n"
                   "0\nMTEXT\n8\nL\n6\nBYBLOCK\n10\n0\n20\n0\n40\n1\n71\n5\n11\n0\n21\n1\n1\nm\n"
                   "0\nLINE\n8\nL\n6\nDOT\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
    // Formatted texts with groups, colours and Unicode, an ellipse arc in a mirrored insert,
    // outlines and a leader.
    basi.push_back("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nE\n70\n0\n10\n0\n20\n0\n"
                   "0\nELLIPSE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n40\n0.5\n41\n1\n42\n5\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
                   "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nE\n10\n0\n20\n0\n41\n-1\n42\n2\n50\n30\n"
                   "0\nELLIPSE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n40\n0.5\n41\n1\n42\n5\n"
                   "0\nMTEXT\n8\n0\n10\n1\n20\n2\n40\n3\n50\n45\n71\n9\n"
                   "3\n{\\fArial|b1;{\\C1;a\\H2x;b}\\pxi1;c\\U+00E8\\U+\\Kd\\P}e\\c255;\\W0.5;\\A1;\\L\\O\n1\n}}{{\\S1^2;\n"
                   "0\nTEXT\n8\n0\n10\n1\n20\n2\n11\n9\n21\n9\n40\n2\n41\n3\n50\n80\n72\n3\n1\nal{\\i}\n"
                   "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n3\n13\n4\n23\n3\n"
                   "0\nLEADER\n8\n0\n71\n1\n76\n3\n10\n0\n20\n0\n10\n5\n20\n5\n10\n9\n20\n5\n0\nENDSEC\n0\nEOF\n");
    // Dimensions of every kind over one block of lines, one naming a block that is missing.
    basi.push_back("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n"
                   "0\nLINE\n8\n0\n10\n0\n20\n50\n11\n30\n21\n50\n0\nMTEXT\n8\n0\n10\n15\n20\n51\n40\n2.5\n71\n8\n1\n30\n"
                   "0\nPOINT\n8\nDefpoints\n10\n0\n20\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                   "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n30\n20\n50\n11\n15\n21\n51\n70\n32\n1\n<>\n13\n0\n23\n0\n14\n30\n24\n40\n50\n0\n"
                   "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n34\n20\n37\n11\n19\n21\n24\n70\n33\n13\n0\n23\n0\n14\n30\n24\n40\n"
                   "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n100\n20\n0\n11\n110\n21\n10\n70\n36\n1\nR=<>\n15\n107.07\n25\n7.07\n40\n0\n"
                   "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n140\n20\n0\n11\n150\n21\n10\n70\n35\n1\n \n15\n160\n25\n0\n40\n0\n"
                   "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n210\n20\n20\n11\n215\n21\n22\n70\n37\n13\n230\n23\n0\n14\n220\n24\n20\n15\n200\n25\n0\n"
                   "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n270\n20\n20\n11\n265\n21\n15\n70\n34\n13\n250\n23\n0\n14\n280\n24\n0\n"
                   "15\n250\n25\n0\n16\n260\n26\n20\n"
                   "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n300\n20\n10\n11\n300\n21\n30\n70\n102\n13\n300\n23\n10\n14\n300\n24\n30\n"
                   "0\nDIMENSION\n8\nQ\n2\n*DX\n10\n0\n20\n0\n11\n1\n21\n1\n70\n38\n13\n0\n23\n0\n14\n1\n24\n1\n"
                   "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n144\n1040\n2\n1002\n}\n"
                   "0\nIMAGE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n64\n23\n48\n340\nAB\n0\nENDSEC\n"
                   "0\nSECTION\n2\nOBJECTS\n0\nIMAGEDEF\n5\nAB\n1\nfoto.png\n0\nENDSEC\n0\nEOF\n");
    return basi;
}

TEST(FuzzDXF, FileMutatiConSemiFissi)
{
    const std::vector<std::string> basi = Basi();
    // Only the first base depends on a file having been written and read back. Were it empty, its
    // cases would mutate nothing and still pass.
    ASSERT_GT(basi[0].size(), 1000u);
    RegoleMutazione regole;
    // Group codes carry their own newlines, so that a piece can stand as a line of its own. The
    // numbers sit at the edges of double and of 32-bit integers, and 1e308 is still finite but
    // overflows once scaled from inches to millimetres.
    regole.pezzi = {"\n0\n", "\n2\n", "\n10\n", "\n40\n", "\n42\n", "\n62\n", "\n70\n", "\n72\n", "\n73\n", "\n90\n",
                    "-1e308", "1e308", "nan", "-2147483648", "4294967295", "\nINSERT\n", "\nBLOCK\n", "\nENDBLK\n",
                    "\nSEQEND\n", "\nVERTEX\n", "\nLWPOLYLINE\n", "\nSPLINE\n", "\n49\n", "\n6\n", "\n71\n",
                    "\n72\n5\n", "\n41\n", "\nLTYPE\n", "\n"};
    // These pieces suit the later bases: formatting marks for texts, a scale of -1 that mirrors an
    // insert, and the points of dimensions.
    for (const char* pezzo : {"\\P", "{", "}", "\\U+", "\\C", ";", "\n50\n", "\n41\n-1\n", "\nELLIPSE\n", "\nMTEXT\n", "\nLEADER\n", "\n76\n", "\nDIMENSION\n", "\n13\n", "\n15\n", "\n16\n", "<>"})
        regole.pezzi.push_back(pezzo);
    regole.massimoMutazioni = 6;
    regole.massimaSequenza = 12;
    const CString dxf = PercorsoTest("fuzz.dxf"), qdx = PercorsoTest("fuzz.qdx");
    // Refusing or recovering a damaged file is a valid outcome; a code outside this set fails the
    // case.
    const std::set<int> ammessi = {PATHMORPH_OK, PATHMORPH_FORMATO_SBAGLIATO, PATHMORPH_INGRESSO_ILLEGGIBILE,
                                   PATHMORPH_FILE_CORROTTO, PATHMORPH_FILE_RECUPERATO, PATHMORPH_VERSIONE_NON_GESTITA,
                                   PATHMORPH_NESSUN_ENTE, PATHMORPH_ENTI_3D_SCARTATI};
    // The native files hold block and formatted-text records.
    RegistraBlocchi();
    RegistraTesti();
    // Needed for the base made of dimensions, and done before the loop loads its first native
    // file.
    RegistraQuote();
    int scritti = 0;
    for (std::size_t b = 0; b < basi.size(); ++b) {
        // Each base has its own generator, so changing the rounds or draws of one leaves the cases
        // of the others as they were.
        std::mt19937 caso(SemeFuzz(20261214u + static_cast<unsigned>(b)));
        for (int i = 0; i < GiriFuzz(150); ++i) {
            // Mutations start from the intact base and do not pile up, but the generator runs on:
            // to repeat case 7, cases 0 to 6 must be drawn first.
            const std::string mutato = MutaTesto(basi[b], caso, regole);
            ScriviFile(dxf, mutato);
            // Without this, a case that writes nothing would find the previous case's file and be
            // judged on it.
            std::remove(qdx);
            // Odd cases explode the blocks and even ones keep them, so every base goes down both
            // paths.
            const int codice = ImportaDXF(dxf, qdx, i % 2 ? PATHMORPH_ESPLODI_BLOCCHI : 0, nullptr, nullptr);
            // A failed assertion leaves the test at once, with the offending input still in
            // fuzz.dxf.
            ASSERT_TRUE(ammessi.count(codice)) << "base " << b << " case " << i << " code " << codice;
            // The file's presence decides, not the code, so a drawing written along with a warning
            // code is read back too.
            FILE* f = std::fopen(qdx, "rb");
            if (!f) continue;
            std::fclose(f);
            ++scritti;
            CVantrelDoc doc(false, false, false, false, true, false);
            doc.creaSistema = false;
            ASSERT_TRUE(doc.OnNewDocument());
            ASSERT_TRUE(doc.LeggiDisegno(qdx)) << "base " << b << " case " << i;
        }
    }
    // Guards against an empty success: a converter refusing everything would pass every check
    // above. With 150 rounds on five bases there are 750 cases, of which more than 120 must yield
    // a file.
    EXPECT_GT(scritti, 120);
}

} // namespace
