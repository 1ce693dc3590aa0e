// ezdxf as the independent program on both sides: drawings it writes are converted and compared
// with what it wrote, and the DXF we write is read and audited by it. Skipped where the Debian
// python3-ezdxf module is missing.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "Supporto.h"
#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "dimensions/CQuota.h"
#include "imaging/image/CxImageZev.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Runs a script of ours (no outside text in the command) and gives back what it printed.
bool EseguiPython(const std::string& script, std::string& uscita)
{
    // The same name is used for each run, so a script replaces the one before it and two runs in
    // one test must follow one another.
    const CString file = PercorsoTest("script.py");
    ScriviFile(file, script);
    // The quotes keep a path with spaces in one piece. Standard error joins the output, so a
    // Python traceback ends up in uscita and shows in the message of the assertion that fails; a
    // warning would also land among the lines the tests parse.
    const std::string comando = std::string(kPython) + " '" + file.GetString() + "' 2>&1";
    FILE* p = popen(comando.c_str(), "r");
    if (!p) return false;
    char blocco[4096];
    size_t n;
    uscita.clear();
    while ((n = std::fread(blocco, 1, sizeof blocco, p)) > 0) uscita.append(blocco, n);
    // The output has been read to its end before this call, so the child is not held up on a full
    // pipe. The status is 0 when the script ends normally; an uncaught Python exception gives
    // another value and so false.
    return pclose(p) == 0;
}

// A drawing ezdxf writes into the file: the script makes it as `d` (ezdxf imported), poi goes on
// after it is saved; uscita gets what they print.
bool ScrittoDaEzdxf(const CString& dxf, const std::string& disegno, std::string& uscita, const std::string& poi = "")
{
    // The parts are joined as they are: disegno has to end with a line break, or saveas would run
    // on from its last line. What comes in poi is the same Python run, so it can still use the
    // names disegno defined, such as m. The path stands between single quotes and must not hold
    // one.
    return EseguiPython("import ezdxf\n" + disegno + "d.saveas('" + dxf.GetString() + "')\n" + poi, uscita);
}

// Starts an interpreter that does nothing but import the module. A missing module and a missing
// interpreter both end with a status other than 0, so either gives false.
bool EzdxfPresente()
{
    std::string uscita;
    return EseguiPython("import ezdxf\n", uscita);
}

// Our DXF of the native file in the version given, read by ezdxf (`d`) and audited: no error,
// and no mend but those ezdxf makes in every file dxflib writes (its fixed OBJECTS section and
// its third paper space). The script goes on from there; uscita gets what it prints.
bool EsportatoLettoDaEzdxf(const CString& nativo, const char* nome, int versione, const std::string& script,
                           std::string& uscita)
{
    // The DXF stays in the test folder under this name; several tests read it back afterwards
    // through PercorsoTest with the same name.
    const CString dxf = PercorsoTest(nome);
    // On a failed export uscita is left as the caller passed it, so what an assertion then prints
    // can be the text of an earlier step.
    if (EsportaDXF(nativo, dxf, versione) != PATHMORPH_OK) return false;
    std::string tutto;
    // The audit's lines get a mark at their start, which keeps them apart from what the test's own
    // script prints after them. A file ezdxf cannot open raises in readfile, and the whole run
    // then counts as failed.
    const bool eseguito = EseguiPython(std::string("import ezdxf, collections\n"
                                                   "d = ezdxf.readfile('") +
                                           dxf.GetString() +
                                           "')\n"
                                           "a = d.audit()\n"
                                           "for f in a.errors: print('#errore', f.message)\n"
                                           "for f in a.fixes: print('#correzione', f.message)\n" +
                                           script,
                                       tutto);
    std::istringstream righe(tutto);
    uscita.clear();
    // Marked lines are judged here and do not reach the caller; the others are handed on with
    // their line break, so the tests parse clean records. ADD_FAILURE and EXPECT_TRUE do not stop
    // the loop, and one run reports all the errors and unexpected fixes.
    for (std::string riga; std::getline(righe, riga);) {
        if (riga.rfind("#errore", 0) == 0) {
            ADD_FAILURE() << nome << ": " << riga;
        } else if (riga.rfind("#correzione", 0) == 0) {
            EXPECT_TRUE(riga.find("Fixed invalid owner handle") != std::string::npos ||
                        riga.find("\"*Paper_Space0\"") != std::string::npos)
                << nome << ": " << riga;
        } else {
            uscita += riga + "\n";
        }
    }
    // This tells how the script ended and nothing more: an audit error has already been recorded
    // as a failure of the test, yet the answer can still be true and the test goes on.
    return eseguito;
}

// The box's sides, xmin, xmax, ymin and ymax, as given.
void ExpectIngombro(const CQuadrotto& q, const std::array<double, 4>& atteso)
{
    // The order xmin, xmax, ymin, ymax must match the array the callers pass: {5, 35, 10, 20} is a
    // box 30 wide and 10 high. The name of the side goes with the failure.
    const double lati[] = {q.xmin, q.xmax, q.ymin, q.ymax};
    const char* const nomi[] = {"xmin", "xmax", "ymin", "ymax"};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(lati[k], atteso[static_cast<std::size_t>(k)], 1e-9) << nomi[k];
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself. It ends without a semicolon; the one at the place of use closes the
// statement.
#define RICHIEDE_EZDXF()                                                                                     \
    if (!EzdxfPresente()) GTEST_SKIP() << "python3-ezdxf is not installed"

TEST(Ezdxf, DisegnoMistoScrittoDaEzdxf)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-misto.dxf");
    std::string uscita;
    // Four backslashes in this literal reach Python as two and the MTEXT as one, so its text is
    // riga1, the paragraph break \P and riga2. The circle sits two inserts deep, in B within C, to
    // show that the placements are combined.
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               "d = ezdxf.new('R2000')\n"
                               "d.header['$INSUNITS'] = 1\n"
                               "d.layers.add('Uno', color=1)\n"
                               "d.layers.add('Due', color=3)\n"
                               "m = d.modelspace()\n"
                               "m.add_line((0, 0), (10, 5), dxfattribs={'layer': 'Uno'})\n"
                               "m.add_point((2, 3), dxfattribs={'layer': 'Due', 'color': 5})\n"
                               "m.add_lwpolyline([(0, 0, 1), (4, 0, 0), (4, 3, 0)], format='xyb', close=True,"
                               " dxfattribs={'layer': 'Due'})\n"
                               "m.add_spline(fit_points=[(0, 0), (3, 1), (6, 0), (9, 2)])\n"
                               "m.add_ellipse((0, 0), major_axis=(5, 0), ratio=0.5)\n"
                               "m.add_text('abc', dxfattribs={'height': 2, 'insert': (1, 1), 'layer': 'Due'})\n"
                               "m.add_mtext('riga1\\\\Priga2', dxfattribs={'char_height': 2, 'insert': (1, 5)})\n"
                               "b = d.blocks.new('B')\n"
                               "b.add_circle((1, 0), 1)\n"
                               "c = d.blocks.new('C')\n"
                               "c.add_blockref('B', (10, 0), dxfattribs={'rotation': 90})\n"
                               "m.add_blockref('C', (100, 100), dxfattribs={'xscale': 2, 'yscale': 2,"
                               " 'layer': 'Uno'})\n",
                               uscita))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    // The header's $INSUNITS of 1 declares inches, and the native drawing is in millimetres, so
    // lengths and positions below are multiplied by 25.4.
    const double pollice = 25.4;
    // The line, in millimetres.
    bool linea = false;
    // The ellipse comes as segments too, so the line is looked for by its end: (10, 5) inches is
    // (254, 127) millimetres. It has no colour of its own and takes the red of layer Uno.
    for (const EnteLetto& e : DiTipo(enti, ENTE_SEGMENTO))
        if (Vicino(e.ente->geometria.x2, 10 * pollice) && Vicino(e.ente->geometria.y2, 5 * pollice)) {
            linea = true;
            EXPECT_EQ(e.livello, "Uno");
            EXPECT_EQ(e.ente->colore, RGB(255, 0, 0));
        }
    EXPECT_TRUE(linea);
    const auto punti = DiTipo(enti, ENTE_PUNTO);
    ASSERT_EQ(punti.size(), 1u);
    EXPECT_TRUE(Vicino(punti[0].ente->geometria.xc, 2 * pollice));
    // The point's own colour 5, blue, wins over the colour 3 of its layer.
    EXPECT_EQ(punti[0].ente->colore, RGB(0, 0, 255));
    // B's circle at (1,0) turned by 90° about C's insert at (10,0), then doubled at (100,100).
    const auto cerchi = DiTipo(enti, ENTE_CERCHIO);
    ASSERT_EQ(cerchi.size(), 1u);
    // Step by step: (1, 0) turned by 90° is (0, 1), moved by C's insert (10, 1), doubled (20, 2),
    // moved to (120, 102). The radius goes from 1 to 2. Turning, scaling or moving in another
    // order would put the centre elsewhere.
    EXPECT_TRUE(Vicino(cerchi[0].ente->geometria.xc, 120 * pollice));
    EXPECT_TRUE(Vicino(cerchi[0].ente->geometria.yc, 102 * pollice));
    EXPECT_TRUE(Vicino(std::fabs(cerchi[0].ente->geometria.raggio), 2 * pollice));
    EXPECT_EQ(DiTipo(enti, ENTE_CURVA).size(), 1u);
    // Texts are formatted texts, whose record keeps their layer.
    EXPECT_TRUE(DiTipo(enti, ENTE_TESTO).empty());
    const auto formattati = DiTipo(enti, ENTE_TESTODWG);
    ASSERT_EQ(formattati.size(), 2u);
    // The order of the two texts is not relied on: the simple one is found by its content. It is
    // kept as a reference into formattati, so that the other can be picked below by comparing
    // addresses.
    const EnteLetto& semplice = static_cast<const CTestoDWG*>(formattati[0].ente)->testoSemplice == "abc" ? formattati[0] : formattati[1];
    EXPECT_EQ(static_cast<const CTestoDWG*>(semplice.ente)->testoSemplice, "abc");
    EXPECT_EQ(semplice.livello, "Due");
    // The multi-line text with both its lines, in millimetres.
    const CTestoDWG* t = static_cast<const CTestoDWG*>((&semplice == &formattati[0] ? formattati[1] : formattati[0]).ente);
    EXPECT_EQ(t->testoSemplice, "riga1riga2");
    EXPECT_EQ(t->caratteri.back().riga, 1);
    EXPECT_TRUE(Vicino(t->InserimentoX(), pollice) && Vicino(t->InserimentoY(), 5 * pollice));
    EXPECT_TRUE(Vicino(t->altezzaTesto, 2 * pollice));
    // A bulge of 1 is a half circle, here over the side from (0, 0) to (4, 0). The other two sides
    // are straight and count among the segments.
    EXPECT_EQ(DiTipo(enti, ENTE_ARCO).size(), 1u); // the polyline's bulge
    EXPECT_GT(DiTipo(enti, ENTE_SEGMENTO).size(), 20u); // the ellipse's chords
}

TEST(Ezdxf, FoglioDiDiecimilaEnti)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-foglio.dxf");
    std::string uscita;
    // With units=4 the file is in millimetres and the numbers come back unscaled. Each line's
    // start tells its index i, and its other coordinates and its colour follow from i.
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               "d = ezdxf.new('R2000', units=4)\n"
                               "m = d.modelspace()\n"
                               "for i in range(10000):\n"
                               "    m.add_line((i * 0.37, i % 17), (i * 0.37 + 1.5, i % 17 + 0.25),"
                               " dxfattribs={'color': 1 + i % 7})\n",
                               uscita))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const auto segmenti = DiTipo(Enti(*c.doc), ENTE_SEGMENTO);
    ASSERT_EQ(segmenti.size(), 10000u);
    std::vector<bool> visto(10000);
    for (const EnteLetto& e : segmenti) {
        const GeometriaEnte& g = e.ente->geometria;
        // Starts lie 0.37 apart, so the rounding finds the index without doubt: x1 = 3.7 gives 10,
        // and then y1 must be 10, x2 5.2 and y2 10.25.
        const long i = std::lround(g.x1 / 0.37);
        // Stops the test before an index out of range is used on visto.
        ASSERT_TRUE(i >= 0 && i < 10000);
        EXPECT_TRUE(Vicino(g.x1, i * 0.37) && Vicino(g.y1, i % 17) && Vicino(g.x2, i * 0.37 + 1.5) &&
                    Vicino(g.y2, i % 17 + 0.25))
            << i;
        // Finding the colour's index and looking it up again must give the same colour, which
        // holds when it is one of the table's own sixteen.
        EXPECT_EQ(e.ente->colore, TabellaColori16[IndiceColore16(e.ente->colore)]);
        visto[i] = true;
    }
    // There are as many segments as indices, so when all indices have been seen none came twice
    // and none was lost.
    EXPECT_EQ(std::count(visto.begin(), visto.end(), true), 10000);
}

