/*
 * Runs the modal list of a drawing's blocks, its local definitions and the registered global
 * library blocks, shown in one tree. OnInitDialog fills the tree: block items carry their CBlocco
 * pointer as item data, roots a small RadiceElenco number, and BloccoDi tells the two apart.
 * OnSelezione keeps the current item and block in m_hCorrente and m_pBlocco, on which the button
 * handlers act. Renames, unlinking and deletions wait as labels, marks and m_aDaEliminare until
 * OnConferma applies them, while type changes and library registrations take effect at once.
 * Blocks loaded from files belong to m_aCaricati, and the tree must be emptied before they are
 * freed.
 */
#include "blocks/ElencoBlocchi.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/Librerie.h"
#include "blocks/StampaElencoBlocchi.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/InfoFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Messaggi.h"
#include "platform/ui/Stampanti.h"
#include "ui/DialogoAvanzamento.h"
#include "platform/resources/ModelloInCodice.h"
#include "integration/DisegnoImmagini.h"
#include "integration/Sfondo.h"

namespace {

constexpr UINT IDS_BLOCCHI_ELENCO = 61692;
constexpr UINT IDS_NESSUN_BLOCCO_NEL_FILE = 62775;
constexpr UINT IDS_CANCELLO_DALLA_LIBRERIA = 62945;
constexpr UINT IDS_NOME_ESISTENTE = 62909;
constexpr UINT IDS_ELENCO_BLOCCHI = 62854;
constexpr UINT IDS_RINOMINA_OMONIMI = 62781;
constexpr UINT IDS_TOGLI_RIFERIMENTO = 62777;
// Blocks on the layer with this number are listed under "Locale", and that layer is read even when
// it is not selectable from the current one.
constexpr int LIVELLO_DEFINIZIONE_BLOCCHI = -3;

// A missing resource and an empty one both fall back to the built-in text. Either way the result
// passes through TraduciTesto, so callers must not translate it again.
CString Stringa(UINT id, const char* predefinito)
{
    CString t;
    if (!CaricaStringaRisorsa(id, t) || t.IsEmpty()) t = predefinito;
    return TraduciTesto(t);
}

// The template comes by value, so the replacement leaves the caller's string as it was.
CString Sostituisci1(CString modello, const CString& valore)
{
    modello.Replace("%1", valore);
    return modello;
}

// Builds the dialog in code, in dialog units; Esegui hands the result to InitModalIndirect.
// Control identifiers here must match those used by OnInitDialog, OnCommand and OnNotify.
ModelloDialogo ModelloElenco()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_ELENCO_BLOCCHI, "Blocchi", 400, 250, STILE_DIALOGO_MODALE);
    constexpr DWORD kCampo = WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
    constexpr DWORD kPulsante = WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
    // TVS_EDITLABELS is what makes renaming possible, since it lets the tree send the label
    // notifications handled in OnNotify. TVS_SHOWSELALWAYS keeps the selected block visible while
    // the focus is on a button.
    AggiungiVisibile(m, "SysTreeView32", "", IDC_ELENCO_ALBERO, 7, 7, 150, 210,
                     WS_BORDER | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS |
                         TVS_SHOWSELALWAYS);
    const struct
    {
        const char* testo;
        int id;
        int x, y;
    } campi[] = {{"X", IDC_ELENCO_X, 165, 7},          {"Y", IDC_ELENCO_Y, 260, 7},
                 {"Larghezza", IDC_ELENCO_LARGHEZZA, 165, 25}, {"Altezza", IDC_ELENCO_ALTEZZA, 260, 25},
                 {"Angolo", IDC_ELENCO_ANGOLO, 165, 43}};
    // The label sits 2 units lower than its field to line up with the text, and the field starts
    // 42 units to its right: "Y" at 260,7 puts the label at 260,9 and the field at 302,7.
    for (const auto& c : campi) {
        AggiungiVisibile(m, "Static", c.testo, IDC_STATIC, c.x, c.y + 2, 40, 8, 0);
        AggiungiVisibile(m, "Edit", "", c.id, c.x + 42, c.y, 50, 14, kCampo);
    }
    AggiungiVisibile(m, "ComboBox", "", IDC_ELENCO_TIPO, 165, 61, 120, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "...", IDC_ELENCO_TIPI, 290, 61, 16, 14, kPulsante);
    AggiungiVisibile(m, "Edit", "", IDC_ELENCO_FILE, 165, 79, 180, 14, kCampo);
    AggiungiVisibile(m, "Button", "X", IDC_ELENCO_TOGLI_RIFERIMENTO, 348, 79, 18, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Apri", IDC_ELENCO_APRI, 369, 79, 24, 14, kPulsante);
    AggiungiVisibile(m, "Static", "", IDC_ELENCO_ORA, 165, 96, 180, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_ELENCO_ANTEPRIMA, 165, 108, 150, 100, SS_BLACKFRAME);
    AggiungiVisibile(m, "Button", "Abilita", IDC_ELENCO_ABILITA, 320, 108, 70, 10, kCheck);
    AggiungiVisibile(m, "Button", "Autoscala", IDC_ELENCO_AUTOSCALA, 320, 121, 70, 10, kCheck);
    AggiungiVisibile(m, "Button", "Evidenzia", IDC_ELENCO_EVIDENZIA, 320, 134, 70, 10, kCheck);
    // WS_GROUP opens the radio group "2 X"/"Colore", and the WS_GROUP of the slider below closes
    // it, so checking one of the two clears the other.
    AggiungiVisibile(m, "Button", "2 X", IDC_ELENCO_DOPPIO, 320, 147, 35, 10,
                     WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "Colore", IDC_ELENCO_COLORE, 356, 147, 40, 10, WS_TABSTOP | BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Static", "Contrasto", IDC_ELENCO_ETICHETTA_CONTRASTO, 320, 161, 70, 8, 0);
    AggiungiVisibile(m, "msctls_trackbar32", "", IDC_ELENCO_CONTRASTO, 320, 171, 70, 14, WS_TABSTOP | WS_GROUP);
    AggiungiVisibile(m, "Button", "Elimina", IDC_ELENCO_ELIMINA, 320, 190, 35, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Globale", IDC_ELENCO_GLOBALE, 356, 190, 37, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Locale", IDC_ELENCO_LOCALE, 320, 207, 35, 14, kPulsante);
    // A one-unit button with the standard IDOK, hidden by OnInitDialog. It lets Enter reach OnOK,
    // which merely moves the focus; the OK button the user sees has its own identifier and leads
    // to OnConferma.
    AggiungiVisibile(m, "Button", "Conferma", IDOK, 0, 0, 1, 1, kPulsante);
    AggiungiVisibile(m, "Button", "OK", IDC_ELENCO_OK, 7, 229, 50, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Stampa", IDC_ELENCO_STAMPA, 62, 229, 50, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Esporta", IDC_ELENCO_ESPORTA, 117, 229, 50, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 343, 229, 50, 14, kPulsante);
    return m;
}

// The built-in block types, as "number, name" would give them.
struct TipoBlocco
{
    int numero;
    const char* nome;
};
// Used by RiempiTipi when no type service is registered. Two numbers share the name "Pezzo", so a
// type must be recognised by the number in the combo's item data and not by its text.
const TipoBlocco kTipi[] = {{BLOCCO_PEZZO, "Pezzo"},         {BLOCCO_VENTOSA, "Ventosa"},
                            {BLOCCO_BATTUTA, "Battuta"},     {BLOCCO_MORSETTO, "Morsetto"},
                            {BLOCCO_MARCATURA, "Marcatura"}, {BLOCCO_PEZZO_QUANTITA, "Pezzo"}};

// The string is static because OnApriFile posts its address to the main window: the message is
// read after that method has returned, when a local string would be gone. A later request
// overwrites the earlier one.
CString& Richiesta()
{
    static CString richiesta;
    return richiesta;
}

} // namespace

