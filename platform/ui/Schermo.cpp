/*
 * Copies screen pixels into a bitmap and places top-level windows so that their frame and title
 * bar fall inside a screen's free area. Both placement functions go through PiazzaSulloSchermo,
 * which foresees the frame's margins, picks the nearest free area, fits the outer rectangle into
 * it and sets the client geometry. Since the real frame may be known only after the window is
 * mapped, the first placement also attaches a corrector to the widget, which measures again on
 * timers after each show and moves the window when needed.
 */
#include "platform/ui/Schermo.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QEvent>
#include <QTimerEvent>
#include <QVariant>
#include <QWidget>

#include "platform/gdi/CBitmap.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/gdi/detail/BitmapQt.h"

HBITMAP CopiaSchermo(const RECT& rettangolo)
{
    const int larghezza = rettangolo.right - rettangolo.left, altezza = rettangolo.bottom - rettangolo.top;
    if (larghezza <= 0 || altezza <= 0) return nullptr;
    QImage immagine(larghezza, altezza, QImage::Format_RGB32);
    immagine.fill(Qt::black);
    // Without a GUI application, a primary screen or a successful grab the bitmap is still
    // returned at the requested size, entirely black.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QPixmap foto = s->grabWindow(0, rettangolo.left, rettangolo.top, larghezza, altezza);
            if (!foto.isNull()) {
                QPainter p(&immagine);
                p.drawPixmap(0, 0, foto);
            }
        }
    }
    return CreaBitmapDaImmagine(immagine);
}

void SpostaFinestraFissa(CWnd& finestra, int x, int y, int larghezza, int altezza)
{
    larghezza = std::max(larghezza, 0);
    altezza = std::max(altezza, 0);
    if (QWidget* w = finestra.Widget()) {
        // Qt holds a widget to its minimum and maximum size, so a fixed size must change before
        // MoveWindow or the old one would win. A resizable window keeps its limits.
        if (w->isWindow() && w->minimumSize() == w->maximumSize()) w->setFixedSize(larghezza, altezza);
    }
    finestra.MoveWindow(x, y, larghezza, altezza);
}

RECT RettangoloDentroArea(const RECT& finestra, const RECT& area)
{
    const LONG larghezza = finestra.right - finestra.left, altezza = finestra.bottom - finestra.top;
    // The max comes last so that the left edge wins when the window is too wide. In an area
    // 0..1000 a window at 900 with width 300 goes to min(900, 700) = 700; with width 1200 the min
    // gives -200 and the max brings it back to 0.
    const LONG x = std::max(area.left, std::min(finestra.left, area.right - larghezza));
    const LONG y = std::max(area.top, std::min(finestra.top, area.bottom - altezza));
    return RECT{x, y, x + larghezza, y + altezza};
}

