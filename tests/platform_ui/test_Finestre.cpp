// Windows, message maps, input translation, PreTranslateMessage, timers and posted messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QWindow>

#include <atomic>
#include <thread>

#include "platform/core/Hooks.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/detail/Finestra.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

const UINT kRegistrato = RegisterWindowMessage("VantrelProvaRegistrato");

class CFinestraBase : public CWnd
{
public:
    std::vector<CString> eventi;
    std::vector<UINT_PTR> timer;
    BOOL consumaClicFigli = FALSE;
    CPoint ultimoPunto;
    UINT ultimiFlag = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (consumaClicFigli && pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd != m_hWnd) {
            eventi.push_back("pre-consumato");
            return TRUE;
        }
        return CWnd::PreTranslateMessage(pMsg);
    }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        ultimiFlag = nFlags;
        ultimoPunto = point;
        eventi.push_back("base-lbuttondown");
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { eventi.push_back(CString("base-keydown-") + static_cast<char>(nChar)); }
    afx_msg void OnTimer(UINT_PTR id) { timer.push_back(id); }
    afx_msg LRESULT OnUtente(WPARAM w, LPARAM l)
    {
        eventi.push_back("user");
        return static_cast<LRESULT>(w + l);
    }
    afx_msg LRESULT OnRegistrato(WPARAM, LPARAM) { eventi.push_back("registrato"); return 42; }
    afx_msg void OnComandi(UINT id)
    {
        CString t;
        t.Format("comando-%u", id);
        eventi.push_back(t);
    }
    afx_msg void OnPulsante() { eventi.push_back("bn-clicked"); }
    afx_msg void OnAggiornaComando(CCmdUI* ui) { ui->Enable(FALSE); ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFinestraBase, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 5, OnUtente)
    ON_REGISTERED_MESSAGE(kRegistrato, OnRegistrato)
    ON_COMMAND_RANGE(200, 210, OnComandi)
    ON_BN_CLICKED(300, OnPulsante)
    ON_UPDATE_COMMAND_UI(301, OnAggiornaComando)
END_MESSAGE_MAP()

// Overrides one handler; the base map answers the rest.
class CFinestraDerivata : public CFinestraBase
{
protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { eventi.push_back(CString("derivata-keydown-") + static_cast<char>(nChar)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFinestraDerivata, CFinestraBase)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// A button that takes its own clicks (reflection) before the parent hears of them.
class CPulsanteRiflesso : public CButton
{
public:
    int clic = 0;
    int preSubclass = 0;

protected:
    void PreSubclassWindow() override { ++preSubclass; }
    afx_msg void OnClic() { ++clic; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPulsanteRiflesso, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClic)
END_MESSAGE_MAP()

template <class Fin>
struct Finestra
{
    Fin w;
    Finestra()
    {
        EXPECT_TRUE(w.CreateEx(0, "VantrelProva", "Prova", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 50, 440, 350), nullptr, 0));
    }
};

void Attendi(const std::function<bool()>& fatto, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!fatto() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace

TEST(Finestre, MappaConcatenataEMessaggiUtente)
{
    Finestra<CFinestraDerivata> f;
    f.w.SendMessage(WM_KEYDOWN, 'A', 1);
    f.w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(12, 34));
    EXPECT_EQ(f.w.SendMessage(WM_USER + 5, 3, 4), 7);
    EXPECT_EQ(f.w.SendMessage(kRegistrato), 42);
    f.w.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0);
    f.w.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0), 0); // outside the range: nobody
    const std::vector<CString> attesi{"derivata-keydown-A", "base-lbuttondown", "user", "registrato", "comando-205"};
    EXPECT_EQ(f.w.eventi, attesi);
    EXPECT_EQ(f.w.ultimoPunto, CPoint(12, 34));
    EXPECT_EQ(f.w.ultimiFlag, MK_LBUTTON | MK_SHIFT);
}