// Our DXF, R12 and 2000, read and audited by ezdxf: no error, and the entities we wrote.
TEST(Ezdxf, EzdxfLeggeEVerificaIlNostroDxf)
{
    RICHIEDE_EZDXF();
    const CString nativo = PercorsoTest("per-ezdxf.qdx");
    // The semicolon in the layer name and the accent in the text are there on purpose: the layer
    // is looked for below as Pezzi_ esterni, and the byte E8 has to come back from Python as the
    // two UTF-8 bytes C3 A8.
    ASSERT_TRUE(ScriviDisegnoProgramma(nativo, "Pezzi; esterni", "Nome pezzo \xe8", true));
    for (int versione : {5, 8}) {
        SCOPED_TRACE(versione);
        std::string uscita;
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, versione == 5 ? "nostro12.dxf" : "nostro2000.dxf", versione,
                                          "n = collections.Counter(e.dxftype() for e in d.modelspace())\n"
                                     "for k in sorted(n): print(k, n[k])\n"
                                     "print('livello', 'Pezzi_ esterni' in d.layers)\n"
                                     "for e in d.modelspace().query('TEXT'): print('testo', e.dxf.text)\n",
                                 uscita))
            << uscita;
        std::istringstream righe(uscita);
        std::map<std::string, std::string> valori;
        // The key ends at the first space and the value is the rest of the line, so a text with
        // spaces stays whole; substr(1) drops the space between them. A printed line therefore
        // needs a key, a space and a value.
        std::string chiave, valore;
        while (righe >> chiave && std::getline(righe, valore)) valori[chiave] = valore.substr(1);
        // What ezdxf counts and reads, by its key; 2000 only: the curves as themselves.
        std::vector<std::pair<const char*, const char*>> attesi = {
            {"livello", "True"}, {"POINT", "1"}, {"CIRCLE", "1"}, {"TEXT", "1"}, {"testo", "Nome pezzo \xc3\xa8"}};
        if (versione == 8) attesi.insert(attesi.end(), {{"LINE", "16"}, {"ARC", "1"}, {"SPLINE", "1"}});
        for (const auto& [chiaveAttesa, atteso] : attesi) EXPECT_EQ(valori[chiaveAttesa], atteso) << chiaveAttesa << "\n" << uscita;
        if (versione != 8) {
            EXPECT_EQ(valori.count("SPLINE"), 0u);
            // In 2000 the same drawing has 16 lines and 1 arc, 17 together. R12 must show more,
            // because the curve arrives as further lines and arcs. Both keys have to be there, as
            // stoi throws on an empty string.
            EXPECT_GT(std::stoi(valori["LINE"]) + std::stoi(valori["ARC"]), 17);
        }
    }
}

// A closed curve goes out as a closed SPLINE through its nodes, its start once at its end: ezdxf
// rebuilds it, closed, through every node.
TEST(Ezdxf, CurvaChiusaRicostruitaDaEzdxf)
{
    RICHIEDE_EZDXF();
    const CString nativo = PercorsoTest("curva-chiusa.qdx");
    ASSERT_TRUE(ScriviDisegnoProgramma(nativo, "Curve", "x", true));
    std::string uscita;
    // The script counts neighbouring fit points that coincide, then asks whether the last one
    // equals the first: a start repeated twice at the end would pass the second question but not
    // the first. It then samples the curve that ezdxf rebuilds and prints how far each known node
    // lies from the nearest sample.
    ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, "curva-chiusa.dxf", 8,
                                      "from ezdxf.math import Vec3\n"
                                      "s = d.modelspace().query('SPLINE')[0]\n"
                                      "fp = [Vec3(p) for p in s.fit_points]\n"
                                      "print('doppi', sum(1 for a, b in zip(fp, fp[1:]) if a.isclose(b)))\n"
                                      "print('chiusa', int(s.closed), int(fp[0].isclose(fp[-1])))\n"
                                      "pts = list(s.construction_tool().flattening(0.001))\n"
                                      "print('giro', int(pts[0].isclose(pts[-1], abs_tol=1e-6)))\n"
                                      "for n in [(0, 0), (10, 5), (20, 0), (30, 8)]:\n"
                                      "    print('nodo', min(p.distance(Vec3(n)) for p in pts))\n",
                                      uscita))
        << uscita;
    std::istringstream righe(uscita);
    std::string chiave;
    int nodi = 0;
    // The lines are told apart by their first word, so their order does not matter. The starting
    // values would fail their checks, which catches a key at the end of the output with no number
    // after it.
    while (righe >> chiave) {
        if (chiave == "doppi") {
            int n = -1;
            righe >> n;
            EXPECT_EQ(n, 0) << uscita;
        } else if (chiave == "chiusa") {
            int chiusa = 0, estremi = 0;
            righe >> chiusa >> estremi;
            EXPECT_EQ(chiusa, 1);
            EXPECT_EQ(estremi, 1);
        } else if (chiave == "giro") {
            int giro = 0;
            righe >> giro;
            EXPECT_EQ(giro, 1);
        } else if (chiave == "nodo") {
            double d = 1;
            righe >> d;
            // The distance is taken to the nearest sampled point, not to the curve between the
            // samples, and so is a little more than 0 even when the curve runs through the node.
            EXPECT_LT(d, 0.01) << nodi;
            ++nodi;
        }
    }
    // Without this count an output with no node lines would pass, since the checks in the loop
    // would not run.
    EXPECT_EQ(nodi, 4) << uscita;
}

// Splines ezdxf writes by control points, and by fit points with the control points it computes:
// the drawing's curve keeps within the reading's tolerance (0.01) of the spline as ezdxf draws it,
// both ways round.
TEST(Ezdxf, SplineEntroLaTolleranza)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-spline.dxf");
    std::string uscita;
    // Layer A holds a spline given by control points, layer B one with fit points and the control
    // points worked out from them. The layer name is what pairs each with its result. The
    // flattening of 0.0002 is fifty times finer than the tolerance tested, so the sampling hardly
    // adds to the measured distance.
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               "from ezdxf.math import fit_points_to_cad_cv\n"
                               "d = ezdxf.new('R2000', units=4)\n"
                               "d.layers.add('A')\n"
                               "d.layers.add('B')\n"
                               "m = d.modelspace()\n"
                               "a = m.add_open_spline([(0, 0), (30, 60), (60, -60), (90, 60), (120, -60), (150, 60),"
                               " (180, 0)], degree=3, dxfattribs={'layer': 'A'})\n"
                               "fp = [(0, 100), (30, 120), (60, 80), (90, 120), (120, 100)]\n"
                               "b = m.add_spline(fit_points=fp, dxfattribs={'layer': 'B'})\n"
                               "b.apply_construction_tool(fit_points_to_cad_cv(fp))\n"
                               "b.fit_points = fp\n"
                               "for s in (a, b):\n"
                               "    for p in s.construction_tool().flattening(0.0002):\n"
                               "        print(s.dxf.layer, p.x, p.y)\n",
                               uscita))
        << uscita;
    std::map<std::string, std::vector<CPuntoXYZ>> attesi;
    {
        std::istringstream righe(uscita);
        std::string livello;
        double x, y;
        while (righe >> livello >> x >> y) attesi[livello].emplace_back(x, y, 0);
    }
    ASSERT_EQ(attesi.size(), 2u) << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    std::map<std::string, std::vector<CEnte*>> pezzi;
    // Owns the pieces made by exploding curves. Entities taken straight from the drawing stay with
    // c.doc, so pezzi mixes both as plain pointers, and tenuti and c have to live until the
    // distances are measured.
    std::vector<std::unique_ptr<CEnte>> tenuti;
    for (const EnteLetto& e : Enti(*c.doc)) {
        std::vector<CEnte*>& dove = pezzi[e.livello.GetString()];
        // A spline can arrive as plain entities or as a curve; both end up as a list of pieces,
        // and the measuring below need not tell them apart.
        if (e.ente->Tipo() != ENTE_CURVA) {
            dove.push_back(e.ente);
            continue;
        }
        CArrayEnti parti;
        static_cast<CCurva*>(e.ente)->EsplodiInEnti(parti);
        for (INT_PTR i = 0; i < parti.GetSize(); ++i) {
            tenuti.emplace_back(parti[i]);
            dove.push_back(parti[i]);
        }
    }
    for (const auto& [livello, punti] : attesi) {
        SCOPED_TRACE(livello);
        const std::vector<CEnte*>& p = pezzi[livello];
        ASSERT_FALSE(p.empty());
        // The largest of all the nearest distances, taken in both directions. Going from the
        // spline to the pieces alone would miss a piece that strays from the spline, and the other
        // way alone would miss a stretch of the spline that has no piece.
        double lontano = 0;
        // The spline's points from the drawing's curve.
        for (const CPuntoXYZ& q : punti) {
            // Starts larger than any real distance, so the first piece replaces it.
            double d = 1e300;
            for (CEnte* e : p) d = std::min(d, std::fabs(e->DistanzaDaPunto(q)));
            lontano = std::max(lontano, d);
        }
        // The curve's pieces (their ends and middles) from the spline's points taken close together.
        for (CEnte* e : p) {
            CPuntoXYZ medio(e->geometria.x1, e->geometria.y1, 0);
            e->PuntoMedio(medio);
            for (const CPuntoXYZ& q : {CPuntoXYZ(e->geometria.x1, e->geometria.y1, 0), medio}) {
                double d = 1e300;
                for (std::size_t i = 0; i + 1 < punti.size(); ++i) {
                    // Measured to the chord between two samples and not to the samples themselves,
                    // or the gap between two of them would count as an error.
                    CSegmento corda(punti[i].x, punti[i].y, 0, punti[i + 1].x, punti[i + 1].y, 0);
                    d = std::min(d, std::fabs(corda.DistanzaDaPunto(q)));
                }
                lontano = std::max(lontano, d);
            }
        }
        // The 1e-6 leaves room for rounding on top of the tolerance.
        EXPECT_LE(lontano, 0.01 + 1e-6);
    }
}

} // namespace

