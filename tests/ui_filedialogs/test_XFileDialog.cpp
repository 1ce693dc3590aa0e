/*
 * Drives CXFileDialog through its open state: a handler registered for the dialog template runs
 * while DoModal is active, acts on the controls and ends the dialog. The tests cover the folder
 * history stored on acceptance, the preview beside the file list, the move to a recent folder and
 * the layout of the extra panel. The history passes from one dialog to the next through the
 * profile section, which SetUp clears. The preview function reports through a global record, reset
 * there too.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/core/detail/QtTesto.h"

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/filedialogs/XFileDialog.h"

namespace {

// What the last preview call received, and how many calls there were; the count shows when no
// drawing took place.
struct Anteprima
{
    CString percorso;
    CRect rettangolo;
    int chiamate = 0;
};
Anteprima g_anteprima;

// Takes the place of a drawing function and only records. The path is copied into a CString, so it
// can be compared after the call whatever happens to the caller's buffer.
void RegistraAnteprima(CDC*, LPCTSTR percorso, const CRect& r, CDC* info, const CRect&)
{
    g_anteprima.percorso = percorso;
    g_anteprima.rettangolo = r;
    ++g_anteprima.chiamate;
    // Checked at each call: the dialog passes no second device context.
    EXPECT_EQ(info, nullptr);
}

class DialogoXFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaXFile");
        profilo.WriteProfileString("FolderHistory", nullptr, nullptr);
        // The record is global and outlives the fixture, so without this a test would see the
        // calls of the one before.
        g_anteprima = Anteprima{};
    }
    CString Cartella(const char* nome)
    {
        // The path is cleaned so that it compares equal, as text, to the folder the dialog
        // reports.
        const CString c = DaQString(QDir::cleanPath(InQString(CartellaTest() + "/" + nome)));
        QDir().mkpath(InQString(c));
        return c;
    }
    CString File(const CString& cartella, const char* nome)
    {
        const CString p = cartella + "/" + nome;
        QFile f(QString::fromLatin1(p.GetString()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return p;
    }
    CString Valore(const char* nome) { return profilo.GetProfileString("FolderHistory", nome, ""); }
    // Runs an open dialog on the folder and does what the function says in it.
    INT_PTR Esegui(CXFileDialog& dlg, const CString& cartella, std::function<void(CXFileDialog&)> azione)
    {
        // Only the pointer is stored, so the folder string must live until DoModal returns. A
        // temporary passed as the argument does, since it lasts to the end of the calling
        // expression.
        dlg.m_ofn.lpstrInitialDir = cartella.GetString();
        DialoghiRegistrati dialoghi;
        // The cast to a reference throws if the window opened is not a CXFileDialog, so an action
        // never runs on the wrong type.
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) { azione(dynamic_cast<CXFileDialog&>(w)); });
        return dlg.DoModal();
    }
    // Finds a control in the dialog or else in its panel, so the id must exist in one of them. The
    // rectangle is converted to the dialog's client coordinates, which makes controls of the two
    // parents comparable.
    static CRect Rettangolo(CXFileDialog& d, int id)
    {
        CRect r;
        CWnd* c = d.GetDlgItem(id);
        if (!c) c = d.Pannello()->GetDlgItem(id);
        c->GetWindowRect(&r);
        d.ScreenToClient(&r);
        return r;
    }

    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
};

TEST_F(DialogoXFile, AcceptingAFileStoresItsFolderOnTopWithoutDuplicates)
{
    const CString a = Cartella("A"), b = Cartella("B");
    const CString xa = File(a, "x.qdx"), xb = File(b, "y.qdx");
    // A, B, then A again: the history goes from A to B, A and ends as A, B. Each round uses a new
    // dialog, so the order can only come from the stored values.
    for (const CString& scelto : {xa, xb, xa}) {
        CXFileDialog dlg(TRUE, "qdx", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Disegni|*.qdx||");
        EXPECT_EQ(Esegui(dlg, CartellaDelPercorso(scelto), [&](CXFileDialog& d) {
                      d.ScegliFile(scelto);
                      EXPECT_TRUE(d.Conferma());
                  }),
                  IDOK);
    }
    EXPECT_EQ(Valore("Folder0"), a);
    EXPECT_EQ(Valore("Folder1"), b);
    EXPECT_EQ(Valore("Folder2"), CString());
    EXPECT_EQ(Valore("Folder"), a);
    // The folder is whatever stands before the last separator; text without one comes back whole.
    EXPECT_EQ(CartellaDelPercorso("senza"), CString("senza"));
    EXPECT_EQ(CartellaDelPercorso("/x/y/z.qdx"), CString("/x/y"));
}

TEST_F(DialogoXFile, PreviewControlsOnlyForAnOpenDialogWithAPreviewFunction)
{
    struct Caso
    {
        BOOL apri;
        bool anteprima;
        bool visibili;
    };
    // Both conditions are needed: an open dialog without a function hides the controls, and so
    // does a save dialog with one.
    for (const Caso& c : {Caso{TRUE, false, false}, Caso{FALSE, true, false}, Caso{TRUE, true, true}}) {
        CXFileDialog dlg(c.apri, "qdx", nullptr, OFN_HIDEREADONLY, "Disegni|*.qdx||");
        if (c.anteprima) dlg.ImpostaAnteprima(&RegistraAnteprima);
        Esegui(dlg, Cartella("V"), [&](CXFileDialog& d) {
            ASSERT_NE(d.Pannello(), nullptr);
            EXPECT_EQ(d.Pannello()->GetDlgItem(IDC_XFD_ANTEPRIMA)->IsWindowVisible() != FALSE, c.visibili);
            EXPECT_EQ(d.Pannello()->GetDlgItem(IDC_XFD_GALLERIA)->IsWindowVisible() != FALSE, c.visibili);
            d.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(DialogoXFile, PreviewNarrowsTheListAndDrawsTheSelection)
{
    const CString c = Cartella("P");
    const CString f = File(c, "disegno.qdx");
    CXFileDialog dlg(TRUE, "qdx", nullptr, OFN_HIDEREADONLY, "Disegni|*.qdx||");
    dlg.ImpostaAnteprima(&RegistraAnteprima);
    Esegui(dlg, c, [&](CXFileDialog& d) {
        // The right edge of OK is the limit for the list. With the preview unchecked the list
        // reaches it, and with it checked the list stops LARGHEZZA_ANTEPRIMA_XFD short of it.
        const int destraOk = Rettangolo(d, IDOK).right;
        const CRect elenco = Rettangolo(d, IDC_FD_ELENCO);
        // The preview area lies right of the list, as high as it.
        EXPECT_EQ(d.RettangoloAnteprima().left, elenco.right + 5);
        EXPECT_EQ(d.RettangoloAnteprima().right, destraOk);
        EXPECT_EQ(d.RettangoloAnteprima().top, elenco.top);
        CliccaControllo(*d.Pannello(), IDC_XFD_ANTEPRIMA);
        EXPECT_EQ(Rettangolo(d, IDC_FD_ELENCO).right, destraOk - LARGHEZZA_ANTEPRIMA_XFD);
        // Setting the current file splits the path into name and folder and, while the box is
        // checked, calls the preview function with the whole path.
        d.ImpostaFileCorrente(f);
        EXPECT_EQ(g_anteprima.percorso, f);
        EXPECT_EQ(d.m_strSpec, CString("disegno.qdx"));
        EXPECT_EQ(d.m_strCartella, c);
        EXPECT_EQ(g_anteprima.rettangolo, d.RettangoloAnteprima());
        CliccaControllo(*d.Pannello(), IDC_XFD_ANTEPRIMA);
        EXPECT_EQ(Rettangolo(d, IDC_FD_ELENCO).right, destraOk);
        // Taken after the box is cleared, so that the next selection must leave the count
        // unchanged.
        const int prima = g_anteprima.chiamate;
        d.ImpostaFileCorrente(f);
        EXPECT_EQ(g_anteprima.chiamate, prima); // unchecked: no preview
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogoXFile, ChoosingARecentFolderMovesThereAndKeepsTheTypedName)
{
    const CString a = Cartella("R1"), b = Cartella("R2");
    // The middle entry doesn't exist on disk. The list therefore shows R2 and R1, and index 0
    // below is R2, while the dialog opens on R1.
    profilo.WriteProfileString("FolderHistory", "Folder0", b);
    profilo.WriteProfileString("FolderHistory", "Folder1", CartellaTest() + "/non_esiste");
    profilo.WriteProfileString("FolderHistory", "Folder2", a);
    CXFileDialog dlg(TRUE, "qdx", nullptr, OFN_HIDEREADONLY, "Disegni|*.qdx||");
    Esegui(dlg, a, [&](CXFileDialog& d) {
        // The missing folder is not offered.
        EXPECT_EQ(d.m_cbMRU.GetCount(), 2);
        EXPECT_EQ(d.CartellaCorrente(), a);
        // Typed before the folder changes, because the move must neither clear the name nor accept
        // it and close the dialog.
        d.SetDlgItemText(IDC_FD_NOMEFILE, "scritto.qdx");
        ASSERT_TRUE(ScegliVoce(*d.Pannello(), IDC_XFD_RECENTI, 0));
        EXPECT_EQ(d.CartellaCorrente(), b);
        CString nome;
        d.GetDlgItemText(IDC_FD_NOMEFILE, nome);
        EXPECT_EQ(nome, CString("scritto.qdx"));
        EXPECT_FALSE(d.Terminato());
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogoXFile, StripLinesUpUnderTheTypeRowWhileTheOwnerWaits)
{
    ModelloDialogo m;
    m.cx = 100;
    m.cy = 50;
    m.stile = WS_POPUP;
    CDialog proprietario;
    // The owner needs a window of its own before the dialog opens; its enabled state is what the
    // end of this test looks at.
    ASSERT_TRUE(proprietario.CreateIndirect(m, nullptr));
    CXFileDialog dlg(TRUE, "qdx", nullptr, OFN_HIDEREADONLY, "Disegni|*.qdx||", &proprietario);
    dlg.ImpostaAnteprima(&RegistraAnteprima);
    dlg.SetTitle("Caratteri forati");
    Esegui(dlg, Cartella("L"), [&](CXFileDialog& d) {
        CString titolo;
        d.GetWindowText(titolo);
        EXPECT_EQ(titolo, CString("Caratteri forati"));
        const CRect nome = Rettangolo(d, IDC_FD_NOMEFILE), tipo = Rettangolo(d, IDC_FD_TIPO);
        const CRect recenti = Rettangolo(d, IDC_XFD_RECENTI), cartelle = Rettangolo(d, IDC_XFD_CARTELLE);
        // The vertical gap between the name row and the type row. The panel's two rows repeat it,
        // so they continue the dialog's own spacing.
        const int salto = tipo.top - nome.bottom;
        EXPECT_EQ(recenti.left, tipo.left);
        EXPECT_EQ(recenti.right, tipo.right);
        EXPECT_EQ(recenti.top, tipo.bottom + salto);
        EXPECT_EQ(cartelle.top, recenti.bottom + salto);
        const CRect ok = Rettangolo(d, IDOK), anteprima = Rettangolo(d, IDC_XFD_ANTEPRIMA);
        EXPECT_EQ(anteprima.left, ok.left);
        EXPECT_EQ(anteprima.top, cartelle.top);
        // The label ends two pixels before the left edge kept for the name box, so it doesn't
        // touch the combo beside it.
        EXPECT_EQ(Rettangolo(d, IDC_XFD_ETICHETTA_RECENTI).right, d.m_nNomeSinistra - 2);
        EXPECT_FALSE(proprietario.IsWindowEnabled());
        d.EndDialog(IDCANCEL);
    });
    // The owner is disabled only while the dialog is modal and must accept input again once
    // DoModal has returned.
    EXPECT_TRUE(proprietario.IsWindowEnabled());
    proprietario.DestroyWindow();
}

} // namespace
