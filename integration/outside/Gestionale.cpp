// Management component (job orders, slab store, materials, nesting) and the DFF export component.
#include "integration/outside/Gestionale.h"

#include "integration/outside/ChiamataDiretta.h"
#include "platform/core/Hooks.h"

namespace {

// Drives an outside management component through its automation object and, apart from it, runs a
// drawing export on a second component created for the one call. The management services follow
// one path: check that the component is bound, write its properties, call the member that opens a
// form or builds a list, then read the outcome back from other properties. Those properties are
// state shared between the calls, so the write, pause, call and read steps must keep their order.
// Failure comes back as false or an empty text.
constexpr const char* TORNEX = "ZevTornex";
constexpr const char* PROGID_DFF = "ZEVQDXDff.modleggifile";
// The export component's own library: its messages name it, not the converter.
constexpr const char* LIBRERIA_DFF = "ZEVQDXDff.dll";

// Holds the replacement pause inside a function, so it is built at first use, whatever the
// initialisation order of other globals. It returns a reference because the setter and the pause
// itself must work on the same object.
GestorePausa& PausaSostitutiva()
{
    static GestorePausa gestore;
    return gestore;
}

// The prefix is empty, so an outcome is reported under the bare member name unless the call gives
// its own label.
CChiamante ChiamanteTornex(CComponentiEsterni& c, AvvisoMancante avviso)
{
    return CChiamante(c, c.m_pDispTornex, avviso, TORNEX, "");
}

// Both the flag and the pointer are required. Every service that uses the management component
// tests this before touching m_pDispTornex.
bool TornexPresente(const CComponentiEsterni& c) { return c.m_bTornex && c.m_pDispTornex; }

// The answer is a plain VARIANT owned here, so it is cleared by hand once its text has been copied
// out. A value that does not convert gives an empty text, which callers cannot tell from a
// property that is really empty.
CString LeggiTesto(CComponentiEsterni& c, const char* nome)
{
    VARIANT valore = c.LeggiProprieta(c.m_pDispTornex, nome);
    CString testo = TestoVariant(valore);
    VariantClear(&valore);
    return testo;
}

bool ESeparatore(char c) { return c == '\\' || c == '/'; }

// The name of the folder that holds the file: the part between its last two separators.
CString CartellaContenitore(const CString& file)
{
    // For "C:\Jobs\A12\s.qdx" the last two separators are at 7 and 11, so the result is Mid(8, 3),
    // "A12". With a single separator, as in "A12/s.qdx", penultimo stays -1 and the part starts at
    // 0, again "A12".
    int ultimo = -1, penultimo = -1;
    for (int i = 0; i < file.GetLength(); ++i) {
        if (!ESeparatore(file[i])) continue;
        penultimo = ultimo;
        ultimo = i;
    }
    // A bare file name has no folder to report.
    if (ultimo < 0) return CString();
    return file.Mid(penultimo + 1, ultimo - penultimo - 1);
}

} // namespace

// Hands back the previous handler so that a caller can restore it later. The stored function is
// moved out and overwritten at once, so its moved-from state is never used.
GestorePausa ImpostaPausaComponenti(GestorePausa gestore)
{
    GestorePausa prima = std::move(PausaSostitutiva());
    PausaSostitutiva() = std::move(gestore);
    return prima;
}

// Blocks the calling thread for the given time when no handler is set. With a handler in place
// Sleep is not called at all, so the handler alone decides how long the wait is.
void PausaComponenti(DWORD millisecondi)
{
    if (PausaSostitutiva())
        PausaSostitutiva()(millisecondi);
    else
        Sleep(millisecondi);
}

