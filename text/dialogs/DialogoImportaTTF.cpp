/*
 * Imports TrueType faces into the program's .f2d and .f3d font files. OnInitDialog restores the
 * last settings from the profile and builds the face list, and the handlers keep face, style,
 * shape, character range and proposed file name in step. OnOK stores the settings, checks
 * tolerance and target and hands over to Converti. Three more imports serve makers' fonts:
 * ConvertiPilla fits a converted face to a drilling description, ImportaVezzani merges pairs of
 * installed faces, and ImportaCaggiati collects glyphs from metafiles. These three assemble each
 * font in a temporary file and copy it to the font's place afterwards.
 */
#include "text/dialogs/DialogoImportaTTF.h"

#include <cmath>

#include "entities/CPunto.h"
#include "geometry/CScala.h"
#include "geometry/Percorsi.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Messaggi.h"
#include "text/entity/GlifiTesto.h"
#include "text/dialogs/DialogoCaratteriForati.h"
#include "text/fonts/CFileFont.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "platform/core/CFileFind.h"
#include "platform/ui/DialoghiComuni.h"
#include "ui/DescrizioneValore.h"
#include "ui/controls/ComboFont.h"
#include "ui/filedialogs/DialogoFile.h"
#include "ui/finestre/ElaborazioneMessaggi.h"

namespace {
const char* const SEZIONE_TTF = "ImportTTF";
// Passed to CreateFont as a positive height, which means the height of the whole character cell,
// not of the letter alone.
constexpr int ALTEZZA_ESEMPIO = 22;
// Pixels, not dialog units: taken off the window height once the makers' group is hidden.
constexpr int RIDUZIONE_FINESTRA = 80;

ModelloDialogo ModelloImportaTTF()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_IMPORTA_TTF, "Importa TTF", 370, 327, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Button", "File dei Caratteri", IDC_STATIC, 7, 4, 170, 150, BS_GROUPBOX);
    // Only a placeholder: OnInitDialog takes its rectangle, destroys it and creates m_ListaFont in
    // its place under the same id. The progress bar further down is treated likewise.
    m.AggiungiControllo("ListBox", "", IDC_TTF_LISTA, 12, 14, 160, 100, LBS_NOTIFY | WS_BORDER);
    AggiungiVisibile(m, "Edit", "", IDC_TTF_ESEMPIO, 12, 118, 160, 30, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Stile", IDC_STATIC, 182, 4, 180, 34, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Corsivo", IDC_TTF_CORSIVO, 188, 18, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Grassetto", IDC_TTF_GRASSETTO, 264, 18, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Da", IDC_STATIC, 188, 48, 14, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TTF_PRIMO, 204, 44, 24, 16, WS_BORDER | ES_CENTER | WS_TABSTOP);
    // The spin control has no buddy style, so it does not write into the edit field itself;
    // OnSuPrimo works out the new code from the notification.
    AggiungiVisibile(m, "msctls_updown32", "Spin1", IDC_TTF_SU_PRIMO, 228, 44, 10, 16, 0);
    AggiungiVisibile(m, "Static", "A", IDC_STATIC, 246, 48, 10, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TTF_ULTIMO, 258, 44, 24, 16, WS_BORDER | ES_CENTER | WS_TABSTOP);
    AggiungiVisibile(m, "msctls_updown32", "Spin4", IDC_TTF_SU_ULTIMO, 282, 44, 10, 16, 0);
    AggiungiVisibile(m, "Button", "Reset", IDC_TTF_RESET, 300, 44, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Tolleranza di conversione", IDC_STATIC, 188, 68, 100, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TTF_TOLLERANZA, 300, 66, 50, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Tipo", IDC_STATIC, 182, 84, 180, 44, BS_GROUPBOX);
    // These three buttons are not automatic: a click alone does not move the mark, ImpostaForma
    // does it. The spacing buttons below are automatic, so their handlers only store the choice.
    AggiungiVisibile(m, "Button", "F2D", IDC_TTF_F2D, 188, 96, 50, 10, BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "F3D", IDC_TTF_F3D, 240, 96, 50, 10, BS_RADIOBUTTON);
    AggiungiVisibile(m, "Button", "Linea centrale", IDC_TTF_LINEA, 292, 96, 68, 10, BS_RADIOBUTTON);
    AggiungiVisibile(m, "Static", "Ignora spigoli maggiori di", IDC_TTF_ETICHETTA_ANGOLO, 188, 112, 100, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TTF_ANGOLO, 290, 110, 40, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "\xB0", IDC_TTF_GRADI, 334, 112, 8, 8, 0);
    AggiungiVisibile(m, "Button", "Spaziatura", IDC_STATIC, 182, 132, 180, 24, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Fissa", IDC_TTF_FISSA, 188, 142, 50, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Proporzionale", IDC_TTF_PROPORZIONALE, 240, 142, 60, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Automatica", IDC_TTF_AUTOMATICA, 304, 142, 55, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Static", "", IDC_TTF_ANTEPRIMA, 7, 160, 355, 60, SS_BLACKFRAME);
    m.AggiungiControllo("msctls_progress32", "Progress1", IDC_TTF_AVANZAMENTO, 7, 224, 355, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TTF_FILE, 7, 238, 330, 14, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY);
    AggiungiVisibile(m, "Button", "...", IDC_TTF_SCEGLI, 342, 238, 20, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Importa", IDOK, 7, 258, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Esci", IDCANCEL, 302, 258, 60, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Import dei caratteri speciali dei produttori", IDC_TTF_PRODUTTORI, 7, 280, 355, 40,
                     BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "BIONDAN", IDC_TTF_BIONDAN, 14, 296, 60, 14, BS_PUSHBUTTON | WS_DISABLED);
    AggiungiVisibile(m, "Button", "PILLA", IDC_TTF_PILLA, 80, 296, 60, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "VEZZANI", IDC_TTF_VEZZANI, 146, 296, 60, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "CAGGIATI", IDC_TTF_CAGGIATI, 212, 296, 60, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

int LeggiInteroTTF(const char* chiave, int predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt(SEZIONE_TTF, chiave, predefinito)) : predefinito;
}
CString LeggiTestoTTF(const char* chiave, const char* predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? p->GetProfileString(SEZIONE_TTF, chiave, predefinito) : CString(predefinito);
}
void ScriviInteroTTF(const char* chiave, int v)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileInt(SEZIONE_TTF, chiave, v);
}
void ScriviTestoTTF(const char* chiave, const CString& v)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString(SEZIONE_TTF, chiave, v);
}

