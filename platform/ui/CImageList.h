// Image lists: same-sized pictures kept by index, with a mask colour made transparent.
#pragma once

#include <memory>

#include "platform/core/CObject.h"
#include "platform/ui/Messaggi.h"

using HIMAGELIST = struct _IMAGELIST*;
class CBitmap;
class CDC;
class QImage;

constexpr UINT ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLORDDB = 0x00FE, ILC_COLOR4 = 0x0004,
               ILC_COLOR8 = 0x0008, ILC_COLOR16 = 0x0010, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000, ILD_TRANSPARENT = 0x0001, ILD_MASK = 0x0010, ILD_BLEND25 = 0x0002,
               ILD_BLEND50 = 0x0004, ILD_SELECTED = 0x0004, ILD_FOCUS = 0x0002;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

class CImageList : public CObject
{
public:
    CImageList();
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    static CImageList* FromHandle(HIMAGELIST h);

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // A strip of pictures cx wide from a bitmap resource; crMask becomes transparent.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();
    int GetImageCount() const;
    BOOL GetIconSize(int& cx, int& cy) const;
    // Cuts a bitmap into pictures of the list's width; crMask becomes transparent.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(HICON hIcon);
    BOOL Remove(int nImage);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_sfondo; }
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

    // The pictures as Qt images (for the controls that show them).
    int AggiungiImmagine(const QImage& immagine, COLORREF maschera = CLR_NONE);
    QImage Immagine(int indice) const;
    // Its double-size form for dense screens (from a bitmap resource's "@2x" file); null when none.
    QImage Immagine2x(int indice) const;

private:
    int m_cx = 16;
    int m_cy = 16;
    COLORREF m_sfondo = CLR_NONE;
    struct Immagini;   // the pictures, kept in the platform's own file
    std::unique_ptr<Immagini> m_pImmagini;
    Immagini& m_immagini;
};

// The image list behind a handle (nullptr for an unknown one).
CImageList* ListaDaHandle(HIMAGELIST h);
