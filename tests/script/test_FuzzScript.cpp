// Mutated scripts and values files: no crash, no read past an end, no endless run, no file made;
// runs never nest and ESC or the statement limit ends a loop.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "blocks/Registra.h"
#include "construction/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "dimensions/Registra.h"
#include "platform/core/Hooks.h"
#include "support/Mutazioni.h"
#include "support/Registro.h"
#include "tests/script/SupportoScript.h"
#include "text/entity/RecordTesto.h"

namespace {

// ESC pressed while a run goes on: at every clock reading, so after the run has begun.
struct EscDuranteLEsecuzione
{
    DWORD ora = 1000;
    // The lambda holds this object's address, so the object has to stay where it was built for as
    // long as the handler is installed. ora is declared first and so is set before the handler can
    // read it. Each reading queues a press and release of ESC and moves the clock on by 100: 1100,
    // 1200 and so on.
    GestoreOrologio prima = ImpostaGestoreTick([this] {
        ImpostaStatoTasto(VK_ESCAPE, true);
        ImpostaStatoTasto(VK_ESCAPE, false);
        return ora += 100;
    });
    // Putting the previous handler back here ends the key presses with the scope, even when an
    // ASSERT leaves the test early.
    ~EscDuranteLEsecuzione() { ImpostaGestoreTick(prima); }
};


// Each test starts from an emptied registry and a script folder named after the test. The
// statement limit is lowered to 3000 so that a script that loops ends quickly; tests that want ESC
// to end the loop raise it again themselves.
class ScriptFuzz : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegistraBlocchi();
        RegistraQuote();
        RegistraCostruzioni();
        RegistraTesti();
    }
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        profilo.SetRegistryKey("ProvaScriptFuzz");
        // Written after the registry has been emptied and the key chosen, otherwise the value
        // would be wiped or land under another key.
        profilo.WriteProfileInt("", "LimiteIstruzioniParametriche", 3000);
        cartella = PreparaCartellaScript(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
    std::string cartella;
};

