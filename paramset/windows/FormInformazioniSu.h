// The component's About window: product, build and version, the maker, the notice, and the system
// information tool.
#pragma once

#include "platform/ui/CDialog.h"

class Parametri;

constexpr UINT IDD_FORM_INFORMAZIONISU = 30105;
constexpr COLORREF kColoreAzienda = RGB(0, 64, 160);
constexpr int ID_LBLTITLE = 1500, ID_LBLVERSION = 1501, ID_LBLCOMPANY = 1502, ID_LBLDESCRIPTION = 1503,
              ID_LBLDISCLAIMER = 1504, ID_LINE1 = 1505, ID_LINE1_SECONDA = 1506, ID_CMDSYSINFO = 1507,
              ID_CMDOK = IDOK;

// " Ver." and the product version when there is one, then " Upg." and the upgrade when it differs.
CString TestoVersione(const CString& prodotto, const CString& upgrade);
// The system information tool registered on this machine, empty when none: the first key's path,
// else the second key's folder holding MSINFO32.EXE. Both keys are opened for reading only.
CString CercaInfoSistema();

class FormInformazioniSu : public CDialog
{
public:
    FormInformazioniSu(Parametri& parametri, const CString& prodotto, const CString& build, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnSysInfo();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    Parametri& m_parametri;
    CString m_prodotto;
    CString m_build;
};

// The About request of Percorso: "INFORMAZIONISU,<product>,<build>"; false when it lacks its commas.
bool ApriInformazioniSu(Parametri& parametri, const CString& richiesta);
