// The window layer: handles, classes, creation and destruction, sending and posting,
// and the translation of Qt events into Win32 messages.
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/Cornici.h"

#include "platform/ui/CDialog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <mutex>

#include <QDropEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/core/Hooks.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/Icone.h"
#include "platform/ui/detail/FontQt.h"
#include "platform/ui/detail/IconeQt.h"
#include "platform/ui/detail/Pittura.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace ui {
namespace {

// Written on the user-interface thread only, under this lock, so PostMessage may read it from any thread.
std::mutex g_viveLock;
std::unordered_set<HWND> g_vive;
std::unordered_map<const QObject*, HWND> g_widget;
std::vector<HWND__*> g_cimitero;
int g_profondita = 0;
HWND g_focus = nullptr;
HWND g_cattura = nullptr;
HWND g_principale = nullptr;

struct InputCorrente
{
    HWND h;
    UINT message;
    bool passa;
};
std::vector<InputCorrente> g_input;
std::unordered_set<HWND> g_silenziosi;

std::map<CString, ClasseFinestra*>& Classi()
{
    static std::map<CString, ClasseFinestra*> classi;
    return classi;
}

ClasseFinestra& ClasseGenerica()
{
    static ClasseFinestra generica;
    return generica;
}

int TipoEventoMessaggio()
{
    static const int tipo = QEvent::registerEventType();
    return tipo;
}

// Qt's queue of posted events hands an event from the posting thread to the window's thread under
// Qt's own lock, which ThreadSanitizer does not see (Qt is not built with it): the hand-over is
// told to it, as a release when a message is posted and an acquire before the events are read.
#if defined(__SANITIZE_THREAD__)
#define VANTREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTREL_TSAN 1
#endif
#endif
#ifdef VANTREL_TSAN
extern "C" void __tsan_acquire(void* indirizzo);
extern "C" void __tsan_release(void* indirizzo);
char g_codaPostata;
inline void PostatoRilascia() { __tsan_release(&g_codaPostata); }
inline void PostatoAcquisisci() { __tsan_acquire(&g_codaPostata); }
#else
inline void PostatoRilascia() {}
inline void PostatoAcquisisci() {}
#endif

class EventoMessaggio : public QEvent
{
public:
    EventoMessaggio(UINT m, WPARAM w, LPARAM l)
        : QEvent(static_cast<QEvent::Type>(TipoEventoMessaggio())), message(m), wParam(w), lParam(l) {}
    // Qt may free an event it never delivered (its window went).
    ~EventoMessaggio() override { PostatoAcquisisci(); }
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Frees what destroyed windows left once no message is being handled any more.
void SvuotaCimitero()
{
    if (g_profondita > 0) return;
    std::vector<HWND__*> morti;
    morti.swap(g_cimitero);
    for (HWND__* h : morti) delete h;
}

struct Profondita
{
    Profondita() { ++g_profondita; }
    ~Profondita()
    {
        if (--g_profondita == 0) SvuotaCimitero();
    }
};

UINT FlagMouse(Qt::MouseButtons pulsanti, Qt::KeyboardModifiers mod)
{
    UINT f = 0;
    if (pulsanti & Qt::LeftButton) f |= MK_LBUTTON;
    if (pulsanti & Qt::RightButton) f |= MK_RBUTTON;
    if (pulsanti & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mod & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mod & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

LPARAM PuntoLParam(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

class FiltroEventi : public QObject
{
public:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

FiltroEventi& Filtro()
{
    static FiltroEventi* filtro = new FiltroEventi; // lives as long as the program's widgets
    return *filtro;
}

// The generic window: paints through WM_ERASEBKGND and WM_PAINT.
class FinestraQt : public QWidget
{
public:
    // Moves without a button reach a window too, as WM_MOUSEMOVE does.
    FinestraQt(QWidget* genitore, Qt::WindowFlags flag) : QWidget(genitore, flag) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        HWND h = DaWidget(this);
        if (!Valida(h)) return;
        Profondita p;
        DipingiFinestra(h, this, e->rect());
    }
};

// ---- mouse tracking (TrackMouseEvent) ----

HWND g_sottoMouse = nullptr;   // the window the last mouse move went to

struct Tracciamento
{
    DWORD flag = 0;                 // TME_HOVER | TME_LEAVE still to report
    DWORD attesa = 400;             // hover time, ms
    QPoint ancora;                  // where the hover wait started
    QPoint ultimo;
    UINT tasti = 0;
    QTimer* timer = nullptr;
};

std::unordered_map<HWND, Tracciamento>& Tracciati()
{
    static std::unordered_map<HWND, Tracciamento> t;
    return t;
}

void FineTracciamento(HWND h, DWORD flag)
{
    auto it = Tracciati().find(h);
    if (it == Tracciati().end()) return;
    it->second.flag &= ~flag;
    if ((flag & TME_HOVER) && it->second.timer) it->second.timer->stop();
    if (it->second.flag == 0) {
        // Possibly called from the timer's own timeout.
        if (it->second.timer) it->second.timer->deleteLater();
        Tracciati().erase(it);
    }
}

void AvviaAttesaHover(HWND h, Tracciamento& t)
{
    if (!t.timer) {
        t.timer = new QTimer;
        t.timer->setSingleShot(true);
        QObject::connect(t.timer, &QTimer::timeout, [h] {
            auto it = Tracciati().find(h);
            if (it == Tracciati().end() || !Valida(h) || !(it->second.flag & TME_HOVER)) return;
            const QPoint p = it->second.ultimo;
            const UINT tasti = it->second.tasti;
            FineTracciamento(h, TME_HOVER);
            ::PostMessage(h, WM_MOUSEHOVER, tasti, PuntoLParam(p.x(), p.y()));
        });
    }
    t.ancora = t.ultimo;
    t.timer->start(static_cast<int>(std::min<DWORD>(t.attesa, 0x7FFFFFFF)));
}

// A move wider than the hover rectangle starts the hover wait again.
void MovimentoTracciato(HWND h, const QPoint& p, UINT tasti)
{
    g_sottoMouse = h;
    auto it = Tracciati().find(h);
    if (it == Tracciati().end()) return;
    Tracciamento& t = it->second;
    t.ultimo = p;
    t.tasti = tasti & ~static_cast<UINT>(MK_SHIFT | MK_CONTROL);
    if ((t.flag & TME_HOVER) && ((p - t.ancora).manhattanLength() > 4 || !t.timer->isActive())) AvviaAttesaHover(h, t);
}

void UscitaTracciata(HWND h)
{
    if (g_sottoMouse == h) g_sottoMouse = nullptr;
    auto it = Tracciati().find(h);
    if (it == Tracciati().end() || !(it->second.flag & TME_LEAVE)) return;
    // Leaving ends hover tracking too.
    FineTracciamento(h, TME_HOVER | TME_LEAVE);
    ::PostMessage(h, WM_MOUSELEAVE, 0, 0);
}

// The window's answer to WM_GETMINMAXINFO becomes the widget's size limits.
void ApplicaMinMax(HWND h, QWidget* w)
{
    constexpr int kMassimo = QWIDGETSIZE_MAX;
    MINMAXINFO mmi{};
    const QSize minimo = w->minimumSize(), massimo = w->maximumSize();
    mmi.ptMinTrackSize = POINT{minimo.width(), minimo.height()};
    mmi.ptMaxTrackSize = POINT{std::min(massimo.width(), 32767), std::min(massimo.height(), 32767)};
    mmi.ptMaxSize = mmi.ptMaxTrackSize;
    ::SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!Valida(h) || WidgetDi(h) != w) return;
    auto limita = [](LONG v, int alto) { return static_cast<int>(std::clamp<LONG>(v, 0, alto)); };
    const QSize nuovoMinimo(limita(mmi.ptMinTrackSize.x, kMassimo), limita(mmi.ptMinTrackSize.y, kMassimo));
    QSize nuovoMassimo(limita(mmi.ptMaxTrackSize.x, kMassimo), limita(mmi.ptMaxTrackSize.y, kMassimo));
    if (nuovoMassimo.width() >= 32767) nuovoMassimo.setWidth(kMassimo);
    if (nuovoMassimo.height() >= 32767) nuovoMassimo.setHeight(kMassimo);
    if (nuovoMinimo != minimo) w->setMinimumSize(nuovoMinimo);
    if (nuovoMassimo != massimo && nuovoMassimo.width() >= nuovoMinimo.width() && nuovoMassimo.height() >= nuovoMinimo.height())
        w->setMaximumSize(nuovoMassimo);
}

// WM_SYSCOMMAND's commands (the low four bits are the system's own).
constexpr WPARAM SC_MINIMIZE_FINESTRA = 0xF020, SC_MAXIMIZE_FINESTRA = 0xF030, SC_CLOSE_FINESTRA = 0xF060,
                 SC_RESTORE_FINESTRA = 0xF120;

// WM_SYSCOMMAND's default procedure runs once more: a handler that answers without it refused.
int g_comandiSistemaEseguiti = 0;

// The states the program itself gave its windows lately: the window system tells them back
// (spontaneously, and after a quick maximise and restore out of date), which is no user's act.
struct StatoChiesto
{
    Qt::WindowStates stato;
    std::chrono::steady_clock::time_point quando;
};
std::unordered_map<const QWidget*, std::vector<StatoChiesto>> g_statiChiesti;

std::vector<StatoChiesto>& StatiChiesti(const QWidget* w)
{
    const auto ora = std::chrono::steady_clock::now();
    for (auto it = g_statiChiesti.begin(); it != g_statiChiesti.end();) {
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const StatoChiesto& c) { return ora - c.quando > std::chrono::seconds(1); }),
                v.end());
        it = v.empty() && it->first != w ? g_statiChiesti.erase(it) : std::next(it);
    }
    return g_statiChiesti[w];
}

// True for the program's own change told back: it and those asked before it are forgotten.
bool EcoStatoChiesto(const QWidget* w, Qt::WindowStates stato)
{
    auto& v = StatiChiesti(w);
    const auto uguale = [&](const StatoChiesto& c) { return (c.stato & ~Qt::WindowActive) == (stato & ~Qt::WindowActive); };
    const auto it = std::find_if(v.begin(), v.end(), uguale);
    if (it == v.end()) return false;
    v.erase(v.begin(), std::next(it));
    return true;
}

// The window manager maximised, minimised or restored a top-level window (its title bar's
// boxes): the window hears it as WM_SYSCOMMAND, and a window that refuses it goes back. Some
// window managers draw the maximise box whatever the hints say: a window without it refuses at
// once. Minimising stays theirs: they take the owner and its owned windows down and up together.
void CambioStatoDalGestore(HWND h, QWidget* w, Qt::WindowStates prima)
{
    const Qt::WindowStates ora = w->windowState();
    WPARAM comando = 0;
    DWORD casella = 0;
    if ((ora & Qt::WindowMaximized) && !(prima & Qt::WindowMaximized)) {
        comando = SC_MAXIMIZE_FINESTRA;
        casella = WS_MAXIMIZEBOX;
    } else if ((ora & Qt::WindowMinimized) && !(prima & Qt::WindowMinimized)) {
        comando = SC_MINIMIZE_FINESTRA;
    } else if (!(ora & (Qt::WindowMaximized | Qt::WindowMinimized)) && (prima & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        comando = SC_RESTORE_FINESTRA;
    }
    if (!comando) return;
    if (!casella || (h->stile & casella)) {
        const int eseguiti = g_comandiSistemaEseguiti;
        ::SendMessage(h, WM_SYSCOMMAND, comando, 0);
        if (g_comandiSistemaEseguiti != eseguiti || !Valida(h) || WidgetDi(h) != w) return;
    }
    // Later: Qt is still telling the widget of the change being undone. A window minimised with
    // its owner (the window manager takes the owned windows along) stays so.
    QPointer<QWidget> guardia(w);
    const Qt::WindowStates ripristino = prima & ~Qt::WindowActive;
    QTimer::singleShot(0, w, [guardia, ripristino] {
        if (!guardia) return;
        QWidget* proprietario = guardia->parentWidget() ? guardia->parentWidget()->window() : nullptr;
        if (guardia->isMinimized() && proprietario && proprietario->isMinimized()) return;
        guardia->setWindowState(ripristino | (guardia->windowState() & Qt::WindowActive));
    });
}

bool TastoDalTastierino(const QKeyEvent* k) { return (k->modifiers() & Qt::KeypadModifier) != 0; }

// The window each key went down in (with its number, against a freed address taken again).
struct TastoGiuIn
{
    HWND h = nullptr;
    uint64_t numero = 0;
};
TastoGiuIn g_tastoGiuIn[256];

void SegnaTastoGiu(int vk, HWND h, bool giu)
{
    if (vk <= 0 || vk > 255) return;
    g_tastoGiuIn[vk] = giu && h ? TastoGiuIn{h, h->numero} : TastoGiuIn{};
}

// The release of a key that closed its window (Esc on a dialog) goes to no window of ours, and the
// key would stay down for every later poll (long work taking it as Esc held): when a window comes
// to the front, a key that went down in a window gone or hidden since counts as up. Its press
// since the last question stays.
void DimenticaTastiGiu()
{
    for (int vk = 1; vk < 256; ++vk) {
        const TastoGiuIn t = g_tastoGiuIn[vk];
        if (!t.h) continue;
        const bool vista = Valida(t.h, t.numero) && t.h->widget && t.h->widget->window()->isVisible();
        if (vista) continue;
        g_tastoGiuIn[vk] = {};
        if (GetKeyState(vk) & 0x8000) ImpostaStatoTasto(vk, false);
    }
}

// Win32 gives keys to the focus window. Qt gives them to its focus widget, which may be a wrapper
// with no window of ours (the frame Qt draws round an MDI child): the keys then reach an ancestor
// first. They go to our focus window when it lies below; else a frame hands them to its active
// view, as a frame hands its focus on, and the view takes the focus.
HWND DestinatarioTasti(HWND h)
{
    QWidget* focusQt = QApplication::focusWidget();
    if (focusQt && DaWidget(focusQt)) return h;
    for (HWND f = g_focus; Valida(f); f = f->genitore)
        if (f->genitore == h) return g_focus;
    CWnd* oggetto = CWnd::FromHandlePermanent(h);
    auto* cornice = dynamic_cast<CFrameWnd*>(oggetto);
    if (!cornice && oggetto && NomeClasse(h) == "MDIClient" && Valida(h->genitore))
        cornice = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h->genitore));
    CFrameWnd* attiva = cornice ? cornice->GetActiveFrame() : nullptr;
    CView* vista = attiva ? attiva->GetActiveView() : nullptr;
    if (!vista || !Valida(vista->m_hWnd) || !::IsWindowVisible(vista->m_hWnd) || !::IsWindowEnabled(vista->m_hWnd)) return h;
    ::SetFocus(vista->m_hWnd);
    return vista->m_hWnd;
}

