/*
 * Runs the window that browses the library folders as a tree of libraries, drawings and blocks,
 * and hands chosen blocks to the main window. A drawing is read only when its item is first
 * expanded; its blocks are cloned, kept by the dialog and pointed to by the tree items. The
 * selection sets the current block, on which importing, defining and adding to the global list
 * work. What is sent out is a heap copy that the receiver takes over, or that is deleted here when
 * sending fails. Clones are freed only when the tree is rebuilt or the dialog ends.
 */
#include "blocks/LibrerieDialogo.h"

#include <string>
#include <unordered_set>

#include "blocks/CBlocco.h"
#include "blocks/Librerie.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/CFile.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Messaggi.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

constexpr UINT IDD_IMPORTA_BLOCCHI = 450;
constexpr int IDC_IMP_IMPORTA = 1212;
constexpr int IDC_IMP_MANTIENI = 1101;
constexpr int IDC_IMP_APRI = 1208;
constexpr int IDC_IMP_CHIUDI = 4;
constexpr int IDC_IMP_MODIFICA = 1210;
constexpr int IDC_IMP_ALBERO = 1209;
constexpr int IDC_IMP_ANTEPRIMA = 1205;
constexpr int IDC_IMP_DIMENSIONI = 1188;
constexpr int IDC_IMP_PERCORSO = 1189;
constexpr int IDC_IMP_NOME = 1190;
constexpr int IDC_IMP_LOCALE = 5;
constexpr int IDC_IMP_GLOBALE = 1165;
constexpr UINT ID_RICOSTRUISCI = 62725;

// Item data of the tree: libraries -10 - index, drawings -1 before loading and -2 after.
constexpr INT_PTR DATO_DISEGNO = -1;
// This value marks a drawing already read, or tried, so that expanding it again does nothing.
constexpr INT_PTR DATO_DISEGNO_CARICATO = -2;
// Counting down from -10 keeps clear of the two drawing marks: library 0 is -10, library 2 is -12.
constexpr INT_PTR DATO_LIBRERIA = -10;

constexpr int IMMAGINE_LIBRERIA_VUOTA = 2;
constexpr int IMMAGINE_DISEGNO = 3;
constexpr int IMMAGINE_DISEGNO_CON_BLOCCHI = 4;
// Base of eight pictures: nested blocks add 1, a definition in the drawing 2, an entry in the
// global list 4, so a block with all three shows 13.
constexpr int IMMAGINE_BLOCCO = 6;

CBlocco* BloccoDiDialogo(CEnte* e) { return dynamic_cast<CBlocco*>(e); }

CString Minuscolo(CString s)
{
    s.MakeLower();
    return s;
}

ModelloDialogo ModelloImporta()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_IMPORTA_BLOCCHI, "Import da libreria di blocchi", 330, 250,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    constexpr DWORD kPulsante = WS_TABSTOP | BS_PUSHBUTTON;
    AggiungiVisibile(m, "Button", "Blocchi", IDC_STATIC, 4, 2, 170, 244, BS_GROUPBOX);
    AggiungiVisibile(m, "SysTreeView32", "", IDC_IMP_ALBERO, 9, 12, 160, 190,
                     WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                         TVS_SHOWSELALWAYS);
    AggiungiVisibile(m, "Button", "Apri Libreria", IDC_IMP_APRI, 9, 208, 78, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Chiudi Libreria", IDC_IMP_CHIUDI, 91, 208, 78, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Mantieni riferimento", IDC_IMP_MANTIENI, 9, 228, 100, 10,
                     WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Static", "", IDC_IMP_ANTEPRIMA, 180, 8, 144, 110, SS_BLACKFRAME);
    AggiungiVisibile(m, "Static", "", IDC_IMP_NOME, 180, 122, 144, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_IMP_DIMENSIONI, 180, 132, 144, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_IMP_PERCORSO, 180, 142, 144, 16, 0);
    AggiungiVisibile(m, "Button", "Importa", IDC_IMP_IMPORTA, 180, 164, 70, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Modifica", IDC_IMP_MODIFICA, 254, 164, 70, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Locale", IDC_IMP_LOCALE, 180, 182, 70, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Globale", IDC_IMP_GLOBALE, 254, 182, 70, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Legenda", IDC_STATIC, 180, 200, 144, 26, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Locale", IDC_STATIC, 186, 212, 60, 8, 0);
    AggiungiVisibile(m, "Static", "Globale", IDC_STATIC, 256, 212, 60, 8, 0);
    m.AggiungiControllo("Button", "OK", IDOK, 180, 232, 10, 10, 0);
    AggiungiVisibile(m, "Button", "Esci", IDCANCEL, 254, 232, 70, 14, kPulsante);
    return m;
}

void AzzeraMarcheMembri(CBlocco* b)
{
    for (INT_PTR i = 0; i < b->enti.GetSize(); ++i)
        if (CEnte* e = b->enti[i]) e->marca = 0;
}

} // namespace

