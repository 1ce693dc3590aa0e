/*
 * Shows the folder paths held by Parametri in a grid and lets the user edit, browse, reset or
 * propagate them before they are written back. CaricaListaPercorsi copies the folders that pass
 * the filter into m_righe, and the handlers work on that copy; grid row i always stands for
 * m_righe[i]. Edits go through CambiaValore, which marks the row changed, and only OnApplica
 * passes changed rows on to ScriviPercorso. A second window lists the folders whose default uses
 * the selected folder's macro and returns the rows ticked there. CambiaPercorsi runs the whole
 * exchange modally and reports whether something was applied.
 */
#include "paramset/windows/FormPercorsi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "paramset/Parametri.h"
#include "paramset/windows/Twips.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/DialoghiComuni.h"

namespace {

// Shared by both windows; only the paths window adds DS_CENTER to it.
constexpr DWORD kStilePercorsi = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

ModelloDialogo ModelloFormPercorsi(const CString& titolo)
{
    const UnitaDialogo area = DaTwips(10230, 6780);
    ModelloDialogo m = CreaModelloDialogo(IDD_FORM_PERCORSI, titolo, area.x, area.y, kStilePercorsi | DS_CENTER);
    AggiungiDaTwips(m, "EDIT", "", ID_PERCORSOCORRENTE, 120, 120, 7845, 300, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "...", ID_CAMBIAPERCORSO, 8040, 120, 300, 300, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "SysListView32", "", ID_LISTAPERCORSI, 105, 480, 8280, 6255,
                    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_OKBUTTON, 8520, 120, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_DEFAULTBUTTON, 8520, 600, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_DEPENDBUTTON, 8520, 1080, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_CANCELBUTTON, 8520, 1560, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_FRAME1_PERCORSI, 8520, 5280, 1575, 1455, BS_GROUPBOX);
    // The squares do not follow label order: square 0 sits at 720 beside label 2, square 1 at 360
    // beside label 1, square 2 at 1080 beside label 3. The index also picks the colour in
    // OnCtlColor, so changing these heights changes which meaning a colour gets. Template controls
    // are placed relative to the dialog, hence the frame's 8520 and 5280 added to each position.
    const int alto[3] = {720, 360, 1080}; // Picture1(0), (1), (2)
    for (int i = 0; i < 3; ++i)
        AggiungiDaTwips(m, "STATIC", "", ID_PICTURE1 + i, 8520 + 120, 5280 + alto[i], 255, 255, SS_LEFT | WS_BORDER);
    AggiungiDaTwips(m, "STATIC", "", ID_LABEL1_PERCORSI, 8520 + 480, 5280 + 360, 855, 255, SS_LEFT);
    AggiungiDaTwips(m, "STATIC", "", ID_LABEL2_PERCORSI, 8520 + 480, 5280 + 720, 855, 255, SS_LEFT);
    AggiungiDaTwips(m, "STATIC", "", ID_LABEL3_PERCORSI, 8520 + 480, 5280 + 1080, 855, 255, SS_LEFT);
    return m;
}

ModelloDialogo ModelloFormDipendenze(const CString& titolo)
{
    const UnitaDialogo area = DaTwips(6135, 4380);
    ModelloDialogo m = CreaModelloDialogo(IDD_FORM_DIPENDENZE, titolo, area.x, area.y, kStilePercorsi);
    AggiungiDaTwips(m, "STATIC", "", ID_LABEL1_DIPENDENZE, 120, 240, 4095, 255, SS_LEFT | SS_NOPREFIX);
    AggiungiDaTwips(m, "SysListView32", "", ID_LIST1_DIPENDENZE, 120, 600, 4215, 3660,
                    LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_OK_DIPENDENZE, 4440, 120, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_ALL_DIPENDENZE, 4440, 600, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_CLEAR_DIPENDENZE, 4440, 1080, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "Inverti", ID_INV_DIPENDENZE, 4440, 1560, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_CANCEL_DIPENDENZE, 4440, 2040, 1575, 375, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// The cast is unchecked: the id must belong to a list control that already exists in the window,
// since a missing one would dereference null.
CListCtrl& ListaDi(CWnd& w, int id) { return *static_cast<CListCtrl*>(w.GetDlgItem(id)); }

} // namespace

// An empty result means the user cancelled. The length test leaves a one-character path such as
// "/" whole, because stripping its slash would leave nothing and read as a cancel.
CString ScegliCartella(const CString& inizio, const CString& titolo, CWnd* proprietario)
{
    // The platform's folder browser, opened on the start folder.
    CDialogoCartella d(titolo, inizio, proprietario);
    if (d.DoModal() != IDOK) return CString();
    CString scelta = d.GetPath();
    if (scelta.GetLength() > 1) scelta = TogliBarraFinale(scelta);
    return scelta;
}

// ---- FormDipendenze ----

BEGIN_MESSAGE_MAP(FormDipendenze, CDialog)
    ON_BN_CLICKED(ID_OK_DIPENDENZE, OnOK)
    ON_BN_CLICKED(ID_CANCEL_DIPENDENZE, OnCancel)
    ON_BN_CLICKED(ID_ALL_DIPENDENZE, OnTutto)
    ON_BN_CLICKED(ID_CLEAR_DIPENDENZE, OnAzzera)
    ON_BN_CLICKED(ID_INV_DIPENDENZE, OnInverti)
END_MESSAGE_MAP()

FormDipendenze::FormDipendenze(Parametri& parametri, const CString& macro, std::vector<std::pair<CString, int>> voci,
                               CWnd* pParent)
    : CDialog(IDD_FORM_DIPENDENZE, pParent), m_parametri(parametri), m_macro(macro), m_voci(std::move(voci))
{
    // Sorted by exact text, with equal texts left in the caller's order. The number paired with
    // each text moves with it, so the list position no longer tells the grid row.
    std::stable_sort(m_voci.begin(), m_voci.end(), [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
    InitModalIndirect(ModelloFormDipendenze(parametri.Traduci("Dipendenze", nullptr)), pParent);
}

BOOL FormDipendenze::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(ID_LABEL1_DIPENDENZE, m_macro);
    SetDlgItemText(ID_OK_DIPENDENZE, m_parametri.Traduci("Conferma", nullptr));
    SetDlgItemText(ID_ALL_DIPENDENZE, m_parametri.Traduci("Tutto", nullptr));
    SetDlgItemText(ID_CLEAR_DIPENDENZE, m_parametri.Traduci("Azzera", nullptr));
    SetDlgItemText(ID_CANCEL_DIPENDENZE, m_parametri.Traduci("Annulla", nullptr));
    CListCtrl& lista = ListaDi(*this, ID_LIST1_DIPENDENZE);
    lista.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    lista.InsertColumn(0, "", LVCFMT_LEFT, 260);
    // The grid row travels as item data, whatever the texts hold.
    for (size_t i = 0; i < m_voci.size(); ++i) {
        const int n = lista.InsertItem(static_cast<int>(i), m_voci[i].first);
        lista.SetItemData(n, static_cast<DWORD_PTR>(m_voci[i].second));
    }
    // With no dependents the list and its confirm, select and clear buttons are disabled, which
    // leaves cancel as the way out. Otherwise all entries start ticked and the first one is
    // selected.
    const bool voci = !m_voci.empty();
    for (int id : {ID_LIST1_DIPENDENZE, ID_OK_DIPENDENZE, ID_ALL_DIPENDENZE, ID_CLEAR_DIPENDENZE})
        GetDlgItem(id)->EnableWindow(voci ? TRUE : FALSE);
    if (voci) {
        SelezionaTutto(1);
        lista.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    }
    return TRUE;
}

// A negative value inverts each tick, zero clears them, any other value sets them. With ticks on,
// off, on, a value of -1 gives off, on, off, while 1 gives on, on, on.
void FormDipendenze::SelezionaTutto(int valore)
{
    CListCtrl& lista = ListaDi(*this, ID_LIST1_DIPENDENZE);
    for (int i = 0; i < lista.GetItemCount(); ++i) lista.SetCheck(i, valore < 0 ? !lista.GetCheck(i) : valore != 0);
}

void FormDipendenze::OnOK()
{
    CListCtrl& lista = ListaDi(*this, ID_LIST1_DIPENDENZE);
    // Rebuilt from the ticks on each confirmation. What is collected is the item data, that is the
    // caller's row numbers, not the positions in this sorted list.
    m_scelte.clear();
    for (int i = 0; i < lista.GetItemCount(); ++i)
        if (lista.GetCheck(i)) m_scelte.push_back(static_cast<int>(lista.GetItemData(i)));
    risultato = true;
    EndDialog(IDOK);
}

void FormDipendenze::OnCancel()
{
    // The caller tests this flag rather than the dialog's return code, and leaves its rows alone
    // when it is false.
    risultato = false;
    EndDialog(IDCANCEL);
}

// ---- FormPercorsi ----

BEGIN_MESSAGE_MAP(FormPercorsi, CDialog)
    ON_BN_CLICKED(ID_OKBUTTON, OnApplica)
    ON_BN_CLICKED(ID_DEFAULTBUTTON, OnDefault)
    ON_BN_CLICKED(ID_DEPENDBUTTON, OnDipendenze)
    ON_BN_CLICKED(ID_CAMBIAPERCORSO, OnCambiaPercorso)
    ON_BN_CLICKED(ID_CANCELBUTTON, OnCancel)
    ON_EN_CHANGE(ID_PERCORSOCORRENTE, OnTestoPercorso)
    ON_NOTIFY(LVN_ITEMCHANGED, ID_LISTAPERCORSI, OnSelezione)
    ON_NOTIFY(NM_DBLCLK, ID_LISTAPERCORSI, OnDoppioClic)
    ON_NOTIFY(LVN_COLUMNCLICK, ID_LISTAPERCORSI, OnColonna)
    ON_NOTIFY(NM_CUSTOMDRAW, ID_LISTAPERCORSI, OnDisegnoLista)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH FormPercorsi::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A missing window gives id 0, which falls through to the default handling. For the three
    // legend squares the returned brush stays owned by m_campioni: the system paints with it after
    // this call returns, so it must not be a local object.
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (id >= ID_PICTURE1 && id <= ID_PICTURE1 + 2) {
        CBrush& b = m_campioni[id - ID_PICTURE1];
        pDC->SetBkColor(kColoriCampioni[id - ID_PICTURE1]);
        return static_cast<HBRUSH>(b.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

FormPercorsi::FormPercorsi(Parametri& parametri, const CString& filtro, CWnd* pParent)
    : CDialog(IDD_FORM_PERCORSI, pParent), m_parametri(parametri), m_filtro(filtro)
{
    InitModalIndirect(ModelloFormPercorsi(parametri.Traduci("Cambio Percorsi", nullptr)), pParent);
}

BOOL FormPercorsi::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto t = [this](const char* x) { return m_parametri.Traduci(x, nullptr); };
    SetDlgItemText(ID_OKBUTTON, t("Applica"));
    SetDlgItemText(ID_DEFAULTBUTTON, t("Default"));
    SetDlgItemText(ID_DEPENDBUTTON, t("Dipendenze"));
    SetDlgItemText(ID_CANCELBUTTON, t("Esci"));
    SetDlgItemText(ID_FRAME1_PERCORSI, t("Legenda"));
    SetDlgItemText(ID_LABEL1_PERCORSI, t("OK"));
    SetDlgItemText(ID_LABEL2_PERCORSI, t("Sola lettura"));
    SetDlgItemText(ID_LABEL3_PERCORSI, t("Manca"));
    CListCtrl& lista = ListaDi(*this, ID_LISTAPERCORSI);
    lista.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // One face for both weights, so a bold value keeps the row's height and size.
    LOGFONT lf{};
    // A negative height asks for a character height of 11 pixels rather than a cell height. Both
    // fonts are members because the list and the custom drawing keep using their handles after
    // this method ends.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    m_fontLista.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_fontGrassetto.CreateFontIndirect(&lf);
    lista.SetFont(&m_fontLista);
    CRect r;
    lista.GetClientRect(&r);
    const int larghezza = r.Width();
    // Zero width: the status text is stored in this column but stays out of sight, and the user
    // sees the status through the row's colour.
    lista.InsertColumn(0, "", LVCFMT_LEFT, 0);
    // The three visible columns take 19, 30 and 47 percent of the client width, so 4 percent stays
    // free. A list 500 pixels wide gets 95, 150 and 235, in all 480.
    lista.InsertColumn(1, "   " + t("Nome"), LVCFMT_LEFT, static_cast<int>(std::nearbyint(larghezza * 0.19)));
    lista.InsertColumn(2, "   " + t("Default"), LVCFMT_LEFT, static_cast<int>(std::nearbyint(larghezza * 0.30)));
    lista.InsertColumn(3, "   " + t("Valore"), LVCFMT_LEFT, static_cast<int>(std::nearbyint(larghezza * 0.47)));
    CaricaListaPercorsi();
    m_applicato = false;
    return TRUE;
}

// Rebuilds rows and grid from Parametri, so changes not yet applied are dropped. It runs when the
// window opens and again on F5.
void FormPercorsi::CaricaListaPercorsi()
{
    m_righe.clear();
    const SHORT n = m_parametri.TotalePercorsi();
    // The upper bound is included: TotalePercorsi is used as the last index, not as a count. An
    // index for which DatiPercorso returns false is passed over, so a position in m_righe is not
    // the folder's index in Parametri.
    for (SHORT i = 0; i <= n; ++i) {
        RigaPercorso riga;
        CString filtro;
        if (!m_parametri.DatiPercorso(i, riga.nome, riga.predefinito, riga.valore, filtro)) continue;
        if (!FiltroAmmesso(filtro, m_filtro)) continue;
        riga.espanso = m_parametri.PredefinitoEspanso(i);
        riga.stato = VerificaPercorso(riga.valore);
        m_righe.push_back(riga);
    }
    CListCtrl& lista = ListaDi(*this, ID_LISTAPERCORSI);
    lista.DeleteAllItems();
    for (size_t i = 0; i < m_righe.size(); ++i) {
        lista.InsertItem(static_cast<int>(i), "");
        MostraRiga(static_cast<int>(i));
    }
    // No folder passes: one empty row, as the grid has.
    if (m_righe.empty()) lista.InsertItem(0, "");
    lista.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // No column is sorted yet and 8 stands for descending, so the first click on a heading sorts
    // it descending.
    m_colonnaOrdine = -1;
    m_ordine = 8;
    AggiornaPercorsoCorrenteSelezionato();
    // Disabled last on purpose: filling the text box fires OnTestoPercorso, which may have enabled
    // the button in the meantime.
    GetDlgItem(ID_OKBUTTON)->EnableWindow(FALSE);
}

// Copies one row of m_righe into the grid row of the same number, which must already exist. Call
// it after a change to the row, or the grid keeps showing the old texts.
void FormPercorsi::MostraRiga(int riga)
{
    CListCtrl& lista = ListaDi(*this, ID_LISTAPERCORSI);
    const RigaPercorso& r = m_righe[static_cast<size_t>(riga)];
    lista.SetItemText(riga, 0, TestoStatoCartella(r.stato));
    lista.SetItemText(riga, 1, r.nome);
    lista.SetItemText(riga, 2, r.predefinito);
    lista.SetItemText(riga, 3, r.valore);
    lista.SetItemData(riga, static_cast<DWORD_PTR>(r.cambiata ? 1 : 0));
}

// Gives -1 both when nothing is selected and when the selection is the blank row of an empty list,
// so a result of 0 or more is a valid index into m_righe.
int FormPercorsi::RigaScelta() const
{
    const int i = static_cast<const CListCtrl*>(GetDlgItem(ID_LISTAPERCORSI))->GetNextItem(-1, LVNI_SELECTED);
    return i >= 0 && i < static_cast<int>(m_righe.size()) ? i : -1;
}

// Without a selection the text stays and the controls are disabled; the blank row of an empty list
// clears the text but leaves them enabled, and their handlers then stop on RigaScelta. With a
// selected row the stored value replaces whatever was typed and not yet taken. Setting the text
// fires OnTestoPercorso, which works out the state of the apply button again.
void FormPercorsi::AggiornaPercorsoCorrenteSelezionato()
{
    const int i = static_cast<const CListCtrl*>(GetDlgItem(ID_LISTAPERCORSI))->GetNextItem(-1, LVNI_SELECTED);
    const bool riga = i >= 0;
    if (riga) SetDlgItemText(ID_PERCORSOCORRENTE, RigaScelta() >= 0 ? m_righe[static_cast<size_t>(i)].valore : CString());
    for (int id : {ID_PERCORSOCORRENTE, ID_CAMBIAPERCORSO, ID_DEPENDBUTTON}) GetDlgItem(id)->EnableWindow(riga ? TRUE : FALSE);
}

// The single place where a row's value is edited: value, changed mark and folder status move
// together, and the grid follows. Nothing reaches Parametri until OnApplica. Callers compare
// first, because the row is marked changed even when the value is the same.
void FormPercorsi::CambiaValore(int riga, const CString& valore)
{
    RigaPercorso& r = m_righe[static_cast<size_t>(riga)];
    r.valore = valore;
    r.cambiata = true;
    r.stato = VerificaPercorso(valore);
    MostraRiga(riga);
    GetDlgItem(ID_OKBUTTON)->EnableWindow(TRUE);
}

void FormPercorsi::NuovoPercorso()
{
    const int riga = RigaScelta();
    if (riga < 0) return; // the empty row of an empty list stores nothing
    CString testo;
    GetDlgItemText(ID_PERCORSOCORRENTE, testo);
    testo = TestoNuovoPercorso(testo);
    // The adjusted text goes back into the box, so the user sees the form that is compared and
    // stored.
    SetDlgItemText(ID_PERCORSOCORRENTE, testo);
    if (testo != m_righe[static_cast<size_t>(riga)].valore) CambiaValore(riga, testo);
    AggiornaPercorsoCorrenteSelezionato();
}

void FormPercorsi::OnCambiaPercorso()
{
    if (RigaScelta() < 0) return;
    CString corrente;
    GetDlgItemText(ID_PERCORSOCORRENTE, corrente);
    const CString inizio = TogliBarraFinale(corrente);
    CString scelta = ScegliCartella(inizio, m_parametri.Traduci("Vecchio percorso", nullptr) + " : " + inizio, this);
    if (scelta.IsEmpty()) return;
    // ScegliCartella hands back a path without its final slash, which the folder values here
    // carry. The test keeps "/" from becoming "//".
    if (scelta[scelta.GetLength() - 1] != '/') scelta += '/';
    SetDlgItemText(ID_PERCORSOCORRENTE, scelta);
    NuovoPercorso();
}

void FormPercorsi::OnTestoPercorso()
{
    // Texts set while the window is built come before the list and the button.
    if (!GetDlgItem(ID_LISTAPERCORSI) || !GetDlgItem(ID_OKBUTTON)) return;
    const int riga = RigaScelta();
    if (riga < 0) return;
    CString testo;
    GetDlgItemText(ID_PERCORSOCORRENTE, testo);
    // A folder typed is there to be applied, Enter or not.
    bool daApplicare = TestoNuovoPercorso(testo) != m_righe[static_cast<size_t>(riga)].valore;
    // Text typed back to the stored value must not disable the button while another row still
    // waits to be written, hence the look at all rows.
    for (const RigaPercorso& r : m_righe) daApplicare = daApplicare || r.cambiata;
    GetDlgItem(ID_OKBUTTON)->EnableWindow(daApplicare ? TRUE : FALSE);
}

void FormPercorsi::OnApplica()
{
    // What the text box holds counts as taken, as Enter would have.
    NuovoPercorso();
    for (size_t i = 0; i < m_righe.size(); ++i) {
        RigaPercorso& r = m_righe[i];
        // A value still holding a macro is no folder: it stays changed and unwritten.
        if (!r.cambiata || ContieneMacro(r.valore)) continue;
        // The folder is addressed by name because sorting and filtering make the row number
        // meaningless to Parametri.
        m_parametri.ScriviPercorso(r.nome, r.valore);
        m_applicato = true;
        r.cambiata = false;
        MostraRiga(static_cast<int>(i));
    }
}

// Puts the expanded defaults into the listed rows as pending changes, still to be applied. Rows
// whose expansion is empty or still holds a macro keep their value.
void FormPercorsi::OnDefault()
{
    if (::MessageBox(m_hWnd, m_parametri.Traduci("Ripristino tutti i percorsi di default?", nullptr), kNomeComponente,
                     MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // The loader's expansion over the whole folder table, so hidden folders expand too.
    for (size_t i = 0; i < m_righe.size(); ++i) {
        CString valore = m_righe[i].espanso;
        if (valore.IsEmpty() || ContieneMacro(valore)) continue;
        // Normalized before the comparison, so a mere difference in form does not mark the row
        // changed.
        NormalizzaCartella(valore);
        if (valore != m_righe[i].valore) CambiaValore(static_cast<int>(i), valore);
    }
    AggiornaPercorsoCorrenteSelezionato();
}

// Offers the rows whose default uses the selected folder's macro and recomputes those chosen with
// its current grid value, applied or not. The texts are gathered in row order, so the indices from
// Dipendenti are also rows of m_righe, and they stay valid because the grid cannot be sorted while
// the modal window is open.
void FormPercorsi::OnDipendenze()
{
    const int scelta = RigaScelta();
    if (scelta < 0) return;
    // A copy, so the substitutions below all use the same value even if the selected row itself
    // gets changed.
    const CString valore = m_righe[static_cast<size_t>(scelta)].valore;
    const CString macro = MacroCartella(m_righe[static_cast<size_t>(scelta)].nome);
    std::vector<std::pair<CString, int>> voci;
    std::vector<CString> predefiniti;
    for (const RigaPercorso& r : m_righe) predefiniti.push_back(r.predefinito);
    for (size_t i : Dipendenti(predefiniti, macro))
        voci.emplace_back(m_righe[i].nome + " (" + m_righe[i].predefinito + ")", static_cast<int>(i));
    FormDipendenze finestra(m_parametri, macro, std::move(voci), this);
    finestra.DoModal();
    if (!finestra.risultato) return;
    for (int riga : finestra.RigheScelte()) {
        const RigaPercorso& r = m_righe[static_cast<size_t>(riga)];
        CString nuovo = SostituisciMacro(r.predefinito, macro, valore);
        // One macro is replaced here. A default that names a second one still holds it afterwards,
        // and that row is left as it was.
        if (ContieneMacro(nuovo)) continue;
        NormalizzaCartella(nuovo);
        if (nuovo != r.valore) CambiaValore(riga, nuovo);
    }
    AggiornaPercorsoCorrenteSelezionato();
}

void FormPercorsi::OnSelezione(NMHDR*, LRESULT* risultato)
{
    AggiornaPercorsoCorrenteSelezionato();
    *risultato = 0;
}

void FormPercorsi::OnDoppioClic(NMHDR*, LRESULT* risultato)
{
    OnCambiaPercorso();
    *risultato = 0;
}

void FormPercorsi::OnDisegnoLista(NMHDR* nm, LRESULT* risultato)
{
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    // The list asks in stages: the first two answers request a call per row and then per cell, and
    // colours are set only at the cell stage.
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *risultato = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *risultato = CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: *risultato = CDRF_DODEFAULT; return;
    }
    *risultato = CDRF_DODEFAULT;
    const size_t riga = static_cast<size_t>(cd->nmcd.dwItemSpec);
    // The blank row of an empty list has no entry in m_righe and gets a fixed colour instead of a
    // status.
    const bool dati = riga < m_righe.size();
    const COLORREF stato = dati ? ColoreStatoCartella(m_righe[riga].stato) : RGB(128, 0, 128);
    if (cd->nmcd.uItemState & CDIS_SELECTED) {
        // The selection takes the colour of the row's status.
        cd->nmcd.uItemState &= ~CDIS_SELECTED;
        cd->clrTextBk = stato;
        cd->clrText = RGB(255, 255, 255);
    } else if (cd->iSubItem == 3) {
        cd->clrText = stato;
    }
    if (dati && cd->iSubItem == 3 && m_righe[riga].cambiata) {
        ::SelectObject(cd->nmcd.hdc, m_fontGrassetto.GetSafeHandle());
        *risultato = CDRF_NEWFONT;
    }
}

void FormPercorsi::OnColonna(NMHDR* nm, LRESULT* risultato)
{
    *risultato = 0;
    const int colonna = reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem;
    if (colonna < 0 || colonna > 3) return;
    // A second click on the same heading reverses the order, while another heading keeps the
    // current one. After loading, clicking column 1 sorts descending (8), clicking it again
    // ascending (7), and then clicking column 3 sorts that ascending too.
    if (colonna == m_colonnaOrdine) m_ordine = m_ordine == 8 ? 7 : 8;
    const int precedente = m_colonnaOrdine;
    m_colonnaOrdine = colonna;
    // Returns a reference to avoid copying texts at each comparison, so the empty text must be
    // static to outlive the call. Column 0 compares as equal everywhere and the stable sort leaves
    // the rows as they are.
    auto testo = [colonna](const RigaPercorso& r) -> const CString& {
        static const CString vuoto;
        switch (colonna) {
        case 1: return r.nome;
        case 2: return r.predefinito;
        case 3: return r.valore;
        default: return vuoto;
        }
    };
    const bool discendente = m_ordine == 8;
    std::stable_sort(m_righe.begin(), m_righe.end(), [&](const RigaPercorso& a, const RigaPercorso& b) {
        const int c = testo(a).Compare(testo(b)); // exact, case counts
        return discendente ? c > 0 : c < 0;
    });
    // The vector is sorted and the grid rewritten, rather than the control sorting itself, which
    // keeps row i equal to m_righe[i]. The selection stays on its row number, which may now hold
    // another folder, so the text box is refreshed at the end.
    for (size_t i = 0; i < m_righe.size(); ++i) MostraRiga(static_cast<int>(i));
    // The header shows the order: up for descending, down for ascending.
    if (CHeaderCtrl* testata = ListaDi(*this, ID_LISTAPERCORSI).GetHeaderCtrl()) {
        // The old heading loses its arrow and the new one gains it. When both are the same column
        // the second pass just repeats the first, and -1 means no heading was sorted before.
        for (int c : {precedente, colonna}) {
            if (c < 0) continue;
            HDITEM voce{};
            voce.mask = HDI_FORMAT;
            testata->GetItem(c, &voce);
            voce.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
            if (c == colonna) voce.fmt |= discendente ? HDF_SORTUP : HDF_SORTDOWN;
            testata->SetItem(c, &voce);
        }
    }
    AggiornaPercorsoCorrenteSelezionato();
}

BOOL FormPercorsi::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_F5) {
            CaricaListaPercorsi();
            return TRUE;
        }
        // Enter is consumed wherever the focus is, because the dialog's standard handling would
        // turn it into a press of the default button or an IDOK. In the text box it takes the
        // typed folder.
        if (pMsg->wParam == VK_RETURN) {
            if (pMsg->hwnd == GetDlgItem(ID_PERCORSOCORRENTE)->m_hWnd) NuovoPercorso();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// The dialog's return code is ignored: leaving with the exit button after an apply must still tell
// the caller that paths were written.
bool Parametri::CambiaPercorsi(const CString& filtro)
{
    FormPercorsi finestra(*this, filtro);
    finestra.DoModal();
    return finestra.Applicato();
}
