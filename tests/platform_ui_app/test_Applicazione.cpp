// A small multiple-document application run headless: documents, views, routing, bars, printing.
#include <functional>

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>

#include "platform/core/FileSystem.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/Stampante.h"
#include "platform/registry/Registry.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialogBar.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Cursori.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/Stampanti.h"
#include "support/Messaggi.h"

// Builds a small document/view application on the platform classes and drives it with the
// messages, dialog answers and registry values of normal use. The fixture makes a fresh CProvaApp
// per test; its InitInstance joins CProvaDoc, CProvaFiglio and CProvaVista in one template and
// loads a CProvaCornice with its two bars. Command handlers append a word to g_traccia, so a test
// reads the route a command took from the words and their order. Modal dialogs are answered by
// callbacks, which must be registered before the command that opens the dialog. The two functions
// here create and delete the QApplication through an untyped pointer, so the second accepts just
// what the first returned.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// IDR_MAINFRAME serves both LoadFrame and LoadToolBar, so the frame and its tool bar are found in
// the resources under one number. Changing a value here means changing the resources too.
constexpr UINT IDR_MAINFRAME = 128, IDR_PROVATYPE = 129, IDD_BARRA_PROVA = 200, IDD_ANTEPRIMA = 201,
               IDC_ANTEPRIMA = 1100, IDC_NOTA = 1101;
// The first three are handled at more than one level on purpose, to show who gets a command first:
// VISTA by view and document, DOC by document and main frame, CORNICE by child frame, main frame
// and application. SPUNTA and SPENTO have update handlers but no command handler here.
constexpr UINT ID_PROVA_VISTA = 32771, ID_PROVA_DOC = 32772, ID_PROVA_CORNICE = 32773, ID_PROVA_SPUNTA = 32774,
               ID_PROVA_SPENTO = 32775;

// Words left by the command handlers, in the order they ran. SetUp empties this list, while
// g_aperture below keeps its paths from one test to the next until a test clears it.
std::vector<CString> g_traccia;
// The paths the documents were asked to open, as given.
std::vector<CString> g_aperture;

// The whole content is one string, so a test can tell what a file held by reopening it and
// comparing m_testo.
class CProvaDoc : public CDocument
{
    // Run-time creation is required: the template gets the class through RUNTIME_CLASS and builds
    // the object itself, without constructor arguments. The view and the child frame declare it
    // for the same reason.
    DECLARE_DYNCREATE(CProvaDoc)
public:
    CString m_testo;
    void Serialize(CArchive& ar) override
    {
        // Both branches must treat the same fields in the same order: the text is stored without a
        // name or tag of ours, so a field added on one side alone would shift all that follows it.
        if (ar.IsStoring())
            ar << m_testo;
        else
            ar >> m_testo;
    }
    void DeleteContents() override { m_testo.Empty(); }
    // The path is recorded before the base class tries the file, so an attempt that fails still
    // leaves its entry in g_aperture.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override
    {
        g_aperture.push_back(lpszPathName);
        return CDocument::OnOpenDocument(lpszPathName);
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnDoc() { g_traccia.push_back("doc"); }
    // Competes with the view for the same command. The word "doc-vista" in the trace would mean
    // the document was reached although a view could have taken the command.
    void OnVistaDoc() { g_traccia.push_back("doc-vista"); }
};
IMPLEMENT_DYNCREATE(CProvaDoc, CDocument)
BEGIN_MESSAGE_MAP(CProvaDoc, CDocument)
    ON_COMMAND(ID_PROVA_DOC, OnDoc)
    ON_COMMAND(ID_PROVA_VISTA, OnVistaDoc)
END_MESSAGE_MAP()

class CProvaVista : public CView
{
    DECLARE_DYNCREATE(CProvaVista)
public:
    // The hint of each OnUpdate received, in order. A test clears it just before the update it
    // wants to observe, so that earlier updates do not count.
    std::vector<LPARAM> suggerimenti;
    // What OnUpdateSpunta reports as the check mark. Changing it does not touch the bar or the
    // menu by itself: they follow at the next idle pass or when the pop-up opens.
    BOOL m_spunta = TRUE;
    void OnDraw(CDC* pDC) override
    {
        pDC->Rectangle(10, 10, 200, 120);
        // The cast holds because the template pairs this view with CProvaDoc alone. The rectangle
        // above is drawn even without a document; the text needs one.
        auto* d = static_cast<CProvaDoc*>(GetDocument());
        if (d) pDC->TextOut(20, 40, d->m_testo);
    }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        suggerimenti.push_back(lHint);
        CView::OnUpdate(pSender, lHint, pHint);
    }
    // The limit is set before DoPreparePrinting, which brings up the print dialog, so the dialog
    // already knows the last page; the printing test reads 2 there from nMaxPage.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(2);
        return DoPreparePrinting(pInfo);
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnVista() { g_traccia.push_back("vista"); }
    void OnUpdateSpunta(CCmdUI* p) { p->SetCheck(m_spunta); }
    // Disables its command whatever the state, which gives the tests an item that stays grey even
    // while a view is active to answer for it.
    void OnUpdateSpento(CCmdUI* p) { p->Enable(FALSE); }
};
IMPLEMENT_DYNCREATE(CProvaVista, CView)
BEGIN_MESSAGE_MAP(CProvaVista, CView)
    ON_COMMAND(ID_PROVA_VISTA, OnVista)
    ON_UPDATE_COMMAND_UI(ID_PROVA_SPUNTA, OnUpdateSpunta)
    ON_UPDATE_COMMAND_UI(ID_PROVA_SPENTO, OnUpdateSpento)
END_MESSAGE_MAP()

class CProvaFiglio : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CProvaFiglio)
protected:
    DECLARE_MESSAGE_MAP()
    void OnCornice() { g_traccia.push_back("figlio"); }
};
IMPLEMENT_DYNCREATE(CProvaFiglio, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CProvaFiglio, CMDIChildWnd)
    ON_COMMAND(ID_PROVA_CORNICE, OnCornice)
END_MESSAGE_MAP()