// Read-only access to the last request written by OnApriFile; empty until there has been one.
const CString& RichiestaApriDisegno()
{
    return Richiesta();
}

// Appends to voci, in the order shown on screen, the block items among primo, its following
// siblings and their descendants. The vector is not cleared first, so a caller can put an item of
// its own in front, as OnTogliRiferimento does.
void RaccogliVociAlbero(const CTreeCtrl& albero, HTREEITEM primo, std::vector<HTREEITEM>& voci)
{
    // Depth first without recursion: nesting comes from files.
    std::vector<HTREEITEM> pila;
    for (HTREEITEM h = primo; h; h = albero.GetNextSiblingItem(h)) pila.push_back(h);
    // The stack is popped from its end, so siblings go in reversed: A, B, C become C, B, A and A
    // comes out first. The children below are pushed with reverse iterators for the same reason.
    std::reverse(pila.begin(), pila.end());
    while (!pila.empty()) {
        HTREEITEM h = pila.back();
        pila.pop_back();
        // Root items hold numbers below PRIMO_DATO_BLOCCO and are left out, but their children are
        // still visited.
        if (albero.GetItemData(h) >= PRIMO_DATO_BLOCCO) voci.push_back(h);
        std::vector<HTREEITEM> figli;
        for (HTREEITEM f = albero.GetChildItem(h); f; f = albero.GetNextSiblingItem(f)) figli.push_back(f);
        pila.insert(pila.end(), figli.rbegin(), figli.rend());
    }
}

CDialogoElencoBlocchi::CDialogoElencoBlocchi(CVantrelDoc* documento, CWnd* pParent)
    : CDialogoBase(IDD_ELENCO_BLOCCHI, pParent), m_pDocumento(documento)
{
    // Settings are read here so that they are ready when OnInitDialog sets the check boxes and the
    // slider.
    m_Impostazioni = LeggiImpostazioniElencoBlocchi();
}

// Frees loaded blocks still held when the dialog ended through neither OnConferma nor OnCancel;
// those two leave the array empty.
CDialogoElencoBlocchi::~CDialogoElencoBlocchi()
{
    EliminaCaricati(nullptr);
}

// The block passed is the one to name: OnInitDialog lists it last and has its label opened for
// editing. Null simply opens the list. The template exists only in memory, so it must be handed
// over before DoModal.
INT_PTR CDialogoElencoBlocchi::Esegui(CBlocco* blocco)
{
    m_pBlocco = blocco;
    InitModalIndirect(ModelloElenco(), m_pParentWnd);
    return DoModal();
}

// Item data below PRIMO_DATO_BLOCCO is a root's number and must not be cast to a pointer. A null
// item, a root, or a tree not yet attached to its window gives null, so callers test the result
// instead of the item.
CBlocco* CDialogoElencoBlocchi::BloccoDi(HTREEITEM item) const
{
    if (!item || !m_Albero.m_hWnd) return nullptr;
    const DWORD_PTR dato = m_Albero.GetItemData(item);
    return dato >= PRIMO_DATO_BLOCCO ? reinterpret_cast<CBlocco*>(dato) : nullptr;
}

void CDialogoElencoBlocchi::Abilita(int id, bool abilitato)
{
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(abilitato ? TRUE : FALSE);
}

void CDialogoElencoBlocchi::Mostra(int id, bool visibile)
{
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(visibile ? SW_SHOW : SW_HIDE);
}

// Creates a root the first time it is needed and returns the stored handle afterwards, so a root
// without blocks does not normally appear. A value outside the three roots counts as
// RADICE_DISEGNO. The empty first name lets the root number index the table directly.
HTREEITEM CDialogoElencoBlocchi::Radice(RadiceElenco radice)
{
    if (radice < RADICE_LOCALE || radice > RADICE_GLOBALE) radice = RADICE_DISEGNO;
    if (m_radici[radice]) return m_radici[radice];
    static const char* const nomi[] = {"", "Locale", "Disegno", "Globale"};
    int chiusa = 0, aperta = 0;
    ImmaginiRadice(radice, chiusa, aperta);
    // "Globale" inserted first ends above "Locale".
    HTREEITEM dopo = radice == RADICE_DISEGNO ? TVI_LAST : TVI_FIRST;
    HTREEITEM h = m_Albero.InsertItem(TraduciTesto(nomi[radice]), chiusa, chiusa, TVI_ROOT, dopo);
    // The number stored here is what OnSelezione compares to enable the library buttons, and what
    // TVN_ITEMEXPANDED uses to recognise a root.
    m_Albero.SetItemData(h, static_cast<DWORD_PTR>(radice));
    m_radici[radice] = h;
    return h;
}

// Inserts the block and, recursively, the blocks nested in it, and returns its item or null when
// there is no block or no tree. The tree merely borrows the pointers, so a listed block has to
// outlive its item.
HTREEITEM CDialogoElencoBlocchi::AggiungiRamo(CBlocco* blocco, bool ordinato, HTREEITEM genitore)
{
    if (!blocco || !m_Albero.m_hWnd) return nullptr;
    const int immagine = ImmagineBlocco(*blocco);
    const RadiceElenco radice = RadiceBlocco(*blocco);
    // RadiceBlocco has the first word; genitore counts only when it names no root, and with
    // neither the block lands under "Disegno".
    HTREEITEM padre = radice != RADICE_NESSUNA ? Radice(radice) : (genitore ? genitore : Radice(RADICE_DISEGNO));
    HTREEITEM h = m_Albero.InsertItem(blocco->nome, immagine, immagine, padre, ordinato ? TVI_SORT : TVI_LAST);
    m_Albero.SetItemData(h, reinterpret_cast<DWORD_PTR>(blocco));
    bool annidati = false;
    const INT_PTR n = blocco->enti.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = blocco->enti[i];
        if (!e || e->Tipo() != ENTE_BLOCCO) continue;
        auto* figlio = static_cast<CBlocco*>(e);
        // A nested block takes its parent's marks before it is inserted, so code that tests them,
        // such as the global check in OnSelezione, treats it like the block containing it.
        // AzzeraMarche clears them again on the way out.
        figlio->marca = blocco->marca;
        AggiungiRamo(figlio, true, h);
        annidati = true;
    }
    // Images come in pairs: the base index for a plain block and the next one for a block that
    // contains others. OnTogliRiferimento relies on this pairing.
    if (annidati) m_Albero.SetItemImage(h, immagine + 1, immagine + 1);
    m_bListato = true;
    return h;
}