bool TraduciEvento(HWND h, QObject* oggetto, QEvent* evento)
{
    QWidget* w = WidgetDi(h);
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(evento);
        const QPoint p = w->mapFromGlobal(me->globalPosition().toPoint());
        UINT msg = WM_MOUSEMOVE;
        const bool giu = evento->type() == QEvent::MouseButtonPress;
        const bool doppio = evento->type() == QEvent::MouseButtonDblClick;
        if (evento->type() != QEvent::MouseMove) {
            switch (me->button()) {
            case Qt::LeftButton: msg = giu ? WM_LBUTTONDOWN : doppio ? WM_LBUTTONDBLCLK : WM_LBUTTONUP; break;
            case Qt::RightButton: msg = giu ? WM_RBUTTONDOWN : doppio ? WM_RBUTTONDBLCLK : WM_RBUTTONUP; break;
            case Qt::MiddleButton: msg = giu ? WM_MBUTTONDOWN : doppio ? WM_MBUTTONDBLCLK : WM_MBUTTONUP; break;
            default: return false;
            }
            const int vk = me->button() == Qt::LeftButton ? VK_LBUTTON
                           : me->button() == Qt::RightButton ? VK_RBUTTON : VK_MBUTTON;
            ImpostaStatoTasto(vk, evento->type() != QEvent::MouseButtonRelease);
        }
        if (evento->type() == QEvent::MouseMove) ChiediCursore(h, qobject_cast<QWidget*>(oggetto), *me);
        if (!Valida(h)) return true;
        // Double clicks reach only windows of classes that ask for them (CS_DBLCLKS): every class here.
        MSG m{h, msg, FlagMouse(me->buttons(), me->modifiers()), PuntoLParam(p.x(), p.y()), GetTickCount(),
              {static_cast<LONG>(me->globalPosition().x()), static_cast<LONG>(me->globalPosition().y())}};
        if (msg == WM_MOUSEMOVE) MovimentoTracciato(h, p, static_cast<UINT>(m.wParam));
        return ElaboraInput(m);
    }
    case QEvent::Leave:
        if (oggetto == w) UscitaTracciata(h);
        return false;
    case QEvent::Show:
        if (oggetto == w && w->isWindow()) ApplicaMinMax(h, w);
        return false;
    case QEvent::WindowStateChange:
        // The program's own changes are not spontaneous; the window system's are, its echoes too.
        if (oggetto != w || !w->isWindow()) return false;
        if (!evento->spontaneous())
            StatiChiesti(w).push_back({w->windowState(), std::chrono::steady_clock::now()});
        else if (!EcoStatoChiesto(w, w->windowState()))
            CambioStatoDalGestore(h, w, static_cast<QWindowStateChangeEvent*>(evento)->oldState());
        return false;
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(evento);
        const QPoint g = we->globalPosition().toPoint();
        const int delta = we->angleDelta().y();
        if (delta == 0) return false;
        MSG m{h, WM_MOUSEWHEEL,
              MAKEWPARAM(static_cast<WORD>(FlagMouse(we->buttons(), we->modifiers())),
                         static_cast<WORD>(static_cast<SHORT>(delta))),
              PuntoLParam(g.x(), g.y()), GetTickCount(), {g.x(), g.y()}};
        return ElaboraInput(m);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(evento);
        const int vk = VirtualeDaTastoQt(ke->key(), TastoDalTastierino(ke));
        const bool giu = evento->type() == QEvent::KeyPress;
        const bool alt = (ke->modifiers() & Qt::AltModifier) != 0 && ke->key() != Qt::Key_Alt;
        bool consumato = false;
        h = DestinatarioTasti(h);
        // A modifier released while a menu or another program had the keyboard never reached us:
        // every other key tells their state again, so accelerators see the keys really held.
        if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) {
            const Qt::KeyboardModifiers mod = ke->modifiers();
            const std::pair<int, Qt::KeyboardModifier> modificatori[] = {
                {VK_SHIFT, Qt::ShiftModifier}, {VK_CONTROL, Qt::ControlModifier}, {VK_MENU, Qt::AltModifier}};
            for (const auto& [tasto, bit] : modificatori)
                if (((GetKeyState(tasto) & 0x8000) != 0) != mod.testFlag(bit)) ImpostaStatoTasto(tasto, mod.testFlag(bit));
        }
        if (vk != 0) {
            LPARAM lp = 1;
            if (ke->isAutoRepeat()) lp |= LPARAM(1) << 30;
            if (!giu) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
            if (alt) lp |= LPARAM(1) << 29;
            const UINT msg = giu ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            MSG m{h, msg, static_cast<WPARAM>(vk), lp, GetTickCount(), {0, 0}};
            consumato = ElaboraInput(m);
            if (consumato) return true;
            if (giu && vk == VK_F1) {
                HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(h), h, 0, {0, 0}};
                ::SendMessage(h, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
                return true;
            }
        }
        if (giu && !ke->text().isEmpty()) {
            const CString testo = DaQString(ke->text());
            if (testo.GetLength() == 1) {
                MSG m{h, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(testo[0])), 1,
                      GetTickCount(), {0, 0}};
                consumato = ElaboraInput(m);
            }
        }
        return consumato;
    }
    case QEvent::FocusIn:
        if (g_focus != h) ::SetFocus(h);
        return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // A top-level window told it is now the active one or no more.
        if (oggetto != w || !w->isWindow()) return false;
        if (evento->type() == QEvent::WindowActivate) DimenticaTastiGiu();
        ::SendMessage(h, WM_ACTIVATE,
                      MAKEWPARAM(static_cast<WORD>(evento->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE),
                                 static_cast<WORD>(w->isMinimized() ? 1 : 0)),
                      0);
        return false;
    case QEvent::Paint:
        if (oggetto == w && !dynamic_cast<FinestraQt*>(w)) ChiediColori(h, w);
        return false;
    case QEvent::DragEnter: {
        auto* de = static_cast<QDragEnterEvent*>(evento);
        if ((h->stileEsteso & WS_EX_ACCEPTFILES) && de->mimeData()->hasUrls()) {
            de->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(evento);
        if (!(h->stileEsteso & WS_EX_ACCEPTFILES) || !de->mimeData()->hasUrls()) return false;
        auto* d = new HDROP__;
        for (const QUrl& u : de->mimeData()->urls())
            if (u.isLocalFile()) d->file.push_back(DaQString(u.toLocalFile()));
        const QPoint p = w->mapFrom(static_cast<QWidget*>(oggetto), de->position().toPoint());
        d->punto = POINT{p.x(), p.y()};
        de->acceptProposedAction();
        // The handler frees it with DragFinish; nobody handling it frees it here.
        if (!::SendMessage(h, WM_DROPFILES, reinterpret_cast<WPARAM>(d), 0) && HDropVivo(d)) DragFinish(d);
        return true;
    }
    case QEvent::Resize: {
        if (oggetto != w) return false;
        DisponiBarre(h);
        // WM_SIZE tells the client area, without the window's own scroll bars.
        const QSize s = AreaClient(h);
        if (s.width() == h->ultimaCx && s.height() == h->ultimaCy) return false;
        h->invalidata = true;
        h->ultimaCx = s.width();
        h->ultimaCy = s.height();
        ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
        if (Valida(h) && w->isWindow() && w->isVisible()) ApplicaMinMax(h, w);
        return false;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(evento);
        const QPoint g = ce->globalPos();
        ::SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), PuntoLParam(g.x(), g.y()));
        return true;
    }
    case QEvent::Close:
        if (oggetto != w) return false;
        static_cast<QCloseEvent*>(evento)->ignore();
        ::SendMessage(h, WM_CLOSE, 0, 0);
        return true;
    default:
        if (evento->type() == TipoEventoMessaggio()) {
            auto* em = static_cast<EventoMessaggio*>(evento);
            ::SendMessage(h, em->message, em->wParam, em->lParam);
            return true;
        }
        return false;
    }
}

