// The cutting-program command: both files or neither, layer codes, subprograms, the
// post-processor only after a complete run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SupportoCam.h"
#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "document/CLivello.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "cam/CodiciLivello.h"
#include "cam/Sottoprogrammi.h"
#include "integration/ServiziSistema.h"
#include "profiles/Annidamento.h"
#include "support/Registro.h"

namespace {

struct CasoCilindro
{
    const char* nome;
    bool presente;
    std::vector<double> quote;
    bool finale;
    double zFinale, sFinale, s;
};

const CasoCilindro kCasiCilindro[] = {
    {"Pezzi [Z5]", true, {5}, false, 0, 0, 0},
    {"Pezzi [R3;0;-10]", true, {0, -5, -10}, false, 0, 0, 0},
    {"Pezzi [R3;0]", true, {}, false, 0, 0, 0},
    {"Pezzi [R3]", true, {}, false, 0, 0, 0},
    {"Pezzi [F2]", true, {0}, true, 2, 0, 0},
    {"Pezzi [f2;1,5 s0,25]", true, {0}, true, 2, 1.5, 0.25},
    {"Pezzi [z2,5] [Z9]", true, {2.5}, false, 0, 0, 0},
    {"Pezzi", false, {0}, false, 0, 0, 0},
    {"Pezzi [Z5", false, {0}, false, 0, 0, 0},
};

TEST(CodiciLivello, PassateDelCilindro)
{
    for (const CasoCilindro& c : kCasiCilindro) {
        SCOPED_TRACE(c.nome);
        CodiceCilindro codice;
        ASSERT_EQ(LeggiCodiceCilindro(c.nome, codice), c.presente);
        EXPECT_EQ(QuotePassate(codice), c.quote);
        EXPECT_EQ(codice.finale, c.finale);
        EXPECT_DOUBLE_EQ(codice.zFinale, c.zFinale);
        EXPECT_DOUBLE_EQ(codice.sFinale, c.sFinale);
        EXPECT_DOUBLE_EQ(codice.s, c.s);
    }
    double t = -1;
    EXPECT_TRUE(LeggiTrasposizione("A [T12.5]", t));
    EXPECT_EQ(t, 12.5);
    EXPECT_TRUE(LeggiTrasposizione("A [T0]", t));
    EXPECT_EQ(t, 0);
    EXPECT_FALSE(LeggiTrasposizione("A [X]", t));
}

TEST(Sottoprogrammi, SerpentinaPerRighe)
{
    // Rows by y / 10 rounded: 14 → 1, 16 → 2, 6 → 1.
    const std::vector<std::pair<double, double>> punti = {{30, 14}, {0, 16}, {10, 6}, {50, 14}, {40, 18}, {-10, 2}};
    // Row 0: (-10, 2); row 1 right to left from the largest column: 50, then nearest to it 30, 10;
    // row 2 left to right: 0, 40.
    EXPECT_EQ(OrdineSerpentina(punti), (std::vector<size_t>{5, 3, 0, 2, 1, 4}));
}

class ScritturaCLF : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        SvuotaRegistroSoftware();
        cartella = CartellaTest() + "/CLF/";
        QDir(QString::fromLocal8Bit(cartella.GetString())).removeRecursively();
        QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
        ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoCLF", "");
        CRapidiAutomatici::lanciaPostProcessor = [this] { return ++lanci; };
        CRapidiAutomatici::interrompiCLF = [this] { return esc; };
        doc.SetTitle("Lavoro.dff");
        doc.livelli[0]->nome = "Pezzi [T2]";
        doc.livelli[1]->nome = "Vuoto";
    }
    void TearDown() override
    {
        CRapidiAutomatici::lanciaPostProcessor = nullptr;
        CRapidiAutomatici::interrompiCLF = nullptr;
        profilo.WriteProfileString("", "SottoprogrammiBlocchi", nullptr);
        profilo.WriteProfileString("", "SottoprogrammiCampiture", nullptr);
        SvuotaRegistroSoftware();
        DisegnoCam::TearDown();
    }
    bool Esiste(const char* nome) { return QFile::exists(QString::fromLocal8Bit((cartella + nome).GetString())); }
    bool Esegui()
    {
        NuovoPasso();
        doc.annulla.Close();
        CRapidiAutomatici r;
        return r.ScriviCLF(&doc, 0.001, 1, 0);
    }
    CBlocco* Blocco(const char* nome, double x, double y)
    {
        auto* b = new CBlocco(nome, x, y);
        auto* s = new CSegmento(CPuntoXYZ(x, y), CPuntoXYZ(x + 4, y));
        s->colore = CAM_TAGLIO;
        b->AggiungiEnte(s);
        b->Ricalcola();
        b->numeroLivello = 0;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(b));
        return b;
    }

    // A block holding a plate 100 x 60 with a square hole of side lato (or a round one of that
    // diameter) about (50, 30), each loop drawn closed, from a corner, either way round, with no leads;
    // or all of it moved up by dy, under another name.
    CBlocco* BloccoPiastraSenzaAttacchi(bool piastraOraria, bool foroOrario, double lato = 20, bool tondo = false,
                                        const char* nome = "Piastra", double dy = 0)
    {
        auto* b = new CBlocco(nome, 0, dy);
        auto anello = [&](std::vector<std::pair<double, double>> v, bool orario) {
            if (orario) std::reverse(v.begin(), v.end());
            for (size_t k = 0; k < v.size(); ++k) {
                const auto& [x1, y1] = v[k];
                const auto& [x2, y2] = v[(k + 1) % v.size()];
                auto* s = new CSegmento(CPuntoXYZ(x1, y1 + dy), CPuntoXYZ(x2, y2 + dy));
                s->colore = CAM_TAGLIO;
                b->AggiungiEnte(s);
            }
        };
        const double m = lato / 2;
        anello({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, piastraOraria);
        if (tondo) {
            auto* c = new CCerchio(50, 30 + dy, 0, foroOrario ? -m : m);
            c->colore = CAM_TAGLIO;
            b->AggiungiEnte(c);
        } else {
            anello({{50 - m, 30 - m}, {50 + m, 30 - m}, {50 + m, 30 + m}, {50 - m, 30 + m}}, foroOrario);
        }
        b->Ricalcola();
        b->numeroLivello = 0;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(b));
        return b;
    }

    // A 50 x 50 square at (x, y) filled with whole 8 x 8 squares every passo, as subprograms.
    CCampitura* CampituraQuadrati(double x, double y, double passo = 10, int livello = 0)
    {
        auto* contorno = new CProfilo;
        const double v[5][2] = {{x, y}, {x + 50, y}, {x + 50, y + 50}, {x, y + 50}, {x, y}};
        for (int i = 0; i < 4; ++i) contorno->Add(new CSegmento(v[i][0], v[i][1], 0, v[i + 1][0], v[i + 1][1], 0));
        contorno->Ricalcola(0.0002);
        auto* h = new CCampitura;
        h->contorni.Add(contorno);
        CStileCampitura& s = h->stileCampitura;
        s.tipoCampitura = CAMPITURA_MOTIVO;
        s.fileMotivo = "quadri.qdx";
        s.nomeStile = "Quadri";
        s.scalaMotivo = 1;
        s.angoloMotivo = 0;
        s.origineX = x;
        s.origineY = y;
        const double m = 4;
        s.bloccoMotivo.AggiungiEnte(new CSegmento(-m, -m, 0, m, -m, 0));
        s.bloccoMotivo.AggiungiEnte(new CSegmento(m, -m, 0, m, m, 0));
        s.bloccoMotivo.AggiungiEnte(new CSegmento(m, m, 0, -m, m, 0));
        s.bloccoMotivo.AggiungiEnte(new CSegmento(-m, m, 0, -m, -m, 0));
        s.bloccoMotivo.Ricalcola();
        s.spaziaturaX = s.spaziaturaY = passo - 8;
        s.intera = 1;
        h->AnnidaProfili();
        h->conSottoprogrammi = true;
        EXPECT_TRUE(h->Calcola());
        h->numeroLivello = livello;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(h));
        return h;
    }

    // The layers and the starts of the cuts (rounded), in the program's order.
    static std::vector<std::string> OrdineTagli(const std::string& qdx2)
    {
        std::vector<std::string> ordine;
        std::istringstream righe(qdx2);
        for (std::string riga; std::getline(righe, riga);) {
            double x = 0, y = 0;
            if (riga.rfind("20,LAYER,", 0) == 0) ordine.push_back(riga.substr(9));
            else if (std::sscanf(riga.c_str(), "1,GOTO RAP,%lf,%lf", &x, &y) == 2)
                ordine.push_back(std::to_string(static_cast<int>(std::lround(x))) + " " +
                                 std::to_string(static_cast<int>(std::lround(y))));
        }
        return ordine;
    }

    CString cartella;
    int lanci = 0;
    bool esc = false;
};

