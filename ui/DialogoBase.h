// The bases of the program's dialogs and property pages: the touch pad on text fields, the
// keypad's decimal key, tooltips, F1 help and (dialogs) blinking controls and sort arrows.
#pragma once

#include "platform/core/CArray.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/ControlliComuni.h"
#include "ui/TouchPad.h"

class CDataExchange;

// Blinking controls are toggled by this timer.
constexpr UINT_PTR TIMER_LAMPEGGIO = 1000;
// Help numbers are asked as help contexts shifted by this.
constexpr DWORD BASE_CONTESTO_AIUTO = 0x10000;

class CDialogoBase : public CDialog
{
    DECLARE_DYNAMIC(CDialogoBase)
public:
    explicit CDialogoBase(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CDialogoBase() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    // The control blinks every periodo ms until TogliLampeggio; the first one's period holds.
    void AggiungiLampeggio(UINT idControllo, UINT periodo);
    // Stops it blinking and leaves it shown or hidden.
    void TogliLampeggio(UINT idControllo, BOOL mostra);
    // Focus to the control; an edit gets its whole text selected.
    void AttivaControllo(UINT idControllo);
    BOOL Visibile() const;
    // A sort arrow (and the caption) drawn into the column's header.
    void FrecciaIntestazione(CListCtrl* pLista, int colonna, BOOL crescente);

    DWORD m_nNumeroAiuto = 0;
    CDWordArray m_aLampeggianti;
    CToolTipCtrl m_ToolTip;
    CTouchPad m_TouchPad;
    HBITMAP m_hBitmapIntestazione = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};

class CPaginaBase : public CPropertyPage
{
    DECLARE_DYNAMIC(CPaginaBase)
public:
    explicit CPaginaBase(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPaginaBase() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    DWORD m_nNumeroAiuto = 0;
    CToolTipCtrl m_ToolTip;
    CTouchPad m_TouchPad;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    DECLARE_MESSAGE_MAP()
};

// The first two steps of both bases' pre-translation: the keypad's decimal key and the touch
// pad on a click; TRUE when the click was eaten.
BOOL PretraduciPerTouchPad(MSG* pMsg, CTouchPad& pad);
// Context help for a help number (nothing for 0).
void ApriAiutoContesto(DWORD numeroAiuto);
