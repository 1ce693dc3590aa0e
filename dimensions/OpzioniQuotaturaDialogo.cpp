// Dialog 370 "Quotatura automatica": moves the options between its controls and redraws the two
// origin pictures.
#include "dimensions/OpzioniQuotatura.h"

#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/filedialogs/ZevOpenDialog.h"
#include "integration/Sfondo.h"

// Null until someone assigns it; OnSfoglia hands it to the browse dialog as it is.
FunzioneAnteprima CDialogoQuotaturaAutomatica::anteprimaFile = nullptr;

namespace {

constexpr DWORD kCampoOpzioni = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// An automatic check box toggles by itself, so the handlers only have to read its state back.
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// These are not automatic radio buttons: a click changes nothing on screen until the handler
// updates the option and MostraOpzioni sets the checks. That lets one N/S pair and one W/E pair
// stand side by side without Windows clearing one through the other. BS_PUSHLIKE makes them look
// like pressed or raised buttons.
constexpr DWORD kLato = WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON | BS_PUSHLIKE;
constexpr DWORD kRadio = WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON;
constexpr DWORD kGruppo = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kTestoOpzioni = WS_VISIBLE;

// The four buttons take consecutive ids from primo in the order N, S, W, E. MostraLato and the
// message map count on that order. A step of 16 with a width of 14 leaves a gap of 2 dialog units.
void Lati(ModelloDialogo& m, int primo, int x, int y)
{
    const char* nomi[4] = {"N", "S", "W", "E"};
    for (int i = 0; i < 4; ++i) m.AggiungiControllo("Button", nomi[i], primo + i, x + i * 16, y, 14, 12, kLato);
}

// Builds one group of controls, shared by the outer and inner profiles, which differ only in
// title, height and ids.
void Profili(ModelloDialogo& m, const char* titolo, int y, int primoTipo, int origine, int primoLato)
{
    m.AggiungiControllo("Button", titolo, IDC_STATIC, 7, y, 286, 62, kGruppo);
    const char* tipi[3] = {"Modale", "Progressivo", "Seriale"};
    // The order must follow TIPO_MODALE, TIPO_PROGRESSIVO and TIPO_SERIALE, because MostraOpzioni
    // compares the option with the button's offset.
    for (int i = 0; i < 3; ++i) m.AggiungiControllo("Button", tipi[i], primoTipo + i, 14, y + 12 + i * 14, 70, 10, kRadio);
    // SS_BITMAP lets the static accept the picture sent by DisegnaOrigine, and SS_REALSIZECONTROL
    // stops it from resizing itself to that picture.
    m.AggiungiControllo("Static", "", origine, 100, y + 10, 60, 46, WS_VISIBLE | SS_BITMAP | SS_REALSIZECONTROL | SS_SUNKEN);
    m.AggiungiControllo("Static", "Lati preferenziali", IDC_STATIC, 175, y + 14, 100, 8, kTestoOpzioni);
    Lati(m, primoLato, 175, y + 26);
}

} // namespace