bool Ingresso(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Qt hands input a widget did not take on to its parent; a Win32 message goes to one window only.
struct UltimoIngresso
{
    const QEvent* evento = nullptr;
    int tipo = 0;
    quint64 istante = 0;
} g_ultimoIngresso;

bool FiltroEventi::eventFilter(QObject* oggetto, QEvent* evento)
{
    PostatoAcquisisci();
    auto it = g_widget.find(oggetto);
    if (it == g_widget.end()) return false;
    HWND h = it->second;
    if (!Valida(h) || h->distruzione) return false;
    if (Ingresso(evento)) {
        const quint64 istante = static_cast<const QInputEvent*>(evento)->timestamp();
        if (g_ultimoIngresso.evento == evento && g_ultimoIngresso.tipo == evento->type() && g_ultimoIngresso.istante == istante)
            return false;
        g_ultimoIngresso = {evento, evento->type(), istante};
    }
    Profondita p;
    if (!TraduciEvento(h, oggetto, evento)) return false;
    // A close stays refused: WM_CLOSE destroyed the window if it was to go ("Cancel" keeps it).
    if (evento->type() != QEvent::Close) evento->accept();
    return true;
}

void RimuoviMappature(HWND h)
{
    for (auto it = g_widget.begin(); it != g_widget.end();) {
        if (it->second == h)
            it = g_widget.erase(it);
        else
            ++it;
    }
}

void DistruggiInterno(HWND h, bool radice)
{
    if (!Valida(h) || h->distruzione) return;
    h->distruzione = true;
    Profondita p;
    if (g_cattura == h) g_cattura = nullptr;
    FineTracciamento(h, TME_HOVER | TME_LEAVE);
    if (g_sottoMouse == h) g_sottoMouse = nullptr;
    ::SendMessage(h, WM_DESTROY, 0, 0);
    const std::vector<HWND> figli = h->figli;
    for (HWND f : figli) DistruggiInterno(f, false);
    for (auto& [id, t] : h->timer) {
        t->stop();
        t->deleteLater();
    }
    h->timer.clear();
    ::SendMessage(h, WM_NCDESTROY, 0, 0);
    if (g_focus == h) g_focus = nullptr;
    if (g_principale == h) g_principale = nullptr;
    if (Valida(h->genitore)) {
        auto& fr = h->genitore->figli;
        fr.erase(std::remove(fr.begin(), fr.end(), h), fr.end());
    }
    RimuoviMappature(h);
    {
        std::lock_guard<std::mutex> g(g_viveLock);
        g_vive.erase(h);
    }
    CWnd* oggetto = h->oggetto;
    h->oggetto = nullptr;
    if (oggetto) {
        oggetto->m_hWnd = nullptr;
        if (oggetto != h->predefinito.get()) oggetto->PostNcDestroy();
    }
    if (radice && h->widget) {
        QWidget* w = h->widget;
        // An MDI child's frame leaves its area at once, not when it is deleted later: a child
        // made meanwhile (a backup restored after the drawings closed) would find it still
        // current and maximised, and open small, not active, under its buttons.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) TogliSottofinestra(sub);
        w->hide();
        if (g_profondita > 1)
            w->deleteLater();
        else
            delete w;
    }
    g_cimitero.push_back(h);
}

} // namespace

