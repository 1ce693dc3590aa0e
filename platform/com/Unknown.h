// The base interfaces: every object, its class factory and late-bound calls by name.
#pragma once

#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

struct ITypeInfo;

struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID iid, void** oggetto) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown
{
    virtual HRESULT CreateInstance(IUnknown* esterno, REFIID iid, void** oggetto) = 0;
    virtual HRESULT LockServer(BOOL blocca) = 0;

protected:
    ~IClassFactory() = default;
};

struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT* conteggio) = 0;
    virtual HRESULT GetTypeInfo(UINT indice, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* nomi, UINT conteggio, LCID locale, DISPID* id) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parametri, VARIANT* risultato,
                           EXCEPINFO* eccezione, UINT* argomentoErrato) = 0;

protected:
    ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;
