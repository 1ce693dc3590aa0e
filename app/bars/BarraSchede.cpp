/*
 * Runs a tabbed tool bar: a tab control with one tab per visible entry of ModelloSchede, and
 * inside it a single CToolBar reloaded for each choice. CControlloSchede draws the tabs and posts
 * selection, right click and scrolling to its parent, CBarraSchede, whose handlers act on them
 * later. Crea has to run first, because it makes the model that nearly everything else reads.
 * SelezionaScheda is the central path: it drops the old embedded controls, loads the buttons,
 * creates the new controls, plays the transition and ends in Disponi. Tab positions and entry
 * indices differ as soon as an entry is hidden, so ModelloSchede::Schede() or a tab's lParam
 * translates between them.
 */
#include "app/bars/BarraSchede.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/bars/DialogoSchede.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/Risorse.h"
#include "platform/resources/TabellaRisorse.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/MetricheSistema.h"

// ---- the tabs ----

BEGIN_MESSAGE_MAP(CControlloSchede, CTabCtrl)
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnCambioScelta)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnClicDestro)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {
constexpr DWORD TCS_OWNERDRAWFIXED_ = 0x2000, TCS_MULTILINE_ = 0x0200, TCS_BUTTONS_ = 0x0100;

// Creates each font only while it has no handle, so both Create and PreSubclassWindow can call it
// without making the fonts twice.
void FontSchede(CFont& normale, CFont& grassetto)
{
    if (!normale.GetSafeHandle())
        normale.CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    if (!grassetto.GetSafeHandle())
        grassetto.CreateFont(10, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}
} // namespace

BOOL CControlloSchede::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The fonts have to exist before the window does, since an owner-drawn tab may be painted as
    // soon as it is created.
    FontSchede(m_normale, m_grassetto);
    if (!CTabCtrl::Create(dwStyle | TCS_OWNERDRAWFIXED_, rect, pParentWnd, nID)) return FALSE;
    // Tabs are measured in the font their bold caption is drawn in.
    SetFont(&m_grassetto, FALSE);
    return TRUE;
}

void CControlloSchede::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // An itemID of -1 means that there is no item to draw; the cast to int makes it negative.
    if (!dis || static_cast<int>(dis->itemID) < 0) return;
    // The caption whole, however long: the buffer grows until the text fits.
    std::vector<char> testo(64);
    TCITEM t{};
    // GetItem does not say whether it cut the text, so a caption that fills the buffer counts as
    // cut. With 64 bytes, 62 characters pass (63 < 64), while 63 characters make the buffer grow
    // to 128 and the item is read again.
    for (;;) {
        t = TCITEM{};
        t.mask = TCIF_TEXT | TCIF_IMAGE;
        t.pszText = testo.data();
        t.cchTextMax = static_cast<int>(testo.size());
        if (!GetItem(static_cast<int>(dis->itemID), &t)) return;
        if (std::strlen(testo.data()) + 1 < testo.size()) break;
        testo.resize(testo.size() * 2);
    }
    CImageList* immagini = ListaDaHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
    DisegnaScheda(CDC::FromHandle(dis->hDC), CRect(dis->rcItem), testo.data(), immagini, t.iImage,
                  (dis->itemState & ODS_SELECTED) != 0, (GetStyle() & TCS_BUTTONS_) != 0, &m_normale, &m_grassetto);
}

// A control attached to an existing window does not pass through Create, so the same fonts and
// owner-draw style are set here.
void CControlloSchede::PreSubclassWindow()
{
    FontSchede(m_normale, m_grassetto);
    ModifyStyle(0, TCS_OWNERDRAWFIXED_);
    SetFont(&m_grassetto, FALSE);
    CTabCtrl::PreSubclassWindow();
}

void CControlloSchede::OnCambioScelta(NMHDR*, LRESULT* risultato)
{
    // Posted and not sent, so the notification returns before SelezionaScheda rebuilds the bar.
    // The zero lParam reaches OnSchedaScelta as "with transition".
    if (CWnd* g = GetParent()) g->PostMessage(WM_SCHEDA_SCELTA, static_cast<WPARAM>(GetCurSel()), 0);
    *risultato = 0;
}

void CControlloSchede::OnClicDestro(NMHDR*, LRESULT* risultato)
{
    // The index sent is that of the selected tab; OnSchedaConfigura does not use it and opens the
    // dialog for the whole bar.
    if (CWnd* g = GetParent()) g->PostMessage(WM_SCHEDA_CONFIGURA, static_cast<WPARAM>(GetCurSel()), 0);
    *risultato = 0;
}

void CControlloSchede::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // Passes the scroll code and the position up to the bar; OnSchedaScorri uses only the
    // position.
    if (CWnd* g = GetParent()) g->PostMessage(WM_SCHEDA_SCORRI, nSBCode, nPos);
}

// Draws one tab from its arguments alone, with no state of the control. The rectangle comes by
// value, so the shifts made below stay local. An image index of -1, which InserisciScheda sets
// when icons are off, draws no icon.
void CControlloSchede::DisegnaScheda(CDC* dc, CRect r, const CString& testo, CImageList* immagini, int immagine,
                                     bool scelta, bool aspettoPulsanti, CFont* normale, CFont* grassetto)
{
    if (!dc) return;
    if (scelta)
        dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    else
        RiempiSfumato(dc, r, TRUE, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_INACTIVECAPTION),
                      ::GetSysColor(COLOR_BTNFACE), TRUE);
    const int bordo = ::GetSystemMetrics(SM_CYEDGE);
    r.top += bordo;
    r.bottom += 2;
    int sinistra = r.left + 2;
    if (immagini && immagini->GetSafeHandle() && immagine >= 0) {
        int cx = 16, cy = 16;
        immagini->GetIconSize(cx, cy);
        // Without a caption the icon is centred: in a tab 40 wide a 16 pixel icon starts 12 from
        // the left. With a caption it stays at the left edge and the text is centred in what
        // remains.
        CPoint p(testo.IsEmpty() ? r.left + (r.Width() - cx) / 2 : sinistra, r.top + 1);
        // With an edge of 2 pixels this moves the selected tab's icon by 0 across and 1 down; tabs
        // that look like buttons keep it in place.
        if (scelta && !aspettoPulsanti) p.Offset(bordo - 2, bordo - 1);
        immagini->Draw(dc, immagine, p, ILD_TRANSPARENT);
        sinistra = p.x + cx;
    }
    CRect t(sinistra, r.top, r.right, r.bottom);
    // The selected caption sits two pixels higher than the others.
    t.OffsetRect(0, scelta ? -3 : -1);
    CGdiObject* prima = dc->SelectObject(scelta ? grassetto : normale);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const int modo = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(testo, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(modo);
    if (prima) dc->SelectObject(prima);
}

