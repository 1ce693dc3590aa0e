// The profile's kept reads: every read gives what a fresh read of the registry gives, whatever
// changed the registry in between (the profile's own writes, Reg* calls on other handles,
// another profile object, deleted keys, reloads of files another process wrote, names changed).
#include <gtest/gtest.h>

#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/ProfiloApplicazione.h"
#include "platform_registry/RegistroVuoto.h"

namespace {

class LettureProfilo : public RegistroVuoto {};

// The reads as they were made before any read was kept: keys opened (created) on every read.
UINT InteroLettoOgniVolta(CProfiloApplicazione& app, LPCTSTR sezione, LPCTSTR voce, int predefinito)
{
    HKEY h = app.GetSectionKey(sezione);
    if (!h) return static_cast<UINT>(predefinito);
    BYTE dati[4] = {};
    DWORD tipo = REG_NONE, n = sizeof dati;
    const LSTATUS e = RegQueryValueEx(h, voce, nullptr, &tipo, dati, &n);
    RegCloseKey(h);
    if (e != ERROR_SUCCESS || tipo != REG_DWORD || n != sizeof dati) return static_cast<UINT>(predefinito);
    return static_cast<UINT>(dati[0]) | (static_cast<UINT>(dati[1]) << 8) | (static_cast<UINT>(dati[2]) << 16) |
           (static_cast<UINT>(dati[3]) << 24);
}

CString StringaLettaOgniVolta(CProfiloApplicazione& app, LPCTSTR sezione, LPCTSTR voce, LPCTSTR predefinito)
{
    HKEY h = app.GetSectionKey(sezione);
    if (!h) return CString(predefinito);
    CString valore;
    DWORD tipo = REG_NONE, n = 0;
    LSTATUS e = RegQueryValueEx(h, voce, nullptr, &tipo, nullptr, &n);
    if (e == ERROR_SUCCESS && tipo == REG_SZ) {
        char* buffer = valore.GetBuffer(static_cast<int>(n) + 1);
        std::memset(buffer, 0, n + 1);
        e = RegQueryValueEx(h, voce, nullptr, &tipo, reinterpret_cast<LPBYTE>(buffer), &n);
        valore.ReleaseBuffer();
    }
    RegCloseKey(h);
    if (e != ERROR_SUCCESS || tipo != REG_SZ) return CString(predefinito);
    return valore;
}

// "-" when it fails, else the bytes in hex.
std::string BinarioLettoOgniVolta(CProfiloApplicazione& app, LPCTSTR sezione, LPCTSTR voce)
{
    HKEY h = app.GetSectionKey(sezione);
    if (!h) return "-";
    DWORD tipo = REG_NONE, n = 0;
    LSTATUS e = RegQueryValueEx(h, voce, nullptr, &tipo, nullptr, &n);
    std::vector<BYTE> dati;
    if (e == ERROR_SUCCESS && tipo == REG_BINARY) {
        dati.resize(n ? n : 1);
        e = RegQueryValueEx(h, voce, nullptr, &tipo, dati.data(), &n);
    }
    RegCloseKey(h);
    if (e != ERROR_SUCCESS || tipo != REG_BINARY) return "-";
    std::string s;
    for (DWORD i = 0; i < n; ++i) s += std::to_string(dati[i]) + ",";
    return s;
}

std::string Binario(CProfiloApplicazione& app, LPCTSTR sezione, LPCTSTR voce)
{
    BYTE* dati = nullptr;
    UINT n = 0;
    if (!app.GetProfileBinary(sezione, voce, &dati, &n)) return dati || n ? "sporco" : "-";
    std::string s;
    for (UINT i = 0; i < n; ++i) s += std::to_string(dati[i]) + ",";
    delete[] dati;
    return s;
}

TEST_F(LettureProfilo, OgniCambiamentoSiVedeAllaLetturaSeguente)
{
    CProfiloApplicazione app("Vantrel");
    app.SetRegistryKey("Fendra");
    auto intero = [&] { return static_cast<int>(app.GetProfileInt("Griglia", "Passo", -1)); };
    EXPECT_EQ(intero(), -1);
    // The section is made by the read, as the class library's read makes it.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel\\Griglia", 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);

    app.WriteProfileInt("Griglia", "Passo", 5);
    EXPECT_EQ(intero(), 5);
    // Another handle on the same key, the name in other letters.
    const BYTE sei[4] = {6, 0, 0, 0};
    ASSERT_EQ(RegSetValueEx(h, "PASSO", 0, REG_DWORD, sei, 4), ERROR_SUCCESS);
    EXPECT_EQ(intero(), 6);
    // A text in its place reads as the default.
    app.WriteProfileString("griglia", "passo", "7");
    EXPECT_EQ(intero(), -1);
    EXPECT_EQ(app.GetProfileString("Griglia", "Passo"), CString("7"));
    // Another profile object of the same application.
    {
        CProfiloApplicazione altro("Vantrel");
        altro.SetRegistryKey("Fendra");
        altro.WriteProfileInt("Griglia", "Passo", 8);
    }
    EXPECT_EQ(intero(), 8);
    ASSERT_EQ(RegDeleteValue(h, "Passo"), ERROR_SUCCESS);
    EXPECT_EQ(intero(), -1);
    app.WriteProfileInt("Griglia", "Passo", 9);
    RegCloseKey(h);
    // The key deleted: the next read makes it again and gives the default.
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel\\Griglia"), ERROR_SUCCESS);
    EXPECT_EQ(intero(), -1);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel\\Griglia", 0, KEY_READ, &h), ERROR_SUCCESS);
    RegCloseKey(h);
    app.WriteProfileInt("Griglia", "Passo", 10);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\Fendra"), ERROR_SUCCESS);
    EXPECT_EQ(intero(), -1);
    app.WriteProfileInt("Griglia", "Passo", 11);
    app.WriteProfileString("Griglia", nullptr, nullptr);
    EXPECT_EQ(intero(), -1);

    // Another process rewrites the file: the store reads files only when it loads them again,
    // so the value changes at the reload, not before.
    app.WriteProfileInt("Griglia", "Passo", 12);
    const QByteArray dodici = LeggiFile(FileAlveare());
    app.WriteProfileInt("Griglia", "Passo", 13);
    ScriviFile(FileAlveare(), dodici);
    EXPECT_EQ(intero(), 13);
    RicaricaRegistro();
    EXPECT_EQ(intero(), 12);

    // Names changed the class library's way read from the new place.
    app.WriteProfileInt("Griglia", "Passo", 14);
    std::free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = strdup("Altro");
    EXPECT_EQ(intero(), -1);
    app.SetRegistryKey("Fendra"); // the profile name back to the application's
    EXPECT_EQ(intero(), 14);
    app.SetRegistryKey("Altra");
    EXPECT_EQ(intero(), -1);
    std::free(const_cast<char*>(app.m_pszRegistryKey));
    app.m_pszRegistryKey = nullptr;
    EXPECT_EQ(intero(), -1);
    EXPECT_EQ(app.GetAppRegistryKey(), nullptr);

    // A section that cannot be made (below a volatile key) reads as the default every time.
    app.SetRegistryKey("Fendra");
    RegCloseKey([] {
        HKEY v = nullptr;
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fendra\\Vantrel\\Sessione", 0, nullptr, REG_OPTION_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &v, nullptr);
        return v;
    }());
    EXPECT_EQ(app.GetProfileInt("Sessione\\Dentro", "x", 3), 3u);
    EXPECT_EQ(app.GetSectionKey("Sessione\\Dentro"), nullptr);
    EXPECT_EQ(app.GetProfileInt("Sessione\\Dentro", "x", 3), 3u);
}

TEST_F(LettureProfilo, UnoScrittoreSuUnAltroThread)
{
    CProfiloApplicazione app("Vantrel");
    app.SetRegistryKey("Fendra");
    app.WriteProfileInt("T", "v", 0);
    std::atomic<bool> finito{false};
    // A reader never sees a value go back, and sees the last one once the writer is done.
    std::thread lettore([&] {
        int ultimo = 0;
        while (!finito.load()) {
            const int v = static_cast<int>(app.GetProfileInt("T", "v", -1));
            EXPECT_GE(v, ultimo);
            ultimo = v;
        }
    });
    {
        CGruppoScrittureRegistro gruppo;
        for (int i = 1; i <= 3000; ++i) app.WriteProfileInt("T", "v", i);
    }
    finito.store(true);
    lettore.join();
    EXPECT_EQ(app.GetProfileInt("T", "v", -1), 3000u);
}

// A seeded run of writes, deletes, reloads and name changes, every value read after each step
// (twice: the second from memory), made once with the profile's reads and once in a folder of its
// own with fresh reads: the values read and the file after each step must be the same (so the
// kept reads also made the keys the fresh ones make).
class ProvaCasuale
{
public:
    ProvaCasuale(unsigned seme, bool soloLettureFresche) : m_caso(seme), m_fresche(soloLettureFresche) {}

