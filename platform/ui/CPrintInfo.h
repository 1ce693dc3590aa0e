// What a print job tells the view: pages, the page being printed and where to draw it.
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/CString.h"

class CPrintDialog;

struct CPrintInfo
{
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return 0; }

    CPrintDialog* m_pPD;
    BOOL m_bDirect = FALSE;           // no print dialog
    BOOL m_bPreview = FALSE;
    class CWnd* m_pFinestraAnteprima = nullptr; // the preview window while it lives; its bar is AFX_IDW_PREVIEW_BAR
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;                 // the page's printable area in device units
    UINT m_nJobNumber = 0;
};
