/*
 * Ties one open port to the worker thread that reads it: starting again first ends the loop
 * already running.
 */
#include "commands/digitizer/LettoreDigitizer.h"

#include "platform/core/CWinThread.h"

bool LettoreDigitizer::AvviaLettura(CDriverDigitizer& driver, HWND principale)
{
    FermaLettura();
    if (!m_Porta.Apri(driver.m_Parametri)) return false;
    // The driver gets the address of the port's handle, so it is prepared before the thread
    // exists.
    driver.PreparaLettura(m_Porta.Handle(), principale);
    m_pThread = AfxBeginThread(&CDriverDigitizer::EseguiLettura, &driver, THREAD_PRIORITY_LOWEST, 0, 0, nullptr);
    if (!m_pThread) {
        // Nothing will read the port: it is not left open.
        driver.AnnullaLettura();
        m_Porta.Chiudi();
        return false;
    }
    m_pDriver = &driver;
    return true;
}

void LettoreDigitizer::FermaLettura()
{
    if (!m_pThread) return;
    m_pDriver->FermaLettura();
    m_Porta.Chiudi();
    m_pThread = nullptr;
    m_pDriver = nullptr;
}
