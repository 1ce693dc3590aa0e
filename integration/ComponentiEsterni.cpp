/*
 * Starts OLE, creates four outside COM components by ProgID and calls their members by name. The
 * constructor does the creating and keeps an IUnknown and an IDispatch per component; one that
 * does not come up leaves its flag off and the program goes on. ChiamaStringa, ChiamaBooleano and
 * AggiornaAssiemi find a member with CercaId and invoke it with redraws suspended, while property
 * reads and writes go through AutoWrapArgomenti, which shows its own failures. The suspension is
 * file-level state: a redraw refused during a call is remembered and made when the call ends. The
 * destructor must release the objects before it closes OLE.
 */
#include "integration/ComponentiEsterni.h"

#include <cfenv>
#include <cstdarg>
#include <cstring>
#include <string>

#include "integration/ServiziSistema.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CWinApp.h"

// The constructor does not set this pointer; the destructor clears it only when it points to the
// object being destroyed.
CComponentiEsterni* g_pComponentiEsterni = nullptr;

namespace {

constexpr const char* PROGID_PARAMETRI = "ZEVparamset.Parametri";
constexpr const char* PROGID_TORNEX = "zevtornex.Modtornex";
constexpr const char* PROGID_FILE2QDX = "zevfile2qdx.modleggifile";
// The prefix is written twice in the tools component's registration.
constexpr const char* PROGID_STRUMENTI = "zevzevtools.Modtornex";

// A function-local static is built at first use, so a substitute can be installed at any point of
// start-up. While it is empty, CreaComponente goes to CoCreateInstance.
CComponentiEsterni::CreatoreComponente& CreatoreSostitutivo()
{
    static CComponentiEsterni::CreatoreComponente creatore;
    return creatore;
}

// Redraw suspension, beside the object: a flag and a redraw owed.
bool g_bSospeso = false;
// Raised by AggiornamentiSospesi during a suspension and lowered by the resume that makes the
// redraw.
bool g_bRidisegnoDovuto = false;

// CLSIDFromString looks a ProgID up in the registry, so false here means the component is not
// registered. That says nothing about its library being on disk, which LibreriaPresente checks
// apart.
bool ClasseDaProgId(const char* progId, CLSID* clsid)
{
    const std::u16string nome = TestoOle(progId);
    return SUCCEEDED(CLSIDFromString(nome.c_str(), clsid));
}

// The outside libraries are named as on the system they come from; their build here is a
// shared library of the same name.
bool LibreriaPresente(const char* nomeDll, const char* nomeSo)
{
    // The folder is joined to the file name as it is, so it has to end with its separator. Either
    // of the two names is enough, and an unknown program folder counts as not installed.
    const CString cartella = PercorsoProgramma();
    if (cartella.IsEmpty()) return false;
    return _access(cartella + nomeDll, 0) == 0 || _access(cartella + nomeSo, 0) == 0;
}

CString NomeAnsi(LPCOLESTR nome)
{
    // Messages keep the name as the 256-byte buffer would.
    CString testo = TestoDaBstr(nome);
    // A name of 300 characters is shown as its first 255. AutoWrapArgomenti uses this text in its
    // messages alone and looks the member up by the full name.
    if (testo.GetLength() > 255) testo = testo.Left(255);
    return testo;
}

} // namespace

// Hands back the creator that was in place, so a caller can put it back afterwards. An empty
// function restores the system's own creation.
CComponentiEsterni::CreatoreComponente CComponentiEsterni::ImpostaCreatoreComponente(CreatoreComponente creatore)
{
    CreatoreComponente prima = std::move(CreatoreSostitutivo());
    CreatoreSostitutivo() = std::move(creatore);
    return prima;
}

