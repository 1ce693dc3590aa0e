#include "platform/com/BStr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/detail/QtTesto.h"

namespace {

// Byte count before the characters, as the system keeps it.
constexpr size_t kPrefisso = sizeof(std::uint32_t);

std::uint32_t* Intestazione(BSTR b) { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(b) - kPrefisso); }

} // namespace

BSTR SysAllocStringLen(const OLECHAR* testo, UINT caratteri)
{
    if (caratteri > (std::numeric_limits<std::uint32_t>::max() - kPrefisso - 2) / 2) return nullptr;
    const size_t byte = static_cast<size_t>(caratteri) * sizeof(OLECHAR);
    char* blocco = static_cast<char*>(std::malloc(kPrefisso + byte + sizeof(OLECHAR)));
    if (!blocco) return nullptr;
    const std::uint32_t lunghezza = static_cast<std::uint32_t>(byte);
    std::memcpy(blocco, &lunghezza, kPrefisso);
    BSTR b = reinterpret_cast<BSTR>(blocco + kPrefisso);
    if (testo) std::memcpy(b, testo, byte);
    else std::memset(b, 0, byte);
    b[caratteri] = 0;
    return b;
}

BSTR SysAllocString(const OLECHAR* testo)
{
    if (!testo) return nullptr;
    UINT n = 0;
    while (testo[n]) ++n;
    return SysAllocStringLen(testo, n);
}

void SysFreeString(BSTR testo)
{
    if (testo) std::free(reinterpret_cast<char*>(testo) - kPrefisso);
}

UINT SysStringByteLen(BSTR testo) { return testo ? *Intestazione(testo) : 0; }
UINT SysStringLen(BSTR testo) { return SysStringByteLen(testo) / sizeof(OLECHAR); }

int SysReAllocString(BSTR* bersaglio, const OLECHAR* testo)
{
    if (!bersaglio) return FALSE;
    BSTR nuovo = SysAllocString(testo);
    if (testo && !nuovo) return FALSE;
    SysFreeString(*bersaglio);
    *bersaglio = nuovo;
    return TRUE;
}

std::u16string TestoOle(const char* testo)
{
    std::u16string r;
    if (!testo) return r;
    for (const char* p = testo; *p; ++p) r.push_back(UnicodeDaCP1252(static_cast<unsigned char>(*p)));
    return r;
}

BSTR AllocaBstr(const char* testo)
{
    const std::u16string u = TestoOle(testo);
    return SysAllocStringLen(u.data(), static_cast<UINT>(u.size()));
}

CString TestoDaBstr(const OLECHAR* testo)
{
    std::string r;
    if (!testo) return CString();
    for (const OLECHAR* p = testo; *p; ++p) {
        const OLECHAR u = *p;
        if (u >= 0xD800 && u <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            r += '?';
            ++p;
            continue;
        }
        const unsigned char c = CP1252DaUnicode(u);
        r += c ? static_cast<char>(c) : '?';
    }
    return CString(std::move(r));
}
