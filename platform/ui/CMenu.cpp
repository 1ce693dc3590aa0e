/*
 * Keeps menus as heap records behind handles, with a shared set saying which handles are live.
 * Calls that read or edit an item find its record through Trova and work on that record alone; Qt
 * menus are built from the records by the two filling functions, and a pop-up is filled again
 * whenever it is about to show, after its owner has had WM_INITMENUPOPUP. A choice comes back as
 * WM_COMMAND to the owner or as the result of TrackPopupMenu. A CMenu attached to a handle owns
 * the menu, and destroying the menu clears the object's pointer.
 */
#include "platform/ui/CMenu.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QShortcutEvent>
#include <QWidgetAction>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/Menu.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace {

// A handle is the record's own address, so being in this set is what makes it usable. The lookup
// compares addresses without reading through them, which lets a destroyed or foreign handle be
// tested.
std::unordered_set<HMENU> g_menu;
// Asked first by TrackPopupMenu, so while it is set no Qt menu opens on any platform.
GestoreMenuContestuali g_gestoreContestuali;

// Gives out a record that is already registered; one left out of g_menu would be refused by the
// functions that test MenuValido. Distruggi is the counterpart that unregisters and frees it.
HMENU NuovoMenu(bool popup)
{
    auto* h = new HMENU__;
    h->popup = popup;
    g_menu.insert(h);
    return h;
}

// Builds live records from a resource template, one registered menu per nesting level. The
// template is only read, so loading it twice gives two independent menus. Nested levels are marked
// as pop-ups whatever was asked for the root.
HMENU DaModello(const std::vector<VoceMenu>& voci, bool popup)
{
    HMENU h = NuovoMenu(popup);
    for (const VoceMenu& v : voci) {
        VoceMenuVivo vv;
        vv.id = v.id;
        vv.flag = v.flag;
        vv.testo = v.testo;
        // The searching and filling code tells a pop-up from a command by this handle, not by
        // MF_POPUP in the flags.
        if (v.Popup()) vv.sottomenu = DaModello(v.voci, true);
        h->voci.push_back(std::move(vv));
    }
    return h;
}

// The item at a position or with a command id at any depth.
struct Posto
{
    // The list that holds the item, which may be a nested pop-up and not the menu the search began
    // from. The pair goes stale as soon as that list gains or loses an item.
    HMENU menu = nullptr;
    size_t indice = 0;
};

// With MF_BYPOSITION it looks at the direct items of h alone; otherwise it goes depth first. With
// a pop-up holding command 5 followed by a plain command 5, the one inside the pop-up is found. On
// failure p is left as it was.
bool Trova(HMENU h, UINT pos, UINT flag, Posto& p, int profondita = 0)
{
    // The depth limit ends the descent when a menu has come to contain itself.
    if (!ui::MenuValido(h) || profondita > 32) return false;
    if (flag & MF_BYPOSITION) {
        if (pos >= h->voci.size()) return false;
        p = {h, pos};
        return true;
    }
    for (size_t i = 0; i < h->voci.size(); ++i) {
        const VoceMenuVivo& v = h->voci[i];
        if (v.sottomenu && Trova(v.sottomenu, pos, flag, p, profondita + 1)) return true;
        // Separators are passed over even when their id matches, so a search for id 0 does not
        // stop at one.
        if (!v.sottomenu && !(v.flag & MF_SEPARATOR) && v.id == pos) {
            p = {h, i};
            return true;
        }
    }
    // A pop-up is found by its handle as its id.
    for (size_t i = 0; i < h->voci.size(); ++i)
        if (h->voci[i].sottomenu && reinterpret_cast<UINT_PTR>(h->voci[i].sottomenu) == pos) {
            p = {h, i};
            return true;
        }
    return false;
}

