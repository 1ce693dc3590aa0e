// The third page of the engraving wizard: heights, feeds, the tool and the machine of the table;
// only the document's own machine can be edited.
#include <cmath>

#include "engraving/Incisione.h"
#include "engraving/pages/PagineIncisione.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFileDialog.h"

namespace {
// Builds and runs the wizard page where heights, feeds, tool and machine are typed. The page works
// on two kinds of state: its own members, moved to the controls by RiempiControlli and back by
// LeggiControlli, and riga, a working copy of one row of the wizard's machine table. MostraRiga
// loads that copy and ConservaRiga stores it, so controls must be read and the copy stored before
// Macchina moves to another row. OnSetActive refreshes mode and face from the first page and then
// refills the machine list, which filters by them. While m_riempiendo is set, OnCommand takes no
// control's change for the user's typing.
constexpr int IDC_MAC_ZRIF = 1010, IDC_MAC_ZDIS = 1053, IDC_MAC_ZACC = 1007;
constexpr int IDC_MAC_VAL_ZRIF = 1094, IDC_MAC_VAL_ZDIS = 1096, IDC_MAC_VAL_ZACC = 1098;
constexpr int IDC_MAC_ACCOSTAMENTO = 1008, IDC_MAC_DISIMPEGNO = 1012, IDC_MAC_AVANZAMENTO = 1009;
constexpr int IDC_MAC_UTENSILE = 1052, IDC_MAC_RAGGIO = 1022, IDC_MAC_ANGOLO = 1004, IDC_MAC_LUNG_UTENSILE = 1399;
constexpr int IDC_MAC_ROTAZIONE = 1005, IDC_MAC_ORARIO = 1044, IDC_MAC_ANTIORARIO = 1045;
constexpr int IDC_MAC_REF_ESTERNO = 1103, IDC_MAC_REF_INTERNO = 1108, IDC_MAC_ZMAX = 1337, IDC_MAC_SVINCOLO = 1111;
constexpr int IDC_MAC_ANGOLO_SVINCOLO = 1023, IDC_MAC_ETICHETTA_SVINCOLO = 1339, IDC_MAC_ETICHETTA_SVINCOLO2 = 1338;
constexpr int IDC_MAC_PASSATE = 1015, IDC_MAC_RIDUZIONE = 1016, IDC_MAC_PERCENTUALE = 1021;
constexpr int IDC_MAC_COMBO = 1123, IDC_MAC_ETICHETTA_COMBO = 1164, IDC_MAC_AGGREGATO = 1376;
constexpr int IDC_MAC_LUNGHEZZA = 1024, IDC_MAC_ETICHETTA_LUNGHEZZA = 1033;
constexpr int IDC_MAC_CODICE = 1087, IDC_MAC_NOME = 1322, IDC_MAC_POST = 1086, IDC_MAC_SFOGLIA = 1084;
constexpr int IDC_MAC_A_PIU = 1101, IDC_MAC_A_MENO = 1104, IDC_MAC_C_UNO = 1102, IDC_MAC_C_DUE = 1105;
constexpr int IDC_MAC_AMIN = 1003, IDC_MAC_AMAX = 1006, IDC_MAC_ASTART = 1170;
constexpr int IDC_MAC_DISX = 1017, IDC_MAC_DISY = 1018, IDC_MAC_DISZ = 1019, IDC_MAC_ALUNG = 1020;
constexpr int IDC_MAC_CMIN = 1011, IDC_MAC_CMAX = 1013, IDC_MAC_CSTART = 1014;
constexpr int IDC_MAC_AVVISO = 1340, IDC_MAC_ALTRO = 1051;
constexpr UINT IDS_TIP_ZMAX = 62910, IDS_MACCHINA_PREDEFINITA = 62908, IDS_SENSO_MANDRINO = 62935;

// Lays out the dialog in memory instead of loading it from a resource. The left column comes from
// a table, one row every 13 units: 14 rows starting at y = 2 leave y at 184, where the two
// rotation buttons go. A row added to the table pushes those buttons down by itself, but the
// dialog is only 230 units high.
ModelloDialogo ModelloMacchinaIncisione()
{
    ModelloDialogo m = CreaModelloDialogo(136, "Macchina", 350, 230, WS_CHILD | DS_CONTROL);
    const DWORD campo = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, casella = WS_TABSTOP | BS_AUTOCHECKBOX;
    const struct
    {
        // valore is the id of the text beside the field that shows the evaluated number. 0 means
        // that the row has no such text and none is created.
        const char* etichetta;
        int id, valore;
    } colonna[] = {{"Z riferimento", IDC_MAC_ZRIF, IDC_MAC_VAL_ZRIF}, {"Z disimpegno", IDC_MAC_ZDIS, IDC_MAC_VAL_ZDIS},
                   {"Z accostamento", IDC_MAC_ZACC, IDC_MAC_VAL_ZACC}, {"Accostamento", IDC_MAC_ACCOSTAMENTO, 0},
                   {"Disimpegno", IDC_MAC_DISIMPEGNO, 0},             {"Avanzamento", IDC_MAC_AVANZAMENTO, 0},
                   {"Utensile", IDC_MAC_UTENSILE, 0},                 {"Raggio utensile", IDC_MAC_RAGGIO, 0},
                   {"Angolo punta", IDC_MAC_ANGOLO, 0},               {"Lunghezza utensile", IDC_MAC_LUNG_UTENSILE, 0},
                   {"Rotazione", IDC_MAC_ROTAZIONE, 0},               {"Passate", IDC_MAC_PASSATE, 0},
                   {"Riduzione %", IDC_MAC_RIDUZIONE, 0},             {"Profondit{a} %", IDC_MAC_PERCENTUALE, 0}};
    int y = 2;
    for (const auto& c : colonna) {
        AggiungiVisibile(m, "Static", c.etichetta, -1, 4, y + 2, 58, 8, 0);
        AggiungiVisibile(m, "Edit", "", c.id, 62, y, 40, 11, campo);
        if (c.valore) AggiungiVisibile(m, "Static", "", c.valore, 104, y + 2, 30, 8, 0);
        y += 13;
    }
    // WS_GROUP on the first button starts the radio group, and the second joins it by lacking the
    // style. Their ids must stay consecutive, because OnInitDialog passes them to CheckRadioButton
    // as a range.
    AggiungiVisibile(m, "Button", "Orario", IDC_MAC_ORARIO, 4, y, 40, 10, WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "Antiorario", IDC_MAC_ANTIORARIO, 46, y, 50, 10, WS_TABSTOP | BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Ref. esterno", IDC_MAC_REF_ESTERNO, 136, 2, 70, 10, casella);
    AggiungiVisibile(m, "Button", "Ref. interno", IDC_MAC_REF_INTERNO, 136, 13, 70, 10, casella);
    AggiungiVisibile(m, "Button", "Z-Max", IDC_MAC_ZMAX, 136, 24, 70, 10, casella);
    AggiungiVisibile(m, "Button", "Svincolo spigoli", IDC_MAC_SVINCOLO, 136, 35, 70, 10, casella);
    AggiungiVisibile(m, "Static", "Angolo min.", IDC_MAC_ETICHETTA_SVINCOLO, 136, 48, 44, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MAC_ANGOLO_SVINCOLO, 182, 46, 24, 11, campo);
    AggiungiVisibile(m, "Static", "gradi", IDC_MAC_ETICHETTA_SVINCOLO2, 208, 48, 20, 8, 0);
    AggiungiVisibile(m, "Static", "Macchina", IDC_MAC_ETICHETTA_COMBO, 136, 62, 40, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_MAC_COMBO, 178, 60, 116, 100, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    AggiungiVisibile(m, "Button", "Aggregato", IDC_MAC_AGGREGATO, 136, 75, 50, 10, casella);
    AggiungiVisibile(m, "Static", "Lunghezza", IDC_MAC_ETICHETTA_LUNGHEZZA, 190, 76, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MAC_LUNGHEZZA, 232, 74, 40, 11, campo);
    AggiungiVisibile(m, "Static", "Codice", -1, 136, 90, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MAC_CODICE, 168, 88, 26, 11, campo);
    AggiungiVisibile(m, "Edit", "", IDC_MAC_NOME, 196, 88, 98, 11, campo);
    AggiungiVisibile(m, "Static", "Post", -1, 136, 103, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MAC_POST, 168, 101, 108, 11, campo);
    AggiungiVisibile(m, "Button", "...", IDC_MAC_SFOGLIA, 278, 101, 16, 11, BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "A +", IDC_MAC_A_PIU, 136, 115, 30, 10, casella);
    AggiungiVisibile(m, "Button", "A -", IDC_MAC_A_MENO, 168, 115, 30, 10, casella);
    AggiungiVisibile(m, "Button", "C 1", IDC_MAC_C_UNO, 216, 115, 30, 10, casella);
    AggiungiVisibile(m, "Button", "C 2", IDC_MAC_C_DUE, 248, 115, 30, 10, casella);
    const int asseA[] = {IDC_MAC_AMIN, IDC_MAC_AMAX, IDC_MAC_ASTART, IDC_MAC_DISX, IDC_MAC_DISY, IDC_MAC_DISZ, IDC_MAC_ALUNG};
    // Four fields per row, 38 units apart. Index 5, IDC_MAC_DISZ, gets 5 % 4 = 1 and 5 / 4 = 1, so
    // it lands at x = 174, y = 140.
    for (int i = 0; i < 7; ++i) AggiungiVisibile(m, "Edit", "", asseA[i], 136 + (i % 4) * 38, 127 + (i / 4) * 13, 36, 11, campo);
    const int asseC[] = {IDC_MAC_CMIN, IDC_MAC_CMAX, IDC_MAC_CSTART};
    for (int i = 0; i < 3; ++i) AggiungiVisibile(m, "Edit", "", asseC[i], 136 + i * 38, 155, 36, 11, campo);
    AggiungiVisibile(m, "Edit", "", IDC_MAC_ALTRO, 250, 155, 44, 11, campo);
    AggiungiVisibile(m, "Static", "", IDC_MAC_AVVISO, 136, 170, 158, 18, 0);
    return m;
}

const int NUMERI_MACCHINA_INCISIONE[] = {IDC_MAC_ACCOSTAMENTO, IDC_MAC_ANGOLO_SVINCOLO, IDC_MAC_ANGOLO,
                                          IDC_MAC_LUNG_UTENSILE, IDC_MAC_AVANZAMENTO, IDC_MAC_DISIMPEGNO,
                                          IDC_MAC_RAGGIO, IDC_MAC_ROTAZIONE};
} // namespace

CPaginaMacchina::CPaginaMacchina() : CPaginaBase(136)
{
    m_modello = ModelloMacchinaIncisione();
    // The base class gets a pointer to the member, not to a temporary, so the template lasts as
    // long as the page does.
    m_modelloInMemoria = &m_modello;
}

// The cast is unchecked, so the page may be added only to a CIncisione sheet. With no sheet the
// null pointer passes through, and callers test for it.
CIncisione* CPaginaMacchina::Wizard() const { return static_cast<CIncisione*>(Foglio()); }

BOOL CPaginaMacchina::OnInitDialog()
{
    // Raised before the first text is written: setting an edit's text sends EN_CHANGE, and
    // OnCommand would otherwise evaluate or read back half-filled controls.
    m_riempiendo = true;
    CPaginaBase::OnInitDialog();
    TraduciDialogo(this);
    CString titolo;
    // The ampersand is doubled because Windows takes a single one in a caption as the mark of a
    // shortcut letter. Format leaves both in place.
    titolo.Format("%s && %s", TraduciTesto("Macchina").GetString(), TraduciTesto("Regimi").GetString());
    m_strCaption = titolo;
    // These three fields take expressions, which OnCommand evaluates at each keystroke; their text
    // is limited to 15 characters.
    for (int id : {IDC_MAC_ZRIF, IDC_MAC_ZDIS, IDC_MAC_ZACC})
        if (CWnd* c = GetDlgItem(id)) c->SendMessage(EM_LIMITTEXT, 15, 0);
    // Only the value 2 selects anticlockwise; whatever else the member holds shows as clockwise.
    CheckRadioButton(IDC_MAC_ORARIO, IDC_MAC_ANTIORARIO, SensoRotazione == 2 ? IDC_MAC_ANTIORARIO : IDC_MAC_ORARIO);
    RiempiControlli();
    ApplicaSvincolo();
    m_ToolTip.Create(this);
    m_ToolTip.Activate(TRUE);
    if (CWnd* c = GetDlgItem(IDC_MAC_ZMAX)) m_ToolTip.AddTool(c, TraduciStringa(IDS_TIP_ZMAX));
    m_riempiendo = false;
    return TRUE;
}

// Copies the members and the code, name and post-processor of riga into the controls. The axis
// fields are written by MostraRiga instead. Whatever was typed and not yet read is overwritten, so
// call LeggiControlli first where typing must survive.
void CPaginaMacchina::RiempiControlli()
{
    // The previous flag is saved and put back, not simply cleared: when OnInitDialog calls this,
    // filling must still count as in progress afterwards.
    const bool prima = m_riempiendo;
    m_riempiendo = true;
    const struct
    {
        int id;
        double v;
    } numeri[] = {{IDC_MAC_ACCOSTAMENTO, Accostamento}, {IDC_MAC_ANGOLO_SVINCOLO, AngoloMinSvincolo},
                  {IDC_MAC_ANGOLO, AngoloPunta},        {IDC_MAC_LUNG_UTENSILE, LunghezzaUtensile},
                  {IDC_MAC_AVANZAMENTO, Avanzamento},   {IDC_MAC_DISIMPEGNO, Disimpegno},
                  {IDC_MAC_RAGGIO, RaggioUtensile},     {IDC_MAC_ROTAZIONE, Rotazione},
                  {IDC_MAC_ZACC, ZAccostamento},        {IDC_MAC_ZDIS, ZDisimpegno},
                  {IDC_MAC_ZRIF, ZRiferimento},         {IDC_MAC_LUNGHEZZA, Lunghezza}};
    for (const auto& n : numeri) SetDlgItemText(n.id, FormattaNumero(n.v, true));
    SetDlgItemInt(IDC_MAC_PASSATE, Passate);
    SetDlgItemInt(IDC_MAC_RIDUZIONE, Riduzione);
    SetDlgItemInt(IDC_MAC_PERCENTUALE, PercentualeZ);
    SetDlgItemText(IDC_MAC_UTENSILE, Utensile);
    CheckDlgButton(IDC_MAC_REF_ESTERNO, RefEsterno);
    CheckDlgButton(IDC_MAC_REF_INTERNO, RefInterno);
    CheckDlgButton(IDC_MAC_ZMAX, ZMax);
    CheckDlgButton(IDC_MAC_SVINCOLO, SvincoloSpigoli);
    CheckDlgButton(IDC_MAC_AGGREGATO, Aggregato);
    SetDlgItemInt(IDC_MAC_CODICE, riga.Codice);
    SetDlgItemText(IDC_MAC_NOME, riga.Nome);
    SetDlgItemText(IDC_MAC_POST, riga.PostEXE);
    m_riempiendo = prima;
}

// The minimum angle can be edited only in mode 2 with the corner option ticked. It reads the
// member, not the check box, so a click must pass through LeggiControlli before this is called.
void CPaginaMacchina::ApplicaSvincolo()
{
    const bool si = SvincoloSpigoli && modo == 2;
    for (int id : {IDC_MAC_ETICHETTA_SVINCOLO, IDC_MAC_ANGOLO_SVINCOLO})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(si);
}

BOOL CPaginaMacchina::OnSetActive()
{
    CPaginaBase::OnSetActive();
    // Mode and face are taken again at each activation, since the user may have gone back and
    // changed them. This has to come before RiempiMacchine, which uses both to decide which
    // machines to offer.
    if (CIncisione* w = Wizard()) {
        modo = w->paginaTipo.TipoIncisione;
        faccia = w->paginaTipo.NumeroPiano;
    }
    // First pass by mode alone; ApplicaSvincolo then narrows it. In mode 2 with the option
    // unticked, the check box stays enabled while the angle field ends up disabled.
    for (int id : {IDC_MAC_ETICHETTA_SVINCOLO, IDC_MAC_ANGOLO_SVINCOLO, IDC_MAC_SVINCOLO, IDC_MAC_ETICHETTA_SVINCOLO2,
                   IDC_MAC_DISIMPEGNO})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(modo == 2);
    RiempiMacchine();
    if (CWnd* c = GetDlgItem(IDC_MAC_ZMAX)) c->ShowWindow(SW_SHOW);
    ApplicaSvincolo();
    RiempiControlli();
    return TRUE;
}

// Rebuilds the list for the current mode and face, and keeps the chosen machine if it is still
// offered. Otherwise Macchina becomes -1, a default row is shown and Next is withheld until a
// machine is picked.
void CPaginaMacchina::RiempiMacchine()
{
    CIncisione* w = Wizard();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MAC_COMBO));
    if (!w || !combo) return;
    combo->ResetContent();
    const auto& righe = w->macchine.righe;
    if (righe.empty()) {
        combo->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_MAC_ETICHETTA_COMBO)->ShowWindow(SW_HIDE);
        w->SetWizardButtons(PSWIZB_BACK);
        Macchina = -1;
        MostraRiga();
        return;
    }
    for (size_t i = 0; i < righe.size(); ++i) {
        // The document's own machine is listed whatever the mode and face; the other rows must
        // pass the filter.
        const bool propria = static_cast<int>(i) == w->macchine.rigaDocumento;
        if (!propria && !MacchinaOffertaIncisione(righe[i], modo, faccia)) continue;
        const int voce = combo->AddString(righe[i].Nome);
        // Rows can be skipped, so a position in the list is not a row index and the index is
        // stored with the entry. With rows 0 to 3 and row 1 refused, entry 1 carries row 2.
        combo->SetItemData(voce, static_cast<DWORD_PTR>(i));
        if (static_cast<int>(i) == Macchina) combo->SetCurSel(voce);
    }
    combo->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_MAC_ETICHETTA_COMBO)->ShowWindow(SW_SHOW);
    if (combo->GetCurSel() < 0) {
        w->SetWizardButtons(PSWIZB_BACK);
        Macchina = -1;
        MostraRiga();
    } else {
        // SetCurSel sends no CBN_SELCHANGE, so the selection made in the loop has to be applied by
        // hand.
        ScegliMacchina();
    }
}

