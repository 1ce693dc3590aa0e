#include "platform/ui/FinestreMessaggi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/FinestreMessaggi.h"

namespace {

struct PulsanteMessaggio
{
    int risposta;
    QMessageBox::StandardButton standard;
    const char* testo; // the program's Italian text (Windows-1252), as the system's boxes say it
};

std::vector<PulsanteMessaggio> PulsantiDelTipo(UINT tipo)
{
    using B = QMessageBox;
    const PulsanteMessaggio ok{IDOK, B::Ok, "OK"}, annulla{IDCANCEL, B::Cancel, "Annulla"}, si{IDYES, B::Yes, "&S\xEC"},
        no{IDNO, B::No, "&No"}, riprova{IDRETRY, B::Retry, "&Riprova"};
    switch (tipo & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, annulla};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, B::Abort, "&Interrompi"}, riprova, {IDIGNORE, B::Ignore, "&Ignora"}};
    case MB_YESNOCANCEL: return {si, no, annulla};
    case MB_YESNO: return {si, no};
    case MB_RETRYCANCEL: return {riprova, annulla};
    case MB_CANCELTRYCONTINUE:
        return {annulla, {IDTRYAGAIN, B::NoButton, "&Riprova"}, {IDCONTINUE, B::NoButton, "&Continua"}};
    default: return {ok};
    }
}

QMessageBox::Icon IconaDelTipo(UINT tipo)
{
    switch (tipo & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

bool SchermoAssente()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

int MessaggioSenzaSchermo(const RichiestaMessaggio& r)
{
    std::fprintf(stderr, "[%s] %s\n", r.titolo.GetString(), r.testo.GetString());
    return RispostaPredefinita(r.tipo);
}

constexpr const char* kCedeAiMessaggi = "vantrelCedeAiMessaggi";

bool CedeAiMessaggi(const QWidget* w) { return w && w->window()->property(kCedeAiMessaggi).toBool(); }

// The active window owns the box, as the program's calls (with no window or the frame) expect;
// never a window that steps aside for it.
QWidget* ProprietarioMessaggio()
{
    if (QWidget* w = QApplication::activeModalWidget(); w && !CedeAiMessaggi(w)) return w;
    if (QWidget* w = QApplication::activeWindow(); w && !CedeAiMessaggi(w)) return w;
    if (CWnd* principale = AfxGetMainWnd())
        if (QWidget* w = ui::WidgetDi(principale->m_hWnd); w && w->isVisible()) return w->window();
    return nullptr;
}

int MostraSulloSchermo(const RichiestaMessaggio& r)
{
    FinestreScostate scostate;
    CicloAnnidato annidato;
    auto box = CreaFinestraMessaggio(r, ProprietarioMessaggio());
    box->exec();
    return RispostaFinestraMessaggio(*box, r.tipo);
}

int MessaggioSchermo(const RichiestaMessaggio& r)
{
    if (SchermoAssente()) return MessaggioSenzaSchermo(r);
    try {
        QCoreApplication* qa = QCoreApplication::instance();
        if (QThread::currentThread() == qa->thread()) return MostraSulloSchermo(r);
        // Windows live on the interface's thread: work on another thread waits for the answer.
        int risposta = RispostaPredefinita(r.tipo);
        QMetaObject::invokeMethod(qa, [&] { risposta = MostraSulloSchermo(r); }, Qt::BlockingQueuedConnection);
        return risposta;
    } catch (...) {
        return MessaggioSenzaSchermo(r);
    }
}

void SuonoSchermo(const Suono&)
{
    if (SchermoAssente()) return;
    QCoreApplication* qa = QCoreApplication::instance();
    if (QThread::currentThread() == qa->thread()) QApplication::beep();
    else QMetaObject::invokeMethod(qa, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

// Ctrl+C copies the box, title, text and buttons, as the system's boxes do: a message is
// reported by pasting it.
class MessaggioCopiabile : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!e->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(e);
            return;
        }
        const QString riga = QStringLiteral("---------------------------\n");
        QStringList pulsanti;
        for (const QAbstractButton* b : buttons()) pulsanti << b->text();
        if (QClipboard* appunti = QGuiApplication::clipboard())
            appunti->setText(riga + windowTitle() + "\n" + riga + text() + "\n" + riga + pulsanti.join("   ") + "\n" +
                             riga);
        e->accept();
    }
};

// Watches every window shown; lives as long as the window it hides.
class GuardiaFinestreModali : public QObject
{
public:
    GuardiaFinestreModali(QWidget* finestra, std::function<void()> chiudi)
        : QObject(finestra), m_finestra(finestra), m_chiudi(std::move(chiudi))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Show || !m_chiudi) return false;
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (!w || !w->isWindow() || w == m_finestra || !Dialogo(*w)) return false;
        qApp->removeEventFilter(this);
        if (m_finestra) m_finestra->hide();
        // Not from inside the other window's showing: the window may be destroyed by chiudi.
        QMetaObject::invokeMethod(qApp, std::exchange(m_chiudi, nullptr), Qt::QueuedConnection);
        return false;
    }

