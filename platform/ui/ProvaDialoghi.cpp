/*
 * Drives dialogs and controls with no user present. While a DialoghiRegistrati exists, each modal
 * window that opens is recorded and handed to a queued action instead of waiting for input, and
 * its result is noted when it closes. The free functions are what such actions can call: they send
 * synthesized key and mouse events through Qt's normal delivery, or go through the control's
 * messages and its user-choice routines. Most of them find the control by its id in the dialog.
 */
#include "platform/ui/ProvaDialoghi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/detail/Controlli.h"
#include "platform/ui/detail/Finestra.h"

using namespace ui;

// Both handlers capture this, so the object must stay where it is while they are installed. The
// destructor puts the previous handler back, so nested instances must end in reverse order.
DialoghiRegistrati::DialoghiRegistrati()
{
    GestoreFinestreModali g;
    g.apri = [this](CWnd& finestra, UINT id) {
        Aperto a;
        a.idModello = id;
        finestra.GetWindowText(a.titolo);
        Azione azione;
        // Actions queued for this id come before the general ones, and each is used once. With one
        // of each, the first opening of the dialog takes its own, the second the general one and
        // the third none.
        auto it = m_perId.find(id);
        if (it != m_perId.end() && !it->second.empty()) {
            // Taken out of the queue before it runs, because the action may open another dialog
            // and come back into this handler.
            azione = std::move(it->second.front());
            it->second.pop_front();
        } else if (!m_qualsiasi.empty()) {
            azione = std::move(m_qualsiasi.front());
            m_qualsiasi.pop_front();
        }
        a.gestito = static_cast<bool>(azione);
        m_aperti.push_back(a);
        // An index stays right when a dialog opened inside the action adds its own record.
        const size_t indice = m_aperti.size() - 1;
        if (azione) azione(finestra);
        auto* d = dynamic_cast<CDialog*>(&finestra);
        // Marks a dialog that its action, or the lack of one, did not end.
        if (d && !d->Terminato()) m_aperti[indice].lasciatoAperto = true;
        return true;
    };
    g.chiudi = [this](CWnd&, UINT id, INT_PTR risultato) {
        // The search runs from the newest record, so when the same id was opened several times in
        // turn the result goes to the latest.
        for (auto it = m_aperti.rbegin(); it != m_aperti.rend(); ++it)
            if (it->idModello == id) {
                it->risultato = risultato;
                break;
            }
    };
    m_precedente = ImpostaGestoreFinestreModali(std::move(g));
}

DialoghiRegistrati::~DialoghiRegistrati() { ImpostaGestoreFinestreModali(std::move(m_precedente)); }

