// The folder editor through the dialog test hook, on a component object created with a
// declaration file of its own beside the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>

#include "paramset/Parametri.h"
#include "paramset/windows/FormPercorsi.h"
#include "platform/com/ServerCom.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// Each test starts from an object with four declared folders, three of them with a known state on
// disk, and a message recorder emptied after the setup. The tests reach the form only inside the
// actions given to Apri, because the window exists only while CambiaPercorsi runs.
class PercorsiFinestra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        // The declaration lies beside the module only while the object starts.
        static const int segnaposto = 0;
        // The address of a static variable tells which module it lies in. Cutting after the last
        // slash keeps the slash, so "/a/b/prova" gives "/a/b/", and names can be appended
        // directly.
        CString modulo = PercorsoModulo(&segnaposto);
        m_programma = modulo.Left(modulo.ReverseFind('/') + 1);
        const CString kelpmont = m_programma + "Kelpmont.txt";
        // Each folder line holds a name, a default path that may contain macros, and an optional
        // filter. Sub refers to Clf through <clf>, which makes it the one dependent folder; Altro
        // has no filter. The temporary stream is closed at the end of this statement, so the file
        // is complete before the object reads it.
        std::ofstream(kelpmont.GetString(), std::ios::binary)
            << "REGISTRYROOT=ProvaPercorsi\nFOLDERS=4\nFOLDER1=Clf,<PROGRAM>Clf/,VANTREL\nFOLDER2=Sub,<clf>Sub/,VANTREL\n"
               "FOLDER3=Post,<PROGRAM>PostProc/,MARMO\nFOLDER4=Altro,/nessuna/altro/\n";
        ASSERT_EQ(Parametri::Crea(IID__Parametri, reinterpret_cast<void**>(&m_interfaccia)), S_OK);
        std::remove(kelpmont);
        // This is the same object seen as its class, without a reference of its own; only
        // m_interfaccia is released.
        m_p = static_cast<Parametri*>(m_interfaccia);
        m_cartella = CartellaTest() + "percorsi/";
        std::filesystem::create_directories((m_cartella + "clf").GetString());
        // The stored paths give one row for each status: Clf exists and can be written, Sub points
        // at /proc/, which exists but takes no new files, and Altro keeps its declared path, which
        // does not exist.
        m_p->ScriviPercorso("Clf", m_cartella + "clf/");
        m_p->ScriviPercorso("Sub", "/proc/");
        m_messaggi.Svuota();
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped before the object was created.
        if (m_interfaccia) m_interfaccia->Release();
    }

    // The cast to a reference throws when the window is not the folder form, so a wrong dialog
    // fails the test at once.
    static FormPercorsi& Form(CWnd& w) { return dynamic_cast<FormPercorsi&>(w); }
    static CListCtrl& Lista(CWnd& w) { return *static_cast<CListCtrl*>(w.GetDlgItem(ID_LISTAPERCORSI)); }
    // Returns the index of the named row, or -1 when the filter left it out. The same index is
    // used for the form's rows and for the list's items, so it holds only while both are in the
    // same order. Look it up again after a sort.
    static int Riga(CWnd& w, const char* nome)
    {
        const auto& righe = Form(w).Righe();
        for (size_t i = 0; i < righe.size(); ++i)
            if (righe[i].nome == nome) return static_cast<int>(i);
        return -1;
    }
    static void Seleziona(CWnd& w, int riga)
    {
        // Every item is deselected first, so that exactly one row ends up selected and focused
        // whatever the test did before.
        for (int i = 0; i < Lista(w).GetItemCount(); ++i) Lista(w).SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        Lista(w).SetItemState(riga, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    static void ClicIntestazione(CWnd& w, int colonna)
    {
        // The notification is built as the list would send it for a header click, with no item
        // (-1) and the column in iSubItem, and goes straight to the form. No header coordinates
        // are needed.
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = Lista(w).m_hWnd;
        nm.hdr.idFrom = ID_LISTAPERCORSI;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = colonna;
        w.SendMessage(WM_NOTIFY, ID_LISTAPERCORSI, reinterpret_cast<LPARAM>(&nm));
    }
    static std::vector<CString> Nomi(CWnd& w)
    {
        std::vector<CString> r;
        // Column 1 holds the folder name; the names come back in the order the list shows them.
        for (int i = 0; i < Lista(w).GetItemCount(); ++i) r.push_back(Lista(w).GetItemText(i, 1));
        return r;
    }

    // Runs CambiaPercorsi with the actions registered as the answer to the form. The actions run
    // inside that call, so they may capture the caller's locals by reference, and they have to
    // close the window themselves. The result is the component's own: true when something was
    // applied.
    bool Apri(const CString& filtro, std::function<void(CWnd&)> azioni)
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_FORM_PERCORSI, std::move(azioni));
        const bool r = m_p->CambiaPercorsi(filtro);
        // Exactly one form must have opened; otherwise the checks inside the actions may never
        // have run.
        EXPECT_EQ(dialoghi.Aperti().size(), 1u);
        return r;
    }

    MessaggiRegistrati m_messaggi;
    _Parametri* m_interfaccia = nullptr;
    Parametri* m_p = nullptr;
    CString m_programma, m_cartella;
};

