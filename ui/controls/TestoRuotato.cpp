/*
 * Turns text into an image and paints it at an angle. Prepara must succeed first: it splits the
 * text into lines, draws them upright into a bitmap with the font of the caller's context, reads
 * the pixels back and lets Ruota rearrange them. Disegna then copies the stored pixels to the
 * screen as often as needed and, when asked, has DisegnaLinee add lines beside the text. The two
 * steps share m_pixel and m_rettangolo, which already describe the turned image.
 */
#include "ui/controls/TestoRuotato.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"

// The context is kept as a plain pointer and used again by Prepara and Disegna, so it must outlive
// this object. The clamping matters because Prepara uses m_orizzontale as an index into a table of
// three formats.
CTestoRuotato::CTestoRuotato(CDC* pDC, const CString& testo, int orizzontale, int verticale, int rotazione,
                             BOOL bInRilievo, BOOL bLineaIncisa, COLORREF coloreSfondo, COLORREF coloreTesto)
    : m_pDC(pDC), m_testo(testo), m_orizzontale(std::clamp(orizzontale, 0, 2)),
      m_verticale(std::clamp(verticale, 0, 2)), m_rotazione(rotazione), m_bInRilievo(bInRilievo),
      m_bLineaIncisa(bLineaIncisa), m_coloreSfondo(coloreSfondo), m_coloreTesto(coloreTesto)
{
    // An unsupported angle, such as 45, becomes 0, so the other methods can compare with the four
    // values directly.
    if (m_rotazione != 90 && m_rotazione != 180 && m_rotazione != 270) m_rotazione = 0;
}

// Turns clockwise; the box sizes are those before the turn. In a box 3 wide and 2 high, the top
// left pixel (0,0) goes to (1,0) for 90, the top right of the new 2 by 3 box, and to (0,2) for
// 270, its bottom left. The "- 1" keeps the results inside the 0-based range.
CPoint CTestoRuotato::RuotaPunto(CPoint p, int larghezza, int altezza, int rotazione)
{
    switch (rotazione) {
    case 90: return CPoint(altezza - p.y - 1, p.x);
    case 180: return CPoint(larghezza - p.x - 1, altezza - p.y - 1);
    case 270: return CPoint(p.y, larghezza - p.x - 1);
    default: return p;
    }
}

std::vector<DWORD> CTestoRuotato::Ruota(const std::vector<DWORD>& pixel, int larghezza, int altezza, int rotazione)
{
    // The loop below indexes without checks, so the vector must hold exactly one value per pixel.
    // Prepara takes the empty result as a failure.
    if (larghezza <= 0 || altezza <= 0 || pixel.size() != static_cast<size_t>(larghezza) * static_cast<size_t>(altezza))
        return {};
    if (rotazione != 90 && rotazione != 180 && rotazione != 270) return pixel;
    // The row length of the result: for 90 and 270 a row is as long as the old image was high.
    const int larghezzaNuova = rotazione == 180 ? larghezza : altezza;
    std::vector<DWORD> risultato(pixel.size());
    for (int y = 0; y < altezza; ++y)
        for (int x = 0; x < larghezza; ++x) {
            const CPoint q = RuotaPunto(CPoint(x, y), larghezza, altezza, rotazione);
            risultato[static_cast<size_t>(q.y) * static_cast<size_t>(larghezzaNuova) + static_cast<size_t>(q.x)] =
                pixel[static_cast<size_t>(y) * static_cast<size_t>(larghezza) + static_cast<size_t>(x)];
        }
    return risultato;
}

namespace {

// A top-down 32-bit header for w x h pixels.
BITMAPINFO IntestazioneTestoRuotato(int larghezza, int altezza)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = larghezza;
    // A negative height puts the top row first in memory, which is the order RuotaPunto's
    // coordinates assume. At 32 bits a pixel the rows need no padding, so a plain DWORD vector
    // fits.
    bmi.bmiHeader.biHeight = -altezza;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return bmi;
}

} // namespace

