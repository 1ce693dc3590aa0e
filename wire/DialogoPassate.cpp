/*
 * Shows a list of passes beside the fields of one of them, either to edit the list or to pick an
 * entry. Modifica and Scegli fill m_lavoro with copies and run the dialog; row i of the list box
 * stands for m_lavoro[i], so both must change together. When the selection moves, Memorizza takes
 * the fields back into a pass and Mostra fills them from the pass at m_precedente. OnOK stores the
 * selected row once more, as its last edits may not have been taken yet.
 */
#include "wire/DialogoPassate.h"

#include "document/MessaggiDocumento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/Messaggi.h"
#include "wire/DialoghiLavorazione.h"
#include "wire/PassiPunto.h"

#include <cstdlib>

namespace {
constexpr int IDC_ELENCO_PASSATE = 1000, IDC_NOME_PASSATA = 1230, IDC_TIPO_PASSATA = 1231, IDC_VALORE_PASSATA = 1228,
              IDC_IMPOSTAZIONE_PASSATA = 1229, IDC_MESSAGGIO_PASSATA = 1232, IDC_NUOVA_PASSATA = 1165,
              IDC_ELIMINA_PASSATA = 1167;

ModelloDialogo ModelloPassate()
{
    ModelloDialogo m = CreaModelloDialogo(CDialogoPassate::IDD, "Passate", 260, 150, STILE_DIALOGO_MODALE);
    auto c = [&m](const char* classe, const char* testo, int id, int x, int y, int cx, int cy, DWORD stile) {
        m.AggiungiControllo(classe, testo, id, x, y, cx, cy, WS_VISIBLE | stile);
    };
    // The style leaves out LBS_SORT: sorted rows would no longer match the indices of m_lavoro.
    c("ListBox", "", IDC_ELENCO_PASSATE, 7, 7, 100, 118, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY);
    const char* etichette[] = {"Nome", "Tipo", "Valore", "Impostazione", "Messaggio"};
    const int campi[] = {IDC_NOME_PASSATA, IDC_TIPO_PASSATA, IDC_VALORE_PASSATA, IDC_IMPOSTAZIONE_PASSATA, IDC_MESSAGGIO_PASSATA};
    for (int i = 0; i < 5; ++i) {
        // Rows are 20 units apart, with the label 2 units below the top of its field to line up
        // with the text: for i = 2 the label is at 49 and the field at 47.
        c("Static", etichette[i], -1, 115, 9 + 20 * i, 50, 10, SS_LEFT);
        if (campi[i] == IDC_TIPO_PASSATA)
            c("ComboBox", "", campi[i], 168, 7 + 20 * i, 85, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        else
            c("Edit", "", campi[i], 168, 7 + 20 * i, 85, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    }
    c("Button", "Nuova", IDC_NUOVA_PASSATA, 7, 129, 48, 14, WS_TABSTOP | BS_PUSHBUTTON);
    c("Button", "Elimina", IDC_ELIMINA_PASSATA, 59, 129, 48, 14, WS_TABSTOP | BS_PUSHBUTTON);
    c("Button", "OK", IDOK, 149, 129, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    c("Button", "Annulla", IDCANCEL, 203, 129, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}
} // namespace

ListaPassate CopiaPassate(const ListaPassate& lista)
{
    ListaPassate copia;
    // Each pass is cloned, so the copy owns its own objects and edits to them don't reach the
    // source; order is kept and an empty list gives an empty one.
    for (const auto& p : lista) copia.emplace_back(p->Clona());
    return copia;
}

BEGIN_MESSAGE_MAP(CDialogoPassate, CDialogoBase)
    ON_BN_CLICKED(1165, OnNuova)
    ON_BN_CLICKED(1167, OnElimina)
    ON_LBN_SELCHANGE(1000, OnSelezione)
END_MESSAGE_MAP()

CDialogoPassate::CDialogoPassate(CWnd* pParent) : CDialogoBase(IDD, pParent)
{
    InitModalIndirect(ModelloPassate(), pParent);
}

INT_PTR CDialogoPassate::Modifica(ListaPassate& lista)
{
    m_modifica = true;
    m_lavoro = CopiaPassate(lista);
    const INT_PTR r = DoModal();
    // The move destroys the caller's former passes, so pointers into the old list, such as a
    // scelta from an earlier Scegli, are invalid after OK.
    if (r == IDOK) lista = std::move(m_lavoro);
    m_lavoro.clear();
    return r;
}

INT_PTR CDialogoPassate::Scegli(ListaPassate& lista)
{
    m_modifica = false;
    scelta = nullptr;
    m_lavoro = CopiaPassate(lista);
    const INT_PTR r = DoModal();
    // The index is applied to the caller's list because the copies are cleared just below. It
    // still fits, as Nuova and Elimina are disabled in this mode.
    if (r == IDOK && m_sceltaOK >= 0 && m_sceltaOK < static_cast<int>(lista.size())) scelta = lista[m_sceltaOK].get();
    m_lavoro.clear();
    return r;
}

int CDialogoPassate::Selezionata() const
{
    // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected; callers test for a negative
    // index.
    return static_cast<int>(SendDlgItemMessage(IDC_ELENCO_PASSATE, LB_GETCURSEL, 0, 0));
}

BOOL CDialogoPassate::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    for (const auto& p : m_lavoro) SendDlgItemMessage(IDC_ELENCO_PASSATE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->nome.GetString()));
    const CString sgrossatura = TraduciTesto("Sgrossatura"), finitura = TraduciTesto("Finitura");
    SendDlgItemMessage(IDC_TIPO_PASSATA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sgrossatura.GetString()));
    // The item data holds the value stored in tipo: row 0 means 1 and row 1 means 3. Mostra relies
    // on this same row order.
    SendDlgItemMessage(IDC_TIPO_PASSATA, CB_SETITEMDATA, 0, 1);
    SendDlgItemMessage(IDC_TIPO_PASSATA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(finitura.GetString()));
    SendDlgItemMessage(IDC_TIPO_PASSATA, CB_SETITEMDATA, 1, 3);
    SendDlgItemMessage(IDC_MESSAGGIO_PASSATA, EM_LIMITTEXT, 80, 0);
    for (int id : {IDC_NUOVA_PASSATA})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_modifica);
    OnSelezione();
    TraduciDialogo(this);
    return TRUE;
}

