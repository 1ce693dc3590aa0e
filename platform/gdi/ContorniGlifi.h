// Glyph outlines of TrueType faces as the system gives them: the native quadratic form
// (polygon headers and line and quadratic-spline records in 16.16 fixed point, y up, unhinted) and
// the outline text metrics. Faces are found by fontconfig from the selected font's name, weight
// and italic flag and read with FreeType; only TrueType (quadratic) faces answer.
#pragma once

#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"

class CDC;

struct FIXED
{
    WORD fract;
    short value;
};
struct MAT2
{
    FIXED eM11, eM12, eM21, eM22;
};
struct POINTFX
{
    FIXED x, y;
};
struct TTPOLYGONHEADER
{
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};
struct TTPOLYCURVE
{
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};
struct GLYPHMETRICS
{
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};
struct OUTLINETEXTMETRIC
{
    UINT otmSize;
    TEXTMETRIC otmTextMetrics;
    BYTE otmFiller;
    BYTE otmPanoseNumber[10];
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    char* otmpFamilyName;
    char* otmpFaceName;
    char* otmpStyleName;
    char* otmpFullName;
};

constexpr UINT GGO_METRICS = 0, GGO_BITMAP = 1, GGO_NATIVE = 2;
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1, TT_PRIM_QSPLINE = 2, TT_PRIM_CSPLINE = 3;

// The Windows-1252 character's outline with the font selected into the DC (its LOGFONT height
// −n is an em of n units). Without a buffer: the bytes needed (0 for a glyph without outline);
// with one: the bytes written. GDI_ERROR when the face cannot be had or is not quadratic, or the
// buffer is too small. Only the identity matrix is supported.
DWORD GetGlyphOutline(CDC* dc, UINT carattere, UINT formato, GLYPHMETRICS* metriche, DWORD dimensione, void* buffer,
                      const MAT2* matrice);
// Fills the metrics of the selected face in the same units; 0 when it cannot.
UINT GetOutlineTextMetrics(CDC* dc, UINT dimensione, OUTLINETEXTMETRIC* metriche);
// The face file that a font of this name, weight and slant resolves to; empty when none.
CString FileFacciaFont(const LOGFONT& font);
// The family of that face: the one a face name not installed is drawn with; empty when none.
CString FamigliaFacciaFont(const LOGFONT& font);