bool PercorsoFileLastra(const char* fileLastra, const char* cartellaCommesse, CString* percorso)
{
    if (!percorso) return false;
    // Emptied before the checks, so each refusal below leaves no old path behind.
    percorso->Empty();
    const CString nome(fileLastra ? fileLastra : "");
    if (nome.IsEmpty()) return false;
    // A backslash anywhere is enough for the text to be taken unchanged: neither the folder nor
    // the extension is added.
    if (nome.Find('\\') >= 0) {
        *percorso = nome;
        return true;
    }
    // Anything else is joined to the folder: it must stay a name inside it.
    if (nome == "." || nome == ".." || nome.Find('/') >= 0) return false;
    // The cast matters where char is signed: an accented letter such as 0xE8 would be -24, fall
    // below 0x20 and be refused as a control character.
    for (int i = 0; i < nome.GetLength(); ++i)
        if (static_cast<unsigned char>(nome[i]) < 0x20) return false;
    // The name "L001" with folder "C:/Jobs" becomes "C:/Jobs/L001.QDX"; a folder that already ends
    // in a separator gets no second one. A null or empty folder leaves the relative name
    // "L001.QDX".
    CString cartella(cartellaCommesse ? cartellaCommesse : "");
    if (!cartella.IsEmpty() && !ESeparatore(cartella[cartella.GetLength() - 1])) cartella += '/';
    *percorso = cartella + nome + ".QDX";
    return true;
}

// descrizione works both ways: it goes in as the argument of the form and is replaced by the
// description read afterwards. The three texts are touched only after the call has succeeded, so a
// failure leaves them as they were.
bool CComponentiEsterni::SceltaMateriale(CString* codice, CString* descrizione, CString* fileParametri)
{
    if (!codice || !descrizione || !fileParametri || !TornexPresente(*this)) return false;
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Niente);
    if (!chiamante.Metodo("Gestione_Materiali", {CVariant::Testo(*descrizione)}).Riuscita()) return false;
    *codice = LeggiTesto(*this, "cMM_Materiale");
    *descrizione = LeggiTesto(*this, "cMM_Mat_Descrizione");
    *fileParametri = LeggiTesto(*this, "cMM_NomeFileParametri");
    return true;
}

// Most inputs travel as properties and four as arguments. The result is the acquisition file,
// empty on failure; spessore is read as input and then updated, and may be null.
CString CComponentiEsterni::AcquisizioneMateriale(const char* testo1, const char* testo2, double numero1,
                                                  double numero2, double quadrottoMinimoX, double quadrottoMinimoY,
                                                  double area, double* spessore, double areaTra)
{
    if (!TornexPresente(*this)) return CString();
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Niente);
    // Checked before the writes, so a component without this member does not have its properties
    // changed for nothing.
    if (!chiamante.EsisteMuto("Gestione_AcquisizioneMateriali")) return CString();
    ScriviProprieta(m_pDispTornex, "Ico_Area", CVariant::Doppio(area));
    // These values must be in place before the call, since the method receives none of them as
    // arguments. A null thickness is sent as 0.
    ScriviProprieta(m_pDispTornex, "cMM_Spessore", CVariant::Doppio(spessore ? *spessore : 0.0));
    ScriviProprieta(m_pDispTornex, "Ico_QuadrottoMinimo_X", CVariant::Doppio(quadrottoMinimoX));
    ScriviProprieta(m_pDispTornex, "Ico_QuadrottoMinimo_Y", CVariant::Doppio(quadrottoMinimoY));
    ScriviProprieta(m_pDispTornex, "Tra_Area", CVariant::Doppio(areaTra));
    if (!chiamante
             .Metodo("Gestione_AcquisizioneMateriali",
                     {CVariant::Testo(testo1 ? testo1 : ""), CVariant::Testo(testo2 ? testo2 : ""),
                      CVariant::Doppio(numero1), CVariant::Doppio(numero2)})
             .Riuscita())
        return CString();
    const CString file = LeggiTesto(*this, "P_Vantrel_FileAcquisizione");
    // Read raw rather than as text, so that the number can be converted directly to a double. It
    // is a plain VARIANT and therefore cleared below on success and on failed conversion alike.
    VARIANT letto = LeggiProprieta(m_pDispTornex, "cMM_Spessore");
    CVariant doppio;
    // A failed read leaves the thickness as it was.
    if (letto.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&doppio, &letto, 0, VT_R8)) && spessore)
        *spessore = doppio.dblVal;
    VariantClear(&letto);
    return file;
}

