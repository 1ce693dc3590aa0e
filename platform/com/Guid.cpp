#include "platform/com/Guid.h"

#include <cstdio>

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

int ValoreEsadecimale(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool LeggiCifre(const char*& p, int cifre, unsigned long long& valore)
{
    valore = 0;
    for (int i = 0; i < cifre; ++i, ++p) {
        const int v = ValoreEsadecimale(*p);
        if (v < 0) return false;
        valore = valore * 16 + static_cast<unsigned>(v);
    }
    return true;
}

} // namespace

bool LeggiGuid(const char* testo, GUID* guid)
{
    if (!testo || !guid) return false;
    const char* p = testo;
    if (*p++ != '{') return false;
    unsigned long long v = 0;
    GUID g{};
    if (!LeggiCifre(p, 8, v) || *p++ != '-') return false;
    g.Data1 = static_cast<DWORD>(v);
    if (!LeggiCifre(p, 4, v) || *p++ != '-') return false;
    g.Data2 = static_cast<WORD>(v);
    if (!LeggiCifre(p, 4, v) || *p++ != '-') return false;
    g.Data3 = static_cast<WORD>(v);
    for (int i = 0; i < 8; ++i) {
        if (i == 2 && *p++ != '-') return false;
        if (!LeggiCifre(p, 2, v)) return false;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    if (*p++ != '}' || *p != '\0') return false;
    *guid = g;
    return true;
}

CString TestoGuid(REFGUID g)
{
    CString r;
    r.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1), g.Data2, g.Data3,
             g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return r;
}

int StringFromGUID2(REFGUID guid, LPOLESTR testo, int max)
{
    const CString t = TestoGuid(guid);
    if (!testo || max < t.GetLength() + 1) return 0;
    for (int i = 0; i < t.GetLength(); ++i) testo[i] = static_cast<OLECHAR>(t[i]);
    testo[t.GetLength()] = 0;
    return t.GetLength() + 1;
}
