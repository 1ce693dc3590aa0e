// A view: a child window of a frame that shows its document, draws, prints and previews it.
#pragma once

#include "platform/gdi/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CPrintInfo.h"
#include "platform/ui/CWnd.h"

class CFrameWnd;
struct CCreateContext;

// The pane id of the view a frame lays out over its client area.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}

    // Printing: the job asks these in order; the defaults print one page with OnDraw.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, class CPreviewView* pView) {}
    // Runs the print dialog (unless the job is direct) and keeps its printer: FALSE when cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // Routing: the view, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();

    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

// The print job of a view, with its dialog; also used by the preview. The DC is the printer's.
// Answers the pages printed, -1 when the job was cancelled or could not start.
int StampaVista(CView& vista, CPrintInfo& info, class CDCStampante& dc);
