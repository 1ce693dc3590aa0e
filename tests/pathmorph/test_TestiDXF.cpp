// Hand-written DXF texts, each with what the drawing must hold: the forms other writers use
// (old polylines with vertices, mirrored planes, multi-line texts, CR LF line ends, no header).
#include "Supporto.h"
#include "entities/CCurva.h"
#include "text/entity/CTestoDWG.h"

namespace {

// Wraps entity groups in a complete file with an ENTITIES section alone, so there is no header to
// name a version. The body must end with a line feed, or its last value would run into the closing
// group. Because the result starts with its own SECTION, a row can put a HEADER section in front
// of it.
std::string Enti(const std::string& corpo) { return "0\nSECTION\n2\nENTITIES\n" + corpo + "0\nENDSEC\n0\nEOF\n"; }

// One row of the table: a file's text, the code its conversion returns and what the drawing then
// holds. Rows are filled by position, so a new or moved field shifts the six counts in each of
// them.
struct Caso
{
    const char* nome;
    std::string testo;
    // Compared exactly. A code other than PATHMORPH_OK doesn't mean there is no drawing: each row
    // also requires a document, even the one expecting PATHMORPH_NESSUN_ENTE.
    int codice;
    // Entities expected by kind: points, segments, arcs, circles, curves, texts (simple or formatted).
    int punti, segmenti, archi, cerchi, curve, testi;
    // Checks beyond the counts, given the entities in the list's order. It may be nullptr, and it
    // is skipped when the list is empty, so a callback can count on having e[0].
    std::function<void(const std::vector<EnteLetto>&)> controlla;
};

TEST(TestiDXF, TabellaDiFileScrittiAMano)
{
    const Caso casi[] = {
        {"linea sola", Enti("0\nLINE\n8\nA\n10\n1\n20\n2\n11\n3\n21\n4\n"), PATHMORPH_OK, 0, 1, 0, 0, 0, 0,
         [](const std::vector<EnteLetto>& e) {
             EXPECT_EQ(e[0].livello, "A");
             EXPECT_DOUBLE_EQ(e[0].ente->geometria.x2, 3);
         }},
        {"CR LF e spazi", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n5.5\r\n 20\r\n-1\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
         PATHMORPH_OK, 1, 0, 0, 0, 0, 0,
         [](const std::vector<EnteLetto>& e) { EXPECT_DOUBLE_EQ(e[0].ente->geometria.xc, 5.5); }},
        {"polilinea vecchia con bulge",
         Enti("0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n8\n0\n10\n2\n20\n0\n0\nVERTEX\n8\n0\n10\n2\n20\n5\n0\nSEQEND\n"),
         PATHMORPH_OK, 0, 1, 1, 0, 0, 0,
         [](const std::vector<EnteLetto>& e) {
             // The polyline gives one arc and one segment; searching by kind keeps the check free
             // of their order.
             for (const EnteLetto& x : e)
                 if (x.ente->Tipo() == ENTE_ARCO) {
                     // A bulge is the tangent of a quarter of the arc's angle, so 1 means 4 · 45°
                     // = 180°: a half circle on the chord from (0,0) to (2,0), with its centre at
                     // x = 1 and radius 1. The radius is compared without its sign.
                     EXPECT_NEAR(x.ente->geometria.xc, 1, 1e-12);
                     EXPECT_NEAR(std::fabs(x.ente->geometria.raggio), 1, 1e-12);
                 }
         }},
        {"cerchio visto da sotto",
         Enti("0\nCIRCLE\n8\n0\n10\n3\n20\n4\n40\n1\n210\n0\n220\n0\n230\n-1\n"), PATHMORPH_OK, 0, 0, 0, 1, 0, 0,
         [](const std::vector<EnteLetto>& e) {
             // With the extrusion (0,0,-1) the DXF arbitrary axis rule turns the plane's x axis to
             // -x and leaves y as it is, so the centre (3,4) lands at (-3,4).
             EXPECT_DOUBLE_EQ(e[0].ente->geometria.xc, -3);
             EXPECT_DOUBLE_EQ(e[0].ente->geometria.yc, 4);
         }},
        {"arco visto da sotto",
         Enti("0\nARC\n8\n0\n10\n3\n20\n0\n40\n1\n50\n0\n51\n90\n210\n0\n220\n0\n230\n-1\n"), PATHMORPH_OK, 0, 0, 1, 0, 0, 0,
         [](const std::vector<EnteLetto>& e) {
             // Mirrored in x: centre (−3, 0), from 90° to 180°.
             const GeometriaEnte& g = e[0].ente->geometria;
             EXPECT_DOUBLE_EQ(g.xc, -3);
             // Mirroring takes an angle a to 180° - a, so 0° becomes 180° and 90° stays. The ends
             // then change places to keep the arc counterclockwise, which is why the first angle
             // is the 90° one.
             EXPECT_TRUE(AngoloVicino(g.angolo1, M_PI / 2));
             EXPECT_TRUE(AngoloVicino(g.angolo2, M_PI));
         }},
        {"tipo di linea fuori tabella, dal nome",
         Enti("0\nLINE\n8\n0\n6\nHidden2\n10\n1\n20\n2\n11\n3\n21\n4\n0\nLINE\n8\n0\n6\nZIGZAG\n10\n1\n20\n2\n11\n3\n21\n4\n"),
         PATHMORPH_OK, 0, 2, 0, 0, 0, 0,
         [](const std::vector<EnteLetto>& e) {
             // The file has no line type table, so the name is all there is to go by: Hidden2
             // gives style 1, while ZIGZAG, which matches nothing, falls back to 0.
             EXPECT_EQ(e[0].ente->stile, 1);
             EXPECT_EQ(e[1].ente->stile, 0);
         }},
        {"testi con angolo non numerico, secondo punto infinito o lontanissimo",
         Enti("0\nTEXT\n8\n0\n10\n1\n20\n2\n40\n1\n50\nnan\n1\na\n0\nTEXT\n8\n0\n10\n1\n20\n2\n11\ninf\n21\n0\n"
              "40\n1\n1\nb\n72\n3\n0\nTEXT\n8\n0\n10\n1\n20\n2\n11\n1e308\n21\n0\n40\n1\n1\nc\n72\n3\n"),
         PATHMORPH_OK, 0, 0, 0, 0, 0, 2,
         [](const std::vector<EnteLetto>& e) {
             // Three texts are written and the row expects two. Those that arrive must stay near
             // their first point (1,2), whatever the angle or second point says. 1e308 is finite,
             // yet squaring it for a distance overflows to infinity, so checking the input alone
             // for finite values would not be enough.
             for (const EnteLetto& x : e) EXPECT_TRUE(std::isfinite(x.ente->geometria.xc) && std::fabs(x.ente->geometria.xc) < 10);
         }},
        {"testo multiriga con formati",
         Enti("0\nMTEXT\n8\n0\n10\n1\n20\n2\n40\n3\n71\n7\n1\n{\\fArial|b1;Prima}\\Pseconda \\\\ riga\n"), PATHMORPH_OK, 0, 0, 0, 0, 0, 1,
         [](const std::vector<EnteLetto>& e) {
             const CTestoDWG* t = static_cast<const CTestoDWG*>(e[0].ente);
             // The paragraph break leaves no character in the plain text; it shows in the line
             // number of the characters after it. The file holds two backslashes here, MTEXT's
             // escape for a single one.
             EXPECT_EQ(t->testoSemplice, "Primaseconda \\ riga");
             // The bold font is set inside braces, so it ends at the closing one and the second
             // paragraph is plain.
             EXPECT_TRUE(t->caratteri.front().grassetto && !t->caratteri.back().grassetto);
             EXPECT_EQ(t->caratteri.back().riga, 1);
             EXPECT_EQ(t->allineamento, 7);
             EXPECT_DOUBLE_EQ(t->InserimentoX(), 1);
             EXPECT_DOUBLE_EQ(t->InserimentoY(), 2);
             EXPECT_DOUBLE_EQ(t->altezzaTesto, 3);
         }},
        // Colour by index and true colour, a Unicode character, paragraph settings and
        // strike-through (which the program has not), a column break; turned by its angle.
        {"testo multiriga girato con codici di colore e Unicode",
         Enti("0\nMTEXT\n8\n0\n10\n5\n20\n6\n40\n2\n50\n30\n71\n5\n"
              "1\n\\pxi-3,l3;\\C1;r\\c65280;v\\U+00E8\\U+4E00\\Kx\\ky\\Nz\\{\n"),
         PATHMORPH_OK, 0, 0, 0, 0, 0, 1,
         [](const std::vector<EnteLetto>& e) {
             const CTestoDWG* t = static_cast<const CTestoDWG*>(e[0].ente);
             // U+00E8 becomes the single byte E8, while U+4E00 has no place in the one-byte text
             // and becomes a question mark. The stroke switches around x and y vanish without
             // taking a letter with them.
             EXPECT_EQ(t->testoSemplice, "rv\xe8?xyz{");
             // Stops here if the count is wrong, since the checks below index up to 6.
             ASSERT_EQ(t->caratteri.size(), 8u);
             EXPECT_EQ(t->caratteri[0].colore, RGB(255, 0, 0));
             // 65280 is 0x00FF00, so the true colour is pure green. It replaces the red that index
             // 1 had set for the letter before.
             EXPECT_EQ(t->caratteri[1].colore, RGB(0, 255, 0));
             // Character 6 is the z, the first one after the column break, which is taken as a
             // line break.
             EXPECT_EQ(t->caratteri[6].riga, 1);
             EXPECT_EQ(t->allineamento, 5);
             EXPECT_NEAR(t->AngoloGradi(), 30, 1e-9);
         }},
        // A turned, stretched text stands by its base line's start, a "bottom" one a tenth of
        // its height lower, turned with it.
        {"testi girati e stirati",
         Enti("0\nTEXT\n8\n0\n10\n1\n20\n2\n40\n2\n41\n0.5\n50\n45\n1\na\\b\n"
              "0\nTEXT\n8\n0\n10\n0\n20\n0\n11\n3\n21\n4\n40\n2\n50\n90\n72\n2\n73\n1\n1\nc\n"),
         PATHMORPH_OK, 0, 0, 0, 0, 0, 2,
         [](const std::vector<EnteLetto>& e) {
             const CTestoDWG* a = static_cast<const CTestoDWG*>(e[0].ente);
             const CTestoDWG* b = static_cast<const CTestoDWG*>(e[1].ente);
             // Backslash codes belong to MTEXT; in a TEXT the backslash and the b after it are
             // ordinary characters and must survive.
             EXPECT_EQ(a->testoSemplice, "a\\b");
             EXPECT_EQ(a->allineamento, 7);
             EXPECT_DOUBLE_EQ(a->scalaOrizzontale, 0.5);
             EXPECT_NEAR(a->AngoloGradi(), 45, 1e-9);
             EXPECT_DOUBLE_EQ(a->InserimentoX(), 1);
             EXPECT_DOUBLE_EQ(a->InserimentoY(), 2);
             // Code 72 = 2 is right and 73 = 1 is bottom, which together give 9, bottom right in
             // MTEXT's numbering. The text above, with neither code, gets 7, bottom left.
             EXPECT_EQ(b->allineamento, 9);
             EXPECT_NEAR(b->AngoloGradi(), 90, 1e-9);
             // A tenth of the height 2 is 0.2. At 90° the text's own up direction points towards
             // -x, so the whole shift shows in x, 3 - 0.2 = 2.8, and y stays 4.
             EXPECT_NEAR(b->InserimentoX(), 3 - 0.2, 1e-12);
             EXPECT_NEAR(b->InserimentoY(), 4, 1e-12);
         }},
        {"testo UTF-8 del 2007",
         "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n" + Enti("0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\nPi\xc3\xb9 \xe2\x82\xac\n"),
         PATHMORPH_OK, 0, 0, 0, 0, 0, 1,
         [](const std::vector<EnteLetto>& e) { EXPECT_EQ(static_cast<const CTestoDWG*>(e[0].ente)->testoSemplice, "Pi\xf9 \x80"); }},
        // A filled outline keeps its outline: corners in the order 1, 2, 4, 3; a triangle repeats
        // its third corner.
        {"solido e traccia come contorni",
         Enti("0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n3\n13\n4\n23\n3\n"
              "0\nTRACE\n8\n0\n10\n10\n20\n0\n11\n14\n21\n0\n12\n12\n22\n3\n13\n12\n23\n3\n"),
         PATHMORPH_OK, 0, 7, 0, 0, 0, 0,
         [](const std::vector<EnteLetto>& e) {
             // The first four segments are the SOLID's. Joined in the order 1, 2, 4, 3 its corners
             // run (0,0), (4,0), (4,3), (0,3); in the order written, the second side would go from
             // (4,0) to (0,3) and change both x and y.
             for (int i = 0; i < 4; ++i) {
                 const GeometriaEnte& g = e[static_cast<size_t>(i)].ente->geometria;
                 EXPECT_TRUE(g.x1 == g.x2 || g.y1 == g.y2) << i; // the rectangle's sides, no diagonal
             }
             // Segment 6 is the TRACE's last side, back at its first corner (10,0). The repeated
             // corner adds no side of zero length, hence 4 + 3 = 7 segments in the row.
             EXPECT_DOUBLE_EQ(e[6].ente->geometria.x2, 10);
         }},
        {"richiamo come percorso",
         Enti("0\nLEADER\n8\n0\n71\n1\n76\n3\n10\n0\n20\n0\n10\n5\n20\n5\n10\n9\n20\n5\n"), PATHMORPH_OK, 0, 2, 0, 0, 0, 0,
         [](const std::vector<EnteLetto>& e) {
             // Three vertices give two joined segments, (0,0) to (5,5) and (5,5) to (9,5), with no
             // closing side.
             EXPECT_DOUBLE_EQ(e[0].ente->geometria.x2, 5);
             EXPECT_DOUBLE_EQ(e[1].ente->geometria.x2, 9);
             EXPECT_DOUBLE_EQ(e[1].ente->geometria.y2, 5);
         }},
        {"spline per punti di passaggio",
         Enti("0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n0\n73\n0\n74\n3\n11\n0\n21\n0\n11\n5\n21\n5\n11\n10\n21\n0\n"),
         PATHMORPH_OK, 0, 0, 0, 0, 1, 0,
         [](const std::vector<EnteLetto>& e) { EXPECT_EQ(static_cast<CCurva*>(e[0].ente)->NumeroPoli(), 3); }},
        {"spline di grado 1 su tre tratti",
         Enti("0\nSPLINE\n8\n0\n70\n8\n71\n1\n72\n6\n73\n4\n74\n0\n40\n0\n40\n0\n40\n1\n40\n2\n40\n3\n40\n3\n"
              "10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n10\n2\n20\n1\n"),
         PATHMORPH_OK, 0, 0, 0, 0, 1, 0,
         [](const std::vector<EnteLetto>& e) {
             // Every point taken lies on the control polygon, and every corner is reached.
             CCurva* c = static_cast<CCurva*>(e[0].ente);
             // Counts the points standing on the two inner corners, (1,0) and (1,1). The number of
             // points on the curve is left open, but a skipped or repeated corner changes this
             // total.
             int angoli = 0;
             for (int i = 0; i < c->NumeroPoli(); ++i) {
                 const CPuntoXYZ p = c->PuntoPolo(i);
                 // The three legs of the control polygon in turn: y = 0 for x from 0 to 1, x = 1
                 // for y from 0 to 1, y = 1 for x from 1 to 2. A degree 1 spline is that polygon,
                 // so a point off it means the knots were misread.
                 const bool sopra = (std::fabs(p.y) < 1e-12 && p.x >= -1e-12 && p.x <= 1 + 1e-12) ||
                                    (std::fabs(p.x - 1) < 1e-12 && p.y >= -1e-12 && p.y <= 1 + 1e-12) ||
                                    (std::fabs(p.y - 1) < 1e-12 && p.x >= 1 - 1e-12 && p.x <= 2 + 1e-12);
                 EXPECT_TRUE(sopra) << p.x << "," << p.y;
                 if ((std::fabs(p.x - 1) < 1e-12 && (std::fabs(p.y) < 1e-12 || std::fabs(p.y - 1) < 1e-12))) ++angoli;
             }
             EXPECT_EQ(angoli, 2);
         }},
        // A closed spline with sharp corners (each control point three times): the curve through
        // points taken on it would swing past them, so it arrives as its straight sides; a smooth
        // closed one stays a curve.
        {"spline chiusa a spigoli", Enti("0\nSPLINE\n8\n0\n70\n3\n71\n3\n72\n19\n73\n15\n74\n0\n40\n0\n40\n1\n40\n2\n40\n3\n40\n4\n40\n5\n40\n6\n40\n7\n40\n8\n40\n9\n40\n10\n40\n11\n40\n12\n40\n13\n40\n14\n40\n15\n40\n16\n40\n17\n40\n18\n10\n0\n20\n0\n10\n0\n20\n0\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n100\n20\n60\n10\n100\n20\n60\n10\n0\n20\n60\n10\n0\n20\n60\n10\n0\n20\n60\n10\n0\n20\n0\n10\n0\n20\n0\n10\n0\n20\n0\n"),
         PATHMORPH_OK, 0, 4, 0, 0, 0, 0, nullptr},
        {"spline chiusa liscia", Enti("0\nSPLINE\n8\n0\n70\n3\n71\n3\n72\n11\n73\n7\n74\n0\n40\n0\n40\n1\n40\n2\n40\n3\n40\n4\n40\n5\n40\n6\n40\n7\n40\n8\n40\n9\n40\n10\n10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n3\n10\n0\n20\n3\n10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n3\n"),
         PATHMORPH_OK, 0, 0, 0, 0, 1, 0, nullptr},
        {"LWPOLYLINE chiusa", Enti("0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n0\n20\n0\n10\n4\n20\n0\n10\n0\n20\n3\n"),
         PATHMORPH_OK, 0, 3, 0, 0, 0, 0, nullptr},
        {"conteggio di vertici enorme", Enti("0\nLWPOLYLINE\n8\n0\n90\n2000000000\n70\n0\n10\n0\n20\n0\n10\n4\n20\n0\n"),
         PATHMORPH_OK, 0, 1, 0, 0, 0, 0, nullptr},
        {"faccia 3D", Enti("0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n1\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"),
         PATHMORPH_ENTI_3D_SCARTATI, 0, 1, 0, 0, 0, 0, nullptr},
        {"senza EOF", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1\n20\n1\n0\nENDSEC\n", PATHMORPH_FILE_RECUPERATO,
         1, 0, 0, 0, 0, 0, nullptr},
        {"nessun ente", Enti(""), PATHMORPH_NESSUN_ENTE, 0, 0, 0, 0, 0, 0, nullptr},
    };
    // Each row overwrites the same file and converts it before the next one starts. A failed
    // ASSERT leaves the whole test, so the rows after it don't run; the trace names the row at
    // fault.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const CString dxf = PercorsoTest("mano.dxf");
        ScriviFile(dxf, caso.testo);
        Conversione c = ConvertiDxf(dxf);
        ASSERT_EQ(c.codice, caso.codice);
        ASSERT_TRUE(c.doc);
        // The leading colons are needed: the Enti of this namespace, which builds a file's text,
        // hides the global one that lists a document's entities.
        const std::vector<EnteLetto> e = ::Enti(*c.doc);
        EXPECT_EQ(DiTipo(e, ENTE_PUNTO).size(), static_cast<size_t>(caso.punti));
        EXPECT_EQ(DiTipo(e, ENTE_SEGMENTO).size(), static_cast<size_t>(caso.segmenti));
        EXPECT_EQ(DiTipo(e, ENTE_ARCO).size(), static_cast<size_t>(caso.archi));
        EXPECT_EQ(DiTipo(e, ENTE_CERCHIO).size(), static_cast<size_t>(caso.cerchi));
        EXPECT_EQ(DiTipo(e, ENTE_CURVA).size(), static_cast<size_t>(caso.curve));
        // A text may arrive as either kind, simple or formatted, so the two are added. A row that
        // cares which one it got has to look for itself.
        EXPECT_EQ(DiTipo(e, ENTE_TESTO).size() + DiTipo(e, ENTE_TESTODWG).size(), static_cast<size_t>(caso.testi));
        if (caso.controlla && !e.empty()) caso.controlla(e);
    }
}