// ---- the bar ----

BEGIN_MESSAGE_MAP(CBarraSchede, CDialogBar)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_SCHEDA_SCELTA, OnSchedaScelta)
    ON_MESSAGE(WM_SCHEDA_CONFIGURA, OnSchedaConfigura)
    ON_MESSAGE(WM_SCHEDA_SCORRI, OnSchedaScorri)
END_MESSAGE_MAP()

std::function<void(DWORD)> CBarraSchede::attesa = [](DWORD ms) { ::Sleep(ms); };

// One set of callbacks for all bars, created at the first call. Any of them may be left empty: the
// code here tests each before calling it.
ServiziBarraSchede& CBarraSchede::Servizi()
{
    static ServiziBarraSchede s;
    return s;
}

CBarraSchede::CBarraSchede() = default;

CBarraSchede::~CBarraSchede()
{
    // Settings are written only when entries were loaded, so a bar whose Crea stopped before the
    // first tab does not overwrite the stored ones with an empty list.
    if (m_modello && !m_modello->voci.empty()) m_modello->ScriviImpostazioni();
    DistruggiControlli();
}

// Returns 1 on success and 0 as soon as a window or the tabs cannot be made. The model and its
// settings come before any window, because the tab styles and the preferred height depend on them.
int CBarraSchede::Crea(CFrameWnd* cornice, UINT idControllo, UINT idTitolo, int modoFullEdit)
{
    m_idControllo = idControllo;
    m_idTitolo = idTitolo;
    m_modoFullEdit = modoFullEdit;
    m_modello = std::make_unique<ModelloSchede>(idControllo);
    m_modello->LeggiImpostazioni();
    m_altezzaPreferita = m_modello->AltezzaPreferita();
    if (!Create(cornice, IDD_BARRA_SCHEDE, 0x282C, idControllo)) return 0;
    const ImpostazioniSchede& i = m_modello->impostazioni;
    DWORD stile = 0x50008000;
    if (i.MultiLine) stile |= TCS_MULTILINE_;
    if (i.Buttons) stile |= TCS_BUTTONS_;
    if (!m_schede.Create(stile, CRect(0, 0, 400, 200), this, 1000)) return 0;
    m_suggerimenti.Create(cornice);
    m_schede.SendMessage(TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(m_suggerimenti.m_hWnd));
    if (!m_barra.CreateEx(&m_schede, TBSTYLE_FLAT, 0x50002000, CRect(0, 0, 0, 0), 0xE800)) return 0;
    m_barra.SetBarStyle(m_barra.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    // Its parent is the tab control, which routes no commands: the buttons and the embedded
    // controls tell the frame.
    m_barra.SetOwner(cornice);
    // The tabs have to be loaded before the last entry is looked up below, since Schede() works on
    // the entries added here.
    if (!CaricaSchede()) return 0;
    for (CFont* f : {&m_fontPiccolo, &m_fontGrande})
        f->CreateFont(f == &m_fontPiccolo ? 10 : 20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    m_titolo = TraduciStringa(idTitolo);
    SetWindowText(m_titolo);
    const std::vector<int> schede = m_modello->Schede();
    // Turns the remembered entry into a tab position: if Schede() gives 0, 2, 3, entry 3 is tab 2.
    // An entry that is no longer shown falls back to the first tab.
    const auto trovata = std::find(schede.begin(), schede.end(), m_modello->ultimaVoce);
    SelezionaScheda(trovata == schede.end() ? 0 : static_cast<int>(trovata - schede.begin()), true);
    return 1;
}

// Fills the image list and adds the mode's families in order, stopping at the first one refused;
// the FALSE returned then makes Crea fail. A missing image list is not a failure.
BOOL CBarraSchede::CaricaSchede()
{
    m_immagini.DeleteImageList();
    if (m_immagini.Create(IDB_IMMAGINI_SCHEDE, 16, 1, RGB(0xC0, 0xC0, 0xC0)))
        m_schede.SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_immagini.GetSafeHandle()));
    BOOL aggiunte = TRUE;
    for (const FamigliaScheda& f : FamiglieDelModo(m_modoFullEdit))
        if (!AggiungiScheda(f.grande, f.piccola, f.didascalia, f.immagine, f.comando)) {
            aggiunte = FALSE;
            break;
        }
    // The families were counted, not loaded: the bar holds the last one counted, as loading
    // each in turn would leave it.
    if (m_ultimaContata) m_barra.LoadToolBar(m_ultimaContata);
    return aggiunte;
}

