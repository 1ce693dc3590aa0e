// Tree expansion asked before it happens, in-place label editing, the closed box of an owner-drawn
// combo, mouse hover and leave reports, and size limits from WM_GETMINMAXINFO.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QThread>
#include <QTreeWidget>

#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CTreeCtrl.h"

namespace {

// Checks controls through the window that owns them: a parent whose handlers record what they
// receive and answer from flags set by the test. A test sets the answer, sends events to the Qt
// widget or calls the control, lets the queues run, then compares the records with the widget's
// state. Records pile up until they are cleared, so tests clear them between steps. The last test
// uses a frame window that counts a command instead, to see whether F2 renames a tree item or
// reaches the frame's accelerators.
class CGenitore : public CWnd
{
public:
    std::vector<UINT> codici;
    bool rifiutaEspansione = false;
    bool rifiutaInizio = false;
    bool accettaNome = true;
    CString nomeRicevuto = "(nessuno)";
    bool espansaDurante = false;
    HTREEITEM voce = nullptr;
    std::vector<UINT> statiDisegno;
    std::vector<int> vociDisegnate;
    std::vector<UINT> messaggiMouse;
    MINMAXINFO chiesto{};
    int minimoX = 0, minimoY = 0;

protected:
    afx_msg void OnEspansione(NMHDR* nm, LRESULT* r)
    {
        codici.push_back(nm->code);
        // NMHDR is the first member of NMTREEVIEW, so the cast holds for the two expansion codes
        // mapped to this handler. TRUE refuses the change, and is returned just for
        // TVN_ITEMEXPANDING, since after the change there is nothing left to refuse.
        auto* tv = reinterpret_cast<NMTREEVIEW*>(nm);
        // The state is read while the notice is being handled, which shows whether it comes before
        // or after the change. Each notice overwrites the value, so after a complete expansion it
        // holds what TVN_ITEMEXPANDED saw.
        espansaDurante = (CTreeCtrl::FromHandle(nm->hwndFrom) != nullptr) &&
                         (static_cast<CTreeCtrl*>(CWnd::FromHandle(nm->hwndFrom))->GetItemState(tv->itemNew.hItem, TVIS_EXPANDED) & TVIS_EXPANDED);
        *r = nm->code == TVN_ITEMEXPANDING && rifiutaEspansione ? TRUE : FALSE;
    }
    afx_msg void OnInizioModifica(NMHDR* nm, LRESULT* r)
    {
        // TRUE here forbids the edit, while in the handler for its end TRUE accepts the new text.
        codici.push_back(nm->code);
        *r = rifiutaInizio ? TRUE : FALSE;
    }
    afx_msg void OnFineModifica(NMHDR* nm, LRESULT* r)
    {
        codici.push_back(nm->code);
        auto* di = reinterpret_cast<NMTVDISPINFO*>(nm);
        // A null text means the edit was cancelled. The answer is then FALSE whatever accettaNome
        // says.
        nomeRicevuto = di->item.pszText ? CString(di->item.pszText) : CString("(annullata)");
        *r = accettaNome && di->item.pszText ? TRUE : FALSE;
    }
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT d)
    {
        statiDisegno.push_back(d->itemState);
        vociDisegnate.push_back(static_cast<int>(d->itemID));
        // The item data serves as the fill colour, so a pixel of the control proves that this
        // handler drew it.
        CDC::FromHandle(d->hDC)->FillSolidRect(&d->rcItem, static_cast<COLORREF>(d->itemData));
    }
    afx_msg void OnMouseHover(UINT, CPoint) { messaggiMouse.push_back(WM_MOUSEHOVER); }
    afx_msg void OnMouseLeave() { messaggiMouse.push_back(WM_MOUSELEAVE); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi)
    {
        chiesto = *mmi;
        // minimoX alone decides: while it is zero the limits go back as they came, even if minimoY
        // is set.
        if (minimoX > 0) mmi->ptMinTrackSize = POINT{minimoX, minimoY};
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGenitore, CWnd)
    ON_NOTIFY(TVN_ITEMEXPANDING, 50, OnEspansione)
    ON_NOTIFY(TVN_ITEMEXPANDED, 50, OnEspansione)
    ON_NOTIFY(TVN_BEGINLABELEDIT, 50, OnInizioModifica)
    ON_NOTIFY(TVN_ENDLABELEDIT, 50, OnFineModifica)
    ON_WM_DRAWITEM()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

void Elabora()
{
    // Qt's events and the queued window messages are handled in turn; the rounds repeat because
    // handling one kind can queue the other.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        ElaboraMessaggiInCoda();
    }
}

