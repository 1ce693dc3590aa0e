// The pass list dialog driven as the user does: Cancel leaves the caller's list as it was, a new
// pass is a roughing "Passata 1", the choose mode picks the caller's pass; a picture of it.
#include <gtest/gtest.h>

#include "support/File.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/Messaggi.h"
#include "wire/DialogoPassate.h"

namespace {
// The type is chosen before the pass is added: the list is still empty for "Sgrossa", which gets
// 1, and no longer for "Finisce", which gets 3.
ListaPassate DuePassate()
{
    ListaPassate l;
    for (const char* n : {"Sgrossa", "Finisce"}) {
        auto p = std::make_unique<CDatiPassata>();
        p->nome = n;
        p->tipo = l.empty() ? 1 : 3;
        p->valore = 0.25;
        l.push_back(std::move(p));
    }
    return l;
}
} // namespace

TEST(DialogoPassate, AnnullaLasciaLaLista)
{
    ListaPassate l = DuePassate();
    // Kept to show that Cancel leaves the very same object in the list, not an equal copy.
    CDatiPassata* primo = l[0].get();
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(CDialogoPassate::IDD, [](CWnd& w) {
        ScegliVoce(w, 1000, 0);
        ImpostaTestoControllo(w, 1230, "Cambiato");
        // Moving to the other entry makes the dialog take the new name, so Cancel has a real
        // change to discard.
        ScegliVoce(w, 1000, 1);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoPassate d;
    EXPECT_EQ(d.Modifica(l), IDCANCEL);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].get(), primo);
    EXPECT_EQ(l[0]->nome, "Sgrossa");
}

TEST(DialogoPassate, NuovaEModificaConOK)
{
    ListaPassate l;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(CDialogoPassate::IDD, [](CWnd& w) {
        CliccaControllo(w, 1165);
        EXPECT_EQ(TestoControllo(w, 1230), "Passata 1");
        // OK follows with the entry still selected, so it must store the typed value itself.
        ImpostaTestoControllo(w, 1228, "0.5");
        EXPECT_TRUE(SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/filo_dialogo_passate.png"));
        CliccaControllo(w, IDOK);
    });
    CDialogoPassate d;
    EXPECT_EQ(d.Modifica(l), IDOK);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]->nome, "Passata 1");
    EXPECT_EQ(l[0]->tipo, 1);
    EXPECT_EQ(l[0]->valore, 0.5);
}

TEST(DialogoPassate, ScegliSoloIlMessaggioModificabile)
{
    ListaPassate l = DuePassate();
    // With -1 nothing is selected and OK returns a null choice; with 1 it returns the caller's
    // second pass.
    for (int scelta : {-1, 1}) {
        SCOPED_TRACE(scelta);
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(CDialogoPassate::IDD, [scelta](CWnd& w) {
            if (scelta >= 0) ScegliVoce(w, 1000, scelta);
            EXPECT_FALSE(w.GetDlgItem(1230)->IsWindowEnabled());
            EXPECT_FALSE(w.GetDlgItem(1165)->IsWindowEnabled());
            EXPECT_TRUE(w.GetDlgItem(1232)->IsWindowEnabled());
            ImpostaTestoControllo(w, 1232, "solo qui");
            CliccaControllo(w, IDOK);
        });
        CDialogoPassate d;
        EXPECT_EQ(d.Scegli(l), IDOK);
        // The pointer is into the caller's list, so it is good only while that list keeps the
        // pass.
        EXPECT_EQ(d.scelta, scelta < 0 ? nullptr : l[1].get());
        // The message typed in the dialog must not reach the caller's passes, which the next round
        // uses again.
        EXPECT_TRUE(l[1]->messaggio.IsEmpty());
    }
}