class CProvaCornice : public CMDIFrameWnd
{
public:
    CToolBar m_barra;
    CStatusBar m_stato;
    // Copies of the structures OnDrawItem received, kept so that a test can read id, data and
    // rectangle afterwards. The hDC in a copy belongs to the drawing call and is not for later
    // use.
    std::vector<DRAWITEMSTRUCT> disegnate;
    // The tool bar notifications seen, the buttons offered to the customise dialog and the
    // commands that may not be inserted or deleted.
    std::vector<UINT> notifiche;
    // Command and name of each button on offer; the position in this vector is the iItem that
    // TBN_GETBUTTONINFO asks about.
    std::vector<std::pair<UINT, CString>> catalogo;
    // The value is compared with the idCommand of the button in question. Left at 0, it refuses
    // just the entries whose command is 0, as a separator's is.
    UINT nonInserire = 0, nonTogliere = 0;
    // Plays the owner of the tool bar. Notifications sent by m_barra are recorded and answered
    // here, and all other messages go on to the base class. For the two query codes a nonzero
    // answer permits the change and zero refuses it.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* nm = reinterpret_cast<NMTOOLBAR*>(lParam);
        // The order of these conditions matters: lParam is an address only for WM_NOTIFY, so nm
        // must not be read until the message has been checked and the pointer found not null.
        if (message != WM_NOTIFY || !nm || nm->hdr.hwndFrom != m_barra.m_hWnd)
            return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
        notifiche.push_back(nm->hdr.code);
        switch (nm->hdr.code) {
        case TBN_QUERYINSERT: return static_cast<UINT>(nm->tbButton.idCommand) != nonInserire;
        case TBN_QUERYDELETE: return static_cast<UINT>(nm->tbButton.idCommand) != nonTogliere;
        case TBN_GETBUTTONINFO: {
            // FALSE ends the catalogue: the dialog asks for index 0, 1, 2 and so on until it gets
            // this answer. The sign is tested before the cast, since -1 turned into size_t would
            // be a huge index.
            if (nm->iItem < 0 || static_cast<size_t>(nm->iItem) >= catalogo.size()) return FALSE;
            const auto& [id, nome] = catalogo[static_cast<size_t>(nm->iItem)];
            // The picture index is simply the position in the catalogue, and the final -1 stands
            // where a string index would go; the name travels through pszText instead.
            nm->tbButton = TBBUTTON{nm->iItem, static_cast<int>(id), TBSTATE_ENABLED, TBSTYLE_BUTTON, {0, 0}, 0, -1};
            // cchText is the room in the caller's buffer, terminator included, so a longer name is
            // cut rather than written past the end.
            std::snprintf(nm->pszText, static_cast<size_t>(nm->cchText), "%s", nome.GetString());
            return TRUE;
        }
        default: return TRUE;
        }
    }

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The base class goes first because both bars become children of the frame it sets up. A
        // return of -1 refuses the window, so a bar that cannot be made also stops LoadFrame and
        // InitInstance.
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        // The leading separator makes pane 0 the general text pane; pane 1 is the fixed caps lock
        // pane that the width test uses. The count given to SetIndicators must match this array.
        static const UINT indicatori[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!m_barra.CreateEx(this) || !m_barra.LoadToolBar(IDR_MAINFRAME)) return -1;
        if (!m_stato.Create(this) || !m_stato.SetIndicators(indicatori, 3)) return -1;
        return 0;
    }
    void OnPrincipale() { g_traccia.push_back("principale"); }
    // The height depends on the item's data so that a test can see the data arrive: with data 5
    // the item measures 40 by 12 + 5 = 17.
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis)
    {
        mis->itemWidth = 40;
        mis->itemHeight = static_cast<UINT>(12 + mis->itemData);
    }
    // Fills the whole item in one colour, so that a single pixel read from the resulting picture
    // is enough to prove the drawing reached it.
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis)
    {
        disegnate.push_back(*dis);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
    }
};
BEGIN_MESSAGE_MAP(CProvaCornice, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_PROVA_CORNICE, OnPrincipale)
    ON_COMMAND(ID_PROVA_DOC, OnPrincipale)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class CProvaApp : public CWinApp
{
public:
    CProvaApp() : CWinApp("ProvaApp") {}
    CMultiDocTemplate* m_modello = nullptr;
    // Gives each test its starting point: one template registered, a main frame shown and no
    // document open. m_pMainWnd is set after LoadFrame has succeeded, so the fixture's cast of it
    // relies on a TRUE result.
    BOOL InitInstance() override
    {
        SetRegistryKey("Prove");
        // Keeps up to four recent files. It comes after SetRegistryKey, since the list is read
        // from the profile that the key selects.
        LoadStdProfileSettings(4);
        m_modello = new CMultiDocTemplate(IDR_PROVATYPE, RUNTIME_CLASS(CProvaDoc), RUNTIME_CLASS(CProvaFiglio),
                                          RUNTIME_CLASS(CProvaVista));
        // The application manages the template from here on; m_modello stays as a shortcut through
        // which the tests reach its documents and its menu.
        AddDocTemplate(m_modello);
        auto* cornice = new CProvaCornice;
        if (!cornice->LoadFrame(IDR_MAINFRAME)) {
            delete cornice;
            return FALSE;
        }
        m_pMainWnd = cornice;
        cornice->ShowWindow(SW_SHOW);
        return TRUE;
    }
    // Last on the route of ID_PROVA_CORNICE. The main frame handles the same command, so "app" in
    // the trace would show that the frame had been passed over.
    void OnApp() { g_traccia.push_back("app"); }
    // The counts idle work is called with, while recorded; it asks for more up to maxInattivita.
    bool registraInattivita = false;
    // With 3, OnIdle asks for more after counts 0, 1 and 2 and stops asking at 3, unless the base
    // class still has work of its own.
    LONG maxInattivita = 0;
    std::vector<LONG> inattivita;
    // What an idle pass does besides (a repaint, waking the loop).
    std::function<void()> inInattivita;
    BOOL OnIdle(LONG lCount) override
    {
        // The base class runs even when nothing is recorded, because it does the real idle work;
        // without recording, its answer is passed on unchanged.
        const BOOL altro = CWinApp::OnIdle(lCount);
        if (!registraInattivita) return altro;
        // The count is stored before the callback runs, since a callback may read the current one
        // as inattivita.back().
        inattivita.push_back(lCount);
        if (inInattivita) inInattivita();
        return altro || lCount < maxInattivita;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProvaApp, CWinApp)
    ON_COMMAND(ID_PROVA_CORNICE, OnApp)
END_MESSAGE_MAP()

class Applicazione : public ::testing::Test
{
protected:
    // An ASSERT that fails here keeps the test body from running, so the tests may use app and
    // cornice without checking them. The cast is right because InitInstance sets m_pMainWnd to a
    // CProvaCornice.
    void SetUp() override
    {
        g_traccia.clear();
        app = std::make_unique<CProvaApp>();
        ASSERT_TRUE(app->InitInstance());
        cornice = static_cast<CProvaCornice*>(app->m_pMainWnd);
    }
    // Takes the application down in order: window, application object, then what is still queued.
    // m_pMainWnd can already be null if the test closed the main window itself.
    void TearDown() override
    {
        if (app->m_pMainWnd) {
            // A document still marked as modified would make WM_CLOSE ask whether to save, and
            // nobody is there to answer.
            for (CDocument* d : std::vector<CDocument*>(app->m_modello->Documenti())) d->SetModifiedFlag(FALSE);
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        }
        app->ExitInstance();
        app.reset();
        ElaboraMessaggiInCoda();
        // Windows destroyed while a message was being handled go only when a loop runs: gone with
        // their test, not living on into the next one's loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs the application's own "new" and hands back the last document in the template's list. An
    // empty list gives nullptr, which is why callers check the result before using it.
    CProvaDoc* Nuovo()
    {
        app->OnFileNew();
        return app->m_modello->Documenti().empty() ? nullptr : static_cast<CProvaDoc*>(app->m_modello->Documenti().back());
    }
    std::unique_ptr<CProvaApp> app;
    CProvaCornice* cornice = nullptr;
};

TEST_F(Applicazione, NuovoModificaSalvaConNomeRiapreEChiudeChiedendo)
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CProvaDoc* d = Nuovo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), CString("Disegno1"));
    EXPECT_EQ(cornice->MDIGetActive()->GetActiveDocument(), d);
    d->m_testo = "ciao";
    d->SetModifiedFlag();
    const CString percorso = CartellaTest() + "prova";
    // The callback is registered first because the command below opens a modal dialog and does not
    // return until it has been answered.
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& f = dynamic_cast<CFileDialog&>(w);
        EXPECT_FALSE(f.m_bOpenFileDialog);
        ASSERT_EQ(f.Filtri().size(), 2u);
        EXPECT_EQ(f.Filtri()[0].second, CString("*.qdx"));
        // The path is given without an extension, and the dialog must add the default one: "prova"
        // ends up as "prova.qdx", both on disk and in the title.
        f.ScegliFile(percorso);
        EXPECT_TRUE(f.Conferma());
    });
    cornice->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    EXPECT_EQ(d->GetPathName(), percorso + ".qdx");
    EXPECT_EQ(d->GetTitle(), CString("prova.qdx"));
    EXPECT_FALSE(d->IsModified());
    // Index 0 is the most recent entry, so the file just saved must be at the front of the list.
    EXPECT_EQ((*app->m_pRecentFileList)[0], percorso + ".qdx");

    // Closing a modified document asks; "cancel" keeps it, "no" closes it without saving.
    d->m_testo = "cambiato";
    d->SetModifiedFlag();
    messaggi.Rispondi(IDCANCEL);
    cornice->MDIGetActive()->SendMessage(WM_CLOSE);
    ASSERT_EQ(app->m_modello->Documenti().size(), 1u);
    EXPECT_NE(messaggi.Testi().back().Find("prova.qdx"), -1);
    messaggi.Rispondi(IDNO);
    cornice->MDIGetActive()->SendMessage(WM_CLOSE);
    // The rest of the closing is left in the message queue, so the queue is emptied before the
    // list of documents is checked.
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(app->m_modello->Documenti().empty());

    auto* riaperto = static_cast<CProvaDoc*>(app->OpenDocumentFile(percorso + ".qdx"));
    ASSERT_NE(riaperto, nullptr);
    // "ciao" and not "cambiato": the change refused with "no" must not have reached the file.
    EXPECT_EQ(riaperto->m_testo, CString("ciao"));
    // Opening it again brings the same document forward.
    EXPECT_EQ(app->OpenDocumentFile(percorso + ".qdx"), riaperto);
}

// Two files whose names differ only in case are two documents; a second name of one file (a link)
// brings its document forward.
TEST_F(Applicazione, StessoFileUnDocumentoNomiDiversiPerMaiuscoleDueDocumenti)
{
    MessaggiRegistrati messaggi;
    const CString cartella = CartellaTest() + "maiuscole/";
    ASSERT_TRUE(CreaCartelle(cartella));
    // Needs a file system that tells upper from lower case; on another one the second save would
    // replace the first file. Each text is its own file name, so it shows which file was read
    // back.
    for (const char* nome : {"Pezzo.qdx", "pezzo.qdx"}) {
        CProvaDoc* d = Nuovo();
        ASSERT_NE(d, nullptr);
        d->m_testo = nome;
        ASSERT_TRUE(d->DoSave(cartella + nome));
        // Closed at once, so that the openings below have to read from disk instead of finding the
        // document still open.
        d->OnCloseDocument();
    }
    ASSERT_TRUE(QFile::link(InQString(cartella + "Pezzo.qdx"), InQString(cartella + "collegato.qdx")));
    auto* grande = static_cast<CProvaDoc*>(app->OpenDocumentFile(cartella + "Pezzo.qdx"));
    auto* piccolo = static_cast<CProvaDoc*>(app->OpenDocumentFile(cartella + "pezzo.qdx"));
    ASSERT_NE(grande, nullptr);
    ASSERT_NE(piccolo, nullptr);
    EXPECT_NE(grande, piccolo);
    EXPECT_EQ(grande->m_testo, CString("Pezzo.qdx"));
    EXPECT_EQ(piccolo->m_testo, CString("pezzo.qdx"));
    // The link has a path of its own but leads to the same file, so comparing path texts, with or
    // without case, would not be enough to find the open document.
    EXPECT_EQ(app->OpenDocumentFile(cartella + "collegato.qdx"), grande);
    // The same holds for another spelling of one path: "./" changes the text but not the file.
    EXPECT_EQ(app->OpenDocumentFile(cartella + "./pezzo.qdx"), piccolo);
}

// Save of a document whose file is read-only asks for a new name, whoever runs the program (a
// user the system lets write anything too); cancelled, the file stays as it was.
TEST_F(Applicazione, SalvaDiUnFileSolaLetturaChiedeUnNuovoNome)
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    const CString percorso = CartellaTest() + "sola_lettura.qdx";
    {
        CProvaDoc* d = Nuovo();
        ASSERT_NE(d, nullptr);
        d->m_testo = "prima";
        ASSERT_TRUE(d->DoSave(percorso));
        d->m_testo = "dopo";
        d->SetModifiedFlag();
        // Made read-only after the first save, so that the file holds "prima" while the document
        // in memory already holds "dopo".
        ASSERT_TRUE(SetFileAttributes(percorso, FILE_ATTRIBUTE_READONLY));
        int chiesto = 0;
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
            ++chiesto;
            // Cancelling the request for a new name must cancel the whole save, which leaves the
            // document modified, as checked below.
            dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
        });
        // As the Ctrl+S key sends it.
        cornice->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE, 1));
        EXPECT_EQ(chiesto, 1);
        EXPECT_TRUE(d->IsModified());
        // Drops the unsaved "dopo" on purpose, so that the document can go and the file be read
        // afresh.
        d->SetModifiedFlag(FALSE);
        d->OnCloseDocument();
    }
    SetFileAttributes(percorso, FILE_ATTRIBUTE_NORMAL);
    auto* riaperto = static_cast<CProvaDoc*>(app->OpenDocumentFile(percorso));
    ASSERT_NE(riaperto, nullptr);
    // Finding "prima" shows that the refused save had not emptied or partly written the file
    // before it asked for a name.
    EXPECT_EQ(riaperto->m_testo, CString("prima"));
}

