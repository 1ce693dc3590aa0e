// The class library's doubly linked lists, walked with POSITION.
#pragma once

#include <new>

#include "platform/core/ElementiCollezione.h"
#include "platform/core/Posizione.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
    struct Nodo
    {
        Nodo* pNext;
        Nodo* pPrev;
        TYPE data;
    };

public:
    CList() = default;
    explicit CList(INT_PTR) {}
    CList(const CList& altra) { AddTail(&altra); }
    CList& operator=(const CList& altra)
    {
        if (this != &altra) {
            RemoveAll();
            AddTail(&altra);
        }
        return *this;
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NonVuota(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonVuota(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonVuota(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonVuota(m_pNodeTail)->data; }

    TYPE RemoveHead()
    {
        Nodo* n = NonVuota(m_pNodeHead);
        TYPE valore(n->data);
        Stacca(n);
        return valore;
    }
    TYPE RemoveTail()
    {
        Nodo* n = NonVuota(m_pNodeTail);
        TYPE valore(n->data);
        Stacca(n);
        return valore;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Inserisci(nullptr, m_pNodeHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return Inserisci(m_pNodeTail, nullptr, newElement); }
    void AddHead(const CList* pNewList)
    {
        if (!pNewList) return;
        if (pNewList == this) {
            const CList copia(*this);
            AddHead(&copia);
            return;
        }
        for (Nodo* n = pNewList->m_pNodeTail; n; n = n->pPrev) AddHead(n->data);
    }
    void AddTail(const CList* pNewList)
    {
        if (!pNewList) return;
        // Walks a fixed number of nodes so adding a list to itself ends.
        Nodo* n = pNewList->m_pNodeHead;
        for (INT_PTR i = pNewList->m_nCount; i > 0 && n; --i, n = n->pNext) AddTail(n->data);
    }

    void RemoveAll()
    {
        Nodo* n = m_pNodeHead;
        while (n) {
            Nodo* prossimo = n->pNext;
            delete n;
            n = prossimo;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return Posizione(m_pNodeHead); }
    POSITION GetTailPosition() const { return Posizione(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        Nodo* n = Valida(rPosition);
        rPosition = Posizione(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        Nodo* n = Valida(rPosition);
        rPosition = Posizione(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        Nodo* n = Valida(rPosition);
        rPosition = Posizione(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        Nodo* n = Valida(rPosition);
        rPosition = Posizione(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return Valida(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Valida(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Valida(pos)->data = newElement; }
    void RemoveAt(POSITION position) { Stacca(Valida(position)); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (!position) return AddHead(newElement);
        Nodo* n = Valida(position);
        return Inserisci(n->pPrev, n, newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (!position) return AddTail(newElement);
        Nodo* n = Valida(position);
        return Inserisci(n, n->pNext, newElement);
    }

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        Nodo* n = startAfter ? Valida(startAfter)->pNext : m_pNodeHead;
        for (; n; n = n->pNext)
            if (CompareElements<TYPE, std::remove_cvref_t<ARG_TYPE>>(&n->data, &searchValue)) return Posizione(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        Nodo* n = m_pNodeHead;
        while (nIndex-- > 0) n = n->pNext;
        return Posizione(n);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (Nodo* n = m_pNodeHead; n; n = n->pNext) SerializeElements<TYPE>(ar, &n->data, 1);
        } else {
            DWORD_PTR conteggio = ar.ReadCount();
            while (conteggio-- > 0) {
                TYPE valore{};
                SerializeElements<TYPE>(ar, &valore, 1);
                AddTail(valore);
            }
        }
    }

private:
    static POSITION Posizione(Nodo* n) { return reinterpret_cast<POSITION>(n); }
    static Nodo* Valida(POSITION p)
    {
        if (!p || p == BEFORE_START_POSITION) AfxThrowInvalidArgException();
        return reinterpret_cast<Nodo*>(p);
    }
    static Nodo* NonVuota(Nodo* n)
    {
        if (!n) AfxThrowInvalidArgException();
        return n;
    }
    POSITION Inserisci(Nodo* prima, Nodo* dopo, ARG_TYPE valore)
    {
        Nodo* n;
        try {
            n = new Nodo{dopo, prima, TYPE(valore)};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        (prima ? prima->pNext : m_pNodeHead) = n;
        (dopo ? dopo->pPrev : m_pNodeTail) = n;
        ++m_nCount;
        return Posizione(n);
    }
    void Stacca(Nodo* n)
    {
        (n->pPrev ? n->pPrev->pNext : m_pNodeHead) = n->pNext;
        (n->pNext ? n->pNext->pPrev : m_pNodeTail) = n->pPrev;
        delete n;
        --m_nCount;
    }

    Nodo* m_pNodeHead = nullptr;
    Nodo* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

class CObList : public CList<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
};

class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
    void Serialize(CArchive&) override { AfxThrowNotSupportedException(); }
};

class CStringList : public CList<CString, const CString&>
{
    DECLARE_SERIAL(CStringList)
};

// Typed view over CObList or CPtrList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(const CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(const CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};
