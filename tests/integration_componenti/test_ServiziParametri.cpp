// Calls into the parameters component and the folder helpers, with and without the component.
#include "Ambiente.h"
#include "integration/ServiziParametri.h"

namespace {

// A true VARIANT for scripted answers. Automation's true is VARIANT_TRUE, which is -1 and not 1.
VARIANT Vero()
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    return v;
}

} // namespace

TEST_F(AmbienteComponenti, SenzaComponenteRisultatiFissi)
{
    Crea();
    // Drops what construction showed about the absent component, so the checks below see the
    // messages of the calls alone.
    messaggi.Svuota();
    EXPECT_EQ(oggetto->RadReg(), "");
    EXPECT_EQ(oggetto->Percorso("CLF"), cartella);
    EXPECT_EQ(oggetto->TraduciChiave("PARAM", "01_SYS"), "");
    EXPECT_FALSE(oggetto->CambiaLingua());
    EXPECT_FALSE(oggetto->CambiaPercorsi());
    EXPECT_FALSE(oggetto->CambiaTesto());
    oggetto->InformazioniSu();
    EXPECT_TRUE(messaggi.Mostrati().empty());
    oggetto->ScriviPercorso("CLF", "/x/");
    EXPECT_EQ(messaggi.Testi(), (std::vector<CString>{"Missing function 'ScriviPercorso' in Kelpmont"}));
}

TEST_F(AmbienteComponenti, RegistroSenzaRadiceUsaLaRadiceDelProgramma)
{
    std::ofstream((cartella + "Kelpmont.txt").GetString()) << "REGISTRYROOT=Prova\n";
    Crea();
    // The file names Prova, yet the object's own root is empty here. With the root flag set, the
    // calls then go to the root RadiceRegistro() builds in upper case: Prova becomes
    // SOFTWARE\PROVA, and File2QDX is joined to it with or without a leading backslash.
    EXPECT_EQ(oggetto->m_strRadice, "");
    EXPECT_TRUE(oggetto->ScriviRegistro("7", "CifreDecimali", "File2QDX"));
    EXPECT_EQ(oggetto->LeggiRegistro("0", "CifreDecimali", "\\File2QDX", true, false), "7");
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\PROVA\\File2QDX", "-", "CifreDecimali", "", false), "7");
    // Without the root flag the caller's own path counts.
    EXPECT_EQ(oggetto->LeggiRegistro("d", "Valore", "SOFTWARE\\Altro", false, true), "d");
    // The last flag of the call above stored its default, so a read with the other default "-"
    // still finds d.
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Altro", "-", "Valore", "", false), "d");
}

