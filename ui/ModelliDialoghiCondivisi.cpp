/*
 * Builds the templates of the shared dialogs in code. Each public function creates a model with
 * its size and style, adds the controls and returns the model by value. The control ids are the
 * link to the dialog classes, which find, fill and subclass their controls by them. Controls added
 * as not visible stay hidden until the dialog's own code shows them.
 */
#include "ui/ModelliDialoghiCondivisi.h"

#include "platform/core/Hooks.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/IdStandard.h"
#include "platform/ui/Messaggi.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

void Controllo(ModelloDialogo& m, const char* classe, const char* testo, int id, int x, int y, int cx, int cy,
               DWORD stile, bool visibile = true)
{
    // Visibility is added here, so callers pass the remaining styles alone.
    m.AggiungiControllo(classe, testo, id, x, y, cx, cy, (visibile ? WS_VISIBLE : 0) | stile);
}

void Pulsante(ModelloDialogo& m, const char* testo, int id, int x, int y, bool predefinito = false, bool visibile = true)
{
    // Buttons made here share one size, 50 by 14, which the positions below count on.
    Controllo(m, "Button", testo, id, x, y, 50, 14, WS_TABSTOP | (predefinito ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), visibile);
}

constexpr DWORD kCampo = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Result fields are read-only and have no WS_TABSTOP, so Tab passes from one input field to the
// next.
constexpr DWORD kRisultato = WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;

} // namespace

ModelloDialogo ModelloInserimentoTesto()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_INSERIMENTO_TESTO, "Testo", 260, 72, STILE_DIALOGO_MODALE);
    Controllo(m, "Edit", "", IDC_TESTO_DESCRIZIONE, 7, 7, 246, 20, ES_MULTILINE | ES_READONLY);
    Controllo(m, "Edit", "", IDC_FORMULA, 7, 31, 246, 14, kCampo);
    Pulsante(m, "OK", IDOK, 7, 51, true);
    Pulsante(m, "Predefinito", IDC_PREDEFINITO_TESTO, 105, 51);
    // The right edge is 203 + 50 = 253, which leaves the same margin of 7 as on the left of a 260
    // wide dialog.
    Pulsante(m, "Annulla", IDCANCEL, 203, 51);
    return m;
}

ModelloDialogo ModelloDescrizioneValore()
{
    ModelloDialogo m =
        CreaModelloDialogo(IDD_DESCRIZIONE_VALORE, "Descrizione del valore", 220, 80, STILE_DIALOGO_MODALE);
    Controllo(m, "Static", "", IDC_TESTO_DESCRIZIONE, 7, 7, 206, 20, SS_LEFT);
    Controllo(m, "Edit", "", IDC_FORMULA, 7, 32, 130, 14, kCampo | ES_UPPERCASE);
    Controllo(m, "Edit", "", IDC_VALORE, 143, 32, 70, 14, kRisultato);
    Pulsante(m, "OK", IDOK, 7, 59, true);
    // Hidden at first, but its place between OK and Annulla is reserved.
    Pulsante(m, "Predefinito", IDC_PREDEFINITO, 85, 59, false, false);
    Pulsante(m, "Annulla", IDCANCEL, 163, 59);
    return m;
}

ModelloDialogo ModelloDescrizioneFinestra()
{
    // Picture frame on the left, six rows 32 units apart, the buttons below.
    ModelloDialogo m =
        CreaModelloDialogo(IDD_DESCRIZIONE_FINESTRA, "Descrizione della finestra", 272, 222, STILE_DIALOGO_MODALE);
    Controllo(m, "Static", "", IDC_CORNICE_IMMAGINE, 7, 7, 96, 88, SS_BLACKFRAME);
    for (int i = 0; i < 6; ++i) {
        const RigaDescrizioneFinestra& r = kRigheDescrizioneFinestra[i];
        // The rows start at 7, 39, 71 and so on; the sixth starts at 167 and ends at 196, just
        // above the buttons at 201. The three controls of a row are created hidden, so a dialog
        // can show as many rows as it needs.
        const int y = 7 + 32 * i;
        Controllo(m, "Button", "", r.gruppo, 110, y, 155, 29, BS_GROUPBOX, false);
        Controllo(m, "Edit", "", r.formula, 116, y + 11, 85, 13, kCampo | ES_UPPERCASE, false);
        Controllo(m, "Edit", "", r.valore, 207, y + 11, 52, 13, kRisultato, false);
    }
    Pulsante(m, "OK", IDOK, 110, 201, true);
    Pulsante(m, "", IDC_PREDEFINITO, 162, 201, false, false);
    Pulsante(m, "Annulla", IDCANCEL, 215, 201);
    return m;
}

