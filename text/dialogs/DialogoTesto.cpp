/*
 * Runs the modeless window in which a line of text is set in a stroke-font file, previewed and
 * handed to the rest of the program. ApriFont picks and loads the font, lays the text out and only
 * then creates the window. Later changes go through AggiornaAnteprima, which reloads the font when
 * text, spacing or path differ from the remembered m_strUltimo copies, then reads the other
 * fields, repeats the layout and invalidates the preview for OnPaint. m_bCreato tells whether the
 * window is fully up, and Distruggi clears it when the user cancels or a refresh fails. OnOK
 * minimises the window instead of closing it.
 */
#include "text/dialogs/DialogoTesto.h"

#include <cmath>

#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Messaggi.h"
#include "text/dialogs/DialogoImportaTTF.h"
#include "text/entity/GlifiTesto.h"
#include "text/fonts/CFileFont.h"
#include "ui/filedialogs/DialogoFile.h"
#include "ui/filedialogs/ZevOpenDialog.h"

namespace {
// Sample shown when the window is created; OnApri also puts it back if the text box is empty when
// another font is loaded.
const char* const TESTO_INIZIALE = "AbcxYZw";

ModelloDialogo ModelloTesto()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_TESTO, "Testo", 300, 230, STILE_DIALOGO_MODALE | WS_MINIMIZEBOX);
    AggiungiVisibile(m, "Static", "Font", IDC_STATIC, 7, 9, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TESTO_FILE, 50, 7, 180, 14, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Button", "Apri", IDC_TESTO_APRI, 236, 7, 57, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Testo desiderato", IDC_STATIC, 7, 29, 60, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TESTO_TESTO, 70, 27, 223, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    // WS_GROUP on the first radio button ties the two together, so that checking one clears the
    // other.
    AggiungiVisibile(m, "Button", "Inclinata", IDC_TESTO_INCLINATA, 7, 47, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Curvata", IDC_TESTO_CURVATA, 70, 47, 60, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Static", "Angolo di inclinazione", IDC_TESTO_ETICHETTA_ANGOLO, 7, 65, 90, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TESTO_ANGOLO, 100, 63, 50, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Raggio di curvatura", IDC_TESTO_ETICHETTA_RAGGIO, 160, 65, 70, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TESTO_RAGGIO, 236, 63, 57, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Altezza", IDC_STATIC, 7, 85, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TESTO_ALTEZZA, 50, 83, 50, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    // Occupies the same place as the height field above: MostraPasso shows one and hides the
    // other.
    AggiungiVisibile(m, "Static", "", IDC_TESTO_PASSO, 50, 85, 50, 8, 0);
    AggiungiVisibile(m, "Static", "Spaziatura %", IDC_STATIC, 110, 85, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TESTO_SPAZIATURA, 160, 83, 50, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Anteprima", IDC_TESTO_AGGIORNA, 236, 83, 57, 14, BS_PUSHBUTTON | WS_TABSTOP);
    // A frame only: the preview is painted by the dialog inside it.
    AggiungiVisibile(m, "Static", "", IDC_TESTO_ANTEPRIMA, 7, 103, 286, 96, SS_BLACKFRAME);
    // As the default button it receives Enter typed in an edit field, which is why OnOK has to
    // look at the focus first.
    AggiungiVisibile(m, "Button", "OK", IDOK, 7, 207, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "&Importa TTF", IDC_TESTO_IMPORTA, 65, 207, 60, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "F3D -> F2D", IDC_TESTO_F3D_F2D, 133, 207, 60, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 243, 207, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

CString Maiuscolo(CString s)
{
    s.MakeUpper();
    return s;
}

// Accepts both separators and cuts after whichever comes last: in "a\b/c.f2d" they are at 1 and 3,
// so the result is "c.f2d". With neither, both searches give -1 and the whole string is returned.
CString NomeDopoSeparatore(const CString& p)
{
    const int i = std::max(p.ReverseFind('\\'), p.ReverseFind('/'));
    return i >= 0 ? p.Mid(i + 1) : p;
}

// Adapts AnteprimaFontTesto to the callback signature of the open dialog; the second device
// context and rectangle are not needed.
void AnteprimaApertura(CDC* pDC, LPCTSTR percorso, const CRect& r, CDC*, const CRect&)
{
    AnteprimaFontTesto(pDC, percorso, r);
}

// Kind of font last picked through ApriFont: 0 for 2D, 1 for 3D. Without a profile or a stored
// value it is 0.
int TipoFont()
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt("", "TipoFont", 0)) : 0;
}
} // namespace

// No edit field has a change handler here, so typing alone leaves the preview as it was; it
// follows on the Anteprima button or Enter.
BEGIN_MESSAGE_MAP(CDialogoTesto, CDialogoBase)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_TESTO_AGGIORNA, OnAggiorna)
    ON_BN_CLICKED(IDC_TESTO_INCLINATA, OnInclinata)
    ON_BN_CLICKED(IDC_TESTO_CURVATA, OnCurvata)
    ON_BN_CLICKED(IDC_TESTO_APRI, OnApri)
    ON_BN_CLICKED(IDC_TESTO_IMPORTA, OnImportaTTF)
    ON_BN_CLICKED(IDC_TESTO_F3D_F2D, OnF3DinF2D)
