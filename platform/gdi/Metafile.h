// Enhanced and Windows metafiles from files or bits, checked against the published formats when
// they are made. Enumeration hands the records to a callback: enhanced-metafile records as they
// are, Windows-metafile records turned into their enhanced equivalents. Nothing is played back on
// a device context.
#pragma once

#include <cstddef>

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"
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
constexpr DWORD EMR_EOF = 14;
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

// One record as the enumeration hands it: type, size in bytes (a multiple of 4, at least 8) and
// the parameters; the callback reads no further than nSize bytes from the record's start.
struct ENHMETARECORD
{
    DWORD iType;
    DWORD nSize;
    DWORD dParm[1];
};
struct HANDLETABLE
{
    HGDIOBJ objectHandle[1];
};
using ENHMFENUMPROC = int (*)(HDC, HANDLETABLE*, const ENHMETARECORD*, int, LPARAM);

// Largest metafile read from a file or taken as bits.
constexpr UINT MASSIMA_DIMENSIONE_METAFILE = 256u * 1024 * 1024;

// An enhanced metafile from its bytes: the header record (type 1, the signature, a size of at
// least 88 bytes), nBytes within the bits given, then records that each fit inside nBytes and
// end with EMR_EOF. nullptr with ERROR_INVALID_DATA otherwise.
HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* pb);
// The file read whole and taken as above; nullptr with the file error or ERROR_INVALID_DATA.
HENHMETAFILE GetEnhMetaFileA(LPCSTR percorso);
inline HENHMETAFILE GetEnhMetaFile(LPCSTR percorso) { return GetEnhMetaFileA(percorso); }
// A Windows metafile (18-byte header, records up to the end record) from a file; nullptr with
// the file error or ERROR_INVALID_DATA.
HMETAFILE GetMetaFileA(LPCSTR percorso);
inline HMETAFILE GetMetaFile(LPCSTR percorso) { return GetMetaFileA(percorso); }
// The bits of the Windows metafile: bytes copied, or the size needed when the buffer is null;
// 0 for a handle that is not live or a buffer too small.
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, LPVOID lpData);
BOOL DeleteMetaFile(HMETAFILE hmf);
// Calls the procedure for every record, the header first and EMR_EOF last, while it answers
// non-zero; FALSE for a handle that is not live or when the procedure stopped the enumeration.
// A handle made from Windows-metafile bits gives, after the header, the mapping of its picture
// (anisotropic or isotropic with positive extents: the mode and a viewport of the picture's size
// in 96-dpi pixels) and then its records as enhanced records; records without an enhanced
// equivalent are left out.
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPVOID data, const RECT* rettangolo);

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