TEST_F(PercorsiFinestra, FiltroEStati)
{
    // The filter is a comma-separated list. A row is shown when its own filter is in the list or
    // when it has none, so Post (MARMO) is left out while Altro stays.
    Apri("VANTREL,VETRO", [&](CWnd& w) {
        EXPECT_EQ(Riga(w, "Post"), -1);
        ASSERT_GE(Riga(w, "Altro"), 0);
        // Custom9 is not among the four declared folders, yet it has a row, and the filter does
        // not hide it.
        EXPECT_GE(Riga(w, "Custom9"), 0);
        const auto& righe = Form(w).Righe();
        EXPECT_EQ(righe[static_cast<size_t>(Riga(w, "Clf"))].stato, StatoCartella::Ok);
        EXPECT_EQ(righe[static_cast<size_t>(Riga(w, "Sub"))].stato, StatoCartella::Lettura);
        EXPECT_EQ(righe[static_cast<size_t>(Riga(w, "Altro"))].stato, StatoCartella::Manca);
        // Column 0 shows the status as a word.
        EXPECT_EQ(Lista(w).GetItemText(Riga(w, "Sub"), 0), "LETTURA");
        EXPECT_FALSE(w.GetDlgItem(ID_OKBUTTON)->IsWindowEnabled());
        EXPECT_TRUE(SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/paramset_form_percorsi.png"));
    });
    // An empty filter hides nothing, so the MARMO folder appears too.
    Apri("", [&](CWnd& w) { EXPECT_GE(Riga(w, "Post"), 0); });
    Apri("NESSUNO", [&](CWnd& w) {
        // Only the folders without a filter.
        EXPECT_EQ(Riga(w, "Clf"), -1);
        EXPECT_GE(Riga(w, "Altro"), 0);
    });
}

TEST_F(PercorsiFinestra, NuovoPercorsoApplicaScriveSoloIRigheCambiati)
{
    const CString nuova = m_cartella + "nuova/";
    std::filesystem::create_directories(nuova.GetString());
    const bool r = Apri("", [&](CWnd& w) {
        const int clf = Riga(w, "Clf");
        Seleziona(w, clf);
        EXPECT_EQ(TestoControllo(w, ID_PERCORSOCORRENTE), m_cartella + "clf/");
        // The value the row already has changes nothing.
        PremiTastoSu(w.GetDlgItem(ID_PERCORSOCORRENTE)->m_hWnd, VK_RETURN);
        EXPECT_FALSE(w.GetDlgItem(ID_OKBUTTON)->IsWindowEnabled());
        // The doubled final slash is reduced when Enter takes the value: "nuova//" is shown as
        // "nuova/".
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, m_cartella + "nuova//");
        PremiTastoSu(w.GetDlgItem(ID_PERCORSOCORRENTE)->m_hWnd, VK_RETURN);
        EXPECT_EQ(TestoControllo(w, ID_PERCORSOCORRENTE), nuova);
        EXPECT_TRUE(Form(w).Righe()[static_cast<size_t>(clf)].cambiata);
        EXPECT_TRUE(w.GetDlgItem(ID_OKBUTTON)->IsWindowEnabled());
        // F5 drops it.
        PremiTasto(w, VK_F5);
        EXPECT_FALSE(Form(w).Righe()[static_cast<size_t>(clf)].cambiata);
        // An edit stays in the form's row until it is applied; the stored path has not moved.
        EXPECT_EQ(m_p->Percorso("Clf"), m_cartella + "clf/");
        Seleziona(w, clf);
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, nuova);
        PremiTastoSu(w.GetDlgItem(ID_PERCORSOCORRENTE)->m_hWnd, VK_RETURN);
        CliccaControllo(w, ID_OKBUTTON);
        // Applying clears the row's mark but leaves the window open. Applicato() remembers it, and
        // the call returns true even though the window is then closed with Esc.
        EXPECT_FALSE(Form(w).Righe()[static_cast<size_t>(clf)].cambiata);
        EXPECT_TRUE(Form(w).Applicato());
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        PremiTasto(w, VK_ESCAPE);
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(m_p->Percorso("Clf"), nuova);
    // Sub's default is built on <clf>, but its row was not changed, so applying Clf does not
    // rewrite it.
    EXPECT_EQ(m_p->Percorso("Sub"), "/proc/");
    // Edits without "Applica" return false.
    EXPECT_FALSE(Apri("", [&](CWnd& w) {
        Seleziona(w, Riga(w, "Altro"));
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, "/tmp/");
        PremiTastoSu(w.GetDlgItem(ID_PERCORSOCORRENTE)->m_hWnd, VK_RETURN);
        PremiTasto(w, VK_ESCAPE);
    }));
    EXPECT_EQ(m_p->Percorso("Altro"), "/nessuna/altro/");
}

