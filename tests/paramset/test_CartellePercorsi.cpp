// The folder editor's rules without its window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "paramset/windows/CartellePercorsi.h"
#include "support/File.h"

namespace {

TEST(CartellePercorsi, FiltroAmmesso)
{
    struct Caso { const char* filtro; const char* richiesta; bool atteso; };
    const Caso casi[] = {
        {"", "VANTREL,MARMO,VETRO", true},
        {"VANTREL", "", true},
        {"VANTREL", "vantrel,marmo,vetro", true},
        {"MARMOVETRO", " vetro ", true},
        {"MARMO", "VANTREL,VETRO", false},
        {"MARMO", ",,", false},
        {"VANTREL", "VANTREL,", true},
        {"VANTREL", "TREL", true}, // a plain substring test
    };
    for (const Caso& c : casi) EXPECT_EQ(FiltroAmmesso(c.filtro, c.richiesta), c.atteso) << c.filtro << " / " << c.richiesta;
}

TEST(CartellePercorsi, NuovoPercorsoEBarraFinale)
{
    struct Caso { const char* testo; const char* atteso; };
    const Caso casi[] = {
        {"D:\\Data\\\\", "D:\\Data\\"}, {"D:\\Data", "D:\\Data\\"}, {"\\", "\\"}, {"", "/"},
        {"/home/u/Clf//", "/home/u/Clf/"}, {"/home/u/Clf", "/home/u/Clf/"}, {"/", "/"},
    };
    for (const Caso& c : casi) EXPECT_EQ(TestoNuovoPercorso(c.testo), c.atteso) << c.testo;
    EXPECT_EQ(TogliBarraFinale("/a/b/"), "/a/b");
    EXPECT_EQ(TogliBarraFinale("/a/b//"), "/a/b/");
    EXPECT_EQ(TogliBarraFinale("C:\\x\\"), "C:\\x");
    EXPECT_EQ(TogliBarraFinale("/a"), "/a");
}

// Writable, refused by the kernel even to root (/proc), missing; a user's file of the old probe
// name is neither touched nor left behind by the probe, and no probe file stays.
TEST(CartellePercorsi, VerificaPercorso)
{
    const CString cartella = CartellaTest() + "verifica";
    std::filesystem::create_directories(cartella.GetString());
    std::ofstream((cartella + "/zevcheck.123").GetString()) << "del utente";
    EXPECT_EQ(VerificaPercorso(cartella + "/"), StatoCartella::Ok);
    EXPECT_EQ(VerificaPercorso(cartella + "//"), StatoCartella::Ok);
    std::ifstream f((cartella + "/zevcheck.123").GetString());
    std::string contenuto;
    std::getline(f, contenuto);
    EXPECT_EQ(contenuto, "del utente");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cartella.GetString()), {}), 1);
    EXPECT_EQ(VerificaPercorso("/proc/"), StatoCartella::Lettura);
    EXPECT_EQ(VerificaPercorso(cartella + "/nessuna/"), StatoCartella::Manca);
    EXPECT_EQ(VerificaPercorso(""), StatoCartella::Manca);
    EXPECT_STREQ(TestoStatoCartella(StatoCartella::Lettura), "LETTURA");
    EXPECT_EQ(ColoreStatoCartella(StatoCartella::Manca), RGB(128, 0, 0));
}

TEST(CartellePercorsi, MacroEDipendenti)
{
    struct Caso { const char* predefinito; const char* macro; const char* valore; const char* atteso; };
    const Caso casi[] = {
        {"<PROGRAM>\\Clf\\", "<PROGRAM>", "/opt/v/", "/opt/v/Clf\\"},
        // No separator after the macro: nothing of the default is lost.
        {"<PROGRAM>PostProc\\", "<PROGRAM>", "/opt/v/", "/opt/v/PostProc\\"},
        {"<clf>/Sub/", "<CLF>", "/d/Clf/", "/d/Clf/Sub/"},
        {"/fisso/", "<CLF>", "/d/", "/fisso/"},
    };
    for (const Caso& c : casi) EXPECT_EQ(SostituisciMacro(c.predefinito, c.macro, c.valore), c.atteso) << c.predefinito;
    EXPECT_EQ(MacroCartella("Clf"), "<CLF>");
    EXPECT_TRUE(ContieneMacro("<CLF>x/"));
    EXPECT_FALSE(ContieneMacro("/a>b</"));
    const std::vector<CString> predefiniti = {"<clf>\\A\\", "/b/", "<CLF>\\C\\", "<CLFX>\\"};
    EXPECT_EQ(Dipendenti(predefiniti, "<CLF>"), (std::vector<size_t>{0, 2}));
}

} // namespace