// The tests declare this before their controls, so the control objects are destroyed first and the
// parent window after them.
struct FinestraInterazioni
{
    CGenitore g;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor.
    FinestraInterazioni() { EXPECT_TRUE(g.CreateEx(0, "VantrelProva", "Prova", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0)); }
    ~FinestraInterazioni() { g.DestroyWindow(); }
};

} // namespace

TEST(Interazioni, EspansioneChiestaPrimaERifiutabile)
{
    FinestraInterazioni f;
    CTreeCtrl t;
    ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS, CRect(0, 0, 200, 150), &f.g, 50));
    HTREEITEM radice = t.InsertItem("Disegno");
    // The child gives the root something to open.
    t.InsertItem("segnaposto", radice);
    auto* qt = qobject_cast<QTreeWidget*>(t.Widget());
    ASSERT_NE(qt, nullptr);
    QTreeWidgetItem* v = qt->topLevelItem(0);

    // Refused: the parent hears only the question, with the item still closed, and it stays closed.
    f.g.rifiutaEspansione = true;
    // The request enters on the Qt side, not through the control's own methods, so the refusal has
    // to hold for changes started in the widget.
    qt->expandItem(v);
    EXPECT_EQ(f.g.codici, std::vector<UINT>{TVN_ITEMEXPANDING});
    EXPECT_FALSE(f.g.espansaDurante);
    EXPECT_FALSE(v->isExpanded());
    EXPECT_FALSE(t.GetItemState(radice, TVIS_EXPANDED) & TVIS_EXPANDED);

    // Allowed: asked closed, told open.
    f.g.codici.clear();
    f.g.rifiutaEspansione = false;
    qt->expandItem(v);
    EXPECT_EQ(f.g.codici, (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_TRUE(f.g.espansaDurante);
    EXPECT_TRUE(v->isExpanded());

    // Collapsing is asked too, with the item still open.
    f.g.codici.clear();
    f.g.rifiutaEspansione = true;
    qt->collapseItem(v);
    EXPECT_EQ(f.g.codici, std::vector<UINT>{TVN_ITEMEXPANDING});
    EXPECT_TRUE(f.g.espansaDurante);
    EXPECT_TRUE(v->isExpanded());
}

TEST(Interazioni, ModificaDelNomeNellAlbero)
{
    FinestraInterazioni f;
    CTreeCtrl t;
    ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 200, 150), &f.g, 50));
    HTREEITEM voce = t.InsertItem("Blocco");
    auto* qt = qobject_cast<QTreeWidget*>(t.Widget());
    ASSERT_NE(qt, nullptr);
    // Looked up afresh at each call, because the edit field exists just while a label is being
    // edited.
    auto campo = [&] { return qt->findChild<QLineEdit*>(); };

    // The parent refuses to begin.
    f.g.rifiutaInizio = true;
    t.EditLabel(voce);
    Elabora();
    EXPECT_EQ(f.g.codici, std::vector<UINT>{TVN_BEGINLABELEDIT});
    EXPECT_EQ(campo(), nullptr);

    struct Caso
    {
        bool accetta;
        bool annulla;
        const char* atteso;     // the item's text after
        const char* ricevuto;   // the text TVN_ENDLABELEDIT carried
    };
    // The cases run on the same item and depend on their order. The first turns Blocco into Nuovo;
    // the second offers Altro and is refused; the third types Ignorato and presses Escape. The
    // last two must therefore leave the Nuovo of the first.
    for (const Caso& c : {Caso{true, false, "Nuovo", "Nuovo"}, Caso{false, false, "Nuovo", "Altro"},
                          Caso{true, true, "Nuovo", "(annullata)"}}) {
        f.g.codici.clear();
        f.g.rifiutaInizio = false;
        f.g.accettaNome = c.accetta;
        t.EditLabel(voce);
        QLineEdit* e = campo();
        ASSERT_NE(e, nullptr);
        e->setText(c.annulla ? "Ignorato" : c.ricevuto);
        QKeyEvent tasto(QEvent::KeyPress, c.annulla ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
        // The key goes straight to the field, so no keyboard focus is needed; the queues then run
        // so that the edit can finish closing.
        QCoreApplication::sendEvent(e, &tasto);
        Elabora();
        // A cancelled edit still sends its end notice, once, so the parent hears a begin and an
        // end in all three cases.
        EXPECT_EQ(f.g.codici, (std::vector<UINT>{TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT})) << c.ricevuto;
        EXPECT_EQ(f.g.nomeRicevuto, c.ricevuto);
        EXPECT_EQ(t.GetItemText(voce), c.atteso);
    }
}

