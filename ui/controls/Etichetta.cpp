/*
 * Keeps a label's plain text in m_testo, apart from the window text, which may be stacked one
 * letter to a line or blanked by a flash. The setters change the label's state and return the
 * label, so calls can be chained. WindowProc answers text messages from m_testo unless
 * m_bCambioInterno marks the access as the label's own, and it also handles hover, click and
 * cursor. OnTimer flips the flash phases that Disegna reads. OnPaint calls Disegna, or in standard
 * drawing leaves the painting to the base control, with CtlColor supplying font and colours.
 */
#include "ui/controls/Etichetta.h"

#include "platform/ui/Cursori.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/CDC.h"
#include "platform/ui/ApriCollegamento.h"
#include "ui/controls/TestoRuotato.h"

IMPLEMENT_DYNAMIC(CEtichetta, CStatic)

BEGIN_MESSAGE_MAP(CEtichetta, CStatic)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

// Separate ids let the text and the background flash at the same time, each with its own period.
constexpr UINT_PTR kTimerTesto = 1, kTimerSfondo = 2;

// Marks the label's own reads and writes of its window text, which the interception lets through.
struct CambioInterno
{
    BOOL& flag;
    BOOL prima;
    // Saving the earlier value, rather than clearing the flag at the end, keeps an outer scope in
    // force when scopes nest.
    explicit CambioInterno(BOOL& f) : flag(f), prima(f) { flag = TRUE; }
    ~CambioInterno() { flag = prima; }
};

} // namespace

CEtichetta::CEtichetta()
    : m_coloreSfondo(::GetSysColor(COLOR_BTNFACE)), m_coloreSfondoTesto(::GetSysColor(COLOR_BTNFACE)),
      m_coloreTesto(::GetSysColor(COLOR_WINDOWTEXT)), m_coloreEvidenziato(::GetSysColor(COLOR_HIGHLIGHT)),
      m_coloreTestoSalvato(::GetSysColor(COLOR_WINDOWTEXT))
{
    // This brush must follow m_coloreSfondo, since standard drawing paints the background with it;
    // the colour setters rebuild both together.
    m_pennello.CreateSolidBrush(m_coloreSfondo);
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONT), &m_logFont);
    // m_logFont starts as the system's GUI font; the font setters edit one field of it and rebuild
    // m_font, so earlier choices are kept.
    m_font.CreateFontIndirect(&m_logFont);
}

CEtichetta::~CEtichetta() = default;

BOOL CEtichetta::DestroyWindow()
{
    // The tip window goes first, while the label it belongs to still exists.
    m_suggerimento.Distruggi();
    return CStatic::DestroyWindow();
}

// Puts a line break between characters: "ABC" becomes "A\nB\nC", and a text of one character stays
// as it is.
CString CEtichetta::Impila(const CString& testo)
{
    CString impilato;
    for (int i = 0; i < testo.GetLength(); ++i) {
        if (i) impilato += '\n';
        impilato += testo[i];
    }
    return impilato;
}

void CEtichetta::Ridisegna(BOOL bCancella)
{
    // Setters may be called before the window exists: they store their value and this does
    // nothing.
    if (!::IsWindow(m_hWnd)) return;
    // RDW_UPDATENOW paints before the call returns, so each setter shows its effect at once.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | (bCancella ? RDW_ERASE : 0));
}

void CEtichetta::RicreaFont()
{
    // The old font is released first, so that the same object can take the new one.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    Ridisegna();
}

void CEtichetta::ImpostaTestoFinestra(const CString& testo)
{
    if (!::IsWindow(m_hWnd)) return;
    // Without this mark WM_SETTEXT would copy the stacked or blanked text into m_testo and the
    // plain text would be lost.
    CambioInterno c(m_bCambioInterno);
    SetWindowText(testo);
}