// Texts in every alignment ezdxf knows, turned, stretched and placed by an insert: each drawn text
// has its own alignment point where ezdxf places the file's text (widths from a fixed measurer).
TEST(Ezdxf, TestiAllineatiComeLiPiazzaEzdxf)
{
    RICHIEDE_EZDXF();
    // The measurer is set for the whole process, and the destructor takes it off again however the
    // test ends. With it a text's width depends on its length alone and not on the fonts of the
    // machine: three characters such as t00 are 180 pixels wide.
    struct Misuratore
    {
        ~Misuratore() { ImpostaMisuraTesto(nullptr); }
    } misuratore;
    // 60 pixels a character at a 96-pixel em.
    ImpostaMisuraTesto([](const char*, int, const char* t, int* l, int* d, int* c) {
        *l = 60 * static_cast<int>(std::strlen(t));
        *d = 20;
        *c = 110;
        return true;
    });
    const CString dxf = PercorsoTest("ezdxf-testi.dxf");
    std::string uscita;
    // The first loop goes through 13 pairs of horizontal and vertical alignment. Insert and
    // alignment point lie 3 apart both ways, (20, 1) and (23, 4) for i = 1, so taking the wrong
    // one of the two shows. The last script prints what ezdxf makes of the file; where it gives no
    // second point the first is repeated, which keeps the number of fields the same.
    ASSERT_TRUE(ScrittoDaEzdxf(
        dxf,
        "d = ezdxf.new('R2000')\n"
        "d.header['$INSUNITS'] = 4\n"
        "m = d.modelspace()\n"
        "casi = [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1), (0, 2), (1, 2), (2, 2),"
        " (0, 3), (1, 3), (2, 3), (4, 0)]\n"
        "for i, (o, v) in enumerate(casi):\n"
        "    m.add_text('t%02d' % i, dxfattribs={'height': 2, 'insert': (20 * i, 1),"
        " 'align_point': (20 * i + 3, 4), 'halign': o, 'valign': v})\n"
        "m.add_text('allineato', dxfattribs={'height': 5, 'insert': (0, 50),"
        " 'align_point': (30, 50), 'halign': 3})\n"
        "m.add_text('adattato', dxfattribs={'height': 2, 'insert': (0, 60),"
        " 'align_point': (40, 60), 'halign': 5})\n"
        "m.add_text('girato', dxfattribs={'height': 2, 'insert': (5, 70), 'rotation': 30})\n"
        "m.add_text('largo', dxfattribs={'height': 2, 'insert': (5, 80), 'width': 0.5})\n"
        "for k in range(1, 10):\n"
        "    m.add_mtext('m%d' % k, dxfattribs={'char_height': 3, 'insert': (20 * k, 100),"
        " 'attachment_point': k})\n"
        "b = d.blocks.new('T')\n"
        "b.add_text('nelblocco', dxfattribs={'height': 1, 'insert': (1, 0)})\n"
        "m.add_blockref('T', (0, 200), dxfattribs={'rotation': 90})\n"
        "m.add_blockref('T', (0, 300), dxfattribs={'xscale': 2, 'yscale': 2})\n",
        uscita,
        std::string("for e in ezdxf.readfile('") + dxf.GetString() + "').modelspace():\n"
            "    if e.dxftype() == 'TEXT':\n"
            "        a, p1, p2 = e.get_placement()\n"
            "        q = p2 if p2 is not None else p1\n"
            "        print('T', e.dxf.text, a.name, e.dxf.height, p1.x, p1.y, q.x, q.y)\n"
            "    elif e.dxftype() == 'MTEXT':\n"
            "        print('M', e.text, e.dxf.attachment_point, e.dxf.char_height, e.dxf.insert.x, e.dxf.insert.y)\n"))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    // Every text is a formatted text standing on its point (texts in blocks aside).
    std::map<std::string, const CTestoDWG*> formattati;
    // The block is inserted twice, so its text comes twice under the same name and a map would
    // keep one of them. The pointers in both containers belong to c.doc.
    std::vector<const CTestoDWG*> nelBlocco;
    for (const EnteLetto& e : DiTipo(Enti(*c.doc), ENTE_TESTODWG)) {
        const CTestoDWG* t = static_cast<const CTestoDWG*>(e.ente);
        if (t->testoSemplice == "nelblocco") nelBlocco.push_back(t);
        else formattati[t->testoSemplice.GetString()] = t;
    }
    EXPECT_TRUE(DiTipo(Enti(*c.doc), ENTE_TESTO).empty());
    // For each alignment ezdxf names, the column (0 left, 1 centre, 2 right) and the row (0 base
    // line, 1 bottom, 2 middle, 3 top). MIDDLE comes out as the centre of the box, ALIGNED and FIT
    // as centred on the base line.
    const std::map<std::string, std::pair<int, int>> allineamenti = {
        {"LEFT", {0, 0}},          {"CENTER", {1, 0}},        {"RIGHT", {2, 0}},         {"BOTTOM_LEFT", {0, 1}},
        {"BOTTOM_CENTER", {1, 1}}, {"BOTTOM_RIGHT", {2, 1}},  {"MIDDLE_LEFT", {0, 2}},   {"MIDDLE_CENTER", {1, 2}},
        {"MIDDLE_RIGHT", {2, 2}},  {"TOP_LEFT", {0, 3}},      {"TOP_CENTER", {1, 3}},    {"TOP_RIGHT", {2, 3}},
        {"MIDDLE", {1, 2}},        {"ALIGNED", {1, 0}},       {"FIT", {1, 0}}};
    std::istringstream righe(uscita);
    std::string tipo;
    int visti = 0;
    while (righe >> tipo) {
        std::string nome;
        double x, y;
        if (tipo == "T") {
            std::string a;
            double h, x1, y1, x2, y2;
            righe >> nome >> a >> h >> x1 >> y1 >> x2 >> y2;
            // These two are checked apart because they test what the general branch does not look
            // at, the angle and the stretch. They stand on their insert point, p1, with the plain
            // left alignment.
            if (nome == "girato" || nome == "largo") {
                ASSERT_TRUE(formattati.count(nome)) << nome;
                const CTestoDWG* t = formattati[nome];
                EXPECT_EQ(a, "LEFT");
                // 7 is the left column of the bottom row, which for these texts is the base line.
                EXPECT_EQ(t->allineamento, 7);
                EXPECT_TRUE(Vicino(t->InserimentoX(), x1) && Vicino(t->InserimentoY(), y1)) << nome;
                EXPECT_TRUE(Vicino(t->altezzaTesto, h)) << nome;
                EXPECT_TRUE(Vicino(t->AngoloGradi(), nome == "girato" ? 30 : 0)) << t->AngoloGradi();
                // The file's width factor arrives as the horizontal scale: 0.5 for largo, 1 for
                // the text that has none.
                EXPECT_TRUE(Vicino(t->scalaOrizzontale, nome == "girato" ? 1 : 0.5)) << nome;
                ++visti;
                continue;
            }
            // Asked before the lookup, as operator[] would add a missing name with a null pointer
            // that the next lines then follow.
            ASSERT_TRUE(formattati.count(nome)) << nome;
            ASSERT_TRUE(allineamenti.count(a)) << a;
            const CTestoDWG* t = formattati[nome];
            // The position is numbered 1 to 9 from the top left, row by row. TOP_RIGHT is (2, 3):
            // 0 * 3 + 2 + 1 = 3. MIDDLE is (1, 2): 3 + 1 + 1 = 5. LEFT is (0, 0): 6 + 0 + 1 = 7,
            // and BOTTOM_LEFT gives 7 as well, since both use the last row.
            const auto [o, v] = allineamenti.at(a);
            // Columns left, centre, right; rows top, middle, bottom of the box, whose bottom is
            // the base line; "bottom" puts the point a tenth of the height below it.
            EXPECT_EQ(t->allineamento, (v == 3 ? 0 : v == 2 ? 1 : 2) * 3 + o + 1) << nome << " " << a;
            // For a bottom alignment the base line is a tenth of the height above the file's
            // point: with height 2 and the point at y = 4 the text stands at 4.2. The other
            // alignments keep the point as it is.
            double ax = x2, ay = y2 + (v == 1 ? h / 10 : 0);
            // Texts stretched between two points are held by the middle of the two: allineato,
            // from (0, 50) to (30, 50), stands at (15, 50).
            if (a == "ALIGNED" || a == "FIT") ax = (x1 + x2) / 2, ay = (y1 + y2) / 2;
            x = t->InserimentoX(), y = t->InserimentoY();
            EXPECT_TRUE(Vicino(x, ax) && Vicino(y, ay)) << nome << " " << a << ": " << x << "," << y;
            // An aligned text is sized to fill the distance between its points, 30 here, so its
            // width is compared and not the height in the file. A fitted text keeps its height and
            // goes with the others.
            if (a == "ALIGNED") {
                EXPECT_TRUE(Vicino(t->larghezza, std::hypot(x2 - x1, y2 - y1))) << t->larghezza;
            } else {
                EXPECT_TRUE(Vicino(t->altezzaTesto, h)) << nome;
            }
        } else {
            int attacco;
            double h;
            righe >> nome >> attacco >> h >> x >> y;
            ASSERT_TRUE(formattati.count(nome)) << nome;
            const CTestoDWG* t = formattati[nome];
            // The attachment point of an MTEXT uses the same numbering from 1 to 9, so it is
            // expected unchanged.
            EXPECT_EQ(t->allineamento, attacco) << nome;
            EXPECT_TRUE(Vicino(t->InserimentoX(), x) && Vicino(t->InserimentoY(), y)) << nome;
            EXPECT_TRUE(Vicino(t->altezzaTesto, h)) << nome;
            EXPECT_TRUE(Vicino(t->AngoloGradi(), 0)) << nome;
        }
        ++visti;
    }
    // 13 aligned texts, 4 single ones and 9 multi-line texts. The count also catches a line that
    // could not be parsed, which would end the loop early. The inserts are not printed by the
    // script and are checked below.
    EXPECT_EQ(visti, 26) << uscita;
    // In the insert turned by 90° the text stands at its turned place; twice as large in the other.
    ASSERT_EQ(nelBlocco.size(), 2u);
    // Puts the level text first and the upright one second, whichever way they were read.
    if (nelBlocco[0]->AngoloGradi() > 45) std::swap(nelBlocco[0], nelBlocco[1]);
    const CTestoDWG* doppio = nelBlocco[0];
    // The block's text is at (1, 0) with height 1. Doubled and moved by (0, 300) it stands at (2,
    // 300) with height 2.
    EXPECT_TRUE(Vicino(doppio->InserimentoX(), 2) && Vicino(doppio->InserimentoY(), 300) && Vicino(doppio->altezzaTesto, 2))
        << doppio->InserimentoX() << "," << doppio->InserimentoY();
    const CTestoDWG* girato = nelBlocco[1];
    // The point (1, 0) turned by 90° is (0, 1), and with the insert at (0, 200) it becomes (0,
    // 201). The height stays 1, as this insert has no scale.
    EXPECT_TRUE(Vicino(girato->InserimentoX(), 0) && Vicino(girato->InserimentoY(), 201)) << girato->InserimentoX();
    EXPECT_TRUE(Vicino(girato->AngoloGradi(), 90) && Vicino(girato->altezzaTesto, 1) && girato->allineamento == 7);
    // Nothing of the texts is left behind.
    EXPECT_EQ(c.doc->nota.Find("TEXT"), -1) << c.doc->nota.GetString();
}