// A stored number ("." as separator) as shown, and back.
CString ConSeparatore(CString t)
{
    // Numbers are stored with a point whatever the regional settings: "0.05" is shown as "0,05"
    // where the comma is the separator, and ConPunto turns it back before storing.
    t.Replace('.', SeparatoreDecimale());
    return t;
}
CString ConPunto(CString t)
{
    t.Replace(SeparatoreDecimale(), '.');
    return t;
}

// Works on one-byte characters, so codes above 255 cannot be represented; the dialog keeps its own
// range within 1 to 255.
CString TestoCodice(int codice) { return CString(static_cast<char>(codice)); }
} // namespace

BEGIN_MESSAGE_MAP(CDialogoImportaTTF, CDialogoBase)
    ON_LBN_SELCHANGE(IDC_TTF_LISTA, OnSelezioneFont)
    ON_LBN_DBLCLK(IDC_TTF_LISTA, OnDoppioClicFont)
    ON_EN_CHANGE(IDC_TTF_ESEMPIO, OnCambioEsempio)
    ON_BN_CLICKED(IDC_TTF_CORSIVO, OnCorsivo)
    ON_BN_CLICKED(IDC_TTF_GRASSETTO, OnGrassetto)
    ON_EN_CHANGE(IDC_TTF_PRIMO, OnCambioPrimo)
    ON_EN_CHANGE(IDC_TTF_ULTIMO, OnCambioUltimo)
    ON_NOTIFY(UDN_DELTAPOS, IDC_TTF_SU_PRIMO, OnSuPrimo)
    ON_NOTIFY(UDN_DELTAPOS, IDC_TTF_SU_ULTIMO, OnSuUltimo)
    ON_BN_CLICKED(IDC_TTF_F2D, OnF2D)
    ON_BN_CLICKED(IDC_TTF_F3D, OnF3D)
    ON_BN_CLICKED(IDC_TTF_LINEA, OnLineaCentrale)
    ON_BN_CLICKED(IDC_TTF_FISSA, OnFissa)
    ON_BN_CLICKED(IDC_TTF_PROPORZIONALE, OnProporzionale)
    ON_BN_CLICKED(IDC_TTF_AUTOMATICA, OnAutomatica)
    ON_BN_CLICKED(IDC_TTF_RESET, OnReset)
    ON_BN_CLICKED(IDC_TTF_SCEGLI, OnScegli)
    ON_COMMAND(62725, OnRiempi)
    ON_BN_CLICKED(IDC_TTF_PILLA, OnPilla)
    ON_BN_CLICKED(IDC_TTF_VEZZANI, OnVezzani)
    ON_BN_CLICKED(IDC_TTF_CAGGIATI, OnCaggiati)
END_MESSAGE_MAP()

CDialogoImportaTTF::CDialogoImportaTTF(CWnd* pParent) : CDialogoBase(IDD_IMPORTA_TTF, pParent)
{
    InitModalIndirect(ModelloImportaTTF(), pParent);
}

CDialogoImportaTTF::~CDialogoImportaTTF() = default;

void CDialogoImportaTTF::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TTF_PRIMO, m_strPrimo);
    // This limits the length only and lets an empty field pass; CambioCarattere covers that case
    // by disabling the import button.
    DDV_MaxChars(pDX, m_strPrimo, 1);
    DDX_Text(pDX, IDC_TTF_ULTIMO, m_strUltimo);
    DDV_MaxChars(pDX, m_strUltimo, 1);
}