// A folder typed into the text box, without Enter: "Applica" is enabled at once and stores it;
// typing the row's own value back leaves nothing to apply.
TEST_F(PercorsiFinestra, CartellaDigitataApplicabileSenzaInvio)
{
    // The test never creates this folder: a path can be applied without existing on disk.
    const CString nuova = m_cartella + "digitata/";
    EXPECT_TRUE(Apri("", [&](CWnd& w) {
        const int clf = Riga(w, "Clf");
        Seleziona(w, clf);
        CWnd* testo = w.GetDlgItem(ID_PERCORSOCORRENTE);
        // The box is emptied first so that the typed characters form the whole path instead of
        // joining the old one.
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, "");
        DigitaTesto(*testo, nuova);
        EXPECT_TRUE(w.GetDlgItem(ID_OKBUTTON)->IsWindowEnabled());
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, m_cartella + "clf/");
        EXPECT_FALSE(w.GetDlgItem(ID_OKBUTTON)->IsWindowEnabled());
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, "");
        // Typed without the final slash and without Enter. The click on the button must take the
        // text into the row, complete it with the slash and store it, which is why the stored path
        // equals "digitata/".
        DigitaTesto(*testo, m_cartella + "digitata");
        CliccaControllo(w, ID_OKBUTTON);
        EXPECT_TRUE(Form(w).Applicato());
        EXPECT_FALSE(Form(w).Righe()[static_cast<size_t>(clf)].cambiata);
        PremiTasto(w, VK_ESCAPE);
    }));
    EXPECT_EQ(m_p->Percorso("Clf"), nuova);
}

// "..." opens the folder browser on the row's folder; a choice becomes the row's value, a cancel
// changes nothing.
TEST_F(PercorsiFinestra, SfogliaCartella)
{
    const CString scelta = m_cartella + "scelta";
    std::filesystem::create_directories(scelta.GetString());
    Apri("", [&](CWnd& w) {
        const int clf = Riga(w, "Clf");
        Seleziona(w, clf);
        // This second recorder is active inside the form's actions and receives only the folder
        // dialogs, so its list of openings does not include the form.
        DialoghiRegistrati cartelle;
        CString iniziale;
        // Two answers for the same template are used in the order of registration: the first
        // opening is cancelled, the second chooses a folder.
        cartelle.Registra(IDD_DIALOGO_CARTELLA, [&](CWnd& c) { static_cast<CDialog&>(c).EndDialog(IDCANCEL); });
        cartelle.Registra(IDD_DIALOGO_CARTELLA, [&](CWnd& c) {
            // Read before anything is chosen, the path is the one the form passed in: the row's
            // folder without its final slash.
            iniziale = static_cast<CDialogoCartella&>(c).GetPath();
            static_cast<CDialogoCartella&>(c).ScegliCartella(scelta);
            static_cast<CDialog&>(c).EndDialog(IDOK);
        });
        CliccaControllo(w, ID_CAMBIAPERCORSO);
        EXPECT_FALSE(Form(w).Righe()[static_cast<size_t>(clf)].cambiata);
        CliccaControllo(w, ID_CAMBIAPERCORSO);
        EXPECT_EQ(iniziale, m_cartella + "clf");
        // The browser's choice has no final slash; the row adds it, and the status is worked out
        // again for the new folder.
        EXPECT_EQ(Form(w).Righe()[static_cast<size_t>(clf)].valore, scelta + "/");
        EXPECT_TRUE(Form(w).Righe()[static_cast<size_t>(clf)].cambiata);
        EXPECT_EQ(Form(w).Righe()[static_cast<size_t>(clf)].stato, StatoCartella::Ok);
        ASSERT_EQ(cartelle.Aperti().size(), 2u);
        EXPECT_NE(cartelle.Aperti()[1].titolo.Find(m_cartella + "clf"), -1) << cartelle.Aperti()[1].titolo;
        PremiTasto(w, VK_ESCAPE);
    });
}

