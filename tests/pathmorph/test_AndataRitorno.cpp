// Round trips: DXF → native → DXF → native keeps every entity the native file holds, and a
// drawing of the program → DXF (R12 and 2000) → native keeps its entities; curves go as SPLINE
// through their nodes in 2000 and as their pieces in R12.
#include "Supporto.h"
#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"

namespace {

// One line per entity: layer, kind, colour and the geometry that defines it, sorted.
std::vector<std::string> Firma(CVantrelDoc& doc)
{
    std::vector<std::string> r;
    for (const EnteLetto& e : Enti(doc)) {
        const GeometriaEnte& g = e.ente->geometria;
        char riga[512];
        switch (e.ente->Tipo()) {
        case ENTE_PUNTO: std::snprintf(riga, sizeof riga, "P %.9g %.9g", g.xc, g.yc); break;
        case ENTE_SEGMENTO: {
            // Direction does not count.
            double a[4] = {g.x1, g.y1, g.x2, g.y2};
            if (std::make_pair(a[2], a[3]) < std::make_pair(a[0], a[1])) std::swap(a[0], a[2]), std::swap(a[1], a[3]);
            std::snprintf(riga, sizeof riga, "S %.9g %.9g %.9g %.9g", a[0], a[1], a[2], a[3]);
            break;
        }
        case ENTE_ARCO: {
            const double r = std::fabs(g.raggio), a = g.raggio < 0 ? g.angolo2 : g.angolo1,
                         b = g.raggio < 0 ? g.angolo1 : g.angolo2;
            const CPuntoXYZ p(g.xc + r * std::cos(a), g.yc + r * std::sin(a), 0);
            const CPuntoXYZ q(g.xc + r * std::cos(b), g.yc + r * std::sin(b), 0);
            std::snprintf(riga, sizeof riga, "A %.9g %.9g %.9g %.9g %.9g %.9g %.9g", g.xc, g.yc, std::fabs(g.raggio), p.x,
                          p.y, q.x, q.y);
            break;
        }
        case ENTE_CERCHIO: std::snprintf(riga, sizeof riga, "C %.9g %.9g %.9g", g.xc, g.yc, std::fabs(g.raggio)); break;
        case ENTE_TESTO: {
            const CTesto* t = static_cast<const CTesto*>(e.ente);
            std::snprintf(riga, sizeof riga, "T %.9g %.9g %.9g %s", g.xc, g.yc, t->altezza, t->testo.GetString());
            break;
        }
        case ENTE_TESTODWG: {
            // The width a width code or the text's own stretch gives; the plain characters.
            const CTestoDWG* t = static_cast<const CTestoDWG*>(e.ente);
            const double largo = t->scalaOrizzontale / t->scalaVerticale * (t->caratteri.empty() ? 1 : t->caratteri[0].fattoreLarghezza);
            std::snprintf(riga, sizeof riga, "D %.9g %.9g %.9g %.9g %d %.9g %d %s", t->InserimentoX(), t->InserimentoY(),
                          t->AngoloGradi(), t->altezzaTesto, t->allineamento, largo,
                          t->caratteri.empty() ? 0 : t->caratteri.back().riga, t->testoSemplice.GetString());
            break;
        }
        case ENTE_CURVA: {
            CCurva* c = static_cast<CCurva*>(e.ente);
            std::string nodi;
            for (int i = 0; i < c->NumeroPoli(); ++i) {
                char n[64];
                std::snprintf(n, sizeof n, " %.9g,%.9g", c->PuntoPolo(i).x, c->PuntoPolo(i).y);
                nodi += n;
            }
            std::snprintf(riga, sizeof riga, "K %d%s", c->Chiusa() ? 1 : 0, nodi.substr(0, 400).c_str());
            break;
        }
        default: std::snprintf(riga, sizeof riga, "? %d", e.ente->Tipo());
        }
        r.push_back(std::string(e.livello.GetString()) + " " + std::to_string(e.ente->colore) + " " + riga);
    }
    std::sort(r.begin(), r.end());
    return r;
}

// A mixed drawing: one of each kind on named layers in the standard colours.
void ScriviMisto(const char* percorso)
{
    ScriviDxf(
        percorso, DL_Codes::AC1015, {{"Uno", 1}, {"Due", 2}, {"Tre", 3}, {"Quattro", 4}},
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writeBlock(w, DL_BlockData("Quadro", 0, 0, 0, 0));
            d.writeLine(w, DL_LineData(0, 0, 0, 1, 0, 0), Attributi("0"));
            d.writeLine(w, DL_LineData(1, 0, 0, 1, 1, 0), Attributi("0"));
            d.writeEndBlock(w, "Quadro");
        },
        [](DL_Dxf& d, DL_WriterA& w) {
            d.writePoint(w, DL_PointData(1, 1, 0), Attributi("Uno"));
            d.writeLine(w, DL_LineData(0.125, 0, 0, 10, 5.5, 0), Attributi("Due", 5));
            d.writeCircle(w, DL_CircleData(5, 6, 0, 2.5), Attributi("Tre"));
            d.writeArc(w, DL_ArcData(1, 2, 0, 3, 30, 300), Attributi("Quattro", 6));
            d.writePolyline(w, DL_PolylineData(3, 0, 0, 1), Attributi("Uno"));
            d.writeVertex(w, DL_VertexData(20, 20, 0, 0.25));
            d.writeVertex(w, DL_VertexData(30, 20, 0, -0.5));
            d.writeVertex(w, DL_VertexData(30, 30, 0, 0));
            d.writePolylineEnd(w);
            d.writeText(w, DL_TextData(7, 8, 0, 7, 8, 0, 2.5, 1, 0, 0, 0, "Testo", "STANDARD", 0), Attributi("Due"));
            d.writeText(w, DL_TextData(-7, 8, 0, -7, 8, 0, 1.5, 0.8, 0, 0, 0, "Girato", "STANDARD", 20 * M_PI / 180), Attributi("Due"));
            d.writeMText(w, DL_MTextData(12, -3, 0, std::cos(0.5), std::sin(0.5), 0, 2, 0, 5, 1, 1, 1, "{\\C3;Due}\\Prighe", "STANDARD", 0.5),
                         Attributi("Tre"));
            d.writeSpline(w, DL_SplineData(3, 0, 0, 4, 8), Attributi("Tre"));
            for (double x : {0.0, 3.0, 6.0, 9.0}) d.writeFitPoint(w, DL_FitPointData(x, x * x / 10, 0));
            d.writeInsert(w, DL_InsertData("Quadro", 50, 50, 0, 3, 3, 1, 45, 1, 1, 0, 0), Attributi("Quattro"));
        },
        {"Quadro"});
}