TEST(Finestre, ClicDelMouseInCoordinateClienteConFlag)
{
    Finestra<CFinestraBase> f;
    ClicMouse(f.w, CPoint(25, 17));
    ASSERT_EQ(f.w.eventi.size(), 1u);
    EXPECT_EQ(f.w.ultimoPunto, CPoint(25, 17));
    EXPECT_TRUE(f.w.ultimiFlag & MK_LBUTTON);
}

TEST(Finestre, PreTranslateMessageConsumaUnClic)
{
    Finestra<CFinestraBase> f;
    CButton pulsante;
    ASSERT_TRUE(pulsante.Create("Premi", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &f.w, 300));
    // Without the filter, a click on the button reaches the parent as BN_CLICKED.
    ClicMouse(pulsante, CPoint(20, 10));
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"bn-clicked"});
    f.w.eventi.clear();
    f.w.consumaClicFigli = TRUE;
    EXPECT_TRUE(ClicMouse(pulsante, CPoint(20, 10)));
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"pre-consumato"});
}

TEST(Finestre, TimerConIdentificativi)
{
    Finestra<CFinestraBase> f;
    EXPECT_EQ(f.w.SetTimer(7, 5), 7u);
    EXPECT_EQ(f.w.SetTimer(9, 8), 9u);
    Attendi([&] {
        return std::count(f.w.timer.begin(), f.w.timer.end(), 7) >= 2 && std::count(f.w.timer.begin(), f.w.timer.end(), 9) >= 1;
    });
    EXPECT_GE(std::count(f.w.timer.begin(), f.w.timer.end(), 7), 2);
    EXPECT_GE(std::count(f.w.timer.begin(), f.w.timer.end(), 9), 1);
    EXPECT_TRUE(f.w.KillTimer(7));
    EXPECT_TRUE(f.w.KillTimer(9));
    EXPECT_FALSE(f.w.KillTimer(9));
    f.w.timer.clear();
    Attendi([] { return false; }, 40);
    EXPECT_TRUE(f.w.timer.empty());
}

TEST(Finestre, PostMessageArrivaDalCiclo)
{
    Finestra<CFinestraBase> f;
    EXPECT_TRUE(f.w.PostMessage(WM_USER + 5, 1, 2));
    EXPECT_TRUE(f.w.eventi.empty());
    ElaboraMessaggiInCoda();
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"user"});
}

TEST(Finestre, PostMessageDaAltriThreadMentreLeFinestreCambiano)
{
    Finestra<CFinestraBase> f;
    const HWND h = f.w.m_hWnd;
    std::atomic<bool> fine{false};
    std::atomic<int> postati{0};
    std::thread lavoratore([&] {
        while (!fine) {
            if (::PostMessage(h, WM_USER + 5, 0, 0)) ++postati;
            std::this_thread::yield();
        }
    });
    // Windows come and go on this thread while the worker posts.
    for (int i = 0; i < 200; ++i) {
        CWnd w;
        w.CreateEx(0, "STATIC", "x", WS_CHILD, CRect(0, 0, 5, 5), &f.w, 100 + i);
        w.DestroyWindow();
        if (i % 20 == 0) ElaboraMessaggiInCoda();
    }
    while (postati == 0) std::this_thread::yield();
    fine = true;
    lavoratore.join();
    ElaboraMessaggiInCoda();
    EXPECT_EQ(std::count(f.w.eventi.begin(), f.w.eventi.end(), CString("user")), postati.load());
}

TEST(Finestre, TastiRaggiungonoGetAsyncKeyState)
{
    Finestra<CFinestraBase> f;
    AzzeraStatoTasti();
    (void)GetAsyncKeyState(VK_ESCAPE);
    PremiTasto(f.w, VK_ESCAPE);
    // Released again, but pressed since the last question.
    const SHORT stato = GetAsyncKeyState(VK_ESCAPE);
    EXPECT_EQ(stato & 0x8000, 0);
    EXPECT_NE(stato & 1, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 1, 0);
    AzzeraStatoTasti();
    PremiTasto(f.w, 'Q');
    EXPECT_NE(GetAsyncKeyState('Q') & 1, 0);
    EXPECT_EQ(f.w.eventi.back(), "base-keydown-Q");
}