TEST_F(ScritturaCLF, DueLivelliSenzaSottoprogrammi)
{
    TaglioQuadrato(0, 0, 20);
    TaglioQuadrato(30, 0, 10);
    ASSERT_TRUE(Esegui());
    EXPECT_FALSE(Esiste("T2.CLF"));
    const std::string qdx2 = LeggiTestoCam(cartella + "QDX2.CLF");
    ConfrontaOro("comando_qdx2.clf", qdx2);
    EXPECT_EQ(lanci, 1);
    // The rapids stay in the drawing, in one undoable step.
    EXPECT_TRUE(doc.Annulla());

    // Read back by rs274, the program cuts the two squares as drawn.
    SALTA_SENZA_RS274();
    ControllaTaglioSulDisegno(MotiCLFDaRs274(qdx2), disegnati);
}

// The outline on its layer, its holes on a layer after it (as a shop's DXF keeps them): the holes
// are cut first, in their layer's turn, and the outline after them, in a turn of its own layer
// under its "20,LAYER" again; a part apart on the outline's layer is cut in the layer's first turn,
// as before. The part falls out, and is not loose while its holes are cut.
TEST_F(ScritturaCLF, ForiDiUnAltroLivelloPrimaDelContorno)
{
    doc.livelli[0]->nome = "CUT";
    doc.livelli[1]->nome = "FORI";
    // A square hole led in from its middle to the middle of its lower side, round it the other way
    // from the plate, on past its start and out towards its middle.
    auto foro = [this](double x, double y, double s, int livello) {
        const double m = x + s / 2;
        CEnte* entrata = Segmento(m, y + s / 2, m, y, CAM_ENTRATA, livello);
        entrata->ImpostaAttributoIntero(-15, 1);
        entrata->ImpostaAttributoIntero(-18, 1);
        entrata->ImpostaAttributoReale(-19, s / 2);
        Segmento(m, y, x + s, y, CAM_TAGLIO, livello);
        Segmento(x + s, y, x + s, y + s, CAM_TAGLIO, livello);
        Segmento(x + s, y + s, x, y + s, CAM_TAGLIO, livello);
        Segmento(x, y + s, x, y, CAM_TAGLIO, livello);
        Segmento(x, y, m + 1, y, CAM_TAGLIO, livello);
        Segmento(m + 1, y, m + 2, y + s - 2, CAM_USCITA, livello)->ImpostaAttributoIntero(-16, 1);
    };
    TaglioQuadrato(0, 0, 40);
    TaglioQuadrato(60, 0, 10);
    foro(8, 10, 10, 1);
    foro(22, 10, 10, 1);
    ASSERT_TRUE(Esegui());
    const std::string qdx2 = LeggiTestoCam(cartella + "QDX2.CLF");
    EXPECT_EQ(OrdineTagli(qdx2), (std::vector<std::string>{"CUT(0)", "57 5", "FORI(1)", "13 15", "27 15", "CUT(0)", "-3 20"}))
        << qdx2;

    SALTA_SENZA_RS274();
    const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(qdx2, true, 1));
    ASSERT_EQ(e.codice, 0) << e.uscita;
    const GiudizioParte g = GiudicaParteTagliata(e.uscita,
                                                 {{{0, 0}, {40, 0}, {40, 40}, {0, 40}},
                                                  {{8, 10}, {18, 10}, {18, 20}, {8, 20}},
                                                  {{22, 10}, {32, 10}, {32, 20}, {22, 20}},
                                                  {{60, 0}, {70, 0}, {70, 10}, {60, 10}}},
                                                 1, QString::fromLocal8Bit(ImmagineCam("fori_altro_livello.png").GetString()));
    EXPECT_EQ(g.codice, 0) << g.testo << "\n" << qdx2;
}

// A round hole on the plate's layer, a round island in it on a layer after it, the island's
// lead-in starting in the gap a hair inside the hole's line, between two of the points the hole's
// arcs are tested by: the hole holds the island all the same, and waits for it.
TEST_F(ScritturaCLF, IsolaConLAttaccoAccantoAlForoTenutaDalForo)
{
    doc.livelli[0]->nome = "CUT";
    doc.livelli[1]->nome = "ISOLE";
    TaglioQuadrato(0, 0, 100);
    auto entrata = [this](double x1, double y1, double x2, double y2, int livello) {
        CEnte* e = Segmento(x1, y1, x2, y2, CAM_ENTRATA, livello);
        e->ImpostaAttributoIntero(-15, 1);
        e->ImpostaAttributoIntero(-18, 3);
        e->ImpostaAttributoReale(-19, std::hypot(x2 - x1, y2 - y1));
    };
    entrata(65, 50, 70, 50, 0);
    Arco(50, 50, 20, 0, M_PI, CAM_TAGLIO, 0);
    Arco(50, 50, 20, M_PI, 2 * M_PI, CAM_TAGLIO, 0);
    Segmento(70, 50, 66, 53, CAM_USCITA, 0)->ImpostaAttributoIntero(-16, 1);
    const double a = M_PI + M_PI / 32;
    auto su = [a](double r, double da) { return std::make_pair(50 + r * std::cos(a + da), 50 + r * std::sin(a + da)); };
    entrata(su(19.95, 0).first, su(19.95, 0).second, su(10, 0).first, su(10, 0).second, 1);
    Arco(50, 50, 10, a, a + M_PI, CAM_TAGLIO, 1);
    Arco(50, 50, 10, a + M_PI, a + 2 * M_PI, CAM_TAGLIO, 1);
    Segmento(su(10, 0).first, su(10, 0).second, su(15, 0.4).first, su(15, 0.4).second, CAM_USCITA, 1)
        ->ImpostaAttributoIntero(-16, 1);
    ASSERT_TRUE(Esegui());
    const std::string qdx2 = LeggiTestoCam(cartella + "QDX2.CLF");
    EXPECT_EQ(OrdineTagli(qdx2), (std::vector<std::string>{"CUT(0)", "ISOLE(1)", "30 48", "CUT(0)", "65 50", "-3 50"}))
        << qdx2;
}

