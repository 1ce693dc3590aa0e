// The program's customisable tool bar: made from a tool bar resource whose id it remembers, docks
// on any side, shows a translated caption, may host one control over one of its buttons and is
// customised by the user with the platform's customise dialog (right click), for which it keeps
// every button of the resource with its short name. Two small variants serve tool bars inside
// other windows: CBarraCursore (a dialog's) and CBarraScheda (the tabbed bar's).
#pragma once

#include <functional>
#include <vector>

#include "platform/gdi/CBitmap.h"
#include "platform/ui/CToolBar.h"

class CFrameWnd;
class CScrollBar;

// The layer tool bar, whose buttons its own class lays out.
constexpr UINT IDR_BARRA_LIVELLI = 147;
// Buttons that carry an embedded control: they can be neither removed nor inserted.
constexpr UINT ID_PULSANTE_STILI_QUOTE = 33110, ID_PULSANTE_STILI_CAMPITURE = 33532,
               ID_PULSANTE_RIPETIZIONI = 33026;

class CBarraStrumenti : public CToolBar
{
    DECLARE_DYNAMIC(CBarraStrumenti)
public:
    static constexpr DWORD kStile = 0x40402834;

    CBarraStrumenti();
    ~CBarraStrumenti() override;

    // Creates the bar in the frame, loads its resource (but 147, filled by its own class), sets the
    // translated caption, docks it (0: any side) and records its buttons.
    BOOL Crea(CFrameWnd* cornice, UINT idRisorsa, UINT idControllo, UINT idDidascalia, DWORD lati);
    // The resource's buttons again, all of them.
    BOOL Ricarica();
    // Remembers the id and loads that resource.
    BOOL CaricaBarra(UINT idRisorsa);
    // The customise dialog's question for button record number iItem: 1 with the record and its
    // name (cut to the record's text room), 0 past the last record.
    int InfoPulsante(NMTOOLBAR* richiesta) const;
    void NonPersonalizzabile() { m_bPersonalizzabile = FALSE; }
    BOOL Personalizzabile() const { return m_bPersonalizzabile; }

    UINT Risorsa() const { return m_nRisorsa; }
    int ContaRegistrati() const { return static_cast<int>(m_pulsanti.size()); }
    const TBBUTTON& Registrato(int i) const { return m_pulsanti[static_cast<size_t>(i)]; }
    const CString& NomeRegistrato(int i) const { return m_nomi[static_cast<size_t>(i)]; }
    const CString& Didascalia() const { return m_didascalia; }

    // The control placed over one button (180/257: 33026, 286/289: 33110, 483/485: 33532,
    // 987/989: 33967); the frame assigns it.
    CWnd* controllo = nullptr;
    void PosizionaControllo();
    // A control of the bar moved (a slider): its control id; the frame answers.
    std::function<void(int id)> scorrimento;

    // The bar whose customise dialog is open, none outside it.
    static CBarraStrumenti* personalizzata;
    // The frame's side of the customise dialog: the button records of the bar being customised,
    // and no removing or inserting of the buttons that carry controls. True when it answered.
    static bool NotificaPersonalizzazione(const NMHDR* nm, LRESULT* risultato);

protected:
    void RegistraPulsanti();
    void DopoCambio();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnCambioBarra(NMHDR* nm, LRESULT* risultato);
    afx_msg void OnRipristino(NMHDR* nm, LRESULT* risultato);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nRisorsa = 0;
    BOOL m_bPersonalizzabile = TRUE;
    bool m_bRegistrati = false;
    std::vector<TBBUTTON> m_pulsanti;
    std::vector<CString> m_nomi;
    CString m_didascalia;
    CBitmap m_bitmap;
};

// A tool bar inside a dialog: its buttons ask the dialog for their state at idle, and its
// horizontal scrolls go to the dialog.
class CBarraCursore : public CToolBar
{
protected:
    afx_msg LRESULT OnAggiornaComandi(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};

// The tool bar inside the tabbed bar: its horizontal scrolls go on to the bar.
class CBarraScheda : public CToolBar
{
protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};
