// The lead colours (program-wide, section "Attacchi") and the per-colour values of a drawing,
// and the small vertical-order dialog.
#pragma once

#include "options/ComboColori16.h"
#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CVantrelDoc;

class CColoriAttacchi : public CDialogoBase
{
public:
    explicit CColoriAttacchi(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CComboColori16 m_combo[4];
    ModelloDialogo m_modelloAttacchi;
};

class CValoriColori : public CDialogoBase
{
public:
    explicit CValoriColori(CWnd* pParent = nullptr);
    // On OK the sixteen texts hold the edited values ("." as decimal point); cancel leaves them.
    INT_PTR Esegui(CString testi[16]);
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_testi[16];
    ModelloDialogo m_modelloValori;
};

class COrdineVerticale : public CDialogoBase
{
public:
    explicit COrdineVerticale(CWnd* pParent = nullptr);
    ~COrdineVerticale() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nPercentuale = 0; // 0..100
    int m_nDirezione = 0;   // 0 top to bottom, 1 bottom to top

    // Icons 775 (top to bottom), 817 (bottom to top) and 808 (the dialog's): the program's resource
    // when there is one, otherwise a picture made here. The caller destroys it.
    static HICON IconaOrdine(UINT id);

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnTestoSuggerimento(UINT id, NMHDR* nm, LRESULT* risultato);
    DECLARE_MESSAGE_MAP()

private:
    ModelloDialogo m_modelloOrdine;
    HICON m_icone[3] = {};
};
