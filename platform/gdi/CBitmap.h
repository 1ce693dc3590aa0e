// Bitmaps: device-dependent (colour or monochrome) and DIB sections.
#pragma once

#include <functional>

#include "platform/gdi/CGdiObject.h"

class CDC;

class CBitmap : public CGdiObject
{
public:
    static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateBitmapIndirect(const BITMAP* bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
    // Bitmap resource by id, through the loader the resource layer installs.
    BOOL LoadBitmap(UINT id);
    int GetBitmap(BITMAP* bitmap) const { return ::GetObject(m_hObject, sizeof(BITMAP), bitmap); }
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const { return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(count), bits)); }
    DWORD SetBitmapBits(DWORD count, const void* bits) { return static_cast<DWORD>(::SetBitmapBits(*this, count, bits)); }
    CSize GetBitmapDimension() const;
};

// A small picture written as text in code: one character a pixel, every row as long as the first.
struct ColorePixel
{
    char carattere;
    COLORREF colore;
};
// A colour bitmap of the rows; a character missing from the table takes the first entry's colour.
// nullptr when there are no rows or they differ in length.
HBITMAP CreaBitmapDaRighe(const char* const* righe, int numeroRighe, const ColorePixel* colori, int numeroColori);
