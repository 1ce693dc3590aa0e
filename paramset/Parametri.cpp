// The object: creation and end, and its dispatch interface by name and identifier.
#include "paramset/Parametri.h"

#include <new>

#include "platform/com/ServerCom.h"
#include "platform/core/Hooks.h"

// {8E9C2B51-3F47-4D2A-9C61-5A0E7B1D4C21}
const CLSID CLSID_Parametri = {0x8E9C2B51, 0x3F47, 0x4D2A, {0x9C, 0x61, 0x5A, 0x0E, 0x7B, 0x1D, 0x4C, 0x21}};
// {8E9C2B52-3F47-4D2A-9C61-5A0E7B1D4C21}
const IID IID__Parametri = {0x8E9C2B52, 0x3F47, 0x4D2A, {0x9C, 0x61, 0x5A, 0x0E, 0x7B, 0x1D, 0x4C, 0x21}};

namespace {

enum class Genere { Metodo, Proprieta };

struct Membro
{
    const char* nome;
    int id;
    Genere genere;
};

// The member table of the interface, in its order.
constexpr Membro kMembri[] = {
    {"Programma", 0x22, Genere::Proprieta},
    {"LeggiParametroStringa", 0x28, Genere::Metodo},
    {"ScriviParametroStringa", 0x29, Genere::Metodo},
    {"CurrentUser", 0x2A, Genere::Metodo},
    {"LocalMachine", 0x2B, Genere::Metodo},
    {"Sezione", 0x21, Genere::Proprieta},
    {"ModoDebug", 0x20, Genere::Proprieta},
    {"LeggiParametro", 0x35, Genere::Metodo},
    {"ScriviParametro", 0x36, Genere::Metodo},
    {"Push", 0x37, Genere::Metodo},
    {"Pop", 0x38, Genere::Metodo},
    {"RegistraDocumento", 0x39, Genere::Metodo},
    {"PercorsoTemp", 0x3A, Genere::Metodo},
    {"PercorsoPellor", 0x3B, Genere::Metodo},
    {"FileTemporaneo", 0x3C, Genere::Metodo},
    {"Lingua", 0x1F, Genere::Proprieta},
    {"CambiaLingua", 0x3E, Genere::Metodo},
    {"GestionePercorsi", 0x3F, Genere::Metodo},
    {"SvuotaErrori", 0x40, Genere::Metodo},
    {"TraduciChiave", 0x41, Genere::Metodo},
    {"Traduci", 0x43, Genere::Metodo},
    {"DebugTraduzioni", 0x1E, Genere::Proprieta},
    {"VersioneProdotto", 0x1D, Genere::Proprieta},
    {"VersioneUpgrade", 0x1C, Genere::Proprieta},
    {"RadReg", 0x45, Genere::Metodo},
    {"CodCli", 0x46, Genere::Metodo},
    {"PercorsoPrincipale", 0x48, Genere::Metodo},
    {"ScriviPercorso", 0x49, Genere::Metodo},
    {"Percorso", 0x4B, Genere::Metodo},
    {"DebugPercorsi", 0x1B, Genere::Proprieta},
    {"CambiaTesto", 0x4D, Genere::Metodo},
    {"CambiaPercorsi", 0x4E, Genere::Metodo},
    {"TotalePercorsi", 0x4F, Genere::Metodo},
    {"DatiPercorso", 0x50, Genere::Metodo},
    {"PercorsoCLF", 0x1A, Genere::Proprieta},
    {"PercorsoCommesse", 0x19, Genere::Proprieta},
    {"PercorsoSaberline", 0x18, Genere::Proprieta},
    {"PercorsoDBTornex", 0x17, Genere::Proprieta},
    {"PercorsoDBGruppo", 0x16, Genere::Proprieta},
    {"PercorsoDBLocale", 0x15, Genere::Proprieta},
    {"PercorsoDef", 0x14, Genere::Proprieta},
    {"PercorsoDff", 0x13, Genere::Proprieta},
    {"PercorsoDFFGruppo", 0x12, Genere::Proprieta},
    {"PercorsoDFFLocale", 0x11, Genere::Proprieta},
    {"PercorsoDwg", 0x10, Genere::Proprieta},
    {"PercorsoDxf", 0x0F, Genere::Proprieta},
    {"PercorsoEps", 0x0E, Genere::Proprieta},
    {"PercorsoESSI", 0x0D, Genere::Proprieta},
    {"PercorsoIges", 0x0C, Genere::Proprieta},
    {"PercorsoISO", 0x0B, Genere::Proprieta},
    {"PercorsoISOSaberline", 0x0A, Genere::Proprieta},
    {"PercorsoLastre", 0x09, Genere::Proprieta},
    {"PercorsoMR", 0x08, Genere::Proprieta},
    {"PercorsoPlt", 0x07, Genere::Proprieta},
    {"PercorsoPostProc", 0x06, Genere::Proprieta},
    {"PercorsoProgettiBrolvik", 0x05, Genere::Proprieta},
    {"PercorsoProgettiGlimhaven", 0x04, Genere::Proprieta},
    {"PercorsoQDX", 0x03, Genere::Proprieta},
    {"VersioneProdottoMarmo", 0x02, Genere::Proprieta},
    {"VersioneProdottoVetro", 0x01, Genere::Proprieta},
    {"VersioneProdottoVetroCam", 0x00, Genere::Proprieta},
    {"ControllaValori", 0x52, Genere::Metodo},
};
constexpr size_t kNumeroMembri = sizeof kMembri / sizeof kMembri[0];

const std::vector<NomeDispatch>& TabellaNomi()
{
    static const std::vector<NomeDispatch> t = [] {
        std::vector<NomeDispatch> r;
        for (const Membro& m : kMembri)
            r.push_back({m.nome, m.genere == Genere::Metodo ? IdMetodo(m.id) : IdProprieta(m.id)});
        return r;
    }();
    return t;
}

// Results of the interface's functions into the caller's variant; a null one takes none.
void RisultatoTesto(VARIANT* r, BSTR testo)
{
    if (!r) {
        SysFreeString(testo);
        return;
    }
    VariantClear(r);
    r->vt = VT_BSTR;
    r->bstrVal = testo;
}

void RisultatoBooleano(VARIANT* r, VARIANT_BOOL valore)
{
    if (!r) return;
    VariantClear(r);
    r->vt = VT_BOOL;
    r->boolVal = valore;
}

void RisultatoIntero(VARIANT* r, SHORT valore)
{
    if (!r) return;
    VariantClear(r);
    r->vt = VT_I2;
    r->iVal = valore;
}

} // namespace

