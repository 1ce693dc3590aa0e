// The integration object: binding the components, the generic callers, the error reporter and
// the redraw suspension.
#include <QGuiApplication>

#include "Ambiente.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"

// Checks how the integration object behaves when its components are present, absent or broken. The
// tests prepare fakes and registry first, then call Crea, and judge the outcome by the object's
// flags, the recorded messages, the contexts seen by the creator and the reference counts of the
// fakes. The caller tests pass local fakes straight to the object and inspect the recorded
// arguments and flags. The last test attaches counting views to documents and watches what
// resuming updates does to them.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

// Takes the raw 16-bit value, so a test can also build a boolean such as 1 that is neither
// VARIANT_TRUE (-1) nor VARIANT_FALSE (0).
VARIANT Booleano(VARIANT_BOOL b)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b;
    return v;
}
VARIANT Intero2(SHORT i)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = i;
    return v;
}

// Distinct marker texts separate a missing key from a key that lacks the value; the tests rely on
// that to see whether the object created a key.
CString LeggiValore(HKEY hive, const char* chiave, const char* nome)
{
    HKEY h = nullptr;
    if (RegOpenKeyEx(hive, chiave, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return "<no key>";
    char dati[300] = {};
    // One byte less than the zeroed buffer, so the text stays terminated even if the stored data
    // lacks its own zero.
    DWORD byte = sizeof dati - 1;
    const LSTATUS e = RegQueryValueEx(h, nome, nullptr, nullptr, reinterpret_cast<BYTE*>(dati), &byte);
    RegCloseKey(h);
    return e == ERROR_SUCCESS ? CString(dati) : CString("<no value>");
}

} // namespace

// ---- Binding ----

TEST_F(AmbienteComponenti, SenzaComponenteParametriUnMessaggioERadiceVuota)
{
    Crea();
    // None of the components is registered, yet only the parameters component is reported; the
    // others are missing in silence.
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, "Missing 'ZEVparamset.Parametri'");
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, "ZEVparamset.dll");
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONERROR);
    EXPECT_FALSE(oggetto->m_bParametri);
    EXPECT_EQ(oggetto->m_strRadice, "");
    EXPECT_EQ(oggetto->RadReg(), "");
    EXPECT_EQ(oggetto->m_strLingua, "1");
    // The language goes below the program's own root, never into the hive's top key.
    EXPECT_EQ(LeggiValore(HKEY_CURRENT_USER, "SOFTWARE\\Fendra", "Lingua"), "1");
    EXPECT_EQ(LeggiValore(HKEY_CURRENT_USER, "", "Lingua"), "<no value>");
}

TEST_F(AmbienteComponenti, TuttiIComponentiLegatiConIContestiGiusti)
{
    RegistraParametri();
    RegistraConvertitore();
    Registra(TORNEX, &tornex, 3, "ZEVtornex.dll");
    Registra(STRUMENTI, &strumenti, 4, "ZEVTools.dll");
    // The value sits below the root that the parameters fake answers for RadReg, so reading \"2\"
    // instead of the default \"1\" shows that this root was used.
    ScriviRegistroStringa("SOFTWARE\\Fendra", "2", "Lingua", "");
    Crea();
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_TRUE(oggetto->m_bParametri && oggetto->m_bFile2QDX && oggetto->m_bTornex && oggetto->m_bStrumenti);
    EXPECT_EQ(oggetto->m_strRadice, "SOFTWARE\\Fendra");
    EXPECT_EQ(oggetto->m_strLingua, "2");
    // A single entry also means a single creation request. The parameters component may run in or
    // out of process, the tools component only in process.
    EXPECT_EQ(Contesti(1), (std::vector<DWORD>{CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER}));
    EXPECT_EQ(Contesti(4), (std::vector<DWORD>{CLSCTX_INPROC_SERVER}));
    EXPECT_NE(oggetto->m_idLeggiFile, DISPID_UNKNOWN);
    // The two icon methods must resolve to different ids, or one would be called in place of the
    // other.
    EXPECT_NE(oggetto->m_idGeneraIconaVantrel, oggetto->m_idGeneraIconaVetro);

    oggetto.reset();
    // Back at 1 means that the references taken from creation and from the interface query were
    // returned.
    for (auto* f : {&parametri, &convertitore, &tornex, &strumenti}) EXPECT_EQ(f->riferimenti, 1);
}

