// The bevel technology dialog (template 925, command 33869): the current bevel of the bevel
// table, the bevel flags word (document/FlagCianfrino.h) and the drawing's thickness.
#pragma once

#include "platform/core/CString.h"
#include "platform/gdi/CBitmap.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CDialogoCianfrino : public CDialogoBase
{
public:
    explicit CDialogoCianfrino(CWnd* pParent = nullptr);
    ~CDialogoCianfrino() override;

    // Runs the dialog on the values; only on IDOK are they copied back. The modal result.
    int Modifica(int& flag, CString& chiave, double& spessore);

    int m_flag = 2048;
    CString m_chiave;
    double m_spessore = 0;

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void AbilitaRadio();
    // The picture 1049 shows the bitmap, or hides with 0.
    void MostraIllustrazione(UINT idBitmap);
    ModelloDialogo m_modelloCianfrino;
    CBitmap m_illustrazione;
    // True while the thickness is shown at the start: its text is rounded, the value is not.
    bool m_mostraSpessore = false;
};