namespace {

// Each synthesized event gets its own time, as real ones have.
quint64 Istante()
{
    static quint64 t = 1000;
    return ++t;
}

Qt::KeyboardModifiers Modificatori(bool shift, bool ctrl, bool alt)
{
    Qt::KeyboardModifiers m;
    if (shift) m |= Qt::ShiftModifier;
    if (ctrl) m |= Qt::ControlModifier;
    if (alt) m |= Qt::AltModifier;
    return m;
}

QString TestoTasto(int vk, bool shift)
{
    // Letter codes are the capitals: 'A' (65) without shift gives 65 - 65 + 97 = 97, 'a'. Digits
    // ignore shift, and keys not listed here carry no text.
    if (vk >= 'A' && vk <= 'Z') return QString(QChar(shift ? vk : vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9') return QString(QChar(vk));
    if (vk == VK_SPACE) return QStringLiteral(" ");
    if (vk == VK_RETURN) return QStringLiteral("\r");
    if (vk == VK_ESCAPE) return QString(QChar(0x1B));
    if (vk == VK_BACK) return QString(QChar(0x08));
    return QString();
}

// The widget that takes the input of a window: its inner line edit or viewport when it has one.
QWidget* Ricevente(HWND h)
{
    // Without a widget both casts give null, and so does the function.
    QWidget* w = WidgetDi(h);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) return c->lineEdit();
    if (auto* a = qobject_cast<QAbstractScrollArea*>(w)) return a->viewport();
    return w;
}

} // namespace

bool PremiTastoSu(HWND h, int vk, bool shift, bool ctrl, bool alt)
{
    QWidget* w = Ricevente(h);
    if (!w) return false;
    const int tasto = TastoQtDaVirtuale(vk);
    // With Ctrl or Alt the event has no text, so a shortcut does not also type its letter.
    const QString testo = ctrl || alt ? QString() : TestoTasto(vk, shift);
    QKeyEvent giu(QEvent::KeyPress, tasto, Modificatori(shift, ctrl, alt), testo);
    // Qt events start out accepted; clearing the flag makes it show whether a handler really took
    // the key.
    giu.setAccepted(false);
    giu.setTimestamp(Istante());
    // The event reaches the layer's filter first; the widget sees it only when nobody consumed it.
    const bool consumato = QCoreApplication::sendEvent(w, &giu) && giu.isAccepted();
    // The press may have destroyed the window or changed its inner widget, so both are looked up
    // again before the release.
    if (::IsWindow(h) && Ricevente(h)) {
        QKeyEvent su(QEvent::KeyRelease, tasto, Modificatori(shift, ctrl, alt), testo);
        su.setTimestamp(Istante());
        QCoreApplication::sendEvent(Ricevente(h), &su);
    }
    return consumato;
}

bool PremiTasto(CWnd& finestra, int vk, bool shift, bool ctrl, bool alt) { return PremiTastoSu(finestra.m_hWnd, vk, shift, ctrl, alt); }

bool ClicMouse(CWnd& finestra, CPoint p, UINT pulsante, bool doppio)
{
    QWidget* w = finestra.Widget();
    if (!w) return false;
    QWidget* r = Ricevente(finestra.m_hWnd);
    // The point is relative to the window's widget, while the event goes to its inner one and
    // needs that one's coordinates.
    const QPoint locale = r->mapFrom(w, QPoint(p.x, p.y));
    const QPointF globale = r->mapToGlobal(QPointF(locale));
    // Values other than the right and middle buttons count as the left one.
    const Qt::MouseButton b = pulsante == MK_RBUTTON ? Qt::RightButton : pulsante == MK_MBUTTON ? Qt::MiddleButton : Qt::LeftButton;
    QMouseEvent giu(doppio ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(locale), globale, b, b, Qt::NoModifier);
    giu.setAccepted(false);
    giu.setTimestamp(Istante());
    // As with keys, the press may close the window; the release is sent only if it is still there.
    const bool inviato = QCoreApplication::sendEvent(r, &giu);
    if (::IsWindow(finestra.m_hWnd) && Ricevente(finestra.m_hWnd)) {
        QMouseEvent su(QEvent::MouseButtonRelease, QPointF(locale), globale, b, Qt::NoButton, Qt::NoModifier);
        su.setTimestamp(Istante());
        QCoreApplication::sendEvent(Ricevente(finestra.m_hWnd), &su);
    }
    return inviato && giu.isAccepted();
}

bool AzioneBarraScorrimento(CWnd& finestra, int barra, UINT codice, int posizione)
{
    return AzioneUtenteBarra(finestra.m_hWnd, barra, codice, posizione);
}

void DigitaTesto(CWnd& controllo, const char* testo)
{
    QWidget* w = Ricevente(controllo.m_hWnd);
    if (!w || !testo) return;
    const QString t = InQString(testo);
    for (QChar c : t) {
        // The key code is 0: the character travels only as text, whatever the keyboard layout.
        QKeyEvent giu(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        giu.setTimestamp(Istante());
        QCoreApplication::sendEvent(w, &giu);
        QKeyEvent su(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        su.setTimestamp(Istante());
        QCoreApplication::sendEvent(w, &su);
    }
}

void CliccaControllo(CWnd& dialogo, int id)
{
    CWnd* c = dialogo.GetDlgItem(id);
    if (!c) return;
    const CString classe = c->GetClassName();
    if (classe.CompareNoCase("Button") == 0) {
        // Buttons get the click message; other controls get a real mouse click at their centre.
        c->SendMessage(BM_CLICK);
        return;
    }
    CRect r;
    c->GetClientRect(&r);
    ClicMouse(*c, r.CenterPoint());
}

bool ScegliVoce(CWnd& dialogo, int id, int indice)
{
    CWnd* c = dialogo.GetDlgItem(id);
    if (!c) return false;
    const CString classe = c->GetClassName();
    if (classe.CompareNoCase("ComboBox") == 0) {
        if (indice < 0 || indice >= c->SendMessage(CB_GETCOUNT)) return false;
        // Opening the list can run handlers that destroy the control, so it is checked before the
        // choice. True means only that the index was in range.
        AperturaUtente(c->m_hWnd);
        if (::IsWindow(c->m_hWnd)) SceltaUtente(c->m_hWnd, indice);
        return true;
    }
    if (classe.CompareNoCase("ListBox") == 0) {
        auto* l = qobject_cast<QListWidget*>(c->Widget());
        if (!l || indice < 0 || indice >= l->count()) return false;
        l->clearSelection();
        l->setCurrentRow(indice);
        // Selected explicitly, since in some selection modes setCurrentRow moves the current row
        // without selecting it.
        l->item(indice)->setSelected(true);
        return true;
    }
    return false;
}

bool ScegliVoce(CWnd& dialogo, int id, const char* testo)
{
    CWnd* c = dialogo.GetDlgItem(id);
    if (!c) return false;
    const UINT trova = c->GetClassName().CompareNoCase("ComboBox") == 0 ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
    // Starting at -1 searches from the first entry, and a text that is not found gives a negative
    // index.
    const int i = static_cast<int>(c->SendMessage(trova, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(testo)));
    return i >= 0 && ScegliVoce(dialogo, id, i);
}

CString TestoControllo(const CWnd& dialogo, int id)
{
    CString t;
    dialogo.GetDlgItemText(id, t);
    return t;
}

void ImpostaTestoControllo(CWnd& dialogo, int id, const char* testo) { dialogo.SetDlgItemText(id, testo); }

bool SalvaImmagineFinestra(CWnd& finestra, const char* percorso)
{
    QWidget* w = finestra.Widget();
    if (!w || !percorso) return false;
    // The window is shown and pending events run first, so that layout is done before the picture
    // is taken. False also when the file cannot be written.
    if (!w->isVisible()) w->show();
    QCoreApplication::processEvents();
    return w->grab().save(QString::fromLocal8Bit(percorso), "PNG");
}

// Draws the entries one under the other, each at its own height: heights 16 and 20 put the second
// from y 16 to 36. A negative count draws nothing.
void DisegnaVociSuDC(CWnd& controllo, HDC__* dc, int larghezza)
{
    const CString classe = controllo.GetClassName();
    const bool combo = classe.CompareNoCase("ComboBox") == 0;
    const int n = static_cast<int>(controllo.SendMessage(combo ? CB_GETCOUNT : LB_GETCOUNT));
    const int sel = static_cast<int>(controllo.SendMessage(combo ? CB_GETCURSEL : LB_GETCURSEL));
    int y = 0;
    for (int i = 0; i < n; ++i) {
        const int alto = static_cast<int>(controllo.SendMessage(combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT, static_cast<WPARAM>(i)));
        const RECT r{0, y, larghezza, y + alto};
        DisegnaVoce(controllo.m_hWnd, combo ? ODT_COMBOBOX : ODT_LISTBOX, i, i == sel ? ODS_SELECTED : 0, dc, r);
        y += alto;
    }
}