// ---- classes ----

bool FinestraGenerica(HWND h) { return Valida(h) && dynamic_cast<FinestraQt*>(h->widget.data()) != nullptr; }

QWidget* ClasseFinestra::CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs)
{
    Qt::WindowFlags flag;
    if (!(cs.style & WS_CHILD)) {
        flag = (cs.style & WS_POPUP) || genitore ? Qt::Dialog : Qt::Window;
        if (cs.dwExStyle & WS_EX_TOPMOST) flag |= Qt::WindowStaysOnTopHint;
        if (cs.dwExStyle & WS_EX_TOOLWINDOW) flag |= Qt::Tool;
        if ((cs.style & WS_POPUP) && !(cs.style & WS_CAPTION)) flag |= Qt::FramelessWindowHint;
        // A caption shows the boxes its style asks for: a dialog has its close box only.
        if ((cs.style & WS_CAPTION) == WS_CAPTION && !(cs.dwExStyle & WS_EX_TOOLWINDOW)) {
            flag |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (cs.style & WS_SYSMENU) flag |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (cs.style & WS_MINIMIZEBOX) flag |= Qt::WindowMinimizeButtonHint;
            if (cs.style & WS_MAXIMIZEBOX) flag |= Qt::WindowMaximizeButtonHint;
        }
    }
    auto* w = new FinestraQt(genitore, flag);
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    return w;
}

