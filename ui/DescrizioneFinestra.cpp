/*
 * Runs a modal form in which each row pairs a formula the user types with a box showing its value.
 * Chiedi loads the row arrays and opens the dialog, OnInitDialog fits the template to the rows and
 * picture in use, and OnCommand sends edits and focus changes of the formula fields to the row
 * handlers. OnOK and OnPulsante close the form only when each editable row in use shows a valid
 * value, and the caller's array is written after that. Focus row and editable flags are read while
 * the dialog opens, so they must be set before Chiedi.
 */
#include "ui/DescrizioneFinestra.h"

#include <algorithm>
#include <cstring>

#include "geometry/FormatoNumeri.h"
#include "geometry/Testi.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DimensioneFinestra.h"
#include "platform/ui/MetricheSistema.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "ui/RegoleInput.h"

BEGIN_MESSAGE_MAP(CDescrizioneFinestra, CDialogoBase)
    ON_BN_CLICKED(IDC_PREDEFINITO, OnPulsante)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// Returns -1 for a control that is not a formula field, which lets OnCommand hand its notification
// to the base class.
int RigaDaFormula(int id)
{
    for (int i = 0; i < CDescrizioneFinestra::kMassimoRighe; ++i)
        if (kRigheDescrizioneFinestra[i].formula == id) return i;
    return -1;
}

// Moves a child by (dx, dy) in its dialog's client area.
void SpostaControllo(CWnd* dialogo, int id, int dx, int dy)
{
    CWnd* c = dialogo->GetDlgItem(id);
    if (!c) return;
    CRect r;
    c->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates while MoveWindow on a child expects the parent's
    // client ones, so the shift is applied after this conversion.
    dialogo->ScreenToClient(&r);
    r.OffsetRect(dx, dy);
    c->MoveWindow(&r, FALSE);
}

} // namespace

CDescrizioneFinestra::CDescrizioneFinestra(CWnd* pParent) : CDialogoBase(IDD_DESCRIZIONE_FINESTRA, pParent)
{
    InitModalIndirect(ModelloDescrizioneFinestra(), pParent);
}

// A row out of range is ignored. Chiedi does not reset these flags, so on a reused object they
// hold for the next question too.
void CDescrizioneFinestra::ImpostaModificabile(int riga, int modificabile)
{
    if (riga >= 0 && riga < kMassimoRighe) m_nModificabile[riga] = modificabile;
}

bool CDescrizioneFinestra::Chiedi(const char* titolo, DWORD numeroAiuto, UINT immagine, const CString* etichette,
                                  double* valori, int conta, const char* testoPulsante)
{
    // Checked before anything is stored, because the row arrays have a fixed size.
    if (conta > kMassimoRighe) {
        AfxMessageBox("TROPPE VARIABILI ALLA INPUT VALORI !!!!");
        return false;
    }
    if (conta < 0 || (conta > 0 && !valori)) return false;
    m_strTitolo = titolo ? titolo : "";
    m_nImmagine = immagine;
    m_nConta = conta;
    m_strPulsante = testoPulsante ? testoPulsante : "";
    m_nNumeroAiuto = numeroAiuto;
    m_bPulsantePremuto = FALSE;
    // Clears all the rows and not just those in use: DoDataExchange transfers every row, so texts
    // of an earlier question would otherwise reach the controls.
    for (int i = 0; i < kMassimoRighe; ++i) {
        m_strEtichetta[i].Empty();
        m_strFormula[i].Empty();
        m_strValore[i].Empty();
        m_strFormulaIniziale[i].Empty();
        m_dIniziale[i] = 0.0;
    }
    for (int i = 0; i < conta; ++i) {
        if (etichette) m_strEtichetta[i] = etichette[i];
        // Formula and value start from the same text. The copy kept next to them later tells
        // whether the user changed the row.
        m_strFormula[i] = m_strValore[i] = FormattaNumero(valori[i], true);
        m_strFormulaIniziale[i] = m_strFormula[i];
        m_dIniziale[i] = valori[i];
    }
    if (DoModal() != IDOK) return false;
    // A row whose formula text is unchanged gets its original double back instead of the displayed
    // text parsed again, which may carry fewer digits. An edited row is read from the value box,
    // not from the formula.
    for (int i = 0; i < conta; ++i)
        valori[i] = m_strFormula[i] == m_strFormulaIniziale[i] ? m_dIniziale[i] : TestoInNumero(m_strValore[i]);
    return true;
}

