/*
 * Finds blocks whose library drawing holds a newer form, shows them in a dialog grouped by name
 * and file, and swaps the checked ones for refreshed copies. CAggiornamentoBlocchi does the work:
 * listing fills its groups with live blocks and waiting copies, and Aggiorna hands those copies to
 * the document. The dialog ties each tree item to a group by index, so groups must not be
 * reordered or removed while it is open. EseguiAggiornaBlocchi wraps the run in an undo step. A
 * separate, draggable dialog lets the user pick or type a block name.
 */
#include "blocks/AggiornaBlocchi.h"

#include <map>
#include <string>
#include <utility>

#include "blocks/CBlocco.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/core/CFile.h"
#include "platform/core/Hooks.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Messaggi.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/finestre/PosizioneFinestra.h"

namespace {

constexpr UINT IDD_AGGIORNA_BLOCCHI = 516;
constexpr UINT IDD_NOME_BLOCCO = 528;
constexpr int IDC_AGG_ALBERO = 1204;
constexpr int IDC_AGG_FILE = 1086;
constexpr int IDC_AGG_STATO = 1029;
constexpr int IDC_AGG_ORA = 1289;
constexpr int IDC_AGG_ATTUALE = 1286;
constexpr int IDC_AGG_NUOVO = 1206;
constexpr int IDC_AGG_RIMUOVI = 1167;
constexpr int IDC_AGG_APRI = 1210;
constexpr int IDC_NOME_COMBO = 1137;

// Gives null for a null entity as well as for one of another type, so callers need a single test.
CBlocco* BloccoDi(CEnte* e) { return dynamic_cast<CBlocco*>(e); }

// Builds the template in code, in dialog units. The two black frames have no content of their own:
// WindowProc paints the previews in them. The check boxes of the tree are what EseguiAggiorna
// reads, and the selection stays visible while another control has the focus.
ModelloDialogo ModelloAggiorna()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_AGGIORNA_BLOCCHI, "Aggiorna blocchi", 330, 210, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "SysTreeView32", "", IDC_AGG_ALBERO, 7, 7, 120, 175,
                     WS_BORDER | WS_TABSTOP | TVS_CHECKBOXES | TVS_SHOWSELALWAYS);
    AggiungiVisibile(m, "Static", "", IDC_AGG_ATTUALE, 134, 7, 90, 80, SS_BLACKFRAME);
    AggiungiVisibile(m, "Static", "", IDC_AGG_NUOVO, 232, 7, 90, 80, SS_BLACKFRAME);
    AggiungiVisibile(m, "Edit", "", IDC_AGG_FILE, 134, 94, 188, 14, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY);
    AggiungiVisibile(m, "Edit", "", IDC_AGG_STATO, 134, 112, 188, 28, WS_BORDER | ES_MULTILINE | ES_READONLY);
    AggiungiVisibile(m, "Static", "", IDC_AGG_ORA, 134, 144, 150, 10, 0);
    AggiungiVisibile(m, "Button", "X", IDC_AGG_RIMUOVI, 290, 144, 14, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "A", IDC_AGG_APRI, 308, 144, 14, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Aggiorna", IDOK, 7, 189, 60, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Esci", IDCANCEL, 262, 189, 60, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

// The drop-down style lets the user type a name that is not in the list. Because the box sorts its
// entries, their positions there need not match those in m_Elenco.
ModelloDialogo ModelloNome()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_NOME_BLOCCO, "Nome blocco", 180, 50, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "Nome blocco", IDC_STATIC, 7, 9, 45, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_NOME_COMBO, 55, 7, 118, 120,
                     CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 7, 29, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 123, 29, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

CString TestoStatoAggiornamento(int stato)
{
    switch (stato) {
    // \xE8 is an accented e in the Windows Western code page. A hex escape swallows the hex digits
    // that follow it, so the space after it is also what ends it.
    case STATO_AGGIORNATO: return TestoDaId(62773, "Non \xE8 necessario aggiornare questo blocco.");
    case STATO_DA_AGGIORNARE: return TestoDaId(62774, "E' necessario aggiornare questo blocco.");
    case STATO_FILE_ILLEGGIBILE: return TestoDaId(61637, "Impossibile aprire il file in lettura!");
    case STATO_BLOCCO_MANCANTE:
        return TestoDaId(62775, "Non esiste nessun blocco con questo codice nel file originale.");
    default: return CString();
    }
}

// ---------------------------------------------------------------------------------------------
// The update's work.

void CAggiornamentoBlocchi::ElencaBlocchi(bool soloSelezionati)
{
    for (INT_PTR l = 0; l < documento.livelli.GetSize(); ++l) {
        CLivello* livello = documento.livelli[l];
        // Levels that cannot be edited are passed over whole, so their blocks are not offered for
        // replacement.
        if (!livello || !livello->Modificabile(documento.livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CBlocco* b = BloccoDi(livello->enti[i]);
            if (!b || b->Cancellato()) continue;
            // The two modes use separate tests: with a selection only the highlight counts and the
            // mark is ignored; without one the mark must be 0 and the highlight is ignored.
            if (soloSelezionati ? !b->Evidenziato() : b->marca != 0) continue;
            ElencaBlocco(b);
        }
    }
}

// Tries the refresh on a clone, so the block in the drawing stays as it is until Aggiorna runs. A
// block with any status other than up to date is put in the group of its name and library file, or
// opens a new one.
void CAggiornamentoBlocchi::ElencaBlocco(CBlocco* blocco)
{
    if (!blocco) return;
    std::unique_ptr<CBlocco> copia(static_cast<CBlocco*>(blocco->Clona()));
    if (!copia) return;
    const int stato = copia->AggiornaDaLibreria(true);
    if (stato == STATO_AGGIORNATO) return;
    // A copy is kept only when there is something to replace. For an unreadable file or a missing
    // block the group still gets an entry, with a null copy.
    if (stato != STATO_DA_AGGIORNARE) copia.reset();
    else restaDaAggiornare = true;
    // Groups are few; a linear look-up keeps the order the tree shows.
    GruppoAggiornamento* gruppo = nullptr;
    for (auto& g : gruppi)
        if (g.blocchi.front()->nome == blocco->nome && g.blocchi.front()->fileLibreria == blocco->fileLibreria) {
            // This points into the vector, so nothing may be added to gruppi between here and the
            // two insertions at the end.
            gruppo = &g;
            break;
        }
    // The group takes its status and its check from its first member; later members join without
    // changing them. Groups waiting for update start checked.
    if (!gruppo) {
        gruppi.emplace_back();
        gruppo = &gruppi.back();
        gruppo->stato = stato;
        gruppo->spuntato = stato == STATO_DA_AGGIORNARE;
    }
    // Both lists grow together, so blocchi[i] and aggiornati[i] belong to the same block. This
    // also means a group has at least one member, which the calls to front() elsewhere depend on.
    gruppo->blocchi.push_back(blocco);
    gruppo->aggiornati.push_back(std::move(copia));
}

// Goes through the checked groups that wait for update and returns the number of blocks replaced,
// not of groups: one group of three blocks gives 3.
int CAggiornamentoBlocchi::Aggiorna()
{
    int sostituiti = 0;
    // Worked out afresh: it ends true if a waiting group was left unchecked.
    restaDaAggiornare = false;
    for (auto& g : gruppi) {
        if (g.stato != STATO_DA_AGGIORNARE) continue;
        if (!g.spuntato) {
            restaDaAggiornare = true;
            continue;
        }
        for (size_t i = 0; i < g.blocchi.size(); ++i) {
            // Ownership leaves the group here and passes to the document. The null left behind
            // tells the preview that there is no waiting copy.
            CBlocco* nuovo = g.aggiornati[i].release();
            if (!nuovo) continue;
            CBlocco* vecchio = g.blocchi[i];
            // Copied before the hand-over, because a refused copy no longer exists afterwards.
            const CQuadrotto ingombroNuovo = nuovo->ingombro;
            // A copy the document refuses is deleted by it; the old block then stays.
            if (!documento.AggiungiEnteNelSuoLivello(nuovo)) continue;
            // Both boxes are needed, since the new block may be smaller or lie elsewhere. If the
            // old one spans x from 0 to 10 and the new one from 0 to 6, the strip from 6 to 10
            // must still be redrawn. The old box has to be read before its block is removed.
            areaCambiata.Unisci(vecchio->ingombro);
            areaCambiata.Unisci(ingombroNuovo);
            documento.EliminaEnte(vecchio);
            // The group must point at the block now in the drawing, because the dialog goes on
            // showing and using its first member.
            g.blocchi[i] = nuovo;
            ++sostituiti;
        }
        g.stato = STATO_AGGIORNATO;
    }
    // Clears the checks of groups that were left waiting too, so they must be checked again before
    // a later run replaces them.
    for (auto& g : gruppi) g.spuntato = false;
    return sostituiti;
}

// Acts on the first block of the group directly in the drawing. An index out of range or a block
// without a file changes nothing.
void CAggiornamentoBlocchi::RimuoviRiferimento(size_t gruppo)
{
    if (gruppo >= gruppi.size()) return;
    GruppoAggiornamento& g = gruppi[gruppo];
    CBlocco* b = g.blocchi.front();
    if (b->fileLibreria.IsEmpty()) return;
    b->fileLibreria.Empty();
    b->tempoLibreria = CTime();
    // The waiting copy still carries the old reference, so it is dropped. With the status at 0,
    // Aggiorna passes this group over.
    g.aggiornati.front().reset();
    g.stato = STATO_SENZA_FILE;
    g.spuntato = false;
}

// Adds the number of blocks in brackets when the group holds two or more, so three blocks give the
// status text followed by "(3)".
CString CAggiornamentoBlocchi::TestoStato(size_t gruppo) const
{
    if (gruppo >= gruppi.size()) return CString();
    const CString testo = TestoStatoAggiornamento(gruppi[gruppo].stato);
    if (gruppi[gruppo].blocchi.size() < 2) return testo;
    CString t;
    // Format takes variable arguments, which are not converted to fit the pattern; hence the
    // explicit casts to a plain pointer and an int.
    t.Format("%s (%i)", static_cast<const char*>(testo), static_cast<int>(gruppi[gruppo].blocchi.size()));
    return t;
}

// ---------------------------------------------------------------------------------------------
// The update dialog.

CDialogoAggiornaBlocchi::CDialogoAggiornaBlocchi(CVantrelDoc& documento, CWnd* pParent)
    : CDialogoBase(IDD_AGGIORNA_BLOCCHI, pParent), m_Lavoro(documento)
{
    // The template must be in place before DoModal, which this class does not override.
    InitModalIndirect(ModelloAggiorna(), pParent);
}

// Defined here and not in the header, because destroying the unique_ptr copies needs the full type
// of CBlocco, which the header only declares.
CDialogoAggiornaBlocchi::~CDialogoAggiornaBlocchi() = default;

// Lists the blocks and fills the tree, or closes the dialog at once when no block waits for
// update.
BOOL CDialogoAggiornaBlocchi::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetWindowText(TestoDaId(62772, "Aggiorna blocchi"));
    // Binds the member to the tree control; it has to come before the items are inserted.
    m_Albero.SubclassDlgItem(IDC_AGG_ALBERO, this);
    if (CWnd* w = GetDlgItem(IDC_AGG_RIMUOVI)) w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDC_AGG_APRI)) w->EnableWindow(FALSE);
    bool soloSelezionati = false;
    // Looks for a first highlighted block and stops there. The question below is asked only if
    // there is one, and any answer other than Yes lists the blocks without regard to the
    // selection.
    bool haSelezionati = false;
    for (INT_PTR l = 0; l < m_Lavoro.documento.livelli.GetSize() && !haSelezionati; ++l)
        if (CLivello* livello = m_Lavoro.documento.livelli[l])
            for (INT_PTR i = 0; i < livello->enti.GetSize() && !haSelezionati; ++i)
                if (CBlocco* b = BloccoDi(livello->enti[i])) haSelezionati = b->Evidenziato();
    if (haSelezionati)
        soloSelezionati = AfxMessageBox(TestoDaId(62778, "Aggiorno solamente i blocchi selezionati?"),
                                        MB_YESNO | MB_ICONQUESTION) == IDYES;
    m_Lavoro.ElencaBlocchi(soloSelezionati);
    // Groups whose file cannot be read or whose block is missing do not keep the dialog open by
    // themselves. With m_bAvvisa false it closes without a message.
    if (!m_Lavoro.RestaDaAggiornare()) {
        if (m_bAvvisa) AfxMessageBox(TraduciTesto("Non ci sono blocchi da aggiornare..."), MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    for (size_t g = 0; g < m_Lavoro.gruppi.size(); ++g) {
        const GruppoAggiornamento& gruppo = m_Lavoro.gruppi[g];
        // The status doubles as the image index. The tree sorts by name, so an item's place says
        // nothing about its group; the index stored as item data does.
        HTREEITEM voce = m_Albero.InsertItem(gruppo.blocchi.front()->nome, gruppo.stato, gruppo.stato, TVI_ROOT, TVI_SORT);
        m_Albero.SetItemData(voce, static_cast<DWORD_PTR>(g));
        m_Albero.SetCheck(voce, gruppo.spuntato);
        m_Voci.push_back(voce);
    }
    m_Albero.SelectItem(m_Albero.GetRootItem());
    MostraGruppo();
    m_Albero.SetFocus();
    // FALSE tells the dialog manager that the focus was set here; TRUE would let it move the focus
    // to the first control.
    return FALSE;
}

// Reads the group index back from the selected item's data; -1 means no selection or an index
// outside the list.
int CDialogoAggiornaBlocchi::GruppoSelezionato() const
{
    HTREEITEM voce = m_Albero.GetSelectedItem();
    if (!voce) return -1;
    const DWORD_PTR g = m_Albero.GetItemData(voce);
    return g < m_Lavoro.gruppi.size() ? static_cast<int>(g) : -1;
}

// Brings the texts and buttons into line with the selected group, represented by its first block.
// It must run after each change to the groups, since m_pCorrente is a plain pointer and Aggiorna
// may have removed the block it points at.
void CDialogoAggiornaBlocchi::MostraGruppo()
{
    const int g = GruppoSelezionato();
    m_pCorrente = g >= 0 ? m_Lavoro.gruppi[g].blocchi.front() : nullptr;
    const int stato = g >= 0 ? m_Lavoro.gruppi[g].stato : STATO_SENZA_FILE;
    SetDlgItemText(IDC_AGG_STATO, g >= 0 ? m_Lavoro.TestoStato(static_cast<size_t>(g)) : CString());
    SetDlgItemText(IDC_AGG_FILE, m_pCorrente ? m_pCorrente->fileLibreria : CString());
    SetDlgItemText(IDC_AGG_ORA, m_pCorrente && !m_pCorrente->fileLibreria.IsEmpty()
                                    ? m_pCorrente->tempoLibreria.Format("%c")
                                    : CString());
    if (CWnd* w = GetDlgItem(IDC_AGG_RIMUOVI)) w->EnableWindow(m_pCorrente && stato != STATO_SENZA_FILE);
    // Opening needs a file that was readable and held the block, which is the case for statuses 1
    // and 2.
    if (CWnd* w = GetDlgItem(IDC_AGG_APRI))
        w->EnableWindow(m_pCorrente && (stato == STATO_AGGIORNATO || stato == STATO_DA_AGGIORNARE));
    if (CWnd* w = GetDlgItem(IDC_AGG_ATTUALE)) w->Invalidate();
    if (CWnd* w = GetDlgItem(IDC_AGG_NUOVO)) w->Invalidate();
}

// The user's ticks live in the tree alone, so they are copied to the groups before the work
// starts; afterwards the new statuses and cleared checks go back to the tree.
void CDialogoAggiornaBlocchi::EseguiAggiorna()
{
    for (size_t g = 0; g < m_Voci.size() && g < m_Lavoro.gruppi.size(); ++g)
        m_Lavoro.gruppi[m_Albero.GetItemData(m_Voci[g])].spuntato = m_Albero.GetCheck(m_Voci[g]) != FALSE;
    m_Lavoro.Aggiorna();
    for (HTREEITEM voce : m_Voci) {
        const int stato = m_Lavoro.gruppi[m_Albero.GetItemData(voce)].stato;
        m_Albero.SetItemImage(voce, stato, stato);
        m_Albero.SetCheck(voce, FALSE);
    }
    // With nothing left waiting, the update button has no more use in this run.
    if (!m_Lavoro.RestaDaAggiornare())
        if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(FALSE);
    MostraGruppo();
}

void CDialogoAggiornaBlocchi::EseguiRimuoviRiferimento()
{
    const int g = GruppoSelezionato();
    // The confirmation comes after these tests, so the user is not asked about a reference that
    // does not exist.
    if (g < 0 || !m_pCorrente || m_pCorrente->fileLibreria.IsEmpty()) return;
    if (AfxMessageBox(TestoDaId(62777, "Rimuovo il riferimento di questo blocco al file da cui \xE8 stato importato?"),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_Lavoro.RimuoviRiferimento(static_cast<size_t>(g));
    HTREEITEM voce = m_Albero.GetSelectedItem();
    m_Albero.SetItemImage(voce, STATO_SENZA_FILE, STATO_SENZA_FILE);
    m_Albero.SetCheck(voce, FALSE);
    MostraGruppo();
}

// Asks the main window to open the library drawing at the block's place, then closes this dialog.
// File and block are looked up again, because either may have changed since the list was made.
void CDialogoAggiornaBlocchi::EseguiApri()
{
    if (!m_pCorrente || m_pCorrente->fileLibreria.IsEmpty()) return;
    CFileStatus stato;
    if (!CFile::GetStatus(m_pCorrente->fileLibreria, stato)) {
        AfxMessageBox(TestoStatoAggiornamento(STATO_FILE_ILLEGGIBILE), MB_OK | MB_ICONSTOP);
        return;
    }
    // The block read from the library is needed just for its box and is freed on return.
    std::unique_ptr<CBlocco> trovato(m_pCorrente->LeggiDaLibreria(m_pCorrente->nome));
    if (!trovato) {
        AfxMessageBox(TestoStatoAggiornamento(STATO_BLOCCO_MANCANTE), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CQuadrotto& q = trovato->ingombro;
    // Allocated on the heap because a posted message is handled after this function has returned.
    // Its ownership travels with the message; without a main window it is deleted here.
    auto* richiesta = new CString;
    // Gives the path followed by the box, left, bottom, right, top, such as
    // parts.qdx<0.000000,0.000000,50.000000,20.000000>.
    richiesta->Format("%s<%lf,%lf,%lf,%lf>", static_cast<const char*>(m_pCorrente->fileLibreria), q.xmin, q.ymin,
                      q.xmax, q.ymax);
    CWnd* principale = AfxGetMainWnd();
    if (principale && principale->GetSafeHwnd())
        principale->PostMessage(WM_COMMAND, 62776, reinterpret_cast<LPARAM>(richiesta));
    else
        delete richiesta;
    EndDialog(IDCANCEL);
}

BOOL CDialogoAggiornaBlocchi::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    // Not passed to the base class, so the dialog stays open after an update and the user can
    // check further groups.
    case IDOK: EseguiAggiorna(); return TRUE;
    case IDC_AGG_RIMUOVI: EseguiRimuoviRiferimento(); return TRUE;
    case IDC_AGG_APRI: EseguiApri(); return TRUE;
    default: return CDialogoBase::OnCommand(wParam, lParam);
    }
}

// Lets the base class finish its own painting first, then draws the two previews on top; in the
// other order the dialog's painting could cover them.
LRESULT CDialogoAggiornaBlocchi::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT risultato = CDialogoBase::WindowProc(message, wParam, lParam);
    if (message == WM_PAINT) {
        const int g = GruppoSelezionato();
        // Null once Aggiorna has handed the copy over, or when the group never had one; the second
        // frame is then disabled and left empty.
        CBlocco* nuovo = g >= 0 && m_Lavoro.gruppi[g].aggiornati.front() ? m_Lavoro.gruppi[g].aggiornati.front().get()
                                                                         : nullptr;
        const struct
        {
            int id;
            CBlocco* blocco;
        } anteprime[] = {{IDC_AGG_ATTUALE, m_pCorrente}, {IDC_AGG_NUOVO, nuovo}};
        for (const auto& a : anteprime) {
            CWnd* area = GetDlgItem(a.id);
            if (!area) continue;
            area->EnableWindow(a.blocco != nullptr);
            if (!a.blocco) continue;
            CRect client;
            area->GetClientRect(&client);
            // The frames are child windows, so each needs its own device context to be drawn on
            // from the dialog's message.
            CClientDC dc(area);
            a.blocco->DisegnaAnteprima(&dc, client, MARCHE_ANTEPRIMA_NESSUNA, nullptr);
        }
    }
    return risultato;
}

BOOL CDialogoAggiornaBlocchi::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    // A change of selection, by mouse or keyboard, refreshes the details; other notifications go
    // to the base class.
    if (nm && nm->idFrom == IDC_AGG_ALBERO && nm->code == TVN_SELCHANGED) {
        MostraGruppo();
        return TRUE;
    }
    return CDialogoBase::OnNotify(wParam, lParam, pResult);
}

bool EseguiAggiornaBlocchi(CVantrelDoc& documento, bool avvisa, CQuadrotto& areaCambiata)
{
    // If the caller already has an undo step open, the changes join it and it stays open.
    // Otherwise a step is opened here and closed after the dialog, so one undo covers the whole
    // session.
    const bool aperto = documento.annulla.IsOpen();
    if (!aperto) documento.annulla.New(&documento, &documento);
    CDialogoAggiornaBlocchi dialogo(documento, AfxGetMainWnd());
    dialogo.m_bAvvisa = avvisa;
    dialogo.DoModal();
    if (!aperto) documento.annulla.Close();
    // Overwrites the caller's area; it does not add to it.
    areaCambiata = dialogo.m_Lavoro.areaCambiata;
    return !areaCambiata.Vuoto();
}

// ---------------------------------------------------------------------------------------------
// The name chooser.

void CElencoNomiBlocco::AggiungiNome(const char* nome, bool noto)
{
    const CString testo(nome ? nome : "");
    // Searches without regard to case. Adding "Flangia" and then "FLANGIA" leaves one entry,
    // spelled FLANGIA, with the flag of the second call.
    INT_PTR i = 0;
    for (; i < nomi.GetSize(); ++i)
        if (nomi[i].CompareNoCase(testo) == 0) break;
    if (i < nomi.GetSize()) {
        nomi[i] = testo;
        noti[static_cast<size_t>(i)] = noto;
    } else {
        // nomi and noti run in parallel and must grow together, since an index found in one is
        // used in the other.
        nomi.Add(testo);
        noti.push_back(noto);
    }
    // The latest name added becomes the choice, so a caller wanting a certain name preselected
    // adds it last.
    nomeScelto = testo;
    notoScelto = noto;
}

CDialogoNomeBlocco::CDialogoNomeBlocco(CWnd* pParent) : CDialogoBase(IDD_NOME_BLOCCO, pParent) {}

INT_PTR CDialogoNomeBlocco::DoModal()
{
    // Prepared at each call, with the parent window given to the constructor.
    InitModalIndirect(ModelloNome(), m_pParentWnd);
    return CDialogoBase::DoModal();
}

BOOL CDialogoNomeBlocco::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    RipristinaPosizioneFinestra(this, "NomeBloccoWindow", TRUE);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_NOME_COMBO))) {
        combo->ResetContent();
        for (INT_PTR i = 0; i < m_Elenco.nomi.GetSize(); ++i) {
            const int voce = combo->AddString(m_Elenco.nomi[i]);
            // The flag travels with the entry as item data, because sorting breaks the link with
            // the index in noti.
            if (voce >= 0) combo->SetItemData(voce, m_Elenco.noti[static_cast<size_t>(i)] ? 1 : 0);
        }
        // SelectString accepts a prefix, but in a sorted list the exact name comes before longer
        // ones that begin with it.
        if (!m_Elenco.nomeScelto.IsEmpty()) combo->SelectString(-1, m_Elenco.nomeScelto);
    }
    return TRUE;
}