CWnd* ClasseFinestra::CreaOggetto() { return new CWnd; }

void ClasseFinestra::ImpostaTesto(HWND h, const CString& testo)
{
    if (h->widget && h->widget->isWindow()) h->widget->setWindowTitle(InQString(testo));
}

CString ClasseFinestra::LeggiTesto(HWND h) { return h->testo; }

LRESULT ClasseFinestra::Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        const char* t = reinterpret_cast<const char*>(lParam);
        h->testo = t ? t : "";
        ImpostaTesto(h, h->testo);
        return TRUE;
    }
    case WM_GETTEXT: {
        const CString t = LeggiTesto(h);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        const size_t n = std::min<size_t>(wParam - 1, static_cast<size_t>(t.GetLength()));
        std::memcpy(buffer, t.GetString(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return LeggiTesto(h).GetLength();
    case WM_CLOSE: ::DestroyWindow(h); return 0;
    case WM_SYSCOMMAND:
        ++g_comandiSistemaEseguiti;
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE_FINESTRA: ::ShowWindow(h, SW_MAXIMIZE); break;
        case SC_MINIMIZE_FINESTRA: ::ShowWindow(h, SW_MINIMIZE); break;
        case SC_RESTORE_FINESTRA: ::ShowWindow(h, SW_RESTORE); break;
        case SC_CLOSE_FINESTRA: ::SendMessage(h, WM_CLOSE, 0, 0); break;
        default: break;
        }
        return 0;
    case WM_SETICON: {
        if (wParam != ICON_SMALL && wParam != ICON_BIG) return 0;
        HICON prima = h->icone[wParam];
        h->icone[wParam] = reinterpret_cast<HICON>(lParam);
        if (h->widget) h->widget->setWindowIcon(IconaFinestraQt(h->icone[ICON_SMALL], h->icone[ICON_BIG]));
        return reinterpret_cast<LRESULT>(prima);
    }
    case WM_GETICON:
        if (wParam == ICON_SMALL2) return reinterpret_cast<LRESULT>(h->icone[ICON_SMALL] ? h->icone[ICON_SMALL] : h->icone[ICON_BIG]);
        return wParam == ICON_SMALL || wParam == ICON_BIG ? reinterpret_cast<LRESULT>(h->icone[wParam]) : 0;
    case WM_SETFONT:
        h->font = reinterpret_cast<HFONT>(wParam);
        if (h->widget) {
            h->widget->setFont(FontQtDa(h->font));
            if (LOWORD(lParam)) h->widget->update();
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(h->font);
    case WM_PRINT:
    case WM_PRINTCLIENT: StampaFinestra(h, reinterpret_cast<HDC>(wParam), message == WM_PRINT ? lParam : PRF_CLIENT); return 0;
    case WM_GETDLGCODE: return CodiceDialogo(h);
    case WM_HELP:
    case WM_CONTEXTMENU:
    case WM_SETCURSOR:
        // Children hand these to their parent when they do not answer them.
        if ((h->stile & WS_CHILD) && Valida(h->genitore)) return ::SendMessage(h->genitore, message, wParam, lParam);
        return message == WM_HELP ? TRUE : FALSE;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        return 0;
    case WM_ERASEBKGND: CancellaSfondoPredefinito(h, reinterpret_cast<HDC>(wParam)); return TRUE;
    case WM_PAINT: PaintPredefinito(h); return 0;
    case WM_MOUSEACTIVATE: return 1;
    default:
        if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
            (message >= WM_KEYFIRST && message <= WM_KEYLAST))
            SegnaPredefinito(h, message);
        return 0;
    }
}

