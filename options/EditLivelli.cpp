/*
 * Edits a drawing's layers in a modal dialog and leaves it to the caller to put the result into
 * the document. RigheLivelli holds one copy per row; Carica fills it when the dialog opens,
 * OnCommand and LeggiControlli change it, and Consegna hands the copies over on OK. List index and
 * row index are the same number, and m_pLivelloSelezionato points at the copy of the selected row,
 * so a change in the number of rows must be followed by a refill and a new selection.
 * m_riempiendoLivelli keeps notifications caused by the code itself from being read as edits.
 */
#include "options/EditLivelli.h"

#include <algorithm>
#include <climits>

#include "document/ImpostazioniGriglia.h"
#include "geometry/CScala.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "options/PaginaOpzioni.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ControlliComuni.h"

// ---------------------------------------------------------------------------------------------
// Rows

int RigheLivelli::Carica(CArrayLivelli& livelli, const CLivello* corrente)
{
    // Both members are emptied first, so a second load starts afresh. That destroys the earlier
    // copies, so corrente must point to a layer outside the rows, and pointers from Riga must not
    // be kept across a call.
    m_righe.clear();
    m_totale.Azzera();
    int rigaCorrente = -1;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli.GetAt(i);
        // Skipped layers leave no gap, so a row index is not an index into livelli. With layers
        // -1, 5 (suspended), 7 and 8 the rows are -1, 7 and 8, and a current layer 8 gives row 2.
        if (!l || l->Sospeso() || l->numero == -3) continue;
        // The copy carries no entities, so what the editor needs to know about them, their
        // presence and their extents, is worked out here from the original and kept in the copy.
        auto copia = std::make_unique<CLivello>(*l, false);
        copia->AzzeraMarche();
        copia->ingombro.Azzera();
        if (l->numero >= 0) {
            bool primo = true;
            for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
                CEnte* e = l->enti.GetAt(k);
                // Erased entities count as absent: a layer holding nothing else is not marked as
                // in use here.
                if (!e || e->Cancellato()) continue;
                copia->flag |= LIVELLO_CON_ENTI;
                // The first extents replace the zeroed box and later ones are joined to it, so the
                // union does not start from an empty box. The total below is built the same way.
                if (primo) copia->ingombro = e->Estensione();
                else copia->ingombro.Unisci(e->Estensione());
                primo = false;
            }
            if (!primo) {
                if (m_totale.Vuoto()) m_totale = copia->ingombro;
                else m_totale.Unisci(copia->ingombro);
            }
        }
        // Conta() is read before the push, so it is the index this copy is about to take. The
        // first match wins if two layers share a number.
        if (corrente && copia->numero == corrente->numero && rigaCorrente < 0) rigaCorrente = Conta();
        m_righe.push_back(std::move(copia));
    }
    // 0 also stands for no match and for no rows at all; SelezionaRiga copes with both, since it
    // checks for an empty set before clamping.
    return rigaCorrente < 0 ? 0 : rigaCorrente;
}

namespace {
// The layer is marked changed only if its flag word really differs afterwards. Setting a bit that
// is already set leaves LIVELLO_CAMBIATO alone, so rereading all the check boxes after one edit
// does not mark a row by itself.
void CambiaBitLivello(CLivello& l, WORD bit, bool acceso)
{
    const WORD prima = l.flag;
    if (acceso) l.flag |= bit;
    else l.flag &= static_cast<WORD>(~bit);
    if (l.flag != prima) l.flag |= LIVELLO_CAMBIATO;
}
} // namespace

// Values below the valid start mean that a combo had no selection, and the row keeps what it has:
// LeggiControlli passes the thickness index plus 1, so an empty selection of -1 arrives as 0 and
// fails the test for 1 or more.
void RigheLivelli::Applica(int riga, const CString& nome, int stile, int spessore, bool coloreScelto, COLORREF colore,
                           bool attivo, bool stampa, bool visibile, bool soloCorrente)
{
    CLivello* l = Riga(riga);
    if (!l) return;
    CambiaBitLivello(*l, LIVELLO_SELEZIONABILE, attivo);
    CambiaBitLivello(*l, LIVELLO_STAMPATO, stampa);
    CambiaBitLivello(*l, LIVELLO_VISIBILE, visibile);
    CambiaBitLivello(*l, LIVELLO_SOLO_CORRENTE, soloCorrente);
    bool cambiato = false;
    if (l->nome != nome) l->nome = nome, cambiato = true;
    if (stile >= 0 && l->stile != stile) l->stile = stile, cambiato = true;
    if (spessore >= 1 && l->spessore != spessore) l->spessore = spessore, cambiato = true;
    if (coloreScelto && l->colore != colore) l->colore = colore, cambiato = true;
    if (cambiato) l->flag |= LIVELLO_CAMBIATO;
}