BOOL CDialogoImportaTTF::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The makers' group stays below the visible area.
    for (int id : {IDC_TTF_PRODUTTORI, IDC_TTF_BIONDAN, IDC_TTF_PILLA, IDC_TTF_VEZZANI})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    CRect finestra;
    GetWindowRect(&finestra);
    // SWP_NOMOVE makes the zero position irrelevant, so only the height changes, and it is kept
    // from going negative.
    SetWindowPos(nullptr, 0, 0, finestra.Width(), std::max(0, finestra.Height() - RIDUZIONE_FINESTRA),
                 SWP_NOMOVE | SWP_NOZORDER);

    m_b2D = LeggiInteroTTF("Font2D", 1) != 0;
    lineaCentrale = LeggiInteroTTF("FontLineaCentrale", 0) != 0;
    SetDlgItemText(IDC_TTF_ANGOLO, ConSeparatore(LeggiTestoTTF("AngoloMinimo", "165")));
    m_nPrimo = std::clamp(LeggiInteroTTF("PrimoCar", 33), 1, 255);
    // The lower bound is the first code just read, so the range cannot start out reversed: stored
    // values of 100 and 50 give 100 to 100.
    m_nUltimo = std::clamp(LeggiInteroTTF("UltimoCar", 122), m_nPrimo, 255);
    m_strPrimo = TestoCodice(m_nPrimo);
    m_strUltimo = TestoCodice(m_nUltimo);
    SetDlgItemText(IDC_TTF_TOLLERANZA, ConSeparatore(LeggiTestoTTF("TollConv", "0.05")));
    const int ultimo = std::max(0, LeggiInteroTTF("Ultimo", 0));
    const int spaziatura = LeggiInteroTTF("Spaziatura", 1);
    // Only 0 and 2 are recognised; any other stored number falls back to proportional spacing.
    m_nSpaziatura = spaziatura == 0 ? SPAZIATURA_FISSA : spaziatura == 2 ? SPAZIATURA_AUTOMATICA : SPAZIATURA_PROPORZIONALE;
    CheckRadioButton(IDC_TTF_FISSA, IDC_TTF_AUTOMATICA,
                     m_nSpaziatura == SPAZIATURA_FISSA ? IDC_TTF_FISSA
                     : m_nSpaziatura == SPAZIATURA_AUTOMATICA ? IDC_TTF_AUTOMATICA
                                                               : IDC_TTF_PROPORZIONALE);

    m_strCartellaFont = LeggiPercorsoFont();
    m_strEstensione = m_b2D ? ".f2d" : ".f3d";
    CRect r;
    if (CWnd* segnaposto = GetDlgItem(IDC_TTF_LISTA)) {
        segnaposto->GetWindowRect(&r);
        ScreenToClient(&r);
        // The placeholder has to go before the list is created, otherwise two children would share
        // the id and GetDlgItem could return the wrong one.
        segnaposto->DestroyWindow();
    }
    // Extension and folder are given to the list before it is created.
    m_ListaFont.ImpostaEstensione(m_strEstensione);
    m_ListaFont.ImpostaCartellaFont(m_strCartellaFont);
    m_ListaFont.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED |
                           LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                       r, this, IDC_TTF_LISTA);
    // The stored row may no longer exist when fonts have been removed since, so the first row
    // takes its place.
    m_ListaFont.SetCurSel(ultimo < m_ListaFont.GetCount() ? ultimo : 0);
    // The styles are read after the selection is set, and both availability flags must be current
    // before the sample and the proposed name are built from them.
    m_ListaFont.LeggiStiliFont();
    m_bGrassettoPossibile = m_ListaFont.Stili().grassetto;
    m_bCorsivoPossibile = m_ListaFont.Stili().corsivo;
    if (CWnd* w = GetDlgItem(IDC_TTF_GRASSETTO)) w->EnableWindow(m_bGrassettoPossibile);
    if (CWnd* w = GetDlgItem(IDC_TTF_CORSIVO)) w->EnableWindow(m_bCorsivoPossibile);
    // The wanted style is kept apart from its availability: a face without bold ignores the tick
    // but does not clear it, so it works again with the next face that has one.
    m_bGrassetto = LeggiInteroTTF("Grassetto", 0) == 1;
    m_bCorsivo = LeggiInteroTTF("Corsivo", 0) == 1;
    AggiornaEsempio();
    AggiornaNomeProposto();
    // Flat wins over centre line if the profile holds both flags.
    CheckRadioButton(IDC_TTF_F2D, IDC_TTF_LINEA, m_b2D ? IDC_TTF_F2D : lineaCentrale ? IDC_TTF_LINEA : IDC_TTF_F3D);
    for (int id : {IDC_TTF_ETICHETTA_ANGOLO, IDC_TTF_ANGOLO, IDC_TTF_GRADI})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!m_b2D);

    CRect rp;
    if (CWnd* segnaposto = GetDlgItem(IDC_TTF_AVANZAMENTO)) {
        segnaposto->GetWindowRect(&rp);
        ScreenToClient(&rp);
        segnaposto->DestroyWindow();
    }
    if (!m_Avanzamento.Create(WS_CHILD | WS_VISIBLE, rp, this, IDC_TTF_AVANZAMENTO)) return TRUE;
    m_Avanzamento.SetPos(0);
    m_Avanzamento.ShowWindow(SW_HIDE);
    TraduciDialogo(this);
    UpdateData(FALSE);
    if (CWnd* anteprima = GetDlgItem(IDC_TTF_ANTEPRIMA)) {
        anteprima->GetClientRect(&m_rAnteprima);
        CClientDC dc(anteprima);
        // The bitmap is made to match the control's context, not the new memory context, which
        // starts with a monochrome bitmap and would give a black-and-white preview. A control of
        // zero size still gets a bitmap of one pixel.
        if (m_dcAnteprima.CreateCompatibleDC(&dc) &&
            m_bmpAnteprima.CreateCompatibleBitmap(&dc, std::max(1, m_rAnteprima.Width()), std::max(1, m_rAnteprima.Height()))) {
            m_dcAnteprima.SelectObject(&m_bmpAnteprima);
            m_bAnteprimaPronta = true;
        }
    }
    return TRUE;
}

void CDialogoImportaTTF::AggiornaNomeProposto()
{
    CString cartella = m_strCartellaFont;
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    // For example, folder "C:/Font" and face "Arial" with bold ticked and available give
    // "C:/Font/Arial Bold.f2d".
    m_strNomeProposto = cartella + m_strFaccia;
    if (m_bGrassetto && m_bGrassettoPossibile) m_strNomeProposto += " Bold";
    if (m_bCorsivo && m_bCorsivoPossibile) m_strNomeProposto += " Italic";
    m_strNomeProposto += m_b2D ? ".f2d" : ".f3d";
    // The proposal replaces the target file, so a name picked through OnScegli is lost as soon as
    // the face, a style or the shape changes.
    m_strFile = m_strNomeProposto;
    SetDlgItemText(IDC_TTF_FILE, m_strFile);
}

void CDialogoImportaTTF::AggiornaEsempio()
{
    const int sel = m_ListaFont.GetCurSel();
    // With no row selected the last face name is kept, and sample and proposal stay usable while
    // the list is being refilled.
    if (sel >= 0) m_ListaFont.GetText(sel, m_strFaccia);
    CheckDlgButton(IDC_TTF_CORSIVO, m_bCorsivo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TTF_GRASSETTO, m_bGrassetto ? BST_CHECKED : BST_UNCHECKED);
    // The font object holds one handle at a time, so the old one is released first. The controls
    // still refer to it until the loop below gives them the new one.
    m_FontEsempio.DeleteObject();
    m_FontEsempio.CreateFont(ALTEZZA_ESEMPIO, 0, 0, 0, m_bGrassettoPossibile && m_bGrassetto ? 700 : 400,
                             m_bCorsivoPossibile && m_bCorsivo ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, m_strFaccia);
    for (int id : {IDC_TTF_ESEMPIO, IDC_TTF_ANTEPRIMA, IDC_TTF_PRIMO, IDC_TTF_ULTIMO})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(&m_FontEsempio);
    if (m_bEsempioSegueFaccia) {
        // SetDlgItemText sends the change notification before it returns. Without this flag
        // OnCambioEsempio would take the program's own text for typing and stop the sample from
        // following the face.
        m_bScriveEsempio = true;
        SetDlgItemText(IDC_TTF_ESEMPIO, m_strFaccia);
        m_bScriveEsempio = false;
    }
    SetDlgItemText(IDC_TTF_ANTEPRIMA, "");
}

void CDialogoImportaTTF::OnSelezioneFont()
{
    // Styles first, then sample and name, which depend on them. ImpostaForma also comes through
    // here after refilling the list.
    m_ListaFont.LeggiStiliFont();
    m_bGrassettoPossibile = m_ListaFont.Stili().grassetto;
    m_bCorsivoPossibile = m_ListaFont.Stili().corsivo;
    if (CWnd* w = GetDlgItem(IDC_TTF_GRASSETTO)) w->EnableWindow(m_bGrassettoPossibile);
    if (CWnd* w = GetDlgItem(IDC_TTF_CORSIVO)) w->EnableWindow(m_bCorsivoPossibile);
    AggiornaEsempio();
    AggiornaNomeProposto();
}

