#include "platform/gdi/FinestraDC.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/ContestoDC.h"

CWnd* FinestraDelDC(const CDC* pDC)
{
    if (!pDC || !pDC->Contesto()) return nullptr;
    return pDC->Contesto()->finestra;
}