TEST(Finestre, UnTastoCheChiudeLaSuaFinestraNonRestaGiu)
{
    Finestra<CFinestraBase> f;
    AzzeraStatoTasti();
    auto premi = [](CWnd& w, Qt::Key tasto) {
        QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier);
        QCoreApplication::sendEvent(w.Widget(), &giu);
    };
    // Esc goes down in a dialog that it closes: its release reaches no window of ours. Ctrl is told
    // down with no window of its own (as the modifiers of a key tell it).
    {
        Finestra<CFinestraBase> dialogo;
        premi(dialogo.w, Qt::Key_Escape);
        dialogo.w.DestroyWindow();
    }
    ImpostaStatoTasto(VK_CONTROL, true);
    for (int vk : {int(VK_ESCAPE), int(VK_CONTROL)}) ASSERT_NE(GetKeyState(vk) & 0x8000, 0) << vk;
    QEvent attivata(QEvent::WindowActivate);
    QCoreApplication::sendEvent(f.w.Widget(), &attivata);
    const struct
    {
        int vk;
        bool giu;
    } casi[] = {{VK_ESCAPE, false}, {VK_CONTROL, true}};
    for (const auto& c : casi) {
        EXPECT_EQ((GetKeyState(c.vk) & 0x8000) != 0, c.giu) << c.vk;
        // The press is told once all the same.
        EXPECT_NE(GetAsyncKeyState(c.vk) & 1, 0) << c.vk;
    }
    AzzeraStatoTasti();
}

TEST(Finestre, NomiDelleClassiWin32)
{
    Finestra<CFinestraBase> f;
    const char* classi[] = {"Edit", "Button", "ComboBox", "ListBox", "Static", "ScrollBar", "SysHeader32",
                            "SysListView32", "SysTreeView32", "msctls_trackbar32", "msctls_updown32",
                            "msctls_progress32", "SysTabControl32"};
    int id = 1000;
    for (const char* c : classi) {
        HWND h = CreateWindowEx(0, c, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, f.w.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        ASSERT_NE(h, nullptr) << c;
        char nome[64];
        EXPECT_EQ(GetClassName(h, nome, sizeof(nome)), static_cast<int>(std::strlen(c)));
        EXPECT_STREQ(nome, c);
        EXPECT_EQ(f.w.GetDlgItem(id)->m_hWnd, h);
        EXPECT_EQ(CWnd::FromHandle(h)->GetDlgCtrlID(), id);
        EXPECT_EQ(CWnd::FromHandle(h)->GetParent(), &f.w);
        ++id;
    }
    EXPECT_TRUE(f.w.GetDlgItem(1000)->IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_TRUE(f.w.GetDlgItem(1001)->IsKindOf(RUNTIME_CLASS(CButton)));
}

TEST(Finestre, SottoclasseERiflessione)
{
    Finestra<CFinestraBase> f;
    HWND h = CreateWindowEx(0, "Button", "Btn", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 60, 20, f.w.m_hWnd,
                            reinterpret_cast<HMENU>(300), nullptr, nullptr);
    {
        CPulsanteRiflesso p;
        ASSERT_TRUE(p.SubclassDlgItem(300, &f.w));
        EXPECT_EQ(p.preSubclass, 1);
        EXPECT_EQ(CWnd::FromHandle(h), &p);
        CliccaControllo(f.w, 300);
        EXPECT_EQ(p.clic, 1);
        EXPECT_TRUE(f.w.eventi.empty()); // the control took it
        p.UnsubclassWindow();
    }
    ASSERT_TRUE(IsWindow(h));
    CliccaControllo(f.w, 300);
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"bn-clicked"});
}

