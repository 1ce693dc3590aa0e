// Dialog 488 "Librerie...": lists, adds, copies, deletes and renames the files of a style folder.
#include "blocks/styles/DialogoFileLibreria.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "document/MessaggiDocumento.h"
#include "integration/Traduzione.h"
#include "platform/core/CFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/MessageMap.h"
#include "platform/resources/ModelloInCodice.h"
#include "integration/Sfondo.h"

namespace {

// Section of the application profile that keeps the chosen folder, under the key m_strTipo.
// OnInitDialog reads it and CambiaCartella writes it.
const char* const kSezionePercorsi = "Percorsi";

bool Separatore(char c) { return c == '/' || c == '\\'; }

// Strips every trailing separator, so "C:/stili//" becomes "C:/stili" and PercorsoVoceLibreria can
// add exactly one. A text of one character is left as it is.
CString SenzaSeparatoreFinale(CString cartella)
{
    while (cartella.GetLength() > 1 && Separatore(cartella[cartella.GetLength() - 1]))
        cartella = cartella.Left(cartella.GetLength() - 1);
    return cartella;
}

// "base (n)": the base with trailing blanks removed and n; false for a text of another form.
bool NomeNumerato(const CString& testo, CString& base, int& numero)
{
    // "Muro (3)" gives "Muro" and 3. On false the two outputs keep their old values, so callers
    // read them only after true.
    if (testo.IsEmpty() || testo[testo.GetLength() - 1] != ')') return false;
    const int aperta = testo.ReverseFind('(');
    if (aperta < 0) return false;
    numero = std::atoi(testo.Mid(aperta + 1));
    base = testo.Left(aperta);
    base.TrimRight();
    return true;
}

bool Elencato(const std::vector<CString>& voci, const CString& nome)
{
    return std::any_of(voci.begin(), voci.end(), [&](const CString& v) { return v.CompareNoCase(nome) == 0; });
}

void AvvisoLibreria(const char* testo, const CString& percorso)
{
    MessageBox(nullptr, TraduciTesto(testo) + "\n\n" + percorso, TraduciTesto("Libreria"), MB_ICONINFORMATION);
}

void Messaggio(UINT id, const char* predefinito)
{
    MessaggioDaIdPredefinito(id, predefinito, MB_OK | MB_ICONSTOP);
}

} // namespace

// ---- rules ----

bool NomeVoceLibreriaValido(const char* nome)
{
    if (!nome || !*nome) return false;
    const CString n(nome);
    if (n == "." || n == "..") return false;
    for (const char* p = nome; *p; ++p) {
        // Without the unsigned cast, accented letters would be negative where char is signed, fall
        // below 32 and be refused.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || Separatore(*p) || *p == ':' || *p == '*' || *p == '?' || *p == '"' || *p == '<' ||
            *p == '>' || *p == '|')
            return false;
    }
    return true;
}

// Joins the parts without checking them: the name may be the "*" of a search pattern, so a typed
// name has to pass NomeVoceLibreriaValido first. The extension comes without its dot.
CString PercorsoVoceLibreria(const char* cartella, const char* nome, const char* estensione)
{
    CString percorso = SenzaSeparatoreFinale(cartella);
    percorso += '/';
    percorso += nome;
    percorso += '.';
    percorso += estensione;
    return percorso;
}