END_MESSAGE_MAP()

std::function<void(CDialogoTesto&)>& CDialogoTesto::Consegna()
{
    // One handler shared by all instances and returned by reference so that it can be assigned.
    // While it is empty, OnOK posts ID_TESTO_PRONTO to the main window instead.
    static std::function<void(CDialogoTesto&)> consegna;
    return consegna;
}

// The font picker, replaceable through the returned reference. It fills the path and returns true;
// on false both callers stop and keep the current font.
std::function<bool(CString&, const CString&, const CString&)>& CDialogoTesto::ScegliFont()
{
    static std::function<bool(CString&, const CString&, const CString&)> scegli =
        [](CString& percorso, const CString& filtro, const CString& estensione) {
            CZevOpenDialog dialogo(TRUE, estensione, nullptr, FLAG_ZEVOPENDIALOG, filtro);
            return dialogo.Esegui(TraduciTesto("File Font"), LeggiPercorsoFont(), filtro, estensione,
                                  AnteprimaApertura, percorso);
        };
    return scegli;
}

CDialogoTesto::CDialogoTesto() : CDialogoBase(IDD_TESTO, nullptr) {}

// Destroys the window while this object is still whole, since messages sent during destruction are
// still routed to it.
CDialogoTesto::~CDialogoTesto()
{
    if (GetSafeHwnd()) DestroyWindow();
}

// With a path, that font is used; without one, an open window is merely restored, and otherwise
// the user picks a file. False means the choice was abandoned, or loading, layout or window
// creation failed.
bool CDialogoTesto::ApriFont(const char* percorso)
{
    const CString parte2D = TraduciTesto("File Font") + " (*.F2D)|*.F2D|";
    const CString parte3D = TraduciTesto("File Font") + " 3D (*.F3D)|*.F3D|";
    const bool tipo3D = TipoFont() != 0;
    // The kind used last comes first in the list. Each part already ends in a bar, so the extra
    // one forms the double bar that closes the filter.
    const CString filtro = tipo3D ? parte3D + parte2D + "|" : parte2D + parte3D + "|";
    m_strEstensione = tipo3D ? "F3D" : "F2D";
    if (percorso && *percorso) {
        m_strPercorsoFont = percorso;
    } else {
        if (GetSafeHwnd() && m_bCreato) {
            ShowWindow(SW_RESTORE);
            return true;
        }
        CString scelto;
        if (!ScegliFont()(scelto, filtro, m_strEstensione)) return false;
        m_strPercorsoFont = scelto;
        const bool piatto = m_strPercorsoFont.Find(".F2D") >= 0 || m_strPercorsoFont.Find(".f2d") >= 0;
        if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileInt("", "TipoFont", piatto ? 0 : 1);
    }
    if (GetSafeHwnd() && m_bCreato) {
        // Emptying the remembered values makes the comparison in AggiornaAnteprima fail, so the
        // font is read again even if the path is the one already loaded.
        m_strUltimoCaricato.Empty();
        m_strUltimoTesto.Empty();
        MostraNomeFile();
        AggiornaAnteprima();
        ShowWindow(SW_RESTORE);
        return true;
    }
    // Loading and layout run before any control exists, so the members get the same starting
    // values that OnInitDialog later writes into the fields. The remembered copies match them too,
    // which spares the first refresh a needless reload.
    m_dAngolo = 0;
    m_dRaggio = 0;
    m_dAltezza = 1;
    m_dSpaziatura = 100;
    m_strTesto = TESTO_INIZIALE;
    m_strUltimoTesto = m_strTesto;
    m_strUltimaSpaziatura = "100";
    m_strUltimoCaricato = m_strPercorsoFont;
    // Done before the window is created, so an unreadable font leaves nothing on screen.
    if (!CaricaFont(m_strPercorsoFont, true) || !DisponiSuArco()) return false;
    if (!CreateIndirect(ModelloTesto(), AfxGetMainWnd())) return false;
    ShowWindow(SW_SHOW);
    // Set last: OnInitDialog runs inside CreateIndirect, when the flag is still false.
    m_bCreato = true;
    return true;
}

