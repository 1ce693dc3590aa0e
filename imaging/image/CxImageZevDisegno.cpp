// The image on device contexts and bitmap handles.
#include "imaging/image/CxImageZev.h"
#include "imaging/image/DisegnoImmagine.h"
#include "platform/gdi/CDC.h"

long CxImageZev::Disegna(CDC* dc, int x, int y, int larghezza, int altezza)
{
    return Draw2(dc ? dc->GetSafeHdc() : nullptr, x, y, larghezza, altezza);
}

long CxImageZev::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* pClipRect, bool bSmooth)
{
    ModoDisegnoImmagine modo;
    modo.liscio = bSmooth;
    return DisegnaCxImage(*this, hdc, x, y, cx, cy, modo, pClipRect);
}

long CxImageZev::Draw(HDC hdc, const RECT& rect, RECT* pClipRect, bool bSmooth)
{
    return Draw(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, pClipRect, bSmooth);
}

long CxImageZev::Draw2(HDC hdc, long x, long y, long cx, long cy)
{
    ModoDisegnoImmagine modo;
    modo.alfa = false;
    return DisegnaCxImage(*this, hdc, x, y, cx, cy, modo);
}

long CxImageZev::Draw2(HDC hdc, const RECT& rect)
{
    return Draw2(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

long CxImageZev::Stretch(HDC hdc, long x, long y, long cx, long cy, DWORD dwRop)
{
    ModoDisegnoImmagine modo;
    modo.coloreChiave = false;
    modo.alfa = false;
    modo.rop = dwRop;
    return DisegnaCxImage(*this, hdc, x, y, cx, cy, modo);
}

long CxImageZev::Stretch(HDC hdc, const RECT& rect, DWORD dwRop)
{
    return Stretch(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dwRop);
}

long CxImageZev::DisegnaConOpacita(HDC hdc, const RECT& rect, BYTE opacita, bool bSmooth)
{
    ModoDisegnoImmagine modo;
    modo.opacita = opacita;
    modo.liscio = bSmooth;
    return DisegnaCxImage(*this, hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, modo);
}

HBITMAP CxImageZev::MakeBitmap(HDC hdc) const
{
    return CreaBitmapDaCxImage(*this, hdc);
}

bool CxImageZev::CreateFromHBITMAP(HBITMAP hbmp, HPALETTE hpal)
{
    return CaricaCxImageDaBitmap(*this, hbmp, hpal);
}
