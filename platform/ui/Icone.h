// Icons (HICON): pictures with transparency loaded from the ICON entries of the resource scripts,
// made from a colour and a mask bitmap, and drawn into device contexts.
#pragma once

#include "platform/ui/Messaggi.h"

using HDC = struct HDC__*;
class CDC;

struct ICONINFO
{
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

constexpr UINT LR_DEFAULTCOLOR = 0x0000, LR_MONOCHROME = 0x0001, LR_LOADFROMFILE = 0x0010, LR_LOADTRANSPARENT = 0x0020,
               LR_DEFAULTSIZE = 0x0040, LR_LOADMAP3DCOLORS = 0x1000, LR_CREATEDIBSECTION = 0x2000, LR_SHARED = 0x8000;
constexpr UINT DI_MASK = 0x0001, DI_IMAGE = 0x0002, DI_NORMAL = 0x0003, DI_COMPAT = 0x0004, DI_DEFAULTSIZE = 0x0008;

// The system icons LoadIcon(nullptr, …) knows.
#define IDI_APPLICATION (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32512)))
#define IDI_HAND (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32513)))
#define IDI_QUESTION (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32514)))
#define IDI_EXCLAMATION (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32515)))
#define IDI_ASTERISK (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32516)))
#define IDI_WINLOGO (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32517)))
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// An icon resource by id (MAKEINTRESOURCE) or name, at the standard size (32 x 32); with a null
// instance and an IDI_* value, a system icon. Icons from LoadIcon are shared: DestroyIcon leaves them.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
// IMAGE_ICON, IMAGE_CURSOR (an HICON) or IMAGE_BITMAP (an HBITMAP) from the resources, or from a file
// with LR_LOADFROMFILE. cx, cy of 0 keep the picture's size (32 with LR_DEFAULTSIZE).
HANDLE LoadImage(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
// An icon from a colour bitmap and a mask (white = transparent); without a colour bitmap the mask's
// lower half is the colour image, as for monochrome icons.
HICON CreateIconIndirect(PICONINFO piconinfo);
// Fresh colour and mask bitmaps of the icon, which the caller deletes.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);
HICON CopyIcon(HICON hIcon);
BOOL DestroyIcon(HICON hIcon);
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
// cx, cy of 0 draw at the icon's own size (DI_DEFAULTSIZE: 32 x 32); a brush fills the cell first.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);

// Lets CBitmap::LoadBitmap(id) read the BITMAP entries of the resource table. The window layer
// installs it with its first window; callers without windows call it themselves. Idempotent.
void InstallaCaricatoreBitmap();

bool IconaValida(HICON hIcon);
