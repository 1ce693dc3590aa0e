// A small bordered pop-up showing a text next to one control while the mouse is over it, by
// default only while the left button is held there and the focus is among the control's siblings.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/CWnd.h"

class CControlToolTip : public CWnd
{
public:
    CControlToolTip();
    ~CControlToolTip() override;

    // Creates the tip window for that control (an earlier one goes first) and starts its timer;
    // 0 when the window cannot be made.
    int Crea(CWnd* controllo);
    // Hides, stops and destroys; 1 without a window.
    int Distruggi();

    void ImpostaTesto(const CString& testo);
    CString Testo() const { return m_testo; }
    // 0 over the control's top-left corner, 1 just below it, 2 just above it; other values ignored.
    void ImpostaPosizione(int posizione);
    int Posizione() const { return m_posizione; }
    // Own colours: the background given here and the text colour; otherwise the system's.
    void ImpostaSfondo(BOOL coloriPropri, COLORREF colore);
    void ImpostaColoreTesto(COLORREF colore);
    // Whether a mouse button must be held, and whether it is the left one.
    void RichiediTasto(BOOL richiesto) { m_bRichiediTasto = richiesto; }
    void TastoSinistro(BOOL sinistro) { m_bTastoSinistro = sinistro; }

    CWnd* Controllo() const { return m_pControllo; }
    // (0, 0, widest line + 4, line height × lines + 4).
    CRect RettangoloTesto() const { return m_rettangolo; }

    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kPeriodo = 100;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void Misura();
    // Shows the tip at its place, or hides it when the text is empty.
    void Posiziona();
    void Nascondi();

    CWnd* m_pControllo = nullptr;
    CString m_testo;
    CRect m_rettangolo{0, 0, 4, 4};
    int m_posizione = 0;
    COLORREF m_coloreTesto;
    COLORREF m_coloreSfondo;
    BOOL m_bColoriPropri = FALSE;
    BOOL m_bRichiediTasto = TRUE;
    BOOL m_bTastoSinistro = TRUE;
};
