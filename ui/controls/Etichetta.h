// A static text control that paints itself: its own colours and font, a background bitmap, text
// turned by 0, 90, 180 or 270 degrees, embossed when disabled, etched lines, stacked letters,
// flashing, a hover highlight and a link opened on click.
#pragma once

#include "app/bars/ControlToolTip.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CStatic.h"

class CDC;

class CEtichetta : public CStatic
{
    DECLARE_DYNAMIC(CEtichetta)
public:
    CEtichetta();
    ~CEtichetta() override;

    CEtichetta& ImpostaTesto(const CString& testo);
    CString Testo() const { return m_testo; }

    CEtichetta& ImpostaColoreSfondo(COLORREF colore);
    CEtichetta& RipristinaColoreSfondo();
    CEtichetta& ImpostaColoreSfondoTesto(COLORREF colore);
    CEtichetta& RipristinaColoreSfondoTesto();
    CEtichetta& ImpostaColoreTesto(COLORREF colore);
    CEtichetta& RipristinaColoreTesto();
    CEtichetta& ImpostaColoreEvidenziato(COLORREF colore);

    CEtichetta& ImpostaGrassetto(BOOL bOn);
    CEtichetta& ImpostaCorsivo(BOOL bOn);
    CEtichetta& ImpostaSottolineato(BOOL bOn);
    CEtichetta& ImpostaAltezzaFont(int altezza);
    CEtichetta& ImpostaNomeFont(const CString& nome);

    CEtichetta& ImpostaLampeggioTesto(BOOL bOn, UINT periodo = 500);
    CEtichetta& ImpostaLampeggioSfondo(BOOL bOn, UINT periodo = 500);
    CEtichetta& ImpostaDisegnoStandard(BOOL bOn);
    // One horizontal (1, 2, 4) and one vertical (8, 16, 32) flag.
    CEtichetta& ImpostaAllineamento(UINT flag);
    CEtichetta& ImpostaRotazione(int angolo);
    // A bitmap resource, or -1 for none.
    CEtichetta& ImpostaBitmap(int idBitmap);
    CEtichetta& ImpostaBitmapEstesa(BOOL bOn);
    CEtichetta& ImpostaBordo(BOOL bOn);
    CEtichetta& ImpostaIncassata(BOOL bOn);
    CEtichetta& ImpostaDisabilitata(BOOL bOn);
    CEtichetta& ImpostaCursore(HCURSOR hCursore);
    // A click opens the text (http, https, mailto or file addresses only).
    CEtichetta& ImpostaCollegamento(BOOL bOn);
    CEtichetta& ImpostaMinuscolo(BOOL bOn);
    CEtichetta& ImpostaMaiuscolo(BOOL bOn);
    CEtichetta& ImpostaLettereVerticali(BOOL bOn);
    CEtichetta& ImpostaLineaIncisa(BOOL bOn);
    CEtichetta& ImpostaEvidenziaSuPassaggio(BOOL bOn);
    CEtichetta& ImpostaEvidenziaSoloConSuggerimento(BOOL bOn);
    // The tip window over the label: on, its text, its place (0 over, 1 below, 2 above), whether a
    // mouse button must be held and whether that is the left one.
    CEtichetta& ImpostaSuggerimento(BOOL bOn);
    CEtichetta& ImpostaTestoSuggerimento(const CString& testo);
    CEtichetta& ImpostaPosizioneSuggerimento(int posizione);
    CEtichetta& ImpostaSuggerimentoSoloConTasto(BOOL bOn);
    CEtichetta& ImpostaSuggerimentoTastoSinistro(BOOL bOn);
    CControlToolTip& Suggerimento() { return m_suggerimento; }

    BOOL Bordo() const;
    UINT AllineamentoOrizzontale() const { return m_allineamento & 7; }
    UINT AllineamentoVerticale() const { return m_allineamento & 56; }
    // 0 left/top, 1 centre/middle, 2 right/bottom.
    int IndiceOrizzontale() const;
    int IndiceVerticale() const;
    int Rotazione() const { return m_rotazione; }
    COLORREF ColoreTestoCorrente() const { return m_coloreTesto; }

    // Paints the label as WM_PAINT does, into any context over its client rectangle.
    void Disegna(CDC* pDC, const CRect& client);

    BOOL DestroyWindow() override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    static CString Impila(const CString& testo);
    void Ridisegna(BOOL bCancella = TRUE);
    void RicreaFont();
    void ImpostaTestoFinestra(const CString& testo);

    COLORREF m_coloreSfondo;
    COLORREF m_coloreSfondoTesto;
    COLORREF m_coloreTesto;
    COLORREF m_coloreEvidenziato;
    COLORREF m_coloreTestoSalvato;
    CBrush m_pennello;
    BOOL m_bDisegnoStandard = FALSE;
    BOOL m_bSfondoSistema = TRUE;
    BOOL m_bSfondoTestoComeEtichetta = TRUE;
    BOOL m_bColoreTestoSistema = TRUE;
    BOOL m_bCollegamento = FALSE;
    BOOL m_bLineaIncisa = FALSE;
    BOOL m_bEvidenziaSuPassaggio = FALSE;
    BOOL m_bLettereVerticali = FALSE;
    BOOL m_bMouseSeguito = FALSE;
    BOOL m_bLampeggioTesto = FALSE;
    BOOL m_bLampeggioSfondo = FALSE;
    BOOL m_bStatoLampeggioTesto = FALSE;
    BOOL m_bStatoLampeggioSfondo = FALSE;
    BOOL m_bSuggerimento = FALSE;
    BOOL m_bEvidenziaSoloConSuggerimento = FALSE;
    BOOL m_bCambioInterno = FALSE;
    BOOL m_bMinuscolo = FALSE;
    BOOL m_bMaiuscolo = FALSE;
    BOOL m_bBitmapEstesa = FALSE;
    LOGFONT m_logFont{};
    CFont m_font;
    HCURSOR m_hCursore = nullptr;
    CBitmap m_bitmap;
    UINT m_allineamento = 9;
    int m_rotazione = 0;
    CString m_testo;
    CControlToolTip m_suggerimento;
};
