#include "platform/ui/PompaMessaggi.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/core/Hooks.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/detail/Finestra.h"

namespace {

std::vector<HWND> g_ammesse;
bool g_inCorso = false;

bool EventoDiInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool Ammessa(HWND h)
{
    for (; ui::Valida(h); h = h->genitore)
        if (std::find(g_ammesse.begin(), g_ammesse.end(), h) != g_ammesse.end()) return true;
    return false;
}

HWND FinestraDelWidget(QObject* o)
{
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
        if (HWND h = ui::DaWidget(w)) return h;
    return nullptr;
}

class FiltroPompa : public QObject
{
public:
    explicit FiltroPompa(HWND tastiDi, bool tuttiITasti) : m_tastiDi(tastiDi), m_tuttiITasti(tuttiITasti) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (!EventoDiInput(t)) return false;
        // Shortcuts go to actions, not windows: they pass only for an admitted focus window.
        HWND h = t == QEvent::Shortcut ? FinestraDelWidget(QApplicationFocus()) : FinestraDelWidget(o);
        if (!h && t != QEvent::Shortcut && !qobject_cast<QWidget*>(o)) return false;   // the window system's side
        const bool tasto = t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride;
        bool scarta = !Ammessa(h);
        if (tasto && (m_tuttiITasti || (m_tastiDi && h == m_tastiDi))) scarta = true;
        if (scarta && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
            auto* ke = static_cast<QKeyEvent*>(e);
            const int vk = VirtualeDaTastoQt(ke->key(), (ke->modifiers() & Qt::KeypadModifier) != 0);
            if (vk && !ke->isAutoRepeat()) ImpostaStatoTasto(vk, t == QEvent::KeyPress);
        }
        return scarta;
    }

private:
    static QObject* QApplicationFocus();
    HWND m_tastiDi;
    bool m_tuttiITasti;
};

QObject* FiltroPompa::QApplicationFocus() { return QApplication::focusWidget(); }

void Pompa(HWND tastiDi, bool tuttiITasti, bool sincronizza = false)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_inCorso) return;
    g_inCorso = true;
    FiltroPompa filtro(tastiDi, tuttiITasti);
    app->installEventFilter(&filtro);
    struct Fine
    {
        QCoreApplication* app;
        FiltroPompa* filtro;
        ~Fine()
        {
            app->removeEventFilter(filtro);
            g_inCorso = false;
        }
    } fine{app, &filtro};
    CicloAnnidato annidato;
    QCoreApplication::sendPostedEvents();
    if (sincronizza && qobject_cast<QGuiApplication*>(app)) QGuiApplication::sync();
    else QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

void ElaboraMessaggiSenzaInput() { Pompa(nullptr, false); }

void ElaboraMessaggiFinoAllaVista(HWND hWnd, DWORD limite)
{
    QPointer<QWidget> w = ui::Valida(hWnd) ? ui::WidgetDi(hWnd) : nullptr;
    if (w) w = w->window();
    if (!w || !w->isVisible() || g_inCorso) return;
    // A window manager frames and maps a new window in its own time: until the server exposes it,
    // Qt paints nothing, and the work that follows would leave an empty frame on the screen.
    // A pause of 2 ms a round: bounded by the rounds too, whatever the clock says.
    const DWORD inizio = GetTickCount();
    for (DWORD giro = 0;; ++giro) {
        Pompa(nullptr, false);
        const QWindow* finestra = w ? w->windowHandle() : nullptr;
        if (!w || !w->isVisible() || (finestra && finestra->isExposed())) break;
        if (2 * giro >= limite || GetTickCount() - inizio >= limite) break;
        QThread::msleep(2);
    }
    if (w && w->isVisible()) w->repaint();
    // What was painted goes to the server, and what it still owes (a menu's area) is painted too.
    Pompa(nullptr, false, true);
}

void AmmettiInputDurantePompa(HWND hWnd, bool ammetti)
{
    g_ammesse.erase(std::remove(g_ammesse.begin(), g_ammesse.end(), hWnd), g_ammesse.end());
    if (ammetti && hWnd) g_ammesse.push_back(hWnd);
}

void ScartaTastiPendenti(HWND hWnd) { Pompa(hWnd, hWnd == nullptr); }

bool PompaInCorso() { return g_inCorso; }

namespace {

class FiltroTastiAmmessi : public QObject
{
public:
    explicit FiltroTastiAmmessi(bool (*ammesso)(int)) : m_ammesso(ammesso) {}
    bool Chiusura() const { return m_chiusura; }
    bool Uscita() const { return m_uscita; }

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Close:
        case QEvent::Quit:
            // The window the work draws on must outlive it: the close is dropped and ends it.
            m_chiusura = true;
            if (e->type() == QEvent::Quit) m_uscita = true;
            e->ignore();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const int vk = VirtualeDaTastoQt(ke->key(), (ke->modifiers() & Qt::KeypadModifier) != 0);
            if (m_ammesso && m_ammesso(vk)) return false;
            // Dropped keys still reach the key state the work polls.
            if (vk && e->type() != QEvent::ShortcutOverride && !ke->isAutoRepeat())
                ImpostaStatoTasto(vk, e->type() == QEvent::KeyPress);
            return true;
        }
        case QEvent::Shortcut:
        case QEvent::ContextMenu: return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
        default: return false;
        }
    }

private:
    bool (*m_ammesso)(int);
    bool m_chiusura = false;
    bool m_uscita = false;
};

} // namespace

bool ElaboraMessaggiConTastiAmmessi(bool (*ammesso)(int tasto))
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return true;
    FiltroTastiAmmessi filtro(ammesso);
    app->installEventFilter(&filtro);
    // While it runs the work is nested in a handler: what would end the program waits for it.
    const bool primaInCorso = g_inCorso;
    g_inCorso = true;
    {
        CicloAnnidato annidato;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    g_inCorso = primaInCorso;
    app->removeEventFilter(&filtro);
    // A quit (session end) ends the work and is not lost: it comes again once the work is over.
    if (filtro.Uscita()) QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
    return !filtro.Chiusura() && !app->property("vantrelUscita").toBool();
}