// The names come without folder or extension. A missing folder and one with no match both give an
// empty list.
std::vector<CString> ElencaVociLibreria(const char* cartella, const char* estensione)
{
    std::vector<CString> voci;
    const CString modello = PercorsoVoceLibreria(cartella, "*", estensione);
    WIN32_FIND_DATA dati{};
    HANDLE h = FindFirstFile(modello, &dati);
    if (h == INVALID_HANDLE_VALUE) return voci;
    do {
        // In a do-while, continue goes on to the FindNextFile condition, so skipping an entry
        // still moves to the next one.
        if (dati.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CString nome(dati.cFileName);
        // Cut at the last dot, so inner dots stay in the name: "Muro.v2" followed by an extension
        // loses just the extension.
        const int punto = nome.ReverseFind('.');
        if (punto >= 0) nome = nome.Left(punto);
        // The template entry is kept out of the list, so it cannot be picked there for deletion or
        // renaming.
        if (nome.CompareNoCase(NOME_MODELLO_LIBRERIA) == 0 || nome.IsEmpty()) continue;
        voci.push_back(nome);
    } while (FindNextFile(h, &dati));
    FindClose(h);
    std::sort(voci.begin(), voci.end(), [](const CString& a, const CString& b) {
        const int c = a.CompareNoCase(b);
        return c != 0 ? c < 0 : a.Compare(b) < 0;
    });
    return voci;
}

// Builds "base (n)" with n above the numbers found after the item. With "Muro", "Muro (1)" and
// "Muro (3)" listed and the first selected, n goes 1, 2, 4 and the answer is "Muro (4)". An index
// out of range gives an empty name, which the validity test in OnCopia refuses.
CString NomeCopiaNumerato(const std::vector<CString>& voci, int selezionato)
{
    if (selezionato < 0 || selezionato >= static_cast<int>(voci.size())) return CString();
    CString base = voci[static_cast<size_t>(selezionato)];
    int numero = 1;
    CString b;
    int n = 0;
    if (NomeNumerato(base, b, n)) {
        base = b;
        numero = n + 1;
    }
    for (size_t i = static_cast<size_t>(selezionato) + 1; i < voci.size(); ++i)
        if (NomeNumerato(voci[i], b, n) && b == base && n >= numero) numero = n + 1;
    // A listed name sorted before the item may still hold the number: the copy must not fail on it.
    CString nome;
    for (;;) {
        nome.Format("%s (%i)", static_cast<const char*>(base), numero);
        // Stops at INT_MAX instead of overflowing. The name may then be taken, and CopyFile
        // refuses it in OnCopia.
        if (!Elencato(voci, nome) || numero == INT_MAX) break;
        ++numero;
    }
    return nome;
}

// Adding needs a name that is not blank and not listed; copying and renaming need a selected item
// as well. As case is ignored, typing "muro" over "Muro" leaves all three off.
PulsantiLibreria PulsantiPerNome(const CString& digitato, const std::vector<CString>& voci, bool selezione)
{
    CString testo = digitato;
    testo.Trim();
    PulsantiLibreria p;
    p.aggiungi = !testo.IsEmpty() && !Elencato(voci, testo);
    p.copia = p.rinomina = p.aggiungi && selezione;
    return p;
}

// ---- template ----

ModelloDialogo ModelloGestioneLibrerie()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_GESTIONE_LIBRERIE, "Librerie...", 300, 200, STILE_DIALOGO_MODALE);
    const DWORD pulsante = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    m.AggiungiControllo("Static", "", IDC_LIB_CAMPIONE, 7, 7, 90, 90, WS_VISIBLE | SS_BLACKFRAME);
    m.AggiungiControllo("Static", "Nome", IDC_STATIC, 104, 7, 40, 8, WS_VISIBLE);
    m.AggiungiControllo("Edit", "", IDC_LIB_NOME, 104, 17, 120, 13, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    // LBS_SORT lets the list box choose the place of a new row, so the handlers use the index that
    // AddString returns.
    m.AggiungiControllo("ListBox", "", IDC_LIB_LISTA, 104, 34, 120, 110,
                        WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT);
    const struct
    {
        const char* testo;
        int id;
    } pulsanti[] = {{"&Aggiungi", IDC_LIB_AGGIUNGI}, {"&Copia", IDC_LIB_COPIA}, {"&Elimina", IDC_LIB_ELIMINA},
                    {"&Rinomina", IDC_LIB_RINOMINA}, {"&Propriet{a}", IDC_LIB_PROPRIETA}};
    int y = 17;
    for (const auto& p : pulsanti) {
        m.AggiungiControllo("Button", p.testo, p.id, 232, y, 61, 14, pulsante);
        y += 18;
    }
    // IDCANCEL makes this the way out, since OnOK never closes the dialog.
    m.AggiungiControllo("Button", "Esci", IDCANCEL, 232, 130, 61, 14, pulsante);
    m.AggiungiControllo("Button", "Percorso corrente", IDC_STATIC, 7, 150, 286, 30, WS_VISIBLE | BS_GROUPBOX);
    m.AggiungiControllo("Static", "", IDC_LIB_CARTELLA, 14, 162, 250, 10, WS_VISIBLE | SS_NOPREFIX);
    m.AggiungiControllo("Button", "...", IDC_LIB_SFOGLIA, 268, 160, 20, 13, pulsante);
    return m;
}

// ---- dialog ----

