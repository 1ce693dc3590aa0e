// Dialog 866 "Foratura caratteri": a workbench for scanned character images (grey-level
// operations before tracing). Nothing in the program opens it; it is reachable from the tests.
#pragma once

#include "imaging/image/CxImageZev.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ControlliComuni.h"
#include "text/dialogs/ImmaginiCaratteri.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_FORATURA_CARATTERI = 866;
constexpr int IDC_FOR_LISTA = 1000, IDC_FOR_IMMAGINE = 1049, IDC_FOR_CARTELLA = 1084, IDC_FOR_PERCORSO = 1086,
              IDC_FOR_CURSORE = 1315, IDC_FOR_BINARIZZA = 1101, IDC_FOR_CALIBRA = 1023, IDC_FOR_DA = 1003,
              IDC_FOR_A = 1006, IDC_FOR_K = 1004, IDC_FOR_RESET = 1024, IDC_FOR_BN = 1025, IDC_FOR_SALVA = 1026,
              IDC_FOR_APPLICA = 1027, IDC_FOR_NEGATIVO = 1028, IDC_FOR_SCRIVI = 1362, IDC_FOR_LEGGI = 1363,
              IDC_FOR_SOTTRAI = 1365, IDC_FOR_SOMMA = 1366, IDC_FOR_RIFILI = 1029, IDC_FOR_N = 1005, IDC_FOR_S = 1007,
              IDC_FOR_E = 1008, IDC_FOR_O = 1009, IDC_FOR_SCHELETRO = 1030, IDC_FOR_BORDI = 1031;

class CDialogoForaturaCaratteri : public CDialogoBase
{
public:
    explicit CDialogoForaturaCaratteri(CWnd* pParent = nullptr);

    CString m_strCartella;
    CString m_strFile;
    CxImageZev m_A, m_B, m_C;
    CSliderCtrl m_Cursore;
    CListBox m_Lista;
    // The temporary trace file of the last "Edge" (empty when none was written).
    CString m_strTraccia;

    void RiempiLista();
    bool CaricaImmagine(const CString& nome);
    static PixelGrigi Pixel(CxImageZev& immagine);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSelezione();
    afx_msg void OnCartella();
    afx_msg void OnBinarizza();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnCalibra();
    afx_msg void OnReset();
    afx_msg void OnBN();
    afx_msg void OnSalva();
    afx_msg void OnApplica();
    afx_msg void OnNegativo();
    afx_msg void OnScrivi();
    afx_msg void OnLeggi();
    afx_msg void OnSottrai();
    afx_msg void OnSomma();
    afx_msg void OnRifili();
    afx_msg void OnScheletro();
    // "Edge": grey levels, threshold at 128, borders, then the registered hide tracer.
    afx_msg void OnBordi();
    DECLARE_MESSAGE_MAP()

private:
    int LeggiIntero(int id);
    void Mostra();
};
