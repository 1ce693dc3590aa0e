// A window's own scroll bars (WS_HSCROLL, WS_VSCROLL): Qt scroll bars over the right and bottom
// edges of the window's widget, outside its client area. As in Win32 the bar only reports what
// the user does (WM_HSCROLL, WM_VSCROLL); the window moves the thumb with SetScrollPos.
#include <algorithm>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/ui/ControlliComuni.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/Pittura.h"

namespace ui {

class BarraQt;

struct StatoBarraFinestra
{
    int minimo = 0, massimo = 0;
    UINT pagina = 0;
    int posizione = 0;
    int traccia = 0;     // the thumb while the user drags it
    bool visibile = false;
    bool disabilitata = false;
    QPointer<BarraQt> widget;
};

struct BarreFinestra
{
    StatoBarraFinestra barra[2]; // SB_HORZ, SB_VERT
    QPointer<QWidget> angolo;    // the box where both bars meet
};

namespace {

StatoBarraFinestra* StatoDellaBarraFinestra(HWND h, int barra)
{
    if (!Valida(h) || !h->barre || (barra != SB_HORZ && barra != SB_VERT)) return nullptr;
    return &h->barre->barra[barra];
}

// The last position the thumb can take: the page covers the rest of the range.
int PosizioneMassimaBarraFinestra(const StatoBarraFinestra& s)
{
    return std::max(s.minimo, s.massimo - std::max(static_cast<int>(s.pagina) - 1, 0));
}

void InviaScorrimentoFinestra(HWND h, int barra, UINT codice, int posizione)
{
    if (!Valida(h) || h->distruzione) return;
    ::SendMessage(h, barra == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                  MAKEWPARAM(static_cast<WORD>(codice), static_cast<WORD>(posizione)), 0);
}

} // namespace

class BarraQt : public QScrollBar
{
public:
    BarraQt(HWND h, int barra, QWidget* genitore)
        : QScrollBar(barra == SB_VERT ? Qt::Vertical : Qt::Horizontal, genitore), m_h(h), m_barra(barra)
    {
        setFocusPolicy(Qt::NoFocus);
        // The value follows the window's SetScrollPos, never the mouse by itself.
        setTracking(false);
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int azione) { Azione(azione); });
        connect(this, &QAbstractSlider::sliderPressed, this, [this] {
            if (StatoBarraFinestra* s = StatoDellaBarraFinestra(m_h, m_barra)) s->traccia = sliderPosition();
        });
        connect(this, &QAbstractSlider::sliderMoved, this, [this](int p) {
            if (StatoBarraFinestra* s = StatoDellaBarraFinestra(m_h, m_barra)) s->traccia = p;
            InviaScorrimentoFinestra(m_h, m_barra, SB_THUMBTRACK, p);
        });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            QPointer<BarraQt> io(this);
            InviaScorrimentoFinestra(m_h, m_barra, SB_THUMBPOSITION, sliderPosition());
            if (io) InviaScorrimentoFinestra(m_h, m_barra, SB_ENDSCROLL, 0);
            // The thumb goes where the window put it.
            if (io) Sincronizza();
        });
    }

    // Range, page, position and state from the window's record.
    void Sincronizza()
    {
        const StatoBarraFinestra* s = StatoDellaBarraFinestra(m_h, m_barra);
        if (!s) return;
        const QSignalBlocker blocco(this);
        setPageStep(static_cast<int>(s->pagina));
        setRange(s->minimo, PosizioneMassimaBarraFinestra(*s));
        if (!isSliderDown()) setValue(s->posizione);
        setEnabled(!s->disabilitata);
    }

    // The middle of one of the bar's parts (arrows, page areas, thumb) as the style lays it out.
    QPoint Centro(QStyle::SubControl parte) const
    {
        QStyleOptionSlider opzioni;
        initStyleOption(&opzioni);
        return style()->subControlRect(QStyle::CC_ScrollBar, &opzioni, parte, this).center();
    }
    // A press or a release of the left button at the point, as the user gives it.
    void Mouse(QEvent::Type tipo, QPoint punto)
    {
        const Qt::MouseButtons premuti = tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(tipo, QPointF(punto), QPointF(mapToGlobal(punto)), Qt::LeftButton, premuti, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &e);
    }

