// Automation variants, the argument block of a dispatch call and its exception record.
#pragma once

#include "platform/com/BStr.h"
#include "platform/com/ComErrori.h"
#include "platform/com/SafeArray.h"

// VARTYPE and the VT_ codes come with the arrays.
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct IUnknown;
struct IDispatch;
using SCODE = LONG;
using DATE = double;
using DISPID = LONG;
using MEMBERID = DISPID;

struct CY
{
    LONGLONG int64;
};

struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        char cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
    };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

// Accessors named as the system's macros.
#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_R4(v) ((v)->fltVal)
#define V_R8(v) ((v)->dblVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_BSTR(v) ((v)->bstrVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_ERROR(v) ((v)->scode)
#define V_ARRAY(v) ((v)->parray)
#define V_BSTRREF(v) ((v)->pbstrVal)
#define V_VARIANTREF(v) ((v)->pvarVal)

// The error value that marks an omitted optional argument.
constexpr SCODE DISP_E_PARAMNOTFOUND_SCODE = DISP_E_PARAMNOTFOUND;

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
// Deep copy: strings duplicated, interfaces AddRef'd, arrays copied.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// A new array with the same type, bounds and (deep-copied) elements.
HRESULT SafeArrayCopy(SAFEARRAY* origine, SAFEARRAY** copia);
// Copies through references: the result holds the referenced value itself.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
constexpr USHORT VARIANT_ALPHABOOL = 0x2;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x4;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;
// Numbers, Booleans and strings into each other; numbers are written and read in the C locale.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);

struct DISPPARAMS
{
    VARIANTARG* rgvarg;      // arguments, last first
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};
// Frees the strings of the record.
void LiberaExcepInfo(EXCEPINFO* info);

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;

// A VARIANT that clears itself; the Crea* helpers build the usual argument kinds.
class CVariant : public VARIANT
{
public:
    CVariant() { VariantInit(this); }
    CVariant(const VARIANT& altro) { VariantInit(this); VariantCopy(this, &altro); }
    CVariant(const CVariant& altro) : CVariant(static_cast<const VARIANT&>(altro)) {}
    CVariant& operator=(const CVariant& altro)
    {
        if (this != &altro) VariantCopy(this, &altro);
        return *this;
    }
    ~CVariant() { VariantClear(this); }

    static CVariant Testo(const char* testo);
    static CVariant Intero(SHORT valore);
    static CVariant Lungo(LONG valore);
    static CVariant Singolo(FLOAT valore);
    static CVariant Doppio(DOUBLE valore);
    static CVariant Booleano(bool valore);
    static CVariant Omesso(); // VT_ERROR with DISP_E_PARAMNOTFOUND
    static CVariant RiferimentoTesto(BSTR* testo);
    static CVariant RiferimentoVariant(VARIANT* valore);

    void Svuota() { VariantClear(this); }
    // The value as text (the empty text when it does not convert).
    CString ComeTesto() const;
};