// Attaches the controls, then lists the drawing's blocks, the global ones and finally the block to
// be named. The order matters: the tree must be attached before AggiungiRamo, and the type combo
// filled before OnSelezione looks a type up in it.
BOOL CDialogoElencoBlocchi::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetWindowText(Stringa(IDS_BLOCCHI_ELENCO, "Blocchi"));
    SetDlgItemText(IDC_ELENCO_OK, TraduciTesto("OK"));
    Mostra(IDOK, false);
    m_Albero.SubclassDlgItem(IDC_ELENCO_ALBERO, this);
    m_Tipi.SubclassDlgItem(IDC_ELENCO_TIPO, this);
    for (int id : {IDC_ELENCO_ELIMINA, IDC_ELENCO_TOGLI_RIFERIMENTO, IDC_ELENCO_APRI}) Abilita(id, false);
    CheckDlgButton(IDC_ELENCO_ABILITA, m_Impostazioni.anteprima ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ELENCO_AUTOSCALA, m_Impostazioni.autoscala ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ELENCO_EVIDENZIA, m_Impostazioni.evidenzia ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_ELENCO_DOPPIO, IDC_ELENCO_COLORE, m_Impostazioni.spessore ? IDC_ELENCO_DOPPIO : IDC_ELENCO_COLORE);
    if (CWnd* cursore = GetDlgItem(IDC_ELENCO_CONTRASTO)) {
        // The range 1 to 12 goes with the division by 12 in DisegnaCornice; change both together.
        // It is set before the position, which the slider would otherwise clamp to its previous
        // range.
        cursore->SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(1, 12));
        cursore->SendMessage(TBM_SETPAGESIZE, 0, 1);
        cursore->SendMessage(TBM_SETPOS, TRUE, m_Impostazioni.contrasto);
    }

    if (m_pDocumento) {
        // Placed and local blocks.
        CVantrelDoc& doc = *m_pDocumento;
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
            CLivello* livello = doc.livelli[l];
            if (!livello || livello->Sospeso()) continue;
            const bool definizioni = livello->numero == LIVELLO_DEFINIZIONE_BLOCCHI;
            if (!definizioni && !livello->Selezionabile(doc.livelloCorrente)) continue;
            for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
                CEnte* e = livello->enti[i];
                // A block with marks left on it is skipped, which is why both ways out of the
                // dialog call AzzeraMarche: without it the block would be absent from the next
                // list.
                if (!e || e->Tipo() != ENTE_BLOCCO || e->Cancellato() || e->marca != 0) continue;
                // The block to be named is added separately at the end, so listing it here as well
                // would show it twice.
                if (static_cast<CBlocco*>(e) == m_pBlocco) continue;
                e->marca = definizioni ? MARCA_ELENCO_LOCALE : 0;
                AggiungiRamo(static_cast<CBlocco*>(e), true, nullptr);
            }
        }
        // Global blocks.
        LeggiLibrerieGlobali(m_aGlobali);
        // The header does not advance the index, because removing an entry brings the next one to
        // the same position. Branches that keep the entry advance it themselves.
        for (INT_PTR i = 0; i < m_aGlobali.GetSize();) {
            const CString voce = m_aGlobali[i];
            // An entry has the form file#name. The search starts at position 1 so that the file
            // part has at least one character; entries without a separator there are not shown but
            // stay in the list.
            if (voce.Find('#', 1) < 1) {
                ++i;
                continue;
            }
            const CString file = FileVoceGlobale(voce);
            const CString nome = NomeVoceGlobale(voce);
            CBlocco* trovato = nullptr;
            if (CercaBloccoInFile(file, nome, &trovato) && trovato) {
                // The mark has to be in place before AggiungiRamo, which copies it to nested
                // blocks. The loaded block is handed to m_aCaricati, which frees it when the
                // dialog ends.
                trovato->marca = MARCA_ELENCO_GLOBALE;
                m_aCaricati.Add(trovato);
                AggiungiRamo(trovato, true, nullptr);
                ++i;
                continue;
            }
            // Frees a block that may have been returned along with a failed search; deleting null
            // does nothing.
            delete trovato;
            const CString domanda = Stringa(IDS_NESSUN_BLOCCO_NEL_FILE,
                                            "Non esiste nessun blocco con questo codice nel file originale.") +
                                    "\n\n" +
                                    Sostituisci1(Stringa(IDS_CANCELLO_DALLA_LIBRERIA, "Cancello il blocco \"%1\" dalla libreria?"), nome);
            const int risposta = AfxMessageBox(domanda, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (risposta == IDYES) {
                m_aGlobali.RemoveAt(i);
                // The shortened list is written at once, so this removal stands even if the dialog
                // is later cancelled.
                ScriviLibrerieGlobali(m_aGlobali);
            } else if (risposta == IDCANCEL) {
                // Cancel stops reading the remaining global entries, which stay registered, and
                // the dialog opens with the blocks listed so far.
                break;
            } else {
                ++i;
            }
        }
    }
    if (m_pBlocco) {
        m_pBlocco->marca = 0;
        m_daModificare = AggiungiRamo(m_pBlocco, false, Radice(RADICE_DISEGNO));
    }
    RiempiTipi();
    Abilita(IDC_ELENCO_STAMPA, m_bListato);
    Abilita(IDC_ELENCO_TIPI, static_cast<bool>(TipiBloccoRegistrati().modifica));
    TraduciDialogo(this);
    // Called directly because an empty tree sends no selection notification, and the fields and
    // buttons must still be set. From here on m_pBlocco follows the selection and is no longer the
    // argument of Esegui.
    OnSelezione(m_daModificare ? m_daModificare : m_Albero.GetRootItem());
    if (m_daModificare) m_Albero.SelectItem(m_daModificare);
    return TRUE;
}

