// The application object: start-up and shut-down, the message loop over Qt's with idle work,
// the profile, document templates, the recent-file list, the wait cursor and help.
#pragma once

#include <functional>
#include <vector>

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CCommandLineInfo.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CRecentFileList.h"
#include "platform/ui/CWnd.h"

class CDocument;
class QPrinter;
class QTimer;
struct PRINTDLG;

constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_CONTENTS = 0x0003,
               HELP_HELPONHELP = 0x0004, HELP_FINDER = 0x000B, HELP_KEY = 0x0101;
constexpr UINT HH_DISPLAY_TOPIC = 0x0000, HH_HELP_CONTEXT = 0x000F, HH_CLOSE_ALL = 0x0012;
constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002;

class CWinApp : public CCmdTarget, public CProfiloApplicazione
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication() { return TRUE; }
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop until the main window goes; idle work between messages.
    virtual int Run();
    // lCount counts the calls since the last message: 0 updates the bars' commands. TRUE asks for more.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg) { return FALSE; }
    // One message handled (waiting for it when none is queued); FALSE after WM_QUIT.
    virtual BOOL PumpMessage();
    // Runs idle work the way the loop does until OnIdle answers FALSE (tests, long work).
    void EseguiInattivita();
    // Idle work again in ms milliseconds (0: as soon as the queue is empty). The loop runs it once
    // after each input or posted message, not after what the idle work itself wakes: work that
    // falls due later, or that a repaint undid, asks for its pass here. The earliest request wins.
    virtual void RichiediInattivita(DWORD ms = 0);

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    const std::vector<CDocTemplate*>& Modelli() const { return m_modelli; }
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;
    // The file dialog for open and save-as, with every template's filter.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    // Command line.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // The arguments ParseCommandLine reads (the Qt application's, unless set).
    void ImpostaArgomenti(std::vector<CString> argomenti) { m_argomenti = std::move(argomenti); m_argomentiImpostati = true; }

    // Profile and recent files.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    CRecentFileList* m_pRecentFileList = nullptr;

    // Wait cursor: nested calls count.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();
    void DoWaitCursor(int nCode);
    int LivelloAttesa() const { return m_nWaitCursorCount; }
    // Cursors: the program's cursor resources, and the system's shapes (IDC_*; LoadOEMCursor takes
    // the same numbers).
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
    HCURSOR LoadOEMCursor(UINT nIDCursor) const;

    // Help: the help file with the system's viewer.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F);

    // The printer the print jobs start from, and its settings kept in a profile section.
    QPrinter& Stampante();
    void SalvaImpostazioniStampante(LPCTSTR lpszSection) ;
    void LeggiImpostazioniStampante(LPCTSTR lpszSection);
    // The printer settings as DEVMODE and DEVNAMES blocks (empty, −1 or live): the system's default
    // printer fills them the first time; FALSE when there is no printer at all.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    // Takes the blocks as the application's printer, freeing the ones before.
    void SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld = TRUE);
    HANDLE m_hDevMode = nullptr;
    HANDLE m_hDevNames = nullptr;
    // Shell requests by DDE: none reach this program, the command is not handled.
    virtual BOOL OnDDECommand(LPTSTR) { return FALSE; }

    void EnableShellOpen() {}
    void RegisterShellFileTypes(BOOL = FALSE) {}
    void SetDialogBkColor(COLORREF = 0, COLORREF = 0) {}
    void Enable3dControls() {}

    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 1;
    // Set while the application is closing its documents at the end of the session.
    BOOL m_bEndSession = FALSE;

    CWnd* GetMainWnd() { return m_pMainWnd; }

protected:
    DECLARE_MESSAGE_MAP()

public:
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg void OnAppExit();
    afx_msg void OnHelp();

private:
    std::vector<CDocTemplate*> m_modelli;
    std::vector<CString> m_argomenti;
    bool m_argomentiImpostati = false;
    int m_nWaitCursorCount = 0;
    CString m_nomeEseguibile;
    CString m_percorsoAiuto;
    std::function<void()> m_attesaPrecedente; // the process-wait hook before this application
    QPrinter* m_stampante = nullptr;
    QTimer* m_sveglia = nullptr; // the idle pass asked for by RichiediInattivita
    bool m_quit = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The program's start: the application object already made, the Qt application made here.
int AfxWinMain(int argc, char** argv);
void AfxPostQuitMessage(int nExitCode);
inline void PostQuitMessage(int nExitCode) { AfxPostQuitMessage(nExitCode); }
// Long work looks at pending input with these: messages in [min, max] (0, 0: any).
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL PumpMessage();

// Help files go to this function (tests); an empty one restores the system viewer.
using ApritoreAiuto = std::function<bool(const CString& percorso, UINT comando, DWORD_PTR dati)>;
ApritoreAiuto ImpostaApritoreAiuto(ApritoreAiuto apritore);

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
