// DXF files written by dxflib's writer, converted and read back by the program's reader: every
// entity kind, layers and colours, nested and self-inserting blocks, units.
#include <QApplication>

#include "Supporto.h"
#include "dimensions/CQuota.h"
#include "blocks/hatch/CCampitura.h"
#include "imaging/image/CxImageZev.h"
#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// Segments as (x1, y1, x2, y2), for lookups by end points.
bool HaSegmento(const std::vector<EnteLetto>& enti, double x1, double y1, double x2, double y2, double tol = 1e-9)
{
    for (const EnteLetto& e : DiTipo(enti, ENTE_SEGMENTO)) {
        const GeometriaEnte& g = e.ente->geometria;
        if ((Vicino(g.x1, x1, tol) && Vicino(g.y1, y1, tol) && Vicino(g.x2, x2, tol) && Vicino(g.y2, y2, tol)) ||
            (Vicino(g.x1, x2, tol) && Vicino(g.y1, y2, tol) && Vicino(g.x2, x1, tol) && Vicino(g.y2, y1, tol)))
            return true;
    }
    return false;
}

class DxfScritto : public ::testing::TestWithParam<DL_Codes::version>
{
};

TEST_P(DxfScritto, OgniTipoDiEnteConLiveliEColori)
{
    const CString dxf = PercorsoTest(GetParam() == DL_Codes::AC1009 ? "tipi12.dxf" : "tipi2000.dxf");
    ScriviDxf(dxf, GetParam(), {{"Rosso", 1}, {"Verde", 3}, {"Blu", 5}}, nullptr, [](DL_Dxf& d, DL_WriterA& w) {
        d.writePoint(w, DL_PointData(1.5, -2.25, 0), Attributi("Rosso"));
        d.writeLine(w, DL_LineData(0, 0, 0, 10, 5, 0), Attributi("Verde"));
        d.writeLine(w, DL_LineData(-1e6, 3.125, 0, 1e6, -7.5, 0), Attributi("Blu", 2));
        d.writeCircle(w, DL_CircleData(5, 6, 0, 2.5), Attributi("Rosso"));
        d.writeArc(w, DL_ArcData(1, 2, 0, 3, 30, 300), Attributi("Verde"));
        d.writeArc(w, DL_ArcData(-4, 4, 0, 1, 350, 20), Attributi("Verde"));
        // An open polyline with a counter-clockwise half circle, a closed one with a clockwise bulge.
        d.writePolyline(w, DL_PolylineData(3, 0, 0, 0), Attributi("Blu"));
        d.writeVertex(w, DL_VertexData(0, 20, 0, 0));
        d.writeVertex(w, DL_VertexData(10, 20, 0, 1));
        d.writeVertex(w, DL_VertexData(10, 30, 0, 0));
        d.writePolylineEnd(w);
        d.writePolyline(w, DL_PolylineData(3, 0, 0, 1), Attributi("Rosso"));
        d.writeVertex(w, DL_VertexData(20, 20, 0, 0));
        d.writeVertex(w, DL_VertexData(30, 20, 0, -0.5));
        d.writeVertex(w, DL_VertexData(30, 30, 0, 0));
        d.writePolylineEnd(w);
        d.writeText(w, DL_TextData(7, 8, 0, 7, 8, 0, 2.5, 1, 0, 0, 0, "Testo di prova", "STANDARD", 0), Attributi("Verde"));
    });
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    ASSERT_TRUE(c.doc);
    const std::vector<EnteLetto> enti = Enti(*c.doc);

    const auto punti = DiTipo(enti, ENTE_PUNTO);
    ASSERT_EQ(punti.size(), 1u);
    EXPECT_EQ(punti[0].livello, "Rosso");
    EXPECT_DOUBLE_EQ(punti[0].ente->geometria.xc, 1.5);
    EXPECT_DOUBLE_EQ(punti[0].ente->geometria.yc, -2.25);
    EXPECT_EQ(punti[0].ente->colore, RGB(255, 0, 0)); // by layer: red

    EXPECT_TRUE(HaSegmento(enti, 0, 0, 10, 5));
    EXPECT_TRUE(HaSegmento(enti, -1e6, 3.125, 1e6, -7.5));
    for (const EnteLetto& e : DiTipo(enti, ENTE_SEGMENTO))
        if (Vicino(e.ente->geometria.x1, -1e6)) {
            EXPECT_EQ(e.ente->colore, RGB(255, 255, 0)); // its own colour 2
        }

    const auto cerchi = DiTipo(enti, ENTE_CERCHIO);
    ASSERT_EQ(cerchi.size(), 1u);
    EXPECT_DOUBLE_EQ(cerchi[0].ente->geometria.xc, 5);
    EXPECT_DOUBLE_EQ(std::fabs(cerchi[0].ente->geometria.raggio), 2.5);

    // Two arcs written, one from each polyline bulge.
    const auto archi = DiTipo(enti, ENTE_ARCO);
    ASSERT_EQ(archi.size(), 4u);
    int trovati = 0;
    for (const EnteLetto& e : archi) {
        const GeometriaEnte& g = e.ente->geometria;
        if (Vicino(g.xc, 1) && Vicino(g.yc, 2)) {
            EXPECT_NEAR(std::fabs(g.raggio), 3, 1e-9);
            EXPECT_TRUE(AngoloVicino(g.angolo1, 30 * M_PI / 180)) << g.angolo1;
            EXPECT_TRUE(AngoloVicino(g.angolo2, 300 * M_PI / 180)) << g.angolo2;
            ++trovati;
        } else if (Vicino(g.xc, -4) && Vicino(g.yc, 4)) {
            EXPECT_TRUE(AngoloVicino(g.angolo1, 350 * M_PI / 180));
            EXPECT_TRUE(AngoloVicino(g.angolo2, 20 * M_PI / 180));
            ++trovati;
        } else if (Vicino(g.xc, 10) && Vicino(g.yc, 25)) {
            // Bulge 1 from (10,20) to (10,30): half circle of radius 5, counter-clockwise.
            EXPECT_NEAR(std::fabs(g.raggio), 5, 1e-9);
            EXPECT_TRUE(AngoloVicino(g.angolo1, -M_PI / 2));
            EXPECT_TRUE(AngoloVicino(g.angolo2, M_PI / 2));
            ++trovati;
        } else {
            // Bulge −0.5 from (30,20) to (30,30): clockwise, sweep 4·atan(0.5), centre right of the chord.
            const double theta = 4 * std::atan(0.5);
            const double r = 10 / (2 * std::sin(theta / 2));
            EXPECT_NEAR(std::fabs(g.raggio), r, 1e-9);
            EXPECT_NEAR(std::hypot(30 - g.xc, 20 - g.yc), r, 1e-9);
            EXPECT_NEAR(std::hypot(30 - g.xc, 30 - g.yc), r, 1e-9);
            EXPECT_GT(g.xc, 30);
            ++trovati;
        }
    }
    EXPECT_EQ(trovati, 4);
    EXPECT_TRUE(HaSegmento(enti, 0, 20, 10, 20));
    EXPECT_TRUE(HaSegmento(enti, 20, 20, 30, 20));
    EXPECT_TRUE(HaSegmento(enti, 30, 30, 20, 20)); // the closing side

    // The text on its own layer, standing on its base line.
    EXPECT_TRUE(DiTipo(enti, ENTE_TESTO).empty());
    const auto testi = DiTipo(enti, ENTE_TESTODWG);
    ASSERT_EQ(testi.size(), 1u);
    const CTestoDWG* t = static_cast<const CTestoDWG*>(testi[0].ente);
    EXPECT_EQ(testi[0].livello, "Verde");
    EXPECT_EQ(t->testoSemplice, "Testo di prova");
    EXPECT_NEAR(t->altezzaTesto, 2.5, 1e-9);
    EXPECT_EQ(t->allineamento, 7);
    EXPECT_NEAR(t->InserimentoX(), 7, 1e-9);
    EXPECT_NEAR(t->InserimentoY(), 8, 1e-9);

    CLivello* verde = LivelloDiNome(*c.doc, "Verde");
    ASSERT_NE(verde, nullptr);
    EXPECT_EQ(verde->colore, RGB(0, 255, 0));
    ASSERT_NE(LivelloDiNome(*c.doc, "Blu"), nullptr);
    EXPECT_EQ(LivelloDiNome(*c.doc, "Blu")->colore, RGB(0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Versioni, DxfScritto, ::testing::Values(DL_Codes::AC1009, DL_Codes::AC1015));

// An ellipse comes in as the program's ellipse, exact; mirrored by an insert it is chords within
// the tolerance.
TEST(ImportaDXF, EllisseDelProgrammaOCordeEntroLaTolleranza)
{
    const CString dxf = PercorsoTest("ellisse.dxf");
    // Semi-axes 20 and 5, the major one at 30°, the arc from parameter 0.5 to 5; the same in a
    // block inserted mirrored about x = 3.
    const double a = 20, b = 5, fi = M_PI / 6;
    const DL_EllipseData dati(3, 4, 0, a * std::cos(fi), a * std::sin(fi), 0, b / a, 0.5, 5);
    ScriviDxf(
        dxf, DL_Codes::AC1015, {},
        [&](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("E", 0, 0, 0, 0));
            d.writeEllipse(w, dati, Attributi("0"));
            d.writeEndBlock(w, "E");
        },
        [&](DL_Dxf& d, DL_WriterA& w) {
            d.writeEllipse(w, dati, Attributi("0"));
            d.writeInsert(w, DL_InsertData("E", 6, 0, 0, -1, 1, 1, 0, 1, 1, 0, 0), Attributi("0"));
        },
        {"E"});
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    // The program's ellipse: whole axes, turn and the polar angles of the two parameters.
    std::vector<CBlocco*> ellissi;
    for (INT_PTR i = 0; i < c.doc->livelli.GetSize(); ++i)
        for (INT_PTR k = 0; k < c.doc->livelli[i]->enti.GetSize(); ++k)
            if (CEnte* e = c.doc->livelli[i]->enti[k]; e->Tipo() == ENTE_BLOCCO && static_cast<CBlocco*>(e)->BloccoEllisse())
                ellissi.push_back(static_cast<CBlocco*>(e));
    ASSERT_EQ(ellissi.size(), 1u);
    double v[5] = {};
    for (int i = 0; i < 5; ++i) ASSERT_GE(ellissi[0]->LeggiAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X - i, v[i]), 0);
    const double polare1 = std::atan2(b * std::sin(0.5), a * std::cos(0.5)), polare2 = std::atan2(b * std::sin(5.0), a * std::cos(5.0));
    EXPECT_NEAR(v[0], 2 * a, 1e-9);
    EXPECT_NEAR(v[1], 2 * b, 1e-9);
    EXPECT_NEAR(v[2], 30, 1e-9);
    EXPECT_NEAR(v[3], polare1 * 180 / M_PI, 1e-9);
    EXPECT_NEAR(v[4], polare2 * 180 / M_PI, 1e-9);
    EXPECT_NEAR(ellissi[0]->Inserimento().x, 3, 1e-12);
    EXPECT_NEAR(ellissi[0]->Inserimento().y, 4, 1e-12);

    auto sullEllisse = [&](double x, double y, double asse) {
        const double u = (x - 3) * std::cos(asse) + (y - 4) * std::sin(asse);
        const double w = -(x - 3) * std::sin(asse) + (y - 4) * std::cos(asse);
        return u * u / (a * a) + w * w / (b * b);
    };
    // The mirrored one: chords on the ellipse mirrored about x = 3 (major axis at 150°).
    // (The program's ellipse's own pieces, on the unmirrored ellipse, are left aside.)
    std::vector<const CEnte*> corde;
    for (const EnteLetto& e : DiTipo(Enti(*c.doc), ENTE_SEGMENTO)) {
        const GeometriaEnte& g = e.ente->geometria;
        if (std::fabs(sullEllisse(g.x1, g.y1, fi) - 1) > 1e-9 || std::fabs(sullEllisse(g.x2, g.y2, fi) - 1) > 1e-9)
            corde.push_back(e.ente);
    }
    ASSERT_GT(corde.size(), 20u);
    double massimo = 0;
    const double specchiato = M_PI - fi;
    for (const CEnte* e : corde) {
        const GeometriaEnte& g = e->geometria;
        EXPECT_NEAR(sullEllisse(g.x1, g.y1, specchiato), 1, 1e-9);
        EXPECT_NEAR(sullEllisse(g.x2, g.y2, specchiato), 1, 1e-9);
        // The chord's middle stays within the tolerance: scaled back to the curve.
        const double mx = (g.x1 + g.x2) / 2, my = (g.y1 + g.y2) / 2;
        const double k = 1 / std::sqrt(sullEllisse(mx, my, specchiato));
        massimo = std::max(massimo, std::hypot((mx - 3) * (k - 1), (my - 4) * (k - 1)));
    }
    EXPECT_LE(massimo, 0.01);
    // The program's own pieces lie on the ellipse too.
    for (INT_PTR i = 0; i < ellissi[0]->enti.GetSize(); ++i) {
        const GeometriaEnte& g = ellissi[0]->enti[i]->geometria;
        EXPECT_NEAR(sullEllisse(g.x1, g.y1, fi), 1, 1e-9);
    }
}

