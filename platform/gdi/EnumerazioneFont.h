// Installed font families and their faces, enumerated as the system's font enumeration gives them.
#pragma once

#include "platform/gdi/GdiTypes.h"

constexpr DWORD RASTER_FONTTYPE = 0x0001, DEVICE_FONTTYPE = 0x0002, TRUETYPE_FONTTYPE = 0x0004;
constexpr int LF_FULLFACESIZE = 64;

struct ENUMLOGFONT
{
    LOGFONT elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
};
using LPENUMLOGFONT = ENUMLOGFONT*;

// The fields of ENUMLOGFONT and the script after them, laid out as one record.
struct ENUMLOGFONTEX : ENUMLOGFONT
{
    BYTE elfScript[LF_FACESIZE];
};
using LPENUMLOGFONTEX = ENUMLOGFONTEX*;
static_assert(sizeof(ENUMLOGFONTEX) == sizeof(ENUMLOGFONT) + LF_FACESIZE);

// The fields of TEXTMETRIC and the face's own after them, laid out as one record.
struct NEWTEXTMETRIC : TEXTMETRIC
{
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};
static_assert(sizeof(NEWTEXTMETRIC) == sizeof(TEXTMETRIC) + 4 * sizeof(DWORD));

struct FONTSIGNATURE
{
    DWORD fsUsb[4];
    DWORD fsCsb[2];
};

struct NEWTEXTMETRICEX
{
    NEWTEXTMETRIC ntmTm;
    FONTSIGNATURE ntmFontSig;
};

constexpr DWORD NTM_ITALIC = 0x00000001, NTM_BOLD = 0x00000020, NTM_REGULAR = 0x00000040;

// The LOGFONT given is the start of an ENUMLOGFONTEX, the TEXTMETRIC the start of a NEWTEXTMETRICEX
// for scalable faces; returning 0 stops the enumeration.
using FONTENUMPROC = int (*)(const LOGFONT* lpelfe, const TEXTMETRIC* lpntme, DWORD FontType, LPARAM lParam);

// An empty face name: one entry per family; a family's name: one entry per face (style) of it.
// The character set is not a filter here. Returns the last callback's value, 0 when nothing was
// enumerated (also without a running GUI application).
int EnumFontFamiliesEx(HDC hdc, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam, DWORD dwFlags);
// The same with the family as text: null for every family.
int EnumFontFamilies(HDC hdc, LPCSTR lpszFamily, FONTENUMPROC lpProc, LPARAM lParam);