BOOL CDialogoTesto::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    MostraNomeFile();
    SetDlgItemText(IDC_TESTO_ANGOLO, "0");
    SetDlgItemText(IDC_TESTO_ALTEZZA, "1");
    SetDlgItemText(IDC_TESTO_SPAZIATURA, "100");
    SetDlgItemText(IDC_TESTO_TESTO, TESTO_INIZIALE);
    CheckRadioButton(IDC_TESTO_INCLINATA, IDC_TESTO_CURVATA, IDC_TESTO_INCLINATA);
    SetDlgItemText(IDC_TESTO_ETICHETTA_ANGOLO, TraduciTesto("Angolo di inclinazione"));
    // Slanted text is the starting mode. Hiding the radius is more than cosmetic, because
    // RaggioVisibile takes the field's visibility as the mode.
    GetDlgItem(IDC_TESTO_ETICHETTA_RAGGIO)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_TESTO_RAGGIO)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_TESTO_F3D_F2D)->EnableWindow(Maiuscolo(m_strPercorsoFont).Find(".F3D") >= 0);
    MostraPasso();
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoTesto::MostraNomeFile() { SetDlgItemText(IDC_TESTO_FILE, NomeDopoSeparatore(m_strPercorsoFont)); }

// Chooses between the editable height and the read-only pitch according to m_bPassoFisso, so it
// must run again after each font load.
void CDialogoTesto::MostraPasso()
{
    CWnd* altezza = GetDlgItem(IDC_TESTO_ALTEZZA);
    CWnd* passo = GetDlgItem(IDC_TESTO_PASSO);
    if (!altezza || !passo) return;
    if (m_bPassoFisso) {
        // A fixed-pitch font is used at its own size.
        altezza->ShowWindow(SW_HIDE);
        // The hidden field is still read by LeggiCampi and OnOK, so its text has to agree with the
        // member.
        SetDlgItemText(IDC_TESTO_ALTEZZA, "1");
        m_dAltezza = 1;
        SetDlgItemText(IDC_TESTO_PASSO, FormattaNumero(m_dPasso, true));
        passo->ShowWindow(SW_SHOW);
    } else {
        passo->ShowWindow(SW_HIDE);
        altezza->ShowWindow(SW_SHOW);
    }
}

// Tells curved from slanted mode without a separate flag. IsWindowVisible also requires the dialog
// itself to be shown, so the answer is false while the whole window is hidden.
bool CDialogoTesto::RaggioVisibile() const
{
    CWnd* r = GetDlgItem(IDC_TESTO_RAGGIO);
    return r && r->IsWindowVisible();
}

