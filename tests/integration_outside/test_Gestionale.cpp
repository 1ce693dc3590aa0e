/*
 * Checks the conversations CComponentiEsterni holds with the management component and with the
 * drawing exporter. The usual test scripts members on the fake tornex, calls a method of
 * componenti and compares the recorded calls with the expected list, then the results and
 * messages. Some handlers change properties while a call is running, which is how answers reach
 * the code under test. The log keeps growing, so tests that compare it again from the start clear
 * tornex.chiamate first. For the exporter the fake comes from a creator hook instead of being
 * bound beforehand.
 */
#include "Ambiente.h"
#include "platform/registry/Registry.h"

namespace {

class Gestionale : public AmbienteComponenti
{
protected:
    // A parameters component that names the job-order folder.
    void CartellaCommesse(const char* cartella)
    {
        // Answers the same folder whatever name is asked. The string is allocated anew in each
        // call, because the caller takes over the result.
        parametri.Metodo("Percorso", [cartella](auto&, VARIANT* r) {
            r->vt = VT_BSTR;
            r->bstrVal = AllocaBstr(cartella);
            return S_OK;
        });
        componenti->m_pDispParametri = &parametri;
        componenti->m_bParametri = true;
    }
    // Can be called again before each case: known members are reused, so the new handler replaces
    // the old one and the member numbers stay.
    void PreparaIcone(LONG risposta)
    {
        tornex.Proprieta("Tra_Commessa")
            .Proprieta("Tra_Codice")
            .Proprieta("Tra_Descrizione")
            .Proprieta("pCo_Nome_File_Commessa")
            .Proprieta("pCo_Nome_FileOrigine_Lastra", CVariant::Testo("C:\\Lastre\\Comm7\\L1.qdx"))
            .Metodo("Gestione_Commesse")
            .Metodo("Elenco_IconeLastre_Commessa", [risposta](auto&, VARIANT* r) {
                r->vt = VT_I4;
                r->lVal = risposta;
                return S_OK;
            });
    }
    // Belongs to the derived class and is destroyed before the base's members, so the base's
    // TearDown has to unbind it from componenti first.
    CDispatchFinto parametri;
};

TEST_F(Gestionale, IconeLastreRisposteEPrefisso)
{
    const struct
    {
        LONG risposta;
        const char* atteso;
        // The component answers with a code: -1 gives the marker #BLOCCATA#, while 1 and 0 both
        // give the sheet's file and differ in lista.
        bool lista;
    } casi[] = {{-1, "#BLOCCATA#", false}, {1, "C:\\Lastre\\Comm7\\L1.qdx", true}, {0, "C:\\Lastre\\Comm7\\L1.qdx", false}};
    for (const auto& c : casi) {
        tornex.chiamate.clear();
        PreparaIcone(c.risposta);
        CString commessa = "C7";
        // Starts at the opposite of what is expected, so a call that leaves it untouched fails.
        bool lista = !c.lista;
        EXPECT_EQ(componenti->IconeLastreCommessa(&commessa, false, &lista, "K", true), c.atteso);
        EXPECT_EQ(lista, c.lista);
        // The # is added after Tra_Commessa has received plain C7; the icon list and the caller's
        // text have it. The file is read even after the answer -1.
        EXPECT_EQ(commessa, "#C7");
        EXPECT_EQ(tornex.Registro(),
                  Righe({"put Tra_Commessa=BSTR:\"C7\"", "put Tra_Codice=BSTR:\"K\"", "put Tra_Descrizione=BSTR:\"LASTRE\"",
                         "call Elenco_IconeLastre_Commessa(BSTR:\"#C7\",BOOL:-1,BSTR:\"\",R8:0)",
                         "get pCo_Nome_FileOrigine_Lastra"}));
    }
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(Gestionale, CommessaSceltaResaRelativaSoloSottoLaCartella)
{
    CartellaCommesse("D:\\Zev\\Commesse\\");
    const struct
    {
        const char* scelta;
        const char* relativa; // nullptr: not under the folder
    } casi[] = {
        {"D:\\Zev\\Commesse\\J1\\", "J1\\"},
        {"d:\\zev\\COMMESSE\\J2", "J2"},
        {"E:\\Copia\\D:\\Zev\\Commesse\\J3", nullptr}, // the folder text, but not at the start
        {"D:\\Zev\\Comm", nullptr},
    };
    for (const auto& c : casi) {
        tornex.chiamate.clear();
        PreparaIcone(1);
        // Replaces the empty handler set by PreparaIcone, so it has to come after it. It delivers
        // the choice by filling the property during the call.
        tornex.Metodo("Gestione_Commesse", [this, &c](auto&, VARIANT*) {
            tornex.Proprieta("pCo_Nome_File_Commessa", CVariant::Testo(c.scelta));
            return S_OK;
        });
        CString commessa = "X";
        bool lista = false;
        const CString esito = componenti->IconeLastreCommessa(&commessa, true, &lista, "", false);
        const std::vector<CString> icone = tornex.Registro("Elenco_IconeLastre_Commessa");
        if (c.relativa) {
            EXPECT_EQ(commessa, c.relativa);
            ASSERT_EQ(icone.size(), 1u) << c.scelta;
            EXPECT_EQ(esito, "C:\\Lastre\\Comm7\\L1.qdx");
        } else {
            EXPECT_TRUE(esito.IsEmpty()) << c.scelta;
            EXPECT_TRUE(icone.empty()) << c.scelta;
        }
        EXPECT_TRUE(tornex.Registro("Gestione_Commesse").size() == 1 && tornex.chiamate[3].sospeso);
    }
}

TEST_F(Gestionale, MagazzinoLastreModoSpentoAncheDopoUnGuasto)
{
    tornex.Proprieta("Corvad_MagazzinoMarmo")
        .Proprieta("pCo_Nome_File_Lastra", CVariant::Testo("L5"))
        .Proprieta("pCo_Nome_File_Commessa", CVariant::Testo("C:\\Commesse\\J"))
        .Metodo("Apri_Form1");
    CString lastra, commessa;
    ASSERT_TRUE(componenti->MagazzinoLastre(&lastra, &commessa));
    EXPECT_EQ(lastra, "L5");
    EXPECT_EQ(commessa, "C:\\Commesse\\J");
    // The mode goes to 1 before the form opens and back to 0 before the names are read. The pause
    // falls between setting the mode and opening.
    EXPECT_EQ(RegistroConPause(),
              Righe({"put Corvad_MagazzinoMarmo=I4:1", "pause 1000", "call Apri_Form1()",
                     "put Corvad_MagazzinoMarmo=I4:0", "get pCo_Nome_File_Lastra", "get pCo_Nome_File_Commessa"}));
    EXPECT_FALSE(tornex.chiamate[1].sospeso);

    tornex.chiamate.clear();
    pause.clear();
    tornex.Fallisci("Apri_Form1", DISP_E_EXCEPTION);
    EXPECT_FALSE(componenti->MagazzinoLastre(&lastra, &commessa));
    // The mode is switched off after the failure as well, or it would stay at 1 for later calls;
    // the two names are not read.
    EXPECT_EQ(tornex.Registro(), Righe({"put Corvad_MagazzinoMarmo=I4:1", "call Apri_Form1()", "put Corvad_MagazzinoMarmo=I4:0"}));
    EXPECT_EQ(messaggi.Testi(), Righe({"Apri_Form1\n\nFinto:\nerrore scritto"}));

    // Without the component: nothing happens and nothing is shown.
    messaggi.Svuota();
    tornex.chiamate.clear();
    TogliTornex();
    EXPECT_FALSE(componenti->MagazzinoLastre(&lastra, &commessa));
    EXPECT_TRUE(tornex.chiamate.empty());
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(Gestionale, ApriCommessaSenzaCancellettiEConPause)
{
    tornex.Proprieta("Tra_Commessa").Proprieta("Corvad_MagazzinoMarmo").Metodo("Apri_Form1");
    // Every # goes, inside the text as well as at its ends, before the name is passed on.
    EXPECT_TRUE(componenti->ApriCommessa("#A#B1#"));
    EXPECT_EQ(RegistroConPause(), Righe({"put Tra_Commessa=BSTR:\"AB1\"", "pause 500", "put Corvad_MagazzinoMarmo=I4:0",
                                         "pause 1000", "call Apri_Form1()"}));
}

TEST_F(Gestionale, NestingEListaIcone)
{
    EXPECT_FALSE(componenti->GestioneNesting("", true));
    EXPECT_FALSE(componenti->GestioneNesting("", false));
    EXPECT_TRUE(tornex.nomiCercati.empty());

    // The icon list missing is a failure, with the notice.
    EXPECT_FALSE(componenti->GestioneNesting("N1", false));
    EXPECT_EQ(messaggi.Testi(), Righe({"ZevTornex: cannot get ids of names 'Elenco_IconeLastre_Commessa'"}));
    messaggi.Svuota();

    tornex.Metodo("Elenco_IconeLastre_Commessa");
    // The method has no handler and answers VT_EMPTY; with the flag off, a successful call is
    // enough for true.
    EXPECT_TRUE(componenti->GestioneNesting("N1", false));
    EXPECT_EQ(tornex.Registro(), Righe({"call Elenco_IconeLastre_Commessa(BSTR:\"N1\",BOOL:0)"}));
    tornex.Fallisci("Elenco_IconeLastre_Commessa", E_FAIL);
    EXPECT_FALSE(componenti->GestioneNesting("N1", false));

    for (VARIANT_BOOL risposta : {VARIANT_TRUE, VARIANT_FALSE}) {
        tornex.Metodo("Gestione_TaglioNesting", [risposta](auto&, VARIANT* r) {
            r->vt = VT_BOOL;
            r->boolVal = risposta;
            return S_OK;
        });
        // With the flag on, the result is the component's own boolean, not just the success of the
        // call.
        EXPECT_EQ(componenti->GestioneNesting("N1", true), risposta != 0);
    }
}

TEST_F(Gestionale, OrdiniElencoECommessa)
{
    tornex.Proprieta("pCo_Nome_FileOrigine_Lastra", CVariant::Testo("C:\\Lastre\\Comm7\\L1.qdx"))
        .Proprieta("Commesse_Presenti", CVariant::Testo("J1;J2"))
        .Proprieta("Tra_Commessa")
        .Proprieta("Tra_Descrizione")
        .Metodo("Vedo_Ordini_Commesse")
        .Metodo("Elenco_Commesse")
        .Metodo("Gestione_Commesse")
        .Metodo("Elenco_IconeLastre_Commessa");
    // The job order is the name of the folder that holds the sheet: C:\Lastre\Comm7\L1.qdx gives
    // Comm7.
    EXPECT_EQ(componenti->VediOrdiniCommesse(), "C:\\Lastre\\Comm7\\L1.qdx");
    EXPECT_EQ(tornex.Registro("Elenco_IconeLastre_Commessa"),
              Righe({"call Elenco_IconeLastre_Commessa(BSTR:\"Comm7\",BOOL:-1,BSTR:\"\",R8:0)"}));
    EXPECT_TRUE(tornex.chiamate[0].sospeso);
    EXPECT_EQ(componenti->ElencoCommesse(), "J1;J2");
    EXPECT_TRUE(componenti->GestioneCommessa("J9"));
    EXPECT_EQ(tornex.Registro("Tra_Descrizione"), Righe({"put Tra_Descrizione=BSTR:\"ICONE\""}));
    EXPECT_FALSE(AggiornamentiSospesi());

    tornex.Fallisci("Elenco_Commesse", DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(componenti->ElencoCommesse().IsEmpty());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    // 24 characters cover the prefix and member name, 7 + 15, and the two line breaks; the error
    // text after them is left open.
    EXPECT_EQ(messaggi.Testi()[0].Left(24), "TORNEX-Elenco_Commesse\n\n");
}

TEST_F(Gestionale, MaterialeSceltoEAcquisito)
{
    tornex.Proprieta("cMM_Materiale", CVariant::Lungo(12))
        .Proprieta("cMM_Mat_Descrizione", CVariant::Testo("Granito"))
        .Proprieta("cMM_NomeFileParametri", CVariant::Testo("g.par"))
        .Proprieta("Ico_Area")
        .Proprieta("cMM_Spessore")
        .Proprieta("Ico_QuadrottoMinimo_X")
        .Proprieta("Ico_QuadrottoMinimo_Y")
        .Proprieta("Tra_Area")
        .Proprieta("P_Vantrel_FileAcquisizione", CVariant::Testo("acq.qdx"))
        .Metodo("Gestione_Materiali")
        .Metodo("Gestione_AcquisizioneMateriali", [this](auto&, VARIANT*) {
            // Changes the thickness during the call: 30 is put before it and 31.5 is read back
            // after it, so the last get has to follow the call.
            tornex.Proprieta("cMM_Spessore", CVariant::Doppio(31.5));
            return S_OK;
        });
    CString codice, descrizione = "Gra", file;
    ASSERT_TRUE(componenti->SceltaMateriale(&codice, &descrizione, &file));
    EXPECT_EQ(codice, "12");
    EXPECT_EQ(descrizione, "Granito");
    EXPECT_EQ(file, "g.par");
    EXPECT_EQ(tornex.Registro().front(), "call Gestione_Materiali(BSTR:\"Gra\")");

    tornex.chiamate.clear();
    double spessore = 30;
    // The numbers differ from one another, so a swapped pair shows in the log: 5 goes to Ico_Area,
    // 3 and 4 to the minimum sizes, 6 to Tra_Area, 1 and 2 to the method itself.
    EXPECT_EQ(componenti->AcquisizioneMateriale("", "C:\\x.qdx", 1, 2, 3, 4, 5, &spessore, 6), "acq.qdx");
    EXPECT_EQ(spessore, 31.5);
    EXPECT_EQ(tornex.Registro(),
              Righe({"put Ico_Area=R8:5", "put cMM_Spessore=R8:30", "put Ico_QuadrottoMinimo_X=R8:3",
                     "put Ico_QuadrottoMinimo_Y=R8:4", "put Tra_Area=R8:6",
                     "call Gestione_AcquisizioneMateriali(BSTR:\"\",BSTR:\"C:\\x.qdx\",R8:1,R8:2)",
                     "get P_Vantrel_FileAcquisizione", "get cMM_Spessore"}));
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(Gestionale, PercorsoDelFileLastra)
{
    // A bare name is joined to the folder, with a separator if that lacks one, and gets .QDX; the
    // full path C:\Lastre\L5.qdx passes unchanged. Names holding a slash or a tab, an empty one
    // and the two dot names are refused, but ..L5 merely begins with dots and is accepted.
    const struct
    {
        const char* lastra;
        const char* cartella;
        const char* atteso; // nullptr: refused
    } casi[] = {
        {"L5", "/dati/commesse/", "/dati/commesse/L5.QDX"},
        {"L5", "/dati/commesse", "/dati/commesse/L5.QDX"},
        {"C:\\Lastre\\L5.qdx", "/dati/commesse/", "C:\\Lastre\\L5.qdx"},
        {"..", "/dati/commesse/", nullptr},
        {".", "/dati/commesse/", nullptr},
        {"../../etc/passwd", "/dati/commesse/", nullptr},
        {"a/b", "/dati/commesse/", nullptr},
        {"a\tb", "/dati/commesse/", nullptr},
        {"", "/dati/commesse/", nullptr},
        {"..L5", "/dati/", "/dati/..L5.QDX"},
    };
    for (const auto& c : casi) {
        // The starting x shows that a refusal empties the output.
        CString percorso = "x";
        EXPECT_EQ(PercorsoFileLastra(c.lastra, c.cartella, &percorso), c.atteso != nullptr) << c.lastra;
        EXPECT_EQ(percorso, c.atteso ? c.atteso : "") << c.lastra;
    }
}

class EsportazioneDff : public Gestionale
{
protected:
    void Registra()
    {
        HKEY chiave = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "ZEVQDXDff.modleggifile\\CLSID", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &chiave, nullptr),
                  ERROR_SUCCESS);
        // An array, not a pointer, so that sizeof covers the text and its terminator. The unnamed
        // value of the CLSID key is where COM looks up the class behind a program name.
        const char clsid[] = "{6D2B1C40-0000-4000-8000-00000000DFF0}";
        RegSetValueEx(chiave, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid), sizeof clsid);
        RegCloseKey(chiave);
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, and those are gone by now, so
        // the hook is removed before the rest.
        CComponentiEsterni::ImpostaCreatoreComponente({});
        Gestionale::TearDown();
    }
};

TEST_F(EsportazioneDff, NonRegistrata)
{
    EXPECT_FALSE(componenti->EsportaDff("/tmp/a.qdx", "/tmp/a.dff"));
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, "Missing 'ZEVQDXDff.modleggifile' ");
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, "ZEVQDXDff.dll");
}

