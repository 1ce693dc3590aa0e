// A printer's settings as the spooler's DEVMODE record, and how they go onto a Qt printer.
#pragma once

#include "platform/core/WinTypes.h"

class QPrinter;

constexpr int CCHDEVICENAME = 32, CCHFORMNAME = 32;
constexpr DWORD DM_ORIENTATION = 0x00000001, DM_PAPERSIZE = 0x00000002, DM_PAPERLENGTH = 0x00000004,
                DM_PAPERWIDTH = 0x00000008, DM_SCALE = 0x00000010, DM_COPIES = 0x00000100,
                DM_FORMNAME = 0x00010000;
constexpr short DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11;
// DocumentProperties modes and answers.
constexpr DWORD DM_UPDATE = 1, DM_COPY = 2, DM_PROMPT = 4, DM_MODIFY = 8, DM_IN_BUFFER = DM_MODIFY,
                DM_OUT_BUFFER = DM_COPY;

// Only the fields the program reads and writes; the block's size comes from DocumentProperties.
struct DEVMODE
{
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;   // tenths of a millimetre
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    char dmFormName[CCHFORMNAME];
};
using LPDEVMODE = DEVMODE*;

// The fields the record marks as set, put on the printer: orientation, paper (by its code, or by
// its own size when the code is unknown and the size sane) and copies.
void ApplicaDevMode(QPrinter& stampante, const DEVMODE& dm);