void CDialogoImportaTTF::OnDoppioClicFont()
{
    // Brings the face name back into the sample after the user has typed a text there.
    m_bEsempioSegueFaccia = true;
    AggiornaEsempio();
}

void CDialogoImportaTTF::OnCambioEsempio()
{
    if (m_bScriveEsempio) return;
    CString t;
    GetDlgItemText(IDC_TTF_ESEMPIO, t);
    // Typing a text detaches the sample from the face; emptying the field attaches it again, and
    // the name appears at the next AggiornaEsempio.
    m_bEsempioSegueFaccia = t.IsEmpty();
}

void CDialogoImportaTTF::OnCorsivo()
{
    m_bCorsivo = IsDlgButtonChecked(IDC_TTF_CORSIVO) == BST_CHECKED;
    SetWindowText("");
    AggiornaEsempio();
    AggiornaNomeProposto();
}

void CDialogoImportaTTF::OnGrassetto()
{
    m_bGrassetto = IsDlgButtonChecked(IDC_TTF_GRASSETTO) == BST_CHECKED;
    SetWindowText("");
    AggiornaEsempio();
    AggiornaNomeProposto();
}

void CDialogoImportaTTF::CambioCarattere(int id, bool primo)
{
    CString t;
    GetDlgItemText(id, t);
    CWnd* ok = GetDlgItem(IDOK);
    // While the field is empty or holds more than one character the import is blocked and the last
    // valid code is kept.
    if (t.GetLength() != 1) {
        if (ok) ok->EnableWindow(FALSE);
        return;
    }
    if (ok) ok->EnableWindow(TRUE);
    // The cast keeps characters above 127 positive: byte 0xE0 becomes 224, not -32.
    int codice = static_cast<unsigned char>(t[0]);
    if (codice == 0) codice = 1;
    if (primo) {
        m_nPrimo = codice;
        m_strPrimo = TestoCodice(codice);
        if (m_nUltimo < m_nPrimo) {
            // The other end is moved along so that the range never reverses: with 'A' as last
            // character, entering 'z' as first makes both 'z'. The members must be set before the
            // field is written, because that write calls this method again for the other end; it
            // then finds equal codes and stops.
            m_nUltimo = m_nPrimo;
            m_strUltimo = m_strPrimo;
            SetDlgItemText(IDC_TTF_ULTIMO, m_strUltimo);
        }
    } else {
        m_nUltimo = codice;
        m_strUltimo = TestoCodice(codice);
        if (m_nPrimo > m_nUltimo) {
            m_nPrimo = m_nUltimo;
            m_strPrimo = m_strUltimo;
            SetDlgItemText(IDC_TTF_PRIMO, m_strPrimo);
        }
    }
}

void CDialogoImportaTTF::OnCambioPrimo() { CambioCarattere(IDC_TTF_PRIMO, true); }
void CDialogoImportaTTF::OnCambioUltimo() { CambioCarattere(IDC_TTF_ULTIMO, false); }

void CDialogoImportaTTF::OnSuPrimo(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The sign is turned round: a delta of -1 raises the code by one, so 'A' (65) becomes 'B'
    // (66).
    const int d = -reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    const int n = m_nPrimo + d;
    // The first code stops at 1 and at the last code, so the spin control cannot push the other
    // end along, as typing does.
    m_nPrimo = n < 1 ? 1 : n > m_nUltimo ? m_nUltimo : n;
    m_strPrimo = TestoCodice(m_nPrimo);
    SetDlgItemText(IDC_TTF_PRIMO, m_strPrimo);
    *pResult = 0;
}

void CDialogoImportaTTF::OnSuUltimo(NMHDR* pNMHDR, LRESULT* pResult)
{
    const int d = -reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    const int n = m_nUltimo + d;
    // Held between the first code and 255, the highest one-byte code.
    m_nUltimo = n < m_nPrimo ? m_nPrimo : n > 255 ? 255 : n;
    m_strUltimo = TestoCodice(m_nUltimo);
    SetDlgItemText(IDC_TTF_ULTIMO, m_strUltimo);
    *pResult = 0;
}

void CDialogoImportaTTF::ImpostaForma(bool piatto, bool linea, int radio)
{
    // The shape flags are set before the list is refilled, because OnSelezioneFont at the end
    // derives the proposed name from m_b2D.
    m_b2D = piatto;
    lineaCentrale = linea;
    CheckRadioButton(IDC_TTF_F2D, IDC_TTF_LINEA, radio);
    for (int id : {IDC_TTF_ETICHETTA_ANGOLO, IDC_TTF_ANGOLO, IDC_TTF_GRADI})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!piatto);
    m_strEstensione = piatto ? ".f2d" : ".f3d";
    // The list needs the new extension before Riempi. The refill may change the selection, hence
    // the complete update of styles, sample and name afterwards.
    m_ListaFont.ImpostaEstensione(m_strEstensione);
    m_ListaFont.Riempi();
    OnSelezioneFont();
}

void CDialogoImportaTTF::OnF2D() { ImpostaForma(true, false, IDC_TTF_F2D); }
void CDialogoImportaTTF::OnF3D() { ImpostaForma(false, false, IDC_TTF_F3D); }
// Centre line counts as not flat: it uses the .f3d extension and leaves the corner angle field
// enabled.
void CDialogoImportaTTF::OnLineaCentrale() { ImpostaForma(false, true, IDC_TTF_LINEA); }
void CDialogoImportaTTF::OnFissa() { m_nSpaziatura = SPAZIATURA_FISSA; }
void CDialogoImportaTTF::OnProporzionale() { m_nSpaziatura = SPAZIATURA_PROPORZIONALE; }
void CDialogoImportaTTF::OnAutomatica() { m_nSpaziatura = SPAZIATURA_AUTOMATICA; }

void CDialogoImportaTTF::OnReset()
{
    // The same range OnInitDialog uses when nothing is stored. All four members are set before
    // UpdateData, because writing the fields triggers CambioCarattere, which compares both ends.
    m_nPrimo = 33;
    m_nUltimo = 122;
    m_strPrimo = "!";
    m_strUltimo = "z";
    UpdateData(FALSE);
}

void CDialogoImportaTTF::OnRiempi() { m_ListaFont.Riempi(); }

