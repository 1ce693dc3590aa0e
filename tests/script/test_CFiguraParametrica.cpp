// The interpreter over the case files of tests/data/script/: each script carries, in "'>" comment
// lines, what its run must leave (result, ok flag, message, records, entities, layers, texts).
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "blocks/Registra.h"
#include "construction/Registra.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/Registra.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CListBox.h"
#include "support/LocaleVirgola.h"
#include "support/Registro.h"
#include "tests/script/SupportoScript.h"
#include "text/entity/RecordTesto.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// What one script must leave. The defaults describe a run that succeeds without a message; "testo"
// is a part of the last message shown, while "dump" must match DumpFigura whole.
struct AttesoScript
{
    bool esito = true;
    bool ok = true;
    UINT messaggio = 0;
    bool modello = false;
    bool modelloDopo = false;
    std::string testo;
    std::string dump;
    OpzioniDumpScript opzioni;
};

// Collects the lines that start with "'> " and skips the rest of the script. "esito" gives the
// results, "T" a piece of the message, and anything else is a dump line taken as it stands.
AttesoScript LeggiAtteso(const std::string& script)
{
    AttesoScript a;
    std::istringstream in(script);
    std::string riga;
    while (std::getline(in, riga)) {
        // getline leaves the CR of a CR LF ending, which would make each dump line differ from
        // DumpFigura's.
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        if (riga.rfind("'> ", 0) != 0) continue;
        const std::string r = riga.substr(3);
        if (r.rfind("esito ", 0) == 0) {
            int esito = 1, ok = 1, modello = 0, dopo = 0;
            unsigned messaggio = 0;
            // sscanf stops at the first field it can't read and the others keep their defaults:
            // "esito 1 ok 0" leaves message 0 and both template flags 0.
            std::sscanf(r.c_str(), "esito %d ok %d messaggio %u modello %d %d", &esito, &ok, &messaggio, &modello, &dopo);
            a.esito = esito != 0;
            a.ok = ok != 0;
            a.messaggio = messaggio;
            a.modello = modello != 0;
            a.modelloDopo = dopo != 0;
        } else if (r.rfind("T ", 0) == 0) {
            a.testo = r.substr(2);
            // A backslash followed by n stands for a line break, as an expectation has to fit on
            // one line. Each pass removes one pair, so the loop ends.
            for (size_t p; (p = a.testo.find("\\n")) != std::string::npos;) a.testo.replace(p, 2, "\n");
        } else {
            // One R or L line is enough to switch that part of the dump on, and it stays on; the
            // script must then list all its records or layers.
            a.opzioni.record = a.opzioni.record || r[0] == 'R';
            a.opzioni.livelli = a.opzioni.livelli || r[0] == 'L';
            a.dump += r + "\n";
        }
    }
    return a;
}

