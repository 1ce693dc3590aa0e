// The modeless "Debug" window where the parametric-figure interpreter lists trace lines and values.
#pragma once

#include "platform/ui/CListBox.h"
#include "ui/DialogoBase.h"
#include "ui/LayoutControlli.h"

class CFinestraDebug : public CDialogoBase
{
public:
    explicit CFinestraDebug(CWnd* pParent = nullptr);

    // 0 hides a visible window; 1 creates it on first use and shows it.
    void Mostra(int mostra);
    // Appended while the window is shown; dropped otherwise. The oldest lines go beyond kMassimoRighe.
    void AggiungiRiga(const char* testo);
    void AggiungiValore(double valore);
    int NumeroRighe() const;

    static constexpr int kMassimoRighe = 10000;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void CalcolaGrip();

    CListBox m_lista;
    CLayoutControlli m_layout;
    CRect m_rGrip;
    BOOL m_bGrip = FALSE;
    CRect m_rIniziale;
};
