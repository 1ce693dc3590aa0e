// The Win32 functions on HDC values, forwarding to the CDC behind each handle.
#include "platform/gdi/GdiApi.h"

#include "platform/gdi/CDC.h"

#define DC_O(ritorno)                   \
    CDC* dc_ = CDC::FromHandle(dc);     \
    if (!dc_) return ritorno

HDC CreateCompatibleDC(HDC dc)
{
    CDC nuovo;
    if (!nuovo.CreateCompatibleDC(CDC::FromHandle(dc))) return nullptr;
    return nuovo.Detach();
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode)
{
    CDC nuovo;
    if (!nuovo.CreateDC(driver, device, output, devMode)) return nullptr;
    return nuovo.Detach();
}

BOOL DeleteDC(HDC dc)
{
    DC_O(FALSE);
    return dc_->DeleteDC();
}

HDC GetDC(HWND)
{
    CDC schermo;
    if (!schermo.CreaSchermo()) return nullptr;
    return schermo.Detach();
}

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DC_O(nullptr);
    return dc_->SelectObject(object);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    DC_O(nullptr);
    return dc_->GetCurrentObject(type);
}

int SaveDC(HDC dc) { DC_O(0); return dc_->SaveDC(); }
BOOL RestoreDC(HDC dc, int saved) { DC_O(FALSE); return dc_->RestoreDC(saved); }
int GetDeviceCaps(HDC dc, int index) { DC_O(0); return dc_->GetDeviceCaps(index); }
int SetBkMode(HDC dc, int mode) { DC_O(0); return dc_->SetBkMode(mode); }
int GetBkMode(HDC dc) { DC_O(0); return dc_->GetBkMode(); }
COLORREF SetBkColor(HDC dc, COLORREF color) { DC_O(CLR_INVALID); return dc_->SetBkColor(color); }
COLORREF GetBkColor(HDC dc) { DC_O(CLR_INVALID); return dc_->GetBkColor(); }
COLORREF SetTextColor(HDC dc, COLORREF color) { DC_O(CLR_INVALID); return dc_->SetTextColor(color); }
COLORREF GetTextColor(HDC dc) { DC_O(CLR_INVALID); return dc_->GetTextColor(); }
UINT SetTextAlign(HDC dc, UINT align) { DC_O(GDI_ERROR); return dc_->SetTextAlign(align); }
UINT GetTextAlign(HDC dc) { DC_O(GDI_ERROR); return dc_->GetTextAlign(); }
int SetROP2(HDC dc, int mode) { DC_O(0); return dc_->SetROP2(mode); }
int GetROP2(HDC dc) { DC_O(0); return dc_->GetROP2(); }
int SetPolyFillMode(HDC dc, int mode) { DC_O(0); return dc_->SetPolyFillMode(mode); }
int GetPolyFillMode(HDC dc) { DC_O(0); return dc_->GetPolyFillMode(); }
int SetStretchBltMode(HDC dc, int mode) { DC_O(0); return dc_->SetStretchBltMode(mode); }
int SetArcDirection(HDC dc, int direction) { DC_O(0); return dc_->SetArcDirection(direction); }
int SetTextCharacterExtra(HDC dc, int extra) { DC_O(0); return dc_->SetTextCharacterExtra(extra); }

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    DC_O(FALSE);
    const CPoint p = dc_->SetBrushOrg(x, y);
    if (previous) *previous = p;
    return TRUE;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background)
{
    DC_O(nullptr);
    CPalette* p = dc_->SelectPalette(CPalette::FromHandle(palette), background);
    return p ? static_cast<HPALETTE>(p->m_hObject) : nullptr;
}

UINT RealizePalette(HDC dc) { DC_O(GDI_ERROR); return dc_->RealizePalette(); }
int SetMapMode(HDC dc, int mode) { DC_O(0); return dc_->SetMapMode(mode); }
int GetMapMode(HDC dc) { DC_O(0); return dc_->GetMapMode(); }

#define PUNTO_PRECEDENTE(chiamata) \
    DC_O(FALSE);                   \
    const CPoint p_ = chiamata;    \
    if (previous) *previous = p_;  \
    return TRUE

