#include "platform/ui/CWinApp.h"

#include "platform/ui/Cursori.h"

#include "platform/core/Programmi.h"
#include "platform/ui/PompaMessaggi.h"

#include <algorithm>
#include <functional>
#include <clocale>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Stampanti.h"
#include "platform/ui/TraduzioniQt.h"
#include "platform/ui/detail/Cornici.h"

namespace {

CWinApp* g_app = nullptr;
ApritoreAiuto g_apritoreAiuto;
bool g_uscita = false;
int g_codiceUscita = 0;
// Input seen while PeekMessage let the queue run.
std::vector<MSG> g_ingressiVisti;

class OsservatoreIngressi : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: g_ingressiVisti.push_back(MSG{nullptr, WM_KEYDOWN, 0, 0, 0, {0, 0}}); break;
        case QEvent::MouseButtonPress: g_ingressiVisti.push_back(MSG{nullptr, WM_LBUTTONDOWN, 0, 0, 0, {0, 0}}); break;
        case QEvent::MouseMove: g_ingressiVisti.push_back(MSG{nullptr, WM_MOUSEMOVE, 0, 0, 0, {0, 0}}); break;
        default: break;
        }
        return false;
    }
};

// Tells of the events that start idle work again, as the messages a user or a timer makes: input,
// timers, posted messages, other threads' calls. Repaints, geometry and state changes, the X
// server's answers are what idle work itself causes. Inside an idle pass only the user's own
// input counts (a question the pass asks is answered): the pass's focus changes and timers do not.
class FiltroEventiReali : public QObject
{
public:
    explicit FiltroEventiReali(std::function<void(bool)> visto) : m_visto(std::move(visto)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (Reale(o, e)) m_visto(Input(e));
        return false;
    }

private:
    static bool Input(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: return true;
        default: return false;
        }
    }

    static bool Reale(QObject* o, QEvent* e)
    {
        if (e->type() >= QEvent::User) return true;
        switch (e->type()) {
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::SockAct:
        case QEvent::Quit:
        case QEvent::Close:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::FileOpen:
        case QEvent::InputMethod: return true;
        case QEvent::Resize: return o->isWidgetType() && static_cast<QWidget*>(o)->isWindow();
        default: return false;
        }
    }
    std::function<void(bool)> m_visto;
};

bool ParolaDiComando(const char* parola)
{
    static const char* const parole[] = {"p", "pt", "dde", "embedding", "automation", "register", "regserver",
                                         "unregister", "unregserver"};
    const CString p = CString(parola).MakeLower();
    for (const char* w : parole)
        if (p == w) return true;
    return false;
}

CString Formatta(const char* formato, int n)
{
    CString t;
    t.Format(formato, n);
    return t;
}

} // namespace

// ---- CCommandLineInfo ----

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    const CString p = CString(pszParam).MakeLower();
    if (p == "pt")
        m_nShellCommand = FilePrintTo;
    else if (p == "p")
        m_nShellCommand = FilePrint;
    else if (p == "dde")
        m_nShellCommand = FileDDE;
    else if (p == "embedding")
        m_bRunEmbedded = TRUE, m_bShowSplash = FALSE;
    else if (p == "automation")
        m_bRunAutomated = TRUE, m_bShowSplash = FALSE;
    else if (p == "register" || p == "regserver")
        m_nShellCommand = AppRegister;
    else if (p == "unregister" || p == "unregserver")
        m_nShellCommand = AppUnregister;
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

// ---- CRecentFileList ----

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nMaxDisplayLength(nMaxDispLen), m_nSize(std::clamp(nSize, 0, 16))
{
}

CString CRecentFileList::operator[](int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_file.size() ? m_file[static_cast<size_t>(nIndex)] : CString();
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
    const CString p = DaQString(QFileInfo(InQString(lpszPathName)).absoluteFilePath());
    m_file.erase(std::remove_if(m_file.begin(), m_file.end(), [&](const CString& f) { return f.CompareNoCase(p) == 0; }),
                 m_file.end());
    m_file.insert(m_file.begin(), p);
    if (m_file.size() > static_cast<size_t>(m_nSize)) m_file.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && static_cast<size_t>(nIndex) < m_file.size()) m_file.erase(m_file.begin() + nIndex);
}