// A plate led in and out from the ends of one member of its lower side, the member run on by an
// overlap of 0.002 over the next one, as a lead placed on the joint of two members once was: the
// cut is that member alone. The rest of the outline, left on the sheet, is named as a closed contour
// without a lead-in; Annulla writes nothing. It was written without a word, the plate not cut out.
TEST_F(ScritturaCLF, ContornoTagliatoPerUnMembroNominato)
{
    CEnte* entrata = Segmento(100, -5, 100, 0, CAM_ENTRATA);
    entrata->ImpostaAttributoIntero(-15, 1);
    Segmento(100, 0, 110.001, 0, CAM_TAGLIO);
    Segmento(110.001, 0, 110.001, -5, CAM_USCITA)->ImpostaAttributoIntero(-16, 1);
    Segmento(110, 0, 200, 0, CAM_TAGLIO);
    Segmento(200, 0, 200, 100, CAM_TAGLIO);
    Segmento(200, 100, 0, 100, CAM_TAGLIO);
    Segmento(0, 100, 0, 0, CAM_TAGLIO);
    Segmento(0, 0, 100, 0, CAM_TAGLIO);
    messaggi.Rispondi(IDCANCEL);
    EXPECT_FALSE(Esegui());
    EXPECT_FALSE(Esiste("QDX2.CLF"));
    std::string testi;
    for (const CString& t : messaggi.Testi()) testi += std::string(" [") + t.GetString() + "]";
    EXPECT_NE(testi.find("Contorni chiusi senza attacco: 1."), std::string::npos) << testi;
}

TEST_F(ScritturaCLF, BlocchiABAComeSottoprogrammi)
{
    profilo.WriteProfileInt("", "SottoprogrammiBlocchi", 1);
    TaglioQuadrato(0, 20, 10);
    Blocco("A", 0, 0);
    Blocco("B", 20, 0);
    Blocco("A", 40, 0);
    ASSERT_TRUE(Esegui());
    ASSERT_TRUE(Esiste("T2.CLF"));
    const std::string t2 = LeggiTestoCam(cartella + "T2.CLF");
    ConfrontaOro("comando_t2_aba.clf", t2);
    ConfrontaOro("comando_qdx2_aba.clf", LeggiTestoCam(cartella + "QDX2.CLF"));
    // Copies only between neighbours: A, B, A are three subprograms.
    EXPECT_NE(t2.find("32,DATIICONA,A,A,A,0,0,4,0,3"), std::string::npos);
    EXPECT_EQ(t2.find("19,COPY"), std::string::npos);
}

// A block holding a plate 100 x 60 with a square hole, drawn each way round, written as a
// subprogram (leads drawn in the scrap, so that no pierce lies on the part): each loop is its own
// cut and the part that falls out is the drawn one.
TEST_F(ScritturaCLF, BloccoPiastraConForoCadeLaParte)
{
    SALTA_SENZA_RS274();
    ASSERT_TRUE(QFile::exists("/usr/bin/python3"));
    profilo.WriteProfileInt("", "SottoprogrammiBlocchi", 1);
    using Anello = std::vector<std::pair<double, double>>;
    for (bool piastraOraria : {false, true})
        for (bool foroOrario : {false, true}) {
            SCOPED_TRACE(testing::Message() << "plate clockwise " << piastraOraria << " hole clockwise " << foroOrario);
            auto* b = new CBlocco("Piastra", 0, 0);
            auto aggiungi = [&](double x1, double y1, double x2, double y2, COLORREF c) {
                auto* s = new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2));
                s->colore = c;
                b->AggiungiEnte(s);
            };
            // Each loop from the middle of an edge round to 1 past it, led in and out from its scrap.
            auto anello = [&](Anello v, bool orario, double xe, double ye, double xu, double yu) {
                if (orario) std::reverse(v.begin() + 1, v.end());
                aggiungi(xe, ye, v[0].first, v[0].second, CAM_ENTRATA);
                for (size_t k = 0; k + 1 < v.size(); ++k) aggiungi(v[k].first, v[k].second, v[k + 1].first, v[k + 1].second, CAM_TAGLIO);
                aggiungi(v.back().first, v.back().second, xu, yu, CAM_USCITA);
            };
            anello(piastraOraria ? Anello{{0, 30}, {0, 60}, {100, 60}, {100, 0}, {0, 0}, {0, 31}}
                                 : Anello{{0, 30}, {0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 29}},
                   false, -5, 30, -4, piastraOraria ? 33 : 27);
            anello(foroOrario ? Anello{{50, 20}, {40, 20}, {40, 40}, {60, 40}, {60, 20}, {49, 20}}
                              : Anello{{50, 20}, {60, 20}, {60, 40}, {40, 40}, {40, 20}, {51, 20}},
                   false, 50, 30, foroOrario ? 48 : 52, 28);
            b->Ricalcola();
            b->numeroLivello = 0;
            ASSERT_TRUE(doc.AggiungiEnteNelSuoLivello(b));
            ASSERT_TRUE(Esegui());
            const std::string t2 = LeggiTestoCam(cartella + "T2.CLF");
            const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(t2, true, 1));
            ASSERT_EQ(e.codice, 0) << e.uscita;
            const QString immagine = QString::fromLocal8Bit(
                ImmagineCam(piastraOraria ? (foroOrario ? "blocco_oo.png" : "blocco_oa.png")
                                          : (foroOrario ? "blocco_ao.png" : "blocco_aa.png"))
                    .GetString());
            const GiudizioParte g = GiudicaParteTagliata(
                e.uscita, {{{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {{40, 20}, {60, 20}, {60, 40}, {40, 40}}}, 1, immagine);
            EXPECT_EQ(g.codice, 0) << g.testo << "\n" << t2;
            doc.EliminaEnte(b);
        }
}

