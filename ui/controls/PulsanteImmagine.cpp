/*
 * Paints a push button by hand from its colours, picture, caption and toggled state. The setters
 * store a value and call Ridisegna; the repaint arrives at DrawItem, which asks
 * CalcolaDisposizione for the places of picture and caption and has DisegnaImmagine draw the
 * picture. The picture is either an icon or a set of three bitmaps, and setting one frees the
 * other. Two kinds of pressed state are kept apart: m_bPremuto picks the background and the
 * bitmap, while the state Windows passes while the button is held down picks the sunken frame and
 * a one-pixel shift.
 */
#include "ui/controls/PulsanteImmagine.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Icone.h"
#include "platform/ui/ImmaginiBitmap.h"
#include "platform/ui/MetricheSistema.h"

IMPLEMENT_DYNAMIC(CPulsanteImmagine, CButton)

struct CPulsanteImmagine::Immagini
{
    CBitmap normale, disabilitata, premuta;
};

namespace {

// One coordinate of a placement the user fixed: -1 centres an item of that size in the space.
int PostoFissato(int fissato, int spazio, int dimensione) { return fissato == -1 ? (spazio - dimensione) / 2 : fissato; }

} // namespace

CPulsanteImmagine::CPulsanteImmagine()
    : m_coloreSfondo(::GetSysColor(COLOR_BTNFACE)),
      // Shown pressed before any colour was set, the button keeps the face colour.
      m_coloreSfondoPremuto(::GetSysColor(COLOR_BTNFACE)),
      m_coloreTesto(::GetSysColor(COLOR_MENUTEXT))
{
}

// Defined here because unique_ptr needs the complete Immagini type to delete it, and the header
// only declares that type.
CPulsanteImmagine::~CPulsanteImmagine() { LiberaImmagini(); }

bool CPulsanteImmagine::HaImmagine() const
{
    return m_hIcona != nullptr || (m_immagini && m_immagini->normale.GetSafeHandle() != nullptr);
}

// The button owns its icon, so a handle stored in m_hIcona must not be destroyed elsewhere.
void CPulsanteImmagine::LiberaImmagini()
{
    if (m_hIcona) ::DestroyIcon(m_hIcona);
    m_hIcona = nullptr;
    m_immagini.reset();
}

BOOL CPulsanteImmagine::PreCreateWindow(CREATESTRUCT& cs)
{
    // The low four bits hold the button type as a number, not as separate flags, so the old type
    // is cleared before BS_OWNERDRAW goes in. A group box (7) merely combined with 0xB would
    // become 0xF.
    cs.style = (cs.style & ~0xFL) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CPulsanteImmagine::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // A button made by a dialog template and then subclassed does not pass through
    // PreCreateWindow, so the style is set here too.
    ModifyStyle(0xF, BS_OWNERDRAW);
}

void CPulsanteImmagine::Ridisegna()
{
    if (::IsWindow(m_hWnd)) Invalidate(TRUE);
}

BOOL CPulsanteImmagine::ImpostaIcona(UINT idIcona, int larghezza, int altezza)
{
    HICON icona = static_cast<HICON>(
        ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(idIcona), IMAGE_ICON, larghezza, altezza, LR_DEFAULTCOLOR));
    // The old picture is freed only after the new icon has loaded, so a failure leaves the button
    // as it was.
    if (!icona) return FALSE;
    LiberaImmagini();
    m_hIcona = icona;
    const CSize dimensioni = DimensioniIcona(icona);
    // A size of 0 takes the icon's own measure, because the layout and the drawing need the real
    // pixels.
    m_larghezzaImmagine = larghezza > 0 ? larghezza : dimensioni.cx;
    m_altezzaImmagine = altezza > 0 ? altezza : dimensioni.cy;
    Ridisegna();
    return TRUE;
}

