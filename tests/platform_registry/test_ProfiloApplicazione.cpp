// The application's profile: SetRegistryKey, sections, typed values and the process-wide profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/registry/ProfiloApplicazione.h"
#include "platform_registry/RegistroVuoto.h"

namespace {

class Profilo : public RegistroVuoto {};

TEST_F(Profilo, ValoriSottoLaChiaveDellApplicazione)
{
    CProfiloApplicazione app("Vantrel");
    app.SetRegistryKey("Fendra");
    EXPECT_STREQ(app.m_pszRegistryKey, "Fendra");
    EXPECT_STREQ(app.m_pszProfileName, "Vantrel");

    EXPECT_TRUE(app.WriteProfileInt("Griglia", "Passo", -5));
    EXPECT_TRUE(app.WriteProfileString("Vantrel\\Sfondo", "Colore", "Blu gi\xE0"));
    EXPECT_TRUE(app.WriteProfileInt("", "NumDecimali", 3)); // the empty section is the application's key
    const BYTE dati[] = {1, 2, 3, 0, 255};
    EXPECT_TRUE(app.WriteProfileBinary("Finestre", "Posizione", const_cast<BYTE*>(dati), sizeof dati));

    // The same values through the Reg* calls, at the documented place.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel\\Griglia", 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD tipo = 0, d = 0, n = sizeof d;
    EXPECT_EQ(RegQueryValueEx(h, "Passo", nullptr, &tipo, reinterpret_cast<LPBYTE>(&d), &n), ERROR_SUCCESS);
    EXPECT_EQ(tipo, REG_DWORD);
    EXPECT_EQ(static_cast<int>(d), -5);
    RegCloseKey(h);

    RicaricaRegistro();
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("griglia", "PASSO", 0)), -5);
    EXPECT_EQ(app.GetProfileInt("", "NumDecimali", 4), 3u);
    EXPECT_EQ(app.GetProfileString("Vantrel\\Sfondo", "Colore"), CString("Blu gi\xE0"));
    BYTE* letti = nullptr;
    UINT quanti = 0;
    ASSERT_TRUE(app.GetProfileBinary("Finestre", "Posizione", &letti, &quanti));
    ASSERT_EQ(quanti, sizeof dati);
    EXPECT_EQ(std::memcmp(letti, dati, sizeof dati), 0);
    delete[] letti;
}

TEST_F(Profilo, TipiDiversiEValoriMancantiDannoIlPredefinito)
{
    CProfiloApplicazione app("Vantrel");
    app.SetRegistryKey("Fendra");
    app.WriteProfileString("S", "Testo", "12");
    app.WriteProfileInt("S", "Intero", 12);
    EXPECT_EQ(app.GetProfileInt("S", "Testo", 7), 7u);
    EXPECT_EQ(app.GetProfileString("S", "Intero", "def"), CString("def"));
    EXPECT_EQ(app.GetProfileString("S", "Manca"), CString());
    EXPECT_EQ(app.GetProfileInt("Nessuna", "Manca", 42), 42u);
    BYTE* letti = reinterpret_cast<BYTE*>(1);
    UINT quanti = 9;
    EXPECT_FALSE(app.GetProfileBinary("S", "Intero", &letti, &quanti));
    EXPECT_EQ(letti, nullptr);
    EXPECT_EQ(quanti, 0u);

    // A string stored without its terminator still reads whole.
    HKEY h = app.GetSectionKey("S");
    ASSERT_NE(h, nullptr);
    RegSetValueEx(h, "Nudo", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    RegCloseKey(h);
    EXPECT_EQ(app.GetProfileString("S", "Nudo"), CString("abc"));
}

TEST_F(Profilo, CancellazioniConNULL)
{
    CProfiloApplicazione app("Vantrel");
    app.SetRegistryKey("Fendra");
    app.WriteProfileString("Backup", "A", "1");
    app.WriteProfileString("Backup", "B", "2");
    app.WriteProfileInt("Backup\\Dentro", "C", 3);
    // A NULL value deletes the entry; a NULL entry deletes the section with what is below it.
    EXPECT_TRUE(app.WriteProfileString("Backup", "A", nullptr));
    EXPECT_EQ(app.GetProfileString("Backup", "A", "no"), CString("no"));
    EXPECT_EQ(app.GetProfileString("Backup", "B"), CString("2"));
    EXPECT_TRUE(app.WriteProfileString("Backup", nullptr, nullptr));
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel\\Backup", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(app.WriteProfileString("Backup", nullptr, nullptr));
}

TEST_F(Profilo, ChiaveDelRegistroENomeDelProfilo)
{
    CProfiloApplicazione app("Vantrel");
    // Without a registry key there is no profile: defaults and no writes.
    EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
    EXPECT_FALSE(app.WriteProfileInt("S", "x", 1));
    EXPECT_EQ(app.GetProfileInt("S", "x", 5), 5u);

    // An empty company key puts the application's key right under Software; the profile name
    // may be changed the class library's way.
    app.SetRegistryKey("");
    std::free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = strdup("Altro");
    EXPECT_TRUE(app.WriteProfileInt("S", "x", 1));
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Altro\\S", 0, KEY_READ, &h), ERROR_SUCCESS);
    RegCloseKey(h);
}

TEST_F(Profilo, ProfiloDelProcesso)
{
    EXPECT_EQ(ProfiloApplicazione(), nullptr);
    {
        CProfiloApplicazione app("Vantrel");
        EXPECT_EQ(ProfiloApplicazione(), &app);
    }
    EXPECT_EQ(ProfiloApplicazione(), nullptr);
}

TEST_F(Profilo, MoltiValoriInUscita)
{
    // Dozens of values written in a row at exit: with a group, the file is written once.
    CProfiloApplicazione app("Vantrel");
    app.SetRegistryKey("Fendra");
    {
        CGruppoScrittureRegistro gruppo;
        for (int i = 0; i < 200; ++i) app.WriteProfileInt("Uscita", CString("V") + CString(std::to_string(i)), i);
        EXPECT_FALSE(QFileInfo::exists(FileAlveare()));
    }
    EXPECT_TRUE(LeggiFile(FileAlveare()).contains("\"V199\"=dword:000000c7"));
    RicaricaRegistro();
    EXPECT_EQ(app.GetProfileInt("Uscita", "V150", 0), 150u);
}

} // namespace
