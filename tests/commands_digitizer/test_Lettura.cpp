// The reader end to end over a pseudo-terminal: port settings, the six models' loops, stop and restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <termios.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "commands/digitizer/CDriverDigitizer.h"
#include "commands/digitizer/LettoreDigitizer.h"
#include "platform/core/CWinThread.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/Messaggi.h"
#include "support/Pty.h"
#include "support/Registro.h"

// Qt keeps the reference to argc and the argv pointer, so both must stay valid for as long as the
// returned object lives.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The cast must name the type created above: deleting through a plain void pointer would run no
// destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// Receiving end of the reader. A command only says that something is waiting, so the window counts
// commands and readings apart: one command may deliver several readings, and a later one may find
// none.
class CPrincipale : public CWnd
{
public:
    std::vector<LetturaDigitizer> letture;
    int comandi = 0;
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        // The low word alone holds the command id; the high word of a WM_COMMAND parameter carries
        // the notification code.
        if (LOWORD(w) != ID_PUNTO_DIGITIZER) return CWnd::OnCommand(w, l);
        ++comandi;
        LetturaDigitizer x;
        while (RecordDigitizerApplicazione().Prendi(x)) letture.push_back(x);
        return TRUE;
    }
};

class Lettura : public ::testing::Test
{
protected:
    // The record belongs to the whole application, so a reading left by an earlier test would
    // otherwise be taken as the first one of this test.
    Lettura()
    {
        EXPECT_TRUE(principale.CreateEx(0, "VantrelProva", "Principale", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
        RecordDigitizerApplicazione().Svuota();
    }
    ~Lettura() override { principale.DestroyWindow(); }

    // Commands posted to the window are handled only while this thread pumps its messages, so the
    // wait has to pump instead of just sleeping. The condition is tested before the deadline, and
    // false means that ms milliseconds passed without it.
    bool Attendi(const std::function<bool()>& fatto, int ms = 3000)
    {
        const auto fine = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!fatto()) {
            if (std::chrono::steady_clock::now() > fine) return false;
            ElaboraMessaggiInCoda();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // This is COM2, the port that index 1 selects in ParametriComm. Members go in reverse order of
    // declaration, so the line outlives the window.
    LineaFinta linea{2};
    CPrincipale principale;
    MessaggiRegistrati messaggi;
};

// Share mode 0 makes this a probe for ownership: it fails while somebody holds the port. A handle
// that does come back must be closed, or the next open fails.
HANDLE ApriCom2() { return CreateFile("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr); }

} // namespace

TEST_F(Lettura, PortOpenedWithTheSixIndexes)
{
    ASSERT_TRUE(linea.Valida());
    PortaComm porta;
    ASSERT_TRUE(porta.Apri(ParametriComm{1, 10, 0, 2, 2, 3}));
    termios t{};
    // Both ends of the pseudo-terminal see one set of line settings, so the slave shows what the
    // port really applied: index 10 gave 9600 baud and stop index 0 a single stop bit.
    ASSERT_EQ(tcgetattr(linea.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    // Opened by this object: nobody else can.
    EXPECT_EQ(ApriCom2(), INVALID_HANDLE_VALUE);
    // A baud index past the list keeps the rate; the rest still applies.
    ASSERT_TRUE(porta.Apri(ParametriComm{1, 18, 0, 2, 1, 3}));
    // Index 18 has just set 256000, so finding that rate after index 19 shows it was kept, while
    // stop index 2 and handshake index 1 did change the flags.
    ASSERT_TRUE(porta.Apri(ParametriComm{1, 19, 2, 2, 1, 3}));
    ASSERT_EQ(tcgetattr(linea.Slave(), &t), 0);
    DCB d;
    ASSERT_TRUE(GetCommState(*porta.Handle(), &d));
    EXPECT_EQ(d.BaudRate, 256000u);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    // An index past the list is passed over silently; it is not an error for the user.
    EXPECT_TRUE(messaggi.Mostrati().empty());
    // 1.5 stop bits do not exist here: the system's message, the port closed, never success.
    EXPECT_FALSE(porta.Apri(ParametriComm{1, 10, 1, 2, 2, 3}));
    EXPECT_FALSE(porta.Aperta());
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_STREQ(messaggi.Mostrati()[0].titolo, "Errore");
    EXPECT_STREQ(messaggi.Mostrati()[0].testo, "The parameter is incorrect.");
    // Opening from outside shows that the handle was really released, not just marked as closed.
    HANDLE h = ApriCom2();
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST(ParametriComm, HandshakeTableAndRangeChecks)
{
    // An index and the flow control fields expected in the DCB after it has been applied.
    struct Caso
    {
        int indice;
        DWORD cts, dsr, dtr, rts, outX, inX;
    };
    const Caso casi[] = {
        {0, 0, 0, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, 1, 1},
        {1, 1, 1, DTR_CONTROL_HANDSHAKE, RTS_CONTROL_HANDSHAKE, 0, 0},
        {2, 0, 0, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, 0, 0},
        {3, 1, 0, DTR_CONTROL_DISABLE, RTS_CONTROL_TOGGLE, 1, 0}, // left as it was
    };
    for (const Caso& c : casi) {
        DCB d;
        // Row 3 expects exactly these values back, so any write made for an unknown index would
        // show. fOutxDsrFlow and fInX are not prefilled and must stay 0.
        d.fOutxCtsFlow = 1;
        d.fDtrControl = DTR_CONTROL_DISABLE;
        d.fRtsControl = RTS_CONTROL_TOGGLE;
        d.fOutX = 1;
        ImpostaHandShake(d, c.indice);
        EXPECT_EQ(d.fOutxCtsFlow, c.cts) << c.indice;
        EXPECT_EQ(d.fOutxDsrFlow, c.dsr) << c.indice;
        EXPECT_EQ(d.fDtrControl, c.dtr) << c.indice;
        EXPECT_EQ(d.fRtsControl, c.rts) << c.indice;
        EXPECT_EQ(d.fOutX, c.outX) << c.indice;
        EXPECT_EQ(d.fInX, c.inX) << c.indice;
    }
    const ParametriComm d{1, 10, 0, 2, 2, 3};
    // The first set sits inside the limits and comes back unchanged. The second is just past them
    // (8 against 7, 19 against 18, 3 against 2), and the third is below zero; both fall back to
    // the defaults passed in.
    EXPECT_EQ(LimitaParametri(ParametriComm{7, 18, 2, 4, 1, 4}, d), (ParametriComm{7, 18, 2, 4, 1, 4}));
    EXPECT_EQ(LimitaParametri(ParametriComm{8, 19, 3, 5, 3, 5}, d), d);
    EXPECT_EQ(LimitaParametri(ParametriComm{-1, -1, -1, -1, -1, -1}, d), d);
}

TEST_F(Lettura, EachModelPostsItsReading)
{
    ASSERT_TRUE(linea.Valida());
    struct Caso
    {
        std::function<CDriverDigitizer*()> crea;
        std::string record;
        double x, y;
        int tasto;
    };
    // In the text records the button character is translated: "123,456,9" gives 12.3, 45.6 and
    // button '1', and the closing 3 and 4 of the first two records also become '1'. The binary
    // records pass their length, because a string built from the pointer alone would end at the
    // first zero byte.
    const Caso casi[] = {
        {[] { return new CDigitizerCoopmes; }, "+12345+543213", 1234.5, 5432.1, '1'},
        {[] { return new CDigitizerNeolt; }, "+1234.567-0012.3404\r", 1234.567, -12.34, '1'},
        {[] { return new CDigitizerSummaBinario; }, std::string("\x98\x64\x00\x16\x01", 5), 5.08, 7.62, '0'},
        {[] { return new CDigitizerWintrax; }, "123,456,9\r", 12.3, 45.6, '1'},
        {[] { return new CDigitizerWacom; }, std::string("\xc0\x00\x64\x00\x01\x48\x22\xc0", 8), 2, 4, '2'},
        {[] { return new CDigitizerSummaAscii; }, "10,20,1\r", 10, 20, '1'},
    };
    for (const Caso& c : casi) {
        std::unique_ptr<CDriverDigitizer> driver(c.crea());
        LettoreDigitizer lettore;
        // The window is shared by all rows, and the checks below look at element 0, which must be
        // this row's reading.
        principale.letture.clear();
        ASSERT_TRUE(lettore.AvviaLettura(*driver, principale.m_hWnd)) << driver->m_sNomeDispositivo;
        linea.Scrivi(c.record);
        ASSERT_TRUE(Attendi([&] { return !principale.letture.empty(); })) << driver->m_sNomeDispositivo;
        EXPECT_NEAR(principale.letture[0].PuntoDigitizerX, c.x, 1e-9) << driver->m_sNomeDispositivo;
        EXPECT_NEAR(principale.letture[0].PuntoDigitizerY, c.y, 1e-9) << driver->m_sNomeDispositivo;
        EXPECT_EQ(principale.letture[0].TastoDigitizer, c.tasto) << driver->m_sNomeDispositivo;
        lettore.FermaLettura();
        // Only for this model is the other end of the line read back: by the time the reader has
        // stopped it must hold exactly one "@".
        if (dynamic_cast<CDigitizerSummaBinario*>(driver.get())) {
            EXPECT_EQ(linea.Leggi(), "@");
        }
        // Stopped: the port is closed and opens again.
        HANDLE h = ApriCom2();
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
}

TEST_F(Lettura, TestModeQueuesForTheDialog)
{
    ASSERT_TRUE(linea.Valida());
    CDigitizerNeolt neolt;
    CodaTestDigitizer coda;
    // The queue notifies the same window that would get normal readings, so the count of commands
    // at the end can tell the two routes apart.
    coda.ImpostaFinestra(principale.m_hWnd);
    neolt.AttivaTest(&coda);
    LettoreDigitizer lettore;
    ASSERT_TRUE(lettore.AvviaLettura(neolt, principale.m_hWnd));
    linea.Scrivi("+0001.000+0002.0004\r");
    std::vector<std::string> righe;
    std::vector<CodaTestDigitizer::Punto> punti;
    // Each call takes what has queued since the last one, so the pieces are collected across
    // polls. The wait ends at the first point, hence its raw line must be queued no later than the
    // point itself.
    ASSERT_TRUE(Attendi([&] {
        std::vector<std::string> r;
        std::vector<CodaTestDigitizer::Punto> p;
        coda.Prendi(r, p);
        righe.insert(righe.end(), r.begin(), r.end());
        punti.insert(punti.end(), p.begin(), p.end());
        return !punti.empty();
    }));
    lettore.FermaLettura();
    // The driver lets go of the queue only after the loop has stopped, so a running loop never
    // loses it halfway.
    neolt.DisattivaTest();
    EXPECT_EQ(righe, std::vector<std::string>{"+0001.000+0002.0004"});
    EXPECT_EQ(punti[0].tasto, '1');
    EXPECT_EQ(principale.comandi, 0); // shown in the dialog, not posted
}

TEST_F(Lettura, RestartStopAndHangUp)
{
    ASSERT_TRUE(linea.Valida());
    CDigitizerWintrax driver;
    LettoreDigitizer lettore;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(lettore.AvviaLettura(driver, principale.m_hWnd));
        // Odd rounds have a record on the way when the restart comes, even rounds an idle line.
        if (i % 2) linea.Scrivi("1,2,9\r");
        // Starting while running restarts.
        ASSERT_TRUE(lettore.AvviaLettura(driver, principale.m_hWnd));
        const auto inizio = std::chrono::steady_clock::now();
        lettore.FermaLettura();
        EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(2)); // a hang, not a timing
        EXPECT_FALSE(lettore.InCorso());
    }
    ASSERT_TRUE(lettore.AvviaLettura(driver, principale.m_hWnd));
    linea.ChiudiMaster();
    // There is no state to wait for here: the pause gives the loop time to meet the dead line
    // before the stop, which must still return and close the port.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    lettore.FermaLettura();
    EXPECT_FALSE(lettore.Porta().Aperta());
}

TEST_F(Lettura, FailuresToStart)
{
    ASSERT_TRUE(linea.Valida());
    CDigitizerWintrax driver;
    LettoreDigitizer lettore;
    // The port is busy: the system's message, no thread.
    HANDLE h = ApriCom2();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(lettore.AvviaLettura(driver, principale.m_hWnd));
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    CloseHandle(h);
    // No thread: the port is closed, and a stop does not wait for a loop that never began.
    ImpostaCreazioneThreadFallisce(true);
    EXPECT_FALSE(lettore.AvviaLettura(driver, principale.m_hWnd));
    // The switch is global, so it goes back before anything else needs a thread.
    ImpostaCreazioneThreadFallisce(false);
    EXPECT_FALSE(lettore.Porta().Aperta());
    // Called on the driver directly after the failed start; if it waited for the loop's end, the
    // test would hang here.
    driver.FermaLettura();
    h = ApriCom2();
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST(RecordDigitizer, ClicksWaitMovesCoalesce)
{
    RecordDigitizer r;
    LetturaDigitizer l;
    EXPECT_FALSE(r.Prendi(l));
    r.Scrivi({1, 1, '0'});
    r.Scrivi({2, 2, '1'});
    r.Scrivi({3, 3, '0'});
    r.Scrivi({4, 4, '0'});
    // The move at 1 is gone because the click followed it, the click at 2 is kept, and the move at
    // 3 was replaced by the one at 4. Two readings come out of four writes.
    ASSERT_TRUE(r.Prendi(l));
    EXPECT_EQ(l.TastoDigitizer, '1');
    EXPECT_EQ(l.PuntoDigitizerX, 2);
    ASSERT_TRUE(r.Prendi(l));
    EXPECT_EQ(l.TastoDigitizer, '0');
    EXPECT_EQ(l.PuntoDigitizerX, 4);
    EXPECT_FALSE(r.Prendi(l));
    // Taking the readings out does not clear the last one.
    EXPECT_EQ(r.Ultima().PuntoDigitizerX, 4);
}

// A driver loads its settings when built and saves them when destroyed, so the inner scopes are
// what writes and rereads the registry. The application and its key must exist before the first
// driver.
TEST(CDriverDigitizer, SettingsRoundTripThroughTheRegistry)
{
    SvuotaRegistroSoftware();
    CProfiloApplicazione app{"Vantrel"};
    app.SetRegistryKey("Fendra");
    {
        CDigitizerSummaAscii d;
        EXPECT_EQ(d.m_Parametri, (ParametriComm{1, 10, 0, 0, 2, 3}));
        d.m_Parametri = ParametriComm{3, 12, 2, 4, 0, 4};
        d.ScalaX = 2.5;
        d.OrigineY = -1.25;
    }
    // Scales are stored as text with six decimals, indexes as integers.
    EXPECT_EQ(app.GetProfileString("Summagraphics - MM ASCI CR", "ScalaX"), CString("2.500000"));
    EXPECT_EQ(app.GetProfileInt("Summagraphics - MM ASCI CR", "Port", -1), 3u);
    {
        CDigitizerSummaAscii d;
        EXPECT_EQ(d.m_Parametri, (ParametriComm{3, 12, 2, 4, 0, 4}));
        EXPECT_DOUBLE_EQ(d.ScalaX, 2.5);
        EXPECT_DOUBLE_EQ(d.OrigineY, -1.25);
    }
    // Indexes out of their lists take the model's defaults.
    app.WriteProfileInt("Wacom", "Port", 99);
    app.WriteProfileInt("Wacom", "BaudRate", -4);
    app.WriteProfileInt("Wacom", "Bit", 5);
    CDigitizerWacom w;
    // The defaults are the model's own: two of these indexes differ from those of the
    // Summagraphics driver above.
    EXPECT_EQ(w.m_Parametri, (ParametriComm{1, 10, 0, 1, 2, 4}));
    EXPECT_DOUBLE_EQ(w.ScalaX, 0.02);
}
