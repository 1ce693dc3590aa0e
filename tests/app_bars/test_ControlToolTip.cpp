// The tip window: its size from the text, its place, and when the timer shows and hides it.
#include <gtest/gtest.h>

#include "app/bars/ControlToolTip.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/VirtualKeys.h"
#include "ui/controls/Etichetta.h"

namespace {

// The width and line height of a text in the tip's font.
CSize Misura(CWnd& w, const CString& riga)
{
    CClientDC dc(&w);
    CGdiObject* prima = dc.SelectStockObject(DEFAULT_GUI_FONT);
    const CSize s = dc.GetTextExtent(riga);
    const CSize ag = dc.GetTextExtent("Ag", 2);
    if (prima) dc.SelectObject(prima);
    return CSize(s.cx, ag.cy);
}

// A dialog-like window with a control and a sibling that can hold the focus; the cursor, the
// mouse button and the focus are the test's.
struct Scena : ::testing::Test
{
    CWnd finestra;
    CWnd altraFinestra;
    CStatic controllo;
    CStatic fratello;
    CStatic estraneo;
    CControlToolTip tip;
    CPoint cursore{0, 0};
    FornitoreCursore primaCursore;

    void SetUp() override
    {
        ASSERT_TRUE(finestra.CreateEx(0, "VantrelProvaTip", "D", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
        ASSERT_TRUE(controllo.Create("Etichetta", WS_CHILD | WS_VISIBLE, CRect(20, 60, 120, 80), &finestra, 10));
        ASSERT_TRUE(fratello.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 100, 120, 120), &finestra, 11));
        ASSERT_TRUE(altraFinestra.CreateEx(0, "VantrelProvaTip", "A", WS_POPUP | WS_VISIBLE, CRect(500, 100, 600, 200), nullptr, 0));
        ASSERT_TRUE(estraneo.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 50, 20), &altraFinestra, 12));
        primaCursore = ImpostaFornitoreCursore([this] { return cursore; });
        AzzeraStatoTasti();
    }
    void TearDown() override
    {
        ImpostaFornitoreCursore(primaCursore);
        AzzeraStatoTasti();
        tip.Distruggi();
        finestra.DestroyWindow();
        altraFinestra.DestroyWindow();
    }
    CRect SchermoControllo()
    {
        CRect r;
        controllo.GetWindowRect(&r);
        return r;
    }
    void Tick() { tip.SendMessage(WM_TIMER, CControlToolTip::kTimer); }
    bool Visibile() { return tip.m_hWnd && tip.IsWindowVisible(); }
};

} // namespace

TEST_F(Scena, SizeIsTheWidestLinePlusFourByTheLinesPlusFour)
{
    tip.ImpostaTesto("uno\nuna riga piu lunga\ndue");
    ASSERT_TRUE(tip.Crea(&controllo));
    const CSize lunga = Misura(tip, "una riga piu lunga");
    EXPECT_EQ(tip.RettangoloTesto(), CRect(0, 0, lunga.cx + 4, 3 * lunga.cy + 4));
    // A text past any buffer size is measured whole.
    CString grande;
    for (int i = 0; i < 1500; ++i) grande += static_cast<char>('A' + i % 26);
    tip.ImpostaTesto("x\n" + grande);
    const CSize tutta = Misura(tip, grande);
    EXPECT_EQ(tip.RettangoloTesto(), CRect(0, 0, tutta.cx + 4, 2 * tutta.cy + 4));
    EXPECT_GT(tutta.cx, Misura(tip, grande.Left(1023)).cx);
    EXPECT_EQ(tip.Testo(), "x\n" + grande);
}

