// The tool bar control's messages: buttons as TBBUTTON records, the button set saved to and
// restored from the registry, and the customise dialog with its notifications to the owner.
#include <algorithm>
#include <cstring>

#include <QToolBar>

#include "platform/registry/Registry.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/detail/Finestra.h"

using namespace ui;

namespace {

// Saved set: "VTB1", the count, then per button iBitmap, idCommand (4 bytes each), fsState, fsStyle.
constexpr char kFirma[4] = {'V', 'T', 'B', '1'};
constexpr size_t kTestata = 8, kRecord = 10;
constexpr BYTE kStiliNoti = TBSTYLE_SEP | TBSTYLE_CHECK | TBSTYLE_GROUP | TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE | TBSTYLE_NOPREFIX;
constexpr BYTE kStatiNoti = TBSTATE_CHECKED | TBSTATE_PRESSED | TBSTATE_ENABLED | TBSTATE_HIDDEN | TBSTATE_INDETERMINATE | TBSTATE_WRAP;
constexpr int kTestoNome = 80;

void Scrivi32(std::vector<BYTE>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

uint32_t Leggi32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

} // namespace

// ---- records ----

CToolBar::Pulsante CToolBar::DaTBBUTTON(const TBBUTTON& b)
{
    Pulsante p;
    p.id = static_cast<UINT>(b.idCommand);
    p.stile = b.fsStyle & kStiliNoti;
    if (b.fsState & TBSTATE_CHECKED) p.stile |= TBBS_CHECKED;
    if (b.fsState & TBSTATE_PRESSED) p.stile |= TBBS_PRESSED;
    if (!(b.fsState & TBSTATE_ENABLED)) p.stile |= TBBS_DISABLED;
    if (b.fsState & TBSTATE_HIDDEN) p.stile |= TBBS_HIDDEN;
    if (b.fsState & TBSTATE_INDETERMINATE) p.stile |= TBBS_INDETERMINATE;
    if (b.fsState & TBSTATE_WRAP) p.stile |= TBBS_WRAPPED;
    // A separator's image is its width: 0 means the usual one.
    p.immagine = (p.stile & TBBS_SEPARATOR) ? (b.iBitmap > 0 ? std::min(b.iBitmap, 2000) : 6) : b.iBitmap;
    p.dati = b.dwData;
    p.stringa = b.iString;
    return p;
}

TBBUTTON CToolBar::InTBBUTTON(const Pulsante& p) const
{
    TBBUTTON b{};
    b.iBitmap = p.immagine;
    b.idCommand = static_cast<int>(p.id);
    b.fsStyle = static_cast<BYTE>(p.stile & kStiliNoti);
    b.fsState = (p.stile & TBBS_DISABLED) ? 0 : TBSTATE_ENABLED;
    if (p.stile & TBBS_CHECKED) b.fsState |= TBSTATE_CHECKED;
    if (p.stile & TBBS_PRESSED) b.fsState |= TBSTATE_PRESSED;
    if (p.stile & TBBS_HIDDEN) b.fsState |= TBSTATE_HIDDEN;
    if (p.stile & TBBS_INDETERMINATE) b.fsState |= TBSTATE_INDETERMINATE;
    if (p.stile & TBBS_WRAPPED) b.fsState |= TBSTATE_WRAP;
    b.dwData = p.dati;
    b.iString = p.stringa;
    return b;
}

BOOL CToolBar::InserisciPulsante(int indice, const TBBUTTON& b)
{
    if (m_pulsanti.size() >= kMassimoPulsanti) return FALSE;
    const size_t dove = indice < 0 || static_cast<size_t>(indice) > m_pulsanti.size() ? m_pulsanti.size()
                                                                                         : static_cast<size_t>(indice);
    Pulsante p = DaTBBUTTON(b);
    // The same command elsewhere on the bar keeps its text.
    const int altro = p.id ? CommandToIndex(p.id) : -1;
    if (altro >= 0) p.testo = m_pulsanti[static_cast<size_t>(altro)].testo;
    m_pulsanti.insert(m_pulsanti.begin() + static_cast<std::ptrdiff_t>(dove), p);
    Ricostruisci();
    return TRUE;
}

BOOL CToolBar::TogliPulsante(int indice)
{
    if (indice < 0 || static_cast<size_t>(indice) >= m_pulsanti.size()) return FALSE;
    m_pulsanti.erase(m_pulsanti.begin() + indice);
    Ricostruisci();
    return TRUE;
}

// ---- registry ----

BOOL CToolBar::SalvaStato(const TBSAVEPARAMS& dove) const
{
    if (!dove.hkr || !dove.pszValueName) return FALSE;
    std::vector<BYTE> dati(kFirma, kFirma + 4);
    Scrivi32(dati, static_cast<uint32_t>(m_pulsanti.size()));
    for (const Pulsante& p : m_pulsanti) {
        const TBBUTTON b = InTBBUTTON(p);
        Scrivi32(dati, static_cast<uint32_t>(b.iBitmap));
        Scrivi32(dati, static_cast<uint32_t>(b.idCommand));
        dati.push_back(b.fsState);
        dati.push_back(b.fsStyle);
    }
    HKEY chiave = nullptr;
    if (RegCreateKeyEx(dove.hkr, dove.pszSubKey ? dove.pszSubKey : "", 0, nullptr, 0, KEY_WRITE, nullptr, &chiave,
                       nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LSTATUS r = RegSetValueEx(chiave, dove.pszValueName, 0, REG_BINARY, dati.data(), static_cast<DWORD>(dati.size()));
    RegCloseKey(chiave);
    return r == ERROR_SUCCESS;
}

BOOL CToolBar::RipristinaStato(const TBSAVEPARAMS& dove)
{
    if (!dove.hkr || !dove.pszValueName) return FALSE;
    HKEY chiave = nullptr;
    if (RegOpenKeyEx(dove.hkr, dove.pszSubKey ? dove.pszSubKey : "", 0, KEY_READ, &chiave) != ERROR_SUCCESS) return FALSE;
    // The size first: a value larger than any saved set is not read at all.
    DWORD tipo = 0, dimensione = 0;
    std::vector<BYTE> dati;
    LSTATUS r = RegQueryValueEx(chiave, dove.pszValueName, nullptr, &tipo, nullptr, &dimensione);
    const DWORD massimo = static_cast<DWORD>(kTestata + kRecord * kMassimoPulsantiSalvati);
    if (r == ERROR_SUCCESS && tipo == REG_BINARY && dimensione >= kTestata && dimensione <= massimo) {
        dati.resize(dimensione);
        r = RegQueryValueEx(chiave, dove.pszValueName, nullptr, &tipo, dati.data(), &dimensione);
        dati.resize(std::min<size_t>(dimensione, dati.size()));
    } else {
        r = ERROR_INVALID_DATA;
    }
    RegCloseKey(chiave);
    if (r != ERROR_SUCCESS || dati.size() < kTestata || std::memcmp(dati.data(), kFirma, 4) != 0) return FALSE;
    const uint32_t n = Leggi32(dati.data() + 4);
    if (n > static_cast<uint32_t>(kMassimoPulsantiSalvati) || dati.size() != kTestata + kRecord * n) return FALSE;
    // Every record is checked before the bar changes: a bad one leaves the bar as it was.
    std::vector<Pulsante> nuovi;
    nuovi.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const BYTE* q = dati.data() + kTestata + kRecord * i;
        TBBUTTON b{};
        b.iBitmap = static_cast<int>(Leggi32(q));
        b.idCommand = static_cast<int>(Leggi32(q + 4));
        b.fsState = q[8];
        b.fsStyle = q[9];
        const bool separatore = (b.fsStyle & TBSTYLE_SEP) != 0;
        if ((b.fsState & ~kStatiNoti) || (b.fsStyle & ~kStiliNoti) || b.idCommand < 0 || b.idCommand > 0xFFFF ||
            b.iBitmap < (separatore ? 0 : -2) || b.iBitmap > (separatore ? 2000 : 0xFFFF))
            return FALSE;
        b.iString = -1;
        Pulsante p = DaTBBUTTON(b);
        const int attuale = p.id ? CommandToIndex(p.id) : -1;
        if (attuale >= 0) {
            const Pulsante& a = m_pulsanti[static_cast<size_t>(attuale)];
            p.testo = a.testo;
            p.dati = a.dati;
            p.stringa = a.stringa;
        }
        nuovi.push_back(p);
    }
    m_pulsanti = std::move(nuovi);
    Ricostruisci();
    return TRUE;
}

// ---- messages ----

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int n = GetCount();
    switch (message) {
    case TB_BUTTONCOUNT: return n;
    case TB_GETBUTTON: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= n || !lParam) return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = InTBBUTTON(m_pulsanti[static_cast<size_t>(i)]);
        return TRUE;
    }
    case TB_INSERTBUTTON:
        return lParam ? InserisciPulsante(static_cast<int>(wParam), *reinterpret_cast<const TBBUTTON*>(lParam)) : FALSE;
    case TB_ADDBUTTONS: {
        const auto* b = reinterpret_cast<const TBBUTTON*>(lParam);
        const size_t quanti = static_cast<size_t>(wParam);
        if (!b || quanti > kMassimoPulsanti - m_pulsanti.size()) return FALSE;
        for (size_t i = 0; i < quanti; ++i) m_pulsanti.push_back(DaTBBUTTON(b[i]));
        Ricostruisci();
        return TRUE;
    }
    case TB_DELETEBUTTON: return TogliPulsante(static_cast<int>(wParam));
    case TB_COMMANDTOINDEX: return CommandToIndex(static_cast<UINT>(wParam));
    case TB_HIDEBUTTON:
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON: {
        const int i = CommandToIndex(static_cast<UINT>(wParam));
        if (i < 0) return FALSE;
        const bool si = LOWORD(lParam) != 0;
        UINT s = GetButtonStyle(i);
        const UINT bit = message == TB_HIDEBUTTON ? TBBS_HIDDEN : message == TB_CHECKBUTTON ? TBBS_CHECKED : TBBS_DISABLED;
        const bool imposta = message == TB_ENABLEBUTTON ? !si : si;
        SetButtonStyle(i, imposta ? (s | bit) : (s & ~bit));
        return TRUE;
    }
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED: {
        const int i = CommandToIndex(static_cast<UINT>(wParam));
        if (i < 0) return FALSE;
        const UINT s = GetButtonStyle(i);
        if (message == TB_ISBUTTONHIDDEN) return (s & TBBS_HIDDEN) != 0;
        if (message == TB_ISBUTTONCHECKED) return (s & TBBS_CHECKED) != 0;
        return (s & TBBS_DISABLED) == 0;
    }
    case TB_GETSTATE: {
        const int i = CommandToIndex(static_cast<UINT>(wParam));
        return i < 0 ? -1 : InTBBUTTON(m_pulsanti[static_cast<size_t>(i)]).fsState;
    }
    case TB_SAVERESTORE:
        if (!lParam) return FALSE;
        return wParam ? SalvaStato(*reinterpret_cast<const TBSAVEPARAMS*>(lParam))
                      : RipristinaStato(*reinterpret_cast<const TBSAVEPARAMS*>(lParam));
    case TB_CUSTOMIZE: Personalizza(); return TRUE;
    default: return CControlBar::WindowProc(message, wParam, lParam);
    }
}