void RigheLivelli::DoppioClic(int riga)
{
    CLivello* l = Riga(riga);
    if (!l) return;
    const WORD entrambi = LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE;
    // Worked out from both bits before either changes, since the first call below already alters
    // the pair. A visible layer that is not selectable gets both bits, and the next double click
    // clears both.
    const bool accendi = (l->flag & entrambi) != entrambi;
    CambiaBitLivello(*l, LIVELLO_VISIBILE, accendi);
    CambiaBitLivello(*l, LIVELLO_SELEZIONABILE, accendi);
}

void RigheLivelli::ImpostaTutti(WORD bit, bool acceso)
{
    for (auto& l : m_righe)
        if (l->numero >= 0) CambiaBitLivello(*l, bit, acceso);
}

// With a last row numbered 7 and the word "Livello", the new row is number 8 and is named "Livello
// 8". A modello outside the rows, such as the -1 passed when nothing is selected, gives a standard
// layer instead of a copy. The result is the index of the new last row, ready for SelezionaRiga.
int RigheLivelli::Nuovo(int modello, const CString& parolaLivello)
{
    const int numero = m_righe.empty() ? 999 : m_righe.back()->numero + 1;
    CString nome;
    nome.Format("%s %i", parolaLivello.GetString(), numero);
    std::unique_ptr<CLivello> nuovo;
    if (CLivello* m = Riga(modello)) {
        nuovo = std::make_unique<CLivello>(*m, false);
        nuovo->numero = numero;
        nuovo->nome = nome;
        nuovo->AzzeraMarche();
    } else {
        nuovo = std::make_unique<CLivello>(numero, nome, 0, 1, 0, LIVELLO_STANDARD);
    }
    // LIVELLO_NUOVO keeps DisegnaAnteprima from looking for this row in the document, and
    // LIVELLO_MODIFICABILE makes AggiornaControlli enable the name and the delete button.
    nuovo->flag |= LIVELLO_NUOVO | LIVELLO_MODIFICABILE;
    m_righe.push_back(std::move(nuovo));
    return Conta() - 1;
}

void RigheLivelli::Elimina(int riga)
{
    // The erase destroys the copy, so a caller still pointing at it must drop the pointer first.
    // The rows after it move up by one.
    if (Riga(riga)) m_righe.erase(m_righe.begin() + riga);
}

int RigheLivelli::EliminaNonUsati()
{
    const size_t prima = m_righe.size();
    // The copies have no entities to count, so the test relies on the mark that Carica set from
    // the originals. Rows with negative numbers stay in any case.
    std::erase_if(m_righe, [](const std::unique_ptr<CLivello>& l) {
        return l->numero >= 0 && !(l->flag & LIVELLO_CON_ENTI);
    });
    return static_cast<int>(prima - m_righe.size());
}

bool RigheLivelli::HaLivelloAttivo() const
{
    // Rows with negative numbers do not count, so OnOK refuses a set in which only they are
    // active.
    return std::any_of(m_righe.begin(), m_righe.end(),
                       [](const std::unique_ptr<CLivello>& l) { return l->numero >= 0 && l->Selezionabile(nullptr); });
}

// Ownership leaves the unique_ptrs here, so whoever receives the vector has to delete the layers;
// in the dialog that is done through m_aRisultato. Afterwards Conta gives 0 and Riga gives null.
std::vector<CLivello*> RigheLivelli::Consegna()
{
    std::vector<CLivello*> r;
    for (auto& l : m_righe) {
        l->flag &= static_cast<WORD>(~LIVELLO_CON_ENTI);
        r.push_back(l.release());
    }
    m_righe.clear();
    return r;
}

// ---------------------------------------------------------------------------------------------
// Dialog

