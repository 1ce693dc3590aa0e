// The wire job's window: it runs the job on its first paint, shows each phase with its text and
// progress, lets Escape stop it between phases and closes itself with the job's result.
#pragma once

#include "ui/DialogoBase.h"
#include "wire/LavoroFilo.h"

class CDialogoLavorazioneFilo : public CDialogoBase
{
public:
    static constexpr UINT IDD = 102;
    CDialogoLavorazioneFilo(CVantrelDoc* documento, CWnd* pParent = nullptr);

    // The job, its hooks set by the dialog when it runs (an interruption already set stays).
    CLavoroFilo lavoro;
    // IDOK when both files were written.
    int EseguiLavorazione();
    void MostraFase(int fase, const char* testo);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    bool m_primoDisegno = false;
    HICON m_icona = nullptr;
};
