// Dialog 647: the settings of one render of the inlay (area, picture size and resolution,
// margins, texture scale, background, borders, materials, labels) and where the picture goes.
#pragma once

#include <memory>

#include "app/bars/ComboColore.h"
#include "inlay/render/ImpostazioniRender.h"
#include "platform/ui/ControlliComuni.h"
#include "ui/DialogoBase.h"
#include "ui/controls/ComboFont.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"
#include "ui/controls/PulsanteImmagine.h"

constexpr UINT IDD_IMPOSTAZIONI_RENDER = 647;
constexpr int IDC_IR_DPI = 1007;
constexpr int IDC_IR_DPMM = 1008;
constexpr int IDC_IR_MEMORIA = 1029;
constexpr int IDC_IR_LARGHEZZA_AREA = 1042;
constexpr int IDC_IR_ALTEZZA_AREA = 1043;
constexpr int IDC_IR_ANTEPRIMA = 1049;
constexpr int IDC_IR_SCHERMO = 1050;
constexpr int IDC_IR_STAMPA = 1022;
constexpr int IDC_IR_IN_VENA = 1101;
constexpr int IDC_IR_TEXT_MARCA = 1102;
constexpr int IDC_IR_TEXT_MATERIALE = 1103;
constexpr int IDC_IR_CON_MATERIALE = 1107;
constexpr int IDC_IR_SOLO_SELEZIONE = 1108;
constexpr int IDC_IR_OTTIMIZZATO = 1109;
constexpr int IDC_IR_ESCLUSIONE = 1110;
constexpr int IDC_IR_TEXT_NOME = 1111;
constexpr int IDC_IR_SPESSORE = 1135;
constexpr int IDC_IR_SFONDO1 = 1138;
constexpr int IDC_IR_SFONDO0 = 1139;
constexpr int IDC_IR_SFONDO2 = 1140;
constexpr int IDC_IR_TEXT_COLOR = 1141;
constexpr int IDC_IR_TEXT_BACK = 1142;
constexpr int IDC_IR_TEXT_SIZE = 1143;
constexpr int IDC_IR_LARGHEZZA = 1147;
constexpr int IDC_IR_ALTEZZA = 1148;
constexpr int IDC_IR_SCALA = 1149;
constexpr int IDC_IR_MARGINE_X = 1150;
constexpr int IDC_IR_MARGINE_Y = 1151;
constexpr int IDC_IR_TEXT_FONT = 1281;
constexpr int IDC_IR_BORDO_0 = 1297;
constexpr int IDC_IR_BORDO_2 = 1299;
constexpr int IDC_IR_PIANO = 1300;
constexpr int IDC_IR_SFUMATO = 1301;
constexpr int IDC_IR_AREA_0 = 1302;
constexpr int IDC_IR_AREA_2 = 1304;
constexpr int IDC_IR_STILE = 1309;
constexpr int IDC_IR_COLORE = 1310;
constexpr int IDC_IR_ALFA = 1315;
constexpr int IDC_IR_FILE = 1322;

// The picture's size arithmetic.
struct MisureRender
{
    static int AltezzaDaLarghezza(int larghezza, double rapporto);
    static int LarghezzaDaAltezza(int altezza, double rapporto);
    static int PuntiPerMillimetro(int larghezza, double larghezzaArea);
    static int PuntiPerPollice(int larghezza, double larghezzaArea);
    // "%i byte", "%i KB" or "%.2f MB" (decimal separator of the user) of width x height x 3.
    static CString TestoMemoria(int larghezza, int altezza);
};

class CDialogoImpostazioniRender : public CDialogoBase
{
public:
    explicit CDialogoImpostazioniRender(CWnd* pParent = nullptr);

    ImpostazioniRender s;
    // Set by the workbench before each run: the three areas (all pieces, the view, the ticked
    // pieces), whether any piece is ticked, the picture's name.
    double aree[3][2] = {{1, 1}, {1, 1}, {1, 1}};
    bool selezione = false;
    CString nome;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The image file dialog on the last folder and the picture's name: true with a file chosen.
    bool ScegliFileUscita();
    void ScegliArea(int area);
    void MostraDimensioni(bool daRisoluzione);
    void AbilitaControlli();
    void DipingiPulsanti();
    void DipingiAnteprima();
    void ScegliColore(int id, COLORREF& colore);
    double m_rapporto = 1;
    double m_larghezzaArea = 1;
    int m_dpi = 1, m_dpmm = 1;
    bool m_aggiornando = false;
    CComboColore m_colore;
    CComboStile m_stile;
    CComboSpessore m_spessore;
    CComboFont m_font;
    CSliderCtrl m_alfa;
    CPulsanteImmagine m_pulsantiColore[5];
    std::unique_ptr<CWnd> m_anteprima;
};