TEST_F(PercorsiFinestra, DefaultEspansiDalCaricatore)
{
    Apri("", [&](CWnd& w) {
        // Queues the answer to the confirmation the button asks for. After No nothing is changed,
        // so there is still nothing to apply.
        m_messaggi.Rispondi(IDNO);
        CliccaControllo(w, ID_DEFAULTBUTTON);
        EXPECT_FALSE(w.GetDlgItem(ID_OKBUTTON)->IsWindowEnabled());
        m_messaggi.Rispondi(IDYES);
        CliccaControllo(w, ID_DEFAULTBUTTON);
        const auto& righe = Form(w).Righe();
        // A macro followed by no separator keeps the character after it.
        EXPECT_EQ(righe[static_cast<size_t>(Riga(w, "Post"))].valore, m_programma + "PostProc/");
        EXPECT_EQ(righe[static_cast<size_t>(Riga(w, "Clf"))].valore, m_programma + "Clf/");
        // <clf> finds Clf despite the different case and expands to Clf's default, not to the path
        // stored in SetUp: <clf>Sub/ becomes <PROGRAM>Clf/Sub/, and then the module's folder
        // followed by "Clf/Sub/".
        EXPECT_EQ(righe[static_cast<size_t>(Riga(w, "Sub"))].valore, m_programma + "Clf/Sub/");
        EXPECT_TRUE(righe[static_cast<size_t>(Riga(w, "Sub"))].cambiata);
        CliccaControllo(w, ID_OKBUTTON);
        PremiTasto(w, VK_ESCAPE);
    });
    EXPECT_EQ(m_p->Percorso("Sub"), m_programma + "Clf/Sub/");
    // The two messages are the two confirmations; applying and closing ask nothing.
    EXPECT_EQ(m_messaggi.Testi().size(), 2u);
}