// Adds one family to the model and, when its entry is visible, a tab for it. FALSE means that the
// entry limit is reached or the model refused the family.
BOOL CBarraSchede::AggiungiScheda(UINT grande, UINT piccola, UINT didascalia, int immagine, UINT comando)
{
    if (static_cast<int>(m_modello->voci.size()) >= ModelloSchede::kMassimoVoci) return FALSE;
    // Both sizes are loaded to count their buttons; a family whose two bars differ is reported.
    const int piccoli = CToolBar::ContaPulsanti(piccola);
    const int grandi = CToolBar::ContaPulsanti(grande);
    // Remembers the last family with any buttons, the large bar first, for the single LoadToolBar
    // at the end of CaricaSchede.
    if (grandi || piccoli) m_ultimaContata = grandi ? grande : piccola;
    // The warning does not stop the load: with 12 small and 11 large buttons the family is still
    // added, counted as 12.
    if (piccoli != grandi) {
        CString testo;
        testo.Format(TraduciTesto("La toolbar %s \xE8 incongruente:\n16bit = %i  24bit = %i").GetString(),
                     TraduciStringa(didascalia).GetString(), piccoli, grandi);
        AfxMessageBox(testo, MB_ICONEXCLAMATION);
    }
    m_barra.ModifyStyle(0, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
    if (!m_modello->AggiungiScheda(FamigliaScheda{grande, piccola, didascalia, immagine, comando}, piccoli)) return FALSE;
    const int voce = static_cast<int>(m_modello->voci.size()) - 1;
    if (m_modello->voci.back().visibile) {
        InserisciScheda(voce);
        // InserisciScheda appends, so the tab just made is the last one, whatever the entry's own
        // index is.
        if (m_modello->ultimaVoce == voce) {
            m_modello->corrente = voce;
            m_schede.SetCurSel(m_schede.GetItemCount() - 1);
        }
    }
    return TRUE;
}

// Appends a tab for the entry. The entry index goes into lParam, which AggiornaTesti and
// AggiornaSuggerimenti read back, because the tab's position does not give it once entries are
// hidden.
void CBarraSchede::InserisciScheda(int voce)
{
    const VoceScheda& v = m_modello->voci[static_cast<size_t>(voce)];
    const ImpostazioniSchede& i = m_modello->impostazioni;
    CString testo = i.ShowText ? TraduciStringa(v.famiglia.didascalia) : CString();
    TCITEM t{};
    t.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    t.pszText = const_cast<LPSTR>(testo.GetString());
    t.iImage = i.ShowIcon ? v.famiglia.immagine : -1;
    t.lParam = voce;
    m_schede.InsertItem(m_schede.GetItemCount(), &t);
}

// Makes the tabs again from the model but selects none; callers follow it with SelezionaScheda.
void CBarraSchede::RicostruisciSchede()
{
    m_schede.DeleteAllItems();
    for (int voce : m_modello->Schede()) InserisciScheda(voce);
}

// Each window is destroyed while its object still exists; only then does clearing the list free
// the objects. Pointers obtained from TrovaControllo or NuovoCombo are dead after this.
void CBarraSchede::DistruggiControlli()
{
    for (auto& c : m_controlli)
        if (c->m_hWnd) c->DestroyWindow();
    m_controlli.clear();
}

// Places a combo over the button at the given index and returns it, or null when its window cannot
// be made. m_controlli owns it, so the pointer holds only until the next DistruggiControlli. The
// button must already have its final width, since its rectangle is used as it is.
CComboBox* CBarraSchede::NuovoCombo(int indice, UINT id)
{
    auto combo = std::make_unique<CComboBox>();
    CRect r;
    m_barra.GetItemRect(indice, &r);
    // A combo's creation height includes its drop-down list, so these 240 pixels are room for the
    // list and not for the closed box.
    r.bottom += 240;
    if (!combo->Create(0x40200003, r, &m_barra, id)) return nullptr;
    combo->SetFont(&FontControlli());
    m_barra.OspitaControllo(indice, combo.get());
    CComboBox* p = combo.get();
    m_controlli.push_back(std::move(combo));
    return p;
}

// Adds the controls some families embed in the tool bar, chosen by the id of the large bar even
// when the small one is loaded. It runs after LoadToolBar, as it looks up the buttons by command,
// and before the bar is measured, as it widens some of them.
void CBarraSchede::CreaControlli(const VoceScheda& v)
{
    const UINT famiglia = v.famiglia.grande;
    // Turns a placeholder button into a separator of the given width, which leaves a gap for a
    // control. Returns the button's index, or -1 when the loaded bar lacks it, and then no control
    // is made.
    auto separatore = [this](UINT pulsante, int larghezza) {
        const int i = m_barra.CommandToIndex(pulsante);
        if (i >= 0) m_barra.SetButtonInfo(i, pulsante, TBBS_SEPARATOR, larghezza);
        return i;
    };
    ServiziBarraSchede& s = Servizi();
    if (famiglia == 485) {
        const int i = separatore(ID_PULSANTE_STILI_CAMPITURE, 180);
        if (i >= 0)
            if (CComboBox* c = NuovoCombo(i, ID_COMBO_STILI_CAMPITURE); c && s.riempiStiliCampiture) s.riempiStiliCampiture(c);
    } else if (famiglia == 289) {
        const int i = separatore(ID_PULSANTE_STILI_QUOTE, 180);
        if (i >= 0)
            if (CComboBox* c = NuovoCombo(i, ID_COMBO_STILI_QUOTE); c && s.riempiStiliQuote) s.riempiStiliQuote(c);
    } else if (famiglia == 267) {
        const int i = separatore(ID_COMBO_INGOMBRI, 180);
        if (i >= 0)
            if (CComboBox* c = NuovoCombo(i, ID_COMBO_INGOMBRI); c && s.riempiIngombri) s.riempiIngombri(c);
    } else if (famiglia == 367) {
        // The bevel buttons open their menu from an arrow.
        for (UINT id = ID_PRIMO_CIANFRINO; id <= ID_ULTIMO_CIANFRINO; ++id)
            if (const int i = m_barra.CommandToIndex(id); i >= 0)
                m_barra.SetButtonStyle(i, m_barra.GetButtonStyle(i) | TBBS_DROPDOWN);
    } else if (famiglia == 989) {
        const int i = separatore(ID_COMBO_DISPOSITIVI, 180);
        if (i >= 0)
            if (CComboBox* c = NuovoCombo(i, ID_COMBO_DISPOSITIVI); c && s.riempiDispositivi) s.riempiDispositivi(c);
        const int j = m_barra.CommandToIndex(ID_CURSORE_TRASPARENZA);
        if (j >= 0) {
            CRect r;
            m_barra.GetItemRect(j, &r);
            // The placeholder grows by 120 pixels, say from 24 to 144, and its rectangle is read
            // again so that the slider gets the new width.
            m_barra.SetButtonInfo(j, ID_CURSORE_TRASPARENZA, TBBS_SEPARATOR, r.Width() + 120);
            m_barra.GetItemRect(j, &r);
            auto cursore = std::make_unique<CSliderCtrl>();
            // Created without WS_VISIBLE: SelezionaScheda shows the embedded controls once the
            // transition has ended.
            if (cursore->Create(WS_CHILD, r, &m_barra, ID_CURSORE_TRASPARENZA)) {
                cursore->SetRange(1, 10);
                cursore->SetPos(10);
                m_barra.OspitaControllo(j, cursore.get());
                m_controlli.push_back(std::move(cursore));
            }
        }
    } else if (famiglia == 257) {
        CRect pulsante;
        const int indice = m_barra.CommandToIndex(ID_PULSANTE_RIPETIZIONI);
        if (indice >= 0) {
            m_barra.GetItemRect(indice, &pulsante);
            // The gap is three buttons wide, for example 72 pixels for a 24 pixel button; the
            // rectangle is read again below to fill it.
            const int larghezza = pulsante.Width() * 3;
            separatore(ID_PULSANTE_RIPETIZIONI, larghezza);
            auto numero = std::make_unique<CButton>();
            CRect r;
            m_barra.GetItemRect(indice, &r);
            if (numero->Create("", WS_CHILD | BS_PUSHBUTTON, r, &m_barra, ID_PULSANTE_NUMERO_RIPETIZIONI)) {
                numero->SetFont(&FontControlli());
                m_barra.OspitaControllo(indice, numero.get());
                m_controlli.push_back(std::move(numero));
            }
        }
    }
}

// Prints the tool bar with its children into a memory bitmap and returns the pixels as 32-bit
// 0x00RRGGBB values, top row first, so that pixel (x, y) is at y * larghezza + x. Both sizes are
// at least 1, which keeps the bitmap valid even for an empty bar.
CBarraSchede::FiguraBarra CBarraSchede::StampaBarra()
{
    // As wide as the larger of the tool bar and the tabs' client area, as high as the tool bar.
    CRect barra, schede;
    m_barra.GetClientRect(&barra);
    m_schede.GetClientRect(&schede);
    FiguraBarra f;
    f.larghezza = std::max({barra.Width(), schede.Width(), 1});
    f.altezza = std::max(barra.Height(), 1);
    const COLORREF faccia = ::GetSysColor(COLOR_BTNFACE);
    CDC memoria;
    if (!memoria.CreateCompatibleDC(nullptr)) return f;
    CBitmap figura;
    figura.CreateCompatibleBitmap(&memoria, f.larghezza, f.altezza);
    CBitmap* prima = memoria.SelectObject(&figura);
    memoria.FillSolidRect(0, 0, f.larghezza, f.altezza, faccia);
    m_barra.SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memoria.GetSafeHdc()),
                        PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | PRF_OWNED);
    // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes
    // back first.
    memoria.SelectObject(prima);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = f.larghezza;
    bi.bmiHeader.biHeight = -f.altezza; // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    f.pixel.assign(static_cast<size_t>(f.larghezza) * static_cast<size_t>(f.altezza), 0);
    ::GetDIBits(memoria.GetSafeHdc(), static_cast<HBITMAP>(figura.GetSafeHandle()), 0, static_cast<UINT>(f.altezza),
                f.pixel.data(), &bi, DIB_RGB_COLORS);
    memoria.DeleteDC();
    return f;
}

