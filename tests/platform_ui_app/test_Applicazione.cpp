// A small multiple-document application run headless: documents, views, routing, bars, printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/gdi/Stampante.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

constexpr UINT IDR_MAINFRAME = 128, IDR_PROVATYPE = 129;
constexpr UINT ID_PROVA_VISTA = 32771, ID_PROVA_DOC = 32772, ID_PROVA_CORNICE = 32773, ID_PROVA_SPUNTA = 32774,
               ID_PROVA_SPENTO = 32775;

std::vector<CString> g_traccia;

class CProvaDoc : public CDocument
{
    DECLARE_DYNCREATE(CProvaDoc)
public:
    CString m_testo;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_testo;
        else
            ar >> m_testo;
    }
    void DeleteContents() override { m_testo.Empty(); }

protected:
    DECLARE_MESSAGE_MAP()
    void OnDoc() { g_traccia.push_back("doc"); }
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
    std::vector<LPARAM> suggerimenti;
    BOOL m_spunta = TRUE;
    void OnDraw(CDC* pDC) override
    {
        pDC->Rectangle(10, 10, 200, 120);
        auto* d = static_cast<CProvaDoc*>(GetDocument());
        if (d) pDC->TextOut(20, 40, d->m_testo);
    }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        suggerimenti.push_back(lHint);
        CView::OnUpdate(pSender, lHint, pHint);
    }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(2);
        return DoPreparePrinting(pInfo);
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnVista() { g_traccia.push_back("vista"); }
    void OnUpdateSpunta(CCmdUI* p) { p->SetCheck(m_spunta); }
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

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        static const UINT indicatori[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!m_barra.CreateEx(this) || !m_barra.LoadToolBar(IDR_MAINFRAME)) return -1;
        if (!m_stato.Create(this) || !m_stato.SetIndicators(indicatori, 3)) return -1;
        return 0;
    }
    void OnPrincipale() { g_traccia.push_back("principale"); }
};
BEGIN_MESSAGE_MAP(CProvaCornice, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_PROVA_CORNICE, OnPrincipale)
    ON_COMMAND(ID_PROVA_DOC, OnPrincipale)
END_MESSAGE_MAP()

class CProvaApp : public CWinApp
{
public:
    CProvaApp() : CWinApp("ProvaApp") {}
    CMultiDocTemplate* m_modello = nullptr;
    BOOL InitInstance() override
    {
        SetRegistryKey("Prove");
        LoadStdProfileSettings(4);
        m_modello = new CMultiDocTemplate(IDR_PROVATYPE, RUNTIME_CLASS(CProvaDoc), RUNTIME_CLASS(CProvaFiglio),
                                          RUNTIME_CLASS(CProvaVista));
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
    void OnApp() { g_traccia.push_back("app"); }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProvaApp, CWinApp)
    ON_COMMAND(ID_PROVA_CORNICE, OnApp)
END_MESSAGE_MAP()

class Applicazione : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_traccia.clear();
        app = std::make_unique<CProvaApp>();
        ASSERT_TRUE(app->InitInstance());
        cornice = static_cast<CProvaCornice*>(app->m_pMainWnd);
    }
    void TearDown() override
    {
        if (app->m_pMainWnd) {
            for (CDocument* d : std::vector<CDocument*>(app->m_modello->Documenti())) d->SetModifiedFlag(FALSE);
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        }
        app->ExitInstance();
        app.reset();
        ElaboraMessaggiInCoda();
    }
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
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& f = dynamic_cast<CFileDialog&>(w);
        EXPECT_FALSE(f.m_bOpenFileDialog);
        ASSERT_EQ(f.Filtri().size(), 2u);
        EXPECT_EQ(f.Filtri()[0].second, CString("*.qdx"));
        f.ScegliFile(percorso);
        EXPECT_TRUE(f.Conferma());
    });
    cornice->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    EXPECT_EQ(d->GetPathName(), percorso + ".qdx");
    EXPECT_EQ(d->GetTitle(), CString("prova.qdx"));
    EXPECT_FALSE(d->IsModified());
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
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(app->m_modello->Documenti().empty());

    auto* riaperto = static_cast<CProvaDoc*>(app->OpenDocumentFile(percorso + ".qdx"));
    ASSERT_NE(riaperto, nullptr);
    EXPECT_EQ(riaperto->m_testo, CString("ciao"));
    // Opening it again brings the same document forward.
    EXPECT_EQ(app->OpenDocumentFile(percorso + ".qdx"), riaperto);
}

