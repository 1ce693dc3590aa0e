// List view ("SysListView32", report view) and tree view ("SysTreeView32") over QTreeWidget.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include "platform/core/Hooks.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/detail/FontQt.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/detail/Controlli.h"

namespace ui {
namespace {

// Answers the Win32 list view and tree view messages with a QTreeWidget and turns Qt's signals
// back into notifications to the parent. The CListCtrl and CTreeCtrl methods at the end pack their
// arguments into structures and send messages, which the Procedura of ClasseListaVista or
// ClasseAlbero handles. Item data, state bits and image indexes are stored in the items under the
// roles below. Changes made by the program run under Silenzia, so that the signal handlers testing
// Silenzioso do not report them again. A notification may delete items or the window, so several
// paths check Valida or Voce before going on.
constexpr int kRuoloDati = Qt::UserRole;
// The Win32 state word. In the list it is what state queries read; in the tree StatoVoce puts the
// live selection, expansion and check mark over it.
constexpr int kRuoloStato = Qt::UserRole + 1;
// The index is kept beside the icon so that icons can be built again when another image list is
// set.
constexpr int kRuoloImmagine = Qt::UserRole + 2;
constexpr int kRuoloImmagineSel = Qt::UserRole + 3;

// Null when the window has no widget or one of another type, so callers test it before use.
QTreeWidget* Albero(HWND h) { return qobject_cast<QTreeWidget*>(WidgetDi(h)); }

// max counts the terminator: with max 5, "cartella" is copied as "cart" plus the zero. A null
// buffer or a max of 0 or less leaves everything untouched.
void CopiaIn(const CString& t, char* buffer, int max)
{
    if (!buffer || max <= 0) return;
    const size_t n = std::min<size_t>(static_cast<size_t>(max - 1), static_cast<size_t>(t.GetLength()));
    std::memcpy(buffer, t.GetString(), n);
    buffer[n] = '\0';
}

// Gives an empty icon for a missing list or an index outside it, so -1 serves as "no image".
QIcon IconaDa(CImageList* lista, int indice)
{
    if (!lista || indice < 0 || indice >= lista->GetImageCount()) return QIcon();
    QIcon icona(QPixmap::fromImage(lista->Immagine(indice)));
    const QImage doppia = lista->Immagine2x(indice);
    if (!doppia.isNull()) {
        QPixmap p = QPixmap::fromImage(doppia);
        // Ratio 2 makes a 32-pixel picture count as 16 units, so Qt takes it as the dense form of
        // the same icon and not as a larger one.
        p.setDevicePixelRatio(2.0);
        icona.addPixmap(p);
    }
    return icona;
}

// ---------------- List view ----------------

struct StatoListaVista
{
    DWORD stileEsteso = 0;
    // The LVCFMT_ format of each column by index; inserting and deleting columns must shift it
    // together with the texts.
    std::vector<int> formati;
    // The three lists are borrowed. They are dereferenced when icons are built and when handles
    // are returned, so a list must outlive its use here or be detached first.
    CImageList* piccole = nullptr;
    CImageList* normali = nullptr;
    CImageList* stati = nullptr;
    // The last item that became selected, -1 for none.
    int segnoSelezione = -1;
    // Made at the first LVM_GETHEADER over the header Qt already has.
    HWND intestazione = nullptr;
};

UINT StatoDi(QTreeWidgetItem* v) { return v->data(0, kRuoloStato).toUInt(); }

// What the parent answered for one cell in NM_CUSTOMDRAW.
struct DisegnoCella
{
    // CLR_DEFAULT stands for no choice by the parent, and the delegate then leaves Qt's colour
    // alone.
    COLORREF testo = CLR_DEFAULT, sfondo = CLR_DEFAULT;
    bool selezionata = false;
    // Not owned: it belongs to whoever selected it into the DC.
    HFONT font = nullptr;
};

// The parent's custom draw for one cell: first the row, then, when it asks, the cell.
DisegnoCella ChiediDisegnoCella(HWND h, int riga, int colonna, bool selezionata, bool fuoco, LPARAM dati, LRESULT inizio)
{
    DisegnoCella d;
    d.selezionata = selezionata;
    // A parent that did not ask for item notifications at the start of the paint is not asked for
    // each cell, and no DC is made.
    if (!(inizio & CDRF_NOTIFYITEMDRAW)) return d;
    // A memory DC is there just to carry a font to the parent and back; anything drawn in it is
    // thrown away.
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) return d;
    if (h->font) ::SelectObject(dc, h->font);
    // Remembered after the control's font is selected, so that a different font at the end is
    // known to be the parent's choice.
    const HGDIOBJ fontIniziale = ::GetCurrentObject(dc, OBJ_FONT);
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(riga);
    cd.nmcd.uItemState = (selezionata ? CDIS_SELECTED : 0) | (fuoco ? CDIS_FOCUS : 0);
    cd.nmcd.lItemlParam = dati;
    // Preset so that a colour the parent does not touch is recognised afterwards.
    cd.clrText = CLR_DEFAULT;
    cd.clrTextBk = CLR_DEFAULT;
    LRESULT r = NotificaGenitore(h, cd.nmcd.hdr);
    // The parent can destroy the window while answering for the row. The same structure goes out
    // again for the cell, so colours set at the row stage remain unless the cell stage changes
    // them.
    if ((r & CDRF_NOTIFYSUBITEMDRAW) && Valida(h)) {
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        cd.iSubItem = colonna;
        r = NotificaGenitore(h, cd.nmcd.hdr);
    }
    d.testo = cd.clrText;
    d.sfondo = cd.clrTextBk;
    // A parent clears CDIS_SELECTED to have a selected row painted as an ordinary one in its own
    // colours.
    d.selezionata = (cd.nmcd.uItemState & CDIS_SELECTED) != 0;
    const HGDIOBJ fontScelto = ::GetCurrentObject(dc, OBJ_FONT);
    // Both conditions count: the reply must announce a new font and the DC must hold another one.
    // The handle stays usable after DeleteDC, which does not delete the objects selected in the
    // DC.
    if ((r & CDRF_NEWFONT) && fontScelto != fontIniziale) d.font = static_cast<HFONT>(fontScelto);
    ::DeleteDC(dc);
    return d;
}

// Paints each cell with what the parent's custom draw chose; the question before the whole
// paint is asked when the viewport starts painting.
class DelegatoListaVista : public QStyledItemDelegate
{
public:
    DelegatoListaVista(HWND h, QObject* genitore) : QStyledItemDelegate(genitore), m_h(h) {}
    // The parent's reply to CDDS_PREPAINT, written by FiltroPitturaLista before the cells of that
    // paint are drawn.
    LRESULT inizio = CDRF_DODEFAULT;

protected:
    // Qt fills the option first, then the parent's choices replace parts of it. This runs for each
    // cell painted, so the parent hears one or two notifications per cell.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        if (!(inizio & CDRF_NOTIFYITEMDRAW) || !Valida(m_h) || i.parent().isValid()) return;
        const bool selezionata = (o->state & QStyle::State_Selected) != 0;
        // The item data is in column 0 whichever cell is being drawn.
        const LPARAM dati = static_cast<LPARAM>(i.siblingAtColumn(0).data(kRuoloDati).toLongLong());
        const DisegnoCella d = ChiediDisegnoCella(m_h, i.row(), i.column(), selezionata,
                                                  (o->state & QStyle::State_HasFocus) != 0, dati, inizio);
        // The parent can take the highlight away here but not add it to an unselected row.
        if (!d.selezionata) o->state &= ~QStyle::State_Selected;
        auto colore = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
        if (d.testo != CLR_DEFAULT) {
            o->palette.setColor(QPalette::Text, colore(d.testo));
            // Selected text uses another palette entry, so both are set for the colour to hold in
            // either state.
            o->palette.setColor(QPalette::HighlightedText, colore(d.testo));
        }
        if (d.sfondo != CLR_DEFAULT && d.sfondo != CLR_NONE) o->backgroundBrush = QBrush(colore(d.sfondo));
        if (d.font) o->font = FontQtDa(d.font);
    }

private:
    HWND m_h;
};

// Asks the parent at the start of every paint of the rows whether it draws them itself.
class FiltroPitturaLista : public QObject
{
public:
    FiltroPitturaLista(HWND h, DelegatoListaVista* delegato, QObject* genitore)
        : QObject(genitore), m_h(h), m_delegato(delegato)
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && Valida(m_h)) {
            NMLVCUSTOMDRAW cd{};
            cd.nmcd.hdr.code = NM_CUSTOMDRAW;
            cd.nmcd.dwDrawStage = CDDS_PREPAINT;
            cd.clrText = CLR_DEFAULT;
            cd.clrTextBk = CLR_DEFAULT;
            // An event filter runs before the viewport handles its own paint, so the delegate
            // finds a fresh reply. The event is then passed on, and the rows are painted as usual.
            m_delegato->inizio = NotificaGenitore(m_h, cd.nmcd.hdr);
        }
        return QObject::eventFilter(o, e);
    }

private:
    HWND m_h;
    DelegatoListaVista* m_delegato;
};

