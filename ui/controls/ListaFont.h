// List of the installed TrueType families that marks which styles have already been converted
// into the program's stroke-font files.
#pragma once

#include "platform/gdi/CFont.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListBox.h"

class CDC;

// Converted styles of a family, as an item's data.
constexpr DWORD STILE_FONT_NORMALE = 1, STILE_FONT_GRASSETTO = 2, STILE_FONT_CORSIVO = 4,
                STILE_FONT_GRASSETTO_CORSIVO = 8;

class CListaFont : public CListBox
{
public:
    // The faces of one family, as the font enumeration gives them.
    struct FaccePresenti
    {
        bool corsivo = false;       // a face in italics
        bool pesante = false;       // a face heavier than 400
        bool normale = false;       // a face of weight 400 or less
    };

    // The flags kept for the selected family.
    struct StiliDisponibili
    {
        bool corsivo = false;
        bool grassetto = false;
        bool riservato = false;     // always clear
        bool soloGrassetto = false; // no face of normal weight
    };

    CListaFont();

    // The stroke-font file extension looked for (".f2d" for example).
    void ImpostaEstensione(LPCTSTR estensione) { m_estensione = estensione ? estensione : ""; }
    const CString& Estensione() const { return m_estensione; }
    // The folder of the stroke-font files; when none is set, the profile's "Percorsi"/"Font".
    void ImpostaCartellaFont(LPCTSTR cartella) { m_cartellaFont = cartella ? cartella : ""; }
    CString CartellaFont() const;

    // Refills the list and keeps the previously selected name selected.
    void Riempi();
    // Sets the italic and bold flags for the selected family.
    void LeggiStiliFont();

    const StiliDisponibili& Stili() const { return m_stili; }

    // The flags at creation: italic always offered, bold when a heavier face exists, and bold
    // only (bold not offered) when no face of normal weight exists.
    static StiliDisponibili StiliAllaCreazione(const FaccePresenti& facce);

    // Style bits 1, 2, 4, 8 for the files cartella + faccia + "", " Bold", " Italic", " Bold Italic"
    // + estensione that exist.
    static DWORD StiliConvertiti(const CString& cartella, const CString& faccia, const CString& estensione);
    static FaccePresenti LeggiFacce(const CString& famiglia);
    // Draws an item: the style marks of its data, then its name from left + 36.
    void DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, const CString& nome);
    CImageList& Immagini() { return m_immagini; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    // The style flags at creation, for the first family.
    void StiliIniziali();
    void CreaImmagini();

    CString m_estensione;
    CString m_cartellaFont;
    CFont m_font;
    CImageList m_immagini;
    StiliDisponibili m_stili;
};
