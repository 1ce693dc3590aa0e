// Drop-down list of the line thicknesses 1 to 20, drawn by the control.
#pragma once

#include "platform/gdi/CFont.h"
#include "platform/ui/CComboBox.h"

class CDC;

class CComboSpessore : public CComboBox
{
public:
    static constexpr int kNumeroSpessori = 20;

    void Riempi();
    // Selects item spessore − 1; a thickness outside 1..20 clears the selection.
    void Seleziona(int spessore);
    // The selected item + 1; 0 when nothing is selected.
    int Spessore() const;

    // The item texts the list holds: "1  p." … "9  p.", "10 p." … "20 p.".
    static const CString& TestoVoce(int indice);
    // What an item shows: "%i p." of index + 1.
    static CString TestoDisegnato(int indice);
    // Draws an item; nothing when the control is disabled.
    static void DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato, CFont* font);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CFont m_font;
};
