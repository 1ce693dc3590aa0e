/*
 * Drives CZevOpenDialog and the gallery it opens, then checks the title of the Qt file dialog
 * shown on the screen. Handlers registered for a dialog template run while that dialog is open;
 * the gallery's handler is registered from inside the file dialog's, so the two nest. The fixture
 * replaces the shared folder resolver with a map that each test fills, and clears the profile
 * section that remembers shortcut, preview and columns. Esegui returns whether a file was
 * accepted, and the tests compare the path it hands back with what was done in the handlers.
 */
#include <map>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/core/detail/QtTesto.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/VirtualKeys.h"
#include "support/Messaggi.h"
#include "ui/filedialogs/Galleria.h"
#include "ui/filedialogs/ZevOpenDialog.h"

namespace {

// Paths given to the preview function, in order of the calls; each is copied, so the list stays
// valid after the dialog closes.
std::vector<CString> g_anteprime;
void RegistraAnteprimaZev(CDC*, LPCTSTR percorso, const CRect&, CDC*, const CRect&) { g_anteprime.emplace_back(percorso); }

class DialogoApertura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaApertura");
        profilo.WriteProfileString("ZevOpenDialog", nullptr, nullptr);
        g_anteprime.clear();
        radice = DaQString(QDir::cleanPath(InQString(CartellaTest() + "/apertura")));
        cartelle.clear();
        // RisolviCartella gives access to a function shared by all dialogs. The old one is saved
        // because the replacement captures this fixture and would refer to a dead object if
        // TearDown didn't put it back.
        prima = CZevOpenDialog::RisolviCartella();
        CZevOpenDialog::RisolviCartella() = [this](const char* nome) {
            // A name not in the map gives an empty path, which means no such folder. Using find
            // keeps the lookup from adding an entry.
            auto it = cartelle.find(nome);
            return it == cartelle.end() ? CString() : it->second;
        };
    }
    void TearDown() override { CZevOpenDialog::RisolviCartella() = prima; }

    // Creates the folder as well as naming it; a test that wants a missing one builds the path
    // from radice by hand.
    CString Cartella(const char* nome)
    {
        const CString c = radice + "/" + nome;
        QDir().mkpath(InQString(c));
        return c;
    }
    void File(const CString& cartella, const char* nome)
    {
        QFile f(InQString(cartella + "/" + nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CString Nome(CZevOpenDialog& d)
    {
        CString t;
        d.GetDlgItemText(IDC_FD_NOMEFILE, t);
        return t;
    }

    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CString radice;
    std::map<CString, CString> cartelle;
    std::function<CString(const char*)> prima;
};

TEST_F(DialogoApertura, ShortcutsSkipMissingFoldersAndAreRememberedByName)
{
    cartelle["Custom1"] = Cartella("personale");
    // Resolved to a path that is never created, so the shortcut must be left out even though its
    // name is known.
    cartelle["Custom2"] = radice + "/manca";
    cartelle["Disegni"] = Cartella("disegni");
    cartelle["Intarsio"] = Cartella("materiali");
    cartelle["DXF"] = Cartella("dxf");
    // The profile keeps the shortcut's name, not its label "Materiali" nor its position. That is
    // why the choice survives a change in the list.
    profilo.WriteProfileString("ZevOpenDialog", "DefPath", "Intarsio");

    CZevOpenDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        // Five names resolve but one folder is missing, which leaves Custom1, Disegni, Intarsio
        // and DXF at positions 0 to 3.
        ASSERT_EQ(d.m_aCartelle.size(), 4u);
        EXPECT_EQ(d.m_aCartelle[0].etichetta, cartelle["Custom1"]); // "@": the path
        EXPECT_EQ(d.m_aCartelle[1].etichetta, CString("Disegni"));
        EXPECT_EQ(d.m_aCartelle[2].etichetta, CString("Materiali"));
        EXPECT_EQ(d.m_aCartelle[3].etichetta, CString("DXF")); // empty label: the folder's name
        ASSERT_TRUE(d.m_pPulsante);
        EXPECT_EQ(d.m_pPulsante->VoceScelta(), 2); // "Intarsio", after the missing one
        // Choosing a shortcut moves there and keeps what was typed.
        d.SetDlgItemText(IDC_FD_NOMEFILE, "scritto");
        d.m_pPulsante->ScegliVoce(1);
        // The entry is set first and the click notification is then sent to the panel by hand,
        // since the panel's handler reads the chosen entry to know where to go.
        d.Pannello()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZOD_CARTELLE, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(d.m_pPulsante->m_hWnd));
        EXPECT_EQ(d.CartellaCorrente(), cartelle["Disegni"]);
        EXPECT_EQ(Nome(d), CString("scritto"));
        EXPECT_FALSE(d.Terminato());
        // The same through the button's own menu: its arrow, the fourth entry.
        for (const auto& [voce, nome] : {std::pair{3, "DXF"}, std::pair{1, "Disegni"}}) {
            // Menu commands count from ID_PRIMA_VOCE_MENU with entries from zero, so DXF, the
            // fourth shortcut, is that value plus 3.
            const UINT comando = ID_PRIMA_VOCE_MENU + static_cast<UINT>(voce);
            // Answers for the popup menu, which would otherwise wait for a user. The previous
            // handler is kept and put back after the click.
            GestoreMenuContestuali prima = ImpostaGestoreMenuContestuali([comando](HMENU, HWND) { return comando; });
            CRect client, faccia, freccia;
            d.m_pPulsante->GetClientRect(&client);
            // Splits the button into face and arrow, so that the click is sure to land on the
            // arrow.
            d.m_pPulsante->CalcolaParti(client, faccia, freccia);
            ClicMouse(*d.m_pPulsante, freccia.CenterPoint());
            // The queue is emptied while the replacement handler is still in place, so work the
            // click has posted also meets it.
            ElaboraMessaggiInCoda();
            ImpostaGestoreMenuContestuali(prima);
            EXPECT_EQ(d.m_pPulsante->VoceScelta(), voce);
            EXPECT_EQ(d.CartellaCorrente(), cartelle[nome]);
            EXPECT_EQ(Nome(d), CString("scritto"));
            EXPECT_FALSE(d.Terminato());
        }
        d.EndDialog(IDCANCEL);
    });
    CString scelto = "invariato";
    // Cancelling leaves the caller's string untouched, yet the shortcut is remembered: the loop
    // chose Disegni last, and that name is what DefPath holds.
    EXPECT_FALSE(dlg.Esegui("Apri", radice + "/", "Disegni|*.qdx||", "qdx", nullptr, scelto));
    EXPECT_EQ(scelto, CString("invariato"));
    EXPECT_EQ(profilo.GetProfileString("ZevOpenDialog", "DefPath", ""), CString("Disegni"));

    // The first shortcut gone: the remembered one is still "Disegni", now first.
    cartelle.erase("Custom1");
    CZevOpenDialog altro(TRUE);
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        ASSERT_TRUE(d.m_pPulsante);
        EXPECT_EQ(d.m_pPulsante->VoceScelta(), 0);
        d.EndDialog(IDCANCEL);
    });
    altro.Esegui("Apri", radice + "/", "Disegni|*.qdx||", "qdx", nullptr, scelto);

    // Without shortcuts the button is there, disabled.
    cartelle.clear();
    // With an empty map every name resolves to an empty path.
    CZevOpenDialog vuoto(TRUE);
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        ASSERT_TRUE(d.m_pPulsante);
        EXPECT_FALSE(d.m_pPulsante->IsWindowEnabled());
        d.EndDialog(IDCANCEL);
    });
    vuoto.Esegui("Apri", radice + "/", "Disegni|*.qdx||", "qdx", nullptr, scelto);
}