TEST_F(EsportazioneDff, CreataChiamataERilasciata)
{
    Registra();
    CDispatchFinto dff;
    int creazioni = 0;
    CComponentiEsterni::ImpostaCreatoreComponente([&](REFCLSID, DWORD, IUnknown** o) {
        ++creazioni;
        // The creator hands over a reference of its own, which the code under test has to release.
        dff.AddRef();
        *o = &dff;
        return S_OK;
    });
    dff.Metodo("EsportaDff");
    EXPECT_TRUE(componenti->EsportaDff("/tmp/a.qdx", "/tmp/a.dff"));
    EXPECT_EQ(dff.Registro(), Righe({"call EsportaDff(BSTR:\"/tmp/a.qdx\",BSTR:\"/tmp/a.dff\")"}));
    // Back at the starting count of 1: the references taken for the export were released.
    EXPECT_EQ(dff.riferimenti, 1);
    EXPECT_EQ(creazioni, 1);

    // Without the member: false, silently, both interfaces released.
    CDispatchFinto vuoto;
    CComponentiEsterni::ImpostaCreatoreComponente([&](REFCLSID, DWORD, IUnknown** o) {
        vuoto.AddRef();
        *o = &vuoto;
        return S_OK;
    });
    EXPECT_FALSE(componenti->EsportaDff("/tmp/a.qdx", "/tmp/a.dff"));
    EXPECT_EQ(vuoto.riferimenti, 1);
    EXPECT_TRUE(messaggi.Testi().empty());

    // Not creatable: two tries, then the message naming the export component.
    creazioni = 0;
    CComponentiEsterni::ImpostaCreatoreComponente([&](REFCLSID, DWORD, IUnknown** o) {
        ++creazioni;
        *o = nullptr;
        return E_FAIL;
    });
    EXPECT_FALSE(componenti->EsportaDff("/tmp/a.qdx", "/tmp/a.dff"));
    EXPECT_EQ(creazioni, 2);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, "Cannot initialize 'ZEVQDXDff.modleggifile'");
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, "ZEVQDXDff.dll");
}

} // namespace
