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

// Folder names of the folder properties, by identifier 0x1A down to 0x03.
constexpr const char* kCartelleProprieta[] = {
    "CLF", "Commesse", "Saberline", "DBTornex", "DBGruppo", "DBLocale", "DEF", "DFF",
    "DFFGruppo", "DFFLocale", "DWG", "DXF", "EPS", "ESSI", "IGES", "ISO",
    "ISOSABERLINE", "Lastre", "MR", "PLT", "PostProc", "ProgettiBrolvik", "ProgettiGlimhaven", "QDX",
};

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

void RisultatoTesto(VARIANT* r, const CString& testo)
{
    if (!r) return;
    VariantClear(r);
    r->vt = VT_BSTR;
    r->bstrVal = AllocaBstr(testo);
}

void RisultatoBooleano(VARIANT* r, bool valore)
{
    if (!r) return;
    VariantClear(r);
    r->vt = VT_BOOL;
    r->boolVal = valore ? VARIANT_TRUE : VARIANT_FALSE;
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
        *oggetto = static_cast<IDispatch*>(this);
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
        return Esegui(id, flags, parametri, risultato, argomentoErrato);
    } catch (const ErroreDatabase& e) {
        CString descrizione;
        descrizione.Format("%d %s", e.Numero(), e.what());
        return RiempiEccezione(eccezione, kNomeComponente, descrizione);
    } catch (const std::exception& e) {
        return RiempiEccezione(eccezione, kNomeComponente, e.what());
    }
}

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
    HRESULT hr = S_OK;

    if (proprieta) {
        if (!put && !get) return DISP_E_MEMBERNOTFOUND;
        if (get && !put && a.Conteggio() != 0) return DISP_E_BADPARAMCOUNT;
        if (put && a.Conteggio() != 0) return DISP_E_BADPARAMCOUNT;
        const VARIANT* valore = a.ValorePut();
        auto valoreTesto = [&](CString& t) {
            CVariant v;
            if (FAILED(VariantChangeType(&v, valore, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
            t = TestoDaBstr(v.bstrVal);
            return S_OK;
        };
        auto valoreBool = [&](bool& b) {
            CVariant v;
            if (FAILED(VariantChangeType(&v, valore, 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
            b = v.boolVal != 0;
            return S_OK;
        };
        CString t;
        bool b = false;
        switch (n) {
        case 0x22:
            if (!put) { RisultatoTesto(r, Programma()); return S_OK; }
            if (FAILED(hr = valoreTesto(t))) return hr;
            Programma(t);
            return S_OK;
        case 0x21:
            if (!put) { RisultatoTesto(r, Sezione()); return S_OK; }
            if (FAILED(hr = valoreTesto(t))) return hr;
            Sezione(t);
            return S_OK;
        case 0x20:
            if (!put) { RisultatoBooleano(r, Stato().modoDebug); return S_OK; }
            if (FAILED(hr = valoreBool(b))) return hr;
            Stato().modoDebug = b;
            return S_OK;
        case 0x1F:
            if (!put) { RisultatoIntero(r, Lingua()); return S_OK; }
            {
                CVariant v;
                if (FAILED(VariantChangeType(&v, valore, 0, VT_I2))) return DISP_E_TYPEMISMATCH;
                Lingua(v.iVal);
            }
            return S_OK;
        case 0x1E:
            if (!put) { RisultatoBooleano(r, DebugTraduzioni()); return S_OK; }
            if (FAILED(hr = valoreBool(b))) return hr;
            DebugTraduzioni(b);
            return S_OK;
        case 0x1D: case 0x1C: case 0x02: case 0x01: case 0x00: {
            const int quale = n == 0x1D ? 0 : n == 0x1C ? 1 : n == 0x02 ? 2 : n == 0x01 ? 3 : 4;
            if (!put) { RisultatoTesto(r, VersioneTesto(quale)); return S_OK; }
            if (FAILED(hr = valoreTesto(t))) return hr;
            VersioneTesto(quale, t);
            return S_OK;
        }
        case 0x1B:
            if (!put) { RisultatoBooleano(r, DebugPercorsi()); return S_OK; }
            if (FAILED(hr = valoreBool(b))) return hr;
            DebugPercorsi(b);
            return S_OK;
        default:
            if (n >= 0x03 && n <= 0x1A) {
                // Writing a folder property stores nothing.
                if (!put) RisultatoTesto(r, Percorso(kCartelleProprieta[0x1A - n]));
                return S_OK;
            }
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    if (!metodo) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) || put) return DISP_E_MEMBERNOTFOUND;
    CString t1, t2, t3;
    SHORT i1 = 0;
    switch (n) {
    case 0x28: // LeggiParametroStringa
        if (!conteggio(1, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr))) return hr;
        RisultatoTesto(r, LeggiParametroStringa(t1, a.Presente(1) ? a.Argomento(1) : nullptr));
        return S_OK;
    case 0x29:
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr)) || FAILED(hr = a.Testo(1, t2, argErr))) return hr;
        ScriviParametroStringa(t1, t2);
        return S_OK;
    case 0x2A:
    case 0x2B:
        if (!conteggio(0, 1)) return DISP_E_BADPARAMCOUNT;
        {
            const VARIANT* arg = a.Presente(0) ? a.Argomento(0) : nullptr;
            if (arg && arg->vt == VT_NULL) arg = nullptr;
            if (n == 0x2A) CurrentUser(arg);
            else LocalMachine(arg);
        }
        return S_OK;
    case 0x35: {
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr))) return hr;
        if (!a.Presente(1)) return DISP_E_PARAMNOTOPTIONAL;
        CVariant valore;
        LeggiParametro(t1, *a.Argomento(1), &valore);
        if (r) VariantCopy(r, &valore);
        return S_OK;
    }
    case 0x36:
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr))) return hr;
        if (!a.Presente(1)) return DISP_E_PARAMNOTOPTIONAL;
        ScriviParametro(t1, *a.Argomento(1));
        return S_OK;
    case 0x37:
    case 0x38:
    case 0x40:
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        if (n == 0x37) Push();
        else if (n == 0x38) Pop();
        else SvuotaErrori();
        return S_OK;
    case 0x39:
        if (!conteggio(4, 4)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr)) || FAILED(hr = a.Testo(1, t2, argErr)) || FAILED(hr = a.Testo(2, t3, argErr))
            || FAILED(hr = a.Intero(3, i1, argErr)))
            return hr;
        RegistraDocumento(t1, t2, t3, i1);
        return S_OK;
    case 0x3A: case 0x3B: case 0x45: case 0x46: case 0x48:
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        RisultatoTesto(r, n == 0x3A ? PercorsoTemp() : n == 0x3B ? PercorsoPellor() : n == 0x45 ? RadReg()
                          : n == 0x46 ? CodCli() : PercorsoPrincipale());
        return S_OK;
    case 0x3C:
        if (!conteggio(1, 1)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr))) return hr;
        RisultatoTesto(r, FileTemporaneo(t1));
        return S_OK;
    case 0x3E: case 0x3F:
        // The language window comes with the component's windows: nothing changed.
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        RisultatoBooleano(r, false);
        return S_OK;
    case 0x4D: case 0x4E:
        // The text and folder windows come with the component's windows: nothing changed.
        if (!conteggio(0, 1)) return DISP_E_BADPARAMCOUNT;
        RisultatoBooleano(r, false);
        return S_OK;
    case 0x41:
        if (!conteggio(2, 3)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr)) || FAILED(hr = a.Testo(1, t2, argErr))) return hr;
        RisultatoTesto(r, TraduciChiave(t1, t2, a.Presente(2) ? a.Argomento(2) : nullptr));
        return S_OK;
    case 0x43:
        if (!conteggio(1, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr))) return hr;
        RisultatoTesto(r, Traduci(t1, a.Presente(1) ? a.Argomento(1) : nullptr));
        return S_OK;
    case 0x49:
        if (!conteggio(2, 2)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr)) || FAILED(hr = a.Testo(1, t2, argErr))) return hr;
        ScriviPercorso(t1, t2);
        return S_OK;
    case 0x4B:
        if (!conteggio(1, 1)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr))) return hr;
        RisultatoTesto(r, Percorso(t1));
        return S_OK;
    case 0x4F:
        if (!conteggio(0, 0)) return DISP_E_BADPARAMCOUNT;
        RisultatoIntero(r, TotalePercorsi());
        return S_OK;
    case 0x50: {
        if (!conteggio(5, 5)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Intero(0, i1, argErr))) return hr;
        CString nome, predefinito, valore, filtro;
        const bool ok = DatiPercorso(i1, nome, predefinito, valore, filtro);
        if (ok) {
            a.RestituisciTesto(1, nome);
            a.RestituisciTesto(2, predefinito);
            a.RestituisciTesto(3, valore);
            a.RestituisciTesto(4, filtro);
        }
        RisultatoBooleano(r, ok);
        return S_OK;
    }
    case 0x52:
        if (!conteggio(1, 1)) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = a.Testo(0, t1, argErr))) return hr;
        ControllaValori(t1);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// The names and identifiers the interface publishes, for those who list them.
size_t NumeroMembriParametri() { return kNumeroMembri; }
