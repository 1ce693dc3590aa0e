/*
 * Draws and runs a button split into a push part and, once a menu entry exists, an arrow part.
 * CalcolaParti gives the split to both the drawing and the mouse handling, so clicks land on what
 * is seen. A press travels as BM_SETSTATE through WindowProc, which sets m_bPremuto for the push
 * part and m_bDisegnatoPremuto for the arrow; ApriMenu sets only the second while the menu is
 * open. Both a click and a menu choice end in ComandoAlGenitore, whereas ScegliVoce called from
 * outside changes the caption without telling the parent.
 */
#include "app/bars/PulsanteMenu.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/VirtualKeys.h"

namespace {

// Clears the two bits of ID_PRIMA_VOCE_MENU: 0x2402 & 0x1BFF is 2. This holds for positions up to
// 0x3FF; adding 0x400 would carry into those bits.
constexpr UINT kMascheraPosizione = 0x1BFF;

// The bitmap with its transparent colour replaced; false when it cannot be loaded.
BOOL CaricaMappata(CBitmap& destinazione, UINT id, COLORREF trasparente, COLORREF sostituto)
{
    // Frees the bitmap of an earlier call, so the object is empty when the new one is loaded into
    // it.
    destinazione.DeleteObject();
    if (!destinazione.LoadBitmap(id)) return FALSE;
    BITMAP info{};
    // Other colour depths keep their original colours and still count as loaded.
    if (!destinazione.GetBitmap(&info) || info.bmBitsPixel != 32) return TRUE;
    std::vector<BYTE> punti(static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight));
    if (punti.empty() || !destinazione.GetBitmapBits(static_cast<DWORD>(punti.size()), punti.data())) return TRUE;
    // Rows of 32-bit pixels have no padding, so the whole buffer can be walked in steps of four.
    // The match must be exact; the fourth byte is neither compared nor changed.
    for (size_t i = 0; i + 3 < punti.size(); i += 4) {
        // Pixels are blue, green, red, unused.
        if (RGB(punti[i + 2], punti[i + 1], punti[i]) != trasparente) continue;
        punti[i] = GetBValue(sostituto);
        punti[i + 1] = GetGValue(sostituto);
        punti[i + 2] = GetRValue(sostituto);
    }
    destinazione.SetBitmapBits(static_cast<DWORD>(punti.size()), punti.data());
    return TRUE;
}

} // namespace

CPulsanteMenu::CPulsanteMenu() = default;

CPulsanteMenu::~CPulsanteMenu()
{
    // Done here, while the members and overrides of this class still exist, because destroying the
    // window sends messages to WindowProc.
    if (m_hWnd) DestroyWindow();
}