TEST(Interazioni, CampoChiusoDelComboDisegnatoDalProprietario)
{
    FinestraInterazioni f;
    CComboBox c;
    ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CRect(10, 10, 130, 200), &f.g, 60));
    // AddString returns the new item's index, which SetItemData uses to attach the colour that
    // OnDrawItem fills with.
    c.SetItemData(c.AddString("Rosso"), RGB(255, 0, 0));
    c.SetItemData(c.AddString("Blu"), RGB(0, 0, 255));
    c.SetCurSel(1);
    QWidget* w = c.Widget();
    ASSERT_NE(w, nullptr);
    // Earlier paints may have left records. After the clear, the single draw comes from grab,
    // which renders the widget at once without waiting for a paint event.
    f.g.statiDisegno.clear();
    const QImage img = w->grab().toImage();
    ASSERT_EQ(f.g.statiDisegno.size(), 1u);
    EXPECT_TRUE(f.g.statiDisegno[0] & ODS_COMBOBOXEDIT);
    EXPECT_EQ(f.g.vociDisegnate[0], 1);
    // The middle of the field shows the owner's drawing, not Qt's text.
    EXPECT_EQ(QColor(img.pixel(img.width() / 3, img.height() / 2)), QColor(0, 0, 255));

    // No selection: nothing to draw, the frame stays.
    c.SetCurSel(-1);
    f.g.statiDisegno.clear();
    w->grab();
    EXPECT_TRUE(f.g.statiDisegno.empty());
}

