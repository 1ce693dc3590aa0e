/*
 * Stands in for an outside automation component in tests. Members are scripted first, by name and
 * without regard to case; GetIDsOfNames then turns a name into its place in m_membri plus one, and
 * Invoke goes from that number back to the member. Invoke notes a call in chiamate before it
 * decides the outcome, so scripted failures are also in the log that Registro() turns into text.
 * Members are never removed, which keeps the numbers valid.
 */
#include "DispatchFinto.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Minuscolo(const char* nome)
{
    std::string s(nome ? nome : "");
    // tolower needs a value in the range of unsigned char; a negative char would be undefined
    // behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

// Finds the member or adds it. The index is taken before push_back, when the size equals the new
// place. The returned reference holds until another new member is added, because m_membri may then
// move; a handler run by Invoke may therefore change known members, not add one.
CDispatchFinto::Membro& CDispatchFinto::Voce(const char* nome)
{
    const std::string chiave = Minuscolo(nome);
    auto it = m_indice.find(chiave);
    if (it != m_indice.end()) return m_membri[it->second];
    m_indice[chiave] = m_membri.size();
    m_membri.push_back(Membro{});
    m_membri.back().nome = nome;
    return m_membri.back();
}

const CDispatchFinto::Membro* CDispatchFinto::Trova(const char* nome) const
{
    auto it = m_indice.find(Minuscolo(nome));
    return it == m_indice.end() ? nullptr : &m_membri[it->second];
}

CDispatchFinto& CDispatchFinto::Proprieta(const char* nome, const CVariant& valore)
{
    Membro& m = Voce(nome);
    m.metodo = false;
    m.valore = valore;
    return *this;
}

CDispatchFinto& CDispatchFinto::Risposte(const char* nome, std::vector<CVariant> valori)
{
    Membro& m = Voce(nome);
    m.metodo = false;
    m.risposte.assign(valori.begin(), valori.end());
    return *this;
}

CDispatchFinto& CDispatchFinto::Metodo(const char* nome, Gestore gestore)
{
    Membro& m = Voce(nome);
    m.metodo = true;
    m.gestore = std::move(gestore);
    return *this;
}

// The failure is kept beside the value or handler, so scripting the member again does not lift it;
// S_OK does.
CDispatchFinto& CDispatchFinto::Fallisci(const char* nome, HRESULT hr)
{
    Voce(nome).errore = hr;
    return *this;
}

CVariant CDispatchFinto::Valore(const char* nome) const
{
    const Membro* m = Trova(nome);
    return m ? m->valore : CVariant();
}

bool CDispatchFinto::Conosce(const char* nome) const { return Trova(nome) != nullptr; }

CString CDispatchFinto::Descrivi(const VARIANT& v)
{
    CString s;
    switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: s.Format("I2:%d", v.iVal); break;
    case VT_I4: s.Format("I4:%ld", static_cast<long>(v.lVal)); break;
    case VT_R4: s.Format("R4:%.10g", static_cast<double>(v.fltVal)); break;
    case VT_R8: s.Format("R8:%.10g", v.dblVal); break;
    // Shows the stored number, so VARIANT_TRUE appears as BOOL:-1.
    case VT_BOOL: s.Format("BOOL:%d", v.boolVal); break;
    case VT_BSTR: s.Format("BSTR:\"%s\"", TestoDaBstr(v.bstrVal).GetString()); break;
    default: s.Format("VT%u", static_cast<unsigned>(v.vt)); break;
    }
    return s;
}

std::vector<CString> CDispatchFinto::Registro() const
{
    std::vector<CString> righe;
    for (const ChiamataRegistrata& c : chiamate) {
        CString riga;
        if (c.flags & DISPATCH_PROPERTYPUT) {
            riga = "put " + c.nome + "=" + (c.argomenti.empty() ? CString("?") : Descrivi(c.argomenti.back()));
        } else if (c.flags & DISPATCH_PROPERTYGET) {
            riga = "get " + c.nome;
        } else {
            riga = "call " + c.nome + "(";
            for (size_t i = 0; i < c.argomenti.size(); ++i) riga += (i ? "," : "") + Descrivi(c.argomenti[i]);
            riga += ")";
        }
        righe.push_back(riga);
    }
    return righe;
}