// Paints one frame directly on the tool bar's window. The counter goes up even when nothing can be
// drawn, so it counts the steps of the transition and not the paints.
void CBarraSchede::MostraFotogramma(const FiguraBarra& f)
{
    ++m_fotogrammi;
    if (f.pixel.empty() || !m_barra.m_hWnd) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = f.larghezza;
    bi.bmiHeader.biHeight = -f.altezza;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    CClientDC dc(&m_barra);
    ::SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, static_cast<DWORD>(f.larghezza), static_cast<DWORD>(f.altezza), 0, 0, 0,
                        static_cast<UINT>(f.altezza), f.pixel.data(), &bi, DIB_RGB_COLORS);
}

// Called in two halves around a tab change: with true it stores the old picture, with false it
// prints the new one and plays the animation. SelezionaScheda makes the first call only when Wipe
// is set, since the fade does not use the old picture. The animation runs in this call, which
// returns only after the last frame.
void CBarraSchede::Transizione(bool prima)
{
    const ImpostazioniSchede& i = m_modello->impostazioni;
    if (prima) {
        // The old look, printed before the tool bar changes.
        m_figuraPrima = StampaBarra();
        m_figuraDopo = FiguraBarra{};
        m_fotogrammi = 0;
        return;
    }
    // Without Wipe the first half did not run, so the old picture and the frame count left by an
    // earlier transition are cleared here.
    if (!i.Wipe) {
        m_figuraPrima = FiguraBarra{};
        m_fotogrammi = 0;
    }
    m_figuraDopo = StampaBarra();
    const FiguraBarra& nuova = m_figuraDopo;
    const int w = nuova.larghezza, h = nuova.altezza;
    const COLORREF c = ::GetSysColor(COLOR_BTNFACE);
    // A COLORREF keeps red in the low byte, while the DIB pixels keep blue there, so the channels
    // are swapped: RGB(10, 20, 30) becomes 0x0A141E.
    const uint32_t faccia = (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    FiguraBarra fotogramma{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), faccia)};
    // A picture drawn at a vertical offset over the face colour (a band of it above).
    auto posa = [&](const FiguraBarra& f, int dy) {
        std::fill(fotogramma.pixel.begin(), fotogramma.pixel.end(), faccia);
        // Frame row y shows picture row y - dy. With dy 3 rows 0 to 2 stay in the face colour and
        // row 3 shows the picture's first row. The bounds on both sizes matter because the old and
        // the new picture may differ.
        for (int y = std::max(0, dy); y < h && y - dy < f.altezza; ++y)
            for (int x = 0; x < w && x < f.larghezza; ++x)
                fotogramma.pixel[static_cast<size_t>(y) * w + x] = f.pixel[static_cast<size_t>(y - dy) * f.larghezza + x];
    };
    if (i.Wipe) {
        // The old picture slides down 3 pixels a step, then the new one rises from the bottom.
        for (int dy = 3; dy - 3 < h; dy += 3) {
            posa(m_figuraPrima, dy);
            MostraFotogramma(fotogramma);
            if (attesa) attesa(10);
        }
        for (int dy = h; dy > 0;) {
            // Held at 0, so the last frame shows the new picture exactly in place: a height of 31
            // ends with ..., 4, 1, 0.
            dy = std::max(dy - 3, 0);
            posa(nuova, dy);
            MostraFotogramma(fotogramma);
            if (attesa) attesa(10);
        }
    } else {
        // The new picture drawn over what shows with the opacity 0, 8, ..., 192.
        for (int o = 0; o <= 192; o += 8) {
            for (size_t k = 0; k < fotogramma.pixel.size(); ++k) {
                const uint32_t a = fotogramma.pixel[k], b = nuova.pixel[k];
                uint32_t r = 0;
                // The shifts 0, 8 and 16 take blue, green and red in turn; the unused top byte
                // stays 0.
                for (int s = 0; s <= 16; s += 8) {
                    const uint32_t ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
                    r |= ((ca * static_cast<uint32_t>(255 - o) + cb * static_cast<uint32_t>(o)) / 255) << s;
                }
                fotogramma.pixel[k] = r;
            }
            MostraFotogramma(fotogramma);
            if (attesa) attesa(10);
        }
    }
    // The tool bar itself shows at the end.
    m_barra.RedrawWindow();
}

