// The cut sequence of a drawn job against its golden text; the kerf, the marking and the rapids.
#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "cam/MaterialePezzi.h"
#include "integration/ServiziSistema.h"
#include "support/Registro.h"
#include "support/LocaleVirgola.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class ProfiliCLF : public DisegnoCam
{
protected:
    // An outline with a hole, a marking chain, a full circle cut with its leads.
    void Lavoro()
    {
        TaglioQuadrato(0, 0, 20);
        ForoQuadrato(7, 7, 6);
        Segmento(30, 0, 35, 0, CAM_MARCATURA);
        Segmento(35, 0, 35, 4, CAM_MARCATURA);
        Segmento(38, 0, 40, 2, CAM_MARCATURA); // a second chain, apart
        CEnte* entrata = Segmento(62, 10, 65, 10, CAM_ENTRATA);
        entrata->ImpostaAttributoIntero(-15, 1);
        entrata->ImpostaAttributoIntero(-18, -2);
        entrata->ImpostaAttributoReale(-19, 3);
        CEnte* cerchio = Arco(70, 10, 5, M_PI, M_PI, CAM_TAGLIO);
        cerchio->ImpostaAttributoIntero(-63, 2);
        CEnte* uscita = Arco(62.5, 10, 2.5, 0, M_PI / 2, CAM_USCITA);
        uscita->ImpostaAttributoIntero(-16, 1);
    }
    std::string Scrivi(CRapidiAutomatici& r, bool conEsegui = true)
    {
        if (conEsegui) {
            EXPECT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        }
        bool esito = false;
        std::string testo = ScrittoCam([&](CScrittoreTesto* f) { esito = r.ScriviCLFProfili(f, &doc, false); });
        EXPECT_TRUE(esito);
        return testo;
    }
};

TEST_F(ProfiliCLF, LavoroConKerfZero)
{
    Lavoro();
    CRapidiAutomatici r;
    const std::string testo = Scrivi(r);
    ConfrontaOro("lavoro_kerf0.clf", testo);

    // Read back by rs274, the golden cuts what was drawn, and cuts the hole before the outline
    // round it: the rapid to the hole's lead-in comes before the rapid to the outline's.
    SALTA_SENZA_RS274();
    const std::vector<MotoRs274> moti = MotiCLFDaRs274(testo);
    ControllaTaglioSulDisegno(moti, disegnati);
    std::vector<std::pair<double, double>> partenze;
    for (const MotoRs274& m : moti)
        if (m.tipo == MotoRs274::Rapido) partenze.emplace_back(m.x, m.y);
    const auto dove = [&](double x, double y) {
        return std::find(partenze.begin(), partenze.end(), std::pair{x, y}) - partenze.begin();
    };
    EXPECT_LT(dove(10, 10), dove(-3, 10));
    EXPECT_LT(dove(-3, 10), static_cast<long>(partenze.size()));
    EXPECT_LT(dove(62, 10), static_cast<long>(partenze.size()));
}

// The run's closed cuts are kept over its turns: a hole its layer's turn would write after the
// outline round it, written in an earlier turn of another layer, is named and left out.
TEST_F(ProfiliCLF, ForoDiUnTurnoDopoIlContornoNominato)
{
    TaglioQuadrato(0, 0, 20, 0);
    ForoQuadrato(7, 7, 6, 1);
    CTagliChiusi tagliChiusi;
    CRapidiAutomatici r;
    r.tagliChiusiRun = &tagliChiusi;
    std::string testo;
    for (INT_PTR l : {0, 1}) {
        ASSERT_TRUE(r.Esegui(&doc, 0.001, doc.livelli[l]));
        testo += ScrittoCam([&](CScrittoreTesto* f) { r.ScriviCLFProfili(f, &doc, false); });
    }
    EXPECT_EQ(testo.find("1,GOTO RAP,10.000000,10.000000"), std::string::npos) << testo;
    bool detto = false;
    for (const CString& t : messaggi.Testi())
        detto |= std::string(t.GetString()).find("tagliato dopo il profilo che lo contiene") != std::string::npos;
    EXPECT_TRUE(detto) << testo;
}

