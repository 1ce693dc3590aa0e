#include "platform/ui/DimensioneFinestra.h"

#include <algorithm>

#include <QWidget>

BOOL ImpostaRettangoloFinestra(CWnd* finestra, const RECT& r)
{
    QWidget* w = finestra ? finestra->Widget() : nullptr;
    if (!w) return FALSE;
    if (!w->isWindow()) {
        finestra->MoveWindow(&r, TRUE);
        return TRUE;
    }
    // The frame around the client area is kept out of the client size asked of Qt.
    const QRect cornice = w->frameGeometry(), client = w->geometry();
    const int cx = std::max(0, static_cast<int>(r.right - r.left) - (cornice.width() - client.width()));
    const int cy = std::max(0, static_cast<int>(r.bottom - r.top) - (cornice.height() - client.height()));
    if (finestra->GetStyle() & WS_THICKFRAME) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        w->setFixedSize(cx, cy);
    }
    finestra->MoveWindow(r.left, r.top, cx, cy, TRUE);
    return TRUE;
}
