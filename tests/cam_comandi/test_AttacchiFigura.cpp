// A parametric figure's "LEADIN" with the cutting program's placement registered: the lead goes on
// the scrap side of the contour, and one that would cross the part is refused and said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "cam/Registra.h"
#include "commands/SupportoComandi.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CEnte.h"
#include "geometry/CQuadrotto.h"
#include "platform/ui/ProvaDialoghi.h"
#include "script/CFiguraParametrica.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

constexpr COLORREF FIGURA_ENTRATA = 0x00FF00, FIGURA_USCITA = 0x000080;

// The plate 600 x 400 and its hole: a square or a round one.
constexpr double Q_X1 = 200, Q_Y1 = 100, Q_X2 = 240, Q_Y2 = 140;
constexpr double C_X = 100, C_Y = 100, C_R = 15;

enum class Foro { Quadro, Tondo };

// Inside the part (the plate less its hole), at least margine away from its boundary.
bool NellaParteFigura(Foro foro, double x, double y, double margine)
{
    if (x < margine || x > 600 - margine || y < margine || y > 400 - margine) return false;
    if (foro == Foro::Quadro)
        return !(x > Q_X1 - margine && x < Q_X2 + margine && y > Q_Y1 - margine && y < Q_Y2 + margine);
    return std::hypot(x - C_X, y - C_Y) >= C_R + margine;
}

// The closed polygon's sides as "LINE" statements in colour 12, in the points' order or backwards.
std::string Poligono(std::vector<std::pair<double, double>> p, bool indietro)
{
    if (indietro) std::reverse(p.begin(), p.end());
    std::string s;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        s += "$TRACE: LINE = " + std::to_string(a.first) + "," + std::to_string(a.second) + "," +
             std::to_string(b.first) + "," + std::to_string(b.second) + ",12\n";
    }
    return s;
}

std::string Figura(Foro foro, bool lastraIndietro, bool foroIndietro)
{
    std::string s = "$IMAGE:\n" + Poligono({{0, 0}, {600, 0}, {600, 400}, {0, 400}}, lastraIndietro);
    if (foro == Foro::Quadro) s += Poligono({{Q_X1, Q_Y1}, {Q_X2, Q_Y1}, {Q_X2, Q_Y2}, {Q_X1, Q_Y2}}, foroIndietro);
    else s += "$TRACE: CIRCLE = 100,100," + std::string(foroIndietro ? "-15" : "15") + ",12\n";
    return s;
}

// A point near the hole's bottom side, inside it: a lead-in there starts at that side.
std::string LeadinForo(Foro foro, double entrata, double uscita)
{
    const std::string punto = foro == Foro::Quadro ? "220,101" : "100,86";
    return "$TRACE: LEADIN = " + punto + "," + std::to_string(entrata) + "," + std::to_string(uscita) + ",0\n";
}

class AttacchiFigura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistraTaglio();
        ASSERT_TRUE(CFiguraParametrica::PosaAttacco());
        Visualizzazione().indiciAttacchi[0] = 10;
        Visualizzazione().indiciAttacchi[1] = 4;
        Visualizzazione().indiciAttacchi[2] = 1;
        Visualizzazione().indiciAttacchi[3] = 15;
    }
    void TearDown() override { CFiguraParametrica::PosaAttacco() = nullptr; }

    // The script run into the figure's drawing: the run's result and its ok flag.
    bool Esegui(const std::string& testo, BOOL& ok)
    {
        const std::string percorso = std::string(CartellaTest().GetString()) + "/ATTACCHI.PAR";
        std::ofstream(percorso, std::ios::binary) << testo;
        figura.modello = FALSE;
        ok = TRUE;
        const bool esito = figura.Esegui(percorso.c_str(), &ok);
        if (!esito) ADD_FAILURE() << "stopped with " << figura.UltimoMessaggio() << "\n" << testo;
        return esito;
    }
    std::vector<CEnte*> DiColore(COLORREF c)
    {
        std::vector<CEnte*> r;
        CVantrelDoc& d = *figura.Disegno();
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = d.livelli[i]->enti[j];
                if (!e->Cancellato() && e->colore == c) r.push_back(e);
            }
        return r;
    }
    std::vector<CEnte*> Contorni()
    {
        std::vector<CEnte*> r;
        CVantrelDoc& d = *figura.Disegno();
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = d.livelli[i]->enti[j];
                if (!e->Cancellato() && e->colore != FIGURA_ENTRATA && e->colore != FIGURA_USCITA) r.push_back(e);
            }
        return r;
    }

    Ambiente a;
    CFiguraParametrica figura;
};