// A quarter circle as a rational quadratic spline: every point taken on it lies on the circle.
TEST(ImportaDXF, SplineRazionaleDiventaCurvaSulCerchio)
{
    const CString dxf = PercorsoTest("spline.dxf");
    // dxflib's writer leaves the weights out, so this one is written by hand.
    ScriviFile(dxf, "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nCurve\n70\n0\n62\n4\n0\nENDTAB\n"
                    "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\nCurve\n70\n12\n71\n2\n72\n6\n73\n3\n"
                    "40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n"
                    "10\n10\n20\n0\n30\n0\n41\n1\n10\n10\n20\n10\n30\n0\n41\n0.70710678118654757\n"
                    "10\n0\n20\n10\n30\n0\n41\n1\n0\nENDSEC\n0\nEOF\n");
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const auto curve = DiTipo(Enti(*c.doc), ENTE_CURVA);
    ASSERT_EQ(curve.size(), 1u);
    CCurva* curva = static_cast<CCurva*>(curve[0].ente);
    ASSERT_GE(curva->NumeroPoli(), 8);
    for (int i = 0; i < curva->NumeroPoli(); ++i) {
        const CPuntoXYZ p = curva->PuntoPolo(i);
        EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-9) << i;
    }
    // Its ends are the first and last control points.
    std::vector<CPuntoXYZ> estremi = {curva->PuntoPolo(0), curva->PuntoPolo(curva->NumeroPoli() - 1)};
    std::sort(estremi.begin(), estremi.end(), [](const CPuntoXYZ& p, const CPuntoXYZ& q) { return p.x < q.x; });
    EXPECT_NEAR(estremi[0].x, 0, 1e-9);
    EXPECT_NEAR(estremi[0].y, 10, 1e-9);
    EXPECT_NEAR(estremi[1].x, 10, 1e-9);
    EXPECT_NEAR(estremi[1].y, 0, 1e-9);
    EXPECT_EQ(curve[0].livello, "Curve");

    // Without splines asked for, none comes.
    Conversione senza = ConvertiDxf(dxf, PATHMORPH_NO_SPLINE);
    EXPECT_EQ(senza.codice, PATHMORPH_NESSUN_ENTE);
    EXPECT_TRUE(DiTipo(Enti(*senza.doc), ENTE_CURVA).empty());
}