void CRecentFileList::ReadList()
{
    m_file.clear();
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < m_nSize; ++i) {
        const CString f = app->GetProfileString(m_strSectionName, Formatta(m_strEntryFormat, i + 1), "");
        if (!f.IsEmpty()) m_file.push_back(f);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (size_t i = 0; i < m_file.size(); ++i)
        app->WriteProfileString(m_strSectionName, Formatta(m_strEntryFormat, static_cast<int>(i) + 1), m_file[i]);
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR, int, BOOL) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_file.size()) return FALSE;
    strName = m_file[static_cast<size_t>(nIndex)];
    if (m_nMaxDisplayLength > 0 && strName.GetLength() > m_nMaxDisplayLength)
        strName = DaQString(QFileInfo(InQString(strName)).fileName());
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    auto* m = dynamic_cast<CCmdUIMenu*>(pCmdUI);
    if (!m || !m->m_pMenu) {
        pCmdUI->Enable(!m_file.empty());
        return;
    }
    // The first entry's item stands for the list: the entries replace it and any left from before.
    for (int i = 1; i < m_nSize; ++i) m->m_pMenu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    if (m_file.empty()) {
        m->m_pMenu->ModifyMenu(m->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart, "File recenti");
        return;
    }
    m->m_pMenu->DeleteMenu(m->m_nIndex, MF_BYPOSITION);
    for (size_t i = 0; i < m_file.size(); ++i) {
        CString nome;
        GetDisplayName(nome, static_cast<int>(i), nullptr, 0);
        nome.Replace("&", "&&");
        CString voce;
        voce.Format("&%u %s", static_cast<unsigned>(i + 1), nome.GetString());
        m->m_pMenu->InsertMenu(m->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, m_nStart + static_cast<UINT>(i), voce);
    }
    m->m_nIndex += static_cast<UINT>(m_file.size()) - 1;
    m->m_bEnableChanged = TRUE;
}

// ---- CWinApp ----

IMPLEMENT_DYNAMIC(CWinApp, CObject)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : CProfiloApplicazione(lpszAppName)
{
    g_app = this;
    // A new application starts with an empty queue: no quit left from one before.
    g_uscita = false;
    g_codiceUscita = 0;
    if (QCoreApplication* qa = QCoreApplication::instance()) qa->setProperty("vantrelUscita", false);
    // The program's resources and the string table behind LoadString.
    InizializzaRisorse();
    m_strAppName = lpszAppName ? CString(lpszAppName) : NomeApplicazione();
    m_pszAppName = m_strAppName.GetString();
    if (QCoreApplication* qa = QCoreApplication::instance())
        m_nomeEseguibile = DaQString(QFileInfo(qa->applicationFilePath()).completeBaseName());
    m_pszExeName = m_nomeEseguibile.GetString();
    m_percorsoAiuto = CartellaDiSistema(CartellaSistema::Programma) + m_nomeEseguibile + ".chm";
    m_pszHelpFilePath = m_percorsoAiuto.GetString();
    // While a post-processor or another program is waited for, windows repaint; input waits.
    m_attesaPrecedente = ImpostaAttesaProcesso([] { ElaboraMessaggiSenzaInput(); });
}

CWinApp::~CWinApp()
{
    ImpostaAttesaProcesso(std::move(m_attesaPrecedente));
    for (CDocTemplate* t : m_modelli) delete t;
    delete m_pRecentFileList;
    delete m_stampante;
    delete m_sveglia;
    SelectPrinter(nullptr, nullptr, TRUE);
    if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return g_codiceUscita;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // The bars of the main frame (and of its active child) hear their commands' state.
        if (auto* f = dynamic_cast<CFrameWnd*>(m_pMainWnd); f && ::IsWindow(f->m_hWnd)) f->OnIdleUpdateCmdUI();
        return TRUE;
    }
    return FALSE;
}

