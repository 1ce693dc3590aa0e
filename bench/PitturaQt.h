// A small paint through Qt, as the GUI runs before a command's work: it leaves the vector
// registers' upper halves in use, the state the work starts from in the program.
#pragma once

#include <QImage>
#include <QPainter>

inline void DipingiConQt()
{
    static QImage immagine(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, 64, 64, Qt::white);
    p.drawLine(0, 0, 60, 33);
}
