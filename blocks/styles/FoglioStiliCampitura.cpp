/*
 * Edits one hatch style in a property sheet of three pages, with a live sample to the right of
 * them. The sheet holds the single CStileCampitura, and the pages and the sample keep pointers to
 * it, so what is typed or picked goes straight into the style and the sample repaints from it. In
 * the other direction CaricaDaStile copies the style into the controls, with m_caricando raised so
 * that the notifications this causes are not taken for edits. A page reaches the sample and its
 * sibling pages through the sheet that hosts it. Page templates are composed in memory by the
 * Modello functions, before any page window exists.
 */
#include "blocks/styles/FoglioStiliCampitura.h"

#include "blocks/styles/FoglioStiliCampituraCampi.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/filedialogs/ZevOpenDialog.h"
#include "integration/Sfondo.h"

IMPLEMENT_DYNAMIC(CLibreriaCampiture, CPropertySheet)

namespace {

constexpr UINT IDS_STILI_CAMPITURE_FOGLIO = 62745;
constexpr UINT IDI_AGGIORNA_MOTIVO = 697;
// Pixels added to the sheet's window in OnInitDialog to make room for the sample, which takes 70
// of them starting 5 past the old width.
constexpr int kLarghezzaAggiunta = 100;

constexpr DWORD kCampo = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Auto radio buttons clear one another within a group. A group runs from a control with WS_GROUP
// to the next one that has it, so the order of the AggiungiVisibile calls matters.
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kLista = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The owner draws the rows, yet CBS_HASSTRINGS makes the combo keep the item texts as well.
constexpr DWORD kListaDisegnata = kLista | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

// Common frame of the three pages, 230 by 170 dialog units. DS_CONTROL lets the page work as a
// child of the sheet, with the tab key moving through its controls.
ModelloDialogo Pagina(UINT id, const char* titolo)
{
    return CreaModelloDialogo(id, titolo, 230, 170, WS_CHILD | DS_CONTROL);
}

// Places the text 2 units below the given y, so a label and a 14-high field can be passed the same
// y and still line up: y 64 puts the label at 66, 8 high. Pass an id when the text has to be
// changed later; the default suits fixed labels.
void Etichetta(ModelloDialogo& m, const char* testo, int x, int y, int cx, int id = IDC_STATIC)
{
    AggiungiVisibile(m, "Static", testo, id, x, y + 2, cx, 8, 0);
}

ModelloDialogo ModelloGenerale()
{
    ModelloDialogo m = Pagina(IDD_CAMPITURA_GENERALE, "Generale");
    AggiungiVisibile(m, "Button", "Tipo", IDC_STATIC, 7, 4, 216, 52, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Campitura (motivo ripetuto)", IDC_CAMPITURA_TIPO_MOTIVO, 14, 14, 200, 10,
                     kRadio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Tratteggio (insieme di linee)", IDC_CAMPITURA_TIPO_LINEE, 14, 27, 200, 10, kRadio);
    AggiungiVisibile(m, "Button", "Riempimento", IDC_CAMPITURA_TIPO_PIENA, 14, 40, 200, 10, kRadio);
    const struct
    {
        const char* testo;
        int id;
    } campi[] = {{"Origine (X)", IDC_CAMPITURA_ORIGINE_X},
                 {"Origine (Y)", IDC_CAMPITURA_ORIGINE_Y},
                 {"Distanza dal bordo", IDC_CAMPITURA_BORDO},
                 {"Z", IDC_CAMPITURA_Z}};
    // Rows fall at 64, 82, 100 and 118, below the group box, which ends at 56.
    int y = 64;
    for (const auto& c : campi) {
        Etichetta(m, c.testo, 14, y, 90);
        // WS_GROUP on the first field closes the radio group opened above; without it the group
        // would run on into the fields.
        AggiungiVisibile(m, "Edit", "", c.id, 110, y, 80, 14, kCampo | WS_GROUP);
        y += 18;
    }
    return m;
}

ModelloDialogo ModelloMotivo()
{
    ModelloDialogo m = Pagina(IDD_CAMPITURA_MOTIVO, "Campitura");
    Etichetta(m, "File della campitura", 7, 4, 100);
    // Read-only and without a tab stop: the path changes through the browse button, never by
    // typing.
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_FILE, 7, 16, 170, 14, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY);
    AggiungiVisibile(m, "Button", "...", IDC_CAMPITURA_SFOGLIA, 180, 16, 16, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "&Aggiorna", IDC_CAMPITURA_AGGIORNA, 199, 16, 24, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Colori", IDC_CAMPITURA_COLORI, 7, 34, 60, 10, kRadio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Tinta unita", IDC_CAMPITURA_TINTA_UNITA, 70, 34, 60, 10, kRadio);
    AggiungiVisibile(m, "Button", "Simmetria", IDC_STATIC, 7, 48, 110, 40, BS_GROUPBOX);
    Etichetta(m, "Orizzontale", 12, 58, 45);
    // WS_GROUP ends the radio group that "Colori" started, so the check boxes stay out of it.
    AggiungiVisibile(m, "Button", "X", IDC_CAMPITURA_SIMMETRIA_OX, 60, 58, 22, 10, kCheck | WS_GROUP);
    AggiungiVisibile(m, "Button", "Y", IDC_CAMPITURA_SIMMETRIA_OY, 85, 58, 22, 10, kCheck);
    Etichetta(m, "Verticale", 12, 72, 45);
    AggiungiVisibile(m, "Button", "X", IDC_CAMPITURA_SIMMETRIA_VX, 60, 72, 22, 10, kCheck);
    AggiungiVisibile(m, "Button", "Y", IDC_CAMPITURA_SIMMETRIA_VY, 85, 72, 22, 10, kCheck);
    AggiungiVisibile(m, "Button", "Intera", IDC_CAMPITURA_INTERA, 125, 52, 60, 10, kCheck);
    Etichetta(m, "Disposizione", 125, 64, 60);
    // The height of a drop-down combo in a template includes the opened list, hence 60 here and 80
    // on the line page, although the closed box is much lower.
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_DISPOSIZIONE, 125, 76, 90, 60, kLista | WS_GROUP);
    // This label and the X and Y ones have ids of their own because MostraDisposizione rewrites
    // them to suit the chosen layout.
    Etichetta(m, "Spaziatura", 7, 94, 50, IDC_CAMPITURA_ETICHETTA_SPAZIATURA);
    Etichetta(m, "X", 60, 94, 10, IDC_CAMPITURA_ETICHETTA_X);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_SPAZIATURA_X, 72, 94, 50, 14, kCampo);
    Etichetta(m, "Y", 127, 94, 10, IDC_CAMPITURA_ETICHETTA_Y);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_SPAZIATURA_Y, 139, 94, 50, 14, kCampo);
    Etichetta(m, "Scala", 7, 112, 50);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_SCALA, 72, 112, 50, 14, kCampo);
    // Shows the scale as it was understood from what is typed in the field beside it; OnCommand
    // fills it at each change.
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_SCALA_VALORE, 127, 112, 62, 14,
                     WS_BORDER | ES_AUTOHSCROLL | ES_READONLY);
    Etichetta(m, "Angolo", 7, 130, 50);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_ANGOLO, 72, 130, 50, 14, kCampo);
    return m;
}