HRESULT Parametri::Crea(REFIID iid, void** oggetto)
{
    Parametri* p = new (std::nothrow) Parametri;
    if (!p) return E_OUTOFMEMORY;
    BloccaModulo();
    try {
        p->Avvia();
    } catch (const std::exception& e) {
        CString m;
        m.Format("%s: %s", kNomeComponente, e.what());
        std::fprintf(stderr, "%s\n", m.GetString());
        p->Release();
        return E_FAIL;
    }
    const HRESULT hr = p->QueryInterface(iid, oggetto);
    p->Release();
    return hr;
}

void Parametri::Avvia()
{
    StatoComponente& s = Stato();
    s.radice.Empty();
    s.codiceCliente = "0";
    SvuotaErrori();
    if (!ImpostaPercorsoTemp()) return;
    if (!CaricaPercorsi()) return;
    CurrentUser(nullptr);
    Programma("");
    Sezione("");
    s.profondita = 0;
    if (!CaricaTesti()) return;
    CString versione;
    versione.Format("%d.%d", kVersioneMaggiore, kVersioneMinore);
    VersioneTesto(1, versione);
    ControllaSeparatori();
}

Parametri::~Parametri()
{
    while (Stato().profondita >= 1) Pop();
    ChiudiChiave();
    m_testi.Chiudi();
    SbloccaModulo();
}

void Parametri::ControllaSeparatori()
{
    const CString decimale = Rifilato(InfoLocale(LOCALE_SDECIMAL));
    const CString migliaia = Rifilato(InfoLocale(LOCALE_STHOUSAND));
    if (decimale == migliaia)
        MostraMessaggio("ERROR:\nDecimal and thousand separators must be different\nCheck your international settings",
                        kNomeComponente, MB_ICONERROR);
    if (decimale.IsEmpty())
        MostraMessaggio("ERROR:\nDecimal separators is empty\nCheck your international settings", kNomeComponente, MB_ICONERROR);
}