// Makes item the current one and refreshes the fields, the buttons and the preview from its block.
// A null item or a root leaves m_pBlocco null, clears the fields and disables the block actions,
// so handlers that test m_pBlocco do nothing.
void CDialogoElencoBlocchi::OnSelezione(HTREEITEM item)
{
    m_hCorrente = item;
    CBlocco* b = BloccoDi(item);
    m_pBlocco = b;
    for (int id : {IDC_ELENCO_X, IDC_ELENCO_Y, IDC_ELENCO_LARGHEZZA, IDC_ELENCO_ALTEZZA, IDC_ELENCO_ANGOLO, IDC_ELENCO_FILE,
                   IDC_ELENCO_ORA})
        SetDlgItemText(id, "");
    if (!b) {
        m_Tipi.SetCurSel(-1);
        Abilita(IDC_ELENCO_TIPO, false);
        for (int id : {IDC_ELENCO_TOGLI_RIFERIMENTO, IDC_ELENCO_ELIMINA, IDC_ELENCO_APRI, IDC_ELENCO_ANTEPRIMA,
                       IDC_ELENCO_GLOBALE, IDC_ELENCO_LOCALE})
            Abilita(id, false);
        AggiornaOpzioni();
        DisegnaAnteprima();
        return;
    }
    const bool globale = (b->marca & MARCA_ELENCO_GLOBALE) != 0;
    SetDlgItemText(IDC_ELENCO_X, FormattaNumero(b->Inserimento().x, true));
    SetDlgItemText(IDC_ELENCO_Y, FormattaNumero(b->Inserimento().y, true));
    SetDlgItemText(IDC_ELENCO_LARGHEZZA, FormattaNumero(b->ingombroEnti.Larghezza(), true));
    SetDlgItemText(IDC_ELENCO_ALTEZZA, FormattaNumero(b->ingombroEnti.Altezza(), true));
    // The angle is kept in radians and shown in degrees: PI_GRECO / 2 gives 90.
    SetDlgItemText(IDC_ELENCO_ANGOLO, FormattaAngolo(b->Angolo() * 180.0 / PI_GRECO, false));
    // Type 0 shows no choice. A type number the combo does not know is appended with the name
    // stored in the block, so that it can still be shown. The casts through LONG_PTR let a
    // negative number survive the round trip through item data.
    int scelta = -1;
    if (b->tipoBlocco != 0) {
        for (int i = 0; i < m_Tipi.GetCount() && scelta < 0; ++i)
            if (static_cast<int>(static_cast<LONG_PTR>(m_Tipi.GetItemData(i))) == b->tipoBlocco) scelta = i;
        if (scelta < 0) {
            scelta = m_Tipi.AddString(b->nomeTipo);
            m_Tipi.SetItemData(scelta, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(b->tipoBlocco)));
        }
    }
    m_Tipi.SetCurSel(scelta);
    Abilita(IDC_ELENCO_TIPO, !globale);
    // For a block directly under a root this is the root's number; for a nested block it is a
    // pointer, which matches none of the tests below, so it can be neither registered nor deleted
    // alone. Under "Globale", for example, "Locale" and "Elimina" are enabled and "Globale" is
    // not.
    const DWORD_PTR padre = m_Albero.GetItemData(m_Albero.GetParentItem(item));
    Abilita(IDC_ELENCO_GLOBALE, padre == RADICE_DISEGNO || padre == RADICE_LOCALE);
    Abilita(IDC_ELENCO_LOCALE, padre == RADICE_DISEGNO || padre == RADICE_GLOBALE);
    Abilita(IDC_ELENCO_ELIMINA, padre >= RADICE_LOCALE && padre <= RADICE_GLOBALE);
    Abilita(IDC_ELENCO_ANTEPRIMA, true);

    // The unlink mark is tested first because the block keeps its file and code until OnConferma
    // clears them; without the test, selecting it again would show the reference as still present.
    if ((b->marca & MARCA_ELENCO_TOGLI_RIFERIMENTO) || (b->fileLibreria.IsEmpty() && b->codice.IsEmpty())) {
        Abilita(IDC_ELENCO_TOGLI_RIFERIMENTO, false);
        Abilita(IDC_ELENCO_APRI, false);
        Mostra(IDC_ELENCO_APRI, false);
        Mostra(IDC_ELENCO_ORA, false);
    } else if (!b->fileLibreria.IsEmpty()) {
        if (b->fileLibreria[0] == '*') {
            // A file that is not to be opened or unlinked.
            SetDlgItemText(IDC_ELENCO_FILE, b->fileLibreria.Mid(1));
            Abilita(IDC_ELENCO_TOGLI_RIFERIMENTO, false);
            Abilita(IDC_ELENCO_APRI, false);
            Mostra(IDC_ELENCO_APRI, false);
            Mostra(IDC_ELENCO_ORA, false);
        } else {
            SetDlgItemText(IDC_ELENCO_FILE, b->fileLibreria);
            // A renamed block shows no library time, because OnConferma is going to replace that
            // time.
            if (!(b->marca & MARCA_ELENCO_RINOMINATO)) SetDlgItemText(IDC_ELENCO_ORA, b->tempoLibreria.Format("%c"));
            Abilita(IDC_ELENCO_TOGLI_RIFERIMENTO, !globale);
            Mostra(IDC_ELENCO_APRI, true);
            Mostra(IDC_ELENCO_ORA, true);
            Abilita(IDC_ELENCO_APRI, true);
        }
    } else {
        // With a code but no file there is nothing to open, so the code itself is shown and the
        // open button is hidden.
        CString t;
        t.Format("%s:%s", static_cast<const char*>(TraduciTesto("Riferimento")), static_cast<const char*>(b->codice));
        SetDlgItemText(IDC_ELENCO_FILE, t);
        Abilita(IDC_ELENCO_TOGLI_RIFERIMENTO, !globale);
        Mostra(IDC_ELENCO_APRI, false);
        Mostra(IDC_ELENCO_ORA, false);
    }
    AggiornaOpzioni();
    DisegnaAnteprima();
}