// The Qt dialog itself, as a person answers it: the kind chosen in the type list and a name typed
// without extension.
class CDialogoFileQt : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    // Opens EseguiQt to the test, which then works on the real Qt dialog instead of answering
    // through a registered callback.
    INT_PTR Esegui() { return EseguiQt(); }
};

TEST_F(Applicazione, DialogoFileQtRendeIlTipoSceltoELaSuaEstensione)
{
    // A frame closed by an earlier test ended the application's loop, and no modal loop starts
    // after that until the application's own loop has run again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const CString cartella = CartellaTest();
    // riga counts from 0 and indice from 1, so each case expects riga + 1. The extension comes
    // from the first pattern of the kind: row 3 has "*.dwg;*.dxf" and turns "pezzo" into
    // "pezzo.dwg". A typed extension stays, as "pezzo.dxf" does in row 2.
    struct Caso
    {
        int riga;                 // the type list's row chosen, from 0
        const char* nome;         // typed
        DWORD indice;             // the kind the caller reads back, from 1
        const char* atteso;       // the path chosen
    } casi[] = {
        {0, "pezzo", 1, "pezzo.dxf"},
        {3, "pezzo", 4, "pezzo.dwg"},
        {2, "pezzo.dxf", 3, "pezzo.dxf"},
        {4, "pezzo", 5, "pezzo.qdx"},  // "*.*": the caller's extension
    };
    for (const Caso& c : casi) {
        // FALSE makes it a save dialog. Names and patterns alternate between single bars, and a
        // double bar ends the list. Three kinds share "*.dxf", so the index is the one thing that
        // tells the caller which was chosen.
        CDialogoFileQt d(FALSE, "qdx", "disegno", OFN_HIDEREADONLY,
                         "Autocad 12 (R) (*.dxf)|*.dxf|Autocad 14 (R) (*.dxf)|*.dxf|Autocad 2000 (R) (*.dxf)|*.dxf|"
                         "Autocad 12 (R) (*.dwg)|*.dwg;*.dxf|Tutti i file (*.*)|*.*||");
        d.m_ofn.lpstrInitialDir = cartella;
        bool risposto = false;
        // Esegui blocks until the dialog closes, so the answer has to come from inside its loop:
        // this timer looks every 10 ms for a visible file dialog and answers it once.
        QTimer attesa;
        attesa.setInterval(10);
        QObject::connect(&attesa, &QTimer::timeout, [&] {
            QFileDialog* q = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) q = f;
            if (!q || risposto) return;
            risposto = true;
            attesa.stop();
            // These are the object names Qt gives the parts of its own widget dialog; a native
            // system dialog would not have them.
            auto* tipi = q->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* nome = q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!tipi || !nome) {
                ADD_FAILURE() << "the Qt dialog's type list or name box not found";
                // The dialog must be closed even in this case, or Esegui would not return and the
                // test would hang.
                q->reject();
                return;
            }
            tipi->setCurrentIndex(c.riga);
            nome->setText(QString::fromLatin1(c.nome));
            // Called through QDialog because QFileDialog declares accept as protected; the call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(q)->accept();
        });
        attesa.start();
        EXPECT_EQ(d.Esegui(), IDOK) << c.nome;
        EXPECT_TRUE(risposto);
        EXPECT_EQ(d.m_ofn.nFilterIndex, c.indice) << c.riga;
        EXPECT_EQ(d.GetFileName(), CString(c.atteso)) << c.riga;
    }
}

TEST_F(Applicazione, FileRovinatoDaUnErroreSenzaDocumento)
{
    MessaggiRegistrati messaggi;
    const CString percorso = CartellaTest() + "rotto.qdx";
    QFile f(QString::fromLocal8Bit(percorso.GetString()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five bytes that do not form a stored text. The attempt must end with a message to the user,
    // a null result and no half-made document left in the template.
    f.write("\xFF\xFF\xFF\xFF\xFF", 5);
    // Closed before the application opens it, so that the bytes have left the buffer of f and are
    // in the file.
    f.close();
    EXPECT_EQ(app->OpenDocumentFile(percorso), nullptr);
    EXPECT_TRUE(app->m_modello->Documenti().empty());
    EXPECT_FALSE(messaggi.Testi().empty());
}

TEST_F(Applicazione, DueVisteRicevonoIlSuggerimentoTranneChiLoManda)
{
    CProvaDoc* d = Nuovo();
    ASSERT_NE(d, nullptr);
    // A second frame on the same document.
    CFrameWnd* seconda = app->m_modello->CreateNewFrame(d, nullptr);
    ASSERT_NE(seconda, nullptr);
    // Finishes the new frame with its first update. It has to come before the lists are cleared,
    // or its hints would be counted with the one under test.
    app->m_modello->InitialUpdateFrame(seconda, d);
    ASSERT_EQ(d->Viste().size(), 2u);
    auto* v1 = static_cast<CProvaVista*>(d->Viste()[0]);
    auto* v2 = static_cast<CProvaVista*>(d->Viste()[1]);
    v1->suggerimenti.clear();
    v2->suggerimenti.clear();
    // The first argument names the view that made the change: it already shows it and is skipped,
    // so 7 reaches the other view alone.
    d->UpdateAllViews(v1, 7);
    EXPECT_TRUE(v1->suggerimenti.empty());
    ASSERT_EQ(v2->suggerimenti.size(), 1u);
    EXPECT_EQ(v2->suggerimenti[0], 7);
    // Closing one frame keeps the document; the last one closes it.
    seconda->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(d->Viste().size(), 1u);
}

TEST_F(Applicazione, ComandiVannoVistaDocumentoFiglioCorniceApplicazione)
{
    // Without documents: the main frame before the application.
    cornice->SendMessage(WM_COMMAND, ID_PROVA_CORNICE);
    ASSERT_NE(Nuovo(), nullptr);
    cornice->SendMessage(WM_COMMAND, ID_PROVA_VISTA);   // the view takes it before the document
    cornice->SendMessage(WM_COMMAND, ID_PROVA_DOC);     // the document before the main frame
    cornice->SendMessage(WM_COMMAND, ID_PROVA_CORNICE); // the child frame before the main frame
    // Neither "doc-vista" nor "app" is in the list: a command stops at the first handler found and
    // is not offered to the levels behind it.
    const std::vector<CString> atteso = {"principale", "vista", "doc", "figlio"};
    EXPECT_EQ(g_traccia, atteso);
    // The key of the accelerator table reaches the application's "new".
    const size_t prima = app->m_modello->Documenti().size();
    cornice->SendMessage(WM_COMMAND, ID_FILE_NEW);
    EXPECT_EQ(app->m_modello->Documenti().size(), prima + 1);
}

TEST_F(Applicazione, TastiAcceleratoriEMenuSenzaSegniDaTastiera)
{
    // A command from an accelerator (code 1) runs as one from a menu; one greyed now does not.
    cornice->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROVA_CORNICE, 1), 0);
    ASSERT_NE(Nuovo(), nullptr);
    cornice->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROVA_CORNICE, 1), 0);
    // The same accelerator gives two different words because the child frame, once there is one,
    // comes before the main frame.
    const std::vector<CString> atteso = {"principale", "figlio"};
    EXPECT_EQ(g_traccia, atteso);
    const size_t prima = app->m_modello->Documenti().size();
    cornice->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 1), 0);
    EXPECT_EQ(app->m_modello->Documenti().size(), prima + 1);
    // Items whose marks a translation took away answer their first letter (Alt+F opens "File").
    HMENU menu = cornice->GetMenu();
    ASSERT_TRUE(::IsMenu(menu));
    ::ModifyMenu(menu, 0, MF_BYPOSITION | MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(::GetSubMenu(menu, 0)), "File");
    HMENU file = ::GetSubMenu(menu, 0);
    ::ModifyMenu(file, 0, MF_BYPOSITION | MF_STRING, ID_FILE_NEW, "Nuovo\tCtrl+N");
    ::DrawMenuBar(cornice->m_hWnd);
    QMenuBar* barra = static_cast<QMainWindow*>(ui::WidgetDi(cornice->m_hWnd))->menuBar();
    ASSERT_FALSE(barra->actions().isEmpty());
    // The mark is put on the text of the Qt action, where Qt looks for it, and not on the menu's
    // own text, which the end of the test reads back without it.
    EXPECT_EQ(QKeySequence::mnemonic(barra->actions().front()->text()), QKeySequence(Qt::ALT | Qt::Key_F));
    QMenu* tendina = barra->actions().front()->menu();
    ASSERT_NE(tendina, nullptr);
    // The items of a drop-down are brought up to date as it opens; emitting the signal does that
    // without showing a pop-up.
    emit tendina->aboutToShow();
    // N comes from "Nuovo". What follows the tab is the shortcut shown beside the item and plays
    // no part in the choice of letter.
    EXPECT_EQ(QKeySequence::mnemonic(tendina->actions().front()->text()), QKeySequence(Qt::ALT | Qt::Key_N));
    // Marked items keep their own mark; "&&" is no mark.
    for (QAction* a : barra->actions()) {
        if (a->text().contains(QStringLiteral("&&"))) {
            EXPECT_FALSE(QKeySequence::mnemonic(a->text()).isEmpty());
        }
    }
    CString testo;
    ::GetMenuString(menu, 0, testo.GetBuffer(64), 64, MF_BYPOSITION);
    testo.ReleaseBuffer();
    EXPECT_EQ(testo, CString("File")) << "the menu's own text is unchanged";
}

