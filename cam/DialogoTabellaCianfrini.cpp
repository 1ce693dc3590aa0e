// The bevel table editor.
#include "cam/DialogoTabellaCianfrini.h"

#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

constexpr int IDC_LISTA_CIANFRINI = 1000;
constexpr int IDC_AGGIUNGI_CIANFRINO = 1165, IDC_ELIMINA_CIANFRINO = 1167;

// Edit field, echo field (0 for the texts), label, how the value shows (0 text, 1 length, 2 angle).
struct CampoCianfrino
{
    // Texts have no echo field because they are stored as typed; a number can be typed as an
    // expression, and its echo shows the result or an error.
    int campo, eco;
    const char* etichetta;
    int formato;
};
// The position in this array is the list column and the index passed to the helpers below, so the
// order is fixed: texts at 0 to 2, numbers at 3 to 10. Moving an entry also means changing the
// headings, both pointer helpers and the tests on column 4.
const CampoCianfrino kCampiCianfrino[11] = {
    {1135, 0, "Materiale", 0},           {1105, 0, "Intensit{a}", 0},         {1106, 0, "Tipo taglio", 0},
    {1095, 1096, "Spessore", 1},         {1097, 1098, "Angolo (A)", 2},       {1099, 1100, "Correzione ( A1+ )", 2},
    {1101, 1002, "Correzione ( A2- )", 2}, {1107, 1110, "Kerf/2 ( A1+ )", 1}, {1108, 1112, "Kerf/2 ( A2- )", 1},
    {1109, 1089, "Spostamento attacco", 1}, {1111, 1092, "Raggio foro", 1},
};
const char* const kColonneCianfrino[11] = {"Materiale", "Intensit{a}", "Tipo", "Spessore", "Angolo", "A1",
                                           "A2",        "K/2 A1",      "K/2 A2", "Attacco", "Raggio"};

// Points into the row itself, so callers can read or write through it. Null marks a numeric
// column, which is how callers tell the two kinds apart.
CString* TestoCianfrino(RigaCianfrino& r, int colonna)
{
    return colonna == 0 ? &r.materiale : colonna == 1 ? &r.intensita : colonna == 2 ? &r.tipo : nullptr;
}

// The array starts at column 3, so column 4 gives n[1], the angle. Null outside 3 to 10.
double* NumeroCianfrino(RigaCianfrino& r, int colonna)
{
    double* n[8] = {&r.spessore, &r.angolo, &r.a1, &r.a2, &r.k2a1, &r.k2a2, &r.attacco, &r.raggio};
    return colonna >= 3 && colonna < 11 ? n[colonna - 3] : nullptr;
}

// Needs a column from 0 to 10, since the numeric pointer is used without a test. The row is not
// const only because the helpers hand out writable pointers.
CString CellaCianfrino(RigaCianfrino& r, int colonna)
{
    if (const CString* t = TestoCianfrino(r, colonna)) return *t;
    const double v = *NumeroCianfrino(r, colonna);
    return kCampiCianfrino[colonna].formato == 2 ? FormattaAngolo(v, false) : FormattaNumero(v, true);
}

