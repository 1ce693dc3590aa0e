/*
 * Builds the Qt widgets behind frames, MDI children and bars, and keeps the menu attached to each
 * window. CreaFinestra looks a class up by name and calls its CreaWidget, so RegistraClassiCornici
 * has to run before such a window is created. Qt's activation and close events are turned into
 * messages to the frame or child, and destruction of a child comes back through
 * TogliSottofinestra. Menu calls store the handle in one shared map and refill the Qt menu bar
 * from it. The rest decodes resource pictures and applies command states to menu items.
 */
#include "platform/ui/detail/Cornici.h"

#include <unordered_map>

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/detail/Menu.h"

namespace ui {
namespace {

// Keyed by handle address, which a later window may reuse, so a dead window's entry has to be
// erased through DimenticaMenu.
std::unordered_map<HWND, HMENU> g_menuFinestre;

class ClasseCornice : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND, QWidget* genitore, const CREATESTRUCT&) override
    {
        auto* w = new QMainWindow(genitore, Qt::Window);
        w->setDockNestingEnabled(true);
        return w;
    }
};

class ClasseClientMDI : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT&) override
    {
        auto* area = new QMdiArea(genitore);
        // Qt signals a null sub-window when none is active. The message goes to the client's
        // parent, the frame, not to the client itself.
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [h](QMdiSubWindow* sub) {
            if (!Valida(h) || !sub || !sub->widget()) return;
            HWND figlio = DaWidget(sub->widget());
            if (Valida(figlio)) ::SendMessage(h->genitore, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(figlio), 0);
        });
        return area;
    }
};

// Closing the sub-window asks the child frame, as the close box of an MDI child does.
class FiltroChiusura : public QObject
{
public:
    explicit FiltroChiusura(HWND h, QObject* genitore) : QObject(genitore), m_h(h) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Close || !Valida(m_h)) return false;
        // Ignoring and consuming the event leaves the sub-window open until WM_CLOSE is answered:
        // a child that refuses stays, and the default procedure destroys it.
        e->ignore();
        ::SendMessage(m_h, WM_CLOSE, 0, 0);
        return true;
    }

private:
    HWND m_h;
};

class ClasseFiglioMDI : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        // Made without a parent because addSubWindow puts it inside a new QMdiSubWindow;
        // SottofinestraQt relies on that direct parent link.
        auto* w = new QWidget;
        auto* area = qobject_cast<QMdiArea*>(genitore);
        if (!area) {
            w->setParent(genitore);
            return w;
        }
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->installEventFilter(new FiltroChiusura(h, sub));
        // The frame lives as long as its content. Deletion is put off because the content is still
        // being destroyed, as a child of sub, when this signal arrives.
        QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->deleteLater(); });
        // Both sizes must be positive: 300 by 0 keeps the size Qt chose.
        if (cs.cx > 0 && cs.cy > 0) sub->resize(cs.cx, cs.cy);
        return w;
    }
    void ImpostaTesto(HWND h, const CString& testo) override
    {
        if (QMdiSubWindow* s = SottofinestraQt(h)) s->setWindowTitle(InQString(testo));
    }
};

class ClasseBarraStrumenti : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND, QWidget* genitore, const CREATESTRUCT&) override
    {
        auto* t = new QToolBar(genitore);
        t->setFloatable(true);
        t->setMovable(true);
        return t;
    }
};

class ClasseBarraStato : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND, QWidget* genitore, const CREATESTRUCT&) override { return new QStatusBar(genitore); }
};

} // namespace

void RegistraClassiCornici()
{
    static bool fatto = false;
    if (fatto) return;
    // Set before TrovaClasse, so a nested call returns at once.
    fatto = true;
    // Called for its side effect: the first lookup registers the control classes. Doing that now
    // lets the names below replace equal ones instead of being overwritten later.
    TrovaClasse("");
    // Static because the registry and each window's classe field hold plain pointers to these
    // objects.
    static ClasseCornice cornice;
    static ClasseClientMDI client;
    static ClasseFiglioMDI figlio;
    static ClasseBarraStrumenti strumenti;
    static ClasseBarraStrumenti dialogo;
    static ClasseBarraStato stato;
    RegistraClasse(kClasseCornice, &cornice);
    RegistraClasse(kClasseClientMDI, &client);
    RegistraClasse(kClasseFiglioMDI, &figlio);
    RegistraClasse(kClasseBarraStrumenti, &strumenti);
    RegistraClasse(kClasseBarraDialogo, &dialogo);
    RegistraClasse(kClasseBarraStato, &stato);
}

QMainWindow* CorniceQt(HWND h) { return qobject_cast<QMainWindow*>(WidgetDi(h)); }
QMdiArea* AreaQt(HWND h) { return qobject_cast<QMdiArea*>(WidgetDi(h)); }