// Shows the tab at a position among the visible ones; a position out of range changes nothing.
// Choosing the tab already shown is not skipped: the bar is loaded again. The order matters,
// because the old picture and the old bar's buttons have to be read before LoadToolBar replaces
// them.
void CBarraSchede::SelezionaScheda(int scheda, bool senzaTransizione)
{
    const std::vector<int> schede = m_modello->Schede();
    if (scheda < 0 || scheda >= static_cast<int>(schede.size())) return;
    // The embedded controls are children of the tool bar and sit over the old tab's buttons, so
    // they go before the bar is reloaded.
    DistruggiControlli();
    if (!senzaTransizione && m_modello->impostazioni.Wipe) Transizione(true);
    if (Servizi().aggiornaTutteLeViste) Servizi().aggiornaTutteLeViste();
    // Zero stands for no running command; daLasciata is then false.
    const UINT motore = Servizi().comandoCorrente ? Servizi().comandoCorrente() : 0;
    const int voce = schede[static_cast<size_t>(scheda)];
    // The tab left remembers the engine's command when it is one of its buttons.
    const int lasciata = m_modello->corrente;
    // Asked now, while the bar still holds the buttons of the tab being left; after LoadToolBar
    // the same question would be answered for the new tab.
    const bool daLasciata = motore && m_barra.CommandToIndex(motore) >= 0;
    // Tells the model whether a tab has a command's button. For the tab left and the engine's
    // command it gives the answer saved above; for the new tab it looks in the loaded bar; in
    // other cases it says no.
    auto pulsanteDi = [&](int v, UINT c) {
        if (v == lasciata && c == motore) return daLasciata;
        return v == voce && m_barra.CommandToIndex(c) >= 0;
    };
    const ImpostazioniSchede& i = m_modello->impostazioni;
    const VoceScheda& v = m_modello->voci[static_cast<size_t>(voce)];
    m_barra.LoadToolBar(i.LargeIcon ? v.famiglia.grande : v.famiglia.piccola);
    if (i.LargeIcon)
        m_barra.SetSizes(CSize(31, 30), CSize(24, 24));
    else
        m_barra.SetSizes(CSize(23, 22), CSize(16, 16));
    m_barra.ModifyStyle(0, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
    // Hidden buttons: separators go, buttons hide.
    CToolBarCtrl& c = m_barra.GetToolBarCtrl();
    // Goes from the last button to the first, so that deleting a separator does not shift the
    // indices still to be visited. The smaller of the two counts keeps the index inside both the
    // bar and the stored flags.
    for (int b = std::min(m_barra.GetCount(), static_cast<int>(v.pulsanti.size())) - 1; b >= 0; --b) {
        if (v.pulsanti[static_cast<size_t>(b)]) continue;
        if (m_barra.GetButtonStyle(b) & TBBS_SEPARATOR)
            c.DeleteButton(b);
        else
            c.HideButton(static_cast<int>(m_barra.GetItemID(b)));
    }
    // The model switches its current entry and returns the command to start with the new tab, or 0
    // for none.
    const UINT avvia = m_modello->CambiaScheda(voce, motore, pulsanteDi);
    CreaControlli(v);
    // Measured with the controls' separators in place.
    m_dimensioneBarra = m_barra.CalcFixedLayout(FALSE, TRUE);
    // Brings the button states up to date before the new picture is printed, so the transition
    // shows them as they will be.
    if (CFrameWnd* f = GetDockingFrame()) m_barra.OnUpdateCmdUI(f, FALSE);
    if (!senzaTransizione) Transizione(false);
    for (auto& controllo : m_controlli) controllo->ShowWindow(SW_SHOW);
    // Needed when the choice came from code, as in Crea or SelezionaToolbar; after a click the tab
    // control is already there.
    if (m_schede.GetCurSel() != scheda) m_schede.SetCurSel(scheda);
    // Posted, so the command starts only after the new tab is laid out.
    if (avvia)
        if (CWnd* principale = AfxGetMainWnd()) principale->PostMessage(WM_COMMAND, avvia, 0);
    Disponi();
}

void CBarraSchede::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CDialogBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // Without it the buttons keep the state of the tab's choice: greyed for good when the tab
    // was shown before the drawing opened.
    if (m_barra.m_hWnd) m_barra.OnUpdateCmdUI(pTarget, FALSE);
}

