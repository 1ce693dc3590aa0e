// Owner-drawn drop-down list of the sixteen standard colours, each a swatch and its name; a
// seventeenth item, nameless and cross-hatched, may show a colour outside the table.
#pragma once

#include "platform/gdi/CFont.h"
#include "platform/ui/CComboBox.h"

class CDC;

class CComboColore : public CComboBox
{
public:
    static constexpr int kNumeroColori = 16;
    // The names of the sixteen colours of TabellaColori16, in its order.
    static const UINT kNomi[kNumeroColori];

    CComboColore();
    ~CComboColore() override;

    void Riempi();
    // The colour's position in the table, -1 when it is not one; the selection follows (none for
    // -1) and changes only when it differs.
    int ImpostaColore(COLORREF colore);
    // Selects a colour of the table; any other leaves the selection.
    void SelezionaColore(COLORREF colore);
    // A colour of the table is selected; any other replaces the seventeenth item and is selected.
    void MostraColore(COLORREF colore);
    COLORREF Colore() const;
    static int PosizioneColore(COLORREF colore);
    // Only the items' backgrounds are drawn.
    void ImpostaSoloSfondo(bool soloSfondo) { m_bSoloSfondo = soloSfondo; }

    // The order of a sorted list: by the sum of red, green and blue, then blue, green, red first.
    static int ConfrontaColori(DWORD_PTR primo, DWORD_PTR secondo);
    static void DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato, bool soloSfondo);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CFont m_font;
    bool m_bSoloSfondo = false;
};

// Fills an owner-drawn item's rectangle as selected or not and sets the DC's colours to match.
void SfondoVoce(CDC* dc, const DRAWITEMSTRUCT& voce);
