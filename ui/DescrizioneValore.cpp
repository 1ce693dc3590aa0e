/*
 * Asks for a single number, real or integer, in a modal dialog with a formula field and a box
 * showing its value. The public questions load the shared texts, the type and the optional
 * default, remember the starting text with its exact value, and run the dialog. Edits recompute
 * the value box, and OnOK refuses to close while that box shows no valid value. The caller's
 * variable is written only after confirmation.
 */
#include "ui/DescrizioneValore.h"

#include "geometry/FormatoNumeri.h"
#include "integration/Traduzione.h"
#include "platform/ui/DataExchange.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "ui/RegoleInput.h"

BEGIN_MESSAGE_MAP(CDescrizioneValore, CDialogoBase)
    ON_EN_CHANGE(IDC_FORMULA, OnCambioFormula)
    ON_BN_CLICKED(IDC_PREDEFINITO, OnPredefinito)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

CString TestoIntero(int v)
{
    CString t;
    t.Format("%i", v);
    return t;
}

// What a question shows, whatever the type of its value.
void ImpostaDomanda(CDescrizioneValore& d, int tipo, const char* descrizione, DWORD numeroAiuto, const char* titolo,
                    const CString& valore)
{
    d.m_nTipo = tipo;
    d.m_nAiuto = numeroAiuto;
    d.m_strDescrizione = descrizione ? descrizione : "";
    d.m_strTitolo = titolo ? titolo : "";
    d.m_strFormula = d.m_strValore = valore;
}

} // namespace

CDescrizioneValore::CDescrizioneValore(CWnd* pParent) : CDialogoBase(IDD_DESCRIZIONE_VALORE, pParent)
{
    InitModalIndirect(ModelloDescrizioneValore(), pParent);
}

bool CDescrizioneValore::ChiediReale(const char* descrizione, DWORD numeroAiuto, double* valore, const char* titolo,
                                     const double* predefinito)
{
    if (!valore) return false;
    ImpostaDomanda(*this, TIPO_REALE, descrizione, numeroAiuto, titolo,
                   FormattaNumeroDecimali(*valore, -1, true, false));
    // The pointer of the other type is cleared because HaPredefinito looks at both: one left from
    // an earlier question would show the button. The default is read only when the button is
    // pressed, so it must live until this call returns.
    m_pPredefinitoReale = predefinito;
    m_pPredefinitoIntero = nullptr;
    m_strFormulaIniziale = m_strFormula;
    m_dIniziale = *valore;
    // On confirmation, an unchanged formula text gives back the stored double; otherwise the shown
    // value is parsed. This way rounding in the display does not alter a number the user merely
    // accepted.
    if (DoModal() != IDOK) return false;
    *valore = m_strFormula == m_strFormulaIniziale ? m_dIniziale : TestoInNumero(m_strValore);
    return true;
}

bool CDescrizioneValore::ChiediRealeConId(UINT idDescrizione, DWORD numeroAiuto, double* valore, UINT idTitolo,
                                          const double* predefinito)
{
    return ChiediReale(TraduciStringa(idDescrizione), numeroAiuto, valore, TraduciStringa(idTitolo), predefinito);
}

bool CDescrizioneValore::ChiediIntero(const char* descrizione, DWORD numeroAiuto, int* valore, const char* titolo,
                                      const int* predefinito)
{
    if (!valore) return false;
    ImpostaDomanda(*this, TIPO_INTERO, descrizione, numeroAiuto, titolo, TestoIntero(*valore));
    m_pPredefinitoReale = nullptr;
    m_pPredefinitoIntero = predefinito;
    m_strFormulaIniziale = m_strFormula;
    m_nIniziale = *valore;
    // Same rule as for reals: unchanged text returns the stored integer, and edited text is read
    // from the value box, where the formula has already been evaluated as an integer.
    if (DoModal() != IDOK) return false;
    *valore = m_strFormula == m_strFormulaIniziale ? m_nIniziale : LeggiInteroDecimale(m_strValore);
    return true;
}

bool CDescrizioneValore::ChiediInteroConId(UINT idDescrizione, DWORD numeroAiuto, int* valore, UINT idTitolo,
                                           const int* predefinito)
{
    return ChiediIntero(TraduciStringa(idDescrizione), numeroAiuto, valore, TraduciStringa(idTitolo), predefinito);
}

void CDescrizioneValore::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FORMULA, m_strFormula);
    DDX_Text(pDX, IDC_VALORE, m_strValore);
}

BOOL CDescrizioneValore::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetDlgItemText(IDC_TESTO_DESCRIZIONE, TraduciTesto(m_strDescrizione));
    SetWindowText(TraduciTesto(m_strTitolo));
    if (CWnd* p = GetDlgItem(IDC_PREDEFINITO)) p->ShowWindow(HaPredefinito() ? SW_SHOW : SW_HIDE);
    TraduciDialogo(this);
    return TRUE;
}

void CDescrizioneValore::OnCambioFormula()
{
    GetDlgItemText(IDC_FORMULA, m_strFormula);
    // The type chosen by the question decides whether the formula is evaluated as an integer or as
    // a real.
    m_strValore = TestoValoreFormula(m_strFormula, m_nTipo == TIPO_INTERO);
    SetDlgItemText(IDC_VALORE, m_strValore);
}

void CDescrizioneValore::OnPredefinito()
{
    // The default replaces the starting text and its exact value too, not just the fields.
    // Pressing OK right after it therefore returns the default at full precision, as if the dialog
    // had opened with it.
    if (m_nTipo == TIPO_REALE && m_pPredefinitoReale) {
        m_dIniziale = *m_pPredefinitoReale;
        m_strFormulaIniziale = FormattaNumeroDecimali(m_dIniziale, -1, true, false);
    } else if (m_nTipo == TIPO_INTERO && m_pPredefinitoIntero) {
        m_nIniziale = *m_pPredefinitoIntero;
        m_strFormulaIniziale = TestoIntero(m_nIniziale);
    } else {
        // Without a default of the question's own type the fields stay as they are.
        return;
    }
    m_strFormula = m_strValore = m_strFormulaIniziale;
    SetDlgItemText(IDC_FORMULA, m_strFormula);
    SetDlgItemText(IDC_VALORE, m_strValore);
}

void CDescrizioneValore::OnOK()
{
    // Reads both boxes back into the members, so the check below and the caller's result rest on
    // what is on the screen.
    if (!UpdateData(TRUE)) return;
    // A formula that does not evaluate is not a value: the field stays open for correction.
    if (!ValoreMostratoValido(m_strValore)) {
        MessageBeep(MB_ICONEXCLAMATION);
        AttivaControllo(IDC_FORMULA);
        return;
    }
    EndDialog(IDOK);
}

BOOL CDescrizioneValore::OnHelpInfo(HELPINFO*)
{
    // Opens the topic number given with the question; TRUE marks the help request as handled.
    ApriAiutoContesto(m_nAiuto);
    return TRUE;
}

BOOL CDescrizioneValore::PreTranslateMessage(MSG* pMsg) { return CDialogoBase::PreTranslateMessage(pMsg); }
