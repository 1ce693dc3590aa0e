// The second page of the engraving wizard: the drawing to engrave, the working profile, holes,
// tolerances, offset and the probing grid; every change computes the drawing again.
#include <cmath>
#include <functional>

#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "engraving/Incisione.h"
#include "engraving/pages/PagineIncisione.h"
#include "ui/DialogoAvanzamento.h"
#include "geometry/CPenna.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"

namespace {
// Runs the wizard page that picks the drawing and the working profile, and paints a preview of
// each. Choices are gathered by Ricalcola into one request, and risultati holds the outcome that
// painting, the hole controls and the probing limits read. Changing mode, face, source or layer
// needs a full Ricalcola; hole diameter, direction and first point only adjust the results already
// there. OnSetActive must take mode and face from the first page before it calculates. Next is
// refused when the calculation failed, and withheld while the probing fields in use are wrong.
constexpr int IDC_PRO_DIS_TUTTO = 1297, IDC_PRO_DIS_SELEZIONE = 1298, IDC_PRO_DIS_LIVELLO = 1299;
constexpr int IDC_PRO_LAV_SELEZIONE = 1301, IDC_PRO_LAV_LIVELLO = 1302;
constexpr int IDC_PRO_COMBO_DISEGNO = 1137, IDC_PRO_COMBO_PROFILO = 1138;
constexpr int IDC_PRO_ERRORE_ARCO = 1011, IDC_PRO_TOLLERANZA = 1012, IDC_PRO_OFFSET = 1027, IDC_PRO_ETICHETTA_OFFSET = 1033;
constexpr int IDC_PRO_DIAMETRO_FORI = 1022, IDC_PRO_SOLO_FORI = 1102;
constexpr int IDC_PRO_ORARIO = 1044, IDC_PRO_ANTIORARIO = 1045, IDC_PRO_ESTERNO = 1046, IDC_PRO_INTERNO = 1047;
constexpr int IDC_PRO_TASTATURA = 1101, IDC_PRO_GRIGLIA = 1303, IDC_PRO_SENZA_GRIGLIA = 1304;
constexpr int IDC_PRO_PASSO_X = 1105, IDC_PRO_PASSO_Y = 1097, IDC_PRO_VELOCITA = 1099;
constexpr int IDC_PRO_VALORE_X = 1104, IDC_PRO_VALORE_Y = 1098, IDC_PRO_VALORE_VELOCITA = 1100;
constexpr int IDC_PRO_PUNTO_AVANTI = 1021, IDC_PRO_PUNTO_INDIETRO = 1023, IDC_PRO_ETICHETTA_PUNTI = 1342;
constexpr int IDC_PRO_GRUPPO_LAVORO = 1029, IDC_PRO_ANTEPRIMA_DISEGNO = 1049, IDC_PRO_ANTEPRIMA_PROFILO = 1050;

// Builds the dialog in memory. The three drawing buttons must keep consecutive ids, since the code
// turns an id into a type, and a type into an id, by adding to or subtracting from the first one.
ModelloDialogo ModelloProfiloIncisione()
{
    ModelloDialogo m = CreaModelloDialogo(127, "Disegno e profilo", 350, 230, WS_CHILD | DS_CONTROL);
    const DWORD radio = WS_TABSTOP | BS_AUTORADIOBUTTON, campo = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    // Owner-drawn lists that still keep their strings: the CComboLivelli members take these
    // controls over in OnInitDialog, and InsertString can go on adding layers by name.
    const DWORD combo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    AggiungiVisibile(m, "Button", "Disegno", -1, 4, 2, 96, 62, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Tutto", IDC_PRO_DIS_TUTTO, 8, 12, 86, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Selezione", IDC_PRO_DIS_SELEZIONE, 8, 23, 86, 10, radio);
    AggiungiVisibile(m, "Button", "Livello", IDC_PRO_DIS_LIVELLO, 8, 34, 86, 10, radio);
    AggiungiVisibile(m, "ComboBox", "", IDC_PRO_COMBO_DISEGNO, 8, 46, 88, 100, combo);
    AggiungiVisibile(m, "Button", "Profilo", IDC_PRO_GRUPPO_LAVORO, 4, 66, 96, 64, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Selezione", IDC_PRO_LAV_SELEZIONE, 8, 76, 86, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Livello", IDC_PRO_LAV_LIVELLO, 8, 87, 86, 10, radio);
    AggiungiVisibile(m, "ComboBox", "", IDC_PRO_COMBO_PROFILO, 8, 99, 88, 100, combo);
    AggiungiVisibile(m, "Edit", "", IDC_PRO_ERRORE_ARCO, 60, 114, 36, 12, campo);
    AggiungiVisibile(m, "Button", "Orario", IDC_PRO_ORARIO, 8, 134, 44, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Antiorario", IDC_PRO_ANTIORARIO, 52, 134, 48, 10, radio);
    AggiungiVisibile(m, "Button", "Esterno", IDC_PRO_ESTERNO, 8, 145, 44, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Interno", IDC_PRO_INTERNO, 52, 145, 48, 10, radio);
    AggiungiVisibile(m, "Static", "Tolleranza", -1, 104, 4, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PRO_TOLLERANZA, 156, 2, 40, 12, campo);
    AggiungiVisibile(m, "Static", "Posizione Z", IDC_PRO_ETICHETTA_OFFSET, 104, 18, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PRO_OFFSET, 156, 16, 40, 12, campo);
    AggiungiVisibile(m, "Static", "Diametro fori", -1, 104, 32, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PRO_DIAMETRO_FORI, 156, 30, 40, 12, campo);
    AggiungiVisibile(m, "Button", "Solo fori", IDC_PRO_SOLO_FORI, 200, 31, 90, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Button", "Tastatura", IDC_PRO_TASTATURA, 104, 46, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Button", "Griglia", IDC_PRO_GRIGLIA, 166, 46, 50, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Senza griglia", IDC_PRO_SENZA_GRIGLIA, 220, 46, 70, 10, radio);
    AggiungiVisibile(m, "Static", "Punti X", 1035, 104, 60, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PRO_PASSO_X, 146, 58, 36, 12, campo);
    AggiungiVisibile(m, "Static", "", IDC_PRO_VALORE_X, 186, 60, 40, 8, 0);
    AggiungiVisibile(m, "Static", "Punti Y", 1036, 104, 74, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PRO_PASSO_Y, 146, 72, 36, 12, campo);
    AggiungiVisibile(m, "Static", "", IDC_PRO_VALORE_Y, 186, 74, 40, 8, 0);
    AggiungiVisibile(m, "Static", "Velocit{a}", 1037, 104, 88, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PRO_VELOCITA, 146, 86, 36, 12, campo);
    AggiungiVisibile(m, "Static", "", IDC_PRO_VALORE_VELOCITA, 186, 88, 40, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_PRO_ANTEPRIMA_DISEGNO, 104, 104, 92, 76, SS_SUNKEN);
    AggiungiVisibile(m, "Static", "", IDC_PRO_ANTEPRIMA_PROFILO, 200, 104, 92, 76, SS_SUNKEN);
    AggiungiVisibile(m, "Static", "Primo punto", IDC_PRO_ETICHETTA_PUNTI, 200, 184, 50, 8, 0);
    AggiungiVisibile(m, "Button", "<", IDC_PRO_PUNTO_INDIETRO, 252, 182, 18, 12, BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", ">", IDC_PRO_PUNTO_AVANTI, 274, 182, 18, 12, BS_PUSHBUTTON);
    return m;
}

// These groups are shown or hidden as a whole by OnSetActive according to mode and face. A new
// control belonging to one of these subjects must be added to its array, or it stays visible in
// the wrong mode.
const int GRUPPO_LAVORO_INCISIONE[] = {IDC_PRO_LAV_SELEZIONE, IDC_PRO_LAV_LIVELLO, IDC_PRO_COMBO_PROFILO,
                                       IDC_PRO_GRUPPO_LAVORO, IDC_PRO_ERRORE_ARCO};
const int GRUPPO_VERSO_INCISIONE[] = {IDC_PRO_ORARIO, IDC_PRO_ANTIORARIO, IDC_PRO_ESTERNO, IDC_PRO_INTERNO};
const int GRUPPO_OFFSET_INCISIONE[] = {IDC_PRO_ETICHETTA_OFFSET, IDC_PRO_OFFSET};
const int GRUPPO_TASTATURA_INCISIONE[] = {IDC_PRO_TASTATURA, IDC_PRO_GRIGLIA, IDC_PRO_SENZA_GRIGLIA, 1035, 1036, 1037,
                                          IDC_PRO_PASSO_X, IDC_PRO_PASSO_Y, IDC_PRO_VELOCITA, IDC_PRO_VALORE_X,
                                          IDC_PRO_VALORE_Y};
} // namespace

BEGIN_MESSAGE_MAP(CPaginaProfilo, CPaginaBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPaginaProfilo::CPaginaProfilo() : CPaginaBase(127)
{
    m_modello = ModelloProfiloIncisione();
    m_modelloInMemoria = &m_modello;
}

CIncisione* CPaginaProfilo::Wizard() const { return static_cast<CIncisione*>(Foglio()); }

// Depends on faccia, which is refreshed when the page is activated, so the result follows the face
// chosen on the first page only from then on.
double CPaginaProfilo::OffsetPiano() const { return OffsetPianoIncisione(Offset, faccia); }

// Fills the controls from the members. m_riempiendo stays raised throughout, both to silence the
// change notifications and to let ApplicaTipoProfilo work in mode 0. No drawing is calculated
// here; OnSetActive does that.
BOOL CPaginaProfilo::OnInitDialog()
{
    m_riempiendo = true;
    CPaginaBase::OnInitDialog();
    CIncisione* w = Wizard();
    CVantrelDoc* doc = w ? w->documento : nullptr;
    if (w) modo = w->paginaTipo.TipoIncisione;
    // With no suitable selection, both selection buttons are disabled and a remembered choice of
    // selection falls back: the drawing to everything (0), the profile to a layer (2).
    if (!doc || !doc->EnteSelezionato(true, 1 | 2 | 4 | 8 | 32, true, -1)) {
        GetDlgItem(IDC_PRO_DIS_SELEZIONE)->EnableWindow(FALSE);
        GetDlgItem(IDC_PRO_LAV_SELEZIONE)->EnableWindow(FALSE);
        if (TipoDisegno == 1) TipoDisegno = 0;
        if (TipoProfilo == 1) TipoProfilo = 2;
    }
    // The lists must be attached to their controls before Riempi can put layers in them.
    m_comboDisegno.SubclassDlgItem(IDC_PRO_COMBO_DISEGNO, this);
    m_comboProfilo.SubclassDlgItem(IDC_PRO_COMBO_PROFILO, this);
    if (doc) {
        m_comboDisegno.Riempi(&doc->livelli, LivelloDisegno, true, true);
        // The lead-ins' system layer first when it holds entities.
        for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l) {
            CLivello* sistema = doc->livelli[l];
            if (sistema->numero != -5 || sistema->enti.GetSize() == 0) continue;
            const int voce = m_comboDisegno.InsertString(0, sistema->nome);
            // The item data is the layer's index in the document's array, which LivelloDellaCombo
            // uses to find it again. The entry sits at position 0, so the position itself would
            // name the wrong layer.
            m_comboDisegno.SetItemData(voce, static_cast<DWORD_PTR>(l));
            // The layer was inserted after Riempi made its selection, so when it is the remembered
            // one it has to be selected here.
            if (LivelloDisegno == -5) m_comboDisegno.SetCurSel(voce);
            break;
        }
        m_comboProfilo.Riempi(&doc->livelli, LivelloProfilo, true, true);
    }
    SetDlgItemText(IDC_PRO_TOLLERANZA, FormattaNumero(Tolleranza, true));
    SetDlgItemText(IDC_PRO_ERRORE_ARCO, FormattaNumero(ErroreArco, true));
    SetDlgItemText(IDC_PRO_OFFSET, FormattaNumero(Offset, true));
    // The field shows a diameter while the member holds a radius: 2.5 appears as 5, and LeggiEdit
    // halves it again.
    SetDlgItemText(IDC_PRO_DIAMETRO_FORI, FormattaNumero(RaggioFori * 2, true));
    SetDlgItemText(IDC_PRO_PASSO_X, FormattaNumero(PassoX, true));
    SetDlgItemText(IDC_PRO_PASSO_Y, FormattaNumero(PassoY, true));
    SetDlgItemText(IDC_PRO_VELOCITA, FormattaNumero(Velocita, true));
    CheckDlgButton(IDC_PRO_TASTATURA, TipoTastatura != 0);
    CheckDlgButton(IDC_PRO_SOLO_FORI, SoloFori);
    CheckRadioButton(IDC_PRO_ORARIO, IDC_PRO_ANTIORARIO, ProfiloOrario ? IDC_PRO_ORARIO : IDC_PRO_ANTIORARIO);
    CheckRadioButton(IDC_PRO_ESTERNO, IDC_PRO_INTERNO, ProfiloEsterno ? IDC_PRO_ESTERNO : IDC_PRO_INTERNO);
    // Applied after the fallbacks above. If both types were still 1, the drawing would keep the
    // selection and the profile would move to a layer.
    ApplicaTipoDisegno(TipoDisegno);
    ApplicaTipoProfilo(TipoProfilo);
    ApplicaTastatura(TipoTastatura);
    TraduciDialogo(this);
    m_riempiendo = false;
    return TRUE;
}

// Adapts the page to the mode and face now chosen on the first page, then calculates. Hidden
// controls keep their values and come back with them when the mode returns.
BOOL CPaginaProfilo::OnSetActive()
{
    CPaginaBase::OnSetActive();
    CIncisione* w = Wizard();
    if (w) {
        modo = w->paginaTipo.TipoIncisione;
        faccia = w->paginaTipo.NumeroPiano;
        w->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    }
    // The label joins a word for the mode and the axis for the face: mode 0 on face 1 reads
    // "Posizione Z", mode 1 on face 3 "Traslazione X". Faces outside 1 to 5 get no axis, and in
    // mode 2 the label is empty and hidden.
    CString etichetta = modo == 0 ? TraduciTesto("Posizione") : modo == 1 ? TraduciTesto("Traslazione") : CString();
    if (modo != 2) {
        if (faccia == 1) etichetta += " Z";
        else if (faccia == 2 || faccia == 3) etichetta += " X";
        else if (faccia == 4 || faccia == 5) etichetta += " Y";
    }
    SetDlgItemText(IDC_PRO_ETICHETTA_OFFSET, etichetta);
    auto mostra = [this](const int* ids, size_t n, bool si) {
        for (size_t i = 0; i < n; ++i)
            if (CWnd* c = GetDlgItem(ids[i])) c->ShowWindow(si ? SW_SHOW : SW_HIDE);
    };
    // Mode 0 has no working profile, direction and side belong to mode 2 alone, and the offset to
    // the other modes. Probing is offered only in mode 0 on face 1.
    mostra(GRUPPO_LAVORO_INCISIONE, std::size(GRUPPO_LAVORO_INCISIONE), modo != 0);
    mostra(GRUPPO_VERSO_INCISIONE, std::size(GRUPPO_VERSO_INCISIONE), modo == 2);
    mostra(GRUPPO_OFFSET_INCISIONE, std::size(GRUPPO_OFFSET_INCISIONE), modo != 2);
    mostra(GRUPPO_TASTATURA_INCISIONE, std::size(GRUPPO_TASTATURA_INCISIONE), modo == 0 && faccia == 1);
    // Last, because it needs the new mode and face, and because its check of the probing fields
    // may take away the Next button enabled above.
    Ricalcola();
    return TRUE;
}

namespace {
// The layer of the item shown now: the combo's own choice follows the selection only once it
// is accepted, after the page has heard of the change.
const CLivello* LivelloDellaCombo(const CComboLivelli& combo)
{
    // The combo has no window until OnInitDialog attaches it; until then no layer is chosen.
    if (!combo.GetSafeHwnd()) return nullptr;
    const int voce = combo.GetCurSel();
    const CArrayLivelli* livelli = combo.LivelliMostrati();
    if (voce < 0 || !livelli) return nullptr;
    // The stored index is checked against the array's present size, so an entry with no valid
    // index gives no layer instead of a read past the end.
    const INT_PTR indice = static_cast<INT_PTR>(combo.GetItemData(voce));
    return indice >= 0 && indice < livelli->GetSize() ? livelli->GetAt(indice) : nullptr;
}
} // namespace

// Collects the page's choices into one request and calculates drawing and profile from scratch,
// then refreshes what depends on them: point buttons, holes-only box, previews and probing limits.
// valido remembers the outcome for OnWizardNext.
void CPaginaProfilo::Ricalcola()
{
    CIncisione* w = Wizard();
    const CLivello* disegno = LivelloDellaCombo(m_comboDisegno);
    const CLivello* profilo = LivelloDellaCombo(m_comboProfilo);
    // With no layer selected the number falls back to 0, while the request carries a null pointer.
    LivelloDisegno = disegno ? disegno->numero : 0;
    LivelloProfilo = profilo ? profilo->numero : 0;
    SceltaDisegnoIncisione s;
    s.modo = modo;
    s.faccia = faccia;
    s.TipoDisegno = TipoDisegno;
    s.TipoProfilo = TipoProfilo;
    s.livelloDisegno = disegno;
    s.livelloProfilo = profilo;
    s.RaggioFori = RaggioFori;
    s.SoloFori = SoloFori;
    s.ProfiloOrario = ProfiloOrario;
    s.PrimoPunto = PrimoPunto;
    if (w) s.NomeFile3D = w->paginaTipo.NomeFile3D;
    // Reading a ".res" file shows its progress; ESC stops it and the page stays, refusing Next.
    CDialogoAvanzamento avanzamento;
    if (!s.NomeFile3D.IsEmpty()) {
        avanzamento.Apri(100, TraduciTesto("Ricerca profili del disegno"));
        // Returning false asks the reading to stop. The function holds references to local objects
        // of this call, so it is removed again right after the calculation; left in place it would
        // refer to a window that no longer exists.
        risultati.avanzamento = [&](int percento) {
            avanzamento.Avanza(percento);
            return !CDialogoAvanzamento::EscPremuto();
        };
    }
    valido = risultati.CalcolaDisegnoEProfilo(w ? w->documento : nullptr, s);
    risultati.avanzamento = nullptr;
    avanzamento.Chiudi();
    // Choosing another first point makes sense only with at least two points; otherwise the
    // buttons and their label are hidden.
    const bool punti = risultati.puntiLavoro.size() >= 2;
    for (int id : {IDC_PRO_PUNTO_AVANTI, IDC_PRO_PUNTO_INDIETRO, IDC_PRO_ETICHETTA_PUNTI})
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(punti ? SW_SHOW : SW_HIDE);
    if (CWnd* c = GetDlgItem(IDC_PRO_SOLO_FORI)) c->EnableWindow(risultati.foriTrovati);
    Invalidate();
    // The grid limits are the width and height of the drawing, so a value accepted before may now
    // be wrong, or the reverse.
    ControllaTastatura();
}

// Checks both grid fields against the drawing's extents, writes the verdict beside each one and
// sets the Next button. It also stores the accepted values, so PassoX and PassoY are updated here
// and not in LeggiEdit.
void CPaginaProfilo::ControllaTastatura()
{
    if (!m_hWnd) return;
    bool errore = false;
    // The verdict beside a field shows only while probing uses it: disabled fields say nothing.
    auto mostra = [&](int idValore, const char* testo) { SetDlgItemText(idValore, TipoTastatura == 1 ? testo : ""); };
    auto controlla = [&](int idEdit, int idValore, double limite, double& passo, bool azzeraIlleggibile) {
        CString testo;
        GetDlgItemText(idEdit, testo);
        double v = 0;
        if (!ValutaEspressione(testo, &v, false, SeparatoreDecimale())) {
            mostra(idValore, "???");
            if (azzeraIlleggibile) passo = 0;
            errore = true;
        } else if (v > 0.0002 && v < limite) {
            mostra(idValore, FormattaNumero(v, true));
            passo = v;
        } else {
            mostra(idValore, "ERROR");
            errore = true;
        }
    };
    const CQuadrotto& r = risultati.ingombroDisegno;
    controlla(IDC_PRO_PASSO_X, IDC_PRO_VALORE_X, r.xmax - r.xmin, PassoX, false);
    controlla(IDC_PRO_PASSO_Y, IDC_PRO_VALORE_Y, r.ymax - r.ymin, PassoY, true);
    if (CPropertySheet* f = Foglio())
        f->SetWizardButtons(PSWIZB_BACK | (TipoTastatura == 1 && modo == 0 && errore ? 0 : PSWIZB_NEXT));
}

// Types are 0 for everything, 1 for the selection and 2 for a layer. Sets the buttons and enables
// the layer list only for type 2; the caller is the one to recalculate.
void CPaginaProfilo::ApplicaTipoDisegno(int tipo)
{
    TipoDisegno = tipo;
    // The selection can serve the drawing or the profile, not both, so the profile gives way.
    // TipoDisegno is already set and the call passes 2, so the two methods cannot go on calling
    // each other.
    if (tipo == 1 && TipoProfilo == 1) ApplicaTipoProfilo(2);
    // The type is added to the first button's id: type 2 gives 1297 + 2 = 1299, the layer button.
    CheckRadioButton(IDC_PRO_DIS_TUTTO, IDC_PRO_DIS_LIVELLO, IDC_PRO_DIS_TUTTO + tipo);
    m_comboDisegno.EnableWindow(tipo == 2);
}

void CPaginaProfilo::ApplicaTipoProfilo(int tipo)
{
    // In mode 0 the profile controls are hidden, so the choice is left as it was. Filling the page
    // is the exception, since the buttons need their first state in every mode.
    if (modo == 0 && m_hWnd && !m_riempiendo) return;
    TipoProfilo = tipo;
    // The mirror of the rule in ApplicaTipoDisegno: when the profile takes the selection, the
    // drawing goes back to everything.
    if (tipo == 1 && TipoDisegno == 1) ApplicaTipoDisegno(0);
    CheckRadioButton(IDC_PRO_LAV_SELEZIONE, IDC_PRO_LAV_LIVELLO, tipo == 1 ? IDC_PRO_LAV_SELEZIONE : IDC_PRO_LAV_LIVELLO);
    m_comboProfilo.EnableWindow(tipo == 2);
}

// Types are 0 for no probing, 1 for a grid and 2 for no grid. The two buttons are usable whenever
// probing is on, the number fields only with a grid.
void CPaginaProfilo::ApplicaTastatura(int tipo)
{
    TipoTastatura = tipo;
    const int valori[] = {1035, 1036, 1037, IDC_PRO_PASSO_X, IDC_PRO_PASSO_Y, IDC_PRO_VELOCITA, IDC_PRO_VALORE_X,
                          IDC_PRO_VALORE_Y, IDC_PRO_VALORE_VELOCITA};
    for (int id : {IDC_PRO_GRIGLIA, IDC_PRO_SENZA_GRIGLIA})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(tipo != 0);
    for (int id : valori)
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(tipo == 1);
    if (tipo == 1) CheckRadioButton(IDC_PRO_GRIGLIA, IDC_PRO_SENZA_GRIGLIA, IDC_PRO_GRIGLIA);
    if (tipo == 2) CheckRadioButton(IDC_PRO_GRIGLIA, IDC_PRO_SENZA_GRIGLIA, IDC_PRO_SENZA_GRIGLIA);
    if (tipo == 1) {
        // Entering grid probing brings back the verdicts and may remove Next.
        ControllaTastatura();
    } else {
        // Without a grid its fields no longer count: the verdicts are cleared and Next, perhaps
        // withheld because of them, is given back.
        for (int id : {IDC_PRO_VALORE_X, IDC_PRO_VALORE_Y, IDC_PRO_VALORE_VELOCITA}) SetDlgItemText(id, "");
        if (CPropertySheet* f = Foglio(); f && m_hWnd) f->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    }
}

// Takes over one edited field as it is typed. Most values are simply stored and count later; the
// hole diameter and the probing fields act at once.
void CPaginaProfilo::LeggiEdit(int id)
{
    CString testo;
    GetDlgItemText(id, testo);
    const double v = TestoInNumero(testo);
    switch (id) {
    case IDC_PRO_ERRORE_ARCO: ErroreArco = v; break;
    case IDC_PRO_OFFSET: Offset = v; break;
    case IDC_PRO_TOLLERANZA: Tolleranza = v; break;
    case IDC_PRO_DIAMETRO_FORI:
        RaggioFori = v / 2;
        // The radius is passed to the results directly and only the separation of holes is
        // repeated, which spares reading and calculating the whole drawing at each keystroke. The
        // holes-only box is then enabled if holes were found.
        risultati.scelta.RaggioFori = RaggioFori;
        risultati.SeparaFori();
        if (CWnd* c = GetDlgItem(IDC_PRO_SOLO_FORI)) c->EnableWindow(risultati.foriTrovati);
        Invalidate();
        break;
    case IDC_PRO_VELOCITA: {
        Velocita = v;
        // A speed below 0.0002 is an error only while a grid is probed in mode 0. It is then
        // marked and Next is withheld; otherwise the value is stored without comment.
        const bool errore = TipoTastatura == 1 && modo == 0 && Velocita < 0.0002;
        SetDlgItemText(IDC_PRO_VALORE_VELOCITA, errore ? "ERROR" : "");
        if (CPropertySheet* f = Foglio()) f->SetWizardButtons(PSWIZB_BACK | (errore ? 0 : PSWIZB_NEXT));
        break;
    }
    case IDC_PRO_PASSO_X:
    // The number parsed above is not used for these two: ControllaTastatura reads the fields again
    // with the expression evaluator and checks the limits before storing.
    case IDC_PRO_PASSO_Y: ControllaTastatura(); break;
    default: break;
    }
}

// Sends each notification to the cheapest update that suffices: a full calculation for a new
// source or layer, a change to the existing results for direction, holes and first point, a mere
// repaint for the side.
BOOL CPaginaProfilo::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (m_riempiendo) return CPaginaBase::OnCommand(wParam, lParam);
    if (codice == EN_CHANGE) {
        LeggiEdit(id);
        return TRUE;
    }
    if ((id == IDC_PRO_COMBO_DISEGNO || id == IDC_PRO_COMBO_PROFILO) && codice == CBN_SELCHANGE) {
        Ricalcola();
        return TRUE;
    }
    if (codice != BN_CLICKED) return CPaginaBase::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_PRO_DIS_TUTTO:
    case IDC_PRO_DIS_SELEZIONE:
    case IDC_PRO_DIS_LIVELLO:
        // The difference between ids is the type: 1297 gives 0, 1298 gives 1 and 1299 gives 2.
        ApplicaTipoDisegno(id - IDC_PRO_DIS_TUTTO);
        Ricalcola();
        return TRUE;
    case IDC_PRO_LAV_SELEZIONE:
    case IDC_PRO_LAV_LIVELLO:
        ApplicaTipoProfilo(id == IDC_PRO_LAV_SELEZIONE ? 1 : 2);
        Ricalcola();
        return TRUE;
    case IDC_PRO_ORARIO:
    case IDC_PRO_ANTIORARIO:
        ProfiloOrario = id == IDC_PRO_ORARIO;
        risultati.ApplicaOrientamento(ProfiloOrario);
        Invalidate();
        return TRUE;
    case IDC_PRO_ESTERNO:
    case IDC_PRO_INTERNO:
        // The side has no part in the request built by Ricalcola; on this page it only decides
        // which way the preview's arrow points.
        ProfiloEsterno = id == IDC_PRO_ESTERNO;
        Invalidate();
        return TRUE;
    // Ticking the box starts with the grid, even if probing without a grid was chosen before it
    // was unticked.
    case IDC_PRO_TASTATURA: ApplicaTastatura(IsDlgButtonChecked(IDC_PRO_TASTATURA) ? 1 : 0); return TRUE;
    case IDC_PRO_GRIGLIA: ApplicaTastatura(1); return TRUE;
    case IDC_PRO_SENZA_GRIGLIA: ApplicaTastatura(2); return TRUE;
    case IDC_PRO_SOLO_FORI:
        SoloFori = IsDlgButtonChecked(IDC_PRO_SOLO_FORI) != 0;
        risultati.scelta.SoloFori = SoloFori;
        risultati.SeparaFori();
        return TRUE;
    case IDC_PRO_PUNTO_AVANTI:
    case IDC_PRO_PUNTO_INDIETRO:
        // The chosen point is kept in the member, so the next Ricalcola can ask for the same one.
        PrimoPunto = risultati.RuotaPunti(id == IDC_PRO_PUNTO_AVANTI);
        Invalidate();
        return TRUE;
    default: return CPaginaBase::OnCommand(wParam, lParam);
    }
}

LRESULT CPaginaProfilo::OnWizardBack()
{
    // Next may have been withheld for a probing error, which concerns only this page.
    if (CPropertySheet* f = Foglio()) f->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPaginaBase::OnWizardBack();
}

LRESULT CPaginaProfilo::OnWizardNext()
{
    // A failed or interrupted calculation leaves nothing to work with on the following pages, so
    // its message is shown and -1 keeps the page open.
    if (!valido) {
        AfxMessageBox(risultati.ultimoErrore, MB_OK);
        return -1;
    }
    // The grid counts only when the piece is probed: without probing its points are never taken.
    if (TipoTastatura != 0 && PassoX * PassoY > MASSIMO_PUNTI_TASTATURA) {
        CString testo;
        testo.Format("%s : %s (%i x %i = %i)", TraduciTesto("ERRORE").GetString(), TraduciTesto("Troppi punti").GetString(),
                     Arrotonda(PassoX), Arrotonda(PassoY), Arrotonda(PassoX * PassoY));
        MessageBox(testo, TraduciTesto("Profilo di tastatura"), MB_OK | MB_ICONERROR);
        if (CWnd* c = GetDlgItem(IDC_PRO_PASSO_X)) c->SetFocus();
        return -1;
    }
    return CPaginaBase::OnWizardNext();
}

void CPaginaProfilo::DisegnaAnteprime() {}

namespace {
// A direction arrow of the preview: its head at p, pointing along angolo (radians, y up).
void FrecciaAnteprimaIncisione(CDC& dc, CPoint p, double angolo)
{
    // The screen's y grows downwards, so the sine is negated. For an angle of 90 degrees ax is 0
    // and ay is -1: the tail lies 12 pixels below the head and the arrow points up.
    const double ax = std::cos(angolo), ay = -std::sin(angolo);
    const CPoint coda(p.x - static_cast<int>(std::lround(12 * ax)), p.y - static_cast<int>(std::lround(12 * ay)));
    dc.MoveTo(coda);
    dc.LineTo(p);
    // The two barbs start from the head, 6 pixels long, turned 2.6 radians (about 149 degrees) to
    // either side of the direction, which sends them back along the shaft.
    for (double d : {2.6, -2.6}) {
        const double a = std::atan2(ay, ax) + d;
        dc.MoveTo(p);
        dc.LineTo(p.x + static_cast<int>(std::lround(6 * std::cos(a))), p.y + static_cast<int>(std::lround(6 * std::sin(a))));
    }
}

// The direction of a member at its middle, in the drawing's frame; false when it has none.
bool MezzoMembroIncisione(CEnte* e, CPuntoXYZ& m, double& angolo)
{
    CPuntoXYZ a, b;
    // A null member, or one without both end points, has no direction, and then the caller draws
    // no arrow.
    if (!e || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) return false;
    // Without a middle point of its own the chord's is used, and without a tangent there the
    // chord's direction. From (0,0) to (10,10) that gives (5,5) and 45 degrees.
    if (!(e->HaPuntoMedio() && e->PuntoMedio(m))) m = CPuntoXYZ((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
    if (!e->AngoloTangenteInPunto(m.x, m.y, angolo)) angolo = std::atan2(b.y - a.y, b.x - a.x);
    return true;
}
} // namespace

// Paints both previews on the page itself, inside the rectangles of two static controls:
// background first, then the members scaled to fit, then the marks on the second picture so that
// they stay on top.
void CPaginaProfilo::OnPaint()
{
    CPaintDC dc(this);
    // The previews: the drawing's extents as a frame of its profiles' boxes on dark red.
    const int anteprime[2] = {IDC_PRO_ANTEPRIMA_DISEGNO, IDC_PRO_ANTEPRIMA_PROFILO};
    for (int k = 0; k < 2; ++k) {
        CWnd* w = GetDlgItem(anteprime[k]);
        if (!w) continue;
        CRect r;
        w->GetWindowRect(&r);
        // The static's rectangle comes in screen coordinates, while the drawing goes to the page's
        // own.
        ScreenToClient(&r);
        // Mode 0 has no working profile: its picture shows the drawing's extents with their X marks.
        const CQuadrotto& q = k == 0 || modo == 0 ? risultati.ingombroDisegno : risultati.ingombroLavoro;
        const double larghezza = q.xmax - q.xmin, altezza = q.ymax - q.ymin;
        // Nothing drawn: dark red; else the drawing's background under the profiles.
        if (larghezza <= 0 && altezza <= 0) {
            dc.FillSolidRect(&r, RGB(128, 0, 0));
            continue;
        }
        DisegnaSfondo(&dc, r, TRUE);
        // Black and dark members standing out on the background, as the view shows them.
        const ColoriContrastati contrasto(&dc, FondoProgramma(), TabellaColori16);
        // The working profile's picture keeps 7 pixels free round it for its marks.
        const int margine = k == 0 ? 4 : 7;
        // The smaller ratio keeps the proportions and fits both ways. In 184 by 100 pixels with
        // margin 4, a drawing of 200 by 50 gives 0.88 and 1.84, so 0.88 is used. The tiny minimum
        // prevents a division by zero for a flat drawing and lets the other side decide.
        const double scala = std::min((r.Width() - 2 * margine) / std::max(larghezza, 1e-9),
                                      (r.Height() - 2 * margine) / std::max(altezza, 1e-9));
        auto punto = [&](double x, double y) {
            return CPoint(r.left + margine + static_cast<int>((x - q.xmin) * scala),
                          r.bottom - margine - static_cast<int>((y - q.ymin) * scala));
        };
        // Each member in its own colour, a pen made when the colour changes.
        CPen penna;
        COLORREF colorePenna = 0;
        CPen* vecchia = nullptr;
        auto coloreMembro = [&](CEnte* e) {
            const COLORREF c = e->Colore();
            // The handle is tested as well because colorePenna starts at 0, which is black: a
            // first member in black would otherwise get no pen.
            if (penna.GetSafeHandle() && c == colorePenna) return;
            CPen nuova(PS_SOLID, 1, c);
            // A pen must not be deleted while it is selected in the device context. The temporary
            // one takes its place while penna is deleted and made again, and is itself deselected
            // before it goes out of scope. vecchia keeps only the very first pen, for the final
            // restore.
            CPen* prima = dc.SelectObject(&nuova);
            if (!vecchia) vecchia = prima;
            penna.DeleteObject();
            penna.CreatePen(PS_SOLID, 1, c);
            dc.SelectObject(&penna);
            colorePenna = c;
        };
        std::vector<CProfilo*> lista = k == 0 ? risultati.disegno : std::vector<CProfilo*>{};
        if (k == 1) {
            // Once a working profile is settled it is shown alone; until then its candidates are
            // all drawn.
            if (risultati.profiloLavoro) lista.push_back(risultati.profiloLavoro);
            else lista = risultati.candidati;
        }
        for (CProfilo* p : lista) {
            // A hole is a mark at its centre.
            if (k == 0 && risultati.EForo(*p)) {
                coloreMembro(p->GetAt(0));
                const CPoint c = punto((p->Ingombro.xmin + p->Ingombro.xmax) / 2, (p->Ingombro.ymin + p->Ingombro.ymax) / 2);
                // LineTo leaves out its last pixel, so running from -3 to +4 gives a symmetrical
                // cross 7 pixels wide.
                dc.MoveTo(c.x - 3, c.y);
                dc.LineTo(c.x + 4, c.y);
                dc.MoveTo(c.x, c.y - 3);
                dc.LineTo(c.x, c.y + 4);
                continue;
            }
            for (INT_PTR i = 0; i < p->GetSize(); ++i) {
                CEnte* e = p->GetAt(i);
                CPuntoXYZ a, b;
                if (!e) continue;
                coloreMembro(e);
                CPuntoXYZ m;
                if (e->Tipo() == ENTE_CERCHIO) {
                    const CPoint c = punto(e->geometria.xc, e->geometria.yc);
                    const int raggio = static_cast<int>(std::fabs(e->geometria.raggio) * scala);
                    // GDI draws a full ellipse when the start and end points of an arc coincide.
                    // Arc, unlike Ellipse, does not fill the inside, so the background and other
                    // members stay visible. The radius is taken without its sign.
                    dc.Arc(c.x - raggio, c.y - raggio, c.x + raggio, c.y + raggio, c.x + raggio, c.y, c.x + raggio, c.y);
                } else if (e->PuntoIniziale(a) && e->PuntoFinale(b)) {
                    dc.MoveTo(punto(a.x, a.y));
                    // Arcs and curves through their middle point.
                    if (e->Tipo() != ENTE_SEGMENTO && e->HaPuntoMedio() && e->PuntoMedio(m)) dc.LineTo(punto(m.x, m.y));
                    dc.LineTo(punto(b.x, b.y));
                } else if (e->Centro(a)) {
                    const CPoint c = punto(a.x, a.y);
                    // An entity with a centre but no end points becomes a square of 5 pixels,
                    // since Rectangle leaves out its right and bottom edges.
                    dc.Rectangle(c.x - 2, c.y - 2, c.x + 3, c.y + 3);
                }
            }
        }
        // The original pen goes back before penna is destroyed at the end of this pass; vecchia is
        // null if no member was drawn.
        if (vecchia) dc.SelectObject(vecchia);
        if (k == 1) DisegnaSegniProfilo(dc, r, punto);
    }
}

// Adds the marks to the profile's preview: working points, direction arrow and the drawing's
// limits. The function punto maps coordinates with the same scale and frame as the members, so the
// marks fall on them.
void CPaginaProfilo::DisegnaSegniProfilo(CDC& dc, const CRect& r, const std::function<CPoint(double, double)>& punto)
{
    // The working points in the main drawing colour, the first one larger.
    CPen pennaPunti(PS_SOLID, 1, ColorePrincipale());
    CPen* vecchia = dc.SelectObject(&pennaPunti);
    for (size_t i = 0; i < risultati.puntiLavoro.size(); ++i) {
        const CPoint c = punto(risultati.puntiLavoro[i].x, risultati.puntiLavoro[i].y);
        // The extra pixel makes up for the edges that Rectangle leaves out: the first point is a
        // square of 9 pixels, the others of 5.
        const int l = i == 0 ? 4 : 2;
        dc.Rectangle(c.x - l, c.y - l, c.x + l + 1, c.y + l + 1);
    }
    dc.SelectObject(vecchia);
    // The direction, with the check pen: the first member's in mode 1; in mode 2 the member past
    // half the perimeter, along the profile when the turn and the side agree.
    if (CProfilo* p = risultati.profiloLavoro; p && p->GetSize() > 0) {
        CPenna pennaVerso(&dc, PENNA_VERIFICHE);
        CEnte* membro = p->GetAt(0);
        if (modo == 2) {
            double fatta = 0;
            for (INT_PTR i = 0; i < p->GetSize(); ++i) {
                CEnte* e = p->GetAt(i);
                CPuntoXYZ fine;
                // Adds each member's length up to its own end until half the perimeter is reached.
                // With lengths 10, 20, 10, 20 the sum is 10, then 30 of 60, so the second member
                // carries the arrow. If half is never reached, the last member remains.
                if (e && e->PuntoFinale(fine)) fatta += e->LunghezzaFinoA(fine);
                membro = e;
                if (fatta >= p->Perimetro / 2) break;
            }
        }
        CPuntoXYZ m;
        double angolo = 0;
        if (MezzoMembroIncisione(membro, m, angolo)) {
            // Clockwise with outside, or anticlockwise with inside, keeps the profile's own
            // direction; the two mixed cases turn the arrow by half a circle.
            if (modo == 2 && ProfiloOrario != ProfiloEsterno) angolo += 3.14159265358979323846;
            FrecciaAnteprimaIncisione(dc, punto(m.x, m.y), angolo);
        }
    }
    // Modes 0 and 1, with the compound entities' pen: the drawing's X range on the profile, a
    // zig-zag down the edge when it falls outside.
    if (modo != 2 && risultati.ingombroDisegno.xmax >= risultati.ingombroDisegno.xmin) {
        CPenna pennaLimiti(&dc, PENNA_COMPOSTI);
        // Only the x of each mapped point is used, so the y of 0 has no effect.
        const int limiti[2] = {punto(risultati.ingombroDisegno.xmin, 0).x, punto(risultati.ingombroDisegno.xmax, 0).x};
        for (int k = 0; k < 2; ++k) {
            // A limit inside the picture is a straight line over its full height. One outside is
            // replaced by a zig-zag on its own side, the lower limit on the left and the upper on
            // the right, wherever it really falls.
            if (limiti[k] >= r.left && limiti[k] < r.right) {
                dc.MoveTo(limiti[k], r.top);
                dc.LineTo(limiti[k], r.bottom);
                continue;
            }
            const int bordo = k == 0 ? r.left : r.right - 1;
            const int dentro = k == 0 ? 10 : -10;
            dc.MoveTo(bordo, r.top);
            // lato alternates between 1 and 0 every 10 pixels, so on the left edge the line goes
            // 10 pixels in, back to the edge, in again, down to the bottom. The negative dentro
            // mirrors this on the right.
            for (int y = r.top + 10, lato = 1; y < r.bottom; y += 10, lato = 1 - lato) dc.LineTo(bordo + lato * dentro, y);
        }
    }
}
