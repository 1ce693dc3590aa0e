// Dialog 881: the hide recognition tolerances being edited and the defaults "Predefinito" restores.
#pragma once

#include <cstdint>

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_TOLLERANZE_PELLE = 881;
constexpr int IDC_PREDEFINITO_PELLE = 4;

class CDialogoTolleranzePelle : public CDialogoBase
{
public:
    explicit CDialogoTolleranzePelle(CWnd* pParent = nullptr);

    // In the document's order: eleven values, then the three quality flags.
    int32_t valori[14] = {};
    int32_t predefiniti[14] = {};

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPredefinito();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void Riempi();
    // The quality boxes' letters, in their colours.
    CFont m_grassetto;
    CBrush m_fondo;
};