// Block B holds an insert of A turned by 90° at (10, 0); model space inserts B at (100, 100)
// twice as large. A's line from (0,0) to (1,0) ends at (120,100)-(120,102). The line on layer 0
// with colour by block takes the insert's layer and colour; C inserts itself and is refused.
TEST(ImportaDXF, BlocchiAnnidatiEBloccoCheInserisceSeStesso)
{
    const CString dxf = PercorsoTest("blocchi.dxf");
    ScriviDxf(
        dxf, DL_Codes::AC1015, {{"Pezzi", 3}},
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("A", 0, 0, 0, 0));
            d.writeLine(w, DL_LineData(0, 0, 0, 1, 0, 0), DL_Attributes("0", 0, -1, "BYBLOCK", 1.0));
            d.writeEndBlock(w, "A");
            d.writeBlock(w, DL_BlockData("B", 0, 5, 0, 0));
            d.writeInsert(w, DL_InsertData("A", 15, 0, 0, 1, 1, 1, 90, 1, 1, 0, 0), Attributi("0", 0));
            d.writeEndBlock(w, "B");
            d.writeBlock(w, DL_BlockData("C", 0, 0, 0, 0));
            d.writeCircle(w, DL_CircleData(0, 0, 0, 1), Attributi("0"));
            d.writeInsert(w, DL_InsertData("C", 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0), Attributi("0"));
            d.writeEndBlock(w, "C");
        },
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeInsert(w, DL_InsertData("B", 100, 100, 0, 2, 2, 1, 0, 1, 1, 0, 0), Attributi("Pezzi", 5));
            d.writeInsert(w, DL_InsertData("C", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0), Attributi("Pezzi"));
            // A 2×3 array of A, columns 10 apart, rows 20 apart.
            d.writeInsert(w, DL_InsertData("A", 0, -50, 0, 1, 1, 1, 0, 2, 3, 10, 20), Attributi("Pezzi"));
        },
        {"A", "B", "C"});
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    ASSERT_TRUE(HaSegmento(enti, 120, 100, 120, 102));
    for (const EnteLetto& e : DiTipo(enti, ENTE_SEGMENTO))
        if (Vicino(e.ente->geometria.x1, 120)) {
            EXPECT_EQ(e.livello, "Pezzi");
            EXPECT_EQ(e.ente->colore, RGB(0, 0, 255));
        }
    // C drew its circle once; its insert of itself gave nothing.
    EXPECT_EQ(DiTipo(enti, ENTE_CERCHIO).size(), 1u);
    for (int riga = 0; riga < 3; ++riga)
        for (int colonna = 0; colonna < 2; ++colonna)
            EXPECT_TRUE(HaSegmento(enti, colonna * 10, -50 + riga * 20, colonna * 10 + 1, -50 + riga * 20));
    EXPECT_NE(c.doc->nota.Find("INSERT (recursive): 1"), -1) << c.doc->nota.GetString();

    // Kept as blocks: B holds A's block, each member where it stands; exploded: no block at all.
    const auto blocchi = DiTipo(Enti(*c.doc, false), ENTE_BLOCCO);
    ASSERT_EQ(blocchi.size(), 8u); // B, C and the six of the array
    for (const EnteLetto& b : blocchi) {
        CBlocco* blocco = static_cast<CBlocco*>(b.ente);
        if (blocco->nome != "B") continue;
        EXPECT_EQ(b.livello, "Pezzi");
        ASSERT_EQ(blocco->SottoEnti()->GetSize(), 1);
        CBlocco* interno = dynamic_cast<CBlocco*>(blocco->SottoEnti()->GetAt(0));
        ASSERT_NE(interno, nullptr);
        EXPECT_EQ(interno->nome, "A");
        ASSERT_EQ(interno->SottoEnti()->GetSize(), 1);
        EXPECT_EQ(interno->SottoEnti()->GetAt(0)->Tipo(), ENTE_SEGMENTO);
    }
    Conversione esplosi = ConvertiDxf(dxf, PATHMORPH_ESPLODI_BLOCCHI);

    ASSERT_EQ(esplosi.codice, PATHMORPH_OK);
    EXPECT_TRUE(DiTipo(Enti(*esplosi.doc, false), ENTE_BLOCCO).empty());
    EXPECT_TRUE(HaSegmento(Enti(*esplosi.doc, false), 120, 100, 120, 102));

    // Blocks left out.
    Conversione senza = ConvertiDxf(dxf, PATHMORPH_NO_BLOCCHI);
    EXPECT_EQ(senza.codice, PATHMORPH_NESSUN_ENTE);
}

