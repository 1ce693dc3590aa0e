// The buffered DXF writer against dxflib's own: the same calls give the same bytes, for every kind
// of value and for a whole file of tables and entities, in R12 and 2000 form.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "Supporto.h"
#include "pathmorph/detail/ScrittoreDxf.h"

namespace {

using pathmorph::ScrittoreDxf;

// Every kind of group value, then a drawing's header, tables and entities as dxflib writes them.
void ScriviValoriDxf(DL_Dxf& dxf, DL_WriterA& dw)
{
    const double speciali[] = {0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3, 1e-17, 5e-17, 1e-16, 9.9999999999999998e-17,
                               0.5e-16, 123456789.123456789, 1e20, 1e200, -1e200, -2.5, 1e-5, 100.0, 1.37 * 999,
                               std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon(),
                               std::nan(""), -std::nan(""), INFINITY, -INFINITY, 0.05, 0.95, 2.675, 1e15 + 0.3,
                               // Halves at the last decimal, and the bounds of the exact path.
                               std::ldexp(1, -17), std::ldexp(3, -17), -std::ldexp(5, -17), std::ldexp(7, -18),
                               std::ldexp(1, -54), -1e-17, 0.99999999999999995, 0.999999999999999944,
                               4503599627370495.5, 9007199254740991.0, 9007199254740992.0, 1e16, 1e-23, 3e-128};
    for (double v : speciali) dw.dxfReal(10, v);
    std::mt19937_64 caso(52);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> esponente(-20, 200);
    for (int i = 0; i < 20000; ++i) dw.dxfReal(20 + i % 3 * 10, mantissa(caso) * std::pow(10.0, esponente(caso)));
    // Coordinates as drawings hold them: a few decimals, rounded.
    for (int i = 0; i < 20000; ++i) dw.dxfReal(40, std::round(mantissa(caso) * 1e6) / 1000);
    // Multiples of small powers of two, where the decimals end exactly at or past the 16th.
    std::uniform_int_distribution<int> intero(-1000000, 1000000), potenza(10, 40);
    for (int i = 0; i < 20000; ++i) dw.dxfReal(50, std::ldexp(intero(caso), -potenza(caso)));
    for (int v : {0, 1, -1, 7, 256, 123456, 1234567, -123456, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        for (int gc : {-1, 0, 5, 9, 10, 62, 99, 100, 370, 1071}) dw.dxfInt(gc, v);
    for (int v : {0, 1, 0x30, 255, 0xABCDEF, -1, std::numeric_limits<int>::min()}) dw.dxfHex(5, v);
    dw.dxfBool(290, true);
    dw.dxfString(1000, "abc");
    dw.dxfString(1, std::string("due\0righe", 9));
    dw.dxfString(1, std::string());
    // Values longer than a line of the buffer go to the file straight, in their place.
    for (std::size_t n : {2047u, 2048u, 2049u, 100000u}) dw.dxfString(1, std::string(n, 'x'));

    dxf.writeHeader(dw);
    dw.sectionEnd();
    dw.sectionTables();
    dxf.writeVPort(dw);
    dw.tableLayers(2);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, -1, "CONTINUOUS", 1.0));
    dxf.writeLayer(dw, DL_LayerData("Pezzi", 0), DL_Attributes("", -3, -1, "DASHED", 1.0));
    dw.tableEnd();
    // The dimension style names the handle of the text style "Standard", which must be there.
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    dw.sectionEnd();
    dw.sectionEntities();
    const DL_Attributes a("Pezzi", 256, -1, "BYLAYER", 1.0);
    for (int i = 0; i < 200; ++i) {
        const double x = i * 1.37, y = i * -2.11;
        dxf.writeLine(dw, DL_LineData(x, y, 0, x + 3.25, y + 1.125, 0), a);
        dxf.writeArc(dw, DL_ArcData(x, y, 0, 1.75, 17.5 * i, 166), a);
        dxf.writeCircle(dw, DL_CircleData(x, y, 0, 0.625 / (i + 1)), a);
        dxf.writeText(dw, DL_TextData(x, y, 0, x, y, 0, 2.5, 1, 0, 0, 0, "Pezzo", "Standard", 0.1 * i), a);
    }
    dw.sectionEnd();
    dw.dxfEOF();
}

TEST(ScrittoreDxf, GliStessiByteDiDxflib)
{
    for (DL_Codes::version versione : {DL_Codes::AC1009, DL_Codes::AC1015}) {
        SCOPED_TRACE(static_cast<int>(versione));
        const CString atteso = PercorsoTest("dxflib.dxf"), scritto = PercorsoTest("bufferizzato.dxf");
        {
            DL_Dxf dxf;
            std::unique_ptr<DL_WriterA> dw(dxf.out(atteso, versione));
            ASSERT_TRUE(dw);
            ScriviValoriDxf(dxf, *dw);
            dw->close();
        }
        {
            DL_Dxf dxf;
            // dxflib's entity writers follow the version its own writer was made for.
            delete dxf.out(scritto, versione);
            ScrittoreDxf dw(scritto, versione);
            ASSERT_TRUE(dw.Aperto());
            ScriviValoriDxf(dxf, dw);
            EXPECT_TRUE(dw.Chiudi());
        }
        const std::string a = LeggiFile(atteso), b = LeggiFile(scritto);
        EXPECT_GT(a.size(), 1000000u);
        EXPECT_TRUE(a == b) << "first difference at byte "
                            << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    }
}

// Drawings of every kind the export writes (blocks, inserts, formatted texts, curves, ellipses,
// hatches, polylines with bulges) exported through both writers: the same file, R12 and 2000.
TEST(ScrittoreDxf, EsportaGliStessiByteDiDxflib)
{
    const CString dxf = PercorsoTest("vari.dxf");
    ScriviDxf(
        dxf, DL_Codes::AC1015, {{"Uno", 1}, {"Due", 2}, {"Campiture", 6}},
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("Quadro", 0, 0, 0, 0));
            d.writeLine(w, DL_LineData(0, 0, 0, 1, 0, 0), Attributi("0"));
            d.writeArc(w, DL_ArcData(0.5, 0.5, 0, 0.5, 10, 200), Attributi("0"));
            d.writeEndBlock(w, "Quadro");
        },
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writePoint(w, DL_PointData(1.0 / 3, -2.0 / 7, 0), Attributi("Uno"));
            d.writeLine(w, DL_LineData(0.125, 1e-9, 0, 1e7 / 3, 5.5, 0), Attributi("Due", 5));
            d.writeCircle(w, DL_CircleData(5, 6, 0, 2.5), Attributi("Uno"));
            d.writeArc(w, DL_ArcData(1, 2, 0, 3, 30.3, 300.7), Attributi("Due", 6));
            d.writeEllipse(w, DL_EllipseData(0, 0, 0, 5, 1, 0, 0.5, 0.1, 4), Attributi("Uno"));
            d.writePolyline(w, DL_PolylineData(3, 0, 0, 1), Attributi("Uno"));
            d.writeVertex(w, DL_VertexData(20, 20, 0, 0.25));
            d.writeVertex(w, DL_VertexData(30, 20, 0, -0.5));
            d.writeVertex(w, DL_VertexData(30, 30, 0, 0));
            d.writePolylineEnd(w);
            d.writeText(w, DL_TextData(-7, 8, 0, -7, 8, 0, 1.5, 0.8, 0, 0, 0, "Girato", "STANDARD", 0.35), Attributi("Due"));
            d.writeMText(w, DL_MTextData(12, -3, 0, std::cos(0.5), std::sin(0.5), 0, 2, 0, 5, 1, 1, 1, "{\\C3;Due}\\Prighe", "STANDARD", 0.5),
                         Attributi("Uno"));
            d.writeSpline(w, DL_SplineData(3, 0, 0, 4, 8), Attributi("Due"));
            for (double x : {0.0, 3.0, 6.0, 9.0}) d.writeFitPoint(w, DL_FitPointData(x, x * x / 10, 0));
            d.writeInsert(w, DL_InsertData("Quadro", 50, 50, 0, 3, -3, 1, 45, 1, 1, 0, 0), Attributi("Due"));
            const DL_HatchData h(1, true, 1, 0, "SOLID");
            d.writeHatch1(w, h, Attributi("Campiture"));
            d.writeHatchLoop1(w, DL_HatchLoopData(4));
            d.writeHatchEdge(w, DL_HatchEdgeData(0, 0, 10, 0));
            d.writeHatchEdge(w, DL_HatchEdgeData(10, 0, 10, 10));
            d.writeHatchEdge(w, DL_HatchEdgeData(10, 10, 0, 10));
            d.writeHatchEdge(w, DL_HatchEdgeData(0, 10, 0, 0));
            d.writeHatchLoop2(w, DL_HatchLoopData(4));
            d.writeHatch2(w, h, Attributi("Campiture"));
        },
        {"Quadro"});
    ASSERT_EQ(ImportaDXF(dxf, dxf + ".qdx", 0, nullptr, nullptr), PATHMORPH_OK);
    const CString programma = PercorsoTest("programma.qdx");
    ASSERT_TRUE(ScriviDisegnoProgramma(programma, "Pezzi esterni", "Nome pezzo", true));
    for (const CString& nativo : {dxf + ".qdx", programma}) {
        for (int versione : {5, 8}) {
            SCOPED_TRACE(std::string(nativo.GetString()) + " " + std::to_string(versione));
            const CString atteso = PercorsoTest("dxflib.dxf"), scritto = PercorsoTest("bufferizzato.dxf");
            pathmorph::ImpostaScrittoreDxflib(true);
            const int codice = EsportaDXF(nativo, atteso, versione);
            pathmorph::ImpostaScrittoreDxflib(false);
            ASSERT_EQ(codice, PATHMORPH_OK);
            ASSERT_EQ(EsportaDXF(nativo, scritto, versione), PATHMORPH_OK);
            const std::string a = LeggiFile(atteso), b = LeggiFile(scritto);
            EXPECT_GT(a.size(), 5000u);
            EXPECT_TRUE(a == b);
        }
    }
}

// A write that fails is reported when the file is closed, never as a file written.
TEST(ScrittoreDxf, ScritturaFallita)
{
    ScrittoreDxf pieno("/dev/full", DL_Codes::AC1015);
    ASSERT_TRUE(pieno.Aperto());
    for (int i = 0; i < 100000; ++i) pieno.dxfReal(10, i * 0.5);
    EXPECT_FALSE(pieno.Chiudi());
    ScrittoreDxf manca(PercorsoTest("manca/x.dxf"), DL_Codes::AC1015);
    EXPECT_FALSE(manca.Aperto());
    EXPECT_FALSE(manca.Chiudi());
}

} // namespace