TEST_F(DialogoApertura, PatternsPreviewAndAcceptance)
{
    const CString c = Cartella("lavori");
    for (const char* n : {"a.dxf", "b.dwg", "c.qdx"}) File(c, n);
    // Stored before the dialog is opened, so the preview box and the six columns must come from
    // the profile.
    profilo.WriteProfileInt("ZevOpenDialog", "Preview", 1);
    profilo.WriteProfileInt("ZevOpenDialog", "Galleria", 6);
    CZevOpenDialog dlg(TRUE);
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        CString titolo;
        d.GetWindowText(titolo);
        EXPECT_EQ(titolo, CString("Importa"));
        EXPECT_EQ(d.m_ofn.Flags, FLAG_ZEVOPENDIALOG);
        // The default extension chose the second filter; the folder is the initial path's.
        EXPECT_EQ(d.m_ofn.nFilterIndex, 2u);
        EXPECT_EQ(d.CartellaCorrente(), c + "/");
        // Read again when the dialog shows: alive after the panel took the folder.
        EXPECT_STREQ(d.m_ofn.lpstrInitialDir, (c + "/").GetString());
        // On opening only the first pattern of the filter is used; choosing the type, even the
        // same one, brings in the whole list.
        EXPECT_EQ(d.m_strModello, CString("*.dxf"));
        EXPECT_EQ(d.m_nColonne, 6);
        EXPECT_EQ(d.Pannello()->IsDlgButtonChecked(IDC_ZOD_ANTEPRIMA), BST_CHECKED);
        d.ScegliFiltro(2);
        EXPECT_EQ(d.m_strModello, CString("*.dxf;*.dwg"));
        EXPECT_EQ(d.m_strPercorso, c + "/*.dxf;*.dwg");
        d.ImpostaFileCorrente(c + "/a.dxf");
        // Exactly one call: neither opening the dialog nor changing the filter drew a preview.
        EXPECT_EQ(g_anteprime, (std::vector<CString>{c + "/a.dxf"}));
        // A folder leaves the preview as it was.
        d.ImpostaFileCorrente(radice);
        EXPECT_EQ(g_anteprime.size(), 1u);
        // Selecting and confirming closes the dialog with IDOK, so there is no EndDialog here.
        d.ScegliFile(c + "/b.dwg");
        EXPECT_TRUE(d.Conferma());
    });
    CString scelto;
    // The file named in the initial path doesn't exist; only its folder is used, and the filter
    // comes from the extension argument.
    EXPECT_TRUE(dlg.Esegui("Importa", c + "/qualsiasi.qdx", "Disegni|*.qdx|Interscambio|*.dxf;*.dwg||", "dxf",
                           &RegistraAnteprimaZev, scelto));
    EXPECT_EQ(scelto, c + "/b.dwg");
    EXPECT_EQ(profilo.GetProfileInt("ZevOpenDialog", "Galleria", 0), 6u);
    EXPECT_EQ(profilo.GetProfileInt("ZevOpenDialog", "Preview", 0), 1u);

    // Without a preview function the preview is off and its controls disabled.
    CZevOpenDialog senza(TRUE);
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        // The profile still holds Preview as 1 from the dialog before, so the box is off only
        // because no function was passed.
        EXPECT_EQ(d.Pannello()->IsDlgButtonChecked(IDC_ZOD_ANTEPRIMA), BST_UNCHECKED);
        EXPECT_FALSE(d.Pannello()->GetDlgItem(IDC_ZOD_MOSTRA)->IsWindowEnabled());
        d.EndDialog(IDCANCEL);
    });
    senza.Esegui("Apri", c + "/", "Disegni|*.qdx||", "qdx", nullptr, scelto);
}

