// Tree walk, text boxes, control texts and labels over translucent patches.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CTreeCtrl.h"
#include "ui/finestre/AiutiFinestre.h"
#include "ui/finestre/EtichettaForma.h"

namespace {

// Fixture with a small forest: A holds A1 and A2, A1 holds A1a, and B holds B1. That gives a
// nested branch, a sibling after a branch, a second root and two kinds of leaf. The destructor
// destroys the parent window while both window objects still exist.
struct Albero
{
    CWnd genitore;
    CTreeCtrl albero;
    HTREEITEM a, a1, a1a, a2, b, b1;
    Albero()
    {
        EXPECT_TRUE(genitore.CreateEx(0, "VantrelProvaAlbero", "A", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
        EXPECT_TRUE(albero.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &genitore, 10));
        a = albero.InsertItem("A");
        a1 = albero.InsertItem("A1", a);
        a1a = albero.InsertItem("A1a", a1);
        a2 = albero.InsertItem("A2", a);
        b = albero.InsertItem("B");
        b1 = albero.InsertItem("B1", b);
    }
    ~Albero() { genitore.DestroyWindow(); }
    std::vector<CString> Cammina(HTREEITEM radice)
    {
        std::vector<CString> visti;
        // A null element asks for the first one, and each call then moves e on in place. The cap
        // of 20 is well above the six items, so a walk that never ended would fail the comparison
        // instead of hanging the run.
        HTREEITEM e = nullptr;
        while (ProssimoElementoAlbero(&albero, e, radice) && visti.size() < 20) visti.push_back(albero.GetItemText(e));
        return visti;
    }
};

} // namespace

TEST(ProssimoElementoAlbero, PreOrderWalkStaysInsideTheRoot)
{
    Albero t;
    // A null root walks every top-level item. With a root given, the walk starts on the root
    // itself and must not climb out of it: A1 stops after A1a although A2 follows, and the leaf B1
    // yields just itself.
    EXPECT_EQ(t.Cammina(nullptr), (std::vector<CString>{"A", "A1", "A1a", "A2", "B", "B1"}));
    EXPECT_EQ(t.Cammina(t.a), (std::vector<CString>{"A", "A1", "A1a", "A2"}));
    EXPECT_EQ(t.Cammina(t.a1), (std::vector<CString>{"A1", "A1a"}));
    EXPECT_EQ(t.Cammina(t.b1), (std::vector<CString>{"B1"}));
}

TEST(RettangoloTesto, FollowsTheTextAlignment)
{
    QImage immagine(50, 50, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.CreaSuImmagine(&immagine));
    // The expected boxes are built from this DC's own measurements, so the test holds whatever
    // font is selected.
    const CSize e = dc.GetTextExtent("Prova");
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // With a zero width the left, right and centre cases would share the same x range and prove
    // nothing.
    ASSERT_GT(e.cx, 0);
    struct Caso
    {
        UINT allineamento;
        CRect atteso;
    };
    // Each box is relative to the reference point (0, 0). Right alignment puts the whole width at
    // negative x, and baseline alignment puts the ascent above zero and the descent below. Both
    // halves of a centred box round toward zero: a width of 7 expects -3 to 3.
    const Caso casi[] = {
        {TA_LEFT | TA_TOP, CRect(0, 0, e.cx, tm.tmHeight)},
        {TA_RIGHT | TA_BOTTOM, CRect(-e.cx, -tm.tmHeight, 0, 0)},
        {TA_CENTER | TA_BASELINE, CRect(-e.cx / 2, -tm.tmAscent, e.cx / 2, tm.tmDescent)},
        {TA_RIGHT | TA_BASELINE, CRect(-e.cx, -tm.tmAscent, 0, tm.tmDescent)},
    };
    for (const Caso& c : casi) {
        // The alignment reaches RettangoloTesto only through the DC, so it must be set before the
        // call.
        dc.SetTextAlign(c.allineamento);
        EXPECT_EQ(RettangoloTesto(&dc, "Prova"), c.atteso) << c.allineamento;
    }
}

TEST(TestoControllo, AtMost255Characters)
{
    CWnd dialogo;
    ASSERT_TRUE(dialogo.CreateEx(0, "VantrelProvaTesto", "D", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CEdit campo;
    ASSERT_TRUE(campo.Create(WS_CHILD, CRect(0, 0, 50, 20), &dialogo, 33));
    // 300 characters pass the limit by 45, and the result must be the first 255, not an empty or
    // failed read.
    const CString lungo(static_cast<char>('x'), 300);
    campo.SetWindowText(lungo);
    EXPECT_EQ(TestoControllo(&dialogo, 33), lungo.Left(255));
    campo.SetWindowText("breve");
    EXPECT_EQ(TestoControllo(&dialogo, 33), CString("breve"));
    // The dialog has no control 99, which must give an empty string.
    EXPECT_EQ(TestoControllo(&dialogo, 99), CString());
    dialogo.DestroyWindow();
}

TEST(ScriviEtichettaForma, PatchAndOutlinePerShape)
{
    // Three distinct colours let one pixel tell its source: white is untouched canvas, blue the
    // patch, red the text or outline.
    const COLORREF bianco = RGB(255, 255, 255), blu = RGB(0, 0, 255), rosso = RGB(255, 0, 0);
    struct Caso
    {
        int forma, opacita;
        bool angoloCoperto;   // the patch's corner: only rectangles cover it
        bool centroCoperto;
        bool contorno;
    };
    // Opacity 0 removes the patch but must leave the outline of shapes 3 to 5. Shape 3 runs at
    // both opacities to show that the two are independent.
    const Caso casi[] = {
        {0, 255, true, true, false}, {1, 255, false, true, false}, {2, 255, false, true, false},
        {3, 255, true, true, true},  {3, 0, false, false, true},   {4, 0, false, false, true},
        {5, 0, false, false, true},
    };
    for (const Caso& c : casi) {
        QImage immagine(200, 100, QImage::Format_RGB32);
        CDC dc;
        ASSERT_TRUE(dc.CreaSuImmagine(&immagine));
        dc.FillSolidRect(0, 0, 200, 100, bianco);
        dc.SetBkColor(blu);
        dc.SetTextColor(rosso);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        // The expected box is rebuilt here step by step: text rectangle, move to the drawing
        // point, squaring for shapes 2 and 5, then the margin.
        CRect box = RettangoloTesto(&dc, "MM");
        box.OffsetRect(60, 40);
        if (c.forma == 2 || c.forma == 5) {
            // The shorter side grows to match the longer, and the odd pixel goes to the bottom or
            // right. A 30 by 15 box has d = 15 and gains 7 above and 8 below; a 10 by 15 box has d
            // = -5 and gains 2 left and 3 right.
            const int d = box.Width() - box.Height();
            if (d > 0) box.InflateRect(0, d / 2, 0, d - d / 2);
            else box.InflateRect(-d / 2, 0, -d - (-d) / 2, 0);
        }
        // The margin is the same on all sides, so a squared box stays square.
        box.InflateRect(4, 4);
        ScriviEtichettaForma(&dc, 60, 40, "MM", c.opacita, c.forma);
        // Just inside the corner and at the middle of the left edge's inner side.
        EXPECT_EQ(dc.GetPixel(box.left + 1, box.top + 1) == blu, c.angoloCoperto) << c.forma << "/" << c.opacita;
        // Two pixels in is still within the 4 pixel margin, so the probe meets the patch and not
        // the red text.
        EXPECT_EQ(dc.GetPixel(box.left + 2, box.CenterPoint().y) == blu, c.centroCoperto) << c.forma << "/" << c.opacita;
        // The outline lies on the box's edge (a rectangle's corner, an ellipse's leftmost point).
        const CPoint bordo = c.forma == 3 ? CPoint(box.left, box.top) : CPoint(box.left, box.CenterPoint().y);
        EXPECT_EQ(dc.GetPixel(bordo) == rosso, c.contorno) << c.forma << "/" << c.opacita;
        // Nothing outside the box.
        EXPECT_EQ(dc.GetPixel(box.left - 2, box.top - 2), bianco);
    }
}
