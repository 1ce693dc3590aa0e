// Dialog 868: the fonts a drilling-description file describes, one to be chosen.
#pragma once

#include "platform/ui/CListBox.h"
#include "text/import/CaratteriForati.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_CARATTERI_FORATI = 868;
constexpr int IDC_FORATI_LISTA = 1000;

class CDialogoCaratteriForati : public CDialogoBase
{
public:
    explicit CDialogoCaratteriForati(CWnd* pParent = nullptr);
    // Reads both files and runs the dialog: 1 when a font was chosen, 2 when the description
    // cannot be opened (nothing shown).
    INT_PTR LeggiCaratteri(const char* descrizione, const char* avvicinamenti);

    DescrizioneForature m_Descrizione;
    CString m_strDescrizione, m_strAvvicinamenti;
    int m_nFont = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelezione();
    DECLARE_MESSAGE_MAP()

private:
    CListBox m_Lista;
};
