#include "platform/ui/CView.h"
#include "platform/ui/Stampanti.h"

#include <QPrinter>

#include "platform/gdi/Stampante.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/AnteprimaStampa.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/detail/Cornici.h"

using namespace ui;

// ---- CPrintInfo ----

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {}
CPrintInfo::~CPrintInfo() { delete m_pPD; }
void CPrintInfo::SetMinPage(UINT n) { m_pPD->m_pd.nMinPage = static_cast<WORD>(n); }
void CPrintInfo::SetMaxPage(UINT n) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(n); }
UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }
UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
UINT CPrintInfo::GetFromPage() const { return m_pPD->m_pd.nFromPage; }
UINT CPrintInfo::GetToPage() const { return m_pPD->m_pd.nToPage; }

// ---- CView ----

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
    return nullptr;
}

BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass || !*cs.lpszClass) cs.lpszClass = kClasseVista;
    return TRUE;
}

void CView::PostNcDestroy() { delete this; }

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    auto* ctx = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // Without a page count, printing stops after the first page.
    if (pInfo && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this && ::IsWindow(m_hWnd)) SetFocus();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CPrintDialog* pd = pInfo->m_pPD;
    if (pd->m_pd.nMinPage > pd->m_pd.nMaxPage) pd->m_pd.nMaxPage = pd->m_pd.nMinPage;
    pd->m_pd.nFromPage = pd->m_pd.nMinPage;
    pd->m_pd.nToPage = pd->m_pd.nMaxPage;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        pd->PrendiStampante(AfxGetApp() ? &AfxGetApp()->Stampante() : nullptr);
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    pd->PrendiStampante(app ? &app->Stampante() : nullptr);
    // The application's settings go in, the choice comes back to it.
    if (app) {
        pd->m_pd.hDevMode = app->m_hDevMode;
        pd->m_pd.hDevNames = app->m_hDevNames;
    }
    const bool ok = pd->DoModal() == IDOK;
    if (app) {
        app->SelectPrinter(pd->m_pd.hDevNames, pd->m_pd.hDevMode, TRUE);
    } else {
        GlobalFree(pd->m_pd.hDevMode);
        GlobalFree(pd->m_pd.hDevNames);
    }
    pd->m_pd.hDevMode = pd->m_pd.hDevNames = nullptr;
    return ok ? TRUE : FALSE;
}

int StampaVista(CView& vista, CPrintInfo& info, CDCStampante& dc)
{
    const QRect pagina = dc.Stampante() ? dc.Stampante()->pageLayout().paintRectPixels(dc.Stampante()->resolution())
                                        : QRect(0, 0, 0, 0);
    if (dc.StartDoc("Vantrel") <= 0) return -1;
    vista.OnBeginPrinting(&dc, &info);
    UINT dalla = info.GetFromPage(), alla = info.GetToPage();
    if (dalla < info.GetMinPage()) dalla = info.GetMinPage();
    if (alla > info.GetMaxPage()) alla = info.GetMaxPage();
    int stampate = 0;
    for (info.m_nCurPage = dalla; info.m_nCurPage <= alla; ++info.m_nCurPage) {
        info.m_rectDraw.SetRect(0, 0, pagina.width(), pagina.height());
        vista.OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) break;
        if (dc.StartPage() <= 0) break;
        const int salvato = dc.SaveDC();
        vista.OnPrint(&dc, &info);
        dc.RestoreDC(salvato);
        dc.EndPage();
        ++stampate;
        // The user's ESC stops a long job.
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) break;
        if (info.m_nCurPage == 0xFFFF) break;
    }
    vista.OnEndPrinting(&dc, &info);
    dc.EndDoc();
    return stampate;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* m = GetCurrentMessage();
    info.m_bDirect = m && LOWORD(m->wParam) == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&info)) return;
    CDCStampante dc;
    if (!info.m_pPD->CreaDCStampa(dc)) {
        AfxMessageBox("Impossibile avviare la stampa.", MB_ICONEXCLAMATION);
        return;
    }
    if (StampaVista(*this, info, dc) < 0) AfxMessageBox("Impossibile avviare la stampa.", MB_ICONEXCLAMATION);
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info)) return;
    CDialogoAnteprima anteprima(this, &info);
    // The print button closes the preview and prints, as the print command would.
    if (anteprima.DoModal() == AFX_ID_PREVIEW_PRINT && ::IsWindow(m_hWnd)) SendMessage(WM_COMMAND, ID_FILE_PRINT);
}
