// The language window: twelve flag buttons, confirm, cancel and the units button.
#pragma once

#include <array>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/CDialog.h"

class Parametri;

constexpr UINT IDD_FORM_LINGUA = 30101;
constexpr int ID_OPTION1 = 1000; // Option1(i) is ID_OPTION1 + i, i = 0 .. 11
constexpr int ID_COMMAND1 = 1100; // confirm
constexpr int ID_COMMAND2 = IDCANCEL; // cancel, also Esc
constexpr int ID_CMDMISURE = 1102;

class FormLingua : public CDialog
{
public:
    // rialzati[i]: the button of language i + 1 has files to show, so it looks raised.
    FormLingua(Parametri& parametri, const std::array<bool, 12>& rialzati, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnOption(UINT id);
    void OnConferma();
    void OnMisure();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    Parametri& m_parametri;
    SHORT m_linguaAperta = 0;
    CBitmap m_bandiere[12];
    CBitmap m_spunta, m_croce, m_righello;
    HICON m_globo[16] = {};
    int m_fotogramma = 0;
    CFont m_fontFinestra, m_fontBandiere; // bold for the window, regular for the flags
    CBrush m_grigio{RGB(192, 192, 192)};
    CToolTipCtrl m_suggerimenti;

public:
    ~FormLingua() override;
    // The frame of the globe shown, 0 before the first tick.
    int Fotogramma() const { return m_fotogramma; }
    HICON Globo(int fotogramma) const { return m_globo[fotogramma - 1]; }
    const CToolTipCtrl& Suggerimenti() const { return m_suggerimenti; }
};

// A window text translated with "&" as the characters argument.
CString TraduciConE(Parametri& parametri, const char* testo);

// The letter of a language in the language file.
char LetteraLingua(int lingua);