// Opens the form in slab-store mode: mode 1, a pause, the form, mode 0, then the two file names.
// Both outputs keep their old values unless the form call succeeds.
bool CComponentiEsterni::MagazzinoLastre(CString* fileLastra, CString* fileCommessa)
{
    if (!fileLastra || !fileCommessa || !TornexPresente(*this)) return false;
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Niente);
    // Leaving here is possible without cleanup because the mode has not been switched on yet.
    if (!chiamante.EsisteMuto("Apri_Form1")) return false;
    ScriviProprieta(m_pDispTornex, "Corvad_MagazzinoMarmo", CVariant::Lungo(1));
    // The wait must stand between the mode write and the form call; without it the form could open
    // before the component has taken up the new mode.
    PausaComponenti(1000);
    const EsitoChiamata esito = chiamante.Metodo("Apri_Form1");
    // The store mode is switched off again also after a failed form.
    ScriviProprieta(m_pDispTornex, "CORVAD_MagazzinoMarmo", CVariant::Lungo(0));
    if (!esito.Riuscita()) return false;
    *fileLastra = LeggiTesto(*this, "pCo_Nome_File_Lastra");
    *fileCommessa = LeggiTesto(*this, "pCo_Nome_File_Commessa");
    return true;
}

// Opens the same form as the slab store, but with mode 0 and the job order written beforehand.
// True means that the form call succeeded; it says nothing about what was chosen in it.
bool CComponentiEsterni::ApriCommessa(const char* commessa)
{
    if (!TornexPresente(*this)) return false;
    CString codice(commessa ? commessa : "");
    // Drops the '#' mark, which IconeLastreCommessa can put in front of a job order, so "#A12" is
    // written as "A12".
    codice.Remove('#');
    ScriviProprieta(m_pDispTornex, "Tra_Commessa", CVariant::Testo(codice));
    // The two waits add up to 1.5 seconds, one after each property write, before the form is
    // opened.
    PausaComponenti(500);
    ScriviProprieta(m_pDispTornex, "Corvad_MagazzinoMarmo", CVariant::Lungo(0));
    PausaComponenti(1000);
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Niente);
    return chiamante.Metodo("Apri_Form1").Riuscita();
}

// Returns the slab file and, through the optional pointer, the job-order file. On failure the
// result is empty and fileCommessa is not written.
CString CComponentiEsterni::GestioneLastre(CString* fileCommessa)
{
    if (!TornexPresente(*this)) return CString();
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Niente);
    if (!chiamante.EsisteMuto("Gestione_Lastre")) return CString();
    ScriviProprieta(m_pDispTornex, "Corvad_MagazzinoMarmo", CVariant::Lungo(1));
    PausaComponenti(1000);
    const EsitoChiamata esito = chiamante.Metodo("Gestione_Lastre", {CVariant::Testo("")});
    // Stands before the outcome test so that a failed call also leaves the component in mode 0.
    ScriviProprieta(m_pDispTornex, "CORVAD_MagazzinoMarmo", CVariant::Lungo(0));
    if (!esito.Riuscita()) return CString();
    const CString commessa = LeggiTesto(*this, "pCo_Nome_File_Commessa");
    if (fileCommessa) *fileCommessa = commessa;
    return LeggiTesto(*this, "pCo_Nome_File_Lastra");
}

