// Block types: the file written and read back, the user's copy before the installed one, the
// reader under mutated files, and the editor reached from the block list.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "blocks/ElencoBlocchi.h"
#include "options/Registra.h"
#include "options/TipiBlocco.h"
#include "platform/core/Hooks.h"
#include "platform/core/FileSystem.h"
#include "platform/core/InfoFile.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"
#include "support/Registro.h"

namespace {

class TipiBlocco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
        cartella = PercorsoTest("impostazioni_tipi");
        ::CreateDirectory(cartella, nullptr);
        ImpostaCartellaSistema(CartellaSistema::Impostazioni, cartella);
        ::DeleteFile(CTipiBlocco::PercorsoUtente());
    }
    void TearDown() override { ImpostaCartellaSistema(CartellaSistema::Impostazioni, ""); }
    std::string Utente() { return LeggiFile(CTipiBlocco::PercorsoUtente()); }

    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    CString cartella;
};

std::vector<CString> Righe(std::initializer_list<const char*> r) { return {r.begin(), r.end()}; }

} // namespace

TEST_F(TipiBlocco, LetturaDelTesto)
{
    const struct
    {
        const char* testo;
        std::vector<CString> attese;
    } casi[] = {
        {"", {}},
        {"1\n12,Fermo\n", Righe({"12,Fermo"})},
        {"3\r\n7,Uno\r\n  8,Due, con virgola \r\n", Righe({"7,Uno", "8,Due, con virgola"})}, // count beyond the end
        {"1\n9,A\n10,B\n", Righe({"9,A"})},                                                   // lines beyond the count
        {"2\nsenza virgola\n5,X", Righe({"senza virgola", "5,X"})},
        {"-4\n1,A\n", {}},
    };
    for (const auto& c : casi) {
        std::vector<CString> tipi;
        CTipiBlocco::LeggiTesto(c.testo, tipi);
        EXPECT_EQ(tipi, c.attese) << c.testo;
    }
    int numero = 0;
    CString descrizione;
    EXPECT_FALSE(CTipiBlocco::Scomponi(",Nome", numero, descrizione));
    EXPECT_FALSE(CTipiBlocco::Scomponi("12 Nome", numero, descrizione));
    ASSERT_TRUE(CTipiBlocco::Scomponi("12,Nome,due", numero, descrizione));
    EXPECT_EQ(numero, 12);
    EXPECT_EQ(descrizione, CString("Nome,due"));
}

TEST_F(TipiBlocco, LetturaResisteAiFileMutati)
{
    const std::string base = "4\n12,Fermo\n3,Squadra\n-2,Ventosa\n40,Piastra lunga, grande\n";
    RegoleMutazione regole;
    regole.pezzi = {",", "\n", "\r", "-", "999999999999", "\0", "\b"};
    regole.massimaSequenza = 300;
    std::mt19937 caso(SemeFuzz(26));
    for (int i = 0; i < GiriFuzz(2000); ++i) {
        std::vector<CString> tipi;
        CTipiBlocco::LeggiTesto(MutaTesto(base, caso, regole), tipi);
        CTipiBlocco::Ordina(tipi);
        for (size_t k = 1; k < tipi.size(); ++k) ASSERT_LE(std::atoi(tipi[k - 1]), std::atoi(tipi[k]));
        for (const CString& t : tipi) ASSERT_LE(t.GetLength(), 254);
    }
}

TEST_F(TipiBlocco, AndataERitornoSoloTipiUtente)
{
    std::vector<CString> tipi;
    ASSERT_TRUE(CTipiBlocco::Leggi(tipi));
    EXPECT_EQ(tipi, Righe({"-5,Marcatura", "-4,Morsetto", "-3,Battuta", "-2,Ventosa", "-1,Pezzo"}));
    tipi.push_back("12,Fermo");
    ASSERT_TRUE(CTipiBlocco::Scrivi(tipi));
    EXPECT_EQ(Utente(), "1\n12,Fermo\n");
    std::vector<CString> riletti;
    CTipiBlocco::Leggi(riletti);
    EXPECT_EQ(riletti.size(), 6u);
    EXPECT_EQ(riletti.back(), CString("12,Fermo"));
}

TEST_F(TipiBlocco, CopiaUtentePrimaDiQuellaInstallata)
{
    // The installed copy seeds the list; once written, the user's copy wins.
    const CString installato = CTipiBlocco::PercorsoInstallato();
    std::FILE* f = std::fopen(installato, "wb");
    const bool scrivibile = f != nullptr;
    if (f) {
        std::fputs("1\n30,Installato\n", f);
        std::fclose(f);
        std::vector<CString> tipi;
        CTipiBlocco::Leggi(tipi);
        EXPECT_EQ(tipi.back(), CString("30,Installato"));
    }
    ASSERT_TRUE(CTipiBlocco::Scrivi(Righe({"31,Utente"})));
    std::vector<CString> tipi;
    CTipiBlocco::Leggi(tipi);
    EXPECT_EQ(tipi.back(), CString("31,Utente"));
    if (scrivibile) ::DeleteFile(installato);
}

TEST_F(TipiBlocco, DialogoAggiungeEScrive)
{
    ScriviFile(CTipiBlocco::PercorsoUtente(), "1\n12,Fermo\n");
    CTipiBlocco dlg;
    dialoghi.Registra(782, [&](CWnd& w) {
        // Sorted by text: -1 first, -5 among them, user types after.
        EXPECT_EQ(TestoControllo(w, 1003), CString("0"));
        ImpostaTestoControllo(w, 1003, "12");
        ImpostaTestoControllo(w, 1004, "Altro");
        messaggi.Rispondi(IDNO); // exists with another description: kept
        CliccaControllo(w, 1165);
        ImpostaTestoControllo(w, 1003, "7");
        ImpostaTestoControllo(w, 1004, "Squadra");
        CliccaControllo(w, 1165);
        SalvaImmagineFinestra(w, "tipi_blocco.png");
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Utente(), "2\n7,Squadra\n12,Fermo\n");
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("12"), -1);
}

TEST_F(TipiBlocco, EliminaTieneLeRigheAlloroTipo)
{
    ScriviFile(CTipiBlocco::PercorsoUtente(), "3\n10,A\n11,B\n12,C\n");
    CTipiBlocco dlg;
    dialoghi.Registra(782, [&](CWnd& w) {
        ASSERT_TRUE(ScegliVoce(w, 1000, "11) B"));
        messaggi.Rispondi(IDYES);
        CliccaControllo(w, 1167);
        ASSERT_TRUE(ScegliVoce(w, 1000, "12) C"));
        EXPECT_EQ(TestoControllo(w, 1003), CString("12"));
        EXPECT_EQ(TestoControllo(w, 1004), CString("C"));
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Utente(), "2\n10,A\n12,C\n");
}

TEST_F(TipiBlocco, ElencoBlocchiUsaIlRegistro)
{
    RegistraDialoghiOpzioni();
    ScriviFile(CTipiBlocco::PercorsoUtente(), "1\n12,Fermo\n");
    const auto tipi = TipiBloccoRegistrati().leggi();
    ASSERT_EQ(tipi.size(), 6u);
    EXPECT_EQ(tipi.back().first, 12);
    EXPECT_EQ(tipi.back().second, CString("Fermo"));
    dialoghi.Registra(782, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    EXPECT_FALSE(TipiBloccoRegistrati().modifica(nullptr));
    TipiBloccoRegistrati() = {};
}
