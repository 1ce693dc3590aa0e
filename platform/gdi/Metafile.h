// Enhanced-metafile handles made from Windows-metafile bits. The handle keeps the picture's
// size and the metafile bytes as given; it is not played back on a device context.
#pragma once

#include <cstddef>

#include "platform/gdi/GdiTypes.h"

struct HMETAFILE__;
struct HENHMETAFILE__;
using HMETAFILE = HMETAFILE__*;
using HENHMETAFILE = HENHMETAFILE__*;

struct METAFILEPICT
{
    LONG mm = 0;   // mapping mode
    LONG xExt = 0; // MM_ANISOTROPIC / MM_ISOTROPIC: size in hundredths of a millimetre
    LONG yExt = 0;
    HMETAFILE hMF = nullptr;
};
using LPMETAFILEPICT = METAFILEPICT*;

struct RECTL
{
    LONG left = 0, top = 0, right = 0, bottom = 0;
};
struct SIZEL
{
    LONG cx = 0, cy = 0;
};

constexpr DWORD EMR_HEADER = 1;
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

struct ENHMETAHEADER
{
    DWORD iType = EMR_HEADER;
    DWORD nSize = 88;
    RECTL rclBounds;  // device pixels (96 dpi)
    RECTL rclFrame;   // hundredths of a millimetre
    DWORD dSignature = ENHMETA_SIGNATURE;
    DWORD nVersion = 0x10000;
    DWORD nBytes = 0; // bytes of the metafile bits kept
    DWORD nRecords = 0;
    WORD nHandles = 0;
    WORD sReserved = 0;
    DWORD nDescription = 0;
    DWORD offDescription = 0;
    DWORD nPalEntries = 0;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
};

// Windows-metafile bits (standard 18-byte header first) described by the picture; the bits are
// copied. nullptr when the bits are not a Windows metafile or the picture is missing.
// With MM_ANISOTROPIC or MM_ISOTROPIC and positive extents the frame is (0, 0, xExt, yExt);
// otherwise the frame is left empty.
HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC hdcRef, const METAFILEPICT* lpMFP);
// Bytes copied (or needed when the buffer is null); 0 for a handle that is not live.
UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* lpEnhMetaHeader);
// The Windows-metafile bits kept by the handle: bytes copied, or the size needed when lpData is
// null; 0 for a handle that is not live or a buffer too small.
UINT GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbData16, BYTE* lpData16, INT iMapMode, HDC hdcRef);
BOOL DeleteEnhMetaFile(HENHMETAFILE hmf);
