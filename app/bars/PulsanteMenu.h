// An owner-drawn push button with an optional drop-down menu: the left part is an ordinary button,
// a narrow part on the right with an arrow opens a menu of choices; the entry chosen becomes the
// caption, is ticked and sends the button's command to the parent. A bitmap may go before the text.
#pragma once

#include "platform/core/CString.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CMenu.h"

class CDC;

// Menu entries carry this command id plus their position; masking with 0x1BFF gives it back.
constexpr UINT ID_PRIMA_VOCE_MENU = 0x2400;

class CPulsanteMenu : public CButton
{
public:
    CPulsanteMenu();
    ~CPulsanteMenu() override;

    int Crea(LPCTSTR testo, DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id);
    int Crea(UINT idTesto, DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id);
    int Crea(DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id);

    // The bitmap twice, its transparent colour once onto the button face and once onto white;
    // with adattaAltezza the button becomes as high as the image plus the margins. 0 on failure.
    int ImpostaImmagine(UINT idBitmap, COLORREF trasparente, BOOL adattaAltezza);

    // The new entry's position, -1 when the menu refuses it; the first entry is the caption, ticked.
    int AggiungiVoce(LPCTSTR testo);
    int EliminaVoce(int posizione);
    void AggiungiSeparatore();
    // True when the entry was enabled before.
    BOOL AbilitaVoce(int posizione, BOOL abilita);
    int VoceScelta() const { return m_nVoceScelta; }
    // The entry's text becomes the caption and the tick moves to it; nothing for a missing entry.
    void ScegliVoce(int posizione);
    int ContaVoci() const;
    BOOL HaMenu() const { return m_bMenu; }

    BOOL Premuto(BOOL stato);
    BOOL EPremuto() const { return m_bPremuto; }

    void ImpostaSpostamentoPremuto(int pixel);
    // Never less than 2 × margin + 7.
    void ImpostaLarghezzaFreccia(int pixel);
    void ImpostaMargine(int pixel);
    void ImpostaDistanzaImmagine(int pixel);
    int LarghezzaFreccia() const { return m_nLarghezzaFreccia; }
    int Margine() const { return m_nMargine; }
    // Width for the widest text (entries with a menu, the caption without) plus the extra.
    void AdattaLarghezza(int extra);

    // The button and arrow parts of an item rectangle (the arrow empty without a menu).
    void CalcolaParti(const CRect& item, CRect& pulsante, CRect& freccia) const;
    CRect RettangoloPulsante() const { return m_rPulsante; }
    CRect RettangoloFreccia() const { return m_rFreccia; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The text as drawn in that width: cut, with "...", when it does not fit.
    static CString TestoAdattato(CDC& dc, const CString& testo, int larghezza);

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ApriMenu();
    void Ridisegna();
    void ComandoAlGenitore();
    void DisegnaImmagine(CDC& dc, const CRect& contenuto, BOOL disabilitato) const;

    BOOL m_bPremuto = FALSE;
    BOOL m_bDisegnatoPremuto = FALSE;
    BOOL m_bMenu = FALSE;
    BOOL m_bDefault = FALSE;
    BOOL m_bFuoco = FALSE;
    CBitmap m_immagine;
    CBitmap m_immagineDisabilitata;
    BITMAP m_infoImmagine{};
    BOOL m_bImmagine = FALSE;
    int m_nSpostamentoPremuto = 1;
    int m_nLarghezzaFreccia = 20;
    int m_nMargine = 4;
    int m_nDistanzaImmagine = 4;
    CRect m_rPulsante;
    CRect m_rFreccia;
    CMenu m_menu;
    int m_nVoceScelta = -1;
};