bool CDescrizioneFinestra::ChiediConId(UINT idTitolo, DWORD numeroAiuto, UINT immagine, const UINT* idEtichette,
                                       double* valori, int conta, const char* testoPulsante)
{
    // Chiedi makes the same check, but too late for this method, which fills its own fixed array
    // of labels first. A negative count skips the loop and is refused by Chiedi.
    if (conta > kMassimoRighe) {
        AfxMessageBox("TROPPE VARIABILI ALLA INPUT VALORI !!!!");
        return false;
    }
    CString etichette[kMassimoRighe];
    for (int i = 0; i < conta && idEtichette; ++i) etichette[i] = TraduciStringa(idEtichette[i]);
    return Chiedi(TraduciStringa(idTitolo), numeroAiuto, immagine, etichette, valori, conta, testoPulsante);
}

void CDescrizioneFinestra::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    for (int i = 0; i < kMassimoRighe; ++i) {
        DDX_Text(pDX, kRigheDescrizioneFinestra[i].formula, m_strFormula[i]);
        DDX_Text(pDX, kRigheDescrizioneFinestra[i].valore, m_strValore[i]);
    }
}

BOOL CDescrizioneFinestra::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetWindowText(PrimaDelACapo(m_strTitolo));
    // m_nConta is a public field, so it is clamped again before it bounds the loops over the rows.
    const int conta = m_nConta < 0 ? 0 : (m_nConta > kMassimoRighe ? kMassimoRighe : m_nConta);
    const bool immagine = m_nImmagine != 0;

    CWnd* cornice = GetDlgItem(IDC_CORNICE_IMMAGINE);
    CRect rCornice;
    if (cornice) cornice->GetWindowRect(&rCornice);
    GeometriaDescrizioneFinestra g = CalcolaGeometriaDescrizioneFinestra(conta, immagine, rCornice.Width());
    {
        // Narrowed no further than its title needs ("Posizione del cursore da tastiera" was cut):
        // the text, a margin for the title bar's larger font, the icon and the three buttons.
        // Measured in dialog units: selecting the dialog's font into a context here changed the
        // units of the dialogs made after it.
        // An average character is 4 dialog units wide.
        CRect unita(0, 0, 4 * PrimaDelACapo(m_strTitolo).GetLength(), 8);
        // Turns dialog units into pixels for the dialog's font: a title of 20 characters gives 80
        // units, the width of 20 average characters.
        MapDialogRect(&unita);
        const int testo = unita.Width();
        const int pulsante = std::max(::GetSystemMetrics(SM_CYCAPTION), 20);
        // With a text of 200 pixels, an icon of 16 and a caption height of 22 this gives 250 + 16
        // + 88 + 32 = 386 pixels.
        const int titolo = testo * 5 / 4 + ::GetSystemMetrics(SM_CXSMICON) + 4 * pulsante + 32;
        CRect r;
        GetWindowRect(&r);
        // Needs the width the window has before it is resized below.
        g.riduzioneLarghezza = LimitaRiduzionePerTitolo(g.riduzioneLarghezza, r.Width(), titolo);
    }
    if (!immagine) {
        if (cornice) cornice->ShowWindow(SW_HIDE);
        for (int i = 0; i < conta; ++i) {
            const RigaDescrizioneFinestra& r = kRigheDescrizioneFinestra[i];
            // The three controls of a row shift by the same amount, so the row keeps its layout
            // while it takes the place of the hidden frame.
            for (int id : {r.gruppo, r.formula, r.valore}) SpostaControllo(this, id, -g.spostamentoRighe, 0);
        }
    }
    if (g.riduzioneAltezza != 0 || g.riduzioneLarghezza != 0) {
        CRect r;
        GetWindowRect(&r);
        ImpostaRettangoloFinestra(this, CRect(r.left, r.top, r.right - g.riduzioneLarghezza, r.bottom - g.riduzioneAltezza));
        // Only the right and bottom edges moved in, so the buttons follow by the same amounts to
        // keep their distance from that corner.
        for (int id : {IDOK, IDCANCEL, IDC_PREDEFINITO}) SpostaControllo(this, id, -g.riduzioneLarghezza, -g.riduzioneAltezza);
    }
    if (immagine && cornice) {
        // Read after the buttons have moved, since the frame is placed relative to the final top
        // of OK. A negative result leaves the frame where it is.
        CWnd* ok = GetDlgItem(IDOK);
        CRect rOk;
        if (ok) {
            ok->GetWindowRect(&rOk);
            ScreenToClient(&rOk);
        }
        CRect rc = rCornice;
        ScreenToClient(&rc);
        const int cima = CimaCorniceDescrizioneFinestra(rOk.top, rc.Height());
        if (cima >= 0) cornice->MoveWindow(rc.left, cima, rc.Width(), rc.Height(), FALSE);
    }
    for (int i = 0; i < conta; ++i) {
        const RigaDescrizioneFinestra& r = kRigheDescrizioneFinestra[i];
        // A read-only row shows its number in the disabled formula field alone; the value box
        // would only repeat it and is hidden.
        const BOOL modificabile = m_nModificabile[i] != 0;
        SetDlgItemText(r.gruppo, m_strEtichetta[i]);
        if (CWnd* c = GetDlgItem(r.gruppo)) c->ShowWindow(SW_SHOW);
        if (CWnd* c = GetDlgItem(r.formula)) {
            c->ShowWindow(SW_SHOW);
            c->EnableWindow(modificabile);
        }
        if (CWnd* c = GetDlgItem(r.valore)) {
            c->ShowWindow(modificabile ? SW_SHOW : SW_HIDE);
            c->EnableWindow(modificabile);
        }
    }
    SetDlgItemText(IDC_PREDEFINITO, m_strPulsante);
    if (CWnd* c = GetDlgItem(IDC_PREDEFINITO)) c->ShowWindow(m_strPulsante.IsEmpty() ? SW_HIDE : SW_SHOW);

    // The group boxes' font in two weights; the focused row's caption shows in bold.
    LOGFONT lf{};
    // A control that was never given a font answers null here, and then a default face is used.
    HFONT attuale = reinterpret_cast<HFONT>(SendDlgItemMessage(kRigheDescrizioneFinestra[0].gruppo, WM_GETFONT));
    if (!attuale || ::GetObject(attuale, sizeof(LOGFONT), &lf) == 0) {
        lf = LOGFONT{};
        // A negative height asks for the character height without internal leading: 11 pixels is
        // about 8 points at 96 dpi (8 * 96 / 72 = 10.7).
        lf.lfHeight = -11;
        std::strncpy(lf.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    }
    // The same object can open the form again, so the fonts of the earlier run are released before
    // new ones are created.
    m_fontNormale.DeleteObject();
    m_fontGrassetto.DeleteObject();
    lf.lfWeight = 400;
    m_fontNormale.CreateFontIndirect(&lf);
    lf.lfWeight = 700;
    m_fontGrassetto.CreateFontIndirect(&lf);
    TraduciDialogo(this);
    // Comes after the frame has been moved, because the picture is placed from the frame's current
    // rectangle.
    MostraFigura();

    if (m_nFuoco >= 0 && m_nFuoco < conta) {
        AttivaControllo(static_cast<UINT>(kRigheDescrizioneFinestra[m_nFuoco].formula));
        // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it
        // to its own default control.
        return FALSE;
    }
    return TRUE;
}

