// The library's four exports: class object, self-registration and unloading.
#include "paramset/Parametri.h"
#include "platform/com/ServerCom.h"

#define ESPORTA extern "C" __attribute__((visibility("default")))

namespace {
const DescrizioneClasse kClasse{&CLSID_Parametri, kProgIdParametri, "FENDRA - ZEVparamset Parametri"};
CFabbricaClasse g_fabbrica(&Parametri::Crea);
} // namespace

ESPORTA HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* oggetto)
{
    if (!oggetto) return E_POINTER;
    *oggetto = nullptr;
    HRESULT hr = S_OK;
    if (RichiestaCollegamentoOspite(clsid, iid, oggetto, &hr)) return hr;
    if (clsid != CLSID_Parametri) return CLASS_E_CLASSNOTAVAILABLE;
    return g_fabbrica.QueryInterface(iid, oggetto);
}

ESPORTA HRESULT DllRegisterServer()
{
    const CString percorso = PercorsoModulo(reinterpret_cast<const void*>(&DllRegisterServer));
    return RegistraClasse(kClasse, percorso);
}

ESPORTA HRESULT DllUnregisterServer() { return CancellaRegistrazioneClasse(kClasse); }

ESPORTA HRESULT DllCanUnloadNow() { return ModuloInUso() ? S_FALSE : S_OK; }