TEST_F(Applicazione, BarraDaRisorsaEStatoDeiComandiAllInattivita)
{
    CToolBar& b = cornice->m_barra;
    // The bar in the resource is VISTA, a separator, SPUNTA, SPENTO, at positions 0 to 3. Several
    // tests below address buttons by these positions.
    ASSERT_EQ(b.GetCount(), 4);
    EXPECT_EQ(b.GetItemID(0), ID_PROVA_VISTA);
    EXPECT_EQ(b.GetButtonStyle(1) & TBBS_SEPARATOR, TBBS_SEPARATOR);
    // No document: nobody handles the view's commands, they grey out at idle.
    app->EseguiInattivita();
    EXPECT_FALSE(b.IsButtonEnabled(ID_PROVA_VISTA));
    ASSERT_NE(Nuovo(), nullptr);
    app->EseguiInattivita();
    EXPECT_TRUE(b.IsButtonEnabled(ID_PROVA_VISTA));
    EXPECT_TRUE(b.IsButtonChecked(ID_PROVA_SPUNTA));
    EXPECT_FALSE(b.IsButtonEnabled(ID_PROVA_SPENTO));
    auto* v = static_cast<CProvaVista*>(cornice->MDIGetActive()->GetActiveView());
    v->m_spunta = FALSE;
    app->EseguiInattivita();
    // The view's flag changed two lines above, but the button follows it only through the idle
    // pass in between.
    EXPECT_FALSE(b.IsButtonChecked(ID_PROVA_SPUNTA));
    // A click on the button is the command.
    g_traccia.clear();
    // Clicked with a view active, so the command goes the same way as one from a menu and ends at
    // the view, not at the document.
    EXPECT_TRUE(b.CliccaPulsante(ID_PROVA_VISTA));
    ASSERT_EQ(g_traccia.size(), 1u);
    EXPECT_EQ(g_traccia[0], CString("vista"));
    // The document's menu, its items updated as the pop-up opens.
    HMENU menu = cornice->GetMenu();
    ASSERT_NE(menu, nullptr);
    HMENU prova = ::GetSubMenu(menu, 1);
    ASSERT_NE(prova, nullptr);
    v->m_spunta = TRUE;
    // Carries the handle of the pop-up in wParam and its position, 1, in lParam. The update
    // handlers run in answer to this message, so the item states are read after it.
    cornice->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(prova), 1);
    EXPECT_EQ(::GetMenuState(prova, ID_PROVA_SPUNTA, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(::GetMenuState(prova, ID_PROVA_SPENTO, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(::GetMenuState(prova, ID_PROVA_VISTA, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Status bar panes.
    cornice->m_stato.SetPaneText(0, "Pronto");
    EXPECT_EQ(cornice->m_stato.GetPaneText(0), CString("Pronto"));
    // Bar state kept in the registry.
    cornice->ShowControlBar(&b, FALSE, FALSE);
    // Saved hidden, shown again, then loaded: the bar has to be visible just before the load, or a
    // load that did nothing would also pass.
    cornice->SaveBarState("Barre");
    cornice->ShowControlBar(&b, TRUE, FALSE);
    cornice->LoadBarState("Barre");
    EXPECT_FALSE(b.IsVisible());
}

// A fixed pane widens to its whole text and comes back to its own width for a short one.
TEST_F(Applicazione, IlRiquadroDellaBarraDiStatoContieneIlSuoTesto)
{
    CStatusBar& barra = cornice->m_stato;
    // The label Qt shows for pane 1, found by its object name. Its font is used below to measure
    // the texts, so the check does not depend on which fonts are installed.
    auto* etichetta = barra.Widget()->findChild<QLabel*>(QStringLiteral("Riquadro1"));
    ASSERT_NE(etichetta, nullptr);
    RECT r{};
    barra.GetItemRect(1, &r);
    // The pane's own width, taken before a long text is set, is what the pane must return to at
    // the end.
    const int propria = r.right - r.left;
    for (const char* testo : {"Enti selezionati: 1000000", "[X]=12345.6789 [Y]=98765.4321"}) {
        SCOPED_TRACE(testo);
        barra.SetPaneText(1, testo);
        barra.GetItemRect(1, &r);
        EXPECT_GE(r.right - r.left, etichetta->fontMetrics().horizontalAdvance(QString::fromLatin1(testo)));
    }
    barra.SetPaneText(1, "");
    barra.GetItemRect(1, &r);
    EXPECT_EQ(r.right - r.left, propria);
}

TEST_F(Applicazione, StampaDuePagineSuPdf)
{
    DialoghiRegistrati dialoghi;
    ASSERT_NE(Nuovo(), nullptr);
    const CString pdf = CartellaTest() + "stampa.pdf";
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        auto& p = dynamic_cast<CPrintDialog&>(w);
        // The 2 comes from OnPreparePrinting of the view, carried into the dialog's data before it
        // opens.
        EXPECT_EQ(p.m_pd.nMaxPage, 2);
        // Sends the job to a file instead of a printer. It must be settled before EndDialog, since
        // printing goes ahead as soon as the dialog returns IDOK.
        p.StampaSuPdf(pdf);
        p.EndDialog(IDOK);
    });
    cornice->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(pdf.GetString())));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Without the tool the page count cannot be read; the test is then reported as skipped, after
    // checking that the file was at least written.
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    QProcess p;
    p.start(pdfinfo, {QString::fromLocal8Bit(pdf.GetString())});
    ASSERT_TRUE(p.waitForFinished(20000));
    // The word boundary keeps a count of 20 from passing as 2.
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
}

TEST_F(Applicazione, ImmagineDellaCorniceConDueFigli)
{
    cornice->MoveWindow(0, 0, 900, 650);
    ASSERT_NE(Nuovo(), nullptr);
    ASSERT_NE(Nuovo(), nullptr);
    cornice->m_stato.SetPaneText(0, "Pronto");
    app->EseguiInattivita();
    const CString png = CString(VANTREL_CARTELLA_BUILD) + "/platform_ui_app_cornice.png";
    EXPECT_TRUE(SalvaImmagineFinestra(*cornice, png));
    // Checks just that a picture of more than 1000 bytes was written, not what it shows; the file
    // is left in the build folder.
    EXPECT_GT(QFileInfo(QString::fromLocal8Bit(png.GetString())).size(), 1000);
}

TEST_F(Applicazione, IlMenuDelDocumentoAttivoAncheConFigliMassimizzati)
{
    // The menu shown with no document open, which must come back when the last document is closed.
    const HMENU vuoto = cornice->GetMenu();
    ASSERT_NE(Nuovo(), nullptr);
    EXPECT_EQ(cornice->GetMenu(), app->m_modello->m_hMenuShared);
    // A second child made while the first is maximised is shown maximised, and so activated,
    // while it is being made: the frame still shows the document's menu.
    cornice->MDIMaximize(cornice->MDIGetActive());
    ElaboraMessaggiInCoda();
    ASSERT_NE(Nuovo(), nullptr);
    ElaboraMessaggiInCoda();
    BOOL massimizzato = FALSE;
    ASSERT_NE(cornice->MDIGetActive(&massimizzato), nullptr);
    EXPECT_TRUE(massimizzato);
    EXPECT_EQ(cornice->GetMenu(), app->m_modello->m_hMenuShared);
    ASSERT_NE(Nuovo(), nullptr);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(cornice->GetMenu(), app->m_modello->m_hMenuShared);
    // Loops over a copy of the list, because closing a document takes it out of the template's own
    // list and would upset the iteration.
    for (CDocument* d : std::vector<CDocument*>(app->m_modello->Documenti())) d->OnCloseDocument();
    ElaboraMessaggiInCoda();
    app->EseguiInattivita();
    EXPECT_EQ(cornice->GetMenu(), vuoto);
}

TEST_F(Applicazione, VoceDelMenuDisegnataDalProprietario)
{
    // "Esci" becomes owner-drawn: the frame measures it (its data makes it taller) and draws it.
    HMENU menu = cornice->GetMenu();
    ASSERT_NE(menu, nullptr);
    HMENU file = ::GetSubMenu(menu, 0);
    // With MF_OWNERDRAW the last argument is the item's data and not a text, so the 5 passed as a
    // pointer is a plain number and must not be read as a string.
    ASSERT_TRUE(::ModifyMenu(file, 0xE141, MF_BYCOMMAND | MF_OWNERDRAW, 0xE141, reinterpret_cast<LPCSTR>(static_cast<intptr_t>(5))));
    ::DrawMenuBar(cornice->m_hWnd);
    cornice->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    QMainWindow* mw = cornice->FinestraQt();
    ASSERT_NE(mw, nullptr);
    // An owner-drawn item appears in the Qt menu as a widget action holding a label, and the
    // label's picture is what the frame drew. The loop below goes through the drop-downs until it
    // has found it.
    QImage img;
    for (QAction* a : mw->menuBar()->actions())
        if (a->menu())
            for (QAction* b : a->menu()->actions())
                if (auto* wa = qobject_cast<QWidgetAction*>(b))
                    if (auto* l = qobject_cast<QLabel*>(wa->defaultWidget())) img = l->pixmap().toImage();
    ASSERT_FALSE(img.isNull());
    ASSERT_FALSE(cornice->disegnate.empty());
    const DRAWITEMSTRUCT& d = cornice->disegnate.back();
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(d.itemID, 0xE141u);
    EXPECT_EQ(d.itemData, 5u);
    // Width and height are those OnMeasureItem gave: 40 and 12 + 5. The picture must have the same
    // size, so that nothing is scaled or cut.
    EXPECT_EQ(CRect(d.rcItem), CRect(0, 0, 40, 17));
    ASSERT_EQ(img.size(), QSize(40, 17));
    EXPECT_EQ(img.pixelColor(20, 8), QColor(255, 0, 0));
}

TEST_F(Applicazione, SeparatoreLargoOspitaUnaCasellaCombinata)
{
    CToolBar& b = cornice->m_barra;
    constexpr UINT ID_COMBO = 600;
    // For a separator the last value is a width in pixels rather than a picture index. Giving it
    // an id as well lets the control placed on it be found by that id.
    b.SetButtonInfo(1, ID_COMBO, TBBS_SEPARATOR, 120);
    UINT id = 0, stile = 0;
    int larghezza = 0;
    b.GetButtonInfo(1, id, stile, larghezza);
    EXPECT_EQ(id, ID_COMBO);
    EXPECT_EQ(larghezza, 120);
    CRect r;
    b.GetItemRect(1, &r);
    EXPECT_EQ(r.Width(), 120);
    CRect prima, dopo;
    b.GetItemRect(0, &prima);
    b.GetItemRect(2, &dopo);
    // The neighbours must have moved: the button before ends where the gap starts or earlier, and
    // the one after begins where it ends or later.
    EXPECT_LE(prima.right, r.left);
    EXPECT_GE(dopo.left, r.right);
    // The height given to a drop-down box includes its open list, so the rectangle is made taller
    // than the bar. The checks below therefore compare left edge and width, not height.
    r.bottom = r.top + 120;
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, r, &b, ID_COMBO));
    combo.AddString("uno");
    combo.AddString("due");
    CRect dove;
    combo.GetWindowRect(&dove);
    // GetWindowRect answers in screen coordinates, while r is relative to the bar; the two can be
    // compared only after this conversion.
    b.ScreenToClient(&dove);
    EXPECT_EQ(dove.left, r.left);
    EXPECT_EQ(dove.Width(), 120);
    EXPECT_EQ(b.GetDlgItem(ID_COMBO), &combo);
    // The other buttons keep their commands.
    EXPECT_EQ(b.CommandToIndex(ID_PROVA_SPUNTA), 2);
}