// The meaning of the last two arguments depends on flag: id is a menu handle with MF_POPUP and a
// command otherwise, and testo is a plain value for owner-drawn items, a bitmap handle with
// MF_BITMAP, and text in the remaining cases.
VoceMenuVivo NuovaVoce(UINT flag, UINT_PTR id, LPCSTR testo)
{
    VoceMenuVivo v;
    // MF_BYPOSITION says how the caller addressed an item and is no property of the item itself,
    // so it is not stored.
    v.flag = flag & ~(MF_BYPOSITION);
    if (flag & MF_POPUP) {
        v.sottomenu = reinterpret_cast<HMENU>(id);
        // An unknown handle is stored as null, so that later walks have nothing to follow.
        if (!ui::MenuValido(v.sottomenu)) v.sottomenu = nullptr;
        // A menu made by CreateMenu turns into a pop-up once it hangs under an item.
        if (v.sottomenu) v.sottomenu->popup = true;
    } else {
        v.id = static_cast<UINT>(id);
    }
    // Owner-drawn is tested first because its testo may be any number; reading it as a string
    // would follow an arbitrary address.
    if (flag & MF_OWNERDRAW)
        v.dati = reinterpret_cast<ULONG_PTR>(testo);
    else if (flag & MF_BITMAP)
        v.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(testo));
    else if (!(flag & MF_SEPARATOR) && testo)
        v.testo = testo;
    return v;
}

void Distruggi(HMENU h, int profondita)
{
    if (!ui::MenuValido(h) || profondita > 32) return;
    // Unregistered before the descent, so a menu that contains itself is met as an invalid handle
    // and not freed twice. It also makes the temporary CMenu, destroyed along with the record,
    // find nothing to destroy.
    g_menu.erase(h);
    for (VoceMenuVivo& v : h->voci) Distruggi(v.sottomenu, profondita + 1);
    // The attached object may outlive the menu; with its pointer cleared, its destructor leaves
    // the freed record alone.
    if (h->oggetto) h->oggetto->m_hMenu = nullptr;
    delete h;
}

// Turns a stored label into Qt's form, adding a mnemonic where none is marked. "Open\tCtrl+O"
// becomes "&Open\tCtrl+O"; the part after the tab is the shortcut and is not searched.
QString TestoQt(const CString& testo)
{
    QString t = InQString(testo);
    // An item without a mark answers to its first letter, as the system's menus do (the program's
    // translation takes every mark away): Alt+F opens "File", a letter picks an item.
    const int fineEtichetta = t.indexOf(QLatin1Char('\t')) < 0 ? t.size() : t.indexOf(QLatin1Char('\t'));
    bool marcato = false;
    for (int i = 0; i + 1 < fineEtichetta && !marcato; ++i) {
        if (t.at(i) != QLatin1Char('&')) continue;
        // A doubled ampersand is a literal one, so both are stepped over. "&&Zoom" therefore
        // counts as unmarked and becomes "&&&Zoom": a visible ampersand, then Z as the mnemonic.
        if (t.at(i + 1) == QLatin1Char('&')) ++i;
        else marcato = true;
    }
    if (!marcato)
        for (int i = 0; i < fineEtichetta; ++i)
            if (t.at(i).isLetterOrNumber()) {
                t.insert(i, QLatin1Char('&'));
                break;
            }
    return t;
}

