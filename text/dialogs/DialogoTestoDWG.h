// Dialog 870 "Testo": the editor of a formatted text, typed and formatted per character in a rich
// edit, with paragraph and vertical alignment, rotation and 3-D stroke fonts.
#pragma once

#include <vector>

#include "app/bars/ComboColore.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CRichEditCtrl.h"
#include "text/entity/CTestoDWG.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_TESTO_DWG = 870;
constexpr int IDC_TDWG_FACCIA = 1380, IDC_TDWG_COLORE = 1382, IDC_TDWG_ALTEZZA = 1137, IDC_TDWG_ROTAZIONE = 1391,
              IDC_TDWG_VALORE_ROTAZIONE = 1395, IDC_TDWG_GRASSETTO = 1383, IDC_TDWG_CORSIVO = 1387,
              IDC_TDWG_SOTTOLINEATO = 1388, IDC_TDWG_SINISTRA = 1384, IDC_TDWG_CENTRO = 1386, IDC_TDWG_DESTRA = 1385,
              IDC_TDWG_ALTO = 1392, IDC_TDWG_MEZZO = 1393, IDC_TDWG_BASSO = 1394, IDC_TDWG_FORMATTAZIONE = 1101,
              IDC_TDWG_FONT3D = 1102, IDC_TDWG_SEMPLICE = 1003, IDC_TDWG_RICCO = 1389;

class CDialogoTestoDWG : public CDialogoBase
{
public:
    explicit CDialogoTestoDWG(CWnd* pParent = nullptr);
    ~CDialogoTestoDWG() override;

    // The picture of an effect or alignment button (bitmaps 500, 501, 508, 503-505, 813-815).
    static HBITMAP CreaImmaginePulsante(UINT idBitmap);

    // The text edited; after OK with an empty text it has been deleted and is none.
    CTestoDWG* m_pTesto = nullptr;
    double m_dScala = 1.0;
    int m_nAltezza = 14;
    CString m_strRotazione = "0";
    CString m_strValoreRotazione = "0";
    bool m_bFormattazione = false;
    bool m_bFont3D = false;
    int m_nAllineamentoVerticale = 1;
    int m_nAllineamentoOrizzontale = 1;
    CRichEditCtrl m_Ricco;

    // Attachment of a paragraph (1 left, 2 centre, 3 right) and a vertical alignment (1 top, 2 middle, 3 bottom).
    static int Attacco(int orizzontale, int verticale) { return orizzontale + 3 * (verticale - 1); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFaccia();
    afx_msg void OnColore();
    afx_msg void OnAltezza();
    afx_msg void OnRotazione();
    afx_msg void OnGrassetto();
    afx_msg void OnCorsivo();
    afx_msg void OnSottolineato();
    afx_msg void OnSinistra();
    afx_msg void OnCentro();
    afx_msg void OnDestra();
    afx_msg void OnAlto();
    afx_msg void OnMezzo();
    afx_msg void OnBasso();
    afx_msg void OnFormattazione();
    afx_msg void OnFont3D();
    afx_msg void OnCambioSemplice();
    DECLARE_MESSAGE_MAP()

private:
    void ApplicaFormato(DWORD maschera, const CHARFORMAT& cf);
    void Effetto(int id, DWORD maschera, DWORD effetto);
    void AllineaParagrafo(int allineamento, int id);
    void AllineaPulsanti();
    void ImpostaImmaginiESuggerimenti();
    CComboBox m_Faccia, m_Altezza;
    CComboColore m_Colore;
    // The pictures of the effect and alignment buttons, freed with the dialog.
    std::vector<HBITMAP> m_immagini;
    bool m_bPronto = false;
};