// Holds the replaceable receiver of the block commands. While it is empty, commands go to the main
// window.
InvioComandoBlocchi& GestoreComandiBlocchi()
{
    static InvioComandoBlocchi gestore;
    return gestore;
}

// Sends a command with an object in lParam. The return value settles ownership: callers delete the
// object on false and must not touch it after true. False comes from a missing main window, a
// failed post or the installed receiver; a message sent to the window counts as delivered whatever
// it answers.
bool InviaComandoBlocchi(UINT comando, void* oggetto, bool posta)
{
    if (GestoreComandiBlocchi()) return GestoreComandiBlocchi()(comando, oggetto, posta);
    CWnd* principale = AfxGetMainWnd();
    if (!principale || !principale->GetSafeHwnd()) return false;
    const LPARAM dato = reinterpret_cast<LPARAM>(oggetto);
    if (posta) return principale->PostMessage(WM_COMMAND, comando, dato) != FALSE;
    principale->SendMessage(WM_COMMAND, comando, dato);
    return true;
}

CDialogoImportaBlocchi*& DialogoImportaBlocchiCorrente()
{
    static CDialogoImportaBlocchi* corrente = nullptr;
    return corrente;
}

CDialogoImportaBlocchi::CDialogoImportaBlocchi() : CDialogoBase(IDD_IMPORTA_BLOCCHI, nullptr)
{
    DialogoImportaBlocchiCorrente() = this;
}

CDialogoImportaBlocchi::~CDialogoImportaBlocchi()
{
    if (DialogoImportaBlocchiCorrente() == this) DialogoImportaBlocchiCorrente() = nullptr;
    if (GetSafeHwnd()) DestroyWindow();
    SalvaLibrerie();
    // Written only if the list was read: otherwise the empty m_Globali would replace the entries
    // on disk.
    if (m_bGlobaliLetti) ScriviLibrerieGlobali(m_Globali);
    SvuotaCaricati();
}

// Drops the current block and the set of known pointers before the blocks they refer to are
// deleted. Tree items may still hold the old addresses, but BloccoDiVoce no longer accepts them.
void CDialogoImportaBlocchi::SvuotaCaricati()
{
    m_pCorrente = nullptr;
    m_Validi.clear();
    m_Caricati.clear();
}

// Creates the window on the first call and only shows it on later ones. The document is stored
// before CreateIndirect because OnInitDialog fills the tree during that call; a different document
// forces a rebuild, since the block pictures depend on its definitions.
void CDialogoImportaBlocchi::Mostra(CVantrelDoc* documento)
{
    if (!GetSafeHwnd()) {
        m_pDocumento = documento;
        CreateIndirect(ModelloImporta(), AfxGetMainWnd());
    } else if (documento != m_pDocumento) {
        m_pDocumento = documento;
        Ricostruisci();
    }
    if (!GetSafeHwnd()) return;
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    // The current block is taken again from the selection, so with a library or a drawing selected
    // there is none.
    m_pCorrente = BloccoDiVoce(m_Albero.GetSelectedItem());
}

BOOL CDialogoImportaBlocchi::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The tree must be attached before the libraries are read: AggiungiLibreria adds no items
    // while m_Albero has no window.
    m_Albero.SubclassDlgItem(IDC_IMP_ALBERO, this);
    LeggiLibrerie(true);
    for (int id : {IDC_IMP_IMPORTA, IDC_IMP_LOCALE, IDC_IMP_GLOBALE, IDC_IMP_CHIUDI, IDC_IMP_MODIFICA, IDC_IMP_MANTIENI})
        Abilita(id, false);
    SetDlgItemText(IDC_IMP_NOME, "");
    SetDlgItemText(IDC_IMP_DIMENSIONI, "");
    SetDlgItemText(IDC_IMP_PERCORSO, "");
    return TRUE;
}

void CDialogoImportaBlocchi::Abilita(int id, bool abilita)
{
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(abilita);
}

// Rebuilds list and tree from the profile; unless forced, it does nothing once they have been
// read. The profile goes into a temporary list and each library is then added through the dialog's
// own AggiungiLibreria, so that list slot and root item are made together and carry the same
// index.
void CDialogoImportaBlocchi::LeggiLibrerie(bool forzato)
{
    if (m_bLibrerieLette && !forzato) return;
    // Emptied before the items go: selection notices sent during the deletion then find no valid
    // block instead of a freed one.
    SvuotaCaricati();
    if (m_Albero.GetSafeHwnd()) m_Albero.DeleteAllItems();
    m_FileDisegni.clear();
    CElencoLibrerie letto;
    letto.LeggiProfilo();
    m_Librerie = CElencoLibrerie();
    m_Librerie.mantieniRiferimento = letto.mantieniRiferimento;
    for (INT_PTR i = 0; i < letto.GetSize(); ++i) AggiungiLibreria(letto.percorsi[i], letto.nomi[i]);
    m_bLibrerieLette = true;
    if (GetSafeHwnd()) CheckDlgButton(IDC_IMP_MANTIENI, m_Librerie.mantieniRiferimento ? BST_CHECKED : BST_UNCHECKED);
}

