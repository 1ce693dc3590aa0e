/*
 * Builds the text editor's dialog in code and runs its cycle of search, correction and mailing
 * over the text database. A search fills m_voci and the list together; choosing a line copies that
 * entry into the two boxes, an edit of the translation enables the update button, and the update
 * writes it to the database. Mailing loads the texts to send into the same list before they go to
 * InviaMail. List line i must stay entry i of m_voci, so the two are replaced together.
 */
#include "paramset/windows/FormTesto.h"

#include <algorithm>
#include <ctime>

#include "paramset/Parametri.h"
#include "paramset/windows/Bandiere.h"
#include "paramset/windows/FormLingua.h"
#include "paramset/windows/MailTesti.h"
#include "paramset/windows/Twips.h"
#include "platform/com/Variant.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CWinApp.h"

namespace {

// ES_WANTRETURN would let Enter break the line, but PreTranslateMessage takes the key first and
// starts a search instead.
constexpr DWORD kTesto = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP;

ModelloDialogo ModelloFormTesto(Parametri& p)
{
    // The area becomes 396 x 282 dialog units: 8910 / 22.5 is exactly 396, and 6885 / 24.375 is
    // 282.46, rounded down.
    const UnitaDialogo area = DaTwips(8910, 6885);
    ModelloDialogo m = CreaModelloDialogo(IDD_FORM_TESTO, p.Traduci("Cambio Testo", nullptr), area.x, area.y,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
    // Added in tab order.
    AggiungiDaTwips(m, "EDIT", "", ID_TESTO1, 1800, 360, 5175, 855, kTesto);
    AggiungiDaTwips(m, "BUTTON", TraduciConE(p, "&Cerca"), ID_CERCA1, 120, 360, 1575, 885, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", p.Traduci("Invia E-Mail", nullptr), ID_MAIL, 7200, 360, 1575, 885,
                    BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "EDIT", "", ID_TESTO2, 1800, 1800, 5175, 855, kTesto);
    AggiungiDaTwips(m, "BUTTON", TraduciConE(p, "&Cerca"), ID_CERCA2, 120, 1800, 1575, 885, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", p.Traduci("Aggiorna", nullptr), ID_AGGIORNA, 7200, 1800, 1575, 885,
                    BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED);
    // Without LBS_SORT the lines keep the order in which MostraVoci adds them, which the handlers
    // need to index m_voci by the selected line.
    AggiungiDaTwips(m, "LISTBOX", "", ID_LIST1, 120, 2760, 8655, 3960,
                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP);
    AggiungiDaTwips(m, "STATIC", p.Traduci("Scrivere qui il testo SBAGLIATO da cercare e da correggere", nullptr),
                    ID_LABEL1, 120, 1560, 6855, 255, SS_LEFT);
    AggiungiDaTwips(m, "STATIC", p.Traduci("Scrivere qui il testo in ITALIANO da tradurre", nullptr), ID_LABEL2, 120,
                    120, 6855, 255, SS_LEFT);
    // The two separating lines.
    AggiungiDaTwips(m, "STATIC", "", -1, 120, 1440, 6840, 15, SS_ETCHEDHORZ);
    AggiungiDaTwips(m, "STATIC", "", -1, 7080, 120, 15, 2520, SS_ETCHEDVERT);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(FormTesto, CDialog)
    ON_BN_CLICKED(ID_CERCA1, OnCerca1)
    ON_BN_CLICKED(ID_CERCA2, OnCerca2)
    ON_BN_CLICKED(ID_AGGIORNA, OnAggiorna)
    ON_BN_CLICKED(ID_MAIL, OnMail)
    ON_LBN_SELCHANGE(ID_LIST1, OnSelezione)
    ON_EN_CHANGE(ID_TESTO1, OnCambioTesto1)
    ON_EN_CHANGE(ID_TESTO2, OnCambioTesto2)
    ON_EN_SETFOCUS(ID_TESTO1, OnFuocoTesto1)
    ON_EN_SETFOCUS(ID_TESTO2, OnFuocoTesto2)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

FormTesto::FormTesto(Parametri& parametri, CWnd* pParent) : CDialog(IDD_FORM_TESTO, pParent), m_parametri(parametri)
{
    InitModalIndirect(ModelloFormTesto(parametri), pParent);
}

CString FormTesto::DataOggi()
{
    const std::time_t ora = OraCorrente();
    std::tm t{};
    localtime_r(&ora, &t);
    CString data;
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets; zero padding keeps
    // one-digit months and days at two places.
    data.Format("%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return data;
}

BOOL FormTesto::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_cambiato = false;
    const CString percorso = m_parametri.Percorso("Testi") + "ZevTradU.mdb";
    if (FileLeggibile(percorso)) {
        try {
            m_db.Apri(percorso);
            // Language 3 gives Testo_03. The name is set only once the database has opened; a
            // failure closes it again, so the Aperto test below covers a missing file as well as
            // one that cannot be opened.
            m_colonnaLingua.Format("Testo_%02d", static_cast<int>(m_parametri.Lingua()));
        } catch (const ErroreDatabase&) {
            m_db.Chiudi();
        }
    }
    if (!m_db.Aperto()) MostraMessaggio("Missing " + percorso, kNomeComponente, MB_ICONSTOP);
    // Pictures: the Italian flag, the flag of the language (1 to 9), a letter, a pen on a book.
    CreaBandiera(m_immagini[0], 1);
    const int lingua = m_parametri.Lingua();
    // Any other language leaves this bitmap without a handle, and the loop below skips its button.
    if (lingua >= 1 && lingua <= 9) CreaBandiera(m_immagini[1], lingua);
    CreaLettera(m_immagini[2]);
    CreaPennaSuLibro(m_immagini[3]);
    // Same order as m_immagini. The buttons only borrow the bitmaps, so these are members that
    // last as long as the dialog.
    const int pulsanti[4] = {ID_CERCA1, ID_CERCA2, ID_MAIL, ID_AGGIORNA};
    for (int i = 0; i < 4; ++i)
        if (m_immagini[i].GetSafeHandle())
            SendDlgItemMessage(pulsanti[i], BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_immagini[i].GetSafeHandle()));
    m_suggerimenti.Create(this);
    m_suggerimenti.AddTool(GetDlgItem(ID_MAIL), m_parametri.Traduci("Invio alla FENDRA le mie traduzioni e correzioni", nullptr));
    m_suggerimenti.AddTool(GetDlgItem(ID_AGGIORNA), m_parametri.Traduci("Aggiorno il testo che ho corretto", nullptr));
    m_suggerimenti.AddTool(GetDlgItem(ID_LIST1), "");
    AbilitaAggiorna(false);
    return TRUE;
}

int FormTesto::VoceSotto(int y) const
{
    const auto* lista = static_cast<const CListBox*>(GetDlgItem(ID_LIST1));
    const int n = lista->GetCount();
    if (n <= 0) return -1;
    const int alto = std::max(1, lista->GetItemHeight(0));
    const int i = lista->GetTopIndex() + std::max(0, y) / alto;
    return std::min(i, n - 1);
}

BOOL FormTesto::PreTranslateMessage(MSG* pMsg)
{
    // Over the list, the tip is the entry under the pointer.
    if (pMsg->message == WM_MOUSEMOVE && m_suggerimenti.m_hWnd && pMsg->hwnd == GetDlgItem(ID_LIST1)->m_hWnd) {
        const int i = VoceSotto(GET_Y_LPARAM(pMsg->lParam));
        CString testo;
        if (i >= 0) static_cast<CListBox*>(GetDlgItem(ID_LIST1))->GetText(i, testo);
        // Set before the event is relayed, so a tip opened by this move already has the entry's
        // text; an empty list gives an empty tip.
        m_suggerimenti.UpdateTipText(testo, GetDlgItem(ID_LIST1));
    }
    if (m_suggerimenti.m_hWnd) m_suggerimenti.RelayEvent(pMsg);
    // Enter in a text box searches; it never reaches the box.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        if (pMsg->hwnd == GetDlgItem(ID_TESTO1)->m_hWnd) {
            OnCerca1();
            return TRUE;
        }
        if (pMsg->hwnd == GetDlgItem(ID_TESTO2)->m_hWnd) {
            OnCerca2();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void FormTesto::MostraVoci()
{
    auto* lista = static_cast<CListBox*>(GetDlgItem(ID_LIST1));
    lista->ResetContent();
    for (const VoceTesto& v : m_voci) lista->AddString(v.valore);
}

void FormTesto::Cerca(int idTesto, const CString& colonna)
{
    CString testo;
    GetDlgItemText(idTesto, testo);
    try {
        m_voci = EseguiCerca(m_db, testo, colonna, m_colonnaLingua);
    } catch (const ErroreDatabase&) {
        // A failed search shows an empty list rather than the results of the one before.
        m_voci.clear();
    }
    // OnCtlColor reads this when the list is repainted, hence the Invalidate below.
    m_coloreLista = idTesto;
    MostraVoci();
    GetDlgItem(ID_LIST1)->Invalidate();
}

HBRUSH FormTesto::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    // The list borrows the colour of the box last searched; before the first search the value is 0
    // and the default colours apply.
    if (id == ID_LIST1) id = m_coloreLista;
    if (id == ID_TESTO1 || id == ID_TESTO2) {
        pDC->SetBkColor(id == ID_TESTO1 ? kColoreItaliano : kColoreTraduzione);
        return static_cast<HBRUSH>((id == ID_TESTO1 ? m_fondoItaliano : m_fondoTraduzione).GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void FormTesto::OnCerca1() { Cerca(ID_TESTO1, "TESTO_01"); }

void FormTesto::OnCerca2() { Cerca(ID_TESTO2, m_colonnaLingua); }

void FormTesto::OnSelezione()
{
    const int i = static_cast<CListBox*>(GetDlgItem(ID_LIST1))->GetCurSel();
    if (i < 0 || i >= static_cast<int>(m_voci.size())) return;
    SetDlgItemText(ID_TESTO1, m_voci[i].italiano);
    SetDlgItemText(ID_TESTO2, m_voci[i].traduzione);
    // Comes last, so that a change notice raised by filling the boxes cannot leave the button
    // enabled through OnCambioTesto2. Only an edit made after the choice does that.
    AbilitaAggiorna(false);
}

void FormTesto::OnCambioTesto1() { AbilitaAggiorna(false); }

// The boxes report changes while the window is still being built.
void FormTesto::AbilitaAggiorna(bool abilita)
{
    if (CWnd* aggiorna = GetDlgItem(ID_AGGIORNA)) aggiorna->EnableWindow(abilita);
}

void FormTesto::OnCambioTesto2()
{
    CString testo;
    GetDlgItemText(ID_TESTO2, testo);
    auto* lista = static_cast<CListBox*>(GetDlgItem(ID_LIST1));
    // The list may not exist yet when a change arrives during creation, so the pointer is tested
    // first.
    const bool scelta = lista && lista->GetCurSel() >= 0;
    AbilitaAggiorna(scelta && !testo.IsEmpty());
}

void FormTesto::OnFuocoTesto1() { SendDlgItemMessage(ID_TESTO1, EM_SETSEL, 0, -1); }

void FormTesto::OnFuocoTesto2() { SendDlgItemMessage(ID_TESTO2, EM_SETSEL, 0, -1); }

void FormTesto::OnAggiorna()
{
    const int i = static_cast<CListBox*>(GetDlgItem(ID_LIST1))->GetCurSel();
    // A new search clears the selection but leaves the button as it was, so the index is checked
    // again here.
    if (i >= 0 && i < static_cast<int>(m_voci.size())) {
        CString traduzione;
        GetDlgItemText(ID_TESTO2, traduzione);
        try {
            // Keyed by the entry's own Italian text, not by what the Italian box now holds. The
            // entry and m_cambiato change only when the write reports success, so choosing the
            // line again shows the new translation.
            if (AggiornaTraduzione(m_db, m_colonnaLingua, m_voci[i].italiano, traduzione, DataOggi())) {
                m_cambiato = true;
                m_voci[i].traduzione = traduzione;
            }
        } catch (const ErroreDatabase& e) {
            MostraMessaggio(e.what(), kNomeComponente, MB_ICONSTOP);
        }
    }
    AbilitaAggiorna(false);
}

void FormTesto::OnMail()
{
    std::vector<VoceTesto> voci;
    try {
        voci = TestiDaInviare(m_db, m_colonnaLingua);
    } catch (const ErroreDatabase&) {
    }
    // Also reached when the query failed, since the catch leaves voci empty.
    if (voci.empty()) {
        MostraMessaggio(m_parametri.Traduci("Non ci sono testi tradotti da inviare", nullptr), kNomeComponente,
                        MB_ICONINFORMATION);
        return;
    }
    bool inviata = false;
    {
        // The hourglass while the compose windows are started; the arrow is back for any message.
        CWaitCursor attesa;
        // Replaces the search results, so a line can be chosen and corrected here too.
        m_voci = voci;
        MostraVoci();
        inviata = InviaMail(ComponiMail(voci, m_parametri.Lingua()), m_parametri.DestinatarioMail());
    }
    if (!inviata)
        MostraMessaggio(m_parametri.Traduci("Impossibile aprire il programma di posta", nullptr), kNomeComponente,
                        MB_ICONSTOP);
}

CString Parametri::DestinatarioMail()
{
    // Push and Pop enclose the changes of key; a return between them would leave the pair open.
    Push();
    CurrentUser(nullptr);
    Programma("");
    Sezione("");
    CVariant risultato;
    LeggiValore("DestinatarioMail", CVariant::Testo(""), &risultato);
    Pop();
    const CString letto = TestoSicuro(risultato);
    // A value read with text in it wins; otherwise the address held in Stato() is used.
    return letto.IsEmpty() ? Stato().destinatarioMail : letto;
}
