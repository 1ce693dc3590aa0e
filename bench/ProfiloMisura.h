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

// The program's registry key on an application object, with the settings.
inline void ImpostaProfiloMisura(CProfiloApplicazione& profilo)
{
    profilo.SetRegistryKey("Vantrel");
    profilo.WriteProfileInt("", "NumDecimali", 4);
    profilo.WriteProfileInt("", "NumDecimaliAngoli", 2);
    profilo.WriteProfileInt("", "FileRecenti", 4);
    profilo.WriteProfileString("Impostazioni", "Lingua", "Italiano");
    profilo.WriteProfileInt("Impostazioni", "Griglia", 10);
    profilo.WriteProfileString("Recent File List", "File1", "/home/utente/disegni/pezzo.qdx");
    profilo.WriteProfileInt("Stampa", "Orientamento", 2);
}

class ProfiloMisura
{
public:
    ProfiloMisura() : m_profilo("Vantrel") { ImpostaProfiloMisura(m_profilo); }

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