// Gives each test its own registry state, message recorder and script folder. GoogleTest builds a
// new fixture object per test, so a test may rewrite files and settings without touching the next
// one.
class Script : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the registrations are in place before a
    // script draws blocks, dimensions, constructions or texts.
    static void SetUpTestSuite()
    {
        RegistraBlocchi();
        RegistraQuote();
        RegistraCostruzioni();
        RegistraTesti();
    }
    void SetUp() override
    {
        // Cleared before the key is set: a TipoEllisse value written by one test would otherwise
        // change what the next one draws.
        SvuotaRegistroSoftware();
        profilo.SetRegistryKey("ProvaScript");
        // The folder takes the running test's name, so two tests of this suite don't share one.
        cartella = PreparaCartellaScript(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
    std::string cartella;
};

// Runs each script that carries expectations and compares everything it leaves. A new case needs a
// .PAR file in the data folder and no change here.
TEST_F(Script, TabellaDeiCasi)
{
    int casi = 0;
    std::vector<std::string> file;
    for (const auto& f : std::filesystem::directory_iterator(cartella))
        if (f.path().extension() == ".PAR") file.push_back(f.path().string());
    // directory_iterator gives no fixed order; sorting makes runs and printed output comparable
    // between machines.
    std::sort(file.begin(), file.end());
    for (const std::string& percorso : file) {
        const std::string testo = LeggiFileScript(percorso);
        // Scripts without expectations serve the other tests.
        if (testo.find("'> esito") == std::string::npos && !std::getenv("VANTREL_STAMPA_SCRIPT")) continue;
        const AttesoScript atteso = LeggiAtteso(testo);
        SCOPED_TRACE(percorso);
        CFiguraParametrica figura;
        // Set before Esegui, which may clear it: the value after the run is checked on its own
        // against modelloDopo.
        figura.modello = atteso.modello;
        messaggi.Svuota();
        BOOL ok = TRUE;
        // Two separate results: a run stopped by a formula error returns true and sets ok to
        // FALSE, while a file that can't be read returns false.
        const bool esito = figura.Esegui(percorso.c_str(), &ok);
        EXPECT_EQ(esito, atteso.esito);
        EXPECT_EQ(ok != FALSE, atteso.ok);
        EXPECT_EQ(figura.UltimoMessaggio(), atteso.messaggio);
        EXPECT_EQ(figura.modello != FALSE, atteso.modelloDopo);
        EXPECT_EQ(DumpFigura(figura, atteso.opzioni), atteso.dump);
        // VANTREL_STAMPA_SCRIPT=1 prints what each script leaves, in its own "'>" form.
        if (std::getenv("VANTREL_STAMPA_SCRIPT")) {
            // Same field order as LeggiAtteso reads, so the output can be pasted into a script.
            // The fourth number is the template flag given to the run, the fifth the one it left.
            std::printf("== %s\n'> esito %d ok %d messaggio %u modello %d %d\n", percorso.c_str(), esito ? 1 : 0,
                        ok ? 1 : 0, figura.UltimoMessaggio(), atteso.modello ? 1 : 0, figura.modello ? 1 : 0);
            OpzioniDumpScript tutto{true, true};
            // A script that asks for records or layers is printed with its own options; one that
            // asks for neither is printed with both.
            std::istringstream righe(DumpFigura(figura, atteso.opzioni.record || atteso.opzioni.livelli ? atteso.opzioni : tutto));
            for (std::string r; std::getline(righe, r);) std::printf("'> %s\n", r.c_str());
            if (!messaggi.Testi().empty()) std::printf("MSG %s\n", static_cast<const char*>(messaggi.Testi().back()));
        }
        if (!atteso.testo.empty()) {
            // ASSERT, because back() on an empty list is undefined. It leaves the whole test, so
            // the scripts after this one are not run.
            ASSERT_FALSE(messaggi.Testi().empty());
            EXPECT_NE(std::string(static_cast<const char*>(messaggi.Testi().back())).find(atteso.testo),
                      std::string::npos)
                << static_cast<const char*>(messaggi.Testi().back());
        }
        // The flag is static, shared by all figures: it must be down again after failed runs too,
        // not just good ones.
        EXPECT_FALSE(CFiguraParametrica::EsecuzioneInCorso());
        ++casi;
    }
    // Without a minimum, an empty folder or a changed "'> esito" mark would let the test pass
    // having checked nothing.
    EXPECT_GE(casi, 25);
}

// "$DEBUG" shows the trace: every line, every value, and an unknown command by name.
TEST_F(Script, TracciaEComandoSconosciuto)
{
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui((cartella + "PRIMITIVE.PAR").c_str(), &ok));
    // The trace is read from the window's own list box after the run has ended.
    auto* lista = static_cast<CListBox*>(figura.FinestraDebug().GetDlgItem(IDC_LISTA_DEBUG));
    ASSERT_NE(lista, nullptr);
    std::vector<std::string> righe;
    for (int i = 0; i < lista->GetCount(); ++i) {
        CString r;
        lista->GetText(i, r);
        righe.push_back(static_cast<const char*>(r));
    }
    // Whole-line comparison, so the spelling must be the program's own.
    EXPECT_NE(std::find(righe.begin(), righe.end(), "Unknow PIPPO"), righe.end());
    EXPECT_NE(std::find(righe.begin(), righe.end(), "$TRACE: PIPPO = 1,2"), righe.end());
    // A template run does not open it.
    ScriviFileScript(cartella + "TRACCIA.PAR", "$IMAGE: MODELLO.QDX\n$DEBUG:\n$TRACE: PIPPO = 1\n");
    CFiguraParametrica modello;
    modello.modello = TRUE;
    ASSERT_TRUE(modello.Esegui((cartella + "TRACCIA.PAR").c_str(), &ok));
    // Still TRUE because MODELLO.QDX was found as modello.qdx, whatever the case; a template that
    // can't be opened clears the flag.
    EXPECT_TRUE(modello.modello);
    // A null handle means the window was not created at all, rather than created and hidden.
    EXPECT_EQ(modello.FinestraDebug().GetSafeHwnd(), nullptr);
}

