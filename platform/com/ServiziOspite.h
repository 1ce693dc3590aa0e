// What a program hands to a component library it loads: the component is a separate module
// with its own copy of the platform layer, so message boxes, sounds, clock, folders and the
// registry have to reach the program's own, exactly as system services do.
#pragma once

#include <ctime>

#include "platform/com/Unknown.h"
#include "platform/registry/Registry.h"

struct ServiziRegistro
{
    decltype(&::RegCreateKeyEx) RegCreateKeyEx;
    decltype(&::RegOpenKeyEx) RegOpenKeyEx;
    decltype(&::RegQueryValueEx) RegQueryValueEx;
    decltype(&::RegSetValueEx) RegSetValueEx;
    decltype(&::RegDeleteValue) RegDeleteValue;
    decltype(&::RegDeleteKey) RegDeleteKey;
    decltype(&::RegEnumKeyEx) RegEnumKeyEx;
    decltype(&::RegEnumValue) RegEnumValue;
    decltype(&::RegCloseKey) RegCloseKey;
};

struct ServiziOspite
{
    DWORD dimensione; // sizeof(ServiziOspite) of the program, checked by the component
    int (*Messaggio)(const char* testo, const char* titolo, UINT tipo);
    void (*Suono)(BOOL messaggio, DWORD frequenza, DWORD durata, UINT tipo);
    std::time_t (*Ora)();
    DWORD (*Tick)();
    // Folders and separators as the program has them at the moment of the call.
    const char* cartellaProgramma;
    const char* cartellaTemporanea;
    const char* cartellaImpostazioni;
    const char* cartellaDati;
    char separatoreDecimale;
    char separatoreMigliaia;
    ServiziRegistro registro;
};

// Private class asked from DllGetClassObject right after loading; a library that does not know it
// answers CLASS_E_CLASSNOTAVAILABLE and works with its own services.
extern const CLSID CLSID_CollegamentoOspite;
extern const IID IID_ICollegamentoOspite;
struct ICollegamentoOspite : IUnknown
{
    virtual HRESULT Collega(const ServiziOspite* servizi) = 0;

protected:
    ~ICollegamentoOspite() = default;
};

// The registry this module uses: its own, or the program's once a program has connected.
const ServiziRegistro& RegistroProcesso();