// Without leads each loop of a block is compensated on its scrap side by its nesting: the hole
// inside, the plate outside, whichever way they were drawn, and the hole is cut first.
TEST_F(ScritturaCLF, BloccoSenzaAttacchiCompensatoDallaParteDelloScarto)
{
    profilo.WriteProfileInt("", "SottoprogrammiBlocchi", 1);
    auto nellaParte = [](double x, double y) {
        return x > 0 && x < 100 && y > 0 && y < 60 && !(x > 40 && x < 60 && y > 20 && y < 40);
    };
    for (bool piastraOraria : {false, true})
        for (bool foroOrario : {false, true}) {
            SCOPED_TRACE(testing::Message() << "plate clockwise " << piastraOraria << " hole clockwise " << foroOrario);
            CBlocco* b = BloccoPiastraSenzaAttacchi(piastraOraria, foroOrario);
            ASSERT_TRUE(Esegui());
            const std::string t2 = LeggiTestoCam(cartella + "T2.CLF");
            // Each cut: its start, the compensation's side and its first element.
            std::vector<std::string> lati;
            std::vector<std::pair<double, double>> inizi;
            double x = 0, y = 0;
            std::string lato;
            bool primo = false;
            std::istringstream righe(t2);
            for (std::string riga; std::getline(righe, riga);) {
                std::vector<std::string> c;
                std::stringstream campi(riga);
                for (std::string f; std::getline(campi, f, ',');) c.push_back(f);
                if (c.size() >= 4 && c[0] == "1") {
                    x = std::stod(c[2]);
                    y = std::stod(c[3]);
                    inizi.emplace_back(x, y);
                } else if (c.size() >= 3 && c[0] == "4" && c[2] != "OFF") {
                    lato = c[2];
                    primo = true;
                } else if (c.size() >= 4 && c[0] == "2" && primo) {
                    primo = false;
                    // Half way along the first side, a little to the compensation's side: scrap.
                    const double nx = std::stod(c[2]), ny = std::stod(c[3]);
                    const double d = std::atan2(ny - y, nx - x) + (lato == "LFT" ? M_PI / 2 : -M_PI / 2);
                    const double px = (x + nx) / 2 + 0.5 * std::cos(d), py = (y + ny) / 2 + 0.5 * std::sin(d);
                    EXPECT_FALSE(nellaParte(px, py)) << lato << " from " << x << " " << y << "\n" << t2;
                    lati.push_back(lato);
                }
            }
            ASSERT_EQ(lati.size(), 2u) << t2;
            ASSERT_EQ(inizi.size(), 2u) << t2;
            // The hole first.
            EXPECT_GE(inizi[0].first, 40) << t2;
            EXPECT_LE(inizi[0].first, 60) << t2;
            doc.EliminaEnte(b);
        }
}