// On S_OK the caller owns one reference and the pointer is not null, which lets the constructor
// use it without a further test. On failure the pointer is null.
HRESULT CComponentiEsterni::CreaComponente(REFCLSID clsid, DWORD contesto, IUnknown** oggetto)
{
    *oggetto = nullptr;
    HRESULT hr = E_FAIL;
    // A second try: a local server may still be starting at the first.
    for (int prova = 0; prova < 2; ++prova) {
        if (CreatoreSostitutivo())
            hr = CreatoreSostitutivo()(clsid, contesto, oggetto);
        else
            hr = CoCreateInstance(clsid, nullptr, contesto, IID_IUnknown, reinterpret_cast<void**>(oggetto));
        // Success with a null object is not taken as success and leads to the second try.
        if (SUCCEEDED(hr) && *oggetto) return S_OK;
        // An object handed over together with a failure code is released here, or its reference
        // would be lost when the pointer is cleared.
        if (*oggetto) (*oggetto)->Release();
        *oggetto = nullptr;
    }
    // If the last try reported success but gave no object, hr is no failure code; E_FAIL replaces
    // it so that callers testing FAILED see the failure.
    return FAILED(hr) ? hr : E_FAIL;
}

// Finds the number of a member from its name. The id is set to DISPID_UNKNOWN first, so it has a
// defined value even when the dispatch is null and E_POINTER is returned.
HRESULT CComponentiEsterni::CercaId(IDispatch* dispatch, const char* nome, DISPID* id)
{
    *id = DISPID_UNKNOWN;
    if (!dispatch) return E_POINTER;
    // A local copy, because GetIDsOfNames takes pointers to writable text.
    std::u16string testo = TestoOle(nome ? nome : "");
    LPOLESTR nomi[1] = {testo.data()};
    return dispatch->GetIDsOfNames(IID_NULL, nomi, 1, LOCALE_USER_DEFAULT, id);
}

CComponentiEsterni::CComponentiEsterni()
{
    const HRESULT ole = OleInitialize(nullptr);
    // S_FALSE means OLE was already initialised on this thread; it still counts as a call to
    // balance with OleUninitialize. With another result nothing is created and m_bOleAttivo is not
    // raised, so the destructor does not uninitialise.
    if (ole != S_OK && ole != S_FALSE) return;
    m_bOleAttivo = true;

    // Parameters component: every failure is told, the program goes on without it.
    CString testo;
    if (!ClasseDaProgId(PROGID_PARAMETRI, &m_clsidParametri)) {
        testo.Format("Missing '%s'", PROGID_PARAMETRI);
        MessageBox(nullptr, testo, "ZEVparamset.dll", MB_ICONERROR);
    } else if (FAILED(CreaComponente(m_clsidParametri, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &m_pUnkParametri))) {
        testo.Format("Cannot initialize '%s'", PROGID_PARAMETRI);
        MessageBox(nullptr, testo, "ZEVparamset.dll", MB_ICONERROR);
    } else if (FAILED(m_pUnkParametri->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispParametri)))
               || !m_pDispParametri) {
        // Whatever a failed QueryInterface left in the pointer is dropped, since the destructor
        // releases each pointer that is not null. The IUnknown already obtained stays and is
        // released there.
        m_pDispParametri = nullptr;
        MessageBox(nullptr, "Cannot query interface !!!", "ZEVparamset.dll", MB_ICONERROR);
    } else {
        m_bParametri = true;
    }

    m_strRadice = RadReg();
    m_strLingua = LeggiRegistro("1", "Lingua", "", true, true, HKEY_CURRENT_USER);

    // Management component: only when its library is installed beside the program; silent.
    if (ClasseDaProgId(PROGID_TORNEX, &m_clsidTornex) && LibreriaPresente("ZEVtornex.dll", "libZEVtornex.so")
        && SUCCEEDED(CreaComponente(m_clsidTornex, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &m_pUnkTornex))) {
        if (SUCCEEDED(m_pUnkTornex->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispTornex))) && m_pDispTornex)
            m_bTornex = true;
        else
            m_pDispTornex = nullptr;
    }

    // Converter component.
    if (ClasseDaProgId(PROGID_FILE2QDX, &m_clsidFile2QDX)) {
        if (FAILED(CreaComponente(m_clsidFile2QDX, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &m_pUnkFile2QDX))) {
            AfxMessageBox("ERROR: cannot initialize FILE2QDX.dll");
        } else if (FAILED(m_pUnkFile2QDX->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispFile2QDX)))
                   || !m_pDispFile2QDX) {
            m_pDispFile2QDX = nullptr;
            AfxMessageBox("FILE2QDX: Cannot query interface !!!");
        } else {
            m_bFile2QDX = true;
            // The flag goes up before the members are looked up and comes down if one is missing.
            // The loop does not stop at the first, so two missing names give two messages; the
            // interface is kept for the destructor.
            const struct { const char* nome; DISPID* id; } membri[] = {
                {"GeneraIconaVantrel", &m_idGeneraIconaVantrel},
                {"GeneraIconaVetro", &m_idGeneraIconaVetro},
                {"LeggiFile", &m_idLeggiFile},
            };
            for (const auto& m : membri) {
                if (SUCCEEDED(CercaId(m_pDispFile2QDX, m.nome, m.id))) continue;
                testo.Format("%s: cannot get ids of names '%s'", "ZEVFile2QDX", m.nome);
                AfxMessageBox(testo, MB_ICONERROR);
                m_bFile2QDX = false;
            }
        }
    }

    // The milling product reads this mark; its key is only written, never made, and only
    // below a root we know.
    if (AfxGetApp() && !m_strRadice.IsEmpty()) {
        HKEY chiave = nullptr;
        // RegOpenKeyEx opens an existing key and does not create one, so without the key the mark
        // is simply skipped.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, m_strRadice + "\\Brolvik\\Parametri", 0, KEY_SET_VALUE, &chiave)
            == ERROR_SUCCESS) {
            // The size counts the terminating zero: the character "2" and its zero make 2 bytes.
            RegSetValueEx(chiave, "OwnerMarmo", 0, REG_SZ, reinterpret_cast<const BYTE*>("2"), 2);
            RegCloseKey(chiave);
        }
    }

    // Tools component: in-process only, when its library is installed; silent.
    if (ClasseDaProgId(PROGID_STRUMENTI, &m_clsidStrumenti) && LibreriaPresente("ZEVTools.dll", "libZEVTools.so")
        && SUCCEEDED(CreaComponente(m_clsidStrumenti, CLSCTX_INPROC_SERVER, &m_pUnkStrumenti))) {
        if (SUCCEEDED(m_pUnkStrumenti->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispStrumenti)))
            && m_pDispStrumenti)
            m_bStrumenti = true;
        else
            m_pDispStrumenti = nullptr;
    }
}

