/*
 * Opens a serial port, writes its settings and owns the handle; once a step fails, Fallisce
 * reports it and leaves the port closed.
 */
#include "commands/digitizer/PortaComm.h"

#include "platform/core/Hooks.h"

void MostraErroreSistema()
{
    char testo[512] = {};
    FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, testo,
                  sizeof testo, nullptr);
    CString messaggio(testo);
    messaggio.TrimRight();
    MessageBox(nullptr, messaggio, "Errore", MB_OK | MB_ICONERROR);
}

bool PortaComm::Fallisce()
{
    // The message comes first, because CloseHandle may change the last error it reads.
    MostraErroreSistema();
    Chiudi();
    return false;
}

bool PortaComm::ApriNome(const char* nome)
{
    Chiudi();
    HANDLE h = CreateFile(nome, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fallisce();
    // INVALID_HANDLE_VALUE never gets here, so a null handle is the one sign of a closed port.
    m_handle = h;
    return true;
}

bool PortaComm::Apri(const ParametriComm& p)
{
    CString nome;
    nome.Format("COM%i", p.Porta + 1);
    if (!ApriNome(nome)) return false;
    DCB dcb;
    if (!GetCommState(m_handle, &dcb)) return Fallisce();
    ImpostaDCB(dcb, p);
    if (!SetCommState(m_handle, &dcb)) return Fallisce();
    return true;
}

bool PortaComm::Chiudi()
{
    if (!m_handle) return false;
    CloseHandle(m_handle);
    m_handle = nullptr;
    return true;
}
