// Printer settings in the class library's two memory blocks (DEVMODE, DEVNAMES) and the spooler
// calls that fill them, over Qt's printer list. The blocks are GlobalAlloc blocks.
#pragma once

#include "platform/core/CString.h"
#include "platform/gdi/Appunti.h"
#include "platform/gdi/DevMode.h"
#include "platform/gdi/GdiTypes.h"

class QPrinter;

// The device name of printing to a PDF file; the DEVNAMES block's port holds the file.
constexpr const char* STAMPANTE_PDF = "PDF";

// Offsets in bytes from the block's start to the three NUL-ended names.
struct DEVNAMES
{
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
using LPDEVNAMES = DEVNAMES*;
constexpr WORD DN_DEFAULTPRN = 0x0001;

// A printer Qt knows by that name; the handle is freed by ClosePrinter.
BOOL OpenPrinter(LPSTR pPrinterName, HANDLE* phPrinter, void* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// fMode 0: the size of the DEVMODE block; DM_OUT_BUFFER: the printer's current settings into
// pDevModeOutput (IDOK), merged with pDevModeInput under DM_IN_BUFFER. Negative on failure.
LONG DocumentProperties(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, DEVMODE* pDevModeOutput,
                        DEVMODE* pDevModeInput, DWORD fMode);

// Blocks built from names and settings; nullptr when memory is short.
HGLOBAL CreaBloccoDevNames(const char* driver, const char* dispositivo, const char* porta, BOOL predefinita = FALSE);
HGLOBAL CreaBloccoDevMode(const QPrinter& stampante);
// The three names of a DEVNAMES block, checked against its size: FALSE for a block that lies.
BOOL LeggiDevNames(HGLOBAL hDevNames, CString& driver, CString& dispositivo, CString& porta);
// A DEVMODE block's copy, checked against its size: FALSE for a block too short.
BOOL LeggiDevMode(HGLOBAL hDevMode, DEVMODE& dm);
// The settings of the blocks put on a Qt printer (either block may be missing or −1).
void ApplicaImpostazioni(QPrinter& stampante, HGLOBAL hDevMode, HGLOBAL hDevNames);
// The printer's settings written into an existing DEVMODE block (when it is large enough).
void ScriviDevMode(const QPrinter& stampante, HGLOBAL hDevMode);
// A DC of the printer the blocks name, with the DEVMODE's settings: a printer that is there, or a
// PDF file (STAMPANTE_PDF and its file as the port). nullptr otherwise; freed by DeleteDC.
HDC CreaDCDaImpostazioni(HGLOBAL hDevNames, HGLOBAL hDevMode);
