/*
 * Draws small pictures in code: each is painted through a memory DC and handed back in the
 * caller's CBitmap or, for the globe, as an icon. The bitmap functions pass a lambda to
 * DisegnaBandieraSu, which prepares a 48 x 48 surface, runs the lambda and then releases the
 * bitmap from the DC. Flags are laid out on rows 8 to 39, with button face above and below. Pens
 * and brushes are locals, so the previous object must go back into the DC before they are
 * destroyed.
 */
#include "paramset/windows/Bandiere.h"

#include <functional>

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/ui/Icone.h"

namespace {

constexpr int kLatoBandiera = 48;

// A picture drawn on the button face colour by the given function.
void DisegnaBandieraSu(CBitmap& bitmap, const std::function<void(CDC&)>& disegno)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Frees any picture the bitmap already holds, so the same CBitmap can be passed again for
    // another drawing.
    bitmap.DeleteObject();
    bitmap.CreateCompatibleBitmap(&dc, kLatoBandiera, kLatoBandiera);
    CBitmap* prima = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kLatoBandiera, kLatoBandiera, ::GetSysColor(COLOR_BTNFACE));
    disegno(dc);
    // A bitmap can be selected into only one DC at a time, so it is released here before the
    // caller uses it.
    dc.SelectObject(prima);
}

// Stripes across the flag's 48 x 32 area: vertical or horizontal, in equal parts.
void StrisceBandiera(CDC& dc, bool verticali, std::initializer_list<COLORREF> colori)
{
    const int n = static_cast<int>(colori.size());
    int i = 0;
    for (COLORREF c : colori) {
        // Each width is the difference of two rounded edges, so the stripes meet without gaps and
        // end exactly at the border. Three horizontal stripes over 32 rows start at 0, 10 and 21
        // and get heights 10, 11 and 11.
        if (verticali) dc.FillSolidRect(i * 48 / n, 8, (i + 1) * 48 / n - i * 48 / n, 32, c);
        else dc.FillSolidRect(0, 8 + i * 32 / n, 48, (i + 1) * 32 / n - i * 32 / n, c);
        ++i;
    }
}

void LineaBandiera(CDC& dc, int larghezza, COLORREF colore, POINT a, POINT b)
{
    CPen penna(PS_SOLID, larghezza, colore);
    CPen* prima = dc.SelectObject(&penna);
    dc.MoveTo(a);
    dc.LineTo(b);
    dc.SelectObject(prima);
}

} // namespace