// Builds the dialog layout in code, in dialog units. The constructor passes the result to
// InitModalIndirect.
ModelloDialogo ModelloQuotaturaAutomatica()
{
    ModelloDialogo m =
        CreaModelloDialogo(IDD_QUOTATURA_AUTOMATICA, "Quotatura automatica", 300, 295, STILE_DIALOGO_MODALE);

    m.AggiungiControllo("Button", "Parametri generali", IDC_STATIC, 7, 4, 286, 86, kGruppo);
    m.AggiungiControllo("Button", "Dimensioni proporzionali al disegno", IDC_QA_CHECK_DIMENSIONI, 14, 16, 170, 10, kCheck);
    // This field and the distance field below are alternatives: Abilita enables one or the other
    // according to the check box.
    m.AggiungiControllo("Edit", "", IDC_QA_DIMENSIONI, 200, 14, 50, 13, kCampoOpzioni);
    m.AggiungiControllo("Static", "%", IDC_STATIC, 254, 16, 10, 8, kTestoOpzioni);
    m.AggiungiControllo("Static", "Distanza delle quote dal disegno", IDC_STATIC, 14, 31, 170, 8, kTestoOpzioni);
    m.AggiungiControllo("Edit", "", IDC_QA_DISTANZA, 200, 29, 50, 13, kCampoOpzioni);
    m.AggiungiControllo("Button", "Raggruppa raggi e/o diametri uguali", IDC_QA_CHECK_DIAMETRI, 14, 46, 170, 10, kCheck);
    m.AggiungiControllo("Edit", "", IDC_QA_DIAMETRI, 200, 44, 50, 13, kCampoOpzioni);
    m.AggiungiControllo("Static", "%", IDC_STATIC, 254, 46, 10, 8, kTestoOpzioni);
    m.AggiungiControllo("Button", "Aggiunge il complessivo", IDC_QA_CHECK_COMPLESSIVO, 14, 61, 170, 10, kCheck);
    Lati(m, IDC_QA_LATI_COMPLESSIVO, 200, 60);
    m.AggiungiControllo("Button", "Raggio dei cerchi", IDC_QA_CHECK_RAGGIO, 14, 76, 170, 10, kCheck);

    // Each profile group is 62 units high, so the first one ends at 154 and the second can start
    // at 156.
    Profili(m, "Profili Esterni", 92, IDC_QA_TIPO_ESTERNO, IDC_QA_ORIGINE_ESTERNO, IDC_QA_LATI_ESTERNO);
    Profili(m, "Profili Interni", 156, IDC_QA_TIPO_INTERNO, IDC_QA_ORIGINE_INTERNO, IDC_QA_LATI_INTERNO);

    m.AggiungiControllo("Button", "Cartiglio", IDC_QA_GRUPPO_CARTIGLIO, 7, 220, 286, 30, kGruppo);
    m.AggiungiControllo("Button", "", IDC_QA_CHECK_CARTIGLIO, 14, 233, 10, 10, kCheck);
    // Read-only because the path is meant to come from the browse button, which picks a file.
    m.AggiungiControllo("Edit", "", IDC_QA_FILE_CARTIGLIO, 28, 231, 235, 13,
                        WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY);
    m.AggiungiControllo("Button", "...", IDC_QA_SFOGLIA, 267, 231, 20, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    // The two scope buttons also use the non-automatic style, so their state follows Applica
    // through MostraOpzioni.
    m.AggiungiControllo("Button", "Tutto il disegno", IDC_QA_TUTTO, 7, 256, 140, 14, kLato);
    m.AggiungiControllo("Button", "Solo enti selezionati", IDC_QA_SELEZIONATI, 153, 256, 140, 14, kLato);
    m.AggiungiControllo("Button", "OK", IDOK, 7, 275, 60, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    m.AggiungiControllo("Button", "Annulla", IDCANCEL, 233, 275, 60, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

// Offsets 0 to 3 from a side id are N, S, W, E, and 0 to 2 from a type id are the chaining types,
// as laid out in the model. The radius check box has no handler because no other control depends
// on it; its value is read with the rest by UpdateData.
BEGIN_MESSAGE_MAP(CDialogoQuotaturaAutomatica, CDialogoBase)
    ON_BN_CLICKED(IDC_QA_CHECK_CARTIGLIO, OnCheck)
    ON_BN_CLICKED(IDC_QA_CHECK_DIMENSIONI, OnCheck)
    ON_BN_CLICKED(IDC_QA_CHECK_DIAMETRI, OnCheck)
    ON_BN_CLICKED(IDC_QA_CHECK_COMPLESSIVO, OnCheck)
    ON_BN_CLICKED(IDC_QA_LATI_ESTERNO, OnEsternoN)
    ON_BN_CLICKED(IDC_QA_LATI_ESTERNO + 1, OnEsternoS)
    ON_BN_CLICKED(IDC_QA_LATI_ESTERNO + 2, OnEsternoW)
    ON_BN_CLICKED(IDC_QA_LATI_ESTERNO + 3, OnEsternoE)
    ON_BN_CLICKED(IDC_QA_LATI_COMPLESSIVO, OnComplessivoN)
    ON_BN_CLICKED(IDC_QA_LATI_COMPLESSIVO + 1, OnComplessivoS)
    ON_BN_CLICKED(IDC_QA_LATI_COMPLESSIVO + 2, OnComplessivoW)
    ON_BN_CLICKED(IDC_QA_LATI_COMPLESSIVO + 3, OnComplessivoE)
    ON_BN_CLICKED(IDC_QA_LATI_INTERNO, OnInternoN)
    ON_BN_CLICKED(IDC_QA_LATI_INTERNO + 1, OnInternoS)
    ON_BN_CLICKED(IDC_QA_LATI_INTERNO + 2, OnInternoW)
    ON_BN_CLICKED(IDC_QA_LATI_INTERNO + 3, OnInternoE)
    ON_BN_CLICKED(IDC_QA_TIPO_ESTERNO, OnEsternoModale)
    ON_BN_CLICKED(IDC_QA_TIPO_ESTERNO + 1, OnEsternoProgressivo)
    ON_BN_CLICKED(IDC_QA_TIPO_ESTERNO + 2, OnEsternoSeriale)
    ON_BN_CLICKED(IDC_QA_TIPO_INTERNO, OnInternoModale)
    ON_BN_CLICKED(IDC_QA_TIPO_INTERNO + 1, OnInternoProgressivo)
    ON_BN_CLICKED(IDC_QA_TIPO_INTERNO + 2, OnInternoSeriale)
    ON_BN_CLICKED(IDC_QA_TUTTO, OnTutto)
    ON_BN_CLICKED(IDC_QA_SELEZIONATI, OnSelezionati)
    ON_BN_CLICKED(IDC_QA_SFOGLIA, OnSfoglia)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDialogoQuotaturaAutomatica::CDialogoQuotaturaAutomatica(CWnd* pParent)
    : CDialogoBase(IDD_QUOTATURA_AUTOMATICA, pParent)
{
    InitModalIndirect(ModelloQuotaturaAutomatica(), pParent);
    // Loading here rather than in OnInitDialog makes the options usable by a caller that never
    // shows the dialog.
    LeggiImpostazioni();
}

CDialogoQuotaturaAutomatica::~CDialogoQuotaturaAutomatica()
{
    // Saving happens here and not in OnOK, so changes that code makes to the object directly are
    // kept too. After a cancel, DoModal has already restored the earlier options, and those are
    // what gets written.
    ScriviImpostazioni();
    // The statics do not own their pictures, so the last two are freed with the object.
    for (HBITMAP& b : m_figureOrigine)
        if (b) ::DeleteObject(b);
}

INT_PTR CDialogoQuotaturaAutomatica::DoModal()
{
    // Copies only the options part of the object. It is needed because the side, type and origin
    // handlers write straight into the fields while the dialog is open.
    const OpzioniQuotatura prima = *this;
    const INT_PTR risultato = CDialogoBase::DoModal();
    // Any result other than IDOK restores the copy, a dialog that failed to open included. This
    // also brings back a title block path that OnInitDialog had cleared.
    if (risultato != IDOK) static_cast<OpzioniQuotatura&>(*this) = prima;
    return risultato;
}

// Carries the check boxes and texts only. Sides, types, origins and Applica are absent because
// their handlers set the fields directly and MostraOpzioni displays them. The numbers travel as
// text, so a half-typed value raises no error here.
void CDialogoQuotaturaAutomatica::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_QA_FILE_CARTIGLIO, FileCartiglio);
    DDX_Check(pDX, IDC_QA_CHECK_CARTIGLIO, CheckCartiglio);
    DDX_Check(pDX, IDC_QA_CHECK_COMPLESSIVO, CheckComplessivo);
    DDX_Check(pDX, IDC_QA_CHECK_DIAMETRI, CheckDiametri);
    DDX_Check(pDX, IDC_QA_CHECK_DIMENSIONI, CheckDimensioni);
    DDX_Check(pDX, IDC_QA_CHECK_RAGGIO, CheckRaggio);
    DDX_Text(pDX, IDC_QA_DIAMETRI, Diametri);
    DDX_Text(pDX, IDC_QA_DIMENSIONI, Dimensioni);
    DDX_Text(pDX, IDC_QA_DISTANZA, Distanza);
}

BOOL CDialogoQuotaturaAutomatica::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // A path whose file is gone is cleared before UpdateData(FALSE), so the field opens empty.
    if (!FileCartiglio.IsEmpty() && _access(FileCartiglio, 0) != 0) FileCartiglio.Empty();
    UpdateData(FALSE);
    MostraOpzioni();
    Abilita();
    // The scope choice makes sense only when the caller says there is a selection; otherwise both
    // buttons are greyed.
    AbilitaControllo(IDC_QA_TUTTO, m_bSelezione);
    AbilitaControllo(IDC_QA_SELEZIONATI, m_bSelezione);
    if (m_bNascondiApplica) {
        MostraControllo(IDC_QA_TUTTO, FALSE);
        MostraControllo(IDC_QA_SELEZIONATI, FALSE);
    }
    // Hides the controls only: CheckCartiglio and FileCartiglio keep their values.
    if (m_bNascondiCartiglio)
        for (int id : {IDC_QA_GRUPPO_CARTIGLIO, IDC_QA_CHECK_CARTIGLIO, IDC_QA_FILE_CARTIGLIO, IDC_QA_SFOGLIA})
            MostraControllo(id, FALSE);
    // Translation comes last, once the controls exist and have been filled.
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoQuotaturaAutomatica::AbilitaControllo(int id, BOOL si)
{
    // A missing control is passed over, so the callers need no check of their own.
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(si);
}

void CDialogoQuotaturaAutomatica::MostraControllo(int id, BOOL si)
{
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(si ? SW_SHOW : SW_HIDE);
}

// Works from the fields and not from the controls, so the fields must be up to date first; OnCheck
// calls UpdateData(TRUE) for that reason.
void CDialogoQuotaturaAutomatica::Abilita()
{
    // The proportional size and the fixed distance exclude each other, so exactly one of the two
    // edits is enabled.
    AbilitaControllo(IDC_QA_DIMENSIONI, CheckDimensioni != 0);
    AbilitaControllo(IDC_QA_DISTANZA, CheckDimensioni == 0);
    AbilitaControllo(IDC_QA_DIAMETRI, CheckDiametri != 0);
    for (int i = 0; i < 4; ++i) AbilitaControllo(IDC_QA_LATI_COMPLESSIVO + i, CheckComplessivo != 0);
    AbilitaControllo(IDC_QA_FILE_CARTIGLIO, CheckCartiglio != 0);
    AbilitaControllo(IDC_QA_SFOGLIA, CheckCartiglio != 0);
}

// North has no bit of its own and shows pressed whenever the south bit is clear. A value of 3
// presses S and W, and 4 presses N and E.
void CDialogoQuotaturaAutomatica::MostraLato(int primo, int lato)
{
    bool sud = false, ovest = false, est = false;
    PulsantiLato(lato, sud, ovest, est);
    CheckDlgButton(primo, sud ? 0 : 1);
    CheckDlgButton(primo + 1, sud ? 1 : 0);
    CheckDlgButton(primo + 2, ovest ? 1 : 0);
    CheckDlgButton(primo + 3, est ? 1 : 0);
}

// Brings all the hand-managed controls in line with the fields. Handlers call it after any change
// instead of updating single buttons, so the old button of a group is released too.
void CDialogoQuotaturaAutomatica::MostraOpzioni()
{
    MostraLato(IDC_QA_LATI_ESTERNO, LatoEsterno);
    MostraLato(IDC_QA_LATI_COMPLESSIVO, LatoComplessivo);
    MostraLato(IDC_QA_LATI_INTERNO, LatoInterno);
    for (int i = 0; i < 3; ++i) {
        CheckDlgButton(IDC_QA_TIPO_ESTERNO + i, TipoEsterno == i ? 1 : 0);
        CheckDlgButton(IDC_QA_TIPO_INTERNO + i, TipoInterno == i ? 1 : 0);
    }
    // The pictures are redrawn as well, since the chaining type decides whether frame and marker
    // appear.
    DisegnaOrigine(IDC_QA_ORIGINE_ESTERNO, TipoEsterno, OrigineEsterno);
    DisegnaOrigine(IDC_QA_ORIGINE_INTERNO, TipoInterno, OrigineInterno);
    CheckDlgButton(IDC_QA_TUTTO, Applica == 0 ? 1 : 0);
    CheckDlgButton(IDC_QA_SELEZIONATI, Applica == 1 ? 1 : 0);
}

// Paints the origin picture in memory and hands it to the static. If any early step fails, the
// picture already shown stays in place.
void CDialogoQuotaturaAutomatica::DisegnaOrigine(int id, int tipo, int origine)
{
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    CRect client;
    w->GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    // Drawn on a picture the static shows: a static keeps no drawing made on it from outside.
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return;
    CBitmap figura;
    if (!figura.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) return;
    // The earlier bitmap is remembered so that the new one can be taken out of the DC before it is
    // given away.
    CBitmap* figuraPrima = dc.SelectObject(&figura);
    dc.FillSolidRect(&client, ColoreSfondo());
    // Serial chaining has no origin to choose, so the picture is left as plain background.
    // OnLButtonDown ignores clicks under the same condition.
    if (tipo < TIPO_SERIALE) {
        const COLORREF colore = ColorePrincipale();
        const CRect cornice = CorniceOrigine(client);
        CPen penna(PS_SOLID, 1, colore);
        CPen* pennaPrima = dc.SelectObject(&penna);
        // With the null brush, Rectangle draws only the outline and leaves the background visible
        // inside.
        CGdiObject* pennelloPrima = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&cornice);
        // Brush and pen are put back before the local pen is destroyed at the end of the block,
        // because a GDI object must not be deleted while selected.
        dc.SelectObject(pennelloPrima);
        dc.SelectObject(pennaPrima);
        const CRect marcatore = MarcatoreOrigine(cornice, origine);
        dc.FillSolidRect(&marcatore, colore);
    }
    // A bitmap still selected in a DC cannot be used properly elsewhere, so it is released before
    // going to the static.
    dc.SelectObject(figuraPrima);
    // Detach takes the handle away from the local CBitmap, whose destructor would otherwise delete
    // the picture on return.
    HBITMAP nuova = static_cast<HBITMAP>(figura.Detach());
    // The static shows the picture without owning it: the one it showed before is ours to free.
    w->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(nuova));
    // Slot 0 belongs to the outer profiles and slot 1 to the inner ones. The old picture is
    // deleted only after the static has switched to the new one.
    HBITMAP& tenuta = m_figureOrigine[id == IDC_QA_ORIGINE_ESTERNO ? 0 : 1];
    if (tenuta) ::DeleteObject(tenuta);
    tenuta = nuova;
}