TEST_F(DialogoApertura, GalleryFollowsTheListAndADoubleClickOpens)
{
    const CString c = Cartella("galleria");
    for (const char* n : {"d.dxf", "b.dxf", "a.dwg", "c.qdx", "e.dxf"}) File(c, n);
    CZevOpenDialog dlg(TRUE);
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        // After selecting a file: every file of its extension.
        d.ImpostaFileCorrente(c + "/b.dxf");
        dialoghi.Registra(IDD_GALLERIA, [&](CWnd& g) {
            auto& gal = dynamic_cast<CGalleria&>(g);
            // a.dwg belongs to the same filter but is absent, because the selected b.dxf narrows
            // the search to its own extension.
            EXPECT_EQ(gal.m_aNomi, (std::vector<CString>{"b.dxf", "d.dxf", "e.dxf"}));
            // "-" down to two columns, then a beep; "+" back up.
            messaggi.Svuota();
            // Hands the key straight to PreTranslateMessage, which must return TRUE to show that
            // the gallery consumed it.
            auto Tasto = [&](int vk) {
                MSG m{gal.m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(vk), 0, 0, {0, 0}};
                EXPECT_TRUE(gal.PreTranslateMessage(&m));
            };
            // From four columns the first two presses lead to 3 and 2. The third can go no lower
            // and gives the single beep.
            for (int i = 0; i < 3; ++i) Tasto(VK_SUBTRACT);
            EXPECT_EQ(gal.Colonne(), 2);
            EXPECT_EQ(messaggi.Suoni().size(), 1u);
            Tasto(VK_OEM_PLUS);
            EXPECT_EQ(gal.Colonne(), 3);
            const int cella = gal.Impaginazione().cella;
            EXPECT_EQ(gal.CellaNelPunto(CPoint(0, 5)), -1);  // first pixel column
            // Third column, second row is index 5 with three columns, but there are only three
            // names, so no cell is hit.
            EXPECT_EQ(gal.CellaNelPunto(CPoint(cella * 2 + 5, cella + 5)), -1); // empty cell
            // A double click in the middle of the second cell, index 1, which is d.dxf.
            ClicMouse(gal, CPoint(cella + cella / 2, cella / 2), MK_LBUTTON, true);
        });
        // The gallery is modal, so this returns only after its handler has run; the column count
        // and the name have then been carried back to the dialog.
        CliccaControllo(*d.Pannello(), IDC_ZOD_MOSTRA);
        EXPECT_EQ(d.m_nColonne, 3);
        EXPECT_EQ(Nome(d), CString("d.dxf"));
        ElaboraMessaggiInCoda(); // the posted OK opens it
    });
    CString scelto;
    EXPECT_TRUE(dlg.Esegui("Apri", c + "/", "Disegni|*.qdx|Interscambio|*.dxf;*.dwg||", "dxf", &RegistraAnteprimaZev,
                           scelto));
    EXPECT_EQ(scelto, c + "/d.dxf");
}

