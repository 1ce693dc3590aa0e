// The library's exports: the two conversions, and the component the program creates by ProgID.
#include <atomic>
#include <new>

#include "document/format/ConvertitorePathmorph.h"
#include "pathmorph/Pathmorph.h"
#include "platform/com/ServerCom.h"
#include "platform/core/MemoriaGrande.h"

#define ESPORTA extern "C" __attribute__((visibility("default")))

namespace {

// The library keeps its own object pool (its entities never reach the program's): the pages a
// conversion's drawing held go back to the system once it is done, or the program would keep a
// DXF's drawing twice for as long as it runs.
int RendeLaMemoria(int esito)
{
    memoria::RendiMemoriaLiberata();
    return esito;
}

} // namespace

ESPORTA int ConvertiDWGDXF_QDX(const char* sorgente, const char* destinazione, int opzioni,
                               int (*progresso)(int, void*), void* contesto)
{
    return RendeLaMemoria(ImportaDXF(sorgente, destinazione, opzioni, progresso, contesto));
}

ESPORTA int ConvertiQDX_DWGDXF(const char* sorgente, const char* destinazione, int versione, int, int)
{
    return RendeLaMemoria(EsportaDXF(sorgente, destinazione, versione));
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
        return RendeLaMemoria(ImportaDXF(sorgente, destinazione, opzioni, progresso, contesto));
    }
    int ConvertiQDX_DWGDXF(const char* sorgente, const char* destinazione, int versione, int, int) override
    {
        return RendeLaMemoria(EsportaDXF(sorgente, destinazione, versione));
    }

private:
    Convertitore() { BloccaModulo(); }
    ~Convertitore() { SbloccaModulo(); }
    std::atomic<ULONG> m_riferimenti{1};
};

const DescrizioneClasse kClasse{&CLSID_Pathmorph, kProgIdPathmorph, "Pathmorph DXF converter"};
CFabbricaClasse g_fabbrica(&Convertitore::Crea);

} // namespace

ESPORTA_SERVER_COM(kClasse, g_fabbrica)
