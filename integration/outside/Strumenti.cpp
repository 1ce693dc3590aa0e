// Tools component: availability, its forms and the typed property readers.
#include <cstring>

#include "integration/Traduzione.h"
#include "integration/outside/ChiamataDiretta.h"
#include "integration/outside/Strumenti.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"

namespace {

// A property of the tools component as a variant of the given type. False when the component
// name is not "TOOLS", the component is not bound, the member is missing, the read fails or the
// answer does not convert; the caller's value is then left as it was.
bool LeggiStrumenti(CComponentiEsterni& c, const char* componente, const char* membro, VARIANT* valore,
                    VARTYPE tipo, bool mostraErrori, bool riporta)
{
    // Tests the name before the binding, so a wrong component name is refused without any call or
    // message.
    if (!componente || std::strcmp(componente, "TOOLS") != 0) return false;
    if (!c.m_bStrumenti || !c.m_pDispStrumenti || !membro) return false;
    const CChiamante chiamante(c, c.m_pDispStrumenti, mostraErrori ? AvvisoMancante::Nome : AvvisoMancante::Niente,
                               "TOOLS", "TOOLS-");
    // Starts from an empty variant, so that clearing it after a failed read is valid.
    VariantInit(valore);
    const EsitoChiamata esito = chiamante.Leggi(membro, valore, {.riporta = riporta});
    if (!esito.Riuscita()) {
        VariantClear(valore);
        return false;
    }
    // VT_EMPTY stands for "no conversion": the caller takes the answer in its own type and sorts
    // it out itself.
    if (tipo == VT_EMPTY || valore->vt == tipo) return true;
    // The component may answer another numeric kind: convert it rather than read foreign bytes.
    VARIANT convertito;
    // This is a plain VARIANT because its contents are handed over by a bitwise copy at the end.
    // Clearing it as well would free a converted string that the caller now owns.
    VariantInit(&convertito);
    const HRESULT hr = VariantChangeType(&convertito, valore, 0, tipo);
    VariantClear(valore);
    if (FAILED(hr)) {
        if (riporta) c.MostraErroreCOM(CString("TOOLS-") + membro, hr, nullptr);
        return false;
    }
    *valore = convertito;
    return true;
}

} // namespace

// Warns the user when the tools component is not bound. The form and choice methods start with it,
// while the property readers test the binding silently.
bool CComponentiEsterni::VerificaStrumenti()
{
    if (m_bStrumenti && m_pDispStrumenti) return true;
    CString testo;
    testo.Format("%s %s -> %s", TraduciTesto("ATTENZIONE!").GetString(), TraduciTesto("Manca programma").GetString(),
                 "Brolvik");
    AfxMessageBox(testo, MB_ICONEXCLAMATION);
    return false;
}

// The answer is 0 whether or not the form opened, so callers learn nothing from it; problems are
// shown to the user by the call itself.
int CComponentiEsterni::GestioneTabelle()
{
    if (!VerificaStrumenti()) return 0;
    // The wait cursor lasts until this object goes out of scope at the end of the method.
    CWaitCursor attesa;
    const CChiamante chiamante(*this, m_pDispStrumenti, AvvisoMancante::Nome, "ZevTools", "TOOLS-");
    chiamante.Metodo("Apri_Form1", {}, nullptr, {.etichetta = "TOOLS(Apri_Form1)", .sospendi = true});
    return 0;
}

// A null text is passed on as an empty one, so the member still receives its single argument.
void CComponentiEsterni::GestioneUtensili(const char* testo)
{
    if (!VerificaStrumenti()) return;
    CWaitCursor attesa;
    const CChiamante chiamante(*this, m_pDispStrumenti, AvvisoMancante::Nome, "ZevTools", "TOOLS-");
    const CVariant argomento = CVariant::Testo(testo ? testo : "");
    chiamante.Metodo("Gestione_Utensili", {argomento}, nullptr,
                     {.etichetta = "TOOLS(Gestione_Utensili)", .sospendi = true});
}

