// What a component library needs to be one: its class factory, self-registration, the link to
// the program that loads it, the module's object count and dispatch tables by name.
#pragma once

#include <atomic>

#include "platform/com/Com.h"

struct DescrizioneClasse
{
    const CLSID* clsid;
    const char* progId;
    const char* nome; // shown as the default value of the keys
};

// Writes or removes the HKEY_CLASSES_ROOT keys of one class served by the library at percorso.
HRESULT RegistraClasse(const DescrizioneClasse& classe, const char* percorso);
HRESULT CancellaRegistrazioneClasse(const DescrizioneClasse& classe);

// Absolute path of the module that holds indirizzo (a function of the library itself).
CString PercorsoModulo(const void* indirizzo);

// Objects and locks alive in the module; DllCanUnloadNow answers S_OK at zero.
void BloccaModulo();
void SbloccaModulo();
bool ModuloInUso();

// Answers the program's request to connect its services (see ServiziOspite.h). True when the
// request was that one; the result is then in *hr.
bool RichiestaCollegamentoOspite(REFCLSID clsid, REFIID iid, void** oggetto, HRESULT* hr);

// A class factory that lives as long as the module.
class CFabbricaClasse final : public IClassFactory
{
public:
    using Creatore = HRESULT (*)(REFIID iid, void** oggetto);
    explicit CFabbricaClasse(Creatore crea) : m_crea(crea) {}

    HRESULT QueryInterface(REFIID iid, void** oggetto) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* esterno, REFIID iid, void** oggetto) override;
    HRESULT LockServer(BOOL blocca) override;

private:
    Creatore m_crea;
};

// Member names of a dispatch interface, matched without regard to case.
struct NomeDispatch
{
    const char* nome;
    DISPID id;
};
HRESULT CercaNomiDispatch(const NomeDispatch* tabella, std::size_t voci, LPOLESTR* nomi, UINT conteggio, DISPID* id);

// The arguments of one Invoke, in the order the member declares them (DISPPARAMS keeps them
// last first). A property put's value is apart.
class CArgomentiDispatch
{
public:
    CArgomentiDispatch(DISPPARAMS* parametri, WORD flags);
    // False (with the HRESULT) for named arguments other than a put's value.
    HRESULT Controlla() const { return m_esito; }
    UINT Conteggio() const { return m_conteggio; }
    // Given and not the "omitted" marker.
    bool Presente(UINT i) const;
    // The argument itself, references followed; null when absent.
    VARIANT* Argomento(UINT i) const;
    // The value of a property put; null when none.
    VARIANT* ValorePut() const;
    // Conversions of argument i; a missing argument gives DISP_E_PARAMNOTOPTIONAL,
    // one that does not convert DISP_E_TYPEMISMATCH; *argErr names it.
    HRESULT Testo(UINT i, CString& valore, UINT* argErr) const;
    // The same conversion kept as an automation string (valore holds a VT_BSTR).
    HRESULT Bstr(UINT i, CVariant& valore, UINT* argErr) const;
    HRESULT Intero(UINT i, SHORT& valore, UINT* argErr) const;
    HRESULT Booleano(UINT i, bool& valore, UINT* argErr) const;
    // Writes a text back into a by-reference argument (BSTR or VARIANT); ignored for values.
    HRESULT RestituisciTesto(UINT i, const char* valore) const;
    // Index within rgvarg of argument i, for *argErr.
    UINT IndiceRgvarg(UINT i) const { return m_conteggio - 1 - i + m_spostamento; }

private:
    DISPPARAMS* m_parametri;
    UINT m_conteggio = 0;
    UINT m_spostamento = 0; // 1 when rgvarg[0] is the put value
    HRESULT m_esito = S_OK;
};

// Fills an exception record for a failure the component did not foresee.
HRESULT RiempiEccezione(EXCEPINFO* eccezione, const char* sorgente, const char* descrizione);

// The four exports of an in-process server with one class: class object, self-registration and
// unloading. Used once, at namespace scope, in the library's own source.
#define ESPORTA_SERVER_COM(classe, fabbrica)                                                            \
    extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, \
                                                                                  LPVOID* oggetto)       \
    {                                                                                                   \
        if (!oggetto) return E_POINTER;                                                                 \
        *oggetto = nullptr;                                                                             \
        HRESULT hr = S_OK;                                                                              \
        if (RichiestaCollegamentoOspite(clsid, iid, oggetto, &hr)) return hr;                           \
        if (clsid != *(classe).clsid) return CLASS_E_CLASSNOTAVAILABLE;                                 \
        return (fabbrica).QueryInterface(iid, oggetto);                                                 \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()                       \
    {                                                                                                   \
        return RegistraClasse(classe, PercorsoModulo(reinterpret_cast<const void*>(&DllRegisterServer))); \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()                     \
    {                                                                                                   \
        return CancellaRegistrazioneClasse(classe);                                                     \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()                         \
    {                                                                                                   \
        return ModuloInUso() ? S_FALSE : S_OK;                                                          \
    }