protected:
    // The wheel belongs to the window: handed to it here, since Qt passes on only the events
    // that came from the system. The bar has no menu of its own.
    void wheelEvent(QWheelEvent* e) override
    {
        e->accept();
        QWidget* finestra = parentWidget();
        if (!finestra) return;
        QWheelEvent inoltro(mapToParent(e->position()), e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                            e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source());
        QCoreApplication::sendEvent(finestra, &inoltro);
    }
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_premuta = e->button() == Qt::LeftButton;
        QScrollBar::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const bool cursore = isSliderDown();
        const bool premuta = m_premuta && e->button() == Qt::LeftButton;
        if (premuta) m_premuta = false;
        QPointer<BarraQt> io(this);
        QScrollBar::mouseReleaseEvent(e);
        // An arrow or page click ends like a drag of the thumb does.
        if (io && premuta && !cursore) InviaScorrimentoFinestra(m_h, m_barra, SB_ENDSCROLL, 0);
    }

private:
    void Azione(int azione)
    {
        UINT codice = SB_ENDSCROLL;
        switch (azione) {
        case SliderSingleStepAdd: codice = SB_LINEDOWN; break;
        case SliderSingleStepSub: codice = SB_LINEUP; break;
        case SliderPageStepAdd: codice = SB_PAGEDOWN; break;
        case SliderPageStepSub: codice = SB_PAGEUP; break;
        case SliderToMinimum: codice = SB_TOP; break;
        case SliderToMaximum: codice = SB_BOTTOM; break;
        default: break; // the thumb's moves arrive through sliderMoved
        }
        const StatoBarraFinestra* s = StatoDellaBarraFinestra(m_h, m_barra);
        if (!s) return;
        // Qt has moved the thumb already; the window decides where it goes.
        setSliderPosition(s->posizione);
        if (codice != SB_ENDSCROLL) InviaScorrimentoFinestra(m_h, m_barra, codice, s->posizione);
    }

    HWND m_h;
    int m_barra;
    bool m_premuta = false;
};

namespace {

// Shows, hides and places the bars after a change of their record; a changed client size is
// told with WM_SIZE and repainted, as a changed frame is in Win32.
void ApplicaBarreFinestra(HWND h)
{
    if (!Valida(h) || !h->barre) return;
    QWidget* w = WidgetDi(h);
    if (!w) return;
    BarreFinestra& b = *h->barre;
    for (int i : {SB_HORZ, SB_VERT}) {
        StatoBarraFinestra& s = b.barra[i];
        if (s.visibile && !s.widget) s.widget = new BarraQt(h, i, w);
        if (s.widget) {
            s.widget->Sincronizza();
            s.widget->setVisible(s.visibile);
            if (s.visibile) s.widget->raise();
        }
    }
    h->stile = (h->stile & ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL)) | (b.barra[SB_HORZ].visibile ? WS_HSCROLL : 0) |
               (b.barra[SB_VERT].visibile ? WS_VSCROLL : 0);
    DisponiBarre(h);
    // A window that has not heard of its size yet hears of its client when it does.
    const QSize c = AreaClient(h);
    if (h->ultimaCx < 0 || (c.width() == h->ultimaCx && c.height() == h->ultimaCy)) return;
    h->ultimaCx = c.width();
    h->ultimaCy = c.height();
    // Also when the bars change inside a paint, whose end validates the window.
    ImpostaInvalidata(h, true);
    w->update();
    QMetaObject::invokeMethod(
        w,
        [h] {
            if (!Valida(h) || !WidgetDi(h)) return;
            ImpostaInvalidata(h, true);
            WidgetDi(h)->update();
        },
        Qt::QueuedConnection);
    ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.width()), static_cast<WORD>(c.height())));
}

BarreFinestra* BarreDellaFinestra(HWND h)
{
    if (!Valida(h) || !FinestraGenerica(h)) return nullptr;
    if (!h->barre) h->barre = std::make_shared<BarreFinestra>();
    return h->barre.get();
}

bool BarraFinestraStandard(int barra) { return barra == SB_HORZ || barra == SB_VERT; }

} // namespace

QSize AreaClient(HWND h)
{
    QWidget* w = WidgetDi(h);
    if (!w) return {};
    int cx = w->width(), cy = w->height();
    if (Valida(h) && h->barre) {
        if (h->barre->barra[SB_VERT].visibile) cx -= GetSystemMetrics(SM_CXVSCROLL);
        if (h->barre->barra[SB_HORZ].visibile) cy -= GetSystemMetrics(SM_CYHSCROLL);
    }
    return QSize(std::max(cx, 0), std::max(cy, 0));
}

