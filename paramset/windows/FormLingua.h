// The language window: twelve flag buttons, confirm, cancel and the units button.
#pragma once

#include <array>

#include "platform/gdi/CBitmap.h"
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
    void OnOption(UINT id);
    void OnConferma();
    void OnMisure();
    DECLARE_MESSAGE_MAP()

private:
    Parametri& m_parametri;
    SHORT m_linguaAperta = 0;
    CBitmap m_bandiere[12];
    CBitmap m_spunta, m_croce, m_righello;
};

// A window text translated with "&" as the characters argument.
CString TraduciConE(Parametri& parametri, const char* testo);

// The letter of a language in the language file.
char LetteraLingua(int lingua);