ModelloDialogo ModelloTratteggio()
{
    ModelloDialogo m = Pagina(IDD_CAMPITURA_TRATTEGGIO, "Tratteggio");
    AggiungiVisibile(m, "Button", "Linea 1", IDC_STATIC, 7, 4, 216, 56, BS_GROUPBOX);
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_STILE1, 14, 14, 60, 80, kListaDisegnata);
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_COLORE1, 80, 14, 60, 80, kLista);
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_SPESSORE1, 146, 14, 60, 80, kListaDisegnata);
    Etichetta(m, "Distanza", 14, 34, 40);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_DISTANZA1, 56, 34, 50, 14, kCampo);
    Etichetta(m, "Angolo", 112, 34, 40);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_ANGOLO1, 154, 34, 50, 14, kCampo);
    AggiungiVisibile(m, "Button", "Linea 2", IDC_STATIC, 7, 64, 216, 90, BS_GROUPBOX);
    Etichetta(m, "Tipo linea", 14, 74, 40);
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_TIPO_LINEA2, 56, 74, 90, 80, kLista);
    AggiungiVisibile(m, "Button", "Copia stile della Linea 1", IDC_CAMPITURA_COPIA_STILE, 14, 92, 150, 10, kCheck);
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_STILE2, 14, 106, 60, 80, kListaDisegnata);
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_COLORE2, 80, 106, 60, 80, kLista);
    AggiungiVisibile(m, "ComboBox", "", IDC_CAMPITURA_SPESSORE2, 146, 106, 60, 80, kListaDisegnata);
    Etichetta(m, "Distanza", 14, 126, 40);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_DISTANZA2, 56, 126, 50, 14, kCampo);
    Etichetta(m, "Angolo", 112, 126, 40);
    AggiungiVisibile(m, "Edit", "", IDC_CAMPITURA_ANGOLO2, 154, 126, 50, 14, kCampo);
    return m;
}

// Gives null for a null page and for a page hosted by a sheet of another class, so callers must
// test the result.
CLibreriaCampiture* FoglioDi(CPropertyPage* pagina)
{
    return pagina ? dynamic_cast<CLibreriaCampiture*>(pagina->Foglio()) : nullptr;
}

// The row number is the colour index: OnCommand turns a row back into a colour with
// ColoreCampitura, so the 16 rows must stay in this order and the combo unsorted. The text is red,
// green and blue in hexadecimal, RGB(255, 128, 0) giving FF8000.
void RiempiColori(CComboBox& combo)
{
    combo.ResetContent();
    for (int i = 0; i < 16; ++i) {
        const COLORREF c = ColoreCampitura(i);
        CString t;
        t.Format("%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        combo.AddString(t);
    }
}

// Falls back to the given text both when the resource is missing and when it is empty.
CString StringaFoglio(UINT id, const char* predefinito)
{
    CString t;
    if (!CaricaStringaRisorsa(id, t) || t.IsEmpty()) t = predefinito;
    return t;
}

// Tells a stored flag from one never set. For 0 it returns true with acceso false, for 1 true with
// acceso true; for the unset mark it returns false and leaves acceso alone, and callers then leave
// the control as it is.
bool Flag(int valore, bool& acceso)
{
    if (valore == STILE_CAMPITURA_FLAG_NON_IMPOSTATO) return false;
    acceso = valore != 0;
    return true;
}

} // namespace

