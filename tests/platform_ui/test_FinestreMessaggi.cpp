// The program's message boxes: each Win32 type's buttons, default button, Esc and icon, the
// owner, and the default that stays where no screen answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <set>

#include "platform/ui/CWnd.h"
#include "platform/ui/FinestreMessaggi.h"
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/FinestreMessaggi.h"

namespace {

int RispostaDi(const QAbstractButton* b) { return b ? b->property("vantrelRisposta").toInt() : 0; }

struct CasoMessaggio
{
    UINT tipo;
    std::set<int> risposte;
    int predefinita;
    int esc; // 0: Esc does not answer with a button of its own choosing
    QMessageBox::Icon icona;
};

TEST(FinestreMessaggi, ButtonsDefaultEscAndIconAsTheTypeAsks)
{
    const CasoMessaggio casi[] = {
        {MB_OK, {IDOK}, IDOK, IDOK, QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, {IDOK, IDCANCEL}, IDOK, IDCANCEL, QMessageBox::Warning},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL, QMessageBox::Question},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL, QMessageBox::NoIcon},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND, {IDYES, IDNO}, IDNO, 0, QMessageBox::Critical},
        // A default past the last button is the first.
        {MB_YESNO | MB_DEFBUTTON3 | MB_ICONASTERISK, {IDYES, IDNO}, IDYES, 0, QMessageBox::Information},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, 0, QMessageBox::NoIcon},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL, QMessageBox::NoIcon},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCONTINUE, IDCANCEL, QMessageBox::NoIcon},
    };
    for (const CasoMessaggio& c : casi) {
        SCOPED_TRACE(c.tipo);
        RichiestaMessaggio r;
        r.testo = "Salvare le modifiche a \"x.qdx\"?";
        r.titolo = "Vantrel";
        r.tipo = c.tipo;
        auto box = CreaFinestraMessaggio(r, nullptr);
        std::set<int> risposte;
        for (const QAbstractButton* b : box->buttons()) risposte.insert(RispostaDi(b));
        EXPECT_EQ(risposte, c.risposte);
        EXPECT_EQ(RispostaDi(box->defaultButton()), c.predefinita);
        if (c.esc) {
            EXPECT_EQ(RispostaDi(box->escapeButton()), c.esc);
        }
        EXPECT_EQ(box->icon(), c.icona);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Vantrel"));
        EXPECT_EQ(box->text(), QStringLiteral("Salvare le modifiche a \"x.qdx\"?"));
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        // Nothing pressed: the answer of Esc where there is one, else of the default button.
        EXPECT_EQ(RispostaFinestraMessaggio(*box, c.tipo), c.esc ? c.esc : c.predefinita);
        // Each button answers its own id.
        for (QAbstractButton* b : box->buttons()) {
            b->click();
            EXPECT_EQ(RispostaFinestraMessaggio(*box, c.tipo), RispostaDi(b));
        }
    }
}

// The buttons speak the program's Italian, and the letter of each answers it as on Windows.
TEST(FinestreMessaggi, ButtonsSayTheProgramsItalian)
{
    struct Caso
    {
        UINT tipo;
        std::set<QString> testi;
    };
    const Caso casi[] = {
        {MB_OK, {"OK"}},
        {MB_OKCANCEL, {"OK", "Annulla"}},
        {MB_YESNOCANCEL, {QString::fromUtf8("&Sì"), "&No", "Annulla"}},
        {MB_YESNO, {QString::fromUtf8("&Sì"), "&No"}},
        {MB_ABORTRETRYIGNORE, {"&Interrompi", "&Riprova", "&Ignora"}},
        {MB_RETRYCANCEL, {"&Riprova", "Annulla"}},
        {MB_CANCELTRYCONTINUE, {"Annulla", "&Riprova", "&Continua"}},
    };
    for (const Caso& c : casi) {
        RichiestaMessaggio r;
        r.tipo = c.tipo;
        auto box = CreaFinestraMessaggio(r, nullptr);
        std::set<QString> testi;
        for (const QAbstractButton* b : box->buttons()) testi.insert(b->text());
        EXPECT_EQ(testi, c.testi) << c.tipo;
    }
}