LRESULT CToolBar::Notifica(UINT codice, int indice, const TBBUTTON* pulsante, LPSTR testo, int spazio)
{
    NMTOOLBAR nm{};
    nm.hdr.code = codice;
    nm.iItem = indice;
    if (pulsante) nm.tbButton = *pulsante;
    nm.pszText = testo;
    nm.cchText = spazio;
    return NotificaGenitore(m_hWnd, nm.hdr);
}

// ---- the control's messages as calls ----

LRESULT CToolBarCtrl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const
{
    return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)));
}
BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPCTBBUTTON lpButtons)
{
    if (nNumButtons < 0) return FALSE;
    return static_cast<BOOL>(SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(lpButtons)));
}
BOOL CToolBarCtrl::InsertButton(int nIndex, LPCTBBUTTON lpButton)
{
    return static_cast<BOOL>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex))); }
int CToolBarCtrl::CommandToIndex(UINT nID) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nID)); }
BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide)
{
    return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(nID), MAKELONG(bHide ? 1 : 0, 0)));
}
BOOL CToolBarCtrl::IsButtonHidden(int nID) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(nID))); }
void CToolBarCtrl::SaveState(HKEY__* hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName)
{
    TBSAVEPARAMS p{hKeyRoot, lpszSubKey, lpszValueName};
    SendMessage(TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&p));
}
BOOL CToolBarCtrl::RestoreState(HKEY__* hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName)
{
    TBSAVEPARAMS p{hKeyRoot, lpszSubKey, lpszValueName};
    return static_cast<BOOL>(SendMessage(TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&p)));
}
void CToolBarCtrl::Customize() { SendMessage(TB_CUSTOMIZE); }