// ---- sample window ----

LRESULT CAnteprimaCampitura::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The background is drawn here and TRUE returned, so the default erase does not paint over it.
    if (message == WM_ERASEBKGND) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        CRect r;
        GetClientRect(&r);
        if (dc) DisegnaSfondo(dc, r, FALSE);
        return TRUE;
    }
    if (message == WM_PAINT) {
        // Built before the style is tested: CPaintDC validates the area, and without it Windows
        // would go on sending WM_PAINT to a sample with no style.
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        if (m_pStile) m_pStile->DisegnaAnteprima(&dc, r);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Marks the sample for repainting; the drawing happens later, in WM_PAINT. The handle is tested
// because the first page is made before the sheet creates the sample, and calls that early have
// nothing to refresh.
void AggiornaAnteprimaCampitura(CPropertyPage* pagina)
{
    CLibreriaCampiture* foglio = FoglioDi(pagina);
    if (foglio && foglio->m_Anteprima.m_hWnd) foglio->m_Anteprima.Invalidate(TRUE);
}

// Reloads the motif and line pages where their windows exist. A page not opened yet needs nothing,
// since its OnInitDialog loads the style. The general page is left out: its own handler calls this
// while the user types there, and a reload would rewrite the text under the caret.
void AggiornaPagineCampitura(CPropertyPage* pagina)
{
    CLibreriaCampiture* foglio = FoglioDi(pagina);
    if (!foglio) return;
    if (foglio->m_PaginaMotivo.m_hWnd) foglio->m_PaginaMotivo.CaricaDaStile();
    if (foglio->m_PaginaTratteggio.m_hWnd) foglio->m_PaginaTratteggio.CaricaDaStile();
}

// ---- pages ----

CPaginaStileCampitura::CPaginaStileCampitura(UINT idModello) : CPaginaBase(idModello)
{
    // Any id other than the first two gets the line page's template.
    switch (idModello) {
    case IDD_CAMPITURA_GENERALE: m_copiaModello = ModelloGenerale(); break;
    case IDD_CAMPITURA_MOTIVO: m_copiaModello = ModelloMotivo(); break;
    default: m_copiaModello = ModelloTratteggio(); break;
    }
    // The base keeps a pointer to a member of this object, so the page must not be moved or copied
    // while that pointer is in use.
    m_modelloInMemoria = &m_copiaModello;
    m_strCaption = m_copiaModello.titolo;
}

// On an edit control this raises EN_CHANGE before it returns, so loading code must have
// m_caricando set when it calls it.
void CPaginaStileCampitura::Testo(int id, const CString& testo)
{
    SetDlgItemText(id, testo);
}

CString CPaginaStileCampitura::Testo(int id) const
{
    CString t;
    GetDlgItemText(id, t);
    return t;
}

// An id with no control on the page is ignored.
void CPaginaStileCampitura::Abilita(int id, bool abilitato)
{
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(abilitato ? TRUE : FALSE);
}

// Runs at each EN_CHANGE, so the style follows the typing without waiting for the field to lose
// focus. The field is passed by reference and belongs to the shared style, which is why the sample
// can be refreshed at once.
void CPaginaStileCampitura::LeggiReale(int id, double& campo)
{
    if (m_caricando) return;
    LeggiRealeStile(Testo(id), campo);
    AggiornaAnteprimaCampitura(this);
}

CPaginaGeneraleCampitura::CPaginaGeneraleCampitura() : CPaginaStileCampitura(IDD_CAMPITURA_GENERALE) {}

BOOL CPaginaGeneraleCampitura::OnInitDialog()
{
    CPaginaStileCampitura::OnInitDialog();
    CaricaDaStile();
    TraduciDialogo(this);
    return TRUE;
}

// May be called at any time: without a window or a style it does nothing.
void CPaginaGeneraleCampitura::CaricaDaStile()
{
    if (!m_hWnd || !m_pStile) return;
    // From here to the end of the load, the EN_CHANGE messages caused by Testo go to the base
    // class and do not write rounded text back into the style.
    m_caricando = true;
    Testo(IDC_CAMPITURA_ORIGINE_X, TestoRealeStile(m_pStile->origineX));
    Testo(IDC_CAMPITURA_ORIGINE_Y, TestoRealeStile(m_pStile->origineY));
    Testo(IDC_CAMPITURA_BORDO, TestoRealeStile(m_pStile->distanzaBordo));
    Testo(IDC_CAMPITURA_Z, TestoRealeStile(m_pStile->quotaZ));
    const int radio = RadioTipoCampitura(m_pStile->tipoCampitura);
    // Each button is set or cleared by itself, so the result does not depend on the three ids
    // being consecutive.
    for (int id : {IDC_CAMPITURA_TIPO_MOTIVO, IDC_CAMPITURA_TIPO_LINEE, IDC_CAMPITURA_TIPO_PIENA})
        CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
    m_caricando = false;
}

BOOL CPaginaGeneraleCampitura::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    if (m_pStile && !m_caricando) {
        if (codice == EN_CHANGE) {
            switch (id) {
            case IDC_CAMPITURA_ORIGINE_X: LeggiReale(id, m_pStile->origineX); return TRUE;
            case IDC_CAMPITURA_ORIGINE_Y: LeggiReale(id, m_pStile->origineY); return TRUE;
            case IDC_CAMPITURA_BORDO: LeggiReale(id, m_pStile->distanzaBordo); return TRUE;
            case IDC_CAMPITURA_Z:
                // Z, like the hatch type below, also reloads the other open pages, which work out
                // again from the style which of their controls are enabled.
                LeggiReale(id, m_pStile->quotaZ);
                AggiornaPagineCampitura(this);
                return TRUE;
            default: break;
            }
        } else if (codice == BN_CLICKED &&
                   (id == IDC_CAMPITURA_TIPO_MOTIVO || id == IDC_CAMPITURA_TIPO_LINEE || id == IDC_CAMPITURA_TIPO_PIENA)) {
            // The base handles the click first. The new type then comes from the id clicked, not
            // from the button marks.
            CPaginaBase::OnCommand(wParam, lParam);
            m_pStile->tipoCampitura = TipoDaRadioCampitura(id);
            AggiornaAnteprimaCampitura(this);
            AggiornaPagineCampitura(this);
            return TRUE;
        }
    }
    return CPaginaBase::OnCommand(wParam, lParam);
}

