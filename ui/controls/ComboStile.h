// Drop-down list of the five line styles 0 to 4, each drawn as a sample line.
#pragma once

#include "platform/gdi/CFont.h"
#include "platform/ui/CComboBox.h"

class CDC;

class CComboStile : public CComboBox
{
public:
    static constexpr int kNumeroStili = 5;

    void Riempi();
    // Selects item stile; a style outside 0..4 clears the selection.
    void Seleziona(int stile);
    // The selected item, -1 when none.
    int Stile() const;

    // Draws an item: its style's sample line across the middle; nothing when disabled.
    static void DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CFont m_font;
};
