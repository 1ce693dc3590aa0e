// Every text the program shows, in the user's language. The program's texts are Italian with
// the accent escapes "{a}" "{e}" "{E}" "{i}" "{o}" "{u}" and "\n" for a line break; they are
// translated by the parameters component, piece by piece when the whole has no translation.
#pragma once

#include "platform/com/BStr.h"
#include "platform/core/CString.h"
#include "platform/core/Hooks.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/CMenu.h"

class CComponentiEsterni;
class CWnd;
class CPropertySheet;
class CComboBox;

// The integration object that translates from now on (nullptr: the program's own lookup).
void ImpostaComponentiTraduzione(CComponentiEsterni* componenti);
// The program's own lookup, used without integration object: the folder of "ZevTradU.mdb" and
// the language number (1 is the texts' own language).
void ImpostaLinguaTraduzione(const char* cartella, int lingua);

// The text in the user's language; the characters of daTogliere are removed first ("&" for menu
// texts). Never fails: a text without translation comes back with its escapes replaced.
CString TraduciTesto(const CString& testo, const char* daTogliere = "");
// One lookup of the whole text; *trovato tells whether a translation was found.
CString TraduciUno(const CString& testo, bool* trovato);
// Replaces each run of the ASCII pattern in the string by the one character of the code (low
// byte); the string is reallocated only when something was replaced.
void SostituisciEscapeWide(BSTR* stringa, const char* modello, unsigned codice);
// The accent escapes of a text replaced by their Windows-1252 letters.
CString SostituisciEscape(const CString& testo);

// The program's own texts database (the user copy, read only).
bool ApriDatabaseTesti();
// Looks the Italian text up; with rifila, punctuation around it is set apart and put back.
CString CercaTesto(const CString& testo, bool* trovato, bool rifila);

// The string-table entry of the id, translated; empty when the id has no entry.
CString TraduciStringa(UINT id);
void TraduciStringa(CString& testo, int id);
// The entry loaded into testo, translated, then every "%1" and every "&1" replaced by argomento.
void TraduciFormatta1(CString& testo, UINT id, const char* argomento);
CString TraduciSostituisci(const CString& testo, const char* argomento);
// The translated entry in a message box; the button chosen.
int MessaggioDaId(UINT id, UINT stile = MB_OK, UINT idAiuto = 0);

// Item texts of a menu and its submenus, accelerator marks removed; separators untouched.
void TraduciMenu(CMenu* menu);
void TraduciMenu(HMENU menu);
// The same over an owner-drawn menu whose class reads and writes item texts by position
// (GetMenuText / SetMenuText), every position included.
template <class MenuDisegnato>
void TraduciMenuDisegnato(MenuDisegnato* menu)
{
    if (!menu) return;
    const int n = static_cast<int>(menu->GetMenuItemCount());
    for (int i = 0; i < n; ++i) {
        if (auto* sotto = menu->GetSubMenu(i)) TraduciMenuDisegnato(sotto);
        CString testo;
        menu->GetMenuText(static_cast<UINT>(i), testo, MF_BYPOSITION);
        menu->SetMenuText(static_cast<UINT>(i), TraduciTesto(testo, "&"), MF_BYPOSITION);
    }
}
// The title and the texts of the "Static" and "Button" children.
void TraduciDialogo(CWnd* finestra);
// The title, the "Static" and "Button" children and the tab texts.
void TraduciFoglioProprieta(CPropertySheet* foglio);
// The lines of the translated entry, each a combo item; empty lines skipped.
void RiempiComboDaStringa(CComboBox* combo, UINT id);
// The system's text of the thread's last error, in an error box titled "Errore" (translated).
void MostraUltimoErrore();
// The system's text of an error code, as FormatMessage gives it.
CString TestoErroreSistema(DWORD codice);

// The short tip of a command: the part after the last line feed of its entry.
CString CaricaSuggerimento(int id);
// The long description of a command: the part before the first line feed of its entry.
CString CaricaDescrizione(int id);
