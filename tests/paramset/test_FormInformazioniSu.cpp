// The About window through Percorso and the dialog test hook; the system information tool found
// through the machine keys of the registry.
#include <vector>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "paramset/Parametri.h"
#include "paramset/windows/FormInformazioniSu.h"
#include "platform/registry/Registry.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

constexpr const char* kChiavePrima = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kChiaveSeconda = "SOFTWARE\\Microsoft\\Shared Tools Location";

void ScriviMacchina(const char* chiave, const char* nome, const CString& valore)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, chiave, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    RegSetValueEx(h, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(valore.GetString()),
                  static_cast<DWORD>(valore.GetLength() + 1));
    RegCloseKey(h);
}

void TogliMacchina()
{
    RegDeleteKey(HKEY_LOCAL_MACHINE, kChiavePrima);
    RegDeleteKey(HKEY_LOCAL_MACHINE, kChiaveSeconda);
}

class InformazioniFinestra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        TogliMacchina();
        ASSERT_EQ(Parametri::Crea(IID__Parametri, reinterpret_cast<void**>(&m_interfaccia)), S_OK);
        m_p = static_cast<Parametri*>(m_interfaccia);
        m_messaggi.Svuota();
    }
    void TearDown() override
    {
        TogliMacchina();
        if (m_interfaccia) m_interfaccia->Release();
    }

    MessaggiRegistrati m_messaggi;
    _Parametri* m_interfaccia = nullptr;
    Parametri* m_p = nullptr;
};

TEST(InformazioniSu, TestoVersione)
{
    struct Caso { const char* prodotto; const char* upgrade; const char* atteso; };
    const Caso casi[] = {
        {"", "", ""},
        {"6.1", "", " Ver.6.1"},
        {"", "6.2", " Upg.6.2"},
        {"6.1", "6.1", " Ver.6.1"},
        {"6.1", "6.2", " Ver.6.1 Upg.6.2"},
    };
    for (const Caso& c : casi) EXPECT_EQ(TestoVersione(c.prodotto, c.upgrade), c.atteso) << c.prodotto << "/" << c.upgrade;
}

TEST_F(InformazioniFinestra, StrumentoDaPrimaChiaveSecondaChiaveONessuna)
{
    EXPECT_EQ(CercaInfoSistema(), "");
    // The second key without MSINFO32.EXE in its folder, then with it.
    const CString cartella = CartellaTest() + "msinfo";
    std::filesystem::create_directories(cartella.GetString());
    ScriviMacchina(kChiaveSeconda, "MSINFO", cartella + "/");
    EXPECT_EQ(CercaInfoSistema(), "");
    std::ofstream((cartella + "/MSINFO32.EXE").GetString()) << "x";
    EXPECT_EQ(CercaInfoSistema(), cartella + "/MSINFO32.EXE");
    // The first key wins.
    ScriviMacchina(kChiavePrima, "PATH", "/bin/true");
    EXPECT_EQ(CercaInfoSistema(), "/bin/true");
}

TEST_F(InformazioniFinestra, ApertaDaPercorso)
{
    m_p->VersioneTesto(0, "6.1.0");
    m_p->VersioneTesto(1, "6.1.2");
    DialoghiRegistrati dialoghi;
    CString titolo, versione, finestra;
    dialoghi.Registra(IDD_FORM_INFORMAZIONISU, [&](CWnd& w) {
        titolo = TestoControllo(w, ID_LBLTITLE);
        versione = TestoControllo(w, ID_LBLVERSION);
        w.GetWindowText(finestra);
        EXPECT_TRUE(SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/paramset_form_informazionisu.png"));
        // No tool registered: the message, and the window stays.
        CliccaControllo(w, ID_CMDSYSINFO);
        // A tool that cannot start: the message again.
        ScriviMacchina(kChiavePrima, "PATH", CartellaTest() + "nessuno/msinfo");
        CliccaControllo(w, ID_CMDSYSINFO);
        // One that starts: no message.
        ScriviMacchina(kChiavePrima, "PATH", "/bin/true");
        CliccaControllo(w, ID_CMDSYSINFO);
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        PremiTasto(w, VK_ESCAPE);
    });
    EXPECT_EQ(m_p->Percorso("informazionisu,Vantrel,2026.12"), "");
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDCANCEL);
    EXPECT_EQ(titolo, "Vantrel - Build 2026.12");
    EXPECT_EQ(versione, " Ver.6.1.0 Upg.6.1.2");
    EXPECT_EQ(finestra, "Informazioni su...");
    ASSERT_EQ(m_messaggi.Testi().size(), 2u);
    EXPECT_EQ(m_messaggi.Testi()[0], "Informazioni di sistema non disponibili in questo momento.");
    EXPECT_EQ(m_messaggi.Testi()[1], "Informazioni di sistema non disponibili in questo momento.");
    // Without its two commas the request opens nothing.
    EXPECT_EQ(m_p->Percorso("INFORMAZIONISU,Vantrel"), "");
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);
}

TEST_F(InformazioniFinestra, InvioChiudeConOk)
{
    // Enter as the window opens closes it through OK, not through the focused System Info.
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_FORM_INFORMAZIONISU, [&](CWnd& w) { PremiTasto(w, VK_RETURN); });
    EXPECT_EQ(m_p->Percorso("INFORMAZIONISU,Vantrel,1"), "");
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    EXPECT_TRUE(m_messaggi.Testi().empty());
}

} // namespace

// The window speaks the interface's Italian: no English beside it.
TEST_F(InformazioniFinestra, TestiInItaliano)
{
    DialoghiRegistrati dialoghi;
    std::vector<CString> testi;
    dialoghi.Registra(IDD_FORM_INFORMAZIONISU, [&](CWnd& w) {
        for (int id : {ID_LBLCOMPANY, ID_LBLDESCRIPTION, ID_LBLDISCLAIMER, ID_CMDSYSINFO, ID_CMDOK})
            testi.push_back(TestoControllo(w, id));
        PremiTasto(w, VK_ESCAPE);
    });
    m_p->Percorso("INFORMAZIONISU,Vantrel,2026.12");
    ASSERT_EQ(testi.size(), 5u);
    for (const CString& t : testi) {
        EXPECT_FALSE(t.IsEmpty());
        for (const char* inglese : {"project", "This ", "the ", "System", "Built", "Parameters", "without"})
            EXPECT_EQ(t.Find(inglese), -1) << t.GetString();
    }
}
