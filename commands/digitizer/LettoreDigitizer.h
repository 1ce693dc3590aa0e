// The reader: the one worker thread that runs a tablet's read loop on its open port.
#pragma once

#include "commands/digitizer/CDriverDigitizer.h"
#include "commands/digitizer/PortaComm.h"

class CWinThread;

class LettoreDigitizer
{
public:
    LettoreDigitizer() = default;
    ~LettoreDigitizer() { FermaLettura(); }
    LettoreDigitizer(const LettoreDigitizer&) = delete;
    LettoreDigitizer& operator=(const LettoreDigitizer&) = delete;

    // Stops a running reader, opens the driver's port and starts its loop posting to `principale`.
    // False (port closed again) when the port cannot be opened or the thread cannot start.
    bool AvviaLettura(CDriverDigitizer& driver, HWND principale);
    // Returns once the loop has ended; then the port is closed.
    void FermaLettura();
    bool InCorso() const { return m_pThread != nullptr; }
    PortaComm& Porta() { return m_Porta; }

private:
    PortaComm m_Porta;
    CDriverDigitizer* m_pDriver = nullptr;
    CWinThread* m_pThread = nullptr; // only remembered: the thread object deletes itself
};
