// Class and interface identifiers.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const GUID&;
using REFIID = const GUID&;
using LPCLSID = CLSID*;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

extern const IID IID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;
#define CLSID_NULL IID_NULL
#define GUID_NULL IID_NULL

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; false for anything else.
bool LeggiGuid(const char* testo, GUID* guid);
// The same form, upper-case hexadecimal.
CString TestoGuid(REFGUID guid);

// Accepts the braced form or a registered ProgID, as the system call does.
HRESULT CLSIDFromString(LPCOLESTR testo, LPCLSID clsid);
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// Writes the braced form with its terminator; returns the characters written, 0 when max is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR testo, int max);