HRESULT Parametri::QueryInterface(REFIID iid, void** oggetto)
{
    if (!oggetto) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__Parametri) {
        *oggetto = static_cast<_Parametri*>(this);
        AddRef();
        return S_OK;
    }
    *oggetto = nullptr;
    return E_NOINTERFACE;
}

ULONG Parametri::AddRef() { return ++m_riferimenti; }

ULONG Parametri::Release()
{
    const ULONG r = --m_riferimenti;
    if (r == 0) delete this;
    return r;
}

HRESULT Parametri::GetTypeInfoCount(UINT* conteggio)
{
    if (!conteggio) return E_POINTER;
    *conteggio = 0;
    return S_OK;
}

HRESULT Parametri::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT Parametri::GetIDsOfNames(REFIID iid, LPOLESTR* nomi, UINT conteggio, LCID, DISPID* id)
{
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    const auto& t = TabellaNomi();
    return CercaNomiDispatch(t.data(), t.size(), nomi, conteggio, id);
}

HRESULT Parametri::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* parametri, VARIANT* risultato,
                          EXCEPINFO* eccezione, UINT* argomentoErrato)
{
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    DISPPARAMS vuoti{nullptr, nullptr, 0, 0};
    if (!parametri) parametri = &vuoti;
    if (risultato) VariantInit(risultato);
    try {
        const HRESULT hr = Esegui(id, flags, parametri, risultato, argomentoErrato);
        // The member's own failure: its pending error goes to the caller.
        if (hr == E_FAIL) return RiempiEccezione(eccezione, kNomeComponente, m_errore);
        return hr;
    } catch (const ErroreDatabase& e) {
        CString descrizione;
        descrizione.Format("%d %s", e.Numero(), e.what());
        return RiempiEccezione(eccezione, kNomeComponente, descrizione);
    } catch (const std::exception& e) {
        return RiempiEccezione(eccezione, kNomeComponente, e.what());
    }
}