// An owner-drawn item as its owner (or its menu object) draws it.
QPixmap DisegnaVoceMenu(HMENU h, const VoceMenuVivo& v, HWND proprietario, bool selezionata)
{
    // Measuring comes before drawing because the answer sets the size of the picture. An attached
    // CMenu answers for its items; without one the owner window gets the messages.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, v.id, 0, 0, v.dati};
    CMenu* oggetto = h->oggetto;
    if (oggetto)
        oggetto->MeasureItem(&mis);
    else
        ::SendMessage(proprietario, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    // A measure nobody filled in stays 0 and becomes 1, which keeps the image from being null; a
    // width of 5000 is cut to 2000.
    const int cx = std::clamp<int>(static_cast<int>(mis.itemWidth), 1, 2000);
    const int cy = std::clamp<int>(static_cast<int>(mis.itemHeight), 1, 400);
    QImage img(cx, cy, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The block ends the life of dc before the finished image is converted.
        CPaintDC dc(&img);
        // The menu handle travels in the window field, as the system does for menu items, and the
        // MF_ bits are translated into their ODS_ counterparts.
        DRAWITEMSTRUCT dis{ODT_MENU, 0, v.id, ODA_DRAWENTIRE,
                           (selezionata ? ODS_SELECTED : 0u) | ((v.flag & MF_GRAYED) ? ODS_GRAYED : 0u) |
                               ((v.flag & MF_CHECKED) ? ODS_CHECKED : 0u),
                           reinterpret_cast<HWND>(h), dc.GetSafeHdc(), RECT{0, 0, cx, cy}, v.dati};
        if (oggetto)
            oggetto->DrawItem(&dis);
        else
            ::SendMessage(proprietario, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    }
    return QPixmap::fromImage(img);
}

} // namespace

namespace ui {

bool MenuValido(HMENU h) { return h && g_menu.count(h) != 0; }

// Rebuilds the Qt menu from the records. With perScelta the actions get no handler, since the
// caller reads the id from the chosen action; without it a click sends WM_COMMAND. A dead handle
// leaves the menu empty.
void RiempiMenuQt(QMenu* menu, HMENU h, HWND proprietario, bool perScelta)
{
    menu->clear();
    if (!MenuValido(h)) return;
    for (const VoceMenuVivo& v : h->voci) {
        if (v.flag & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        if (v.sottomenu) {
            QMenu* sotto = menu->addMenu(TestoQt(v.testo));
            // Copied for the lambda, because v refers into a list that may have changed by the
            // time the pop-up opens.
            HMENU hs = v.sottomenu;
            sotto->setEnabled(!(v.flag & (MF_GRAYED | MF_DISABLED)));
            QObject::connect(sotto, &QMenu::aboutToShow, sotto, [sotto, hs, proprietario, perScelta] {
                if (!MenuValido(hs)) return;
                ::SendMessage(proprietario, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hs), 0);
                // The owner may have changed or destroyed the pop-up while handling the message.
                // Filling after it shows the changes, and the handle is tested again inside the
                // call.
                RiempiMenuQt(sotto, hs, proprietario, perScelta);
            });
            // Filled now too, so that the menu shows its items before it opens.
            RiempiMenuQt(sotto, hs, proprietario, perScelta);
            continue;
        }
        QAction* a = nullptr;
        if (v.flag & MF_OWNERDRAW) {
            // Qt has no owner-drawn items, so a label with a picture stands for one. The picture
            // is made unselected at filling time and does not follow the highlight.
            auto* wa = new QWidgetAction(menu);
            auto* etichetta = new QLabel;
            etichetta->setPixmap(DisegnaVoceMenu(h, v, proprietario, false));
            // The action takes ownership of the label, which is why the label is created without a
            // parent.
            wa->setDefaultWidget(etichetta);
            menu->addAction(wa);
            a = wa;
        } else {
            a = menu->addAction(TestoQt(v.testo));
            if (v.bitmap) {
                const QImage img = ImmagineDaBitmap(v.bitmap);
                if (!img.isNull()) a->setIcon(QIcon(QPixmap::fromImage(img)));
            }
        }
        a->setEnabled(!(v.flag & (MF_GRAYED | MF_DISABLED)));
        // Qt draws a mark on checkable actions only, so unchecked items are left plain. A click
        // may flip the mark in Qt, but MF_CHECKED in the record does not follow it.
        if (v.flag & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // TrackPopupMenu reads the command back from here.
        a->setData(static_cast<uint>(v.id));
        if (!perScelta) {
            // The id is taken by value since the record may be gone at the click; the owner is
            // tested at that moment for the same reason.
            const UINT id = v.id;
            QObject::connect(a, &QAction::triggered, a, [id, proprietario] {
                if (::IsWindow(proprietario)) ::SendMessage(proprietario, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
        }
    }
}

namespace {

// Two menus of the bar with one mnemonic ("&File", "&Finestra"): Alt and the letter opens the
// first of them each time, as the system's menu bar does; Qt would take turns between them.
class MnemonicoPrimoDellaBarra : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* barra = qobject_cast<QMenuBar*>(o);
        if (!barra || e->type() != QEvent::Shortcut) return false;
        auto* se = static_cast<QShortcutEvent*>(e);
        // A letter used by one menu is left to Qt, and so is a bar that already has an active
        // menu.
        if (!se->isAmbiguous() || barra->activeAction()) return false;
        for (QAction* a : barra->actions()) {
            // The mnemonic of "&File" is Alt+F, which is what the event carries. Hidden and
            // disabled menus are skipped, so the key reaches the next one with that letter.
            if (!a->isVisible() || !a->isEnabled() || QKeySequence::mnemonic(a->text()) != se->key()) continue;
            barra->setActiveAction(a);
            return true;
        }
        return false;
    }
};

} // namespace

void RiempiBarraMenuQt(QMenuBar* barra, HMENU h, HWND proprietario)
{
    // A bar is filled many times, and the property keeps each refill from adding another filter.
    // The filter is a child of the bar and is freed with it.
    if (!barra->property("vantrelMnemonici").toBool()) {
        barra->setProperty("vantrelMnemonici", true);
        barra->installEventFilter(new MnemonicoPrimoDellaBarra(barra));
    }
    barra->clear();
    if (!MenuValido(h)) return;
    for (const VoceMenuVivo& v : h->voci) {
        if (v.flag & MF_SEPARATOR) continue;
        if (!v.sottomenu) {
            QAction* a = barra->addAction(TestoQt(v.testo));
            const UINT id = v.id;
            QObject::connect(a, &QAction::triggered, a, [id, proprietario] {
                if (::IsWindow(proprietario)) ::SendMessage(proprietario, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
            continue;
        }
        // QMenuBar::addMenu does not take ownership, so the bar is made the parent here.
        auto* sotto = new QMenu(TestoQt(v.testo), barra);
        HMENU hs = v.sottomenu;
        QObject::connect(sotto, &QMenu::aboutToShow, sotto, [sotto, hs, proprietario] {
            if (!MenuValido(hs)) return;
            ::SendMessage(proprietario, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hs), 0);
            RiempiMenuQt(sotto, hs, proprietario, false);
        });
        RiempiMenuQt(sotto, hs, proprietario, false);
        barra->addMenu(sotto);
    }
}

} // namespace ui

using namespace ui;

HMENU CreateMenu() { return NuovoMenu(false); }
HMENU CreatePopupMenu() { return NuovoMenu(true); }

HMENU LoadMenu(HINSTANCE, LPCSTR nome)
{
    // The name may be a small integer packed into the pointer, so it is tested before being used
    // as text. The root is loaded as a bar; its pop-ups are reached with GetSubMenu.
    const TabellaRisorse& r = RisorseProgramma();
    const ModelloMenu* m = IS_INTRESOURCE(nome) ? r.TrovaMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(nome)))
                                                : r.TrovaMenu(nome);
    return m ? DaModello(m->voci, false) : nullptr;
}

BOOL DestroyMenu(HMENU h)
{
    if (!MenuValido(h)) return FALSE;
    Distruggi(h, 0);
    return TRUE;
}

BOOL IsMenu(HMENU h) { return MenuValido(h) ? TRUE : FALSE; }

// A bad handle gives -1, which keeps it apart from an empty menu's 0.
int GetMenuItemCount(HMENU h) { return MenuValido(h) ? static_cast<int>(h->voci.size()) : -1; }

UINT GetMenuItemID(HMENU h, int pos)
{
    if (!MenuValido(h) || pos < 0 || static_cast<size_t>(pos) >= h->voci.size()) return 0xFFFFFFFFu;
    const VoceMenuVivo& v = h->voci[static_cast<size_t>(pos)];
    if (v.sottomenu) return 0xFFFFFFFFu;
    // A separator answers 0 whatever id it was stored with.
    return (v.flag & MF_SEPARATOR) ? 0 : v.id;
}

HMENU GetSubMenu(HMENU h, int pos)
{
    if (!MenuValido(h) || pos < 0 || static_cast<size_t>(pos) >= h->voci.size()) return nullptr;
    return h->voci[static_cast<size_t>(pos)].sottomenu;
}

UINT GetMenuState(HMENU h, UINT id, UINT flag)
{
    Posto p;
    if (!Trova(h, id, flag, p)) return 0xFFFFFFFFu;
    const VoceMenuVivo& v = p.menu->voci[p.indice];
    UINT stato = v.flag & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_OWNERDRAW | MF_BITMAP |
                           MF_MENUBREAK | MF_MENUBARBREAK | MF_HILITE | MF_DEFAULT);
    // The count takes the high byte, so bits above the low byte are dropped first: MF_DEFAULT
    // (0x1000) would read as 16 more items. Three items add 0x300, and 300 items are reported as
    // 255.
    if (v.sottomenu) stato = (stato & 0xFF) | MF_POPUP | (static_cast<UINT>(std::min<size_t>(v.sottomenu->voci.size(), 255)) << 8);
    return stato;
}

int GetMenuString(HMENU h, UINT id, LPSTR buffer, int massimo, UINT flag)
{
    Posto p;
    if (!Trova(h, id, flag, p)) {
        if (buffer && massimo > 0) buffer[0] = '\0';
        return 0;
    }
    const CString& t = p.menu->voci[p.indice].testo;
    // Without a usable buffer the full length is returned, so the caller can size one.
    if (!buffer || massimo <= 0) return t.GetLength();
    // One place is kept for the terminator: "Esci" with massimo 3 copies "Es" and returns 2.
    const int n = std::min(massimo - 1, t.GetLength());
    std::memcpy(buffer, t.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

BOOL AppendMenu(HMENU h, UINT flag, UINT_PTR id, LPCSTR testo)
{
    if (!MenuValido(h)) return FALSE;
    h->voci.push_back(NuovaVoce(flag, id, testo));
    return TRUE;
}

// By position, a place past the end means the end: 0xFFFFFFFF on three items inserts at 3. By
// command, the new item goes before the one found, in whichever pop-up holds it, and an unknown
// command appends to h.
BOOL InsertMenu(HMENU h, UINT pos, UINT flag, UINT_PTR id, LPCSTR testo)
{
    if (!MenuValido(h)) return FALSE;
    if (flag & MF_BYPOSITION) {
        const size_t i = std::min<size_t>(pos, h->voci.size());
        h->voci.insert(h->voci.begin() + static_cast<std::ptrdiff_t>(i), NuovaVoce(flag, id, testo));
        return TRUE;
    }
    Posto p;
    if (!Trova(h, pos, flag, p)) return AppendMenu(h, flag, id, testo);
    p.menu->voci.insert(p.menu->voci.begin() + static_cast<std::ptrdiff_t>(p.indice), NuovaVoce(flag, id, testo));
    return TRUE;
}

BOOL ModifyMenu(HMENU h, UINT pos, UINT flag, UINT_PTR id, LPCSTR testo)
{
    Posto p;
    if (!Trova(h, pos, flag, p)) return FALSE;
    VoceMenuVivo& v = p.menu->voci[p.indice];
    // Read before the record is overwritten. The comparison below spares a pop-up that is passed
    // in again, as when just its title changes.
    HMENU vecchio = v.sottomenu;
    // The whole record is replaced, so a check mark, bitmap or item data not given again is lost.
    v = NuovaVoce(flag, id, testo);
    // A pop-up replaced by another item is destroyed, as the system does.
    if (vecchio && vecchio != v.sottomenu) Distruggi(vecchio, 0);
    return TRUE;
}

BOOL RemoveMenu(HMENU h, UINT pos, UINT flag)
{
    Posto p;
    if (!Trova(h, pos, flag, p)) return FALSE;
    // A pop-up taken out this way stays a valid menu and passes to the caller; DeleteMenu destroys
    // it as well.
    p.menu->voci.erase(p.menu->voci.begin() + static_cast<std::ptrdiff_t>(p.indice));
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT pos, UINT flag)
{
    Posto p;
    if (!Trova(h, pos, flag, p)) return FALSE;
    // Taken before the erase, which removes the record that holds it. For a plain command it is
    // null and Distruggi returns at once.
    HMENU sotto = p.menu->voci[p.indice].sottomenu;
    p.menu->voci.erase(p.menu->voci.begin() + static_cast<std::ptrdiff_t>(p.indice));
    Distruggi(sotto, 0);
    return TRUE;
}

// The last argument does two jobs: MF_BYPOSITION chooses the lookup and the remaining bits give
// the new state. Enabling a grayed item clears both state bits and returns MF_GRAYED.
BOOL EnableMenuItem(HMENU h, UINT id, UINT abilita)
{
    Posto p;
    if (!Trova(h, id, abilita, p)) return -1;
    UINT& f = p.menu->voci[p.indice].flag;
    const UINT prima = f & (MF_GRAYED | MF_DISABLED);
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (abilita & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(prima);
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT spunta)
{
    Posto p;
    if (!Trova(h, id, spunta, p)) return static_cast<DWORD>(-1);
    UINT& f = p.menu->voci[p.indice].flag;
    const UINT prima = f & MF_CHECKED;
    f = (f & ~MF_CHECKED) | (spunta & MF_CHECKED);
    return prima;
}

// Marks scelto and clears the others from primo to ultimo; with 100, 102 and 101 it leaves 101
// marked. Missing ids are skipped, and the result is TRUE when scelto itself was found.
BOOL CheckMenuRadioItem(HMENU h, UINT primo, UINT ultimo, UINT scelto, UINT flag)
{
    if (!MenuValido(h)) return FALSE;
    BOOL trovato = FALSE;
    for (UINT id = primo; id <= ultimo && id - primo < 0x10000; ++id) {
        Posto p;
        if (!Trova(h, id, flag, p)) continue;
        UINT& f = p.menu->voci[p.indice].flag;
        f = (f & ~(MF_CHECKED | MFT_RADIOCHECK)) | (id == scelto ? (MF_CHECKED | MFT_RADIOCHECK) : 0u);
        if (id == scelto) trovato = TRUE;
        if (id == ultimo) break;
    }
    return trovato;
}

BOOL GetMenuItemInfo(HMENU h, UINT item, BOOL perPosizione, LPMENUITEMINFO mii)
{
    Posto p;
    if (!mii || !Trova(h, item, perPosizione ? MF_BYPOSITION : MF_BYCOMMAND, p)) return FALSE;
    const VoceMenuVivo& v = p.menu->voci[p.indice];
    if (mii->fMask & MIIM_ID) mii->wID = v.id;
    if (mii->fMask & MIIM_SUBMENU) mii->hSubMenu = v.sottomenu;
    if (mii->fMask & MIIM_DATA) mii->dwItemData = v.dati;
    // A single bitmap is kept per item, and it is reported as the unchecked one.
    if (mii->fMask & MIIM_CHECKMARKS) {
        mii->hbmpUnchecked = v.bitmap;
        mii->hbmpChecked = nullptr;
    }
    // State and type share one flag word and are separated by masks. SetMenuItemInfo uses the same
    // masks, so setting one leaves the other's bits alone.
    if (mii->fMask & MIIM_STATE) mii->fState = v.flag & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (mii->fMask & MIIM_FTYPE) mii->fType = v.flag & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MFT_RADIOCHECK);
    if (mii->fMask & MIIM_STRING) {
        // On entry cch is the room including the terminator, on return the length without it. With
        // no buffer it receives the full length, so a caller can ask first and allocate cch + 1.
        if (mii->dwTypeData && mii->cch > 0) {
            const UINT n = std::min<UINT>(mii->cch - 1, static_cast<UINT>(v.testo.GetLength()));
            std::memcpy(mii->dwTypeData, v.testo.GetString(), n);
            mii->dwTypeData[n] = '\0';
            mii->cch = n;
        } else {
            mii->cch = static_cast<UINT>(v.testo.GetLength());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU h, UINT item, BOOL perPosizione, const MENUITEMINFO* mii)
{
    Posto p;
    if (!mii || !Trova(h, item, perPosizione ? MF_BYPOSITION : MF_BYCOMMAND, p)) return FALSE;
    VoceMenuVivo& v = p.menu->voci[p.indice];
    if (mii->fMask & MIIM_ID) v.id = mii->wID;
    // Null takes the pop-up off the item and an unknown handle is ignored. The pop-up replaced is
    // not destroyed, unlike in ModifyMenu.
    if ((mii->fMask & MIIM_SUBMENU) && (MenuValido(mii->hSubMenu) || !mii->hSubMenu)) v.sottomenu = mii->hSubMenu;
    if (mii->fMask & MIIM_DATA) v.dati = mii->dwItemData;
    if (mii->fMask & MIIM_STATE)
        v.flag = (v.flag & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT)) |
                 (mii->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT));
    if (mii->fMask & MIIM_FTYPE)
        v.flag = (v.flag & ~(MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MFT_RADIOCHECK)) |
                 (mii->fType & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MFT_RADIOCHECK));
    if ((mii->fMask & MIIM_STRING) && mii->dwTypeData) v.testo = mii->dwTypeData;
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU h, UINT pos, UINT flag, HBITMAP nonSpuntato, HBITMAP)
{
    Posto p;
    if (!Trova(h, pos, flag, p)) return FALSE;
    // The handle is stored and its picture read at each filling, so the bitmap must live as long
    // as the item uses it. The bitmap for the checked state is ignored.
    p.menu->voci[p.indice].bitmap = nonSpuntato;
    return TRUE;
}

// Returns the previous handler so that a caller can put it back afterwards.
GestoreMenuContestuali ImpostaGestoreMenuContestuali(GestoreMenuContestuali gestore)
{
    GestoreMenuContestuali prima = std::move(g_gestoreContestuali);
    g_gestoreContestuali = std::move(gestore);
    return prima;
}

BOOL TrackPopupMenu(HMENU h, UINT flag, int x, int y, int, HWND proprietario, const RECT*)
{
    if (!MenuValido(h)) return FALSE;
    UINT scelto = 0;
    if (g_gestoreContestuali) {
        // The handler gets the menu as it stands; WM_INITMENUPOPUP is not sent on this path.
        scelto = g_gestoreContestuali(h, proprietario);
    } else if (QGuiApplication::platformName() != QLatin1String("offscreen") && qobject_cast<QApplication*>(qApp)) {
        ::SendMessage(proprietario, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), 0);
        QMenu menu;
        // Filled for choosing, so the command is delivered once, by the code below, and not by the
        // actions as well.
        RiempiMenuQt(&menu, h, proprietario, true);
        QAction* a = menu.exec(QPoint(x, y));
        if (a) scelto = a->data().toUInt();
    }
    if (flag & TPM_RETURNCMD) return static_cast<BOOL>(scelto);
    // Posted, not sent, so the command runs after this call has returned. A dismissed menu leaves
    // scelto at 0 and posts nothing.
    if (scelto && !(flag & TPM_NONOTIFY)) ::PostMessage(proprietario, WM_COMMAND, MAKEWPARAM(scelto, 0), 0);
    return TRUE;
}

// ---- CMenu ----

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu()
{
    if (MenuValido(m_hMenu) && m_hMenu->oggetto == this) {
        // A temporary belongs to the record, so it must not destroy it.
        if (m_hMenu->temporaneo.get() == this) return;
        m_hMenu->oggetto = nullptr;
        // The object owns what it created or attached, as the class library's does.
        ::DestroyMenu(m_hMenu);
    }
}

// An attached object is preferred; otherwise one temporary is kept per handle, so repeated calls
// give the same pointer. The temporary is not set as oggetto, which leaves owner-drawing with the
// owner window.
CMenu* CMenu::FromHandle(HMENU h)
{
    if (!MenuValido(h)) return nullptr;
    if (h->oggetto) return h->oggetto;
    if (!h->temporaneo) {
        h->temporaneo = std::make_unique<CMenu>();
        h->temporaneo->m_hMenu = h;
    }
    return h->temporaneo.get();
}

// Links both ways and makes this object responsible for destroying the menu. It refuses an object
// that already holds a menu, and a null handle, so a failed load comes out as FALSE.
BOOL CMenu::Attach(HMENU h)
{
    if (!MenuValido(h) || m_hMenu) return FALSE;
    m_hMenu = h;
    h->oggetto = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    // A temporary is not the attached object, so detaching it must not cut another object's link.
    if (MenuValido(h) && h->oggetto == this) h->oggetto = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return Attach(::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource))); }
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) { return Attach(::LoadMenu(nullptr, lpszResourceName)); }

BOOL CMenu::DestroyMenu()
{
    // Detached first, so m_hMenu is null afterwards even if the handle was already dead.
    HMENU h = Detach();
    return ::DestroyMenu(h);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    Posto p;
    // Emptied first, so an item that is not found leaves no old text behind.
    rString.Empty();
    if (!Trova(m_hMenu, nIDItem, nFlags, p)) return 0;
    rString = p.menu->voci[p.indice].testo;
    return rString.GetLength();
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
                                pBmpUnchecked ? static_cast<HBITMAP>(pBmpUnchecked->GetSafeHandle()) : nullptr,
                                pBmpChecked ? static_cast<HBITMAP>(pBmpChecked->GetSafeHandle()) : nullptr);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

