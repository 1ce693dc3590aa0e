// Bitmaps: device-dependent (colour or monochrome) and DIB sections.
#pragma once

#include <functional>

#include <QImage>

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

// Bitmap resources: the resource layer supplies the picture of an id.
using CaricatoreBitmap = std::function<bool(UINT id, QImage& immagine)>;
CaricatoreBitmap ImpostaCaricatoreBitmap(CaricatoreBitmap caricatore);

// A device-dependent bitmap holding a copy of the picture; nullptr for an empty picture.
HBITMAP CreaBitmapDaImmagine(const QImage& immagine);
// The pixels of a bitmap as an RGB32 picture (empty for an unknown handle).
QImage ImmagineDaBitmap(HBITMAP bitmap);