void CDialogoImportaBlocchi::SalvaLibrerie()
{
    if (m_bLibrerieLette) m_Librerie.SalvaProfilo();
}

// Adds a library to the list and, if the tree exists, its root with the drawings of the folder
// below it. Drawings are not opened here. Returns false when the list refuses an empty path or a
// name in use.
bool CDialogoImportaBlocchi::AggiungiLibreria(const char* percorso, const char* nome)
{
    if (!m_Librerie.AggiungiLibreria(percorso, nome)) return false;
    const INT_PTR indice = m_Librerie.GetSize() - 1;
    if (!m_Albero.GetSafeHwnd()) return true;
    HTREEITEM radice = m_Albero.InsertItem(m_Librerie.nomi[indice], 0, 0, TVI_ROOT, TVI_SORT);
    m_Albero.SetItemData(radice, static_cast<DWORD_PTR>(DATO_LIBRERIA - indice));
    CStringArray file;
    ElencaDisegniLibreria(m_Librerie.percorsi[indice], file);
    for (INT_PTR i = 0; i < file.GetSize(); ++i) {
        // Names that would leave the folder are not offered.
        if (PercorsoInLibreria(m_Librerie.percorsi[indice], file[i]).IsEmpty()) continue;
        HTREEITEM disegno =
            m_Albero.InsertItem(TitoloDisegnoLibreria(file[i]), IMMAGINE_DISEGNO, IMMAGINE_DISEGNO, radice, TVI_SORT);
        m_Albero.SetItemData(disegno, static_cast<DWORD_PTR>(DATO_DISEGNO));
        // The title is cut at the first ".", so the full file name is kept apart, by item.
        m_FileDisegni[disegno] = file[i];
        // The blank child makes the tree show an expand button; CaricaDisegno removes it when the
        // drawing is opened.
        m_Albero.InsertItem("", disegno);
    }
    if (!m_Albero.GetChildItem(radice))
        m_Albero.SetItemImage(radice, IMMAGINE_LIBRERIA_VUOTA, IMMAGINE_LIBRERIA_VUOTA);
    return true;
}

CBlocco* CDialogoImportaBlocchi::BloccoDiVoce(HTREEITEM voce) const
{
    if (!voce || !m_Albero.GetSafeHwnd()) return nullptr;
    // The data may be a negative mark rather than an address, so the pointer is only looked up in
    // m_Validi and not followed here.
    const auto* b = reinterpret_cast<const CBlocco*>(m_Albero.GetItemData(voce));
    // Only pointers this dialog handed out are taken as blocks.
    return m_Validi.count(b) ? const_cast<CBlocco*>(b) : nullptr;
}

// Turns the item data back into a list index: -12 gives 2. A drawing's -1 fails the first test,
// and the upper bound refuses data below the last library's, such as an address that reads as
// negative.
INT_PTR CDialogoImportaBlocchi::LibreriaDiVoce(HTREEITEM voce) const
{
    if (!voce) return -1;
    const auto dato = static_cast<INT_PTR>(m_Albero.GetItemData(voce));
    const INT_PTR indice = DATO_LIBRERIA - dato;
    return dato <= DATO_LIBRERIA && indice < m_Librerie.GetSize() ? indice : -1;
}

HTREEITEM CDialogoImportaBlocchi::DisegnoDiVoce(HTREEITEM voce) const
{
    for (; voce; voce = m_Albero.GetParentItem(voce)) {
        const auto dato = static_cast<INT_PTR>(m_Albero.GetItemData(voce));
        if (dato == DATO_DISEGNO || dato == DATO_DISEGNO_CARICATO) return voce;
    }
    return nullptr;
}

CString CDialogoImportaBlocchi::FileDiDisegno(HTREEITEM disegno) const
{
    const auto i = m_FileDisegni.find(disegno);
    return i != m_FileDisegni.end() ? i->second : m_Albero.GetItemText(disegno) + ".qdx";
}

