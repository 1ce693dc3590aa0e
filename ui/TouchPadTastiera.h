// The on-screen keyboard without its window: key tables, layout file, key geometry, the keys'
// state machine and the evaluation of what is typed. CTouchPad puts it on the screen.
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/CString.h"

constexpr int TOUCHPAD_COLONNE_NUM = 7;
constexpr int TOUCHPAD_COLONNE_ALFA = 14;
constexpr int TOUCHPAD_RIGHE = 5;

// Key codes with an action of their own; any other nonzero code is a virtual key for the field.
constexpr int TASTO_DIGITA = 0;
constexpr int TASTO_CONFERMA = 13;
constexpr int TASTO_ANNULLA = 27;
constexpr int TASTO_SHIFT = 16;
constexpr int TASTO_ALTGR = 18;
constexpr int TASTO_BLOCCAMAIUSCOLE = 20;
constexpr int TASTO_CAMBIA = -1;
constexpr int TASTO_SEPARATORE = -2;

// The key tables, indexed [column][row], column 0 at the left, row 0 at the top.
struct LayoutTouchPad
{
    CString immagineNumerica;
    CString immagineAlfabetica;
    int codiciNum[TOUCHPAD_COLONNE_NUM][TOUCHPAD_RIGHE] = {};
    CString didascalieNum[TOUCHPAD_COLONNE_NUM][TOUCHPAD_RIGHE];
    int codiciAlfa[TOUCHPAD_COLONNE_ALFA][TOUCHPAD_RIGHE] = {};
    CString didascalieAlfa[TOUCHPAD_COLONNE_ALFA][TOUCHPAD_RIGHE];
    CString didascalieShift[TOUCHPAD_COLONNE_ALFA][TOUCHPAD_RIGHE];
    CString didascalieAltGr[TOUCHPAD_COLONNE_ALFA][TOUCHPAD_RIGHE];
};

// The Italian keyboard and the calculator keypad; the image paths are left as they are.
void InstallaLayoutPredefinito(LayoutTouchPad& layout, char separatoreDecimale);

// What reading a layout file came to.
enum class EsitoLayout
{
    Letto,            // read to the end
    ErroreSintassi,   // stopped at a bad line: nothing of the file applies
    NonLeggibile,     // empty path or no read permission: silent
    NonApribile       // could not be opened: a message was shown
};
// Installs the built-in layout and applies the file over it, showing its messages.
EsitoLayout LeggiLayoutTouchPad(LayoutTouchPad& layout, const char* percorso, char separatoreDecimale);

class CTastieraTouchPad
{
public:
    CTastieraTouchPad();
    virtual ~CTastieraTouchPad() = default;

    // Empty text opens the alphabetic pad, digits, '-' and the separator the numeric one.
    static bool TestoNumerico(const char* testo, char separatoreDecimale);

    // Fills the key tables (built-in layout, then the file); see LeggiLayoutTouchPad.
    bool CaricaLayout(const char* percorso);

    // A key's rectangle in key-area coordinates (client ones when suFinestra): merged keys span their
    // cells; shrunk to the touch-sensitive part (suFinestra) or to where the caption goes.
    CRect RettangoloTasto(bool suFinestra, int colonna, int riga) const;
    // The key under a client point: false outside the key area or in a gap between keys.
    bool TastoSulPunto(CPoint punto, int& colonna, int& riga) const;
    bool InAreaTasti(CPoint punto) const;

    // Acts on the pressed key (nothing when none).
    void PremiTasto();
    // The caption drawn on a key of the alphabetic pad for the current levels.
    CString TestoTastoAlfa(int colonna, int riga, bool anteprima) const;

    // The display field's text changed: validity and the value box's text.
    CString ValutaTesto(const CString& testo);
    // Confirmation: false when the text cannot be transferred (the pad stays open); else the text
    // to transfer (the field's for the alphabetic pad and when switching, the value otherwise).
    bool TestoDaConfermare(const CString& testoCampo, CString& testo) const;

    int Colonne() const { return m_bAlfabetico ? TOUCHPAD_COLONNE_ALFA : TOUCHPAD_COLONNE_NUM; }
    // Code and caption of a key for the current pad and level.
    int CodiceTasto(int colonna, int riga) const;
    CString DidascaliaTasto(int colonna, int riga) const;
    // Pressed and latched positions and the modifiers back to none.
    void AzzeraStato();

    LayoutTouchPad m_Layout;
    int m_nLarghezzaTasto = 64;
    int m_nAltezzaTasto = 64;
    CPoint m_ptPremuto{-1, -1};
    CPoint m_ptAltGr{-1, -1};
    CRect m_rcTasti;
    bool m_bValido = false;
    bool m_bAlfabetico = false;
    bool m_bShift = false;
    bool m_bBloccaMaiuscole = false;
    bool m_bAltGr = false;
    bool m_bCambio = false;
    CString m_strTestoTenuto;
    double m_dValore = 0;

protected:
    // What the keys do to the display field in use and to the window.
    virtual void InviaTastoCampo(int virtualKey) {}
    virtual void SostituisciSelezioneCampo(const CString& testo) {}
    virtual void Conferma() {}
    virtual void Annulla() {}
    virtual void RidisegnaTasti() {}
};