// A plate whose top edge steps up 0.3 at x = 20: at the step's outer corner the mitre of the kerf
// path would stand off the lower edge before the step and leave up to 0.3 of scrap on it; joined
// round about the corner, the path keeps the kerf from the drawn outline everywhere near the step.
// A corner with nothing near (the plate's own) keeps its mitre, as it was written.
TEST_F(ProfiliCLF, GradinoPiuPiccoloDelKerfSenzaMitra)
{
    const std::vector<std::pair<double, double>> giro = {{0, 10}, {0, 19.7}, {20, 19.7}, {20, 20}, {40, 20},
                                                         {40, 0}, {0, 0}, {0, 11}};
    CEnte* entrata = Segmento(-3, 10, 0, 10, CAM_ENTRATA);
    entrata->ImpostaAttributoIntero(-15, 1);
    for (size_t i = 0; i + 1 < giro.size(); ++i)
        Segmento(giro[i].first, giro[i].second, giro[i + 1].first, giro[i + 1].second, CAM_TAGLIO);
    Segmento(0, 11, -2, 13, CAM_USCITA)->ImpostaAttributoIntero(-16, 1);
    kerf = 1.5;
    CRapidiAutomatici r;
    const std::string testo = Scrivi(r);
    SALTA_SENZA_RS274();
    const std::vector<MotoRs274> moti = MotiCLFDaRs274(testo);
    ASSERT_FALSE(moti.empty());
    // How far a point lies from the drawn outline.
    auto distanza = [&](double x, double y) {
        double d = 1e300;
        for (size_t i = 1; i + 1 < giro.size(); ++i) {
            const auto [x1, y1] = giro[i];
            const auto [x2, y2] = giro[i + 1];
            const double l2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
            const double t = std::clamp(((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / l2, 0.0, 1.0);
            d = std::min(d, std::hypot(x - x1 - t * (x2 - x1), y - y1 - t * (y2 - y1)));
        }
        return d;
    };
    double x0 = 0, y0 = 0, vicina = 1e300, lontana = 0, spigolo = 1e300;
    for (const MotoRs274& m : moti) {
        if (m.tipo != MotoRs274::Rapido)
            for (int k = 0; k <= 200; ++k) {
                double x = x0 + (m.x - x0) * k / 200, y = y0 + (m.y - y0) * k / 200;
                if (m.tipo == MotoRs274::Arco) {
                    const double r0 = std::hypot(x0 - m.cx, y0 - m.cy);
                    const double a0 = std::atan2(y0 - m.cy, x0 - m.cx);
                    double a = std::atan2(m.y - m.cy, m.x - m.cx) - a0;
                    if (m.verso > 0 && a <= 0) a += 2 * M_PI;
                    if (m.verso < 0 && a >= 0) a -= 2 * M_PI;
                    x = m.cx + r0 * std::cos(a0 + a * k / 200);
                    y = m.cy + r0 * std::sin(a0 + a * k / 200);
                }
                if (y > 20.5 && y < 21.6 && std::hypot(x - 20, y - 20) < 3) {
                    vicina = std::min(vicina, distanza(x, y));
                    lontana = std::max(lontana, distanza(x, y));
                }
                spigolo = std::min(spigolo, std::hypot(x - 41.5, y - 21.5));
            }
        x0 = m.x;
        y0 = m.y;
    }
    EXPECT_NEAR(vicina, 1.5, 0.01) << testo;
    EXPECT_NEAR(lontana, 1.5, 0.01) << testo;
    // The plate's free corner at (40, 20) keeps its mitre, the tip at (41.5, 21.5).
    EXPECT_LT(spigolo, 0.01) << testo;
}

TEST_F(ProfiliCLF, CerchioOrarioInDueArchiSulCerchio)
{
    // A clockwise full circle about (10, 0) of radius 5 from (5, 0), its leads from the left.
    CEnte* entrata = Segmento(2, 0, 5, 0, CAM_ENTRATA);
    entrata->ImpostaAttributoIntero(-15, 1);
    Arco(10, 0, -5, M_PI, M_PI, CAM_TAGLIO);
    CEnte* uscita = Segmento(5, 0, 3, -2, CAM_USCITA);
    uscita->ImpostaAttributoIntero(-16, 1);
    CRapidiAutomatici r;
    const std::string testo = Scrivi(r);
    ConfrontaOro("cerchio_orario.clf", testo);
    // Both halves clockwise, the first ending at the point opposite the start.
    EXPECT_NE(testo.find("3,CIRCLE,15.000000,0.000000,10.000000,0.000000,-5.000000"), std::string::npos) << testo;
    EXPECT_NE(testo.find("3,CIRCLE,5.000000,0.000000,10.000000,0.000000,-5.000000"), std::string::npos) << testo;

    // Read back by rs274: both halves clockwise about the drawn centre, the whole circle cut once.
    SALTA_SENZA_RS274();
    const std::vector<MotoRs274> moti = MotiCLFDaRs274(testo);
    ControllaTaglioSulDisegno(moti, disegnati);
    int archi = 0;
    for (const MotoRs274& m : moti)
        if (m.tipo == MotoRs274::Arco && std::hypot(m.cx - 10, m.cy) < 1e-3) {
            EXPECT_EQ(m.verso, -1);
            ++archi;
        }
    EXPECT_EQ(archi, 2);
}

// The compensation side is the lead-in's side of the path as it is cut, also when the outline's
// entities were drawn the other way: a square whose sides run counter-clockwise, a lead-in from
// inside at the middle of the left side, its lead-out back inside. The cut runs up the left side
// (clockwise), so the lead-in lies on its right: "RGT", and the kerf moves the path inside.
TEST_F(ProfiliCLF, LatoDellAttaccoConEntiDisegnatiAlContrario)
{
    CEnte* entrata = Segmento(10, 125, 0, 125, CAM_ENTRATA);
    entrata->ImpostaAttributoIntero(-15, 1);
    entrata->ImpostaAttributoIntero(-18, 3);
    Segmento(0, 250, 0, 125, CAM_TAGLIO);
    Segmento(0, 125, 0, 0, CAM_TAGLIO);
    Segmento(0, 0, 400, 0, CAM_TAGLIO);
    Segmento(400, 0, 400, 250, CAM_TAGLIO);
    Segmento(400, 250, 0, 250, CAM_TAGLIO);
    Segmento(0, 125, 8, 123, CAM_USCITA)->ImpostaAttributoIntero(-16, 1);
    for (const double k : {0.0, 1.0}) {
        kerf = k;
        CRapidiAutomatici r;
        const std::string testo = Scrivi(r);
        // Up the left side when the top left corner is reached before the bottom left one.
        const bool su = k == 0 ? testo.find("2,LINE,0.000000,250.000000") < testo.find("2,LINE,0.000000,0.000000")
                               : testo.find("2,LINE,1.000000,249.000000") < testo.find("2,LINE,1.000000,1.000000");
        if (k == 0) {
            EXPECT_NE(testo.find(su ? "4,OFFSET,RGT" : "4,OFFSET,LFT"), std::string::npos) << testo;
        } else {
            // The path lies inside the square, on the lead-in's side.
            EXPECT_EQ(testo.find("-1.000000"), std::string::npos) << testo;
            EXPECT_EQ(testo.find("401.000000"), std::string::npos) << testo;
            EXPECT_NE(testo.find(su ? "68,OFFSETCAM,RGT" : "68,OFFSETCAM,LFT"), std::string::npos) << testo;
        }
    }
}

TEST_F(ProfiliCLF, LavoroConKerfInVirgola)
{
    LocaleVirgola virgola;
    Lavoro();
    kerf = 0.5;
    CRapidiAutomatici r;
    ConfrontaOro("lavoro_kerf05.clf", Scrivi(r));
}

} // namespace

namespace {

class CianfriniCLF : public ProfiliCLF
{
protected:
    void SetUp() override
    {
        ProfiliCLF::SetUp();
        SvuotaRegistroSoftware();
        const CString cartella = CartellaTest() + "/DBTornex/";
        QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
        ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoDBTornex", "");
        const std::string tabella = "\"Ferro\",\"Dritto\"\n\"130A\",10,0,0,0,0.5,0.6,1,0\n"
                                    "\"Ferro\",\"Dritto\"\n\"130A\",10,30,2,3,0.9,1.1,1,4\n"
                                    "\"Ferro\",\"Dritto\"\n\"130A\",8,0,0,0,0.4,0.4,1,0\n";
        QFile f(QString::fromLocal8Bit((cartella + "chamfer.txt").GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tabella.data(), static_cast<qint64>(tabella.size()));
    }
    void TearDown() override
    {
        SvuotaRegistroSoftware();
        ProfiliCLF::TearDown();
    }
    // A square with a bevelled lead-in from two torches.
    void LavoroCianfrino()
    {
        TaglioQuadrato(0, 0, 20);
        CEnte* entrata = doc.livelli[0]->enti[0];
        entrata->ImpostaAttributoIntero(-14, 1);
        entrata->ImpostaAttributoStringa(-60, "Ferro 130A Dritto");
        entrata->ImpostaAttributoIntero(-50, 5);
        entrata->ImpostaAttributoIntero(-51, 0x80 | 0x8 | 0x2);
        entrata->ImpostaAttributoIntero(-18, -3);
        entrata->ImpostaAttributoIntero(-54, 2);
        entrata->ImpostaAttributoReale(-61, 1.5);
        entrata->ImpostaAttributoReale(-55, 2.5);
        entrata->ImpostaAttributoReale(-56, 3.5);
        entrata->ImpostaAttributoIntero(-10, 2);
        entrata->ImpostaAttributoIntero(-11, 3);
        entrata->ImpostaAttributoReale(-12, 100);
        entrata->ImpostaAttributoReale(-13, 0);
        CEnte* taglio = doc.livelli[0]->enti[1];
        taglio->ImpostaAttributoReale(-58, 15);
        taglio->ImpostaAttributoReale(-59, 15);
    }
};

TEST_F(CianfriniCLF, PassateInterpolateETorce)
{
    doc.spessoreMateriale = 10;
    LavoroCianfrino();
    CRapidiAutomatici r;
    ConfrontaOro("cianfrino.clf", Scrivi(r));
    // Kerf asked never: the table gives it.
    EXPECT_FALSE(r.chiediKerfAncora);
}

TEST_F(CianfriniCLF, SpessoreMancanteSceltoUnaVoltaPerCorsa)
{
    doc.spessoreMateriale = 9;
    LavoroCianfrino();
    int domande = 0;
    CRapidiAutomatici::chiediSpessore = [&](const CString&, const std::vector<double>& vicini) {
        ++domande;
        EXPECT_EQ(vicini, (std::vector<double>{8, 10}));
        return 10.0;
    };
    CRapidiAutomatici r;
    const std::string testo = Scrivi(r);
    EXPECT_EQ(domande, 1);
    EXPECT_NE(testo.find("32,CHANFER,16.000000"), std::string::npos) << testo;
    // Another run asks again.
    CRapidiAutomatici r2;
    Scrivi(r2, false);
    EXPECT_EQ(domande, 1); // r2 has no profiles: no lookup
    CRapidiAutomatici r3;
    NuovoPasso();
    Scrivi(r3);
    EXPECT_EQ(domande, 2);
    // Cancelled: the writer says so.
    CRapidiAutomatici::chiediSpessore = [](const CString&, const std::vector<double>&) { return -1.0; };
    CRapidiAutomatici r4;
    ASSERT_TRUE(r4.Esegui(&doc, 0.001, nullptr));
    bool esito = true;
    ScrittoCam([&](CScrittoreTesto* f) { esito = r4.ScriviCLFProfili(f, &doc, false); });
    EXPECT_FALSE(esito);
}

// A neighbour thickness is chosen for one key: another key with rows of its own is asked again
// (its nearer row is not passed over for the thickness answered before), and the first key, met
// again, takes its answer silently.
TEST_F(CianfriniCLF, SpessoreMancanteSceltoPerChiave)
{
    {
        QFile f(QString::fromLocal8Bit((CartellaTest() + "/DBTornex/chamfer.txt").GetString()));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\"Ferro\",\"Obliquo\"\n\"130A\",8,0,0,0,0.4,0.4,1,0\n"
                "\"Ferro\",\"Obliquo\"\n\"130A\",9.5,0,0,0,0.45,0.45,1,0\n");
    }
    doc.spessoreMateriale = 9;
    for (const auto& [x, chiave] : {std::pair{0.0, "Ferro 130A Dritto"}, std::pair{40.0, "Ferro 130A Obliquo"},
                                    std::pair{80.0, "Ferro 130A Dritto"}}) {
        const INT_PTR primo = doc.livelli[0]->enti.GetSize();
        TaglioQuadrato(x, 0, 20);
        CEnte* entrata = doc.livelli[0]->enti[primo];
        entrata->ImpostaAttributoIntero(-14, 1);
        entrata->ImpostaAttributoStringa(-60, chiave);
    }
    std::vector<std::vector<double>> domande;
    CRapidiAutomatici::chiediSpessore = [&](const CString&, const std::vector<double>& vicini) {
        domande.push_back(vicini);
        return vicini.front() == 8 && vicini.back() == 10 ? 8.0 : 9.5;
    };
    CRapidiAutomatici r;
    const std::string testo = Scrivi(r);
    EXPECT_EQ(domande, (std::vector<std::vector<double>>{{8, 10}, {8, 9.5}}));
    // Each square offset by the half kerf of its own key's chosen rows: 0.4, 0.45, 0.4.
    for (const char* lato : {"2,LINE,-0.400000,20.400000", "2,LINE,39.550000,20.450000", "2,LINE,79.600000,20.400000"})
        EXPECT_NE(testo.find(lato), std::string::npos) << lato << "\n" << testo;
}

// The key a drawing carries finds its rows whatever the case it was typed in: the dialog offers
// keys case-blind, so "FERRO 130a dritto" is the table's "Ferro 130A Dritto".
TEST_F(CianfriniCLF, ChiaveTrovataSenzaMaiuscole)
{
    doc.spessoreMateriale = 10;
    LavoroCianfrino();
    CRapidiAutomatici esatta;
    const std::string atteso = Scrivi(esatta);
    NuovoPasso();
    doc.livelli[0]->enti[0]->ImpostaAttributoStringa(-60, "FERRO 130a dritto");
    CRapidiAutomatici r;
    EXPECT_EQ(Scrivi(r), atteso);
}

// Squares of the bevel cut without lead-ins, the first side naming the bevel and the side: each
// piece is offset by the table's half kerf, and the rapid (the torches' too) goes to where the
// offset path starts, not to the corner as drawn, which made the first side slant.
TEST_F(CianfriniCLF, RapidoAllInizioDelPercorsoSpostato)
{
    doc.spessoreMateriale = 10;
    for (const bool torce : {false, true}) {
        SCOPED_TRACE(torce ? "torches" : "no torches");
        CRapidiAutomatici r;
        for (const double x : {0.0, 50.0}) {
            CEnte* primo = Segmento(x, 0, x, 20, CAM_TAGLIO);
            primo->ImpostaAttributoIntero(-14, 1);
            primo->ImpostaAttributoStringa(-60, "Ferro 130A Dritto");
            if (torce) primo->ImpostaAttributoIntero(-10, 2);
            auto* p = new CProfilo;
            p->Add(primo);
            p->Add(Segmento(x, 20, x + 20, 20, CAM_TAGLIO));
            p->Add(Segmento(x + 20, 20, x + 20, 0, CAM_TAGLIO));
            p->Add(Segmento(x + 20, 0, x, 0, CAM_TAGLIO));
            r.profili.Add(p);
        }
        bool esito = false;
        const std::string testo = ScrittoCam([&](CScrittoreTesto* f) { esito = r.ScriviCLFProfili(f, &doc, false); });
        EXPECT_TRUE(esito);
        for (const char* rapido : {"1,GOTO RAP,-0.500000,-0.500000\n", "1,GOTO RAP,49.500000,-0.500000\n"}) {
            const size_t dove = testo.find(rapido);
            ASSERT_NE(dove, std::string::npos) << rapido << testo;
            // The first side straight up from there.
            const std::string r(rapido);
            const std::string x = r.substr(11, r.find(',', 11) - 11);
            EXPECT_EQ(testo.find("2,LINE,", dove), testo.find("2,LINE," + x + ",20.500000", dove)) << testo;
        }
        EXPECT_EQ(testo.find("1,GOTO RAP,0.000000,0.000000"), std::string::npos) << testo;
        EXPECT_EQ(testo.find("1,GOTO RAP,50.000000,0.000000"), std::string::npos) << testo;
        r.EliminaProfili();
        for (INT_PTR i = doc.livelli[0]->enti.GetSize() - 1; i >= 0; --i) doc.EliminaEnte(doc.livelli[0]->enti[i]);
    }
}

} // namespace

namespace {

// Lead-ins drawn by the lead-in construction write the records the hand-drawn ones do.
class AttacchiComando : public ProfiliCLF
{
protected:
    void Prova(int comando)
    {
        // A clockwise square of 20; the lead-in at the middle of its left side, outside (left of
        // the upward travel). The straight lead-in meets both halves of the side square, and the
        // cut takes the lower one, running down: the lead-in then lies on the right ("RGT").
        CEnte* sinistro = Segmento(0, 0, 0, 20, CAM_TAGLIO);
        Segmento(0, 20, 20, 20, CAM_TAGLIO);
        Segmento(20, 20, 20, 0, CAM_TAGLIO);
        Segmento(20, 0, 0, 0, CAM_TAGLIO);
        ASSERT_TRUE(doc.CreaAttacco(sinistro, nullptr, CPuntoXYZ(0, 10), comando, 4, 50, 3, 0, 0, 0, 0, 0, false, 1,
                                    false, nullptr, nullptr));
        CRapidiAutomatici r;
        const std::string testo = Scrivi(r);
        ConfrontaOro("attacco_" + std::to_string(comando) + ".clf", testo);
        EXPECT_NE(testo.find("4,OFFSET,"), std::string::npos);
        EXPECT_NE(testo.find(comando == 33391 ? "30,ATTACCO IN,3," : "30,ATTACCO IN,1,"), std::string::npos);
        EXPECT_NE(testo.find("31,ATTACCO OUT,"), std::string::npos);
    }
};

// The records' fields, line by line.
std::vector<std::vector<std::string>> CampiCLF(const std::string& testo)
{
    std::vector<std::vector<std::string>> righe;
    std::istringstream in(testo);
    std::string riga;
    while (std::getline(in, riga)) {
        std::vector<std::string> campi;
        std::istringstream r(riga);
        std::string campo;
        while (std::getline(r, campo, ',')) campi.push_back(campo);
        righe.push_back(campi);
    }
    return righe;
}

// A square cut with a kerf of 1, its lead-in and lead-out of each shape made by the command, from
// outside or inside with an overlap of 1: the offset path goes all round to 1 past its start, and
// every arc starts and ends on its circle. With a lead-in that is not straight, the rejoined lead-out
// took the last side's place: the side was lost and the lead-out arc started off its circle.
TEST_F(AttacchiComando, ConKerfIlTaglioSiChiude)
{
    for (const int comando : {33391, 33392, 33393}) {
        for (const int lato : {1, -1}) {
            SCOPED_TRACE(std::to_string(comando) + (lato > 0 ? " outside" : " inside"));
            for (INT_PTR i = doc.livelli[0]->enti.GetSize() - 1; i >= 0; --i) doc.EliminaEnte(doc.livelli[0]->enti[i]);
            NuovoPasso();
            CEnte* sinistro = Segmento(0, 0, 0, 20, CAM_TAGLIO);
            Segmento(0, 20, 20, 20, CAM_TAGLIO);
            Segmento(20, 20, 20, 0, CAM_TAGLIO);
            Segmento(20, 0, 0, 0, CAM_TAGLIO);
            ASSERT_TRUE(doc.CreaAttacco(sinistro, nullptr, CPuntoXYZ(0, 10), comando, 4, 50, 3, 1, 0, 0, 0, 0, false,
                                        lato, false, nullptr, nullptr));
            kerf = 1;
            CRapidiAutomatici r;
            const std::string testo = Scrivi(r);
            const auto righe = CampiCLF(testo);
            double x = 0, y = 0, ultimoX = 0, ultimoY = 0;
            bool uscita = false;
            for (const auto& c : righe) {
                if (!c.empty() && c[0] == "31") uscita = true;
                if (c.size() < 4 || (c[0] != "1" && c[0] != "2" && c[0] != "3")) continue;
                const double ex = std::stod(c[2]), ey = std::stod(c[3]);
                if (c[0] == "3") {
                    const double cx = std::stod(c[4]), cy = std::stod(c[5]), raggio = std::fabs(std::stod(c[6]));
                    EXPECT_NEAR(std::hypot(x - cx, y - cy), raggio, 1e-4) << testo;
                    EXPECT_NEAR(std::hypot(ex - cx, ey - cy), raggio, 1e-4) << testo;
                }
                x = ex;
                y = ey;
                if (!uscita) {
                    ultimoX = x;
                    ultimoY = y;
                }
            }
            // The cut's last point: the overlap's end, 1 off the left side on the lead-in's side.
            EXPECT_NEAR(ultimoX, -lato, 1e-6) << testo;
            EXPECT_NEAR(ultimoY, 10.5, 1e-6) << testo;
        }
    }
}

// The lead-in at the square's top left corner, the cut overrunning the corner on both sides so
// that the path crosses itself there: with a kerf of 1 the path still goes round the whole square,
// on the lead-in's side. From inside, the offset cut the crossing's loop away, which was the
// square itself: only the overrun was left to cut.
TEST_F(AttacchiComando, SpigoloConKerfTuttoIlQuadrato)
{
    for (const int comando : {33391, 33392}) {
        for (const int lato : {1, -1}) {
            SCOPED_TRACE(std::to_string(comando) + (lato > 0 ? " outside" : " inside"));
            for (INT_PTR i = doc.livelli[0]->enti.GetSize() - 1; i >= 0; --i) doc.EliminaEnte(doc.livelli[0]->enti[i]);
            NuovoPasso();
            CEnte* sinistro = Segmento(0, 0, 0, 20, CAM_TAGLIO);
            CEnte* sopra = Segmento(0, 20, 20, 20, CAM_TAGLIO);
            Segmento(20, 20, 20, 0, CAM_TAGLIO);
            Segmento(20, 0, 0, 0, CAM_TAGLIO);
            ASSERT_TRUE(doc.CreaAttacco(sinistro, sopra, CPuntoXYZ(0, 20), comando, 4, 50, 3, 1, 0, 0, 0, 0, true, lato,
                                        false, nullptr, nullptr));
            kerf = 1;
            CRapidiAutomatici r;
            const std::string testo = Scrivi(r);
            // The square 1 inside (19) or outside (21) the drawn one, all its corners cut.
            const double a = lato > 0 ? -1 : 1, b = lato > 0 ? 21 : 19;
            char angolo[64];
            for (const auto& [x, y] : {std::pair{b, b}, std::pair{b, a}, std::pair{a, a}}) {
                std::snprintf(angolo, sizeof angolo, "2,LINE,%f,%f,1,2", x, y);
                EXPECT_NE(testo.find(angolo), std::string::npos) << angolo << "\n" << testo;
            }
            std::snprintf(angolo, sizeof angolo, "2,LINE,%f,%f,1,2,0.000000,0\n31,ATTACCO OUT", a, 21.0);
            EXPECT_NE(testo.find(angolo), std::string::npos) << angolo << "\n" << testo;
        }
    }
}

// A square with corners rounded by 1, led in from inside by the arc lead-in of radius 2: on a
// straight side and on a corner's fillet the torch keeps to the same side. Read against the
// fillet's circle, the wider arc lead lay outside it and the hole was cut on the part's side.
TEST_F(AttacchiComando, ArcoSulRaccordoDalCentro)
{
    auto lato = [&](bool sulRaccordo) {
        Svuota();
        Segmento(1, 0, 19, 0, CAM_TAGLIO);
        Arco(19, 1, 1, -M_PI / 2, 0, CAM_TAGLIO);
        Segmento(20, 1, 20, 19, CAM_TAGLIO);
        Arco(19, 19, 1, 0, M_PI / 2, CAM_TAGLIO);
        Segmento(19, 20, 1, 20, CAM_TAGLIO);
        CEnte* raccordo = Arco(1, 19, 1, M_PI / 2, M_PI, CAM_TAGLIO);
        CEnte* sinistro = Segmento(0, 19, 0, 1, CAM_TAGLIO);
        Arco(1, 1, 1, M_PI, 3 * M_PI / 2, CAM_TAGLIO);
        NuovoPasso();
        const CPuntoXYZ punto = sulRaccordo ? CPuntoXYZ(1 - M_SQRT1_2, 19 + M_SQRT1_2) : CPuntoXYZ(0, 10);
        EXPECT_TRUE(doc.CreaAttacco(sulRaccordo ? raccordo : sinistro, nullptr, punto, 33392, 4, 50, 4, 0, 0, 0, 0, 0,
                                    false, 1, false, nullptr, nullptr));
        kerf = 0.5;
        CRapidiAutomatici r;
        const std::string testo = Scrivi(r);
        const size_t dove = testo.find("68,OFFSETCAM,");
        return dove == std::string::npos ? testo : testo.substr(dove, 16);
    };
    const std::string sulLato = lato(false);
    EXPECT_EQ(sulLato, "68,OFFSETCAM,LFT");
    EXPECT_EQ(lato(true), sulLato);
}

TEST_F(AttacchiComando, GradinoEArco) { Prova(33391); }
TEST_F(AttacchiComando, Arco) { Prova(33392); }
TEST_F(AttacchiComando, Dritto) { Prova(33393); }

} // namespace

namespace {

// The torch's centre along a written program: every point of its lines and arcs from the first
// cut definition on (rapids left out), and the points of the cut alone (between the lead-in's
// elements and the lead-out).
struct PercorsoScritto
{
    std::vector<std::pair<double, double>> tutti, taglio;
};

PercorsoScritto PercorsoDelProgramma(const std::string& testo)
{
    PercorsoScritto p;
    double x = 0, y = 0;
    bool dentro = false, uscita = false;
    int attacchi = 0;
    for (const auto& c : CampiCLF(testo)) {
        if (c.empty()) continue;
        if (c[0] == "13" && c.size() > 2 && c[2] == "ON") {
            dentro = true;
            uscita = false;
        }
        if (c[0] == "30" && c.size() > 2) attacchi = std::stoi(c[2]);
        if (c[0] == "31") uscita = true;
        if (c.size() < 4 || (c[0] != "1" && c[0] != "2" && c[0] != "3")) continue;
        const double ex = std::stod(c[2]), ey = std::stod(c[3]);
        if (c[0] != "1" && dentro) {
            std::vector<std::pair<double, double>> punti;
            const int passi = 200;
            if (c[0] == "2") {
                for (int k = 0; k <= passi; ++k)
                    punti.emplace_back(x + (ex - x) * k / passi, y + (ey - y) * k / passi);
            } else {
                const double cx = std::stod(c[4]), cy = std::stod(c[5]), r = std::stod(c[6]);
                const double a0 = std::atan2(y - cy, x - cx), a1 = std::atan2(ey - cy, ex - cx);
                double ampiezza = std::remainder(a1 - a0, 2 * M_PI);
                if (r > 0 && ampiezza < 0) ampiezza += 2 * M_PI;
                if (r < 0 && ampiezza > 0) ampiezza -= 2 * M_PI;
                for (int k = 0; k <= passi; ++k) {
                    const double a = a0 + ampiezza * k / passi;
                    punti.emplace_back(cx + std::fabs(r) * std::cos(a), cy + std::fabs(r) * std::sin(a));
                }
            }
            for (const auto& q : punti) {
                p.tutti.push_back(q);
                if (attacchi <= 0 && !uscita) p.taglio.push_back(q);
            }
            if (attacchi > 0) --attacchi;
        }
        x = ex;
        y = ey;
    }
    return p;
}

// A contour with its lead-in placed by a lead-in command: how far a point lies from the drawn
// contour on the scrap side (negative inside the part).
struct ContornoConAttacco
{
    const char* nome;
    std::function<CEnte*(ProfiliCLF&)> disegna; // the entity the lead-in is placed on
    CPuntoXYZ dove;
    std::function<double(double, double)> lontano;
    bool tondo; // the cut lies at the kerf everywhere (no corners)
};

double FuoriRettangolo(double x, double y, double x0, double y0, double x1, double y1)
{
    const double dx = std::max({x0 - x, 0.0, x - x1}), dy = std::max({y0 - y, 0.0, y - y1});
    if (dx > 0 || dy > 0) return std::hypot(dx, dy);
    return -std::min({x - x0, x1 - x, y - y0, y1 - y});
}

class KerfDeiContorni : public ProfiliCLF
{
public:
    using ProfiliCLF::Arco;
    using ProfiliCLF::Segmento;

protected:
    // The program of the contour with the lead-in on the side given (+1 left of the entity's travel);
    // the lead-out shorter, so that it does not end where the lead-in starts.
    std::string Programma(const ContornoConAttacco& c, int comando, double sovrapposizione, int lato)
    {
        Svuota();
        CEnte* e = c.disegna(*this);
        EXPECT_TRUE(doc.CreaAttacco(e, nullptr, c.dove, comando, 10, 50, 6, sovrapposizione, 0, 0, 0, 0, false, lato,
                                    false, nullptr, nullptr));
        CRapidiAutomatici r;
        return Scrivi(r);
    }
};

const ContornoConAttacco CONTORNI[] = {
    // As a lead-in on a circle leaves it: two halves.
    {"round hole",
     [](ProfiliCLF& t) {
         auto& k = static_cast<KerfDeiContorni&>(t);
         k.Arco(40, 50, 15, -M_PI / 2, M_PI / 2, CAM_TAGLIO);
         return k.Arco(40, 50, 15, M_PI / 2, 3 * M_PI / 2, CAM_TAGLIO);
     },
     CPuntoXYZ(25, 50), [](double x, double y) { return 15 - std::hypot(x - 40, y - 50); }, true},
    {"square hole",
     [](ProfiliCLF& t) {
         auto& k = static_cast<KerfDeiContorni&>(t);
         CEnte* sinistro = k.Segmento(25, 35, 25, 65, CAM_TAGLIO);
         k.Segmento(25, 65, 55, 65, CAM_TAGLIO);
         k.Segmento(55, 65, 55, 35, CAM_TAGLIO);
         k.Segmento(55, 35, 25, 35, CAM_TAGLIO);
         return sinistro;
     },
     CPuntoXYZ(25, 50), [](double x, double y) { return -FuoriRettangolo(x, y, 25, 35, 55, 65); }, false},
    {"plate",
     [](ProfiliCLF& t) {
         auto& k = static_cast<KerfDeiContorni&>(t);
         k.Segmento(0, 0, 100, 0, CAM_TAGLIO);
         k.Segmento(100, 0, 100, 50, CAM_TAGLIO);
         k.Segmento(100, 50, 0, 50, CAM_TAGLIO);
         return k.Segmento(0, 50, 0, 0, CAM_TAGLIO);
     },
     CPuntoXYZ(0, 25), [](double x, double y) { return FuoriRettangolo(x, y, 0, 0, 100, 50); }, false},
};

} // namespace

// At a real kerf the leads go with the path: nothing the torch runs along, lead-in and lead-out
// included, comes nearer the drawn contour than the kerf, on the scrap side, whatever the lead-in
// command and the overlap; the cut itself lies at the kerf. The leads stayed where they were drawn
// and reached the contour: a round hole of radius 15 was pierced and left at its drawn circle,
// taking 1 mm of the part each time.
TEST_F(KerfDeiContorni, LeadsGoWithTheOffsetPathAndNeverReachTheContour)
{
    kerf = 1;
    for (const ContornoConAttacco& c : CONTORNI) {
        for (const int comando : {33391, 33392, 33393}) {
            for (const double sovrapposizione : {0.0, 2.0}) {
                const std::string caso = std::string(c.nome) + ", command " + std::to_string(comando) +
                                         ", overlap " + std::to_string(sovrapposizione);
                // The lead-in on the scrap side, whichever side of the entity that is.
                std::string testo;
                for (const int lato : {1, -1}) {
                    testo = Programma(c, comando, sovrapposizione, lato);
                    const auto righe = CampiCLF(testo);
                    const auto rapido = std::find_if(righe.begin(), righe.end(),
                                                     [](const auto& r) { return !r.empty() && r[0] == "1"; });
                    if (rapido != righe.end() && c.lontano(std::stod((*rapido)[2]), std::stod((*rapido)[3])) > 0) break;
                    testo.clear();
                }
                ASSERT_FALSE(testo.empty()) << caso;
                const PercorsoScritto p = PercorsoDelProgramma(testo);
                ASSERT_FALSE(p.taglio.empty()) << caso << "\n" << testo;
                double vicino = 1e300, lontano = 0;
                for (const auto& [x, y] : p.tutti) vicino = std::min(vicino, c.lontano(x, y));
                for (const auto& [x, y] : p.taglio) lontano = std::max(lontano, c.lontano(x, y));
                EXPECT_GE(vicino, kerf - 1e-4) << caso << "\n" << testo;
                EXPECT_LE(lontano, (c.tondo ? 1 : std::sqrt(2.0)) * kerf + 1e-4) << caso << "\n" << testo;
            }
        }
    }
}

// A hole whose path vanishes at the kerf (smaller than it) is never written on its drawn line as
// if compensated: it is named, highlighted over the drawing, and the user may stop the run; going
// on leaves it out. It was written on its drawn circle under "68,OFFSETCAM", and the machine cut a
// hole larger by the kerf without a word.
TEST_F(KerfDeiContorni, HoleSmallerThanTheKerfIsNamedAndNeverCutUncompensated)
{
    // At the largest kerf the hole's quarter arcs are shorter than it: that alone is no message,
    // the hole's own message says it.
    struct
    {
        double raggio, kerf;
    } casi[] = {{0.8, 1}, {5, 5.5}, {5, 9.5}};
    for (const auto& caso : casi) {
        for (const int risposta : {IDCANCEL, IDOK}) {
            const std::string nome = "radius " + std::to_string(caso.raggio) + ", kerf " + std::to_string(caso.kerf) +
                                     (risposta == IDOK ? ", going on" : ", stopped");
            Svuota();
            // The small hole with a short straight lead-in from its centre, a large one beside it.
            Arco(40, 50, caso.raggio, -M_PI / 2, M_PI / 2, CAM_TAGLIO);
            CEnte* piccolo = Arco(40, 50, caso.raggio, M_PI / 2, 3 * M_PI / 2, CAM_TAGLIO);
            const double l = caso.raggio / 2;
            ASSERT_TRUE(doc.CreaAttacco(piccolo, nullptr, CPuntoXYZ(40 - caso.raggio, 50), 33393, l, 50, l / 2, 0, 0, 0, 0,
                                        0, false, 1, false, nullptr, nullptr));
            Arco(100, 50, 30, -M_PI / 2, M_PI / 2, CAM_TAGLIO);
            CEnte* grande = Arco(100, 50, 30, M_PI / 2, 3 * M_PI / 2, CAM_TAGLIO);
            ASSERT_TRUE(doc.CreaAttacco(grande, nullptr, CPuntoXYZ(70, 50), 33393, 10, 50, 6, 0, 0, 0, 0, 0, false, 1,
                                        false, nullptr, nullptr));
            kerf = caso.kerf;
            doc.CreaLivelliSistema();
            messaggi.Svuota();
            messaggi.Rispondi(risposta);
            CRapidiAutomatici r;
            EXPECT_TRUE(r.Esegui(&doc, 0.001, nullptr)) << nome;
            bool esito = true;
            const std::string testo =
                ScrittoCam([&](CScrittoreTesto* f) { esito = r.ScriviCLFProfili(f, &doc, false); });
            // Named once: the kerf too large for it, and the highlighted profile left out; no
            // other word of the kerf.
            int detti = 0, kerfDetto = 0;
            for (const CString& t : messaggi.Testi()) {
                const std::string s(t.GetString());
                if (s.find("troppo grande") != std::string::npos && s.find("evidenziato") != std::string::npos) ++detti;
                if (s.find("troppo grande") != std::string::npos) ++kerfDetto;
            }
            EXPECT_EQ(detti, 1) << nome << "\n" << testo;
            EXPECT_EQ(kerfDetto, 1) << nome << "\n" << testo;
            // Shown highlighted over the drawing where it lies.
            bool evidenziato = false;
            if (CLivello* verifiche = doc.TrovaLivello(LIVELLO_VERIFICHE))
                for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i) {
                    CEnte* e = verifiche->enti[i];
                    const CQuadrotto q = e->Estensione();
                    evidenziato |= e->Evidenziato() && q.Larghezza() > 0 &&
                                   std::hypot(q.CentroX() - 40, q.CentroY() - 50) < caso.raggio;
                }
            EXPECT_TRUE(evidenziato) << nome;
            if (risposta == IDCANCEL) {
                EXPECT_FALSE(esito) << nome;
                continue;
            }
            EXPECT_TRUE(esito) << nome;
            // The large hole alone is cut, compensated; nothing runs near the small one.
            size_t definizioni = 0;
            for (size_t i = testo.find("13,DEF,ON"); i != std::string::npos; i = testo.find("13,DEF,ON", i + 1))
                ++definizioni;
            EXPECT_EQ(definizioni, 1u) << nome << "\n" << testo;
            for (const auto& [x, y] : PercorsoDelProgramma(testo).tutti)
                EXPECT_GT(std::hypot(x - 40, y - 50), caso.raggio + caso.kerf) << nome << "\n" << testo;
        }
    }
}

