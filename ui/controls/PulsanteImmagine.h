// Owner-drawn push button with an icon or a bitmap and its text, its own background and text
// colours, an optional corner mark and default frame, and a pressed (toggled) state that shows a
// second background colour and image.
#pragma once

#include <memory>

#include "platform/ui/CButton.h"

class CDC;

class CPulsanteImmagine : public CButton
{
    DECLARE_DYNAMIC(CPulsanteImmagine)
public:
    CPulsanteImmagine();
    ~CPulsanteImmagine() override;

    // The icon resource at that size; forgets a bitmap. FALSE when the icon cannot be loaded.
    BOOL ImpostaIcona(UINT idIcona, int larghezza, int altezza);
    // The three images from a bitmap resource scaled to the size; forgets an icon.
    BOOL ImpostaBitmap(UINT idBitmap, int larghezza, int altezza);
    // The same, with the key colour replaced by the normal background (normal image), white
    // (disabled image) and the pressed background (pressed image).
    BOOL ImpostaBitmapMappata(UINT idBitmap, int larghezza, int altezza, COLORREF coloreChiave);

    void ImpostaPremuto(BOOL bPremuto);
    BOOL Premuto() const { return m_bPremuto; }
    void ImpostaColoreSfondo(COLORREF colore);
    void ImpostaColoriSfondo(COLORREF normale, COLORREF premuto);
    void RipristinaColoreSfondo();
    COLORREF ColoreSfondo() const { return m_coloreSfondo; }
    COLORREF ColoreSfondoPremuto() const { return m_coloreSfondoPremuto; }
    void ImpostaColoreTesto(COLORREF colore);
    // Turns the corner mark on in that colour.
    void ImpostaSegnoAngolo(COLORREF colore);
    // Tells the owner (WM_USER + 1 with the button's id) first; returns the previous setting.
    BOOL ImpostaCorniceDefault(BOOL bCornice);
    // Both turn automatic placement on; they return the previous value.
    int ImpostaMargineSinistro(int pixel);
    int ImpostaSpaziatura(int pixel);
    // Both turn automatic placement off; -1 in a coordinate centres. They return the previous point.
    CPoint ImpostaPosizioneImmagine(CPoint posizione);
    CPoint ImpostaPosizioneTesto(CPoint posizione);

    // Where the image and the text go in the item rectangle (before the pushed shift).
    struct Disposizione
    {
        CRect immagine;
        CRect testo;
    };
    Disposizione CalcolaDisposizione(CDC* pDC, const CRect& elemento, const CString& testo) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

private:
    bool HaImmagine() const;
    void Ridisegna();
    void LiberaImmagini();
    BOOL CreaImmagini(UINT idBitmap, int larghezza, int altezza, const COLORREF* coloreChiave);
    void DisegnaImmagine(CDC* pDC, CPoint punto, bool disabilitato, bool premuto) const;

    BOOL m_bAutomatico = TRUE;
    CPoint m_posizioneImmagine{-1, -1};
    CPoint m_posizioneTesto{-1, -1};
    int m_margineSinistro = 4;
    int m_spaziatura = 4;
    HICON m_hIcona = nullptr;
    // The normal, disabled and pressed pictures, made from a bitmap.
    struct Immagini;
    std::unique_ptr<Immagini> m_immagini;
    int m_larghezzaImmagine = 0;
    int m_altezzaImmagine = 0;
    BOOL m_bSegnoAngolo = FALSE;
    COLORREF m_coloreSegno = 0;
    COLORREF m_coloreSfondo;
    COLORREF m_coloreSfondoPremuto;
    COLORREF m_coloreTesto;
    BOOL m_bCorniceDefault = FALSE;
    UINT m_azionePrecedente = 0;
    UINT m_statoPrecedente = 0;
    BOOL m_bPremuto = FALSE;
};
