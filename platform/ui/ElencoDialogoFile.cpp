/*
 * Enlarges Qt's own file dialog so that its list shows a set number of rows and the first column
 * takes the spare width. A dialog without a "treeView" child is left as it is.
 */
#include "platform/ui/detail/ElencoDialogoFile.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

void SistemaElencoFile(QFileDialog& dialogo)
{
    auto* elenco = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!elenco) return;
    QHeaderView* intestazione = elenco->header();
    intestazione->setStretchLastSection(false);
    intestazione->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 1; i < intestazione->count(); ++i) intestazione->setSectionResizeMode(i, QHeaderView::ResizeToContents);
    // The list row takes the height the dialog gains; what was added below keeps its own.
    if (auto* griglia = qobject_cast<QGridLayout*>(dialogo.layout()))
        for (int riga = 0; riga < griglia->rowCount(); ++riga) {
            bool conElenco = false;
            for (int colonna = 0; colonna < griglia->columnCount() && !conElenco; ++colonna)
                if (QLayoutItem* voce = griglia->itemAtPosition(riga, colonna); voce && voce->widget())
                    conElenco = voce->widget()->isAncestorOf(elenco);
            griglia->setRowStretch(riga, conElenco ? 1 : 0);
        }
    const int altezzaRiga = std::max(elenco->fontMetrics().height() + 4, 16);
    // Only the shortfall is added: a list whose size hint already covers the rows and the header
    // gives a negative number, taken as 0 below.
    const int mancante = kRigheElencoFile * altezzaRiga + intestazione->sizeHint().height() - elenco->sizeHint().height();
    QSize dimensione = dialogo.sizeHint();
    dimensione.setHeight(dimensione.height() + std::max(mancante, 0));
    dimensione.setWidth(std::max(dimensione.width(), 760));
    if (const QScreen* schermo = dialogo.screen()) {
        const QRect disponibile = schermo->availableGeometry();
        // At most nine tenths of the free screen: 900 pixels where 1000 are available.
        dimensione = dimensione.boundedTo(disponibile.size() * 9 / 10);
    }
    // The present size comes in last, so the dialog never shrinks, even when it is already beyond
    // the screen limit.
    dialogo.resize(dimensione.expandedTo(dialogo.size()));
}