// The list view: rows are top-level items and subitems are columns. The stored state word mirrors
// Qt's selection, focus and check mark, and SincronizzaDaQt, CasellaCambiata and ImpostaStato keep
// the two sides equal.
class ClasseListaVista : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoListaVista>(h);
        auto* t = new QTreeWidget(genitore);
        t->setRootIsDecorated(false);
        t->setUniformRowHeights(true);
        t->setItemsExpandable(false);
        // QTreeWidget starts with one column; here columns come only from LVM_INSERTCOLUMN.
        t->setColumnCount(0);
        t->setHeaderHidden((cs.style & LVS_NOCOLUMNHEADER) != 0);
        t->setSelectionMode((cs.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Otherwise Qt would widen the last column to fill the view and ignore the width given for
        // it.
        t->header()->setStretchLastSection(false);
        t->header()->setSectionsClickable(!(cs.style & LVS_NOSORTHEADER));
        // Qt delivers the mouse and paint events of a scroll area to its viewport, so that widget
        // has to lead to the same window.
        AggiungiAlias(t->viewport(), h);
        // Owner draw and custom draw exclude each other: with LVS_OWNERDRAWFIXED the delegate that
        // sends NM_CUSTOMDRAW is not installed.
        if (cs.style & LVS_OWNERDRAWFIXED) {
            ImpostaDisegnoRighe(h, t);
        } else {
            auto* delegato = new DelegatoListaVista(h, t);
            t->setItemDelegate(delegato);
            t->viewport()->installEventFilter(new FiltroPitturaLista(h, delegato, t));
        }
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, [h] { SincronizzaDaQt(h); });
        QObject::connect(t, &QTreeWidget::itemChanged, [h](QTreeWidgetItem* v, int colonna) {
            // The check box is in column 0. Text, icon and role changes raise this signal too;
            // CasellaCambiata sorts them out by comparing states.
            if (colonna == 0 && !Silenzioso(h)) CasellaCambiata(h, v);
        });
        QObject::connect(t, &QTreeWidget::itemClicked, [h](QTreeWidgetItem* v, int c) { Attivazione(h, v, c, NM_CLICK); });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, [h](QTreeWidgetItem* v, int c) {
            Attivazione(h, v, c, NM_DBLCLK);
            // The parent may close the window in answer to NM_DBLCLK, so LVN_ITEMACTIVATE goes out
            // only if it is still there.
            if (Valida(h)) {
                NMITEMACTIVATE nm{};
                nm.hdr.code = LVN_ITEMACTIVATE;
                nm.iItem = Albero(h) ? Albero(h)->indexOfTopLevelItem(v) : -1;
                nm.iSubItem = c;
                NotificaGenitore(h, nm.hdr);
            }
        });
        QObject::connect(t->header(), &QHeaderView::sectionClicked, [h](int c) {
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_COLUMNCLICK;
            // No item is involved; the clicked column is in iSubItem.
            nm.iItem = -1;
            nm.iSubItem = c;
            NotificaGenitore(h, nm.hdr);
        });
        return t;
    }

    CWnd* CreaOggetto() override { return new CListCtrl; }
    // Tells a dialog to leave arrow keys and characters to the control instead of using them for
    // navigation.
    UINT CodiceDialogo(HWND) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    static void Attivazione(HWND h, QTreeWidgetItem* v, int colonna, UINT codice)
    {
        QTreeWidget* t = Albero(h);
        if (!t || !v) return;
        NMITEMACTIVATE nm{};
        nm.hdr.code = codice;
        nm.iItem = t->indexOfTopLevelItem(v);
        nm.iSubItem = colonna;
        nm.lParam = static_cast<LPARAM>(v->data(0, kRuoloDati).toLongLong());
        NotificaGenitore(h, nm.hdr);
    }

    // Sends LVN_ITEMCHANGED after the state has been stored. The item data stays 0 when the index
    // is out of range.
    static void Notifica(HWND h, int indice, UINT prima, UINT dopo)
    {
        QTreeWidget* t = Albero(h);
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.iItem = indice;
        nm.uNewState = dopo;
        nm.uOldState = prima;
        nm.uChanged = LVIF_STATE;
        if (t && indice >= 0 && indice < t->topLevelItemCount())
            nm.lParam = static_cast<LPARAM>(t->topLevelItem(indice)->data(0, kRuoloDati).toLongLong());
        NotificaGenitore(h, nm.hdr);
    }

    // What the user changed in Qt's selection becomes item states and LVN_ITEMCHANGED.
    static void SincronizzaDaQt(HWND h)
    {
        QTreeWidget* t = Albero(h);
        if (!t || Silenzioso(h)) return;
        QTreeWidgetItem* corrente = t->currentItem();
        struct Cambio { int i; UINT prima, dopo; };
        // Changes are collected before any is told, because the parent may alter the list while
        // answering and upset the loop over the items.
        std::vector<Cambio> cambi;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* v = t->topLevelItem(i);
            const UINT prima = StatoDi(v);
            // Only selection and focus are taken from Qt; the other bits, such as the state image,
            // pass through unchanged.
            UINT dopo = prima & ~(LVIS_SELECTED | LVIS_FOCUSED);
            if (v->isSelected()) dopo |= LVIS_SELECTED;
            if (v == corrente) dopo |= LVIS_FOCUSED;
            if (dopo != prima) {
                // Stored before the notifications go out, so a parent that reads states in its
                // handler finds the final ones for all items.
                v->setData(0, kRuoloStato, dopo);
                cambi.push_back({i, prima, dopo});
            }
        }
        // Items losing their state are told first, as Win32 does.
        std::stable_sort(cambi.begin(), cambi.end(), [](const Cambio& a, const Cambio& b) {
            // Unselected compares as 0 and comes first. When the selection moves from row 3 to row
            // 1, the loop finds row 1 first, but row 3's loss is told before row 1's gain.
            return (a.dopo & LVIS_SELECTED) < (b.dopo & LVIS_SELECTED);
        });
        for (const Cambio& c : cambi) {
            if (c.dopo & LVIS_SELECTED) Dati<StatoListaVista>(h).segnoSelezione = c.i;
            Notifica(h, c.i, c.prima, c.dopo);
        }
    }

    static void CasellaCambiata(HWND h, QTreeWidgetItem* v)
    {
        QTreeWidget* t = Albero(h);
        if (!t || !(Dati<StatoListaVista>(h).stileEsteso & LVS_EX_CHECKBOXES)) return;
        const UINT prima = StatoDi(v);
        // The state image index sits in bits 12 to 15: 1 is an empty box and 2 a checked one, so
        // checking turns 0x1000 into 0x2000.
        const UINT dopo = (prima & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(v->checkState(0) == Qt::Checked ? 2 : 1);
        // The signal also comes for changes other than the check mark, including the setData just
        // below, which raises it again. The second pass finds equal states and stops here.
        if (dopo == prima) return;
        v->setData(0, kRuoloStato, dopo);
        Notifica(h, t->indexOfTopLevelItem(v), prima, dopo);
    }

    // A state set by the program: Qt shows it, the parent hears of it.
    static BOOL ImpostaStato(HWND h, int indice, UINT stato, UINT maschera)
    {
        QTreeWidget* t = Albero(h);
        if (!t || indice < 0 || indice >= t->topLevelItemCount()) return FALSE;
        QTreeWidgetItem* v = t->topLevelItem(indice);
        const UINT prima = StatoDi(v);
        // Only bits in the mask change: 0x2001 with state and mask both LVIS_SELECTED (2) becomes
        // 0x2003, keeping the focus and the check mark.
        const UINT dopo = (prima & ~maschera) | (stato & maschera);
        // Setting a state the item already has succeeds without any notification.
        if (dopo == prima) return TRUE;
        {
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_ITEMCHANGING;
            nm.iItem = indice;
            nm.uNewState = dopo;
            nm.uOldState = prima;
            nm.uChanged = LVIF_STATE;
            // A nonzero reply to LVN_ITEMCHANGING refuses the change. Nothing has been stored or
            // shown yet, so there is nothing to undo.
            if (NotificaGenitore(h, nm.hdr)) return FALSE;
        }
        {
            // The Qt calls in this block raise the same signals as the user's actions. Silence
            // keeps them from being told twice, and the block ends before the single
            // LVN_ITEMCHANGED below.
            Silenzia s(h);
            v->setData(0, kRuoloStato, dopo);
            if ((prima ^ dopo) & LVIS_SELECTED) {
                v->setSelected(dopo & LVIS_SELECTED);
                if (dopo & LVIS_SELECTED) Dati<StatoListaVista>(h).segnoSelezione = indice;
            }
            if ((prima ^ dopo) & LVIS_FOCUSED && (dopo & LVIS_FOCUSED)) {
                // Only one item has the focus.
                for (int i = 0; i < t->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* altro = t->topLevelItem(i);
                    // The focus bit is taken from the others in storage only, with no
                    // LVN_ITEMCHANGED for them.
                    if (i != indice && (StatoDi(altro) & LVIS_FOCUSED)) altro->setData(0, kRuoloStato, StatoDi(altro) & ~LVIS_FOCUSED);
                }
                // NoUpdate moves the current item without touching the selection, since focus and
                // selection are separate states here.
                t->selectionModel()->setCurrentIndex(t->indexFromItem(v), QItemSelectionModel::NoUpdate);
            }
            // The Qt check mark follows the state image only when check boxes are on; otherwise
            // the bits are just stored.
            if ((prima ^ dopo) & LVIS_STATEIMAGEMASK && (Dati<StatoListaVista>(h).stileEsteso & LVS_EX_CHECKBOXES))
                v->setCheckState(0, ((dopo & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
        }
        Notifica(h, indice, prima, dopo);
        return TRUE;
    }

    static CString TestoVoce(QTreeWidgetItem* v, int colonna) { return DaQString(v->text(colonna)); }

    static int Inserisci(HWND h, const LVITEM& voce)
    {
        QTreeWidget* t = Albero(h);
        StatoListaVista& s = Dati<StatoListaVista>(h);
        const int n = t->topLevelItemCount();
        // An index past the end appends and a negative one inserts at the top.
        int indice = std::clamp(voce.iItem, 0, n);
        // The pointer value -1 is Win32's request for text by callback and is no readable string,
        // so the item gets an empty text.
        const CString testo = (voce.mask & LVIF_TEXT) && voce.pszText && voce.pszText != reinterpret_cast<LPSTR>(-1)
                                  ? CString(voce.pszText) : CString();
        // With a sort style the requested index is ignored. The binary search needs rows already
        // in order and puts equal texts after the existing ones: "beta" into Alfa, Beta, Delta
        // meets Beta at 1, moves on to Delta and ends at index 2.
        if (h->stile & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            const bool discendente = (h->stile & LVS_SORTDESCENDING) != 0;
            int lo = 0, hi = n;
            while (lo < hi) {
                const int m = (lo + hi) / 2;
                const int c = TestoVoce(t->topLevelItem(m), 0).CompareNoCase(testo);
                if (discendente ? c >= 0 : c <= 0) lo = m + 1; else hi = m;
            }
            indice = lo;
        }
        auto* v = new QTreeWidgetItem;
        {
        // Covers filling and inserting the item; the scope closes before LVN_INSERTITEM is sent.
        Silenzia zitto(h);
        Qt::ItemFlags flag = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (s.stileEsteso & LVS_EX_CHECKBOXES) flag |= Qt::ItemIsUserCheckable;
        v->setFlags(flag);
        v->setText(0, InQString(testo));
        v->setData(0, kRuoloDati, static_cast<qlonglong>((voce.mask & LVIF_PARAM) ? voce.lParam : 0));
        UINT stato = (voce.mask & LVIF_STATE) ? (voce.state & voce.stateMask) : 0;
        // With check boxes on, an item given no state image gets number 1, the empty box, so that
        // the stored state agrees with what Qt shows.
        if ((s.stileEsteso & LVS_EX_CHECKBOXES) && !(stato & LVIS_STATEIMAGEMASK)) stato |= INDEXTOSTATEIMAGEMASK(1);
        v->setData(0, kRuoloStato, stato);
        if (s.stileEsteso & LVS_EX_CHECKBOXES) v->setCheckState(0, ((stato & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
        // -1 is stored when no image is given, and IconaDa turns it into an empty icon.
        const int immagine = (voce.mask & LVIF_IMAGE) ? voce.iImage : -1;
        v->setData(0, kRuoloImmagine, immagine);
        v->setIcon(0, IconaDa(s.piccole, immagine));
        for (int c = 0; c < static_cast<int>(s.formati.size()); ++c)
            v->setTextAlignment(c, (s.formati[static_cast<size_t>(c)] & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? Qt::AlignRight | Qt::AlignVCenter
                                   : (s.formati[static_cast<size_t>(c)] & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? Qt::AlignCenter
                                   : Qt::AlignLeft | Qt::AlignVCenter);
        t->insertTopLevelItem(indice, v);
        // Selection belongs to the view, so it can be set only once the item is in the tree. The
        // state is already stored and no LVN_ITEMCHANGED follows.
        if (stato & LVIS_SELECTED) v->setSelected(true);
        }
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_INSERTITEM;
        nm.iItem = indice;
        NotificaGenitore(h, nm.hdr);
        return indice;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QTreeWidget* t = Albero(h);
        if (!t) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        StatoListaVista& s = Dati<StatoListaVista>(h);
        // Counted on entry. Cases that notify the parent before using an index read the count
        // again, because the parent may have removed rows.
        const int n = t->topLevelItemCount();
        // Many messages carry the item or column here. The signed conversion lets -1 through for
        // the cases that give it a meaning, such as "all items" or "from the start".
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto valido = [&](int k) { return k >= 0 && k < n; };
        switch (message) {
        case LVM_GETITEMCOUNT: return n;
        case LVM_INSERTCOLUMN: {
            const auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!c) return -1;
            Silenzia zitto(h);
            const int colonne = t->columnCount();
            // The position is clamped and the one really used is returned.
            const int k = std::clamp(i, 0, colonne);
            t->setColumnCount(colonne + 1);
            // Columns after the new one move right, texts included.
            for (int j = colonne; j > k; --j) {
                // Copied from right to left so that no text is overwritten before it has moved.
                // Inserting at 1 among 3 columns copies 2 to 3 and 1 to 2, then blanks column 1.
                t->headerItem()->setText(j, t->headerItem()->text(j - 1));
                for (int r = 0; r < n; ++r) t->topLevelItem(r)->setText(j, t->topLevelItem(r)->text(j - 1));
            }
            for (int r = 0; r < n; ++r) t->topLevelItem(r)->setText(k, QString());
            t->headerItem()->setText(k, (c->mask & LVCF_TEXT) && c->pszText ? InQString(c->pszText) : QString());
            const int formato = (c->mask & LVCF_FMT) ? c->fmt : LVCFMT_LEFT;
            s.formati.insert(s.formati.begin() + std::min<size_t>(static_cast<size_t>(k), s.formati.size()), formato);
            t->headerItem()->setTextAlignment(k, (formato & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? Qt::AlignRight
                                                 : (formato & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
            // Without LVCF_WIDTH, or with a negative width, the column keeps the width Qt gives
            // it.
            if ((c->mask & LVCF_WIDTH) && c->cx >= 0) t->setColumnWidth(k, c->cx);
            return k;
        }
        case LVM_DELETECOLUMN: {
            const int colonne = t->columnCount();
            if (i < 0 || i >= colonne) return FALSE;
            Silenzia zitto(h);
            // The reverse of insertion: from left to right, each column takes text and width from
            // its neighbour, and the last one is then cut off.
            for (int j = i; j + 1 < colonne; ++j) {
                t->headerItem()->setText(j, t->headerItem()->text(j + 1));
                t->setColumnWidth(j, t->columnWidth(j + 1));
                for (int r = 0; r < n; ++r) t->topLevelItem(r)->setText(j, t->topLevelItem(r)->text(j + 1));
            }
            t->setColumnCount(colonne - 1);
            if (static_cast<size_t>(i) < s.formati.size()) s.formati.erase(s.formati.begin() + i);
            return TRUE;
        }
        case LVM_GETCOLUMN: {
            auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
            if (!c || i < 0 || i >= t->columnCount()) return FALSE;
            if (c->mask & LVCF_WIDTH) c->cx = t->columnWidth(i);
            if (c->mask & LVCF_FMT) c->fmt = static_cast<size_t>(i) < s.formati.size() ? s.formati[static_cast<size_t>(i)] : 0;
            if (c->mask & LVCF_TEXT) CopiaIn(DaQString(t->headerItem()->text(i)), c->pszText, c->cchTextMax);
            if (c->mask & LVCF_SUBITEM) c->iSubItem = i;
            // The place on screen, which may differ from the index when the header sections have
            // been moved.
            if (c->mask & LVCF_ORDER) c->iOrder = t->header()->visualIndex(i);
            return TRUE;
        }
        case LVM_SETCOLUMN: {
            const auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!c || i < 0 || i >= t->columnCount()) return FALSE;
            Silenzia zitto(h);
            // A null text leaves the heading alone.
            if ((c->mask & LVCF_TEXT) && c->pszText) t->headerItem()->setText(i, InQString(c->pszText));
            if ((c->mask & LVCF_WIDTH) && c->cx >= 0) t->setColumnWidth(i, c->cx);
            if ((c->mask & LVCF_FMT) && static_cast<size_t>(i) < s.formati.size()) s.formati[static_cast<size_t>(i)] = c->fmt;
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH: return i >= 0 && i < t->columnCount() ? t->columnWidth(i) : 0;
        case LVM_SETCOLUMNWIDTH:
            if (i < 0 || i >= t->columnCount()) return FALSE;
            // Both automatic widths are negative codes, not sizes, and both lead to Qt's fit to
            // contents.
            if (lParam == LVSCW_AUTOSIZE || lParam == LVSCW_AUTOSIZE_USEHEADER)
                t->resizeColumnToContents(i);
            else
                t->setColumnWidth(i, static_cast<int>(lParam));
            return TRUE;
        case LVM_GETHEADER:
            // The wrapper is kept and handed out again while it is valid, so repeated calls give
            // the same handle.
            if (!Valida(s.intestazione)) s.intestazione = AvvolgiWidget(t->header(), "SysHeader32", h, 0);
            return reinterpret_cast<LRESULT>(s.intestazione);
        case LVM_INSERTITEM: {
            const auto* v = reinterpret_cast<const LVITEM*>(lParam);
            return v ? Inserisci(h, *v) : -1;
        }
        case LVM_DELETEITEM: {
            if (!valido(i)) return FALSE;
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_DELETEITEM;
            nm.iItem = i;
            nm.lParam = static_cast<LPARAM>(t->topLevelItem(i)->data(0, kRuoloDati).toLongLong());
            // The parent is told while the item still exists, so it can release what the item data
            // points to.
            NotificaGenitore(h, nm.hdr);
            // The parent may have closed the window or removed rows in its answer; the index is
            // tested again on the current count.
            if (!Valida(h) || i >= t->topLevelItemCount()) return FALSE;
            Silenzia zitto(h);
            // takeTopLevelItem passes ownership to the caller, so the item has to be deleted here.
            delete t->takeTopLevelItem(i);
            return TRUE;
        }
        case LVM_DELETEALLITEMS: {
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_DELETEALLITEMS;
            nm.iItem = -1;
            // A reply of 0 asks for LVN_DELETEITEM on each row; a nonzero one spares the parent
            // those messages.
            const bool perVoce = NotificaGenitore(h, nm.hdr) == 0;
            if (!Valida(h)) return FALSE;
            if (perVoce) {
                // The count is read at each turn because a handler may change the list, and the
                // window is checked after each message.
                for (int k = 0; k < t->topLevelItemCount(); ++k) {
                    NMLISTVIEW d{};
                    d.hdr.code = LVN_DELETEITEM;
                    d.iItem = k;
                    d.lParam = static_cast<LPARAM>(t->topLevelItem(k)->data(0, kRuoloDati).toLongLong());
                    NotificaGenitore(h, d.hdr);
                    if (!Valida(h)) return FALSE;
                }
            }
            Silenzia zitto(h);
            t->clear();
            // The mark would otherwise point at a row that is gone.
            s.segnoSelezione = -1;
            return TRUE;
        }
        case LVM_GETITEM: {
            auto* v = reinterpret_cast<LVITEM*>(lParam);
            if (!v || !valido(v->iItem)) return FALSE;
            QTreeWidgetItem* q = t->topLevelItem(v->iItem);
            // Each field is filled only if the caller asked for it in the mask; the text is cut to
            // the caller's buffer.
            if (v->mask & LVIF_TEXT) CopiaIn(TestoVoce(q, v->iSubItem), v->pszText, v->cchTextMax);
            if (v->mask & LVIF_PARAM) v->lParam = static_cast<LPARAM>(q->data(0, kRuoloDati).toLongLong());
            if (v->mask & LVIF_STATE) v->state = StatoDi(q) & v->stateMask;
            if (v->mask & LVIF_IMAGE) v->iImage = q->data(0, kRuoloImmagine).toInt();
            return TRUE;
        }
        case LVM_SETITEM: {
            const auto* v = reinterpret_cast<const LVITEM*>(lParam);
            // Before any column is inserted the column count is 0; max lets column 0 be written
            // even then.
            if (!v || !valido(v->iItem) || v->iSubItem < 0 || v->iSubItem >= std::max(t->columnCount(), 1)) return FALSE;
            QTreeWidgetItem* q = t->topLevelItem(v->iItem);
            {
                // Closed before the state is set, because ImpostaStato has its own silence and
                // sends its own notifications.
                Silenzia zitto(h);
                if ((v->mask & LVIF_TEXT) && v->pszText) q->setText(v->iSubItem, InQString(v->pszText));
                if (v->mask & LVIF_PARAM) q->setData(0, kRuoloDati, static_cast<qlonglong>(v->lParam));
                // The row's icon belongs to column 0, so an image for another column is not
                // stored.
                if ((v->mask & LVIF_IMAGE) && v->iSubItem == 0) {
                    q->setData(0, kRuoloImmagine, v->iImage);
                    q->setIcon(0, IconaDa(s.piccole, v->iImage));
                }
            }
            if (v->mask & LVIF_STATE) ImpostaStato(h, v->iItem, v->state, v->stateMask);
            return TRUE;
        }
        case LVM_GETITEMTEXT: {
            auto* v = reinterpret_cast<LVITEM*>(lParam);
            if (!v || !valido(i)) return 0;
            const CString testo = TestoVoce(t->topLevelItem(i), v->iSubItem);
            CopiaIn(testo, v->pszText, v->cchTextMax);
            // The number of characters copied. A result of cchTextMax - 1 means the text may have
            // been cut, which the CString form of GetItemText uses to try a larger buffer.
            return std::min(testo.GetLength(), std::max(v->cchTextMax - 1, 0));
        }
        case LVM_SETITEMTEXT: {
            const auto* v = reinterpret_cast<const LVITEM*>(lParam);
            if (!v || !valido(i) || v->iSubItem < 0 || v->iSubItem >= std::max(t->columnCount(), 1)) return FALSE;
            Silenzia zitto(h);
            t->topLevelItem(i)->setText(v->iSubItem, InQString(v->pszText ? v->pszText : ""));
            return TRUE;
        }
        case LVM_SETITEMSTATE: {
            const auto* v = reinterpret_cast<const LVITEM*>(lParam);
            if (!v) return FALSE;
            // -1 sets the state of all rows one by one and returns TRUE even when the parent
            // refuses some of them.
            if (i == -1) {
                for (int k = 0; k < n; ++k) ImpostaStato(h, k, v->state, v->stateMask);
                return TRUE;
            }
            return ImpostaStato(h, i, v->state, v->stateMask);
        }
        case LVM_GETITEMSTATE: return valido(i) ? (StatoDi(t->topLevelItem(i)) & static_cast<UINT>(lParam)) : 0;
        case LVM_GETNEXTITEM: {
            const UINT flag = static_cast<UINT>(lParam);
            // The search begins after the given item, so -1 starts at row 0. With no flags it
            // returns the next row, and with both it wants a row that is selected and focused.
            for (int k = (i < 0 ? 0 : i + 1); k < n; ++k) {
                const UINT st = StatoDi(t->topLevelItem(k));
                if ((flag & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
                if ((flag & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
                return k;
            }
            return -1;
        }
        case LVM_GETSELECTEDCOUNT: {
            int c = 0;
            // Counted from the stored states, which GETITEMSTATE and GETNEXTITEM read too, so the
            // three agree.
            for (int k = 0; k < n; ++k) c += (StatoDi(t->topLevelItem(k)) & LVIS_SELECTED) ? 1 : 0;
            return c;
        }
        case LVM_GETSELECTIONMARK: return s.segnoSelezione;
        case LVM_SETSELECTIONMARK: {
            const int prima = s.segnoSelezione;
            s.segnoSelezione = static_cast<int>(lParam);
            return prima;
        }
        case LVM_FINDITEM: {
            const auto* f = reinterpret_cast<const LVFINDINFO*>(lParam);
            if (!f) return -1;
            for (int k = (i < 0 ? 0 : i + 1); k < n; ++k) {
                QTreeWidgetItem* q = t->topLevelItem(k);
                // A search by data takes precedence; the text is not looked at then.
                if (f->flags & LVFI_PARAM) {
                    if (static_cast<LPARAM>(q->data(0, kRuoloDati).toLongLong()) == f->lParam) return k;
                } else if (f->psz) {
                    const CString testo = TestoVoce(q, 0);
                    const CString cercato(f->psz);
                    // LVFI_PARTIAL compares just the beginning, without regard to case: "mar"
                    // finds "Mare".
                    if ((f->flags & LVFI_PARTIAL) ? testo.Left(cercato.GetLength()).CompareNoCase(cercato) == 0
                                                  : testo.CompareNoCase(cercato) == 0)
                        return k;
                }
            }
            return -1;
        }
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || !valido(i)) return FALSE;
            QRect q = t->visualItemRect(t->topLevelItem(i));
            // Qt gives the rectangle relative to the viewport, which starts below the header. With
            // the viewport at y 25, a row at 40 is returned at 65.
            q.translate(t->viewport()->geometry().topLeft());
            *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* ht = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!ht) return -1;
            // The point comes in the control's coordinates and goes to the viewport's, the
            // opposite way from GETITEMRECT.
            const QPoint p = QPoint(ht->pt.x, ht->pt.y) - t->viewport()->geometry().topLeft();
            QTreeWidgetItem* q = t->itemAt(p);
            ht->iItem = q ? t->indexOfTopLevelItem(q) : -1;
            ht->iSubItem = q ? t->columnAt(p.x()) : 0;
            ht->flags = q ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
            return ht->iItem;
        }
        case LVM_ENSUREVISIBLE:
            if (valido(i)) t->scrollToItem(t->topLevelItem(i));
            return TRUE;
        case LVM_SORTITEMS: {
            auto confronta = reinterpret_cast<PFNLVCOMPARE>(lParam);
            if (!confronta) return FALSE;
            Silenzia zitto(h);
            std::vector<QTreeWidgetItem*> voci;
            // All items leave the tree before sorting, so the comparison function must not ask the
            // list for rows: it finds none while it runs.
            voci.reserve(static_cast<size_t>(n));
            while (t->topLevelItemCount() > 0) voci.push_back(t->takeTopLevelItem(0));
            const LPARAM parametro = static_cast<LPARAM>(wParam);
            // The function receives the two items' data, not their indexes, plus the caller's
            // parameter. Rows it calls equal keep their order. Its answers must be consistent, as
            // std::stable_sort requires.
            std::stable_sort(voci.begin(), voci.end(), [confronta, parametro](QTreeWidgetItem* a, QTreeWidgetItem* b) {
                return confronta(static_cast<LPARAM>(a->data(0, kRuoloDati).toLongLong()),
                                 static_cast<LPARAM>(b->data(0, kRuoloDati).toLongLong()), parametro) < 0;
            });
            for (QTreeWidgetItem* v : voci) {
                t->addTopLevelItem(v);
                // Qt forgets the selection of items taken out; it is set again from the stored
                // state, with no notification.
                v->setSelected(StatoDi(v) & LVIS_SELECTED);
            }
            return TRUE;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD prima = s.stileEsteso;
            // A mask of 0 means all bits. From 0x20, value 4 with mask 4 gives 0x24, while value 4
            // with mask 0 gives 0x04.
            const DWORD maschera = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            s.stileEsteso = (prima & ~maschera) | (static_cast<DWORD>(lParam) & maschera);
            t->setAllColumnsShowFocus(s.stileEsteso & LVS_EX_FULLROWSELECT);
            // Rows are visited only when the check box bit really changed, so setting other styles
            // costs nothing per row.
            if ((prima ^ s.stileEsteso) & LVS_EX_CHECKBOXES) {
                Silenzia zitto(h);
                for (int k = 0; k < n; ++k) {
                    QTreeWidgetItem* q = t->topLevelItem(k);
                    if (s.stileEsteso & LVS_EX_CHECKBOXES) {
                        q->setFlags(q->flags() | Qt::ItemIsUserCheckable);
                        UINT st = StatoDi(q);
                        // Rows that already had a state image keep it, so a row at number 2
                        // appears checked.
                        if (!(st & LVIS_STATEIMAGEMASK)) st |= INDEXTOSTATEIMAGEMASK(1);
                        q->setData(0, kRuoloStato, st);
                        q->setCheckState(0, ((st & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
                    } else {
                        q->setFlags(q->flags() & ~Qt::ItemIsUserCheckable);
                        // Qt draws a box as long as the item has a check value, even without the
                        // flag, so the value itself is removed.
                        q->setData(0, Qt::CheckStateRole, QVariant());
                    }
                }
            }
            return prima;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.stileEsteso;
        case LVM_SETIMAGELIST: {
            // A null or unknown handle gives null here, which detaches the current list.
            CImageList* nuova = ListaDaHandle(reinterpret_cast<HIMAGELIST>(lParam));
            // A reference to the slot lets the code below read the old list and store the new one
            // whichever kind was chosen. Values other than small and state go to the normal list.
            CImageList*& dove = i == LVSIL_SMALL ? s.piccole : i == LVSIL_STATE ? s.stati : s.normali;
            CImageList* prima = dove;
            dove = nuova;
            // Rows take their icons from the small list, so only a change of that one rebuilds
            // them, from the index stored in each item.
            if (i == LVSIL_SMALL) {
                Silenzia zitto(h);
                for (int k = 0; k < n; ++k)
                    t->topLevelItem(k)->setIcon(0, IconaDa(nuova, t->topLevelItem(k)->data(0, kRuoloImmagine).toInt()));
            }
            return reinterpret_cast<LRESULT>(prima ? prima->m_hImageList : nullptr);
        }
        case LVM_GETIMAGELIST: {
            CImageList* l = i == LVSIL_SMALL ? s.piccole : i == LVSIL_STATE ? s.stati : s.normali;
            return reinterpret_cast<LRESULT>(l ? l->m_hImageList : nullptr);
        }
        case WM_KEYDOWN: {
            NMLVKEYDOWN nm{};
            nm.hdr.code = LVN_KEYDOWN;
            nm.wVKey = static_cast<WORD>(wParam);
            // The parent hears of the key first, then the base class handles it as usual.
            NotificaGenitore(h, nm.hdr);
            return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
        case WM_SETFOCUS: { NMHDR nm{nullptr, 0, NM_SETFOCUS}; NotificaGenitore(h, nm); return 0; }
        case WM_KILLFOCUS: { NMHDR nm{nullptr, 0, NM_KILLFOCUS}; NotificaGenitore(h, nm); return 0; }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Tree view ----------------

struct StatoAlbero
{
    // The items inserted and not yet deleted. An HTREEITEM is the item's address, so membership
    // here is what tells a usable handle from a stale one without touching its memory.
    // TVM_INSERTITEM adds, Cancella removes.
    std::unordered_set<QTreeWidgetItem*> vive;
    CImageList* immagini = nullptr;
    CImageList* stati = nullptr;
    QTreeWidgetItem* inModifica = nullptr;   // the item whose label is being edited
    bool modificaConclusa = false;           // TVN_ENDLABELEDIT already sent for it
};

// Turns a handle into its item, or null when it is null or not in vive. Handles coming from
// outside pass through here before being dereferenced.
QTreeWidgetItem* Voce(HWND h, HTREEITEM hi)
{
    auto* v = reinterpret_cast<QTreeWidgetItem*>(hi);
    return v && Dati<StatoAlbero>(h).vive.count(v) ? v : nullptr;
}
HTREEITEM Handle(QTreeWidgetItem* v) { return reinterpret_cast<HTREEITEM>(v); }

// In-place label editing as the tree view does it: the parent may refuse to begin, and it
// accepts or refuses the new text (a cancelled edit ends with no text).
class AlberoQt : public QTreeWidget
{
public:
    AlberoQt(HWND h, QWidget* genitore) : QTreeWidget(genitore), m_h(h) {}

protected:
    bool edit(const QModelIndex& indice, EditTrigger trigger, QEvent* evento) override
    {
        // Trees without TVS_EDITLABELS refuse every edit, whatever started it.
        if (!Valida(m_h) || !(m_h->stile & TVS_EDITLABELS)) return false;
        StatoAlbero& s = Dati<StatoAlbero>(m_h);
        QTreeWidgetItem* v = itemFromIndex(indice);
        // Items the tree does not know and requests made during another edit go straight to Qt,
        // with no TVN_BEGINLABELEDIT.
        if (!v || !s.vive.count(v) || s.inModifica || state() == EditingState) return QTreeWidget::edit(indice, trigger, evento);
        // Qt calls this for many events, such as plain clicks. Those not among the enabled
        // triggers must not bother the parent. AllEditTriggers is what editItem passes, so an edit
        // asked for by the program gets through.
        if (!(editTriggers() & trigger) && trigger != AllEditTriggers) return QTreeWidget::edit(indice, trigger, evento);
        NMTVDISPINFO di{};
        di.hdr.code = TVN_BEGINLABELEDIT;
        RiempiVoce(di.item, v);
        // A nonzero reply refuses the edit. The parent may also have closed the window or deleted
        // the item, and then no editor may be opened.
        if (NotificaGenitore(m_h, di.hdr) || !Valida(m_h) || !s.vive.count(v)) return false;
        // Set before Qt opens the editor, so that commitData and closeEditor know the item, and
        // taken back if no editor opens.
        s.inModifica = v;
        s.modificaConclusa = false;
        if (QTreeWidget::edit(indice, trigger, evento)) return true;
        s.inModifica = nullptr;
        return false;
    }

    // The base method is not called, so the editor's text does not go into the item by itself.
    // FineModifica writes it only when the parent accepts.
    void commitData(QWidget* editor) override
    {
        if (!Valida(m_h)) return;
        StatoAlbero& s = Dati<StatoAlbero>(m_h);
        auto* campo = qobject_cast<QLineEdit*>(editor);
        if (!s.inModifica || s.modificaConclusa || !campo) return;
        // Marked before the parent is asked: a message box it shows can take the focus and make Qt
        // commit or close again, and TVN_ENDLABELEDIT must go out once.
        s.modificaConclusa = true;
        Concludi(m_h, s.inModifica, campo->text(), true);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (Valida(m_h)) {
            StatoAlbero& s = Dati<StatoAlbero>(m_h);
            // An editor closed with no commit before it was cancelled, and the parent is told so
            // with a null text.
            if (s.inModifica && !s.modificaConclusa) {
                s.modificaConclusa = true;
                Concludi(m_h, s.inModifica, QString(), false);
            }
            // From here a new edit may begin; TVM_EDITLABEL puts its request off while this is
            // set.
            s.inModifica = nullptr;
        }
        QTreeWidget::closeEditor(editor, hint);
    }

private:
    // These two are defined after ClasseAlbero because they call its static methods.
    static void RiempiVoce(TVITEM& it, QTreeWidgetItem* v);
    static void Concludi(HWND h, QTreeWidgetItem* v, const QString& testo, bool conTesto);
    HWND m_h;
};

// The tree view. Handles are checked against StatoAlbero::vive, selection and expansion are kept
// by Qt, and label editing goes through AlberoQt, whose results come back to FineModifica.
class ClasseAlbero : public ClasseFinestra
{
public:
    // F2 renames the selected item of a tree whose labels can be edited, also where the frame's
    // accelerators give F2 a command.
    bool TastoProprio(HWND h, const MSG& msg) override
    {
        if (msg.message != WM_KEYDOWN || msg.wParam != VK_F2 || !(h->stile & TVS_EDITLABELS)) return false;
        // The high bit means the key is down. F2 with a modifier is left to the accelerators.
        if ((GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000))
            return false;
        auto* t = qobject_cast<QTreeWidget*>(WidgetDi(h));
        // With no current item, or during an edit, F2 is not claimed.
        return t && t->currentItem() && !Dati<StatoAlbero>(h).inModifica;
    }
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoAlbero>(h);
        auto* t = new AlberoQt(h, genitore);
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setRootIsDecorated((cs.style & TVS_LINESATROOT) != 0 || (cs.style & TVS_HASBUTTONS) != 0);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        // Editing starts with a click on the item already selected or with the edit key.
        // AlberoQt::edit still asks the parent before it opens anything.
        if (cs.style & TVS_EDITLABELS) t->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        AggiungiAlias(t->viewport(), h);
        // A selection changed through Qt is reported as TVC_BYMOUSE. TVM_SELECTITEM runs silenced
        // and reports its own with TVC_UNKNOWN.
        QObject::connect(t, &QTreeWidget::currentItemChanged, [h](QTreeWidgetItem* ora, QTreeWidgetItem* prima) {
            if (!Silenzioso(h)) CambioSelezione(h, prima, ora, TVC_BYMOUSE);
        });
        QObject::connect(t, &QTreeWidget::itemExpanded, [h](QTreeWidgetItem* v) { Espansione(h, v, TVE_EXPAND); });
        QObject::connect(t, &QTreeWidget::itemCollapsed, [h](QTreeWidgetItem* v) { Espansione(h, v, TVE_COLLAPSE); });
        QObject::connect(t, &QTreeWidget::itemClicked, [h] { NMHDR nm{nullptr, 0, NM_CLICK}; NotificaGenitore(h, nm); });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, [h] { NMHDR nm{nullptr, 0, NM_DBLCLK}; NotificaGenitore(h, nm); });
        return t;
    }

    CWnd* CreaOggetto() override { return new CTreeCtrl; }
    UINT CodiceDialogo(HWND) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    // A null item gives a null handle with data and state 0, as when nothing was selected before.
    // The state is the stored word, without StatoVoce's live bits, and the text is not filled.
    static void Riempi(TVITEM& it, QTreeWidgetItem* v)
    {
        it.hItem = Handle(v);
        it.lParam = v ? static_cast<LPARAM>(v->data(0, kRuoloDati).toLongLong()) : 0;
        it.state = v ? v->data(0, kRuoloStato).toUInt() : 0;
        it.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    }

    static void CambioSelezione(HWND h, QTreeWidgetItem* prima, QTreeWidgetItem* ora, UINT azione)
    {
        NMTREEVIEW nm{};
        nm.hdr.code = TVN_SELCHANGED;
        nm.action = azione;
        Riempi(nm.itemOld, prima);
        Riempi(nm.itemNew, ora);
        NotificaGenitore(h, nm.hdr);
    }

    // Qt has already changed the item when it tells: the change is undone, the parent asked
    // (with the item still in its old state, and free to refuse), then made again.
    static void Espansione(HWND h, QTreeWidgetItem* v, UINT azione)
    {
        // The setExpanded calls below raise the same signals; the silence test keeps them from
        // starting this again.
        if (Silenzioso(h) || !Voce(h, Handle(v))) return;
        const bool espandi = azione == TVE_EXPAND;
        {
            Silenzia zitto(h);
            v->setExpanded(!espandi);
        }
        NMTREEVIEW nm{};
        nm.hdr.code = TVN_ITEMEXPANDING;
        nm.action = azione;
        Riempi(nm.itemNew, v);
        // Refused: the item stays as it was put back above. A window closed or an item deleted by
        // the handler ends the work here too.
        if (NotificaGenitore(h, nm.hdr) || !Valida(h) || !Voce(h, Handle(v))) return;
        {
            Silenzia zitto(h);
            v->setExpanded(espandi);
        }
        nm.hdr.code = TVN_ITEMEXPANDED;
        // Filled again because the parent may have changed the item's data or state while
        // answering.
        Riempi(nm.itemNew, v);
        NotificaGenitore(h, nm.hdr);
    }

    static void FineModifica(HWND h, QTreeWidgetItem* v, const QString& testo, bool conTesto)
    {
        if (!Valida(h) || !Voce(h, Handle(v))) return;
        NMTVDISPINFO di{};
        di.hdr.code = TVN_ENDLABELEDIT;
        Riempi(di.item, v);
        const CString nuovo = DaQString(testo);
        // pszText is not const, so the parent gets a private writable copy that lives until the
        // end of this call.
        std::string copia(nuovo.GetString());
        // A null text tells the parent that the edit was cancelled.
        di.item.pszText = conTesto ? copia.data() : nullptr;
        if (conTesto) di.item.mask |= TVIF_TEXT;
        const LRESULT accetta = NotificaGenitore(h, di.hdr);
        // The parent may have set the text itself or deleted the item while answering.
        if (!accetta || !conTesto || !Valida(h) || !Voce(h, Handle(v))) return;
        // Writing the text is the program's change, so Qt's signals for it are not passed on.
        Silenzia s(h);
        ImpostaTestoVoce(v, nuovo);
    }

    static void ImpostaTestoVoce(QTreeWidgetItem* v, const CString& t)
    {
        v->setText(0, InQString(t));
        v->setData(0, Qt::UserRole + 4, InQString(t));
    }

    // Deletes a branch from the leaves up, last child first: for A with children B and C the order
    // is C, B, A. TVN_DELETEITEM goes out while the item still exists, so the parent can release
    // its data.
    static void Cancella(HWND h, QTreeWidgetItem* v)
    {
        while (v->childCount() > 0) Cancella(h, v->child(v->childCount() - 1));
        NMTREEVIEW nm{};
        nm.hdr.code = TVN_DELETEITEM;
        Riempi(nm.itemOld, v);
        NotificaGenitore(h, nm.hdr);
        // The handle stops being valid before the memory is freed, so no lookup finds a dead item.
        Dati<StatoAlbero>(h).vive.erase(v);
        // Deleting the current item makes Qt choose another; silence keeps that from reaching the
        // parent as a user's selection.
        Silenzia s(h);
        delete v;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QTreeWidget* t = Albero(h);
        if (!t) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        StatoAlbero& s = Dati<StatoAlbero>(h);
        switch (message) {
        case TVM_INSERTITEM: {
            const auto* is = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
            if (!is) return 0;
            QTreeWidgetItem* genitore = (is->hParent == TVI_ROOT || !is->hParent) ? nullptr : Voce(h, is->hParent);
            // A parent handle that is given but unknown fails with 0, instead of putting the item
            // at the top level by mistake.
            if (!genitore && is->hParent && is->hParent != TVI_ROOT) return 0;
            const int n = genitore ? genitore->childCount() : t->topLevelItemCount();
            auto figlio = [&](int k) { return genitore ? genitore->child(k) : t->topLevelItem(k); };
            const CString testo = (is->item.mask & TVIF_TEXT) && is->item.pszText && is->item.pszText != reinterpret_cast<LPSTR>(-1)
                                      ? CString(is->item.pszText) : CString();
            // The end is the default, also when hInsertAfter is unknown or belongs to another
            // parent.
            int indice = n;
            if (is->hInsertAfter == TVI_FIRST) {
                indice = 0;
            } else if (is->hInsertAfter == TVI_SORT) {
                indice = 0;
                while (indice < n && DaQString(figlio(indice)->text(0)).CompareNoCase(testo) <= 0) ++indice;
            } else if (is->hInsertAfter != TVI_LAST && is->hInsertAfter) {
                QTreeWidgetItem* dopo = Voce(h, is->hInsertAfter);
                if (dopo && dopo->parent() == genitore)
                    indice = (genitore ? genitore->indexOfChild(dopo) : t->indexOfTopLevelItem(dopo)) + 1;
            }
            Silenzia zitto(h);
            auto* v = new QTreeWidgetItem;
            Qt::ItemFlags flag = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (h->stile & TVS_CHECKBOXES) flag |= Qt::ItemIsUserCheckable;
            if (h->stile & TVS_EDITLABELS) flag |= Qt::ItemIsEditable;
            v->setFlags(flag);
            ImpostaTestoVoce(v, testo);
            v->setData(0, kRuoloDati, static_cast<qlonglong>((is->item.mask & TVIF_PARAM) ? is->item.lParam : 0));
            UINT stato = (is->item.mask & TVIF_STATE) ? (is->item.state & is->item.stateMask) : 0;
            // State image 1, the empty box, when none is given.
            if ((h->stile & TVS_CHECKBOXES) && !(stato & TVIS_STATEIMAGEMASK)) stato |= 1u << 12;
            // These two bits are left out because StatoVoce reads them from Qt; a stored copy
            // would grow stale at the first click.
            v->setData(0, kRuoloStato, stato & ~(TVIS_SELECTED | TVIS_EXPANDED));
            if (h->stile & TVS_CHECKBOXES) v->setCheckState(0, ((stato & TVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
            if (stato & TVIS_BOLD) {
                QFont f = v->font(0);
                f.setBold(true);
                v->setFont(0, f);
            }
            const int immagine = (is->item.mask & TVIF_IMAGE) ? is->item.iImage : 0;
            v->setData(0, kRuoloImmagine, immagine);
            // Without an image of its own for the selected state, the item reports the normal one.
            v->setData(0, kRuoloImmagineSel, (is->item.mask & TVIF_SELECTEDIMAGE) ? is->item.iSelectedImage : immagine);
            if (s.immagini) v->setIcon(0, IconaDa(s.immagini, immagine));
            // Shows the expand button on an item with no children yet, so a parent can add them
            // when it gets TVN_ITEMEXPANDING.
            if ((is->item.mask & TVIF_CHILDREN) && is->item.cChildren) v->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            if (genitore)
                genitore->insertChild(indice, v);
            else
                t->insertTopLevelItem(indice, v);
            // From here Voce accepts the handle returned below.
            s.vive.insert(v);
            return reinterpret_cast<LRESULT>(Handle(v));
        }
        case TVM_DELETEITEM: {
            const auto hi = reinterpret_cast<HTREEITEM>(lParam);
            // Null and TVI_ROOT both mean the whole tree, emptied one top-level branch at a time
            // from the last.
            if (!hi || hi == TVI_ROOT) {
                while (t->topLevelItemCount() > 0) Cancella(h, t->topLevelItem(t->topLevelItemCount() - 1));
                return TRUE;
            }
            QTreeWidgetItem* v = Voce(h, hi);
            if (!v) return FALSE;
            Cancella(h, v);
            return TRUE;
        }
        case TVM_EXPAND: {
            QTreeWidgetItem* v = Voce(h, reinterpret_cast<HTREEITEM>(lParam));
            if (!v) return FALSE;
            // Expansion asked for by the program is silent: no TVN_ITEMEXPANDING or
            // TVN_ITEMEXPANDED goes to the parent.
            Silenzia zitto(h);
            // The action is in the two low bits; further flags in wParam are dropped.
            const UINT azione = static_cast<UINT>(wParam) & 0x3;
            if (azione == TVE_EXPAND) v->setExpanded(true);
            else if (azione == TVE_COLLAPSE) v->setExpanded(false);
            else if (azione == TVE_TOGGLE) v->setExpanded(!v->isExpanded());
            return TRUE;
        }
        case TVM_GETCOUNT: return static_cast<LRESULT>(s.vive.size());
        case TVM_GETNEXTITEM: {
            QTreeWidgetItem* v = Voce(h, reinterpret_cast<HTREEITEM>(lParam));
            // The item passo places away under the same parent, or null past either end. Top-level
            // items have no parent item, so their siblings are looked up in the tree itself.
            auto fratello = [&](QTreeWidgetItem* x, int passo) -> QTreeWidgetItem* {
                if (!x) return nullptr;
                QTreeWidgetItem* p = x->parent();
                const int k = (p ? p->indexOfChild(x) : t->indexOfTopLevelItem(x)) + passo;
                const int n = p ? p->childCount() : t->topLevelItemCount();
                if (k < 0 || k >= n) return nullptr;
                return p ? p->child(k) : t->topLevelItem(k);
            };
            QTreeWidgetItem* r = nullptr;
            switch (static_cast<UINT>(wParam)) {
            case TVGN_ROOT: r = t->topLevelItemCount() > 0 ? t->topLevelItem(0) : nullptr; break;
            case TVGN_NEXT: r = fratello(v, +1); break;
            case TVGN_PREVIOUS: r = fratello(v, -1); break;
            case TVGN_PARENT: r = v ? v->parent() : nullptr; break;
            // With a null handle the child is the first top-level item, as if the root had been
            // given.
            case TVGN_CHILD: r = v ? (v->childCount() > 0 ? v->child(0) : nullptr) : (t->topLevelItemCount() > 0 ? t->topLevelItem(0) : nullptr); break;
            // Qt's current item is returned only if it is a known one, so the caller does not get
            // a handle that Voce would refuse.
            case TVGN_CARET: r = t->currentItem() && s.vive.count(t->currentItem()) ? t->currentItem() : nullptr; break;
            case TVGN_FIRSTVISIBLE: r = t->itemAt(0, 0); break;
            case TVGN_NEXTVISIBLE: r = v ? t->itemBelow(v) : nullptr; break;
            case TVGN_PREVIOUSVISIBLE: r = v ? t->itemAbove(v) : nullptr; break;
            case TVGN_DROPHILITE:
                // The highlight is stored only in the items, so all of them are searched.
                for (QTreeWidgetItem* x : s.vive)
                    if (x->data(0, kRuoloStato).toUInt() & TVIS_DROPHILITED) r = x;
                break;
            default: break;
            }
            return reinterpret_cast<LRESULT>(Handle(r));
        }
        case TVM_SELECTITEM: {
            const auto hi = reinterpret_cast<HTREEITEM>(lParam);
            QTreeWidgetItem* v = Voce(h, hi);
            // A null handle is allowed and clears the selection; one that is not null but unknown
            // fails.
            if (hi && !v) return FALSE;
            if (static_cast<UINT>(wParam) == TVGN_DROPHILITE) {
                // Removed from all items first, so at most one carries the highlight.
                for (QTreeWidgetItem* x : s.vive) x->setData(0, kRuoloStato, x->data(0, kRuoloStato).toUInt() & ~TVIS_DROPHILITED);
                if (v) v->setData(0, kRuoloStato, v->data(0, kRuoloStato).toUInt() | TVIS_DROPHILITED);
                return TRUE;
            }
            QTreeWidgetItem* prima = t->currentItem();
            // Selecting the current item again succeeds without asking or telling the parent.
            if (prima == v) return TRUE;
            NMTREEVIEW nm{};
            nm.hdr.code = TVN_SELCHANGING;
            nm.action = TVC_UNKNOWN;
            Riempi(nm.itemOld, prima);
            Riempi(nm.itemNew, v);
            // The parent may refuse with a nonzero reply, and the selection has not moved yet.
            if (NotificaGenitore(h, nm.hdr)) return FALSE;
            {
                // Qt's own signal would report the change as TVC_BYMOUSE; it is silenced and
                // CambioSelezione is called once afterwards.
                Silenzia zitto(h);
                t->setCurrentItem(v);
                if (!v) t->clearSelection();
            }
            CambioSelezione(h, prima, v, TVC_UNKNOWN);
            return TRUE;
        }
        case TVM_GETITEM: {
            auto* it = reinterpret_cast<TVITEM*>(lParam);
            QTreeWidgetItem* v = it ? Voce(h, it->hItem) : nullptr;
            if (!v) return FALSE;
            if (it->mask & TVIF_TEXT) CopiaIn(DaQString(v->text(0)), it->pszText, it->cchTextMax);
            if (it->mask & TVIF_PARAM) it->lParam = static_cast<LPARAM>(v->data(0, kRuoloDati).toLongLong());
            if (it->mask & TVIF_IMAGE) it->iImage = v->data(0, kRuoloImmagine).toInt();
            if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = v->data(0, kRuoloImmagineSel).toInt();
            // Counts the children really present; an indicator shown for future children does not
            // count.
            if (it->mask & TVIF_CHILDREN) it->cChildren = v->childCount() > 0 ? 1 : 0;
            // Built from Qt's live state, then reduced to the bits the caller asked for.
            if (it->mask & TVIF_STATE) it->state = StatoVoce(t, v) & it->stateMask;
            return TRUE;
        }
        case TVM_SETITEM: {
            const auto* it = reinterpret_cast<const TVITEM*>(lParam);
            QTreeWidgetItem* v = it ? Voce(h, it->hItem) : nullptr;
            if (!v) return FALSE;
            // Covers the state change below as well, so selecting or expanding through TVM_SETITEM
            // sends no notification.
            Silenzia zitto(h);
            if ((it->mask & TVIF_TEXT) && it->pszText) ImpostaTestoVoce(v, it->pszText);
            if (it->mask & TVIF_PARAM) v->setData(0, kRuoloDati, static_cast<qlonglong>(it->lParam));
            if (it->mask & TVIF_IMAGE) {
                v->setData(0, kRuoloImmagine, it->iImage);
                if (s.immagini) v->setIcon(0, IconaDa(s.immagini, it->iImage));
            }
            if (it->mask & TVIF_SELECTEDIMAGE) v->setData(0, kRuoloImmagineSel, it->iSelectedImage);
            if (it->mask & TVIF_STATE) ImpostaStatoVoce(h, v, it->state, it->stateMask);
            return TRUE;
        }
        case TVM_GETITEMSTATE: {
            QTreeWidgetItem* v = Voce(h, reinterpret_cast<HTREEITEM>(wParam));
            return v ? (StatoVoce(t, v) & static_cast<UINT>(lParam)) : 0;
        }
        case TVM_SORTCHILDREN: {
            const auto hi = reinterpret_cast<HTREEITEM>(lParam);
            // Null and TVI_ROOT sort the top level. Only one level is sorted; the children of each
            // item move with it, in their own order.
            QTreeWidgetItem* v = (hi && hi != TVI_ROOT) ? Voce(h, hi) : nullptr;
            Silenzia zitto(h);
            std::vector<QTreeWidgetItem*> figli;
            if (v) {
                while (v->childCount() > 0) figli.push_back(v->takeChild(0));
            } else {
                while (t->topLevelItemCount() > 0) figli.push_back(t->takeTopLevelItem(0));
            }
            // Case is ignored, and items with equal texts keep their order.
            std::stable_sort(figli.begin(), figli.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
                return DaQString(a->text(0)).CompareNoCase(DaQString(b->text(0))) < 0;
            });
            for (QTreeWidgetItem* f : figli) {
                if (v) v->addChild(f); else t->addTopLevelItem(f);
            }
            return TRUE;
        }
        case TVM_ENSUREVISIBLE: {
            QTreeWidgetItem* v = Voce(h, reinterpret_cast<HTREEITEM>(lParam));
            if (!v) return FALSE;
            Silenzia zitto(h);
            // A row inside a closed branch has no place to scroll to, so all its ancestors are
            // opened first, silently.
            for (QTreeWidgetItem* p = v->parent(); p; p = p->parent()) p->setExpanded(true);
            t->scrollToItem(v);
            return TRUE;
        }
        case TVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            HTREEITEM hi = nullptr;
            // By the Win32 convention the caller puts the item's handle in the first bytes of the
            // rectangle, so it has to be read before the result overwrites them. memcpy reads it
            // without treating the RECT as a handle.
            std::memcpy(&hi, r, sizeof(hi));
            QTreeWidgetItem* v = Voce(h, hi);
            if (!v) return FALSE;
            QRect q = t->visualItemRect(v);
            // From the viewport's coordinates to the control's.
            q.translate(t->viewport()->geometry().topLeft());
            *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
            return TRUE;
        }
        case TVM_SETIMAGELIST: {
            CImageList* nuova = ListaDaHandle(reinterpret_cast<HIMAGELIST>(lParam));
            CImageList*& dove = static_cast<int>(wParam) == TVSIL_STATE ? s.stati : s.immagini;
            CImageList* prima = dove;
            dove = nuova;
            if (static_cast<int>(wParam) == TVSIL_NORMAL) {
                Silenzia zitto(h);
                // Each item's icon is built again from its stored index; with no list they all
                // become empty.
                for (QTreeWidgetItem* x : s.vive) x->setIcon(0, IconaDa(nuova, x->data(0, kRuoloImmagine).toInt()));
            }
            return reinterpret_cast<LRESULT>(prima ? prima->m_hImageList : nullptr);
        }
        case TVM_GETIMAGELIST: {
            CImageList* l = static_cast<int>(wParam) == TVSIL_STATE ? s.stati : s.immagini;
            return reinterpret_cast<LRESULT>(l ? l->m_hImageList : nullptr);
        }
        case TVM_EDITLABEL: {
            QTreeWidgetItem* v = Voce(h, reinterpret_cast<HTREEITEM>(lParam));
            if (!v || !(h->stile & TVS_EDITLABELS)) return 0;
            if (s.inModifica) {
                // Asked while an edit ends (a refused name opened again): once that edit has closed.
                QPointer<QTreeWidget> qt(t);
                // Runs once control is back in the event loop. Tying it to t drops the call if the
                // tree is destroyed first.
                QTimer::singleShot(0, t, [h, v, qt] {
                    // Window and item are looked up again, since either may be gone by the time
                    // this runs.
                    if (qt && Valida(h) && Voce(h, Handle(v))) qt->editItem(v, 0);
                });
                return 0;
            }
            t->editItem(v, 0);
            return 0;
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }

    // The state as Win32 expects it, with selection, expansion and check mark read from Qt. A
    // current, expanded and checked item gives 0x2 + 0x20 + 0x2000 = 0x2022. Items without a check
    // box keep the state image that was stored.
    static UINT StatoVoce(QTreeWidget* t, QTreeWidgetItem* v)
    {
        UINT st = v->data(0, kRuoloStato).toUInt() & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_STATEIMAGEMASK);
        if (v == t->currentItem()) st |= TVIS_SELECTED;
        if (v->isExpanded()) st |= TVIS_EXPANDED;
        if (v->flags() & Qt::ItemIsUserCheckable) st |= (v->checkState(0) == Qt::Checked ? 2u : 1u) << 12;
        else st |= v->data(0, kRuoloStato).toUInt() & TVIS_STATEIMAGEMASK;
        return st;
    }

    // Stores the masked bits, then passes to Qt those it shows itself. It opens no silence of its
    // own, so the caller must hold one, as TVM_SETITEM does.
    static void ImpostaStatoVoce(HWND h, QTreeWidgetItem* v, UINT stato, UINT maschera)
    {
        QTreeWidget* t = Albero(h);
        const UINT prima = v->data(0, kRuoloStato).toUInt();
        v->setData(0, kRuoloStato, (prima & ~maschera) | (stato & maschera));
        if (maschera & TVIS_EXPANDED) v->setExpanded(stato & TVIS_EXPANDED);
        if (maschera & TVIS_BOLD) {
            QFont f = v->font(0);
            f.setBold(stato & TVIS_BOLD);
            v->setFont(0, f);
        }
        if ((maschera & TVIS_STATEIMAGEMASK) && (v->flags() & Qt::ItemIsUserCheckable))
            v->setCheckState(0, ((stato & TVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
        if ((maschera & TVIS_SELECTED) && (stato & TVIS_SELECTED)) t->setCurrentItem(v);
    }
};

void AlberoQt::RiempiVoce(TVITEM& it, QTreeWidgetItem* v) { ClasseAlbero::Riempi(it, v); }
void AlberoQt::Concludi(HWND h, QTreeWidgetItem* v, const QString& testo, bool conTesto)
{
    ClasseAlbero::FineModifica(h, v, testo, conTesto);
}

} // namespace

void RegistraClassiListe()
{
    // Static, because the registered addresses are used for as long as windows of these classes
    // can be made.
    static ClasseListaVista lista;
    static ClasseAlbero albero;
    RegistraClasse("SysListView32", &lista);
    RegistraClasse("SysTreeView32", &albero);
}

} // namespace ui

using namespace ui;

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

// ---- CListCtrl ----

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.fmt = nFormat;
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    // -1 stands for "not given": the mask bit stays off and the width is left alone.
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    // The first call creates the window over Qt's header; later ones find the same handle while it
    // lives.
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))));
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    // The values follow the order of the LVITEM fields. The mask decides which of them are used,
    // so the zeros passed by the shorter forms have no effect.
    LVITEM v{nMask, nItem, 0, nState, nStateMask, const_cast<LPSTR>(lpszItem), 0, nImage, lParam, 0};
    return InsertItem(&v);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam)
{
    LVITEM v{nMask, nItem, nSubItem, nState, nStateMask, const_cast<LPSTR>(lpszItem), 0, nImage, lParam, 0};
    return SetItem(&v);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grows the buffer until the text fits.
    for (int n = 256;; n *= 4) {
        std::string buffer(static_cast<size_t>(n), '\0');
        const int letti = GetItemText(nItem, nSubItem, buffer.data(), n);
        // A result shorter than n - 1 surely fitted. A text of 300 characters fills the first
        // buffer with 255, so the next one of 1024 is tried and returns 300. The size limit ends
        // the growth for huge texts.
        if (letti < n - 1 || n > (1 << 24)) return CString(buffer.data(), letti);
    }
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM v{};
    v.iSubItem = nSubItem;
    v.pszText = lpszText;
    v.cchTextMax = nLen;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&v)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM v{};
    v.iSubItem = nSubItem;
    v.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&v)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM v{};
    v.mask = LVIF_PARAM;
    v.iItem = nItem;
    // 0 is returned both for a missing item and for data that is 0.
    return GetItem(&v) ? static_cast<DWORD_PTR>(v.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // The mask names only the data, so the null text and the zeros change nothing else in the
    // item.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM v{};
    v.state = nState;
    v.stateMask = nMask;
    return SetItemState(nItem, &v);
}

CListCtrl::POSITION_LISTA CListCtrl::GetFirstSelectedItemPosition() const
{
    const int i = GetNextItem(-1, LVNI_SELECTED);
    // A position is the index plus one, so that item 0 is not mistaken for the null that means "no
    // more". When nothing is selected, -1 gives null.
    return reinterpret_cast<POSITION_LISTA>(static_cast<INT_PTR>(i + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION_LISTA& pos) const
{
    const int i = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    // The following item is found before this one is returned. With rows 2 and 5 selected,
    // position 3 returns 2 and becomes 6, then 6 returns 5 and becomes null.
    const int dopo = GetNextItem(i, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION_LISTA>(static_cast<INT_PTR>(dopo + 1));
    return i;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    // The item starts at -1, meaning nothing hit, until the control fills it in.
    LVHITTESTINFO ht{pt, 0, -1, 0};
    const int i = HitTest(&ht);
    if (pFlags) *pFlags = ht.flags;
    return i;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect) return FALSE;
    // LVM_GETITEMRECT takes the wanted part in the left field, which the result then overwrites.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    // dwData reaches the comparison function as its third argument.
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // Returns the list used before, found again from its handle, or null if there was none.
    // Passing null detaches the current one.
    return ListaDaHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
        LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return ListaDaHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}

// ---- CTreeCtrl ----

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                                LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT is{};
    is.hParent = hParent;
    is.hInsertAfter = hInsertAfter;
    // The zero before lParam is the child count, ignored unless the mask holds TVIF_CHILDREN.
    is.item = TVITEM{nMask, nullptr, nState, nStateMask, const_cast<LPSTR>(lpszItem), 0, nImage, nSelectedImage, 0, lParam};
    return InsertItem(&is);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    for (int n = 256;; n *= 4) {
        std::string buffer(static_cast<size_t>(n), '\0');
        TVITEM it{};
        it.mask = TVIF_TEXT;
        it.hItem = hItem;
        it.pszText = buffer.data();
        it.cchTextMax = n;
        if (!GetItem(&it)) return CString();
        const CString t(buffer.data());
        // TVM_GETITEM does not return a length, so the text is measured up to its terminator. One
        // that fills the buffer may have been cut and is read again with four times the space.
        if (t.GetLength() < n - 1 || n > (1 << 24)) return t;
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = hItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return SetItem(&it);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = hItem;
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = hItem;
    it.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&it);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = hItem;
    // The two outputs keep their old values when the handle is unknown.
    if (!GetItem(&it)) return FALSE;
    nImage = it.iImage;
    nSelectedImage = it.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = hItem;
    it.iImage = nImage;
    it.iSelectedImage = nSelectedImage;
    return SetItem(&it);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEM it{};
    it.mask = TVIF_STATE;
    it.hItem = hItem;
    it.state = nState;
    it.stateMask = nStateMask;
    return SetItem(&it);
}

CWnd* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    // The edit may open later or be refused, and the result is null in each case; the parent
    // follows it through TVN_BEGINLABELEDIT and TVN_ENDLABELEDIT.
    SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(hItem));
    return nullptr;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // The previous list comes back as a handle and is looked up, so null means none was set.
    return ListaDaHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
        TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const
{
    return ListaDaHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}