CToolBarCtrl& CToolBar::GetToolBarCtrl() const
{
    m_controllo.m_hWnd = m_hWnd;
    return m_controllo;
}

// ---- the customise dialog ----

// Available buttons on the left (the owner names them through TBN_GETBUTTONINFO; a separator is
// always there), the bar's buttons on the right. Every change is made on the bar at once, after
// the owner agrees, and told with TBN_TOOLBARCHANGE.
class CDialogoPersonalizzaBarra : public CDialog
{
public:
    explicit CDialogoPersonalizzaBarra(CToolBar& barra) : m_barra(barra), m_iniziali(barra.m_pulsanti)
    {
        m_nIDTemplate = IDD_PERSONALIZZA_BARRA;
        InitModalIndirect(ModelloPersonalizza(), barra.GetParent());
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ChiediDisponibili();
        Riempi(-1);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        const UINT codice = HIWORD(wParam);
        if (codice == BN_CLICKED || (codice == LBN_DBLCLK && (id == IDC_BARRA_DISPONIBILI || id == IDC_BARRA_ATTUALI))) {
            switch (id) {
            case IDC_BARRA_DISPONIBILI:
            case IDC_BARRA_AGGIUNGI: Aggiungi(); return TRUE;
            case IDC_BARRA_ATTUALI:
            case IDC_BARRA_TOGLI: Togli(); return TRUE;
            case IDC_BARRA_SU: Sposta(-1); return TRUE;
            case IDC_BARRA_GIU: Sposta(1); return TRUE;
            case IDC_BARRA_RIPRISTINA: Ripristina(); return TRUE;
            case IDC_BARRA_AIUTO: m_barra.Notifica(TBN_CUSTHELP, -1); return TRUE;
            default: break;
            }
        }
        return CDialog::OnCommand(wParam, lParam);
    }

private:
    struct Voce
    {
        TBBUTTON pulsante;
        CString nome;
    };
    static constexpr DWORD_PTR kSeparatore = ~static_cast<DWORD_PTR>(0);