ClasseFinestra* TrovaClasse(const char* nome)
{
    static const bool registrate = [] {
        RegistraClassiControlli();
        RegistraClassiComuni();
        RegistraClassiTestoRicco();
        InstallaCaricatoreBitmap();
        return true;
    }();
    (void)registrate;
    CString chiave(nome ? nome : "");
    chiave.MakeLower();
    auto it = Classi().find(chiave);
    return it == Classi().end() ? &ClasseGenerica() : it->second;
}

void RegistraClasse(const char* nome, ClasseFinestra* classe)
{
    CString chiave(nome);
    chiave.MakeLower();
    Classi()[chiave] = classe;
}

// ---- handles ----

bool Valida(HWND h) { return h && g_vive.count(h) != 0; }
bool Valida(HWND h, uint64_t numero) { return Valida(h) && h->numero == numero; }
void RegistraViva(HWND h)
{
    std::lock_guard<std::mutex> g(g_viveLock);
    g_vive.insert(h);
}

HWND DaWidget(const QObject* w)
{
    auto it = g_widget.find(w);
    return it == g_widget.end() ? nullptr : it->second;
}

QWidget* WidgetDi(HWND h) { return Valida(h) ? h->widget.data() : nullptr; }

CString NomeClasse(HWND h) { return Valida(h) ? h->nomeClasse : CString(); }

void AggiungiAlias(QObject* alias, HWND h)
{
    g_widget[alias] = h;
    alias->installEventFilter(&Filtro());
    QObject::connect(alias, &QObject::destroyed, [alias] { g_widget.erase(alias); });
}

void InstallaFiltro(QWidget* w, HWND h) { AggiungiAlias(w, h); }

// ---- notifications ----

bool Silenzioso(HWND h) { return g_silenziosi.count(h) != 0; }

Silenzia::Silenzia(HWND hw) : h(hw), prima(Silenzioso(hw)) { g_silenziosi.insert(h); }
Silenzia::~Silenzia()
{
    if (!prima) g_silenziosi.erase(h);
}

void NotificaComando(HWND h, UINT codice)
{
    if (!Valida(h) || Silenzioso(h) || !Valida(h->genitore) || h->distruzione) return;
    ::SendMessage(h->genitore, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(h->id), static_cast<WORD>(codice)),
                  reinterpret_cast<LPARAM>(h));
}

LRESULT NotificaGenitore(HWND h, NMHDR& nm)
{
    if (!Valida(h) || Silenzioso(h) || !Valida(h->genitore) || h->distruzione) return 0;
    nm.hwndFrom = h;
    nm.idFrom = static_cast<UINT_PTR>(h->id);
    return ::SendMessage(h->genitore, WM_NOTIFY, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&nm));
}

// ---- message flow ----

LRESULT ProceduraOggetto(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Valida(h)) return 0;
    CWnd* w = CWnd::FromHandle(h);
    return w ? w->WindowProc(message, wParam, lParam) : 0;
}

void SegnaPredefinito(HWND h, UINT message)
{
    if (!g_input.empty() && g_input.back().h == h && g_input.back().message == message) g_input.back().passa = true;
}

bool ElaboraInput(MSG& msg)
{

    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        ImpostaStatoTasto(static_cast<int>(msg.wParam), true);
        SegnaTastoGiu(static_cast<int>(msg.wParam), msg.hwnd, true);
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
        ImpostaStatoTasto(static_cast<int>(msg.wParam), false);
        SegnaTastoGiu(static_cast<int>(msg.wParam), msg.hwnd, false);
    }
    const bool proprio = Valida(msg.hwnd) && msg.hwnd->classe && msg.hwnd->classe->TastoProprio(msg.hwnd, msg);
    for (HWND h = msg.hwnd; !proprio && Valida(h); h = h->genitore) {
        CWnd* w = h->oggetto;
        if (w && w->PreTranslateMessage(&msg)) return true;
        if (h == g_principale) break;
        // A dialog window keeps its input as the system's dialog manager does: its owner never
        // sees the keys typed into its controls (a workbench's letter keys would eat them).
        if (w && !(w->GetStyle() & WS_CHILD) && dynamic_cast<CDialog*>(w)) break;
    }
    if (!Valida(msg.hwnd)) return true;
    g_input.push_back({msg.hwnd, msg.message, false});
    ::SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    const bool passa = g_input.back().passa;
    g_input.pop_back();
    return !passa;
}

} // namespace ui

using namespace ui;

// ---- Win32 functions ----

BOOL IsWindow(HWND h) { return Valida(h) ? TRUE : FALSE; }

LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Valida(h)) return 0;
    Profondita p;
    WNDPROC proc = h->procedura ? h->procedura : &ProceduraOggetto;
    return proc(h, message, wParam, lParam);
}

BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Worker threads post too: the window cannot go while the lock is held.
    std::lock_guard<std::mutex> g(g_viveLock);
    if (!h || !g_vive.count(h) || !h->widget) return FALSE;
    auto* evento = new EventoMessaggio(message, wParam, lParam);
    PostatoRilascia();
    QCoreApplication::postEvent(h->widget.data(), evento);
    return TRUE;
}

