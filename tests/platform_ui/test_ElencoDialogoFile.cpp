// The file dialogs' list: with the program's panel under it, it still shows a dozen rows, and its
// detail columns are sized to what they show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>

#include "platform/ui/detail/ElencoDialogoFile.h"

TEST(ElencoDialogoFile, UnPannelloSottoLasciaDodiciRigheEColonneIntere)
{
    QFileDialog d;
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    // A panel as tall as the program's preview and gallery.
    auto* pannello = new QWidget;
    pannello->setMinimumSize(700, 330);
    auto* griglia = qobject_cast<QGridLayout*>(d.layout());
    ASSERT_NE(griglia, nullptr);
    griglia->addWidget(pannello, griglia->rowCount(), 0, 1, -1);
    auto* elenco = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(elenco, nullptr);
    SistemaElencoFile(d);
    d.setAttribute(Qt::WA_DontShowOnScreen);
    d.show();
    QApplication::processEvents();
    const int riga = elenco->fontMetrics().height() + 4;
    EXPECT_GE(elenco->height(), kRigheElencoFile * riga * 9 / 10) << elenco->height();
    EXPECT_EQ(pannello->height(), pannello->minimumHeight());
    QHeaderView* h = elenco->header();
    for (int i = 1; i < h->count(); ++i) EXPECT_EQ(h->sectionResizeMode(i), QHeaderView::ResizeToContents) << i;
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Stretch);
    d.hide();
}