void CDialogoQuotaturaAutomatica::OnCheck()
{
    // Reads all exchanged controls, not just the one clicked, so typed texts reach the fields as
    // well.
    UpdateData(TRUE);
    Abilita();
}

// Takes the option by reference, so the three groups of side buttons share one rule and one
// refresh.
void CDialogoQuotaturaAutomatica::PremiLato(int& lato, PulsanteLato pulsante)
{
    lato = ApplicaPulsanteLato(lato, pulsante);
    MostraOpzioni();
}

// Serves any option where a button stands for a fixed value, which is why Applica goes through it
// too.
void CDialogoQuotaturaAutomatica::ImpostaTipo(int& tipo, int valore)
{
    tipo = valore;
    MostraOpzioni();
}

// Each handler only names an option and a button; the work is done in PremiLato and ImpostaTipo.
void CDialogoQuotaturaAutomatica::OnEsternoN() { PremiLato(LatoEsterno, PULSANTE_NORD); }
void CDialogoQuotaturaAutomatica::OnEsternoS() { PremiLato(LatoEsterno, PULSANTE_SUD); }
void CDialogoQuotaturaAutomatica::OnEsternoW() { PremiLato(LatoEsterno, PULSANTE_OVEST); }
void CDialogoQuotaturaAutomatica::OnEsternoE() { PremiLato(LatoEsterno, PULSANTE_EST); }
void CDialogoQuotaturaAutomatica::OnComplessivoN() { PremiLato(LatoComplessivo, PULSANTE_NORD); }
void CDialogoQuotaturaAutomatica::OnComplessivoS() { PremiLato(LatoComplessivo, PULSANTE_SUD); }
void CDialogoQuotaturaAutomatica::OnComplessivoW() { PremiLato(LatoComplessivo, PULSANTE_OVEST); }
void CDialogoQuotaturaAutomatica::OnComplessivoE() { PremiLato(LatoComplessivo, PULSANTE_EST); }
void CDialogoQuotaturaAutomatica::OnInternoN() { PremiLato(LatoInterno, PULSANTE_NORD); }
void CDialogoQuotaturaAutomatica::OnInternoS() { PremiLato(LatoInterno, PULSANTE_SUD); }
void CDialogoQuotaturaAutomatica::OnInternoW() { PremiLato(LatoInterno, PULSANTE_OVEST); }
void CDialogoQuotaturaAutomatica::OnInternoE() { PremiLato(LatoInterno, PULSANTE_EST); }
void CDialogoQuotaturaAutomatica::OnEsternoModale() { ImpostaTipo(TipoEsterno, TIPO_MODALE); }
void CDialogoQuotaturaAutomatica::OnEsternoProgressivo() { ImpostaTipo(TipoEsterno, TIPO_PROGRESSIVO); }
void CDialogoQuotaturaAutomatica::OnEsternoSeriale() { ImpostaTipo(TipoEsterno, TIPO_SERIALE); }
void CDialogoQuotaturaAutomatica::OnInternoModale() { ImpostaTipo(TipoInterno, TIPO_MODALE); }
void CDialogoQuotaturaAutomatica::OnInternoProgressivo() { ImpostaTipo(TipoInterno, TIPO_PROGRESSIVO); }
void CDialogoQuotaturaAutomatica::OnInternoSeriale() { ImpostaTipo(TipoInterno, TIPO_SERIALE); }
// Applica is 0 for the whole drawing and 1 for the selected entities, the same values
// MostraOpzioni tests.
void CDialogoQuotaturaAutomatica::OnTutto() { ImpostaTipo(Applica, 0); }
void CDialogoQuotaturaAutomatica::OnSelezionati() { ImpostaTipo(Applica, 1); }