// Builds all the pictures before replacing the current ones, so each FALSE return keeps the old
// picture. The background colours are copied into the bitmaps at this moment: set them before
// calling this, as a later colour change repaints the face but does not rebuild the pictures.
BOOL CPulsanteImmagine::CreaImmagini(UINT idBitmap, int larghezza, int altezza, const COLORREF* chiave)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(idBitmap)) return FALSE;
    const auto origine = static_cast<HBITMAP>(bitmap.GetSafeHandle());
    auto immagini = std::make_unique<Immagini>();
    immagini->normale.Attach(CopiaBitmapMappata(origine, larghezza, altezza, chiave, m_coloreSfondo));
    immagini->premuta.Attach(CopiaBitmapMappata(origine, larghezza, altezza, chiave, m_coloreSfondoPremuto));
    BITMAP dati{};
    // The normal and pressed copies are required. The disabled one is not checked: without it
    // DisegnaImmagine draws no picture while the button is disabled.
    if (!immagini->normale.GetSafeHandle() || !immagini->premuta.GetSafeHandle() || !immagini->normale.GetBitmap(&dati))
        return FALSE;
    immagini->disabilitata.Attach(CopiaBitmapMappata(origine, larghezza, altezza, chiave, RGB(255, 255, 255)));
    LiberaImmagini();
    m_immagini = std::move(immagini);
    m_larghezzaImmagine = dati.bmWidth;
    m_altezzaImmagine = dati.bmHeight;
    Ridisegna();
    return TRUE;
}

BOOL CPulsanteImmagine::ImpostaBitmap(UINT idBitmap, int larghezza, int altezza)
{
    return CreaImmagini(idBitmap, larghezza, altezza, nullptr);
}

BOOL CPulsanteImmagine::ImpostaBitmapMappata(UINT idBitmap, int larghezza, int altezza, COLORREF coloreChiave)
{
    return CreaImmagini(idBitmap, larghezza, altezza, &coloreChiave);
}

void CPulsanteImmagine::ImpostaPremuto(BOOL bPremuto)
{
    m_bPremuto = bPremuto;
    Ridisegna();
}

void CPulsanteImmagine::ImpostaColoreSfondo(COLORREF colore) { ImpostaColoriSfondo(colore, colore); }

void CPulsanteImmagine::ImpostaColoriSfondo(COLORREF normale, COLORREF premuto)
{
    m_coloreSfondo = normale;
    m_coloreSfondoPremuto = premuto;
    Ridisegna();
}

void CPulsanteImmagine::RipristinaColoreSfondo() { ImpostaColoreSfondo(::GetSysColor(COLOR_BTNFACE)); }

void CPulsanteImmagine::ImpostaColoreTesto(COLORREF colore)
{
    m_coloreTesto = colore;
    Ridisegna();
}

void CPulsanteImmagine::ImpostaSegnoAngolo(COLORREF colore)
{
    m_bSegnoAngolo = TRUE;
    m_coloreSegno = colore;
    Ridisegna();
}

BOOL CPulsanteImmagine::ImpostaCorniceDefault(BOOL bCornice)
{
    if (::IsWindow(m_hWnd)) {
        CWnd* proprietario = GetOwner() ? GetOwner() : GetParent();
        // SendMessage returns only after the owner has handled the message, so during that call
        // m_bCorniceDefault still has its old value.
        if (proprietario) proprietario->SendMessage(WM_USER + 1, static_cast<WPARAM>(GetDlgCtrlID()));
    }
    const BOOL prima = m_bCorniceDefault;
    m_bCorniceDefault = bCornice;
    Ridisegna();
    return prima;
}

int CPulsanteImmagine::ImpostaMargineSinistro(int pixel)
{
    const int prima = m_margineSinistro;
    m_margineSinistro = pixel;
    m_bAutomatico = TRUE;
    Ridisegna();
    return prima;
}

int CPulsanteImmagine::ImpostaSpaziatura(int pixel)
{
    const int prima = m_spaziatura;
    m_spaziatura = pixel;
    m_bAutomatico = TRUE;
    Ridisegna();
    return prima;
}

CPoint CPulsanteImmagine::ImpostaPosizioneImmagine(CPoint posizione)
{
    const CPoint prima = m_posizioneImmagine;
    m_posizioneImmagine = posizione;
    // This switches the caption to its fixed point as well. If ImpostaPosizioneTesto was not
    // called, that point is still (-1, -1) and the caption is centred over the whole button.
    m_bAutomatico = FALSE;
    Ridisegna();
    return prima;
}

CPoint CPulsanteImmagine::ImpostaPosizioneTesto(CPoint posizione)
{
    const CPoint prima = m_posizioneTesto;
    m_posizioneTesto = posizione;
    m_bAutomatico = FALSE;
    Ridisegna();
    return prima;
}

