#include "platform/com/DispatchDriver.h"

#include "platform/core/Hooks.h"

HRESULT CDispatchDriver::CreateDispatch(const char* progId, DWORD contesto)
{
    ReleaseDispatch();
    CLSID clsid{};
    const std::u16string nome = TestoOle(progId);
    HRESULT hr = CLSIDFromString(nome.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    IUnknown* oggetto = nullptr;
    hr = CoCreateInstance(clsid, nullptr, contesto, IID_IUnknown, reinterpret_cast<void**>(&oggetto));
    if (FAILED(hr)) return hr;
    IDispatch* dispatch = nullptr;
    hr = oggetto->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    oggetto->Release();
    if (FAILED(hr)) return hr;
    AttachDispatch(dispatch, true);
    return S_OK;
}

void CDispatchDriver::AttachDispatch(IDispatch* dispatch, bool autoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

IDispatch* CDispatchDriver::DetachDispatch()
{
    IDispatch* d = m_lpDispatch;
    m_lpDispatch = nullptr;
    return d;
}

void CDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

HRESULT CDispatchDriver::CercaId(const char* nome, DISPID* id) const
{
    if (!m_lpDispatch) return E_POINTER;
    std::u16string testo = TestoOle(nome);
    LPOLESTR nomi[1] = {testo.data()};
    return m_lpDispatch->GetIDsOfNames(IID_NULL, nomi, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT CDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARIANT* risultato, const VARIANT* argomenti,
                                      UINT conteggio, EXCEPINFO* eccezione, UINT* argErr) const
{
    if (!m_lpDispatch) return E_POINTER;
    if (conteggio > 0 && !argomenti) return E_INVALIDARG;
    if (risultato) VariantClear(risultato);
    // Invoke wants the last argument first.
    std::vector<VARIANT> rovesciati(argomenti, argomenti + conteggio);
    for (UINT i = 0; i < conteggio; ++i) rovesciati[i] = argomenti[conteggio - 1 - i];
    DISPID nominato = DISPID_PROPERTYPUT;
    DISPPARAMS parametri{rovesciati.empty() ? nullptr : rovesciati.data(), nullptr, conteggio, 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        parametri.rgdispidNamedArgs = &nominato;
        parametri.cNamedArgs = 1;
    }
    VARIANT scarto;
    VariantInit(&scarto);
    EXCEPINFO locale{};
    UINT errore = 0;
    const HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parametri,
                                            risultato ? risultato : &scarto, eccezione ? eccezione : &locale,
                                            argErr ? argErr : &errore);
    VariantClear(&scarto);
    if (!eccezione) LiberaExcepInfo(&locale);
    return hr;
}

HRESULT CDispatchDriver::GetProperty(DISPID id, VARIANT* risultato) const
{
    return InvokeHelper(id, DISPATCH_PROPERTYGET, risultato, nullptr, 0);
}

HRESULT CDispatchDriver::SetProperty(DISPID id, const VARIANT& valore) const
{
    return InvokeHelper(id, DISPATCH_PROPERTYPUT, nullptr, &valore, 1);
}

HRESULT CDispatchDriver::ChiamaMetodo(const char* nome, VARIANT* risultato, const VARIANT* argomenti, UINT conteggio,
                                      EXCEPINFO* eccezione) const
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = CercaId(nome, &id);
    if (FAILED(hr)) return hr;
    return InvokeHelper(id, DISPATCH_METHOD, risultato, argomenti, conteggio, eccezione);
}

HRESULT CDispatchDriver::LeggiProprieta(const char* nome, VARIANT* risultato, EXCEPINFO* eccezione) const
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = CercaId(nome, &id);
    if (FAILED(hr)) return hr;
    return InvokeHelper(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, risultato, nullptr, 0, eccezione);
}

HRESULT CDispatchDriver::ScriviProprieta(const char* nome, const VARIANT& valore, EXCEPINFO* eccezione) const
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = CercaId(nome, &id);
    if (FAILED(hr)) return hr;
    return InvokeHelper(id, DISPATCH_PROPERTYPUT, nullptr, &valore, 1, eccezione);
}