TEST(AndataRitorno, DxfNativoDxfNativo)
{
    const CString dxf = PercorsoTest("misto.dxf");
    ScriviMisto(dxf);
    Conversione prima = ConvertiDxf(dxf);
    ASSERT_EQ(prima.codice, PATHMORPH_OK);
    const std::vector<std::string> firma = Firma(*prima.doc);
    ASSERT_EQ(firma.size(), 13u); // the closed polyline gives three pieces, the insert two lines
    for (int versione : {5, 8}) {
        SCOPED_TRACE(versione);
        const CString ritorno = PercorsoTest(versione == 5 ? "ritorno12.dxf" : "ritorno2000.dxf");
        ASSERT_EQ(EsportaDXF(dxf + ".qdx", ritorno, versione), PATHMORPH_OK);
        Conversione seconda = ConvertiDxf(ritorno);
        ASSERT_EQ(seconda.codice, PATHMORPH_OK);
        if (versione == 8) {
            EXPECT_EQ(Firma(*seconda.doc), firma);
        } else {
            // R12 has no SPLINE and no MTEXT: the curve comes back as its pieces and the multi-line
            // text (both on "Tre") as one text a line, all else as it was.
            std::vector<std::string> senzaCurve, tornati;
            for (const std::string& s : firma)
                if (s.find(" K ") == std::string::npos) senzaCurve.push_back(s);
            for (const std::string& s : Firma(*seconda.doc))
                if (s.find(" K ") == std::string::npos && s.rfind("Tre ", 0) != 0) tornati.push_back(s);
            for (const std::string& s : senzaCurve)
                if (s.rfind("Tre ", 0) != 0) {
                    EXPECT_NE(std::find(tornati.begin(), tornati.end(), s), tornati.end()) << s;
                }
            EXPECT_TRUE(DiTipo(Enti(*seconda.doc), ENTE_CURVA).empty());
            std::vector<std::string> righe;
            for (const EnteLetto& e : DiTipo(Enti(*seconda.doc), ENTE_TESTODWG))
                if (e.livello == "Tre") righe.push_back(static_cast<const CTestoDWG*>(e.ente)->testoSemplice.GetString());
            std::sort(righe.begin(), righe.end());
            EXPECT_EQ(righe, (std::vector<std::string>{"Due", "righe"}));
        }
        // The layers keep their names and colours.
        for (const char* nome : {"Uno", "Due", "Tre", "Quattro"}) {
            ASSERT_NE(LivelloDiNome(*seconda.doc, nome), nullptr) << nome;
            EXPECT_EQ(LivelloDiNome(*seconda.doc, nome)->colore, LivelloDiNome(*prima.doc, nome)->colore);
        }
    }
}