TEST_F(AmbienteComponenti, PercorsoOgniGuastoDaLaCartellaProgramma)
{
    RegistraParametri();
    Crea();
    // Member missing, call failed: the program folder, without a message.
    EXPECT_EQ(oggetto->Percorso("CLF"), cartella);
    parametri.MembroErrore("Percorso", DISP_E_EXCEPTION);
    EXPECT_EQ(oggetto->Percorso("CLF"), cartella);
    // Doubled separators in the component's answer are reduced to one: /dati//clf// comes back as
    // /dati/clf/.
    parametri.MembroTesto("Percorso", "/dati//clf//");
    EXPECT_EQ(oggetto->Percorso("CLF"), "/dati/clf/");
    EXPECT_EQ(parametri.Di("Percorso").back().Tipi(), (std::vector<VARTYPE>{VT_BSTR}));
    EXPECT_EQ(parametri.Di("Percorso").back().Testo(0), "CLF");
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(AmbienteComponenti, ChiamateAlComponenteConArgomentiInOrdine)
{
    RegistraParametri();
    parametri.Membro("ScriviPercorso");
    parametri.MembroTesto("TraduciChiave", "1");
    parametri.MembroValore("CambiaTesto", Vero());
    // InformazioniSu() goes through Percorso with a comma-separated command in place of a folder
    // name, so the member must be known; its answer is left empty.
    parametri.MembroTesto("Percorso", "");
    Crea();
    oggetto->ScriviPercorso("CLF", "/clf/");
    const ChiamataFinta scrivi = parametri.Di("ScriviPercorso").at(0);
    EXPECT_EQ(scrivi.Testo(0), "CLF");
    EXPECT_EQ(scrivi.Testo(1), "/clf/");
    EXPECT_EQ(oggetto->TraduciChiave("PARAM", "01_SYS"), "1");
    EXPECT_EQ(parametri.Di("TraduciChiave").at(0).Testo(0), "PARAM");
    EXPECT_EQ(parametri.Di("TraduciChiave").at(0).Testo(1), "01_SYS");
    EXPECT_TRUE(oggetto->CambiaTesto());
    oggetto->InformazioniSu();
    // Index 0 also shows that nothing before InformazioniSu() asked Percorso. The last field
    // equals what LeggiBuild() gives while there is no application object.
    EXPECT_EQ(parametri.Di("Percorso").at(0).Testo(0), "INFORMAZIONISU,Vantrel,9999");
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(AmbienteComponenti, CambiaLinguaRileggeLaLingua)
{
    RegistraParametri();
    Crea();
    EXPECT_EQ(oggetto->m_strLingua, "1");
    parametri.MembroValore("CambiaLingua", Vero());
    // Changes the stored language while the component's call is running. m_strLingua can then
    // become 3 only if the object reads the registry again once the call has begun.
    parametri.allaChiamata = [](const ChiamataFinta& c) {
        if (c.nome == "CambiaLingua") ScriviRegistroStringa("SOFTWARE\\Fendra", "3", "Lingua", "");
    };
    EXPECT_TRUE(oggetto->CambiaLingua());
    EXPECT_EQ(oggetto->m_strLingua, "3");
}

TEST_F(AmbienteComponenti, SalvaELeggiPercorsoFinoACambiaPercorsi)
{
    RegistraParametri();
    parametri.MembroTesto("Percorso", "/dichiarata/");
    CreaApp();
    Crea();
    // LeggiPercorso and SalvaPercorso take no object and reach it through this global, which has
    // to be null again before the object goes.
    g_pComponentiEsterni = oggetto.get();
    EXPECT_EQ(LeggiPercorso("Disegni"), "/dichiarata/");
    // A file path is cut after its last separator, so pezzo.qdx goes; /casa/disegni further down
    // is kept whole and gets no separator added.
    EXPECT_EQ(SalvaPercorso("Disegni", "/casa/disegni/pezzo.qdx"), "/casa/disegni/");
    EXPECT_EQ(LeggiPercorso("Disegni"), "/casa/disegni/");
    EXPECT_EQ(SalvaPercorso("Disegni", "/casa/disegni"), "/casa/disegni");
    EXPECT_EQ(LeggiPercorso("Disegni"), "/casa/disegni");

    parametri.MembroValore("CambiaPercorsi", Vero());
    EXPECT_TRUE(oggetto->CambiaPercorsi());
    EXPECT_EQ(parametri.Di("CambiaPercorsi").at(0).Testo(0), "Vantrel,Brolvik,Larkwheel");
    // A true answer from CambiaPercorsi drops the saved folder, so the declared one is read again.
    EXPECT_EQ(LeggiPercorso("Disegni"), "/dichiarata/");
    g_pComponentiEsterni = nullptr;
}

TEST_F(AmbienteComponenti, PercorsoCartellaSenzaOggettoDalRegistro)
{
    std::ofstream((cartella + "Kelpmont.txt").GetString()) << "REGISTRYROOT = Fendra\n";
    ScriviRegistroStringa("SOFTWARE\\FENDRA", "/utente/testi/", "PercorsoTesti", "");
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\FENDRA", &h), ERROR_SUCCESS);
    // Fifteen bytes are the fifteen characters of the text, stored without a terminator. This goes
    // straight to the machine hive; the value of the same name written next to the user hive must
    // lose against it.
    RegSetValueEx(h, "PercorsoImmagini", 0, REG_SZ, reinterpret_cast<const BYTE*>("/macchina//img/"), 15);
    RegCloseKey(h);
    ScriviRegistroStringa("SOFTWARE\\FENDRA", "/utente/img/", "PercorsoImmagini", "");

    ASSERT_EQ(g_pComponentiEsterni, nullptr);
    EXPECT_EQ(PercorsoCartella("Testi", false), "/utente/testi/");
    EXPECT_EQ(PercorsoCartella("Immagini", false), "/macchina/img/");
    EXPECT_EQ(CartellaImmagini(), "/macchina/img/");
    // The flag decides what an undeclared folder gives: the program folder with true, an empty
    // text with false.
    EXPECT_EQ(PercorsoCartella("Nessuna", true), cartella);
    EXPECT_EQ(PercorsoCartella("Nessuna", false), "");
    EXPECT_EQ(CartellaDBTornex(), cartella);

    // The cutting programs' folders end with a separator, and stay empty when not declared.
    EXPECT_EQ(LeggiPercorsoCLF(), "");
    EXPECT_EQ(LeggiPercorsoPostProc(), "");
    ScriviRegistroStringa("SOFTWARE\\FENDRA", "/utente/clf", "PercorsoCLF", "");
    ScriviRegistroStringa("SOFTWARE\\FENDRA", "/utente/post/", "PercorsoPostProc", "");
    EXPECT_EQ(LeggiPercorsoCLF(), "/utente/clf/");
    EXPECT_EQ(LeggiPercorsoPostProc(), "/utente/post/");
    // The DFF files' folder: the program folder when not declared, always with a separator.
    EXPECT_EQ(LeggiPercorsoDFF(), cartella);
    ScriviRegistroStringa("SOFTWARE\\FENDRA", "/utente/dff", "PercorsoDFF", "");
    EXPECT_EQ(LeggiPercorsoDFF(), "/utente/dff/");
}

TEST(ChiaveApplicazione, NoveCaratteriTolti)
{
    // The prefix is compared without regard to case and nine characters are then cut, whatever the
    // ninth is: SoftwareZ\y loses SoftwareZ and keeps \y. Software has eight, so nothing is left.
    // Without the prefix the text is returned unchanged.
    const std::pair<const char*, const char*> casi[] = {
        {"SOFTWARE\\Fendra", "Fendra"},
        {"software\\x", "x"},
        {"SoftwareZ\\y", "\\y"},
        {"Software", ""},
        {"Altro\\Fendra", "Altro\\Fendra"},
        {"", ""},
    };
    for (const auto& [radice, chiave] : casi) EXPECT_EQ(ChiaveApplicazioneDaRadice(radice), chiave) << radice;
}

// A data folder is made with its parents when first written to, never inside the installation
// (the program's folder and the libraries' folder beside it), never relative.
TEST_F(AmbienteComponenti, CartelleCreateFuoriDallInstallazione)
{
    const CString base = CartellaTest();
    // Remains of an earlier run would let the first row pass without creating a folder.
    std::filesystem::remove_all((base + "utente").GetString());
    std::filesystem::remove_all((base + "lib").GetString());
    struct Caso
    {
        CString cartella;
        bool installazione, pronta;
    };
    // Row order counts: the second row needs the folder the first one made. A relative path is
    // refused although it is not taken for part of the installation.
    const Caso casi[] = {
        {base + "utente/dati/CLF/", false, true},
        {base + "utente/dati/CLF/", false, true}, // already there
        {cartella + "Pellor/CLF/", true, false},
        {base + "lib/Pellor/CLF/", true, false},
        {"relativa/CLF/", false, false},
        {"", false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cartella.GetString());
        EXPECT_EQ(CartellaDellInstallazione(c.cartella), c.installazione);
        EXPECT_EQ(PreparaCartella(c.cartella), c.pronta);
        if (!c.cartella.IsEmpty()) EXPECT_EQ(std::filesystem::is_directory(c.cartella.GetString()), c.pronta);
    }
}