void CDialogoImportaTTF::OnScegli()
{
    GetDlgItemText(IDC_TTF_FILE, m_strFile);
    CString filtro = TraduciTesto("File Font");
    filtro += m_b2D ? " (*.F2D)|*.f2d||" : " (*.F3D)|*.f3d||";
    // An open dialog even though the file is a target: it asks nothing about overwriting, and OnOK
    // puts that question itself.
    CDialogoFile dialogo(TRUE, m_b2D ? ".f2d" : ".f3d", m_strFile, OFN_HIDEREADONLY, filtro, this);
    if (dialogo.DoModal() != IDOK) return;
    const CString scelto = dialogo.GetPathName();
    if (scelto != m_strFile) {
        m_strFile = scelto;
        SetDlgItemText(IDC_TTF_FILE, m_strFile);
    }
}

void CDialogoImportaTTF::OnOK()
{
    // Stops when a character field fails its check, before anything is stored.
    if (!UpdateData(TRUE)) return;
    CString angolo, testoTolleranza;
    GetDlgItemText(IDC_TTF_ANGOLO, angolo);
    ScriviTestoTTF("AngoloMinimo", ConPunto(angolo));
    const double p = lineaCentrale ? 0.001 : 0.0;
    GetDlgItemText(IDC_TTF_TOLLERANZA, testoTolleranza);
    const double tolleranza = TestoInNumero(testoTolleranza);
    // The settings are stored before the tolerance is checked and before the conversion, so they
    // survive a refused value or a failed import.
    ScriviTestoTTF("TollConv", ConPunto(testoTolleranza));
    ScriviInteroTTF("Font2D", m_b2D ? 1 : 0);
    ScriviInteroTTF("FontLineaCentrale", lineaCentrale ? 1 : 0);
    ScriviInteroTTF("PrimoCar", m_nPrimo);
    ScriviInteroTTF("UltimoCar", m_nUltimo);
    ScriviInteroTTF("Ultimo", m_ListaFont.GetCurSel());
    ScriviInteroTTF("Corsivo", m_bCorsivo ? 1 : 0);
    ScriviInteroTTF("Grassetto", m_bGrassetto ? 1 : 0);
    ScriviInteroTTF("Spaziatura", m_nSpaziatura);
    // Accepts values above 0 and up to 1 inclusive: 1 passes, 0 and 1.01 do not. Written as a
    // negation, the first test also refuses a value that is not a number.
    if (!(tolleranza > 0) || tolleranza > 1) {
        SetDlgItemText(IDC_TTF_TOLLERANZA, FormattaNumeroDecimali(tolleranza, -1, true, false));
        AfxMessageBox(TraduciTesto("Valore di tolleranza errato."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    GetDlgItemText(IDC_TTF_FILE, m_strFile);
    // The question appears only when the target exists; any answer but yes returns to the dialog
    // with the settings already stored.
    if (GetFileAttributes(m_strFile) != INVALID_FILE_ATTRIBUTES &&
        AfxMessageBox(TraduciTesto("Il file esiste gi{a}, lo sovrascrivo?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ElaboraMessaggiSenzaBackup();
    // Styles count only when the face has them, as in the proposed name. Success closes the
    // dialog; after a failure it stays open for another try.
    if (Converti(m_strFaccia, m_strFile, m_nSpaziatura, 0.0, m_nPrimo, m_nUltimo, tolleranza, p,
                 m_bGrassettoPossibile && m_bGrassetto, m_bCorsivoPossibile && m_bCorsivo, m_b2D)) {
        EndDialog(IDOK);
    } else if (motivoFallimento == 2 || motivoFallimento == 3) {
        // A face without quadratic outlines (or none at all) gives no font: said, not left silent.
        CString t;
        t.Format(TraduciTesto("Impossibile importare %s"), static_cast<const char*>(m_strFaccia));
        AfxMessageBox(t, MB_OK | MB_ICONSTOP);
    }
}

void CDialogoImportaTTF::Avanzamento(int azione, int a, int b)
{
    // Calls made before the bar exists, or when it could not be created, are ignored.
    if (!m_Avanzamento.GetSafeHwnd()) return;
    // The first argument selects the step: 0 sets the range a to b, 1 moves the bar to a, 2 shows
    // bar and preview, anything else hides the bar. OnPilla brackets its conversion with 2 and 3.
    switch (azione) {
    case 0: m_Avanzamento.SetRange32(a, b); break;
    case 1: m_Avanzamento.SetPos(a); break;
    case 2:
        m_Avanzamento.ShowWindow(SW_SHOW);
        if (CWnd* w = GetDlgItem(IDC_TTF_ANTEPRIMA)) w->ShowWindow(SW_SHOW);
        break;
    default:
        m_Avanzamento.ShowWindow(SW_HIDE);
        break;
    }
}

void CDialogoImportaTTF::MostraCarattere(int codice)
{
    SetDlgItemText(IDC_TTF_ANTEPRIMA, TestoCodice(codice));
}

void CDialogoImportaTTF::ElaboraMessaggi() { ElaboraMessaggiSenzaBackup(); }

void CDialogoImportaTTF::Anteprima(const CArrayEnti& enti)
{
    // Nothing is drawn into a preview that could not be made.
    CWnd* controllo = GetDlgItem(IDC_TTF_ANTEPRIMA);
    if (!m_bAnteprimaPronta || !controllo) return;
    // The picture is built off screen on a fresh background, so nothing of the previous glyph
    // remains.
    DisegnaSfondo(&m_dcAnteprima, m_rAnteprima, FALSE);
    CQuadrotto q;
    bool vuoto = true;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        const CQuadrotto r = enti[i]->Estensione();
        // The first entity sets the box, so the box's starting values do not enter the union.
        if (vuoto) q = r, vuoto = false;
        q.xmin = std::min(q.xmin, r.xmin), q.ymin = std::min(q.ymin, r.ymin);
        q.xmax = std::max(q.xmax, r.xmax), q.ymax = std::max(q.ymax, r.ymax);
    }
    // An empty list has no extent to scale to, so only the background is shown.
    if (!vuoto) {
        CScala scala;
        scala.ImpostaEstensione(q);
        scala.ImpostaFinestra(m_rAnteprima, TRUE);
        scala.CalcolaMarcatore(m_rAnteprima);
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) enti[i]->DisegnaConColore(&m_dcAnteprima, scala, ColorePrincipale());
    }
    CClientDC dc(controllo);
    // Copies the finished picture in one go. It goes straight onto the control's surface and is
    // not redrawn from here when the control repaints itself.
    dc.BitBlt(0, 0, m_rAnteprima.Width(), m_rAnteprima.Height(), &m_dcAnteprima, 0, 0, SRCCOPY);
}

CString CDialogoImportaTTF::NomePilla(const char* bersaglio, int passo)
{
    CString base = bersaglio ? bersaglio : "";
    const int punto = base.ReverseFind('.');
    // Only a dot after the last separator starts an extension. "C:/font.v2/Arial.f3d" with step 30
    // gives "C:/font.v2/Arial (30).f3d", while in "C:/font.v2/Arial" the dot belongs to the folder
    // and the whole path is kept.
    if (punto > 0 && punto > std::max(base.ReverseFind('/'), base.ReverseFind('\\'))) base = base.Left(punto);
    CString nome;
    nome.Format("%s (%i).f3d", static_cast<const char*>(base), passo);
    return nome;
}

bool CDialogoImportaTTF::ConvertiPilla(const DescrizioneForature& descrizione, int fontScelto, int passo,
                                       double tolleranza, const char* faccia, const char* bersaglio)
{
    const CString lavoro = NomeFileTemporaneo("TTF", nullptr);
    // Clears the temporary name so that the conversion does not add to an existing file.
    DeleteFile(lavoro);
    CDC dc;
    CFont font;
    // The face is created with a negative height, which asks for a letter height of 96 units
    // rather than a cell height.
    if (!dc.CreateCompatibleDC(nullptr) ||
        !font.CreateFont(-96, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, faccia))
        return false;
    CFont* vecchio = dc.SelectObject(&font);
    const double h = ConvertiCarattere(lavoro, 'I', 'I', &dc, tolleranza, 0.0, 1.0, false, true, false, passo);
    bool completo = h > 0;
    double r = 0.0;
    for (const CCarattereForato& c : descrizione.caratteri) {
        if (!completo) break;
        if (c.font != fontScelto) continue;
        // The first character of the chosen font fixes the scale for all the others; 0 means not
        // yet set. With a reference height of 20 and a described height of 30 the scale is 1.5.
        if (r == 0.0) r = c.altezza / h;
        // A negative result gives up the whole font, so no partial file is delivered.
        if (ConvertiCarattere(lavoro, c.codice, c.codice, &dc, tolleranza, 0.0, r, true, true, false, passo) < 0) {
            completo = false;
            break;
        }
        // The space and the codes below it stay as converted, without stretching or holes.
        if (c.codice <= ' ') continue;
        // Opened anew for each character, after ConvertiCarattere has written to the same file,
        // and destroyed at the end of the turn before the next conversion writes again.
        CFileFont f(lavoro, static_cast<double>(passo));
        CArrayEnti l1, l2, corde;
        double a = 0;
        f.LeggiCarattere(c.codice, &a, &l1, &l2, nullptr);
        for (INT_PTR i = 0; i < l1.GetSize(); ++i) {
            CEnte* e = l1[i];
            // The stretch below may differ between the two axes, and an arc or circle would then
            // no longer be one. Both are split into short segments first, the original is deleted,
            // and other entities move over unchanged.
            if (e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO) {
                e->DividiInSegmentiPasso(corde, 0.1);
                delete e;
            } else {
                corde.Add(e);
            }
        }
        // Empties the list without deleting: its entities have either been deleted already or now
        // belong to corde.
        l1.RemoveAll();
        double larghezza = 0, altezza = 0;
        for (INT_PTR i = 0; i < corde.GetSize(); ++i) {
            // Only the maxima are taken, starting from zero, so the box is measured from the
            // origin and an empty margin on the left is stretched with the glyph.
            larghezza = std::max(larghezza, corde[i]->Estensione().xmax);
            altezza = std::max(altezza, corde[i]->Estensione().ymax);
        }
        // An empty glyph or one without height cannot be stretched to its box: left out.
        if (larghezza <= 0 || altezza <= 0) {
            f.EliminaCarattere(c.codice);
        } else {
            Trasformazione t;
            InizializzaTrasformazione(&t);
            // Each axis gets its own factor: a glyph of 10 by 24 in a box of 20 by 30 is scaled by
            // 2 across and 1.25 upwards.
            ImpostaScalaTrasformazione(&t, c.larghezza / larghezza, c.altezza / altezza);
            for (INT_PTR i = 0; i < corde.GetSize(); ++i) corde[i]->Trasforma(t);
            // Up to three holes per character; a y of exactly 0 marks an unused slot. They are
            // added after the stretch because their coordinates already refer to the final box.
            for (int k = 0; k < 3; ++k)
                if (c.foroY[k] != 0.0) corde.Add(new CPunto(c.foroX[k], c.foroY[k], 0.0));
            // The advance is the box width plus the described spacing. The entities still belong
            // to this method after writing and are deleted just below.
            f.ScriviCarattere(c.codice, c.larghezza + c.spazio, &corde, &l2, c.tabella.data(), 0.0);
        }
        EliminaTuttiEnti(corde);
        EliminaTuttiEnti(l2);
    }
    bool scritto = false;
    if (completo) {
        const CString risultato = NomePilla(bersaglio, passo);
        const CString accanto = risultato + ".nuovo~";
        // The copy bridges a temporary folder on another drive; the rename then happens beside the
        // target. An existing font is therefore replaced only by a complete file, and a failed
        // copy leaves it alone.
        scritto = CopyFile(lavoro, accanto, FALSE) && MoveFileEx(accanto, risultato, MOVEFILE_REPLACE_EXISTING);
        if (!scritto) DeleteFile(accanto);
    }
    DeleteFile(lavoro);
    // The font has to be out of the context before it is destroyed on return.
    dc.SelectObject(vecchio);
    return scritto;
}

void CDialogoImportaTTF::OnPilla()
{
    CDialogoFile descrizione(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "File forature PILLA (*.*)|*.*||", this);
    if (descrizione.DoModal() != IDOK) return;
    CString avvicinamenti;
    CDialogoFile avv(TRUE, "avv", nullptr, OFN_HIDEREADONLY, "File avvicinamenti PILLA (*.avv)|*.avv||", this);
    // Cancelling this second choice does not stop the import: the path stays empty and
    // LeggiCaratteri goes on without approaches.
    if (avv.DoModal() == IDOK) avvicinamenti = avv.GetPathName();
    CDialogoCaratteriForati lista(this);
    // An unreadable description returns 2, which is not IDOK, so it ends here just as a cancelled
    // list does.
    if (lista.LeggiCaratteri(descrizione.GetPathName(), avvicinamenti) != IDOK || lista.m_nFont < 0) return;
    int passo = 0;
    CDescrizioneValore valore(this);
    if (!valore.ChiediInteroConId(128, 0, &passo, 61549)) return;
    UpdateData(TRUE);
    CString testo;
    GetDlgItemText(IDC_TTF_TOLLERANZA, testo);
    const double tolleranza = TestoInNumero(testo);
    if (!(tolleranza > 0) || tolleranza > 1) {
        SetDlgItemText(IDC_TTF_TOLLERANZA, FormattaNumeroDecimali(tolleranza, -1, true, false));
        AfxMessageBox(TraduciTesto("Valore di tolleranza errato."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    GetDlgItemText(IDC_TTF_FILE, m_strFile);
    // The question names the file that will be written.
    const CString risultato = NomePilla(m_strFile, passo);
    if (GetFileAttributes(risultato) != INVALID_FILE_ATTRIBUTES &&
        AfxMessageBox(TraduciTesto("Il file esiste gi{a}, lo sovrascrivo?") + "\n" + risultato, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Avanzamento(2, 0, 0);
    ConvertiPilla(lista.m_Descrizione, lista.m_nFont, passo, tolleranza, m_strFaccia, m_strFile);
    Avanzamento(3, 0, 0);
}

namespace {
// One family of a maker's catalogue with the sizes to build. ImportaVezzani reads nome as the
// plain face name and caratteri as the supplied set; ImportaCaggiati packs a file prefix into nome
// and leaves caratteri null.
struct FamigliaProduttore
{
    const char* nome;
    std::vector<int> dimensioni;
    const char* caratteri;
};
const char* const CARATTERI_VEZZANI = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+*.-,'";

CString CartellaConBarra(CString c)
{
    if (!c.IsEmpty() && c.Right(1) != "/" && c.Right(1) != "\\") c += "/";
    return c;
}
} // namespace

void CDialogoImportaTTF::OnVezzani() { ImportaVezzani(); }
void CDialogoImportaTTF::OnCaggiati() { ImportaCaggiati(); }

bool CDialogoImportaTTF::ImportaVezzani()
{
    const FamigliaProduttore famiglie[] = {{"Futuro", {25, 30, 40, 50}, CARATTERI_VEZZANI},
                                          {"Romano", {20, 25, 30, 40, 50}, CARATTERI_VEZZANI},
                                          {"International", {25, 30, 40, 50}, CARATTERI_VEZZANI},
                                          {"Delta", {25, 30, 40, 50}, CARATTERI_VEZZANI},
                                          {"Concord", {30}, " 0123456789+*.-,'"}};
    const std::vector<CString> installate = CComboFont::FamiglieTrueType();
    auto installata = [&](const CString& f) { return std::find(installate.begin(), installate.end(), f) != installate.end(); };
    const CString cartella = CartellaConBarra(LeggiPercorsoFont());
    for (const FamigliaProduttore& famiglia : famiglie)
        for (int dimensione : famiglia.dimensioni) {
            CString piana, piena;
            piana.Format("%s %i", famiglia.nome, dimensione);
            piena.Format("%s %i Pieno", famiglia.nome, dimensione);
            // The height passed on is the size plus 2, except for Concord: Futuro 30 is converted
            // at 32, Concord 30 at 30.
            const double H = std::strcmp(famiglia.nome, "Concord") == 0 ? dimensione : dimensione + 2;
            const double f = std::strcmp(famiglia.nome, "Romano") == 0 && dimensione == 40 ? 2.0 : 0.0;
            const CString filePiano = NomeFileTemporaneo(piana + ".f2d", nullptr);
            const CString filePieno = NomeFileTemporaneo(piena + ".f2d", nullptr);
            // A face that is not installed would be replaced by another: refused.
            for (const CString& faccia : {piana, piena})
                if (!installata(faccia)) {
                    CString t;
                    t.Format(TraduciTesto("Impossibile importare %s"), static_cast<const char*>(faccia));
                    AfxMessageBox(t, MB_OK | MB_ICONSTOP);
                    // Ends the whole import; fonts of earlier families and sizes that were already
                    // copied remain in the folder.
                    return false;
                }
            // Codes 32 to 90 run from the space to 'Z' and cover the characters in the tables. The
            // plain face is converted with fixed spacing and its "Pieno" partner with automatic
            // spacing.
            if (!Converti(piana, filePiano, SPAZIATURA_FISSA, H, 32, 90, 0.1, 0, false, false, true) ||
                !Converti(piena, filePieno, SPAZIATURA_AUTOMATICA, H, 32, 90, 0.1, 0, false, false, true)) {
                CString t;
                t.Format(TraduciTesto("Impossibile importare %s"), static_cast<const char*>(piana));
                AfxMessageBox(t, MB_OK | MB_ICONSTOP);
                DeleteFile(filePiano);
                DeleteFile(filePieno);
                return false;
            }
            {
                // The inner block makes sure both font objects are destroyed before their files
                // are copied and deleted below.
                CFileFont fontPiano(filePiano, false), fontPieno(filePieno, false);
                double avanzamentoSpazio = 0;
                // The width of the space is needed for the blanks; null stands for the parts that
                // are not wanted.
                fontPieno.LeggiCarattere(' ', &avanzamentoSpazio, nullptr, nullptr, nullptr);
                for (int c = 33; c <= 90; ++c) {
                    if (!std::strchr(famiglia.caratteri, c)) {
                        // A character the maker does not supply is overwritten with an empty glyph
                        // as wide as a space, so the outline from the installed face does not stay
                        // in the font.
                        fontPieno.ScriviCarattere(c, avanzamentoSpazio, nullptr, nullptr, nullptr, 0.0);
                        continue;
                    }
                    CArrayEnti pieno, piano;
                    double a = 0, tabella[FONT_CODICI];
                    // The glyph is rewritten only when both faces have it and PuntiVezzani returns
                    // a positive count; otherwise it stays as converted. Advance and table go back
                    // as they were read.
                    if (fontPieno.LeggiCarattere(c, &a, &pieno, nullptr, tabella) &&
                        fontPiano.LeggiCarattere(c, nullptr, &piano, nullptr, nullptr) &&
                        PuntiVezzani(piano, dimensione, f, pieno) > 0) {
                        Anteprima(pieno);
                        fontPieno.ScriviCarattere(c, a, &pieno, nullptr, tabella, 0.0);
                    }
                    EliminaTuttiEnti(pieno);
                    EliminaTuttiEnti(piano);
                }
            }
            DeleteFile(filePiano);
            // Only the "Pieno" file is delivered, but under the plain name: "Futuro 25 Pieno"
            // becomes "Futuro 25.f2d", replacing an existing file.
            CopyFile(filePieno, cartella + piana + ".f2d", FALSE);
            DeleteFile(filePieno);
        }
    return true;
}

bool CDialogoImportaTTF::ImportaCaggiati()
{
    // The first letter of each name is the prefix of the metafiles and the rest is the font name:
    // adjacent literals join, so "C" "Corsivo" is "CCorsivo", used as nome[0] and nome + 1.
    const FamigliaProduttore famiglie[] = {{"C" "Corsivo", {25, 30}, nullptr},      {"D" "Duplo", {25, 30, 45}, nullptr},
                                          {"E" "Elite", {25, 30, 40, 50, 60}, nullptr}, {"L" "Lydian", {25, 40, 50}, nullptr},
                                          {"M" "Mundial", {25, 30, 40, 50, 60}, nullptr},
                                          {"R" "Romano", {20, 25, 30, 40, 50, 60}, nullptr}};
    ImportatoreMetafile importa = ImportatoreMetafileRegistrato();
    // Checked before the folder is asked for, since nothing can be read without an importer.
    if (!importa) {
        AfxMessageBox(TraduciTesto("Impossibile aprire il file"), MB_OK | MB_ICONSTOP);
        return false;
    }
    // The metafiles' folder is a setting, asked for when none is set.
    CString sorgente = CartellaCaggiati();
    if (sorgente.IsEmpty()) {
        CDialogoCartella scelta(TraduciTesto("Seleziona la cartella dei disegni"), nullptr, this);
        if (scelta.DoModal() != IDOK) return false;
        sorgente = scelta.GetPath();
        ImpostaCartellaCaggiati(sorgente);
    }
    sorgente = CartellaConBarra(sorgente);
    const CString cartella = CartellaConBarra(LeggiPercorsoFont());
    // Turns false when a size has no metafiles or its font cannot be put in place; the remaining
    // sizes are still processed.
    bool tutto = true;
    for (const FamigliaProduttore& famiglia : famiglie)
        for (int dimensione : famiglia.dimensioni) {
            CString modello, bersaglio;
            // The question mark stands for the character: for Corsivo 25 the pattern is
            // "C?25.wmf", so "CA25.wmf" supplies 'A', and the result is "Corsivo 25.f2d".
            modello.Format("%s%c?%i.wmf", static_cast<const char*>(sorgente), famiglia.nome[0], dimensione);
            bersaglio.Format("%s%s %i.f2d", static_cast<const char*>(cartella), famiglia.nome + 1, dimensione);
            // Assembled beside the target and renamed over it when complete.
            const CString lavoro = NomeFileTemporaneo(nullptr, "f2d");
            bool trovato = false;
            CFileFind ricerca;
            BOOL altro = ricerca.FindFile(modello);
            while (altro) {
                altro = ricerca.FindNextFile();
                // Set for any match, even one that fails to import, so the later message about
                // absent WMF files means that the pattern matched nothing.
                trovato = true;
                const CString percorso = ricerca.GetFilePath(), nome = ricerca.GetFileName();
                // Each metafile gets its own document, so drawings do not mix; its layer is made
                // current before the importer runs.
                CVantrelDoc doc(false, false, false, false, true, true);
                auto* livello = new CLivello(1, "", 0xFFFFFF, 1, 0, 0x8B);
                doc.livelli.Add(livello);
                doc.livelloCorrente = livello;
                if (!importa(doc, percorso)) {
                    AfxMessageBox(TraduciTesto("Impossibile aprire il file") + "\n" + percorso, MB_OK | MB_ICONSTOP);
                    // The search has already advanced at the top of the loop, so one unreadable
                    // metafile costs only its own character.
                    continue;
                }
                CArrayEnti glifo;
                double avanzamento = 0;
                const int segni = GlifoCaggiati(doc, dimensione, glifo, avanzamento);
                // An empty glyph, one without height or without its marks is left out.
                CQuadrotto q;
                for (INT_PTR i = 0; i < glifo.GetSize(); ++i) q.Unisci(glifo[i]->Estensione());
                // There must be one or two marks and at least one entity besides them: two marks
                // among two entities are refused, because no outline would remain.
                if ((segni != 1 && segni != 2) || glifo.GetSize() <= segni || q.Altezza() <= 0 || avanzamento <= 0) {
                    AfxMessageBox(TraduciTesto("Numero di punti anomalo!"));
                } else if (nome.GetLength() > 1) {
                    Anteprima(glifo);
                    // Reopens the same working file for each glyph, so the characters of one size
                    // gather in one font.
                    CFileFont font(lavoro, static_cast<double>(dimensione));
                    // The second letter of the file name is the code; the cast keeps accented
                    // letters above 127 positive.
                    font.ScriviCarattere(static_cast<unsigned char>(nome[1]), avanzamento, &glifo, nullptr, nullptr, 0.0);
                }
                EliminaTuttiEnti(glifo);
            }
            if (!trovato) {
                AfxMessageBox(TraduciTesto("Problemi nel filtro! Non trovo file WMF"), MB_OK | MB_ICONSTOP);
                tutto = false;
            } else if (GetFileAttributes(lavoro) != INVALID_FILE_ATTRIBUTES) {
                // As in ConvertiPilla, copied beside the target and then renamed. When no working
                // file exists, this branch is not entered and an existing font stays untouched.
                const CString accanto = bersaglio + ".nuovo~";
                if (!(CopyFile(lavoro, accanto, FALSE) && MoveFileEx(accanto, bersaglio, MOVEFILE_REPLACE_EXISTING))) {
                    DeleteFile(accanto);
                    tutto = false;
                }
            }
            // Removed whether or not the font was put in place, so each size starts without
            // leftovers.
            DeleteFile(lavoro);
        }
    return tutto;
}