// The evaluator's text and the records' values whatever the C library's decimal separator.
TEST_F(Script, NumeriConIlPuntoInUnLocaleConLaVirgola)
{
    LocaleVirgola locale;
    SALTA_SENZA_LOCALE_VIRGOLA(locale);
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui((cartella + "INPUT.PAR").c_str(), &ok));
    // Values after the run, so record 0 holds the result of its formula.
    EXPECT_EQ(figura.record[0].valore, 3.0);
    // With the comma as separator, strtod would stop at the point and give 12.
    EXPECT_EQ(figura.record[2].valore, 12.5);
    // printf would write "0,500000" in this locale, which a script couldn't read back as one
    // number.
    EXPECT_EQ(FormattaFigura(0.5), CString("0.500000"));
    // Reading stops at the first character that isn't part of the number and keeps what came
    // before.
    EXPECT_EQ(LeggiNumeroFigura("2.25x"), 2.25);
}

TEST_F(Script, LabelNelFileSoloIlPrimoConta)
{
    // If the second label replaced the first, $JUMP would go straight to it, the loop would be
    // skipped and N would end at 10.
    ScriviFileScript(cartella + "DOPPIA.PAR", "$IMAGE:\n$VARIABLE:N\n$JUMP: A\n$LABEL: A\n$FORMULA: N = N + 1\n"
                                              "$IF: N < 2 GOTO A\n$LABEL: A\n$FORMULA: N = N + 10\n");
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui((cartella + "DOPPIA.PAR").c_str(), &ok));
    // The first A is where both jumps land: 1, 2, then past the second A: 12.
    EXPECT_EQ(figura.record[0].valore, 12.0);
}

// Checks both sides of the limit: a script that fills the table runs, and one more record stops
// it.
TEST_F(Script, DuecentoRecordESoltanto)
{
    std::string testo = "$IMAGE:\n";
    for (int i = 0; i < MAX_RECORD_FIGURA; ++i) testo += "$VARIABLE:V" + std::to_string(i) + "\n";
    ScriviFileScript(cartella + "DUECENTO.PAR", testo);
    // The extra input keeps to its columns, so the count is the one thing wrong with it.
    ScriviFileScript(cartella + "TROPPI.PAR", testo + "$INPUT:OLTRE 1         X\n");
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    EXPECT_TRUE(figura.Esegui((cartella + "DUECENTO.PAR").c_str(), &ok));
    EXPECT_EQ(figura.numeroRecord, MAX_RECORD_FIGURA);
    EXPECT_FALSE(figura.Esegui((cartella + "TROPPI.PAR").c_str(), &ok));
    EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_TROPPO_LUNGA);
    // The refused input adds no record: the count stays at the limit.
    EXPECT_EQ(figura.numeroRecord, MAX_RECORD_FIGURA);
}

