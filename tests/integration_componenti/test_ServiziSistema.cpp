// Registry root, registry values, system version, wait cursor and file versions.
#include <filesystem>

#include "Ambiente.h"

TEST_F(AmbienteComponenti, RadiceRegistroDallaPrimaRigaREGISTRYROOT)
{
    // The first line whose key is REGISTRYROOT decides, in any case and with blanks around it, and
    // its value is put in upper case: registryroot = fendra gives SOFTWARE\FENDRA. An empty value
    // leaves the bare SOFTWARE\. A line without an equals sign ends the search too and yields the
    // default SOFTWARE\Fendra, so Due is not reached.
    const std::pair<const char*, const char*> casi[] = {
        {"registryroot = fendra\n", "SOFTWARE\\FENDRA"},
        {"REGISTRYROOT=\n", "SOFTWARE\\"},
        {"FOLDERS=2\n  RegistryRoot=Uno\nREGISTRYROOT=Due\n", "SOFTWARE\\UNO"},
        {"REGISTRYROOT\nREGISTRYROOT=Due\n", "SOFTWARE\\Fendra"},
        {"REGISTRYROOTX=Altro\nREGISTRYROOT=Giusto\n", "SOFTWARE\\GIUSTO"},
        {"REGISTRYROOT=Fendra\\Sub\\\r\n", "SOFTWARE\\FENDRA\\SUB\\"},
        {"FOLDERS=0\n", "SOFTWARE\\Fendra"},
        {"", "SOFTWARE\\Fendra"},
    };
    for (const auto& [testo, atteso] : casi) {
        // The temporary stream is closed at the end of this statement, so the next line reads the
        // complete file; binary mode keeps the carriage return of the Sub row.
        std::ofstream((cartella + "Kelpmont.txt").GetString(), std::ios::binary) << testo;
        EXPECT_EQ(RadiceRegistro(), atteso) << testo;
    }
    std::filesystem::remove((cartella + "Kelpmont.txt").GetString());
    EXPECT_EQ(RadiceRegistro(), "SOFTWARE\\Fendra");
}