TEST_F(DialogoApertura, ASingleClickInTheGalleryFillsTheNameAndPreviews)
{
    const CString c = Cartella("singolo");
    for (const char* n : {"x.dxf", "y.dwg"}) File(c, n);
    profilo.WriteProfileInt("ZevOpenDialog", "Preview", 1);
    CZevOpenDialog dlg(TRUE);
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        // After a type change: the whole pattern list, each pattern searched.
        d.ScegliFiltro(2);
        dialoghi.Registra(IDD_GALLERIA, [&](CWnd& g) {
            auto& gal = dynamic_cast<CGalleria&>(g);
            EXPECT_EQ(gal.m_aNomi, (std::vector<CString>{"x.dxf", "y.dwg"}));
            const int cella = gal.Impaginazione().cella;
            // Five pixels into the second cell of the first row, index 1. A single click selects
            // and doesn't close, so the handler ends the gallery itself.
            ClicMouse(gal, CPoint(cella + 5, 5));
            EXPECT_EQ(gal.Selezionato(), 1);
            gal.EndDialog(IDCANCEL);
        });
        // Emptied so that the one path expected below can only come from the gallery's selection.
        g_anteprime.clear();
        CliccaControllo(*d.Pannello(), IDC_ZOD_MOSTRA);
        // The gallery was cancelled, yet the file selected in it still fills the name box and is
        // previewed.
        EXPECT_EQ(Nome(d), CString("y.dwg"));
        EXPECT_EQ(g_anteprime, (std::vector<CString>{c + "/y.dwg"}));
        d.EndDialog(IDCANCEL);
    });
    CString scelto;
    EXPECT_FALSE(dlg.Esegui("Apri", c + "/", "Disegni|*.qdx|Interscambio|*.dxf;*.dwg||", "qdx", &RegistraAnteprimaZev,
                            scelto));
}

} // namespace

