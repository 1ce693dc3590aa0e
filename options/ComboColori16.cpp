/*
 * Empties the combo, then adds each translated colour name and stores its table colour under the
 * index AddString returned.
 */
#include "options/ComboColori16.h"

#include "entities/CEnte.h"
#include "integration/Traduzione.h"
#include "options/PaginaOpzioni.h"

void CComboColori16::Riempi()
{
    ResetContent();
    for (int i = 0; i < kNumeroColori; ++i) {
        const int voce = AddString(TraduciTesto(NomeColore16(i)));
        if (voce >= 0) SetItemData(voce, TabellaColori16[i]);
    }
}
