/*
 * Builds in code and runs two modal dialogs that show the same machining fields: an editor that
 * works on its own copy of one machining, and a library that works directly on the shared table in
 * Tabelle(). Opening fills the combos first and then copies a record into the controls; storing
 * goes the other way, and the handlers that open the pass list store first and redraw after OK. In
 * the library a list row and the table entry with the same index are one record, so both have to
 * change together. The library clones the table at opening and puts the clones back on Cancel,
 * while OK in edit mode writes the table to its file. The name and list helpers outside the
 * anonymous namespace also serve the machines dialog.
 */
#include "wire/DialoghiLavorazione.h"

#include <cstdlib>

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/Messaggi.h"
#include "wire/DialogoPassate.h"
#include "wire/PassiPunto.h"

namespace {
// The message maps further down repeat these numbers as literals, so a value changed here has to
// be changed there too. An ID has to be unique only within one dialog.
constexpr int IDC_NOME_LAVORAZIONE = 1225, IDC_SPESSORE_LAVORAZIONE = 1135, IDC_LATO_LAVORAZIONE = 1226,
              IDC_CONICITA_LAVORAZIONE = 1138, IDC_ANGOLO_LAVORAZIONE = 1023, IDC_CONVENZIONE_LAVORAZIONE = 1139,
              IDC_RINFILA_LAVORAZIONE = 1140, IDC_RITORNO_LAVORAZIONE = 1141, IDC_SOVRAPPOSIZIONE_LAVORAZIONE = 1009,
              IDC_STUB_LAVORAZIONE = 1010, IDC_INTESTAZIONE_LAVORAZIONE = 1237, IDC_PASSATE_LAVORAZIONE = 1136,
              IDC_MODIFICA_PASSATE = 1233, IDC_AGGIUNGI_PASSATA = 1212, IDC_ARCHIVIO_LAVORAZIONI = 1000,
              IDC_NUOVA_LAVORAZIONE = 1165, IDC_ELIMINA_LAVORAZIONE = 1167, IDC_DA_ARCHIVIO = 3;
// The order is a contract: MostraLavorazione and MemorizzaLavorazione pair this array by index
// with their own lists of record fields. A combo added or moved here needs the same change in
// both, or values land in the wrong field.
constexpr int COMBO_LAVORAZIONE[] = {IDC_LATO_LAVORAZIONE, IDC_CONICITA_LAVORAZIONE, IDC_CONVENZIONE_LAVORAZIONE,
                                     IDC_RINFILA_LAVORAZIONE, IDC_RITORNO_LAVORAZIONE};

// The fields of both dialogs; the editor adds thickness and pass header value, the library its list.
ModelloDialogo ModelloLavorazione(UINT idd, bool archivio)
{
    // The library keeps a left column for its list, so the shared fields start at 110 instead of 7
    // and the dialog is 370 units wide instead of 267.
    const int x0 = archivio ? 110 : 7;
    ModelloDialogo m = CreaModelloDialogo(idd, archivio ? "Archivio lavorazioni" : "Lavorazione", x0 + 260, 210,
                                          STILE_DIALOGO_MODALE);
    auto etichetta = [&m](const char* testo, int x, int y) { AggiungiVisibile(m, "Static", testo, -1, x, y + 2, 60, 8, 0); };
    auto campo = [&m](int id, int x, int y) {
        AggiungiVisibile(m, "Edit", "", id, x, y, 60, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    };
    // There is no CBS_SORT here: the row index of an entry is the number stored in the record, so
    // the entries have to stay in the order in which they were added. The height of 80 includes
    // the dropped list.
    auto combo = [&m](int id, int x, int y) {
        AggiungiVisibile(m, "ComboBox", "", id, x, y, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    };
    if (archivio)
        AggiungiVisibile(m, "ListBox", "", IDC_ARCHIVIO_LAVORAZIONI, 7, 7, 96, 170,
                         WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY);
    etichetta("Nome", x0, 7);
    AggiungiVisibile(m, "Edit", "", IDC_NOME_LAVORAZIONE, x0 + 62, 7, 120, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    // The y position runs on through both tables: five combos 17 units apart move it from 24 to
    // 109, where the numeric fields start.
    const struct
    {
        const char* testo;
        int id;
    } combos[] = {{"Lato", IDC_LATO_LAVORAZIONE},
                  {"Conicit\xE0", IDC_CONICITA_LAVORAZIONE},
                  {"Convenzione", IDC_CONVENZIONE_LAVORAZIONE},
                  {"Finiture", IDC_RINFILA_LAVORAZIONE},
                  {"Ritorno al foro", IDC_RITORNO_LAVORAZIONE}};
    int y = 24;
    for (const auto& c : combos) {
        etichetta(c.testo, x0, y);
        combo(c.id, x0 + 62, y);
        y += 17;
    }
    const struct
    {
        const char* testo;
        int id;
        bool soloEditor;
    } campi[] = {{"Spessore", IDC_SPESSORE_LAVORAZIONE, true},
                 {"Angolo", IDC_ANGOLO_LAVORAZIONE, false},
                 {"Sovrapposizione", IDC_SOVRAPPOSIZIONE_LAVORAZIONE, false},
                 {"Stub", IDC_STUB_LAVORAZIONE, false},
                 {"Intestazione", IDC_INTESTAZIONE_LAVORAZIONE, true}};
    for (const auto& c : campi) {
        // Without these two rows the library has no such controls. MostraLavorazione and
        // MemorizzaLavorazione notice that through GetDlgItem and leave the two values of the
        // record alone.
        if (c.soloEditor && archivio) continue;
        etichetta(c.testo, x0, y);
        campo(c.id, x0 + 62, y);
        y += 16;
    }
    AggiungiVisibile(m, "ListBox", "", IDC_PASSATE_LAVORAZIONE, x0 + 160, 24, 95, 100,
                     WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY);
    AggiungiVisibile(m, "Button", "Passate", IDC_MODIFICA_PASSATE, x0 + 160, 128, 46, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Aggiungi", IDC_AGGIUNGI_PASSATA, x0 + 209, 128, 46, 14, WS_TABSTOP | BS_PUSHBUTTON);
    if (archivio) {
        AggiungiVisibile(m, "Button", "Nuova", IDC_NUOVA_LAVORAZIONE, 7, 182, 46, 14, WS_TABSTOP | BS_PUSHBUTTON);
        AggiungiVisibile(m, "Button", "Elimina", IDC_ELIMINA_LAVORAZIONE, 57, 182, 46, 14, WS_TABSTOP | BS_PUSHBUTTON);
    } else {
        AggiungiVisibile(m, "Button", "Archivio", IDC_DA_ARCHIVIO, x0 + 160, 146, 95, 14, WS_TABSTOP | BS_PUSHBUTTON);
    }
    AggiungiVisibile(m, "Button", "OK", IDOK, x0 + 150, 190, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, x0 + 205, 190, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

// The pointer passed in the message has to live only for the call, because SendDlgItemMessage
// returns after the control has handled the text. That is why callers may pass temporaries.
void AggiungiVoceLavorazione(CWnd& d, int id, const CString& testo)
{
    d.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(testo.GetString()));
}

// Each row number is the value kept in the record, so entries may be added at the end but not
// reordered. For the side combo "Matrice" is 0, "Punzone" 1, right open 2 and left open 3. This
// has to run before MostraLavorazione, since a row can't be selected in an empty combo.
void RiempiCombinazioniLavorazione(CWnd& d)
{
    for (const char* t : {"Matrice", "Punzone"}) AggiungiVoceLavorazione(d, IDC_LATO_LAVORAZIONE, TraduciTesto(t));
    AggiungiVoceLavorazione(d, IDC_LATO_LAVORAZIONE, TraduciTesto("Destro") + " " + TraduciTesto("Aperto"));
    AggiungiVoceLavorazione(d, IDC_LATO_LAVORAZIONE, TraduciTesto("Sinistro") + " " + TraduciTesto("Aperto"));
    for (const char* t : {"Cilindrico", "Conico Costante", "Conico Variabile"})
        AggiungiVoceLavorazione(d, IDC_CONICITA_LAVORAZIONE, TraduciTesto(t));
    for (const char* t : {"Convenzionale", "Non Convenzionale"})
        AggiungiVoceLavorazione(d, IDC_CONVENZIONE_LAVORAZIONE, TraduciTesto(t));
    for (const char* t : {"Discorde", "Concorde"}) AggiungiVoceLavorazione(d, IDC_RINFILA_LAVORAZIONE, TraduciTesto(t));
    for (const char* t : {"Compoff", "Attacco"}) AggiungiVoceLavorazione(d, IDC_RITORNO_LAVORAZIONE, TraduciTesto(t));
}

void ScriviDoppio(CWnd& d, int id, double v)
{
    CString t;
    // Fifteen significant digits show a typed decimal as it was typed: 0.1 stays "0.1", where
    // seventeen digits would give 0.10000000000000001.
    t.Format("%.15g", v);
    d.SetDlgItemText(id, t);
}

double LeggiDoppio(CWnd& d, int id)
{
    CString t;
    d.GetDlgItemText(id, t);
    // A decimal comma is accepted as well as a point: "12,5" is read as 12.5. atof reports no
    // error, so an empty field or plain text gives 0, and reading stops at the first character
    // that doesn't fit a number.
    t.Replace(',', '.');
    return std::atof(t);
}

// Gives CB_ERR, which is -1, when no row is chosen; MemorizzaLavorazione relies on that negative
// value to skip the field.
int Scelta(CWnd& d, int id) { return static_cast<int>(d.SendDlgItemMessage(id, CB_GETCURSEL, 0, 0)); }

// Rewrites the controls from the record, so text typed but not yet stored is lost. Callers that
// want to keep it run the store step first.
void MostraLavorazione(CWnd& d, const CLavorazioneFilo& l)
{
    d.SetDlgItemText(IDC_NOME_LAVORAZIONE, l.nome);
    if (d.GetDlgItem(IDC_SPESSORE_LAVORAZIONE)) ScriviDoppio(d, IDC_SPESSORE_LAVORAZIONE, l.spessore);
    if (d.GetDlgItem(IDC_INTESTAZIONE_LAVORAZIONE)) ScriviDoppio(d, IDC_INTESTAZIONE_LAVORAZIONE, l.valoreIntestazione);
    ScriviDoppio(d, IDC_ANGOLO_LAVORAZIONE, l.angoloConicita);
    ScriviDoppio(d, IDC_SOVRAPPOSIZIONE_LAVORAZIONE, l.sovrapposizione);
    ScriviDoppio(d, IDC_STUB_LAVORAZIONE, l.lunghezzaStub);
    // Same order as COMBO_LAVORAZIONE. A value beyond the last row leaves its combo without a
    // selection, and MemorizzaLavorazione then keeps the field: a 7 in a two-row combo stays 7
    // unless the user picks a row.
    const int valori[] = {l.lato, l.tipoConicita, l.interoRiserva, l.rinfilaOgniFinitura, l.ritornoAlForo};
    for (size_t i = 0; i < std::size(COMBO_LAVORAZIONE); ++i)
        d.SendDlgItemMessage(COMBO_LAVORAZIONE[i], CB_SETCURSEL, static_cast<WPARAM>(valori[i]), 0);
    // The list is emptied first because this function runs again after each change of passes;
    // without it the names would pile up.
    d.SendDlgItemMessage(IDC_PASSATE_LAVORAZIONE, LB_RESETCONTENT, 0, 0);
    for (const auto& p : l.passate)
        d.SendDlgItemMessage(IDC_PASSATE_LAVORAZIONE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->nome.GetString()));
}

// The controls into the machining; a combo without a choice leaves its field.
void MemorizzaLavorazione(CWnd& d, CLavorazioneFilo& l)
{
    // A refused name doesn't stop the rest: the record keeps its old name and still takes the
    // other values. The passes aren't read back here, because the list box shows only their names
    // and the pass handlers change the record directly.
    PrendiNomeFilo(d, IDC_NOME_LAVORAZIONE, l.nome);
    if (d.GetDlgItem(IDC_SPESSORE_LAVORAZIONE)) l.spessore = LeggiDoppio(d, IDC_SPESSORE_LAVORAZIONE);
    if (d.GetDlgItem(IDC_INTESTAZIONE_LAVORAZIONE)) l.valoreIntestazione = LeggiDoppio(d, IDC_INTESTAZIONE_LAVORAZIONE);
    l.angoloConicita = LeggiDoppio(d, IDC_ANGOLO_LAVORAZIONE);
    l.sovrapposizione = LeggiDoppio(d, IDC_SOVRAPPOSIZIONE_LAVORAZIONE);
    l.lunghezzaStub = LeggiDoppio(d, IDC_STUB_LAVORAZIONE);
    // Pointers to the fields in the order of COMBO_LAVORAZIONE, the mirror image of the value list
    // in MostraLavorazione.
    int* campi[] = {&l.lato, &l.tipoConicita, &l.interoRiserva, &l.rinfilaOgniFinitura, &l.ritornoAlForo};
    for (size_t i = 0; i < std::size(COMBO_LAVORAZIONE); ++i)
        if (const int s = Scelta(d, COMBO_LAVORAZIONE[i]); s >= 0) *campi[i] = s;
}

// Runs the pass list on the library and appends a copy of the chosen pass.
bool AggiungiPassataDaArchivio(CWnd* genitore, CLavorazioneFilo& l)
{
    CDialogoPassate passate(genitore);
    // False covers both a cancelled list and an OK without a chosen pass, so callers redraw only
    // when a pass was really appended.
    if (passate.Scegli(Tabelle().tecnologie) != IDOK || !passate.scelta) return false;
    l.passate.emplace_back(passate.scelta->Clona());
    return true;
}

} // namespace

bool PrendiNomeFilo(CWnd& d, int id, CString& nome)
{
    // The text goes into a local first, so that the name of the caller is untouched when the check
    // fails.
    CString testo;
    d.GetDlgItemText(id, testo);
    if (!NomeFiloValido(testo)) {
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    nome = testo;
    return true;
}

// The counter is raised before each try and keeps its value between calls. With base
// "Lavorazione", a counter at 0 and a list that holds numbers 1 and 2, the result is "Lavorazione
// 3" and the counter stays at 3. Deleting that entry doesn't bring its number back while the same
// counter is in use.
CString NomeNuovoFilo(CWnd& d, int idLista, const CString& base, int& contatore)
{
    CString nome;
    for (;;) {
        nome.Format("%s %i", base.GetString(), ++contatore);
        // The start index -1 makes the search cover the whole list.
        if (d.SendDlgItemMessage(idLista, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(nome.GetString())) ==
            LB_ERR)
            return nome;
    }
}

bool SeguiSceltaFilo(CWnd& d, int idLista, int& precedente, bool& inSelezione,
                     const std::function<void(int)>& memorizza)
{
    const int i = static_cast<int>(d.SendDlgItemMessage(idLista, LB_GETCURSEL, 0, 0));
    // The test on precedente separates two cases of an empty selection. With an earlier entry it
    // is a side effect of replacing a row and is ignored. With precedente at -1, as at opening or
    // after a deletion, it goes through, so that the caller can grey its fields.
    if (inSelezione || (i < 0 && precedente >= 0)) return false;
    inSelezione = true;
    // Storing deletes and reinserts the row of the earlier entry, which disturbs the selection,
    // hence the flag around it and the LB_SETCURSEL after it. Going from row 1 to row 3 stores row
    // 1 and then selects 3 again; the index still fits because the number of rows is the same
    // afterwards.
    if (precedente >= 0 && i != precedente) memorizza(precedente);
    if (i >= 0) d.SendDlgItemMessage(idLista, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    precedente = i;
    inSelezione = false;
    return true;
}

// The literals are the IDC_ constants at the top of the file: 1233 edits the passes, 1212 adds one
// and 3 opens the library.
BEGIN_MESSAGE_MAP(CDialogoModificaLavorazione, CDialogoBase)
    ON_BN_CLICKED(1233, OnModificaPassate)
    ON_BN_CLICKED(1212, OnAggiungiPassata)
    ON_BN_CLICKED(3, OnDaArchivio)
END_MESSAGE_MAP()

CDialogoModificaLavorazione::CDialogoModificaLavorazione(CWnd* pParent) : CDialogoBase(IDD, pParent)
{
    InitModalIndirect(ModelloLavorazione(IDD, false), pParent);
}

BOOL CDialogoModificaLavorazione::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The combos need their rows before Mostra can select one by index.
    RiempiCombinazioniLavorazione(*this);
    Mostra();
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoModificaLavorazione::Mostra() { MostraLavorazione(*this, lavorazione); }

void CDialogoModificaLavorazione::Memorizza() { MemorizzaLavorazione(*this, lavorazione); }

void CDialogoModificaLavorazione::OnModificaPassate()
{
    // Mostra rewrites the controls from the record after OK, so what was typed so far has to be in
    // the record before the pass list opens.
    Memorizza();
    CDialogoPassate passate(this);
    if (passate.Modifica(lavorazione.passate) == IDOK) Mostra();
}

void CDialogoModificaLavorazione::OnAggiungiPassata()
{
    Memorizza();
    if (AggiungiPassataDaArchivio(this, lavorazione)) Mostra();
}

void CDialogoModificaLavorazione::OnDaArchivio()
{
    CDialogoArchivioLavorazioni archivio(this);
    // As a chooser the library neither changes nor saves its table; it only reports the record
    // picked.
    archivio.modifica = false;
    if (archivio.DoModal() != IDOK || !archivio.scelta) return;
    // The chosen pointer belongs to the shared table, so its content is copied at once instead of
    // keeping the pointer. After a Cancel neither this copy nor the redraw runs, and the typed
    // text stays in the controls.
    lavorazione.Copia(*archivio.scelta);
    Mostra();
}

void CDialogoModificaLavorazione::OnOK()
{
    Memorizza();
    EndDialog(IDOK);
}

bool ModificaLavorazioneFilo(CWnd* genitore, CLavorazioneFilo& lavorazione)
{
    // The pass handlers change the record of the dialog immediately, before its OK. Working on a
    // copy is what lets Cancel leave the machining of the caller as it was.
    CDialogoModificaLavorazione d(genitore);
    d.lavorazione.Copia(lavorazione);
    if (d.DoModal() != IDOK) return false;
    lavorazione.Copia(d.lavorazione);
    return true;
}

BEGIN_MESSAGE_MAP(CDialogoArchivioLavorazioni, CDialogoBase)
    ON_BN_CLICKED(1167, OnElimina)
    ON_BN_CLICKED(1233, OnModificaPassate)
    ON_BN_CLICKED(1165, OnNuova)
    ON_LBN_SELCHANGE(1000, OnSelezione)
    ON_BN_CLICKED(1212, OnAggiungiPassata)
    ON_LBN_DBLCLK(1136, OnSuPassata)
END_MESSAGE_MAP()

CDialogoArchivioLavorazioni::CDialogoArchivioLavorazioni(CWnd* pParent) : CDialogoBase(IDD, pParent)
{
    InitModalIndirect(ModelloLavorazione(IDD, true), pParent);
}

// Gives LB_ERR, -1, when no row is selected; callers check the range before they use it as a table
// index.
int CDialogoArchivioLavorazioni::Selezionata() const
{
    return static_cast<int>(SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_GETCURSEL, 0, 0));
}

BOOL CDialogoArchivioLavorazioni::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    RiempiCombinazioniLavorazione(*this);
    auto& archivio = Tabelle().lavorazioni;
    // Only edit mode needs the backup. A chooser leaves m_copia empty, and OnCancel tests the same
    // flag so that it doesn't replace the table with that empty list.
    if (modifica) {
        m_copia.clear();
        for (const auto& l : archivio) m_copia.emplace_back(l->Clona());
    }
    // Rows are added in table order to a list without LBS_SORT, which makes row i and table entry
    // i the same record; the other methods index the table with the selected row.
    for (const auto& l : archivio)
        SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l->nome.GetString()));
    // From the second entry on, round to the first: the first whose name begins with the preset.
    const int n = static_cast<int>(archivio.size());
    CString preset = nomePreselezionato;
    preset.MakeLower();
    for (int k = 1; k <= n; ++k) {
        // With three entries the order of the search is 1, 2, 0. An empty table skips the loop, so
        // there is no division by zero. An empty preset matches the first entry tried, which is
        // row 1, or row 0 when it is the only one.
        const int i = k % n;
        CString nome = archivio[static_cast<size_t>(i)]->nome;
        nome.MakeLower();
        if (nome.Left(preset.GetLength()) == preset) {
            SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
    }
    // Called directly to show the preselected record; m_precedente is still -1, so nothing is
    // stored first. If no row was selected, it greys the fields.
    OnSelezione();
    for (int id : {IDC_NUOVA_LAVORAZIONE, IDC_ELIMINA_LAVORAZIONE})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(modifica);
    TraduciDialogo(this);
    return TRUE;
}

// Out-of-range indexes, -1 included, are ignored, and in chooser mode nothing is written. The row
// is deleted and inserted again to show a changed name, which loses its selection; callers
// therefore hold the index in a local.
void CDialogoArchivioLavorazioni::Memorizza(int i)
{
    auto& archivio = Tabelle().lavorazioni;
    if (i < 0 || i >= static_cast<int>(archivio.size()) || !modifica) return;
    CLavorazioneFilo& l = *archivio[static_cast<size_t>(i)];
    MemorizzaLavorazione(*this, l);
    SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(l.nome.GetString()));
}

void CDialogoArchivioLavorazioni::Mostra()
{
    auto& archivio = Tabelle().lavorazioni;
    // Uses the index kept by SeguiSceltaFilo, not the selection of the list, which may be lost for
    // a moment while a row is replaced.
    const int i = m_precedente;
    const bool scelta = i >= 0 && i < static_cast<int>(archivio.size());
    if (scelta) MostraLavorazione(*this, *archivio[static_cast<size_t>(i)]);
    const bool attivo = scelta && modifica;
    for (int id : {IDC_NOME_LAVORAZIONE, IDC_LATO_LAVORAZIONE, IDC_CONICITA_LAVORAZIONE, IDC_CONVENZIONE_LAVORAZIONE,
                   IDC_RINFILA_LAVORAZIONE, IDC_RITORNO_LAVORAZIONE, IDC_ANGOLO_LAVORAZIONE,
                   IDC_SOVRAPPOSIZIONE_LAVORAZIONE, IDC_STUB_LAVORAZIONE, IDC_PASSATE_LAVORAZIONE,
                   IDC_MODIFICA_PASSATE, IDC_AGGIUNGI_PASSATA, IDC_ELIMINA_LAVORAZIONE})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(attivo);
}

void CDialogoArchivioLavorazioni::OnSelezione()
{
    if (SeguiSceltaFilo(*this, IDC_ARCHIVIO_LAVORAZIONI, m_precedente, m_inSelezione, [this](int k) { Memorizza(k); })) Mostra();
}

// Sets the list and m_precedente together and skips OnSelezione, since the record is already up to
// date and must not be stored again from the controls.
void CDialogoArchivioLavorazioni::Riseleziona(int i)
{
    SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    m_precedente = i;
    Mostra();
}

void CDialogoArchivioLavorazioni::OnNuova()
{
    if (!modifica) return;
    auto& archivio = Tabelle().lavorazioni;
    const CString nome = NomeNuovoFilo(*this, IDC_ARCHIVIO_LAVORAZIONI, NomePassoFilo(62734, "Lavorazione"), m_contatore);
    auto l = std::make_unique<CLavorazioneFilo>();
    l->nome = nome;
    // One more than the last entry, not the size of the table: after a deletion has left 0, 1 and
    // 3 the new number is 4, whereas the size would repeat 3.
    l->numero = archivio.empty() ? 0 : archivio.back()->numero + 1;
    // The record has to be in the table before its row is selected, because OnSelezione leads to
    // Mostra, which indexes the table with the new row.
    archivio.push_back(std::move(l));
    const int i = static_cast<int>(
        SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(nome.GetString())));
    SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    OnSelezione();
}

void CDialogoArchivioLavorazioni::OnElimina()
{
    auto& archivio = Tabelle().lavorazioni;
    const int i = Selezionata();
    if (!modifica || i < 0 || i >= static_cast<int>(archivio.size())) return;
    CString testo;
    // The message text is used as a format, so a translated version has to keep its single %s.
    testo.Format(NomePassoFilo(62733, "Confermate l'eliminazione della lavorazione \"%s\"?"),
                 archivio[static_cast<size_t>(i)]->nome.GetString());
    if (AfxMessageBox(testo, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    archivio.erase(archivio.begin() + i);
    SendDlgItemMessage(IDC_ARCHIVIO_LAVORAZIONI, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    // The index now belongs to the record that followed the deleted one. Without this reset, the
    // next selection would store the old controls into that neighbour. It also lets the empty
    // selection through, so that the fields are greyed.
    m_precedente = -1;
    OnSelezione();
}

void CDialogoArchivioLavorazioni::OnModificaPassate()
{
    auto& archivio = Tabelle().lavorazioni;
    const int i = Selezionata();
    if (i < 0 || i >= static_cast<int>(archivio.size())) return;
    Memorizza(i);
    CDialogoPassate passate(this);
    // The pass list works on the table entry itself; a later Cancel of the library undoes the
    // change through m_copia.
    if (passate.Modifica(archivio[static_cast<size_t>(i)]->passate) == IDOK) Riseleziona(i);
}

void CDialogoArchivioLavorazioni::OnAggiungiPassata()
{
    auto& archivio = Tabelle().lavorazioni;
    const int i = Selezionata();
    if (i < 0 || i >= static_cast<int>(archivio.size())) return;
    Memorizza(i);
    if (AggiungiPassataDaArchivio(this, *archivio[static_cast<size_t>(i)])) Riseleziona(i);
}

void CDialogoArchivioLavorazioni::OnSuPassata()
{
    auto& archivio = Tabelle().lavorazioni;
    const int i = Selezionata();
    const int p = static_cast<int>(SendDlgItemMessage(IDC_PASSATE_LAVORAZIONE, LB_GETCURSEL, 0, 0));
    if (!modifica || i < 0 || i >= static_cast<int>(archivio.size())) return;
    auto& passate = archivio[static_cast<size_t>(i)]->passate;
    // Rejects the first pass, which can't move further up, and LB_ERR. A double click on index 2
    // of A, B, C gives A, C, B.
    if (p <= 0 || p >= static_cast<int>(passate.size())) return;
    std::swap(passate[static_cast<size_t>(p)], passate[static_cast<size_t>(p - 1)]);
    Riseleziona(i);
}

void CDialogoArchivioLavorazioni::OnOK()
{
    auto& archivio = Tabelle().lavorazioni;
    // Read before Memorizza, which replaces the row and drops its selection; the same index then
    // finds the chosen record.
    const int i = Selezionata();
    Memorizza(i);
    if (modifica) SalvaLavorazioniFilo(PercorsoTabellaFilo("VishelL.dat", true));
    scelta = i >= 0 && i < static_cast<int>(archivio.size()) ? archivio[static_cast<size_t>(i)].get() : nullptr;
    m_copia.clear();
    EndDialog(IDOK);
}

void CDialogoArchivioLavorazioni::OnCancel()
{
    // The library as it was at opening, whatever the file holds now.
    if (modifica) Tabelle().lavorazioni = std::move(m_copia);
    m_copia.clear();
    // In edit mode the table now holds the clones and the earlier records are gone, so a pointer
    // to one of them must not reach the opener.
    scelta = nullptr;
    EndDialog(IDCANCEL);
}