// Named block definitions, inserted or not, go to the drawing's block table (layer -3) as blocks
// at their own place, in the file's order; anonymous ones and, with the option, all stay out.
TEST(ImportaDXF, DefinizioniNellaTabellaDeiBlocchi)
{
    const CString dxf = PercorsoTest("definizioni.dxf");
    ScriviDxf(
        dxf, DL_Codes::AC1015, {{"Pezzi", 3}},
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("Staffa", 0, 2, 1, 0));
            d.writeLine(w, DL_LineData(2, 1, 0, 6, 1, 0), Attributi("0"));
            d.writeEndBlock(w, "Staffa");
            d.writeBlock(w, DL_BlockData("Mai usato", 0, 0, 0, 0));
            d.writeCircle(w, DL_CircleData(7, 8, 0, 1.5), Attributi("0"));
            d.writeEndBlock(w, "Mai usato");
            d.writeBlock(w, DL_BlockData("*U1", 1, 0, 0, 0));
            d.writeLine(w, DL_LineData(0, 0, 0, 1, 1, 0), Attributi("0"));
            d.writeEndBlock(w, "*U1");
        },
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeInsert(w, DL_InsertData("Staffa", 50, 0, 0, 1, 1, 1, 90, 1, 1, 0, 0), Attributi("Pezzi"));
        },
        {"Staffa", "Mai usato", "*U1"});
    auto tabella = [](CVantrelDoc& doc) {
        std::vector<CBlocco*> r;
        if (CLivello* l = doc.TrovaLivello(LIVELLO_BLOCCHI))
            for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
                if (auto* b = dynamic_cast<CBlocco*>(l->enti[i])) r.push_back(b);
        return r;
    };
    for (int opzioni : {0, PATHMORPH_ESPLODI_BLOCCHI}) {
        SCOPED_TRACE(opzioni);
        Conversione c = ConvertiDxf(dxf, opzioni);
        ASSERT_EQ(c.codice, PATHMORPH_OK);
        const std::vector<CBlocco*> definizioni = tabella(*c.doc);
        ASSERT_EQ(definizioni.size(), 2u);
        EXPECT_EQ(definizioni[0]->nome, "Staffa");
        EXPECT_EQ(definizioni[1]->nome, "Mai usato");
        // At their own place: the definition's base point is the block's, its members unmoved.
        EXPECT_TRUE(Vicino(definizioni[0]->Inserimento().x, 2) && Vicino(definizioni[0]->Inserimento().y, 1));
        ASSERT_EQ(definizioni[0]->SottoEnti()->GetSize(), 1);
        EXPECT_TRUE(Vicino(definizioni[0]->SottoEnti()->GetAt(0)->geometria.x2, 6));
        ASSERT_EQ(definizioni[1]->SottoEnti()->GetSize(), 1);
        EXPECT_TRUE(Vicino(definizioni[1]->SottoEnti()->GetAt(0)->geometria.xc, 7));
        // The drawing's own layers hold only the insert (a block, or its line when exploded).
        EXPECT_EQ(Enti(*c.doc).size(), 1u);
    }
    Conversione senza = ConvertiDxf(dxf, PATHMORPH_NO_DEFINIZIONI_BLOCCHI);
    ASSERT_EQ(senza.codice, PATHMORPH_OK);
    EXPECT_TRUE(tabella(*senza.doc).empty());
    EXPECT_EQ(Enti(*senza.doc).size(), 1u);
}

TEST(ImportaDXF, UnitaInPollici)
{
    const CString dxf = PercorsoTest("pollici.dxf");
    ScriviDxf(
        dxf, DL_Codes::AC1015, {}, nullptr,
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeLine(w, DL_LineData(0, 0, 0, 1, 2, 0), Attributi("0"));
            d.writeCircle(w, DL_CircleData(1, 1, 0, 0.5), Attributi("0"));
        },
        {}, 1);
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_TRUE(HaSegmento(enti, 0, 0, 25.4, 50.8));
    const auto cerchi = DiTipo(enti, ENTE_CERCHIO);
    ASSERT_EQ(cerchi.size(), 1u);
    EXPECT_NEAR(std::fabs(cerchi[0].ente->geometria.raggio), 12.7, 1e-9);
    EXPECT_NEAR(cerchi[0].ente->geometria.xc, 25.4, 1e-9);
}

// A coordinate that overflows when inches become millimetres: the entity is left out and counted
// in the note, the rest stays, the block keeps its good members, and the native file holds no
// "inf".
TEST(ImportaDXF, CoordinateOltreIlLimiteScartateEContate)
{
    const CString dxf = PercorsoTest("oltre.dxf");
    ScriviFile(dxf, "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n"
                    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n"
                    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
                    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1e308\n21\n1\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
                    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n2\n"
                    "0\nLINE\n8\n0\n10\n-1e308\n20\n0\n11\n1\n21\n2\n"
                    "0\nPOINT\n8\n0\n10\n1\n20\n1\n30\n1e308\n"
                    "0\nINSERT\n8\n0\n2\nB\n10\n10\n20\n10\n0\nENDSEC\n0\nEOF\n");
    Conversione c = ConvertiDxf(dxf, PATHMORPH_NO_DEFINIZIONI_BLOCCHI);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    EXPECT_EQ(LeggiFile(dxf + ".qdx").find("inf"), std::string::npos);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_TRUE(HaSegmento(enti, 0, 0, 25.4, 50.8));
    EXPECT_TRUE(HaSegmento(enti, 254, 254, 279.4, 254));
    EXPECT_EQ(DiTipo(enti, ENTE_SEGMENTO).size(), 2u);
    EXPECT_TRUE(DiTipo(enti, ENTE_PUNTO).empty());
    EXPECT_EQ(DiTipo(Enti(*c.doc, false), ENTE_BLOCCO).size(), 1u);
    EXPECT_NE(c.doc->nota.Find("ENTITY (coordinates beyond range): 3"), -1) << c.doc->nota.GetString();
}

// A drawing in inches closes its contours within its own precision: ends 1e-4 inch apart
// (0.00254 mm, beyond the chaining tolerance once made millimetres) become one point, a line's
// end going to the arc's; ends a hundredth of an inch apart stay apart.
TEST(ImportaDXF, EstremiVicinissimiInPolliciSaldati)
{
    const CString dxf = PercorsoTest("pollici_saldati.dxf");
    ScriviFile(dxf, "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n"
                    "0\nSECTION\n2\nENTITIES\n"
                    "0\nLINE\n8\n0\n10\n1\n20\n0\n11\n1\n21\n1\n"
                    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0.9999\n21\n0\n"
                    "0\nLINE\n8\n0\n10\n0\n20\n0.0001\n11\n0\n21\n1.9999\n"
                    "0\nARC\n8\n0\n10\n1\n20\n2\n40\n1\n50\n180\n51\n360\n"
                    "0\nLINE\n8\n0\n10\n2\n20\n2\n11\n1.01\n21\n1\n"
                    "0\nENDSEC\n0\nEOF\n");
    Conversione c = ConvertiDxf(dxf, 0);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_TRUE(HaSegmento(enti, 0, 0, 25.4, 0));
    EXPECT_TRUE(HaSegmento(enti, 25.4, 0, 25.4, 25.4));
    EXPECT_TRUE(HaSegmento(enti, 0, 0, 0, 50.8));
    // Apart by 0.01 inch from the line's end at (1, 1): no weld.
    EXPECT_TRUE(HaSegmento(enti, 50.8, 50.8, 25.654, 25.4));
    ASSERT_EQ(DiTipo(enti, ENTE_ARCO).size(), 1u);
    const GeometriaEnte& a = DiTipo(enti, ENTE_ARCO)[0].ente->geometria;
    EXPECT_NEAR(a.xc, 25.4, 1e-9);
    EXPECT_NEAR(std::fabs(a.raggio), 25.4, 1e-9);
}