CPaginaMotivoCampitura::CPaginaMotivoCampitura() : CPaginaStileCampitura(IDD_CAMPITURA_MOTIVO) {}

BOOL CPaginaMotivoCampitura::OnInitDialog()
{
    CPaginaStileCampitura::OnInitDialog();
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(IDC_CAMPITURA_DISPOSIZIONE))) {
        c->ResetContent();
        // Row order carries meaning: CaricaDaStile selects by position with a count of 3, and
        // DisposizioneDaScelta converts the row back. A new layout has to be added in all of these
        // places.
        for (const char* voce : {"Matrice", "Alternata", "Isoscele"}) c->AddString(TraduciTesto(voce));
    }
    if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_CAMPITURA_AGGIORNA))) b->SetIcon(CaricaIcona16(IDI_AGGIORNA_MOTIVO));
    // Comes after the combo is filled, as a row cannot be selected in an empty list.
    CaricaDaStile();
    TraduciDialogo(this);
    return TRUE;
}

void CPaginaMotivoCampitura::CaricaDaStile()
{
    if (!m_hWnd || !m_pStile) return;
    m_caricando = true;
    const CStileCampitura& s = *m_pStile;
    Testo(IDC_CAMPITURA_FILE, s.fileMotivo);
    bool acceso = false;
    // An unset flag leaves both buttons as they are. CheckRadioButton clears the whole id range
    // between its first two arguments, so no unrelated button may have an id inside it.
    if (Flag(s.coloriMotivo, acceso))
        CheckRadioButton(IDC_CAMPITURA_COLORI, IDC_CAMPITURA_TINTA_UNITA,
                         acceso ? IDC_CAMPITURA_COLORI : IDC_CAMPITURA_TINTA_UNITA);
    Testo(IDC_CAMPITURA_ANGOLO, TestoAngoloStile(s.angoloMotivo));
    Testo(IDC_CAMPITURA_SCALA, TestoScalaStile(s.scalaMotivo));
    // On loading, both scale fields show the stored scale. They can differ once the user types,
    // when this one takes the text LeggiScalaStile returns.
    Testo(IDC_CAMPITURA_SCALA_VALORE, TestoScalaStile(s.scalaMotivo));
    Testo(IDC_CAMPITURA_SPAZIATURA_X, TestoRealeStile(s.spaziaturaX));
    Testo(IDC_CAMPITURA_SPAZIATURA_Y, TestoRealeStile(s.spaziaturaY));
    const struct
    {
        int id;
        int valore;
    } flag[] = {{IDC_CAMPITURA_SIMMETRIA_OX, s.simmetriaOrizzontaleX}, {IDC_CAMPITURA_SIMMETRIA_OY, s.simmetriaOrizzontaleY},
                {IDC_CAMPITURA_SIMMETRIA_VX, s.simmetriaVerticaleX},   {IDC_CAMPITURA_SIMMETRIA_VY, s.simmetriaVerticaleY},
                {IDC_CAMPITURA_INTERA, s.intera}};
    for (const auto& f : flag)
        if (Flag(f.valore, acceso)) CheckDlgButton(f.id, acceso ? BST_CHECKED : BST_UNCHECKED);
    // With no layout stored, the combo's selection is not touched.
    if (s.disposizione != STILE_CAMPITURA_SCELTA_NON_IMPOSTATA)
        if (auto* c = static_cast<CComboBox*>(GetDlgItem(IDC_CAMPITURA_DISPOSIZIONE)))
            c->SetCurSel(SceltaDaValore(s.disposizione, 3));
    const AbilitazioneMotivo a = CalcolaAbilitazioneMotivo(s);
    for (int id : {IDC_CAMPITURA_SFOGLIA, IDC_CAMPITURA_COLORI, IDC_CAMPITURA_TINTA_UNITA, IDC_CAMPITURA_SPAZIATURA_X,
                   IDC_CAMPITURA_SPAZIATURA_Y, IDC_CAMPITURA_SCALA, IDC_CAMPITURA_ANGOLO, IDC_CAMPITURA_SIMMETRIA_OX,
                   IDC_CAMPITURA_SIMMETRIA_OY, IDC_CAMPITURA_SIMMETRIA_VX, IDC_CAMPITURA_SIMMETRIA_VY, IDC_CAMPITURA_INTERA,
                   IDC_CAMPITURA_DISPOSIZIONE})
        Abilita(id, a.controlli);
    // The refresh button has a condition of its own, apart from the one shared by the other
    // controls.
    Abilita(IDC_CAMPITURA_AGGIORNA, a.aggiorna);
    MostraDisposizione();
    m_caricando = false;
}