// Has to run on the thread that constructed the object, because OleUninitialize balances the
// OleInitialize of its own thread.
CComponentiEsterni::~CComponentiEsterni()
{
    // Everything created is released, whichever component came up.
    IUnknown* oggetti[] = {
        m_pUnkParametri, m_pDispParametri, m_pUnkTornex, m_pDispTornex,
        m_pUnkStrumenti, m_pDispStrumenti, m_pUnkFile2QDX, m_pDispFile2QDX,
    };
    // The IUnknown and the IDispatch of a component each hold a reference, so both are released,
    // and before OleUninitialize, after which the components may no longer be loaded.
    for (IUnknown* o : oggetti)
        if (o) o->Release();
    m_pUnkParametri = m_pUnkTornex = m_pUnkStrumenti = m_pUnkFile2QDX = nullptr;
    m_pDispParametri = m_pDispTornex = m_pDispStrumenti = m_pDispFile2QDX = nullptr;
    m_bParametri = m_bTornex = m_bStrumenti = m_bFile2QDX = false;
    if (m_bOleAttivo) OleUninitialize();
    if (g_pComponentiEsterni == this) g_pComponentiEsterni = nullptr;
}

// Calls a method without arguments and returns its string. The default comes back when the member
// is missing, the call fails or the result is not a BSTR; a null dispatch gives an empty string
// instead, whatever the default.
CString CComponentiEsterni::ChiamaStringa(IDispatch* dispatch, const char* nome, const char* predefinito)
{
    if (!dispatch) return CString();
    const CString difetto = predefinito ? predefinito : "";
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(CercaId(dispatch, nome, &id))) {
        CString testo;
        testo.Format("Missing function '%s'", nome ? nome : "");
        AfxMessageBox(testo, MB_OK);
        return difetto;
    }
    DISPPARAMS parametri{nullptr, nullptr, 0, 0};
    VARIANT risultato;
    VariantInit(&risultato);
    EXCEPINFO eccezione{};
    // The argument reads as "resume": false suspends, true resumes. The resume follows Invoke
    // directly, before the result is examined, so a failed call cannot leave the redraws
    // suspended.
    SospendiAggiornamenti(false);
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parametri, &risultato,
                                        &eccezione, nullptr);
    SospendiAggiornamenti(true);
    CString esito = difetto;
    if (FAILED(hr))
        MostraErroreCOM(nome, hr, &eccezione);
    else if (risultato.vt == VT_BSTR)
        esito = TestoDaBstr(risultato.bstrVal);
    // Released only now, because MostraErroreCOM reads the source and description texts held in
    // it.
    LiberaExcepInfo(&eccezione);
    VariantClear(&risultato);
    return esito;
}