    static ModelloDialogo ModelloPersonalizza()
    {
        ModelloDialogo m;
        m.stile = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        m.cx = 316;
        m.cy = 150;
        m.titolo = "Personalizza barra degli strumenti";
        auto controllo = [&m](const char* classe, const char* testo, int id, int x, int y, int cx, int cy, DWORD stile) {
            m.AggiungiControllo(classe, testo, id, x, y, cx, cy, WS_VISIBLE | stile);
        };
        const DWORD lista = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        controllo("Static", "Pulsanti &disponibili:", -1, 7, 7, 100, 9, 0);
        controllo("ListBox", "", IDC_BARRA_DISPONIBILI, 7, 18, 100, 124, lista);
        controllo("Button", "&Aggiungi ->", IDC_BARRA_AGGIUNGI, 113, 50, 70, 14, WS_TABSTOP);
        controllo("Button", "<- &Rimuovi", IDC_BARRA_TOGLI, 113, 68, 70, 14, WS_TABSTOP);
        controllo("Static", "Pulsanti della &barra:", -1, 189, 7, 100, 9, 0);
        controllo("ListBox", "", IDC_BARRA_ATTUALI, 189, 18, 70, 124, lista);
        controllo("Button", "Chiudi", IDCANCEL, 265, 18, 44, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
        controllo("Button", "R&ipristina", IDC_BARRA_RIPRISTINA, 265, 36, 44, 14, WS_TABSTOP);
        controllo("Button", "&Guida", IDC_BARRA_AIUTO, 265, 54, 44, 14, WS_TABSTOP);
        controllo("Button", "S&u", IDC_BARRA_SU, 265, 90, 44, 14, WS_TABSTOP);
        controllo("Button", "Gi&\xF9", IDC_BARRA_GIU, 265, 108, 44, 14, WS_TABSTOP);
        return m;
    }

    // The two lists through their messages.
    int Conta(int lista) const { return static_cast<int>(SendDlgItemMessage(lista, LB_GETCOUNT)); }
    int Scelta(int lista) const { return static_cast<int>(SendDlgItemMessage(lista, LB_GETCURSEL)); }
    void Scegli(int lista, int indice) { SendDlgItemMessage(lista, LB_SETCURSEL, static_cast<WPARAM>(indice)); }
    DWORD_PTR Dato(int lista, int indice) const
    {
        return static_cast<DWORD_PTR>(SendDlgItemMessage(lista, LB_GETITEMDATA, static_cast<WPARAM>(indice)));
    }
    void Aggiungi(int lista, const CString& testo, DWORD_PTR dato)
    {
        const LRESULT i = SendDlgItemMessage(lista, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(testo.GetString()));
        if (i >= 0) SendDlgItemMessage(lista, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(dato));
    }

    void ChiediDisponibili()
    {
        m_disponibili.clear();
        for (int i = 0; i < kMassimoPulsantiSalvati; ++i) {
            char testo[kTestoNome] = {};
            NMTOOLBAR nm{};
            nm.hdr.code = TBN_GETBUTTONINFO;
            nm.iItem = i;
            nm.pszText = testo;
            nm.cchText = kTestoNome;
            if (!NotificaGenitore(m_barra.m_hWnd, nm.hdr)) break;
            testo[kTestoNome - 1] = 0;
            m_disponibili.push_back(Voce{nm.tbButton, CString(testo)});
        }
    }

    CString Nome(const CToolBar::Pulsante& p) const
    {
        if (p.stile & TBBS_SEPARATOR) return "Separatore";
        for (const Voce& v : m_disponibili)
            if (static_cast<UINT>(v.pulsante.idCommand) == p.id && !v.nome.IsEmpty()) return v.nome;
        if (!p.testo.IsEmpty()) return p.testo;
        CString t;
        t.Format("Comando %u", p.id);
        return t;
    }

    void Riempi(int selezioneAttuale)
    {
        SendDlgItemMessage(IDC_BARRA_DISPONIBILI, LB_RESETCONTENT);
        Aggiungi(IDC_BARRA_DISPONIBILI, "Separatore", kSeparatore);
        for (size_t i = 0; i < m_disponibili.size(); ++i) {
            const TBBUTTON& b = m_disponibili[i].pulsante;
            if (!(b.fsStyle & TBSTYLE_SEP) && m_barra.CommandToIndex(static_cast<UINT>(b.idCommand)) >= 0) continue;
            Aggiungi(IDC_BARRA_DISPONIBILI, Nome(CToolBar::DaTBBUTTON(b)), i);
        }
        Scegli(IDC_BARRA_DISPONIBILI, 0);
        SendDlgItemMessage(IDC_BARRA_ATTUALI, LB_RESETCONTENT);
        for (const CToolBar::Pulsante& p : m_barra.m_pulsanti) Aggiungi(IDC_BARRA_ATTUALI, Nome(p), p.id);
        if (selezioneAttuale >= 0 && selezioneAttuale < Conta(IDC_BARRA_ATTUALI)) Scegli(IDC_BARRA_ATTUALI, selezioneAttuale);
    }

    void Cambiata(int selezione)
    {
        m_barra.Notifica(TBN_TOOLBARCHANGE, -1);
        Riempi(selezione);
    }

    void Aggiungi()
    {
        const int scelta = Scelta(IDC_BARRA_DISPONIBILI);
        if (scelta < 0) return;
        const DWORD_PTR quale = Dato(IDC_BARRA_DISPONIBILI, scelta);
        TBBUTTON b{};
        if (quale == kSeparatore) {
            b.fsStyle = TBSTYLE_SEP;
            b.fsState = TBSTATE_ENABLED;
        } else if (quale < m_disponibili.size()) {
            b = m_disponibili[quale].pulsante;
        } else {
            return;
        }
        // Inserted before the chosen button of the bar, or at its end.
        const int n = m_barra.GetCount();
        const int prima = Scelta(IDC_BARRA_ATTUALI);
        const int dove = prima >= 0 ? std::min(prima, n) : n;
        if (!m_barra.Notifica(TBN_QUERYINSERT, dove, &b)) return;
        if (!m_barra.InserisciPulsante(dove, b)) return;
        Cambiata(dove);
    }

    void Togli()
    {
        const int scelta = Scelta(IDC_BARRA_ATTUALI);
        if (scelta < 0 || scelta >= m_barra.GetCount()) return;
        const TBBUTTON b = m_barra.InTBBUTTON(m_barra.m_pulsanti[static_cast<size_t>(scelta)]);
        if (!m_barra.Notifica(TBN_QUERYDELETE, scelta, &b)) return;
        m_barra.TogliPulsante(scelta);
        Cambiata(std::min(scelta, m_barra.GetCount() - 1));
    }

    void Sposta(int verso)
    {
        const int scelta = Scelta(IDC_BARRA_ATTUALI);
        const int altro = scelta + verso;
        if (scelta < 0 || altro < 0 || altro >= m_barra.GetCount() || scelta >= m_barra.GetCount()) return;
        std::swap(m_barra.m_pulsanti[static_cast<size_t>(scelta)], m_barra.m_pulsanti[static_cast<size_t>(altro)]);
        m_barra.Ricostruisci();
        Cambiata(altro);
    }

    void Ripristina()
    {
        // The set the dialog opened with; then the owner may put its own defaults.
        m_barra.m_pulsanti = m_iniziali;
        m_barra.Ricostruisci();
        m_barra.Notifica(TBN_RESET, -1);
        ChiediDisponibili();
        Cambiata(-1);
    }

    CToolBar& m_barra;
    std::vector<CToolBar::Pulsante> m_iniziali;
    std::vector<Voce> m_disponibili;
};

void CToolBar::Personalizza()
{
    Notifica(TBN_BEGINADJUST, -1);
    {
        CDialogoPersonalizzaBarra dialogo(*this);
        dialogo.DoModal();
    }
    Notifica(TBN_ENDADJUST, -1);
}
