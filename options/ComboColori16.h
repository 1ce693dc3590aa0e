// A drop-down list of the sixteen standard colours, each item a swatch and its name.
#pragma once

#include "platform/ui/CComboBox.h"

class CComboColori16 : public CComboBox
{
public:
    void Riempi();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};