// "$INPUT" rests (as the run sees them: upper case, from the first character after the colon) in
// their fixed columns, and written with free spacing.
TEST(ColonneInput, FuoriColonnaSoloQuandoICampiNonCadonoNelleLoroColonne)
{
    struct Caso
    {
        const char* resto;
        bool fuori;
    };
    // The name takes columns 1-6, the value 7-16 and the label starts at 17; without a value the
    // label may start at 7. In "LARGHE100       L" the name fills its six columns, so 100 rightly
    // begins at 7 and L at 17, while in "L 100" the value begins at 3.
    for (const Caso& c : {Caso{"LARG  120.5     L", false}, Caso{"ALT   L", false},
                          Caso{"PROF  12,5      P         PROFONDITA,UNO,DUE", false},
                          Caso{"@DIS            DISEGNO   /CARTELLA/", false}, Caso{"L", false},
                          Caso{"L     100", false}, Caso{"L     -5.5      L", false},
                          Caso{"LARGHE100       L", false},
                          // Value and label in the name's columns.
                          Caso{"L 100 LARGHEZZA", true}, Caso{"L 100", true},
                          // The label begun in the value's columns.
                          Caso{"L     100 LARGHEZZA", true},
                          // The value, or the label of an input without one, a column late.
                          Caso{"L      100      L", true}, Caso{"L       LARGHEZZA", true}})
        EXPECT_EQ(CFiguraParametrica::InputFuoriColonna(c.resto), c.fuori) << c.resto;
}

// A formula or condition that fails says the script's file and line (CR LF, LF and CR each end
// one line; a jump back counts the line run), and when an input of the run was written out of
// its columns, the columns and that input's line.
TEST_F(Script, ErroreMatematicoDiceFileRigaEColonne)
{
    struct Caso
    {
        const char* file;
        const char* testo;
        // Line of the file, counted from 1, where the failing formula or condition stands.
        int riga;
        int rigaInput; // 0: no input out of its columns
    };
    for (const Caso& c :
         {Caso{"LIBERA.PAR", "' spazi liberi\r\n$IMAGE:\r\n$INPUT: L 100 Larghezza\r\n$VARIABLE:CX\r\n$FORMULA: CX = L/2\r\n",
               5, 3},
          Caso{"INCOLONNA.PAR", "$IMAGE:\n$INPUT:L     100       L\n\n$VARIABLE:CX\n$FORMULA: CX = L / 0\n", 5, 0},
          Caso{"SEIF.PAR", "$IMAGE:\r$INPUT:L     100 LARGHEZZA\r$IF: L = Q GOTO A\r$LABEL: A\r", 3, 2},
          Caso{"INDIETRO.PAR",
               "$IMAGE:\n$VARIABLE:N\n$LABEL: A\n$FORMULA: N = N + 1\n$IF: N < 2 GOTO A\n$FORMULA: N = 1 / 0\n", 6,
               0}}) {
        SCOPED_TRACE(c.file);
        ScriviFileScript(cartella + c.file, c.testo);
        messaggi.Svuota();
        CFiguraParametrica figura;
        BOOL ok = TRUE;
        // A mathematical error is not a failed start: Esegui returns true and the failure is told
        // by ok.
        EXPECT_TRUE(figura.Esegui((cartella + c.file).c_str(), &ok));
        EXPECT_FALSE(ok);
        EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_ERRORE_MATEMATICO);
        // One error, one message: the run stops there. ASSERT protects the index below.
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        const std::string testo = static_cast<const char*>(messaggi.Testi()[0]);
        EXPECT_EQ(testo.rfind("MATH ERROR : ", 0), 0u) << testo;
        EXPECT_NE(testo.find("Errore nel file " + std::string(c.file) + " alla riga " + std::to_string(c.riga) + "."),
                  std::string::npos)
            << testo;
        // Compared both ways: the hint about columns must appear when an input broke them, and
        // must be absent when all inputs kept to them.
        EXPECT_EQ(testo.find("colonne fisse") != std::string::npos, c.rigaInput > 0) << testo;
        if (c.rigaInput > 0) {
            EXPECT_NE(testo.find("nome nelle colonne 1-6, valore nelle colonne 7-16"), std::string::npos) << testo;
            EXPECT_NE(testo.find("La riga " + std::to_string(c.rigaInput) + " non le rispetta"), std::string::npos)
                << testo;
        }
    }
}