private:
    // A dialog, a message box or any modal window; not a menu, tool tip or frameless picture.
    static bool Dialogo(const QWidget& w)
    {
        return w.isModal() ||
               (w.windowType() == Qt::Dialog && !w.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    QPointer<QWidget> m_finestra;
    std::function<void()> m_chiudi;
};

} // namespace

std::unique_ptr<QMessageBox> CreaFinestraMessaggio(const RichiestaMessaggio& r, QWidget* proprietario)
{
    auto box = std::make_unique<MessaggioCopiabile>(proprietario);
    box->setWindowTitle(InQString(r.titolo));
    box->setText(InQString(r.testo));
    box->setIcon(IconaDelTipo(r.tipo));
    // Application-modal as a task-modal box: nothing else of the program takes input meanwhile.
    box->setWindowModality(Qt::ApplicationModal);
    // A title and a close button only, as a system box has: no minimise or maximise.
    Qt::WindowFlags flag = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (r.tipo & (MB_TOPMOST | MB_SYSTEMMODAL)) flag |= Qt::WindowStaysOnTopHint;
    box->setWindowFlags(flag);
    const std::vector<PulsanteMessaggio> pulsanti = PulsantiDelTipo(r.tipo);
    std::vector<QAbstractButton*> creati;
    for (const PulsanteMessaggio& p : pulsanti) {
        QAbstractButton* b = p.standard != QMessageBox::NoButton
                                 ? static_cast<QAbstractButton*>(box->addButton(p.standard))
                                 : box->addButton(QString(), QMessageBox::ActionRole);
        // A standard button keeps its role (its place and Esc); its text is the program's.
        b->setText(InQString(CString(p.testo)));
        b->setProperty("vantrelRisposta", p.risposta);
        creati.push_back(b);
        // Esc answers Cancel where there is one, OK on a box with only OK; elsewhere it does nothing.
        if (p.risposta == IDCANCEL || pulsanti.size() == 1) box->setEscapeButton(b);
    }
    // A default button past the last one is the first, as the system does.
    size_t predefinito = (r.tipo & MB_DEFMASK) >> 8;
    if (predefinito >= creati.size()) predefinito = 0;
    if (auto* b = qobject_cast<QPushButton*>(creati[predefinito])) box->setDefaultButton(b);
    creati[predefinito]->setFocus();
    return box;
}

int RispostaFinestraMessaggio(const QMessageBox& box, UINT tipo)
{
    const QAbstractButton* b = box.clickedButton();
    if (!b) b = box.escapeButton();
    if (!b) b = box.defaultButton();
    if (b) {
        const QVariant v = b->property("vantrelRisposta");
        if (v.isValid()) return v.toInt();
    }
    return RispostaPredefinita(tipo);
}

FinestreScostate::FinestreScostate()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && CedeAiMessaggi(w)) {
            w->hide();
            m_nascoste.emplace_back(w);
        }
}

FinestreScostate::~FinestreScostate()
{
    for (const QPointer<QWidget>& w : m_nascoste)
        if (w) w->show();
}

void CediAiMessaggi(CWnd* finestra)
{
    if (QWidget* w = finestra ? ui::WidgetDi(finestra->m_hWnd) : nullptr) w->window()->setProperty(kCedeAiMessaggi, true);
}

void InstallaMessaggiSchermo()
{
    ImpostaGestoreMessaggi(MessaggioSchermo);
    ImpostaGestoreSuoni(SuonoSchermo);
}

void CediAlleFinestreModali(CWnd* finestra, std::function<void()> chiudi)
{
    if (QWidget* w = finestra ? ui::WidgetDi(finestra->m_hWnd) : nullptr)
        new GuardiaFinestreModali(w->window(), std::move(chiudi));
}
