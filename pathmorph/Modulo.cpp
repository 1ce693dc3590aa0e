// The library's exports: the two conversions, and the component the program creates by ProgID.
#include <atomic>
#include <new>

#include "document/format/ConvertitorePathmorph.h"
#include "pathmorph/Pathmorph.h"
#include "platform/com/ServerCom.h"

#define ESPORTA extern "C" __attribute__((visibility("default")))

ESPORTA int ConvertiDWGDXF_QDX(const char* sorgente, const char* destinazione, int opzioni,
                               int (*progresso)(int, void*), void* contesto)
{
    return ImportaDXF(sorgente, destinazione, opzioni, progresso, contesto);
}

ESPORTA int ConvertiQDX_DWGDXF(const char* sorgente, const char* destinazione, int versione, int, int)
{
    return EsportaDXF(sorgente, destinazione, versione);
}

namespace {

class Convertitore final : public IConvertitorePathmorph
{
public:
    static HRESULT Crea(REFIID iid, void** oggetto)
    {
        Convertitore* c = new (std::nothrow) Convertitore;
        if (!c) return E_OUTOFMEMORY;
        const HRESULT hr = c->QueryInterface(iid, oggetto);
        c->Release();
        return hr;
    }

    HRESULT QueryInterface(REFIID iid, void** oggetto) override
    {
        if (!oggetto) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IConvertitorePathmorph) {
            *oggetto = static_cast<IConvertitorePathmorph*>(this);
            AddRef();
            return S_OK;
        }
        *oggetto = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_riferimenti; }
    ULONG Release() override
    {
        const ULONG n = --m_riferimenti;
        if (n == 0) delete this;
        return n;
    }

    int ConvertiDWGDXF_QDX(const char* sorgente, const char* destinazione, int opzioni, int (*progresso)(int, void*),
                           void* contesto) override
    {
        return ImportaDXF(sorgente, destinazione, opzioni, progresso, contesto);
    }
    int ConvertiQDX_DWGDXF(const char* sorgente, const char* destinazione, int versione, int, int) override
    {
        return EsportaDXF(sorgente, destinazione, versione);
    }

private:
    Convertitore() { BloccaModulo(); }
    ~Convertitore() { SbloccaModulo(); }
    std::atomic<ULONG> m_riferimenti{1};
};

const DescrizioneClasse kClasse{&CLSID_Pathmorph, kProgIdPathmorph, "Pathmorph DXF converter"};
CFabbricaClasse g_fabbrica(&Convertitore::Crea);

} // namespace

ESPORTA HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* oggetto)
{
    if (!oggetto) return E_POINTER;
    *oggetto = nullptr;
    HRESULT hr = S_OK;
    if (RichiestaCollegamentoOspite(clsid, iid, oggetto, &hr)) return hr;
    if (clsid != CLSID_Pathmorph) return CLASS_E_CLASSNOTAVAILABLE;
    return g_fabbrica.QueryInterface(iid, oggetto);
}

ESPORTA HRESULT DllRegisterServer()
{
    const CString percorso = PercorsoModulo(reinterpret_cast<const void*>(&DllRegisterServer));
    return RegistraClasse(kClasse, percorso);
}

ESPORTA HRESULT DllUnregisterServer() { return CancellaRegistrazioneClasse(kClasse); }

ESPORTA HRESULT DllCanUnloadNow() { return ModuloInUso() ? S_FALSE : S_OK; }