BOOL CDescrizioneFinestra::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control and the high word the notification, so one lookup serves all
    // rows without a message map entry for each. The buttons still reach the map through the base
    // class.
    const int riga = RigaDaFormula(LOWORD(wParam));
    if (riga >= 0) {
        switch (HIWORD(wParam)) {
        case EN_CHANGE: OnCambioFormula(riga); return TRUE;
        case EN_SETFOCUS:
        case EN_KILLFOCUS: OnFuoco(); return TRUE;
        default: break;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CDescrizioneFinestra::OnCambioFormula(int riga)
{
    const RigaDescrizioneFinestra& r = kRigheDescrizioneFinestra[riga];
    GetDlgItemText(r.formula, m_strFormula[riga]);
    // The false flag asks for a real result; the single-value dialog passes true for integers.
    // Writing the value box does not come back here, as RigaDaFormula matches formula fields only.
    m_strValore[riga] = TestoValoreFormula(m_strFormula[riga], false);
    SetDlgItemText(r.valore, m_strValore[riga]);
}

void CDescrizioneFinestra::OnFuoco()
{
    // Runs on both gain and loss of focus and restyles every row from the current focus, so no
    // previous row has to be remembered.
    CWnd* fuoco = CWnd::GetFocus();
    for (const RigaDescrizioneFinestra& r : kRigheDescrizioneFinestra) {
        CWnd* gruppo = GetDlgItem(r.gruppo);
        if (!gruppo) continue;
        CWnd* formula = GetDlgItem(r.formula);
        const bool attiva = fuoco && formula && fuoco->m_hWnd == formula->m_hWnd;
        CFont& font = attiva ? m_fontGrassetto : m_fontNormale;
        // The control does not own the font it is given, so both fonts are members that outlive
        // the message. FALSE postpones the repaint to the check below.
        if (font.GetSafeHandle()) gruppo->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
        const DWORD prima = gruppo->GetStyle();
        gruppo->ModifyStyle(attiva ? 0 : BS_FLAT, attiva ? BS_FLAT : 0);
        // BS_FLAT changes together with the bold font, so an unchanged style means an unchanged
        // caption, and the row is not repainted needlessly.
        if (gruppo->GetStyle() != prima) gruppo->Invalidate();
    }
}

void CDescrizioneFinestra::MostraFigura()
{
    // A picture control inside the frame: drawn on the frame from the dialog's paint, the
    // picture was painted over by the frame itself and the user saw it empty.
    CWnd* cornice = GetDlgItem(IDC_CORNICE_IMMAGINE);
    if (m_nImmagine == 0 || !cornice || m_figura.GetSafeHandle() || !m_figura.LoadBitmap(m_nImmagine)) return;
    CRect r;
    cornice->GetWindowRect(&r);
    ScreenToClient(&r);
    // One pixel on each side is left to the frame's border: a frame 100 wide gives a picture 98
    // wide, one 200 wide stops at 141.
    const int larghezza = std::min(141, r.Width() - 2), altezza = std::min(141, r.Height() - 2);
    if (larghezza <= 0 || altezza <= 0) return;
    if (!m_quadroFigura.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP,
                               CRect(r.left + 1, r.top + 1, r.left + 1 + larghezza, r.top + 1 + altezza), this))
        return;
    m_quadroFigura.SetBitmap(static_cast<HBITMAP>(m_figura.GetSafeHandle()));
    // A picture control takes its picture's size: inside the frame, as the frame's picture was clipped.
    m_quadroFigura.MoveWindow(r.left + 1, r.top + 1, larghezza, altezza, TRUE);
}

void CDescrizioneFinestra::OnPaint() { Default(); }

int CDescrizioneFinestra::RigaNonValida()
{
    // Read-only rows are skipped: the user could not correct them, and their value comes from the
    // caller.
    const int conta = m_nConta < 0 ? 0 : (m_nConta > kMassimoRighe ? kMassimoRighe : m_nConta);
    for (int i = 0; i < conta; ++i)
        if (m_nModificabile[i] && !ValoreMostratoValido(m_strValore[i])) return i;
    return -1;
}

void CDescrizioneFinestra::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // A formula that does not evaluate is not a value: the field stays open for correction.
    if (const int riga = RigaNonValida(); riga >= 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        AttivaControllo(static_cast<UINT>(kRigheDescrizioneFinestra[riga].formula));
        return;
    }
    EndDialog(IDOK);
}

void CDescrizioneFinestra::OnPulsante()
{
    if (!UpdateData(TRUE)) return;
    if (RigaNonValida() >= 0) {
        OnOK(); // refuses and shows where
        return;
    }
    // Closes with IDOK as well, so Chiedi stores the values and returns true; this flag is how the
    // caller tells the extra button from OK.
    m_bPulsantePremuto = TRUE;
    EndDialog(IDOK);
}