TEST_F(Applicazione, BarraDiDialogoDaModelloAggiornataSoloSeVisibile)
{
    // A local object, unlike the frame's own bars, so its window must be destroyed at the end of
    // the test, before the object goes and while the frame is still there.
    CDialogBar barra;
    ASSERT_TRUE(barra.Create(cornice, IDD_BARRA_PROVA, WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_DIALOGBAR));
    CWnd* vista = barra.GetDlgItem(ID_PROVA_VISTA);
    CWnd* spento = barra.GetDlgItem(ID_PROVA_SPENTO);
    ASSERT_NE(vista, nullptr);
    ASSERT_NE(spento, nullptr);
    ASSERT_NE(barra.GetDlgItem(IDC_NOTA), nullptr);
    EXPECT_EQ(cornice->GetControlBar(AFX_IDW_DIALOGBAR), &barra);
    app->EseguiInattivita();
    EXPECT_FALSE(vista->IsWindowEnabled());
    ASSERT_NE(Nuovo(), nullptr);
    app->EseguiInattivita();
    EXPECT_TRUE(vista->IsWindowEnabled());
    EXPECT_FALSE(spento->IsWindowEnabled());
    // A button of the bar is a command that reaches the view.
    g_traccia.clear();
    // Has the form a real button click takes: id and notification code in wParam, the button's
    // handle in lParam. The bar must pass it on to the frame's command route.
    barra.SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROVA_VISTA, BN_CLICKED), reinterpret_cast<LPARAM>(vista->m_hWnd));
    ASSERT_EQ(g_traccia.size(), 1u);
    EXPECT_EQ(g_traccia[0], CString("vista"));
    // Hidden, it is left as it was; shown again, it hears the state at the next idle.
    cornice->ShowControlBar(&barra, FALSE, FALSE);
    cornice->MDIGetActive()->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->EseguiInattivita();
    // No view is left to answer for the command, yet the button is still enabled: the idle pass
    // leaves a hidden bar alone.
    EXPECT_TRUE(vista->IsWindowEnabled());
    cornice->ShowControlBar(&barra, TRUE, FALSE);
    app->EseguiInattivita();
    EXPECT_FALSE(vista->IsWindowEnabled());
    barra.DestroyWindow();
}

