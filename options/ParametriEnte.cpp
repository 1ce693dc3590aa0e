/*
 * Edits the numbered, typed attributes of an entity in a resizable dialog: a grid lists them and
 * the fields below edit the current row. The attributes are loaded into a list of rows, each
 * accepted keystroke changes that list and refills the grid, and the entity itself is written only
 * on OK, after a trial on a throwaway clone. Grid rows run one ahead of list rows because of the
 * header, and one extra grid row at the end takes a new parameter. Filling controls from code
 * raises the same notifications as typing, so m_riempiendoParametri and m_pronto keep the handlers
 * quiet meanwhile.
 */
#include "options/ParametriEnte.h"

#include <algorithm>
#include <cstdlib>

#include "entities/CEnte.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CGriglia.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/DimensioneFinestra.h"
#include "platform/ui/MetricheSistema.h"
#include "ui/finestre/PosizioneFinestra.h"

namespace {

// These ids tie the template to the handlers. The group box and labels use bare numbers such as
// 1338 and 1339, which OnInitDialog repeats when it gives them to the layout, so change both
// places together.
constexpr int IDC_PA_GRIGLIA = 1357, IDC_PA_CODICE = 1003, IDC_PA_TIPO = 1137, IDC_PA_VALORE = 1006,
              IDC_PA_DESCRIZIONE = 1040, IDC_PA_VALUTATO = 1094, IDC_PA_MESSAGGIO = 1034, IDC_PA_CANCELLA = 1167;
// The order is a rule: a type's number is its index here plus one, both in the combo and in
// NomeTipoParametro, so it must match the ATTRIBUTO_ values. "Decimale" at index 1 is type 2.
const char* const kTipiParametro[3] = {"Intero", "Decimale", "Testo"};

// Dereferences the control without a check, so it can be used only while the dialog's controls
// exist.
CGrigliaCtrl& GrigliaDi(CWnd& d) { return *static_cast<CGrigliaCtrl*>(d.GetDlgItem(IDC_PA_GRIGLIA)); }

CString NomeTipoParametro(int tipo) { return tipo >= 1 && tipo <= 3 ? TraduciTesto(kTipiParametro[tipo - 1]) : CString(); }

ModelloDialogo ModelloParametri()
{
    ModelloDialogo m = CreaModelloDialogo(233, "Parametri", 300, 200, STILE_DIALOGO_MODALE | WS_THICKFRAME);
    AggiungiVisibile(m, "VantrelGriglia", "", IDC_PA_GRIGLIA, 7, 7, 230, 110, WS_TABSTOP | WS_BORDER);
    AggiungiVisibile(m, "Button", "Parametro", 1338, 7, 120, 230, 74, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Codice", 1339, 13, 133, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PA_CODICE, 55, 131, 50, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Static", "Tipo", 1031, 115, 133, 25, 8, 0);
    // The height of 80 covers the dropped list as well as the closed box; cutting it to the height
    // of an edit would leave no room for the choices.
    AggiungiVisibile(m, "ComboBox", "", IDC_PA_TIPO, 140, 131, 90, 80, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    AggiungiVisibile(m, "Static", "Valore", 1342, 13, 151, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PA_VALORE, 55, 149, 110, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Edit", "", IDC_PA_VALUTATO, 170, 149, 60, 13, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "Descrizione", 1033, 13, 169, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PA_DESCRIZIONE, 55, 167, 175, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Static", "", IDC_PA_MESSAGGIO, 55, 183, 175, 8, 0);
    AggiungiVisibile(m, "Button", "Conferma", IDOK, 243, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Cancella", IDC_PA_CANCELLA, 243, 25, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 243, 43, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

// Rebuilds the list from the entity. An attribute with id 0, of another type or whose value cannot
// be read gets no row, and Conferma writes back only rows.
void GrigliaParametri::Carica(CEnte& e)
{
    m_righe.clear();
    int id = 0;
    // The step clause sets primo to false even after a continue, so a skipped attribute does not
    // turn the next call into a first call again.
    for (bool primo = true; e.ProssimoAttributo(id, primo); primo = false) {
        if (id == 0) continue;
        RigaParametro r;
        r.id = id;
        r.tipo = e.TipoAttributo(id);
        if (r.tipo == ATTRIBUTO_INTERO) {
            int v = 0;
            if (e.LeggiAttributoIntero(id, v) < 0) continue;
            r.valore.Format("%i", v);
        } else if (r.tipo == ATTRIBUTO_REALE) {
            if (e.LeggiAttributoReale(id, r.reale) < 0) continue;
            r.valore = FormattaNumero(r.reale, true);
        } else if (r.tipo == ATTRIBUTO_TESTO) {
            if (e.LeggiAttributoStringa(id, r.valore) < 0) continue;
        } else {
            continue;
        }
        r.descrizione = e.NomeAttributo(id);
        m_righe.push_back(r);
    }
}

// Replaces row riga, or appends when riga equals Conta(): with two rows, 2 appends and 3 is
// refused. False means the list was left untouched. A code below 1 is refused, which covers an
// empty or non-numeric code field, since atol gives 0 for it. Duplicate codes are accepted here
// and come out only at Conferma.
bool GrigliaParametri::Modifica(int riga, int codice, int tipo, const CString& valore, const CString& descrizione)
{
    if (codice < 1) return false;
    if (riga < 0 || riga > Conta()) return false;
    RigaParametro r;
    r.id = codice;
    r.tipo = tipo;
    r.descrizione = descrizione;
    if (tipo == ATTRIBUTO_INTERO) {
        // atol reads the leading digits and stops, so "12abc" is stored as "12" and "abc" as "0".
        // The grid shows this normalized text while the edit field keeps what was typed.
        r.valore.Format("%i", static_cast<int>(std::atol(valore)));
    } else if (tipo == ATTRIBUTO_REALE) {
        double v = 0;
        if (ValutaEspressione(valore, &v, false, SeparatoreDecimale())) {
            r.reale = v;
            r.valore = FormattaNumero(v, true);
        }
    } else {
        r.valore = valore;
    }
    if (riga == Conta()) {
        if (tipo < 1) return true; // the new row waits for its type
        m_righe.push_back(r);
    } else {
        m_righe[static_cast<size_t>(riga)] = r;
    }
    return true;
}

bool GrigliaParametri::Cancella(int riga)
{
    // The current row may be -1 for the header or Conta() for the new-parameter row, so
    // Cancellabile has to refuse both, or erase would be given a position outside the list.
    if (!Cancellabile(riga)) return false;
    m_righe.erase(m_righe.begin() + riga);
    return true;
}

// Returns 0, or a code from -1 to -3 for the first row that fails, with its list index in
// rigaErrata, which is otherwise left alone. It empties the entity first and stops at the failure,
// so a failed call leaves the entity partly filled; OnOK therefore tries a clone first.
int GrigliaParametri::Conferma(CEnte& e, int& rigaErrata) const
{
    e.SvuotaAttributi(true);
    for (int i = 0; i < Conta(); ++i) {
        const RigaParametro& r = m_righe[static_cast<size_t>(i)];
        // Stands for a row whose type matches none of the branches below, which is then reported
        // as incomplete.
        int esito = -3;
        // Decimals go back at the precision they were read or typed with, not as displayed.
        if (r.tipo == ATTRIBUTO_INTERO || r.tipo == 0) esito = e.ImpostaAttributoIntero(r.id, static_cast<int>(std::atol(r.valore)));
        else if (r.tipo == ATTRIBUTO_REALE) esito = e.ImpostaAttributoReale(r.id, r.reale);
        else if (r.tipo == ATTRIBUTO_TESTO) esito = e.ImpostaAttributoStringa(r.id, r.valore);
        if (esito >= 0) esito = e.ImpostaNomeAttributo(r.id, r.descrizione);
        if (esito < 0) {
            rigaErrata = i;
            return esito < -3 ? -3 : esito;
        }
    }
    return 0;
}

BEGIN_MESSAGE_MAP(CParametriEnte, CDialogoBase)
ON_WM_SIZE()
ON_WM_PAINT()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnTestoSuggerimento)
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CParametriEnte::CParametriEnte(CWnd* pParent) : CDialogoBase(233, pParent)
{
    // The base class gets a pointer to this member, so the template must stay alive and in place
    // for as long as the dialog can be opened.
    m_modelloParametri = ModelloParametri();
    m_modelloInMemoria = &m_modelloParametri;
}

// Works on a clone and leaves ente alone. On OK the caller receives the edited clone and must
// delete it; on cancel, a null entity or a failed clone the result is null.
CEnte* CParametriEnte::Esegui(CEnte* ente)
{
    if (!ente) return nullptr;
    CEnte* copia = ente->Clona();
    if (!copia) return nullptr;
    if (ModificaCopia(copia)) return copia;
    delete copia;
    return nullptr;
}

bool CParametriEnte::ModificaCopia(CEnte* copia)
{
    m_pEnte = copia;
    return DoModal() == IDOK;
}

BOOL CParametriEnte::OnInitDialog()
{
    m_riempiendoParametri = true;
    // Measured before anything resizes the window, because OnGetMinMaxInfo uses this size as the
    // smallest one the user can drag to.
    GetWindowRect(&m_apertura);
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    m_layout.Inizializza(this);
    for (int id : {IDOK, IDC_PA_CANCELLA, IDCANCEL}) m_layout.AggiungiControllo(id, 1);
    m_layout.AggiungiControllo(IDC_PA_GRIGLIA, 12);
    for (int id : {1338, IDC_PA_VALORE, IDC_PA_DESCRIZIONE}) m_layout.AggiungiControllo(id, 6);
    for (int id : {1339, 1031, 1342, 1033, IDC_PA_MESSAGGIO, IDC_PA_CODICE, IDC_PA_TIPO}) m_layout.AggiungiControllo(id, 2);
    m_layout.AggiungiControllo(IDC_PA_VALUTATO, 3);
    // The sizing border makes the dialog resizable; then the placement it was closed at.
    ImpostaRettangoloFinestra(this, m_apertura);
    RipristinaPosizioneFinestra(this, "ParametriEnte", TRUE);
    auto& tipo = *static_cast<CComboBox*>(GetDlgItem(IDC_PA_TIPO));
    for (const char* t : kTipiParametro) tipo.AddString(TraduciTesto(t));
    if (m_pEnte) m_griglia.Carica(*m_pEnte);
    RiempiGriglia();
    // Opens on the new-parameter row: with three parameters that is grid row 4, after the header
    // and rows 1 to 3.
    GrigliaDi(*this).SetRiga(m_griglia.Conta() + 1);
    MostraRigaCorrente();
    m_riempiendoParametri = false;
    m_pronto = true;
    // OnSize returns early until m_pronto is set, so the grip is worked out here once, from the
    // state the restored placement left the window in.
    AggiornaPresa(IsZoomed() ? SIZE_MAXIMIZED : IsIconic() ? SIZE_MINIMIZED : SIZE_RESTORED);
    // The grid's one tool: the description of the row under the mouse.
    if (m_ToolTip.m_hWnd || m_ToolTip.Create(this)) {
        m_ToolTip.Activate(TRUE);
        m_ToolTip.AddTool(GetDlgItem(IDC_PA_GRIGLIA));
    }
    return TRUE;
}

void CParametriEnte::AggiornaPresa(UINT tipo)
{
    // The old square is invalidated before m_presa moves; otherwise a grip drawn at the former
    // corner would stay on screen.
    if (m_presaVisibile) InvalidateRect(&m_presa);
    m_presaVisibile = tipo != SIZE_MAXIMIZED && tipo != SIZE_MINIMIZED;
    if (!m_presaVisibile) return;
    CRect client;
    GetClientRect(&client);
    m_presa.SetRect(client.right - ::GetSystemMetrics(SM_CXVSCROLL), client.bottom - ::GetSystemMetrics(SM_CYHSCROLL),
                    client.right, client.bottom);
    InvalidateRect(&m_presa);
}

void CParametriEnte::OnPaint()
{
    CPaintDC dc(this);
    if (m_presaVisibile) dc.DrawFrameControl(&m_presa, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

BOOL CParametriEnte::OnTestoSuggerimento(UINT, NMHDR* nm, LRESULT*)
{
    auto* di = reinterpret_cast<NMTTDISPINFO*>(nm);
    auto* griglia = static_cast<CGrigliaCtrl*>(GetDlgItem(IDC_PA_GRIGLIA));
    if (!di || !griglia) return FALSE;
    // A tooltip tool may be identified by window handle or by control id, and idFrom means one or
    // the other according to this flag.
    const bool perHandle = (di->uFlags & TTF_IDISHWND) != 0;
    if (perHandle ? reinterpret_cast<HWND>(nm->idFrom) != griglia->m_hWnd : static_cast<int>(nm->idFrom) != IDC_PA_GRIGLIA)
        return FALSE;
    const int riga = griglia->RigaSottoMouse();
    // Column 4 has zero width and exists to carry the description to this tip. The text is kept in
    // a member because the tooltip reads lpszText after this handler has returned.
    m_testoSuggerimento = riga >= 1 && riga < griglia->GetRighe() ? griglia->GetTesto(riga, 4) : CString();
    di->lpszText = const_cast<LPSTR>(m_testoSuggerimento.GetString());
    return TRUE;
}

void CParametriEnte::RiempiGriglia()
{
    // Row 0 the header, then one row per parameter, then the new-parameter row.
    CGrigliaCtrl& g = GrigliaDi(*this);
    const int corrente = g.GetRiga();
    g.SetColonne(5);
    g.SetRigheFisse(1);
    g.SetRighe(m_griglia.Conta() + 2);
    g.SetAllineamento(1, GRIGLIA_SINISTRA);
    g.SetAllineamento(2, GRIGLIA_CENTRO);
    g.SetAllineamento(3, GRIGLIA_SINISTRA);
    g.SetTesto(0, 1, TraduciTesto("Codice"));
    g.SetTesto(0, 2, TraduciTesto("Tipo"));
    g.SetTesto(0, 3, TraduciTesto("Valore"));
    for (int i = 0; i < m_griglia.Conta(); ++i) {
        const RigaParametro& r = m_griglia.Riga(i);
        CString codice;
        codice.Format("%i", r.id);
        g.SetTesto(i + 1, 1, codice);
        g.SetTesto(i + 1, 2, NomeTipoParametro(r.tipo));
        g.SetTesto(i + 1, 3, r.valore);
        g.SetTesto(i + 1, 4, r.descrizione);
    }
    CString nuovo;
    nuovo.Format("<%s>", TraduciTesto("Nuovo").GetString());
    const int ultima = m_griglia.Conta() + 1;
    g.SetTesto(ultima, 1, "");
    g.SetTesto(ultima, 2, "");
    g.SetTesto(ultima, 3, nuovo);
    g.SetTesto(ultima, 4, "");
    CRect r;
    g.GetClientRect(&r);
    const int u = r.Width() * 15 / 8;
    // The shares are 1.5, 1.5 and 5 eighths of the grid, at 15 units per pixel. A client width of
    // 400 gives u = 750 and widths 1124, 1124 and 3749, three units short of 6000. A grid with no
    // width would give -1, hence the clamp below.
    const int larghezze[5] = {0, u * 3 / 2 - 1, u * 3 / 2 - 1, 5 * u - 1, 0};
    for (int c = 0; c < 5; ++c) g.SetLarghezzaColonna(c, std::max(0, larghezze[c]));
    // Deleting the last of three parameters leaves grid row 3 current, which is now the
    // new-parameter row.
    if (corrente >= 0) g.SetRiga(std::min(corrente, ultima));
}

// The parameter row of the grid's current row: -1 the header, Conta() the new-parameter row.
int CParametriEnte::RigaCorrente() const
{
    return static_cast<CGrigliaCtrl*>(GetDlgItem(IDC_PA_GRIGLIA))->GetRiga() - 1;
}

void CParametriEnte::MostraRigaCorrente()
{
    // Saved and put back rather than cleared, since OnInitDialog calls this with the flag already
    // set. Without the flag, each SetDlgItemText would raise EN_CHANGE and Modificato would store
    // a row from half-filled fields.
    const bool prima = m_riempiendoParametri;
    m_riempiendoParametri = true;
    const int r = RigaCorrente();
    for (int id : {IDC_PA_CODICE, IDC_PA_VALORE, IDC_PA_DESCRIZIONE, IDC_PA_TIPO}) GetDlgItem(id)->EnableWindow(r >= 0);
    auto& tipo = *static_cast<CComboBox*>(GetDlgItem(IDC_PA_TIPO));
    if (r < 0 || r >= m_griglia.Conta()) {
        SetDlgItemText(IDC_PA_CODICE, "");
        tipo.SetCurSel(-1);
        SetDlgItemText(IDC_PA_VALORE, "");
        SetDlgItemText(IDC_PA_DESCRIZIONE, "");
        GetDlgItem(IDC_PA_VALUTATO)->ShowWindow(SW_HIDE);
    } else {
        const RigaParametro& riga = m_griglia.Riga(r);
        SetDlgItemInt(IDC_PA_CODICE, static_cast<UINT>(riga.id), TRUE);
        tipo.SetCurSel(riga.tipo - 1);
        SetDlgItemText(IDC_PA_VALORE, riga.valore);
        SetDlgItemText(IDC_PA_DESCRIZIONE, riga.descrizione);
        SetDlgItemText(IDC_PA_VALUTATO, "");
        GetDlgItem(IDC_PA_VALUTATO)->ShowWindow(riga.tipo == ATTRIBUTO_REALE ? SW_SHOW : SW_HIDE);
    }
    // A row the entity would not take back cannot be deleted, rather than pretending to.
    GetDlgItem(IDC_PA_CANCELLA)->EnableWindow(m_griglia.Cancellabile(r));
    m_riempiendoParametri = prima;
}

// Runs at every change of a field or of the type and takes all the fields together. When Modifica
// refuses, the row keeps its last accepted values and only the message changes.
void CParametriEnte::Modificato()
{
    const int r = RigaCorrente();
    if (r < 0) return;
    CString codice, valore, descrizione;
    GetDlgItemText(IDC_PA_CODICE, codice);
    GetDlgItemText(IDC_PA_VALORE, valore);
    GetDlgItemText(IDC_PA_DESCRIZIONE, descrizione);
    // With nothing selected GetCurSel gives -1, so the type becomes 0, the value on which Modifica
    // holds back a new row.
    const int tipo = static_cast<CComboBox*>(GetDlgItem(IDC_PA_TIPO))->GetCurSel() + 1;
    GetDlgItem(IDC_PA_VALUTATO)->ShowWindow(tipo == ATTRIBUTO_REALE ? SW_SHOW : SW_HIDE);
    if (tipo == ATTRIBUTO_REALE) {
        double v = 0;
        SetDlgItemText(IDC_PA_VALUTATO, ValutaEspressione(valore, &v, false, SeparatoreDecimale()) ? FormattaNumero(v, true) : CString("???"));
    }
    const int contaPrima = m_griglia.Conta();
    if (!m_griglia.Modifica(r, static_cast<int>(std::atol(codice)), tipo, valore, descrizione)) {
        SetDlgItemText(IDC_PA_MESSAGGIO, TraduciTesto("Valore errato"));
        return;
    }
    SetDlgItemText(IDC_PA_MESSAGGIO, "");
    m_riempiendoParametri = true;
    RiempiGriglia();
    // A row just added stays on the grid row it was typed in: with two parameters, grid row 3 was
    // the new-parameter row and now holds the third. The edit fields are not rewritten, so the
    // caret does not jump while typing.
    GrigliaDi(*this).SetRiga(r + 1);
    m_riempiendoParametri = false;
    // MostraRigaCorrente is not called on this path, so the delete button has to be enabled here
    // for a row that has just come into being.
    if (m_griglia.Conta() != contaPrima) GetDlgItem(IDC_PA_CANCELLA)->EnableWindow(TRUE);
}

BOOL CParametriEnte::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (m_pronto && !m_riempiendoParametri) {
        if (id == IDC_PA_GRIGLIA && codice == GRN_CAMBIORIGA) {
            MostraRigaCorrente();
            return TRUE;
        }
        if (id == IDC_PA_GRIGLIA && codice == GRN_CLIC) {
            // The code on the new-parameter row, the value on any other.
            const int campo = RigaCorrente() >= m_griglia.Conta() ? IDC_PA_CODICE : IDC_PA_VALORE;
            if (CWnd* c = GetDlgItem(campo)) {
                c->SetFocus();
                c->SendMessage(EM_SETSEL, 0, -1);
            }
            return TRUE;
        }
        if ((id == IDC_PA_CODICE || id == IDC_PA_VALORE || id == IDC_PA_DESCRIZIONE) && codice == EN_CHANGE) {
            Modificato();
            return TRUE;
        }
        if (id == IDC_PA_TIPO && codice == CBN_SELCHANGE) {
            Modificato();
            return TRUE;
        }
        if (id == IDC_PA_CANCELLA && codice == BN_CLICKED) {
            if (m_griglia.Cancella(RigaCorrente())) {
                RiempiGriglia();
                MostraRigaCorrente();
            }
            return TRUE;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CParametriEnte::OnOK()
{
    if (!m_pEnte) return;
    // Built on a fresh clone each time, so a refused confirmation leaves the copy as it was.
    CEnte* prova = m_pEnte->Clona();
    if (!prova) {
        AfxMessageBox(TraduciTesto("Memoria esaurita."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    int rigaErrata = -1;
    const int esito = m_griglia.Conferma(*prova, rigaErrata);
    delete prova;
    if (esito < 0) {
        const char* testo = esito == -2 ? "Due parametri hanno lo stesso codice." : esito == -1 ? "Memoria esaurita." : "Parametro incompleto.";
        AfxMessageBox(TraduciTesto(testo), MB_OK | MB_ICONEXCLAMATION);
        GrigliaDi(*this).SetRiga(rigaErrata + 1);
        MostraRigaCorrente();
        return;
    }
    // The clone has just accepted these same rows, so they are now written to the real copy.
    m_griglia.Conferma(*m_pEnte, rigaErrata);
    EndDialog(IDOK);
}

void CParametriEnte::OnSize(UINT nType, int cx, int cy)
{
    CDialogoBase::OnSize(nType, cx, cy);
    if (!m_pronto) return;
    m_layout.Ridimensiona(TRUE);
    if (IsWindowVisible()) AggiornaPresa(nType);
    // The column widths follow the grid's new width.
    const bool prima = m_riempiendoParametri;
    // Refilling sets the current row again, and the flag keeps any row-change notification from
    // reloading the edit fields during a resize.
    m_riempiendoParametri = true;
    RiempiGriglia();
    m_riempiendoParametri = prima;
}

void CParametriEnte::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The test leaves the system's own limits in force until m_apertura holds a measured size.
    if (lpMMI && m_apertura.Width() > 0) {
        lpMMI->ptMinTrackSize.x = m_apertura.Width();
        lpMMI->ptMinTrackSize.y = m_apertura.Height();
    }
}

void CParametriEnte::OnDestroy()
{
    // Saved before the base handler, while the window still has its placement, under the same name
    // that OnInitDialog restores from.
    SalvaPosizioneFinestra(this, "ParametriEnte");
    CDialogoBase::OnDestroy();
}