// Shows the tab whose family has this tool bar, in either size, with the transition. FALSE when no
// visible tab has it; a hidden entry is not found.
BOOL CBarraSchede::SelezionaToolbar(UINT idToolbar)
{
    const std::vector<int> schede = m_modello->Schede();
    for (size_t s = 0; s < schede.size(); ++s) {
        const FamigliaScheda& f = m_modello->voci[static_cast<size_t>(schede[s])].famiglia;
        if (f.grande == idToolbar || f.piccola == idToolbar) {
            SelezionaScheda(static_cast<int>(s), false);
            return TRUE;
        }
    }
    return FALSE;
}

// Searches only the controls embedded for the tab now shown; those of other tabs do not exist, so
// the result is null. AbilitaControllo and TestoControllo return FALSE in that case.
CWnd* CBarraSchede::TrovaControllo(UINT id) const
{
    for (const auto& c : m_controlli)
        if (c->m_hWnd && static_cast<UINT>(c->GetDlgCtrlID()) == id) return c.get();
    return nullptr;
}

BOOL CBarraSchede::AbilitaControllo(UINT id, BOOL abilita)
{
    CWnd* c = TrovaControllo(id);
    if (c) c->EnableWindow(abilita);
    return c != nullptr;
}

BOOL CBarraSchede::TestoControllo(UINT id, LPCTSTR testo)
{
    CWnd* c = TrovaControllo(id);
    if (c) c->SetWindowText(testo);
    return c != nullptr;
}

// Translates the captions again in the existing tabs. With ShowText off the captions are empty and
// have to stay so.
void CBarraSchede::AggiornaTesti()
{
    if (!m_modello->impostazioni.ShowText) return;
    for (int s = 0; s < m_schede.GetItemCount(); ++s) {
        TCITEM t{};
        t.mask = TCIF_PARAM;
        if (!m_schede.GetItem(s, &t) || t.lParam < 0 || t.lParam >= static_cast<LPARAM>(m_modello->voci.size())) continue;
        CString testo = TraduciStringa(m_modello->voci[static_cast<size_t>(t.lParam)].famiglia.didascalia);
        TCITEM nuovo{};
        // Only the text is in the mask, so the tab keeps its icon and the entry index in lParam.
        nuovo.mask = TCIF_TEXT;
        nuovo.pszText = const_cast<LPSTR>(testo.GetString());
        m_schede.SetItem(s, &nuovo);
    }
}

// Refreshes what the current tab shows without reloading it: the lists of its combos or, for
// family 367, which of six buttons are visible. It does nothing while no entry is current.
void CBarraSchede::AggiornaScheda()
{
    const int voce = m_modello->corrente;
    if (voce < 0 || voce >= static_cast<int>(m_modello->voci.size())) return;
    const UINT famiglia = m_modello->voci[static_cast<size_t>(voce)].famiglia.grande;
    ServiziBarraSchede& s = Servizi();
    auto combo = [this](UINT id) { return dynamic_cast<CComboBox*>(TrovaControllo(id)); };
    if (famiglia == 267 && s.riempiIngombri) s.riempiIngombri(combo(ID_COMBO_INGOMBRI));
    if (famiglia == 289 && s.riempiStiliQuote) s.riempiStiliQuote(combo(ID_COMBO_STILI_QUOTE));
    if (famiglia == 485 && s.riempiStiliCampiture) s.riempiStiliCampiture(combo(ID_COMBO_STILI_CAMPITURE));
    if (famiglia == 367) {
        const int n = s.slotAttacchi ? s.slotAttacchi() : 6;
        // With 4 slots, ids 33732 to 33735 show and the last two hide; without the service the
        // count is 6 and all of them show.
        for (UINT id = 33732; id <= 33737; ++id)
            m_barra.GetToolBarCtrl().HideButton(static_cast<int>(id), static_cast<int>(id - 33732) >= n);
    }
    if (famiglia == 989 && s.riempiDispositivi) s.riempiDispositivi(combo(33967));
}

// Within the range from primo to ultimo, both included, leaves only one button visible. It acts
// only while the named family is the current tab, since the bar holds no other family's buttons.
void CBarraSchede::MostraSoloPulsante(UINT famiglia, UINT pulsante, UINT primo, UINT ultimo)
{
    const int voce = m_modello->corrente;
    if (voce < 0 || voce >= static_cast<int>(m_modello->voci.size())) return;
    const FamigliaScheda& f = m_modello->voci[static_cast<size_t>(voce)].famiglia;
    if (f.grande != famiglia && f.piccola != famiglia) return;
    for (UINT id = primo; id <= ultimo; ++id) m_barra.GetToolBarCtrl().HideButton(static_cast<int>(id), id != pulsante);
}

void CBarraSchede::Ripristina()
{
    m_modello->Ripristina();
    RicostruisciSchede();
    const std::vector<int> schede = m_modello->Schede();
    const auto trovata = std::find(schede.begin(), schede.end(), m_modello->corrente);
    SelezionaScheda(trovata == schede.end() ? 0 : static_cast<int>(trovata - schede.begin()), true);
    // The height is read again before RecalcLayout, because the frame's layout asks
    // CalcFixedLayout, which uses it.
    m_altezzaPreferita = m_modello->AltezzaPreferita();
    if (CFrameWnd* f = GetDockingFrame()) f->RecalcLayout();
}

// The dialog works on the model itself. When it is cancelled, nothing is rebuilt and the result is
// false. Otherwise the tabs are made again and the current entry is looked up anew, as it may have
// moved or been hidden; then the first tab is taken.
bool CBarraSchede::Configura()
{
    CDialogoSchede dialogo(*m_modello, &m_immagini, this);
    if (dialogo.DoModal() != IDOK) return false;
    RicostruisciSchede();
    const std::vector<int> schede = m_modello->Schede();
    const auto trovata = std::find(schede.begin(), schede.end(), m_modello->corrente);
    SelezionaScheda(trovata == schede.end() ? 0 : static_cast<int>(trovata - schede.begin()), true);
    m_altezzaPreferita = m_modello->AltezzaPreferita();
    const ImpostazioniSchede& i = m_modello->impostazioni;
    // Both bits are cleared before the chosen ones are set, so an option turned off really goes
    // away.
    m_schede.ModifyStyle(TCS_MULTILINE_ | TCS_BUTTONS_,
                         (i.MultiLine ? TCS_MULTILINE_ : 0) | (i.Buttons ? TCS_BUTTONS_ : 0));
    if (CFrameWnd* f = GetDockingFrame()) f->RecalcLayout();
    return true;
}