TEST_F(Applicazione, BarraGalleggianteEAgganciataRitornaComeSalvata)
{
    CToolBar& b = cornice->m_barra;
    // Docking has to be enabled on both sides, on the frame for the borders it offers and on the
    // bar for those it accepts.
    cornice->EnableDocking(CBRS_ALIGN_ANY);
    b.EnableDocking(CBRS_ALIGN_ANY);
    cornice->DockControlBar(&b, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_FALSE(b.IsFloating());
    EXPECT_EQ(b.Bordo(), AFX_IDW_DOCKBAR_BOTTOM);
    cornice->SaveBarState("Agganciata");
    cornice->FloatControlBar(&b, CPoint(300, 200));
    EXPECT_TRUE(b.IsFloating());
    EXPECT_EQ(b.Bordo(), AFX_IDW_DOCKBAR_FLOAT);
    cornice->SaveBarState("Galleggiante");
    cornice->LoadBarState("Agganciata");
    EXPECT_FALSE(b.IsFloating());
    EXPECT_EQ(b.Bordo(), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_TRUE(b.IsVisible());
    // Moves the bar to a third place, so that loading the floating state has something to undo.
    cornice->DockControlBar(&b, AFX_IDW_DOCKBAR_LEFT);
    cornice->LoadBarState("Galleggiante");
    EXPECT_TRUE(b.IsFloating());
    // A floating bar still hears its commands' state.
    app->EseguiInattivita();
    EXPECT_FALSE(b.IsButtonEnabled(ID_PROVA_VISTA));
    ASSERT_NE(Nuovo(), nullptr);
    app->EseguiInattivita();
    EXPECT_TRUE(b.IsButtonEnabled(ID_PROVA_VISTA));
    // A section written by hand with a bar id nobody has and positions out of range is harmless.
    app->WriteProfileInt("Rotta-Summary", "Bars", 100000);
    app->WriteProfileInt("Rotta-Bar0", "BarID", 4242);
    app->WriteProfileInt("Rotta-Bar1", "BarID", AFX_IDW_TOOLBAR);
    app->WriteProfileInt("Rotta-Bar1", "Floating", 1);
    app->WriteProfileInt("Rotta-Bar1", "XPos", 2000000000);
    cornice->LoadBarState("Rotta");
    EXPECT_TRUE(b.IsFloating());
}

// A bar docked with a rectangle just right of a docked bar joins that bar's row after it.
TEST_F(Applicazione, BarraAgganciataAccantoAUnAltra)
{
    CToolBar& prima = cornice->m_barra;
    cornice->EnableDocking(CBRS_ALIGN_ANY);
    prima.EnableDocking(CBRS_ALIGN_ANY);
    cornice->DockControlBar(&prima, AFX_IDW_DOCKBAR_TOP);
    CToolBar accanto, sotto;
    const UINT pulsanti[] = {ID_PROVA_VISTA, ID_PROVA_VISTA};
    // Both extra bars carry the same two buttons and may dock at any border, so that what sets
    // them apart is the rectangle each is docked with.
    for (CToolBar* b : {&accanto, &sotto}) {
        ASSERT_TRUE(b->CreateEx(cornice, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        b->SetButtons(pulsanti, 2);
        b->EnableDocking(CBRS_ALIGN_ANY);
    }
    cornice->ShowWindow(SW_SHOW);
    cornice->RecalcLayout();
    CRect a, b, c;
    prima.GetWindowRect(&a);
    // Docked with a rectangle below every row: a row of its own.
    const CRect giu(a.left, a.bottom + 200, a.right, a.bottom + 220);
    cornice->DockControlBar(&sotto, AFX_IDW_DOCKBAR_TOP, &giu);
    cornice->RecalcLayout();
    ElaboraMessaggiInCoda();
    // Positions are read again after each docking and layout, since a new row or neighbour can
    // move the bars already there.
    prima.GetWindowRect(&a);
    sotto.GetWindowRect(&c);
    // One pixel of overlap between neighbouring edges is accepted here and in the checks below.
    EXPECT_GE(c.top, a.bottom - 1);
    // Just right of the first bar: its row, not the last one.
    CRect r = a;
    r.OffsetRect(1, 0);
    cornice->DockControlBar(&accanto, AFX_IDW_DOCKBAR_TOP, &r);
    cornice->RecalcLayout();
    ElaboraMessaggiInCoda();
    prima.GetWindowRect(&a);
    accanto.GetWindowRect(&b);
    sotto.GetWindowRect(&c);
    EXPECT_EQ(b.top, a.top);
    EXPECT_GE(b.left, a.right - 1);
    EXPECT_GE(c.top, a.bottom - 1);
    // Both bars are local objects, so their windows must go before this function ends; the frame
    // outlives them.
    accanto.DestroyWindow();
    sotto.DestroyWindow();
}

TEST_F(Applicazione, SchermoInteroEPoiLaPosizioneDiPrima)
{
    cornice->MoveWindow(10, 20, 700, 500);
    CRect prima;
    cornice->GetWindowRect(&prima);
    cornice->ImpostaSchermoIntero(TRUE);
    EXPECT_TRUE(cornice->SchermoIntero());
    EXPECT_TRUE(cornice->Widget()->isFullScreen());
    cornice->ImpostaSchermoIntero(TRUE); // twice: the placement before stays the first one
    cornice->ImpostaSchermoIntero(FALSE);
    EXPECT_FALSE(cornice->SchermoIntero());
    EXPECT_FALSE(cornice->Widget()->isFullScreen());
    CRect dopo;
    cornice->GetWindowRect(&dopo);
    // A second switch to full screen that stored the current rectangle again would have kept the
    // size of the screen, and this comparison would fail.
    EXPECT_EQ(dopo, prima);
}

// The synthesised drop does not reach WM_DROPFILES yet: see the window layer's drop translation.
TEST_F(Applicazione, FileLasciatiSullaCorniceVengonoAperti)
{
    MessaggiRegistrati messaggi;
    CProvaDoc* d = Nuovo();
    ASSERT_NE(d, nullptr);
    d->m_testo = "trascinato";
    const CString percorso = CartellaTest() + "trascinato.qdx";
    // Saving puts the text on disk, so that the document can be closed without a question and its
    // content recognised if the file is opened again.
    ASSERT_TRUE(d->OnSaveDocument(percorso));
    cornice->MDIGetActive()->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    ASSERT_TRUE(app->m_modello->Documenti().empty());
    auto lascia = [&](const QList<QUrl>& url) {
        // The events keep a pointer to this object without owning it, so it has to live until both
        // have been delivered and the queue has been emptied.
        QMimeData dati;
        dati.setUrls(url);
        // A drop reaches only the widget that accepted the drag's entry, as a real drag goes.
        QDragEnterEvent entrata(QPoint(20, 30), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cornice->Widget(), &entrata);
        QDropEvent evento(QPointF(20, 30), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cornice->Widget(), &evento);
        ElaboraMessaggiInCoda();
    };
    // Not accepted yet: nothing opens.
    lascia({QUrl::fromLocalFile(QString::fromLocal8Bit(percorso.GetString()))});
    EXPECT_TRUE(app->m_modello->Documenti().empty());
    cornice->DragAcceptFiles(TRUE);
    // Holds paths from earlier tests and openings; cleared so that the count below covers this
    // drop alone.
    g_aperture.clear();
    lascia({QUrl::fromLocalFile(QString::fromLocal8Bit(percorso.GetString())), QUrl(QStringLiteral("http://x/y.qdx"))});
    ASSERT_EQ(app->m_modello->Documenti().size(), 1u);
    EXPECT_EQ(static_cast<CProvaDoc*>(app->m_modello->Documenti()[0])->m_testo, CString("trascinato"));
    ASSERT_EQ(g_aperture.size(), 1u); // the web address is not a file
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(Applicazione, RigaDiComandoPassaIPercorsiConLaChiocciola)
{
    struct Caso
    {
        std::vector<CString> argomenti;
        int comando;
        const char* file;
    };
    // A leading slash does not make an option by itself: "/tmp/disegno.qdx" is a file, while "/p"
    // and "-P" both ask for printing, whatever the case or the sign. A marker after "@" stays part
    // of the file name.
    const Caso casi[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"/tmp/disegno.qdx"}, CCommandLineInfo::FileOpen, "/tmp/disegno.qdx"},
        {{"/tmp/disegno.qdx@FULLEDIT"}, CCommandLineInfo::FileOpen, "/tmp/disegno.qdx@FULLEDIT"},
        {{"@FULLEDITaltro"}, CCommandLineInfo::FileOpen, "@FULLEDITaltro"},
        {{"C:\\Disegni\\nuovo.qdx@NEW"}, CCommandLineInfo::FileOpen, "C:\\Disegni\\nuovo.qdx@NEW"},
        {{"/p", "/tmp/a.qdx"}, CCommandLineInfo::FilePrint, "/tmp/a.qdx"},
        {{"-P", "/tmp/a.qdx"}, CCommandLineInfo::FilePrint, "/tmp/a.qdx"},
        {{"/dde"}, CCommandLineInfo::FileDDE, ""},
    };
    for (const Caso& c : casi) {
        app->ImpostaArgomenti(c.argomenti);
        // A new object for each case, so that a command or file name set by one case cannot show
        // up in the next.
        CCommandLineInfo info;
        app->ParseCommandLine(info);
        EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.comando) << c.file;
        EXPECT_EQ(info.m_strFileName, CString(c.file));
    }
    CCommandLineInfo incorporato;
    app->ImpostaArgomenti({"-Embedding"});
    app->ParseCommandLine(incorporato);
    EXPECT_TRUE(incorporato.m_bRunEmbedded);
    EXPECT_FALSE(incorporato.m_bShowSplash);

    // The document is asked for the path exactly as given, marker and all.
    MessaggiRegistrati messaggi;
    const CString marcato = CartellaTest() + "nuovo.qdx@NEW";
    app->ImpostaArgomenti({marcato});
    CCommandLineInfo info;
    app->ParseCommandLine(info);
    g_aperture.clear();
    app->ProcessShellCommand(info);
    // What counts here is the path that was tried, not whether it could be opened, so the result
    // of the call above is not checked.
    ASSERT_EQ(g_aperture.size(), 1u);
    EXPECT_EQ(g_aperture[0], marcato);
    // None named: a new document.
    app->ImpostaArgomenti({});
    CCommandLineInfo vuota;
    app->ParseCommandLine(vuota);
    EXPECT_TRUE(app->ProcessShellCommand(vuota));
    // One document in all: the new one. The attempt with the marked path must therefore not have
    // left a document behind.
    EXPECT_EQ(app->m_modello->Documenti().size(), 1u);
}

TEST_F(Applicazione, CursoreDiAttesaAnnidatoTornaAlNormale)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    app->BeginWaitCursor();
    {
        CWaitCursor attesa;
        EXPECT_EQ(app->LivelloAttesa(), 2);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Leaving the block gave back one of the two levels; the first BeginWaitCursor still holds, so
    // the cursor must stay.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    // A message box takes the cursor away; Restore brings the wait cursor back.
    QGuiApplication::restoreOverrideCursor();
    app->RestoreWaitCursor();
    // Restoring shows the cursor again but does not add a level: the single EndWaitCursor that
    // follows is enough to remove it.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    app->EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // One end too many changes nothing.
    app->EndWaitCursor();
    EXPECT_EQ(app->LivelloAttesa(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Applicazione, CursoriDelProgrammaEDelSistema)
{
    // The system's shapes by their IDC_* or OEM numbers; a resource the program lacks gives none.
    EXPECT_EQ(app->LoadStandardCursor(IDC_HAND), LoadCursor(nullptr, IDC_HAND));
    // An OEM number and the matching IDC_ name must lead to the same handle, so that either way of
    // asking can be compared with the other.
    EXPECT_EQ(app->LoadOEMCursor(32515), LoadCursor(nullptr, IDC_CROSS));
    EXPECT_NE(app->LoadStandardCursor(IDC_HAND), app->LoadStandardCursor(IDC_CROSS));
    // Tried by number here and by name on the next line, since the two kinds of resource
    // identifier are looked up differently.
    EXPECT_EQ(app->LoadCursor(4321u), nullptr);
    EXPECT_EQ(app->LoadCursor("NESSUNO"), nullptr);
}

TEST_F(Applicazione, CicloDeiMessaggiConInattivitaEUscita)
{
    // PeekMessage sees input queued for the frame, and nothing when none is.
    MSG m{};
    // The key range narrows the question: other messages may well be waiting after SetUp, but no
    // key has been pressed.
    EXPECT_FALSE(::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    QCoreApplication::postEvent(cornice->Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));

    // Run: idle counts grow while idle, start again after input; a quit ends it with its code.
    app->registraInattivita = true;
    app->maxInattivita = 3;
    // The key arrives after 30 ms, when the first series of idle counts has had time to end, and
    // must start a second one. With the frame's widget as context, the timer does not fire if the
    // widget has gone.
    QTimer::singleShot(30, cornice->Widget(), [this] {
        QCoreApplication::postEvent(cornice->Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    });
    QTimer::singleShot(120, cornice->Widget(), [] { PostQuitMessage(7); });
    EXPECT_EQ(app->Run(), 7);
    app->registraInattivita = false;
    const std::vector<LONG>& n = app->inattivita;
    // Two full series of 0, 1, 2, 3 make eight counts, one from the start of the loop and one
    // after the key. There may be more if the frame has events of its own.
    ASSERT_GE(n.size(), 8u);
    const std::vector<LONG> inizio(n.begin(), n.begin() + 4);
    EXPECT_EQ(inizio, (std::vector<LONG>{0, 1, 2, 3}));
    // Each series that begins must also reach its end, so there are as many threes as zeros.
    EXPECT_EQ(std::count(n.begin(), n.end(), 0), std::count(n.begin(), n.end(), 3));
    EXPECT_GE(std::count(n.begin(), n.end(), 0), 2);
    // The only steps allowed are back to 0 or up by one: 0, 1, 2, 3, 0 passes, while 1 followed by
    // 3 does not.
    for (size_t i = 1; i < n.size(); ++i) EXPECT_TRUE(n[i] == 0 || n[i] == n[i - 1] + 1) << i;

    // A quit posted before the loop ends it at once; PumpMessage takes it from the queue.
    PostQuitMessage(3);
    EXPECT_EQ(app->Run(), 3);
    PostQuitMessage(4);
    // FALSE tells the caller that the message taken was the quit and that the loop has to end.
    EXPECT_FALSE(app->PumpMessage());
    // An empty timer gives PumpMessage an event to take, so it returns TRUE instead of waiting for
    // input that will not come.
    QTimer::singleShot(0, cornice->Widget(), [] {});
    EXPECT_TRUE(app->PumpMessage());
}

TEST_F(Applicazione, InattivitaNonSiRiavviaDaSola)
{
    // An idle pass that repaints the frame and wakes the loop does not start another: with no input
    // the loop sleeps until the quit (the pass at start, one each for the frame's activation and
    // its first animation).
    app->registraInattivita = true;
    // Repainting and waking the loop both create events. If these counted as input, each pass
    // would start the next and the loop would never rest.
    app->inInattivita = [this] {
        cornice->Widget()->update();
        cornice->Widget()->repaint();
        QAbstractEventDispatcher::instance()->wakeUp();
    };
    QTimer::singleShot(150, cornice->Widget(), [] { PostQuitMessage(5); });
    EXPECT_EQ(app->Run(), 5);
    app->registraInattivita = false;
    app->inInattivita = nullptr;
    // Each zero is the start of a series. A loop that restarted itself would collect far more than
    // three of them in 150 ms.
    EXPECT_LE(std::count(app->inattivita.begin(), app->inattivita.end(), 0), 3);
    EXPECT_GE(std::count(app->inattivita.begin(), app->inattivita.end(), 0), 1);
}

TEST_F(Applicazione, InattivitaRichiestaArrivaSenzaInput)
{
    // Work put off asks for its own idle pass: once the loop has settled, a request from a pass
    // brings the next one without input (the fallback quit says 9).
    bool pronto = false;
    int richieste = 0;
    app->registraInattivita = true;
    app->inInattivita = [&] {
        // Passes before the loop has settled are ignored, and so are later counts of a series, so
        // that richieste counts series and not single calls.
        if (!pronto || app->inattivita.back() != 0) return;
        // The first settled pass makes the requests, the second can come only from them and ends
        // the loop with 5. Had the request for 5000 replaced the one for 40, the fallback at 2500
        // would have come first and Run would return 9.
        if (richieste++ == 0) {
            app->RichiediInattivita(40);
            // A later request does not put the earlier one off.
            app->RichiediInattivita(5000);
        } else {
            PostQuitMessage(5);
        }
    };
    QTimer::singleShot(200, cornice->Widget(), [&pronto] { pronto = true; });
    QTimer::singleShot(2500, cornice->Widget(), [] { PostQuitMessage(9); });
    EXPECT_EQ(app->Run(), 5);
    app->registraInattivita = false;
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope; the fixture still runs messages afterwards.
    app->inInattivita = nullptr;
    EXPECT_EQ(richieste, 2);
}

class CDialogoConAnteprima : public CFileDialog
{
public:
    // The template flag is what makes the dialog take notice of lpTemplateName, set in the body;
    // the template brings the control in which the preview is drawn.
    CDialogoConAnteprima() : CFileDialog(TRUE, "qdx", nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, "Disegni|*.qdx||")
    {
        m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_ANTEPRIMA);
    }
    std::vector<CString> anteprime;
    COLORREF colore = 0;
    void OnFileNameChange() override
    {
        // Recorded before the control is looked for, so that the list of files is complete even
        // when there is no preview area.
        anteprime.push_back(FileCorrente());
        // The caller draws the preview in its own control.
        CWnd* area = GetDlgItem(IDC_ANTEPRIMA);
        if (!area) return;
        CRect r;
        area->GetClientRect(&r);
        QImage img(r.Width(), r.Height(), QImage::Format_RGB32);
        // Paints into the image rather than on the screen. The image is declared first, so it
        // outlives the device context that draws on it.
        CPaintDC dc(&img);
        dc.FillSolidRect(&r, RGB(0, 128, 255));
        // Reads the pixel in the middle back from the same context, which lets the test check that
        // the drawing really took place.
        colore = dc.GetPixel(r.Width() / 2, r.Height() / 2);
    }
};

TEST_F(Applicazione, AnteprimaDelDialogoFileSegueLaScelta)
{
    DialoghiRegistrati dialoghi;
    CDialogoConAnteprima dlg;
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& f = dynamic_cast<CDialogoConAnteprima&>(w);
        ASSERT_NE(f.GetDlgItem(IDC_ANTEPRIMA), nullptr);
        // Each change of the current file must call OnFileNameChange once, in order; the dialog is
        // then cancelled, since only the previews matter.
        f.ImpostaFileCorrente("/tmp/a.qdx");
        f.ImpostaFileCorrente("/tmp/b.qdx");
        f.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.anteprime, (std::vector<CString>{"/tmp/a.qdx", "/tmp/b.qdx"}));
    EXPECT_EQ(dlg.colore, RGB(0, 128, 255));
}

TEST_F(Applicazione, ImpostazioniStampanteNeiBlocchiDellApplicazione)
{
    // DEVNAMES: offsets 8, driver + 9, driver + device + 10; length of the names + 11.
    HGLOBAL nomi = CreaBloccoDevNames("drv", "Ufficio", "lpt");
    ASSERT_NE(nomi, nullptr);
    // The 11 are 8 bytes of offsets in front and the three terminators: 3 + 7 + 3 + 11 = 24.
    ASSERT_EQ(GlobalSize(nomi), 3u + 7u + 3u + 11u);
    const auto* b = static_cast<const unsigned char*>(GlobalLock(nomi));
    // The offsets are 16-bit numbers, low byte first: the driver at 8, the device at 8 + 3 + 1 =
    // 12 and the port at 12 + 7 + 1 = 20.
    const unsigned char atteso[] = {8, 0, 12, 0, 20, 0, 0, 0, 'd', 'r', 'v', 0, 'U', 'f', 'f', 'i', 'c', 'i', 'o', 0, 'l', 'p', 't', 0};
    EXPECT_EQ(std::memcmp(b, atteso, sizeof atteso), 0);
    GlobalUnlock(nomi);
    CString driver, dispositivo, porta;
    ASSERT_TRUE(LeggiDevNames(nomi, driver, dispositivo, porta));
    EXPECT_EQ(dispositivo, CString("Ufficio"));
    EXPECT_EQ(porta, CString("lpt"));
    // A block whose offsets lie is refused, not read past its end.
    HGLOBAL rotto = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10);
    auto* r = static_cast<unsigned char*>(GlobalLock(rotto));
    // The block has 10 bytes: the driver starts at 8 but has no terminator before the end, and the
    // device offset of 200 points far outside.
    r[0] = 8, r[2] = 200, r[4] = 9;
    r[8] = 'x', r[9] = 'y'; // no NUL either
    GlobalUnlock(rotto);
    EXPECT_FALSE(LeggiDevNames(rotto, driver, dispositivo, porta));
    GlobalFree(rotto);
    EXPECT_FALSE(LeggiDevNames(reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(-1)), driver, dispositivo, porta));
    HANDLE stampante = nullptr;
    EXPECT_FALSE(OpenPrinter(const_cast<LPSTR>("nessuna stampante con questo nome"), &stampante, nullptr));
    EXPECT_EQ(DocumentProperties(nullptr, stampante, nullptr, nullptr, nullptr, 0), -1);

    // DEVMODE in A4 landscape becomes the application's printer.
    QPrinter a4(QPrinter::HighResolution);
    a4.setPageSize(QPageSize(QPageSize::A4));
    a4.setPageOrientation(QPageLayout::Landscape);
    HGLOBAL modo = CreaBloccoDevMode(a4);
    DEVMODE dm{};
    ASSERT_TRUE(LeggiDevMode(modo, dm));
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    // Paper sizes are in tenths of a millimetre, so 2100 is the 210 mm of A4. It stays the width
    // of the upright sheet although the orientation is landscape.
    EXPECT_EQ(dm.dmPaperWidth, 2100);
    // From here on the application owns both blocks, so the test does not free them itself.
    app->SelectPrinter(nomi, modo);
    EXPECT_EQ(app->Stampante().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(app->Stampante().pageLayout().pageSize().id(), QPageSize::A4);
    PRINTDLG pd{};
    ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
    // The very handles given to SelectPrinter come back, not copies, so whoever receives them must
    // not free them either.
    EXPECT_EQ(pd.hDevNames, nomi);
    EXPECT_EQ(pd.hDevMode, modo);

    // Print setup: the choice is written into the application's blocks.
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        auto& p = dynamic_cast<CPrintDialog&>(w);
        ASSERT_NE(p.GetDevMode(), nullptr);
        EXPECT_EQ(p.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(p.GetPortName(), CString("lpt"));
        // Changes the printer the dialog works on; closing with IDOK must then carry the choice
        // into the application's DEVMODE.
        p.Stampante()->setPageOrientation(QPageLayout::Portrait);
        p.Stampante()->setPageSize(QPageSize(QPageSize::A3));
        p.EndDialog(IDOK);
    });
    cornice->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
    // Read through the application's member rather than through modo, since the choice may have
    // been written into a new block.
    ASSERT_TRUE(LeggiDevMode(app->m_hDevMode, dm));
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A3);
    // −1 handles are "no printer chosen" and are never freed.
    app->SelectPrinter(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)), reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)));
    // A size of 0 shows that the handle is no longer valid: choosing another printer freed the
    // block the application held before.
    EXPECT_EQ(GlobalSize(nomi), 0u);
}

} // namespace