// Finite coordinates beyond the program's range (a site plan in survey coordinates, in mm): the
// entities are left out and counted in the note, in a block as on a layer, and a drawing that
// kept none says so instead of opening empty as a success.
TEST(ImportaDXF, CoordinateOltreIlCampoDelProgrammaContate)
{
    struct Caso
    {
        const char* nome;
        bool conBuone;
        int codice;
        int segmenti;
    };
    for (const Caso& caso : {Caso{"rilievo.dxf", false, PATHMORPH_NESSUN_ENTE, 0}, Caso{"misto.dxf", true, PATHMORPH_OK, 2}}) {
        SCOPED_TRACE(caso.nome);
        const CString dxf = PercorsoTest(caso.nome);
        const bool buone = caso.conBuone;
        ScriviDxf(
            dxf, DL_Codes::AC1015, {},
            [buone](DL_Dxf& d, DL_WriterA& w) {
                d.writeBlock(w, DL_BlockData("B", 0, 0, 0, 0));
                if (buone) d.writeLine(w, DL_LineData(0, 0, 0, 10, 0, 0), Attributi("0"));
                d.writeLine(w, DL_LineData(0, 5e9, 0, 10, 5e9, 0), Attributi("0"));
                d.writeEndBlock(w, "B");
            },
            [buone](DL_Dxf& d, DL_WriterA& w) {
                if (buone) d.writeLine(w, DL_LineData(0, 0, 0, 5, 5, 0), Attributi("0"));
                d.writeLine(w, DL_LineData(4.9e9, 5.1e9, 0, 4.9e9 + 10, 5.1e9, 0), Attributi("0"));
                d.writeLine(w, DL_LineData(1e9 - 5, 0, 0, 1e9 + 5, 0, 0), Attributi("0"));
                d.writeCircle(w, DL_CircleData(2e9, 0, 0, 3), Attributi("0"));
                d.writeInsert(w, DL_InsertData("B", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0), Attributi("0"));
            },
            {"B"}, 4);
        Conversione c = ConvertiDxf(dxf, PATHMORPH_NO_DEFINIZIONI_BLOCCHI);
        EXPECT_EQ(c.codice, caso.codice);
        ASSERT_TRUE(c.doc);
        const std::vector<EnteLetto> enti = Enti(*c.doc);
        EXPECT_EQ(DiTipo(enti, ENTE_SEGMENTO).size(), static_cast<std::size_t>(caso.segmenti));
        EXPECT_TRUE(DiTipo(enti, ENTE_CERCHIO).empty());
        for (const EnteLetto& e : enti) EXPECT_NE(e.ente->Tipo(), 0);
        EXPECT_EQ(DiTipo(Enti(*c.doc, false), ENTE_BLOCCO).size(), buone ? 1u : 0u);
        EXPECT_NE(c.doc->nota.Find("ENTITY (coordinates beyond range): 4"), -1) << c.doc->nota.GetString();
    }
}

// Entities drawn in a plane seen from below (extrusion 0,0,-1, x mirrored), as mirrored parts
// come from other programs: an insert, the outline of a hatch and an ellipse (whose centre and
// axis are in world coordinates, its parameters run the other way) stand where they are drawn.
TEST(ImportaDXF, EntiNelPianoVistoDaSotto)
{
    const std::string sotto = "210\n0\n220\n0\n230\n-1\n";
    struct Caso
    {
        const char* nome;
        std::string ente;
        double xmin, ymin, xmax, ymax;
    };
    const Caso casi[] = {
        {"inserto", "0\nINSERT\n8\n0\n2\nB\n10\n100\n20\n0\n" + sotto, -110, 0, -100, 0},
        {"inserto ruotato", "0\nINSERT\n8\n0\n2\nB\n10\n100\n20\n0\n50\n90\n" + sotto, -100, 0, -100, 10},
        {"bordo della campitura",
         "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n" + sotto +
             "2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n93\n3\n"
             "72\n1\n10\n0\n20\n50\n11\n10\n21\n50\n72\n1\n10\n10\n20\n50\n11\n10\n21\n60\n"
             "72\n1\n10\n10\n20\n60\n11\n0\n21\n50\n97\n0\n75\n0\n76\n1\n98\n0\n",
         -10, 50, 0, 60},
        {"quarto d'ellisse", "0\nELLIPSE\n8\n0\n10\n50\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n" + sotto +
                                 "40\n0.5\n41\n0\n42\n1.5707963267949\n",
         50, -5, 60, 0},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const CString dxf = PercorsoTest("sotto.dxf");
        ScriviFile(dxf, "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n"
                        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
                        "0\nSECTION\n2\nENTITIES\n" + caso.ente + "0\nENDSEC\n0\nEOF\n");
        Conversione c = ConvertiDxf(dxf, PATHMORPH_NO_DEFINIZIONI_BLOCCHI);
        ASSERT_EQ(c.codice, PATHMORPH_OK);
        // The outlines drawn, a hatch's own profile apart.
        double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
        int conta = 0;
        for (const EnteLetto& e : Enti(*c.doc)) {
            if (e.ente->Tipo() == ENTE_CAMPITURA) continue;
            ++conta;
            xmin = std::min(xmin, e.ente->ingombro.xmin), ymin = std::min(ymin, e.ente->ingombro.ymin);
            xmax = std::max(xmax, e.ente->ingombro.xmax), ymax = std::max(ymax, e.ente->ingombro.ymax);
        }
        ASSERT_GT(conta, 0);
        EXPECT_NEAR(xmin, caso.xmin, 1e-3);
        EXPECT_NEAR(ymin, caso.ymin, 1e-3);
        EXPECT_NEAR(xmax, caso.xmax, 1e-3);
        EXPECT_NEAR(ymax, caso.ymax, 1e-3);
    }
}

// A DXF given as its text, converted (the native file read back).
Conversione ConvertiTesto(const char* nome, const std::string& testo)
{
    const CString dxf = PercorsoTest(nome);
    ScriviFile(dxf, testo);
    return ConvertiDxf(dxf);
}

// Coordinates left blank (nothing, blanks, a NUL) are read as 0, as unreadable ones are: the
// reader's stream would leave them unset, a different number at each reading.
TEST(ImportaDXF, NumeriVuotiLettiComeZero)
{
    Conversione c = ConvertiTesto("vuoti.dxf", std::string("0\nSECTION\n2\nENTITIES\n"
                                                           "0\nLINE\n8\n0\n10\n1\n20\n\n11\n3\n21\n  \t\n"
                                                           "0\nLINE\n8\n0\n10\n5\n20\nabc\n11\n7\n21\n") +
                                                   std::string(1, '\0') + "\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> segmenti = DiTipo(Enti(*c.doc), ENTE_SEGMENTO);
    ASSERT_EQ(segmenti.size(), 2u);
    for (const EnteLetto& s : segmenti) {
        EXPECT_EQ(s.ente->geometria.y1, 0.0);
        EXPECT_EQ(s.ente->geometria.y2, 0.0);
    }
    EXPECT_TRUE(HaSegmento(segmenti, 1, 0, 3, 0));
    EXPECT_TRUE(HaSegmento(segmenti, 5, 0, 7, 0));
}

} // namespace