void CDialogoNomeBlocco::OnOK()
{
    // The same fields carry the preselection in and the answer out, so the old values are cleared
    // before the box is read.
    m_Elenco.nomeScelto.Empty();
    m_Elenco.notoScelto = false;
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_NOME_COMBO))) {
        // The text of the field decides: an entry it names gives its spelling and flag, and a
        // name typed that is not listed is still the user's choice.
        CString digitato;
        combo->GetWindowText(digitato);
        digitato.Trim();
        // An empty field falls back on the selected entry. The exact search ignores case, so
        // typing "flangia" finds "Flangia" and the listed spelling is the one returned.
        int voce = digitato.IsEmpty() ? combo->GetCurSel() : combo->FindStringExact(-1, digitato);
        if (voce >= 0) {
            combo->GetLBText(voce, m_Elenco.nomeScelto);
            m_Elenco.notoScelto = combo->GetItemData(voce) != 0;
        } else
            m_Elenco.nomeScelto = digitato;
    }
    // The position is saved while the window still exists; the base class closes it next.
    SalvaPosizioneFinestra(this, "NomeBloccoWindow");
    CDialogoBase::OnOK();
}

BOOL CDialogoNomeBlocco::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NOME_COMBO && HIWORD(wParam) == CBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    // Cancelling does not pass through OnOK, so the position is saved here before the base class
    // closes the window.
    if (LOWORD(wParam) == IDCANCEL) SalvaPosizioneFinestra(this, "NomeBloccoWindow");
    return CDialogoBase::OnCommand(wParam, lParam);
}

