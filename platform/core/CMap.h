// The class library's hash maps. The table grows with the count, so lookups stay constant
// time however many keys arrive; iteration walks the buckets in order.
#pragma once

#include <new>
#include <vector>

#include "platform/core/ElementiCollezione.h"
#include "platform/core/Posizione.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
    struct Nodo
    {
        Nodo* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    using BASE_KEY = KEY;
    using BASE_ARG_KEY = ARG_KEY;
    using BASE_VALUE = VALUE;
    using BASE_ARG_VALUE = ARG_VALUE;

    explicit CMap(INT_PTR = 10) {}
    CMap(const CMap& altra) { Copia(altra); }
    CMap& operator=(const CMap& altra)
    {
        if (this != &altra) {
            RemoveAll();
            Copia(altra);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const Nodo* n = Cerca(key);
        if (!n) return FALSE;
        rValue = n->value;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key)
    {
        if (Nodo* n = Cerca(key)) return n->value;
        return Aggiungi(key)->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty()) return FALSE;
        const UINT h = HashKey<ARG_KEY>(key);
        Nodo** link = &m_buckets[Secchio(h, m_buckets.size())];
        for (Nodo* n = *link; n; link = &n->pNext, n = n->pNext) {
            if (n->nHashValue == h && CompareElements<KEY, std::remove_cvref_t<ARG_KEY>>(&n->key, &key)) {
                *link = n->pNext;
                delete n;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        for (Nodo*& testa : m_buckets) {
            Nodo* n = testa;
            while (n) {
                Nodo* prossimo = n->pNext;
                delete n;
                n = prossimo;
            }
            testa = nullptr;
        }
        m_nCount = 0;
    }

    POSITION GetStartPosition() const
    {
        return m_nCount == 0 ? nullptr : reinterpret_cast<POSITION>(const_cast<Nodo*>(Primo(0)));
    }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (!rNextPosition || rNextPosition == BEFORE_START_POSITION) AfxThrowInvalidArgException();
        const Nodo* n = reinterpret_cast<const Nodo*>(rNextPosition);
        rKey = n->key;
        rValue = n->value;
        const Nodo* prossimo = n->pNext ? n->pNext : Primo(Secchio(n->nHashValue, m_buckets.size()) + 1);
        rNextPosition = reinterpret_cast<POSITION>(const_cast<Nodo*>(prossimo));
    }

    // Sets the number of buckets (rounded up); the table keeps growing by itself after that.
    void InitHashTable(UINT nHashSize, BOOL = TRUE) { Ridistribuisci(nHashSize); }

private:
    static size_t Secchio(UINT h, size_t n)
    {
        // Fibonacci hashing spreads weak hashes (consecutive ids, aligned pointers) over the table.
        return static_cast<size_t>((static_cast<ULONGLONG>(h) * 0x9E3779B97F4A7C15ull) >> 32) & (n - 1);
    }
    const Nodo* Primo(size_t da) const
    {
        for (size_t i = da; i < m_buckets.size(); ++i)
            if (m_buckets[i]) return m_buckets[i];
        return nullptr;
    }
    Nodo* Cerca(ARG_KEY key) const
    {
        if (m_buckets.empty()) return nullptr;
        const UINT h = HashKey<ARG_KEY>(key);
        for (Nodo* n = m_buckets[Secchio(h, m_buckets.size())]; n; n = n->pNext)
            if (n->nHashValue == h && CompareElements<KEY, std::remove_cvref_t<ARG_KEY>>(&n->key, &key)) return n;
        return nullptr;
    }
    Nodo* Aggiungi(ARG_KEY key)
    {
        if (static_cast<size_t>(m_nCount) >= m_buckets.size()) Ridistribuisci(static_cast<UINT>(std::max<size_t>(17, m_buckets.size() * 2)));
        const UINT h = HashKey<ARG_KEY>(key);
        Nodo*& testa = m_buckets[Secchio(h, m_buckets.size())];
        Nodo* n;
        try {
            n = new Nodo{testa, h, KEY(key), VALUE()};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        testa = n;
        ++m_nCount;
        return n;
    }
    void Ridistribuisci(UINT richiesti)
    {
        size_t n = 16;
        while (n < richiesti && n < (size_t{1} << 31)) n *= 2;
        if (n == m_buckets.size()) return;
        std::vector<Nodo*> nuovi;
        try {
            nuovi.assign(n, nullptr);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        for (Nodo* testa : m_buckets) {
            while (testa) {
                Nodo* prossimo = testa->pNext;
                Nodo*& destinazione = nuovi[Secchio(testa->nHashValue, n)];
                testa->pNext = destinazione;
                destinazione = testa;
                testa = prossimo;
            }
        }
        m_buckets.swap(nuovi);
    }
    void Copia(const CMap& altra)
    {
        for (const Nodo* testa : altra.m_buckets)
            for (const Nodo* n = testa; n; n = n->pNext) (*this)[n->key] = n->value;
    }

    std::vector<Nodo*> m_buckets;
    INT_PTR m_nCount = 0;
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
};

class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*>
{
    DECLARE_DYNAMIC(CMapStringToOb)
};

class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR>
{
    DECLARE_DYNAMIC(CMapStringToString)
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD>
{
    DECLARE_DYNAMIC(CMapPtrToWord)
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*>
{
    DECLARE_DYNAMIC(CMapWordToOb)
};

// Typed view over one of the pointer maps.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
    using ChiaveBase = typename BASE_CLASS::BASE_KEY;
    using ValoreBase = typename BASE_CLASS::BASE_VALUE;

public:
    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        ValoreBase valore{};
        const BOOL trovato = BASE_CLASS::Lookup(key, valore);
        if (trovato) rValue = (VALUE)valore;
        return trovato;
    }
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt((ChiaveBase)key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey((ChiaveBase)key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        ChiaveBase chiave{};
        ValoreBase valore{};
        BASE_CLASS::GetNextAssoc(rPosition, chiave, valore);
        rKey = (KEY)chiave;
        rValue = (VALUE)valore;
    }
};