// A loop drawn without a lead-in is led in from its scrap: neither the pierce nor the entry of the
// machine's compensation reaches the part, for a torch of no width and of radius 1, in a block's
// plate with a hole drawn either way round and in a hatch's tile. The part falls out as drawn.
TEST_F(ScritturaCLF, AnelliSenzaAttacchiForatiNelloScarto)
{
    SALTA_SENZA_RS274();
    ASSERT_TRUE(QFile::exists("/usr/bin/python3"));
    using Anello = std::vector<std::pair<double, double>>;
    struct Caso
    {
        const char* nome;
        bool campitura, piastraOraria, foroOrario, tondo;
        double raggio;
    };
    const Caso casi[] = {
        {"block_aa_0", false, false, false, false, 0},    {"block_aa_1", false, false, false, false, 1},
        {"block_ao_1", false, false, true, false, 1},     {"block_oa_1", false, true, false, false, 1},
        {"block_oo_0", false, true, true, false, 0},      {"block_oo_1", false, true, true, false, 1},
        {"block_round_a_1", false, false, false, true, 1}, {"block_round_o_1", false, true, true, true, 1},
        {"hatch_0", true, false, false, false, 0},        {"hatch_1", true, false, false, false, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        profilo.WriteProfileInt("", c.campitura ? "SottoprogrammiCampiture" : "SottoprogrammiBlocchi", 1);
        CEnte* ente = nullptr;
        std::vector<Anello> parte;
        if (c.campitura) {
            // Tiles 4 apart: a torch of radius 1 leaves room for a pierce between them.
            CCampitura* h = CampituraQuadrati(0, 0, 12);
            ente = h;
            // The tile the subprogram cuts where it is first placed.
            ASSERT_GT(h->profiliSottoprogrammi.GetSize(), 0);
            Anello tessera;
            const CProfilo& p = *h->profiliSottoprogrammi[0];
            for (INT_PTR k = 0; k < p.GetSize(); ++k) tessera.emplace_back(p.GetAt(k)->geometria.x1, p.GetAt(k)->geometria.y1);
            parte.push_back(tessera);
        } else {
            ente = BloccoPiastraSenzaAttacchi(c.piastraOraria, c.foroOrario, 20, c.tondo);
            parte = {{{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {{40, 20}, {60, 20}, {60, 40}, {40, 40}}};
            if (c.tondo) {
                parte[1].clear();
                for (int k = 0; k < 256; ++k)
                    parte[1].emplace_back(50 + 10 * std::cos(k * M_PI / 128), 30 + 10 * std::sin(k * M_PI / 128));
            }
        }
        ASSERT_TRUE(Esegui());
        const std::string t2 = LeggiTestoCam(cartella + "T2.CLF");
        const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(t2, true, c.raggio));
        ASSERT_EQ(e.codice, 0) << e.uscita;
        const GiudizioParte g = GiudicaParteTagliata(
            e.uscita, parte, c.raggio, QString::fromLocal8Bit(ImmagineCam((std::string("senza_attacchi_") + c.nome + ".png").c_str()).GetString()));
        EXPECT_EQ(g.codice, 0) << g.testo << "\n" << t2;
        EXPECT_TRUE(messaggi.Testi().empty());
        doc.EliminaEnte(ente);
        profilo.WriteProfileInt("", c.campitura ? "SottoprogrammiCampiture" : "SottoprogrammiBlocchi", 0);
    }
}

// A hole with no room for a lead is not cut on its drawn line: it is shown and said, the rest is
// cut (the plate falls out without it), or the run stops and writes nothing when the user says so.
TEST_F(ScritturaCLF, ForoSenzaPostoPerLAttaccoNonTagliato)
{
    SALTA_SENZA_RS274();
    profilo.WriteProfileInt("", "SottoprogrammiBlocchi", 1);
    struct Caso
    {
        const char* nome;
        double lato;
        bool tondo, annulla;
    };
    const Caso casi[] = {
        {"square 1.5", 1.5, false, false}, {"round 1.6", 1.6, true, false}, {"square 1.5 stopped", 1.5, false, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        messaggi.Svuota();
        QFile::remove(QString::fromLocal8Bit((cartella + "T2.CLF").GetString()));
        QFile::remove(QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString()));
        CBlocco* b = BloccoPiastraSenzaAttacchi(false, false, c.lato, c.tondo);
        if (c.annulla) messaggi.Rispondi(IDCANCEL);
        EXPECT_EQ(Esegui(), !c.annulla);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_NE(std::string(messaggi.Testi()[0].GetString()).find("Il profilo evidenziato non sar"), std::string::npos);
        if (c.annulla) {
            EXPECT_FALSE(Esiste("T2.CLF"));
            EXPECT_FALSE(Esiste("QDX2.CLF"));
        } else {
            const std::string t2 = LeggiTestoCam(cartella + "T2.CLF");
            const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(t2, true, 1));
            ASSERT_EQ(e.codice, 0) << e.uscita;
            const GiudizioParte g = GiudicaParteTagliata(e.uscita, {{{0, 0}, {100, 0}, {100, 60}, {0, 60}}}, 1, QString());
            EXPECT_EQ(g.codice, 0) << g.testo << "\n" << t2;
        }
        doc.EliminaEnte(b);
    }
}

// The subprogram file's records hold together: every assembly opened is closed, holds at least one
// subprogram and is copied only once it is there; every copy calls a subprogram written before it.
void ControllaAssiemi(const std::string& t2)
{
    std::istringstream righe(t2);
    int sottoprogrammi = 0, assiemi = 0, inAssieme = 0;
    bool aperto = false;
    for (std::string r; std::getline(righe, r);) {
        std::vector<std::string> c;
        std::stringstream campi(r);
        for (std::string f; std::getline(campi, f, ',');) c.push_back(f);
        ASSERT_GE(c.size(), 2u) << r;
        if (c[0] == "18") ++sottoprogrammi, ++inAssieme;
        if (c[0] == "50") {
            EXPECT_FALSE(aperto) << r << "\n" << t2;
            aperto = true;
            inAssieme = 0;
            ++assiemi;
        } else if (c[0] == "51") {
            EXPECT_TRUE(aperto) << t2;
            EXPECT_GT(inAssieme, 0) << "an empty assembly\n" << t2;
            aperto = false;
        } else if (c[0] == "19") {
            ASSERT_GE(c.size(), 3u) << r;
            EXPECT_LE(std::stoi(c[2]), sottoprogrammi) << r << "\n" << t2;
        } else if (c[0] == "52") {
            ASSERT_GE(c.size(), 3u) << r;
            EXPECT_LE(std::stoi(c[2]), assiemi) << r << "\n" << t2;
        }
    }
    EXPECT_FALSE(aperto) << t2;
}

// A block's plate drawn without leads is led in from the middle of its bottom edge, square to it,
// into the scrap below; what lies there (a neighbouring block's plate or a square cut outside blocks,
// gap below the plate, or below the plate's copy 200 above it) is not cut into: the lead is
// shortened to fit, at the block and at its copy, or, with no room for the least lead, the plate is
// shown and said and the rest is cut. The parts that fall out are the drawn ones.
TEST_F(ScritturaCLF, AttaccoDelBloccoNonTagliaIVicini)
{
    SALTA_SENZA_RS274();
    ASSERT_TRUE(QFile::exists("/usr/bin/python3"));
    profilo.WriteProfileInt("", "SottoprogrammiBlocchi", 1);
    using Anello = std::vector<std::pair<double, double>>;
    struct Caso
    {
        const char* nome;
        bool blocco;
        double distacco;
        bool tagliata;
        bool sottoLaCopia = false;
    };
    const Caso casi[] = {{"block 3 below", true, 3, true},
                         {"block 1 below", true, 1, false},
                         {"cut square 3 below", false, 3, true},
                         {"cut square 0.5 below", false, 0.5, false},
                         {"cut square 3 below the copy", false, 3, true, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Svuota();
        disegnati.clear();
        messaggi.Svuota();
        QFile::remove(QString::fromLocal8Bit((cartella + "T2.CLF").GetString()));
        QFile::remove(QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString()));
        BloccoPiastraSenzaAttacchi(false, false);
        if (c.sottoLaCopia) BloccoPiastraSenzaAttacchi(false, false, 20, false, "Piastra", 200);
        const double base = c.sottoLaCopia ? 200 : 0;
        std::vector<Anello> vicino;
        if (c.blocco) {
            const double y = base - c.distacco - 60;
            BloccoPiastraSenzaAttacchi(false, false, 20, false, "Vicino", y);
            vicino = {{{0, y}, {100, y}, {100, y + 60}, {0, y + 60}}, {{40, y + 20}, {60, y + 20}, {60, y + 40}, {40, y + 40}}};
        } else {
            const double y = base - c.distacco - 40;
            TaglioQuadrato(30, y, 40);
            vicino = {{{30, y}, {70, y}, {70, y + 40}, {30, y + 40}}};
        }
        ASSERT_TRUE(Esegui());
        ASSERT_EQ(messaggi.Testi().size(), c.tagliata ? 0u : 1u);
        if (!c.tagliata)
            EXPECT_NE(std::string(messaggi.Testi()[0].GetString()).find("Il profilo evidenziato non sar"), std::string::npos);
        // The plate's pierce lies in the gap below it, near enough for the torch to stay clear of
        // what lies below it, and so below its copy, where the copy's is.
        const std::string t2 = LeggiTestoCam(cartella + "T2.CLF");
        if (c.tagliata) {
            std::vector<double> forature;
            std::istringstream righe(t2);
            for (std::string r; std::getline(righe, r);) {
                std::vector<std::string> campi;
                std::stringstream f(r);
                for (std::string v; std::getline(f, v, ',');) campi.push_back(v);
                if (campi.size() >= 4 && campi[0] == "1" && std::stod(campi[3]) < 0 && std::stod(campi[3]) > -c.distacco)
                    forature.push_back(std::stod(campi[3]));
            }
            ASSERT_EQ(forature.size(), 1u) << t2;
            EXPECT_GT(forature[0], 1 - c.distacco) << t2;
        }
        // Both files as the machine runs them: the blocks' subprograms and the drawing's own cuts.
        const std::string clf = t2 + LeggiTestoCam(cartella + "QDX2.CLF");
        const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(clf, true, 1));
        ASSERT_EQ(e.codice, 0) << e.uscita;
        std::vector<Anello> parte = vicino;
        if (c.tagliata) {
            parte.push_back({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
            parte.push_back({{40, 20}, {60, 20}, {60, 40}, {40, 40}});
        }
        const std::string immagine = std::string("vicini_") + (c.blocco ? "blocco_" : "quadrato_") +
                                     (c.sottoLaCopia ? "copia_" : "") +
                                     std::to_string(static_cast<int>(c.distacco * 10)) + ".png";
        const GiudizioParte g =
            GiudicaParteTagliata(e.uscita, parte, 1, QString::fromLocal8Bit(ImmagineCam(immagine.c_str()).GetString()));
        EXPECT_EQ(g.codice, 0) << g.testo << "\n" << clf;
    }
}

// What a block's leads keep clear of, read as the program cuts the sheet: placed blocks' members
// (also of a block placed after the index was made, no longer once the block is erased) and
// hidden layers' cuts; not the block definitions, the checks' layer, leads. The visible reading
// sees only the visible layers' own cuts.
TEST_F(ScritturaCLF, IndiceDeiTagliLeggeIMembriDeiBlocchi)
{
    CBlocco* a = Blocco("A", 0, 0);
    doc.livelli[1]->flag &= ~LIVELLO_VISIBILE;
    Segmento(0, 10, 4, 10, CAM_TAGLIO, 1);
    doc.livelloBlocchi = doc.livelli[2];
    Segmento(0, 20, 4, 20, CAM_TAGLIO, 2);
    Segmento(0, 30, 4, 30, CAM_ENTRATA);
    doc.livelli.Add(new CLivello(LIVELLO_VERIFICHE, "Verifiche", TabellaColori16[1], 1, 0, LIVELLO_STANDARD));
    Segmento(0, 40, 4, 40, CAM_TAGLIO, LIVELLO_VERIFICHE);
    Segmento(0, 60, 4, 60, CAM_TAGLIO);
    CIndiceContorni taglio(doc, ContornoTaglio, LetturaContorni::Taglio), visibili(doc, ContornoTaglio);
    Blocco("B", 0, 50);
    struct Caso
    {
        double y, taglio, visibili;
    };
    // The check layer's lines (highlights of profiles not cut) are no contours either way.
    const Caso casi[] = {{0, 1, 5}, {10, 1, 5}, {20, 5, 1}, {30, 5, 5}, {40, 5, 5}, {50, 1, 5}, {60, 1, 1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.y);
        EXPECT_DOUBLE_EQ(taglio.Distanza(CPuntoXYZ(2, c.y + 1), 5), c.taglio);
        EXPECT_DOUBLE_EQ(visibili.Distanza(CPuntoXYZ(2, c.y + 1), 5), c.visibili);
    }
    doc.EliminaEnte(a);
    EXPECT_DOUBLE_EQ(taglio.Distanza(CPuntoXYZ(2, 1), 5), 5);
    doc.livelloBlocchi = nullptr;
}

// Tiles too close for a lead between them (1 apart; or 4 apart once the run's kerf makes the least
// lead 5) are said once, neither written nor copied, so that no copy calls a subprogram that is not
// there, and leave no empty assembly (nor a copy of it for the equal hatch beside); 4 apart at a
// small kerf they are cut. rs274 takes the file either way.
TEST_F(ScritturaCLF, TessereSenzaPostoPerGliAttacchiNonCopiate)
{
    profilo.WriteProfileInt("", "SottoprogrammiCampiture", 1);
    doc.livelli[1]->nome = "Tessere";
    struct Caso
    {
        double passo;
        int livello;
        double kerf;
        bool tagliate;
    };
    const Caso casi[] = {{9, 0, 0, false}, {12, 1, 2.5, false}, {12, 1, 0.5, true}};
    // A cut square on the first layer, where the run asks the kerf.
    TaglioQuadrato(100, 0, 10);
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "every " << c.passo << " at kerf " << c.kerf);
        messaggi.Svuota();
        kerf = c.kerf;
        CCampitura* h = CampituraQuadrati(0, 0, c.passo, c.livello);
        CCampitura* uguale = CampituraQuadrati(200, 0, c.passo, c.livello);
        ASSERT_TRUE(Esegui());
        EXPECT_EQ(messaggi.Testi().size(), c.tagliate ? 0u : 1u);
        // With nothing left to call, no subprogram file at all (an earlier one is removed).
        ASSERT_EQ(Esiste("T2.CLF"), c.tagliate);
        const std::string t2 = c.tagliate ? LeggiTestoCam(cartella + "T2.CLF") : std::string();
        EXPECT_EQ(t2.find("1,GOTO RAP") != std::string::npos, c.tagliate) << t2;
        EXPECT_EQ(t2.find("19,COPY") != std::string::npos, c.tagliate) << t2;
        EXPECT_EQ(t2.find("50,ASSIEME") != std::string::npos, c.tagliate) << t2;
        EXPECT_EQ(t2.find("51,END ASSIEME") != std::string::npos, c.tagliate) << t2;
        EXPECT_EQ(t2.find("52,COPY ASSIEME") != std::string::npos, c.tagliate) << t2;
        ControllaAssiemi(t2);
        ControllaAssiemi(LeggiTestoCam(cartella + "QDX2.CLF"));
        if (!QStandardPaths::findExecutable("rs274").isEmpty()) {
            const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(t2, true, 0));
            EXPECT_EQ(e.codice, 0) << e.uscita << "\n" << t2;
        }
        doc.EliminaEnte(h);
        doc.EliminaEnte(uguale);
    }
}

