#include "platform/gdi/DevMode.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

void ApplicaDevMode(QPrinter& p, const DEVMODE& dm)
{
    if (dm.dmFields & DM_ORIENTATION)
        p.setPageOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The paper by its code; a size of its own only when the code is unknown and the size sane.
    QPageSize foglio;
    if ((dm.dmFields & DM_PAPERSIZE) && dm.dmPaperSize > 0) foglio = QPageSize(QPageSize::id(dm.dmPaperSize));
    if ((!foglio.isValid() || foglio.id() == QPageSize::Custom) && (dm.dmFields & DM_PAPERWIDTH) &&
        (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperWidth >= 100 && dm.dmPaperLength >= 100)
        foglio = QPageSize(QSizeF(dm.dmPaperWidth / 10.0, dm.dmPaperLength / 10.0), QPageSize::Millimeter);
    if (foglio.isValid()) p.setPageSize(foglio);
    if ((dm.dmFields & DM_COPIES) && dm.dmCopies > 0) p.setCopyCount(dm.dmCopies);
}
