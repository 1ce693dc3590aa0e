// A window's own scroll bars: shown by style, range or ShowScrollBar outside the client area
// (WM_SIZE tells the smaller client), and the user's actions on them as WM_HSCROLL/WM_VSCROLL.
#include <gtest/gtest.h>

#include <tuple>

#include <QCoreApplication>
#include <QWheelEvent>

#include "platform/ui/ControlliComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/detail/Finestra.h"

namespace {

using ScorrimentoRegistrato = std::tuple<UINT, UINT, UINT>; // message, code, position

class CFinestraScorrevole : public CWnd
{
public:
    std::vector<ScorrimentoRegistrato> scorrimenti;
    std::vector<CSize> dimensioni;
    std::vector<CScrollBar*> barre;
    // On SB_THUMBPOSITION the window moves its thumb, as windows do.
    bool seguiPollice = false;
    CPoint ultimoClic{-1, -1};
    int rotella = 0;

protected:
    afx_msg void OnHScroll(UINT codice, UINT pos, CScrollBar* barra) { Registra(WM_HSCROLL, codice, pos, barra); }
    afx_msg void OnVScroll(UINT codice, UINT pos, CScrollBar* barra) { Registra(WM_VSCROLL, codice, pos, barra); }
    afx_msg void OnSize(UINT, int cx, int cy) { dimensioni.emplace_back(cx, cy); }
    // Marked among the sizes: (-1, -1).
    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        dimensioni.emplace_back(-1, -1);
        return 0;
    }
    afx_msg void OnLButtonDown(UINT, CPoint p) { ultimoClic = p; }
    afx_msg BOOL OnMouseWheel(UINT, short delta, CPoint)
    {
        rotella += delta;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()

private:
    void Registra(UINT messaggio, UINT codice, UINT pos, CScrollBar* barra)
    {
        scorrimenti.emplace_back(messaggio, codice, pos);
        barre.push_back(barra);
        if (seguiPollice && codice == SB_THUMBPOSITION)
            SetScrollPos(messaggio == WM_HSCROLL ? SB_HORZ : SB_VERT, static_cast<int>(pos));
    }
};

BEGIN_MESSAGE_MAP(CFinestraScorrevole, CWnd)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

struct FinestraScorrevole
{
    CFinestraScorrevole w;
    explicit FinestraScorrevole(DWORD stile = 0)
    {
        EXPECT_TRUE(w.CreateEx(0, "VantrelProva", "Barre", WS_OVERLAPPEDWINDOW | WS_VISIBLE | stile,
                               CRect(40, 50, 440, 350), nullptr, 0));
    }
};

CSize ClienteScorrevole(const CWnd& w)
{
    CRect r;
    w.GetClientRect(&r);
    return r.Size();
}

constexpr int kLargoBarraFinestra = 17; // SM_CXVSCROLL, SM_CYHSCROLL

} // namespace

