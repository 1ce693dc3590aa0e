// The application's profile as a running program has it: HKCU\Software\Vantrel\Vantrel in the
// settings folder (the benchmark's main points $VANTREL_HOME at a folder of its own), holding a
// few settings a user's program has written. While one lives, every settings read of the
// program goes through the registry, as it does in the program; the values equal the defaults,
// so the work measured is the same as without a profile.
#pragma once

#include <QTemporaryDir>

#include <cstdlib>

#include "platform/registry/ProfiloApplicazione.h"

namespace {

class ProfiloMisura
{
public:
    ProfiloMisura() : m_profilo("Vantrel")
    {
        m_profilo.SetRegistryKey("Vantrel");
        m_profilo.WriteProfileInt("", "NumDecimali", 4);
        m_profilo.WriteProfileInt("", "NumDecimaliAngoli", 2);
        m_profilo.WriteProfileInt("", "FileRecenti", 4);
        m_profilo.WriteProfileString("Impostazioni", "Lingua", "Italiano");
        m_profilo.WriteProfileInt("Impostazioni", "Griglia", 10);
        m_profilo.WriteProfileString("Recent File List", "File1", "/home/utente/disegni/pezzo.qdx");
        m_profilo.WriteProfileInt("Stampa", "Orientamento", 2);
    }

private:
    CProfiloApplicazione m_profilo;
};

// The benchmark's own settings folder, never the user's; call first thing in main.
inline void CartellaImpostazioniMisura()
{
    static QTemporaryDir casa;
    setenv("VANTREL_HOME", casa.path().toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", (casa.path() + "/stato").toLocal8Bit().constData(), 1);
}

} // namespace