// Fits the spacing labels to the layout, taking layout 0 when there is no style. An empty label is
// cleared directly and not sent to translation. The Y field is hidden, not emptied, so its value
// stays in the style and returns with the field.
void CPaginaMotivoCampitura::MostraDisposizione()
{
    const EtichetteDisposizione e = CalcolaEtichetteDisposizione(m_pStile ? m_pStile->disposizione : 0);
    Testo(IDC_CAMPITURA_ETICHETTA_SPAZIATURA, TraduciTesto(e.spaziatura));
    Testo(IDC_CAMPITURA_ETICHETTA_X, e.x.IsEmpty() ? CString() : TraduciTesto(e.x));
    Testo(IDC_CAMPITURA_ETICHETTA_Y, e.y.IsEmpty() ? CString() : TraduciTesto(e.y));
    if (CWnd* y = GetDlgItem(IDC_CAMPITURA_SPAZIATURA_Y)) y->ShowWindow(e.mostraY ? SW_SHOW : SW_HIDE);
}

void CPaginaMotivoCampitura::ScegliFileMotivo(const CString& percorso)
{
    if (m_pStile && !percorso.IsEmpty() && percorso != m_pStile->fileMotivo) {
        // The extension chosen last is offered first next time.
        const int punto = percorso.ReverseFind('.');
        // The point must follow the last separator, or it belongs to a folder name. In
        // "C:\a.b\file" the point is at 4 and the last backslash at 6, so nothing is stored;
        // "C:\a\m.qdx" stores "qdx".
        if (punto >= 0 && punto > percorso.ReverseFind('\\') && punto > percorso.ReverseFind('/'))
            if (CProfiloApplicazione* p = ProfiloApplicazione())
                p->WriteProfileString("", "FileOpenLimExt", percorso.Mid(punto + 1));
        // The path is written after the load, so the style ends with the chosen path whatever the
        // load left in that field.
        m_pStile->CaricaBlocco(percorso);
        m_pStile->fileMotivo = percorso;
        AggiornaAnteprimaCampitura(this);
        // Shows the new path and whatever else the load changed in the style, and sets the enabled
        // controls again.
        CaricaDaStile();
    }
    Abilita(IDC_CAMPITURA_AGGIORNA, !Testo(IDC_CAMPITURA_FILE).IsEmpty() && CalcolaAbilitazioneMotivo(*m_pStile).controlli);
}

void CPaginaMotivoCampitura::AggiornaMotivo()
{
    if (!m_pStile) return;
    // A copy, because the load works on the very style that holds the path; the copy keeps the
    // argument steady and is put back afterwards.
    const CString percorso = m_pStile->fileMotivo;
    // CaricaBlocco reports a file it cannot use (message 62755).
    m_pStile->CaricaBlocco(percorso);
    m_pStile->fileMotivo = percorso;
    AggiornaAnteprimaCampitura(this);
}

// Offers first the extension that ScegliFileMotivo stored under the same profile key, or "qdx"
// when there is none or no profile. A cancelled dialog leaves the style alone and just works out
// the refresh button again.
void CPaginaMotivoCampitura::Sfoglia()
{
    CString estensione = "qdx";
    if (CProfiloApplicazione* p = ProfiloApplicazione()) estensione = p->GetProfileString("", "FileOpenLimExt", "qdx");
    CZevOpenDialog dialogo(TRUE, estensione);
    CString scelto;
    if (dialogo.Esegui(TraduciTesto(StringaFoglio(62742, "Campitura")), LeggiPercorsoCampiture(),
                       CComponentiEsterni::FiltroSalvaDXFDWG(false), estensione, nullptr, scelto))
        ScegliFileMotivo(scelto);
    else
        Abilita(IDC_CAMPITURA_AGGIORNA, !Testo(IDC_CAMPITURA_FILE).IsEmpty() && m_pStile &&
                                            CalcolaAbilitazioneMotivo(*m_pStile).controlli);
}