// Line types as ezdxf defines them, on entities, by layer and by block: the program's style each
// pattern maps to; a pattern no style fits is drawn solid and named in the note.
TEST(Ezdxf, TipiDiLineaComeStiliDelProgramma)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-tipi.dxf");
    // Line type, the program's style; each on the line at y = its row.
    const std::pair<const char*, int> tipi[] = {
        {"Continuous", 0}, {"DASHED", 1}, {"DASHEDX2", 1}, {"HIDDEN", 1},  {"DOT", 2},    {"DOT2", 2},
        {"DASHDOT", 3},    {"CENTER", 3}, {"CENTERX2", 3}, {"DIVIDE", 4}, {"PHANTOM", 4}, {"STRANO", 3},
        {"DOPPIO", 0}};
    // Builds the inside of a Python list in the order of the table, so that row i of the drawing
    // is entry i here; the comma after the last name does no harm in Python.
    std::string righe;
    for (const auto& [nome, stile] : tipi) righe += std::string("'") + nome + "', ";
    std::string uscita;
    // STRANO and DOPPIO are names of this test, so their style can come from the pattern alone.
    // After the total length, a positive number is a dash, a negative one a gap and 0 a dot:
    // STRANO is dash and dot, style 3, while DOPPIO has two dashes and a dot with uneven gaps.
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               std::string("d = ezdxf.new('R2000', setup=True)\n"
                                           "d.header['$INSUNITS'] = 4\n"
                                           "d.linetypes.new('STRANO', dxfattribs={'description': 'x',"
                                           " 'pattern': [2.0, 1.0, -0.5, 0.0, -0.5]})\n"
                                           "d.linetypes.new('DOPPIO', dxfattribs={'description': 'x',"
                                           " 'pattern': [4.0, 1.0, -0.5, 1.0, -0.5, 0.0, -1.0]})\n"
                                           "d.layers.add('Tratti', linetype='DASHED')\n"
                                           "m = d.modelspace()\n"
                                           "for i, t in enumerate([") +
                                   righe +
                                   "]):\n"
                                   "    m.add_line((0, i), (10, i), dxfattribs={'linetype': t})\n"
                                   "m.add_line((0, 100), (10, 100), dxfattribs={'layer': 'Tratti'})\n"
                                   "b = d.blocks.new('B')\n"
                                   "b.add_line((0, 0), (10, 0), dxfattribs={'linetype': 'BYBLOCK'})\n"
                                   "b.add_line((0, 1), (10, 1))\n"
                                   "m.add_blockref('B', (0, 200), dxfattribs={'linetype': 'DOT', 'layer': 'Tratti'})\n",
                               uscita))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    // Each line is level and has a y of its own, so the rounded y is enough to tell which one it
    // is.
    std::map<int, int> stili;   // by row
    for (const EnteLetto& e : DiTipo(Enti(*c.doc), ENTE_SEGMENTO))
        stili[static_cast<int>(std::lround(e.ente->geometria.y1))] = e.ente->stile;
    for (std::size_t i = 0; i < std::size(tipi); ++i) EXPECT_EQ(stili[static_cast<int>(i)], tipi[i].second) << tipi[i].first;
    // By layer; in the block by block from the insert, by layer from the insert's layer.
    const std::pair<int, int> perLivelloEBlocco[] = {{100, 1}, {200, 2}, {201, 1}};
    // Row 100 takes DASHED from its layer. Row 200 is by block and takes the insert's DOT,
    // although the insert's layer says DASHED. Row 201 names nothing and lies on layer 0 in the
    // block, so it follows the insert's layer to DASHED.
    for (const auto& [riga, stile] : perLivelloEBlocco) EXPECT_EQ(stili[riga], stile) << riga;
    EXPECT_EQ(LivelloDiNome(*c.doc, "Tratti")->stile, 1);
    // The note names the line type and how many entities were drawn solid for it, one here.
    EXPECT_NE(c.doc->nota.Find("LTYPE DOPPIO (solid): 1"), -1) << c.doc->nota.GetString();
}

// Blocks go out as BLOCK and INSERT: ezdxf audits the file, finds one definition per block with
// the names made safe and unique, and exploding the inserts gives the members where they stand.
TEST(Ezdxf, BlocchiEsportatiComeBlockEInsert)
{
    RICHIEDE_EZDXF();
    RegistraBlocchi();
    const CString nativo = PercorsoTest("blocchi-insert.qdx");
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        // A block takes its members in drawing coordinates and not relative to its insertion
        // point: the line from (1, 1) to (5, 2) is expected at just these places after the export.
        auto* flangia = new CBlocco("flangia", 1, 1);
        flangia->AggiungiEnte(new CSegmento(1, 1, 0, 5, 2, 0));
        flangia->AggiungiEnte(new CCerchio(3, 3, 0, 1));
        flangia->AggiungiEnte(new CArco(4, 4, 0, 2, 0.5, 2));
        // Run clockwise (a negative radius, kept in a block's record): the same points.
        flangia->AggiungiEnte(new CArco(8, 4, 0, -1.5, 0.5, 2));
        // A block within the block, its name holding an asterisk, which is expected as an
        // underscore in the DXF.
        auto* foro = new CBlocco("fo*ro", 18, 4);
        foro->AggiungiEnte(new CCerchio(20, 5, 0, 2));
        flangia->AggiungiEnte(foro);
        // Called when the block has all its members, the nested one included, and before the
        // document gets it.
        flangia->Ricalcola();
        doc.AggiungiEnteAlLivello(flangia, 3);
        // A different block with the same name. Sharing one definition would draw the first
        // block's members in its place, so a second name, flangia_2, is expected.
        auto* altra = new CBlocco("flangia", 100, 0);
        altra->AggiungiEnte(new CSegmento(100, 0, 0, 110, 10, 0));
        altra->Ricalcola();
        doc.AggiungiEnteAlLivello(altra, 3);
        doc.AggiungiEnteAlLivello(new CSegmento(-5, -5, 0, -1, -1, 0), 3);
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    for (int versione : {5, 8}) {
        SCOPED_TRACE(versione);
        const char* nome = versione == 5 ? "blocchi12.dxf" : "blocchi2000.dxf";
        std::string uscita;
        // The function foglie goes down through inserts within inserts and gives back what is
        // drawn in the end, in drawing coordinates. Names starting with an asterisk are left out
        // of the list of blocks, as those are the file's own model and paper spaces.
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, nome, versione,
                                     "print('blocchi', ' '.join(sorted(b.name for b in d.blocks"
                                     " if not b.name.startswith('*'))))\n"
                                     "def foglie(e):\n"
                                     "    if e.dxftype() == 'INSERT':\n"
                                     "        for v in e.virtual_entities(): yield from foglie(v)\n"
                                     "    else: yield e\n"
                                     "for e in d.modelspace():\n"
                                     "    if e.dxftype() == 'INSERT': print('inserto', e.dxf.name, e.dxf.insert.x, e.dxf.insert.y)\n"
                                     "    for f in foglie(e):\n"
                                     "        t = f.dxftype()\n"
                                     "        if t == 'LINE': print('S', f.dxf.start.x, f.dxf.start.y, f.dxf.end.x, f.dxf.end.y)\n"
                                     "        elif t == 'CIRCLE': print('C', f.dxf.center.x, f.dxf.center.y, f.dxf.radius)\n"
                                     "        elif t == 'ARC': print('A', f.dxf.center.x, f.dxf.center.y, f.dxf.radius,"
                                     " f.dxf.start_angle, f.dxf.end_angle)\n"
                                     "        else: print('?', t)\n",
                                 uscita))
            << uscita;
        std::istringstream righe(uscita);
        std::string riga;
        std::vector<std::string> inserti;
        std::vector<std::vector<double>> foglie;
        while (std::getline(righe, riga)) {
            std::istringstream r(riga);
            std::string chiave;
            r >> chiave;
            if (chiave == "blocchi") {
                EXPECT_EQ(riga, "blocchi flangia flangia_2 fo_ro");
            } else if (chiave == "inserto") {
                inserti.push_back(riga);
            } else {
                ASSERT_NE(chiave, "?") << riga;
                // The letter of the kind becomes the first number of the record, so that one
                // comparison covers kind and geometry, and a line cannot pass for an arc with the
                // same number of values.
                std::vector<double> v{static_cast<double>(chiave[0])};
                for (double x; r >> x;) v.push_back(x);
                foglie.push_back(v);
            }
        }
        // Two inserts and not three in the modelspace: the nested block is inserted from within
        // flangia.
        EXPECT_EQ(inserti, (std::vector<std::string>{"inserto flangia 1.0 1.0", "inserto flangia_2 100.0 0.0"}));
        // In the order the entities were added, with the nested circle after its block's own
        // members. Angles are given to the arcs in radians and come back in degrees: 0.5 is about
        // 28.65 and 2 about 114.59. The arc made with radius -1.5 is expected with 1.5 and the
        // same two angles.
        const std::vector<std::vector<double>> attese = {
            {'S', 1, 1, 5, 2},    {'C', 3, 3, 1}, {'A', 4, 4, 2, 0.5 * 180 / M_PI, 2 * 180 / M_PI},
            {'A', 8, 4, 1.5, 0.5 * 180 / M_PI, 2 * 180 / M_PI}, {'C', 20, 5, 2},
            {'S', 100, 0, 110, 10}, {'S', -5, -5, -1, -1}};
        ASSERT_EQ(foglie.size(), attese.size()) << uscita;
        for (std::size_t i = 0; i < attese.size(); ++i) {
            ASSERT_EQ(foglie[i].size(), attese[i].size()) << i;
            for (std::size_t k = 0; k < attese[i].size(); ++k) EXPECT_TRUE(Vicino(foglie[i][k], attese[i][k])) << i << " " << k;
        }
        // Read back, the blocks are blocks again with their members in place.
        Conversione c = ConvertiDxf(PercorsoTest(nome));
        ASSERT_EQ(c.codice, PATHMORPH_OK);
        // With false the blocks are given as entities, the two at the top; without it the next
        // line gets the seven entities within them and beside them.
        EXPECT_EQ(DiTipo(Enti(*c.doc, false), ENTE_BLOCCO).size(), 2u);
        EXPECT_EQ(Enti(*c.doc).size(), attese.size());
    }
}

