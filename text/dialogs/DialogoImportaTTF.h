// Dialog 305 "Importa TTF": an installed TrueType face, its style, a range of characters, the
// form, the spacing and the tolerance, converted into a stroke-font file.
#pragma once

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/ControlliComuni.h"
#include "text/import/CaratteriForati.h"
#include "text/import/ConversioneTTF.h"
#include "ui/DialogoBase.h"
#include "ui/controls/ListaFont.h"

constexpr UINT IDD_IMPORTA_TTF = 305;
constexpr int IDC_TTF_LISTA = 1116, IDC_TTF_ESEMPIO = 1117, IDC_TTF_CORSIVO = 1153, IDC_TTF_GRASSETTO = 1154,
              IDC_TTF_AVANZAMENTO = 1155, IDC_TTF_ANTEPRIMA = 1158, IDC_TTF_SCEGLI = 1162, IDC_TTF_FILE = 1165,
              IDC_TTF_PRIMO = 1169, IDC_TTF_ULTIMO = 1171, IDC_TTF_SU_PRIMO = 1170, IDC_TTF_SU_ULTIMO = 1168,
              IDC_TTF_TOLLERANZA = 1173, IDC_TTF_F2D = 1297, IDC_TTF_F3D = 1298, IDC_TTF_LINEA = 1299,
              IDC_TTF_RESET = 1021, IDC_TTF_ETICHETTA_ANGOLO = 1338, IDC_TTF_ANGOLO = 1023, IDC_TTF_GRADI = 1339,
              IDC_TTF_FISSA = 1300, IDC_TTF_PROPORZIONALE = 1301, IDC_TTF_AUTOMATICA = 1302, IDC_TTF_PRODUTTORI = 1031,
              IDC_TTF_BIONDAN = 1022, IDC_TTF_PILLA = 1024, IDC_TTF_VEZZANI = 1025, IDC_TTF_CAGGIATI = 1026;

class CDialogoImportaTTF : public CDialogoBase, public CConversioneTTF
{
public:
    explicit CDialogoImportaTTF(CWnd* pParent = nullptr);
    ~CDialogoImportaTTF() override;

    BOOL OnInitDialog() override;

    CString m_strFile;
    CString m_strCartellaFont;
    int m_nSpaziatura = SPAZIATURA_PROPORZIONALE;
    CString m_strNomeProposto;
    CListaFont m_ListaFont;
    CString m_strFaccia;
    CString m_strEstensione = ".f2d";
    bool m_bCorsivoPossibile = false, m_bGrassettoPossibile = false;
    bool m_bCorsivo = false, m_bGrassetto = false;
    int m_nPrimo = 33, m_nUltimo = 122;
    CString m_strPrimo = "!", m_strUltimo = "z";
    bool m_bEsempioSegueFaccia = true;
    bool m_bScriveEsempio = false;
    bool m_b2D = true;
    CProgressCtrl m_Avanzamento;
    bool m_bAnteprimaPronta = false;

    void AggiornaNomeProposto();
    void AggiornaEsempio();

    // The PILLA set: the chosen font's records converted from the face, stretched to their boxes,
    // with their holes and pair tables, into "%s (%i).f3d" beside the target; false on Esc or failure.
    bool ConvertiPilla(const DescrizioneForature& descrizione, int font, int passo, double tolleranza,
                       const char* faccia, const char* bersaglio);
    // The result's name of the PILLA set for a target and its number.
    static CString NomePilla(const char* bersaglio, int passo);
    // The VEZZANI and CAGGIATI sets into the fonts folder; false when one could not be made.
    bool ImportaVezzani();
    bool ImportaCaggiati();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The conversion's progress and preview in this window.
    void Avanzamento(int azione, int a, int b) override;
    void Anteprima(const CArrayEnti& enti) override;
    void MostraCarattere(int codice) override;
    void ElaboraMessaggi() override;

    afx_msg void OnSelezioneFont();
    afx_msg void OnDoppioClicFont();
    afx_msg void OnCambioEsempio();
    afx_msg void OnCorsivo();
    afx_msg void OnGrassetto();
    afx_msg void OnCambioPrimo();
    afx_msg void OnCambioUltimo();
    afx_msg void OnSuPrimo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSuUltimo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnF2D();
    afx_msg void OnF3D();
    afx_msg void OnLineaCentrale();
    afx_msg void OnFissa();
    afx_msg void OnProporzionale();
    afx_msg void OnAutomatica();
    afx_msg void OnReset();
    afx_msg void OnScegli();
    afx_msg void OnRiempi();
    afx_msg void OnPilla();
    afx_msg void OnVezzani();
    afx_msg void OnCaggiati();
    DECLARE_MESSAGE_MAP()

private:
    void ImpostaForma(bool piatto, bool linea, int radio);
    void CambioCarattere(int id, bool primo);
    CFont m_FontEsempio;
    CDC m_dcAnteprima;
    CBitmap m_bmpAnteprima;
    CRect m_rAnteprima;
};
