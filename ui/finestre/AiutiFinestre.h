// Small helpers for dialog texts, tree controls and text extents.
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/ui/CTreeCtrl.h"

class CDC;
class CWnd;

// The control's text, at most 255 characters.
CString TestoControllo(CWnd* pDialogo, int idControllo);
// One depth-first pre-order step; with a root the walk stays inside the root's subtree.
BOOL ProssimoElementoAlbero(CTreeCtrl* pAlbero, HTREEITEM& elemento, HTREEITEM radice);
// The box the text occupies around its reference point under the context's text alignment.
CRect RettangoloTesto(CDC* pDC, const CString& testo);