namespace {

// A hatch's boundary and fill: a square of four line edges and a half circle turning clockwise;
// with hatches left out, nothing.
TEST(ImportaDXF, BordiDelleCampiture)
{
    const CString dxf = PercorsoTest("campitura.dxf");
    ScriviDxf(dxf, DL_Codes::AC1015, {{"Campiture", 6}}, nullptr, [](DL_Dxf& d, DL_WriterA& w) {
        const DL_HatchData h(2, true, 1, 0, "SOLID");
        d.writeHatch1(w, h, Attributi("Campiture"));
        d.writeHatchLoop1(w, DL_HatchLoopData(4));
        d.writeHatchEdge(w, DL_HatchEdgeData(0, 0, 10, 0));
        d.writeHatchEdge(w, DL_HatchEdgeData(10, 0, 10, 10));
        d.writeHatchEdge(w, DL_HatchEdgeData(10, 10, 0, 10));
        d.writeHatchEdge(w, DL_HatchEdgeData(0, 10, 0, 0));
        d.writeHatchLoop2(w, DL_HatchLoopData(4));
        d.writeHatchLoop1(w, DL_HatchLoopData(2));
        d.writeHatchEdge(w, DL_HatchEdgeData(5, 5, 2, 0, M_PI, false));
        d.writeHatchEdge(w, DL_HatchEdgeData(3, 5, 7, 5));
        d.writeHatchLoop2(w, DL_HatchLoopData(2));
        d.writeHatch2(w, h, Attributi("Campiture"));
        d.writeLine(w, DL_LineData(20, 0, 0, 30, 0, 0), Attributi("0"));
    });
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_TRUE(HaSegmento(enti, 0, 0, 10, 0));
    EXPECT_TRUE(HaSegmento(enti, 0, 10, 0, 0));
    EXPECT_TRUE(HaSegmento(enti, 3, 5, 7, 5));
    const auto archi = DiTipo(enti, ENTE_ARCO);
    ASSERT_EQ(archi.size(), 1u);
    // Clockwise from 0 to −π: the lower half circle, counter-clockwise from π to 2π.
    EXPECT_TRUE(AngoloVicino(archi[0].ente->geometria.angolo1, M_PI));
    EXPECT_TRUE(AngoloVicino(archi[0].ente->geometria.angolo2, 2 * M_PI));
    EXPECT_EQ(archi[0].livello, "Campiture");
    EXPECT_EQ(DiTipo(enti, ENTE_SEGMENTO).size(), 6u);
    // The fill: one full hatch over both loops, the half disc nested in the square.
    const auto campiture = DiTipo(enti, ENTE_CAMPITURA);
    ASSERT_EQ(campiture.size(), 1u);
    auto* h = static_cast<CCampitura*>(campiture[0].ente);
    EXPECT_EQ(h->stileCampitura.tipoCampitura, CAMPITURA_PIENA);
    ASSERT_EQ(h->contorni.GetSize(), 2);
    EXPECT_EQ(campiture[0].livello, "Campiture");
    EXPECT_NEAR(h->Estensione().xmax - h->Estensione().xmin, 10, 1e-9);
    EXPECT_GT(h->verticiPoligoni.GetSize(), 4);

    Conversione senza = ConvertiDxf(dxf, PATHMORPH_NO_CAMPITURE);
    ASSERT_EQ(senza.codice, PATHMORPH_OK);
    EXPECT_EQ(Enti(*senza.doc).size(), 1u);
}

// Radii no arc or circle can have (past 32 bits, far past the drawing's range, below zero) are
// counted in the note as the arcs with unreadable angles are; before, they were left out unsaid.
TEST(ImportaDXF, RaggiImpossibiliContati)
{
    Conversione c = ConvertiTesto("raggi.dxf", "0\nSECTION\n2\nENTITIES\n"
                                               "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2147483648\n50\n0\n51\n90\n"
                                               "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1e23\n50\n0\n51\n90\n"
                                               "0\nARC\n8\n0\n10\n0\n20\n0\n40\n-2\n50\n0\n51\n90\n"
                                               "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n-3\n"
                                               "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n0\n51\n90\n"
                                               "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n3\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_EQ(DiTipo(enti, ENTE_ARCO).size(), 1u);
    EXPECT_EQ(DiTipo(enti, ENTE_CERCHIO).size(), 1u);
    EXPECT_NE(c.doc->nota.Find("ARC (invalid): 3"), -1) << c.doc->nota.GetString();
    EXPECT_NE(c.doc->nota.Find("CIRCLE (invalid): 1"), -1) << c.doc->nota.GetString();
}

// Angles and parameters far beyond a turn (read as they stand) end the reading at once, the rest
// read as ever.
TEST(ImportaDXF, AngoliEnormiNonFermanoLaLettura)
{
    Conversione c = ConvertiTesto("angoli.dxf", "0\nSECTION\n2\nENTITIES\n"
                                                "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n1e300\n51\n10\n"
                                                "0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n40\n0.5\n41\n1e300\n42\n1\n"
                                                "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n7200\n51\n90\n"
                                                "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_EQ(DiTipo(enti, ENTE_SEGMENTO).size(), 1u);
    // The arc left out is counted, as one whose angle is not a number.
    EXPECT_NE(c.doc->nota.Find("ARC (invalid): 1"), -1) << c.doc->nota.GetString();
    // 7200° is 20 turns: the quarter from 0° to 90°.
    bool quarto = false;
    for (const EnteLetto& a : DiTipo(enti, ENTE_ARCO)) {
        const GeometriaEnte& g = a.ente->geometria;
        quarto = quarto || (AngoloVicino(g.angolo1, 0, 1e-9) && AngoloVicino(g.angolo2, M_PI / 2, 1e-9));
    }
    EXPECT_TRUE(quarto);
}

// A hatch whose boundary is missing (cut short after its loop count) fills nothing: it does not
// take the boundary of the hatch before it.
TEST(ImportaDXF, CampituraSenzaBordiNonPrendeQuelliDiPrima)
{
    Conversione c = ConvertiTesto("senza-bordi.dxf", "0\nSECTION\n2\nENTITIES\n"
                                                     "0\nHATCH\n8\nA\n2\nSOLID\n70\n1\n91\n1\n92\n2\n72\n1\n73\n1\n93\n3\n"
                                                     "10\n9\n20\n22\n42\n0\n10\n9.5\n20\n22\n42\n0\n10\n9\n20\n23\n42\n0\n"
                                                     "0\nHATCH\n8\nA\n2\nSOLID\n70\n1\n91\n1\n"
                                                     "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_EQ(DiTipo(enti, ENTE_CAMPITURA).size(), 1u);
    // The first hatch's three sides and the line, once each.
    EXPECT_EQ(DiTipo(enti, ENTE_SEGMENTO).size(), 4u);
}

// Pattern hatches come in as lines: the usual family at 45 degrees plus the hatch's angle, turned
// with an insert, spaced by the scale; another pattern is named in the note. In a block kept as a
// block only the boundary comes (counted); exploded, the fill too.
TEST(ImportaDXF, CampitureAMotivoComeLinee)
{
    const CString dxf = PercorsoTest("motivo.dxf");
    auto quadrato = [](DL_Dxf& d, DL_WriterA& w, const char* motivo, double scala, double angolo, double x) {
        const DL_HatchData h(1, false, scala, angolo, motivo);
        d.writeHatch1(w, h, Attributi("0", 2));
        d.writeHatchLoop1(w, DL_HatchLoopData(4));
        d.writeHatchEdge(w, DL_HatchEdgeData(x, 0, x + 20, 0));
        d.writeHatchEdge(w, DL_HatchEdgeData(x + 20, 0, x + 20, 20));
        d.writeHatchEdge(w, DL_HatchEdgeData(x + 20, 20, x, 20));
        d.writeHatchEdge(w, DL_HatchEdgeData(x, 20, x, 0));
        d.writeHatchLoop2(w, DL_HatchLoopData(4));
        d.writeHatch2(w, h, Attributi("0", 2));
    };
    ScriviDxf(
        dxf, DL_Codes::AC1015, {},
        [&](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("H", 0, 0, 0, 0));
            quadrato(d, w, "ANSI31", 1, 0, 0);
            d.writeEndBlock(w, "H");
        },
        [&](DL_Dxf& d, DL_WriterA& w) {
            quadrato(d, w, "ANSI31", 2, 30, 0);
            quadrato(d, w, "BRICK", 1, 0, 50);
            d.writeInsert(w, DL_InsertData("H", 100, 0, 0, 1, 1, 1, 90, 1, 1, 0, 0), Attributi("0"));
        },
        {"H"});
    for (int opzioni : {0, PATHMORPH_ESPLODI_BLOCCHI}) {
        Conversione c = ConvertiDxf(dxf, opzioni);
        ASSERT_EQ(c.codice, PATHMORPH_OK);
        const auto campiture = DiTipo(Enti(*c.doc), ENTE_CAMPITURA);
        ASSERT_EQ(campiture.size(), opzioni ? 3u : 2u);
        auto* a = static_cast<CCampitura*>(campiture[0].ente);
        EXPECT_EQ(a->stileCampitura.tipoCampitura, CAMPITURA_LINEE);
        EXPECT_NEAR(a->stileCampitura.angolo1, 75, 1e-9);
        EXPECT_NEAR(a->stileCampitura.distanza1, 6.35, 1e-9);
        // 20 by 20 at 75 degrees, 6.35 apart: about six lines.
        EXPECT_GE(a->riempimento.GetSize(), 4) << a->riempimento.GetSize();
        EXPECT_NEAR(static_cast<CCampitura*>(campiture[1].ente)->stileCampitura.angolo1, 45, 1e-9);
        const CString nota = c.doc->nota;
        EXPECT_NE(nota.Find("HATCH BRICK (as lines): 1"), -1) << nota.GetString();
        if (opzioni) {
            // Turned a quarter by the insert.
            EXPECT_NEAR(static_cast<CCampitura*>(campiture[2].ente)->stileCampitura.angolo1, 135, 1e-9);
            CxImageZev immagine;
            ASSERT_TRUE(immagine.Create(600, 160, 24));
            DisegnaAnteprimaDocumento(*c.doc, immagine);
            EXPECT_TRUE(immagine.Save(VANTREL_CARTELLA_BUILD "/dxf_campiture.png", CXIMAGE_FORMAT_PNG));
        } else {
            EXPECT_NE(nota.Find("HATCH (fill in a block): 1"), -1) << nota.GetString();
        }
    }
}

} // namespace

namespace {

// Arrays of arrays of an empty block ask for 10^12 placements: the converter stops at its bound
// and says so, quickly.
TEST(ImportaDXF, ArrayAnnidatiLimitati)
{
    const CString dxf = PercorsoTest("array.dxf");
    ScriviDxf(
        dxf, DL_Codes::AC1015, {},
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("V0", 0, 0, 0, 0));
            d.writeEndBlock(w, "V0");
            for (int i = 1; i <= 3; ++i) {
                const std::string nome = "V" + std::to_string(i);
                d.writeBlock(w, DL_BlockData(nome, 0, 0, 0, 0));
                d.writeInsert(w, DL_InsertData("V" + std::to_string(i - 1), 0, 0, 0, 1, 1, 1, 0, 100, 100, 1, 1),
                              Attributi("0"));
                d.writeEndBlock(w, nome);
            }
        },
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeInsert(w, DL_InsertData("V3", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0), Attributi("0"));
            d.writeLine(w, DL_LineData(0, 0, 0, 1, 1, 0), Attributi("0"));
        },
        {"V0", "V1", "V2", "V3"});
    Conversione c = ConvertiDxf(dxf, PATHMORPH_ESPLODI_BLOCCHI);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    EXPECT_EQ(Enti(*c.doc).size(), 1u);
    EXPECT_NE(c.doc->nota.Find("INSERT (limit)"), -1) << c.doc->nota.GetString();
}