// Reads a drawing into the tree the first time its item is expanded. Other items, and drawings
// already marked, return at once, so it can be called for any item.
void CDialogoImportaBlocchi::CaricaDisegno(HTREEITEM voce)
{
    if (!voce || static_cast<INT_PTR>(m_Albero.GetItemData(voce)) != DATO_DISEGNO) return;
    const INT_PTR libreria = LibreriaDiVoce(m_Albero.GetParentItem(voce));
    while (HTREEITEM figlio = m_Albero.GetChildItem(voce)) m_Albero.DeleteItem(figlio);
    // Marked before the file is read: a drawing that cannot be read stays empty and is not tried
    // again until the tree is rebuilt.
    m_Albero.SetItemData(voce, static_cast<DWORD_PTR>(DATO_DISEGNO_CARICATO));
    m_Albero.SetItemImage(voce, IMMAGINE_DISEGNO, IMMAGINE_DISEGNO);
    if (libreria < 0) return;
    const CString percorso = PercorsoInLibreria(m_Librerie.percorsi[libreria], FileDiDisegno(voce));
    CFileStatus stato;
    if (percorso.IsEmpty() || !CFile::GetStatus(percorso, stato)) return;
    CVantrelDoc documento(false, false, false, false, false, false);
    if (!documento.LeggiDisegno(percorso)) return;
    bool trovati = false;
    for (INT_PTR l = 0; l < documento.livelli.GetSize(); ++l) {
        CLivello* livello = documento.livelli[l];
        if (!livello || !livello->Modificabile(documento.livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CBlocco* b = BloccoDiDialogo(livello->enti[i]);
            if (!b || b->Cancellato()) continue;
            // The document is local and takes its blocks with it on return, so the tree works on
            // clones.
            std::unique_ptr<CBlocco> copia(static_cast<CBlocco*>(b->Clona()));
            if (!copia) continue;
            ImpostaRiferimentoLibreria(copia.get(), percorso, stato.m_mtime, 0);
            AggiungiBloccoAlAlbero(copia.get(), voce, CString());
            // Moving the owner into the vector does not move the block, so the address already
            // stored in the tree stays good.
            m_Caricati.push_back(std::move(copia));
            trovati = true;
        }
    }
    if (trovati) m_Albero.SetItemImage(voce, IMMAGINE_DISEGNO_CON_BLOCCHI, IMMAGINE_DISEGNO_CON_BLOCCHI);
}

// Adds a block and, by recursion, the blocks nested in it. Items show the short name while the
// block itself gets its path: B inside A becomes "A\B", and C inside B "A\B\C", the form
// CercaBloccoInFile takes for nested blocks. It must run once per clone, as a second pass would
// prefix the nested names again.
HTREEITEM CDialogoImportaBlocchi::AggiungiBloccoAlAlbero(CBlocco* blocco, HTREEITEM genitore, const CString& prefisso)
{
    const CString testo = blocco->nome;
    blocco->nome = prefisso + testo;
    m_Validi.insert(blocco);
    const int immagine = ImmagineBlocco(blocco);
    HTREEITEM voce = m_Albero.InsertItem(testo, immagine, immagine, genitore, TVI_SORT);
    m_Albero.SetItemData(voce, reinterpret_cast<DWORD_PTR>(blocco));
    for (INT_PTR i = 0; i < blocco->enti.GetSize(); ++i)
        if (CBlocco* annidato = BloccoDiDialogo(blocco->enti[i])) AggiungiBloccoAlAlbero(annidato, voce, blocco->nome + "\\");
    return voce;
}

// Searches the definitions and the global list on each call. AggiornaImmaginiBlocchi works out the
// same sums for the whole tree, so a change to one must be made in both. A defined block with
// nested ones gives 6 + 2 + 1 = 9.
int CDialogoImportaBlocchi::ImmagineBlocco(const CBlocco* blocco) const
{
    int immagine = IMMAGINE_BLOCCO;
    if (m_pDocumento)
        if (CLivello* definizioni = m_pDocumento->TrovaLivello(-3))
            for (INT_PTR i = 0; i < definizioni->enti.GetSize(); ++i) {
                CBlocco* b = BloccoDiDialogo(definizioni->enti[i]);
                if (b && !b->Cancellato() && b->nome.CompareNoCase(blocco->nome) == 0) {
                    immagine += 2;
                    break;
                }
            }
    if (TrovaVoceGlobale(m_Globali, blocco->nome) >= 0) immagine += 4;
    for (INT_PTR i = 0; i < blocco->enti.GetSize(); ++i)
        if (BloccoDiDialogo(blocco->enti[i])) return immagine + 1;
    return immagine;
}

void CDialogoImportaBlocchi::AggiornaImmaginiBlocchi()
{
    // One pass over the tree; the names of the definitions and of the global list are looked up
    // in sets so that large libraries stay linear.
    std::unordered_set<std::string> definiti;
    std::unordered_set<std::string> globali;
    if (m_pDocumento)
        if (CLivello* definizioni = m_pDocumento->TrovaLivello(-3))
            for (INT_PTR i = 0; i < definizioni->enti.GetSize(); ++i)
                if (CBlocco* b = BloccoDiDialogo(definizioni->enti[i]))
                    if (!b->Cancellato()) definiti.insert(static_cast<const char*>(Minuscolo(b->nome)));
    for (INT_PTR i = 0; i < m_Globali.GetSize(); ++i)
        globali.insert(static_cast<const char*>(Minuscolo(NomeVoceGlobale(m_Globali[i]))));
    // An explicit stack replaces recursion, and children are pushed before the block test so that
    // blocks below libraries and drawings are reached.
    std::vector<HTREEITEM> pila;
    for (HTREEITEM v = m_Albero.GetRootItem(); v; v = m_Albero.GetNextSiblingItem(v)) pila.push_back(v);
    while (!pila.empty()) {
        HTREEITEM v = pila.back();
        pila.pop_back();
        for (HTREEITEM f = m_Albero.GetChildItem(v); f; f = m_Albero.GetNextSiblingItem(f)) pila.push_back(f);
        CBlocco* b = BloccoDiVoce(v);
        if (!b) continue;
        const std::string nome = static_cast<const char*>(Minuscolo(b->nome));
        int immagine = IMMAGINE_BLOCCO + (definiti.count(nome) ? 2 : 0) + (globali.count(nome) ? 4 : 0);
        for (INT_PTR i = 0; i < b->enti.GetSize(); ++i)
            if (BloccoDiDialogo(b->enti[i])) {
                ++immagine;
                break;
            }
        m_Albero.SetItemImage(v, immagine, immagine);
    }
}

// Brings buttons, texts and the request for Modifica in line with the selected item. A block
// becomes current; a library or a drawing leaves the previous block current, and a null item
// clears it.
void CDialogoImportaBlocchi::Seleziona(HTREEITEM voce)
{
    m_Richiesta.Empty();
    if (!voce) m_pCorrente = nullptr;
    else if (CBlocco* b = BloccoDiVoce(voce)) {
        m_pCorrente = b;
        Abilita(IDC_IMP_CHIUDI, false);
        Abilita(IDC_IMP_MODIFICA, true);
        HTREEITEM disegno = DisegnoDiVoce(voce);
        const INT_PTR libreria = disegno ? LibreriaDiVoce(m_Albero.GetParentItem(disegno)) : -1;
        if (libreria >= 0) {
            const CString titolo = m_Albero.GetItemText(disegno);
            CString testo;
            testo.Format("%s\\%s", static_cast<const char*>(m_Librerie.percorsi[libreria]), static_cast<const char*>(titolo));
            SetDlgItemText(IDC_IMP_PERCORSO, testo);
            const CQuadrotto q = b->ingombro;
            // The request is the path followed by the block's extents: limits 0,0 and 100,50 give
            // "C:\Lib\a.qdx<0.000000,0.000000,100.000000,50.000000>". The path comes from the
            // stored file name, not from the title shown.
            m_Richiesta.Format("%s<%lf,%lf,%lf,%lf>",
                               static_cast<const char*>(PercorsoInLibreria(m_Librerie.percorsi[libreria], FileDiDisegno(disegno))),
                               q.xmin, q.ymin, q.xmax, q.ymax);
        }
    } else if (const INT_PTR libreria = LibreriaDiVoce(voce); libreria >= 0) {
        SetDlgItemText(IDC_IMP_PERCORSO, m_Librerie.percorsi[libreria]);
        Abilita(IDC_IMP_CHIUDI, true);
        Abilita(IDC_IMP_MODIFICA, false);
    } else if (const INT_PTR lib = LibreriaDiVoce(m_Albero.GetParentItem(voce)); lib >= 0) {
        const CString titolo = m_Albero.GetItemText(voce);
        CString testo;
        testo.Format("%s\\%s", static_cast<const char*>(m_Librerie.percorsi[lib]), static_cast<const char*>(titolo));
        SetDlgItemText(IDC_IMP_PERCORSO, testo);
        m_Richiesta = PercorsoInLibreria(m_Librerie.percorsi[lib], FileDiDisegno(voce));
        Abilita(IDC_IMP_CHIUDI, false);
        Abilita(IDC_IMP_MODIFICA, false);
    }
    const bool corrente = m_pCorrente != nullptr;
    SetDlgItemText(IDC_IMP_DIMENSIONI, corrente ? m_pCorrente->TestoDimensioni() : CString());
    SetDlgItemText(IDC_IMP_NOME, corrente ? m_pCorrente->nome : CString());
    for (int id : {IDC_IMP_IMPORTA, IDC_IMP_LOCALE, IDC_IMP_GLOBALE, IDC_IMP_MANTIENI}) Abilita(id, corrente);
    if (CWnd* w = GetDlgItem(IDC_IMP_ANTEPRIMA)) w->Invalidate();
}

void CDialogoImportaBlocchi::DisegnaAnteprima()
{
    CWnd* area = GetDlgItem(IDC_IMP_ANTEPRIMA);
    if (!area || !m_pCorrente) return;
    CRect client;
    area->GetClientRect(&client);
    CClientDC dc(area);
    m_pCorrente->DisegnaAnteprima(&dc, client, MARCHE_ANTEPRIMA_NESSUNA, nullptr);
}

void CDialogoImportaBlocchi::ChiudiLibreria()
{
    HTREEITEM voce = m_Albero.GetSelectedItem();
    const INT_PTR libreria = LibreriaDiVoce(voce);
    if (libreria < 0) return;
    // The slot stays with an empty path, so the indices in the other roots hold. Blocks already
    // loaded stay in m_Caricati until the next rebuild.
    m_Librerie.ChiudiLibreria(libreria);
    // The stored names are dropped while the items still exist, since the handles mean nothing
    // after DeleteItem and could be given to new items.
    for (HTREEITEM d = m_Albero.GetChildItem(voce); d; d = m_Albero.GetNextSiblingItem(d)) m_FileDisegni.erase(d);
    // The blocks under it go with the item; the current one may be among them.
    m_pCorrente = nullptr;
    m_Albero.DeleteItem(voce);
    if (!m_Albero.GetSelectedItem()) {
        Abilita(IDC_IMP_CHIUDI, false);
        SetDlgItemText(IDC_IMP_PERCORSO, "");
    }
    Seleziona(m_Albero.GetSelectedItem());
}

// Clones the current block and sends it; callers must have checked that there is one. To the main
// window, a posted command is handled after this returns, a sent one before. The members' marks
// are cleared ahead of the cloning so that the copy does not start with old ones.
void CDialogoImportaBlocchi::ConsegnaCopia(UINT comando, bool posta)
{
    m_NomeBlocco.AggiungiNome(m_pCorrente->nome, true);
    AzzeraMarcheMembri(m_pCorrente);
    auto* copia = static_cast<CBlocco*>(m_pCorrente->Clona());
    // A copy nobody took is not left behind.
    if (copia && !InviaComandoBlocchi(comando, copia, posta)) delete copia;
}

void CDialogoImportaBlocchi::Importa()
{
    if (!m_pCorrente) return;
    if (GetSafeHwnd()) ShowWindow(SW_MINIMIZE);
    ConsegnaCopia(ID_PIAZZA_BLOCCO, true);
}

void CDialogoImportaBlocchi::Locale()
{
    if (!m_pCorrente) return;
    // Sent, not posted: the main window has handled the command by the time the pictures are
    // worked out again from the drawing's definitions.
    ConsegnaCopia(ID_DEFINISCI_BLOCCO, false);
    AggiornaImmaginiBlocchi();
}

void CDialogoImportaBlocchi::CaricaGlobali()
{
    if (m_bGlobaliLetti) return;
    LeggiLibrerieGlobali(m_Globali);
    m_bGlobaliLetti = true;
}

// Puts the current block in the global list as "file#block", replacing an entry of the same name
// after asking. The list is loaded first, since writing it unread would leave only the new entry
// on disk. A refused replacement leaves the list as it was.
void CDialogoImportaBlocchi::Globale()
{
    if (!m_pCorrente) return;
    CaricaGlobali();
    m_NomeBlocco.AggiungiNome(m_pCorrente->nome, true);
    const INT_PTR esistente = TrovaVoceGlobale(m_Globali, m_pCorrente->nome);
    if (esistente >= 0) {
        CString domanda = TestoDaId(62909, "Esiste gi\xE0 un blocco con il nome '%1'");
        domanda.Replace("%1", m_pCorrente->nome);
        domanda += "?" + TestoDaId(62911, "Lo sostituisco con questo?") + "\n\n" +
                   TestoDaId(62912, "Nel dubbio consultate l'elenco dei blocchi.");
        if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        m_Globali.RemoveAt(esistente);
    }
    CString voce;
    voce.Format("%s#%s", static_cast<const char*>(m_pCorrente->fileLibreria), static_cast<const char*>(m_pCorrente->nome));
    m_Globali.Add(voce);
    AggiornaImmaginiBlocchi();
    ScriviLibrerieGlobali(m_Globali);
}

void CDialogoImportaBlocchi::Modifica()
{
    if (m_Richiesta.IsEmpty()) return;
    if (GetSafeHwnd()) ShowWindow(SW_MINIMIZE);
    // The command is posted, so the text must outlive this call: it goes on the heap and belongs
    // to the receiver once posted.
    auto* richiesta = new CString(m_Richiesta);
    if (!InviaComandoBlocchi(ID_APRI_DISEGNO_RICHIESTA, richiesta, true)) delete richiesta;
}

// Reloads the libraries and returns to the item that was selected. Handles and block pointers die
// with the tree, so the position is kept as library path, drawing title and block path, and walked
// again as far as it can be found.
void CDialogoImportaBlocchi::Ricostruisci()
{
    CString cartella, disegno, blocco;
    HTREEITEM voce = m_Albero.GetSafeHwnd() ? m_Albero.GetSelectedItem() : nullptr;
    if (CBlocco* b = BloccoDiVoce(voce)) blocco = b->nome;
    if (HTREEITEM d = DisegnoDiVoce(voce)) {
        disegno = m_Albero.GetItemText(d);
        voce = m_Albero.GetParentItem(d);
    }
    if (const INT_PTR l = LibreriaDiVoce(voce); l >= 0) cartella = m_Librerie.percorsi[l];
    // Saved before reading, or libraries added and names changed since the last save would be
    // lost.
    SalvaLibrerie();
    LeggiLibrerie(true);
    if (cartella.IsEmpty() || !m_Albero.GetSafeHwnd()) return;
    HTREEITEM trovata = nullptr;
    for (HTREEITEM r = m_Albero.GetRootItem(); r && !trovata; r = m_Albero.GetNextSiblingItem(r)) {
        const INT_PTR l = LibreriaDiVoce(r);
        if (l >= 0 && (m_Librerie.percorsi[l] + "\\").CompareNoCase(cartella + "\\") == 0) trovata = r;
    }
    if (!trovata) return;
    m_Albero.Expand(trovata, TVE_EXPAND);
    HTREEITEM piu = trovata;
    if (!disegno.IsEmpty()) {
        for (HTREEITEM d = m_Albero.GetChildItem(trovata); d; d = m_Albero.GetNextSiblingItem(d))
            if (m_Albero.GetItemText(d) == disegno) {
                CaricaDisegno(d);
                m_Albero.Expand(d, TVE_EXPAND);
                piu = d;
                break;
            }
        // The block path, one name at a time.
        CString resto = blocco;
        // Takes "A\B" as "A", then "B". The first test is false when the drawing was not found,
        // and a missing name ends the walk at the deepest item reached.
        while (piu != trovata && !resto.IsEmpty()) {
            const int sep = resto.Find('\\');
            const CString parte = sep < 0 ? resto : resto.Left(sep);
            resto = sep < 0 ? CString() : resto.Mid(sep + 1);
            HTREEITEM prossimo = nullptr;
            for (HTREEITEM f = m_Albero.GetChildItem(piu); f; f = m_Albero.GetNextSiblingItem(f))
                if (m_Albero.GetItemText(f).CompareNoCase(parte) == 0) prossimo = f;
            if (!prossimo) break;
            piu = prossimo;
            m_Albero.Expand(piu, TVE_EXPAND);
        }
    }
    m_Albero.SelectItem(piu);
    // Called directly because selecting an item that is already selected sends no notice.
    Seleziona(piu);
}

// Returns a clone the caller owns, or null without a current block. When the reference is not to
// be kept, library file and time are cleared on the clone alone, so the block in the tree keeps
// them.
CBlocco* CDialogoImportaBlocchi::BloccoScelto()
{
    if (!m_pCorrente) return nullptr;
    auto* copia = static_cast<CBlocco*>(m_pCorrente->Clona());
    if (copia && !m_Librerie.mantieniRiferimento) {
        copia->ImpostaFileLibreria("");
        copia->tempoLibreria = CTime();
    }
    return copia;
}

// Asks for a name until a block is found or the name dialog ends without OK, and in that case
// returns the dialog's result. The drawing's definitions and the global list supply the names
// added to the dialog; the search also covers the open folders.
INT_PTR CDialogoImportaBlocchi::ImportaPerNome(CVantrelDoc* documento)
{
    m_pDocumento = documento;
    CaricaGlobali();
    if (documento)
        if (CLivello* definizioni = documento->TrovaLivello(-3))
            for (INT_PTR i = 0; i < definizioni->enti.GetSize(); ++i)
                if (CBlocco* b = BloccoDiDialogo(definizioni->enti[i]))
                    if (!b->Cancellato()) m_NomeBlocco.AggiungiNome(b->nome, true);
    for (INT_PTR i = 0; i < m_Globali.GetSize(); ++i) {
        const CString nome = NomeVoceGlobale(m_Globali[i]);
        if (!nome.IsEmpty()) m_NomeBlocco.AggiungiNome(nome, true);
    }
    for (;;) {
        const INT_PTR risultato = m_NomeBlocco.DoModal();
        if (risultato != IDOK) return risultato;
        const CString nome = m_NomeBlocco.m_Elenco.nomeScelto;
        if (m_pCorrente && m_pCorrente->nome.CompareNoCase(nome) == 0) break;
        CVantrelDoc vuoto;
        BloccoTrovato trovato = CercaBloccoPerNome(documento ? *documento : vuoto, nome, m_Globali, m_Librerie.percorsi);
        if (trovato.definizione) {
            // The definition is handed out as it is, not owned here.
            m_pCorrente = trovato.definizione;
            break;
        }
        if (trovato.caricato) {
            // The address is taken before the move, which leaves trovato.caricato empty. From then
            // on m_Caricati keeps the block alive.
            m_pCorrente = trovato.caricato.get();
            m_Validi.insert(m_pCorrente);
            m_Caricati.push_back(std::move(trovato.caricato));
            break;
        }
        AfxMessageBox(TestoDaId(62784, "Non esiste nessun blocco con questo codice nelle librerie aperte."),
                      MB_OK | MB_ICONEXCLAMATION);
    }
    if (m_pCorrente) ConsegnaCopia(ID_PIAZZA_BLOCCO, true);
    return IDOK;
}

BOOL CDialogoImportaBlocchi::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_IMP_APRI: {
        char cartella[MAX_PATH] = {};
        const CString titolo = TestoDaId(62724, "Selezionare la cartella con le librerie di blocchi:");
        const CString iniziale = LeggiPercorso("Blocchi");
        BROWSEINFO bi{};
        bi.hwndOwner = GetSafeHwnd();
        bi.pszDisplayName = cartella;
        bi.lpszTitle = titolo;
        bi.ulFlags = BIF_RETURNONLYFSDIRS;
        bi.lpfn = reinterpret_cast<void*>(&RichiamoSfogliaCartelle);
        bi.lParam = reinterpret_cast<LPARAM>(static_cast<const char*>(iniziale));
        LPITEMIDLIST scelta = SHBrowseForFolder(&bi);
        if (!scelta) return TRUE;
        char percorso[MAX_PATH] = {};
        const BOOL ok = SHGetPathFromIDList(scelta, percorso);
        LiberaPidl(scelta);
        if (ok) {
            AggiungiLibreria(percorso, cartella[0] ? cartella : percorso);
            SalvaPercorso("Blocchi", percorso);
        }
        return TRUE;
    }
    case IDC_IMP_CHIUDI: ChiudiLibreria(); return TRUE;
    case IDC_IMP_IMPORTA: Importa(); return TRUE;
    case IDC_IMP_LOCALE: Locale(); return TRUE;
    case IDC_IMP_GLOBALE: Globale(); return TRUE;
    case IDC_IMP_MODIFICA: Modifica(); return TRUE;
    case IDC_IMP_MANTIENI: m_Librerie.mantieniRiferimento = IsDlgButtonChecked(IDC_IMP_MANTIENI) == BST_CHECKED; return TRUE;
    case ID_RICOSTRUISCI: Ricostruisci(); return TRUE;
    // Enter can arrive as IDOK; taking it here keeps the base class from closing the window.
    case IDOK: return TRUE;
    default: return CDialogoBase::OnCommand(wParam, lParam);
    }
}