// Nine references to one definition (turned, scaled, mirrored) go out as one BLOCK and nine
// INSERTs with their points, angles and scales: what ezdxf draws of each (a mirrored circle
// lies in a flipped plane, its centre taken back to the world) is what the program draws of the
// reference.
TEST(Ezdxf, RiferimentiComeInsertDiUnSoloBlocco)
{
    RICHIEDE_EZDXF();
    RegistraBlocchi();
    const CString nativo = PercorsoTest("riferimenti.qdx");
    struct Posto
    {
        double x, y, gradi, sx, sy;
    };
    std::vector<Posto> posti;
    // Scales alike on both axes (a circle stays a circle), two mirrored.
    for (int i = 0; i < 9; ++i) {
        // The size goes by column, 1, 1.25 and 1.5, the place on a grid 20 apart and the angle in
        // steps of 40 degrees. Number 4 stands at (20, 20) turned by 160 with scales -1.25 and
        // 1.25; number 7 at (20, 40) turned by 280 with 1.25 and -1.25.
        const double k = 1.0 + 0.25 * (i % 3);
        posti.push_back({20.0 * (i % 3), 20.0 * (i / 3), 40.0 * i, i == 4 ? -k : k, i == 7 ? -k : k});
    }
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_NE(doc.TrovaLivello(LIVELLO_BLOCCHI), nullptr);
        auto* definizione = new CBlocco("flangia", 1, 1);
        definizione->AggiungiEnte(new CSegmento(1, 1, 0, 5, 2, 0));
        definizione->AggiungiEnte(new CCerchio(3, 3, 0, 1));
        definizione->Ricalcola();
        // The definition goes on the layer for blocks, apart from the references on layer 3. It is
        // not among the drawn blocks counted below.
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(definizione, LIVELLO_BLOCCHI));
        for (const Posto& p : posti) {
            // A reference starts as a copy of the definition with its members, then gets the name
            // that ties it to the definition, the kind and the flag to be written as a reference,
            // and last its own place, angle and scales.
            auto* r = static_cast<CBlocco*>(definizione->Clona());
            r->codice = "flangia";
            r->tipoBlocco = BLOCCO_RIFERIMENTO;
            r->scriviComeRiferimento = true;
            r->ImpostaInserimento(p.x, p.y);
            r->ImpostaAngolo(p.gradi * M_PI / 180);
            r->ImpostaScala(p.sx, p.sy);
            ASSERT_TRUE(doc.AggiungiEnteAlLivello(r, 3));
        }
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    // The program's own drawing of the references, read back.
    std::vector<std::vector<double>> attese;
    {
        // The expected geometry is taken from the native file read back and not worked out here,
        // so the test compares the program's placing of the members with ezdxf's placing of the
        // same inserts. The numbers are copied, as the document ends with this scope.
        std::unique_ptr<CVantrelDoc> doc = LeggiNativo(nativo);
        for (const EnteLetto& b : DiTipo(Enti(*doc, false), ENTE_BLOCCO)) {
            CArrayEnti* membri = b.ente->SottoEnti();
            for (INT_PTR i = 0; i < membri->GetSize(); ++i) {
                const GeometriaEnte& g = membri->GetAt(i)->geometria;
                if (membri->GetAt(i)->Tipo() == ENTE_SEGMENTO) attese.push_back({'S', g.x1, g.y1, g.x2, g.y2});
                else if (membri->GetAt(i)->Tipo() == ENTE_CERCHIO) attese.push_back({'C', g.xc, g.yc, std::fabs(g.raggio)});
            }
        }
    }
    // Nine references with a line and a circle each.
    ASSERT_EQ(attese.size(), 18u);
    for (int versione : {5, 8}) {
        SCOPED_TRACE(versione);
        std::string uscita;
        // A circle mirrored by its insert gets a flipped extrusion, and its centre is then given
        // in that plane's own coordinates. to_wcs brings it back to the drawing's; for the circles
        // not mirrored it changes nothing. Lines carry drawing coordinates already.
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, versione == 5 ? "riferimenti12.dxf" : "riferimenti2000.dxf", versione,
                                          "print('blocchi', ' '.join(sorted(b.name for b in d.blocks"
                                          " if not b.name.startswith('*'))))\n"
                                          "for e in d.modelspace():\n"
                                          "    if e.dxftype() != 'INSERT': continue\n"
                                          "    print('I', e.dxf.name, e.dxf.insert.x, e.dxf.insert.y, e.dxf.rotation,"
                                          " e.dxf.xscale, e.dxf.yscale)\n"
                                          "    for f in e.virtual_entities():\n"
                                          "        if f.dxftype() == 'LINE': print('S', f.dxf.start.x, f.dxf.start.y, f.dxf.end.x, f.dxf.end.y)\n"
                                          "        elif f.dxftype() == 'CIRCLE':\n"
                                          "            c = f.ocs().to_wcs(f.dxf.center)\n"
                                          "            print('C', c.x, c.y, f.dxf.radius)\n"
                                          "        else: print('?', f.dxftype())\n",
                                          uscita))
            << uscita;
        std::istringstream righe(uscita);
        std::string riga;
        std::vector<std::vector<double>> inserti, foglie;
        while (std::getline(righe, riga)) {
            std::istringstream r(riga);
            std::string chiave;
            r >> chiave;
            ASSERT_NE(chiave, "?") << riga;
            if (chiave == "blocchi") {
                EXPECT_EQ(riga, "blocchi flangia");
                continue;
            }
            std::string nome;
            // The name is no number and has to be taken off first, or the loop that gathers the
            // values would stop at it at once.
            if (chiave == "I") {
                r >> nome;
                EXPECT_EQ(nome, "flangia");
            }
            std::vector<double> v{static_cast<double>(chiave[0])};
            for (double x; r >> x;) v.push_back(x);
            (chiave == "I" ? inserti : foglie).push_back(v);
        }
        ASSERT_EQ(inserti.size(), posti.size()) << uscita;
        for (std::size_t i = 0; i < posti.size(); ++i) {
            const Posto& p = posti[i];
            // The letter, the point, the angle and the two scales. Asserted here because the next
            // check uses the positions 1 to 5.
            ASSERT_EQ(inserti[i].size(), 6u);
            EXPECT_TRUE(Vicino(inserti[i][1], p.x) && Vicino(inserti[i][2], p.y) && AngoloVicino(inserti[i][3] * M_PI / 180, p.gradi * M_PI / 180) &&
                        Vicino(inserti[i][4], p.sx) && Vicino(inserti[i][5], p.sy))
                << i;
        }
        // The same lines and circles, in any order, segments either way round.
        ASSERT_EQ(foglie.size(), attese.size()) << uscita;
        // Order does not count: an expected record needs some leaf that matches it, and the two
        // lists have been found equally long above.
        for (const std::vector<double>& a : attese) {
            bool trovata = false;
            for (const std::vector<double>& f : foglie) {
                if (f.size() != a.size() || f[0] != a[0]) continue;
                // A segment may also match with its ends exchanged, so rovescio starts true for
                // 'S' alone. The line from (1, 1) to (5, 2) is the same as the one from (5, 2) to
                // (1, 1); a circle has to match as it is.
                bool uguale = true, rovescio = a[0] == 'S';
                for (std::size_t k = 1; k < a.size(); ++k) uguale = uguale && Vicino(f[k], a[k], 1e-7);
                if (rovescio)
                    rovescio = Vicino(f[1], a[3], 1e-7) && Vicino(f[2], a[4], 1e-7) && Vicino(f[3], a[1], 1e-7) && Vicino(f[4], a[2], 1e-7);
                trovata = trovata || uguale || rovescio;
            }
            EXPECT_TRUE(trovata) << static_cast<char>(a[0]) << " " << a[1] << "," << a[2];
        }
    }
}

// The program's line styles go out as line types, by layer where the layer has the style: ezdxf
// sees the type each line is drawn with, and reading our file back gives the styles again.
TEST(Ezdxf, StiliEsportatiComeTipiDiLinea)
{
    RICHIEDE_EZDXF();
    RegistraBlocchi();
    const CString nativo = PercorsoTest("stili.qdx");
    // Style of the line at y = row, the line type ezdxf must see, the style read back.
    struct Riga
    {
        int stile;
        const char* tipo;
        int ritorno;
    };
    // The index in this table is the y of the line. Style 10 has no line type to itself: it goes
    // out as DOT and therefore returns as 2, which is why the style read back has a column of its
    // own.
    const Riga righe[] = {{0, "CONTINUOUS", 0}, {1, "DASHED", 1}, {2, "DOT", 2},
                          {3, "DASHDOT", 3},    {4, "DIVIDE", 4}, {10, "DOT", 2}};
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        // Two layers, one with style 1 and one with style 0, carry the same rows. So each of these
        // two styles is written once on a layer that has it and once on a layer that differs.
        auto* tratti = new CLivello(40, "Tratti", RGB(255, 0, 0), 1, 1, LIVELLO_STANDARD);
        auto* pieno = new CLivello(41, "Pieno", RGB(0, 0, 255), 1, 0, LIVELLO_STANDARD);
        doc.livelli.Add(tratti);
        doc.livelli.Add(pieno);
        for (int i = 0; i < static_cast<int>(std::size(righe)); ++i) {
            for (CLivello* l : {tratti, pieno}) {
                // The layers are told apart by x, 0 to 10 for Tratti and 100 to 110 for Pieno,
                // while y stays the row on both.
                auto* s = new CSegmento(l == tratti ? 0 : 100, i, 0, l == tratti ? 10 : 110, i, 0);
                s->stile = righe[i].stile;
                l->Aggiungi(s, true);
            }
        }
        auto* blocco = new CBlocco("b", 0, 50);
        auto* membro = new CSegmento(0, 50, 0, 10, 50, 0);
        // The member's style differs from the style 1 of the layer its block is on, so falling
        // back to the layer would show.
        membro->stile = 3;
        blocco->AggiungiEnte(membro);
        blocco->Ricalcola();
        tratti->Aggiungi(blocco, true);
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    for (int versione : {5, 8}) {
        SCOPED_TRACE(versione);
        const char* nome = versione == 5 ? "stili12.dxf" : "stili2000.dxf";
        std::string uscita;
        // What counts is the type a line is drawn with, so tipo looks up the layer when the entity
        // says BYLAYER. A type written on the line and one left to the layer then give the same
        // answer. Names are raised to capitals before comparing.
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, nome, versione,
                                          "def tipo(e):\n"
                                          "    t = e.dxf.linetype\n"
                                          "    return d.layers.get(e.dxf.layer).dxf.linetype if t.upper() == 'BYLAYER' else t\n"
                                          "for e in d.modelspace().query('LINE'):\n"
                                          "    print('L', int(e.dxf.start.x), int(e.dxf.start.y), tipo(e).upper())\n"
                                          "for e in d.blocks.get('b').query('LINE'): print('B', 0, 50, tipo(e).upper())\n",
                                          uscita))
            << uscita;
        std::istringstream testo(uscita);
        std::string chiave;
        int linee = 0;
        while (testo >> chiave) {
            int x, y;
            std::string tipo;
            testo >> x >> y >> tipo;
            // The line in the block is printed with y = 50, which is no row of the table; its key
            // has to be tested before righe is indexed.
            const char* atteso = chiave == "B" ? "DASHDOT" : righe[y].tipo;
            EXPECT_EQ(tipo, atteso) << chiave << " " << x << " " << y;
            ++linee;
        }
        // Six rows on two layers and the line in the block, 13 in all.
        EXPECT_EQ(linee, 2 * static_cast<int>(std::size(righe)) + 1) << uscita;

        Conversione c = ConvertiDxf(PercorsoTest(nome));
        ASSERT_EQ(c.codice, PATHMORPH_OK);
        EXPECT_EQ(LivelloDiNome(*c.doc, "Tratti")->stile, 1);
        for (const EnteLetto& e : DiTipo(Enti(*c.doc), ENTE_SEGMENTO)) {
            const int y = static_cast<int>(std::lround(e.ente->geometria.y1));
            // The row 50 is the block's member, which keeps style 3; the others follow the last
            // column of the table, on either layer.
            EXPECT_EQ(e.ente->stile, y == 50 ? 3 : righe[y].ritorno) << y;
        }
    }
}

namespace {

// Formatted texts go out as MTEXT with their codes from 2000 on and as one TEXT a line in R12;
// ezdxf audits both and finds each text where it stood; the 2000 file comes back as it went.
TEST(Ezdxf, TestiFormattatiEsportati)
{
    RICHIEDE_EZDXF();
    const CString nativo = PercorsoTest("formattati.qdx");
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        auto* l = new CLivello(40, "Scritte", RGB(0, 0, 255), 1, 0, LIVELLO_STANDARD);
        doc.livelli.Add(l);
        // The program's own codes: \P starts a new line and \C takes a colour value, not an index.
        // 255 is RGB(255, 0, 0), red, and is expected below as \C1 in the MTEXT.
        auto* t = new CTestoDWG("\\fArial;Uno\\P\\C255;Due");
        t->ImpostaInserimento(10, 20);
        t->ImpostaAngoloGradi(30);
        t->altezzaTesto = 2.5;
        t->allineamento = 5;
        t->scalaOrizzontale = 0.75;
        // The fields are set first and the text is worked out again afterwards, before it goes on
        // the layer.
        t->Ricalcola();
        ASSERT_EQ(t->Tipo(), ENTE_TESTODWG);
        l->Aggiungi(t, true);
        auto* piano = new CTestoDWG("\\fArial;piano");
        piano->ImpostaInserimento(-5, 3);
        piano->altezzaTesto = 1;
        piano->Ricalcola();
        l->Aggiungi(piano, true);
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    {
        std::string uscita;
        // The line break of the plain text is printed as a bar, so that one text stays on one line
        // of output. The rotation is rounded to nine places, as it may come from a direction and
        // carry rounding noise.
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, "formattati2000.dxf", 8,
                                          "for e in d.modelspace().query('MTEXT'):\n"
                                          "    print('M', e.plain_text().replace('\\n', '|'), e.dxf.attachment_point, e.dxf.char_height,"
                                          " e.dxf.insert.x, e.dxf.insert.y, round(e.get_rotation(), 9), e.dxf.layer)\n"
                                          "    print('C', e.text)\n",
                                          uscita))
            << uscita;
        EXPECT_NE(uscita.find("M Uno|Due 5 2.5 10.0 20.0 30.0 Scritte\n"), std::string::npos) << uscita;
        // This text sets no alignment, and 1, the top left corner, is what comes out.
        EXPECT_NE(uscita.find("M piano 1 1.0 -5.0 3.0 0.0 Scritte\n"), std::string::npos) << uscita;
        // The colour code by index, the width as a code.
        EXPECT_NE(uscita.find("\\C1;Due"), std::string::npos) << uscita;
        // The width code opens the text, ahead of the font and the letters, so that it holds for
        // all of them.
        EXPECT_NE(uscita.find("C \\W0.75;"), std::string::npos) << uscita;