    // What was read, and the registry's file, after each step.
    std::vector<std::string> Esegui(const CString& cartella, int passi)
    {
        ImpostaCartellaSistema(CartellaSistema::Impostazioni, cartella);
        RicaricaRegistro();
        std::vector<std::string> esiti;
        {
            CProfiloApplicazione app("Vantrel");
            app.SetRegistryKey("Fendra");
            QByteArray istantanea;
            const QString percorso = InQString(cartella) + "HKEY_CURRENT_USER.reg";
            for (int passo = 0; passo < passi; ++passo) {
                Passo(app, percorso, istantanea);
                std::string esito = LeggiTutto(app);
                QFile f(percorso);
                if (f.open(QIODevice::ReadOnly)) esito += "\n" + f.readAll().toStdString();
                esiti.push_back(std::move(esito));
            }
        }
        return esiti;
    }

private:
    static constexpr const char* SEZIONI[] = {"", "A", "a", "A\\B", "C"};
    static constexpr const char* VOCI[] = {"x", "X", "y", ""};

    unsigned Caso(unsigned n) { return m_caso() % n; }
    const char* Sezione() { return SEZIONI[Caso(5)]; }
    const char* Voce() { return VOCI[Caso(4)]; }

    void Passo(CProfiloApplicazione& app, const QString& percorso, QByteArray& istantanea)
    {
        switch (Caso(15)) {
        case 0:
        case 1: app.WriteProfileInt(Sezione(), Voce(), static_cast<int>(Caso(4)) - 1); break;
        case 2: app.WriteProfileString(Sezione(), Voce(), Caso(3) ? std::to_string(Caso(100)).c_str() : ""); break;
        case 3: {
            const BYTE dati[] = {1, 2, 3, 4, 5};
            app.WriteProfileBinary(Sezione(), Voce(), const_cast<BYTE*>(dati), Caso(6));
            break;
        }
        case 4: app.WriteProfileString(Sezione(), Voce(), nullptr); break;
        case 5: app.WriteProfileString(Sezione(), nullptr, nullptr); break;
        case 6: {
            HKEY h = app.GetAppRegistryKey();
            if (h) {
                RegDeleteKey(h, Sezione());
                RegCloseKey(h);
            }
            break;
        }
        case 7: {
            // Odd shapes of values through another handle: short numbers, texts without their end.
            const char* sezione = Sezione();
            CString chiave = CString("Software\\Fendra\\") + app.m_pszProfileName;
            if (*sezione) chiave += CString("\\") + sezione;
            HKEY h = nullptr;
            if (RegOpenKeyEx(HKEY_CURRENT_USER, chiave, 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
                static const DWORD TIPI[] = {REG_DWORD, REG_SZ, REG_EXPAND_SZ, REG_QWORD, REG_BINARY};
                const BYTE dati[] = {'4', '2', 0, 9, 9, 9, 9, 9};
                RegSetValueEx(h, Voce(), 0, TIPI[Caso(5)], dati, Caso(9));
                RegCloseKey(h);
            }
            break;
        }
        case 8: RicaricaRegistro(); break;
        case 9: {
            // Another process: the file as it was at an earlier step, read at the next reload.
            QFile f(percorso);
            if (Caso(2) && f.open(QIODevice::ReadOnly)) {
                istantanea = f.readAll();
            } else if (!istantanea.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write(istantanea);
            }
            break;
        }
        case 10: {
            std::free(const_cast<char*>(app.m_pszProfileName));
            app.m_pszProfileName = strdup(Caso(2) ? "Vantrel" : "Altro");
            break;
        }
        case 11: {
            CProfiloApplicazione altro("Vantrel");
            altro.SetRegistryKey("Fendra");
            altro.WriteProfileInt(Sezione(), Voce(), 77);
            break;
        }
        case 12: RegDeleteTree(HKEY_CURRENT_USER, "Software\\Fendra"); break;
        case 13: {
            HKEY h = app.GetAppRegistryKey(), v = nullptr;
            if (h) {
                RegCreateKeyEx(h, Sezione(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &v, nullptr);
                if (v) RegCloseKey(v);
                RegCloseKey(h);
            }
            break;
        }
        default: {
            // Writes of the value a key already holds change nothing.
            CGruppoScrittureRegistro gruppo;
            app.WriteProfileInt(Sezione(), Voce(), static_cast<int>(Intero(app, "A", "x", 0)));
            break;
        }
        }
    }

    UINT Intero(CProfiloApplicazione& app, LPCTSTR sezione, LPCTSTR voce, int predefinito)
    {
        return m_fresche ? InteroLettoOgniVolta(app, sezione, voce, predefinito) : app.GetProfileInt(sezione, voce, predefinito);
    }

    std::string LeggiTutto(CProfiloApplicazione& app)
    {
        std::string esito;
        auto leggi = [&](LPCTSTR sezione, LPCTSTR voce) {
            for (int volta = 0; volta < 2; ++volta) {
                esito += std::to_string(Intero(app, sezione, voce, -7)) + ";";
                esito += (m_fresche ? StringaLettaOgniVolta(app, sezione, voce, "pred")
                                    : app.GetProfileString(sezione, voce, "pred"))
                             .GetString();
                esito += ";" + (m_fresche ? BinarioLettoOgniVolta(app, sezione, voce) : Binario(app, sezione, voce)) + "|";
            }
        };
        for (const char* sezione : SEZIONI)
            for (const char* voce : VOCI) leggi(sezione, voce);
        leggi(nullptr, nullptr);
        return esito;
    }

    std::mt19937 m_caso;
    bool m_fresche;
};

TEST_F(LettureProfilo, ComeLeLettureFrescheInPassiCasuali)
{
    for (unsigned seme = 1; seme <= 12; ++seme) {
        SCOPED_TRACE("seme " + std::to_string(seme));
        const auto ricordate = ProvaCasuale(seme, false).Esegui(m_cartella + "ricordate/", 100);
        const auto fresche = ProvaCasuale(seme, true).Esegui(m_cartella + "fresche/", 100);
        ASSERT_EQ(ricordate.size(), fresche.size());
        for (size_t i = 0; i < ricordate.size(); ++i) ASSERT_EQ(ricordate[i], fresche[i]) << "dopo il passo " << i;
    }
}

} // namespace
