// The mouse hooks of the tests reach a window's procedure as the user's mouse does: moves,
// drags, the three buttons with Shift and Ctrl, and the wheel with its delta and screen point.
#include <gtest/gtest.h>

#include "platform/core/Hooks.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

struct MessaggioMouse
{
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool shift, ctrl; // GetKeyState while it was handled
    bool operator==(const MessaggioMouse&) const = default;
};

class CFinestraMouse : public CWnd
{
public:
    std::vector<MessaggioMouse> ricevuti;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL)
            ricevuti.push_back({message, wParam, lParam, (GetKeyState(VK_SHIFT) & 0x8000) != 0,
                                (GetKeyState(VK_CONTROL) & 0x8000) != 0});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

LPARAM PuntoMouse(int x, int y) { return MAKELPARAM(x, y); }

struct FinestraMouse
{
    CFinestraMouse w;
    FinestraMouse() { w.CreateEx(0, nullptr, "Mouse", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 340, 230), nullptr, 0); }
    ~FinestraMouse() { w.DestroyWindow(); }
};

} // namespace

TEST(Mouse, ClicDeiTrePulsantiConShiftECtrl)
{
    struct Caso
    {
        UINT pulsante, giu, su;
        WPARAM flagGiu, flagSu;
        bool shift, ctrl;
    } casi[] = {
        {MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0, false, false},
        {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0, false, false},
        {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0, false, false},
        {MK_RBUTTON | MK_SHIFT, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_SHIFT, MK_SHIFT, true, false},
        {MK_LBUTTON | MK_CONTROL, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL, MK_CONTROL, false, true},
    };
    for (const Caso& c : casi) {
        FinestraMouse f;
        ClicMouse(f.w, CPoint(25, 17), c.pulsante);
        const std::vector<MessaggioMouse> attesi = {{c.giu, c.flagGiu, PuntoMouse(25, 17), c.shift, c.ctrl},
                                                    {c.su, c.flagSu, PuntoMouse(25, 17), c.shift, c.ctrl}};
        EXPECT_EQ(f.w.ricevuti, attesi) << c.pulsante;
        // The keys are up again afterwards.
        EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
        EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    }
    FinestraMouse f;
    ClicMouse(f.w, CPoint(5, 6), MK_RBUTTON, true);
    ASSERT_FALSE(f.w.ricevuti.empty());
    EXPECT_EQ(f.w.ricevuti[0].msg, static_cast<UINT>(WM_RBUTTONDBLCLK));
}

TEST(Mouse, MossaETrascinamentoAPassi)
{
    FinestraMouse f;
    MuoviMouse(f.w, CPoint(10, 20));
    MuoviMouse(f.w, CPoint(11, 21), MK_CONTROL);
    EXPECT_EQ(f.w.ricevuti, (std::vector<MessaggioMouse>{{WM_MOUSEMOVE, 0, PuntoMouse(10, 20), false, false},
                                                         {WM_MOUSEMOVE, MK_CONTROL, PuntoMouse(11, 21), false, true}}));
    f.w.ricevuti.clear();
    // The middle button from (100, 100) to (130, 90) in three steps, the last at the end.
    TrascinaMouse(f.w, CPoint(100, 100), CPoint(130, 90), MK_MBUTTON, 3);
    EXPECT_EQ(f.w.ricevuti, (std::vector<MessaggioMouse>{{WM_MBUTTONDOWN, MK_MBUTTON, PuntoMouse(100, 100), false, false},
                                                         {WM_MOUSEMOVE, MK_MBUTTON, PuntoMouse(110, 97), false, false},
                                                         {WM_MOUSEMOVE, MK_MBUTTON, PuntoMouse(120, 94), false, false},
                                                         {WM_MOUSEMOVE, MK_MBUTTON, PuntoMouse(130, 90), false, false},
                                                         {WM_MBUTTONUP, 0, PuntoMouse(130, 90), false, false}}));
    f.w.ricevuti.clear();
    // Right with Ctrl; a move to negative client coordinates keeps its sign.
    TrascinaMouse(f.w, CPoint(50, 50), CPoint(-10, 60), MK_RBUTTON | MK_CONTROL, 1);
    EXPECT_EQ(f.w.ricevuti,
              (std::vector<MessaggioMouse>{{WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, PuntoMouse(50, 50), false, true},
                                           {WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, PuntoMouse(-10, 60), false, true},
                                           {WM_RBUTTONUP, MK_CONTROL, PuntoMouse(-10, 60), false, true}}));
}

TEST(Mouse, RotellaConDeltaTastiEPuntoSulloSchermo)
{
    FinestraMouse f;
    struct Caso
    {
        int delta;
        UINT tasti;
    } casi[] = {{120, 0}, {-120, MK_SHIFT}, {240, MK_CONTROL}, {-360, MK_LBUTTON}};
    for (const Caso& c : casi) {
        f.w.ricevuti.clear();
        CPoint schermo(60, 45);
        f.w.ClientToScreen(&schermo);
        RotellaMouse(f.w, CPoint(60, 45), c.delta, c.tasti);
        const std::vector<MessaggioMouse> atteso = {{WM_MOUSEWHEEL, MAKEWPARAM(c.tasti, static_cast<WORD>(static_cast<SHORT>(c.delta))),
                                                     PuntoMouse(schermo.x, schermo.y), (c.tasti & MK_SHIFT) != 0,
                                                     (c.tasti & MK_CONTROL) != 0}};
        EXPECT_EQ(f.w.ricevuti, atteso) << c.delta;
    }
}