        Conversione c = ConvertiDxf(PercorsoTest("formattati2000.dxf"));
        ASSERT_EQ(c.codice, PATHMORPH_OK);
        std::map<std::string, const CTestoDWG*> letti;
        for (const EnteLetto& e : DiTipo(Enti(*c.doc), ENTE_TESTODWG))
            letti[static_cast<const CTestoDWG*>(e.ente)->testoSemplice.GetString()] = static_cast<const CTestoDWG*>(e.ente);
        ASSERT_EQ(letti.size(), 2u);
        ASSERT_TRUE(letti.count("UnoDue"));
        // Found by its plain text, in which the two lines follow each other without a break.
        const CTestoDWG* t = letti["UnoDue"];
        EXPECT_TRUE(Vicino(t->InserimentoX(), 10) && Vicino(t->InserimentoY(), 20) && Vicino(t->AngoloGradi(), 30));
        EXPECT_EQ(t->allineamento, 5);
        EXPECT_TRUE(Vicino(t->altezzaTesto, 2.5));
        ASSERT_EQ(t->caratteri.size(), 6u);
        EXPECT_EQ(t->caratteri[3].riga, 1);
        EXPECT_EQ(t->caratteri[3].colore, RGB(255, 0, 0));
        // The stretch went out as a width code and comes back on the characters, not as the
        // horizontal scale it was set with.
        EXPECT_DOUBLE_EQ(t->caratteri[0].fattoreLarghezza, 0.75);
        ASSERT_TRUE(letti.count("piano"));
        EXPECT_EQ(letti["piano"]->allineamento, 1);
    }
    {
        std::string uscita;
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, "formattati12.dxf", 5,
                                          "for e in d.modelspace().query('TEXT'):\n"
                                          "    print(e.dxf.text, e.dxf.insert.x, e.dxf.insert.y, e.dxf.height, e.dxf.rotation, e.dxf.width)\n",
                                          uscita))
            << uscita;
        // The three texts are single words, so plain extraction keeps the name and the five
        // numbers together: place, height, angle and width.
        std::istringstream righe(uscita);
        std::map<std::string, std::array<double, 5>> testi;
        std::string nome;
        std::array<double, 5> v{};
        while (righe >> nome >> v[0] >> v[1] >> v[2] >> v[3] >> v[4]) testi[nome] = v;
        ASSERT_EQ(testi.size(), 3u) << uscita;
        for (const char* riga : {"Uno", "Due"}) {
            ASSERT_TRUE(testi.count(riga)) << uscita;
            EXPECT_TRUE(Vicino(testi[riga][2], 2.5) && Vicino(testi[riga][3], 30) && Vicino(testi[riga][4], 0.75)) << riga;
        }
        // The second line's base line one line spacing below the first's, across the turned text.
        const double dx = testi["Due"][0] - testi["Uno"][0], dy = testi["Due"][1] - testi["Uno"][1];
        // The text is turned by 30 degrees, so its downward direction is (sin 30°, -cos 30°), and
        // this is the step between the lines measured along it. It must be 1.6 times the height,
        // 2.5 * 1.6 = 4. The step along the text is left out, as centred lines of different width
        // start at different places.
        EXPECT_NEAR(dx * std::sin(M_PI / 6) - dy * std::cos(M_PI / 6), 2.5 * 1.6, 1e-9) << dx << "," << dy;
        // A level text with its top-left corner on the point: its base line one height lower.
        EXPECT_TRUE(Vicino(testi["piano"][1], 2) && Vicino(testi["piano"][2], 1) && Vicino(testi["piano"][3], 0)) << uscita;
    }
}

// Engraved lettering with the accents and the degree sign of Windows-1252 reaches ezdxf as the
// same letters, in R12 (TEXT, the file's code page) and in 2000 (MTEXT).
TEST(Ezdxf, TestiConAccentiLettiDaEzdxf)
{
    RICHIEDE_EZDXF();
    const CString nativo = PercorsoTest("accenti.qdx");
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        auto* l = new CLivello(40, "Scritte", RGB(0, 0, 255), 1, 0, LIVELLO_STANDARD);
        doc.livelli.Add(l);
        // The letters are bytes of Windows-1252. A hexadecimal escape runs on over any hex digit
        // after it, so an accent followed by a digit or a letter from a to f would need the
        // literal split there.
        auto* t = new CTestoDWG("\\fArial;Citt\xE0 \xE8\xEC\xF2\xF9 45\xB0");
        t->ImpostaInserimento(10, 20);
        t->altezzaTesto = 2.5;
        t->Ricalcola();
        ASSERT_EQ(t->Tipo(), ENTE_TESTODWG);
        l->Aggiungi(t, true);
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    for (int versione : {5, 8}) {
        std::string uscita;
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, versione == 5 ? "accenti12.dxf" : "accenti2000.dxf", versione,
                                          "for e in d.modelspace().query('TEXT MTEXT'):\n"
                                          "    print(ascii(e.plain_text() if e.dxftype() == 'MTEXT' else e.dxf.text))\n",
                                          uscita))
            << uscita;
        // ascii() prints the letters as escapes, which keeps the comparison free of the encoding
        // Python uses for its output. The whole output is compared, so the text must come as one
        // entity in both versions.
        EXPECT_EQ(uscita, "'Citt\\xe0 \\xe8\\xec\\xf2\\xf9 45\\xb0'\n") << versione;
    }
}

} // namespace

namespace {

// Ellipses ezdxf writes (whole, arcs, major axis turned or upright, arcs over the parameter's
// zero) come in as the program's ellipses, go out as ELLIPSE, and ezdxf finds each as it wrote it;
// in R12 they are pieces on the ellipse.
TEST(Ezdxf, EllissiAndataERitorno)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-ellissi.dxf");
    // Centre, major axis, ratio, start and end parameters.
    const double casi[][7] = {{0, 0, 10, 0, 0.5, 0, 2 * M_PI},       {5, 6, 3, 4, 0.25, 0.5, 5},
                              {-7, 2, 0, 8, 0.75, 1, 2},             {20, -3, -6, -2, 0.1, 5.5, 7.0},
                              {1, 1, 2.5, 2.5, 1, 0.25, 3}};
    std::string script = "d = ezdxf.new('R2000', units=4)\nm = d.modelspace()\n";
    for (const auto& c : casi) {
        char riga[256];
        // Seventeen digits are enough to write a double and read the same one back, so the file
        // holds the very numbers of the table.
        std::snprintf(riga, sizeof riga, "m.add_ellipse((%.17g, %.17g), major_axis=(%.17g, %.17g), ratio=%.17g, start_param=%.17g, end_param=%.17g)\n",
                      c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
        script += riga;
    }
    std::string uscita;
    ASSERT_TRUE(ScrittoDaEzdxf(dxf, script, uscita)) << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    for (int versione : {8, 5}) {
        SCOPED_TRACE(versione);
        const char* nome = versione == 8 ? "ellissi2000.dxf" : "ellissi12.dxf";
        // Starts from the native file that ConvertiDxf left beside the DXF, so the path covers
        // both directions: ellipse to native and native to DXF.
        ASSERT_TRUE(EsportatoLettoDaEzdxf(dxf + ".qdx", nome, versione,
                                          "for e in d.modelspace().query('ELLIPSE'):\n"
                                          "    print('E', e.dxf.center.x, e.dxf.center.y, e.dxf.major_axis.x, e.dxf.major_axis.y,"
                                          " e.dxf.ratio, e.dxf.start_param, e.dxf.end_param)\n"
                                          "for e in d.modelspace().query('LINE'):\n"
                                          "    print('L', e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)\n",
                                          uscita))
            << uscita;
        std::istringstream righe(uscita);
        std::string tipo;
        std::vector<std::array<double, 7>> ellissi;
        int linee = 0;
        while (righe >> tipo) {
            if (tipo == "E") {
                std::array<double, 7> v{};
                for (double& x : v) righe >> x;
                ellissi.push_back(v);
            } else {
                double x1, y1, x2, y2;
                righe >> x1 >> y1 >> x2 >> y2;
                // Each piece's ends on one of the ellipses, its middle within the reading's
                // tolerance of it (measured to the point of the same parameter, never nearer).
                bool sopra = false;
                // A piece does not say which ellipse it belongs to, so all are tried, and those
                // that hold both its ends are measured.
                for (const auto& e : casi) {
                    // a is half the major axis and (ux, uy) its direction. In these axes u runs
                    // along the major axis and w along the minor one, so a turned ellipse is
                    // tested with the equation of a level one: u²/a² + w²/(ratio·a)² = 1.
                    const double a = std::hypot(e[2], e[3]), ux = e[2] / a, uy = e[3] / a;
                    auto su = [&](double x, double y) {
                        const double u = (x - e[0]) * ux + (y - e[1]) * uy, w = -(x - e[0]) * uy + (y - e[1]) * ux;
                        return std::fabs(u * u / (a * a) + w * w / (a * a * e[4] * e[4]) - 1) < 1e-9;
                    };
                    if (!su(x1, y1) || !su(x2, y2)) continue;
                    sopra = true;
                    const double mx = (x1 + x2) / 2 - e[0], my = (y1 + y2) / 2 - e[1];
                    const double u = mx * ux + my * uy, w = -mx * uy + my * ux;
                    // The parameter of the ellipse and not the angle seen from the centre: each
                    // coordinate is divided by its own half axis first. The distance to the point
                    // with that parameter is at least the true distance, so passing the check is
                    // enough.
                    const double t = std::atan2(w / (a * e[4]), u / a);
                    EXPECT_LE(std::hypot(u - a * std::cos(t), w - a * e[4] * std::sin(t)), 0.01) << x1 << "," << y1;
                }
                EXPECT_TRUE(sopra) << x1 << "," << y1;
                ++linee;
            }
        }
        if (versione == 5) {
            EXPECT_TRUE(ellissi.empty());
            // Five ellipses and arcs with more than eight pieces each on average; fewer would mean
            // one was lost or drawn too coarsely.
            EXPECT_GT(linee, 5 * 8);
            continue;
        }
        ASSERT_EQ(ellissi.size(), std::size(casi)) << uscita;
        EXPECT_EQ(linee, 0);
        for (std::size_t i = 0; i < ellissi.size(); ++i) {
            const auto& e = ellissi[i];
            const auto& a = casi[i];
            // The same ellipse, its major axis either way round; the same arc of it.
            const bool girato = Vicino(e[2], -a[2]) && Vicino(e[3], -a[3]);
            EXPECT_TRUE(Vicino(e[0], a[0]) && Vicino(e[1], a[1]) && Vicino(e[4], a[4])) << i;
            // The same ellipse can be described with its major axis reversed. With a ratio of 1 it
            // is a circle, any diameter is a major axis, and the direction is not compared.
            EXPECT_TRUE((Vicino(e[2], a[2]) && Vicino(e[3], a[3])) || girato || a[4] == 1) << i << ": " << e[2] << "," << e[3];
            // With the axis reversed the parameters are counted from the opposite end, half a turn
            // away. For the fourth case, a start of 5.5 may come back as about 2.358, and adding
            // pi gives 5.5 again.
            const double sposta = girato ? M_PI : 0;
            const bool intera = a[6] - a[5] >= 2 * M_PI - 1e-12;
            if (intera) {
                // A whole ellipse may start anywhere, so it is enough that end and start differ by
                // whole turns; the 4 pi keep the value given to fmod above zero.
                EXPECT_NEAR(std::fmod(e[6] - e[5] + 4 * M_PI, 2 * M_PI), 0, 1e-9) << i;
            } else if (a[4] != 1) {
                EXPECT_TRUE(AngoloVicino(e[5] + sposta, a[5]) && AngoloVicino(e[6] + sposta, a[6])) << i << ": " << e[5] << " " << e[6];
            }
        }
    }
}

} // namespace