void CWinApp::EseguiInattivita()
{
    ElaboraMessaggiInCoda();
    for (LONG n = 0; n < 1000 && OnIdle(n); ++n) {
    }
}

void CWinApp::RichiediInattivita(DWORD ms)
{
    QCoreApplication* qa = QCoreApplication::instance();
    if (!qa) return;
    // Its timer event is one the loop counts as a message: the idle work follows it. It goes with
    // the Qt application, which may end first.
    if (!m_sveglia) {
        m_sveglia = new QTimer(qa);
        m_sveglia->setSingleShot(true);
        QObject::connect(m_sveglia, &QObject::destroyed, [this] { m_sveglia = nullptr; });
    }
    const int dopo = static_cast<int>(std::min<DWORD>(ms, 0x7FFFFFFF));
    if (m_sveglia->isActive() && m_sveglia->remainingTime() <= dopo) return;
    m_sveglia->start(dopo);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return m_pMainWnd ? m_pMainWnd->PreTranslateMessage(pMsg) : FALSE; }

BOOL CWinApp::PumpMessage()
{
    // WM_QUIT is taken from the queue as GetMessage takes it; the exit code stays for Run.
    if (!g_uscita) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!g_uscita) return TRUE;
    g_uscita = false;
    if (QCoreApplication* qa = QCoreApplication::instance()) qa->setProperty("vantrelUscita", false);
    return FALSE;
}

