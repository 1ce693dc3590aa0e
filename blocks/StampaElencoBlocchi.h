// Printing the block list: a page setup whose sample shows the printed grid, and the pages of
// cells, one per distinct block, drawn on a printer device context.
#pragma once

#include <functional>
#include <vector>

#include "blocks/ElencoBlocchiRegole.h"
#include "platform/ui/DialoghiComuni.h"

class CDC;

// The page setup of the block list: its page sample shows the 8 x 2 grid of cells.
class CPaginaElencoBlocchi : public CPageSetupDialog
{
public:
    explicit CPaginaElencoBlocchi(CWnd* pParent = nullptr);
    // Draws the text area's step (and answers 1); every other step keeps its own drawing.
    UINT OnDrawPage(CDC* pDC, UINT nMessage, LPRECT lpRect) override;
};

// The blocks on the printer's pages under the drawing's title; avanza is told each block printed.
// A failing document or page start shows 62828 and answers false.
bool StampaPagineElencoBlocchi(CDC& dc, const std::vector<BloccoStampa>& blocchi, const CString& titolo,
                               bool biancoNero, const std::function<void(int)>& avanza);
