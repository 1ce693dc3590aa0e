// A control bar made from a dialog template: its controls keep their ids and tell the frame
// their commands, and hear their state at idle.
#pragma once

#include "platform/ui/CControlBar.h"

class CDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The bar takes the size its layout asks for (CalcFixedLayout, stretched along its row);
    // the frame calls it when it lays its bars out.
    void AdattaPagina();

protected:
    void Aggancia(CFrameWnd* pFrame) override;
    CSize m_sizeDefault;
};