int CWinApp::Run()
{
    if (!m_pMainWnd) return ExitInstance();
    LONG contatore = 0;
    bool inInattivita = false;
    // A real event came since the last idle pass (the first pass is owed at start).
    bool reale = true;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    // Idle work runs once the queue is empty after a real event, and again only after the next one:
    // what the idle work itself wakes (repaints, the X server's answers, the dispatcher woken) does
    // not start it again, or it would run without end.
    FiltroEventiReali filtro([&reale, &inInattivita](bool input) {
        if (!inInattivita || input) reale = true;
    });
    QMetaObject::Connection c1;
    if (d) {
        QCoreApplication::instance()->installEventFilter(&filtro);
        c1 = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this, &contatore, &inInattivita, &reale] {
            if (inInattivita) return;
            if (reale) contatore = 0;
            else if (contatore < 0) return;
            reale = false;
            inInattivita = true;
            while (contatore >= 0 && contatore < 1000) {
                if (!OnIdle(contatore++)) contatore = -1;
                else if (QCoreApplication::instance()->property("vantrelUscita").toBool()) break;
            }
            if (contatore >= 1000) contatore = -1;
            inInattivita = false;
        });
    }
    // A quit posted before the loop started (Qt forgets it) ends the run at once.
    if (!g_uscita && m_pMainWnd) QCoreApplication::exec();
    QObject::disconnect(c1);
    if (QCoreApplication* qa = QCoreApplication::instance()) qa->removeEventFilter(&filtro);
    g_uscita = false;
    if (QCoreApplication* qa = QCoreApplication::instance()) qa->setProperty("vantrelUscita", false);
    return ExitInstance();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate && std::find(m_modelli.begin(), m_modelli.end(), pTemplate) == m_modelli.end()) m_modelli.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_modelli.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    const auto i = static_cast<size_t>(reinterpret_cast<std::intptr_t>(pos));
    if (i == 0 || i > m_modelli.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i < m_modelli.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(i + 1)) : nullptr;
    return m_modelli[i - 1];
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName || m_modelli.empty()) return nullptr;
    CDocTemplate* migliore = nullptr;
    CDocTemplate::Confidence fiducia = CDocTemplate::noAttempt;
    for (CDocTemplate* t : m_modelli) {
        CDocument* aperto = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, aperto);
        if (c == CDocTemplate::yesAlreadyOpen && aperto) {
            // Already open: its frame comes forward.
            POSITION pos = aperto->GetFirstViewPosition();
            if (CView* v = aperto->GetNextView(pos))
                if (CFrameWnd* f = v->GetParentFrame()) f->ActivateFrame();
            return aperto;
        }
        if (c > fiducia) {
            fiducia = c;
            migliore = t;
        }
    }
    return migliore ? migliore->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* t : m_modelli)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* t : m_modelli) t->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const
{
    int n = 0;
    for (CDocTemplate* t : m_modelli) {
        POSITION pos = t->GetFirstDocPosition();
        while (pos) {
            t->GetNextDoc(pos);
            ++n;
        }
    }
    return n;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    // Every template's filter, the document's own first, then all files.
    CString filtro;
    CString estensione;
    auto aggiungi = [&](CDocTemplate* t) {
        CString nome, ext;
        if (t->GetDocString(nome, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt) &&
            !nome.IsEmpty() && !ext.IsEmpty()) {
            CString modelli = ext;
            modelli.Replace(";", ";*");
            filtro += nome + "|*" + modelli + "|";
            if (estensione.IsEmpty()) estensione = ext.Left(ext.Find(';') >= 0 ? ext.Find(';') : ext.GetLength());
        }
    };
    if (pTemplate) aggiungi(pTemplate);
    if (bOpenFileDialog)
        for (CDocTemplate* t : m_modelli)
            if (t != pTemplate) aggiungi(t);
    filtro += "Tutti i file (*.*)|*.*||";
    CString titolo;
    titolo.LoadString(nIDSTitle);
    CFileDialog dlg(bOpenFileDialog, estensione.IsEmpty() ? nullptr : estensione.GetString() + 1, fileName, lFlags, filtro, m_pMainWnd);
    if (!titolo.IsEmpty()) dlg.m_ofn.lpstrTitle = titolo.GetString();
    if (dlg.DoModal() != IDOK) return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    std::vector<CString> argomenti = m_argomenti;
    if (!m_argomentiImpostati) {
        argomenti.clear();
        if (QCoreApplication* qa = QCoreApplication::instance()) {
            const QStringList a = qa->arguments();
            for (qsizetype i = 1; i < a.size(); ++i) argomenti.push_back(DaQString(a[i]));
        }
    }
    for (size_t i = 0; i < argomenti.size(); ++i) {
        const CString& a = argomenti[i];
        // Paths start with '/' here: only the class library's own switch words are switches.
        const bool flag = !a.IsEmpty() && (a[0] == '-' || (a[0] == '/' && ParolaDiComando(a.GetString() + 1)));
        rCmdInfo.ParseParam(flag ? a.GetString() + 1 : a.GetString(), flag, i + 1 == argomenti.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        CDocument* d = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (!d) return FALSE;
        POSITION pos = d->GetFirstViewPosition();
        if (CView* v = d->GetNextView(pos)) v->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        return FALSE; // the program ends after printing
    }
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: return FALSE;
    default: return TRUE;
    }
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0) return;
    m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", static_cast<int>(std::min(nMaxMRU, 16u)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::DoWaitCursor(int nCode)
{
    auto* qa = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (nCode > 0) {
        if (m_nWaitCursorCount++ == 0 && qa) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (nCode < 0) {
        if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0 && qa) QGuiApplication::restoreOverrideCursor();
    } else if (m_nWaitCursorCount > 0 && qa && !QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const { return ::LoadCursor(AfxGetResourceHandle(), lpszResourceName); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }
HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursor(nullptr, MAKEINTRESOURCE(nIDCursor)); }

void CWinApp::BeginWaitCursor() { DoWaitCursor(1); }
void CWinApp::EndWaitCursor() { DoWaitCursor(-1); }
void CWinApp::RestoreWaitCursor() { DoWaitCursor(0); }

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    const CString percorso = m_pszHelpFilePath ? m_pszHelpFilePath : "";
    if (g_apritoreAiuto) {
        g_apritoreAiuto(percorso, nCmd, dwData);
        return;
    }
    if (nCmd == HELP_QUIT || percorso.IsEmpty()) return;
    // The system's viewer for the file's type; never a command line.
    if (!QFileInfo::exists(InQString(percorso)) || !QDesktopServices::openUrl(QUrl::fromLocalFile(InQString(percorso))))
        AfxMessageBox(CString("Impossibile aprire la guida ") + percorso, MB_ICONEXCLAMATION);
}

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    WinHelp(dwData, nCmd == HH_CLOSE_ALL ? HELP_QUIT : HELP_CONTEXT);
}