namespace {

TEST(Galleria, NothingToShowIsReportedAndTheBufferEmptied)
{
    MessaggiRegistrati messaggi;
    CGalleria galleria;
    // The folder doesn't exist, so the search finds nothing.
    CString buffer = CartellaTest() + "/nessuno/*.qdx";
    int colonne = 40; // beyond the maximum: limited
    // Starts as true to prove that the call resets it.
    bool scelto = true;
    EXPECT_FALSE(galleria.Esegui("Galleria", buffer, 2, 16, colonne, nullptr, scelto));
    EXPECT_FALSE(scelto);
    EXPECT_TRUE(buffer.IsEmpty());
    // The arguments 2 and 16 are the limits for the columns, and the 40 passed by reference is cut
    // to 16 even when no gallery opens.
    EXPECT_EQ(colonne, 16);
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
}

} // namespace

namespace {

// What DoModal does on a screen once the dialog's window is initialised: the system's file
// dialog asks.
struct SulloSchermo : CFileDialog
{
    // Naming the member through the derived class satisfies protected access, while the resulting
    // pointer belongs to the base class and can be applied to a dialog that is not a SulloSchermo.
    static INT_PTR Chiedi(CFileDialog& d) { return (d.*(&SulloSchermo::EseguiQt))(); }
};

// The title of the system's dialog on the screen; it is cancelled.
QString TitoloSulloSchermo(CFileDialog& d)
{
    QString titolo;
    QTimer attesa;
    // The call below blocks in the dialog's own event loop, so the timer has to be started first
    // and does its work from inside that loop. It repeats because the dialog may not be visible at
    // the first tick.
    attesa.setInterval(10);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) {
                // Stopped before the dialog is rejected, so no further tick looks for it. The
                // rejection is what lets the blocked call return IDCANCEL.
                attesa.stop();
                titolo = f->windowTitle();
                f->reject();
                return;
            }
    });
    attesa.start();
    EXPECT_EQ(SulloSchermo::Chiedi(d), IDCANCEL);
    return titolo;
}

// The system's dialog bears the title the caller gave (the program's open dialog showed "Apri"
// whatever it was opened for).
TEST(DialogoAperturaSulloSchermo, MostraIlTitoloDelChiamante)
{
    DialoghiRegistrati dialoghi;
    QString titolo;
    // Registers the handler anew for each case. It asks the system's dialog for its title and then
    // ends the outer one, so DoModal and Esegui return as cancelled.
    const auto chiedi = [&] {
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
            titolo = TitoloSulloSchermo(dynamic_cast<CFileDialog&>(w));
            static_cast<CDialog&>(w).EndDialog(IDCANCEL);
        });
    };
    const CString cartella = CartellaTest();
    CString scelto;
    const struct
    {
        const char* atteso;
        std::function<void()> apri;
    } casi[] = {
        {"Cartiglio",
         [&] {
             CZevOpenDialog d(TRUE);
             EXPECT_FALSE(d.Esegui("Cartiglio", cartella, "Disegni|*.qdx||", "qdx", nullptr, scelto));
         }},
        {"Esporta la superficie",
         [&] {
             CFileDialog d(FALSE, "stl", nullptr, OFN_HIDEREADONLY, "STL|*.stl||");
             // Only the pointer is kept; a literal lives long enough for the dialog.
             d.m_ofn.lpstrTitle = "Esporta la superficie";
             EXPECT_EQ(d.DoModal(), IDCANCEL);
         }},
        {"Apri",
         [&] {
             // No title is given here, so the default "Apri" of an open dialog must appear.
             CFileDialog d(TRUE, "qdx", nullptr, OFN_HIDEREADONLY, "Disegni|*.qdx||");
             EXPECT_EQ(d.DoModal(), IDCANCEL);
         }},
    };
    for (const auto& c : casi) {
        // Cleared first, so a case in which no dialog appears cannot pass with the title of the
        // one before.
        titolo.clear();
        chiedi();
        c.apri();
        EXPECT_EQ(titolo.toStdString(), c.atteso);
    }
}

} // namespace