BOOL CPaginaMotivoCampitura::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    // While loading, or with no style, messages pass to the base class and the style is not
    // written.
    if (!m_pStile || m_caricando) return CPaginaBase::OnCommand(wParam, lParam);
    CStileCampitura& s = *m_pStile;
    if (codice == EN_CHANGE) {
        switch (id) {
        case IDC_CAMPITURA_SPAZIATURA_X: LeggiReale(id, s.spaziaturaX); return TRUE;
        case IDC_CAMPITURA_SPAZIATURA_Y: LeggiReale(id, s.spaziaturaY); return TRUE;
        case IDC_CAMPITURA_ANGOLO: LeggiReale(id, s.angoloMotivo); return TRUE;
        // The scale has its own reader, which is given the whole style and also hands back the
        // text for the read-only field.
        case IDC_CAMPITURA_SCALA: {
            CString mostrato;
            LeggiScalaStile(Testo(id), s, mostrato);
            // Filling the read-only field raises a nested EN_CHANGE; the flag sends that one
            // straight to the base class.
            m_caricando = true;
            Testo(IDC_CAMPITURA_SCALA_VALORE, mostrato);
            m_caricando = false;
            AggiornaAnteprimaCampitura(this);
            return TRUE;
        }
        default: break;
        }
    } else if (codice == CBN_SELCHANGE && id == IDC_CAMPITURA_DISPOSIZIONE) {
        auto* c = static_cast<CComboBox*>(GetDlgItem(id));
        // Without a combo or a selection, -1 goes to DisposizioneDaScelta, which decides the
        // stored value.
        s.disposizione = DisposizioneDaScelta(c ? c->GetCurSel() : -1);
        MostraDisposizione();
        AggiornaAnteprimaCampitura(this);
        return TRUE;
    } else if (codice == BN_CLICKED) {
        // The base is called once, here, because each path through this branch returns without
        // reaching the call at the end.
        CPaginaBase::OnCommand(wParam, lParam);
        auto acceso = [this](int idc) { return IsDlgButtonChecked(idc) == BST_CHECKED ? 1 : 0; };
        switch (id) {
        // The two push buttons return at once: the functions they call refresh the sample
        // themselves when needed.
        case IDC_CAMPITURA_SFOGLIA: Sfoglia(); return TRUE;
        case IDC_CAMPITURA_AGGIORNA: AggiornaMotivo(); return TRUE;
        case IDC_CAMPITURA_COLORI: s.coloriMotivo = 1; break;
        case IDC_CAMPITURA_TINTA_UNITA: s.coloriMotivo = 0; break;
        // A click on one box stores all four. If none was set and the boxes are clear, ticking the
        // first gives 1, 0, 0, 0, so the other three pass from unset to off.
        case IDC_CAMPITURA_SIMMETRIA_OX:
        case IDC_CAMPITURA_SIMMETRIA_OY:
        case IDC_CAMPITURA_SIMMETRIA_VX:
        case IDC_CAMPITURA_SIMMETRIA_VY:
            s.simmetriaOrizzontaleX = acceso(IDC_CAMPITURA_SIMMETRIA_OX);
            s.simmetriaOrizzontaleY = acceso(IDC_CAMPITURA_SIMMETRIA_OY);
            s.simmetriaVerticaleX = acceso(IDC_CAMPITURA_SIMMETRIA_VX);
            s.simmetriaVerticaleY = acceso(IDC_CAMPITURA_SIMMETRIA_VY);
            break;
        case IDC_CAMPITURA_INTERA: s.intera = acceso(IDC_CAMPITURA_INTERA); break;
        // Clicks on other controls change nothing in the style, so the sample is not repainted.
        default: return TRUE;
        }
        AggiornaAnteprimaCampitura(this);
        return TRUE;
    }
    return CPaginaBase::OnCommand(wParam, lParam);
}

CPaginaTratteggioCampitura::CPaginaTratteggioCampitura() : CPaginaStileCampitura(IDD_CAMPITURA_TRATTEGGIO) {}

