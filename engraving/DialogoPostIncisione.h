// Dialog 357 "Parametri Incisione": seven options of the engraving post-processing written as
// values under the registry root. No command opens it: whoever does fills the members first.
#pragma once

#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CDialogoPostIncisione : public CDialogoBase
{
public:
    explicit CDialogoPostIncisione(CWnd* pParent = nullptr);

    int AssiInvertiti = 0;
    int ControlloInterni = 0;
    int MultiPassate = 0;
    CString QuartoAsse;
    CString QuintoAsse;
    CString AngoloQuintoAsse;
    CString CifreDecimali;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The seven values written as strings, then the dialog ends with OK.
    void OnOK() override;

protected:
    ModelloDialogo m_modello;
};