namespace {

// A keyhole (a round hole of radius 8 and a slot 6 wide below it) led in at the slot's bottom, at a
// kerf of 5 that the slot cannot take, every question answered OK: no "3,CIRCLE" record is written
// off its circle (the machine refuses such a program). Cut inside, the keyhole, which the kerf cannot
// cut as drawn, is named as left out; cut round it, it is cut (the torch leaves only the corners
// where the stem meets the round, as any torch would). An arc starting 5 from its centre and ending
// 0.59 from it was written.
TEST_F(KerfDeiContorni, KeyholeAtALargeKerfNoArcOffItsCircle)
{
    const double y = 35 - std::sqrt(55.0);
    for (const int lato : {1, -1}) {
        const std::string nome = lato > 0 ? "lead-in on the left" : "lead-in on the right";
        Svuota();
        Segmento(53, 15, 53, y, CAM_TAGLIO);
        Arco(50, 35, 8, std::atan2(y - 35, 3), std::atan2(y - 35, -3) + 2 * M_PI, CAM_TAGLIO);
        Segmento(47, y, 47, 15, CAM_TAGLIO);
        CEnte* fondo = Segmento(47, 15, 53, 15, CAM_TAGLIO);
        ASSERT_TRUE(doc.CreaAttacco(fondo, nullptr, CPuntoXYZ(50, 15), 33393, 3, 50, 1.5, 0, 0, 0, 0, 0, false, lato,
                                    false, nullptr, nullptr));
        kerf = 5;
        doc.CreaLivelliSistema();
        messaggi.Svuota();
        CRapidiAutomatici r;
        EXPECT_TRUE(r.Esegui(&doc, 0.001, nullptr)) << nome;
        const std::string testo = ScrittoCam([&](CScrittoreTesto* f) { r.ScriviCLFProfili(f, &doc, false); });
        double x = 0, yy = 0;
        bool taglia = false;
        for (const auto& c : CampiCLF(testo)) {
            if (c.size() < 4 || (c[0] != "1" && c[0] != "2" && c[0] != "3")) continue;
            const double ex = std::stod(c[2]), ey = std::stod(c[3]);
            if (c[0] == "3") {
                const double cx = std::stod(c[4]), cy = std::stod(c[5]), raggio = std::fabs(std::stod(c[6]));
                EXPECT_NEAR(std::hypot(x - cx, yy - cy), raggio, 1e-4) << nome << "\n" << testo;
                EXPECT_NEAR(std::hypot(ex - cx, ey - cy), raggio, 1e-4) << nome << "\n" << testo;
            }
            taglia |= c[0] != "1";
            x = ex;
            yy = ey;
        }
        // Inside: named as left out, and nothing of it cut; round it: cut, and nothing said.
        bool detto = false;
        for (const CString& t : messaggi.Testi()) detto |= std::string(t.GetString()).find("non sar") != std::string::npos;
        EXPECT_EQ(detto, lato > 0) << nome << "\n" << testo;
        EXPECT_EQ(taglia, lato < 0) << nome << "\n" << testo;
    }
}

} // namespace