TEST_F(AmbienteComponenti, ValoriDelRegistroControllatiAllIngresso)
{
    // A subkey with its own backslash is not doubled.
    EXPECT_TRUE(ScriviRegistroStringa("SOFTWARE\\Prova", "uno", "Testo", "\\Sotto"));
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Prova", "-", "Testo", "Sotto", false), "uno");
    EXPECT_TRUE(ScriviRegistroIntero("SOFTWARE\\Prova", -5, "Numero", "Sotto"));
    EXPECT_EQ(LeggiRegistroIntero("SOFTWARE\\Prova\\Sotto", 0, "Numero", "", false), -5);

    // Values of the other type read as missing and are not overwritten.
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Prova\\Sotto", "def", "Numero", "", true), "def");
    EXPECT_EQ(LeggiRegistroIntero("SOFTWARE\\Prova\\Sotto", 9, "Testo", "", true), 9);
    // Both reads above were allowed to create their default, so the old contents are asked for
    // with that turned off.
    EXPECT_EQ(LeggiRegistroIntero("SOFTWARE\\Prova\\Sotto", 0, "Numero", "", false), -5);
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Prova\\Sotto", "-", "Testo", "", false), "uno");

    // 254 characters fit, 255 do not; the long one keeps its value.
    const CString lungo254('a', 254), lungo255('b', 255);
    ScriviRegistroStringa("SOFTWARE\\Prova", lungo254, "L254", "");
    ScriviRegistroStringa("SOFTWARE\\Prova", lungo255, "L255", "");
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Prova", "", "L254", "", false), lungo254);
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Prova", "corto", "L255", "", true), "corto");
    HKEY h = nullptr;
    // Read directly, because LeggiRegistroStringa treats the long value as missing. 255 bytes for
    // 255 characters: the stored size counts no terminator.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Prova", 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    DWORD byte = 0;
    EXPECT_EQ(RegQueryValueEx(h, "L255", nullptr, nullptr, nullptr, &byte), ERROR_SUCCESS);
    EXPECT_EQ(byte, 255u);
    // A stored text without terminator is read up to its own length only.
    RegSetValueEx(h, "Corto", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcXYZ"), 3);
    RegCloseKey(h);
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Prova", "", "Corto", "", false), "abc");

    // Missing values are created with the default only when asked.
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Nuova", "d", "V", "", false), "d");
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Nuova", "-", "V", "", false), "-");
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Nuova", "d", "V", "", true), "d");
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Nuova", "-", "V", "", false), "d");
    EXPECT_EQ(LeggiRegistroIntero("SOFTWARE\\Nuova", 12, "N", "", true), 12);
    EXPECT_EQ(LeggiRegistroIntero("SOFTWARE\\Nuova", 0, "N", "", false), 12);
    // Another hive.
    EXPECT_EQ(LeggiRegistroStringa("SOFTWARE\\Nuova", "m", "V", "", false, HKEY_LOCAL_MACHINE), "m");
}

// The nt flag matters as much as the numbers: 4.0 gives 2 without it and 5 with it. 3.95 gives 0,
// while NT 5.2 and 6.1 share 1. The running system is not known here, so for it just the range 0
// to 7 is checked.
TEST(VersioneSistema, Tabella)
{
    struct Caso
    {
        bool nt;
        DWORD maggiore, minore;
        int atteso;
    } casi[] = {{false, 3, 95, 0}, {false, 4, 10, 3}, {false, 4, 90, 4}, {false, 4, 0, 2}, {true, 4, 0, 5},
                {true, 5, 0, 6},   {true, 5, 1, 7},   {true, 5, 2, 1},   {true, 6, 1, 1}};
    for (const Caso& c : casi) EXPECT_EQ(VersioneSistemaDa(c.nt, c.maggiore, c.minore), c.atteso);
    EXPECT_GE(VersioneSistema(), 0);
    EXPECT_LE(VersioneSistema(), 7);
}

TEST_F(AmbienteComponenti, VersioniDeiFile)
{
    // In these rows the number after the last comma counts; blanks before it are skipped and the
    // first other character ends it, so 7x gives 7. With no comma the result is -1.
    EXPECT_EQ(NumeroDaVersione("1, 2, 3, 66"), 66);
    EXPECT_EQ(NumeroDaVersione("1, 2, 3,  7x"), 7);
    EXPECT_EQ(NumeroDaVersione("1.2.3"), -1);
    EXPECT_EQ(NumeroDaVersione(""), -1);
    std::ofstream((cartella + "libProva.so.4.1.66").GetString()) << "x";
    // The version comes from the name the link points to, .so.4.1.66 giving 4, 1, 66, since the
    // file holds nothing but x. For manca.so.1 the name alone is not enough: the file has to
    // exist.
    std::filesystem::create_symlink("libProva.so.4.1.66", (cartella + "libProva.so").GetString());
    EXPECT_EQ(VersioneFile(cartella + "libProva.so"), "4, 1, 66");
    EXPECT_EQ(VersioneFileNumero(cartella + "libProva.so"), 66);
    std::ofstream((cartella + "senza.txt").GetString()) << "x";
    EXPECT_EQ(VersioneFileNumero(cartella + "senza.txt"), -1);
    EXPECT_EQ(VersioneFile(cartella + "manca.so.1"), "");
}

TEST_F(AmbienteComponenti, VersioneEBuild)
{
    // The build is the text after the last comma without its blanks. 9999 stands in when there is
    // no comma, nothing before it, nothing after it, or no text at all.
    const struct
    {
        const char* versione;
        const char* build;
    } casi[] = {
        {"1, 0, 4, 1043", "1043"}, {"1, 0, 4,  1043 ", "1043"}, {"1.0.4", "9999"}, {",5", "9999"},
        {"", "9999"},              {"1, 2,", "9999"},           {nullptr, "9999"},
    };
    for (const auto& c : casi) EXPECT_EQ(BuildDaVersione(c.versione), c.build) << (c.versione ? c.versione : "null");
    EXPECT_EQ(LeggiVersione(), "DEBUG"); // no application object
    EXPECT_EQ(LeggiBuild(), "9999");
    CreaApp();
    const CString versione = LeggiVersione();
    EXPECT_EQ(versione.Left(9), "1, 0, 0, ");
    EXPECT_GE(std::atoi(LeggiBuild()), 105);
}

TEST_F(AmbienteComponenti, CursoreAttesaNonAnnidato)
{
    ImpostaCursoreAttesa(true); // no application object: nothing
    CreaApp();
    ImpostaCursoreAttesa(false);
    EXPECT_EQ(app->LivelloAttesa(), 0);
    ImpostaCursoreAttesa(true);
    ImpostaCursoreAttesa(true);
    // Two switches on count as one, so a single off ends the wait and the second off finds nothing
    // to undo.
    EXPECT_EQ(app->LivelloAttesa(), 1);
    ImpostaCursoreAttesa(false);
    ImpostaCursoreAttesa(false);
    EXPECT_EQ(app->LivelloAttesa(), 0);
}

TEST_F(AmbienteComponenti, CartellaProgrammaECartelleUtente)
{
    EXPECT_EQ(PercorsoProgramma(), cartella);
    // This test has not written a Personal value yet, so the folder depends on the machine and the
    // closing separator alone is checked.
    const CString documenti = CartellaDocumentiUtente();
    EXPECT_EQ(documenti.Right(1), "/");
    ScriviRegistroStringa("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "/doc", "Personal",
                          "");
    EXPECT_EQ(CartellaDocumentiUtente(), "/doc/");
    // Without a My Pictures value the pictures folder falls back to the documents folder.
    EXPECT_EQ(CartellaImmaginiUtente(), "/doc/");
    ScriviRegistroStringa("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "/img/",
                          "My Pictures", "");
    EXPECT_EQ(CartellaImmaginiUtente(), "/img/");
}
