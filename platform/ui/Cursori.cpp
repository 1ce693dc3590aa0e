// Cursors over Qt: a window's widget takes the cursor its WM_SETCURSOR answer set, and gets back
// the cursor it had of its own (an edit's I-beam) when it stops answering.
#include "platform/ui/Cursori.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/IconeQt.h"
#include "platform/resources/Risorse.h"

namespace {

HCURSOR g_cursoreCorrente = nullptr;
// While WM_SETCURSOR is sent: the widget the mouse is over, and whether SetCursor was called.
QPointer<QWidget> g_richiesta;
bool g_inRichiesta = false;
QPointer<QWidget> g_ultimoRicevente;

constexpr const char* kProprieta = "vantrelCursore";
constexpr const char* kProprio = "vantrelCursoreProprio";

// The widget that shows a window's cursor: the viewport of a scrolling widget.
QWidget* WidgetCursore(HWND h)
{
    QWidget* w = ui::WidgetDi(h);
    if (auto* a = qobject_cast<QAbstractScrollArea*>(w)) return a->viewport();
    return w;
}

void ApplicaCursore(QWidget* w, HCURSOR h)
{
    if (!w) return;
    if (!w->property(kProprieta).toBool()) {
        // What the widget showed of its own, given back when the window stops answering.
        w->setProperty(kProprio, w->testAttribute(Qt::WA_SetCursor) ? QVariant::fromValue(w->cursor()) : QVariant());
        w->setProperty(kProprieta, true);
    }
    w->setCursor(CursoreQt(h));
}

void RipristinaCursore(QWidget* w)
{
    if (!w || !w->property(kProprieta).toBool()) return;
    const QVariant proprio = w->property(kProprio);
    if (proprio.isValid()) w->setCursor(proprio.value<QCursor>());
    else w->unsetCursor();
    w->setProperty(kProprieta, QVariant());
    w->setProperty(kProprio, QVariant());
}

} // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (!lpCursorName) return nullptr;
    if (!hInstance && IS_INTRESOURCE(lpCursorName))
        if (HCURSOR s = CursoreDiSistema(lpCursorName)) return s;
    return static_cast<HCURSOR>(LoadImage(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR prima = g_cursoreCorrente;
    g_cursoreCorrente = hCursor;
    QWidget* w = nullptr;
    if (g_inRichiesta) w = g_richiesta;
    else if (HWND c = ui::Cattura()) w = WidgetCursore(c);
    else if (g_ultimoRicevente) w = g_ultimoRicevente;
    else if (HWND s = ui::SottoMouse()) w = WidgetCursore(s);
    ApplicaCursore(w, hCursor);
    return prima;
}

HCURSOR GetCursor() { return g_cursoreCorrente; }

BOOL DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

namespace ui {

void ChiediCursore(HWND h, QWidget* ricevente, const QMouseEvent& mossa)
{
    if (!Valida(h)) return;
    // Win32 asks the window under the mouse only, not the parents Qt hands an unused move to.
    static quint64 istante = 0;
    static QPointF globale;
    static Qt::MouseButtons pulsanti;
    static bool primo = true;
    if (!primo && mossa.timestamp() == istante && mossa.globalPosition() == globale && mossa.buttons() == pulsanti) return;
    primo = false;
    istante = mossa.timestamp();
    globale = mossa.globalPosition();
    pulsanti = mossa.buttons();
    QWidget* w = ricevente ? ricevente : WidgetCursore(h);
    // Qt gives plain moves only to widgets that track the mouse (a label, a button do not) and
    // hands them to the parent: the question goes to the window under the mouse, as Win32's.
    if (QWidget* base = WidgetDi(h)) {
        const QPoint punto = base->mapFromGlobal(mossa.globalPosition().toPoint());
        for (QWidget* c = base->childAt(punto); c && c != base; c = c->parentWidget())
            if (HWND figlio = DaWidget(c); figlio && figlio != h && ::IsWindowEnabled(figlio)) {
                h = figlio;
                w = c;
                break;
            }
    }
    g_ultimoRicevente = w;
    const QPointer<QWidget> primaRichiesta = g_richiesta;
    const bool primaInRichiesta = g_inRichiesta;
    g_richiesta = w;
    g_inRichiesta = true;
    const LRESULT risposta =
        ::SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, static_cast<WORD>(WM_MOUSEMOVE)));
    g_richiesta = primaRichiesta;
    g_inRichiesta = primaInRichiesta;
    // Unanswered: the window's own cursor, as the class cursor of DefWindowProc.
    if (!risposta) RipristinaCursore(w);
}

} // namespace ui