ModelloDialogo ModelloTabellaCianfrini()
{
    ModelloDialogo m = CreaModelloDialogo(924, "Cianfrino", 420, 300,
                                          STILE_DIALOGO_MODALE | WS_THICKFRAME | WS_MAXIMIZEBOX);
    AggiungiVisibile(m, "SysListView32", "", IDC_LISTA_CIANFRINI, 7, 7, 406, 150,
                     WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS);
    AggiungiVisibile(m, "Button", "", -1, 7, 161, 406, 112, BS_GROUPBOX);
    for (int i = 0; i < 11; ++i) {
        const CampoCianfrino& c = kCampiCianfrino[i];
        // The three texts fill the first column of fields, then the numbers go four to a column.
        // Entry 7 gives (7 - 3) / 4 + 1 = 2 and row 0, so it stands at x = 280, y = 172.
        const int colonna = i < 3 ? 0 : (i - 3) / 4 + 1, riga = i < 3 ? i : (i - 3) % 4;
        const int x = 14 + colonna * 133, y = 172 + riga * 24;
        AggiungiVisibile(m, "Static", c.etichetta, -1, x, y, 60, 8, 0);
        AggiungiVisibile(m, "Edit", "", c.campo, x, y + 9, 60, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
        if (c.eco) AggiungiVisibile(m, "Static", "", c.eco, x + 64, y + 11, 58, 8, 0);
    }
    AggiungiVisibile(m, "Button", "Aggiungi", IDC_AGGIUNGI_CIANFRINO, 7, 279, 60, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Elimina", IDC_ELIMINA_CIANFRINO, 72, 279, 60, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "OK", IDOK, 302, 279, 52, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 361, 279, 52, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogoTabellaCianfrini, CDialogoBase)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LISTA_CIANFRINI, OnCambioRiga)
END_MESSAGE_MAP()

CDialogoTabellaCianfrini::CDialogoTabellaCianfrini(CWnd* pParent) : CDialogoBase(924, pParent)
{
    // The base receives only a pointer to the template, so the template is kept in a member that
    // lives as long as the dialog.
    m_modelloCianfrini = ModelloTabellaCianfrini();
    m_modelloInMemoria = &m_modelloCianfrini;
}

CDialogoTabellaCianfrini::~CDialogoTabellaCianfrini() = default;

BOOL CDialogoTabellaCianfrini::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    m_lista.SubclassDlgItem(IDC_LISTA_CIANFRINI, this);
    m_lista.SetExtendedStyle(m_lista.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect area;
    m_lista.GetClientRect(&area);
    // Every column but the first W / (n + 1), the first the rest.
    const int w = area.Width(), parte = w / 12;
    for (int c = 0; c < 11; ++c) {
        const CString titolo = c >= 5 && c <= 8 ? CString(kColonneCianfrino[c]) : TraduciTesto(kColonneCianfrino[c]);
        m_lista.InsertColumn(c, titolo, LVCFMT_CENTER, c == 0 ? w - 10 * parte : parte);
    }
    // No row is current while the table loads, so a change in an edit field cannot be written to a
    // row.
    rigaCorrente = -1;
    riempimento = false;
    tabella.Leggi(percorso.IsEmpty() ? CTabellaCianfrini::Percorso() : percorso);
    RiempiLista();
    AggiornaSelezione();
    modificato = false;
    return TRUE;
}

void CDialogoTabellaCianfrini::RiempiLista()
{
    m_lista.DeleteAllItems();
    // Table row 0 is never listed: list row i is table row i + 1 throughout this dialog.
    for (int i = 1; i < tabella.Conta(); ++i) {
        m_lista.InsertItem(i - 1, "");
        MostraRiga(i - 1);
    }
}

void CDialogoTabellaCianfrini::MostraRiga(int i)
{
    RigaCianfrino& r = tabella.righe[static_cast<size_t>(i + 1)];
    for (int c = 0; c < 11; ++c) m_lista.SetItemText(i, c, CellaCianfrino(r, c));
}

// Brings rigaCorrente and the enabled controls into line with the list. Fields work on exactly one
// selected row; with none or several the current row is -1 and they are disabled, while deletion
// accepts any non-empty selection.
void CDialogoTabellaCianfrini::AggiornaSelezione()
{
    const UINT selezionate = m_lista.GetSelectedCount();
    rigaCorrente = selezionate == 1 ? m_lista.GetNextItem(-1, LVNI_SELECTED) : -1;
    for (const CampoCianfrino& c : kCampiCianfrino)
        if (CWnd* w = GetDlgItem(c.campo)) w->EnableWindow(rigaCorrente >= 0);
    if (CWnd* w = GetDlgItem(IDC_ELIMINA_CIANFRINO)) w->EnableWindow(selezionate > 0);
}

void CDialogoTabellaCianfrini::OnCambioRiga(NMHDR* nm, LRESULT* risultato)
{
    *risultato = 0;
    const auto* v = reinterpret_cast<const NMLISTVIEW*>(nm);
    AggiornaSelezione();
    // Only the row that has just become the sole selection is loaded. Deselections and changes of
    // cell text also arrive here, and reloading on those would overwrite the field being typed in.
    if (!v || rigaCorrente < 0 || v->iItem != rigaCorrente || !(v->uChanged & LVIF_STATE) ||
        !(v->uNewState & LVIS_SELECTED))
        return;
    // Setting a field's text raises EN_CHANGE, which leads to Modifica. Without this flag the
    // rounded list text would replace the full-precision values and mark the table as changed.
    riempimento = true;
    for (int c = 0; c < 11; ++c) {
        SetDlgItemText(kCampiCianfrino[c].campo, m_lista.GetItemText(rigaCorrente, c));
        if (kCampiCianfrino[c].eco) SetDlgItemText(kCampiCianfrino[c].eco, "");
    }
    riempimento = false;
}

// Runs at each change of a field, with its index in kCampiCianfrino. Input that is refused leaves
// the row and the list at the last accepted value, and only the echo field tells the user.
void CDialogoTabellaCianfrini::Modifica(int colonna)
{
    if (riempimento || rigaCorrente < 0 || rigaCorrente + 1 >= tabella.Conta()) return;
    const CampoCianfrino& c = kCampiCianfrino[colonna];
    CString testo;
    GetDlgItemText(c.campo, testo);
    RigaCianfrino& r = tabella.righe[static_cast<size_t>(rigaCorrente + 1)];
    if (CString* t = TestoCianfrino(r, colonna)) {
        *t = testo;
        m_lista.SetItemText(rigaCorrente, colonna, testo);
        modificato = true;
        return;
    }
    double valore = 0;
    if (!ValutaEspressione(testo, &valore, false, SeparatoreDecimale())) {
        SetDlgItemText(c.eco, "???");
        return;
    }
    // Column 4 is the angle, the only number with a sign check: -5 is refused here but accepted as
    // a correction in columns 5 and 6.
    if (colonna == 4 && valore < 0) {
        SetDlgItemText(c.eco, TraduciTesto("ERRORE"));
        return;
    }
    // The value keeps its full precision; the list shows it rounded.
    *NumeroCianfrino(r, colonna) = valore;
    const CString mostrato = CellaCianfrino(r, colonna);
    SetDlgItemText(c.eco, mostrato);
    m_lista.SetItemText(rigaCorrente, colonna, mostrato);
    modificato = true;
}

// Sorts the table, rebuilds the list and selects the edited row again at its new place. Fewer than
// three entries means at most one listed row, so there is nothing to sort.
void CDialogoTabellaCianfrini::OrdinaLista()
{
    if (tabella.Conta() < 3) return;
    // A copy, not a reference, because sorting moves the rows about.
    const RigaCianfrino corrente = rigaCorrente >= 0 ? tabella.righe[static_cast<size_t>(rigaCorrente + 1)] : RigaCianfrino();
    const bool conCorrente = rigaCorrente >= 0;
    tabella.OrdinaTabellaCianfrini();
    riempimento = true;
    RiempiLista();
    if (conCorrente)
        for (int i = 1; i < tabella.Conta(); ++i) {
            const RigaCianfrino& r = tabella.righe[static_cast<size_t>(i)];
            // The row is found again by its first five columns, the same ones whose fields trigger
            // the sort. If several rows agree on all five, the first is selected.
            if (r.materiale == corrente.materiale && r.intensita == corrente.intensita && r.tipo == corrente.tipo &&
                r.spessore == corrente.spessore && r.angolo == corrente.angolo) {
                m_lista.SetItemState(i - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                break;
            }
        }
    riempimento = false;
    AggiornaSelezione();
}

void CDialogoTabellaCianfrini::Aggiungi()
{
    if (tabella.Conta() >= CTabellaCianfrini::MASSIMO_RIGHE) {
        CString testo;
        testo.Format("%s (%i)", TraduciTesto("Tabella piena").GetString(), CTabellaCianfrini::MASSIMO_RIGHE);
        MessageBox(testo, TraduciTesto("Cianfrino"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The new row takes the three texts now in the fields, so a series for one material need not
    // be retyped; its numbers keep the defaults of RigaCianfrino.
    RigaCianfrino r;
    GetDlgItemText(1135, r.materiale);
    GetDlgItemText(1105, r.intensita);
    GetDlgItemText(1106, r.tipo);
    tabella.righe.push_back(r);
    // The old selection is cleared first, otherwise several rows would be selected and the new one
    // would not become current.
    for (int i = m_lista.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_lista.GetNextItem(i, LVNI_SELECTED))
        m_lista.SetItemState(i, 0, LVIS_SELECTED);
    // After the push the last table row is Conta() - 1, hence list row Conta() - 2: with 5
    // entries, list row 3.
    const int n = tabella.Conta() - 2;
    m_lista.InsertItem(n, "");
    MostraRiga(n);
    m_lista.SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    AggiornaSelezione();
    GotoDlgCtrl(GetDlgItem(r.materiale.IsEmpty() ? 1135 : 1095));
}

void CDialogoTabellaCianfrini::Elimina()
{
    if (m_lista.GetSelectedCount() == 0) return;
    if (MessageBox(TraduciTesto("Conferma cancellazione?"), TraduciTesto("Cianfrino"), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    int ultima = -1;
    // The search restarts from the top each time because a deletion shifts the rows below. List
    // and table lose the same row in one step, which keeps the offset of one valid for the next
    // pass.
    for (int i = m_lista.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_lista.GetNextItem(-1, LVNI_SELECTED)) {
        m_lista.DeleteItem(i);
        tabella.righe.erase(tabella.righe.begin() + i + 1);
        ultima = i;
    }
    const int n = m_lista.GetItemCount();
    // Selects the row that moved into the last deleted place, or the first if there is none.
    // Deleting rows 1 and 3 of 0 to 4 removes index 1, then index 2, and selects index 2, formerly
    // row 4.
    const int scelta = ultima >= 0 && ultima < n ? ultima : 0;
    if (n > 0) m_lista.SetItemState(scelta, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    AggiornaSelezione();
    modificato = true;
}

// All texts are checked before anything is written, so a refused text leaves the file untouched;
// the offending row is selected for the user.
bool CDialogoTabellaCianfrini::Salva()
{
    for (int i = 1; i < tabella.Conta(); ++i) {
        const RigaCianfrino& r = tabella.righe[static_cast<size_t>(i)];
        if (!CTabellaCianfrini::TestoAmmesso(r.materiale) || !CTabellaCianfrini::TestoAmmesso(r.intensita) ||
            !CTabellaCianfrini::TestoAmmesso(r.tipo)) {
            MessageBox(TraduciTesto("Le virgolette non sono ammesse nei testi della tabella"), TraduciTesto("Cianfrino"),
                       MB_OK | MB_ICONSTOP);
            m_lista.SetItemState(i - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return false;
        }
    }
    const CString file = percorso.IsEmpty() ? CTabellaCianfrini::PercorsoDaScrivere() : percorso;
    if (!tabella.Scrivi(file)) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Impossibile scrivere il file").GetString(), file.GetString());
        MessageBox(testo, TraduciTesto("Cianfrino"), MB_OK | MB_ICONSTOP);
        return false;
    }
    // Cleared only after a successful write, so after a failure closing with Cancel still asks.
    modificato = false;
    return true;
}

void CDialogoTabellaCianfrini::OnOK()
{
    if (Salva()) CDialogoBase::OnOK();
}

void CDialogoTabellaCianfrini::OnCancel()
{
    if (modificato) {
        const int risposta = MessaggioDaId(62938, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (risposta == IDCANCEL) return;
        // Yes closes only if the save succeeds, and still ends through the base's OnCancel; No
        // goes straight there and drops the changes.
        if (risposta == IDYES && !Salva()) return;
    }
    CDialogoBase::OnCancel();
}

BOOL CDialogoTabellaCianfrini::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (id == IDC_AGGIUNGI_CIANFRINO && codice == BN_CLICKED) {
        Aggiungi();
        return TRUE;
    }
    if (id == IDC_ELIMINA_CIANFRINO && codice == BN_CLICKED) {
        Elimina();
        return TRUE;
    }
    for (int c = 0; c < 11; ++c) {
        if (id != kCampiCianfrino[c].campo) continue;
        if (codice == EN_CHANGE) Modifica(c);
        else if (codice == EN_KILLFOCUS && c <= 4) OrdinaLista();
        return TRUE;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}