TEST_F(ScritturaCLF, CampitureUgualiUnAssiemeCopiato)
{
    profilo.WriteProfileInt("", "SottoprogrammiCampiture", 1);
    TaglioQuadrato(0, 100, 10);
    CampituraQuadrati(0, 0);
    CampituraQuadrati(200, 0);
    ASSERT_TRUE(Esegui());
    ASSERT_TRUE(Esiste("T2.CLF"));
    const std::string t2 = LeggiTestoCam(cartella + "T2.CLF");
    ConfrontaOro("comando_t2_campiture.clf", t2);
    ConfrontaOro("comando_qdx2_campiture.clf", LeggiTestoCam(cartella + "QDX2.CLF"));
    // The tile, led in and out in the 2 between the tiles, falls out as drawn.
    if (!QStandardPaths::findExecutable("rs274").isEmpty()) {
        const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(t2, true, 0));
        ASSERT_EQ(e.codice, 0) << e.uscita;
        const GiudizioParte g = GiudicaParteTagliata(e.uscita, {{{6, 6}, {14, 6}, {14, 14}, {6, 14}}}, 0, QString());
        EXPECT_EQ(g.codice, 0) << g.testo << "\n" << t2;
    }
    // One assembly of one subprogram placed 16 times, the equal hatch a copy of the assembly.
    EXPECT_NE(t2.find("50,ASSIEME,1,25,25"), std::string::npos);
    EXPECT_NE(t2.find("52,COPY ASSIEME,1,225,25"), std::string::npos);
    EXPECT_EQ(t2.find("50,ASSIEME,2"), std::string::npos);
    size_t copie = 0;
    for (size_t p = t2.find("19,COPY,"); p != std::string::npos; p = t2.find("19,COPY,", p + 1)) ++copie;
    EXPECT_EQ(copie, 15u);
}

