#include "platform/com/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/com/Unknown.h"

namespace {

constexpr bool kArrays = true;

bool TipoSemplice(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool TipoValido(VARTYPE vt)
{
    if (vt & VT_BYREF) {
        const VARTYPE base = vt & static_cast<VARTYPE>(~VT_BYREF);
        return base == VT_VARIANT || TipoSemplice(base & VT_TYPEMASK) || (base & VT_ARRAY);
    }
    if (vt & VT_ARRAY) return kArrays && TipoSemplice(vt & VT_TYPEMASK);
    return TipoSemplice(vt);
}

// The numeric value of a variant, when it has one.
bool ValoreNumerico(const VARIANT& v, double& d)
{
    switch (v.vt) {
    case VT_EMPTY: d = 0; return true;
    case VT_I2: d = v.iVal; return true;
    case VT_I4: d = v.lVal; return true;
    case VT_INT: d = v.intVal; return true;
    case VT_R4: d = v.fltVal; return true;
    case VT_R8: case VT_DATE: d = v.dblVal; return true;
    case VT_BOOL: d = v.boolVal ? -1 : 0; return true;
    case VT_I1: d = v.cVal; return true;
    case VT_UI1: d = v.bVal; return true;
    case VT_UI2: d = v.uiVal; return true;
    case VT_UI4: d = v.ulVal; return true;
    case VT_UINT: d = v.uintVal; return true;
    case VT_I8: d = static_cast<double>(v.llVal); return true;
    case VT_UI8: d = static_cast<double>(static_cast<ULONGLONG>(v.llVal)); return true;
    case VT_CY: d = static_cast<double>(v.cyVal.int64) / 10000.0; return true;
    default: return false;
    }
}

HRESULT NumeroDaTesto(BSTR testo, double& d)
{
    CString t = TestoDaBstr(testo);
    t.Trim();
    if (t.IsEmpty()) return DISP_E_TYPEMISMATCH;
    char* fine = nullptr;
    errno = 0;
    d = LeggiDoubleC(t.GetString(), &fine);
    if (!fine || *fine != '\0' || std::isnan(d)) return DISP_E_TYPEMISMATCH;
    if (errno == ERANGE || std::isinf(d)) return DISP_E_OVERFLOW;
    return S_OK;
}

// Rounds half to even, as automation conversions do.
HRESULT InteroLimitato(double d, double minimo, double massimo, LONGLONG& r)
{
    if (std::isnan(d)) return DISP_E_TYPEMISMATCH;
    const double arrotondato = std::nearbyint(d);
    if (arrotondato < minimo || arrotondato > massimo) return DISP_E_OVERFLOW;
    r = static_cast<LONGLONG>(arrotondato);
    return S_OK;
}

CString TestoDaNumero(const VARIANT& v)
{
    switch (v.vt) {
    case VT_R4: return CString(FormattaC("%.7g", static_cast<double>(v.fltVal)));
    case VT_R8: case VT_DATE: return CString(FormattaC("%.15g", v.dblVal));
    case VT_CY: return CString(FormattaC("%.4f", static_cast<double>(v.cyVal.int64) / 10000.0));
    case VT_UI8: return CString(FormattaC("%llu", static_cast<unsigned long long>(v.llVal)));
    default: {
        double d = 0;
        ValoreNumerico(v, d);
        return CString(FormattaC("%.0f", d));
    }
    }
}

void LiberaBstr(void* e) { BSTR* b = static_cast<BSTR*>(e); SysFreeString(*b); *b = nullptr; }
HRESULT CopiaBstr(void* d, const void* o)
{
    const BSTR sorgente = *static_cast<const BSTR*>(o);
    BSTR* bersaglio = static_cast<BSTR*>(d);
    *bersaglio = sorgente ? SysAllocStringLen(sorgente, SysStringLen(sorgente)) : nullptr;
    return (sorgente && !*bersaglio) ? E_OUTOFMEMORY : S_OK;
}
void LiberaVariant(void* e) { VariantClear(static_cast<VARIANT*>(e)); }
HRESULT CopiaVariant(void* d, const void* o)
{
    VariantInit(static_cast<VARIANT*>(d));
    return VariantCopy(static_cast<VARIANT*>(d), static_cast<const VARIANT*>(o));
}
void LiberaInterfaccia(void* e)
{
    IUnknown** p = static_cast<IUnknown**>(e);
    if (*p) (*p)->Release();
    *p = nullptr;
}
HRESULT CopiaInterfaccia(void* d, const void* o)
{
    IUnknown* p = *static_cast<IUnknown* const*>(o);
    if (p) p->AddRef();
    *static_cast<IUnknown**>(d) = p;
    return S_OK;
}

// Arrays of strings, variants and interfaces learn here how to copy and free one element.
struct RegistraElementiArray
{
    RegistraElementiArray()
    {
        static const GESTORE_ELEMENTI_SAFEARRAY bstr{sizeof(BSTR), FADF_BSTR, LiberaBstr, CopiaBstr};
        static const GESTORE_ELEMENTI_SAFEARRAY variant{sizeof(VARIANT), FADF_VARIANT, LiberaVariant, CopiaVariant};
        static const GESTORE_ELEMENTI_SAFEARRAY unk{sizeof(IUnknown*), FADF_UNKNOWN, LiberaInterfaccia, CopiaInterfaccia};
        static const GESTORE_ELEMENTI_SAFEARRAY disp{sizeof(IDispatch*), FADF_DISPATCH, LiberaInterfaccia, CopiaInterfaccia};
        SafeArrayRegistraGestore(VT_BSTR, &bstr);
        SafeArrayRegistraGestore(VT_VARIANT, &variant);
        SafeArrayRegistraGestore(VT_UNKNOWN, &unk);
        SafeArrayRegistraGestore(VT_DISPATCH, &disp);
    }
};
const RegistraElementiArray g_registraElementi;

} // namespace

HRESULT SafeArrayCopy(SAFEARRAY* origine, SAFEARRAY** copia)
{
    if (!origine || !copia) return E_INVALIDARG;
    *copia = nullptr;
    VARTYPE vt = VT_EMPTY;
    HRESULT hr = SafeArrayGetVartype(origine, &vt);
    if (FAILED(hr)) return hr;
    const UINT dimensioni = SafeArrayGetDim(origine);
    if (dimensioni == 0) return E_INVALIDARG;
    std::vector<SAFEARRAYBOUND> limiti(dimensioni);
    ULONGLONG elementi = 1;
    for (UINT i = 0; i < dimensioni; ++i) {
        LONG basso = 0, alto = 0;
        if (FAILED(hr = SafeArrayGetLBound(origine, i + 1, &basso)) || FAILED(hr = SafeArrayGetUBound(origine, i + 1, &alto)))
            return hr;
        limiti[i].lLbound = basso;
        limiti[i].cElements = static_cast<ULONG>(static_cast<LONGLONG>(alto) - basso + 1);
        elementi *= limiti[i].cElements;
    }
    SAFEARRAY* nuovo = SafeArrayCreate(vt, dimensioni, limiti.data());
    if (!nuovo) return E_OUTOFMEMORY;
    void* da = nullptr;
    void* a = nullptr;
    if (FAILED(hr = SafeArrayAccessData(origine, &da))) {
        SafeArrayDestroy(nuovo);
        return hr;
    }
    SafeArrayAccessData(nuovo, &a);
    const ULONG dimensione = SafeArrayGetElemsize(origine);
    for (ULONGLONG i = 0; i < elementi && SUCCEEDED(hr); ++i) {
        char* d = static_cast<char*>(a) + i * dimensione;
        const char* o = static_cast<const char*>(da) + i * dimensione;
        switch (vt) {
        case VT_BSTR: hr = CopiaBstr(d, o); break;
        case VT_VARIANT: hr = CopiaVariant(d, o); break;
        case VT_UNKNOWN: case VT_DISPATCH: hr = CopiaInterfaccia(d, o); break;
        default: std::memcpy(d, o, dimensione); break;
        }
    }
    SafeArrayUnaccessData(nuovo);
    SafeArrayUnaccessData(origine);
    if (FAILED(hr)) {
        SafeArrayDestroy(nuovo);
        return hr;
    }
    *copia = nuovo;
    return S_OK;
}

void VariantInit(VARIANT* v)
{
    if (!v) return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v) return E_INVALIDARG;
    if (!TipoValido(v->vt)) return DISP_E_BADVARTYPE;
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            if (v->parray) SafeArrayDestroy(v->parray);
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal) {
            v->punkVal->Release();
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    if (!TipoValido(src->vt)) return DISP_E_BADVARTYPE;
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) return hr;
    VARIANT copia = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            copia.parray = nullptr;
            if (src->parray) {
                const HRESULT hrArray = SafeArrayCopy(src->parray, &copia.parray);
                if (FAILED(hrArray)) return hrArray;
            }
        } else if (src->vt == VT_BSTR && src->bstrVal) {
            copia.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            if (!copia.bstrVal) return E_OUTOFMEMORY;
        } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
            src->punkVal->AddRef();
        }
    }
    *dest = copia;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src) return E_INVALIDARG;
    if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
    if (!src->byref) return E_INVALIDARG;
    const VARTYPE base = src->vt & static_cast<VARTYPE>(~VT_BYREF);
    if (base == VT_VARIANT) {
        if (src->pvarVal == dest) return S_OK;
        return VariantCopyInd(dest, src->pvarVal);
    }
    VARIANT valore;
    VariantInit(&valore);
    valore.vt = base;
    switch (base) {
    case VT_I2: case VT_UI2: valore.iVal = *src->piVal; break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: valore.lVal = *src->plVal; break;
    case VT_R4: valore.fltVal = *src->pfltVal; break;
    case VT_R8: case VT_DATE: valore.dblVal = *src->pdblVal; break;
    case VT_BOOL: valore.boolVal = *src->pboolVal; break;
    case VT_I1: case VT_UI1: valore.bVal = *src->pbVal; break;
    case VT_I8: case VT_UI8: case VT_CY: valore.llVal = *static_cast<LONGLONG*>(src->byref); break;
    case VT_BSTR: valore.bstrVal = *src->pbstrVal; break;
    case VT_DISPATCH: case VT_UNKNOWN: valore.punkVal = *src->ppunkVal; break;
    default:
        if (base & VT_ARRAY) {
            valore.parray = *src->pparray;
            break;
        }
        return DISP_E_BADVARTYPE;
    }
    // valore borrows; VariantCopy makes the owned copy.
    return VariantCopy(dest, &valore);
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt)
{
    if (!dest || !src) return E_INVALIDARG;
    VARIANT sorgente;
    VariantInit(&sorgente);
    HRESULT hr = VariantCopyInd(&sorgente, src);
    if (FAILED(hr)) return hr;

    VARIANT r;
    VariantInit(&r);
    r.vt = vt;
    hr = S_OK;
    double d = 0;
    if (sorgente.vt == vt) {
        VariantClear(&sorgente);
        if (dest == src) return S_OK;
        return VariantCopyInd(dest, src);
    }
    if (sorgente.vt == VT_NULL || sorgente.vt == VT_DISPATCH || sorgente.vt == VT_UNKNOWN || sorgente.vt == VT_ERROR
        || (sorgente.vt & VT_ARRAY)) {
        hr = vt == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
    } else {
        switch (vt) {
        case VT_EMPTY:
            break;
        case VT_BSTR:
            if (sorgente.vt == VT_BOOL) {
                const bool vero = sorgente.boolVal != 0;
                r.bstrVal = AllocaBstr((flags & VARIANT_ALPHABOOL) ? (vero ? "True" : "False") : (vero ? "-1" : "0"));
            } else if (sorgente.vt == VT_EMPTY) {
                r.bstrVal = SysAllocStringLen(nullptr, 0);
            } else {
                r.bstrVal = AllocaBstr(TestoDaNumero(sorgente));
            }
            if (!r.bstrVal) hr = E_OUTOFMEMORY;
            break;
        case VT_BOOL:
            if (sorgente.vt == VT_BSTR) {
                CString t = TestoDaBstr(sorgente.bstrVal);
                t.Trim();
                if (t.CompareNoCase("True") == 0) d = -1;
                else if (t.CompareNoCase("False") == 0) d = 0;
                else hr = NumeroDaTesto(sorgente.bstrVal, d);
            } else {
                ValoreNumerico(sorgente, d);
            }
            r.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_I2: case VT_I4: case VT_INT: case VT_R4: case VT_R8: case VT_UI1: case VT_I1: case VT_UI2:
        case VT_UI4: case VT_UINT: case VT_I8: {
            if (sorgente.vt == VT_BSTR) hr = NumeroDaTesto(sorgente.bstrVal, d);
            else if (!ValoreNumerico(sorgente, d)) hr = DISP_E_TYPEMISMATCH;
            if (FAILED(hr)) break;
            LONGLONG n = 0;
            switch (vt) {
            case VT_I2: hr = InteroLimitato(d, -32768, 32767, n); r.iVal = static_cast<SHORT>(n); break;
            case VT_I4: case VT_INT: hr = InteroLimitato(d, -2147483648.0, 2147483647.0, n); r.lVal = static_cast<LONG>(n); break;
            case VT_UI1: hr = InteroLimitato(d, 0, 255, n); r.bVal = static_cast<BYTE>(n); break;
            case VT_I1: hr = InteroLimitato(d, -128, 127, n); r.cVal = static_cast<char>(n); break;
            case VT_UI2: hr = InteroLimitato(d, 0, 65535, n); r.uiVal = static_cast<USHORT>(n); break;
            case VT_UI4: case VT_UINT: hr = InteroLimitato(d, 0, 4294967295.0, n); r.ulVal = static_cast<ULONG>(n); break;
            case VT_I8: hr = InteroLimitato(d, -9.2233720368547758e18, 9.2233720368547748e18, n); r.llVal = n; break;
            case VT_R4:
                if (std::fabs(d) > std::numeric_limits<float>::max()) hr = DISP_E_OVERFLOW;
                else r.fltVal = static_cast<float>(d);
                break;
            default: r.dblVal = d; break;
            }
            break;
        }
        default:
            hr = DISP_E_BADVARTYPE;
        }
    }
    VariantClear(&sorgente);
    if (FAILED(hr)) {
        VariantClear(&r);
        return hr;
    }
    VariantClear(dest);
    *dest = r;
    return S_OK;
}

