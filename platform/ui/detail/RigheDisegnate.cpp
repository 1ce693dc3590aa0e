// Owner-drawn rows of a list view (LVS_OWNERDRAWFIXED): each row is drawn whole by the list's
// owner through WM_DRAWITEM, and every cell shows its part of that row.
#include <algorithm>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "platform/gdi/CDC.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/detail/Controlli.h"

namespace ui {
namespace {

class DelegatoRighe : public QStyledItemDelegate
{
public:
    DelegatoRighe(HWND h, QTreeWidget* albero, int altezza) : QStyledItemDelegate(albero), m_h(h), m_albero(albero), m_altezza(altezza) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        if (!Valida(m_h) || !Valida(m_h->genitore)) return;
        const int riga = indice.row();
        QTreeWidgetItem* voce = m_albero->topLevelItem(riga);
        if (!voce) return;
        // The row from the first column's left to the end of the last (at least the visible width).
        const int sinistra = -m_albero->header()->offset();
        const int larghezza = std::max(m_albero->header()->length(), m_albero->viewport()->width() - sinistra);
        const QRect rigaIntera(sinistra, opzione.rect.top(), std::max(larghezza, 1), std::max(opzione.rect.height(), 1));
        UINT stato = 0;
        if (opzione.state & QStyle::State_Selected) stato |= ODS_SELECTED;
        if (opzione.state & QStyle::State_HasFocus) stato |= ODS_FOCUS;
        if (!(opzione.state & QStyle::State_Enabled)) stato |= ODS_DISABLED;
        QImage img(rigaIntera.size(), QImage::Format_RGB32);
        img.fill(opzione.palette.color(QPalette::Base));
        CDC dc;
        if (dc.CreaSuImmagine(&img)) {
            DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(m_h->id), static_cast<UINT>(riga), ODA_DRAWENTIRE, stato,
                               m_h, dc.GetSafeHdc(), RECT{0, 0, img.width(), img.height()},
                               static_cast<ULONG_PTR>(voce->data(0, Qt::UserRole).toLongLong())};
            ::SendMessage(m_h->genitore, WM_DRAWITEM, static_cast<WPARAM>(m_h->id), reinterpret_cast<LPARAM>(&dis));
            dc.DeleteDC();
        }
        p->drawImage(opzione.rect.topLeft(), img, opzione.rect.translated(-rigaIntera.left(), -rigaIntera.top()));
    }

    QSize sizeHint(const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opzione, indice);
        s.setHeight(m_altezza);
        return s;
    }

private:
    HWND m_h;
    QTreeWidget* m_albero;
    int m_altezza;
};

} // namespace

void ImpostaDisegnoRighe(HWND h, QTreeWidget* albero)
{
    // Called while the window is being made: h is not a live window yet.
    if (!h || !albero) return;
    // Rows are measured once, by the owner, when the list is made.
    const int predefinita = albero->fontMetrics().height() + 2;
    MEASUREITEMSTRUCT mi{ODT_LISTVIEW, static_cast<UINT>(h->id), 0, 0, static_cast<UINT>(predefinita), 0};
    if (Valida(h->genitore)) ::SendMessage(h->genitore, WM_MEASUREITEM, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&mi));
    const int altezza = mi.itemHeight > 0 && mi.itemHeight < 0x8000 ? static_cast<int>(mi.itemHeight) : predefinita;
    albero->setItemDelegate(new DelegatoRighe(h, albero, altezza));
}

} // namespace ui