// FILLET on a 100 x 40 rectangle judged by the figure drawn: a radius that fits rounds the four
// corners and shortens the sides, one of half the short side takes the short sides whole, and one
// that runs past the end of a side (four R 25, or a single R 50) stops the run at that line.
TEST_F(Script, RaccordiCheEntranoENo)
{
    const struct
    {
        double raggio;
        bool quattro;
        int rigaRifiutata; // 0: the figure is drawn
        int segmenti;
    } casi[] = {{10, true, 0, 4}, {20, true, 0, 2}, {19.99, true, 0, 4}, {25, true, 8, 0}, {50, false, 6, 0}};
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << "R " << c.raggio << (c.quattro ? " x4" : " x1"));
        // Written with a point in any locale, as a script expects: 19.99 becomes 19.990000.
        const CString r = FormattaFigura(c.raggio);
        CString testo = "$IMAGE:\n$TRACE: LINE = 0,0,100,0\n$TRACE: LINE = 100,0,100,40\n"
                        "$TRACE: LINE = 100,40,0,40\n$TRACE: LINE = 0,40,0,0\n";
        // Each point lies one unit inside the rectangle from a corner, and that picks the corner
        // to round.
        if (c.quattro)
            testo += "$TRACE: FILLET = 1,1," + r + "\n$TRACE: FILLET = 99,1," + r + "\n$TRACE: FILLET = 99,39," + r +
                     "\n$TRACE: FILLET = 1,39," + r + "\n";
        else
            testo += "$TRACE: FILLET = 99,39," + r + "\n";
        ScriviFileScript(cartella + "RACCORDI.PAR", static_cast<const char*>(testo));
        // The recorder lasts for the whole test: without this the counts below would include
        // messages of earlier radii.
        messaggi.Svuota();
        CFiguraParametrica figura;
        BOOL ok = TRUE;
        EXPECT_TRUE(figura.Esegui((cartella + "RACCORDI.PAR").c_str(), &ok));
        if (c.rigaRifiutata > 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_RACCORDO_NON_ENTRA);
            ASSERT_EQ(messaggi.Testi().size(), 1u);
            const std::string m = static_cast<const char*>(messaggi.Testi()[0]);
            EXPECT_EQ(m.rfind("MATH ERROR : $TRACE: FILLET", 0), 0u) << m;
            EXPECT_NE(m.find("non entra nello spigolo"), std::string::npos) << m;
            EXPECT_NE(m.find("alla riga " + std::to_string(c.rigaRifiutata) + "."), std::string::npos) << m;
            // A refused fillet has no finished outline to measure.
            continue;
        }
        EXPECT_TRUE(ok);
        EXPECT_TRUE(messaggi.Testi().empty());
        // The outline: every end meets exactly one other, nothing outside the rectangle, the
        // length of a rectangle with rounded corners.
        std::vector<CPuntoXYZ> estremi;
        int archi = 0, segmenti = 0;
        double lunghezza = 0;
        CVantrelDoc& d = *figura.Disegno();
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = d.livelli[i]->enti[j];
                // A deleted entity can still be in the layer's list; counting it would spoil the
                // number of segments and the length.
                if (e->Cancellato()) continue;
                archi += e->Tipo() == ENTE_ARCO ? 1 : 0;
                segmenti += e->Tipo() == ENTE_SEGMENTO ? 1 : 0;
                lunghezza += e->geometria.lunghezza;
                CPuntoXYZ a, b;
                // ASSERT, as the points are used right after and would otherwise hold no real end.
                ASSERT_TRUE(e->PuntoIniziale(a) && e->PuntoFinale(b));
                estremi.push_back(a);
                estremi.push_back(b);
                // Bounds catch an arc that bulges outwards, which its end points alone would not
                // show.
                const CQuadrotto q = e->Estensione();
                EXPECT_GE(q.xmin, -1e-6);
                EXPECT_LE(q.xmax, 100 + 1e-6);
                EXPECT_GE(q.ymin, -1e-6);
                EXPECT_LE(q.ymax, 40 + 1e-6);
            }
        EXPECT_EQ(archi, 4);
        EXPECT_EQ(segmenti, c.segmenti);
        // Straight parts plus four quarter circles, that is one full circle: R 10 gives 2 * 80 + 2
        // * 20 + 62.83 = 262.83.
        EXPECT_NEAR(lunghezza, 2 * (100 - 2 * c.raggio) + 2 * (40 - 2 * c.raggio) + 2 * PI_GRECO * c.raggio, 1e-3);
        for (const CPuntoXYZ& p : estremi) {
            // The count includes the point itself, so 2 means exactly one neighbour; 1 would be a
            // gap and 3 a branch. The 0.02 sides left by R 19.99 are longer than the tolerance, so
            // their two ends stay distinct.
            int uguali = 0;
            for (const CPuntoXYZ& q : estremi) uguali += p.DistanzaPiana(q) < 1e-3 ? 1 : 0;
            EXPECT_EQ(uguali, 2) << p.x << "," << p.y;
        }
    }
}

