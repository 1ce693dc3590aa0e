// Driving windows without a person: modal dialogs answered by scripts, clicks, keys and choices
// made as the user makes them, what controls show, and pictures of windows.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/CDialog.h"

// While it lives, modal dialogs and sheets go to the functions registered here: each gets the live
// window after its initialisation and ends it (EndDialog, a click on OK...). A dialog nobody
// registered, or one its function left open, ends with IDCANCEL; every one is recorded.
class DialoghiRegistrati
{
public:
    using Azione = std::function<void(CWnd& finestra)>;
    struct Aperto
    {
        UINT idModello = 0;
        CString titolo;
        INT_PTR risultato = 0;
        bool gestito = false;   // a registered function drove it
        bool lasciatoAperto = false; // its function did not end it
    };

    DialoghiRegistrati();
    ~DialoghiRegistrati();
    DialoghiRegistrati(const DialoghiRegistrati&) = delete;
    DialoghiRegistrati& operator=(const DialoghiRegistrati&) = delete;

    // The next dialog of this template (0: any sheet) runs this; several queue in order.
    void Registra(UINT idModello, Azione azione) { m_perId[idModello].push_back(std::move(azione)); }
    // The next modal window whatever it is.
    void RegistraProssimo(Azione azione) { m_qualsiasi.push_back(std::move(azione)); }
    const std::vector<Aperto>& Aperti() const { return m_aperti; }

private:
    std::map<UINT, std::deque<Azione>> m_perId;
    std::deque<Azione> m_qualsiasi;
    std::vector<Aperto> m_aperti;
    GestoreFinestreModali m_precedente;
};

// Input as the user gives it: through PreTranslateMessage and the window, then to the widget.
// Each answers whether a handler consumed it.
bool PremiTasto(CWnd& finestra, int virtualKey, bool shift = false, bool ctrl = false, bool alt = false);
bool PremiTastoSu(HWND finestra, int virtualKey, bool shift = false, bool ctrl = false, bool alt = false);
bool ClicMouse(CWnd& finestra, CPoint puntoClient, UINT pulsante = MK_LBUTTON, bool doppio = false);
// The user on a window's own scroll bar (SB_HORZ, SB_VERT): SB_LINEUP/SB_LINEDOWN and
// SB_PAGEUP/SB_PAGEDOWN click an arrow or a page area; SB_THUMBTRACK takes the thumb (unless it is
// held) and drags it to the position, keeping it held; SB_THUMBPOSITION drags it there and lets it
// go. False when the window shows no such bar, or it is disabled.
bool AzioneBarraScorrimento(CWnd& finestra, int barra, UINT codice, int posizione = 0);
// Types text into an edit or combo as keys would.
void DigitaTesto(CWnd& controllo, const char* testo);

// A click on a control of a dialog: buttons (BM_CLICK), static controls with SS_NOTIFY, others by mouse.
void CliccaControllo(CWnd& dialogo, int id);
// The user's choice of an item in a combo (CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP) or a list
// box (LBN_SELCHANGE); false when the control or index is not there.
bool ScegliVoce(CWnd& dialogo, int id, int indice);
bool ScegliVoce(CWnd& dialogo, int id, const char* testo);
CString TestoControllo(const CWnd& dialogo, int id);
void ImpostaTestoControllo(CWnd& dialogo, int id, const char* testo);
// The window as it looks, saved as a PNG; false when it cannot be written.
bool SalvaImmagineFinestra(CWnd& finestra, const char* percorso);
// Asks the owner of an owner-drawn combo or list box to draw each item (WM_DRAWITEM) on this DC;
// items are stacked from the top, each as high as the control's item height.
void DisegnaVociSuDC(CWnd& controllo, struct HDC__* dc, int larghezza);