// Checks a new label and returns whether the tree may keep it. Blocks directly under "Disegno" are
// checked together with their siblings, since a name may be shared and changed for the whole
// group. Just labels and marks change here; OnConferma copies the labels into the blocks.
bool CDialogoElencoBlocchi::OnFineModificaNome(HTREEITEM item, const char* testo)
{
    CBlocco* b = BloccoDi(item);
    if (!b || !testo) return false;
    HTREEITEM disegno = m_radici[RADICE_DISEGNO];
    std::vector<VoceDisegno> voci;
    std::vector<HTREEITEM> handle;
    // The largest size_t stands for "not found under Disegno". voci and handle are filled in step,
    // so the same index names an entry and its tree item.
    size_t indice = static_cast<size_t>(-1);
    if (disegno && m_Albero.GetParentItem(item) == disegno) {
        for (HTREEITEM h = m_Albero.GetChildItem(disegno); h; h = m_Albero.GetNextSiblingItem(h)) {
            if (h == item) indice = voci.size();
            voci.push_back({BloccoDi(h), m_Albero.GetItemText(h), false});
            handle.push_back(h);
        }
    }
    if (indice == static_cast<size_t>(-1)) {
        // Outside "Disegno" only the item itself is renamed.
        indice = voci.size();
        voci.push_back({b, m_Albero.GetItemText(item), false});
        handle.push_back(item);
    }
    const EsitoRinomina esito = RinominaVoceDisegno(voci, indice, testo, [] {
        return AfxMessageBox(Stringa(IDS_RINOMINA_OMONIMI, "Cambio il nome a tutti i blocchi omonimi?"),
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
    if (esito == EsitoRinomina::Rifiutato) {
        const CString nome = NormalizzaNomeBlocco(testo);
        MessageBox(Sostituisci1(Stringa(IDS_NOME_ESISTENTE, "Esiste gi\xE0 un blocco con il nome '%1'"), nome),
                   Stringa(IDS_ELENCO_BLOCCHI, "Elenco blocchi"), MB_OK | MB_ICONSTOP);
        // The label editor is opened again after a refusal, so the user can correct the name or
        // press Esc.
        m_Albero.EditLabel(item);
        return false;
    }
    // The rename may have touched several entries, so all labels are written back. The mark makes
    // OnConferma replace the library time of the blocks that were renamed.
    for (size_t i = 0; i < voci.size(); ++i) {
        m_Albero.SetItemText(handle[i], voci[i].testo);
        if (voci[i].rinominato && voci[i].blocco) voci[i].blocco->marca |= MARCA_ELENCO_RINOMINATO;
    }
    if (esito == EsitoRinomina::Accettato) {
        Abilita(IDC_ELENCO_OK, true);
        SetDlgItemText(IDC_ELENCO_FILE, "");
        SetDlgItemText(IDC_ELENCO_ORA, "");
    }
    return true;
}

// Marks the block as unlinked without touching its file and code, so cancelling leaves the
// reference intact. The second mark makes OnConferma replace the library time too.
void CDialogoElencoBlocchi::OnTogliRiferimento()
{
    if (!m_pBlocco) return;
    if (AfxMessageBox(Stringa(IDS_TOGLI_RIFERIMENTO,
                              "Rimuovo il riferimento di questo blocco al file da cui \xE8 stato importato?"),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_pBlocco->marca |= MARCA_ELENCO_TOGLI_RIFERIMENTO | MARCA_ELENCO_RINOMINATO;
    SetDlgItemText(IDC_ELENCO_FILE, "");
    SetDlgItemText(IDC_ELENCO_ORA, "");
    Abilita(IDC_ELENCO_TOGLI_RIFERIMENTO, false);
    Abilita(IDC_ELENCO_OK, true);
    std::vector<HTREEITEM> voci;
    if (m_hCorrente) {
        voci.push_back(m_hCorrente);
        RaccogliVociAlbero(m_Albero, m_Albero.GetChildItem(m_hCorrente), voci);
    }
    for (HTREEITEM h : voci) {
        int immagine = 0, scelta = 0;
        // Images 16 and 17 become 6 and 7: subtracting 10 keeps the difference between a plain
        // block and one with nested blocks. Other images stay as they are.
        if (m_Albero.GetItemImage(h, immagine, scelta) && (immagine == 16 || immagine == 17))
            m_Albero.SetItemImage(h, immagine - 10, immagine - 10);
    }
}

// Takes the block out of the tree and queues it; the drawing or the global list changes in
// OnConferma. Cancelling therefore keeps the block.
void CDialogoElencoBlocchi::OnElimina()
{
    if (!m_pBlocco || !m_hCorrente) return;
    if (AfxMessageBox(TraduciTesto("Confermi l'operazione?"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_aDaEliminare.Add(m_pBlocco);
    HTREEITEM h = m_hCorrente;
    // The current item and block are cleared before DeleteItem, which may itself report a new
    // selection; the local handle still serves for the deletion. OnSelezione then brings the
    // fields in line with whatever is selected.
    m_pBlocco = nullptr;
    m_hCorrente = nullptr;
    m_Albero.DeleteItem(h);
    OnSelezione(m_Albero.GetSelectedItem());
}

// Writes the chosen type straight into the block, without waiting for OnConferma. BLOCCO_BATTUTA
// and BLOCCO_MORSETTO also need a circle, which gives the block its insertion point and radius.
void CDialogoElencoBlocchi::OnCambiaTipo()
{
    const int scelta = m_Tipi.GetCurSel();
    if (!m_pBlocco || scelta < 0) return;
    CString nome;
    m_Tipi.GetLBText(scelta, nome);
    m_pBlocco->tipoBlocco = static_cast<int>(static_cast<LONG_PTR>(m_Tipi.GetItemData(scelta)));
    m_pBlocco->nomeTipo = nome;
    if (m_pBlocco->tipoBlocco != BLOCCO_BATTUTA && m_pBlocco->tipoBlocco != BLOCCO_MORSETTO) return;
    CArrayEnti cerchi;
    m_pBlocco->RaccogliEnti(ENTE_CERCHIO, cerchi, true);
    for (INT_PTR i = 0; i < cerchi.GetSize(); ++i) {
        CEnte* c = cerchi[i];
        // The first circle with style 0 decides, and later ones are ignored. Its radius is stored
        // without sign, so -25 becomes 25.
        if (!c || c->stile != 0) continue;
        CPuntoXYZ centro;
        c->Centro(centro);
        m_pBlocco->ImpostaInserimento(centro.x, centro.y);
        m_pBlocco->geometria.raggio = std::fabs(c->geometria.raggio);
        return;
    }
    AfxMessageBox(TraduciTesto("Attenzione: non \xE8 un blocco valido come battuta/morsetto\ndeve contenere almeno un cerchio."),
                  MB_OK | MB_ICONEXCLAMATION);
}

// Asks the main window to open the library file at the area the block occupies. The file must be
// readable and still contain the block; otherwise a message appears and the list stays open. On
// success the dialog is confirmed, so pending renames and deletions are applied as well.
void CDialogoElencoBlocchi::OnApriFile()
{
    if (!m_pBlocco || !m_hCorrente) return;
    if (m_pBlocco->fileLibreria.IsEmpty() || !FileLeggibile(m_pBlocco->fileLibreria)) {
        AfxMessageBox(Stringa(61637, "Impossibile aprire il file in lettura!"), MB_OK | MB_ICONSTOP);
        return;
    }
    // This copy serves only to measure the block's extent in its file and is freed on return.
    std::unique_ptr<CBlocco> trovato(m_pBlocco->LeggiDaLibreria(m_Albero.GetItemText(m_hCorrente)));
    if (!trovato) {
        AfxMessageBox(Stringa(IDS_NESSUN_BLOCCO_NEL_FILE, "Non esiste nessun blocco con questo codice nel file originale."),
                      MB_OK | MB_ICONSTOP);
        return;
    }
    const CQuadrotto q = trovato->Estensione();
    // The request is the file followed by xmin, ymin, xmax, ymax with six decimals: an area from
    // 0,0 to 100,50 ends in <0.000000,0.000000,100.000000,50.000000>.
    Richiesta().Format("%s<%lf,%lf,%lf,%lf>", static_cast<const char*>(m_pBlocco->fileLibreria), q.xmin, q.ymin, q.xmax,
                       q.ymax);
    // Posted rather than sent, so the command waits in the queue while OnConferma finishes with
    // the blocks of the current drawing.
    if (CWnd* principale = AfxGetMainWnd())
        principale->PostMessage(WM_COMMAND, ID_APRI_DISEGNO_AREA, reinterpret_cast<LPARAM>(&Richiesta()));
    OnConferma();
}

// Selecting the new item makes the clone the current block through OnSelezione. Callers must
// therefore finish with the original m_pBlocco before calling this.
void CDialogoElencoBlocchi::MostraClone(CBlocco* clone)
{
    HTREEITEM h = AggiungiRamo(clone, true, nullptr);
    if (!h) return;
    m_Albero.SelectItem(h);
    m_Albero.EnsureVisible(h);
}

// Registers a copy of the current block in the global list, which is saved at once. The unique_ptr
// frees the copy on the early returns; after release it belongs to m_aCaricati.
void CDialogoElencoBlocchi::OnLibreriaGlobale()
{
    if (!m_pBlocco || !m_hCorrente) return;
    std::unique_ptr<CBlocco> clone(static_cast<CBlocco*>(m_pBlocco->Clona()));
    if (!clone) return;
    const CString nome = m_Albero.GetItemText(m_hCorrente);
    // A block without a library file can refer to the drawing it is in, provided that the drawing
    // has been saved and its file contains a block with this name. Otherwise the registration ends
    // with a message.
    if (m_pBlocco->fileLibreria.IsEmpty() && m_pDocumento && !m_pDocumento->GetPathName().IsEmpty()) {
        const CString file = m_pDocumento->GetPathName();
        if (CercaBloccoInFile(file, m_pBlocco->nome, nullptr)) {
            clone->fileLibreria = file;
            clone->tempoLibreria =
                CTime(UltimaModifica(file));
        }
    }
    if (clone->fileLibreria.IsEmpty()) {
        AfxMessageBox(TraduciTesto("Blocco senza file di riferimento"), MB_OK | MB_ICONSTOP);
        return;
    }
    clone->nome = nome;
    // A name is kept once in the global list: an existing entry is removed after confirmation and
    // the new one added at the end.
    const INT_PTR esistente = TrovaVoceGlobale(m_aGlobali, nome);
    if (esistente >= 0) {
        const CString domanda = Sostituisci1(Stringa(IDS_NOME_ESISTENTE, "Esiste gi\xE0 un blocco con il nome '%1'"), nome) +
                                "\n" + Stringa(62911, "Lo sostituisco con questo?") + "\n\n" +
                                Stringa(62912, "Nel dubbio consultate l'elenco dei blocchi.");
        if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        m_aGlobali.RemoveAt(esistente);
    }
    // The original gets the code too, which ties it to its library copy. This must come before
    // MostraClone, after which m_pBlocco may be the clone.
    m_pBlocco->codice = nome;
    clone->codice = nome;
    clone->marca = MARCA_ELENCO_GLOBALE;
    CString voce;
    voce.Format("%s#%s", static_cast<const char*>(clone->fileLibreria), static_cast<const char*>(nome));
    CBlocco* listato = clone.release();
    m_aCaricati.Add(listato);
    if (esistente < 0) MostraClone(listato);
    m_aGlobali.Add(voce);
    ScriviLibrerieGlobali(m_aGlobali);
}

// Gives the drawing a local definition copied from the current block. The command is sent, not
// posted, so the main frame has dealt with the clone before it is listed. As in OnLibreriaGlobale,
// the original's code is set before the selection moves.
void CDialogoElencoBlocchi::OnLibreriaLocale()
{
    if (!m_pBlocco || !m_hCorrente) return;
    auto* clone = static_cast<CBlocco*>(m_pBlocco->Clona());
    if (!clone) return;
    const CString nome = m_Albero.GetItemText(m_hCorrente);
    clone->nome = nome;
    m_pBlocco->codice = nome;
    clone->codice = nome;
    clone->marca = MARCA_ELENCO_LOCALE;
    // The main frame takes the clone; without one the list keeps it until it ends.
    if (CWnd* principale = AfxGetMainWnd())
        principale->SendMessage(WM_COMMAND, ID_AGGIUNGI_BLOCCO_LOCALE, reinterpret_cast<LPARAM>(clone));
    else
        m_aCaricati.Add(clone);
    MostraClone(clone);
}

// Marks live in the blocks and would outlast the dialog, so both ways out clear them. It has to
// run while the tree is still full and the loaded blocks still exist.
void CDialogoElencoBlocchi::AzzeraMarche()
{
    std::vector<HTREEITEM> voci;
    RaccogliVociAlbero(m_Albero, m_Albero.GetRootItem(), voci);
    for (HTREEITEM h : voci)
        if (CBlocco* b = BloccoDi(h)) b->marca = 0;
    // Blocks taken out of the tree for deletion keep the drawing's blocks listable next time.
    for (INT_PTR i = 0; i < m_aDaEliminare.GetSize(); ++i) {
        CBlocco* b = m_aDaEliminare[i];
        CArrayBlocchi annidati;
        b->RaccogliBlocchiAnnidati(annidati);
        for (INT_PTR j = 0; j < annidati.GetSize(); ++j) annidati[j]->marca = 0;
        b->marca = 0;
    }
}

// Frees the loaded blocks except tranne, then forgets them all; a block passed as tranne is from
// then on the caller's to free. No tree item may still point to the freed ones.
void CDialogoElencoBlocchi::EliminaCaricati(CBlocco* tranne)
{
    for (INT_PTR i = 0; i < m_aCaricati.GetSize(); ++i)
        if (m_aCaricati[i] != tranne) delete m_aCaricati[i];
    m_aCaricati.RemoveAll();
}

// Applies what the dialog has gathered, in a fixed order: labels and marks into the blocks,
// deletions from the drawing or the global list, then the tree and the loaded blocks. Labels must
// be read before the tree is emptied.
void CDialogoElencoBlocchi::OnConferma()
{
    std::vector<HTREEITEM> voci;
    RaccogliVociAlbero(m_Albero, m_Albero.GetRootItem(), voci);
    for (HTREEITEM h : voci) {
        CBlocco* b = BloccoDi(h);
        if (!b) continue;
        b->nome = m_Albero.GetItemText(h);
        if (b->marca & MARCA_ELENCO_TOGLI_RIFERIMENTO) {
            b->codice.Empty();
            b->fileLibreria.Empty();
        }
        // Covers renamed and unlinked blocks alike, since OnTogliRiferimento sets this mark too.
        if (b->marca & MARCA_ELENCO_RINOMINATO) b->tempoLibreria = CTime(static_cast<std::time_t>(TEMPO_LIBRERIA_RINOMINATO));
    }
    // Marks are reset first: a deleted block may be gone once the drawing has removed it.
    std::vector<bool> globali;
    // Records which queued blocks are global before AzzeraMarche clears the mark that says so. Its
    // positions match m_aDaEliminare.
    for (INT_PTR i = 0; i < m_aDaEliminare.GetSize(); ++i)
        globali.push_back((m_aDaEliminare[i]->marca & MARCA_ELENCO_GLOBALE) != 0);
    AzzeraMarche();
    if (m_aDaEliminare.GetSize() > 0) {
        // The deletions fall between one New and one Close, so the undo record covers them as a
        // group.
        if (m_pDocumento) m_pDocumento->annulla.New(m_pDocumento, m_pDocumento);
        for (INT_PTR i = 0; i < m_aDaEliminare.GetSize(); ++i) {
            CBlocco* b = m_aDaEliminare[i];
            if (globali[static_cast<size_t>(i)]) {
                // The entry must match in both name and file, and the search stops at the first
                // one found. Just the registration goes here; the loaded block itself is freed
                // with m_aCaricati.
                for (INT_PTR j = 0; j < m_aGlobali.GetSize(); ++j)
                    if (NomeVoceGlobale(m_aGlobali[j]) == b->nome && FileVoceGlobale(m_aGlobali[j]) == b->fileLibreria) {
                        m_aGlobali.RemoveAt(j);
                        break;
                    }
            } else if (m_pDocumento) {
                m_pDocumento->EliminaEnte(b);
            }
        }
        if (m_pDocumento) m_pDocumento->annulla.Close();
        m_aDaEliminare.RemoveAll();
        ScriviLibrerieGlobali(m_aGlobali);
    }
    // The current block, when loaded from the global list, goes to the caller.
    CBlocco* corrente = m_pBlocco;
    // Stepping back after the removal makes the loop look at the element that moved into this
    // position.
    for (INT_PTR i = 0; i < m_aCaricati.GetSize(); ++i)
        if (m_aCaricati[i] == corrente) m_aCaricati.RemoveAt(i--);
    m_Albero.DeleteAllItems();
    EliminaCaricati(nullptr);
    EndDialog(IDOK);
}

void CDialogoElencoBlocchi::OnOK()
{
    // Enter does not end the list: it gives the tree the focus.
    m_Albero.SetFocus();
}

// Pending names, deletions and unlinking are dropped, because OnConferma is what would apply them.
// Marks are cleared first, while tree and blocks still exist; then the tree is emptied before the
// blocks it points to are freed.
void CDialogoElencoBlocchi::OnCancel()
{
    AzzeraMarche();
    m_Albero.DeleteAllItems();
    EliminaCaricati(nullptr);
    m_pBlocco = nullptr;
    CDialogoBase::OnCancel();
}

// Options are enabled in a chain: preview, then highlight, then colour, then contrast. Library
// blocks, recognised by their marks, are drawn alone, so scaling and highlight do not apply to
// them. The choice between thickness and colour is copied into the settings here.
void CDialogoElencoBlocchi::AggiornaOpzioni()
{
    const bool anteprima = IsDlgButtonChecked(IDC_ELENCO_ABILITA) == BST_CHECKED;
    const bool evidenzia = IsDlgButtonChecked(IDC_ELENCO_EVIDENZIA) == BST_CHECKED;
    const bool colore = IsDlgButtonChecked(IDC_ELENCO_COLORE) == BST_CHECKED;
    const bool piazzato = m_pBlocco && !(m_pBlocco->marca & (MARCA_ELENCO_LOCALE | MARCA_ELENCO_GLOBALE));
    Abilita(IDC_ELENCO_ABILITA, m_pBlocco != nullptr);
    Abilita(IDC_ELENCO_AUTOSCALA, piazzato && anteprima);
    Abilita(IDC_ELENCO_EVIDENZIA, piazzato && anteprima);
    Abilita(IDC_ELENCO_DOPPIO, piazzato && anteprima && evidenzia);
    Abilita(IDC_ELENCO_COLORE, piazzato && anteprima && evidenzia);
    Abilita(IDC_ELENCO_ETICHETTA_CONTRASTO, piazzato && anteprima && evidenzia && colore);
    Abilita(IDC_ELENCO_CONTRASTO, piazzato && anteprima && evidenzia && colore);
    m_Impostazioni.spessore = IsDlgButtonChecked(IDC_ELENCO_DOPPIO) == BST_CHECKED ? 1 : 0;
}

// Does not draw: it invalidates the frame's area, and DisegnaCornice paints it at the next
// WM_PAINT. The background is not erased beforehand, which avoids flicker.
void CDialogoElencoBlocchi::DisegnaAnteprima()
{
    CWnd* cornice = GetDlgItem(IDC_ELENCO_ANTEPRIMA);
    if (!cornice) return;
    CRect r;
    cornice->GetWindowRect(&r);
    ScreenToClient(&r);
    InvalidateRect(&r, FALSE);
}

void CDialogoElencoBlocchi::DisegnaCornice(CDC& dc)
{
    CWnd* cornice = GetDlgItem(IDC_ELENCO_ANTEPRIMA);
    if (!cornice || !cornice->m_hWnd) return;
    CRect r;
    cornice->GetWindowRect(&r);
    ScreenToClient(&r);
    // One pixel is left on each side so that painting does not cover the control's black border.
    r.DeflateRect(1, 1);
    const bool anteprima = IsDlgButtonChecked(IDC_ELENCO_ABILITA) == BST_CHECKED;
    if (!anteprima || !m_pBlocco) {
        dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    DisegnaSfondo(&dc, r, FALSE);
    if (m_pBlocco->marca & (MARCA_ELENCO_LOCALE | MARCA_ELENCO_GLOBALE)) {
        // A library block alone, fitted into the frame, without its highlight.
        const bool evidenziato = m_pBlocco->evidenziato;
        m_pBlocco->evidenziato = false;
        m_pBlocco->DisegnaAnteprima(&dc, r, MARCHE_ANTEPRIMA_NESSUNA, nullptr);
        m_pBlocco->evidenziato = evidenziato;
        return;
    }
    // A placed block where it lies among the drawing's blocks, fitted to itself or to them all.
    std::vector<CBlocco*> piazzati;
    if (HTREEITEM disegno = Radice(RADICE_DISEGNO))
        for (HTREEITEM h = m_Albero.GetChildItem(disegno); h; h = m_Albero.GetNextSiblingItem(h))
            if (CBlocco* b = BloccoDi(h)) piazzati.push_back(b);
    const auto spuntato = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    // With autoscale the selected block fills the frame; without it the extent grows to include
    // the blocks directly under "Disegno". A block from x 0 to 100 with another from 300 to 400 is
    // then shown in a range of 0 to 400.
    CQuadrotto estensione = m_pBlocco->ingombroEnti;
    if (!spuntato(IDC_ELENCO_AUTOSCALA))
        for (CBlocco* b : piazzati) estensione.Unisci(b->ingombroEnti);
    const CScala scala = ScalaAnteprima(estensione, r);
    // Clipping keeps neighbours that lie outside the autoscaled extent from being drawn over the
    // dialog. RestoreDC at the end removes the clip again.
    const int salvato = dc.SaveDC();
    dc.IntersectClipRect(&r);
    const auto disegna = [&](CBlocco* b, const std::function<void(CBlocco*)>& come) {
        const bool evidenziato = b->evidenziato;
        b->evidenziato = false;
        come(b);
        b->evidenziato = evidenziato;
    };
    if (spuntato(IDC_ELENCO_EVIDENZIA)) {
        const bool doppio = spuntato(IDC_ELENCO_DOPPIO);
        const COLORREF principale = ColorePrincipale();
        // The stored contrast is a fallback for a missing slider. The position is divided by 12,
        // so 6 gives a factor of 0.5 and 12 gives 1.
        int contrasto = m_Impostazioni.contrasto;
        if (CWnd* cursore = GetDlgItem(IDC_ELENCO_CONTRASTO))
            contrasto = static_cast<int>(cursore->SendMessage(TBM_GETPOS, 0, 0));
        const COLORREF sfumato = InterpolaColore(principale, ColoreContrasto(principale), contrasto / 12.0);
        for (CBlocco* b : piazzati) {
            if (b == m_pBlocco) continue;
            disegna(b, [&](CBlocco* x) {
                if (doppio) x->DisegnaConSpessore(&dc, scala, 1);
                else x->DisegnaConColore(&dc, scala, sfumato);
            });
        }
        // Drawn after the others so that it stays on top where they overlap, with width 3 against
        // 1 or in the main colour against the blended one. Without highlight the selected block is
        // drawn alone.
        disegna(m_pBlocco, [&](CBlocco* x) {
            if (doppio) x->DisegnaConSpessore(&dc, scala, 3);
            else x->DisegnaConColore(&dc, scala, principale);
        });
    } else {
        disegna(m_pBlocco, [&](CBlocco* x) { x->Disegna(&dc, scala); });
    }
    dc.RestoreDC(salvato);
}

// Paints the preview and follows the contrast slider; other messages go to the base class.
// WM_PAINT is handled completely here, and the inner block ends CPaintDC's painting before the
// label editor is opened.
LRESULT CDialogoElencoBlocchi::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL) {
        // The contrast slider moved: the other blocks' colour follows.
        const LRESULT risultato = CDialogoBase::WindowProc(message, wParam, lParam);
        DisegnaAnteprima();
        return risultato;
    }
    if (message != WM_PAINT) return CDialogoBase::WindowProc(message, wParam, lParam);
    {
        CPaintDC dc(this);
        DisegnaCornice(dc);
    }
    if (m_daModificare) {
        // The label of a newly remembered item opens once the window is shown.
        HTREEITEM h = m_daModificare;
        // Cleared before the calls below, which can cause another paint; otherwise the label
        // editor would be opened again.
        m_daModificare = nullptr;
        m_Albero.SelectItem(h);
        m_Albero.EditLabel(h);
    }
    return 0;
}

// Writes each block in the tree to a file of its own in the chosen folder and returns how many
// were written. Nested blocks are included, so a block containing two others gives three files.
// One that gets no path or cannot be written is left out and the rest continue.
int CDialogoElencoBlocchi::SalvaBloccoSuFile(const CString& cartellaScelta)
{
    CString cartella = cartellaScelta;
    if (!cartella.IsEmpty() && cartella[cartella.GetLength() - 1] != '\\' && cartella[cartella.GetLength() - 1] != '/')
        cartella += "\\";
    std::vector<HTREEITEM> voci;
    RaccogliVociAlbero(m_Albero, m_Albero.GetRootItem(), voci);
    int scritti = 0;
    for (HTREEITEM h : voci) {
        CBlocco* b = BloccoDi(h);
        if (!b) continue;
        const CString percorso = NomeFileEsportazione(cartella, m_Albero.GetItemText(h), [](const CString& p) {
            return GetFileAttributes(p) != INVALID_FILE_ATTRIBUTES;
        });
        if (percorso.IsEmpty()) continue;
        // Each block gets a temporary drawing with a single layer and undo switched off. A clone
        // goes into it, because the listed block stays in use by the tree.
        CVantrelDoc temporaneo(false, false, false, false, false, false);
        auto* livello = new CLivello(1, "", 0xFFFFFF, 1, 0, 0x8B);
        temporaneo.livelli.Add(livello);
        temporaneo.livelloCorrente = livello;
        temporaneo.annulla.SetEnabled(false);
        CEnte* copia = b->Clona();
        if (!copia || !temporaneo.AggiungiEnteConAttributi(copia)) continue;
        if (temporaneo.ScriviDisegno(percorso, 0xFFFF, true)) ++scritti;
    }
    return scritti;
}

// Prints the listed blocks, nested ones included, after the page setup. Cancelling the setup
// prints nothing, and having no printer ends with a message.
void CDialogoElencoBlocchi::Stampa()
{
    std::vector<HTREEITEM> voci;
    RaccogliVociAlbero(m_Albero, m_Albero.GetRootItem(), voci);
    std::vector<CBlocco*> inOrdine;
    for (HTREEITEM h : voci)
        if (CBlocco* b = BloccoDi(h)) inOrdine.push_back(b);
    const std::vector<BloccoStampa> blocchi = RaccogliBlocchiStampa(inOrdine);
    CPaginaElencoBlocchi impostazione(this);
    if (impostazione.DoModal() != IDOK) return;
    // The printer the page setup chose, else the program's (the default printer).
    HDC h = impostazione.CreatePrinterDC();
    if (!h) {
        PRINTDLG pd{};
        if (CWinApp* app = AfxGetApp(); app && app->GetPrinterDeviceDefaults(&pd))
            h = CreaDCDaImpostazioni(pd.hDevNames, impostazione.m_psd.hDevMode ? impostazione.m_psd.hDevMode : pd.hDevMode);
    }
    CDC dc;
    if (!h || !dc.Attach(h)) {
        // A context that could not be attached has no owner, so it is deleted here; once attached,
        // it is released through dc at the end.
        if (h) ::DeleteDC(h);
        AfxMessageBox(Stringa(62827, "Nessuna stampante!"), MB_OK | MB_ICONSTOP);
        return;
    }
    CDialogoAvanzamento avanzamento;
    avanzamento.ApriConId(static_cast<int>(blocchi.size()), 62836);
    const bool biancoNero = LeggiProfiloIntero("", "StampaBW", 0) == 1;
    StampaPagineElencoBlocchi(dc, blocchi, m_pDocumento ? CString(m_pDocumento->GetTitle()) : CString(), biancoNero,
                              [&](int n) { avanzamento.Avanza(n); });
    avanzamento.Chiudi();
    dc.DeleteDC();
}

// Holds the optional functions that read and edit the block types. While leggi is empty the
// built-in types are used. modifica must be registered before the dialog opens, since OnInitDialog
// checks it once to enable the button.
ServiziTipiBlocco& TipiBloccoRegistrati()
{
    static ServiziTipiBlocco servizi;
    return servizi;
}

// Refills the combo from the registered types or, without them, from kTipi; the two lists are not
// merged. Registered descriptions are shown as they come, built-in names are translated. The item
// data must hold the type number, as OnSelezione and OnCambiaTipo read it back.
void CDialogoElencoBlocchi::RiempiTipi()
{
    m_Tipi.ResetContent();
    if (TipiBloccoRegistrati().leggi) {
        for (const auto& [numero, descrizione] : TipiBloccoRegistrati().leggi()) {
            const int i = m_Tipi.AddString(descrizione);
            m_Tipi.SetItemData(i, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(numero)));
        }
        return;
    }
    for (const TipoBlocco& t : kTipi) {
        const int i = m_Tipi.AddString(TraduciTesto(t.nome));
        m_Tipi.SetItemData(i, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(t.numero)));
    }
}

BOOL CDialogoElencoBlocchi::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    if (codice == CBN_SELCHANGE && id == IDC_ELENCO_TIPO) {
        OnCambiaTipo();
        return TRUE;
    }
    if (codice == BN_CLICKED) {
        switch (id) {
        case IDC_ELENCO_OK: OnConferma(); return TRUE;
        case IDC_ELENCO_ELIMINA: OnElimina(); return TRUE;
        case IDC_ELENCO_TOGLI_RIFERIMENTO: OnTogliRiferimento(); return TRUE;
        case IDC_ELENCO_APRI: OnApriFile(); return TRUE;
        case IDC_ELENCO_GLOBALE: OnLibreriaGlobale(); return TRUE;
        case IDC_ELENCO_LOCALE: OnLibreriaLocale(); return TRUE;
        case IDC_ELENCO_STAMPA: Stampa(); return TRUE;
        case IDC_ELENCO_TIPI:
            // The list is read again only when the editor reports success.
            if (TipiBloccoRegistrati().modifica && TipiBloccoRegistrati().modifica(this)) RiempiTipi();
            return TRUE;
        case IDC_ELENCO_ESPORTA:
        case 4: {
            CDialogoCartella cartella(Stringa(62842, "Seleziona la cartella dei disegni"), LeggiPercorsoDisegni(), this);
            if (cartella.DoModal() == IDOK && !cartella.GetPath().IsEmpty()) SalvaBloccoSuFile(cartella.GetPath());
            return TRUE;
        }
        case IDC_ELENCO_ABILITA:
        case IDC_ELENCO_AUTOSCALA:
        case IDC_ELENCO_EVIDENZIA:
        case IDC_ELENCO_DOPPIO:
        case IDC_ELENCO_COLORE:
            // The base class goes first; the button states are then read back to enable the
            // dependent options and repaint the preview.
            CDialogoBase::OnCommand(wParam, lParam);
            AggiornaOpzioni();
            DisegnaAnteprima();
            return TRUE;
        default: break;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

BOOL CDialogoElencoBlocchi::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm || static_cast<int>(nm->idFrom) != IDC_ELENCO_ALBERO) return CDialogoBase::OnNotify(wParam, lParam, pResult);
    switch (nm->code) {
    case TVN_SELCHANGED:
        OnSelezione(reinterpret_cast<NMTREEVIEW*>(lParam)->itemNew.hItem);
        *pResult = 0;
        return TRUE;
    // A nonzero result stops the tree from opening the editor.
    case TVN_BEGINLABELEDIT:
        // Roots keep their names.
        *pResult = BloccoDi(reinterpret_cast<NMTVDISPINFO*>(lParam)->item.hItem) ? 0 : 1;
        return TRUE;
    // The text is null when editing was cancelled, and then nothing is renamed. Otherwise a
    // nonzero result tells the tree to accept the label.
    case TVN_ENDLABELEDIT: {
        const TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(lParam)->item;
        *pResult = item.pszText ? (OnFineModificaNome(item.hItem, item.pszText) ? 1 : 0) : 0;
        return TRUE;
    }
    case TVN_ITEMEXPANDED: {
        const NMTREEVIEW* tv = reinterpret_cast<NMTREEVIEW*>(lParam);
        const DWORD_PTR dato = m_Albero.GetItemData(tv->itemNew.hItem);
        // Roots alone change image when opened or closed; a block's image tells whether it
        // contains others and is left alone.
        if (dato >= RADICE_LOCALE && dato <= RADICE_GLOBALE) {
            int chiusa = 0, aperta = 0;
            ImmaginiRadice(static_cast<RadiceElenco>(dato), chiusa, aperta);
            const int immagine = tv->action == TVE_EXPAND ? aperta : chiusa;
            m_Albero.SetItemImage(tv->itemNew.hItem, immagine, immagine);
        }
        *pResult = 0;
        return TRUE;
    }
    default: break;
    }
    return CDialogoBase::OnNotify(wParam, lParam, pResult);
}
