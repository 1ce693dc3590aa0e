// The Reg* calls: sizes, result codes, names without case, enumeration, deletion, handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform_registry/RegistroVuoto.h"

namespace {

class Registro : public RegistroVuoto {};

LSTATUS ScriviTesto(HKEY h, const char* nome, const char* testo)
{
    return RegSetValueEx(h, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(testo), static_cast<DWORD>(std::strlen(testo) + 1));
}

LSTATUS ScriviDword(HKEY h, const char* nome, DWORD v)
{
    return RegSetValueEx(h, nome, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

TEST_F(Registro, DimensioniECodiciDiLettura)
{
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel");
    ASSERT_EQ(ScriviTesto(h, "Nome", "abc"), ERROR_SUCCESS);

    DWORD tipo = 0, n = 0;
    // No buffer: the size asked, terminator included.
    EXPECT_EQ(RegQueryValueEx(h, "Nome", nullptr, &tipo, nullptr, &n), ERROR_SUCCESS);
    EXPECT_EQ(tipo, REG_SZ);
    EXPECT_EQ(n, 4u);
    // A short buffer: ERROR_MORE_DATA with the size, the buffer untouched.
    char corto[3] = {'x', 'x', 'x'};
    n = sizeof corto;
    EXPECT_EQ(RegQueryValueEx(h, "Nome", nullptr, &tipo, reinterpret_cast<LPBYTE>(corto), &n), ERROR_MORE_DATA);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(corto[0], 'x');
    char giusto[4];
    n = sizeof giusto;
    EXPECT_EQ(RegQueryValueEx(h, "Nome", nullptr, &tipo, reinterpret_cast<LPBYTE>(giusto), &n), ERROR_SUCCESS);
    EXPECT_STREQ(giusto, "abc");
    // A buffer without its size is refused; neither pointer only asks whether the value exists.
    EXPECT_EQ(RegQueryValueEx(h, "Nome", nullptr, nullptr, reinterpret_cast<LPBYTE>(giusto), nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(h, "Nome", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

    EXPECT_EQ(RegQueryValueEx(h, "Manca", nullptr, &tipo, nullptr, &n), ERROR_FILE_NOT_FOUND);
    HKEY assente = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nessuno", 0, KEY_READ, &assente), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(assente, nullptr);

    // A string stored without its terminator comes back as stored.
    ASSERT_EQ(RegSetValueEx(h, "Corto", 0, REG_SZ, reinterpret_cast<const BYTE*>("xy"), 2), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(h, "Corto", nullptr, &tipo, nullptr, &n), ERROR_SUCCESS);
    EXPECT_EQ(n, 2u);

    ASSERT_EQ(ScriviDword(h, "Numero", 0x12345678), ERROR_SUCCESS);
    DWORD d = 0;
    n = sizeof d;
    EXPECT_EQ(RegQueryValueEx(h, "Numero", nullptr, &tipo, reinterpret_cast<LPBYTE>(&d), &n), ERROR_SUCCESS);
    EXPECT_EQ(tipo, REG_DWORD);
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

TEST_F(Registro, ValorePredefinito)
{
    HKEY h = CreaPerTest(HKEY_CLASSES_ROOT, ".qdx");
    ASSERT_EQ(ScriviTesto(h, nullptr, "Vantrel.Disegno"), ERROR_SUCCESS);
    char testo[64];
    DWORD n = sizeof testo;
    // NULL and "" name the same unnamed value.
    EXPECT_EQ(RegQueryValueEx(h, "", nullptr, nullptr, reinterpret_cast<LPBYTE>(testo), &n), ERROR_SUCCESS);
    EXPECT_STREQ(testo, "Vantrel.Disegno");

    LONG m = sizeof testo;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".qdx", testo, &m), ERROR_SUCCESS);
    EXPECT_STREQ(testo, "Vantrel.Disegno");
    EXPECT_EQ(m, 16);

    // RegSetValue creates the subkey; a key without a default value reads as empty text.
    EXPECT_EQ(RegSetValue(h, "shell\\open\\command", REG_SZ, "Vantrel \"%1\"", 0), ERROR_SUCCESS);
    m = sizeof testo;
    EXPECT_EQ(RegQueryValue(h, "shell\\open\\command", testo, &m), ERROR_SUCCESS);
    EXPECT_STREQ(testo, "Vantrel \"%1\"");
    m = sizeof testo;
    EXPECT_EQ(RegQueryValue(h, "shell", testo, &m), ERROR_SUCCESS);
    EXPECT_STREQ(testo, "");
    EXPECT_EQ(m, 1);
    EXPECT_EQ(RegQueryValue(h, "nessuna", testo, &m), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValue(h, "x", REG_DWORD, "1", 0), ERROR_INVALID_PARAMETER);
    RegCloseKey(h);
}

TEST_F(Registro, NomiSenzaMaiuscoleCheConservanoLaForma)
{
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Fendra\\Citt\xE0");
    ASSERT_EQ(ScriviDword(h, "\xC8Grande", 7), ERROR_SUCCESS); // "ÈGrande"
    RegCloseKey(h);

    // Another case, accented letters included, finds the same key and value.
    HKEY g = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\fendra\\CITT\xC0", 0, KEY_READ, &g), ERROR_SUCCESS);
    DWORD d = 0, n = sizeof d;
    EXPECT_EQ(RegQueryValueEx(g, "\xE8GRANDE", nullptr, nullptr, reinterpret_cast<LPBYTE>(&d), &n), ERROR_SUCCESS);
    EXPECT_EQ(d, 7u);
    // Writing through another case replaces the value and keeps the name it was created with.
    HKEY w = CreaPerTest(HKEY_CURRENT_USER, "software\\FENDRA\\citt\xE0");
    DWORD disposizione = 0;
    HKEY w2 = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fendra", 0, nullptr, 0, KEY_READ, nullptr, &w2, &disposizione), ERROR_SUCCESS);
    EXPECT_EQ(disposizione, REG_OPENED_EXISTING_KEY);
    ASSERT_EQ(ScriviDword(w, "\xE8grande", 8), ERROR_SUCCESS);
    char nome[32];
    DWORD cc = sizeof nome;
    EXPECT_EQ(RegEnumValue(g, 0, nome, &cc, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(nome, "\xC8Grande");
    EXPECT_EQ(RegEnumValue(g, 1, nome, &cc, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    cc = sizeof nome;
    EXPECT_EQ(RegEnumKeyEx(w2, 0, nome, &cc, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(nome, "Citt\xE0");
    for (HKEY k : {g, w, w2}) RegCloseKey(k);
}

TEST_F(Registro, OrdineDiEnumerazione)
{
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Prova");
    // Subkeys in name order ignoring case (as upper case: '_' after the letters); values in creation order.
    for (const char* k : {"beta", "Alfa", "a_b", "ALFAB", "Gamma"}) RegCloseKey(CreaPerTest(h, k));
    for (const char* v : {"z", "a", "M"}) ScriviDword(h, v, 1);

    std::vector<std::string> chiavi, valori;
    char nome[16];
    DWORD i = 0;
    for (;; ++i) {
        DWORD cc = sizeof nome;
        const LSTATUS e = RegEnumKeyEx(h, i, nome, &cc, nullptr, nullptr, nullptr, nullptr);
        if (e == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(e, ERROR_SUCCESS);
        EXPECT_EQ(cc, std::strlen(nome));
        chiavi.emplace_back(nome);
    }
    EXPECT_EQ(chiavi, (std::vector<std::string>{"Alfa", "ALFAB", "a_b", "beta", "Gamma"}));
    FILETIME ora{1, 1};
    DWORD ccOra = sizeof nome;
    EXPECT_EQ(RegEnumKeyEx(h, 0, nome, &ccOra, nullptr, nullptr, nullptr, &ora), ERROR_SUCCESS);
    EXPECT_EQ(ora.dwLowDateTime | ora.dwHighDateTime, 0u);
    EXPECT_EQ(RegEnumKey(h, 0, nome, 4), ERROR_MORE_DATA); // "Alfa" needs 5 with its terminator
    EXPECT_EQ(RegEnumKey(h, 0, nome, 5), ERROR_SUCCESS);
    EXPECT_EQ(RegEnumKey(h, 5, nome, sizeof nome), ERROR_NO_MORE_ITEMS);

    for (i = 0;; ++i) {
        DWORD cc = sizeof nome, tipo = 0, n = 0;
        const LSTATUS e = RegEnumValue(h, i, nome, &cc, nullptr, &tipo, nullptr, &n);
        if (e == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(e, ERROR_SUCCESS);
        EXPECT_EQ(n, 4u);
        valori.emplace_back(nome);
    }
    EXPECT_EQ(valori, (std::vector<std::string>{"z", "a", "M"}));
    // Deleting keeps the order of the rest.
    EXPECT_EQ(RegDeleteValue(h, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(h, "A"), ERROR_FILE_NOT_FOUND);
    DWORD cc = sizeof nome;
    EXPECT_EQ(RegEnumValue(h, 1, nome, &cc, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(nome, "M");

    DWORD sottochiavi = 0, maxChiave = 0, valoriN = 0, maxNome = 0, maxDati = 0;
    ScriviTesto(h, "Lungo", "0123456789");
    EXPECT_EQ(RegQueryInfoKey(h, nullptr, nullptr, nullptr, &sottochiavi, &maxChiave, nullptr, &valoriN, &maxNome,
                              &maxDati, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(sottochiavi, 5u);
    EXPECT_EQ(maxChiave, 5u);
    EXPECT_EQ(valoriN, 3u);
    EXPECT_EQ(maxNome, 5u);
    EXPECT_EQ(maxDati, 11u);
    RegCloseKey(h);
}

TEST_F(Registro, CancellazioneDiChiavi)
{
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Albero\\Ramo\\Foglia");
    HKEY albero = CreaPerTest(HKEY_CURRENT_USER, "Software\\Albero");
    // A key with subkeys is refused; a leaf goes; open handles to it see it deleted.
    EXPECT_EQ(RegDeleteKey(albero, "Ramo"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(albero, "Ramo\\Foglia"), ERROR_SUCCESS);
    EXPECT_EQ(ScriviDword(h, "x", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(albero, "Ramo\\Foglia"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(albero, "Ramo"), ERROR_SUCCESS);

    // RegDeleteTree takes a whole branch; with no name it empties the key and keeps it.
    RegCloseKey(CreaPerTest(albero, "A\\B\\C"));
    ScriviDword(albero, "v", 1);
    EXPECT_EQ(RegDeleteTree(albero, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(albero, "A"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(CreaPerTest(albero, "A\\B"));
    EXPECT_EQ(RegDeleteTree(albero, nullptr), ERROR_SUCCESS);
    DWORD sottochiavi = 9, valori = 9;
    EXPECT_EQ(RegQueryInfoKey(albero, nullptr, nullptr, nullptr, &sottochiavi, nullptr, nullptr, &valori, nullptr,
                              nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(sottochiavi, 0u);
    EXPECT_EQ(valori, 0u);
    RegCloseKey(albero);
}

TEST_F(Registro, ManiglieEPercorsi)
{
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Fendra\\");
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    // A closed or made-up handle is refused.
    EXPECT_EQ(ScriviDword(h, "x", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

    // Trailing and doubled backslashes reach the same key; a leading one is refused.
    HKEY g = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Fendra\\", 0, KEY_READ, &g), ERROR_SUCCESS);
    RegCloseKey(g);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software\\Fendra", 0, KEY_READ, &g), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "\\Altro", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &g, nullptr),
              ERROR_BAD_PATHNAME);
    // An empty name opens the predefined key itself.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &g), ERROR_SUCCESS);
    EXPECT_EQ(g, HKEY_LOCAL_MACHINE);
    // A predefined key kept in a 32-bit LONG and cast back still works.
    const LONG comeLong = static_cast<LONG>(reinterpret_cast<LONG_PTR>(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<std::uint32_t>(comeLong))),
                           "SOFTWARE", 0, 0x2003F, &g),
              ERROR_SUCCESS);
    RegCloseKey(g);
    // The machine hive takes no new key directly under its root.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Nuova", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &g, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(CreaPerTest(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendra"));
}

TEST_F(Registro, DirittiDellaManiglia)
{
    RegCloseKey(CreaPerTest(HKEY_CURRENT_USER, "Software\\Diritti"));
    HKEY lettura = nullptr, scrittura = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Diritti", 0, KEY_QUERY_VALUE, &lettura), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Diritti", 0, KEY_SET_VALUE, &scrittura), ERROR_SUCCESS);
    EXPECT_EQ(ScriviDword(lettura, "v", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ScriviDword(scrittura, "v", 1), ERROR_SUCCESS);
    DWORD n = 0;
    EXPECT_EQ(RegQueryValueEx(scrittura, "v", nullptr, nullptr, nullptr, &n), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueEx(lettura, "v", nullptr, nullptr, nullptr, &n), ERROR_SUCCESS);
    char nome[8];
    DWORD cc = sizeof nome;
    EXPECT_EQ(RegEnumKeyEx(lettura, 0, nome, &cc, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(lettura);
    RegCloseKey(scrittura);
}

TEST_F(Registro, ChiaviTemporaneeNonVannoSulFile)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Sessione", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ScriviDword(h, "v", 1);
    HKEY figlia = nullptr;
    EXPECT_EQ(RegCreateKeyEx(h, "Figlia", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &figlia, nullptr),
              ERROR_CHILD_MUST_BE_VOLATILE);
    RegCloseKey(h);
    RegCloseKey(CreaPerTest(HKEY_CURRENT_USER, "Software\\Durevole"));
    RicaricaRegistro();
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Sessione", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Durevole", 0, KEY_READ, &h), ERROR_SUCCESS);
    RegCloseKey(h);
}

TEST_F(Registro, UnLettoreSuUnAltroThread)
{
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Thread");
    ScriviDword(h, "v", 0);
    std::thread lettore([] {
        for (int i = 0; i < 2000; ++i) {
            HKEY k = nullptr;
            if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Thread", 0, KEY_READ, &k) != ERROR_SUCCESS) continue;
            DWORD d = 0, n = sizeof d;
            RegQueryValueEx(k, "v", nullptr, nullptr, reinterpret_cast<LPBYTE>(&d), &n);
            RegCloseKey(k);
        }
    });
    {
        CGruppoScrittureRegistro gruppo; // no file write per value: the test is about the lock
        for (DWORD i = 0; i < 2000; ++i) ScriviDword(h, "v", i);
    }
    lettore.join();
    DWORD d = 0, n = sizeof d;
    EXPECT_EQ(RegQueryValueEx(h, "v", nullptr, nullptr, reinterpret_cast<LPBYTE>(&d), &n), ERROR_SUCCESS);
    EXPECT_EQ(d, 1999u);
    RegCloseKey(h);
}

TEST_F(Registro, MoltiValoriSenzaCostoQuadratico)
{
    // Ten thousand subkeys and values in one key, looked up by name: a linear scan per lookup
    // would take seconds here.
    HKEY h = CreaPerTest(HKEY_CURRENT_USER, "Software\\Molti");
    {
        CGruppoScrittureRegistro gruppo;
        for (int i = 0; i < 10000; ++i) {
            const std::string nome = "K" + std::to_string(i);
            RegCloseKey(CreaPerTest(h, nome.c_str()));
            ScriviDword(h, nome.c_str(), static_cast<DWORD>(i));
        }
    }
    for (int i = 0; i < 10000; i += 997) {
        const std::string nome = "k" + std::to_string(i);
        DWORD d = 0, n = sizeof d;
        ASSERT_EQ(RegQueryValueEx(h, nome.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&d), &n), ERROR_SUCCESS);
        EXPECT_EQ(d, static_cast<DWORD>(i));
    }
    RegCloseKey(h);
    RicaricaRegistro();
    HKEY g = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Molti\\K9999", 0, KEY_READ, &g), ERROR_SUCCESS);
    RegCloseKey(g);
}

} // namespace
