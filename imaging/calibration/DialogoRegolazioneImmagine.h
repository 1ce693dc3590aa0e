// The modeless histogram and colour compensation dialog 992: the histograms of a drawing's
// background picture, gains and offsets applied to it, alignment of the channel means, a white
// reference, binarisation at a threshold picked on the histogram, a per-column compensation of a
// reference picture and the ".par" file that keeps them.
#pragma once

#include "imaging/calibration/Istogrammi.h"
#include "ui/DialogoBase.h"

class CVantrelDoc;
class CxImageZev;

constexpr UINT IDD_REGOLAZIONE_IMMAGINE = 992;
constexpr int IDC_AREA_ISTOGRAMMA = 1049;
constexpr int IDC_ISTO_LOG = 1101, IDC_ISTO_ROSSO = 1102, IDC_ISTO_VERDE = 1103, IDC_ISTO_BLU = 1104,
              IDC_ISTO_GRIGIO = 1105, IDC_ISTO_MEDIA = 1106, IDC_ISTO_AVANZATE = 1107, IDC_ISTO_BINARIZZA = 1108;
constexpr int IDC_ISTO_ALLINEA = 1021, IDC_ISTO_CALIBRAZIONE = 1022, IDC_ISTO_APPLICA = 1023,
              IDC_ISTO_COMPENSAZIONE = 1024, IDC_ISTO_SALVA = 1025, IDC_ISTO_AZZERA = 1026;
// Gain R, G, B then offset R, G, B, and the labels that show them.
inline constexpr int IDC_ISTO_BARRE[6] = {1389, 1390, 1391, 1392, 1393, 1394};
inline constexpr int IDC_ISTO_VALORI[6] = {1338, 1339, 1031, 1342, 1033, 1034};
constexpr int IDC_ISTO_LIVELLO = 1356, IDC_ISTO_CONTA_R = 1035, IDC_ISTO_CONTA_G = 1036, IDC_ISTO_CONTA_B = 1037;

class CDialogoRegolazioneImmagine : public CDialogoBase
{
public:
    CDialogoRegolazioneImmagine();
    ~CDialogoRegolazioneImmagine() override;

    // Shown and bound to the drawing when hidden, or hidden (its place kept) and unbound.
    void Commuta(CVantrelDoc* documento);
    // Bound to the drawing (forced: even when it is already) and the histograms taken again.
    void ImpostaDocumento(CVantrelDoc* documento, bool forzato);
    void CalcolaIstogrammi();
    // A threshold from a point of the histogram area (client point of the dialog), previewed and
    // stored as the tracing threshold; in binarise mode only.
    void SogliaDalPunto(CPoint punto);
    // The level under a point of the histogram area, -1 outside.
    int LivelloDalPunto(CPoint punto) const;

    CVantrelDoc* Documento() const { return m_pDocumento; }
    const IstogrammiImmagine& Istogrammi() const { return m_istogrammi; }
    const GuadagniOffset& Valori() const { return m_valori; }
    const CompensazioneColonne& Compensazione() const { return m_compensazione; }
    int Media(int canale) const { return m_medie[canale]; }
    int Soglia() const { return m_soglia; }
    // The level line over the histogram (-1: none), drawn in XOR so that drawing it again erases it.
    int LineaCursore() const { return m_lineaCursore; }
    void DisegnaCursoreLivello(int livello);
    // The colour of a row's controls (red, green, blue rows), CLR_INVALID for the others.
    static COLORREF ColoreRiga(int idControllo);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnOpzioneGrafico();
    afx_msg void OnFunzioniAvanzate();
    afx_msg void OnBinarizza();
    afx_msg void OnAzzera();
    afx_msg void OnAllinea();
    afx_msg void OnCalibrazione();
    afx_msg void OnApplica();
    afx_msg void OnCompensazione();
    afx_msg void OnSalva();
    DECLARE_MESSAGE_MAP()

private:
    void LeggiOpzioni();
    void ImpostaCursori();
    void LeggiCursori();
    void AdattaAltezza();
    void DisegnaIstogramma();
    void MostraAnteprima(const CxImageZev& immagine);
    bool ImmagineValida() const;
    CRect AreaIstogramma() const;

    CVantrelDoc* m_pDocumento = nullptr;
    BOOL m_bLog = TRUE, m_bRosso = TRUE, m_bVerde = TRUE, m_bBlu = TRUE, m_bGrigio = FALSE, m_bMedia = FALSE,
         m_bAvanzate = FALSE, m_bBinarizza = FALSE;
    IstogrammiImmagine m_istogrammi;
    int m_medie[4] = {};
    int m_riferimento[3] = {};
    GuadagniOffset m_valori;
    CompensazioneColonne m_compensazione;
    int m_soglia = 128;
    bool m_disponibile = false;
    HBITMAP m_disegno = nullptr;
    int m_lineaCursore = -1;
    HBRUSH m_pennelliRighe[3] = {};
};

// The dialog the frame owns, given the drawing to bind: the view's activation rebinds it.
void RegistraRegolazioneImmagine(CDialogoRegolazioneImmagine* dialogo);
