// What the lead-in command tests share: a new drawing through the engine's headless frame with the
// cutting registered, two layers, the lead colours at their indices and the lead-in values as new.
#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

#include "cam/CRapidiAutomatici.h"
#include "cam/Registra.h"
#include "commands/SupportoComandi.h"
#include "document/CLivello.h"
#include "document/ImpostazioniGriglia.h"
#include "integration/ServiziSistema.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"

// The colours of the lead indices the fixture sets (10, 4, 1, 15) and of the cut and the rapids.
constexpr COLORREF COLORE_ENTRATA = 0x00FF00, COLORE_USCITA = 0x000080, COLORE_TAGLIO = 0x0000FF,
                   COLORE_RAPIDO = 0x800000, COLORE_MARCATURA = 0xFFFFFF;

class DisegnoAttacchi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistraTaglio();
        v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        doc = v->GetDocument();
        Nuovo();
        Visualizzazione().indiciAttacchi[0] = 10;
        Visualizzazione().indiciAttacchi[1] = 4;
        Visualizzazione().indiciAttacchi[2] = 1;
        Visualizzazione().indiciAttacchi[3] = 15;
    }
    void TearDown() override
    {
        CRapidiAutomatici::lanciaPostProcessor = nullptr;
        CRapidiAutomatici::interrompiCLF = nullptr;
        CRapidiAutomatici::chiediKerf = nullptr;
        ImpostaStatoTasto(VK_CONTROL, false);
        a.G().Attacchi = ImpostazioniAttacchi();
    }
    // The drawing's layers made anew and the lead-in values as new.
    void Nuovo()
    {
        PreparaLivelli(*doc, 2);
        a.G().Attacchi = ImpostazioniAttacchi();
    }
    // "Scrive il CLF" writes into the test folder's subfolder, emptied, without a question: the
    // post-processor counted and not run, never stopped, at the fixture's kerf.
    void ProgrammiIn(const char* sottocartella)
    {
        cartella = CartellaTest() + "/" + sottocartella + "/";
        QDir(QString::fromLocal8Bit(cartella.GetString())).removeRecursively();
        QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
        ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoCLF", "");
        CRapidiAutomatici::lanciaPostProcessor = [this] {
            ++postProcessor;
            return 0;
        };
        CRapidiAutomatici::interrompiCLF = [] { return false; };
        CRapidiAutomatici::chiediKerf = [this](double& k) {
            k = kerf;
            return true;
        };
    }
    CEnte* Aggiungi(CEnte* e, COLORREF c = COLORE_TAGLIO, int livello = 0)
    {
        e->numeroLivello = livello;
        EXPECT_TRUE(doc->AggiungiEnteNelSuoLivello(e));
        e->colore = c;
        return e;
    }
    // The entities of a colour, not erased.
    std::vector<CEnte*> DiColore(COLORREF c)
    {
        std::vector<CEnte*> r;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = doc->livelli[i]->enti[j];
                if (!e->Cancellato() && e->colore == c) r.push_back(e);
            }
        return r;
    }

    Ambiente a;
    VistaComandiProva* v = nullptr;
    CVantrelDoc* doc = nullptr;
    CString cartella;
    double kerf = 0;
    int postProcessor = 0;
};
