/*
 * Turns a virtual key code into a Qt key press and release queued for the window's widget.
 */
#include "platform/ui/TastiPostati.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/CWnd.h"

BOOL PostaTastoPremuto(HWND finestra, int virtualKey)
{
    if (!::IsWindow(finestra)) return FALSE;
    CWnd* w = CWnd::FromHandle(finestra);
    QWidget* widget = w ? w->Widget() : nullptr;
    if (!widget) return FALSE;
    const int tasto = TastoQtDaVirtuale(virtualKey);
    // Zero means no matching Qt key, and nothing is queued.
    if (tasto == 0) return FALSE;
    // Digits, letters and space also type their character, as the keyboard's translation does.
    QString testo;
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == VK_SPACE) testo = QChar(virtualKey);
    else if (virtualKey >= 'A' && virtualKey <= 'Z') testo = QChar(virtualKey - 'A' + 'a');
    // Qt's queue owns and deletes both events. They are delivered later, so TRUE means queued, not
    // handled.
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, tasto, Qt::NoModifier, testo));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, tasto, Qt::NoModifier, testo));
    return TRUE;
}