TEST(BarreFinestra, FuoriDallAreaClienteComeStileIntervalloOComando)
{
    FinestraScorrevole f;
    f.w.dimensioni.clear();
    EXPECT_EQ(ClienteScorrevole(f.w), CSize(400, 300));
    EXPECT_FALSE(f.w.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    struct Passo
    {
        const char* nome;
        std::function<void(CWnd&)> azione;
        CSize cliente;
        DWORD stile;
    } passi[] = {
        {"verticale", [](CWnd& w) { w.ShowScrollBar(SB_VERT); }, {400 - kLargoBarraFinestra, 300}, WS_VSCROLL},
        {"entrambe", [](CWnd& w) { w.ShowScrollBar(SB_BOTH); }, {400 - kLargoBarraFinestra, 300 - kLargoBarraFinestra}, WS_VSCROLL | WS_HSCROLL},
        {"nessuna", [](CWnd& w) { w.ShowScrollBar(SB_BOTH, FALSE); }, {400, 300}, 0},
        // A range to scroll over brings a bar up, an empty one takes it away.
        {"intervallo orizzontale", [](CWnd& w) { w.SetScrollRange(SB_HORZ, 0, 2000); }, {400, 300 - kLargoBarraFinestra}, WS_HSCROLL},
        {"intervallo vuoto", [](CWnd& w) { w.SetScrollRange(SB_HORZ, 5, 5); }, {400, 300}, 0},
        {"stile", [](CWnd& w) { w.ModifyStyle(0, WS_VSCROLL); }, {400 - kLargoBarraFinestra, 300}, WS_VSCROLL},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        f.w.dimensioni.clear();
        p.azione(f.w);
        EXPECT_EQ(ClienteScorrevole(f.w), p.cliente);
        EXPECT_EQ(f.w.GetStyle() & (WS_HSCROLL | WS_VSCROLL), p.stile);
        // The window hears of its smaller client area at once.
        ASSERT_EQ(f.w.dimensioni.size(), 1u);
        EXPECT_EQ(f.w.dimensioni.back(), p.cliente);
    }
    // The client area keeps its origin: a click is where it was.
    ClicMouse(f.w, CPoint(30, 40));
    EXPECT_EQ(f.w.ultimoClic, CPoint(30, 40));
    // A resize of the window leaves the bar's width outside the client.
    f.w.dimensioni.clear();
    f.w.MoveWindow(40, 50, 300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(ClienteScorrevole(f.w), CSize(300 - kLargoBarraFinestra, 200));
    ASSERT_FALSE(f.w.dimensioni.empty());
    EXPECT_EQ(f.w.dimensioni.back(), CSize(300 - kLargoBarraFinestra, 200));
}

TEST(BarreFinestra, IntervalloPaginaEPosizione)
{
    FinestraScorrevole creata(WS_VSCROLL);
    // Made by the style: shown, from 0 to 100.
    int minimo = -1, massimo = -1;
    creata.w.GetScrollRange(SB_VERT, &minimo, &massimo);
    EXPECT_EQ(std::pair(minimo, massimo), std::pair(0, 100));
    EXPECT_EQ(ClienteScorrevole(creata.w), CSize(400 - kLargoBarraFinestra, 300));
    // Its first WM_SIZE, after WM_CREATE, tells the client without the bar.
    ASSERT_GE(creata.w.dimensioni.size(), 2u);
    EXPECT_EQ(creata.w.dimensioni[0], CSize(-1, -1));
    EXPECT_EQ(creata.w.dimensioni[1], CSize(400 - kLargoBarraFinestra, 300));

    FinestraScorrevole f;
    f.w.SetScrollRange(SB_HORZ, 0, 2000);
    EXPECT_EQ(f.w.SetScrollPos(SB_HORZ, 1500), 0);
    EXPECT_EQ(f.w.GetScrollPos(SB_HORZ), 1500);
    f.w.SetScrollPos(SB_HORZ, 3000);
    EXPECT_EQ(f.w.GetScrollPos(SB_HORZ), 2000);
    f.w.SetScrollPos(SB_HORZ, -5);
    EXPECT_EQ(f.w.GetScrollPos(SB_HORZ), 0);
    // The page covers the end of the range: the last position is nMax - nPage + 1.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    f.w.SetScrollInfo(SB_VERT, &si);
    SCROLLINFO letto{};
    ASSERT_TRUE(f.w.GetScrollInfo(SB_VERT, &letto));
    EXPECT_EQ(std::tuple(letto.nMin, letto.nMax, letto.nPage, letto.nPos), std::tuple(0, 99, 10u, 90));
    EXPECT_EQ(f.w.GetScrollLimit(SB_VERT), 90);
    EXPECT_EQ(ClienteScorrevole(f.w), CSize(400 - kLargoBarraFinestra, 300 - kLargoBarraFinestra));
    // A page covering the whole range: hidden, or kept disabled when asked.
    si = SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10, 0, 0};
    f.w.SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(ClienteScorrevole(f.w), CSize(400 - kLargoBarraFinestra, 300 - kLargoBarraFinestra));
    EXPECT_FALSE(AzioneBarraScorrimento(f.w, SB_VERT, SB_LINEDOWN));
    si.fMask = SIF_RANGE | SIF_PAGE;
    f.w.SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(ClienteScorrevole(f.w), CSize(400, 300 - kLargoBarraFinestra));
    EXPECT_FALSE(AzioneBarraScorrimento(f.w, SB_VERT, SB_LINEDOWN));
    EXPECT_TRUE(f.w.scorrimenti.empty());
}

TEST(BarreFinestra, AzioniDellUtenteComeMessaggiDiScorrimento)
{
    FinestraScorrevole f;
    for (int barra : {SB_HORZ, SB_VERT}) {
        f.w.SetScrollRange(barra, 0, 2000);
        f.w.SetScrollPos(barra, 1000);
    }
    const std::string percorso = std::string(VANTREL_CARTELLA_BUILD) + "/barre_finestra.png";
    EXPECT_TRUE(SalvaImmagineFinestra(f.w, percorso.c_str()));
    struct Caso
    {
        int barra;
        UINT codice;
        int posizione;
        std::vector<ScorrimentoRegistrato> attesi;
    } casi[] = {
        {SB_VERT, SB_LINEUP, 0, {{WM_VSCROLL, SB_LINEUP, 1000}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
        {SB_VERT, SB_LINEDOWN, 0, {{WM_VSCROLL, SB_LINEDOWN, 1000}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
        {SB_HORZ, SB_PAGEUP, 0, {{WM_HSCROLL, SB_PAGEUP, 1000}, {WM_HSCROLL, SB_ENDSCROLL, 0}}},
        {SB_HORZ, SB_PAGEDOWN, 0, {{WM_HSCROLL, SB_PAGEDOWN, 1000}, {WM_HSCROLL, SB_ENDSCROLL, 0}}},
        {SB_HORZ, SB_THUMBTRACK, 1500, {{WM_HSCROLL, SB_THUMBTRACK, 1500}}},
        // The held thumb goes on to 1600 and is let go there.
        {SB_HORZ, SB_THUMBPOSITION, 1600,
         {{WM_HSCROLL, SB_THUMBTRACK, 1600}, {WM_HSCROLL, SB_THUMBPOSITION, 1600}, {WM_HSCROLL, SB_ENDSCROLL, 0}}},
        {SB_VERT, SB_THUMBPOSITION, 250,
         {{WM_VSCROLL, SB_THUMBTRACK, 250}, {WM_VSCROLL, SB_THUMBPOSITION, 250}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "barra " << c.barra << " codice " << c.codice);
        f.w.scorrimenti.clear();
        ASSERT_TRUE(AzioneBarraScorrimento(f.w, c.barra, c.codice, c.posizione));
        EXPECT_EQ(f.w.scorrimenti, c.attesi);
        // The bar moves nothing by itself: the position is the window's.
        EXPECT_EQ(f.w.GetScrollPos(c.barra), 1000);
        if (c.codice == SB_THUMBTRACK) {
            SCROLLINFO si{};
            f.w.GetScrollInfo(c.barra, &si, SIF_TRACKPOS);
            EXPECT_EQ(si.nTrackPos, 1500);
        }
    }
    // Window bars come with no control.
    for (CScrollBar* b : f.w.barre) EXPECT_EQ(b, nullptr);
    // A window that follows the thumb keeps it where it was let go.
    f.w.seguiPollice = true;
    ASSERT_TRUE(AzioneBarraScorrimento(f.w, SB_HORZ, SB_THUMBPOSITION, 1750));
    EXPECT_EQ(f.w.GetScrollPos(SB_HORZ), 1750);
    SCROLLINFO si{};
    f.w.GetScrollInfo(SB_HORZ, &si, SIF_TRACKPOS | SIF_POS);
    EXPECT_EQ(si.nTrackPos, 1750);
    // The wheel over a bar is the window's, and moves nothing by itself.
    QWidget* verticale = ui::WidgetBarra(f.w.m_hWnd, SB_VERT);
    ASSERT_NE(verticale, nullptr);
    QWheelEvent rotella(QPointF(5, 5), QPointF(verticale->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    f.w.scorrimenti.clear();
    QCoreApplication::sendEvent(verticale, &rotella);
    EXPECT_EQ(f.w.rotella, -120);
    EXPECT_TRUE(f.w.scorrimenti.empty());
    EXPECT_EQ(f.w.GetScrollPos(SB_VERT), 1000);
    // No bar, no action.
    f.w.ShowScrollBar(SB_BOTH, FALSE);
    f.w.scorrimenti.clear();
    EXPECT_FALSE(AzioneBarraScorrimento(f.w, SB_HORZ, SB_LINEUP));
    EXPECT_TRUE(f.w.scorrimenti.empty());
}