// Applies the combo's selection: saves the row being left, loads the new one and sets up the
// aggregate controls for it. It serves both a click in the list and a refill of the list.
void CPaginaMacchina::ScegliMacchina()
{
    CIncisione* w = Wizard();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MAC_COMBO));
    if (!w || !combo) return;
    // Both steps must come before Macchina changes: ConservaRiga stores only while Macchina is
    // still the row on display, and it stores what LeggiControlli has just put into riga.
    LeggiControlli();
    // What was typed for the document's own machine stays when another is looked at.
    ConservaRiga();
    const int voce = combo->GetCurSel();
    if (voce < 0) {
        Macchina = -1;
        return;
    }
    w->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    Macchina = static_cast<int>(combo->GetItemData(voce));
    const RigaMacchinaIncisione& r = w->macchine.righe[static_cast<size_t>(Macchina)];
    CWnd* aggregato = GetDlgItem(IDC_MAC_AGGREGATO);
    CWnd* lunghezza[2] = {GetDlgItem(IDC_MAC_LUNGHEZZA), GetDlgItem(IDC_MAC_ETICHETTA_LUNGHEZZA)};
    if (Macchina == w->macchine.rigaDocumento) {
        aggregato->ShowWindow(SW_SHOW);
        aggregato->EnableWindow(TRUE);
        for (CWnd* c : lunghezza) c->ShowWindow(SW_SHOW);
    } else if (r.CSParametri & 3) {
        aggregato->ShowWindow(SW_SHOW);
        // On face 1 the aggregate is forced off. On other faces the user chooses if the machine
        // has an A axis type; with type 0 it is forced on. In the forced cases the box is greyed.
        if (faccia == 1) {
            aggregato->EnableWindow(FALSE);
            Aggregato = false;
        } else if (r.AsseAtipo != 0) {
            aggregato->EnableWindow(TRUE);
        } else {
            aggregato->EnableWindow(FALSE);
            Aggregato = true;
        }
        for (CWnd* c : lunghezza) {
            c->ShowWindow((r.CSParametri & 2) ? SW_SHOW : SW_HIDE);
            c->EnableWindow(Aggregato);
        }
    } else {
        aggregato->ShowWindow(SW_HIDE);
        aggregato->EnableWindow(FALSE);
        for (CWnd* c : lunghezza) {
            c->ShowWindow(SW_HIDE);
            c->EnableWindow(FALSE);
        }
        Aggregato = false;
    }
    // MostraRiga goes first because RiempiControlli writes code, name and post-processor out of
    // the riga it loads. The second call also brings a forced Aggregato to its check box.
    MostraRiga();
    RiempiControlli();
}

