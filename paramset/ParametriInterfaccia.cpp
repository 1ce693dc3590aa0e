// The functions of the early-bound interface. Each converts its automation arguments, runs the
// member's body and converts the result; calls by name come through these same functions.
#include "paramset/Parametri.h"
#include "paramset/windows/FormTesto.h"

namespace {

// An optional argument left out: no pointer, or the "not found" marker.
const VARIANT* Facoltativo(const VARIANT* v)
{
    // Folding both forms into null lets the inner members tell an argument left out from one given
    // but empty: a VT_EMPTY or empty text still comes back as a value.
    if (!v || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND)) return nullptr;
    return v;
}

// The body's return type picks the overload, so Risultato needs no code per type. The BSTR made
// here passes to the caller, who frees it.
BSTR Automazione(const CString& testo) { return AllocaBstr(testo); }
// VARIANT_TRUE is -1; a plain bool conversion would give 1, which a client comparing with
// VARIANT_TRUE would not recognise.
VARIANT_BOOL Automazione(bool valore) { return valore ? VARIANT_TRUE : VARIANT_FALSE; }
short Automazione(SHORT valore) { return valore; }

// Folder names of the folder properties, by identifier 0x1A down to 0x03.
constexpr const char* kCartelleProprieta[] = {
    "CLF", "Commesse", "Saberline", "DBTornex", "DBGruppo", "DBLocale", "DEF", "DFF",
    "DFFGruppo", "DFFLocale", "DWG", "DXF", "EPS", "ESSI", "IGES", "ISO",
    "ISOSABERLINE", "Lastre", "MR", "PLT", "PostProc", "ProgettiBrolvik", "ProgettiGlimhaven", "QDX",
};

} // namespace

// The result is written only when the body ends normally; before that it is empty.
template <class Tipo, class Corpo>
HRESULT Parametri::Risultato(Tipo* risultato, Corpo&& corpo)
{
    // Checked outside Protetto, so a null result pointer leaves m_errore as it was.
    if (!risultato) return E_POINTER;
    *risultato = Tipo{};
    // The conversion runs inside Protetto too, so a standard exception thrown while the result
    // text is allocated also becomes E_FAIL. Success does not clear m_errore.
    return Protetto([&] { *risultato = Automazione(corpo()); });
}

// The table is indexed by distance from 0x1A: 0x1A gives 0, "CLF", and 0x03 gives 23, "QDX". There
// is no range check, so id must stay within 0x03 and 0x1A, and the order of the names is fixed by
// the identifiers.
CString Parametri::CartellaProprieta(int id) { return Percorso(kCartelleProprieta[0x1A - id]); }

HRESULT Parametri::TabellaPercorsi(const CString& nome)
{
    // Once the table has entries any name passes, even an undeclared one; Percorso then falls back
    // to the program folder.
    if (!m_percorsi.empty()) return S_OK;
    const CString chiave = Maiuscolo(Rifilato(nome));
    // These are the two names Percorso answers before it looks at the table. The first is matched
    // on its 14 leading letters only, exactly as Percorso does, so the two tests must change
    // together.
    if (chiave.Left(14) == "INFORMAZIONISU" || chiave == "WINDOWS") return S_OK;
    // The pending error, as a failed member leaves it (the dispatch caller gets it as an exception).
    m_errore = "Subscript out of range";
    return E_FAIL;
}

HRESULT Parametri::get_Programma(BSTR* risultato)
{
    return Risultato(risultato, [&] { return Programma(); });
}

HRESULT Parametri::put_Programma(BSTR* valore)
{
    // Only the reference is checked here; a null BSTR behind it goes on to TestoDaBstr.
    if (!valore) return E_POINTER;
    return Protetto([&] { Programma(TestoDaBstr(*valore)); });
}