TEST(Interazioni, HoverEUscitaTracciati)
{
    FinestraInterazioni f;
    QWidget* w = f.g.Widget();
    QMouseEvent muovi(QEvent::MouseMove, QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    muovi.setTimestamp(GetTickCount() + 7919);
    // The move places the mouse over the window before tracking is asked; otherwise the leave
    // would be reported at once, as in the last part of this test.
    QCoreApplication::sendEvent(w, &muovi);

    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, f.g.m_hWnd, 30};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // TME_QUERY starts nothing: it fills the structure with the tracking now active, here both
    // flags and the 30 ms hover time.
    TRACKMOUSEEVENT q{sizeof(TRACKMOUSEEVENT), TME_QUERY, f.g.m_hWnd, 0};
    ASSERT_TRUE(TrackMouseEvent(&q));
    EXPECT_EQ(q.dwFlags, TME_HOVER | TME_LEAVE);
    EXPECT_EQ(q.dwHoverTime, 30u);
    // Waits for at least 250 ms in steps of 5, well over the 30 ms asked, and stops as soon as a
    // message arrives.
    for (int i = 0; i < 50 && f.g.messaggiMouse.empty(); ++i) {
        QThread::msleep(5);
        Elabora();
    }
    EXPECT_EQ(f.g.messaggiMouse, std::vector<UINT>{WM_MOUSEHOVER});
    // Hover is reported once; leave is still armed.
    q = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), TME_QUERY, f.g.m_hWnd, 0};
    TrackMouseEvent(&q);
    EXPECT_EQ(q.dwFlags, TME_LEAVE);
    QEvent esci(QEvent::Leave);
    QCoreApplication::sendEvent(w, &esci);
    Elabora();
    EXPECT_EQ(f.g.messaggiMouse, (std::vector<UINT>{WM_MOUSEHOVER, WM_MOUSELEAVE}));
    // Asked with the mouse elsewhere: the leave comes at once; a cancelled request reports nothing.
    f.g.messaggiMouse.clear();
    // The Leave event above has taken the mouse out of the window, so this request has no later
    // exit to wait for.
    tme.dwFlags = TME_LEAVE;
    EXPECT_TRUE(TrackMouseEvent(&tme));
    Elabora();
    EXPECT_EQ(f.g.messaggiMouse, std::vector<UINT>{WM_MOUSELEAVE});
    // A structure with the wrong size is refused.
    tme.cbSize = 0;
    EXPECT_FALSE(TrackMouseEvent(&tme));
}

