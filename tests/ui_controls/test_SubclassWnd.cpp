// Chains of window-procedure hooks.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/controls/SubclassWnd.h"

// QApplication keeps a reference to argc and uses argv for its whole life, so both must outlive
// the object. The caller owns the result and hands it to DistruggiApplicazioneTest, which casts it
// back because deleting through void* is undefined.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// kProva travels down the chain and is logged at each stop; kConsumato is answered by the first
// hook it meets.
constexpr UINT kProva = WM_USER + 40, kConsumato = WM_USER + 41;

class CFinestraProva : public CWnd
{
public:
    // Borrowed from Prova, which sets it before creating the window. OnProva uses it without a
    // null check.
    std::vector<CString>* registro = nullptr;

protected:
    afx_msg LRESULT OnProva(WPARAM w, LPARAM)
    {
        registro->push_back("window");
        // The factor shows that both wParam and the result passed through the chain intact.
        return static_cast<LRESULT>(w) * 10;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFinestraProva, CWnd)
    ON_MESSAGE(kProva, OnProva)
END_MESSAGE_MAP()

class CAggancioProva : public CSubclassWnd
{
public:
    CAggancioProva(const char* nome, std::vector<CString>& registro) : m_nome(nome), m_registro(registro) {}
    LRESULT Process(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // Logged before passing the message on, so the log lists the hooks in the order they see
        // it.
        if (msg == kProva) m_registro.push_back(m_nome);
        if (msg == kConsumato) return 7;
        if (msg == kProva && m_nome == "default") return ProcessDefault();
        return CSubclassWnd::Process(msg, wp, lp);
    }

private:
    CString m_nome;
    // A hook writes to the log given at construction, whichever window it is attached to; the log
    // must outlive it.
    std::vector<CString>& m_registro;
};

// registro comes before w, so it is still there while the window is destroyed. originale is read
// before any hook is attached and is the value the window must return to.
struct Prova
{
    std::vector<CString> registro;
    CFinestraProva w;
    WNDPROC originale = nullptr;
    Prova()
    {
        w.registro = &registro;
        EXPECT_TRUE(w.CreateEx(0, "VantrelProvaAggancio", "H", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        originale = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(w.m_hWnd, GWLP_WNDPROC));
    }
    ~Prova()
    {
        // A test may already have destroyed the window itself.
        if (::IsWindow(w.m_hWnd)) w.DestroyWindow();
    }
    WNDPROC Attuale() const { return reinterpret_cast<WNDPROC>(::GetWindowLongPtr(w.m_hWnd, GWLP_WNDPROC)); }
};

} // namespace

TEST(CSubclassWnd, LastHookedSeesMessagesFirstAndTheChainReachesTheWindow)
{
    Prova p;
    CAggancioProva a("a", p.registro), b("b", p.registro);
    EXPECT_TRUE(a.Attach(&p.w));
    EXPECT_TRUE(b.Attach(&p.w));
    EXPECT_NE(p.Attuale(), p.originale);
    EXPECT_EQ(p.w.SendMessage(kProva, 3), 30);
    EXPECT_EQ(p.registro, (std::vector<CString>{"b", "a", "window"}));
    // A hook that consumes a message keeps it from the rest of the chain.
    EXPECT_EQ(p.w.SendMessage(kConsumato), 7);
}

TEST(CSubclassWnd, UnhookingFirstMiddleAndOnlyHook)
{
    struct Caso
    {
        const char* togli;
        std::vector<CString> atteso;
    };
    const Caso casi[] = {
        {"c", {"b", "a", "window"}},
        {"b", {"c", "a", "window"}},
        {"a", {"c", "b", "window"}},
    };
    for (const Caso& caso : casi) {
        Prova p;
        CAggancioProva a("a", p.registro), b("b", p.registro), c("c", p.registro);
        a.Attach(&p.w);
        b.Attach(&p.w);
        c.Attach(&p.w);
        CAggancioProva* tutti[] = {&a, &b, &c};
        for (CAggancioProva* h : tutti)
            if (CString(caso.togli) == (h == &a ? "a" : h == &b ? "b" : "c")) h->Attach(nullptr);
        p.w.SendMessage(kProva, 1);
        EXPECT_EQ(p.registro, caso.atteso) << caso.togli;
        // One of the three is already off, so this also checks that detaching twice does no harm.
        a.Attach(nullptr);
        b.Attach(nullptr);
        c.Attach(nullptr);
        EXPECT_EQ(p.Attuale(), p.originale) << caso.togli;
    }
}

TEST(CSubclassWnd, DestroyingTheWindowUnhooksEveryHook)
{
    Prova p;
    CAggancioProva a("a", p.registro), b("b", p.registro);
    a.Attach(&p.w);
    b.Attach(&p.w);
    p.w.DestroyWindow();
    EXPECT_FALSE(a.IsHooked());
    EXPECT_FALSE(b.IsHooked());
    // A new window with the same hooks works again from a clean chain.
    Prova q;
    // q is declared last and so destroyed first, taking its window down with a still hooked.
    a.Attach(&q.w);
    p.registro.clear();
    q.w.SendMessage(kProva, 2);
    EXPECT_EQ(p.registro, std::vector<CString>{"a"});
    EXPECT_EQ(q.registro, std::vector<CString>{"window"});
}

// ProcessDefault takes no arguments, so the result 4 * 10 proves it found the current message and
// its wParam by itself.
TEST(CSubclassWnd, ProcessDefaultPassesTheMessageBeingHandled)
{
    Prova p;
    CAggancioProva d("default", p.registro);
    d.Attach(&p.w);
    EXPECT_EQ(p.w.SendMessage(kProva, 4), 40);
    EXPECT_EQ(p.registro, (std::vector<CString>{"default", "window"}));
}

TEST(CSubclassWnd, HookDestroyedWhileAttachedLeavesTheChain)
{
    Prova p;
    CAggancioProva a("a", p.registro);
    a.Attach(&p.w);
    {
        // b is destroyed at the end of this block without Attach(nullptr); left in the chain, it
        // would be called after its death.
        CAggancioProva b("b", p.registro);
        b.Attach(&p.w);
    }
    p.w.SendMessage(kProva, 1);
    EXPECT_EQ(p.registro, (std::vector<CString>{"a", "window"}));
}