// Lets the user drag the dialog by its client area. Clicks on the controls carry their own window
// handle and so are not taken as a drag.
BOOL CDialogoNomeBlocco::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->hwnd == GetSafeHwnd()) {
        CRect finestra;
        switch (pMsg->message) {
        case WM_LBUTTONDOWN:
            GetWindowRect(&finestra);
            m_OrigineFinestra = CPoint(finestra.left, finestra.top);
            m_InizioCursore = pMsg->pt;
            m_bTrascina = true;
            // With the mouse captured, moves and the release still reach this window when the
            // cursor runs ahead of it.
            SetCapture();
            return TRUE;
        case WM_MOUSEMOVE:
            if (m_bTrascina && (pMsg->wParam & MK_LBUTTON)) {
                GetWindowRect(&finestra);
                // The place is worked out from the start of the drag, in screen coordinates, so
                // errors do not add up. A window at (200, 100) grabbed at (250, 130) moves to
                // (220, 95) when the cursor is at (270, 125).
                MoveWindow(m_OrigineFinestra.x + pMsg->pt.x - m_InizioCursore.x,
                           m_OrigineFinestra.y + pMsg->pt.y - m_InizioCursore.y, finestra.Width(), finestra.Height());
                return TRUE;
            }
            break;
        case WM_LBUTTONUP:
            // The capture is released only if a drag began here; any other release of the button
            // takes the normal path.
            if (m_bTrascina) {
                m_bTrascina = false;
                ReleaseCapture();
                return TRUE;
            }
            break;
        default: break;
        }
    }
    return CDialogoBase::PreTranslateMessage(pMsg);
}