BOOL CTestoRuotato::Prepara()
{
    if (!m_pDC) return FALSE;
    std::vector<CString> righe;
    int inizio = 0;
    for (;;) {
        const int a = m_testo.Find('\n', inizio);
        // The rest after the last line break is a line too, even when empty: "a\n" gives two
        // lines, and an empty text gives one.
        if (a < 0) {
            righe.push_back(m_testo.Mid(inizio));
            break;
        }
        righe.push_back(m_testo.Mid(inizio, a - inizio));
        inizio = a + 1;
    }
    int larghezzaRiga = 0, altezzaRiga = 0;
    for (CString& r : righe) {
        r.TrimRight('\r');
        // An empty line is measured as a space to get a height, but adds no width. A text of empty
        // lines alone therefore ends with width 0 and returns FALSE below.
        const CSize e = m_pDC->GetTextExtent(r.IsEmpty() ? CString(" ") : r);
        larghezzaRiga = std::max(larghezzaRiga, static_cast<int>(r.IsEmpty() ? 0 : e.cx));
        altezzaRiga = std::max(altezzaRiga, static_cast<int>(e.cy));
    }
    // Every line gets the height of the tallest one. Three lines with a greatest height of 13 make
    // an image 39 high.
    const int w = larghezzaRiga, h = altezzaRiga * static_cast<int>(righe.size());
    if (w <= 0 || h <= 0) return FALSE;

    CDC dc;
    CBitmap lavoro;
    if (!dc.CreateCompatibleDC(m_pDC) || !lavoro.CreateCompatibleBitmap(m_pDC, w, h)) return FALSE;
    CBitmap* primaBitmap = dc.SelectObject(&lavoro);
    CFont* font = m_pDC->GetCurrentFont();
    // The font is borrowed from the target context, so the text is drawn with the font it was
    // measured with.
    CFont* primaFont = font ? dc.SelectObject(font) : nullptr;
    dc.FillSolidRect(0, 0, w, h, m_coloreSfondo);
    dc.SetBkMode(TRANSPARENT);
    // Here the horizontal alignment sets the lines against each other inside the image; Disegna
    // uses it again to place the whole image.
    const UINT allinea[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    for (std::size_t i = 0; i < righe.size(); ++i) {
        CRect box(0, static_cast<int>(i) * altezzaRiga, w, static_cast<int>(i + 1) * altezzaRiga);
        const UINT formato = allinea[m_orizzontale] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        // Embossing draws the text twice: first the highlight, one pixel right and down, then the
        // shadow colour over it in the normal place. m_coloreTesto plays no part in this case.
        if (m_bInRilievo) {
            CRect giu = box;
            giu.OffsetRect(1, 1);
            dc.SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
            dc.DrawText(righe[i], &giu, formato);
            dc.SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        } else {
            dc.SetTextColor(m_coloreTesto);
        }
        dc.DrawText(righe[i], &box, formato);
    }
    // The bitmap must be out of the context before GetDIBits reads it, as GDI requires, so the old
    // objects go back here and not at the end.
    if (primaFont) dc.SelectObject(primaFont);
    dc.SelectObject(primaBitmap);
    dc.DeleteDC();

    std::vector<DWORD> pixel(static_cast<size_t>(w) * static_cast<size_t>(h));
    BITMAPINFO bmi = IntestazioneTestoRuotato(w, h);
    if (::GetDIBits(m_pDC->GetSafeHdc(), static_cast<HBITMAP>(lavoro.GetSafeHandle()), 0, static_cast<UINT>(h),
                    pixel.data(), &bmi, DIB_RGB_COLORS) != h)
        return FALSE;
    m_pixel = Ruota(pixel, w, h, m_rotazione);
    if (m_pixel.empty()) return FALSE;
    // The rectangle must match the rearranged pixels, since Disegna takes the image's width and
    // height from it.
    const bool scambia = m_rotazione == 90 || m_rotazione == 270;
    m_rettangolo = CRect(0, 0, scambia ? h : w, scambia ? w : h);
    return TRUE;
}

void CTestoRuotato::Disegna(const CRect& client)
{
    if (m_pixel.empty() || !m_pDC) return;
    const int cw = client.Width(), ch = client.Height();
    // An image larger than the client area is cut, not scaled. The copy starts at the image's top
    // left, so the right and bottom parts are lost.
    const int iw = std::min(m_rettangolo.Width(), cw), ih = std::min(m_rettangolo.Height(), ch);
    if (iw <= 0 || ih <= 0) return;
    // With a client width of 100 and an image width of 40, x is 0, 30 or 60. A cut image fills the
    // width and gets 0 in all three cases.
    const int x = m_orizzontale == 0 ? 0 : m_orizzontale == 1 ? (cw - iw) / 2 : cw - iw;
    const int y = m_verticale == 0 ? 0 : m_verticale == 1 ? (ch - ih) / 2 : ch - ih;
    const int w = m_rettangolo.Width(), h = m_rettangolo.Height();
    const BITMAPINFO bmi = IntestazioneTestoRuotato(w, h);
    CDC dc;
    CBitmap immagine;
    if (!dc.CreateCompatibleDC(m_pDC) || !immagine.CreateCompatibleBitmap(m_pDC, w, h) ||
        ::SetDIBits(m_pDC->GetSafeHdc(), static_cast<HBITMAP>(immagine.GetSafeHandle()), 0, static_cast<UINT>(h),
                    m_pixel.data(), &bmi, DIB_RGB_COLORS) != h)
        return;
    // Selected only now, because SetDIBits needs a bitmap that is in no device context.
    CBitmap* prima = dc.SelectObject(&immagine);
    m_pDC->BitBlt(client.left + x, client.top + y, iw, ih, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(prima);
    if (m_bLineaIncisa) DisegnaLinee(client, CRect(CPoint(client.left + x, client.top + y), CSize(iw, ih)));
}

// The lines run in the direction of the text, on the sides the alignment leaves free: one for text
// at an edge, two for centred text.
void CTestoRuotato::DisegnaLinee(const CRect& client, const CRect& posto)
{
    const bool orizzontali = m_rotazione == 0 || m_rotazione == 180;
    auto linea = [&](int da, int a, int fisso) {
        // Too little room between text and border gives an empty or reversed span, and no line is
        // drawn.
        if (a <= da) return;
        CRect r = orizzontali ? CRect(da, fisso, a, fisso + 2) : CRect(fisso, da, fisso + 2, a);
        m_pDC->DrawEdge(&r, EDGE_ETCHED, orizzontali ? BF_TOP : BF_LEFT);
    };
    if (orizzontali) {
        const int ih = posto.Height();
        // The line's height follows the middle of the placed image, so it meets the text halfway
        // for each vertical alignment.
        const int y = m_verticale == 0 ? client.top + ih / 2
                      : m_verticale == 1 ? client.top + client.Height() / 2
                                         : client.bottom - ih / 2;
        // Six pixels stay free at both ends. With a client from 0 to 200 and centred text from 80
        // to 120, the lines run from 126 to 194 and from 6 to 74.
        if (m_orizzontale != 2) linea(posto.right + 6, client.right - 6, y);
        if (m_orizzontale != 0) linea(client.left + 6, posto.left - 6, y);
    } else {
        const int iw = posto.Width();
        const int x = m_orizzontale == 0 ? client.left + iw / 2
                      : m_orizzontale == 1 ? client.left + client.Width() / 2
                                           : client.right - iw / 2;
        if (m_verticale != 2) linea(posto.bottom + 6, client.bottom - 6, x);
        if (m_verticale != 0) linea(client.top + 6, posto.top - 6, x);
    }
}