// Calls a method with at most one text argument and returns its yes or no. A null dispatch, a
// missing member, a failed call and a result of another type all give false.
bool CComponentiEsterni::ChiamaBooleano(IDispatch* dispatch, const char* nome, const char* argomento)
{
    if (!dispatch) return false;
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(CercaId(dispatch, nome, &id))) {
        CString testo;
        testo.Format("Missing function '%s'", nome ? nome : "");
        AfxMessageBox(testo, MB_OK);
        return false;
    }
    CVariant arg = CVariant::Testo(argomento ? argomento : "");
    DISPPARAMS parametri{nullptr, nullptr, 0, 0};
    // A null or empty argument is sent as no argument at all (cArgs 0), not as an empty string.
    // The variant is declared outside this block because the parameters point to it until Invoke
    // returns.
    if (argomento && *argomento) {
        parametri.rgvarg = &arg;
        parametri.cArgs = 1;
    }
    VARIANT risultato;
    VariantInit(&risultato);
    EXCEPINFO eccezione{};
    // The component's forms may leave floating-point exceptions pending.
    std::feclearexcept(FE_ALL_EXCEPT);
    SospendiAggiornamenti(false);
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parametri, &risultato,
                                        &eccezione, nullptr);
    SospendiAggiornamenti(true);
    // Yes is a VT_BOOL equal to VARIANT_TRUE, which is -1; a VT_BOOL holding 1, or an integer
    // result, reads as false.
    bool esito = false;
    if (FAILED(hr))
        MostraErroreCOM(nome, hr, &eccezione);
    else if (risultato.vt == VT_BOOL)
        esito = risultato.boolVal == VARIANT_TRUE;
    LiberaExcepInfo(&eccezione);
    VariantClear(&risultato);
    return esito;
}

// The value stays the caller's: it is passed on as a plain copy and not cleared here. A failure
// has already been shown by AutoWrapArgomenti when its code is returned.
HRESULT CComponentiEsterni::ScriviProprieta(IDispatch* dispatch, const char* nome, VARIANT valore)
{
    const std::u16string nomeOle = TestoOle(nome ? nome : "");
    VARIANT risultato;
    VariantInit(&risultato);
    const HRESULT hr = AutoWrapArgomenti(DISPATCH_PROPERTYPUT, &risultato, dispatch, nomeOle.c_str(), &valore, 1);
    VariantClear(&risultato);
    return hr;
}

// The caller owns the returned variant and must clear it, as AggiornaAssiemi does. A failure gives
// an empty variant, so testing vt is enough before use.
VARIANT CComponentiEsterni::LeggiProprieta(IDispatch* dispatch, const char* nome)
{
    const std::u16string nomeOle = TestoOle(nome ? nome : "");
    VARIANT risultato;
    VariantInit(&risultato);
    if (FAILED(AutoWrapArgomenti(DISPATCH_METHOD | DISPATCH_PROPERTYGET, &risultato, dispatch, nomeOle.c_str(),
                                 nullptr, 0)))
        VariantClear(&risultato);
    return risultato;
}

