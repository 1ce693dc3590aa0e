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

// One modal window of a component, handed to the program: the component's window layer does
// each operation on its own window, so the program never touches the component's objects.
struct FinestraComponente
{
    void* finestra; // the component's window, passed back to every operation
    UINT idModello;
    const char* titolo;
    void (*Clicca)(void* finestra, int id);
    BOOL (*PremiTasto)(void* finestra, int virtualKey, BOOL shift, BOOL ctrl, BOOL alt);
    // Copies at most dimensione - 1 characters and a NUL; answers the length of the whole text.
    int (*LeggiTesto)(void* finestra, int id, char* testo, int dimensione);
    void (*ScriviTesto)(void* finestra, int id, const char* testo);
    BOOL (*ScegliVoce)(void* finestra, int id, int indice);
    BOOL (*SalvaImmagine)(void* finestra, const char* percorso);
    void (*Termina)(void* finestra, INT_PTR risultato);
    BOOL (*Terminata)(void* finestra);
    BOOL (*PulsanteSelezionato)(void* finestra, int id);
    BOOL (*Abilitato)(void* finestra, int id);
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
    // A component's modal window about to run: TRUE when the program answered it (its dialog test
    // hook ran), FALSE when the component runs its own loop. Then the result it ended with.
    BOOL (*FinestraModale)(const FinestraComponente* finestra);
    void (*FinestraModaleChiusa)(UINT idModello, INT_PTR risultato);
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
