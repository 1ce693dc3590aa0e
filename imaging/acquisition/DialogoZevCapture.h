// Dialog 977 "ZevCapture": the capture program's exposure, correction, frequency, gains and
// offsets, with the ranges the program accepts.
#pragma once

#include "imaging/acquisition/ProgrammaCattura.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_ZEVCAPTURE = 977;
constexpr int IDC_CATTURA_ESPOSIZIONE = 1003, IDC_CATTURA_CORREZIONE = 1004, IDC_CATTURA_FREQUENZA = 1005;
// Gain red, green, blue then offset red, green, blue.
inline constexpr int IDC_CATTURA_CANALI[6] = {1008, 1009, 1010, 1011, 1012, 1013};
constexpr int IDC_CATTURA_UNITA = 1338, IDC_CATTURA_GUADAGNO = 1339, IDC_CATTURA_OFFSET = 1031;

class CDialogoZevCapture : public CDialogoBase
{
public:
    explicit CDialogoZevCapture(CWnd* pParent = nullptr);
    ImpostazioniCattura Impostazioni;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