HRESULT Parametri::LeggiParametroStringa(BSTR chiave, VARIANT predefinito, BSTR* risultato)
{
    // The default arrives by value, so its address is never null and an omitted one shows only
    // through the marker. The pointer refers to this call's own copy and is valid until the
    // function returns.
    return Risultato(risultato, [&] { return LeggiParametroStringa(TestoDaBstr(chiave), Facoltativo(&predefinito)); });
}

HRESULT Parametri::ScriviParametroStringa(BSTR variabile, BSTR valore)
{
    // The conversions also choose the overload: CString arguments reach the store's function,
    // while the raw BSTRs would call this same function again without end.
    return Protetto([&] { ScriviParametroStringa(TestoDaBstr(variabile), TestoDaBstr(valore)); });
}

HRESULT Parametri::get_Sezione(BSTR* risultato)
{
    return Risultato(risultato, [&] { return Sezione(); });
}

HRESULT Parametri::put_Sezione(BSTR* valore)
{
    if (!valore) return E_POINTER;
    return Protetto([&] { Sezione(TestoDaBstr(*valore)); });
}

HRESULT Parametri::get_ModoDebug(VARIANT_BOOL* risultato)
{
    // The flag lives in the shared state, so a value set through one object is seen by the other
    // objects of the process.
    return Risultato(risultato, [] { return Stato().modoDebug; });
}

HRESULT Parametri::put_ModoDebug(VARIANT_BOOL* valore)
{
    if (!valore) return E_POINTER;
    // Any nonzero value counts as true, so a caller passing 1 gets the same as with VARIANT_TRUE.
    return Protetto([&] { Stato().modoDebug = *valore != 0; });
}

HRESULT Parametri::LeggiParametro(BSTR* variabile, VARIANT* predefinito, VARIANT* risultato)
{
    if (!variabile || !predefinito || !risultato) return E_POINTER;
    // VariantInit marks the variant empty without freeing what it held, so the caller must pass
    // one with nothing to release. The body fills it directly, as no Automazione overload yields a
    // VARIANT.
    VariantInit(risultato);
    return Protetto([&] { LeggiParametro(TestoDaBstr(*variabile), *predefinito, risultato); });
}

HRESULT Parametri::ScriviParametro(BSTR* variabile, VARIANT* valore, VARIANT* risultato)
{
    // The result pointer is optional here, unlike in LeggiParametro; only the two inputs must be
    // present.
    if (!variabile || !valore) return E_POINTER;
    // The result is always empty.
    if (risultato) VariantInit(risultato);
    return Protetto([&] { ScriviParametro(TestoDaBstr(*variabile), *valore); });
}

HRESULT Parametri::RegistraDocumento(BSTR estensione, BSTR gruppo, BSTR shell, short idIcona)
{
    return Protetto([&] {
        RegistraDocumento(TestoDaBstr(estensione), TestoDaBstr(gruppo), TestoDaBstr(shell), idIcona);
    });
}

HRESULT Parametri::PercorsoTemp(BSTR* risultato)
{
    return Risultato(risultato, [&] { return PercorsoTemp(); });
}

HRESULT Parametri::PercorsoPellor(BSTR* risultato)
{
    // Cleared here because the table check may return before Risultato gets to do it, and the
    // caller would be left with an undefined pointer next to E_FAIL. A null pointer is reported by
    // Risultato, but only once the table check has passed.
    if (risultato) *risultato = nullptr;
    if (const HRESULT hr = TabellaPercorsi("Pellor"); FAILED(hr)) return hr;
    return Risultato(risultato, [&] { return PercorsoPellor(); });
}

HRESULT Parametri::FileTemporaneo(BSTR* prefisso, BSTR* risultato)
{
    if (!prefisso) return E_POINTER;
    return Risultato(risultato, [&] { return FileTemporaneo(TestoDaBstr(*prefisso)); });
}

HRESULT Parametri::get_Lingua(short* risultato)
{
    return Risultato(risultato, [&] { return Lingua(); });
}

HRESULT Parametri::put_Lingua(short valore)
{
    return Protetto([&] { Lingua(valore); });
}