// Builds the slab icon list of a job order, which is either given in commessa or, with scegli,
// chosen in a form first. commessa is changed along the way, by the choice and by the '#', and is
// not restored when a later step fails.
CString CComponentiEsterni::IconeLastreCommessa(CString* commessa, bool scegli, bool* listaIcone, const char* codice,
                                                bool prefisso)
{
    if (!commessa || !TornexPresente(*this)) return CString();
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Nome);
    ScriviProprieta(m_pDispTornex, "Tra_Commessa", CVariant::Testo(*commessa));
    ScriviProprieta(m_pDispTornex, "Tra_Codice", CVariant::Testo(codice ? codice : ""));
    ScriviProprieta(m_pDispTornex, "Tra_Descrizione", CVariant::Testo("LASTRE"));
    if (scegli) {
        if (!chiamante.Esiste("Gestione_Commesse")) return CString();
        if (!chiamante.Metodo("Gestione_Commesse", {}, nullptr,
                              {.etichetta = "TORNEX-Gestione_Commesse", .sospendi = true})
                 .Riuscita())
            return CString();
        *commessa = LeggiTesto(*this, "pCo_Nome_File_Commessa");
        // The job order is kept relative to the job-order folder; one elsewhere is not used.
        const CString cartella = Percorso("Commesse");
        // The comparison ignores case, and the length test comes first so that a path shorter than
        // the folder is refused. With folder "C:\Jobs\" the choice "c:\jobs\A12\a.qdx" is cut to
        // "A12\a.qdx".
        if (cartella.IsEmpty() || commessa->GetLength() < cartella.GetLength() ||
            commessa->Left(cartella.GetLength()).CompareNoCase(cartella) != 0)
            return CString();
        *commessa = commessa->Mid(cartella.GetLength());
    }
    if (!chiamante.Esiste("Elenco_IconeLastre_Commessa")) return CString();
    // The mark is added after the folder has been cut off; added earlier, it would make the folder
    // comparison fail.
    if (prefisso) *commessa = "#" + *commessa;
    CVariant risposta;
    if (!chiamante
             .Metodo("Elenco_IconeLastre_Commessa",
                     {CVariant::Testo(*commessa), CVariant::Booleano(true), CVariant::Testo(""), CVariant::Doppio(0.0)},
                     &risposta)
             .Riuscita())
        return CString();
    CVariant intero;
    // An answer that does not convert counts as 0: no icon list, but not blocked either.
    const LONG valore = SUCCEEDED(VariantChangeType(&intero, &risposta, 0, VT_I4)) ? intero.lVal : 0;
    if (listaIcone) *listaIcone = valore == 1;
    const CString origine = LeggiTesto(*this, "pCo_Nome_FileOrigine_Lastra");
    // -1 wins over the file name: the caller then gets the marker text and must test for it before
    // using the result as a path.
    return valore == -1 ? CString("#BLOCCATA#") : origine;
}

// Lets the user pick from the orders, then builds the icon list for the folder of the picked slab.
// The path is returned only when the list call succeeded too.
CString CComponentiEsterni::VediOrdiniCommesse()
{
    if (!TornexPresente(*this)) return CString();
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Nome);
    if (!chiamante.Esiste("Vedo_Ordini_Commesse")) return CString();
    if (!chiamante.Metodo("Vedo_Ordini_Commesse", {}, nullptr,
                          {.etichetta = "TORNEX-Vedo_Ordini_Commesse", .sospendi = true})
             .Riuscita())
        return CString();
    const CString origine = LeggiTesto(*this, "pCo_Nome_FileOrigine_Lastra");
    if (!chiamante.Esiste("Elenco_IconeLastre_Commessa")) return CString();
    // An empty origin means there is no folder to list, so the list call is skipped.
    if (origine.IsEmpty()) return CString();
    if (!chiamante
             .Metodo("Elenco_IconeLastre_Commessa",
                     {CVariant::Testo(CartellaContenitore(origine)), CVariant::Booleano(true), CVariant::Testo(""),
                      CVariant::Doppio(0.0)})
             .Riuscita())
        return CString();
    return origine;
}

// The form must run first: the text returned is a property read after it.
CString CComponentiEsterni::ElencoCommesse()
{
    if (!TornexPresente(*this)) return CString();
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Nome);
    if (!chiamante.Esiste("Elenco_Commesse")) return CString();
    if (!chiamante.Metodo("Elenco_Commesse", {}, nullptr, {.etichetta = "TORNEX-Elenco_Commesse", .sospendi = true})
             .Riuscita())
        return CString();
    return LeggiTesto(*this, "Commesse_Presenti");
}