// "LEADIN" on the plate's outline leads in from outside it, on a hole from inside the hole,
// whatever way the contours were drawn.
TEST_F(AttacchiFigura, LeadinDallaParteDelloScarto)
{
    for (Foro foro : {Foro::Quadro, Foro::Tondo})
        for (bool lastraIndietro : {false, true})
            for (bool foroIndietro : {false, true}) {
                SCOPED_TRACE(testing::Message() << (foro == Foro::Quadro ? "square" : "round") << " hole, plate back "
                                                << lastraIndietro << ", hole back " << foroIndietro);
                figura.SvuotaDisegno();
                MessaggiRegistrati messaggi;
                DialoghiRegistrati dialoghi; // a circle is split into two arcs: said, answered OK
                dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
                BOOL ok = TRUE;
                ASSERT_TRUE(Esegui(Figura(foro, lastraIndietro, foroIndietro) + "$TRACE: LEADIN = 300,-1,10,10,0\n" +
                                       LeadinForo(foro, 5, 5),
                                   ok));
                EXPECT_TRUE(ok);
                EXPECT_TRUE(messaggi.Testi().empty()) << messaggi.Testi()[0].GetString();
                ASSERT_EQ(DiColore(FIGURA_ENTRATA).size(), 2u);
                ASSERT_EQ(DiColore(FIGURA_USCITA).size(), 2u);
                // Along each lead, away from its end on the contour, lies scrap.
                for (COLORREF c : {FIGURA_ENTRATA, FIGURA_USCITA})
                    for (CEnte* e : DiColore(c))
                        for (int k = 0; k <= 8; ++k) {
                            CPuntoXYZ p;
                            ASSERT_TRUE(e->PuntoAParametro(c == FIGURA_ENTRATA ? k / 10.0 : 1 - k / 10.0, p));
                            EXPECT_FALSE(NellaParteFigura(foro, p.x, p.y, 1e-3))
                                << (c == FIGURA_ENTRATA ? "lead-in" : "lead-out") << " at " << p.x << " " << p.y;
                        }
            }
}

// A lead longer than the hole is wide would cross the part: refused with the lead-in commands'
// message, once, the hole highlighted, no lead drawn, and the figure's run ends not ok (its values
// stay to be corrected), as after a math error.
TEST_F(AttacchiFigura, LeadinCheAttraversaIlPezzoRifiutato)
{
    for (Foro foro : {Foro::Quadro, Foro::Tondo}) {
        SCOPED_TRACE(foro == Foro::Quadro ? "square" : "round");
        figura.SvuotaDisegno();
        MessaggiRegistrati messaggi;
        BOOL ok = TRUE;
        // The outline's lead-in after it is not reached.
        ASSERT_TRUE(Esegui(Figura(foro, false, false) + LeadinForo(foro, 50, 5) + "$TRACE: LEADIN = 300,-1,10,10,0\n",
                           ok));
        EXPECT_FALSE(ok);
        EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_ATTACCO_RIFIUTATO);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        const std::string testo = messaggi.Testi()[0].GetString();
        EXPECT_NE(testo.find("non sta nello sfrido"), std::string::npos) << testo;
        EXPECT_NE(testo.find("L1 50"), std::string::npos) << testo;
        EXPECT_TRUE(DiColore(FIGURA_ENTRATA).empty());
        EXPECT_TRUE(DiColore(FIGURA_USCITA).empty());
        // The hole's members are highlighted, the plate's are not.
        int foroEvidenziato = 0, lastraEvidenziata = 0;
        for (CEnte* e : Contorni()) {
            const CQuadrotto q = e->Estensione();
            const bool diForo = q.xmax < 300 && q.ymin > 50;
            (diForo ? foroEvidenziato : lastraEvidenziata) += e->Evidenziato() ? 1 : 0;
        }
        EXPECT_EQ(foroEvidenziato, foro == Foro::Quadro ? 4 : 1);
        EXPECT_EQ(lastraEvidenziata, 0);
    }
}

} // namespace
