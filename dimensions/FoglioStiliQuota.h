// The dimension-style sheet: four pages that edit one working style as the user types, and the
// rules the pages apply (text to field, check boxes, layer rows, symbol-code steps), kept apart
// from the windows so they can be called directly.
#pragma once

#include <vector>

#include "dimensions/CStileQuota.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "ui/DialogoBase.h"

struct NMHDR;

// Page templates.
constexpr UINT IDD_LIVELLI_QUOTE = 105, IDD_CARATTERI_QUOTE = 106, IDD_FRECCE_SIMBOLI = 107,
               IDD_ALLINEAMENTO_QUOTE = 108;
// Caption and texts of the sheet.
constexpr UINT IDS_STILI_QUOTE = 61688, IDS_FILE_FONT = 61552, IDS_DISEGNO_FRECCIA = 61689, IDS_SOPRA = 62860,
               IDS_SOTTO = 62861;

// Controls of page 105.
constexpr int IDC_LQ_USA_LINEARE = 1101, IDC_LQ_USA_RAGGIO = 1102, IDC_LQ_USA_ANGOLARE = 1103,
              IDC_LQ_USA_CATENA = 1104, IDC_LQ_USA_ETICHETTA = 1105, IDC_LQ_UGUALE = 1106,
              IDC_LQ_LIVELLO_LINEARE = 1142, IDC_LQ_LIVELLO_RAGGIO = 1076, IDC_LQ_LIVELLO_ANGOLARE = 1077,
              IDC_LQ_LIVELLO_CATENA = 1078, IDC_LQ_LIVELLO_ETICHETTA = 1079;
// Controls of page 106.
constexpr int IDC_CQ_FONT = 1167, IDC_CQ_SFOGLIA_FONT = 1168, IDC_CQ_SIMBOLI = 1087, IDC_CQ_SFOGLIA_SIMBOLI = 1085,
              IDC_CQ_ALTEZZA = 1089, IDC_CQ_SCALA = 1007, IDC_CQ_DECIMALI = 1008;
// Controls of page 107.
constexpr int IDC_FS_FRECCIA = 1169, IDC_FS_SFOGLIA = 1084, IDC_FS_ALTEZZA = 1090, IDC_FS_USA_DIAMETRO = 1101,
              IDC_FS_DIAMETRO = 1021, IDC_FS_SPIN_DIAMETRO = 1170, IDC_FS_USA_GRADI = 1102, IDC_FS_GRADI = 1088,
              IDC_FS_SPIN_GRADI = 1089, IDC_FS_PRIMI_SECONDI = 1103, IDC_FS_PRIMI = 1091, IDC_FS_SPIN_PRIMI = 1092,
              IDC_FS_SECONDI = 1093, IDC_FS_SPIN_SECONDI = 1094, IDC_FS_CAMPIONE_SIMBOLO = 1049,
              IDC_FS_CAMPIONE_FRECCIA = 1171, IDC_FS_CAMPIONE_SPECCHIO = 1051;
// Controls of page 108.
constexpr int IDC_AQ_VERTICALE = 1137, IDC_AQ_DISTANZA = 1027, IDC_AQ_RADDRIZZA = 1236, IDC_AQ_ACCORCIA = 1101,
              IDC_AQ_DISTANZA_ACCORCIA = 1172;

// The text-edited fields of the style.
enum class CampoStileQuota
{
    AltezzaCaratteri,
    ScalaMisure,
    Decimali,
    AltezzaFreccia,
    CodiceDiametro,
    CodiceGradi,
    CodicePrimi,
    CodiceSecondi,
    DistanzaTesto,
    DistanzaAccorcia,
};

// A number box: spaces removed, empty gives -9999, otherwise the number with the program's
// decimal separator.
double LeggiNumeroCampoQuota(const char* testo);
// An integer box: trimmed, empty gives -9999.
int LeggiInteroCampoQuota(const char* testo);
// A symbol-code box: trimmed, empty gives 2 (not set); codes outside 0-255 are clamped.
int LeggiCodiceSimboloQuota(const char* testo);
// What the box shows for the field (empty when the field is not shown).
CString TestoCampoStileQuota(const CStileQuota& stile, CampoStileQuota campo);
// Writes the box's text into the field and marks the style changed.
void ScriviCampoStileQuota(CStileQuota& stile, CampoStileQuota campo, const char* testo);
// A check box clicked into its third state goes back to unchecked: the value it writes (0 or 1).
int ValoreCasellaQuota(int statoCasella);
// The state a check box shows for a flag: the third state only for a not-set flag.
int StatoCasellaQuota(int valore);
// One spin step of a symbol code: the current value minus the step, kept within 32-127.
int PassoCodiceSimbolo(int corrente, int delta);

// The five layer rows of page 105 and "Uguale per tutti", with the rules that tie them to the style.
class RigheLivelliQuota
{
public:
    // Refresh from the style; with a layer list, the rows are checked against its usable layers
    // numbered 0 or more.
    void Carica(CStileQuota& stile, const CArrayLivelli* livelli);
    // The row's check box changed.
    void CambiaUso(CStileQuota& stile, int riga, int statoCasella);
    // The row's combo closed on a layer number.
    void CambiaLivello(CStileQuota& stile, int riga, int numero);
    // "Uguale per tutti" changed.
    void CambiaUguale(CStileQuota& stile, int statoCasella);
    // The index of the layer the row's combo shows in Disponibili(), -1 for a blank combo.
    int Selezione(int riga) const;