// Loads the row of Macchina into riga, writes the axis fields and sets what may be edited. riga is
// a copy, so typing changes the table only through ConservaRiga.
void CPaginaMacchina::MostraRiga()
{
    CIncisione* w = Wizard();
    if (!w) return;
    // With no machine chosen the fields are editable too, but ConservaRiga refuses a negative
    // index, so what is typed there never reaches the table.
    modificabile = Macchina == -1 || Macchina == w->macchine.rigaDocumento;
    m_rigaMostrata = Macchina;
    SetDlgItemText(IDC_MAC_AVVISO, modificabile ? CString() : TraduciStringa(IDS_MACCHINA_PREDEFINITA));
    if (Macchina == -1) {
        riga = RigaMacchinaIncisione();
        riga.AsseAtipo = 1;
        riga.AsseCtipo = 1;
    } else {
        riga = w->macchine.righe[static_cast<size_t>(Macchina)];
    }
    const bool prima = m_riempiendo;
    m_riempiendo = true;
    const struct
    {
        int id;
        double v;
        bool angolo;
    } assi[] = {{IDC_MAC_AMIN, riga.AsseAmin, true},
                {IDC_MAC_AMAX, riga.AsseAmax, true},
                {IDC_MAC_ASTART, riga.AsseAstart, true},
                {IDC_MAC_CMIN, riga.AsseCmin, true},
                {IDC_MAC_CMAX, riga.AsseCmax, true},
                {IDC_MAC_CSTART, riga.AsseCstart, true},
                {IDC_MAC_DISX, riga.AsseA_DisassamentoX, false},
                {IDC_MAC_DISY, riga.AsseA_DisassamentoY, false},
                {IDC_MAC_DISZ, riga.AsseA_DisassamentoZ, false},
                {IDC_MAC_ALUNG, riga.AsseA_Lunghezza, false}};
    for (const auto& a : assi) SetDlgItemText(a.id, a.angolo ? FormattaAngolo(a.v, false) : FormattaNumero(a.v, true));
    // The sign of AsseAtipo picks the box: positive ticks the first, negative the second, 0
    // neither. For the C axis the values are 1 and 2, with 0 again ticking neither.
    CheckDlgButton(IDC_MAC_A_PIU, riga.AsseAtipo > 0);
    CheckDlgButton(IDC_MAC_A_MENO, riga.AsseAtipo < 0);
    CheckDlgButton(IDC_MAC_C_UNO, riga.AsseCtipo == 1);
    CheckDlgButton(IDC_MAC_C_DUE, riga.AsseCtipo == 2);
    for (int id : {IDC_MAC_A_PIU, IDC_MAC_A_MENO, IDC_MAC_C_UNO, IDC_MAC_C_DUE, IDC_MAC_CODICE, IDC_MAC_NOME, IDC_MAC_POST})
        GetDlgItem(id)->EnableWindow(modificabile);
    for (int id : {IDC_MAC_AMIN, IDC_MAC_AMAX, IDC_MAC_ASTART, IDC_MAC_DISX, IDC_MAC_DISY, IDC_MAC_DISZ, IDC_MAC_ALUNG})
        GetDlgItem(id)->EnableWindow(modificabile && riga.AsseAtipo != 0);
    for (int id : {IDC_MAC_CMIN, IDC_MAC_CMAX, IDC_MAC_CSTART})
        GetDlgItem(id)->EnableWindow(modificabile && riga.AsseCtipo != 0);
    GetDlgItem(IDC_MAC_SFOGLIA)->ShowWindow(modificabile ? SW_SHOW : SW_HIDE);
    m_riempiendo = prima;
}