QPrinter& CWinApp::Stampante()
{
    if (!m_stampante) {
        m_stampante = new QPrinter(QPrinter::HighResolution);
        ApplicaImpostazioni(*m_stampante, m_hDevMode, m_hDevNames);
    }
    return *m_stampante;
}

void CWinApp::SalvaImpostazioniStampante(LPCTSTR lpszSection)
{
    QPrinter& p = Stampante();
    WriteProfileString(lpszSection, "Stampante", DaQString(p.printerName()));
    WriteProfileInt(lpszSection, "Orientamento", p.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1);
    const QSizeF mm = p.pageLayout().pageSize().size(QPageSize::Millimeter);
    WriteProfileInt(lpszSection, "LarghezzaFoglio", static_cast<int>(mm.width() * 10.0 + 0.5));
    WriteProfileInt(lpszSection, "AltezzaFoglio", static_cast<int>(mm.height() * 10.0 + 0.5));
}

void CWinApp::LeggiImpostazioniStampante(LPCTSTR lpszSection)
{
    QPrinter& p = Stampante();
    const CString nome = GetProfileString(lpszSection, "Stampante", "");
    if (!nome.IsEmpty() && p.outputFormat() == QPrinter::NativeFormat) p.setPrinterName(InQString(nome));
    p.setPageOrientation(GetProfileInt(lpszSection, "Orientamento", 1) == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Tenths of millimetre, kept to paper sizes that exist.
    const int l = static_cast<int>(GetProfileInt(lpszSection, "LarghezzaFoglio", 0));
    const int a = static_cast<int>(GetProfileInt(lpszSection, "AltezzaFoglio", 0));
    if (l >= 100 && a >= 100 && l <= 50000 && a <= 50000)
        p.setPageSize(QPageSize(QSizeF(l / 10.0, a / 10.0), QPageSize::Millimeter));
}

void CWinApp::OnFileNew()
{
    if (m_modelli.empty()) return;
    // With several templates the first one; the program picks its own kind.
    m_modelli.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString nome;
    if (!DoPromptFileName(nome, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
    OpenDocumentFile(nome);
}

namespace {

bool BloccoVivo(HANDLE h) { return h && h != reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)) && GlobalSize(h) > 0; }

} // namespace

void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    if (bFreeOld) {
        // Fully unlocked, then freed; −1 and empty handles are left alone.
        for (HANDLE h : {m_hDevMode, m_hDevNames})
            if (BloccoVivo(h) && h != hDevNames && h != hDevMode) {
                while (GlobalUnlock(h)) {
                }
                GlobalFree(h);
            }
    }
    m_hDevNames = hDevNames;
    m_hDevMode = hDevMode;
    if (m_stampante) ApplicaImpostazioni(*m_stampante, m_hDevMode, m_hDevNames);
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    if (!BloccoVivo(m_hDevNames)) {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty()) info = QPrinterInfo::availablePrinters().front();
        if (info.isNull()) return FALSE;
        QPrinter p(info, QPrinter::HighResolution);
        HANDLE nomi = CreaBloccoDevNames("", DaQString(info.printerName()), "", TRUE);
        HANDLE modo = CreaBloccoDevMode(p);
        if (!nomi || !modo) {
            GlobalFree(nomi);
            GlobalFree(modo);
            return FALSE;
        }
        SelectPrinter(nomi, modo, TRUE);
    } else if (!BloccoVivo(m_hDevMode)) {
        m_hDevMode = CreaBloccoDevMode(Stampante());
    }
    if (pPrintDlg) {
        pPrintDlg->hDevNames = m_hDevNames;
        pPrintDlg->hDevMode = m_hDevMode;
    }
    return TRUE;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dlg(TRUE);
    dlg.PrendiStampante(&Stampante());
    dlg.m_pd.hDevMode = BloccoVivo(m_hDevMode) ? m_hDevMode : nullptr;
    dlg.m_pd.hDevNames = BloccoVivo(m_hDevNames) ? m_hDevNames : nullptr;
    if (dlg.DoModal() == IDOK) SelectPrinter(dlg.m_pd.hDevNames, dlg.m_pd.hDevMode, TRUE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList) return FALSE;
    const int i = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    const CString f = (*m_pRecentFileList)[i];
    if (f.IsEmpty()) return FALSE;
    // A file gone from the disk leaves the list.
    if (!OpenDocumentFile(f)) m_pRecentFileList->Remove(i);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp() { WinHelp(0, HELP_CONTENTS); }

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return nullptr; }
HINSTANCE AfxGetResourceHandle() { return nullptr; }

