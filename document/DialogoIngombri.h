// The dialog that edits a drawing's work-field extents on a working copy, the small dialog for
// one extent, and the rules both apply to the fields and buttons.
#pragma once

#include <functional>

#include "document/CIngombro.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "ui/DialogoBase.h"

class CVantrelDoc;
class CListBox;
class CComboStile;
class CComboSpessore;

constexpr UINT IDD_INGOMBRI = 2161;
constexpr UINT IDD_INGOMBRO = 2163;

constexpr int IDC_INGOMBRI_LISTA = 1101, IDC_INGOMBRI_NOME = 1102, IDC_INGOMBRI_X = 1103, IDC_INGOMBRI_Y = 1104,
              IDC_INGOMBRI_DX = 1105, IDC_INGOMBRI_DY = 1106, IDC_INGOMBRI_VALORE_X = 1107,
              IDC_INGOMBRI_VALORE_Y = 1108, IDC_INGOMBRI_VALORE_DX = 1109, IDC_INGOMBRI_VALORE_DY = 1110,
              IDC_INGOMBRI_STILE = 1111, IDC_INGOMBRI_SPESSORE = 1112, IDC_INGOMBRI_COLORE = 1113,
              IDC_INGOMBRI_SFONDO = 1114, IDC_INGOMBRI_CAMPIONE = 1115, IDC_INGOMBRI_VISIBILE = 1116,
              IDC_INGOMBRI_STAMPABILE = 1117, IDC_INGOMBRI_CROCINI = 1118, IDC_INGOMBRI_BLOCCATO = 1119,
              IDC_INGOMBRI_NUOVO = 1120, IDC_INGOMBRI_CANCELLA = 1121, IDC_INGOMBRI_AUTOSCALA = 32844,
              IDC_INGOMBRI_CENTRA = 1122, IDC_INGOMBRI_STAMPANTE = 1123, IDC_INGOMBRI_IMPOSTA_STAMPANTE = 57606,
              IDC_INGOMBRI_MULTIPLI = 1124, IDC_INGOMBRI_ANTEPRIMA = 1125, IDC_INGOMBRO_AUTOMATICO = 1126,
              IDC_INGOMBRO_VISUALIZZA = 1127;

// The default printer as the extents need it: page in whole millimetres and the form's name.
struct StampanteIngombri
{
    bool presente = false;
    int larghezza = 0;
    int altezza = 0;
    CString modulo;
};

// Set by the parts of the program that live above the document; none by default.
struct AgganciIngombri
{
    // Replaces the platform's default printer (tests, or a shell with its own printer).
    static std::function<bool(StampanteIngombri&)> leggiStampante;
    // The command engine hands itself a right click when it is editing the current extent.
    static std::function<void(CVantrelDoc&)> clicDestroModificaIngombro;
    // The main frame refills its extents combo.
    static std::function<void(CVantrelDoc&)> riempiComboIngombri;
};

StampanteIngombri LeggiStampanteIngombri();

// "## Limiti campo di lavoro ##" in the current language.
CString NomeLimitiCampoLavoro();
// How many extents the drawing has, leaving out the work-field limits.
int ContaIngombriDisegno(const CArrayIngombri& ingombri);
// The list entry of the extent at this 0-based position.
CString TestoVoceIngombro(const CIngombro& ingombro, int indice);

struct CampiIngombro
{
    CString nome, x, y, dx, dy;
};
// The fields showing an extent (geometry empty for an empty or infinite rectangle).
CampiIngombro CaricaCampiIngombro(const CIngombro& ingombro);
// The fields applied to the extent; the four value texts come back in valori ("???" on error).
void ApplicaCampiIngombro(CIngombro& ingombro, const CampiIngombro& campi, CString valori[4]);

