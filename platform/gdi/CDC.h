// The class library's device context. Memory DCs draw on a selected bitmap, window DCs on the
// window's back-buffer image, printer DCs on a QPrinter; all share one implementation over QPainter
// with GDI's rules: aliased drawing, excluded end pixels, raster operations, map modes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPalette.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"

class QImage;
class QPaintDevice;
class CWnd;
struct RecordDC;

class CDC;
namespace gdi {
class ContestoDC;
CDC* InvolucroDC(HDC h);
}

class CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    // Creation and handles.
    BOOL CreateCompatibleDC(CDC* dc);
    // "DISPLAY" gives a screen-like DC; anything else a printer DC for the device named, with the
    // DEVMODE's settings (lpInitData, may be null). A device Qt does not know prints to PDF: to
    // lpszOutput when it names a .pdf file, else to the file StartDoc names.
    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    BOOL DeleteDC();
    BOOL Attach(HDC dc);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // A wrapper that lives as long as the handle; nullptr for an unknown handle.
    static CDC* FromHandle(HDC dc);

    // A DC drawing on a picture the caller owns (window back-buffers); RGB32 or ARGB32 pictures.
    BOOL CreaSuImmagine(QImage* immagine, int dpi = 96);
    // A DC drawing on any Qt paint device, without raster operations that read the destination.
    BOOL CreaSuDispositivo(QPaintDevice* dispositivo);
    // A screen-like DC at 96 dpi that measures text but draws nothing.
    BOOL CreaSchermo();
    BOOL IsPrinting() const;
    // Keeps a record of every primitive drawn from now on (nullptr stops).
    void ImpostaRegistro(std::vector<RecordDC>* registro);

    // Objects.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* region);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;
    HGDIOBJ GetCurrentObject(UINT type) const;
    // The selected pen as GetObject gives it, without going through the handle table (drawing
    // code asks this once per line); false when no pen is selected.
    bool PennaSelezionata(LOGPEN& penna) const;

    // State.
    int SaveDC();
    BOOL RestoreDC(int saved);
    int GetDeviceCaps(int index) const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetArcDirection(int direction);
    int GetArcDirection() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;

    // Map modes: device = (logical - window origin) * viewport extent / window extent + viewport origin.
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT r) const;
    void LPtoDP(LPSIZE s) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT r) const;
    void DPtoLP(LPSIZE s) const;

    // Clipping (the rectangles are logical, regions are device units).
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int GetClipBox(LPRECT r) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
    BOOL RectVisible(LPCRECT r) const;

    // Lines and shapes.
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT r, POINT start, POINT end) { return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL ArcTo(LPCRECT r, POINT start, POINT end) { return ArcTo(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    BOOL AngleArc(int x, int y, int radius, float startAngle, float sweepAngle);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT r, POINT start, POINT end) { return Pie(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT r, POINT start, POINT end) { return Chord(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);

    // Pixels and rectangles.
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color);
    BOOL SetPixelV(POINT p, COLORREF color) { return SetPixelV(p.x, p.y, color); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    void FillRect(LPCRECT r, CBrush* brush);
    BOOL FillRect(LPCRECT r, HBRUSH brush);
    void FillSolidRect(LPCRECT r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT r, CBrush* brush);
    BOOL FrameRect(LPCRECT r, HBRUSH brush);
    void InvertRect(LPCRECT r);
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags);
    void DrawFocusRect(LPCRECT r);
    BOOL DrawFrameControl(LPRECT r, UINT type, UINT state);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL PaintRgn(CRgn* region);
    BOOL InvertRgn(CRgn* region);

    // Blocks of pixels.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, int ws, int hs, DWORD rop);
    int StretchDIBits(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop);

    // Text, Windows-1252.
    BOOL TextOut(int x, int y, LPCSTR text, int length);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT length, const INT* dx);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& text, const INT* dx)
    {
        return ExtTextOut(x, y, options, r, text, static_cast<UINT>(text.GetLength()), dx);
    }
    int DrawText(LPCSTR text, int length, LPRECT r, UINT format);
    int DrawText(const CString& text, LPRECT r, UINT format) { return DrawText(text, text.GetLength(), r, format); }
    CSize GetTextExtent(LPCSTR text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetOutputTextExtent(LPCSTR text, int length) const { return GetTextExtent(text, length); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return GetTextMetrics(metrics); }
    int GetTextFace(int count, LPSTR face) const;
    int GetTextFace(CString& face) const;

    // Printing.
    int StartDoc(const DOCINFO* doc);
    int StartDoc(LPCSTR name);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    gdi::ContestoDC* Contesto() const { return m_contesto.get(); }

protected:
    friend CDC* gdi::InvolucroDC(HDC h);
    void Collega(std::shared_ptr<gdi::ContestoDC> contesto, bool possiede);
    std::shared_ptr<gdi::ContestoDC> m_contesto;
    bool m_possiede = false;
};

// What a window gives its DCs: the back-buffer picture (or another paint device) and the part to paint.
struct SuperficieFinestra
{
    QImage* immagine = nullptr;
    QPaintDevice* dispositivo = nullptr;
    RECT invalida{0, 0, 0, 0};
    BOOL cancella = FALSE;
    int dpi = 96;
};
// The window layer installs these: open gives the surface of a window, close shows what was drawn
// (`disegnato`, device pixels; empty when nothing was).
using ApriDCFinestra = std::function<bool(CWnd* finestra, bool perPaint, SuperficieFinestra& superficie)>;
using ChiudiDCFinestra = std::function<void(CWnd* finestra, bool perPaint, const RECT& disegnato)>;
// Show now what a window DC still open has drawn (GdiFlush): an animation drawing on one DC
// between waits is seen while it runs, not only when its DC is released.
using MostraDCFinestra = std::function<void(CWnd* finestra, const RECT& disegnato)>;
void ImpostaGestoreDCFinestra(ApriDCFinestra apri, ChiudiDCFinestra chiudi, MostraDCFinestra mostra = nullptr);

class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* finestra);
    // Paints on a back-buffer picture directly; the whole picture is the part to paint.
    explicit CPaintDC(QImage* immagine);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    CWnd* m_finestra = nullptr;
};

class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* finestra);
    explicit CClientDC(QImage* immagine);
    ~CClientDC() override;

protected:
    CWnd* m_finestra = nullptr;
};

class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* finestra);
    explicit CWindowDC(QImage* immagine);
    ~CWindowDC() override;

protected:
    CWnd* m_finestra = nullptr;
};