    int Uso(int riga) const { return ValidaRiga(riga) ? m_uso[riga] : 0; }
    int Numero(int riga) const { return ValidaRiga(riga) ? m_numero[riga] : STILE_INTERO_NON_DEFINITO; }
    int Uguale() const { return m_uguale; }
    const std::vector<int>& Disponibili() const { return m_disponibili; }
    bool ConLivelli() const { return m_conLivelli; }

private:
    static bool ValidaRiga(int riga) { return riga >= 0 && riga < GRUPPI_QUOTA; }
    void PropagaUso(CStileQuota& stile, int riga);

    int m_uso[GRUPPI_QUOTA] = {};
    int m_numero[GRUPPI_QUOTA] = {STILE_INTERO_NON_DEFINITO, STILE_INTERO_NON_DEFINITO, STILE_INTERO_NON_DEFINITO,
                                  STILE_INTERO_NON_DEFINITO, STILE_INTERO_NON_DEFINITO};
    int m_uguale = 1;
    std::vector<int> m_disponibili;
    bool m_conLivelli = false;
};

// Page 105 "Livelli".
class CPaginaLivelliQuote : public CPaginaBase
{
    DECLARE_DYNAMIC(CPaginaLivelliQuote)
public:
    CPaginaLivelliQuote();
    BOOL OnInitDialog() override;
    // Shows the rows and writes what the refresh decides.
    void AggiornaDaStile();

    CStileQuota* m_pStile = nullptr;
    CArrayLivelli* m_pLivelli = nullptr;
    RigheLivelliQuota m_righe;

protected:
    void RiempiCombo(int riga);
    void AbilitaCombo();
    afx_msg void OnUso(UINT id);
    afx_msg void OnLivello(UINT id);
    afx_msg void OnUguale();
    DECLARE_MESSAGE_MAP()

    CComboBox m_combo[GRUPPI_QUOTA];
    bool m_comboCollegati = false;
};

// Page 106 "Caratteri".
class CPaginaCaratteriQuote : public CPaginaBase
{
    DECLARE_DYNAMIC(CPaginaCaratteriQuote)
public:
    CPaginaCaratteriQuote();
    BOOL OnInitDialog() override;
    void AggiornaDaStile();

    CStileQuota* m_pStile = nullptr;

protected:
    void ScegliFont(CString& campo, int idTesto);
    void OnCampo(UINT id);
    afx_msg void OnSfogliaFont();
    afx_msg void OnSfogliaSimboli();
    DECLARE_MESSAGE_MAP()

    bool m_caricamento = false;
};

// Page 107 "Frecce e Simboli".
class CPaginaFrecceSimboli : public CPaginaBase
{
    DECLARE_DYNAMIC(CPaginaFrecceSimboli)
public:
    CPaginaFrecceSimboli();
    BOOL OnInitDialog() override;
    void AggiornaDaStile();

    CStileQuota* m_pStile = nullptr;

protected:
    void AbilitaCodici();
    void MostraCampione(int idCodice);
    void DisegnaCampioni(CDC* pDC);
    void Passo(int idCodice, NMHDR* pNMHDR, LRESULT* pResult);
    void OnCampo(UINT id);
    void OnFuocoCodice(UINT id);
    afx_msg void OnCasella(UINT id);
    afx_msg void OnSfoglia();
    afx_msg void OnPaint();
    afx_msg void OnPassoDiametro(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPassoGradi(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPassoPrimi(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPassoSecondi(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    bool m_caricamento = false;
    int m_codiceCampione = STILE_FLAG_NON_DEFINITO;
};

// Page 108 "Allineamento".
class CPaginaAllineamentoQuote : public CPaginaBase
{
    DECLARE_DYNAMIC(CPaginaAllineamentoQuote)
public:
    CPaginaAllineamentoQuote();
    BOOL OnInitDialog() override;
    void AggiornaDaStile();

    CStileQuota* m_pStile = nullptr;

protected:
    void OnCampo(UINT id);
    afx_msg void OnCasella(UINT id);
    afx_msg void OnVerticale();
    DECLARE_MESSAGE_MAP()

    bool m_caricamento = false;
};

class CLibreriaQuote : public CPropertySheet
{
    DECLARE_DYNAMIC(CLibreriaQuote)
public:
    explicit CLibreriaQuote(CWnd* pParentWnd = nullptr);
    ~CLibreriaQuote() override;
    BOOL OnInitDialog() override;

    CPaginaLivelliQuote m_paginaLivelli;
    CPaginaCaratteriQuote m_paginaCaratteri;
    CPaginaFrecceSimboli m_paginaFrecce;
    CPaginaAllineamentoQuote m_paginaAllineamento;
    CStileQuota m_stile;
};

// The editing callers' way: the sheet works on a copy of the style, which is copied back only on
// OK (with modificato telling whether anything changed). The answer is the sheet's result.
INT_PTR ModificaStileQuota(CStileQuota& stile, CArrayLivelli* livelli, CWnd* pParentWnd = nullptr);
