// The grid control "VantrelGriglia" over QTableWidget.
#include <QHeaderView>
#include <QTableWidget>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CGriglia.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/detail/Controlli.h"

// Runs a cell grid on a QTableWidget, driven by window messages. CGrigliaCtrl sends GRM_ messages,
// Procedura turns them into calls on the table, and the row changes and clicks that Qt signals go
// back as GRN_ commands. Row selection and current row live in the table itself; only the
// fixed-row count and the column alignments are kept beside it in StatoGriglia. Both are applied
// to a cell when its text is written, so they are best set before the texts.
IMPLEMENT_DYNAMIC(CGrigliaCtrl, CWnd)

namespace ui {
namespace {

struct StatoGriglia
{
    // Rows below this index count as fixed. It is read when GRM_SETTESTO writes a cell, so
    // changing it leaves the cells already written as they are.
    int fisse = 0;
    // One GRIGLIA_ value per column; an index past its end reads as 0.
    std::vector<int> allineamenti;
};

Qt::Alignment AllineamentoQt(int a)
{
    const Qt::Alignment h = a == GRIGLIA_CENTRO ? Qt::AlignHCenter : a == GRIGLIA_DESTRA ? Qt::AlignRight : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

class ClasseGriglia : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT&) override
    {
        Dati<StatoGriglia>(h);
        auto* t = new QTableWidget(genitore);
        t->horizontalHeader()->hide();
        t->verticalHeader()->hide();
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setMouseTracking(true);
        QObject::connect(t, &QTableWidget::currentCellChanged, t, [h](int riga, int, int rigaPrima, int) {
            // Qt signals a move between columns too; comparing the rows keeps the notification for
            // real row changes.
            if (riga != rigaPrima && !Silenzioso(h)) NotificaComando(h, GRN_CAMBIORIGA);
        });
        QObject::connect(t, &QTableWidget::cellClicked, t, [h](int, int) { NotificaComando(h, GRN_CLIC); });
        return t;
    }

    CWnd* CreaOggetto() override { return new CGrigliaCtrl; }

    // The table holds no item for a cell never written, so the item is made on first use.
    // Alignment and the fixed look are applied again at each write.
    static QTableWidgetItem* Cella(QTableWidget* t, int r, int c, int allineamento, bool fissa)
    {
        QTableWidgetItem* i = t->item(r, c);
        if (!i) {
            i = new QTableWidgetItem;
            t->setItem(r, c, i);
        }
        i->setTextAlignment(AllineamentoQt(allineamento));
        if (fissa) {
            // Enabled alone leaves out the selectable and editable flags, so a fixed cell cannot
            // be picked.
            i->setFlags(Qt::ItemIsEnabled);
            i->setBackground(t->palette().button());
        }
        return i;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* t = qobject_cast<QTableWidget*>(WidgetDi(h));
        if (!t) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        StatoGriglia& s = Dati<StatoGriglia>(h);
        auto allineamento = [&s](int c) { return c >= 0 && c < static_cast<int>(s.allineamenti.size()) ? s.allineamenti[static_cast<size_t>(c)] : 0; };
        switch (message) {
        case GRM_SETRIGHE: {
            // Removing rows can move the current cell, which would otherwise reach the parent as
            // GRN_CAMBIORIGA.
            Silenzia zitto(h);
            t->setRowCount(static_cast<int>(wParam));
            return 0;
        }
        case GRM_GETRIGHE: return t->rowCount();
        case GRM_SETCOLONNE:
            t->setColumnCount(static_cast<int>(wParam));
            s.allineamenti.resize(wParam, 0);
            return 0;
        case GRM_GETCOLONNE: return t->columnCount();
        case GRM_SETFISSE: s.fisse = static_cast<int>(wParam); return 0;
        case GRM_SETTESTO: {
            // Row in the low word and column in the high word, as GetTesto packs them, so each
            // index has 16 bits.
            const int r = LOWORD(wParam), c = HIWORD(wParam);
            if (r >= t->rowCount() || c >= t->columnCount()) return FALSE;
            Cella(t, r, c, allineamento(c), r < s.fisse)->setText(InQString(reinterpret_cast<const char*>(lParam)));
            return TRUE;
        }
        case GRM_GETTESTO: {
            const int r = LOWORD(wParam), c = HIWORD(wParam);
            auto* testo = reinterpret_cast<CString*>(lParam);
            const QTableWidgetItem* i = t->item(r, c);
            if (testo) *testo = i ? DaQString(i->text()) : CString();
            return i != nullptr;
        }
        // Widths travel in fifteenths of a pixel: 1510 gives 100 pixels by truncation and reads
        // back as 1500.
        case GRM_SETLARGHEZZA: t->setColumnWidth(static_cast<int>(wParam), static_cast<int>(lParam) / 15); return 0;
        case GRM_GETLARGHEZZA: return t->columnWidth(static_cast<int>(wParam)) * 15;
        case GRM_SETALLINEAMENTO: {
            const int c = static_cast<int>(wParam);
            // An alignment may arrive before its column exists; the list grows to hold it.
            if (c >= static_cast<int>(s.allineamenti.size())) s.allineamenti.resize(static_cast<size_t>(c) + 1, 0);
            s.allineamenti[static_cast<size_t>(c)] = static_cast<int>(lParam);
            for (int r = 0; r < t->rowCount(); ++r)
                if (QTableWidgetItem* i = t->item(r, c)) i->setTextAlignment(AllineamentoQt(static_cast<int>(lParam)));
            return 0;
        }
        case GRM_SETRIGA: {
            const int r = static_cast<int>(wParam);
            if (r < 0 || r >= t->rowCount()) return FALSE;
            // With no current cell the column is -1, so column 0 is used. This move is not
            // silenced, so a new row is notified.
            t->setCurrentCell(r, std::max(0, t->currentColumn()));
            t->selectRow(r);
            return TRUE;
        }
        case GRM_GETRIGA: return t->currentRow();
        case GRM_RIGAMOUSE: {
            // The cursor as the window layer knows it (tests place it).
            POINT p{};
            ::GetCursorPos(&p);
            // Only the height matters for the row; below the last row the answer is -1.
            return t->rowAt(t->viewport()->mapFromGlobal(QPoint(p.x, p.y)).y());
        }
        case GRM_RIMUOVIRIGA: {
            const int r = static_cast<int>(wParam);
            if (r < 0 || r >= t->rowCount()) return FALSE;
            t->removeRow(r);
            return TRUE;
        }
        case GRM_CLIC: NotificaComando(h, GRN_CLIC); return 0;
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

} // namespace

void RegistraClasseGriglia()
{
    // Static because the registration keeps using this object's address after the function
    // returns.
    static ClasseGriglia griglia;
    RegistraClasse("VantrelGriglia", &griglia);
}

} // namespace ui

BOOL CGrigliaCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("VantrelGriglia", nullptr, dwStyle, rect, pParentWnd, nID);
}

CString CGrigliaCtrl::GetTesto(int riga, int colonna) const
{
    CString t;
    SendMessage(GRM_GETTESTO, MAKEWPARAM(riga, colonna), reinterpret_cast<LPARAM>(&t));
    return t;
}