HRESULT Parametri::CambiaLingua(VARIANT_BOOL* risultato)
{
    return Risultato(risultato, [&] { return CambiaLingua(); });
}

HRESULT Parametri::GestionePercorsi(VARIANT_BOOL* risultato)
{
    // A constant answer: the call opens no window and reads no state.
    return Risultato(risultato, [] { return false; });
}

HRESULT Parametri::SvuotaErrori()
{
    // Only this object's pending error is dropped; the shared state stays as it is.
    m_errore.Empty();
    return S_OK;
}

HRESULT Parametri::TraduciChiave(BSTR programma, BSTR progressivo, VARIANT* caratteri, BSTR* risultato)
{
    // The optional argument is a pointer here, so it can be missing in both ways; Facoltativo
    // reduces them to one null.
    return Risultato(risultato, [&] {
        return TraduciChiave(TestoDaBstr(programma), TestoDaBstr(progressivo), Facoltativo(caratteri));
    });
}

HRESULT Parametri::Traduci(BSTR testo, VARIANT* caratteri, BSTR* risultato)
{
    return Risultato(risultato, [&] { return Traduci(TestoDaBstr(testo), Facoltativo(caratteri)); });
}

HRESULT Parametri::get_DebugTraduzioni(VARIANT_BOOL* risultato)
{
    return Risultato(risultato, [&] { return DebugTraduzioni(); });
}

HRESULT Parametri::put_DebugTraduzioni(VARIANT_BOOL valore)
{
    return Protetto([&] { DebugTraduzioni(valore != 0); });
}

HRESULT Parametri::get_VersioneProdotto(BSTR* risultato)
{
    // The number selects the version text: 0 product, 1 upgrade, 2 Marmo, 3 Vetro, 4 VetroCam.
    // Each getter and its setter must use the same one, or a written version is not read back.
    return Risultato(risultato, [&] { return VersioneTesto(0); });
}

HRESULT Parametri::put_VersioneProdotto(BSTR valore)
{
    return Protetto([&] { VersioneTesto(0, TestoDaBstr(valore)); });
}

HRESULT Parametri::get_VersioneUpgrade(BSTR* risultato)
{
    return Risultato(risultato, [&] { return VersioneTesto(1); });
}

HRESULT Parametri::put_VersioneUpgrade(BSTR valore)
{
    return Protetto([&] { VersioneTesto(1, TestoDaBstr(valore)); });
}

HRESULT Parametri::RadReg(BSTR* risultato)
{
    return Risultato(risultato, [&] { return RadReg(); });
}

HRESULT Parametri::CodCli(BSTR* risultato)
{
    return Risultato(risultato, [&] { return CodCli(); });
}

HRESULT Parametri::PercorsoPrincipale(BSTR* risultato)
{
    return Risultato(risultato, [&] { return PercorsoPrincipale(); });
}

HRESULT Parametri::ScriviPercorso(BSTR nomePercorso, BSTR percorsoDefault)
{
    // The check comes before the write, so with an empty table an ordinary folder name fails
    // without touching the registry.
    if (const HRESULT hr = TabellaPercorsi(TestoDaBstr(nomePercorso)); FAILED(hr)) return hr;
    return Protetto([&] { ScriviPercorso(TestoDaBstr(nomePercorso), TestoDaBstr(percorsoDefault)); });
}

HRESULT Parametri::Percorso(BSTR nomePercorso, BSTR* risultato)
{
    if (risultato) *risultato = nullptr;
    if (const HRESULT hr = TabellaPercorsi(TestoDaBstr(nomePercorso)); FAILED(hr)) return hr;
    // The About request ends here with S_OK and an empty text, so an empty result is not a sign of
    // failure.
    return Risultato(risultato, [&] { return Percorso(TestoDaBstr(nomePercorso)); });
}

HRESULT Parametri::get_DebugPercorsi(VARIANT_BOOL* risultato)
{
    return Risultato(risultato, [&] { return DebugPercorsi(); });
}

