// The "Attacchi" commands through the engine's headless frame.
#include <gtest/gtest.h>

#include <string>

#include "cam/CRapidiAutomatici.h"
#include "cam/Registra.h"
#include "commands/SupportoComandi.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CSegmento.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Livelli.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

constexpr COLORREF CMD_ENTRATA = 0x00FF00, CMD_USCITA = 0x000080, CMD_TAGLIO = 0x0000FF, CMD_RAPIDO = 0x800000;

class ComandiTaglio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistraTaglio();
        v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        doc = v->GetDocument();
        PreparaLivelli(*doc, 2);
        Visualizzazione().indiciAttacchi[0] = 10;
        Visualizzazione().indiciAttacchi[1] = 4;
        Visualizzazione().indiciAttacchi[2] = 1;
        Visualizzazione().indiciAttacchi[3] = 15;
    }
    void Segmento(double x1, double y1, double x2, double y2, COLORREF c, int livello = 0)
    {
        auto* s = new CSegmento(x1, y1, 0, x2, y2, 0);
        s->numeroLivello = livello;
        ASSERT_TRUE(doc->AggiungiEnteNelSuoLivello(s));
        s->colore = c;
    }
    void Quadrato(double x, double y, double l, int livello = 0)
    {
        const double m = y + l / 2;
        Segmento(x - 3, m, x, m, CMD_ENTRATA, livello);
        Segmento(x, m, x, y + l, CMD_TAGLIO, livello);
        Segmento(x, y + l, x + l, y + l, CMD_TAGLIO, livello);
        Segmento(x + l, y + l, x + l, y, CMD_TAGLIO, livello);
        Segmento(x + l, y, x, y, CMD_TAGLIO, livello);
        Segmento(x, y, x, m + 1, CMD_TAGLIO, livello);
        Segmento(x, m + 1, x - 2, m + 3, CMD_USCITA, livello);
    }
    int Rapidi(int livello = -99)
    {
        int n = 0;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = doc->livelli[i]->enti[j];
                if (!e->Cancellato() && e->colore == CMD_RAPIDO && (livello == -99 || e->numeroLivello == livello)) ++n;
            }
        return n;
    }
    Ambiente a;
    VistaComandiProva* v = nullptr;
    CVantrelDoc* doc = nullptr;
};

TEST_F(ComandiTaglio, RapidiAutomaticiInUnPassoAnnullabile)
{
    Quadrato(0, 0, 10);
    Quadrato(20, 0, 10);
    Quadrato(0, 30, 10, 1);
    const int comando = a.G().Comando;
    a.G().AvviaComando(33397);
    EXPECT_EQ(Rapidi(), 2);
    EXPECT_EQ(a.G().Comando, comando);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Rapidi(), 0);
    // The current layer alone.
    a.G().AvviaComando(33398);
    EXPECT_EQ(Rapidi(), 1);
    EXPECT_EQ(Rapidi(0), 1);
}

TEST_F(ComandiTaglio, ValoriDegliAttacchi)
{
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "7");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "8");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "1");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[3].formula, "150");
        CliccaControllo(w, IDOK);
    });
    a.G().AvviaComando(33391);
    EXPECT_EQ(a.G().Attacchi.Entrata, 7);
    EXPECT_EQ(a.G().Attacchi.Uscita, 8);
    EXPECT_EQ(a.G().Attacchi.Sovra, 1);
    EXPECT_EQ(a.G().Attacchi.Percentuale, 100);
    EXPECT_EQ(a.G().Comando, 33391);
    // Cancel: nothing changes, the running command stays.
    dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    a.G().AvviaComando(33393);
    EXPECT_EQ(a.G().Attacchi.Entrata, 7);
    EXPECT_EQ(a.G().Comando, 33391);
}

TEST_F(ComandiTaglio, MulticannelliArrotondatiELimitati)
{
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "8.6");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "12.5");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "-3");
        CliccaControllo(w, IDOK);
    });
    a.G().AvviaComando(33731);
    EXPECT_EQ(a.G().Attacchi.Multi, 6);
    EXPECT_EQ(a.G().Attacchi.PassoX, 12.5);
    EXPECT_EQ(a.G().Attacchi.PassoY, -3);
}

} // namespace