// The button rules.
int CancellaIngombro(CArrayIngombri& ingombri, int selezione); // the new selection
void AutoscalaIngombro(CIngombro& ingombro, const CQuadrotto& disegno);
void CentraIngombro(CIngombro& ingombro, const CQuadrotto& disegno);
CString EtichettaStampante(const CString& modulo, double scala);
CString NomeConEtichetta(const CString& nome, const CString& etichetta);
// Sizes the extent to the page at the scale and labels its name; false for a scale not above zero.
bool DimensionaSuStampante(CIngombro& ingombro, const StampanteIngombri& stampante, double scala);

// The preview: the drawing's extents dotted, every extent numbered and framed; the selected one
// is left out (blink off) and inverted, when there is more than one.
void DisegnaAnteprimaIngombri(CDC* dc, const CRect& client, const CArrayIngombri& ingombri,
                              const CQuadrotto& disegno, int selezione, bool lampeggio);

// The printer scale of the profile ("IngombriMultipli" / "ScalaStampante").
double LeggiScalaStampante();
void ScriviScalaStampante(double scala);

class CDialogoIngombri : public CDialogoBase
{
public:
    explicit CDialogoIngombri(CWnd* pParent = nullptr);
    ~CDialogoIngombri() override;

    // The only way to run it; OK copies the working list back (corners ordered) and the selection.
    INT_PTR Esegui(CArrayIngombri& ingombri, int& corrente, const CQuadrotto& disegno,
                   const CQuadrotto* nuovo = nullptr);
    // A plain run shows nothing.
    INT_PTR DoModal() override { return IDCANCEL; }

    CArrayIngombri m_ingombri;
    CQuadrotto m_disegno;
    CQuadrotto m_nuovo;
    bool m_bNuovo = false;
    int m_nSelezione = -1;
    double m_dScalaStampante = 1.0;
    StampanteIngombri m_stampante;
    bool m_bLampeggio = false;

    BOOL OnInitDialog() override;
    // Moves the selected extent into the controls and applies them back to it.
    void CaricaSelezione();
    void AggiungiVoce(int indice);
    void AggiornaVoce(int indice);
    void DisegnaAnteprima();
    void DisegnaCampioni();

protected:
    void OnOK() override;
    afx_msg void OnSelezione();
    afx_msg void OnCambioCampo();
    afx_msg void OnNuovo();
    afx_msg void OnCancella();
    afx_msg void OnAutoscala();
    afx_msg void OnCentra();
    afx_msg void OnStampante();
    afx_msg void OnImpostaStampante();
    afx_msg void OnMultipli();
    afx_msg void OnVisibile();
    afx_msg void OnStampabile();
    afx_msg void OnCrocini();
    afx_msg void OnBloccato();
    afx_msg void OnStile();
    afx_msg void OnSpessore();
    afx_msg void OnColore();
    afx_msg void OnColoreSfondo();
    // The colour dialog on one colour of the selected extent.
    void ScegliColore(COLORREF CIngombro::*quale);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Nuovo(const CQuadrotto* rettangolo);
    void Modificato();
    void CambiaFlag(WORD bit);
    // The selected extent moved or was resized: its list entry, fields and the preview follow.
    void SelezioneRidimensionata();
    bool m_bCaricamento = false;
    CDC m_dcAnteprima;
    CBitmap m_bmpAnteprima;
    CBitmap* m_pBitmapPrecedente = nullptr;
    CRect m_rcAnteprima;
    CListBox* m_pLista = nullptr;
    CComboStile* m_pStile = nullptr;
    CComboSpessore* m_pSpessore = nullptr;
};

// Position and size of one extent; nothing in the program opens it.
class CDialogoIngombro : public CDialogoBase
{
public:
    explicit CDialogoIngombro(CWnd* pParent = nullptr);

    double m_dAutoX = 0, m_dAutoY = 0, m_dAutoDX = 0, m_dAutoDY = 0;
    double m_dStampanteX = 0, m_dStampanteY = 0;
    CString m_strX, m_strY, m_strDX, m_strDY;
    BOOL m_bVisualizza = FALSE;

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    afx_msg void OnCambio();
    afx_msg void OnAutomatico();
    afx_msg void OnStampante();
    DECLARE_MESSAGE_MAP()
};