void CreaBandiera(CBitmap& bitmap, int lingua)
{
    DisegnaBandieraSu(bitmap, [lingua](CDC& dc) {
        const COLORREF rosso = RGB(206, 17, 38), bianco = RGB(255, 255, 255), blu = RGB(0, 56, 147),
                       giallo = RGB(255, 206, 0), verde = RGB(0, 146, 70), nero = RGB(0, 0, 0);
        switch (lingua) {
        case 1: StrisceBandiera(dc, true, {verde, bianco, rosso}); break;
        case 2:
            // Painted from the back forward: blue field, white diagonals, red diagonals, white
            // cross, red cross. The red bars, 6 wide, lie inside white ones 10 wide, leaving 2
            // white pixels on each side.
            dc.FillSolidRect(0, 8, 48, 32, RGB(1, 33, 105));
            LineaBandiera(dc, 6, bianco, {0, 8}, {47, 39});
            LineaBandiera(dc, 6, bianco, {47, 8}, {0, 39});
            LineaBandiera(dc, 2, rosso, {0, 8}, {47, 39});
            LineaBandiera(dc, 2, rosso, {47, 8}, {0, 39});
            dc.FillSolidRect(19, 8, 10, 32, bianco);
            dc.FillSolidRect(0, 19, 48, 10, bianco);
            dc.FillSolidRect(21, 8, 6, 32, rosso);
            dc.FillSolidRect(0, 21, 48, 6, rosso);
            break;
        case 3: StrisceBandiera(dc, false, {nero, rosso, giallo}); break;
        case 4: StrisceBandiera(dc, true, {blu, bianco, rosso}); break;
        case 5:
            // The doubled yellow makes one middle band of 16 rows between two red ones of 8.
            StrisceBandiera(dc, false, {rosso, giallo, giallo, rosso});
            break;
        case 6: {
            dc.FillSolidRect(0, 8, 19, 32, RGB(0, 102, 0));
            dc.FillSolidRect(19, 8, 29, 32, rosso);
            // No pen is selected here, so the disc is outlined with the DC's default black pen.
            CBrush pennello(giallo);
            CBrush* prima = dc.SelectObject(&pennello);
            dc.Ellipse(13, 18, 26, 31);
            dc.SelectObject(prima);
            break;
        }
        case 7: StrisceBandiera(dc, false, {bianco, blu, rosso}); break;
        case 8: StrisceBandiera(dc, false, {bianco, rosso}); break;
        case 9: StrisceBandiera(dc, true, {blu, giallo, rosso}); break;
        case 10: {
            dc.FillSolidRect(0, 8, 48, 32, rosso);
            // Outer and inner points alternate, and Polygon joins the last to the first. The pen
            // has the brush's colour so that no black outline shows.
            const POINT stella[10] = {{9, 11}, {11, 16}, {16, 16}, {12, 19}, {14, 24},
                                      {9, 21}, {4, 24},  {6, 19},  {2, 16},  {7, 16}};
            CBrush pennello(giallo);
            CPen penna(PS_SOLID, 1, giallo);
            CBrush* prima = dc.SelectObject(&pennello);
            CPen* primaPenna = dc.SelectObject(&penna);
            dc.Polygon(stella, 10);
            dc.SelectObject(prima);
            dc.SelectObject(primaPenna);
            break;
        }
        case 11: StrisceBandiera(dc, false, {RGB(174, 28, 40), bianco, RGB(33, 70, 139)}); break;
        case 12: {
            StrisceBandiera(dc, false, {bianco, rosso});
            const POINT triangolo[3] = {{0, 8}, {24, 24}, {0, 39}};
            CBrush pennello(RGB(17, 69, 126));
            CPen penna(PS_SOLID, 1, RGB(17, 69, 126));
            CBrush* prima = dc.SelectObject(&pennello);
            CPen* primaPenna = dc.SelectObject(&penna);
            dc.Polygon(triangolo, 3);
            dc.SelectObject(prima);
            dc.SelectObject(primaPenna);
            break;
        }
        // Any other number leaves a plain button face square.
        default: break;
        }
    });
}

void CreaSpunta(CBitmap& bitmap)
{
    DisegnaBandieraSu(bitmap, [](CDC& dc) {
        LineaBandiera(dc, 6, RGB(0, 150, 0), {10, 24}, {20, 34});
        LineaBandiera(dc, 6, RGB(0, 150, 0), {20, 34}, {38, 12});
    });
}

void CreaCroce(CBitmap& bitmap)
{
    DisegnaBandieraSu(bitmap, [](CDC& dc) {
        LineaBandiera(dc, 6, RGB(200, 0, 0), {12, 12}, {36, 36});
        LineaBandiera(dc, 6, RGB(200, 0, 0), {36, 12}, {12, 36});
    });
}

void CreaRighello(CBitmap& bitmap)
{
    DisegnaBandieraSu(bitmap, [](CDC& dc) {
        dc.FillSolidRect(2, 6, 44, 14, RGB(240, 200, 60));
        // Long and short ticks take turns: x = 4 gives 4 % 8 = 4 and height 7, x = 8 gives 0 and
        // height 4.
        for (int x = 4; x < 46; x += 4) dc.FillSolidRect(x, 6, 1, x % 8 == 4 ? 7 : 4, RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 90, 0));
        dc.TextOut(6, 24, CString("\x80 $ \xA3"));
    });
}