// A run the user stops leaves neither file, not even those another drawing's run wrote before.
TEST_F(ScritturaCLF, AnnullatoOInterrottoNessunFile)
{
    TaglioQuadrato(0, 0, 20);
    auto precedenti = [&] {
        for (const char* nome : {"QDX2.CLF", "T2.CLF"}) {
            QFile f(QString::fromLocal8Bit((cartella + nome).GetString()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("18,END MACRO\r\n11,RWD");
        }
    };
    precedenti();
    annullaKerf = true;
    EXPECT_FALSE(Esegui());
    EXPECT_FALSE(Esiste("QDX2.CLF"));
    EXPECT_FALSE(Esiste("T2.CLF"));
    annullaKerf = false;
    precedenti();
    esc = true;
    EXPECT_FALSE(Esegui());
    EXPECT_FALSE(Esiste("QDX2.CLF"));
    EXPECT_FALSE(Esiste("T2.CLF"));
    EXPECT_EQ(lanci, 0);
    // Only temporary files of our own could have been left: the folder holds nothing.
    EXPECT_TRUE(QDir(QString::fromLocal8Bit(cartella.GetString())).entryList(QDir::Files).isEmpty());
}

// The run's progress window stays above every other window: while the kerf is asked it is put
// aside (it hid the question's field), then it comes back until the run ends.
TEST_F(ScritturaCLF, LaDomandaDelKerfNonStaSottoLAvanzamento)
{
    TaglioQuadrato(0, 0, 20);
    CRapidiAutomatici::interrompiCLF = nullptr;
    auto sempreSopra = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) ++n;
        return n;
    };
    int sopraDurante = -1;
    CRapidiAutomatici::chiediKerf = [&](double& k) {
        sopraDurante = sempreSopra();
        k = 0;
        return true;
    };
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(sopraDurante, 0);
    EXPECT_FALSE(doc.avanzamento.Aperto());
    EXPECT_EQ(sempreSopra(), 0);
    EXPECT_TRUE(Esiste("QDX2.CLF"));
}

// A CLF folder that is not there yet (a fresh profile, or one just moved by the folder editor) is
// made with its parents on the first run, and the program goes into it.
TEST_F(ScritturaCLF, CartellaMancanteCreataAlPrimoUso)
{
    cartella = CartellaTest() + "nuovo/utente/CLF/";
    QDir(QString::fromLocal8Bit((CartellaTest() + "nuovo").GetString())).removeRecursively();
    ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoCLF", "");
    TaglioQuadrato(0, 0, 20);
    ASSERT_TRUE(Esegui());
    EXPECT_TRUE(messaggi.Mostrati().empty()) << messaggi.Testi()[0].GetString();
    EXPECT_TRUE(Esiste("QDX2.CLF"));
    EXPECT_EQ(lanci, 1);
}

TEST_F(ScritturaCLF, SenzaCartellaMessaggioENienteScritto)
{
    SvuotaRegistroSoftware();
    TaglioQuadrato(0, 0, 20);
    EXPECT_FALSE(Esegui());
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(lanci, 0);
}

TEST_F(ScritturaCLF, LivelloCilindroInTrePassate)
{
    profilo.WriteProfileInt("", "ScritturaCilindro", 1);
    doc.livelli[0]->nome = "Tubo [R3;0;-10]";
    TaglioQuadrato(10, 0, 20);
    // A layer without a code writes nothing under the cylinder option.
    TaglioQuadrato(50, 0, 10, 1);
    const bool esito = Esegui();
    profilo.WriteProfileString("", "ScritturaCilindro", nullptr);
    ASSERT_TRUE(esito);
    const std::string qdx2 = LeggiTestoCam(cartella + "QDX2.CLF");
    ConfrontaOro("cilindro_r3.clf", qdx2);
    EXPECT_NE(qdx2.find("20,LAYER,Vuoto(1)"), std::string::npos);
}

TEST_F(ScritturaCLF, LivelloDelleIconeChiudeIlGiro)
{
    TaglioQuadrato(0, 0, 20);
    auto* icone = new CLivello(LIVELLO_ATTACCHI, "Tecnologia", 0, 1, 0, LIVELLO_STANDARD);
    doc.livelli.Add(icone);
    doc.livelloAttacchi = icone;
    TaglioQuadrato(40, 0, 10, LIVELLO_ATTACCHI);
    ASSERT_TRUE(Esegui());
    const std::string qdx2 = LeggiTestoCam(cartella + "QDX2.CLF");
    ConfrontaOro("livello_icone.clf", qdx2);
    // The layer's own cut once, after the ordinary layer's.
    EXPECT_LT(qdx2.find("20,LAYER,Pezzi [T2](0)"), qdx2.find("1,GOTO RAP,37.000000"));
}

} // namespace

namespace {

// What the program must not leave on the sheet without a word: a plate 200 x 100 whose holes have
// lead-ins and whose own outline has none (or a hole without one too).
struct ContornoSenzaAttacco
{
    const char* nome;
    // Lead-ins on the two holes; without any the run finds nothing to cut at all.
    bool fori;
    std::function<void()> disegna;
    // Closed contours left uncut, and the extents their highlight must cover.
    int quanti;
    CQuadrotto evidenziato;
    // A square at (170, 70) cut from the technology layer, with its lead-in and lead-out.
    bool tecnologia = false;
};

} // namespace