TEST(Finestre, TestoStatoGeometria)
{
    Finestra<CFinestraBase> f;
    CEdit e;
    ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 20, 110, 44), &f.w, 400));
    const char accenti[] = "Perch\xE8 \xB0" "C \x80";
    e.SetWindowText(accenti);
    CString t;
    e.GetWindowText(t);
    EXPECT_EQ(t, accenti);
    EXPECT_EQ(e.GetWindowTextLength(), static_cast<int>(std::strlen(accenti)));
    char corto[5];
    EXPECT_EQ(e.GetWindowText(corto, 5), 4);
    EXPECT_STREQ(corto, "Perc");

    f.w.SetDlgItemInt(400, static_cast<UINT>(-12));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(f.w.GetDlgItemInt(400, &ok)), -12);
    EXPECT_TRUE(ok);
    e.SetWindowText("12x");
    f.w.GetDlgItemInt(400, &ok);
    EXPECT_FALSE(ok);

    EXPECT_TRUE(e.IsWindowEnabled());
    e.EnableWindow(FALSE);
    EXPECT_FALSE(e.IsWindowEnabled());
    EXPECT_TRUE(e.GetStyle() & WS_DISABLED);
    EXPECT_TRUE(e.IsWindowVisible());
    e.ShowWindow(SW_HIDE);
    EXPECT_FALSE(e.IsWindowVisible());

    CRect c;
    e.GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 100, 24));
    e.MoveWindow(30, 40, 80, 20);
    CRect w;
    e.GetWindowRect(&w);
    f.w.ScreenToClient(&w);
    EXPECT_EQ(w, CRect(30, 40, 110, 60));
    CPoint p(5, 6);
    e.ClientToScreen(&p);
    f.w.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(35, 46));
}

TEST(Finestre, AggiornamentoComandiEStili)
{
    Finestra<CFinestraBase> f;
    CButton b;
    ASSERT_TRUE(b.Create("X", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), &f.w, 301));
    f.w.UpdateDialogControls(&f.w, FALSE);
    EXPECT_FALSE(b.IsWindowEnabled());
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(b.ModifyStyle(0, WS_TABSTOP));
    EXPECT_TRUE(b.GetStyle() & WS_TABSTOP);
    EXPECT_FALSE(b.ModifyStyle(0, WS_TABSTOP));
}

TEST(Finestre, DistruzioneRendeInvalidoIlHandle)
{
    struct CConta : CWnd
    {
        int* fine;
        explicit CConta(int* f) : fine(f) {}
        void PostNcDestroy() override { ++*fine; }
    };
    int fine = 0;
    HWND h = nullptr;
    {
        Finestra<CFinestraBase> f;
        CConta figlio(&fine);
        ASSERT_TRUE(figlio.Create(nullptr, "figlio", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f.w, 5));
        h = figlio.m_hWnd;
        EXPECT_TRUE(f.w.DestroyWindow());
        EXPECT_EQ(figlio.m_hWnd, nullptr);
        EXPECT_EQ(f.w.m_hWnd, nullptr);
    }
    EXPECT_EQ(fine, 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

namespace {

class CAiuto : public CWnd
{
public:
    std::vector<CString> eventi;

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* hi)
    {
        CString t;
        t.Format("help-%d", hi->iCtrlId);
        eventi.push_back(t);
        return TRUE;
    }
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint)
    {
        CString t;
        t.Format("wheel-%d-%u", zDelta, nFlags);
        eventi.push_back(t);
        return TRUE;
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint)
    {
        eventi.push_back(CString("menu-") + (pWnd ? pWnd->GetClassName() : CString("?")));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAiuto, CWnd)
    ON_WM_HELPINFO()
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

} // namespace

TEST(Finestre, AiutoRotellaEMenuContestualeRisalgonoAlGenitore)
{
    CAiuto g;
    ASSERT_TRUE(g.CreateEx(0, "Genitore", "G", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CEdit e;
    ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 105, 25), &g, 321));
    // F1 on a child: WM_HELP climbs to the parent with the child's id.
    PremiTasto(e, VK_F1);
    QWheelEvent rotella(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g.Widget(), &rotella);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(3, 3));
    QCoreApplication::sendEvent(e.Widget(), &menu);
    EXPECT_EQ(g.eventi, (std::vector<CString>{"help-321", "wheel--120-8", "menu-Edit"}));
    g.DestroyWindow();
}