HICON CreaGlobo(int fotogramma)
{
    constexpr int lato = 32;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap colore, maschera;
    colore.CreateCompatibleBitmap(&dc, lato, lato);
    maschera.CreateCompatibleBitmap(&dc, lato, lato);
    CBitmap* prima = dc.SelectObject(&maschera);
    // In the mask white lets the screen show through and black covers it, so the disc alone
    // becomes opaque.
    dc.FillSolidRect(0, 0, lato, lato, RGB(255, 255, 255));
    CBrush nero(RGB(0, 0, 0));
    CBrush* primoPennello = dc.SelectObject(&nero);
    dc.Ellipse(1, 1, lato - 1, lato - 1);
    dc.SelectObject(&colore);
    // Outside the disc the colour must be black, since an icon combines these pixels with the
    // screen by XOR and black leaves it unchanged.
    dc.FillSolidRect(0, 0, lato, lato, RGB(0, 0, 0));
    CBrush mare(RGB(30, 90, 200));
    dc.SelectObject(&mare);
    dc.Ellipse(1, 1, lato - 1, lato - 1);
    // Two lands travel round the globe, one sixteenth of a turn a frame.
    CBrush terra(RGB(40, 160, 60));
    CPen bordo(PS_SOLID, 1, RGB(40, 160, 60));
    dc.SelectObject(&terra);
    CPen* primaPenna = dc.SelectObject(&bordo);
    for (int k = 0; k < 2; ++k) {
        const int fase = ((fotogramma - 1) * 4 + k * 32) % 64; // 0 .. 63 round the globe, 32 on the near side
        // The two phases differ by 32, so one land is in view while the other is behind. Frame 5
        // gives 16 and 48: the first is drawn at x = 2 + 16 * 20 / 32 = 12, the second is skipped.
        if (fase >= 32) continue;
        const int x = 2 + fase * (lato - 12) / 32;
        dc.Ellipse(x, 8 + 6 * k, x + 9, 18 + 6 * k);
    }
    dc.SelectObject(primaPenna);
    dc.SelectObject(primoPennello);
    dc.SelectObject(prima);
    // TRUE asks for an icon, so the zero hotspot is ignored. CreateIconIndirect copies both
    // bitmaps, so the local ones can be destroyed on return.
    ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(maschera.GetSafeHandle()), static_cast<HBITMAP>(colore.GetSafeHandle())};
    return CreateIconIndirect(&info);
}

void CreaNuovaValuta(CBitmap& bitmap)
{
    DisegnaBandieraSu(bitmap, [](CDC& dc) {
        CBrush oro(RGB(230, 190, 40));
        CPen bordo(PS_SOLID, 1, RGB(150, 110, 0));
        CBrush* prima = dc.SelectObject(&oro);
        CPen* primaPenna = dc.SelectObject(&bordo);
        dc.Ellipse(4, 8, 32, 36);
        dc.SelectObject(prima);
        dc.SelectObject(primaPenna);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(90, 60, 0));
        dc.TextOut(14, 15, CString("\x80"));
        // Two bars crossing at their centres form the plus, just right of the coin, whose box ends
        // at x = 32.
        dc.FillSolidRect(32, 28, 12, 4, RGB(0, 130, 0));
        dc.FillSolidRect(36, 24, 4, 12, RGB(0, 130, 0));
    });
}

void CreaLettera(CBitmap& bitmap)
{
    DisegnaBandieraSu(bitmap, [](CDC& dc) {
        CBrush carta(RGB(250, 250, 240));
        CPen bordo(PS_SOLID, 2, RGB(90, 90, 120));
        CBrush* prima = dc.SelectObject(&carta);
        CPen* primaPenna = dc.SelectObject(&bordo);
        dc.Rectangle(4, 12, 44, 38);
        // The flap of the envelope.
        dc.MoveTo(4, 12);
        dc.LineTo(24, 27);
        dc.LineTo(44, 12);
        // The flap is drawn with the same pen as the outline, so the old objects go back only now.
        dc.SelectObject(prima);
        dc.SelectObject(primaPenna);
        dc.FillSolidRect(34, 15, 7, 8, RGB(200, 30, 30)); // stamp
    });
}

void CreaPennaSuLibro(CBitmap& bitmap)
{
    DisegnaBandieraSu(bitmap, [](CDC& dc) {
        CBrush pagine(RGB(255, 255, 255));
        CPen bordo(PS_SOLID, 1, RGB(60, 60, 60));
        CBrush* prima = dc.SelectObject(&pagine);
        CPen* primaPenna = dc.SelectObject(&bordo);
        const POINT sinistra[] = {{4, 18}, {23, 22}, {23, 42}, {4, 38}};
        const POINT destra[] = {{25, 22}, {44, 18}, {44, 38}, {25, 42}};
        dc.Polygon(sinistra, 4);
        dc.Polygon(destra, 4);
        dc.SelectObject(prima);
        dc.SelectObject(primaPenna);
        for (int y = 26; y <= 34; y += 4) {
            // The lines slant down towards the spine on both pages, roughly following the page
            // edges.
            LineaBandiera(dc, 1, RGB(150, 150, 150), {7, y}, {20, y + 3});
            LineaBandiera(dc, 1, RGB(150, 150, 150), {28, y + 3}, {41, y});
        }
        // The pen lies across the right page, nib down.
        LineaBandiera(dc, 5, RGB(30, 60, 160), {42, 4}, {30, 26});
        // The nib starts where the barrel ends, at 30, 26, so the two strokes join.
        LineaBandiera(dc, 2, RGB(20, 20, 20), {30, 26}, {27, 32});
    });
}