void CDialogoQuotaturaAutomatica::OnSfoglia()
{
    // Typed texts are read first, because the UpdateData(FALSE) after a choice would overwrite
    // them with the old field values.
    UpdateData(TRUE);
    CZevOpenDialog dialogo(TRUE, "qdx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    const CString titolo = TraduciStringa(IDS_CARTIGLIO);
    CString scelto;
    // If the title has no translated resource string, the word "Cartiglio" is translated instead.
    // When the user gives up the choice, the fields and controls stay as they are.
    if (dialogo.Esegui(titolo.IsEmpty() ? TraduciTesto("Cartiglio") : titolo, LeggiPercorso("Disegni"),
                       CComponentiEsterni::FiltroApri(false), "qdx", anteprimaFile, scelto)) {
        FileCartiglio = scelto;
        UpdateData(FALSE);
        MostraOpzioni();
    }
}

void CDialogoQuotaturaAutomatica::OnOK()
{
    // The order matters: the texts must be in the fields before they are parsed. A refused number
    // silently takes its default and the dialog still closes with IDOK, which tells DoModal to
    // keep the options.
    UpdateData(TRUE);
    AnalizzaValori();
    EndDialog(IDOK);
}

// The pictures are statics without SS_NOTIFY, so clicks on them reach the dialog. The click
// chooses the nearest corner as origin.
void CDialogoQuotaturaAutomatica::OnLButtonDown(UINT nFlags, CPoint point)
{
    const struct
    {
        int id;
        int tipo;
        int* origine;
    } figure[] = {{IDC_QA_ORIGINE_ESTERNO, TipoEsterno, &OrigineEsterno},
                  {IDC_QA_ORIGINE_INTERNO, TipoInterno, &OrigineInterno}};
    for (const auto& f : figure) {
        CWnd* w = GetDlgItem(f.id);
        if (!w || f.tipo >= TIPO_SERIALE) continue;
        CRect r;
        // The window rectangle is in screen coordinates, while point is relative to the dialog, so
        // it is converted before the test.
        w->GetWindowRect(&r);
        ScreenToClient(&r);
        if (!r.PtInRect(point)) continue;
        *f.origine = AngoloPiuVicino(r, point);
        // Only the picture that was clicked needs redrawing, as no button depends on the origin.
        DisegnaOrigine(f.id, f.tipo, *f.origine);
    }
    CDialogoBase::OnLButtonDown(nFlags, point);
}
