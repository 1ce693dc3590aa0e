/*
 * Answers three separate questions for dialogs and drawing code: a control's text, the next item
 * of a tree walk and the box of a text. The functions share no state; the tree walk's position is
 * kept by the caller.
 */
#include "ui/finestre/AiutiFinestre.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"

CString TestoControllo(CWnd* pDialogo, int idControllo)
{
    if (!pDialogo) return CString();
    char testo[256] = {};
    pDialogo->GetDlgItemText(idControllo, testo, 256);
    testo[255] = '\0';
    return CString(testo);
}

BOOL ProssimoElementoAlbero(CTreeCtrl* pAlbero, HTREEITEM& elemento, HTREEITEM radice)
{
    if (!pAlbero) return FALSE;
    // A null elemento starts the walk. At the end the function returns FALSE with elemento at the
    // root, or null without one, so a further call would begin again.
    if (!elemento) {
        elemento = radice ? radice : pAlbero->GetRootItem();
        return elemento != nullptr;
    }
    if (HTREEITEM figlio = pAlbero->GetChildItem(elemento)) {
        elemento = figlio;
        return TRUE;
    }
    // With no children left, it climbs until an ancestor has a next sibling. Stopping at radice
    // keeps the root's own siblings out.
    while (elemento && elemento != radice) {
        if (HTREEITEM fratello = pAlbero->GetNextSiblingItem(elemento)) {
            elemento = fratello;
            return TRUE;
        }
        elemento = pAlbero->GetParentItem(elemento);
    }
    return FALSE;
}

CRect RettangoloTesto(CDC* pDC, const CString& testo)
{
    if (!pDC) return CRect();
    const CSize estensione = pDC->GetTextExtent(testo);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const UINT allineamento = pDC->GetTextAlign();
    const int w = estensione.cx;
    CRect r;
    // TA_CENTER contains the TA_RIGHT bit, so the whole mask is compared. A centred width of 40
    // gives -20 to 20; on the baseline, ascent 13 and descent 3 give -13 to 3.
    switch (allineamento & TA_CENTER) {
    case TA_RIGHT: r.left = -w; r.right = 0; break;
    case TA_CENTER: r.left = -w / 2; r.right = w / 2; break;
    default: r.left = 0; r.right = w; break;
    }
    switch (allineamento & TA_BASELINE) {
    case TA_BOTTOM: r.top = -tm.tmHeight; r.bottom = 0; break;
    case TA_BASELINE: r.top = -tm.tmAscent; r.bottom = tm.tmDescent; break;
    default: r.top = 0; r.bottom = tm.tmHeight; break;
    }
    return r;
}