// Where the program's dimension cannot stand for one (inside a block kept as a block, or of the
// ordinate kind), its block's lines and text come on the dimension's layer, its definition
// points left out, and it is counted; such a dimension naming no block is counted only. An
// exploded block's dimension is the program's dimension on the insert's layer; one seen from
// below is the program's dimension over the mirrored points, measuring the same.
TEST(ImportaDXF, QuoteComeLineeSulLoroLivello)
{
    const std::string blocco = "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n50\n11\n30\n21\n50\n"
                               "0\nLINE\n8\nTaglio\n10\n0\n20\n0\n11\n0\n21\n50\n"
                               "0\nMTEXT\n8\n0\n10\n15\n20\n51\n40\n2.5\n71\n8\n1\n30\n0\nPOINT\n8\nDefpoints\n10\n0\n20\n0\n0\nENDBLK\n8\n0\n";
    const std::string lineare = "2\n*D1\n10\n30\n20\n50\n11\n15\n21\n51\n70\n32\n13\n0\n23\n0\n14\n30\n24\n40\n50\n0\n";
    const CString dxf = PercorsoTest("quote-linee.dxf");
    ScriviFile(dxf, "0\nSECTION\n2\nBLOCKS\n" + blocco + "0\nBLOCK\n8\n0\n2\nP\n70\n0\n10\n0\n20\n0\n0\nDIMENSION\n8\n0\n" + lineare +
                        "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                        "0\nLINE\n8\nTaglio\n10\n0\n20\n0\n11\n30\n21\n40\n"
                        "0\nDIMENSION\n8\nQ\n" + lineare + "210\n0\n220\n0\n230\n-1\n"
                        "0\nDIMENSION\n8\nQ\n2\n*D1\n10\n300\n20\n10\n11\n300\n21\n30\n70\n102\n13\n300\n23\n10\n14\n300\n24\n30\n"
                        "0\nDIMENSION\n8\nQ\n2\n*D9\n10\n0\n20\n0\n11\n1\n21\n1\n70\n38\n13\n0\n23\n0\n14\n1\n24\n1\n"
                        "0\nINSERT\n8\nR\n2\nP\n10\n100\n20\n0\n"
                        "0\nENDSEC\n0\nEOF\n");
    for (int opzioni : {0, PATHMORPH_ESPLODI_BLOCCHI}) {
        SCOPED_TRACE(opzioni);
        Conversione c = ConvertiDxf(dxf, opzioni);
        ASSERT_EQ(c.codice, PATHMORPH_OK);
        const std::vector<EnteLetto> enti = Enti(*c.doc);
        const bool esplosi = opzioni != 0;
        const auto quote = DiTipo(enti, ENTE_QUOTA);
        ASSERT_EQ(quote.size(), esplosi ? 2u : 1u);
        EXPECT_EQ(quote[0].livello, "Q");
        EXPECT_NEAR(static_cast<CQuota*>(quote[0].ente)->misura, 30, 1e-9);
        EXPECT_NEAR(static_cast<CQuota*>(quote[0].ente)->Punto2().x, -30, 1e-9);
        if (esplosi) {
            EXPECT_EQ(quote[1].livello, "R");
        }
        EXPECT_EQ(DiTipo(enti, ENTE_PUNTO).size(), 0u);
        int taglio = 0, linee = 0, inserto = 0;
        for (const EnteLetto& e : enti) {
            taglio += e.livello == "Taglio";
            linee += e.livello == "Q";
            inserto += e.livello == "R";
        }
        // A block of two lines and a text and the mirrored dimension on "Q", and the block's
        // lines through the insert on its layer while the insert stays a block.
        EXPECT_EQ(taglio, 1);
        EXPECT_EQ(linee, 4);
        EXPECT_EQ(inserto, esplosi ? 1 : 3);
        EXPECT_NE(c.doc->nota.Find(esplosi ? "DIMENSION (as lines): 1" : "DIMENSION (as lines): 2"), -1)
            << c.doc->nota.GetString();
        EXPECT_NE(c.doc->nota.Find("DIMENSION: 1"), -1) << c.doc->nota.GetString();
    }
}

} // namespace

