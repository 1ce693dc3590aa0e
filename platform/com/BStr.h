// Automation strings: UTF-16, length-prefixed, terminated; a null BSTR is the empty text.
#pragma once

#include "platform/com/Guid.h"
#include "platform/core/CString.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* testo);
BSTR SysAllocStringLen(const OLECHAR* testo, UINT caratteri);
void SysFreeString(BSTR testo);
UINT SysStringLen(BSTR testo);
UINT SysStringByteLen(BSTR testo);
int SysReAllocString(BSTR* bersaglio, const OLECHAR* testo);

// Windows-1252 text to a new BSTR (the caller frees it) and back; characters outside the
// code page become '?'.
BSTR AllocaBstr(const char* testo);
inline BSTR AllocaBstr(const CString& testo) { return AllocaBstr(testo.GetString()); }
CString TestoDaBstr(const OLECHAR* testo);
// UTF-16 text of a literal or a CString, kept by the caller (for names passed to GetIDsOfNames).
std::u16string TestoOle(const char* testo);

// Owns one BSTR for the scope of a call.
class CBstr
{
public:
    CBstr() = default;
    explicit CBstr(const char* testo) : m_bstr(AllocaBstr(testo)) {}
    ~CBstr() { SysFreeString(m_bstr); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    operator BSTR() const { return m_bstr; }
    BSTR* operator&() { SysFreeString(m_bstr); m_bstr = nullptr; return &m_bstr; }
    BSTR Stacca() { BSTR b = m_bstr; m_bstr = nullptr; return b; }
    CString Testo() const { return TestoDaBstr(m_bstr); }

private:
    BSTR m_bstr = nullptr;
};