TEST_F(PercorsiFinestra, DipendentiEOrdinamento)
{
    Apri("", [&](CWnd& w) {
        Seleziona(w, Riga(w, "Clf"));
        // Clf is changed but not applied. The dependents window must work from this pending value.
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, "/dati/clf/");
        PremiTastoSu(w.GetDlgItem(ID_PERCORSOCORRENTE)->m_hWnd, VK_RETURN);
        DialoghiRegistrati dipendenze;
        std::vector<CString> voci;
        dipendenze.Registra(IDD_FORM_DIPENDENZE, [&](CWnd& d) {
            EXPECT_EQ(TestoControllo(d, ID_LABEL1_DIPENDENZE), "<CLF>");
            auto& lista = *static_cast<CListCtrl*>(d.GetDlgItem(ID_LIST1_DIPENDENZE));
            for (int i = 0; i < lista.GetItemCount(); ++i) {
                voci.push_back(lista.GetItemText(i, 0));
                EXPECT_TRUE(lista.GetCheck(i));
            }
            // Every entry starts checked, so inverting clears them. Selecting all checks them
            // again before OK, otherwise Sub would not be rewritten.
            CliccaControllo(d, ID_INV_DIPENDENZE);
            EXPECT_FALSE(lista.GetCheck(0));
            CliccaControllo(d, ID_ALL_DIPENDENZE);
            CliccaControllo(d, ID_OK_DIPENDENZE);
        });
        // Nothing depends on Altro: the window opens with its list and buttons disabled.
        bool disabilitati = false;
        dipendenze.Registra(IDD_FORM_DIPENDENZE, [&](CWnd& d) {
            // The result is kept in a variable that starts as false, so the test also fails when
            // this second window never opens.
            disabilitati = !d.GetDlgItem(ID_LIST1_DIPENDENZE)->IsWindowEnabled() && !d.GetDlgItem(ID_OK_DIPENDENZE)->IsWindowEnabled();
            PremiTasto(d, VK_ESCAPE);
        });
        CliccaControllo(w, ID_DEPENDBUTTON);
        EXPECT_EQ(voci, (std::vector<CString>{"Sub (<clf>Sub/)"}));
        // Sub's declaration <clf>Sub/ is expanded with the pending "/dati/clf/".
        EXPECT_EQ(Form(w).Righe()[static_cast<size_t>(Riga(w, "Sub"))].valore, "/dati/clf/Sub/");
        Seleziona(w, Riga(w, "Altro"));
        CliccaControllo(w, ID_DEPENDBUTTON);
        EXPECT_TRUE(disabilitati);

        // Header clicks: first descending, again ascending; another column keeps the order.
        ClicIntestazione(w, 1);
        std::vector<CString> nomi = Nomi(w);
        // Read from the end, a descending list is ascending; equal names are accepted.
        EXPECT_TRUE(std::is_sorted(nomi.rbegin(), nomi.rend(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; }));
        HDITEM voce{};
        voce.mask = HDI_FORMAT;
        Lista(w).GetHeaderCtrl()->GetItem(1, &voce);
        EXPECT_TRUE(voce.fmt & HDF_SORTUP);
        ClicIntestazione(w, 1);
        nomi = Nomi(w);
        EXPECT_TRUE(std::is_sorted(nomi.begin(), nomi.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; }));
        Lista(w).GetHeaderCtrl()->GetItem(1, &voce);
        EXPECT_TRUE(voce.fmt & HDF_SORTDOWN);
        ClicIntestazione(w, 3);
        Lista(w).GetHeaderCtrl()->GetItem(1, &voce);
        // Sorting by column 3 removes the arrow from column 1, so only the column in use is
        // marked.
        EXPECT_FALSE(voce.fmt & (HDF_SORTUP | HDF_SORTDOWN));
        // The bold marks moved with their rows.
        EXPECT_TRUE(Form(w).Righe()[static_cast<size_t>(Riga(w, "Sub"))].cambiata);
        PremiTasto(w, VK_ESCAPE);
    });
}

// What the list's custom draw answers for one cell.
struct DisegnoCellaPercorsi
{
    LRESULT risposta = 0;
    // CLR_DEFAULT means that the form left the colour alone.
    COLORREF testo = CLR_DEFAULT, sfondo = CLR_DEFAULT;
    // Tells whether the selected flag was still set when the form had answered.
    bool selezionata = false;
    LONG peso = 0; // of the font left in the DC
};

// Sends the form the custom draw notification the list would send for one cell and reads back what
// the form wrote into it. Nothing is painted. The handler's changes are in the same structure
// after SendMessage, and a chosen font stays selected in the memory DC.
DisegnoCellaPercorsi ChiediDisegno(CWnd& w, DWORD stadio, int riga, int colonna, bool selezionata)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdr = NMHDR{w.GetDlgItem(ID_LISTAPERCORSI)->m_hWnd, ID_LISTAPERCORSI, NM_CUSTOMDRAW};
    cd.nmcd.dwDrawStage = stadio;
    cd.nmcd.hdc = dc;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(riga);
    cd.nmcd.uItemState = selezionata ? CDIS_SELECTED : 0;
    cd.clrText = CLR_DEFAULT;
    cd.clrTextBk = CLR_DEFAULT;
    cd.iSubItem = colonna;
    DisegnoCellaPercorsi d;
    d.risposta = w.SendMessage(WM_NOTIFY, ID_LISTAPERCORSI, reinterpret_cast<LPARAM>(&cd));
    d.testo = cd.clrText;
    d.sfondo = cd.clrTextBk;
    d.selezionata = (cd.nmcd.uItemState & CDIS_SELECTED) != 0;
    LOGFONT lf{};
    // The font is read only when the form says it selected one; otherwise the weight stays 0
    // instead of being that of the DC's default font. This has to happen before the DC is deleted.
    if (d.risposta & CDRF_NEWFONT) ::GetObject(::GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
    d.peso = lf.lfWeight;
    ::DeleteDC(dc);
    return d;
}

