#include "platform/core/CObject.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/core/CArchive.h"
#include "platform/core/CException.h"

namespace {

struct RegistroClassi
{
    std::mutex guardia;
    std::unordered_map<std::string, CRuntimeClass*> perNome;
};

RegistroClassi& Registro()
{
    static RegistroClassi registro;
    return registro;
}

} // namespace

CDumpContext afxDump;

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    auto& r = Registro();
    std::lock_guard<std::mutex> blocco(r.guardia);
    r.perNome[pNewClass->m_lpszClassName] = pNewClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    if (!m_pfnCreateObject) return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (!lpszClassName) return nullptr;
    auto& r = Registro();
    std::lock_guard<std::mutex> blocco(r.guardia);
    const auto it = r.perNome.find(lpszClassName);
    return it == r.perNome.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName)
{
    const CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const auto lunghezza = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << lunghezza;
    ar.Write(m_lpszClassName, lunghezza);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD schema = 0;
    WORD lunghezza = 0;
    ar >> schema >> lunghezza;
    if (pwSchemaNum) *pwSchemaNum = schema;
    char nome[64];
    if (lunghezza >= sizeof nome) return nullptr;
    if (ar.Read(nome, lunghezza) != lunghezza) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    nome[lunghezza] = '\0';
    return FromName(nome);
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return pObject && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

const CObject* AfxDynamicDownCast(CRuntimeClass* pClass, const CObject* pObject)
{
    return pObject && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