// Copies the controls into the members and, for an editable machine, into riga. The three Z
// heights are missing on purpose of the design here: OnCommand updates them as they are typed,
// through the expression evaluator. The axis types are likewise set by their click handlers.
bool CPaginaMacchina::LeggiControlli()
{
    // Before the window exists there is nothing to read, and the members keep their values.
    if (!m_hWnd) return true;
    auto numero = [this](int id) {
        CString t;
        GetDlgItemText(id, t);
        return TestoInNumero(t);
    };
    Accostamento = numero(IDC_MAC_ACCOSTAMENTO);
    AngoloMinSvincolo = numero(IDC_MAC_ANGOLO_SVINCOLO);
    AngoloPunta = numero(IDC_MAC_ANGOLO);
    LunghezzaUtensile = numero(IDC_MAC_LUNG_UTENSILE);
    Avanzamento = numero(IDC_MAC_AVANZAMENTO);
    Disimpegno = numero(IDC_MAC_DISIMPEGNO);
    RaggioUtensile = numero(IDC_MAC_RAGGIO);
    Rotazione = numero(IDC_MAC_ROTAZIONE);
    Passate = static_cast<int>(GetDlgItemInt(IDC_MAC_PASSATE));
    Riduzione = static_cast<int>(GetDlgItemInt(IDC_MAC_RIDUZIONE));
    PercentualeZ = static_cast<int>(GetDlgItemInt(IDC_MAC_PERCENTUALE));
    GetDlgItemText(IDC_MAC_UTENSILE, Utensile);
    RefEsterno = IsDlgButtonChecked(IDC_MAC_REF_ESTERNO) != 0;
    RefInterno = IsDlgButtonChecked(IDC_MAC_REF_INTERNO) != 0;
    ZMax = IsDlgButtonChecked(IDC_MAC_ZMAX) != 0;
    SvincoloSpigoli = IsDlgButtonChecked(IDC_MAC_SVINCOLO) != 0;
    Aggregato = IsDlgButtonChecked(IDC_MAC_AGGREGATO) != 0;
    CWnd* l = GetDlgItem(IDC_MAC_LUNGHEZZA);
    // The length counts only with the aggregate ticked and its field enabled and visible; in any
    // other case it is stored as 0, whatever text the field holds.
    Lunghezza = Aggregato && l->IsWindowEnabled() && l->IsWindowVisible() ? numero(IDC_MAC_LUNGHEZZA) : 0;
    // For a predefined machine riga stays exactly as copied from the table, instead of being
    // rebuilt from the formatted text of its fields.
    if (modificabile) {
        riga.Codice = static_cast<int>(GetDlgItemInt(IDC_MAC_CODICE));
        GetDlgItemText(IDC_MAC_NOME, riga.Nome);
        GetDlgItemText(IDC_MAC_POST, riga.PostEXE);
        riga.AsseAmin = numero(IDC_MAC_AMIN);
        riga.AsseAmax = numero(IDC_MAC_AMAX);
        riga.AsseAstart = numero(IDC_MAC_ASTART);
        riga.AsseA_DisassamentoX = numero(IDC_MAC_DISX);
        riga.AsseA_DisassamentoY = numero(IDC_MAC_DISY);
        riga.AsseA_DisassamentoZ = numero(IDC_MAC_DISZ);
        riga.AsseA_Lunghezza = numero(IDC_MAC_ALUNG);
        riga.AsseCmin = numero(IDC_MAC_CMIN);
        riga.AsseCmax = numero(IDC_MAC_CMAX);
        riga.AsseCstart = numero(IDC_MAC_CSTART);
    }
    return true;
}