// The value cell shows its status in its text colour and is bold while changed; a selected row
// is highlighted in its status colour.
TEST_F(PercorsiFinestra, ColoriEGrassettoDellaLista)
{
    Apri("", [&](CWnd& w) {
        const int altro = Riga(w, "Altro"), clf = Riga(w, "Clf"), sub = Riga(w, "Sub");
        Seleziona(w, altro);
        ImpostaTestoControllo(w, ID_PERCORSOCORRENTE, "/nessuna/altra/");
        PremiTastoSu(w.GetDlgItem(ID_PERCORSOCORRENTE)->m_hWnd, VK_RETURN);
        Seleziona(w, clf);
        // The list asks about single cells only if the form first requests item notifications and
        // then subitem notifications. Without these two answers no cell would be coloured.
        EXPECT_EQ(ChiediDisegno(w, CDDS_PREPAINT, 0, 0, false).risposta, CDRF_NOTIFYITEMDRAW);
        EXPECT_EQ(ChiediDisegno(w, CDDS_ITEMPREPAINT, altro, 0, false).risposta, CDRF_NOTIFYSUBITEMDRAW);
        // Missing is dark red, read-only purple and present green. Unselected, only the value in
        // column 3 is coloured; selected, both columns tried become white on the status colour.
        // Altro alone was changed, so only its value is bold.
        const struct
        {
            int riga, colonna;
            bool selezionata;
            COLORREF testo, sfondo;
            LONG peso;
        } casi[] = {
            {altro, 3, false, RGB(128, 0, 0), CLR_DEFAULT, FW_BOLD},
            {altro, 1, false, CLR_DEFAULT, CLR_DEFAULT, 0},
            {sub, 3, false, RGB(128, 0, 128), CLR_DEFAULT, 0},
            {clf, 3, false, RGB(0, 128, 0), CLR_DEFAULT, 0},
            {clf, 3, true, RGB(255, 255, 255), RGB(0, 128, 0), 0},
            {clf, 1, true, RGB(255, 255, 255), RGB(0, 128, 0), 0},
            {altro, 3, true, RGB(255, 255, 255), RGB(128, 0, 0), FW_BOLD},
        };
        for (const auto& c : casi) {
            const DisegnoCellaPercorsi d = ChiediDisegno(w, CDDS_ITEMPREPAINT | CDDS_SUBITEM, c.riga, c.colonna, c.selezionata);
            SCOPED_TRACE(::testing::Message() << c.riga << "," << c.colonna << (c.selezionata ? " selected" : ""));
            EXPECT_EQ(d.testo, c.testo);
            EXPECT_EQ(d.sfondo, c.sfondo);
            // The form clears the selected flag in every case, otherwise the system's own
            // highlight would replace the status colour.
            EXPECT_FALSE(d.selezionata);
            EXPECT_EQ(d.peso, c.peso);
            EXPECT_EQ((d.risposta & CDRF_NEWFONT) != 0, c.peso == FW_BOLD);
        }
        EXPECT_TRUE(SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/paramset_form_percorsi_grassetto.png"));
        // Applied, the row is no longer bold.
        CliccaControllo(w, ID_OKBUTTON);
        EXPECT_EQ(ChiediDisegno(w, CDDS_ITEMPREPAINT | CDDS_SUBITEM, altro, 3, false).peso, 0);
        PremiTasto(w, VK_ESCAPE);
    });
}

// A double click on a row opens the folder browser on that row's folder.
TEST_F(PercorsiFinestra, DoppioClicSuUnaRigaSfoglia)
{
    Apri("", [&](CWnd& w) {
        const int clf = Riga(w, "Clf");
        DialoghiRegistrati cartelle;
        CString iniziale;
        cartelle.Registra(IDD_DIALOGO_CARTELLA, [&](CWnd& c) {
            iniziale = static_cast<CDialogoCartella&>(c).GetPath();
            static_cast<CDialog&>(c).EndDialog(IDCANCEL);
        });
        CRect r;
        // The rectangle is in the list's client coordinates, which the simulated clicks use too.
        ASSERT_TRUE(Lista(w).GetItemRect(clf, &r, LVIR_BOUNDS));
        ClicMouse(Lista(w), r.CenterPoint());
        // A single click must open nothing; only the second, sent as a double click, starts the
        // browser.
        EXPECT_TRUE(cartelle.Aperti().empty());
        ClicMouse(Lista(w), r.CenterPoint(), MK_LBUTTON, true);
        ASSERT_EQ(cartelle.Aperti().size(), 1u);
        EXPECT_EQ(iniziale, m_cartella + "clf");
        EXPECT_FALSE(Form(w).Righe()[static_cast<size_t>(clf)].cambiata);
        PremiTasto(w, VK_ESCAPE);
    });
}

} // namespace