ModelloDialogo ModelloCalcolatrice()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_CALCOLATRICE, "Scala", 232, 122, STILE_DIALOGO_MODALE);
    struct Riga
    {
        const char* etichetta;
        int campo;
        int risultato;
    };
    const Riga righe[4] = {{"Fattore X", IDC_FATTORE_X, IDC_MOSTRA_FATTORE_X},
                           {"Larghezza (X)", IDC_LARGHEZZA, IDC_MOSTRA_LARGHEZZA},
                           {"Fattore Y", IDC_FATTORE_Y, IDC_MOSTRA_FATTORE_Y},
                           {"Altezza (Y)", IDC_ALTEZZA, IDC_MOSTRA_ALTEZZA}};
    for (int i = 0; i < 4; ++i) {
        const int y = 7 + 18 * i;
        // The labels share the id -1 because no code has to look them up.
        Controllo(m, "Static", righe[i].etichetta, -1, 7, y + 2, 60, 8, SS_LEFT);
        Controllo(m, "Edit", "", righe[i].campo, 70, y, 80, 13, kCampo | ES_UPPERCASE);
        Controllo(m, "Edit", "", righe[i].risultato, 156, y, 69, 13, kRisultato);
    }
    Controllo(m, "Button", "Stesso fattore su X e Y", IDC_PROPORZIONALE, 7, 80, 150, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    Controllo(m, "Button", "Opzione", IDC_OPZIONE, 7, 93, 150, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    Pulsante(m, "OK", IDOK, 120, 101, true);
    Pulsante(m, "Annulla", IDCANCEL, 175, 101);
    return m;
}

ModelloDialogo ModelloAttenzione()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_ATTENZIONE, "Attenzione", 252, 90, STILE_DIALOGO_MODALE);
    ModelloControllo& immagine = AggiungiVisibile(m, "Static", "", IDC_IMMAGINE, 7, 7, 32, 32, SS_BITMAP);
    // The static control takes its picture from a resource id instead of a text, which these two
    // fields express.
    immagine.testoPerId = true;
    immagine.idTesto = IDB_ATTENZIONE;
    Controllo(m, "Static", "", IDC_MESSAGGIO_ATTENZIONE, 45, 7, 200, 42, SS_LEFT);
    Controllo(m, "Button", "Non visualizzare pi{u} questo messaggio", IDC_NON_VISUALIZZARE, 45, 53, 200, 10,
              BS_AUTOCHECKBOX | WS_TABSTOP);
    // The three answers are created hidden in one row. Each has its own standard id, so the
    // dialog's result can tell them apart.
    Pulsante(m, "Si", IDYES, 45, 69, false, false);
    Pulsante(m, "OK", IDOK, 100, 69, true, false);
    Pulsante(m, "No", IDNO, 155, 69, false, false);
    return m;
}

ModelloDialogo ModelloListaPulsanti()
{
    ModelloDialogo m =
        CreaModelloDialogo(IDD_LISTA_PULSANTI, "ButtonList", 200, 227, STILE_DIALOGO_MODALE, WS_EX_TOOLWINDOW);
    Controllo(m, "Static", "", IDC_ETICHETTA_LISTA, 7, 4, 186, 20, SS_LEFT);
    // The count must agree with CListaPulsanti::kMassimoPulsanti, since that class attaches to
    // each of these ids. Buttons are 24 high at steps of 25, so the last one runs from 202 to 226
    // in a template 227 high. BS_OWNERDRAW leaves the drawing to the program.
    for (int i = 0; i < 8; ++i)
        Controllo(m, "Button", "", IDC_PRIMO_PULSANTE + i, 7, 27 + 25 * i, 186, 24, BS_OWNERDRAW | WS_TABSTOP);
    return m;
}

ModelloDialogo ModelloAvanzamento()
{
    // Without a caption or system menu the user has no title bar to drag or close it by.
    ModelloDialogo m = CreaModelloDialogo(IDD_AVANZAMENTO, "", 200, 66, WS_POPUP | WS_BORDER | DS_CENTER);
    Controllo(m, "SysAnimate32", "", IDC_ANIMAZIONE, 7, 5, 186, 10, 0, false);
    // SS_NOPREFIX shows an ampersand in the message as it is, and SS_ENDELLIPSIS shortens a
    // message that is too long.
    Controllo(m, "Static", "", IDC_MESSAGGIO_AVANZAMENTO, 7, 19, 186, 10, SS_CENTER | SS_ENDELLIPSIS | SS_NOPREFIX);
    Controllo(m, "msctls_progress32", "", IDC_BARRA_AVANZAMENTO, 7, 33, 186, 10, WS_BORDER);
    Controllo(m, "Static", "Premere ESC per interrompere", IDC_SUGGERIMENTO_ESC, 7, 48, 186, 10, SS_CENTER);
    return m;
}

ModelloDialogo ModelloFinestraDebug()
{
    ModelloDialogo m =
        CreaModelloDialogo(IDD_FINESTRA_DEBUG, "Debug", 189, 94, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    // There is no LBS_SORT, so new lines go to the end and row 0 is the oldest, which
    // CFinestraDebug relies on when it trims the list. LBS_NOINTEGRALHEIGHT lets the list take the
    // exact height set by the layout.
    Controllo(m, "ListBox", "", IDC_LISTA_DEBUG, 7, 7, 175, 80,
              WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL);
    return m;
}

ModelloDialogo ModelloSelezioneCommessa()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_SELEZIONE_COMMESSA, "Selezione commessa", 200, 62, STILE_DIALOGO_MODALE);
    // For a drop-down combo the height of 120 includes the opened list, so it may exceed the
    // dialog's 62. CBS_DROPDOWNLIST restricts the user to the listed entries.
    Controllo(m, "ComboBox", "", IDC_COMBO_COMMESSA, 7, 7, 186, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    Pulsante(m, "OK", IDOK, 40, 41, true);
    Pulsante(m, "Annulla", IDCANCEL, 110, 41);
    return m;
}