namespace {

// Hatches ezdxf writes (a solid one with a hole of lines and arcs, a line pattern turned by 30
// degrees at scale 2) come in as the program's hatches and go out again as
// HATCH entities that ezdxf audits and reads with the same fill, angle, scale and loops.
TEST(Ezdxf, CampitureAndataERitorno)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-campiture.dxf");
    std::string uscita;
    // The first hatch is a solid rectangle with a hole, two lines joined by two half circles of
    // radius 5. The hole is given as edges and not as a polyline, so its arcs have to be read as
    // arcs and chained with the lines.
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               "d = ezdxf.new('R2000')\n"
                               "d.header['$INSUNITS'] = 4\n"
                               "m = d.modelspace()\n"
                               "h = m.add_hatch(color=1)\n"
                               "h.paths.add_polyline_path([(0, 0), (40, 0), (40, 30), (0, 30)], is_closed=True)\n"
                               "p = h.paths.add_edge_path()\n"
                               "p.add_line((10, 10), (30, 10))\n"
                               "p.add_arc((30, 15), 5, -90, 90)\n"
                               "p.add_line((30, 20), (10, 20))\n"
                               "p.add_arc((10, 15), 5, 90, 270)\n"
                               "g = m.add_hatch(color=3)\n"
                               "g.set_pattern_fill('ANSI31', scale=2, angle=30)\n"
                               "g.paths.add_polyline_path([(100, 0), (140, 0), (140, 30), (100, 30)], is_closed=True)\n",
                               uscita))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    auto campiture = DiTipo(Enti(*c.doc), ENTE_CAMPITURA);
    ASSERT_EQ(campiture.size(), 2u);
    auto* piena = static_cast<CCampitura*>(campiture[0].ente);
    auto* righe = static_cast<CCampitura*>(campiture[1].ente);
    EXPECT_EQ(piena->stileCampitura.tipoCampitura, CAMPITURA_PIENA);
    ASSERT_EQ(piena->contorni.GetSize(), 2);
    EXPECT_EQ(righe->stileCampitura.tipoCampitura, CAMPITURA_LINEE);
    // ANSI31 has its lines at 45 degrees, and the hatch turns them by 30 more: 75. Its spacing is
    // 3.175, an eighth of an inch in millimetres, and scale 2 makes it 6.35.
    EXPECT_NEAR(righe->stileCampitura.angolo1, 75, 1e-9);
    EXPECT_NEAR(righe->stileCampitura.distanza1, 6.35, 1e-9);
    // The hole's arcs close it: its outline is one closed chain, 20 + 10 + 20 + 10 wide and high.
    const CQuadrotto foro = piena->contorni[1]->Ingombro;
    // The lines run from x = 10 to 30 and the half circles add their radius of 5 at both ends: 5
    // to 35. In height the hole goes from 10 to 20.
    ExpectIngombro(foro, {5, 35, 10, 20});

    const CString nativo = PercorsoTest("ezdxf-campiture.qdx");
    ASSERT_TRUE(c.doc->ScriviDisegno(nativo, 0, false));
    // The edges of a loop are printed by their kind, which asks for loops written as edges; the
    // outer rectangles were polylines in the first file and are expected as four lines each here.
    ASSERT_TRUE(EsportatoLettoDaEzdxf(
        nativo, "campiture2000.dxf", 8,
        "for e in d.modelspace().query('HATCH'):\n"
        "    print('H %d %s %g %g %d' % (e.dxf.solid_fill, e.dxf.pattern_name, e.dxf.pattern_angle,"
        " e.dxf.pattern_scale, len(e.paths)))\n"
        "    for q in e.paths:\n"
        "        for v in q.edges: print('E', type(v).__name__)\n",
        uscita))
        << uscita;
    std::istringstream letto(uscita);
    std::vector<std::string> campi;
    int archi = 0, linee = 0;
    for (std::string riga; std::getline(letto, riga);) {
        if (riga.rfind("H ", 0) == 0) campi.push_back(riga);
        // The comparison gives 1 or 0, so the sum counts the matching lines.
        archi += riga == "E ArcEdge";
        linee += riga == "E LineEdge";
    }
    ASSERT_EQ(campi.size(), 2u) << uscita;
    EXPECT_EQ(campi[0], "H 1 SOLID 0 1 2") << uscita;
    // The pattern's own 45 degrees have been taken off again: the file says 30 and scale 2, as in
    // the first drawing, and not the 75 and 6.35 the program works with.
    EXPECT_EQ(campi[1], "H 0 ANSI31 30 2 1") << uscita;
    EXPECT_EQ(archi, 2) << uscita;
    // Four sides of the solid hatch, the two lines of its hole and four sides of the patterned
    // one.
    EXPECT_EQ(linee, 4 + 2 + 4) << uscita;

    // And back through our reader: the same hatches.
    Conversione di = ConvertiDxf(PercorsoTest("campiture2000.dxf"));
    ASSERT_EQ(di.codice, PATHMORPH_OK);
    auto ancora = DiTipo(Enti(*di.doc), ENTE_CAMPITURA);
    ASSERT_EQ(ancora.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Both lists point into their documents, so c must still be alive here next to di.
        auto* a = static_cast<CCampitura*>(campiture[static_cast<std::size_t>(i)].ente);
        auto* b = static_cast<CCampitura*>(ancora[static_cast<std::size_t>(i)].ente);
        EXPECT_EQ(a->stileCampitura.tipoCampitura, b->stileCampitura.tipoCampitura);
        EXPECT_NEAR(a->stileCampitura.angolo1, b->stileCampitura.angolo1, 1e-9);
        EXPECT_NEAR(a->stileCampitura.distanza1, b->stileCampitura.distanza1, 1e-9);
        ASSERT_EQ(a->contorni.GetSize(), b->contorni.GetSize());
        for (INT_PTR k = 0; k < a->contorni.GetSize(); ++k) {
            const CQuadrotto qa = a->contorni[k]->Ingombro, qb = b->contorni[k]->Ingombro;
            ExpectIngombro(qb, {qa.xmin, qa.xmax, qa.ymin, qa.ymax});
        }
    }
}

// ezdxf's rendered dimensions: the kinds the program has come as its dimensions on the layer the
// file names, measuring what ezdxf measured; an ordinate dimension brings its block's lines on
// that layer, never on the cut geometry's, and is counted in the note.
TEST(Ezdxf, QuoteComeQuoteDelProgramma)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-quote.dxf");
    std::string uscita;
    // Eight dimensions of kinds the program has, then an ordinate among them. The last script
    // prints the measure and the points of the others and leaves out type 6, so the output and the
    // program's dimensions run in the same order and can be paired by index.
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               "import math\n"
                               "d = ezdxf.new('R2000', setup=True)\n"
                               "d.header['$INSUNITS'] = 4\n"
                               "d.layers.add('Quote', color=2)\n"
                               "d.layers.add('Taglio', color=1)\n"
                               "m = d.modelspace()\n"
                               "a = {'layer': 'Quote'}\n"
                               "m.add_line((0, 0), (30, 40), dxfattribs={'layer': 'Taglio'})\n"
                               "m.add_linear_dim(base=(0, 50), p1=(0, 0), p2=(30, 40), angle=0, dxfattribs=a).render()\n"
                               "m.add_aligned_dim(p1=(0, 0), p2=(30, 40), distance=5, dxfattribs=a).render()\n"
                               "m.add_linear_dim(base=(50, 0), p1=(0, 0), p2=(30, 40), angle=90, text='L=<> mm',"
                               " dxfattribs=a).render()\n"
                               "m.add_radius_dim(center=(100, 0), radius=10, angle=45, dxfattribs=a).render()\n"
                               "m.add_diameter_dim(center=(150, 0), radius=12, angle=30, dxfattribs=a).render()\n"
                               "m.add_angular_dim_3p(base=(210, 20), center=(200, 0), p1=(230, 0), p2=(220, 20),"
                               " dxfattribs=a).render()\n"
                               "m.add_angular_dim_2l(base=(260, 20), line1=((250, 0), (280, 0)),"
                               " line2=((250, 0), (270, 20)), dxfattribs=a).render()\n"
                               "m.add_ordinate_x_dim(feature_location=(300, 10), offset=(0, 20), dxfattribs=a).render()\n"
                               "m.add_linear_dim(base=(0, -20), p1=(0, 0), p2=(30, 0), override={'dimlfac': 2},"
                               " dxfattribs=a).render()\n",
                               uscita,
                               "for e in m.query('DIMENSION'):\n"
                               "    if e.dimtype != 6: print('%d %.12g %.12g %.12g %.12g %.12g' % (e.dimtype, e.get_measurement(),"
                               " e.dxf.defpoint.x, e.dxf.defpoint.y, e.dxf.defpoint4.x, e.dxf.defpoint4.y))\n"))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<EnteLetto> enti = Enti(*c.doc);
    // The cut layer holds its line and nothing else.
    int taglio = 0;
    for (const EnteLetto& e : enti) taglio += e.livello == "Taglio";
    EXPECT_EQ(taglio, 1);
    const auto quote = DiTipo(enti, ENTE_QUOTA);
    ASSERT_EQ(quote.size(), 8u);
    std::istringstream misure(uscita);
    // In the order of the script, the ordinate dimension left out: across, aligned, upright,
    // radius, diameter, two angles and the one with a measure factor.
    const int generi[] = {QUOTA_LINEARE, QUOTA_LINEARE, QUOTA_LINEARE, QUOTA_RAGGIO, QUOTA_DIAMETRO, QUOTA_ANGOLARE, QUOTA_ANGOLARE,
                          QUOTA_LINEARE};
    for (std::size_t i = 0; i < quote.size(); ++i) {
        SCOPED_TRACE(i);
        int tipoDxf = -1;
        double misura = 0, x10, y10, x15, y15;
        // The last four numbers are the file's points 10 and 15. Their meaning changes with the
        // kind of dimension, so the checks below choose between them.
        ASSERT_TRUE(misure >> tipoDxf >> misura >> x10 >> y10 >> x15 >> y15) << uscita;
        auto* q = static_cast<CQuota*>(quote[i].ente);
        EXPECT_EQ(quote[i].livello, "Quote");
        EXPECT_EQ(q->colore, RGB(255, 255, 0));
        EXPECT_EQ(q->Genere(), generi[i]);
        // Lengths in millimetres, angles in degrees, as ezdxf gives them.
        EXPECT_NEAR(q->misura, misura, 1e-9) << q->testo.GetString();
        if (tipoDxf <= 1) {
            // The dimension line runs through the file's point on it.
            const CEnte* linea = q->membri.GetAt(0);
            ASSERT_EQ(CQuota::GruppoMembro(linea), MEMBRO_PRINCIPALE);
            const double dx = linea->geometria.x2 - linea->geometria.x1, dy = linea->geometria.y2 - linea->geometria.y1;
            // The cross product of the line's direction and the way to the point is 0 when the
            // point lies on the line. It grows with the line's length, so the tolerance is
            // multiplied by it, which leaves a limit of 1e-9 on the distance itself.
            EXPECT_NEAR((x10 - linea->geometria.x1) * dy - (y10 - linea->geometria.y1) * dx, 0, 1e-9 * std::hypot(dx, dy));
        } else if (tipoDxf == 3 || tipoDxf == 4) {
            // The point the leader marks on the circle (a diameter's either end).
            const CPuntoXYZ p = q->Punto1();
            const double scarto = std::hypot(p.x - x15, p.y - y15);
            // Type 3 is a diameter, where points 10 and 15 are the two ends and either will do.
            // Type 4 is a radius, where 10 is the centre and 15 alone lies on the circle.
            EXPECT_NEAR(tipoDxf == 3 ? std::min(scarto, std::hypot(p.x - x10, p.y - y10)) : scarto, 0, 1e-9);
        }
    }
    // The file's own text with the measure in it.
    auto* propria = static_cast<CQuota*>(quote[2].ente);
    ASSERT_TRUE(propria->testi.Carica(0));
    // In the text of a DXF dimension <> stands for the measure. The points are 40 apart in height,
    // so L=<> mm reads L=40 mm.
    EXPECT_STREQ(propria->testi.visibileCorrente, "L=40 mm");
    // The measure's factor of the file: twice the length in the text.
    auto* doppia = static_cast<CQuota*>(quote[7].ente);
    ASSERT_TRUE(doppia->testi.Carica(0));
    // The points lie 30 apart and the file's override doubles the figure shown.
    EXPECT_STREQ(doppia->testi.visibileCorrente, "60");
    // The ordinate dimension: its block's lines on "Quote", counted.
    int altri = 0;
    for (const EnteLetto& e : enti) altri += e.livello == "Quote" && e.ente->Tipo() != ENTE_QUOTA;
    // The number of lines is left to ezdxf's drawing of the block, so any above zero will do; the
    // note must count them as one dimension.
    EXPECT_GT(altri, 0);
    EXPECT_EQ(DiTipo(enti, ENTE_PUNTO).size(), 0u);
    EXPECT_NE(c.doc->nota.Find("DIMENSION (as lines): 1"), -1) << c.doc->nota.GetString();
    // The picture is for looking at: the test asks that it can be drawn and saved, and compares no
    // pixel.
    CxImageZev immagine;
    ASSERT_TRUE(immagine.Create(900, 200, 24));
    DisegnaAnteprimaDocumento(*c.doc, immagine);
    EXPECT_TRUE(immagine.Save(VANTREL_CARTELLA_BUILD "/dxf_quote.png", CXIMAGE_FORMAT_PNG));

    // Each piece of a dimension's lines and label, its label's letters as one text.
    auto pezzi = [](const CQuota* q) {
        // The label may hold one text entity per letter, but goes out as a single text. So the
        // texts of a label count once together, and its other pieces one by one: 5 members and a
        // label of 3 letters and a line make 5 + 1 + 1 = 7.
        std::size_t n = static_cast<std::size_t>(q->membri.GetSize());
        bool testo = false;
        for (INT_PTR i = 0; i < q->etichetta.GetSize(); ++i) {
            if (q->etichetta[i]->Tipo() == ENTE_TESTO) testo = true;
            else ++n;
        }
        return n + testo;
    };
    // Out again as DIMENSION entities over blocks of their lines and text: ezdxf audits them
    // clean and measures what the program measured; our reader brings them back alike.
    const CString nativo = PercorsoTest("ezdxf-quote.qdx");
    ASSERT_TRUE(c.doc->ScriviDisegno(nativo, 0, false));
    ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, "quote2000.dxf", 8,
                                      "for e in d.modelspace().query('DIMENSION'):\n"
                                      "    b = d.blocks.get(e.dxf.geometry)\n"
                                      "    print('Q %d %.9f %s %d' % (e.dimtype, e.get_measurement(), e.dxf.layer,"
                                      " len(b) if b is not None else -1))\n"
                                      "    for t in (b.query('TEXT') if b is not None else []):\n"
                                      "        print('R %.3f %s' % (t.dxf.get('rotation', 0) % 360, t.dxf.text))\n",
                                      uscita))
        << uscita;
    std::istringstream esportate(uscita);
    std::size_t k = 0;
    for (std::string riga; std::getline(esportate, riga);) {
        // The lines of the label texts are passed over here and looked for in the whole output
        // further down.
        if (riga.rfind("Q ", 0) != 0) continue;
        ASSERT_LT(k, quote.size()) << uscita;
        auto* q = static_cast<CQuota*>(quote[k++].ente);
        std::istringstream campi(riga.substr(2));
        int tipoDxf = -1, membri = 0;
        double misura = 0;
        std::string livello;
        ASSERT_TRUE(campi >> tipoDxf >> misura >> livello >> membri) << riga;
        // The DXF numbers of the kinds: 4 radius, 3 diameter, 5 angle, 1 aligned, 0 for the rest.
        // Both angular dimensions of the first file are expected as 5, whichever way they were
        // given there.
        const int atteso = q->Genere() == QUOTA_RAGGIO ? 4 : q->Genere() == QUOTA_DIAMETRO ? 3 : q->Genere() == QUOTA_ANGOLARE ? 5
                           : q->SottoTipo() == QUOTA_ALLINEATA                              ? 1
                                                                                            : 0;
        EXPECT_EQ(tipoDxf, atteso) << riga;
        EXPECT_NEAR(misura, q->misura, 1e-6) << riga;
        EXPECT_EQ(livello, "Quote");
        EXPECT_EQ(membri, static_cast<int>(pezzi(q))) << riga;
    }
    // The loop checks what it finds; this makes sure that no dimension was missing from the file.
    EXPECT_EQ(k, quote.size()) << uscita;
    // A label turned with its dimension is one text turned alike: upright, slanted, level.
    for (const char* turno : {"R 90.000 L=", "R 45.000 R", "R 0.000 "})
        EXPECT_NE(uscita.find(turno), std::string::npos) << turno << "\n" << uscita;
    Conversione ancora = ConvertiDxf(PercorsoTest("quote2000.dxf"));
    ASSERT_EQ(ancora.codice, PATHMORPH_OK);
    const auto rilette = DiTipo(Enti(*ancora.doc), ENTE_QUOTA);
    ASSERT_EQ(rilette.size(), quote.size());
    for (std::size_t i = 0; i < quote.size(); ++i) {
        auto* a = static_cast<CQuota*>(quote[i].ente);
        auto* b = static_cast<CQuota*>(rilette[i].ente);
        EXPECT_EQ(a->Genere(), b->Genere()) << i;
        EXPECT_NEAR(a->misura, b->misura, 1e-6) << i;
    }

    // R12 has them as their lines and text on their layer.
    ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, "quote12.dxf", 5,
                                      "m = d.modelspace()\n"
                                      "print('R12 %d %d' % (len(m.query('DIMENSION')), len(m.query('*[layer==\"Quote\"]'))))\n",
                                      uscita))
        << uscita;
    std::size_t membriQuote = 0;
    for (const EnteLetto& e : quote) membriQuote += pezzi(static_cast<CQuota*>(e.ente));
    EXPECT_NE(uscita.find("R12 0 "), std::string::npos) << uscita;
    const std::size_t spazio = uscita.find("R12 0 ");
    ASSERT_NE(spazio, std::string::npos);
    // At least as many and not exactly: the lines of the ordinate dimension are on the same layer.
    // The six characters skipped are the mark and the 0, which says that no DIMENSION is left in
    // the file.
    EXPECT_GE(std::stoul(uscita.substr(spazio + 6)), membriQuote) << uscita;

    // Without dimensions asked for: none, nothing on their layer, nothing counted.
    Conversione senza = ConvertiDxf(dxf, PATHMORPH_NO_QUOTE);
    ASSERT_EQ(senza.codice, PATHMORPH_OK);
    // The line on Taglio is the one thing the script drew beside the dimensions.
    for (const EnteLetto& e : Enti(*senza.doc)) EXPECT_EQ(e.livello, "Taglio");
    EXPECT_EQ(senza.doc->nota.Find("DIMENSION"), -1) << senza.doc->nota.GetString();
}