BEGIN_MESSAGE_MAP(CDialogoGestioneLibrerie, CDialogoBase)
    ON_LBN_SELCHANGE(IDC_LIB_LISTA, OnSelezione)
    ON_LBN_DBLCLK(IDC_LIB_LISTA, OnProprieta)
    ON_EN_CHANGE(IDC_LIB_NOME, OnCambioNome)
    ON_BN_CLICKED(IDC_LIB_AGGIUNGI, OnAggiungi)
    ON_BN_CLICKED(IDC_LIB_COPIA, OnCopia)
    ON_BN_CLICKED(IDC_LIB_ELIMINA, OnElimina)
    ON_BN_CLICKED(IDC_LIB_RINOMINA, OnRinomina)
    ON_BN_CLICKED(IDC_LIB_PROPRIETA, OnProprieta)
    ON_BN_CLICKED(IDC_LIB_SFOGLIA, OnSfoglia)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogoGestioneLibrerie::CDialogoGestioneLibrerie(CWnd* pParent) : CDialogoBase(IDD_GESTIONE_LIBRERIE, pParent)
{
    InitModalIndirect(ModelloGestioneLibrerie(), pParent);
}

CDialogoGestioneLibrerie::~CDialogoGestioneLibrerie()
{
    delete m_pLista;
}

BOOL CDialogoGestioneLibrerie::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // Must come before RiempiLista, which uses the pointer without a test.
    m_pLista = new CListBox;
    m_pLista->SubclassDlgItem(IDC_LIB_LISTA, this);
    CString cartella = m_strCartellaPredefinita;
    if (CProfiloApplicazione* app = ProfiloApplicazione())
        cartella = app->GetProfileString(kSezionePercorsi, m_strTipo, m_strCartellaPredefinita);
    // CambiaCartella stores the folder with a final slash, which is taken off again here.
    m_strCartella = SenzaSeparatoreFinale(cartella);
    SetWindowText(m_strTitolo);
    if (!m_pCampione)
        if (CWnd* w = GetDlgItem(IDC_LIB_CAMPIONE)) w->ShowWindow(SW_HIDE);
    if (!m_pModifica)
        if (CWnd* w = GetDlgItem(IDC_LIB_PROPRIETA)) w->ShowWindow(SW_HIDE);
    // An unreadable template is reported on opening and hides the add button; with it hidden Enter
    // does nothing either, as OnOK tests its visibility.
    if (!ModelloLeggibile(true))
        if (CWnd* w = GetDlgItem(IDC_LIB_AGGIUNGI)) w->ShowWindow(SW_HIDE);
    RiempiLista();
    TraduciDialogo(this);
    // The title is the caller's text, already in the user's language.
    SetWindowText(m_strTitolo);
    return TRUE;
}

bool CDialogoGestioneLibrerie::ModelloLeggibile(bool avvisa) const
{
    CFile file;
    if (!m_strFileModello.IsEmpty() && file.Open(m_strFileModello, CFile::modeRead)) return true;
    if (avvisa) AvvisoLibreria("Impossibile aprire il file", m_strFileModello);
    return false;
}

CString CDialogoGestioneLibrerie::Percorso(const char* nome) const
{
    return PercorsoVoceLibreria(m_strCartella, nome, m_strEstensione);
}

// In list box order, so that the index from GetCurSel also fits this vector, as NomeCopiaNumerato
// needs.
std::vector<CString> CDialogoGestioneLibrerie::Voci() const
{
    std::vector<CString> voci;
    if (!m_pLista) return voci;
    const int n = m_pLista->GetCount();
    voci.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) voci.push_back(TestoVoce(i));
    return voci;
}

// An index of -1 (no selection) gives an empty text, which Seleziona relies on to clear the name.
CString CDialogoGestioneLibrerie::TestoVoce(int indice) const
{
    CString testo;
    if (m_pLista && indice >= 0 && indice < m_pLista->GetCount()) m_pLista->GetText(indice, testo);
    return testo;
}

void CDialogoGestioneLibrerie::Abilita(int id, BOOL si)
{
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(si);
}

void CDialogoGestioneLibrerie::RiempiLista()
{
    m_pLista->ResetContent();
    for (const CString& nome : ElencaVociLibreria(m_strCartella, m_strEstensione)) m_pLista->AddString(nome);
    SetDlgItemText(IDC_LIB_CARTELLA, m_strCartella);
    // Selects the current name again if this folder has it, case included; otherwise the name is
    // kept for a later refill.
    if (!m_strNomeCorrente.IsEmpty()) {
        const int n = m_pLista->GetCount();
        for (int i = 0; i < n; ++i)
            if (TestoVoce(i) == m_strNomeCorrente) {
                m_pLista->SetCurSel(i);
                SetDlgItemText(IDC_LIB_NOME, m_strNomeCorrente);
                break;
            }
    }
    // Has to come last: setting the name field raises EN_CHANGE, and OnCambioNome turns copying
    // off for a listed name.
    ImpostaPulsanti();
}

