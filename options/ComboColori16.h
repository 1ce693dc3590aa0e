// The program's colour list (sixteen swatches with their names) whose items also carry the names
// as their texts, so that an item can be found by its name.
#pragma once

#include "app/bars/ComboColore.h"

class CComboColori16 : public CComboColore
{
public:
    void Riempi();
};
