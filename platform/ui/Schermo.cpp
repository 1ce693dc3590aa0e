#include "platform/ui/Schermo.h"

#include <algorithm>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/gdi/CBitmap.h"
#include "platform/ui/CWnd.h"
#include "platform/gdi/detail/BitmapQt.h"

HBITMAP CopiaSchermo(const RECT& rettangolo)
{
    const int larghezza = rettangolo.right - rettangolo.left, altezza = rettangolo.bottom - rettangolo.top;
    if (larghezza <= 0 || altezza <= 0) return nullptr;
    QImage immagine(larghezza, altezza, QImage::Format_RGB32);
    immagine.fill(Qt::black);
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
        if (w->isWindow() && w->minimumSize() == w->maximumSize()) w->setFixedSize(larghezza, altezza);
    }
    finestra.MoveWindow(x, y, larghezza, altezza);
}