// Calls by name: the arguments are checked and converted as the interface declares them, then
// the interface's own function runs.
HRESULT Parametri::Esegui(DISPID id, WORD flags, DISPPARAMS* parametri, VARIANT* r, UINT* argErr)
{
    const bool proprieta = (id & 0xFFFF0000) == 0x68030000;
    const bool metodo = (id & 0xFFFF0000) == 0x60030000;
    const int n = id & 0xFFFF;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const bool get = (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
    CArgomentiDispatch a(parametri, flags);
    if (FAILED(a.Controlla())) return a.Controlla();
    auto conteggio = [&](UINT minimo, UINT massimo) {
        return a.Conteggio() >= minimo && a.Conteggio() <= massimo;
    };
    auto testo = [&](auto funzione) {
        CBstr b;
        const HRESULT esito = funzione(&b);
        if (SUCCEEDED(esito)) RisultatoTesto(r, b.Stacca());
        return esito;
    };
    auto booleano = [&](auto funzione) {
        VARIANT_BOOL b = VARIANT_FALSE;
        const HRESULT esito = funzione(&b);
        if (SUCCEEDED(esito)) RisultatoBooleano(r, b);
        return esito;
    };
    auto intero = [&](auto funzione) {
        short i = 0;
        const HRESULT esito = funzione(&i);
        if (SUCCEEDED(esito)) RisultatoIntero(r, i);
        return esito;
    };
    HRESULT hr = S_OK;

    if (proprieta) {
        if (!put && !get) return DISP_E_MEMBERNOTFOUND;
        if (get && !put && a.Conteggio() != 0) return DISP_E_BADPARAMCOUNT;
        if (put && a.Conteggio() != 0) return DISP_E_BADPARAMCOUNT;
        const VARIANT* valore = a.ValorePut();
        CVariant t;
        auto valoreTesto = [&] {
            return FAILED(VariantChangeType(&t, valore, 0, VT_BSTR)) ? DISP_E_TYPEMISMATCH : S_OK;
        };
        VARIANT_BOOL b = VARIANT_FALSE;
        auto valoreBool = [&] {
            CVariant v;
            if (FAILED(VariantChangeType(&v, valore, 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
            b = v.boolVal != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        };
        using LetturaTesto = HRESULT (Parametri::*)(BSTR*);
        using ScritturaTesto = HRESULT (Parametri::*)(BSTR);
        auto versione = [&](LetturaTesto leggi, ScritturaTesto scrivi) {
            if (!put) return testo([&](BSTR* v) { return (this->*leggi)(v); });
            if (FAILED(hr = valoreTesto())) return hr;
            return (this->*scrivi)(t.bstrVal);
        };
        switch (n) {
        case 0x22:
            if (!put) return testo([&](BSTR* v) { return get_Programma(v); });
            if (FAILED(hr = valoreTesto())) return hr;
            return put_Programma(&t.bstrVal);
        case 0x21:
            if (!put) return testo([&](BSTR* v) { return get_Sezione(v); });
            if (FAILED(hr = valoreTesto())) return hr;
            return put_Sezione(&t.bstrVal);
        case 0x20:
            if (!put) return booleano([&](VARIANT_BOOL* v) { return get_ModoDebug(v); });
            if (FAILED(hr = valoreBool())) return hr;
            return put_ModoDebug(&b);
        case 0x1F:
            if (!put) return intero([&](short* v) { return get_Lingua(v); });
            {
                CVariant v;
                if (FAILED(VariantChangeType(&v, valore, 0, VT_I2))) return DISP_E_TYPEMISMATCH;
                return put_Lingua(v.iVal);
            }
        case 0x1E:
            if (!put) return booleano([&](VARIANT_BOOL* v) { return get_DebugTraduzioni(v); });
            if (FAILED(hr = valoreBool())) return hr;
            return put_DebugTraduzioni(b);
        case 0x1D: return versione(&Parametri::get_VersioneProdotto, &Parametri::put_VersioneProdotto);
        case 0x1C: return versione(&Parametri::get_VersioneUpgrade, &Parametri::put_VersioneUpgrade);
        case 0x02: return versione(&Parametri::get_VersioneProdottoMarmo, &Parametri::put_VersioneProdottoMarmo);
        case 0x01: return versione(&Parametri::get_VersioneProdottoVetro, &Parametri::put_VersioneProdottoVetro);
        case 0x00: return versione(&Parametri::get_VersioneProdottoVetroCam, &Parametri::put_VersioneProdottoVetroCam);
        case 0x1B:
            if (!put) return booleano([&](VARIANT_BOOL* v) { return get_DebugPercorsi(v); });
            if (FAILED(hr = valoreBool())) return hr;
            return put_DebugPercorsi(b);
        default:
            if (n >= 0x03 && n <= 0x1A) {
                // Writing a folder property stores nothing.
                if (put) return S_OK;
                if (const HRESULT e = TabellaPercorsi(CString()); FAILED(e)) return e;
                return Protetto([&] { RisultatoTesto(r, AllocaBstr(CartellaProprieta(n))); });
            }
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    if (!metodo) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) || put) return DISP_E_MEMBERNOTFOUND;
    CVariant t1, t2, t3;
    SHORT i1 = 0;
    // An optional argument that is left out, as the interface receives it.
    VARIANT mancante;
    VariantInit(&mancante);
    mancante.vt = VT_ERROR;
    mancante.scode = DISP_E_PARAMNOTFOUND;
    auto facoltativo = [&](UINT i) { return a.Presente(i) ? a.Argomento(i) : &mancante; };
    switch (n) {
    case 0x28:
        if (!conteggio(1, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr))) return hr;
        return testo([&](BSTR* v) { return LeggiParametroStringa(t1.bstrVal, *facoltativo(1), v); });
    case 0x29:
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr)) || FAILED(hr = a.Bstr(1, t2, argErr))) return hr;
        return ScriviParametroStringa(t1.bstrVal, t2.bstrVal);
    case 0x2A:
    case 0x2B:
        if (!conteggio(0, 1)) return DISP_E_BADPARAMCOUNT;
        {
            VARIANT* arg = a.Presente(0) ? a.Argomento(0) : nullptr;
            if (arg && arg->vt == VT_NULL) arg = nullptr;
            return n == 0x2A ? CurrentUser(arg) : LocalMachine(arg);
        }
    case 0x35: {
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr))) return hr;
        if (!a.Presente(1)) return DISP_E_PARAMNOTOPTIONAL;
        CVariant valore;
        if (FAILED(hr = LeggiParametro(&t1.bstrVal, a.Argomento(1), &valore))) return hr;
        if (r) VariantCopy(r, &valore);
        return S_OK;
    }
    case 0x36:
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr))) return hr;
        if (!a.Presente(1)) return DISP_E_PARAMNOTOPTIONAL;
        return ScriviParametro(&t1.bstrVal, a.Argomento(1), r);
    case 0x37:
    case 0x38:
    case 0x40:
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        return n == 0x37 ? Push() : n == 0x38 ? Pop() : SvuotaErrori();
    case 0x39:
        if (!conteggio(4, 4)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr)) || FAILED(hr = a.Bstr(1, t2, argErr)) || FAILED(hr = a.Bstr(2, t3, argErr))
            || FAILED(hr = a.Intero(3, i1, argErr)))
            return hr;
        return RegistraDocumento(t1.bstrVal, t2.bstrVal, t3.bstrVal, i1);
    case 0x3A: case 0x3B: case 0x45: case 0x46: case 0x48:
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        return testo([&](BSTR* v) {
            switch (n) {
            case 0x3A: return PercorsoTemp(v);
            case 0x3B: return PercorsoPellor(v);
            case 0x45: return RadReg(v);
            case 0x46: return CodCli(v);
            default: return PercorsoPrincipale(v);
            }
        });
    case 0x3C:
        if (!conteggio(1, 1)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr))) return hr;
        return testo([&](BSTR* v) { return FileTemporaneo(&t1.bstrVal, v); });
    case 0x3E: case 0x3F:
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        return booleano([&](VARIANT_BOOL* v) { return n == 0x3E ? CambiaLingua(v) : GestionePercorsi(v); });
    case 0x4D: case 0x4E: {
        if (!conteggio(0, 1)) return DISP_E_BADPARAMCOUNT;
        // The text is optional and any value is taken: one that is not a text counts as left out.
        BSTR* filtro = a.Presente(0) && SUCCEEDED(VariantChangeType(&t1, a.Argomento(0), 0, VT_BSTR)) ? &t1.bstrVal : nullptr;
        return booleano([&](VARIANT_BOOL* v) { return n == 0x4D ? CambiaTesto(filtro, v) : CambiaPercorsi(filtro, v); });
    }
    case 0x41:
        if (!conteggio(2, 3)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr)) || FAILED(hr = a.Bstr(1, t2, argErr))) return hr;
        return testo([&](BSTR* v) { return TraduciChiave(t1.bstrVal, t2.bstrVal, facoltativo(2), v); });
    case 0x43:
        if (!conteggio(1, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr))) return hr;
        return testo([&](BSTR* v) { return Traduci(t1.bstrVal, facoltativo(1), v); });
    case 0x49:
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr)) || FAILED(hr = a.Bstr(1, t2, argErr))) return hr;
        return ScriviPercorso(t1.bstrVal, t2.bstrVal);
    case 0x4B:
        if (!conteggio(1, 1)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr))) return hr;
        return testo([&](BSTR* v) { return Percorso(t1.bstrVal, v); });
    case 0x4F:
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        return intero([&](short* v) { return TotalePercorsi(v); });
    case 0x50: {
        if (!conteggio(5, 5)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Intero(0, i1, argErr))) return hr;
        CBstr nome, predefinito, valore, filtro;
        VARIANT_BOOL ok = VARIANT_FALSE;
        if (FAILED(hr = DatiPercorso(i1, &nome, &predefinito, &valore, &filtro, &ok))) return hr;
        if (ok) {
            a.RestituisciTesto(1, nome.Testo());
            a.RestituisciTesto(2, predefinito.Testo());
            a.RestituisciTesto(3, valore.Testo());
            a.RestituisciTesto(4, filtro.Testo());
        }
        RisultatoBooleano(r, ok);
        return S_OK;
    }
    case 0x52:
        if (!conteggio(1, 1)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Bstr(0, t1, argErr))) return hr;
        return ControllaValori(&t1.bstrVal);
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// The names and identifiers the interface publishes, for those who list them.
size_t NumeroMembriParametri() { return kNumeroMembri; }