TEST_F(Script, UnFileCheNonSiApre)
{
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    EXPECT_FALSE(figura.Esegui((cartella + "NESSUNO.PAR").c_str(), &ok));
    EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_NON_LEGGIBILE);
    // A folder exists and on some systems even opens for reading, but it must give the same
    // message as a missing file.
    EXPECT_FALSE(figura.Esegui(cartella.c_str(), &ok));
    EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_NON_LEGGIBILE);
}

// Kept values replace the script's; a name missing from them stops the run and frees them.
TEST_F(Script, ValoriConservati)
{
    CFiguraParametrica figura;
    // Matched to the script's inputs by name. For "@DIS" the last two fields are joined folder
    // first, giving "/dischi/pezzo.qdx".
    figura.valoriConservati = {{"LARG", 44, "", ""}, {"ALT", 5, "", ""}, {"PROF", 6, "", ""},
                               {"@DIS", 0, "pezzo.qdx", "/dischi/"}};
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui((cartella + "INPUT.PAR").c_str(), &ok));
    EXPECT_EQ(figura.record[1].valore, 5.0);
    EXPECT_EQ(figura.record[2].valore, 6.0);
    EXPECT_TRUE(figura.record[3].testo);
    EXPECT_EQ(figura.record[3].valoreTesto, CString("/dischi/pezzo.qdx"));
    // Both records named LARG get the first kept value, then the formula's.
    EXPECT_EQ(figura.record[5].valore, 3.0);

    // ALT is now missing, so the run must stop instead of mixing kept values with the script's.
    figura.valoriConservati = {{"LARG", 44, "", ""}};
    EXPECT_FALSE(figura.Esegui((cartella + "INPUT.PAR").c_str(), &ok));
    EXPECT_EQ(figura.UltimoMessaggio(), IDS_FIGURA_INCONSISTENTE);
    // Emptied on failure, so the same figure isn't held back by the incomplete list at its next
    // run.
    EXPECT_TRUE(figura.valoriConservati.empty());
}