TEST_F(Scena, ShownOnlyWhilePressingOverTheControlWithTheFocusBeside)
{
    tip.ImpostaTesto("Spiegazione");
    ASSERT_TRUE(tip.Crea(&controllo));
    EXPECT_EQ(tip.GetExStyle() & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), static_cast<DWORD>(WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    fratello.SetFocus();
    cursore = SchermoControllo().CenterPoint();
    struct Caso
    {
        const char* nome;
        bool sopra;
        bool premuto;
        CWnd* fuoco;
        bool visibile;
    };
    const Caso casi[] = {
        {"hover without pressing", true, false, &fratello, false},
        {"pressing over the control", true, true, &fratello, true},
        {"released: hidden within one tick", true, false, &fratello, false},
        {"pressing elsewhere", false, true, &fratello, false},
        {"pressing with the focus in another window", true, true, &estraneo, false},
        {"pressing again, focus back", true, true, &fratello, true},
        {"focus moves away while shown", true, true, &estraneo, false},
    };
    for (const Caso& c : casi) {
        c.fuoco->SetFocus();
        cursore = c.sopra ? SchermoControllo().CenterPoint() : SchermoControllo().BottomRight() + CSize(5, 5);
        ImpostaStatoTasto(VK_LBUTTON, c.premuto);
        Tick();
        EXPECT_EQ(Visibile(), c.visibile) << c.nome;
    }
    // Edges count as inside; the right button is asked for when so set.
    ImpostaStatoTasto(VK_LBUTTON, false);
    tip.TastoSinistro(FALSE);
    fratello.SetFocus();
    cursore = SchermoControllo().TopLeft();
    ImpostaStatoTasto(VK_RBUTTON, true);
    Tick();
    EXPECT_TRUE(Visibile());
    // Without a button required, hovering is enough.
    ImpostaStatoTasto(VK_RBUTTON, false);
    Tick();
    EXPECT_FALSE(Visibile());
    tip.RichiediTasto(FALSE);
    Tick();
    EXPECT_TRUE(Visibile());
}

TEST_F(Scena, PlacesAndAnEmptyTextHides)
{
    tip.ImpostaTesto("Spiegazione");
    ASSERT_TRUE(tip.Crea(&controllo));
    fratello.SetFocus();
    tip.RichiediTasto(FALSE);
    cursore = SchermoControllo().CenterPoint();
    Tick();
    ASSERT_TRUE(Visibile());
    const CRect c = SchermoControllo();
    // Position 2 puts the tip's bottom edge on the control's top edge; 7 is ignored.
    for (int posizione : {0, 1, 2, 7}) {
        tip.ImpostaPosizione(posizione);
        CRect r, client;
        tip.GetWindowRect(&r);
        tip.GetClientRect(&client);
        EXPECT_EQ(r.left, c.left) << posizione;
        if (posizione == 0) {
            EXPECT_EQ(r.top, c.top);
        }
        if (posizione == 1) {
            EXPECT_EQ(r.top, c.bottom);
        }
        if (posizione >= 2) {
            EXPECT_EQ(r.bottom, c.top) << posizione;
        }
        EXPECT_EQ(client.Size(), tip.RettangoloTesto().Size()) << posizione;
    }
    EXPECT_EQ(tip.Posizione(), 2);
    tip.ImpostaTesto("");
    EXPECT_FALSE(Visibile());
    // The timer does not bring back an empty tip.
    Tick();
    EXPECT_FALSE(Visibile());
    EXPECT_EQ(tip.Distruggi(), TRUE);
    EXPECT_EQ(tip.Distruggi(), 1);
}

TEST_F(Scena, TheLabelDrivesItsTip)
{
    CEtichetta etichetta;
    const HWND h = fratello.Detach();
    ASSERT_TRUE(etichetta.SubclassWindow(h));
    etichetta.ImpostaTestoSuggerimento("Premi qui").ImpostaPosizioneSuggerimento(1).ImpostaSuggerimento(TRUE);
    ASSERT_TRUE(etichetta.Suggerimento().m_hWnd);
    EXPECT_EQ(etichetta.Suggerimento().Controllo(), &etichetta);
    EXPECT_EQ(etichetta.Suggerimento().Testo(), CString("Premi qui"));
    controllo.SetFocus();
    CRect r;
    etichetta.GetWindowRect(&r);
    cursore = r.CenterPoint();
    ImpostaStatoTasto(VK_LBUTTON, true);
    etichetta.Suggerimento().SendMessage(WM_TIMER, CControlToolTip::kTimer);
    EXPECT_TRUE(etichetta.Suggerimento().IsWindowVisible());
    CRect t;
    etichetta.Suggerimento().GetWindowRect(&t);
    EXPECT_EQ(t.top, r.bottom);
    etichetta.ImpostaSuggerimento(FALSE);
    EXPECT_EQ(etichetta.Suggerimento().m_hWnd, nullptr);
    etichetta.DestroyWindow();
}