QMdiSubWindow* SottofinestraQt(HWND h)
{
    QWidget* w = WidgetDi(h);
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

void TogliSottofinestra(QMdiSubWindow* sub)
{
    if (!sub) return;
    // Read before hiding and removal, while the sub-window still has its state in the area; the
    // area pointer too must be fetched before removeSubWindow.
    const bool massimo = sub->isMaximized();
    sub->hide();
    QMdiArea* area = sub->mdiArea();
    if (!area) return;
    area->removeSubWindow(sub);
    // Qt tells no activation while the program's window is not the active one: the frame would
    // act on a child it never activated, its view never told (the layer list left empty). One
    // already told is not told again.
    HWND client = DaWidget(area);
    // Any frame that is not a CMDIFrameWnd, or has no child left, ends the work below.
    auto* cornice = Valida(client) ? dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(client->genitore)) : nullptr;
    CMDIChildWnd* figlio = cornice ? cornice->MDIGetActive() : nullptr;
    if (!figlio) return;
    // The child after a maximised one takes its place maximised, its view laid out and painted
    // anew (Qt shows it restored, its view not laid out).
    if (massimo) {
        cornice->MDIMaximize(figlio);
        figlio->RecalcLayout();
        if (CView* v = figlio->GetActiveView()) v->Invalidate(FALSE);
    }
    cornice->MDIActivate(figlio);
}

void AggiornaBarraMenu(HWND h)
{
    QMainWindow* mw = CorniceQt(h);
    if (!mw) return;
    // Uses find rather than MenuDi, so that refreshing a window without a menu adds no entry.
    auto it = g_menuFinestre.find(h);
    HMENU m = it == g_menuFinestre.end() ? nullptr : it->second;
    if (!MenuValido(m)) {
        mw->menuBar()->clear();
        return;
    }
    RiempiBarraMenuQt(mw->menuBar(), m, h);
}

// Creates a null entry on first use. The reference survives later insertions, but not
// DimenticaMenu for the same window.
HMENU& MenuDi(HWND h) { return g_menuFinestre[h]; }
void DimenticaMenu(HWND h) { g_menuFinestre.erase(h); }

} // namespace ui

BOOL SetMenu(HWND h, HMENU menu)
{
    if (!ui::Valida(h)) return FALSE;
    if (menu && !ui::MenuValido(menu)) return FALSE;
    // Stored before the refresh, which reads the map. A null menu is accepted and empties the bar;
    // the previous menu is not destroyed here.
    ui::MenuDi(h) = menu;
    ui::AggiornaBarraMenu(h);
    return TRUE;
}

HMENU GetMenu(HWND h)
{
    if (!ui::Valida(h)) return nullptr;
    HMENU m = ui::MenuDi(h);
    // Checked again because the menu may have been destroyed since SetMenu stored it.
    return ui::MenuValido(m) ? m : nullptr;
}

BOOL DrawMenuBar(HWND h)
{
    if (!ui::Valida(h)) return FALSE;
    ui::AggiornaBarraMenu(h);
    return TRUE;
}

#include <QFile>
#include <QImage>

#include "platform/resources/Risorse.h"

bool ui::LeggiImmagineRisorsa(const ImmagineRisorsa& risorsa, QImage& immagine)
{
    if (!risorsa.dati.empty()) {
        // The array borrows the resource's bytes without copying; decoding finishes before it goes
        // out of scope. Bytes in memory win over the disk path, which is not tried when they fail
        // to decode.
        const QByteArray b = QByteArray::fromRawData(risorsa.dati.data(), static_cast<qsizetype>(risorsa.dati.size()));
        immagine = QImage::fromData(b);
    } else if (!risorsa.percorsoDisco.IsEmpty()) {
        immagine = QImage(InQString(risorsa.percorsoDisco));
    }
    return !immagine.isNull();
}

bool ui::LeggiImmagineRisorsa2x(const ImmagineRisorsa& risorsa, QImage& immagine)
{
    // Cleared first, so a resource with no double-size data returns false even if the caller's
    // image was already filled.
    immagine = QImage();
    if (!risorsa.dati2x.empty()) {
        const QByteArray b = QByteArray::fromRawData(risorsa.dati2x.data(), static_cast<qsizetype>(risorsa.dati2x.size()));
        immagine = QImage::fromData(b);
    } else if (!risorsa.percorsoDisco2x.IsEmpty()) {
        immagine = QImage(InQString(risorsa.percorsoDisco2x));
    }
    return !immagine.isNull();
}

void CCmdUIMenu::Enable(BOOL bOn)
{
    if (m_pMenu) ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    m_bEnableChanged = TRUE;
}

void CCmdUIMenu::SetCheck(int nCheck)
{
    // Menu items have two states here, so an nCheck of 2 shows as checked, like 1.
    if (m_pMenu) ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUIMenu::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUIMenu::SetText(LPCTSTR lpszText)
{
    if (!m_pMenu) return;
    const UINT stato = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
    // 0xFFFFFFFF means there is no item at that position. Submenus are left alone, since rewriting
    // one as a plain string would lose its popup. ModifyMenu replaces the whole state, so the old
    // flags are passed again: a grayed, checked item (1 | 8 = 9) keeps both.
    if (stato == 0xFFFFFFFFu || (stato & MF_POPUP)) return;
    ::ModifyMenu(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | (stato & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                 m_nID, lpszText);
}
