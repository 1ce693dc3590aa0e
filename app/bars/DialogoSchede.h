// The tabbed bar's configuration (dialog 715): which families and buttons show, icon size, tab
// rows and look, transition, default command, texts and icons. It works on copies; OK takes them
// only with at least one family ticked.
#pragma once

#include <vector>

#include "app/bars/ModelloSchede.h"
#include "platform/ui/CToolBar.h"
#include "ui/DialogoBase.h"

class CImageList;

constexpr UINT IDD_CONFIGURA_SCHEDE = 715;
constexpr int IDC_ALBERO_SCHEDE = 1325, IDC_ICONE_PICCOLE = 1297, IDC_ICONE_GRANDI = 1298, IDC_RIGA_SINGOLA = 1299,
              IDC_RIGHE_MULTIPLE = 1300, IDC_ASPETTO_SCHEDE = 1301, IDC_ASPETTO_PULSANTI = 1302,
              IDC_TRANSIZIONE = 1101, IDC_COMANDO_PREDEFINITO = 1102, IDC_MOSTRA_TESTI = 1103,
              IDC_MOSTRA_ICONE = 1104, IDC_CONFERMA_SCHEDE = 3, IDC_PREDEFINITO_SCHEDE = 4;
constexpr DWORD_PTR kDatoFamiglia = 0x1000, kDatoPulsante = 0x2000;

class CDialogoSchede : public CDialogoBase
{
public:
    CDialogoSchede(ModelloSchede& modello, CImageList* immagini, CWnd* genitore);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Predefinito();
    void Conferma();

    ModelloSchede& m_modello;
    CImageList* m_immagini;
    CToolBar m_barraNascosta;
};