void CComponentiEsterni::GestioneSequenze(const char* testo)
{
    if (!VerificaStrumenti()) return;
    CWaitCursor attesa;
    const CChiamante chiamante(*this, m_pDispStrumenti, AvvisoMancante::Nome, "ZevTools", "TOOLS-");
    // The text is the member's second parameter; the first is filled with an empty text to keep
    // the position.
    const CVariant vuoto = CVariant::Testo("");
    const CVariant argomento = CVariant::Testo(testo ? testo : "");
    chiamante.Metodo("Gestione_Sequenze", {vuoto, argomento}, nullptr,
                     {.etichetta = "TOOLS(Gestione_Sequenze)", .sospendi = true});
}

// Accepts any answer that converts to a 32-bit integer. mostraErrori governs only the
// missing-member notice: failed reads and conversions are reported in either case.
bool CComponentiEsterni::LeggiProprietaIntera(const char* componente, const char* membro, LONG* valore,
                                              bool mostraErrori)
{
    if (!valore) return false;
    CVariant v;
    if (!LeggiStrumenti(*this, componente, membro, &v, VT_EMPTY, mostraErrori, true)) return false;
    // A 16-bit answer is widened from its own field; reading lVal would take in bytes that do not
    // belong to it.
    if (v.vt == VT_I2) {
        *valore = v.iVal;
        return true;
    }
    if (v.vt != VT_I4) {
        CVariant intero;
        const HRESULT hr = VariantChangeType(&intero, &v, 0, VT_I4);
        if (FAILED(hr)) {
            MostraErroreCOM(CString("TOOLS-") + membro, hr, nullptr);
            return false;
        }
        *valore = intero.lVal;
        return true;
    }
    *valore = v.lVal;
    return true;
}

// An integer answer is accepted as well: 12 arrives as 12.0 through the conversion in
// LeggiStrumenti.
bool CComponentiEsterni::LeggiProprietaReale(const char* componente, const char* membro, double* valore,
                                             bool mostraErrori)
{
    if (!valore) return false;
    CVariant v;
    if (!LeggiStrumenti(*this, componente, membro, &v, VT_R8, mostraErrori, true)) return false;
    *valore = v.dblVal;
    return true;
}

// Reads in single precision; callers that store a double widen the result themselves.
bool CComponentiEsterni::LeggiProprietaSingola(const char* componente, const char* membro, float* valore,
                                               bool mostraErrori)
{
    if (!valore) return false;
    CVariant v;
    if (!LeggiStrumenti(*this, componente, membro, &v, VT_R4, mostraErrori, true)) return false;
    *valore = v.fltVal;
    return true;
}

// A numeric answer is turned into its text. On failure the caller's string is not touched.
bool CComponentiEsterni::LeggiProprietaTesto(const char* componente, const char* membro, CString* valore,
                                             bool mostraErrori)
{
    if (!valore) return false;
    CVariant v;
    if (!LeggiStrumenti(*this, componente, membro, &v, VT_BSTR, mostraErrori, true)) return false;
    *valore = TestoDaBstr(v.bstrVal);
    return true;
}

// Unlike the other typed readers, mostraErrori silences failed reads and conversions here, not
// just the missing-member notice.
bool CComponentiEsterni::LeggiProprietaBooleana(const char* componente, const char* membro, bool* valore,
                                                bool mostraErrori)
{
    if (!valore) return false;
    CVariant v;
    if (!LeggiStrumenti(*this, componente, membro, &v, VT_EMPTY, mostraErrori, mostraErrori)) return false;
    // Automation true is -1, whatever integer kind carries it.
    switch (v.vt) {
    // Only -1 is true in these cases, so an integer answer of 1 reads as false.
    case VT_BOOL: *valore = v.boolVal == VARIANT_TRUE; return true;
    case VT_I2: *valore = v.iVal == -1; return true;
    case VT_I4: *valore = v.lVal == -1; return true;
    default: break;
    }
    // Other kinds go through a 32-bit integer under the same rule: a double of -1.0 gives true,
    // 1.0 gives false.
    CVariant intero;
    const HRESULT hr = VariantChangeType(&intero, &v, 0, VT_I4);
    if (FAILED(hr)) {
        if (mostraErrori) MostraErroreCOM(CString("TOOLS-") + membro, hr, nullptr);
        return false;
    }
    *valore = intero.lVal == -1;
    return true;
}

// Returns the answer in whatever type the component used, without the checks of the typed readers.
// The caller clears it.
VARIANT CComponentiEsterni::LeggiProprietaStrumenti(const char* membro)
{
    return LeggiProprieta(m_pDispStrumenti, membro);
}
