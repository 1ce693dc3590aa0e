#include "platform/com/ServerCom.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/com/FinestraComponente.h"
#include "platform/com/ServiziOspite.h"
#include "platform/core/Hooks.h"

void ImpostaRegistroProcesso(const ServiziRegistro& registro);

namespace {

std::atomic<long> g_uso{0};

bool ScriviPredefinito(const CString& chiave, const CString& valore)
{
    const ServiziRegistro& reg = RegistroProcesso();
    HKEY h = nullptr;
    DWORD disposizione = 0;
    if (reg.RegCreateKeyEx(HKEY_CLASSES_ROOT, chiave, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                           &disposizione)
        != ERROR_SUCCESS)
        return false;
    const LONG esito = reg.RegSetValueEx(h, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(valore.GetString()),
                                         static_cast<DWORD>(valore.GetLength() + 1));
    reg.RegCloseKey(h);
    return esito == ERROR_SUCCESS;
}

// Removes a key and everything below it.
void CancellaAlbero(HKEY radice, const CString& chiave)
{
    const ServiziRegistro& reg = RegistroProcesso();
    HKEY h = nullptr;
    if (reg.RegOpenKeyEx(radice, chiave, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
    for (int giri = 0; giri < 10000; ++giri) {
        char nome[256];
        DWORD lunghezza = sizeof nome;
        if (reg.RegEnumKeyEx(h, 0, nome, &lunghezza, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        CancellaAlbero(h, CString(nome));
    }
    reg.RegCloseKey(h);
    reg.RegDeleteKey(radice, chiave);
}

class CCollegamento final : public ICollegamentoOspite
{
public:
    HRESULT QueryInterface(REFIID iid, void** oggetto) override
    {
        if (!oggetto) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ICollegamentoOspite) {
            *oggetto = static_cast<ICollegamentoOspite*>(this);
            return S_OK;
        }
        *oggetto = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT Collega(const ServiziOspite* s) override
    {
        if (!s || s->dimensione != sizeof(ServiziOspite)) return E_INVALIDARG;
        auto messaggio = s->Messaggio;
        auto suono = s->Suono;
        auto ora = s->Ora;
        auto tick = s->Tick;
        if (messaggio)
            ImpostaGestoreMessaggi([messaggio](const RichiestaMessaggio& r) { return messaggio(r.testo, r.titolo, r.tipo); });
        if (suono)
            ImpostaGestoreSuoni([suono](const Suono& x) { suono(x.messaggio, x.frequenza, x.durata, x.tipo); });
        if (ora) ImpostaGestoreOra([ora] { return ora(); });
        if (tick) ImpostaGestoreTick([tick] { return tick(); });
        ImpostaCartellaSistema(CartellaSistema::Programma, s->cartellaProgramma);
        ImpostaCartellaSistema(CartellaSistema::Temporanea, s->cartellaTemporanea);
        ImpostaCartellaSistema(CartellaSistema::Impostazioni, s->cartellaImpostazioni);
        ImpostaCartellaSistema(CartellaSistema::Dati, s->cartellaDati);
        ImpostaSeparatoriUtente(s->separatoreDecimale, s->separatoreMigliaia);
        if (s->registro.RegCreateKeyEx) ImpostaRegistroProcesso(s->registro);
        CollegaFinestreModali(s->FinestraModale, s->FinestraModaleChiusa);
        return S_OK;
    }
};

CCollegamento g_collegamento;

} // namespace

HRESULT RegistraClasse(const DescrizioneClasse& classe, const char* percorso)
{
    if (!classe.clsid || !classe.progId || !percorso || percorso[0] != '/') return SELFREG_E_CLASS;
    const CString guid = TestoGuid(*classe.clsid);
    const CString nome = classe.nome ? classe.nome : classe.progId;
    const CString chiaveClasse = "CLSID\\" + guid;
    bool ok = ScriviPredefinito(CString(classe.progId), nome);
    ok = ScriviPredefinito(CString(classe.progId) + "\\CLSID", guid) && ok;
    ok = ScriviPredefinito(chiaveClasse, nome) && ok;
    ok = ScriviPredefinito(chiaveClasse + "\\InprocServer32", CString(percorso)) && ok;
    ok = ScriviPredefinito(chiaveClasse + "\\ProgID", CString(classe.progId)) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT CancellaRegistrazioneClasse(const DescrizioneClasse& classe)
{
    if (!classe.clsid || !classe.progId) return SELFREG_E_CLASS;
    CancellaAlbero(HKEY_CLASSES_ROOT, CString(classe.progId));
    CancellaAlbero(HKEY_CLASSES_ROOT, "CLSID\\" + TestoGuid(*classe.clsid));
    return S_OK;
}

CString PercorsoModulo(const void* indirizzo)
{
    Dl_info info{};
    if (!dladdr(indirizzo, &info) || !info.dli_fname) return CString();
    char assoluto[PATH_MAX];
    if (!realpath(info.dli_fname, assoluto)) return CString(info.dli_fname);
    return CString(assoluto);
}

void BloccaModulo() { ++g_uso; }
void SbloccaModulo() { --g_uso; }
bool ModuloInUso() { return g_uso.load() > 0; }

bool RichiestaCollegamentoOspite(REFCLSID clsid, REFIID iid, void** oggetto, HRESULT* hr)
{
    if (clsid != CLSID_CollegamentoOspite) return false;
    *hr = g_collegamento.QueryInterface(iid, oggetto);
    return true;
}

HRESULT CFabbricaClasse::QueryInterface(REFIID iid, void** oggetto)
{
    if (!oggetto) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *oggetto = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *oggetto = nullptr;
    return E_NOINTERFACE;
}

ULONG CFabbricaClasse::AddRef() { return 2; }
ULONG CFabbricaClasse::Release() { return 1; }

HRESULT CFabbricaClasse::CreateInstance(IUnknown* esterno, REFIID iid, void** oggetto)
{
    if (!oggetto) return E_POINTER;
    *oggetto = nullptr;
    if (esterno) return CLASS_E_NOAGGREGATION;
    return m_crea(iid, oggetto);
}

HRESULT CFabbricaClasse::LockServer(BOOL blocca)
{
    if (blocca) BloccaModulo();
    else SbloccaModulo();
    return S_OK;
}

HRESULT CercaNomiDispatch(const NomeDispatch* tabella, std::size_t voci, LPOLESTR* nomi, UINT conteggio, DISPID* id)
{
    if (!nomi || !id || conteggio == 0) return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < conteggio; ++i) id[i] = DISPID_UNKNOWN;
    const CString nome = TestoDaBstr(nomi[0]);
    bool trovato = false;
    for (std::size_t v = 0; v < voci; ++v) {
        if (nome.CompareNoCase(tabella[v].nome) == 0) {
            id[0] = tabella[v].id;
            trovato = true;
            break;
        }
    }
    if (!trovato) hr = DISP_E_UNKNOWNNAME;
    // Argument names are not published.
    if (conteggio > 1) hr = DISP_E_UNKNOWNNAME;
    return hr;
}

CArgomentiDispatch::CArgomentiDispatch(DISPPARAMS* parametri, WORD flags) : m_parametri(parametri)
{
    if (!parametri) {
        m_esito = E_INVALIDARG;
        return;
    }
    if (parametri->cArgs > 0 && !parametri->rgvarg) {
        m_esito = E_INVALIDARG;
        return;
    }
    if (parametri->cNamedArgs > parametri->cArgs) {
        m_esito = DISP_E_BADPARAMCOUNT;
        return;
    }
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (parametri->cNamedArgs > 0) {
        if (!put || parametri->cNamedArgs != 1 || !parametri->rgdispidNamedArgs
            || parametri->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
            m_esito = DISP_E_NONAMEDARGS;
            return;
        }
    }
    if (put) {
        if (parametri->cArgs == 0) {
            m_esito = DISP_E_PARAMNOTOPTIONAL;
            return;
        }
        m_spostamento = 1;
    }
    m_conteggio = parametri->cArgs - m_spostamento;
}

VARIANT* CArgomentiDispatch::Argomento(UINT i) const
{
    if (FAILED(m_esito) || i >= m_conteggio) return nullptr;
    VARIANT* v = &m_parametri->rgvarg[IndiceRgvarg(i)];
    while (v && v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
    return v;
}

bool CArgomentiDispatch::Presente(UINT i) const
{
    const VARIANT* v = Argomento(i);
    if (!v) return false;
    return !(v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
}

VARIANT* CArgomentiDispatch::ValorePut() const
{
    if (FAILED(m_esito) || m_spostamento == 0) return nullptr;
    VARIANT* v = &m_parametri->rgvarg[0];
    while (v && v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
    return v;
}

HRESULT CArgomentiDispatch::Bstr(UINT i, CVariant& valore, UINT* argErr) const
{
    if (!Presente(i)) {
        if (argErr) *argErr = i < m_conteggio ? IndiceRgvarg(i) : 0;
        return DISP_E_PARAMNOTOPTIONAL;
    }
    const HRESULT hr = VariantChangeType(&valore, Argomento(i), 0, VT_BSTR);
    if (FAILED(hr)) {
        if (argErr) *argErr = IndiceRgvarg(i);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

HRESULT CArgomentiDispatch::Testo(UINT i, CString& valore, UINT* argErr) const
{
    CVariant t;
    const HRESULT hr = Bstr(i, t, argErr);
    if (SUCCEEDED(hr)) valore = TestoDaBstr(t.bstrVal);
    return hr;
}

HRESULT CArgomentiDispatch::Intero(UINT i, SHORT& valore, UINT* argErr) const
{
    if (!Presente(i)) {
        if (argErr) *argErr = i < m_conteggio ? IndiceRgvarg(i) : 0;
        return DISP_E_PARAMNOTOPTIONAL;
    }
    CVariant t;
    const HRESULT hr = VariantChangeType(&t, Argomento(i), 0, VT_I2);
    if (FAILED(hr)) {
        if (argErr) *argErr = IndiceRgvarg(i);
        return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
    valore = t.iVal;
    return S_OK;
}

HRESULT CArgomentiDispatch::Booleano(UINT i, bool& valore, UINT* argErr) const
{
    if (!Presente(i)) {
        if (argErr) *argErr = i < m_conteggio ? IndiceRgvarg(i) : 0;
        return DISP_E_PARAMNOTOPTIONAL;
    }
    CVariant t;
    if (FAILED(VariantChangeType(&t, Argomento(i), 0, VT_BOOL))) {
        if (argErr) *argErr = IndiceRgvarg(i);
        return DISP_E_TYPEMISMATCH;
    }
    valore = t.boolVal != 0;
    return S_OK;
}

HRESULT CArgomentiDispatch::RestituisciTesto(UINT i, const char* valore) const
{
    if (FAILED(m_esito) || i >= m_conteggio) return DISP_E_PARAMNOTFOUND;
    VARIANT* v = &m_parametri->rgvarg[IndiceRgvarg(i)];
    while (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal && v->pvarVal->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
    if (v->vt == (VT_BSTR | VT_BYREF)) {
        if (!v->pbstrVal) return E_POINTER;
        BSTR nuovo = AllocaBstr(valore);
        SysFreeString(*v->pbstrVal);
        *v->pbstrVal = nuovo;
        return S_OK;
    }
    if (v->vt == (VT_VARIANT | VT_BYREF)) {
        if (!v->pvarVal) return E_POINTER;
        VariantClear(v->pvarVal);
        v->pvarVal->vt = VT_BSTR;
        v->pvarVal->bstrVal = AllocaBstr(valore);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT RiempiEccezione(EXCEPINFO* eccezione, const char* sorgente, const char* descrizione)
{
    if (eccezione) {
        std::memset(eccezione, 0, sizeof *eccezione);
        eccezione->bstrSource = AllocaBstr(sorgente);
        eccezione->bstrDescription = AllocaBstr(descrizione);
        eccezione->scode = E_FAIL;
    }
    return DISP_E_EXCEPTION;
}