// A closed contour no lead-in starts is not cut: it is highlighted over the drawing and named in
// one message with the count, OK writes the program without it, Annulla writes nothing. It was
// left out without a word: the holes were cut and the plate stayed in the sheet.
TEST_F(ScritturaCLF, ContornoChiusoSenzaAttaccoNominatoPrimaDiScrivere)
{
    auto rettangolo = [this](double x1, double y1, double x2, double y2, int livello = 0) {
        Segmento(x1, y1, x2, y1, CAM_TAGLIO, livello);
        Segmento(x2, y1, x2, y2, CAM_TAGLIO, livello);
        Segmento(x2, y2, x1, y2, CAM_TAGLIO, livello);
        Segmento(x1, y2, x1, y1, CAM_TAGLIO, livello);
    };
    auto cerchio = [this](double x, double y, double r) {
        auto* c = new CCerchio(x, y, 0, r);
        c->numeroLivello = 0;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(c));
        c->colore = CAM_TAGLIO;
    };
    const ContornoSenzaAttacco casi[] = {
        {"plate outline", true, [&] { rettangolo(0, 0, 200, 100); }, 1, CQuadrotto(0, 0, 200, 100)},
        {"outline and a round hole as a circle", true,
         [&] {
             rettangolo(0, 0, 200, 100);
             auto* c = new CCerchio(170, 80, 0, 10);
             c->numeroLivello = 0;
             EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(c));
             c->colore = CAM_TAGLIO;
         },
         2, CQuadrotto(0, 0, 200, 100)},
        {"outline of two arcs", true,
         [&] {
             Arco(100, 50, 110, 0, M_PI, CAM_TAGLIO);
             Arco(100, 50, 110, M_PI, 2 * M_PI, CAM_TAGLIO);
         },
         1, CQuadrotto(-10, -60, 210, 160)},
        // Not closed: a drawing's open lines are not parts.
        {"open outline", true,
         [&] {
             Segmento(0, 0, 200, 0, CAM_TAGLIO);
             Segmento(200, 0, 200, 100, CAM_TAGLIO);
             Segmento(200, 100, 0, 100, CAM_TAGLIO);
         },
         0, CQuadrotto()},
        // Its cut copied onto the technology layer, with leads: it is cut from there.
        {"contour cut from the technology layer", true, [&] { rettangolo(170, 70, 190, 90); }, 0, CQuadrotto(), true},
        // Nothing led in: the run says there is nothing to cut, and only that.
        {"no lead-in anywhere", false, [&] { rettangolo(0, 0, 200, 100); }, 0, CQuadrotto()},
        // A line drawn again over itself is that line: the contour is named once, and a copy neither
        // closes an open line nor opens a contour.
        {"outline drawn twice", true,
         [&] {
             rettangolo(0, 0, 200, 100);
             rettangolo(0, 0, 200, 100);
         },
         1, CQuadrotto(0, 0, 200, 100)},
        {"outline drawn twice, on two layers", true,
         [&] {
             rettangolo(0, 0, 200, 100);
             rettangolo(200, 100, 0, 0, 1);
         },
         1, CQuadrotto(0, 0, 200, 100)},
        {"outline with a side drawn again the other way", true,
         [&] {
             rettangolo(0, 0, 200, 100);
             Segmento(200, 0, 0, 0, CAM_TAGLIO);
         },
         1, CQuadrotto(0, 0, 200, 100)},
        {"outline with half a side drawn again", true,
         [&] {
             rettangolo(0, 0, 200, 100);
             Segmento(0, 0, 100, 0, CAM_TAGLIO);
         },
         1, CQuadrotto(0, 0, 200, 100)},
        {"outline and a circle drawn twice", true,
         [&] {
             rettangolo(0, 0, 200, 100);
             cerchio(170, 80, 10);
             cerchio(170, 80, -10);
         },
         2, CQuadrotto(0, 0, 200, 100)},
        {"a line drawn twice", true,
         [&] {
             Segmento(0, 0, 200, 0, CAM_TAGLIO);
             Segmento(200, 0, 0, 0, CAM_TAGLIO);
         },
         0, CQuadrotto()},
        {"open outline drawn twice", true,
         [&] {
             for (int volta = 0; volta < 2; ++volta) {
                 Segmento(0, 0, 200, 0, CAM_TAGLIO);
                 Segmento(200, 0, 200, 100, CAM_TAGLIO);
                 Segmento(200, 100, 0, 100, CAM_TAGLIO);
             }
         },
         0, CQuadrotto()},
        // Cut from its lead-in, its copy is not left on the sheet.
        {"a hole drawn again without a lead-in", true, [&] { rettangolo(40, 30, 70, 60); }, 0, CQuadrotto()},
        {"a hole drawn again on the other layer", true, [&] { rettangolo(40, 30, 70, 60, 1); }, 0, CQuadrotto()},
    };
    for (const ContornoSenzaAttacco& caso : casi) {
        for (const int risposta : {IDOK, IDCANCEL}) {
            const std::string nome = std::string(caso.nome) + (risposta == IDOK ? ", OK" : ", Annulla");
            Svuota();
            doc.CreaLivelliSistema();
            caso.disegna();
            if (caso.fori) {
                ForoQuadrato(40, 30, 30);
                ForoQuadrato(120, 30, 30);
            }
            if (caso.tecnologia) {
                // The technology layer last, as the run writes it after the drawing's layers.
                for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
                    if (doc.livelli[i] == doc.livelloAttacchi) {
                        doc.livelli.RemoveAt(i);
                        doc.livelli.Add(doc.livelloAttacchi);
                        break;
                    }
                ForoQuadrato(170, 70, 20, LIVELLO_ATTACCHI);
            }
            QFile::remove(QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString()));
            lanci = 0;
            messaggi.Svuota();
            messaggi.Rispondi(risposta);
            const bool scritto = Esegui();
            int detti = 0;
            std::string testi;
            for (const CString& t : messaggi.Testi()) {
                const std::string s(t.GetString());
                testi += " [" + s + "]";
                if (s.find("senza attacco") != std::string::npos) {
                    ++detti;
                    EXPECT_NE(s.find("senza attacco: " + std::to_string(caso.quanti) + "."), std::string::npos) << nome;
                    EXPECT_NE(s.find(caso.quanti == 1 ? "Il profilo evidenziato" : "I profili evidenziati"),
                              std::string::npos)
                        << nome;
                }
            }
            EXPECT_EQ(detti, caso.quanti > 0 ? 1 : 0) << nome << testi;
            // Highlighted where it lies, over the drawing.
            CQuadrotto visto;
            if (CLivello* verifiche = doc.TrovaLivello(LIVELLO_VERIFICHE))
                for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i)
                    if (verifiche->enti[i]->Evidenziato()) visto.Unisci(verifiche->enti[i]->Estensione());
            if (caso.quanti > 0) {
                EXPECT_NEAR(visto.xmin, caso.evidenziato.xmin, 1e-6) << nome;
                EXPECT_NEAR(visto.ymin, caso.evidenziato.ymin, 1e-6) << nome;
                EXPECT_NEAR(visto.xmax, caso.evidenziato.xmax, 1e-6) << nome;
                EXPECT_NEAR(visto.ymax, caso.evidenziato.ymax, 1e-6) << nome;
            }
            if (!caso.fori || (caso.quanti > 0 && risposta == IDCANCEL)) {
                EXPECT_FALSE(scritto) << nome;
                EXPECT_FALSE(Esiste("QDX2.CLF")) << nome;
                EXPECT_EQ(lanci, 0) << nome;
                continue;
            }
            ASSERT_TRUE(scritto) << nome << testi;
            // The two holes are cut, nothing runs along the outline.
            const std::string qdx2 = LeggiTestoCam(cartella + "QDX2.CLF");
            std::istringstream righe(qdx2);
            int tagli = 0;
            for (std::string r; std::getline(righe, r);) {
                if (r.rfind("13,DEF,ON", 0) == 0) ++tagli;
                if (r.rfind("2,", 0) != 0 && r.rfind("3,", 0) != 0) continue;
                std::vector<std::string> campi;
                std::istringstream c(r);
                for (std::string v; std::getline(c, v, ',');) campi.push_back(v);
                ASSERT_GE(campi.size(), 4u) << r;
                const double x = std::stod(campi[2]), y = std::stod(campi[3]);
                EXPECT_TRUE((x > 30 && x < 160 && y > 20 && y < 70) || (caso.tecnologia && x > 160 && y > 60))
                    << nome << ": " << r;
            }
            EXPECT_EQ(tagli, caso.tecnologia ? 3 : 2) << nome << "\n" << qdx2;
            EXPECT_EQ(lanci, 1) << nome;
        }
    }
}