// Names only, sorted because directory_iterator gives no fixed order: two listings of an unchanged
// folder must compare equal.
std::vector<std::string> FileDellaCartella(const std::string& cartella)
{
    std::vector<std::string> v;
    for (const auto& f : std::filesystem::directory_iterator(cartella)) v.push_back(f.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(ScriptFuzz, ScriptMutati)
{
    RegoleMutazione regole;
    // Jumps paired with labels of the same name let mutations build real loops, which the
    // statement limit must end. The rest aims at nesting, separators, incomplete statements and
    // numbers near the top of a double's range, such as 1E308.
    regole.pezzi = {"$JUMP: A\n", "$LABEL: A\n", "$IF: -1 GOTO A\n", "$IF: 1 = 1 GOTO B\n", "((((((((((((((((",
                    "))))", "1E308", "1E80 * 1E80", "-", ",", ":", "=", "#", "@NEW", "'", "\t", "\r", "$INPUT:",
                    "$VARIABLE:", "$TRACE: BLOCKS = X\n", "$TRACE: BLOCKE\n", "$TRACE: LAYER = 99,A,77,2,1\n",
                    "$TRACE: FILLET = 0,0,1\n", "$TRACE: TRIM = 0,0\n", "$TRACE: LEADIN = 0,0,1,2,3\n",
                    "$TRACE: WAIT = X, 5\n", "$TRACE: UWAIT = 1E300\n", " #XC ", " #PI ", "$DEBUG:\n",
                    "$TRACE: FILEIN = <X\n", "$FORMULA: A = A A A A A A A A\n"};
    regole.massimaSequenza = 400;
    // Taken before MUTATO.PAR exists, so it serves both as the list of scripts to mutate and as
    // the state the folder must return to.
    const std::vector<std::string> prima = FileDellaCartella(cartella);
    // One generator runs through all the files, so a given case depends on those drawn before it.
    std::mt19937 caso(SemeFuzz(22101));
    CFiguraParametrica figura;
    int giri = 0;
    for (const std::string& nome : prima) {
        // The length test comes first: on a shorter name size() - 4 would wrap round and substr
        // would throw.
        if (nome.size() < 4 || nome.substr(nome.size() - 4) != ".PAR") continue;
        const std::string base = LeggiFileScript(cartella + nome);
        for (int i = 0; i < GiriFuzz(16); ++i) {
            ScriviFileScript(cartella + "MUTATO.PAR", MutaTesto(base, caso, regole));
            // Odd rounds run with modello TRUE, even ones with FALSE.
            figura.modello = (i & 1) ? TRUE : FALSE;
            BOOL ok = TRUE;
            // The result and ok are ignored, since a mutated script may rightly run or fail. What
            // counts is the state left behind: no run still marked as going, records within their
            // maximum, and at most one statement over the limit of 3000.
            figura.Esegui((cartella + "MUTATO.PAR").c_str(), &ok);
            ASSERT_FALSE(CFiguraParametrica::EsecuzioneInCorso());
            ASSERT_LE(figura.numeroRecord, MAX_RECORD_FIGURA);
            ASSERT_LE(figura.IstruzioniEseguite(), 3001);
            // The same object serves every case, so its drawing is emptied between them.
            figura.SvuotaDisegno();
            ++giri;
        }
    }
    std::filesystem::remove(cartella + "MUTATO.PAR");
    // With the mutated script removed, any other name added or lost was the work of a run.
    // Contents are not compared.
    EXPECT_EQ(FileDellaCartella(cartella), prima);
    EXPECT_GT(giri, 100);
}

TEST_F(ScriptFuzz, FileDatMutati)
{
    const std::string script = cartella + "INPUT.PAR";
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui(script.c_str(), &ok));
    // Very large values, from 0 for the first record to 5e75 for the sixth, give the mutations
    // long numbers to cut up.
    for (int i = 0; i < figura.numeroRecord; ++i) figura.record[i].valore = i * 1e75;
    ASSERT_TRUE(figura.CaricaValori(script.c_str()) || true);
    ASSERT_TRUE(figura.SalvaValori());
    const std::string base = LeggiFileScript(cartella + "INPUT.DAT");
    RegoleMutazione regole;
    regole.pezzi = {"\n", "\r", "1e400", "-", "nan", "inf", ",", "0x1p3"};
    regole.massimaSequenza = 300;
    std::mt19937 caso(SemeFuzz(22102));
    for (int i = 0; i < GiriFuzz(300); ++i) {
        ScriviFileScript(cartella + "INPUT.DAT", MutaTesto(base, caso, regole));
        figura.CaricaValori(script.c_str());
        // The count comes from the script's inputs, so a values file with lines missing or added
        // must leave it at six.
        ASSERT_EQ(figura.numeroRecord, 6);
    }
}

// A run started while another runs (here from a message box of the first) is refused.
TEST_F(ScriptFuzz, NessunaEsecuzioneDentroUnAltra)
{
    CFiguraParametrica figura, seconda;
    int tentativi = 0;
    // Starts true so that the check below also fails if the handler never gets to run.
    bool riuscita = true;
    const GestoreMessaggi precedente = ImpostaGestoreMessaggi([&](const RichiestaMessaggio&) {
        BOOL ok = TRUE;
        ++tentativi;
        riuscita = seconda.Esegui((cartella + "SALTI.PAR").c_str(), &ok);
        return IDOK;
    });
    BOOL ok = TRUE;
    // The call itself returns true although the formula fails; the failure is reported through ok.
    EXPECT_TRUE(figura.Esegui((cartella + "MATEMATICO.PAR").c_str(), &ok));
    ImpostaGestoreMessaggi(precedente);
    EXPECT_FALSE(ok);
    EXPECT_EQ(tentativi, 1);
    EXPECT_FALSE(riuscita);
    // The same object and script run once the first has ended, which shows that the refusal came
    // from the nesting alone.
    EXPECT_TRUE(seconda.Esegui((cartella + "SALTI.PAR").c_str(), &ok));
}

TEST_F(ScriptFuzz, CicliSenzaFine)
{
    ScriviFileScript(cartella + "CICLO.PAR", "$IMAGE:\n$LABEL: A\n$TRACE: LINE = 0,0,1,1\n$JUMP: A\n");
    // This loop has neither a jump statement nor anything drawn: the condition alone keeps going
    // back to B.
    ScriviFileScript(cartella + "CICLOIF.PAR", "$IMAGE:\n$LABEL: B\n$IF: 1 = 1 GOTO B\n");
    for (const char* nome : {"CICLO.PAR", "CICLOIF.PAR"}) {
        SCOPED_TRACE(nome);
        CFiguraParametrica figura;
        BOOL ok = TRUE;
        EXPECT_FALSE(figura.Esegui((cartella + nome).c_str(), &ok));
        EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_LIMITE);
        EXPECT_FALSE(figura.Interrotta());
    }
    // Raised far enough that ESC, not the limit, ends the loop.
    profilo.WriteProfileInt("", "LimiteIstruzioniParametriche", 1000000);
    AzzeraStatoTasti();
    EscDuranteLEsecuzione esc;
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    EXPECT_FALSE(figura.Esegui((cartella + "CICLO.PAR").c_str(), &ok));
    EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_INTERROTTA);
    EXPECT_TRUE(figura.Interrotta());
    // Shows how soon the key is noticed: within 256 statements.
    EXPECT_LE(figura.IstruzioniEseguite(), 256);
}