LRESULT DefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Valida(h)) return 0;
    return h->classe->Procedura(h, message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc) return ProceduraOggetto(h, message, wParam, lParam);
    return proc(h, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND h, int index)
{
    if (!Valida(h)) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(h->stile));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(h->stileEsteso));
    case GWL_ID: return h->id;
    case GWLP_USERDATA: return h->datiUtente;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(h->procedura ? h->procedura : &ProceduraOggetto);
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value)
{
    if (!Valida(h)) return 0;
    const LONG_PTR prima = GetWindowLongPtr(h, index);
    switch (index) {
    case GWL_STYLE: h->stile = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: h->stileEsteso = static_cast<DWORD>(value); break;
    case GWL_ID: h->id = static_cast<int>(value); break;
    case GWLP_USERDATA: h->datiUtente = value; break;
    case GWLP_WNDPROC: h->procedura = reinterpret_cast<WNDPROC>(value); break;
    default: return 0;
    }
    return prima;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, HMENU menu, HINSTANCE, LPVOID param)
{
    return CreaFinestra(nullptr, exStyle, className, windowName, style, x, y, cx, cy, parent, menu, param);
}

HWND ui::CreaFinestra(CWnd* oggetto, DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                      int y, int cx, int cy, HWND parent, HMENU menu, LPVOID param)
{
    if ((style & WS_CHILD) && !Valida(parent)) return nullptr;
    InstallaPittura();
    Profondita p;
    auto* h = new HWND__;
    h->classe = TrovaClasse(className);
    h->nomeClasse = className ? className : "";
    h->stile = style;
    h->stileEsteso = exStyle;
    h->genitore = Valida(parent) ? parent : nullptr;
    h->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<INT_PTR>(menu)) : 0;
    h->testo = windowName ? windowName : "";
    CREATESTRUCT cs{param, nullptr, menu, parent, cy, cx, y, x, static_cast<LONG>(style), windowName, className, exStyle};
    QWidget* pw = h->genitore ? h->genitore->widget.data() : nullptr;
    QWidget* w = h->classe->CreaWidget(h, pw, cs);
    h->widget = w;
    RegistraViva(h);
    AggiungiAlias(w, h);
    QObject::connect(w, &QObject::destroyed, [h, numero = h->numero] {
        // A widget Qt deleted on its own (its parent went): the window goes with it. A widget
        // whose window went first (its deletion put off) finds it freed, or its address taken by
        // a newer window, which stays.
        if (Valida(h, numero) && !h->distruzione) DistruggiInterno(h, false);
    });
    if (h->genitore) h->genitore->figli.push_back(h);
    w->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
    w->setEnabled(!(style & WS_DISABLED));
    BarreDaStile(h);
    if (oggetto) {
        h->oggetto = oggetto;
        oggetto->m_hWnd = h;
    }
    {
        Silenzia s(h);
        h->classe->ImpostaTesto(h, h->testo);
    }
    if (::SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DistruggiInterno(h, true);
        return nullptr;
    }
    // A child made without the visible style stays hidden when its parent shows (Qt shows
    // every child not hidden by name).
    if (style & WS_VISIBLE) w->show();
    else if (h->genitore) w->hide();
    return h;
}

BOOL DestroyWindow(HWND h)
{
    if (!Valida(h)) return FALSE;
    DistruggiInterno(h, true);
    return TRUE;
}

HWND GetParent(HWND h) { return Valida(h) ? h->genitore : nullptr; }

HWND GetDlgItem(HWND dlg, int id)
{
    if (!Valida(dlg)) return nullptr;
    for (HWND f : dlg->figli)
        if (f->id == id) return f;
    return nullptr;
}

int GetDlgCtrlID(HWND h) { return Valida(h) ? h->id : 0; }

HWND GetFocus() { return Valida(g_focus) ? g_focus : nullptr; }

HWND SetFocus(HWND h)
{
    HWND prima = GetFocus();
    if (!Valida(h) || prima == h) return prima;
    g_focus = h;
    if (h->widget) h->widget->setFocus(Qt::OtherFocusReason);
    if (Valida(prima)) ::SendMessage(prima, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (g_focus == h) ::SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(prima), 0);
    return prima;
}

BOOL EnableWindow(HWND h, BOOL abilita)
{
    if (!Valida(h) || !h->widget) return FALSE;
    const BOOL eraDisabilitata = (h->stile & WS_DISABLED) ? TRUE : FALSE;
    if (abilita)
        h->stile &= ~WS_DISABLED;
    else
        h->stile |= WS_DISABLED;
    h->widget->setEnabled(abilita != FALSE);
    if (eraDisabilitata == (abilita ? TRUE : FALSE)) ::SendMessage(h, WM_ENABLE, abilita, 0);
    return eraDisabilitata;
}

BOOL IsWindowEnabled(HWND h) { return Valida(h) && !(h->stile & WS_DISABLED) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND h)
{
    for (HWND p = h; Valida(p); p = (p->stile & WS_CHILD) ? p->genitore : nullptr) {
        if (!(p->stile & WS_VISIBLE)) return FALSE;
        if (!(p->stile & WS_CHILD)) return TRUE;
    }
    return FALSE;
}

RiempimentoSchermo ui::PassoRiempimentoSchermo(bool visibile, bool massimizzata, bool esposta, const QRect& cornice,
                                               const QRect& finestra, const QRect& area)
{
    if (!visibile || !massimizzata) return RiempimentoSchermo::Lascia;
    // A window manager maps a window only once it has framed and sized it, however long a loaded
    // machine keeps it: a window not on the screen yet may still be its. Sized by the program
    // before that, the window came out of its maximised state, partly off the screen.
    if (!esposta) return RiempimentoSchermo::Attendi;
    return cornice == finestra && finestra != area ? RiempimentoSchermo::Riempi : RiempimentoSchermo::Lascia;
}

namespace {

// With no window manager (a bare X server) nobody makes a maximised window fill the screen: the
// program does it once the window is on the screen, looked at again until then.
void RiempiSchermoSenzaGestore(QWidget* w)
{
    QTimer::singleShot(400, w, [w] {
        const QWindow* finestra = w->windowHandle();
        const QRect area = w->screen() ? w->screen()->availableGeometry() : QRect();
        // A minimised window is off the screen until restored: nothing to wait for meanwhile.
        switch (PassoRiempimentoSchermo(w->isVisible() && w->screen() && !w->isMinimized(), w->isMaximized(),
                                        finestra && finestra->isExposed(),
                                        w->frameGeometry(), w->geometry(), area)) {
        case RiempimentoSchermo::Attendi: RiempiSchermoSenzaGestore(w); break;
        case RiempimentoSchermo::Riempi: w->setGeometry(area); break;
        case RiempimentoSchermo::Lascia: break;
        }
    });
}

} // namespace