// A layer or block name longer than a record of the program's own file can carry is cut on import
// and said in the note: the drawing written reads back whole, the entities after it too.
TEST(ImportaDXF, NomiLunghiAccorciatiNelDisegnoCheSiRilegge)
{
    const std::string livello(1100000, 'L'), blocco(3000, 'B');
    const CString dxf = PercorsoTest("nomi.dxf");
    ScriviFile(dxf, "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n" + livello +
                        "\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
                        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n" + blocco + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + blocco +
                        "\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
                        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n" + livello + "\n10\n0\n20\n0\n11\n5\n21\n5\n"
                        "0\nINSERT\n8\n0\n2\n" + blocco + "\n10\n10\n20\n10\n"
                        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n7\n21\n0\n0\nENDSEC\n0\nEOF\n");
    Conversione c = ConvertiDxf(dxf, PATHMORPH_NO_DEFINIZIONI_BLOCCHI);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    ASSERT_TRUE(c.doc);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    EXPECT_TRUE(HaSegmento(enti, 0, 0, 5, 5));
    EXPECT_TRUE(HaSegmento(enti, 0, 0, 7, 0));
    EXPECT_TRUE(HaSegmento(enti, 10, 10, 11, 10));
    bool lungo = false;
    for (const EnteLetto& e : enti)
        if (e.livello.GetLength() > 1) {
            lungo = true;
            EXPECT_EQ(e.livello.GetLength(), 255);
            EXPECT_EQ(std::string(e.livello.GetString()), livello.substr(0, 255));
        }
    EXPECT_TRUE(lungo);
    const std::vector<EnteLetto> blocchi = DiTipo(Enti(*c.doc, false), ENTE_BLOCCO);
    ASSERT_EQ(blocchi.size(), 1u);
    EXPECT_EQ(static_cast<CBlocco*>(blocchi[0].ente)->nome.GetLength(), 255);
    EXPECT_NE(c.doc->nota.Find("LAYER (name cut to 255 characters): 1"), -1) << c.doc->nota.GetString();
    EXPECT_NE(c.doc->nota.Find("BLOCK (name cut to 255 characters): 1"), -1) << c.doc->nota.GetString();
}

// Circles and arcs whose radius or angles are not numbers or infinite are left out and counted in
// the note instead of vanishing; polylines whose vertex count is not that of the vertices they
// list keep those vertices (no vertex at the origin added, none dropped) and are counted too.
TEST(ImportaDXF, CerchiArchiEPolilineeGuastiContati)
{
    Conversione c = ConvertiTesto("guasti.dxf", "0\nSECTION\n2\nENTITIES\n"
                                                "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\nnan\n"
                                                "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\ninf\n"
                                                "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1e999\n"
                                                "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\nnan\n51\n10\n"
                                                "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n0\n51\n-inf\n"
                                                "0\nARC\n8\n0\n10\n0\n20\n0\n40\nNaN\n50\n0\n51\n90\n"
                                                // Finite, but past telling where on the circle.
                                                "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n1e30\n51\n10\n"
                                                "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n0\n51\n-1e308\n"
                                                // A hundred thousand turns still is.
                                                "0\nARC\n8\n0\n10\n9\n20\n9\n40\n2\n50\n36000000\n51\n90\n"
                                                "0\nLWPOLYLINE\n8\n0\n90\n5\n70\n0\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n"
                                                "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n10\n2\n20\n0\n10\n2\n20\n2\n10\n0\n20\n2\n"
                                                "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n5\n20\n5\n10\n6\n20\n5\n10\n6\n20\n6\n"
                                                // A vertex before the count: dxflib starts afresh at the count.
                                                "0\nLWPOLYLINE\n8\n0\n10\n9\n20\n9\n90\n2\n70\n0\n10\n7\n20\n7\n10\n8\n20\n7\n"
                                                "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n3\n"
                                                "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    // The polylines keep the vertices they list, whatever their count said: 2 + 3 + 2 + 1 sides,
    // and the line.
    EXPECT_EQ(DiTipo(enti, ENTE_SEGMENTO).size(), 9u);
    EXPECT_TRUE(HaSegmento(enti, 7, 7, 8, 7));
    EXPECT_TRUE(HaSegmento(enti, 1, 0, 1, 1));
    EXPECT_TRUE(HaSegmento(enti, 2, 2, 0, 2));
    EXPECT_EQ(DiTipo(enti, ENTE_CERCHIO).size(), 1u);
    ASSERT_EQ(DiTipo(enti, ENTE_ARCO).size(), 1u);
    const GeometriaEnte& quarto = DiTipo(enti, ENTE_ARCO)[0].ente->geometria;
    EXPECT_DOUBLE_EQ(quarto.xc, 9);
    EXPECT_TRUE(AngoloVicino(quarto.angolo1, 0, 1e-9) && AngoloVicino(quarto.angolo2, M_PI / 2, 1e-9));
    const CString nota = c.doc->nota;
    EXPECT_NE(nota.Find("CIRCLE (invalid): 3"), -1) << nota.GetString();
    EXPECT_NE(nota.Find("ARC (invalid): 5"), -1) << nota.GetString();
    EXPECT_NE(nota.Find("LWPOLYLINE (vertex count): 2"), -1) << nota.GetString();
}
