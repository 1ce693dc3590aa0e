// An automation object in the test's own process: members by name with scripted answers, and a
// record of every call (member, flags, locale, arguments in the member's order and their types).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/Com.h"

// Plays a scripted IDispatch and keeps what its callers sent. Membro and its variants give a name
// an id and an answer; GetIDsOfNames turns the name into the id, and Invoke uses the id to find
// the answer, records a ChiamataFinta, runs the callback and then replies. Names are folded to
// upper case on the way in and on lookup, so spelling differences in case do not matter. Tests
// read the records afterwards, either directly or through Di.
struct ChiamataFinta
{
    CString nome;
    WORD flags = 0;
    LCID locale = 0;
    std::vector<CVariant> argomenti; // first first
    std::vector<DISPID> nominati;
    bool eccezione = false;           // an EXCEPINFO was passed
    std::vector<VARTYPE> Tipi() const
    {
        std::vector<VARTYPE> t;
        for (const auto& a : argomenti) t.push_back(a.vt);
        return t;
    }
    // An index past the end gives a marker text, so a missing argument fails a comparison instead
    // of reading out of bounds.
    CString Testo(size_t i) const { return i < argomenti.size() ? argomenti[i].ComeTesto() : CString("<none>"); }
};

class CDispatchFinto final : public IDispatch
{
public:
    struct Risposta
    {
        HRESULT hr = S_OK;
        CVariant valore;
        CString sorgente, descrizione; // for DISP_E_EXCEPTION
    };

    // The member answers with this (an empty VARIANT by default).
    void Membro(const char* nome) { Membro(nome, Risposta()); }
    void Membro(const char* nome, Risposta risposta)
    {
        const CString chiave = Piega(nome);
        // The right side is evaluated before the new entry is inserted, so the first member gets
        // id 1, the second 2. Setting a member again keeps its id, and ids a caller has already
        // looked up stay valid.
        if (!m_id.count(chiave)) m_id[chiave] = static_cast<DISPID>(m_id.size() + 1);
        m_risposte[m_id[chiave]] = std::move(risposta);
        m_nomi[m_id[chiave]] = nome;
    }
    void MembroTesto(const char* nome, const char* testo)
    {
        Risposta r;
        r.valore = CVariant::Testo(testo);
        Membro(nome, std::move(r));
    }
    void MembroValore(const char* nome, const VARIANT& valore)
    {
        Risposta r;
        r.valore = CVariant(valore);
        Membro(nome, std::move(r));
    }
    void MembroErrore(const char* nome, HRESULT hr)
    {
        Risposta r;
        r.hr = hr;
        Membro(nome, std::move(r));
    }
    // Runs before the answer is given (a property written, a form that changes state).
    std::function<void(const ChiamataFinta&)> allaChiamata;
    // Refuses IDispatch alone: IUnknown is still answered, so creation succeeds and the following
    // query fails.
    bool rifiutaDispatch = false;

    std::vector<ChiamataFinta> chiamate;
    std::vector<CString> cercati; // every GetIDsOfNames
    // Starts at 1 for the test's own hold; a caller that has released what it took brings it back
    // to 1.
    LONG riferimenti = 1;

    HRESULT QueryInterface(REFIID iid, void** oggetto) override
    {
        if (!oggetto) return E_POINTER;
        *oggetto = nullptr;
        if (iid == IID_IUnknown || (iid == IID_IDispatch && !rifiutaDispatch)) {
            *oggetto = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++riferimenti); }
    // Reaching zero deletes nothing, since the fakes are locals or fixture members with a lifetime
    // of their own.
    ULONG Release() override { return static_cast<ULONG>(--riferimenti); }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* nomi, UINT conteggio, LCID, DISPID* id) override
    {
        if (conteggio != 1) return E_INVALIDARG;
        const CString nome = TestoDaBstr(nomi[0]);
        // Stored before the search, so names that turn out to be unknown are listed too.
        cercati.push_back(nome);
        auto it = m_id.find(Piega(nome));
        if (it == m_id.end()) {
            *id = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        *id = it->second;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* p, VARIANT* risultato, EXCEPINFO* ecc,
                   UINT*) override
    {
        // An id without an answer returns here and leaves no record in chiamate.
        auto it = m_risposte.find(id);
        if (it == m_risposte.end()) return DISP_E_MEMBERNOTFOUND;
        ChiamataFinta c;
        c.nome = m_nomi[id];
        c.flags = flags;
        c.locale = locale;
        c.eccezione = ecc != nullptr;
        // DISPPARAMS holds the arguments last first. With two of them the loop takes rgvarg[1] and
        // then rgvarg[0]; counting down to 1 and subtracting inside keeps the unsigned index from
        // wrapping.
        for (UINT i = p ? p->cArgs : 0; i > 0; --i) c.argomenti.emplace_back(p->rgvarg[i - 1]);
        for (UINT i = 0; p && i < p->cNamedArgs; ++i) c.nominati.push_back(p->rgdispidNamedArgs[i]);
        chiamate.push_back(c);
        // The call is already recorded here, and the answer is read only afterwards, so a callback
        // that sets this member again changes the reply to the current call.
        if (allaChiamata) allaChiamata(chiamate.back());
        const Risposta& r = it->second;
        if (FAILED(r.hr)) {
            if (r.hr == DISP_E_EXCEPTION && ecc) {
                // The strings are allocated for the caller, who has to free them.
                ecc->bstrSource = AllocaBstr(r.sorgente);
                ecc->bstrDescription = AllocaBstr(r.descrizione);
            }
            return r.hr;
        }
        // The caller receives its own copy and clears it; VariantCopy first clears the
        // destination, which must therefore be an initialised VARIANT.
        if (risultato) VariantCopy(risultato, &r.valore);
        return r.hr;
    }

    // Calls of one member.
    std::vector<ChiamataFinta> Di(const char* nome) const
    {
        std::vector<ChiamataFinta> r;
        for (const auto& c : chiamate)
            if (Piega(c.nome) == Piega(nome)) r.push_back(c);
        return r;
    }

private:
    static CString Piega(const char* s)
    {
        CString t(s);
        t.MakeUpper();
        return t;
    }
    std::map<CString, DISPID> m_id;
    std::map<DISPID, Risposta> m_risposte;
    std::map<DISPID, CString> m_nomi;
};