CSize CBarraSchede::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The preferred height, grown by the rows beyond the first the tabs took at the last layout.
    const int righe = m_schede.m_hWnd ? m_schede.GetRowCount() : 1;
    const int altezza = m_modello && righe > 1 ? m_modello->AltezzaConRighe(righe) : m_altezzaPreferita;
    // 32767 asks the frame for all the space in the stretched direction.
    if (bStretch) return bHorz ? CSize(32767, altezza) : CSize(ModelloSchede::kLarghezzaPreferita, 32767);
    return CSize(ModelloSchede::kLarghezzaPreferita, altezza);
}

// Places the tabs, the tool bar inside them, the tooltips and the arrows. Unless told to keep it,
// the scroll offset returns to 0, so a resize shows the bar from its start again. While Crea is
// still making the windows the tab control does not exist yet, and nothing is done.
void CBarraSchede::Disponi(bool tieniSpostamento)
{
    if (!m_schede.m_hWnd) return;
    if (!tieniSpostamento) m_nSpostamento = 0;
    CRect client;
    GetClientRect(&client);
    // Leaves 16 pixels free on each side for the arrows: in a client area 800 wide the tabs take
    // 768.
    m_schede.MoveWindow(16, 0, std::max(client.Width() - 32, 0), client.Height());
    CRect area(0, 0, std::max(client.Width() - 32, 0), client.Height());
    m_schede.AdjustRect(FALSE, &area);
    // Small buttons start 5 pixels lower than large ones in the tab's area.
    const int alto = area.top + (m_modello->impostazioni.LargeIcon ? 0 : 5);
    // The bar is never narrower than its buttons need; when that exceeds the tabs' width,
    // DisponiFrecce turns scrolling on.
    const int larghezza = std::max(static_cast<int>(m_dimensioneBarra.cx), area.Width() - 9);
    m_barra.MoveWindow(area.left + 3 + m_nSpostamento, alto, larghezza, std::max(static_cast<int>(m_dimensioneBarra.cy), 1));
    AggiornaSuggerimenti();
    DisponiFrecce();
    // The tabs wrapped into another number of rows: the frame gives the bar its new height.
    const int righe = m_schede.GetRowCount();
    // RecalcLayout can resize this bar and so come back here through OnSize. The flag stops that
    // inner call from asking for another layout, and the stored row count stops later calls until
    // the rows change again.
    if (righe != m_righeSchede && !m_inDisposizione) {
        m_righeSchede = righe;
        m_inDisposizione = true;
        if (CFrameWnd* f = GetDockingFrame()) f->RecalcLayout();
        m_inDisposizione = false;
    }
}

void CBarraSchede::DisponiFrecce()
{
    CRect client, schede;
    GetClientRect(&client);
    m_schede.GetClientRect(&schede);
    CWnd* sinistra = GetDlgItem(IDC_FRECCIA_SINISTRA);
    CWnd* destra = GetDlgItem(IDC_FRECCIA_DESTRA);
    // Scrolling is on when the buttons are wider than the tabs. The offset is 0 or negative: at 0
    // only the right arrow shows, below 0 only the left one.
    m_bScorrimento = schede.Width() > 0 && schede.Width() < m_dimensioneBarra.cx;
    if (!m_bScorrimento) m_nSpostamento = 0;
    if (sinistra) {
        sinistra->MoveWindow(0, client.bottom - 32, 16, 16);
        sinistra->ShowWindow(m_bScorrimento && m_nSpostamento < 0 ? SW_SHOW : SW_HIDE);
    }
    if (destra) {
        destra->MoveWindow(client.right - 16, client.bottom - 32, 16, 16);
        destra->ShowWindow(m_bScorrimento && m_nSpostamento == 0 ? SW_SHOW : SW_HIDE);
    }
}

void CBarraSchede::ScorriConFreccia(int idFreccia)
{
    if (!m_bScorrimento) return;
    CRect schede;
    m_schede.GetClientRect(&schede);
    // The offset that brings the bar's right end into view: tabs 500 wide and buttons 620 give
    // -120. One click goes the whole way, to this value or back to 0.
    const int minimo = schede.Width() - m_dimensioneBarra.cx;
    const int meta = idFreccia == IDC_FRECCIA_DESTRA ? minimo : 0;
    // Already at that end, so there is nothing to scroll.
    if ((idFreccia == IDC_FRECCIA_DESTRA && m_nSpostamento <= minimo) ||
        (idFreccia == IDC_FRECCIA_SINISTRA && m_nSpostamento >= 0))
        return;
    // The picture slides 16 pixels a step, 10 ms apart.
    const int passo = meta < m_nSpostamento ? -16 : 16;
    for (int x = m_nSpostamento; passo < 0 ? x > meta : x < meta; x += passo)
        if (attesa) attesa(10);
    m_nSpostamento = meta;
    // Passes true to keep the offset just set; the default call would put it back to 0.
    Disponi(true);
}

void CBarraSchede::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Finds a click on an arrow by its rectangle, brought into this window's coordinates; a hidden
    // arrow is passed over.
    for (int id : {IDC_FRECCIA_DESTRA, IDC_FRECCIA_SINISTRA}) {
        CWnd* freccia = GetDlgItem(id);
        if (!freccia || !(freccia->GetStyle() & WS_VISIBLE)) continue;
        CRect r;
        freccia->GetWindowRect(&r);
        ScreenToClient(&r);
        if (r.PtInRect(point)) {
            ScorriConFreccia(id);
            // Scrolling hides one arrow and shows the other, so the loop ends here and one click
            // moves the bar once.
            break;
        }
    }
    CDialogBar::OnLButtonDown(nFlags, point);
}

