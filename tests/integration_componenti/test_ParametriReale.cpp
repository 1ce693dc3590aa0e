// The integration object with the real parameters component, registered from the test's folder.
#include <filesystem>

#include "Ambiente.h"
#include "integration/ServiziParametri.h"

TEST_F(AmbienteComponenti, ComponenteParametriReale)
{
    // No scripted creator may stay in place, so that Crea() gets the component from the library
    // registered below.
    CComponentiEsterni::ImpostaCreatoreComponente(nullptr);
    std::filesystem::copy_file(ZEVPARAMSET_PATH, (cartella + "libZEVparamset.so").GetString(),
                               std::filesystem::copy_options::overwrite_existing);
    // Written before Crea(): REGISTRYROOT names the same key that receives the language below, and
    // FOLDER1 declares the CLF folder asked for later.
    std::ofstream((cartella + "Kelpmont.txt").GetString(), std::ios::binary)
        << "REGISTRYROOT=Fendra\nFOLDERS=1\nFOLDER1=CLF,<PROGRAM>Clf,VANTREL\n";
    ScriviRegistroStringa("SOFTWARE\\Fendra", "2", "Lingua", "");
    ASSERT_EQ(RegistraLibreriaComponente(cartella + "libZEVparamset.so"), S_OK);

    Crea();
    messaggi.Svuota();
    ASSERT_TRUE(oggetto->m_bParametri);
    EXPECT_EQ(oggetto->m_strRadice, "SOFTWARE\\Fendra");
    EXPECT_EQ(ChiaveApplicazioneDaRadice(oggetto->m_strRadice), "Fendra");
    EXPECT_EQ(oggetto->m_strLingua, "2");
    const CString clf = oggetto->Percorso("CLF");
    EXPECT_EQ(clf.Left(cartella.GetLength()), cartella);
    EXPECT_NE(clf.Find("Clf"), -1) << clf.GetString();
    EXPECT_EQ(oggetto->ChiamaStringa(oggetto->m_pDispParametri, "NonEsiste", "d"), "d");
    // The list was emptied after Crea(), so this one notice also shows that the Percorso call
    // above stayed silent.
    EXPECT_EQ(messaggi.Testi(), (std::vector<CString>{"Missing function 'NonEsiste'"}));
    oggetto.reset();
}
