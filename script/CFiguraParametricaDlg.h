// The dialog "Figura parametrica": a script's inputs listed and edited with the template drawing
// following them, the figure previewed, printed, and handed to the main frame for insertion.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListCtrl.h"
#include "script/CFiguraParametrica.h"
#include "ui/DialogoBase.h"

class CDC;
class CPrintDialog;
class CTestoDWG;

constexpr UINT IDD_FIGURA_PARAMETRICA = 180;
constexpr int IDC_FP_LISTA = 1019, IDC_FP_VALORE = 1020, IDC_FP_STAMPA = 1022, IDC_FP_ANTEPRIMA_AREA = 1027,
              IDC_FP_ETICHETTA = 1040, IDC_FP_SCEGLI_FIGURA = 1041, IDC_FP_NOME_FILE = 1042,
              IDC_FP_ANTEPRIMA = 1049, IDC_FP_SCEGLI_DISEGNO = 1084, IDC_FP_COMBO = 1137, IDC_FP_SCELTA = 1187,
              IDC_FP_BLOCCO = 1190;
// The main frame's command that inserts the figure.
constexpr UINT ID_INSERISCI_FIGURA = 1028;

ModelloDialogo ModelloFiguraParametrica();

class CFiguraParametricaDlg : public CDialogoBase
{
public:
    explicit CFiguraParametricaDlg(CWnd* pParent = nullptr);
    ~CFiguraParametricaDlg() override;

    // Shows the modeless dialog on the script (none: the one shown, or one asked for).
    BOOL ApriFigura(const char* percorso);
    // The modal form; its result, 0 when the script fails.
    INT_PTR Esegui(const char* percorso);
    BOOL Aperto() const { return m_bAperto; }

    void RiempiLista();
    BOOL AggiornaValori();
    void RiempiComboDisegni(const char* cartella);
    void MostraScelta();
    // Prints on the printer the dialog chose; false when the job or its page failed.
    bool StampaSu(CPrintDialog& dialogo);

    CFiguraParametrica* Interprete() const { return m_pFigura.get(); }
    const CString& PercorsoScript() const { return m_strPercorso; }
    // Whether the last run of the dialog was true (false after a math error).
    BOOL RisultatoEsecuzione() const { return m_bRisultato; }

    // The file dialogs (tests give their own): true with the path chosen.
    static std::function<bool(const char* titolo, const char* cartella, const char* filtro, const char* estensione,
                              CString& percorso)>& ScegliFile();
    // The print dialog's printer hook (tests print to PDF).
    static std::function<void(CPrintDialog&)>& PreparaStampa();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    afx_msg void OnChangeValore();
    afx_msg void OnAnteprima();
    afx_msg void OnPaint();
    afx_msg void OnScegliFigura();
    afx_msg void OnItemchangedLista(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSetfocusLista(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnStampa();
    afx_msg void OnScegliDisegno();
    afx_msg void OnSelchangeCombo();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnBlocco();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    bool EseguiModello();
    // The template read again after values were typed or a run failed.
    bool RileggiModello();
    bool ApriModello();
    bool EseguiDisegno();
    void Chiudi();
    void RidisegnaAnteprima();
    void SelezionaRiga(int riga);
    void AggiornaTestiModello(const CString& etichetta, const CString& valore);
    // A formatted template text follows the values typed for the labels it holds: rebuilt from its
    // template text each time, so that it keeps following after its label is replaced. false when
    // the template text does not hold the label.
    bool SeguiTestoFormattato(CTestoDWG& testo, int livello, int ente, const CString& etichetta,
                              const CString& valore);
    // The row of the input whose template text lies at the point of the preview.
    void SelezionaDaTesto(CPoint punto);
    // No handler acts while a run is going on (ESC handles window events during it).
    bool Occupato() const { return CFiguraParametrica::EsecuzioneInCorso(); }

    std::unique_ptr<CFiguraParametrica> m_pFigura;
    CString m_strPercorso;
    CString m_strCartellaCombo;
    CComboBox m_Combo;
    CListCtrl m_Lista;
    CString m_strValore;
    int m_nBlocco = 0;
    CString m_strDescrizione;
    short m_nRiga = 0;
    CString m_strTestoValore;
    CString m_strNome;
    BOOL m_bAperto = FALSE;
    BOOL m_bRisultato = TRUE;
    bool m_bModale = false;
    // The script's last template run found no template drawing.
    bool m_bSenzaModello = false;
    // The formatted template texts that follow values, by position in the private drawing: their
    // template text, the text last given to them (another text there means the template was read
    // again) and the values of their labels in the order typed.
    struct TestoSeguito
    {
        CString modello;
        CString impostato;
        std::vector<std::pair<CString, CString>> valori;
    };
    std::map<std::pair<int, int>, TestoSeguito> m_testiSeguiti;
};

// The file dialog's preview of a script: its template drawn into the rectangle.
void AnteprimaFiguraParametrica(CDC* pDC, LPCTSTR percorso, const CRect& rettangolo, CDC* pDCInfo,
                                const CRect& rettangoloInfo);