namespace {

// Lists the command ids from left to right, with a separator counted as 0, so that two states of a
// bar can be compared as vectors. Hidden buttons keep their place in the list.
std::vector<UINT> IdPulsanti(CToolBar& b)
{
    std::vector<UINT> ids;
    CToolBarCtrl& c = b.GetToolBarCtrl();
    for (int i = 0; i < c.GetButtonCount(); ++i) {
        TBBUTTON p{};
        EXPECT_TRUE(c.GetButton(i, &p));
        ids.push_back(static_cast<UINT>(p.idCommand));
    }
    return ids;
}

constexpr const char* kChiaveBarre = "Software\\Prove\\Vantrel\\ToolBar";

// Stores one value under the tool bar key, creating the key if needed. An ASSERT that fails here
// leaves only this function, and the calling test goes on.
void ScriviValore(const char* valore, DWORD tipo, const std::vector<BYTE>& dati)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kChiaveBarre, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueEx(k, valore, 0, tipo, dati.data(), static_cast<DWORD>(dati.size()));
    RegCloseKey(k);
}

} // namespace

TEST_F(Applicazione, PulsantiSalvatiNelRegistroTornanoComeErano)
{
    CToolBarCtrl& c = cornice->m_barra.GetToolBarCtrl();
    // Hidden before saving, so that the test also covers the state of a button and not just which
    // buttons there are.
    c.HideButton(ID_PROVA_SPENTO);
    const std::vector<UINT> salvati = IdPulsanti(cornice->m_barra);
    c.SaveState(HKEY_CURRENT_USER, kChiaveBarre, "Vantrel16-128");
    // Changed through the control's messages.
    ASSERT_TRUE(c.DeleteButton(0));
    const TBBUTTON nuovi[2] = {{5, static_cast<int>(ID_PROVA_DOC), TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK, {0, 0}, 7, -1},
                               {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {0, 0}, 0, -1}};
    // Starting from VISTA, separator, SPUNTA, SPENTO, the deletion leaves three; this puts DOC at
    // position 1 and the next line adds a separator at the end, which makes five.
    ASSERT_TRUE(c.InsertButton(1, &nuovi[0]));
    ASSERT_TRUE(c.AddButtons(1, &nuovi[1]));
    c.HideButton(ID_PROVA_SPENTO, FALSE);
    TBBUTTON letto{};
    ASSERT_TRUE(c.GetButton(1, &letto));
    EXPECT_EQ(letto.idCommand, static_cast<int>(ID_PROVA_DOC));
    EXPECT_EQ(letto.fsState, TBSTATE_ENABLED | TBSTATE_CHECKED);
    EXPECT_EQ(letto.dwData, 7u);
    EXPECT_TRUE(cornice->m_barra.GetButtonStyle(1) & TBBS_CHECKED);
    // An index past the end must give FALSE and leave the bar alone, for reading as for deleting.
    EXPECT_FALSE(c.GetButton(99, &letto));
    EXPECT_FALSE(c.DeleteButton(99));
    EXPECT_NE(IdPulsanti(cornice->m_barra), salvati);

    ASSERT_TRUE(c.RestoreState(HKEY_CURRENT_USER, kChiaveBarre, "Vantrel16-128"));
    EXPECT_EQ(IdPulsanti(cornice->m_barra), salvati);
    EXPECT_TRUE(c.IsButtonHidden(ID_PROVA_SPENTO));
    EXPECT_EQ(cornice->m_barra.GetButtonStyle(1) & TBBS_SEPARATOR, TBBS_SEPARATOR);

    // Saved states that lie are not believed: the bar stays as it is.
    std::vector<BYTE> buono;
    {
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kChiaveBarre, 0, KEY_READ, &k), ERROR_SUCCESS);
        DWORD tipo = 0, n = 0;
        // The first query passes no buffer and only learns the size; the second fills a buffer of
        // exactly that size.
        ASSERT_EQ(RegQueryValueEx(k, "Vantrel16-128", nullptr, &tipo, nullptr, &n), ERROR_SUCCESS);
        buono.resize(n);
        ASSERT_EQ(RegQueryValueEx(k, "Vantrel16-128", nullptr, &tipo, buono.data(), &n), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    ASSERT_GT(buono.size(), 8u);
    // Returns a changed copy, so buono itself stays intact for the cases that follow.
    auto conByte = [&](size_t i, BYTE v) { auto d = buono; d[i] = v; return d; };
    auto troncato = buono;
    troncato.pop_back();
    auto allungato = buono;
    allungato.push_back(0);
    // A sound beginning, then a count of 0x7FFFFFFF set low byte first. Multiplied by the size of
    // a button record it no longer fits in 32 bits, so the count must be checked before it is used
    // to work out a length.
    std::vector<BYTE> enorme(2 * 1024 * 1024, 0);
    std::memcpy(enorme.data(), buono.data(), 8);
    enorme[4] = 0xFF; enorme[5] = 0xFF; enorme[6] = 0xFF; enorme[7] = 0x7F;
    // The cases follow the layout of a saved state: signature from byte 0, count from byte 4,
    // button records from byte 8. In the first record byte 7 is the top of the command, byte 8 the
    // state and byte 9 the style. The other cases have a wrong length or a wrong value type.
    const struct
    {
        const char* nome;
        DWORD tipo;
        std::vector<BYTE> dati;
    } rovinati[] = {
        {"firma", REG_BINARY, conByte(0, 'X')},
        {"conteggio", REG_BINARY, conByte(4, 200)},
        {"troncato", REG_BINARY, troncato},
        {"allungato", REG_BINARY, allungato},
        {"stile", REG_BINARY, conByte(8 + 9, 0x80)},
        {"stato", REG_BINARY, conByte(8 + 8, 0xC0)},
        {"comando", REG_BINARY, conByte(8 + 7, 0x80)},
        {"testo", REG_SZ, {'a', 'b', 0}},
        {"vuoto", REG_BINARY, {}},
        {"enorme", REG_BINARY, enorme},
    };
    // The bar is made to differ from the saved state first; otherwise a damaged state that was
    // wrongly accepted could leave the same buttons and go unnoticed.
    ASSERT_TRUE(c.DeleteButton(0));
    const std::vector<UINT> prima = IdPulsanti(cornice->m_barra);
    for (const auto& r : rovinati) {
        SCOPED_TRACE(r.nome);
        ScriviValore(r.nome, r.tipo, r.dati);
        EXPECT_FALSE(c.RestoreState(HKEY_CURRENT_USER, kChiaveBarre, r.nome));
        EXPECT_EQ(IdPulsanti(cornice->m_barra), prima);
    }
    // A value that does not exist, and on the next line a key that does not exist, are refused in
    // the same way as damaged data.
    EXPECT_FALSE(c.RestoreState(HKEY_CURRENT_USER, kChiaveBarre, "mai-salvato"));
    EXPECT_FALSE(c.RestoreState(HKEY_CURRENT_USER, "Software\\Nessuno", "Vantrel16-128"));
    EXPECT_EQ(IdPulsanti(cornice->m_barra), prima);
}

