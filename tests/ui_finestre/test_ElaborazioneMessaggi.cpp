// Pumping messages inside long work: no backup switch rewritten, no command run by user input.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/PompaMessaggi.h"
#include "ui/finestre/ElaborazioneMessaggi.h"

namespace {

class CFinestraRegistra : public CWnd
{
public:
    std::vector<CString> eventi;

protected:
    afx_msg void OnLButtonDown(UINT, CPoint) { eventi.push_back("click"); }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { eventi.push_back(CString("key-") + static_cast<char>(nChar)); }
    afx_msg LRESULT OnLavoro(WPARAM, LPARAM)
    {
        eventi.push_back("posted");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFinestraRegistra, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_USER + 7, OnLavoro)
END_MESSAGE_MAP()

struct Finestra
{
    CFinestraRegistra w;
    Finestra()
    {
        EXPECT_TRUE(w.CreateEx(0, "VantrelProvaPompa", "P", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        QCoreApplication::processEvents();
        w.eventi.clear();
    }
    ~Finestra() { w.DestroyWindow(); }
    void Clic()
    {
        QCoreApplication::postEvent(w.Widget(), new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    }
    void Tasto(int tasto)
    {
        QCoreApplication::postEvent(w.Widget(), new QKeyEvent(QEvent::KeyPress, tasto, Qt::NoModifier));
    }
};

} // namespace

TEST(ElaboraMessaggiSenzaBackup, HoldsBackupsInMemoryAndLeavesTheProfileAlone)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaPompa");
    profilo.WriteProfileInt("Backup", "Automatico", 1);
    EXPECT_TRUE(BackupAutomaticoAttivo());

    bool sospesoDurante = false;
    UINT profiloDurante = 0;
    QTimer::singleShot(0, [&] {
        sospesoDurante = BackupAutomaticoSospeso();
        profiloDurante = profilo.GetProfileInt("Backup", "Automatico", 0);
    });
    ElaboraMessaggiSenzaBackup();
    EXPECT_TRUE(sospesoDurante);
    EXPECT_EQ(profiloDurante, 1u);   // a crash in the middle cannot leave backups switched off
    EXPECT_FALSE(BackupAutomaticoSospeso());
    EXPECT_TRUE(BackupAutomaticoAttivo());
    {
        CSospendiBackup a;
        CSospendiBackup b;
        EXPECT_FALSE(BackupAutomaticoAttivo());
    }
    EXPECT_TRUE(BackupAutomaticoAttivo());
}

TEST(ElaboraMessaggiSenzaBackup, RunsPostedWorkButDropsInputToOtherWindows)
{
    Finestra f;
    AzzeraStatoTasti();
    f.w.PostMessage(WM_USER + 7);
    f.Clic();
    f.Tasto(Qt::Key_Escape);
    ElaboraMessaggiSenzaBackup();
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"posted"});
    // ESC still reaches the key state that long work polls.
    EXPECT_TRUE(GetAsyncKeyState(VK_ESCAPE) & 1);
    // The dropped input does not come back afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"posted"});
}

TEST(ElaboraMessaggiSenzaBackup, AdmittedWindowTakesInput)
{
    Finestra f;
    AmmettiInputDurantePompa(f.w.m_hWnd, true);
    f.Clic();
    ElaboraMessaggiSenzaBackup();
    AmmettiInputDurantePompa(f.w.m_hWnd, false);
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"click"});
}

TEST(ElaboraMessaggiSenzaBackup, NestedCallFromAHandlerDoesNothing)
{
    int annidate = 0;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(PompaInCorso());
        ElaboraMessaggiSenzaBackup();
        ++annidate;
    });
    ElaboraMessaggiSenzaBackup();
    EXPECT_EQ(annidate, 1);
    EXPECT_FALSE(PompaInCorso());
}

TEST(SvuotaTastiera, DropsTheWindowsKeysEvenWhenAdmitted)
{
    Finestra f;
    AmmettiInputDurantePompa(f.w.m_hWnd, true);
    f.Tasto(Qt::Key_A);
    f.Clic();
    SvuotaTastiera(f.w.m_hWnd);
    AmmettiInputDurantePompa(f.w.m_hWnd, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.w.eventi, std::vector<CString>{"click"});
}

namespace {

// Counts the quits that reach the application, and takes them so the test run goes on.
class ContaUscite : public QObject
{
public:
    int uscite = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Quit) return false;
        ++uscite;
        return true;
    }
};

} // namespace

// A quit (session end) that arrives while long work pumps ends the work and is not lost: it
// reaches the application once the work is over. The work's pump runs as a pump in progress.
TEST(ElaboraMessaggiConTastiAmmessi, UnaUscitaFermaIlLavoroEArrivaDopo)
{
    Finestra f;
    QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    bool inCorso = false;
    f.w.PostMessage(WM_USER + 7, 0, 0);
    QTimer::singleShot(0, [&] { inCorso = PompaInCorso(); });
    QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
    EXPECT_FALSE(ElaboraMessaggiConTastiAmmessi(nullptr));
    EXPECT_TRUE(inCorso);
    EXPECT_FALSE(PompaInCorso());
    ContaUscite conta;
    app->installEventFilter(&conta);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    app->removeEventFilter(&conta);
    EXPECT_EQ(conta.uscite, 1);
    // With nothing ending it, the work goes on.
    EXPECT_TRUE(ElaboraMessaggiConTastiAmmessi(nullptr));
}