TEST(Interazioni, LimitiDiDimensioneDaGetMinMaxInfo)
{
    CGenitore g;
    // The limits must be in place before the window is created, so this test makes its own parent
    // instead of using the fixture, which creates the window in its constructor.
    g.minimoX = 250;
    g.minimoY = 120;
    ASSERT_TRUE(g.CreateEx(0, "VantrelProva", "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    g.ShowWindow(SW_SHOW);
    QWidget* w = g.Widget();
    ASSERT_NE(w, nullptr);
    // The answer to WM_GETMINMAXINFO becomes the Qt widget's minimum size, so the later request
    // for 100 x 50 is held at 250 x 120 or more.
    EXPECT_EQ(w->minimumSize(), QSize(250, 120));
    w->resize(100, 50);
    Elabora();
    EXPECT_GE(w->width(), 250);
    EXPECT_GE(w->height(), 120);
    g.DestroyWindow();
}

#include "platform/ui/CDialog.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/resources/ModelloInCodice.h"
#include "ScriptProva.h"

namespace {

class CCorniceTasti : public CFrameWnd
{
public:
    // Counts the runs of command 40002, the one F2 triggers; the test compares it before and after
    // each key.
    int comandi = 0;

protected:
    afx_msg void OnF2() { ++comandi; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCorniceTasti, CFrameWnd)
    ON_COMMAND(40002, OnF2)
END_MESSAGE_MAP()

} // namespace

// F2 in a tree whose labels can be edited renames its selected item, also when the frame gives F2
// a command; without an editable tree or a selection F2 stays the frame's. A tool dialog keeps its
// keys as the system's dialog manager does: none of them reaches the owning frame's accelerators.
TEST(Interazioni, F2RinominaNellAlberoPrimaDegliAcceleratori)
{
    CaricaScriptProva();
    auto* cornice = new CCorniceTasti; // deletes itself when destroyed
    ASSERT_TRUE(cornice->Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    cornice->m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_TASTI_PROVA));
    ASSERT_NE(cornice->m_hAccelTable, nullptr);
    ModelloDialogo m = CreaModelloDialogo(300, "Attrezzi", 160, 120, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    // Controls 50 and 51 differ in TVS_EDITLABELS, so the second tree shows that a selection alone
    // does not make F2 rename.
    AggiungiVisibile(m, "SysTreeView32", "", 50, 0, 0, 160, 50, WS_BORDER | WS_TABSTOP | TVS_EDITLABELS);
    AggiungiVisibile(m, "SysTreeView32", "", 51, 0, 52, 160, 40, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", 52, 0, 95, 100, 14, WS_BORDER | WS_TABSTOP);
    CDialog attrezzi;
    ASSERT_TRUE(attrezzi.CreateIndirect(m, cornice));
    auto* modificabile = static_cast<CTreeCtrl*>(attrezzi.GetDlgItem(50));
    auto* fisso = static_cast<CTreeCtrl*>(attrezzi.GetDlgItem(51));
    ASSERT_TRUE(modificabile && fisso);
    HTREEITEM voce = modificabile->InsertItem("Passo 1");
    modificabile->InsertItem("Passo 2");
    fisso->InsertItem("Fisso");
    // An open label editor counts as the widget of the current index. For the edit box the cast to
    // QTreeWidget gives null, so the answer is false.
    const auto inModifica = [](CWnd* w) {
        auto* qt = qobject_cast<QTreeWidget*>(w->Widget());
        return qt && qt->currentIndex().isValid() && qt->indexWidget(qt->currentIndex()) != nullptr;
    };
    const struct
    {
        int controllo;
        bool seleziona;
        bool rinomina; // else the frame's command
    } casi[] = {{50, false, false}, {50, true, true}, {51, true, false}, {52, false, false}};
    // The row without a selection comes before the one that selects in the same tree, since a
    // selection lasts into later rows. In the dialog the frame's command must not run in any of
    // the four rows, even where F2 renames nothing.
    for (const auto& c : casi) {
        CWnd* w = attrezzi.GetDlgItem(c.controllo);
        if (c.seleziona && c.controllo == 50) modificabile->SelectItem(voce);
        if (c.seleziona && c.controllo == 51) fisso->SelectItem(fisso->GetRootItem());
        w->SetFocus();
        const int prima = cornice->comandi;
        PremiTasto(*w, VK_F2);
        Elabora();
        EXPECT_EQ(inModifica(w), c.rinomina) << c.controllo;
        EXPECT_EQ(cornice->comandi - prima, 0) << c.controllo;
        if (inModifica(w)) {
            QLineEdit* e = w->Widget()->findChild<QLineEdit*>();
            ASSERT_NE(e, nullptr);
            // Return confirms the new name and closes the field, so the next row starts with no
            // edit open.
            e->setText("Sgrossatura");
            QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &invio);
            Elabora();
            EXPECT_FALSE(inModifica(w));
        }
    }
    attrezzi.DestroyWindow();

    // The same tree straight in the frame: F2 renames only with a selection, else runs the command.
    CTreeCtrl nelTelaio;
    ASSERT_TRUE(nelTelaio.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_EDITLABELS, CRect(0, 0, 160, 80), cornice, 60));
    HTREEITEM primo = nelTelaio.InsertItem("Passo 1");
    // Without a selection F2 runs the command once and opens no editor; with one it renames and
    // the count stays the same. False comes first because the selection would otherwise remain.
    for (const bool seleziona : {false, true}) {
        if (seleziona) nelTelaio.SelectItem(primo);
        nelTelaio.SetFocus();
        const int prima = cornice->comandi;
        PremiTasto(nelTelaio, VK_F2);
        Elabora();
        EXPECT_EQ(inModifica(&nelTelaio), seleziona);
        EXPECT_EQ(cornice->comandi - prima, seleziona ? 0 : 1);
        if (inModifica(&nelTelaio)) {
            // Escape closes the editor before its tree is destroyed.
            QKeyEvent esci(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(nelTelaio.Widget()->findChild<QLineEdit*>(), &esci);
            Elabora();
        }
    }
    nelTelaio.DestroyWindow();
    // The last use of the pointer: the frame deletes itself here. The tree is a local object, so
    // its window is destroyed just before.
    cornice->DestroyWindow();
}