BOOL CPaginaTratteggioCampitura::OnInitDialog()
{
    CPaginaStileCampitura::OnInitDialog();
    // The members must be attached to their combos before Riempi and RiempiColori, which add rows
    // through them.
    m_stile1.SubclassDlgItem(IDC_CAMPITURA_STILE1, this);
    m_stile2.SubclassDlgItem(IDC_CAMPITURA_STILE2, this);
    m_spessore1.SubclassDlgItem(IDC_CAMPITURA_SPESSORE1, this);
    m_spessore2.SubclassDlgItem(IDC_CAMPITURA_SPESSORE2, this);
    m_colore1.SubclassDlgItem(IDC_CAMPITURA_COLORE1, this);
    m_colore2.SubclassDlgItem(IDC_CAMPITURA_COLORE2, this);
    m_stile1.Riempi();
    m_stile2.Riempi();
    m_spessore1.Riempi();
    m_spessore2.Riempi();
    RiempiColori(m_colore1);
    RiempiColori(m_colore2);
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(IDC_CAMPITURA_TIPO_LINEA2))) {
        c->ResetContent();
        // The row number is stored as tipoLinea2 without conversion, so the order is part of the
        // saved meaning, and the count of 4 in CaricaDaStile has to match.
        for (const char* voce : {"Disabilitata", "Parallela", "Perpendicolare", "Libera"}) c->AddString(TraduciTesto(voce));
    }
    for (int id : {IDC_CAMPITURA_ANGOLO1, IDC_CAMPITURA_ANGOLO2})
        if (auto* e = static_cast<CEdit*>(GetDlgItem(id))) e->LimitText(LUNGHEZZA_CAMPO_ANGOLO);
    // Placed after the lists are filled, so the stored choices have rows to select.
    CaricaDaStile();
    if (m_ToolTip.Create(this)) {
        // Setting a maximum width, in pixels, also lets a longer tip wrap onto several lines.
        m_ToolTip.SetMaxTipWidth(300);
        const struct
        {
            int id;
            const char* testo;
        } suggerimenti[] = {{IDC_CAMPITURA_STILE1, "Stile"},    {IDC_CAMPITURA_STILE2, "Stile"},
                            {IDC_CAMPITURA_SPESSORE1, "Spessore"}, {IDC_CAMPITURA_SPESSORE2, "Spessore"},
                            {IDC_CAMPITURA_COLORE1, "Colore"},   {IDC_CAMPITURA_COLORE2, "Colore"}};
        for (const auto& t : suggerimenti)
            if (CWnd* w = GetDlgItem(t.id)) m_ToolTip.AddTool(w, TraduciTesto(t.testo));
    }
    TraduciDialogo(this);
    return TRUE;
}

void CPaginaTratteggioCampitura::CaricaDaStile()
{
    if (!m_hWnd || !m_pStile) return;
    m_caricando = true;
    const CStileCampitura& s = *m_pStile;
    // Unset choices are negative: no selection.
    m_stile1.SetCurSel(SceltaDaValore(s.stile1, 5));
    m_stile2.SetCurSel(SceltaDaValore(s.stile2, 5));
    // Thickness starts at 1 and rows at 0: thickness 3 selects row 2, and OnCommand adds the 1
    // back. A negative unset value stays negative after the subtraction.
    m_spessore1.SetCurSel(SceltaDaValore(s.spessore1 - 1, 20));
    m_spessore2.SetCurSel(SceltaDaValore(s.spessore2 - 1, 20));
    // The style holds the colour itself, so its row is looked up in the same table of 16 that
    // filled the list.
    m_colore1.SetCurSel(IndiceColoreCampitura(s.colore1));
    m_colore2.SetCurSel(IndiceColoreCampitura(s.colore2));
    Testo(IDC_CAMPITURA_DISTANZA1, TestoRealeStile(s.distanza1));
    Testo(IDC_CAMPITURA_DISTANZA2, TestoRealeStile(s.distanza2));
    Testo(IDC_CAMPITURA_ANGOLO1, TestoAngoloStile(s.angolo1));
    Testo(IDC_CAMPITURA_ANGOLO2, TestoAngoloStile(s.angolo2));
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(IDC_CAMPITURA_TIPO_LINEA2))) c->SetCurSel(SceltaDaValore(s.tipoLinea2, 4));
    bool acceso = false;
    if (Flag(s.copiaStileLinea1, acceso)) CheckDlgButton(IDC_CAMPITURA_COPIA_STILE, acceso ? BST_CHECKED : BST_UNCHECKED);
    ApplicaAbilitazione();
    m_caricando = false;
}

// Needs a style: callers test m_pStile first. Runs after a load and after a change of the second
// line's type or of the copy box, the two edits on this page that alter which controls make sense.
// It changes no values, so a disabled control keeps its own.
void CPaginaTratteggioCampitura::ApplicaAbilitazione()
{
    const AbilitazioneTratteggio a = CalcolaAbilitazioneTratteggio(*m_pStile);
    for (int id : {IDC_CAMPITURA_STILE1, IDC_CAMPITURA_COLORE1, IDC_CAMPITURA_SPESSORE1, IDC_CAMPITURA_DISTANZA1,
                   IDC_CAMPITURA_ANGOLO1, IDC_CAMPITURA_TIPO_LINEA2})
        Abilita(id, a.linea1);
    Abilita(IDC_CAMPITURA_ANGOLO2, a.angolo2);
    Abilita(IDC_CAMPITURA_DISTANZA2, a.distanza2);
    // The copy box follows the second line's distance field: both are enabled or disabled
    // together.
    Abilita(IDC_CAMPITURA_COPIA_STILE, a.distanza2);
    // The second line's style, colour and thickness have a separate condition, taken again when
    // the copy box is clicked.
    for (int id : {IDC_CAMPITURA_STILE2, IDC_CAMPITURA_COLORE2, IDC_CAMPITURA_SPESSORE2}) Abilita(id, a.stileLinea2);
}