// A linear dimension goes out in 2000 with its extension lines from the measured points (13, 14)
// and its dimension line through 10; in R12 and in 2000 its measure is one text, not a text a digit.
TEST(Ezdxf, QuotaLineareDaiPuntiMisuratiEConUnTestoSolo)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-quota-lineare.dxf");
    std::string uscita;
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               "d = ezdxf.new('R2000', setup=True)\n"
                               "d.header['$INSUNITS'] = 4\n"
                               "d.layers.add('Quote', color=2)\n"
                               "m = d.modelspace()\n"
                               "m.add_line((0, 0), (100, 0))\n"
                               "m.add_linear_dim(base=(0, 30), p1=(0, 0), p2=(100, 0), angle=0,"
                               " dxfattribs={'layer': 'Quote'}).render()\n",
                               uscita))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const auto quote = DiTipo(Enti(*c.doc), ENTE_QUOTA);
    ASSERT_EQ(quote.size(), 1u);
    const CString etichetta = static_cast<CQuota*>(quote[0].ente)->testo;
    // With a label of one character the later check could not tell one text for the whole measure
    // from one text for each digit.
    ASSERT_GT(etichetta.GetLength(), 1) << etichetta.GetString();
    const CString nativo = PercorsoTest("ezdxf-quota-lineare.qdx");
    ASSERT_TRUE(c.doc->ScriviDisegno(nativo, 0, false));

    ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, "quota-lineare2000.dxf", 8,
                                      "for e in d.modelspace().query('DIMENSION'):\n"
                                      "    print('P %.9f %.9f %.9f %.9f %.9f' % (e.dxf.defpoint2.x, e.dxf.defpoint2.y,"
                                      " e.dxf.defpoint3.x, e.dxf.defpoint3.y, e.dxf.defpoint.y))\n",
                                      uscita))
        << uscita;
    // A search that finds nothing gives a position past the end, at which substr would throw.
    // Limited to the size it gives an empty string, and the assertion below fails with the output
    // shown.
    std::istringstream punti(uscita.substr(std::min(uscita.find("P "), uscita.size())));
    std::string p;
    double x13 = -1, y13 = -1, x14 = -1, y14 = -1, y10 = -1;
    ASSERT_TRUE(punti >> p >> x13 >> y13 >> x14 >> y14 >> y10) << uscita;
    // The two measured points may come in either order, so the smaller and the larger x are
    // compared.
    EXPECT_NEAR(std::min(x13, x14), 0, 1e-6) << uscita;
    EXPECT_NEAR(std::max(x13, x14), 100, 1e-6) << uscita;
    EXPECT_NEAR(y13, 0, 1e-6) << uscita;
    EXPECT_NEAR(y14, 0, 1e-6) << uscita;
    // The point 10 gives the height of the dimension line, the 30 of the base in the first script.
    EXPECT_NEAR(y10, 30, 1e-6) << uscita;

    // Its measure is one text in either version: in the modelspace in R12, in the dimension's
    // block in 2000, at the same place, height and angle.
    const std::string testi = "def testi(enti):\n"
                              "    for e in enti:\n"
                              "        if e.dxftype() == 'DIMENSION': yield from testi(d.blocks.get(e.dxf.geometry))\n"
                              "        elif e.dxftype() in ('TEXT', 'MTEXT'): yield e\n"
                              "for t in testi(d.modelspace()):\n"
                              "    mtext = t.dxftype() == 'MTEXT'\n"
                              "    print('T %s %.6f %.6f %.6f %.6f' % (t.text if mtext else t.dxf.text, t.dxf.insert.x,"
                              " t.dxf.insert.y, t.dxf.char_height if mtext else t.dxf.height, t.dxf.get('rotation', 0)))\n";
    std::vector<std::string> letti;
    for (const auto& [nome, versione] : {std::pair{"quota-lineare12.dxf", 5}, std::pair{"quota-lineare-testo2000.dxf", 8}}) {
        SCOPED_TRACE(nome);
        ASSERT_TRUE(EsportatoLettoDaEzdxf(nativo, nome, versione, testi, uscita)) << uscita;
        // The output must begin with the whole label, so a text with its first digit alone does
        // not pass; the next check allows a single line, hence a single text.
        EXPECT_EQ(uscita.rfind(std::string("T ") + etichetta.GetString() + " ", 0), 0u) << uscita;
        EXPECT_EQ(std::count(uscita.begin(), uscita.end(), '\n'), 1) << uscita;
        letti.push_back(uscita);
    }
    // The printed lines hold text, place, height and angle to six decimals, so equal strings mean
    // the same label in both versions.
    EXPECT_EQ(letti[0], letti[1]);
}

// Pictures have no entity in the program: each is counted in the note under its file's name.
TEST(Ezdxf, ImmaginiContateColNomeDelFile)
{
    RICHIEDE_EZDXF();
    const CString dxf = PercorsoTest("ezdxf-immagini.dxf");
    std::string uscita;
    // Two pictures show the first file and one the second. The size is given along with the name,
    // so the script needs no real picture files.
    ASSERT_TRUE(ScrittoDaEzdxf(dxf,
                               "d = ezdxf.new('R2000')\n"
                               "m = d.modelspace()\n"
                               "a = d.add_image_def(filename='foto.png', size_in_pixel=(640, 480))\n"
                               "b = d.add_image_def(filename='pianta.jpg', size_in_pixel=(100, 100))\n"
                               "m.add_image(a, insert=(0, 0), size_in_units=(6.4, 4.8))\n"
                               "m.add_image(a, insert=(10, 0), size_in_units=(6.4, 4.8))\n"
                               "m.add_image(b, insert=(20, 0), size_in_units=(1, 1))\n"
                               "m.add_line((0, 0), (1, 1))\n",
                               uscita))
        << uscita;
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    // Just the line has become an entity.
    EXPECT_EQ(Enti(*c.doc).size(), 1u);
    // The count is of the pictures placed in the drawing and not of the definitions, which are one
    // for each file.
    EXPECT_NE(c.doc->nota.Find("IMAGE foto.png: 2"), -1) << c.doc->nota.GetString();
    EXPECT_NE(c.doc->nota.Find("IMAGE pianta.jpg: 1"), -1) << c.doc->nota.GetString();
}

} // namespace