HRESULT Parametri::put_DebugPercorsi(VARIANT_BOOL valore)
{
    // The flag belongs to this object, unlike ModoDebug. Switching it on shows a warning; setting
    // the value it already has does nothing.
    return Protetto([&] { DebugPercorsi(valore != 0); });
}

// The text and folder windows come with the component's windows: nothing changed.
HRESULT Parametri::CambiaTesto(BSTR*, VARIANT_BOOL* risultato)
{
    return Risultato(risultato, [&] {
        // Language 1 is the texts' own: nothing to correct.
        if (Lingua() == 1) return false;
        // The window is modal, so the calling program waits here until it closes, and Cambiato is
        // read only after the edits are over.
        FormTesto finestra(*this);
        finestra.DoModal();
        return finestra.Cambiato();
    });
}

HRESULT Parametri::CambiaPercorsi(BSTR* filtro, VARIANT_BOOL* risultato)
{
    // The declaration file's filters are stored in capitals, so the caller's filter is brought to
    // the same form. A null pointer means an empty filter.
    return Risultato(risultato, [&] { return CambiaPercorsi(filtro ? Maiuscolo(TestoDaBstr(*filtro)) : CString()); });
}

HRESULT Parametri::TotalePercorsi(short* risultato)
{
    // This is the highest valid index, not the number of entries: with 5 declared folders it is 14
    // after loading, and DatiPercorso accepts 0 to 14.
    return Risultato(risultato, [&] { return TotalePercorsi(); });
}

// The four texts are replaced only when the entry exists.
HRESULT Parametri::DatiPercorso(short indice, BSTR* nome, BSTR* predefinito, BSTR* valore, BSTR* filtro,
                                VARIANT_BOOL* risultato)
{
    if (!nome || !predefinito || !valore || !filtro) return E_POINTER;
    return Risultato(risultato, [&] {
        CString n, p, v, f;
        // The body fills local texts first, so a bad index or an exception while the folder is
        // resolved leaves the caller's four strings untouched.
        const bool ok = DatiPercorso(indice, n, p, v, f);
        if (ok) {
            auto sostituisci = [](BSTR* bersaglio, const CString& testo) {
                // The new string is allocated before the old one is freed, so a failed allocation
                // leaves the caller a valid pointer.
                BSTR nuovo = AllocaBstr(testo);
                // The old string is released, so the caller must pass either a real BSTR or null,
                // which SysFreeString ignores; an uninitialised pointer is not allowed.
                SysFreeString(*bersaglio);
                *bersaglio = nuovo;
            };
            sostituisci(nome, n);
            sostituisci(predefinito, p);
            sostituisci(valore, v);
            sostituisci(filtro, f);
        }
        // An index out of range gives false with S_OK, not an error, so a caller can loop until
        // the answer is false.
        return ok;
    });
}

// The folder properties read their folder; writing one stores nothing.
#define CARTELLA_TESTO(nome, id)                                                                    \
    HRESULT Parametri::get_##nome(BSTR* risultato)                                                  \
    {                                                                                               \
        if (risultato) *risultato = nullptr;                                                        \
        if (const HRESULT hr = TabellaPercorsi(CString()); FAILED(hr)) return hr;                 \
        return Risultato(risultato, [&] { return CartellaProprieta(id); });                         \
    }                                                                                               \
    HRESULT Parametri::put_##nome(BSTR*) { return S_OK; }

