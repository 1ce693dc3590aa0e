/*
 * Keeps the caption of a drawing's child window up to date and passes mouse activation and clicks
 * on to its view. On a title update the document title, the number from NumeroFinestra, the view's
 * text and the two state marks go to Didascalia, which joins them into one string. The MDI frame
 * is then told to update its own title as well. The mouse handlers keep the base behaviour and add
 * focus and repainting.
 */
#include "app/bars/ChildFrame.h"

#include <algorithm>
#include <vector>

#include "document/CVantrelDoc.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMsg)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The first drawing window opens maximised; later ones follow the frame.
    auto* principale = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // With no active child yet, this is the first window. The style is replaced whole, not or-ed,
    // so kStilePrimo has to hold each bit that window needs.
    if (principale && !principale->MDIGetActive()) cs.style = static_cast<LONG>(kStilePrimo);
    return CMDIChildWnd::PreCreateWindow(cs);
}

// Title "Pianta", window 2, view text "Vista" and both flags set give "Pianta:2 - Vista*+"; window
// 0 and an empty view text leave just the title and the marks.
CString CChildFrame::Didascalia(const CString& titolo, int numeroFinestra, const CString& testoVista, bool modificato,
                                bool sistemaCambiato)
{
    CString testo = titolo;
    if (numeroFinestra > 0) {
        CString n;
        n.Format(":%d", numeroFinestra);
        testo += n;
    }
    if (!testoVista.IsEmpty()) testo += " - " + testoVista;
    if (modificato) testo += "*";
    if (sistemaCambiato) testo += "+";
    return testo;
}

int CChildFrame::NumeroFinestra() const
{
    CDocument* documento = const_cast<CChildFrame*>(this)->GetActiveDocument();
    if (!documento) return 0;
    // The document's frames in the order of their views, each counted once.
    std::vector<CFrameWnd*> cornici;
    POSITION p = documento->GetFirstViewPosition();
    while (p) {
        CView* v = documento->GetNextView(p);
        CFrameWnd* f = v ? v->GetParentFrame() : nullptr;
        if (f && std::find(cornici.begin(), cornici.end(), f) == cornici.end()) cornici.push_back(f);
    }
    // A single frame gives 0, which makes Didascalia leave the number out. With two frames the
    // second has index 1 and returns 2.
    if (cornici.size() < 2) return 0;
    const auto it = std::find(cornici.begin(), cornici.end(), static_cast<const CFrameWnd*>(this));
    return it == cornici.end() ? 0 : static_cast<int>(it - cornici.begin()) + 1;
}

void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // A frame made without the add-to-title style keeps its caption, and so does the main frame.
    if (!m_bAggiungiTitolo) return;
    CDocument* documento = GetActiveDocument();
    if (!bAddToTitle || !documento) return;
    CString testoVista;
    if (CView* v = GetActiveView()) v->GetWindowText(testoVista);
    auto* disegno = dynamic_cast<CVantrelDoc*>(documento);
    const CString testo = Didascalia(documento->GetTitle(), NumeroFinestra(), testoVista, documento->IsModified() != FALSE,
                                     disegno && disegno->modificaSistema);
    CString ora;
    GetWindowText(ora);
    // Setting the caption only when it differs avoids repainting it at each update.
    if (ora != testo) SetWindowText(testo);
    if (CMDIFrameWnd* f = GetMDIFrame()) f->OnUpdateFrameTitle(bAddToTitle);
}

LRESULT CChildFrame::OnMouseActivateMsg(WPARAM, LPARAM)
{
    const LRESULT r = Default();
    // The frame passes the focus on to its active view.
    SetFocus();
    if (CView* v = GetActiveView()) v->SetFocus();
    return r;
}

void CChildFrame::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Invalidate marks the whole view and the sent WM_PAINT is handled before SendMessage returns,
    // so the view is redrawn before the base class sees the click.
    if (CView* v = GetActiveView()) {
        v->Invalidate(TRUE);
        v->SendMessage(WM_PAINT);
    }
    CMDIChildWnd::OnLButtonDown(nFlags, point);
}