// Angle and radius are read with the locale's separator, as height and spacing are.
void CDialogoTesto::LeggiCampi(bool)
{
    CString t;
    GetDlgItemText(IDC_TESTO_ANGOLO, t);
    // A blank angle counts as 0 here and is written back, whereas OnOK refuses it.
    if (t.IsEmpty()) {
        t = "0";
        SetDlgItemText(IDC_TESTO_ANGOLO, t);
    }
    m_dAngolo = TestoInNumero(t);
    GetDlgItemText(IDC_TESTO_ALTEZZA, t);
    m_dAltezza = TestoInNumero(t);
    // Only an exact zero is replaced; a negative height passes this point and is refused by OnOK.
    if (m_dAltezza == 0) {
        SetDlgItemText(IDC_TESTO_ALTEZZA, "1");
        m_dAltezza = 1;
    }
    GetDlgItemText(IDC_TESTO_SPAZIATURA, t);
    m_dSpaziatura = TestoInNumero(t);
    if (RaggioVisibile()) {
        GetDlgItemText(IDC_TESTO_RAGGIO, t);
        m_dRaggio = TestoInNumero(t);
        // Computed after the height has been read, because the smallest radius depends on it. A
        // smaller typed value is raised to the limit.
        m_dRaggioMinimo = RaggioMinimo();
        if (m_dRaggio < m_dRaggioMinimo) {
            m_dRaggio = m_dRaggioMinimo;
            CString r;
            r.Format("%.0f", m_dRaggio);
            SetDlgItemText(IDC_TESTO_RAGGIO, r);
        }
    } else {
        m_dRaggio = 0;
    }
}

// Changing the angle from 0 to 30 skips the load and only repeats the layout. Spacing is compared
// as text, so "100" changed to "100.0" does reload. A failed load or layout destroys the window,
// so callers that go on must check m_bCreato, as OnOK does.
void CDialogoTesto::AggiornaAnteprima()
{
    CString testo, spaziatura;
    GetDlgItemText(IDC_TESTO_TESTO, testo);
    GetDlgItemText(IDC_TESTO_SPAZIATURA, spaziatura);
    if (testo != m_strUltimoTesto || spaziatura != m_strUltimaSpaziatura || m_strUltimoCaricato != m_strPercorsoFont) {
        m_strUltimoTesto = testo;
        m_strUltimaSpaziatura = spaziatura;
        m_strUltimoCaricato = m_strPercorsoFont;
        m_strTesto = testo;
        m_dSpaziatura = TestoInNumero(spaziatura);
        if (!CaricaFont(m_strPercorsoFont, false)) {
            Distruggi();
            return;
        }
        MostraPasso();
    }
    if (!m_bCreato) return;
    LeggiCampi(false);
    if (!DisponiSuArco()) {
        Distruggi();
        return;
    }
    // Only the preview area is repainted; TRUE erases the previous drawing first.
    const CRect r = RettangoloAnteprima();
    InvalidateRect(&r, TRUE);
}

CRect CDialogoTesto::RettangoloAnteprima() const
{
    CRect r;
    if (CWnd* w = GetDlgItem(IDC_TESTO_ANTEPRIMA)) {
        // GetWindowRect answers in screen coordinates, while painting and invalidating need the
        // dialog's client coordinates.
        w->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CDialogoTesto::OnPaint()
{
    // Must be constructed even if nothing is drawn: it validates the update region, without which
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    DisegnaTesto(&dc, RettangoloAnteprima());
}

void CDialogoTesto::OnAggiorna() { AggiornaAnteprima(); }

// The angle field serves both modes and only its label changes. The preview is not refreshed here.
void CDialogoTesto::OnInclinata()
{
    SetDlgItemText(IDC_TESTO_ETICHETTA_ANGOLO, TraduciTesto("Angolo di inclinazione"));
    GetDlgItem(IDC_TESTO_ETICHETTA_RAGGIO)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_TESTO_RAGGIO)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_TESTO_RAGGIO, "");
    m_dRaggio = 0;
    GotoDlgCtrl(GetDlgItem(IDC_TESTO_ANGOLO));
}

