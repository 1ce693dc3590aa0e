// The class library's growable arrays. Growth is geometric whatever grow-by is asked,
// so long runs of Add stay linear; failed allocations throw CMemoryException.
#pragma once

#include <algorithm>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/ElementiCollezione.h"

namespace collezioni {

// Runs f, turning the standard library's allocation failures into the class library's.
template <class F>
decltype(auto) Protetto(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
}

} // namespace collezioni

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL elements");

public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    ~CArray() override = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_dati.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_dati.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0) AfxThrowInvalidArgException();
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        Riserva(static_cast<size_t>(nNewSize));
        collezioni::Protetto([&] { m_dati.resize(static_cast<size_t>(nNewSize)); });
    }
    void FreeExtra()
    {
        collezioni::Protetto([&] { m_dati.shrink_to_fit(); });
    }
    void RemoveAll() { std::vector<TYPE>().swap(m_dati); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_dati[Indice(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_dati[Indice(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_dati[Indice(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_dati[Indice(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_dati[Indice(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    const TYPE* GetData() const { return m_dati.empty() ? nullptr : m_dati.data(); }
    TYPE* GetData() { return m_dati.empty() ? nullptr : m_dati.data(); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0) AfxThrowInvalidArgException();
        TYPE copia(newElement); // the argument may live in this array
        if (nIndex >= GetSize()) SetSize(nIndex + 1);
        m_dati[static_cast<size_t>(nIndex)] = std::move(copia);
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        if (m_dati.size() == m_dati.capacity()) {
            TYPE copia(newElement);
            Riserva(m_dati.size() + 1);
            collezioni::Protetto([&] { m_dati.push_back(std::move(copia)); });
        } else if constexpr (std::is_nothrow_copy_constructible_v<TYPE>) {
            // Room is there and the copy cannot throw: nothing to turn into the library's exception.
            m_dati.push_back(newElement);
        } else {
            collezioni::Protetto([&] { m_dati.push_back(newElement); });
        }
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR vecchia = GetSize();
        if (&src == this) {
            const std::vector<TYPE> copia(m_dati);
            Riserva(m_dati.size() + copia.size());
            collezioni::Protetto([&] { m_dati.insert(m_dati.end(), copia.begin(), copia.end()); });
        } else {
            Riserva(m_dati.size() + src.m_dati.size());
            collezioni::Protetto([&] { m_dati.insert(m_dati.end(), src.m_dati.begin(), src.m_dati.end()); });
        }
        return vecchia;
    }
    void Copy(const CArray& src)
    {
        if (&src != this) collezioni::Protetto([&] { m_dati = src.m_dati; });
    }

    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
        if (nCount == 0) return;
        TYPE copia(newElement);
        if (nIndex > GetSize()) SetSize(nIndex);
        Riserva(m_dati.size() + static_cast<size_t>(nCount));
        collezioni::Protetto([&] { m_dati.insert(m_dati.begin() + nIndex, static_cast<size_t>(nCount), copia); });
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
        const std::vector<TYPE> copia(pNewArray->m_dati);
        if (copia.empty()) return;
        if (nStartIndex > GetSize()) SetSize(nStartIndex);
        Riserva(m_dati.size() + copia.size());
        collezioni::Protetto([&] { m_dati.insert(m_dati.begin() + nStartIndex, copia.begin(), copia.end()); });
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize()) AfxThrowInvalidArgException();
        m_dati.erase(m_dati.begin() + nIndex, m_dati.begin() + nIndex + nCount);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        } else {
            const DWORD_PTR n = ar.ReadCount();
            ar.VerificaRestanti(static_cast<ULONGLONG>(n) * collezioni::MinimoByte<TYPE>());
            SetSize(static_cast<INT_PTR>(n));
        }
        SerializeElements<TYPE>(ar, GetData(), GetSize());
    }

protected:
    size_t Indice(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
        return static_cast<size_t>(nIndex);
    }
    void Riserva(size_t richiesta)
    {
        if (richiesta <= m_dati.capacity()) return;
        const size_t attuale = m_dati.capacity();
        const size_t passo = std::max<size_t>(static_cast<size_t>(std::max<INT_PTR>(m_nGrowBy, 0)), attuale / 2);
        const size_t nuova = std::max({richiesta, attuale + passo, size_t{4}});
        collezioni::Protetto([&] { m_dati.reserve(nuova); });
    }

    std::vector<TYPE> m_dati;
    INT_PTR m_nGrowBy = 0;
};

class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
};

class CPtrArray : public CArray<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
    // Pointers have no archive form.
    void Serialize(CArchive&) override { AfxThrowNotSupportedException(); }
};

class CStringArray : public CArray<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
};

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
};

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
};

class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
};

// Typed view over CObArray or CPtrArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
public:
    using BASE_TYPE = std::remove_reference_t<decltype(std::declval<BASE_CLASS&>().ElementAt(0))>;

    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    void InsertAt(INT_PTR nStartIndex, const CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};