HRESULT CComponentiEsterni::AutoWrap(int tipo, VARIANT* risultato, IDispatch* dispatch, LPCOLESTR nome, int conteggio,
                                     ...)
{
    // Each extra argument must be a VARIANT passed by value, as many as the count says, since
    // va_arg cannot check them. They go to the component in the order given, and COM reads that
    // array from the last parameter to the first: for f(a, b) pass b, then a. A negative count is
    // taken as zero.
    std::vector<VARIANT> argomenti(conteggio > 0 ? static_cast<size_t>(conteggio) : 0);
    va_list lista;
    va_start(lista, conteggio);
    for (VARIANT& a : argomenti) a = va_arg(lista, VARIANT);
    va_end(lista);
    return AutoWrapArgomenti(tipo, risultato, dispatch, nome, argomenti.data(), static_cast<int>(argomenti.size()));
}

// A failure is shown and answered; it never ends the program (unsaved drawings would be lost).
HRESULT CComponentiEsterni::AutoWrapArgomenti(int tipo, VARIANT* risultato, IDispatch* dispatch, LPCOLESTR nome,
                                              const VARIANT* argomenti, int conteggio)
{
    if (!dispatch) {
        MessageBox(nullptr, "NULL IDispatch passed to AutoWrap()", "Error", MB_ICONERROR | MB_SETFOREGROUND);
        return E_POINTER;
    }
    const CString nomeAnsi = NomeAnsi(nome);
    std::u16string nomeOle = nome ? std::u16string(nome) : std::u16string();
    LPOLESTR nomi[1] = {nomeOle.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, nomi, 1, LOCALE_USER_DEFAULT, &id);
    CString testo;
    if (FAILED(hr)) {
        // The cast through DWORD keeps the code at eight digits where long has 64 bits: 0x80020006
        // and not 0xffffffff80020006.
        testo.Format("IDispatch::GetIDsOfNames(\"%s\") failed w/err 0x%08lx", nomeAnsi.GetString(),
                     static_cast<unsigned long>(static_cast<DWORD>(hr)));
        MessageBox(nullptr, testo, "AutoWrap()", MB_ICONERROR | MB_SETFOREGROUND);
        return hr;
    }
    // A count without an array becomes a call without arguments, so the copy below does not read
    // through null.
    if (conteggio < 0 || (conteggio > 0 && !argomenti)) conteggio = 0;
    // One more element than needed, as the call has always allocated.
    std::vector<VARIANT> copia(static_cast<size_t>(conteggio) + 1);
    // Plain structure copies: strings and interfaces inside the variants still belong to the
    // caller, and so the copies are not cleared at the end.
    for (int i = 0; i < conteggio; ++i) copia[static_cast<size_t>(i)] = argomenti[i];
    // The spare element is left empty and is not included in the count given to Invoke.
    VariantInit(&copia[static_cast<size_t>(conteggio)]);
    DISPID nominato = DISPID_PROPERTYPUT;
    DISPPARAMS parametri{copia.data(), nullptr, static_cast<UINT>(conteggio), 0};
    // COM wants the new value of a property put as an argument named DISPID_PROPERTYPUT; without
    // it the component may refuse the call.
    if (tipo & DISPATCH_PROPERTYPUT) {
        parametri.cNamedArgs = 1;
        parametri.rgdispidNamedArgs = &nominato;
    }
    // No EXCEPINFO is asked for, so the message below can show the code but not the component's
    // own description.
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, static_cast<WORD>(tipo), &parametri, risultato, nullptr,
                          nullptr);
    if (FAILED(hr)) {
        testo.Format("IDispatch::Invoke(\"%s\"=%08lx) failed w/err 0x%08lx", nomeAnsi.GetString(),
                     static_cast<unsigned long>(static_cast<DWORD>(id)),
                     static_cast<unsigned long>(static_cast<DWORD>(hr)));
        MessageBox(nullptr, testo, "AutoWrap()", MB_ICONERROR | MB_SETFOREGROUND);
    }
    return hr;
}