// What an outline or a path leaves behind is named in the drawing's note.
TEST(TestiDXF, RiempimentiEFrecceNellaNota)
{
    const CString dxf = PercorsoTest("nota.dxf");
    // Corners 3 and 4 coincide, so the SOLID is a triangle of three sides; the LEADER, with its
    // arrow switched on by 71 = 1, adds one segment. That makes the four entities expected below.
    ScriviFile(dxf, Enti("0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n3\n13\n0\n23\n3\n"
                         "0\nLEADER\n8\n0\n71\n1\n76\n2\n10\n0\n20\n0\n10\n5\n20\n5\n"));
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    // Find gives -1 when the text isn't there. Losing the fill or the arrow still returns
    // PATHMORPH_OK, so the note is where the loss is told.
    EXPECT_NE(c.doc->nota.Find("SOLID (fill): 1"), -1) << c.doc->nota.GetString();
    EXPECT_NE(c.doc->nota.Find("LEADER (arrow): 1"), -1) << c.doc->nota.GetString();
    EXPECT_EQ(::Enti(*c.doc).size(), 4u);
}

// Mirrored texts: backward and upside-down TEXT, TEXT and MTEXT in an insert mirrored across
// x = 0. Each stands where the plain one's mirror image stands: its extents are the plain one's
// mirrored, its glyphs mirrored (not turned).
TEST(TestiDXF, TestiSpecchiatiComeLoSpecchioDelTesto)
{
    RegistraTesti();
    RegistraBlocchi();
    const std::string testo = "0\nTEXT\n8\n0\n10\n10\n20\n5\n40\n4\n50\n20\n1\nAbq\n";
    // Must end with code 1 and the value Abq: the rows below cut exactly those last six characters
    // to slip in code 71 before the text.
    const std::string stretto = "0\nTEXT\n8\n0\n10\n10\n20\n5\n40\n4\n41\n0.9\n1\nAbq\n";
    const std::string mtesto = "0\nMTEXT\n8\n0\n10\n10\n20\n5\n40\n4\n50\n20\n71\n1\n1\nAbq\n";
    const CString dxf = PercorsoTest("specchiati.dxf");
    // Writes the body straight or inside a block S inserted with x scale -1. The block's base and
    // the insertion are both at the origin, so the mirror line is exactly x = 0. Blocks are
    // exploded so that the text comes out as an entity of its own, as unTesto expects.
    auto converti = [&](const std::string& corpo, bool nelBlocco) {
        std::string file;
        if (nelBlocco)
            file = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nS\n70\n0\n10\n0\n20\n0\n" + corpo +
                   "0\nENDBLK\n8\n0\n0\nENDSEC\n" + Enti("0\nINSERT\n8\n0\n2\nS\n10\n0\n20\n0\n41\n-1\n42\n1\n");
        else
            file = Enti(corpo);
        ScriviFile(dxf, file);
        return ConvertiDxf(dxf, PATHMORPH_ESPLODI_BLOCCHI);
    };
    // Returns the only entity, or null if there is none. The pointer outlives the local list, so
    // the Conversione it came from must be kept for as long as the entity is used.
    auto unTesto = [](Conversione& c) -> CEnte* {
        const std::vector<EnteLetto> enti = Enti(*c.doc);
        EXPECT_EQ(enti.size(), 1u);
        return enti.empty() ? nullptr : enti[0].ente;
    };
    struct Riga
    {
        const char* nome;
        std::string piano, specchiato;
        bool nelBlocco;
        double asseX, asseY; // the mirror: across x = asseX when asseY is NaN, else across y = asseY
    };
    const double no = std::nan("");
    const Riga righe[] = {
        // Narrowed, so that the plain one is a formatted text too.
        {"TEXT indietro", stretto, stretto.substr(0, stretto.size() - 6) + "71\n2\n1\nAbq\n", false, 10, no},
        {"TEXT capovolto", stretto, stretto.substr(0, stretto.size() - 6) + "71\n4\n1\nAbq\n", false, no, 5},
        {"TEXT nel blocco specchiato", testo, testo, true, 0, no},
        {"MTEXT nel blocco specchiato", mtesto, mtesto, true, 0, no},
    };
    for (const Riga& r : righe) {
        SCOPED_TRACE(r.nome);
        // The plain version is converted outside a block in each row. Both results stay in local
        // variables because the entities compared below belong to their documents.
        Conversione piano = converti(r.piano, false), specchiato = converti(r.specchiato, r.nelBlocco);
        ASSERT_EQ(piano.codice, PATHMORPH_OK);
        ASSERT_EQ(specchiato.codice, PATHMORPH_OK);
        CEnte* a = unTesto(piano);
        CEnte* b = unTesto(specchiato);
        ASSERT_TRUE(a && b);
        // Has to hold before the cast that follows, as only a CTestoDWG has segnoDirezione.
        ASSERT_EQ(b->Tipo(), ENTE_TESTODWG);
        // The upside-down text has -1 as well: a flip across a horizontal line is a left-to-right
        // flip plus a half turn. This sign is what tells mirrored glyphs from turned ones, which
        // extents alone may not.
        EXPECT_EQ(static_cast<CTestoDWG*>(b)->segnoDirezione, -1);
        // The backward one is the level text mirrored; the others the text as written.
        const CQuadrotto qa = a->Estensione(), qb = b->Estensione();
        // An empty extent would make the comparisons below say little, so the plain text must have
        // a real width first.
        ASSERT_GT(qa.xmax - qa.xmin, 1);
        // NaN marks the axis not in use and is unequal even to itself, so it has to be found with
        // isnan, not with a comparison.
        if (std::isnan(r.asseY)) {
            // A mirror swaps the ends: the new minimum comes from the old maximum. Across x = 10,
            // for example, an extent from 10 to 16 becomes 4 to 10, while y doesn't change.
            EXPECT_NEAR(qb.xmin, 2 * r.asseX - qa.xmax, 1e-6);
            EXPECT_NEAR(qb.xmax, 2 * r.asseX - qa.xmin, 1e-6);
            EXPECT_NEAR(qb.ymin, qa.ymin, 1e-6);
            EXPECT_NEAR(qb.ymax, qa.ymax, 1e-6);
        } else {
            // The same swap in y: across y = 5, an extent from 5 to 9 would become 1 to 5, with x
            // unchanged.
            EXPECT_NEAR(qb.ymin, 2 * r.asseY - qa.ymax, 1e-6);
            EXPECT_NEAR(qb.ymax, 2 * r.asseY - qa.ymin, 1e-6);
            EXPECT_NEAR(qb.xmin, qa.xmin, 1e-6);
            EXPECT_NEAR(qb.xmax, qa.xmax, 1e-6);
        }
        // These mirrored texts are carried over in full, so the note must not list them among what
        // was lost.
        EXPECT_EQ(specchiato.doc->nota.Find("mirrored"), -1) << specchiato.doc->nota.GetString();
    }
}

} // namespace