// The state for a name field that matches the selection: adding and renaming wait until
// OnCambioNome sees a new name.
void CDialogoGestioneLibrerie::ImpostaPulsanti()
{
    const BOOL selezione = m_pLista && m_pLista->GetCurSel() >= 0;
    Abilita(IDC_LIB_AGGIUNGI, FALSE);
    Abilita(IDC_LIB_RINOMINA, FALSE);
    Abilita(IDC_LIB_COPIA, selezione);
    Abilita(IDC_LIB_ELIMINA, selezione);
    Abilita(IDC_LIB_PROPRIETA, selezione);
}

// A negative index keeps the list box selection and just refreshes what depends on it. That also
// covers a failed AddString, whose error value is negative. SetCurSel sends no LBN_SELCHANGE, so
// the rest is done here.
void CDialogoGestioneLibrerie::Seleziona(int indice)
{
    if (indice >= 0) m_pLista->SetCurSel(indice);
    const CString testo = TestoVoce(m_pLista->GetCurSel());
    SetDlgItemText(IDC_LIB_NOME, testo);
    m_strNomeCorrente = testo;
    ImpostaPulsanti();
    DisegnaCampione();
}

void CDialogoGestioneLibrerie::OnSelezione()
{
    Seleziona(-1);
}

// Deleting and properties act on the selected row whatever is typed, so those two buttons are left
// alone.
void CDialogoGestioneLibrerie::OnCambioNome()
{
    CString testo;
    GetDlgItemText(IDC_LIB_NOME, testo);
    const PulsantiLibreria p = PulsantiPerNome(testo, Voci(), m_pLista && m_pLista->GetCurSel() >= 0);
    Abilita(IDC_LIB_AGGIUNGI, p.aggiungi);
    Abilita(IDC_LIB_COPIA, p.copia);
    Abilita(IDC_LIB_RINOMINA, p.rinomina);
}

void CDialogoGestioneLibrerie::OnOK()
{
    // Enter adds the typed name; it never closes the dialog.
    CWnd* aggiungi = GetDlgItem(IDC_LIB_AGGIUNGI);
    if (aggiungi && aggiungi->IsWindowEnabled() && aggiungi->IsWindowVisible()) OnAggiungi();
}

void CDialogoGestioneLibrerie::OnAggiungi()
{
    CString nome;
    GetDlgItemText(IDC_LIB_NOME, nome);
    nome.Trim();
    SetDlgItemText(IDC_LIB_NOME, nome);
    if (!ModelloLeggibile(true)) {
        Messaggio(IDS_NON_AGGIUNGO, "Non posso aggiungere un nuovo elemento.");
        return;
    }
    // An invalid name leaves the path empty, so it shares the failure branch with a failed copy,
    // and the message then shows the typed name.
    const CString destinazione = NomeVoceLibreriaValido(nome) ? Percorso(nome) : CString();
    // TRUE makes CopyFile fail on an existing file, so adding never overwrites an entry.
    if (destinazione.IsEmpty() || !CopyFile(m_strFileModello, destinazione, TRUE)) {
        AvvisoLibreria("Impossibile scrivere il file", destinazione.IsEmpty() ? nome : destinazione);
        return;
    }
    Seleziona(m_pLista->AddString(nome));
}

void CDialogoGestioneLibrerie::OnCopia()
{
    const int sel = m_pLista->GetCurSel();
    if (sel < 0) {
        Messaggio(IDS_NON_COPIO, "Non posso copiare un nuovo elemento.");
        return;
    }
    const CString voce = TestoVoce(sel);
    CString nome;
    GetDlgItemText(IDC_LIB_NOME, nome);
    // With no new name typed, the copy gets the next number: "Muro" becomes "Muro (1)" when no
    // numbered one is listed.
    if (nome.IsEmpty() || nome == voce) nome = NomeCopiaNumerato(Voci(), sel);
    if (!NomeVoceLibreriaValido(nome) || !CopyFile(Percorso(voce), Percorso(nome), TRUE)) {
        Messaggio(IDS_NON_COPIO, "Non posso copiare un nuovo elemento.");
        return;
    }
    Seleziona(m_pLista->AddString(nome));
}

