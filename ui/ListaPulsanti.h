// A vertical list of up to eight large buttons with text and icon; the user presses one.
#pragma once

#include "platform/core/CArray.h"
#include "platform/ui/CDialog.h"
#include "ui/controls/Etichetta.h"
#include "ui/controls/PulsanteImmagine.h"

class CListaPulsanti : public CDialog
{
public:
    explicit CListaPulsanti(CWnd* pParent = nullptr);
    ~CListaPulsanti() override;

    // Appends a button; answers its position, which is also its icon's position.
    int AggiungiPulsante(const char* testo, int idIcona);

    static constexpr int kMassimoPulsanti = 8;

    CStringArray m_aTesti;
    CArray<int, int> m_aIcone; // parallel to the texts; may be shorter; 0 = no icon
    CString m_strPreselezionato;
    CString m_strTitolo;
    CString m_strMessaggio;
    int m_nScelto = -1;
    CPulsanteImmagine m_pulsanti[kMassimoPulsanti];
    CEtichetta m_etichetta;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPulsante(UINT id);
    DECLARE_MESSAGE_MAP()
};
