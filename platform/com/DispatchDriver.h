// Late-bound calls on a dispatch interface, as the class library's dispatch driver makes them:
// a member is looked up by name, then invoked with its arguments (stored last first for Invoke).
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/com/Com.h"

class CDispatchDriver
{
public:
    CDispatchDriver() = default;
    explicit CDispatchDriver(IDispatch* dispatch, bool autoRelease = true)
        : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
    ~CDispatchDriver() { ReleaseDispatch(); }
    CDispatchDriver(const CDispatchDriver&) = delete;
    CDispatchDriver& operator=(const CDispatchDriver&) = delete;

    // Creates the object of a ProgID (or "{clsid}") and keeps its IDispatch.
    HRESULT CreateDispatch(const char* progId, DWORD contesto = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER);
    void AttachDispatch(IDispatch* dispatch, bool autoRelease = true);
    IDispatch* DetachDispatch();
    void ReleaseDispatch();

    // GetIDsOfNames with the user's default locale.
    HRESULT CercaId(const char* nome, DISPID* id) const;

    // The arguments are given in the member's own order, first first; they are borrowed for
    // the call (by-reference arguments point at the caller's storage).
    HRESULT InvokeHelper(DISPID id, WORD flags, VARIANT* risultato, const VARIANT* argomenti, UINT conteggio,
                         EXCEPINFO* eccezione = nullptr, UINT* argErr = nullptr) const;
    HRESULT InvokeHelper(DISPID id, WORD flags, VARIANT* risultato, std::initializer_list<VARIANT> argomenti,
                         EXCEPINFO* eccezione = nullptr) const
    {
        return InvokeHelper(id, flags, risultato, argomenti.begin(), static_cast<UINT>(argomenti.size()), eccezione);
    }

    HRESULT GetProperty(DISPID id, VARIANT* risultato) const;
    HRESULT SetProperty(DISPID id, const VARIANT& valore) const;

    // By name: the method call and the two property halves.
    HRESULT ChiamaMetodo(const char* nome, VARIANT* risultato, const VARIANT* argomenti, UINT conteggio,
                         EXCEPINFO* eccezione = nullptr) const;
    HRESULT ChiamaMetodo(const char* nome, VARIANT* risultato, std::initializer_list<VARIANT> argomenti = {},
                         EXCEPINFO* eccezione = nullptr) const
    {
        return ChiamaMetodo(nome, risultato, argomenti.begin(), static_cast<UINT>(argomenti.size()), eccezione);
    }
    HRESULT LeggiProprieta(const char* nome, VARIANT* risultato, EXCEPINFO* eccezione = nullptr) const;
    HRESULT ScriviProprieta(const char* nome, const VARIANT& valore, EXCEPINFO* eccezione = nullptr) const;

    IDispatch* m_lpDispatch = nullptr;
    bool m_bAutoRelease = true;
};
