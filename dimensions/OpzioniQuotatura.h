// The options of automatic dimensioning, kept in the profile section "QuoteAutomatiche", and the
// dialog that edits them. The object loads them when built and saves them when destroyed.
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "ui/DialogoBase.h"
#include "ui/filedialogs/FunzioneAnteprima.h"

constexpr UINT IDD_QUOTATURA_AUTOMATICA = 370;
constexpr UINT IDS_CARTIGLIO = 62697;

constexpr int IDC_QA_DIAMETRI = 1008, IDC_QA_DISTANZA = 1027, IDC_QA_DIMENSIONI = 1188;
constexpr int IDC_QA_CHECK_CARTIGLIO = 1192, IDC_QA_CHECK_DIMENSIONI = 1193, IDC_QA_CHECK_DIAMETRI = 1194,
              IDC_QA_CHECK_COMPLESSIVO = 1195, IDC_QA_CHECK_RAGGIO = 1196;
constexpr int IDC_QA_FILE_CARTIGLIO = 1197, IDC_QA_SFOGLIA = 1198, IDC_QA_GRUPPO_CARTIGLIO = 1216;
constexpr int IDC_QA_ORIGINE_ESTERNO = 1199, IDC_QA_ORIGINE_INTERNO = 1200;
// N, S, W, E of each side value.
constexpr int IDC_QA_LATI_ESTERNO = 1174, IDC_QA_LATI_COMPLESSIVO = 1178, IDC_QA_LATI_INTERNO = 1182;
// Modale, Progressivo, Seriale.
constexpr int IDC_QA_TIPO_ESTERNO = 1189, IDC_QA_TIPO_INTERNO = 1128;
constexpr int IDC_QA_TUTTO = 1186, IDC_QA_SELEZIONATI = 1187;

// Side values: bit 0 chooses south over north for dimensions along X; 2 west and 4 east for
// those along Y.
constexpr int LATO_SUD = 1, LATO_OVEST = 2, LATO_EST = 4;
enum PulsanteLato { PULSANTE_NORD, PULSANTE_SUD, PULSANTE_OVEST, PULSANTE_EST };
// Chaining types.
constexpr int TIPO_MODALE = 0, TIPO_PROGRESSIVO = 1, TIPO_SERIALE = 2;

// The options, named as their profile keys. Each numeric one is held as typed and as parsed.
struct OpzioniQuotatura
{
    CString Diametri = "25";
    CString Dimensioni = "3";
    CString Distanza = "10";
    double dDiametri = 25;
    double dDimensioni = 3;
    double dDistanza = 10;
    CString FileCartiglio;
    int CheckCartiglio = 0;
    int CheckComplessivo = 1;
    int LatoComplessivo = 4;
    int CheckDiametri = 1;
    int CheckDimensioni = 1;
    int CheckRaggio = 0;
    int TipoEsterno = TIPO_SERIALE;
    int TipoInterno = TIPO_MODALE;
    int LatoEsterno = 4;
    int LatoInterno = 3;
    int OrigineEsterno = 0;
    int OrigineInterno = 0;
    int Applica = 0;

    // Parses the three texts; a value that would make dimensioning meaningless (text height not
    // above 0, negative threshold or distance, not a number) takes its default back.
    void AnalizzaValori();
    // Insert a title block only when asked and its file is there: a lost file must not open a
    // file dialog in the middle of a script run.
    bool CartiglioDaInserire() const;
};

// The side value after a click on one of its buttons.
int ApplicaPulsanteLato(int lato, PulsanteLato pulsante);
// Which buttons of a side value show pressed: S (else N), W, E (W and E both off when bits 1-2
// are neither exactly 2 nor exactly 4).
void PulsantiLato(int lato, bool& sud, bool& ovest, bool& est);
// The corner of the rectangle nearest the point: 0 top-right, 1 top-left, 2 bottom-left,
// 3 bottom-right; on a tie the earlier corner.
int AngoloPiuVicino(const CRect& rettangolo, CPoint punto);
// The profile frame of an origin picture, and the marker square on its corner.
CRect CorniceOrigine(const CRect& client);
CRect MarcatoreOrigine(const CRect& cornice, int angolo);

ModelloDialogo ModelloQuotaturaAutomatica();

class CDialogoQuotaturaAutomatica : public CDialogoBase, public OpzioniQuotatura
{
public:
    explicit CDialogoQuotaturaAutomatica(CWnd* pParent = nullptr);
    ~CDialogoQuotaturaAutomatica() override;

    void LeggiImpostazioni();
    void ScriviImpostazioni() const;
    // Cancel gives back the options as they were before the dialog, buttons' changes included.
    INT_PTR DoModal() override;

    // Set by the caller before DoModal.
    BOOL m_bSelezione = FALSE;
    BOOL m_bNascondiApplica = FALSE;
    BOOL m_bNascondiCartiglio = FALSE;
    // The drawing preview of the browse dialog (the document's, when it is there).
    static FunzioneAnteprima anteprimaFile;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void Abilita();
    void MostraOpzioni();
    void MostraLato(int primo, int lato);
    void DisegnaOrigine(int id, int tipo, int origine);
    void PremiLato(int& lato, PulsanteLato pulsante);
    void ImpostaTipo(int& tipo, int valore);
    void AbilitaControllo(int id, BOOL si);
    void MostraControllo(int id, BOOL si);

    afx_msg void OnCheck();
    afx_msg void OnEsternoN();
    afx_msg void OnEsternoS();
    afx_msg void OnEsternoW();
    afx_msg void OnEsternoE();
    afx_msg void OnComplessivoN();
    afx_msg void OnComplessivoS();
    afx_msg void OnComplessivoW();
    afx_msg void OnComplessivoE();
    afx_msg void OnInternoN();
    afx_msg void OnInternoS();
    afx_msg void OnInternoW();
    afx_msg void OnInternoE();
    afx_msg void OnEsternoModale();
    afx_msg void OnEsternoProgressivo();
    afx_msg void OnEsternoSeriale();
    afx_msg void OnInternoModale();
    afx_msg void OnInternoProgressivo();
    afx_msg void OnInternoSeriale();
    afx_msg void OnTutto();
    afx_msg void OnSelezionati();
    afx_msg void OnSfoglia();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The pictures the two origin statics show (outer, inner profiles).
    HBITMAP m_figureOrigine[2] = {};
};