// Takes the starting alignment and text from the control itself, replacing values set earlier, so
// ImpostaTesto and ImpostaAllineamento belong after the window is attached.
void CEtichetta::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // A static control without SS_NOTIFY lets the mouse through to its parent, so hover, click and
    // cursor handling would get no messages.
    ModifyStyle(0, SS_NOTIFY);
    const DWORD stile = GetStyle();
    UINT orizzontale = 1, verticale = 8;
    if ((stile & 0x3) == SS_CENTER) orizzontale = 2;
    if ((stile & 0x3) == SS_RIGHT) orizzontale = 4;
    if (stile & SS_CENTERIMAGE) verticale = 16;
    // For example, SS_RIGHT without SS_CENTERIMAGE gives 4 | 8 = 12: right and top.
    m_allineamento = orizzontale | verticale;
    // Without the mark, a read that passes through WindowProc would return m_testo itself, not the
    // control's text.
    CambioInterno c(m_bCambioInterno);
    GetWindowText(m_testo);
    if (m_bSuggerimento) m_suggerimento.Crea(this);
}

CEtichetta& CEtichetta::ImpostaTesto(const CString& testo)
{
    m_testo = testo;
    ImpostaTestoFinestra(m_bLettereVerticali ? Impila(testo) : testo);
    Ridisegna();
    return *this;
}

