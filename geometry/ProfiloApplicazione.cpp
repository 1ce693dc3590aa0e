#include "geometry/ProfiloApplicazione.h"

#include "platform/registry/ProfiloApplicazione.h"

int LeggiProfiloIntero(const char* sezione, const char* chiave, int predefinito)
{
    // Without an application object the defaults are used.
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return predefinito;
    return static_cast<int>(profilo->GetProfileInt(sezione, chiave, predefinito));
}

CString LeggiProfiloStringa(const char* sezione, const char* chiave, const char* predefinito)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return CString(predefinito);
    return profilo->GetProfileString(sezione, chiave, predefinito);
}