TEST(FinestreMessaggi, OwnedByTheWindowAndTextsCarriedFromWindows1252)
{
    QWidget proprietario;
    RichiestaMessaggio r;
    r.testo = "Perch\xE9 \x80";
    r.titolo = "Attenzione";
    auto box = CreaFinestraMessaggio(r, &proprietario);
    EXPECT_EQ(box->parentWidget(), &proprietario);
    EXPECT_EQ(box->text(), QString::fromUtf8("Perché €"));
}

TEST(FinestreMessaggi, WithoutAScreenTheBoxAnswersItsDefaultAndShowsNothing)
{
    // The tests run on the offscreen platform, where nobody could answer a window.
    const GestoreMessaggi prima = ImpostaGestoreMessaggi(nullptr);
    InstallaMessaggiSchermo();
    EXPECT_EQ(AfxMessageBox("?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("?", MB_OKCANCEL), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "?", "T", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_TRUE(MessageBeep(0));
    ImpostaGestoreMessaggi(prima);
    ImpostaGestoreSuoni(nullptr);
}

// A box asks for a title and a close button only, whatever its type: no minimise or maximise.
TEST(FinestreMessaggi, NoMinimiseOrMaximiseButtons)
{
    for (UINT tipo : {UINT(MB_OK), UINT(MB_YESNOCANCEL | MB_ICONQUESTION), UINT(MB_OK | MB_TOPMOST)}) {
        RichiestaMessaggio r;
        r.testo = "?";
        r.tipo = tipo;
        auto box = CreaFinestraMessaggio(r, nullptr);
        const Qt::WindowFlags f = box->windowFlags();
        EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint)) << tipo;
        EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint)) << tipo;
        EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint)) << tipo;
        EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint)) << tipo;
        EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint)) << tipo;
        EXPECT_EQ(f.testFlag(Qt::WindowStaysOnTopHint), (tipo & MB_TOPMOST) != 0) << tipo;
    }
}

// Ctrl+C on a box copies its title, text and buttons, as the system's boxes do.
TEST(FinestreMessaggi, CtrlCCopiesTheBoxsText)
{
    RichiestaMessaggio r;
    r.titolo = "Vantrel";
    r.testo = "MATH ERROR : riga\nseconda riga";
    r.tipo = MB_OKCANCEL;
    auto box = CreaFinestraMessaggio(r, nullptr);
    QGuiApplication::clipboard()->clear();
    QKeyEvent copia(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QApplication::sendEvent(box.get(), &copia);
    const QString testo = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(testo.contains(QStringLiteral("\nVantrel\n"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("MATH ERROR : riga\nseconda riga\n"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("OK"))) << testo.toStdString();
    // Other keys do what they did: the box is not answered by them.
    EXPECT_EQ(box->clickedButton(), nullptr);
}

// A window that steps aside for messages (a progress window above every other) is hidden while
// a box is shown and comes back after; other windows, and one hidden already, stay as they were.
TEST(FinestreMessaggi, AProgressWindowStepsAsideWhileABoxIsShown)
{
    CWnd avanzamento, altra, chiusa, distrutta;
    for (CWnd* w : {&avanzamento, &altra, &chiusa, &distrutta})
        ASSERT_TRUE(w->CreateEx(WS_EX_TOPMOST, "VantrelProva", "Avanzamento", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                                nullptr, 0));
    for (CWnd* w : {&avanzamento, &chiusa, &distrutta}) CediAiMessaggi(w);
    chiusa.ShowWindow(SW_HIDE);
    QWidget* qa = ui::WidgetDi(avanzamento.m_hWnd);
    QWidget* qb = ui::WidgetDi(altra.m_hWnd);
    QWidget* qc = ui::WidgetDi(chiusa.m_hWnd);
    ASSERT_TRUE(qa && qb && qc);
    {
        FinestreScostate scostate;
        EXPECT_FALSE(qa->isVisible());
        EXPECT_TRUE(qb->isVisible());
        EXPECT_FALSE(qc->isVisible());
        // Closed while the box is up: nothing to bring back.
        distrutta.DestroyWindow();
    }
    EXPECT_TRUE(qa->isVisible());
    EXPECT_TRUE(qb->isVisible());
    EXPECT_FALSE(qc->isVisible());
    for (CWnd* w : {&avanzamento, &altra, &chiusa}) w->DestroyWindow();
}

} // namespace