// Gives each tab a tooltip with its full caption, which matters most when the tabs show icons
// only. Disponi calls it after every move, since the tooltip areas are fixed rectangles and do not
// follow the tabs.
void CBarraSchede::AggiornaSuggerimenti()
{
    if (!m_suggerimenti.m_hWnd) return;
    for (int s = 0; s < m_schede.GetItemCount(); ++s) {
        TCITEM t{};
        t.mask = TCIF_PARAM;
        if (!m_schede.GetItem(s, &t) || t.lParam < 0 || t.lParam >= static_cast<LPARAM>(m_modello->voci.size())) continue;
        const UINT didascalia = m_modello->voci[static_cast<size_t>(t.lParam)].famiglia.didascalia;
        CRect r;
        m_schede.GetItemRect(s, &r);
        // The caption's string id is also the tool's id; removing the old tool first avoids a
        // second one with an outdated rectangle.
        m_suggerimenti.DelTool(&m_schede, didascalia);
        m_suggerimenti.AddTool(&m_schede, TraduciStringa(didascalia), &r, didascalia);
    }
}

void CBarraSchede::ImmaginiMenuCianfrini(CMenu& menu)
{
    // Each entry shows its command's picture from the bevel tool bar of the icon size.
    const UINT idBarra = m_modello->impostazioni.LargeIcon ? IDR_BARRA_CIANFRINI_GRANDE : IDR_BARRA_CIANFRINI_PICCOLA;
    const ModelloToolbar* barra = RisorseProgramma().TrovaToolbar(idBarra);
    CBitmap striscia;
    if (!barra || !striscia.LoadBitmap(idBarra)) return;
    BITMAP bm{};
    striscia.GetBitmap(&bm);
    CDC sorgente, destinazione;
    if (!sorgente.CreateCompatibleDC(nullptr) || !destinazione.CreateCompatibleDC(nullptr)) return;
    // Selected before the loop because CreateCompatibleBitmap takes its colour format from the
    // bitmap the memory DC holds; a new memory DC holds a monochrome one.
    CBitmap* primaSorgente = sorgente.SelectObject(&striscia);
    for (int k = 0; k < static_cast<int>(menu.GetMenuItemCount()); ++k) {
        const UINT id = menu.GetMenuItemID(k);
        int immagine = 0;
        bool trovato = false;
        // Separators have id 0 and no picture in the strip, so only the other ids advance the
        // image index. For ids 101, 0, 102 the last one is image 1 and, at a width of 24, starts
        // at x = 24.
        for (UINT p : barra->pulsanti) {
            if (p == id && id != 0) {
                trovato = true;
                break;
            }
            if (p != 0) ++immagine;
        }
        // An entry without a button in the bar, or whose picture would lie past the strip's end,
        // stays without a picture.
        if (!trovato || (immagine + 1) * barra->larghezza > bm.bmWidth) continue;
        auto figura = std::make_unique<CBitmap>();
        figura->CreateCompatibleBitmap(&sorgente, barra->larghezza, barra->altezza);
        CBitmap* prima = destinazione.SelectObject(figura.get());
        destinazione.BitBlt(0, 0, barra->larghezza, barra->altezza, &sorgente, immagine * barra->larghezza, 0, SRCCOPY);
        destinazione.SelectObject(prima);
        menu.SetMenuItemBitmaps(static_cast<UINT>(k), MF_BYPOSITION, figura.get(), nullptr);
        // The menu does not own the bitmaps set on it, so they are kept in m_immaginiMenu for as
        // long as the menu may draw them.
        m_immaginiMenu.push_back(std::move(figura));
    }
    sorgente.SelectObject(primaSorgente);
}

// Opens the bevel menu under the button clicked; ids outside the bevel range are ignored. The
// chosen command goes to the main window.
void CBarraSchede::MenuATendina(UINT idPulsante)
{
    if (idPulsante < ID_PRIMO_CIANFRINO || idPulsante > ID_ULTIMO_CIANFRINO) return;
    // The old menu goes before its bitmaps, since it still refers to them. The new one stays in
    // the member after this call and is freed at the next.
    m_menu.DestroyMenu();
    m_immaginiMenu.clear();
    if (!m_menu.LoadMenu(IDR_MENU_CIANFRINI)) return;
    TraduciMenu(&m_menu);
    CMenu* sotto = m_menu.GetSubMenu(0);
    const int i = m_barra.CommandToIndex(idPulsante);
    if (!sotto || i < 0) return;
    ImmaginiMenuCianfrini(*sotto);
    CRect r;
    m_barra.GetItemRect(i, &r);
    m_barra.ClientToScreen(&r);
    sotto->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left, r.bottom, AfxGetMainWnd());
}

void CBarraSchede::OnSize(UINT nType, int cx, int cy)
{
    CDialogBar::OnSize(nType, cx, cy);
    Disponi();
}

LRESULT CBarraSchede::OnSchedaScelta(WPARAM wParam, LPARAM lParam)
{
    // A non-zero lParam asks for the change without a transition.
    SelezionaScheda(static_cast<int>(wParam), lParam != 0);
    return 0;
}

LRESULT CBarraSchede::OnSchedaConfigura(WPARAM, LPARAM)
{
    Configura();
    return 0;
}

LRESULT CBarraSchede::OnSchedaScorri(WPARAM, LPARAM lParam)
{
    // Only the device family's slider sets the background's transparency.
    const int voce = m_modello->corrente;
    // The scroll message does not say which control sent it, so the current family is checked. The
    // position is passed on as it arrives; the slider's range is 1 to 10.
    if (voce >= 0 && voce < static_cast<int>(m_modello->voci.size()) &&
        m_modello->voci[static_cast<size_t>(voce)].famiglia.grande == 989 && Servizi().impostaTrasparenzaSfondo)
        Servizi().impostaTrasparenzaSfondo(static_cast<int>(lParam));
    return 0;
}