void CDialogoTesto::OnCurvata()
{
    SetDlgItemText(IDC_TESTO_ETICHETTA_ANGOLO, TraduciTesto("Angolo inizio curvatura"));
    GetDlgItem(IDC_TESTO_ETICHETTA_RAGGIO)->ShowWindow(SW_SHOW);
    CString t;
    // The height may have been edited since the last refresh, so it is read again before
    // RaggioMinimo uses it.
    GetDlgItemText(IDC_TESTO_ALTEZZA, t);
    m_dAltezza = TestoInNumero(t);
    if (m_dAltezza == 0) {
        SetDlgItemText(IDC_TESTO_ALTEZZA, "1");
        m_dAltezza = 1;
    }
    m_dRaggioMinimo = RaggioMinimo();
    // Curved mode starts from the tightest radius allowed for the present height and text.
    m_dRaggio = m_dRaggioMinimo;
    CString r;
    r.Format("%.0f", m_dRaggio);
    SetDlgItemText(IDC_TESTO_RAGGIO, r);
    GetDlgItem(IDC_TESTO_RAGGIO)->ShowWindow(SW_SHOW);
    GotoDlgCtrl(GetDlgItem(IDC_TESTO_ANGOLO));
}

// Unlike ApriFont, it lists 2D first whatever the stored kind and leaves that setting alone; only
// the default extension follows the current font.
void CDialogoTesto::OnApri()
{
    const CString parte2D = TraduciTesto("File Font") + " (*.F2D)|*.F2D|";
    const CString parte3D = TraduciTesto("File Font") + " 3D (*.F3D)|*.F3D|";
    const CString estensione = Maiuscolo(m_strPercorsoFont).Find("F3D") >= 0 ? "F3D" : "F2D";
    CString scelto;
    if (!ScegliFont()(scelto, parte2D + parte3D + "|", estensione)) return;
    m_strPercorsoFont = scelto;
    CString testo;
    GetDlgItemText(IDC_TESTO_TESTO, testo);
    // Picking the same file with the same text skips the load, and the fields are just read and
    // laid out again.
    if (m_strPercorsoFont != m_strUltimoCaricato || testo != m_strUltimoTesto) {
        if (testo.IsEmpty()) {
            testo = TESTO_INIZIALE;
            SetDlgItemText(IDC_TESTO_TESTO, testo);
        }
        m_strUltimoCaricato = m_strPercorsoFont;
        m_strUltimoTesto = testo;
        m_strTesto = testo;
        CString spaziatura;
        GetDlgItemText(IDC_TESTO_SPAZIATURA, spaziatura);
        m_strUltimaSpaziatura = spaziatura;
        m_dSpaziatura = TestoInNumero(spaziatura);
        CaricaFont(m_strPercorsoFont, true);
        MostraPasso();
    }
    if (m_bCreato) {
        LeggiCampi(false);
        DisponiSuArco();
        GotoDlgCtrl(GetDlgItem(IDC_TESTO_ANGOLO));
        MostraNomeFile();
        const CRect r = RettangoloAnteprima();
        InvalidateRect(&r, TRUE);
    }
    GetDlgItem(IDC_TESTO_F3D_F2D)->EnableWindow(Maiuscolo(m_strPercorsoFont).Find(".F3D") >= 0);
}

void CDialogoTesto::OnImportaTTF()
{
    CDialogoImportaTTF importa(this);
    if (importa.DoModal() != IDOK) return;
    // The import may have rewritten the very file in use. The path would then look unchanged, so
    // the remembered values are cleared to force a reload.
    m_strUltimoCaricato.Empty();
    m_strUltimoTesto.Empty();
    m_strPercorsoFont = importa.m_strFile;
    MostraNomeFile();
    AggiornaAnteprima();
}

bool CDialogoTesto::ConvertiF3DinF2D()
{
    CString proposto = m_strPercorsoFont;
    const int punto = proposto.ReverseFind('.');
    // The dot counts only after the last separator: "dir/abc.f3d" becomes "dir/abc", but in
    // "fonts.v2/abc" the dot at 5 precedes the slash at 8 and the name stays whole.
    if (punto > std::max(proposto.ReverseFind('/'), proposto.ReverseFind('\\'))) proposto = proposto.Left(punto);
    CString filtro;
    filtro.Format("%s (*.%s)|*.%s||", static_cast<const char*>(TraduciTesto("File Font")), "F2D", "F2D");
    CDialogoFile dialogo(FALSE, "F2D", proposto, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro, this);
    if (dialogo.DoModal() != IDOK) return false;
    // A separate reader works on the source file; m_strPercorsoFont is untouched, so the dialog
    // stays on the 3D font after the conversion.
    CFileFont font(m_strPercorsoFont, false);
    return font.ConvertiInF2D(dialogo.GetPathName(), 0.0002);
}

