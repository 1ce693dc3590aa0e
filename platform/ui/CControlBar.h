// Control bars: tool bars, the status bar and dialog bars along the edges of a frame, docked or
// floating, shown or hidden, and told their commands' state at idle.
#pragma once

#include "platform/ui/CWnd.h"

class CFrameWnd;

constexpr DWORD CBRS_ALIGN_LEFT = 0x1000L, CBRS_ALIGN_TOP = 0x2000L, CBRS_ALIGN_RIGHT = 0x4000L,
                CBRS_ALIGN_BOTTOM = 0x8000L, CBRS_ALIGN_ANY = 0xF000L, CBRS_BORDER_LEFT = 0x0100L,
                CBRS_BORDER_TOP = 0x0200L, CBRS_BORDER_RIGHT = 0x0400L, CBRS_BORDER_BOTTOM = 0x0800L,
                CBRS_BORDER_ANY = 0x0F00L, CBRS_TOOLTIPS = 0x0010L, CBRS_FLYBY = 0x0020L,
                CBRS_FLOAT_MULTI = 0x0040L, CBRS_BORDER_3D = 0x0080L, CBRS_HIDE_INPLACE = 0x0008L,
                CBRS_SIZE_DYNAMIC = 0x0004L, CBRS_SIZE_FIXED = 0x0002L, CBRS_FLOATING = 0x0001L,
                CBRS_GRIPPER = 0x00400000L, CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
                CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, CBRS_ORIENT_ANY = CBRS_ALIGN_ANY,
                CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
                CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
                CBRS_NOALIGN = 0x00000000L, CBRS_ALL_FLAGS = 0x0040FFFFL;

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

    void EnableDocking(DWORD dwDockStyle);
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    BOOL IsFloating() const;
    BOOL IsVisible() const;
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    // Where it docks: AFX_IDW_DOCKBAR_* (AFX_IDW_DOCKBAR_FLOAT when floating).
    UINT Bordo() const;

    // Commands of the bar's controls nobody here handles go on to the frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL m_bAutoDelete = FALSE;
    DWORD m_dwDockStyle = 0;

protected:
    friend class CFrameWnd;
    // The bar's widget joins the frame's window (tool bar area or status line).
    virtual void Aggancia(CFrameWnd* pFrame);
    void PostNcDestroy() override;

    DWORD m_dwStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
};
