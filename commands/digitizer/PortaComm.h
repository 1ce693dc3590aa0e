// The open serial port of a tablet: opened by settings, owned until closed or destroyed.
#pragma once

#include "commands/digitizer/ParametriComm.h"

class PortaComm
{
public:
    PortaComm() = default;
    ~PortaComm() { Chiudi(); }
    PortaComm(const PortaComm&) = delete;
    PortaComm& operator=(const PortaComm&) = delete;

    // Closes what was open, opens "COM<porta+1>" and writes the settings; on failure shows
    // the system's text captioned "Errore", closes and returns false.
    bool Apri(const ParametriComm& p);
    // Opens the port named (no settings written); false after the same message.
    bool ApriNome(const char* nome);
    bool Chiudi();
    bool Aperta() const { return m_handle != nullptr; }
    HANDLE* Handle() { return &m_handle; }

private:
    bool Fallisce();
    HANDLE m_handle = nullptr;
};

// The system's text for the last error, captioned "Errore".
void MostraErroreSistema();