// Returns rectangles in the coordinates of elemento; a part that is absent keeps its default
// rectangle. Take a 100 x 30 area, a 16 x 16 image, margin and spacing 4, and a caption measuring
// 40 x 13. The image goes to (4, 7). The caption has 100 - 16 - 4 - 4 = 76 pixels of room, 36 of
// them free, so it starts at 16 + 4 + 4 + 18 = 42, with y = 8 - 1 = 7.
CPulsanteImmagine::Disposizione CPulsanteImmagine::CalcolaDisposizione(CDC* pDC, const CRect& elemento,
                                                                      const CString& testo) const
{
    Disposizione d;
    const int wi = HaImmagine() ? m_larghezzaImmagine : 0, hi = HaImmagine() ? m_altezzaImmagine : 0;
    const int cw = elemento.Width(), ch = elemento.Height();
    if (HaImmagine()) {
        CPoint p;
        if (m_bAutomatico) {
            p.x = testo.IsEmpty() ? (cw - wi) / 2 : m_margineSinistro;
            p.y = (ch - hi) / 2;
        } else {
            // With a space of 100 and an image 16 wide, -1 gives 42, while 5 stays 5. Since -1
            // means centring, it cannot be used as a real offset.
            p.x = PostoFissato(m_posizioneImmagine.x, cw, wi);
            p.y = PostoFissato(m_posizioneImmagine.y, ch, hi);
        }
        d.immagine = CRect(CPoint(elemento.left + p.x, elemento.top + p.y), CSize(wi, hi));
    }
    if (!testo.IsEmpty() && pDC) {
        // The caption's lines, and a line too long for the room right of the image (or for the
        // whole width) broken between words.
        const int stanza = m_bAutomatico && HaImmagine() ? std::max(1, cw - wi - m_spaziatura - m_margineSinistro) : cw;
        CRect misura(0, 0, stanza, ch);
        // DT_CALCRECT draws nothing and resizes misura to the text. It measures with the font
        // selected in pDC, so the caption must be drawn with that same font.
        pDC->DrawText(testo, &misura, DT_CALCRECT | DT_WORDBREAK);
        const int wt = misura.Width(), ht = misura.Height();
        CPoint p;
        if (m_bAutomatico) {
            if (HaImmagine()) {
                const int libero = std::max(0, cw - wi - m_spaziatura - m_margineSinistro - wt);
                p.x = wi + m_spaziatura + m_margineSinistro + libero / 2;
            } else {
                p.x = (cw - wt) / 2;
            }
            p.y = (ch - ht) / 2 - 1;
        } else {
            p.x = PostoFissato(m_posizioneTesto.x, cw, wt);
            p.y = PostoFissato(m_posizioneTesto.y, ch, ht);
        }
        d.testo = CRect(CPoint(elemento.left + p.x, elemento.top + p.y), CSize(wt, ht));
    }
    return d;
}

void CPulsanteImmagine::DisegnaImmagine(CDC* pDC, CPoint p, bool disabilitato, bool premuto) const
{
    if (m_hIcona) {
        if (disabilitato) {
            DisegnaIconaInRilievo(pDC, p.x, p.y, m_hIcona, m_larghezzaImmagine, m_altezzaImmagine);
        } else {
            ::DrawIconEx(pDC->GetSafeHdc(), p.x, p.y, m_hIcona, m_larghezzaImmagine, m_altezzaImmagine, 0, nullptr, DI_NORMAL);
        }
        return;
    }
    if (!m_immagini) return;
    // Disabled wins over pressed, so a toggled button that is disabled shows the disabled picture.
    const CBitmap& im = disabilitato ? m_immagini->disabilitata : premuto ? m_immagini->premuta : m_immagini->normale;
    const auto bitmap = static_cast<HBITMAP>(im.GetSafeHandle());
    if (!bitmap) return;
    if (disabilitato)
        DisegnaBitmapInRilievo(pDC, p.x, p.y, bitmap);
    else
        DisegnaBitmapTrasparente(pDC, p.x, p.y, bitmap);
}