BOOL CPaginaTratteggioCampitura::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    if (!m_pStile || m_caricando) return CPaginaBase::OnCommand(wParam, lParam);
    CStileCampitura& s = *m_pStile;
    if (codice == EN_CHANGE) {
        switch (id) {
        case IDC_CAMPITURA_DISTANZA1: LeggiReale(id, s.distanza1); return TRUE;
        case IDC_CAMPITURA_DISTANZA2: LeggiReale(id, s.distanza2); return TRUE;
        case IDC_CAMPITURA_ANGOLO1: LeggiReale(id, s.angolo1); return TRUE;
        case IDC_CAMPITURA_ANGOLO2: LeggiReale(id, s.angolo2); return TRUE;
        default: break;
        }
    } else if (codice == CBN_SELCHANGE) {
        auto selezione = [this](int idc) {
            auto* c = static_cast<CComboBox*>(GetDlgItem(idc));
            return c ? c->GetCurSel() : -1;
        };
        const int sel = selezione(id);
        // A list with no selection is ignored, so -1 is not stored as a style or turned into a
        // colour.
        if (sel < 0) return TRUE;
        switch (id) {
        case IDC_CAMPITURA_STILE1: s.stile1 = sel; break;
        case IDC_CAMPITURA_STILE2: s.stile2 = sel; break;
        case IDC_CAMPITURA_SPESSORE1: s.spessore1 = sel + 1; break;
        case IDC_CAMPITURA_SPESSORE2: s.spessore2 = sel + 1; break;
        case IDC_CAMPITURA_COLORE1: s.colore1 = ColoreCampitura(sel); break;
        case IDC_CAMPITURA_COLORE2: s.colore2 = ColoreCampitura(sel); break;
        case IDC_CAMPITURA_TIPO_LINEA2:
            s.tipoLinea2 = sel;
            ApplicaAbilitazione();
            break;
        // A combo not handled here goes to the base class, without repainting the sample.
        default: return CPaginaBase::OnCommand(wParam, lParam);
        }
        AggiornaAnteprimaCampitura(this);
        return TRUE;
    } else if (codice == BN_CLICKED && id == IDC_CAMPITURA_COPIA_STILE) {
        CPaginaBase::OnCommand(wParam, lParam);
        s.copiaStileLinea1 = IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
        // Uses the flag stored just above, so the order of these two lines matters.
        ApplicaAbilitazione();
        AggiornaAnteprimaCampitura(this);
        return TRUE;
    }
    return CPaginaBase::OnCommand(wParam, lParam);
}

// ---- sheet ----

CLibreriaCampiture::CLibreriaCampiture(CWnd* pParentWnd)
    : CPropertySheet(StringaFoglio(IDS_STILI_CAMPITURE_FOGLIO, "Stili campiture"), pParentWnd)
{
    // Set before any page window exists: the first page is made before the sheet's OnInitDialog.
    m_PaginaGenerale.m_pStile = &m_Stile;
    // Pages and sample point at a member of the sheet, so they share one style and the sheet must
    // stay at the same address while they live.
    m_PaginaMotivo.m_pStile = &m_Stile;
    m_PaginaTratteggio.m_pStile = &m_Stile;
    m_Anteprima.m_pStile = &m_Stile;
    AddPage(&m_PaginaGenerale);
    AddPage(&m_PaginaMotivo);
    AddPage(&m_PaginaTratteggio);
    // No Apply button: edits reach m_Stile as they are made, so there would be nothing left to
    // apply.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

// The window goes first, while the page objects still exist. Pages are then detached from index 0,
// the rest moving down each time, until none is left.
CLibreriaCampiture::~CLibreriaCampiture()
{
    // The pages are members: they go before the base sheet would look at them.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    while (GetPageCount() > 0) RemovePage(0);
}

BOOL CLibreriaCampiture::OnInitDialog()
{
    // The base lays out the sheet first, so the width measured below is the finished one.
    const BOOL risultato = CPropertySheet::OnInitDialog();
    CString titolo;
    GetWindowText(titolo);
    // Gives a title such as "Stili campiture (Name)", with the style's name in brackets.
    titolo += " (" + m_Stile.nomeStile + ")";
    SetWindowText(titolo);
    CRect r;
    GetWindowRect(&r);
    const int larghezza = r.Width();
    // Only the width changes; SWP_NOMOVE makes the two zeros for the position be ignored.
    SetWindowPos(nullptr, 0, 0, larghezza + kLarghezzaAggiunta, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A sheet 400 wide becomes 500, and the sample spans 405 to 475 across and 25 to 95 down, a
    // square of 70.
    const CRect campione(larghezza + 5, 25, larghezza + 75, 95);
    m_Anteprima.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, campione, this, IDC_CAMPITURA_ANTEPRIMA);
    // Centred after the widening; done earlier, the sheet would sit off centre by half the added
    // width.
    CenterWindow();
    TraduciFoglioProprieta(this);
    return risultato;
}