void LiberaExcepInfo(EXCEPINFO* info)
{
    if (!info) return;
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    info->bstrSource = info->bstrDescription = info->bstrHelpFile = nullptr;
}

CVariant CVariant::Testo(const char* testo)
{
    CVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = AllocaBstr(testo);
    return v;
}
CVariant CVariant::Intero(SHORT valore) { CVariant v; v.vt = VT_I2; v.iVal = valore; return v; }
CVariant CVariant::Lungo(LONG valore) { CVariant v; v.vt = VT_I4; v.lVal = valore; return v; }
CVariant CVariant::Singolo(FLOAT valore) { CVariant v; v.vt = VT_R4; v.fltVal = valore; return v; }
CVariant CVariant::Doppio(DOUBLE valore) { CVariant v; v.vt = VT_R8; v.dblVal = valore; return v; }
CVariant CVariant::Booleano(bool valore) { CVariant v; v.vt = VT_BOOL; v.boolVal = valore ? VARIANT_TRUE : VARIANT_FALSE; return v; }
CVariant CVariant::Omesso() { CVariant v; v.vt = VT_ERROR; v.scode = DISP_E_PARAMNOTFOUND; return v; }
CVariant CVariant::RiferimentoTesto(BSTR* testo) { CVariant v; v.vt = VT_BSTR | VT_BYREF; v.pbstrVal = testo; return v; }
CVariant CVariant::RiferimentoVariant(VARIANT* valore) { CVariant v; v.vt = VT_VARIANT | VT_BYREF; v.pvarVal = valore; return v; }

CString CVariant::ComeTesto() const
{
    VARIANT t;
    VariantInit(&t);
    if (FAILED(VariantChangeType(&t, this, 0, VT_BSTR))) return CString();
    CString r = TestoDaBstr(t.bstrVal);
    VariantClear(&t);
    return r;
}
