#include "platform/com/SafeArray.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr HRESULT kIndiceErrato = static_cast<HRESULT>(0x8002000Bu);     // DISP_E_BADINDEX
constexpr HRESULT kArrayBloccato = static_cast<HRESULT>(0x8002000Du);    // DISP_E_ARRAYISLOCKED
constexpr HRESULT kTipoErrato = static_cast<HRESULT>(0x80020008u);       // DISP_E_BADVARTYPE

// The vartype sits in the four bytes before the descriptor, where OLE keeps it; the prefix keeps
// the descriptor aligned for its pointer member.
constexpr std::size_t kPrefissoSafeArray = 16;
constexpr ULONG kMassimoBlocchi = 65535;
constexpr USHORT kNonNostri = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;

std::atomic<const GESTORE_ELEMENTI_SAFEARRAY*> g_gestori[4];

int IndiceGestore(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR: return 0;
    case VT_DISPATCH: return 1;
    case VT_VARIANT: return 2;
    case VT_UNKNOWN: return 3;
    default: return -1;
    }
}

const GESTORE_ELEMENTI_SAFEARRAY* GestorePerTipo(VARTYPE vt)
{
    const int i = IndiceGestore(vt);
    return i < 0 ? nullptr : g_gestori[i].load(std::memory_order_acquire);
}

const GESTORE_ELEMENTI_SAFEARRAY* GestorePerArray(const SAFEARRAY* psa)
{
    if (psa->fFeatures & FADF_BSTR) return GestorePerTipo(VT_BSTR);
    if (psa->fFeatures & FADF_VARIANT) return GestorePerTipo(VT_VARIANT);
    if (psa->fFeatures & FADF_DISPATCH) return GestorePerTipo(VT_DISPATCH);
    if (psa->fFeatures & FADF_UNKNOWN) return GestorePerTipo(VT_UNKNOWN);
    return nullptr;
}

ULONG DimensioneElemento(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    default: break;
    }
    const GESTORE_ELEMENTI_SAFEARRAY* g = GestorePerTipo(vt);
    return g ? g->cbElemento : 0;
}

std::size_t DimensioneDescrittore(UINT cDims)
{
    const std::size_t base = offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
    return base < sizeof(SAFEARRAY) ? sizeof(SAFEARRAY) : base;
}

DWORD* TipoMemorizzato(SAFEARRAY* psa)
{
    return reinterpret_cast<DWORD*>(reinterpret_cast<unsigned char*>(psa) - sizeof(DWORD));
}

// Number of elements, or false when the product does not fit in memory sizes.
bool ContaElementi(const SAFEARRAY* psa, std::size_t& elementi)
{
    elementi = 1;
    for (UINT d = 0; d < psa->cDims; ++d) {
        const std::size_t n = psa->rgsabound[d].cElements;
        if (n != 0 && elementi > std::numeric_limits<std::size_t>::max() / n) return false;
        elementi *= n;
    }
    return true;
}

bool ContaByte(const SAFEARRAY* psa, std::size_t& byte)
{
    std::size_t elementi = 0;
    if (!ContaElementi(psa, elementi)) return false;
    if (psa->cbElements != 0 && elementi > std::numeric_limits<std::size_t>::max() / psa->cbElements) return false;
    byte = elementi * psa->cbElements;
    return true;
}

void LiberaElementi(SAFEARRAY* psa, std::size_t da, std::size_t a)
{
    const GESTORE_ELEMENTI_SAFEARRAY* g = GestorePerArray(psa);
    if (!g || !g->Libera || !psa->pvData) return;
    auto* dati = static_cast<unsigned char*>(psa->pvData);
    for (std::size_t i = da; i < a; ++i) g->Libera(dati + i * psa->cbElements);
}

} // namespace

void SafeArrayRegistraGestore(VARTYPE vt, const GESTORE_ELEMENTI_SAFEARRAY* gestore)
{
    const int i = IndiceGestore(vt);
    if (i >= 0) g_gestori[i].store(gestore, std::memory_order_release);
}

