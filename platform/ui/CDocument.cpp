#include "platform/ui/CDocument.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/MemoriaGrande.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

namespace {

CString TestoRisorsa(UINT id, const char* predefinito)
{
    CString t;
    if (!t.LoadString(id)) t = predefinito;
    return t;
}

// "%1" of a prompt replaced by the argument.
CString Componi(const CString& modello, const CString& argomento)
{
    CString t = modello;
    t.Replace("%1", argomento);
    return t;
}

} // namespace

IMPLEMENT_DYNAMIC(CDocument, CObject)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views still pointing here forget the document.
    for (CView* v : m_viewList) v->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = lpszPathName ? lpszPathName : "";
    const QString nome = QFileInfo(InQString(m_strPathName)).fileName();
    SetTitle(DaQString(nome));
    if (bAddToMRU && !m_strPathName.IsEmpty())
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // A document nobody shows any more goes away.
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    const auto i = static_cast<size_t>(reinterpret_cast<std::intptr_t>(rPosition));
    if (i == 0 || i > m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView* v = m_viewList[i - 1];
    rPosition = i < m_viewList.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(i + 1)) : nullptr;
    return v;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    const std::vector<CView*> viste = m_viewList;
    for (CView* v : viste)
        if (v != pSender && std::find(m_viewList.begin(), m_viewList.end(), v) != m_viewList.end())
            v->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    // Written whole in memory, then saved atomically: a failed save leaves the old file.
    CMemFile memoria;
    try {
        CArchive ar(&memoria, CArchive::store | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    const auto n = static_cast<qint64>(memoria.GetLength());
    BYTE* dati = memoria.Detach();
    QSaveFile f(InQString(lpszPathName));
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(dati), n) == n && f.commit();
    std::free(dati);
    if (!ok) {
        ReportSaveLoadException(lpszPathName, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    CString testo;
    if (e) {
        char buffer[512] = {};
        if (e->GetErrorMessage(buffer, sizeof buffer)) testo = buffer;
    }
    if (testo.IsEmpty())
        testo = Componi(TestoRisorsa(nIDPDefault, bSaving ? "Impossibile salvare il documento %1."
                                                          : "Impossibile aprire il documento %1."),
                        lpszPathName ? lpszPathName : "");
    AfxMessageBox(testo, MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument()
{
    const BOOL autoElimina = m_bAutoDelete;
    // Frames close without deleting the document under us.
    m_bAutoDelete = FALSE;
    for (;;) {
        CFrameWnd* cornice = nullptr;
        for (CView* v : m_viewList)
            if ((cornice = v->GetParentFrame()) != nullptr) break;
        if (!cornice) break;
        cornice->DestroyWindow();
    }
    m_bAutoDelete = autoElimina;
    DeleteContents();
    if (m_bAutoDelete) delete this;
    // A large drawing's memory goes back to the system with it.
    memoria::RendiMemoriaLiberata();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified()) return TRUE;
    CString nome = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    const CString domanda = Componi(TestoRisorsa(AFX_IDP_ASK_TO_SAVE, "Salvare le modifiche a %1?"), nome);
    switch (AfxMessageBox(domanda, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    for (CView* v : m_viewList)
        if (v->GetParentFrame() != pFrame) return TRUE;
    return SaveModified();
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString nuovo = lpszPathName ? lpszPathName : "";
    if (nuovo.IsEmpty()) {
        nuovo = m_strPathName;
        if (bReplace && nuovo.IsEmpty()) {
            nuovo = m_strTitle;
            // The template's extension on an untitled document's name.
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
                const int punto = ext.Find(';');
                if (punto > 0) ext = ext.Left(punto);
                if (nuovo.Find('.') < 0) nuovo += ext;
            }
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(nuovo, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE,
                                           m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(nuovo)) return FALSE;
    if (bReplace) SetPathName(nuovo);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A file that can no longer be written is saved under a new name; so is a read-only one,
    // even for a user the system lets write anything.
    if (m_strPathName.IsEmpty()) return DoSave(nullptr);
    QFileInfo fi(InQString(m_strPathName));
    const DWORD attributi = GetFileAttributes(m_strPathName);
    if (fi.exists() && (!fi.isWritable() || (attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_READONLY))))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
