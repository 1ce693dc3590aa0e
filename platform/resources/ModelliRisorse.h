// What a resource script describes, as plain records the window layer builds windows from.
// Positions and sizes of dialogs and controls are in dialog units (see UnitaDialogo.h).
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/CRect.h"
#include "platform/core/CString.h"

// A resource is named by a number or, when the script gives a name no header defines, by that name.
struct IdRisorsa
{
    UINT numero = 0;
    CString nome; // upper-case; empty for a numbered resource

    bool PerNumero() const noexcept { return nome.IsEmpty(); }
};

struct FontDialogo
{
    bool presente = false;
    WORD punti = 0;
    WORD peso = 0;    // 0 (DIALOG) or the DIALOGEX weight, 400 = normal
    BYTE corsivo = 0;
    BYTE charset = 1; // DEFAULT_CHARSET
    CString nome;
};

// One control of a dialog template, whatever statement wrote it.
struct ModelloControllo
{
    CString classe;          // "Button", "Edit", "Static", "ComboBox", "SysListView32", ...
    CString testo;
    bool testoPerId = false; // the text is a resource id (icons and pictures): idTesto
    UINT idTesto = 0;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD stile = 0;         // WS_CHILD | WS_VISIBLE and the statement's own defaults included
    DWORD stileEsteso = 0;
    DWORD idAiuto = 0;
    int riga = 0;            // line in its script

    CRect Rettangolo() const noexcept { return CRect(x, y, x + cx, y + cy); }

    // A control of a template built in code: the style as given, always a child window.
    static ModelloControllo Crea(const char* classe, const char* testo, int id, int x, int y, int cx, int cy,
                                 DWORD stile, DWORD stileEsteso = 0);
};

struct ModelloDialogo
{
    IdRisorsa id;
    bool esteso = false;     // DIALOGEX
    WORD lingua = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD stile = 0;
    DWORD stileEsteso = 0;
    DWORD idAiuto = 0;
    CString titolo;
    CString classe;
    bool haMenu = false;
    IdRisorsa menu;
    FontDialogo font;
    std::vector<ModelloControllo> controlli;
    CString file;
    int riga = 0;

    CRect Rettangolo() const noexcept { return CRect(x, y, x + cx, y + cy); }
    // The first control with this id, or null.
    const ModelloControllo* TrovaControllo(int idControllo) const noexcept;
    // Appends ModelloControllo::Crea of the same arguments.
    ModelloControllo& AggiungiControllo(const char* classe, const char* testo, int id, int x, int y, int cx, int cy,
                                        DWORD stile, DWORD stileEsteso = 0);
};

struct VoceMenu
{
    CString testo;
    UINT id = 0;
    UINT flag = 0;           // MF_* bits; MF_POPUP for a sub-menu, MF_SEPARATOR for a separator
    DWORD idAiuto = 0;       // MENUEX pop-ups only
    std::vector<VoceMenu> voci;

    bool Popup() const noexcept { return (flag & 0x0010) != 0; }
    bool Separatore() const noexcept { return (flag & 0x0800) != 0; }
};

struct ModelloMenu
{
    IdRisorsa id;
    bool esteso = false;     // MENUEX
    WORD lingua = 0;
    std::vector<VoceMenu> voci;

    // The command item with this id at any depth, or null.
    const VoceMenu* TrovaComando(UINT idComando) const noexcept;
};

struct ACCEL
{
    BYTE fVirt = 0;          // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    WORD key = 0;
    WORD cmd = 0;
};

struct TabellaAcceleratori
{
    IdRisorsa id;
    WORD lingua = 0;
    std::vector<ACCEL> voci;
};

struct ModelloToolbar
{
    IdRisorsa id;
    WORD lingua = 0;
    int larghezza = 0;       // button size in pixels
    int altezza = 0;
    std::vector<UINT> pulsanti; // ID_SEPARATOR (0) for a separator
};

enum class TipoImmagine { Bitmap, Icona, Cursore };

// A BITMAP, ICON or CURSOR statement: the image file it names.
struct ImmagineRisorsa
{
    IdRisorsa id;
    TipoImmagine tipo = TipoImmagine::Bitmap;
    WORD lingua = 0;
    CString percorso;        // relative to the main script's folder, with '/'
    CString percorsoDisco;   // where it was found on disk, when read from disk
    std::string_view dati;   // the file's bytes, when embedded in the program
    // The same picture at twice the size for dense screens: the file named "<name>@2x.<ext>"
    // beside it, when there is one.
    CString percorsoDisco2x;
    std::string_view dati2x;
};

// "a/b.png" -> "a/b@2x.png": where the double-size picture of an image file lies.
std::string ChiaveDoppia(const std::string& chiave);

struct InformazioniVersione
{
    struct TabellaStringhe
    {
        CString lingua;      // "041004b0"
        std::vector<std::pair<CString, CString>> valori;
    };

    WORD versioneFile[4] = {0, 0, 0, 0};
    WORD versioneProdotto[4] = {0, 0, 0, 0};
    DWORD fileFlagsMask = 0;
    DWORD fileFlags = 0;
    DWORD fileOS = 0;
    DWORD fileType = 0;
    DWORD fileSubtype = 0;
    std::vector<TabellaStringhe> tabelle;
    std::vector<std::pair<WORD, WORD>> traduzioni;

    // The value in the first string table holding it; empty when none does.
    CString Valore(const char* nome) const;
};
