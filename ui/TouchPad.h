// The on-screen touch pad: a modal window over the clicked text field with a grid of large keys,
// numeric (a formula, evaluated) or alphabetic (text as typed). The logic is CTastieraTouchPad.
#pragma once

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "ui/TouchPadTastiera.h"

constexpr UINT IDD_TOUCHPAD = 927;
constexpr int IDC_TOUCHPAD_SOTTO = 1006;        // lower display field
constexpr int IDC_TOUCHPAD_SOPRA = 1003;        // upper display field
constexpr int IDC_TOUCHPAD_VALORE_SOTTO = 1096; // value box of the lower field
constexpr int IDC_TOUCHPAD_VALORE_SOPRA = 1104; // value box of the upper field
// The control id that asks for the numeric pad without a field (the options page's preview).
constexpr int TOUCHPAD_ANTEPRIMA = 999999;
// A key held for half a second starts repeating every 100 ms (the window layer keeps id 0 for itself).
constexpr UINT_PTR TIMER_TOUCHPAD_ATTESA = 1;
constexpr UINT_PTR TIMER_TOUCHPAD_RIPETIZIONE = 2;

// The template of the pad's window, built in code.
const ModelloDialogo& ModelloTouchPad();

class CTouchPad : public CDialog, public CTastieraTouchPad
{
    DECLARE_DYNAMIC(CTouchPad)
public:
    explicit CTouchPad(CWnd* pParent = nullptr);
    ~CTouchPad() override;

    // Remembers the window whose fields the pad serves; answers the previous one.
    CWnd* Collega(CWnd* pProprietario);
    // A click on the owner's control: true when the pad was shown (the caller eats the click).
    bool Apri(int idControllo);

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void EvidenziaTasto(int colonna, int riga);
    void DisegnaTasti();

    bool m_bTrasparente = true;
    int m_nOpacita = 128;
    bool m_bBeep = true;
    CEdit m_CampoSotto;
    CEdit m_CampoSopra;
    CWnd* m_pProprietario = nullptr;
    CWnd* m_pDestinazione = nullptr;
    int m_nIdDestinazione = 0;
    CDC m_dcSfondo;
    CBitmap m_bmpSfondo;
    CBitmap* m_pBmpSfondoPrima = nullptr;
    CDC m_dcSuperficie;
    CBitmap m_bmpSuperficie;
    CBitmap* m_pBmpSuperficiePrima = nullptr;
    CRect m_rcFinestra;
    CString m_strLayout;
    bool m_bAbilitato = false;
    bool m_bSopraInUso = true;
    bool m_bDisponi = false;

protected:
    void PreSubclassWindow() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InviaTastoCampo(int virtualKey) override;
    void SostituisciSelezioneCampo(const CString& testo) override;
    void Conferma() override;
    void Annulla() override;
    void RidisegnaTasti() override;
    CEdit* CampoInUso();
    // One modal run of the window; false when it could not be made.
    bool EseguiModale();
    void MostraControllo(int id, bool mostra);
    void PreparaSuperfici();
    void RilasciaSuperfici();
    void DisegnaEvidenza(CDC& dc, int colonna, int riga);
    void DisegnaTastiPredefiniti(CDC& dc, int larghezza, int altezza);

    afx_msg void OnPaint();
    afx_msg void OnCambioTesto();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
