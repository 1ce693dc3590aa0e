// The dialog that asks for one line of text (at most 80 characters), optionally hidden.
#pragma once

#include "ui/DialogoBase.h"

class CInserimentoTesto : public CDialogoBase
{
public:
    explicit CInserimentoTesto(CWnd* pParent = nullptr);

    // The field opens empty (unless the caller filled m_strTesto); "Predefinito" puts the
    // caller's current text in it. OK: the text receives the field; true.
    bool Chiedi(const char* prompt, CString& testo, const char* titolo);
    bool ChiediConId(UINT idPrompt, CString& testo, UINT idTitolo);

    CString m_strPrompt;
    CString m_strTitolo;
    CString m_strPredefinito;
    bool m_bNascosto = false;
    CString m_strTesto;

    static constexpr int kMassimoCaratteri = 80;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPredefinito();
    DECLARE_MESSAGE_MAP()
};
