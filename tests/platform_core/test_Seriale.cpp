#include <gtest/gtest.h>

#include <termios.h>

#include "platform/core/Seriale.h"
#include "support/Pty.h"

namespace {

HANDLE Apri(const char* nome) { return CreateFile(nome, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr); }

} // namespace

TEST(Seriale, PortNamesMapToDevices)
{
    EXPECT_STREQ(DispositivoSeriale(1), "/dev/ttyS0");
    EXPECT_STREQ(DispositivoSeriale(8), "/dev/ttyS7");
    ImpostaDispositivoSeriale(3, "/tmp/nessuna-porta");
    EXPECT_STREQ(DispositivoSeriale(3), "/tmp/nessuna-porta");
    EXPECT_EQ(Apri("COM3"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ImpostaDispositivoSeriale(3, nullptr);
    EXPECT_STREQ(DispositivoSeriale(3), "/dev/ttyS2");
    for (const char* nome : {"COM0", "COM", "LPT1", "COMx", "C:\\file.txt"}) {
        EXPECT_EQ(Apri(nome), INVALID_HANDLE_VALUE) << nome;
    }
}

TEST(Seriale, OpenIsExclusiveUntilClosed)
{
    LineaFinta linea(2);
    ASSERT_TRUE(linea.Valida());
    HANDLE h = Apri("COM2");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Apri("\\\\.\\COM2"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    HANDLE h2 = Apri("COM2");
    ASSERT_NE(h2, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h2));
}

TEST(Seriale, StateWrittenIsReadBackAndSeenByTermios)
{
    LineaFinta linea(2);
    ASSERT_TRUE(linea.Valida());
    HANDLE h = Apri("COM2");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    struct Caso { DWORD baud; BYTE bit, parita, stop; bool rtscts, xon; };
    const Caso casi[] = {
        {9600, 7, EVENPARITY, ONESTOPBIT, false, false}, {19200, 8, NOPARITY, TWOSTOPBITS, true, false},
        {14400, 8, ODDPARITY, ONESTOPBIT, false, true},  {56000, 5, MARKPARITY, ONESTOPBIT, false, false},
        {128000, 6, SPACEPARITY, TWOSTOPBITS, false, false}, {256000, 8, NOPARITY, ONESTOPBIT, false, false},
        {75, 7, ODDPARITY, ONESTOPBIT, false, false},    {115200, 8, EVENPARITY, ONESTOPBIT, false, false},
    };
    for (const Caso& c : casi) {
        DCB d;
        ASSERT_TRUE(GetCommState(h, &d));
        d.BaudRate = c.baud;
        d.ByteSize = c.bit;
        d.Parity = c.parita;
        d.StopBits = c.stop;
        d.fOutxCtsFlow = c.rtscts;
        d.fRtsControl = c.rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
        d.fOutX = d.fInX = c.xon;
        ASSERT_TRUE(SetCommState(h, &d)) << c.baud;
        DCB r;
        ASSERT_TRUE(GetCommState(h, &r));
        EXPECT_EQ(r.BaudRate, c.baud);
        // A pseudo-terminal always carries 8 bits without parity (the kernel's pty driver); a real port keeps them.
        EXPECT_EQ(r.StopBits, c.stop) << c.baud;
        EXPECT_EQ(r.fOutxCtsFlow != 0, c.rtscts) << c.baud;
        EXPECT_EQ(r.fOutX != 0, c.xon) << c.baud;
        termios t{};
        ASSERT_EQ(tcgetattr(linea.Slave(), &t), 0);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xon);
        if (c.baud == 9600) {
            EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
            EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
        }
    }
    // What the line cannot do fails as the system would: never reported as done.
    for (auto cambia : {+[](DCB& d) { d.StopBits = ONE5STOPBITS; }, +[](DCB& d) { d.ByteSize = 4; },
                        +[](DCB& d) { d.Parity = 7; }, +[](DCB& d) { d.BaudRate = 0; }}) {
        DCB d;
        ASSERT_TRUE(GetCommState(h, &d));
        cambia(d);
        EXPECT_FALSE(SetCommState(h, &d));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_TRUE(CloseHandle(h));
    DCB d;
    EXPECT_FALSE(GetCommState(h, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Seriale, BytesWaitingReadAndWrite)
{
    LineaFinta linea(2);
    ASSERT_TRUE(linea.Valida());
    HANDLE h = Apri("COM2");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    COMSTAT stato;
    DWORD errori = 1;
    ASSERT_TRUE(ClearCommError(h, &errori, &stato));
    EXPECT_EQ(stato.cbInQue, 0u);
    EXPECT_EQ(errori, 0u);
    EXPECT_FALSE(AttendiDatiSeriale(h, 20));
    linea.Scrivi("123,456,9\r");
    EXPECT_TRUE(AttendiDatiSeriale(h, 2000));
    ASSERT_TRUE(ClearCommError(h, &errori, &stato));
    EXPECT_EQ(stato.cbInQue, 10u);
    char b[64] = {};
    DWORD letti = 0;
    ASSERT_TRUE(ReadFile(h, b, stato.cbInQue, &letti, nullptr));
    EXPECT_EQ(std::string(b, letti), "123,456,9\r"); // raw: no line translation
    ASSERT_TRUE(ReadFile(h, b, sizeof b, &letti, nullptr));
    EXPECT_EQ(letti, 0u); // nothing waiting: never blocks
    const char at = 0x40;
    DWORD scritti = 0;
    ASSERT_TRUE(WriteFile(h, &at, 1, &scritti, nullptr));
    EXPECT_EQ(scritti, 1u);
    EXPECT_EQ(linea.Leggi(), "@");
    // The far side hung up: waiting still waits, reading ends in no data, nothing spins.
    linea.ChiudiMaster();
    EXPECT_FALSE(AttendiDatiSeriale(h, 30));
    stato = COMSTAT{};
    EXPECT_FALSE(ClearCommError(h, &errori, &stato) && stato.cbInQue != 0);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(Seriale, DefaultConfigAndErrorTexts)
{
    LineaFinta linea(2);
    ASSERT_TRUE(linea.Valida());
    COMMCONFIG c;
    DWORD n = sizeof c;
    ASSERT_TRUE(GetDefaultCommConfig("COM2", &c, &n));
    EXPECT_EQ(c.dcb.BaudRate, 9600u);
    EXPECT_EQ(c.dcb.ByteSize, 8);
    EXPECT_EQ(c.dcb.Parity, NOPARITY);
    EXPECT_EQ(c.dcb.StopBits, ONESTOPBIT);
    ImpostaDispositivoSeriale(4, "/tmp/nessuna-porta");
    EXPECT_FALSE(GetDefaultCommConfig("COM4", &c, &n));
    ImpostaDispositivoSeriale(4, nullptr);
    char testo[256];
    EXPECT_GT(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_SHARING_VIOLATION, 0, testo, sizeof testo, nullptr), 0u);
    EXPECT_NE(std::string(testo).find("used by another process"), std::string::npos);
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, testo, 4, nullptr), 3u);
    EXPECT_STREQ(testo, "Acc");
}
