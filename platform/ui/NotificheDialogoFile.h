// The Explorer-style file dialog's talk with its extension panel: the notices the dialog sends
// to the panel (WM_NOTIFY with OFNOTIFY) and the queries the panel sends back to the dialog.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Messaggi.h"

struct OPENFILENAME;
class CWnd;

constexpr UINT CDN_FIRST = 0u - 601u;
constexpr UINT CDN_INITDONE = CDN_FIRST - 0, CDN_SELCHANGE = CDN_FIRST - 1, CDN_FOLDERCHANGE = CDN_FIRST - 2,
               CDN_SHAREVIOLATION = CDN_FIRST - 3, CDN_HELP = CDN_FIRST - 4, CDN_FILEOK = CDN_FIRST - 5,
               CDN_TYPECHANGE = CDN_FIRST - 6;

// Queries: wParam the buffer's size in characters, lParam the buffer; the answer is the size the
// whole text needs with its NUL (so a first call with size 0 learns it), or -1.
constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0, CDM_GETFILEPATH = CDM_FIRST + 1, CDM_GETFOLDERPATH = CDM_FIRST + 2,
               CDM_GETFOLDERIDLIST = CDM_FIRST + 3, CDM_SETCONTROLTEXT = CDM_FIRST + 4,
               CDM_HIDECONTROL = CDM_FIRST + 5, CDM_SETDEFEXT = CDM_FIRST + 6;

// The standard controls of the dialog, by the ids the system gives them.
constexpr int IDC_FD_ELENCO = 1121, IDC_FD_NOMEFILE = 1152, IDC_FD_ETICHETTANOME = 1090,
              IDC_FD_TIPO = 1136, IDC_FD_ETICHETTATIPO = 1089, IDC_FD_SOLALETTURA = 1040,
              IDC_FD_SEGNAPOSTO = 1119;

struct OFNOTIFY
{
    NMHDR hdr;
    OPENFILENAME* lpOFN;
    LPSTR pszFile;
};

// Called for every message of the panel before its own handling; nonzero consumes the message
// (for CDN_FILEOK: the name is refused).
using LPOFNHOOKPROC = UINT_PTR (*)(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// A query's whole answer, however long (asks for the size first).
CString ChiediTestoDialogoFile(const CWnd* dialogo, UINT cdm);
