// The arrangement dialog once through the modal hook: a new arrangement set up from its pick
// point, a block chosen, a count typed and confirmed before its deferred computation ran.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>

#include "Disposizioni.h"
#include "blocks/DisposizioneDialogo.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

// The program's settings and the hooks that answer the dialog and its messages.
class DialogoDisposizione : public ::testing::Test
{
protected:
    DialogoDisposizione() { app.SetRegistryKey("Fendra"); }
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

TEST_F(DialogoDisposizione, NuovaDisposizioneConfermata)
{
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)});
    d->puntoScelta = CPuntoXYZ(50, 5);
    CBlocco* offerti[2] = {BloccoBarra("Corto", 4), BloccoBarra("b", 20)};
    offerti[0]->marca = 4;
    offerti[1]->marca = 8;
    // The second offered block is the arrangement's own ("B" without regard to case).
    offerti[1]->AggiungiEnte(new CSegmento(0, 0, 0, 0, 6, 0));
    offerti[1]->Ricalcola();

    bool visto = false;
    dialoghi.Registra(IDD_DISPONI_BLOCCHI, [&](CWnd& w) {
        visto = true;
        // Open path: side buttons read left and right; a new one starts in step mode.
        EXPECT_EQ(TestoControllo(w, IDC_DISP_INTERNO), CString("SX"));
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_DISP_MODO_PASSO), 1u);
        // Choosing the block set the offset to half its height.
        EXPECT_EQ(TestoControllo(w, IDC_DISP_OFFSET), CString("3"));
        EXPECT_EQ(d->bloccoContenuto.enti.GetSize(), 2);
        CliccaControllo(w, IDC_DISP_MODO_CONTEGGIO);
        ImpostaTestoControllo(w, IDC_DISP_CONTEGGIO, "2+1");
        EXPECT_EQ(TestoControllo(w, IDC_DISP_CONTEGGIO_VALORE), CString("3"));
        ImpostaTestoControllo(w, IDC_DISP_OFFSET, "1/0+");
        EXPECT_EQ(TestoControllo(w, IDC_DISP_OFFSET_VALORE), CString("???"));
        ImpostaTestoControllo(w, IDC_DISP_NOME, "Fila, nuova");
        CliccaControllo(w, IDOK);
    });
    CDialogoDisponiBlocchi dialogo;
    EXPECT_EQ(dialogo.ImpostaDisposizione(d, 2, offerti), IDOK);
    EXPECT_TRUE(visto);
    EXPECT_EQ(d->nome, CString("Fila  nuova"));
    EXPECT_EQ(d->modo, DISPOSIZIONE_CONTEGGIO);
    // The count typed just before OK is computed, not lost.
    EXPECT_EQ(d->conteggio, 3);
    EXPECT_EQ(d->enti.GetSize(), 3);
    EXPECT_DOUBLE_EQ(d->offset, 3);
    EXPECT_EQ(app.GetProfileInt("DisposizioneBlocchi", "TipoComando", -1), 0u);
    EXPECT_EQ(app.GetProfileInt("DisposizioneBlocchi", "SalvaInizio", -1), 0u);

    for (CBlocco* b : offerti) EXPECT_EQ(b->marca, 0);
    for (CBlocco* b : offerti) delete b;
    delete d;
}

TEST_F(DialogoDisposizione, EsistenteTieneLeCopieFinoAUnCambio)
{
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)});
    d->modo = DISPOSIZIONE_CONTEGGIO;
    d->conteggio = 4;
    LavoroDisposizione lavoro;
    ASSERT_EQ(CalcolaDisposizione(*d, lavoro), 4);
    d->conteggio = 9;
    dialoghi.Registra(IDD_DISPONI_BLOCCHI, [&](CWnd& w) {
        CWnd* ok = w.GetDlgItem(IDOK);
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->IsWindowEnabled());
        ImpostaTestoControllo(w, IDC_DISP_NOME, "Altra");
        EXPECT_TRUE(ok->IsWindowEnabled());
        CliccaControllo(w, IDOK);
    });
    CDialogoDisponiBlocchi dialogo;
    EXPECT_EQ(dialogo.ImpostaDisposizione(d, 0, nullptr), IDOK);
    EXPECT_EQ(d->nome, CString("Altra"));
    EXPECT_EQ(d->enti.GetSize(), 4);
    delete d;
}

// "Modifica disposizione" offers the arrangement's own block, selected in the list as the dialog
// opens: that selection took the offset back to half the block's height (0 for a bar), so the next
// change computed the copies on the path instead of beside it.
TEST_F(DialogoDisposizione, EsistenteTieneIlSuoOffset)
{
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)});
    d->modo = DISPOSIZIONE_CONTEGGIO;
    d->conteggio = 3;
    d->lato = 1;
    d->offset = 7;
    LavoroDisposizione lavoro;
    ASSERT_EQ(CalcolaDisposizione(*d, lavoro), 3);
    CBlocco* offerti[1] = {static_cast<CBlocco*>(d->bloccoContenuto.Clona())};
    dialoghi.Registra(IDD_DISPONI_BLOCCHI, [&](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_DISP_OFFSET), CString("7"));
        ImpostaTestoControllo(w, IDC_DISP_CONTEGGIO, "4");
        // A name typed enables OK at once; OK computes the count still waiting.
        ImpostaTestoControllo(w, IDC_DISP_NOME, "Fila 2");
        CliccaControllo(w, IDOK);
    });
    CDialogoDisponiBlocchi dialogo;
    EXPECT_EQ(dialogo.ImpostaDisposizione(d, 1, offerti), IDOK);
    EXPECT_DOUBLE_EQ(d->offset, 7);
    ASSERT_EQ(d->enti.GetSize(), 4);
    for (INT_PTR i = 0; i < d->enti.GetSize(); ++i)
        EXPECT_NEAR(std::fabs(static_cast<CBlocco*>(d->enti[i])->Inserimento().y), 7, 1e-9) << i;
    delete offerti[0];
    delete d;
}
