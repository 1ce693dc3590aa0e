// Dialog 771 "Disponi blocchi": edits an arrangement's parameters, chooses its block among the
// ones offered and computes its copies; numeric edits recompute one second after the last change.
#pragma once

#include "blocks/Disposizione.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "ui/DialogoBase.h"
#include "ui/LayoutControlli.h"

class CListCtrl;

constexpr UINT IDD_DISPONI_BLOCCHI = 771;
constexpr UINT TIMER_DISPOSIZIONE = 4096;

// Controls of dialog 771.
constexpr int IDC_DISP_OFFSET = 1137, IDC_DISP_OFFSET_VALORE = 1107, IDC_DISP_OFFSET_ETICHETTA = 1338;
constexpr int IDC_DISP_INIZIO = 1105, IDC_DISP_INIZIO_VALORE = 1104, IDC_DISP_INIZIO_ETICHETTA = 1342;
constexpr int IDC_DISP_FINE = 1095, IDC_DISP_FINE_VALORE = 1096, IDC_DISP_FINE_ETICHETTA = 1033;
constexpr int IDC_DISP_ANGOLO = 1023, IDC_DISP_ANGOLO_VALORE = 1098, IDC_DISP_ANGOLO_ETICHETTA = 1035;
constexpr int IDC_DISP_CONTEGGIO = 1062, IDC_DISP_CONTEGGIO_VALORE = 1100;
constexpr int IDC_DISP_SOVRAPPOSIZIONE = 1009, IDC_DISP_SOVRAPPOSIZIONE_VALORE = 1002;
constexpr int IDC_DISP_PASSO = 1111, IDC_DISP_PASSO_VALORE = 1112;
constexpr int IDC_DISP_INTERNO = 1297, IDC_DISP_CENTRO = 1298, IDC_DISP_ESTERNO = 1299;
constexpr int IDC_DISP_ORARIO = 1300, IDC_DISP_ANTIORARIO = 1301;
constexpr int IDC_DISP_FISSO = 1302, IDC_DISP_PERPENDICOLARE = 1303;
constexpr int IDC_DISP_MODO_CONTEGGIO = 1304, IDC_DISP_MODO_SOVRAPPOSIZIONE = 1305, IDC_DISP_MODO_PASSO = 1306;
constexpr int IDC_DISP_SALVA_INIZIO = 1101, IDC_DISP_SALVA_FINE = 1102;
constexpr int IDC_DISP_LISTA = 1268;
constexpr int IDC_DISP_NOME = 1322, IDC_DISP_NOME_ETICHETTA = 1036;
constexpr int IDC_DISP_ANTEPRIMA = 1027, IDC_DISP_ANTEPRIMA_BLOCCO = 1205, IDC_DISP_DIMENSIONI = 1188;

class CDialogoDisponiBlocchi : public CDialogoBase
{
public:
    explicit CDialogoDisponiBlocchi(CWnd* pParent = nullptr);
    ~CDialogoDisponiBlocchi() override;

    // Runs the dialog on the arrangement; the blocks offered stay the caller's. On OK the
    // settings are stored and the name (commas turned into blanks) becomes the arrangement's.
    INT_PTR ImpostaDisposizione(CDisposizione* disposizione, int numeroBlocchi, CBlocco** blocchi);
    // Deferred: restarts the one-second timer; otherwise computes now.
    void Calcola(bool differisci);
    void PreparaBlocco();
    void PreparaPercorso();
    void AggiornaControlli(bool scriviTesti);
    void DisegnaAnteprime(bool disposizione, bool blocco);

    CDisposizione* m_pDisposizione = nullptr;
    LavoroDisposizione m_lavoro;
    int m_nBlocchi = 0;
    CBlocco** m_pBlocchi = nullptr;
    int m_nIcona = 772;
    bool m_bAggiornamento = false;
    bool m_bBlocco = false;
    bool m_bCalcoloInSospeso = false;
    CString m_sNome;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnCambioNumero(UINT id);
    afx_msg void OnCambioAngolo();
    afx_msg void OnCambioConteggio();
    afx_msg void OnCambioNome();
    afx_msg void OnLato(UINT id);
    afx_msg void OnDirezione(UINT id);
    afx_msg void OnOrientamento(UINT id);
    afx_msg void OnModo(UINT id);
    afx_msg void OnSalva(UINT id);
    afx_msg void OnSceltaBlocco(NMHDR* nm, LRESULT* risultato);
    DECLARE_MESSAGE_MAP()

private:
    // The field's evaluated value into its display; false (display "???") when it does not evaluate.
    bool LeggiCampo(int idCampo, int idValore, double& valore);
    void ScriviCampo(int idCampo, int idValore, const CString& testo);
    void CreaAnteprima(int idFrame, CDC& dc, CBitmap& bmp, CBitmap*& precedente, CRect& rettangolo);

    CListCtrl* m_pLista = nullptr;
    CLayoutControlli m_layout;
    CDC m_dcDisposizione, m_dcBlocco;
    CBitmap m_bmpDisposizione, m_bmpBlocco;
    CBitmap* m_pPrecedenteDisposizione = nullptr;
    CBitmap* m_pPrecedenteBlocco = nullptr;
    CRect m_rcDisposizione, m_rcBlocco;
};