namespace {

// The frame the window manager puts around a top-level window. Before it is shown the frame is
// not known yet: another decorated window of the program gives it.
QMargins MarginiCorniceSchermo(const QWidget* w)
{
    // QRect's right and bottom are one less than the outer edge in both rectangles, so the
    // differences still give the true margins.
    const auto margini = [](const QWidget* f) {
        const QRect c = f->frameGeometry(), g = f->geometry();
        return QMargins(g.left() - c.left(), g.top() - c.top(), c.right() - g.right(), c.bottom() - g.bottom());
    };
    // A visible window whose frame equals its client area has no frame reported yet, so it goes on
    // to the estimate below.
    if (w->isVisible() && w->frameGeometry() != w->geometry()) return margini(w);
    if ((w->windowFlags() & Qt::FramelessWindowHint) || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    // A maximised window may have lost its side borders: a normal one first.
    const QWidget* massimizzata = nullptr;
    for (const QWidget* f : QApplication::topLevelWidgets()) {
        if (f == w || !f->isVisible() || f->frameGeometry() == f->geometry()) continue;
        if (!f->isMaximized() && !f->isFullScreen()) return margini(f);
        if (!massimizzata) massimizzata = f;
    }
    return massimizzata ? margini(massimizzata) : QMargins();
}

// The free area of the screen nearest to a rectangle (the tests' screens when they set some).
RECT AreaLiberaPiuVicina(const QRect& r)
{
    // The first area is the starting answer, so the list must hold at least one.
    const std::vector<CRect> aree = AreeLibereSchermi();
    RECT migliore = aree.front();
    long long distanza = -1;
    const QPoint c = r.center();
    for (const CRect& g : aree) {
        // The right and bottom edges are outside the area: with 0..1920 a centre at 1919 has
        // distance 0 and one at 1920 has distance 1. Squares are enough to compare, and on a tie
        // the earlier area stays.
        const long long dx = c.x() < g.left ? g.left - c.x() : c.x() >= g.right ? c.x() - g.right + 1 : 0;
        const long long dy = c.y() < g.top ? g.top - c.y() : c.y() >= g.bottom ? c.y() - g.bottom + 1 : 0;
        if (distanza < 0 || dx * dx + dy * dy < distanza) {
            distanza = dx * dx + dy * dy;
            migliore = g;
        }
    }
    return migliore;
}

// Once shown and framed, a window whose real frame turned out larger than the one foreseen is
// moved back onto the screen (the manager gives the frame only after mapping the window).
class CorrettoreCorniceSchermo : public QObject
{
public:
    // The window is the QObject parent, so it deletes the corrector with itself and m_finestra
    // stays valid for the corrector's life.
    explicit CorrettoreCorniceSchermo(QWidget* w) : QObject(w), m_finestra(w) { w->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_finestra) return false;
        if (e->type() == QEvent::Show) {
            // Three tries, because the moment at which the frame arrives is not known.
            for (int ritardo : {60, 300, 900}) m_attese.push_back(startTimer(ritardo));
        } else if (e->type() == QEvent::Hide) {
            // A closed window (a dialog waiting to be deleted) wakes nobody for nothing.
            for (int id : m_attese) killTimer(id);
            m_attese.clear();
        }
        return false;
    }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        // Qt timers repeat, so each is stopped at its first tick. Its id also leaves the list, or
        // a later Hide would kill an id that may by then belong to another timer.
        killTimer(e->timerId());
        m_attese.erase(std::remove(m_attese.begin(), m_attese.end(), e->timerId()), m_attese.end());
        Correggi();
    }

private:
    void Correggi()
    {
        QWidget* w = m_finestra;
        // In these states the position is not a normal placement to be corrected.
        if (!w->isVisible() || w->isMaximized() || w->isMinimized() || w->isFullScreen()) return;
        const QRect cornice = w->frameGeometry();
        if (cornice == w->geometry()) return;
        // Left plus width gives the exclusive edge RECT expects; QRect::right() would be one pixel
        // short.
        const RECT dentro = RettangoloDentroArea(
            RECT{cornice.left(), cornice.top(), cornice.left() + cornice.width(), cornice.top() + cornice.height()},
            AreaLiberaPiuVicina(cornice));
        // For a top-level widget move() places the frame's corner, so no margins are added here.
        if (dentro.left != cornice.left() || dentro.top != cornice.top()) w->move(dentro.left, dentro.top);
    }

    QWidget* m_finestra;
    std::vector<int> m_attese;
};

// The window at a rectangle, kept on screen.
void PiazzaSulloSchermo(CWnd& finestra, const RECT& rettangolo, bool angoloCornice)
{
    QWidget* w = finestra.Widget();
    if (!w) return;
    QRect g(rettangolo.left, rettangolo.top, std::max<int>(rettangolo.right - rettangolo.left, 0),
            std::max<int>(rettangolo.bottom - rettangolo.top, 0));
    if (w->isWindow() && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QMargins m = MarginiCorniceSchermo(w);
        // The rectangle's corner is the frame's here, so the client starts further in: point (100,
        // 100) with margins 4 and 30 gives a client at (104, 130).
        if (angoloCornice) g.translate(m.left(), m.top());
        const QRect cornice = g.marginsAdded(m);
        const RECT dentro = RettangoloDentroArea(
            RECT{cornice.left(), cornice.top(), cornice.left() + cornice.width(), cornice.top() + cornice.height()},
            AreaLiberaPiuVicina(cornice));
        // Goes back from the fitted outer corner to the client's; the size stays as asked.
        g.moveTopLeft(QPoint(dentro.left + m.left(), dentro.top + m.top()));
        // The property marks the widget, so repeated placements attach a single corrector.
        if (!w->property("vantrelCorniceSorvegliata").toBool()) {
            w->setProperty("vantrelCorniceSorvegliata", true);
            new CorrettoreCorniceSchermo(w);
        }
    }
    w->setGeometry(g);
}

} // namespace

void PiazzaClientSulloSchermo(CWnd& finestra, const RECT& client) { PiazzaSulloSchermo(finestra, client, false); }

void PiazzaCorniceSulloSchermo(CWnd& finestra, int x, int y)
{
    const QWidget* w = finestra.Widget();
    if (!w) return;
    PiazzaSulloSchermo(finestra, RECT{x, y, x + w->width(), y + w->height()}, true);
}