void CDialogoGestioneLibrerie::OnElimina()
{
    const int sel = m_pLista->GetCurSel();
    if (sel < 0) {
        Messaggio(IDS_NON_CANCELLO, "Non posso cancellare questo elemento.");
        return;
    }
    const CString voce = TestoVoce(sel);
    CString domanda = TestoDaId(IDS_CONFERMA_ELIMINA, "Confermate l'eliminazione dell'elemento \"%s\"?");
    domanda.Replace("%s", voce);
    if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The file goes first: if that fails, the row stays and the list still matches the folder.
    if (!DeleteFile(Percorso(voce))) {
        Messaggio(IDS_NON_CANCELLO, "Non posso cancellare questo elemento.");
        return;
    }
    m_pLista->DeleteString(static_cast<UINT>(sel));
    SetDlgItemText(IDC_LIB_NOME, "");
    m_strNomeCorrente.Empty();
    ImpostaPulsanti();
    DisegnaCampione();
}

void CDialogoGestioneLibrerie::OnRinomina()
{
    const int sel = m_pLista->GetCurSel();
    CString nome;
    GetDlgItemText(IDC_LIB_NOME, nome);
    nome.Trim();
    if (sel < 0 || !NomeVoceLibreriaValido(nome)) {
        Messaggio(IDS_NON_RINOMINO, "Non posso rinominare questo elemento.");
        return;
    }
    const CString voce = TestoVoce(sel);
    // MoveFile fails when the target exists, so renaming cannot replace another entry.
    if (!MoveFile(Percorso(voce), Percorso(nome))) {
        Messaggio(IDS_NON_RINOMINO, "Non posso rinominare questo elemento.");
        return;
    }
    // A row's text cannot be changed in place; the old row is removed and the new one added, which
    // also sorts it.
    m_pLista->DeleteString(static_cast<UINT>(sel));
    m_pLista->SetCurSel(m_pLista->AddString(nome));
    // The style in use keeps being found under its new name.
    if (m_strNomeCorrente == voce) m_strNomeCorrente = nome;
    ImpostaPulsanti();
}

void CDialogoGestioneLibrerie::OnProprieta()
{
    const int sel = m_pLista->GetCurSel();
    if (!m_pModifica || sel < 0) return;
    // The edit may have changed the style's look, so success selects the row again to redraw the
    // sample.
    if (m_pModifica(TestoVoce(sel)))
        Seleziona(-1);
    else
        Messaggio(IDS_NON_PROPRIETA, "Non posso visualizzare le propriet{a} di questo elemento.");
}

void CDialogoGestioneLibrerie::OnSfoglia()
{
    const CString titolo = TestoDaId(IDS_SCEGLI_CARTELLA_STILI, "Selezionare la cartella contenente gli stili desiderati");
    char nome[MAX_PATH] = {};
    BROWSEINFO bi{};
    bi.hwndOwner = GetSafeHwnd();
    bi.pszDisplayName = nome;
    bi.lpszTitle = titolo;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    if (!pidl) return;
    char percorso[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDList(pidl, percorso);
    // The path is already copied out, so the item list can be freed before the path is used.
    LiberaPidl(pidl);
    if (ok && percorso[0]) CambiaCartella(percorso);
}

void CDialogoGestioneLibrerie::CambiaCartella(const CString& cartella)
{
    m_strCartella = SenzaSeparatoreFinale(cartella);
    // Cleared before the refill, which may put the current name back if the new folder also holds
    // it.
    SetDlgItemText(IDC_LIB_NOME, "");
    RiempiLista();
    if (CProfiloApplicazione* app = ProfiloApplicazione())
        app->WriteProfileString(kSezionePercorsi, m_strTipo, m_strCartella + "/");
}

void CDialogoGestioneLibrerie::DisegnaCampione()
{
    CWnd* w = GetDlgItem(IDC_LIB_CAMPIONE);
    if (!w || !m_pCampione) return;
    CRect r;
    w->GetClientRect(&r);
    // One pixel in on each side keeps the black frame from being painted over.
    r.DeflateRect(1, 1);
    CClientDC dc(w);
    DisegnaSfondo(&dc, r, TRUE);
    CString nome;
    GetDlgItemText(IDC_LIB_NOME, nome);
    if (m_pLista && m_pLista->GetCurSel() >= 0 && !nome.IsEmpty()) m_pCampione(nome, &dc, r);
}

void CDialogoGestioneLibrerie::OnPaint()
{
    // Needed though nothing is drawn through it: its constructor validates the window, without
    // which WM_PAINT would keep coming.
    CPaintDC dc(this);
    DisegnaCampione();
}
