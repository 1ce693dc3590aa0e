// Starting another program: by name (searched on PATH) or path, with an argument list, never
// through a shell, so no argument is read as a command.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CString.h"

// The program runs on its own; nobody waits for it. False when it cannot be started (not found,
// not executable).
bool AvviaProgramma(const CString& programma, const std::vector<CString>& argomenti);

// A program the caller waits for (post-processors, capture programs, editors).
class CProcessoEsterno
{
public:
    CProcessoEsterno();
    ~CProcessoEsterno(); // a program still running is stopped
    CProcessoEsterno(const CProcessoEsterno&) = delete;
    CProcessoEsterno& operator=(const CProcessoEsterno&) = delete;

    // cartellaLavoro, when not empty, is the child's working directory; ours never changes.
    // False when it cannot start; Errore() says why.
    bool Avvia(const CString& programma, const std::vector<CString>& argomenti,
               const CString& cartellaLavoro = CString());
    bool InEsecuzione() const;
    // Waits up to millisecondi (< 0: no limit). While waiting the waiting hook runs every few
    // milliseconds, so that windows repaint; continua, when given, is asked each time: false
    // stops the program. True when the program has ended.
    bool Attendi(int millisecondi = -1, const std::function<bool()>& continua = {});
    // Asks the program to end, then kills it if it does not within a second.
    void Ferma();
    bool Terminato() const;
    // Ended by a crash or a signal, or stopped.
    bool Caduto() const;
    // The exit code, once Terminato() and not Caduto(); -1 before.
    int CodiceUscita() const;
    CString Errore() const;

private:
    void Concludi();

    struct Dati;
    std::unique_ptr<Dati> m_dati;
};

// Starts and waits: the exit code; -1 when it could not start, -2 when it crashed or was stopped.
int EseguiEAttendi(const CString& programma, const std::vector<CString>& argomenti,
                   const CString& cartellaLavoro = CString());

// Run while a program is waited for (the windows layer installs its event pump); answers the
// previous one.
using AttesaProcesso = std::function<void()>;
AttesaProcesso ImpostaAttesaProcesso(AttesaProcesso attesa);
