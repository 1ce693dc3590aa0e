// The cut sequence of a drawn job against its golden text; the kerf, the marking and the rapids.
#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "integration/ServiziSistema.h"
#include "support/Registro.h"
#include "support/LocaleVirgola.h"

#include <QDir>

#include <sstream>

namespace {

class ProfiliCLF : public DisegnoCam
{
protected:
    // An outline with a hole, a marking chain, a full circle cut with its leads.
    void Lavoro()
    {
        TaglioQuadrato(0, 0, 20);
        TaglioQuadrato(7, 7, 6);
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
    ConfrontaOro("lavoro_kerf0.clf", Scrivi(r));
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

TEST_F(AttacchiComando, GradinoEArco) { Prova(33391); }
TEST_F(AttacchiComando, Arco) { Prova(33392); }
TEST_F(AttacchiComando, Dritto) { Prova(33393); }

} // namespace