TEST_F(Applicazione, PersonalizzaBarraChiedeAlProprietarioERispettaIRifiuti)
{
    CProvaCornice& f = *cornice;
    f.catalogo = {{ID_PROVA_VISTA, "Vista"},   {ID_PROVA_SPUNTA, "Spunta"}, {ID_PROVA_SPENTO, "Spento"},
                  {ID_PROVA_DOC, "Documento"}, {ID_PROVA_CORNICE, "Cornice"}};
    f.nonInserire = ID_PROVA_CORNICE;
    f.nonTogliere = ID_PROVA_SPENTO;
    DialoghiRegistrati dialoghi;
    std::vector<CString> passi;
    dialoghi.Registra(IDD_PERSONALIZZA_BARRA, [&](CWnd& d) {
        // Buttons already on the bar are not offered again.
        EXPECT_FALSE(ScegliVoce(d, IDC_BARRA_DISPONIBILI, "Vista"));
        // "Documento" goes before the first button of the bar.
        ASSERT_TRUE(ScegliVoce(d, IDC_BARRA_ATTUALI, 0));
        ASSERT_TRUE(ScegliVoce(d, IDC_BARRA_DISPONIBILI, "Documento"));
        CliccaControllo(d, IDC_BARRA_AGGIUNGI);
        // Reached only if the ASSERTs before it held: one that fails leaves the callback, not the
        // test, so the size of passi is checked again after the dialog has closed.
        passi.push_back("aggiunto");
        // The owner refuses "Cornice".
        ASSERT_TRUE(ScegliVoce(d, IDC_BARRA_DISPONIBILI, "Cornice"));
        CliccaControllo(d, IDC_BARRA_AGGIUNGI);
        // And refuses to lose "Spento".
        ASSERT_TRUE(ScegliVoce(d, IDC_BARRA_ATTUALI, "Spento"));
        CliccaControllo(d, IDC_BARRA_TOGLI);
        // "Vista" goes.
        ASSERT_TRUE(ScegliVoce(d, IDC_BARRA_ATTUALI, "Vista"));
        CliccaControllo(d, IDC_BARRA_TOGLI);
        EXPECT_TRUE(ScegliVoce(d, IDC_BARRA_DISPONIBILI, "Vista"));
        // "Documento" moves one place down.
        ASSERT_TRUE(ScegliVoce(d, IDC_BARRA_ATTUALI, "Documento"));
        CliccaControllo(d, IDC_BARRA_GIU);
        CliccaControllo(d, IDCANCEL);
    });
    f.m_barra.GetToolBarCtrl().Customize();
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_TRUE(dialoghi.Aperti()[0].gestito);
    EXPECT_FALSE(dialoghi.Aperti()[0].lasciatoAperto);
    ASSERT_EQ(passi.size(), 1u);
    // From VISTA, separator, SPUNTA, SPENTO: DOC goes in at the front, CORNICE is refused, SPENTO
    // stays, VISTA goes, and DOC moves one place down past the separator.
    EXPECT_EQ(IdPulsanti(f.m_barra), (std::vector<UINT>{0, ID_PROVA_DOC, ID_PROVA_SPUNTA, ID_PROVA_SPENTO}));

    // What the owner was told, the button-info questions aside.
    std::vector<UINT> visti;
    for (UINT c : f.notifiche)
        if (c != TBN_GETBUTTONINFO) visti.push_back(c);
    // In order: the insertion of DOC asked and done, CORNICE asked and refused, SPENTO asked and
    // kept, VISTA asked and removed, then the move of DOC. A refused request brings no change
    // notice, and a move asks no question.
    const std::vector<UINT> attesi = {TBN_BEGINADJUST, TBN_QUERYINSERT,  TBN_TOOLBARCHANGE, TBN_QUERYINSERT,
                                      TBN_QUERYDELETE, TBN_QUERYDELETE,  TBN_TOOLBARCHANGE, TBN_TOOLBARCHANGE,
                                      TBN_ENDADJUST};
    EXPECT_EQ(visti, attesi);
    // The catalogue was asked until the owner said no more.
    EXPECT_EQ(std::count(f.notifiche.begin(), f.notifiche.end(), TBN_GETBUTTONINFO), 6);

    // Reset gives back the set the dialog opened with, and tells the owner.
    f.notifiche.clear();
    const std::vector<UINT> aperta = IdPulsanti(f.m_barra);
    dialoghi.Registra(IDD_PERSONALIZZA_BARRA, [&](CWnd& d) {
        ASSERT_TRUE(ScegliVoce(d, IDC_BARRA_ATTUALI, 1));
        CliccaControllo(d, IDC_BARRA_TOGLI);
        CliccaControllo(d, IDC_BARRA_AIUTO);
        CliccaControllo(d, IDC_BARRA_RIPRISTINA);
        CliccaControllo(d, IDCANCEL);
    });
    f.m_barra.GetToolBarCtrl().Customize();
    // The button at position 1 was taken off before the reset, so equal lists mean that it was put
    // back in its old place.
    EXPECT_EQ(IdPulsanti(f.m_barra), aperta);
    EXPECT_NE(std::find(f.notifiche.begin(), f.notifiche.end(), TBN_RESET), f.notifiche.end());
    EXPECT_NE(std::find(f.notifiche.begin(), f.notifiche.end(), TBN_CUSTHELP), f.notifiche.end());
    EXPECT_EQ(f.notifiche.back(), TBN_ENDADJUST);
}

TEST_F(Applicazione, ChiusuraDuranteUnCicloAnnidatoAspettaCheFinisca)
{
    // Alt+F4 pressed as a dialog ends: the close reaches the main window inside the dialog's loop,
    // while the command that opened it still has the window in hand.
    const HWND h = cornice->m_hWnd;
    {
        // Stands for a dialog's own loop for as long as this block lasts; the close delivered
        // inside it must be put off, not lost.
        CicloAnnidato annidato;
        ::PostMessage(h, WM_CLOSE, 0, 0);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(::IsWindow(h));
        EXPECT_EQ(app->m_pMainWnd, cornice);
    }
    // Back in the main loop the close comes again and is carried out, once.
    for (int i = 0; i < 200 && ::IsWindow(h); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_FALSE(::IsWindow(h));
}