void CPaginaMacchina::ConservaRiga()
{
    CIncisione* w = Wizard();
    // Stores nothing unless riga belongs to the row that Macchina names: the machine must be
    // editable, still be the one shown, and have a valid index in the table.
    if (!w || !modificabile || Macchina != m_rigaMostrata || Macchina < 0 ||
        Macchina >= static_cast<int>(w->macchine.righe.size()))
        return;
    RigaMacchinaIncisione& r = w->macchine.righe[static_cast<size_t>(Macchina)];
    // These two values have no field on this page, so the table's own are kept across the copy of
    // the whole row.
    const int cs = r.CSParametri;
    const double csl = r.CSLunghezza;
    r = riga;
    r.CSParametri = cs;
    r.CSLunghezza = csl;
}

BOOL CPaginaMacchina::OnKillActive()
{
    LeggiControlli();
    // The next activation loads riga from the table again, so edits not stored here would be lost
    // on returning to the page.
    ConservaRiga();
    return CPaginaBase::OnKillActive();
}

void CPaginaMacchina::OnReset()
{
    // On cancel the members are read but ConservaRiga is not called, so the last edits to the
    // machine are not written to the table here.
    LeggiControlli();
    CPaginaBase::OnReset();
}

LRESULT CPaginaMacchina::OnWizardBack()
{
    LeggiControlli();
    // This page removes Next when no machine is selected; the page before must not inherit that.
    if (CPropertySheet* f = Foglio()) f->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPaginaBase::OnWizardBack();
}

