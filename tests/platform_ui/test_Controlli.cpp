// Common controls: list view notifications, tree view, up-down with buddy, tabs, tool tips.
#include <gtest/gtest.h>

#include "platform/ui/CButton.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/detail/Finestra.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/ui/ProvaDialoghi.h"
#include "ScriptProva.h"

namespace {

class CDialogoListe : public CDialog
{
public:
    CDialogoListe() : CDialog(IDD_PROVA) {}
    CListCtrl m_lista;
    CTreeCtrl m_albero;
    std::vector<NMLISTVIEW> cambi;
    std::vector<UINT> codiciAlbero;
    std::vector<int> delta;
    BOOL rifiutaScheda = FALSE;
    int cambiScheda = 0;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_LISTVIEW, m_lista);
        DDX_Control(pDX, IDC_ALBERO, m_albero);
    }

protected:
    afx_msg void OnCambio(NMHDR* nm, LRESULT* r)
    {
        cambi.push_back(*reinterpret_cast<NMLISTVIEW*>(nm));
        *r = 0;
    }
    afx_msg void OnAlbero(NMHDR* nm, LRESULT* r)
    {
        codiciAlbero.push_back(nm->code);
        *r = 0;
    }
    afx_msg void OnDelta(NMHDR* nm, LRESULT* r)
    {
        auto* ud = reinterpret_cast<NMUPDOWN*>(nm);
        delta.push_back(ud->iDelta);
        *r = ud->iPos + ud->iDelta > 3; // refuses to go past 3
    }
    afx_msg void OnSchedaCambia(NMHDR*, LRESULT* r) { *r = rifiutaScheda; }
    afx_msg BOOL OnTestoSuggerimento(UINT id, NMHDR* nm, LRESULT*)
    {
        if (id != IDC_LISTA) return FALSE;
        auto* di = reinterpret_cast<NMTTDISPINFO*>(nm);
        std::snprintf(di->szText, sizeof(di->szText), "Lista %u", id);
        return TRUE;
    }
    afx_msg void OnScheda(NMHDR*, LRESULT*) { ++cambiScheda; }
public:
    // Custom draw: row 0's second cell red, row 1's second cell bold, a selected row 2 blue with
    // black text instead of the highlight.
    bool disegna = false;
    CFont* grassetto = nullptr;
    std::vector<DWORD> stadi;
    afx_msg void OnDisegno(NMHDR* nm, LRESULT* r)
    {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
        stadi.push_back(cd->nmcd.dwDrawStage);
        *r = CDRF_DODEFAULT;
        if (!disegna) return;
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) *r = CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) *r = CDRF_NOTIFYSUBITEMDRAW;
        if (cd->nmcd.dwDrawStage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) return;
        if (cd->nmcd.dwItemSpec == 0 && cd->iSubItem == 1) cd->clrText = RGB(255, 0, 0);
        if (cd->nmcd.dwItemSpec == 1 && cd->iSubItem == 1 && grassetto) {
            ::SelectObject(cd->nmcd.hdc, grassetto->GetSafeHandle());
            *r = CDRF_NEWFONT;
        }
        if (cd->nmcd.dwItemSpec == 2 && (cd->nmcd.uItemState & CDIS_SELECTED)) {
            cd->nmcd.uItemState &= ~CDIS_SELECTED;
            cd->clrTextBk = RGB(0, 0, 255);
            cd->clrText = RGB(0, 0, 0);
        }
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDialogoListe, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LISTVIEW, OnCambio)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_LISTVIEW, OnDisegno)
    ON_NOTIFY(TVN_SELCHANGED, IDC_ALBERO, OnAlbero)
    ON_NOTIFY(TVN_DELETEITEM, IDC_ALBERO, OnAlbero)
    ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN, OnDelta)
    ON_NOTIFY(TCN_SELCHANGING, IDC_SCHEDE, OnSchedaCambia)
    ON_NOTIFY(TCN_SELCHANGE, IDC_SCHEDE, OnScheda)
    ON_NOTIFY(TCN_SELCHANGING, IDC_SCHEDE + 1, OnSchedaCambia)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnTestoSuggerimento)
END_MESSAGE_MAP()

int CALLBACK_Confronta(LPARAM a, LPARAM b, LPARAM verso) { return static_cast<int>(verso * (a - b)); }

class Controlli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CaricaScriptProva();
        ASSERT_TRUE(d.Create(IDD_PROVA));
    }
    CDialogoListe d;
};

} // namespace

