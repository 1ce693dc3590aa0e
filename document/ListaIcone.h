// The layer editor's list: one row per layer with its state icons, number, name and a sample of
// its line. Each item's data points at the layer shown, which the list does not own.
#pragma once

#include <array>

#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"

class CDC;
class CLivello;

class CListaIcone : public CListCtrl
{
public:
    static constexpr int kColonneIcone = 4;
    static constexpr int kPassoIcone = 16;

    CListaIcone();

    // The image each icon column shows for these layer flags; -1 leaves the column blank.
    static std::array<int, kColonneIcone> IconeLivello(WORD flag);
    // Draws one row for the layer (none: the background only).
    void DisegnaRiga(CDC* dc, const RECT& riga, const CLivello* livello, UINT stato);
    CImageList& Immagini() { return m_immagini; }

    // The row's drawing routine: the layer comes from the item's data.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CImageList m_immagini;
};
