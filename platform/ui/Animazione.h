// Animation control ("SysAnimate32"). The program ships no AVI clips: an opened animation shows
// an indeterminate activity (a moving bar) while it plays, whatever clip id it was given.
#pragma once

#include "platform/ui/CWnd.h"

constexpr UINT ACM_OPEN = WM_USER + 100, ACM_PLAY = WM_USER + 101, ACM_STOP = WM_USER + 102,
               ACM_ISPLAYING = WM_USER + 104;
constexpr DWORD ACS_CENTER = 0x1, ACS_TRANSPARENT = 0x2, ACS_AUTOPLAY = 0x4, ACS_TIMER = 0x8;

class CAnimateCtrl : public CWnd
{
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    CAnimateCtrl();
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // A clip by resource id; 0 closes the current one.
    BOOL Open(UINT nID) { return static_cast<BOOL>(SendMessage(ACM_OPEN, 0, static_cast<LPARAM>(nID))); }
    BOOL Close() { return static_cast<BOOL>(SendMessage(ACM_OPEN, 0, 0)); }
    // nRep -1 loops for ever; frames from/to as the class library gives them (0xFFFF = last).
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep)
    {
        return static_cast<BOOL>(SendMessage(ACM_PLAY, static_cast<WPARAM>(nRep), MAKELONG(nFrom, nTo)));
    }
    BOOL Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
    BOOL IsPlaying() const { return static_cast<BOOL>(SendMessage(ACM_ISPLAYING)); }
};

// Makes "SysAnimate32" known to the window layer; dialogs built from templates holding one call it
// before they are created (CAnimateCtrl does it itself).
void RegistraClasseAnimazione();
