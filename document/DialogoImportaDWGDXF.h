// The options of the DWG/DXF import: what the converter explodes and brings over, which views it
// loads and how imported curves are built. The values live in the profile root.
#pragma once

#include "platform/core/CString.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_IMPORTA_DWGDXF = 2171;
constexpr int IDC_DWG_TIPO_CURVA = 1201, IDC_DWG_TOLLERANZA = 1202, IDC_DWG_ESP_BLOCCHI = 1203,
              IDC_DWG_ESP_CURVE = 1204, IDC_DWG_DEF_BLOCCHI = 1205, IDC_DWG_TESTI = 1206, IDC_DWG_QUOTE = 1207,
              IDC_DWG_CAMPITURE = 1208, IDC_DWG_BLOCCHI = 1209, IDC_DWG_SPLINE = 1210, IDC_DWG_MODEL_SPACE = 1211,
              IDC_DWG_PAPER_SPACE = 1212, IDC_DWG_COMPLETO = 1213;

// The dialog's values as it shows them.
struct ParametriImportaDWGDXF
{
    int tipoCurva = 0;           // list index; −1 none selected
    CString tolleranza = "0.01"; // with the locale separator while shown
    int esplodiBlocchi = 0;
    int esplodiCurve = 0;
    int definizioniBlocchi = 1;
    int testi = 1;
    int quote = 1;
    int campiture = 1;
    int blocchi = 1;
    int spline = 1;
    int viste = 1; // 1 model space, 2 paper space, 3 everything
};

// From the profile, with the tolerance shown with the separator and any unknown view as 3.
ParametriImportaDWGDXF LeggiParametriImportaDWGDXF(char separatore);
// To the profile, the tolerance stored with ".".
void ScriviParametriImportaDWGDXF(const ParametriImportaDWGDXF& parametri, char separatore);

class CDialogoImportaDWGDXF : public CDialogoBase
{
public:
    explicit CDialogoImportaDWGDXF(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    ParametriImportaDWGDXF m_parametri;

protected:
    void OnOK() override;
    afx_msg void OnModelSpace();
    afx_msg void OnPaperSpace();
    afx_msg void OnCompleto();
    DECLARE_MESSAGE_MAP()
};