// Saves the records of a run and loads them into another figure. The file has no names: lines
// match records by position, so the script must run first to create them.
TEST_F(Script, FileDat)
{
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    const std::string script = cartella + "INPUT.PAR";
    ASSERT_TRUE(figura.Esegui(script.c_str(), &ok));
    ASSERT_EQ(figura.numeroRecord, 6);
    // No file yet: nothing read, the path kept for the save.
    EXPECT_FALSE(figura.CaricaValori(script.c_str()));
    EXPECT_EQ(figura.percorsoDat, CString((cartella + "INPUT.DAT").c_str()));
    figura.record[0].valore = 1e80;
    figura.record[1].valore = -2.5;
    ASSERT_TRUE(figura.SalvaValori());
    // Every record, variables too, one "%f" line each: 1e80 is a line of 88 characters.
    const std::string scritto = LeggiFileScript(cartella + "INPUT.DAT");
    EXPECT_EQ(std::count(scritto.begin(), scritto.end(), '\n'), 6);
    // Records 1 and 2 on consecutive lines, which checks the order as well as the CR LF endings.
    EXPECT_NE(scritto.find("-2.500000\r\n12.500000\r\n"), std::string::npos);

    CFiguraParametrica altra;
    ASSERT_TRUE(altra.Esegui(script.c_str(), &ok));
    ASSERT_TRUE(altra.CaricaValori(script.c_str()));
    EXPECT_EQ(altra.record[0].valore, 1e80);
    EXPECT_EQ(altra.record[1].valore, -2.5);
    EXPECT_EQ(altra.record[5].valore, 3.0);

    // Fewer lines leave the rest; more are read and dropped.
    ScriviFileScript(cartella + "INPUT.DAT", "7\n8.5\n");
    ASSERT_TRUE(altra.Esegui(script.c_str(), &ok));
    ASSERT_TRUE(altra.CaricaValori(script.c_str()));
    EXPECT_EQ(altra.record[0].valore, 7.0);
    EXPECT_EQ(altra.record[1].valore, 8.5);
    EXPECT_EQ(altra.record[2].valore, 12.5);
    // Nine lines for six records: the last record gets 6, and 7, 8 and 9 have no place to go.
    ScriviFileScript(cartella + "INPUT.DAT", "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    ASSERT_TRUE(altra.CaricaValori(script.c_str()));
    EXPECT_EQ(altra.record[5].valore, 6.0);

    // No run and no load, so there is no path to save to.
    CFiguraParametrica senza;
    EXPECT_FALSE(senza.SalvaValori());
}

// Checks what a block keeps of the figure that made it: name, type, script path and the kept
// values, stored as attributes.
TEST_F(Script, MarcaBlocco)
{
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui((cartella + "INPUT.PAR").c_str(), &ok));
    // Set after the run: with PROF missing from the list, Esegui would have refused to go on.
    figura.valoriConservati = {{"LARG", 44, "", ""}, {"ALT", 5, "", ""}};
    CBlocco blocco;
    figura.MarcaBlocco(&blocco);
    // The script's file name without folder or extension.
    EXPECT_EQ(blocco.nome, CString("INPUT"));
    EXPECT_EQ(blocco.tipoBlocco, -6);
    EXPECT_EQ(blocco.nomeTipo, CString("Figura parametrica"));
    CString percorso;
    // The path is attribute -1000 and the kept values follow downwards in list order: LARG at
    // -1001, ALT at -1002. A result of zero or more means the attribute was found.
    EXPECT_GE(blocco.LeggiAttributoStringa(-1000, percorso), 0);
    EXPECT_EQ(percorso, CString((cartella + "INPUT.PAR").c_str()));
    double v = 0;
    EXPECT_GE(blocco.LeggiAttributoReale(-1001, v), 0);
    EXPECT_EQ(v, 44.0);
    EXPECT_EQ(blocco.NomeAttributo(-1002), CString("ALT"));
}

// The script's sizes never reach the user's dimension style.
TEST_F(Script, QuoteNonCambianoLoStile)
{
    CStileQuota* stile = StileQuotaCorrente();
    ASSERT_NE(stile, nullptr);
    // Copies taken before the run, since the pointer leads to the current style itself and would
    // show a change on both sides.
    const double altezza = stile->altezzaCaratteri, freccia = stile->altezzaFreccia;
    CFiguraParametrica figura;
    BOOL ok = TRUE;
    ASSERT_TRUE(figura.Esegui((cartella + "QUOTE.PAR").c_str(), &ok));
    EXPECT_EQ(stile->altezzaCaratteri, altezza);
    EXPECT_EQ(stile->altezzaFreccia, freccia);
}

