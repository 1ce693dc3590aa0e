// The classes of the small common controls: track bar, up-down, progress bar, tab control,
// header and tool tips.
#include <algorithm>
#include <cstring>

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/detail/Controlli.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace ui {
namespace {

// ---------------- Track bar ----------------

class ClasseCursore : public ClasseFinestra
{
public:
    // The style bits are read once, here. The range 0..100 and page 20 hold until TBM_ messages
    // change them. QSlider keeps all the state, so this class has no data of its own per window.
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        auto* s = new QSlider((cs.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, genitore);
        s->setRange(0, 100);
        s->setPageStep(20);
        // The tests run in order of precedence: no ticks beats both sides, and both sides beats
        // top. With none of the three bits the ticks go below, or to the right on a vertical bar.
        s->setTickPosition((cs.style & TBS_NOTICKS) ? QSlider::NoTicks
                           : (cs.style & TBS_BOTH) ? QSlider::TicksBothSides
                           : (cs.style & TBS_TOP) ? QSlider::TicksAbove : QSlider::TicksBelow);
        if (cs.style & TBS_REVERSED) s->setInvertedAppearance(true);
        // Qt's actions become the codes a Win32 parent expects. Add actions raise the value and
        // map to the DOWN codes. sliderPosition() is read, not value(), because when this signal
        // fires the position has already moved while the value follows after it.
        QObject::connect(s, &QAbstractSlider::actionTriggered, [h, s](int azione) {
            UINT codice;
            switch (azione) {
            case QAbstractSlider::SliderSingleStepAdd: codice = TB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: codice = TB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: codice = TB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: codice = TB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: codice = TB_TOP; break;
            case QAbstractSlider::SliderToMaximum: codice = TB_BOTTOM; break;
            case QAbstractSlider::SliderMove: codice = TB_THUMBTRACK; break;
            default: return;
            }
            Notifica(h, codice, s->sliderPosition());
            // Keys and page clicks are complete in one action, so the end of tracking follows at
            // once. A drag goes on through many moves, and its end is sent by the sliderReleased
            // handler below.
            if (codice != TB_THUMBTRACK) Notifica(h, TB_ENDTRACK, s->sliderPosition());
        });
        // The drag is over, so value() is final. The parent first gets the resting position, then
        // the end of tracking.
        QObject::connect(s, &QAbstractSlider::sliderReleased, [h, s] {
            Notifica(h, TB_THUMBPOSITION, s->value());
            Notifica(h, TB_ENDTRACK, s->value());
        });
        return s;
    }

    CWnd* CreaOggetto() override { return new CSliderCtrl; }
    // Makes the dialog leave the arrow keys to the slider instead of using them to move the focus.
    UINT CodiceDialogo(HWND) override { return DLGC_WANTARROWS; }

    // Sends the scroll message to the parent with the code in the low word of wParam, the position
    // in the high word and the control in lParam. The position is cut to 16 bits: 70000 would
    // arrive as 4464, so parents with wide ranges must ask with TBM_GETPOS. Nothing is sent while
    // the control is silenced or when either window is no longer valid.
    static void Notifica(HWND h, UINT codice, int pos)
    {
        if (!Valida(h) || Silenzioso(h) || !Valida(h->genitore)) return;
        ::SendMessage(h->genitore, (h->stile & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(static_cast<WORD>(codice), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(h));
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* s = qobject_cast<QSlider*>(WidgetDi(h));
        if (!s) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        // Lives until the method returns, so it covers whatever signals the setters below raise: a
        // change made by message is not reported as if the user had made it.
        Silenzia zitto(h);
        const int v = static_cast<int>(lParam);
        switch (message) {
        case TBM_GETPOS: return s->value();
        // Qt holds the value inside the range: with 0..100, a request for 150 leaves the slider at
        // 100.
        case TBM_SETPOS: s->setValue(v); return 0;
        // The low word is the minimum and the high word the maximum, each read as signed 16 bits,
        // so 0xFFF6 means -10. The SETRANGEMIN and SETRANGEMAX messages take full ints.
        case TBM_SETRANGE: s->setRange(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); return 0;
        case TBM_SETRANGEMIN: s->setMinimum(v); return 0;
        case TBM_SETRANGEMAX: s->setMaximum(v); return 0;
        case TBM_GETRANGEMIN: return s->minimum();
        case TBM_GETRANGEMAX: return s->maximum();
        case TBM_SETTICFREQ: s->setTickInterval(static_cast<int>(wParam)); return 0;
        // The setters for page and line size answer with the former size, so it is read before the
        // new one is stored.
        case TBM_SETPAGESIZE: { const int p = s->pageStep(); s->setPageStep(v); return p; }
        case TBM_GETPAGESIZE: return s->pageStep();
        case TBM_SETLINESIZE: { const int p = s->singleStep(); s->setSingleStep(v); return p; }
        case TBM_GETLINESIZE: return s->singleStep();
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Up-down ----------------

struct StatoFreccia
{
    // minimo may be greater than massimo, which turns the direction of the arrows round. Code that
    // clamps must therefore sort the two ends first, as std::clamp needs its low bound first.
    int minimo = 0;
    int massimo = 100;
    int posizione = 0;
    // A plain handle to a window this control does not own. It can outlive that window, so it is
    // checked with Valida before use.
    HWND compagno = nullptr;
    // Holds 10 or 16, since UDM_SETBASE turns other values into 10.
    int base = 10;
};

// With UDS_SETBUDDYINT the number lives in two places, posizione and the buddy's text.
// LeggiDalCompagno brings in what the user typed before a step or a query, and MostraNelCompagno
// writes back after a change. Without that style posizione stands alone.
class ClasseFreccia : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoFreccia>(h);
        auto* w = new QWidget(genitore);
        const bool orizzontale = (cs.style & UDS_HORZ) != 0;
        QBoxLayout* l = orizzontale ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto* su = new QToolButton(w);
        auto* giu = new QToolButton(w);
        su->setArrowType(orizzontale ? Qt::RightArrow : Qt::UpArrow);
        giu->setArrowType(orizzontale ? Qt::LeftArrow : Qt::DownArrow);
        // While an arrow is held down Qt repeats clicked, so each repeat runs a full Passo, with
        // its own UDN_DELTAPOS.
        su->setAutoRepeat(true);
        giu->setAutoRepeat(true);
        // A click on an arrow must not take the focus from the buddy, where the user may be
        // typing.
        su->setFocusPolicy(Qt::NoFocus);
        giu->setFocusPolicy(Qt::NoFocus);
        // The arrow that raises the value is at the right of a horizontal pair and on top of a
        // vertical one.
        if (orizzontale) {
            l->addWidget(giu);
            l->addWidget(su);
        } else {
            l->addWidget(su);
            l->addWidget(giu);
        }
        QObject::connect(su, &QToolButton::clicked, [h] { Passo(h, +1); });
        QObject::connect(giu, &QToolButton::clicked, [h] { Passo(h, -1); });
        return w;
    }

    CWnd* CreaOggetto() override { return new CSpinButtonCtrl; }

    // Writes the position as text in the buddy: 26 shows as "26" in base 10 and as "0x1A" in base
    // 16. The 0x prefix is one that strtol accepts in LeggiDalCompagno, so the text can be read
    // back.
    static void MostraNelCompagno(HWND h)
    {
        StatoFreccia& s = Dati<StatoFreccia>(h);
        if (!(h->stile & UDS_SETBUDDYINT) || !Valida(s.compagno)) return;
        CString t;
        if (s.base == 16)
            t.Format("0x%X", static_cast<unsigned>(s.posizione));
        else
            t.Format("%d", s.posizione);
        ::SendMessage(s.compagno, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.GetString()));
    }

    // Takes the position from the buddy's text. Commas go first, so "1,250" reads as 1250, and
    // what follows the number is ignored. The result is clamped: with a range of 0..100, "250"
    // gives 100.
    static void LeggiDalCompagno(HWND h)
    {
        StatoFreccia& s = Dati<StatoFreccia>(h);
        if (!(h->stile & UDS_SETBUDDYINT) || !Valida(s.compagno)) return;
        CString t;
        CWnd::FromHandle(s.compagno)->GetWindowText(t);
        t.Remove(',');
        char* fine = nullptr;
        const long v = std::strtol(t.GetString(), &fine, s.base == 16 ? 16 : 10);
        // fine still at the start means that no number was found, as in an empty field; the old
        // position then stays.
        if (fine != t.GetString()) s.posizione = static_cast<int>(std::clamp<long>(v, std::min(s.minimo, s.massimo), std::max(s.minimo, s.massimo)));
    }

    // One step of the arrows: UDN_DELTAPOS may refuse it, then the position moves and the parent scrolls.
    static void Passo(HWND h, int verso)
    {
        if (!Valida(h)) return;
        StatoFreccia& s = Dati<StatoFreccia>(h);
        // Read first, so that the step starts from a number just typed and not from the last one
        // stored.
        LeggiDalCompagno(h);
        // An arrow that adds moves towards massimo. With minimo 100 and massimo 0 the up arrow
        // therefore gives -1.
        const int delta = (s.massimo < s.minimo ? -verso : verso);
        // The parent sees the position before the step. It can refuse with a nonzero answer, or
        // change iDelta, which is read back below.
        NMUPDOWN nm{{nullptr, 0, UDN_DELTAPOS}, s.posizione, delta};
        if (NotificaGenitore(h, nm.hdr)) return;
        // The parent's handler ran in between and may have destroyed the control, so the handle is
        // checked again.
        if (!Valida(h)) return;
        const int lo = std::min(s.minimo, s.massimo), hi = std::max(s.minimo, s.massimo);
        int nuova = s.posizione + nm.iDelta;
        // With a range of 0..100, a step of +1 from 100 gives 101: it becomes 0 with UDS_WRAP and
        // 100 without. The wrap goes to the very end of the range, however far the step overshot.
        if (nuova > hi) nuova = (h->stile & UDS_WRAP) ? lo : hi;
        if (nuova < lo) nuova = (h->stile & UDS_WRAP) ? hi : lo;
        // A step blocked at the end of the range changes nothing, so neither the buddy nor the
        // parent hears of it.
        if (nuova == s.posizione) return;
        s.posizione = nuova;
        // The buddy must be written before the parent is told: a parent that asks UDM_GETPOS in
        // its handler makes LeggiDalCompagno read that text again, and old text would undo the
        // step.
        MostraNelCompagno(h);
        if (Valida(h->genitore))
            ::SendMessage(h->genitore, (h->stile & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                          MAKEWPARAM(static_cast<WORD>(SB_THUMBPOSITION), static_cast<WORD>(nuova)), reinterpret_cast<LPARAM>(h));
    }

    // Stores the buddy, or none when the handle is not valid, and moves the two windows only if an
    // alignment style is set. Both end up inside the buddy's former rectangle.
    static void ImpostaCompagno(HWND h, HWND compagno)
    {
        StatoFreccia& s = Dati<StatoFreccia>(h);
        s.compagno = Valida(compagno) ? compagno : nullptr;
        if (!s.compagno || !(h->stile & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
        // Placed against its buddy, which gives up the room.
        QWidget* wb = WidgetDi(s.compagno);
        QWidget* w = WidgetDi(h);
        if (!wb || !w) return;
        const QRect r = wb->geometry();
        const int larghezza = std::max(w->width(), 16);
        // The two overlap by 2 pixels so that they look like one control. A buddy at x 10, 100
        // wide, with arrows 18 wide becomes 84 wide and ends at 94, while the arrows run from 92
        // to 110. If both alignment bits are set, right wins.
        if (h->stile & UDS_ALIGNRIGHT) {
            wb->setGeometry(r.x(), r.y(), std::max(r.width() - larghezza + 2, 0), r.height());
            w->setGeometry(r.x() + r.width() - larghezza, r.y(), larghezza, r.height());
        } else {
            wb->setGeometry(r.x() + larghezza - 2, r.y(), std::max(r.width() - larghezza + 2, 0), r.height());
            w->setGeometry(r.x(), r.y(), larghezza, r.height());
        }
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        StatoFreccia& s = Dati<StatoFreccia>(h);
        switch (message) {
        case WM_CREATE:
            // The automatic buddy is the sibling just before this control in the parent's list, so
            // the order of the children matters. A control that is first in the list gets no
            // buddy.
            if ((h->stile & UDS_AUTOBUDDY) && Valida(h->genitore)) {
                auto& f = h->genitore->figli;
                auto it = std::find(f.begin(), f.end(), h);
                if (it != f.begin() && it != f.end()) ImpostaCompagno(h, *(it - 1));
            }
            return 0;
        case UDM_SETRANGE:
            // Here the low word is the maximum and the high word the minimum, the reverse of
            // TBM_SETRANGE. The position is not touched; it is brought into the new range by the
            // next set, step or reading of the buddy.
            s.massimo = static_cast<SHORT>(LOWORD(lParam));
            s.minimo = static_cast<SHORT>(HIWORD(lParam));
            return 0;
        case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s.massimo), static_cast<WORD>(s.minimo));
        case UDM_SETRANGE32:
            s.minimo = static_cast<int>(static_cast<INT_PTR>(wParam));
            s.massimo = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE32:
            // Either pointer may be null when the caller wants one end only.
            if (wParam) *reinterpret_cast<int*>(wParam) = s.minimo;
            if (lParam) *reinterpret_cast<int*>(lParam) = s.massimo;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            const int prima = s.posizione;
            // The short form carries a signed 16-bit position in the low word, the other a full
            // int. Both clamp, refresh the buddy and return the former position, without a scroll
            // message to the parent.
            const int v = message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam);
            s.posizione = std::clamp(v, std::min(s.minimo, s.massimo), std::max(s.minimo, s.massimo));
            MostraNelCompagno(h);
            return prima;
        }
        case UDM_GETPOS:
        case UDM_GETPOS32:
            // Brings in a number typed in the buddy since the last change, so this query can
            // change posizione.
            LeggiDalCompagno(h);
            // The flag reports an error, so FALSE means that the position is good. In the
            // UDM_GETPOS answer a zero high word says the same.
            if (message == UDM_GETPOS32 && lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
            return message == UDM_GETPOS ? MAKELONG(static_cast<WORD>(s.posizione), 0) : s.posizione;
        case UDM_SETBUDDY: {
            HWND prima = s.compagno;
            // A null handle detaches the buddy. The one returned is the buddy from before the
            // call.
            ImpostaCompagno(h, reinterpret_cast<HWND>(wParam));
            return reinterpret_cast<LRESULT>(prima);
        }
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(Valida(s.compagno) ? s.compagno : nullptr);
        case UDM_SETACCEL: return TRUE;
        case UDM_SETBASE: {
            const int prima = s.base;
            s.base = wParam == 16 ? 16 : 10;
            return prima;
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Progress ----------------

struct StatoProgresso
{
    // The amount PBM_STEPIT adds. It is kept here because QProgressBar has no step of its own;
    // range and value stay in the widget.
    int passo = 10;
};

class ClasseProgresso : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoProgresso>(h);
        auto* p = new QProgressBar(genitore);
        p->setOrientation((cs.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        p->setTextVisible(false);
        p->setRange(0, 100);
        // A new QProgressBar stands at -1, below its minimum. Setting 0 makes PBM_GETPOS start
        // from 0.
        p->setValue(0);
        return p;
    }

    CWnd* CreaOggetto() override { return new CProgressCtrl; }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* p = qobject_cast<QProgressBar*>(WidgetDi(h));
        if (!p) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        // Read before the switch because the messages that move the bar answer with the position
        // it had before.
        const int prima = p->value();
        // QProgressBar ignores a value outside its range, so it is clamped first: 120 in 0..100
        // fills the bar instead of leaving it where it was.
        auto imposta = [p](int v) { p->setValue(std::clamp(v, p->minimum(), p->maximum())); };
        switch (message) {
        case PBM_SETRANGE: {
            const LRESULT r = MAKELONG(static_cast<WORD>(p->minimum()), static_cast<WORD>(p->maximum()));
            // The words are taken as unsigned, so this form reaches 0..65535; negative or larger
            // ends need PBM_SETRANGE32. The answer is the former range, minimum in the low word.
            p->setRange(LOWORD(lParam), HIWORD(lParam));
            return r;
        }
        case PBM_SETRANGE32: {
            const LRESULT r = MAKELONG(static_cast<WORD>(p->minimum()), static_cast<WORD>(p->maximum()));
            p->setRange(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
            return r;
        }
        // A nonzero wParam asks for the minimum, zero for the maximum. CProgressCtrl::GetRange
        // relies on this.
        case PBM_GETRANGE: return wParam ? p->minimum() : p->maximum();
        case PBM_SETPOS: imposta(static_cast<int>(static_cast<INT_PTR>(wParam))); return prima;
        case PBM_DELTAPOS: imposta(prima + static_cast<int>(static_cast<INT_PTR>(wParam))); return prima;
        case PBM_SETSTEP: {
            const int p0 = Dati<StatoProgresso>(h).passo;
            Dati<StatoProgresso>(h).passo = static_cast<int>(static_cast<INT_PTR>(wParam));
            return p0;
        }
        case PBM_STEPIT: {
            // Win32 wraps round to the start when a step passes the end.
            int v = prima + Dati<StatoProgresso>(h).passo;
            // In 0..100 with a step of 10, 95 goes to 105 and so to 5. Landing on 100 exactly does
            // not wrap, and a negative step stops at the minimum through the clamp.
            if (v > p->maximum()) v = p->minimum() + (v - p->maximum());
            imposta(v);
            return prima;
        }
        case PBM_GETPOS: return prima;
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Tab control ----------------

struct StatoSchede
{
    // dati and immagini run parallel to the tabs of the bar: entry i of each belongs to tab i. A
    // change that inserts or removes a tab must do the same to both. An image of -1 means none.
    std::vector<LPARAM> dati;
    std::vector<int> immagini;
};

// A Win32 tab control is the row of tabs and the pane under it: the bar draws the pane's frame
// and keeps its scroll arrows to the row (Qt stretches them down the whole control). Texts are
// never cut: tabs that do not fit are reached by the arrows.
class BarraSchedeQt : public QTabBar
{
public:
    explicit BarraSchedeQt(QWidget* genitore) : QTabBar(genitore)
    {
        setExpanding(false);
        // The base line would cross the frame that paintEvent draws, so Qt's own is turned off.
        setDrawBase(false);
        setElideMode(Qt::ElideNone);
        setUsesScrollButtons(true);
        // QTabBar has already made its two scroll arrows as direct children when this body runs,
        // so they can be found here and watched.
        for (QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) b->installEventFilter(this);
    }

    // Taken from the size hint and not from height(), since the widget's real height also includes
    // the pane under the tabs.
    int AltezzaRiga() const { return QTabBar::sizeHint().height(); }

protected:
    // Cuts a scroll arrow back to the row when Qt gives it the whole height: in a control 200 high
    // with a row of 24, the arrow becomes 24 high. setGeometry brings the filter round again, but
    // the height then fits and nothing more is done. The cast holds because the filter is
    // installed on tool buttons only.
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Resize || evento->type() == QEvent::Move) {
            auto* b = static_cast<QToolButton*>(oggetto);
            const int alto = AltezzaRiga();
            if (b->height() > alto) b->setGeometry(b->x(), 0, b->width(), alto);
        }
        return QTabBar::eventFilter(oggetto, evento);
    }

    // A press on a tab is the user's choice, which its owner may refuse (TCN_SELCHANGING): Qt's
    // own change of tab after the press would show the tab over a page that stayed.
    void mousePressEvent(QMouseEvent* e) override
    {
        const int i = tabAt(e->position().toPoint());
        if (e->button() != Qt::LeftButton || i < 0) {
            QTabBar::mousePressEvent(e);
            return;
        }
        e->accept();
        // The base class is not called for this press, so the current tab stays as it is. The
        // signal reaches ClasseSchede::Clic, which asks the owner and then changes the tab.
        emit tabBarClicked(i);
    }
    // Nor does the wheel pass the owner by.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

    void paintEvent(QPaintEvent* e) override
    {
        const int riga = AltezzaRiga();
        // The frame is drawn only when there is a pane under the row, and before the tabs, so that
        // they are painted over it.
        if (height() > riga + 2) {
            QPainter p(this);
            QStyleOptionTabWidgetFrame cornice;
            cornice.initFrom(this);
            // The frame starts one pixel up in the row, so that the tabs join it without a gap.
            // With a row of 24 and a height of 200 it runs from 23 to 200.
            cornice.rect = QRect(0, riga - 1, width(), height() - riga + 1);
            cornice.shape = shape();
            cornice.tabBarSize = QSize(width(), riga);
            style()->drawPrimitive(QStyle::PE_FrameTabWidget, &cornice, &p, this);
        }
        QTabBar::paintEvent(e);
    }
};

class ClasseSchede : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        // Tabs drawn by their owner use another widget, with its own procedure. Procedura offers
        // each message to that one first.
        if (cs.style & TCS_OWNERDRAWFIXED) return CreaSchedeDisegnate(h, genitore);
        Dati<StatoSchede>(h);
        auto* t = new BarraSchedeQt(genitore);
        // The signal is the user's press, not the change of tab. TCM_SETCURSEL therefore sends no
        // TCN_ notices, and a handler may set the tab without being called again.
        QObject::connect(t, &QTabBar::tabBarClicked, [h](int i) { Clic(h, i); });
        return t;
    }

    CWnd* CreaOggetto() override { return new CTabCtrl; }
    UINT CodiceDialogo(HWND) override { return DLGC_WANTARROWS; }

    // A user's choice of tab: TCN_SELCHANGING may keep the current one.
    static void Clic(HWND h, int i)
    {
        auto* t = qobject_cast<QTabBar*>(WidgetDi(h));
        // Qt reports -1 for a press beside the tabs. A press on the tab already shown is not a
        // change, so the owner is not asked.
        if (!t || i < 0 || i == t->currentIndex()) return;
        NMHDR nm{nullptr, 0, TCN_SELCHANGING};
        if (NotificaGenitore(h, nm)) return;
        {
            // The block ends the silence before TCN_SELCHANGE goes out. The order matters: during
            // TCN_SELCHANGING the owner still reads the old tab with TCM_GETCURSEL, during
            // TCN_SELCHANGE the new one.
            Silenzia s(h);
            t->setCurrentIndex(i);
        }
        NMHDR nm2{nullptr, 0, TCN_SELCHANGE};
        NotificaGenitore(h, nm2);
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT disegnate = 0;
        if (ProceduraSchedeDisegnate(h, message, wParam, lParam, disegnate)) return disegnate;
        auto* t = qobject_cast<QTabBar*>(WidgetDi(h));
        if (!t) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        StatoSchede& s = Dati<StatoSchede>(h);
        const int n = t->count();
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto* voce = reinterpret_cast<TCITEM*>(lParam);
        Silenzia zitto(h);
        switch (message) {
        case TCM_GETITEMCOUNT: return n;
        case TCM_INSERTITEM: {
            if (!voce) return -1;
            // An index out of range is moved to the nearest place: with 3 tabs, 99 appends at 3
            // and a negative one goes to 0. The place really used is returned.
            const int k = std::clamp(i, 0, n);
            const bool primo = n == 0;
            t->insertTab(k, (voce->mask & TCIF_TEXT) && voce->pszText ? InQString(voce->pszText) : QString());
            s.dati.insert(s.dati.begin() + k, (voce->mask & TCIF_PARAM) ? voce->lParam : 0);
            s.immagini.insert(s.immagini.begin() + k, (voce->mask & TCIF_IMAGE) ? voce->iImage : -1);
            if (primo) t->setCurrentIndex(0);
            return k;
        }
        case TCM_SETITEM:
            // Fields outside the mask keep their values, and an index that is not a tab changes
            // nothing.
            if (!voce || i < 0 || i >= n) return FALSE;
            if ((voce->mask & TCIF_TEXT) && voce->pszText) t->setTabText(i, InQString(voce->pszText));
            if (voce->mask & TCIF_PARAM) s.dati[static_cast<size_t>(i)] = voce->lParam;
            if (voce->mask & TCIF_IMAGE) s.immagini[static_cast<size_t>(i)] = voce->iImage;
            return TRUE;
        case TCM_GETITEM:
            if (!voce || i < 0 || i >= n) return FALSE;
            if ((voce->mask & TCIF_TEXT) && voce->pszText && voce->cchTextMax > 0) {
                const CString testo = DaQString(t->tabText(i));
                // Room is kept for the closing zero: with cchTextMax 5, "Generale" is copied as
                // "Gene".
                const size_t k = std::min<size_t>(static_cast<size_t>(voce->cchTextMax - 1), static_cast<size_t>(testo.GetLength()));
                std::memcpy(voce->pszText, testo.GetString(), k);
                voce->pszText[k] = '\0';
            }
            if (voce->mask & TCIF_PARAM) voce->lParam = s.dati[static_cast<size_t>(i)];
            if (voce->mask & TCIF_IMAGE) voce->iImage = s.immagini[static_cast<size_t>(i)];
            return TRUE;
        case TCM_DELETEITEM:
            if (i < 0 || i >= n) return FALSE;
            t->removeTab(i);
            s.dati.erase(s.dati.begin() + i);
            s.immagini.erase(s.immagini.begin() + i);
            return TRUE;
        case TCM_DELETEALLITEMS:
            while (t->count() > 0) t->removeTab(0);
            s.dati.clear();
            s.immagini.clear();
            return TRUE;
        case TCM_GETCURSEL: return t->currentIndex();
        case TCM_SETCURSEL:
        case TCM_SETCURFOCUS: {
            const int prima = t->currentIndex();
            // A bad index answers -1 and leaves the current tab; otherwise the answer is the tab
            // that was current before.
            if (i < 0 || i >= n) return -1;
            t->setCurrentIndex(i);
            return prima;
        }
        case TCM_GETITEMRECT: {
            if (i < 0 || i >= n || !lParam) return FALSE;
            // QRect::right() is the last pixel inside, while the right of a RECT is one past it,
            // so right and bottom are worked out from width and height.
            const QRect r = t->tabRect(i);
            *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            return TRUE;
        }
        case TCM_ADJUSTRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            const int alto = t->sizeHint().height();
            // Nonzero wParam goes from the pane to the whole control, zero the other way. With a
            // row of 24, the control 0,0,200,150 gives the pane 2,26,198,148, and the same steps
            // in reverse lead back to it.
            if (wParam) {
                r->top -= alto;
                InflateRect(r, 2, 2);
            } else {
                r->top += alto;
                InflateRect(r, -2, -2);
            }
            return 0;
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Header ----------------

struct StatoIntestazione
{
    std::vector<HDITEM> voci; // text kept apart
    // Own copies of the titles, parallel to voci. The pszText of a caller's HDITEM points into the
    // caller's memory and is not kept.
    std::vector<CString> testi;
    // Borrowed: it is replaced by HDM_SETIMAGELIST and not freed here.
    CImageList* immagini = nullptr;
};

class ClasseIntestazione : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT&) override
    {
        Dati<StatoIntestazione>(h);
        auto* v = new QHeaderView(Qt::Horizontal, genitore);
        return v;
    }

    CWnd* CreaOggetto() override { return new CHeaderCtrl; }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* v = qobject_cast<QHeaderView*>(WidgetDi(h));
        StatoIntestazione& s = Dati<StatoIntestazione>(h);
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto* voce = reinterpret_cast<HDITEM*>(lParam);
        QAbstractItemModel* modello = v ? v->model() : nullptr;
        // The columns belong to the view's model when there is one; otherwise the count is that of
        // the stored entries.
        const int n = modello ? modello->columnCount() : static_cast<int>(s.voci.size());
        // Columns may have been added to the model since the last message, so both vectors grow
        // here before an index is used. They do not shrink, so an index below n is good for both.
        // New entries start as zero.
        if (static_cast<int>(s.voci.size()) < n) {
            s.voci.resize(static_cast<size_t>(n), HDITEM{});
            s.testi.resize(static_cast<size_t>(n));
        }
        switch (message) {
        case HDM_GETITEMCOUNT: return n;
        case HDM_GETITEM: {
            if (!voce || i < 0 || i >= n) return FALSE;
            const HDITEM& d = s.voci[static_cast<size_t>(i)];
            // Width and order come from the live view, since the user can drag them; format, data
            // and images come from the stored entry.
            if (voce->mask & HDI_WIDTH) voce->cxy = v ? v->sectionSize(i) : d.cxy;
            if (voce->mask & HDI_FORMAT) voce->fmt = d.fmt;
            if (voce->mask & HDI_LPARAM) voce->lParam = d.lParam;
            if (voce->mask & HDI_BITMAP) voce->hbm = d.hbm;
            if (voce->mask & HDI_IMAGE) voce->iImage = d.iImage;
            if (voce->mask & HDI_ORDER) voce->iOrder = v ? v->visualIndex(i) : i;
            if ((voce->mask & HDI_TEXT) && voce->pszText && voce->cchTextMax > 0) {
                // The model's title wins over the stored copy, as it may have been changed without
                // a message to this control.
                const CString t = modello ? DaQString(modello->headerData(i, Qt::Horizontal).toString()) : s.testi[static_cast<size_t>(i)];
                const size_t k = std::min<size_t>(static_cast<size_t>(voce->cchTextMax - 1), static_cast<size_t>(t.GetLength()));
                std::memcpy(voce->pszText, t.GetString(), k);
                voce->pszText[k] = '\0';
            }
            return TRUE;
        }
        case HDM_SETITEM: {
            if (!voce || i < 0 || i >= n) return FALSE;
            HDITEM& d = s.voci[static_cast<size_t>(i)];
            if (voce->mask & HDI_WIDTH) {
                d.cxy = voce->cxy;
                if (v) v->resizeSection(i, voce->cxy);
            }
            if (voce->mask & HDI_FORMAT) d.fmt = voce->fmt;
            if (voce->mask & HDI_LPARAM) d.lParam = voce->lParam;
            if (voce->mask & HDI_BITMAP) d.hbm = voce->hbm;
            if (voce->mask & HDI_IMAGE) d.iImage = voce->iImage;
            if ((voce->mask & HDI_TEXT) && voce->pszText) {
                s.testi[static_cast<size_t>(i)] = voce->pszText;
                if (modello) modello->setHeaderData(i, Qt::Horizontal, InQString(voce->pszText));
            }
            // The picture goes to the column when the image or the format is in the mask, but only
            // if the stored format has HDF_IMAGE and a list is set. HDM_SETIMAGELIST does not
            // repaint columns already set up, so the list has to come before the items.
            if (modello && (voce->mask & (HDI_IMAGE | HDI_FORMAT)) && (d.fmt & HDF_IMAGE) && s.immagini)
                modello->setHeaderData(i, Qt::Horizontal, QPixmap::fromImage(s.immagini->Immagine(d.iImage)), Qt::DecorationRole);
            // Runs after the image list case, so a bitmap replaces that picture when both apply.
            if (modello && (voce->mask & (HDI_BITMAP | HDI_FORMAT)) && (d.fmt & HDF_BITMAP) && d.hbm)
                modello->setHeaderData(i, Qt::Horizontal, QPixmap::fromImage(ImmagineDaBitmap(d.hbm)), Qt::DecorationRole);
            return TRUE;
        }
        case HDM_SETIMAGELIST: {
            CImageList* prima = s.immagini;
            s.immagini = ListaDaHandle(reinterpret_cast<HIMAGELIST>(lParam));
            // The answer is the handle of the former list, which CHeaderCtrl::SetImageList turns
            // back into its object.
            return reinterpret_cast<LRESULT>(prima ? prima->m_hImageList : nullptr);
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Tool tips ----------------

struct Strumento
{
    // A copy of the caller's structure with lpszText set to null. The text is in testo, so the
    // caller's string may go away after the call.
    TOOLINFO info;
    CString testo;
    // True when the text is not stored but asked of info.hwnd with TTN_GETDISPINFO each time the
    // mouse moves over the tool.
    bool richiamo = false;
};

struct StatoSuggerimenti
{
    std::vector<Strumento> strumenti;
    bool attivo = true;
    // The text of the tool last found under the mouse, empty when there is none. TestoSuggerimento
    // reads it from outside.
    CString mostrato;
    int larghezza = -1;
};

class ClasseSuggerimenti : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT&) override
    {
        Dati<StatoSuggerimenti>(h);
        auto* w = new QWidget(genitore);
        // The widget only stands for the window handle and stays hidden: the tips themselves are
        // drawn by QToolTip.
        w->hide();
        return w;
    }

    CWnd* CreaOggetto() override { return new CToolTipCtrl; }

    // A tool is known by the pair of window and id. The pointer leads into the vector, so it must
    // not be kept across a call that adds or removes tools.
    static Strumento* Trova(StatoSuggerimenti& s, HWND finestra, UINT_PTR id)
    {
        for (Strumento& t : s.strumenti)
            if (t.info.hwnd == finestra && t.info.uId == id) return &t;
        return nullptr;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        StatoSuggerimenti& s = Dati<StatoSuggerimenti>(h);
        auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
        switch (message) {
        case TTM_ACTIVATE:
            s.attivo = wParam != 0;
            if (!s.attivo) s.mostrato.Empty();
            return 0;
        case TTM_ADDTOOL: {
            if (!ti) return FALSE;
            // LPSTR_TEXTCALLBACK is a marker and not the address of a string, so it must be
            // recognised before the text is copied.
            Strumento t{*ti, CString(), ti->lpszText == LPSTR_TEXTCALLBACK};
            if (!t.richiamo && ti->lpszText) t.testo = ti->lpszText;
            t.info.lpszText = nullptr;
            // Adding the same window and id again replaces the tool, so the pair stays unique.
            if (Strumento* esistente = Trova(s, ti->hwnd, ti->uId))
                *esistente = t;
            else
                s.strumenti.push_back(t);
            return TRUE;
        }
        case TTM_DELTOOL:
            if (!ti) return 0;
            s.strumenti.erase(std::remove_if(s.strumenti.begin(), s.strumenti.end(),
                                             [ti](const Strumento& t) { return t.info.hwnd == ti->hwnd && t.info.uId == ti->uId; }),
                              s.strumenti.end());
            return 0;
        case TTM_UPDATETIPTEXT:
            if (ti) {
                if (Strumento* t = Trova(s, ti->hwnd, ti->uId)) {
                    t->richiamo = ti->lpszText == LPSTR_TEXTCALLBACK;
                    t->testo = t->richiamo || !ti->lpszText ? CString() : CString(ti->lpszText);
                }
            }
            return 0;
        case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s.strumenti.size());
        case TTM_SETMAXTIPWIDTH: {
            const int prima = s.larghezza;
            s.larghezza = static_cast<int>(lParam);
            return prima;
        }
        case TTM_SETDELAYTIME: return 0;
        case TTM_POP:
            s.mostrato.Empty();
            QToolTip::hideText();
            return 0;
        case TTM_RELAYEVENT: {
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            if (!m || !s.attivo) return 0;
            if (m->message != WM_MOUSEMOVE) {
                // The range covers presses, releases and double clicks of the left, right and
                // middle buttons. These clear the remembered text; other messages leave it alone.
                if (m->message >= WM_LBUTTONDOWN && m->message <= WM_MBUTTONDBLCLK) s.mostrato.Empty();
                return 0;
            }
            // The tool under the mouse: a window tool or a rectangle of its window.
            const POINT p{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
            Strumento* trovato = nullptr;
            for (Strumento& t : s.strumenti) {
                // For a window tool uId is itself the window handle, and info.hwnd is the one to
                // ask for the text. Otherwise the rectangle is in the coordinates of info.hwnd, as
                // is the mouse point. The first tool that matches wins, so overlapping rectangles
                // follow the order of adding.
                if (t.info.uFlags & TTF_IDISHWND) {
                    if (reinterpret_cast<HWND>(t.info.uId) == m->hwnd) trovato = &t;
                } else if (t.info.hwnd == m->hwnd && PtInRect(&t.info.rect, p)) {
                    trovato = &t;
                }
                if (trovato) break;
            }
            if (!trovato) {
                s.mostrato.Empty();
                return 0;
            }
            CString testo = trovato->testo;
            if (trovato->richiamo && Valida(trovato->info.hwnd)) {
                NMTTDISPINFO di{};
                di.hdr = NMHDR{h, trovato->info.uId, TTN_GETDISPINFO};
                di.uFlags = trovato->info.uFlags;
                di.lParam = trovato->info.lParam;
                ::SendMessage(trovato->info.hwnd, WM_NOTIFY, static_cast<WPARAM>(trovato->info.uId), reinterpret_cast<LPARAM>(&di));
                // The handler may have filled the whole buffer, so a closing zero is forced before
                // it is read as a string.
                di.szText[sizeof(di.szText) - 1] = '\0';
                // The handler can answer in three ways: with a pointer to its own string, with a
                // string resource id in place of the pointer, or by filling szText. A null
                // pointer, or the callback marker, falls through to szText.
                if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE_UI(di.lpszText))
                    testo = di.lpszText;
                else if (di.lpszText && IS_INTRESOURCE_UI(di.lpszText))
                    testo.LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)));
                else
                    testo = di.szText;
            }
            s.mostrato = testo;
            // The text is remembered even when this window is not visible; only the drawing
            // depends on it. The point is in the window's coordinates, so it is mapped to the
            // screen, 20 pixels below the mouse.
            if (QWidget* w = WidgetDi(m->hwnd); w && w->isVisible() && !testo.IsEmpty())
                QToolTip::showText(w->mapToGlobal(QPoint(p.x, p.y + 20)), InQString(testo), w);
            return 0;
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }

    // Windows passes resource ids as pointers below 65536, so 129 gives zero after the shift and
    // counts as an id.
    static bool IS_INTRESOURCE_UI(const char* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }
};

} // namespace

// The handle must be that of a tool tip window: the data is read as StatoSuggerimenti without a
// check of the class. A handle that is not valid gives an empty string.
CString TestoSuggerimento(HWND h) { return Valida(h) ? Dati<StatoSuggerimenti>(h).mostrato : CString(); }

// One object serves all windows of its class, which is why the state of each window is in Dati and
// not in members. The objects are static because their addresses are handed to the registry. The
// names must match those passed by the Create methods below.
void RegistraClassiComuni()
{
    static ClasseCursore cursore;
    static ClasseFreccia freccia;
    static ClasseProgresso progresso;
    static ClasseSchede schede;
    static ClasseIntestazione intestazione;
    static ClasseSuggerimenti suggerimenti;
    RegistraClasse("msctls_trackbar32", &cursore);
    RegistraClasse("msctls_updown32", &freccia);
    RegistraClasse("msctls_progress32", &progresso);
    RegistraClasse("SysTabControl32", &schede);
    RegistraClasse("SysHeader32", &intestazione);
    RegistraClasse("tooltips_class32", &suggerimenti);
    RegistraClassiListe();
    RegistraClasseGriglia();
}

} // namespace ui

using namespace ui;

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    if (!lpScrollInfo) return FALSE;
    // Size and mask are set here, so the caller need not fill them in; whatever it put there is
    // overwritten.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    nLower = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE));
    nUpper = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE));
}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Lets a derived class draw its own tabs by overriding DrawItem. TRUE marks the message as
    // handled, so the base class does not see it; pResult is left as it was.
    if (message == WM_DRAWITEM && lParam) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    // The fields are given by position: the -1 is the image, the last 0 the data. Only the text is
    // in the mask. The cast drops const because TCITEM also serves for reading back.
    TCITEM t{TCIF_TEXT, 0, 0, const_cast<LPSTR>(lpszItem), 0, -1, 0};
    return InsertItem(nItem, &t);
}

CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList)
{
    return ListaDaHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // It has no size because nothing is shown in it. A null parent is accepted and gives a tool
    // tip without an owner.
    return CreateEx(0, "tooltips_class32", nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd) return FALSE;
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = pWnd->m_hWnd;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    // Needs both a rectangle and a nonzero id to make a rectangle tool. If either is missing, the
    // whole window becomes the tool.
    if (lpRectTool && nIDTool != 0) {
        ti.rect = *lpRectTool;
        ti.uId = nIDTool;
    } else {
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
        // A window tool is filed under its parent, which then gets the TTN_GETDISPINFO requests. A
        // window without a parent is filed under itself. DelTool and UpdateTipText build the same
        // pair, so the three must change together.
        if (CWnd* p = pWnd->GetParent()) ti.hwnd = p->m_hWnd;
    }
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    CString t;
    t.LoadString(nIDText);
    // The local string may go at the end of the call, since TTM_ADDTOOL keeps its own copy.
    return AddTool(pWnd, t.GetString(), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd) return;
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = pWnd->m_hWnd;
    ti.uId = nIDTool;
    // Id 0 means the tool for the whole window, so the key is rebuilt as in AddTool: the window's
    // handle as id, the parent as window. A pair that was not added is ignored.
    if (nIDTool == 0) {
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
        if (CWnd* p = pWnd->GetParent()) ti.hwnd = p->m_hWnd;
    }
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd) return;
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = pWnd->m_hWnd;
    ti.uId = nIDTool;
    if (nIDTool == 0) {
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
        if (CWnd* p = pWnd->GetParent()) ti.hwnd = p->m_hWnd;
    }
    // The text is copied by the message. Null empties it, LPSTR_TEXTCALLBACK makes the tool ask
    // for it from now on, and an unknown tool is left out without an error.
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

CString CToolTipCtrl::TestoMostrato() const { return TestoSuggerimento(m_hWnd); }