BOOL ShowWindow(HWND h, int cmd)
{
    if (!Valida(h) || !h->widget) return FALSE;
    const BOOL prima = (h->stile & WS_VISIBLE) ? TRUE : FALSE;
    const bool mostra = cmd != SW_HIDE;
    if (mostra)
        h->stile |= WS_VISIBLE;
    else
        h->stile &= ~WS_VISIBLE;
    if (mostra != (prima != FALSE)) ::SendMessage(h, WM_SHOWWINDOW, mostra, 0);
    if (!Valida(h) || !h->widget) return prima;
    switch (cmd) {
    case SW_HIDE: h->widget->hide(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Win32 minimises an owned window alone; X11 window managers take its owner down with it
        // (the main window vanished under a dialog stepping aside). So an owned window the program
        // minimises steps aside by hiding; one the manager already minimised stays as it is.
        if (h->widget->isWindow() && h->widget->parentWidget() && !h->widget->isMinimized())
            h->widget->hide();
        else
            h->widget->showMinimized();
        break;
    case SW_MAXIMIZE:
        h->widget->showMaximized();
        if (h->widget->isWindow()) RiempiSchermoSenzaGestore(h->widget);
        break;
    case SW_RESTORE: h->widget->showNormal(); break;
    default: h->widget->show(); break;
    }
    return prima;
}

int GetClassName(HWND h, LPSTR buffer, int max)
{
    if (!Valida(h) || !buffer || max <= 0) return 0;
    const int n = std::min(max - 1, h->nomeClasse.GetLength());
    std::memcpy(buffer, h->nomeClasse.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

UINT RegisterWindowMessage(LPCSTR nome)
{
    static std::map<CString, UINT> registrati;
    const CString chiave = CString(nome ? nome : "").MakeUpper();
    auto it = registrati.find(chiave);
    if (it != registrati.end()) return it->second;
    const UINT id = 0xC000 + static_cast<UINT>(registrati.size());
    registrati[chiave] = id;
    return id;
}

void ElaboraMessaggiInCoda()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    SvuotaCimitero();
}

void ImpostaFinestraPrincipale(CWnd* finestra) { g_principale = finestra ? finestra->m_hWnd : nullptr; }

// ---- dropped files ----

namespace {
std::unordered_set<HDROP> g_drop;
}

bool HDropVivo(HDROP h) { return g_drop.count(h) != 0; }

HDROP__::HDROP__() { g_drop.insert(this); }
HDROP__::~HDROP__() { g_drop.erase(this); }

UINT DragQueryFile(HDROP h, UINT indice, LPSTR buffer, UINT dimensione)
{
    if (!HDropVivo(h)) return 0;
    if (indice == 0xFFFFFFFFu) return static_cast<UINT>(h->file.size());
    if (indice >= h->file.size()) return 0;
    const CString& f = h->file[indice];
    if (!buffer) return static_cast<UINT>(f.GetLength());
    if (dimensione == 0) return 0;
    const size_t n = std::min<size_t>(dimensione - 1, static_cast<size_t>(f.GetLength()));
    std::memcpy(buffer, f.GetString(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP h, LPPOINT punto)
{
    if (!HDropVivo(h) || !punto) return FALSE;
    *punto = h->punto;
    return TRUE;
}

void DragFinish(HDROP h)
{
    if (HDropVivo(h)) delete h;
}

// ---- internals used by CWnd ----

namespace ui {

HWND Cattura() { return Valida(g_cattura) ? g_cattura : nullptr; }
HWND SottoMouse() { return Valida(g_sottoMouse) ? g_sottoMouse : nullptr; }
void ImpostaCattura(HWND h)
{
    g_cattura = Valida(h) ? h : nullptr;
}

UINT_PTR AvviaTimer(HWND h, UINT_PTR id, UINT ms)
{
    if (!Valida(h) || !h->widget) return 0;
    if (id == 0) id = 1;
    QTimer*& t = h->timer[id];
    if (!t) {
        t = new QTimer(h->widget.data());
        QObject::connect(t, &QTimer::timeout, [h, id] {
            if (Valida(h) && h->timer.count(id)) ::SendMessage(h, WM_TIMER, id, 0);
        });
    }
    t->start(static_cast<int>(std::clamp<UINT>(ms, 1, 0x7FFFFFFF)));
    return id;
}

BOOL FermaTimer(HWND h, UINT_PTR id)
{
    if (!Valida(h)) return FALSE;
    auto it = h->timer.find(id);
    if (it == h->timer.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();
    h->timer.erase(it);
    return TRUE;
}

} // namespace ui

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    using namespace ui;
    if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
    TRACKMOUSEEVENT& t = *lpEventTrack;
    if (t.dwFlags & TME_QUERY) {
        auto it = Tracciati().find(t.hwndTrack);
        const bool c = it != Tracciati().end();
        t.dwFlags = c ? it->second.flag : 0;
        t.dwHoverTime = c ? it->second.attesa : 0;
        if (!c) t.hwndTrack = nullptr;
        return TRUE;
    }
    HWND h = t.hwndTrack;
    if (!Valida(h) || (t.dwFlags & TME_NONCLIENT)) return FALSE;
    const DWORD flag = t.dwFlags & (TME_HOVER | TME_LEAVE);
    if (t.dwFlags & TME_CANCEL) {
        FineTracciamento(h, flag);
        return TRUE;
    }
    QWidget* w = WidgetDi(h);
    if (!w || !flag) return w != nullptr;
    w->setMouseTracking(true);
    // Asked while the mouse is elsewhere: the leave report comes at once.
    if (!w->underMouse() && g_sottoMouse != h) {
        if (flag & TME_LEAVE) ::PostMessage(h, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    Tracciamento& tr = Tracciati()[h];
    tr.flag |= flag;
    if (flag & TME_HOVER) {
        tr.attesa = t.dwHoverTime == HOVER_DEFAULT || t.dwHoverTime == 0 ? 400 : t.dwHoverTime;
        AvviaAttesaHover(h, tr);
    }
    return TRUE;
}
