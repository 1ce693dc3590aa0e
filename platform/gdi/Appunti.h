// Global memory blocks and the clipboard over the Qt application's clipboard. Text formats hold
// Windows-1252 text ending at its first 0; they become Qt text at the boundary.
#pragma once

#include <cstddef>

#include "platform/core/WinTypes.h"

using HGLOBAL = HANDLE;
using SIZE_T = std::size_t;

constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040, GHND = 0x0042, GPTR = 0x0040;
constexpr UINT CF_TEXT = 1, CF_OEMTEXT = 7;

// nullptr when the memory cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// nullptr for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL memoria);
// TRUE while the block stays locked by an earlier GlobalLock.
BOOL GlobalUnlock(HGLOBAL memoria);
// nullptr when freed; the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL memoria);
SIZE_T GlobalSize(HGLOBAL memoria);

// FALSE without an application object or while the clipboard is already open.
BOOL OpenClipboard(HWND proprietario);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard owns the block from then on; nullptr (and the block stays the caller's) on failure.
HANDLE SetClipboardData(UINT formato, HANDLE dati);
// A block the clipboard owns; nullptr when the format is not there.
HANDLE GetClipboardData(UINT formato);
BOOL IsClipboardFormatAvailable(UINT formato);
// The program's own formats: the same name gives the same number (from 0xC000); 0 on failure.
UINT RegisterClipboardFormat(LPCSTR nome);