void DisponiBarre(HWND h)
{
    QWidget* w = WidgetDi(h);
    if (!w || !Valida(h) || !h->barre) return;
    BarreFinestra& b = *h->barre;
    const int larga = GetSystemMetrics(SM_CXVSCROLL), alta = GetSystemMetrics(SM_CYHSCROLL);
    const bool o = b.barra[SB_HORZ].visibile, v = b.barra[SB_VERT].visibile;
    const QSize c = AreaClient(h);
    if (v && b.barra[SB_VERT].widget) b.barra[SB_VERT].widget->setGeometry(c.width(), 0, larga, c.height());
    if (o && b.barra[SB_HORZ].widget) b.barra[SB_HORZ].widget->setGeometry(0, c.height(), c.width(), alta);
    if (o && v && !b.angolo) {
        b.angolo = new QWidget(w);
        b.angolo->setAutoFillBackground(true);
        b.angolo->setBackgroundRole(QPalette::Button);
    }
    if (b.angolo) {
        b.angolo->setGeometry(c.width(), c.height(), larga, alta);
        b.angolo->setVisible(o && v);
        if (o && v) b.angolo->raise();
    }
}

void BarreDaStile(HWND h)
{
    if (!Valida(h) || !FinestraGenerica(h)) return;
    const bool o = (h->stile & WS_HSCROLL) != 0, v = (h->stile & WS_VSCROLL) != 0;
    if (!h->barre && !o && !v) return;
    const bool nuovo = !h->barre;
    BarreFinestra* b = BarreDellaFinestra(h);
    // A bar the style makes first runs from 0 to 100.
    for (int i : {SB_HORZ, SB_VERT}) {
        StatoBarraFinestra& s = b->barra[i];
        const bool voluta = i == SB_HORZ ? o : v;
        if (voluta && !s.visibile && nuovo) s.massimo = 100;
        s.visibile = voluta;
    }
    ApplicaBarreFinestra(h);
}

QWidget* WidgetBarra(HWND h, int barra)
{
    StatoBarraFinestra* s = StatoDellaBarraFinestra(h, barra);
    return s && s->visibile ? s->widget.data() : nullptr;
}

bool AzioneUtenteBarra(HWND h, int barra, UINT codice, int posizione)
{
    QPointer<BarraQt> b = dynamic_cast<BarraQt*>(WidgetBarra(h, barra));
    if (!b || !b->isEnabled()) return false;
    QStyle::SubControl parte = QStyle::SC_None;
    switch (codice) {
    case SB_LINEUP: parte = QStyle::SC_ScrollBarSubLine; break;
    case SB_LINEDOWN: parte = QStyle::SC_ScrollBarAddLine; break;
    case SB_PAGEUP: parte = QStyle::SC_ScrollBarSubPage; break;
    case SB_PAGEDOWN: parte = QStyle::SC_ScrollBarAddPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        if (!b->isSliderDown()) b->Mouse(QEvent::MouseButtonPress, b->Centro(QStyle::SC_ScrollBarSlider));
        // Where a move of the mouse puts the thumb, to the exact position.
        if (b && b->isSliderDown()) b->setSliderPosition(posizione);
        if (b && codice == SB_THUMBPOSITION) b->Mouse(QEvent::MouseButtonRelease, b->Centro(QStyle::SC_ScrollBarSlider));
        return true;
    }
    default: return false;
    }
    const QPoint p = b->Centro(parte);
    b->Mouse(QEvent::MouseButtonPress, p);
    if (b) b->Mouse(QEvent::MouseButtonRelease, p);
    return true;
}

} // namespace ui

using namespace ui;

int SetScrollPos(HWND h, int barra, int posizione, BOOL)
{
    if (barra == SB_CTL) return static_cast<int>(::SendMessage(h, SBM_SETPOS, static_cast<WPARAM>(posizione), TRUE));
    if (!BarraFinestraStandard(barra) || !BarreDellaFinestra(h)) return 0;
    StatoBarraFinestra& s = h->barre->barra[barra];
    const int prima = s.posizione;
    s.posizione = std::clamp(posizione, s.minimo, PosizioneMassimaBarraFinestra(s));
    if (s.widget) s.widget->Sincronizza();
    return prima;
}

int GetScrollPos(HWND h, int barra)
{
    if (barra == SB_CTL) return static_cast<int>(::SendMessage(h, SBM_GETPOS, 0, 0));
    const StatoBarraFinestra* s = StatoDellaBarraFinestra(h, barra);
    return s ? s->posizione : 0;
}