int CPulsanteMenu::Crea(LPCTSTR testo, DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id)
{
    // The class keeps the default-push bit itself: the window is always owner-drawn.
    if (stile & BS_DEFPUSHBUTTON) {
        m_bDefault = TRUE;
        stile &= ~static_cast<DWORD>(BS_DEFPUSHBUTTON);
    }
    // Provisional: DrawItem replaces it with the push part at each drawing.
    m_rPulsante = rettangolo;
    return Create(testo ? testo : "", (stile & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW, rettangolo, genitore,
                  id);
}

int CPulsanteMenu::Crea(UINT idTesto, DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id)
{
    CString testo;
    testo.LoadString(idTesto);
    return Crea(testo, stile, rettangolo, genitore, id);
}

int CPulsanteMenu::Crea(DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id)
{
    // The null text becomes an empty caption in the first overload.
    return Crea(static_cast<LPCTSTR>(nullptr), stile, rettangolo, genitore, id);
}

void CPulsanteMenu::PreSubclassWindow()
{
    if (GetStyle() & BS_DEFPUSHBUTTON) m_bDefault = TRUE;
    GetWindowRect(&m_rPulsante);
    // A button taken over from a dialog does not pass through Crea, so its type is changed here;
    // without owner-draw DrawItem would not be called.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

int CPulsanteMenu::ImpostaImmagine(UINT idBitmap, COLORREF trasparente, BOOL adattaAltezza)
{
    // Cleared first, so that after a failed load the button is drawn and measured without an
    // image.
    m_bImmagine = FALSE;
    if (!CaricaMappata(m_immagine, idBitmap, trasparente, ::GetSysColor(COLOR_BTNFACE)) ||
        !CaricaMappata(m_immagineDisabilitata, idBitmap, trasparente, RGB(255, 255, 255)))
        return 0;
    m_immagine.GetBitmap(&m_infoImmagine);
    m_bImmagine = TRUE;
    if (adattaAltezza && m_hWnd) {
        CRect r;
        GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates, but a child window is moved in those of its
        // parent.
        if (CWnd* g = GetParent()) g->ScreenToClient(&r);
        // An image 16 high with the margin of 4 makes the button 24 high. The margin is the one in
        // force now; a later change does not resize the button.
        MoveWindow(r.left, r.top, r.Width(), m_infoImmagine.bmHeight + 2 * m_nMargine);
    }
    Ridisegna();
    return 1;
}

int CPulsanteMenu::ContaVoci() const { return m_menu.m_hMenu ? static_cast<int>(m_menu.GetMenuItemCount()) : 0; }

int CPulsanteMenu::AggiungiVoce(LPCTSTR testo)
{
    if (!m_menu.m_hMenu && !m_menu.CreatePopupMenu()) return -1;
    // Taken before the append, so it is the index the new entry gets. Separators count: after two
    // entries and a separator the next is 3, with id 0x2403.
    const int posizione = ContaVoci();
    const bool prima = posizione == 0 && !m_bMenu;
    if (!m_menu.AppendMenu(MF_STRING | (prima ? MF_CHECKED : 0), ID_PRIMA_VOCE_MENU + static_cast<UINT>(posizione),
                           testo ? testo : ""))
        return -1;
    // The first entry is chosen without a command to the parent.
    if (prima) {
        m_bMenu = TRUE;
        m_nVoceScelta = 0;
        SetWindowText(testo ? testo : "");
        Ridisegna();
    }
    return posizione;
}

int CPulsanteMenu::EliminaVoce(int posizione)
{
    if (!m_menu.m_hMenu) return 0;
    return m_menu.DeleteMenu(static_cast<UINT>(posizione), MF_BYPOSITION);
}

void CPulsanteMenu::AggiungiSeparatore()
{
    // Does nothing until the first entry has created the menu.
    if (m_menu.m_hMenu) m_menu.AppendMenu(MF_SEPARATOR);
}

BOOL CPulsanteMenu::AbilitaVoce(int posizione, BOOL abilita)
{
    if (!m_menu.m_hMenu) return FALSE;
    const UINT prima = m_menu.EnableMenuItem(static_cast<UINT>(posizione),
                                             MF_BYPOSITION | (abilita ? MF_ENABLED : MF_GRAYED));
    // EnableMenuItem returns the former state, or -1 for a missing entry, which answers FALSE just
    // like one already disabled.
    return prima != static_cast<UINT>(-1) && !(prima & (MF_GRAYED | MF_DISABLED));
}

void CPulsanteMenu::ScegliVoce(int posizione)
{
    if (!m_menu.m_hMenu || posizione < 0 || posizione >= ContaVoci()) return;
    CString testo;
    m_menu.GetMenuString(static_cast<UINT>(posizione), testo, MF_BYPOSITION);
    SetWindowText(testo);
    // The old tick goes before the new one is set; in the other order, choosing the same entry
    // again would leave it unticked.
    if (m_nVoceScelta >= 0) m_menu.CheckMenuItem(static_cast<UINT>(m_nVoceScelta), MF_BYPOSITION | MF_UNCHECKED);
    m_menu.CheckMenuItem(static_cast<UINT>(posizione), MF_BYPOSITION | MF_CHECKED);
    m_nVoceScelta = posizione;
    Ridisegna();
}

BOOL CPulsanteMenu::Premuto(BOOL stato)
{
    // Read before the message, which is handled at once and changes m_bPremuto.
    const BOOL prima = m_bPremuto;
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(stato));
    return prima;
}

void CPulsanteMenu::ImpostaSpostamentoPremuto(int pixel)
{
    m_nSpostamentoPremuto = pixel;
    Ridisegna();
}

void CPulsanteMenu::ImpostaLarghezzaFreccia(int pixel)
{
    // Room for the arrow's widest row, 7 pixels, and a margin on each side: with margin 4 a
    // request for 10 gives 15. The margin is read now, so set it first.
    m_nLarghezzaFreccia = std::max(pixel, 2 * m_nMargine + 7);
    Ridisegna();
}

void CPulsanteMenu::ImpostaMargine(int pixel)
{
    m_nMargine = pixel;
    Ridisegna();
}

void CPulsanteMenu::ImpostaDistanzaImmagine(int pixel)
{
    m_nDistanzaImmagine = pixel;
    Ridisegna();
}

void CPulsanteMenu::AdattaLarghezza(int extra)
{
    if (!m_hWnd) return;
    CClientDC dc(this);
    int larghezzaTesto = 0;
    if (m_bMenu) {
        // Every entry is measured, not just the chosen one, so the width still suits the caption
        // after another choice.
        for (int i = 0; i < ContaVoci(); ++i) {
            CString t;
            m_menu.GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
            larghezzaTesto = std::max(larghezzaTesto, static_cast<int>(dc.GetTextExtent(t).cx));
        }
    } else {
        CString t;
        GetWindowText(t);
        larghezzaTesto = dc.GetTextExtent(t).cx;
    }
    // With margin 4, text 50, no extra, an image 16 wide at distance 4 and an arrow part of 20,
    // the width is 8 + 50 + 20 + 20 = 98.
    int larghezza = 2 * m_nMargine + larghezzaTesto + extra;
    if (m_bImmagine) larghezza += m_nDistanzaImmagine + m_infoImmagine.bmWidth;
    if (m_bMenu) larghezza += m_nLarghezzaFreccia;
    CRect r;
    GetWindowRect(&r);
    if (CWnd* g = GetParent()) g->ScreenToClient(&r);
    MoveWindow(r.left, r.top, larghezza, r.Height());
}

void CPulsanteMenu::Ridisegna()
{
    // The setters may be called before the window exists; there is nothing to redraw then.
    if (m_hWnd) Invalidate();
}

void CPulsanteMenu::CalcolaParti(const CRect& item, CRect& pulsante, CRect& freccia) const
{
    pulsante = item;
    // Leaves one pixel all round for the black frame of a default button. An item 100 wide with an
    // arrow part of 20 then splits into 1 to 79 and 79 to 99.
    if (m_bDefault) pulsante.DeflateRect(1, 1);
    freccia.SetRectEmpty();
    if (m_bMenu) {
        freccia = pulsante;
        freccia.left = pulsante.right - m_nLarghezzaFreccia;
        pulsante.right = freccia.left;
    }
}

void CPulsanteMenu::ComandoAlGenitore()
{
    // Posted, not sent, so the parent acts after the current message is finished. The notification
    // code 0 is BN_CLICKED, as from an ordinary button.
    if (CWnd* g = GetParent())
        g->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0), reinterpret_cast<LPARAM>(m_hWnd));
}

void CPulsanteMenu::ApriMenu()
{
    const BOOL salvato = m_bDisegnatoPremuto;
    m_bDisegnatoPremuto = TRUE;
    // Painted at once, so the arrow already looks pressed when the menu opens; TrackPopupMenu
    // returns only after it closes.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CRect client, pulsante, freccia;
    GetClientRect(&client);
    CalcolaParti(client, pulsante, freccia);
    CPoint angolo(freccia.left, freccia.bottom);
    ClientToScreen(&angolo);
    // TPM_RETURNCMD gives the id back here and TPM_NONOTIFY keeps the menu from sending its own
    // messages. Ids start at 0x2400, so 0 can only mean that nothing was chosen.
    const UINT scelta = static_cast<UINT>(
        m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, angolo.x, angolo.y, this));
    if (scelta) {
        // The choice is applied before the command is posted, so the parent finds the new entry in
        // VoceScelta.
        ScegliVoce(static_cast<int>(scelta & kMascheraPosizione));
        ComandoAlGenitore();
        m_bPremuto = m_bDisegnatoPremuto = FALSE;
    } else {
        m_bDisegnatoPremuto = salvato;
    }
    Ridisegna();
}

LRESULT CPulsanteMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_SETSTATE: {
        const BOOL stato = wParam != 0;
        if (stato != m_bPremuto) {
            m_bPremuto = m_bDisegnatoPremuto = stato;
            Ridisegna();
        }
        break;
    }
    case BM_SETSTYLE:
        // The dialog manager sends this style as the default button changes. The default state is
        // noted, then the type is forced back to owner-draw, which the message would otherwise
        // remove.
        m_bDefault = (wParam & BS_DEFPUSHBUTTON) != 0;
        wParam = (wParam & ~static_cast<WPARAM>(0x1F)) | BS_OWNERDRAW;
        break;
    case WM_GETDLGCODE:
        // An owner-drawn button does not report by itself whether it is the default one, and the
        // dialog manager needs to know for the Enter key.
        return CButton::WindowProc(message, wParam, lParam) | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m_bFuoco = message == WM_SETFOCUS;
        Ridisegna();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The coordinates are signed: the cast keeps negative values from turning into large
        // positive ones.
        const CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        CRect client, pulsante, freccia;
        GetClientRect(&client);
        CalcolaParti(client, pulsante, freccia);
        if (pulsante.PtInRect(p)) {
            // The base class handles the press first, then the pressed state is set. A double
            // click takes the same path, so a quick second click counts as well.
            const LRESULT r = CButton::WindowProc(message, wParam, lParam);
            SendMessage(BM_SETSTATE, TRUE);
            return r;
        }
        // A click on the arrow does not reach the base class, so it starts no ordinary button
        // press.
        if (m_bMenu && freccia.PtInRect(p) && IsWindowEnabled()) ApriMenu();
        return 0;
    }
    case WM_LBUTTONUP:
        if (m_bPremuto) {
            // The parent hears exactly one command: this one, not the button's own click.
            ComandoAlGenitore();
            // Cleared before the base class sees the release, so that it finds no pressed button
            // and adds no click of its own.
            SendMessage(BM_SETSTATE, FALSE);
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            CRect client, pulsante, freccia;
            GetClientRect(&client);
            CalcolaParti(client, pulsante, freccia);
            const CPoint c = pulsante.CenterPoint();
            // Releasing the space bar becomes a mouse release at the centre of the push part, so
            // keyboard and mouse share the path that sends the command.
            return WindowProc(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
        }
        break;
    case WM_SYSKEYDOWN:
        // Alt+Down opens the menu, as in a combo box.
        if (wParam == VK_DOWN && m_bMenu && IsWindowEnabled()) {
            ApriMenu();
            return 0;
        }
        break;
    default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

CString CPulsanteMenu::TestoAdattato(CDC& dc, const CString& testo, int larghezza)
{
    if (dc.GetTextExtent(testo).cx <= larghezza) return testo;
    // Characters are dropped from the end, measuring with the dots each time since widths differ.
    // When nothing fits, the dots alone are returned, even if they are wider than the space.
    CString corto = testo;
    while (!corto.IsEmpty() && dc.GetTextExtent(corto + "...").cx > larghezza) corto.Truncate(corto.GetLength() - 1);
    return corto + "...";
}

void CPulsanteMenu::DisegnaImmagine(CDC& dc, const CRect& contenuto, BOOL disabilitato) const
{
    CDC memoria;
    if (!memoria.CreateCompatibleDC(&dc)) return;
    // SelectObject takes a non-const pointer; the bitmap is only read.
    CBitmap* immagine = const_cast<CBitmap*>(disabilitato ? &m_immagineDisabilitata : &m_immagine);
    CBitmap* prima = memoria.SelectObject(immagine);
    // Centred in height: an image of 16 in a content area of 24 starts 4 below its top.
    const int y = contenuto.top + (contenuto.Height() - m_infoImmagine.bmHeight) / 2;
    dc.BitBlt(contenuto.left, y, m_infoImmagine.bmWidth, m_infoImmagine.bmHeight, &memoria, 0, 0, SRCCOPY);
    // Takes the bitmap out of the memory context before that context is destroyed.
    memoria.SelectObject(prima);
}

void CPulsanteMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS || lpDIS->CtlType != ODT_BUTTON) return;
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    if (!dc) return;
    const BOOL disabilitato = (lpDIS->itemState & ODS_DISABLED) != 0;
    const BOOL premuto = m_bPremuto || (lpDIS->itemState & ODS_SELECTED);
    const UINT piatto = (GetStyle() & BS_FLAT) ? DFCS_FLAT : 0;
    const CRect item(lpDIS->rcItem);
    // Kept in members, so RettangoloPulsante and RettangoloFreccia answer with the parts as last
    // drawn.
    CalcolaParti(item, m_rPulsante, m_rFreccia);

    if (m_bMenu) {
        CRect freccia = m_rFreccia;
        dc->DrawFrameControl(&freccia, DFC_BUTTON, DFCS_BUTTONPUSH | piatto | (m_bDisegnatoPremuto ? DFCS_PUSHED : 0));
        CPoint c = freccia.CenterPoint();
        if (m_bDisegnatoPremuto) c.Offset(m_nSpostamentoPremuto, m_nSpostamentoPremuto);
        // Four rows, 1, 3, 5 and 7 pixels wide, the tip 1 left of and 2 below the centre.
        auto triangolo = [&](int dx, int dy, COLORREF colore) {
            for (int riga = 0; riga < 4; ++riga)
                dc->FillSolidRect(c.x - 1 - riga + dx, c.y + 2 - riga + dy, 2 * riga + 1, 1, colore);
        };
        if (disabilitato) {
            // The white copy, one pixel down and right, goes first so that the grey one lies over
            // it and looks engraved.
            triangolo(1, 1, RGB(255, 255, 255));
            triangolo(0, 0, ::GetSysColor(COLOR_GRAYTEXT));
        } else {
            triangolo(0, 0, RGB(0, 0, 0));
        }
    }

    CRect contenuto = m_rPulsante;
    contenuto.DeflateRect(m_nMargine, m_nMargine);
    CRect pulsante = m_rPulsante;
    // Only the contents move when pressed; the frame is drawn from its own unmoved copy.
    if (premuto) contenuto.OffsetRect(m_nSpostamentoPremuto, m_nSpostamentoPremuto);
    dc->DrawFrameControl(&pulsante, DFC_BUTTON, DFCS_BUTTONPUSH | piatto | (premuto ? DFCS_PUSHED : 0));

    if (m_bImmagine) {
        DisegnaImmagine(*dc, contenuto, disabilitato);
        // The text is then centred in the space right of the image, not in the whole button.
        contenuto.left += m_infoImmagine.bmWidth + m_nDistanzaImmagine;
    }

    CString testo;
    GetWindowText(testo);
    testo = TestoAdattato(*dc, testo, contenuto.Width());
    const int modo = dc->SetBkMode(TRANSPARENT);
    const UINT formato = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (disabilitato) {
        CRect ombra = contenuto;
        ombra.OffsetRect(1, 1);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(testo, &ombra, formato);
        dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    } else {
        dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    }
    dc->DrawText(testo, &contenuto, formato);
    // The context is lent for this drawing, so its background mode is put back.
    dc->SetBkMode(modo);

    // The focus rectangle is drawn by inverting pixels, so it relies on the face having just been
    // repainted.
    if (m_bFuoco || (lpDIS->itemState & ODS_FOCUS)) dc->DrawFocusRect(&contenuto);
    if (m_bDefault) {
        CBrush nero(RGB(0, 0, 0));
        CRect fuori = item;
        // Fills the pixel that CalcolaParti left free; a pressed button gets a second frame just
        // inside it.
        dc->FrameRect(&fuori, &nero);
        if (premuto) {
            fuori.DeflateRect(1, 1);
            dc->FrameRect(&fuori, &nero);
        }
    }
}