TEST_F(AmbienteComponenti, SenzaLibrerieGestionaleEStrumentiNonSonoCreati)
{
    RegistraParametri();
    // Without the library argument only the ProgID is registered and no file is put in the program
    // folder.
    Registra(TORNEX, &tornex, 3);
    Registra(STRUMENTI, &strumenti, 4);
    Crea();
    // An empty list means the creator was not even asked, as opposed to asked and refused.
    EXPECT_TRUE(Contesti(3).empty());
    EXPECT_TRUE(Contesti(4).empty());
    EXPECT_FALSE(oggetto->m_bTornex || oggetto->m_bStrumenti);
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(AmbienteComponenti, CreazioneRiprovataUnaVoltaPoiSegnalata)
{
    RegistraParametri();
    // One refusal: the first request fails, the second succeeds, which makes two contexts and a
    // bound component.
    fallimentiCreazione[TestoGuid(GuidProva(1))] = 1;
    Crea();
    EXPECT_TRUE(oggetto->m_bParametri);
    EXPECT_EQ(Contesti(1).size(), 2u);
    oggetto.reset();

    // Set afresh, because the earlier requests have already used the count up. With 2, both
    // attempts fail and the component counts as unavailable.
    fallimentiCreazione[TestoGuid(GuidProva(1))] = 2;
    RegistraConvertitore();
    fallimentiCreazione[TestoGuid(GuidProva(2))] = 2;
    messaggi.Svuota();
    Crea();
    EXPECT_FALSE(oggetto->m_bParametri);
    // One message per component rather than per attempt, with the parameters component reported
    // before the converter.
    EXPECT_EQ(messaggi.Testi(), (std::vector<CString>{"Cannot initialize 'ZEVparamset.Parametri'",
                                                      "ERROR: cannot initialize FILE2QDX.dll"}));
}

TEST_F(AmbienteComponenti, SenzaIDispatchSegnalatoEOggettoRilasciato)
{
    RegistraParametri();
    RegistraConvertitore();
    // The objects can still be created; only the step from IUnknown to IDispatch fails.
    parametri.rifiutaDispatch = true;
    convertitore.rifiutaDispatch = true;
    Crea();
    EXPECT_EQ(messaggi.Testi(),
              (std::vector<CString>{"Cannot query interface !!!", "FILE2QDX: Cannot query interface !!!"}));
    EXPECT_FALSE(oggetto->m_bParametri || oggetto->m_bFile2QDX);
    oggetto.reset();
    // The reference from creation has to be returned even though no usable interface came of it.
    EXPECT_EQ(parametri.riferimenti, 1);
    EXPECT_EQ(convertitore.riferimenti, 1);
}

TEST_F(AmbienteComponenti, ConvertitoreSenzaLeggiFileNonDisponibile)
{
    RegistraParametri();
    // Two of the three needed members exist, so the lookup gets as far as the missing LeggiFile.
    convertitore.Membro("GeneraIconaVantrel");
    convertitore.Membro("GeneraIconaVetro");
    Registra(FILE2QDX, &convertitore, 2);
    Crea();
    EXPECT_EQ(messaggi.Testi(), (std::vector<CString>{"ZEVFile2QDX: cannot get ids of names 'LeggiFile'"}));
    EXPECT_FALSE(oggetto->m_bFile2QDX);
    // An unusable converter answers 0, and the empty call record shows that nothing was invoked on
    // it.
    EXPECT_EQ(oggetto->LeggiFile("/a.dxf", "/b.qdx", false), 0);
    EXPECT_TRUE(convertitore.chiamate.empty());
    oggetto.reset();
    // Released although the converter is unusable and the parameters component came up.
    EXPECT_EQ(convertitore.riferimenti, 1);
}

TEST_F(AmbienteComponenti, ConvertitoreRilasciatoAncheSenzaComponenteParametri)
{
    RegistraConvertitore();
    Crea();
    EXPECT_TRUE(oggetto->m_bFile2QDX);
    // Above 1 while the object lives, so the later return to 1 proves a release and not a
    // reference that was never taken.
    EXPECT_GT(convertitore.riferimenti, 1);
    oggetto.reset();
    EXPECT_EQ(convertitore.riferimenti, 1);
}

TEST_F(AmbienteComponenti, OwnerMarmoSoloSullaChiaveEsistenteConApplicazione)
{
    RegistraParametri();
    CreaApp();
    Crea();
    // The application exists but the key does not, and creating the object must not bring the key
    // into being.
    EXPECT_EQ(LeggiValore(HKEY_CURRENT_USER, "SOFTWARE\\Fendra\\Brolvik\\Parametri", "OwnerMarmo"), "<no key>");
    oggetto.reset();

    HKEY h = nullptr;
    // Only the existence of the key matters here, so its handle is closed at once.
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Fendra\\Brolvik\\Parametri", &h), ERROR_SUCCESS);
    RegCloseKey(h);
    Crea();
    EXPECT_EQ(LeggiValore(HKEY_CURRENT_USER, "SOFTWARE\\Fendra\\Brolvik\\Parametri", "OwnerMarmo"), "2");
    oggetto.reset();

    // With neither application nor key, a new object again leaves the key absent.
    app.reset();
    RegDeleteTree(HKEY_CURRENT_USER, "SOFTWARE\\Fendra\\Brolvik\\Parametri");
    Crea();
    EXPECT_EQ(LeggiValore(HKEY_CURRENT_USER, "SOFTWARE\\Fendra\\Brolvik\\Parametri", "OwnerMarmo"), "<no key>");
}

// ---- Generic callers ----

TEST_F(AmbienteComponenti, ChiamaStringaRisultatiEPredefiniti)
{
    Crea();
    // Crea reports the missing parameters component; dropping that message lets the later counts
    // cover the callers alone.
    messaggi.Svuota();
    CDispatchFinto d;
    d.MembroTesto("Testo", "risposta");
    d.MembroValore("Numero", CVariant::Lungo(7));
    d.MembroErrore("Guasto", DISP_E_TYPEMISMATCH);
    bool sospeso = false;
    // Samples the state from inside the call, the only moment at which the suspension can be
    // observed.
    d.allaChiamata = [&](const ChiamataFinta&) { sospeso = AggiornamentiSospesi(); };

    // A null object gives empty text, not the default handed in.
    EXPECT_EQ(oggetto->ChiamaStringa(nullptr, "Testo", "def"), "");
    EXPECT_EQ(oggetto->ChiamaStringa(&d, "Testo", "def"), "risposta");
    EXPECT_TRUE(sospeso);
    EXPECT_FALSE(AggiornamentiSospesi());
    // A number is not converted to text: the default comes back, and without a message, since the
    // call itself succeeded.
    EXPECT_EQ(oggetto->ChiamaStringa(&d, "Numero", "def"), "def");
    EXPECT_TRUE(messaggi.Mostrati().empty());
    // A missing name and a failing call both return the default, but unlike a wrong result type
    // each leaves a message.
    EXPECT_EQ(oggetto->ChiamaStringa(&d, "Manca", "def"), "def");
    EXPECT_EQ(oggetto->ChiamaStringa(&d, "Guasto", "def"), "def");
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    EXPECT_EQ(messaggi.Testi()[0], "Missing function 'Manca'");
    EXPECT_EQ(messaggi.Testi()[1], "Guasto\n\n" + CComponentiEsterni::TestoErroreCOM(DISP_E_TYPEMISMATCH, nullptr));
    // The first record belongs to \"Testo\", because the call on the null object never reached the
    // fake.
    const ChiamataFinta& c = d.chiamate.front();
    EXPECT_EQ(c.flags, DISPATCH_METHOD);
    EXPECT_EQ(c.locale, LOCALE_USER_DEFAULT);
    EXPECT_TRUE(c.argomenti.empty());
}

TEST_F(AmbienteComponenti, ChiamaBooleanoVeroSoloPerVariantTrue)
{
    Crea();
    messaggi.Svuota();
    // Only a VT_BOOL holding -1 counts as true. The value 1 fails although it is not zero, and a
    // VT_I2 of -1 fails although its bits equal those of VARIANT_TRUE.
    struct Caso
    {
        VARIANT risposta;
        bool atteso;
    } casi[] = {
        {Booleano(VARIANT_TRUE), true},
        {Booleano(1), false},
        {Booleano(VARIANT_FALSE), false},
        {Intero2(-1), false},
    };
    for (const Caso& caso : casi) {
        // A new fake for each case keeps the count of recorded calls at one.
        CDispatchFinto d;
        d.MembroValore("Cambia", caso.risposta);
        EXPECT_EQ(oggetto->ChiamaBooleano(&d, "Cambia", ""), caso.atteso);
        ASSERT_EQ(d.chiamate.size(), 1u);
        // Empty argument text means no argument at all, not an empty string.
        EXPECT_TRUE(d.chiamate[0].argomenti.empty());
    }
    CDispatchFinto d;
    d.MembroValore("Cambia", Booleano(VARIANT_TRUE));
    EXPECT_TRUE(oggetto->ChiamaBooleano(&d, "Cambia", "a,b"));
    // The text travels as one string; the comma does not split it into two arguments.
    EXPECT_EQ(d.chiamate[0].Tipi(), (std::vector<VARTYPE>{VT_BSTR}));
    EXPECT_EQ(d.chiamate[0].Testo(0), "a,b");
    EXPECT_FALSE(oggetto->ChiamaBooleano(nullptr, "Cambia", ""));
    // Of the two failures only the missing member is reported; the null object stays silent.
    EXPECT_FALSE(oggetto->ChiamaBooleano(&d, "Altro", ""));
    EXPECT_EQ(messaggi.Testi(), (std::vector<CString>{"Missing function 'Altro'"}));
}

TEST(TestoErroreCOM, TabellaDeiCodici)
{
    // The texts are compared by their beginning only. Codes without a text of their own, even the
    // success code 1, end in the general failure line.
    struct Caso
    {
        HRESULT hr;
        const char* inizio;
    } casi[] = {
        {DISP_E_UNKNOWNINTERFACE, "The interface identifier passed in riid is not IID_NULL."},
        {DISP_E_MEMBERNOTFOUND, "The requested member does not exist,\n or the call"},
        {DISP_E_PARAMNOTFOUND, "One of the parameter DISPIDs does not correspond"},
        {DISP_E_TYPEMISMATCH, "One or more of the arguments could not be coerced.\nThe index"},
        {DISP_E_NONAMEDARGS, "This implementation of IDispatch does not support named arguments."},
        {DISP_E_BADVARTYPE, "One of the arguments in rgvarg is not a valid variant type.\n"},
        {DISP_E_OVERFLOW, "One of the arguments in rgvarg could not be coerced to the specified type."},
        {DISP_E_UNKNOWNLCID, "The member being invoked interprets string arguments according to the LCID,\n"},
        {DISP_E_BADPARAMCOUNT, "The number of elements provided to DISPPARAMS is different\n"},
        {DISP_E_PARAMNOTOPTIONAL, "A required parameter was omitted."},
        {DISP_E_UNKNOWNNAME, "General failure!!!"},
        {DISP_E_BADINDEX, "General failure!!!"},
        {DISP_E_ARRAYISLOCKED, "General failure!!!"},
        {1, "General failure!!!"},
        {E_FAIL, "General failure!!!"},
    };
    for (const Caso& c : casi) {
        const CString testo = CComponentiEsterni::TestoErroreCOM(c.hr, nullptr);
        // Cuts the result to the length of the expected beginning; on failure the code is printed
        // in hexadecimal.
        EXPECT_EQ(testo.Left(static_cast<int>(std::strlen(c.inizio))), c.inizio) << std::hex << c.hr;
    }
    EXCEPINFO e{};
    e.bstrSource = AllocaBstr("Fonte");
    e.bstrDescription = AllocaBstr("Descrizione \xE8");
    EXPECT_EQ(CComponentiEsterni::TestoErroreCOM(DISP_E_EXCEPTION, &e), "Fonte:\nDescrizione \xE8");
    // Frees both strings allocated above, which TestoErroreCOM only reads.
    LiberaExcepInfo(&e);
    // Without exception details source and description are empty, and only the separator between
    // them remains.
    EXPECT_EQ(CComponentiEsterni::TestoErroreCOM(DISP_E_EXCEPTION, nullptr), ":\n");
}

TEST_F(AmbienteComponenti, MostraErroreCOMEtichettaERigaVuota)
{
    Crea();
    messaggi.Svuota();
    // A success code shows nothing, so the result of a call can be passed on without checking it
    // first.
    oggetto->MostraErroreCOM("FILE2QDX", S_OK, nullptr);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    oggetto->MostraErroreCOM("FILE2QDX", DISP_E_NONAMEDARGS, nullptr);
    EXPECT_EQ(messaggi.Testi(),
              (std::vector<CString>{"FILE2QDX\n\nThis implementation of IDispatch does not support named arguments."}));
}

TEST(ConvertiInAnsi, NulloEWindows1252)
{
    // Starts from a pointer that is not null, so the null found afterwards must have been written
    // by the function.
    char* ansi = reinterpret_cast<char*>(1);
    EXPECT_EQ(CComponentiEsterni::ConvertiInAnsi(nullptr, &ansi), S_OK);
    EXPECT_EQ(ansi, nullptr);
    // Two characters outside ASCII: U+00E8 becomes the byte E8, while U+20AC becomes 80, which
    // tells Windows-1252 from Latin-1.
    const std::u16string testo = u"\u00e8 ok \u20ac";
    ASSERT_EQ(CComponentiEsterni::ConvertiInAnsi(testo.c_str(), &ansi), S_OK);
    EXPECT_STREQ(ansi, "\xE8 ok \x80");
    // The converted text belongs to the caller and comes from the COM task allocator.
    CoTaskMemFree(ansi);
}

// ---- AutoWrap: failures are shown and answered, the program goes on ----

TEST_F(AmbienteComponenti, AutoWrapNonTerminaIlProgramma)
{
    Crea();
    messaggi.Svuota();
    CDispatchFinto d;
    // The name is known and only the call fails, so this member reaches Invoke, whereas \"Manca\"
    // already stops at the name lookup.
    d.MembroErrore("Rotto", DISP_E_MEMBERNOTFOUND);
    VARIANT r;
    VariantInit(&r);
    const std::u16string rotto = u"Rotto", manca = u"Manca";

    // Three failures at successive stages: no object, no such name, a refused call. Each returns
    // its own code and adds one message, checked below in the same order.
    EXPECT_EQ(oggetto->AutoWrap(DISPATCH_METHOD, &r, nullptr, rotto.c_str(), 0), E_POINTER);
    EXPECT_EQ(oggetto->AutoWrap(DISPATCH_METHOD, &r, &d, manca.c_str(), 0), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(oggetto->AutoWrap(DISPATCH_METHOD, &r, &d, rotto.c_str(), 0), DISP_E_MEMBERNOTFOUND);
    ASSERT_EQ(messaggi.Mostrati().size(), 3u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, "NULL IDispatch passed to AutoWrap()");
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, "Error");
    EXPECT_EQ(messaggi.Mostrati()[1].testo, "IDispatch::GetIDsOfNames(\"Manca\") failed w/err 0x80020006");
    EXPECT_EQ(messaggi.Mostrati()[1].titolo, "AutoWrap()");
    // 00000001 is the id the fake gave to its first member.
    EXPECT_EQ(messaggi.Mostrati()[2].testo, "IDispatch::Invoke(\"Rotto\"=00000001) failed w/err 0x80020003");
    EXPECT_EQ(messaggi.Mostrati()[2].tipo, MB_ICONERROR | MB_SETFOREGROUND);

    // A failed read answers an empty variant.
    VARIANT v = oggetto->LeggiProprieta(&d, "Rotto");
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST_F(AmbienteComponenti, AutoWrapArgomentiUltimoPrimoEProprieta)
{
    Crea();
    CDispatchFinto d;
    d.MembroTesto("Metodo", "ok");
    d.MembroTesto("P_Valore", "letto");
    VARIANT r;
    VariantInit(&r);
    const std::u16string metodo = u"Metodo";
    // Different types make the order visible: a swap would show up in the recorded types. Numbers
    // hold no allocation, so these two need no clearing.
    VARIANT primo = CVariant::Lungo(1), secondo = CVariant::Doppio(2.5);
    // The caller stores them last first.
    EXPECT_EQ(oggetto->AutoWrap(DISPATCH_METHOD, &r, &d, metodo.c_str(), 2, secondo, primo), S_OK);
    VariantClear(&r);
    ASSERT_EQ(d.chiamate.size(), 1u);
    // The fake turns the arguments round again, so the long passed last appears as the first
    // argument.
    EXPECT_EQ(d.chiamate[0].Tipi(), (std::vector<VARTYPE>{VT_I4, VT_R8}));
    // AutoWrap uses the system locale and passes no EXCEPINFO, while ChiamaStringa uses the user's
    // locale.
    EXPECT_EQ(d.chiamate[0].locale, LOCALE_SYSTEM_DEFAULT);
    EXPECT_FALSE(d.chiamate[0].eccezione);

    EXPECT_EQ(oggetto->ScriviProprieta(&d, "P_Valore", CVariant::Intero(3)), S_OK);
    EXPECT_EQ(d.chiamate[1].flags, DISPATCH_PROPERTYPUT);
    // Automation requires the new value of a property put to be named DISPID_PROPERTYPUT.
    EXPECT_EQ(d.chiamate[1].nominati, (std::vector<DISPID>{DISPID_PROPERTYPUT}));
    EXPECT_EQ(d.chiamate[1].Tipi(), (std::vector<VARTYPE>{VT_I2}));

    VARIANT v = oggetto->LeggiProprieta(&d, "P_Valore");
    // Method and property get are requested together, so a server may offer the member in either
    // form.
    EXPECT_EQ(d.chiamate[2].flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    EXPECT_TRUE(d.chiamate[2].argomenti.empty());
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(TestoDaBstr(v.bstrVal), "letto");
    // The text read is a copy owned by the caller.
    VariantClear(&v);
}

TEST_F(AmbienteComponenti, AggiornaAssiemiSuGestionale)
{
    RegistraParametri();
    tornex.Membro("Aggiorna_AssiemiProdotti");
    tornex.MembroTesto("pCo_Nome_File_Commessa", "/commesse/c1.txt");
    Registra(TORNEX, &tornex, 3, "ZEVtornex.dll");
    Crea();
    EXPECT_EQ(oggetto->AggiornaAssiemi("/commesse/c1.job"), "/commesse/c1.txt");
    // First the method with the job path, then a read of the property that holds the resulting
    // file name.
    ASSERT_EQ(tornex.chiamate.size(), 2u);
    EXPECT_EQ(tornex.chiamate[0].Tipi(), (std::vector<VARTYPE>{VT_BSTR}));
    EXPECT_EQ(tornex.chiamate[0].Testo(0), "/commesse/c1.job");
    EXPECT_TRUE(messaggi.Mostrati().empty());

    // The file-name property missing: a message and empty text, the program goes on.
    CDispatchFinto senza;
    senza.Membro("Aggiorna_AssiemiProdotti");
    // The pointer is exchanged without touching the reference counts, so it must be put back
    // before the local fake disappears and the object is taken down.
    IDispatch* vero = oggetto->m_pDispTornex;
    oggetto->m_pDispTornex = &senza;
    EXPECT_EQ(oggetto->AggiornaAssiemi("/x"), "");
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    oggetto->m_pDispTornex = vero;

    // The flag alone decides: with the pointer still valid, the answer is empty text.
    oggetto->m_bTornex = false;
    EXPECT_EQ(oggetto->AggiornaAssiemi("/x"), "");
}

// ---- Redraw suspension ----

namespace {

// Counts the updates it receives and keeps their hints, so a test can tell one update from several
// and see what was passed.
class CVistaContata : public CView
{
public:
    int aggiornamenti = 0;
    std::vector<LPARAM> suggerimenti;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override
    {
        ++aggiornamenti;
        suggerimenti.push_back(hint);
    }
};

} // namespace

TEST_F(AmbienteComponenti, RipresaAggiornaOgniVistaUnaVoltaSeDovuto)
{
    CreaApp();
    auto* modello1 = new CMultiDocTemplate(0, RUNTIME_CLASS(CDocument), nullptr, nullptr);
    auto* modello2 = new CMultiDocTemplate(0, RUNTIME_CLASS(CDocument), nullptr, nullptr);
    app->AddDocTemplate(modello1);
    app->AddDocTemplate(modello2);
    CDocument doc1, doc2, doc3;
    // The documents are locals, so the framework must not delete them when their last view is
    // removed.
    for (CDocument* d : {&doc1, &doc2, &doc3}) d->m_bAutoDelete = FALSE;
    CVistaContata v1, v2, v3, v4;
    // Two templates, three documents and four views, with two views on the first document, so that
    // stopping early at any level would leave a view without its update.
    modello1->AddDocument(&doc1);
    modello1->AddDocument(&doc2);
    modello2->AddDocument(&doc3);
    doc1.AddView(&v1);
    doc1.AddView(&v2);
    doc2.AddView(&v3);
    doc3.AddView(&v4);
    CVistaContata* viste[] = {&v1, &v2, &v3, &v4};

    // The argument false suspends and true resumes. Two suspensions are ended by a single resume,
    // so they do not nest.
    SospendiAggiornamenti(false);
    SospendiAggiornamenti(false);
    // The state is asked twice while suspended, yet the views are updated only once on resuming.
    EXPECT_TRUE(AggiornamentiSospesi());
    EXPECT_TRUE(AggiornamentiSospesi());
    SospendiAggiornamenti(true);
    for (auto* v : viste) {
        EXPECT_EQ(v->aggiornamenti, 1);
        EXPECT_EQ(v->suggerimenti, (std::vector<LPARAM>{0}));
    }
    EXPECT_FALSE(AggiornamentiSospesi());
    // Resuming when nothing is suspended updates no view, and neither does a suspension during
    // which nobody asks for the state, so the counts stay at 1.
    SospendiAggiornamenti(true);
    SospendiAggiornamenti(false);
    SospendiAggiornamenti(true);
    for (auto* v : viste) EXPECT_EQ(v->aggiornamenti, 1);

    // Views are detached before the locals are destroyed, and the documents then leave their
    // templates, so neither side keeps a pointer to something gone.
    for (auto [d, v] : {std::pair{&doc1, &v1}, {&doc1, &v2}, {&doc2, &v3}, {&doc3, &v4}}) d->RemoveView(v);
    modello1->RemoveDocument(&doc1);
    modello1->RemoveDocument(&doc2);
    modello2->RemoveDocument(&doc3);
}