TEST_F(Script, TipoEllisse)
{
    // One row for each setting from 0 to 3. The columns tell whether something is drawn left of x
    // = 30 and whether something is drawn beyond it; setting 3 draws neither.
    const int attesi[4][2] = {{1, 1}, {1, 1}, {1, 1}, {0, 0}};
    for (int tipo = 0; tipo < 4; ++tipo) {
        SCOPED_TRACE(tipo);
        // Written before the figure exists, so the value is in place whenever it is read.
        profilo.WriteProfileInt("", "TipoEllisse", tipo);
        CFiguraParametrica figura;
        BOOL ok = TRUE;
        ASSERT_TRUE(figura.Esegui((cartella + "ELLISSE.PAR").c_str(), &ok));
        int prima = 0, seconda = 0;
        for (INT_PTR i = 0; i < figura.Disegno()->livelli.GetSize(); ++i) {
            CLivello* l = figura.Disegno()->livelli[i];
            // Layers with a negative number are passed over, as in DumpFigura.
            for (INT_PTR j = 0; l->numero >= 0 && j < l->enti.GetSize(); ++j) {
                CEnte* e = l->enti[j];
                if (e->Cancellato()) continue;
                const CQuadrotto q = e->Estensione();
                EXPECT_TRUE(e->colore == 0x808000 || e->colore == 0xFFFFFF);
                (q.xmax < 30 ? prima : seconda) += 1;
            }
        }
        // Presence is tested rather than a count, as the number of entities isn't what the table
        // fixes.
        EXPECT_EQ(prima > 0, attesi[tipo][0] != 0) << DumpFigura(figura, {});
        EXPECT_EQ(seconda > 0, attesi[tipo][1] != 0);
        // Even the setting that draws nothing must do so without a message.
        EXPECT_TRUE(messaggi.Testi().empty());
    }
}

// Marker and side-format names open nothing and create no file.
TEST_F(Script, NomiSpecialiNonApronoNulla)
{
    namespace fs = std::filesystem;
    const char* nomi[] = {"@NEW", "@TORNEX", "@FULLEDIT", "@LIST", "<X.QDX", "INPUT.DAT", "INPUT.PAR", "..", "",
                          "pezzo.qdx@NEW"};
    const auto contaFile = [&] { return std::distance(fs::directory_iterator(cartella), fs::directory_iterator()); };
    for (const char* nome : nomi) {
        SCOPED_TRACE(nome);
        // Each name is tried in three places: as template, as inserted drawing and as the library
        // of block VITE. The script is saved before the files are counted, so it doesn't alter the
        // comparison.
        ScriviFileScript(cartella + "SPECIALE.PAR", std::string("$IMAGE: ") + nome + "\n$TRACE: FILEIN = " + nome +
                                                        ",1,1,0,1\n$TRACE: BLOCKIN = " + nome + "#VITE,1,1,0,1\n");
        const auto prima = contaFile();
        CFiguraParametrica figura;
        figura.modello = TRUE;
        BOOL ok = TRUE;
        EXPECT_TRUE(figura.Esegui((cartella + "SPECIALE.PAR").c_str(), &ok));
        // Without its template the run goes on drawing.
        EXPECT_FALSE(figura.modello);
        // One entity, at the 1,1 given in the commands: nothing of pezzo.qdx or of the blocks has
        // come in.
        EXPECT_EQ(DumpFigura(figura, {}), "E 1 L13 cff00ff 1.000 1.000\n");
        // Emptied between the runs, so the second dump can be compared with the same string.
        figura.SvuotaDisegno();
        // The flag is now off, so the same names are also tried in a run that doesn't start as a
        // template.
        EXPECT_TRUE(figura.Esegui((cartella + "SPECIALE.PAR").c_str(), &ok));
        // Counted after both runs; a file created for one of the names would raise it.
        EXPECT_EQ(contaFile(), prima);
        EXPECT_EQ(DumpFigura(figura, {}), "E 1 L13 cff00ff 1.000 1.000\n");
    }
    // The counterpart: an ordinary name is found whatever its case, and the path comes back with
    // the spelling on disk.
    EXPECT_EQ(DisegnoDaScript(CString(cartella.c_str()), "PEZZO.QDX"), CString((cartella + "pezzo.qdx").c_str()));
}

} // namespace