#define DIMENSIONE_PRECEDENTE(chiamata) \
    DC_O(FALSE);                        \
    const CSize s_ = chiamata;          \
    if (previous) *previous = s_;       \
    return TRUE

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) { PUNTO_PRECEDENTE(dc_->SetWindowOrg(x, y)); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) { PUNTO_PRECEDENTE(dc_->SetViewportOrg(x, y)); }
BOOL OffsetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) { PUNTO_PRECEDENTE(dc_->OffsetViewportOrg(x, y)); }
BOOL OffsetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) { PUNTO_PRECEDENTE(dc_->OffsetWindowOrg(x, y)); }
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) { DIMENSIONE_PRECEDENTE(dc_->SetWindowExt(x, y)); }
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous) { DIMENSIONE_PRECEDENTE(dc_->SetViewportExt(x, y)); }
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous)
{
    DIMENSIONE_PRECEDENTE(dc_->ScaleViewportExt(xNum, xDenom, yNum, yDenom));
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT p) { DC_O(FALSE); if (p) *p = dc_->GetWindowOrg(); return TRUE; }
BOOL GetViewportOrgEx(HDC dc, LPPOINT p) { DC_O(FALSE); if (p) *p = dc_->GetViewportOrg(); return TRUE; }
BOOL GetWindowExtEx(HDC dc, LPSIZE s) { DC_O(FALSE); if (s) *s = dc_->GetWindowExt(); return TRUE; }
BOOL GetViewportExtEx(HDC dc, LPSIZE s) { DC_O(FALSE); if (s) *s = dc_->GetViewportExt(); return TRUE; }
BOOL LPtoDP(HDC dc, LPPOINT points, int count) { DC_O(FALSE); dc_->LPtoDP(points, count); return TRUE; }
BOOL DPtoLP(HDC dc, LPPOINT points, int count) { DC_O(FALSE); dc_->DPtoLP(points, count); return TRUE; }
int IntersectClipRect(HDC dc, int l, int t, int r, int b) { DC_O(ERROR); return dc_->IntersectClipRect(l, t, r, b); }
int ExcludeClipRect(HDC dc, int l, int t, int r, int b) { DC_O(ERROR); return dc_->ExcludeClipRect(l, t, r, b); }
int SelectClipRgn(HDC dc, HRGN region) { DC_O(ERROR); return dc_->SelectClipRgn(CRgn::FromHandle(region)); }
int ExtSelectClipRgn(HDC dc, HRGN region, int mode) { DC_O(ERROR); return dc_->SelectClipRgn(CRgn::FromHandle(region), mode); }
int GetClipBox(HDC dc, LPRECT r) { DC_O(ERROR); return dc_->GetClipBox(r); }
BOOL GetCurrentPositionEx(HDC dc, LPPOINT p) { DC_O(FALSE); if (p) *p = dc_->GetCurrentPosition(); return TRUE; }

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) { PUNTO_PRECEDENTE(dc_->MoveTo(x, y)); }
BOOL LineTo(HDC dc, int x, int y) { DC_O(FALSE); return dc_->LineTo(x, y); }
BOOL Polyline(HDC dc, const POINT* points, int count) { DC_O(FALSE); return dc_->Polyline(points, count); }
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count) { DC_O(FALSE); return dc_->PolylineTo(points, static_cast<int>(count)); }
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD n) { DC_O(FALSE); return dc_->PolyPolyline(points, counts, static_cast<int>(n)); }
BOOL Polygon(HDC dc, const POINT* points, int count) { DC_O(FALSE); return dc_->Polygon(points, count); }
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int n) { DC_O(FALSE); return dc_->PolyPolygon(points, counts, n); }
BOOL Rectangle(HDC dc, int l, int t, int r, int b) { DC_O(FALSE); return dc_->Rectangle(l, t, r, b); }
BOOL Ellipse(HDC dc, int l, int t, int r, int b) { DC_O(FALSE); return dc_->Ellipse(l, t, r, b); }
BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h) { DC_O(FALSE); return dc_->RoundRect(l, t, r, b, w, h); }
BOOL Arc(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { DC_O(FALSE); return dc_->Arc(x1, y1, x2, y2, x3, y3, x4, y4); }
BOOL ArcTo(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { DC_O(FALSE); return dc_->ArcTo(x1, y1, x2, y2, x3, y3, x4, y4); }
BOOL Pie(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { DC_O(FALSE); return dc_->Pie(x1, y1, x2, y2, x3, y3, x4, y4); }
BOOL Chord(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { DC_O(FALSE); return dc_->Chord(x1, y1, x2, y2, x3, y3, x4, y4); }
BOOL AngleArc(HDC dc, int x, int y, DWORD r, FLOAT a, FLOAT s)
{
    DC_O(FALSE);
    return r > 0x7FFFFFFF ? FALSE : dc_->AngleArc(x, y, static_cast<int>(r), a, s);
}
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) { DC_O(FALSE); return dc_->PolyBezier(points, static_cast<int>(count)); }
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) { DC_O(FALSE); return dc_->PolyBezierTo(points, static_cast<int>(count)); }
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) { DC_O(CLR_INVALID); return dc_->SetPixel(x, y, color); }
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { DC_O(FALSE); return dc_->SetPixelV(x, y, color); }
COLORREF GetPixel(HDC dc, int x, int y) { DC_O(CLR_INVALID); return dc_->GetPixel(x, y); }
int FillRect(HDC dc, const RECT* r, HBRUSH brush) { DC_O(0); return dc_->FillRect(r, brush); }
int FrameRect(HDC dc, const RECT* r, HBRUSH brush) { DC_O(0); return dc_->FrameRect(r, brush); }
BOOL InvertRect(HDC dc, const RECT* r) { DC_O(FALSE); dc_->InvertRect(r); return TRUE; }
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) { DC_O(FALSE); return dc_->FillRgn(CRgn::FromHandle(region), CBrush::FromHandle(brush)); }
BOOL PaintRgn(HDC dc, HRGN region) { DC_O(FALSE); return dc_->PaintRgn(CRgn::FromHandle(region)); }
BOOL InvertRgn(HDC dc, HRGN region) { DC_O(FALSE); return dc_->InvertRgn(CRgn::FromHandle(region)); }
BOOL DrawEdge(HDC dc, LPRECT r, UINT edge, UINT flags) { DC_O(FALSE); return dc_->DrawEdge(r, edge, flags); }
BOOL DrawFocusRect(HDC dc, const RECT* r) { DC_O(FALSE); dc_->DrawFocusRect(r); return TRUE; }
BOOL DrawFrameControl(HDC dc, LPRECT r, UINT type, UINT state) { DC_O(FALSE); return dc_->DrawFrameControl(r, type, state); }
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) { DC_O(FALSE); return dc_->PatBlt(x, y, w, h, rop); }
BOOL BitBlt(HDC dc, int x, int y, int w, int h, HDC source, int xs, int ys, DWORD rop)
{
    DC_O(FALSE);
    return dc_->BitBlt(x, y, w, h, CDC::FromHandle(source), xs, ys, rop);
}
BOOL StretchBlt(HDC dc, int x, int y, int w, int h, HDC source, int xs, int ys, int ws, int hs, DWORD rop)
{
    DC_O(FALSE);
    return dc_->StretchBlt(x, y, w, h, CDC::FromHandle(source), xs, ys, ws, hs, rop);
}
int StretchDIBits(HDC dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DC_O(0);
    return dc_->StretchDIBits(xd, yd, wd, hd, xs, ys, ws, hs, bits, info, usage, rop);
}
int SetDIBitsToDevice(HDC dc, int xd, int yd, DWORD width, DWORD height, int xs, int ys, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage)
{
    DC_O(0);
    if (!info || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return 0;
    // Rows start..start+lines of a bottom-up DIB, drawn one to one.
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const int a = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    if (start != 0 || static_cast<int>(lines) < a) return 0;
    return dc_->StretchDIBits(xd, yd, w, h, xs, ys, w, h, bits, info, usage, SRCCOPY) ? static_cast<int>(lines) : 0;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) { DC_O(FALSE); return dc_->TextOut(x, y, text, length); }
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, LPCSTR text, UINT length, const INT* dx)
{
    DC_O(FALSE);
    return dc_->ExtTextOut(x, y, options, r, text, length, dx);
}
int DrawText(HDC dc, LPCSTR text, int length, LPRECT r, UINT format) { DC_O(0); return dc_->DrawText(text, length, r, format); }

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    DC_O(FALSE);
    if (!size || length < 0) return FALSE;
    *size = dc_->GetTextExtent(text, length);
    return TRUE;
}
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, LPSIZE size) { return GetTextExtentPoint32(dc, text, length, size); }
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) { DC_O(FALSE); return dc_->GetTextMetrics(metrics); }
int GetTextFace(HDC dc, int count, LPSTR face) { DC_O(0); return dc_->GetTextFace(count, face); }

int StartDoc(HDC dc, const DOCINFO* doc) { DC_O(0); return dc_->StartDoc(doc); }
int StartPage(HDC dc) { DC_O(0); return dc_->StartPage(); }
int EndPage(HDC dc) { DC_O(0); return dc_->EndPage(); }
int EndDoc(HDC dc) { DC_O(0); return dc_->EndDoc(); }
int AbortDoc(HDC dc) { DC_O(0); return dc_->AbortDoc(); }
