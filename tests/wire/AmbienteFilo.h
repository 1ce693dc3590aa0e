// What every wire test needs: the application's profile, and the Qt application object.
#pragma once

#include "platform/registry/ProfiloApplicazione.h"

// The settings every case reads and writes, for the whole test program.
inline CProfiloApplicazione& ProfiloFilo()
{
    static CProfiloApplicazione* profilo = [] {
        auto* p = new CProfiloApplicazione("ProvaFilo");
        p->SetRegistryKey("Prova");
        return p;
    }();
    return *profilo;
}