std::vector<CString> CDispatchFinto::Registro(const char* nome) const
{
    std::vector<CString> tutte = Registro();
    std::vector<CString> scelte;
    // Line i of the full log describes call i, so the two lists can be read in step.
    for (size_t i = 0; i < chiamate.size(); ++i)
        if (chiamate[i].nome.CompareNoCase(nome) == 0) scelte.push_back(tutte[i]);
    return scelte;
}

HRESULT CDispatchFinto::QueryInterface(REFIID iid, void** oggetto)
{
    if (!oggetto) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *oggetto = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *oggetto = nullptr;
    return E_NOINTERFACE;
}

HRESULT CDispatchFinto::GetTypeInfoCount(UINT* conteggio)
{
    if (!conteggio) return E_POINTER;
    *conteggio = 0;
    return S_OK;
}

HRESULT CDispatchFinto::GetIDsOfNames(REFIID, LPOLESTR* nomi, UINT conteggio, LCID, DISPID* id)
{
    // Takes one name at a time, so named parameters cannot be looked up.
    if (!nomi || !id || conteggio != 1) return E_INVALIDARG;
    const CString nome = TestoDaBstr(nomi[0]);
    nomiCercati.push_back(nome);
    auto it = m_indice.find(Minuscolo(nome));
    if (it == m_indice.end()) {
        *id = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    *id = static_cast<DISPID>(it->second + 1);
    return S_OK;
}

HRESULT CDispatchFinto::Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* parametri, VARIANT* risultato,
                               EXCEPINFO* eccezione, UINT*)
{
    if (id < 1 || static_cast<size_t>(id) > m_membri.size()) return DISP_E_MEMBERNOTFOUND;
    if (!parametri) return E_INVALIDARG;
    Membro& m = m_membri[static_cast<size_t>(id - 1)];
    ChiamataRegistrata c;
    c.nome = m.nome;
    c.flags = flags;
    c.locale = locale;
    c.sospeso = sospensione ? sospensione() : false;
    c.putNominato = parametri->cNamedArgs == 1 && parametri->rgdispidNamedArgs &&
                    parametri->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    // COM passes arguments last to first; reading rgvarg backwards restores the member's own
    // order.
    for (UINT i = parametri->cArgs; i > 0; --i) c.argomenti.emplace_back(parametri->rgvarg[i - 1]);
    chiamate.push_back(c);

    if (FAILED(m.errore)) {
        // The caller takes over both strings. Finto and errore scritto are what the tests expect
        // in the notice.
        if (m.errore == DISP_E_EXCEPTION && eccezione) {
            eccezione->bstrSource = AllocaBstr("Finto");
            eccezione->bstrDescription = AllocaBstr("errore scritto");
        }
        return m.errore;
    }
    if (flags & DISPATCH_PROPERTYPUT) {
        if (m.metodo) return DISP_E_MEMBERNOTFOUND;
        // A put must carry its single value under the named argument DISPID_PROPERTYPUT, as
        // automation requires.
        if (!c.putNominato || c.argomenti.size() != 1) return DISP_E_PARAMNOTFOUND;
        m.valore = c.argomenti.front();
        // Remaining scripted answers would hide the written value on the next read.
        m.risposte.clear();
        return S_OK;
    }
    if (m.metodo) {
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (m.gestore) {
            VARIANT r;
            VariantInit(&r);
            const HRESULT hr = m.gestore(c.argomenti, &r);
            // The result passes to the caller together with what it owns; with no place for it, it
            // is cleared here so that a string is not leaked.
            if (risultato) *risultato = r;
            else VariantClear(&r);
            return hr;
        }
        return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!c.argomenti.empty()) return DISP_E_BADPARAMCOUNT;
    if (!m.risposte.empty()) {
        // The last answer stays in the queue and so repeats: with 1 and 2 scripted, reads give 1,
        // 2, 2.
        m.valore = m.risposte.front();
        if (m.risposte.size() > 1) m.risposte.pop_front();
    }
    if (risultato) VariantCopy(risultato, &m.valore);
    return S_OK;
}