// Copies the fields into pass i and refreshes its row; an index outside the list is ignored, which
// covers the -1 for no pass.
void CDialogoPassate::Memorizza(int i)
{
    if (i < 0 || i >= static_cast<int>(m_lavoro.size())) return;
    CDatiPassata& p = *m_lavoro[static_cast<size_t>(i)];
    PrendiNomeFilo(*this, IDC_NOME_PASSATA, p.nome);
    GetDlgItemText(IDC_MESSAGGIO_PASSATA, p.messaggio);
    CString t;
    GetDlgItemText(IDC_IMPOSTAZIONE_PASSATA, t);
    p.impostazione = std::atoi(t);
    GetDlgItemText(IDC_VALORE_PASSATA, t);
    // atof expects a point here: "2,5" becomes 2.5, while with the comma it would stop at 2. Text
    // without a leading number gives 0.
    t.Replace(',', '.');
    p.valore = std::atof(t);
    const int voce = static_cast<int>(SendDlgItemMessage(IDC_TIPO_PASSATA, CB_GETCURSEL, 0, 0));
    // With no type selected the pass keeps the one it had.
    if (voce >= 0) p.tipo = static_cast<int>(SendDlgItemMessage(IDC_TIPO_PASSATA, CB_GETITEMDATA, static_cast<WPARAM>(voce), 0));
    // A list box has no message to change a row's text, so the row is removed and put back at the
    // same index to show the new name. Removing the selected row also drops the selection.
    SendDlgItemMessage(IDC_ELENCO_PASSATE, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendDlgItemMessage(IDC_ELENCO_PASSATE, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(p.nome.GetString()));
}

void CDialogoPassate::Mostra()
{
    const int i = m_precedente;
    const bool scelta = i >= 0 && i < static_cast<int>(m_lavoro.size());
    if (scelta) {
        const CDatiPassata& p = *m_lavoro[static_cast<size_t>(i)];
        SetDlgItemText(IDC_NOME_PASSATA, p.nome);
        SetDlgItemText(IDC_MESSAGGIO_PASSATA, p.messaggio);
        CString t;
        t.Format("%i", p.impostazione);
        SetDlgItemText(IDC_IMPOSTAZIONE_PASSATA, t);
        // Fifteen significant digits keep a typed value readable: 0.1 comes back as 0.1, not
        // 0.10000000000000001.
        t.Format("%.15g", p.valore);
        SetDlgItemText(IDC_VALORE_PASSATA, t);
        if (p.tipo == 1 || p.tipo == 3) SendDlgItemMessage(IDC_TIPO_PASSATA, CB_SETCURSEL, p.tipo == 1 ? 0 : 1, 0);
    }
    // These controls need both edit mode and a valid pass, unlike Nuova, which depends on the mode
    // alone and is set once in OnInitDialog.
    const bool attivo = scelta && m_modifica;
    for (int id : {IDC_IMPOSTAZIONE_PASSATA, IDC_VALORE_PASSATA, IDC_NOME_PASSATA, IDC_TIPO_PASSATA, IDC_ELIMINA_PASSATA})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(attivo);
}

void CDialogoPassate::OnSelezione()
{
    // Mostra runs only when the helper returns true, and it shows the pass at m_precedente rather
    // than asking the list box for its selection.
    if (SeguiSceltaFilo(*this, IDC_ELENCO_PASSATE, m_precedente, m_inSelezione, [this](int k) { Memorizza(k); })) Mostra();
}

void CDialogoPassate::OnNuova()
{
    const CString nome = NomeNuovoFilo(*this, IDC_ELENCO_PASSATE, NomePassoFilo(62732, "Passata"), m_contatore);
    auto p = std::make_unique<CDatiPassata>();
    p->nome = nome;
    p->tipo = 1;
    // The pass joins m_lavoro before its row is added and selected, so the new index is already
    // valid when OnSelezione runs.
    m_lavoro.push_back(std::move(p));
    const int i = static_cast<int>(SendDlgItemMessage(IDC_ELENCO_PASSATE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(nome.GetString())));
    SendDlgItemMessage(IDC_ELENCO_PASSATE, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the handler is called directly.
    OnSelezione();
}

void CDialogoPassate::OnElimina()
{
    const int i = Selezionata();
    if (i < 0 || i >= static_cast<int>(m_lavoro.size())) return;
    CString testo;
    testo.Format(NomePassoFilo(62731, "Confermate l'eliminazione della passata \"%s\"?"),
                 m_lavoro[static_cast<size_t>(i)]->nome.GetString());
    if (AfxMessageBox(testo, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_lavoro.erase(m_lavoro.begin() + i);
    SendDlgItemMessage(IDC_ELENCO_PASSATE, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    // Forgets the deleted row, whose values are still in the fields. If row 1 of three is deleted,
    // the old row 2 moves to index 1, and storing to the remembered index would overwrite it.
    m_precedente = -1;
    OnSelezione();
}

void CDialogoPassate::OnOK()
{
    // The index is read before Memorizza, whose row replacement can clear the selection.
    const int i = Selezionata();
    if (i >= 0) {
        Memorizza(i);
        m_sceltaOK = i;
    }
    EndDialog(IDOK);
}