HRESULT SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut) return E_POINTER;
    *ppsaOut = nullptr;
    if (cDims == 0 || cDims > 0xFFFF) return E_INVALIDARG;
    void* blocco = std::calloc(1, kPrefissoSafeArray + DimensioneDescrittore(cDims));
    if (!blocco) return E_OUTOFMEMORY;
    auto* psa = reinterpret_cast<SAFEARRAY*>(static_cast<unsigned char*>(blocco) + kPrefissoSafeArray);
    psa->cDims = static_cast<USHORT>(cDims);
    *ppsaOut = psa;
    return S_OK;
}

HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut)
{
    const ULONG dimensione = DimensioneElemento(vt);
    if (dimensione == 0) {
        if (ppsaOut) *ppsaOut = nullptr;
        return kTipoErrato;
    }
    const HRESULT hr = SafeArrayAllocDescriptor(cDims, ppsaOut);
    if (FAILED(hr)) return hr;
    SAFEARRAY* psa = *ppsaOut;
    psa->cbElements = dimensione;
    psa->fFeatures = FADF_HAVEVARTYPE;
    if (const GESTORE_ELEMENTI_SAFEARRAY* g = GestorePerTipo(vt)) psa->fFeatures |= g->fFeatures;
    *TipoMemorizzato(psa) = vt;
    return S_OK;
}

HRESULT SafeArrayAllocData(SAFEARRAY* psa)
{
    if (!psa || psa->cDims == 0 || psa->cbElements == 0) return E_INVALIDARG;
    std::size_t byte = 0;
    if (!ContaByte(psa, byte)) return E_OUTOFMEMORY;
    void* dati = std::calloc(1, byte == 0 ? 1 : byte);
    if (!dati) return E_OUTOFMEMORY;
    psa->pvData = dati;
    return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound)
{
    if (!rgsabound) return nullptr;
    SAFEARRAY* psa = nullptr;
    if (FAILED(SafeArrayAllocDescriptorEx(vt, cDims, &psa))) return nullptr;
    // Callers list the leftmost dimension first; the descriptor keeps it last.
    for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = rgsabound[d];
    if (FAILED(SafeArrayAllocData(psa))) {
        SafeArrayDestroyDescriptor(psa);
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    const SAFEARRAYBOUND limite{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &limite);
}

HRESULT SafeArrayDestroyData(SAFEARRAY* psa)
{
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks != 0) return kArrayBloccato;
    std::size_t elementi = 0;
    if (psa->pvData && ContaElementi(psa, elementi)) LiberaElementi(psa, 0, elementi);
    if (psa->fFeatures & kNonNostri) {
        std::size_t byte = 0;
        if (psa->pvData && ContaByte(psa, byte)) std::memset(psa->pvData, 0, byte);
        return S_OK;
    }
    std::free(psa->pvData);
    psa->pvData = nullptr;
    return S_OK;
}

HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa)
{
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks != 0) return kArrayBloccato;
    if (psa->fFeatures & kNonNostri) return S_OK;
    std::free(reinterpret_cast<unsigned char*>(psa) - kPrefissoSafeArray);
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa) return S_OK;
    if (psa->cLocks != 0) return kArrayBloccato;
    const HRESULT hr = SafeArrayDestroyData(psa);
    if (FAILED(hr)) return hr;
    return SafeArrayDestroyDescriptor(psa);
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew)
{
    if (!psa || !psaboundNew || psa->cDims == 0 || psa->cbElements == 0) return E_INVALIDARG;
    if (psa->cLocks != 0) return kArrayBloccato;
    if (psa->fFeatures & (kNonNostri | FADF_FIXEDSIZE)) return E_INVALIDARG;

    std::size_t vecchi = 0;
    if (!ContaElementi(psa, vecchi)) return E_INVALIDARG;
    const SAFEARRAYBOUND precedente = psa->rgsabound[0];
    psa->rgsabound[0] = *psaboundNew;
    std::size_t nuovi = 0, byte = 0;
    if (!ContaElementi(psa, nuovi) || !ContaByte(psa, byte)) {
        psa->rgsabound[0] = precedente;
        return E_OUTOFMEMORY;
    }
    if (!psa->pvData) vecchi = 0;
    if (nuovi < vecchi) LiberaElementi(psa, nuovi, vecchi);
    void* dati = std::realloc(psa->pvData, byte == 0 ? 1 : byte);
    if (!dati) {
        psa->rgsabound[0] = precedente;
        return E_OUTOFMEMORY;
    }
    if (nuovi > vecchi)
        std::memset(static_cast<unsigned char*>(dati) + vecchi * psa->cbElements, 0, (nuovi - vecchi) * psa->cbElements);
    psa->pvData = dati;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks >= kMassimoBlocchi) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (!psa || !ppvData) return E_INVALIDARG;
    *ppvData = nullptr;
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData)
{
    if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
    *ppvData = nullptr;
    if (!psa->pvData) return E_UNEXPECTED;
    std::size_t posizione = 0, passo = 1;
    for (UINT i = 0; i < psa->cDims; ++i) {
        const SAFEARRAYBOUND& limite = psa->rgsabound[psa->cDims - 1 - i];
        const long long scarto = static_cast<long long>(rgIndices[i]) - limite.lLbound;
        if (scarto < 0 || scarto >= static_cast<long long>(limite.cElements)) return kIndiceErrato;
        posizione += static_cast<std::size_t>(scarto) * passo;
        passo *= limite.cElements;
    }
    *ppvData = static_cast<unsigned char*>(psa->pvData) + posizione * psa->cbElements;
    return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(const SAFEARRAY* psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return kIndiceErrato;
    const SAFEARRAYBOUND& limite = psa->rgsabound[psa->cDims - nDim];
    *plUbound = static_cast<LONG>(static_cast<long long>(limite.lLbound) + limite.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return kIndiceErrato;
    *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt)
{
    if (!psa || !pvt) return E_INVALIDARG;
    if (psa->fFeatures & FADF_HAVEVARTYPE) {
        *pvt = static_cast<VARTYPE>(*TipoMemorizzato(const_cast<SAFEARRAY*>(psa)));
        return S_OK;
    }
    if (psa->fFeatures & FADF_BSTR) *pvt = VT_BSTR;
    else if (psa->fFeatures & FADF_UNKNOWN) *pvt = VT_UNKNOWN;
    else if (psa->fFeatures & FADF_DISPATCH) *pvt = VT_DISPATCH;
    else if (psa->fFeatures & FADF_VARIANT) *pvt = VT_VARIANT;
    else if (psa->fFeatures & FADF_RECORD) *pvt = VT_RECORD;
    else return E_INVALIDARG;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv)
{
    if (!psa || !rgIndices || !pv) return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    void* elemento = nullptr;
    hr = SafeArrayPtrOfIndex(psa, rgIndices, &elemento);
    if (SUCCEEDED(hr)) {
        const GESTORE_ELEMENTI_SAFEARRAY* g = GestorePerArray(psa);
        if (g && g->Copia) hr = g->Copia(pv, elemento);
        else std::memcpy(pv, elemento, psa->cbElements);
    }
    SafeArrayUnlock(psa);
    return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv)
{
    if (!psa || !rgIndices) return E_INVALIDARG;
    // Strings and interfaces are passed as the value itself, where a null one is a valid element;
    // every other type by a pointer to the element.
    const bool perValore = (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) != 0;
    if (!pv && !perValore) return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    void* elemento = nullptr;
    hr = SafeArrayPtrOfIndex(psa, rgIndices, &elemento);
    if (SUCCEEDED(hr)) {
        const GESTORE_ELEMENTI_SAFEARRAY* g = GestorePerArray(psa);
        if (g && g->Copia) {
            if (g->Libera) g->Libera(elemento);
            std::memset(elemento, 0, psa->cbElements);
            hr = g->Copia(elemento, perValore ? static_cast<const void*>(&pv) : pv);
        } else {
            std::memcpy(elemento, pv, psa->cbElements);
        }
    }
    SafeArrayUnlock(psa);
    return hr;
}