BOOL SetScrollRange(HWND h, int barra, int minimo, int massimo, BOOL ridisegna)
{
    if (barra == SB_CTL) {
        ::SendMessage(h, SBM_SETRANGE, static_cast<WPARAM>(minimo), massimo);
        return Valida(h);
    }
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minimo, massimo, 0, 0, 0};
    if (!BarraFinestraStandard(barra) || !BarreDellaFinestra(h)) return FALSE;
    SetScrollInfo(h, barra, &si, ridisegna);
    return TRUE;
}

BOOL GetScrollRange(HWND h, int barra, LPINT minimo, LPINT massimo)
{
    if (barra == SB_CTL) {
        ::SendMessage(h, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimo), reinterpret_cast<LPARAM>(massimo));
        return Valida(h);
    }
    const StatoBarraFinestra* s = StatoDellaBarraFinestra(h, barra);
    if (minimo) *minimo = s ? s->minimo : 0;
    if (massimo) *massimo = s ? s->massimo : 0;
    return s != nullptr;
}

int SetScrollInfo(HWND h, int barra, LPCSCROLLINFO si, BOOL)
{
    if (!si) return 0;
    if (barra == SB_CTL)
        return static_cast<int>(::SendMessage(h, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(const_cast<SCROLLINFO*>(si))));
    if (!BarraFinestraStandard(barra) || !BarreDellaFinestra(h)) return 0;
    StatoBarraFinestra& s = h->barre->barra[barra];
    if (si->fMask & SIF_RANGE) {
        s.minimo = si->nMin;
        s.massimo = std::max(si->nMin, si->nMax);
    }
    if (si->fMask & SIF_PAGE) s.pagina = std::min<UINT>(si->nPage, static_cast<UINT>(s.massimo - s.minimo + 1));
    if (si->fMask & SIF_POS) s.posizione = si->nPos;
    s.posizione = std::clamp(s.posizione, s.minimo, PosizioneMassimaBarraFinestra(s));
    if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
        // Nothing to scroll: the bar goes, or stays disabled when asked.
        const bool serve = s.pagina > 0 ? s.massimo - s.minimo + 1 > static_cast<int>(s.pagina) : s.massimo > s.minimo;
        s.disabilitata = !serve && (si->fMask & SIF_DISABLENOSCROLL);
        s.visibile = serve || (si->fMask & SIF_DISABLENOSCROLL);
    }
    ApplicaBarreFinestra(h);
    return Valida(h) ? s.posizione : 0;
}

BOOL GetScrollInfo(HWND h, int barra, LPSCROLLINFO si)
{
    if (!si) return FALSE;
    if (barra == SB_CTL) return static_cast<BOOL>(::SendMessage(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
    const StatoBarraFinestra* s = StatoDellaBarraFinestra(h, barra);
    if (!s) return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = s->minimo;
        si->nMax = s->massimo;
    }
    if (si->fMask & SIF_PAGE) si->nPage = s->pagina;
    if (si->fMask & SIF_POS) si->nPos = s->posizione;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->widget && s->widget->isSliderDown() ? s->traccia : s->posizione;
    return TRUE;
}

BOOL ShowScrollBar(HWND h, int barra, BOOL mostra)
{
    if (barra == SB_CTL) {
        ::ShowWindow(h, mostra ? SW_SHOW : SW_HIDE);
        return Valida(h);
    }
    if (!BarraFinestraStandard(barra) && barra != SB_BOTH) return FALSE;
    if (!BarreDellaFinestra(h)) return FALSE;
    for (int i : {SB_HORZ, SB_VERT})
        if (barra == SB_BOTH || barra == i) h->barre->barra[i].visibile = mostra != FALSE;
    ApplicaBarreFinestra(h);
    return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT barra, UINT frecce)
{
    if (barra == static_cast<UINT>(SB_CTL)) {
        ::EnableWindow(h, frecce != ESB_DISABLE_BOTH);
        return Valida(h);
    }
    if (!BarreDellaFinestra(h)) return FALSE;
    for (int i : {SB_HORZ, SB_VERT})
        if (barra == static_cast<UINT>(SB_BOTH) || barra == static_cast<UINT>(i))
            h->barre->barra[i].disabilitata = frecce == ESB_DISABLE_BOTH;
    ApplicaBarreFinestra(h);
    return TRUE;
}

// ---- CWnd ----

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo) return FALSE;
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return Valida(m_hWnd);
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo) return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(nBar, &si, SIF_RANGE | SIF_PAGE)) return 0;
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }
