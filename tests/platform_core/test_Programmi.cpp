#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Programmi.h"
#include "support/File.h"

namespace {

const CString kShellProcessi = "/bin/sh";

// The child writes what it was given and where it ran, then ends with the code asked.
std::vector<CString> ArgomentiRegistra(const CString& uscita, int codice, std::vector<CString> altri)
{
    std::vector<CString> a = {"-c", "pwd > \"$0\"; for x in \"$@\"; do printf '[%s]\\n' \"$x\" >> \"$0\"; done; exit " +
                                        CString(std::to_string(codice).c_str()),
                              uscita};
    a.insert(a.end(), altri.begin(), altri.end());
    return a;
}

} // namespace

TEST(ProcessoEsterno, ArgomentiCartellaECodiceDiUscita)
{
    const CString uscita = PercorsoTest("argomenti.txt");
    const CString cartella = CartellaTest();
    char prima[4096];
    ASSERT_NE(getcwd(prima, sizeof prima), nullptr);

    // Spaces, quotes, semicolons and $ reach the child as they are: no shell reads them.
    const int codice = EseguiEAttendi(kShellProcessi, ArgomentiRegistra(uscita, 3, {"a b", "\"q\"", "x; rm -rf /", "$HOME"}), cartella);
    EXPECT_EQ(codice, 3);
    std::string atteso = std::string(cartella.GetString());
    if (atteso.size() > 1 && atteso.back() == '/') atteso.pop_back();
    EXPECT_EQ(LeggiFile(uscita), atteso + "\n[a b]\n[\"q\"]\n[x; rm -rf /]\n[$HOME]\n");
    char dopo[4096];
    ASSERT_NE(getcwd(dopo, sizeof dopo), nullptr);
    EXPECT_STREQ(prima, dopo);
}

TEST(ProcessoEsterno, MancanteCadutoEFermato)
{
    EXPECT_EQ(EseguiEAttendi("/nessuna/cartella/programma", {}), -1);
    CProcessoEsterno mancante;
    EXPECT_FALSE(mancante.Avvia("/nessuna/cartella/programma", {}));
    EXPECT_FALSE(mancante.Errore().IsEmpty());

    EXPECT_EQ(EseguiEAttendi(kShellProcessi, {"-c", "kill -SEGV $$"}), -2);

    // A wait that is asked to stop ends the program, and the waiting hook ran meanwhile.
    int attese = 0;
    const AttesaProcesso prima = ImpostaAttesaProcesso([&] { ++attese; });
    CProcessoEsterno lungo;
    ASSERT_TRUE(lungo.Avvia(kShellProcessi, {"-c", "sleep 30"}));
    EXPECT_TRUE(lungo.InEsecuzione());
    EXPECT_FALSE(lungo.Attendi(30));
    int domande = 0;
    const auto inizio = std::chrono::steady_clock::now();
    EXPECT_TRUE(lungo.Attendi(-1, [&] { return ++domande < 3; }));
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(20));
    EXPECT_TRUE(lungo.Terminato());
    EXPECT_TRUE(lungo.Caduto());
    EXPECT_EQ(lungo.CodiceUscita(), -1);
    EXPECT_GE(attese, 3);
    ImpostaAttesaProcesso(prima);
}