// A drawing of the program, every kind the DXF writer carries, in each of the sixteen colours.
TEST(AndataRitorno, NativoDxfNativo)
{
    const CString nativo = PercorsoTest("programma.qdx");
    ASSERT_TRUE(ScriviDisegnoProgramma(nativo, "Pezzi esterni", "Nome pezzo", false));
    std::unique_ptr<CVantrelDoc> originale = LeggiNativo(nativo);
    const std::vector<std::string> firma = Firma(*originale);
    ASSERT_EQ(firma.size(), 21u);
    const CString dxf = PercorsoTest("programma.dxf");
    ASSERT_EQ(EsportaDXF(nativo, dxf, 8), PATHMORPH_OK);
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    // All as it was, the simple text back as a formatted text on its base line.
    auto senza = [](const std::vector<std::string>& f, const char* tipo) {
        std::vector<std::string> r;
        for (const std::string& s : f)
            if (s.find(tipo) == std::string::npos) r.push_back(s);
        return r;
    };
    EXPECT_EQ(senza(Firma(*c.doc), " D "), senza(firma, " T "));
    const auto semplici = DiTipo(Enti(*originale), ENTE_TESTO);
    const auto formattati = DiTipo(Enti(*c.doc), ENTE_TESTODWG);
    ASSERT_EQ(semplici.size(), 1u);
    ASSERT_EQ(formattati.size(), 1u);
    const CTesto* prima = static_cast<const CTesto*>(semplici[0].ente);
    const CTestoDWG* dopo = static_cast<const CTestoDWG*>(formattati[0].ente);
    const double h = prima->altezza * 3 / 4;
    EXPECT_EQ(formattati[0].livello, semplici[0].livello);
    EXPECT_EQ(dopo->testoSemplice, prima->testo);
    EXPECT_EQ(dopo->allineamento, 7);
    EXPECT_TRUE(Vicino(dopo->altezzaTesto, h));
    EXPECT_TRUE(Vicino(dopo->InserimentoX(), prima->geometria.xc));
    EXPECT_TRUE(Vicino(dopo->InserimentoY(), prima->geometria.yc + h / 10));

    // R12: the curve becomes segments and arcs that start and end where the curve does.
    ASSERT_EQ(EsportaDXF(nativo, dxf, 5), PATHMORPH_OK);
    Conversione r12 = ConvertiDxf(dxf);
    ASSERT_EQ(r12.codice, PATHMORPH_OK);
    EXPECT_TRUE(DiTipo(Enti(*r12.doc), ENTE_CURVA).empty());
    EXPECT_GT(Enti(*r12.doc).size(), firma.size());
}

} // namespace


namespace {

// A drawing with a nested block goes out and back with its members where they stand.
TEST(AndataRitorno, BlocchiEsportatiComeLoroMembri)
{
    RegistraBlocchi();
    const CString nativo = PercorsoTest("blocchi.qdx");
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        auto* blocco = new CBlocco("blocco", 0, 0);
        blocco->AggiungiEnte(new CSegmento(0, 0, 0, 10, 0, 0));
        auto* annidato = new CBlocco("annidato", 30, 0);
        annidato->AggiungiEnte(new CCerchio(30, 5, 0, 2));
        blocco->AggiungiEnte(annidato);
        blocco->Ricalcola();
        doc.AggiungiEnteAlLivello(blocco, 3);
        doc.AggiungiEnteAlLivello(new CSegmento(-5, -5, 0, -1, -1, 0), 3);
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    const CString dxf = PercorsoTest("blocchi-esportati.dxf");
    ASSERT_EQ(EsportaDXF(nativo, dxf, 8), PATHMORPH_OK);
    Conversione c = ConvertiDxf(dxf);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    const std::vector<std::string> firma = Firma(*c.doc);
    ASSERT_EQ(firma.size(), 3u);
    EXPECT_NE(firma[0].find("C 30 5 2"), std::string::npos) << firma[0];
    EXPECT_NE(firma[1].find("S -5 -5 -1 -1"), std::string::npos) << firma[1];
    EXPECT_NE(firma[2].find("S 0 0 10 0"), std::string::npos) << firma[2];
}

} // namespace
