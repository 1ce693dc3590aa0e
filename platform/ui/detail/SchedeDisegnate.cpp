// Owner-drawn tabs (TCS_OWNERDRAWFIXED): the control lays its tabs out, in rows with
// TCS_MULTILINE, draws their frames and asks its owner to draw each tab's inside (WM_DRAWITEM,
// ODT_TAB), as the common controls do.
#include <algorithm>
#include <cstring>

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/detail/Controlli.h"
#include "platform/ui/detail/FontQt.h"

namespace ui {
namespace {

// Row pitch: tabs touch, buttons stand 3 pixels apart.
constexpr int kAltezzaScheda = 21, kAltezzaPulsante = 24, kSpazioPulsanti = 3, kMargineTesto = 6;

// One tab as TCM_INSERTITEM and TCM_SETITEM describe it. The caption, image and data come from the
// caller; the rectangle belongs to the layout and holds good only until the next change marks it
// stale.
struct SchedaDisegnata
{
    CString testo;
    // -1 means no image: the layout adds image width only for an index of 0 or more.
    int immagine = -1;
    LPARAM dati = 0;
    QRect r; // laid out, control coordinates
};

// All the state of one control, kept with its window and shared by the widget and the message
// procedure. Messages change the tabs and mark the layout stale; painting, hit tests and rectangle
// queries go through StatoDisposto, which renews it when needed.
struct StatoSchedeDisegnate
{
    std::vector<SchedaDisegnata> schede;
    // -1 stands for no selection. The first tab inserted becomes the selected one, and inserting
    // or deleting before the selected tab shifts this index so that it stays on the same tab.
    int scelta = -1;
    // Borrowed: the list is only pointed at here and nothing in this control deletes it.
    CImageList* immagini = nullptr;
    int righe = 1;
    HWND suggerimenti = nullptr; // the tool tip control the mouse moves are relayed to
    // The width and style the rectangles were computed for. StatoDisposto compares them with the
    // window's present ones, so a change of either is noticed even when nobody set daDisporre.
    int larghezzaDisposta = -1;
    DWORD stileDisposto = 0;
    bool daDisporre = true;
};

bool PulsantiSchede(HWND h) { return (h->stile & TCS_BUTTONS) != 0; }
// Distance between the tops of two rows: 24 + 3 = 27 for buttons, 21 for tabs. Layout, painting
// and TCM_ADJUSTRECT all use it, so they agree on where the rows end.
int PassoRigheSchede(HWND h) { return PulsantiSchede(h) ? kAltezzaPulsante + kSpazioPulsanti : kAltezzaScheda; }

// Widths from the captions in the control's font made bold (the selected tab's text is bold),
// the image and the margins; rows filled left to right.
void DisponiSchedeDisegnate(HWND h, StatoSchedeDisegnate& s, int larghezza)
{
    // The font set on the window wins, then the widget's own, then Qt's default when there is no
    // widget yet.
    QFont font = h->font ? FontQtDa(h->font) : (h->widget ? h->widget->font() : QFont());
    font.setBold(true);
    const QFontMetrics m(font);
    int cxImmagine = 0, cyImmagine = 0;
    if (s.immagini && s.immagini->GetSafeHandle()) s.immagini->GetIconSize(cxImmagine, cyImmagine);
    const bool pulsanti = PulsantiSchede(h);
    const bool multiriga = (h->stile & TCS_MULTILINE) != 0;
    const int alto = pulsanti ? kAltezzaPulsante : kAltezzaScheda;
    const int spazio = pulsanti ? kSpazioPulsanti : 0;
    std::vector<int> riga(s.schede.size());
    std::vector<int> larghe(s.schede.size());
    int x = 0, r = 0;
    for (size_t i = 0; i < s.schede.size(); ++i) {
        const SchedaDisegnata& t = s.schede[i];
        // A caption 40 pixels wide with a 16 pixel image takes 12 + 40 + 18 = 70 pixels; a tab
        // with neither keeps the 12 pixels of its margins.
        int w = 2 * kMargineTesto + (t.testo.IsEmpty() ? 0 : m.horizontalAdvance(InQString(t.testo)));
        if (t.immagine >= 0 && cxImmagine > 0) w += cxImmagine + 2;
        larghe[i] = std::max(w, 2 * kMargineTesto);
        // The test on x keeps a tab wider than the whole control on the current row when that row
        // is still empty; without it an empty row would be left above. Without TCS_MULTILINE
        // everything stays in row 0 and may run past the right edge.
        if (multiriga && x > 0 && x + larghe[i] > larghezza) {
            ++r;
            x = 0;
        }
        riga[i] = r;
        x += larghe[i] + spazio;
    }
    s.righe = s.schede.empty() ? 1 : r + 1;
    // With the tab look the row of the selected tab moves next to the page, the others keep
    // their turn; buttons keep their rows.
    const int rigaScelta = s.scelta >= 0 && s.scelta < static_cast<int>(s.schede.size()) ? riga[static_cast<size_t>(s.scelta)] : 0;
    // Turns the filling order k into the place on screen. With 3 rows and the selected tab in row
    // 0, rows 0, 1 and 2 go to places 2, 0 and 1, so the selected row is the last, touching the
    // page. Adding 2 * righe keeps the dividend from going negative, where % would give a negative
    // place.
    auto posto = [&](int k) { return pulsanti ? k : (k - rigaScelta - 1 + 2 * s.righe) % s.righe; };
    for (int k = 0; k < s.righe; ++k) {
        std::vector<size_t> membri;
        int totale = 0;
        for (size_t i = 0; i < s.schede.size(); ++i)
            if (riga[i] == k) {
                membri.push_back(i);
                totale += larghe[i] + spazio;
            }
        // Several rows of tabs stretch to the full width.
        const int resto = !pulsanti && s.righe > 1 && !membri.empty() ? std::max(0, larghezza - totale) : 0;
        int xr = 0;
        for (size_t j = 0; j < membri.size(); ++j) {
            // The difference of two running shares hands out the spare pixels without losing any
            // to rounding: 10 pixels over 3 tabs give 3, 3 and 4, and the row ends exactly at the
            // right edge.
            const int extra = resto * static_cast<int>(j + 1) / static_cast<int>(membri.size()) -
                              resto * static_cast<int>(j) / static_cast<int>(membri.size());
            const int w = larghe[membri[j]] + extra;
            s.schede[membri[j]].r = QRect(xr, posto(k) * PassoRigheSchede(h), w, alto);
            xr += w + spazio;
        }
    }
    // Recorded last, together with clearing the flag, so that StatoDisposto can tell these
    // rectangles are current.
    s.larghezzaDisposta = larghezza;
    s.stileDisposto = h->stile;
    s.daDisporre = false;
}

// The way to read rectangles or the row count: it lays the tabs out only if something they depend
// on has changed, so several changes in a row cost one layout. Code that reads r or righe straight
// from Dati may see old values.
StatoSchedeDisegnate& StatoDisposto(HWND h)
{
    StatoSchedeDisegnate& s = Dati<StatoSchedeDisegnate>(h);
    const int larghezza = h->widget ? h->widget->width() : 0;
    const DWORD stile = h->stile & (TCS_BUTTONS | TCS_MULTILINE);
    if (s.daDisporre || s.larghezzaDisposta != larghezza || (s.stileDisposto & (TCS_BUTTONS | TCS_MULTILINE)) != stile)
        DisponiSchedeDisegnate(h, s, larghezza);
    return s;
}

// Needed after any change to captions, images, font or selection. The selection counts too,
// because it decides the order of the rows in the tab look. Nothing is measured here; the next
// StatoDisposto does that.
void RidisponiSchede(HWND h)
{
    Dati<StatoSchedeDisegnate>(h).daDisporre = true;
    if (h->widget) h->widget->update();
}

// Index of the tab under a point in control coordinates, or -1. The 3 pixel gaps between buttons
// belong to no tab.
int SchedaNelPunto(HWND h, QPoint p)
{
    const StatoSchedeDisegnate& s = StatoDisposto(h);
    for (size_t i = 0; i < s.schede.size(); ++i)
        if (s.schede[i].r.contains(p)) return static_cast<int>(i);
    return -1;
}

// The user's choice: TCN_SELCHANGING may keep the current tab.
void SceltaSchedaUtente(HWND h, int i)
{
    StatoSchedeDisegnate& s = Dati<StatoSchedeDisegnate>(h);
    // A click outside the tabs or on the selected one notifies nothing about the selection.
    if (i < 0 || i == s.scelta) return;
    NMHDR nm{nullptr, 0, TCN_SELCHANGING};
    // A nonzero answer from the parent refuses the change. The parent's handler may also have
    // destroyed the window, hence the second test before its state is written.
    if (NotificaGenitore(h, nm) || !Valida(h)) return;
    // Stored before TCN_SELCHANGE goes out, so a parent that asks TCM_GETCURSEL in its handler
    // gets the new tab.
    s.scelta = i;
    RidisponiSchede(h);
    NMHDR nm2{nullptr, 0, TCN_SELCHANGE};
    NotificaGenitore(h, nm2);
}

QColor ColoreSistemaSchede(int indice)
{
    const COLORREF c = ::GetSysColor(indice);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class SchedeDisegnateQt : public QWidget
{
public:
    // The attribute tells Qt not to clear the background first; paintEvent must therefore cover
    // the whole widget, which it does with a filled picture of the widget's size.
    SchedeDisegnateQt(HWND h, QWidget* genitore) : QWidget(genitore), m_h(h) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!Valida(m_h)) return;
        const StatoSchedeDisegnate& s = StatoDisposto(m_h);
        const bool pulsanti = PulsantiSchede(m_h);
        QPainter finale(this);
        // On a screen scaled up the picture has the screen's pixels: captions are drawn as text
        // there, not enlarged from a small picture.
        const QPaintDevice* schermo = finale.paintEngine() ? finale.paintEngine()->paintDevice() : nullptr;
        const qreal scala = std::max(devicePixelRatioF(), schermo ? schermo->devicePixelRatioF() : 1.0);
        // A 200 by 50 control at scale 1.5 gets a 300 by 75 picture. At least one pixel each way
        // is asked for, because a QImage of zero size is null and cannot be painted on.
        QImage img(size().expandedTo(QSize(1, 1)) * scala, QImage::Format_RGB32);
        // With the ratio set, a QPainter on the picture works in control coordinates, so the
        // frames below need no scaling of their own.
        img.setDevicePixelRatio(scala);
        img.fill(ColoreSistemaSchede(COLOR_BTNFACE));
        const QColor chiaro = ColoreSistemaSchede(COLOR_BTNHIGHLIGHT), scuro = ColoreSistemaSchede(COLOR_BTNSHADOW);
        // First line under the last row of tabs, where the page's upper edge is drawn; 2 rows of
        // tabs put it at 42.
        const int fondoSchede = s.righe * PassoRigheSchede(m_h);
        // The owner draws the inside of each tab on the control's picture.
        CDC dc;
        if (scala == 1.0 ? dc.CreaSuImmagine(&img) : dc.CreaSuDispositivo(&img)) {
            for (size_t i = 0; i < s.schede.size(); ++i) {
                if (!Valida(m_h) || !Valida(m_h->genitore)) break;
                const SchedaDisegnata& t = s.schede[i];
                // Two pixels on each side are kept for the frame. QRect's right and bottom are the
                // last pixels inside, while a RECT ends one past them: a tab of 60 by 21 at the
                // origin gives the owner {2, 2, 58, 19}.
                const QRect dentro = t.r.adjusted(2, 2, -2, -2);
                DRAWITEMSTRUCT dis{ODT_TAB, static_cast<UINT>(m_h->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                                   static_cast<int>(i) == s.scelta ? ODS_SELECTED : 0u, m_h, dc.GetSafeHdc(),
                                   RECT{dentro.left(), dentro.top(), dentro.right() + 1, dentro.bottom() + 1},
                                   static_cast<ULONG_PTR>(t.dati)};
                ::SendMessage(m_h->genitore, WM_DRAWITEM, static_cast<WPARAM>(m_h->id), reinterpret_cast<LPARAM>(&dis));
            }
            // The DC is given up before a QPainter opens on the same picture, since Qt allows one
            // active painter on a paint device. The frames come after the owner's drawing and so
            // stay on top of it.
            dc.DeleteDC();
        }
        if (!Valida(m_h)) return;
        QPainter p(&img);
        if (!pulsanti) {
            // The page's frame, open under the selected tab.
            p.setPen(chiaro);
            p.drawLine(0, fondoSchede, width() - 1, fondoSchede);
            p.drawLine(0, fondoSchede, 0, height() - 1);
            p.setPen(scuro);
            p.drawLine(width() - 1, fondoSchede, width() - 1, height() - 1);
            p.drawLine(0, height() - 1, width() - 1, height() - 1);
        }
        for (size_t i = 0; i < s.schede.size(); ++i) {
            const QRect r = s.schede[i].r;
            const bool scelta = static_cast<int>(i) == s.scelta;
            if (pulsanti) {
                // Raised buttons; the selected one pressed in.
                p.setPen(scelta ? scuro : chiaro);
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(scelta ? chiaro : scuro);
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
            } else {
                p.setPen(chiaro);
                p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
                p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
                p.drawPoint(r.left() + 1, r.top() + 1);
                p.setPen(scuro);
                p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
                if (scelta) {
                    p.setPen(ColoreSistemaSchede(COLOR_BTNFACE));
                    // Paints over the page's upper edge between the tab's two sides, joining tab
                    // and page. It works because the layout puts the selected tab's row last,
                    // right above that edge.
                    p.drawLine(r.left() + 1, fondoSchede, r.right() - 1, fondoSchede);
                }
            }
        }
        p.end();
        finale.drawImage(0, 0, img);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (!Valida(m_h)) return;
        // Copied because the notifications may destroy the window and this widget with it; after
        // them only the local handle is consulted.
        const HWND h = m_h;
        const int i = SchedaNelPunto(h, e->position().toPoint());
        if (e->button() == Qt::LeftButton) {
            SceltaSchedaUtente(h, i);
            if (Valida(h)) {
                // Sent for a left click anywhere on the control, after the selection has been
                // dealt with. A right click leaves the selection alone and only sends NM_RCLICK.
                NMHDR nm{nullptr, 0, NM_CLICK};
                NotificaGenitore(h, nm);
            }
        } else if (e->button() == Qt::RightButton) {
            NMHDR nm{nullptr, 0, NM_RCLICK};
            NotificaGenitore(h, nm);
        }
    }

    void resizeEvent(QResizeEvent*) override
    {
        if (Valida(m_h)) Dati<StatoSchedeDisegnate>(m_h).daDisporre = true;
    }

private:
    HWND m_h;
};

} // namespace

// The widget's class is also what ProceduraSchedeDisegnate looks for: a control gets its tab
// messages handled there only if its widget was made here.
QWidget* CreaSchedeDisegnate(HWND h, QWidget* genitore)
{
    Dati<StatoSchedeDisegnate>(h);
    return new SchedeDisegnateQt(h, genitore);
}

// True means the message is answered and risultato holds the reply; false leaves it to the caller,
// for windows with another widget and for messages that are only observed here.
bool ProceduraSchedeDisegnate(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& risultato)
{
    if (!h->widget || !dynamic_cast<SchedeDisegnateQt*>(h->widget.data())) return false;
    StatoSchedeDisegnate& s = Dati<StatoSchedeDisegnate>(h);
    const int n = static_cast<int>(s.schede.size());
    // wParam is an index only for some messages, as lParam is a TCITEM only for some; each case
    // uses the reading that applies to it. Read as signed, an index of -1 stays negative and fails
    // the range tests.
    const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto* voce = reinterpret_cast<TCITEM*>(lParam);
    risultato = 0;
    switch (message) {
    case TCM_GETITEMCOUNT: risultato = n; return true;
    case TCM_INSERTITEM: {
        risultato = -1;
        if (!voce) return true;
        // An index past the end appends and a negative one inserts at the front; the reply is the
        // position really used.
        const int k = std::clamp(i, 0, n);
        SchedaDisegnata t;
        if ((voce->mask & TCIF_TEXT) && voce->pszText) t.testo = voce->pszText;
        if (voce->mask & TCIF_IMAGE) t.immagine = voce->iImage;
        if (voce->mask & TCIF_PARAM) t.dati = voce->lParam;
        s.schede.insert(s.schede.begin() + k, t);
        if (s.scelta < 0) s.scelta = 0;
        else if (k <= s.scelta && n > 0) ++s.scelta;
        RidisponiSchede(h);
        risultato = k;
        return true;
    }
    case TCM_SETITEM:
        risultato = FALSE;
        if (!voce || i < 0 || i >= n) return true;
        // Fields not named in the mask keep their values.
        if ((voce->mask & TCIF_TEXT) && voce->pszText) s.schede[static_cast<size_t>(i)].testo = voce->pszText;
        if (voce->mask & TCIF_IMAGE) s.schede[static_cast<size_t>(i)].immagine = voce->iImage;
        if (voce->mask & TCIF_PARAM) s.schede[static_cast<size_t>(i)].dati = voce->lParam;
        RidisponiSchede(h);
        risultato = TRUE;
        return true;
    case TCM_GETITEM: {
        risultato = FALSE;
        if (!voce || i < 0 || i >= n) return true;
        const SchedaDisegnata& t = s.schede[static_cast<size_t>(i)];
        if ((voce->mask & TCIF_TEXT) && voce->pszText && voce->cchTextMax > 0) {
            // Cuts the caption to the caller's buffer and leaves room for the terminator:
            // "General" into 5 characters gives "Gene".
            const size_t k = std::min<size_t>(static_cast<size_t>(voce->cchTextMax - 1), static_cast<size_t>(t.testo.GetLength()));
            std::memcpy(voce->pszText, t.testo.GetString(), k);
            voce->pszText[k] = '\0';
        }
        if (voce->mask & TCIF_PARAM) voce->lParam = t.dati;
        if (voce->mask & TCIF_IMAGE) voce->iImage = t.immagine;
        risultato = TRUE;
        return true;
    }
    case TCM_DELETEITEM:
        risultato = FALSE;
        if (i < 0 || i >= n) return true;
        s.schede.erase(s.schede.begin() + i);
        // Deleting a tab before the selected one moves the index back with it. Deleting the
        // selected tab selects the one that follows, or the new last one if it stood at the end;
        // when no tab is left the index becomes -1.
        if (s.scelta >= static_cast<int>(s.schede.size()) || (i < s.scelta)) --s.scelta;
        RidisponiSchede(h);
        risultato = TRUE;
        return true;
    case TCM_DELETEALLITEMS:
        s.schede.clear();
        s.scelta = -1;
        RidisponiSchede(h);
        risultato = TRUE;
        return true;
    case TCM_GETCURSEL: risultato = s.scelta; return true;
    // A selection made by the program replies with the previous index and sends no TCN_SELCHANGING
    // or TCN_SELCHANGE, unlike the user's click. An index out of range replies -1 and changes
    // nothing.
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS:
        risultato = -1;
        if (i < 0 || i >= n) return true;
        risultato = s.scelta;
        s.scelta = i;
        RidisponiSchede(h);
        return true;
    // Lays out first if needed, as the number of rows depends on the width; a control without tabs
    // counts one row.
    case TCM_GETROWCOUNT: risultato = StatoDisposto(h).righe; return true;
    case TCM_GETITEMRECT: {
        risultato = FALSE;
        if (i < 0 || i >= n || !lParam) return true;
        const QRect r = StatoDisposto(h).schede[static_cast<size_t>(i)].r;
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        risultato = TRUE;
        return true;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        risultato = -1;
        if (!info) return true;
        risultato = SchedaNelPunto(h, QPoint(info->pt.x, info->pt.y));
        info->flags = risultato >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
        return true;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return true;
        // Buttons leave the area under their rows unframed; tabs frame their page.
        const bool pulsanti = PulsantiSchede(h);
        // Height of the rows alone: the gap after the last row of buttons is taken off, so 2 rows
        // give 51 for buttons and 42 for tabs.
        const int alto = StatoDisposto(h).righe * PassoRigheSchede(h) - (pulsanti ? kSpazioPulsanti : 0);
        const int bordo = pulsanti ? 0 : 2;
        // With wParam zero the control's rectangle shrinks to the page inside it; otherwise a page
        // rectangle grows to the control around it. For one row of tabs the top moves by 21 + 1
        // and the other sides by 2.
        const int segno = wParam ? -1 : 1;
        r->top += segno * (alto + bordo / 2);
        r->left += segno * bordo;
        r->right -= segno * bordo;
        r->bottom -= segno * bordo;
        return true;
    }
    case TCM_SETIMAGELIST: {
        CImageList* prima = s.immagini;
        s.immagini = ListaDaHandle(reinterpret_cast<HIMAGELIST>(lParam));
        RidisponiSchede(h);
        // The reply is the handle of the list used before, or null if there was none.
        risultato = reinterpret_cast<LRESULT>(prima ? prima->m_hImageList : nullptr);
        return true;
    }
    case TCM_SETTOOLTIPS: s.suggerimenti = reinterpret_cast<HWND>(wParam); return true;
    // The tool tip window may be destroyed before this control, so the stored handle is tested at
    // each use.
    case TCM_GETTOOLTIPS: risultato = reinterpret_cast<LRESULT>(Valida(s.suggerimenti) ? s.suggerimenti : nullptr); return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The tabs' tips hear the mouse as the common control relays it.
        if (Valida(s.suggerimenti)) {
            MSG m{h, message, wParam, lParam, 0, {0, 0}};
            ::SendMessage(s.suggerimenti, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        }
        // The tool tip only listens in: the message still goes on to its usual handling.
        return false;
    case TCM_GETIMAGELIST: risultato = reinterpret_cast<LRESULT>(s.immagini ? s.immagini->m_hImageList : nullptr); return true;
    case WM_SETFONT:
        // Only marks the layout, so the captions are measured at the next use, when the window has
        // taken the new font.
        RidisponiSchede(h);
        return false; // the window keeps the font too
    default: return false;
    }
}

} // namespace ui
