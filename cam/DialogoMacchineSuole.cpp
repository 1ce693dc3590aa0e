// The sole machines dialog.
#include "cam/DialogoMacchineSuole.h"

#include <cstdlib>

#include "document/ChiaviOpzioni.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CListBox.h"

namespace {

// Runs the modal dialog that edits the two sole machines. Esegui copies both into the dialog's own
// array and all editing happens on those copies, so the caller's data changes only on IDOK. The
// list box picks the machine, MostraMacchina fills the controls from it, and each edit
// notification passes through OnCommand to OnModifica, which stores just the changed field. Shared
// tables of control ids tie the edits to their values in the template, the filling and the
// storing. m_mostrando separates filling by the program from typing by the user.
constexpr int IDC_LISTA_MACCHINE = 1000, IDC_ABILITATA_MACCHINA = 1372, IDC_CODICE_MACCHINA = 1373;
constexpr int IDC_NUMERO_MACCHINA = 1288, IDC_FILEISO_MACCHINA = 1051, IDC_FM_MACCHINA = 1376;

// The double edits: id, label, place in the machine key table.
struct CampoMacchina
{
    int id;
    const char* etichetta;
    // Passed to RealeMacchinaSuole to reach the double in the machine; the result is dereferenced
    // at once, so each entry must be a key that function has a double for.
    int chiave;
};
const CampoMacchina kUtensileMacchina[4] = {
    {1021, "Diametro", 2}, {1022, "Diametro sfera", 3}, {1023, "Raggio sfera", 4}, {1027, "dmb", 22}};
const CampoMacchina kLimitiMacchina[8] = {{1345, "min X", 14}, {1346, "max X", 15}, {1347, "min Y", 16},
                                           {1348, "max Y", 17}, {1351, "min Z", 18}, {1352, "max Z", 19},
                                           {1374, "min V", 20}, {1375, "max V", 21}};
// L1 to L8: the edit and the static that shows its evaluated value.
const int kEditLunghezze[8] = {1105, 1095, 1097, 1099, 1101, 1107, 1108, 1109};
// Index i matches kEditLunghezze and the machine's l[i], so all three must keep the same order:
// edit 1097 is index 2, so it is L3 and its echo is 1098.
const int kEcoLunghezze[8] = {1104, 1096, 1098, 1100, 1002, 1110, 1112, 1089};

constexpr DWORD STILE_EDIT_MACCHINA = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

ModelloDialogo ModelloMacchineSuole()
{
    ModelloDialogo m = CreaModelloDialogo(859, "Parametri macchina", 400, 262, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "ListBox", "", IDC_LISTA_MACCHINE, 7, 7, 110, 60,
                     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY);
    AggiungiVisibile(m, "Button", "Abilitata", IDC_ABILITATA_MACCHINA, 125, 7, 80, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Static", "Numero", -1, 210, 8, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_NUMERO_MACCHINA, 252, 6, 30, 12, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "Codice", -1, 125, 24, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_CODICE_MACCHINA, 180, 22, 60, 12, STILE_EDIT_MACCHINA);
    AggiungiVisibile(m, "Static", "FM", -1, 252, 24, 20, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_FM_MACCHINA, 275, 22, 40, 12, STILE_EDIT_MACCHINA);
    AggiungiVisibile(m, "Static", "File ISO", -1, 125, 40, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_FILEISO_MACCHINA, 180, 38, 210, 12, STILE_EDIT_MACCHINA);
    AggiungiVisibile(m, "Button", "Utensile", -1, 7, 72, 186, 76, BS_GROUPBOX);
    for (int i = 0; i < 4; ++i) {
        const int y = 86 + i * 15;
        AggiungiVisibile(m, "Static", kUtensileMacchina[i].etichetta, -1, 14, y + 2, 80, 8, 0);
        AggiungiVisibile(m, "Edit", "", kUtensileMacchina[i].id, 100, y, 80, 12, STILE_EDIT_MACCHINA);
    }
    AggiungiVisibile(m, "Button", "Limiti", -1, 7, 152, 186, 84, BS_GROUPBOX);
    // Two columns and four rows, minima at even indexes on the left, maxima at odd ones on the
    // right. For i = 5, x = 14 + 90 = 104 and y = 166 + 2 * 17 = 200: max Z beside min Z.
    for (int i = 0; i < 8; ++i) {
        const int x = 14 + (i % 2) * 90, y = 166 + (i / 2) * 17;
        AggiungiVisibile(m, "Static", kLimitiMacchina[i].etichetta, -1, x, y + 2, 30, 8, 0);
        AggiungiVisibile(m, "Edit", "", kLimitiMacchina[i].id, x + 32, y, 52, 12, STILE_EDIT_MACCHINA);
    }
    AggiungiVisibile(m, "Button", "Lunghezze", -1, 200, 72, 193, 164, BS_GROUPBOX);
    for (int i = 0; i < 8; ++i) {
        const int y = 86 + i * 18;
        CString etichetta;
        etichetta.Format("L%i", i + 1);
        AggiungiVisibile(m, "Static", etichetta, -1, 207, y + 2, 16, 8, 0);
        AggiungiVisibile(m, "Edit", "", kEditLunghezze[i], 226, y, 90, 12, STILE_EDIT_MACCHINA);
        // Created empty; MostraMacchina and OnModifica write the evaluated value here.
        AggiungiVisibile(m, "Static", "", kEcoLunghezze[i], 322, y + 2, 66, 8, 0);
    }
    AggiungiVisibile(m, "Button", "OK", IDOK, 283, 242, 52, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 341, 242, 52, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

// The pointer is dereferenced at once, so call this only while the dialog window and its controls
// exist.
CListBox& ListaMacchine(CWnd& w) { return *static_cast<CListBox*>(w.GetDlgItem(IDC_LISTA_MACCHINE)); }

CString NumeroMacchina(double v) { return FormattaNumeroDecimali(v, -1, true, false); }

// The double edit of an id, or null.
const CampoMacchina* CampoDoppioMacchina(int id)
{
    for (const CampoMacchina& c : kUtensileMacchina)
        if (c.id == id) return &c;
    for (const CampoMacchina& c : kLimitiMacchina)
        if (c.id == id) return &c;
    return nullptr;
}

// Gives -1 when the id is no length edit. Index 0 is a valid answer, so callers test for >= 0, not
// for non-zero.
int IndiceLunghezza(int id)
{
    for (int i = 0; i < 8; ++i)
        if (kEditLunghezze[i] == id) return i;
    return -1;
}

} // namespace

CDialogoMacchineSuole::CDialogoMacchineSuole(CWnd* pParent) : CDialogoBase(859, pParent)
{
    m_modelloMacchine = ModelloMacchineSuole();
    // The base gets a pointer to the member, which therefore has to last as long as the dialog
    // runs.
    m_modelloInMemoria = &m_modelloMacchine;
}

CDialogoMacchineSuole::~CDialogoMacchineSuole() = default;

int CDialogoMacchineSuole::Esegui(CDatiSuole& suole, bool modificaCompleta)
{
    m_macchine[0] = suole.macchine[0];
    m_macchine[1] = suole.macchine[1];
    m_completa = modificaCompleta;
    const int esito = static_cast<int>(DoModal());
    if (esito == IDOK) {
        // Both machines are written, including one the user never selected.
        for (int i = 0; i < 2; ++i) {
            suole.macchine[i] = m_macchine[i];
            ScriviMacchinaSuole(i, m_macchine[i]);
        }
    }
    return esito;
}

// Needs no window, so the rule can be asked without an open dialog. With a machine enabled but f
// false, 1021 and 1027 are open while the code, FM, ISO file, limits and lengths are closed. With
// a machine selected but disabled and f true, the check box, limits and lengths are open and the
// other ids tested here are closed. An id not tested gives true.
bool CDialogoMacchineSuole::ControlloAbilitato(int id, bool s, bool e, bool f)
{
    if (id == IDC_ABILITATA_MACCHINA) return s && f;
    if (id == IDC_CODICE_MACCHINA || id == IDC_FM_MACCHINA || id == IDC_FILEISO_MACCHINA) return e && f;
    if (id == 1021 || id == 1027) return e;
    for (const CampoMacchina& c : kLimitiMacchina)
        if (c.id == id) return f;
    if (IndiceLunghezza(id) >= 0) return f;
    return true;
}

BOOL CDialogoMacchineSuole::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    CListBox& lista = ListaMacchine(*this);
    for (int i = 0; i < 2; ++i) {
        CString riga;
        // A disabled machine's line carries a suffix: code M1 reads "M1 (Disabilitata)", with the
        // word translated.
        if (m_macchine[i].abilitata)
            riga = m_macchine[i].codice;
        else
            riga.Format("%s (%s)", m_macchine[i].codice, TraduciTesto("Disabilitata").GetString());
        const int pos = lista.AddString(riga);
        // The item data holds the machine's index, which is what MacchinaScelta goes by.
        lista.SetItemData(pos, static_cast<DWORD_PTR>(i));
    }
    // SetCurSel sends no LBN_SELCHANGE, so the fields have to be filled by a direct call.
    lista.SetCurSel(0);
    MostraMacchina();
    return TRUE;
}

// Gives -1 without a selection, which both callers test before they index m_macchine. Otherwise
// the answer is 0 or 1 whatever the item data holds, so it is a valid index.
int CDialogoMacchineSuole::MacchinaScelta() const
{
    const CListBox& lista = *static_cast<const CListBox*>(GetDlgItem(IDC_LISTA_MACCHINE));
    const int sel = lista.GetCurSel();
    if (sel < 0) return -1;
    return lista.GetItemData(sel) == 1 ? 1 : 0;
}

void CDialogoMacchineSuole::MostraMacchina()
{
    const int n = MacchinaScelta();
    if (n < 0) {
        AbilitaCampi(false, false);
        return;
    }
    // Filling the edits is no change of the machine.
    m_mostrando = true;
    MacchinaSuole& m = m_macchine[n];
    CheckDlgButton(IDC_ABILITATA_MACCHINA, m.abilitata ? BST_CHECKED : BST_UNCHECKED);
    // Setting an edit's text sends EN_CHANGE at once. With m_mostrando true OnCommand drops it;
    // otherwise OnModifica would store the rounded text over each double.
    SetDlgItemText(IDC_CODICE_MACCHINA, m.codice);
    CString t;
    t.Format("%i", m.fm);
    SetDlgItemText(IDC_FM_MACCHINA, t);
    t.Format("%i", n + 1);
    SetDlgItemText(IDC_NUMERO_MACCHINA, t);
    SetDlgItemText(IDC_FILEISO_MACCHINA, m.fileISO);
    for (const CampoMacchina& c : kUtensileMacchina) SetDlgItemText(c.id, NumeroMacchina(*RealeMacchinaSuole(m, c.chiave)));
    for (const CampoMacchina& c : kLimitiMacchina) SetDlgItemText(c.id, NumeroMacchina(*RealeMacchinaSuole(m, c.chiave)));
    for (int i = 0; i < 8; ++i) {
        SetDlgItemText(kEditLunghezze[i], NumeroMacchina(m.l[i]));
        SetDlgItemText(kEcoLunghezze[i], FormattaNumero(m.l[i], true));
    }
    m_mostrando = false;
    AbilitaCampi(true, m.abilitata);
}

void CDialogoMacchineSuole::AbilitaCampi(bool s, bool e)
{
    // Edits 1022 and 1023 are left out: ControlloAbilitato gives true for them, so they keep the
    // state the template gave them.
    const int ids[] = {IDC_ABILITATA_MACCHINA, IDC_CODICE_MACCHINA, IDC_FM_MACCHINA, IDC_FILEISO_MACCHINA, 1021, 1027};
    for (int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(ControlloAbilitato(id, s, e, m_completa));
    for (const CampoMacchina& c : kLimitiMacchina)
        if (CWnd* w = GetDlgItem(c.id)) w->EnableWindow(ControlloAbilitato(c.id, s, e, m_completa));
    for (int id : kEditLunghezze)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(ControlloAbilitato(id, s, e, m_completa));
}

void CDialogoMacchineSuole::OnModifica(int id)
{
    const int n = MacchinaScelta();
    if (n < 0) return;
    MacchinaSuole& m = m_macchine[n];
    CListBox& lista = ListaMacchine(*this);
    const int sel = lista.GetCurSel();
    CString codice, riga;
    GetDlgItemText(IDC_CODICE_MACCHINA, codice);
    lista.GetText(sel, riga);
    // The line is replaced by deleting it and inserting at the same position. Deletion loses the
    // item data and the selection, so both are set again; SetCurSel sends no notification, so the
    // edit being typed in is not refilled.
    if (riga != codice) {
        lista.DeleteString(static_cast<UINT>(sel));
        const int pos = lista.InsertString(sel, codice);
        lista.SetItemData(pos, static_cast<DWORD_PTR>(n));
        lista.SetCurSel(pos);
    }
    // Only the field that changed is stored: the others show rounded values (six decimals) and
    // would lose their precision if read back.
    CString testo;
    if (id != IDC_ABILITATA_MACCHINA) GetDlgItemText(id, testo);
    if (id == IDC_ABILITATA_MACCHINA) {
        m.abilitata = IsDlgButtonChecked(IDC_ABILITATA_MACCHINA) == BST_CHECKED;
    } else if (id == IDC_CODICE_MACCHINA) {
        CopiaTestoLimitato(m.codice, testo.Left(8), sizeof m.codice);
    } else if (id == IDC_FILEISO_MACCHINA) {
        m.fileISO = testo.Left(255);
    } else if (id == IDC_FM_MACCHINA) {
        // atoi gives 0 for an empty text or one that does not begin with a number.
        m.fm = std::atoi(testo);
    } else if (const CampoMacchina* c = CampoDoppioMacchina(id)) {
        *RealeMacchinaSuole(m, c->chiave) = TestoInNumero(testo);
    } else if (const int i = IndiceLunghezza(id); i >= 0) {
        double v = m.l[i];
        if (ValutaEspressione(testo, &v, false, SeparatoreDecimale())) {
            m.l[i] = v;
            SetDlgItemText(kEcoLunghezze[i], FormattaNumero(v, true));
        } else {
            SetDlgItemText(kEcoLunghezze[i], "???");
        }
    }
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
    // The check box may just have changed, so the controls that depend on it are opened or closed
    // again.
    AbilitaCampi(true, m.abilitata);
}

BOOL CDialogoMacchineSuole::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (id == IDC_LISTA_MACCHINE && codice == LBN_SELCHANGE) {
        MostraMacchina();
        return TRUE;
    }
    if (id == IDC_ABILITATA_MACCHINA && codice == BN_CLICKED) {
        if (!m_mostrando) OnModifica(id);
        return TRUE;
    }
    // Only edits that OnModifica can store stop here; the read-only number, rewritten at each
    // change of machine, goes on to the base class.
    if (codice == EN_CHANGE && id != IDC_NUMERO_MACCHINA &&
        (id == IDC_CODICE_MACCHINA || id == IDC_FILEISO_MACCHINA || id == IDC_FM_MACCHINA ||
         CampoDoppioMacchina(id) || IndiceLunghezza(id) >= 0)) {
        if (!m_mostrando) OnModifica(id);
        return TRUE;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}
