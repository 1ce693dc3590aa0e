#include "platform/ui/CDocTemplate.h"

#include <algorithm>

#include <QFileInfo>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

// ---- CDocTemplate ----

IMPLEMENT_DYNAMIC(CDocTemplate, CObject)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    CString resto = m_strDocStrings;
    for (int i = 0;; ++i) {
        const int a_capo = resto.Find('\n');
        const CString parte = a_capo >= 0 ? resto.Left(a_capo) : resto;
        if (i == static_cast<int>(index)) {
            rString = parte;
            return TRUE;
        }
        if (a_capo < 0) return FALSE;
        resto = resto.Mid(a_capo + 1);
    }
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    auto* doc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
    if (doc) AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext ctx;
    ctx.m_pCurrentFrame = pOther;
    ctx.m_pCurrentDoc = pDoc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    auto* f = m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
    if (!f) return nullptr;
    if (!f->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, AfxGetMainWnd(), &ctx)) {
        // A frame whose window never came is still ours to free.
        if (!::IsWindow(f->m_hWnd)) delete f;
        return nullptr;
    }
    return f;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    // Two names are one drawing when they lead to one file; the file system tells case apart, so
    // "Pezzo.qdx" and "pezzo.qdx" are two drawings.
    const auto file = [](const char* percorso) {
        const QFileInfo info(InQString(percorso));
        const QString canonico = info.canonicalFilePath();
        return canonico.isEmpty() ? info.absoluteFilePath() : canonico;
    };
    const QString cercato = file(lpszPathName);
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* d = GetNextDoc(pos);
        if (!d->GetPathName().IsEmpty() && file(d->GetPathName()) == cercato) {
            rpDocMatch = d;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        const QString nome = InQString(lpszPathName);
        for (const QString& e : InQString(ext).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (nome.endsWith(e.trimmed(), Qt::CaseInsensitive)) return yesAttemptNative;
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* d = GetNextDoc(pos);
        // Each document decides (as the class library's do): a hide drawing asks even unchanged.
        if (!d->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    std::vector<CDocument*> documenti;
    while (pos) documenti.push_back(GetNextDoc(pos));
    for (CDocument* d : documenti) d->OnCloseDocument();
}

// ---- CMultiDocTemplate ----

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    const std::vector<CDocument*> documenti = m_docList;
    for (CDocument* d : documenti) {
        d->m_pDocTemplate = nullptr;
        delete d;
    }
    ::DestroyMenu(m_hMenuShared);
    ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    if (!m_hMenuShared) m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(1));
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    const auto i = static_cast<size_t>(reinterpret_cast<std::intptr_t>(rPos));
    if (i == 0 || i > m_docList.size()) {
        rPos = nullptr;
        return nullptr;
    }
    rPos = i < m_docList.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(i + 1)) : nullptr;
    return m_docList[i - 1];
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString nome;
    if (!GetDocString(nome, docName) || nome.IsEmpty()) nome = "Senza titolo";
    CString titolo;
    titolo.Format("%s%u", nome.GetString(), m_nUntitledCount + 1);
    pDocument->SetTitle(titolo);
}

namespace {

// The child active before a new one was made, and whether it was maximised: a new child made while
// the active one is maximised opens maximised and the other is shown normal behind it.
class FiglioPrecedente
{
public:
    FiglioPrecedente()
    {
        m_cornice = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        if (CMDIChildWnd* f = m_cornice ? m_cornice->MDIGetActive(&m_massimizzato) : nullptr) m_figlio = f->m_hWnd;
    }
    // The new child went (its file did not open): the one before comes back as it was.
    void Ripristina() const
    {
        if (!m_figlio || !::IsWindow(m_figlio) || !::IsWindow(m_cornice->m_hWnd)) return;
        auto* f = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(m_figlio));
        if (!f) return;
        m_cornice->MDIActivate(f);
        if (m_massimizzato) m_cornice->MDIMaximize(f);
        f->RecalcLayout();
        // Its view was behind the new child: it paints again now, not at the next move.
        if (CView* v = f->GetActiveView()) v->Invalidate(FALSE);
    }

private:
    CMDIFrameWnd* m_cornice = nullptr;
    HWND m_figlio = nullptr;
    BOOL m_massimizzato = FALSE;
};

} // namespace

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    const FiglioPrecedente precedente;
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox("Impossibile creare un documento vuoto.", MB_ICONEXCLAMATION);
        return nullptr;
    }
    const BOOL autoElimina = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE; // a failed frame must not delete it under us
    CFrameWnd* cornice = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoElimina;
    if (!cornice) {
        AfxMessageBox("Impossibile creare la finestra del documento.", MB_ICONEXCLAMATION);
        delete doc;
        return nullptr;
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            cornice->DestroyWindow();
            precedente.Ripristina();
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            cornice->DestroyWindow();
            precedente.Ripristina();
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(cornice, doc, bMakeVisible);
    return doc;
}