void CPulsanteImmagine::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS) return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC) return;
    const bool spinto = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool disabilitato = (lpDIS->itemState & ODS_DISABLED) != 0;
    // When only the focus changed, the face, picture and caption already on screen stay, and just
    // the focus rectangle is updated.
    const bool soloFuoco = lpDIS->itemAction == ODA_FOCUS;
    CRect elemento(lpDIS->rcItem);
    const int salvato = pDC->SaveDC();

    if (!soloFuoco) {
        CRect r = elemento;
        if (m_bCorniceDefault) {
            CBrush nero(RGB(0, 0, 0));
            pDC->FrameRect(&r, &nero);
            // Everything drawn from r moves inside the black frame, so turning the frame on also
            // narrows the room for the layout by two pixels each way.
            r.DeflateRect(1, 1);
        }
        pDC->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | (spinto ? DFCS_PUSHED : 0));
        if (!disabilitato) {
            CRect dentro = r;
            // The fill stays inside the edges so that it does not paint over the raised or sunken
            // border. A disabled button skips it and keeps the system face.
            dentro.DeflateRect(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
            pDC->FillSolidRect(&dentro, m_bPremuto ? m_coloreSfondoPremuto : m_coloreSfondo);
        }
        const int s = spinto ? 1 : 0;
        if (m_bSegnoAngolo) {
            CPen penna(PS_SOLID, 1, m_coloreSegno);
            CPen* prima = pDC->SelectObject(&penna);
            // LineTo leaves out its end point, so the rows are 7, 6, 5 pixels long and so on down
            // to 1, forming a triangle in the top left corner; the last pass has no length.
            for (int i = 0; i < 8; ++i) {
                pDC->MoveTo(r.left + 1 + s, r.top + 1 + i + s);
                pDC->LineTo(r.left + 8 - i + s, r.top + 1 + i + s);
            }
            // The pen has to leave the DC before penna is destroyed at the end of this block.
            pDC->SelectObject(prima);
        }
        CString testo;
        // Without a window the caption stays empty and the rest is still drawn.
        if (::IsWindow(m_hWnd)) GetWindowText(testo);
        Disposizione d = CalcolaDisposizione(pDC, r, testo);
        d.immagine.OffsetRect(s, s);
        d.testo.OffsetRect(s, s);
        if (HaImmagine()) DisegnaImmagine(pDC, d.immagine.TopLeft(), disabilitato, m_bPremuto != FALSE);
        if (!testo.IsEmpty()) {
            pDC->SetBkMode(TRANSPARENT);
            if (disabilitato) {
                // The highlight copy, one pixel down and right, goes first so that the
                // shadow-coloured text lies on top and looks engraved.
                CRect ombra = d.testo;
                ombra.OffsetRect(1, 1);
                pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
                pDC->DrawText(testo, &ombra, DT_CENTER | DT_WORDBREAK);
                pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
            } else {
                pDC->SetTextColor(m_coloreTesto);
            }
            pDC->DrawText(testo, &d.testo, DT_CENTER | DT_WORDBREAK);
        }
    }

    const bool fuoco = (lpDIS->itemState & ODS_FOCUS) != 0;
    const bool fuocoPrima = (m_statoPrecedente & ODS_FOCUS) != 0;
    // The focus rectangle is drawn by inversion: a focus-only paint toggles it when the focus
    // changed; a full paint starts from a clean face and draws it only with the focus.
    if (!disabilitato && (soloFuoco ? fuoco != fuocoPrima : fuoco)) {
        const int lato = std::min(elemento.Width(), elemento.Height());
        // The inset shrinks on small buttons: a shorter side of 8 gives 2, and from 12 upwards it
        // is 3. It is measured from elemento, not from r, so a focus-only paint hits exactly the
        // pixels of the earlier rectangle and erases them.
        const int rientro = lato < 16 ? lato / 4 : 3;
        CRect f = elemento;
        f.DeflateRect(rientro, rientro);
        pDC->DrawFocusRect(&f);
    }
    m_azionePrecedente = lpDIS->itemAction;
    // The next focus-only paint compares with this state. If it were not saved on each paint, the
    // inversion could draw a rectangle where it should erase one.
    m_statoPrecedente = lpDIS->itemState;
    // Also drops the text colour and background mode set above, so the caller gets its DC back
    // unchanged.
    pDC->RestoreDC(salvato);
}
