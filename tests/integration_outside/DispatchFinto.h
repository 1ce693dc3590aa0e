// A scripted outside component: it knows the members it is told about, keeps property values,
// answers methods through small handlers and records every call it receives, in order.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"

struct ChiamataRegistrata
{
    CString nome;                    // the member as the component spells it
    WORD flags = 0;
    std::vector<CVariant> argomenti; // in the member's own order, first parameter first
    bool putNominato = false;        // DISPID_PROPERTYPUT named argument present
    LCID locale = 0;
    bool sospeso = false;            // view redrawing was suspended during the call
};

class CDispatchFinto final : public IDispatch
{
public:
    using Gestore = std::function<HRESULT(const std::vector<CVariant>& argomenti, VARIANT* risultato)>;

    // A property that answers its value and keeps what is written to it.
    CDispatchFinto& Proprieta(const char* nome, const CVariant& valore = CVariant());
    // Successive reads answer these values; the last one repeats.
    CDispatchFinto& Risposte(const char* nome, std::vector<CVariant> valori);
    // A method; without a handler it succeeds and answers VT_EMPTY.
    CDispatchFinto& Metodo(const char* nome, Gestore gestore = {});
    // Every invocation of the member fails with this code.
    CDispatchFinto& Fallisci(const char* nome, HRESULT hr);

    CVariant Valore(const char* nome) const;
    bool Conosce(const char* nome) const;

    // One line per call: "put Nome=I2:5", "get Nome", "call Nome(BSTR:\"x\",R8:1.5)".
    std::vector<CString> Registro() const;
    // The lines of the calls to one member only.
    std::vector<CString> Registro(const char* nome) const;
    static CString Descrivi(const VARIANT& v);

    std::vector<ChiamataRegistrata> chiamate;
    std::vector<CString> nomiCercati; // every name asked, unknown ones too
    // Asked at every call: whether view redrawing is suspended at that moment.
    std::function<bool()> sospensione;
    LONG riferimenti = 1;

    // IUnknown / IDispatch
    HRESULT QueryInterface(REFIID iid, void** oggetto) override;
    ULONG AddRef() override { return static_cast<ULONG>(++riferimenti); }
    ULONG Release() override { return static_cast<ULONG>(--riferimenti); }
    HRESULT GetTypeInfoCount(UINT* conteggio) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* nomi, UINT conteggio, LCID locale, DISPID* id) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parametri, VARIANT* risultato,
                   EXCEPINFO* eccezione, UINT* argomentoErrato) override;

private:
    struct Membro
    {
        CString nome;
        bool metodo = false;
        CVariant valore;
        std::deque<CVariant> risposte;
        Gestore gestore;
        HRESULT errore = S_OK;
    };
    Membro& Voce(const char* nome);
    const Membro* Trova(const char* nome) const;

    std::vector<Membro> m_membri; // DISPID = index + 1
    std::map<std::string, size_t> m_indice; // lower-case name -> index
};