// Turns a result code into text for the user. Only DISP_E_EXCEPTION looks at the exception data,
// and a null pointer there still gives a text, with both parts empty.
CString CComponentiEsterni::TestoErroreCOM(HRESULT hr, const EXCEPINFO* eccezione)
{
    if (hr == 0) return CString();
    switch (hr) {
    case DISP_E_UNKNOWNINTERFACE:
        return "The interface identifier passed in riid is not IID_NULL.";
    case DISP_E_MEMBERNOTFOUND:
        return "The requested member does not exist,\n or the call to Invoke tried to set the value of a read-only "
               "property.";
    case DISP_E_PARAMNOTFOUND:
        return "One of the parameter DISPIDs does not correspond to a parameter on the method.\nIn this case, "
               "puArgErr should be set to the first argument that contains the error.";
    case DISP_E_TYPEMISMATCH:
        return "One or more of the arguments could not be coerced.\nThe index within rgvarg of the first parameter "
               "with the incorrect type is returned in the puArgErr parameter. ";
    case DISP_E_NONAMEDARGS:
        return "This implementation of IDispatch does not support named arguments.";
    case DISP_E_BADVARTYPE:
        return "One of the arguments in rgvarg is not a valid variant type.\n";
    case DISP_E_EXCEPTION: {
        // Both start as null and remain so if a conversion fails; the format then uses empty text,
        // and CoTaskMemFree accepts null.
        char* sorgente = nullptr;
        char* descrizione = nullptr;
        if (eccezione) {
            ConvertiInAnsi(eccezione->bstrSource, &sorgente);
            ConvertiInAnsi(eccezione->bstrDescription, &descrizione);
        }
        CString testo;
        testo.Format("%s:\n%s", sorgente ? sorgente : "", descrizione ? descrizione : "");
        CoTaskMemFree(sorgente);
        CoTaskMemFree(descrizione);
        return testo;
    }
    case DISP_E_OVERFLOW:
        return "One of the arguments in rgvarg could not be coerced to the specified type.";
    case DISP_E_UNKNOWNLCID:
        return "The member being invoked interprets string arguments according to the LCID,\n and the LCID is not "
               "recognized. If the LCID is not needed to interpret arguments, this error should not be returned.";
    case DISP_E_BADPARAMCOUNT:
        return "The number of elements provided to DISPPARAMS is different\n from the number of arguments accepted "
               "by the method or property.";
    case DISP_E_PARAMNOTOPTIONAL:
        return "A required parameter was omitted.";
    default:
        return "General failure!!!";
    }
}

void CComponentiEsterni::MostraErroreCOM(const char* etichetta, HRESULT hr, EXCEPINFO* eccezione)
{
    // A zero code shows nothing, which is why AggiornaAssiemi can call this without testing its
    // result first.
    if (hr == 0) return;
    CString testo;
    testo.Format("%s\n\n%s", etichetta ? etichetta : "", TestoErroreCOM(hr, eccezione).GetString());
    AfxMessageBox(testo, MB_OK);
}

// Gives a copy in Windows-1252 that the caller frees with CoTaskMemFree. Null text is not an
// error: the answer is S_OK with a null pointer, so the pointer needs its own test.
HRESULT CComponentiEsterni::ConvertiInAnsi(LPCOLESTR testo, char** ansi)
{
    if (!ansi) return E_POINTER;
    *ansi = nullptr;
    if (!testo) return S_OK;
    size_t caratteri = 0;
    while (testo[caratteri]) ++caratteri;
    // Windows-1252 takes at most one byte per UTF-16 unit; the buffer is the usual double.
    const size_t byte = (caratteri + 1) * 2;
    auto* buffer = static_cast<char*>(CoTaskMemAlloc(byte));
    if (!buffer) return E_OUTOFMEMORY;
    const CString convertito = TestoDaBstr(testo);
    const size_t lunghezza = static_cast<size_t>(convertito.GetLength());
    // The length must stay below the buffer size to leave room for the terminating zero. Five
    // characters get (5 + 1) * 2 = 12 bytes, which hold at most 11 and the zero.
    if (lunghezza >= byte) {
        CoTaskMemFree(buffer);
        // Severity 1 makes this a failure code, 0x8007007A, which FAILED recognises; the bare 122
        // would pass as success.
        return MAKE_HRESULT(1, FACILITY_WIN32, 122); // ERROR_INSUFFICIENT_BUFFER
    }
    std::memcpy(buffer, convertito.GetString(), lunghezza + 1);
    *ansi = buffer;
    return S_OK;
}

