// The simulation's own message pump: the view keeps painting and its pan and zoom keys work,
// while every other key, the right button and closing wait until the simulation ends.
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>

#include "platform/core/Hooks.h"
#include "platform/ui/VirtualKeys.h"
#include "profiles/CProfilo.h"

namespace {

bool TastoAmmesso(int tasto)
{
    switch (tasto) {
    case 'A':
    case 'D':
    case 'F':
    case 'H':
    case 'K':
    case 'R':
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
    }
}

class FiltroSimulazione : public QObject
{
public:
    bool Chiusura() const { return m_chiusura; }

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Close:
        case QEvent::Quit:
            // The window the simulation draws on must outlive it: the close is dropped and ends it.
            m_chiusura = true;
            e->ignore();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const int vk = VirtualeDaTastoQt(ke->key(), (ke->modifiers() & Qt::KeypadModifier) != 0);
            if (TastoAmmesso(vk)) return false;
            // Dropped keys still reach the key state the simulation polls (Esc, P, plus, minus).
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
    bool m_chiusura = false;
};

} // namespace

bool CProfilo::PompaMessaggi(int)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return true;
    FiltroSimulazione filtro;
    app->installEventFilter(&filtro);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&filtro);
    return !filtro.Chiusura() && !app->property("vantrelUscita").toBool();
}