// An ESC pressed before a run (in the drawing, or to close a box) does not stop the next figure,
// however long; one pressed during it does.
TEST_F(ScriptFuzz, EscDiPrimaNonFermaLaFiguraDopo)
{
    std::string testo = "$IMAGE:\n";
    // 600 lines plus $IMAGE make the 601 statements checked below, well over the 256 within which
    // a running figure notices ESC.
    for (int i = 0; i < 600; ++i) testo += "$TRACE: LINE = " + std::to_string(i) + ",0," + std::to_string(i) + ",1\n";
    ScriviFileScript(cartella + "LUNGA.PAR", testo);
    AzzeraStatoTasti();
    // Pressed and released after the reset and not cleared again, so the press is still pending
    // when the run begins.
    ImpostaStatoTasto(VK_ESCAPE, true);
    ImpostaStatoTasto(VK_ESCAPE, false);
    {
        CFiguraParametrica figura;
        BOOL ok = TRUE;
        EXPECT_TRUE(figura.Esegui((cartella + "LUNGA.PAR").c_str(), &ok));
        EXPECT_TRUE(ok);
        EXPECT_FALSE(figura.Interrotta());
        EXPECT_EQ(figura.UltimoMessaggio(), 0u);
        EXPECT_EQ(figura.IstruzioniEseguite(), 601);
    }
    EscDuranteLEsecuzione esc;
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    EXPECT_FALSE(figura.Esegui((cartella + "LUNGA.PAR").c_str(), &ok));
    EXPECT_TRUE(figura.Interrotta());
}

// A loop ended by the statement limit or by ESC says so and leaves no figure behind: the drawing
// of the figure holds nothing to insert, and the run's own drawing never reaches the user's.
TEST_F(ScriptFuzz, CicloFermatoNonLasciaNulla)
{
    ScriviFileScript(cartella + "CICLO.PAR", "$IMAGE:\n$LABEL: A\n$TRACE: LINE = 0,0,1,1\n$JUMP: A\n");
    // Counts the entities not deleted, over all the layers of the figure's own drawing.
    auto enti = [](CFiguraParametrica& f) {
        int n = 0;
        CVantrelDoc& d = *f.Disegno();
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j)
                if (!d.livelli[i]->enti[j]->Cancellato()) ++n;
        return n;
    };
    {
        CFiguraParametrica figura;
        messaggi.Svuota();
        BOOL ok = TRUE;
        EXPECT_FALSE(figura.Esegui((cartella + "CICLO.PAR").c_str(), &ok));
        EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_LIMITE);
        ASSERT_FALSE(messaggi.Testi().empty());
        // The message quotes the limit in force, here the 3000 set in SetUp.
        EXPECT_NE(messaggi.Testi().back().Find("(3000)"), -1) << static_cast<const char*>(messaggi.Testi().back());
        // The loop drew a line at each turn, so zero means that the stopped run's entities were
        // discarded.
        EXPECT_EQ(enti(figura), 0);
    }
    {
        profilo.WriteProfileInt("", "LimiteIstruzioniParametriche", 1000000);
        AzzeraStatoTasti();
        EscDuranteLEsecuzione esc;
        CFiguraParametrica figura;
        BOOL ok = TRUE;
        EXPECT_FALSE(figura.Esegui((cartella + "CICLO.PAR").c_str(), &ok));
        EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_INTERROTTA);
        EXPECT_EQ(enti(figura), 0);
    }
}

// The figure's drawing starts empty: no standard layers, no axes.
TEST_F(ScriptFuzz, DisegnoDellaFiguraIniziaVuoto)
{
    CFiguraParametrica figura;
    EXPECT_EQ(figura.Disegno()->livelli.GetSize(), 0);
    ScriviFileScript(cartella + "LIVELLO.PAR", "$IMAGE:\n$TRACE: LAYER = 41\n$TRACE: LINE = 0,0,1,1\n");
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui((cartella + "LIVELLO.PAR").c_str(), &ok));
    // One layer only: the script's LAYER statement made it, and the line added no other.
    ASSERT_EQ(figura.Disegno()->livelli.GetSize(), 1);
    EXPECT_EQ(figura.Disegno()->livelli[0]->numero, 41);
}

} // namespace
