// The hive files: values surviving a reload, the text form, failed saves and damaged files.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/detail/FileRegistro.h"
#include "platform_registry/RegistroVuoto.h"

namespace {

class FileRegistro : public RegistroVuoto {};

struct Caso
{
    const char* nome;
    DWORD tipo;
    std::string dati;
};

std::vector<Caso> Casi()
{
    using namespace std::string_literals;
    return {
        {"Testo", REG_SZ, "Perch\xE9 gi\xE0 \x80 5"s + '\0'},
        {"", REG_SZ, "predefinito"s + '\0'},
        {"Virgolette \"e\" \\barre\\", REG_SZ, "a \"b\" \\c\\\r\n\td\x01\x7F\x81"s + '\0'},
        {"SenzaTerminatore", REG_SZ, "1"},
        {"Vuoto", REG_SZ, ""},
        {"ConNulInterno", REG_SZ, "a\0b"s + '\0'},
        {"Espandi", REG_EXPAND_SZ, "%TEMP%\\x"s + '\0'},
        {"Elenco", REG_MULTI_SZ, "uno\0due\0"s + '\0'},
        {"Numero", REG_DWORD, "\x0a\x00\x00\x80"s},
        {"DwordCorta", REG_DWORD, "\x01\x02"s},
        {"Binario", REG_BINARY, "\x00\x01\xFE\xFF"s},
        {"BinarioVuoto", REG_BINARY, ""},
        {"Nessuno", REG_NONE, "\x05"s},
        {"Quadrupla", REG_QWORD, "\x01\x00\x00\x00\x00\x00\x00\x00"s},
        {"@", REG_SZ, "chiocciola"s + '\0'},
        {"\xC0" "ccentato \xFF", REG_DWORD, "\x01\x00\x00\x00"s},
    };
}

const char* const Chiavi[] = {"Software\\Fendra\\Vantrel", "Software\\Fendra\\Vantrel\\Sfondo",
                              "Software\\100% [x]\tTab\\Citt\xE0 \x80", "Software\\Vuota"};

void ScriviCasi(HKEY h)
{
    for (const Caso& c : Casi())
        ASSERT_EQ(RegSetValueEx(h, c.nome, 0, c.tipo, reinterpret_cast<const BYTE*>(c.dati.data()),
                                static_cast<DWORD>(c.dati.size())),
                  ERROR_SUCCESS)
            << c.nome;
}

void VerificaCasi(HKEY h)
{
    for (const Caso& c : Casi()) {
        DWORD tipo = 0, n = 0;
        ASSERT_EQ(RegQueryValueEx(h, c.nome, nullptr, &tipo, nullptr, &n), ERROR_SUCCESS) << c.nome;
        std::string letto(n, '\0');
        ASSERT_EQ(RegQueryValueEx(h, c.nome, nullptr, &tipo, reinterpret_cast<LPBYTE>(letto.data()), &n), ERROR_SUCCESS);
        EXPECT_EQ(tipo, c.tipo) << c.nome;
        EXPECT_EQ(letto, c.dati) << c.nome;
    }
}

TEST_F(FileRegistro, OgniTipoSopravviveAllaRilettura)
{
    for (const char* percorso : Chiavi) {
        HKEY h = CreaPerTest(HKEY_CURRENT_USER, percorso);
        if (std::strcmp(percorso, "Software\\Vuota") != 0) ScriviCasi(h);
        RegCloseKey(h);
    }
    const QByteArray primo = LeggiFile(FileAlveare());
    // The file is UTF-8 text a person can read.
    EXPECT_TRUE(primo.contains("\"Testo\"=\"Perch\xC3\xA9 gi\xC3\xA0 \xE2\x82\xAC 5\""));
    EXPECT_TRUE(primo.contains("\"Numero\"=dword:8000000a"));
    EXPECT_TRUE(primo.contains("\"Binario\"=hex:00,01,fe,ff"));
    EXPECT_TRUE(primo.contains("[HKEY_CURRENT_USER\\Software\\Vuota]"));
    // Bytes that are no character, and '%' or a tab in a key name, are written as escapes.
    EXPECT_TRUE(primo.contains("\\x01\\x7f\\x81\""));
    EXPECT_TRUE(primo.contains("\\100%25 [x]%09Tab\\Citt\xC3\xA0 \xE2\x82\xAC]"));

    RicaricaRegistro();
    for (const char* percorso : Chiavi) {
        HKEY h = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, percorso, 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS) << percorso;
        if (std::strcmp(percorso, "Software\\Vuota") != 0) VerificaCasi(h);
        RegCloseKey(h);
    }
    // Saved again after the reload, the file has the same bytes.
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Vuota");
    ASSERT_EQ(RegSetValueEx(h, "tmp", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\0\0\0\0"), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(h, "tmp"), ERROR_SUCCESS);
    RegCloseKey(h);
    EXPECT_EQ(LeggiFile(FileAlveare()), primo);
}

TEST_F(FileRegistro, OgniRamoHaIlSuoFile)
{
    RegCloseKey(CreaPerTest(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendra"));
    RegCloseKey(CreaPerTest(HKEY_CLASSES_ROOT, ".qdx"));
    EXPECT_TRUE(QFileInfo::exists(FileAlveare("HKEY_LOCAL_MACHINE")));
    EXPECT_TRUE(QFileInfo::exists(FileAlveare("HKEY_CLASSES_ROOT")));
    EXPECT_FALSE(QFileInfo::exists(FileAlveare("HKEY_CURRENT_USER")));
}

TEST_F(FileRegistro, UnFileScrittoAManoSiLegge)
{
    // Comments, blank lines, a BOM, CRLF ends and a hex list over several lines.
    ScriviFile(FileAlveare(), "\xEF\xBB\xBFVANTREL REGISTRY 1\r\n"
                              "; a comment\r\n\r\n"
                              "[HKEY_CURRENT_USER\\Software\\A\\\\B]\r\n"
                              "@=\"x\"\r\n"
                              "\"Bin\"=hex:01,02,\\\r\n"
                              "  03\r\n"
                              "\"N\"=dword:ff\r\n");
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A\\B", 0, KEY_READ, &h), ERROR_SUCCESS);
    BYTE dati[8];
    DWORD n = sizeof dati, tipo = 0;
    ASSERT_EQ(RegQueryValueEx(h, "bin", nullptr, &tipo, dati, &n), ERROR_SUCCESS);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(dati[2], 3);
    n = sizeof dati;
    ASSERT_EQ(RegQueryValueEx(h, "N", nullptr, &tipo, dati, &n), ERROR_SUCCESS);
    EXPECT_EQ(dati[0], 0xFF);
    RegCloseKey(h);
}

TEST_F(FileRegistro, UnSalvataggioFallitoLasciaIlFileDiPrima)
{
    MessaggiRegistrati messaggi;
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Fendra");
    RegSetValueEx(h, "A", 0, REG_SZ, reinterpret_cast<const BYTE*>("uno"), 4);
    const QByteArray prima = LeggiFile(FileAlveare());
    ASSERT_TRUE(prima.contains("\"A\"=\"uno\""));

    SimulaGuastoScritturaRegistro(true);
    EXPECT_EQ(RegSetValueEx(h, "B", 0, REG_SZ, reinterpret_cast<const BYTE*>("due"), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(h, "C", 0, REG_SZ, reinterpret_cast<const BYTE*>("tre"), 4), ERROR_SUCCESS);
    // Told once; the file is as before, no temporary file is left; the values stay in memory.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("Impossibile salvare le impostazioni"), -1);
    EXPECT_NE(messaggi.Mostrati()[0].tipo & MB_ICONEXCLAMATION, 0u);
    EXPECT_EQ(LeggiFile(FileAlveare()), prima);
    EXPECT_EQ(QDir(InQString(m_cartella)).entryList(QDir::Files).size(), 1);
    DWORD n = 0;
    EXPECT_EQ(RegQueryValueEx(h, "C", nullptr, nullptr, nullptr, &n), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(h), ERROR_CANTWRITE);

    // Once saving works again everything kept in memory reaches the file; a later failure is told again.
    SimulaGuastoScritturaRegistro(false);
    EXPECT_EQ(RegFlushKey(h), ERROR_SUCCESS);
    EXPECT_TRUE(LeggiFile(FileAlveare()).contains("\"C\"=\"tre\""));
    SimulaGuastoScritturaRegistro(true);
    RegDeleteValue(h, "A");
    EXPECT_EQ(messaggi.Testi().size(), 2u);
    RegCloseKey(h);
}

TEST_F(FileRegistro, CartellaImpossibileSegnalataUnaVolta)
{
    // The settings folder lies below a plain file: nothing can be written there.
    ScriviFile(InQString(m_cartella) + "file", "x");
    ImpostaCartellaSistema(CartellaSistema::Impostazioni, m_cartella + "file/sotto");
    RicaricaRegistro();
    MessaggiRegistrati messaggi;
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Fendra");
    RegSetValueEx(h, "A", 0, REG_BINARY, reinterpret_cast<const BYTE*>("x"), 1);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    DWORD n = 0;
    EXPECT_EQ(RegQueryValueEx(h, "A", nullptr, nullptr, nullptr, &n), ERROR_SUCCESS);
    RegCloseKey(h);
}

TEST_F(FileRegistro, UnFileDanneggiatoVieneMessoDaParte)
{
    const char* const danneggiati[] = {
        "[HKEY_CURRENT_USER\\Software]\n",                            // no header
        "VANTREL REGISTRY 1\n\"a\"=dword:1\n",                        // value outside a section
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER\\Software\n",         // section not closed
        "VANTREL REGISTRY 1\n[HKEY_LOCAL_MACHINE\\Software]\n",       // another hive
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER]\n\"a\"=dword:123456789\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER]\n\"a\"=hex:1,2\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER]\n\"a\"=\"unclosed\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER]\n\"a\"=\"bad \\q escape\"\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER]\n\"a\"=float:1\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER]\n\"a\"=\"x\" tail\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER\\bad%zzname]\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER\\back%5cslash]\n",
        "VANTREL REGISTRY 1\n[HKEY_CURRENT_USER]\n\"a\"=\"\xC3\x28\"\n", // not UTF-8
    };
    for (const char* testo : danneggiati) {
        SCOPED_TRACE(testo);
        QDir(InQString(m_cartella)).removeRecursively();
        QDir().mkpath(InQString(m_cartella));
        ScriviFile(FileAlveare(), testo);
        RicaricaRegistro();
        MessaggiRegistrati messaggi;
        HKEY h = nullptr;
        // The hive starts empty (with its standard key) and the damaged file is kept aside, told once.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &h), ERROR_SUCCESS);
        RegCloseKey(h);
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &h), ERROR_SUCCESS);
        RegCloseKey(h);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_NE(messaggi.Testi()[0].Find("danneggiato"), -1);
        EXPECT_NE(messaggi.Testi()[0].Find("HKEY_CURRENT_USER.reg.bad"), -1);
        EXPECT_EQ(LeggiFile(FileAlveare() + ".bad"), QByteArray(testo));
        EXPECT_FALSE(QFileInfo::exists(FileAlveare()));
        // The next change writes a fresh file beside the kept one.
        RegCloseKey(CreaPerTest(HKEY_CURRENT_USER, "Software\\Nuova"));
        EXPECT_TRUE(QFileInfo::exists(FileAlveare()));
        EXPECT_EQ(LeggiFile(FileAlveare() + ".bad"), QByteArray(testo));
    }
}

TEST_F(FileRegistro, UnSecondoFileDanneggiatoNonCancellaIlPrimo)
{
    ScriviFile(FileAlveare(), "rotto 1");
    ScriviFile(FileAlveare() + ".bad", "rotto 0");
    MessaggiRegistrati messaggi;
    RegCloseKey(CreaPerTest(HKEY_CURRENT_USER, "Software\\X"));
    EXPECT_EQ(LeggiFile(FileAlveare() + ".bad"), QByteArray("rotto 0"));
    EXPECT_EQ(LeggiFile(FileAlveare() + ".bad2"), QByteArray("rotto 1"));
    EXPECT_EQ(messaggi.Testi().size(), 1u);
}

TEST_F(FileRegistro, UnFileCheNonSiPuoNeLeggereNeMettereDaParteNonVieneSovrascritto)
{
    // The hive's path is a folder: it cannot be read, so it is never written either.
    ASSERT_TRUE(QDir().mkpath(FileAlveare("HKEY_LOCAL_MACHINE")));
    // A damaged file with every name for setting it aside already taken.
    ScriviFile(FileAlveare(), "rotto");
    ScriviFile(FileAlveare() + ".bad", "");
    for (int n = 2; n < 1000; ++n) ScriviFile(FileAlveare() + ".bad" + QString::number(n), "");
    MessaggiRegistrati messaggi;
    for (HKEY radice : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY h = CreaPerTest(radice, "Software\\Fendra");
        EXPECT_EQ(RegSetValueEx(h, "A", 0, REG_BINARY, reinterpret_cast<const BYTE*>("x"), 1), ERROR_SUCCESS);
        DWORD n = 0;
        EXPECT_EQ(RegQueryValueEx(h, "A", nullptr, nullptr, nullptr, &n), ERROR_SUCCESS);
        EXPECT_EQ(RegFlushKey(h), ERROR_CANTWRITE);
        RegCloseKey(h);
    }
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    EXPECT_NE(messaggi.Testi()[0].Find("non pu\xF2 essere messo da parte"), -1);
    EXPECT_NE(messaggi.Testi()[1].Find("non pu\xF2 essere letto"), -1);
    EXPECT_EQ(LeggiFile(FileAlveare()), QByteArray("rotto"));
    EXPECT_TRUE(QFileInfo(FileAlveare("HKEY_LOCAL_MACHINE")).isDir());
}

TEST_F(FileRegistro, IlLettoreRegge)
{
    // Every prefix and every single-byte change of a real file reads or fails cleanly.
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel");
    ScriviCasi(h);
    RegCloseKey(h);
    const QByteArray buono = LeggiFile(FileAlveare());
    ASSERT_GT(buono.size(), 100);
    for (qsizetype n = 0; n <= buono.size(); ++n) {
        registro::Chiave radice;
        registro::LeggiTestoAlveare(buono.left(n), "HKEY_CURRENT_USER", radice);
    }
    const char sostituti[] = {'\0', '"', '\\', '[', ']', '%', ',', ':', '\n', 'x', '\xFF'};
    for (qsizetype i = 0; i < buono.size(); ++i)
        for (char c : sostituti) {
            QByteArray alterato = buono;
            alterato[i] = c;
            registro::Chiave radice;
            registro::LeggiTestoAlveare(alterato, "HKEY_CURRENT_USER", radice);
        }
}

} // namespace
