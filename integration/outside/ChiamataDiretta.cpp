/*
 * Calls the members of a COM object by name through IDispatch. Metodo, Scrivi and Leggi differ
 * only in the flag and arguments they hand to Invoca, which finds the member's id, makes the call
 * and reports both whether the member exists and the HRESULT. Two helpers serve the values
 * exchanged: one refuses integers that do not fit in 16 bits, the other turns a VARIANT into text.
 */
#include "integration/outside/ChiamataDiretta.h"

#include <vector>

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"

namespace {

// A null object counts as a missing member. The name is copied because GetIDsOfNames takes
// pointers to writable wide strings, and the copy must live until the call returns.
bool CercaMembro(IDispatch* dispatch, const char* nome, DISPID* id)
{
    if (!dispatch) return false;
    std::u16string testo = TestoOle(nome);
    LPOLESTR nomi[1] = {testo.data()};
    return SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, nomi, 1, LOCALE_USER_DEFAULT, id));
}

} // namespace

// Concerns only a name that cannot be resolved; a member that exists but fails is reported by
// Invoca through opzioni.riporta.
void CChiamante::MostraMancante(const char* nome) const
{
    switch (m_avviso) {
    case AvvisoMancante::Niente:
        break;
    case AvvisoMancante::Nome: {
        CString testo;
        testo.Format("%s: cannot get ids of names '%s'", m_componente, nome);
        AfxMessageBox(testo, MB_ICONERROR);
        break;
    }
    case AvvisoMancante::Generico:
        AfxMessageBox("TOOLS: cannot get ids of names !!!");
        break;
    }
}

bool CChiamante::EsisteMuto(const char* nome) const
{
    DISPID id = DISPID_UNKNOWN;
    return CercaMembro(m_dispatch, nome, &id);
}

bool CChiamante::Esiste(const char* nome) const
{
    if (EsisteMuto(nome)) return true;
    MostraMancante(nome);
    return false;
}

// The arguments are given in the order the member declares them; Invoca does the reversal.
EsitoChiamata CChiamante::Metodo(const char* nome, std::initializer_list<VARIANT> argomenti, VARIANT* risultato,
                                 OpzioniChiamata opzioni) const
{
    return Invoca(nome, DISPATCH_METHOD, argomenti.begin(), static_cast<UINT>(argomenti.size()), risultato, opzioni);
}

EsitoChiamata CChiamante::Scrivi(const char* nome, const VARIANT& valore, OpzioniChiamata opzioni) const
{
    return Invoca(nome, DISPATCH_PROPERTYPUT, &valore, 1, nullptr, opzioni);
}

EsitoChiamata CChiamante::Leggi(const char* nome, VARIANT* risultato, OpzioniChiamata opzioni) const
{
    return Invoca(nome, DISPATCH_PROPERTYGET, nullptr, 0, risultato, opzioni);
}

// A missing member returns before trovato is set, so callers can tell it from a call that was made
// and failed. The id is looked up again at each call.
EsitoChiamata CChiamante::Invoca(const char* nome, WORD flags, const VARIANT* argomenti, UINT conteggio,
                                 VARIANT* risultato, const OpzioniChiamata& opzioni) const
{
    EsitoChiamata esito;
    DISPID id = DISPID_UNKNOWN;
    if (!CercaMembro(m_dispatch, nome, &id)) {
        MostraMancante(nome);
        return esito;
    }
    esito.trovato = true;

    // IDispatch takes the last parameter first. The variants stay owned by the caller.
    std::vector<VARIANT> rovesciati(conteggio);
    // Arguments (a, b, c) are laid out as c, b, a. These are plain copies sharing the caller's
    // strings and objects, so they must not be cleared here.
    for (UINT i = 0; i < conteggio; ++i) rovesciati[i] = argomenti[conteggio - 1 - i];
    DISPID nominato = DISPID_PROPERTYPUT;
    DISPPARAMS parametri{rovesciati.empty() ? nullptr : rovesciati.data(), nullptr, conteggio, 0};
    // Automation requires the new value of a property to be passed as an argument named
    // DISPID_PROPERTYPUT; an unnamed one is normally refused.
    if (flags & DISPATCH_PROPERTYPUT) {
        parametri.rgdispidNamedArgs = &nominato;
        parametri.cNamedArgs = 1;
    }

    VARIANT scarto;
    VariantInit(&scarto);
    VARIANT* destinazione = risultato ? risultato : &scarto;
    // Releases what the caller's variant held before, so it must arrive initialised: clearing a
    // random one could free a stray pointer.
    VariantClear(destinazione);
    EXCEPINFO eccezione{};
    UINT argomentoErrato = 0;
    if (opzioni.sospendi) SospendiAggiornamenti(false);
    esito.hr = m_dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parametri, destinazione, &eccezione,
                                  &argomentoErrato);
    if (opzioni.sospendi) SospendiAggiornamenti(true);
    // Releases a returned value nobody asked for; when the caller gave its own variant, this one
    // is still empty.
    VariantClear(&scarto);

    if (opzioni.riporta) {
        const CString etichetta = opzioni.etichetta ? CString(opzioni.etichetta) : CString(m_prefisso) + nome;
        // Has to come before LiberaExcepInfo, which releases the record being shown. It is called
        // whatever hr is, with the prefix and member name as label unless the options give one.
        m_componenti.MostraErroreCOM(etichetta, esito.hr, &eccezione);
    }
    LiberaExcepInfo(&eccezione);
    return esito;
}

// The parameter is wider than 16 bits so that the value is still whole when tested: 32767 passes,
// while 40000, which would arrive as -25536, is shown to the user and refused.
bool ControllaIntero16(long long valore, const char* membro)
{
    if (valore >= -32768 && valore <= 32767) return true;
    // The component takes these values as 16-bit integers: a larger one would arrive cut.
    CString testo;
    testo.Format("%s: %lld\n%s", membro, valore,
                 TraduciTesto("Valore fuori dai limiti (-32768 ... 32767)").GetString());
    AfxMessageBox(testo, MB_ICONEXCLAMATION);
    return false;
}

// Empty, null and unconvertible values all give an empty text, so the caller cannot tell them
// apart. The conversion writes to a separate variant, leaving valore untouched, and that variant
// is cleared once its text has been taken.
CString TestoVariant(const VARIANT& valore)
{
    if (valore.vt == VT_BSTR) return TestoDaBstr(valore.bstrVal);
    if (valore.vt == VT_EMPTY || valore.vt == VT_NULL) return CString();
    VARIANT testo;
    VariantInit(&testo);
    if (FAILED(VariantChangeType(&testo, &valore, 0, VT_BSTR))) return CString();
    CString r = TestoDaBstr(testo.bstrVal);
    VariantClear(&testo);
    return r;
}