// Runs the management component's update on a file, then reads the resulting name from a property
// of the same component. It needs the parameters component up as well, though it calls only the
// other one. An empty string means a component or the method is missing, or the property gave no
// string.
CString CComponentiEsterni::AggiornaAssiemi(const char* file)
{
    if (!m_bParametri || !m_bTornex || !m_pDispTornex) return CString();
    const char* membro = "Aggiorna_AssiemiProdotti";
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(CercaId(m_pDispTornex, membro, &id))) {
        CString testo;
        testo.Format("%s: cannot get ids of names '%s'", "ZevTornex", membro);
        AfxMessageBox(testo, MB_ICONERROR);
        return CString();
    }
    CVariant arg = CVariant::Testo(file ? file : "");
    DISPPARAMS parametri{&arg, nullptr, 1, 0};
    VARIANT risultato;
    VariantInit(&risultato);
    EXCEPINFO eccezione{};
    SospendiAggiornamenti(false);
    const HRESULT hr = m_pDispTornex->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parametri, &risultato,
                                             &eccezione, nullptr);
    SospendiAggiornamenti(true);
    MostraErroreCOM("TORNEX-Aggiorna_AssiemiProdotti", hr, &eccezione);
    LiberaExcepInfo(&eccezione);
    VariantClear(&risultato);

    // Read even when the call above failed and was shown, so the answer is whatever the property
    // holds at that moment.
    VARIANT nome = LeggiProprieta(m_pDispTornex, "pCo_Nome_File_Commessa");
    CString esito;
    if (nome.vt == VT_BSTR) esito = TestoDaBstr(nome.bstrVal);
    VariantClear(&nome);
    return esito;
}

// ---- Redraw suspension ----

void SospendiAggiornamenti(bool riprendi)
{
    // Suspension is one flag and not a counter: suspending twice and resuming once leaves the
    // redraws free.
    if (!riprendi) {
        g_bSospeso = true;
        return;
    }
    // Both flags are lowered before the views are updated. Views that ask AggiornamentiSospesi
    // while redrawing are then told to go on, and a suspension begun meanwhile can record a new
    // debt without it being wiped here.
    g_bSospeso = false;
    if (!g_bRidisegnoDovuto) return;
    g_bRidisegnoDovuto = false;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    POSITION posModello = app->GetFirstDocTemplatePosition();
    while (posModello) {
        // GetNextDocTemplate and GetNextDoc move the position on by themselves, so skipping a null
        // entry with continue does not stall the loop.
        CDocTemplate* modello = app->GetNextDocTemplate(posModello);
        if (!modello) continue;
        POSITION posDocumento = modello->GetFirstDocPosition();
        while (posDocumento) {
            CDocument* documento = modello->GetNextDoc(posDocumento);
            if (documento) documento->UpdateAllViews(nullptr, 0, nullptr);
        }
    }
}

// Asking has an effect: during a suspension it also records that a redraw is owed. Ask only where
// a true answer means skipping a redraw. Three skipped redraws cost one round of UpdateAllViews at
// the resume.
bool AggiornamentiSospesi()
{
    if (g_bSospeso) g_bRidisegnoDovuto = true;
    return g_bSospeso;
}

// True means this call began the suspension, and its caller has to end it with
// SospendiAggiornamenti(true). On false another holder is active, and resuming would end that
// one's suspension early.
bool SospendiAggiornamentiSeLiberi()
{
    if (g_bSospeso) return false;
    g_bSospeso = true;
    return true;
}