void AfxPostQuitMessage(int nExitCode)
{
    g_uscita = true;
    g_codiceUscita = nExitCode;
    if (QCoreApplication* qa = QCoreApplication::instance()) {
        qa->setProperty("vantrelUscita", true);
        qa->exit(nExitCode);
    }
}

int AfxWinMain(int argc, char** argv)
{
    std::unique_ptr<QApplication> qa;
    if (!QCoreApplication::instance()) qa = std::make_unique<QApplication>(argc, argv);
    // Qt's own windows (the print dialog...) speak the program's Italian.
    InstallaTraduzioniQt();
    // The run ends when the main window is destroyed (AfxPostQuitMessage), as the system's does.
    // Qt's own rule would end it when a message box closes while the window manager's close of
    // the main window is still being handled: Cancel in "save the changes?" would quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Qt takes the user's locale into the C library; numbers in files are read and written with a point.
    std::setlocale(LC_NUMERIC, "C");
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    int codice = -1;
    if (app->InitApplication() && app->InitInstance()) {
        codice = app->Run();
    } else {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        codice = app->ExitInstance();
    }
    return codice;
}

BOOL PeekMessage(LPMSG lpMsg, HWND, UINT minimo, UINT massimo, UINT)
{
    static OsservatoreIngressi* osservatore = nullptr;
    if (!osservatore && QCoreApplication::instance()) {
        osservatore = new OsservatoreIngressi;
        QCoreApplication::instance()->installEventFilter(osservatore);
    }
    g_ingressiVisti.clear();
    // Pending events run now (ESC reaches the key state that long work polls).
    if (QCoreApplication::instance()) {
        CicloAnnidato annidato;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    for (const MSG& m : g_ingressiVisti) {
        if ((minimo == 0 && massimo == 0) || (m.message >= minimo && m.message <= massimo)) {
            if (lpMsg) *lpMsg = m;
            g_ingressiVisti.clear();
            return TRUE;
        }
    }
    g_ingressiVisti.clear();
    return FALSE;
}

BOOL PumpMessage() { return g_app ? g_app->PumpMessage() : FALSE; }

ApritoreAiuto ImpostaApritoreAiuto(ApritoreAiuto apritore)
{
    ApritoreAiuto prima = std::move(g_apritoreAiuto);
    g_apritoreAiuto = std::move(apritore);
    return prima;
}

CWaitCursor::CWaitCursor()
{
    if (CWinApp* a = AfxGetApp()) a->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp* a = AfxGetApp()) a->EndWaitCursor();
}

void CWaitCursor::Restore()
{
    if (CWinApp* a = AfxGetApp()) a->RestoreWaitCursor();
}
