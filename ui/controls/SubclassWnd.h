// A hook on any window's procedure: several hooks on one window see its messages in a chain,
// the one attached last first, each passing on what it does not consume.
#pragma once

#include "platform/ui/CWnd.h"

class CSubclassWnd : public CWnd
{
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd();
    // A hook still attached leaves its window's chain.
    ~CSubclassWnd() override;

    // With a window: this hook goes to the head of its chain. With none: the hook leaves its chain.
    BOOL Attach(CWnd* pWnd);
    BOOL IsHooked() const { return m_hWndHooked != nullptr; }
    HWND FinestraAgganciata() const { return m_hWndHooked; }

    // The next hook of the chain, or at its end the procedure the window had before the first hook.
    virtual LRESULT Process(UINT msg, WPARAM wp, LPARAM lp);
    // Process with the message being handled.
    LRESULT ProcessDefault();

private:
    static LRESULT ProceduraAggancio(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp);
    void Aggancia(HWND hWnd);
    void Sgancia();

    HWND m_hWndHooked = nullptr;
    WNDPROC m_pOldWndProc = nullptr;
    CSubclassWnd* m_pNext = nullptr;
};