// Checks the values in order and stops at the first one refused; returning -1 keeps the wizard on
// this page. Only when numbers, spindle question and machine check all pass does the base class
// move on.
LRESULT CPaginaMacchina::OnWizardNext()
{
    LeggiControlli();
    // A tip angle of 0 divides by zero and 180 or more cuts nothing; a feed of 0 or less divides
    // the times and the feed factors.
    const char* errato = nullptr;
    // The tests are negated acceptances, so a value that is not a number fails as well. An angle
    // of 180 is refused, 179.9 passes. The disengagement is tested only in mode 2, the one mode
    // where its field is enabled.
    if (!(AngoloPunta > 0 && AngoloPunta < 180)) errato = "Angolo punta";
    else if (!(Avanzamento > 0)) errato = "Avanzamento";
    else if (!(Accostamento > 0)) errato = "Accostamento";
    else if (modo == 2 && !(Disimpegno > 0)) errato = "Disimpegno";
    if (errato) {
        CString testo;
        testo.Format("%s : %s", TraduciTesto("ERRORE").GetString(), TraduciTesto(errato).GetString());
        AfxMessageBox(testo, MB_OK | MB_ICONERROR);
        return -1;
    }
    CIncisione* w = Wizard();
    const RigaMacchinaIncisione* scelta = w ? w->RigaScelta() : nullptr;
    // The question comes last in the condition, so it is asked only when a face from 2 to 6 meets
    // a machine with either CSParametri bit set and a rotation other than 2. Any answer but Yes
    // stays on the page.
    if (faccia >= 2 && faccia <= 6 && scelta && (scelta->CSParametri & 3) && SensoRotazione != 2 &&
        MessaggioDaId(IDS_SENSO_MANDRINO, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return -1;
    // The check returns the id of the message to show, and 0 when the combination is accepted.
    if (const unsigned errore = ControlloMacchinaIncisione(modo, faccia, riga.AsseAtipo, riga.AsseCtipo, Aggregato)) {
        MessaggioDaId(errore, MB_OK | MB_ICONERROR);
        return -1;
    }
    return CPaginaBase::OnWizardNext();
}

void CPaginaMacchina::SfogliaPost()
{
    CString cartella = LeggiPercorsoPostProc();
    if (!riga.PostEXE.IsEmpty()) {
        // The folder is the path up to its last separator of either kind: for "C:\post\a.exe" it
        // is at 7, so Left(8) gives "C:\post\". A bare file name gives -1 and an empty folder.
        const int barra = std::max(riga.PostEXE.ReverseFind('/'), riga.PostEXE.ReverseFind('\\'));
        cartella = barra >= 0 ? riga.PostEXE.Left(barra + 1) : CString();
    }
    // Here a post-processor is any program: all files offered too.
    CFileDialog d(TRUE, ".EXE", riga.PostEXE, OFN_HIDEREADONLY, "Post-Processor (*.exe)|*.exe|*|*||", this);
    // The structure keeps only a pointer to the text, so cartella must stay alive and unchanged
    // until DoModal returns.
    d.m_ofn.lpstrInitialDir = cartella;
    if (d.DoModal() != IDOK) return;
    riga.PostEXE = d.GetPathName();
    RiempiControlli();
}

// Sends each notification to its handler; TRUE marks it as handled, the rest goes to the base
// class. Programmatic changes are passed on before any handler sees them.
BOOL CPaginaMacchina::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (m_riempiendo) return CPaginaBase::OnCommand(wParam, lParam);
    if (codice == EN_CHANGE && (id == IDC_MAC_ZRIF || id == IDC_MAC_ZDIS || id == IDC_MAC_ZACC)) {
        CString t;
        GetDlgItemText(id, t);
        double v = 0;
        const int valore = id == IDC_MAC_ZRIF ? IDC_MAC_VAL_ZRIF : id == IDC_MAC_ZDIS ? IDC_MAC_VAL_ZDIS : IDC_MAC_VAL_ZACC;
        if (ValutaEspressione(t, &v, false, SeparatoreDecimale())) {
            (id == IDC_MAC_ZRIF ? ZRiferimento : id == IDC_MAC_ZDIS ? ZDisimpegno : ZAccostamento) = v;
            SetDlgItemText(valore, FormattaNumero(v, true));
        } else {
            SetDlgItemText(valore, "???");
        }
        return TRUE;
    }
    if (codice == EN_CHANGE && (id == IDC_MAC_CODICE || id == IDC_MAC_NOME || id == IDC_MAC_POST || id == IDC_MAC_ALTRO)) {
        if (modificabile) {
            LeggiControlli();
        } else {
            // Typing is not accepted for a predefined machine: code, name and post-processor are
            // put back from riga, then the message explains why. The refill raises m_riempiendo,
            // so it does not come back here as another change.
            RiempiControlli();
            MessaggioDaId(IDS_MACCHINA_PREDEFINITA);
        }
        return TRUE;
    }
    if (id == IDC_MAC_COMBO && codice == CBN_SELCHANGE) {
        ScegliMacchina();
        return TRUE;
    }
    if (codice != BN_CLICKED) return CPaginaBase::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_MAC_ORARIO: SensoRotazione = 1; return TRUE;
    case IDC_MAC_ANTIORARIO: SensoRotazione = 2; return TRUE;
    case IDC_MAC_SVINCOLO:
        LeggiControlli();
        ApplicaSvincolo();
        return TRUE;
    case IDC_MAC_AGGREGATO:
        LeggiControlli();
        // LeggiControlli has just refreshed Aggregato from the box, so the length follows the new
        // state.
        for (int c : {IDC_MAC_LUNGHEZZA, IDC_MAC_ETICHETTA_LUNGHEZZA}) GetDlgItem(c)->EnableWindow(Aggregato);
        return TRUE;
    case IDC_MAC_A_PIU:
    case IDC_MAC_A_MENO:
        if (!modificabile) return TRUE;
        // The two boxes exclude each other, but both may be off. Ticking "A -" while "A +" is on
        // gives -1 and clears "A +"; clicking "A -" again gives 0 and disables the fields. The box
        // has already toggled when the click arrives, and CheckDlgButton sends no click of its
        // own.
        riga.AsseAtipo = IsDlgButtonChecked(id) ? (id == IDC_MAC_A_PIU ? 1 : -1) : 0;
        CheckDlgButton(id == IDC_MAC_A_PIU ? IDC_MAC_A_MENO : IDC_MAC_A_PIU, 0);
        for (int c : {IDC_MAC_AMIN, IDC_MAC_AMAX, IDC_MAC_ASTART}) GetDlgItem(c)->EnableWindow(riga.AsseAtipo != 0);
        return TRUE;
    case IDC_MAC_C_UNO:
    case IDC_MAC_C_DUE:
        if (!modificabile) return TRUE;
        riga.AsseCtipo = IsDlgButtonChecked(id) ? (id == IDC_MAC_C_UNO ? 1 : 2) : 0;
        CheckDlgButton(id == IDC_MAC_C_UNO ? IDC_MAC_C_DUE : IDC_MAC_C_UNO, 0);
        for (int c : {IDC_MAC_CMIN, IDC_MAC_CMAX, IDC_MAC_CSTART}) GetDlgItem(c)->EnableWindow(riga.AsseCtipo != 0);
        return TRUE;
    case IDC_MAC_SFOGLIA: SfogliaPost(); return TRUE;
    default: return CPaginaBase::OnCommand(wParam, lParam);
    }
}
