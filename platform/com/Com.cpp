#include "platform/com/Com.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/com/FinestraComponente.h"
#include "platform/com/ServiziOspite.h"
#include "platform/core/Hooks.h"

const CLSID CLSID_CollegamentoOspite = {0x6B1D3E20, 0x5A0C, 0x4E8F, {0x9B, 0x1E, 0x2D, 0x7C, 0x41, 0x03, 0xA5, 0x11}};
const IID IID_ICollegamentoOspite = {0x6B1D3E21, 0x5A0C, 0x4E8F, {0x9B, 0x1E, 0x2D, 0x7C, 0x41, 0x03, 0xA5, 0x11}};

namespace {

thread_local int t_inizializzazioni = 0;

ServiziRegistro& RegistroModificabile()
{
    static ServiziRegistro r{::RegCreateKeyEx, ::RegOpenKeyEx, ::RegQueryValueEx, ::RegSetValueEx, ::RegDeleteValue,
                             ::RegDeleteKey, ::RegEnumKeyEx, ::RegEnumValue, ::RegCloseKey};
    return r;
}

// The default value of a key under HKEY_CLASSES_ROOT; false when missing or not text.
bool LeggiPredefinito(const CString& chiave, CString& valore)
{
    const ServiziRegistro& reg = RegistroProcesso();
    HKEY h = nullptr;
    if (reg.RegOpenKeyEx(HKEY_CLASSES_ROOT, chiave, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    char buffer[4096];
    DWORD tipo = 0;
    DWORD dimensione = sizeof buffer - 1;
    const LONG esito = reg.RegQueryValueEx(h, "", nullptr, &tipo, reinterpret_cast<BYTE*>(buffer), &dimensione);
    reg.RegCloseKey(h);
    if (esito != ERROR_SUCCESS || tipo != REG_SZ || dimensione >= sizeof buffer) return false;
    buffer[dimensione] = '\0';
    valore = buffer;
    return true;
}

struct Modulo
{
    void* handle = nullptr;
};

std::mutex& MutexModuli()
{
    static std::mutex m;
    return m;
}

std::map<std::string, Modulo>& Moduli()
{
    static std::map<std::string, Modulo> m;
    return m;
}

int MessaggioOspite(const char* testo, const char* titolo, UINT tipo)
{
    if (!titolo) return AfxMessageBox(testo, tipo);
    return MessageBox(nullptr, testo, titolo, tipo);
}

void SuonoOspite(BOOL messaggio, DWORD frequenza, DWORD durata, UINT tipo)
{
    if (messaggio) MessageBeep(tipo);
    else Beep(frequenza, durata);
}

char Separatore(LCTYPE quale)
{
    char s[4] = {};
    return GetLocaleInfo(LOCALE_USER_DEFAULT, quale, s, sizeof s) > 0 ? s[0] : '\0';
}

// Hands the program's services to a freshly loaded (or reused) library.
void CollegaOspite(void* handle)
{
    auto dll = reinterpret_cast<FunzioneDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (!dll) return;
    ICollegamentoOspite* collegamento = nullptr;
    if (FAILED(dll(CLSID_CollegamentoOspite, IID_ICollegamentoOspite, reinterpret_cast<void**>(&collegamento)))
        || !collegamento)
        return;
    const CString programma = CartellaDiSistema(CartellaSistema::Programma);
    const CString temporanea = CartellaDiSistema(CartellaSistema::Temporanea);
    const CString impostazioni = CartellaDiSistema(CartellaSistema::Impostazioni);
    const CString dati = CartellaDiSistema(CartellaSistema::Dati);
    ServiziOspite s{};
    s.dimensione = sizeof s;
    s.Messaggio = MessaggioOspite;
    s.Suono = SuonoOspite;
    s.Ora = [] { return OraCorrente(); };
    s.Tick = [] { return GetTickCount(); };
    s.cartellaProgramma = programma;
    s.cartellaTemporanea = temporanea;
    s.cartellaImpostazioni = impostazioni;
    s.cartellaDati = dati;
    s.separatoreDecimale = Separatore(LOCALE_SDECIMAL);
    s.separatoreMigliaia = Separatore(LOCALE_STHOUSAND);
    s.registro = RegistroProcesso();
    s.FinestraModale = FinestraModaleOspite;
    s.FinestraModaleChiusa = FinestraModaleOspiteChiusa;
    collegamento->Collega(&s);
    collegamento->Release();
}

// Loads a component library once and keeps it loaded for the life of the process.
HRESULT CaricaLibreria(const CString& percorso, void** handle)
{
    *handle = nullptr;
    if (percorso.IsEmpty() || percorso[0] != '/') return CO_E_DLLNOTFOUND;
    struct stat info{};
    if (stat(percorso, &info) != 0 || !S_ISREG(info.st_mode)) return CO_E_DLLNOTFOUND;
    std::lock_guard lock(MutexModuli());
    Modulo& m = Moduli()[percorso.str()];
    if (!m.handle) {
        m.handle = dlopen(percorso, RTLD_NOW | RTLD_LOCAL);
        if (!m.handle) {
            Moduli().erase(percorso.str());
            return CO_E_ERRORINDLL;
        }
    }
    *handle = m.handle;
    return S_OK;
}

} // namespace

const ServiziRegistro& RegistroProcesso() { return RegistroModificabile(); }

// Used by the component side once a program has connected.
void ImpostaRegistroProcesso(const ServiziRegistro& registro) { RegistroModificabile() = registro; }

HRESULT CoInitializeEx(LPVOID, DWORD) { return t_inizializzazioni++ == 0 ? S_OK : S_FALSE; }
HRESULT CoInitialize(LPVOID riservato) { return CoInitializeEx(riservato, COINIT_APARTMENTTHREADED); }
void CoUninitialize()
{
    if (t_inizializzazioni > 0) --t_inizializzazioni;
}
HRESULT OleInitialize(LPVOID riservato) { return CoInitialize(riservato); }
void OleUninitialize() { CoUninitialize(); }

LPVOID CoTaskMemAlloc(std::size_t byte) { return std::malloc(byte ? byte : 1); }
LPVOID CoTaskMemRealloc(LPVOID blocco, std::size_t byte) { return std::realloc(blocco, byte ? byte : 1); }
void CoTaskMemFree(LPVOID blocco) { std::free(blocco); }

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (!progId || !clsid) return E_INVALIDARG;
    const CString nome = TestoDaBstr(progId);
    // A ProgID names one key: no separators, no empty name.
    if (nome.IsEmpty() || nome.Find('\\') >= 0 || nome.GetLength() > 255) return CO_E_CLASSSTRING;
    CString testo;
    if (!LeggiPredefinito(nome + "\\CLSID", testo)) return CO_E_CLASSSTRING;
    testo.Trim();
    return LeggiGuid(testo, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR testo, LPCLSID clsid)
{
    if (!testo || !clsid) return E_INVALIDARG;
    if (testo[0] == u'{') return LeggiGuid(TestoDaBstr(testo), clsid) ? S_OK : CO_E_CLASSSTRING;
    return CLSIDFromProgID(testo, clsid);
}

CString PercorsoServerRegistrato(REFCLSID clsid)
{
    CString percorso;
    if (!LeggiPredefinito("CLSID\\" + TestoGuid(clsid) + "\\InprocServer32", percorso)) return CString();
    return percorso;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD contesto, LPVOID, REFIID iid, LPVOID* oggetto)
{
    if (!oggetto) return E_POINTER;
    *oggetto = nullptr;
    if (t_inizializzazioni <= 0) return CO_E_NOTINITIALIZED;
    if (!(contesto & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    const CString percorso = PercorsoServerRegistrato(clsid);
    if (percorso.IsEmpty()) return REGDB_E_CLASSNOTREG;
    void* handle = nullptr;
    HRESULT hr = CaricaLibreria(percorso, &handle);
    if (FAILED(hr)) return hr;
    auto dll = reinterpret_cast<FunzioneDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (!dll) return CO_E_ERRORINDLL;
    CollegaOspite(handle);
    hr = dll(clsid, iid, oggetto);
    if (FAILED(hr)) *oggetto = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* esterno, DWORD contesto, REFIID iid, LPVOID* oggetto)
{
    if (!oggetto) return E_POINTER;
    *oggetto = nullptr;
    IClassFactory* fabbrica = nullptr;
    HRESULT hr = CoGetClassObject(clsid, contesto, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&fabbrica));
    if (FAILED(hr)) return hr;
    if (!fabbrica) return E_UNEXPECTED;
    hr = fabbrica->CreateInstance(esterno, iid, oggetto);
    fabbrica->Release();
    if (FAILED(hr)) *oggetto = nullptr;
    return hr;
}

void CoFreeUnusedLibraries() {}

HRESULT RegistraLibreriaComponente(const char* percorso, bool annulla)
{
    void* handle = nullptr;
    HRESULT hr = CaricaLibreria(CString(percorso), &handle);
    if (FAILED(hr)) return hr;
    auto funzione = reinterpret_cast<FunzioneDllRegistra>(dlsym(handle, annulla ? "DllUnregisterServer" : "DllRegisterServer"));
    if (!funzione) return CO_E_ERRORINDLL;
    CollegaOspite(handle);
    return funzione();
}