namespace {

// IDC_LIV_DOPPIO and IDC_LIV_COLORE_EVIDENZA must stay consecutive, because CheckRadioButton
// treats them as a range.
enum : int
{
    IDC_LIV_LISTA = 1308,
    IDC_LIV_NOME = 1040,
    IDC_LIV_NUMERO = 1288,
    IDC_LIV_STILE = 1309,
    IDC_LIV_SPESSORE = 1135,
    IDC_LIV_COLORE = 1310,
    IDC_LIV_VISIBILE = 1305,
    IDC_LIV_ATTIVO = 1306,
    IDC_LIV_STAMPA = 1022,
    IDC_LIV_SOLO_CORRENTE = 1187,
    IDC_LIV_NUOVO = 3,
    IDC_LIV_ELIMINA = 1167,
    IDC_LIV_NON_USATI = 1169,
    IDC_LIV_ATTIVA_TUTTO = 1168,
    IDC_LIV_DISATTIVA_TUTTO = 1170,
    IDC_LIV_MOSTRA_TUTTO = 1171,
    IDC_LIV_NASCONDI_TUTTO = 1172,
    IDC_LIV_ANTEPRIMA = 1049,
    IDC_LIV_AUTOSCALA = 1153,
    IDC_LIV_EVIDENZIA = 1154,
    IDC_LIV_DOPPIO = 1297,
    IDC_LIV_COLORE_EVIDENZA = 1298,
    IDC_LIV_CONTRASTO = 1155,
    IDC_LIV_RIQUADRO = 1027,
};

// Positions are in dialog units. The list box must not get LBS_SORT: sorting would break the match
// between list index and row index on which RigaSelezionata and OnDrawItem rely.
ModelloDialogo ModelloEditLivelli()
{
    ModelloDialogo m = CreaModelloDialogo(616, "Edit Livelli", 400, 250, STILE_DIALOGO_MODALE);
    const DWORD campo = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    const DWORD combo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    const DWORD casella = WS_TABSTOP | BS_AUTOCHECKBOX;
    const DWORD pulsante = WS_TABSTOP | BS_PUSHBUTTON;
    // Rows drawn as the layer list draws them: flag icons, number, name and a sample line.
    AggiungiVisibile(m, "ListBox", "", IDC_LIV_LISTA, 7, 7, 180, 150,
                     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    AggiungiVisibile(m, "Static", "Nome", IDC_STATIC, 195, 9, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_LIV_NOME, 240, 7, 100, 13, campo);
    AggiungiVisibile(m, "Edit", "", IDC_LIV_NUMERO, 345, 7, 45, 13, campo);
    AggiungiVisibile(m, "Static", "Stile", IDC_STATIC, 195, 27, 40, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_LIV_STILE, 240, 25, 100, 100, combo | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    AggiungiVisibile(m, "Static", "Spessore", IDC_STATIC, 195, 45, 40, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_LIV_SPESSORE, 240, 43, 100, 100, combo | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    AggiungiVisibile(m, "Static", "Colore", IDC_STATIC, 195, 63, 40, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_LIV_COLORE, 240, 61, 100, 120, combo | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    AggiungiVisibile(m, "Button", "Visibile", IDC_LIV_VISIBILE, 195, 81, 60, 12, casella);
    AggiungiVisibile(m, "Button", "Attivo", IDC_LIV_ATTIVO, 260, 81, 60, 12, casella);
    AggiungiVisibile(m, "Button", "Stampa", IDC_LIV_STAMPA, 325, 81, 60, 12, casella);
    AggiungiVisibile(m, "Button", "Solo se {e} il livello selezionato.", IDC_LIV_SOLO_CORRENTE, 195, 95, 190, 12, casella);
    AggiungiVisibile(m, "Button", "Nuovo Livello", IDC_LIV_NUOVO, 195, 112, 60, 14, pulsante);
    AggiungiVisibile(m, "Button", "Elimina", IDC_LIV_ELIMINA, 260, 112, 60, 14, pulsante);
    AggiungiVisibile(m, "Button", "Elimina non usati", IDC_LIV_NON_USATI, 325, 112, 65, 14, pulsante);
    AggiungiVisibile(m, "Button", "Attiva Tutto", IDC_LIV_ATTIVA_TUTTO, 195, 130, 60, 14, pulsante);
    AggiungiVisibile(m, "Button", "Disattiva Tutto", IDC_LIV_DISATTIVA_TUTTO, 260, 130, 60, 14, pulsante);
    AggiungiVisibile(m, "Button", "Mostra Tutto", IDC_LIV_MOSTRA_TUTTO, 195, 146, 60, 14, pulsante);
    AggiungiVisibile(m, "Button", "Nascondi Tutto", IDC_LIV_NASCONDI_TUTTO, 260, 146, 60, 14, pulsante);
    // The frame only reserves the area of the preview; DisegnaAnteprima asks for its rectangle and
    // paints inside it.
    AggiungiVisibile(m, "Static", "", IDC_LIV_RIQUADRO, 7, 162, 180, 80, SS_BLACKFRAME);
    AggiungiVisibile(m, "Button", "Abilita", IDC_LIV_ANTEPRIMA, 195, 166, 60, 12, casella);
    AggiungiVisibile(m, "Button", "Autoscala", IDC_LIV_AUTOSCALA, 260, 166, 60, 12, casella);
    AggiungiVisibile(m, "Button", "Evidenzia", IDC_LIV_EVIDENZIA, 325, 166, 60, 12, casella);
    // WS_GROUP here and again on the slider limits the group to these two buttons, so checking one
    // clears only the other.
    AggiungiVisibile(m, "Button", "2 X", IDC_LIV_DOPPIO, 195, 182, 60, 12, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Colore", IDC_LIV_COLORE_EVIDENZA, 260, 182, 60, 12, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "msctls_trackbar32", "", IDC_LIV_CONTRASTO, 195, 198, 190, 15, WS_TABSTOP | WS_GROUP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 280, 228, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 340, 228, 50, 14, pulsante);
    return m;
}

// A colour outside the table gives -1. The combo then shows no selection, and LeggiControlli
// passes coloreScelto as false, which keeps the colour.
int IndiceColore16Esatto(COLORREF c)
{
    for (int i = 0; i < 16; ++i)
        if (ColoriStandard16[i] == c) return i;
    return -1;
}

// Neither helper tests for null, so they are for use only while the dialog's controls exist.
CComboBox& ComboLivelli(CWnd& d, int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }
CListBox& ListaLivelli(CWnd& d) { return *static_cast<CListBox*>(d.GetDlgItem(IDC_LIV_LISTA)); }

// A layer 5 named "Muri" that holds entities gives "5  Muri  *"; a negative number is replaced by
// four spaces.
CString TestoRigaLivello(const CLivello& l)
{
    CString t;
    if (l.numero >= 0) t.Format("%i  %s", l.numero, l.nome.GetString());
    else t = "    " + l.nome;
    if (l.flag & LIVELLO_CON_ENTI) t += "  *";
    return t;
}

} // namespace

BEGIN_MESSAGE_MAP(CEditLivelli, CDialogoBase)
ON_WM_PAINT()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CEditLivelli::CEditLivelli(CWnd* pParent) : CDialogoBase(616, pParent)
{
    // m_modelloInMemoria points into this object, so the template lasts as long as the dialog
    // created from it.
    m_modelloLivelli = ModelloEditLivelli();
    m_modelloInMemoria = &m_modelloLivelli;
    m_bAnteprima = LeggiProfiloIntero("Livelli", "Anteprima", 0);
    m_bAutoscala = LeggiProfiloIntero("Livelli", "Autoscala", 0);
    m_bEvidenzia = LeggiProfiloIntero("Livelli", "Evidenzia", 0);
    m_nContrasto = LeggiProfiloIntero("Livelli", "Contrasto", 6);
    if (m_nContrasto > 12) m_nContrasto = 6;
    m_bDoppioSpessore = LeggiProfiloIntero("Livelli", "ESpessore", 0);
}

// The settings are stored whichever button closed the dialog. The layers in m_aRisultato are not
// freed here, as after OK they belong to the caller.
CEditLivelli::~CEditLivelli()
{
    if (CProfiloApplicazione* app = ProfiloApplicazione()) {
        app->WriteProfileInt("Livelli", "Anteprima", m_bAnteprima);
        app->WriteProfileInt("Livelli", "Autoscala", m_bAutoscala);
        app->WriteProfileInt("Livelli", "Evidenzia", m_bEvidenzia);
        app->WriteProfileInt("Livelli", "Contrasto", m_nContrasto);
        app->WriteProfileInt("Livelli", "ESpessore", m_bDoppioSpessore);
    }
}

// Whoever wants to keep a layer from the result must take its pointer out of the vector before
// calling this.
void CEditLivelli::LiberaRisultato()
{
    for (CLivello* l : m_aRisultato) delete l;
    m_aRisultato.clear();
}

BOOL CEditLivelli::OnInitDialog()
{
    // Filling the controls sends notifications to OnCommand; while this is set they go to the base
    // class instead of reaching LeggiControlli with half-filled controls.
    m_riempiendoLivelli = true;
    CDialogoBase::OnInitDialog();
    // The style and thickness combos draw their samples.
    m_comboStile.SubclassDlgItem(IDC_LIV_STILE, this);
    m_comboStile.Riempi();
    m_comboSpessore.SubclassDlgItem(IDC_LIV_SPESSORE, this);
    m_comboSpessore.Riempi();
    m_comboColore.SubclassDlgItem(IDC_LIV_COLORE, this);
    m_comboColore.Riempi();
    // These checks must come before RegolaAnteprima, which copies the buttons' state back into the
    // members; called earlier, it would replace the stored settings with those of unchecked boxes.
    CheckRadioButton(IDC_LIV_DOPPIO, IDC_LIV_COLORE_EVIDENZA, m_bDoppioSpessore ? IDC_LIV_DOPPIO : IDC_LIV_COLORE_EVIDENZA);
    CheckDlgButton(IDC_LIV_ANTEPRIMA, m_bAnteprima ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LIV_AUTOSCALA, m_bAutoscala ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LIV_EVIDENZIA, m_bEvidenzia ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* s = GetDlgItem(IDC_LIV_CONTRASTO)) {
        // The range goes first because a trackbar clamps its position to the range in force.
        s->SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(1, 12));
        s->SendMessage(TBM_SETPOS, TRUE, m_nContrasto);
    }
    // m_pLivelloSelezionato still points to the caller's current layer here, and only its number
    // matters. SelezionaRiga then replaces it with the row's own copy.
    const int corrente = m_pLivelli ? m_righe.Carica(*m_pLivelli, m_pLivelloSelezionato) : 0;
    RiempiLista();
    RegolaAnteprima();
    SelezionaRiga(corrente);
    TraduciDialogo(this);
    m_riempiendoLivelli = false;
    return TRUE;
}

void CEditLivelli::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != IDC_LIV_LISTA || !lpDrawItemStruct) {
        CDialogoBase::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    const DRAWITEMSTRUCT& voce = *lpDrawItemStruct;
    const int riga = static_cast<int>(voce.itemID);
    // Windows sends itemID -1 for an empty list that has the focus; as an int it fails the range
    // test and gives a null layer.
    const CLivello* livello = riga >= 0 && riga < m_righe.Conta() ? m_righe.Riga(riga) : nullptr;
    CDC* dc = CDC::FromHandle(voce.hDC);
    m_disegnoRighe.DisegnaRiga(dc, voce.rcItem, livello, voce.itemState);
    if (dc && (voce.itemState & ODS_FOCUS)) dc->DrawFocusRect(&voce.rcItem);
}

// For a fixed-height owner-drawn list this message arrives while the control is being created,
// before OnInitDialog, so the height cannot depend on the rows.
void CEditLivelli::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (nIDCtl == IDC_LIV_LISTA && lpMeasureItemStruct) {
        lpMeasureItemStruct->itemHeight = CListaIcone::kPassoIcone;
        return;
    }
    CDialogoBase::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

// ResetContent drops the selection, so it is set again if the index still exists. SetCurSel sends
// no LBN_SELCHANGE, so a caller that added or removed rows must call SelezionaRiga next to renew
// m_pLivelloSelezionato.
void CEditLivelli::RiempiLista()
{
    CListBox& lista = ListaLivelli(*this);
    const int sel = lista.GetCurSel();
    lista.ResetContent();
    for (int i = 0; i < m_righe.Conta(); ++i) lista.AddString(TestoRigaLivello(*m_righe.Riga(i)));
    if (sel >= 0 && sel < lista.GetCount()) lista.SetCurSel(sel);
}

// Without a selection this is LB_ERR, which is -1; Riga turns that into null.
int CEditLivelli::RigaSelezionata() const
{
    return static_cast<CListBox*>(GetDlgItem(IDC_LIV_LISTA))->GetCurSel();
}

// Clamping lets the delete command pass the index of the row just removed: after deleting row 4 of
// five, 4 becomes 3 and the new last row is selected. With no rows the clamp's upper bound would
// be below its lower one, hence the early return.
void CEditLivelli::SelezionaRiga(int indice)
{
    if (m_righe.Conta() == 0) {
        m_pLivelloSelezionato = nullptr;
        AggiornaControlli();
        return;
    }
    indice = std::clamp(indice, 0, m_righe.Conta() - 1);
    ListaLivelli(*this).SetCurSel(indice);
    m_pLivelloSelezionato = m_righe.Riga(indice);
    AggiornaControlli();
    Invalidate();
}

// The flag is restored rather than cleared at the end, so a call from OnInitDialog leaves it set
// for the rest of the setup. SetDlgItemText raises EN_CHANGE at once, and without the flag
// LeggiControlli would write controls still showing the previous row into the new one.
void CEditLivelli::AggiornaControlli()
{
    const bool prima = m_riempiendoLivelli;
    m_riempiendoLivelli = true;
    CLivello* l = m_pLivelloSelezionato;
    GetDlgItem(IDC_LIV_NUMERO)->EnableWindow(FALSE);
    for (int id : {IDC_LIV_NOME, IDC_LIV_STILE, IDC_LIV_COLORE, IDC_LIV_SPESSORE, IDC_LIV_VISIBILE, IDC_LIV_ATTIVO,
                   IDC_LIV_STAMPA, IDC_LIV_ELIMINA, IDC_LIV_SOLO_CORRENTE})
        GetDlgItem(id)->EnableWindow(l ? TRUE : FALSE);
    if (l) {
        CheckDlgButton(IDC_LIV_ATTIVO, (l->flag & LIVELLO_SELEZIONABILE) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_LIV_STAMPA, (l->flag & LIVELLO_STAMPATO) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_LIV_VISIBILE, (l->flag & LIVELLO_VISIBILE) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_LIV_SOLO_CORRENTE, (l->flag & LIVELLO_SOLO_CORRENTE) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(IDC_LIV_NOME, l->nome);
        SetDlgItemInt(IDC_LIV_NUMERO, static_cast<UINT>(l->numero), TRUE);
        ComboLivelli(*this, IDC_LIV_STILE).SetCurSel(l->stile);
        // Thickness starts at 1 and the combo at 0: thickness 3 selects entry 2, and
        // LeggiControlli adds the 1 back.
        ComboLivelli(*this, IDC_LIV_SPESSORE).SetCurSel(l->spessore - 1);
        ComboLivelli(*this, IDC_LIV_COLORE).SetCurSel(IndiceColore16Esatto(l->colore));
        // These lines narrow the general enabling above, so they must come after it.
        GetDlgItem(IDC_LIV_SOLO_CORRENTE)->EnableWindow((l->flag & LIVELLO_VISIBILE) ? TRUE : FALSE);
        const bool modificabile = (l->flag & LIVELLO_MODIFICABILE) != 0;
        GetDlgItem(IDC_LIV_ELIMINA)->EnableWindow(modificabile ? TRUE : FALSE);
        GetDlgItem(IDC_LIV_NOME)->EnableWindow(modificabile ? TRUE : FALSE);
        GetDlgItem(IDC_LIV_NUMERO)->ShowWindow(modificabile ? SW_SHOW : SW_HIDE);
        GetDlgItem(IDC_LIV_ATTIVO)->ShowWindow(l->numero < -1 ? SW_HIDE : SW_SHOW);
    }
    m_riempiendoLivelli = prima;
}

// Copies all the controls into the selected row, whichever one changed. It must be called with
// m_riempiendoLivelli false, as OnCommand ensures, because it ends by clearing the flag instead of
// restoring it.
void CEditLivelli::LeggiControlli()
{
    const int riga = RigaSelezionata();
    if (!m_pLivelloSelezionato || riga < 0) return;
    CString nome;
    GetDlgItemText(IDC_LIV_NOME, nome);
    const int colore = ComboLivelli(*this, IDC_LIV_COLORE).GetCurSel();
    m_righe.Applica(riga, nome, ComboLivelli(*this, IDC_LIV_STILE).GetCurSel(),
                    ComboLivelli(*this, IDC_LIV_SPESSORE).GetCurSel() + 1, colore >= 0,
                    colore >= 0 ? ColoriStandard16[colore] : 0, IsDlgButtonChecked(IDC_LIV_ATTIVO) == BST_CHECKED,
                    IsDlgButtonChecked(IDC_LIV_STAMPA) == BST_CHECKED, IsDlgButtonChecked(IDC_LIV_VISIBILE) == BST_CHECKED,
                    IsDlgButtonChecked(IDC_LIV_SOLO_CORRENTE) == BST_CHECKED);
    GetDlgItem(IDC_LIV_SOLO_CORRENTE)->EnableWindow(IsDlgButtonChecked(IDC_LIV_VISIBILE) == BST_CHECKED);
    m_riempiendoLivelli = true;
    CListBox& lista = ListaLivelli(*this);
    // A list box cannot change a string in place, so the entry is removed and inserted again at
    // the same index, and the selection lost with it is set anew.
    lista.DeleteString(static_cast<UINT>(riga));
    lista.InsertString(riga, TestoRigaLivello(*m_righe.Riga(riga)));
    lista.SetCurSel(riga);
    m_riempiendoLivelli = false;
}

void CEditLivelli::RegolaAnteprima()
{
    m_bAnteprima = IsDlgButtonChecked(IDC_LIV_ANTEPRIMA) == BST_CHECKED;
    m_bAutoscala = IsDlgButtonChecked(IDC_LIV_AUTOSCALA) == BST_CHECKED;
    m_bEvidenzia = IsDlgButtonChecked(IDC_LIV_EVIDENZIA) == BST_CHECKED;
    m_bDoppioSpessore = IsDlgButtonChecked(IDC_LIV_DOPPIO) == BST_CHECKED;
    GetDlgItem(IDC_LIV_RIQUADRO)->EnableWindow(m_bAnteprima);
    GetDlgItem(IDC_LIV_AUTOSCALA)->EnableWindow(m_bAnteprima);
    GetDlgItem(IDC_LIV_EVIDENZIA)->EnableWindow(m_bAnteprima);
    GetDlgItem(IDC_LIV_DOPPIO)->EnableWindow(m_bAnteprima && m_bEvidenzia);
    GetDlgItem(IDC_LIV_COLORE_EVIDENZA)->EnableWindow(m_bAnteprima && m_bEvidenzia);
    // The contrast only affects highlighting by colour, so the slider is off while the thickness
    // choice is on.
    GetDlgItem(IDC_LIV_CONTRASTO)->EnableWindow(m_bAnteprima && m_bEvidenzia && !m_bDoppioSpessore);
    Invalidate();
}

BOOL CEditLivelli::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (m_riempiendoLivelli) return CDialogoBase::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_LIV_LISTA:
        if (codice == LBN_SELCHANGE) {
            const int riga = RigaSelezionata();
            m_pLivelloSelezionato = m_righe.Riga(riga);
            AggiornaControlli();
            Invalidate();
        } else if (codice == LBN_DBLCLK) {
            // Only flags change here, so the row objects survive and m_pLivelloSelezionato stays
            // valid across the refill.
            m_righe.DoppioClic(RigaSelezionata());
            RiempiLista();
            AggiornaControlli();
        }
        return TRUE;
    case IDC_LIV_NOME:
        if (codice == EN_CHANGE) LeggiControlli();
        return TRUE;
    case IDC_LIV_STILE:
    case IDC_LIV_SPESSORE:
    case IDC_LIV_COLORE:
        if (codice == CBN_SELCHANGE) LeggiControlli();
        return TRUE;
    case IDC_LIV_VISIBILE:
    case IDC_LIV_ATTIVO:
    case IDC_LIV_STAMPA:
    case IDC_LIV_SOLO_CORRENTE: LeggiControlli(); return TRUE;
    case IDC_LIV_ATTIVA_TUTTO:
    case IDC_LIV_DISATTIVA_TUTTO:
    case IDC_LIV_MOSTRA_TUTTO:
    case IDC_LIV_NASCONDI_TUTTO: {
        const WORD bit = (id == IDC_LIV_ATTIVA_TUTTO || id == IDC_LIV_DISATTIVA_TUTTO) ? LIVELLO_SELEZIONABILE : LIVELLO_VISIBILE;
        m_righe.ImpostaTutti(bit, id == IDC_LIV_ATTIVA_TUTTO || id == IDC_LIV_MOSTRA_TUTTO);
        RiempiLista();
        AggiornaControlli();
        return TRUE;
    }
    case IDC_LIV_NUOVO: {
        const int riga = m_righe.Nuovo(m_pLivelloSelezionato ? RigaSelezionata() : -1, TraduciTesto("Livello"));
        RiempiLista();
        SelezionaRiga(riga);
        GetDlgItem(IDC_LIV_NOME)->SetFocus();
        return TRUE;
    }
    case IDC_LIV_ELIMINA: {
        const int riga = RigaSelezionata();
        CLivello* l = m_righe.Riga(riga);
        if (!l) return TRUE;
        if ((l->flag & LIVELLO_CON_ENTI) &&
            AfxMessageBox(TraduciTesto("Questo livello contiene degli enti. Volete cancellarlo ugualmente?"),
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return TRUE;
        // Cleared before the erase destroys the object it points to; SelezionaRiga then sets it to
        // the row that takes this index.
        m_pLivelloSelezionato = nullptr;
        m_righe.Elimina(riga);
        RiempiLista();
        SelezionaRiga(riga);
        return TRUE;
    }
    case IDC_LIV_NON_USATI: {
        if (AfxMessageBox(TraduciTesto("Volete eliminare tutti i livelli NON USATI?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return TRUE;
        // Rows shift and the selected copy itself may be destroyed, so the selection is remembered
        // by number. If that number is gone, the last row is chosen.
        const int numeroPrima = m_pLivelloSelezionato ? m_pLivelloSelezionato->numero : INT_MIN;
        if (m_righe.EliminaNonUsati() > 0) {
            int riga = m_righe.Conta() - 1;
            for (int i = 0; i < m_righe.Conta(); ++i)
                if (m_righe.Riga(i)->numero == numeroPrima) riga = i;
            m_riempiendoLivelli = true;
            // Otherwise RiempiLista would restore the old index, which may now belong to another
            // row.
            ListaLivelli(*this).SetCurSel(-1);
            m_riempiendoLivelli = false;
            RiempiLista();
            SelezionaRiga(riga);
        }
        return TRUE;
    }
    case IDC_LIV_ANTEPRIMA:
    case IDC_LIV_AUTOSCALA:
    case IDC_LIV_EVIDENZIA:
    case IDC_LIV_DOPPIO:
    case IDC_LIV_COLORE_EVIDENZA: RegolaAnteprima(); return TRUE;
    default: break;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CEditLivelli::OnOK()
{
    if (!m_righe.HaLivelloAttivo()) {
        AfxMessageBox(TraduciTesto("Deve esserci almeno un livello attivo..."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The assignment below would only drop the old pointers, so their layers are deleted first.
    LiberaRisultato();
    m_aRisultato = m_righe.Consegna();
    EndDialog(IDOK);
}

void CEditLivelli::OnCancel()
{
    // The rows' copies go with the rows; the result holds nothing after a cancel.
    LiberaRisultato();
    CDialogoBase::OnCancel();
}

void CEditLivelli::OnPaint()
{
    CPaintDC dc(this);
    if (CWnd* s = GetDlgItem(IDC_LIV_CONTRASTO)) {
        const int pos = static_cast<int>(s->SendMessage(TBM_GETPOS));
        if (pos >= 1 && pos <= 12) m_nContrasto = pos;
    }
    DisegnaAnteprima(&dc);
}

void CEditLivelli::DisegnaAnteprima(CDC* dc)
{
    CWnd* riquadro = GetDlgItem(IDC_LIV_RIQUADRO);
    if (!riquadro) return;
    CRect r;
    riquadro->GetWindowRect(&r);
    ScreenToClient(&r);
    r.DeflateRect(1, 1);
    dc->FillSolidRect(&r, 0x000000);
    if (!m_bAnteprima || !m_pLivelli) return;
    CQuadrotto mondo = m_righe.EstensioneTotale();
    // Autoscale narrows the view to the selected layer, but only if it has extents; otherwise the
    // total of all the loaded rows stays.
    if (m_bAutoscala && m_pLivelloSelezionato && !m_pLivelloSelezionato->ingombro.Vuoto())
        mondo = m_pLivelloSelezionato->ingombro;
    if (mondo.Vuoto()) return;
    CScala scala;
    scala.ImpostaEstensione(mondo);
    CRect interno = r;
    interno.DeflateRect(2, 2);
    scala.ImpostaFinestra(interno, TRUE);
    scala.CalcolaMarcatore(interno);
    const int salvato = dc->SaveDC();
    dc->IntersectClipRect(&r);
    const COLORREF principale = 0xFFFFFF;
    const double f = m_nContrasto / 12.0;
    // Contrast 6 gives f = 0.5 and 127 per channel, a mid grey. Contrast 1 gives 233, and 12 gives
    // 0, the black of the background, so the other layers vanish.
    const COLORREF fioco = RGB(static_cast<int>(255 * (1 - f)), static_cast<int>(255 * (1 - f)), static_cast<int>(255 * (1 - f)));
    CLivello* selezionato = nullptr;
    // The rows' copies have no entities to draw, so the preview goes back to the document's layer
    // of the same number.
    auto documentale = [this](int numero) -> CLivello* {
        for (INT_PTR i = 0; i < m_pLivelli->GetSize(); ++i) {
            CLivello* l = m_pLivelli->GetAt(i);
            if (l && l->numero == numero && !l->Sospeso()) return l;
        }
        return nullptr;
    };
    auto disegna = [&](CLivello* l, bool scelto) {
        // The layer belongs to the document: the visible bit is forced for the drawing only, and
        // the whole flag word is put back afterwards.
        const WORD prima = l->flag;
        l->flag |= LIVELLO_VISIBILE;
        if (!m_bEvidenzia && scelto) l->Disegna(dc, scala, nullptr, TUTTI_I_TIPI);
        else if (m_bDoppioSpessore) l->DisegnaConSpessore(dc, scala, scelto ? 3 : 1, nullptr);
        else l->DisegnaStampa(dc, scala, scelto ? principale : fioco, nullptr, TUTTI_I_TIPI);
        l->flag = prima;
    };
    for (int i = 0; i < m_righe.Conta(); ++i) {
        CLivello* riga = m_righe.Riga(i);
        // A new row may carry the number of a document layer: with rows 7 and 8, deleting 8 and
        // adding a row gives 8 again, while the document still has its own 8.
        if (riga->flag & LIVELLO_NUOVO) continue;
        CLivello* l = documentale(riga->numero);
        if (!l) continue;
        if (riga == m_pLivelloSelezionato) {
            // The selected layer is held back and drawn after the loop, so the others cannot cover
            // it. Without highlighting nothing else is drawn, and the search can stop.
            selezionato = l;
            if (!m_bEvidenzia) break;
        } else if (m_bEvidenzia) {
            disegna(l, false);
        }
    }
    if (selezionato) disegna(selezionato, true);
    dc->RestoreDC(salvato);
}