BOOL CDialogoImportaBlocchi::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (!nm || nm->idFrom != IDC_IMP_ALBERO) return CDialogoBase::OnNotify(wParam, lParam, pResult);
    const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
    const auto* di = reinterpret_cast<const NMTVDISPINFO*>(lParam);
    if (pResult) *pResult = 0;
    if (nm->code == TVN_SELCHANGED) Seleziona(tv->itemNew.hItem);
    else if (nm->code == TVN_ITEMEXPANDING) CaricaDisegno(tv->itemNew.hItem);
    else if (nm->code == TVN_ITEMEXPANDED) {
        if (LibreriaDiVoce(tv->itemNew.hItem) >= 0 && m_Albero.GetChildItem(tv->itemNew.hItem)) {
            const int i = tv->action == TVE_EXPAND ? 1 : 0;
            m_Albero.SetItemImage(tv->itemNew.hItem, i, i);
        }
    } else if (nm->code == TVN_BEGINLABELEDIT) {
        // A nonzero result forbids the edit, so only libraries can be renamed.
        if (pResult) *pResult = LibreriaDiVoce(di->item.hItem) >= 0 ? 0 : 1;
    } else if (nm->code == TVN_ENDLABELEDIT) {
        const INT_PTR l = LibreriaDiVoce(di->item.hItem);
        // The text is null when the edit was cancelled; result 1 makes the tree keep the new
        // label. The name reaches the profile at the next save.
        if (l >= 0 && di->item.pszText) {
            m_Librerie.nomi[l] = di->item.pszText;
            if (pResult) *pResult = 1;
        }
    } else
        return CDialogoBase::OnNotify(wParam, lParam, pResult);
    return TRUE;
}

LRESULT CDialogoImportaBlocchi::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class paints first, otherwise it could cover the preview.
    const LRESULT risultato = CDialogoBase::WindowProc(message, wParam, lParam);
    if (message == WM_PAINT) DisegnaAnteprima();
    return risultato;
}

void CDialogoImportaBlocchi::OnCancel()
{
    // "Esci" only hides: the dialog lives as long as the frame.
    ShowWindow(SW_HIDE);
}