// One text serves two different jobs, picked by nesting; a null or empty text is refused before
// either.
bool CComponentiEsterni::GestioneNesting(const char* testo, bool nesting)
{
    if (!TornexPresente(*this) || !testo || !*testo) return false;
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Nome);
    if (nesting) {
        if (!chiamante.Esiste("Gestione_TaglioNesting")) return false;
        CVariant risposta;
        if (!chiamante.Metodo("Gestione_TaglioNesting", {CVariant::Testo(testo)}, &risposta).Riuscita()) return false;
        // The call succeeding is not enough: the answer must be a boolean and true. An integer 1
        // counts as false.
        return risposta.vt == VT_BOOL && risposta.boolVal != 0;
    }
    // The icon list succeeds only when it was actually made.
    if (!chiamante.Esiste("Elenco_IconeLastre_Commessa")) return false;
    return chiamante.Metodo("Elenco_IconeLastre_Commessa", {CVariant::Testo(testo), CVariant::Booleano(false)})
        .Riuscita();
}

// Writes "ICONE" where IconeLastreCommessa writes "LASTRE" before the same form, so each caller
// must set this property itself rather than rely on what the last one left.
bool CComponentiEsterni::GestioneCommessa(const char* commessa)
{
    if (!TornexPresente(*this)) return false;
    ScriviProprieta(m_pDispTornex, "Tra_Commessa", CVariant::Testo(commessa ? commessa : ""));
    ScriviProprieta(m_pDispTornex, "Tra_Descrizione", CVariant::Testo("ICONE"));
    const CChiamante chiamante = ChiamanteTornex(*this, AvvisoMancante::Nome);
    if (!chiamante.Esiste("Gestione_Commesse")) return false;
    return chiamante
        .Metodo("Gestione_Commesse", {}, nullptr, {.etichetta = "TORNEX-Gestione_Commesse", .sospendi = true})
        .Riuscita();
}

// Needs neither the management nor the tools component: the exporter is created, used and released
// within this call. Setup failures show a message box, while a missing export member just gives
// false.
bool CComponentiEsterni::EsportaDff(const char* fileQdx, const char* fileDff)
{
    CLSID clsid{};
    // Kept in a variable because CLSIDFromString reads through a pointer into it.
    const std::u16string progId = TestoOle(PROGID_DFF);
    if (FAILED(CLSIDFromString(progId.c_str(), &clsid))) {
        CString testo;
        testo.Format("Missing '%s' ", PROGID_DFF);
        MessageBox(nullptr, testo, LIBRERIA_DFF, MB_ICONERROR);
        return false;
    }
    IUnknown* oggetto = nullptr;
    // Either an in-process library or a separate local server may provide the object. A success
    // code with a null pointer is treated as a failure too.
    if (FAILED(CreaComponente(clsid, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &oggetto)) || !oggetto) {
        CString testo;
        testo.Format("Cannot initialize '%s'", PROGID_DFF);
        MessageBox(nullptr, testo, LIBRERIA_DFF, MB_ICONERROR);
        return false;
    }
    IDispatch* dispatch = nullptr;
    if (FAILED(oggetto->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch) {
        MessageBox(nullptr, "Cannot query interface !!!", LIBRERIA_DFF, MB_ICONERROR);
        // QueryInterface gave no second reference here, so the first one is the only one to
        // release.
        oggetto->Release();
        return false;
    }
    bool riuscita = false;
    {
        // The caller object keeps the raw dispatch pointer, so its block ends before the interface
        // is released.
        const CChiamante chiamante(*this, dispatch, AvvisoMancante::Niente, "QDXDff", "");
        if (chiamante.EsisteMuto("EsportaDff"))
            riuscita = chiamante
                           .Metodo("EsportaDff", {CVariant::Testo(fileQdx ? fileQdx : ""),
                                                  CVariant::Testo(fileDff ? fileDff : "")})
                           .Riuscita();
    }
    // Creation and QueryInterface each gave a reference, and each is released once.
    dispatch->Release();
    oggetto->Release();
    return riuscita;
}