TEST_F(Controlli, ListaMandaLvnItemChanged)
{
    CListCtrl& l = d.m_lista;
    l.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    EXPECT_EQ(l.InsertColumn(0, "Nome", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(l.InsertColumn(1, "Valore", LVCFMT_RIGHT, 50), 1);
    for (int i = 0; i < 3; ++i) {
        CString t;
        t.Format("voce %d", i);
        EXPECT_EQ(l.InsertItem(i, t), i);
        l.SetItemText(i, 1, "x");
        l.SetItemData(i, static_cast<DWORD_PTR>(10 + i));
    }
    EXPECT_EQ(l.GetItemCount(), 3);
    EXPECT_EQ(l.GetItemText(1, 0), "voce 1");
    EXPECT_EQ(l.GetItemText(2, 1), "x");
    EXPECT_EQ(l.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(l.GetHeaderCtrl()->GetClassName(), "SysHeader32");

    d.cambi.clear();
    EXPECT_TRUE(l.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    ASSERT_EQ(d.cambi.size(), 1u);
    EXPECT_EQ(d.cambi[0].hdr.idFrom, static_cast<UINT_PTR>(IDC_LISTVIEW));
    EXPECT_EQ(d.cambi[0].hdr.hwndFrom, l.m_hWnd);
    EXPECT_EQ(d.cambi[0].iItem, 1);
    EXPECT_EQ(d.cambi[0].uNewState & LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(d.cambi[0].uOldState & LVIS_SELECTED, 0u);
    EXPECT_EQ(d.cambi[0].lParam, 11);
    EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(l.GetSelectedCount(), 1u);

    d.cambi.clear();
    EXPECT_FALSE(l.GetCheck(2));
    l.SetCheck(2);
    EXPECT_TRUE(l.GetCheck(2));
    ASSERT_EQ(d.cambi.size(), 1u);
    EXPECT_EQ(d.cambi[0].uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));

    // Sort by item data, descending; the selection follows its item.
    EXPECT_TRUE(l.SortItems(&CALLBACK_Confronta, static_cast<DWORD_PTR>(-1)));
    EXPECT_EQ(l.GetItemData(0), 12u);
    EXPECT_EQ(l.GetItemText(2, 0), "voce 0");
    EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_TRUE(l.GetCheck(0));
    // The user's click selects as Win32 does: the old item loses its state, the new one gains it.
    d.cambi.clear();
    CRect r;
    ASSERT_TRUE(l.GetItemRect(0, &r, LVIR_BOUNDS));
    l.ShowWindow(SW_SHOW);
    d.ShowWindow(SW_SHOW);
    ClicMouse(l, CPoint(r.left + 20, (r.top + r.bottom) / 2));
    EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 0);
    ASSERT_GE(d.cambi.size(), 2u);
    EXPECT_EQ(d.cambi[0].iItem, 1);
    EXPECT_EQ(d.cambi[0].uNewState & LVIS_SELECTED, 0u);
    EXPECT_EQ(d.cambi.back().iItem, 0);
    EXPECT_EQ(d.cambi.back().uNewState & LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(l.DeleteItem(0));
    EXPECT_EQ(l.GetItemCount(), 2);
    EXPECT_FALSE(l.DeleteItem(5));
}

// Pixels near one colour, and dark pixels, inside a cell of the list's picture.
namespace {

struct ContaCella
{
    int colore = 0, scuri = 0;
};
ContaCella ContaPixelCella(QTreeWidget* t, const QImage& img, int riga, int colonna, QRgb colore)
{
    ContaCella c;
    const QRect r = t->visualRect(t->model()->index(riga, colonna)).intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Near the colour: text edges are blended with the background.
            if (std::abs(qRed(p) - qRed(colore)) < 60 && std::abs(qGreen(p) - qGreen(colore)) < 60 &&
                std::abs(qBlue(p) - qBlue(colore)) < 60)
                ++c.colore;
            if (qGray(p) < 100) ++c.scuri;
        }
    return c;
}

// The parent's custom draw reaches the rows and cells it asks for: its text colour, its font
// (CDRF_NEWFONT) and a selected row painted in its own colours; a parent that answers the
// first question with the default is asked nothing more.
TEST_F(Controlli, ListaDisegnoPersonale)
{
    CListCtrl& l = d.m_lista;
    l.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    l.InsertColumn(0, "Nome", LVCFMT_LEFT, 90);
    l.InsertColumn(1, "Valore", LVCFMT_LEFT, 90);
    for (int i = 0; i < 3; ++i) {
        l.InsertItem(i, "WWWWW");
        l.SetItemText(i, 1, "WWWWW");
    }
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    CFont normale, grassetto;
    normale.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    grassetto.CreateFontIndirect(&lf);
    l.SetFont(&normale);
    EXPECT_EQ(l.GetFont()->GetSafeHandle(), normale.GetSafeHandle());
    l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    auto* t = qobject_cast<QTreeWidget*>(l.m_hWnd->widget.data());
    ASSERT_NE(t, nullptr);
    t->resize(200, 120);

    d.stadi.clear();
    QImage img = t->viewport()->grab().toImage();
    ASSERT_FALSE(d.stadi.empty());
    EXPECT_EQ(d.stadi, std::vector<DWORD>{CDDS_PREPAINT});
    const int pienoSelezione = ContaPixelCella(t, img, 2, 0, qRgb(0, 0, 255)).colore;
    EXPECT_EQ(ContaPixelCella(t, img, 0, 1, qRgb(255, 0, 0)).colore, 0);

    d.disegna = true;
    d.grassetto = &grassetto;
    d.stadi.clear();
    img = t->viewport()->grab().toImage();
    img.save(VANTREL_CARTELLA_BUILD "/lista_disegno_personale.png");
    EXPECT_GT(std::count(d.stadi.begin(), d.stadi.end(), CDDS_ITEMPREPAINT | CDDS_SUBITEM), 5);
    EXPECT_GT(ContaPixelCella(t, img, 0, 1, qRgb(255, 0, 0)).colore, 10);
    EXPECT_EQ(ContaPixelCella(t, img, 0, 0, qRgb(255, 0, 0)).colore, 0);
    // The same text heavier in the bold cell.
    const int scuriNormale = ContaPixelCella(t, img, 1, 0, 0).scuri;
    const int scuriGrassetto = ContaPixelCella(t, img, 1, 1, 0).scuri;
    EXPECT_GT(scuriGrassetto, scuriNormale * 5 / 4) << scuriNormale << " " << scuriGrassetto;
    // The selected row in the parent's blue, not the highlight.
    const QRect cella = t->visualRect(t->model()->index(2, 0));
    EXPECT_GT(ContaPixelCella(t, img, 2, 0, qRgb(0, 0, 255)).colore, cella.width() * cella.height() / 2);
    EXPECT_EQ(pienoSelezione, 0);
    EXPECT_GT(ContaPixelCella(t, img, 2, 0, 0).scuri, 10);

    // WM_SETFONT on any control: its text shows in the font, GetFont gives it back.
    CWnd* edit = d.GetDlgItem(IDC_INTERO);
    EXPECT_EQ(edit->GetFont(), nullptr);
    edit->SetFont(&grassetto);
    EXPECT_EQ(edit->GetFont()->GetSafeHandle(), grassetto.GetSafeHandle());
    EXPECT_TRUE(edit->m_hWnd->widget->font().bold());
    EXPECT_EQ(edit->m_hWnd->widget->font().pixelSize(), 12);
    edit->SetFont(nullptr);
    EXPECT_FALSE(edit->m_hWnd->widget->font().bold());
}

// Owner-drawn tabs record what their owner was asked to draw and paint each tab in one colour.
class SchedeDisegnateProva : public CTabCtrl
{
public:
    std::vector<std::pair<UINT, UINT>> disegnate; // item, state
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        disegnate.emplace_back(dis->itemID, dis->itemState);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
};

// Captions as the program's tabbed bar draws them: text in the DC's font.
class SchedeConTestoProva : public CTabCtrl
{
public:
    CImageList* icone = nullptr;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, RGB(255, 255, 255));
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkMode(TRANSPARENT);
        CRect r(dis->rcItem);
        if (icone) icone->Draw(dc, 0, CPoint(r.left, r.top), ILD_TRANSPARENT);
        r.left += 16;
        dc->DrawText("Campiture", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

} // namespace

// On a screen scaled by 2 the owner draws at the screen's pixels: the captions' edges fall inside
// 2x2 blocks, where a picture drawn small and enlarged has every block of one colour.
TEST_F(Controlli, SchedeDisegnateAScalaDue)
{
    SchedeConTestoProva s;
    ASSERT_TRUE(s.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_BUTTONS, CRect(0, 0, 300, 40), &d, IDC_SCHEDE + 2));
    s.InsertItem(0, "Campiture");
    s.InsertItem(1, "Campiture");
    // An icon with transparent corners, drawn by the owner through its image list.
    CImageList icone;
    ASSERT_TRUE(icone.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    QImage rossa(16, 16, QImage::Format_ARGB32);
    rossa.fill(Qt::transparent);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) rossa.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_EQ(icone.AggiungiImmagine(rossa), 0);
    s.icone = &icone;
    QWidget* w = s.m_hWnd->widget.data();
    QImage img(w->size() * 2, QImage::Format_RGB32);
    img.setDevicePixelRatio(2);
    img.fill(Qt::white);
    w->render(&img);
    img.save(VANTREL_CARTELLA_BUILD "/schede_disegnate_scala_due.png");
    CRect r;
    ASSERT_TRUE(s.GetItemRect(0, &r));
    int scuri = 0, misti = 0;
    for (int y = r.top * 2; y + 1 < r.bottom * 2; y += 2)
        for (int x = r.left * 2; x + 1 < r.right * 2; x += 2) {
            const QRgb a = img.pixel(x, y);
            if (qGray(a) < 128) ++scuri;
            if (a != img.pixel(x + 1, y) || a != img.pixel(x, y + 1) || a != img.pixel(x + 1, y + 1)) ++misti;
        }
    EXPECT_GT(scuri, 10) << "no caption drawn";
    // The icon (at the inside's corner, 2 pixels in): its red middle, its transparent corners the
    // white the owner filled.
    EXPECT_EQ(QColor(img.pixel((r.left + 10) * 2, (r.top + 10) * 2)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel((r.left + 3) * 2, (r.top + 3) * 2)), QColor(255, 255, 255));
    EXPECT_GT(misti, 20) << "the caption was enlarged from a small picture";
}

// Owner-drawn tabs wrap into rows, each tab drawn by its owner inside the frame the control
// draws; a click picks a tab unless the owner refuses; with the tab look the selected tab's row
// lies next to the page.
TEST_F(Controlli, SchedeDisegnateInPiuRighe)
{
    SchedeDisegnateProva s;
    ASSERT_TRUE(s.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_MULTILINE | TCS_BUTTONS, CRect(0, 0, 300, 150),
                         &d, IDC_SCHEDE + 1));
    for (int i = 0; i < 10; ++i) {
        CString t;
        t.Format("Scheda %d", i);
        EXPECT_EQ(s.InsertItem(i, t), i);
    }
    EXPECT_EQ(s.GetCurSel(), 0);
    const int righe = s.GetRowCount();
    ASSERT_GE(righe, 2);
    std::vector<CRect> r(10);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(s.GetItemRect(i, &r[static_cast<size_t>(i)]));
        EXPECT_GE(r[static_cast<size_t>(i)].left, 0);
        EXPECT_LE(r[static_cast<size_t>(i)].right, 300);
        EXPECT_EQ(r[static_cast<size_t>(i)].top % 27, 0) << i;
        for (int j = 0; j < i; ++j) {
            CRect x;
            EXPECT_FALSE(x.IntersectRect(&r[static_cast<size_t>(i)], &r[static_cast<size_t>(j)])) << i << " " << j;
        }
    }
    EXPECT_EQ(r[9].top, (righe - 1) * 27);
    CRect area(0, 0, 300, 150);
    s.AdjustRect(FALSE, &area);
    EXPECT_EQ(area.top, righe * 27 - 3);
    s.ModifyStyle(TCS_MULTILINE, 0);
    EXPECT_EQ(s.GetRowCount(), 1);
    s.ModifyStyle(0, TCS_MULTILINE);
    EXPECT_EQ(s.GetRowCount(), righe);

    // The owner draws every tab, only the current one selected.
    QWidget* w = s.m_hWnd->widget.data();
    QImage img = w->grab().toImage();
    img.save(VANTREL_CARTELLA_BUILD "/schede_disegnate_pulsanti.png");
    ASSERT_EQ(s.disegnate.size(), 10u);
    for (const auto& [voce, stato] : s.disegnate) EXPECT_EQ((stato & ODS_SELECTED) != 0, voce == 0) << voce;
    EXPECT_EQ(QColor(img.pixel(r[0].CenterPoint().x, r[0].CenterPoint().y)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(r[9].CenterPoint().x, r[9].CenterPoint().y)), QColor(0, 0, 255));

    // Clicks: refused by the owner, then taken; a right click is told.
    d.rifiutaScheda = TRUE;
    ClicMouse(s, r[9].CenterPoint());
    EXPECT_EQ(s.GetCurSel(), 0);
    d.rifiutaScheda = FALSE;
    ClicMouse(s, r[9].CenterPoint());
    EXPECT_EQ(s.GetCurSel(), 9);
    TCHITTESTINFO prova{{r[9].CenterPoint().x, r[9].CenterPoint().y}, 0};
    EXPECT_EQ(s.HitTest(&prova), 9);
    EXPECT_EQ(prova.flags, TCHT_ONITEM);

    // The tab look: rows 21 apart, the selected tab's row at the bottom.
    s.ModifyStyle(TCS_BUTTONS, 0);
    s.SetCurSel(0);
    s.GetItemRect(0, &r[0]);
    EXPECT_EQ(r[0].top, (s.GetRowCount() - 1) * 21);
    s.GetItemRect(9, &r[9]);
    EXPECT_LT(r[9].top, r[0].top);
    s.disegnate.clear();
    w->grab().toImage().save(VANTREL_CARTELLA_BUILD "/schede_disegnate_linguette.png");
    EXPECT_EQ(s.disegnate.size(), 10u);
    s.DeleteAllItems();
    EXPECT_EQ(s.GetItemCount(), 0);
    EXPECT_EQ(s.GetCurSel(), -1);
}

TEST_F(Controlli, AlberoConDatiENotifiche)
{
    CTreeCtrl& t = d.m_albero;
    HTREEITEM radice = t.InsertItem("Radice");
    HTREEITEM b = t.InsertItem("b", radice);
    HTREEITEM a = t.InsertItem("a", radice, TVI_SORT);
    t.SetItemData(b, 7);
    EXPECT_EQ(t.GetCount(), 3u);
    EXPECT_EQ(t.GetRootItem(), radice);
    EXPECT_EQ(t.GetChildItem(radice), a);
    EXPECT_EQ(t.GetNextSiblingItem(a), b);
    EXPECT_EQ(t.GetParentItem(b), radice);
    EXPECT_EQ(t.GetItemData(b), 7u);
    EXPECT_EQ(t.GetItemText(a), "a");
    EXPECT_TRUE(t.Expand(radice, TVE_EXPAND));
    EXPECT_TRUE(t.GetItemState(radice, TVIS_EXPANDED) & TVIS_EXPANDED);
    t.SetCheck(b, TRUE);
    EXPECT_TRUE(t.GetCheck(b));
    EXPECT_FALSE(t.GetCheck(a));
    d.codiciAlbero.clear();
    EXPECT_TRUE(t.SelectItem(b));
    EXPECT_EQ(t.GetSelectedItem(), b);
    EXPECT_EQ(d.codiciAlbero, std::vector<UINT>{TVN_SELCHANGED});
    d.codiciAlbero.clear();
    EXPECT_TRUE(t.DeleteItem(radice));
    EXPECT_EQ(d.codiciAlbero.size(), 3u);
    EXPECT_EQ(t.GetCount(), 0u);
    // A handle of a deleted item is refused, not followed.
    EXPECT_EQ(t.GetItemText(b), "");
    EXPECT_FALSE(t.SetItemData(b, 1));
}

TEST_F(Controlli, FrecceConCompagnoESchede)
{
    auto* spin = static_cast<CSpinButtonCtrl*>(d.GetDlgItem(IDC_SPIN));
    EXPECT_EQ(spin->GetBuddy(), d.GetDlgItem(IDC_SPIN_EDIT));
    spin->SetRange32(0, 10);
    spin->SetPos32(2);
    EXPECT_EQ(TestoControllo(d, IDC_SPIN_EDIT), "2");
    // The user's arrows ask the parent first; it refuses to pass 3.
    QWidget* w = spin->Widget();
    ASSERT_NE(w, nullptr);
    auto pulsanti = w->findChildren<QAbstractButton*>();
    ASSERT_EQ(pulsanti.size(), 2);
    pulsanti[0]->click();
    pulsanti[0]->click();
    EXPECT_EQ(d.delta, (std::vector<int>{1, 1}));
    EXPECT_EQ(TestoControllo(d, IDC_SPIN_EDIT), "3");
    ImpostaTestoControllo(d, IDC_SPIN_EDIT, "8");
    EXPECT_EQ(spin->GetPos32(), 8);

    auto* schede = static_cast<CTabCtrl*>(d.GetDlgItem(IDC_SCHEDE));
    schede->InsertItem(0, "Prima");
    schede->InsertItem(1, "Seconda");
    EXPECT_EQ(schede->GetCurSel(), 0);
    schede->SetCurSel(1);
    EXPECT_EQ(d.cambiScheda, 0); // the program's change is not told
    auto* barra = qobject_cast<QTabBar*>(schede->Widget());
    ASSERT_NE(barra, nullptr);
    d.rifiutaScheda = TRUE;
    emit barra->tabBarClicked(0);
    EXPECT_EQ(schede->GetCurSel(), 1);
    d.rifiutaScheda = FALSE;
    emit barra->tabBarClicked(0);
    EXPECT_EQ(schede->GetCurSel(), 0);
    EXPECT_EQ(d.cambiScheda, 1);

    auto* p = static_cast<CProgressCtrl*>(d.GetDlgItem(IDC_PROGRESSO));
    p->SetRange32(0, 100);
    p->SetStep(40);
    p->StepIt();
    p->StepIt();
    EXPECT_EQ(p->GetPos(), 80);
    p->StepIt();
    EXPECT_EQ(p->GetPos(), 20);
}

TEST_F(Controlli, SuggerimentiConRichiamo)
{
    CToolTipCtrl tt;
    ASSERT_TRUE(tt.Create(&d));
    CWnd* edit = d.GetDlgItem(IDC_INTERO);
    CWnd* lista = d.GetDlgItem(IDC_LISTA);
    CWnd* cursore = d.GetDlgItem(IDC_CURSORE);
    EXPECT_TRUE(tt.AddTool(edit, "Un intero"));
    EXPECT_TRUE(tt.AddTool(lista));
    EXPECT_TRUE(tt.AddTool(cursore));
    EXPECT_EQ(tt.GetToolCount(), 3);
    MSG m{edit->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {0, 0}};
    tt.RelayEvent(&m);
    EXPECT_EQ(tt.TestoMostrato(), "Un intero");
    // Texts asked of the parent (TTN_NEEDTEXT) by the tool's control id.
    m.hwnd = lista->m_hWnd;
    tt.RelayEvent(&m);
    EXPECT_EQ(tt.TestoMostrato(), "Lista 1040");
    m.hwnd = cursore->m_hWnd;
    tt.RelayEvent(&m);
    EXPECT_EQ(tt.TestoMostrato(), ""); // the parent declines this one
    tt.UpdateTipText("Nuovo", edit);
    m.hwnd = edit->m_hWnd;
    tt.RelayEvent(&m);
    EXPECT_EQ(tt.TestoMostrato(), "Nuovo");
    tt.Activate(FALSE);
    tt.RelayEvent(&m);
    EXPECT_EQ(tt.TestoMostrato(), "");
}

// A check box or radio button of style BS_MULTILINE wraps its text at words to its width, and
// again when it is made wider; its window text stays whole.
TEST_F(Controlli, CaselleSuPiuRighe)
{
    const char* testo = "Abilita il posizionamento dell'incisione tangente a considerare anche gli enti sullo stesso "
                        "livello del profilo di incisione.";
    d.ShowWindow(SW_SHOW);
    for (DWORD tipo : {DWORD(BS_AUTOCHECKBOX), DWORD(BS_AUTORADIOBUTTON)}) {
        SCOPED_TRACE(tipo);
        CButton b;
        ASSERT_TRUE(b.Create(testo, WS_CHILD | WS_VISIBLE | tipo | BS_MULTILINE, CRect(0, 0, 200, 60), &d, 900));
        auto* q = qobject_cast<QAbstractButton*>(b.Widget());
        ASSERT_NE(q, nullptr);
        const int righe = static_cast<int>(q->text().count('\n')) + 1;
        EXPECT_GE(righe, 3) << q->text().toStdString();
        for (const QString& riga : q->text().split('\n'))
            EXPECT_LE(q->fontMetrics().horizontalAdvance(riga), 200) << riga.toStdString();
        CString intero;
        b.GetWindowText(intero);
        EXPECT_EQ(intero, testo);
        b.MoveWindow(0, 0, 900, 60);
        EXPECT_LT(static_cast<int>(q->text().count('\n')) + 1, righe);
        b.DestroyWindow();
    }
    // Without the style the text stays on one line.
    CButton una;
    ASSERT_TRUE(una.Create(testo, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 200, 60), &d, 901));
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(una.Widget())->text().contains('\n'));
}