// The VARIANT form fills its result itself. The text is obtained before vt is set, so a failure
// leaves the variant empty instead of marked VT_BSTR without a string. The empty name given to
// TabellaPercorsi matches neither exception, so these properties fail whenever the table is empty.
#define CARTELLA_VARIANTE(nome, id)                                                                 \
    HRESULT Parametri::get_##nome(VARIANT* risultato)                                               \
    {                                                                                               \
        if (!risultato) return E_POINTER;                                                           \
        VariantInit(risultato);                                                                     \
        if (const HRESULT hr = TabellaPercorsi(CString()); FAILED(hr)) return hr;                 \
        return Protetto([&] {                                                                       \
            BSTR testo = AllocaBstr(CartellaProprieta(id));                                         \
            risultato->vt = VT_BSTR;                                                                \
            risultato->bstrVal = testo;                                                             \
        });                                                                                         \
    }                                                                                               \
    HRESULT Parametri::put_##nome(VARIANT) { return S_OK; }

// The identifier, not the property's name, decides the folder: PercorsoISO has 0x0B, and 0x1A -
// 0x0B = 15 is "ISO" in the table. The macro chosen must agree with the BSTR or VARIANT signature
// in the class.
CARTELLA_VARIANTE(PercorsoCLF, 0x1A)
CARTELLA_TESTO(PercorsoCommesse, 0x19)
CARTELLA_VARIANTE(PercorsoSaberline, 0x18)
CARTELLA_TESTO(PercorsoDBTornex, 0x17)
CARTELLA_VARIANTE(PercorsoDBGruppo, 0x16)
CARTELLA_VARIANTE(PercorsoDBLocale, 0x15)
CARTELLA_TESTO(PercorsoDef, 0x14)
CARTELLA_TESTO(PercorsoDff, 0x13)
CARTELLA_VARIANTE(PercorsoDFFGruppo, 0x12)
CARTELLA_VARIANTE(PercorsoDFFLocale, 0x11)
CARTELLA_TESTO(PercorsoDwg, 0x10)
CARTELLA_TESTO(PercorsoDxf, 0x0F)
CARTELLA_TESTO(PercorsoEps, 0x0E)
CARTELLA_TESTO(PercorsoESSI, 0x0D)
CARTELLA_TESTO(PercorsoIges, 0x0C)
CARTELLA_TESTO(PercorsoISO, 0x0B)
CARTELLA_VARIANTE(PercorsoISOSaberline, 0x0A)
CARTELLA_TESTO(PercorsoLastre, 0x09)
CARTELLA_TESTO(PercorsoMR, 0x08)
CARTELLA_TESTO(PercorsoPlt, 0x07)
CARTELLA_VARIANTE(PercorsoPostProc, 0x06)
CARTELLA_TESTO(PercorsoProgettiBrolvik, 0x05)
CARTELLA_TESTO(PercorsoProgettiGlimhaven, 0x04)
CARTELLA_TESTO(PercorsoQDX, 0x03)

#undef CARTELLA_TESTO
#undef CARTELLA_VARIANTE

HRESULT Parametri::get_VersioneProdottoMarmo(BSTR* risultato)
{
    return Risultato(risultato, [&] { return VersioneTesto(2); });
}

HRESULT Parametri::put_VersioneProdottoMarmo(BSTR valore)
{
    return Protetto([&] { VersioneTesto(2, TestoDaBstr(valore)); });
}

HRESULT Parametri::get_VersioneProdottoVetro(BSTR* risultato)
{
    return Risultato(risultato, [&] { return VersioneTesto(3); });
}

HRESULT Parametri::put_VersioneProdottoVetro(BSTR valore)
{
    return Protetto([&] { VersioneTesto(3, TestoDaBstr(valore)); });
}

HRESULT Parametri::get_VersioneProdottoVetroCam(BSTR* risultato)
{
    return Risultato(risultato, [&] { return VersioneTesto(4); });
}

HRESULT Parametri::put_VersioneProdottoVetroCam(BSTR valore)
{
    return Protetto([&] { VersioneTesto(4, TestoDaBstr(valore)); });
}

HRESULT Parametri::ControllaValori(BSTR* percorsoDb)
{
    if (!percorsoDb) return E_POINTER;
    // The body returns nothing, so S_OK says only that it ended without an exception.
    return Protetto([&] { ControllaValori(TestoDaBstr(*percorsoDb)); });
}