void CDialogoTesto::OnF3DinF2D() { ConvertiF3DinF2D(); }

// Reached both by clicking OK and by Enter in a field. Only when the focus is on the OK button
// itself are the values checked and the text delivered.
void CDialogoTesto::OnOK()
{
    CWnd* fuoco = GetFocus();
    const int id = fuoco ? fuoco->GetDlgCtrlID() : 0;
    if (id == IDC_TESTO_SPAZIATURA) {
        AggiornaAnteprima();
        GotoDlgCtrl(GetDlgItem(IDC_TESTO_ANGOLO));
        return;
    }
    if (id != IDOK) {
        // Enter in any other field refreshes the preview and moves on.
        AggiornaAnteprima();
        NextDlgCtrl();
        return;
    }
    // Returns nothing, so each failed check can report, move the focus to the offending field and
    // leave OnOK in one statement.
    auto rifiuta = [&](const char* testo, int campo) {
        AfxMessageBox(TraduciTesto(testo), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(campo));
    };
    CString t;
    GetDlgItemText(IDC_TESTO_ANGOLO, t);
    if (t.IsEmpty()) return rifiuta("Digitare un valore in gradi per <Angolo inclinazione>", IDC_TESTO_ANGOLO);
    GetDlgItemText(IDC_TESTO_ALTEZZA, t);
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(TestoInNumero(t) > 0)) return rifiuta("Digitare un valore positivo per <Altezza>", IDC_TESTO_ALTEZZA);
    if (RaggioVisibile()) {
        GetDlgItemText(IDC_TESTO_RAGGIO, t);
        m_dAltezza = TestoInNumero(CString([&] {
            CString a;
            GetDlgItemText(IDC_TESTO_ALTEZZA, a);
            return a;
        }()));
        m_dRaggioMinimo = RaggioMinimo();
        if (TestoInNumero(t) < m_dRaggioMinimo) {
            m_dRaggio = m_dRaggioMinimo;
            CString r;
            r.Format("%.0f", m_dRaggio);
            SetDlgItemText(IDC_TESTO_RAGGIO, r);
            return rifiuta("Il valore digitato per <Raggio di curvatura> {e} troppo piccolo in rapporto ad <Altezza> ed "
                           "ai caratteri nel <Testo>. Il valore proposto {e} il minimo accettabile !",
                           IDC_TESTO_RAGGIO);
        }
    }
    GetDlgItemText(IDC_TESTO_TESTO, t);
    if (t.IsEmpty()) return rifiuta("Digitare un stringa per <Testo desiderato>", IDC_TESTO_TESTO);
    // Brings glyphs and layout in line with the fields just checked. It can destroy the window on
    // failure, hence the test that follows.
    AggiornaAnteprima();
    if (!m_bCreato) return;
    GotoDlgCtrl(GetDlgItem(IDC_TESTO_ANGOLO));
    // Minimised, not destroyed, so the receiver can still read the laid-out text and ApriFont can
    // restore the window later.
    ShowWindow(SW_MINIMIZE);
    // The handler runs at once, inside this call; the posted command is handled only when the
    // message loop gets to it.
    if (Consegna()) Consegna()(*this);
    else if (CWnd* principale = AfxGetMainWnd()) principale->PostMessage(WM_COMMAND, ID_TESTO_PRONTO, 0);
}

// Replaces the default, which ends a modal loop; a modeless window has to be destroyed explicitly.
void CDialogoTesto::OnCancel() { Distruggi(); }

// Frees the glyphs and the layout but not the object, so ApriFont can build a new window from it.
// It may also be called when no window exists.
void CDialogoTesto::Distruggi()
{
    SvuotaGlifi();
    SvuotaDisposti();
    m_bCreato = false;
    if (GetSafeHwnd()) DestroyWindow();
}
