// Drop-down list of the installed TrueType font families, each name drawn in its own face.
#pragma once

#include <vector>

#include "platform/ui/CComboBox.h"

class CDC;

class CComboFont : public CComboBox
{
public:
    // Empties the list and adds every installed TrueType family.
    void Riempi();
    // Selects the entry equal to the name ignoring case, or clears the selection; the index or -1.
    int Seleziona(LPCTSTR nomeFaccia);

    // The installed TrueType families' face names, in the order the system gives them.
    static std::vector<CString> FamiglieTrueType();
    // Draws an item: its face name in its own face, centred on one line.
    static void DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, const CString& nomeFaccia);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