// The cleared system flag makes Disegna use this colour, and the rebuilt brush carries it into
// standard drawing.
CEtichetta& CEtichetta::ImpostaColoreSfondo(COLORREF colore)
{
    m_coloreSfondo = colore;
    m_bSfondoSistema = FALSE;
    m_pennello.DeleteObject();
    m_pennello.CreateSolidBrush(colore);
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::RipristinaColoreSfondo()
{
    m_bSfondoSistema = TRUE;
    m_coloreSfondo = ::GetSysColor(COLOR_BTNFACE);
    m_pennello.DeleteObject();
    m_pennello.CreateSolidBrush(m_coloreSfondo);
    Ridisegna();
    return *this;
}

// Gives the text its own ground, separate from the label's; Disegna ignores it during the changed
// phase of a background flash.
CEtichetta& CEtichetta::ImpostaColoreSfondoTesto(COLORREF colore)
{
    m_coloreSfondoTesto = colore;
    m_bSfondoTestoComeEtichetta = FALSE;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::RipristinaColoreSfondoTesto()
{
    m_bSfondoTestoComeEtichetta = TRUE;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaColoreTesto(COLORREF colore)
{
    m_coloreTesto = colore;
    // The saved colour changes too, otherwise the next mouse leave would bring back the old one.
    m_coloreTestoSalvato = colore;
    m_bColoreTestoSistema = FALSE;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::RipristinaColoreTesto()
{
    m_bColoreTestoSistema = TRUE;
    m_coloreTesto = ::GetSysColor(COLOR_WINDOWTEXT);
    m_coloreTestoSalvato = m_coloreTesto;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaColoreEvidenziato(COLORREF colore)
{
    m_coloreEvidenziato = colore;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaGrassetto(BOOL bOn)
{
    m_logFont.lfWeight = bOn ? 700 : 400;
    RicreaFont();
    return *this;
}

CEtichetta& CEtichetta::ImpostaCorsivo(BOOL bOn)
{
    m_logFont.lfItalic = static_cast<BYTE>(bOn ? 1 : 0);
    RicreaFont();
    return *this;
}

CEtichetta& CEtichetta::ImpostaSottolineato(BOOL bOn)
{
    m_logFont.lfUnderline = static_cast<BYTE>(bOn ? 1 : 0);
    RicreaFont();
    return *this;
}

CEtichetta& CEtichetta::ImpostaAltezzaFont(int altezza)
{
    // As in any LOGFONT, a positive height measures the character cell and a negative one the
    // character itself.
    m_logFont.lfHeight = altezza;
    RicreaFont();
    return *this;
}

CEtichetta& CEtichetta::ImpostaNomeFont(const CString& nome)
{
    // One byte is kept for the terminating zero, which the memset supplies; a longer name is cut.
    const CString corto = nome.Left(static_cast<int>(sizeof(m_logFont.lfFaceName)) - 1);
    std::memset(m_logFont.lfFaceName, 0, sizeof(m_logFont.lfFaceName));
    std::memcpy(m_logFont.lfFaceName, corto.GetString(), static_cast<std::size_t>(corto.GetLength()));
    RicreaFont();
    return *this;
}

// The timer starts only on an existing window, so flashing must be turned on after creation.
CEtichetta& CEtichetta::ImpostaLampeggioTesto(BOOL bOn, UINT periodo)
{
    if (bOn) {
        m_bLampeggioTesto = TRUE;
        if (::IsWindow(m_hWnd)) SetTimer(kTimerTesto, periodo);
    } else {
        const BOOL eraAttivo = m_bLampeggioTesto;
        m_bLampeggioTesto = FALSE;
        m_bStatoLampeggioTesto = FALSE;
        if (::IsWindow(m_hWnd)) KillTimer(kTimerTesto);
        // The flash may have stopped in its blank phase, so the window text is written back.
        if (eraAttivo) ImpostaTestoFinestra(m_bLettereVerticali ? Impila(m_testo) : m_testo);
        Ridisegna(eraAttivo);
    }
    return *this;
}

CEtichetta& CEtichetta::ImpostaLampeggioSfondo(BOOL bOn, UINT periodo)
{
    if (bOn) {
        m_bLampeggioSfondo = TRUE;
        if (::IsWindow(m_hWnd)) SetTimer(kTimerSfondo, periodo);
    } else {
        const BOOL eraAttivo = m_bLampeggioSfondo;
        m_bLampeggioSfondo = FALSE;
        // Clearing the phase makes the next paint use the steady colour.
        m_bStatoLampeggioSfondo = FALSE;
        if (::IsWindow(m_hWnd)) KillTimer(kTimerSfondo);
        Ridisegna(eraAttivo);
    }
    return *this;
}

CEtichetta& CEtichetta::ImpostaDisegnoStandard(BOOL bOn)
{
    // The flag decides in OnPaint who paints and in CtlColor whether font, colours and brush are
    // supplied.
    m_bDisegnoStandard = bOn;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaAllineamento(UINT flag)
{
    // When several flags of a group are given the highest wins, and none means left or top: 6
    // gives 4 | 8 = 12.
    const UINT o = (flag & 4) ? 4 : (flag & 2) ? 2 : 1;
    const UINT v = (flag & 32) ? 32 : (flag & 16) ? 16 : 8;
    m_allineamento = o | v;
    if (::IsWindow(m_hWnd)) ModifyStyle(SS_CENTER | SS_RIGHT, o == 2 ? SS_CENTER : o == 4 ? SS_RIGHT : SS_LEFT);
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaRotazione(int angolo)
{
    // Only quarter turns are kept: 45, 360 and -90 all become 0.
    m_rotazione = (angolo == 90 || angolo == 180 || angolo == 270) ? angolo : 0;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaBitmap(int idBitmap)
{
    // The old bitmap is dropped first; if the new one fails to load, the label is painted without
    // a picture.
    m_bitmap.DeleteObject();
    if (idBitmap != -1) m_bitmap.LoadBitmap(static_cast<UINT>(idBitmap));
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaBitmapEstesa(BOOL bOn)
{
    m_bBitmapEstesa = bOn;
    if (m_bitmap.GetSafeHandle()) Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaBordo(BOOL bOn)
{
    // The border lives only in the window style, so without a window the request is not kept.
    // SWP_FRAMECHANGED makes Windows work out the frame again.
    if (::IsWindow(m_hWnd)) ModifyStyle(bOn ? 0 : WS_BORDER, bOn ? WS_BORDER : 0, SWP_FRAMECHANGED);
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaIncassata(BOOL bOn)
{
    if (::IsWindow(m_hWnd)) ModifyStyleEx(bOn ? 0 : WS_EX_STATICEDGE, bOn ? WS_EX_STATICEDGE : 0, SWP_FRAMECHANGED);
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaDisabilitata(BOOL bOn)
{
    if (::IsWindow(m_hWnd)) ModifyStyle(bOn ? 0 : WS_DISABLED, bOn ? WS_DISABLED : 0);
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaCursore(HCURSOR hCursore)
{
    m_hCursore = hCursore;
    return *this;
}

CEtichetta& CEtichetta::ImpostaCollegamento(BOOL bOn)
{
    m_bCollegamento = bOn;
    return *this;
}

CEtichetta& CEtichetta::ImpostaMinuscolo(BOOL bOn)
{
    m_bMinuscolo = bOn;
    // Lower and upper case exclude each other. Both act on the copy Disegna paints, so m_testo
    // keeps its own case.
    if (bOn) m_bMaiuscolo = FALSE;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaMaiuscolo(BOOL bOn)
{
    m_bMaiuscolo = bOn;
    if (bOn) m_bMinuscolo = FALSE;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaLettereVerticali(BOOL bOn)
{
    // The plain text is written back only if the window text was stacked before.
    const BOOL prima = m_bLettereVerticali;
    m_bLettereVerticali = bOn;
    if (bOn)
        ImpostaTestoFinestra(Impila(m_testo));
    else if (prima)
        ImpostaTestoFinestra(m_testo);
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaLineaIncisa(BOOL bOn)
{
    m_bLineaIncisa = bOn;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaEvidenziaSuPassaggio(BOOL bOn)
{
    m_bEvidenziaSuPassaggio = bOn;
    // Ends a highlight that may be showing at this moment.
    if (!bOn) m_coloreTesto = m_coloreTestoSalvato;
    Ridisegna();
    return *this;
}

CEtichetta& CEtichetta::ImpostaEvidenziaSoloConSuggerimento(BOOL bOn)
{
    m_bEvidenziaSoloConSuggerimento = bOn;
    return *this;
}

CEtichetta& CEtichetta::ImpostaSuggerimento(BOOL bOn)
{
    m_bSuggerimento = bOn;
    if (!bOn)
        m_suggerimento.Distruggi();
    else if (::IsWindow(m_hWnd))
        m_suggerimento.Crea(this);
    return *this;
}

CEtichetta& CEtichetta::ImpostaTestoSuggerimento(const CString& testo)
{
    m_suggerimento.ImpostaTesto(testo);
    return *this;
}

CEtichetta& CEtichetta::ImpostaPosizioneSuggerimento(int posizione)
{
    m_suggerimento.ImpostaPosizione(posizione);
    return *this;
}

CEtichetta& CEtichetta::ImpostaSuggerimentoSoloConTasto(BOOL bOn)
{
    m_suggerimento.RichiediTasto(bOn);
    return *this;
}

CEtichetta& CEtichetta::ImpostaSuggerimentoTastoSinistro(BOOL bOn)
{
    m_suggerimento.TastoSinistro(bOn);
    return *this;
}

BOOL CEtichetta::Bordo() const { return ::IsWindow(m_hWnd) && (GetStyle() & WS_BORDER) ? TRUE : FALSE; }

// Turns flags 1, 2 and 4 into 0, 1 and 2, the index Disegna uses in its table of DrawText formats.
int CEtichetta::IndiceOrizzontale() const { return (m_allineamento & 4) ? 2 : (m_allineamento & 2) ? 1 : 0; }

int CEtichetta::IndiceVerticale() const { return (m_allineamento & 32) ? 2 : (m_allineamento & 16) ? 1 : 0; }

// A case that ends in break still reaches the base control below; one that returns replaces its
// answer.
LRESULT CEtichetta::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        // A text set from outside becomes the new plain text; a null pointer leaves m_testo alone.
        if (!m_bCambioInterno && lParam) m_testo = reinterpret_cast<LPCSTR>(lParam);
        break;
    case WM_GETTEXT:
        if (!m_bCambioInterno) {
            // Callers read the text as set, never the stacked form.
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            const int spazio = static_cast<int>(wParam);
            if (!buffer || spazio <= 0) return 0;
            // One place is kept for the terminator: ten characters read into a buffer of five give
            // four, and 4 is returned.
            const int n = std::min(m_testo.GetLength(), spazio - 1);
            std::memcpy(buffer, m_testo.GetString(), static_cast<std::size_t>(n));
            buffer[n] = '\0';
            return n;
        }
        break;
    case WM_GETTEXTLENGTH:
        // Must agree with WM_GETTEXT: for "ABC" stacked it returns 3, though the window text holds
        // five characters.
        if (!m_bCambioInterno) return m_testo.GetLength();
        break;
    case WM_MOUSEHOVER:
        if (m_bEvidenziaSuPassaggio) {
            m_coloreTestoSalvato = m_coloreTesto;
            // With the tip-only option on, the highlight also needs the tip to be enabled and to
            // have a text.
            if (!m_bEvidenziaSoloConSuggerimento || (m_bSuggerimento && !m_suggerimento.Testo().IsEmpty())) {
                m_coloreTesto = m_coloreEvidenziato;
                Ridisegna();
            }
        }
        break;
    case WM_MOUSELEAVE: {
        TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_HOVER, m_hWnd, 50};
        ::TrackMouseEvent(&t);
        m_bMouseSeguito = FALSE;
        if (m_bEvidenziaSuPassaggio) {
            m_coloreTesto = m_coloreTestoSalvato;
            Ridisegna();
        }
        break;
    }
    case WM_MOUSEMOVE:
        // One request covers a whole visit of the mouse; the flag stops each move from restarting
        // the 50 ms hover wait, and WM_MOUSELEAVE clears it.
        if (!m_bMouseSeguito) {
            TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 50};
            ::TrackMouseEvent(&t);
            m_bMouseSeguito = TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        // Uses the plain text, so stacking, case changes and the blank phase of a flash do not
        // alter the address.
        if (m_bCollegamento) ApriCollegamento(m_testo);
        break;
    case WM_SETCURSOR:
        if (m_hCursore) {
            ::SetCursor(m_hCursore);
            // Returning TRUE keeps the default handling from putting another cursor back.
            return TRUE;
        }
        break;
    case WM_ENABLE: {
        // Redrawing is off while the base control handles the change, so it cannot paint its
        // standard look over the label; Ridisegna then paints the new state.
        SetRedraw(FALSE);
        const LRESULT r = CStatic::WindowProc(message, wParam, lParam);
        SetRedraw(TRUE);
        Ridisegna();
        return r;
    }
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

HBRUSH CEtichetta::CtlColor(CDC* pDC, UINT)
{
    // When the label paints itself no brush is offered here.
    if (!m_bDisegnoStandard || !pDC) return nullptr;
    pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_bColoreTestoSistema ? ::GetSysColor(COLOR_WINDOWTEXT) : m_coloreTesto);
    pDC->SetBkMode(TRANSPARENT);
    // The label still owns this brush; whoever receives it must not delete it.
    return static_cast<HBRUSH>(m_pennello.GetSafeHandle());
}

void CEtichetta::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerTesto && m_bLampeggioTesto) {
        m_bStatoLampeggioTesto = !m_bStatoLampeggioTesto;
        // Blanks only the window text; m_testo keeps the text for the next phase.
        ImpostaTestoFinestra(m_bStatoLampeggioTesto ? CString() : m_testo);
        const BOOL sfondoProprio = !m_bSfondoSistema && m_coloreSfondo != ::GetSysColor(COLOR_BTNFACE);
        // The phase that shows the text forces a redraw each time, the blank one only over an own
        // background that differs from the button face.
        if (!m_bStatoLampeggioTesto || sfondoProprio) Ridisegna(FALSE);
        return;
    }
    if (nIDEvent == kTimerSfondo && m_bLampeggioSfondo) {
        m_bStatoLampeggioSfondo = !m_bStatoLampeggioSfondo;
        Ridisegna(TRUE);
        return;
    }
    CStatic::OnTimer(nIDEvent);
}

void CEtichetta::OnPaint()
{
    if (m_bDisegnoStandard) {
        // Must come before a CPaintDC is made: that would validate the area and leave the base
        // control nothing to paint.
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Disegna(&dc, client);
}

// Works in layers: background, then bitmap, then text. It needs no window, only a DC and a
// rectangle, and a null DC draws nothing.
void CEtichetta::Disegna(CDC* pDC, const CRect& client)
{
    if (!pDC) return;
    CString testo = m_bLettereVerticali ? Impila(m_testo) : m_testo;
    // Text flashing blinks the painted text too, not only the window text a plain static shows.
    if (m_bLampeggioTesto && m_bStatoLampeggioTesto) testo.Empty();
    if (m_bMinuscolo) testo.MakeLower();
    if (m_bMaiuscolo) testo.MakeUpper();
    // RestoreDC at the end undoes the font, mode and colours set from here on.
    const int salvato = pDC->SaveDC();
    pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);

    const COLORREF faccia = ::GetSysColor(COLOR_BTNFACE);
    COLORREF sfondo = m_bSfondoSistema ? faccia : m_coloreSfondo;
    // A system background flashes to half brightness, 240 to 120 in each channel; an own colour
    // flashes to the button face.
    if (m_bLampeggioSfondo && m_bStatoLampeggioSfondo) {
        // The flash darkens each channel on its own (a shifted packed value would mix them).
        sfondo = m_bSfondoSistema ? RGB(GetRValue(faccia) / 2, GetGValue(faccia) / 2, GetBValue(faccia) / 2) : faccia;
    }
    COLORREF sfondoTesto = m_bSfondoTestoComeEtichetta ? sfondo : m_coloreSfondoTesto;
    // A text ground of its own gives way during this phase, so the whole label flashes together.
    if (m_bLampeggioSfondo && m_bStatoLampeggioSfondo) sfondoTesto = sfondo;
    // m_coloreTesto is the system colour unless set, or the highlight while the mouse rests.
    const COLORREF coloreTesto = m_coloreTesto;
    pDC->FillSolidRect(&client, sfondo);

    // The window test lets a label without a window be drawn as enabled.
    const bool disabilitata = ::IsWindow(m_hWnd) && !IsWindowEnabled();
    const bool conBitmap = m_bitmap.GetSafeHandle() != nullptr;
    if (conBitmap) {
        BITMAP bm{};
        m_bitmap.GetBitmap(&bm);
        CDC memoria;
        // If no memory DC can be made only the picture is missing; the text is still drawn.
        if (memoria.CreateCompatibleDC(pDC)) {
            CBitmap* prima = memoria.SelectObject(const_cast<CBitmap*>(&m_bitmap));
            if (m_bBitmapEstesa) {
                pDC->StretchBlt(client.left, client.top, client.Width(), client.Height(), &memoria, 0, 0, bm.bmWidth,
                                bm.bmHeight, SRCCOPY);
            } else {
                // A bitmap larger than the label is cut to it, centred.
                const int dx = (client.Width() - bm.bmWidth) / 2, dy = (client.Height() - bm.bmHeight) / 2;
                // A 140 x 30 bitmap in a 100 x 50 label gives dx = -20 and dy = 10: 100 x 30
                // pixels are copied from source x = 20 to y = 10.
                const int xd = std::max(dx, 0), yd = std::max(dy, 0);
                const int xs = std::max(-dx, 0), ys = std::max(-dy, 0);
                pDC->BitBlt(client.left + xd, client.top + yd, std::min(bm.bmWidth, client.Width()),
                            std::min(bm.bmHeight, client.Height()), &memoria, xs, ys, SRCCOPY);
            }
            // The bitmap leaves the memory DC before that DC is destroyed, so the next paint can
            // select it again.
            memoria.SelectObject(prima);
        }
    }

    // Unturned text over a picture goes straight through DrawText. DT_VCENTER works on a single
    // line only, so text with line breaks takes this way only when aligned to the top.
    if (conBitmap && m_rotazione == 0 && (testo.Find('\n') < 0 || IndiceVerticale() == 0)) {
        pDC->SetTextColor(coloreTesto);
        const UINT allinea[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
        UINT formato = allinea[IndiceOrizzontale()] | DT_NOPREFIX;
        CRect r = client;
        if (IndiceVerticale() == 1) formato |= DT_VCENTER | DT_SINGLELINE;
        if (IndiceVerticale() == 2) {
            CRect misura = client;
            // DT_CALCRECT measures without drawing: text 16 high in a client 50 high moves the top
            // down by 34.
            pDC->DrawText(testo, &misura, formato | DT_CALCRECT);
            r.top += client.Height() - misura.Height();
        }
        pDC->DrawText(testo, &r, formato);
    } else if (!testo.IsEmpty()) {
        // The remaining non-empty text goes to CTestoRuotato, which alone receives the rotation,
        // the disabled and etched states and the text ground.
        CTestoRuotato pittore(pDC, testo, IndiceOrizzontale(), IndiceVerticale(), m_rotazione, disabilitata,
                              m_bLineaIncisa, sfondoTesto, coloreTesto);
        // Disegna runs only after Prepara reports success.
        if (pittore.Prepara()) pittore.Disegna(client);
    }
    pDC->RestoreDC(salvato);
}