namespace {

// Destroys its target when asked, inside the handling of a message.
class CChiudeAltra : public CWnd
{
public:
    CWnd* bersaglio = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 7 && bersaglio) {
            bersaglio->DestroyWindow();
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// A top window destroyed while a message is handled leaves its widget to be deleted later, and its
// handle is freed once the message is over; the next window usually takes the freed address. When
// Qt deletes the old widget at last, the newer window stays.
TEST(Finestre, WidgetCancellatoDopoNonChiudeLaFinestraNuova)
{
    Finestra<CChiudeAltra> f;
    CWnd vecchia, nuova;
    ASSERT_TRUE(vecchia.CreateEx(0, "VantrelProva", "Vecchia", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    const HWND h = vecchia.m_hWnd;
    f.w.bersaglio = &vecchia;
    EXPECT_EQ(f.w.SendMessage(WM_USER + 7), 1);
    EXPECT_FALSE(IsWindow(h));
    ASSERT_TRUE(nuova.CreateEx(0, "VantrelProva", "Nuova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    // Where the allocator holds freed blocks back (the sanitizers) the address is not taken again.
    if (nuova.m_hWnd != h) std::printf("the old address was not taken again\n");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsWindow(nuova.m_hWnd));
    EXPECT_NE(nuova.m_hWnd, nullptr);
    nuova.DestroyWindow();
}

namespace {

constexpr WPARAM SC_MAXIMIZE_PROVA = 0xF030, SC_RESTORE_PROVA = 0xF120;

// Tells the system commands it hears; refuses the ones it is told to.
class CFinestraComandiSistema : public CWnd
{
public:
    std::vector<WPARAM> comandi;
    WPARAM rifiutato = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SYSCOMMAND) {
            comandi.push_back(wParam & 0xFFF0);
            if ((wParam & 0xFFF0) == rifiutato) return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// The title bar's boxes act through the window manager, which changes the window's state: the
// window hears it as WM_SYSCOMMAND, and one that refuses it goes back to normal.
TEST(Finestre, StatoCambiatoDalGestoreDiventaComandoDiSistema)
{
    struct Caso
    {
        WPARAM rifiutato;
        bool massimizzata;
    };
    for (const Caso& c : {Caso{0, true}, Caso{SC_MAXIMIZE_PROVA, false}}) {
        SCOPED_TRACE(c.rifiutato);
        Finestra<CFinestraComandiSistema> f;
        f.w.rifiutato = c.rifiutato;
        QWindow* finestra = f.w.Widget()->windowHandle();
        ASSERT_NE(finestra, nullptr);
        // As the window manager does: the state changes first, the program hears of it after.
        finestra->setWindowStates(Qt::WindowMaximized);
        Attendi([&] { return !f.w.comandi.empty(); });
        Attendi([&] { return f.w.IsZoomed() == c.massimizzata && finestra->windowStates() == (c.massimizzata ? Qt::WindowMaximized : Qt::WindowNoState); });
        EXPECT_EQ(f.w.comandi, std::vector<WPARAM>{SC_MAXIMIZE_PROVA});
        EXPECT_EQ(f.w.IsZoomed() != FALSE, c.massimizzata);
        // Maximised by the program itself: no command is heard.
        f.w.comandi.clear();
        f.w.ShowWindow(SW_MAXIMIZE);
        f.w.ShowWindow(SW_RESTORE);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.w.comandi.empty());
        f.w.DestroyWindow();
    }
    // Restored from the title bar after a maximise the window took.
    Finestra<CFinestraComandiSistema> f;
    f.w.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE_PROVA, 0);
    EXPECT_TRUE(f.w.IsZoomed());
    f.w.comandi.clear();
    f.w.Widget()->windowHandle()->setWindowStates(Qt::WindowNoState);
    Attendi([&] { return !f.w.comandi.empty(); });
    EXPECT_EQ(f.w.comandi, std::vector<WPARAM>{SC_RESTORE_PROVA});
    EXPECT_FALSE(f.w.IsZoomed());
    f.w.DestroyWindow();
    // A dialog has no maximise box (though a window manager may draw one): it hears nothing and
    // stays normal.
    for (Qt::WindowState stato : {Qt::WindowMaximized}) {
        CFinestraComandiSistema d;
        ASSERT_TRUE(d.CreateEx(0, "VantrelProva", "Dialogo", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               CRect(40, 50, 240, 150), nullptr, 0));
        QWidget* widget = d.Widget();
        widget->windowHandle()->setWindowStates(stato);
        Attendi([&] { return widget->windowState() != Qt::WindowNoState; }, 500);
        Attendi([&] { return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)); });
        EXPECT_FALSE(widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) << stato;
        EXPECT_TRUE(d.comandi.empty());
        d.DestroyWindow();
    }
}

// An owned window the program minimises steps aside alone, as on Win32 (an X11 window manager
// minimises the owner with it), and comes back on restore; one the manager minimised along with
// its owner stays minimised.
TEST(Finestre, FinestraPossedutaRidottaSiTogliePerConto)
{
    Finestra<CFinestraComandiSistema> proprietario;
    CFinestraComandiSistema d;
    ASSERT_TRUE(d.CreateEx(0, "VantrelProva", "Posseduta", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                           CRect(60, 70, 260, 170), &proprietario.w, 0));
    QWidget* widget = d.Widget();
    ASSERT_TRUE(widget->isWindow());
    ASSERT_EQ(widget->parentWidget() ? widget->parentWidget()->window() : nullptr, proprietario.w.Widget());
    d.ShowWindow(SW_MINIMIZE);
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget->isVisible());
    EXPECT_FALSE(proprietario.w.IsIconic());
    EXPECT_TRUE(proprietario.w.Widget()->isVisible());
    d.ShowWindow(SW_RESTORE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->isVisible());
    EXPECT_FALSE(d.IsIconic());
    // Minimised by the manager (as with its owner): the command is heard and the window stays so.
    widget->windowHandle()->setWindowStates(Qt::WindowMinimized);
    Attendi([&] { return !d.comandi.empty(); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(d.IsIconic());
    d.DestroyWindow();
    proprietario.w.DestroyWindow();
}

TEST(Finestre, FinestraMassimizzataRiempieLoSchermoSoloSenzaGestore)
{
    using ui::RiempimentoSchermo;
    const QRect area(0, 0, 1280, 1024), piccola(0, 0, 640, 480), incorniciata(0, 19, 1280, 1005);
    struct Caso
    {
        const char* nome;
        bool visibile, massimizzata, esposta;
        QRect cornice, finestra;
        RiempimentoSchermo atteso;
    };
    const Caso casi[] = {
        // Mapped by the X server itself at its first size: nobody else will size it.
        {"senza gestore", true, true, true, piccola, piccola, RiempimentoSchermo::Riempi},
        // Not on the screen yet: a window manager slowed by a loaded machine has still to frame
        // and maximise it, and sizing it now would take it out of the maximised state.
        {"gestore in ritardo", true, true, false, piccola, piccola, RiempimentoSchermo::Attendi},
        {"gestore in ritardo, a tutto schermo", true, true, false, area, area, RiempimentoSchermo::Attendi},
        // Framed and maximised by the manager, or already filling the screen.
        {"incorniciata", true, true, true, QRect(0, 0, 1280, 1024), incorniciata, RiempimentoSchermo::Lascia},
        {"gia piena", true, true, true, area, area, RiempimentoSchermo::Lascia},
        // Hidden or restored meanwhile: nothing more to do.
        {"nascosta", false, true, false, piccola, piccola, RiempimentoSchermo::Lascia},
        {"non massimizzata", true, false, true, piccola, piccola, RiempimentoSchermo::Lascia},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ui::PassoRiempimentoSchermo(c.visibile, c.massimizzata, c.esposta, c.cornice, c.finestra, area), c.atteso)
            << c.nome;
}
