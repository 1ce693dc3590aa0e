// The MDI child window of each view of a drawing: the first opens maximised, the caption carries
// the drawing's state marks ("*" modified, "+" system layers changed), and a click gives the view
// the focus and an immediate repaint.
#pragma once

#include "platform/ui/CMDIFrameWnd.h"

class CChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    // Child, visible, maximised, overlapped window, add-to-title.
    static constexpr DWORD kStilePrimo = 0x51CF8000;

    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The caption: title, ":n" for window n > 0, " - " and the view's text, "*" modified, "+"
    // system layers changed.
    static CString Didascalia(const CString& titolo, int numeroFinestra, const CString& testoVista, bool modificato,
                              bool sistemaCambiato);
    // Which of its document's windows this is: 0 when it is the only one, else 1, 2, ...
    int NumeroFinestra() const;

    // Called by the view; they do nothing else.
    void NotificaAggiornamento(int) {}
    void Notifica(int) {}
    bool VuoleFuoco() const { return false; }

protected:
    afx_msg LRESULT OnMouseActivateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