TEST_F(Applicazione, FileRovinatoDaUnErroreSenzaDocumento)
{
    MessaggiRegistrati messaggi;
    const CString percorso = CartellaTest() + "rotto.qdx";
    QFile f(QString::fromLocal8Bit(percorso.GetString()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xFF\xFF\xFF\xFF", 5);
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
    app->m_modello->InitialUpdateFrame(seconda, d);
    ASSERT_EQ(d->Viste().size(), 2u);
    auto* v1 = static_cast<CProvaVista*>(d->Viste()[0]);
    auto* v2 = static_cast<CProvaVista*>(d->Viste()[1]);
    v1->suggerimenti.clear();
    v2->suggerimenti.clear();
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
    const std::vector<CString> atteso = {"principale", "vista", "doc", "figlio"};
    EXPECT_EQ(g_traccia, atteso);
    // The key of the accelerator table reaches the application's "new".
    const size_t prima = app->m_modello->Documenti().size();
    cornice->SendMessage(WM_COMMAND, ID_FILE_NEW);
    EXPECT_EQ(app->m_modello->Documenti().size(), prima + 1);
}

TEST_F(Applicazione, BarraDaRisorsaEStatoDeiComandiAllInattivita)
{
    CToolBar& b = cornice->m_barra;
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
    EXPECT_FALSE(b.IsButtonChecked(ID_PROVA_SPUNTA));
    // A click on the button is the command.
    g_traccia.clear();
    EXPECT_TRUE(b.CliccaPulsante(ID_PROVA_VISTA));
    ASSERT_EQ(g_traccia.size(), 1u);
    EXPECT_EQ(g_traccia[0], CString("vista"));
    // The document's menu, its items updated as the pop-up opens.
    HMENU menu = cornice->GetMenu();
    ASSERT_NE(menu, nullptr);
    HMENU prova = ::GetSubMenu(menu, 1);
    ASSERT_NE(prova, nullptr);
    v->m_spunta = TRUE;
    cornice->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(prova), 1);
    EXPECT_EQ(::GetMenuState(prova, ID_PROVA_SPUNTA, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(::GetMenuState(prova, ID_PROVA_SPENTO, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(::GetMenuState(prova, ID_PROVA_VISTA, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Status bar panes.
    cornice->m_stato.SetPaneText(0, "Pronto");
    EXPECT_EQ(cornice->m_stato.GetPaneText(0), CString("Pronto"));
    // Bar state kept in the registry.
    cornice->ShowControlBar(&b, FALSE, FALSE);
    cornice->SaveBarState("Barre");
    cornice->ShowControlBar(&b, TRUE, FALSE);
    cornice->LoadBarState("Barre");
    EXPECT_FALSE(b.IsVisible());
}

TEST_F(Applicazione, StampaDuePagineSuPdf)
{
    DialoghiRegistrati dialoghi;
    ASSERT_NE(Nuovo(), nullptr);
    const CString pdf = CartellaTest() + "stampa.pdf";
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        auto& p = dynamic_cast<CPrintDialog&>(w);
        EXPECT_EQ(p.m_pd.nMaxPage, 2);
        p.StampaSuPdf(pdf);
        p.EndDialog(IDOK);
    });
    cornice->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(pdf.GetString())));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    QProcess p;
    p.start(pdfinfo, {QString::fromLocal8Bit(pdf.GetString())});
    ASSERT_TRUE(p.waitForFinished(20000));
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
    EXPECT_GT(QFileInfo(QString::fromLocal8Bit(png.GetString())).size(), 1000);
}

} // namespace
