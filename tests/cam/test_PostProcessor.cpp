// The post-processor list and its launch: the entries a line makes, one entry run at once,
// several through dialog 865, exit codes and crashes told, our working directory unchanged.
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "cam/PostProcessor.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Mutazioni.h"

namespace {

// One table row: the input line, whether LeggiVocePostProcessor must accept it, and the three
// fields expected. On refused rows the last three are placeholders that the test doesn't read.
struct CasoVoce
{
    const char* riga;
    bool valida;
    const char* programma;
    const char* configurazione;
    const char* descrizione;
};

// The number, the program and a bracketed description are required; the configuration may be left
// out. Then it is the program's name in lower case with .cfo: "2 TOOL.EXE [Plasma]" gives
// tool.cfo. A written one is kept as it stands, so row four yields altro.cfg and Taglio.Exe keeps
// its capitals. Without a bracket the line is refused, even with a configuration.
const CasoVoce kCasiVoce[] = {
    {"1 CUTTER.EXE cutter.cfo [Machine one]", true, "CUTTER.EXE", "cutter.cfo", "Machine one"},
    {"2 TOOL.EXE [Plasma]", true, "TOOL.EXE", "tool.cfo", "Plasma"},
    // A bracket opens the description: the blank inside it no longer ends a configuration.
    {"3 TOOL.EXE [Plasma cut]", true, "TOOL.EXE", "tool.cfo", "Plasma cut"},
    {"  4   Taglio.Exe   altro.cfg   [Uno due]  ", true, "Taglio.Exe", "altro.cfg", "Uno due"},
    {"5 TOOL.EXE tool.cfo", false, "", "", ""},
    {"6 TOOL.EXE", false, "", "", ""},
    {"", false, "", "", ""},
    {"7", false, "", "", ""},
};

TEST(PostProcessor, VociDelleRighe)
{
    for (const CasoVoce& c : kCasiVoce) {
        SCOPED_TRACE(c.riga);
        VocePostProcessor v;
        ASSERT_EQ(LeggiVocePostProcessor(c.riga, v), c.valida);
        if (!c.valida) continue;
        EXPECT_STREQ(v.programma, c.programma);
        EXPECT_STREQ(v.configurazione, c.configurazione);
        EXPECT_STREQ(v.descrizione, c.descrizione);
    }
    // The program must be a bare file name: both kinds of slash, ".." and the empty string are
    // refused, so a list line can't name something outside the programs' folder.
    for (const char* p : {"../x", "/bin/sh", "a/b", "c:\\x.exe", "..", ""}) EXPECT_FALSE(ProgrammaPostProcessorAmmesso(p)) << p;
    EXPECT_TRUE(ProgrammaPostProcessorAmmesso("CUTTER.EXE"));
}

// A reader working in fixed-size pieces would cut this line or turn its tail into further entries.
// One entry with all 3000 characters shows that neither happened.
TEST(PostProcessor, RigheLunghissimeSonoUnaSolaVoce)
{
    const CString cartella = CartellaTest() + "/lunga/";
    QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
    std::string descrizione(3000, 'x');
    const std::string riga = "1 A.EXE a.cfo [" + descrizione + "]\n";
    QFile f(QString::fromLocal8Bit((cartella + "procqdxw.mac").GetString()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(riga.data(), static_cast<qint64>(riga.size()));
    f.close();
    MessaggiRegistrati messaggi;
    CDialogoPostProcessor d;
    d.LeggiListaPostProcessor(cartella, cartella + "procqdxw.mac");
    ASSERT_EQ(d.voci.size(), 1u);
    EXPECT_EQ(d.voci[0].descrizione.GetLength(), 3000);
}

// Gives each test a fresh folder with the helper program as PROVA.EXE. The tests steer the helper
// through codice.txt and read what it was started with from registro.txt.
class LancioPostProcessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cartella = CartellaTest() + "/PostProc/";
        const QString q = QString::fromLocal8Bit(cartella.GetString());
        // QFile::copy doesn't overwrite, so a leftover PROVA.EXE would fail the setup, and an old
        // registro.txt could pass for a launch that never took place.
        QDir(q).removeRecursively();
        QDir().mkpath(q);
        const QString sorgente = QString::fromLocal8Bit(VANTREL_PROVA_POSTPROCESSOR);
        ASSERT_TRUE(QFile::copy(sorgente, q + "PROVA.EXE"));
        QFile(q + "PROVA.EXE").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // One byte less than the buffer is offered, so the zero-filled array stays terminated.
        ASSERT_TRUE(getcwd(nostra, sizeof nostra - 1));
    }
    // WriteOnly truncates, so a second call in the same test replaces the list. A failed ASSERT
    // here leaves just this helper, not the calling test.
    void Lista(const std::string& testo)
    {
        QFile f(QString::fromLocal8Bit((cartella + "procqdxw.mac").GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.data(), static_cast<qint64>(testo.size()));
    }
    // The code stays in force for later launches until it is written again.
    void Codice(int codice)
    {
        QFile f(QString::fromLocal8Bit((cartella + "codice.txt").GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(std::to_string(codice).c_str());
    }
    // The tests take "<missing>" as proof that nothing was started.
    std::string Registro() { return LeggiTestoCam(cartella + "registro.txt"); }
    void NostraCartellaUguale()
    {
        char adesso[4096] = {};
        ASSERT_TRUE(getcwd(adesso, sizeof adesso - 1));
        EXPECT_STREQ(adesso, nostra);
    }

    CString cartella;
    char nostra[4096] = {};
    // Lives as long as the fixture, so message counts add up over all the calls in one test.
    MessaggiRegistrati messaggi;
};

TEST_F(LancioPostProcessor, UnaVoceParteSubito)
{
    Lista("1 PROVA.EXE prova.cfo [Plasma]\n");
    CDialogoPostProcessor d;
    EXPECT_EQ(d.LeggiListaPostProcessor(cartella, cartella + "procqdxw.mac"), 1);
    // The path is made canonical because a working directory read back from the system has its
    // symbolic links resolved.
    const std::string atteso = "cwd=" + QDir(QString::fromLocal8Bit(cartella.GetString())).canonicalPath().toStdString() +
                               "\narg1=prova.cfo\n";
    EXPECT_EQ(Registro(), atteso);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    NostraCartellaUguale();
}

TEST_F(LancioPostProcessor, PiuVociPassanoDalDialogo)
{
    Lista("1 PROVA.EXE uno.cfo [Zeta]\n2 PROVA.EXE due.cfo [Alfa]\n3 MANCA.EXE tre.cfo [Beta]\n");
    DialoghiRegistrati dialoghi;
    CString mostrate;
    // Registered before the list is read, since the dialog opens inside that call. Row 1 is Beta,
    // whose MANCA.EXE doesn't exist; row 0 is Alfa, the second line of the file.
    dialoghi.Registra(865, [&](CWnd& w) {
        // Sorted: Alfa, Beta, Zeta; the missing program keeps the dialog open.
        ASSERT_TRUE(ScegliVoce(w, 1000, 1));
        CliccaControllo(w, IDOK);
        ASSERT_TRUE(ScegliVoce(w, 1000, 0));
        CliccaControllo(w, IDOK);
    });
    CDialogoPostProcessor d;
    EXPECT_EQ(d.LeggiListaPostProcessor(cartella, cartella + "procqdxw.mac"), IDOK);
    // due.cfo without uno.cfo shows that the sorted row, not the position in the file, picks the
    // entry. The single message comes from Beta.
    EXPECT_NE(Registro().find("arg1=due.cfo"), std::string::npos);
    EXPECT_EQ(Registro().find("uno.cfo"), std::string::npos);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    NostraCartellaUguale();
}

TEST_F(LancioPostProcessor, CodiceDiUscitaECadutaDetti)
{
    Lista("1 PROVA.EXE prova.cfo [Plasma]\n");
    CDialogoPostProcessor d;
    // Must come before the list is read, because a lone entry runs within that call.
    Codice(3);
    d.LeggiListaPostProcessor(cartella, cartella + "procqdxw.mac");
    EXPECT_FALSE(d.EseguiPostProcessor(0));
    // One message from the launch during reading, one from running entry 0 again; the -1 below
    // brings the third.
    ASSERT_EQ(messaggi.Mostrati().size(), 2u);
    Codice(-1);
    EXPECT_FALSE(d.EseguiPostProcessor(0));
    EXPECT_EQ(messaggi.Mostrati().size(), 3u);
    Codice(0);
    EXPECT_TRUE(d.EseguiPostProcessor(0));
    // The list holds one entry, so index 1 is past its end and must return false.
    EXPECT_FALSE(d.EseguiPostProcessor(1));
    NostraCartellaUguale();
}

TEST_F(LancioPostProcessor, ListaMancanteOVuotaDetta)
{
    CDialogoPostProcessor d;
    EXPECT_EQ(d.LeggiListaPostProcessor(cartella, cartella + "manca.mac"), 2);
    // A line without a description and a blank line give no entries, so the result is 2, as for a
    // missing list.
    Lista("1 PROVA.EXE\n\n");
    EXPECT_EQ(d.LeggiListaPostProcessor(cartella, cartella + "procqdxw.mac"), 2);
    EXPECT_EQ(messaggi.Mostrati().size(), 2u);
    // A program outside the folder is never started.
    Lista("1 ../PROVA.EXE a.cfo [X]\n");
    // The result 1 tells that one entry was found, not that it ran; the register settles that.
    EXPECT_EQ(d.LeggiListaPostProcessor(cartella, cartella + "procqdxw.mac"), 1);
    EXPECT_EQ(Registro(), "<missing>");
}

// No list in the CLF folder: one message that no post-processor is configured, naming the folder
// the programs went to, the list file and the programs' folder; nothing started.
TEST_F(LancioPostProcessor, SenzaListaDettoNessunPostProcessor)
{
    CDialogoPostProcessor d;
    EXPECT_EQ(d.LeggiListaPostProcessor(cartella, cartella + "clf/procqdxw.mac"), 2);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    const CString testo = messaggi.Mostrati()[0].testo;
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, "Post-Processor");
    EXPECT_EQ(testo.Find("Nessun post-processor configurato."), 0) << testo.GetString();
    EXPECT_GE(testo.Find(cartella + "clf/\n"), 0) << testo.GetString();
    EXPECT_GE(testo.Find(cartella + "clf/procqdxw.mac"), 0) << testo.GetString();
    // The line break matters: without it the folder would also match as the start of the clf/
    // paths checked above.
    EXPECT_GE(testo.Find(cartella + "\n"), 0) << testo.GetString();
    EXPECT_LT(testo.Find("Impossibile"), 0) << testo.GetString();
    EXPECT_EQ(Registro(), "<missing>");
}

// Damages a good list at random and reads it back, round after round. Besides not crashing,
// whatever entries survive must have a description, as the parser demands.
TEST(PostProcessor, LetturaMutataNonCade)
{
    const CString cartella = CartellaTest() + "/mutata/";
    QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
    const std::string base = "1 A.EXE a.cfo [Uno]\n2 B.EXE [Due]\n3 C.EXE [Tre quattro]\n";
    MessaggiRegistrati messaggi;
    std::mt19937 caso(SemeFuzz(4611));
    RegoleMutazione regole;
    // Fragments with a meaning in a list line, so that mutations hit the brackets, blanks and path
    // checks more often than random bytes would.
    regole.pezzi = {"[", "]", " ", "\n", ".exe", "/", ".."};
    for (int giro = 0; giro < GiriFuzz(200); ++giro) {
        const std::string testo = MutaTesto(base, caso, regole);
        QFile f(QString::fromLocal8Bit((cartella + "procqdxw.mac").GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.data(), static_cast<qint64>(testo.size()));
        f.close();
        CDialogoPostProcessor d;
        DialoghiRegistrati dialoghi;
        // An empty folder: nothing can start.
        d.LeggiListaPostProcessor("", cartella + "procqdxw.mac");
        for (const VocePostProcessor& v : d.voci) EXPECT_FALSE(v.descrizione.IsEmpty());
    }
}

} // namespace
